/*
 * Changes an image level by level, without regard to position. Arithmetic and Make Binary build a
 * 256-entry table and hand it to Applytable, which rewrites the pixels; Enhance Contrast and
 * Equalize change just the colour table. Those two and the threshold start from countlevels, while
 * arithmetic with a real result goes through Mathgain and Mathoffset into a new image. The
 * commands work on the shared Info, which a call such as Newrealwindow can switch to another
 * image.
 */
#include "process/pointops.h"

#include "cells/cellrun.h"

#include <cmath>
#include <cstdio>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/keys.h"
#include "base/prompts.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/densitycal.h"
#include "measure/readouts.h"
#include "plots/histogram.h"
#include "process/imagemath.h"
#include "process/realimage.h"
#include "state/settings.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/lutwindow.h"
#include <string>
#include <algorithm>
#include "display/stackservices.h"
#include "text/textwindows.h"

namespace {

struct Arithmeticprompt {
  const char* prompt;
  double proposed;
  SInt16 decimals;
};
// Indexed by operation code minus one. constantdialog works out the code from the entry's address,
// so it has to be given an element of this array, never a copy. The last entry only keeps the
// index valid for code 8, which asks for nothing.
constexpr Arithmeticprompt kPrompts[8] = {
    {"Constant to add:", 25, 0},       {"Constant to subtract:", 25, 0}, {"Constant to multiply by:", 1.25, 2},
    {"Constant to divide by:", 1.25, 2}, {"AND image with:", 240, 0},    {"OR image with:", 31, 0},
    {"XOR image with:", 31, 0},        {"", 0, 0}};

// Dialog 290: the constant, and the real-result check box that takes effect at once.
bool constantdialog(const Arithmeticprompt& a, double& c) {
  ParamText(Str255(a.prompt).pascal(), Str255().pascal(), Str255().pascal(), Str255().pascal());
  DialogPtr d = Getgreydialog(kArithmeticDialog);
  if (!d) return false;
  Setdreal(d, 3, a.proposed, a.decimals);
  // Multiplying wants no sign change and dividing no zero; beyond a million
  // an 8-bit image only saturates or clears.
  const ptrdiff_t code = &a - kPrompts + 1;
  Numberfield(d, 3, code == 4 ? 1e-6 : code == 3 ? 0 : -1e6, 1e6);
  SelectDialogItemText(d, 3, 0, 32767);
  Setnmdlogcontrol(d, 5, RealArithmetic ? 1 : 0);
  Outlinebutton(d, 1, 16);
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 5) {
      RealArithmetic = !RealArithmetic;
      Setnmdlogcontrol(d, 5, RealArithmetic ? 1 : 0);
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  c = ok ? Getdreal(d, 3) : a.proposed;
  DisposeDialog(d);
  return ok;
}

// The levels of the selection (the whole image when nothing is selected).
void countlevels(SInt32 histogram[256]) {
  Gethistogram();
  std::copy(Histogram, Histogram + 256, histogram);
}

void showtable() {
  Loadlut(Info->CTable);
  Updatepicwindow();
}

}  // namespace

void Arithmetictable(SInt32 code, double c, Lookuptable& table) {
  // The integer part, kept to 32 bits whatever a caller passes.
  const double t = std::trunc(c);
  // NaN, the one value unequal to itself, becomes 0, and the clamp comes before the cast because
  // casting a double outside the 32-bit range is undefined. With c = 240.7, k is 240, so AND turns
  // 255 into 240 and 15 into 0.
  const SInt32 k = !(t == t) ? 0 : SInt32(std::clamp(t, -2147483648.0, 2147483647.0));
  const double ln255 = std::log(255.0);
  for (int i = 0; i < 256; ++i) {
    switch (code) {
      case 1: table[i] = Roundawaybyte(i + c); break;
      case 2: table[i] = Roundawaybyte(i - c); break;
      case 3: table[i] = Roundawaybyte(i * c); break;
      case 4: table[i] = Roundawaybyte(i / c); break;
      case 5: table[i] = UInt8(std::clamp(i & k, 0, 255)); break;
      case 6: table[i] = UInt8(std::clamp(i | k, 0, 255)); break;
      case 7: table[i] = UInt8(std::clamp(i ^ k, 0, 255)); break;
      // Scaled so that 1 maps to 0 and 255 to itself; 10 gives 2.303 x 255 / 5.541, about 106.
      // Zero has no logarithm and is set to 0 apart.
      case 8: table[i] = i == 0 ? 0 : Roundawaybyte(std::log(double(i)) * 255.0 / ln255); break;
      default: table[i] = UInt8(i); break;
    }
  }
}

Str255 Realarithmetictitle(const Str255& title, SInt32 code, double c) {
  static const char kSign[] = {'+', '-', '*', '/'};
  const SInt16 d = c == std::trunc(c) ? 0 : c < 1 ? 3 : c < 10 ? 2 : 1;
  Str255 t = title;
  t += Str255(std::string(1, kSign[std::clamp<SInt32>(code, 1, 4) - 1]));
  Str255 num = Realtostring(c, 1, d);
  Stripspaces(num);
  t += num;
  return t;
}

void Realarithmetic(SInt32 code, double c) {
  PicInfo* src = Info;
  if (src == NoInfo || code < 1 || code > 4) return;
  // Dividing by 1.25 becomes a gain of 0.8, so one gain-and-offset pass serves all four
  // operations.
  switch (code) {
    case 1: Mathgain = 1; Mathoffset = c; break;
    case 2: Mathgain = 1; Mathoffset = -c; break;
    case 3: Mathgain = c; Mathoffset = 0; break;
    default: Mathgain = 1 / c; Mathoffset = 0; break;
  }
  // Taken now because Newrealwindow makes the new image current; Domath is then given the source
  // by this number.
  const SInt32 pid = src->PicID;
  if (!Newrealwindow(Realarithmetictitle(src->Title, code, c), src->ImageWidth, src->ImageHeight)) return;
  PicInfo* dst = Info;
  Currentmathop = kMathCopy;
  RealImageMath = true;
  Domath(pid, pid, dst, dst->PicRect);
}

void Doarithmetic(SInt32 code, double constant) {
  if (Info == NoInfo || code < 1 || code > 8) return;
  // A calibrated image turns the real result on before the dialog opens, so its box starts ticked
  // and the user can still untick it.
  if (Info->DensityFunction != 10) RealArithmetic = true;
  double c = constant;
  // Macros and the cell analyses give the constant themselves.
  const bool ask = !Macro && !DoingBRISCA;
  if (ask) {
    const Arithmeticprompt& a = kPrompts[code - 1];
    if (code <= 4) {
      if (!constantdialog(a, c)) return;
      if (code == 3 && c < 0) {
        Puterror("Constant must be positive.");
        return;
      }
      if (code == 4 && c <= 0) {
        Puterror("Constant must be nonzero and positive.");
        return;
      }
    } else if (code <= 7) {
      bool cancelled = false;
      c = Getint(a.prompt, SInt16(a.proposed), cancelled);
      if (cancelled) return;
    } else {
      if (!Checkcalibration()) return;
      c = 0;
    }
  } else if (code == 4 && c == 0) {
    Puterror("Constant must be nonzero and positive.");
    return;
  }
  // Only a constant asked for here can lead to a real image; with Macro, DoingBRISCA or
  // AstroBatchProc set, the same code goes through the table, whatever RealArithmetic says.
  if (RealArithmetic && code <= 4 && ask && !AstroBatchProc) {
    Realarithmetic(code, c);
    return;
  }
  Lookuptable table;
  Arithmetictable(code, c, table);
  Applytable(table);
  if (code <= 4) Removedensitycalibration();
  Updatepicwindow();
}

void Makebinary() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Lookuptable table;
  if (DensitySlicing) {
    ThresholdToForeground = NonThresholdToBackground = true;
    // The user's two colour indexes are lent to Getlookuptable so that its table holds 0 and 255,
    // and put back at once, since later drawing would otherwise use the borrowed ones.
    const SInt16 bg = BackgroundIndex, fg = ForegroundIndex;
    BackgroundIndex = 0;
    ForegroundIndex = 255;
    Getlookuptable(table);
    BackgroundIndex = bg;
    ForegroundIndex = fg;
  } else if (!p->Thresholding) {
    Puterror("Sorry, but you must be thresholding or density slicing to use Make Binary.");
    return;
  } else {
    // While thresholding, LutStart holds the level, so it is read before Resetgraymap is called.
    // With a level of 125, 124 becomes 0 and 125 becomes 255.
    const SInt32 level = p->LutStart;
    for (int i = 0; i < 256; ++i) table[i] = i >= level ? 255 : 0;
  }
  // The pixels first, then the grey map: the map's own redraw of the image
  // (on a direct-colour screen) then shows the result, and is the only one.
  Applytable(table, true);
  const bool redrawn = Resetgraymap();
  p->BinaryPic = true;
  if (!redrawn) showtable();
}

bool Contrastlimits(const SInt32 h[256], SInt32& a, SInt32& b) {
  SInt64 total = 0;
  for (int i = 0; i < 256; ++i) total += h[i];
  // Small images are held to the floor: 10000 pixels give 2, raised to 4, so a count of 4 is
  // passed over and 5 is taken. A million pixels give 200.
  const SInt64 t = std::max<SInt64>(4, total / 5000);
  // The starting values are crossed, so when no level passes the limit a stays 255, b stays 0 and
  // the result is false.
  a = 255;
  for (int i = 0; i < 256; ++i)
    if (h[i] > t) {
      a = i;
      break;
    }
  b = 0;
  for (int i = 255; i >= 0; --i)
    if (h[i] > t) {
      b = i;
      break;
    }
  return a < b;
}

void Enhancecontrast() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (p->LutMode == 4) {
    Puterror("Sorry, but you can not contrast enhance true color images.");
    return;
  }
  if (Notinbounds()) return;
  Stopdigitizing();
  SInt32 h[256];
  countlevels(h);
  SInt32 a = 0, b = 0;
  if (Contrastlimits(h, a, b)) {
    Setuplutundo();
    if (Isgrayscalelut()) p->LutMode = 3;
    p->LutStart = a;
    p->LutEnd = b;
    Updatelut();
    p->Changes = true;
    showtable();
  }
  Sessionlog("Enhance Contrast");
}

void Applyenhancecontrast() {
  Enhancecontrast();
  Applylookuptable();
}

void Equalizedlevels(const SInt32 h[256], UInt8 levels[256]) {
  SInt64 n = 0;
  for (int i = 0; i < 256; ++i) n += h[i];
  const single s = n > 0 ? single(255) / single(n) : 0.0f;
  single v = 0;
  // Sums from the top down, so higher levels come out darker. The rounded value is carried on:
  // with half the pixels at 149 and half at 100, 127.5 rounds to 128 at 149, then 255.5 at 100
  // rounds to 256, which the cap brings to 255 before the cast to a byte.
  for (int i = 255; i >= 0; --i) {
    v = std::min<single>(255.0f, std::round(single(h[i]) * s + v));
    levels[i] = UInt8(v);
  }
}

void Equalizehistogram() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (p->LutMode != 3 && p->LutMode != 5) {
    Puterror("Sorry, but you can only do histogram equalization on grayscale images.");
    return;
  }
  if (Notinbounds()) return;
  Stopdigitizing();
  SInt32 h[256];
  countlevels(h);
  UInt8 levels[256];
  Equalizedlevels(h, levels);
  Setuplutundo();
  ColorSpec t[256];
  for (int i = 0; i < 256; ++i) {
    t[i] = p->CTable[i];
    t[i].rgb.red = t[i].rgb.green = t[i].rgb.blue = UInt16(levels[i] * 256);
  }
  for (int i = 0; i < 256; ++i) p->CTable[i] = t[i];
  p->LutMode = 5;
  Setuppseudocolor();
  p->Changes = true;
  showtable();
  Sessionlog("Equalize Histogram");
}

SInt32 Intermeanslevel(const SInt32 hist[256], bool withEnds) {
  double h[256];
  for (int i = 0; i < 256; ++i) h[i] = hist[i];
  if (!withEnds) h[0] = h[255] = 0;
  int lo = 0, hi = 255;
  while (lo < 256 && h[lo] == 0) ++lo;
  while (hi >= 0 && h[hi] == 0) --hi;
  // No level or a single one in use leaves nothing to split. Past this point both ends hold
  // pixels, so each side of every split below is non-empty.
  if (lo >= hi) return 128;
  double d = 128;
  for (int L = lo; L <= hi - 1; ++L) {
    double n1 = 0, s1 = 0, n2 = 0, s2 = 0;
    for (int i = lo; i <= L; ++i) n1 += h[i], s1 += i * h[i];
    for (int i = L + 1; i <= hi; ++i) n2 += h[i], s2 += i * h[i];
    const double m1 = n1 > 0 ? s1 / n1 : 0, m2 = n2 > 0 ? s2 / n2 : 0;
    d = (m1 + m2) / 2;
    // Raises the split until it catches up with the midpoint of the two means. Equal peaks at 50
    // and 200 give 125 for every split, and the loop stops at L = 124, the first where 125 < L +
    // 2.
    if (d < L + 2) break;
  }
  return Roundaway(d);
}

void Autothreshold() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (!p->RoiShowing) {
    Selectall(true);
  }
  SInt32 h[256];
  countlevels(h);
  OptionKeyWasDown = Optionkeydown();
  const SInt32 level = Intermeanslevel(h, OptionKeyWasDown);
  Enablethresholding(SInt16(level));
  showtable();
  Drawlabels("Thresh:", "", "");
  Show1zvalue(level, p->Coefficients[0] + p->Coefficients[1] * level);
}

void Photomode() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr || !p->OffscreenPort) return;
  Killroi();
  Rect content;
  Getwindowrect(p->Wptr, content);
  const SInt16 oldLeft = content.left, oldTop = content.top;
  const bool moving = OptionKeyWasDown;
  if (moving) {
    // Up against the top of the screen, across where it was.
    MoveWindow(p->Wptr, content.left, 0, false);
    Getwindowrect(p->Wptr, content);
  }
  // The image alone on the screen: a plain window over everything, erased in
  // the background colour, with the image where its window shows it.
  const Rect screen = (**GetMainDevice()).gdRect;
  WindowPtr cover = NewCWindow(nullptr, &screen, Str255(), true, plainDBox, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (cover) {
    GrafPtr savePort;
    GetPort(&savePort);
    SetPort(GetWindowPort(cover));
    Setupoffscreendevices();
    RGBColor back = (**(**(**Osgdevice).gdPMap).pmTable).ctTable[std::clamp<SInt16>(BackgroundIndex, 0, 255)].rgb;
    RGBBackColor(&back);
    Rect all = screen;
    EraseRect(&all);
    Rect dst = content;
    CopyBits(Osportbmptr(p), GetPortBitMapForCopyBits(GetWindowPort(cover)), &p->SrcRect, &dst, srcCopy, nullptr);
    // Drops clicks already queued, so that an earlier one does not end the display at once.
    FlushEvents(everyEvent, 0);
    Waitformouse();
    // The old port comes back first; disposing of the cover while its port is current would leave
    // the current port pointing at a freed one.
    SetPort(savePort);
    DisposeWindow(cover);
  }
  FlushEvents(everyEvent, 0);
  if (moving) MoveWindow(p->Wptr, oldLeft, oldTop, false);
  Updatepicwindow();
}
