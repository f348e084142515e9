#include "importers/asylum.h"

#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/asylumgen.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/transfer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using readertest::Readertest;
using readertest::gAlerts;

class Asylum : public Readertest {};

// Layer l's calibrated span and the place of its lowest and highest value:
// the file's first row is the bottom one, as the instrument shows it: its
// first sample is the bottom left pixel, the last sample the top right one.
void expectLayer(Asylum& t, const asygen::File& f, PicInfo* p, int l, double perValue, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  ASSERT_EQ(p->ImageHeight, f.height) << what;
  EXPECT_EQ(t.pixel(p, 0, f.height - 1), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, 0), 1) << what;
  const double want = (asygen::Sample(f, l, f.width - 1, f.height - 1) - asygen::Sample(f, l, 0, 0)) * perValue;
  EXPECT_NEAR(t.span(p), want, 1e-3 * want) << what;
  // A pixel in the middle of the first stored row against the data.
  const int x = f.width / 2;
  const double at = (asygen::Sample(f, l, x, 0) - asygen::Sample(f, l, 0, 0)) * perValue;
  EXPECT_NEAR(t.value(p, x, f.height - 1), at, std::fabs(Info->Coefficients[1]) * 1.01) << what;
}

TEST_F(Asylum, LayersOpenWithTheirKindsTitlesUnitsAndScales) {
  asygen::File f;  // 12 x 5: HeightTrace, AmplitudeTrace, PhaseRetrace
  openBytes("scan.ibw", asygen::Make(f));
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 3u);
  const char* titles[] = {"scan Height", "scan Ampl", "scan Phase"};
  const char* kinds[] = {"Height", "Amplitude", "Phase"};
  const char* units[] = {"nm", "nm", "\xA1"};
  const double per[] = {1e9, 1e9, 1};
  for (int l = 0; l < 3; ++l) {
    PicInfo* p = ims[size_t(l)];
    EXPECT_EQ(p->Title.str(), titles[l]);
    EXPECT_EQ(p->HeightLabel.str(), kinds[l]);
    EXPECT_EQ(p->ZUnit.str(), units[l]);
    EXPECT_EQ(p->OrvFormat, 61);
    EXPECT_EQ(p->ImageClass, 4);
    EXPECT_TRUE(p->isSPM);
    EXPECT_EQ(p->XYUnit.str(), "\xB5m");
    EXPECT_NEAR(p->ScanStepX, 0.1, 1e-6);
    EXPECT_NEAR(p->ScanStepY, 0.2, 1e-6);
    EXPECT_NEAR(p->ScanSizeX, 1.2, 1e-5);
    EXPECT_NEAR(p->ScanSizeY, 1.0, 1e-5);
    EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
    EXPECT_EQ(p->Instrument.Date.str(), "12 Jun 12  10:35");
    EXPECT_EQ(Infoformatname(p).str(), "Asylum Research v5");
    expectLayer(*this, f, p, l, per[l], titles[l]);
  }
  EXPECT_TRUE(logHas("Load Asylum"));
  EXPECT_EQ(Asylumfilename.str(), "scan.ibw");
}

TEST_F(Asylum, OneLayerKeepsItsTitleAndCurrentIsInNanoamperes) {
  asygen::File f;
  f.width = 6;
  f.height = 9;
  f.labels = {"CurrentRetrace"};
  f.steps = {1e-12};
  f.note = "Date:2019-10-24\rTime:12:14:13 PM\r";
  openBytes("one.ibw", asygen::Make(f));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "one.ibw");
  EXPECT_EQ(Info->HeightLabel.str(), "Current");
  // 1 pA a step: nA by the format, pA once the units are normalised.
  EXPECT_EQ(Info->Instrument.Date.str(), "24 Oct 19  12:14");
  const std::string u = Info->ZUnit.str();
  const double per = u == "nA" ? 1e9 : u == "pA" ? 1e12 : 0;
  ASSERT_NE(per, 0) << u;
  expectLayer(*this, f, Info, 0, per, "current");
}

// A scan stopped early holds NaN in the lines it did not scan: every layer
// shows them black and reads its scanned lines as a file of those alone,
// levelled on load or not, and one caution counts them.
TEST_F(Asylum, AScanStoppedEarlyReadsItsScannedLinesAsAFileOfThemAlone) {
  for (int stopped : {1, 7})
    for (bool tilt : {false, true}) {
      asygen::File f;
      f.width = 20;
      f.height = 16;
      f.hill = true;
      f.hillRow = 6;
      f.hillHeight = 300;
      f.stopped = stopped;
      asygen::File scanned = f;
      scanned.height -= stopped;
      scanned.stopped = 0;
      auto read = [&](const asygen::File& file, int alerts) {
        Closeallimagesquietly();
        resetState();
        XYtiltCompensation = tilt;
        openBytes("stop.ibw", asygen::Make(file), alerts);
        XYtiltCompensation = false;
        return allpixels();
      };
      const auto want = read(scanned, 0);
      const auto got = read(f, 1);
      const std::string what = "stopped " + std::to_string(stopped) + (tilt ? ", levelled" : "");
      ASSERT_EQ(got.size(), 3u) << what;
      EXPECT_TRUE(alerted(std::to_string(stopped) + (stopped == 1 ? " line of " : " lines of ")) &&
                  alerted("were not scanned") == (stopped > 1))
          << what << ": " << (alerts().empty() ? "" : alerts()[0]);
      // The file's first row is the bottom one: the lines not scanned are at the top.
      for (size_t k = 0; k < got.size(); ++k) {
        int same = 0, black = 0;
        for (int y = 0; y < f.height; ++y)
          for (int x = 0; x < f.width; ++x) {
            const UInt8 v = got[k][size_t(y * f.width + x)];
            if (y < stopped) black += v == 255;
            else same += v == want[k][size_t((y - stopped) * f.width + x)];
          }
        EXPECT_EQ(black, stopped * f.width) << what << ", layer " << k;
        EXPECT_EQ(same, (f.height - stopped) * f.width) << what << ", layer " << k;
      }
    }
}

TEST_F(Asylum, KindsAndDatesFromTheNote) {
  EXPECT_EQ(Asylumkindname("HeightTrace").str(), "Height");
  EXPECT_EQ(Asylumkindname("NapPotentialRetrace").str(), "NapPotential");
  EXPECT_EQ(Asylumkindname("Count").str(), "");
  EXPECT_EQ(Asylumdate("Tue, Jun 12, 2012", "10:35:12 AM").str(), "12 Jun 12  10:35");
  EXPECT_EQ(Asylumdate("", "").str(), "");
}

TEST_F(Asylum, TheChannelChoiceByKindSeesTheLayersKinds) {
  MultiImage[0] = 8;  // height channels
  asygen::File f;
  f.labels = {"HeightTrace", "AmplitudeTrace", "HeightRetrace"};
  openBytes("hah.ibw", asygen::Make(f));
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[1]->Title.str(), "hah Height");
  expectLayer(*this, f, images()[1], 2, 1e9, "third layer");
  EXPECT_TRUE(logHas("Skip Image#2 Amplitude"));
}

TEST_F(Asylum, TwentyLayersLoadSixteenAfterOneMessage) {
  asygen::File f;
  f.width = f.height = 4;
  f.labels.assign(20, "HeightTrace");
  openBytes("many.ibw", asygen::Make(f), 2);
  EXPECT_EQ(Npics, 16);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Number of images (20) exceeds maximum (16). Some images will not load."});
  // The note after layer 20 is still found.
  EXPECT_NEAR(Info->Instrument.Rotation, 30, 1e-6);
}

TEST_F(Asylum, RefusedFilesGetTheirMessageAndNoWindow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  auto make = [](auto change) {
    asygen::File f;
    change(f);
    return asygen::Make(f);
  };
  std::vector<uint8_t> cut = asygen::Make(asygen::File{});
  cut.resize(384 + 100);  // inside the first layer
  std::vector<uint8_t> shortHeader(100, 0);
  shortHeader[0] = 5;
  const std::vector<Case> cases = {
      {"version 2", make([](asygen::File& f) { f.version = 2; }), "Asylum version 2 not yet supported."},
      {"big-endian", make([](asygen::File& f) { f.bigEndian = true; }), "Asylum version 1280 not yet supported."},
      {"16-bit integers", make([](asygen::File& f) { f.type = 0x10; }),
       "Asylum Research AFM image data are not 32-bit floating point values."},
      {"one column", make([](asygen::File& f) { f.width = 1; }), "Error reading image size from file \"bad.ibw\"."},
      {"huge size", make([](asygen::File& f) { f.width = 70000; }), "Error reading image size from file \"bad.ibw\"."},
      {"no layers", make([](asygen::File& f) { f.layers = 0; }), "No images loaded from file \"bad.ibw\"."},
      {"layers cut short", cut, "File \"bad.ibw\" is damaged or not in the expected format."},
      {"header cut short", shortHeader, "The header of image file \"bad.ibw\" is corrupt. The image will not be loaded."},
  };
  for (const Case& c : cases) {
    openBytes("bad.ibw", c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
  }
}

// A file cut inside a later layer opens the layers before the cut, once
// cautioned, where its data still hold a CR LF pair (real data do now and
// then) or no line feed: a text-mode transfer that made line ends one byte
// leaves no pair and would have moved every layer after the first line
// feed. Without a pair, only the layers before the first line feed are
// surely in place; none, and the file is refused.
TEST_F(Asylum, AFileCutInsideALaterLayerOpensTheLayersBeforeIt) {
  std::vector<uint8_t> plain = asygen::Make(asygen::File{});
  const size_t layer = 12 * 5 * 4;
  for (size_t i = 384; i < 384 + 3 * layer; ++i)
    if (plain[i] == '\n' || plain[i] == '\r') plain[i] = 0x0B;  // samples of neither
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> b = plain;
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    return b;
  };
  const std::string name = "File \"cut.ibw\" ";
  const std::string early2 = name + "ends early: 2 of its images could be read.";
  const std::string early1 = name + "ends early: only its first image could be read.";
  const std::string lost1 = name +
                            "is shorter than its header says: it was cut short, or lost bytes in a text-mode transfer "
                            "that made line ends one byte. Only its first image, which lies before the first byte such "
                            "a transfer changes, could be read.";
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    size_t whole;  // the layers the file holds whole
    int opens;
    std::string said;  // empty: the length message
  };
  const std::vector<Case> cases = {
      {"a CR LF pair", with(384 + 9, {'\r', '\n'}), 2, 2, early2},
      {"a CR LF pair, one layer", with(384 + 9, {'\r', '\n'}), 1, 1, early1},
      {"no line feed", plain, 2, 2, early2},
      {"a line feed in the second layer", with(384 + layer + 9, {'\n'}), 2, 1, lost1},
      {"a line feed in the first layer", with(384 + 9, {'\n'}), 2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + long(384 + c.whole * layer + 8));
    openBytes("cut.ibw", cut, 2);
    EXPECT_EQ(Npics, c.opens);
    const std::string said = !c.said.empty() ? c.said
                                             : name + "is damaged or not in the expected format: its header describes " +
                                                   std::to_string(plain.size()) + " bytes, and the file holds " +
                                                   std::to_string(cut.size()) +
                                                   " (a file cut short, a text-mode transfer that made line ends one "
                                                   "byte, or lost bytes leave such files).";
    EXPECT_EQ(gAlerts, std::vector<std::string>{said});
    Closeallimagesquietly();
  }
}

// The header sizes every part of the wave and the note and labels stand
// where it places them: bytes inserted, lost or repeated in the data (a
// text-mode transfer among them) and sizes off by one are refused, never
// opened as layers of shifted samples. Bytes after the labels (Asylum's
// thumbnails) are not the wave's, and the layers open.
TEST_F(Asylum, AWaveThatDoesNotFitItsHeaderIsRefused) {
  asygen::File f;
  const std::vector<uint8_t> good = asygen::Make(f);
  std::vector<uint8_t> paired = good;  // the data hold CR LF and LF, as real data do
  paired[384 + 9] = '\r';
  paired[384 + 10] = '\n';
  paired[384 + 300] = '\n';
  const size_t layer = size_t(f.width * f.height * 4);
  auto inserted = [&](size_t at, size_t k) {
    std::vector<uint8_t> b = good;
    b.insert(b.begin() + long(at), k, 0x41);
    return b;
  };
  auto removed = [&](size_t at, size_t k) {
    std::vector<uint8_t> b = good;
    b.erase(b.begin() + long(at), b.begin() + long(at + k));
    return b;
  };
  auto repeated = [&](size_t at, size_t k) {
    std::vector<uint8_t> b = good;
    b.insert(b.begin() + long(at + k), good.begin() + long(at), good.begin() + long(at + k));
    return b;
  };
  // A header field changed and its checksum made good again.
  auto field = [&](size_t at, int32_t by) {
    std::vector<uint8_t> b = good;
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    v += by;
    std::memcpy(&b[at], &v, 4);
    uint16_t sum = 0;
    b[2] = b[3] = 0;
    for (size_t i = 0; i < 384; i += 2) sum = uint16_t(sum + uint16_t(b[i] | b[i + 1] << 8));
    const uint16_t check = uint16_t(-sum);
    std::memcpy(&b[2], &check, 2);
    return b;
  };
  std::vector<uint8_t> flipped = good;
  flipped[150] ^= 4;  // the x step, the checksum not made good
  std::vector<uint8_t> thumbnails = good;
  thumbnails.insert(thumbnails.end(), 500, 0x5A);
  const std::string misplaced =
      "File \"bad.ibw\" is damaged or not in the expected format: its note and labels do not stand where its header "
      "places them (bytes inserted, lost or repeated in its data move them, as a text-mode transfer does).";
  const std::string corrupt = "The header of image file \"bad.ibw\" is corrupt. The image will not be loaded.";
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string said;  // empty: the three layers open
  };
  const std::vector<Case> cases = {
      {"intact", good, ""},
      {"thumbnails after the labels", thumbnails, ""},
      {"1 byte inserted after the header", inserted(384, 1), misplaced},
      {"3 bytes inserted after the header", inserted(384, 3), misplaced},
      {"7 bytes inserted in the second layer", inserted(384 + layer + 40, 7), misplaced},
      {"a byte lost in the first layer", removed(384 + 20, 1), misplaced},
      {"3 bytes lost in the last layer", removed(384 + 2 * layer + 20, 3), misplaced},
      {"the second layer repeated", repeated(384 + layer, layer), misplaced},
      {"64 bytes of the first layer repeated", repeated(384 + 16, 64), misplaced},
      {"CR LF made LF", transfer::Texttransfer(paired, false), misplaced},
      {"LF made CR LF", transfer::Texttransfer(paired, true), misplaced},
      {"note size a byte more", field(12, 1), misplaced},
      {"note size a byte less", field(12, -1), misplaced},
      {"points one more", field(76, 1), corrupt},
      {"wave size four more", field(4, 4), corrupt},
      {"a layer more", field(140, 1), corrupt},
      {"a layer less", field(140, -1), corrupt},
      {"a row more", field(136, 1), corrupt},
      {"a bit of the header flipped", flipped, corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openBytes("bad.ibw", c.bytes, 2);
    if (c.said.empty()) {
      EXPECT_EQ(Npics, 3);
      EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
      if (Npics == 3) expectLayer(*this, f, images()[1], 1, 1e9, c.what.c_str());
    } else {
      EXPECT_EQ(Npics, 0);
      EXPECT_EQ(gAlerts, std::vector<std::string>{c.said});
    }
    Closeallimagesquietly();
  }
}

// The real files damaged in their data: refused. The same bytes changed
// only among the thumbnails after the wave leave its layers whole.
TEST_F(Asylum, TheSamplesDamagedInTheirDataAreRefused) {
  for (const char* name : {"asylum_ImageStack_BTFO_DSO.ibw", "asylum_spot_1-1000nm.ibw"}) {
    const std::string path = sample(name);
    if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int32_t wave;
    std::memcpy(&wave, &good[4], 4);
    const size_t end = good.size() - 2000;  // among the thumbnails
    struct Case {
      std::string what;
      std::vector<uint8_t> bytes;
      bool opens;
    };
    std::vector<Case> cases;
    for (size_t k : {3u, 7u}) {
      std::vector<uint8_t> b = good;
      b.insert(b.begin() + 384, k, 0);
      cases.push_back({std::to_string(k) + " bytes after the header", b, false});
    }
    std::vector<uint8_t> repeated = good;
    repeated.insert(repeated.begin() + 384 + wave / 2, good.begin() + 384, good.begin() + 384 + 4096);
    cases.push_back({"a block of the data repeated", repeated, false});
    std::vector<uint8_t> lost = good;
    lost.erase(lost.begin() + 384 + wave / 3);
    cases.push_back({"a byte of the data lost", lost, false});
    std::vector<uint8_t> late = good;
    late.insert(late.begin() + long(end), 5, 0);
    cases.push_back({"bytes inserted among the thumbnails", late, true});
    // A transfer moves the wave's parts where the wave holds a CR LF pair
    // (one of the samples holds none, and only its thumbnails change).
    size_t waveEnd = 64;
    for (size_t i = 4; i < 64; i += 4) {
      int32_t v;
      std::memcpy(&v, &good[i], 4);
      waveEnd += size_t(v);
    }
    const uint8_t crlf[] = {'\r', '\n'};
    const bool pairs = std::search(good.begin(), good.begin() + long(waveEnd), crlf, crlf + 2) != good.begin() + long(waveEnd);
    cases.push_back({"CR LF made LF", transfer::Texttransfer(good, false), !pairs});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      if (c.bytes == good) continue;  // a transfer that changed nothing
      openBytes(name, c.bytes, 2);
      if (c.opens) {
        EXPECT_GE(Npics, 4);
      } else {
        EXPECT_EQ(Npics, 0);
        EXPECT_TRUE(alerted("File \"" + std::string(name) + "\" is damaged or not in the expected format: its note and "
                            "labels do not stand where its header places them"))
            << (gAlerts.empty() ? "" : gAlerts[0]);
      }
      Closeallimagesquietly();
    }
  }
}

// The real files, against the peer's readings. The file's first row is
// shown at the bottom.
TEST_F(Asylum, TheEightLayerSampleHasThePeersSizesUnitsAndSpans) {
  const std::string path = sample("asylum_spot_1-1000nm.ibw");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(path);
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 8u);
  struct Want {
    const char* kind;
    const char* title;
    const char* unit;
    double lo, hi;
  } wants[] = {{"Height", "Height", "nm", -704.624, -331.233},        {"Height", "Height", "nm", -687.741, -273.769},
               {"Amplitude", "Ampl", "nm", 35.8757, 75.0346},         {"Amplitude", "Ampl", "nm", 46.8864, 74.9876},
               {"Phase", "Phase", "\xA1", 83.057, 114.116},           {"Phase", "Phase", "\xA1", 81.5028, 119.59},
               {"NapPotential", "NapPotential", "mV", 198.848, 359.61}, {"NapPotential", "NapPotential", "mV", 199.753, 355.657}};
  for (int l = 0; l < 8; ++l) {
    PicInfo* p = ims[size_t(l)];
    const Want& w = wants[l];
    EXPECT_EQ(p->ImageWidth, 256);
    EXPECT_EQ(p->ImageHeight, 256);
    EXPECT_NEAR(p->ScanSizeX, 20.0784, 1e-3);
    EXPECT_NEAR(p->ScanSizeY, 20.0784, 1e-3);
    EXPECT_EQ(p->XYUnit.str(), "\xB5m");
    EXPECT_EQ(p->HeightLabel.str(), w.kind) << l;
    // Titles are cut to 31 characters.
    EXPECT_EQ(p->Title.str(), (std::string("asylum_spot_1-1000nm ") + w.title).substr(0, 31));
    EXPECT_EQ(p->ZUnit.str(), w.unit) << l;
    EXPECT_NEAR(span(p), w.hi - w.lo, 2e-3 * (w.hi - w.lo)) << l;
    EXPECT_NEAR(p->Instrument.Rotation, 330, 1e-4);
    EXPECT_EQ(p->Instrument.Date.str(), "24 Oct 19  12:14");
  }
}

// A force curve is a two-dimensional wave without layers: no image.
TEST_F(Asylum, TheForceCurveSampleOpensNoImage) {
  const std::string path = sample("asylum_forcecurve.ibw");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(path, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"No images loaded from file \"asylum_forcecurve.ibw\"."});
}

// Reals that hold no finite value in the second layer (infinities, NaN, a
// mix, the first or last sample, a line, nothing finite): black, counted,
// named in one caution; the layer's finite samples keep the whole grey range
// and their depth, and the other layers are untouched.
TEST_F(Asylum, SamplesThatAreNotFiniteAreMissingInTheirLayer) {
  for (const nonfinite::Case& c : nonfinite::Cases()) {
    asygen::File f;
    f.width = 10;
    f.height = 7;
    f.edit = [&](int l, int64_t i, double v) { return l == 1 ? c.value(i, f.width, f.height, v) : v; };
    openBytes("damaged.ibw", asygen::Make(f), 3);
    ASSERT_EQ(Npics, 3) << c.name;
    EXPECT_EQ(images()[0]->Missingsamples + images()[2]->Missingsamples, 0) << c.name;
    nonfinite::Expectimage(c, images()[1], f.width, f.height,
                           [&](int64_t i) { return double(asygen::Sample(f, 1, int(i % f.width), int(i / f.width))); },
                           alerts(), c.name);
    Closeallimagesquietly();
  }
}

}  // namespace
