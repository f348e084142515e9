#include "microcirculation/mcasteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/records.h"
#include "base/progress.h"
#include "base/strings.h"
#include "cells/resulttables.h"
#include "cells/straighten.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/selections.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "microcirculation/flowspeed.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcareports.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/scores.h"
#include "microcirculation/spacetime.h"
#include "microcirculation/vessels.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/histogram.h"
#include "display/slicepixels.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/filter.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "spm/hough.h"  // Modalgrey

namespace {

Pixelplane planeOf(PicInfo* p) {
  return {reinterpret_cast<UInt8*>(p->PixelBase), p->RowBytes, p->ImageWidth, p->ImageHeight};
}

double pixelsPerMicron() { return Mcapixelspermicron(Mcavideoinfo); }

// The vessel rectangle, or the whole frame while none was found.
Rect vesselRect(const PicInfo* p) {
  const Rect r = Mcavalidrect;
  if (r.right > r.left && r.bottom > r.top) return r;
  return MakeRect(0, 0, p->ImageHeight, p->ImageWidth);
}

Videoframes videoFrames() {
  Videoframes v;
  PicInfo* p = Mcavideoinfo;
  if (!Mcaimageopen(p)) return v;
  v.width = p->ImageWidth;
  v.height = p->ImageHeight;
  v.rowBytes = p->RowBytes;
  const SInt32 n = p->StackInfo ? std::min<SInt32>(Numframes, p->StackInfo->nSlices) : 1;
  for (SInt32 s = 1; s <= n; ++s)
    if (const UInt8* f = Slicerow(p, s, 0)) v.frames.push_back(f);
  return v;
}

// The space-time image of each accepted vessel, between its making and its measuring.
std::vector<Spacetimeimage> Spacetimes(kMaxVessels + 1);

bool duplicateAs(const char* title, PicInfo*& out) {
  PicInfo* from = Info;
  out = nullptr;
  if (!Duplicate(title, false) || Info == from) return false;
  out = Info;
  return true;
}

// The skeleton pixels of 255 of p as a selection kept in a named slot (the
// Save- and Restore-selection menus' items of that number renamed too).
void keepskeletonselection(PicInfo* p, SInt16 slot, const Str255& name) {
  if (!Mcaimageopen(p)) return;
  PicInfo* const keep = Info;
  Info = p;
  RgnHandle rgn = NewRgn();
  PixMap bm;
  bm.baseAddr = p->PixelBase;
  bm.rowBytes = p->RowBytes;
  bm.bounds = Rect{0, 0, SInt16(p->ImageHeight), SInt16(p->ImageWidth)};
  bm.pixelSize = 8;
  BitMapToRegion(rgn, &bm);
  // A region keeps no outline points: none of an earlier trace goes with it.
  Ncoordinates = 0;
  Saveroirgn(rgn, slot, name);
  Killroi();
  DisposeRgn(rgn);
  Info = keep;
}

void closeWork(PicInfo*& p) {
  if (Mcaimageopen(p)) Getridofwindow(p);
  p = nullptr;
}

SInt16 vesselCount() { return SInt16(std::clamp<SInt32>(Numvessels, 0, kMaxVessels)); }

// The vessel's centre points as single-precision lines.
Centreline centrelineOf(const Vesselrec& v) {
  Centreline line;
  for (SInt16 k = 1; k <= std::min(v.NumCentrePoints, kMaxCentrePoints); ++k) {
    line.x.push_back(single(v.CentrePoint[size_t(k)].x));
    line.y.push_back(single(v.CentrePoint[size_t(k)].y));
  }
  return line;
}

Flowspeeds speedsOf(const Vesselrec& v) {
  Flowspeeds fs;
  fs.cols = std::clamp<SInt32>(v.NumSpeedCols, 0, kMaxspeedcols);
  fs.rows = std::clamp<SInt32>(v.NumSpeedRows, 0, kMaxspeedrows);
  for (SInt32 c = 0; c <= kMaxspeedcols; ++c)
    for (SInt32 r = 0; r <= kMaxspeedrows; ++r) fs.speed[c][r] = v.Speed[c][r];
  return fs;
}

}  // namespace

void Findvessels() {
  Mcatissuespread = 0;
  if (!Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  Resettoslice(1);
  // The per-pixel maximum over the frames: where red cells passed.
  if (!duplicateAs("Max Frame", Mcavessinfo)) return;
  Updatemcaprogressbox("Finding Pixel Maxima...");
  const Videoframes v = videoFrames();
  Maxofframes(v.frames, v.rowBytes, planeOf(Mcavessinfo));
  Medianfilter();
  Smooth();
  Clearinvalidborder(0, 1);
  Movetostaggerpos();
  // Unsharp mask, then the range from the modal grey to the vessels' level.
  Updatemcaprogressbox("Applying Unsharp Mask...");
  Unsharpmask31x31();
  if (Info == Mcavessinfo) return;
  Mcausminfo = Info;
  Setthiswindowtitle("Vessel USM");
  Vessellimit = 250;
  Modalgrey = 0;
  Getsmoothhistogram();
  SInt32 m = -1;
  for (SInt32 k = 5; k <= 249; ++k)
    if (m < 0 || Histogram[k] > m) {
      m = Histogram[k];
      Modalgrey = SInt16(k);
    }
  for (SInt32 k = Modalgrey; k <= 249; ++k)
    if (Histogram[k] > m / 32) Vessellimit = SInt16(k);
  Vessellimit = SInt16(std::max<SInt32>(Vessellimit, Vesseltoplevel(Histogram, kVesseltoppixels)));
  Clearinvalidborder(Modalgrey, 2);
  {
    const Pixelplane p = planeOf(Mcausminfo);
    const SInt32 lo = Modalgrey - 8, hi = Vessellimit;
    for (SInt32 y = 0; y < p.height; ++y)
      for (SInt32 x = 0; x < p.width; ++x) {
        UInt8& q = p.row(y)[x];
        q = hi > lo ? UInt8(std::clamp(Roundaway(double(q - lo) * 255.0 / (hi - lo)), 0, 255)) : UInt8(q >= hi ? 255 : 0);
      }
  }
  Movetostaggerpos();
  // Ridges of every direction, the network and its skeleton.
  if (!duplicateAs("Vessel Network", Mcanetinfo)) return;
  // The keys are read every 256th pixel (the abort stays in force between
  // readings): a frame of 1600 x 1200 would read them two million times.
  Makeridgenetwork(planeOf(Mcausminfo), planeOf(Mcanetinfo), [n = SInt32(0)]() mutable {
    return (++n & 255) == 0 ? Abortmca() : Abortanalysis;
  });
  Medianfilter();
  Smooth();
  Movetostaggerpos();
  {
    const Pixelplane p = planeOf(Mcanetinfo);
    for (SInt32 y = 0; y < p.height; ++y)
      for (SInt32 x = 0; x < p.width; ++x) p.row(y)[x] = p.row(y)[x] >= 192 ? 255 : 0;
  }
  BinaryCount = 2;
  Binarythreshold = 510;
  BinaryIterations = 1;
  Dodilation();
  Binarythreshold = 1020;
  BinaryIterations = 1;
  BinaryCount = 4;
  Doerosion();
  Info = Mcanetinfo;
  if (!duplicateAs("Network Skeleton", Mcaskelinfo)) return;
  Makeskeleton();
  Prunespurs(planeOf(Mcaskelinfo));
  Extendskeletonends(planeOf(Mcaskelinfo), planeOf(Mcanetinfo));
  Updatemcaprogressbox("Removing Vessel Junctions...");
  Removejunctions(planeOf(Mcaskelinfo), [] { Beep(); });
  Movetostaggerpos();
  Updatemcaprogressbox("Eliminating Small Segments...");
  Eliminatesmallsegments(planeOf(Mcaskelinfo), 34);
  // Segments that do not stand out of the tissue on the Max Frame are no
  // vessels: they would fill the tables before the vessels after them.
  Mcatissuespread =
      Screensegments(planeOf(Mcaskelinfo), planeOf(Mcanetinfo), planeOf(Mcavessinfo), vesselRect(Mcavessinfo)).spread;
  keepskeletonselection(Mcaskelinfo, 4, "Vessel Centrelines");
}

void Getvesselcoords() {
  if (!Mcaimageopen(Mcaskelinfo)) {
    Numvessels = 0;
    return;
  }
  Updatemcaprogressbox("Finding Ends of Vessels...");
  Info = Mcaskelinfo;
  bool overflow = false, ok = true;
  const std::vector<Vesselpoint> ends = Findvesselends(planeOf(Mcaskelinfo), overflow);
  Numendpoints = SInt16(ends.size());
  if (overflow && !Doingmcabatch) Putmessage("Too many vessel end points found.");
  Updatemcaprogressbox("Matching Ends of Vessels...");
  const std::vector<Vesselends> pairs = Matchvesselends(planeOf(Mcaskelinfo), ends, ok);
  if (!ok && !Doingmcabatch) Putmessage("Error in finding end points of vessels.");
  // Also after a failed match the count is that of the pairs just stored,
  // never the previous video's.
  Numvessels = SInt16(std::min<size_t>(pairs.size(), 32767));
  for (size_t k = 0; k < pairs.size() && k < size_t(kMaxVessels); ++k) {
    Vessel[k + 1].EndA = Point{pairs[k].a.v, pairs[k].a.h};
    Vessel[k + 1].EndB = Point{pairs[k].b.v, pairs[k].b.h};
  }
}

void Labelvessel(SInt16 v) {
  if (v < 1 || v > kMaxVessels || !Mcaimageopen(Mcavessinfo)) return;
  const Vesselrec& ves = Vessel[size_t(v)];
  if (!ves.Accepted || ves.NumCentrePoints < 1) return;
  // The middle centre point, where the vessel's number is centred.
  const SInt16 k = SInt16(std::clamp<SInt32>(Roundaway(ves.NumCentrePoints / 2.0), 1, ves.NumCentrePoints));
  const Mcapoint& c = ves.CentrePoint[size_t(k)];
  PicInfo* const keep = Info;
  Info = Mcavessinfo;
  Drawtextstring(Str255(std::to_string(v)), Point{Roundaway16(c.y), Roundaway16(c.x)}, 1);
  Info = keep;
}

namespace {

// A disc 6 pixels across on the Max Frame in the foreground colour, its
// rectangle the point's pixel +-3 (the frame's port keeps it inside).
void markdisc(SInt64 v, SInt64 h) {
  // A disc wholly off the frame paints nothing (and its rectangle would
  // not fit the port's coordinates).
  if (v + 3 <= 0 || h + 3 <= 0 || v - 3 >= Mcavessinfo->ImageHeight || h - 3 >= Mcavessinfo->ImageWidth) return;
  const Rect dot = MakeRect(SInt16(v - 3), SInt16(h - 3), SInt16(v + 3), SInt16(h + 3));
  Drawintoimage(Mcavessinfo, [&] {
    Setforecolour(ForegroundIndex);
    PaintOval(&dot);
  });
  Mcavessinfo->Changes = true;
}

}  // namespace

void Markendpoint(SInt16 v) {
  if (v < 1 || v > kMaxVessels || !Mcaimageopen(Mcavessinfo)) return;
  const Point a = Vessel[size_t(v)].EndA;
  markdisc(a.v, a.h);
}

void Markcentreline(SInt16 v) {
  if (v < 1 || v > kMaxVessels || !Mcaimageopen(Mcavessinfo)) return;
  const Vesselrec& ves = Vessel[size_t(v)];
  const SInt32 n = std::min<SInt32>(ves.NumCentrePoints, kMaxCentrePoints);
  for (SInt32 k = 2; k <= n; k += 2) {
    const Mcapoint& c = ves.CentrePoint[size_t(k)];
    markdisc(Roundaway64(c.y), Roundaway64(c.x));
  }
}

void Getvesselcentrelines() {
  const double s = pixelsPerMicron();
  Mcalongvessels = 0;
  Mcawidevessels = 0;
  if (Mcaimageopen(Mcausminfo) && Mcaimageopen(Mcaskelinfo)) {
    Updatemcaprogressbox("Straightening Vessels...");
    Info = Mcausminfo;
    if (duplicateAs("Vessel Mask", Mcamaskinfo)) {
      Info = Mcamaskinfo;
      duplicateAs("Masked Vessel", Mcamvessinfo);
    }
    if (Mcamaskinfo && Mcamvessinfo) {
      if (Numvessels > kMaxVessels) {
        if (!Doingmcabatch)
          Putmessage("Too many vessels (N=" + std::to_string(Numvessels) + ", Max=" + std::to_string(kMaxVessels) + ").");
        Numvessels = kMaxVessels;
      }
      Linewidth = 1;
      const Pixelplane skel = planeOf(Mcaskelinfo), usm = planeOf(Mcausminfo);
      const Pixelplane mask = planeOf(Mcamaskinfo), masked = planeOf(Mcamvessinfo);
      const SInt32 W = skel.width, H = skel.height;
      const Rect vr = vesselRect(Mcaskelinfo);
      std::vector<UInt8> inR(size_t(W) * size_t(H));
      // The cross profile is judged on the stretched unsharp mask, which
      // lifts the tissue's texture to the vessels' contrast: ridges of the
      // texture pass it as well as vessels do. A vessel must also stand out
      // of the tissue on the maximum frame itself.
      const bool havemax = Mcaimageopen(Mcavessinfo);
      const double spread = !havemax ? 0 : Mcatissuespread > 0 ? Mcatissuespread : Tissuespread(planeOf(Mcavessinfo), vr);
      // The widths are read on the frames' own maximum, unfiltered: the
      // stretched unsharp mask reads wide vessels a fifth narrow.
      std::vector<UInt8> levels;
      Pixelplane maxlevels;
      std::vector<SInt16> widelist;
      {
        const Videoframes video = videoFrames();
        if (!video.frames.empty() && video.width == W && video.height == H) {
          levels.assign(size_t(W) * size_t(H), 0);
          maxlevels = Pixelplane{levels.data(), W, W, H};
          Maxofframes(video.frames, video.rowBytes, maxlevels);
        }
      }
      for (SInt16 v = 1; v <= Numvessels; ++v) {
        Vesselrec& ves = Vessel[size_t(v)];
        Progressboxtofront();
        if (v % 5 == 0) Updateprogressbar(v, Numvessels);
        Changeprogresstext("Straightening Vessel (" + std::to_string(v) + "/" + std::to_string(Numvessels) + ") ...");
        // The mask: discs of radius 14 along the segment, 2 near its ends.
        for (SInt32 y = 0; y < H; ++y) std::memset(mask.row(y), 0, size_t(W));
        std::fill(inR.begin(), inR.end(), 0);
        const std::vector<SInt32> seg = Segmentpixels(skel, {ves.EndA.v, ves.EndA.h});
        for (SInt32 at : seg) inR[size_t(at)] = 1;
        for (SInt32 at : seg) {
          const SInt32 y = at / W, x = at % W;
          if (y < vr.top || y > vr.bottom || x < vr.left || x > vr.right) continue;
          SInt32 near = 0;
          for (SInt32 dy = -10; dy <= 10; ++dy)
            for (SInt32 dx = -10; dx <= 10; ++dx) {
              const SInt32 yy = y + dy, xx = x + dx;
              if (yy >= 0 && xx >= 0 && yy < H && xx < W) near += inR[size_t(yy * W + xx)];
            }
          const SInt32 r = near > 19 ? 14 : 2;
          // The disc inscribed in (y - r, x - r) .. (y + r, x + r), right and
          // bottom exclusive, kept inside the vessel rectangle: outside it the
          // unsharp-masked image holds the modal-grey fill, which would draw
          // the trace from a vessel's end off the vessel.
          const SInt32 y0 = std::max({0, y - r, SInt32(vr.top)}), y1 = std::min({H, y + r, SInt32(vr.bottom)});
          const SInt32 x0 = std::max({0, x - r, SInt32(vr.left)}), x1 = std::min({W, x + r, SInt32(vr.right)});
          for (SInt32 yy = y0; yy < y1; ++yy)
            for (SInt32 xx = x0; xx < x1; ++xx) {
              const double dy = yy + 0.5 - y, dx = xx + 0.5 - x;
              if (dx * dx + dy * dy <= double(r) * r) mask.row(yy)[xx] = 255;
            }
        }
        for (SInt32 y = 0; y < H; ++y)
          for (SInt32 x = 0; x < W; ++x) masked.row(y)[x] = UInt8(usm.row(y)[x] & mask.row(y)[x]);
        Info = Mcamvessinfo;
        // The straightening leaves its best line selected on this image, and a
        // line selection would be straightened in place of the given ends:
        // every vessel is traced from its own.
        if (Mcamvessinfo->RoiShowing) Killroi();
        Straightenobjcoords(ves.EndA.h, ves.EndA.v, ves.EndB.h, ves.EndB.v);
        PicInfo* straight = Info;
        ves.StraightenFailed = straight == Mcamvessinfo || !Mcaimageopen(straight);
        ves.StraightenedPoints = ves.StraightenFailed ? 0 : Numpointsincl;
        if (!ves.StraightenFailed && Numpointsincl > kMaxvesselpoints) {
          // Too long to keep: left in the table unmeasured, with the length
          // its straightened line had, and counted for the log and reports.
          ves.StraightenFailed = true;
          double along = 0;
          for (SInt32 at : seg) along += Skeletonstep(skel, at / W, at % W);
          ves.Length = along / s;
          ++Mcalongvessels;
          Getridofwindow(straight);
        }
        if (ves.StraightenFailed) {
          ves.Accepted = false;
        } else {
          Setthiswindowtitle("Vessel-" + std::to_string(v));
          // The vessel's own centre points: the straightening's line is
          // extended at both ends, and the object starts at Objectfirstindex.
          const size_t have = std::min(Xroicoords.size(), Yroicoords.size());
          const size_t first = size_t(std::max<SInt32>(Objectfirstindex, 1));
          const size_t avail = have > first ? have - first : 0;
          ves.NumCentrePoints =
              SInt16(std::min<size_t>(size_t(std::clamp<SInt32>(Numpointsincl, 0, kMaxCentrePoints)), avail));
          for (SInt16 k = 1; k <= ves.NumCentrePoints; ++k) {
            const size_t at = first + size_t(k) - 1;
            ves.CentrePoint[size_t(k)] = {double(Xroicoords[at]), double(Yroicoords[at])};
          }
          const Crossprofile c = Measurediameter(planeOf(straight), Approxlength, Approxwidth);
          const double guess = c.width > 0 ? c.width : double(Approxwidth);
          const double width = maxlevels.base ? Vesselwidth(maxlevels, centrelineOf(ves), guess, vr) : 0;
          ves.Length = ves.NumCentrePoints / s;
          // Where the frames give no fall to half on a side, the straightened profile's width.
          ves.Diameter = (width > 0 ? width : c.width) / s;
          ves.ProfileContrast = c.contrast;
          ves.ProfileAsymmetry = c.asymmetry;
          ves.Accepted = c.contrast > 50 && c.asymmetry < 5;
          // A vessel wider than its profile is judged across is said, not
          // passed over as if it were the tissue's.
          const bool wide = !ves.Accepted && width > kWidestvessel;
          if ((ves.Accepted || wide) && havemax) {
            // The sides are taken 4 pixels clear of the vessel's measured edge.
            const double rise = Vesselrise(planeOf(Mcavessinfo), centrelineOf(ves), ves.Diameter * s / 2 + 4);
            const bool rises = rise > kVesselrisespreads * spread && rise > 0;
            if (!wide) ves.Accepted = rises;
            else if (rises) widelist.push_back(v);
          }
          ves.HasFlow = ves.Accepted;
          Getridofwindow(straight);
        }
        if (Abortmca()) break;
      }
      // The numbers go on only once every vessel is judged: the judging
      // reads the Max Frame's own pixels.
      for (SInt16 v = 1; v <= Numvessels; ++v) Labelvessel(v);
      Mcawidevessels = SInt16(widelist.size());
      if (Mcawidevessels > 0) {
        Mcalogline(Str255("+") + Mcawidevesselnote() + " at half height (the cross profile is judged 9 pixels each side of its middle):");
        for (SInt16 v : widelist)
          Mcalogline(Str255("+  Vessel ") + Numtogpcstr(v) + ": " + Numtogpcstr(Roundaway(Vessel[size_t(v)].Diameter)) + " \xB5m (" +
                     Numtogpcstr(Roundaway(Vessel[size_t(v)].Diameter * s)) + " pixels) wide");
      }
      if (Mcalongvessels > 0) {
        Mcalogline(Str255("+") + Mcalongvesselnote() + ":");
        for (SInt16 v = 1; v <= Numvessels; ++v) {
          const Vesselrec& ves = Vessel[size_t(v)];
          if (ves.StraightenFailed && ves.StraightenedPoints > kMaxvesselpoints)
            Mcalogline(Str255("+  Vessel ") + Numtogpcstr(v) + ": centre line of " + Numtogpcstr(ves.StraightenedPoints) +
                       " points along " + Numtogpcstr(Roundaway(ves.Length)) + " \xB5m of vessel");
        }
      }
    }
    Linewidth = 1;
    Currenttool = 1;
    closeWork(Mcamaskinfo);
    closeWork(Mcamvessinfo);
  }
  Calcmeanforvessels(0, 99, Meandiam99, Diam99sd, Numvess99);
  Calcmeanforvessels(0, 20, Meandiam20, Diam20sd, Numvess20);
  Calcmeanforvessels(0, 10, Meandiam10, Diam10sd, Numvess10);
  Maxvdiam = SInt16(5 * std::clamp(Roundaway(2.0 * 14 / s / 5), 0, 6553));
}

void Makespacetime() {
  Updatemcaprogressbox("Making Space-Time Plots...");
  const Videoframes video = videoFrames();
  Numtimesteps = SInt16(Stretchedsize(SInt32(video.frames.size())));
  for (SInt16 v = 1; v <= vesselCount(); ++v) {
    Spacetimes[size_t(v)] = {};
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted) continue;
    Changeprogresstext("Making Space-Time Plot (" + std::to_string(v) + "/" + std::to_string(Numvessels) + ") ...");
    Updateprogressbar(v, Numvessels);
    Spacetimes[size_t(v)] = Makespacetimeimage(video, centrelineOf(ves));
    if (Abortmca()) break;
  }
}

void Measurevesselflows(std::span<Vesselrec> vessels, std::span<Spacetimeimage> images, double pixelspermicron,
                        const std::function<bool(SInt16)>& before, const std::function<bool(SInt16)>& after) {
  const size_t n = std::min(vessels.size(), images.size());
  for (size_t v = 1; v < n; ++v) {
    Vesselrec& ves = vessels[v];
    if (!ves.Accepted) continue;
    if (before && !before(SInt16(v))) break;
    Spacetimeimage& st = images[v];
    if (st.pixels.empty()) {
      // No image, no measure: the vessel keeps nothing of an earlier
      // video's windows, and the vessels after it are still measured.
      ves.HasFlow = false;
      ves.NumSpeedCols = ves.NumSpeedRows = 0;
    } else {
      Enhancespacetime(st);
      const Flowspeeds fs = Measureflowspeeds(st, pixelspermicron);
      st = {};
      ves.NumSpeedCols = SInt16(fs.cols);
      ves.NumSpeedRows = SInt16(fs.rows);
      for (SInt32 c = 0; c <= kMaxspeedcols; ++c)
        for (SInt32 r = 0; r <= kMaxspeedrows; ++r) ves.Speed[c][r] = fs.speed[c][r];
      ves.HasFlow = fs.hasflow;
      if (fs.hasflow) {
        ves.AbsSpeedMean = fs.absmean;
        ves.GeoSpeedMean = fs.geomean;
        ves.MeanSpeed = fs.mean;
      }
    }
    if (after && !after(SInt16(v))) break;
  }
}

void Getflowspeeds() {
  Updatemcaprogressbox("Calculating Flow Speeds...");
  if (Speedwindowrows(Numtimesteps) <= 0) return;
  const SInt16 n = vesselCount();
  Measurevesselflows(
      std::span<Vesselrec>(Vessel.data(), size_t(n) + 1), std::span<Spacetimeimage>(Spacetimes), pixelsPerMicron(),
      [](SInt16 v) {
        Changeprogresstext("Calculating Flow Speed (" + std::to_string(v) + "/" + std::to_string(Numvessels) + ") ...");
        Updateprogressbar(v, Numvessels);
        return true;
      },
      [](SInt16 v) {
        char line[64];
        std::snprintf(line, sizeof line, "V%2d  Speed = %4.0f \xB5m/s", int(v), Vessel[size_t(v)].MeanSpeed);
        Updatemcainfowindow(line);
        return !Abortmca();
      });
  for (auto& st : Spacetimes) st = {};
}

void Calculateperfusion() {
  SInt32 n20 = 0, n10 = 0, p20 = 0, p10 = 0;
  for (SInt16 v = 1; v <= vesselCount(); ++v) {
    Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted || !ves.HasFlow) continue;
    ves.PerfusionClass = Perfusionclass(Countwindows(speedsOf(ves)));
    const bool perfused = Perfused(ves.PerfusionClass);
    if (ves.Diameter < 20) ++n20, p20 += perfused;
    if (ves.Diameter < 10) ++n10, p10 += perfused;
  }
  Numvess20 = SInt16(n20);
  Numvess10 = SInt16(n10);
  Ppv20 = Percentof(p20, n20);
  Ppv10 = Percentof(p10, n10);
}

void Getvasculardensities() {
  if (!Mcaimageopen(Mcaskelinfo)) return;
  Updatemcaprogressbox("Calculating Vessel Density...");
  const Pixelplane skel = planeOf(Mcaskelinfo);
  const std::vector<UInt8> all = [&] {
    std::vector<UInt8> a(size_t(skel.width) * size_t(skel.height));
    for (SInt32 y = 0; y < skel.height; ++y) std::memcpy(&a[size_t(y) * size_t(skel.width)], skel.row(y), size_t(skel.width));
    return a;
  }();
  const Pixelplane full{const_cast<UInt8*>(all.data()), skel.width, skel.width, skel.height};
  const double s = pixelsPerMicron();
  // The skeleton redrawn with the accepted vessels thinner than dmax only,
  // kept as the selection of that class in slot.
  const auto selectClass = [&](SInt16 dmax, SInt16 slot) {
    for (SInt32 y = 0; y < skel.height; ++y) std::memset(skel.row(y), 0, size_t(skel.width));
    for (SInt16 v = 1; v <= vesselCount(); ++v) {
      const Vesselrec& ves = Vessel[size_t(v)];
      if (!ves.Accepted || !(ves.Diameter < dmax)) continue;
      for (SInt32 at : Segmentpixels(full, {ves.EndA.v, ves.EndA.h})) skel.row(at / skel.width)[at % skel.width] = 255;
    }
    keepskeletonselection(Mcaskelinfo, slot, Str255("Capillaries < ") + Numtogpcstr(dmax) + " \xB5m");
  };
  const Rect vr = vesselRect(Mcaskelinfo);
  const double area = Mcavalidrectarea > 0 ? Mcavalidrectarea
                                           : double(vr.right - vr.left) * (vr.bottom - vr.top) / s / s / 1e6;
  selectClass(Maxvdiam, 6);
  selectClass(20, 7);
  Svd20 = Countgridcrossings(skel, vr, s);
  Avd20 = area > 0 ? Measureskeletonlength(skel, s) / 1000 / area : -1;
  selectClass(10, 8);
  Svd10 = Countgridcrossings(skel, vr, s);
  Avd10 = area > 0 ? Measureskeletonlength(skel, s) / 1000 / area : -1;
  // The grid in grey 64.
  const SInt32 t = vr.top, l = vr.left, b = vr.bottom, r = vr.right;
  for (SInt32 i = 1; i <= 3; ++i) {
    const SInt32 y = t + i * (b - t) / 4, x = l + i * (r - l) / 4;
    for (SInt32 xx = std::max<SInt32>(0, l); xx <= std::min<SInt32>(skel.width - 1, r); ++xx)
      if (y >= 0 && y < skel.height) skel.row(y)[xx] = 64;
    for (SInt32 yy = std::max<SInt32>(0, t); yy <= std::min<SInt32>(skel.height - 1, b); ++yy)
      if (x >= 0 && x < skel.width) skel.row(yy)[x] = 64;
  }
}

void Calculatescores() {
  Pvd20 = Perfuseddensity(Avd20, Ppv20);
  Pvd10 = Perfuseddensity(Avd10, Ppv10);
  for (SInt16 v = 1; v <= vesselCount(); ++v) {
    Vesselrec& ves = Vessel[size_t(v)];
    if (ves.Accepted && ves.HasFlow) ves.FlowScore = Flowscore(Countwindows(speedsOf(ves)), ves.MeanSpeed);
  }
  double sd = 0;
  Calcmeanforvessels(3, 20, Mfi20, sd, Numvess20);
  Calcmeanforvessels(3, 10, Mfi10, sd, Numvess10);
  Calcmeanforvessels(1, 20, Meanspeed20, sd, Numvess20);
  Calcmeanforvessels(1, 10, Meanspeed10, sd, Numvess10);
  Meanspeed20 = Roundtoten(Meanspeed20);
  Meanspeed10 = Roundtoten(Meanspeed10);
  // A step that could not make its work image left the later ones nothing
  // to measure: the video's values are not its own, and its scores do not
  // enter the folder's heterogeneity.
  const SInt32 missing = Mcamemoryshort();
  if (missing > 0) {
    Mcalogline(Str255("+Not enough memory: ") + Mcamemorynote(missing) +
               (Doingmcabatch ? "; the video is not analysed, and its report rows say so."
                              : "; the video is not analysed."));
    Meanspeed20 = Meanspeed10 = -1000;
    Ppv20 = Ppv10 = -1;
    Mfi20 = Mfi10 = -999;
  }
  Mcamemoryatrows = missing;
  Maxminscores.set(Videoindexinthisfolder, {Meanspeed20, Meanspeed10, Ppv20, Ppv10, Mfi20, Mfi10});
  Addvideorow(20);
  Addvideorow(10);
}

void Zeroheterovalues() { Maxminscores.reset(); }

void Calcheterogeneity(SInt16 n) {
  Folderscores f = Maxminscores;
  if (n >= 0 && f.videos.size() > size_t(n)) f.videos.resize(size_t(n));
  Folderheterogeneity = Calcheterogeneity(f);
  Addheterogeneityrow(20);
  Addheterogeneityrow(10);
}

void Registeranalysissteps() {
  Mcasteps.findvessels = Findvessels;
  Mcasteps.getvesselcoords = Getvesselcoords;
  Mcasteps.getvesselcentrelines = Getvesselcentrelines;
  Mcasteps.makespacetime = Makespacetime;
  Mcasteps.getflowspeeds = Getflowspeeds;
  Mcasteps.calculateperfusion = Calculateperfusion;
  Mcasteps.getvasculardensities = Getvasculardensities;
  Mcasteps.calculatescores = Calculatescores;
  Mcasteps.zeroheterovalues = Zeroheterovalues;
  Mcasteps.calcheterogeneity = Calcheterogeneity;
}

namespace {
const bool registered = (Registeranalysissteps(), true);
}  // namespace
