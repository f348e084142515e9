// Align and Co-Add on generated star fields of known truth: fields whose
// brightest stars are saturated (clipped at full brightness, as a camera
// clips them) and fields whose stars are not, each framed, mirrored and
// turned, give the known shifts and a co-add that shows every star once.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"
#include "astro/testing/starfield.h"

#include <cmath>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/coadd.h"
#include "astro/framealign.h"
#include "astro/refstars.h"
#include "astro/transpose.h"
#include "display/picinfo.h"
#include "display/slicepixels.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "display/zoom.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "platform/menus/testing/menu_driver.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

using starfield::Field;

class Starfield : public astrotest::Astrotest {
 protected:
  Starfield() : Astrotest("", true) {}
  // Align and Co-Add > Average chosen; what it said.
  static std::vector<std::string> average() {
    astrotest::Messages said;
    choose("Astro > Align and Co-Add > Average");
    return said.taken();
  }
};

enum class View { Plain, Mirrored, Turned, Turned45, Framed };

// The field seen one way, and the shift of the second frame seen the same way.
Field seen(const Field& f, View v, double& dx, double& dy) {
  switch (v) {
    case View::Plain: return f;
    case View::Mirrored: dx = -dx; return starfield::Mirrored(f);
    case View::Turned: {
      const double x = dx;
      dx = -dy;
      dy = x;
      return starfield::Turned(f);
    }
    case View::Turned45: {
      const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4), x = dx;
      dx = x * c - dy * s;
      dy = x * s + dy * c;
      return starfield::Rotated(starfield::Framed(f, 70), 45);
    }
    case View::Framed: return starfield::Framed(f, 40);
  }
  return f;
}

// Star alignment with stars chosen automatically is what start-up gives.
TEST_F(Starfield, SaturatedAndUnsaturatedFieldsAreAlignedOnTheirStars) {
  ASSERT_TRUE(AstroAlignOnStars && AutoSelectStars && !AstroSelectFirst);
  struct Case {
    int32_t w, h;
    double peak;      // above the sky: 240 just below full brightness
    int saturated;    // the fewest pixels at full brightness in each bright star
    double dx, dy;
    View view;
  } cases[] = {
      {320, 240, 240, 0, 5, -3, View::Plain},     {320, 240, 380, 4, 5, -3, View::Plain},
      {320, 240, 380, 4, 5, -3, View::Mirrored},  {320, 240, 380, 4, 5, -3, View::Turned},
      {320, 240, 380, 4, 5, -3, View::Framed},    {400, 300, 2000, 25, -7, 4, View::Plain},
      {400, 300, 2000, 25, -7, 4, View::Turned},  {400, 300, 600, 9, 0, 9, View::Mirrored},
      {400, 300, 240, 0, -6, -6, View::Framed},   {300, 300, 380, 4, 7, -7, View::Turned45},
      {300, 300, 240, 0, 7, -7, View::Turned45},  {640, 480, 380, 4, 9, -5, View::Plain},
      {1024, 768, 2000, 25, -12, 7, View::Mirrored},
  };
  for (const Case& c : cases) {
    double dx = c.dx, dy = c.dy;
    const Field f = seen(starfield::Scatter(c.w, c.h, 12, c.peak, 20, 28, 7), c.view, dx, dy);
    SCOPED_TRACE(testing::Message() << f.W << " x " << f.H << ", peak " << c.peak << ", view " << int(c.view)
                                    << ", shift " << dx << "," << dy);
    const std::vector<UInt8> a = starfield::Frame(f, 0, 0, 1), b = starfield::Frame(f, dx, dy, 2);
    for (int k = 0; k < 12; ++k) {
      const int n = starfield::Saturated(f, a, f.stars[k].x, f.stars[k].y, 8);
      if (c.saturated) ASSERT_GE(n, c.saturated) << "star " << k;
      else ASSERT_EQ(n, 0) << "star " << k;
    }
    PicInfo* first = astrotest::Rgbstack("0001-M42.tiff", f.W, f.H, a.data(), 0);
    astrotest::Rgbstack("0002-M42.tiff", f.W, f.H, b.data(), 0);
    const std::vector<std::string> said = average();
    ASSERT_TRUE(said.empty()) << astrotest::Messages::lines(said);
    ASSERT_TRUE(Astroalignok);
    EXPECT_FALSE(Frameveto[2]);
    // The mean of the stars' whole-pixel moves.
    EXPECT_NEAR(Framedx[2], dx, 0.6);
    EXPECT_NEAR(Framedy[2], dy, 0.6);
    // Each bright star once, where the first frame has it, and no ghost where
    // the second frame had it.
    PicInfo* r = Info;
    ASSERT_TRUE(r && r != first && r->StackInfo && r->StackInfo->nSlices == 3);
    auto near = [&](double x, double y) {
      for (const starfield::Star& s : f.stars)
        if ((s.x - x) * (s.x - x) + (s.y - y) * (s.y - y) < 64) return true;
      return false;
    };
    for (int k = 0; k < 12; ++k) {
      const starfield::Star& s = f.stars[k];
      const long x = std::lround(s.x), y = std::lround(s.y), gx = std::lround(s.x + dx), gy = std::lround(s.y + dy);
      EXPECT_LE(Slicerow(r, 2, y)[x], 64) << "star " << k << " at " << x << "," << y;
      if (!near(s.x + dx, s.y + dy) && gx >= 0 && gy >= 0 && gx < f.W && gy < f.H) {
        EXPECT_GE(Slicerow(r, 2, gy)[gx], 225) << "ghost of star " << k << " at " << gx << "," << gy;
      }
    }
    Closeallimagesquietly();
  }
}

// A frame of the night under cloud (only the sky, brighter to one side) is
// left out: a message says so, the session log says which and why, and the
// co-add's history lists the frames that went in, those of a processed
// frame's own record among them.
TEST_F(Starfield, AVetoedFrameIsLoggedAndTheCoAddKeepsItsHistory) {
  const Field f = starfield::Scatter(320, 240, 12, 380, 20, 28, 7);
  Field cloud = f;
  cloud.stars.clear();
  cloud.noise = 0;
  cloud.tilt = 30;
  const std::vector<UInt8> a = starfield::Frame(f, 0, 0, 1), b = starfield::Frame(f, 5, -3, 2),
                           c = starfield::Frame(cloud, 0, 0, 3);
  PicInfo* first = astrotest::Rgbstack("0001-M42.tiff", f.W, f.H, a.data(), 0);
  astrotest::Rgbstack("0002-M42.tiff", f.W, f.H, b.data(), 0);
  astrotest::Rgbstack("0003-M42.tiff", f.W, f.H, c.data(), 0);
  // The first frame came out of Process Raw Images: it carries its record
  // (given once the others are made, which would inherit it).
  first->AstroProcData = {"M42", "0001-M42", "6016x4016", "L  2 x  30s", "D  1 x  30s", "F  - x -",
                          "LDSC_0001", "LDSC_0002", "DDSC_0100"};
  const std::vector<std::string> said = average();
  EXPECT_EQ(said, (std::vector<std::string>{
                      "2 of the 3 frames were co-added: in 1 no reference star lay within 14 pixels of its place in "
                      "the frame before, and it was left out (the session log names it): frames are followed only "
                      "while they move at most that far from one to the next."}));
  ASSERT_TRUE(Astroalignok);
  EXPECT_FALSE(Frameveto[2]);
  EXPECT_TRUE(Frameveto[3]);
  const std::string log = astrotest::Sessionlogtext();
  EXPECT_NE(log.find("Vetoed: image 3, 0003-M42.tiff\n            no reference star within 14 px of the last frame\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("image 2"), std::string::npos) << log;
  PicInfo* r = Info;
  ASSERT_TRUE(r && r->StackInfo && r->StackInfo->nSlices == 3);
  // The lights of the processed frame and the second frame itself; the
  // first frame's darks; the vetoed frame is not among them.
  ASSERT_GE(r->AstroProcData.size(), 6u);
  EXPECT_EQ(r->AstroProcData[1].str(), r->Title.str());
  EXPECT_EQ(r->AstroProcData[2].str(), "6016x4016");
  EXPECT_EQ(r->AstroProcData[3].str(), "L  3 x  30s");
  EXPECT_EQ(r->AstroProcData[4].str(), "D  1 x  30s");
  EXPECT_EQ(r->AstroProcData[5].str(), "F  - x -");
  std::vector<std::string> lines;
  for (size_t i = 6; i < r->AstroProcData.size(); ++i) lines.push_back(r->AstroProcData[i].str());
  EXPECT_EQ(lines, (std::vector<std::string>{"LDSC_0001", "LDSC_0002", "L0002-M42.tiff", "DDSC_0100"}));
  // Show Astro History is there for the result and lists the record.
  choose("Astro > Show Astro History");
  const std::string shown = astrotest::Sessionlogtext().substr(log.size());
  EXPECT_NE(shown.find("Show Astro History"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" L  3 x  30s\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" L0002-M42.tiff\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("0003-M42"), std::string::npos) << shown;
}

// Four frames of a field drifting by the same step from each frame to the
// next, co-added on their automatically chosen stars. Frames that move at
// most 14 pixels (a squared move of 199) from the frame before are followed
// and shifted by their true drift; frames that move farther are left out,
// and the co-add says so: a message names how many of the frames went in and
// why, the session log names each frame left out with the limit.
TEST_F(Starfield, FramesDriftingFartherThanFollowedAreLeftOutWithAWord) {
  const Field f = starfield::Framed(starfield::Scatter(320, 240, 12, 380, 20, 28, 7), 70);
  const struct {
    double dx, dy;
  } drifts[] = {{5, 0}, {-10, 6}, {0, 14}, {10, -9}, {10, 10}, {-15, 0}, {20, -20}};
  for (const auto& d : drifts) {
    const bool followed = d.dx * d.dx + d.dy * d.dy <= 199;
    SCOPED_TRACE(testing::Message() << "drift " << d.dx << "," << d.dy << " a frame");
    const size_t logStart = astrotest::Sessionlogtext().size();
    for (int i = 0; i < 4; ++i) {
      const std::vector<UInt8> px = starfield::Frame(f, i * d.dx, i * d.dy, unsigned(i + 1));
      astrotest::Rgbstack("000" + std::to_string(i + 1) + "-M42.tiff", f.W, f.H, px.data(), 0);
    }
    const std::vector<std::string> said = average();
    ASSERT_TRUE(Astroalignok);
    const std::string log = astrotest::Sessionlogtext().substr(logStart);
    for (int i = 2; i <= 4; ++i) {
      EXPECT_EQ(Frameveto[i], !followed) << "frame " << i;
      if (followed) {
        EXPECT_NEAR(Framedx[i], (i - 1) * d.dx, 0.6) << "frame " << i;
        EXPECT_NEAR(Framedy[i], (i - 1) * d.dy, 0.6) << "frame " << i;
      } else {
        const std::string named = "Vetoed: image " + std::to_string(i) + ", 000" + std::to_string(i) +
                                  "-M42.tiff\n            no reference star within 14 px of the last frame\n";
        EXPECT_NE(log.find(named), std::string::npos) << log;
      }
    }
    if (followed) {
      EXPECT_TRUE(said.empty()) << astrotest::Messages::lines(said);
      EXPECT_EQ(log.find("Vetoed"), std::string::npos) << log;
    } else {
      EXPECT_EQ(said, (std::vector<std::string>{
                          "Only 1 of the 4 frames was co-added: in 3 no reference star lay within 14 pixels of its "
                          "place in the frame before, and they were left out (the session log names them): frames "
                          "are followed only while they move at most that far from one to the next."}));
      EXPECT_NE(log.find("Num Vetos   =   3"), std::string::npos) << log;
      EXPECT_NE(log.find("Images Used =   1"), std::string::npos) << log;
    }
    Closeallimagesquietly();
  }
}

// A click at image point (x, y) of p's window.
void clickImage(const PicInfo* p, double x, double y) {
  Rect b;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
  const double m = p->Magnification > 0 ? p->Magnification : 1.0;
  drive::Click(SInt16(b.left + std::lround((x - p->SrcRect.left) * m)),
               SInt16(b.top + std::lround((y - p->SrcRect.top) * m)));
}

// Reference stars clicked by hand and star 1 clicked again in every frame:
// a click on another star is questioned and the star asked for again; the
// same star clicked twice is kept; a click in the Veto box leaves the frame
// out, and the log says so.
TEST_F(Starfield, AWrongFirstStarIsQuestioned) {
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Astro Options…", error)) << error;
  dialogdrive::ClickItem(34);
  if (!AstroAlignOnStars) dialogdrive::ClickItem(11);
  if (AutoSelectStars) dialogdrive::ClickItem(25);
  if (!AstroSelectFirst) dialogdrive::ClickItem(31);
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_TRUE(AstroAlignOnStars && !AutoSelectStars && AstroSelectFirst);

  const Field f = starfield::Scatter(320, 240, 12, 380, 20, 28, 7);
  const double shift[4][2] = {{0, 0}, {0, 0}, {6, -4}, {-5, 3}};
  // The stars clicked as reference stars: bright ones clear of the "Done" box.
  std::vector<int> refs;
  for (int k = 0; k < 12 && refs.size() < 6; ++k)
    if (f.stars[size_t(k)].x > 90 || f.stars[size_t(k)].y > 90) refs.push_back(k);
  ASSERT_EQ(refs.size(), 6u);
  const int wrong = refs[3];
  struct Case {
    std::vector<int> clicks;  // the stars clicked as star 1 in frame 2
    size_t questions;
    bool right;  // frame 2 measured right
  } cases[] = {{{refs[0]}, 0, true}, {{wrong, refs[0]}, 1, true}, {{wrong, wrong}, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clicks.size() << " clicks on frame 2, first star " << c.clicks[0]);
    for (int i = 1; i <= 3; ++i) {
      const std::vector<UInt8> px = starfield::Frame(f, shift[i][0], shift[i][1], unsigned(i));
      astrotest::Rgbstack("000" + std::to_string(i) + "-M42.tiff", f.W, f.H, px.data(), 0);
    }
    const size_t logStart = astrotest::Sessionlogtext().size();
    astrotest::Messages said;
    ASSERT_TRUE(ChooseMenuItem("Astro > Align and Co-Add > Average", error)) << error;
    // Each look that finds the program not yet there looks again; a run
    // that never gets there ends the test.
    int looks = 0;
    // Picking: once the green stack waits for its reference stars.
    RegisterScriptVerb("pick", [&](const ScriptVerbCall&) -> std::string {
      PicInfo* g = Astrorgbstack[2];
      if (!g || !g->Wptr || Zoomfrominfo != g) {
        if (++looks > 200000) return "the reference stars were never asked for";
        drive::Script("pick");
        return "";
      }
      for (int k : refs) clickImage(g, f.stars[size_t(k)].x, f.stars[size_t(k)].y);
      Rect b;
      GetWindowBounds(g->Wptr, kWindowContentRgn, &b);
      drive::Click(SInt16(b.left + 40), SInt16(b.top + 40));  // "Done"
      return "";
    });
    // Star 1 of frame i, once the green stack shows slice i for it.
    RegisterScriptVerb("first", [&](const ScriptVerbCall& call) -> std::string {
      const int i = std::stoi(call.rest);
      PicInfo* g = Astrorgbstack[2];
      if (!g || !g->StackInfo || g->StackInfo->CurrentSlice != i || Numrefstars == 0) {
        if (++looks > 200000) return "star 1 of frame " + call.rest + " was never asked for";
        drive::Script("first " + call.rest);
        return "";
      }
      if (i == 3) {
        Rect b;
        GetWindowBounds(g->Wptr, kWindowContentRgn, &b);
        drive::Click(SInt16(b.left + (Vetobox.left + Vetobox.right) / 2), SInt16(b.top + (Vetobox.top + Vetobox.bottom) / 2));
        return "";
      }
      for (int k : c.clicks) clickImage(g, f.stars[size_t(k)].x + shift[2][0], f.stars[size_t(k)].y + shift[2][1]);
      return "";
    });
    drive::Script("pick");
    drive::Script("first 2");
    drive::Script("first 3");
    Play();
    UnregisterScriptVerb("pick");
    UnregisterScriptVerb("first");
    const std::vector<std::string> texts = said.taken();
    ASSERT_EQ(texts.size(), c.questions) << astrotest::Messages::lines(texts);
    for (const std::string& t : texts)
      EXPECT_EQ(t.rfind("The star clicked in image 2 is not reference star 1: of its 5 other reference stars, ", 0), 0u) << t;
    ASSERT_TRUE(Astroalignok);
    EXPECT_FALSE(Frameveto[2]);
    if (c.right) {
      EXPECT_EQ(Framedx[2], 6);
      EXPECT_EQ(Framedy[2], -4);
    }
    EXPECT_TRUE(Frameveto[3]);
    const std::string log = astrotest::Sessionlogtext().substr(logStart);
    EXPECT_NE(log.find("Vetoed: image 3, 0003-M42.tiff\n            by a click in the Veto box\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Num Vetos   =   1"), std::string::npos) << log;
    Closeallimagesquietly();
  }
}

}  // namespace
