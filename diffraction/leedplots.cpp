/*
 * Turns the spot records of a LEED extraction into plotted I-V curves, and draws removable circles
 * around the tracked spots. For a curve, plotcurve resamples one spot into the User5 column and
 * has it plotted as Info; addplot then labels that image and moves it into the growing stack. The
 * circles are a separate pair of calls: drawing logs the changed pixels in Drawn, on behalf of
 * Leedtrackedstack, and removal plays that log backwards. Nearly everything works on the global
 * Info, so the order in which Info is switched and put back matters throughout.
 */
#include "diffraction/leedplots.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/progress.h"
#include "diffraction/leedfiles.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/slicepixels.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "measure/results.h"
#include "plots/plotimage.h"
#include "plots/plotwindow.h"
#include "platform/quickdraw/quickdraw.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// These two share one signature, so plotcurve and Zerointensity can be handed either the bulk or
// the surface table.
Leedspotrec& bulkat(int e, int h, int k) { return Bulkspot(e, h, k); }
Leedspotrec& surfat(int e, int h, int k) { return Surfspot(e, h, k); }


// The plot settings the I-V plots change, given back afterwards.
struct Plotsettings {
  SInt16 w = ProfilePlotWidth, h = ProfilePlotHeight;
  bool fixed = FixedSizePlot, autoscale = AutoscalePlots;
  double lo = ProfilePlotMin, hi = ProfilePlotMax;
  bool suppress = SuppressLog;
  // The destructor does the restoring, so every return path gives the settings back. The object
  // must therefore be created before useplotsettings runs, or it would save the changed values.
  ~Plotsettings() {
    ProfilePlotWidth = w, ProfilePlotHeight = h;
    FixedSizePlot = fixed, AutoscalePlots = autoscale;
    ProfilePlotMin = lo, ProfilePlotMax = hi;
    SuppressLog = suppress;
  }
};

// With autoscaling off, all curves of a run share the range -2 to top and can be compared slice by
// slice. The curves are in thousands, so a top of 14 is reached by a smoothed intensity of 14000.
void useplotsettings(double top) {
  ProfilePlotWidth = PlotLEEDwidth;
  ProfilePlotHeight = PlotLEEDheight;
  FixedSizePlot = true;
  AutoscalePlots = false;
  ProfilePlotMin = -2;
  ProfilePlotMax = top;
}

// The curve of one spot as a plot image, which becomes Info; false when it
// cannot be plotted. Its x axis runs over the energies measured, from the
// first frame's own energy to the last's, in steps of about 1 eV; between
// two frames the line runs straight.
bool plotcurve(Leedspotrec& (*at)(int, int, int), int h, int k, const std::string& title) {
  const std::vector<int> energies = Extractionenergies();
  if (energies.empty()) return false;
  std::vector<double> x, y;
  for (int e : energies) {
    x.push_back(Leedpointenergy(e));
    y.push_back(at(e, h, k).smoothed / 1000.0);
  }
  const double span = x.back() - x.front();
  // At least two points are needed to divide by count - 1. A span of 99.6 eV rounds to 100, giving
  // 101 points 0.996 eV apart, so the last point lands on the last frame's energy rather than near
  // it.
  const SInt32 count = std::max<SInt32>(2, Roundaway(span) + 1);
  if (SInt32(User5.size()) < count) return false;
  const double step = span > 0 ? span / double(count - 1) : 1.0;
  std::fill(User5.begin(), User5.end(), 0.0f);
  size_t i = 0;
  for (SInt32 j = 0; j < count; ++j) {
    const double e = x.front() + j * step;
    while (i + 2 < x.size() && x[i + 1] < e) ++i;
    // Index i marks the frame at the left of e and stops at the last pair, so i + 1 stays in
    // range. Between 50 eV with 2.0 and 54 eV with 4.0, e = 51 gives 2.0 + 2.0 * 1/4 = 2.5. With a
    // single frame, or two frames of equal energy, y[i] is taken as it is, which avoids a division
    // by zero.
    double v = y[i];
    if (i + 1 < x.size() && x[i + 1] > x[i]) v = y[i] + (y[i + 1] - y[i]) * std::clamp((e - x[i]) / (x[i + 1] - x[i]), 0.0, 1.0);
    User5[size_t(j)] = single(v);
  }
  Plottitle = Str255(title);
  return Plotusercolumnimage(Plottitle, 5, count, step, x.front(), "eV", "");
}

// The label at the top right of a plot image.
void drawlabel(PicInfo* p, const std::string& label) {
  // The port and device are saved and put back around the drawing, so the caller's later drawing
  // does not land in the plot image.
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  const SInt16 size = 9;
  TextFont(monaco);
  TextSize(size);
  Setforecolour(255);
  const Str255 s(label);
  const SInt16 w = StringWidth(s);
  // The text ends 27 pixels from the right edge, with its baseline at row 13: in an image 300
  // wide, a label 60 wide starts at 300 - 27 - 60 = 213.
  MoveTo(SInt16(p->ImageWidth - 3 * size - w), SInt16(size * 3 / 2));
  DrawString(s);
  SetGWorld(savePort, saveDevice);
}

// The plot image in front (Info) labelled and appended to the stack of
// plots (made from the first one).
bool addplot(PicInfo*& plots, const std::string& label) {
  // Info must be the fresh plot image on entry. The first call turns that image itself into the
  // stack and hands it back through plots; later calls copy their image into a new slice.
  PicInfo* image = Info;
  image->Title = Str255(label);
  drawlabel(image, label);
  if (!plots) {
    if (!Makestackfromwindow()) return false;
    plots = Info;
    Setslicerec(plots, plots, 1);
    return true;
  }
  const SInt32 w = std::min(image->ImageWidth, plots->ImageWidth), ht = std::min(image->ImageHeight, plots->ImageHeight);
  // The pixels go through a buffer because the plot's window is closed before the slice that
  // receives them exists. Getline must run while Info is still the plot, and Putline after Info
  // has become the stack. The smaller of the two sizes is copied, so neither image is overrun.
  std::vector<UInt8> pixels(size_t(w) * size_t(ht));
  for (SInt32 y = 0; y < ht; ++y) Getline(0, y, w, pixels.data() + size_t(y) * size_t(w));
  Getridofwindow(image);
  Info = plots;
  if (!Addslice(true)) return false;
  for (SInt32 y = 0; y < ht; ++y) Putline(0, y, w, pixels.data() + size_t(y) * size_t(w));
  Info->Title = Str255(label);
  Setslicerec(Info, Info, Info->StackInfo->CurrentSlice);
  return true;
}

std::string spotname(const char* kind, int h, int k) {
  return std::string(kind) + " (" + std::to_string(h) + "," + std::to_string(k) + ")";
}

}  // namespace

namespace {

// The pixels the circles changed, in the order drawn: the slice, the place,
// the value before and the circle's value.
struct Circlepixel {
  SInt32 slice, x, y;
  UInt8 before, after;
};
// The size and slice count are those of the stack when its first circle was drawn; removal
// compares them before it writes by position.
struct Drawncircles {
  SInt32 width = 0, height = 0, slices = 0;
  std::vector<Circlepixel> pixels;
};
Drawncircles Drawn;

}  // namespace

void Removetrackingcircles(PicInfo* p) {
  PicInfo* s = Leedtrackedstack;
  // A request for another image leaves the circles of the tracked stack alone.
  if (s && p && s != p) return;
  Leedtrackedstack = nullptr;
  Drawncircles d;
  // The log is moved out and the tracked stack forgotten before the checks below, so an early
  // return also leaves no old entries behind for the next stack.
  std::swap(d, Drawn);
  // A stack whose size changed since cannot be put back by place.
  if (!s || s->ImageWidth != d.width || s->ImageHeight != d.height || Slicecount(s) != d.slices) return;
  bool shown = false;
  // Newest first matters where a pixel was logged twice. If 80 was circled, later overwritten with
  // 90 and circled again, the second entry restores 90; the first then no longer finds its circle
  // value and is skipped, so 90 stays.
  for (auto px = d.pixels.rbegin(); px != d.pixels.rend(); ++px) {
    UInt8* row = Slicerow(s, px->slice, px->y);
    // A pixel changed since the circle was drawn keeps its new value.
    if (!row || row[px->x] != px->after) continue;
    row[px->x] = px->before;
    shown = shown || (s->StackInfo && px->slice == s->StackInfo->CurrentSlice);
  }
  if (shown && s->Wptr) {
    // Updatepicwindow takes no image argument, so Info points to the tracked stack just for this
    // call.
    PicInfo* keep = Info;
    Info = s;
    Updatepicwindow();
    Info = keep;
  }
}

void Drawtrackingcircles(int e) {
  if (e < 1 || e > kLeedMaxEnergy || !Leedspots || !Info || !Info->OffscreenPort) return;
  PicInfo* p = Info;
  if (Leedtrackedstack != p) {
    // One log serves one stack, so the previous stack gets its pixels back before the log is
    // started afresh for this one.
    Removetrackingcircles(Leedtrackedstack);
    Leedtrackedstack = p;
    Drawn = Drawncircles{p->ImageWidth, p->ImageHeight, Slicecount(p), {}};
  }
  const SInt32 slice = p->StackInfo ? p->StackInfo->CurrentSlice : 1;
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PenNormal();
  Setforecolour(127);
  std::vector<UInt8> before;
  auto circle = [&](const Leedspotrec& r) {
    const Rect box{SInt16(r.found.v - r.radius), SInt16(r.found.h - r.radius), SInt16(r.found.v + r.radius),
                   SInt16(r.found.h + r.radius)};
    // The pixels under the circle, kept to be given back.
    const SInt32 x0 = std::max<SInt32>(box.left, 0), x1 = std::min<SInt32>(box.right + 1, p->ImageWidth);
    // The area is clipped to the image and reaches one pixel past the box at the right and bottom.
    // A spot at h = 3 with radius 8 has a box from -5 to 11, so columns 0 to 11 are kept.
    const SInt32 y0 = std::max<SInt32>(box.top, 0), y1 = std::min<SInt32>(box.bottom + 1, p->ImageHeight);
    const SInt32 w = x1 - x0;
    if (w > 0 && y1 > y0) {
      before.resize(size_t(w) * size_t(y1 - y0));
      for (SInt32 y = y0; y < y1; ++y)
        if (const UInt8* row = Slicerow(p, slice, y)) std::copy(row + x0, row + x1, before.begin() + (y - y0) * w);
    }
    FrameOval(&box);
    if (w <= 0 || y1 <= y0) return;
    for (SInt32 y = y0; y < y1; ++y) {
      const UInt8* row = Slicerow(p, slice, y);
      if (!row) continue;
      for (SInt32 x = x0; x < x1; ++x) {
        const UInt8 was = before[size_t((y - y0) * w + (x - x0))];
        // Unchanged pixels are not logged. A pixel that an earlier circle already set to the same
        // value thus keeps its one entry, with the true value from before both circles.
        if (row[x] != was) Drawn.pixels.push_back(Circlepixel{slice, x, y, was, row[x]});
      }
    }
  };
  // Order (0,0) is left out in both loops; with Extrbulk = 1 that makes 8 bulk circles.
  for (int h = -Extrbulk; h <= Extrbulk; ++h)
    for (int k = -Extrbulk; k <= Extrbulk; ++k)
      if (h || k) circle(Bulkspot(e, h, k));
  for (int h = -Extrsurf; h <= Extrsurf; ++h)
    for (int k = -Extrsurf; k <= Extrsurf; ++k)
      if (h || k) circle(Surfspot(e, h, k));
  SetGWorld(savePort, saveDevice);
}

PicInfo* Plotivstack() {
  if (!Leedspots) return nullptr;
  const Plotsettings keep;
  useplotsettings(14);
  SuppressLog = true;
  PicInfo* plots = nullptr;
  Openprogressbox(DisplayAllSpots ? "Plotting Bulk I-V Curves..." : "Plotting Principal I-V Curves...", true);
  if (DisplayAllSpots) {
    // The count includes (0,0) and the spots skipped for zero intensity, since n advances before
    // the test: Extrbulk = 2 gives 25 steps, and the bar still reaches its end.
    const int all = (2 * Extrbulk + 1) * (2 * Extrbulk + 1);
    int n = 0;
    for (int h = -Extrbulk; h <= Extrbulk; ++h)
      for (int k = -Extrbulk; k <= Extrbulk; ++k) {
        Updateprogressbar(SInt16(++n), SInt16(all));
        if ((!h && !k) || Zerointensity(bulkat, h, k)) continue;
        if (plotcurve(bulkat, h, k, spotname("Bulk", h, k))) addplot(plots, spotname("Bulk", h, k));
      }
    Closeprogressbox();
    Openprogressbox("Plotting Surface I-V Curves...", true);
    // The surface list is counted from 1, with Surfspotcount as its last index.
    for (int i = 1; i <= Surfspotcount; ++i) {
      Updateprogressbar(SInt16(i), Surfspotcount);
      const Surfspotentry& s = Surfspotlist[i];
      if (Zerointensity(surfat, s.hs, s.ks)) continue;
      if (plotcurve(surfat, s.hs, s.ks, spotname("Surface", s.hs, s.ks)))
        addplot(plots, spotname("Surf", s.hs, s.ks));
    }
  } else {
    int n = 0;
    for (int h = -1; h <= 1; ++h)
      for (int k = -1; k <= 1; ++k) {
        if (!h && !k) continue;
        Updateprogressbar(SInt16(++n), 8);
        if (plotcurve(bulkat, h, k, spotname("Bulk", h, k))) addplot(plots, spotname("Bulk", h, k));
      }
  }
  Closeprogressbox();
  if (Plotwindow) Closeawindow(Plotwindow);
  if (plots) {
    // Info is set after Plotwindow is closed, so the stack ends up active whatever the closing did
    // to Info.
    Info = plots;
    Resettoslice(1);
  }
  // The caller's log setting must be back before Sessionlog is called; the destructor of keep
  // would run only after it.
  SuppressLog = keep.suppress;
  Sessionlog("Display LEED I-V data");
  return plots;
}

bool Plotoneivcurve() {
  if (!Leedspots) return false;
  const Plotsettings keep;
  useplotsettings(10);
  const std::string title = Oneleedivspot.str().substr(0, 31);
  // The single spot's curve is read from the bulk record (0,0), the order that Plotivstack leaves
  // out.
  const bool made = plotcurve(bulkat, 0, 0, title);
  if (Plotwindow) {
    PicInfo* p = Info;
    Closeawindow(Plotwindow);
    Info = p;
  }
  Sessionlog("Display LEED I-V data");
  return made;
}
