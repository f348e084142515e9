// 24-bit colour images on the screen: the window's pixels on the screen and
// in a screenshot show the colours of the image, channel for channel.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"
#include "display/testing/images.h"

namespace {

struct Colour {
  UInt8 r, g, b;
};
// Pure red, green and blue, white, black and a mixed colour, each one
// column band of the image.
const Colour kColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {200, 120, 40}};
constexpr int kBand = 8;
constexpr int kCount = int(sizeof kColours / sizeof kColours[0]);
constexpr int kWidth = kBand * kCount, kHeight = 10;

UInt8 channel(const Colour& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

class Colour24Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    char tmpl[] = "/tmp/orvane_colour24_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    Stopprogram();
    std::filesystem::remove_all(dir);
  }

  // The screen's bytes of image pixel (x, y) of p's window, shown at 1:1.
  // Where image pixel (x, y) of p is on the screen.
  static Point screenPoint(PicInfo* p, int x, int y) { return Globalpoint(p, x, y); }

  // The screen's bytes of image pixel (x, y) of p's window.
  static Colour onScreen(PicInfo* p, int x, int y) {
    const Point at = screenPoint(p, x, y);
    const PixMap& s = **QDScreenPixMap();
    const UInt8* px = reinterpret_cast<const UInt8*>(s.baseAddr) + ptrdiff_t(at.v - s.bounds.top) * s.rowBytes +
                      ptrdiff_t(at.h - s.bounds.left) * 4;
    return Colour{px[1], px[2], px[3]};
  }

  // The screenshot's colour at (x, y) of p's window.
  Colour inScreenshot(PicInfo* p, int x, int y) {
    const Point at = screenPoint(p, x, y);
    const std::string path = dir + "/shot.png";
    EXPECT_TRUE(drive::Screenshot(path));
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_file(&img, path.c_str()), 0);
    img.format = PNG_FORMAT_RGB;
    std::vector<UInt8> rgb(PNG_IMAGE_SIZE(img));
    EXPECT_NE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr), 0);
    const size_t i = (size_t(at.v) * img.width + size_t(at.h)) * 3;
    if (i + 3 > rgb.size()) return Colour{1, 2, 3};
    return Colour{rgb[i], rgb[i + 1], rgb[i + 2]};
  }

  // Every band of p's window, on the screen and in a screenshot.
  void expectBands(PicInfo* p) {
    ASSERT_TRUE(Is24bit(p));
    ASSERT_EQ(p->ImageWidth, kWidth);
    for (int i = 0; i < kCount; ++i) {
      const Colour& want = kColours[i];
      const int x = i * kBand + kBand / 2, y = kHeight / 2;
      // The image holds the bytes 0, R, G, B.
      const UInt8* px = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes + x * 4;
      EXPECT_EQ((std::vector<int>{px[1], px[2], px[3]}), (std::vector<int>{want.r, want.g, want.b})) << "band " << i;
      const Colour s = onScreen(p, x, y);
      EXPECT_EQ((std::vector<int>{s.r, s.g, s.b}), (std::vector<int>{want.r, want.g, want.b})) << "screen, band " << i;
      const Colour shot = inScreenshot(p, x, y);
      EXPECT_EQ((std::vector<int>{shot.r, shot.g, shot.b}), (std::vector<int>{want.r, want.g, want.b}))
          << "screenshot, band " << i;
    }
  }

  std::string dir;
};

// The channels of the bands: sample k of each pixel (as a TIFF file holds
// them, interleaved), or plane k alone.
std::vector<UInt8> rgbPixels() {
  std::vector<UInt8> px;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int k = 0; k < 3; ++k) px.push_back(channel(kColours[x / kBand], k));
  return px;
}

TEST_F(Colour24Test, AnRgbStackConvertedToTwentyFourBitsShowsItsColours) {
  // The three slices as a TIFF stack of three grey images (zero is white,
  // as the program stores them: each slice holds 255 minus its channel).
  tiffgen::Plain plain;
  plain.width = kWidth;
  plain.height = kHeight;
  plain.slices = 3;
  plain.photometric = 0;
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) plain.pixels.push_back(UInt8(255 - channel(kColours[x / kBand], k)));
  tiffgen::Save(dir + "/planes.tif", tiffgen::Make(plain));
  drive::Script("open " + dir + "/planes.tif\n");
  Play();
  PicInfo* stack = Info;
  ASSERT_NE(stack, NoInfo);
  ASSERT_NE(stack->StackInfo, nullptr);
  ASSERT_EQ(stack->StackInfo->nSlices, 3);
  // Its slices hold the inverted channels; the conversion makes them colours.
  EXPECT_EQ(UInt8(stack->PixelBase[kHeight / 2 * stack->RowBytes + kBand / 2]), 0);  // red's red slice

  drive::Script("menu shift Stacks > RGB to 8-bit Color\n");
  Play();
  ASSERT_NE(Info, stack);
  expectBands(Info);
}

TEST_F(Colour24Test, ATwentyFourBitTiffShowsItsColours) {
  tiffgen::Plain plain;
  plain.width = kWidth;
  plain.height = kHeight;
  plain.samples = 3;
  plain.photometric = 2;
  plain.pixels = rgbPixels();
  tiffgen::Save(dir + "/colour.tif", tiffgen::Make(plain));
  drive::Script("open " + dir + "/colour.tif\n");
  Play();
  PicInfo* stack = Info;
  ASSERT_NE(stack, NoInfo);
  ASSERT_NE(stack->StackInfo, nullptr);
  ASSERT_EQ(stack->StackInfo->nSlices, 3);
  drive::Script("menu shift Stacks > RGB to 8-bit Color\n");
  Play();
  ASSERT_NE(Info, stack);
  expectBands(Info);
}

}  // namespace
