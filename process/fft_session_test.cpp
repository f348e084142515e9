// One run of the program driven by an event script: a lattice image is
// opened, its FFT taken, two of its peaks masked on the spectrum with the
// rectangle tool and Clear, the spectrum transformed back, the image
// autocorrelated and then rotated through the Scale and Rotate dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A little-endian 8-bit grey TIFF of w x h pixels.
void writetiff(const std::string& path, SInt32 w, SInt32 h, const std::vector<UInt8>& px) {
  std::vector<UInt8> f;
  auto u16 = [&](UInt32 v) { f.push_back(UInt8(v)); f.push_back(UInt8(v >> 8)); };
  auto u32 = [&](UInt32 v) { u16(v & 0xFFFF); u16(v >> 16); };
  f.assign({'I', 'I', 42, 0});
  u32(8);
  const UInt32 entries[][4] = {{256, 3, 1, UInt32(w)}, {257, 3, 1, UInt32(h)}, {258, 3, 1, 8},  {259, 3, 1, 1},
                               {262, 3, 1, 1},         {273, 4, 1, 0},         {277, 3, 1, 1}, {278, 3, 1, UInt32(h)},
                               {279, 4, 1, UInt32(w * h)}};
  const UInt32 data = 8 + 2 + 9 * 12 + 4;
  u16(9);
  for (const auto& e : entries) {
    u16(e[0]);
    u16(e[1]);
    u32(e[2]);
    const UInt32 v = e[0] == 273 ? data : e[3];
    if (e[1] == 3) {
      u16(v);
      u16(0);
    } else {
      u32(v);
    }
  }
  u32(0);
  f.insert(f.end(), px.begin(), px.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

PicInfo* findimage(const char* title) {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->Title.str() == title) return p;
  return nullptr;
}

double spread(const PicInfo* p) {
  double lo = 1e30, hi = -1e30;
  for (SInt32 i = 0; i < p->ImageWidth * p->ImageHeight; ++i) lo = std::min(lo, double(p->RealData[i])), hi = std::max(hi, double(p->RealData[i]));
  return hi - lo;
}

TEST(FftSession, LatticeMaskedCorrelatedAndRotated) {
  Usetestprefs();
  drive::Reset(1024, 768);
  // Stripes of period 16 across, and of period 32 down.
  std::vector<UInt8> px(256 * 256);
  for (SInt32 y = 0; y < 256; ++y)
    for (SInt32 x = 0; x < 256; ++x)
      px[size_t(y * 256 + x)] = UInt8(std::lround(128 + 60 * std::cos(kTwoPi * x / 16) + 60 * std::cos(kTwoPi * y / 32)));
  const std::string path = ::testing::TempDir() + "lattice.tif";
  writetiff(path, 256, 256, px);
  std::vector<std::string> problems;
  int checks = 0;
  // "check NAME": what the last command left, looked at in the program.
  RegisterScriptVerb("check", [&](const ScriptVerbCall& c) -> std::string {
    ++checks;
    const std::string what = c.args.at(0);
    auto fail = [&](const std::string& why) { problems.push_back(what + ": " + why); };
    PicInfo* f = findimage("FFT 2");
    if (what == "spectrum") {
      if (!f || !f->isFFT || !f->RealData) return fail("no spectrum"), "";
      auto at = [&](SInt32 x, SInt32 y) { return UInt8(f->PixelBase[y * f->RowBytes + x]); };
      if (at(128, 128) != 254) fail("no zero frequency at the centre");
      if (at(112, 128) < 200 || at(144, 128) < 200) fail("no peaks 16 pixels across");
      if (at(128, 120) < 200 || at(128, 136) < 200) fail("no peaks 8 pixels down");
      // One step down and right of the first image, which opens right of the floating windows.
      Rect r;
      GetWindowBounds(f->Wptr, kWindowContentRgn, &r);
      if (r.left != Picbaseleft + Hpicoffset || r.top != Picbasetop + Vpicoffset)
        fail("the window's content is at " + std::to_string(r.left) + "," + std::to_string(r.top));
    } else if (what == "inverse") {
      PicInfo* g = findimage("Inverse FFT 2");
      if (!g || g->isFFT) return fail("no inverse"), "";
      // The stripes across are gone; those down (amplitude 60) stay.
      double across = 0, down = 0;
      for (SInt32 x = 0; x < 16; ++x) across = std::max(across, std::abs(double(g->RealData[64 * 256 + x]) - g->RealData[64 * 256]));
      for (SInt32 y = 0; y < 32; ++y) down = std::max(down, std::abs(double(g->RealData[y * 256 + 3]) - g->RealData[3]));
      if (across > 10) fail("the stripes across are still there: " + std::to_string(across));
      if (down < 100) fail("the stripes down went too: " + std::to_string(down));
    } else if (what == "autocorrelation") {
      PicInfo* a = findimage("lattice.tif AC");
      if (!a || a != Info) return fail("no autocorrelation window in front"), "";
      if (UInt8(a->PixelBase[128 * a->RowBytes + 128]) != 254) fail("the zero shift is not the brightest");
      if (spread(a) <= 0) fail("flat");
    } else if (what == "rotated") {
      if (!Info || Info->Title.str() != "Untitled" || Info->ImageWidth != 256) return fail("no rotated copy"), "";
      if (UInt8(Info->PixelBase[2 * Info->RowBytes + 2]) != 0) fail("the corner is not cut off");
    }
    return "";
  });
  // "mask X Y": a rectangle dragged over the spectrum's pixels X-6 .. X+7, Y-6 .. Y+7,
  // wherever its window is; "bringback TITLE": a click in the middle of that image's title bar.
  RegisterScriptVerb("mask", [&](const ScriptVerbCall& c) -> std::string {
    PicInfo* f = findimage("FFT 2");
    if (!f) return "no spectrum";
    Rect r;
    GetWindowBounds(f->Wptr, kWindowContentRgn, &r);
    const SInt16 x = SInt16(r.left + std::stoi(c.args.at(0))), y = SInt16(r.top + std::stoi(c.args.at(1)));
    drive::Drag(SInt16(x - 6), SInt16(y - 6), SInt16(x + 7), SInt16(y + 7));
    return "";
  });
  RegisterScriptVerb("bringback", [&](const ScriptVerbCall& c) -> std::string {
    PicInfo* p = findimage(c.args.at(0).c_str());
    if (!p) return "no " + c.args.at(0);
    Rect r;
    GetWindowBounds(p->Wptr, kWindowStructureRgn, &r);
    drive::Click(SInt16((r.left + r.right) / 2), SInt16(r.top + 8));  // clear of the close box and the windows below
    return "";
  });
  Registersavedverb();
  std::string s = "wait 1\nwait 70\nopen " + path + "\nwait 5\n";
  s += "menu Process > FFT > FFT\ncheck spectrum\nscreenshot /tmp/orvane_fft_spectrum.png\n";
  // The peaks at (112, 128) and (144, 128) of the spectrum.
  s += "tool 1\nmask 112 128\nmenu Edit > Clear\nmask 144 128\nmenu Edit > Clear\nmenu Edit > Select None\n";
  s += "screenshot /tmp/orvane_fft_masked.png\nmenu Process > FFT > Inverse FFT\ncheck inverse\n";
  s += "screenshot /tmp/orvane_fft_inverse.png\n";
  s += "bringback lattice.tif\nwait 5\nmenu Process > FFT > Autocorrelation\ncheck autocorrelation\n";
  s += "screenshot /tmp/orvane_fft_autocorrelation.png\n";
  s += "menu Edit > Scale and Rotate...\ndialog type 9 45\ndialog click 11\ndialog click 1\ncheck rotated\n";
  s += "screenshot /tmp/orvane_fft_rotated.png\nsaved\nquit\n";
  for (int i = 0; i < 12; ++i) s += "wait 1\n";
  drive::Script(Withmoves(s, "move 1000 700"));
  EXPECT_EQ(Runapplication([&] { return " after " + std::to_string(checks) + " checks"; }), 0);
  for (const char* v : {"check", "mask", "bringback", "saved"}) UnregisterScriptVerb(v);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(checks, 4);
  std::remove(path.c_str());
}

}  // namespace
