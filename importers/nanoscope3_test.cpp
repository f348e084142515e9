#include "importers/nanoscope3.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/import/importparams.h"
#include "fileio/info/getinfo.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "generated/menuitems.h"
#include "base/resultrecords.h"
#include "display/selections.h"
#include "shell/dispatch.h"
#include "importers/headertext/readershared.h"
#include "importers/testing/nanoscopegen.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "measure/corruption.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/script.h"
#include "platform/windows/windows.h"
#include "platform/navigation/testing/nav_driver.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

using readertest::gAlerts;

class Nanoscope : public readertest::Readertest {
 protected:
  void SetUp() override {
    Readertest::SetUp();
    UseDILUT = UseDICT = false;
  }
  // File > Open of a generated file, keeping what was queued and answered.
  void open(const std::string& name, const nsgen::File& f) { openBytes(name, nsgen::Make(f)); }
  void openBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    nsgen::Save(Path(name), bytes);
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
};

// The place of every sample: the file stores the bottom line first, so
// stored line r is image row height - 1 - r; the highest value is white (1).
// Rows within margin of the top and bottom are left out of the comparison
// where a display range clips the highest and lowest samples.
void expectLayout(const nsgen::File& f, int c, const PicInfo* p, double perCount, const char* what, int margin = 0) {
  const int w = f.width, h = f.height;
  ASSERT_EQ(p->ImageWidth, w) << what;
  ASSERT_EQ(p->ImageHeight, h) << what;
  auto at = [&](int x, int y) { return UInt8(p->PixelBase[SInt64(y) * p->RowBytes + x]); };
  EXPECT_EQ(at(w - 1, 0), 1) << what << ": the last sample of the file is the top right pixel";
  EXPECT_EQ(at(0, h - 1), 254) << what << ": the first sample of the file is the bottom left pixel";
  // Calibrated differences between inner pixels follow the samples.
  const double step = std::fabs(p->Coefficients[1]);
  const int xa = w / 2 - 1, xb = w / 2 + 1;
  for (int r = margin; r < h - margin; ++r) {
    const double want = (nsgen::Sample(f, c, xb, r) - nsgen::Sample(f, c, xa, h - 1 - r)) * perCount;
    const double got = Cvalue[at(xb, h - 1 - r)] - Cvalue[at(xa, r)];
    EXPECT_NEAR(got, want, 2.01 * step) << what << " row " << r;
  }
}

TEST_F(Nanoscope, VersionsOpenWithTheirSizesScalesUnitsAndPixelPlaces) {
  struct Case {
    const char* version;
    int width, height;
    const char* scanUnit;
    const char* rotate;
    bool frameUp;
    const char* xyUnit;
    double rotation;
    const char* imageList;
    int bytes = 0;
  } cases[] = {
      {"0x04300000", 12, 5, "~m", "1.5", true, "\xB5m", 1.5, "\\*Ciao image list"},
      {"0x05310001", 7, 16, "nm", "1.5708", false, "nm", 90.0, "\\*Ciao image list"},
      {"0x07200000", 16, 9, "nm", "0", true, "nm", 0.0, "\\*Ciao image list"},
      {"0x07200000", 9, 16, "nm", "0", false, "nm", 0.0, "\\*Image list"},
      {"0x09200000", 12, 7, "nm", "0", true, "nm", 0.0, "\\*Ciao image list"},
      {"0x09200000", 7, 12, "nm", "0", false, "nm", 0.0, "\\*Ciao image list"},
      // Version 9 files of 16-bit samples say so.
      {"0x09200000", 10, 6, "nm", "0", true, "nm", 0.0, "\\*Ciao image list", 2},
      // A short version text is version 0: square, nm, the angle as written.
      {"4.1", 8, 8, "~m", "1.5", true, "nm", 1.5, "\\*Ciao image list"},
  };
  int k = 0;
  for (const Case& c : cases) {
    nsgen::File f;
    f.version = c.version;
    f.width = c.width;
    f.height = c.height;
    f.scanSize = 600;
    f.scanUnit = c.scanUnit;
    f.rotate = c.rotate;
    f.frameUp = c.frameUp;
    f.imageList = c.imageList;
    f.bytesPerPixel = c.bytes;
    const bool wide = nsgen::Bytes(f) == 4;
    if (wide) {
      f.valueStep = 1000;
      f.channels[0].vPerLsb = 1e-5;
    }
    nsgen::Channel defl;
    defl.kind = defl.label = "Deflection";
    // Large enough to stay in volts when the open normalises the units.
    defl.hard = 200;
    defl.vPerLsb = wide ? 1e-4 : 200.0 / 65536;
    f.channels.push_back(defl);
    const std::string name = "scan" + std::to_string(k++) + ".001";
    const std::string what = std::string(c.version) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    open(name, f);
    const std::vector<PicInfo*> ims = images();
    ASSERT_EQ(ims.size(), 2u) << what;
    for (int ch = 0; ch < 2; ++ch) {
      PicInfo* p = ims[size_t(ch)];
      Info = p;
      Generatevalues();
      EXPECT_EQ(p->Title.str(), ch == 0 ? name : name + " #2") << what;
      EXPECT_EQ(p->OrvFormat, 9);
      EXPECT_TRUE(p->isSPM);
      EXPECT_EQ(p->ImageClass, 4) << what;
      EXPECT_EQ(p->XYUnit.str(), c.xyUnit) << what;
      EXPECT_NEAR(p->ScanStepX, 600.0 / c.width, 1e-3) << what;
      EXPECT_NEAR(p->XScale, c.width / 600.0, 1e-6) << what;
      EXPECT_NEAR(p->ScanSizeY, 600.0 * c.height / c.width, 1e-2) << what;
      EXPECT_TRUE(p->SpatiallyCalibrated);
      EXPECT_NEAR(p->Instrument.Rotation, c.rotation, 1e-3) << what;
      EXPECT_EQ(p->HeightLabel.str(), ch == 0 ? "Height" : "Deflection");
      EXPECT_EQ(p->RawDataDepth, wide ? kDepth32 : kDepth16Signed) << what;
      double perCount;
      if (ch == 0) {
        EXPECT_EQ(p->ZUnit.str(), "nm") << what;
        perCount = wide ? 1e-5 * f.zsens : 327.68 / 65536 * f.zsens;
      } else {
        EXPECT_EQ(p->ZUnit.str(), "V") << what;
        perCount = wide ? 1e-4 : 200.0 / 65536;
      }
      expectLayout(f, ch, p, perCount, (what + " channel " + std::to_string(ch + 1)).c_str());
      EXPECT_NEAR(Cvalue[254], 0.0, 1e-9) << "heights count from the lowest sample";
    }
    EXPECT_TRUE(logHas("Load NanoScope"));
    Closeallimagesquietly();
  }
}

// A force channel of a 32-bit file takes the sensitivity its Z scale line
// names where the file gives it per volt; given without a unit it converts
// nothing, and the channel stays in the line's volts.
TEST_F(Nanoscope, ForceChannelsOf32BitFilesTakeTheirSensitivity) {
  for (const char* unit : {"nN/V", ""}) {
    nsgen::File f;
    f.version = "0x09200000";
    f.valueStep = 500;
    f.forceSensUnit = unit;
    f.channels[0].kind = f.channels[0].label = "Peak Force Error";
    f.channels[0].vPerLsb = 2e-6;
    open("force.spm", f);
    ASSERT_EQ(Npics, 1);
    EXPECT_EQ(Info->HeightLabel.str(), "Force");
    const bool converts = *unit != 0;
    // The open shows small volts as mV and small forces as pN.
    const std::string shown = Info->ZUnit.str();
    EXPECT_EQ(readertest::Readertest::siUnit(shown), converts ? "N" : "V") << unit;
    const double si = readertest::Readertest::siFactor(shown);
    expectLayout(f, 0, Info, converts ? 2e-6 * f.forceSens * 1e-9 / si : 2e-6 / si, unit);
    Closeallimagesquietly();
  }
}

// The Z scale line names the sensitivity that turns its counts into the
// channel's unit ("[Sens. ZsensSens]"); the channel's kind gives it only
// where the file lacks the named one or gives it without a unit per the
// line's.
TEST_F(Nanoscope, TheZScaleLineNamesItsSensitivity) {
  auto channel = [](const char* kind, const char* label, const char* sens, const char* unit, double vPerLsb) {
    nsgen::Channel c;
    c.kind = kind;
    c.label = label;
    c.sens = sens;
    c.hardUnit = unit;
    c.vPerLsb = vPerLsb;
    return c;
  };
  for (const char* version : {"0x05120000", "0x09200000"}) {
    nsgen::File f;
    f.version = version;
    const bool wide = nsgen::Wide(f);
    if (wide) f.valueStep = 1000;
    const double v = wide ? 1e-5 : 0.005;
    f.extraFileKeys = nsgen::Sensitivity("ZsensSens", 400, "nm/V") + nsgen::Sensitivity("Amplitude Error", 62, "nm/V") +
                      nsgen::Sensitivity("Phase", 1, "");
    f.channels = {channel("ZSensor", "Height Sensor", "ZsensSens", "V", v),
                  channel("AmplitudeError", "Amplitude Error", "Amplitude Error", "mV", v * 1000),
                  channel("Height", "Height", "Nowhere", "V", v), channel("Phase", "Phase", "Phase", "deg", v)};
    for (nsgen::Channel& c : f.channels) c.hard = c.vPerLsb * 65536;
    const std::string name = std::string("named") + (wide ? "9" : "5") + ".001";
    open(name, f);
    ASSERT_EQ(Npics, 4) << version;
    // One count in the channel's unit: the line's own scale (volts, or
    // millivolts for the amplitude) times the sensitivity it names.
    const struct {
      const char* unit;
      double perCount;
    } wants[] = {{"nm", v * 400}, {"nm", v * 62}, {"nm", v * f.zsens}, {"\xA1", v}};
    for (int i = 0; i < 4; ++i) {
      PicInfo* p = images()[size_t(i)];
      Info = p;
      Generatevalues();
      const std::string what = std::string(version) + " channel " + std::to_string(i + 1);
      EXPECT_EQ(p->ZUnit.str(), wants[i].unit) << what;
      expectLayout(f, i, p, wants[i].perCount, what.c_str());
    }
    Closeallimagesquietly();
  }
}

// Get Info shows the one instrument record the reader filled, and depth
// and Z scale in the Z unit of each channel, whatever the XY unit.
TEST_F(Nanoscope, GetInfoShowsTheReadersRecordInTheZUnit) {
  nsgen::File f;
  f.scanUnit = "~m";
  nsgen::Channel phase;
  phase.kind = phase.label = "Phase";
  phase.hardUnit = "deg";
  f.channels.push_back(phase);
  open("info.001", f);
  ASSERT_EQ(Npics, 2);
  struct Want {
    const char* image;
    const char* zUnit;
  } wants[] = {{"Height", "nm"}, {"Phase", "\xA1"}};
  for (int i = 0; i < 2; ++i) {
    PicInfo* p = images()[size_t(i)];
    SelectWindow(p->Wptr);
    Info = p;
    Generatevalues();
    Fileitem(14);
    ASSERT_EQ(Info, p);
    EXPECT_EQ(p->XYUnit.str(), "\xB5m");
    EXPECT_EQ(p->ZUnit.str(), wants[i].zUnit);
    EXPECT_EQ(Infoformatname(p).str(), "Digital Instruments NanoScope III  v5.31");
    std::vector<std::string> lines;
    for (const Infoline& l : Infoformatlines(p)) lines.push_back(std::string(l.label) + l.value.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"  Op Mode: Image", " AFM Mode: Tapping", "Data Type: AFM",
                                               std::string("    Image: ") + wants[i].image}));
    const std::string unit = std::string(" ") + wants[i].zUnit;
    const std::string depth = Infodepth(p).str(), scale = Infozscale(p).str();
    EXPECT_TRUE(depth.ends_with(unit)) << depth;
    EXPECT_TRUE(scale.ends_with(unit + "/grey")) << scale;
    // 327.68 V full scale of 16 bits: the Z scale per count in the channel's unit.
    const double perCount = 327.68 / 65536 * (i == 0 ? f.zsens : 1.0);
    const double slope = double(p->RawMax - p->RawMin) / 253 * perCount;
    EXPECT_NEAR(std::fabs(p->Coefficients[1]), slope, 1e-6 * slope);
  }
}

// The real NanoScope files of the samples folder with the peer's readings
// (load-time compensation is off: it would level the data). Where the
// peer's list has no entry for a file (di-1, di-2, di-5) the spans are the
// header's own arithmetic on the stored extremes: the Z scale line's
// value per count times the sensitivity that line names.
TEST_F(Nanoscope, EverySampleOpensWithThePeersSizesUnitsAndSpans) {
  const std::string dir = readertest::Samplesdir();
  if (!std::filesystem::exists(dir + "di-4.di")) GTEST_SKIP() << "no samples beside the source tree";
  struct Channel {
    const char* kind;
    const char* zUnit;
    double span;
  };
  struct Sample {
    const char* file;
    int size;
    double scan;
    const char* xyUnit;
    std::vector<Channel> channels;
  } samples[] = {
      {"di-1.di", 512, 500, "nm",
       {{"Height", "nm", 59.199}, {"Height", "nm", 428.18}, {"Phase", "\xA1", 39.578}, {"Amplitude", "mV", 117.25}}},
      {"di-2.di", 512, 300, "nm", {{"Height", "nm", 110.90}, {"Height", "nm", 110.24}, {"Deflection", "nm", 4.1082}}},
      // The peer: ZSensor -208.2 to 272.9 nm, AmplitudeError -6.75 to 3.04 nm, Phase -110.03 to -61.77 degrees.
      {"di-4.di", 512, 10, "\xB5m",
       {{"Height", "nm", 272.935 + 208.215}, {"Amplitude", "nm", 3.0443 + 6.7509}, {"Phase", "\xA1", 110.032 - 61.770}}},
            // The peak force error's sensitivity has no unit: volts, as the peer reads it.
      {"di-5.di", 512, 1, "\xB5m", {{"Height", "nm", 25.676}, {"Force", "mV", 23.411}}},
      // The peer: Height 52.30 to 757.09 nm.
      {"nanoscope_old_bruker.002", 256, 15, "\xB5m", {{"Height", "nm", 757.092 - 52.300}}},
  };
  for (const Sample& s : samples) {
    std::filesystem::copy_file(dir + s.file, Path(s.file));
    AnswerNextFileDialog(Path(s.file));
    Fileitem(2);
    ASSERT_EQ(size_t(Npics), s.channels.size()) << s.file;
    for (size_t i = 0; i < s.channels.size(); ++i) {
      PicInfo* p = images()[i];
      const Channel& c = s.channels[i];
      const std::string what = std::string(s.file) + " channel " + std::to_string(i + 1);
      Info = p;
      Generatevalues();
      EXPECT_EQ(p->ImageWidth, s.size) << what;
      EXPECT_EQ(p->ImageHeight, s.size) << what;
      EXPECT_NEAR(p->ScanSizeX, s.scan, 1e-4 * s.scan) << what;
      EXPECT_EQ(p->XYUnit.str(), s.xyUnit) << what;
      EXPECT_EQ(p->Instrument.ImageData.str(), c.kind) << what;
      EXPECT_EQ(p->ZUnit.str(), c.zUnit) << what;
      // Grey levels 1 and 254 are the highest and lowest samples.
      EXPECT_NEAR(std::fabs(Cvalue[1] - Cvalue[254]), c.span, 0.002 * c.span) << what;
      EXPECT_TRUE(Infodepth(p).str().ends_with(std::string(" ") + c.zUnit)) << what << ": " << Infodepth(p).str();
    }
    Closeallimagesquietly();
  }

  // A damaged copy: its first channel's section lost its opening lines and
  // bytes, and the file ends inside the last channel's data. It gets the
  // message and no window, not windows of misplaced bytes.
  std::filesystem::copy_file(dir + "di_corrupted.di", Path("di_corrupted.di"));
  Notealerts(3);
  AnswerNextFileDialog(Path("di_corrupted.di"));
  Fileitem(2);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"di_corrupted.di\" is damaged or not in the expected format."});
  drive::Headless().clear();
}

// File > Save As of a scanning-probe image as TIFF keeps the instrument
// record the reader filled: rotation, note, bias, current, scan rate, date.
TEST_F(Nanoscope, SavingAsTiffKeepsTheInstrumentRecord) {
  nsgen::File f;
  f.channels[0].dataType = "STM";
  f.channels[0].note = "tip B, second pass";
  f.rotate = "0.5";  // radians from version 5.01 on
  f.extraFileKeys = "\\Bias: 16384\r\n\\Bias max: 2\r\n";
  open("stm.001", f);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  ASSERT_EQ(p->ImageClass, 2);
  p->Instrument.Current = 0.25f;  // this reader gives none; the header keeps it all the same
  const Instrumentinfo was = p->Instrument;
  EXPECT_NEAR(was.Rotation, 0.5 * 180 / M_PI, 1e-4);
  EXPECT_FLOAT_EQ(was.Bias, 1.0f);
  EXPECT_DOUBLE_EQ(was.ScanRate, 1.5);
  EXPECT_EQ(was.Note.str(), "tip B, second pass");
  // The rows as shown: the reader turned the file's bottom-up rows over once, and a reopened TIFF keeps them.
  std::vector<UInt8> shown;
  for (int y = 0; y < p->ImageHeight; ++y)
    for (int x = 0; x < p->ImageWidth; ++x) shown.push_back(pixel(p, x, y));
  AnswerNextFileDialog(Path("stm.tif"), 2);  // " TIFF"
  Fileitem(8);                                // Save As…
  Closeallimagesquietly();
  AnswerNextFileDialog(Path("stm.tif"));
  Fileitem(2);
  ASSERT_EQ(Npics, 1);
  const Instrumentinfo& in = Info->Instrument;
  EXPECT_FLOAT_EQ(in.Rotation, was.Rotation);
  EXPECT_EQ(in.Note.str(), was.Note.str());
  EXPECT_FLOAT_EQ(in.Bias, was.Bias);
  EXPECT_FLOAT_EQ(in.Current, 0.25f);
  EXPECT_DOUBLE_EQ(in.ScanRate, 1.5);
  EXPECT_EQ(in.Date.str(), was.Date.str());
  std::vector<UInt8> reopened;
  for (int y = 0; y < Info->ImageHeight; ++y)
    for (int x = 0; x < Info->ImageWidth; ++x) reopened.push_back(pixel(Info, x, y));
  EXPECT_EQ(reopened, shown);
}

TEST_F(Nanoscope, TheNanoscopeDisplayRangeKeepsTheHeights) {
  UseDILUT = true;
  nsgen::File f;
  f.channels[0].zmagnify = "0.005";  // the instrument showed about 200 of the 254 grey levels
  open("dilut.001", f);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_GT(p->ClipLow, 0);
  EXPECT_LT(p->ClipHigh, 255);
  EXPECT_LE(p->ClipHigh - p->ClipLow, 202);
  const SInt32 fullRange = (f.width * f.height - 1) * f.valueStep;
  EXPECT_LT(p->RawMax - p->RawMin, fullRange) << "the display range is narrower than the data";
  Generatevalues();
  EXPECT_NEAR(Cvalue[254], 0.0, 1e-9);
  expectLayout(f, 0, p, 327.68 / 65536 * f.zsens, "display range", 1);
  UseDILUT = false;
}

TEST_F(Nanoscope, TheChannelChoiceSkipsUnwantedChannelsWhereverTheyStand) {
  auto channel = [](const char* kind) {
    nsgen::Channel c;
    c.kind = c.label = kind;
    return c;
  };
  MultiImage[0] = 8;  // height channels
  nsgen::File f;
  f.channels = {channel("Height"), channel("Deflection"), channel("Height")};
  open("hdh.001", f);
  // The third channel is read although an unwanted one stands between.
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "hdh.001");
  EXPECT_EQ(images()[1]->Title.str(), "hdh.001 #3");
  expectLayout(f, 2, images()[1], 327.68 / 65536 * f.zsens, "third channel");
  EXPECT_TRUE(logHas("Skip Image#2 Deflection"));
  Closeallimagesquietly();

  f.channels = {channel("Deflection"), channel("Height")};
  open("dh.001", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "dh.001 #2");
  EXPECT_TRUE(logHas("Skip Image#1 Deflection"));
  Closeallimagesquietly();

  // None wanted: a line per channel and the message; nothing is made.
  MultiImage[0] = 9;  // phase
  Slogindex = 0;
  Notealerts(1);
  open("none.001", f);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"No images loaded from file \"none.001\"."});
  EXPECT_TRUE(logHas("Skip Image#1 Deflection"));
  EXPECT_TRUE(logHas("Skip Image#2 Height"));
}

// Eleven channels give ten images and the caution; ten give them without it.
TEST_F(Nanoscope, ElevenChannelsGiveTenImagesAndTheCaution) {
  for (int channels : {10, 11}) {
    nsgen::File f;
    f.width = f.height = 4;
    f.channels.assign(size_t(channels), nsgen::Channel{});
    gAlerts.clear();
    Notealerts(1);
    open("many.001", f);
    clearQueue();
    EXPECT_EQ(Npics, 10);
    if (channels > 10) {
      EXPECT_EQ(gAlerts, std::vector<std::string>{"The maximum number of images have been loaded from a single file. "
                                                  "Some images may be lost."});
    } else {
      EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
    }
    EXPECT_EQ(Info->Title.str(), "many.001 #10");
    Closeallimagesquietly();
  }
}

TEST_F(Nanoscope, AutomaticStackingMakesOneStackOfTheChannels) {
  AutoStackSPM = true;
  nsgen::File f;
  f.channels.assign(3, nsgen::Channel{});
  open("stack.001", f);
  // The first channel's window becomes the stack (the others stay open
  // until the display closes stacked windows itself).
  PicInfo* first = images()[0];
  ASSERT_NE(first->StackInfo, nullptr);
  EXPECT_EQ(first->StackInfo->nSlices, 3);
  EXPECT_TRUE(first->SPMstack);
}

TEST_F(Nanoscope, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  nsgen::File good;
  good.channels.push_back(nsgen::Channel{});
  const std::vector<uint8_t> base = nsgen::Make(good);
  auto edited = [&](auto change) {
    nsgen::File f = good;
    change(f);
    return nsgen::Make(f);
  };
  std::vector<uint8_t> notList = base;
  notList[10] = 'T';  // "\*File lisT"
  std::vector<uint8_t> cut = base;
  cut.resize(base.size() / 3);  // inside the first channel's data
  const std::vector<Case> cases = {
      {"no file list", notList, "The header of image file \"bad.001\" is corrupt. The image will not be loaded."},
      {"data cut short", cut, "File \"bad.001\" is damaged or not in the expected format."},
      {"offset beyond the file",
       edited([](nsgen::File& f) { f.channels[0].offsetShift = 1 << 30; }),
       "File \"bad.001\" is damaged or not in the expected format."},
      {"negative offset", edited([](nsgen::File& f) { f.channels[0].offsetShift = -(1 << 20); }),
       "File \"bad.001\" is damaged or not in the expected format."},
      {"offset beyond 32 bits", edited([](nsgen::File& f) { f.channels[0].offsetShift = 0; f.imageList += "\r\n\\Data offset: 99999999999"; }),
       "File \"bad.001\" is damaged or not in the expected format."},
      {"width too large", edited([](nsgen::File& f) { f.width = 20000; f.height = 2; }),
       "Error reading image size from file \"bad.001\"."},
      {"scan size not a number", edited([](nsgen::File& f) { f.scanSize = NAN; }),
       "The header of image file \"bad.001\" is corrupt. The image will not be loaded."},
      {"rotation a word", edited([](nsgen::File& f) { f.rotate = "none"; }),
       "The header of image file \"bad.001\" is corrupt. The image will not be loaded."},
      // Not read from "\Capture prelines:", which holds "lines:" too.
      {"no \\Lines", edited([](nsgen::File& f) { f.linesKey = false; }),
       "File \"bad.001\" is damaged or not in the expected format: its header has no \"\\Lines\"."},
      // A channel's offset into another's data would show that one under its name.
      {"overlapping channels", edited([](nsgen::File& f) {
         f.channels.push_back(nsgen::Channel{});
         f.channels[1].offsetShift = -(f.width * f.height);
       }),
       "File \"bad.001\" is damaged or not in the expected format: the data of two of its images overlap."},
  };
  for (const Case& c : cases) {
    // The first channel's offset differs from the header length in some
    // cases: that caution comes first.
    gAlerts.clear();
    Notealerts(3);
    openBytes("bad.001", c.bytes);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_NE(std::find(gAlerts.begin(), gAlerts.end(), c.message), gAlerts.end()) << c.what;
    drive::Headless().clear();
  }
}

// A header grown by a few bytes (a value edited to more digits, a note one
// blank longer) pushes every channel along: refused as a file cut short is,
// in both versions' sample widths, and never where the channels stand where
// the header places them.
TEST_F(Nanoscope, AHeaderLongerThanItSaysIsRefusedLikeAShortOne) {
  const char* damaged = "File \"grown.001\" is damaged or not in the expected format.";
  for (const char* version : {"0x05310001", "0x09200000"}) {
    nsgen::File f;
    f.version = version;
    f.channels.push_back(nsgen::Channel{});
    std::vector<int32_t> offsets;
    const std::vector<uint8_t> base = nsgen::Make(f, &offsets);
    const std::string text(base.begin(), base.end());
    const size_t rate = text.find("Scan rate: ") + 11;
    auto grown = [&](int k, bool keepLength) {
      std::vector<uint8_t> b = base;
      b.insert(b.begin() + long(rate), size_t(k), '0');  // "Scan rate: 001.5", the same value
      if (keepLength) b.erase(b.begin() + offsets[0], b.begin() + offsets[0] + k);  // the room after its end
      return b;
    };
    struct Case {
      std::string what;
      std::vector<uint8_t> bytes;
      bool opens;
    };
    std::vector<Case> cases;
    for (int k : {1, 2, 5, 10}) cases.push_back({"grown by " + std::to_string(k), grown(k, false), false});
    // The file kept its length, its last samples lost: the header's end lies past its length.
    nsgen::File tight = f;
    tight.headerPad = 1;
    const std::vector<uint8_t> tightBase = nsgen::Make(tight);
    {
      std::vector<uint8_t> b = tightBase;
      const size_t at = std::string(b.begin(), b.end()).find("Scan rate: ") + 11;
      b.insert(b.begin() + long(at), 3, '0');
      b.resize(tightBase.size());
      cases.push_back({"grown within a header without room", b, false});
    }
    std::vector<uint8_t> shorter = base;
    shorter.erase(shorter.begin() + long(text.find("AFM mode: Tapping") + 10));
    cases.push_back({"a byte shorter", shorter, false});
    // Sound files: grown into the header's own room, or a whole line more after the channels.
    cases.push_back({"grown into its room", grown(4, true), true});
    std::vector<uint8_t> longer = base;
    longer.resize(base.size() + size_t(f.width) * size_t(nsgen::Bytes(f)), 0);
    cases.push_back({"a line more at the end", longer, true});
    // Two lines of the second channel repeated: its lines move, and the caution says so.
    std::vector<uint8_t> repeated = base;
    const size_t line = size_t(f.width) * size_t(nsgen::Bytes(f));
    repeated.insert(repeated.begin() + offsets[1] + long(line), base.begin() + offsets[1], base.begin() + offsets[1] + long(2 * line));
    cases.push_back({"two lines of the data repeated", repeated, true});
    cases.push_back({"without room, intact", tightBase, true});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(version) + ": " + c.what);
      gAlerts.clear();
      Notealerts(3);
      openBytes("grown.001", c.bytes);
      drive::Headless().clear();
      if (c.opens) {
        ASSERT_EQ(Npics, 2);
        // The samples where the header places them: the first darkest at the bottom left.
        EXPECT_EQ(UInt8(Info->PixelBase[SInt64(f.height - 1) * Info->RowBytes]), 254);
        EXPECT_EQ(UInt8(Info->PixelBase[f.width - 1]), 1);
        EXPECT_EQ(std::find(gAlerts.begin(), gAlerts.end(), damaged), gAlerts.end());
        // A file longer than its images by whole lines is cautioned.
        const std::string more = c.what == std::string("a line more at the end") ? "a line" : "2 lines";
        const bool longerByLines = c.bytes.size() > base.size() && c.what != std::string("grown into its room");
        EXPECT_EQ(alerted("File \"grown.001\" holds " + more + " of samples more than its images"), longerByLines)
            << ::testing::PrintToString(gAlerts);
      } else {
        EXPECT_EQ(Npics, 0);
        EXPECT_NE(std::find(gAlerts.begin(), gAlerts.end(), damaged), gAlerts.end());
      }
      Closeallimagesquietly();
    }
  }
}

// A Z scale value without digits ("NaN") gives no Z scale: the image opens
// calibrated in XY only, with one caution for the file.
TEST_F(Nanoscope, AZScaleThatIsNoNumberLeavesZUncalibrated) {
  struct Case {
    const char* what;
    std::string version;
    bool at2;
    double vPerLsb, hard;
    std::string oldScale;
  } cases[] = {
      {"hard value, older software", "0x05310001", true, 0.005, NAN, ""},
      {"volts per count, version 9", "0x09200000", true, NAN, 327.68, ""},
      {"older line", "0x04220000", false, 0, 0, "NaN nm (5.0 V)"},
  };
  for (const Case& c : cases) {
    nsgen::File f;
    f.version = c.version;
    f.channels.push_back(nsgen::Channel{});
    for (nsgen::Channel& ch : f.channels) {
      ch.at2 = c.at2;
      ch.vPerLsb = c.vPerLsb;
      ch.hard = c.hard;
      ch.oldScale = c.oldScale;
    }
    gAlerts.clear();
    Notealerts(2);
    openBytes("nan.001", nsgen::Make(f));
    ASSERT_EQ(Npics, 2) << c.what;
    EXPECT_EQ(gAlerts, std::vector<std::string>{"The Z scale in the header of image file \"nan.001\" is not a "
                                                "number. The image is not calibrated in Z."})
        << c.what;
    for (PicInfo* p : images()) {
      EXPECT_EQ(p->ZUnit.str(), "") << c.what;
      EXPECT_EQ(p->ZScaleFactor, 0.0f) << c.what;
      EXPECT_TRUE(p->SpatiallyCalibrated) << c.what;
    }
    Closeallimagesquietly();
    drive::Headless().clear();
  }
}

// With the default MultiFails only a file whose channels the choice passed
// over opens silently; one cut inside its header says so.
TEST_F(Nanoscope, AFileWithoutChannelsIsReportedWhateverMultiFails) {
  MultiFails = 1;
  nsgen::File good;
  std::vector<uint8_t> cut = nsgen::Make(good);
  const std::string text(cut.begin(), cut.end());
  cut.resize(text.find("Ciao image list") - 4);  // inside the header, before the first channel
  Notealerts(1);
  openBytes("cut.001", cut);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"No images loaded from file \"cut.001\"."});
  drive::Headless().clear();
  // Channel 2 only, of a file of one: silent, as MultiFails asks.
  gAlerts.clear();
  MultiImage[0] = 12;
  const SInt32 before = Alertsshown;
  open("one.001", good);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(Alertsshown, before);
  MultiFails = 0;
}

TEST_F(Nanoscope, ATransferThatSwappedCrAndLfIsUndoneInTheSamples) {
  nsgen::File f;
  f.valueStep = 13;  // low bytes of 10 and 13 among the samples
  const std::vector<uint8_t> good = nsgen::Make(f);
  std::vector<uint8_t> swapped = good;
  for (uint8_t& b : swapped) b = b == 10 ? 13 : b == 13 ? 10 : b;
  openBytes("good.001", good);
  ASSERT_EQ(Npics, 1);
  const PicInfo* a = Info;
  Notealerts(1);
  openBytes("swapped.001", swapped);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"The file \"swapped.001\" has been corrupted, possibly by FTP "
                                              "transfer.\rCRs and LFs have been swapped."});
  const PicInfo* b = Info;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) ASSERT_EQ(pixel(a, x, y), pixel(b, x, y)) << x << "," << y;
  EXPECT_FALSE(Fileiscorrupt) << "the repair belongs to that file alone";
}

// Each channel is read by its own section's raster ("Samps/line:",
// "Number of lines:"), which its "Data length:" must hold: a scan list
// whose counts are off by one opens the channels as they are, a channel of
// fewer lines than the scan opens with those, and a section whose counts
// its data do not hold is damage (read so, it would shear its image or
// read the next channel's samples as its own).
TEST_F(Nanoscope, ChannelsAreReadByTheirOwnRasterWhichTheirDataLengthHolds) {
  nsgen::File base;
  nsgen::Channel defl;
  defl.kind = defl.label = "Deflection";
  base.channels.push_back(defl);
  struct Case {
    std::string what;
    std::function<void(nsgen::File&)> change;
    int misfit;  // the image refused for its counts, 0: the file opens
  };
  const std::vector<Case> cases = {
      {"sound", [](nsgen::File&) {}, 0},
      {"scan list a sample less", [](nsgen::File& f) { f.listWidth = f.width - 1; }, 0},
      {"scan list a sample more", [](nsgen::File& f) { f.listWidth = f.width + 1; }, 0},
      {"scan list a line less", [](nsgen::File& f) { f.listLines = f.height - 1; }, 0},
      {"scan list a line more", [](nsgen::File& f) { f.listLines = f.height + 1; }, 0},
      {"a channel of fewer lines than the scan", [](nsgen::File& f) { f.channels[1].lines = 3; }, 0},
      {"a channel of fewer lines, 32-bit", [](nsgen::File& f) {
         f.version = "0x09200000";
         f.valueStep = 1000;
         f.channels[0].vPerLsb = 1e-5;
         f.channels[0].lines = 2;
       }, 0},
      {"section a sample less", [](nsgen::File& f) { f.channels[1].widthShift = -1; }, 2},
      {"section a sample more", [](nsgen::File& f) { f.channels[1].widthShift = 1; }, 2},
      {"section a line less", [](nsgen::File& f) { f.channels[0].linesShift = -1; }, 1},
      {"section a line more", [](nsgen::File& f) { f.channels[0].linesShift = 1; }, 1},
      {"section half its lines", [](nsgen::File& f) { f.channels[0].linesShift = -2; }, 1},
      {"data length a byte less", [](nsgen::File& f) { f.channels[1].lengthShift = -1; }, 2},
      {"data length a byte more", [](nsgen::File& f) { f.channels[1].lengthShift = 1; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nsgen::File f = base;
    c.change(f);
    gAlerts.clear();
    Notealerts(3);
    open("raster.001", f);
    drive::Headless().clear();
    if (c.misfit) {
      EXPECT_EQ(Npics, 0);
      const nsgen::Channel& ch = f.channels[size_t(c.misfit - 1)];
      const int w = f.width + ch.widthShift, h = nsgen::Lines(f, ch) + ch.linesShift, b = nsgen::Bytes(f);
      const std::string said = "File \"raster.001\" is damaged or not in the expected format: image " +
                               std::to_string(c.misfit) + " is of " + std::to_string(w) + " by " + std::to_string(h) +
                               " samples of " + std::to_string(b) + " bytes (" + std::to_string(w * h * b) +
                               " bytes), and its \"Data length\" is " +
                               std::to_string(f.width * nsgen::Lines(f, ch) * b + ch.lengthShift) + ".";
      EXPECT_EQ(gAlerts, std::vector<std::string>{said});
    } else {
      ASSERT_EQ(Npics, 2);
      EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
      const bool wide = nsgen::Bytes(f) == 4;
      for (int ch = 0; ch < 2; ++ch) {
        PicInfo* p = images()[size_t(ch)];
        Info = p;
        Generatevalues();
        nsgen::File own = f;
        own.height = nsgen::Lines(f, f.channels[size_t(ch)]);
        EXPECT_EQ(p->ScanLines, own.height);
        EXPECT_NEAR(p->ScanStepX, f.scanSize / f.width, 1e-4);
        EXPECT_NEAR(p->ScanStepY, p->ScanStepX, 1e-4);
        const nsgen::Channel& fc = f.channels[size_t(ch)];
        const double perCount = (wide ? fc.vPerLsb : fc.hard / 65536) * (ch == 0 ? f.zsens : 1.0);
        expectLayout(own, ch, p, perCount, ("channel " + std::to_string(ch + 1)).c_str());
      }
    }
    Closeallimagesquietly();
  }
}

// A scan of one side half the other's length with as many lines as
// samples has pixels half as high as wide: its images keep both pixel
// sizes, and its areas, lengths along y and a saved TIFF follow them.
// Scans whose pixels are square (a size of one side, or the sides in the
// raster's proportion) stay square.
TEST_F(Nanoscope, PixelsThatAreNotSquareKeepTheirHeight) {
  struct Case {
    int width, height;
    double sizeY;  // the section's second side (0: one side only)
    double stepY;
  } cases[] = {
      {12, 12, 250, 250.0 / 12}, {12, 6, 250, 500.0 / 12}, {12, 12, 500, 500.0 / 12},
      {6, 12, 1000, 1000.0 / 12}, {12, 5, 0, 500.0 / 12}, {10, 16, 800, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.sizeY));
    nsgen::File f;
    f.width = c.width;
    f.height = c.height;
    f.scanSize = 500;
    f.scanSizeY = c.sizeY;
    open("aspect.001", f);
    ASSERT_EQ(Npics, 1);
    PicInfo* p = Info;
    EXPECT_NEAR(p->ScanStepX, 500.0 / c.width, 1e-4);
    EXPECT_NEAR(p->ScanStepY, c.stepY, 1e-4);
    EXPECT_NEAR(p->ScanSizeY, c.stepY * c.height, 1e-2);
    EXPECT_NEAR(p->PixelAspectRatio, c.stepY * c.width / 500.0, 1e-5);
    EXPECT_NEAR(1 / p->YScale, c.stepY, 1e-4);
    // Edit > Select All, Analyze > Measure: the scan's area.
    Domenucommand((SInt32(Menu::Edit::kId) << 16) | Menu::Edit::SelectAll);
    const SInt32 before = Mcount;
    Domenucommand((SInt32(Menu::Analyze::kId) << 16) | Menu::Analyze::Measure);
    ASSERT_EQ(Mcount, before + 1);
    EXPECT_NEAR(Marea[size_t(Mcount)], 500.0 * c.stepY * c.height, 1e-3 * 500.0 * c.stepY * c.height);
    // A line down the first column is as long as the pixels are high.
    p->RoiType = kRoiStraightLine;
    p->LineX1 = p->LineX2 = 0;
    p->LineY1 = 0;
    p->LineY2 = c.height;
    double length = 0, calibrated = 0;
    Getlengthorperimeter(length, calibrated);
    EXPECT_NEAR(calibrated, c.stepY * c.height, 1e-3);
    Killroi();
    // Saved as TIFF and opened again, the pixels keep both sizes.
    AnswerNextFileDialog(Path("aspect.tif"), 2);
    Fileitem(8);
    Closeallimagesquietly();
    AnswerNextFileDialog(Path("aspect.tif"));
    Fileitem(2);
    ASSERT_EQ(Npics, 1);
    EXPECT_NEAR(Info->PixelAspectRatio, c.stepY * c.width / 500.0, 1e-5);
    EXPECT_NEAR(1 / Info->YScale, c.stepY, 1e-3);
    Closeallimagesquietly();
    std::filesystem::remove(Path("aspect.tif"));
  }
}

}  // namespace
