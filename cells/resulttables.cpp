/*
 * Formats the aligned text of the result tables and puts finished result windows and regions in
 * place. The log writers and the variant that returns text share one row builder, so logged and
 * saved histograms match. Bars and pads are cut from fixed 64-character strings, so their lengths
 * are limited before the cut. The global DoingPCA drops the percent signs and lets the histogram
 * grow past 100.
 */
#include "cells/resulttables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "cells/cellrun.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/undo.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "text/sessionlog.h"

namespace {

const std::string kBlanks(64, ' ');
const std::string kHyphens(64, '-');
const std::string kEmDashes(64, '\xD1');
constexpr const char* kBullet = "\xA5";
constexpr const char* kPlusMinus = " \xB1 ";

std::string blanks(SInt32 n) { return kBlanks.substr(0, size_t(std::clamp<SInt32>(n, 0, 64))); }

std::string fixed(double v, int width, int decimals) { return Fixedtext(v, width, decimals); }

std::vector<std::string> histoLines(const double* values, SInt16 n) {
  SInt32 count[100] = {};
  for (SInt16 i = 1; i <= n; ++i) {
    // The negated test skips NaN along with zero and negative values.
    if (!(values[i] > 0)) continue;
    // Bins are centred on multiples of 5: 7.4 gives 1.48 and lands in row 5, 7.6 gives 1.52 and
    // lands in row 10.
    const SInt32 k = Roundaway(values[i] / 5);
    if (k <= 99) ++count[k];
  }
  SInt32 w = 0;
  for (SInt32 c : count) w = std::max(w, c);
  w = std::clamp<SInt32>(w, 20, 45);
  SInt32 last = 20;
  if (DoingPCA)
    for (SInt32 k = 21; k <= 99; ++k)
      if (count[k] > 0) last = k;
  std::vector<std::string> out;
  out.push_back("+");
  const std::string rule = "+     " + kEmDashes.substr(0, size_t(w + 1));
  out.push_back(rule);
  for (SInt32 k = 0; k <= last; ++k) {
    // A bar stops at 45 however large the count, and the padding fills it up to w, so the right
    // border lines up.
    const SInt32 b = std::min<SInt32>(count[k], 45);
    const std::string bar = kHyphens.substr(0, size_t(b)) + kBullet + blanks(w - b) + "|";
    if (k % 2 == 1) out.push_back("+    |" + bar);
    else out.push_back(std::string("+") + fixed(5.0 * k, 3, 0) + (DoingPCA ? " |" : "%|") + bar);
  }
  out.push_back(rule);
  return out;
}

}  // namespace

void Fitwindowtoscreen() {
  const SInt32 w = Info->ImageWidth;
  const SInt32 l = Screenwidth - Picbaseleft - 256;
  // With l = 500, a width of 400 takes the first case, 1000 the second and 900 the last, as its
  // half, 450, is below 500.
  if (w < l) Resizeorvwindow(1);
  else if (w / 2 >= l) Resizeorvwindow(3);
  else Resizeorvwindow(2);
}

void Saveroirgn(RgnHandle rgn, SInt16 slot, const Str255& name) {
  PicInfo* p = Info;
  if (p == NoInfo || !rgn || slot < 1 || slot > kRoiSlots) return;
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  // Copied, so the caller still owns rgn and has to dispose of it.
  CopyRgn(rgn, p->RoiRgn);
  p->RoiType = 7;
  p->RoiRect = Getrgnbbox(rgn);
  Savetoroiarray(slot);
  const Str255 text = Long2str(slot) + "  " + name;
  Roiarray[slot].name = text;
  Setroislottexts(slot, text);
}

void Keepwindow(bool undo, SInt16 position) {
  if (Info == NoInfo) return;
  if (undo) Undo();
  Fitwindowtoscreen();
  Staggerimage(position);
  Progressboxtofront();
  Info->Changes = false;
}

// The + 1 leaves one blank after the longest name. A title longer than Longestfilename makes the
// count zero or negative, and the pad is then empty.
Str255 Titlepadspaces() { return Str255(blanks(Longestfilename - SInt32(Info->Title.length()) + 1).c_str()); }

Str255 Folderpadspaces(SInt16 folder) {
  folder = SInt16(std::clamp<SInt32>(folder, 0, 50));
  return Str255(blanks(Longestfoldername - SInt32(Cellsfolderspec[size_t(folder)].name.length()) + 1).c_str());
}

Str255 Titlehistobar(double x) {
  const SInt32 n = std::min<SInt32>(Roundaway(std::fabs(x) / 5), 64);
  return Str255((std::string("+") + kHyphens.substr(0, size_t(n)) + kBullet).c_str());
}

std::string Histoinslogtext(const double* values, SInt16 n) {
  std::string s;
  for (const std::string& line : histoLines(values, n)) s += line + "\n";
  return s;
}

void Showhistoinslog(const double* values, SInt16 n) {
  for (const std::string& line : histoLines(values, n)) Diagnosticlog(Str255(line.c_str()));
  Refreshsessionlog();
}

void Showhistolonginslog(const SInt32* values, SInt16 n) {
  // Element 0 is a filler, as values count from 1; a negative n still gives a valid one-element
  // buffer.
  std::vector<double> v(size_t(std::max<SInt16>(n, 0)) + 1, 0.0);
  for (SInt16 i = 1; i <= n; ++i) v[size_t(i)] = double(values[i]);
  Showhistoinslog(v.data(), n);
}

// The spread sets the precision: whole numbers above 0.75, halves above 0.45, otherwise tenths. A
// mean of 7.8 with an sd of 0.5 takes the middle case and reads 8.0 and 0.5.
Str255 Displayavgstddev(double mean, double sd) {
  std::string s;
  if (sd > 0.75) {
    s = fixed(double(Roundaway(mean)), 3, 0) + kPlusMinus + std::to_string(Roundaway(sd));
  } else if (sd > 0.45) {
    s = fixed(Roundaway(2 * mean) / 2.0, 3, 1) + kPlusMinus + fixed(Roundaway(2 * sd) / 2.0, 3, 1);
  } else {
    s = fixed(mean, 3, 1) + kPlusMinus + fixed(sd, 3, 1);
  }
  if (!DoingPCA) s += " %";
  Tempstr = Str255(s.c_str());
  return Tempstr;
}
