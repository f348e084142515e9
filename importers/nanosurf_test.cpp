#include "importers/nanosurf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "importers/testing/nanosurfgen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"

namespace {

class Nanosurf : public readertest::Readertest {
 protected:
  void open(const std::string& name, const nanosurfgen::File& f) { openBytes(name, nanosurfgen::Make(f)); }
  // The span of channel c's samples in SI units: the channel's range over
  // the whole width of the samples.
  static double span(const nanosurfgen::File& f, int c, double range) {
    const double first = double(nanosurfgen::Sample(f, c, 0, 0));
    const double last = double(nanosurfgen::Sample(f, c, f.width - 1, f.height - 1));
    return (last - first) * range / std::ldexp(1.0, f.bits);
  }
};

TEST_F(Nanosurf, EveryChannelOpensWithItsDirectionScaleAndPlace) {
  struct Case {
    const char* name;
    int bits;
  };
  for (const Case c : {Case{"scan.nid", 16}, Case{"scan.nid", 32}, Case{"scan.ezd", 8}}) {
    nanosurfgen::File f;
    f.bits = c.bits;
    f.writeSaveBits = c.bits != 8;
    open(c.name, f);
    ASSERT_EQ(Npics, 4) << c.bits;
    const char* titles[] = {"scan Z-Axis forward", "scan Amplitude forward", "scan Z-Axis backward",
                            "scan Amplitude backward"};
    for (int k = 0; k < 4; ++k) {
      PicInfo* p = images()[size_t(k)];
      EXPECT_EQ(p->Title.str(), titles[k]) << c.bits;
      EXPECT_EQ(p->ImageWidth, 9) << c.bits;
      EXPECT_EQ(p->ImageHeight, 6) << c.bits;
      EXPECT_EQ(p->XYUnit.str(), "\xB5m") << c.bits;
      EXPECT_NEAR(p->ScanSizeX, 7.0, 1e-5) << c.bits;
      EXPECT_NEAR(p->ScanSizeY, 4.666667, 1e-5) << c.bits;
      EXPECT_NEAR(p->Instrument.Rotation, 12.5, 1e-6) << c.bits;
      EXPECT_NEAR(p->Instrument.Value, 20, 1e-6) << c.bits << ": a set point in nN is the force";
      EXPECT_EQ(p->Instrument.Date.str(), "03-06-22  14:03") << c.bits;
      EXPECT_EQ(p->Instrument.TimePerPoint, 556) << c.bits;
      const bool z = k % 2 == 0;
      EXPECT_EQ(siUnit(p->ZUnit.str()), z ? "m" : "V") << c.bits;
      // Stored bottom line first: the first sample is the lowest, at the
      // bottom left (bytes are not spread over the grey levels).
      const int first = pixel(p, 0, 5), last = pixel(p, 8, 0);
      if (c.bits != 8) {
        EXPECT_EQ(first, 254) << c.bits;
        EXPECT_EQ(last, 1) << c.bits;
      } else {
        EXPECT_EQ(first, 255 - nanosurfgen::Sample(f, k, 0, 0));
        EXPECT_EQ(last, 255 - nanosurfgen::Sample(f, k, 8, 5));
      }
      Info = p;
      Generatevalues();
      const double want = span(f, k, z ? 1.872e-6 : 10);
      const double got = (Cvalue[last] - Cvalue[first]) * siFactor(p->ZUnit.str());
      EXPECT_NEAR(got, want, want * 2e-3) << c.bits << " channel " << k;
    }
    Closeallimagesquietly();
  }
}

// Line scans and unwanted channels are passed over, and still move the
// data on by their size.
// A group of more channel entries than 16 (instruments write 21) opens the
// entries the file has.
TEST_F(Nanosurf, GroupsOfManyEntriesOpen) {
  nanosurfgen::File f;
  f.groupCount = 2;
  f.countPerGroup = 21;
  f.channels = {{0, 1, "Z-Axis"}, {0, 20, "Amplitude", "V", "10", "-5"}, {1, 17, "Z-Axis"}};
  openBytes("many.nid", nanosurfgen::Make(f));
  ASSERT_EQ(Npics, 3) << (alerts().empty() ? "" : alerts()[0]);
  EXPECT_EQ(images()[1]->Instrument.ImageData.str(), "Amplitude");
  EXPECT_EQ(siUnit(images()[1]->ZUnit.str()), "V");
}

TEST_F(Nanosurf, PassedOverChannelsKeepTheirPlaceInTheData) {
  nanosurfgen::File f;
  f.channels[1].lines = 1;
  MultiImage[0] = 3;  // amplitude channels
  open("skip.nid", f);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "skip Amplitude backward");
  EXPECT_TRUE(logHas("Skip Image#1 Z-Axis"));
  EXPECT_TRUE(logHas("Skip Image#3 Z-Axis"));
  EXPECT_FALSE(logHas("Skip Image#2")) << "a line scan is not a channel the choice refused";
  // Channel 4 is read from its own samples: past channel 2's single line.
  const double want = span(f, 3, 10);
  EXPECT_NEAR(highestSI(Info) - lowestSI(Info), want, want * 2e-3);
}

// Entry 1 of a group is not entry 10: sparse entries keep their own sections.
TEST_F(Nanosurf, EntriesAreTakenByTheirWholeNumber) {
  nanosurfgen::File f;
  f.countPerGroup = 16;
  f.groupCount = 1;
  f.channels = {{0, 10, "Z-Axis"}, {0, 11, "Amplitude", "V", "10", "-5"}};
  open("sparse.nid", f);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Instrument.ImageData.str(), "Z-Axis");
  EXPECT_EQ(images()[1]->Instrument.ImageData.str(), "Amplitude");
}

// Header values are text in the instrument's encoding: a UTF-8 comment
// (CJK) and a Latin-1 letter above 230 in a parameter name are read as
// text, and the channels behind them keep their sections.
TEST_F(Nanosurf, HeaderTextInOtherEncodingsKeepsEveryChannel) {
  nanosurfgen::File plain;
  open("plain.nid", plain);
  ASSERT_EQ(Npics, 4);
  const single size = Info->ScanSizeX;
  const int first = pixel(images()[0], 0, 5);
  Closeallimagesquietly();
  for (const char* extra : {"Comment=\xE6\xB8\xAC\xE5\xAE\x9A\r\n", "Temp\xE9rature=21.5\r\n"}) {
    nanosurfgen::File f;
    f.extraTop = extra;
    open("encoded.nid", f);
    ASSERT_EQ(Npics, 4) << extra;
    EXPECT_EQ(Info->ScanSizeX, size) << extra;
    EXPECT_EQ(pixel(images()[0], 0, 5), first) << extra;
    Closeallimagesquietly();
  }
}

TEST_F(Nanosurf, DamagedAndUnknownFilesGetTheirMessage) {
  struct Case {
    const char* what;
    nanosurfgen::File f;
    std::string message;
    int images;
  };
  std::vector<Case> cases;
  cases.push_back({"version 3", {}, "Nanosurf version 3 not yet supported.", 0});
  cases.back().f.version = 3;
  cases.push_back({"257 groups", {}, "Nanosurf Group Count = 257 (max 256).", 0});
  cases.back().f.groupCount = 257;
  cases.push_back({"group count 0", {}, "Error reading Nanosurf Group 1 Count.", 2});
  cases.back().f.countOfGroup1 = 0;
  // Cut short: the channels held whole open, with one caution; cut in the
  // first channel, one message (never one a channel).
  cases.push_back({"short data", {}, "ends early: 3 of its images could be read.", 3});
  cases.back().f.cutData = 5;
  cases.push_back({"cut in the first channel", {}, "is damaged or not in the expected format", 0});
  cases.back().f.cutData = 4 * 9 * 6 * 2 - 50;  // 50 bytes of the first channel left
  // A damaged sample width: one no channel has, or one that misplaces the
  // channels after the first.
  cases.push_back({"SaveBits 3", {}, "channel \"DataSet-0:1\" has samples of \"3\" bits.", 0});
  cases.back().f.bits = 32;
  cases.back().f.savedBits = "3";
  cases.push_back({"SaveBits 16 of 32-bit data", {}, "is damaged or not in the expected format: its header describes", 0});
  cases.back().f.bits = 32;
  cases.back().f.savedBits = "16";
  for (const Case& c : cases) {
    alerts().clear();
    Notealerts(2);
    open("bad.nid", c.f);
    EXPECT_EQ(Npics, c.images) << c.what;
    EXPECT_EQ(alerts().size(), 1u) << c.what << ::testing::PrintToString(alerts());
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (alerts().empty() ? "" : alerts()[0]);
    Closeallimagesquietly();
  }
  // No "#" at all.
  alerts().clear();
  Notealerts(1);
  const std::string h = nanosurfgen::Header(nanosurfgen::File{});
  openBytes("nohash.nid", std::vector<uint8_t>(h.begin(), h.end()));
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading Nanosurf header."));
}

// The channels fill the file: more bytes than they account for (inserted,
// repeated, a transfer that made line ends two bytes) are refused. A file
// shorter than they are was cut short where its header keeps its CR LF
// line ends (or its data hold a CR LF pair): its whole channels open. A
// header of LF line ends went through a transfer that made line ends one
// byte: the channels before the first line feed of the data are surely in
// place, the others moved; the data of none moved where they hold no line
// feed. A channel of another raster than the scan's is damage.
TEST_F(Nanosurf, AFileOfAnotherLengthThanItsChannelsIsRefusedOrCautioned) {
  using transfer::Texttransfer;
  nanosurfgen::File f;
  std::vector<uint8_t> plain = nanosurfgen::Make(f);
  const size_t channel = size_t(f.width * f.height * 2);
  const size_t data = plain.size() - 4 * channel;
  for (size_t i = data; i < plain.size(); ++i)
    if (plain[i] == '\n' || plain[i] == '\r') plain[i] = 0x0B;  // samples of neither
  auto with = [&](size_t k, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> b = plain;
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(data + k * channel + 9));
    return b;
  };
  auto edited = [&](size_t k, const std::string& from, const std::string& to) {
    std::string t(plain.begin(), plain.end());
    size_t at = t.find("[DataSet-" + std::to_string(k / 2) + ":" + std::to_string(k % 2 + 1) + "]");
    at = t.find(from, at);
    t.replace(at, from.size(), to);
    return std::vector<uint8_t>(t.begin(), t.end());
  };
  std::vector<uint8_t> inserted = plain, repeated = plain, cut = with(0, {'\r', '\n'});
  inserted.insert(inserted.begin() + long(data + channel + 30), 3, 0x41);
  repeated.insert(repeated.begin() + long(data + 2 * channel), plain.begin() + long(data + channel),
                  plain.begin() + long(data + 2 * channel));
  cut.resize(cut.size() - 5);
  const std::string longer = "File \"sent.nid\" is damaged or not in the expected format: its header describes";
  const std::string lost =
      "File \"sent.nid\" is shorter than its header says: it was cut short, or lost bytes in a text-mode transfer "
      "that made line ends one byte. ";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int windows;
    std::string message;  // the alert begins so; empty: none
  };
  const std::vector<Case> cases = {
      {"intact", plain, 4, ""},
      {"cut", cut, 3, "File \"sent.nid\" ends early: 3 of its images could be read."},
      {"line ends made one byte, none in the data", Texttransfer(plain, false), 4, ""},
      {"line ends made one byte, a pair in the third channel", Texttransfer(with(2, {'\r', '\n'}), false), 2,
       lost + "Only the 2 images"},
      {"line ends made one byte, a pair in the first channel", Texttransfer(with(0, {'\r', '\n'}), false), 0,
       "File \"sent.nid\" is damaged or not in the expected format: its header describes"},
      {"line ends made two bytes", Texttransfer(with(1, {'\n'}), true), 0, longer},
      {"bytes inserted in the second channel", inserted, 0, longer},
      {"the second channel repeated", repeated, 0, longer},
      {"a channel's points one less", edited(1, "Points=9", "Points=8"), 0, longer},
      {"a channel's lines one less", edited(2, "Lines=6", "Lines=5"), 0, longer},
      {"a channel's points one more", edited(1, "Points=9", "Points=10"), 0,
       "File \"sent.nid\" is damaged or not in the expected format: channel \"DataSet-0:2\" is of 10 by 6 samples, and "
       "its scan of 9 by 6."},
      {"a channel's lines one more", edited(2, "Lines=6", "Lines=7"), 0,
       "File \"sent.nid\" is damaged or not in the expected format: channel \"DataSet-1:1\" is of 9 by 7 samples, and "
       "its scan of 9 by 6."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts().clear();
    Notealerts(2);
    openBytes("sent.nid", c.bytes);
    EXPECT_EQ(Npics, c.windows);
    if (c.message.empty()) {
      EXPECT_TRUE(alerts().empty()) << alerts()[0];
    } else {
      // (The header's line-end check may caution first.)
      ASSERT_FALSE(alerts().empty());
      EXPECT_EQ(alerts().back().rfind(c.message, 0), 0u) << ::testing::PrintToString(alerts());
    }
    // The images made are the file's own, where it places them.
    for (int i = 0; i < Npics; ++i) {
      PicInfo* p = images()[size_t(i)];
      EXPECT_EQ(p->ImageWidth, f.width);
      EXPECT_EQ(p->ImageHeight, f.height);
    }
    Closeallimagesquietly();
  }
}

// The real files: the peer's sizes, units and spans (heights count from
// the lowest sample on opening).
TEST_F(Nanosurf, TheSamplesOpenWithThePeersValues) {
  if (!openSample("nanosurf_proespm.nid")) GTEST_SKIP() << "no samples beside the source tree";
  ASSERT_EQ(Npics, 4);
  struct Want {
    const char* title;
    const char* unit;
    double low, high;
  };
  const Want want[] = {{"nanosurf_proespm Z-Axis forward", "m", -4.33666e-07, 1.14258e-08},
                       {"nanosurf_proespm Amplitude forw", "V", 0.172729, 0.331421},
                       {"nanosurf_proespm Z-Axis backwar", "m", -4.30609e-07, -4.11328e-09},
                       {"nanosurf_proespm Amplitude back", "V", 0.195923, 0.36972}};
  for (int i = 0; i < 4; ++i) {
    PicInfo* p = images()[size_t(i)];
    EXPECT_EQ(p->Title.str(), want[i].title);
    EXPECT_EQ(p->ImageWidth, 256);
    EXPECT_EQ(p->ImageHeight, 256);
    EXPECT_NEAR(p->ScanSizeX, 7.0, 1e-5);
    EXPECT_NEAR(p->ScanSizeY, 7.0, 1e-5);
    EXPECT_EQ(siUnit(p->ZUnit.str()), want[i].unit);
    const double s = want[i].high - want[i].low;
    EXPECT_NEAR(highestSI(p) - lowestSI(p), s, s * 2e-3) << want[i].title;
  }
  Closeallimagesquietly();

  // 32-bit samples, four channels in each direction.
  Notealerts(1);
  ASSERT_TRUE(openSample("nid-1.nid"));
  ASSERT_EQ(alerts().size(), 1u) << "the video settings' lines are longer than a line can hold";
  EXPECT_TRUE(alerted("The number of characters in the parameter line \"ImSoVideoTVConfiguration\" (and 1 more line) of "
                      "file \"nid-1.nid\" is larger than 255."))
      << alerts()[0];
  ASSERT_EQ(Npics, 8);
  const char* kinds[] = {"Deflection", "Z-Axis", "Friction force", "Z-AxisSensor"};
  for (int i = 0; i < 8; ++i) {
    PicInfo* p = images()[size_t(i)];
    EXPECT_EQ(p->ImageWidth, 256);
    EXPECT_NEAR(p->ScanSizeX, 20.0, 1e-4);
    EXPECT_EQ(p->Instrument.ImageData.str(), kinds[i % 4]);
    EXPECT_GT(highestSI(p) - lowestSI(p), 0.0);
  }
  // Z-Axis forward: samples -838761752 to -391501924 of 2^32 over 10.152 µm.
  const double z = (-391501924.0 + 838761752.0) * 1.0152e-5 / 4294967296.0;
  EXPECT_NEAR(highestSI(images()[1]) - lowestSI(images()[1]), z, z * 2e-3);
}

}  // namespace
