// The polygon and segmented-line tools clicked as a person clicks them: every
// corner count from 3 to 8, both windings, convex and concave outlines, both
// ways to end, shifted, mirrored and turned. The selection must keep the
// corners in the order they were clicked, whatever it makes of them for the
// grid overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/tools.h"
#include "base/resultrecords.h"
#include "measure/results.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "plots/plotwindow.h"
#include "shell/testing/start.h"

namespace {

struct Pt {
  int x, y;
};

constexpr int kW = 360, kH = 280;

// n corners around (cx, cy): every other one pulled in for a concave outline
// (one of them when n is odd), listed anticlockwise on the screen.
std::vector<Pt> outline(int n, bool concave, int cx, int cy, int r) {
  std::vector<Pt> v;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n + 0.3;
    const bool in = concave && (n % 2 == 0 ? k % 2 == 1 : k == 1);
    const double rr = in ? r * 0.4 : r;
    v.push_back({int(std::lround(cx + rr * std::cos(a))), int(std::lround(cy - rr * std::sin(a)))});
  }
  return v;
}

// The shoelace area and the closed perimeter of a polygon.
double area(const std::vector<Pt>& v) {
  double s = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Pt& a = v[i];
    const Pt& b = v[(i + 1) % v.size()];
    s += double(a.x) * b.y - double(b.x) * a.y;
  }
  return std::fabs(s) / 2;
}

double pathlength(const std::vector<Pt>& v, bool closed) {
  double s = 0;
  for (size_t i = 1; i < v.size(); ++i) s += std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y);
  if (closed) s += std::hypot(v.front().x - v.back().x, v.front().y - v.back().y);
  return s;
}

// Pixels whose centres lie inside the polygon (even-odd rule).
int insidecount(const std::vector<Pt>& v) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      bool in = false;
      for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const double xi = v[i].x, yi = v[i].y, xj = v[j].x, yj = v[j].y;
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
      }
      n += in;
    }
  return n;
}

int regioncount(const PicInfo* p) {
  int n = 0;
  for (int y = 0; y < p->ImageHeight; ++y)
    for (int x = 0; x < p->ImageWidth; ++x) n += PtInRgn(Point{SInt16(y), SInt16(x)}, p->RoiRgn);
  return n;
}

// The outline as the selection holds it, in image coordinates, with
// repeated points (the start's release, a double click) taken out.
std::vector<Pt> heldpoints(const PicInfo* p) {
  std::vector<Pt> v;
  for (int i = 0; i < Ncoordinates; ++i) {
    const Pt q{Xcoordinates[i] + p->RoiRect.left, Ycoordinates[i] + p->RoiRect.top};
    if (v.empty() || q.x != v.back().x || q.y != v.back().y) v.push_back(q);
  }
  return v;
}

std::string text(const std::vector<Pt>& v) {
  std::string s;
  for (const Pt& p : v) s.append("(").append(std::to_string(p.x)).append(",").append(std::to_string(p.y)).append(")");
  return s;
}

enum class End { StartBox, DoubleClick, LeaveWindow };

class PolygonTool : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    ASSERT_TRUE(Newpicwindow("clicks", kW, kH));
    img = Info;
    Rect c;
    GetWindowBounds(img->Wptr, kWindowContentRgn, &c);
    left = c.left;
    top = c.top;
  }
  void TearDown() override { Stopprogram(); }

  // The corners clicked one by one, then the outline ended.
  void clickoutline(const std::vector<Pt>& v, End end) {
    // A click inside the last selection would move it: it goes first.
    std::string s = img->RoiShowing ? "menu Edit > Select None\n" : "";
    // A plot in front: a click on the image's title bar brings it back.
    if (FrontNonFloatingWindow() != img->Wptr)
      s += "click " + std::to_string(left + 40) + " " + std::to_string(top - 8) + "\n";
    s += "wait " + std::to_string(GetDblTime() + 2) + "\n";
    auto at = [&](Pt p) { return std::to_string(left + p.x) + " " + std::to_string(top + p.y); };
    for (size_t i = 0; i < v.size(); ++i) {
      const bool last = i + 1 == v.size();
      if (i > 0) s += "wait " + std::to_string(GetDblTime() + 2) + "\n";
      if (last && end == End::DoubleClick) s += "doubleclick " + at(v[i]) + "\n";
      else s += "click " + at(v[i]) + "\n";
    }
    if (end == End::StartBox) {
      s += "wait " + std::to_string(GetDblTime() + 2) + "\n";
      s += "click " + at(Pt{v[0].x + 2, v[0].y - 1}) + "\n";
    } else if (end == End::LeaveWindow) {
      s += "wait " + std::to_string(GetDblTime() + 2) + "\n";
      s += "click " + std::to_string(left + kW + 40) + " " + std::to_string(top + v.back().y) + "\n";
    }
    drive::Script(s);
    Play();
  }

  PicInfo* img = nullptr;
  int left = 0, top = 0;
};

// Shifted, mirrored and turned copies of a scene give the same answers.
struct Placement {
  const char* name;
  Pt (*map)(Pt);
};
const Placement kPlacements[] = {
    {"as drawn", [](Pt p) { return p; }},
    {"shifted", [](Pt p) { return Pt{p.x + 37, p.y - 21}; }},
    {"mirrored", [](Pt p) { return Pt{kW - 1 - p.x, p.y}; }},
    {"turned", [](Pt p) { return Pt{180 + (p.y - 140), 140 - (p.x - 180)}; }},
};

// The test outline of n corners in one winding and placement, and the words
// that name the case (ending as said).
std::vector<Pt> placedoutline(int n, bool concave, bool reversed, const Placement& pl) {
  std::vector<Pt> v = outline(n, concave, 180, 140, 100);
  if (reversed) std::reverse(v.begin(), v.end());
  for (Pt& p : v) p = pl.map(p);
  return v;
}
std::string casename(int n, bool concave, bool reversed, const char* ending, const Placement& pl,
                     const std::vector<Pt>& v) {
  return std::to_string(n) + (concave ? " concave" : " convex") + (reversed ? " clockwise" : " anticlockwise") +
         ending + ", " + pl.name + " " + text(v);
}

TEST_F(PolygonTool, EveryOutlineKeepsItsCornersInTheOrderClicked) {
  drive::Script("tool 5\n");
  Play();
  ASSERT_EQ(Currenttool, kPolygonTool);
  for (int n = 3; n <= 8; ++n)
    for (bool concave : {false, true}) {
      if (concave && n < 4) continue;
      for (bool reversed : {false, true})
        for (End end : {End::StartBox, End::DoubleClick})
          for (const Placement& pl : kPlacements) {
            const std::vector<Pt> v = placedoutline(n, concave, reversed, pl);
            const std::string what = casename(
                n, concave, reversed, end == End::StartBox ? " closed in the start box" : " closed by a double click", pl, v);
            clickoutline(v, end);
            ASSERT_TRUE(img->RoiShowing) << what;
            ASSERT_EQ(img->RoiType, kRoiPolygon) << what;
            std::vector<Pt> held = heldpoints(img);
            // The start-box click lands beside the first corner: it closes, it is no corner.
            if (end == End::StartBox) held.pop_back();
            EXPECT_EQ(text(held), text(v)) << what;
            const int want = insidecount(v);
            EXPECT_NEAR(regioncount(img), want, 0.02 * want + 2) << what << " shoelace " << area(v);
            double len = 0, cal = 0;
            Getlengthorperimeter(len, cal);
            const double closing = end == End::StartBox ? std::hypot(2, 1) * 2 : 0;
            EXPECT_NEAR(len, pathlength(v, true), closing + 0.01) << what;
          }
    }
}

// The case that was seen: a 160 x 80 rectangle drawn clockwise and closed by
// a double click on its last corner measures its whole area and perimeter,
// and Invert inside it turns every pixel of the rectangle.
TEST_F(PolygonTool, AClockwiseRectangleClosedByADoubleClickMeasuresWhole) {
  for (SInt32 y = 0; y < kH; ++y)
    for (SInt32 x = 0; x < kW; ++x) img->PixelBase[y * img->RowBytes + x] = char(40);
  drive::Script("tool 5\n");
  Play();
  const std::vector<Pt> v = {{100, 60}, {260, 60}, {260, 140}, {100, 140}};
  clickoutline(v, End::DoubleClick);
  ASSERT_EQ(img->RoiType, kRoiPolygon);
  drive::Script("menu Analyze > Measure\n");
  Play();
  ASSERT_GE(Mcount, 1);
  EXPECT_EQ(Marea[size_t(Mcount)], 12800);
  double len = 0, cal = 0;
  Getlengthorperimeter(len, cal);
  EXPECT_NEAR(len, 480, 1e-9);
  drive::Script("menu Edit > Invert\nmenu Edit > Select None\n");
  Play();
  int turned = 0;
  for (SInt32 y = 0; y < kH; ++y)
    for (SInt32 x = 0; x < kW; ++x) turned += UInt8(img->PixelBase[y * img->RowBytes + x]) == 215;
  EXPECT_EQ(turned, 12800);
}

// Segmented lines end with a double click on the last vertex or by leaving
// the window (the point where the mouse left is the last vertex). The line
// runs through the vertices as clicked, and its profile is as long as it is.
TEST_F(PolygonTool, SegmentedLinesFollowTheVerticesAsClicked) {
  // The line tool's pop-up: held on the tool, then down to its third kind.
  Rect cell = Toolrect[kLineSelectTool];
  Point centre{SInt16((cell.top + cell.bottom) / 2), SInt16((cell.left + cell.right) / 2)};
  Point corner{cell.top, cell.left};
  SetPort(GetWindowPort(Toolwindow));
  LocalToGlobal(&centre);
  LocalToGlobal(&corner);
  drive::Script("tool 9\nwait " + std::to_string(GetDblTime() + 2) + "\nmove " + std::to_string(centre.h) + " " +
                std::to_string(centre.v) + "\ndown\nwait 30\nmove " + std::to_string(centre.h) + " " +
                std::to_string(corner.v + 42) + "\nup\n");
  Play();
  ASSERT_EQ(Currenttool, kLineSelectTool);
  ASSERT_EQ(Loitype, 2);
  for (int n = 3; n <= 8; ++n)
    for (bool concave : {false, true})
      for (bool reversed : {false, true})
        for (End end : {End::DoubleClick, End::LeaveWindow})
          for (const Placement& pl : kPlacements) {
            const std::vector<Pt> v = placedoutline(n, concave, reversed, pl);
            const std::string what = casename(
                n, concave, reversed, end == End::DoubleClick ? " ended by a double click" : " ended outside", pl, v);
            clickoutline(v, end);
            ASSERT_TRUE(img->RoiShowing) << what;
            ASSERT_EQ(img->RoiType, kRoiSegmentedLine) << what;
            std::vector<Pt> want = v;
            if (end == End::LeaveWindow) want.push_back({kW, v.back().y});
            EXPECT_EQ(text(heldpoints(img)), text(want)) << what;
            double len = 0, cal = 0;
            Getlengthorperimeter(len, cal);
            const double truth = pathlength(want, false);
            EXPECT_NEAR(len, truth, 0.01) << what;
            drive::Script("menu Analyze > Plot Profile\n");
            Play();
            // One sample a pixel of length; each segment's start rounds by at most half a pixel.
            EXPECT_NEAR(Plotcount, truth, 0.5 * double(want.size())) << what;
          }
}

}  // namespace

namespace {

// The pixels of the selection's region and their mean.
struct Regionstats {
  int count = 0;
  double mean = 0;
};
Regionstats regionstats(const PicInfo* p) {
  Regionstats r;
  double sum = 0;
  for (int y = 0; y < p->ImageHeight; ++y)
    for (int x = 0; x < p->ImageWidth; ++x)
      if (PtInRgn(Point{SInt16(y), SInt16(x)}, p->RoiRgn)) {
        ++r.count;
        sum += UInt8(p->PixelBase[y * p->RowBytes + x]);
      }
  r.mean = r.count ? sum / r.count : 0;
  return r;
}

// After a straight-line selection, a rectangle, an oval or a polygon begun
// on one of the line's handles, on the line itself or away from it is the
// new selection: shown, of its own kind and size, and measured as such (the
// line tool drags the line by its handles, as the palette's tests show).
TEST_F(PolygonTool, AfterALineTheAreaToolsStartTheirSelectionOnItsHandles) {
  Loitype = 0;  // straight lines, as a first start has them (a test before may have chosen another kind)
  for (SInt32 y = 0; y < kH; ++y)
    for (SInt32 x = 0; x < kW; ++x) img->PixelBase[y * img->RowBytes + x] = char(2 + (x + 2 * y) % 250);
  const Pt a{60, 60}, b{200, 130};
  struct Start {
    const char* name;
    Pt at;
  } starts[] = {{"on the first end's handle", a},     {"on the last end's handle", b},
                {"on the middle handle", {130, 95}},   {"at a handle's corner", {63, 57}},
                {"on the line", {95, 78}},             {"away from the line", {250, 30}}};
  struct Tool {
    SInt16 tool;
    SInt32 kind;
    const char* name;
  } tools[] = {{kRectTool, kRoiRectangle, "rectangle"}, {kOvalTool, kRoiOval, "oval"}, {kPolygonTool, kRoiPolygon, "polygon"}};
  auto at = [&](Pt p) { return std::to_string(left + p.x) + " " + std::to_string(top + p.y); };
  const std::string pause = "wait " + std::to_string(GetDblTime() + 2) + "\n";
  for (const Tool& t : tools)
    for (const Start& s : starts) {
      const std::string what = std::string(t.name) + " begun " + s.name;
      drive::Script(std::string(img->RoiShowing ? "menu Edit > Select None\n" : "") + "tool 9\n" + pause + "drag " +
                    at(a) + " " + at(b) + "\n" + pause + "tool " + std::to_string(t.tool) + "\n" + pause);
      Play();
      ASSERT_EQ(img->RoiType, kRoiStraightLine) << what;
      const Pt p = s.at;
      std::vector<Pt> corners;
      if (t.tool == kPolygonTool) {
        // Clicked as clickoutline does, but on the line still shown.
        corners = {p, {p.x + 80, p.y + 10}, {p.x + 30, p.y + 100}};
        std::string clicks;
        for (const Pt& c : corners) clicks += "click " + at(c) + "\n" + pause;
        drive::Script(clicks + "click " + at(Pt{p.x + 2, p.y - 1}) + "\n");
        Play();
      } else {
        drive::Script("drag " + at(p) + " " + at(Pt{p.x + 60, p.y + 40}) + "\n");
        Play();
      }
      ASSERT_TRUE(img->RoiShowing) << what;
      ASSERT_EQ(img->RoiType, t.kind) << what;
      const Regionstats r = regionstats(img);
      const double want = t.tool == kRectTool ? 60.0 * 40 : t.tool == kOvalTool ? M_PI * 30 * 20 : insidecount(corners);
      EXPECT_NEAR(r.count, want, 0.03 * want) << what;
      const SInt32 before = Mcount;
      drive::Script("menu Analyze > Measure\n");
      Play();
      ASSERT_EQ(Mcount, before + 1) << what;
      EXPECT_EQ(Marea[size_t(Mcount)], r.count) << what;
      EXPECT_NEAR(Mean[size_t(Mcount)], r.mean, 0.01) << what;
    }
}

// A polygon that goes out and back along one line, closed on its first
// corner, holds no pixel: there is no selection, as after two clicks, and
// Measure measures the whole image, not an empty outline.
TEST_F(PolygonTool, AnOutlineThatHoldsNoPixelIsNoSelection) {
  drive::Script("tool 5\n");
  Play();
  auto at = [&](Pt p) { return std::to_string(left + p.x) + " " + std::to_string(top + p.y); };
  const std::string pause = "wait " + std::to_string(GetDblTime() + 2) + "\n";
  for (const std::vector<Pt>& v : {std::vector<Pt>{{100, 60}, {220, 140}}, std::vector<Pt>{{100, 60}, {160, 100}, {220, 140}},
                                   std::vector<Pt>{{40, 200}, {300, 200}}}) {
    std::string clicks = std::string(img->RoiShowing ? "menu Edit > Select None\n" : "") + pause;
    for (const Pt& c : v) clicks += "click " + at(c) + "\n" + pause;
    drive::Script(clicks + "click " + at(v[0]) + "\n");
    Play();
    EXPECT_FALSE(img->RoiShowing) << text(v);
    EXPECT_EQ(img->RoiType, kRoiNone) << text(v);
    const SInt32 before = Mcount;
    drive::Script("menu Analyze > Measure\n");
    Play();
    ASSERT_EQ(Mcount, before + 1) << text(v);
    EXPECT_EQ(Marea[size_t(Mcount)], kW * kH) << text(v);
  }
}

}  // namespace
