// Instrument TIFF files and Zeiss AxioVision files through File > Open:
// the instrument's record, calibration and load line on top of the TIFF's
// pixels, and ordinary TIFFs left ordinary.
#include "importers/tiffinfo.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "importers/testing/insttiffgen.h"
#include "importers/testing/jpkgen.h"
#include "importers/testing/lsmgen.h"
#include "importers/testing/readertest.h"
#include "measure/resultstext.h"

namespace {

using namespace insttiffgen;
using readertest::Readertest;
using readertest::gAlerts;

class Tiffinfo : public Readertest {
 protected:
  // A length in micrometres, whatever unit the open's unit check chose.
  static double um(const PicInfo* p, double v) { return p->XYUnit.view() == "nm" ? v / 1000 : v; }
  void open(const std::string& name, const File& f, int alerts = 0) { openBytes(name, Make(f), alerts); }
  PicInfo* only() {
    EXPECT_EQ(Npics, 1);
    return Npics == 1 ? images()[0] : nullptr;
  }
  void closeAll() {
    Closeallimagesquietly();
    Slogindex = 0;
  }
};

// Leica TCS: scan sizes in µm from the parameter text; the XY calibration
// holds whether or not the text gives a depth (only the Z unit tells).
TEST_F(Tiffinfo, LeicaTcsIsCalibratedInXyWithOrWithoutDepth) {
  struct Case {
    const char* text;
    const char* zunit;
  } cases[] = {
      {"[Scan]\r\nScanSizeX=6\r\nScanSizeY=3.5\r\n", ""},
      {"ScanSizeX=6\r\nScanSizeY=3.5\r\nScanSizeZ=0\r\n", ""},
      {"ScanSizeX=6\r\nScanSizeY=3.5\r\nScanSizeZ=4.5\r\n", "\xB5m"},
  };
  for (const Case& c : cases) {
    const File f = Leica(c.text);
    open("cells.tif", f);
    PicInfo* p = only();
    ASSERT_NE(p, nullptr) << c.text;
    EXPECT_EQ(p->OrvFormat, 37);
    EXPECT_EQ(p->ImageClass, 7);
    EXPECT_EQ(p->ImageWidth, 12);
    EXPECT_EQ(p->ImageHeight, 7);
    EXPECT_NEAR(p->ScanStepX, 0.5, 1e-6);
    EXPECT_NEAR(p->ScanStepY, 0.5, 1e-6);
    EXPECT_TRUE(p->SpatiallyCalibrated) << c.text;
    EXPECT_NEAR(p->XScale, 2.0, 1e-6);
    EXPECT_EQ(p->XYUnit.str(), "\xB5m");
    EXPECT_EQ(p->ZUnit.str(), c.zunit) << c.text;
    EXPECT_EQ(pixel(p, 5, 3), pixel(p, 0, 0) + (Sample(f, 5, 3) - Sample(f, 0, 0)) * (pixel(p, 1, 0) > pixel(p, 0, 0) ? 1 : -1));
    EXPECT_TRUE(logHas("Load Leica TCS"));
    EXPECT_FALSE(logHas("Load TIFF"));
    closeAll();
  }
}

// LEO SEM: pixel size from line 4, the comment built from the voltage,
// filament current and working distance after the file's own comment.
TEST_F(Tiffinfo, LeoSemCommentAndPixelSize) {
  const std::vector<std::string> lines = {"AP_PIXEL", "x", "x", "1e-8", "x", "x", "20000", "2.37", "x", "0.0092"};
  struct Case {
    std::string comment, expected;
  } cases[] = {
      {"Sample A", "Sample A / EHT=20kV / Fil=2.4A / WD=9mm"},
      {"", "EHT=20kV / Fil=2.4A / WD=9mm"},
      {std::string(64, 'c'), std::string(64, 'c') + " / EHT=20kV / Fil=2.4A / WD=9mm"},
  };
  for (const Case& c : cases) {
    open("sem.tif", Leo(c.comment, lines, 10, 8));
    PicInfo* p = only();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->OrvFormat, 25);
    EXPECT_EQ(p->ImageClass, 1);
    EXPECT_NEAR(um(p, p->ScanStepX), 0.01, 1e-9);
    EXPECT_NEAR(um(p, p->ScanSizeX), 0.1, 1e-7);
    EXPECT_NEAR(um(p, p->ScanSizeY), 0.08, 1e-7);
    EXPECT_TRUE(p->SpatiallyCalibrated);
    EXPECT_EQ(p->Instrument.Note.str(), c.expected);
    EXPECT_EQ(Commentstr.str(), c.expected);
    EXPECT_TRUE(logHas("Load LEO SEM"));
    closeAll();
  }
}

// Micrographs are not levelled as scans are, whatever the load-time
// compensation says.
TEST_F(Tiffinfo, MicrographsAreNotLevelled) {
  XYtiltCompensation = true;
  open("cells.tif", Leica("ScanSizeX=6\r\nScanSizeY=3.5\r\n"));
  PicInfo* p = only();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Title.str(), "cells.tif");
  const File f = Leica("ScanSizeX=6\r\nScanSizeY=3.5\r\n");
  EXPECT_EQ(pixel(p, 5, 3), pixel(p, 0, 0) + (Sample(f, 5, 3) - Sample(f, 0, 0)) * (pixel(p, 1, 0) > pixel(p, 0, 0) ? 1 : -1));
}

// A Zeiss (LEO) micrograph with a palette of its own: greys whose entries
// every ninth are overlay colours the picture's values skip. Every entry
// becomes its grey, index 0 (the palette's black) and 255 (its white) too.
TEST_F(Tiffinfo, LeoSemPaletteGivesEveryIndexItsGrey) {
  File f = Leo("", {"AP_PIXEL", "x", "x", "1e-8"}, 16, 6);
  f.photometric = 3;
  std::vector<uint8_t> map(3 * 512);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const int v = i % 9 == 0 && i > 0 && i < 255 ? (c == 0 ? 255 : 0) : i;
      map[size_t(512 * c + 2 * i)] = uint8_t(v);
      map[size_t(512 * c + 2 * i + 1)] = uint8_t(v);
    }
  f.entries.push_back(Entry{320, 3, 768, 0, map});
  const uint8_t indices[] = {0, 1, 8, 10, 100, 128, 200, 254, 255};
  f.pixels.assign(size_t(f.width * f.height), 50);
  for (size_t i = 0; i < std::size(indices); ++i) f.pixels[i] = indices[i];
  open("sem.tif", f);
  PicInfo* p = only();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OrvFormat, 25);
  for (size_t i = 0; i < std::size(indices); ++i)
    EXPECT_EQ(pixel(p, int(i), 0), 255 - indices[i]) << "index " << int(indices[i]) << ": 0 is white, 255 black";
}

// Noran Vantage: the text at byte 8 becomes the comment; no scale.
TEST_F(Tiffinfo, NoranVantageIsUncalibratedWithItsComment) {
  open("vantage.tif", Noran("Vantage 4.2 image\r"));
  PicInfo* p = only();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OrvFormat, 27);
  EXPECT_EQ(p->ImageClass, 1);
  EXPECT_EQ(p->Instrument.Note.str(), "Vantage 4.2 image");
  EXPECT_FALSE(p->SpatiallyCalibrated);
  EXPECT_EQ(p->XYUnit.str(), "");
  EXPECT_TRUE(logHas("Load Noran Vantage"));
}

// JEOL 7001F: the bar's length in pixels and its label's value give the
// pixel size; a bar that can't be read or an image of another size stays
// uncalibrated and logs nothing.
TEST_F(Tiffinfo, Jeol7001fScaleBar) {
  struct Case {
    int zeros, digit;
    bool um;
    int width, height;
    double pixel;  // 0: uncalibrated
    const char* log;
  } cases[] = {
      {2, 5, true, 1536, 1103, 50.0 / 400, "400 pix = 50 \xB5m"},
      {0, 2, false, 1536, 1103, 2.0 / 400, "400 pix = 2 nm"},
      {4, 1, false, 1536, 1103, 100.0 / 400, "400 pix = 100 nm"},
      {0, 4, true, 1536, 1103, 4.0 / 400, "400 pix = 4 \xB5m"},
      {1, 5, true, 1536, 1103, 0, nullptr},  // one zero mark
      {2, 5, true, 1536, 1104, 0, nullptr},  // not the data bar's image
  };
  for (const Case& c : cases) {
    const File f = J7001f(Barprofile(10, 410, c.zeros, c.digit, c.um), c.width, c.height);
    open("sem7001.tif", f);
    PicInfo* p = only();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(pixel(p, 0, 0), 200);
    EXPECT_EQ(p->OrvFormat, 72);
    EXPECT_EQ(p->ImageClass, 1);
    EXPECT_EQ(p->RoiShowing, false);
    if (c.pixel > 0) {
      EXPECT_TRUE(p->SpatiallyCalibrated) << c.zeros << c.digit;
      EXPECT_NEAR(p->ScanStepX, c.pixel, 1e-7);
      EXPECT_EQ(p->XYUnit.str(), c.um ? "\xB5m" : "nm");
      EXPECT_TRUE(logHas(c.log)) << c.log;
    } else {
      EXPECT_FALSE(p->SpatiallyCalibrated) << c.zeros << " " << c.height;
      EXPECT_FALSE(logHas(" pix = "));
    }
    EXPECT_TRUE(logHas("Load JEOL 7001F SEM"));
    closeAll();
  }
}

// The bar's rules on profiles alone: the later digit rule wins, and marks
// that repeat or a bar without length fail.
TEST(Tiffinfobar, MarksAndFailures) {
  auto measure = [](std::vector<uint8_t> b, SInt32& px, SInt32& bar, bool& um) {
    std::vector<single> v(b.begin(), b.end());
    v[60] = b[60] == 144 ? 144.5f : v[60];
    return Measurej7001fbar(v.data(), SInt32(v.size()), px, bar, um);
  };
  SInt32 px = 0, bar = 0;
  bool um = false;
  EXPECT_TRUE(measure(Barprofile(150, 250, 2, 5, false), px, bar, um));
  EXPECT_EQ(px, 100);
  EXPECT_EQ(bar, 50);
  EXPECT_FALSE(um);
  EXPECT_TRUE(measure(Barprofile(10, 410, 0, 2, true), px, bar, um));
  EXPECT_EQ(bar, 2);
  EXPECT_TRUE(um);
  auto twice = Barprofile(10, 410, 0, 5, false);
  twice[70] = 153;
  EXPECT_FALSE(measure(twice, px, bar, um));
  EXPECT_FALSE(measure(Barprofile(10, 410, 3, 1, false), px, bar, um));
  EXPECT_FALSE(measure(Barprofile(10, 410, 6, 1, false), px, bar, um));
  auto noRight = Barprofile(10, 410, 0, 1, false);
  noRight[410] = 200;
  EXPECT_FALSE(measure(noRight, px, bar, um));
}

// JEOL SPM: scan sizes, heights and acquisition values from the block at
// the file's start; the imaging mode gives the Z unit.
TEST_F(Tiffinfo, JeolSpmBlock) {
  Jeolspm j;
  const File f = Jeol(j);
  open("graphite.tif", f);
  PicInfo* p = only();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OrvFormat, 22);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_TRUE(p->isSPM);
  EXPECT_NEAR(p->ScanSizeX, 250, 1e-4);
  EXPECT_NEAR(p->ScanStepX, 25, 1e-5);
  EXPECT_NEAR(p->ScanStepY, 25, 1e-5);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_EQ(p->ZUnit.str(), "nm");
  EXPECT_EQ(p->Instrument.Note.str(), "graphite");
  EXPECT_NEAR(p->Instrument.Bias, 0.5, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 1.2, 1e-6);
  EXPECT_EQ(p->Instrument.TimePerPoint, 250);
  EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
  // The lowest and highest samples span the block's height range.
  EXPECT_NEAR(std::fabs(value(p, j.width - 1, j.height - 1) - value(p, 0, 0)), 10, 0.1);
  EXPECT_TRUE(logHas("Load JEOL SPM"));
  closeAll();

  struct Mode {
    uint8_t mode;
    float bias;
    const char* unit;
    SInt16 imageClass;
    bool message;
  } modes[] = {
      {1, 0.5f, "nA", 2, false},      {19, 0.5f, "V", 2, false}, {26, 0.5f, "\xA1", 2, false},
      {40, 0.5f, "\xA1", 5, false},   {0, 20.0f, "nm", 4, false}, {77, 0.5f, "nm", 2, true},
  };
  for (const Mode& m : modes) {
    Jeolspm k;
    k.mode = m.mode;
    k.bias = m.bias;
    open("mode.tif", Jeol(k), m.message ? 1 : 0);
    PicInfo* q = only();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->ZUnit.str(), m.unit) << int(m.mode);
    EXPECT_EQ(q->ImageClass, m.imageClass) << int(m.mode);
    if (m.bias > 10) {
      EXPECT_EQ(q->Instrument.Bias, 0);
    }
    if (m.message) {
      EXPECT_TRUE(alerted("Error reading SPM imaging mode from file \"mode.tif\".")) << gAlerts.size();
    }
    closeAll();
  }
}

// Tags that name an instrument in the directory walk but are common in
// any TIFF (Orientation, a document name) leave an ordinary TIFF ordinary.
TEST_F(Tiffinfo, OrdinaryTiffsStayPlain) {
  File orientation;
  orientation.entries.push_back(Short(274, 1));
  File named;
  named.prefix.assign(1200, 0);
  named.entries.push_back(Ascii(269, "a long document name of some program"));
  for (const File& f : {orientation, named}) {
    open("plain.tif", f);
    PicInfo* p = only();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->OrvFormat, 22);
    EXPECT_NE(p->OrvFormat, 37);
    EXPECT_TRUE(logHas("Load TIFF"));
    EXPECT_FALSE(logHas("Load JEOL SPM"));
    EXPECT_FALSE(logHas("Load Leica TCS"));
    closeAll();
  }
  const std::string park = sample("park_example_ps.tiff");
  if (park.empty()) return;
  openPath(park, 2);
  EXPECT_FALSE(logHas("Load JEOL SPM"));
  EXPECT_FALSE(logHas("Load Leica TCS"));
  EXPECT_FALSE(logHas("Load Noran Vantage"));
  EXPECT_FALSE(logHas("Load LEO SEM"));
  // Its first directory, a plain 8-bit preview, opens as any TIFF does.
  EXPECT_TRUE(logHas("Load TIFF"));
  EXPECT_EQ(Npics, 1);
}

// The EXIF image identifier marks a JEOL 7001F file, but not in a file of
// an FEI microscope (its text block, tag 34682), which opens as a TIFF.
TEST_F(Tiffinfo, AnFeiFileIsNoJeolFile) {
  for (bool fei : {false, true}) {
    File f = J7001f(std::vector<uint8_t>(448, 200), 20, 10);
    if (fei) f.entries.push_back(Ascii(34682, "[User]\r\nDate=06/13/2016\r\n[Scan]\r\nPixelWidth=3.4e-006\r\n"));
    open("helios.tif", f);
    PicInfo* p = only();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->OrvFormat == 72, !fei) << fei;
    EXPECT_EQ(logHas("Load JEOL 7001F SEM"), !fei) << fei;
    EXPECT_EQ(logHas("Load TIFF"), fei) << fei;
    closeAll();
  }
}

// JPK and LSM files named ".tif" open through their own readers.
TEST_F(Tiffinfo, JpkAndLsmNamedTifOpenAsSuch) {
  jpkgen::File j;
  openBytes("afm.tif", jpkgen::Make(j));
  PicInfo* p = only();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OrvFormat, 48);
  EXPECT_TRUE(logHas("Load JPK SPM"));
  closeAll();
  lsmgen::File l;
  openBytes("cells.tif", lsmgen::Make(l));
  ASSERT_EQ(Npics, 2);
  for (PicInfo* q : images()) {
    EXPECT_EQ(q->OrvFormat, 29);
    ASSERT_NE(q->StackInfo, nullptr);
    EXPECT_EQ(q->StackInfo->nSlices, 3);
  }
}

// Zeiss AxioVision: the first plausible size pair, signed 16-bit pixels 24
// bytes after it, no scale; no pair or a short file makes no window.
TEST_F(Tiffinfo, AxioVision) {
  for (const Axio& a : {Axio{}, Axio{600, 520, 3, true}, Axio{512, 2048, 1}}) {
    openBytes("cells.zvi", Makeaxio(a));
    PicInfo* p = only();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ImageWidth, a.width);
    EXPECT_EQ(p->ImageHeight, a.height);
    EXPECT_EQ(p->OrvFormat, 67);
    EXPECT_EQ(p->ImageClass, 1);
    EXPECT_FALSE(p->SpatiallyCalibrated);
    EXPECT_EQ(p->XYUnit.str(), "");
    EXPECT_EQ(p->Instrument.Note.str(), "cells.zvi");
    // The lowest sample (x + 13 y = 0 mod 1000) and the highest (999) lie a
    // whole grey range apart.
    EXPECT_GE(std::abs(int(pixel(p, 0, 0)) - int(pixel(p, 479, 40))), 250);
    EXPECT_TRUE(logHas("Load Zeiss AxioVision"));
    closeAll();
  }
  Axio none;
  none.width = 2049;
  openBytes("none.zvi", Makeaxio(none), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading XY dimensions from Zeiss image file.")) << (gAlerts.empty() ? "" : gAlerts[0]);
  Axio cut;
  cut.cutAt = 40000;
  openBytes("cut.zvi", Makeaxio(cut), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts.size(), 1u);
}

// Damaged instrument TIFFs: cut into their pixels, they make no window.
TEST_F(Tiffinfo, DamagedFilesMakeNoWindow) {
  File leica = Leica("ScanSizeX=6\r\nScanSizeY=3.5\r\n");
  File spm = Jeol(Jeolspm{});
  for (File f : {leica, spm}) {
    const size_t whole = Make(f).size();
    f.cutAt = int64_t(whole) - 200;  // the directory and its data gone
    open("cut.tif", f, 2);
    EXPECT_EQ(Npics, 0);
    EXPECT_FALSE(gAlerts.empty());
    closeAll();
  }
}

}  // namespace
