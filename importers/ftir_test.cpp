#include "importers/ftir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "state/activity.h"
#include "display/closing.h"
#include "display/drawing.h"
#include "display/stackinfo.h"
#include "display/tools.h"
#include "display/selections.h"
#include "importers/testing/picturegen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/nonfinite.h"
#include "plots/plotframe.h"
#include "plots/plotwindow.h"
#include "shell/testing/start.h"
#include "display/testing/images.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Ftir : public Readertest {
 protected:
  // A cube and, unless range is empty, its metadata file beside it.
  PicInfo* open(const std::string& name, int w, int h, int planes, const char* start = "4000",
                const char* end = "1000", int alerts = 0) {
    const std::string stem = name.substr(0, name.rfind('.'));
    if (start) bingen::Save(Path(stem + ".bsp"), picturegen::Ftirmetadata(start, end));
    openBytes(name, picturegen::Ftircube(w, h, planes), alerts);
    return Npics >= 1 ? images().back() : nullptr;
  }
  // The mean of the 3 x 3 spectra values around (x, y) in plane k.
  static double mean(int x, int y, int k) {
    double s = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) s += picturegen::Ftirvalue(x + dx, y + dy, k);
    return s / 9;
  }
  // The mouse over pixel (x, y) of the cube, then main-loop passes.
  static void moveto(PicInfo* p, int x, int y) {
    const Point q = Globalpoint(p, x, y);
    // The middle of the pixel, whatever the window's magnification.
    const SInt16 m = SInt16(p->Magnification / 2);
    drive::Script("move " + std::to_string(q.h + m) + " " + std::to_string(q.v + m) + "\n");
    Play();
    Idlepass();
  }
  static int plots() {
    int n = 0;
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find("Plot User Data") != std::string::npos) ++n;
    return n;
  }
};

// A cube opens as a stack of one slice per plane, calibrated in µm with the
// instrument's pixel, every spectrum kept; the header is part of the file
// size but only whole planes count.
TEST_F(Ftir, CubeOpensAsAStackWithItsSpectra) {
  PicInfo* p = open("cube.dat", 20, 12, 100);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->StackInfo, nullptr);
  EXPECT_EQ(p->StackInfo->nSlices, 100);
  EXPECT_EQ(p->ImageWidth, 20);
  EXPECT_EQ(p->ImageHeight, 12);
  EXPECT_EQ(p->OrvFormat, 70);
  EXPECT_EQ(p->ImageClass, 27);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  EXPECT_EQ(p->XYUnit.str(), "\xB5m");
  EXPECT_NEAR(1.0 / p->XScale, 5.47, 1e-5);
  ASSERT_NE(p->StackInfo->Ftir, nullptr);
  const Ftirspectra& s = *p->StackInfo->Ftir;
  EXPECT_EQ(s.rangeStart, 4000);
  EXPECT_EQ(s.rangeEnd, 1000);
  EXPECT_NEAR(s.step, -3000.0 / 99, 1e-9);
  for (auto [x, y, k] : {std::tuple{0, 0, 1}, {19, 11, 100}, {7, 3, 50}})
    EXPECT_FLOAT_EQ(s.values[size_t((y * 20 + x) * 100 + k - 1)], picturegen::Ftirvalue(x, y, k));
  // The slices run with the plane's values: higher along x in plane 100.
  Resettosliceblind(100);
  EXPECT_NE(pixel(p, 0, 5), pixel(p, 19, 5));
  // The spectra go with the stack.
  std::weak_ptr<Ftirspectra> kept = p->StackInfo->Ftir;
  Getridofwindow(p);
  EXPECT_TRUE(kept.expired());
}

// With the point tool the spectrum under the cursor is plotted: the mean
// around the pixel, limited to two pixels from the edges; a still cursor
// makes no new plot, a move by one pixel makes one.
TEST_F(Ftir, SpectrumUnderTheCursor) {
  PicInfo* p = open("cube.dat", 20, 12, 30);
  ASSERT_NE(p, nullptr);
  drive::Script("tool 19\n");
  Play();
  ASSERT_EQ(Currenttool, kPointTool);
  const int before = plots();
  moveto(p, 8, 5);
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kFtirPlotWindowKind);
  EXPECT_EQ(Plotcount, 30);
  EXPECT_EQ(Ftirx, 8);
  EXPECT_EQ(Ftiry, 5);
  for (int k : {1, 15, 30}) EXPECT_NEAR(Plotdata[size_t(k - 1)], mean(8, 5, k), 1e-4) << k;
  EXPECT_EQ(plots(), before + 1);
  Idlepass();
  Idlepass();
  EXPECT_EQ(plots(), before + 1);
  moveto(p, 9, 5);
  EXPECT_EQ(plots(), before + 2);
  EXPECT_EQ(Ftirx, 9);
  // At the corner the spectrum is the one around (2, 2).
  moveto(p, 0, 0);
  EXPECT_EQ(Ftirx, 2);
  EXPECT_EQ(Ftiry, 2);
  EXPECT_NEAR(Plotdata[0], mean(2, 2, 1), 1e-4);
  EXPECT_EQ(Info, p);
}

// What the spectra can't be kept for leaves the stack without them (and
// without the cursor spectrum), saying why; a missing metadata file opens
// nothing; a range it does not give loads the cube with a zero range.
TEST_F(Ftir, LimitsAndMetadata) {
  PicInfo* p = open("wide.dat", 200, 100, 3, "4000", "1000", 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->StackInfo->nSlices, 3);
  EXPECT_EQ(p->StackInfo->Ftir, nullptr);
  EXPECT_TRUE(alerted("Image size too large to store all FTIR spectra."));
  Getridofwindow(p);
  // One plane more than the spectra are kept for.
  p = open("deep.dat", 5, 5, kFtirMaxPlanes + 1, "4000", "1000", 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->StackInfo->nSlices, kFtirMaxPlanes + 1);
  EXPECT_EQ(p->StackInfo->Ftir, nullptr);
  EXPECT_TRUE(alerted("FTIR spectra too large to store in FTIR array."));
  Getridofwindow(p);
  p = open("norange.dat", 10, 10, 4, "x", "1000", 1);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(alerted("Error reading wavenumber range from metadata file."));
  ASSERT_NE(p->StackInfo->Ftir, nullptr);
  EXPECT_EQ(p->StackInfo->Ftir->rangeStart, 0);
  Getridofwindow(p);
  std::remove(Path("lone.bsp").c_str());
  open("lone.dat", 10, 10, 4, nullptr, nullptr, 1);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_NE(gAlerts[0].find("FTIR metadata"), std::string::npos) << gAlerts[0];
}

// While browsing only the first plane is read, as a one-slice stack without
// spectra; a file too short for one plane is damaged.
TEST_F(Ftir, BrowsingAndDamage) {
  Browsing = true;
  PicInfo* p = open("browse.dat", 16, 8, 10);
  Browsing = false;
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->StackInfo, nullptr);
  EXPECT_EQ(p->StackInfo->nSlices, 1);
  EXPECT_EQ(p->StackInfo->Ftir, nullptr);
  Getridofwindow(p);
  bingen::Save(Path("short.bsp"), picturegen::Ftirmetadata("4000", "1000"));
  bingen::Bytes b = picturegen::Ftircube(16, 8, 1);
  b.resize(b.size() - 4);
  openBytes("short.dat", b, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"short.dat\" is damaged or not in the expected format."));
}

// Reals that hold no finite value (infinities, NaN, a mix, the first or last
// sample, a line, nothing finite) in the second plane of a cube: black,
// counted, named in one caution for the stack; the plane's finite samples
// keep the whole grey range.
TEST_F(Ftir, SamplesThatAreNotFiniteAreMissing) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    const int w = 9, h = 7;
    bingen::Save(Path("damaged.bsp"), picturegen::Ftirmetadata("4000", "1000"));
    openBytes("damaged.dat",
              picturegen::Ftircube(w, h, 3, [&](int k, int64_t i, double v) { return k == 2 ? c.value(i, w, h, v) : v; }),
              3);
    ASSERT_EQ(Npics, 1) << c.name;
    PicInfo* p = Info;
    ASSERT_NE(p->StackInfo, nullptr) << c.name;
    Resettosliceblind(2);
    nonfinite::Expectimage(
        c, p, w, h, [&](int64_t i) { return double(picturegen::Ftirvalue(int(i % w), int(i / w), 2)); }, gAlerts, c.name);
    Closeallimagesquietly();
  }
}

}  // namespace
