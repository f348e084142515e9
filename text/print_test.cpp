#include "text/print.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/closing.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "fileio/testing/fixture.h"
#include "fileio/tiff/tiffwriter.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/printing/printing.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

// A page rasterised at one pixel per point, grey.
struct Raster {
  int width = 0, height = 0;
  std::vector<UInt8> grey;
  int at(int x, int y) const { return grey[size_t(y) * size_t(width) + size_t(x)]; }
};

// pdftocairo, as poppler's other rasteriser smooths images drawn one pixel per point.
Raster rasterise(const std::string& pdf, int page = 1) {
  Raster r;
  const std::string base = pdf + ".page";
  const std::string cmd = "pdftocairo -png -gray -r 72 -singlefile -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " '" + pdf + "' '" + base + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return r;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, (base + ".png").c_str())) return r;
  image.format = PNG_FORMAT_GRAY;
  r.grey.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, r.grey.data(), 0, nullptr)) return Raster{};
  r.width = int(image.width);
  r.height = int(image.height);
  return r;
}

int pagecount(const std::string& pdf) {
  const std::string cmd = "pdfinfo '" + pdf + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char line[256];
  int pages = -1;
  while (fgets(line, sizeof line, p))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(p);
  return pages;
}

// The dark frame on a light page: its outer rectangle in page points.
Rect darkbox(const Raster& r) {
  Rect b = MakeRect(32767, 32767, -1, -1);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.at(x, y) < 40) {
        b.top = SInt16(std::min<int>(b.top, y));
        b.left = SInt16(std::min<int>(b.left, x));
        b.bottom = SInt16(std::max<int>(b.bottom, y + 1));
        b.right = SInt16(std::max<int>(b.right, x + 1));
      }
  return b;
}

class Printing : public FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    Linewidth = 1;
    // Each test is a run of its own: no page format kept from another.
    if (Gflatpageformat) DisposeHandle(Gflatpageformat);
    Gflatpageformat = nullptr;
  }
  // File > Print, answered with Print and the PDF's path.
  void printto(const std::string& pdf) {
    dialogdrive::ClickItem(1);
    AnswerNextFileDialog(pdf);
    Fileitem(20);
  }
  PicInfo* greyimage(SInt16 w, SInt16 h, UInt8 v, const char* title = "grey") {
    PicInfo* p = Newimage(w, h, title);
    for (SInt32 y = 0; y < h; ++y) std::memset(p->PixelBase + SInt64(y) * p->RowBytes, v, size_t(w));
    return p;
  }
};

TEST_F(Printing, AnImagePrintsThroughItsTableOnePixelPerPointCentredWithAFrameOnThePageOnly) {
  // Values clear of the extra colours at the ends of the table.
  PicInfo* p = Newimage(40, 30, "ramp");
  for (SInt32 y = 0; y < 30; ++y)
    for (SInt32 x = 0; x < 40; ++x) p->PixelBase[y * p->RowBytes + x] = char(10 + (x * 7 + y * 3) % 230);
  const std::vector<char> before(p->PixelBase, p->PixelBase + p->RowBytes * 30);
  const SInt32 undoKind = Whattoundo;
  printto(Path("image.pdf"));
  ASSERT_TRUE(fs::exists(Path("image.pdf")));
  const Raster r = rasterise(Path("image.pdf"));
  ASSERT_EQ(r.width, 595);  // A4
  // The printable area starts 18 points in; a 40 x 30 image sits at its centre.
  const int W = 595 - 36, H = 842 - 36;
  const int x0 = 18 + (W - 40) / 2, y0 = 18 + (H - 30) / 2;
  int checked = 0;
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 39; ++x) {
      const UInt8 v = UInt8(p->PixelBase[y * p->RowBytes + x]);
      const int expected = p->CTable[v].rgb.red >> 8;
      ASSERT_NEAR(r.at(x0 + x, y0 + y), expected, 2) << x << "," << y;
      ++checked;
    }
  EXPECT_EQ(checked, 38 * 28);
  // The frame lies on the page, one point wide, inside the printed area's edge.
  for (int x = 0; x < 40; ++x) {
    EXPECT_LT(r.at(x0 + x, y0), 40);
    EXPECT_LT(r.at(x0 + x, y0 + 29), 40);
  }
  EXPECT_GT(r.at(x0 - 1, y0 - 1), 200);
  // The image keeps its pixels, and the user's undo is left alone.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), p->PixelBase));
  EXPECT_EQ(Whattoundo, undoKind);
  EXPECT_FALSE(p->RoiShowing);  // the whole-image selection is gone again
}

// With a caption window open, the caption is printed below the image.
TEST_F(Printing, TheCaptionPrintsBelowTheImage) {
  for (const bool caption : {false, true}) {
    SCOPED_TRACE(caption);
    greyimage(40, 30, 128, caption ? "with.tif" : "without.tif");
    if (caption) Domenuitem(GetMenuHandle(kSpmParamsMenuID), 5);  // SPM > Parameters > Create Image Caption
    SelectWindow(Info->Wptr);
    const std::string pdf = Path(caption ? "with.pdf" : "without.pdf");
    printto(pdf);
    const Raster r = rasterise(pdf);
    ASSERT_EQ(r.width, 595);
    // Ink below the image's frame, within the lines a caption takes.
    const int H = 842 - 36, below = 18 + (H - 30) / 2 + 30 + 4;
    int ink = 0;
    for (int y = below; y < below + 60; ++y)
      for (int x = 0; x < r.width; ++x) ink += r.at(x, y) < 128;
    if (caption) EXPECT_GT(ink, 20);
    else EXPECT_EQ(ink, 0);
  }
}

TEST_F(Printing, ImagesLargerThanThePageAreScaledDownByTheSmallerRatioAndCentred) {
  struct Case {
    SInt16 w, h;
    Rect box;  // on the page, in points
  } cases[] = {
      // 1118 x 300 halves to 559 x 150, centred down the page.
      {1118, 300, MakeRect(18 + (806 - 150) / 2, 18, 18 + (806 - 150) / 2 + 150, 18 + 559)},
      // 200 x 1612 halves to 100 x 806, centred across.
      {200, 1612, MakeRect(18, 18 + (559 - 100) / 2, 18 + 806, 18 + (559 - 100) / 2 + 100)},
      // A fitting image is never enlarged.
      {100, 50, MakeRect(18 + (806 - 50) / 2, 18 + (559 - 100) / 2, 18 + (806 - 50) / 2 + 50, 18 + (559 - 100) / 2 + 100)},
  };
  int n = 0;
  for (const Case& c : cases) {
    PicInfo* p = greyimage(c.w, c.h, 128);
    const std::string pdf = Path("big" + std::to_string(n++) + ".pdf");
    printto(pdf);
    const Rect b = darkbox(rasterise(pdf));
    EXPECT_EQ(b.top, c.box.top) << c.w << "x" << c.h;
    EXPECT_EQ(b.left, c.box.left) << c.w << "x" << c.h;
    EXPECT_EQ(b.bottom, c.box.bottom) << c.w << "x" << c.h;
    EXPECT_EQ(b.right, c.box.right) << c.w << "x" << c.h;
    Getridofwindow(p);
  }
}

TEST_F(Printing, ASelectionPrintsAloneAndStays) {
  PicInfo* p = greyimage(60, 60, 128);
  Info->RoiRect = MakeRect(10, 20, 30, 60);
  Info->RoiType = 1;
  Info->RoiShowing = true;
  printto(Path("sel.pdf"));
  const Rect b = darkbox(rasterise(Path("sel.pdf")));
  EXPECT_EQ(b.right - b.left, 40);
  EXPECT_EQ(b.bottom - b.top, 20);
  EXPECT_TRUE(p->RoiShowing);
}

TEST_F(Printing, CancellingThePrintDialogOrTheFileLeavesNothingAndPrintingStillWorks) {
  greyimage(20, 20, 100);
  dialogdrive::ClickItem(2);
  Fileitem(20);
  dialogdrive::ClickItem(1);
  CancelNextFileDialog();
  Fileitem(20);
  EXPECT_TRUE(fs::is_empty(dir_));
  printto(Path("after.pdf"));
  EXPECT_EQ(pagecount(Path("after.pdf")), 1);
}

TEST_F(Printing, PageSetupIsKeptForLaterPrintsOnlyWhenAccepted) {
  greyimage(20, 20, 100);
  dialogdrive::ClickItem(6);  // Landscape
  dialogdrive::ClickItem(2);  // Cancel
  Fileitem(19);
  printto(Path("portrait.pdf"));
  EXPECT_EQ(rasterise(Path("portrait.pdf")).width, 595);
  dialogdrive::ClickItem(6);
  dialogdrive::ClickItem(1);
  Fileitem(19);
  printto(Path("landscape.pdf"));
  const Raster r = rasterise(Path("landscape.pdf"));
  EXPECT_EQ(r.width, 842);
  EXPECT_EQ(r.height, 595);
}

TEST_F(Printing, TextLinesBreakAtTheLastBlankOfTheirLastSixteenCharacters) {
  struct Case {
    std::string text;
    SInt32 max;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string(86, 'x'), 85, {std::string(70, 'x'), std::string(16, 'x')}},
      {std::string(85, 'y') + "\r" + "z", 85, {std::string(85, 'y'), "z"}},
      {std::string(80, 'a') + " bbbbbbbbbb", 85, {std::string(80, 'a') + " ", "bbbbbbbbbb"}},
      // The blank right after the cut is skipped.
      {std::string(84, 'a') + "  cc", 85, {std::string(84, 'a') + " ", "cc"}},
      {"one\r\rtwo\r", 255, {"one", "", "two"}},
      {"", 85, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Printtextlines(c.text.data(), SInt32(c.text.size()), c.max), c.lines) << c.text;
}

TEST_F(Printing, ATextWindowPrintsItsPagesAndOnlyThoseOfTheRangeChosen) {
  ASSERT_TRUE(Makenewtextwindow("Notes", 300, 200));
  dialogdrive::ClickItem(5);  // portrait, whatever an earlier Page Setup kept
  dialogdrive::ClickItem(7);  // A4
  dialogdrive::ClickItem(1);
  Fileitem(19);
  // 62 lines fill one page of 806 points (13 points a line); 150 lines make three pages.
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "line " + std::to_string(i) + "\r";
  TESetText(text.data(), SInt32(text.size()), TextInfo->hTE);
  printto(Path("all.pdf"));
  EXPECT_EQ(pagecount(Path("all.pdf")), 3);
  dialogdrive::ClickItem(4);          // From:
  dialogdrive::TypeInItem(5, "2");
  dialogdrive::TypeInItem(7, "2");
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog(Path("two.pdf"));
  Fileitem(20);
  EXPECT_EQ(pagecount(Path("two.pdf")), 1);
  const Raster r = rasterise(Path("two.pdf"));
  ASSERT_GT(r.width, 0);
  EXPECT_LT(darkbox(r).top, 40);  // page 2's lines begin at the top
}

TEST_F(Printing, ResultsPrintAsTextAndStayUnsaved) {
  greyimage(20, 20, 90);
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 1);  // Measure
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 3);  // Show Results
  ASSERT_GT(Mcount, 0);
  ASSERT_TRUE(UnsavedResults);
  printto(Path("results.pdf"));
  EXPECT_EQ(pagecount(Path("results.pdf")), 1);
  EXPECT_LT(darkbox(rasterise(Path("results.pdf"))).top, 40);
  EXPECT_TRUE(UnsavedResults);  // a printout is no saved file
  UnsavedResults = false;
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 14);  // Reset, for the tests after
}

TEST_F(Printing, TheHistogramPrintsItsBars) {
  greyimage(40, 40, 240);  // a dark grey: the bars are drawn in the image's colours
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 4);  // Histogram
  ASSERT_TRUE(Histowindow);
  Updateallmenus();
  Str255 text;
  GetMenuItemText(Filemenuh, 20, text);
  ASSERT_EQ(text.str(), "Print Histogram\xC9");
  printto(Path("histogram.pdf"));
  const Rect b = darkbox(rasterise(Path("histogram.pdf")));
  // One bar, at level 240, two points wide.
  EXPECT_EQ(b.right - b.left, 2);
  EXPECT_EQ(b.left, 18 + 2 * 240);
  EXPECT_GT(b.bottom - b.top, 100);
  Closeawindow(Histowindow);  // as its close box does, for the tests after
}

TEST_F(Printing, PrintfilesPrintsEachFileToAPdfWithoutADialog) {
  greyimage(30, 20, 60, "scan.tif");
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(8);  // Save As
  Getridofwindow(Info);
  const std::string out = dir_ + "/out";
  fs::create_directory(out);
  const SInt16 open = Npics;
  EXPECT_EQ(Printfiles({Spec("scan.tif")}, out), 1);
  EXPECT_EQ(Npics, open);
  ASSERT_TRUE(fs::exists(out + "/scan.pdf"));
  const Rect b = darkbox(rasterise(out + "/scan.pdf"));
  EXPECT_EQ(b.right - b.left, 30);
}

TEST_F(Printing, ThePrintItemNamesWhatItPrints) {
  Updateallmenus();
  Str255 text;
  GetMenuItemText(Filemenuh, 20, text);
  EXPECT_EQ(text.str(), "Print \xC9");
  EXPECT_FALSE(IsMenuItemEnabled(Filemenuh, 20));
  greyimage(10, 10, 1);
  Updateallmenus();
  GetMenuItemText(Filemenuh, 20, text);
  EXPECT_EQ(text.str(), "Print Image\xC9");
  EXPECT_TRUE(IsMenuItemEnabled(Filemenuh, 20));
}

}  // namespace
