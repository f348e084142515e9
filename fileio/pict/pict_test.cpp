/*
 * Sends images and stacks through the File menu's save, open and revert, then checks both the
 * bytes on disk and the image that comes back. Dialog and alert answers are queued before the
 * command that needs them. The tests share the globals Info and Npics: a new or opened image
 * becomes Info, and later commands act on it.
 */
#include "fileio/pict/pict.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/messages.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/pictures/pictures.h"
#include "platform/resources/resource_formats.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

// The save pop-up's items.
enum : SInt16 { kPict = 1, kTiff = 2, kPics = 4 };

std::vector<UInt8> fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<UInt8>(std::istreambuf_iterator<char>(f), {});
}
// Numbers in the picture are big-endian and those in the 512-byte header little-endian, so offsets
// from 512 up are read with be16 and lower ones with le16. Neither checks the length; the caller
// does that first.
SInt32 be16(const std::vector<UInt8>& b, size_t at) { return SInt16(UInt16(b[at] << 8 | b[at + 1])); }
SInt32 le16(const std::vector<UInt8>& b, size_t at) { return SInt16(UInt16(b[at + 1] << 8 | b[at])); }

// Goes row by row because rows lie RowBytes apart, which may exceed the width; padding must not
// enter a comparison. For a stack this reads the slice now selected.
std::vector<UInt8> pixelsOf(const PicInfo* p) {
  std::vector<UInt8> v;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]));
  return v;
}

class Pict : public FileioTest {
 protected:
  void saveAs(const std::string& path, SInt16 item) {
    AnswerNextFileDialog(path, item);
    Fileitem(8);
  }
  // Returns whatever image is current afterwards, so a refused file yields the earlier one. A test
  // that needs a new window compares the two pointers.
  PicInfo* open(const std::string& path) {
    AnswerNextFileDialog(path);
    Fileitem(2);
    return Info;
  }
};

TEST_F(Pict, APictFileIsTheHeaderThenThePictureAndOpensAsTheSameImage) {
  PicInfo* a = Newimage(33, 17, "scan");
  Domenucommand((SInt32(kColorTablesMenuID) << 16) | 3);  // a colour table other than grey
  const std::vector<UInt8> pixels = pixelsOf(a);
  const SInt32 mode = a->LutMode;
  saveAs(Path("scan.pct"), kPict);
  const auto f = fileBytes(Path("scan.pct"));
  // The header's 512 bytes, the picture's 2-byte size and its 8-byte frame make 522, so the reads
  // below stay inside the file.
  ASSERT_GT(f.size(), 522u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 8), "RIVUZARE");
  // The frame is top, left, bottom, right: an image 33 wide and 17 high gives 0, 0, 17, 33.
  EXPECT_EQ(be16(f, 514), 0);
  EXPECT_EQ(be16(f, 516), 0);
  EXPECT_EQ(be16(f, 518), 17);
  EXPECT_EQ(be16(f, 520), 33);
  // Bound to its file now.
  EXPECT_EQ(a->PictureType, 2);
  EXPECT_EQ(a->Title.str(), "scan.pct");
  EXPECT_TRUE(a->Revertable);
  EXPECT_FALSE(a->Changes);

  PicInfo* b = open(Path("scan.pct"));
  ASSERT_NE(b, a);
  EXPECT_EQ(b->ImageWidth, 33);
  EXPECT_EQ(b->ImageHeight, 17);
  EXPECT_EQ(pixelsOf(b), pixels);
  EXPECT_EQ(b->LutMode, mode);
  for (int i : {1, 50, 128, 254}) {
    EXPECT_EQ(b->CTable[i].rgb.red, a->CTable[i].rgb.red) << i;
    EXPECT_EQ(b->CTable[i].rgb.blue, a->CTable[i].rgb.blue) << i;
  }
  EXPECT_EQ(b->PictureType, 2);
}

TEST_F(Pict, ASelectionSavedAsPictLeavesTheImageUnbound) {
  PicInfo* a = Newimage(40, 30, "whole");
  a->Changes = true;
  a->RoiType = kRoiRectangle;
  // Top, left, bottom, right: 14 - 4 = 10 rows and 26 - 6 = 20 columns, the sizes expected in the
  // file. The first saved pixel is row 4, column 6.
  a->RoiRect = MakeRect(4, 6, 14, 26);
  Makeregion();
  a->RoiShowing = true;
  const UInt8 corner = UInt8(a->PixelBase[4 * a->RowBytes + 6]);
  saveAs(Path("part.pct"), kPict);
  const auto f = fileBytes(Path("part.pct"));
  ASSERT_GT(f.size(), 522u);
  EXPECT_EQ(be16(f, 518), 10);
  EXPECT_EQ(be16(f, 520), 20);
  EXPECT_EQ(le16(f, 8), 10) << "the header's height is the selection's";
  EXPECT_NE(a->PictureType, 2);
  EXPECT_TRUE(a->Changes);
  PicInfo* b = open(Path("part.pct"));
  EXPECT_EQ(b->ImageWidth, 20);
  EXPECT_EQ(UInt8(b->PixelBase[0]), corner);
}

TEST_F(Pict, ACustomGreyTableIsWrittenAsPlainGreyAndTheImageKeepsItsOwn) {
  PicInfo* a = Newimage(10, 10, "grey");
  a->LutMode = 5;
  a->NColors = 64;
  saveAs(Path("grey.pct"), kPict);
  const auto f = fileBytes(Path("grey.pct"));
  ASSERT_GT(f.size(), 512u);
  // The file says mode 3 with 256 colours while the image had 5 and 64, so a writer that swaps the
  // fields must put them back.
  EXPECT_EQ(le16(f, 292), 3);
  EXPECT_EQ(le16(f, 280), 256);
  EXPECT_EQ(a->LutMode, 5);
  EXPECT_EQ(a->NColors, 64);
}

TEST_F(Pict, RevertToSavedRedrawsFromThePicture) {
  PicInfo* a = Newimage(12, 12, "rev");
  saveAs(Path("rev.pct"), kPict);
  const auto saved = pixelsOf(a);
  a->PixelBase[5 * a->RowBytes + 5] = char(UInt8(a->PixelBase[5 * a->RowBytes + 5]) ^ 0x55);
  a->Changes = true;
  Fileitem(12);
  EXPECT_EQ(pixelsOf(a), saved);
  EXPECT_FALSE(a->Changes);
}

TEST_F(Pict, ADamagedPictGetsAMessageAndNoWindow) {
  Newimage(12, 12, "d");
  saveAs(Path("d.pct"), kPict);
  auto f = fileBytes(Path("d.pct"));
  // The first cut leaves 18 bytes of picture, just 8 past the size and frame. The second loses
  // only the last 40 bytes, so a picture that starts well must be refused too.
  for (size_t cut : {size_t(530), f.size() - 40}) {
    std::ofstream(Path("cut.pct"), std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(cut));
    const SInt16 before = Npics;
    dialogdrive::ClickAlertItem(1);
    open(Path("cut.pct"));
    Play();
    EXPECT_EQ(Npics, before) << cut;
  }
}

TEST_F(Pict, AStackSavedAsPicsOpensAsTheSameStack) {
  PicInfo* a = Newimage(21, 13, "stack");
  ASSERT_TRUE(Makestackfromwindow());
  for (int k = 2; k <= 3; ++k) {
    ASSERT_TRUE(Addslice(false));
    // PixelBase now points at the slice just added. The factor k makes the slices differ: pixel
    // 100 is 200 in slice 2 and 300 % 251 = 49 in slice 3.
    for (SInt32 i = 0; i < a->ImageSize; ++i) a->PixelBase[i] = char(i * k % 251);
  }
  std::vector<std::vector<UInt8>> slices;
  for (SInt32 i = 1; i <= 3; ++i) {
    Selectslice(i);
    slices.push_back(pixelsOf(a));
  }
  // The middle slice is chosen so that a save ending on the first or last one would be noticed.
  Resettoslice(2);
  // Named without ".pic", which the save dialog takes for a PICT file.
  saveAs(Path("stack.stk"), kPics);
  EXPECT_EQ(a->StackInfo->CurrentSlice, 2) << "the slice shown before stays shown";
  EXPECT_EQ(pixelsOf(a), slices[1]);
  EXPECT_EQ(a->PictureType, 10);
  const auto f = fileBytes(Path("stack.stk"));
  ResourceForkContents c;
  ASSERT_EQ(ParseResourceFork(f.data(), f.size(), &c), noErr);
  ASSERT_EQ(c.resources.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c.resources[i].type, FOUR_CHAR("PICT"));
    EXPECT_EQ(c.resources[i].id, SInt16(128 + i));
  }

  PicInfo* b = open(Path("stack.stk"));
  ASSERT_NE(b, a);
  ASSERT_TRUE(b->StackInfo);
  ASSERT_EQ(b->StackInfo->nSlices, 3);
  EXPECT_EQ(b->StackInfo->CurrentSlice, 1);
  for (SInt32 i = 1; i <= 3; ++i) {
    Selectslice(i);
    EXPECT_EQ(pixelsOf(b), slices[size_t(i - 1)]) << i;
  }
  EXPECT_EQ(b->PictureType, 10);
}

TEST_F(Pict, PicsResourcesStopAtTheFirstMissingNumber) {
  PicInfo* a = Newimage(16, 8, "gap");
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  ASSERT_TRUE(Addslice(false));
  saveAs(Path("three.stk"), kPics);
  auto f = fileBytes(Path("three.stk"));
  ResourceForkContents c;
  ASSERT_EQ(ParseResourceFork(f.data(), f.size(), &c), noErr);
  ASSERT_EQ(c.resources.size(), 3u);
  c.resources.erase(c.resources.begin() + 1);  // 128 and 130
  std::vector<UInt8> out;
  ASSERT_TRUE(BuildResourceFork(c, &out));
  std::ofstream(Path("gap.stk"), std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  // The file was written through a plain stream, so its type is set by hand; reading the info
  // first keeps the other fields as they were.
  FSSpec s = Spec("gap.stk");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  info.fdType = FOUR_CHAR("PICS");
  ASSERT_EQ(FSpSetFInfo(&s, &info), noErr);
  PicInfo* b = open(Path("gap.stk"));
  ASSERT_NE(b, a);
  ASSERT_TRUE(b->StackInfo);
  // 128 is read, 129 is not there, and so 130 is not reached.
  EXPECT_EQ(b->StackInfo->nSlices, 1);
}

TEST_F(Pict, APicsSaveThatFailsKeepsTheOldFileAndSaysSo) {
  PicInfo* a = Newimage(16, 8, "keep");
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  saveAs(Path("keep.stk"), kPics);
  const auto before = fileBytes(Path("keep.stk"));
  ASSERT_FALSE(before.empty());
  // Flipping a bit makes the image differ from the old file, so a save that went through would
  // show in the byte comparison.
  a->PixelBase[0] = char(UInt8(a->PixelBase[0]) ^ 1);
  SetDiskFreeBytesForTests(10);
  dialogdrive::ClickAlertItem(1);  // replace it
  dialogdrive::ClickAlertItem(1);  // the error
  saveAs(Path("keep.stk"), kPics);
  Play();
  SetDiskFreeBytesForTests(-1);
  EXPECT_EQ(Messagestr.str(), "Error Saving PICS file.");
  EXPECT_EQ(fileBytes(Path("keep.stk")), before);
  // One file left means the failed save also removed anything it had begun beside the old one.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(Pict, OnlyStacksAreSavedAsPics) {
  Newimage(8, 8, "single");
  dialogdrive::ClickAlertItem(1);
  // Calls the writer directly, so the refusal tested is the writer's own.
  Writepicsfile(Spec("x.stk"));
  Play();
  EXPECT_EQ(Messagestr.str(), "Only Stacks can be saved in PICS format.");
  EXPECT_EQ(Saveaswhat, 0);
  EXPECT_FALSE(std::filesystem::exists(Path("x.stk")));
}

}  // namespace
