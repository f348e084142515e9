// Folder listings in alphanumeric order, built from real folders on disk.
#include "text/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <random>
#include <utility>
#include <vector>

#include "base/fspecs.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/pathnames.h"
#include "fileio/fileioglobals.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the program afresh and works in a temporary folder of its own, so the global
// listings and the disk hold nothing from the test before.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    // mkdtemp writes the unique name over the X's in place, which is why this is a writable array
    // and is copied to dir_ only afterwards.
    char tmpl[] = "/tmp/orvane-folders-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    Stopprogram();
    fs::remove_all(dir_);
  }
  void touch(const std::string& rel) { std::ofstream(dir_ + "/" + rel) << "x"; }
  void tiff(const std::string& rel) { tiffgen::Save(dir_ + "/" + rel, tiffgen::Make(tiffgen::Plain{})); }
  FSSpec folder(const std::string& rel = "") {
    FSSpec s;
    EXPECT_EQ(FSSpecFromPath(rel.empty() ? dir_ : dir_ + "/" + rel, &s), noErr);
    return s;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    // Listings count from 1; entry 0 is not part of them.
    for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) v.push_back(Sortdirrec[size_t(i)].Fspec.name.str());
    return v;
  }
  std::string dir_;
};

TEST_F(Folders, NamesSortByTextRunsAndNumberValues) {
  for (const char* n : {"img10", "img2", "img1", "Zeta", "alpha", "abc7", "abc", " blank", "1abc", "a123456789", "a99999999"})
    touch(n);
  touch(".DS_Store");
  touch("Icon\r");
  fs::create_directory(dir_ + "/sub");
  Sortdiralphanum(folder());
  // Digits come before other text and capitals before small letters. Runs of digits compare by
  // value, so a99999999 precedes a123456789 although 9 sorts after 1 as text. Of the 14 items
  // made, .DS_Store and the Icon file are left out.
  EXPECT_EQ(names(), (std::vector<std::string>{"1abc", " blank", "Zeta", "a99999999", "a123456789", "abc", "abc7",
                                               "alpha", "img1", "img2", "img10", "sub"}));
  EXPECT_EQ(Numfilesnotfolders, 11);  // the folder is listed but not counted
  EXPECT_TRUE(Sortdirrec[12].Isfolder);
  EXPECT_EQ(SortDirFSpec.name.str(), fs::path(dir_).filename().string());

  // The second listing is independent of the first.
  Sortdir2alphanum(folder("sub"));
  EXPECT_EQ(Numfilesinsortdir2, 0);
  EXPECT_EQ(Numfilesinsortdir, 12);
}

TEST_F(Folders, EqualNamesKeepTheirOrderAndSiblingFoldersAreListed) {
  // Both directions are false because 7 and 007 have the same value: the names count as equal, and
  // the sort then leaves them in the order in which it found them.
  EXPECT_FALSE(Needtoswapnames("img7", "img007"));
  EXPECT_FALSE(Needtoswapnames("img007", "img7"));
  EXPECT_FALSE(Needtoswapnames("abc", "abc0"));
  for (const char* n : {"b2", "a", "b10", "hidden"}) fs::create_directory(dir_ + "/" + n);
  touch("file");
  // The listing uses the parent directory of the spec it is given, so b2 stands for the folder
  // that holds it and appears in the result itself.
  Sortdirdirrec(Makefspecinfolder("b2", folder()));
  // The plain file is left out, but the folder called hidden is counted: invisibility is a Finder
  // flag and has nothing to do with the name.
  ASSERT_EQ(Numdirsindir, 4);
  EXPECT_EQ(Dirdirrec[1].Fspec.name.str(), "a");
  EXPECT_EQ(Dirdirrec[2].Fspec.name.str(), "b2");
  EXPECT_EQ(Dirdirrec[3].Fspec.name.str(), "b10");
}

TEST_F(Folders, ImagesOfAFolderAndItsSubFolders) {
  tiff("top2.tif");
  tiff("top10.tif");
  touch("notes.txt");
  for (const char* sub : {"s1", "Hide scans", "old-hide", "HIDE"}) {
    fs::create_directory(dir_ + "/" + sub);
    tiff(std::string(sub) + "/in.tif");
  }
  tiff("s1/longer name.tif");
  AnswerNextFileDialog(dir_);
  ASSERT_TRUE(Getsortedfspecsinfolder());
  EXPECT_EQ(Numsortedfiles, 2);
  EXPECT_EQ(Sortedfiledirrec[0][1].Fspec.name.str(), "top2.tif");
  EXPECT_EQ(Sortedfiledirrec[0][2].Fspec.name.str(), "top10.tif");
  ASSERT_EQ(Numsortedfolders, 2);  // names with "Hide" or "hide" are skipped, "HIDE" is not
  EXPECT_EQ(Sortedfolderspec[1].name.str(), "HIDE");
  EXPECT_EQ(Sortedfolderspec[2].name.str(), "s1");
  EXPECT_EQ(Numsortedfilesinfolder[2], 2);
  // Counts the files in the slots before slot 2: 2 in the top folder and 1 in HIDE. The 2 files of
  // s1 then bring the total to 5.
  EXPECT_EQ(Numsortedfilesinprev[2], 3);
  EXPECT_EQ(Totalnumsortedfiles, 5);
  // Measured without the suffix, so longer name.tif counts as 11 characters.
  EXPECT_EQ(Longestfilename, SInt16(std::string("longer name").size()));
  EXPECT_EQ(Longestfoldername, SInt16(fs::path(dir_).filename().string().size()));  // slot 0 holds files too

  // Cancelling leaves the lists as they were.
  CancelNextFileDialog();
  EXPECT_FALSE(Getsortedfspecsinfolder());
  EXPECT_EQ(Totalnumsortedfiles, 5);
}

TEST_F(Folders, TooManySubFoldersFailAfterAMessage) {
  // One more than the 49 slots allow. The message appears when the fiftieth folder is reached, and
  // the function then gives up instead of returning a shortened list.
  for (int i = 1; i <= 50; ++i) fs::create_directory(dir_ + "/f" + std::to_string(i));
  AnswerNextFileDialog(dir_);
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Getsortedfspecsinfolder());
  EXPECT_EQ(Messagestr.str(), "Number of folders in '" + fs::path(dir_).filename().string() + "' exceeds maximum of 49.");
}

TEST_F(Folders, ChosenFilesSortByName) {
  const char* in[] = {"s10", "s9", "s1"};
  Numfilesselected = 3;
  // Filled from entry 0, unlike the folder listings. The files are not created on disk, since the
  // sort works on the specs alone.
  for (int i = 0; i < 3; ++i) Fspecarray[i] = Makefspecinfolder(in[i], folder());
  Sortfspecarray();
  EXPECT_EQ(Fspecarray[0].name.str(), "s1");
  EXPECT_EQ(Fspecarray[1].name.str(), "s9");
  EXPECT_EQ(Fspecarray[2].name.str(), "s10");
  // The selection count is a global, so it is cleared for whatever runs next.
  Numfilesselected = 0;
}

// The listing's sort gives exactly the order of the exchange sort of pairs
// (entries swapped only when the first sorts strictly after the second),
// equal names included.
TEST_F(Folders, SortMatchesTheExchangeSortOfPairs) {
  // The fixed seed gives the same names on every run, so a failing round can be repeated.
  std::mt19937 rng(11);
  const char* stems[] = {"img", "IMG", "img0", "a", "", " ", "scan_", "x1y"};
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + int(rng() % 300);
    std::vector<Str63> names;
    for (int i = 0; i < n; ++i) {
      std::string name = stems[rng() % 8];
      // Up to two zeros before the number produce names that differ as text but compare equal,
      // such as img7 and img007, which is where an unstable sort would show.
      name += std::string(rng() % 3, '0') + std::to_string(rng() % 40);
      if (rng() % 4 == 0) name += stems[rng() % 8] + std::to_string(rng() % 5);
      names.emplace_back(name.empty() ? std::string("e") : name);
    }
    Numfilesselected = n;
    for (int i = 0; i < n; ++i) {
      Fspecarray[i] = FSSpec{};
      Fspecarray[i].name = names[size_t(i)];
      Fspecarray[i].parID = i;  // tells equal names apart
    }
    // The reference: the exchange sort, with ids that show equal names kept in place.
    std::vector<std::pair<std::string, SInt32>> want;
    {
      std::vector<std::pair<Str63, SInt32>> tagged;
      for (int i = 0; i < n; ++i) tagged.emplace_back(names[size_t(i)], i);
      for (int pass = 1; pass < n; ++pass)
        for (int i = 0; i < n - pass; ++i)
          if (Needtoswapnames(tagged[size_t(i)].first, tagged[size_t(i + 1)].first))
            std::swap(tagged[size_t(i)], tagged[size_t(i + 1)]);
      for (auto& [name, id] : tagged) want.emplace_back(name.str(), id);
    }
    Sortfspecarray();
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(Fspecarray[i].name.str(), want[size_t(i)].first) << "round " << round << " at " << i;
      // The name check cannot tell two identical names apart; the id can, and so it catches equal
      // entries that changed places.
      ASSERT_EQ(Fspecarray[i].parID, want[size_t(i)].second) << "round " << round << " at " << i;
    }
  }
  Numfilesselected = 0;
}

}  // namespace
