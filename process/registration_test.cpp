// Registration of generated stacks whose slices are moved (and turned) by
// known amounts: Auto Register, the manual clicks, fiducial points from a
// file and by clicks; the fiducial file's errors; the log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "process/fiducials.h"
#include "process/processing.h"
#include "process/registration.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "text/textwindows.h"

namespace {

constexpr double kPi = 3.14159265358979;

std::string logtext() {
  if (!SessionLogInfo || !SessionLogInfo->hTE || !(**SessionLogInfo->hTE).hText) return {};
  return std::string(*(**SessionLogInfo->hTE).hText, size_t((**SessionLogInfo->hTE).teLength));
}

class Registration : public ProcessCommand {
 protected:
  void TearDown() override {
    if (SessionLogInfo) SessionLogInfo->Changed = false;
    for (SInt16 i = 1; i <= Npics; ++i) Getinfoptr(i)->Changes = false;
    ProcessCommand::TearDown();
  }
  // Windows of w x h from the slices' pixels, made into a stack by Windows to Stack.
  PicInfo* stack(SInt16 w, SInt16 h, const std::vector<std::vector<UInt8>>& slices) {
    for (size_t k = 0; k < slices.size(); ++k) image(w, h, slices[k], k == 0 ? "stack.tif" : "slice");
    Domenuitem(Stacksmenuh, 1);
    EXPECT_NE(Info->StackInfo, nullptr);
    return Info;
  }
  static UInt8 at(const PicInfo* p, SInt32 s, SInt32 x, SInt32 y) {
    return UInt8((*p->StackInfo->PicBaseH[s])[y * p->RowBytes + x]);
  }
  // The global screen point of image pixel (x, y) of p (shown at 1:1).
  static Point screenof(const PicInfo* p, SInt32 x, SInt32 y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return Point{SInt16(r.top + y - p->SrcRect.top), SInt16(r.left + x - p->SrcRect.left)};
  }
};

// A window of the texture big, its top-left at (left, top).
std::vector<UInt8> cut(const std::vector<UInt8>& big, SInt32 bw, SInt32 left, SInt32 top, SInt32 w, SInt32 h) {
  std::vector<UInt8> v(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = big[size_t((y + top) * bw + x + left)];
  return v;
}

TEST_F(Registration, AutoRegisterFindsAndUndoesKnownShifts) {
  const std::vector<UInt8> big = Texture(320, 320, 5);
  // Slice 2 shows the scene 7 right and 4 up of slice 1, slice 3 10 left and 6 down.
  const SInt32 shifts[][2] = {{0, 0}, {7, -4}, {-10, 6}};
  std::vector<std::vector<UInt8>> slices;
  for (const auto& s : shifts) slices.push_back(cut(big, 320, 30 - s[0], 30 - s[1], 256, 256));
  PicInfo* p = stack(256, 256, slices);
  Resettoslice(1);
  Domenuitem(Optionsmenuh, 20);  // a session log for the shifts
  ASSERT_NE(SessionLogInfo, nullptr);
  Domenuitem(Stacksmenuh, 24);
  EXPECT_EQ(p->StackInfo->CurrentSlice, 1);
  // Each slice moved back onto slice 1 inside the common area.
  const Rect o = Roverlaprect;
  EXPECT_EQ(o.left, 10);
  EXPECT_EQ(o.top, 4);
  EXPECT_EQ(o.right, 256 - 7);
  EXPECT_EQ(o.bottom, 256 - 6);
  for (SInt32 s = 2; s <= 3; ++s) {
    SInt32 wrong = 0;
    for (SInt32 y = o.top; y < o.bottom; ++y)
      for (SInt32 x = o.left; x < o.right; ++x) wrong += at(p, s, x, y) != at(p, 1, x, y);
    EXPECT_EQ(wrong, 0) << "slice " << s;
  }
  // Uncovered pixels are background; the log's continuation lines show without their "+".
  EXPECT_EQ(at(p, 2, 255, 100), 0);
  const std::string log = logtext();
  EXPECT_NE(log.find(" 2  dX =  -7  dY =   4"), std::string::npos) << log;
  EXPECT_NE(log.find(" 3  dX =  10  dY =  -6"), std::string::npos) << log;
  EXPECT_EQ(log.find(" 1  dX"), std::string::npos) << "the reference has no line";
}

TEST_F(Registration, AutoRegisterOfIdenticalSlicesMovesNothing) {
  const std::vector<UInt8> t = Texture(64, 64, 9);
  PicInfo* p = stack(64, 64, {t, t, t});
  Resettoslice(2);
  Domenuitem(Stacksmenuh, 24);
  EXPECT_EQ(Roverlaprect.left, 0);
  EXPECT_EQ(Roverlaprect.right, 64);
  EXPECT_EQ(Roverlaprect.bottom, 64);
  for (SInt32 s = 1; s <= 3; ++s) EXPECT_EQ(at(p, s, 20, 30), t[30 * 64 + 20]);
}

TEST(Registrationlog, LinesInPixelsAndInUnits) {
  PicInfo p;
  EXPECT_EQ(Registrationlogline(2, -7, 4, &p).str(), "+ 2  dX =  -7  dY =   4");
  p.SpatiallyCalibrated = true;
  p.XScale = 10;
  p.XYUnit = "nm";
  const SInt16 w = Infowidth, d = Precx;
  Infowidth = 6;
  Precx = 2;
  EXPECT_EQ(Registrationlogline(12, 5, 0, &p).str(), "+12  dX =  0.50 nm  dY =  0.00 nm");
  Infowidth = w;
  Precx = d;
}

TEST_F(Registration, ManualRegisterShiftsEachSliceByItsClick) {
  const std::vector<UInt8> big = Texture(120, 120, 3);
  PicInfo* p = stack(96, 80, {cut(big, 120, 10, 10, 96, 80), cut(big, 120, 5, 7, 96, 80), cut(big, 120, 10, 10, 96, 80)});
  Resettoslice(1);
  // The reference feature at (40, 30) of slice 1 lies at (45, 33) in slice 2 and where it was in slice 3.
  for (const auto& c : {std::pair{40, 30}, std::pair{45, 33}, std::pair{40, 30}}) {
    const Point s = screenof(p, c.first, c.second);
    drive::Click(s.h, s.v);
  }
  Domenuitem(Optionsmenuh, 20);
  OptionKeyWasDown = true;
  Domenuitem(Stacksmenuh, 19);
  OptionKeyWasDown = false;
  EXPECT_EQ(Roverlaprect.right, 96 - 5);
  EXPECT_EQ(Roverlaprect.bottom, 80 - 3);
  EXPECT_EQ(at(p, 2, 20, 20), at(p, 1, 20, 20));
  EXPECT_EQ(at(p, 2, 95, 40), 0) << "the right columns are background";
  EXPECT_EQ(at(p, 3, 50, 50), at(p, 1, 50, 50));
  const std::string log = logtext();
  EXPECT_NE(log.find(" 2  dX =   5  dY =   3"), std::string::npos) << log;
  EXPECT_NE(log.find(" 3  dX =   0  dY =   0"), std::string::npos) << log;
}

// Bright spots on a dark ground, at stage positions (y up from the bottom row).
std::vector<UInt8> spots(SInt32 w, SInt32 h, const std::vector<std::pair<double, double>>& at) {
  std::vector<UInt8> v(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      double s = 20;
      for (auto [px, py] : at) s += 200 * std::exp(-((x - px) * (x - px) + ((h - 1 - y) - py) * ((h - 1 - y) - py)) / 8.0);
      v[size_t(y * w + x)] = UInt8(std::min(255.0, s));
    }
  return v;
}

// The centroid of the spot near stage position (x, y), in stage units.
std::pair<double, double> centroid(const Pixelplane& p, double x, double y) {
  double sx = 0, sy = 0, sw = 0;
  for (SInt32 v = 0; v < p.height; ++v)
    for (SInt32 h = 0; h < p.width; ++h) {
      const double sy0 = p.height - 1 - v;
      if (std::abs(h - x) > 6 || std::abs(sy0 - y) > 6) continue;
      const double w = std::max(0, int(p.row(v)[h]) - 40);
      sx += w * h;
      sy += w * sy0;
      sw += w;
    }
  return {sw > 0 ? sx / sw : -1, sw > 0 ? sy / sw : -1};
}

TEST_F(Registration, FiducialPointsFromAFileUndoRotationsAndShifts) {
  const SInt32 W = 100, H = 100;
  const std::vector<std::pair<double, double>> ref = {{30, 30}, {70, 35}, {45, 72}};
  // Slice 2: the scene turned 9 degrees anticlockwise about (50, 50) and moved by (4, -3);
  // slice 3: only moved by (-5, 2).
  auto moved = [&](double deg, double tx, double ty) {
    std::vector<std::pair<double, double>> v;
    const double a = deg * kPi / 180;
    for (auto [x, y] : ref)
      v.push_back({50 + (x - 50) * std::cos(a) - (y - 50) * std::sin(a) + tx, 50 + (x - 50) * std::sin(a) + (y - 50) * std::cos(a) + ty});
    return v;
  };
  const auto s2 = moved(9, 4, -3), s3 = moved(0, -5, 2);
  PicInfo* p = stack(SInt16(W), SInt16(H), {spots(W, H, ref), spots(W, H, s2), spots(W, H, s3)});
  Resettoslice(1);
  const std::string path = ::testing::TempDir() + "fiducials.txt";
  {
    std::ofstream f(path);
    f << "100 100\n50 50 80 80\n50.0 50.0 80.0 80.0\n";
    for (const auto* s : {&ref, &s2, &s3}) {
      f << "100 100";
      for (auto [x, y] : *s) f << " " << x << " " << y;
      f << "\n";
    }
  }
  dialogdrive::ClickItem(4);
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog(path);
  Domenuitem(Stacksmenuh, 19);
  EXPECT_EQ(Npics, 1) << "the work image is gone";
  EXPECT_EQ(Fiducialmethod, 1);
  for (SInt32 s = 2; s <= 3; ++s) {
    Pixelplane plane = Planeof(p);
    plane.base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]);
    for (auto [x, y] : ref) {
      const auto [cx, cy] = centroid(plane, x, y);
      EXPECT_NEAR(cx, x, 1.0) << "slice " << s << " spot " << x << "," << y;
      EXPECT_NEAR(cy, y, 1.0) << "slice " << s << " spot " << x << "," << y;
    }
  }
  std::remove(path.c_str());
}

TEST_F(Registration, FiducialPointsByClicks) {
  const SInt32 W = 90, H = 70;
  const std::vector<std::pair<double, double>> ref = {{20, 20}, {60, 40}};
  const std::vector<std::pair<double, double>> moved = {{25, 20}, {65, 40}};
  PicInfo* p = stack(SInt16(W), SInt16(H), {spots(W, H, moved), spots(W, H, ref)});
  Resettoslice(2);
  dialogdrive::ClickItem(3);
  dialogdrive::ClickItem(1);
  // Slice 2 (the current one) first, then slice 1; a double click on the
  // second point ends each slice's points.
  for (const auto* pts : {&ref, &moved}) {
    const Point a = screenof(p, SInt32((*pts)[0].first), SInt32(H - 1 - (*pts)[0].second));
    const Point b = screenof(p, SInt32((*pts)[1].first), SInt32(H - 1 - (*pts)[1].second));
    drive::Click(a.h, a.v);
    drive::DoubleClick(b.h, b.v);
  }
  Domenuitem(Stacksmenuh, 19);
  Pixelplane plane = Planeof(p);
  plane.base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[1]);
  for (auto [x, y] : ref) {
    const auto [cx, cy] = centroid(plane, x, y);
    EXPECT_NEAR(cx, x, 1.0);
    EXPECT_NEAR(cy, y, 1.0);
  }
}

TEST_F(Registration, FiducialFileErrors) {
  struct Case {
    std::vector<std::vector<double>> lines;
    const char* said;
  };
  const std::vector<double> head1{1, 2}, head2{1, 2, 3, 4}, slice{1, 2, 3, 4, 5, 6};
  const std::vector<Case> cases = {
      {{{1, 2, 3}}, "Expecting screen coordinates of Image Center point in line 1.  Please edit fiducial data file and try again."},
      {{head1, {1, 2}}, "Expecting screen coordinates of two points in line 2.  Please edit fiducial data file and try again."},
      {{head1, head2, {}}, "Expecting stage coordinates of two points in line 3.  Please edit fiducial data file and try again."},
      {{head1, head2, head2, slice, {1, 2, 3}},
       "Expecting coordinates of image center and at least two fiducial points in line 5.  Please edit fiducial data file and try again."},
      {{head1, head2, head2, slice, slice}, "Expecting fiducial data for one more image. Please edit fiducial data file, then try again. "},
      {{head1, head2, head2, slice}, "Expecting fiducial data for 2 more slices. Please edit fiducial data file, then try again. "},
      {{head1, head2, head2, slice, slice, slice, slice}, "Too much fiducial data.  Please edit fiducial data file, then try again. "},
  };
  for (const Case& c : cases) {
    std::string said;
    answeralert(1, said);
    Fiducialdata d;
    EXPECT_FALSE(Parsefiducialdata(c.lines, 3, d));
    EXPECT_EQ(said, c.said);
  }
  // Seven numbers: two points, the seventh left out; an empty line ends the data.
  Fiducialdata d;
  EXPECT_TRUE(Parsefiducialdata({head1, head2, head2, {10, 11, 1, 2, 3, 4, 99}, {}, {5}}, 1, d));
  EXPECT_EQ(d.point[1][2].x, 3.0f);
  EXPECT_FALSE(d.point[1][3].present());
  EXPECT_EQ(d.centre[1].y, 11.0f);
}

TEST(Fiducialgeometry, WorkSizeAndRotationOfOnePair) {
  EXPECT_EQ(Fiducialworksize(100), 140);
  EXPECT_EQ(Fiducialworksize(512), 724);
  Fiducialdata d;
  d.reset(2);
  d.point[1][1] = {10, 10};
  d.point[1][2] = {-10, 10};  // leftward and level: no turn against the same in slice 2
  d.point[2][1] = {10, 10};
  d.point[2][2] = {-10, 10.5};
  double theta = 1;
  ASSERT_TRUE(Fiducialrotation(d, 2, 1, theta));
  EXPECT_NEAR(theta, -std::atan(0.5 / 20), 1e-9);
  d.point[2][2] = Fiducialpoint();
  EXPECT_FALSE(Fiducialrotation(d, 2, 1, theta));
}

}  // namespace
