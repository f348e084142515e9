// Analyze Particles on images large enough that the search for particles is
// cut into bands labelled on several cores and joined at their seams: the
// program run by an event script on one core and on all of them gives the
// same results table, and both hold the particles an independent count finds.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "fileio/testing/tiffgen.h"
#include "shell/testing/headlessrun.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
  const char* name;
  int width, height;
};

// Black (255) particles on white: rectangles, discs, diagonal chains and
// U shapes whose arms meet only rows below their tops, so that sets are
// joined across many band seams and first seen in one band, closed in another.
std::vector<UInt8> particles(int w, int h) {
  std::vector<UInt8> px(size_t(w) * h, 0);
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = 255;
  };
  unsigned s = 12345;
  auto rnd = [&](int n) {
    s = s * 1103515245u + 12345u;
    return int((s >> 8) % unsigned(n));
  };
  for (int cy = 20; cy < h - 20; cy += 97)
    for (int cx = 20; cx < w - 20; cx += 89) {
      switch (rnd(4)) {
        case 0: {
          const int rw = 3 + rnd(40), rh = 3 + rnd(70);
          for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x) set(cx + x, cy + y);
          break;
        }
        case 1: {
          const int r = 2 + rnd(30);
          for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
              if (x * x + y * y <= r * r) set(cx + 40 + x, cy + 40 + y);
          break;
        }
        case 2: {
          // One pixel a row, stepping right: joined only through corners.
          const int n = 20 + rnd(70);
          for (int k = 0; k < n; ++k) set(cx + k / 2, cy + k);
          break;
        }
        default: {
          const int arm = 30 + rnd(60), gap = 4 + rnd(30);
          for (int y = 0; y < arm; ++y) {
            set(cx, cy + y);
            set(cx + 1, cy + y);
            set(cx + gap, cy + y);
          }
          for (int x = 0; x <= gap; ++x) set(cx + x, cy + arm);
          break;
        }
      }
    }
  return px;
}

// 8-connected sets: their areas, in the order of their first pixel.
std::vector<long> areas(const std::vector<UInt8>& px, int w, int h) {
  std::vector<int> seen(px.size(), 0);
  std::vector<long> out;
  std::vector<size_t> stack;
  for (size_t i = 0; i < px.size(); ++i) {
    if (!px[i] || seen[i]) continue;
    long n = 0;
    stack.assign(1, i);
    seen[i] = 1;
    while (!stack.empty()) {
      const size_t k = stack.back();
      stack.pop_back();
      ++n;
      const int x = int(k % size_t(w)), y = int(k / size_t(w));
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const size_t j = size_t(ny) * w + nx;
          if (px[j] && !seen[j]) {
            seen[j] = 1;
            stack.push_back(j);
          }
        }
    }
    out.push_back(n);
  }
  return out;
}

// The rows of a saved results table: "  12.\t  345.00\t..." -> their text after the number.
std::vector<std::string> rows(const std::string& text) {
  std::vector<std::string> r;
  for (const std::string& line : Splitlines(text)) {
    const size_t dot = line.find(".\t");
    if (dot == std::string::npos || line.find_first_not_of(" 0123456789") != dot) continue;
    r.push_back(line.substr(dot + 2));
  }
  return r;
}

// One run of the program on the image, the results saved to `out`; one core when `single`.
int analyse(const fs::path& dir, const fs::path& image, const fs::path& out, bool single) {
  const fs::path script = dir / (single ? "one.txt" : "all.txt");
  std::ofstream(script) << "open " << image.string()
                        << "\nmenu Analyze > Analyze Particles...\ndialog click 1\n"
                           "menu Analyze > Show Results\nmenu File > Save As...\nfile "
                        << out.string() << "\nquit\ndialog click 3\n";  // the labelled image is not saved
  cpu_set_t kept;
  CPU_ZERO(&kept);
  sched_getaffinity(0, sizeof kept, &kept);
  if (single) {
    // The program inherits this thread's cores.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &kept)) {
        CPU_SET(c, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
  }
  const int rc = Runheadless(script, dir / (single ? "one.out" : "all.out"));
  sched_setaffinity(0, sizeof kept, &kept);
  return rc;
}

TEST(ParticlesThreads, OneCoreAndAllCoresFindTheSameParticles) {
  if (Usablecores() < 2) GTEST_SKIP() << "one core: the bands are labelled one after another";
  const fs::path dir = fs::temp_directory_path() / ("orvane-particles-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Heights whose bands of rows do and do not divide them evenly; each image
  // is large enough for at least two workers.
  const Layout layouts[] = {{"square", 2048, 2048}, {"tall, uneven bands", 1800, 2500}, {"wide", 3000, 1500}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    ASSERT_GE(Parallelworkers(SInt64(l.width) * l.height, SInt64(1) << 21), 2);
    tiffgen::Plain t;
    t.width = l.width;
    t.height = l.height;
    t.photometric = 0;  // 255 black: the particles
    t.pixels = particles(l.width, l.height);
    const fs::path image = dir / "particles.tif";
    tiffgen::Save(image.string(), tiffgen::Make(t));
    const std::vector<long> truth = areas(t.pixels, l.width, l.height);
    ASSERT_GT(truth.size(), 300u);

    const fs::path one = dir / "one-results.txt", all = dir / "all-results.txt";
    fs::remove(one);
    fs::remove(all);
    const int rc1 = analyse(dir, image, one, true);
    ASSERT_NE(rc1, -1) << "no program beside the test program";
    ASSERT_EQ(rc1, 0) << Slurp(dir / "one.out");
    ASSERT_EQ(analyse(dir, image, all, false), 0) << Slurp(dir / "all.out");
    const std::vector<std::string> a = rows(Slurp(one)), b = rows(Slurp(all));
    ASSERT_EQ(a.size(), truth.size()) << Slurp(one).substr(0, 400);
    EXPECT_EQ(a, b) << "the table of all cores differs from the one-core table";
    // The area is the first column: the independent count's, particle by particle.
    for (size_t k = 0; k < truth.size() && k < a.size(); ++k)
      EXPECT_DOUBLE_EQ(std::strtod(a[k].c_str(), nullptr), double(truth[k])) << "particle " << k + 1;
  }
  fs::remove_all(dir);
}

}  // namespace
