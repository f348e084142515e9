#include "polarisation/colourkey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Rgb {
  SInt16 r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb colour(SInt32 az, SInt32 inc, SInt32 style) {
  Rgb c{-1, -1, -1};
  Azinctorgb(az, inc, style, c.r, c.g, c.b);
  return c;
}

TEST(Orientationcolour, KnownOrientations) {
  struct Case {
    SInt32 az, inc, style;
    Rgb want;
  } cases[] = {
      {0, 0, 1, {0, 0, 255}},         // blue at azimuth 0
      {0, 0, 0, {128, 255, 0}},       // the ramp at 75: 127.5 rounds away from zero
      {120, 0, 1, {255, 0, 0}},       // red
      {300, 0, 1, {255, 0, 0}},       // folded to 120
      {37, 90, 0, {255, 255, 255}},   // the rim is white in every style
      {37, 90, 1, {255, 255, 255}},
      {37, 90, 5, {255, 255, 255}},
      {120, 45, 1, {255, 128, 128}},  // halfway to white
      {0, 100, 1, {0, 0, 0}},         // lower hemisphere: set below
      {361, 0, 1, {0, 0, 0}},         // invalid pairs are black
      {0, -1, 0, {0, 0, 0}},
      {50, 0, 7, {0, 0, 0}},          // an unknown style: grey by inclination only
      {50, 45, 7, {128, 128, 128}},
  };
  for (const Case& c : cases) {
    Rgb want = c.want;
    if (c.az == 0 && c.inc == 100) {
      // Normalised to (180, 80): the ramp at 180 is blue, faded by 80 / 90.
      const SInt16 faded = SInt16(std::lround(255 * 80.0 / 90));  // 227
      want = {faded, faded, 255};
    }
    EXPECT_EQ(colour(c.az, c.inc, c.style), want) << c.az << "/" << c.inc << " style " << c.style;
  }
}

TEST(Orientationcolour, PackedPixelAndRampContinuity) {
  SInt16 r, g, b;
  const UInt32 p = Azinctorgb(120, 0, 1, r, g, b);
  UInt8 bytes[4];
  std::memcpy(bytes, &p, 4);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(Azinctorgb(400, 0, 1, r, g, b), 0u);
  // The ramp closes on itself and never jumps by more than one step of 8.5.
  SInt16 pr = 0, pg = 0, pb = 0;
  Aztobgrb(0, pr, pg, pb);
  for (SInt32 c = 1; c <= 360; ++c) {
    SInt16 cr = 0, cg = 0, cb = 0;
    Aztobgrb(c, cr, cg, cb);
    EXPECT_LE(std::abs(cr - pr) + std::abs(cg - pg) + std::abs(cb - pb), 9) << c;
    pr = cr, pg = cg, pb = cb;
  }
  // Outside 0..360 the ramp leaves the channels as they were.
  r = g = b = 7;
  Aztobgrb(361, r, g, b);
  Aztobgrb(-1, r, g, b);
  EXPECT_EQ(r + g + b, 21);
}

// A second opinion: the ramp is the HSV hue circle run backwards from blue
// (hue 240 - 2c) at full saturation and value, and the inclination mixes the
// hue with white in proportion; Python's colorsys works both out.
TEST(Orientationcolour, AgreesWithTheHsvCircle) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  const std::filesystem::path script = std::filesystem::temp_directory_path() / "orientation_colours.py";
  std::ofstream(script) << "import colorsys\n"
                           "for az in range(0, 360, 7):\n"
                           "  for inc in range(0, 91, 9):\n"
                           "    for style in (0, 1):\n"
                           "      c = az // 2 + 75 if style == 0 else az\n"
                           "      c = c - 180 if c > 180 else c\n"
                           "      r, g, b = colorsys.hsv_to_rgb(((240 - 2 * c) % 360) / 360.0, 1, 1)\n"
                           "      f = inc / 90.0\n"
                           "      mix = [255 * (x + f * (1 - x)) for x in (r, g, b)]\n"
                           "      print(az, inc, style, *('%.4f' % m for m in mix))\n";
  FILE* p = popen(("/usr/bin/python3 " + script.string()).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0);
  std::istringstream in(out);
  int rows = 0;
  SInt32 az, inc, style;
  double r, g, b;
  while (in >> az >> inc >> style >> r >> g >> b) {
    const Rgb c = colour(az, inc, style);
    // Each channel is rounded once from the ramp and once more after the fade.
    EXPECT_NEAR(c.r, r, 1.0) << az << "/" << inc << " style " << style;
    EXPECT_NEAR(c.g, g, 1.0) << az << "/" << inc << " style " << style;
    EXPECT_NEAR(c.b, b, 1.0) << az << "/" << inc << " style " << style;
    ++rows;
  }
  EXPECT_GT(rows, 1000) << out.substr(0, 400);
}

}  // namespace
