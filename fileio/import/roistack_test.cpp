/*
 * Drives Import ROI Stack through the File menu on small TIFF series written to disk, then checks
 * the slices, titles and alerts. A test writes frames whose pixels follow from file number and
 * position, opens the first, selects a rectangle and imports with Option down. Info is the source
 * image before the import and the new stack after it. Alert answers are queued beforehand, so an
 * empty queue afterwards shows that the alert came up.
 */
#include "fileio/import/roistack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "display/stackinfo.h"
#include "fileio/open/open.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

class Roistack : public FileioTest {
 protected:
  static constexpr SInt32 kW = 41, kH = 30;  // an odd width: rows padded in memory
  // The sum wraps at 256: Value(4, 40, 29) is 160 + 120 + 145 = 425, kept as 169. The steps for
  // file, column and row differ, so a cut-out shifted by one of any of them gives other values.
  static UInt8 Value(int file, SInt32 x, SInt32 y) { return UInt8(file * 40 + x * 3 + y * 5); }
  // n own TIFF files of kW x kH in the sub-folder, file i's pixels Value(i, x, y).
  std::string MakeFolder(const std::string& name, int n, SInt32 photometric = 0) {
    fs::create_directory(Path(name));
    for (int i = 1; i <= n; ++i) {
      tiffgen::Plain p;
      p.photometric = photometric;
      p.width = kW;
      p.height = kH;
      for (SInt32 y = 0; y < kH; ++y)
        for (SInt32 x = 0; x < kW; ++x) p.pixels.push_back(Value(i, x, y));
      tiffgen::Save(Path(name + "/frame" + std::to_string(i) + ".tif"), tiffgen::Make(p));
    }
    return Path(name);
  }
  void OpenWithRect(const std::string& path, Rect r) {
    FSSpec s = Spec(path);
    ASSERT_TRUE(Doopen(s));
    // Importroistack returns silently unless the selection is showing and has type 1, so both are
    // set along with the rectangle.
    Info->RoiType = 1;
    Info->RoiRect = r;
    Info->RoiShowing = true;
  }
  // File > Import with Option held, the answers to what it asks queued first.
  static void OptionImport(const std::string& answers = "") {
    drive::Script(answers);
    OptionKeyWasDown = true;
    Fileitem(4);
    OptionKeyWasDown = false;
  }
  // Slices count from 1. Rows lie RowBytes apart, which padding can make more than the image
  // width.
  static UInt8 At(const PicInfo* p, SInt32 slice, SInt32 x, SInt32 y) {
    return reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[slice])[y * p->RowBytes + x];
  }
};

TEST_F(Roistack, TheSameRectangleOfEveryFileBecomesOneSliceEachTitledByItsFile) {
  MakeFolder("Series", 4);
  fs::create_directory(Path("Series/sub"));  // a folder in the listing is passed over
  struct Case {
    Rect r;
    const char* what;
  } cases[] = {{{5, 7, 17, 30}, "a cut-out"}, {{0, 0, kH, kW}, "the whole odd-width image"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWithRect("Series/frame1.tif", c.r);
    const SInt16 before = Npics;
    OptionImport();
    ASSERT_EQ(Npics, before + 1);
    PicInfo* s = Info;
    ASSERT_NE(s->StackInfo, nullptr);
    EXPECT_TRUE(s->ROIstack);
    EXPECT_EQ(s->StackInfo->nSlices, 4);
    EXPECT_EQ(s->ImageWidth, c.r.right - c.r.left);
    EXPECT_EQ(s->ImageHeight, c.r.bottom - c.r.top);
    EXPECT_EQ(s->StackInfo->CurrentSlice, 1);
    // The run retitles the stack for each file, ending with frame4.tif; the first name is back
    // only because slice 1's record is fetched again at the end.
    EXPECT_EQ(s->Title.str(), "frame1.tif");
    EXPECT_EQ(s->StackInfo->SliceRecs[3].Title.str(), "frame3.tif");
    // Cut-out positions are shifted back by the rectangle's corner: in the first case pixel (4, 3)
    // of slice 2 is Value(2, 11, 8) = 80 + 33 + 40 = 153.
    for (SInt32 slice = 1; slice <= 4; ++slice)
      for (SInt32 y = 0; y < s->ImageHeight; y += 3)
        for (SInt32 x = 0; x < s->ImageWidth; x += 4)
          ASSERT_EQ(At(s, slice, x, y), Value(slice, x + c.r.left, y + c.r.top)) << slice << " " << x << " " << y;
    Closeallimagesquietly();
  }
}

TEST_F(Roistack, ZeroIsBlackFilesGiveSlicesAsTheirImagesShowThem) {
  MakeFolder("Dark", 2, 1);
  OpenWithRect("Dark/frame1.tif", Rect{2, 3, 12, 20});
  // Must be read before the import, while Info is still the source. The rectangle starts at column
  // 3, row 2, so image pixel (5, 4) becomes cut-out pixel (2, 2).
  const UInt8 shown = reinterpret_cast<const UInt8*>(Info->PixelBase)[4 * Info->RowBytes + 5];
  OptionImport();
  ASSERT_NE(Info->StackInfo, nullptr);
  ASSERT_EQ(Info->StackInfo->nSlices, 2);
  EXPECT_EQ(At(Info, 1, 2, 2), shown);
  EXPECT_EQ(At(Info, 2, 2, 2), UInt8(255 - Value(2, 5, 4)));
}

TEST_F(Roistack, AFolderOfOneFileOrAShortFileIsReportedAndNoSelectionDoesNothing) {
  MakeFolder("Alone", 1);
  OpenWithRect("Alone/frame1.tif", Rect{0, 0, 10, 10});
  SInt16 before = Npics;
  OptionImport("alert click 1\n");
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(drive::Headless().pending(), 0u);
  Closeallimagesquietly();
  // A file too short for the rows ends the stack with the slices made so far.
  MakeFolder("Short", 3);
  // These 200 bytes carry no TIFF signature, so with a TIFF in front the file is already refused
  // by the layout check, before its length is compared and before a slice is made for it.
  tiffgen::Save(Path("Short/frame2.tif"), std::vector<UInt8>(200, 7));
  OpenWithRect("Short/frame1.tif", Rect{20, 0, 30, 10});
  before = Npics;
  OptionImport("alert click 1\n");
  ASSERT_EQ(Npics, before + 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 1);
  EXPECT_EQ(drive::Headless().pending(), 0u);
  // Without a rectangle Option-Import is the import options, not a stack.
  Closeallimagesquietly();
  FSSpec s = Spec("Short/frame1.tif");
  ASSERT_TRUE(Doopen(s));
  before = Npics;
  OptionImport("dialog click 2\n");
  EXPECT_EQ(Npics, before);
}

TEST_F(Roistack, AFileNotLaidOutAsTheFrontImageIsRefusedByNameAndEndsTheStack) {
  using Change = void (*)(tiffgen::Plain&);
  struct Case {
    const char* what;
    Change change;  // null: a file that is no TIFF
    // The layout check names the first mismatch it meets, so each case changes one property of the
    // file; the separated strips already fail when the directory is read.
    const char* reason;
  } cases[] = {
      {"compressed", [](tiffgen::Plain& p) { p.compression = 5; }, "it is compressed"},
      {"wider", [](tiffgen::Plain& p) { p.width = kW + 1; }, "its image is of another size"},
      {"shorter", [](tiffgen::Plain& p) { p.height = kH - 1; }, "its image is of another size"},
      {"16-bit", [](tiffgen::Plain& p) { p.bits = 16; }, "its pixels are of another depth"},
      {"strips apart", [](tiffgen::Plain& p) { p.rowsPerStrip = 8, p.stripGap = 16; }, "its TIFF directory cannot be read"},
      {"not a TIFF", nullptr, "it is not a TIFF file"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, because Importroistack keeps its sorted listing for as long as the
    // folder stays the same.
    const std::string folder = "Odd" + std::to_string(++k);
    MakeFolder(folder, 3);
    tiffgen::Plain p;
    p.photometric = 0;
    p.width = kW;
    p.height = kH;
    if (c.change) c.change(p);
    // The file that is no TIFF has 1,230 + 4,096 bytes, more than a frame's pixels, so that its
    // kind and not its length is what gets reported.
    tiffgen::Save(Path(folder + "/frame2.tif"), c.change ? tiffgen::Make(p) : std::vector<UInt8>(kW * kH + 4096, 9));
    OpenWithRect(folder + "/frame1.tif", Rect{2, 3, 12, 20});
    const SInt16 before = Npics;
    OptionImport("alert click 1\n");
    ASSERT_EQ(Npics, before + 1);
    ASSERT_NE(Info->StackInfo, nullptr);
    // The run ends at the refused file: frame3.tif is sound but adds no slice.
    EXPECT_EQ(Info->StackInfo->nSlices, 1);
    EXPECT_EQ(drive::Headless().pending(), 0u);
    const std::string said = GetParamText(0).str();
    EXPECT_NE(said.find("\"frame2.tif\" is not laid out as the front image"), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    Closeallimagesquietly();
  }
}

}  // namespace
