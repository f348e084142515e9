// Camera raw files opened through File > Open: every photosite of generated
// NEF and PEF files of each kind and byte order, the RGB stack made of them,
// and the refusals of damaged, unknown and oversized files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/demosaic.h"
#include "astro/rawcorrect.h"
#include "astro/rawdecode.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "astro/testing/rawgen.h"
#include "display/stackinfo.h"
#include "fileio/tiff/tifftags.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;

class Rawreaders : public readertest::Readertest {
 protected:
  void SetUp() override {
    Readertest::SetUp();
    OpeningAstroDSLR = false;
  }
  void TearDown() override {
    Freemosaicarrays();
    Readertest::TearDown();
  }
  static std::string alert() { return gAlerts.empty() ? "" : gAlerts[0]; }
  static UInt8 slice(PicInfo* p, int s, int row, int col) {
    return reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s])[size_t(row) * size_t(p->RowBytes) + size_t(col)];
  }
  // The photosites of the mosaic against the expected ones, and each red
  // and blue photosite's 8-bit value in the slice of its colour (kept through
  // the interpolation).
  void checkFrame(PicInfo* p, int w, int h, const std::function<int(int, int)>& want,
                  const std::function<int(int, int)>& colour, const std::string& what) {
    ASSERT_EQ(p->ImageWidth, w) << what;
    ASSERT_EQ(p->ImageHeight, h) << what;
    int bad = 0;
    for (int r = 0; r < h && bad < 5; ++r)
      for (int c = 0; c < w && bad < 5; ++c) {
        const int m = Mosaic.at(r, c);
        if (m != want(r, c)) {
          ADD_FAILURE() << what << " photosite (" << r << ", " << c << ") " << m << " not " << want(r, c);
          ++bad;
        }
        const int k = colour(r, c);
        // The fill takes whole 2 x 2 cells: an odd last row or column stays as
        // the new window left it, then interpolated.
        const bool filled = r < (h & ~1) && c < (w & ~1);
        if (k != 2 && filled && slice(p, k, r, c) != Plainrawlevel(want(r, c))) {
          ADD_FAILURE() << what << " slice " << k << " at (" << r << ", " << c << ")";
          ++bad;
        }
      }
  }
};

int curveOf(int v) { return v < 200 ? (v * 13) % 4096 : v; }

// Each Nikon kind in both byte orders: the decoded or unpacked value of
// every photosite, through the file's curve where it has one (all coded
// frames but the D7100's).
TEST_F(Rawreaders, NefFilesOfEveryKindGiveEveryPhotosite) {
  struct Case {
    const char* model;
    rawgen::Nefkind kind;
    int rgbAt00;  // colour of photosite (0, 0): 1 red, 2 green, 3 blue
  };
  const Case cases[] = {{"NIKON D70", rawgen::Nefkind::Lossy12, 3},
                        {"NIKON D200", rawgen::Nefkind::Lossy12, 2},
                        {"NIKON D200", rawgen::Nefkind::Packed12, 2},
                        {"NIKON D7100", rawgen::Nefkind::Lossless14, 1},
                        {"NIKON D7500", rawgen::Nefkind::Lossless14, 1}};
  for (const Case& c : cases)
    for (const bool be : {false, true}) {
      rawgen::Nef n;
      n.model = c.model;
      n.kind = c.kind;
      n.bigEndian = be;
      n.height = 5;
      const bool lossless = c.kind == rawgen::Nefkind::Lossless14;
      // Values below the curve's end and above it, steps of every length.
      // Coded data must compress as camera data do (the loaded bytes are
      // those of the nominal rows): slow changes with a jump now and then,
      // of every length of difference; the first rows lie on the curve.
      n.value = [&](int r, int col) {
        const int range = lossless ? 16000 : 4096;
        const int v = (r * 977 + (col / 6) * 31 + (col % 2) * 400 + (col % 97 == 0 ? (col * 131) % range : 0)) % range;
        return r < 2 ? v % 200 : v;
      };
      const bool curve = c.kind == rawgen::Nefkind::Lossy12 || rawgen::Nikoncode(c.model) == 7500;
      if (curve)
        for (int i = 0; i < 200; ++i) n.curve.push_back(curveOf(i));
      const std::string what = std::string(c.model) + (c.kind == rawgen::Nefkind::Packed12 ? " packed" : "") +
                               (be ? " MM" : " II");
      openBytes("DSC_0042.NEF", rawgen::Make(n), 1);
      EXPECT_TRUE(gAlerts.empty()) << what << ": " << alert();
      ASSERT_EQ(Npics, 1) << what;
      PicInfo* p = Info;
      ASSERT_TRUE(p->StackInfo) << what;
      EXPECT_EQ(p->StackInfo->nSlices, 3) << what;
      EXPECT_EQ(p->StackInfo->StackType, 1) << what;
      EXPECT_EQ(p->OrvFormat, 50) << what;
      EXPECT_EQ(p->Title.str(), "DSC_0042.NEF") << what << ": a plain open keeps the name";
      EXPECT_EQ(p->Instrument.VersionText.str(), std::string(c.model).substr(6)) << what;
      auto want = [&](int r, int col) {
        const int v = n.value(r, col);
        return curve ? curveOf(v) : v;
      };
      auto colour = [&](int r, int col) {
        const int k = rawgen::Nefbayer(rawgen::Nikoncode(c.model), r, col);
        return k == 0 ? 1 : k == 3 ? 3 : 2;
      };
      EXPECT_EQ(colour(0, 0), c.rgbAt00) << what;
      checkFrame(p, n.width, n.height, want, colour, what);
      Closeallimagesquietly();
    }
}

// A frame of any width opens, a preview in the sub-directory before the
// raw one (wider than the frame) or not: the raw directory is the full
// image's, whatever its size.
TEST_F(Rawreaders, NefFramesOfAnyWidthBesideTheirPreviews) {
  for (const int width : {64, 3000, 3008})
    for (const bool preview : {false, true})
      for (const rawgen::Nefkind kind : {rawgen::Nefkind::Packed12, rawgen::Nefkind::Lossless14}) {
        rawgen::Nef n;
        n.model = kind == rawgen::Nefkind::Packed12 ? "NIKON D200" : "NIKON D7100";
        n.kind = kind;
        n.width = width;
        n.height = 6;
        n.preview = preview;
        const std::string what =
            std::to_string(width) + (preview ? " with a preview" : "") + (kind == rawgen::Nefkind::Packed12 ? " packed" : "");
        openBytes("DSC_0007.NEF", rawgen::Make(n), 1);
        EXPECT_TRUE(gAlerts.empty()) << what << ": " << alert();
        ASSERT_EQ(Npics, 1) << what;
        auto colour = [&](int r, int col) {
          const int k = rawgen::Nefbayer(rawgen::Nikoncode(n.model), r, col);
          return k == 0 ? 1 : k == 3 ? 3 : 2;
        };
        checkFrame(Info, n.width, n.height, n.value, colour, what);
        Closeallimagesquietly();
      }
}

// Pentax: 16-bit, coded and packed frames; the red and blue multipliers of
// the coded and packed data, the ISO factor, and the crops.
TEST_F(Rawreaders, PefFilesOfEveryKindGiveEveryPhotositeAndTheirCrop) {
  for (const rawgen::Pefkind kind : {rawgen::Pefkind::Istd, rawgen::Pefkind::K10d, rawgen::Pefkind::K5})
    for (const bool be : {true, false}) {
      rawgen::Pef f;
      f.kind = kind;
      f.bigEndian = be;
      f.iso = 200;  // values doubled
      f.value = [](int r, int c) { return (r * 389 + (c / 5) * 7 + (c % 2) * 300 + (c % 61 == 0 ? 1500 : 0)) % 2600; };
      const std::string what = rawgen::Pentaxmodel(kind) + (be ? "MM" : "II");
      openBytes("IMGP7001.PEF", rawgen::Make(f), 1);
      EXPECT_TRUE(gAlerts.empty()) << what << ": " << alert();
      ASSERT_EQ(Npics, 1) << what;
      PicInfo* p = Info;
      EXPECT_EQ(p->OrvFormat, 53) << what;
      const int cw = kind == rawgen::Pefkind::K10d ? 40 : kind == rawgen::Pefkind::K5 ? 64 : 0;
      const int ch = kind == rawgen::Pefkind::K10d ? 10 : kind == rawgen::Pefkind::K5 ? 80 : 0;
      auto colour = [](int r, int c) { return r % 2 == 0 && c % 2 == 0 ? 1 : r % 2 && c % 2 ? 3 : 2; };
      auto want = [&](int r, int c) -> int {
        const int v = f.value(r, c), k = colour(r, c);
        const double mult = k == 1 ? 1.45 : k == 3 ? 1.2 : 1.0;
        // Coded data are balanced before the ISO factor, packed data after.
        if (kind == rawgen::Pefkind::Istd) return std::min(4095, 2 * v);
        if (kind == rawgen::Pefkind::K10d) return std::min(4095, 2 * int(std::floor(v * mult + 0.5)));
        return std::min(4095, int(std::floor(2 * v * mult + 0.5)));
      };
      checkFrame(p, f.width - cw, f.height - ch, want, colour, what);
      Closeallimagesquietly();
    }
}

// Files that cannot be opened say why and leave no window.
TEST_F(Rawreaders, DamagedUnknownAndOversizedFilesAreRefused) {
  struct Case {
    const char* name;
    rawgen::Bytes bytes;
    const char* message;
  };
  std::vector<Case> cases;
  {
    rawgen::Nef n;
    n.model = "NIKON D40";
    cases.push_back({"a.NEF", rawgen::Make(n), "NEF images from Nikon D40 not yet supported."});
    n.model = "NIKON D9";
    cases.push_back({"b.NEF", rawgen::Make(n), "Nikon digital SLR model not recognised."});
    n.model = "NIKON D7100";
    n.width = 9001;
    n.height = 2;
    cases.push_back({"c.NEF", rawgen::Make(n), "NEF image width (9001 pixels) exceeds maximum (9000 pixels)."});
    n.width = 3008;
    n.headerHeight = 7001;
    cases.push_back({"d.NEF", rawgen::Make(n), "NEF image height (7001 pixels) exceeds maximum (7000 pixels)."});
    // A header of the largest frame over two rows of data: refused before
    // any plane is made for it.
    n.width = 9000;
    n.headerHeight = 7000;
    cases.push_back({"k.NEF", rawgen::Make(n), "is damaged or not in the expected format."});
  }
  for (const int size : {29, 1000}) {
    rawgen::Nef n;
    n.model = "NIKON D70";
    n.kind = rawgen::Nefkind::Lossy12;
    n.curve.assign(size_t(size), 5);
    cases.push_back({"e.NEF", rawgen::Make(n), size == 29 ? "Curve data size = 29" : "Curve data size = 1000"});
  }
  {
    rawgen::Nef n;
    n.model = "NIKON D200";
    n.kind = rawgen::Nefkind::Packed12;
    rawgen::Bytes b = rawgen::Make(n);
    b.resize(b.size() - 2000);  // more than the padding of the last row
    cases.push_back({"f.NEF", b, "is damaged or not in the expected format."});
    rawgen::Pef p;
    p.cut = 40;
    cases.push_back({"g.PEF", rawgen::Make(p), "the image data end before the image does."});
    p.cut = 2;
    p.kind = rawgen::Pefkind::K5;
    cases.push_back({"h.PEF", rawgen::Make(p), "is damaged or not in the expected format."});
    p.cut = 0;
    p.kind = rawgen::Pefkind::Istd;
    p.width = 9001;
    p.height = 2;
    cases.push_back({"i.PEF", rawgen::Make(p), "PEF image width (9001) exceeds maximum (9000)."});
    rawgen::Bytes q = rawgen::Make(rawgen::Pef{});
    const std::string k10 = "K10D";
    const auto at = std::search(q.begin(), q.end(), k10.begin(), k10.end());
    ASSERT_NE(at, q.end());
    *at = 'Q';
    cases.push_back({"j.PEF", q, "Pentax digital SLR model not recognised."});
  }
  for (const Case& c : cases) {
    openBytes(c.name, c.bytes, 2);
    EXPECT_NE(alert().find(c.message), std::string::npos) << c.name << ": " << alert();
    EXPECT_EQ(Npics, 0) << c.name;
    Closeallimagesquietly();
  }
  EXPECT_LT(Mosaic.height, 7000) << "no plane for a frame the file cannot hold";
}

// Outside astro processing the values are multiplied by the ISO factor
// before the limit, never wrapped.
TEST_F(Rawreaders, TheIsoFactorScalesPlainOpensUpToTheLimit) {
  for (const auto& [iso, factor] : std::vector<std::pair<int, int>>{{50, 1}, {400, 4}, {800, 8}, {3200, 8}}) {
    rawgen::Nef n;
    n.iso = iso;
    n.height = 2;
    n.value = [](int, int c) { return c == 0 ? 16383 : 1000 + c % 3; };
    openBytes("DSC_0001.NEF", rawgen::Make(n), 1);
    ASSERT_EQ(Npics, 1) << iso << " " << alert();
    EXPECT_EQ(Mosaic.at(0, 0), 16383) << iso;
    EXPECT_EQ(Mosaic.at(1, 4), std::min(16383, 1001 * factor)) << iso;
    Closeallimagesquietly();
  }
}

// The check of the bytes a coded frame used: 10,000 bytes either way.
TEST_F(Rawreaders, ACodedNefMayEndUpToTenThousandBytesAwayFromItsData) {
  rawgen::Nef n;
  n.height = 2;
  openBytes("x.NEF", rawgen::Make(n), 1);
  ASSERT_EQ(Npics, 1) << alert();
  const SInt32 used = Nefdataoff + Bytecounter + 1;
  const SInt32 size = SInt32(rawgen::Make(n).size());
  Closeallimagesquietly();
  for (const int away : {10000, 10001}) {
    n.trailing = away - (size - used);
    openBytes("x.NEF", rawgen::Make(n), 1);
    EXPECT_EQ(Npics, away == 10000 ? 1 : 0) << away;
    if (away == 10001) {
      EXPECT_NE(alert().find("Error decoding compressed NEF image."), std::string::npos) << alert();
    }
    Closeallimagesquietly();
  }
}

}  // namespace

namespace {

// LibRaw's reading of the same generated files: every photosite of a
// lossless D7100 frame and of a lossy D70 frame with its curve agrees.
// (Our four first predictors belong to Bayer colours, LibRaw's to
// row and column parities: the D70 frame gives all four the same value.)
TEST_F(Rawreaders, LibrawReadsTheSamePhotosites) {
  if (!std::filesystem::exists("/usr/bin/unprocessed_raw")) GTEST_SKIP() << "no LibRaw (libraw-bin)";
  for (const char* model : {"NIKON D7100", "NIKON D70"}) {
    rawgen::Nef n;
    n.model = model;
    n.height = 24;       // LibRaw takes no smaller frame
    if (std::string(model) == "NIKON D70") {
      n.kind = rawgen::Nefkind::Lossy12;
      for (int i = 0; i < 300; ++i) n.curve.push_back((i * 11) % 4096);
      for (int& v : n.vpred) v = 150;
    }
    const std::string path = Path("DSC_0007.NEF");
    openBytes("DSC_0007.NEF", rawgen::Make(n), 1);
    ASSERT_EQ(Npics, 1) << model << " " << alert();
    std::filesystem::remove(path + ".pgm");
    const std::string out = Path("libraw.txt");
    std::system(("/usr/bin/unprocessed_raw '" + path + "' >'" + out + "' 2>&1").c_str());
    std::ifstream said(out);
    const std::string text((std::istreambuf_iterator<char>(said)), {});
    ASSERT_TRUE(std::filesystem::exists(path + ".pgm")) << model << ": " << text;
    std::ifstream in(path + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, top = 0;
    in >> magic >> w >> h >> top;
    in.get();
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(w, n.width);
    ASSERT_EQ(h, n.height);
    int bad = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const int hi = in.get(), lo = in.get();
        if (hi * 256 + lo != Mosaic.at(r, c) && ++bad < 5)
          ADD_FAILURE() << model << " (" << r << ", " << c << ") LibRaw " << hi * 256 + lo << ", ours " << Mosaic.at(r, c);
      }
    EXPECT_EQ(bad, 0) << model;
    Closeallimagesquietly();
  }
}

}  // namespace
