/*
 * Turns a grey image into c-axis inclinations in degrees, in steps that share Info, Histogram,
 * Slicestart, Sliceend and Tindexinfo. Inclinationfromhistogram takes the limits, automatically or
 * in its own event loop, and rewrites the image as 0 to 90 degrees while reflected pixels are
 * marked with 255 in the tilt-index image. Tiltanalysis then toggles marks by comparing prestack
 * slices, and Processtindeximage may filter them. Finishinclination folds the marked pixels of
 * Incinfo to 180 minus their value and disposes of the tilt-index image, so it has to come last.
 */
#include "polarisation/inclination.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "measure/readouts.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "display/histogram.h"
#include "display/thresholding.h"
#include "display/selection.h"
#include "display/lutwindow.h"
#include "display/lut.h"
#include "measure/results.h"
#include "base/infowindow.h"
#include "shell/shell.h"
#include "polarisation/azinc.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/logblocks.h"
#include "polarisation/luttables.h"
#include "polarisation/prestack.h"
#include "display/slicepixels.h"
#include "process/copies.h"
#include "process/filter.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/timing.h"

namespace {

std::string fixed(double v, int decimals) { return Fixedtext(v, 0, decimals); }

// Selects all so that the count covers the whole current image, then drops the selection. Callers
// read the shared Histogram afterwards, and each call replaces the counts of the one before.
void wholeHistogram() {
  Selectall(false);
  Getrecthistogram();
  Killroi();
}

}  // namespace

void Histolimits(const SInt32* H, SInt16 level, SInt16& lower, SInt16& upper) {
  SInt64 N = 0;
  for (int i = 0; i < 256; ++i) N += H[i];
  // A limit is the first level at which the running count exceeds T, not merely reaches it. With
  // level 3 and 1000 pixels T is 30; 20 pixels at level 10 and 15 at level 11 give 20, then 35, so
  // lower is 11. The product is taken in 64 bits so that a large count does not overflow. An empty
  // histogram never exceeds 0 and ends with lower 255 and upper 0.
  const SInt64 T = SInt64(level) * N / 100;
  SInt64 count = 0;
  int i = 0;
  for (;; ++i) {
    count += H[i];
    if (count > T || i == 255) break;
  }
  lower = SInt16(i);
  count = 0;
  for (i = 255;; --i) {
    count += H[i];
    if (count > T || i == 0) break;
  }
  upper = SInt16(i);
}

SInt16 Inclinationof(SInt32 s66, SInt16 lower, SInt16 upper, const SInt16* lut, bool& reflected) {
  reflected = false;
  // Equal limits leave no range to map: every pixel lies at the limit.
  if (upper == lower) return SInt16(90 - lut[0]);
  // The weights behind s66 total 66, so the division gives the smoothed grey value. With limits 50
  // and 150, grey 100 gives c = 0.5, index 128 and, with the default table, 90 - 45 = 45 degrees.
  const double c = (s66 / 66.0 - lower) / double(upper - lower);
  double d = std::fabs(c);
  // From the upper limit on, the value is folded back: grey 170 with limits 50 and 150 gives 1.2,
  // then 0.8, index 204 and 90 - 63 = 27 degrees, with reflected set. A value just below the lower
  // limit is folded by fabs alone and leaves reflected false.
  if (d > 0.999) {
    reflected = true;
    d = 2 - d;
  }
  // Beyond two range widths the reflection leaves the table: held at its ends.
  const int i = std::clamp(Roundaway(255 * d), 0, 255);
  return SInt16(90 - lut[i]);
}

// Inverts the mark rather than setting it, so a pixel reflected at the histogram limits and later
// picked by the tilt analysis ends at 0 again.
void Toggletindexpixel(SInt32 x, SInt32 y) {
  if (!Tindexinfo || !Infoexists(Tindexinfo)) return;
  UInt8* row = Slicerow(Tindexinfo, 1, y);
  if (row && x >= 0 && x < Tindexinfo->ImageWidth) row[x] = UInt8(255 - row[x]);
}

void Maketindeximage() {
  Kestraaborted = false;
  Tindexinfo = nullptr;
  PicInfo* source = Info;
  // Failure shows either in the result or in Info not having moved to a new record. Tindexinfo
  // then stays null and Kestraaborted tells the caller to stop.
  if (!Duplicateoffscreen(Str255(Kestraprefix) + "Tindex") || Info == source) {
    Kestraaborted = true;
    return;
  }
  Tindexinfo = Info;
  // The toggles rely on starting from 0: one toggle gives the 255 that Finishinclination looks
  // for.
  for (SInt32 y = 0; y < Info->ImageHeight; ++y)
    if (UInt8* row = Slicerow(Info, 1, y)) std::fill(row, row + Info->ImageWidth, UInt8(0));
  Info = source;
}

void Autohistolimits() {
  wholeHistogram();
  const SInt16 L = KestraHistoAutoLevel;
  // The level is a percentage applied to each end, which keys 1 to 9 change in the manual loop.
  // The results overwrite the shared slice limits, including any the user had dragged.
  Histolimits(Histogram, L, Slicestart, Sliceend);
  Kestralog(kLogTime, Str255("Auto histogram " + std::to_string(L) + "% limits = ") + Rightnum(Slicestart, 2) + "/" +
                          Rightnum(Sliceend, 3) + "\r");
}

// Reads the grey-level Histogram, so it has to run before the inclination image is counted. The
// two shares are kept in globals because Loginclinationstats reports them again at the end, when
// the grey levels are gone.
void Logpixelsoutsidelimits() {
  SInt64 N = 0, below = 0, above = 0;
  for (int i = 0; i < 256; ++i) {
    N += Histogram[i];
    if (i < Slicestart) below += Histogram[i];
    if (i > Sliceend) above += Histogram[i];
  }
  Belowpercent = N ? 100.0 * double(below) / double(N) : 0;
  Abovepercent = N ? 100.0 * double(above) / double(N) : 0;
  Kestralog(kLogIndent, Str255("Pixels below lower limit = ") + Rightreal(Belowpercent, 4, 1) + " %");
  Kestralog(kLogIndent, Str255("Pixels above upper limit = ") + Rightreal(Abovepercent, 4, 1) + " %\r");
}

void Makedefaultsinsqrlut() {
  for (int i = 0; i < 256; ++i) {
    const double f = i / 255.0;
    // Inverts sin squared through the tangent: f / (1 - f) is tan squared, and the factor turns
    // radians into degrees. For i = 51, f is 0.2, the root 0.5 and the entry 27. At i = 255 the
    // divisor would be zero, so that entry is set to 90 directly.
    KestraSinSqr.values[i] = f > 0.999 ? 90 : Roundaway16(57.295779513082197562 * std::atan(std::sqrt(f / (1 - f))));
  }
  Kestralog(kLogTime, "Create default sin-squared LUT\r");
  if (KestraSinSqr.show) Showlutinlog(KestraSinSqr);
}

void Amplitudetoinclination() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  if (KestraSinSqr.use) {
    Loadlutfromfile(KestraSinSqr);
    // A table file that did not load falls back to the default table, so the pixel loop has values
    // either way.
    if (!KestraSinSqr.loaded) Makedefaultsinsqrlut();
  } else {
    Makedefaultsinsqrlut();
  }
  const SInt32 w = p->ImageWidth;
  std::vector<UInt8> in(size_t(std::max<SInt32>(w, 1)));
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* row = Slicerow(p, 1, y);
    if (!row) break;
    // The row is overwritten in place, so the sums read from a copy; otherwise the left neighbour
    // would already be in degrees.
    std::copy(row, row + w, in.begin());
    for (SInt32 x = 0; x < w; ++x) {
      SInt32 s;
      // The weights total 66 in each case, matching the divisor in Inclinationof: 1 + 64 + 1
      // inside the row, 64 + 2 at an edge where the one neighbour counts double, and 66 for a row
      // of a single pixel.
      if (w == 1) s = 66 * in[0];
      else if (x == 0) s = 2 * (32 * in[0] + in[1]);
      else if (x == w - 1) s = 2 * (32 * in[size_t(w - 1)] + in[size_t(w - 2)]);
      else s = in[size_t(x - 1)] + 64 * in[size_t(x)] + in[size_t(x + 1)];
      bool reflected = false;
      row[x] = UInt8(Inclinationof(s, Slicestart, Sliceend, KestraSinSqr.values, reflected));
      if (reflected) Toggletindexpixel(x, y);
    }
  }
  Info = p;
  Updatepicwindow();
  Calibratezscale(p, 1, 0, "\xA1");
}

namespace {

bool Histoloopdone = false;
// Set only while the manual loop runs. The loop's handlers check it for null and for a closed
// image before they touch it.
PicInfo* Histoloopimage = nullptr;

// The limits again at the current level, shown in the LUT, histogram and image.
void recomputeLimits() {
  PicInfo* p = Histoloopimage;
  if (!p || !Infoexists(p)) return;
  Info = p;
  Autohistolimits();
  Info = p;
  Drawdensityslice(false);
  Updatephasepercentage();
}

}  // namespace

// Only the histogram window can be dragged, and only clicks in the LUT or histogram window adjust
// the limits. Other clicks are taken from the queue and dropped, which holds the user in this step
// until a key ends it.
void Histoloopmousedown(const EventRecord& e) {
  WindowPtr w = nullptr;
  const SInt16 part = FindWindow(e.where, &w);
  if (!w) return;
  if (w == Histowindow && part == inDrag) {
    Rect bounds = MakeRect(0, 0, 4000, 4000);
    DragWindow(w, e.where, &bounds);
    return;
  }
  if (!Histoloopimage || !Infoexists(Histoloopimage)) return;
  Info = Histoloopimage;
  if (w == Lutwindow) Updatedensityslice();
  else if (w == Histowindow) Updatedensitysliceh();
}

void Histoloopupdate(WindowPtr w) { Doupdate(w); }

bool Histoloopevent() {
  EventRecord e;
  // The wait is at most two ticks, so the caller's loop still refreshes the readout under the
  // pointer when nothing happens.
  if (!WaitNextEvent(everyEvent, &e, 2, nullptr)) return false;
  switch (e.what) {
    case mouseDown: Histoloopmousedown(e); break;
    case keyDown:
    case autoKey: {
      const char c = char(e.message & charCodeMask);
      // Each key sets the flag afresh, so after the loop it is true only if Escape was the key
      // that ended it.
      Kestraaborted = c == 27;
      if (c >= '1' && c <= '9') {
        KestraHistoAutoLevel = SInt16(c - '0');
        recomputeLimits();
      } else if (c == 'r') {
        recomputeLimits();
      } else if (c == '\r' || c == 3 || c == 27 || c == ' ' || c == 'i') {
        // Accepting and aborting both end the loop here; the caller tells them apart by
        // Kestraaborted.
        return true;
      }
      break;
    }
    case updateEvt: Histoloopupdate(WindowFromMessage(e.message)); break;
    default: break;
  }
  return false;
}

void Histoloopreadout() {
  Point where;
  GetMouse(&where);
  LocalToGlobal(&where);
  WindowPtr w = nullptr;
  const SInt16 part = FindWindow(where, &w);
  if (!w || part != inContent) return;
  Point local = where;
  // GlobalToLocal converts for the current port, so the port of the window under the pointer has
  // to be set first.
  SetPort(GetWindowPort(w));
  GlobalToLocal(&local);
  PicInfo* p = Histoloopimage;
  if (p && Infoexists(p) && w == p->Wptr) {
    // Window pixels are scaled back and offset by the visible part: with SrcRect.left 10 and
    // magnification 2, a pointer at 30 reads column 25.
    const SInt32 x = SInt32(p->SrcRect.left + local.h / p->Magnification);
    const SInt32 y = SInt32(p->SrcRect.top + local.v / p->Magnification);
    if (const UInt8* row = Slicerow(p, 1, y); row && x >= 0 && x < p->ImageWidth) Show3values(x, y, row[x]);
  } else if (w == Histowindow && HistoMag > 0) {
    const SInt32 level = local.h / HistoMag;
    if (level >= 0 && level < 256) Showhistogramvalues(level);
  } else if (w == Lutwindow && local.v >= 0 && local.v < 256) {
    Showrgbvalues(SInt16(local.v));
  }
}

// The tilt-index image is made while Info is still the caller's image, before record becomes
// current, so the two have to agree in size for the marks to line up.
void Inclinationfromhistogram(PicInfo* record, bool automatic) {
  Maketindeximage();
  if (Kestraaborted || !record || !Infoexists(record)) {
    Kestraaborted = true;
    return;
  }
  Info = record;
  if (Info->Wptr) SelectWindow(Info->Wptr);
  // The step shows no measurements; the user's choice of them comes back after it.
  const UInt32 measurements = Measurements;
  if (automatic) {
    Autohistolimits();
  } else {
    Histoloopimage = record;
    Dohistogram();
    Info = record;
    // The automatic limits are the starting point that the user then adjusts.
    Autohistolimits();
    Info = record;
    Dohistogram();
    Info = record;
    Enabledensityslice();
    Updatephasepercentage();
    if (Histowindow) SelectWindow(Histowindow);
    Doingkestrahistogram = true;
    ShowCount = false;
    Measurements = 0;
    Tidyupinfowindow();
    Suppressmessages = false;
    Infomessage = "";
    Showinfo();
    Histoloopdone = false;
    // Cleared just before the loop so that only a key pressed in it can count as an abort.
    Kestraaborted = false;
    while (!Histoloopdone) {
      Histoloopdone = Histoloopevent();
      Histoloopreadout();
    }
    Info = record;
    Disabledensityslice();
    Currenttool = 1;
    Doingkestrahistogram = false;
    Histoloopimage = nullptr;
    // An abort leaves the image in grey levels: the tilt-index image is dropped, the measurements
    // are restored and the conversion below is not reached.
    if (Kestraaborted) {
      if (Histowindow) Closeawindow(Histowindow);
      if (Tindexinfo && Infoexists(Tindexinfo)) Getridofwindow(Tindexinfo);
      Tindexinfo = nullptr;
      Kestralog(kLogPlain, "");
      Kestralog(kLogIndent, "* * * * *  Analysis aborted by user  * * * * *\r");
      Kestralog(kLogPlain, Kestrarule() + "\r");
      Measurements = measurements;
      return;
    }
    Kestralog(kLogIndent, Str255("Manual histogram limits  = ") + Rightnum(Slicestart, 2) + "/" + Rightnum(Sliceend, 3) + "\r");
  }
  // The order matters: the shares need the grey-level counts, the conversion then replaces the
  // pixels with degrees, and the new count serves the 0 to 90 table in the log.
  Logpixelsoutsidelimits();
  Amplitudetoinclination();
  Info = record;
  wholeHistogram();
  if (!automatic) {
    Info = record;
    Dohistogram();
  }
  Info = record;
  Measurements = 0;
  Clearinfowindow();
  Suppressmessages = false;
  Kestralog(kLogTime, Str255("Histogram of inclination image '") + Str255(record->Title) + "'");
  Showhistograminlog(0, 90, 5);
  if (Histowindow) Closeawindow(Histowindow);
  Measurements = measurements;
}

bool Tiltdecision(SInt16 a, SInt16 i, double vR, double vNS, double vEW, char c1, char c2, char c3) {
  if (i > 180 || (TiltInterp != 0 && TiltInterp != 1) || a < 0 || a > 180) return false;
  char c;
  double vT;
  // Azimuths 0 to 44 and 135 to 180 are judged against the east or west image, 45 to 134 against
  // the north or south one.
  if (a <= 44) c = c1, vT = vEW;
  else if (a <= 134) c = c2, vT = vNS;
  else c = c3, vT = vEW;
  // TiltInterp decides ties. With code '<' and both values at 120, setting 0 marks the pixel and
  // setting 1 does not.
  if (c == '<') return TiltInterp == 0 ? vR <= vT : vR < vT;
  if (c == '>') return TiltInterp == 0 ? vT <= vR : vT < vR;
  return false;
}

void Tiltanalysis() {
  Kestralog(kLogPlain, Kestrarule() + "\r");
  PicInfo* pre = Prestackinfo;
  if (!pre || !Infoexists(pre) || !Aziminfo || !Infoexists(Aziminfo) || !Incinfo || !Infoexists(Incinfo)) return;
  Info = pre;
  SInt16 ns = 0, ew = 0;
  Str255 nsName, ewName;
  if (NorthUp) ns = Preslicerec.Nup, nsName = "North Up";
  if (SouthUp) ns = Preslicerec.Sup, nsName = "South Up";
  if (EastUp) ew = Preslicerec.Eup, ewName = "East Up";
  if (WestUp) ew = Preslicerec.Wup, ewName = "West Up";
  Kestralog(kLogTime, Str255("Tilt analysis using '") + nsName + "' and '" + ewName + "' images\r");
  const SInt16 rotl = Preslicerec.RotL;
  const SInt32 n = Slicecount(pre);
  auto valid = [&](SInt16 s) { return s >= 1 && s <= n; };
  // A slice number stays 0 when neither direction of its pair is set, and so fails here as well.
  if (!valid(rotl) || !valid(ns) || !valid(ew)) {
    Kestralog(kLogIndent, "No tilt images: no pixel's side decided\r");
    return;
  }
  // Smoothing is done on the prestack slices themselves, so the means and the pixel comparison
  // below both see smoothed values.
  if (SmoothImagesForTilt) {
    const std::pair<SInt16, Str255> s[3] = {{rotl, "Rot 180\xA1"}, {ns, nsName}, {ew, ewName}};
    for (const auto& [slice, name] : s) {
      Info = pre;
      Resettoslice(slice);
      Smooth();
      Kestralog(kLogIndent, Str255("Smooth ") + name + " image" + (slice == ew ? "\r" : ""));
    }
  }
  Info = pre;
  const double mR = Slicemeanpixval(rotl);
  Info = pre;
  const double mNS = Slicemeanpixval(ns);
  Info = pre;
  const double mEW = Slicemeanpixval(ew);
  Kestralog(kLogIndent, Str255("Mean of Rot 180\xA1 image = ") + Rightreal(mR, 5, 1) + " gv");
  Kestralog(kLogIndent, Str255("Mean of ") + nsName + " image = " + Rightreal(mNS, 5, 1) + " gv");
  Kestralog(kLogIndent, Str255("Mean of ") + ewName + " image = " + Rightreal(mEW, 5, 1) + " gv\r");
  // Started after the smoothing and the means, so the logged time covers the pixel comparison
  // alone.
  Startticks = TickCount();
  const char* code = nullptr;
  const bool pos = OpticalActivity == 0, neg = OpticalActivity == 1;
  if (pos || neg) {
    // Reversing the sign of the optical activity, or turning both directions round, flips all
    // three codes: north and east give "<<>" for setting 0 and ">><" for setting 1. With any other
    // activity setting code stays null and no pixel is toggled.
    if (NorthUp && EastUp) code = pos ? "<<>" : ">><";
    else if (EastUp && SouthUp) code = pos ? "<>>" : "><<";
    else if (SouthUp && WestUp && !EastUp) code = pos ? ">><" : "<<>";
    else if (NorthUp && WestUp && !EastUp && !SouthUp) code = pos ? "><<" : "<>>";
  }
  const SInt32 w = pre->ImageWidth, h = pre->ImageHeight;
  // Brings each image to a mean of 140 so that differences in overall brightness do not decide the
  // comparison: a value of 70 in an image of mean 100 becomes 98. A mean of 0 leaves the values as
  // they are.
  auto scaled = [&](UInt8 v, double mean) { return SetMeanOfTilt && mean > 0 ? std::round(140.0 * v / mean) : double(v); };
  if (code)
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* a = Slicerow(Aziminfo, 1, y);
      const UInt8* i = Slicerow(Incinfo, 1, y);
      const UInt8 *r = Slicerow(pre, rotl, y), *tn = Slicerow(pre, ns, y), *te = Slicerow(pre, ew, y);
      if (!a || !i || !r || !tn || !te) break;
      for (SInt32 x = 0; x < w && x < Aziminfo->ImageWidth && x < Incinfo->ImageWidth; ++x)
        if (Tiltdecision(a[x], i[x], scaled(r[x], mR), scaled(tn[x], mNS), scaled(te[x], mEW), code[0], code[1], code[2]))
          Toggletindexpixel(x, y);
    }
  Kestralog(kLogTime, Str255("Tilt analysis for " + std::to_string(SInt64(w) * h) + " pixels took " +
                             fixed((TickCount() - Startticks) / 60.0, 2) + " s\r"));
}

void Processtindeximage() {
  if (!Tindexinfo || !Infoexists(Tindexinfo)) return;
  Info = Tindexinfo;
  // Filtering has to happen before Finishinclination, which uses up the marks. A setting outside 0
  // to 2 does nothing and logs nothing.
  switch (ProcessTindex) {
    case 0: Kestralog(kLogTime, "No processing of Tilt Index image\r"); break;
    case 1:
      Medianfilter();
      Kestralog(kLogTime, "Apply median filter to Tilt Index image\r");
      break;
    case 2:
      Medianfilter();
      Info = Tindexinfo;
      Medianfilter();
      Kestralog(kLogTime, "Apply median filter (x2) to Tilt Index image\r");
      break;
    default: break;
  }
}

// Expects Histogram to hold the finished inclination image. Values above 180 count towards N but
// towards none of the three classes, so the shares can total less than 100 %.
void Loginclinationstats() {
  SInt64 N = 0, low = 0, mid = 0, high = 0;
  for (int i = 0; i < 256; ++i) {
    N += Histogram[i];
    if (i <= 89) low += Histogram[i];
    else if (i == 90) mid += Histogram[i];
    else if (i <= 180) high += Histogram[i];
  }
  auto pc = [&](SInt64 c) { return Rightreal(N ? 100.0 * double(c) / double(N) : 0, 4, 1); };
  Kestralog(kLogIndent, Str255("Pixels below lower histogram limit  = ") + Rightreal(Belowpercent, 4, 1) + " %\r");
  Kestralog(kLogIndent, Str255("Pixels with inclination 0\xA1-89\xA1      = ") + pc(low) + " %");
  Kestralog(kLogIndent, Str255("Pixels with inclination    90\xA1      = ") + pc(mid) + " %");
  Kestralog(kLogIndent, Str255("Pixels with inclination    91\xA1-180\xA1 = ") + pc(high) + " %\r");
  Kestralog(kLogIndent, Str255("Pixels above upper histogram limit  = ") + Rightreal(Abovepercent, 4, 1) + " %\r");
}

void Finishinclination() {
  if (!Tindexinfo || !Infoexists(Tindexinfo) || !Incinfo || !Infoexists(Incinfo)) return;
  for (SInt32 y = 0; y < Incinfo->ImageHeight; ++y) {
    const UInt8* t = Slicerow(Tindexinfo, 1, y);
    UInt8* i = Slicerow(Incinfo, 1, y);
    if (!t || !i) break;
    // A marked 30 becomes 150, while 90 stays 90. The cap at 180 keeps the difference from going
    // negative and wrapping in a byte.
    for (SInt32 x = 0; x < Incinfo->ImageWidth && x < Tindexinfo->ImageWidth; ++x)
      if (t[x] == 255) i[x] = UInt8(180 - std::min<int>(i[x], 180));
  }
  // The marks are used up by now; clearing the pointer makes a second call return at once instead
  // of folding the pixels back.
  Getridofwindow(Tindexinfo);
  Tindexinfo = nullptr;
  Info = Incinfo;
  Kestralog(kLogTime, Str255("Histogram of inclination image '") + Str255(Info->Title) + "'");
  wholeHistogram();
  Showhistograminlog(0, 180, 5);
  Loginclinationstats();
  Kestralog(kLogPlain, Kestrarule() + "\r");
  Savekestralog();
}
