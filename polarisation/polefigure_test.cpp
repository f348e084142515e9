// The pole figure's histogram on generated KVP stacks: counting by the 180°
// rule, the in-place smoothing, the maximum, the widened cells and an empty
// masked count; against numpy on random axes, and against the known density
// of axes spread evenly over the sphere.
#include "polarisation/polefigure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "display/records.h"
#include "polarisation/stereo.h"
#include "polarisation/testing/kestrafixture.h"
#include "state/settings.h"

namespace {

using Slices = std::vector<std::vector<UInt8>>;

// A stack of w x h pixels all holding (az, inc), its mask slice blank.
Slices uniformSlices(SInt32 w, SInt32 h, UInt8 az, UInt8 inc) {
  const size_t n = size_t(w * h);
  return {std::vector<UInt8>(n, az), std::vector<UInt8>(n, inc), std::vector<UInt8>(n, 0), std::vector<UInt8>(n, 0),
          std::vector<UInt8>(n, 0)};
}

class Polefigure : public Kestratest {};

TEST_F(Polefigure, CountsByTheHalfTurnRule) {
  // Bytes (az, inc): inclination 0 and 180 are not counted; (200, 30) is the
  // axis (20, 150); a masked pixel is left out in mode 1 only.
  // The other pixels of the 8 x 8 stack hold (0, 0).
  Slices s = uniformSlices(8, 8, 0, 0);
  const UInt8 az[5] = {0, 0, 200, 30, 30}, inc[5] = {0, 180, 30, 60, 60}, mask[5] = {0, 0, 0, 0, 255};
  for (size_t k = 0; k < 5; ++k) s[0][k] = az[k], s[1][k] = inc[k], s[4][k] = mask[k];
  PicInfo* p = Makestackof(8, 8, s, "c1.kvp");
  EXPECT_EQ(Countpolefigure(p, 0), 3);
  EXPECT_EQ(Polefighist[20][150], 1);
  EXPECT_EQ(Polefighist[30][60], 2);
  EXPECT_EQ(Polefighist[0][0], 0);
  EXPECT_EQ(Countpolefigure(p, 1), 2);
  EXPECT_EQ(Polefighist[30][60], 1);
  EXPECT_EQ(Countpolefigure(p, 7), 0) << "other modes count nothing";
  EXPECT_EQ(Polefighist[20][150], 0);
}

TEST_F(Polefigure, SmoothsInPlaceInScanOrder) {
  // 10,000 axes in one cell: the cells smoothed before it carry part of it
  // into the later sums.
  PicInfo* p = Makestackof(100, 100, uniformSlices(100, 100, 30, 60), "s1.kvp");
  ASSERT_EQ(Countpolefigure(p, 0), 10000);
  Smoothpolefigure();
  EXPECT_EQ(Polefighist[30][60], 324);
  EXPECT_EQ(Polefighist[29][59], 270);
  EXPECT_EQ(Polefighist[31][61], 95);
  Findpolefiguremax();
  EXPECT_EQ(Maxpfazi, 30);
  EXPECT_EQ(Maxpfinc, 60);
}

TEST_F(Polefigure, CellsHoldMoreThanSixteenBits) {
  // 40,000 axes in one cell would wrap a 16-bit cell to a negative count.
  PicInfo* p = Makestackof(200, 200, uniformSlices(200, 200, 30, 60), "w1.kvp");
  ASSERT_EQ(Countpolefigure(p, 0), 40000);
  EXPECT_EQ(Polefighist[30][60], 40000);
  Buildpolefigure(p, 0);
  EXPECT_EQ(Maxpfazi, 30);
  EXPECT_EQ(Maxpfinc, 60);
  EXPECT_GT(Polefigmaxcell, 32767 / 49);
}

TEST_F(Polefigure, MaximumSkipsInclinationNinety) {
  PicInfo* p = Makestackof(40, 40, uniformSlices(40, 40, 10, 90), "m1.kvp");
  Buildpolefigure(p, 0);
  EXPECT_EQ(Maxpfazi, 10);
  EXPECT_NE(Maxpfinc, 90);
  EXPECT_LE(std::abs(Maxpfinc - 90), 3);
}

TEST_F(Polefigure, EverythingMaskedGivesAnEmptyFigure) {
  Slices s = uniformSlices(8, 8, 30, 60);
  s[4].assign(64, 255);
  PicInfo* p = Makestackof(8, 8, s, "e1.kvp");
  const SInt16 az = Maxpfazi, inc = Maxpfinc;
  Buildpolefigure(p, 1);
  EXPECT_EQ(Polefiguniform, 0.0);
  EXPECT_EQ(Maxpfazi, az) << "no maximum: the last one stays";
  EXPECT_EQ(Maxpfinc, inc);
  if (!Stereoprojlutsvalid()) Createstereoprojluts();
  EXPECT_EQ(Polefigurepixel(110, 110, Polefiguniform), 1) << "no density where nothing was counted";
}

// Runs a Python script and returns its standard output; empty when it fails.
std::string python(const std::string& name, const std::string& text) {
  const std::filesystem::path script = std::filesystem::temp_directory_path() / name;
  std::ofstream(script) << text;
  FILE* p = popen(("/usr/bin/python3 " + script.string()).c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return pclose(p) == 0 ? out : "";
}

// numpy, from the stack's bytes: the 180° rule, counting, the in-place 7 x 7
// smoothing, the uniform density and the maximum, written as the cells.
TEST_F(Polefigure, CellsAgreeWithNumpy) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  constexpr SInt32 W = 37, H = 23;
  std::mt19937 rng(80);
  Slices s = uniformSlices(W, H, 0, 0);
  for (SInt32 k = 0; k < W * H; ++k) {
    // Clustered axes, so that the smoothing meets real structure.
    const int c = int(rng() % 3);
    s[0][size_t(k)] = UInt8((c * 70 + rng() % 9 + 175) % 256);
    s[1][size_t(k)] = UInt8(c * 60 + rng() % 11);
    s[4][size_t(k)] = rng() % 5 == 0 ? 255 : 0;
  }
  PicInfo* p = Makestackof(W, H, s, "n1.kvp");
  std::ofstream(Path("bytes.txt")) << [&] {
    std::ostringstream o;
    for (SInt32 k = 0; k < W * H; ++k) o << int(s[0][size_t(k)]) << ' ' << int(s[1][size_t(k)]) << ' ' << int(s[4][size_t(k)]) << '\n';
    return o.str();
  }();
  const std::string out = python("polefigure_cells.py", "import numpy as np\n"
      "d = np.loadtxt('" + Path("bytes.txt") + "', dtype=np.int64)\n"
      "def rule(a, i):\n"
      "  a = a % 360; i = i % 180\n"
      "  if a >= 180: a -= 180; i = 180 - i\n"
      "  if i == 180: i = 0\n"
      "  return a, i\n"
      "for mode in (0, 1):\n"
      "  h = np.zeros((256, 256), dtype=np.int64)\n"
      "  for a, i, m in d:\n"
      "    if mode == 1 and m == 255: continue\n"
      "    a, i = rule(a, i)\n"
      "    if 1 <= i <= 179: h[a, i] += 1\n"
      "  idx = [[rule(a, i) for i in range(-3, 184)] for a in range(-3, 184)]\n"
      "  for a in range(181):\n"
      "    for i in range(181):\n"
      "      s = sum(h[idx[a + k][i + l]] for k in range(7) for l in range(7))\n"
      "      h[a, i] = int(np.floor(s / 49 + 0.5))\n"
      "  t = h[:181, :181].sum() if mode == 1 else " + std::to_string(W * H) + "\n"
      "  best = 0; at = (-1, -1)\n"
      "  for a in range(181):\n"
      "    for i in range(181):\n"
      "      if i != 90 and h[a, i] > best: best = h[a, i]; at = (a, i)\n"
      "  print(mode, t / (360.0 ** 2 / (2 * np.pi)), at[0], at[1], best)\n"
      "  print(' '.join(str(v) for v in h[:181, :181].ravel()))\n");
  if (out.empty()) GTEST_SKIP() << "no numpy";
  std::istringstream in(out);
  for (SInt32 mode : {0, 1}) {
    Buildpolefigure(p, mode);
    SInt32 m, az, inc, best;
    double u;
    ASSERT_TRUE(in >> m >> u >> az >> inc >> best);
    EXPECT_NEAR(Polefiguniform, u, 1e-12);
    EXPECT_EQ(Maxpfazi, az);
    EXPECT_EQ(Maxpfinc, inc);
    EXPECT_EQ(Polefigmaxcell, best);
    int wrong = 0;
    for (int a = 0; a <= 180; ++a)
      for (int i = 0; i <= 180; ++i) {
        SInt64 v;
        ASSERT_TRUE(in >> v);
        wrong += v != Polefighist[a][i];
      }
    EXPECT_EQ(wrong, 0) << "mode " << mode;
  }
}

// Axes spread evenly over the sphere fill the (azimuth, inclination) cells in
// proportion to sin(inc): the figure reads 32 x sin(inc) at every point.
TEST_F(Polefigure, EvenAxesShowTheSineOfTheInclination) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  constexpr SInt32 W = 640, H = 640;
  const std::string out = python("polefigure_even.py",
      "import numpy as np\n"
      "rng = np.random.default_rng(80)\n"
      "v = rng.normal(size=(" + std::to_string(W * H) + ", 3))\n"
      "v /= np.linalg.norm(v, axis=1)[:, None]\n"
      "v[v[:, 2] < 0] *= -1\n"
      "inc = np.degrees(np.arccos(np.clip(v[:, 2], -1, 1)))\n"
      "az = np.degrees(np.arctan2(v[:, 0], v[:, 1])) % 360\n"
      "az = np.round(az).astype(int) % 360; inc = np.round(inc).astype(int)\n"
      "# the stack's bytes hold azimuths 0..180: the other half as the antipode\n"
      "flip = az > 180; az[flip] -= 180; inc[flip] = 180 - inc[flip]\n"
      "np.savetxt('" + Path("even.txt") + "', np.stack([az, inc], 1), fmt='%d')\n"
      "print('ok')\n");
  if (out.empty()) GTEST_SKIP() << "no numpy";
  std::ifstream in(Path("even.txt"));
  Slices s = uniformSlices(W, H, 0, 0);
  for (SInt32 k = 0; k < W * H; ++k) {
    int a, i;
    ASSERT_TRUE(in >> a >> i);
    s[0][size_t(k)] = UInt8(a), s[1][size_t(k)] = UInt8(i);
  }
  PicInfo* p = Makestackof(W, H, s, "u1.kvp");
  Buildpolefigure(p, 0);
  if (!Stereoprojlutsvalid()) Createstereoprojluts();
  for (SInt32 a : {0, 45, 100, 200, 300})
    for (SInt32 i : {25, 45, 60, 80}) {
      SInt16 x, y;
      Azinctoxy(a, i, x, y);
      const double want = 32 * std::sin(i * M_PI / 180);
      EXPECT_NEAR(Polefigurepixel(x, y, Polefiguniform), want, 0.15 * want + 1) << a << "/" << i;
    }
}

}  // namespace
