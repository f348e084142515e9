#include "importers/ntmdt.h"

#include <gtest/gtest.h>

#include <iterator>

#include <fstream>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/open/channels.h"
#include "importers/testing/mdtgen.h"
#include "importers/testing/readertest.h"
#include "measure/calibration.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "generated/menuitems.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

class Ntmdt : public readertest::Readerdefaultstest {
 protected:
  void open(const std::string& name, const mdtgen::File& f) { openBytes(name, mdtgen::Make(f), 2); }
};

// The file stores the first line first and the descriptor turns the rows
// bottom-up. Every pixel reads the Z offset plus the Z step times its count,
// and the higher values show brighter (level 1 the highest, as every
// reader shows them), whatever the step's sign.
void expectFrame(const mdtgen::Frame& f, PicInfo* p, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  const int last = f.width * f.height - 1;
  const double first = f.zoffset + f.zscale * mdtgen::Sample(f, 0), end = f.zoffset + f.zscale * mdtgen::Sample(f, last);
  const UInt8 a = readertest::Readertest::pixel(p, 0, f.height - 1), b = readertest::Readertest::pixel(p, f.width - 1, 0);
  EXPECT_EQ(a, end > first ? 254 : 1) << what << ": the first sample, bottom left";
  EXPECT_EQ(b, end > first ? 1 : 254) << what << ": the last sample, top right";
  Info = p;
  Generatevalues();
  const double step = std::fabs(p->Coefficients[1]);
  EXPECT_NEAR(Cvalue[a], first, step) << what;
  EXPECT_NEAR(Cvalue[b], end, step) << what;
  EXPECT_GT(p->ZScaleFactor, 0) << what;
}

// A frame's step may be negative and its values offset: each pixel keeps
// its value and the higher values still show brighter, and Set Z Scale
// (its darkest and lightest values accepted as they are) keeps them.
TEST_F(Ntmdt, NegativeStepsAndOffsetsKeepTheValuesAndTheirSense) {
  for (const float zscale : {0.5f, -0.5f, -0.00686f})
    for (const float zoffset : {0.0f, 123.5f, -2675.0f}) {
      mdtgen::File f;
      f.frames[0].zscale = zscale;
      f.frames[0].zoffset = zoffset;
      const std::string what = "step " + std::to_string(zscale) + " offset " + std::to_string(zoffset);
      open("sense.mdt", f);
      ASSERT_EQ(Npics, 1) << what;
      expectFrame(f.frames[0], Info, what.c_str());
      std::vector<double> before;
      for (int v = 1; v <= 254; ++v) before.push_back(Cvalue[v]);
      dialogdrive::ClickItem(1);
      Updateallmenus();
      Domenucommand((SInt32(Menu::SpmCalib::kId) << 16) | Menu::SpmCalib::SetZScale);
      clearQueue();
      Generatevalues();
      // (The dialog holds single reals.)
      for (int v = 1; v <= 254; ++v)
        EXPECT_NEAR(Cvalue[v], before[size_t(v - 1)], 1e-3 * std::fabs(zscale) + 1e-6 * std::fabs(Cvalue[v])) << what << " " << v;
      Closeallimagesquietly();
    }
}

TEST_F(Ntmdt, ImageFramesOpenCalibratedWithTheirKindsAndTitles) {
  mdtgen::File f;
  mdtgen::Frame phase;
  phase.kind = 11;
  phase.width = 7;
  phase.height = 16;
  phase.zscale = 0.25f;
  mdtgen::Frame force;
  force.kind = 2;
  force.year = 2012;
  f.frames = {mdtgen::Frame{}, phase, force};
  open("scan.mdt", f);
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 3u);
  const char* kinds[] = {"Height", "Phase", "Force"};
  const char* units[] = {"nm", "\xA1", "nA"};
  for (int i = 0; i < 3; ++i) {
    PicInfo* p = ims[size_t(i)];
    EXPECT_EQ(p->Title.str(), "scan.mdt #" + std::to_string(i + 1));
    EXPECT_EQ(p->HeightLabel.str(), kinds[i]);
    EXPECT_EQ(p->ZUnit.str(), units[i]);
    EXPECT_EQ(p->XYUnit.str(), "\x81");
    EXPECT_EQ(p->OrvFormat, 46);
    EXPECT_EQ(p->ImageClass, 4);
    EXPECT_NEAR(p->ScanStepX, 2.5, 1e-6);
    EXPECT_NEAR(p->ScanStepY, 4.0, 1e-6);
    EXPECT_NEAR(p->ScanSizeX, 2.5 * f.frames[size_t(i)].width, 1e-4);
    expectFrame(f.frames[size_t(i)], p, kinds[i]);
    EXPECT_TRUE(onscreen(p)) << kinds[i];
  }
  EXPECT_EQ(ims[0]->Instrument.Date.str(), "3/11/08  9:05");
  EXPECT_EQ(ims[2]->Instrument.Date.str(), "3/11/12  9:05");
  EXPECT_GE(logCount("Load NT-MDT"), 3) << "a line for every image";
  EXPECT_FALSE(SuppressLog);
}

// The values take the unit the frame's z unit code gives, and their kind
// follows it: Å heights a tenth of nm ones, a signal of no unit no length.
TEST_F(Ntmdt, FramesTakeTheUnitOfTheirUnitCodes) {
  struct Case {
    int16_t code;
    const char* unit;
    double perFile;  // one file unit in the program's unit
    const char* kind;
  } cases[] = {{0, "nm", 0.1, "Height"},  {-1, "nm", 1, "Height"},   {-2, "nm", 1000, "Height"},
               {3, "", 1, ""},            {36, "", 1, ""},           {26, "V", 1e-3, "Voltage"},
               {24, "nA", 1e-3, "Current"}, {5, "\xA1", 1, "Phase"}};
  for (const Case& c : cases) {
    mdtgen::File f;
    f.frames[0].zUnit = c.code;
    f.frames[0].xyUnit = -1;  // nm steps: 2.5 nm is 25 Å
    open("units.mdt", f);
    ASSERT_EQ(Npics, 1) << c.code;
    PicInfo* p = images()[0];
    EXPECT_EQ(p->HeightLabel.str(), c.kind) << c.code;
    EXPECT_NEAR(p->ScanStepX, 25, 1e-4) << c.code;
    Info = p;
    Generatevalues();
    EXPECT_EQ(readertest::Readertest::siUnit(p->ZUnit.str()), readertest::Readertest::siUnit(c.unit)) << c.code;
    const double si = readertest::Readertest::siFactor(p->ZUnit.str()) / readertest::Readertest::siFactor(c.unit);
    const mdtgen::Frame& fr = f.frames[0];
    // The highest value (the last sample) at level 1, the lowest at 254.
    const double want = fr.zscale * c.perFile * (mdtgen::Sample(fr, fr.width * fr.height - 1) - mdtgen::Sample(fr, 0));
    EXPECT_NEAR((Cvalue[1] - Cvalue[254]) * si, want, 1e-3 * std::fabs(want)) << c.code;
    Closeallimagesquietly();
  }
}

// Frames of the newer types between scans are passed over: the scans open.
TEST_F(Ntmdt, FramesOfNewerTypesArePassedOver) {
  for (int16_t type : {3, 106, 190}) {
    mdtgen::File f;
    mdtgen::Frame other;
    other.type = type;
    other.width = 0;  // no image of this layout
    f.frames = {mdtgen::Frame{}, other, mdtgen::Frame{}};
    open("newer.mdt", f);
    EXPECT_EQ(Npics, 2) << type << (alerts().empty() ? "" : ": " + alerts()[0]);
    EXPECT_TRUE(alerts().empty()) << type << ": " << alerts()[0];
    Closeallimagesquietly();
  }
  mdtgen::File only;
  only.frames[0].type = 106;
  open("mda.mdt", only);
  EXPECT_EQ(Npics, 0);
}

TEST_F(Ntmdt, OneFrameKeepsTheNameAloneAndTheOldLayoutItsText) {
  mdtgen::File f;
  f.legacy = true;
  f.frames[0].year = 1999;
  open("one.mdt", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "one.mdt");
  EXPECT_EQ(Info->FileComment.str(), "Synthetic scan");
  EXPECT_EQ(Info->Instrument.Date.str(), "3/11/99  9:05") << "two digits of every year";
  expectFrame(f.frames[0], Info, "legacy");
  EXPECT_TRUE(onscreen(Info));
}

TEST_F(Ntmdt, TheChannelChoiceCountsFramesAndStackingTakesEveryImage) {
  mdtgen::File f;
  f.frames.assign(3, mdtgen::Frame{});
  MultiImage[0] = 8;  // height channels: frames are offered without a name
  Notealerts(1);
  open("kw.mdt", f);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(alerts(), std::vector<std::string>{"No images loaded from file \"kw.mdt\"."});
  EXPECT_TRUE(logHas("Skip Image#1"));
  EXPECT_TRUE(logHas("Skip Image#3"));

  MultiImage[0] = 1;
  AutoStackSPM = true;
  Slogindex = 0;
  f.frames[0].kind = 4;  // a curve frame first: its windows are not the file's images
  f.frames[0].width = 20;
  f.frames[0].height = 3;
  open("st.mdt", f);
  PicInfo* stack = nullptr;
  for (PicInfo* p : images())
    if (p->StackInfo && p->ImageClass == 4) stack = p;
  ASSERT_NE(stack, nullptr) << "the two image frames make one stack";
  EXPECT_EQ(stack->StackInfo->nSlices, 2);
  EXPECT_TRUE(onscreen(stack));
}

TEST_F(Ntmdt, DamagedFilesGetAMessageAndNoHalfMadeWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> alerts;
    int images;
  };
  auto edited = [](auto change) {
    mdtgen::File f;
    f.frames.assign(2, mdtgen::Frame{});
    change(f);
    return mdtgen::Make(f);
  };
  std::vector<uint8_t> far = edited([](mdtgen::File&) {});
  far[4] = 1;  // the first frame a byte before the end
  far[5] = far[6] = far[7] = 0;
  std::vector<uint8_t> cut = edited([](mdtgen::File& f) { f.frames[1].width = f.frames[1].height = 100; });
  cut.resize(cut.size() - 5000);
  const int32_t rest = int32_t(cut.size()) - 33;  // the first frame where it was
  std::memcpy(cut.data() + 4, &rest, 4);
  std::vector<uint8_t> negative = edited([](mdtgen::File&) {});
  negative[33 + 20] = 0xFC;  // a = -4
  negative[33 + 21] = 0xFF;
  const std::vector<Case> cases = {
      {"first frame not near the start", far, {"Error reading header from NT-MDT image file \"bad.mdt\""}, 0},
      {"negative block length", negative,
       {"Error reading block header from NT-MDT image file \"bad.mdt\"", "No images loaded from file \"bad.mdt\"."}, 0},
      {"size out of range", edited([](mdtgen::File& f) { f.frames[1].width = 1; }),
       {"Error reading image size from file \"bad.mdt\"."}, 1},
      {"samples cut short", cut, {"File \"bad.mdt\" is damaged or not in the expected format."}, 1},
      // A frame of no length would be read again and again: the walk ends,
      // and the frames the file counts past it are said to be left out.
      {"zero frame length", edited([](mdtgen::File& f) { f.frames[0].lengthOverride = 0; }),
       {"NT-MDT file \"bad.mdt\": 1 of its 2 frames were left out: the length of frame 1 is damaged."}, 1},
      {"first of three frames leads past the end", edited([](mdtgen::File& f) {
         f.frames.assign(3, mdtgen::Frame{});
         f.frames[0].lengthOverride = 0x7FFFFFFF;
       }),
       {"NT-MDT file \"bad.mdt\": 2 of its 3 frames were left out: the length of frame 1 is damaged."}, 1},
      // A length too short for the frame's own samples: the next frame would
      // be read from inside them. The frame itself opens; the one after is
      // left out, and the caution names the frame whose length it is.
      // (A first frame's length of 1023 or less is taken for the older
      // layout's header word: a length beyond it.)
      {"first of three frames too short", edited([](mdtgen::File& f) {
         f.frames.assign(3, mdtgen::Frame{});
         for (mdtgen::Frame& fr : f.frames) fr.width = 100, fr.height = 20;
         f.frames[0].lengthOverride = 2000;
       }),
       {"NT-MDT file \"bad.mdt\": 2 of its 3 frames were left out: the length of frame 1 is damaged."}, 1},
      {"second of three frames too short", edited([](mdtgen::File& f) {
         f.frames.assign(3, mdtgen::Frame{});
         f.frames[1].lengthOverride = 240;
       }),
       {"NT-MDT file \"bad.mdt\": 1 of its 3 frames were left out: the length of frame 2 is damaged."}, 2},
      // The last frame's length past the end loses nothing.
      {"last frame leads past the end", edited([](mdtgen::File& f) { f.frames[1].lengthOverride = 0x7FFFFFFF; }), {}, 2},
  };
  for (const Case& c : cases) {
    alerts().clear();
    Notealerts(int(c.alerts.size()));
    openBytes("bad.mdt", c.bytes);
    EXPECT_EQ(Npics, c.images) << c.what;
    EXPECT_EQ(alerts(), c.alerts) << c.what;
    Closeallimagesquietly();
    clearQueue();
  }
}

// A frame's length that leads anywhere but to the next frame's start (a
// byte off, into the next frame, past the end) is that frame's damage: the
// frames before it and it open, the caution names it and counts the
// frames after it as left out, never a frame read from inside another. A
// length that leads to a later frame's start passes one over: the file's
// count of frames says so.
TEST_F(Ntmdt, ADamagedFrameLengthIsNamedWithTheFramesItLeavesOut) {
  struct Case {
    int frame;      // whose length is damaged (1-based)
    int64_t delta;  // added to it; 0: set to the length below
    int32_t length;
  };
  std::vector<Case> cases;
  for (int k : {1, 2, 3})
    for (int64_t d : {1, -1, 2, 24, 700, -700}) cases.push_back({k, d, 0});
  for (int k : {1, 3}) cases.push_back({k, 0, 0x7FFFFFFF});
  for (const Case& c : cases) {
    mdtgen::File f;
    f.frames.assign(4, mdtgen::Frame{});
    for (size_t i = 0; i < 4; ++i) f.frames[i].base = -300 + 1000 * int(i);
    mdtgen::Frame& d = f.frames[size_t(c.frame - 1)];
    d.lengthOverride = c.delta ? int32_t(1100 + c.delta) : c.length;
    SCOPED_TRACE("frame " + std::to_string(c.frame) + " length " + std::to_string(d.lengthOverride));
    alerts().clear();
    Notealerts(1);
    openBytes("chain.mdt", mdtgen::Make(f));
    EXPECT_EQ(Npics, c.frame);
    EXPECT_EQ(alerts(), std::vector<std::string>{"NT-MDT file \"chain.mdt\": " + std::to_string(4 - c.frame) +
                                                 " of its 4 frames were left out: the length of frame " +
                                                 std::to_string(c.frame) + " is damaged."});
    // The images are the frames' own, in their order.
    const std::vector<PicInfo*> ims = images();
    for (size_t i = 0; i < ims.size(); ++i) EXPECT_EQ(ims[i]->Title.str(), "chain.mdt #" + std::to_string(i + 1));
    Closeallimagesquietly();
    clearQueue();
  }
  // The first frame's length leads to the third frame: one passed over.
  mdtgen::File f;
  f.frames.assign(4, mdtgen::Frame{});
  f.frames[0].lengthOverride = 2200;
  alerts().clear();
  Notealerts(1);
  openBytes("chain.mdt", mdtgen::Make(f));
  EXPECT_EQ(Npics, 3);
  EXPECT_EQ(alerts(), std::vector<std::string>{"NT-MDT file \"chain.mdt\" counts 4 frames, and its frames' lengths "
                                               "lead through 3: a frame's length is damaged, and a frame is left out."});
  Closeallimagesquietly();
  clearQueue();
  // A last frame's length a byte off loses nothing.
  f.frames[0].lengthOverride = -1;
  f.frames[3].lengthOverride = 1101;
  alerts().clear();
  openBytes("chain.mdt", mdtgen::Make(f));
  EXPECT_EQ(Npics, 4);
  EXPECT_TRUE(alerts().empty()) << alerts()[0];
  Closeallimagesquietly();

  // Bytes inserted into or lost from a frame's data move the first frame's
  // place, which counts from the end: where no frame starts, the file's
  // header is said to be damaged.
  for (int k : {1, 7, -1}) {
    SCOPED_TRACE(std::to_string(k) + " bytes");
    mdtgen::File four;
    four.frames.assign(4, mdtgen::Frame{});
    std::vector<uint8_t> b = mdtgen::Make(four);
    if (k > 0) b.insert(b.begin() + 33 + 1100 + 500, size_t(k), 0x41);
    else b.erase(b.begin() + 33 + 1100 + 500);
    alerts().clear();
    Notealerts(1);
    openBytes("moved.mdt", b);
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error reading header from NT-MDT image file \"moved.mdt\""});
    Closeallimagesquietly();
    clearQueue();
  }

  // The real file of four frames, each of the first three lengths a byte
  // long or short.
  const std::string path = sample("ntmdt_ferrite-garnet_film.mdt");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t starts[] = {33, 131881, 263729};
  for (int k = 0; k < 3; ++k)
    for (int d : {1, -1}) {
      SCOPED_TRACE("sample frame " + std::to_string(k + 1) + " length " + std::to_string(d));
      std::vector<uint8_t> b = real;
      int32_t len;
      std::memcpy(&len, &b[starts[k]], 4);
      len += d;
      std::memcpy(&b[starts[k]], &len, 4);
      alerts().clear();
      Notealerts(1);
      openBytes("ferrite.mdt", b);
      EXPECT_EQ(Npics, k + 1);
      EXPECT_EQ(alerts(), std::vector<std::string>{"NT-MDT file \"ferrite.mdt\": " + std::to_string(3 - k) +
                                                   " of its 4 frames were left out: the length of frame " +
                                                   std::to_string(k + 1) + " is damaged."});
      Closeallimagesquietly();
      clearQueue();
    }
}

// A curve frame whose scale is no number plots its curve as gaps: the
// plot window is drawn without the values reaching the screen's integers.
TEST_F(Ntmdt, AForceCurveOfNoNumbersStillOpens) {
  for (float scale : {NAN, INFINITY}) {
    mdtgen::File f;
    f.frames[0].kind = 4;
    f.frames[0].width = 40;
    f.frames[0].height = 1;
    f.frames[0].zscale = scale;
    open("nan.mdt", f);
    EXPECT_EQ(Npics, 1) << scale;
    Closeallimagesquietly();
  }
}

// Force curves: each a plot copied into a window of its own, its values in
// the line-scan records; one curve counts as an image of the file.
TEST_F(Ntmdt, ForceCurveFramesBecomePlotWindowsAndLineScans) {
  mdtgen::File f;
  f.frames[0].kind = 4;
  f.frames[0].width = 40;  // points
  f.frames[0].height = 1;  // curves
  f.frames[0].zscale = 0.01f;
  open("fc.mdt", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "fc.mdt #1") << "one curve: no curve number";
  EXPECT_EQ(Info->ImageClass, 12);
  EXPECT_EQ(Info->ZUnit.str(), "nA");
  EXPECT_EQ(Info->ImageWidth, ForceCurveWidth + Plotlm + Plotrm);
  EXPECT_EQ(Plotwindow, nullptr) << "the plot window is closed again";
  EXPECT_TRUE(logHas("1 force curve"));
  const Linescanrec& r = Linescandata[Linescandatanum];
  ASSERT_EQ(r.Count, 40);
  EXPECT_NEAR(r.Y[0], 0.01 * mdtgen::Curvesample(f.frames[0], 0, 0), 1e-5);
  EXPECT_NEAR(r.Y[39], 0.01 * mdtgen::Curvesample(f.frames[0], 0, 39), 1e-5);
  Closeallimagesquietly();

  // Eleven curves of 2,000 points: cut to 1,024 each, each from its own
  // place, stacked with automatic stacking on for the read alone.
  f.frames[0].width = 2000;
  f.frames[0].height = 11;
  f.frames[0].step = 1;
  alerts().clear();
  Notealerts(1);
  open("fc11.mdt", f);
  EXPECT_EQ(alerts(), std::vector<std::string>{"The number of points in the scan line data of file \"fc11.mdt\" "
                                               "exceeds the maximum of 1024. The data will be truncated."});
  EXPECT_FALSE(AutoStackSPM);
  EXPECT_TRUE(logHas("11 force curves"));
  const Linescanrec& last = Linescandata[Linescandatanum];
  ASSERT_EQ(last.Count, 1024);
  EXPECT_NEAR(last.Y[0], 0.01 * mdtgen::Curvesample(f.frames[0], 10, 0), 1e-4);
  bool stacked = false;
  for (PicInfo* p : images())
    if (p->StackInfo && p->StackInfo->nSlices == 11) stacked = true;
  EXPECT_TRUE(stacked);
  Closeallimagesquietly();

  f.frames[0].width = 5000;
  f.frames[0].height = 2;
  alerts().clear();
  Notealerts(2);
  open("big.mdt", f);
  EXPECT_EQ(alerts(), (std::vector<std::string>{"The force curve data read from file \"big.mdt\" exceeds the limit "
                                                "of 8192 bytes. The data will not be loaded.",
                                                "No images loaded from file \"big.mdt\"."}));
  EXPECT_EQ(Npics, 0);
}

}  // namespace
