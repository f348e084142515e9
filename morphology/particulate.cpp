#include "morphology/particulate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "cells/celldialogs.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "cells/histotools.h"
#include "cells/resulttables.h"
#include "cells/useradjust.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "morphology/cellwork.h"
#include "morphology/folderrun.h"
#include "morphology/folderstats.h"
#include "morphology/parasites.h"
#include "morphology/runlog.h"
#include "plots/histogram.h"
#include "process/background.h"
#include "process/filter.h"
#include "spm/differential.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

PicInfo* Inforgb = nullptr;
PicInfo* Cinfo = nullptr;
PicInfo* Ninfo = nullptr;
PicInfo* Pinfo = nullptr;

SInt16 clampto(double v, SInt32 lo, SInt32 hi) { return SInt16(std::clamp<SInt32>(Roundaway(v), lo, hi)); }

const UInt8* slice(const PicInfo* p, SInt16 s) {
  return reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[s]);
}

bool isrgb(const PicInfo* p) {
  return p && p->StackInfo && p->StackInfo->nSlices == 3 && p->StackInfo->PicBaseH[1] && p->StackInfo->PicBaseH[2] &&
         p->StackInfo->PicBaseH[3];
}

// A grey image has no colour slices to analyse.
bool rightkind(const PicInfo* p) {
  if (isrgb(p)) return true;
  Putmessage("Image is not an RGB TIFF image.");
  return false;
}

// A work image of the RGB image's size whose pixel is f(r, g, b) of its slices.
PicInfo* derived(const Str255& title, UInt8 (*f)(UInt8, UInt8, UInt8)) {
  PicInfo* rgb = Inforgb;
  ORVwindow = true;
  if (!Newpicwindow(Leftstr(title, 31), SInt16(rgb->ImageWidth), SInt16(rgb->ImageHeight))) {
    Info = rgb;
    return nullptr;
  }
  PicInfo* p = Info;
  const UInt8 *r = slice(rgb, 1), *g = slice(rgb, 2), *b = slice(rgb, 3);
  for (SInt32 y = 0; y < rgb->ImageHeight; ++y) {
    const ptrdiff_t at = ptrdiff_t(y) * rgb->RowBytes;
    UInt8* out = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < rgb->ImageWidth; ++x) out[x] = f(r[at + x], g[at + x], b[at + x]);
  }
  return p;
}

UInt8 mean3(UInt8 r, UInt8 g, UInt8 b) { return UInt8((SInt32(r) + g + b) / 3); }
UInt8 saturation(UInt8 r, UInt8 g, UInt8 b) {
  double h = 0, s = 0, v = 0;
  Rgbtohsv(r, g, b, h, s, v);
  return UInt8(std::clamp<SInt32>(Roundaway(200.0 * s * s), 0, 254));
}

// Pixel masks of a work image, 1 inside, row by row.
using Mask = std::vector<UInt8>;

UInt8 pixel(const PicInfo* p, SInt32 x, SInt32 y) {
  return reinterpret_cast<const UInt8*>(p->PixelBase)[ptrdiff_t(y) * p->RowBytes + x];
}

void masktoregion(const Mask& m, SInt32 w, SInt32 h, RgnHandle rgn) {
  if (m.empty()) {
    SetEmptyRgn(rgn);
    return;
  }
  PixMap bm;
  bm.baseAddr = reinterpret_cast<Ptr>(const_cast<UInt8*>(m.data()));
  bm.rowBytes = w;
  bm.bounds = Rect{0, 0, SInt16(h), SInt16(w)};
  bm.pixelSize = 8;
  BitMapToRegion(rgn, &bm);
}

SInt32 medianof(std::vector<UInt8>& v) {
  std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The pixels of p as they were made, before any filter.
Mask unfiltered(const PicInfo* p) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  Mask m(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) m[size_t(y) * size_t(w) + size_t(x)] = pixel(p, x, y);
  return m;
}

// The cells of rgn, traced at threshold in the filtered cells image p, less
// the ground that touching cells enclose (below threshold there) and less the
// rim the smoothing spread them by: within three pixels of the ground, a
// pixel is cell where its raw value is at least half-way from the ground's
// level to the cells'.
void trimcells(const PicInfo* p, const Mask& raw, RgnHandle rgn, SInt16 threshold) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const size_t n = size_t(w) * size_t(h);
  Mask in = Regionmask(rgn, w, h);
  std::vector<UInt8> ground, cell;
  std::vector<std::pair<SInt32, SInt32>> front, next;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (in[i] && pixel(p, x, y) < threshold) in[i] = 0;
      if (in[i]) {
        cell.push_back(raw[i]);
      } else {
        ground.push_back(raw[i]);
        front.emplace_back(x, y);
      }
    }
  if (!ground.empty() && !cell.empty()) {
    const SInt32 half = (medianof(ground) + medianof(cell) + 1) / 2;
    Mask seen(n, 0);
    for (const auto& [x, y] : front) seen[size_t(y) * size_t(w) + size_t(x)] = 1;
    for (SInt32 ring = 0; ring < 3; ++ring) {
      next.clear();
      for (const auto& [x, y] : front)
        for (SInt32 dy = -1; dy <= 1; ++dy)
          for (SInt32 dx = -1; dx <= 1; ++dx) {
            const SInt32 nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t i = size_t(ny) * size_t(w) + size_t(nx);
            if (seen[i]) continue;
            seen[i] = 1;
            next.emplace_back(nx, ny);
            if (raw[i] < half) in[i] = 0;
          }
      front.swap(next);
    }
  }
  masktoregion(in, w, h, rgn);
}

// The objects of `found`, traced at threshold in the filtered image p, out
// to their edges at half height in the image as made (raw). The median
// filter wears the corners of small objects away and the smoothing spreads
// every edge over two pixels or so; a threshold above the middle of an edge
// then leaves out its outer ring, and a nucleus only a little more saturated
// than the threshold loses most of its area. So each object (8-connected
// pixels at or above threshold) takes the pixels around it, up to three out,
// whose raw value is at least half-way from the cells' own level to the
// object's median (never above threshold). Returns the object pixels; the
// enclosed pale areas of the traced outlines stay in `found`, which gains
// the edges.
//
// With `squared`, p's values are squares of the quantity that mixes at an
// edge. With an area range, the range is the objects' as measured at their edges:
// an object grown out of it is taken out of `found` with what it encloses.
// The threshold's own size test runs on the worn objects and so is left
// wider by the caller (a nucleus of 530 pixels reads 400 at threshold).
Mask halfheight(const PicInfo* p, const Mask& raw, RgnHandle found, SInt16 threshold, SInt32 rings = 3, SInt32 minArea = 0,
                SInt32 maxArea = 0, bool squared = false) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const size_t n = size_t(w) * size_t(h);
  Mask in = Regionmask(found, w, h);
  const Mask cell = Regionmask(Cellrgn, w, h);
  std::vector<UInt8> around;
  std::vector<SInt32> label(n, 0);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (in[i] && (pixel(p, x, y) >= threshold || raw[i] >= threshold)) label[i] = -1;
      else if (cell[i] && !in[i]) around.push_back(raw[i]);
    }
  Mask object(n, 0);
  if (around.empty()) {
    for (size_t i = 0; i < n; ++i) object[i] = label[i] != 0;
    return object;
  }
  const SInt32 surround = medianof(around);
  // Each object labelled, with the level its edge is measured at.
  std::vector<SInt16> level{0};
  std::vector<std::pair<SInt32, SInt32>> front, todo;
  std::vector<UInt8> values;
  for (size_t start = 0; start < n; ++start) {
    if (label[start] != -1) continue;
    const SInt32 k = SInt32(level.size());
    label[start] = k;
    todo.assign(1, {SInt32(start % size_t(w)), SInt32(start / size_t(w))});
    values.clear();
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      front.emplace_back(x, y);
      values.push_back(raw[size_t(y) * size_t(w) + size_t(x)]);
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          SInt32& l = label[size_t(ny) * size_t(w) + size_t(nx)];
          if (l != -1) continue;
          l = k;
          todo.emplace_back(nx, ny);
        }
    }
    // In a squared image (the nuclei's, 200 S^2) a blurred edge's middle,
    // half of each colour, lies at the square of the mean of the roots: the
    // mean of the squares lies inside the edge (a nucleus of 570 pixels,
    // blurred by one pixel, read 530).
    const SInt32 mid = medianof(values);
    const SInt32 half = squared ? Roundaway(std::pow((std::sqrt(double(mid)) + std::sqrt(double(surround))) / 2, 2))
                                : (mid + surround + 1) / 2;
    level.push_back(SInt16(std::clamp<SInt32>(half, std::min<SInt32>(surround + 1, threshold), threshold)));
  }
  for (SInt32 ring = 0; ring < rings; ++ring) {
    todo.clear();
    for (const auto& [x, y] : front) {
      const SInt32 k = label[size_t(y) * size_t(w) + size_t(x)];
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          SInt32& l = label[size_t(ny) * size_t(w) + size_t(nx)];
          if (l != 0 || raw[size_t(ny) * size_t(w) + size_t(nx)] < level[size_t(k)]) continue;
          l = k;
          todo.emplace_back(nx, ny);
        }
    }
    front.swap(todo);
  }
  for (size_t i = 0; i < n; ++i) {
    object[i] = label[i] > 0;
    in[i] |= object[i];
  }
  if (minArea > 0 || maxArea > 0) {
    std::vector<SInt64> area(level.size(), 0);
    for (size_t i = 0; i < n; ++i)
      if (label[i] > 0) ++area[size_t(label[i])];
    std::vector<std::pair<SInt32, SInt32>> out;
    for (size_t i = 0; i < n; ++i) {
      const SInt32 k = label[i];
      if (k <= 0 || (area[size_t(k)] >= minArea && (maxArea <= 0 || area[size_t(k)] <= maxArea))) continue;
      if (in[i]) out.emplace_back(SInt32(i % size_t(w)), SInt32(i / size_t(w)));
    }
    // The dropped objects and the pixels they enclose (connected to them in `in`).
    while (!out.empty()) {
      const auto [x, y] = out.back();
      out.pop_back();
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (!in[i]) continue;
      in[i] = 0;
      object[i] = 0;
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || !in[size_t(ny) * size_t(w) + size_t(nx)]) continue;
          out.emplace_back(nx, ny);
        }
    }
  }
  masktoregion(in, w, h, found);
  return object;
}

// The 8-connected objects of at least minArea pixels at or above threshold
// in raw (w x h) inside the cells, united with rgn.
void addspecks(const Mask& raw, SInt32 w, SInt32 h, SInt16 threshold, SInt32 minArea, RgnHandle rgn) {
  const size_t n = size_t(w) * size_t(h);
  const Mask cell = Regionmask(Cellrgn, w, h);
  Mask keep(n, 0), seen(n, 0);
  std::vector<size_t> todo, pixels;
  for (size_t s = 0; s < n; ++s) {
    if (seen[s] || !cell[s] || raw[s] < threshold) continue;
    pixels.clear();
    todo.assign(1, s);
    seen[s] = 1;
    while (!todo.empty()) {
      const size_t i = todo.back();
      todo.pop_back();
      pixels.push_back(i);
      const SInt32 x = SInt32(i % size_t(w)), y = SInt32(i / size_t(w));
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
          const size_t j = size_t(y + dy) * size_t(w) + size_t(x + dx);
          if (seen[j] || !cell[j] || raw[j] < threshold) continue;
          seen[j] = 1;
          todo.push_back(j);
        }
    }
    if (SInt32(pixels.size()) >= minArea)
      for (size_t i : pixels) keep[i] = 1;
  }
  RgnHandle specks = NewRgn();
  masktoregion(keep, w, h, specks);
  UnionRgn(rgn, specks, rgn);
  DisposeRgn(specks);
}

void analyse(SInt16 level, SInt32 minSize, SInt32 maxSize) {
  MinParticleSize = minSize;
  MaxParticleSize = maxSize;
  Analyseatlevel(level);
  Disablethresholding();
  Undo();  // the analysis marked what it measured
}

void keeporclose(PicInfo*& p, RgnHandle rgn, SInt16 slot, const char* name) {
  if (Cellsingleimage) {
    Saveroirgn(rgn, slot, name);
    Killroi();
    Keepwindow(false, slot);
  } else {
    Closeworkimage(p);
    p = nullptr;
  }
}

// The work image p, current, median filtered and smoothed.
void filtered(PicInfo* p) {
  Appenddottoprogress();
  Selectcellimage(p);
  Medianfilter();
  Smooth();
}

void findcells(SInt16 n) {
  const Mask raw = unfiltered(Cinfo);
  filtered(Cinfo);
  Pmacellbkgd = Pmabackgroundgrey(Histogram, Maxbininhistogram());
  const SInt16 b = Bumpinhistogram();
  Histogramoverexp = Histolastbin <= 63;
  Histogramsaturated = Histogram[255] > 1000;
  if (b > 0) Pmarungrey = Pmarungrey > 0 ? SInt16((Pmarungrey + b) / 2) : b;
  else if (Pmarungrey <= 0) Pmarungrey = SInt16(Pmacellbkgd + 16);
  Pmacellgrey = Pmarungrey;
  Threshcell = clampto(Pmacellbkgd + SInt32(Pmacellgrey - Pmacellbkgd) * DlogThreshCell / 100.0, 8, 128);
  if (Useradjthrcell) Threshcell = Useradjust(Threshcell, DlogThreshCell, 1);
  Getsmoothhistogram();
  Pmafuzzyedge = Fuzzyedge(Threshcell);
  analyse(Threshcell, MinSizeCell, MaxSizeCell);
  Imagecellscount[size_t(n)] = Mcount;
  if (Pmargn) CopyRgn(Pmargn, Cellrgn);
  trimcells(Cinfo, raw, Cellrgn, Threshcell);
  keeporclose(Cinfo, Cellrgn, 1, "Cell Outline");
}

void findnuclei() {
  const Mask raw = unfiltered(Ninfo);
  filtered(Ninfo);
  Threshnucl = clampto(DlogThreshNucl * 128.0 / 100.0, 28, 228);
  if (Useradjthrnucl) Threshnucl = Useradjust(Threshnucl, DlogThreshNucl, 2);
  // The filters wear a nucleus's edge away: at threshold it is smaller than
  // it is, and the size limits hold for it as measured at its edge.
  analyse(Threshnucl, MinSizeNucl / 2, MaxSizeNucl);
  if (Pmargn) CopyRgn(Pmargn, Nuclrgn);
  halfheight(Ninfo, raw, Nuclrgn, Threshnucl, 6, MinSizeNucl, MaxSizeNucl, true);
  keeporclose(Ninfo, Nuclrgn, 2, "Nuclei Outline");
}

bool findparticles() {
  const Mask raw = unfiltered(Pinfo);
  filtered(Pinfo);
  // Guarded: a background at 255 leaves no range to scale.
  const double range = 3.0 * (255 - Pmacellbkgd);
  const SInt32 q = range > 0 ? Roundaway(2.0 * (255 - Pmacellgrey) * (255 - Pmacellgrey) / range) : 0;
  Threshptcl = clampto(double(SInt32(255 - q) * DlogThreshPtcl) / 100.0, 28, 228);
  if (Useradjthrptcl) Threshptcl = Useradjust(Threshptcl, DlogThreshPtcl, 3);
  // The filters wear a speck down to a pixel or two at threshold, or to
  // nothing (one of 13 pixels blurred by 0.7): every object found at
  // threshold, and every speck of the minimum size or more at threshold in
  // the image as made, is taken out to its edges, and the size limits hold
  // for it as measured there. What the user's minimum leaves out is noise,
  // not what the median filter wears away.
  analyse(Threshptcl, 1, MaxSizePtcl);
  if (Pmargn) CopyRgn(Pmargn, Pmaoutlinergn);
  addspecks(raw, Pinfo->ImageWidth, Pinfo->ImageHeight, Threshptcl, std::max<SInt32>(MinSizePtcl, 1), Pmaoutlinergn);
  // The pale areas the outlines enclose, less the particles' own pixels.
  RgnHandle enclosed = NewRgn();
  masktoregion(halfheight(Pinfo, raw, Pmaoutlinergn, Threshptcl, 3, std::max<SInt32>(MinSizePtcl, 1), MaxSizePtcl),
               Pinfo->ImageWidth, Pinfo->ImageHeight, enclosed);
  DiffRgn(Pmaoutlinergn, enclosed, enclosed);
  Saveroirgn(Pmaoutlinergn, 3, "Particle Outline");
  Killroi();
  if (Cellsingleimage) Keepwindow(false, 3);
  ORVwindow = true;
  if (!Duplicate(Leftstr(Cellsfileprefix + "-Particles Interior", 31), false)) {
    DisposeRgn(enclosed);
    return false;
  }
  PicInfo* piinfo = Info;
  if (!Cellsingleimage) {
    Closeworkimage(Pinfo);
    Pinfo = nullptr;
    Selectcellimage(piinfo);
  }
  Invertinside(piinfo, enclosed);
  DisposeRgn(enclosed);
  Analyseatlevel(SInt16(255 - Threshptcl));
  Disablethresholding();
  if (Pmargn) CopyRgn(Pmargn, Pmainteriorrgn);
  if (Cellsingleimage) Saveroirgn(Pmainteriorrgn, 4, "Particle Interior");
  DiffRgn(Pmaoutlinergn, Pmainteriorrgn, Ptclrgn);
  if (Cellsingleimage) Saveroirgn(Ptclrgn, 5, "Particle Final");
  Killroi();
  Closeworkimage(piinfo);
  return true;
}

bool makemap() {
  PicInfo* map = Newblankimage(Leftstr(Cellsfileprefix, 31), SInt16(Inforgb->ImageWidth), SInt16(Inforgb->ImageHeight));
  if (!map) return false;
  Mapinfo = map;
  Paintregion(Cellrgn, ColourIndexCells);
  if (ExcludeNuclei) Paintregion(Nuclrgn, ColourIndexNucl);
  Paintregion(Ptclrgn, ColourIndexPtcl);
  if (ExcludeNuclei) Paintregion(Pmaoverlaprgn, ColourIndexNorP);
  Switchcolortables(Menu::ColorTables::Spectrum, true);
  SInt64 count[256] = {};
  for (SInt32 y = 0; y < Mapinfo->ImageHeight; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(Mapinfo->PixelBase) + ptrdiff_t(y) * Mapinfo->RowBytes;
    for (SInt32 x = 0; x < Mapinfo->ImageWidth; ++x) ++count[row[x]];
  }
  auto c = [&](SInt16 i) { return i >= 0 && i <= 255 ? count[i] : 0; };
  Pmaarea = Pmaareasfromcounts(c(ColourIndexCells), ExcludeNuclei ? c(ColourIndexNucl) : 0, c(ColourIndexPtcl),
                               ExcludeNuclei ? c(ColourIndexNorP) : 0, ExcludeNuclei);
  return true;
}

bool analyseimage(SInt16 n) {
  PicInfo* rgb = Info;
  Inforgb = rgb;
  rgb->SpatiallyCalibrated = false;
  Dummyrect = Rect{0, 0, SInt16(rgb->ImageHeight), SInt16(rgb->ImageWidth)};
  ORVwindow = true;
  Clearimageentries(n);
  Userveto = false;
  Cinfo = Ninfo = Pinfo = Mapinfo = nullptr;
  Pmaarea = Pmaareas{};
  Pmafuzzyedge = 0;
  SetEmptyRgn(Nuclrgn);
  SetEmptyRgn(Pmaoverlaprgn);
  if (Abortbrisca()) return false;
  // The background of each slice first.
  for (SInt16 s = 1; s <= 3; ++s) {
    Selectcellimage(rgb);
    Selectslice(s);
    Subback2d(200);
  }
  Cinfo = derived(Cellsfileprefix + "-Cells", mean3);
  if (!Cinfo) return false;
  findcells(n);
  if (Abortbrisca()) return false;
  if (ExcludeNuclei) {
    Ninfo = derived(Cellsfileprefix + "-Nuclei", saturation);
    if (!Ninfo) return false;
    findnuclei();
    SectRgn(Nuclrgn, Cellrgn, Nuclrgn);
  }
  if (Abortbrisca()) return false;
  Pinfo = derived(Cellsfileprefix + "-Particles", mean3);
  if (!Pinfo) return false;
  if (!findparticles()) return false;
  SectRgn(Ptclrgn, Cellrgn, Ptclrgn);
  if (ExcludeNuclei) {
    SectRgn(Pmainteriorrgn, Cellrgn, Pmainteriorrgn);
    UnionRgn(Nuclrgn, Pmainteriorrgn, Nuclrgn);
    SectRgn(Nuclrgn, Ptclrgn, Pmaoverlaprgn);
  }
  if (Abortbrisca()) return false;
  return makemap();
}

const char* vetomark() {
  if (Cytozeroveto) return " zVeto";
  if (Cytoedgeveto) return " cVeto";
  if (Nucleiloveto) return " nVeto-";
  if (Nucleihiveto) return " nVeto+";
  if (Nuptclidveto) return " npVeto";
  if (Ptclthrveto) return " pVeto";
  if (Userveto) return " uVeto";
  if (Histogramsaturated) return " *UnEx*";
  if (Histogramoverexp) return " *OvEx*";
  return nullptr;
}

void finishimage(SInt16 n) {
  Selectcellimage(Mapinfo);
  Pmavetoes(Pmaarea, Pmafuzzyedge, Histogramsaturated, Userveto);
  if (Cellsingleimage && !Useradjthrcell && !Useradjthrnucl && !Useradjthrptcl) {
    Diagnosticlog("+");
    Diagnosticlog(Str255("+Cell Thr = ") + Numw(Threshcell, 3));
    Diagnosticlog(Str255("+Nucl Thr = ") + Numw(Threshnucl, 3));
    Diagnosticlog(Str255("+Ptcl Thr = ") + Numw(Threshptcl, 3));
    Diagnosticlog("+");
  }
  const char* mark = vetomark();
  Markmaptitle(mark ? Str255(mark) : Titlehistobar(Pmaresult));
  Diagnosticlog(Str255("+") + Numw(n, 3) + Numw(Roundaway(double(Pmaarea.cyto) / 1000.0), 5) +
                Numw(Roundaway(double(Pmaarea.nucl) / 1000.0), 4) + Numw(Roundaway(double(Pmaarea.ptcl) / 1000.0), 4) +
                Numw(Roundaway(Pmaresult), 4) + "%");
  Imagepmpercent[size_t(n)] = Pmaresult;
  Imagestatus[size_t(n)] = Pmaresult < 0 ? Imagestate::Rejected : Imagestate::Accepted;
  Savemaps(Mapinfo, Thisoutfolder);
  Str255 shown = Mapinfo->Title;
  Showtimeremaining(n, shown, Roundaway(Pmaresult));
  Keeporclosemap(4);
  Closeworkimage(Inforgb);
  Inforgb = nullptr;
  Refreshsessionlog();
}

bool processimage(SInt16 n) {
  // Every step works on an image in place and takes its marks back through
  // undo: an image the buffers cannot hold is not analysed.
  Inforgb = Info;
  Cinfo = Ninfo = Pinfo = Mapinfo = nullptr;
  const SInt32 failures = Memoryfailures;
  const Str255 lack = Bufferlack(Info);
  if (!lack.empty()) Clearimageentries(n);
  const bool ok = lack.empty() && analyseimage(n);
  ORVwindow = true;
  if (!ok || (!Cellsingleimage && Abortbrisca())) {
    Imagestatus[size_t(n)] = Imagestate::Absent;
    if (!Abortanalysis) Logleftout(Str255("+") + Numw(n, 3) + " ", "not analysed", lack, Memoryfailures != failures);
    for (PicInfo* p : {Mapinfo, Cinfo, Ninfo, Pinfo, Inforgb}) Closeworkimage(p);
    Mapinfo = nullptr;
    return false;
  }
  finishimage(n);
  return true;
}

}  // namespace

SInt16 Getpmaver() { return kPmaVersion; }

SInt16 Pmabackgroundgrey(const SInt32* smoothed, SInt16 fullest) {
  if (fullest <= 4 || fullest > 255) return fullest;
  SInt16 valley = 4;
  for (SInt16 i = 5; i <= fullest; ++i)
    if (smoothed[i] < smoothed[valley]) valley = i;
  SInt16 grey = 4;
  for (SInt16 i = 5; i <= valley; ++i)
    if (smoothed[i] > smoothed[grey]) grey = i;
  return grey;
}

Pmaareas Pmaareasfromcounts(SInt64 hc, SInt64 hn, SInt64 hp, SInt64 ho, bool nuclei) {
  Pmaareas a;
  a.overlap = ho;
  if (nuclei && hp > hn) {
    a.nucl = hn;
    a.ptcl = hp + ho;
  } else if (nuclei) {
    a.ptcl = hp;
    a.nucl = hn + ho;
  } else {
    a.ptcl = hp;
    a.nucl = hn;
  }
  a.cyto = hc + a.ptcl;
  a.cell = a.cyto + a.nucl;
  return a;
}

void Pmavetoes(const Pmaareas& a, double fuzzyedge, bool saturated, bool userveto) {
  auto over = [](double num, double den, double lim) { return den != 0 && num / den > lim; };
  auto under = [](double num, double den, double lim) { return den != 0 && num / den < lim; };
  Cytozeroveto = Dozveto && a.cyto == 0;
  Cytoedgeveto = Docveto && fuzzyedge > 1.0;
  Nucleiloveto = Donvetol && ExcludeNuclei && under(double(a.nucl), double(a.cell), Nvetololimit / 100.0);
  Nucleihiveto = Donvetoh && ExcludeNuclei && over(double(a.nucl), double(a.cell), Nvetohilimit / 100.0);
  Nuptclidveto = Donpveto && ExcludeNuclei && over(double(a.overlap), double(a.nucl + a.ptcl), Npambiguity / 100.0);
  Ptclthrveto = Dopveto && saturated;
  Pmaresult = a.cyto == 0 ? -1.0 : 100.0 * double(a.ptcl) / double(a.cyto);
  if (Cytoedgeveto || Nucleiloveto || Nucleihiveto || Nuptclidveto || Ptclthrveto || userveto)
    Pmaresult = -std::fabs(Pmaresult);
}

double Measurepmahistogram(const double* d, const SInt32* h, SInt16 offset, SInt16& threshold) {
  threshold = -1;
  SInt16 p = -1;
  for (SInt16 i = 5; i <= 255; ++i)
    if (d[i] > 0 && (p < 0 || d[i] > d[p])) p = i;
  if (p < 0) return -1;
  SInt16 k = -1;
  for (SInt16 i = SInt16(p - 1); i >= 5; --i)
    if (d[i] < d[p] / 4) {
      k = i;
      break;
    }
  if (k < 0) return -1;
  const SInt32 t = 255 - k + offset - 100;
  if (t < 28 || t > 228) return -1;
  SInt64 cells = 0, ptcl = 0;
  for (SInt32 i = 5; i <= t; ++i) cells += h[i];
  for (SInt32 i = t + 1; i <= 255; ++i) ptcl += h[i];
  // An image whose bins are all empty has no share to give.
  if (cells + ptcl == 0) return -1;
  threshold = SInt16(t);
  return 100.0 * double(ptcl) / double(cells + ptcl);
}

void Particmatteranalysissingle() {
  if (!Beginoneimagerun(0, kPmaVersion, "Open One Image for PMA", rightkind)) return;
  Startpmarun();
  Writepmafolderheader(-1);
  processimage(1);
  Endpmarun();
}

namespace {

// The histogram-only measurement of a pre-processed greyscale image.
bool measurepreprocessed(const Cellsbatchitem& item) {
  const SInt16 n = item.image;
  PicInfo* img = Info;
  Clearimageentries(n);
  Selectall(false);
  Getrecthistogram();
  Histodifferential();
  Killroi();
  double d[256] = {};
  for (size_t i = 0; i < 256 && i < User5.size(); ++i) d[i] = User5[i];
  SInt16 t = 0;
  Pmaresult = Measurepmahistogram(d, Histogram, DlogThreshPtcl, t);
  Str255 title = Leftstr(Cellsfileprefix + Titlepadspaces(), 31);
  if (Pmaresult < 0) {
    ++Imageerrorcount[size_t(n)];
    Pmaarea = Pmaareas{};
    title = Leftstr(title + " error", 31);
  } else {
    SInt64 cells = 0, ptcl = 0;
    for (SInt32 i = 5; i <= t; ++i) cells += Histogram[i];
    for (SInt32 i = t + 1; i <= 255; ++i) ptcl += Histogram[i];
    Pmaarea = Pmaareas{cells + ptcl, cells + ptcl, 0, ptcl, 0};
    title = Leftstr(title + Titlehistobar(Pmaresult), 31);
  }
  img->Title = Str31(title.view());
  Diagnosticlog(Str255("+") + Numw(n, 3) + Numw(Roundaway(double(Pmaarea.cyto) / 1000.0), 5) +
                Numw(Roundaway(double(Pmaarea.nucl) / 1000.0), 4) + Numw(Roundaway(double(Pmaarea.ptcl) / 1000.0), 4) +
                Numw(Roundaway(Pmaresult), 4) + "%");
  Imagepmpercent[size_t(n)] = Pmaresult;
  Imagestatus[size_t(n)] = Pmaresult < 0 ? Imagestate::Rejected : Imagestate::Accepted;
  Closeworkimage(img);
  Refreshsessionlog();
  return true;
}

}  // namespace

void Particmatteranalysis() {
  Cellsingleimage = false;
  if (Celloptionsdialog(0, kPmaVersion) == 2) return;
  Folderrunkind kind;
  kind.title = "PM Analysis";
  kind.header = Writepmaheader;
  kind.start = Startpmarun;
  kind.folderheader = Writepmafolderheader;
  kind.summarise = [](SInt16 k) {
    Showhistoinslog(&Imagepmpercent[0], Cellsnumfiles);
    Summarisepmafolder(k);
    Writepmageomean(k);
  };
  kind.end = Endpmarun;
  if (CellsGreyscale && CellsPreProc) {
    kind.image = measurepreprocessed;
    Runfolders(kind);
    return;
  }
  kind.image = [](const Cellsbatchitem& item) {
    if (!rightkind(Info)) {
      Abortanalysis = true;
      return false;
    }
    Checkimagesize();
    return Analyseunattended([&] { return processimage(item.image); }) || !Abortanalysis;
  };
  Runfolders(kind);
}
