// The picture readers (bitmaps, Targa, SM camera) and the IPE MCP reader,
// opened through File > Open: bitmaps and Targa pictures written by another
// library (importers/testing/pictures, made by its make.py), generated
// files of the layouts, damaged copies and the real samples.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "display/closing.h"
#include "display/stackinfo.h"
#include "importers/mcp.h"
#include "importers/tga.h"
#include "importers/testing/picturegen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

// The values make.py gives its pictures at (x, y), top row first.
int Grey(int x, int y) { return (x * 17 + y * 40) % 256; }
int Red(int x, int y) { return (x * 17 + y * 3) % 256; }
int Green(int x, int y) { return (x * 5 + y * 40) % 256; }
int Blue(int x, int y) { return ((255 - x * 11 - y * 7) % 256 + 256) % 256; }

class Pictures : public Readertest {
 protected:
  std::string fixture(const std::string& name) {
    return std::string(ORVANE_SOURCE_DIR) + "/importers/testing/pictures/" + name;
  }
  static UInt8 slice(const PicInfo* p, int n, int x, int y) {
    return reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[n])[SInt64(y) * p->RowBytes + x];
  }
  static PicInfo* stackOf(const std::vector<PicInfo*>& v) {
    for (PicInfo* p : v)
      if (p->StackInfo) return p;
    return nullptr;
  }
  void closeAll() {
    while (Npics > 0) Getridofwindow(images()[0]);
  }
};

// An 8-bit grey bitmap is shown so that high is bright; one with a colour
// table keeps its indexes and shows them through that table. Both the right
// way up, without the pad bytes of their rows.
TEST_F(Pictures, BitmapsOfPillow) {
  for (const char* name : {"pil_l.bmp", "pil_p.bmp"}) {
    SCOPED_TRACE(name);
    const bool colour = std::string(name) == "pil_p.bmp";
    openPath(fixture(name));
    ASSERT_EQ(Npics, 1);
    PicInfo* p = images()[0];
    EXPECT_EQ(p->ImageWidth, 13);
    EXPECT_EQ(p->ImageHeight, 6);
    EXPECT_EQ(p->OrvFormat, 30);
    EXPECT_EQ(p->ImageClass, 99);
    for (auto [x, y] : {std::pair{0, 0}, {12, 0}, {0, 5}, {12, 5}, {6, 3}})
      EXPECT_EQ(pixel(p, x, y), colour ? Grey(x, y) : 255 - Grey(x, y)) << x << "," << y;
    if (colour) {
      // The table make.py wrote: (255 - i, 3i mod 256, 128).
      for (int i : {0, 7, 100, 255}) {
        EXPECT_EQ(p->RedLut[i], 255 - i) << i;
        EXPECT_EQ(p->GreenLut[i], (3 * i) % 256) << i;
        EXPECT_EQ(p->BlueLut[i], 128) << i;
      }
    }
    closeAll();
  }
  openPath(fixture("pil_rgb.bmp"), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Orvane expects bitmaps to be 8-bit. This bitmap is 24-bit."));
}

// Generated bitmaps: widths whose rows need pads (left out of the image),
// 16 bits (with and without colour masks), both row orders; other depths and compressed bitmaps are
// refused with the reason.
TEST_F(Pictures, BitmapGeometryAndRefusals) {
  struct Case {
    int width, bits;
    bool topDown;
    int importedWidth;
    int compression;
  } cases[] = {{101, 8, false, 101, 0}, {102, 8, true, 102, 0}, {101, 16, false, 101, 0}, {101, 16, true, 101, 3},
               {102, 16, false, 102, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.bits) + (c.topDown ? " top first" : ""));
    openBytes("gen.bmp", picturegen::Bitmap(c.width, 9, c.bits, c.topDown, c.compression));
    ASSERT_EQ(Npics, 1);
    PicInfo* p = images()[0];
    EXPECT_EQ(p->ImageWidth, c.importedWidth);
    EXPECT_EQ(p->ImageHeight, 9);
    // The top row is the top row, whatever the file's order; values rise
    // along the rows and down the picture.
    if (c.bits == 8) {
      EXPECT_EQ(pixel(p, 0, 0), 255 - picturegen::Sample(0, 0));
      EXPECT_EQ(pixel(p, 100, 8), 255 - picturegen::Sample(100, 8));
    } else {
      // The import shows high values bright (low pixel values) by itself.
      EXPECT_GT(pixel(p, 0, 0), pixel(p, 1, 0));
      EXPECT_GT(pixel(p, 0, 0), pixel(p, 0, 1));
      // Every column is the picture's, the last as much as the others (the
      // pad of an odd row is no column).
      for (int y = 0; y < 9; ++y) {
        const int a = picturegen::Sample(c.width - 2, y), b = picturegen::Sample(c.width - 1, y);
        EXPECT_EQ(pixel(p, c.width - 2, y) > pixel(p, c.width - 1, y), a < b) << y;
      }
    }
    closeAll();
  }
  struct Refused {
    bingen::Bytes bytes;
    const char* says;
  } refused[] = {
      {picturegen::Bitmap(20, 9, 32), "Orvane expects bitmaps to be 8-bit. This bitmap is 32-bit."},
      {picturegen::Bitmap(20, 9, 8, false, 1), "Orvane expects bitmaps to be uncompressed. This bitmap is compressed."},
      {picturegen::Bitmap(1, 9, 8), "Error reading image size from file \"bad.bmp\"."},
  };
  for (const Refused& r : refused) {
    openBytes("bad.bmp", r.bytes, 1);
    EXPECT_EQ(Npics, 0);
    EXPECT_TRUE(alerted(r.says)) << (gAlerts.empty() ? "" : gAlerts[0]);
  }
  bingen::Bytes cut = picturegen::Bitmap(20, 9, 8);
  cut.resize(cut.size() - 10);
  openBytes("cut.bmp", cut, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"cut.bmp\" is damaged or not in the expected format."));
}

// Targa pictures of every kind Pillow writes: grey, 24- and 32-bit colour,
// plain and run-length coded, bottom and top row first. Grey ones are one
// image; colour ones an RGB stack and the 8-bit colour image made of it.
TEST_F(Pictures, TargaOfPillow) {
  for (const char* kind : {"l", "rgb", "rgba"})
    for (const char* order : {"bl", "tl"})
      for (const char* rle : {"", "_rle"}) {
        const std::string name = std::string("pil_") + kind + "_" + order + rle + ".tga";
        SCOPED_TRACE(name);
        openPath(fixture(name));
        const bool grey = std::string(kind) == "l";
        ASSERT_EQ(Npics, grey ? 1 : 2);
        if (grey) {
          PicInfo* p = images()[0];
          EXPECT_EQ(p->ImageWidth, 13);
          EXPECT_EQ(p->ImageHeight, 6);
          for (auto [x, y] : {std::pair{0, 0}, {12, 0}, {0, 5}, {12, 5}})
            EXPECT_EQ(pixel(p, x, y), 255 - Grey(x, y)) << x << "," << y;
        } else {
          PicInfo* s = stackOf(images());
          ASSERT_NE(s, nullptr);
          EXPECT_EQ(s->StackInfo->StackType, 1);
          EXPECT_EQ(s->OrvFormat, 17);
          for (auto [x, y] : {std::pair{0, 0}, {12, 0}, {0, 5}, {12, 5}}) {
            EXPECT_EQ(slice(s, 1, x, y), 255 - Red(x, y)) << x << "," << y;
            EXPECT_EQ(slice(s, 2, x, y), 255 - Green(x, y)) << x << "," << y;
            EXPECT_EQ(slice(s, 3, x, y), 255 - Blue(x, y)) << x << "," << y;
          }
        }
        closeAll();
      }
}

// Damaged Targa pictures: cut short, a run that reaches past the picture,
// a colour-mapped one; each says why and makes no window.
TEST_F(Pictures, DamagedTarga) {
  std::ifstream in(fixture("pil_rgb_bl_rle.tga"), std::ios::binary);
  const bingen::Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bingen::Bytes cut(good.begin(), good.end() - 80);  // past the footer
  bingen::Bytes runaway = good;
  runaway[18] = 0xFF;  // a run of 128 pixels, more than the 78 there are
  bingen::Bytes mapped = good;
  mapped[2] = 9;
  for (const auto& [name, bytes, says] :
       {std::tuple{"cut.tga", cut, "File \"cut.tga\" is damaged or not in the expected format."},
        std::tuple{"run.tga", runaway, "File \"run.tga\" is damaged or not in the expected format."},
        std::tuple{"map.tga", mapped, "Orvane reads grey and true-colour Targa pictures only. This picture is colour-mapped."}}) {
    openBytes(name, bytes, 1);
    EXPECT_EQ(Npics, 0) << name;
    EXPECT_TRUE(alerted(says)) << name << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
    closeAll();
  }
}

// SM camera pictures: the big-endian size, the pixels top row first.
TEST_F(Pictures, SmCamera) {
  openBytes("frame.smc", picturegen::Smcamera(21, 11));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = images()[0];
  EXPECT_EQ(p->OrvFormat, 21);
  EXPECT_EQ(p->ImageWidth, 21);
  EXPECT_EQ(p->ImageHeight, 11);
  for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {0, 10}, {20, 10}})
    EXPECT_EQ(pixel(p, x, y), 255 - picturegen::Sample(x, y)) << x << "," << y;
  closeAll();
  bingen::Bytes cut = picturegen::Smcamera(21, 11);
  cut.resize(cut.size() - 1);
  openBytes("cut.smc", cut, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"cut.smc\" is damaged or not in the expected format."));
}

// The real samples: the grey Targa picture stored top first and the colour
// one stored bottom first and run-length coded read as Pillow reads them;
// the palette bitmap keeps its indexes, the 24-bit one is refused.
TEST_F(Pictures, Samples) {
  const std::string grey = sample("tga_200x32_l_tl_raw.tga"), colour = sample("tga_200x32_rgb_bl_rle.tga"),
                    pal = sample("bmp_pal8.bmp"), rgb = sample("bmp_rgb24.bmp");
  if (grey.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(grey);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = images()[0];
  EXPECT_EQ(p->ImageWidth, 200);
  EXPECT_EQ(p->ImageHeight, 32);
  EXPECT_EQ(pixel(p, 0, 0), 255 - 0);   // the peer's top-left 0
  EXPECT_EQ(pixel(p, 0, 31), 255 - 2);  // and bottom-left 2
  EXPECT_EQ(pixel(p, 199, 0), 255 - 4);
  EXPECT_EQ(pixel(p, 100, 16), 255 - 227);
  closeAll();
  openPath(colour);
  ASSERT_EQ(Npics, 2);
  PicInfo* s = stackOf(images());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ImageWidth, 200);
  EXPECT_EQ(s->ImageHeight, 32);
  // Top-left (9, 41, 4), bottom-left (8, 49, 3).
  EXPECT_EQ(slice(s, 1, 0, 0), 255 - 9);
  EXPECT_EQ(slice(s, 2, 0, 0), 255 - 41);
  EXPECT_EQ(slice(s, 3, 0, 0), 255 - 4);
  EXPECT_EQ(slice(s, 1, 0, 31), 255 - 8);
  EXPECT_EQ(slice(s, 2, 0, 31), 255 - 49);
  EXPECT_EQ(slice(s, 3, 0, 31), 255 - 3);
  closeAll();
  openPath(pal);
  ASSERT_EQ(Npics, 1);
  p = images()[0];
  EXPECT_EQ(p->ImageWidth, 127);
  EXPECT_EQ(p->ImageHeight, 64);
  // The indexes Pillow reads: 5 top left, 0 bottom left, 195 top right,
  // shown through the file's table: red top left, black bottom left.
  EXPECT_EQ(pixel(p, 0, 0), 5);
  EXPECT_EQ(pixel(p, 0, 63), 0);
  EXPECT_EQ(pixel(p, 126, 0), 195);
  EXPECT_EQ(p->RedLut[5], 255);
  EXPECT_EQ(p->GreenLut[5], 0);
  EXPECT_EQ(p->BlueLut[5], 0);
  EXPECT_EQ(p->RedLut[0] | p->GreenLut[0] | p->BlueLut[0], 0);
  closeAll();
  openPath(rgb, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Orvane expects bitmaps to be 8-bit. This bitmap is 24-bit."));
}

// IPE MCP images: hexadecimal fields of either case with blanks skipped,
// the low 8 bits of each; the counts 0 to 31 spread over the grey range;
// the later of two colons decides where the data start.
TEST_F(Pictures, IpeMcp) {
  EXPECT_EQ(Ipefieldvalue(reinterpret_cast<const UInt8*>("0000001F")), 31);
  EXPECT_EQ(Ipefieldvalue(reinterpret_cast<const UInt8*>("000001FF")), 255);
  EXPECT_EQ(Ipefieldvalue(reinterpret_cast<const UInt8*>("00000100")), 0);
  EXPECT_EQ(Ipefieldvalue(reinterpret_cast<const UInt8*>("0000 01f")), 31);
  auto field = [](int x, int y) {
    char t[9];
    std::snprintf(t, sizeof t, "%08X", (x + y) % 40);
    return std::string(t);
  };
  bingen::Bytes b = picturegen::Ipe(230, field);
  b[221] = ':';  // an earlier colon does not count
  openBytes("det.ipe", b);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = images()[0];
  EXPECT_EQ(p->OrvFormat, 42);
  EXPECT_EQ(p->ImageWidth, 256);
  EXPECT_EQ(p->HeaderOffset, 232);
  const UInt8 zero = pixel(p, 0, 0), top = pixel(p, 31, 0);
  EXPECT_NE(zero, top);
  EXPECT_TRUE((zero == 0 && top == 255) || (zero == 255 && top == 0)) << int(zero) << " " << int(top);
  EXPECT_EQ(pixel(p, 35, 0), top);  // counts above 31 are as bright as 31
  EXPECT_EQ(pixel(p, 10, 5), pixel(p, 15, 0));
  closeAll();
  bingen::Bytes none = picturegen::Ipe(230, field);
  none[230] = ' ';
  openBytes("none.ipe", none, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"none.ipe\" is damaged or not in the expected format."));
  bingen::Bytes cut = picturegen::Ipe(230, field);
  cut.resize(cut.size() - 3000);
  openBytes("cut.ipe", cut, 1);
  EXPECT_EQ(Npics, 0);
}

}  // namespace
