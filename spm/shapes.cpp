/*
 * Sorts the objects of the current image by likeness to clicked ones, in a fixed sequence run by
 * Findmatchingshapes. Clicks are gathered on the source image, a filtered and thresholded map is
 * made from it, and particle analysis on that map supplies the object centres. Shapedifference and
 * Shapetype then give each object a number, kept in User4, which Shapecolour turns into a fill
 * colour. Info is switched between the source and the map along the way, since the called routines
 * work on the current image.
 */
#include "spm/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/companion.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/tools.h"
#include "text/sessionlog.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "process/filter.h"
#include "process/realimage.h"
#include "state/settings.h"
#include "spm/lowfreq.h"
#include "text/textwindows.h"

namespace {

Str255 field(double v, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*.0f", w, v);
  return Str255(buf);
}

// Pixel coordinates with x first, unlike the platform's Point, whose first member is the vertical
// one.
struct Pt {
  SInt32 x = 0, y = 0;
};

// The per-type lines of the report, the percentages over the objects coloured so far.
Str255 counts(const SInt32* count, SInt32 refs, const char* lead) {
  // Unknown objects, count[0], stay out of the total: counts of 3 and 1 read 75% and 25% however
  // many are unknown.
  SInt32 typed = 0;
  for (SInt32 k = 1; k <= refs; ++k) typed += count[k];
  Str255 s;
  for (SInt32 k = 1; k <= refs; ++k) {
    const double pct = typed > 0 ? 100.0 * count[k] / typed : 0;
    s += Str255(lead) + "Num of Type " + Long2str(k) + " = " + field(count[k], 3) + "  " + field(pct, 2) + "%\r";
  }
  return s;
}

}  // namespace

SInt32 Shapedifference(const Shapeprobe& probe, SInt32 ax, SInt32 ay, SInt32 bx, SInt32 by) {
  SInt32 d = 0;
  // The strict test drops the rim, so offsets of 16 add nothing and the disc holds 793 pixels. The
  // limit of 128 in Shapetype is thus about 16% of them.
  for (SInt32 dy = -16; dy <= 16; ++dy)
    for (SInt32 dx = -16; dx <= 16; ++dx)
      if (dx * dx + dy * dy < 256 && probe(ax + dx, ay + dy) != probe(bx + dx, by + dy)) ++d;
  return d;
}

SInt32 Shapetype(const SInt32* d, SInt32 n) {
  // Starting at 128 with a strict comparison makes a difference of exactly 128 unknown and lets
  // the earlier reference win a tie: 130, 90, 90 gives type 2.
  SInt32 type = 0, best = 128;
  for (SInt32 k = 1; k <= n; ++k)
    if (d[k] < best) best = d[k], type = k;
  return type;
}

SInt32 Shapecolour(SInt32 type) {
  if (type == 0) return 255;
  // Types 1 to 4 give 250, 175, 100 and 25; from type 5 on the result is negative and clamps to 0.
  return std::clamp<SInt32>((4 - type) * 75 + 25, 0, 255);
}

SInt16 Shapethreshold(const SInt32* h, SInt32 m) {
  m = std::clamp<SInt32>(m, 0, 255);
  const SInt32 p = h[m];
  // The last level from the peak up to 254 that holds more than a third of the peak count, even
  // beyond a gap. With the peak at 100 and that level at 140 the threshold is 120; if no level
  // qualifies it is the peak itself.
  SInt32 l = m;
  for (SInt32 v = m; v <= 254; ++v)
    if (h[v] > p / 3) l = v;
  return SInt16((m + l) / 2);
}

void Findmatchingshapes() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return;
  if (OptionKeyWasDown) {
    bool cancelled = false;
    Tempint = Getint("Number of reference objects (1-16)", FMSnumObj, cancelled);
    // Cleared before the cancel test, so a cancelled prompt doesn't leave the key set for a later
    // command.
    OptionKeyWasDown = false;
    if (cancelled) return;
    if (Tempint < 1 || Tempint > kMaxReferenceShapes) {
      Putmessage("The number of reference objects must be from 1 to 16.");
      return;
    }
    FMSnumObj = Tempint;
  }
  // Clamped again because the prompt is skipped without Option, and the value bounds the indexes
  // into click.
  FMSnumObj = SInt16(std::clamp<SInt32>(FMSnumObj, 1, kMaxReferenceShapes));
  if (!Powerof2size()) return;
  PicInfo* src = Info;
  OrigInfo = src;

  // The reference clicks, each framed and added to the selection.
  Pt click[kMaxReferenceShapes + 1];
  SInt32 refs = 0;
  Killroi();
  // A click outside the image ends the list early, and so does one in the top left 20 by 20
  // pixels. Neither is counted, as refs is only raised at the end of a pass.
  for (SInt32 k = 1; k <= FMSnumObj; ++k) {
    Showmessage(Str255("\rClick on object ") + Long2str(k) + "\r\r");
    Info = src;
    Point pt = Getclickinwindow();
    Screentooffscreen(pt);
    if (pt.h < 0 || pt.v < 0 || pt.h >= src->ImageWidth || pt.v >= src->ImageHeight) break;
    click[k] = {pt.h, pt.v};
    const Rect oval = MakeRect(SInt16(pt.v - 24), SInt16(pt.h - 24), SInt16(pt.v + 24), SInt16(pt.h + 24));
    RgnHandle before = nullptr;
    // The region so far is copied because the new oval is built in the same RoiRgn; the two are
    // joined afterwards. If they are too big to join, the newest oval stands alone.
    if (k > 1 && src->RoiShowing && src->RoiRgn) {
      before = NewRgn();
      CopyRgn(src->RoiRgn, before);
    }
    src->RoiType = kRoiOval;
    src->RoiRect = oval;
    Makeregion();
    src->RoiShowing = true;
    if (before) {
      if (Rgnnottoobig(before, src->RoiRgn)) {
        UnionRgn(before, src->RoiRgn, src->RoiRgn);
        src->RoiType = 7;
        GetRegionBounds(src->RoiRgn, &src->RoiRect);
      }
      DisposeRgn(before);
    }
    Updatepicwindow();
    if (pt.h < 20 && pt.v < 20) break;
    refs = k;
  }
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Info = src;
  if (src->RoiShowing) Savetoroiarray(1);
  Suppressbeachball();
  UInt32 ticks = 0;
  Delay(60, &ticks);
  Killroi();

  // The map: filtered, inverted, smoothed and thresholded.
  AstroBatchProc = ORVwindow = true;
  Resetmap();
  Suppressbeachball();
  // Puts back the log setting and both batch flags. Each way out below has to pass through it.
  auto finish = [&] {
    AstroBatchProc = ORVwindow = false;
    SuppressLog = keepLog;
  };
  if (!Filterusingfft()) return finish();
  PicInfo* map = Info;
  {
    std::string t = src->Title.str();
    if (t.size() > 31) t.resize(31);
    map->Title = Str255(t);
  }
  // The real-valued data is released and both pointers cleared, so that the map is handled from
  // here on by its 8-bit pixels.
  if (map->RealHandle) DisposeHandle(map->RealHandle);
  map->RealHandle = nullptr;
  map->RealData = nullptr;
  map->isFFT = false;
  Addbeforefilesuffix(" map");
  SuppressLog = true;
  Invertlut();
  Smooth();
  const SInt16 m = Maxbininhistogram();
  const SInt16 threshold = Shapethreshold(Histogram, m);
  Enablethresholding(threshold);
  Applylookuptable();
  SInt32 n = 0;
  Doparticleanalysisxy(199, 100, 600, n);
  std::vector<Pt> centre, inside;
  if (n > kMaxShapeObjects) {
    Putmessage(Str255("Find Matching Shapes found ") + Long2str(n) + " objects; it can classify at most " +
               Long2str(kMaxShapeObjects) + ". Select a smaller area.");
    return finish();
  }
  // No object found: nothing to classify (an earlier table's first row is not one of them).
  const double s = src->SpatiallyCalibrated && src->XScale > 0 ? src->XScale : 1.0;
  // One element more than n, because objects are numbered from 1 as in the results arrays.
  centre.resize(size_t(n) + 1);
  inside.resize(size_t(n) + 1);
  for (SInt32 i = 1; i <= n; ++i) {
    // Centres come in calibrated units and are scaled back to pixels: 15.3 at 2 pixels a unit
    // becomes 31. With inverted y they are also turned over, so 10 in an image 256 high becomes
    // 245. The inside points are used as pixels already.
    centre[size_t(i)] = {Roundaway(s * Xcenter[size_t(i)]), Roundaway(s * Ycenter[size_t(i)])};
    if (InvertYCoordinates) centre[size_t(i)].y = (src->ImageHeight - 1) - centre[size_t(i)].y;
    inside[size_t(i)] = {Roundaway(Xinside[size_t(i)]), Roundaway(Yinside[size_t(i)])};
  }
  SInt32 count[kMaxReferenceShapes + 1] = {};
  Pt refCentre[kMaxReferenceShapes + 1];
  // Replaces each click by the measured centre of an object less than 16 pixels away on both axes,
  // so an imprecise click doesn't shift the comparison. If several qualify, the last in the table
  // is taken.
  for (SInt32 k = 1; k <= refs; ++k)
    for (SInt32 i = 1; i <= n; ++i)
      if (std::abs(centre[size_t(i)].x - click[k].x) < 16 && std::abs(centre[size_t(i)].y - click[k].y) < 16)
        refCentre[k] = centre[size_t(i)];
  const Shapeprobe probe = [map](SInt32 x, SInt32 y) -> SInt32 {
    if (x < 0 || y < 0 || x >= map->ImageWidth || y >= map->ImageHeight) return 255;
    // The cast keeps levels above 127 from reading as negative where char is signed.
    return UInt8(map->PixelBase[SInt64(y) * map->RowBytes + x]);
  };
  // All objects are typed before any is filled, because the fills change the map pixels that probe
  // reads.
  for (SInt32 i = 1; i <= n; ++i) {
    SInt32 d[kMaxReferenceShapes + 1] = {};
    for (SInt32 k = 1; k <= refs; ++k)
      d[k] = Shapedifference(probe, centre[size_t(i)].x, centre[size_t(i)].y, refCentre[k].x, refCentre[k].y);
    User4[size_t(i)] = single(Shapetype(d, refs));
  }

  // The map coloured by type.
  Info = map;
  Movebacktohome();
  Switchcolortables(Menu::ColorTables::Rainbow, true);
  for (SInt32 i = 1; i <= n; ++i) {
    const SInt32 type = SInt32(User4[size_t(i)]);
    ForegroundIndex = SInt16(Shapecolour(type));
    // The fill starts from the inside point, as a centre can lie off its object, for instance in a
    // ring. Point takes the vertical coordinate first.
    Point w{SInt16(inside[size_t(i)].y), SInt16(inside[size_t(i)].x)};
    Offscreentoscreen(w);
    Info = map;
    Dofill(w);
    // Counts only filled objects, so after an interruption the report covers those, while User4
    // already holds the type of every object.
    ++count[type];
    if (i % 5 == 0)
      Showmessage(Str255("Object ") + field(i, 3) + " = Type " + field(type, 1) + "\r\r" + counts(count, refs, "") +
                  "Type Unknown  = " + field(count[0], 3) + "\r");
    if (Commandperiod()) break;
  }
  Measurements = Measurementbit(3) | Measurementbit(15);
  User4label = "Type";
  UnsavedResults = Mcount > 0;
  Updateresultswindow();
  // Restores SuppressLog before the report is written to the session log.
  finish();
  if (!SessionLogInfo) Makesessionlog();
  Sessionlog("Find Matching Shapes v1");
  std::string lines = counts(count, refs, "+").str();
  for (size_t a = 0; a < lines.size();) {
    const size_t b = lines.find('\r', a);
    Sessionlog(Str255(lines.substr(a, b - a)));
    a = b + 1;
  }
  Sessionlog(Str255("+Type Unknown  = ") + field(count[0], 3));
}
