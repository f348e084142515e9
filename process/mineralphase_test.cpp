// Specialist > Mineral Phase Analysis on generated grain images: the grains
// found, everything outside their interiors masked, the two phases' shares
// logged and returned, and the user's clipboard left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/closing.h"
#include "display/selection.h"
#include "display/undo.h"
#include "measure/results.h"
#include "process/mineralphase.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/menustate.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kW = 200, kH = 200;

// A white (0) ground with a 4 x 4 grid of 30 x 30 grains; the first `dark`
// grains are of phase 1 (grey 90), the rest of phase 2 (grey 170), each
// pixel with a little noise.
std::vector<UInt8> grains(int dark) {
  std::vector<UInt8> v(size_t(kW * kH), 0);
  UInt32 seed = 12345;
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return SInt32((seed >> 16) % 11) - 5;
  };
  for (int g = 0; g < 16; ++g) {
    const SInt32 x0 = 12 + (g % 4) * 48, y0 = 12 + (g / 4) * 48;
    const SInt32 base = g < dark ? 90 : 170;
    for (SInt32 y = y0; y < y0 + 30; ++y)
      for (SInt32 x = x0; x < x0 + 30; ++x) v[size_t(y * kW + x)] = UInt8(base + noise() + noise() + noise() + noise());
  }
  return v;
}

std::string logtext() {
  const Textinforec* t = SessionLogInfo;
  if (!t || !t->hTE || !(**t->hTE).hText) return {};
  return std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength));
}

class Mineral : public ProcessCommand {
 protected:
  void SetUp() override {
    ProcessCommand::SetUp();
    Domenuitem(Optionsmenuh, 20);  // a session log to write to
  }
};

TEST_F(Mineral, TheMenuReportsTheShareOfTheDarkerPhaseAndKeepsTheClipboard) {
  // Something the user copied, which the analysis must leave alone.
  image(10, 10, std::vector<UInt8>(100, 77), "mine.tif");
  Selectall(true);
  Updateallmenus();
  Domenuitem(Editmenuh, 5);  // Copy
  Killroi();
  ASSERT_EQ(Whatsonclip, 2);
  const SInt32 clipWidth = ClipBufInfo->ImageWidth;
  const SInt32 windows = Npics;

  const struct {
    int dark;
    double share;
  } cases[] = {{8, 50}, {12, 75}};
  for (const auto& c : cases) {
    const std::vector<UInt8> v = grains(c.dark);
    PicInfo* src = image(kW, kH, v, "grains.tif");
    Domenuitem(Specialistmenuh, 8);
    EXPECT_EQ(Info, src);
    EXPECT_EQ(Npics, windows + 1) << "the working windows are closed";
    // The grains' interiors keep their values, the ground and the grain rims are 0.
    const auto out = pixels(src);
    EXPECT_EQ(out[size_t(27 * kW + 27)], v[size_t(27 * kW + 27)]);
    EXPECT_EQ(out[size_t(12 * kW + 12)], 0);
    EXPECT_EQ(out[size_t(5 * kW + 5)], 0);
    const std::string log = logtext();
    const size_t at = log.rfind("Area 1 = ");
    ASSERT_NE(at, std::string::npos);
    const double share = std::stod(log.substr(at + 9));
    EXPECT_NEAR(share, c.share, 1.5) << c.dark;
    EXPECT_NE(log.find("Area 2 = ", at), std::string::npos);
    EXPECT_NE(log.find("Mineral Phase Analysis"), std::string::npos);
    EXPECT_EQ(Whatsonclip, 2);
    EXPECT_EQ(ClipBufInfo->ImageWidth, clipWidth);
    EXPECT_EQ(UInt8(Clipbuf[0]), 77);
    Getridofwindow(src);
  }
}

TEST_F(Mineral, ASelectionLimitsTheGrainsAndTheMasks) {
  const std::vector<UInt8> v = grains(8);
  PicInfo* src = image(kW, kH, v, "grains.tif");
  select(0, 0, 100, 100);  // the top-left 2 x 2 grains
  Mineralphaseanalysis();
  EXPECT_EQ(Info, src);
  const auto out = pixels(src);
  EXPECT_EQ(out[size_t(27 * kW + 27)], v[size_t(27 * kW + 27)]);
  EXPECT_EQ(out[size_t(5 * kW + 5)], 0);
  // Outside the selection nothing changed.
  EXPECT_EQ(out[size_t(150 * kW + 150)], v[size_t(150 * kW + 150)]);
  EXPECT_EQ(out[size_t(27 * kW + 170)], v[size_t(27 * kW + 170)]);
  // The mask went in as an ordinary paste: Undo gives the image back.
  undo();
  EXPECT_EQ(pixels(src), v);
}

TEST_F(Mineral, AnImageWithoutGrainsIsMaskedWhollyAndSaysSo) {
  PicInfo* src = image(64, 64, std::vector<UInt8>(64 * 64, 10), "empty.tif");
  std::string text;
  answeralert(1, text);
  EXPECT_EQ(Mineralphaseanalysis(), 0.0);
  EXPECT_EQ(text, "No pixels with grey values from 20 to 235 are left inside the grains to fit.");
  EXPECT_EQ(Info, src);
  EXPECT_EQ(pixels(src), std::vector<UInt8>(64 * 64, 0));
}

TEST(Graincountstats, PeaksOfTheCountTableDecideTheThresholdsAndTheMaskOut) {
  SInt32 counts[256] = {};
  // Nothing found anywhere.
  Grainstats g = Graincountstats(counts);
  EXPECT_EQ(g.M, 0);
  EXPECT_EQ(g.L, 20);
  EXPECT_EQ(g.U, 235);
  EXPECT_FALSE(g.maskout);
  // 60 grains over 40..79 (a plateau), 5 grains over 100..199, 0 elsewhere.
  for (int t = 20; t < 40; ++t) counts[t] = 150 + t;  // each once: no peak beats 60's
  for (int t = 40; t < 80; ++t) counts[t] = 60;
  for (int t = 80; t < 100; ++t) counts[t] = 30 - t / 10;
  for (int t = 100; t < 200; ++t) counts[t] = 5;
  g = Graincountstats(counts);
  EXPECT_EQ(g.M, 189) << "the highest count that is a peak of its neighbourhood";
  for (int t = 20; t < 40; ++t) counts[t] = 60;
  g = Graincountstats(counts);
  EXPECT_EQ(g.M, 60);
  EXPECT_EQ(g.L, 20);
  EXPECT_EQ(g.U, 79);
  EXPECT_EQ(g.N, 5);
  EXPECT_EQ(g.Hi, 199);
  // 5 < 0.2 x 60, 100 times > 60 / 2, 199 - 79 > 79 - 20.
  EXPECT_TRUE(g.maskout);
  counts[150] = 1000;  // beyond the table: left out
  g = Graincountstats(counts);
  EXPECT_EQ(g.M, 60);
}

}  // namespace
