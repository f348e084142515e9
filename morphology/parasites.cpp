#include "morphology/parasites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "cells/celldialogs.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "cells/histotools.h"
#include "cells/resulttables.h"
#include "cells/useradjust.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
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
#include "fileio/save/save.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "morphology/cellwork.h"
#include "morphology/clumps.h"
#include "morphology/folderrun.h"
#include "morphology/folderstats.h"
#include "morphology/parasitecriteria.h"
#include "morphology/runlog.h"
#include "plots/histogram.h"
#include "process/filter.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

PicInfo* Inforgb = nullptr;
PicInfo* Cinfo = nullptr;
PicInfo* Pinfo = nullptr;
SInt32 Celldrops = 0;  // cells of the image outside the cell size limits

// A pale area enclosed by a parasite outline, and the record whose object
// encloses it (0 when none was recorded).
struct Interior {
  Point centre;
  SInt16 record;
};
std::vector<Interior> Interiors;
// What the classification found that the log reports.
SInt32 Thincount = 0, Bigclumps = 0;
// The pixels of the image's typical parasite (0 when none was measured).
SInt64 Typicaldisc = 0;
// How far each pixel of the parasites image stands above the ground under
// the parasites, before any filter: the clumps are measured on it.
std::vector<SInt32> Rawlevels;
// Below this a parasite is under a radius of 2.5 pixels: touching parasites
// of that size merge into blobs whose waists the image no longer holds.
constexpr SInt64 kSmallestsplit = 21;

SInt16 clampthr(double v) { return SInt16(std::clamp<SInt32>(Roundaway16(v), 28, 228)); }
Point roundpoint(single x, single y) { return Point{Roundaway16(y), Roundaway16(x)}; }

// The particle analysis of the current image at level.
void analyse(SInt16 level, SInt32 minSize, SInt32 maxSize) {
  MinParticleSize = minSize;
  MaxParticleSize = maxSize;
  Analyseatlevel(level);
}

std::vector<UInt8> atorabove(const PicInfo* p, SInt16 level) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  std::vector<UInt8> m(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < w; ++x) m[size_t(y) * size_t(w) + size_t(x)] = row[x] >= level;
  }
  return m;
}

// The entries of the parasites just measured (rows 1 to Mcount) on the
// parasites image p thresholded at level. An object's relative area is the
// number of parasites it holds: its pixels over those of one of the round
// parasites it is made of, found along its own outline (clumps.h), so a lone
// parasite of any size holds one, and a clump of any shape lying any way
// holds as many as its area says. labels receives each pixel's record.
void recordparasites(const PicInfo* p, SInt16 level, std::vector<SInt32>& labels) {
  const SInt32 k = Mcount;
  Numparasiterecs = SInt16(std::clamp<SInt32>(k, 0, 32767));
  const SInt32 kept = std::min<SInt32>(k, kMaxParasiterecs);
  std::vector<std::pair<SInt32, SInt32>> starts;
  for (SInt32 i = 1; i <= kept; ++i) starts.push_back({Roundaway(Xinside[size_t(i)]), Roundaway(Yinside[size_t(i)])});
  const bool levels = Rawlevels.size() == size_t(p->ImageWidth) * size_t(p->ImageHeight);
  const std::vector<Clumpmeasure> sizes =
      Measureclumps(atorabove(p, level), p->ImageWidth, p->ImageHeight, starts, labels, levels ? &Rawlevels : nullptr);
  // The image's typical parasite: the median radius of its objects' discs.
  std::vector<SInt64> discs;
  for (const Clumpmeasure& m : sizes)
    if (m.pixels >= kParasiteshapearea && m.disc > 0) discs.push_back(m.disc);
  SInt64 typical = 0;
  if (!discs.empty()) {
    std::nth_element(discs.begin(), discs.begin() + ptrdiff_t(discs.size() / 2), discs.end());
    typical = discs[discs.size() / 2];
  }
  Typicaldisc = typical;
  for (SInt32 i = 1; i <= kept; ++i) {
    Parasiterec& r = Parasiterecs[size_t(i)];
    const Clumpmeasure& m = sizes[size_t(i - 1)];
    const double a = Marea[size_t(i)], minor = Minoraxis[size_t(i)];
    r.relarea = m.count();
    r.filledrel = m.filledcount();
    r.shape = a > 0 ? double(Perimlen[size_t(i)]) * Perimlen[size_t(i)] / a : 0;
    r.axisratio = minor > 0 ? Majoraxis[size_t(i)] / minor : 0;
    r.centre = roundpoint(Xcenter[size_t(i)], Ycenter[size_t(i)]);
    r.inside = roundpoint(Xinside[size_t(i)], Yinside[size_t(i)]);
    r.ringed = false;
    r.small = m.pixels < kParasiteshapearea;
    // Half the typical radius: a quarter of its disc.
    r.thin = m.disc > 0 && 4 * m.disc < typical;
  }
}

SInt16 recorded() { return SInt16(std::min<SInt32>(Numparasiterecs, kMaxParasiterecs)); }

// Marks the parasites with an interior particle at their centre that are
// one parasite once that interior is filled in (colour path).
void matchinteriors(bool colour) {
  for (SInt16 j = 1; j <= recorded(); ++j) Parasiterecs[size_t(j)].ringed = false;
  if (!colour) return;
  for (const Interior& in : Interiors)
    for (SInt16 j = 1; j <= recorded(); ++j) {
      Parasiterec& r = Parasiterecs[size_t(j)];
      if (r.filledrel < 1.5 && std::abs(in.centre.h - r.centre.h) <= 10 && std::abs(in.centre.v - r.centre.v) <= 10) r.ringed = true;
    }
}

// The record whose object encloses the pale area at p: the first object
// pixel to its left.
SInt16 enclosing(const std::vector<SInt32>& labels, SInt32 w, Point p) {
  for (SInt32 x = p.h; x >= 0; --x) {
    const SInt32 id = labels[size_t(p.v) * size_t(w) + size_t(x)];
    if (id > 0) return SInt16(id);
  }
  return 0;
}

// The parasite step on Pinfo (current): threshold, both analyses, regions.
bool findparasites(SInt16 n, bool colour) {
  if (colour) Appenddottoprogress();
  Selectcellimage(Pinfo);
  if (colour) {
    Medianfilter();
    Pcacellbkgd = Maxbininhistogram();
    Threshptcl = clampthr(Pcacellbkgd + DlogThreshPtcl * 128.0 / 100.0);
  }
  if (Useradjthrptcl) Threshptcl = Useradjust(Threshptcl, DlogThreshPtcl, 3);
  Numparasiterejects = 0;
  if (colour) CellsIncEdges = false;
  analyse(Threshptcl, MinSizePtcl, MaxSizePtcl);
  Disablethresholding();
  Undo();
  Imageparacount[size_t(n)] = Mcount;
  Imagerejectcount[size_t(n)] = Numparasiterejects;
  std::vector<SInt32> labels;
  recordparasites(Pinfo, Threshptcl, labels);
  if (Pmargn) CopyRgn(Pmargn, Ptcloutlinergn);
  Saveroirgn(Ptcloutlinergn, 2, "Parasite Outline");
  Killroi();
  if (Cellsingleimage && colour) Keepwindow(false, 2);

  // The interior particles: pale areas enclosed by parasite outlines.
  ORVwindow = true;
  if (!Duplicate(Leftstr(Cellsfileprefix + "-Parasite Interior", 31), false)) return false;
  PicInfo* piinfo = Info;
  Invertinside(piinfo, Ptcloutlinergn);
  const SInt32 keepmax = MaxParticleSize;
  // Four pixels of the half-size image the count once worked on. The pale
  // areas are those below the parasites' threshold: a pixel at it is the
  // parasite's own (its edge, where a threshold half-way up the edge meets
  // it), not a pale area inside it.
  analyse(SInt16(256 - Threshptcl), colour ? 16 : MinSizePtcl / 2, keepmax);
  Disablethresholding();
  Interiors.clear();
  const SInt32 w = Pinfo->ImageWidth;
  for (SInt32 i = 1; i <= Mcount; ++i) {
    const Point inside = roundpoint(Xinside[size_t(i)], Yinside[size_t(i)]);
    Interiors.push_back({roundpoint(Xcenter[size_t(i)], Ycenter[size_t(i)]), enclosing(labels, w, inside)});
  }
  matchinteriors(colour);
  if (Pmargn) CopyRgn(Pmargn, Ptclinteriorrgn);
  if (Cellsingleimage) Saveroirgn(Ptclinteriorrgn, 3, "Parasite Interior");
  DiffRgn(Ptcloutlinergn, Ptclinteriorrgn, Ptclrgn);
  if (Cellsingleimage && colour) Saveroirgn(Ptclrgn, 4, "Parasite Final");
  Killroi();
  Closeworkimage(piinfo);
  if (colour && !Cellsingleimage) {
    Closeworkimage(Pinfo);
    Pinfo = nullptr;
  }
  return true;
}

// The map at the analysed image's size: the cells (found at half size) with
// each pixel doubled, the parasites and their interiors.
bool makemapimage(bool colour) {
  const SInt32 w = Inforgb->ImageWidth, h = Inforgb->ImageHeight;
  PicInfo* map = Newblankimage(Leftstr(Cellsfileprefix, 31), SInt16(std::max<SInt32>(w, 1)), SInt16(std::max<SInt32>(h, 1)));
  if (!map) return false;
  Mapinfo = map;
  if (colour) {
    const SInt32 hw = std::max<SInt32>(w / 2, 1), hh = std::max<SInt32>(h / 2, 1);
    const std::vector<UInt8> cells = Regionmask(Cellrgn, hw, hh);
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* row = reinterpret_cast<UInt8*>(map->PixelBase) + ptrdiff_t(y) * map->RowBytes;
      const SInt32 cy = std::min(y / 2, hh - 1);
      for (SInt32 x = 0; x < w; ++x)
        if (cells[size_t(cy) * size_t(hw) + size_t(std::min(x / 2, hw - 1))]) row[x] = UInt8(ColourIndexCells);
    }
  }
  Paintregion(Ptclrgn, ColourIndexPtcl);
  Paintregion(Ptclinteriorrgn, 0);
  Switchcolortables(Menu::ColorTables::Spectrum, true);
  return true;
}

// The nearest point on the diagonals of base (distances from far to near)
// that shows the parasite colour; false when none does.
bool probe(Point base, SInt32 from, Point& hit) {
  bool found = false;
  for (SInt32 d = from; d >= 1; --d) {
    const SInt32 dx[4] = {d, d, -d, -d}, dy[4] = {d, -d, -d, d};
    for (int k = 0; k < 4; ++k)
      if (Pixelat(Mapinfo, base.h + dx[k], base.v + dy[k]) == UInt8(ColourIndexPtcl)) {
        hit = Point{SInt16(base.v + dy[k]), SInt16(base.h + dx[k])};
        found = true;
      }
  }
  return found;
}

void classifyparasites(SInt16 n) {
  Selectcellimage(Mapinfo);
  const UInt8 ptcl = UInt8(ColourIndexPtcl);
  Thincount = Bigclumps = 0;
  std::vector<bool> clump(size_t(recorded()) + 1, false);
  for (SInt16 j = 1; j <= recorded(); ++j) {
    const Parasiterec& r = Parasiterecs[size_t(j)];
    const Point p = r.inside;
    switch (Classifyparasite(r)) {
      case Parasiteclass::Clump: {
        clump[size_t(j)] = true;
        Point at = p;
        if (Pixelat(Mapinfo, p.h, p.v) == ptcl || probe(p, 12, at)) {
          ForegroundIndex = ColourIndexNorP;
          Refillarea(at.h, at.v, UInt8(ColourIndexNorP));
        } else {
          ++Imageerrorcount[size_t(n)];
        }
        const SInt32 e = Clumpparasites(r) - 1;
        Bigclumps += r.relarea > 6.5;
        Imageparacount[size_t(n)] += e;
        Imagetouchcount[size_t(n)] += e;
        break;
      }
      case Parasiteclass::Thin:
        if (Pixelat(Mapinfo, p.h, p.v) == ptcl) Refillarea(p.h, p.v, 255);
        --Imageparacount[size_t(n)];
        Thincount += r.thin;
        break;
      case Parasiteclass::Single:
        break;
    }
  }
  // An interior particle takes its object out of the count (a pale-centred
  // object is no parasite), unless the object is a clump: the pale area a
  // ring of touching parasites encloses is the ground between them.
  for (const Interior& in : Interiors) {
    if (in.record > 0 && size_t(in.record) < clump.size() && clump[size_t(in.record)]) continue;
    --Imageparacount[size_t(n)];
    ++Imagerejectcount[size_t(n)];
  }
  Imageresult = Imageparacount[size_t(n)];
}

// The cells' threshold: pc per cent of the way from the ground's level (the
// fullest of 0..63: the contrast stretch brings the pale ground near 0) to
// the cells' own (the fullest level beyond the ground's flank). The
// parasites' tail above the cells is no landmark: under a pale stain it lies
// far above the cells, and a threshold taken towards it fell on the cells'
// own level and broke them up. Histomaxbin and Histolastbin keep the two
// levels, from which the adjusted threshold is logged as a percentage.
SInt16 cellthreshold(SInt16 pc) {
  Getsmoothhistogram();
  SInt16 ground = 0, cells = 0;
  for (SInt16 i = 1; i <= 63; ++i)
    if (Histogram[i] > Histogram[ground]) ground = i;
  cells = SInt16(std::min(ground + 24, 254));
  for (SInt16 i = cells; i <= 254; ++i)
    if (Histogram[i] > Histogram[cells]) cells = i;
  Histomaxbin = ground;
  Histolastbin = cells;
  return SInt16(ground + SInt64(cells - ground) * pc / 100);
}

bool countcolour(SInt16 n) {
  PicInfo* rgb = Info;
  Inforgb = rgb;
  rgb->SpatiallyCalibrated = false;
  Dummyrect = Rect{0, 0, SInt16(rgb->ImageHeight), SInt16(rgb->ImageWidth)};
  Clearimageentries(n);
  Userveto = false;
  Celldrops = 0;
  Enhancergbcontrast();
  // The channels' sum as the camera gave it (stretched), before the filters
  // below wear the notches between touching parasites away.
  const SInt32 w = rgb->ImageWidth, h = rgb->ImageHeight;
  Rawlevels.assign(size_t(w) * size_t(h), 0);
  for (SInt16 s = 1; s <= 3; ++s) {
    Selectcellimage(rgb);
    Resettosliceblind(s);
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(rgb->PixelBase) + ptrdiff_t(y) * rgb->RowBytes;
      SInt32* out = &Rawlevels[size_t(y) * size_t(w)];
      for (SInt32 x = 0; x < w; ++x) out[x] += row[x];
    }
  }

  // Cells: the green slice, filtered and halved.
  Selectcellimage(rgb);
  Selectslice(2);
  Medianfilter();
  Smooth();
  Cinfo = Halveimage(Cellsfileprefix + "-Cells");
  if (!Cinfo) return false;
  Appenddottoprogress();
  Medianfilter();
  Smooth();
  Threshcell = clampthr(cellthreshold(DlogThreshCell));
  if (Useradjthrcell) Threshcell = Useradjust(Threshcell, DlogThreshCell, 1);
  Getsmoothhistogram();
  DoingPCA = false;
  CellsIncEdges = true;
  analyse(Threshcell, MinSizeCell / 4, MaxSizeCell / 4);
  DoingPCA = true;
  Disablethresholding();
  // The particle analysis marks what it measured: the pixels come back.
  Undo();
  Imagecellscount[size_t(n)] = Mcount;
  Celldrops = Sizerejects;
  if (Pmargn) CopyRgn(Pmargn, Cellrgn);
  if (Cellsingleimage) {
    Saveroirgn(Cellrgn, 1, "Cell Outline");
    Killroi();
    Keepwindow(false, 1);
  }
  if (Abortbrisca()) return false;

  // Parasites: the three channels summed at the image's own size, less the
  // ground under them. The clumps of small parasites are told apart only
  // where the image resolves the waists between them: a half-size copy merges
  // four touching parasites of radius 6 into one round blob. The ground is a
  // grey opening: exact to the cells' rims, where the shrunk rolling ball
  // left crescents that moved with the image's framing.
  std::vector<SInt32> sum(size_t(w) * size_t(h), 0);
  for (SInt16 s = 1; s <= 3; ++s) {
    Appenddottoprogress();
    Selectcellimage(rgb);
    Selectslice(s);
    Medianfilter();
    Smooth();
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(rgb->PixelBase) + ptrdiff_t(y) * rgb->RowBytes;
      SInt32* out = &sum[size_t(y) * size_t(w)];
      for (SInt32 x = 0; x < w; ++x) out[x] += row[x];
    }
  }
  // Where an octagon's side meets a cell's rim it misses up to half a pixel
  // of it: a second opening, by 3 x 3, takes out what is left there (a line
  // a pixel or two wide), which no parasite is.
  std::vector<SInt32> ground = sum;
  Greyopening(ground, w, h, kParasitegroundradius);
  for (size_t i = 0; i < sum.size(); ++i) sum[i] -= ground[i], Rawlevels[i] -= ground[i];
  Greyopening(sum, w, h, 1);
  Selectcellimage(rgb);
  Pinfo = Newblankimage(Leftstr(Cellsfileprefix + "-Parasites", 31), SInt16(w), SInt16(h));
  if (!Pinfo) return false;
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* out = reinterpret_cast<UInt8*>(Pinfo->PixelBase) + ptrdiff_t(y) * Pinfo->RowBytes;
    for (SInt32 x = 0; x < w; ++x) out[x] = UInt8(std::clamp<SInt32>(sum[size_t(y) * size_t(w) + size_t(x)], 0, 254));
  }
  if (!Cellsingleimage) {
    Closeworkimage(Cinfo);
    Cinfo = nullptr;
  }
  if (Abortbrisca()) return false;
  if (!findparasites(n, true)) return false;
  if (Abortbrisca()) return false;
  if (!makemapimage(true)) return false;
  classifyparasites(n);
  return true;
}

bool countgrey(SInt16 n) {
  PicInfo* img = Info;
  Inforgb = img;
  Pinfo = img;
  img->SpatiallyCalibrated = false;
  Dummyrect = Rect{0, 0, SInt16(img->ImageHeight), SInt16(img->ImageWidth)};
  Clearimageentries(n);
  Userveto = false;
  // The ground under the parasites, as on the colour path: what an octagon
  // wider than any parasite or clump finds about them, cells and all. A
  // rolling ball of radius 50 (shrunk, as it must be for that radius) went
  // into the cells and left their rims standing as rings of the cells' grey,
  // and a threshold taken from the image's modal grey fell inside the cells
  // once they stood out from the ground.
  const SInt32 w = img->ImageWidth, h = img->ImageHeight;
  Rawlevels.assign(size_t(w) * size_t(h), 0);
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(img->PixelBase) + ptrdiff_t(y) * img->RowBytes;
    for (SInt32 x = 0; x < w; ++x) Rawlevels[size_t(y) * size_t(w) + size_t(x)] = row[x];
  }
  std::vector<SInt32> ground = Rawlevels;
  Greyopening(ground, w, h, kParasitegroundradius);
  for (size_t i = 0; i < ground.size(); ++i) Rawlevels[i] -= ground[i];
  std::vector<SInt32> above = Rawlevels;
  Greyopening(above, w, h, 1);
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(img->PixelBase) + ptrdiff_t(y) * img->RowBytes;
    for (SInt32 x = 0; x < w; ++x) row[x] = UInt8(std::clamp<SInt32>(above[size_t(y) * size_t(w) + size_t(x)], 0, 254));
  }
  Updatepicwindow();
  // The threshold lies DlogThreshPtcl / 2 per cent of the way from the
  // ground (the fullest level of 0..64) to the parasites' own level (the
  // fullest 28 or more above it): half-way by default, where a parasite's
  // edge lies, whatever the grey of the cells.
  Getsmoothhistogram();
  SInt16 back = 0;
  for (SInt16 i = 1; i <= 64; ++i)
    if (Histogram[i] > Histogram[back]) back = i;
  SInt16 top = SInt16(back + 28);
  for (SInt16 i = top; i <= 254; ++i)
    if (Histogram[i] > Histogram[top]) top = i;
  Pcacellbkgd = back;
  Threshptcl = clampthr(back + double(top - back) * DlogThreshPtcl / 200.0);
  if (!findparasites(n, false)) return false;
  Selectcellimage(img);
  if (!makemapimage(false)) return false;
  classifyparasites(n);
  return true;
}

void finishimage(SInt16 n, bool colour) {
  Selectcellimage(Mapinfo);
  if (Userveto) Imageresult = -std::abs(Imageresult);
  if (Cellsingleimage && !Useradjthrcell && !Useradjthrnucl && !Useradjthrptcl) {
    Diagnosticlog("+");
    if (colour) Diagnosticlog(Str255("+Cell Thr = ") + Numw(Threshcell, 3));
    Diagnosticlog(Str255("+Para Thr = ") + Numw(Threshptcl, 3));
    Diagnosticlog("+");
  }
  // Cells the size limits left out are not counted; the user is told how many.
  if (colour && Celldrops > 0)
    Diagnosticlog(Str255("+") + Long2str(Celldrops) + (Celldrops == 1 ? " cell" : " cells") +
                  " outside the cell size limits (" + Long2str(MinSizeCell) + " to " + Long2str(MaxSizeCell) +
                  " pixels) not counted");
  // Objects too small for their shape to tell a clump from a single parasite.
  SInt32 small = 0;
  for (SInt16 j = 1; j <= recorded(); ++j) small += Parasiterecs[size_t(j)].small && !Parasiterecs[size_t(j)].thin;
  if (small > 0)
    Diagnosticlog(Str255("+") + Long2str(small) + (small == 1 ? " object" : " objects") + " under " +
                  Long2str(SInt32(kParasiteshapearea)) + " pixels, too small to tell a clump: counted one each");
  if (Thincount > 0)
    Diagnosticlog(Str255("+") + Long2str(Thincount) + (Thincount == 1 ? " object" : " objects") +
                  " narrower than half a parasite not counted");
  // The size the clumps were counted by: one parasite's pixels.
  if (Typicaldisc > 0) {
    char radius[32];
    std::snprintf(radius, sizeof radius, "%.1f", std::sqrt(double(Typicaldisc) / M_PI));
    Diagnosticlog(Str255("+Parasites of about ") + Long2str(SInt32(std::min<SInt64>(Typicaldisc, 1 << 30))) +
                  " pixels (a radius of " + radius + ")" +
                  (Typicaldisc < kSmallestsplit ? ": touching ones are not told apart, a clump may count as one" : ""));
  }
  // The count of a clump stops at six.
  if (Bigclumps > 0)
    Diagnosticlog(Str255("+") + Long2str(Bigclumps) + (Bigclumps == 1 ? " clump" : " clumps") +
                  " of more than six parasites counted as six");
  Markmaptitle(Userveto ? Str255(" uVeto") : Titlehistobar(Imageresult / 5.0));
  Diagnosticlog(Str255("+\t") + Numw(n, 3) + "\t" + Numw(Imagecellscount[size_t(n)], 5) + "\t" +
                Numw(Imagetouchcount[size_t(n)], 4) + "\t" + Numw(Imageresult, 5) + "\t");
  // The image is accepted unless the user vetoed it: a vetoed image keeps
  // its count but stays out of the folder's statistics.
  Imagestatus[size_t(n)] = Userveto ? Imagestate::Rejected : Imagestate::Accepted;
  Savemaps(Mapinfo, Thisoutfolder);
  Showtimeremaining(n, Mapinfo->Title, Imageresult);
  Keeporclosemap(3);
  // A grey run's image is its own parasite image: a single run keeps it.
  if (colour || !Cellsingleimage) Closeworkimage(Inforgb);
  Inforgb = nullptr;
  Refreshsessionlog();
}

bool rightkind(const PicInfo* p) {
  const bool stack = p->StackInfo && p->StackInfo->nSlices >= 3;
  if (CellsGreyscale && p->StackInfo) {
    Putmessage("Image is not greyscale.");
    return false;
  }
  if (!CellsGreyscale && !stack) {
    Putmessage("Image is not an RGB TIFF image.");
    return false;
  }
  return true;
}

}  // namespace

SInt16 Getpcaver() { return kPcaVersion; }

SInt32 Clumpextra(double r) {
  if (r > 5.5) return 5;
  if (r > 4.5) return 4;
  if (r > 3.5) return 3;
  if (r > 2.5) return 2;
  return 1;
}

SInt32 Clumpparasites(const Parasiterec& rec) { return Clumpextra(rec.relarea) + 1; }

Parasiteclass Classifyparasite(const Parasiterec& rec) {
  const bool a = rec.relarea > 1.25, c = rec.relarea > 1.75, t = rec.shape > 48;
  // A pale-centred parasite (one once its middle is filled) is one, however
  // narrow its ring: its interior takes it out of the count.
  if (rec.ringed) return Parasiteclass::Single;
  // Narrower than a parasite: no parasite, whatever its area says (a long
  // thin object holds many of its own narrow discs).
  if (rec.thin) return Parasiteclass::Thin;
  // Under kParasiteshapearea pixels an object's outline is a few pixels'
  // steps: it is one parasite.
  if (rec.small) return Parasiteclass::Single;
  if (t && !a) return Parasiteclass::Thin;
  // A lone round parasite of any size holds one of its own discs; touching
  // parasites leave a waist (a longer outline or a longer axis), and above
  // 1.75 the area alone tells a clump.
  if ((a && (rec.shape > 24 || rec.axisratio > 1.5)) || c) return Parasiteclass::Clump;
  return Parasiteclass::Single;
}

bool Countparasiteimage(SInt16 n) {
  if (n < 1 || n > kImageSlots) return false;
  const bool colour = !CellsGreyscale;
  Mapinfo = nullptr;
  Rawlevels.clear();
  Cinfo = Pinfo = nullptr;
  Inforgb = Info;
  const SInt32 failures = Memoryfailures;
  const Str255 lack = Bufferlack(Info);
  if (!lack.empty()) Clearimageentries(n);
  const bool ok = lack.empty() && (colour ? countcolour(n) : countgrey(n));
  ORVwindow = true;
  if (!ok || (!Cellsingleimage && Abortbrisca())) {
    // The image's entries stay absent; its work windows go. An image given
    // up (not stopped by the user) says so where its result row would be.
    Imagestatus[size_t(n)] = Imagestate::Absent;
    if (!Abortanalysis) Logleftout(Str255("+\t") + Numw(n, 3) + "\t", "not counted", lack, Memoryfailures != failures);
    if (!Cellsingleimage) {
      Closeworkimage(Mapinfo);
      Closeworkimage(Cinfo);
      if (colour) Closeworkimage(Pinfo);
      Closeworkimage(Inforgb);
    }
    return false;
  }
  finishimage(n, colour);
  if (!colour && Cellsingleimage && Isworkimage(Pinfo)) {
    Selectcellimage(Pinfo);
    Keepwindow(false, 2);
  }
  return true;
}

void Parasitecountsingle() {
  if (!Beginoneimagerun(1, kPcaVersion, "Open One Image For PCA", rightkind)) return;
  Startpcarun();
  Writepcafolderheader(-1);
  Countparasiteimage(1);
  Endpcarun();
}

void Parasitecount() {
  Cellsingleimage = false;
  if (Celloptionsdialog(1, kPcaVersion) == 2) return;
  Folderrunkind kind;
  kind.title = "Parasite Counting";
  kind.header = Writepcaheader;
  kind.start = Startpcarun;
  kind.folderheader = Writepcafolderheader;
  kind.summarise = [](SInt16 k) {
    Summarisepcafolder(k);
    Writepcageomean(k);
  };
  kind.end = Endpcarun;
  kind.image = [](const Cellsbatchitem& item) {
    if (!rightkind(Info)) {
      Abortanalysis = true;
      return false;
    }
    Checkimagesize();
    return Analyseunattended([&] { return Countparasiteimage(item.image); }) || !Abortanalysis;
  };
  Runfolders(kind);
}
