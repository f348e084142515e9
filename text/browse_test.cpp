/*
 * Checks the browse data file from end to end: a browse image is saved with its companion, closed
 * and opened again through the menu commands, and the records and messages are compared. The
 * fixture's savebrowse and reopen carry the round trip, and between them the tests damage or
 * delete the companion or rename the folder. Dialog answers and alert clicks are queued before the
 * command that brings the dialog up.
 */
#include "text/browse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/testing/infoshown.h"
#include "display/closing.h"
#include "fileio/browserecords.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "text/logcontext.h"

namespace {

namespace fs = std::filesystem;

class BrowseData : public FileioTest {
 protected:
  // A browse window of the folder Scans with three thumbnails, saved under its own name.
  void savebrowse() {
    fs::create_directory(Path("Scans"));
    for (const char* n : {"a.tif", "b.tif", "c.tif"}) std::ofstream(Path(std::string("Scans/") + n)) << "x";
    ASSERT_EQ(FSSpecFromPath(Path("Scans"), &BrFolderSpec), noErr);
    Newimage(64, 32, "Browse in \"Scans\"");
    Browseorvh = {};
    for (SInt16 i = 0; i < 3; ++i) {
      Browserec& r = Browseorvh[size_t(i)];
      // The same id for all three, as for the thumbnails of one window; loading has to replace it
      // with the id of the reopened image.
      r.Windowid = 77;
      r.Slice = 1;
      r.R = MakeRect(0, SInt16(20 * i), 20, SInt16(20 * i + 20));
      r.Fspec = Spec(std::string("Scans/") + char('a' + i) + ".tif");
      // The last of the nine extra bytes, and so the last byte of the record: a wrong record size
      // or offset would show here.
      r.Extra[8] = UInt8(9 + i);
    }
    Browseorvh[3].Windowid = 5;  // beyond the count: written as it stands
    Numbrrecords = 3;
    AnswerNextFileDialog(Path("Browse in \"Scans\""));
    Fileitem(8);
  }
  void reopen() {
    Getridofwindow(Info);
    // A count that no case here stores, so a 0 or 3 afterwards must come from the loading.
    Numbrrecords = 99;
    AnswerNextFileDialog(Path("Browse in \"Scans\""));
    Fileitem(2);
  }
};

TEST_F(BrowseData, CompanionNames) {
  EXPECT_EQ(Browsedataname("Browse in \"Scans\"").str(), "Data \"Scans\"");
  EXPECT_EQ(Browsedataname("Browse of today").str(), "Data ");
  // The name has 10 + 1 + 52 = 63 characters. From the quote on there are 53, and "Data " makes
  // 58.
  EXPECT_EQ(Browsedataname(Str63(std::string(10, 'x') + "\"" + std::string(52, 'y'))).length(), 58);
}

TEST_F(BrowseData, ASavedBrowseImageKeepsItsThumbnailsFilesAcrossReopening) {
  savebrowse();
  ASSERT_EQ(fs::file_size(Path("Data \"Scans\"")), size_t(920258));
  // The thumbnails' folder named as the system names it, saving and opening.
  const Str255 shown(fs::canonical(Path("Scans")).string());
  EXPECT_TRUE(Infowindowshows(Str255("Data for 3 images saved\r\r") + shown));
  reopen();
  EXPECT_TRUE(Infowindowshows(Str255("Data for 3 images loaded\r\r") + shown));
  ASSERT_NE(Info, NoInfo);
  ASSERT_EQ(Numbrrecords, 3);
  FSSpec folder;
  // A file of the folder is used so that its parID is the id of Scans, which the reloaded records
  // must carry.
  ASSERT_EQ(FSSpecFromPath(Path("Scans/a.tif"), &folder), noErr);
  for (SInt16 i = 0; i < 3; ++i) {
    const Browserec& r = Browseorvh[size_t(i)];
    EXPECT_EQ(r.Windowid, SInt16(Info->PicID & 0xFFFF));
    EXPECT_EQ(r.Fspec.parID, folder.parID);
    EXPECT_EQ(r.Fspec.name.str(), std::string(1, char('a' + i)) + ".tif");
    EXPECT_EQ(r.R.left, 20 * i);
    EXPECT_EQ(r.Extra[8], 9 + i);
  }
  // This record has another window id than the last counted one, so it comes back from the file
  // without being given the new id.
  EXPECT_EQ(Browseorvh[3].Windowid, 5);
}

TEST_F(BrowseData, DamagedOrMissingCompanionFilesLeaveNoThumbnails) {
  savebrowse();
  const std::string data = Path("Data \"Scans\"");
  std::vector<char> bytes(920258);
  std::ifstream(data, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
  auto write = [&](const std::vector<char>& b) {
    std::ofstream(data, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
  };
  struct Case {
    const char* what;
    std::vector<char> file;
  };
  std::vector<Case> cases;
  // Fails on the file size, before a byte is read. The two count cases have the right size and are
  // refused in Unpackbrowsedata.
  cases.push_back({"one byte short", std::vector<char>(bytes.begin(), bytes.end() - 1)});
  auto count = bytes;
  count[256] = char(0x20);  // 10,016 records
  count[257] = char(0x27);
  cases.push_back({"count past the table", count});
  auto negative = bytes;
  // The high byte of the count: with the stored 3 in the low byte this reads as 0x8003, or -32765.
  negative[257] = char(0x80);
  cases.push_back({"negative count", negative});
  for (const Case& c : cases) {
    write(c.file);
    dialogdrive::ClickAlertItem(1);  // "Error reading data from file ..."
    reopen();
    EXPECT_EQ(Numbrrecords, 0) << c.what;
    EXPECT_NE(Info, NoInfo) << c.what;  // the image itself stays open
  }
  // A path length past its field is cut to the field, which then names no folder.
  auto longpath = bytes;
  // The length 250 is cut to 248, exactly the bytes filled with q below. The count is still 3, so
  // unpacking succeeds and the failure comes from looking up the folder.
  longpath[4] = char(250);
  std::fill(longpath.begin() + 8, longpath.begin() + 256, 'q');
  write(longpath);
  dialogdrive::ClickAlertItem(1);  // "... cannot be located."
  reopen();
  EXPECT_EQ(Numbrrecords, 0);
  fs::remove(data);
  dialogdrive::ClickAlertItem(1);  // "... is not in the folder"
  reopen();
  EXPECT_EQ(Numbrrecords, 0);
}

// The image and its companion lie beside the folder, not in it, so both still open; only the
// stored path leads nowhere.
TEST_F(BrowseData, ARenamedFolderCannotBeLocated) {
  savebrowse();
  fs::rename(Path("Scans"), Path("Moved"));
  dialogdrive::ClickAlertItem(1);
  reopen();
  EXPECT_EQ(Numbrrecords, 0);
}

}  // namespace
