/*
 * Measures one clicked region per colour image and logs its area in square micrometres. Both entry
 * points set the run flags, then take each image through the same path: the scale bar gives the
 * calibration, a histogram threshold marks the region, two clicks cut it, and the particle nearest
 * their midpoint is logged. The current image travels in the global Info and the analysed one in
 * gImage, so steps that switch Info must put it back. A started run has to end in clearStart or
 * Endmnarun, which release the flags and restore HistoMag.
 */
#include "morphology/microneedle.h"

#include <algorithm>
#include <cmath>

#include "base/filetypes.h"
#include "base/pathnames.h"
#include "base/keys.h"
#include "shell/floating.h"
#include "measure/readouts.h"
#include "base/ports.h"
#include "measure/outlines.h"
#include "shell/shell.h"
#include "base/filespecs.h"
#include "base/navservices.h"
#include "display/selections.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/clipboard.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "morphology/mfarun.h"
#include "morphology/morphshared.h"
#include "morphology/runlog.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "process/binary.h"
#include "process/copies.h"
#include "process/filter.h"
#include "process/imagemath.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/rename.h"
#include "text/sessionlog.h"

namespace {

constexpr char kTab = '\t';

Str255 gStatus;
// The image being measured: the source itself in the breach variant, otherwise the computed copy.
// Set by Analysemnaimage and given up in Finishmnaimage.
PicInfo* gImage = nullptr;
SInt16 gSavedhistomag = 1;
// The log array is restarted once a run, so the saved log keeps every folder.
bool gLogstarted = false;

}  // namespace

SInt16 Getmnaver() { return 3; }

// Distance between the first and last position above 250, whatever lies between them. Positions 20
// to 120 give 100, so a bar of 81 pixels measures 80. With no such value c stays 0 and d stays b,
// and the result -b is turned down by Mnabarcounts.
SInt32 Mnabarlength(const std::vector<single>& profile, SInt32 b) {
  SInt32 c = 0, d = b;
  const SInt32 last = std::min<SInt32>(b - 10, SInt32(profile.size()) - 1);
  for (SInt32 k = 1; k <= last; ++k)
    if (profile[size_t(k)] > 250) {
      c = std::max(c, k);
      d = std::min(d, k);
    }
  return c - d;
}

namespace {
// A local maximum (above 2000 and not below either neighbour) or minimum at k,
// 1 <= k <= 254 so that both neighbours are grey values.
bool peakAt(const SInt32 (&h)[256], SInt32 k) {
  return h[k] > 2000 && h[k] >= h[k - 1] && h[k] >= h[k + 1];
}
}  // namespace

// Takes the first valley from 80 upwards whose bin still holds more than 2000 pixels, so sparse
// gaps in the histogram are passed over. On a flat valley floor the lowest grey value wins,
// because equal neighbours are accepted.
SInt32 Mnastandardthreshold(const SInt32 (&h)[256]) {
  for (SInt32 k = 80; k <= 240; ++k)
    if (h[k] > 2000 && h[k] <= h[k - 1] && h[k] <= h[k + 1]) return k;
  return -1;
}

// Places the threshold a third of the way from the first valley to the last peak, less 10. Peaks
// at 40 and 200 with a valley at 120 give 120 + 26 - 10 = 136.
SInt32 Mnabreachthreshold(const SInt32 (&h)[256]) {
  SInt32 p1 = 0;
  for (SInt32 k = 1; k <= 80 && p1 == 0; ++k)
    if (peakAt(h, k)) p1 = k;
  // No first peak leaves the rule without a start: the scans below would
  // begin at grey value 0 and read the bin before it.
  if (p1 == 0) return -1;
  SInt32 p2 = 0, v = 0;
  // This scan runs on to 250 to keep the last peak, while the valley scan below stops at its first
  // hit. Ending at 250 also keeps the bin k + 1 inside the histogram.
  for (SInt32 k = p1; k <= 250; ++k)
    if (peakAt(h, k)) p2 = k;
  for (SInt32 k = p1; k <= 250 && v == 0; ++k)
    if (h[k] <= h[k - 1] && h[k] <= h[k + 1]) v = k;
  if (p2 == 0 || v == 0) return -1;
  const SInt32 t = v + (p2 - v) / 3 - 10;
  // The result can fall below 0 when the valley lies low: a lone peak at 5 with its valley at 8
  // gives 8 - 1 - 10 = -3, which becomes 0.
  return std::clamp<SInt32>(t, 0, 255);
}

namespace {

void lineSelection(double x1, double y1, double x2, double y2) {
  Killroi();
  Info->LineX1 = x1;
  Info->LineY1 = y1;
  Info->LineX2 = x2;
  Info->LineY2 = y2;
  Info->RoiType = kRoiStraightLine;
  Makeregion();
  Info->RoiShowing = true;
}

// x1 and x2 count leftwards from the right edge, and y is negative, counting up from the bottom.
// In a 640 by 480 image, (200, 5, -125) runs from x = 440 to 635 on row 355.
void Setscanline(SInt32 x1, SInt32 x2, SInt32 y) {
  const SInt32 W = Info->ImageWidth, H = Info->ImageHeight;
  lineSelection(W - x1, H + y, W - x2, H + y);
}

// P: the bar's length in pixels, 100 when no bar was found (false).
bool Findscalebar(SInt32& P) {
  Removezcalib();
  P = 100;
  const SInt32 W = Info->ImageWidth, H = Info->ImageHeight;
  const SInt32 a = W < 800 ? 125 : 150, b = W < 800 ? 200 : 300;
  SInt32 sum = 0, n = 0;
  bool found = false;
  // Smaller images are not scanned, since the scan lines would start outside them; they keep the
  // assumed scale.
  if (W > b && H > a) {
    // Scans downwards, from 125 to 41 rows above the bottom edge in images narrower than 800
    // pixels, otherwise from 150 to 50.
    for (SInt32 i = -a; i <= -(a / 3); ++i) {
      Setscanline(b, 5, i);
      // The profile is needed as numbers only, so the plot is kept off the screen and the user's
      // ShowPlot setting is put back after each row.
      const bool show = ShowPlot;
      ShowPlot = false;
      Plotlineprofile();
      ShowPlot = show;
      std::vector<single> prof(Plotdata.begin(), Plotdata.begin() + std::clamp<SInt32>(Plotcount, 0, SInt32(Plotdata.size())));
      const SInt32 L = Mnabarlength(prof, b);
      if (Mnabarcounts(L)) {
        sum += L;
        ++n;
        // Five accepted rows settle the length as their rounded mean; they need not be adjacent.
        // With fewer, P stays 100 and the caller is told that no bar was found.
        if (n == 5) {
          P = Roundaway(double(sum) / n);
          found = true;
          break;
        }
      }
    }
  }
  // Pixels per micrometre, as the bar stands for 100 µm: P = 80 gives 0.8, a step of 1.25 µm per
  // pixel. Without a bar this comes to 1.
  const double g = P / 100.0;
  PicInfo* p = Info;
  p->XScale = p->YScale = g;
  p->ScanStepX = p->ScanStepY = single(1.0 / g);
  p->XYUnit = "\xB5m";
  p->SpatiallyCalibrated = true;
  Killroi();
  return found;
}

void Drawcrossmark(Point pt) {
  PenMode(patXor);
  MoveTo(SInt16(pt.h - 5), pt.v);
  LineTo(SInt16(pt.h + 5), pt.v);
  MoveTo(pt.h, SInt16(pt.v - 5));
  LineTo(pt.h, SInt16(pt.v + 5));
  PenNormal();
}

// Waits in the event loop for the next click; its point in the window's coordinates.
Point nextClick() {
  for (;;) {
    EventRecord e{};
    if (!WaitNextEvent(everyEvent, &e, 2, nullptr)) continue;
    if (e.what != mouseDown) continue;
    Point pt = e.where;
    GlobalToLocal(&pt);
    return pt;
  }
}

// Fills Click[1] and Click[2] in image coordinates and Click[4] with their midpoint: (60, 130) and
// (80, 130) give (70, 130). A click outside the window or the image returns false at once and
// leaves Click[4] as it was. The caller's port is restored on both ways out of the loop.
bool Getmnaclicks() {
  PicInfo* p = gImage;
  if (!p || !p->Wptr) return false;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(p->Wptr));
  SetCursor(&Toolcursor[1]);
  for (int n = 1; n <= 2; ++n) {
    // Messages are suppressed during a run, so they are let through just long enough for the
    // prompt.
    Suppressmessages = false;
    Clearinfowindow();
    Showmessage(gStatus + "\rWaiting for click " + Numtogpcstr(n) + "...");
    Point pt = nextClick();
    Drawcrossmark(pt);
    // Tested before Screentooffscreen, which turns pt from window into image coordinates.
    const bool inWindow = PtInRect(pt, &p->wRect);
    Screentooffscreen(pt);
    Click[n].v = pt.v;
    Click[n].h = pt.h;
    Showmessage("  ");
    Suppressmessages = true;
    if (!inWindow || pt.h < 0 || pt.v < 0 || pt.h >= p->ImageWidth || pt.v >= p->ImageHeight) {
      FlushEvents(everyEvent, 0);
      SetPort(saved);
      return false;
    }
  }
  SetPort(saved);
  FlushEvents(everyEvent, 0);
  Click[4].v = SInt16((Click[1].v + Click[2].v) / 2);
  Click[4].h = SInt16((Click[1].h + Click[2].h) / 2);
  return true;
}

// Clears a line twice as long as the clicked one, lengthened by half at either end: clicks at h =
// 60 and 80 cut from 50 to 90. The second pass repeats it one row higher, which makes a level cut
// two rows thick.
void Cutalongclicks() {
  const SInt32 dh = Click[2].h - Click[1].h, dv = Click[2].v - Click[1].v;
  SInt32 h1 = Click[1].h - dh / 2, v1 = Click[1].v - dv / 2;
  SInt32 h2 = Click[2].h + dh / 2, v2 = Click[2].v + dv / 2;
  for (int pass = 0; pass < 2; ++pass) {
    lineSelection(h1, v1, h2, v2);
    Doclear();
    --v1;
    --v2;
  }
  Killroi();
  Suppressbeachball();
}

void Writemnaheader() {
  if (!gLogstarted) {
    Slogarrayonreset();
    gLogstarted = true;
  }
  Writerunhead(Str255("Microneedle Analysis v") + Numtogpcstr(Getmnaver()));
  Diagnosticlog(Str255("+") + kTab + "Area in sq.\xB5m");
  Diagnosticlog(Str255("+") + kTab + "-------------");
  Refreshsessionlog();
  SuppressLog = Suppressmessages = ORVwindow = true;
}

void Showmnaprogress(const Str255& name) {
  gStatus = Str255("Microneedle Analysis\r\rAnalysing image ") + Runimagecount() + "\r\r" + name + "\r";
  Showininfo(gStatus);
}

// Runs before the file dialog, so a cancelled dialog must be answered with clearStart. HistoMag is
// saved here; a second start without a restore between would save the 1 set below.
void Startmnarun() {
  DoingBRISCA = Doingmna = SuppressLog = Suppressmessages = ORVwindow = true;
  Abortanalysis = false;
  Openingcellrgbimage = true;
  Measurements = Measurementbit(0) | Measurementbit(3);
  gSavedhistomag = HistoMag;
  HistoMag = 1;
  gLogstarted = false;
}

void clearStart() {
  DoingBRISCA = Doingmna = Doingmnabatch = SuppressLog = Suppressmessages = ORVwindow = false;
  Openingcellrgbimage = false;
  HistoMag = gSavedhistomag;
}

// Infoexists guards against a record that has been closed already, and NoInfo is left alone.
void closeIfOpen(PicInfo* p) {
  if (p && p != NoInfo && Infoexists(p)) Getridofwindow(p);
}

// Measures the image in Info and logs its row. A misplaced click ends this image without a row,
// yet does not set Abortanalysis, so a batch is not marked as aborted by it.
void Analysemnaimage() {
  OrigInfo = Info;
  PicInfo* source = Info;
  if (Info->StackInfo) Resettocolour(1);
  SInt32 P = 100;
  const bool bar = Findscalebar(P);
  const double g = P / 100.0;
  if (!bar) Diagnosticlog("+No scale bar found: 1 pixel = 1 \xB5m assumed");
  if (Mnabreach) {
    if (Info->StackInfo) Resettocolourblind(2);
    gImage = source;
    // The slice made current brings its own calibration: the bar's scale is kept.
    source->XScale = source->YScale = g;
    source->ScanStepX = source->ScanStepY = single(1.0 / g);
    source->XYUnit = "\xB5m";
    source->SpatiallyCalibrated = true;
  } else {
    // Read now because the source is closed before the result is used; "needle.tif" gives the
    // working image the title "needle".
    const Str255 base = Removesuffix(Str255(source->Title));
    if (Info->StackInfo) Resettocolour(1);
    Medianfilter();
    Smooth();
    if (!Duplicateoffscreen("")) return;
    PicInfo* red = Info;
    // The duplicate has become the current image, so the source is made current again before its
    // third slice is filtered.
    Info = source;
    if (source->StackInfo) Resettocolour(3);
    Medianfilter();
    Smooth();
    if (!Duplicateoffscreen("")) {
      closeIfOpen(red);
      return;
    }
    PicInfo* blue = Info;
    // This third copy supplies an image of the right size for Domath to write into, and carries
    // the title.
    if (!Duplicateoffscreen(base)) {
      closeIfOpen(red);
      closeIfOpen(blue);
      return;
    }
    PicInfo* out = Info;
    Currentmathop = 8;
    RealImageMath = false;
    Mathgain = 1;
    Mathoffset = 0;
    Rect r{0, 0, SInt16(out->ImageHeight), SInt16(out->ImageWidth)};
    Domath(red->PicNumber, blue->PicNumber, out, r);
    // From here on source must not be used; its scale lives on in g and is written to the result
    // below.
    closeIfOpen(source);
    closeIfOpen(red);
    closeIfOpen(blue);
    Info = out;
    gImage = out;
    out->XScale = out->YScale = g;
    out->ScanStepX = out->ScanStepY = single(1.0 / g);
    out->XYUnit = "\xB5m";
    out->SpatiallyCalibrated = true;
  }
  Info = gImage;
  const SInt32 W = Info->ImageWidth, H = Info->ImageHeight;
  // Steps with the image height: on a screen 900 high, heights of 400, 600, 1200 and 2000 give 0,
  // 1, 2 and 3.
  const SInt16 red = H < Screenheight / 2 ? 0 : H < Screenheight ? 1 : H < 2 * Screenheight ? 2 : 3;
  Resizeorvwindow(red);
  const SInt16 left = SInt16(Rleft + Rwidth + 16);
  if (Info->Wptr) MoveWindow(Info->Wptr, left, Picbasetop, false);
  const double m = Info->Magnification > 0 ? Info->Magnification : 1.0;
  const SInt16 bottom = Roundaway16(Picbasetop + H * m);
  const SInt16 rightEdge = Roundaway16(left + W * m);
  Dohistogram();
  Getsmoothhistogram();
  if (Histowindow) {
    // A wide image has the histogram placed below it, a tall or square one to its right.
    if (W > H)
      MoveWindow(Histowindow, left, SInt16(bottom + 32), true);
    else
      MoveWindow(Histowindow, SInt16(rightEdge + 32), Picbasetop, true);
    Drawhistogram();
  }
  Info = gImage;
  SInt32 T = -1;
  if (Mnabreach) {
    T = Mnabreachthreshold(Histogram);
  } else {
    T = Mnastandardthreshold(Histogram);
    // With no valley in the smoothed histogram, the histogram is taken again and searched once
    // more before the fixed 150 is used.
    if (T < 0) {
      Getrecthistogram();
      T = Mnastandardthreshold(Histogram);
    }
  }
  if (T < 0) {
    T = 150;
    Beep();
  }
  // While the user clicks, the slice shows the greys from T up; after the clicks it is turned
  // round to 0 to T for the conversion.
  Slicestart = SInt16(T);
  Sliceend = 255;
  Enabledensityslice();
  if (!Getmnaclicks()) {
    Showmessage("Microneedle analysis aborted");
    return;
  }
  Slicestart = 0;
  Sliceend = SInt16(T);
  ThresholdToForeground = NonThresholdToBackground = true;
  // Macro is raised for this one call and then put back, so a run started from a macro keeps its
  // state.
  const bool macro = Macro;
  Macro = true;
  Applylookuptable();
  Macro = macro;
  // The cut has to come before the opening and the particle analysis, so that parts it separates
  // are counted as particles of their own.
  Cutalongclicks();
  Doopeningwithcount(3);
  CellsIncEdges = false;
  SInt32 n = 0;
  Doparticleanalysisxy(-1, 999, 999999, n);
  Measurements = Measurementbit(0) | Measurementbit(3) | Measurementbit(5);
  SInt32 mv = Click[4].v;
  // Brings the midpoint to the same direction of y as the particle centres it is compared with.
  if (InvertYCoordinates) mv = H - 1 - mv;
  // Pixels become whole micrometres: at 0.8 pixels per micrometre, h = 72 gives 90.
  const double mx = Roundaway(Click[4].h / (Info->XScale > 0 ? Info->XScale : 1.0));
  const double my = Roundaway(mv / (Info->YScale > 0 ? Info->YScale : 1.0));
  // The distances are kept apart: the perimeter column keeps the perimeters.
  double best = 999999;
  // Particles count from 1, so 0 means none was chosen and the row reads "none". The limit on the
  // squared distance also leaves out a particle 1000 µm or more away, as 1000 squared exceeds
  // 999999. Of two equally near, the first is kept.
  SInt32 chosen = 0;
  for (SInt32 i = 1; i <= n && size_t(i) < Xcenter.size() && size_t(i) < Ycenter.size(); ++i) {
    const double dx = Xcenter[size_t(i)] - mx, dy = Ycenter[size_t(i)] - my;
    const double d2 = dx * dx + dy * dy;
    if (d2 < best) {
      best = d2;
      chosen = i;
    }
  }
  Str255 row;
  row += kTab;
  if (chosen > 0 && size_t(chosen) < Marea.size())
    row += Str255(Fixedhalfaway(Marea[size_t(chosen)], 6, 0));
  else
    row += "  none";
  row += Str255("\t               \t");
  // Every row names the image it measured, also where the header line
  // before it already named the same image (the breach variant of one image
  // measures the source itself, and its row named nothing).
  Forgetlogtitle();
  Diagnosticlog(row);
  Refreshsessionlog();
  Wait(60);
}

// Clearing gImage keeps a later call from releasing the same image twice. The batch flag is handed
// on because a batch closes its images while a single one stays open.
void Finishmnaimage() {
  if (!gImage || !Infoexists(gImage)) return;
  Releaserunimage(gImage, Doingmnabatch);
  gImage = nullptr;
}

// Ends aborted runs too, so rows logged before the stop are still saved. Doingmnabatch is read
// before the flags are cleared, and Suppressmessages must be off by the time the closing status is
// shown.
void Endmnarun() {
  if (Doingmnabatch) Closesessionlog();
  if (Histowindow) Err = Closeawindow(Histowindow);
  HistoMag = gSavedhistomag;
  Restorecompensation();
  const bool batch = Doingmnabatch;
  (void)batch;
  Doingmnabatch = Doingmna = DoingBRISCA = Openingcellrgbimage = SuppressLog = Suppressmessages = ORVwindow = false;
  gStatus = Str255("Microneedle Analysis\r\r") + (Abortanalysis ? "Analysis aborted" : "Analysis complete");
  SLogArrayFSpec = Makefspecinfolder(Str255("MNA-") + Makedatetimesuffix(), CellsSaveFolder);
  Saveslogtoarray = false;
  Saveslogarray();
  Showmessage(gStatus);
}

}  // namespace

void Microneedleanalysis() {
  Startmnarun();
  if (!Chooserunfolder(true)) {
    clearStart();
    return;
  }
  // Set only once a folder has been chosen; Finishmnaimage and Endmnarun go by it.
  Doingmnabatch = true;
  Numfilesinbatch = Cellstotalnumimages;
  Runmorphfolders([] { Writemnaheader(); }, [](const FSSpec& f) { Showmnaprogress(Str255(Natostr(f.name))); },
                  [] {
                    Analysemnaimage();
                    Finishmnaimage();
                  });
  Endmnarun();
}

void Microneedlesingle() {
  Startmnarun();
  if (!Openrunimage("Open One Image For MNA")) {
    clearStart();
    return;
  }
  Writemnaheader();
  Doingmnabatch = false;
  // The counters are set before Showmnaprogress, which puts the image count into its status text.
  Numfilesinbatch = Fileindexinthisfolder = 1;
  Filesdoneinprevfolders = 0;
  Showmnaprogress(Str255(FileSpec.name));
  Analysemnaimage();
  Finishmnaimage();
  Endmnarun();
}
