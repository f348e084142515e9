// A whole run as a user makes it: a line drawn with the line tool over a
// terraced surface, its profile plotted and read out under the cursor, the
// step height measured, the profile's FFT, the histogram of a selection
// plotted, and each plot exported as a text file of numeric columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/testing/textrows.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

// Global screen point of image pixel (x, y) of the current image (shown at 1:1).
std::string at(SInt32 x, SInt32 y) {
  Rect r;
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
  return std::to_string(r.left + x) + " " + std::to_string(r.top + y);
}

TEST(PlotsSession, ProfileReadoutStepFftHistogramAndExports) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  // Terraces at 0.2 and 1.2 nm, 0.005 nm a level, 10 pixels a nm.
  RegisterScriptVerb("terraces", [](const ScriptVerbCall&) -> std::string {
    if (!Newpicwindow("terraces", 300, 128)) return "no image";
    PicInfo* p = Info;
    for (SInt32 y = 0; y < 128; ++y)
      for (SInt32 x = 0; x < 300; ++x)
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(x < 150 ? 40 + (x + y) % 3 : 240 - (x + 2 * y) % 3);
    p->SpatiallyCalibrated = true;
    p->XScale = p->YScale = 10;
    p->XYUnit = p->ZUnit = "nm";
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = 0;
    p->Coefficients[1] = 0.005;
    Generatevalues();
    Updatepicwindow();
    return "";
  });
  // "drag X1 Y1 X2 Y2" in image pixels with the current tool.
  RegisterScriptVerb("imagedrag", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4) return "expected: imagedrag X1 Y1 X2 Y2";
    drive::Script("drag " + at(std::stoi(c.args[0]), std::stoi(c.args[1])) + " " +
                  at(std::stoi(c.args[2]), std::stoi(c.args[3])) + "\n");
    return "";
  });
  RegisterScriptVerb("imageclick", [](const ScriptVerbCall&) -> std::string {
    drive::Script("click " + at(200, 100) + "\n");
    return "";
  });
  // The mouse over the middle of the profile plot's frame.
  RegisterScriptVerb("overplot", [](const ScriptVerbCall&) -> std::string {
    if (!Plotwindow) return "no plot";
    Rect r;
    GetWindowBounds(Plotwindow, kWindowContentRgn, &r);
    drive::Script("move " + std::to_string(r.left + Plotlm + (Plotwidth - Plotlm - Plotrm) / 2) + " " +
                  std::to_string(r.top + Plottm + 20) + "\nwait 1\n");
    return "";
  });
  std::string readout;
  RegisterScriptVerb("note", [&](const ScriptVerbCall&) -> std::string {
    readout = Xlabel.str() + "|" + Ylabel.str();
    return "";
  });
  const std::string out = home() + "plots-";
  const std::string profile = out + "profile.txt", fft = out + "fft.txt", histo = out + "histogram.txt";
  for (const std::string& f : {profile, fft, histo}) std::remove(f.c_str());
  drive::Script(
      "terraces\n"
      "tool 9\n"
      "imagedrag 22 64 278 64\n"
      "menu Analyze > Plot Profile\n"
      "overplot\n"
      "note\n"
      "screenshot " + out + "profile.png\n"
      "menu File > Export...\n"
      "file " + profile + "\n"
      "menu SPM > Calculations > Step Height\n"
      "menu Process > FFT > FFT\n"
      "menu File > Export...\n"
      "file " + fft + "\n"
      "imageclick\n"
      "tool 1\n"
      "imagedrag 100 20 160 100\n"
      "key g cmd option\n"
      "screenshot " + out + "histogram.png\n"
      "menu Edit > Select None\n"
      "menu File > Export...\n"
      "file " + histo + "\n"
      "quit\n");
  dialogdrive::ClickAlertItem(1);  // quit without saving the results
  dialogdrive::ClickItem(3);       // nor the image
  const int rc = RunApplication(0, nullptr);
  for (const char* v : {"terraces", "imagedrag", "imageclick", "overplot", "note"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  EXPECT_EQ(readout, "  X:|  Z:") << "the read-out under the cursor";
  // The step: one nanometre, within 1 %.
  ASSERT_GE(Mcount, 1);
  EXPECT_NEAR(User3[size_t(Mcount)], 1.0, 0.01);
  // The profile: 256 points, 0.1 nm apart, both terraces.
  auto rows = Numberrows(Filetext(profile));
  ASSERT_EQ(rows.size(), 256u);
  EXPECT_NEAR(rows[1].first, 0.1, 1e-9);
  EXPECT_NEAR(rows[10].second, 0.2, 0.011);
  EXPECT_NEAR(rows[245].second, 1.2, 0.011);
  // The FFT of the 256-point profile: 64 frequencies.
  rows = Numberrows(Filetext(fft));
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_NEAR(rows[1].first, 10.0 / 256, 1e-4) << "cycles a nm";
  // The histogram plot: 256 levels, the selection's pixels of both terraces.
  rows = Numberrows(Filetext(histo));
  ASSERT_EQ(rows.size(), 256u);
  double counted = 0;
  for (const auto& r : rows) counted += r.second;
  EXPECT_EQ(counted, 60.0 * 80.0);
}

}  // namespace
