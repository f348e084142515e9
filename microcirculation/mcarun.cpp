// The run frame of the microcirculation analysis (see mcarun.h).
#include "microcirculation/mcarun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "measure/units.h"
#include "microcirculation/mcadrivers.h"
#include "base/filespecs.h"
#include "platform/events/events.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/newwindow.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// Frames the analysis of one video: Mcapreamble resets the shared globals before the steps run,
// and Mcapostamble shows and saves the images they left and, in a batch, closes them. The two
// belong together, because the quiet flags raised by the first stay up until the second lowers
// them. The drawing helpers paint into the current image Info, so a caller must select the image
// first. The remaining functions format report columns and times, report progress and average a
// quantity over the vessel table.
SInt16 gStagger = 0;

// x with the given decimals, a half of the last one away from zero as the
// value scaled by them reads (0.15 to one decimal shows 0.2); a value that is
// no number or beyond the 64-bit range is printed as it is.
Str255 fixed(double x, int width, int decimals) {
  char buf[64];
  // NaN fails the comparison as well, so neither it nor a value near the 64-bit limit reaches the
  // integer conversion. Rounding first settles halves: 2.5 without decimals becomes 3, where
  // printf's round-to-even would give 2.
  const double p = std::pow(10.0, decimals), r = std::fabs(x * p) < 9e18 ? double(Roundaway64(x * p)) / p : x;
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
  return Str255(buf);
}

Str255 timeOfDay(UInt32 secs) {
  Str255 s;
  Gettimestring(secs, false, s);
  return s;
}

// Paints value into the current frame of p where inside(x, y) says so.
template <class F>
void paintPixels(PicInfo* p, UInt8 value, F inside) {
  if (!p || !p->PixelBase) return;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    // Rows are stepped by RowBytes, which can be larger than ImageWidth.
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + size_t(y) * size_t(p->RowBytes);
    for (SInt32 x = 0; x < p->ImageWidth; ++x)
      if (inside(x, y)) row[x] = value;
  }
  p->Changes = true;
}

// Right and bottom are exclusive: a rectangle from left 10 to right 30 holds columns 10 to 29. A
// slot without a region falls back to its rectangle, and Point takes the vertical coordinate
// first.
bool inSlot(const Roirec& r, SInt32 x, SInt32 y) {
  if (r.kind == 1 || !r.region) return x >= r.rect.left && x < r.rect.right && y >= r.rect.top && y < r.rect.bottom;
  return PtInRgn(Point{SInt16(y), SInt16(x)}, r.region);
}

}  // namespace


// Looks p up among the open windows by comparing addresses and never reads through it, so it can
// test a work-image global whose window may have been closed meanwhile.
bool Mcaimageopen(const PicInfo* p) {
  if (!p || p == NoInfo) return false;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

double Mcapixelspermicron(const PicInfo* p) {
  if (!p || p == NoInfo || !p->SpatiallyCalibrated || !(p->XScale > 0)) return 1.0 / kMcaXsize;
  // Units per cm; 1e4 for µm. A unit of no known length is taken for µm.
  const double perCm = Unitfactor(p->XYUnit);
  // With XYUnit in mm there are 10 units per cm, so an XScale of 572 pixels per mm gives 572 * 10
  // / 10000 = 0.572 pixels per µm.
  return perCm > 0 ? p->XScale * perCm / 1e4 : p->XScale;
}

void Mcamakecurrent(PicInfo* p) {
  if (Mcaimageopen(p)) Info = p;
}

void Mcapreamble() {
  // Only the pointers are dropped; no window is closed here. Mcavideoinfo is left as it is, since
  // it holds the video about to be analysed.
  Mcavessinfo = Mcausminfo = Mcanetinfo = Mcaskelinfo = nullptr;
  Mcamaskinfo = Mcamvessinfo = Mcamapinfo = Mcaflowinfo = nullptr;
  ORVwindow = SuppressLog = Suppressmessages = true;
  // The whole table is reset, whatever Numvessels says. FlowScore is not among the fields cleared
  // and keeps its value.
  for (Vesselrec& v : Vessel) {
    v.EndA = v.EndB = Point{0, 0};
    v.NumCentrePoints = v.StraightenedPoints = 0;
    v.Length = v.Diameter = v.ProfileContrast = v.ProfileAsymmetry = 0;
    v.MeanSpeed = v.GeoSpeedMean = 0;
    v.StraightenFailed = v.Accepted = v.HasFlow = false;
    v.SpaceTimeInfo = nullptr;
    v.PerfusionClass = -1;
  }
  // -1 stands for "not computed" and prints as a dash in the report columns.
  Meandiam99 = Avd99 = Tvd99 = Ppv99 = Pvd99 = -1;
  Meandiam20 = Avd20 = Svd20 = Ppv20 = Pvd20 = -1;
  Meandiam10 = Avd10 = Svd10 = Ppv10 = Pvd10 = -1;
  Tvd99sd = Svd20sd = Svd10sd = -1;
}

void Mcapostamble() {
  PicInfo* images[] = {Mcavideoinfo, Mcavessinfo, Mcausminfo, Mcanetinfo, Mcaskelinfo, Mcamapinfo, Mcaflowinfo};
  // Each window is brought in front of the one before, so later entries end up on top.
  for (PicInfo* p : images)
    if (Mcaimageopen(p) && p->Wptr) BringToFront(p->Wptr);
  if (Mcaimageopen(Mcaflowinfo)) {
    Info = Mcaflowinfo;
    if (Mcaflowinfo->Wptr) SelectWindow(Mcaflowinfo->Wptr);
    Switchcolortables(Menu::ColorTables::Rainbow, true);
  }
  // The results beside the video: its name and " Vessels" or " Flow".
  auto saveBeside = [](PicInfo* p, const char* suffix) {
    // An image that was never made is still nil from the preamble and is skipped here.
    if (!Mcaimageopen(p)) return;
    Info = p;
    Saveaswhat = 0;
    FileSpec = Mcavideofspec;
    Saveas(Replacename(Mcavideofspec, Origmcavideo + suffix));
    Wait(60);
  };
  saveBeside(Mcavessinfo, " Vessels");
  saveBeside(Mcaflowinfo, " Flow");
  // Closing has to follow the saves above, which need the images open.
  if (Doingmcabatch)
    for (PicInfo* p : images)
      if (Mcaimageopen(p)) Getridofwindow(p);
  ORVwindow = SuppressLog = Suppressmessages = false;
}

// The keyboard is asked only while Abortanalysis is false; one hit is remembered, so later calls
// in every step also return true.
bool Abortmca() {
  if (Abortanalysis) return true;
  Abortanalysis = Commandperiod();
  return Abortanalysis;
}

SInt16 Mcastaggeroffset() { return gStagger; }

// Each call moves 22 pixels further right and down, giving offsets 22, 44, 66, until
// Movesessionlog sets the offset back to 0.
void Movetostaggerpos() {
  if (Doingmcabatch) return;
  gStagger = SInt16(gStagger + 22);
  Movebackonscreen(SInt16(Picbaseleft + gStagger), SInt16(Picbasetop + gStagger));
}

void Movesessionlog() {
  gStagger = 0;
  if (!SessionLogInfo) Makesessionlog();
  if (!SessionLogInfo || !SessionLogInfo->Wptr) return;
  TextInfo = SessionLogInfo;
  // The size is packed as GrowWindow returns it, height 576 in the high word and width 420 in the
  // low. The call names no window, so TextInfo is set to the log first.
  Growtextwindow((SInt32(576) << 16) | 420);
  MoveWindow(SessionLogInfo->Wptr, SInt16(Picbaseleft + 764), Picbasetop, false);
  Updatetextwindow(SessionLogInfo->Wptr);
  Refreshsessionlog();
}

Str255 Value40(double x) { return x < 0 ? Str255("  - ") : fixed(x, 4, 0); }
Str255 Value41(double x) { return x < 0 ? Str255("  - ") : fixed(x, 4, 1); }
// This and the next two formatters end in a tab and so make a complete column; Value40 and Value41
// leave the separator to the caller.
Str255 Value50(double x) { return (x < 0 ? Str255("   - ") : fixed(x, 5, 0)) + "\t"; }
Str255 Value51(double x) { return (x < 0 ? Str255("   - ") : fixed(x, 5, 1)) + "\t"; }
Str255 Valpcorblank(double x) { return x < 0 ? Str255("   - \t") : fixed(x, 4, 0) + "%\t"; }

// Seconds are cut off, not rounded: 59 gives "0h 0m". For 90180, one day leaves 3780 seconds,
// hence "1d 1h 3m".
Str255 Dhmtext(UInt32 s) {
  // Days are counted without limit: a batch of more than a month shows 40d.
  const UInt32 d = s / 86400, h = s % 86400 / 3600, m = s % 3600 / 60;
  char buf[64];
  if (d == 0) std::snprintf(buf, sizeof buf, "%uh %um", unsigned(h), unsigned(m));
  else std::snprintf(buf, sizeof buf, "%ud %uh %um", unsigned(d), unsigned(h), unsigned(m));
  return Str255(buf);
}

// Ticks run at 60 per second. The unsigned difference stays right even if the tick counter wraps
// once during the batch.
Str255 Dhmelapsed() { return Dhmtext((TickCount() - Mcabatchticks) / 60); }

// Empty text builds a new heading and keeps it in Mcamessagetext; other text is shown below the
// heading kept. The heading takes the present time as the start of the video, so the empty call
// belongs at that start.
void Updatemcainfowindow(const Str255& text) {
  if (text.empty()) {
    const SInt32 done = SInt32(Videoindexinthisfolder) + Videosdoneinprevfolders - 1;
    const SInt32 n = Numvideosinbatch;
    UInt32 now = 0;
    GetDateTime(&now);
    Str255 h = Str255("Microcirculation Analysis\r\r");
    h = h + "Analysing video " + Numtogpcstr(done + 1) + " of " + Numtogpcstr(n) + "\r\r";
    h = h + "Batch job started   " + timeOfDay(Mcabatchstart) + "\r";
    h = h + "This video started  " + timeOfDay(now) + "\r";
    h = h + "Expected to finish  ";
    if (done < 1) h = h + "-- --";
    else h = h + timeOfDay(Mcabatchstart + UInt32(Roundaway(double(n) / done * double(now - Mcabatchstart))));
    Mcamessagetext = h + "\r";
  }
  Showininfo(Mcamessagetext + "\r\r" + text);
}

void Updatemcaprogressbox(const Str255& text) {
  Progressboxtofront();
  Changeprogresstext(text);
  Updateprogressbar(0, Numframes);
  if (Doingmcabatch) Updatemcainfowindow(text);
}

void Drawroiarray(SInt16 n) {
  if (n < 1 || n > kRoiSlots || !Roiarray[n].used || Info == NoInfo) return;
  const Roirec& r = Roiarray[n];
  PicInfo* p = Info;
  paintPixels(p, UInt8(ForegroundIndex), [&](SInt32 x, SInt32 y) {
    if (!inSlot(r, x, y)) return false;
    // An inside pixel belongs to the outline when at least one of its four direct neighbours lies
    // outside the selection.
    return !inSlot(r, x - 1, y) || !inSlot(r, x + 1, y) || !inSlot(r, x, y - 1) || !inSlot(r, x, y + 1);
  });
  Killroi();
}

void Fillroiarray(SInt16 n) {
  if (n < 1 || n > kRoiSlots || !Roiarray[n].used || Info == NoInfo) return;
  const Roirec& r = Roiarray[n];
  paintPixels(Info, UInt8(ForegroundIndex), [&](SInt32 x, SInt32 y) { return inSlot(r, x, y); });
  Killroi();
}

void Clearinvalidborder(SInt16 value, SInt16 n) {
  ForegroundIndex = value;
  if (n >= 1 && n <= kRoiSlots && Roiarray[n].used && Info != NoInfo) {
    const Roirec& r = Roiarray[n];
    paintPixels(Info, UInt8(value), [&](SInt32 x, SInt32 y) { return !inSlot(r, x, y); });
    Killroi();
  }
  // ForegroundIndex ends at 255 whatever it was before, also when the slot is unused and nothing
  // was painted.
  ForegroundIndex = 255;
}

void Calcmeanforvessels(SInt32 kind, SInt16 limit, double& mean, double& sd, SInt16& n) {
  mean = sd = -999;
  n = 0;
  const SInt16 count = std::clamp<SInt16>(Numvessels, 0, kMaxVessels);
  auto value = [&](const Vesselrec& v) {
    switch (kind) {
      case 0: return v.Diameter;
      case 1: return v.MeanSpeed;
      // The casts keep every return a double, as the lambda's return type is deduced from them and
      // must agree.
      case 2: return double(v.PerfusionClass);
      default: return double(v.FlowScore);
    }
  };
  auto counts = [&](const Vesselrec& v) { return v.Accepted && v.HasFlow && double(limit) > v.Diameter; };
  double sum = 0, logsum = 0;
  for (SInt16 i = 1; i <= count; ++i) {
    const Vesselrec& v = Vessel[size_t(i)];
    if (!counts(v)) continue;
    sum += value(v);
    // Adding 1 keeps the logarithm finite for a vessel with speed 0.
    if (kind == 1) logsum += std::log(value(v) + 1);
    ++n;
  }
  if (n > 0) {
    if (kind == 0 || kind == 2 || kind == 3) mean = sum / n;
    else if (kind == 1) mean = (std::exp(logsum / n) + sum / n) * 0.5;
  }
  n = 0;
  double sq = 0;
  for (SInt16 i = 1; i <= count; ++i) {
    const Vesselrec& v = Vessel[size_t(i)];
    if (!counts(v)) continue;
    ++n;
    // For speeds the deviations are taken from that mixed mean, not the arithmetic one. The sum is
    // divided by n, not n - 1.
    sq += (value(v) - mean) * (value(v) - mean);
  }
  if (n > 0) sd = std::sqrt(sq / n);
}
