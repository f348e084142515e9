#include "fileio/save/save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/keys.h"
#include "base/messages.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/freespace.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "fileio/tiff/tiffwriter.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/testing/nav_driver.h"
#include "text/logcontext.h"

namespace {

namespace fs = std::filesystem;

class Save : public FileioTest {
 protected:
  // The files of the folder other than the given ones (no temporary file may stay).
  std::vector<std::string> others(std::initializer_list<const char*> expected) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      bool known = false;
      for (const char* x : expected) known |= n == x;
      if (!known) left.push_back(n);
    }
    return left;
  }
  static void setPixel(SInt32 x, SInt32 y, UInt8 v) {
    Info->PixelBase[SInt64(y) * Info->RowBytes + x] = char(v);
    Info->Changes = true;
  }
  // A new w x h image saved with File > Save As... as name; the bytes saved.
  std::vector<UInt8> savedimage(SInt16 w, SInt16 h, const char* title, const std::string& name) {
    Newimage(w, h, title);
    AnswerNextFileDialog(Path(name));
    Fileitem(8);
    return tiffgen::Load(Path(name));
  }
};

TEST_F(Save, SaveAsThroughTheChooserThenSaveInPlace) {
  Newimage(12, 8, "scan");
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(8);  // Save As…
  auto f = tiffgen::Load(Path("scan.tif"));
  ASSERT_EQ(f.size(), size_t(768 + 96));
  EXPECT_EQ(tiffgen::Read(f, 8).entries.at(256).value, 12u);
  EXPECT_EQ(Info->Title.str(), "scan.tif");
  EXPECT_EQ(Info->PictureType, 8);

  FSSpec s = Spec("scan.tif");
  ASSERT_EQ(SetFinderComment(s, Str255("kept")), noErr);
  setPixel(2, 3, 77);
  Fileitem(7);  // Save
  f = tiffgen::Load(Path("scan.tif"));
  ASSERT_EQ(f.size(), size_t(768 + 96));
  EXPECT_EQ(f[768 + 3 * 12 + 2], 77);
  EXPECT_FALSE(Info->Changes);
  Str255 comment;
  ASSERT_EQ(GetFinderComment(s, comment), noErr);
  EXPECT_EQ(comment.str(), "kept");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("TIFF"));
  EXPECT_EQ(info.fdCreator, FOUR_CHAR("Orvn"));
  EXPECT_TRUE(others({"scan.tif"}).empty());
}

TEST_F(Save, FullDiskLeavesTheOldFileAndSaysWhy) {
  const auto before = savedimage(100, 100, "big", "big.tif");
  ASSERT_EQ(before.size(), size_t(768 + 10000));
  setPixel(0, 0, 1);

  // The volume says it has no room: the save does not start.
  SetDiskFreeBytesForTests(20000);
  dialogdrive::ClickAlertItem(1);
  Fileitem(7);
  EXPECT_EQ(Messagestr.str(), "There is not enough free space on this disk to save this image.");
  EXPECT_EQ(tiffgen::Load(Path("big.tif")), before);
  EXPECT_TRUE(Info->Changes);

  // The disk fills while writing: the old file stays, the half-written one goes.
  SetDiskFreeBytesForTests(5000);
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Writetifffile(Spec("big.tif"), 0, 0, false));
  EXPECT_EQ(Tbstr.str(), "Disk full");
  EXPECT_EQ(tiffgen::Load(Path("big.tif")), before);
  EXPECT_TRUE(others({"big.tif"}).empty());
}

TEST_F(Save, ReadOnlyFolderLeavesTheOldFileAndSaysWhy) {
  const auto before = savedimage(10, 10, "ro", "ro.tif");
  setPixel(1, 1, 9);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  dialogdrive::ClickAlertItem(1);
  Fileitem(7);
  EXPECT_EQ(Tbstr.str(), "Write permission error");
  EXPECT_EQ(tiffgen::Load(Path("ro.tif")), before);
  EXPECT_TRUE(Info->Changes);
}

// A save past the process's file-size limit fails as a full disk does; the
// program runs on with the old file and no temporary file.
TEST_F(Save, FileSizeLimitLeavesTheOldFileAndSaysWhy) {
  const auto before = savedimage(100, 100, "big", "big.tif");
  ASSERT_EQ(before.size(), size_t(768 + 10000));
  setPixel(0, 0, 1);
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  dialogdrive::ClickAlertItem(1);
  Fileitem(7);  // Save
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(Tbstr.str(), "Disk full");
  EXPECT_EQ(tiffgen::Load(Path("big.tif")), before);
  EXPECT_TRUE(others({"big.tif"}).empty());
  EXPECT_TRUE(Info->Changes);
}

// A write-protected file is locked: Save and Save As -> Replace say so and
// leave it; through a symbolic link the linked file is saved and the link stays.
TEST_F(Save, LockedFilesStayAndLinksKeepTheirTarget) {
  const auto before = savedimage(10, 10, "ro", "ro.tif");
  ASSERT_EQ(chmod(Path("ro.tif").c_str(), 0444), 0);
  setPixel(1, 1, 9);
  dialogdrive::ClickAlertItem(1);
  Fileitem(7);  // Save
  EXPECT_EQ(Tbstr.str(), "File is locked");
  EXPECT_EQ(tiffgen::Load(Path("ro.tif")), before);
  EXPECT_TRUE(Info->Changes);
  Tbstr = "";
  AnswerNextFileDialog(Path("ro.tif"));
  dialogdrive::ClickAlertItem(1);  // Replace
  dialogdrive::ClickAlertItem(1);  // the message
  Fileitem(8);  // Save As…
  EXPECT_EQ(Tbstr.str(), "File is locked");
  EXPECT_EQ(tiffgen::Load(Path("ro.tif")), before);
  EXPECT_TRUE(others({"ro.tif"}).empty());

  fs::create_directory(Path("kept"));
  fs::copy_file(Path("ro.tif"), Path("kept/real.tif"));
  chmod(Path("kept/real.tif").c_str(), 0644);
  fs::create_symlink("kept/real.tif", Path("link.tif"));
  AnswerNextFileDialog(Path("link.tif"));
  dialogdrive::ClickAlertItem(1);  // Replace
  Fileitem(8);
  EXPECT_TRUE(fs::is_symlink(Path("link.tif")));
  const auto saved = tiffgen::Load(Path("kept/real.tif"));
  ASSERT_EQ(saved.size(), before.size());
  EXPECT_EQ(saved[768 + 11], 9);
  EXPECT_TRUE(others({"ro.tif", "kept", "link.tif"}).empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("kept")), fs::directory_iterator()), 1);
}

// A file whose name has no Mac Roman form opens and saves under its own name.
TEST_F(Save, ForeignNamesOpenAndSaveInPlace) {
  const std::string name = "\xE6\xB8\xAC\xE5\xAE\x9A.tif";  // two CJK letters
  Newimage(12, 8, "scan");
  AnswerNextFileDialog(Path(name));
  Fileitem(8);
  ASSERT_TRUE(fs::exists(Path(name)));
  EXPECT_EQ(Info->Title.str(), "??.tif");
  Fileitem(6);  // Close
  AnswerNextFileDialog(Path(name));
  Fileitem(2);  // Open…
  ASSERT_NE(Info, NoInfo);
  EXPECT_EQ(Info->Title.str(), "??.tif");
  setPixel(2, 3, 77);
  Fileitem(7);  // Save
  const auto f = tiffgen::Load(Path(name));
  ASSERT_EQ(f.size(), size_t(768 + 96));
  EXPECT_EQ(f[768 + 3 * 12 + 2], 77);
  EXPECT_TRUE(others({name.c_str()}).empty());
}

TEST_F(Save, SaveAllAsksOnceAndNamesEachFileByItsTitle) {
  Newimage(4, 4, "one");
  Newimage(6, 4, "two");
  AnswerNextFileDialog(Path("one"));
  OptionKeyWasDown = true;  // Option turns Save into Save All
  Saveall();
  OptionKeyWasDown = false;
  EXPECT_TRUE(fs::exists(Path("one")));
  EXPECT_TRUE(fs::exists(Path("two")));
  EXPECT_EQ(tiffgen::Read(tiffgen::Load(Path("two")), 8).entries.at(256).value, 6u);
  EXPECT_EQ(Saveallstate, 0);
  EXPECT_EQ(nav::PendingFileDialogAnswers(), 0u);
}

TEST_F(Save, ForeignFileIsNotReplaced) {
  tiffgen::Save(Path("notes.txt"), {'h', 'i'});
  FSSpec s = Spec("notes.txt");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  ASSERT_EQ(info.fdType, FOUR_CHAR("TEXT"));
  Newimage(4, 4, "img");
  dialogdrive::ClickAlertItem(1);  // the message that it can't be replaced
  Createimagefile(s, 0, 0, false);
  EXPECT_EQ(tiffgen::Load(Path("notes.txt")), (std::vector<UInt8>{'h', 'i'}));
}

TEST_F(Save, SelectionOverAnExistingFileLeavesTheImageLeftOver) {
  PicInfo* p = Newimage(20, 20, "img");
  AnswerNextFileDialog(Path("sel.tif"));
  Fileitem(8);
  p->RoiRect = Rect{0, 0, 5, 10};
  p->RoiType = 1;
  p->RoiShowing = true;
  p->Changes = true;
  p->PictureType = 4;
  AnswerNextFileDialog(Path("sel.tif"));
  dialogdrive::ClickAlertItem(1);  // replace it
  Fileitem(8);
  EXPECT_EQ(tiffgen::Load(Path("sel.tif")).size(), size_t(768 + 50));
  EXPECT_EQ(p->PictureType, 3);
  EXPECT_TRUE(p->Changes);
  EXPECT_EQ(Selectionsavedas.str(), "sel.tif");
}

TEST_F(Save, StacksOnlyInStackFormats) {
  Newimage(4, 4, "st");
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  Saveaswhat = 6;
  dialogdrive::ClickAlertItem(1);
  Saveas(Spec("st.raw"));
  EXPECT_EQ(Messagestr.str(), "Stacks can only be saved in TIFF, QuickTime or PICS format.");
  EXPECT_EQ(Saveaswhat, 0);
  EXPECT_FALSE(fs::exists(Path("st.raw")));
}

// MCID files are File > Export's (pixels only: no scale, no slices, and
// File > Open does not read them). A format kept as MCID from before gives
// the dialog TIFF, which is then written; a save by name says why nothing
// was written.
TEST_F(Save, McidIsLeftToExport) {
  Newimage(6, 4, "m");
  Saveaswhat = 7;
  AnswerNextFileDialog(Path("m.tif"));
  Fileitem(8);  // Save As…
  EXPECT_EQ(Saveaswhat, 0);
  ASSERT_TRUE(fs::exists(Path("m.tif")));
  EXPECT_EQ(tiffgen::Load(Path("m.tif")).size(), size_t(768 + 24));

  Saveaswhat = 7;
  dialogdrive::ClickAlertItem(1);
  Saveas(Spec("m.mcid"));
  EXPECT_EQ(Messagestr.str(), "MCID files are made by File > Export; the image was not saved.");
  EXPECT_FALSE(fs::exists(Path("m.mcid")));
}

TEST_F(Save, ProposedNames) {
  Newimage(4, 4, "Camera");
  EXPECT_EQ(Suggestedsavename().str(), "Untitled");
  Saveaswhat = 4;
  EXPECT_EQ(Suggestedsavename().str(), "Palette");
  Saveaswhat = 5;
  EXPECT_EQ(Suggestedsavename().str(), "Outline");
  Saveaswhat = 9;
  EXPECT_EQ(Suggestedsavename().str(), "");
}

TEST_F(Save, RoomCountsTheWholeFile) {
  PicInfo* p = Newimage(100, 100, "s");
  ASSERT_TRUE(Makestackfromwindow());
  for (int i = 2; i <= 10; ++i) ASSERT_TRUE(Addslice(false));
  // Pixels, the 768 bytes before them, nine further directories and the footer.
  EXPECT_EQ(Neededfilebytes(0, 0, false), 768 + 100000 + 9 * 90 + 36044);
  const SInt64 need = Neededfilebytes(0, 0, false);
  SetDiskFreeBytesForTests(need + 32768);
  EXPECT_FALSE(Volumehasroom(Spec("x").vRefNum, need));  // strict
  SetDiskFreeBytesForTests(need + 32769);
  EXPECT_TRUE(Volumehasroom(Spec("x").vRefNum, need));
  (void)p;
}

}  // namespace
