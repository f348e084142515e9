// DNA Strand Lengths on strands of known length: straight, curved and
// closed strands, sharp or rounded, with and without noise, in every
// direction, mirrored, shifted and in frames of two sizes, are measured
// within 10 % through the menu; so are strands of every width from a pixel
// to a sixth of their length, darker or lighter than their background, and
// the raised strands of a height scan in its own units; every particle the
// strands image labels has its row or is named in the table's text; what
// cannot be traced gives no row and a message that says so; and no row is
// ever longer than the image's diagonal, on generated strands or on the
// real sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/testing/images.h"
#include "importers/testing/samplesdir.h"
#include "macro/testing/macrotest.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"
#include "spm/testing/scans.h"

namespace {

enum class Course { Straight, Curved, Loop };

// A strand of length len centred at (W / 2 + dx, H / 2 + dy): a straight
// segment, a gentle S curve, or a closed loop of three lobes; sharp (width
// w, 190 levels above the background) or rounded (a gaussian of that width
// at half height), with noise in percent of its height, mirrored left to
// right when asked.
void strandimage(int W, int H, double len, double angle, double width, Course course, bool rounded, double noise,
                 unsigned seed, bool mirror = false, double dx = 0, double dy = 0) {
  ASSERT_TRUE(Newpicwindow("strand", SInt16(W), SInt16(H)));
  PicInfo* p = Info;
  std::vector<std::pair<double, double>> path;
  const int N = 1200;
  const double c = std::cos(angle * M_PI / 180), s = -std::sin(angle * M_PI / 180);
  for (int i = 0; i <= N; ++i) {
    const double t = double(i) / N;
    if (course == Course::Loop) {
      const double a = 2 * M_PI * t, r = 1 + 0.15 * std::sin(3 * a);
      path.push_back({r * std::cos(a), 0.8 * r * std::sin(a)});
    } else {
      path.push_back({t - 0.5, course == Course::Curved ? 0.08 * std::sin(2 * M_PI * t) : 0});
    }
  }
  double L = 0;
  for (int i = 1; i <= N; ++i) L += std::hypot(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second);
  for (auto& q : path) {
    const double u = q.first * len / L, v = q.second * len / L, x = u * c - v * s;
    q = {W / 2.0 + dx + (mirror ? -x : x), H / 2.0 + dy + u * s + v * c};
  }
  // Each pixel's distance to the path, from the path's points near it.
  std::vector<double> dist(size_t(W) * H, 1e9);
  const int reach = int(std::ceil(2 * width)) + 2;
  for (int i = 0; i < N; ++i) {
    const double ax = path[i].first, ay = path[i].second, vx = path[i + 1].first - ax, vy = path[i + 1].second - ay;
    for (int y = std::max(0, int(ay) - reach); y <= std::min(H - 1, int(ay) + reach); ++y)
      for (int x = std::max(0, int(ax) - reach); x <= std::min(W - 1, int(ax) + reach); ++x) {
        const double tt = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        double& d = dist[size_t(y) * W + x];
        d = std::min(d, std::hypot(x - ax - tt * vx, y - ay - tt * vy));
      }
  }
  std::mt19937 g(seed);
  std::normal_distribution<double> n(0, noise * 1.9);  // percent of the 190 levels
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double d = dist[size_t(y) * W + x];
      const double v = rounded ? 190 * std::exp(-std::log(2.0) * (2 * d / width) * (2 * d / width)) : d <= width / 2 ? 190 : 0;
      p->PixelBase[y * p->RowBytes + x] = char(std::clamp<int>(int(std::lround(30 + v + n(g))), 0, 255));
    }
  Generatevalues();
}

// Straight strands, each centred at (x, y) in pixels, `len` long at `angle`
// degrees (counter-clockwise, y down the image).
struct Drawn {
  double x, y, len, angle;
};

// How high a strand stands at distance d from its centre line, 0 to 1: a
// gaussian cross-section of standard deviation `sd`, or sharp (1 within
// half of `sharpwidth`) when that is given.
double profile(double d, double sd, double sharpwidth) {
  return sharpwidth > 0 ? (d <= sharpwidth / 2 ? 1.0 : 0.0) : std::exp(-d * d / (2 * sd * sd));
}

// The heights (0 to 1, and noise in percent of 1) of the drawn strands on a
// flat background, row by row.
std::vector<double> strandheights(int W, int H, const std::vector<Drawn>& strands, double sd, double sharpwidth,
                                  double noise, unsigned seed) {
  std::vector<double> h(size_t(W) * size_t(H), 0);
  for (const Drawn& s : strands) {
    const double c = std::cos(s.angle * M_PI / 180), sn = -std::sin(s.angle * M_PI / 180);
    const double ax = s.x - c * s.len / 2, ay = s.y - sn * s.len / 2;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double t = std::clamp((x - ax) * c + (y - ay) * sn, 0.0, s.len);
        double& v = h[size_t(y) * size_t(W) + size_t(x)];
        v = std::max(v, profile(std::hypot(x - ax - t * c, y - ay - t * sn), sd, sharpwidth));
      }
  }
  std::mt19937 g(seed);
  std::normal_distribution<double> n(0, noise / 100);
  for (double& v : h) v += n(g);
  return h;
}

// Every drawn strand has one row, of its length within 10 %, and no other
// row is there; every particle the analysis labelled has a row or is named
// in the table's text as left out. pixelsperunit: the pixels of a unit of the rows.
void expectdrawnlengths(const std::vector<Drawn>& strands, int H, double pixelsperunit, const std::string& what) {
  std::vector<int> rows(strands.size(), 0);
  for (SInt32 i = 1; i <= Mcount; ++i) {
    const double x = Xcenter[size_t(i)] * pixelsperunit, yr = Ycenter[size_t(i)] * pixelsperunit;
    const double y = InvertYCoordinates ? H - 1 - yr : yr;
    size_t best = 0;
    for (size_t k = 1; k < strands.size(); ++k)
      if (std::hypot(x - strands[k].x, y - strands[k].y) < std::hypot(x - strands[best].x, y - strands[best].y))
        best = k;
    const Drawn& s = strands[best];
    EXPECT_LT(std::hypot(x - s.x, y - s.y), 10) << what << ": row " << i << " is no drawn strand: " << User3[size_t(i)] << " long, area " << Marea[size_t(i)];
    ++rows[best];
    EXPECT_NEAR(User3[size_t(i)] * pixelsperunit, s.len, 0.1 * s.len) << what << ": the strand " << s.len << " long";
  }
  for (size_t k = 0; k < strands.size(); ++k)
    EXPECT_EQ(rows[k], 1) << what << ": rows of the strand " << strands[k].len << " long";
  // The labels of the rows and those the table's text names, once each:
  // together they are every label the analysis gave.
  Copyresultstobuffer(1, Mcount, true);
  const std::string text = Textbufsize > 0 ? std::string(Textbufp, size_t(Textbufsize)) : std::string();
  const std::string note = Resultsnote.str();
  // Said above the rows (after any comment of the table's).
  if (!note.empty() && Mcount > 0) {
    EXPECT_LT(text.find(note + "\r"), text.find("   # ")) << what << ": the table's text says " << note << "\n" << text;
  }
  std::multiset<int> labels;
  for (SInt32 i = 1; i <= Mcount; ++i) labels.insert(int(User4[size_t(i)]));
  int more = 0;
  const std::regex named("labels? ([0-9, ]+(?: and [0-9]+)?)(?: and ([0-9]+) more)? \\(");
  const std::regex number("[0-9]+");
  for (std::sregex_iterator m(note.begin(), note.end(), named), end; m != end; ++m) {
    const std::string list = (*m)[1];
    for (std::sregex_iterator n(list.begin(), list.end(), number); n != end; ++n)
      labels.insert(std::stoi(n->str()));
    if ((*m)[2].matched) more += std::stoi((*m)[2]);
  }
  const int total = int(labels.size()) + more;
  for (int label : labels) {
    EXPECT_EQ(labels.count(label), 1u) << what << ": label " << label << " once";
    EXPECT_LE(label, total) << what << ": label " << label << " has no row and no word (" << note << ")";
  }
}

class Strands : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  // DNA Strand Lengths from its menu with the thresholds and ratio typed, the
  // results emptied first; the text of the alert it shows ("" when the run
  // is expected to show none).
  static std::string strandlengths(const char* bk, const char* an, const char* ratio, bool alert) {
    drive::Script(Mcount > 0 ? std::string("menu Analyze > Reset Counter\n") + (UnsavedResults ? "alert click 1\n" : "") : "");
    Play();
    const SInt32 before = Alertsshown;
    drive::Script(std::string("menu Analyze > Specialist > DNA Strand Lengths...\ndialog type 9 ") + bk +
                  "\ndialog type 10 " + an + "\ndialog type 11 " + ratio + "\ndialog click 1\n" +
                  (alert ? "alert click 1\n" : ""));
    Play();
    return Alertsshown != before ? GetParamText(0).str() : std::string();
  }
};

TEST_F(Strands, SharpStrandsInEveryDirectionAreMeasured) {
  for (double len : {100.0, 170.0})
    for (double angle : {0.0, 30.0, 45.0, 90.0, 120.0, 160.0, 200.0, 315.0})
      for (bool curved : {false, true}) {
        const std::string what = std::to_string(int(len)) + " long at " + std::to_string(int(angle)) +
                                 (curved ? " degrees, curved" : " degrees");
        strandimage(256, 256, len, angle, 3, curved ? Course::Curved : Course::Straight, false, 0, 1);
        const std::string said = strandlengths("25", "25", "3", false);
        EXPECT_EQ(said, "") << what;
        ASSERT_EQ(Mcount, 1) << what;
        EXPECT_NEAR(User3[1], len, 0.1 * len) << what;
        Closeallimagesquietly();
      }
}

TEST_F(Strands, NoisyAndRoundedStrandsOfEveryCourseAreMeasured) {
  const struct {
    const char* name;
    double width, noise;
    bool rounded;
  } kProfiles[] = {{"sharp", 3, 0, false}, {"sharp, 2 % noise", 3, 2, false}, {"rounded", 5, 0, true},
                   {"rounded, 2 % noise", 5, 2, true}};
  const struct {
    int W, H;
    double dx, dy;
  } kFrames[] = {{256, 256, 0, 0}, {640, 480, 23, -17}};
  unsigned seed = 5;
  for (const auto& f : kFrames)
    for (const auto& pr : kProfiles)
      for (Course course : {Course::Straight, Course::Curved, Course::Loop})
        for (double angle : {0.0, 45.0, 90.0})
          for (bool mirror : {false, true}) {
            if (mirror && course == Course::Straight) continue;  // a straight strand mirrored is one of the angles
            const double len = course == Course::Loop ? 300 : course == Course::Curved ? 170 : 110;
            const std::string what = std::to_string(f.W) + " x " + std::to_string(f.H) + ", " + pr.name + ", " +
                                     (course == Course::Loop ? "loop" : course == Course::Curved ? "curved" : "straight") +
                                     " at " + std::to_string(int(angle)) + (mirror ? " mirrored" : "");
            strandimage(f.W, f.H, len, angle, pr.width, course, pr.rounded, pr.noise, seed++, mirror, f.dx, f.dy);
            const std::string said = strandlengths("25", "25", "3", false);
            EXPECT_EQ(said, "") << what;
            ASSERT_EQ(Mcount, 1) << what;
            EXPECT_NEAR(User3[1], len, 0.1 * len) << what;
            Closeallimagesquietly();
          }
}

TEST_F(Strands, StrandsOfEveryWidthNoiseAndDirectionAreMeasuredByTheirDrawnLength) {
  // Five strands of 40 to 170 pixels a frame, turned together; a gaussian
  // cross-section of 1 to 2.5 pixels (half height 2.4 to 5.9 pixels wide)
  // or sharp and 6 wide, under noise, lighter or darker than the
  // background (as a height scan whose highest value is grey 1 shows them),
  // in two frames.
  const struct {
    const char* name;
    double sd, sharpwidth;
  } kWidths[] = {{"sd 1", 1, 0}, {"sd 1.5", 1.5, 0}, {"sd 2", 2, 0}, {"sd 2.5", 2.5, 0}, {"sharp, 6 wide", 0, 6}};
  const struct {
    int W, H, dx, dy;
  } kFrames[] = {{400, 520, 0, 0}, {480, 600, 37, 61}};
  unsigned seed = 11;
  int turn = 0;
  for (const auto& w : kWidths)
    for (double noise : {0.0, 1.0, 4.0, 8.0})
      for (const auto& f : kFrames) {
        const double a0 = 23.0 * turn++;
        const bool dark = turn % 2 == 0;
        std::vector<Drawn> strands;
        const double kLength[] = {40, 55, 75, 100, 170}, kX[] = {60, 190, 320, 150, 200}, kY[] = {60, 60, 60, 230, 400};
        for (int k = 0; k < 5; ++k) strands.push_back({kX[k] + f.dx, kY[k] + f.dy, kLength[k], a0 + 36 * k});
        const std::string what = std::string(w.name) + ", noise " + std::to_string(int(noise)) + " %, " +
                                 std::to_string(f.W) + " x " + std::to_string(f.H) + ", turned " +
                                 std::to_string(int(a0)) + (dark ? ", darker" : ", lighter");
        const std::vector<double> h = strandheights(f.W, f.H, strands, w.sd, w.sharpwidth, noise, seed++);
        ASSERT_TRUE(Newpicwindow("strands", SInt16(f.W), SInt16(f.H)));
        for (int y = 0; y < f.H; ++y)
          for (int x = 0; x < f.W; ++x) {
            const int v = std::clamp<int>(int(std::lround(30 + 190 * h[size_t(y) * size_t(f.W) + size_t(x)])), 0, 255);
            Info->PixelBase[y * Info->RowBytes + x] = char(dark ? 255 - v : v);
          }
        Generatevalues();
        EXPECT_EQ(strandlengths("25", "25", "5", false), "") << what;
        expectdrawnlengths(strands, f.H, 1, what);
        Closeallimagesquietly();
      }
}

TEST_F(Strands, TheRaisedStrandsOfAHeightScanAreMeasuredInItsUnits) {
  // A scan of 500 nm over 256 pixels (1.95 nm a pixel) whose strands stand
  // 2 nm high, 30 to 60 nm long, with cross-sections of 1 to 2.5 pixels;
  // the scan shows its highest value as grey 1.
  const double nm = 500.0 / 256;
  unsigned seed = 3;
  for (double sd : {1.0, 1.5, 2.0, 2.5})
    for (double noise : {0.0, 1.0, 8.0}) {
      const double a0 = 29.0 * seed;
      const std::vector<Drawn> strands = {{60, 60, 50 / nm, a0},
                                          {180, 70, 30 / nm, a0 + 60},
                                          {80, 180, 40 / nm, a0 + 120},
                                          {190, 190, 60 / nm, a0 + 30}};
      const std::string what = "sd " + std::to_string(sd) + ", noise " + std::to_string(int(noise)) + " %";
      const std::vector<double> h = strandheights(256, 256, strands, sd, 0, noise, seed++);
      const std::string path = ::testing::TempDir() + "strands.spm";
      scans::Nanoscopescan(path, 256, 256, 0.01, [&](int x, int y) { return 2.0 * h[size_t(y) * 256 + size_t(x)]; });
      drive::Script("open " + path + "\n");
      Play();
      ASSERT_NE(Info, NoInfo) << what;
      ASSERT_NEAR(Info->XScale, 1 / nm, 1e-3) << what << ": pixels a nm";
      // Short and broad: a ratio of 1 keeps the shortest (about 2 widths long).
      EXPECT_EQ(strandlengths("25", "25", "1", false), "") << what;
      expectdrawnlengths(strands, 256, 1 / nm, what);
      Closeallimagesquietly();
    }
}

TEST_F(Strands, WhatCannotBeTracedIsSaid) {
  // Noise alone, and a round blob: no row, and a message that says why.
  for (int image = 0; image < 2; ++image) {
    const std::string what = image == 0 ? "noise" : "blob";
    if (image == 0) {
      ASSERT_TRUE(Newpicwindow("noise", 256, 256));
      std::mt19937 g(9);
      std::normal_distribution<double> n(0, 8);
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          Info->PixelBase[y * Info->RowBytes + x] = char(std::clamp<int>(int(std::lround(100 + n(g))), 0, 255));
      Generatevalues();
    } else {
      strandimage(256, 256, 1, 0, 40, Course::Straight, true, 0, 9);
    }
    const std::string said = strandlengths("25", "25", "3", true);
    EXPECT_EQ(Mcount, 0) << what;
    EXPECT_EQ(said.rfind("No strand could be traced", 0), 0u) << what << ": " << said;
    Closeallimagesquietly();
  }
}

// The real sample: at the default options its strands are traced, and at
// the thresholds 75/75 with the ratio at 5 as well; no row is ever longer
// than the image's diagonal, and what is left out the log counts.
TEST_F(Strands, TheRealSampleNeverGivesAStrandLongerThanTheImage) {
  const std::string dir = Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  drive::Script("menu Options > Session Log\n");
  Play();
  for (const char* t : {"25", "75"}) {
    drive::Script("open " + dir + "ntmdt_plasmid_dna-aa.mdt\n");
    Play();
    PicInfo* p = Info;
    ASSERT_NE(p, NoInfo);
    const double diagonal = std::hypot(p->ImageWidth / p->XScale, p->ImageHeight / p->YScale);
    const size_t mark = scans::Logtext().size();
    EXPECT_EQ(strandlengths(t, t, t[0] == '2' ? "10" : "5", false), "") << t;
    EXPECT_GT(Mcount, 0) << t;
    for (SInt32 i = 1; i <= Mcount; ++i) {
      EXPECT_LE(User3[size_t(i)], diagonal) << t << ", row " << i;
      EXPECT_GT(User3[size_t(i)], 0) << t << ", row " << i;
    }
    // The specks the thresholds keep beside the strands are too small or
    // too round, counted in the log and named in the table's text.
    const std::string log = scans::Logtext().substr(mark);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Left out: ([0-9]+) too small, ([0-9]+) too round, ([0-9]+) too long")))
        << log;
    EXPECT_GT(std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]), 0) << m[0];
    EXPECT_EQ(Resultsnote.str().rfind("Strand Lengths left out label", 0), 0u) << Resultsnote.str();
    Closeallimagesquietly();
  }
}

}  // namespace
