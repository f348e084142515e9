// Analyze > Histogram over a scan that carries a tunnelling spectrum for
// every pixel: the histogram of the selection also averages the selection's
// spectra into the STS window, for a rectangle and for an oval. From the
// program's normal start, driven by the event script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "importers/testing/binarygen.h"
#include "importers/testing/omicronspmgen.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "plots/spectra.h"
#include "plots/spectroscopy.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

constexpr int kW = 48, kH = 40, kPoints = 9;
// Raw current of column x, grid line r from the bottom, bias point k: every
// pixel's own, so that a mean over the wrong pixels shows.
int current(int x, int r, int k) { return (x + 1) * (k - 4) * 7 + 3 * r + x % 5; }

void save(const std::string& name, const std::vector<uint8_t>& b) {
  std::ofstream(home() + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Point screenPoint(int x, int y) { return Globalpoint(Info, x, y); }

struct Seen {
  bool window = false;
  std::vector<SInt16> spectrum;
  std::vector<double> truth;  // the mean over the pixels of the selection
};

TEST(StsAverageSession, AHistogramOfASelectionShowsTheMeanSpectrumOfItsPixels) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const omspmgen::Scan s = omspmgen::Grid(kW, kH, kPoints);
  save("avg_tp12.dat", omspmgen::Param(s));
  save("avg_ta12.dat", omspmgen::Data(s));
  save("avg_ts12.dat", omspmgen::Spectra(s, [](int x, int r, int k) { return 32768 + current(x, r, k); }));

  RegisterScriptVerb("imgdrag", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4 || Info == NoInfo || !Info->Wptr) return "expected: X1 Y1 X2 Y2 in an image";
    const Point a = screenPoint(std::stoi(c.args[0]), std::stoi(c.args[1]));
    const Point b = screenPoint(std::stoi(c.args[2]), std::stoi(c.args[3]));
    drive::Wait(40);
    drive::Drag(a.h, a.v, b.h, b.v, 8);
    return "";
  });
  std::vector<Seen> seen;
  RegisterScriptVerb("note", [&seen](const ScriptVerbCall&) -> std::string {
    Seen n;
    n.window = Stsplotwindow != nullptr;
    n.spectrum.assign(Stsspec.s, Stsspec.s + kPoints);
    const PicInfo* p = Info;
    std::vector<double> sum(kPoints, 0.0);
    int count = 0;
    for (SInt16 y = p->RoiRect.top; y < p->RoiRect.bottom; ++y)
      for (SInt16 x = p->RoiRect.left; x < p->RoiRect.right; ++x) {
        if (p->RoiType != 1 && !PtInRgn(Point{y, x}, p->RoiRgn)) continue;
        ++count;
        for (int k = 0; k < kPoints; ++k) sum[size_t(k)] += current(x, kH - 1 - y, k);
      }
    for (double v : sum) n.truth.push_back(count > 0 ? v / count : 1e9);
    seen.push_back(n);
    return "";
  });

  drive::Script("open " + home() + "avg_ta12.dat\n"
                "tool 1\nimgdrag 5 6 25 20\nmenu Analyze > Show Histogram\nnote\n"
                "tool 3\nimgdrag 20 10 44 36\nmenu Analyze > Show Histogram\nnote\n"
                "quit\n");
  const int rc = RunApplication(0, nullptr);
  for (const char* v : {"imgdrag", "note"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  ASSERT_EQ(seen.size(), 2u);
  for (size_t c = 0; c < seen.size(); ++c) {
    SCOPED_TRACE(c == 0 ? "rectangle" : "oval");
    EXPECT_TRUE(seen[c].window) << "the STS window shows the mean";
    ASSERT_EQ(seen[c].truth.size(), size_t(kPoints));
    for (int k = 0; k < kPoints; ++k) {
      const double t = seen[c].truth[size_t(k)];
      const double r = t < 0 ? -std::floor(-t + 0.5) : std::floor(t + 0.5);
      EXPECT_EQ(seen[c].spectrum[size_t(k)], SInt16(r)) << k;
    }
  }
  EXPECT_NE(seen[0].spectrum, seen[1].spectrum);
}

}  // namespace
