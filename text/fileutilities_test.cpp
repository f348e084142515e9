// Rename Files, Change File Types and Batch Conversion, chosen from the SPM
// menu's files submenu and checked on disk.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/pathnames.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "base/testing/infoshown.h"
#include "base/testing/shownpaths.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "state/init.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/batch.h"
#include "text/rename.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

// Packs the menu id into the high 16 bits and the item into the low 16, the form in which a menu
// choice is reported. The whole command, dialogs included, runs inside this call, so answers must
// be queued before it.
void filesitem(SInt16 item) { Domenucommand((SInt32(kSpmFilesMenuID) << 16) | item); }

std::set<std::string> namesin(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

void touch(const std::string& path, const std::string& bytes = "x") { std::ofstream(path, std::ios::binary) << bytes; }

// Reads the attribute straight from the disk. An absent attribute gives an empty string, and so
// does a value longer than 8 bytes, because getxattr then fails instead of cutting it short.
std::string xattr(const std::string& path, const char* name) {
  char b[8] = {};
  const ssize_t n = getxattr(path.c_str(), name, b, sizeof b);
  return n > 0 ? std::string(b, size_t(n)) : std::string();
}

class FileUtilities : public FileioTest {
 protected:
  // Labels and folder are globals that a rename can change, so they are set again before each
  // test; otherwise the labels swapped by one test would be the starting point of the next.
  void SetUp() override {
    FileioTest::SetUp();
    Imageidstr = "ta";
    Paramidstr = "tp";
    Spectraidstr = "ts";
    Frictionidstr = "tb";
    Newimageidstr = "image";
    Newparamidstr = "param";
    Newspectraidstr = "spectra";
    Newfrictionidstr = "friction";
    FolderSpec = FSSpec();
  }
};

TEST_F(FileUtilities, RenameFilesReplacesLabelsKeepsNumbersAndReportsClashes) {
  const std::string d = Path("scans");
  fs::create_directory(d);
  for (const char* n : {"ta0012.tf0", "xta5", "data.par", "tp0003.txt", "param3.txt", "ts7", "tb09"}) touch(d + "/" + n);
  fs::create_directory(d + "/ta2 folder");
  dialogdrive::ClickItem(3);  // Choose Folder…
  AnswerNextFileDialog(d);
  dialogdrive::ClickAlertItem(1);  // tp0003.txt cannot become param3.txt
  filesitem(1);
  EXPECT_EQ(namesin(d), (std::set<std::string>{"image12.tf0", "ximage5", "data.par", "tp0003.txt", "param3.txt",
                                               "spectra7", "friction9", "image2 folder"}));
  // The three images include the folder, which is renamed like a file. The expected total of 6
  // equals 3 images, 1 spectra, 1 friction and the 1 that failed.
  EXPECT_TRUE(Infowindowshows(" Files renamed:  6\r\r        images:  3\r    parameters:  0\r       spectra:  1\r"
                        "      friction:  1\r        failed:  1"));
}

TEST_F(FileUtilities, RenameFilesCountsOnlyWhatWasRenamedAndCanSwapTheLabels) {
  const std::string d = Path("scans");
  fs::create_directory(d);
  touch(d + "/ta01tp02");  // collected twice: the second rename finds the old name gone
  touch(d + "/ta003");
  dialogdrive::ClickItem(12);  // make the new labels current
  dialogdrive::ClickItem(3);
  AnswerNextFileDialog(d);
  filesitem(1);
  // Of the two labels in ta01tp02 the image label is replaced and its 01 becomes 1, while tp02
  // stays as it was. The later attempt under the vanished name adds neither to the renamed files
  // nor to the failed ones, hence the totals of 2 and 0 below.
  EXPECT_EQ(namesin(d), (std::set<std::string>{"image1tp02", "image3"}));
  EXPECT_TRUE(Infowindowshows(" Files renamed:  2\r\r        images:  2\r    parameters:  0\r       spectra:  0\r"
                        "      friction:  0\r        failed:  0"));
  EXPECT_EQ(Imageidstr.str(), "image");
  EXPECT_EQ(Newimageidstr.str(), "ta");
  // Renaming again in the same folder puts the old label back; the zeros stay dropped.
  dialogdrive::ClickItem(1);
  // No folder answer is queued this time, so the command has to work in the folder it already
  // holds.
  filesitem(1);
  EXPECT_EQ(namesin(d), (std::set<std::string>{"ta1tp02", "ta3"}));
}

TEST_F(FileUtilities, RenameFilesRefusesEmptyOrEqualLabels) {
  const std::string d = Path("scans");
  fs::create_directory(d);
  touch(d + "/ta1");
  dialogdrive::TypeInItem(9, "image");  // the new parameter label equals the new image label
  dialogdrive::ClickItem(3);
  dialogdrive::ClickAlertItem(1);  // "... must be unique."
  dialogdrive::ClickItem(2);  // the dialog stayed: cancel it
  filesitem(1);
  // With acceptable labels ta1 would have become image1, so the old name shows that the refusal
  // comes before any renaming.
  EXPECT_EQ(namesin(d), std::set<std::string>{"ta1"});
}

TEST_F(FileUtilities, ChangeFileTypesFollowsTheSuffixAndThePresentType) {
  // A row holds the name, the type and creator set beforehand, and the pair expected afterwards.
  // scan.HDR becomes TEXT although the code asks for .hdr, so the suffix must match without regard
  // to case. The rows with APPL and MACS come back untouched, creator included.
  struct Case {
    const char* name;
    const char* type;
    const char* creator;
    const char* newtype;
    const char* newcreator;
  } cases[] = {
      {"scan.HDR", "ABCD", "ABCD", "TEXT", "Orvn"},
      {"pic.tif", "TIFF", "8BIM", "TIFF", "Orvn"},
      {"raw.dat", "????", "????", "iORV", "Orvn"},
      {"tool", "APPL", "ABCD", "APPL", "ABCD"},
      {"doc", "ABCD", "MACS", "ABCD", "MACS"},
  };
  for (const Case& c : cases) {
    const std::string p = Path(c.name);
    touch(p);
    FSSpec s = Spec(c.name);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
    // The starting type and creator are written through the file layer first, since a file made by
    // touch has neither of the values the row needs.
    info.fdType = Strtoostype(c.type);
    info.fdCreator = Strtoostype(c.creator);
    ASSERT_EQ(FSpSetFInfo(&s, &info), noErr);
    AnswerNextFileDialog(p);
    filesitem(2);
    // Checked through the attributes and not through FSpGetFInfo, so the test sees what really
    // reached the disk.
    EXPECT_EQ(xattr(p, "user.orvane.type"), c.newtype) << c.name;
    EXPECT_EQ(xattr(p, "user.orvane.creator"), c.newcreator) << c.name;
  }
}

TEST_F(FileUtilities, ChangeFileTypesOfSeveralFilesSummarisesAndTestsOnlyTheFirstPath) {
  fs::create_directory(Path("Applications"));
  for (const char* n : {"a.dat", "b.txt", "Applications/c.dat"}) touch(Path(n));
  // c.dat chosen alone would be refused for its path. Here a.dat stands first and is the one whose
  // path is tested, so all three files are changed.
  AnswerNextFileDialogWith({Path("a.dat"), Path("b.txt"), Path("Applications/c.dat")});
  filesitem(2);
  EXPECT_EQ(xattr(Path("a.dat"), "user.orvane.type"), "iORV");
  EXPECT_EQ(xattr(Path("b.txt"), "user.orvane.type"), "TEXT");
  EXPECT_EQ(xattr(Path("Applications/c.dat"), "user.orvane.creator"), "Orvn");
  Str255 summary = "Changed types of 3 files in\r";
  // The summary ends with the full path of the first file, name included, and not with the path of
  // its folder.
  summary += Fullpathname(Spec("a.dat"), true);
  EXPECT_TRUE(Infowindowshows(summary));
}

TEST_F(FileUtilities, ChangeFileTypesRefusesSystemAndApplicationsFolders) {
  // The folder test searches for System anywhere in the path, so a folder that merely begins with
  // the word is enough to be refused.
  fs::create_directory(Path("SystemData"));
  const std::string p = Path("SystemData/raw.dat");
  touch(p);
  AnswerNextFileDialog(p);
  dialogdrive::ClickAlertItem(1);
  filesitem(2);
  // The file never had a creator attribute, so an empty answer proves that nothing was written
  // after the alert.
  EXPECT_EQ(xattr(p, "user.orvane.creator"), "");
}

class BatchConversion : public FileUtilities {
 protected:
  void SetUp() override {
    FileUtilities::SetUp();
    // Each test starts with instrument files on and the other kinds off. The clicks on items 8 and
    // 9 are toggles, so their effect depends on these starting values.
    LoadPICT = LoadTIFF = false;
    LoadORV = true;
    Batchsaveas = 0;
    SaveSameAsLoad = false;
    Newfoldername = "";
    Loadfspec = FSSpec();
    batch_ = Path("batch");
    fs::create_directory(batch_);
    for (const char* n : {"a.tif", "b.tif"}) {
      const std::vector<UInt8> f = tiffgen::Make(tiffgen::Plain{});
      std::ofstream(batch_ + "/" + n, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    touch(batch_ + "/scan.hdr", "header");
    touch(batch_ + "/Data \"x\"", "data");
    fs::create_directory(batch_ + "/sub");
  }
  std::string batch_;
};

TEST_F(BatchConversion, TiffFilesGoIntoANewFolderNamedAfterTheBatchFolder) {
  dialogdrive::ClickItem(8);   // TIFF files
  dialogdrive::ClickItem(9);   // no instrument files
  dialogdrive::ClickItem(23);  // Select Folder
  AnswerNextFileDialog(batch_);
  dialogdrive::ClickItem(1);
  const SInt16 open = Npics;
  filesitem(7);
  // This must stop the test when the folder is missing, because namesin would throw on it.
  ASSERT_TRUE(fs::is_directory(batch_ + "/batch TIFF"));
  EXPECT_EQ(namesin(batch_ + "/batch TIFF"), (std::set<std::string>{"a.tif", "b.tif"}));
  // The converted files are our own TIFFs of the same image (whose pixels
  // count from white, as the program's do).
  const auto f = tiffgen::Load(batch_ + "/batch TIFF/a.tif");
  // The loop below reads 8 by 6 pixels from offset 768, up to index 815, without a bounds check.
  // The size is therefore asserted first, with 768 + 48 = 816 bytes as the least that will do.
  ASSERT_GE(f.size(), size_t(768 + 48));
  for (SInt32 y = 0; y < 6; ++y)
    for (SInt32 x = 0; x < 8; ++x) EXPECT_EQ(f[size_t(768 + y * 8 + x)], 255 - tiffgen::Pattern(x, y));
  EXPECT_EQ(Npics, open);  // every window was closed again
  EXPECT_FALSE(Batch);
}

TEST_F(BatchConversion, SavingBesideTheSourceAppendsTheFormatToTheWholeName) {
  dialogdrive::ClickItem(8);
  // Overrides the default of a new folder. The sources must survive beside the results, so a.tif
  // and a.tif TIFF are both expected.
  dialogdrive::ClickItem(14);  // the same folder
  dialogdrive::ClickItem(23);
  AnswerNextFileDialog(batch_);
  dialogdrive::ClickItem(1);
  filesitem(7);
  // Companion files, folders and names beginning with Data and a quote are passed over.
  EXPECT_EQ(namesin(batch_), (std::set<std::string>{"a.tif", "b.tif", "a.tif TIFF", "b.tif TIFF", "scan.hdr",
                                                    "Data \"x\"", "sub"}));
}

TEST_F(BatchConversion, NothingToLoadConvertsNothing) {
  dialogdrive::ClickItem(23);
  AnswerNextFileDialog(batch_);
  dialogdrive::ClickItem(1);  // only instrument files: none here load
  filesitem(7);
  // This also proves that the output folder is made even when no file is converted, since namesin
  // throws for a folder that does not exist.
  EXPECT_EQ(namesin(batch_ + "/batch TIFF"), std::set<std::string>{});
  EXPECT_EQ(Npics, 0);
}

// The batch folder as the system names it, shortened toward the item's 55
// characters, once chosen.
TEST_F(BatchConversion, TheFolderIsShownAsTheSystemNamesIt) {
  fs::create_directories(batch_ + "/scans of the second week/run 7");
  // Collects the text of item 18 at each peek in the script: before a choice, after the first
  // folder and after the second.
  dialogdrive::Peek peek({18});
  drive::Script("menu SPM > Files > Batch Conversion...\n"
                "peek\n"
                "dialog click 23\nfile " + batch_ + "\n"
                "peek\n"
                "dialog click 23\nfile " + batch_ + "/scans of the second week/run 7\n"
                "peek\n"
                "dialog click 2\n");
  Play();
  // An assertion, because the lines below index the three records directly.
  ASSERT_EQ(peek.seen.size(), 3u);
  EXPECT_EQ(peek.seen[0].texts[0], "<< No Folder Selected >>");
  EXPECT_TRUE(shownpaths::Shows(peek.seen[1].texts[0], batch_, 55));
  EXPECT_TRUE(shownpaths::Shows(peek.seen[2].texts[0], batch_ + "/scans of the second week/run 7", 55));
}

TEST_F(BatchConversion, TheOptionsBoxOpensAloneFromThePreferencesHub) {
  // One queue of clicks serves both dialogs in turn: the first and last clicks go to the hub, the
  // two between them to the options box.
  dialogdrive::ClickItem(8);   // the hub's Batch Conversion…
  dialogdrive::ClickItem(11);  // save as PICT: PICT files cannot be loaded then
  dialogdrive::ClickItem(2);   // the options box closes
  dialogdrive::ClickItem(1);   // the hub closes
  Domenucommand((SInt32(kOptionsMenuID) << 16) | 19);
  EXPECT_EQ(Batchsaveas, 1);
  EXPECT_FALSE(LoadPICT);
  // The folder holds just what SetUp put there, so setting the options from the hub started no
  // conversion.
  EXPECT_EQ(namesin(batch_), (std::set<std::string>{"a.tif", "b.tif", "scan.hdr", "Data \"x\"", "sub"}));
}

}  // namespace
