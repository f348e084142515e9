// The decoded photosites and the demosaiced planes of generated frames of
// each kind, held against the values they had when recorded: faster code
// must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "astro/demosaic.h"
#include "astro/rawcorrect.h"
#include "astro/rawdecode.h"
#include "astro/rawplanes.h"
#include "astro/testing/rawgen.h"
#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tifftags.h"
#include "importers/testing/readertest.h"
#include "state/settings.h"

namespace {

using readertest::gAlerts;

// A byte is xored in before the multiplication, so the result depends on the order of the bytes as
// well as on their values. A change to either constant, or to the order in which the two functions
// below feed bytes, invalidates the recorded hashes.
struct Hash {
  UInt64 h = 1469598103934665603ull;
  void add(UInt8 b) { h = (h ^ b) * 1099511628211ull; }
  // High byte first by shifting, whatever the byte order of the machine. Going through UInt16
  // keeps the sign out of the shift: -2 adds 0xFF, then 0xFE.
  void add16(SInt16 v) {
    add(UInt8(UInt16(v) >> 8));
    add(UInt8(v));
  }
};

// Covers the whole vector row by row, but not the width and height themselves.
UInt64 mosaicHash() {
  Hash h;
  for (const SInt16 v : Mosaic.v) h.add16(v);
  return h.h;
}

// The three slices follow one another in a single hash. Only ImageWidth bytes of a row count,
// because RowBytes may be larger and the bytes between hold no pixels.
UInt64 planesHash(PicInfo* p) {
  Hash h;
  for (int s = 1; s <= 3; ++s)
    for (int r = 0; r < p->ImageHeight; ++r) {
      const UInt8* row = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]) + size_t(r) * size_t(p->RowBytes);
      for (int c = 0; c < p->ImageWidth; ++c) h.add(row[c]);
    }
  return h.h;
}

// The settings and planes under test are globals, so this fixture puts them back around a test,
// even when an ASSERT leaves it early.
class Rawoutput : public readertest::Readertest {
 protected:
  void SetUp() override {
    Readertest::SetUp();
    OpeningAstroDSLR = false;
  }
  void TearDown() override {
    OpeningAstroDSLR = false;
    OpeningNEF = false;
    AstroScale = AstroSkyGlow = false;
    AstroGamma = 0;
    // The planes outlive the images opened from them; without this the next test would find the
    // Mosaic of this one.
    Freemosaicarrays();
    Readertest::TearDown();
  }
};

// A sky with a gradient, noise and a few bright stars: every length of
// difference, in an odd number of rows.
int sky(int r, int c, int range) {
  // Position (0, 0) satisfies the condition, so a frame starts with a star of half the range.
  const int star = (r * 31 + c * 17) % 211 == 0 ? range / 2 : 0;
  // For example sky(0, 1, 4096) is 300 + 150 + 53 = 503 and sky(1, 0, 4096) is 300 + 40 + 50 =
  // 390. The cap at range - 1 keeps values within what the encoding can hold.
  return std::min(range - 1, 300 + r * 40 + (c % 2) * 150 + (c / 3) % 97 + ((r * 7919 + c * 104729) % 61) + star);
}

TEST_F(Rawoutput, FramesOfEachKindKeepTheirPhotositesAndPlanes) {
  struct Case {
    const char* model;
    rawgen::Nefkind kind;
    UInt64 mosaic, planes;
  };
  // The first two rows share a mosaic hash but not a plane hash: the same photosites are read
  // through different filter layouts (see Getbayerindex).
  const Case cases[] = {
      {"NIKON D70", rawgen::Nefkind::Lossy12, 0xb77c17758b5e3eacull, 0x57d11484cbbba71dull},
      {"NIKON D200", rawgen::Nefkind::Lossy12, 0xb77c17758b5e3eacull, 0x2441a09c8a783be1ull},
      {"NIKON D200", rawgen::Nefkind::Packed12, 0x1355444b6501072full, 0x4911cb1cf9209d4dull},
      {"NIKON D7100", rawgen::Nefkind::Lossless14, 0xf2aa98a8ea4d7bfaull, 0xc3fd6be20496e00aull},
      {"NIKON D7500", rawgen::Nefkind::Lossless14, 0x776af5adbb827509ull, 0x211451f259a544afull},
  };
  for (const Case& c : cases) {
    rawgen::Nef n;
    n.model = c.model;
    n.kind = c.kind;
    n.height = 7;
    const int range = c.kind == rawgen::Nefkind::Lossless14 ? 16000 : 4096;
    n.value = [range](int r, int col) { return sky(r, col, range); };
    // The curve wraps on purpose of the formula: entry 315 is 4095 and entry 316 is 12, so
    // neighbouring codes can map far apart. The D7500 frame gets it too, although its kind is
    // Lossless14.
    if (c.kind == rawgen::Nefkind::Lossy12 || rawgen::Nikoncode(c.model) == 7500)
      for (int i = 0; i < 999; ++i) n.curve.push_back((i * 13) % 4096);
    const std::string what = std::string(c.model) + (c.kind == rawgen::Nefkind::Packed12 ? " packed" : "");
    openBytes("DSC_0007.NEF", rawgen::Make(n), 0);
    // The streamed text is evaluated only when the assertion fails, so gAlerts[0] is not read
    // while the list is empty.
    ASSERT_TRUE(gAlerts.empty()) << what << ": " << gAlerts[0];
    ASSERT_TRUE(Info && Info->StackInfo) << what;
    // Both hashes are taken before the images are closed, since planesHash reads through Info.
    const UInt64 m = mosaicHash(), p = planesHash(Info);
    // A failure prints the new hash in hexadecimal, in the form the table uses.
    EXPECT_EQ(m, c.mosaic) << what << std::hex << " mosaic 0x" << m;
    EXPECT_EQ(p, c.planes) << what << std::hex << " planes 0x" << p;
    Closeallimagesquietly();
  }
}

// The astronomy mappings of a frame: 12-bit linear, linear to the measured
// range, and logarithmic, with the sky glow taken off.
TEST_F(Rawoutput, TheAstronomyMappingsKeepTheirPlanes) {
  rawgen::Nef n;
  n.height = 9;
  n.value = [](int r, int col) { return sky(r, col, 16000); };
  // This open serves to fill Mosaic. Its image is closed, but the plane stays and is demosaiced
  // again under each mapping below.
  openBytes("DSC_0008.NEF", rawgen::Make(n), 0);
  ASSERT_TRUE(gAlerts.empty()) << gAlerts[0];
  Closeallimagesquietly();
  struct Case {
    bool scale;
    SInt16 gamma;
    UInt64 planes;
  };
  const Case cases[] = {{false, 1, 0xdcfd194015dd4e9cull}, {true, 1, 0xa251000ef07387edull}, {true, 3, 0xfe824152cbc7f8cbull}};
  for (const Case& c : cases) {
    // Demosaic is called directly here, without a reader, so the loop sets the state that
    // describes the open itself.
    OpeningNEF = true;
    Nikond = 7100;
    OpeningAstroDSLR = true;
    AstroScale = c.scale;
    AstroGamma = c.gamma;
    AstroSkyGlow = true;
    // The histograms accumulate, so they are cleared before each refill; otherwise the second case
    // would count the photosites twice.
    Zerohistograms();
    for (int r = 0; r < Mosaic.height; ++r)
      for (int col = 0; col < Mosaic.width; ++col) Addtohistorgb(Mosaic.at(r, col), r, col);
    for (SInt16 k = 0; k < 4; ++k) Histolo4[k] = SInt16(200 + 10 * k);
    ASSERT_TRUE(Demosaic(Mosaic.width, Mosaic.height));
    Interpolatebayergrid();
    const UInt64 p = planesHash(Info);
    EXPECT_EQ(p, c.planes) << c.scale << " " << c.gamma << std::hex << " planes 0x" << p;
    OpeningNEF = OpeningAstroDSLR = false;
    Closeallimagesquietly();
  }
}

}  // namespace

namespace {

// The row decoder against the one-photosite decoder on the same coded bytes:
// red and blue multipliers, a curve, and data cut short (bits past the end
// read as 0), row by row, with the reader's state after each row.
TEST(Rawrows, RowsDecodeAsPhotositesOneByOneDo) {
  // An odd width makes a row end on the first column of a pair. This is a plain TEST without the
  // fixture, so it restores the globals itself at the end.
  const int w = 53, h = 6;
  const int vp[4] = {900, 1200, 1500, 1800};
  auto value = [](int r, int c) { return sky(r, c, 16000); };
  // The index 2 * (r & 1) + (c & 1) picks one of the four starting predictors in vp, which start()
  // loads into Vpred in the same order.
  const rawgen::Bytes full = rawgen::Encode(rawgen::Nef14table(), w, h, value,
                                            [](int r, int c) { return 2 * (r & 1) + (c & 1); }, vp);
  OpeningNEF = true;
  Nikond = 7100;
  Dslrred = 1.37;
  Dslrblue = 0.61;
  for (const size_t keep : {full.size(), full.size() / 2, size_t(3)}) {
    // Decoding consumes the input and changes the reader's state, so both passes begin from this
    // same setup.
    auto start = [&] {
      Filldecodearrays(kNef14Counts, kNef14Values);
      Makehuffdecoder();
      for (int i = 0; i < 4; ++i) Vpred[i] = SInt16(vp[i]);
      // Steep below 2000 and the identity from there on: 100 gives 700, 1999 gives 13993, 5000
      // stays 5000. A decoder that skipped the curve would differ at low values.
      for (SInt32 i = 0; i <= 16384; ++i) Nefcurve[i] = SInt16(i < 2000 ? (i * 7) % 16000 : i);
      Setrawdata(full.data(), SInt32(keep));
    };
    start();
    std::vector<SInt16> one(size_t(w) * h);
    std::vector<SInt32> bytesAfter(h);
    for (int r = 0; r < h; ++r) {
      // The photosites must be asked for in reading order, as each call continues from where the
      // last one stopped in the data.
      for (int c = 0; c < w; ++c) one[size_t(r) * w + size_t(c)] = Getnextpixvalfromhuff(r, c);
      bytesAfter[size_t(r)] = Bytecounter;
    }
    const bool overrunOne = Rawdataoverrun();
    start();
    Preparehuffrows();
    std::vector<SInt16> rows(size_t(w) * h);
    for (int r = 0; r < h; ++r) {
      // An odd row goes through the one-photosite decoder: the two keep one state.
      if (r == 3)
        for (int c = 0; c < w; ++c) rows[size_t(r) * w + size_t(c)] = Getnextpixvalfromhuff(r, c);
      else
        Decodehuffrow(r, w, rows.data() + size_t(r) * w);
      // Compared after each row, not just at the end, so a decoder that reads ahead must still
      // report the same position between rows.
      EXPECT_EQ(Bytecounter, bytesAfter[size_t(r)]) << keep << " bytes, row " << r;
    }
    EXPECT_EQ(rows, one) << keep << " bytes";
    EXPECT_EQ(Rawdataoverrun(), overrunOne) << keep << " bytes";
    // Only the two shortened inputs may report an overrun; the full data must end without one.
    EXPECT_EQ(overrunOne, keep < full.size()) << keep << " bytes";
  }
  // The reader is detached from full before that buffer goes out of scope.
  Setrawdata(nullptr, 0);
  OpeningNEF = false;
  Dslrred = Dslrblue = 1.0;
}

}  // namespace

namespace {

// Same order as planesHash, but the bytes are kept, so the comparison is exact and needs no
// recorded value.
std::vector<UInt8> planeBytes(PicInfo* p) {
  std::vector<UInt8> v;
  for (int s = 1; s <= 3; ++s)
    for (int r = 0; r < p->ImageHeight; ++r) {
      const UInt8* row = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]) + size_t(r) * size_t(p->RowBytes);
      v.insert(v.end(), row, row + p->ImageWidth);
    }
  return v;
}

// The one pass that demosaics and interpolates a frame gives the planes of
// the two passes, byte for byte: every layout, the plain and the astronomy
// mappings, values outside the tables, odd sizes and a mosaic larger than
// the frame.
TEST_F(Rawoutput, OnePassDemosaicGivesTheTwoPassPlanes) {
  struct Camera {
    bool nef, pef;
    SInt32 model;
  };
  // Between them these reach the three results of Getbayerindex: reversed for 70, rotated for 200,
  // and the plain order for the others.
  const Camera cameras[] = {{true, false, 70}, {true, false, 200}, {true, false, 7100}, {false, true, 0}, {false, false, 0}};
  struct Mapping {
    bool astro, scale;
    SInt16 gamma;
  };
  const Mapping mappings[] = {{false, false, 0}, {true, false, 1}, {true, true, 1}, {true, true, 3}};
  struct Size {
    SInt32 mw, mh, w, h;
  };
  // Mosaic size first, then frame size. The last entry is the opposite of a larger mosaic: the
  // frame is two columns wider than the planes.
  const Size sizes[] = {{10, 8, 10, 8}, {2, 2, 2, 2}, {12, 10, 8, 6}, {9, 6, 9, 6}, {12, 7, 12, 7}, {6, 6, 8, 6}};
  for (const Camera& cam : cameras)
    for (const Mapping& m : mappings)
      for (const Size& sz : sizes) {
        OpeningNEF = cam.nef;
        OpeningPEF = cam.pef;
        Nikond = cam.model;
        OpeningAstroDSLR = m.astro;
        AstroScale = m.scale;
        AstroGamma = m.gamma;
        AstroSkyGlow = true;
        // Must come after OpeningAstroDSLR is set, because that flag decides whether the dark,
        // flat and processing planes are made as well.
        ASSERT_TRUE(Setupmosaicarrays(sz.mw, sz.mh));
        Zerohistograms();
        for (int r = 0; r < sz.mh; ++r)
          for (int c = 0; c < sz.mw; ++c) {
            // Values below 0 and past the tables' 16,384 now and then.
            const int k = (r * 37 + c * 11) % 53;
            // Position (0, 0) has k = 0 and holds -7; position (2, 3) has k = 74 + 33 = 107 mod 53
            // = 1 and holds 20000.
            const SInt16 v = SInt16(k == 0 ? -7 : k == 1 ? 20000 : sky(r, c, m.astro ? 16000 : 4096));
            Mosaic.at(r, c) = v;
            // The out-of-range values stay in Mosaic but are kept out of the histograms.
            if (v >= 0 && v <= 16384) Addtohistorgb(v, r, c);
          }
        const std::string what = std::to_string(cam.model) + (cam.pef ? " PEF " : " ") + std::to_string(m.astro) +
                                 std::to_string(m.scale) + std::to_string(m.gamma) + " " + std::to_string(sz.w) + "x" +
                                 std::to_string(sz.h);
        ASSERT_TRUE(Demosaic(sz.w, sz.h)) << what;
        Interpolatebayergrid();
        // The bytes are copied out before the image is closed. Demosaicfull then works from the
        // same Mosaic and histograms.
        const std::vector<UInt8> two = planeBytes(Info);
        Closeallimagesquietly();
        ASSERT_TRUE(Demosaicfull(sz.w, sz.h)) << what;
        EXPECT_EQ(planeBytes(Info), two) << what;
        Closeallimagesquietly();
      }
  OpeningPEF = false;
}

// Half size maps each photosite as the demosaicing's Mapraw does, green the
// mean of the cell's two, with values outside the tables among them.
TEST_F(Rawoutput, HalfSizeMapsEveryPhotositeOfTheCell) {
  OpeningNEF = true;
  Nikond = 7100;
  for (const bool astro : {false, true}) {
    OpeningAstroDSLR = astro;
    AstroScale = astro;
    AstroGamma = astro ? 3 : 0;
    AstroSkyGlow = true;
    ASSERT_TRUE(Setupmosaicarrays(14, 10));
    Zerohistograms();
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 14; ++c) {
        const int k = (r * 37 + c * 11) % 29;
        const SInt16 v = SInt16(k == 0 ? -7 : k == 1 ? 20000 : sky(r, c, astro ? 16000 : 4096));
        Mosaic.at(r, c) = v;
        if (v >= 0 && v <= 16384) Addtohistorgb(v, r, c);
      }
    ASSERT_TRUE(Demosaicathalfsize(14, 10));
    PicInfo* p = Info;
    ASSERT_EQ(p->ImageWidth, 7);
    // The mapping of the open in progress, as Demosaic leaves it for Mapraw.
    Findhistogramlimits(0);
    // The expected table is worked out independently of the code under test. In the astronomy case
    // levels fall as values rise: 0 gives 255, and half of Maxrange gives 255 / 8, rounded to 32.
    const bool gamma = AstroScale && AstroGamma > 1;
    // Indices 0 to 16384 are valid. In the plain mapping entries from 4096 up stay 0, so 20000,
    // clamped to 16384, gives 0, as does -7.
    std::vector<UInt8> lut(16385, 0);
    if (!astro)
      for (SInt32 i = 1; i <= 4095; ++i) lut[size_t(i)] = Plainrawlevel(i);
    else if (gamma)
      for (SInt32 i = 0; i < std::min<SInt32>(Maxrange, 16384); ++i)
        lut[size_t(i)] = UInt8(std::clamp<SInt32>(
            SInt32(std::lround(255.0 * std::pow(double(Maxrange - i) / Maxrange, AstroGamma))), 0, 255));
    // The sky glow of the colour comes off before the clamp, so a value below it counts as 0
    // rather than as a negative index.
    auto want = [&](SInt32 v, SInt16 c) -> SInt32 {
      if (!astro) return lut[size_t(std::clamp<SInt32>(v, 0, 16384))];
      v = std::clamp<SInt32>(v - Skyglow[c], 0, std::max<SInt32>(0, Maxrange));
      return lut[size_t(std::min<SInt32>(v, 16384))];
    };
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const UInt8* r = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[1]) + size_t(y) * size_t(p->RowBytes);
        const UInt8* g = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[2]) + size_t(y) * size_t(p->RowBytes);
        const UInt8* b = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[3]) + size_t(y) * size_t(p->RowBytes);
        EXPECT_EQ(r[x], want(Mosaic.at(2 * y, 2 * x), 1)) << astro << " (" << y << ", " << x << ")";
        // The mean is of the two mapped levels, not of the raw values, and drops the half: 101 and
        // 102 give 101.
        EXPECT_EQ(g[x], (want(Mosaic.at(2 * y, 2 * x + 1), 2) + want(Mosaic.at(2 * y + 1, 2 * x), 2)) / 2)
            << astro << " (" << y << ", " << x << ")";
        EXPECT_EQ(b[x], want(Mosaic.at(2 * y + 1, 2 * x + 1), 3)) << astro << " (" << y << ", " << x << ")";
      }
    Closeallimagesquietly();
  }
}

}  // namespace
