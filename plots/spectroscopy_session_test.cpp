// A run as a user makes it with a scan that carries a tunnelling spectrum
// for every pixel: the spectrum under the cursor in the STS window, a
// current map at a chosen bias, the map of the next bias point, a stack of
// maps, the spectrum exported as text, a current-voltage text spectrum and
// a force-curve file opened as plots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "plots/plotwindow.h"
#include "importers/testing/forcegen.h"
#include "importers/testing/ivgen.h"
#include "importers/testing/omicronspmgen.h"
#include "measure/readouts.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "plots/spectroscopy.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "platform/quickdraw/pixel32.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

constexpr int kW = 64, kH = 32, kPoints = 17;  // -1 V to 1 V in 0.125 V steps
// The current (raw counts) of the pixel at column x, line r from the
// bottom, at bias point k: a straight line through zero at 0 V whose slope
// grows across the image, offset a little by the line.
int current(int x, int r, int k) { return (x + 1) * (k - 8) * 10 + r; }

void save(const std::string& name, const std::vector<uint8_t>& b) {
  std::ofstream(home() + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Gives the screen position of the centre of an image pixel, as text for the event script. At
// magnification 2, x = 40 lies 40 * 2 + 1 = 81 from the window's left edge; a magnification of 0
// or less counts as 1. Scrolling does not enter, so the image has to start at the window's top
// left corner.
std::string at(SInt32 x, SInt32 y) {
  Rect r;
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
  const double m = Info->Magnification > 0 ? Info->Magnification : 1;
  return std::to_string(r.left + SInt32(x * m + m / 2)) + " " + std::to_string(r.top + SInt32(y * m + m / 2));
}

// Filled by the note verbs while the application runs and checked after it has returned, because
// the globals they read, such as Info, move on as the script opens further windows.
struct Seen {
  bool window = false;
  std::vector<SInt16> spectrum;
  std::string title;
  Str31 xlabel;
  std::string mapTitle, nextTitle, stackTitle;
  std::vector<double> mapError;  // calibrated map value less the curve's current, nA
  double step = 0;
  SInt32 slices = 0;
  SInt16 ivClass = 0;
  SInt32 ivPoints = 0;
  SInt16 forceClass = 0;
  std::string forceTitle;
};

TEST(SpectroscopySession, SpectrumUnderCursorMapsStackAndSpectrumFile) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const omspmgen::Scan s = omspmgen::Grid(kW, kH, kPoints);
  save("grid_tp12.dat", omspmgen::Param(s));
  save("grid_ta12.dat", omspmgen::Data(s));
  // The raw values are centred on 32768, which stands for zero current: the checks below compare
  // with current() alone. The extremes, 64 * 8 * 10 + 31 = 5151 and -5120, stay well inside 16
  // bits.
  save("grid_ts12.dat", omspmgen::Spectra(s, [](int x, int r, int k) { return 32768 + current(x, r, k); }));
  ivgen::Cur cur;
  std::ofstream(home() + "tip.CUR", std::ios::binary) << ivgen::Make(cur);
  save("tip.001", forcegen::Make(forcegen::File{}));

  std::remove((home() + "sts.txt").c_str());  // an earlier run's export would ask to be replaced
  Seen seen;
  // The position is computed when the verb runs, not when the script is written: the window's
  // place and magnification are known only then.
  RegisterScriptVerb("overpixel", [](const ScriptVerbCall& c) -> std::string {
    drive::Script("move " + at(std::stoi(c.args[0]), std::stoi(c.args[1])) + "\nwait 1\n");
    return "";
  });
  // The title noted here is the scan's own; the titles of both maps and of the stack are later
  // expected to be this one with a bias added.
  RegisterScriptVerb("notespectrum", [&](const ScriptVerbCall&) -> std::string {
    seen.window = Stsplotwindow != nullptr;
    seen.spectrum.assign(Stsspec.s, Stsspec.s + kPoints);
    seen.title = Info->Title.str();
    return "";
  });
  RegisterScriptVerb("oversts", [](const ScriptVerbCall&) -> std::string {
    if (!Stsplotwindow) return "no STS window";
    Rect r;
    GetWindowBounds(Stsplotwindow, kWindowContentRgn, &r);
    drive::Script("move " + std::to_string(r.left + 60) + " " + std::to_string(r.top + 60) + "\nwait 1\n");
    return "";
  });
  RegisterScriptVerb("clicksts", [](const ScriptVerbCall&) -> std::string {
    if (!Stsplotwindow) return "no STS window";
    Rect r;
    GetWindowBounds(Stsplotwindow, kWindowContentRgn, &r);
    drive::Script("click " + std::to_string(r.left + 60) + " " + std::to_string(r.top + 60) + "\nwait 1\n");
    return "";
  });
  RegisterScriptVerb("noteforce", [&](const ScriptVerbCall&) -> std::string {
    seen.forceClass = Info->ImageClass;
    seen.forceTitle = Info->Title.str();
    return "";
  });
  // The image window as shown around the spectrum's pixel, while the button
  // is held over the STS window and after.
  auto shownAround = [] {
    PixMapHandle pm = GetPortPixMap(GetWindowPort(Info->Wptr));
    const PixMap& m = **pm;
    const UInt8* base = reinterpret_cast<const UInt8*>(m.baseAddr);
    Point c = Stspixel;
    Offscreentoscreen(c);
    std::vector<UInt32> out;
    // A square of 29 by 29 screen pixels, 841 values. The mask drops the top byte, so two
    // snapshots differ only where a colour differs.
    for (int v = c.v - 14; v <= c.v + 14; ++v)
      for (int h = c.h - 14; h <= c.h + 14; ++h)
        out.push_back(LoadPixel32(base + size_t(v - m.bounds.top) * m.rowBytes + size_t(h - m.bounds.left) * 4) & 0xFFFFFF);
    return out;
  };
  std::vector<std::vector<UInt32>> marks;
  RegisterScriptVerb("notemarks", [&](const ScriptVerbCall&) -> std::string {
    marks.push_back(shownAround());
    return "";
  });
  RegisterScriptVerb("notelabel", [&](const ScriptVerbCall&) -> std::string {
    seen.xlabel = Xlabel;
    return "";
  });
  RegisterScriptVerb("notemap", [&](const ScriptVerbCall&) -> std::string {
    PicInfo* m = Info;
    seen.mapTitle = m->Title.str();
    // The calibration falls as the grey value rises, so the slope is negated to give a positive
    // step: the current one grey level covers, which is the tolerance of the map check.
    seen.step = -m->Coefficients[1];
    const int k = 12;  // 0.5 V
    for (int y = 0; y < kH; y += 5)
      for (int x = 0; x < kW; x += 7) {
        const UInt8 grey = UInt8(m->PixelBase[ptrdiff_t(y) * m->RowBytes + x]);
        const double value = m->Coefficients[0] + m->Coefficients[1] * grey;
        seen.mapError.push_back(value - current(x, kH - 1 - y, k) * 0.0016667);
      }
    return "";
  });
  RegisterScriptVerb("notenext", [&](const ScriptVerbCall&) -> std::string {
    seen.nextTitle = Info->Title.str();
    return "";
  });
  RegisterScriptVerb("notestack", [&](const ScriptVerbCall&) -> std::string {
    seen.stackTitle = Info->Title.str();
    seen.slices = Info->StackInfo ? Info->StackInfo->nSlices : 0;
    return "";
  });
  RegisterScriptVerb("noteiv", [&](const ScriptVerbCall&) -> std::string {
    seen.ivClass = Info->ImageClass;
    seen.ivPoints = Plotcount;
    return "";
  });
  const std::string out = home() + "sts-";
  // The order matters. The spectrum is noted before a map takes over Info; marks are taken before,
  // during and after the button is held; the export's file name is given before the menu command
  // that asks for it; and the scan is opened again for the stack, since by then a map is the
  // current image.
  drive::Script(
      "open " + home() + "grid_ta12.dat\n"
      "tool 19\n"
      "overpixel 40 10\n"
      "notespectrum\n"
      "oversts\n"
      "notelabel\n"
      "menu SPM > Spectroscopy > Save as Reference\n"
      "oversts\n"
      "notemarks\n"
      "down\n"
      "wait 2\n"
      "notemarks\n"
      "screenshot " + out + "marks.png\n"
      "up\n"
      "wait 2\n"
      "notemarks\n"
      "screenshot " + out + "spectrum.png\n"
      "clicksts\n"
      "file show 6 " + home() + "sts.txt\n"
      "menu File > Export...\n"
      "menu SPM > Spectroscopy > Make STS Map\n"
      "dialog type 3 0.5\n"
      "dialog click 1\n"
      "notemap\n"
      "key right cmd\n"
      "notenext\n"
      "screenshot " + out + "map.png\n"
      "open " + home() + "grid_ta12.dat\n"
      "menu SPM > Spectroscopy > Make STS Stack\n"
      "notestack\n"
      "open " + home() + "tip.CUR\n"
      "noteiv\n"
      "screenshot " + out + "iv.png\n"
      "open " + home() + "tip.001\n"
      "noteforce\n"
      "quit\n");
  for (int i = 0; i < 8; ++i) dialogdrive::ClickItem(3);  // quit without saving
  const int rc = RunApplication(0, nullptr);
  // Several verbs hold references to locals of this test, so they must be gone before it returns;
  // a verb registered above belongs in this list too.
  for (const char* v : {"overpixel", "notespectrum", "oversts", "clicksts", "notemarks", "notelabel", "notemap", "notenext", "notestack", "noteiv",
                        "noteforce"})
    UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  EXPECT_TRUE(seen.window) << "the STS window opens with the spectrum under the cursor";
  ASSERT_EQ(seen.spectrum.size(), size_t(kPoints));
  for (int k = 0; k < kPoints; ++k) EXPECT_EQ(seen.spectrum[size_t(k)], current(40, kH - 1 - 10, k)) << k;
  EXPECT_EQ(seen.xlabel.str(), "  V:");
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_NE(marks[1], marks[0]) << "holding the button over the STS window marks the pixel";
  EXPECT_EQ(marks[2], marks[0]) << "releasing it takes the mark off";
  EXPECT_EQ(seen.mapTitle, seen.title + " V=0.50");
  // An empty list would let the loop below pass without checking a pixel.
  ASSERT_FALSE(seen.mapError.empty());
  for (double e : seen.mapError) EXPECT_LE(std::fabs(e), seen.step + 1e-6);
  // One bias step on from 0.5 V is 0.625 V, which the title shows with two decimals as 0.62.
  EXPECT_EQ(seen.nextTitle, seen.title + " V=0.62");
  EXPECT_EQ(seen.slices, kPoints);
  EXPECT_EQ(seen.stackTitle, seen.title + " V=1.00");
  EXPECT_EQ(seen.ivClass, 11);
  EXPECT_EQ(seen.ivPoints, 5);
  EXPECT_EQ(seen.forceClass, 12);
  EXPECT_EQ(seen.forceTitle, "tip.001 Deflection (V)");

  // The spectrum of the STS window as text: the bias of each point and its
  // current in nA.
  std::ifstream in(home() + "sts.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Type: STS Data"), std::string::npos) << text;
  std::vector<std::pair<double, double>> rows;
  std::string line;
  // A line ends at a carriage return or a line feed, so both conventions work; the added line feed
  // flushes a last line that has no end of its own.
  for (char c : text + "\n") {
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    double v, i;
    char extra;
    // Only a line of exactly two numbers gives 2. A header such as "Type: STS Data" gives 0, and
    // anything after the second number fills extra and gives 3.
    if (std::sscanf(line.c_str(), " %lf %lf %c", &v, &i, &extra) == 2) rows.emplace_back(v, i);
    line.clear();
  }
  ASSERT_EQ(rows.size(), size_t(kPoints));
  for (int k = 0; k < kPoints; ++k) {
    EXPECT_NEAR(rows[size_t(k)].first, -1 + 0.125 * k, 1e-6) << k;
    // Rounding to three decimals fits into the tolerance, an error of one raw count (0.0016667 nA)
    // does not. Point 12 is 1661 counts, 2.768 nA.
    EXPECT_NEAR(rows[size_t(k)].second, current(40, kH - 1 - 10, k) * 0.0016667, 0.0006) << k;
  }
}

}  // namespace
