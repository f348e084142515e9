#include "diffraction/leedplots.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/progress.h"
#include "diffraction/leedfiles.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "measure/results.h"
#include "plots/plotwindow.h"
#include "platform/quickdraw/quickdraw.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

Leedspotrec& bulkat(int e, int h, int k) { return Bulkspot(e, h, k); }
Leedspotrec& surfat(int e, int h, int k) { return Surfspot(e, h, k); }

int lastenergy() { return std::min<int>(LEEDIVmax, kLeedMaxEnergy); }
int firstenergy() { return std::max<int>(LEEDIVmin, 1); }

// The plot settings the I-V plots change, given back afterwards.
struct Plotsettings {
  SInt16 w = ProfilePlotWidth, h = ProfilePlotHeight;
  bool fixed = FixedSizePlot, autoscale = AutoscalePlots;
  double lo = ProfilePlotMin, hi = ProfilePlotMax;
  bool suppress = SuppressLog;
  ~Plotsettings() {
    ProfilePlotWidth = w, ProfilePlotHeight = h;
    FixedSizePlot = fixed, AutoscalePlots = autoscale;
    ProfilePlotMin = lo, ProfilePlotMax = hi;
    SuppressLog = suppress;
  }
};

void useplotsettings(double top) {
  ProfilePlotWidth = PlotLEEDwidth;
  ProfilePlotHeight = PlotLEEDheight;
  FixedSizePlot = true;
  AutoscalePlots = false;
  ProfilePlotMin = -2;
  ProfilePlotMax = top;
}

// The curve of one spot into the plot window; false when it cannot be plotted.
bool plotcurve(Leedspotrec& (*at)(int, int, int), int h, int k, const std::string& title) {
  if (SInt32(User5.size()) <= kLeedMaxEnergy) return false;
  std::fill(User5.begin(), User5.end(), 0.0f);
  for (int e = firstenergy(); e <= lastenergy(); ++e) User5[size_t(e)] = single(at(e, h, k).smoothed / 1000.0);
  Plottitle = Str255(title);
  Plotuserarray(Plottitle, 5, std::max<SInt32>(LEEDIVmax, 2), 1, "eV", "");
  if (!Plotwindow) return false;
  Updateplotwindow();
  return true;
}

// The label at the top right of a plot image.
void drawlabel(PicInfo* p, const std::string& label) {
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
  MoveTo(SInt16(p->ImageWidth - 3 * size - w), SInt16(size * 3 / 2));
  DrawString(s);
  SetGWorld(savePort, saveDevice);
}

// The front plot as an image; appended to the stack of plots (made from the
// first one).
bool addplot(PicInfo*& plots, const std::string& label) {
  if (!Plotwindow || !Duplicateplotwindow(Str255(label))) return false;
  PicInfo* image = Info;
  drawlabel(image, label);
  if (!plots) {
    if (!Makestackfromwindow()) return false;
    plots = Info;
    Setslicerec(plots, plots, 1);
    return true;
  }
  const SInt32 w = std::min(image->ImageWidth, plots->ImageWidth), ht = std::min(image->ImageHeight, plots->ImageHeight);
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

void Drawtrackingcircles(int e) {
  if (e < 1 || e > kLeedMaxEnergy || !Leedspots || !Info || !Info->OffscreenPort) return;
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(Info->OffscreenPort, Osgdevice);
  PenNormal();
  Setforecolour(127);
  auto circle = [](const Leedspotrec& r) {
    const Rect box{SInt16(r.found.v - r.radius), SInt16(r.found.h - r.radius), SInt16(r.found.v + r.radius),
                   SInt16(r.found.h + r.radius)};
    FrameOval(&box);
  };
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
    Info = plots;
    Resettoslice(1);
  }
  SuppressLog = keep.suppress;
  Sessionlog("Display LEED I-V data");
  return plots;
}

bool Plotoneivcurve() {
  if (!Leedspots) return false;
  const Plotsettings keep;
  useplotsettings(10);
  const std::string title = Oneleedivspot.str().substr(0, 31);
  bool made = plotcurve(bulkat, 0, 0, title);
  if (made) made = Duplicateplotwindow(Str255(title));
  if (Plotwindow) {
    PicInfo* p = Info;
    Closeawindow(Plotwindow);
    Info = p;
  }
  Sessionlog("Display LEED I-V data");
  return made;
}
