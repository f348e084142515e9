/*
 * Drives the saving and opening of selection outlines and colour tables through File menu
 * commands, then checks the bytes on disk and the selection that comes back. Dialog answers are
 * queued before the command that needs them, so each test scripts its answers first. Outline files
 * for the opening tests are mostly built byte by byte, so a mistake shared by the program's writer
 * and reader cannot hide.
 */
#include "fileio/lutfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/messages.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/filenew.h"
#include "shell/testing/start.h"

namespace {

enum : SInt16 { kPalette = 5, kOutline = 6 };

// A file that can't be opened gives an empty vector, so the size assertions stop a test before it
// indexes into missing bytes.
std::vector<UInt8> fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<UInt8>(std::istreambuf_iterator<char>(f), {});
}

// An outline file written from its layout, not by the program's writer.
std::vector<UInt8> outlineFile(SInt16 version, SInt32 type, Rect r, const std::vector<SInt16>& xs,
                               const std::vector<SInt16>& ys) {
  // Each point takes four bytes, two for x and two for y, after the 72-byte header. Zero filling
  // leaves the header fields not set below at 0.
  std::vector<UInt8> b(72 + 4 * xs.size(), 0);
  // Values go in with the host's byte order, as memcpy copies them from memory.
  auto put16 = [&](size_t at, SInt16 v) { std::memcpy(b.data() + at, &v, 2); };
  std::memcpy(b.data(), "Iout", 4);
  put16(4, version);
  std::memcpy(b.data() + 8, &type, 4);
  put16(12, r.top);
  put16(14, r.left);
  put16(16, r.bottom);
  put16(18, r.right);
  put16(20, SInt16(xs.size()));
  for (size_t i = 0; i < xs.size(); ++i) {
    put16(72 + 2 * i, xs[i]);
    // The y values follow the whole run of x values: with three points, x lies at 72, 74 and 76
    // and y at 78, 80 and 82. The loop counts xs, so ys must be at least as long.
    put16(72 + 2 * (xs.size() + i), ys[i]);
  }
  return b;
}

class Lutfiles : public FileioTest {
 protected:
  void saveAs(const std::string& path, SInt16 item) {
    AnswerNextFileDialog(path, item);
    Fileitem(8);
  }
  void open(const std::string& path) {
    AnswerNextFileDialog(path);
    Fileitem(2);
  }
  void write(const std::string& name, const std::vector<UInt8>& b, OSType type) {
    // The stream is a temporary, closed at the end of this statement, so the data is on disk
    // before the file's type is set.
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    FSSpec s = Spec(name);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
    info.fdType = type;
    ASSERT_EQ(FSpSetFInfo(&s, &info), noErr);
  }
  // Makeregion takes no arguments, so the type and rectangle are stored first, and callers pass
  // the image they have just made current.
  static void select(PicInfo* p, SInt32 type, Rect r) {
    p->RoiType = type;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
};

TEST_F(Lutfiles, ARectangleOutlineIs72BytesAndSelectsTheSameRectangleElsewhere) {
  PicInfo* a = Newimage(60, 40, "a");
  select(a, kRoiOval, MakeRect(5, 7, 25, 37));
  saveAs(Path("Outline"), kOutline);
  const auto f = fileBytes(Path("Outline"));
  ASSERT_EQ(f.size(), 72u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "Iout");
  PicInfo* b = Newimage(60, 40, "b");
  open(Path("Outline"));
  EXPECT_EQ(Info, b);
  EXPECT_TRUE(b->RoiShowing);
  EXPECT_EQ(b->RoiType, kRoiOval);
  EXPECT_TRUE(EqualRect(&b->RoiRect, &a->RoiRect));
}

TEST_F(Lutfiles, APolygonOutlineCarriesItsPoints) {
  PicInfo* a = Newimage(80, 60, "poly");
  const SInt16 xs[10] = {10, 30, 50, 70, 70, 60, 40, 20, 10, 5};
  const SInt16 ys[10] = {5, 8, 5, 10, 30, 50, 55, 50, 30, 20};
  for (int i = 0; i < 10; ++i) {
    Xcoordinates[i] = xs[i];
    Ycoordinates[i] = ys[i];
  }
  Ncoordinates = 10;
  Selectionmode = 0;
  Makeoutline(kRoiPolygon);
  const Rect r = a->RoiRect;
  saveAs(Path("poly.out"), kOutline);
  const auto f = fileBytes(Path("poly.out"));
  // Ten points: 72 + 4 * 10 = 112.
  ASSERT_EQ(f.size(), 112u);
  PicInfo* b = Newimage(80, 60, "other");
  open(Path("poly.out"));
  ASSERT_TRUE(b->RoiShowing);
  EXPECT_EQ(b->RoiType, kRoiPolygon);
  EXPECT_TRUE(EqualRect(&b->RoiRect, &r));
  ASSERT_EQ(Ncoordinates, 10);
  // After opening, the points count from the corner of RoiRect; adding the corner gives back the
  // image coordinates that were saved.
  EXPECT_EQ(Xcoordinates[3] + b->RoiRect.left, 70);
  EXPECT_EQ(Ycoordinates[6] + b->RoiRect.top, 55);
}

TEST_F(Lutfiles, OlderPolygonOutlinesHoldImageCoordinates) {
  PicInfo* p = Newimage(50, 50, "old");
  // The same triangle is written both ways. Here its points are image coordinates, starting at 10;
  // taken as offsets they would put the left edge at 20.
  write("old.out", outlineFile(147, kRoiPolygon, MakeRect(10, 10, 30, 30), {10, 30, 20}, {10, 10, 30}), FOUR_CHAR("Iout"));
  open(Path("old.out"));
  ASSERT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->RoiRect.left, 10);
  EXPECT_EQ(p->RoiRect.top, 10);
  // Version 148 and later count from the rectangle's corner.
  Killroi();
  // The triangle less its corner (10, 10); taken as image coordinates these points would put the
  // left edge at 0.
  write("new.out", outlineFile(148, kRoiPolygon, MakeRect(10, 10, 30, 30), {0, 20, 10}, {0, 0, 20}), FOUR_CHAR("Iout"));
  open(Path("new.out"));
  ASSERT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->RoiRect.left, 10);
  EXPECT_EQ(p->RoiRect.right, 30);
}

TEST_F(Lutfiles, OutlinesThatDontFitOrAreDamagedAreRefused) {
  PicInfo* p = Newimage(20, 20, "small");
  struct Case {
    std::vector<UInt8> bytes;
    const char* message;
  };
  // In order: a 30 x 30 outline for a 20 x 20 image, a full-length header with the wrong
  // signature, a signature with no header after it, and a rectangle that ends before it starts.
  std::vector<Case> cases = {
      {outlineFile(203, kRoiRectangle, MakeRect(0, 0, 30, 30), {}, {}), "Image is too small for the outline."},
      {std::vector<UInt8>(72, 'x'), "File is corrupted."},
      {std::vector<UInt8>{'I', 'o', 'u', 't'}, "File is corrupted."},
      {outlineFile(203, kRoiRectangle, MakeRect(10, 10, 2, 2), {}, {}), "File is corrupted."},
  };
  for (const Case& c : cases) {
    // Each round begins with a visible selection, so the last check shows that a refused file also
    // takes the old selection down.
    select(p, kRoiRectangle, MakeRect(1, 1, 5, 5));
    write("bad.out", c.bytes, FOUR_CHAR("Iout"));
    // Cleared so that the message of the previous round cannot satisfy this one.
    Messagestr = "";
    dialogdrive::ClickAlertItem(1);
    open(Path("bad.out"));
    Play();
    EXPECT_EQ(Messagestr.str(), c.message);
    EXPECT_FALSE(p->RoiShowing) << c.message;
  }
  // A polygon whose points count more than the file holds: an error, no selection.
  write("short.out", outlineFile(203, kRoiPolygon, MakeRect(0, 0, 10, 10), {1, 2, 3}, {1, 2, 3}), FOUR_CHAR("Iout"));
  auto b = fileBytes(Path("short.out"));
  // Three points need 72 + 12 = 84 bytes; 76 keeps the header, which still counts three, and just
  // the first two x values.
  b.resize(76);
  write("short.out", b, FOUR_CHAR("Iout"));
  dialogdrive::ClickAlertItem(1);
  open(Path("short.out"));
  Play();
  EXPECT_FALSE(p->RoiShowing);
}

TEST_F(Lutfiles, AnOutlineWithNoImageOpenMakesAnUntitledOne) {
  write("r.out", outlineFile(203, kRoiRectangle, MakeRect(2, 2, 20, 20), {}, {}), FOUR_CHAR("Iout"));
  // With an image open the outline would go to that image instead.
  ASSERT_EQ(Npics, 0);
  open(Path("r.out"));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "Untitled");
  // The new image takes the default size for new pictures, not the outline's.
  EXPECT_EQ(Info->ImageWidth, NewPicWidth);
  EXPECT_EQ(Info->ImageHeight, NewPicHeight);
  EXPECT_TRUE(Info->RoiShowing);
}

TEST_F(Lutfiles, OutlineSavesNeedAnOutline) {
  PicInfo* p = Newimage(20, 20, "none");
  dialogdrive::ClickAlertItem(1);
  saveAs(Path("none.out"), kOutline);
  Play();
  EXPECT_EQ(Messagestr.str(), "No outline available to save.");
  EXPECT_FALSE(std::filesystem::exists(Path("none.out")));
  // Setting the type and the flag is enough here: the save is refused for the kind of selection,
  // before a file appears.
  p->RoiType = kRoiFreeLine;
  p->RoiShowing = true;
  dialogdrive::ClickAlertItem(1);
  saveAs(Path("none.out"), kOutline);
  Play();
  EXPECT_EQ(Messagestr.str(), "Freehand and segmented line selections cannot be saved.");
  EXPECT_FALSE(std::filesystem::exists(Path("none.out")));
}

TEST_F(Lutfiles, AColourTableIs32BytesAndThreeTimesItsColours) {
  PicInfo* p = Newimage(20, 20, "pal");
  // The file's length follows the number of colours, not the 256 a full table holds: 32 + 3 * 32 =
  // 128.
  p->NColors = 32;
  p->LutMode = 0;
  for (int i = 0; i < 32; ++i) {
    // The three ramps differ, so a swapped or interleaved table shows up in the bytes. The largest
    // red is 31 * 8 = 248, which fits a byte.
    p->RedLut[i] = UInt8(i * 8);
    p->GreenLut[i] = UInt8(255 - i);
    p->BlueLut[i] = UInt8(i);
  }
  saveAs(Path("Palette"), kPalette);
  const auto f = fileBytes(Path("Palette"));
  ASSERT_EQ(f.size(), 128u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "ICOL");
  EXPECT_EQ(f[32 + 5], 40);
  // Whole tables follow one another, so green entry 5 lies at 32 + 32 + 5 = 69 and holds 255 - 5 =
  // 250.
  EXPECT_EQ(f[32 + 32 + 5], 250);
  FSSpec s = Spec("Palette");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("ICOL"));
  // A file of another kind is never replaced.
  write("text", {'a', 'b'}, FOUR_CHAR("TEXT"));
  dialogdrive::ClickAlertItem(1);  // replace it
  dialogdrive::ClickAlertItem(1);  // it can't be
  saveAs(Path("text"), kPalette);
  Play();
  EXPECT_EQ(fileBytes(Path("text")).size(), 2u);
}

}  // namespace
