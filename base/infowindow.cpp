/*
 * Draws the lower part of the Info window: either a message or the measurements of row Mcount.
 * Showinfo chooses and clears the area, then moves a Lines object on once before each read-out.
 * Drawing also changes shared state: it stores the row's integrated density and background,
 * settles whether user column 5 holds a unit, and sets Mcount2. An early return leaves all of that
 * untouched.
 */
#include "base/infowindow.h"

#include <algorithm>
#include <cmath>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "base/resultrecords.h"
#include "measure/units.h"
#include "measure/resultstext.h"
#include "platform/events/events.h"
#include "plots/histogram.h"

namespace {


// Units as the read-outs spell them.
Str255 displayUnit(const Str11& u) {
  if (u.view() == "inch") return "inches";
  if (u.view() == "meter") return "meters";
  if (u.view() == "mile") return "miles";
  return Str255(u);
}

// Keeps the pen position for the read-outs. Call next() before drawing a line, not after it, so
// the starting v lies one line above the first text.
class Lines {
 public:
  Lines(SInt16 h, SInt16 v) : h_(h), v_(v) {}
  void next() {
    v_ = SInt16(v_ + Vlocspacing);
    // With the default spacing of 11 the limit is 49.5, so a column holds baselines 11, 22, 33 and
    // 44, and the fifth line starts a new one. Columns right of Infohstart advance by 30 less than
    // the full width: 154, 274, 394.
    if (HorizontalInfoWindow && v_ > 4.5 * Vlocspacing) {
      if (h_ > Infohstart) h_ = SInt16(h_ - 30);
      h_ = SInt16(h_ + Infocolumnwidth);
      v_ = Infovstart;
    }
    MoveTo(h_, v_);
  }

 private:
  SInt16 h_, v_;
};

}  // namespace

double Integrateddensitybackground(bool smooth) {
  SInt64 h[256], t[256];
  // The factor ten keeps some of the fraction that the integer divisions below would drop. It
  // needn't be taken out again, as only the position of the peak is used.
  for (int i = 0; i < 256; ++i) h[i] = SInt64(Histogram[i]) * 10;
  if (smooth)
    for (int pass = 0; pass < 15; ++pass) {
      // Each pass reads from this copy, so a bin is never averaged with a neighbour already
      // smoothed in the same pass. A lone 1000 becomes 250, 500, 250 after one pass.
      std::copy(h, h + 256, t);
      // The first bin's weights add up to 4 like the others', so a flat
      // histogram keeps its level there.
      h[0] = (3 * t[0] + t[1]) / 4;
      for (int i = 1; i <= 254; ++i) h[i] = (t[i - 1] + 2 * t[i] + t[i + 1]) / 4;
      h[255] = t[255];
    }
  const SInt32 lo = std::clamp<SInt32>(Results.Minvalue, 0, 255);
  // Level 255 can't be chosen. If the lowest value lies above this limit, the loop doesn't run and
  // the result is 0.
  const SInt32 hi = std::min<SInt32>(SInt32(std::round(Results.Meanvalue)), 254);
  // Starting at zero with a strict comparison passes over empty bins and lets the lowest of equal
  // peaks win.
  SInt64 best = 0;
  SInt32 level = -1;
  for (SInt32 i = lo; i <= hi; ++i)
    if (h[i] > best) {
      best = h[i];
      level = i;
    }
  return level >= 0 ? Cvalue[level] : 0.0;
}

void Showinfo() {
  if (Suppressmessages || DoingKaryotype || !Infowindow) return;
  const PicInfo* p = Info;
  SInt16 h = Infohstart;
  // Leaves room for the live read-outs above: by default the area starts at 55, or at 77 for the
  // image class tested next, and a LEEDIVstack adds 44 more.
  SInt16 v = SInt16(Infovstart + 4 * Vlocspacing);
  if (p && p->ImageClass == 24) v = SInt16(Infovstart + 6 * Vlocspacing);
  if (p && p->LEEDIVstack) v = SInt16(v + 4 * Vlocspacing);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Infowindow));
  TextFont(monaco);
  TextSize(9);
  // In this mode the characters paint their own background, so new values cover old ones even when
  // the area isn't erased during a drag.
  TextMode(srcCopy);
  Rect r = HorizontalInfoWindow ? MakeRect(Infovstart - 9, Infohstart + Infocolumnwidth, Rheight, Rwidth)
                                : MakeRect(v, h, Rheight, Rwidth);
  // While a slice or threshold is dragged the old values stay: no flicker.
  const bool dragging = (DensitySlicing || (p && p->Thresholding)) && Button();
  if (!dragging) EraseRect(&r);
  const SInt32 m = Mcount;
  if (!Infomessage.empty()) {
    TETextBox(Infomessage.view().data(), Infomessage.length(), &r, teFlushLeft);
  } else if (m >= 0 && size_t(m) < Mean.size() && size_t(m) < User6.size()) {
    // The other columns are indexed with i without a check of their own, so they must be as long
    // as Mean and User6.
    const size_t i = size_t(m);
    if (HorizontalInfoWindow) {
      h = SInt16(Infohstart + Infocolumnwidth);
      // One line higher than the top, because the first next() adds the spacing back.
      v = SInt16(Infovstart - Vlocspacing);
    }
    Lines line(h, v);
    const bool calibrated = p && p->SpatiallyCalibrated;
    const Str255 unit = calibrated ? Str255(" ") + displayUnit(p->XYUnit) : Str255();
    const Str255 valueUnit = p && p->DensityFunction != 10 ? Str255(" ") + p->ZUnit : Str255();
    const SInt16 W = Infowidth;
    const SInt32 pixels = Pixelcount[i];
    if (ShowCount) {
      line.next();
      Drawbstring("Count ");
      Drawgpcstr("# ");
      Drawreal(m, 4, 0);
    }
    if (Measured(0)) {
      line.next();
      Drawbstring("Area: ");
      if (calibrated) {
        const double a = Marea[i];
        // Fewer decimals as the area grows: 0.5 is drawn with four, 12.3 with two, 1500 with none.
        const SInt16 d = a < 1 ? 4 : a < 10 ? 3 : a < 100 ? 2 : a < 1000 ? 1 : 0;
        Drawreal(a, W, d);
        Drawgpcstr(Str255(" sq ") + displayUnit(p->XYUnit) + "  ");
      } else {
        Drawgpcstr(Numtogpcstr(pixels) + " sq pix");
      }
    }
    if (Measured(1)) {
      line.next();
      Drawbstring("Mean: ");
      Drawreal(Mean[i], W, Precz);
      // Here the mean is followed by a percentage of 256 instead of a unit: 128 gives 50%.
      if (p && p->DensityFunction == 10) Drawgpcstr(Str255("   (") + Numtogpcstr(SInt32(std::round(Mean[i] / 2.56))) + "%)");
      else Drawgpcstr(valueUnit);
    }
    if (Measured(2) && pixels >= 2) {
      line.next();
      Drawbstring("StDv: ");
      Drawreal(Sd[i], W, Precz);
      Drawgpcstr(valueUnit);
    }
    if (Measured(10) && pixels >= 2) {
      line.next();
      Drawbstring(" Min: ");
      Drawreal(Mmin[i], W, Precz);
      Drawgpcstr(valueUnit);
      line.next();
      Drawbstring(" Max: ");
      Drawreal(Mmax[i], W, Precz);
      Drawgpcstr(valueUnit);
    }
    // Points, like lengths and angles below, bring up their lines even when that measurement isn't
    // chosen.
    if (Measured(3) || Npoints >= 1) {
      line.next();
      Drawbstring("   X: ");
      Drawreal(Xcenter[i], W, Precx);
      Drawgpcstr(unit);
      line.next();
      Drawbstring("   Y: ");
      Drawreal(Ycenter[i], W, Precx);
      Drawgpcstr(unit);
    }
    if (Measured(4)) {
      line.next();
      Drawbstring("Mode: ");
      Drawreal(Mode[i], W, Precz);
    }
    if (Measured(5) || Nlengths >= 1) {
      line.next();
      Drawbstring(" Len: ");
      Drawreal(Perimlen[i], W, Precx);
      Drawgpcstr(unit);
    }
    if (Measured(6)) {
      line.next();
      Drawbstring(Majorlabel + ": ");
      Drawreal(Majoraxis[i], W, Precx);
      Drawgpcstr(unit);
    }
    if (Measured(7)) {
      line.next();
      Drawbstring(Minorlabel + ": ");
      Drawreal(Minoraxis[i], W, Precx);
      Drawgpcstr(unit);
    }
    if (Measured(8) || Nangles >= 1) {
      line.next();
      Drawbstring("Angl: ");
      Drawreal(Orientation[i], W, 1);
      Drawgpcstr("\xA1");
    }
    double iden = 0, bklv = 0;
    if (Measured(9)) {
      // The background comes from the shared Histogram and Results, not from row i, so these must
      // still describe that row. With a mean of 120, a background of 20 and an area of 50 the
      // density is 5000.
      bklv = Integrateddensitybackground(!Optionkeydown());
      iden = (Mean[i] - bklv) * Marea[i];
      line.next();
      Drawbstring("IDen: ");
      Drawreal(iden, W, Precz);
      line.next();
      Drawbstring("BkLv: ");
      Drawreal(bklv, W, Precz);
    }
    // Stored on each draw of the row; without measurement 9 both become zero.
    Integrateddensity[i] = single(iden);
    Idbackground[i] = single(bklv);
    if (Measured(11)) {
      const std::vector<single>* box[] = {&Xbboxloc, &Ybboxloc, &Xbboxsiz, &Ybboxsiz};
      const char* labels[] = {" xBB: ", " yBB: ", " wBB: ", " hBB: "};
      for (int k = 0; k < 4; ++k) {
        line.next();
        Drawbstring(labels[k]);
        Drawreal((*box[k])[i], W, 0);
      }
    }
    if (Measured(12)) {
      line.next();
      Drawbstring(User1label + ": ");
      Drawreal(User1[i], W, Precz);
    }
    if (Measured(13)) {
      line.next();
      Drawbstring(User2label + ": ");
      Drawreal(User2[i], W, Precz);
    }
    if (Measured(14)) {
      single L = Belowslice, H = Aboveslice;
      // An inverting calibration turns the order of the limits round, so they are swapped to keep
      // the smaller one under the low label.
      if (Invertingcalibrationfunction()) std::swap(L, H);
      if (Doingkestrahistogram) {
        line.next();
        Drawbstring("  Low: ");
        Drawreal(L, 4, 1);
        Drawgpcstr(" %  ");
        line.next();
        // A next() with nothing drawn after it leaves a blank line.
        line.next();
        Drawbstring("       ");
        Drawreal(User3[i], 4, 1);
        Drawgpcstr(" %  ");
        line.next();
        line.next();
        Drawbstring(" High: ");
        Drawreal(H, 4, 1);
        Drawgpcstr(" %  ");
        line.next();
        line.next();
        line.next();
        Drawgpcstr("Press 'i' to calculate the");
        line.next();
        Drawgpcstr("inclination using these limits");
      } else {
        line.next();
        Drawbstring(User3label + ": ");
        Drawreal(User3[i], W, Precz);
        if (User3label.view().find('%') != std::string_view::npos) Drawgpcstr(" %  ");
        if (User3label.view().find("Ph%") != std::string_view::npos) {
          line.next();
          Drawbstring(" Lo%: ");
          Drawreal(L, W, Precz);
          Drawgpcstr(" %  ");
          line.next();
          Drawbstring(" Hi%: ");
          Drawreal(H, W, Precz);
          Drawgpcstr(" %  ");
        }
      }
    }
    if (Measured(15)) {
      line.next();
      Drawbstring(User4label + ": ");
      Drawreal(User4[i], W, Precz);
      if (User4label.view().find('%') != std::string_view::npos) Drawgpcstr(" %  ");
    }
    const double u5 = User5[i];
    const double n = std::round(u5 + 1000000.0);
    // A unit is stored as its number less 1000000: -999993 gives 7 and counts as a unit. An
    // ordinary 12.5 gives 1000013, is clamped to 32767 and then fails the closeness test. The
    // clamp has to come before the cast, which is undefined for values outside SInt16.
    Tempint = SInt16(std::clamp<double>(n, -32768, 32767));
    User5isunit = std::fabs(1000000.0 + u5 - Tempint) < 0.01;
    if (User5isunit) User5label = "Unit";
    if (Measured(16)) {
      line.next();
      Drawbstring(User5label + ": ");
      if (User5isunit) Drawgpcstr(Unitabbreviation(Tempint));
      else Drawreal(u5, W, Precz);
    }
    if (Measured(17)) {
      line.next();
      Drawbstring(User6label + ": ");
      Drawgpcstr(User6[i]);
    }
  }
  // Puts the buffered drawing on the screen now, without waiting for the event loop.
  QDFlushPortBuffer(GetWindowPort(Infowindow), nullptr);
  SetPort(saved);
  Mcount2 = Mcount;
}
