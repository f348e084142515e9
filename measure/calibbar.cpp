/*
 * Sizes a scale bar for the current image and paints it, with its label, into the image's pixels.
 * Displaycalibbar turns away an image without a usable scale, then Choosecalibbarlength fills
 * shared arrays with three candidate lengths, their labels and the dialog's titles. The dialog
 * edits the global settings in place, and drawbar reads those settings and the arrays, so the
 * lengths must be chosen for this image before either runs. A macro or a held Option key skips the
 * dialog and draws with the settings as they stand.
 */
#include "measure/calibbar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "state/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/quickdraw.h"
#include "state/settings.h"

namespace {

constexpr SInt16 kCalibbarDialog = 1400;

SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }

Str31 cut31(const std::string& s) { return Str31(std::string_view(s).substr(0, 31)); }

// The label of a candidate below one unit: in the next smaller unit where
// the image's has one, else in the image's own unit with the decimals it needs.
std::string smalllabel(double v, const std::string& unit) {
  auto number = [](double x) {
    if (x < 1) return std::string(Realtostring(x, 3, 1).view());
    return std::to_string(Roundaway(x));
  };
  // 0xB5 is the micro sign in Mac Roman, so 0.5 of that unit reads 500 nm. Units other than these
  // three keep their own name and get decimals instead.
  if (unit == "\xB5m") return std::string(" ") + number(v * 1000) + " nm";
  if (unit == "mm") return std::string(" ") + number(v * 1000) + " \xB5m";
  if (unit == "nm") return std::string(" ") + number(v * 1000) + " pm";
  return std::string(" ") + std::string(Realtostring(v, 1, std::max<SInt16>(Setprecision(v), 1)).view()) + " " + unit;
}

// Dialog 1400; false when cancelled.
bool calibbardialog() {
  // Clicks change the settings at once, so Cancel needs these copies to restore them.
  const SInt16 keptStyle = CalibBarStyle, keptCorner = CalibBarCorn, keptScale = CalibBarScale,
               keptLabel = CalibBarLabel;
  const bool keptSuppress = SupprBarLabel;
  DialogPtr d = Getgreydialog(kCalibbarDialog);
  if (!d) return false;
  HideDialogItem(d, UseORVdlogs && !Macosx ? 19 : 35);
  for (SInt16 k = 0; k < 3; ++k) Setnmdlogcontitle(d, SInt16(12 + k), Dialogstrarray[k]);
  for (SInt16 k = 0; k < 2; ++k) Setnmdlogcontitle(d, SInt16(20 + k), Labelsizearray[k]);
  auto enable = [&](SInt16 item, bool on) {
    if (on) Enablenmdlogcon(d, item);
    else Disablenmdlogcon(d, item);
  };
  enable(25, false);
  enable(26, false);
  // Sets the controls from the settings before each event, which keeps a radio group to one lit
  // button: style 2 lights item 5 and clears the rest of 3 to 7.
  auto show = [&] {
    for (SInt16 i = 3; i <= 7; ++i) Setdlogitem(d, i, i == CalibBarStyle + 3);
    for (SInt16 i = 8; i <= 11; ++i) Setdlogitem(d, i, i == CalibBarCorn + 8);
    for (SInt16 i = 12; i <= 14; ++i) Setdlogitem(d, i, i == CalibBarScale + 12);
    for (SInt16 i = 20; i <= 21; ++i) Setdlogitem(d, i, i == CalibBarLabel + 20);
    enable(20, !SupprBarLabel);
    enable(21, !SupprBarLabel);
    Setdlogitem(d, 22, !SupprBarLabel);
    Setdlogitem(d, 25, !Useangstroms);
    Setdlogitem(d, 26, Useangstroms);
    Setdlogitem(d, 36, AutoDCBafterPS);
  };
  do {
    show();
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 item = Itemhit;
    if (item >= 3 && item <= 7) CalibBarStyle = SInt16(item - 3);
    else if (item >= 8 && item <= 11) CalibBarCorn = SInt16(item - 8);
    else if (item >= 12 && item <= 14) CalibBarScale = SInt16(item - 12);
    else if (item >= 20 && item <= 21) CalibBarLabel = SInt16(item - 20);
    else if (item == 22) SupprBarLabel = !SupprBarLabel;
    else if (item == 36) AutoDCBafterPS = !AutoDCBafterPS;
    else if (item == 37) Showhidehelp();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  if (Itemhit == 2) {
    CalibBarStyle = keptStyle;
    CalibBarCorn = keptCorner;
    CalibBarScale = keptScale;
    CalibBarLabel = keptLabel;
    SupprBarLabel = keptSuppress;
    return false;
  }
  return true;
}

void drawbar(PicInfo* p) {
  const SInt32 width = p->ImageWidth, height = p->ImageHeight;
  const SInt32 t = Roundaway(width / 300.0), ht = 5 * t;
  const SInt32 mx = Roundaway(width / 20.0), my = Roundaway(height / 30.0);
  const SInt16 scale = std::clamp<SInt16>(CalibBarScale, 0, 2);
  const SInt32 s = Barsizearray[scale];
  const Str255 label = Calibstrarray[scale];
  const SInt16 keptSize = CurrentSize, keptForeground = ForegroundIndex;
  const Style keptStyle = Currentstyle;
  const SInt32 keptBack = TextBack;
  if (CalibBarLabel == 1) CurrentSize = Optimumlabelsize;
  const SInt32 ts = CurrentSize;
  SInt32 x = mx, y = my;
  switch (std::clamp<SInt16>(CalibBarCorn, 0, 3)) {
    case 0: break;
    case 1: x = width - mx - s; break;
    case 2: y = height - my - 2 * ht - ts; break;
    default:
      x = width - mx - s;
      y = height - my - 2 * ht - ts;
      break;
  }
  // Black on a light background, white on a dark one (index 0 is white).
  SInt32 sum = 0, n = 0;
  // Averages the row the crossbar will cover, so this must come before painting. A mean of 200
  // gives 0, white; the test of n guards a bar of no length.
  for (SInt32 k = 0; k < s; ++k) {
    sum += Mygetpixel(x + k, y + ht);
    ++n;
  }
  const SInt16 colour = n > 0 && sum / n > 128 ? 0 : 255;
  // Holds the rectangle painted last, from which the label and the refreshed area are placed;
  // painting the ticks after the crossbar would move the label.
  Rect last{};
  auto paint = [&](SInt32 top, SInt32 left, SInt32 bottom, SInt32 right) {
    last = Rect{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)};
    PaintRect(&last);
  };
  Drawintoimage(p, [&] {
    PenNormal();  // a solid black pattern
    Setforecolour(colour);
    auto ticks = [&](SInt32 h) {
      paint(y, x, y + 2 * h, x + 2 * t);
      // The left edges of the two ticks are s apart, which is the length the label states.
      paint(y, x + s, y + 2 * h, x + s + 2 * t);
    };
    auto crossbar = [&](SInt32 len) { paint(y + ht - t, x, y + ht + t, x + len + 2 * t); };
    switch (std::clamp<SInt16>(CalibBarStyle, 0, 4)) {
      case 0:
        ticks(ht);
        crossbar(s);
        break;
      case 1:
        ticks(ht / 2);
        crossbar(s);
        break;
      // Without ticks the crossbar's own ends mark the length, so the 2 * t that crossbar adds is
      // taken off beforehand.
      case 2: crossbar(s - 2 * t); break;
      case 3: ticks(ht); break;
      default: paint(y, x, y + 2 * ht, x + s); break;
    }
  });
  SInt32 baseline = last.bottom;
  if (!SupprBarLabel) {
    // Style 3 has no crossbar, so its label sits between the ticks, half a text size below their
    // middle; otherwise it goes under the bar, 24 pixels down for size 18.
    baseline = CalibBarStyle == 3 ? last.bottom - ht + ts / 2 : last.bottom + (4 * ts) / 3;
    Currentstyle = bold;
    ForegroundIndex = colour;
    TextBack = 0;
    Drawtextstring(label, Point{clamp16(baseline), clamp16(x + t + s / 2)}, 1);
  }
  Updatescreen(Rect{clamp16(y), clamp16(x), clamp16(std::max<SInt32>(last.bottom, baseline)), last.right});
  CurrentSize = keptSize;
  Currentstyle = keptStyle;
  ForegroundIndex = keptForeground;
  TextBack = keptBack;
  p->Changes = true;
}

}  // namespace

void Choosecalibbarlength(SInt32 width, double pixpermicron, const Str255& unit) {
  Pixpermicron = single(pixpermicron);
  Nummicrons = 1;
  SInt32 len = Roundaway(Pixpermicron);
  // The steps double or halve the length; far beyond any image they stop.
  for (int guard = 0; guard < 400 && width > 0; ++guard) {
    // The accepted range is wider than a factor of two, so doubling or halving alone cannot jump
    // across it: 11 percent doubles to 22, 36 halves to 18.
    const SInt32 pc = Roundaway(double(len) / width * 100);
    if (pc >= 12 && pc <= 35) break;
    if (pc < 12) Nummicrons *= 2;
    else Nummicrons *= 0.5f;
    Checkmantissa(Nummicrons);
    len = Roundaway(double(Pixpermicron) * Nummicrons);
  }
  const std::string u(unit.view());
  UsingOnlyMicrons = u == "\xB5m";
  const single factors[3] = {0.5f, 1.0f, 2.0f};
  for (int k = 0; k < 3; ++k) {
    single v = Nummicrons * factors[k];
    Checkmantissa(v);
    Barsizearray[k] = clamp16(Roundaway(double(Pixpermicron) * v));
    std::string label;
    if (v >= 0.9995f) {
      label = std::string(" ") + std::to_string(Roundaway(v)) + " " + u;
    } else {
      UsingOnlyMicrons = false;
      label = smalllabel(v, u);
    }
    Calibstrarray[k] = cut31(label);
    Dialogstrarray[k] = cut31(label + " = " + std::to_string(Barsizearray[k]) + " pixels");
  }
  const SInt32 sz = Roundaway(width / 20.0);
  // A twentieth of the width, fitted to a fixed size up to 99: width 400 gives 20, hence 24
  // points. From 100 up the number itself is used.
  Optimumlabelsize = SInt16(sz <= 12 ? 12 : sz <= 15 ? 14 : sz <= 19 ? 18 : sz <= 26 ? 24 : sz <= 99 ? 36 : std::min<SInt32>(sz, 32767));
  Labelsizearray[0] = cut31(" Current Size = " + std::to_string(CurrentSize) + " pt");
  Labelsizearray[1] = cut31(" Optimum = " + std::to_string(Optimumlabelsize) + " pt");
}

void Displaycalibbar() {
  PicInfo* p = Info;
  if (p == NoInfo || p->ImageWidth <= 0) {
    Putmessage("You must have an image open to use this command.");
    return;
  }
  if (!p->SpatiallyCalibrated) {
    Putmessage("The spatial scale of this image is not specified.");
    return;
  }
  // The negated comparison makes NaN fail too. A zero scale would keep the bar at 0 pixels however
  // often the length doubled.
  if (!(p->XScale > 1e-9) || !std::isfinite(p->XScale)) {
    Putmessage("Image magnification not known. Load original image to calibrate scale.");
    return;
  }
  Choosecalibbarlength(p->ImageWidth, p->XScale, Str255(p->XYUnit.view()));
  // The dialog opens only if the first two tests let it; on Cancel, or if it could not be made,
  // the image stays as it was.
  if (!Macro && !OptionKeyWasDown && !calibbardialog()) return;
  drawbar(p);
}
