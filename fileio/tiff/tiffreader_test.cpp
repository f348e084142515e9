#include "fileio/tiff/tiffreader.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include "base/byteorder.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/testing/images.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffdir.h"
#include "fileio/testing/tiffgen.h"
#include "fileio/tiff/ownheader.h"
#include "fileio/tiff/tiffwriter.h"
#include "importers/testing/nonfinite.h"
#include "importers/testing/readertest.h"
#include "importers/testing/samplesdir.h"
#include "importers/testing/transfer.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/tiffcodec/tiffcodec.h"
#include "text/logcontext.h"

namespace {

class TiffReader : public FileioTest {
 protected:
  // Writes the generated file and opens it as File > Open would.
  bool open(const tiffgen::Plain& p, const char* name = "plain.tif") {
    tiffgen::Save(Path(name), tiffgen::Make(p));
    const SInt16 before = Npics;
    FileSpec = Spec(name);
    Whattoopen = 2;
    const bool ok = Openfile(FileSpec);
    EXPECT_EQ(Npics, before + (ok ? 1 : 0));  // no half-made window
    return ok;
  }
  // Reads the header and first directory of a generated file.
  bool header(const tiffgen::Plain& p, Tiffdirinfo& dir) {
    tiffgen::Save(Path("h.tif"), tiffgen::Make(p));
    const Tiffread r = Readfirstdirectory(Spec("h.tif"), dir);
    return r.header && r.directory;
  }
  static UInt8 pixel(SInt32 x, SInt32 y) { return UInt8(Info->PixelBase[SInt64(y) * Info->RowBytes + x]); }
};

TEST_F(TiffReader, PlainGreyOpensInEitherByteOrder) {
  for (bool be : {false, true}) {
    tiffgen::Plain p;
    p.bigEndian = be;
    p.width = 9;
    p.height = 5;
    p.photometric = 0;
    ASSERT_TRUE(open(p)) << be;
    EXPECT_EQ(Info->ImageWidth, 9);
    EXPECT_EQ(Info->FileNotNative, be);
    for (SInt32 y = 0; y < 5; ++y)
      for (SInt32 x = 0; x < 9; ++x) ASSERT_EQ(pixel(x, y), tiffgen::Pattern(x, y));
  }
}

TEST_F(TiffReader, RowEndsPastAnOddWidthAreTheBackgroundColour) {
  // The rows are read over the new window's pixels; the byte after each
  // odd-width row is no pixel of the file and keeps the background colour.
  const UInt8 saved = UInt8(BackgroundIndex);
  BackgroundIndex = 17;
  tiffgen::Plain p;
  p.width = 7;
  p.height = 5;
  p.photometric = 0;
  ASSERT_TRUE(open(p));
  ASSERT_EQ(Info->RowBytes, 8);
  for (SInt32 y = 0; y < 5; ++y) {
    for (SInt32 x = 0; x < 7; ++x) ASSERT_EQ(pixel(x, y), tiffgen::Pattern(x, y));
    EXPECT_EQ(pixel(7, y), 17) << y;
  }
  BackgroundIndex = saved;
}

TEST_F(TiffReader, BlackIsZeroImagesAreTurnedRound) {
  tiffgen::Plain p;
  p.photometric = 1;
  ASSERT_TRUE(open(p));
  EXPECT_TRUE(Info->InvertedImage);
  EXPECT_EQ(pixel(3, 2), 255 - tiffgen::Pattern(3, 2));
}

TEST_F(TiffReader, ResolutionGivesUnitAndCalibration) {
  struct Case {
    SInt32 res, unit;
    const char* name;
    bool calibrated;
  } cases[] = {{72, 0, "inch", false}, {300, 0, "inch", true}, {300, 3, "cm", true}, {300, 1, "pixel", false}};
  for (const Case& c : cases) {
    tiffgen::Plain p;
    p.xres = p.yres = c.res;
    p.resUnit = c.unit;
    ASSERT_TRUE(open(p));
    EXPECT_EQ(Info->XYUnit.str(), c.name) << c.res << "/" << c.unit;
    EXPECT_EQ(Info->SpatiallyCalibrated, c.calibrated) << c.res << "/" << c.unit;
    EXPECT_EQ(Info->XScale, double(c.res));
  }
}

TEST_F(TiffReader, StripSpacingOfRgbFiles) {
  tiffgen::Plain p;
  p.samples = 3;
  p.width = 10;
  p.height = 30;
  p.rowsPerStrip = 10;
  p.stripGap = 10 * 10 * 3;  // strips two strip sizes apart: 16-bit samples read as 8-bit
  Tiffdirinfo d;
  header(p, d);
  EXPECT_EQ(Rgbtiff16, 60);
  p.stripGap = 10 * 10 * 3 / 4;  // 1.25 strip sizes
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(header(p, d));
  EXPECT_EQ(Messagestr.str(), "Orvane cannot open TIFF files with discontiguous strips.");
}

TEST_F(TiffReader, RefusalsSayWhy) {
  struct Case {
    SInt32 samples, bits, compression;
    const char* text;
  } cases[] = {{4, 8, 1, "Orvane can only open TIFF files with 1 or 3 samples per pixel.\r\r(Samples per pixel = 4)"},
               {1, 1, 1, "Orvane cannot open 1-bit TIFF files."},
               {1, 8, 7, "Orvane cannot open compressed TIFF files."},
               {1, 8, 5, "File \"plain.tif\" is damaged or not in the expected format."}};  // not LZW inside
  for (const Case& c : cases) {
    tiffgen::Plain p;
    p.samples = c.samples;
    p.bits = c.bits;
    p.compression = c.compression;
    dialogdrive::ClickAlertItem(1);
    EXPECT_FALSE(open(p));
    EXPECT_EQ(Messagestr.str(), c.text);
  }
}

// LZW, Deflate and PackBits files written with libtiff, in strips of 3 rows.
TEST_F(TiffReader, CompressedStripsAreDecoded) {
  for (UInt16 scheme : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS}) {
    for (UInt16 samples : {1, 3}) {
      const std::string path = Path("packed.tif");
      TIFF* t = TIFFOpen(path.c_str(), "w");
      ASSERT_NE(t, nullptr);
      const SInt32 w = 13, h = 7;
      TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
      TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
      TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(t, TIFFTAG_COMPRESSION, scheme);
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 3);
      std::vector<UInt8> row(size_t(w) * samples);
      for (SInt32 y = 0; y < h; ++y) {
        for (SInt32 i = 0; i < w * samples; ++i) row[size_t(i)] = tiffgen::Pattern(i / samples, y, 0, i % samples);
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), UInt32(y), 0), 1);
      }
      TIFFClose(t);
      FileSpec = Spec("packed.tif");
      Whattoopen = 2;
      ASSERT_TRUE(Openfile(FileSpec)) << scheme << "/" << samples;
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) {
          if (samples == 1) {
            ASSERT_EQ(pixel(x, y), tiffgen::Pattern(x, y)) << scheme;
          } else {
            const UInt8* green = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[2]);
            ASSERT_EQ(green[SInt64(y) * Info->RowBytes + x], 255 - tiffgen::Pattern(x, y, 0, 1)) << scheme;
          }
        }
      Closeallimagesquietly();
    }
  }
}

TEST_F(TiffReader, PlainStackOfDirectoriesOpensAsAStack) {
  tiffgen::Plain p;
  p.slices = 3;
  p.photometric = 0;
  ASSERT_TRUE(open(p));
  ASSERT_NE(Info->StackInfo, nullptr);
  ASSERT_EQ(Info->StackInfo->nSlices, 3);
  for (SInt16 s = 1; s <= 3; ++s) {
    const UInt8* base = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[s]);
    EXPECT_EQ(base[Info->RowBytes * 2 + 5], tiffgen::Pattern(5, 2, s - 1));
  }
}

TEST_F(TiffReader, RgbOpensAsAnRgbStack) {
  tiffgen::Plain p;
  p.samples = 3;
  p.width = 6;
  p.height = 5;
  ASSERT_TRUE(open(p));
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->StackType, 1);
  for (int c = 0; c < 3; ++c) {
    const UInt8* base = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[c + 1]);
    EXPECT_EQ(base[Info->RowBytes * 1 + 4], 255 - tiffgen::Pattern(4, 1, 0, c));
  }
}

// A directory of 119 entries (the private tags a common imaging library
// writes beside the standard ones) opens like any other.
TEST_F(TiffReader, ADirectoryOfManyEntriesOpens) {
  tiffgen::Plain p;
  p.width = 9;
  p.height = 5;
  p.photometric = 0;
  std::vector<UInt8> bytes = tiffgen::Make(p);
  const UInt32 dirAt = tiffgen::U32(bytes, 4);
  const UInt16 n = tiffgen::U16(bytes, dirAt);
  const std::vector<UInt8> entries(bytes.begin() + dirAt + 2, bytes.begin() + dirAt + 2 + 12 * n);
  // The new directory at the end: the old entries, then private SHORTs.
  const UInt16 total = 119;
  const UInt32 newAt = UInt32(bytes.size() + bytes.size() % 2);
  bytes.resize(newAt);
  bytes.push_back(UInt8(total));
  bytes.push_back(UInt8(total >> 8));
  bytes.insert(bytes.end(), entries.begin(), entries.end());
  for (UInt16 k = 0; k < total - n; ++k) {
    const UInt16 tag = UInt16(50000 + k);
    const UInt8 e[12] = {UInt8(tag), UInt8(tag >> 8), 3, 0, 1, 0, 0, 0, UInt8(k), 0, 0, 0};
    bytes.insert(bytes.end(), e, e + 12);
  }
  bytes.insert(bytes.end(), 4, 0);
  for (int k = 0; k < 4; ++k) bytes[4 + size_t(k)] = UInt8(newAt >> (8 * k));
  tiffgen::Save(Path("many.tif"), bytes);
  FileSpec = Spec("many.tif");
  Whattoopen = 2;
  ASSERT_TRUE(Openfile(FileSpec));
  EXPECT_EQ(Info->ImageWidth, 9);
  for (SInt32 y = 0; y < 5; ++y)
    for (SInt32 x = 0; x < 9; ++x) ASSERT_EQ(pixel(x, y), tiffgen::Pattern(x, y));
}

TEST_F(TiffReader, DamagedFilesGiveAMessageAndNoWindow) {
  tiffgen::Plain p;
  p.width = 40;
  p.height = 40;
  auto bytes = tiffgen::Make(p);
  // The strip is said to begin 100 bytes before the end: its rows run past it.
  const UInt32 dirAt = tiffgen::U32(bytes, 4);
  const auto d = tiffgen::Read(bytes, dirAt);
  for (UInt16 i = 0; i < d.count; ++i) {
    const size_t at = dirAt + 2 + 12 * i;
    if (tiffgen::U16(bytes, at) == 273) {
      const UInt32 v = UInt32(bytes.size() - 100);
      for (int k = 0; k < 4; ++k) bytes[at + 8 + size_t(k)] = UInt8(v >> (8 * k));
    }
  }
  tiffgen::Save(Path("short.tif"), bytes);
  FileSpec = Spec("short.tif");
  Whattoopen = 2;
  const SInt16 before = Npics;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Openfile(FileSpec));
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(Messagestr.str(), "File \"short.tif\" is damaged or not in the expected format.");

  // 16-bit samples of a height below zero (a damaged header): no window.
  tiffgen::Plain wide;
  wide.bits = 16;
  wide.height = -5;
  wide.pixels.assign(1, 0);
  tiffgen::Save(Path("negative.tif"), tiffgen::Make(wide));
  FileSpec = Spec("negative.tif");
  Whattoopen = 2;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Openfile(FileSpec));
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(Messagestr.str(), "Orvane cannot open this TIFF file: its directory gives an image of 8 x 4294967291 "
                              "pixels, more than the file holds.");

  // Sizes whose product of width, height and samples passes what 64 bits
  // hold (or a width or height beyond 31 bits).
  const struct Size {
    UInt32 width, height, samples;
    const char* text;
  } sizes[] = {{2109490599, 2193620992, 3, "2109490599 x 2193620992 pixels of 3 samples"},
               {4294967295, 4294967295, 1, "4294967295 x 4294967295 pixels"}};
  for (const Size& z : sizes) {
    tiffgen::Plain q;
    q.samples = int(z.samples);
    auto b = tiffgen::Make(q);
    // The sizes as LONG entries in the directory of a small file.
    const UInt32 at0 = tiffgen::U32(b, 4);
    for (UInt16 i = 0; i < tiffgen::U16(b, at0); ++i) {
      const size_t at = at0 + 2 + 12 * size_t(i);
      const UInt16 tag = tiffgen::U16(b, at);
      if (tag != 256 && tag != 257) continue;
      const UInt32 v = tag == 256 ? z.width : z.height;
      b[at + 2] = 4;
      b[at + 3] = 0;
      for (int k = 0; k < 4; ++k) b[at + 8 + size_t(k)] = UInt8(v >> (8 * k));
    }
    tiffgen::Save(Path("huge.tif"), b);
    FileSpec = Spec("huge.tif");
    Whattoopen = 2;
    dialogdrive::ClickAlertItem(1);
    EXPECT_FALSE(Openfile(FileSpec));
    EXPECT_EQ(Npics, before);
    EXPECT_EQ(Messagestr.str(), std::string("Orvane cannot open this TIFF file: its directory gives an image of ") +
                                    z.text + ", more than the file holds.");
  }

  // A width of 0 and one beyond the largest image.
  for (SInt32 w : {0, 20000}) {
    tiffgen::Plain q;
    q.width = w;
    q.pixels.assign(1, 0);
    auto b = tiffgen::Make(q);
    tiffgen::Save(Path("size.tif"), b);
    FileSpec = Spec("size.tif");
    Whattoopen = 2;
    dialogdrive::ClickAlertItem(1);
    EXPECT_FALSE(Openfile(FileSpec));
    EXPECT_EQ(Npics, before);
  }
}

TEST_F(TiffReader, SizeLimitsOfImageFiles) {
  tiffgen::Plain p;
  p.width = p.height = 5;
  EXPECT_TRUE(open(p));
  p.width = 4;
  p.height = 100;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(open(p));
  EXPECT_EQ(Messagestr.str(),
            "The image in file \"plain.tif\" is 4 x 100 pixels; images of 5 to 16381 pixels across and down can be opened.");
}

TEST_F(TiffReader, FourBitRowsAndPlanarOrWideRgb) {
  tiffgen::Plain p;
  p.bits = 4;
  p.width = 5;
  p.photometric = 0;
  p.pixels.assign(3 * 6, 0);
  p.pixels[2] = 0xA7;  // row 0, pixels 4 (high nibble) and the padding nibble
  p.pixels[3] = 0x3C;  // row 1, pixels 0 and 1
  ASSERT_TRUE(open(p, "four.tif"));
  EXPECT_EQ(pixel(4, 0), 0xA0);
  EXPECT_EQ(pixel(0, 1), 0x30);
  EXPECT_EQ(pixel(1, 1), 0xC0);
  EXPECT_EQ(Info->PictureType, 4);

  // 16-bit RGB samples in strips twice the 8-bit size: the high bytes count.
  tiffgen::Plain q;
  q.samples = 3;
  q.width = 10;
  q.height = 20;
  q.rowsPerStrip = 10;
  q.pixels.assign(size_t(10 * 20 * 3), 0);
  std::vector<UInt8> wide(size_t(10 * 20 * 6));
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = UInt8(i % 2 ? i / 6 : 0xEE);
  // The generator lays the strips 8-bit-sized apart, plus the gap; put the 16-bit rows there.
  q.stripGap = 10 * 10 * 3;
  auto bytes = tiffgen::Make(q);
  for (SInt32 s = 0; s < 2; ++s)
    for (size_t i = 0; i < 600; ++i) bytes[8 + size_t(s) * 600 + i] = wide[size_t(s) * 600 + i];
  tiffgen::Save(Path("wide.tif"), bytes);
  FileSpec = Spec("wide.tif");
  Whattoopen = 2;
  ASSERT_TRUE(Openfile(FileSpec));
  const UInt8* red = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[1]);
  EXPECT_EQ(red[Info->RowBytes * 1 + 3], UInt8(255 - (1 * 10 + 3)));  // pixel 13: bytes 78..83, red high byte 79 / 6
}

TEST_F(TiffReader, PagesOfAnotherSizeGiveTheFirstPage) {
  tiffgen::Plain p;
  p.slices = 2;
  auto a = tiffgen::Make(p);
  // Make the second directory's height differ.
  const UInt32 second = tiffgen::Read(a, tiffgen::U32(a, 4)).next;
  for (UInt16 i = 0; i < tiffgen::U16(a, second); ++i) {
    const size_t at = second + 2 + 12 * i;
    if (tiffgen::U16(a, at) == 257) a[at + 8] = 7;
  }
  tiffgen::Save(Path("pages.tif"), a);
  FileSpec = Spec("pages.tif");
  Whattoopen = 2;
  dialogdrive::ClickAlertItem(1);
  ASSERT_TRUE(Openfile(FileSpec));
  EXPECT_EQ(Info->StackInfo, nullptr);
  EXPECT_EQ(Messagestr.str(), "TIFF stack images must be all the same size and an even number of pixels in width.");
}

TEST_F(TiffReader, OwnFileComesBackAsItWas) {
  PicInfo* p = Newimage(33, 21, "own");
  p->XYUnit = "nm";
  p->XScale = p->YScale = 2.5;
  p->SpatiallyCalibrated = true;
  p->DensityFunction = 0;
  p->Coefficients[0] = -3;
  p->Coefficients[1] = 0.25;
  p->ZUnit = "pA";
  p->LutStart = 20;
  p->LutEnd = 200;
  p->FileComment = "terraces";
  p->ImageClass = 2;
  p->ScanSizeX = 50;
  p->Instrument.Date = "25 Jan 05  02:47";
  p->Instrument.VersionText = "5.31";
  p->Instrument.Feedback = 12;
  p->Instrument.TimePerPoint = 40;
  ASSERT_TRUE(Writetifffile(Spec("own.tif"), 0, 0, false));
  Closeallimagesquietly();
  FileSpec = Spec("own.tif");
  Whattoopen = 2;
  ASSERT_TRUE(Openfile(FileSpec));
  PicInfo* q = Info;
  EXPECT_EQ(q->ImageWidth, 33);
  EXPECT_EQ(q->XYUnit.str(), "nm");
  EXPECT_DOUBLE_EQ(q->XScale, 2.5);
  EXPECT_TRUE(q->SpatiallyCalibrated);
  EXPECT_EQ(q->DensityFunction, 0);
  EXPECT_DOUBLE_EQ(q->Coefficients[1], 0.25);
  EXPECT_EQ(q->ZUnit.str(), "pA");
  EXPECT_EQ(q->LutStart, 20);
  EXPECT_EQ(q->LutEnd, 200);
  EXPECT_EQ(q->FileComment.str(), "terraces");
  EXPECT_EQ(q->ImageClass, 2);
  EXPECT_EQ(q->ScanSizeX, 50.0f);
  EXPECT_EQ(q->Instrument.Date.str(), "25 Jan 05  02:47");
  EXPECT_EQ(q->Instrument.VersionText.str(), "5.31");
  EXPECT_EQ(q->Instrument.Feedback, 12);
  EXPECT_EQ(q->Instrument.TimePerPoint, 40);
  EXPECT_EQ(q->PictureType, 8);
  EXPECT_FALSE(q->InvertedImage);
  for (SInt32 y = 0; y < 21; ++y)
    for (SInt32 x = 0; x < 33; ++x) ASSERT_EQ(pixel(x, y), tiffgen::Pattern(x, y));
}

TEST_F(TiffReader, OwnStackKeepsItsLabelsAndColourMap) {
  PicInfo* p = Newimage(8, 8, "stack");
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  ASSERT_TRUE(Addslice(false));
  p->StackInfo->SliceRecs[2].Title = "middle";
  p->LutMode = 4;
  for (int i = 0; i < 256; ++i) p->CTable[i].rgb = RGBColor{UInt16(i * 257), 0, UInt16(65535 - i * 257)};
  ASSERT_TRUE(Writetifffile(Spec("stack.tif"), 0, 0, false));
  Closeallimagesquietly();
  FileSpec = Spec("stack.tif");
  Whattoopen = 2;
  ASSERT_TRUE(Openfile(FileSpec));
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(Info->StackInfo->SliceRecs[2].Title.str(), "middle");
  EXPECT_TRUE(Info->StackInfo->SliceRecs[3].Valid);
  EXPECT_EQ(Info->LutMode, 4);
  EXPECT_EQ(Info->CTable[10].rgb.red, 10 * 257);
  EXPECT_EQ(Info->CTable[10].rgb.blue, 65535 - 10 * 257);
}

// Headers of earlier versions and out-of-range values, built byte by byte.
// Files of another TIFF writer (libtiff): every depth, sign and compression,
// both byte orders, in strips of 5 rows; opened through File > Open.
struct Written {
  UInt16 bits = 16;
  UInt16 format = SAMPLEFORMAT_UINT;
  UInt16 compression = COMPRESSION_NONE;
  UInt16 predictor = PREDICTOR_NONE;
  bool bigEndian = false;
  bool tiled = false;
  bool bitsTag = true;  // false: no BitsPerSample tag (TIFF's default of one bit)
  UInt16 samples = 1;   // each the pixel's value
  SInt32 nanRows = 0;   // reals: the last rows hold NaN (a scan stopped early)
  SInt32 pages = 1;     // directories of the same size and kind, the page's number added to its values
  float resolution = 0;  // pixels a unit both ways; 0: no resolution tags
  UInt16 resUnit = RESUNIT_CENTIMETER;
  // The value written for sample i (in file order) of a page, given its
  // own: reals that hold no finite value.
  std::function<double(SInt32 page, SInt64 i, double v)> edit = nullptr;
};
constexpr SInt32 kW = 37, kH = 23;
// The value of the file's pixel (x, y): a pattern of 200 steps, placed
// where the kind's sign and width show.
double Valueat(const Written& w, SInt32 x, SInt32 y, SInt32 page = 0) {
  const double k = (x * 97 + y * 13) % 200 + 20 * page;
  if (w.format == SAMPLEFORMAT_IEEEFP) return -100.5 + 1.25 * k;
  if (w.bits == 8) return w.format == SAMPLEFORMAT_INT ? k - 100 : k;
  if (w.bits == 16) return w.format == SAMPLEFORMAT_INT ? -10000 + 100 * k : 30000 + 100 * k;
  return w.format == SAMPLEFORMAT_INT ? -1000000 + 1000 * k : 3000000 + 1000 * k;
}

void Writewith(const std::string& path, const Written& w) {
  TIFF* t = TIFFOpen(path.c_str(), w.bigEndian ? "wb" : "wl");
  ASSERT_NE(t, nullptr);
  for (SInt32 page = 0; page < w.pages; ++page) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
    if (w.resolution > 0) {
      TIFFSetField(t, TIFFTAG_XRESOLUTION, w.resolution);
      TIFFSetField(t, TIFFTAG_YRESOLUTION, w.resolution);
      TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, w.resUnit);
    }
    if (w.pages > 1) TIFFSetField(t, TIFFTAG_PAGENUMBER, UInt16(page), UInt16(w.pages));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
    if (w.bitsTag) TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, w.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, w.samples);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, w.format);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, w.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, w.compression);
    if (w.predictor != PREDICTOR_NONE) TIFFSetField(t, TIFFTAG_PREDICTOR, w.predictor);
    const SInt32 bytes = w.bits / 8;
    auto put = [&](UInt8* at, double v) {
      if (w.bits == 1) return;
      if (w.format == SAMPLEFORMAT_IEEEFP && bytes == 2) {
        const UInt16 one = 0x3C00;  // a half real 1.0
        std::memcpy(at, &one, 2);
      } else if (w.format == SAMPLEFORMAT_IEEEFP && bytes == 8) {
        std::memcpy(at, &v, 8);
      } else if (w.format == SAMPLEFORMAT_IEEEFP) {
        const float f = float(v);
        std::memcpy(at, &f, 4);
      } else if (bytes == 1) {
        *at = UInt8(SInt32(v));
      } else if (bytes == 2) {
        const UInt16 u = UInt16(SInt32(v));
        std::memcpy(at, &u, 2);
      } else {
        const UInt32 u = UInt32(SInt64(v));
        std::memcpy(at, &u, 4);
      }
    };
    if (w.tiled) {
      TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
      std::vector<UInt8> tile(size_t(16 * 16 * std::max<SInt32>(bytes, 1)));
      for (SInt32 ty = 0; ty < kH; ty += 16)
        for (SInt32 tx = 0; tx < kW; tx += 16) {
          for (SInt32 y = 0; y < 16; ++y)
            for (SInt32 x = 0; x < 16; ++x)
              put(&tile[size_t((y * 16 + x) * bytes)], Valueat(w, std::min(tx + x, kW - 1), std::min(ty + y, kH - 1), page));
          ASSERT_GT(TIFFWriteTile(t, tile.data(), UInt32(tx), UInt32(ty), 0, 0), 0);
        }
    } else {
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 5);
      std::vector<UInt8> row(size_t(kW * w.samples * std::max<SInt32>(bytes, 1)));
      for (SInt32 y = 0; y < kH; ++y) {
        for (SInt32 x = 0; x < kW * w.samples; ++x) {
          double v = y >= kH - w.nanRows ? std::nan("") : Valueat(w, x / w.samples, y, page);
          if (w.edit) v = w.edit(page, SInt64(y) * kW + x, v);
          put(&row[size_t(x * bytes)], v);
        }
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), UInt32(y), 0), 1);
      }
    }
    if (w.pages > 1) {
      ASSERT_TRUE(TIFFWriteDirectory(t));
    }
  }
  TIFFClose(t);
}

class ForeignTiff : public TiffReader {
 protected:
  // File > Open of the file; true when it gave a window.
  bool openByMenu(const std::string& name) {
    const SInt16 before = Npics;
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
    EXPECT_LE(Npics, before + 1);
    return Npics == before + 1;
  }
  // The calibrated value of the pixel at (x, y).
  static double value(SInt32 x, SInt32 y) { return Info->Coefficients[0] + Info->Coefficients[1] * pixel(x, y); }
};

TEST_F(ForeignTiff, WideSamplesOfEveryKindOrderAndCompression) {
  struct Kind {
    UInt16 bits, format;
  } kinds[] = {{16, SAMPLEFORMAT_UINT}, {16, SAMPLEFORMAT_INT}, {32, SAMPLEFORMAT_UINT},
               {32, SAMPLEFORMAT_INT},  {32, SAMPLEFORMAT_IEEEFP}};
  struct Packing {
    UInt16 compression, predictor;
  } packings[] = {{COMPRESSION_NONE, PREDICTOR_NONE},
                  {COMPRESSION_LZW, PREDICTOR_NONE},
                  {COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE},
                  {COMPRESSION_PACKBITS, PREDICTOR_NONE},
                  {COMPRESSION_LZW, PREDICTOR_HORIZONTAL},
                  {COMPRESSION_ADOBE_DEFLATE, PREDICTOR_FLOATINGPOINT}};
  int n = 0;
  for (const Kind& k : kinds)
    for (const Packing& c : packings)
      for (bool be : {false, true}) {
        if (c.predictor == PREDICTOR_FLOATINGPOINT && k.format != SAMPLEFORMAT_IEEEFP) continue;
        // The library does not read back its own big-endian files of that
        // predictor (its copy tool neither): no fixture to be had.
        if (c.predictor == PREDICTOR_FLOATINGPOINT && be) continue;
        Written w;
        w.bits = k.bits;
        w.format = k.format;
        w.compression = c.compression;
        w.predictor = c.predictor;
        w.bigEndian = be;
        const std::string name = std::string("w").append(std::to_string(n++)).append(".tif");
        const std::string what = name + ": " + std::to_string(k.bits) + " bits, format " + std::to_string(k.format) +
                                 ", compression " + std::to_string(c.compression) + "/" + std::to_string(c.predictor) +
                                 (be ? ", MM" : ", II");
        Writewith(Path(name), w);
        dialogdrive::ClickAlertItem(1);  // a message, should one come
        ASSERT_TRUE(openByMenu(name)) << what << ": " << Messagestr.str();
        ASSERT_EQ(Info->ImageWidth, kW) << what;
        double lo = 1e300, hi = -1e300;
        for (SInt32 y = 0; y < kH; ++y)
          for (SInt32 x = 0; x < kW; ++x) {
            lo = std::min(lo, Valueat(w, x, y));
            hi = std::max(hi, Valueat(w, x, y));
          }
        const double step = (hi - lo) / 253;
        int wrong = 0;
        for (SInt32 y = 0; y < kH; ++y)
          for (SInt32 x = 0; x < kW; ++x) wrong += std::abs(value(x, y) - Valueat(w, x, y)) > step;
        EXPECT_EQ(wrong, 0) << what << ": (0, 0) is " << value(0, 0) << " for " << Valueat(w, 0, 0);
        Closeallimagesquietly();
      }
}

// Reals that are no number hold no value: those rows show black, the
// others take the whole range, and a caution says how many lines hold none.
TEST_F(ForeignTiff, RealsThatAreNoNumberAreMissing) {
  for (SInt32 rows : {1, 9})
    for (UInt16 compression : {COMPRESSION_NONE, COMPRESSION_ADOBE_DEFLATE})
      for (bool be : {false, true}) {
        Written w;
        w.bits = 32;
        w.format = SAMPLEFORMAT_IEEEFP;
        w.compression = compression;
        w.bigEndian = be;
        w.nanRows = rows;
        const std::string what = std::to_string(rows) + " rows, compression " + std::to_string(compression) + (be ? ", MM" : ", II");
        Writewith(Path("nan.tif"), w);
        readertest::gAlerts.clear();
        readertest::Notealerts(1);
        ASSERT_TRUE(openByMenu("nan.tif")) << what;
        const std::string said = std::to_string(rows) + (rows == 1 ? " line of \"nan.tif\" was" : " lines of \"nan.tif\" were");
        ASSERT_EQ(readertest::gAlerts.size(), 1u) << what;
        EXPECT_EQ(readertest::gAlerts[0], said + " not scanned. Such samples are shown black and left out of the "
                                                 "scaling, levelling and measurements.")
            << what;
        double lo = 1e300, hi = -1e300;
        for (SInt32 y = 0; y < kH - rows; ++y)
          for (SInt32 x = 0; x < kW; ++x) {
            lo = std::min(lo, Valueat(w, x, y));
            hi = std::max(hi, Valueat(w, x, y));
          }
        const double step = (hi - lo) / 253;
        int wrong = 0, black = 0;
        UInt8 darkest = 0, lightest = 255;
        for (SInt32 y = 0; y < kH; ++y)
          for (SInt32 x = 0; x < kW; ++x) {
            if (y >= kH - rows) {
              black += pixel(x, y) == 255;
              continue;
            }
            darkest = std::max(darkest, pixel(x, y));
            lightest = std::min(lightest, pixel(x, y));
            wrong += std::abs(value(x, y) - Valueat(w, x, y)) > step;
          }
        EXPECT_EQ(black, rows * kW) << what;
        EXPECT_EQ(wrong, 0) << what;
        EXPECT_EQ(darkest, 254) << what;
        EXPECT_EQ(lightest, 1) << what;
        Closeallimagesquietly();
      }
}

// Reals that hold no finite value (infinities, NaN, a mix, the first or last
// sample, a line, nothing finite), in either byte order, compressed or not,
// and in a page of a stack: black, counted, named in one caution;
// the finite samples keep the whole grey range and their depth.
TEST_F(ForeignTiff, RealsThatAreNotFiniteAreMissing) {
  struct Layout {
    bool be;
    UInt16 compression;
    SInt32 pages, page;  // the damaged page, from 0
  } layouts[] = {{false, COMPRESSION_NONE, 1, 0}, {true, COMPRESSION_ADOBE_DEFLATE, 1, 0},
                 {false, COMPRESSION_NONE, 3, 0}, {true, COMPRESSION_ADOBE_DEFLATE, 3, 1}};
  for (const Layout& l : layouts)
    for (const nonfinite::Case& c : nonfinite::Cases()) {
      Written w;
      w.bits = 32;
      w.format = SAMPLEFORMAT_IEEEFP;
      w.compression = l.compression;
      w.bigEndian = l.be;
      w.pages = l.pages;
      const SInt32 page = l.page;
      w.edit = [&](SInt32 at, SInt64 i, double v) { return at == page ? c.value(i, kW, kH, v) : v; };
      const std::string what = c.name + (l.be ? ", MM" : ", II") + ", compression " + std::to_string(l.compression) +
                               ", page " + std::to_string(page + 1) + " of " + std::to_string(l.pages);
      Writewith(Path("damaged.tif"), w);
      readertest::gAlerts.clear();
      readertest::Notealerts(3);
      ASSERT_TRUE(openByMenu("damaged.tif")) << what;
      drive::Headless().clear();
      if (l.pages > 1) {
        ASSERT_NE(Info->StackInfo, nullptr) << what;
        Selectslice(page + 1);
      }
      nonfinite::Expectimage(c, Info, kW, kH, [&](SInt64 i) { return Valueat(w, SInt32(i % kW), SInt32(i / kW), page); },
                             readertest::gAlerts, what);
      Closeallimagesquietly();
    }
}

// Pages of wide samples open as one stack, plain or compressed, in either
// byte order: one calibration gives every slice its values (integers), the
// resolution tags give the scale, and nothing of the calibrated image in
// front (its scale, its values' unit) is taken. Rescale reads a slice again
// where its own directory places it.
TEST_F(ForeignTiff, WidePagesOpenAsOneStackWithTheirOwnScale) {
  struct Kind {
    UInt16 bits, format;
  } kinds[] = {{16, SAMPLEFORMAT_UINT}, {16, SAMPLEFORMAT_INT}, {32, SAMPLEFORMAT_INT}, {32, SAMPLEFORMAT_IEEEFP}};
  int n = 0;
  for (const Kind& k : kinds)
    for (UInt16 compression : {COMPRESSION_NONE, COMPRESSION_ADOBE_DEFLATE})
      for (bool be : {false, true})
        for (float resolution : {0.0f, 250.0f}) {
          // A calibrated image in front, whose record the new one is cloned from.
          PicInfo* front = Newimage(20, 10, "front");
          front->SpatiallyCalibrated = true;
          front->XScale = front->YScale = 7;
          front->XYUnit = "nm";
          front->ZUnit = "pA";
          Written w;
          w.bits = k.bits;
          w.format = k.format;
          w.compression = compression;
          w.bigEndian = be;
          w.pages = 3;
          w.resolution = resolution;
          const std::string name = "pages" + std::to_string(n++) + ".tif";
          const std::string what = name + ": " + std::to_string(k.bits) + " bits, format " + std::to_string(k.format) +
                                   ", compression " + std::to_string(compression) + (be ? ", MM" : ", II") +
                                   (resolution > 0 ? ", 250 a cm" : ", no resolution");
          Writewith(Path(name), w);
          ASSERT_TRUE(openByMenu(name)) << what << ": " << Messagestr.str();
          PicInfo* p = Info;
          ASSERT_NE(p, front) << what;
          ASSERT_NE(p->StackInfo, nullptr) << what;
          ASSERT_EQ(p->StackInfo->nSlices, 3) << what;
          EXPECT_EQ(p->ZUnit.str(), "") << what;
          EXPECT_EQ(p->SpatiallyCalibrated, resolution > 0) << what;
          EXPECT_EQ(p->XYUnit.str(), resolution > 0 ? "cm" : "pixel") << what;
          EXPECT_DOUBLE_EQ(p->XScale, resolution > 0 ? 250 : 1) << what;
          const bool real = k.format == SAMPLEFORMAT_IEEEFP;
          for (SInt32 s = 1; s <= 3; ++s) {
            Resettosliceblind(s);
            double lo = 1e300, hi = -1e300;
            for (SInt32 y = 0; y < kH; ++y)
              for (SInt32 x = 0; x < kW; ++x) {
                lo = std::min(lo, Valueat(w, x, y, s - 1));
                hi = std::max(hi, Valueat(w, x, y, s - 1));
              }
            // Reals: each page its own range, no calibration (the pixels rise with the values).
            if (real) {
              EXPECT_EQ(p->DensityFunction, 10) << what;
              EXPECT_EQ(pixel(0, 0) > pixel(1, 0), Valueat(w, 0, 0, s - 1) < Valueat(w, 1, 0, s - 1)) << what;
              continue;
            }
            // The stack's range: the three pages' values over 253 levels.
            const double step = (Valueat(w, 0, 0, 0) - Valueat(w, 0, 0, 0) + 239 * (hi - lo) / 199) / 253;
            int wrong = 0;
            for (SInt32 y = 0; y < kH; ++y)
              for (SInt32 x = 0; x < kW; ++x) wrong += std::abs(value(x, y) - Valueat(w, x, y, s - 1)) > step;
            EXPECT_EQ(wrong, 0) << what << " slice " << s << ": (0, 0) is " << value(0, 0) << " for " << Valueat(w, 0, 0, s - 1);
          }
          if (k.bits == 16 && compression == COMPRESSION_NONE && !real) {
            Resettosliceblind(2);
            std::vector<double> before;
            for (SInt32 x = 0; x < kW; ++x) before.push_back(value(x, 3));
            const double was = std::fabs(Info->Coefficients[1]);
            Fileitem(12);  // Rescale
            // Its own page's values, within a level of either range (the
            // range Rescale takes may clip the lowest; the first page's
            // values lie 2,000 below).
            const double step = 1.01 * (was + std::fabs(Info->Coefficients[1]));
            double most = -1e300, mostBefore = -1e300;
            for (SInt32 x = 0; x < kW; ++x) {
              EXPECT_GE(value(x, 3), before[size_t(x)] - step) << what << " " << x;
              most = std::max(most, value(x, 3));
              mostBefore = std::max(mostBefore, before[size_t(x)]);
            }
            EXPECT_NEAR(most, mostBefore, step) << what;
          }
          Closeallimagesquietly();
        }
}

// Rescale (File > Revert of an image from wide samples) decodes the strips again.
TEST_F(ForeignTiff, RescaleOfCompressedWideSamples) {
  Written w;
  w.compression = COMPRESSION_LZW;
  w.predictor = PREDICTOR_HORIZONTAL;
  w.bigEndian = true;
  Writewith(Path("lzw16.tif"), w);
  ASSERT_TRUE(openByMenu("lzw16.tif"));
  std::vector<UInt8> before;
  for (SInt32 y = 0; y < kH; ++y)
    for (SInt32 x = 0; x < kW; ++x) before.push_back(pixel(x, y));
  for (SInt32 y = 0; y < kH; ++y) std::memset(Info->PixelBase + SInt64(y) * Info->RowBytes, 0, kW);
  Fileitem(12);  // Rescale
  size_t i = 0;
  for (SInt32 y = 0; y < kH; ++y)
    for (SInt32 x = 0; x < kW; ++x) ASSERT_EQ(pixel(x, y), before[i++]) << x << "," << y;
}

// Bytes: signed ones keep their order; both kinds in any compression.
TEST_F(ForeignTiff, EightBitSamplesOfEitherSign) {
  int n = 0;
  for (UInt16 format : {SAMPLEFORMAT_UINT, SAMPLEFORMAT_INT})
    for (UInt16 compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
      Written w;
      w.bits = 8;
      w.format = format;
      w.compression = compression;
      const std::string name = "b" + std::to_string(n++) + ".tif";
      Writewith(Path(name), w);
      ASSERT_TRUE(openByMenu(name)) << name;
      for (SInt32 y = 0; y < kH; ++y)
        for (SInt32 x = 0; x < kW; ++x) {
          const SInt32 v = SInt32(Valueat(w, x, y)) + (format == SAMPLEFORMAT_INT ? 128 : 0);
          ASSERT_EQ(pixel(x, y), 255 - v) << name << " " << x << "," << y;  // black is zero: turned round
        }
      Closeallimagesquietly();
    }
}

// A disk mounted read-only (or a file that may not be changed) still opens.
TEST_F(ForeignTiff, FilesOnAReadOnlyDiskOpen) {
  for (int refusal : {EROFS, EPERM}) {
    Written w;
    w.bits = 8;
    Writewith(Path("ro.tif"), w);
    SetWriteRefusalForTests(refusal);
    Messagestr = "";
    EXPECT_TRUE(openByMenu("ro.tif")) << refusal << ": " << Messagestr.str();
    SetWriteRefusalForTests(0);
    Closeallimagesquietly();
  }
}

// Strips are measured in whole rows of the file's own depth: 4-bit rows
// in strips open, and 64-bit ones are told apart by their kind.
TEST_F(ForeignTiff, StripsOfEveryDepthAreWholeRows) {
  tiffgen::Plain p;
  p.bits = 4;
  p.width = 5;
  p.height = 6;
  p.rowsPerStrip = 2;
  p.photometric = 0;
  p.pixels.assign(3 * 6, 0x5A);
  tiffgen::Save(Path("four.tif"), tiffgen::Make(p));
  ASSERT_TRUE(openByMenu("four.tif")) << Messagestr.str();
  EXPECT_EQ(pixel(4, 5), 0x50);
  EXPECT_EQ(pixel(3, 5), 0xA0);

  Written w;
  w.bits = 64;
  w.format = SAMPLEFORMAT_IEEEFP;
  Writewith(Path("double.tif"), w);
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(openByMenu("double.tif"));
  EXPECT_EQ(Messagestr.str(),
            "Orvane cannot open TIFF files of 64-bit samples; \"double.tif\" holds them.");
}

// A BitsPerSample entry of a count that is none of the pixel's samples (a
// damaged entry) is refused by name, never read as 8 bits; one value for
// several samples, as some writers give it, is read.
TEST_F(TiffReader, ABitsPerSampleOfAnotherCountIsRefused) {
  for (const UInt32 count : {0u, 2u, 4u, 0x7FFF0001u}) {
    tiffgen::Plain p;
    std::vector<UInt8> b = tiffgen::Make(p);
    const UInt32 ifd = tiffgen::U32(b, 4);
    const UInt16 n = tiffgen::U16(b, ifd);
    for (UInt16 i = 0; i < n; ++i) {
      const size_t e = ifd + 2 + 12 * size_t(i);
      if (tiffgen::U16(b, e) != 258) continue;
      for (int k = 0; k < 4; ++k) b[e + 4 + size_t(k)] = UInt8(count >> (8 * k));
    }
    tiffgen::Save(Path("bits.tif"), b);
    Messagestr = "";
    dialogdrive::ClickAlertItem(1);
    FileSpec = Spec("bits.tif");
    Whattoopen = 2;
    const SInt16 before = Npics;
    EXPECT_FALSE(Openfile(FileSpec)) << count;
    EXPECT_EQ(Npics, before) << count;
    EXPECT_EQ(Messagestr.str().rfind("File \"bits.tif\" is damaged or not in the expected format: its BitsPerSample entry holds " +
                                     std::to_string(count) + " values for 1 sample a pixel.", 0),
              0u)
        << count << ": " << Messagestr.str();
  }
}

// What the reader does not read gets its own message and no window.
TEST_F(ForeignTiff, TilesOneBitHalfRealsAndTwoWideSamplesAreRefusedWithTheirMessages) {
  struct Case {
    Written w;
    const char* text;
  } cases[] = {
      {{8, SAMPLEFORMAT_UINT, COMPRESSION_NONE, PREDICTOR_NONE, false, true, true},
       "Orvane cannot open tiled TIFF files: it reads images stored in strips of rows."},
      {{16, SAMPLEFORMAT_INT, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE, true, true, true},
       "Orvane cannot open tiled TIFF files: it reads images stored in strips of rows."},
      {{1, SAMPLEFORMAT_UINT, COMPRESSION_NONE, PREDICTOR_NONE, false, false, false}, "Orvane cannot open 1-bit TIFF files."},
      {{1, SAMPLEFORMAT_UINT, COMPRESSION_NONE, PREDICTOR_NONE, true, false, true}, "Orvane cannot open 1-bit TIFF files."},
      {{16, SAMPLEFORMAT_IEEEFP, COMPRESSION_NONE, PREDICTOR_NONE, false, false, true},
       "Orvane cannot open TIFF files of 16-bit real samples."},
      {{16, SAMPLEFORMAT_UINT, COMPRESSION_LZW, PREDICTOR_NONE, false, false, true, 2},
       "Orvane can open TIFF files of 4 or 8-bit grey, indexed or RGB pixels; \"r5.tif\" is of another kind."},
      {{16, SAMPLEFORMAT_UINT, COMPRESSION_NONE, PREDICTOR_NONE, false, false, true, 3},
       "Cannot handle 48-bit TIFF images.\r\rOrvane can open 4, 8, 12, 16, 24 or 32-bit TIFF images."},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = std::string("r").append(std::to_string(n++)).append(".tif");
    Writewith(Path(name), c.w);
    Messagestr = "";
    dialogdrive::ClickAlertItem(1);
    EXPECT_FALSE(openByMenu(name)) << name;
    EXPECT_EQ(Messagestr.str(), c.text) << name;
  }
}

// Compressed strips need the TIFF library, which is loaded at the first such
// file: without it they are refused with the reason, and plain files still open.
TEST_F(ForeignTiff, WithoutTheTiffLibraryCompressedFilesAreRefusedWithTheReason) {
  Written packed;
  packed.bits = 8;
  packed.compression = COMPRESSION_LZW;
  Writewith(Path("lzw.tif"), packed);
  Written plain;
  plain.bits = 8;
  Writewith(Path("plain8.tif"), plain);
  tiffcodec::Uselibraryat(Path("absent/liborvane_tiff.so"));
  Messagestr = "";
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(openByMenu("lzw.tif"));
  // The library is named with where it was looked for.
  EXPECT_EQ(Messagestr.str(), "Orvane cannot open compressed TIFF files here: this system lacks the TIFF library "
                              "(liborvane_tiff.so is not in " + Path("absent") + ").");
  EXPECT_TRUE(openByMenu("plain8.tif"));
  Closeallimagesquietly();
  tiffcodec::Uselibraryat("");
  ASSERT_TRUE(openByMenu("lzw.tif"));
  EXPECT_EQ(pixel(5, 7), 255 - SInt32(Valueat(packed, 5, 7)));  // black is zero: turned round
}

class OwnHeader : public FileioTest {
 protected:
  UInt8 h[512] = {};
  void SetUp() override {
    FileioTest::SetUp();
    Newimage(4, 4);
    Info->PictureType = 8;
    std::memcpy(h, "RIVUZARE", 8);
    set16(12, 203);
    set16(168, 20000);
    set16(182, 10);
    Bend = false;
  }
  void set16(int at, SInt32 v) {
    h[at] = UInt8(v);
    h[at + 1] = UInt8(v >> 8);
  }
  void setf64(int at, double v) { std::memcpy(h + at, &v, 8); }
  void setf32(int at, single v) { std::memcpy(h + at, &v, 4); }
  void unit(const char* u) {
    h[298] = UInt8(std::strlen(u));
    std::memcpy(h + 299, u, std::strlen(u));
  }
};

TEST_F(OwnHeader, ManyColoursArePseudocolourNoMore) {
  set16(292, 0);
  set16(280, 40);
  Parseipicheader(h, Spec("x.tif"));
  EXPECT_EQ(Info->LutMode, 4);
}

TEST_F(OwnHeader, ScaleAndUnitDecideTheCalibration) {
  struct Case {
    double scale;
    const char* unit;
    bool calibrated;
  } cases[] = {{1.0, " ", false}, {1.0, "nm", true}, {3.0, "pixel", false}, {0.0, "nm", false}};
  for (const Case& c : cases) {
    setf64(160, c.scale);
    setf32(272, 1.0f);
    std::memset(h + 298, 0, 12);
    unit(c.unit);
    Parseipicheader(h, Spec("x.tif"));
    EXPECT_EQ(Info->SpatiallyCalibrated, c.calibrated) << c.scale << " " << c.unit;
  }
}

TEST_F(OwnHeader, OutOfRangeValuesAreLimited) {
  set16(260, 20000);
  set16(266, 0);
  set16(252, 10);
  set16(254, 300);
  TempStackInfo = TempStack();
  Parseipicheader(h, Spec("x.tif"));
  EXPECT_EQ(TempStackInfo.nSlices, 16384);
  EXPECT_EQ(TempStackInfo.CurrentSlice, 1);
  EXPECT_EQ(Sliceend, 254);
  EXPECT_EQ(Slicestart, 10);
}

TEST_F(OwnHeader, DensityFunctionCodes) {
  set16(182, 9);
  Parseipicheader(h, Spec("x.tif"));
  EXPECT_EQ(Info->DensityFunction, 10);
  set16(182, 11);
  setf64(186, 7.0);
  Info->Coefficients[0] = 1.0;
  Parseipicheader(h, Spec("x.tif"));
  EXPECT_EQ(Info->DensityFunction, 11);
  EXPECT_EQ(Info->Coefficients[0], 1.0);  // code 11 takes no coefficients
}

TEST_F(OwnHeader, OwnTiffSizeComesFromTheDirectory) {
  set16(8, 99);
  set16(10, 77);
  Parseipicheader(h, Spec("x.tif"));
  EXPECT_EQ(Info->ImageWidth, 4);
  EXPECT_EQ(Info->ImageHeight, 4);
}

}  // namespace

namespace {

// A pixel may be taller than it is wide: the two resolutions give a scale
// each across and down, and the aspect ratio between them, for 8-bit and
// wide samples in either byte order; equal ones give the one scale.
TEST_F(ForeignTiff, ResolutionsAcrossAndDownGiveTheirOwnScales) {
  for (const SInt32 bits : {8, 16})
    for (const bool be : {false, true})
      for (const auto& [across, down] : {std::pair{300, 150}, {150, 300}, {200, 200}}) {
        tiffgen::Plain p;
        p.bits = bits;
        p.bigEndian = be;
        p.xres = across;
        p.yres = down;
        p.resUnit = 3;
        const std::string what = std::to_string(bits) + " bits" + (be ? ", MM, " : ", II, ") + std::to_string(across) +
                                 " x " + std::to_string(down);
        tiffgen::Save(Path("res.tif"), tiffgen::Make(p));
        ASSERT_TRUE(openByMenu("res.tif")) << what << ": " << Messagestr.str();
        // (The open shows the scale in the unit that suits it.)
        const std::string u = Info->XYUnit.str();
        const double perCm = u == "cm" ? 1 : u == "mm" ? 10 : u == "\xB5m" ? 1e4 : u == "nm" ? 1e7 : 0;
        ASSERT_NE(perCm, 0) << what << ": " << u;
        EXPECT_TRUE(Info->SpatiallyCalibrated) << what;
        EXPECT_NEAR(Info->XScale * perCm, across, 1e-9 * across) << what;
        EXPECT_NEAR(Info->YScale * perCm, down, 1e-9 * down) << what;
        EXPECT_NEAR(Info->PixelAspectRatio, double(across) / down, 1e-12) << what;
        Closeallimagesquietly();
      }
}

// Pages of another size after the first are not opened, and the open says
// so: 8-bit pages give the first alone, wide ones the stack of the pages
// before the first of another size.
TEST_F(ForeignTiff, PagesOfAnotherSizeAreSaidToBeLeftOut) {
  const std::string eight = "TIFF stack images must be all the same size and an even number of pixels in width.";
  const struct Case {
    SInt32 bits, unlike, slices;
    std::string message;
  } cases[] = {
      {8, 1, 1, eight},
      {8, 2, 1, eight},
      {16, 1, 1, "File \"pages.tif\" holds a page of 8 x 7 pixels after its first of 8 x 6: only the first page is opened."},
      {16, 2, 2, "File \"pages.tif\" holds a page of 8 x 7 pixels after 2 pages of 8 x 6: only those are opened, as a stack."},
  };
  for (const Case& c : cases) {
    tiffgen::Plain p;
    p.bits = c.bits;
    p.slices = 3;
    std::vector<UInt8> b = tiffgen::Make(p);
    UInt32 dir = tiffgen::U32(b, 4);
    for (int k = 0; k < c.unlike; ++k) dir = tiffgen::Read(b, dir).next;
    for (UInt16 i = 0; i < tiffgen::U16(b, dir); ++i)
      if (tiffgen::U16(b, dir + 2 + 12 * i) == 257) b[dir + 2 + 12 * i + 8] = 7;
    tiffgen::Save(Path("pages.tif"), b);
    Messagestr = "";
    dialogdrive::ClickAlertItem(1);
    ASSERT_TRUE(openByMenu("pages.tif")) << c.bits << " " << c.unlike;
    EXPECT_EQ(Info->StackInfo ? Info->StackInfo->nSlices : 1, c.slices) << c.bits << " " << c.unlike;
    EXPECT_EQ(Messagestr.str(), c.message);
    Closeallimagesquietly();
  }
}

// A TIFF through a text-mode transfer that made each line feed a return
// and a line feed is refused, whatever its samples: the offsets of its
// directory no longer point at what they placed (a palette micrograph's
// rows and colours shift, the real Zeiss one among them). The other way
// (returns before line feeds dropped) is refused as damaged too. A sound
// file whose every line feed follows a return opens.
TEST_F(ForeignTiff, ATextModeTransferIsRefused) {
  std::vector<std::pair<std::string, std::vector<UInt8>>> files;
  if (const std::string dir = Samplesdir(); !dir.empty())
    if (std::vector<UInt8> z = tiffgen::Load(dir + "zeiss_SEM_512pix.tif"); !z.empty())
      files.push_back({"zeiss_SEM_512pix.tif", z});
  for (const SInt32 bits : {8, 16})
    for (const bool be : {false, true}) {
      tiffgen::Plain p;
      p.width = 40;
      p.height = 30;
      p.bits = bits;
      p.bigEndian = be;
      p.colorMap = bits == 8;
      p.xres = p.yres = 300;
      files.push_back({"gen" + std::to_string(bits) + (be ? "mm" : "ii") + ".tif", tiffgen::Make(p)});
    }
  for (const auto& [name, bytes] : files) {
    const SInt64 feeds = std::count(bytes.begin(), bytes.end(), UInt8(10));
    ASSERT_GT(feeds, 0) << name;
    tiffgen::Save(Path(name), bytes);
    Messagestr = "";
    dialogdrive::ClickAlertItem(1);
    ASSERT_TRUE(openByMenu(name)) << name << ": " << Messagestr.str();
    Closeallimagesquietly();
    tiffgen::Save(Path(name), transfer::Texttransfer(bytes, true));
    dialogdrive::ClickAlertItem(1);
    EXPECT_FALSE(openByMenu(name)) << name;
    EXPECT_EQ(Messagestr.str(), "File \"" + name + "\" is damaged or not in the expected format: a text-mode transfer "
                                "made each of its " + std::to_string(feeds) +
                                " line feeds a return and a line feed, which moves everything after them.");
    Closeallimagesquietly();
    if (std::vector<UInt8> fewer = transfer::Texttransfer(bytes, false); fewer != bytes) {
      tiffgen::Save(Path(name), fewer);
      Messagestr = "";
      dialogdrive::ClickAlertItem(1);
      EXPECT_FALSE(openByMenu(name)) << name << ": CR LF made LF";
      EXPECT_NE(Messagestr.str(), "") << name;
      Closeallimagesquietly();
    }
  }
  // Pixels that hold a return and a line feed, and no line feed of their own.
  tiffgen::Plain p;
  p.width = 8;
  p.height = 6;
  for (int i = 0; i < 48; ++i) p.pixels.push_back(UInt8(i % 8 == 3 ? 13 : i % 8 == 4 ? 10 : 100 + i));
  const std::vector<UInt8> b = tiffgen::Make(p);
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] == 10) { ASSERT_EQ(b[i - 1], 13) << i; }
  }
  tiffgen::Save(Path("pairs.tif"), b);
  Messagestr = "";
  dialogdrive::ClickAlertItem(1);
  EXPECT_TRUE(openByMenu("pairs.tif")) << Messagestr.str();
}

}  // namespace
