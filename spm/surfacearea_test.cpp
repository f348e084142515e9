// Surface Area on pixels of several aspect ratios: planes of known slope,
// whose true area is the selected area times sqrt(1 + a² + b²), calibrated
// with Set Scale (its aspect ratio) and Set Z Scale from the menus, whole
// and within a rectangle that Measure measures too. A plane turned a quarter
// turn on pixels turned with it, or mirrored, gives the same answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "measure/results.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"
#include "spm/testing/scans.h"

namespace {

// The number after a label of the Info window's text.
double after(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

class SurfaceArea : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
};

TEST_F(SurfaceArea, BothPixelSizesSpanEachFacet) {
  const struct {
    int w, h, kx, ky;  // grey levels a pixel along x and along y
  } kPlanes[] = {{64, 48, 0, 0}, {64, 48, 3, 0}, {64, 48, 0, 3}, {64, 48, 2, 1}, {48, 64, -2, 1}, {64, 48, 1, -3}};
  // x scale over y scale: a pixel is aspect times taller than wide (turned, as many times wider).
  for (double aspect : {1.0, 2.0, 4.0})
    for (const auto& pl : kPlanes)
      for (bool turned : {false, true}) {
        // Turned a quarter turn: rows become columns, and the pixels turn too.
        const int w = turned ? pl.h : pl.w, h = turned ? pl.w : pl.h;
        const int kx = turned ? pl.ky : pl.kx, ky = turned ? pl.kx : pl.ky;
        const double a = turned ? 1 / aspect : aspect;
        const double px = 1.0, py = a;  // nm
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " slopes " + std::to_string(kx) +
                                 "," + std::to_string(ky) + " aspect " + std::to_string(a);
        ASSERT_TRUE(Newpicwindow("plane", SInt16(w), SInt16(h)));
        PicInfo* p = Info;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) p->PixelBase[y * p->RowBytes + x] = char(128 + kx * (x - w / 2) + ky * (y - h / 2));
        char scale[160];
        std::snprintf(scale, sizeof scale,
                      "menu Analyze > Set Scale...\ndialog type 8 nm\ndialog type 7 1\ndialog type 5 %.6f\ndialog click 1\n",
                      a);
        drive::Script(std::string(scale) +
                      "menu SPM > Calibration > Set Z Scale...\ndialog type 9 51\ndialog type 10 0\ndialog type 11 nm\n"
                      "dialog click 1\nmenu SPM > Calculations > Surface Area\n");
        Play();
        ASSERT_NEAR(p->XScale / p->YScale, a, 1e-9) << what;
        // The height of a grey level Set Z Scale gave (51 nm over the levels), and
        // the slopes in nm a nm along x and along y.
        const double zstep = std::fabs(p->Coefficients[1]);
        ASSERT_NEAR(zstep, 0.2, 0.005) << what;
        const double sx = kx * zstep / px, sy = ky * zstep / py;
        const double factor = std::sqrt(1 + sx * sx + sy * sy);
        const std::string shown = Messagestr.str();
        const double selected = after(shown, "Selected Area ="), surface = after(shown, " Surface Area =");
        // Every pixel but the last column and row is a facet's corner.
        EXPECT_NEAR(selected, (w - 1) * (h - 1) * px * py, 0.5) << what << "\n" << shown;
        EXPECT_NEAR(surface, (w - 1) * (h - 1) * px * py * factor, 0.5) << what << "\n" << shown;
        EXPECT_NEAR(after(shown, "Surf/Sel Area ="), factor, 0.0006) << what << "\n" << shown;
        // A rectangle: the area Measure gives it is the selected area.
        Rect c;
        GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
        drive::Script("tool 1\ndrag " + std::to_string(c.left + 5) + " " + std::to_string(c.top + 6) + " " +
                      std::to_string(c.left + 35) + " " + std::to_string(c.top + 40) +
                      "\nmenu Analyze > Measure\nmenu SPM > Calculations > Surface Area\n");
        Play();
        ASSERT_EQ(p->RoiRect, MakeRect(6, 5, 40, 35)) << what;
        EXPECT_NEAR(Marea[size_t(Mcount)], 30 * 34 * px * py, 1e-3) << what;
        EXPECT_NEAR(after(Messagestr.str(), "Selected Area ="), Marea[size_t(Mcount)], 0.5) << what;
        EXPECT_NEAR(after(Messagestr.str(), "Surf/Sel Area ="), factor, 0.0006) << what;
        Closeallimagesquietly();
      }
}

// The tip's paraboloid on pixels of several aspect ratios: a spike becomes
// the paraboloid of the tip's radius in true lengths, along x and along y.
TEST_F(SurfaceArea, TheTipLocusFollowsBothPixelSizes) {
  for (double aspect : {1.0, 2.0, 0.5, 4.0}) {
    ASSERT_TRUE(Newpicwindow("spike", 61, 61));
    PicInfo* p = Info;
    for (int y = 0; y < 61; ++y)
      for (int x = 0; x < 61; ++x) p->PixelBase[y * p->RowBytes + x] = char(x == 30 && y == 30 ? 200 : 0);
    char scale[160];
    std::snprintf(scale, sizeof scale,
                  "menu Analyze > Set Scale...\ndialog type 8 nm\ndialog type 7 1\ndialog type 5 %.4f\ndialog click 1\n", aspect);
    // The tip of 10 nm that start-up sets, without the prompt (Option).
    drive::Script(std::string(scale) +
                  "menu SPM > Calibration > Set Z Scale...\ndialog type 9 25.3\ndialog type 10 0\ndialog type 11 nm\n"
                  "dialog click 1\nmenu option SPM > Image > Tip Locus Effect\n");
    Play();
    ASSERT_NE(Info, p) << aspect;
    const PicInfo* q = Info;
    const double zstep = std::fabs(p->Coefficients[1]), px = 1, py = aspect, R = 10;
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {3, 2}, {-5, 4}, {8, 0}, {0, 6}, {10, -3}}) {
      const double drop = ((dx * px) * (dx * px) + (dy * py) * (dy * py)) / (2 * R) / zstep;
      const int want = std::max(0, 200 - int(std::floor(drop + 0.5)));
      EXPECT_NEAR(UInt8(q->PixelBase[(30 + dy) * q->RowBytes + 30 + dx]), want, 1)
          << "aspect " << aspect << " at " << dx << "," << dy;
    }
    Closeallimagesquietly();
  }
}

// The session log keeps the area's whole unit, however long the number.
TEST_F(SurfaceArea, TheLogKeepsTheWholeUnit) {
  drive::Script("menu Options > Session Log\n");
  Play();
  ASSERT_TRUE(Newpicwindow("grey", 300, 200));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) Info->PixelBase[y * Info->RowBytes + x] = char((x * 3 + y) % 200);
  // Pixels of 100 pm: an area of hundreds of millions of square pm.
  drive::Script("menu Analyze > Set Scale...\ndialog type 8 pm\ndialog type 7 0.01\n"
                "dialog click 1\nmenu SPM > Calibration > Set Z Scale...\ndialog type 9 2550\ndialog type 10 0\n"
                "dialog type 11 pm\ndialog click 1\nmenu SPM > Calculations > Surface Area\n");
  Play();
  const std::string log = scans::Logtext();
  const size_t at = log.find("Surf A = ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string line = log.substr(at, log.find('\r', at) - at);
  EXPECT_TRUE(line.ends_with(" sq pm")) << line;
  EXPECT_GT(std::strtod(line.c_str() + 9, nullptr), 5e8) << line;
}

}  // namespace
