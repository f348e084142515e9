#include "importers/nanonis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "fileio/info/getinfo.h"
#include "generated/menuitems.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "importers/testing/nanonisgen.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"
#include "measure/results.h"
#include "shell/dispatch.h"
#include "state/settings.h"

namespace {

class Nanonis : public readertest::Readertest {
 protected:
  void SetUp() override {
    readertest::Readertest::SetUp();
    BackScanNanonis = false;
    SetZeroNanonis = true;
  }
  void TearDown() override {
    BackScanNanonis = false;
    SetZeroNanonis = true;
    readertest::Readertest::TearDown();
  }
  void open(const std::string& name, const nanonisgen::File& f, int alerts = 0) {
    openBytes(name, nanonisgen::Make(f), alerts);
  }
};

// The grey level of the sample of image i at (x, r) of the file relative to
// the lowest and highest of that image: 254 for the first, 1 for the last.
TEST_F(Nanonis, EveryChannelOpensCalibratedWithItsNameAndPlace) {
  struct Case {
    const char* what;
    bool real;
    const char* dir;
    bool firstAtTop;  // the file's first line is the image's top line
  };
  const Case cases[] = {{"reals, upward scan", true, "up", false},
                        {"reals, downward scan", true, "down", true},
                        {"integers, upward scan", false, "up", false},
                        {"integers, downward scan, blanks after the word", false, "down  ", true}};
  for (const Case& c : cases) {
    nanonisgen::File f;
    f.real = c.real;
    f.dir = c.dir;
    f.rows[0].calibration = "-3.484E-9";
    f.rows[1].calibration = "1.000E-9";
    open("scan001.sxm", f);
    ASSERT_EQ(Npics, 2) << c.what;
    const char* titles[] = {"scan001 #1 Z", "scan001 #2 Current"};
    const char* units[] = {"m", "A"};
    for (int k = 0; k < 2; ++k) {
      PicInfo* p = images()[size_t(k)];
      EXPECT_EQ(p->Title.str(), titles[k]) << c.what;
      EXPECT_EQ(p->ImageWidth, 7) << c.what;
      EXPECT_EQ(p->ImageHeight, 5) << c.what;
      EXPECT_NEAR(p->ScanSizeX, 2.0, 1e-6) << c.what;
      EXPECT_NEAR(p->ScanSizeY, 1.5, 1e-6) << c.what;
      EXPECT_NEAR(p->ScanStepY, 0.3, 1e-6) << c.what;
      EXPECT_EQ(p->XYUnit.str(), "nm") << c.what;
      EXPECT_EQ(siUnit(p->ZUnit.str()), units[k]) << c.what;
      EXPECT_EQ(p->Instrument.ImageData.str(), k == 0 ? "Z" : "Current") << c.what;
      EXPECT_EQ(p->Instrument.Date.str(), "16/12/15  11:39") << c.what;
      EXPECT_NEAR(p->Instrument.Bias, -0.05, 1e-7) << c.what;
      EXPECT_NEAR(p->Instrument.Rotation, 135.1, 1e-4) << c.what;
      // The first sample of the image is its lowest, the last its highest.
      const int top = c.firstAtTop ? 0 : 4, bottom = 4 - top;
      EXPECT_EQ(pixel(p, 0, top), 254) << c.what << ": first sample";
      EXPECT_EQ(pixel(p, 6, bottom), 1) << c.what << ": last sample";
      // The span of the image: 34 steps of a sample.
      const double steps = 34;
      const double span = c.real ? steps * f.step : steps * std::fabs(k == 0 ? -3.484e-9 : 1e-9) / 65536;
      EXPECT_NEAR(std::fabs(highestSI(p) - lowestSI(p)), span, span * 1e-4) << c.what;
      EXPECT_NEAR(lowest(p), 0.0, 1e-12) << c.what << ": the zero level is set on opening";
    }
    Closeallimagesquietly();
  }
}

// Channel names hold blanks ("LI Demod 1 X"): the table separates its
// fields by tabs, and a table whose tabs became blanks is read from both
// ends. Each channel opens under its whole name, in its unit, with its
// calibration and offset, of integer and of real samples.
TEST_F(Nanonis, ChannelNamesWithBlanksComeOutWhole) {
  SetZeroNanonis = false;  // the file's own levels
  const nanonisgen::Row rows[] = {{"LI Demod 1 X", "A", "2.000E-9", "1.000E-12"},
                                  {"Current (filtered)", "A", "-1.000E-10", "-8.014E-13"},
                                  {"Z", "m", "9.000E-9", "0.000E+0"},
                                  {"Bias  Voltage", "V", "1.000E+1", "5.000E-1"}};
  for (const bool real : {false, true})
    for (const bool blanks : {false, true}) {
      const std::string what = std::string(real ? "reals" : "integers") + (blanks ? ", blanks" : ", tabs");
      nanonisgen::File f;
      f.real = real;
      f.blankTable = blanks;
      f.rows.assign(std::begin(rows), std::end(rows));
      open("lockin.sxm", f);
      ASSERT_EQ(Npics, 4) << what << ::testing::PrintToString(alerts());
      // Blanks within a name are kept as the table holds them; a table of
      // blanks alone holds one between words.
      const char* names[] = {"LI Demod 1 X", "Current (filtered)", "Z", blanks ? "Bias Voltage" : "Bias  Voltage"};
      for (int k = 0; k < 4; ++k) {
        PicInfo* p = images()[size_t(k)];
        EXPECT_EQ(p->Title.str(), "lockin #" + std::to_string(k + 1) + " " + names[k]) << what;
        EXPECT_EQ(p->Instrument.ImageData.str(), names[k]) << what;
        EXPECT_EQ(siUnit(p->ZUnit.str()), rows[k].unit) << what << " " << k;
        // The first and the last sample of the channel's forward image: its
        // lowest and highest counts, whatever the calibration's sign.
        const double cal = std::stod(rows[k].calibration), offset = std::stod(rows[k].offset);
        auto level = [&](int x, int r) {
          const double n = nanonisgen::Number(f, 2 * k, x, r);
          return real ? n * f.step : (n - 3000) * cal / 65536 + offset;
        };
        const double a = level(0, 0), b = level(6, 4), tol = std::fabs(b - a) * 1e-3;
        EXPECT_NEAR(lowestSI(p), a, tol) << what << " " << k;
        EXPECT_NEAR(highestSI(p), b, tol) << what << " " << k;
      }
      Closeallimagesquietly();
    }
}

// A channel that holds one value throughout (a Z channel at constant
// height) stays calibrated in its unit: its value is the file's level,
// also where the zero level is set on opening (counted from its lowest
// sample it would be 0 everywhere), at the cursor and in Get Info.
TEST_F(Nanonis, AConstantChannelKeepsItsValue) {
  for (bool zero : {true, false}) {
    SetZeroNanonis = zero;
    for (bool real : {true, false}) {
      nanonisgen::File f;
      f.real = real;
      f.constant = 0;
      f.rows[0].calibration = "1.000E-9";
      open("flat.sxm", f, 1);
      ASSERT_EQ(Npics, 2);
      PicInfo* p = images()[0];
      Info = p;
      Generatevalues();
      EXPECT_NE(p->DensityFunction, 10) << "zero " << zero << " real " << real;
      EXPECT_EQ(siUnit(p->ZUnit.str()), "m");
      const double level = real ? nanonisgen::Number(f, 0, 0, 0) * f.step : (nanonisgen::Number(f, 0, 0, 0) - 3000) * 1e-9 / 65536;
      const double got = value(p, 3, 2) * siFactor(p->ZUnit.str());
      EXPECT_NEAR(got, level, 1e-6 * std::fabs(level)) << "zero " << zero << " real " << real;
      EXPECT_NE(Infodepth(p).str().find(", every pixel "), std::string::npos) << Infodepth(p).str();
      Closeallimagesquietly();
    }
  }
}

// Small currents read in a unit of their own scale (fA here), not as
// 0.0000 nA: Get Info's depth shows their span.
TEST_F(Nanonis, SmallCurrentsReadInAUnitOfTheirScale) {
  nanonisgen::File f;
  f.step = 1e-15;  // 34 steps: 34 fA over the image
  open("small.sxm", f);
  ASSERT_EQ(Npics, 2);
  PicInfo* p = images()[1];
  EXPECT_EQ(p->ZUnit.str(), "fA");
  const double span = 34 * f.step;
  EXPECT_NEAR(std::fabs(highestSI(p) - lowestSI(p)), span, 1e-3 * span);
  EXPECT_TRUE(Infodepth(p).str().ends_with(" fA")) << Infodepth(p).str();
}

// Backward scans: a second image per channel, mirrored, read from the
// slot after its forward image; the titles say which is which.
TEST_F(Nanonis, BackwardScansOpenMirroredBesideTheirForwardImages) {
  BackScanNanonis = true;
  nanonisgen::File f;
  f.rows.resize(1);
  f.dir = "down";
  open("one.sxm", f);
  ASSERT_EQ(Npics, 2);
  PicInfo* fwd = images()[0];
  PicInfo* bwd = images()[1];
  EXPECT_EQ(fwd->Title.str(), "one.sxm >>>");
  EXPECT_EQ(bwd->Title.str(), "one.sxm <<<");
  // A downward scan starts at the top; the backward one from the right.
  EXPECT_EQ(pixel(fwd, 0, 0), 254);
  EXPECT_EQ(pixel(bwd, 6, 0), 254);
  EXPECT_EQ(pixel(bwd, 0, 4), 1);
  // The backward image holds the samples of the second slot, not the first.
  SetZeroNanonis = false;
  Closeallimagesquietly();
  open("one.sxm", f);
  ASSERT_EQ(Npics, 2);
  const double first = nanonisgen::Number(f, 1, 0, 0) * f.step;
  const double quantum = 34 * f.step / 2000;  // the import's resolution: 4,000 steps over the span
  EXPECT_NEAR(lowestSI(images()[1]), first, quantum);
  const double forward = nanonisgen::Number(f, 0, 0, 0) * f.step;
  EXPECT_NEAR(lowestSI(images()[0]), forward, quantum);
}

// Channels recorded one way hold one image each, as the table's direction
// says: every image reads its own samples, under its own name and unit, the
// backward ones mirrored; a backward-only channel is shown whether or not
// backward scans are asked for.
TEST_F(Nanonis, EachChannelHoldsTheImagesOfItsDirections) {
  SetZeroNanonis = false;
  struct Case {
    std::vector<const char*> dirs;
    bool back;
    // The file's image of each window, in order, and whether it is a backward one.
    std::vector<std::pair<int, bool>> windows;
  };
  const Case cases[] = {
      {{"forward", "forward", "forward"}, false, {{0, false}, {1, false}, {2, false}}},
      {{"forward", "forward", "forward"}, true, {{0, false}, {1, false}, {2, false}}},
      {{"both", "forward", "backward"}, false, {{0, false}, {2, false}, {3, true}}},
      {{"both", "forward", "backward"}, true, {{0, false}, {1, true}, {2, false}, {3, true}}},
      {{"backward", "both"}, false, {{0, true}, {1, false}}},
  };
  const char* names[] = {"Z", "Current", "Bias"};
  const char* units[] = {"m", "A", "V"};
  for (const Case& c : cases) {
    BackScanNanonis = c.back;
    nanonisgen::File f;
    f.rows.clear();
    std::string what = c.back ? "backward scans:" : "forward scans:";
    for (size_t k = 0; k < c.dirs.size(); ++k) {
      f.rows.push_back(nanonisgen::Row{names[k], units[k], "1.000E+0", "0.000E+0", c.dirs[k]});
      what += std::string(" ") + c.dirs[k];
    }
    alerts().clear();
    open("dirs.sxm", f, 1);
    EXPECT_TRUE(alerts().empty()) << what << ": " << ::testing::PrintToString(alerts());
    ASSERT_EQ(size_t(Npics), c.windows.size()) << what;
    // The rows of the windows, by the images they hold.
    std::vector<int> row;
    for (size_t k = 0; k < c.dirs.size(); ++k)
      for (int n = 0; n < nanonisgen::Images(f.rows[k]); ++n) row.push_back(int(k));
    for (size_t w = 0; w < c.windows.size(); ++w) {
      const auto [image, backward] = c.windows[w];
      PicInfo* p = images()[w];
      const int k = row[size_t(image)];
      EXPECT_EQ(p->Instrument.ImageData.str(), names[k]) << what << ", window " << w;
      EXPECT_EQ(siUnit(p->ZUnit.str()), units[k]) << what << ", window " << w;
      const std::string title = p->Title.str();
      EXPECT_EQ(title.rfind("dirs #" + std::to_string(k + 1) + " " + names[k], 0), 0u) << what << ": " << title;
      EXPECT_EQ(title.ends_with(" <<<"), backward) << what << ": " << title;
      EXPECT_EQ(title.ends_with(" >>>"), !backward && c.back) << what << ": " << title;
      // Its first sample is its lowest: at the left of the upward scan's
      // bottom line, at the right when the image is a backward one.
      EXPECT_EQ(pixel(p, backward ? f.width - 1 : 0, f.height - 1), 254) << what << ", window " << w;
      EXPECT_NEAR(lowestSI(p), nanonisgen::Number(f, image, 0, 0) * f.step, 34 * f.step / 2000) << what << ", window " << w;
    }
    Closeallimagesquietly();
  }
}

// Cut to 31 characters, a title keeps what tells its image apart: the
// channel, the levelling's suffix and the direction mark; the file's name
// gives way.
TEST_F(Nanonis, LongNamesGiveWayToTheChannelSuffixAndMark) {
  BackScanNanonis = true;
  const bool shown = ShowCompSuffix;
  ShowCompSuffix = true;
  nanonisgen::File f;
  f.wave = 40;
  XYtiltCompensation = true;
  open("a_very_long_scan_file_name_0042.sxm", f);
  XYtiltCompensation = false;
  ShowCompSuffix = shown;
  ASSERT_EQ(Npics, 4);
  const char* want[] = {"a_very_long_scan_fil #1 Z-T >>>", "a_very_long_scan_fil #1 Z-T <<<",
                        "a_very_long_sc #2 Current-T >>>", "a_very_long_sc #2 Current-T <<<"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(images()[size_t(k)]->Title.str(), want[k]);
}

// The channel choice: an unwanted channel is logged and still holds its
// two slots, so the next wanted one reads its own samples.
TEST_F(Nanonis, AnUnwantedChannelKeepsItsPlaceInTheData) {
  MultiImage[0] = 4;  // current channels
  SetZeroNanonis = false;
  nanonisgen::File f;
  open("choice.sxm", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Instrument.ImageData.str(), "Current");
  EXPECT_TRUE(logHas("Skip Image#1"));
  const double first = nanonisgen::Number(f, 2, 0, 0) * f.step;
  EXPECT_NEAR(lowestSI(Info), first, 34 * f.step / 2000);
}

// The recorded path is text in the instrument's encoding: a Windows-1252
// "\xFC" in it is part of the header, which ends at its own mark.
TEST_F(Nanonis, AHeaderWithWindowsLettersOpens) {
  nanonisgen::File f;
  f.extraHeader = ":REC_PATH:\nC:\\Users\\M\xFCller\\Data\\scan001.sxm\n";
  open("path.sxm", f);
  EXPECT_EQ(Npics, 2);
  EXPECT_TRUE(alerts().empty()) << alerts()[0];
}

// A file cut inside a later channel's samples keeps the images before it,
// with one caution.
TEST_F(Nanonis, AFileCutInALaterChannelSaysItEndsEarly) {
  nanonisgen::File f;
  f.cutData = 7 * 5 * 4 * 2 + 9;  // into the second channel's forward image
  std::vector<uint8_t> b = nanonisgen::Make(f);
  // A sample of the first image holds a CR LF pair, as samples of real data do now and then.
  const size_t first = b.size() + f.cutData - 4 * size_t(7 * 5 * 4) + 9;
  b[first] = '\r';
  b[first + 1] = '\n';
  alerts().clear();
  Notealerts(2);
  openBytes("cut.sxm", b);
  EXPECT_EQ(Npics, 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"File \"cut.sxm\" ends early: only its first image could be read."});
}

// Text-mode transfers change every line end of a file, its samples' bytes
// too: one that made them two bytes is longer than its images and is
// refused. A shorter file was cut short where its data still hold a CR LF
// pair or no line feed (a transfer that made line ends one byte leaves no
// pair): what it holds whole opens with the caution that it ends early,
// also when the cut lies in an image not asked for. Without a pair it may
// as well have lost a byte at each line end, every image after the first
// line feed moved: only the images before it open, and the caution says
// why; none, and it is refused.
TEST_F(Nanonis, FilesOfAnotherLengthThanTheirImagesAreRefusedOrCautioned) {
  using transfer::Texttransfer;
  nanonisgen::File f;
  std::vector<uint8_t> plain = nanonisgen::Make(f);
  const size_t image = size_t(f.width * f.height * 4);
  const size_t data = plain.size() - 4 * image;
  for (size_t i = data; i < plain.size(); ++i)
    if (plain[i] == '\n' || plain[i] == '\r') plain[i] = 0x0B;  // samples of neither
  // A sample of image k (from 0) whose bytes hold a CR LF pair, or a line feed, as samples do.
  auto with = [&](size_t k, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> b = plain;
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(data + k * image + 9));
    return b;
  };
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  const std::string early = "File \"sent.sxm\" ends early: ";
  const std::string lost =
      "File \"sent.sxm\" is shorter than its header says: it was cut short, or lost bytes in a text-mode transfer "
      "that made line ends one byte. ";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool back;
    int windows;
    std::string message;  // the alert begins so
  };
  const Case cases[] = {
      {"line ends made two bytes", Texttransfer(with(3, {'\r', '\n'}), true), false, 0,
       "File \"sent.sxm\" is damaged or not in the expected format: its header describes"},
      {"bytes added at the end", [&] { auto b = plain; b.insert(b.end(), 16, 0); return b; }(), false, 0,
       "File \"sent.sxm\" is damaged or not in the expected format: its header describes"},
      {"cut, a CR LF pair in the data", cut(with(0, {'\r', '\n'}), 100), true, 3, early + "3 of its images"},
      {"cut, no line feed in the data", cut(plain, 100), true, 3, early + "3 of its images"},
      {"cut in an image not asked for", cut(with(0, {'\r', '\n'}), 100), false, 2, early + "2 of its images"},
      {"line ends made one byte in the last image", Texttransfer(with(3, {'\r', '\n'}), false), true, 3,
       lost + "Only the 3 images"},
      {"line ends made one byte in the second image", Texttransfer(with(1, {'\r', '\n'}), false), true, 1,
       lost + "Only its first image"},
      {"line ends made one byte in the first image", Texttransfer(with(0, {'\r', '\n'}), false), true, 0,
       "File \"sent.sxm\" is damaged or not in the expected format: its header describes"},
      {"cut, a line feed in the third image", cut(with(2, {'\n'}), 100), true, 2, lost + "Only the 2 images"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackScanNanonis = c.back;
    alerts().clear();
    Notealerts(2);
    openBytes("sent.sxm", c.bytes);
    EXPECT_EQ(Npics, c.windows);
    ASSERT_EQ(alerts().size(), 1u) << ::testing::PrintToString(alerts());
    EXPECT_EQ(alerts()[0].rfind(c.message, 0), 0u) << alerts()[0];
    Closeallimagesquietly();
  }
}

TEST_F(Nanonis, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    nanonisgen::File f;
    const char* message;
  };
  std::vector<Case> cases;
  {
    Case c{"no end mark", {}, "is corrupt"};
    c.f.mark = false;
    cases.push_back(c);
  }
  {
    Case c{"short data", {}, "is damaged or not in the expected format"};
    c.f.cutData = 7 * 5 * 4 + 9;  // into the forward image
    c.f.rows.resize(1);
    cases.push_back(c);
  }
  {
    Case c{"no size", {}, "Error reading image size"};
    c.f.width = 0;
    cases.push_back(c);
  }
  {
    Case c{"no table", {}, "is corrupt"};
    c.f.rows.clear();
    cases.push_back(c);
  }
  // A scale that reads as no number is damage, never the stand-in 808080.
  for (const char* range : {"abc           1.500000E-9", "2.000000E-9", ""}) {
    Case c{"scan range", {}, "its header's \"SCAN_RANGE\" holds"};
    c.f.range = range;
    cases.push_back(c);
  }
  // The direction turns every image: one that is neither up nor down is damage.
  for (const char* dir : {"dowm", "upp", "Down", "", "0"}) {
    Case c{"scan direction", {}, "its header's \"SCAN_DIR\" holds"};
    c.f.dir = dir;
    cases.push_back(c);
  }
  {
    Case c{"no scan direction", {}, "its header has no \"SCAN_DIR\""};
    c.f.noDir = true;
    cases.push_back(c);
  }
  {
    Case c{"integer calibration", {}, "which is no calibration and offset"};
    c.f.real = false;
    c.f.rows[1].calibration = "abc";
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    alerts().clear();
    Notealerts(2);
    open("bad.sxm", c.f);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (alerts().empty() ? "" : alerts()[0]);
    Closeallimagesquietly();
  }
}

// Zeroed and erased bytes in the header, as a damaged file holds them: in
// a descriptive value the file opens with a caution that the header is
// damaged; in the scan range (the scale) it is refused, by one message.
TEST_F(Nanonis, BytesNoTextHoldsInTheHeaderAreCautionedOrRefused) {
  for (const char b : {'\0', '\xFF'})
    for (bool scale : {false, true}) {
      nanonisgen::File f;
      const std::string junk = std::string(4, b);
      if (scale) f.range = "2.00" + junk + "0E-9           1.500000E-9";
      else f.extraHeader = ":COMMENT:\nscan 2.00" + junk + "0 nm\n";
      alerts().clear();
      Notealerts(2);
      open("bytes.sxm", f);
      EXPECT_EQ(Npics, scale ? 0 : 2) << int(b);
      ASSERT_EQ(alerts().size(), 1u) << int(b) << ::testing::PrintToString(alerts());
      if (scale)
        EXPECT_EQ(alerts()[0].rfind("File \"bytes.sxm\" is damaged or not in the expected format: its header's "
                                    "\"SCAN_RANGE\" holds \"",
                                    0),
                  0u)
            << alerts()[0];
      else
        EXPECT_EQ(alerts()[0], "The header of file \"bytes.sxm\" holds bytes that no text holds: the file may be "
                               "damaged, and some parameters may be wrong.");
      Closeallimagesquietly();
    }
}

// The real files: the peer's sizes, units and values. Reals are the
// physical values themselves (the table's calibration is already in them).
TEST_F(Nanonis, TheSamplesOpenWithThePeersValues) {
  SetZeroNanonis = false;
  BackScanNanonis = true;
  Notealerts(2);  // the constant Z images: "differ by less than 32", once for both
  if (!openSample("nanonis_stm_Au_mica_195.sxm")) GTEST_SKIP() << "no samples beside the source tree";
  ASSERT_EQ(alerts().size(), 1u);
  // Cut to 31 characters, the titles keep their direction marks whole.
  EXPECT_EQ(alerts()[0], "Maximum and minimum intensities differ by less than 32 in \"nanonis_stm_Au_mica_19 #1 Z >>>\", "
                         "\"nanonis_stm_Au_mica_19 #1 Z <<<\" of file \"nanonis_stm_Au_mica_195.sxm\". The images may "
                         "contain artefacts.");
  ASSERT_EQ(Npics, 4);
  for (PicInfo* p : images()) {
    EXPECT_EQ(p->ImageWidth, 256);
    EXPECT_EQ(p->ImageHeight, 256);
    EXPECT_NEAR(p->ScanSizeX, 4.0, 1e-5);
    EXPECT_NEAR(p->ScanSizeY, 4.0, 1e-5);
  }
  EXPECT_EQ(images()[0]->Title.str(), "nanonis_stm_Au_mica_19 #1 Z >>>");
  EXPECT_EQ(siUnit(images()[0]->ZUnit.str()), "m");
  // Constant: every pixel holds the file's value, in its unit.
  EXPECT_NEAR(value(images()[0], 10, 20) * siFactor(images()[0]->ZUnit.str()), 1.72439e-11, 1e-16);
  EXPECT_EQ(siUnit(images()[2]->ZUnit.str()), "A");
  // Within the import's resolution, 4,000 steps over the span.
  EXPECT_NEAR(lowestSI(images()[2]), -9.67848e-9, 5e-12);
  EXPECT_NEAR(highestSI(images()[2]), -1.5139e-11, 5e-12);
  EXPECT_NEAR(lowestSI(images()[3]), -9.0053e-9, 5e-12);
  EXPECT_NEAR(highestSI(images()[3]), -1.44356e-11, 5e-12);
  Closeallimagesquietly();

  BackScanNanonis = false;
  Notealerts(1);
  ASSERT_TRUE(openSample("nanonis_afm_A151216.sxm"));
  EXPECT_EQ(alerts().size(), 1u);  // the alerts of this open only
  ASSERT_EQ(Npics, 9);
  struct Want {
    const char* unit;
    double low, high;
  };
  // Forward images: Z, Input_4, Current, Phase, Amplitude, Frequency_Shift, Excitation, LIX, LIY.
  const Want want[] = {{"m", -2.18616e-08, -2.18616e-08},   {"V", -0.00117343, 0.00150481},
                       {"A", -2.59439e-14, 3.41183e-13},    {"\xA1", -1.47668, 2.0335},
                       {"m", 9.91674e-11, 1.00694e-10},     {"Hz", -4.84073, -1.46653},
                       {"V", -0.00205578, 0.0173972},       {"A", -8.73883e-15, 7.78189e-15},
                       {"A", -8.0363e-15, 7.15348e-15}};
  for (int i = 0; i < 9; ++i) {
    PicInfo* p = images()[size_t(i)];
    EXPECT_EQ(p->ImageWidth, 128) << i;
    EXPECT_NEAR(p->ScanSizeX, 2.0, 1e-5) << i;
    EXPECT_EQ(siUnit(p->ZUnit.str()), want[i].unit) << i;
    const double tol = std::max(std::fabs(want[i].high - want[i].low) / 2000, 1e-5 * std::fabs(want[i].low));
    if (want[i].low == want[i].high) {  // constant: the middle grey holds the value
      EXPECT_NEAR(value(p, 5, 5) * siFactor(p->ZUnit.str()), want[i].low, tol) << i;
      continue;
    }
    EXPECT_NEAR(lowestSI(p), want[i].low, tol) << i;
    EXPECT_NEAR(highestSI(p), want[i].high, tol) << i;
  }
}

// A scan stopped early: the lines it did not scan hold NaN in every image,
// as the instrument writes them. They show black, take no part in the
// scaling, the load-time levelling or Measure, and one caution counts them:
// the lines it scanned read as a file of those lines alone does, in either
// scan direction, with every levelling, in every image and the one in front.
TEST_F(Nanonis, AScanStoppedEarlyReadsItsScannedLinesAsAFileOfThemAlone) {
  struct Size {
    int width, height, stopped;
  };
  const Size sizes[] = {{7, 5, 1}, {16, 12, 5}, {40, 33, 30}};
  enum Level { None, Tilt, Quadratic, Lines };
  Measurements = Measurementbit(1) | Measurementbit(0);  // area and mean
  for (const Size& z : sizes)
    for (const char* dir : {"up", "down"})
      for (Level level : {None, Tilt, Quadratic, Lines})
        for (bool back : {false, true}) {
          const std::string what = std::to_string(z.width) + "x" + std::to_string(z.height) + " stopped " +
                                   std::to_string(z.stopped) + " " + dir + " levelling " + std::to_string(level) +
                                   (back ? " with backward scans" : "");
          BackScanNanonis = back;
          nanonisgen::File f;
          f.width = z.width;
          f.height = z.height;
          f.dir = dir;
          f.wave = 40;
          f.stopped = z.stopped;
          nanonisgen::File scanned = f;
          scanned.height = z.height - z.stopped;
          scanned.stopped = 0;
          auto readAll = [&](const nanonisgen::File& file, int alerts) {
            Closeallimagesquietly();
            resetState();
            XYtiltCompensation = level == Tilt;
            QuadraticBgndSub = level == Quadratic;
            LineByLineFit = level == Lines;
            open("stopped.sxm", file, alerts);
            XYtiltCompensation = QuadraticBgndSub = LineByLineFit = false;
            std::vector<std::vector<UInt8>> px;
            std::vector<double> means;
            for (PicInfo* p : images()) {
              // The heights, as the Info window reads them out, from the zero set on opening.
              means.push_back(span(p));
              px.push_back(pixels(p));
              // Analyze > Measure of the whole image, as a user does.
              SelectWindow(p->Wptr);
              Info = p;
              Domenucommand((SInt32(Menu::Analyze::kId) << 16) | Menu::Analyze::Measure);
              means.push_back(Mean[size_t(Mcount)]);
              means.push_back(Pixelcount[size_t(Mcount)]);  // the samples that hold a value
            }
            return std::make_pair(px, means);
          };
          const auto [want, wantMeans] = readAll(scanned, 0);
          const auto [got, gotMeans] = readAll(f, 2);
          ASSERT_EQ(got.size(), back ? 4u : 2u) << what;
          ASSERT_EQ(alerts().size(), 1u) << what;
          EXPECT_NE(alerts()[0].find(std::to_string(z.stopped) + (z.stopped == 1 ? " line of " : " lines of ")),
                    std::string::npos)
              << what << ": " << alerts()[0];
          EXPECT_NE(alerts()[0].find("not scanned"), std::string::npos) << alerts()[0];
          // An upward scan shows its first line at the bottom: the lines
          // not scanned are at the top.
          const bool up = std::string(dir) == "up";
          const int good = z.height - z.stopped;
          for (size_t k = 0; k < got.size(); ++k) {
            int same = 0, black = 0;
            for (int y = 0; y < z.height; ++y)
              for (int x = 0; x < z.width; ++x) {
                const UInt8 v = got[k][size_t(y * z.width + x)];
                const int ys = up ? y - z.stopped : y;
                if (ys < 0 || ys >= good) black += v == 255;
                else same += v == want[k][size_t(ys * z.width + x)];
              }
            EXPECT_EQ(black, z.stopped * z.width) << what << ", image " << k;
            EXPECT_EQ(same, good * z.width) << what << ", image " << k;
          }
          for (size_t k = 0; k < gotMeans.size(); ++k)
            EXPECT_FLOAT_EQ(gotMeans[k], wantMeans[k]) << what << ", value " << k % 3 << " of image " << k / 3;
          Closeallimagesquietly();
        }
}

// The real scan as if stopped after 176 of its 256 lines: its last 80 lines
// NaN in every image. Levelled on load, each image's scanned lines use the
// whole grey range and are those of a file of the 176 lines alone.
TEST_F(Nanonis, TheSampleStoppedEarlyReadsItsScannedLinesAsAFileOfThemAlone) {
  const std::string path = sample("nanonis_stm_generic_4_5.sxm");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> intact((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string head(intact.begin(), intact.begin() + 4096);
  const size_t start = head.find("\x1A\x04") + 2, image = 256 * 256 * 4, line = 256 * 4;
  ASSERT_EQ(intact.size(), start + 4 * image);
  std::vector<uint8_t> stopped = intact;
  std::vector<uint8_t> alone(intact.begin(), intact.begin() + long(start));
  const std::string pixels = "       256       256";
  const size_t at = head.find(pixels);
  ASSERT_NE(at, std::string::npos);
  std::memcpy(alone.data() + at, "       256       176", pixels.size());
  for (size_t k = 0; k < 4; ++k) {
    const auto first = intact.begin() + long(start + k * image);
    alone.insert(alone.end(), first, first + long(176 * line));
    for (size_t i = start + k * image + 176 * line; i < start + (k + 1) * image; i += 4)
      std::memcpy(stopped.data() + i, "\x7F\xC0\0\0", 4);
  }
  BackScanNanonis = true;
  auto read = [&](const std::vector<uint8_t>& bytes, int alerts) {
    Closeallimagesquietly();
    resetState();
    XYtiltCompensation = true;
    openBytes("stopped.sxm", bytes, alerts);
    XYtiltCompensation = false;
    return allpixels();
  };
  const auto want = read(alone, 0);
  const auto got = read(stopped, 1);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(alerted("80 lines of \"stopped #1 Z-T >>>\", \"stopped #1 Z-T <<<\", \"stopped #2 Current-T >>>\", "
                      "\"stopped #2 Current-T <<<\" were not scanned (file \"stopped.sxm\")"))
      << ::testing::PrintToString(alerts());
  for (size_t k = 0; k < 4; ++k) {
    // A downward scan: its first line at the top.
    EXPECT_TRUE(std::equal(want[k].begin(), want[k].end(), got[k].begin())) << "image " << k;
    EXPECT_TRUE(std::all_of(got[k].begin() + 176 * 256, got[k].end(), [](UInt8 v) { return v == 255; })) << "image " << k;
    std::vector<bool> level(256, false);
    for (size_t i = 0; i < 176 * 256; ++i) level[got[k][i]] = true;
    EXPECT_GT(std::count(level.begin(), level.end(), true), 200) << "image " << k;
  }
}

// Spectra are not scans: the files get a message and no window.
TEST_F(Nanonis, SpectrumFilesOpenNoImage) {
  for (const char* name : {"nanonis_bias_spectroscopy.dat", "nanonis_grid_lockin.3ds"}) {
    alerts().clear();
    Notealerts(2);
    if (!openSample(name)) GTEST_SKIP() << "no samples beside the source tree";
    EXPECT_EQ(Npics, 0) << name;
    EXPECT_EQ(alerts(), std::vector<std::string>{"The file \"" + std::string(name) +
                                                 "\" is a Nanonis spectroscopy file: it holds spectra, not an image."});
    Closeallimagesquietly();
  }
}

// Reals that hold no finite value in the second channel (infinities, NaN,
// a mix, the first or last sample, a line, nothing finite): black, counted,
// named in one caution; the channel's finite samples keep the whole grey
// range and their depth, and the first channel is untouched. Levelled on
// load, an infinity is left out just as a NaN at its place is.
TEST_F(Nanonis, SamplesThatAreNotFiniteAreMissingInTheirChannel) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    nanonisgen::File f;
    f.width = 9;
    f.height = 6;
    f.wave = 3;
    auto damaged = [&](bool asNaN) {
      nanonisgen::File d = f;
      d.edit = [&c, &d, asNaN](int k, int64_t i, double v) {
        if (k != 2) return v;  // the forward current, the second image shown
        const double w = c.value(i, d.width, d.height, v);
        return asNaN && !std::isfinite(w) ? nonfinite::kNaN : w;
      };
      return d;
    };
    open("damaged.sxm", damaged(false), 3);
    ASSERT_EQ(Npics, 2) << c.name;
    const std::vector<std::string> said = alerts();
    EXPECT_EQ(images()[0]->Missingsamples, 0) << c.name;
    nonfinite::Expectimage(c, images()[1], f.width, f.height,
                           [&](int64_t i) {
                             const int x = int(i % f.width), r = int(i / f.width);
                             return double(float((nanonisgen::Number(f, 2, x, r) + f.wave * std::sin(x * 0.05) *
                                                                                      std::cos(r * 0.03)) *
                                                 f.step));
                           },
                           said, c.name);
    // The channel's title is not the file's name: the caution names the file too.
    EXPECT_TRUE(readertest::Readertest::alerted("(file \"damaged.sxm\")")) << ::testing::PrintToString(said);
    Closeallimagesquietly();
    auto levelled = [&](bool asNaN) {
      XYtiltCompensation = LineByLineFit = true;
      open("levelled.sxm", damaged(asNaN), 3);
      XYtiltCompensation = LineByLineFit = false;
      const auto px = allpixels();
      Closeallimagesquietly();
      return px;
    };
    EXPECT_EQ(levelled(false), levelled(true)) << c.name << ", levelled on load";
  }
}

// A scan of many channels stopped early, one of them with an infinite
// sample, under a long name: its caution shows whole in its alert, the
// images it has no room to name counted, the file named.
TEST_F(Nanonis, TheCautionOfManyImagesShowsWholeInItsAlert) {
  BackScanNanonis = true;
  const struct Case {
    std::string name, channel;  // the file's, and its channels' (and a number)
  } cases[] = {{"s.sxm", "LI Demod"},
               {"scan of the second week, sample twelve, tip B 0042.sxm", "LI Demod"},
               {"MWMWM WMWMW MWMWM WMWMW MWMWM WMWMW MWMWM.sxm", "WMWMWMWMWMWM"}};  // of the widest letters
  for (const Case& c : cases) {
    nanonisgen::File f;
    f.rows.clear();
    for (int k = 1; k <= 8; ++k) f.rows.push_back(nanonisgen::Row{c.channel + std::to_string(k), "A"});
    f.stopped = 2;
    f.edit = [](int k, int64_t i, double v) { return k == 5 && i == 3 ? nonfinite::kInf : v; };
    dialogdrive::Peek peek({2});  // the caution's text
    drive::Script("peek\nalert click 1\n");
    openBytes(c.name, nanonisgen::Make(f));
    clearQueue();
    ASSERT_EQ(Npics, 16) << c.name;
    ASSERT_EQ(peek.seen.size(), 1u) << c.name;
    const std::string t = peek.seen[0].texts[0];
    EXPECT_TRUE(peek.seen[0].fit) << t;
    EXPECT_TRUE(t.ends_with(" were not scanned, and some samples are infinite (file \"" + c.name +
                            "\"). Such samples are shown black and left out of the scaling, levelling and measurements."))
        << t;
    // Every image is named, in order, or counted.
    const size_t named = size_t(std::count(t.begin(), t.end(), '"')) / 2 - 1;
    const size_t other = t.find(" other images were"), at = other != std::string::npos ? other : t.find(" images were");
    ASSERT_NE(at, std::string::npos) << t;
    EXPECT_EQ(named + std::stoul(t.substr(t.rfind(' ', at - 1) + 1)), 16u) << t;
    std::string list;
    for (size_t k = 0; k < named; ++k) list += (k ? ", \"" : "\"") + images()[k]->Title.str() + "\"";
    EXPECT_TRUE(t.starts_with("2 lines of " + list + (named ? " and " : ""))) << t;
    Closeallimagesquietly();
  }
}

// Many channels of narrow range, under a long name: the caution shows whole
// in its alert, the images it has no room to name counted, the file named.
TEST_F(Nanonis, TheNarrowRangeCautionOfManyImagesShowsWholeInItsAlert) {
  BackScanNanonis = true;
  const struct Case {
    std::string name, channel;
    int rows;
  } cases[] = {{"s.sxm", "Z", 2},
               {"s.sxm", "LIDemod", 8},
               {"scan of the second week, sample twelve, tip B 0042.sxm", "LIDemod", 8},
               {"MWMWM WMWMW MWMWM WMWMW MWMWM WMWMW MWMWM.sxm", "WMWMWMWMWMWM", 8}};  // of the widest letters
  for (const Case& c : cases) {
    nanonisgen::File f;
    f.real = false;  // integers rising by 24 over each image: less than 32
    f.width = f.height = 5;
    f.rows.clear();
    for (int k = 1; k <= c.rows; ++k) f.rows.push_back(nanonisgen::Row{c.channel + std::to_string(k), "A"});
    dialogdrive::Peek peek({2});  // the caution's text
    drive::Script("peek\nalert click 1\n");
    openBytes(c.name, nanonisgen::Make(f));
    clearQueue();
    const size_t n = size_t(2 * c.rows);
    ASSERT_EQ(Npics, SInt16(n)) << c.name << (peek.seen.empty() ? "" : ": " + peek.seen[0].texts[0]);
    ASSERT_EQ(peek.seen.size(), 1u) << c.name;
    const std::string t = peek.seen[0].texts[0];
    EXPECT_TRUE(peek.seen[0].fit) << t;
    EXPECT_LE(t.size(), 255u) << t;
    EXPECT_TRUE(t.starts_with("Maximum and minimum intensities differ by less than 32 in ")) << t;
    EXPECT_TRUE(t.ends_with(" of file \"" + c.name + "\". The images may contain artefacts.")) << t;
    // Every image is named, in order, or counted.
    const size_t named = size_t(std::count(t.begin(), t.end(), '"')) / 2 - 1;
    std::string list;
    for (size_t k = 0; k < named; ++k) list += (k ? ", \"" : "\"") + images()[k]->Title.str() + "\"";
    if (named < n)
      list += (named ? " and " + std::to_string(n - named) + " other image" : std::to_string(n - named) + " image") +
              (n - named == 1 ? "" : "s");
    EXPECT_NE(t.find(" in " + list + " of file "), std::string::npos) << t;
    Closeallimagesquietly();
  }
}

}  // namespace
