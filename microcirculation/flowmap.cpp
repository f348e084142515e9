// The flow map of a video (see flowmap.h).
#include "microcirculation/flowmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numbers.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasteps.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/axes.h"
#include "text/logcontext.h"

SInt32 Flowmapindex(double speed) {
  const double c = (1.0 - speed / kFlowmapTopspeed) * 254.0;
  if (!std::isfinite(c)) return 254;
  return std::clamp<SInt32>(Roundaway(std::clamp(c, -1e6, 1e6)), 1, 254);
}

namespace {
// A value of the caption at its width, or a dash there when it is one of the
// markers of a class without vessels (-1, -999, -1000), as the reports show it.
Str255 captionvalue(double v, SInt16 width, SInt16 decimals) {
  if (v < 0) return Str255(std::string(size_t(std::max<SInt16>(0, SInt16(width - 1))), ' ') + "-");
  return Realtostring(v, width, decimals);
}
}  // namespace

Str255 Flowmapcaption() {
  // A Str255 keeps at most 255 characters: each partial result is cut there.
  Str255 c = Origmcavideo;
  c = c + "    Mean speed = " + captionvalue(Meanspeed20, 1, 0) + " \xB5m/s";
  c = c + "    AVD = " + captionvalue(Avd20, 3, 1) + "/mm";
  c = c + "    PVD = " + captionvalue(Pvd20, 3, 1) + "/mm";
  c = c + "    PPV = " + captionvalue(Ppv20, 3, 0) + "%";
  c = c + "    MFI = " + captionvalue(Mfi20, 3, 1);
  return c;
}

void Makeflowmap() {
  Mcamapinfo = nullptr;
  // Without a skeleton there is nothing to copy: the map stays unmade.
  if (!Mcaimageopen(Mcaskelinfo)) return;
  Info = Mcaskelinfo;
  PicInfo* from = Info;
  if (!Duplicate("Flow Map", false) || Info == from) return;
  Mcamapinfo = Info;
  Movetostaggerpos();
}

void Fillflowmap() {
  if (!Mcaimageopen(Mcamapinfo)) return;
  Info = Mcamapinfo;
  PicInfo* map = Mcamapinfo;
  const SInt16 n = SInt16(std::clamp<SInt32>(Numvessels, 0, kMaxVessels));
  // Every vessel is traced before any is painted: a dot that spills onto the
  // next vessel's end point would otherwise stop that vessel's trace, and the
  // previous vessel's selection would be painted in its colour.
  struct Painted {
    RgnHandle rgn;
    Rect box;
    SInt32 index;
  };
  std::vector<Painted> todo;
  for (SInt16 v = 1; v <= n; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!(ves.Diameter < 20) || !ves.HasFlow) continue;
    Killroi();
    Autooutline(ves.EndA);
    if (!map->RoiShowing || !map->RoiRgn) continue;  // nothing traced there
    RgnHandle r = NewRgn();
    CopyRgn(map->RoiRgn, r);
    todo.push_back({r, map->RoiRect, Flowmapindex(ves.MeanSpeed)});
  }
  Killroi();
  Drawintoimage(map, [&] {
    for (const Painted& p : todo) {
      Setforecolour(p.index);
      for (SInt32 y = p.box.top; y < p.box.bottom; ++y)
        for (SInt32 x = p.box.left; x < p.box.right; ++x) {
          if (!PtInRgn(Point{SInt16(y), SInt16(x)}, p.rgn)) continue;
          const Rect dot = MakeRect(SInt16(y - 4), SInt16(x - 4), SInt16(y + 4), SInt16(x + 4));
          PaintOval(&dot);
        }
    }
  });
  for (const Painted& p : todo) DisposeRgn(p.rgn);
  map->Changes = true;
  // Pixel values read as µm/s: index 0 is the top speed, 254 is still.
  map->DensityFunction = 0;
  map->NCoefficients = 2;
  map->Coefficients[0] = kFlowmapTopspeed;
  map->Coefficients[1] = -kFlowmapTopspeed / 254.0;
  map->ZUnit = "\xB5/s";
  Generatevalues();
  Switchcolortables(Menu::ColorTables::Rainbow, true);
  Mcacomment = Flowmapcaption();
  Displayaxes(true);
  if (Info != map && Info != NoInfo) {
    Mcaflowinfo = Info;
    Movetostaggerpos();
  }
}

void Registerflowmapsteps() {
  Mcasteps.makeflowmap = Makeflowmap;
  Mcasteps.fillflowmap = Fillflowmap;
}

namespace {
const bool registered = (Registerflowmapsteps(), true);
}  // namespace
