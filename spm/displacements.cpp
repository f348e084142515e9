/*
 * Measures how far the features of a periodic image lie from an ideal lattice. The strongest
 * components of the spectrum are transformed back into a grid image, whose points are indexed by a
 * walk from the centre; the features of the filtered image are then matched to the nearest grid
 * point. The offsets go to the User columns of the results and into a coloured map. Point tables
 * are counted from 1, with entry 0 unused and 0 meaning no point. The stages hand images on
 * through Info, so their order matters.
 */
#include "spm/displacements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "measure/units.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "process/copies.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/realimage.h"
#include "spm/lowfreq.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// Pixels per unit of length, or 1 for an uncalibrated image, so callers can divide by it without a
// test.
double scaleOf(const PicInfo* p) { return p->SpatiallyCalibrated && p->XScale > 0 ? p->XScale : 1.0; }

Str255 field(SInt32 v, int w) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", w, int(v));
  return Str255(buf);
}

// The level (down to the most populated bin) above which more than n pixels lie, else fallback.
SInt16 brightLevel(SInt32 n, SInt16 fallback) {
  // Counts down from 255. With 20 pixels at each level and n = 64, the sum reaches 80 at level
  // 252, which is returned.
  const SInt16 m = Maxbininhistogram();
  SInt64 count = 0;
  for (SInt32 t = 255; t >= std::max<SInt32>(m, 0); --t) {
    count += Histogram[t];
    if (count > n) return SInt16(t);
  }
  return fallback;
}

// (p + 3 l) div 4 over the smoothed histogram (l: the highest level from the
// peak p to 254 whose count exceeds a third of the peak's).
SInt16 featureThreshold() {
  // A peak at 60 with l = 100 gives (60 + 300) / 4 = 90. The scan goes on past dips, so a separate
  // hump above a third of the peak also moves l.
  const SInt16 p = Maxbininhistogram();
  const SInt32 third = Histogram[std::clamp<SInt32>(p, 0, 255)] / 3;
  SInt32 l = p;
  for (SInt32 v = p; v <= 254; ++v)
    if (Histogram[v] > third) l = v;
  return SInt16((p + 3 * l) / 4);
}

// Turns the measured centres back into whole pixels counted from the top. They come in calibrated
// units, hence the factor, and with inverted y a centre at 0 in an image of 256 rows becomes row
// 255.
std::vector<Latticepoint> particlePoints(SInt32 n, const PicInfo* p) {
  const double s = scaleOf(p);
  std::vector<Latticepoint> pts(size_t(n) + 1);
  for (SInt32 k = 1; k <= n; ++k) {
    Latticepoint& q = pts[size_t(k)];
    q.x = Roundaway(s * Xcenter[size_t(k)]);
    q.y = Roundaway(s * Ycenter[size_t(k)]);
    if (InvertYCoordinates) q.y = (p->ImageHeight - 1) - q.y;
  }
  return pts;
}

template <typename F>
void drawInto(PicInfo* p, F&& f) {
  // Without an offscreen port f is not run at all, so nothing it would compute is set either.
  if (!p->OffscreenPort) return;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  f();
  PenNormal();
  SetGWorld(savePort, saveDevice);
}

void discAt(SInt32 x, SInt32 y, SInt32 r, bool paint) {
  // Rect holds 16-bit values, so far-off coordinates are limited before the cast. The + 1 makes
  // the disc 2r + 1 wide: five pixels for r = 2.
  Rect d = MakeRect(SInt16(Limit(y - r, -32000, 32000)), SInt16(Limit(x - r, -32000, 32000)),
                    SInt16(Limit(y + r + 1, -32000, 32000)), SInt16(Limit(x + r + 1, -32000, 32000)));
  if (paint) PaintOval(&d);
  else FrameOval(&d);
}

// The table bounds of the analysis: more than it holds is said, not overrun.
bool tooMany(SInt32 n, const char* what) {
  if (n <= kMaxLatticePoints) return false;
  Putmessage(Str255("Find XY Displacements found ") + Long2str(n) + " " + what + ", more than the " +
             Long2str(kMaxLatticePoints) + " it can index. Select a smaller area.");
  return true;
}

// The area of one lattice cell in image pixels, from the thresholded spectrum:
// the period of its kept component nearest the zero frequency, squared; 0
// when nothing was kept.
double latticeCellArea(const PicInfo* mask) {
  // For a spectrum 256 wide whose nearest kept pixel is 8 from the centre, the period is 32 pixels
  // and the area 1024. The centre pixel itself, at distance 0, is left out.
  const SInt32 n = mask->ImageWidth, c = n / 2;
  double nearest = 0;
  for (SInt32 y = 0; y < mask->ImageHeight; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(mask->PixelBase) + SInt64(y) * mask->RowBytes;
    for (SInt32 x = 0; x < n; ++x) {
      if (row[x] != 255) continue;
      const double d = std::hypot(x - c, y - c);
      if (d > 0 && (nearest == 0 || d < nearest)) nearest = d;
    }
  }
  if (nearest == 0) return 0;
  const double period = n / nearest;
  return period * period;
}

// The smallest particle that counts as a lattice point or a feature. The
// fixed sizes suit lattices of 30 px and more; a finer lattice's points are
// smaller than those, and would all be dropped: the size follows the cell.
SInt32 smallestOf(double cellArea, double divisor, SInt32 most) {
  if (cellArea <= 0) return most;
  // With divisor 40 and most 25, a cell of 10 x 10 pixels gives 3, and one of 32 x 32 gives 26,
  // cut to 25.
  return Limit(Roundaway(cellArea / divisor), 2, most);
}

}  // namespace

// Finds the point nearest the image centre, takes two short vectors to its neighbours as the
// lattice vectors, and walks outwards giving each point reached its pair of indices. Centre 0 in
// the result means that no lattice was found. label is called with k = 0 at each step of the walk
// and with the point's number when it is indexed; the centre point gets only the first kind of
// call.
template <typename F>
Latticeindex Indexlattice(const std::vector<Latticepoint>& pts, SInt32 width, SInt32 height, F&& label) {
  Latticeindex L;
  const SInt32 m = SInt32(pts.size()) - 1;
  L.I.assign(pts.size(), kNoIndex);
  L.J.assign(pts.size(), kNoIndex);
  if (m < 1) return L;
  auto d2 = [](SInt64 dx, SInt64 dy) { return dx * dx + dy * dy; };
  // A squared distance: the centre point must lie within about 100 pixels of the middle of the
  // image. The searches for the two vectors have the same reach.
  SInt64 best = 9999;
  for (SInt32 k = 1; k <= m; ++k) {
    const SInt64 d = d2(pts[size_t(k)].x - width / 2, pts[size_t(k)].y - height / 2);
    if (d < best) best = d, L.centre = k;
  }
  if (L.centre == 0) return L;
  const Latticepoint c = pts[size_t(L.centre)];
  best = 9999;
  bool haveA = false, haveB = false;
  for (SInt32 k = 1; k <= m; ++k) {
    if (k == L.centre) continue;
    const SInt32 dx = pts[size_t(k)].x - c.x, dy = pts[size_t(k)].y - c.y;
    // One half plane is enough, since a vector and its opposite describe the same lattice
    // direction.
    if (dx < 0) continue;
    const SInt64 d = d2(dx, dy);
    if (d < best) best = d, L.ax = dx, L.ay = dy, haveA = true;
  }
  best = 9999;
  for (SInt32 k = 1; k <= m; ++k) {
    if (k == L.centre) continue;
    const SInt32 dx = pts[size_t(k)].x - c.x, dy = pts[size_t(k)].y - c.y;
    if (dx < 0) continue;
    // The second vector must differ from the first and from its opposite by more than a pixel. For
    // a = (0, 30) the point at (0, -30) also passes the half-plane test and is dropped here.
    const bool differsA = std::abs(dx - L.ax) > 1 || std::abs(dy - L.ay) > 1;
    const bool differsMinusA = std::abs(dx + L.ax) > 1 || std::abs(dy + L.ay) > 1;
    if (!differsA || !differsMinusA) continue;
    const SInt64 d = d2(dx, dy);
    if (d < best) best = d, L.bx = dx, L.by = dy, haveB = true;
  }
  if (!haveA || !haveB) {
    L.centre = 0;
    return L;
  }
  L.t = std::min(Roundaway(std::hypot(L.ax, L.ay)), Roundaway(std::hypot(L.bx, L.by)));
  // One entry for each index pair, holding the number of its point; 0 marks a free cell. Adding
  // kLatticeHalf makes room for negative indices.
  std::vector<SInt32> cell(size_t(2 * kLatticeHalf + 1) * (2 * kLatticeHalf + 1), 0);
  auto at = [&](SInt32 i, SInt32 j) -> SInt32& {
    return cell[size_t(i + kLatticeHalf) * (2 * kLatticeHalf + 1) + size_t(j + kLatticeHalf)];
  };
  at(0, 0) = L.centre;
  L.I[size_t(L.centre)] = 0;
  L.J[size_t(L.centre)] = 0;
  // The depth-first walk, kept on a stack of its own so that a large lattice
  // cannot exhaust the call stack; the order is that of the recursive walk.
  struct Step {
    SInt32 i, j, di, dj;
  };
  // The walk leaves the centre in one direction only, along the first vector, and reaches the rest
  // by turning. If no point lies there, the centre alone is indexed.
  std::vector<Step> todo{{0, 0, 1, 0}};
  while (!todo.empty()) {
    const Step s = todo.back();
    todo.pop_back();
    label(0, s.i, s.j);
    const Latticepoint o = pts[size_t(at(s.i, s.j))];
    const SInt32 i2 = s.i + s.di, j2 = s.j + s.dj;
    // A cell is filled once only, which is what brings the walk to an end.
    if (i2 < -kLatticeHalf || i2 > kLatticeHalf || j2 < -kLatticeHalf || j2 > kLatticeHalf || at(i2, j2) != 0) continue;
    // The prediction starts from the neighbour's measured position, not from the centre, so small
    // errors in the vectors do not add up over a long walk.
    const SInt64 px = o.x + SInt64(s.di) * L.ax + SInt64(s.dj) * L.bx, py = o.y + SInt64(s.di) * L.ay + SInt64(s.dj) * L.by;
    SInt64 nb = 9999;
    SInt32 k = 0;
    for (SInt32 q = 1; q <= m; ++q) {
      const SInt64 d = d2(pts[size_t(q)].x - px, pts[size_t(q)].y - py);
      if (d < nb) nb = d, k = q;
    }
    // nb is a squared distance. With t = 32 the limit is 16, so the point must lie within 4 pixels
    // of its predicted place.
    if (k == 0 || nb > L.t / 2) continue;
    label(k, i2, j2);
    at(i2, j2) = k;
    L.I[size_t(k)] = i2;
    L.J[size_t(k)] = j2;
    // Turn one way, straight on, turn the other way (pushed in reverse).
    todo.push_back({i2, j2, s.dj, -s.di});
    todo.push_back({i2, j2, s.di, s.dj});
    todo.push_back({i2, j2, -s.dj, s.di});
  }
  return L;
}

Latticeindex Indexlattice(const std::vector<Latticepoint>& pts, SInt32 width, SInt32 height) {
  return Indexlattice(pts, width, height, [](SInt32, SInt32, SInt32) {});
}

void Findxydisplacements() {
  if (Info == NoInfo || !Info->PixelBase || Isnotimage()) return;
  if (!Powerof2size()) return;
  const SInt32 start = SInt32(TickCount());
  // The key is read once and then cleared, so that the commands called below do not take it as
  // meant for them.
  const bool byZ = OptionKeyWasDown;
  OptionKeyWasDown = false;
  SuppressLog = true;
  PicInfo* src = Info;
  OrigInfo = src;
  const Str255 title = src->Title;
  // Each exit from here on goes through this, so that the log is switched on again.
  auto finish = [&] {
    SuppressLog = false;
    Showtime(start, "Find Displacements", Info->PicRect);
  };

  // A. The grid: only the strongest periodic components of the image.
  Dofft(0);
  PicInfo* F = Info;
  if (F == src || !F->isFFT) return finish();
  const SInt32 c = F->ImageWidth / 2;
  const double r0 = Lowestspot();
  Info = F;
  // The disc blackens the spectrum around zero frequency, out to three quarters of the way to the
  // lowest spot: 6 pixels for r0 = 8. The limits keep it at least one pixel and inside the
  // spectrum.
  const SInt32 r = Limit(Roundaway(0.75 * r0), 1, std::max<SInt32>(1, c / 2));
  drawInto(F, [&] {
    PmForeColor(0);
    discAt(c, c, r, true);
  });
  Smooth();
  Smooth();
  Enablethresholding(brightLevel(64, 128));
  // Writes the threshold into the pixels, which latticeCellArea needs because it looks for the
  // value 255.
  Applylookuptable();
  // Measured now, because the transform that follows turns this same image into the grid.
  const double cell = latticeCellArea(F);
  Dofft(2);
  Info = F;
  PicInfo* grid = F;
  Newwintitle(title + " Grid");
  Invertlut();
  SInt32 m = 0;
  Doparticleanalysisxy(200, smallestOf(cell, 40, 25), 500, m);
  if (tooMany(m, "lattice points")) return finish();
  // Copied out at once: the second particle analysis refills the tables of centres.
  const std::vector<Latticepoint> gp = particlePoints(m, grid);

  // B. Indexing, each lattice point labelled in the grid image.
  Latticeindex L;
  // The index is built inside the drawing call, so that each point is labelled as the walk reaches
  // it.
  drawInto(grid, [&] {
    PmForeColor(0);
    TextFont(geneva);
    TextFace(normal);
    TextSize(10);
    SInt32 shown = 0;
    L = Indexlattice(gp, grid->ImageWidth, grid->ImageHeight, [&](SInt32 k, SInt32 i, SInt32 j) {
      if (k == 0) {
        // The Info window follows the walk without redrawing for every cell.
        if (++shown % 64 == 1) Showmessage(Str255("Indexing (") + field(i, 3) + "," + field(j, 3) + ")");
        return;
      }
      MoveTo(SInt16(gp[size_t(k)].x - 15), SInt16(gp[size_t(k)].y + 5));
      DrawString(field(i, 2) + "," + field(j, 2));
    });
  });
  grid->Changes = true;
  Info = grid;
  Updatepicwindow();
  if (L.centre == 0) {
    Putmessage("No lattice was found near the centre of the image: the grid has too few points.");
    return finish();
  }

  // C. The features of the filtered image and their offsets.
  Info = src;
  if (src->Wptr) SelectWindow(src->Wptr);
  if (!Filterusingfft()) return finish();
  PicInfo* filtered = Info;
  SuppressLog = true;
  Invertlut();
  SInt32 n = 0;
  Dopartanalysisellipse(featureThreshold(), smallestOf(cell, 20, 50), 500, n);
  filtered->Changes = false;
  Getridofwindow(filtered);
  // The source must be current before Generatevalues, so that the Cvalue table used for Z below is
  // its own.
  Info = src;
  if (src->Wptr) SelectWindow(src->Wptr);
  Generatevalues();
  if (tooMany(n, "features")) return finish();
  const std::vector<Latticepoint> fp = particlePoints(n, src);
  const double s = scaleOf(src);
  std::vector<single> Z(size_t(n) + 1, 0);
  for (SInt32 i = 1; i <= n; ++i) {
    const Latticepoint P = fp[size_t(i)];
    // These values stay when no grid point lies within about 31 pixels of the feature.
    double dX = 999, dY = 999;
    SInt32 Nx = kNoIndex, Ny = kNoIndex;
    SInt64 best = 999;
    for (SInt32 k = 1; k <= m; ++k) {
      const SInt64 dx = P.x - gp[size_t(k)].x, dy = P.y - gp[size_t(k)].y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        // Feature minus grid point, in calibrated units: 103 against 100 at 2 pixels a unit gives
        // 1.5.
        dX = dx / s;
        dY = dy / s;
        Nx = L.I[size_t(k)];
        Ny = L.J[size_t(k)];
      }
    }
    User1[size_t(i)] = single(dX);
    User2[size_t(i)] = single(dY);
    User7[size_t(i)] = single(Nx);
    User8[size_t(i)] = single(Ny);
    UInt8 row[5];
    // Z comes from the lowest grey level in the 5 x 5 pixels around the feature; with the negative
    // slope usual for heights, that is the highest spot.
    SInt32 low = 255;
    for (SInt32 y = P.y - 2; y <= P.y + 2; ++y) {
      Getline(P.x - 2, y, 5, row);
      for (UInt8 v : row) low = std::min<SInt32>(low, v);
    }
    Z[size_t(i)] = single(Cvalue[low]);
    User3[size_t(i)] = Z[size_t(i)];
  }
  Measurements = Measurementbit(3) | Measurementbit(6) | Measurementbit(7) | Measurementbit(8) | Measurementbit(12) |
                 Measurementbit(13) | Measurementbit(14) | Measurementbit(18) | Measurementbit(19);
  User1label = "dX";
  User2label = "dY";
  User3label = "Z";
  User7label = "Nx";
  User8label = "Ny";
  UnsavedResults = n > 0;
  Updateresultswindow();

  // D. The map.
  Info = src;
  if (!Duplicate("Displacement", false)) return finish();
  PicInfo* map = Info;
  Clearwindow();
  double zmin = 9999, zmax = 0;
  for (SInt32 i = 1; i <= n; ++i) zmin = std::min<double>(zmin, Z[size_t(i)]), zmax = std::max<double>(zmax, Z[size_t(i)]);
  const double ms = scaleOf(map);
  map->DensityFunction = 0;
  map->NCoefficients = 2;
  if (byZ) {
    map->Title = "Displacement (Colour=Z)";
    map->Coefficients[0] = zmax;
    map->Coefficients[1] = (zmin - zmax) / 253;
  } else {
    map->Title = "Displacement";
    // Level 1 reads 0 and level 254 reads the length of 5 pixels, 2.5 units at 2 pixels a unit.
    const single c1 = single((5 / ms) / 253);
    map->Coefficients[1] = c1;
    map->Coefficients[0] = -c1;
    map->ZUnit = Str15(Str255(map->XYUnit).str().substr(0, 11));
    Checkunits();
  }
  Updatetitlebar();
  // 0.4 of the lattice period: 256 rows and r0 = 8 give a period of 32 and a radius of 13, so that
  // neighbouring discs do not touch.
  const SInt32 R = std::max<SInt32>(1, Roundaway(0.4 * map->ImageHeight / std::max(r0, 1.0)));
  drawInto(map, [&] {
    for (SInt32 i = 1; i <= n; ++i) {
      const double d = std::hypot(s * User1[size_t(i)], s * User2[size_t(i)]);
      SInt32 colour;
      if (byZ) {
        // One height throughout gives the middle of the scale, not a division by zero.
        colour = zmax > zmin ? Roundaway(254 - 253 * (Z[size_t(i)] - zmin) / (zmax - zmin)) : 128;
      } else {
        // The offset is in pixels here: 2 gives level 101, and anything well above 5 stays at 254.
        colour = Limit(Roundaway(253 * d / 5), 1, 254);
      }
      // Features 10 pixels or more from their grid point, or without one, are left off the map;
      // they remain in the results.
      if (!(d < 10)) continue;
      PmForeColor(SInt16(Limit(colour, 0, 255)));
      discAt(fp[size_t(i)].x, fp[size_t(i)].y, R, true);
      if (R >= 10) {
        PmForeColor(255);
        discAt(fp[size_t(i)].x, fp[size_t(i)].y, R, false);
      }
    }
    PmForeColor(255);
    // Drawn last, so that the grid points show on top of the coloured discs.
    for (SInt32 k = 1; k <= m; ++k) discAt(gp[size_t(k)].x, gp[size_t(k)].y, 2, true);
  });
  map->Changes = true;
  Generatevalues();
  Switchcolortables(Menu::ColorTables::Rainbow, true);
  Updatepicwindow();
  finish();
}
