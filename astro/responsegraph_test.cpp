// Astro > Spectral Response Graph with the clicks a user gives: the axis
// marks, the zero line and the three curves, one of them ended early by a
// click outside the axis; the points read back from the window they go to.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

TEST(Responsegraph, PointsOfThreeCurvesGoToTheirWindow) {
  const fs::path marker = astrotest::Placemarker();
  ASSERT_FALSE(marker.empty());
  Startprogram();
  Savesettings();
  Stopprogram();
  Startprogram();
  ASSERT_TRUE(Newpicwindow("graph", 520, 300));
  PicInfo* single = Info;
  ASSERT_TRUE(Makergbstack("graph.tiff"));
  PicInfo* p = Info;
  Getridofwindow(single);
  Info = p;
  ASSERT_EQ(p->Magnification, 1.0);
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectral Response Graph", error)) << error;
  Rect b;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
  const auto click = [&](SInt16 h, SInt16 v) { drive::Click(SInt16(b.left + h), SInt16(b.top + v)); };
  click(100, 40);   // 400 nm
  click(400, 40);   // 700 nm: one nanometre a pixel
  click(150, 250);  // the zero line
  for (int k = 0; k <= 30; ++k) click(SInt16(100 + 10 * k), SInt16(250 - k));  // red, above the line
  click(100, 280);                                                            // green: 30 below
  click(89, 200);                                                             // outside: green ends
  for (int k = 0; k <= 30; ++k) click(SInt16(100 + 10 * k), SInt16(250 - 2 * k));
  Play();
  Textinforec* t = nullptr;
  for (SInt16 i = 1; i <= Ntextwindows; ++i)
    if (Textinfoof(Textwindow[i]) && std::string(Textinfoof(Textwindow[i])->Title.view()) == "Spectral Response")
      t = Textinfoof(Textwindow[i]);
  ASSERT_NE(t, nullptr) << "the points have a window of their own";
  const TERec& te = **t->hTE;
  std::istringstream text(std::string(*te.hText, size_t(te.teLength)));
  std::vector<std::string> lines;
  for (std::string l; std::getline(text, l, '\r');) lines.push_back(l);
  const auto find = [&](const std::string& s) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(s) != std::string::npos) return i;
    return lines.size();
  };
  ASSERT_LT(find("400 nm =  100 pixels"), lines.size());
  ASSERT_LT(find("700 nm =  400 pixels"), lines.size());
  ASSERT_LT(find("Y zero =  250 pixels"), lines.size());
  const size_t red = find("Red response"), green = find("Green response"), blue = find("Blue response");
  ASSERT_TRUE(red < green && green < blue && blue < lines.size());
  // Each point: its wavelength and its height above (or below) the zero line.
  const auto points = [&](size_t from, size_t to) {
    std::vector<std::pair<double, int>> out;
    for (size_t i = from + 1; i < to; ++i) {
      double nm;
      int r;
      if (std::sscanf(lines[i].c_str(), "%lf\t%d", &nm, &r) == 2) out.push_back({nm, r});
    }
    return out;
  };
  const auto r = points(red, green), g = points(green, blue), bl = points(blue, lines.size());
  ASSERT_EQ(r.size(), 31u);
  for (int k = 0; k <= 30; ++k) {
    EXPECT_DOUBLE_EQ(r[size_t(k)].first, 400 + 10 * k);
    EXPECT_EQ(r[size_t(k)].second, k);
    EXPECT_EQ(bl[size_t(k)].second, 2 * k);
  }
  ASSERT_EQ(g.size(), 1u) << "the click left of the axis ended the green curve";
  EXPECT_EQ(g[0].second, 30) << "30 rows below the line";
  EXPECT_EQ(bl.size(), 31u);
  Closeallimagesquietly();
  Stopprogram();
  fs::remove(marker);
}

}  // namespace
