// Geometric distortion: the calibration file (written by a small generator
// here), the ordering of clicks, the correction of a generated perspective
// grid, Distort To Fit, and pincushion and barrel correction, driven through
// the menus with clicks as a person gives them.
#include "measure/distortion.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stacks.h"
#include "measure/pincushion.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "process/processing.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"

namespace {

// ---------------------------------------------------------------- generators

// A calibration file as the program lays it out, from its fields as text, so
// that a test can put anything in a field; title sets the title line.
std::string Calibfile(const std::array<std::string, 8>& xy, const std::string& aspect,
                      const std::string& title = "Orvane v2.03 Distortion Calib File\r\r") {
  std::string t = title;
  std::string date = "Saved:  Dec 27, 2026";
  date.resize(62 - t.size() - 2, ' ');
  t += date + "\r\r";
  auto field = [](std::string s) {
    while (s.size() < 6) s = " " + s;
    return s.substr(0, 6);
  };
  for (int i = 0; i < 4; ++i) t += field(xy[2 * i]) + field(xy[2 * i + 1]) + "  click " + char('1' + i) + "  \r";
  t += field(aspect) + "        aspect ratio \r\rComments can be written here\r";
  return t;
}

const std::array<std::string, 8> kSquare = {"100.0", "300.0", "300.0", "300.0", "300.0", "100.0", "100.0", "100.0"};

// A rectangle of nu x nv cells seen in perspective: the unit square (u to the
// right, v up) mapped onto the corners c[0..3] (lower left, lower right,
// upper right, upper left), lines about 2 pixels wide of value 255 on 0.
struct Homography {
  double h[8];
  Homography(const Dpoint c[4]) {
    const double src[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double m[8][9];
    for (int k = 0; k < 4; ++k) {
      const double u = src[k][0], v = src[k][1], x = c[k].x, y = c[k].y;
      const double r1[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x};
      const double r2[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
      for (int j = 0; j < 9; ++j) m[2 * k][j] = r1[j], m[2 * k + 1][j] = r2[j];
    }
    for (int col = 0; col < 8; ++col) {
      int piv = col;
      for (int r = col; r < 8; ++r)
        if (std::abs(m[r][col]) > std::abs(m[piv][col])) piv = r;
      for (int j = 0; j < 9; ++j) std::swap(m[col][j], m[piv][j]);
      for (int r = 0; r < 8; ++r)
        if (r != col) {
          const double f = m[r][col] / m[col][col];
          for (int j = 0; j < 9; ++j) m[r][j] -= f * m[col][j];
        }
    }
    for (int i = 0; i < 8; ++i) h[i] = m[i][8] / m[i][i];
  }
  // Image point to (u, v), by solving the 2 x 2 system.
  void back(double x, double y, double& u, double& v) const {
    const double a = h[0] - h[6] * x, b = h[1] - h[7] * x, c = x - h[2];
    const double d = h[3] - h[6] * y, e = h[4] - h[7] * y, f = y - h[5];
    const double det = a * e - b * d;
    u = (c * e - b * f) / det;
    v = (a * f - c * d) / det;
  }
};

std::vector<UInt8> Perspectivegrid(SInt32 w, SInt32 h, const Dpoint c[4], int nu, int nv) {
  const Homography H(c);
  std::vector<UInt8> img(size_t(w) * h, 0);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      double u, v, u1, v1, u2, v2;
      H.back(x, y, u, v);
      if (u < -0.01 || u > 1.01 || v < -0.01 || v > 1.01) continue;
      H.back(x + 1, y, u1, v1);
      H.back(x, y + 1, u2, v2);
      const double du = std::hypot(u1 - u, u2 - u) * nu, dv = std::hypot(v1 - v, v2 - v) * nv;
      if (std::abs(u * nu - std::round(u * nu)) < 1.0 * du || std::abs(v * nv - std::round(v * nv)) < 1.0 * dv)
        img[size_t(y) * w + x] = 255;
    }
  return img;
}

UInt8 At(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]); }

// The lines of a corrected grid, traced from the middle row (or column) of
// the box through every row: the centre of the line's pixels within three
// pixels of where it was one row before. The largest distance of a centre
// from the straight line fitted through them.
std::vector<double> Straightness(const PicInfo* p, Rect box, bool vertical) {
  const SInt32 along0 = vertical ? box.top : box.left, along1 = vertical ? box.bottom : box.right;
  const SInt32 across0 = vertical ? box.left : box.top, across1 = vertical ? box.right : box.bottom;
  auto px = [&](SInt32 a, SInt32 c) { return vertical ? At(p, c, a) : At(p, a, c); };
  // Off the middle, where a line of the other family may run.
  const SInt32 mid = along0 + (along1 - along0) * 3 / 8;
  std::vector<double> seeds;
  for (SInt32 c = across0; c < across1; ++c) {
    if (px(mid, c) < 128) continue;
    SInt32 e = c;
    while (e < across1 && px(mid, e) >= 128) ++e;
    seeds.push_back((c + e - 1) / 2.0);
    c = e;
  }
  std::vector<double> worst;
  for (double seed : seeds) {
    std::vector<std::pair<double, double>> pts;
    std::vector<SInt32> crossings;
    double at = seed;
    for (SInt32 a = along0; a < along1; ++a) {
      double sum = 0, n = 0;
      for (SInt32 c = SInt32(at) - 3; c <= SInt32(at) + 4; ++c)
        if (c >= across0 && c < across1 && px(a, c) >= 128) sum += c, ++n;
      if (n == 0) continue;
      // A line of the other family crosses here and hides this one.
      if (n > 4) {
        crossings.push_back(a);
        continue;
      }
      at = sum / n;
      pts.push_back({double(a), at});
    }
    // Rows beside a crossing see the other line's edge too.
    std::erase_if(pts, [&](const std::pair<double, double>& q) {
      for (SInt32 c : crossings)
        if (std::abs(q.first - c) <= 2) return true;
      return false;
    });
    double sa = 0, sc = 0, saa = 0, sac = 0;
    for (auto [a, c] : pts) sa += a, sc += c, saa += a * a, sac += a * c;
    const double n = double(pts.size());
    const double slope = (n * sac - sa * sc) / (n * saa - sa * sa), icpt = (sc - slope * sa) / n;
    double w = 0;
    for (auto [a, c] : pts) w = std::max(w, std::abs(c - (slope * a + icpt)));
    worst.push_back(w);
  }
  return worst;
}

std::string Sessionlogtext() {
  if (!SessionLogInfo) return {};
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  return std::string(*h, size_t((**SessionLogInfo->hTE).teLength));
}

std::string Tempfile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "dist_" + std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

class Distortion : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    DistortionCalibrated = false;
    Distortionaspectratio = 1;
    BackgroundIndex = 0;
  }
  void TearDown() override {
    Stopprogram();
    Resetmodifierkeys();
  }
  void script(const std::string& text) {
    drive::Script(text);
    Play();
  }
  PicInfo* image(const char* title, SInt32 w, SInt32 h, const std::vector<UInt8>& px) {
    EXPECT_TRUE(Newpicwindow(title, SInt16(w), SInt16(h)));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(px[size_t(y) * w + x]);
    Updatepicwindow();
    return p;
  }
  // The script line that clicks image point (x, y) of p's window.
  static std::string clickat(const PicInfo* p, double x, double y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return "click " + std::to_string(r.left + SInt32(std::lround(x))) + " " + std::to_string(r.top + SInt32(std::lround(y))) +
           "\n";
  }
  static std::string clicks(const PicInfo* p, const Dpoint* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += clickat(p, c[i].x, c[i].y);
    return s;
  }
  // Runs the script, answering the alert it shows with OK; the alert's text.
  std::string scriptwithalert(const std::string& text) {
    drive::Script(text);
    dialogdrive::ClickAlertItem(1);
    Play();
    return GetParamText(0).str();
  }
};

// ---------------------------------------------------------------- geometry

TEST_F(Distortion, LinesMeetWhereTheyCrossAndParallelsAtTheFarPoint) {
  struct Case {
    Dpoint a, b, c, d, want;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
      {{3, 0}, {3, 9}, {0, 4}, {8, 4}, {3, 4}},               // a vertical and a horizontal line
      {{0, 1}, {10, 1}, {0, 5}, {10, 5}, {1e10, 0}},          // parallel: the far point
      {{2, 0}, {2, 5}, {7, 0}, {7, 5}, {1e10, 1e9 * 1e10}},   // two verticals
  };
  for (const Case& k : cases) {
    const Dpoint p = Intersectlines(k.a, k.b, k.c, k.d);
    EXPECT_NEAR(p.x, k.want.x, 1e-6 * std::max(1.0, std::abs(k.want.x)));
    EXPECT_NEAR(p.y, k.want.y, 1e-6 * std::max(1.0, std::abs(k.want.y)));
  }
}

TEST_F(Distortion, ClicksComeInAnticlockwiseOrderFromTheLowerLeftEvenFarOut) {
  // Corners of a feature, in every order it may be clicked; the second set
  // lies beyond 8,191 pixels, where 16-bit sums of four coordinates overflow.
  for (SInt16 base : {SInt16(0), SInt16(20000)}) {
    const SInt16 ll[2] = {SInt16(base + 10), SInt16(base + 90)}, lr[2] = {SInt16(base + 95), SInt16(base + 85)};
    const SInt16 ur[2] = {SInt16(base + 88), SInt16(base + 12)}, ul[2] = {SInt16(base + 14), SInt16(base + 8)};
    const SInt16* corners[4] = {ll, lr, ur, ul};
    int order[4] = {0, 1, 2, 3};
    do {
      Clickpoint c[5];
      for (int i = 0; i < 4; ++i) c[i + 1].h = corners[order[i]][0], c[i + 1].v = corners[order[i]][1];
      Reorderclicks(c);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i + 1].h, corners[i][0]) << base << " corner " << i;
        EXPECT_EQ(c[i + 1].v, corners[i][1]) << base << " corner " << i;
      }
    } while (std::next_permutation(order, order + 4));
  }
}

TEST_F(Distortion, TheMapKeepsAnAnticlockwiseTurnAndStraightensAClockwiseOne) {
  auto turned = [](double degrees) {
    Dpoint p[5];
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double sq[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};  // u right, v up
    for (int i = 0; i < 4; ++i) p[i + 1] = {200 + c * sq[i][0] - s * sq[i][1], 200 - (s * sq[i][0] + c * sq[i][1])};
    return Makedistortionmap(p, 1, false);
  };
  EXPECT_NEAR(std::asin(turned(20).sine) * 180 / M_PI, 20, 0.05);
  EXPECT_EQ(turned(-20).sine, 0);
  // Head on, the map is the identity: the correction reproduces the image.
  const Distortionmap m = turned(0);
  for (auto [x, y] : {std::pair{150.0, 150.0}, {230.0, 170.0}, {199.0, 260.0}}) {
    const Dpoint s = m.at(x, y);
    EXPECT_NEAR(s.x, x, 1e-4);
    EXPECT_NEAR(s.y, y, 1e-4);
  }
}

// ---------------------------------------------------------------- the file

TEST_F(Distortion, TheFileKeepsItsLayoutAndReadsBackWhatWasWritten) {
  // Points beyond 999 and aspect ratios at both ends of their range are
  // written so that they read back as a valid calibration.
  struct Case {
    std::array<std::string, 8> xy;
    std::string aspect;
  } cases[] = {{kSquare, "1.5"}, {{"0", "0", "1500.5", "12.0", "12000", "30000", "0.5", "998.9"}, "10"},
               {kSquare, "0.1"}};
  for (const Case& k : cases) {
    const std::string file = Calibfile(k.xy, k.aspect);
    ASSERT_TRUE(Takedistcalib(Parsedistcalib(reinterpret_cast<const UInt8*>(file.data()), file.size()), "gen"));
    ASSERT_TRUE(DistortionCalibrated);
    const std::string out = Distcalibtext(0);
    ASSERT_EQ(out.size(), 216u);
    EXPECT_EQ(out.substr(164, 22), "        aspect ratio \r");
    EXPECT_EQ(out.substr(74, 12), "  click 1  \r");
    EXPECT_EQ(out.substr(0, 8), "Orvane v");
    const Distcalib back = Parsedistcalib(reinterpret_cast<const UInt8*>(out.data()), out.size());
    EXPECT_TRUE(back.valid) << out;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_NEAR(back.p[i].x, std::stod(k.xy[2 * (i - 1)]), 0.51);
      EXPECT_NEAR(back.p[i].y, std::stod(k.xy[2 * (i - 1) + 1]), 0.51);
    }
    EXPECT_NEAR(back.aspect, std::stod(k.aspect), 1e-3);
  }
}

TEST_F(Distortion, DamagedOrEditedFilesAreRefusedButAnotherTitleStillLoads) {
  struct Case {
    std::string bytes;
    bool valid;
    const char* why;
  } cases[] = {
      {Calibfile(kSquare, "10.5"), false, "aspect above 10"},
      {Calibfile(kSquare, "0.09"), false, "aspect below 0.1"},
      {Calibfile({"abc", "300", "300", "300", "300", "100", "100", "100"}, "1"), false, "no digits"},
      {Calibfile({"-5", "300", "300", "300", "300", "100", "100", "100"}, "1"), false, "negative"},
      {Calibfile({"40000", "300", "300", "300", "300", "100", "100", "100"}, "1"), false, "beyond any image"},
      {Calibfile(kSquare, "1").substr(0, 163), false, "one byte short"},
      {Calibfile(kSquare, "1").substr(0, 164), true, "data up to the aspect ratio"},
      {Calibfile(kSquare, "1", "Written elsewhere\r\r"), true, "another title"},
      {std::string(), false, "empty"},
  };
  for (const Case& k : cases) {
    const Distcalib c = Parsedistcalib(reinterpret_cast<const UInt8*>(k.bytes.data()), k.bytes.size());
    EXPECT_EQ(c.valid, k.valid) << k.why;
  }
  const std::string other = Calibfile(kSquare, "1", "Written elsewhere\r\r");
  const Distcalib c = Parsedistcalib(reinterpret_cast<const UInt8*>(other.data()), other.size());
  EXPECT_EQ(c.date.str(), "Saved:  ??");
  EXPECT_EQ(c.p[2].x, 300);
}

TEST_F(Distortion, LoadingThroughTheMenuChecksTheSizeAndReportsBadFiles) {
  Newpicwindow("any", 20, 20);
  const std::string short163 = Tempfile("short.txt", Calibfile(kSquare, "1").substr(0, 163));
  AnswerNextFileDialog(short163);
  std::string text = scriptwithalert("menu SPM > Calibration > Load Calibration File...\n");
  EXPECT_NE(text.find("does not contain sufficient data"), std::string::npos) << text;
  EXPECT_FALSE(DistortionCalibrated);

  const std::string bad = Tempfile("bad.txt", Calibfile(kSquare, "12"));
  AnswerNextFileDialog(bad);
  text = scriptwithalert("menu SPM > Calibration > Load Calibration File...\n");
  EXPECT_NE(text.find("Perhaps the file has been edited incorrectly."), std::string::npos) << text;
  EXPECT_FALSE(DistortionCalibrated);
  EXPECT_EQ(Distortionaspectratio, 12);  // the values read are kept

  const std::string good = Tempfile("good.txt", Calibfile(kSquare, "1").substr(0, 164));
  AnswerNextFileDialog(good);
  script("menu SPM > Calibration > Load Calibration File...\n");
  EXPECT_TRUE(DistortionCalibrated);
  EXPECT_EQ(Distortionpoints()[2].x, 300);

  // From the front text window instead of a file.
  DistortionCalibrated = false;
  drive::OpenDocuments({Tempfile("window.txt", Calibfile(kSquare, "2"))});
  Play();
  ASSERT_NE(TextInfo, nullptr);
  script("menu SPM > Calibration > Load Calib From Window\n");
  EXPECT_TRUE(DistortionCalibrated);
  EXPECT_EQ(Distortionaspectratio, 2);
  for (const std::string& p : {short163, bad, good}) std::remove(p.c_str());
}

// ---------------------------------------------------------------- the commands

TEST_F(Distortion, AGridCalibratedFromFourClicksComesOutStraightSavedAndReloaded) {
  script("menu Options > Session Log\n");
  const Dpoint corners[4] = {{40, 250}, {330, 265}, {300, 60}, {80, 45}};
  PicInfo* src = image("grid", 380, 300, Perspectivegrid(380, 300, corners, 6, 4));
  // The feature's true proportions: six cells by four of equal sides.
  script("menu SPM > Calibration > Aspect Ratio...\ndialog type 3 1.5\ndialog click 1\n");
  EXPECT_EQ(Distortionaspectratio, 1.5);
  const Dpoint shuffled[4] = {corners[2], corners[0], corners[3], corners[1]};
  script("menu SPM > Calibration > Calibrate Distortion\n" + clicks(src, shuffled, 4));
  ASSERT_TRUE(DistortionCalibrated);
  PicInfo* out = Info;
  ASSERT_NE(out, src);
  EXPECT_EQ(out->Title.str(), "grid DistCorr");
  EXPECT_FALSE(out->SpatiallyCalibrated);
  EXPECT_EQ(out->ImageWidth, 380);
  EXPECT_EQ(Distortionpoints()[1].x, 40);
  EXPECT_EQ(Distortionpoints()[3].y, 60);
  // The feature is a rectangle of the asked proportions about the centre.
  const Distortionmap m = Makedistortionmap(Distortionpoints(), 1.5, false);
  const Rect inner = MakeRect(SInt16(m.cy - m.s2 / 2 + 4), SInt16(m.cx - m.s1 / 2 + 4), SInt16(m.cy + m.s2 / 2 - 4),
                              SInt16(m.cx + m.s1 / 2 - 4));
  const auto v = Straightness(out, inner, true), h = Straightness(out, inner, false);
  EXPECT_GE(v.size(), 5u);
  EXPECT_GE(h.size(), 3u);
  for (double w : v) EXPECT_LT(w, 1.0);
  for (double w : h) EXPECT_LT(w, 1.0);
  const std::string log = Sessionlogtext();
  EXPECT_NE(log.find("Point 1 =   40  250"), std::string::npos) << log;
  EXPECT_NE(log.find("Point 4 =   80   45"), std::string::npos) << log;

  // Saved to a chosen file and loaded back: the same calibration.
  const std::string path = ::testing::TempDir() + "dist_" + std::to_string(getpid()) + "_saved.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  script("menu SPM > Calibration > Save Calibration File...\n");
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved.size(), 216u);
  DistortionCalibrated = false;
  Distortionaspectratio = 1;
  AnswerNextFileDialog(path);
  script("menu SPM > Calibration > Load Calibration File...\n");
  EXPECT_TRUE(DistortionCalibrated);
  EXPECT_EQ(Distortionaspectratio, 1.5);
  EXPECT_EQ(Distortionpoints()[2].x, 330);
  std::remove(path.c_str());

  // Applied again to the source: the same pixels as the first correction.
  Info = src;
  SelectWindow(src->Wptr);
  script("menu SPM > Calibration > Apply Distortion Correction\n");
  ASSERT_NE(Info, out);
  EXPECT_EQ(Info->Title.str(), "grid DistCorr");
  for (SInt32 y = 0; y < 300; y += 7)
    for (SInt32 x = 0; x < 380; x += 5) ASSERT_EQ(At(Info, x, y), At(out, x, y)) << x << "," << y;
}

TEST_F(Distortion, WithOptionTheCalibrationKeepsTheFeaturesMeasuredProportions) {
  const Dpoint corners[4] = {{30, 200}, {260, 210}, {240, 50}, {60, 40}};
  PicInfo* src = image("keep", 300, 240, Perspectivegrid(300, 240, corners, 4, 3));
  Distortionaspectratio = 3;  // not used with Option
  // The item reads "Calib Distortion (Keep Aspect)" while Option is held.
  drive::Script(clicks(src, corners, 4));
  OptionKeyWasDown = true;
  Domenuitem(Spmcalibh, 9);
  OptionKeyWasDown = false;
  Play();
  PicInfo* out = Info;
  ASSERT_NE(out, src);
  Dpoint p[5];
  for (int i = 0; i < 4; ++i) p[i + 1] = corners[i];
  std::vector<UInt8> kept(300 * 240), asked(300 * 240);
  Correctdistortionplane(Planeof(src), Pixelplane{kept.data(), 300, 300, 240}, Makedistortionmap(p, 3, true), 0);
  Correctdistortionplane(Planeof(src), Pixelplane{asked.data(), 300, 300, 240}, Makedistortionmap(p, 3, false), 0);
  SInt32 samekept = 0, sameasked = 0;
  for (SInt32 y = 0; y < 240; ++y)
    for (SInt32 x = 0; x < 300; ++x) {
      samekept += At(out, x, y) == kept[size_t(y) * 300 + x];
      sameasked += At(out, x, y) == asked[size_t(y) * 300 + x];
    }
  EXPECT_EQ(samekept, 300 * 240);
  EXPECT_LT(sameasked, 300 * 240 * 9 / 10);
}

TEST_F(Distortion, TheDefaultFileIsSavedWithOptionAndLoadedAtStartUp) {
  Newpicwindow("any", 400, 400);
  const std::string file = Calibfile(kSquare, "1.25");
  ASSERT_TRUE(Takedistcalib(Parsedistcalib(reinterpret_cast<const UInt8*>(file.data()), file.size()), "gen"));
  script("menu option SPM > Calibration > Save Calibration File...\n");
  FSSpec spec;
  ASSERT_TRUE(Distcalibfspec(spec, false));
  const std::string path = FSSpecToPath(spec);
  ASSERT_EQ(access(path.c_str(), R_OK), 0) << path;
  Stopprogram();
  DistortionCalibrated = false;
  Distortionaspectratio = 1;
  Startprogram();
  EXPECT_TRUE(DistortionCalibrated);
  EXPECT_EQ(Distortionaspectratio, 1.25);
  std::remove(path.c_str());
}

TEST_F(Distortion, WithoutACalibrationOrWithPointsTogetherTheCorrectionIsRefused) {
  Newpicwindow("any", 50, 50);
  // Without a calibration the item is not offered.
  Updateallmenus();
  EXPECT_FALSE(IsMenuItemEnabled(Spmcalibh, 10));
  const std::string same = Calibfile({"10", "10", "10", "10", "10", "10", "10", "10"}, "1");
  Takedistcalib(Parsedistcalib(reinterpret_cast<const UInt8*>(same.data()), same.size()), "gen");
  ASSERT_TRUE(DistortionCalibrated);
  const SInt16 before = Npics;
  EXPECT_NE(scriptwithalert("menu SPM > Calibration > Apply Distortion Correction\n").find("too close together"),
            std::string::npos);
  EXPECT_EQ(Npics, before);
  // A click outside the image ends the calibration.
  script("menu SPM > Calibration > Calibrate Distortion\nclick 5 1000\n");
  EXPECT_EQ(Npics, before);
}

TEST_F(Distortion, AspectRatioTakesTheEndsOfItsRangeAndAsksAgainOutsideIt) {
  Newpicwindow("any", 20, 20);
  script("menu SPM > Calibration > Aspect Ratio...\ndialog type 3 10\ndialog click 1\n");
  EXPECT_EQ(Distortionaspectratio, 10);
  script("menu SPM > Calibration > Aspect Ratio...\ndialog type 3 0.1\ndialog click 1\n");
  EXPECT_EQ(Distortionaspectratio, 0.1);
  // 10.5 and 0.09 are refused with a message and asked again.
  drive::Script("menu SPM > Calibration > Aspect Ratio...\ndialog type 3 10.5\ndialog click 1\nalert click 1\n"
                "dialog type 3 0.09\ndialog click 1\nalert click 1\ndialog type 3 4\ndialog click 1\n");
  Play();
  EXPECT_EQ(Distortionaspectratio, 4);
  // Cancel keeps the value as it was.
  script("menu SPM > Calibration > Aspect Ratio...\ndialog type 3 7\ndialog click 2\n");
  EXPECT_EQ(Distortionaspectratio, 4);
}

TEST_F(Distortion, DistortToFitMapsTheFourPointsOfOneImageOntoThoseOfAnother) {
  // The map itself: each target point takes the source point of its feature,
  // also with a side along a row and with parallel sides.
  const Dpoint p[5] = {{}, {20, 180}, {170, 190}, {160, 30}, {30, 20}};
  const Dpoint qs[][5] = {{{}, {10, 170}, {180, 170}, {175, 20}, {15, 35}},
                          {{}, {10, 170}, {180, 170}, {180, 20}, {10, 20}},
                          {{}, {30, 160}, {150, 175}, {165, 40}, {25, 28}}};
  for (const auto& q : qs) {
    const Fitmap f = Makefitmap(p, q);
    for (int k = 1; k <= 4; ++k) {
      const Dpoint s = f.at(q[k].x, q[k].y);
      EXPECT_NEAR(s.x, p[k].x, 1e-4);
      EXPECT_NEAR(s.y, p[k].y, 1e-4);
    }
  }
  // Through the menu: a smooth texture A is warped into a copy of B.
  std::vector<UInt8> ta(200 * 200), tb(200 * 200, 7);
  for (SInt32 y = 0; y < 200; ++y)
    for (SInt32 x = 0; x < 200; ++x) ta[size_t(y) * 200 + x] = UInt8(20 + x / 2 + y / 3);
  PicInfo* b = image("B", 200, 200, tb);
  PicInfo* a = image("A", 200, 200, ta);
  const Dpoint* q = qs[0];
  const Dpoint pa[4] = {p[3], p[1], p[4], p[2]}, qb[4] = {q[2], q[4], q[1], q[3]};
  script("menu SPM > Calibration > Distort to Fit\n" + clicks(a, pa, 4) + clicks(b, qb, 4));
  PicInfo* c = Info;
  ASSERT_NE(c, a);
  ASSERT_NE(c, b);
  EXPECT_EQ(c->Title.str(), "B DistCorr");
  EXPECT_FALSE(c->SpatiallyCalibrated);
  for (int k = 1; k <= 4; ++k)
    EXPECT_NEAR(At(c, SInt32(q[k].x), SInt32(q[k].y)), At(a, SInt32(p[k].x), SInt32(p[k].y)), 1.0) << k;
  // Beyond A the result takes the background index.
  EXPECT_EQ(At(c, 199, 199), 0);
}

// ---------------------------------------------------------------- pincushion

TEST_F(Distortion, TheRadialEstimateFollowsTheBowOfTheSides) {
  const SInt32 vh[4] = {100, 300, 300, 100}, vv[4] = {300, 300, 100, 100};
  struct Case {
    SInt32 bow;  // side points pushed out from the straight sides by this much
    int sign;
  } cases[] = {{0, 0}, {6, 1}, {-6, -1}};
  for (const Case& k : cases) {
    const SInt32 sh[4] = {200, 300 + k.bow, 200, 100 - k.bow}, sv[4] = {300 + k.bow, 200, 100 - k.bow, 200};
    Radialmodel m;
    double apart = 0;
    ASSERT_TRUE(Estimatepincushion(vh, vv, sh, sv, 4, m, apart));
    EXPECT_EQ(m.ch, 200);
    EXPECT_EQ(m.cv, 200);
    if (k.sign == 0) {
      EXPECT_EQ(m.k, 0);
      EXPECT_EQ(m.s, 1);
    } else {
      EXPECT_EQ(m.k > 0 ? 1 : -1, k.sign) << m.k;
    }
  }
  // A triangle, and side points more than 1,000 pixels from every vertex in
  // an image beyond 4,095 pixels: still an estimate, from the nearest vertices.
  const SInt32 th[3] = {6000, 9000, 7500}, tv[3] = {9000, 9000, 6000};
  const SInt32 sh[3] = {7500, 8250, 6750}, sv[3] = {10500, 7500, 7500};
  Radialmodel m;
  double apart = 0;
  ASSERT_TRUE(Estimatepincushion(th, tv, sh, sv, 3, m, apart));
  EXPECT_TRUE(std::isfinite(m.k));
  EXPECT_NEAR(m.ch, 7500, 1);
  // Every side through the centre: nothing to estimate from.
  const SInt32 same[3] = {50, 50, 50};
  EXPECT_FALSE(Estimatepincushion(same, same, same, same, 3, m, apart));
}

TEST_F(Distortion, ABarrelGridComesOutStraightAndAStackIsCorrectedSliceBySlice) {
  // A grid bowed by the model itself: the source at C + f(r) d shows the
  // straight grid at C + d, so the correction must give straight lines.
  Radialmodel model{150, 150, 1.0, 4e-6};
  const double mult = 1.1;
  std::vector<UInt8> straight(300 * 300, 0), bowed(300 * 300, 0);
  for (SInt32 y = 0; y < 300; ++y)
    for (SInt32 x = 0; x < 300; ++x)
      if ((x - 30) % 40 < 2 || (y - 30) % 40 < 2) straight[size_t(y) * 300 + x] = 255;
  // Forward: every output pixel's source point gets the line's value.
  for (SInt32 y = 0; y < 300; ++y)
    for (SInt32 x = 0; x < 300; ++x) {
      const double dx = x - 150, dy = y - 150;
      const double f = model.s / (1 + model.k * (dx * dx + dy * dy)) * mult;
      const SInt32 sx = SInt32(std::lround(150 + f * dx)), sy = SInt32(std::lround(150 + f * dy));
      if (sx >= 0 && sy >= 0 && sx < 300 && sy < 300 && straight[size_t(y) * 300 + x])
        bowed[size_t(sy) * 300 + sx] = 255;
    }
  // Through the menu on a stack of six slices: side points on the straight
  // midpoints give k = 0, a barrel correction shrinking by 1/1.1 about C.
  script("menu Options > Session Log\n");
  for (int k = 0; k < 6; ++k) image("slice", 300, 300, straight);
  script("menu Stacks > Windows to Stack\n");
  ASSERT_NE(Info->StackInfo, nullptr);
  ASSERT_EQ(Info->StackInfo->nSlices, 6);
  PicInfo* stack = Info;
  const Dpoint pts[8] = {{70, 230}, {230, 230}, {230, 70}, {70, 70}, {150, 230}, {230, 150}, {150, 70}, {70, 150}};
  script("menu Process > Pincushion/Barrel Distortion\n" + clicks(stack, pts, 8));
  PicInfo* c = Info;
  ASSERT_NE(c, stack);
  ASSERT_NE(c->StackInfo, nullptr);
  EXPECT_EQ(c->StackInfo->nSlices, 6);
  const std::string title = Getwindowtitle(c->Wptr).str();
  EXPECT_NE(title.find("-Bar"), std::string::npos) << title;
  EXPECT_NE(Sessionlogtext().find("Barrel dis k=0.00 ppm"), std::string::npos) << Sessionlogtext();
  // The line at x = 70 (straight grid) lies at 150 + (70 - 150) / 1.1 in the output.
  for (SInt32 s = 1; s <= 6; ++s) {
    const UInt8* px = reinterpret_cast<const UInt8*>(*c->StackInfo->PicBaseH[s]);
    const SInt32 x = SInt32(std::lround(150 + (70 - 150) / 1.1));
    EXPECT_GE(std::max({px[150 * c->RowBytes + x - 1], px[150 * c->RowBytes + x], px[150 * c->RowBytes + x + 1]}),
              100)
        << s;
  }
  std::vector<UInt8> out(300 * 300, 0);
  Correctpincushionplane(Pixelplane{bowed.data(), 300, 300, 300}, Pixelplane{out.data(), 300, 300, 300}, model, 0);
  PicInfo* p = image("barrel.tif", 300, 300, out);
  for (double w : Straightness(p, MakeRect(45, 45, 255, 255), true)) EXPECT_LT(w, 1.0);
  for (double w : Straightness(p, MakeRect(45, 45, 255, 255), false)) EXPECT_LT(w, 1.0);

}

TEST_F(Distortion, PinBarrelOptionsTakeThreeOrFourVertices) {
  Newpicwindow("any", 20, 20);
  NumPincushionV = 4;
  // With Option the item is "Set Pin/Barrel Options...": 5 is asked again, 3 taken.
  auto options = [&](const std::string& answers) {
    drive::Script(answers);
    OptionKeyWasDown = true;
    Domenuitem(Processmenuh, 27);
    OptionKeyWasDown = false;
    Play();
  };
  options("dialog type 3 5\ndialog click 1\ndialog type 3 3\ndialog click 1\n");
  EXPECT_EQ(NumPincushionV, 3);
  options("dialog type 3 4\ndialog click 2\n");
  EXPECT_EQ(NumPincushionV, 3);
}

}  // namespace
