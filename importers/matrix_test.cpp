#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "fileio/info/getinfo.h"
#include "fileio/import/compensation.h"
#include "platform/menus/menus.h"
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "importers/testing/matrixgen.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"
#include "measure/calibration.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Matrix : public Readertest {
 protected:
  void open(const std::string& name, const mtrxgen::File& f, int alerts = 4) {
    Closeallimagesquietly();
    openBytes(name, mtrxgen::Make(f), alerts);
  }
  void writeParams(const mtrxgen::Session& s) {
    const bingen::Bytes params = mtrxgen::Params(s);
    std::ofstream(Path("scan_0001.mtrx"), std::ios::binary)
        .write(reinterpret_cast<const char*>(params.data()), std::streamsize(params.size()));
  }
  // Every pixel of image p is the surface's value of its pass and
  // direction, the surface's first line at the bottom, within a grey level
  // and a half of the frame's range.
  void expectSurface(PicInfo* p, const mtrxgen::File& f, const mtrxgen::Session& s, bool backward, bool down) {
    const int pass = mtrxgen::Passlines(f);
    const double nm = 1 / mtrxgen::Factor(s) / siFactor(p->ZUnit.str());
    const double range = (double(f.step) * f.points * pass + f.downShift) * nm;
    int wrong = 0;
    for (int y = 0; y < p->ImageHeight; ++y)
      for (int x = 0; x < p->ImageWidth; ++x) {
        const int r = down ? pass - 1 - y : p->ImageHeight - 1 - y;
        const double want = (mtrxgen::Value(f, x, r, backward, down) - s.offset) * nm;
        wrong += std::abs(value(p, x, y) - want) > range * 1.5 / 253;
      }
    EXPECT_EQ(wrong, 0) << p->Title.str();
  }
};

// A frame of 16 points a direction: the forward image and the backward
// image mirrored, so that both show the surface the same way round, the
// first line stored at the bottom.
TEST_F(Matrix, AFrameBecomesAForwardAndAMirroredBackwardImage) {
  for (bool tagged : {true, false}) {
    mtrxgen::File f;
    f.tagged = tagged;
    open("scan-0042_topo.Z_mtrx", f);
    const std::vector<PicInfo*> ims = images();
    ASSERT_EQ(ims.size(), 2u) << tagged;
    PicInfo* fwd = ims[0];
    PicInfo* bwd = ims[1];
    EXPECT_EQ(fwd->Title.str(), "scan-0042_topo.Z_mtrx >>>");
    EXPECT_EQ(bwd->Title.str(), "scan-0042_topo.Z_mtrx <<<");
    EXPECT_EQ(Info, bwd);
    EXPECT_EQ(pixel(fwd, 0, 15), 254);
    EXPECT_EQ(pixel(bwd, 15, 0), 1);
    for (PicInfo* p : ims) {
      EXPECT_EQ(p->OrvFormat, 54);
      EXPECT_EQ(p->ImageClass, 2);
      EXPECT_EQ(p->ImageWidth, 16);
      EXPECT_EQ(p->ImageHeight, 16);
      EXPECT_FALSE(p->SpatiallyCalibrated);
      // One scaling for both halves: the backward values lie half a step above.
      EXPECT_GE(pixel(p, 0, 15), 253) << p->Title.str() << ": the lowest value, first stored, at the bottom left";
      EXPECT_LE(pixel(p, 15, 0), 2) << p->Title.str();
      EXPECT_LT(pixel(p, 8, 15), pixel(p, 0, 15) - 4) << p->Title.str() << ": rising to the right";
    }
  }
}

// The session's parameter file beside the frame: the scan size as the last
// change before the file left it, and the heights of the channel's own
// transfer function.
TEST_F(Matrix, TheParameterFileScalesTheFrame) {
  mtrxgen::Session s;
  writeParams(s);
  mtrxgen::File f;
  f.step = 100000;  // 10 nm over the frame
  open("scan--1_1.Z_mtrx", f);
  ASSERT_EQ(Npics, 2);
  for (PicInfo* p : images()) {
    EXPECT_EQ(p->XYUnit.str(), "nm") << p->Title.str();
    EXPECT_NEAR(p->ScanSizeX, 50, 1e-3) << "the width changed during the session";
    EXPECT_NEAR(p->ScanStepY, 40.0 / 16, 1e-4);
    EXPECT_TRUE(p->SpatiallyCalibrated);
  }
  // Value = (raw - offset) / factor metres: the lowest forward value, and the span.
  PicInfo* fwd = images()[0];
  const double nm = 1e9 / mtrxgen::Factor(s);
  EXPECT_EQ(fwd->ZUnit.str(), "nm");
  EXPECT_NEAR(value(fwd, 0, 15), (f.base - s.offset) * nm, 0.05);
  EXPECT_NEAR(value(fwd, 15, 0), (mtrxgen::Forward(f, 15, 15) - s.offset) * nm, 0.05);

  // Another data file of the session, not named in it: uncalibrated.
  open("scan--2_1.Z_mtrx", f);
  ASSERT_EQ(Npics, 2);
  EXPECT_FALSE(images()[0]->SpatiallyCalibrated);
}

// Every transfer function the parameters give a channel: heights in m,
// pre-amplified currents in A, whatever gain setting; the
// data file numbered by its channel data, or by its channel where the
// parameters have no channel table. One the reader does not know leaves the
// values uncalibrated, with a caution.
TEST_F(Matrix, EveryTransferFunctionOfTheParametersCalibrates) {
  struct Case {
    const char* what;
    const char* kind;
    const char* unit;
    double raw1;
    bool table;
  } cases[] = {{"heights", "TFF_Linear1D", "m", 1, true},
               {"a current", "TFF_MultiLinear1D", "A", 1, true},
               {"a current of gain setting 0", "TFF_MultiLinear1D", "A", 0, true},
               {"no channel table", "TFF_Linear1D", "m", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mtrxgen::Session s;
    s.kind = c.kind;
    s.unit = c.unit;
    s.raw1 = c.raw1;
    s.table = c.table;
    writeParams(s);
    mtrxgen::File f;
    f.step = 100000;
    if (!c.table) f.channel = s.channel;
    open("scan--1_1.Z_mtrx", f);
    ASSERT_EQ(Npics, 2);
    for (int i = 0; i < 2; ++i) {
      PicInfo* p = images()[size_t(i)];
      EXPECT_EQ(siUnit(p->ZUnit.str()), c.unit);
      EXPECT_NE(p->DensityFunction, 10);
      expectSurface(p, f, s, i == 1, false);
    }
    EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
  }
  mtrxgen::Session s;
  s.kind = "TFF_Exponential1D";
  writeParams(s);
  open("scan--1_1.Z_mtrx", mtrxgen::File{});
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->DensityFunction, 10);
  EXPECT_TRUE(images()[0]->SpatiallyCalibrated);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_TRUE(alerted("\"scan--1_1.Z_mtrx\" are not calibrated")) << gAlerts[0];
  EXPECT_TRUE(alerted("TFF_Exponential1D")) << gAlerts[0];
}

// The parameter file opened alone: one message, naming a data file to open.
TEST_F(Matrix, TheParameterFileAloneSaysWhichFileToOpen) {
  mtrxgen::Session s;
  writeParams(s);
  Closeallimagesquietly();
  openPath(Path("scan_0001.mtrx"), 4);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_TRUE(alerted("\"scan_0001.mtrx\" is the parameter file")) << gAlerts[0];
  EXPECT_TRUE(alerted("such as \"scan--1_1.Z_mtrx\"")) << gAlerts[0];
  const std::string real = sample("2014Mar01-093225_0001.mtrx");
  if (real.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(real, 4);
  EXPECT_EQ(Npics, 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_TRUE(alerted("is the parameter file")) << gAlerts[0];
  EXPECT_TRUE(alerted("such as \"2014Mar01-093225--")) << gAlerts[0];
}

// Each image is read from the file on its own: it is the file's (Get Info),
// levelled on load by a plane of its own (forward and mirrored backward
// scans tilt opposite ways across a line, so one plane for the whole frame
// would leave both tilted), and SPM > Compensation > No Compensation reads
// the raw heights again. File > Rescale, which would read the rows without
// the reader's turns, is not offered.
TEST_F(Matrix, EachImageIsTheFilesAndLevelledOnItsOwn) {
  mtrxgen::Session s;
  writeParams(s);
  mtrxgen::File f;
  f.step = 100000;
  f.wave = 2000000;
  // The tilt across a line, in nm, that a plane of the whole frame leaves.
  const double across = double(f.step) * (f.points - 1) * 1e9 / s.factor;
  XYtiltCompensation = true;
  const bool shown = ShowCompSuffix;
  ShowCompSuffix = true;
  open("scan--1_1.Z_mtrx", f);
  ShowCompSuffix = shown;
  XYtiltCompensation = false;
  ASSERT_EQ(Npics, 2);
  EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
  // The levelling's suffix before the direction mark.
  EXPECT_EQ(images()[0]->Title.str(), "scan--1_1.Z_mtrx-T >>>");
  EXPECT_EQ(images()[1]->Title.str(), "scan--1_1.Z_mtrx-T <<<");
  for (PicInfo* p : images()) {
    EXPECT_EQ(p->PictureType, 4) << p->Title.str();
    EXPECT_EQ(Infosourcekind(p).str(), "Imported 32-bit image");
    EXPECT_EQ(p->SourceFile.name.str(), "scan--1_1.Z_mtrx");
    EXPECT_EQ(p->CompType, 1);
    double left = 0, right = 0;
    for (int y = 0; y < 16; ++y) left += value(p, 0, y) / 16, right += value(p, 15, y) / 16;
    EXPECT_LT(std::fabs(right - left), across * 0.1) << p->Title.str() << ": a tilt across the lines is left";
    Info = p;
    Updateallmenus();
    EXPECT_FALSE(IsMenuItemEnabled(Filemenuh, 12)) << "File > Rescale";
  }
  // Each image comes back raw in its own window; no other window opens.
  PicInfo* const forward = images()[0];
  PicInfo* const backward = images()[1];
  for (PicInfo* p : {forward, backward}) {
    Info = p;
    Domenuitem(GetMenuHandle(Menu::SpmComp::kId), Menu::SpmComp::NoCompensation);
    ASSERT_EQ(Npics, 2);
    EXPECT_EQ(Info, p);
    EXPECT_EQ(p->CompType, 0) << p->Title.str();
  }
  expectSurface(forward, f, s, false, false);
  expectSurface(backward, f, s, true, false);
}

// An empty parameter file beside the frame (a session cut before it wrote
// one) leaves the frame uncalibrated.
TEST_F(Matrix, AnEmptyParameterFileLeavesTheFrameUncalibrated) {
  std::ofstream(Path("scan_0001.mtrx"), std::ios::binary).flush();
  open("scan--1_1.Z_mtrx", mtrxgen::File());
  ASSERT_EQ(Npics, 2);
  EXPECT_FALSE(images()[0]->SpatiallyCalibrated);
}

// A frame scanned up and down again, forward and backward, of a raster
// the parameter file gives (not square, so the frame's size alone does not
// tell it): four images, each the surface the same way round, the first
// line of the upward pass at the bottom; a frame stopped in its downward
// pass has the lines it scanned, from the top.
TEST_F(Matrix, TheParameterFilesRasterGivesTheDirectionsOfTheFrame) {
  mtrxgen::Session s;
  s.points = 12;
  s.lines = 9;
  s.yRetrace = true;
  writeParams(s);
  mtrxgen::File f;
  f.points = 12;
  f.passLines = 9;
  f.down = true;
  f.step = 100000;
  f.downShift = 5000000;
  for (int stored : {-1, 9 + 4}) {
    f.lines = stored;
    open("scan--1_1.Z_mtrx", f);
    ASSERT_EQ(Npics, 4) << stored;
    const char* titles[] = {" >>>", " <<<", " >>> down", " <<< down"};
    for (int i = 0; i < 4; ++i) {
      PicInfo* p = images()[size_t(i)];
      const bool down = i >= 2;
      EXPECT_EQ(p->Title.str(), std::string("scan--1_1.Z_mtrx") + titles[i]);
      EXPECT_EQ(p->ImageWidth, 12);
      EXPECT_EQ(p->ImageHeight, down && stored > 0 ? 4 : 9) << p->Title.str();
      EXPECT_NEAR(p->ScanStepY, 40.0 / 9, 1e-4) << "the height over the raster's lines";
      EXPECT_EQ(p->ZUnit.str(), "nm");
      expectSurface(p, f, s, i % 2 == 1, down);
    }
  }
  EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
}

// Without a parameter file, a frame whose size is four square directions
// is read so; one of a size no square frame has is read as the two-way
// square nearest it, with a caution. A parameter file whose raster does
// not make the frame's size is not followed. One direction of a line
// without retrace: one image.
TEST_F(Matrix, TheFramesSizeGivesTheLayoutWhenTheParametersDoNot) {
  mtrxgen::File four;
  four.down = true;
  four.downShift = 100000;
  open("four.Z_mtrx", four);
  ASSERT_EQ(Npics, 4);
  for (PicInfo* p : images()) EXPECT_EQ(p->ImageHeight, 16);
  EXPECT_TRUE(gAlerts.empty());

  mtrxgen::File odd;
  odd.full = 2 * 16 * 16 + 6;
  open("odd.Z_mtrx", odd);
  EXPECT_EQ(Npics, 2);
  EXPECT_TRUE(alerted("is not of a size its scan parameters explain")) << (gAlerts.empty() ? "" : gAlerts[0]);

  mtrxgen::Session wrong;
  wrong.points = wrong.lines = 20;
  wrong.yRetrace = true;
  writeParams(wrong);
  open("scan--1_1.Z_mtrx", mtrxgen::File{});
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->ImageWidth, 16);

  mtrxgen::Session one;
  one.points = 10;
  one.lines = 6;
  one.xRetrace = false;
  writeParams(one);
  mtrxgen::File f;
  f.points = 10;
  f.passLines = 6;
  f.retrace = false;
  f.step = 100000;
  open("scan--1_1.Z_mtrx", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(images()[0]->Title.str(), "scan--1_1.Z_mtrx >>>");
  EXPECT_EQ(images()[0]->ImageHeight, 6);
  expectSurface(images()[0], f, one, false, false);
}

TEST_F(Matrix, AStoppedFrameHasTheLinesItHolds) {
  mtrxgen::File f;
  f.lines = 7;
  AutoStackSPM = true;
  open("stopped.Z_mtrx", f);
  ASSERT_EQ(Npics, 1) << "the pair is one stack";
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 2);
  EXPECT_EQ(Info->ImageWidth, 16);
  EXPECT_EQ(Info->ImageHeight, 7);
}

TEST_F(Matrix, LongNamesAreShortened) {
  open("session12-0042_forward.Z_mtrx", mtrxgen::File{});
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "0042.Z >>>");
}

TEST_F(Matrix, FramesWithoutUsableSizesMakeNoWindow) {
  for (int32_t g : {0, -5, 2}) {
    mtrxgen::File f;
    f.full = g;
    open("bad.Z_mtrx", f);
    EXPECT_EQ(Npics, 0) << g;
    EXPECT_FALSE(gAlerts.empty()) << g;
  }
  bingen::Bytes cut = mtrxgen::Make(mtrxgen::File{});
  cut.resize(cut.size() - 100);
  Closeallimagesquietly();
  openBytes("cut.Z_mtrx", cut, 4);
  EXPECT_EQ(Npics, 0);
  EXPECT_FALSE(gAlerts.empty());
}

// The data block ends the file: bytes inserted into it or lost from it, or
// a text-mode transfer of the file (its values' bytes hold line ends), move
// every value after them, and the file is refused by one message.
TEST_F(Matrix, FilesOfAnotherLengthThanTheirDataAreRefused) {
  bingen::Bytes made = mtrxgen::Make(mtrxgen::File{});
  // A value whose low bytes are a line end, as values hold.
  made[104 + 40] = '\r';
  made[104 + 41] = '\n';
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> inserted(made.begin(), made.end()), dropped = inserted;
  inserted.insert(inserted.begin() + 104 + 400, 7, 0x55);
  dropped.erase(dropped.begin() + 104 + 400, dropped.begin() + 104 + 404);
  const std::vector<uint8_t> plain(made.begin(), made.end());
  const Case cases[] = {{"bytes inserted", inserted},
                        {"bytes lost", dropped},
                        {"line ends made two bytes", transfer::Texttransfer(plain, true)},
                        {"line ends made one byte", transfer::Texttransfer(plain, false)}};
  for (const Case& c : cases) {
    Closeallimagesquietly();
    openBytes("sent.Z_mtrx", c.bytes, 4);
    EXPECT_EQ(Npics, 0) << c.what;
    ASSERT_EQ(gAlerts.size(), 1u) << c.what << ::testing::PrintToString(gAlerts);
    EXPECT_NE(gAlerts[0].find("its header describes"), std::string::npos) << c.what << ": " << gAlerts[0];
  }
}

// The sample frame: 400 x 400 points a direction, both directions whole,
// scaled from the session's parameter file beside it: 100 x 100 nm, and
// the peer's height ranges of the forward and the backward scan.
TEST_F(Matrix, TheSampleOpensWithItsParameterFilesScales) {
  const std::string path = sample("20201111--4_1.Z_mtrx");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  sample("20201111_0001.mtrx");
  Closeallimagesquietly();
  openPath(path, 4);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "20201111--4_1.Z_mtrx >>>");
  const double peer[2][2] = {{-514.077, -511.353}, {-514.031, -511.353}};
  for (int i = 0; i < 2; ++i) {
    PicInfo* p = images()[size_t(i)];
    EXPECT_EQ(p->ImageWidth, 400);
    EXPECT_EQ(p->ImageHeight, 400);
    EXPECT_EQ(p->XYUnit.str(), "nm");
    EXPECT_NEAR(p->ScanSizeX, 100, 1e-3);
    EXPECT_NEAR(p->ScanSizeY, 100, 1e-3);
    EXPECT_EQ(p->ZUnit.str(), "nm");
    // The image's extremes, within a grey level (2.7 nm over 253 levels).
    UInt8 lo = 255, hi = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) {
        lo = std::min(lo, pixel(p, x, y));
        hi = std::max(hi, pixel(p, x, y));
      }
    Info = p;
    Generatevalues();
    EXPECT_NEAR(Cvalue[hi], peer[i][0], 0.012) << p->Title.str();
    EXPECT_NEAR(Cvalue[lo], peer[i][1], 0.012) << p->Title.str();
  }
}

// Reals (the layout without tags) that hold no finite value in the forward
// image (infinities, NaN, a mix, the first or last sample, a line, nothing
// finite): black, counted, named in one caution; its finite samples keep the
// whole grey range, and the backward image is untouched.
TEST_F(Matrix, RealsThatAreNotFiniteAreMissing) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    mtrxgen::File f;
    f.tagged = false;
    f.edit = [&](int64_t i, double v) { return c.value(i, f.points, f.points, v); };
    open("damaged.Z_mtrx", f, 4);
    ASSERT_EQ(Npics, 2) << c.name;
    EXPECT_EQ(images()[1]->Missingsamples, 0) << c.name;
    nonfinite::Expectimage(
        c, images()[0], f.points, f.points,
        [&](int64_t i) { return double(float(mtrxgen::Forward(f, int(i % f.points), int(i / f.points)) - f.base)); },
        gAlerts, c.name);
  }
}

}  // namespace
