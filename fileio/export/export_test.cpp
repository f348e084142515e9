/*
 * Drives the export command from end to end: each test makes a small image, queues the answers to
 * the dialogs, runs the menu command and then checks the bytes on disk. Answers are queued before
 * the command that asks for them, and alerts take theirs in the order queued. Format, options,
 * results and coordinate lists are globals shared by the whole program, so tests that change them
 * set them first and often put them back. Besides the files, the tests check that an export leaves
 * the image, its selection, its Undo and the Save As format alone.
 */
#include "fileio/export/export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/export/textexport.h"
#include "fileio/fileioglobals.h"
#include "fileio/testing/fixture.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/plotexport.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// The export pop-up's items.
enum : SInt16 { kRaw = 1, kMcid, kText, kLut, kMeas, kPlot, kHisto, kCoords };

// Changes the type alone: the file's info is read first so that its other fields go back
// unchanged. The file must exist already, and the first error is returned.
OSErr FSpSetFInfoType(const FSSpec& s, OSType type) {
  FInfo info;
  OSErr e = FSpGetFInfo(&s, &info);
  if (e != noErr) return e;
  info.fdType = type;
  return FSpSetFInfo(&s, &info);
}

// Gives an empty string for a file that can't be opened too, so where absence matters the tests
// ask the file system instead.
std::string fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A parser of its own, as a spreadsheet or numpy's loadtxt reads the file:
// LF-ended lines, tab-separated numbers.
std::vector<std::vector<double>> readTable(const std::string& text) {
  std::vector<std::vector<double>> rows;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without its LF still counts as a row.
    if (end == std::string::npos) end = text.size();
    std::vector<double> row;
    size_t cell = at;
    // With "0\t1\n" the line ends at 3: cells start at 0 and 2, and the next start, 4, ends the
    // loop. The test is <= so that an empty cell after a trailing tab is still counted; it reads
    // as 0.
    while (cell <= end) {
      size_t tab = text.find('\t', cell);
      if (tab == std::string::npos || tab > end) tab = end;
      const std::string field = text.substr(cell, tab - cell);
      char* stop = nullptr;
      row.push_back(std::strtod(field.c_str(), &stop));
      // strtod stops at the first character it can't use, so anything but the terminator here
      // means text in the cell. The check doesn't stop the parse, and the row keeps its column
      // count.
      EXPECT_EQ(*stop, '\0') << "not a number: '" << field << "'";
      cell = tab + 1;
    }
    rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

// Inside this namespace the name means the fixture and hides the function Export, which the tests
// reach through the File menu as a user does.
class Export : public FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // The format outlives a test, so each one starts from raw, whatever the last one chose.
    Exportaswhat = 0;
  }
  // The answer must be waiting before item 9, Export..., is run. The item counts from 1 while
  // Exportaswhat counts from 0, so kText (3) becomes format 2.
  static void exportAs(const std::string& path, SInt16 item) {
    AnswerNextFileDialog(path, item);
    Fileitem(9);
  }
  // Steps by RowBytes, which need not equal the width. Nothing checks the count against the width:
  // too many values would run past the row.
  static void setRow(PicInfo* p, SInt32 y, std::initializer_list<int> values) {
    SInt32 x = 0;
    for (int v : values) p->PixelBase[SInt64(y) * p->RowBytes + x++] = char(v);
  }
  static std::string logText() {
    if (!SessionLogInfo || !SessionLogInfo->hTE) return {};
    // The text of a TextEdit record has no terminator, so its length comes from teLength. It is
    // copied out at once, as the handle's block may move later.
    return std::string(*(**SessionLogInfo->hTE).hText, size_t((**SessionLogInfo->hTE).teLength));
  }
};

TEST_F(Export, TextOfASmallImageIsTabSeparatedWithLineFeeds) {
  PicInfo* p = Newimage(3, 2, "small");
  setRow(p, 0, {0, 1, 2});
  setRow(p, 1, {10, 20, 30});
  exportAs(Path("small.txt"), kText);
  EXPECT_EQ(fileBytes(Path("small.txt")), "0\t1\t2\n10\t20\t30\n");
  EXPECT_FALSE(p->RoiShowing) << "the whole-image selection is taken away again";
  FSSpec s = Spec("small.txt");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("TEXT"));
}

TEST_F(Export, TextReadsBackAsThePixelsOfTheImageOrItsSelection) {
  PicInfo* p = Newimage(37, 21, "pattern");
  exportAs(Path("all.txt"), kText);
  auto rows = readTable(fileBytes(Path("all.txt")));
  ASSERT_EQ(rows.size(), 21u);
  for (SInt32 y = 0; y < 21; ++y) {
    ASSERT_EQ(rows[size_t(y)].size(), 37u);
    for (SInt32 x = 0; x < 37; ++x)
      ASSERT_EQ(rows[size_t(y)][size_t(x)], UInt8(p->PixelBase[y * p->RowBytes + x])) << x << "," << y;
  }
  // A rectangular selection: its rectangle only, and the selection stays.
  p->RoiType = kRoiRectangle;
  // Rows 3 to 8 and columns 5 to 11, since bottom and right are exclusive: 6 rows of 7 values.
  p->RoiRect = MakeRect(3, 5, 9, 12);  // top left bottom right
  Makeregion();
  p->RoiShowing = true;
  exportAs(Path("sel.txt"), kText);
  rows = readTable(fileBytes(Path("sel.txt")));
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(rows[0].size(), 7u);
  // Cell [2][4] of the file is image row 3 + 2 = 5, column 5 + 4 = 9.
  EXPECT_EQ(rows[2][4], UInt8(p->PixelBase[5 * p->RowBytes + 9]));
  EXPECT_TRUE(p->RoiShowing);
}

TEST_F(Export, CalibratedValuesAreWrittenInTheirCalibratedForm) {
  PicInfo* p = Newimage(2, 2, "cal");
  setRow(p, 0, {0, 4});
  setRow(p, 1, {1, 1});
  // The inverting line: 255 minus the value.
  p->DensityFunction = 0;
  // Two coefficients give a straight line, c0 + c1 * pixel: here 0 becomes 255, 4 becomes 251 and
  // 1 becomes 254.
  p->NCoefficients = 2;
  p->Coefficients[0] = 255;
  p->Coefficients[1] = -1;
  Generatevalues();
  exportAs(Path("inv.txt"), kText);
  EXPECT_EQ(fileBytes(Path("inv.txt")), "255\t251\n254\t254\n");
  // Another straight line, written with the density precision.
  p->Coefficients[0] = 0.5;
  p->Coefficients[1] = 0.25;
  // Run again after each change of the coefficients. The new line gives 0.5 + 0.25 * 4 = 1.50 for
  // pixel 4 and 0.75 for pixel 1.
  Generatevalues();
  const SInt16 kept = Precz;
  Precz = 2;
  exportAs(Path("cal.txt"), kText);
  Precz = kept;
  EXPECT_EQ(fileBytes(Path("cal.txt")), "0.50\t1.50\n0.75\t0.75\n");
}

TEST_F(Export, ATextExportReplacesAnOldFileWholeAndNeverOneOfAnotherKind) {
  PicInfo* p = Newimage(2, 2, "rep");
  setRow(p, 0, {7, 8});
  setRow(p, 1, {9, 9});
  {
    std::ofstream old(Path("rep.txt"));
    // Far longer than the 8 bytes of the new text, so any tail of the old file left behind would
    // show.
    old << std::string(500, 'x');
  }
  FSSpec s = Spec("rep.txt");
  ASSERT_EQ(FSpSetFInfoType(s, FOUR_CHAR("TEXT")), noErr);
  dialogdrive::ClickAlertItem(1);  // replace it
  exportAs(Path("rep.txt"), kText);
  EXPECT_EQ(fileBytes(Path("rep.txt")), "7\t8\n9\t9\n");

  // A file of another kind is left as it is.
  {
    std::ofstream other(Path("image.tif"));
    other << "TIFF";
  }
  FSSpec t = Spec("image.tif");
  // The type alone decides here: the user agrees to the replacement, and the file is still
  // refused.
  ASSERT_EQ(FSpSetFInfoType(t, FOUR_CHAR("TIFF")), noErr);
  dialogdrive::ClickAlertItem(1);  // replace it
  dialogdrive::ClickAlertItem(1);  // the message that it can't be
  exportAs(Path("image.tif"), kText);
  Play();
  EXPECT_EQ(fileBytes(Path("image.tif")), "TIFF");
}

TEST_F(Export, AWriteErrorKeepsTheOldFileAndLogsNothing) {
  Makesessionlog();
  PicInfo* p = Newimage(200, 200, "big");
  (void)p;
  {
    std::ofstream old(Path("full.txt"));
    old << "old";
  }
  FSSpec s = Spec("full.txt");
  ASSERT_EQ(FSpSetFInfoType(s, FOUR_CHAR("TEXT")), noErr);
  // The text needs at least 200 * 200 * 2 = 80,000 bytes, a digit and a separator for each pixel,
  // so the write must fail.
  SetDiskFreeBytesForTests(100);
  dialogdrive::ClickAlertItem(1);  // replace it
  dialogdrive::ClickAlertItem(1);  // the error
  exportAs(Path("full.txt"), kText);
  Play();
  // The limit is global and has to be lifted before the second export below, which must succeed.
  SetDiskFreeBytesForTests(-1);
  EXPECT_EQ(fileBytes(Path("full.txt")), "old");
  EXPECT_EQ(logText().find("Export As Text"), std::string::npos);
  // Only full.txt may remain; a leftover partial file would make the count 2.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left";
  // With room, the line is logged.
  dialogdrive::ClickAlertItem(1);
  exportAs(Path("full.txt"), kText);
  Play();
  EXPECT_NE(logText().find("Export As Text"), std::string::npos);
}

TEST_F(Export, WideRowsAreWrittenWhole) {
  // Wider than the 32,700-character text buffer: nothing is dropped.
  PicInfo* p = Newimage(9000, 2, "wide");
  // Values 200 to 249 take three digits and a separator, so this row alone is 9000 * 4 = 36,000
  // characters.
  for (SInt32 x = 0; x < 9000; ++x) p->PixelBase[p->RowBytes + x] = char(200 + x % 50);
  exportAs(Path("wide.txt"), kText);
  const auto rows = readTable(fileBytes(Path("wide.txt")));
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].size(), 9000u);
  EXPECT_EQ(rows[1][8999], 200 + 8999 % 50);
}

TEST_F(Export, CoordinatesOfAnOutlineAndOfParticlePoints) {
  PicInfo* p = Newimage(40, 100, "coords");
  // A triangle, its points relative to the selection's corner as selections keep them.
  Xcoordinates[0] = 10; Ycoordinates[0] = 0;
  Xcoordinates[1] = 20; Ycoordinates[1] = 30;
  Xcoordinates[2] = 0;  Ycoordinates[2] = 30;
  Ncoordinates = 3;
  for (SInt32 i = 0; i < 3; ++i) {
    Xcoordinates[i] = SInt16(Xcoordinates[i] + 5);
  }
  Selectionmode = 0;
  Makeoutline(kRoiPolygon);
  ASSERT_TRUE(p->RoiShowing);
  // Read after Makeoutline, like the count and the points below, because the expected values are
  // built from the selection as it now stands.
  const Rect r = p->RoiRect;
  InvertYCoordinates = true;
  exportAs(Path("tri.txt"), kCoords);
  InvertYCoordinates = false;
  const auto rows = readTable(fileBytes(Path("tri.txt")));
  ASSERT_EQ(rows.size(), size_t(Ncoordinates));
  // The file holds image coordinates: the point's offset plus the corner of the selection. With y
  // inverted, row y of this 100-high image is written as 100 - y - 1.
  EXPECT_EQ(rows[0][0], Xcoordinates[0] + r.left);
  EXPECT_EQ(rows[0][1], 100 - (Ycoordinates[0] + r.top) - 1);

  // No selection: the particle points, a point on an edge keeping its y.
  Killroi();
  // Set only once the selection is gone, since these points are what is exported without one. At x
  // = 3, y = 9 becomes 100 - 9 - 1 = 90, while the point at x = 0 keeps its 7.
  Apxycount = 2;
  Apxcoords[0] = 0; Apycoords[0] = 7;
  Apxcoords[1] = 3; Apycoords[1] = 9;
  InvertYCoordinates = true;
  exportAs(Path("pts.txt"), kCoords);
  InvertYCoordinates = false;
  // Empties the list so that the last export finds neither source.
  Apxycount = 0;
  EXPECT_EQ(fileBytes(Path("pts.txt")), "0\t7\n3\t90\n");

  // Neither: a message, and no file.
  dialogdrive::ClickAlertItem(1);
  exportAs(Path("none.txt"), kCoords);
  Play();
  EXPECT_EQ(Messagestr.str(), "XY coordinates are not available.");
  EXPECT_FALSE(std::filesystem::exists(Path("none.txt")));
}

TEST_F(Export, RawAndMcidOfASelectionLeaveTheImageAndTheSaveFormat) {
  PicInfo* p = Newimage(20, 10, "raw");
  std::vector<UInt8> before(p->PixelBase, p->PixelBase + p->ImageSize);
  p->RoiType = kRoiRectangle;
  // Top 2, left 3, bottom 6, right 11: 4 rows of 8 pixels, so a raw file with no header is 32
  // bytes.
  p->RoiRect = MakeRect(2, 3, 6, 11);
  Makeregion();
  p->RoiShowing = true;
  // Export switches Saveaswhat to its own raw or MCID value while it writes; a different value set
  // here shows whether it is put back.
  Saveaswhat = 1;
  exportAs(Path("sel.raw"), kRaw);
  Play();
  std::string raw = fileBytes(Path("sel.raw"));
  ASSERT_EQ(raw.size(), 8u * 4u);
  EXPECT_EQ(UInt8(raw[0]), UInt8(p->PixelBase[2 * p->RowBytes + 3]));
  EXPECT_EQ(Saveaswhat, 1) << "the format of Save As stays";

  Killroi();
  // The MCID export inverts the pixels before writing, so the flag starts clear to show that this
  // doesn't count as an edit.
  p->Changes = false;
  exportAs(Path("whole.mcid"), kMcid);
  Play();
  const std::string m = fileBytes(Path("whole.mcid"));
  // Two 16-bit numbers, low byte first, then 20 * 10 pixels.
  ASSERT_EQ(m.size(), 4u + 200u);
  EXPECT_EQ(UInt8(m[0]) | UInt8(m[1]) << 8, 19);  // width - 1
  EXPECT_EQ(UInt8(m[2]) | UInt8(m[3]) << 8, 9);
  // Pixel (1, 1) lies at 1 * 20 + 1 = 21 after the header, as the file's rows are 20 bytes
  // whatever RowBytes is. MCID values are inverted, hence 255 minus the original.
  EXPECT_EQ(UInt8(m[4 + 21]), UInt8(255 - before[size_t(p->RowBytes + 1)]));
  EXPECT_EQ(std::vector<UInt8>(p->PixelBase, p->PixelBase + p->ImageSize), before) << "turned back after the write";
  EXPECT_FALSE(p->Changes) << "an image exported as it was asks nothing at its close";
}

TEST_F(Export, TheLookUpTableIs768BytesAndOpensOntoAnotherImage) {
  PicInfo* a = Newimage(8, 8, "lut");
  // The menu's ID goes in the high word and the item in the low one.
  Domenucommand((SInt32(kColorTablesMenuID) << 16) | 3);
  exportAs(Path("Palette"), kLut);
  const std::string lut = fileBytes(Path("Palette"));
  ASSERT_EQ(lut.size(), 768u);
  for (int i : {0, 77, 200, 255}) {
    // The file is 256 reds, 256 greens and 256 blues, one byte each, so blue i is at 512 + i. The
    // table's components have 16 bits, of which the high byte is written.
    EXPECT_EQ(UInt8(lut[size_t(i)]), a->CTable[i].rgb.red >> 8) << i;
    EXPECT_EQ(UInt8(lut[size_t(512 + i)]), a->CTable[i].rgb.blue >> 8) << i;
  }
  PicInfo* b = Newimage(8, 8, "other");
  AnswerNextFileDialog(Path("Palette"));
  // Item 2 is Open: the table goes onto the image made last, and no new image is expected.
  Fileitem(2);
  Play();
  for (int i : {10, 100, 250}) EXPECT_EQ(b->CTable[i].rgb.red >> 8, UInt8(lut[size_t(i)])) << i;
}

TEST_F(Export, MeasurementsNeedSomeAndAreWrittenAsLines) {
  Newimage(30, 30, "meas");
  Mcount = 0;
  dialogdrive::ClickAlertItem(1);
  exportAs(Path("m.txt"), kMeas);
  Play();
  EXPECT_EQ(Messagestr.str(), "Sorry, but no measurements are available to export.");
  EXPECT_FALSE(std::filesystem::exists(Path("m.txt")));

  Selectall(true);
  // Each call adds one measurement of the whole image.
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 1);
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 1);
  ASSERT_EQ(Mcount, 2);
  exportAs(Path("m.txt"), kMeas);
  const std::string text = fileBytes(Path("m.txt"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // At least, not exactly, two lines, so extra lines such as headings don't fail the test.
  EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 2);
  // Exporting the results counts as saving them.
  EXPECT_FALSE(UnsavedResults);
  Mcount = 0;
}

TEST_F(Export, CancelInTheDialogWritesNothing) {
  Newimage(4, 4, "c");
  CancelNextFileDialog();
  Fileitem(9);
  Play();
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

TEST_F(Export, TheProposedNames) {
  Newimage(4, 4, "Camera");
  Exportaswhat = 2;
  // "Camera" gives way to "Untitled" only for formats 0 to 2, the pixel ones; the measurements and
  // coordinates below keep the title.
  EXPECT_EQ(Suggestedexportname().str(), "Untitled (Text)");
  Exportaswhat = 4;
  EXPECT_EQ(Suggestedexportname().str(), "Camera (Meas)");
  Exportaswhat = 3;
  EXPECT_EQ(Suggestedexportname().str(), "Palette");
  Exportaswhat = 7;
  EXPECT_EQ(Suggestedexportname().str(), "Camera (Coords)");
}

TEST_F(Export, TheOptionsDialogKeepsOKAndTakesBackCancel) {
  Newimage(4, 4, "o");
  ExShowHeader = false;
  ExTabColumns = true;
  ExFixedPrec = false;
  // Option turns Export into Export Options.
  OptionKeyWasDown = true;
  // The first round changes two settings and cancels, so both must return to the values set above.
  // The second round ends with OK and must stick.
  dialogdrive::ClickItem(6);   // header
  dialogdrive::ClickItem(11);  // tabs
  dialogdrive::ClickItem(2);   // Cancel
  Fileitem(9);
  Play();
  EXPECT_FALSE(ExShowHeader);
  EXPECT_TRUE(ExTabColumns);
  dialogdrive::ClickItem(6);
  dialogdrive::ClickItem(9);  // fixed precision shows the decimals
  dialogdrive::TypeInItem(10, "3");
  dialogdrive::ClickItem(1);
  Fileitem(9);
  Play();
  // Left set, it would turn later exports into the options dialog.
  OptionKeyWasDown = false;
  EXPECT_TRUE(ExShowHeader);
  EXPECT_TRUE(ExFixedPrec);
  EXPECT_EQ(ExPrec, 3);
  ExShowHeader = false;
  ExFixedPrec = false;
}

TEST_F(Export, TheProposedNameFollowsTheFormatUnlessTheUserMadeItUp) {
  Newimage(3, 2, "cells");
  // Choosing " Text" in the pop-up, then Save with the name proposed.
  drive::Script("menu File > Export...\nfile show 3 " + dir_ + "\ndialog click 1\n");
  Play();
  EXPECT_EQ(Exportaswhat, 2);
  const auto rows = readTable(fileBytes(Path("cells (Text)")));
  ASSERT_EQ(rows.size(), 2u) << "written as text under the name proposed";
  EXPECT_EQ(rows[1].size(), 3u);

  // A proposal of another format (it ends as one) is replaced too; " MCID"
  // proposes the title alone.
  struct Case {
    const char* typed;
    SInt16 item;
    const char* saved;
  } cases[] = {{"cells (Meas)", kText, "cells (Text)"},
               {"cells (Histogram)", kMcid, "cells"},
               {"Untitled", kLut, "Palette"},
               {"my cells", kText, "my cells"},
               {"ext", kText, "ext"}};  // short names are the user's, though "(Text)" holds "ext"
  for (const Case& c : cases) {
    // Starts from raw so that the format found afterwards comes from this case's choice alone.
    Exportaswhat = 0;
    // "cells (Text)" is already there from the export above; unless removed, it would satisfy the
    // check below and could bring up a question about replacing it.
    std::filesystem::remove(Path(c.saved));
    drive::Script(std::string("menu File > Export...\ndialog type 7 ") + c.typed + "\nfile show " +
                  std::to_string(c.item) + " " + dir_ + "\ndialog click 1\n");
    Play();
    EXPECT_EQ(Exportaswhat, c.item - 1) << c.typed;
    EXPECT_TRUE(std::filesystem::exists(Path(c.saved))) << c.typed << " -> " << c.saved;
  }
}

TEST_F(Export, TheOptionsButtonShowsTheOptionsAndComesBackAsLeft) {
  PicInfo* p = Newimage(2, 2, "opt");
  setRow(p, 0, {1, 2});
  setRow(p, 1, {3, 4});
  ExShowHeader = false;
  // Text chosen, then Options...: the header ticked, OK, and the dialog again
  // with the format and the name it had; Save takes them.
  drive::Script("menu File > Export...\nfile show 3 " + dir_ + "\nfile button 1\ndialog click 6\ndialog click 1\ndialog click 1\n");
  Play();
  EXPECT_TRUE(ExShowHeader);
  EXPECT_EQ(Exportaswhat, 2);
  const std::string text = fileBytes(Path("opt (Text)"));
  // The header option is on, yet the text of an image is still only its pixels.
  EXPECT_EQ(text, "1\t2\n3\t4\n");
  ExShowHeader = false;

  // Options, then Cancel in the dialog shown again: nothing is written.
  std::filesystem::remove(Path("opt (Text)"));
  drive::Script("menu File > Export...\nfile button 1\ndialog click 1\nfile cancel\n");
  Play();
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

}  // namespace

namespace {

// Writing a copy out changes nothing in the image: Undo still takes back the
// last change after an export of each kind.
TEST_F(Export, UndoStaysAvailableAfterAnExport) {
  const struct {
    const char* name;
    SInt16 item;
  } kinds[] = {{"u.raw", kRaw}, {"u.mcid", kMcid}, {"u.txt", kText}, {"u.lut", kLut}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    PicInfo* p = Newimage(16, 8, k.name);
    // Five values in a row of 16; the rest of the row keeps what Newimage put there.
    for (SInt32 y = 0; y < 8; ++y) setRow(p, y, {10, 20, 30, 40, 50});
    const std::vector<char> before(p->PixelBase, p->PixelBase + p->ImageSize);
    Domenuitem(Editmenuh, 10);  // Invert
    // Without a real change here, the comparison after Undo would pass even if Undo did nothing.
    ASSERT_NE(std::vector<char>(p->PixelBase, p->PixelBase + p->ImageSize), before);
    AnswerNextFileDialog(Path(k.name), k.item);
    Domenuitem(Filemenuh, 9);  // Export...
    // Brings the items up to date with the state after the export; Undo is item 1 of Edit.
    Updateallmenus();
    EXPECT_TRUE(IsMenuItemEnabled(Editmenuh, 1));
    Domenuitem(Editmenuh, 1);  // Undo
    // The MCID case is the hardest: its export inverts the image twice, and Undo must still take
    // back the user's own Invert.
    EXPECT_EQ(std::vector<char>(p->PixelBase, p->PixelBase + p->ImageSize), before);
  }
}

}  // namespace
