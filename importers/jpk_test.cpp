#include "importers/jpk.h"

#include <gtest/gtest.h>

#include "importers/testing/readertest.h"
#include "fileio/testing/tiffgen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "fileio/open/channels.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/jpkgen.h"
#include "importers/testing/nonfinite.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "state/settings.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

using readertest::gAlerts;

class Jpk : public readertest::Readertest {
 protected:
  void SetUp() override {
    Readertest::SetUp();
    SetZeroJPK = false;  // the slots' own levels, as the peer reads them
  }
  void open(const std::string& name, const std::vector<uint8_t>& bytes) {
    jpkgen::Save(Path(name), bytes);
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
  }
  // A calibrated value in SI units, whichever prefix the units check chose.
  static double si(const PicInfo* p, double v) {
    const std::string u = p->ZUnit.str();
    const std::string prefix = u.size() > 1 && u != "N/m" ? u.substr(0, u.find('/') == std::string::npos ? 1 : u.find('/') - 1) : "";
    if (prefix == "\xB5") return v * 1e-6;
    if (prefix == "n") return v * 1e-9;
    if (prefix == "p") return v * 1e-12;
    if (prefix == "m") return v * 1e-3;
    return v;
  }
  static std::string base(const PicInfo* p) {
    const std::string u = p->ZUnit.str();
    return u.size() > 1 && u != "N/m" && u[0] != 'N' ? u.substr(1) : u;
  }
};

// Channels open with their default slot's scale, offset and unit, the
// file's parameters and titles, whatever the file's name, the right way up,
// also where the preview directory carries a channel tag of its own.
TEST_F(Jpk, ChannelsOpenWithTheirDefaultSlotsAndTheFilesParameters) {
 for (bool previewTag : {false, true}) {
  jpkgen::File f;
  f.lineRate = 1000;
  jpkgen::Channel force;
  force.name = "vDeflection";
  force.defaultSlot = "force";
  force.slots = {{"raw", "", 1, 0}, {"volts", "V", 1e-6, 0}, {"force", "N", 1e-15, -1e-9}};
  f.channels.push_back(force);
  f.previewChannelTag = previewTag;
  for (const char* name : {"scan.jpk", "scan.jpk-qi-image"}) {
    open(name, jpkgen::Make(f));
    ASSERT_EQ(Npics, 2) << name << " " << previewTag;
    const auto p = images();
    const std::string stem = std::string(name) == "scan.jpk" ? "scan" : "scan.jpk-qi-image";
    EXPECT_EQ(p[0]->Title.str(), stem + " #1 height");
    EXPECT_EQ(p[1]->Title.str(), (stem + " #2 vDeflection").substr(0, 31));
    // Lowest sample -200,000 and highest -200,000 + 53,000 (+7 in channel 2).
    struct Want {
      const char* unit;
      double lowest, highest;
    } want[] = {{"m", 2e-6 - 2e-7, 2e-6 - 2e-7 + 5.3e-8}, {"N", -1e-9 - 2e-10 + 7e-15, -1e-9 - 2e-10 + 5.3007e-11}};
    for (int c = 0; c < 2; ++c) {
      PicInfo* q = p[size_t(c)];
      Info = q;
      Generatevalues();
      EXPECT_EQ(q->OrvFormat, 48);
      EXPECT_EQ(q->ImageClass, 4);
      EXPECT_EQ(q->ImageWidth, 9);
      EXPECT_EQ(q->ImageHeight, 6);
      EXPECT_NEAR(q->ScanSizeX, 4.0, 1e-5);
      EXPECT_NEAR(q->ScanSizeY, 3.0, 1e-5);
      EXPECT_EQ(q->XYUnit.str(), "\xB5m");
      EXPECT_EQ(base(q), want[c].unit) << c << " " << q->ZUnit.str();
      const double span = want[c].highest - want[c].lowest;
      EXPECT_NEAR(si(q, Cvalue[254]), want[c].lowest, 0.01 * span) << c;
      EXPECT_NEAR(si(q, Cvalue[1]), want[c].highest, 0.01 * span) << c;
      // The first stored row is the bottom one.
      EXPECT_EQ(pixel(q, 0, 5), 254) << c;
      EXPECT_EQ(pixel(q, 8, 0), 1) << c;
      EXPECT_EQ(q->Instrument.Date.str(), "23/04/09  10:15");
      EXPECT_EQ(q->Instrument.Note.str(), "synthetic");
      EXPECT_EQ(q->Instrument.VersionText.str(), "8.0.194");
      EXPECT_NEAR(q->Instrument.Bias, 0.25, 1e-6);
      EXPECT_EQ(q->Instrument.TimePerPoint, 111);  // 10^6 / 9 points / 1000 lines a second
    }
    Closeallimagesquietly();
  }
 }
}

// Ten channels all open without the caution that images may be lost; an
// eleventh, which is not opened, gets it.
TEST_F(Jpk, TheImageLimitCautionsOnlyWhenAChannelIsLeft) {
  for (int channels : {10, 11}) {
    jpkgen::File f;
    f.channels.assign(size_t(channels), jpkgen::Channel{});
    alerts().clear();
    Notealerts(2);
    open("ten.jpk", jpkgen::Make(f));
    clearQueue();
    EXPECT_EQ(Npics, 10) << channels;
    EXPECT_EQ(alerted("The maximum number of images have been loaded from a single file."), channels > 10)
        << channels << (alerts().empty() ? "" : ": " + alerts()[0]);
    Closeallimagesquietly();
  }
}

// A 16-bit TIFF opened before leaves nothing that makes the JPK file's
// own directories look refused.
TEST_F(Jpk, OpensAfterASixteenBitTiff) {
  tiffgen::Plain wide;
  wide.bits = 16;
  tiffgen::Save(Path("wide.tif"), tiffgen::Make(wide));
  AnswerNextFileDialog(Path("wide.tif"));
  Fileitem(2);
  ASSERT_EQ(Npics, 1);
  jpkgen::File f;
  f.channels.push_back(jpkgen::Channel{});
  gAlerts.clear();
  Notealerts(1);
  open("after.jpk", jpkgen::Make(f));
  EXPECT_EQ(Npics, 3);
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
}

// A channel without its default slot is read by its first slot and says
// so; a file cut short makes no window.
TEST_F(Jpk, MissingDefaultSlotAndDamagedFiles) {
  jpkgen::File f;
  jpkgen::Channel odd;
  odd.name = "slope";
  odd.defaultSlot = "calibrated";
  f.channels.push_back(odd);
  Notealerts(1);
  open("slots.jpk", jpkgen::Make(f));
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Unable to identify the default slot for image #2 in JPK file \"slots.jpk\"."});
  EXPECT_EQ(images()[1]->ZUnit.str(), "");
  Closeallimagesquietly();

  gAlerts.clear();
  const std::vector<uint8_t> whole = jpkgen::Make(f);
  jpkgen::File cut = f;
  cut.cutAt = int64_t(whole.size()) - 20;
  Notealerts(1);
  open("cut.jpk", jpkgen::Make(cut));
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"cut.jpk\" is damaged or not in the expected format."});
}

// A file cut between its images' directories opens the images before the
// cut with one caution; cut before the first image it is damaged, by name.
TEST_F(Jpk, AFileCutBetweenItsImagesSaysItEndsEarly) {
  jpkgen::File f;
  f.channels.push_back(jpkgen::Channel{});
  f.channels.push_back(jpkgen::Channel{});
  const std::vector<uint8_t> whole = jpkgen::Make(f);
  struct Case {
    size_t keep;  // bytes of the file kept
    int images;
    std::string alert;
  };
  // The directories' places: each image's directory precedes its samples,
  // so a cut a few bytes into directory k + 1 leaves k images.
  std::vector<size_t> dirs;
  auto u16 = [&](size_t at) { return size_t(whole[at]) << 8 | whole[at + 1]; };
  for (size_t at = 8; at != 0 && dirs.size() < 8;) {
    dirs.push_back(at);
    const size_t n = u16(at), next = at + 2 + 12 * n;
    at = u16(next) << 16 | u16(next + 2);
  }
  ASSERT_EQ(dirs.size(), 4u);
  const std::vector<Case> cases = {
      {dirs[1] + 4, 0, "File \"cut.jpk\" is damaged or not in the expected format."},
      {dirs[2] + 4, 1, "File \"cut.jpk\" ends early: only its first image could be read."},
      {dirs[3] + 1, 2, "File \"cut.jpk\" ends early: 2 of its images could be read."},
  };
  for (const Case& c : cases) {
    jpkgen::File cut = f;
    cut.cutAt = int64_t(c.keep);
    gAlerts.clear();
    Notealerts(2);
    open("cut.jpk", jpkgen::Make(cut));
    EXPECT_EQ(Npics, c.images) << c.keep;
    EXPECT_EQ(gAlerts, std::vector<std::string>{c.alert}) << c.keep;
    Closeallimagesquietly();
  }
}

// The real QI file of the samples folder with the peer's readings: six
// channels of 100 x 100 over 0.5 um, each in its default slot's unit and
// with the slot's own level.
TEST_F(Jpk, TheSampleOpensWithThePeersSizesUnitsAndRanges) {
  const std::string dir = readertest::Samplesdir();
  if (!std::filesystem::exists(dir + "jpk_sample_0.jpk-qi-image")) GTEST_SKIP() << "no samples beside the source tree";
  std::filesystem::copy_file(dir + "jpk_sample_0.jpk-qi-image", Path("qi.jpk-qi-image"));
  AnswerNextFileDialog(Path("qi.jpk-qi-image"));
  Fileitem(2);
  struct Want {
    const char* name;
    const char* unit;
    double lowest, highest;
  } want[] = {{"measuredHeight", "m", 3.14285e-6, 3.64259e-6}, {"vDeflection", "N", -1.532e-9, -1.300e-9},
              {"measuredHeight", "m", 3.14532e-6, 3.64343e-6}, {"adhesion", "N", 74.3201e-12, 789.269e-12},
              {"height", "m", 3.07876e-6, 3.61559e-6},         {"slope", "N/m", 0.00616, 0.1138}};
  ASSERT_EQ(Npics, 6);
  for (size_t i = 0; i < 6; ++i) {
    PicInfo* p = images()[i];
    Info = p;
    Generatevalues();
    EXPECT_EQ(p->ImageWidth, 100) << i;
    EXPECT_EQ(p->ImageHeight, 100) << i;
    EXPECT_NEAR(p->XYUnit.str() == "nm" ? p->ScanSizeX / 1000 : p->ScanSizeX, 0.5, 1e-5) << i;
    EXPECT_EQ(p->Instrument.ImageData.str(), want[i].name) << i;
    EXPECT_EQ(base(p), want[i].unit) << i << " " << p->ZUnit.str();
    const double span = want[i].highest - want[i].lowest;
    // A slot of negative multiplier ("height") has its highest values at grey level 254.
    const double a = si(p, Cvalue[254]), b = si(p, Cvalue[1]);
    EXPECT_NEAR(std::min(a, b), want[i].lowest, 0.01 * span) << i;
    EXPECT_NEAR(std::max(a, b), want[i].highest, 0.01 * span) << i;
  }
}

// Channels of reals that hold no finite value (infinities, NaN, a mix, the
// first or last sample, a line, nothing finite), in the second channel:
// black, counted, named in one caution; its finite samples keep the whole
// grey range and their heights, and the first channel is untouched.
TEST_F(Jpk, RealsThatAreNotFiniteAreMissingInTheirChannel) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    jpkgen::File f;
    f.channels[0].real = true;
    jpkgen::Channel second = f.channels[0];
    second.name = "measuredHeight";
    f.channels.push_back(second);
    f.edit = [&](int ch, int64_t i, double v) { return ch == 1 ? c.value(i, f.width, f.height, v) : v; };
    gAlerts.clear();
    Notealerts(3);
    open("damaged.jpk", jpkgen::Make(f));
    clearQueue();
    ASSERT_EQ(Npics, 2) << c.name;
    EXPECT_EQ(images()[0]->Missingsamples, 0) << c.name;
    nonfinite::Expectimage(
        c, images()[1], f.width, f.height,
        [&](int64_t i) { return double(float(jpkgen::Sample(f, 1, int(i % f.width), int(i / f.width)))) * 1e-12; },
        gAlerts, c.name);
    Closeallimagesquietly();
  }
}

}  // namespace
