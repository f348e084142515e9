#include "fileio/tiff/tiffwriter.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "display/lut.h"
#include "display/newwindow.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/navigation/testing/nav_driver.h"

namespace {

using tiffgen::Load;
using tiffgen::Read;
using tiffgen::U16;
using tiffgen::U32;

class TiffWriter : public FileioTest {
 protected:
  std::vector<UInt8> save(const char* name) {
    EXPECT_TRUE(Writetifffile(Spec(name), 0, 0, false));
    return Load(Path(name));
  }
  // A stack of n slices of w x h, slice k filled with pattern slice k - 1.
  PicInfo* stack(SInt16 n, SInt16 w, SInt16 h) {
    PicInfo* p = Newimage(w, h, "stack");
    EXPECT_TRUE(Makestackfromwindow());
    for (SInt16 i = 2; i <= n; ++i) EXPECT_TRUE(Addslice(false));
    for (SInt16 i = 1; i <= n; ++i) {
      UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[i]);
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) base[y * p->RowBytes + x] = tiffgen::Pattern(x, y, i - 1);
    }
    return p;
  }
};

TEST_F(TiffWriter, GreyImageOfOddWidthHasUnpaddedRowsAndFifteenEntries) {
  PicInfo* p = Newimage(7, 5);
  p->Changes = true;
  const auto f = save("grey.tif");
  ASSERT_EQ(f.size(), 768u + 35);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 2), "II");
  EXPECT_EQ(U16(f, 2), 42);
  const auto d = Read(f, U32(f, 4));
  EXPECT_EQ(d.count, 15);
  EXPECT_EQ(d.next, 0u);
  EXPECT_EQ(d.entries.at(256).value, 7u);
  EXPECT_EQ(d.entries.at(257).value, 5u);
  EXPECT_EQ(d.entries.at(262).value, 0u);
  EXPECT_EQ(d.entries.at(273).value, 768u);
  EXPECT_EQ(d.entries.at(279).value, 35u);
  EXPECT_EQ(d.entries.at(282).value, 200u);
  EXPECT_EQ(d.entries.at(283).value, 208u);
  EXPECT_EQ(d.entries.at(43314).value, 256u);
  EXPECT_EQ(d.entries.at(43314).count, 256u);
  EXPECT_EQ(d.entries.count(320), 0u);
  EXPECT_EQ(std::string(f.begin() + 256, f.begin() + 264), "RIVUZARE");
  for (SInt32 y = 0; y < 5; ++y)
    for (SInt32 x = 0; x < 7; ++x) ASSERT_EQ(f[768 + size_t(y) * 7 + size_t(x)], tiffgen::Pattern(x, y));
  // The image now belongs to its file.
  EXPECT_EQ(p->PictureType, 8);
  EXPECT_EQ(p->Title.str(), "grey.tif");
  EXPECT_FALSE(p->Changes);
  EXPECT_TRUE(p->Revertable);
  EXPECT_EQ(p->HeaderOffset, 256);
}

TEST_F(TiffWriter, IndexedColourImageCarriesItsColourMap) {
  PicInfo* p = Newimage(10, 4);
  p->LutMode = 4;
  for (int i = 0; i < 256; ++i) p->CTable[i].rgb = RGBColor{UInt16(i * 257), UInt16(65535 - i), 1234};
  const auto f = save("indexed.tif");
  const SInt32 n = 40;
  ASSERT_EQ(f.size(), size_t(768 + n + 1536));
  const auto d = Read(f, 8);
  EXPECT_EQ(d.count, 16);
  EXPECT_EQ(d.entries.at(262).value, 3u);
  EXPECT_EQ(d.entries.at(282).value, 212u);
  EXPECT_EQ(d.entries.at(283).value, 220u);
  EXPECT_EQ(d.entries.at(320).count, 768u);
  EXPECT_EQ(d.entries.at(320).value, UInt32(768 + n));
  EXPECT_EQ(U16(f, 768 + n + 2 * 200), 200 * 257);
  EXPECT_EQ(U16(f, 768 + n + 512 + 2 * 3), 65535 - 3);
  EXPECT_EQ(U16(f, 768 + n + 1024), 1234);
  // The private entry moved 12 bytes on; the header still begins at 256.
  EXPECT_EQ(std::string(f.begin() + 256, f.begin() + 264), "RIVUZARE");
}

TEST_F(TiffWriter, StackHasExtraDirectoriesAndItsLabelFooter) {
  PicInfo* p = stack(4, 100, 100);
  p->StackInfo->SliceRecs[1].Title = "first";
  p->StackInfo->SliceRecs[3].Title = "third";
  const auto f = save("stack.tif");
  ASSERT_EQ(f.size(), size_t(768 + 40000 + 270 + 36044));
  const auto d = Read(f, 8);
  EXPECT_EQ(d.next, UInt32(768 + 40000));
  EXPECT_EQ(d.entries.at(279).value, 10000u);
  UInt32 at = d.next;
  const UInt32 strips[] = {10768, 20768, 30768};
  for (int i = 0; i < 3; ++i) {
    const auto e = Read(f, at);
    EXPECT_EQ(e.count, 7);
    EXPECT_EQ(e.entries.at(273).value, strips[i]);
    EXPECT_EQ(e.entries.at(256).value, 100u);
    EXPECT_EQ(e.next, i < 2 ? at + 90 : 0u);
    at = at + 90;
  }
  for (int s = 0; s < 4; ++s) EXPECT_EQ(f[768 + 10000 * size_t(s) + 3], tiffgen::Pattern(3, 0, s));
  const size_t footer = f.size() - 36044;
  EXPECT_EQ(U32(f, footer), 31u);
  EXPECT_EQ(U32(f, footer + 4), 18u);
  EXPECT_EQ(std::string(f.begin() + footer + 8, f.begin() + footer + 26), "ORV TIFF footer ID");
  EXPECT_EQ(U32(f, footer + 40), 4u);
  EXPECT_EQ(U32(f, footer + 44 + 4), 5u);
  EXPECT_EQ(std::string(f.begin() + footer + 52, f.begin() + footer + 57), "first");
  EXPECT_EQ(U32(f, footer + 44 + 40 + 4), 0u);
  EXPECT_EQ(U32(f, footer + 44 + 80 + 4), 5u);
}

TEST_F(TiffWriter, FooterKeepsNineHundredLabelsOfThirtyOneCharacters) {
  PicInfo* p = stack(2, 4, 4);
  p->StackInfo->SliceRecs[1].Title = "a slice title of forty characters long!";
  std::vector<UInt8> footer(kFooterBytes);
  Buildtifffooter(footer.data(), 1000);
  EXPECT_EQ(U32(footer, 40), 900u);
  EXPECT_EQ(U32(footer, 48), 31u);
  EXPECT_EQ(std::string(footer.begin() + 52, footer.begin() + 83), "a slice title of forty characte");
  EXPECT_EQ(footer[83], 0);
}

TEST_F(TiffWriter, RgbStackIsOneInterleavedImage) {
  PicInfo* p = stack(3, 5, 2);
  p->StackInfo->StackType = 1;
  const auto f = save("rgb.tif");
  const auto d = Read(f, 8);
  EXPECT_EQ(d.entries.at(258).count, 3u);
  EXPECT_EQ(d.entries.at(258).value, 194u);
  EXPECT_EQ(U16(f, 194), 8);
  EXPECT_EQ(U16(f, 198), 8);
  EXPECT_EQ(d.entries.at(262).value, 2u);
  EXPECT_EQ(d.entries.at(277).value, 3u);
  EXPECT_EQ(d.next, 0u);
  EXPECT_EQ(f.size(), size_t(768 + 30 + 36044));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(f[768 + 3 * 4 + size_t(c)], 255 - tiffgen::Pattern(4, 0, c));
  EXPECT_EQ(U32(f, f.size() - 36044 + 40), 3u);
}

// The resolution tags carry the scale of an image calibrated in a length
// unit whatever the dots-per-inch setting; the setting serves the others.
TEST_F(TiffWriter, ResolutionFollowsScaleUnitAndSetting) {
  struct Case {
    SInt32 setting;
    const char* unit;
    double xscale, yscale;
    bool calibrated;
    SInt16 imageClass;
    UInt32 xnum, xden, ynum, yden, resUnit;
  } cases[] = {
      {5, "nm", 2, 2, true, 99, 20000000, 1, 20000000, 1, 3},      // 300 dpi does not hide the scale
      {3, "nm", 2, 1, true, 99, 20000000, 1, 10000000, 1, 3},      // non-square pixels
      {3, "\xB5m", 0.5, 0.5, true, 99, 5000, 1, 5000, 1, 3},
      {3, "cm", 2.5, 2.5, true, 99, 2500000, 1000000, 2500000, 1000000, 3},
      {3, "inch", 300, 300, true, 99, 300, 1, 300, 1, 2},
      {3, "nm", 500, 500, true, 99, 72, 1, 72, 1, 2},              // 5e9 per cm fits no tag
      {0, "nm", 500, 500, true, 99, 0, 1, 0, 1, 3},
      {3, "deg", 4, 4, true, 99, 72, 1, 72, 1, 2},                 // not a length
      {5, "pixel", 1, 1, false, 99, 300, 1, 300, 1, 2},
      {0, "pixel", 1, 1, false, 99, 0, 1, 0, 1, 3},
      {5, "nm", 2, 2, true, 26, 0, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    PicInfo* p = Newimage(4, 4);
    SetFileRes = c.setting;
    p->XYUnit = c.unit;
    p->XScale = c.xscale;
    p->YScale = c.yscale;
    p->SpatiallyCalibrated = c.calibrated;
    p->ImageClass = c.imageClass;
    const auto f = save("res.tif");
    const auto d = Read(f, 8);
    const std::string what = std::string(c.unit) + " " + std::to_string(c.xscale) + " set " + std::to_string(c.setting);
    EXPECT_EQ(U32(f, 200), c.xnum) << what;
    EXPECT_EQ(U32(f, 204), c.xden) << what;
    EXPECT_EQ(U32(f, 208), c.ynum) << what;
    EXPECT_EQ(U32(f, 212), c.yden) << what;
    EXPECT_EQ(d.entries.at(296).value, c.resUnit) << what;
    double kept = 0;
    std::memcpy(&kept, f.data() + 256 + 160, 8);
    EXPECT_EQ(kept, c.xscale) << what;  // the private header keeps the scale as it is
  }
}

// Saved through File > Save As with the start-up settings (72 dpi for
// uncalibrated images), another TIFF reader sees the image's scale.
TEST_F(TiffWriter, OtherReadersSeeTheScaleOfASavedImage) {
  ASSERT_EQ(SetFileRes, 3);
  PicInfo* p = Newimage(16, 8, "scan");
  p->XYUnit = "nm";
  p->XScale = p->YScale = 512.0 / 2000.0;  // 2 micrometres over 512 pixels
  p->SpatiallyCalibrated = true;
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(8);  // Save As…
  TIFFSetWarningHandler(nullptr);
  TIFF* t = TIFFOpen(Path("scan.tif").c_str(), "r");
  ASSERT_NE(t, nullptr);
  float xres = 0, yres = 0;
  UInt16 unit = 0;
  ASSERT_EQ(TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres), 1);
  ASSERT_EQ(TIFFGetField(t, TIFFTAG_YRESOLUTION, &yres), 1);
  ASSERT_EQ(TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit), 1);
  TIFFClose(t);
  EXPECT_EQ(unit, RESUNIT_CENTIMETER);
  EXPECT_NEAR(xres, 0.256 * 1e7, 1);
  EXPECT_NEAR(yres, 0.256 * 1e7, 1);

  // The program reads its own file back with the scale of its header.
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(2);
  EXPECT_EQ(Info->XYUnit.str(), "nm");
  EXPECT_DOUBLE_EQ(Info->XScale, 0.256);
}

// What another reader makes of a saved file, by tifffile where Python has
// it: pages, the series' shape, the resolution unit and x resolution, and
// the unit of the private header (its code, and the unit text that "other"
// names) as hex bytes. Empty when there is no such reader here.
std::string tifffileReading(const std::string& dir, const std::string& tif) {
  const std::string script = dir + "/read.py", out = dir + "/read.txt";
  std::ofstream(script) << "import sys, warnings\n"
                           "warnings.simplefilter('ignore')\n"
                           "import tifffile\n"
                           "with tifffile.TiffFile(sys.argv[1]) as t:\n"
                           "  p = t.pages[0]; n = p.tags.valueof(43314) or {}\n"
                           "  x = p.tags['XResolution'].value\n"
                           "  u = n.get('XUnit', b'')\n"
                           "  u = u.encode('latin-1') if isinstance(u, str) else u\n"
                           "  print(len(t.pages), 'x'.join(map(str, t.series[0].shape)), int(p.tags['ResolutionUnit'].value),"
                           " '%.6g' % (x[0] / x[1]), n.get('UnitsID', -1), u.hex() or '-')\n";
  if (std::system(("/usr/bin/python3 '" + script + "' '" + tif + "' > '" + out + "' 2>/dev/null").c_str()) != 0)
    return {};
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

// Stacks of 1, 2 and 4 slices in cm, mm, µm and nm, saved with File > Save
// As: the standard tags say what any reader needs (a directory a slice, the
// pixels per centimetre with unit 3, an empty description), the private
// header names the unit in the place where readers of its layout look for
// it, and File > Open gives back the slices, their values, the scale, the
// unit and the instrument format.
TEST_F(TiffWriter, StacksAndUnitsReadAlikeOnOpenAndByOtherReaders) {
  struct Unitcase {
    const char* unit;
    double perCm;
    SInt16 code;  // at 172
  } units[] = {{"cm", 1, 3}, {"mm", 10, 2}, {"\xB5m", 1e4, 1}, {"nm", 1e7, 10}};
  std::vector<std::string> others;
  for (SInt16 n : {1, 2, 4})
    for (const Unitcase& u : units) {
      const std::string what = std::to_string(n) + " slices in " + u.unit;
      const std::string name =
          std::string("s").append(std::to_string(n)).append("-").append(u.perCm == 1e4 ? "um" : u.unit).append(".tif");
      PicInfo* p = n == 1 ? Newimage(10, 8, "one") : stack(n, 10, 8);
      p->XYUnit = u.unit;
      p->XScale = p->YScale = 2.5;
      p->SpatiallyCalibrated = true;
      p->OrvFormat = 37;
      AnswerNextFileDialog(Path(name));
      Fileitem(8);  // Save As…
      const auto f = Load(Path(name));
      ASSERT_GT(f.size(), 768u) << what;
      // A directory a slice, each of the image's size.
      std::vector<UInt32> strips;
      for (UInt32 at = U32(f, 4); at != 0 && strips.size() < 10;) {
        const auto d = Read(f, at);
        EXPECT_EQ(d.entries.at(256).value, 10u) << what;
        EXPECT_EQ(d.entries.at(257).value, 8u) << what;
        strips.push_back(d.entries.at(273).value);
        at = d.next;
      }
      ASSERT_EQ(strips.size(), size_t(n)) << what;
      const auto d = Read(f, 8);
      EXPECT_EQ(d.entries.at(270).count, 1u) << what;  // an empty description
      EXPECT_EQ(d.entries.at(270).value, 0u) << what;
      EXPECT_EQ(d.entries.at(296).value, 3u) << what;
      const UInt32 at = d.entries.at(282).value;
      EXPECT_NEAR(double(U32(f, at)) / U32(f, at + 4), 2.5 * u.perCm, 1e-6 * u.perCm) << what;
      EXPECT_EQ(U16(f, 256 + 260), n == 1 ? 0 : n) << what;
      EXPECT_EQ(U16(f, 256 + 170), 37) << what;
      EXPECT_EQ(U16(f, 256 + 172), u.code) << what;
      EXPECT_EQ(f[256 + 298], std::strlen(u.unit)) << what;

      AnswerNextFileDialog(Path(name));
      Fileitem(2);  // Open…
      PicInfo* q = Info;
      ASSERT_NE(q, p) << what;
      EXPECT_EQ(q->StackInfo ? q->StackInfo->nSlices : 1, n) << what;
      EXPECT_EQ(q->XYUnit.str(), u.unit) << what;
      EXPECT_DOUBLE_EQ(q->XScale, 2.5) << what;
      EXPECT_TRUE(q->SpatiallyCalibrated) << what;
      EXPECT_EQ(q->OrvFormat, 37) << what;
      for (SInt16 s = 1; s <= n; ++s) {
        const UInt8* px = n == 1 ? reinterpret_cast<const UInt8*>(q->PixelBase)
                                 : reinterpret_cast<const UInt8*>(*q->StackInfo->PicBaseH[s]);
        for (SInt32 y = 0; y < 8; ++y)
          for (SInt32 x = 0; x < 10; ++x)
            ASSERT_EQ(px[y * q->RowBytes + x], tiffgen::Pattern(x, y, n == 1 ? 0 : s - 1)) << what << " slice " << s;
      }
      others.push_back(name);
    }
  // The second opinion: tifffile reads each file as its pages and names the
  // unit of the header by its code, or by the text where the code is "other".
  static const char* kNames[] = {"nm", "\xB5m", "mm", "cm"};
  size_t read = 0;
  for (size_t i = 0; i < others.size(); ++i) {
    const std::string got = tifffileReading(dir_, Path(others[i]));
    if (got.empty()) continue;
    ++read;
    const SInt16 n = SInt16(i / 4 == 0 ? 1 : i / 4 == 1 ? 2 : 4);
    const Unitcase& u = units[i % 4];
    std::istringstream in(got);
    size_t pages = 0;
    std::string shape, xres, hex;
    int resunit = 0, code = -1;
    in >> pages >> shape >> resunit >> xres >> code >> hex;
    EXPECT_EQ(pages, size_t(n)) << others[i] << ": " << got;
    EXPECT_EQ(shape, n == 1 ? std::string("8x10") : std::to_string(n) + "x8x10") << others[i];
    EXPECT_EQ(resunit, 3) << others[i];
    EXPECT_NEAR(std::stod(xres), 2.5 * u.perCm, 1e-5 * u.perCm) << others[i];
    std::string text;
    for (size_t k = 0; k + 1 < hex.size(); k += 2) text += char(std::stoi(hex.substr(k, 2), nullptr, 16));
    const std::string named = code == 10 ? text : code >= 0 && code <= 3 ? kNames[code] : "?";
    EXPECT_EQ(named, u.unit) << others[i] << ": " << got;
  }
  if (read == 0) GTEST_SKIP() << "no tifffile second opinion";
}

TEST_F(TiffWriter, SelectionWritesOnlyItsRectangle) {
  PicInfo* p = Newimage(20, 10);
  p->RoiRect = Rect{2, 3, 6, 9};  // top left bottom right
  p->RoiType = 1;
  p->RoiShowing = true;
  p->Changes = true;
  ASSERT_TRUE(Writetifffile(Spec("sel.tif"), 4, 6, true));
  const auto f = Load(Path("sel.tif"));
  ASSERT_EQ(f.size(), size_t(768 + 24));
  const auto d = Read(f, 8);
  EXPECT_EQ(d.entries.at(256).value, 6u);
  EXPECT_EQ(d.entries.at(257).value, 4u);
  EXPECT_EQ(U16(f, 256 + 8), 4);  // the header's height and width are the selection's
  EXPECT_EQ(U16(f, 256 + 10), 6);
  EXPECT_EQ(f[768], tiffgen::Pattern(3, 2));
  EXPECT_EQ(f[768 + 23], tiffgen::Pattern(8, 5));
  EXPECT_TRUE(p->Changes);  // the outline still shows
  EXPECT_NE(p->PictureType, 8);
}

TEST_F(TiffWriter, McidLayoutHasItsSizePrefix) {
  PicInfo* p = Newimage(640, 480);
  Saveaswhat = 7;
  const UInt8 before = UInt8(p->PixelBase[0]);
  Invertpic();  // the caller's part
  ASSERT_TRUE(Writetifffile(Spec("raw.mcid"), 0, 0, false));
  const auto f = Load(Path("raw.mcid"));
  ASSERT_EQ(f.size(), size_t(4 + 307200));
  EXPECT_EQ(f[0], 0x7F);
  EXPECT_EQ(f[1], 0x02);
  EXPECT_EQ(f[2], 0xDF);
  EXPECT_EQ(f[3], 0x01);
  EXPECT_EQ(f[4], 255 - before);
  EXPECT_EQ(UInt8(p->PixelBase[0]), before);
  EXPECT_EQ(Saveaswhat, 6);
  FInfo info;
  FSSpec s = Spec("raw.mcid");
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("RawD"));
}

}  // namespace
