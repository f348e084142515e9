// The decoded photosites and the demosaiced planes of generated frames of
// each kind, held against the values they had when recorded: faster code
// must give the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

struct Hash {
  UInt64 h = 1469598103934665603ull;
  void add(UInt8 b) { h = (h ^ b) * 1099511628211ull; }
  void add16(SInt16 v) {
    add(UInt8(UInt16(v) >> 8));
    add(UInt8(v));
  }
};

UInt64 mosaicHash() {
  Hash h;
  for (const SInt16 v : Mosaic.v) h.add16(v);
  return h.h;
}

UInt64 planesHash(PicInfo* p) {
  Hash h;
  for (int s = 1; s <= 3; ++s)
    for (int r = 0; r < p->ImageHeight; ++r) {
      const UInt8* row = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]) + size_t(r) * size_t(p->RowBytes);
      for (int c = 0; c < p->ImageWidth; ++c) h.add(row[c]);
    }
  return h.h;
}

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
    Freemosaicarrays();
    Readertest::TearDown();
  }
};

// A sky with a gradient, noise and a few bright stars: every length of
// difference, in an odd number of rows.
int sky(int r, int c, int range) {
  const int star = (r * 31 + c * 17) % 211 == 0 ? range / 2 : 0;
  return std::min(range - 1, 300 + r * 40 + (c % 2) * 150 + (c / 3) % 97 + ((r * 7919 + c * 104729) % 61) + star);
}

TEST_F(Rawoutput, FramesOfEachKindKeepTheirPhotositesAndPlanes) {
  struct Case {
    const char* model;
    rawgen::Nefkind kind;
    UInt64 mosaic, planes;
  };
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
    if (c.kind == rawgen::Nefkind::Lossy12 || rawgen::Nikoncode(c.model) == 7500)
      for (int i = 0; i < 999; ++i) n.curve.push_back((i * 13) % 4096);
    const std::string what = std::string(c.model) + (c.kind == rawgen::Nefkind::Packed12 ? " packed" : "");
    openBytes("DSC_0007.NEF", rawgen::Make(n), 0);
    ASSERT_TRUE(gAlerts.empty()) << what << ": " << gAlerts[0];
    ASSERT_TRUE(Info && Info->StackInfo) << what;
    const UInt64 m = mosaicHash(), p = planesHash(Info);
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
    OpeningNEF = true;
    Nikond = 7100;
    OpeningAstroDSLR = true;
    AstroScale = c.scale;
    AstroGamma = c.gamma;
    AstroSkyGlow = true;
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
  const int w = 53, h = 6;
  const int vp[4] = {900, 1200, 1500, 1800};
  auto value = [](int r, int c) { return sky(r, c, 16000); };
  const rawgen::Bytes full = rawgen::Encode(rawgen::Nef14table(), w, h, value,
                                            [](int r, int c) { return 2 * (r & 1) + (c & 1); }, vp);
  OpeningNEF = true;
  Nikond = 7100;
  Dslrred = 1.37;
  Dslrblue = 0.61;
  for (const size_t keep : {full.size(), full.size() / 2, size_t(3)}) {
    auto start = [&] {
      Filldecodearrays(kNef14Counts, kNef14Values);
      Makehuffdecoder();
      for (int i = 0; i < 4; ++i) Vpred[i] = SInt16(vp[i]);
      for (SInt32 i = 0; i <= 16384; ++i) Nefcurve[i] = SInt16(i < 2000 ? (i * 7) % 16000 : i);
      Setrawdata(full.data(), SInt32(keep));
    };
    start();
    std::vector<SInt16> one(size_t(w) * h);
    std::vector<SInt32> bytesAfter(h);
    for (int r = 0; r < h; ++r) {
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
      EXPECT_EQ(Bytecounter, bytesAfter[size_t(r)]) << keep << " bytes, row " << r;
    }
    EXPECT_EQ(rows, one) << keep << " bytes";
    EXPECT_EQ(Rawdataoverrun(), overrunOne) << keep << " bytes";
    EXPECT_EQ(overrunOne, keep < full.size()) << keep << " bytes";
  }
  Setrawdata(nullptr, 0);
  OpeningNEF = false;
  Dslrred = Dslrblue = 1.0;
}

}  // namespace
