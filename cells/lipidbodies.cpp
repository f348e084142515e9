/*
 * Turns a pair of stained images, matched by title, into straightened cells with density profiles
 * in both stains. Findlipidbodies drives the run: the images are reduced and stretched, the
 * Nile-red one is shifted onto the auramine one, and the auramine one is thresholded and thinned
 * to skeletons whose two ends define each cell. The steps must run in this order, since each
 * overwrites the pixels or fills the global tables the next one reads. Most calls act on the
 * global Info, the active image, so the code sets Info again before each group of calls.
 */
#include "cells/lipidbodies.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "cells/cellrun.h"
#include "cells/straighten.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/tools.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/profiles.h"
#include "measure/results.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "process/background.h"
#include "process/binary.h"
#include "process/filter.h"
#include "process/scalerotate.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/macro.h"
#include "text/logcontext.h"

namespace {

// Ends past this number are not stored; Findendpoints reports it and stops scanning, and pairing
// goes on with the ends already found.
constexpr SInt32 kMaxEnds = 1023;

struct Endpoint {
  SInt16 y = 0, x = 0;
  // Set on both ends once they are paired, so that neither starts another cell nor serves as a
  // partner again.
  bool assigned = false;
};
// Entry 0 is a placeholder, so valid indices run from 1 to Numendpoints.
std::vector<Endpoint> ends;  // 1-based

// The two images as they were before their contrast was stretched (the
// Nile-red stretch leaves little but the lipid bodies), for the alignment.
struct Plane {
  SInt32 w = 0, h = 0;
  std::vector<UInt8> px;
  // There is no bounds check: callers must keep x and y inside the plane.
  UInt8 at(SInt32 x, SInt32 y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};
// Taken after any halving, so a shift measured on them is in pixels of the images that are really
// moved. Alignimages empties both once it has the shift.
Plane Aurbefore, Nrbefore;

// Packs the rows without padding, because RowBytes of the image may exceed its width.
Plane planeof(const PicInfo* p) {
  Plane q;
  q.w = p->ImageWidth, q.h = p->ImageHeight;
  q.px.resize(size_t(q.w) * size_t(q.h));
  for (SInt32 y = 0; y < q.h; ++y)
    std::copy_n(reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes, q.w, q.px.data() + size_t(y) * size_t(q.w));
  return q;
}


UInt8* rowOf(PicInfo* p, SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes; }

void thresholdAndApply(SInt16 level) {
  Enablethresholding(level);
  Updatelut();
  Applylookuptable();
}

// Scales the whole active image to half size into a new window, which becomes Info; a 4096-pixel
// width becomes 2048. Callers detect failure by finding Info unchanged. Macro and ORVwindow are
// forced on only for the scaling call and then put back, while the Rs settings keep the values set
// here.
void Halveimage() {
  Rshscale = Rsvscale = 0.5;
  Rsangle = 0;
  Rsmethod = 0;
  rsCreateNewWindow = true;
  rsInteractive = false;
  const bool savedMacro = Macro, savedOrv = ORVwindow;
  Macro = ORVwindow = true;
  Selectall(false);
  Scaleandrotate();
  Macro = savedMacro;
  ORVwindow = savedOrv;
}

// Leaves p as the active image, as the title bar and menu updates take no image argument.
void retitle(PicInfo* p, const Str255& title) {
  Info = p;
  Str255 t = title;
  Truncatestring(t, MaxTitle);
  p->Title = t;
  Updatetitlebar();
  Updatewindowsmenuitem();
}

// Subtracts the background, then picks the display range from the histogram: the mode m within 4
// to 31, and top, the highest grey up to 250 that is still frequent. With m = 10 and top = 90 the
// range starts at 10 + 80/16 = 15 and ends at 180 for auramine, or at 250 for Nile red, where 4 *
// 90 is clamped. Applying the table is why unstretched copies have to be taken beforehand.
void Stretchcontrast(bool auramine) {
  PicInfo* p = Info;
  Invertlut();
  BallRadius = 16;
  FasterBackgroundSubtraction = true;
  Dobackgroundmenuevent(3);
  Info = p;
  Getsmoothhistogram();
  Killroi();
  // A histogram with nothing in 4..31 or nothing above the limit has no mode
  // or top: the stretch then starts at the low end and spans the rest.
  SInt32 m = 4, best = 0;
  for (SInt32 v = 4; v <= 31; ++v)
    if (Histogram[size_t(v)] > best) {
      best = Histogram[size_t(v)];
      m = v;
    }
  // A grey counts as frequent above one pixel in 8192: a 1024 x 1024 image gives a limit of 128,
  // so stray bright pixels don't raise top.
  const SInt32 limit = SInt32((SInt64(p->ImageWidth) * p->ImageHeight) / 8192);
  SInt32 top = m;
  for (SInt32 d = m; d <= 250; ++d)
    if (Histogram[size_t(d)] > limit) top = d;
  const SInt32 start = m + (top - m) / 16;
  const SInt32 end = std::clamp<SInt32>((auramine ? 2 : 4) * top, 5, 250);
  if (end <= start) return;
  p->LutStart = start;
  p->LutEnd = end;
  Updatelut();
  Applylookuptable();
}

void showAt(PicInfo* p, SInt16 reduction, SInt16 position) {
  Info = p;
  if (!p->Wptr) return;
  Resizeorvwindow(reduction);
  Staggerimage42(position);
}

// Readies both images and returns false as soon as a halving or the duplicate yields no new image;
// changes made up to then stay. Calibration is switched off so that the particle size limits used
// later count pixels.
bool Prepareimages() {
  Info = Aurinfo;
  Aurinfo->SpatiallyCalibrated = false;
  if (Aurinfo->StackInfo) Resettocolour(2);
  if (Aurinfo->ImageWidth > 2048) {
    Smooth();
    PicInfo* before = Info;
    Halveimage();
    if (Info == before) return false;
    retitle(Info, "Auramine");
    Aurinfo = Info;
  }
  showAt(Aurinfo, 1, 1);
  Info = Aurinfo;
  if (!Duplicate("Aur Cells", false) || Info == Aurinfo) return false;
  // This copy is made before the stretch and gets its own background subtraction; Straightencells
  // draws its lines on it, not on the thresholded auramine image.
  Aurcellinfo = Info;
  Invertlut();
  Subback2d(16);
  Info = Aurinfo;
  Aurbefore = planeof(Aurinfo);
  Stretchcontrast(true);

  Info = Nrinfo;
  Nrinfo->SpatiallyCalibrated = false;
  if (Nrinfo->StackInfo) Resettocolour(1);
  if (Nrinfo->ImageWidth > 2048) {
    Smooth();
    PicInfo* before = Info;
    Halveimage();
    if (Info == before) return false;
    retitle(Info, "Nile-Red");
    Nrinfo = Info;
  }
  showAt(Nrinfo, 2, 2);
  Info = Nrinfo;
  Nrbefore = planeof(Nrinfo);
  Stretchcontrast(false);
  return true;
}

// The move (dx, dy) within 64 pixels each way that brings the Nile-red
// image's content onto the auramine image's: the highest correlation of the
// two over the auramine image's cells and their edges (its pixels off the
// modal grey and the ground next to them, at most 8,000 of them, evenly
// taken), every second move first, then about the best.
// The correlation is taken in full precision over the whole image: the
// transforms' correlation image, read in 8 bits, tops out in a plateau whose
// first pixel put the shift a few pixels, and on a large frame a dozen,
// off, and its square centred on the frame missed cells lying off the middle
// (the Nile-red image was then moved by the whole range).
void cellshift(const Plane& aur, const Plane& nr, SInt16& dx, SInt16& dy) {
  dx = dy = 0;
  const SInt32 w = aur.w, h = aur.h;
  // Images of unequal size are not compared and the shift stays 0, as it does when fewer than 16
  // pixels qualify below.
  if (nr.w != w || nr.h != h || w < 3 || h < 3) return;
  auto at = [](const Plane& p, SInt32 x, SInt32 y) { return p.at(x, y); };
  SInt64 counts[256] = {};
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) ++counts[at(aur, x, y)];
  // On a tie the lowest grey wins. With a mode of 10, greys of 19 and above or 1 and below count
  // as cell.
  SInt32 mode = 0;
  for (SInt32 i = 1; i < 256; ++i)
    if (counts[i] > counts[mode]) mode = i;
  // The cells and the ground about them (four pixels out): the edges, the
  // ends of a rod above all, are what tells one move from the next.
  std::vector<UInt8> cell(size_t(w) * size_t(h), 0), near(size_t(w) * size_t(h), 0);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) cell[size_t(y) * size_t(w) + size_t(x)] = std::abs(SInt32(at(aur, x, y)) - mode) > 8;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      if (!cell[size_t(y) * size_t(w) + size_t(x)]) continue;
      for (SInt32 v = std::max(y - 4, 0); v <= std::min(y + 4, h - 1); ++v)
        for (SInt32 u = std::max(x - 4, 0); u <= std::min(x + 4, w - 1); ++u) near[size_t(v) * size_t(w) + size_t(u)] = 1;
    }
  std::vector<std::pair<SInt32, SInt32>> cells;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x)
      if (near[size_t(y) * size_t(w) + size_t(x)]) cells.push_back({x, y});
  if (cells.size() < 16) return;
  // The list is in row order, so a fixed stride spreads the samples over the frame. The division
  // truncates: 20,000 pixels give stride 2 and 10,000 samples, while anything below 16,000 is used
  // whole.
  const size_t stride = std::max<size_t>(1, cells.size() / 8000);
  std::vector<std::pair<SInt32, SInt32>> samples;
  for (size_t i = 0; i < cells.size(); i += stride) samples.push_back(cells[i]);
  // Correlates auramine at (x, y) with Nile red at (x - mx, y - my), which is where the content
  // comes from when the image moves by (mx, my). A cell at (100, 50) in auramine and (97, 54) in
  // Nile red thus matches at (3, -4). Samples falling outside are dropped. The value -2, below any
  // real correlation, marks too few samples or a flat image.
  auto correlation = [&](SInt32 mx, SInt32 my) {
    double sa = 0, sn = 0, saa = 0, snn = 0, san = 0;
    SInt64 n = 0;
    for (const auto& [x, y] : samples) {
      const SInt32 qx = x - mx, qy = y - my;
      if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
      const double a = at(aur, x, y), b = at(nr, qx, qy);
      sa += a, sn += b, saa += a * a, snn += b * b, san += a * b;
      ++n;
    }
    if (n < 16) return -2.0;
    const double va = saa - sa * sa / double(n), vn = snn - sn * sn / double(n);
    return va > 0 && vn > 0 ? (san - sa * sn / double(n)) / std::sqrt(va * vn) : -2.0;
  };
  double best = -3;
  SInt32 bx = 0, by = 0;
  // The coarse pass tries 65 x 65 moves and the fine one at most 25 around its best. An odd move
  // such as 3 is reached from the coarse 2 or 4. The centre is copied to cx and cy first, because
  // bx and by change during the fine loop.
  for (SInt32 my = -64; my <= 64; my += 2)
    for (SInt32 mx = -64; mx <= 64; mx += 2)
      if (const double c = correlation(mx, my); c > best) best = c, bx = mx, by = my;
  const SInt32 cx = bx, cy = by;
  for (SInt32 my = std::max(cy - 2, -64); my <= std::min(cy + 2, 64); ++my)
    for (SInt32 mx = std::max(cx - 2, -64); mx <= std::min(cx + 2, 64); ++mx)
      if (const double c = correlation(mx, my); c > best) best = c, bx = mx, by = my;
  dx = SInt16(bx);
  dy = SInt16(by);
}

// Measures on the planes saved before the stretch but moves the stretched Nile-red image, so it
// must follow Prepareimages.
void Alignimages() {
  Lbadx = Lbady = 0;
  cellshift(Aurbefore, Nrbefore, Lbadx, Lbady);
  Aurbefore = Nrbefore = Plane{};
  Info = Aurinfo;
  Killroi();
  Info = Nrinfo;
  Killroi();
  Shiftimage(Lbadx, Lbady);
}

// Takes a point in image coordinates and converts it to the screen coordinates passed to Dofill.
void Fillatpoint(Point at) {
  Point atloc = at;
  Offscreentoscreen(atloc);
  ForegroundIndex = 255;
  Dofill(atloc);
}

// Thresholds and cleans up the auramine image, then measures its particles. The size limits and
// Measurements are overwritten here; Findlipidbodies restores them at the end of the run.
void Findcells() {
  Info = Aurinfo;
  Killroi();
  thresholdAndApply(128);
  Doerosionwithcountiter(4, 1);
  Dodilationwithcountiter(3, 6);
  MinParticleSize = 100;
  MaxParticleSize = 10000;
  Measurements |= Measurementbit(3) | Measurementbit(6) | Measurementbit(7) | Measurementbit(8);
  Updatefitellipse();
  Info = Aurinfo;
  Analyzeparticles();
  Numcells = SInt16(std::min<SInt32>(Mcount, 32767));
  // The cell table has room for 100 cells; the rest are still shaped
  // (refilled when elongated) but get no record.
  for (SInt32 i = 1; i <= Numcells; ++i) {
    const Point inside{Roundaway16(Yinside[size_t(i)]), Roundaway16(Xinside[size_t(i)])};
    if (i <= kMaxLbacells) {
      Lbacells[size_t(i)].centre = Point{Roundaway16(Ycenter[size_t(i)]), Roundaway16(Xcenter[size_t(i)])};
      Lbacells[size_t(i)].inside = inside;
    }
    // The first test guards the division. Axes of 30 and 12 give 2.5 and the cell is filled; 20
    // and 10 give exactly 2.0 and it is not. The fill starts at the inside point, because the
    // centre of a bent cell can lie outside it.
    if (Minoraxis[size_t(i)] > 0 && Majoraxis[size_t(i)] / Minoraxis[size_t(i)] > 2.0) {
      Info = Aurinfo;
      Fillatpoint(inside);
    }
  }
}

// Thins the cells and counts the skeletons of 10 to 100 pixels. That count becomes Lbacellcount,
// which Pairendpoints checks against the number of pairs it makes.
void Skeletonizecells() {
  Info = Aurinfo;
  thresholdAndApply(130);
  Doerosionwithcountiter(4, 1);
  Makeskeleton();
  MinParticleSize = 10;
  MaxParticleSize = 100;
  Info = Aurinfo;
  UnsavedResults = false;  // the cells' rows are this run's own work
  Analyzeparticles();
  Lbacellcount = SInt16(std::min<SInt32>(Mcount, 32767));
  Info = Aurinfo;
  thresholdAndApply(128);
}

// Collects the skeleton pixels whose ring of neighbours has a single run of set pixels. The
// outermost rows and columns are skipped so that all eight neighbours exist.
void Findendpoints() {
  PicInfo* p = Aurinfo;
  Numendpoints = 0;
  ends.assign(1, Endpoint{});
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  for (SInt32 y = 1; y <= H - 2; ++y) {
    const UInt8 *a = rowOf(p, y - 1), *b = rowOf(p, y), *c = rowOf(p, y + 1);
    for (SInt32 x = 1; x <= W - 2; ++x) {
      if (b[x] != 255) continue;
      const UInt8 n[8] = {a[x - 1], a[x], a[x + 1], b[x + 1], c[x + 1], c[x], c[x - 1], b[x - 1]};
      if (Counttransitions(n) != 1) continue;
      if (Numendpoints >= kMaxEnds) {
        Putmessage("Too many cell end points found.");
        return;
      }
      ends.push_back(Endpoint{SInt16(y), SInt16(x), false});
      ++Numendpoints;
    }
    if (Progdialog && y % 10 == 0) Updateprogressbar(y, H);
  }
}

// Gives each unassigned end the next cell number, outlines the object at that point and takes
// another free end inside the outline as partner. The last match wins: if ends 1, 2 and 3 share an
// outline, 1 pairs with 3, and 2 then finds no partner, which ends the pairing with an error
// message.
void Pairendpoints() {
  PicInfo* p = Aurinfo;
  SInt32 n = 0;
  for (SInt32 k = 1; k <= Numendpoints; ++k) {
    Endpoint& e = ends[size_t(k)];
    if (e.assigned) continue;
    if (n >= kMaxLbacells) {
      Putmessage("The cell table is full: only the first 100 cells are straightened.");
      Lbacellcount = SInt16(n);
      return;
    }
    ++n;
    Info = p;
    Autooutline(Point{e.y, e.x});
    SInt32 partner = 0;
    if (p->RoiShowing && p->RoiRgn) {
      for (SInt32 j = 1; j <= Numendpoints; ++j) {
        if (j == k || ends[size_t(j)].assigned) continue;
        if (PtInRgn(Point{ends[size_t(j)].y, ends[size_t(j)].x}, p->RoiRgn)) partner = j;
      }
    }
    Killroi();
    if (partner == 0) {
      Putmessage("Error in finding end points of cells.");
      // Cell n has just failed, so at most the n - 1 cells before it are kept.
      Lbacellcount = SInt16(std::min<SInt32>(Lbacellcount, n - 1));
      return;
    }
    e.assigned = ends[size_t(partner)].assigned = true;
    Lbacells[size_t(n)].end1 = Point{e.y, e.x};
    Lbacells[size_t(n)].end2 = Point{ends[size_t(partner)].y, ends[size_t(partner)].x};
  }
  if (n != Lbacellcount) Putmessage("Error in cell count after assigning ends.");
  // Only paired cells have ends to straighten between.
  Lbacellcount = SInt16(std::min<SInt32>(Lbacellcount, n));
}

void Findcellends() {
  Findendpoints();
  Pairendpoints();
}

void profileImage(PicInfo* straight, const Str255& title, const Str255& plotTitle) {
  retitle(straight, title);
  Info = straight;
  Plotdensityprofile();
  Duplicateplotwindow(plotTitle);
}

// For each paired cell, sets a straight line selection between its ends, has it straightened, and
// plots a density profile for each stain.
void Straightencells() {
  for (SInt32 c = 1; c <= Lbacellcount; ++c) {
    const Lbacellrec& cell = Lbacells[size_t(c)];
    Info = Aurcellinfo;
    Aurcellinfo->LineX1 = cell.end1.h;
    Aurcellinfo->LineY1 = cell.end1.v;
    Aurcellinfo->LineX2 = cell.end2.h;
    Aurcellinfo->LineY2 = cell.end2.v;
    Aurcellinfo->RoiType = kRoiStraightLine;
    Makeregion();
    Aurcellinfo->RoiShowing = true;
    // Cleared for every cell, so that the test after straightening cannot pick up the images of
    // the cell before.
    Aurstrinfo = Nrstrinfo = NoInfo;
    Straightenobject();
    Info = Aurcellinfo;
    Restorefromroiarray(7);
    if (c <= 8) Savetoroiarray(SInt16(c));
    ORVwindow = false;
    if (Straightenok && Aurstrinfo != NoInfo && Nrstrinfo != NoInfo) {
      const Str255 n = Long2str(c);
      profileImage(Aurstrinfo, Str255("AurStr C") + n, Str255("Cell ") + n);
      profileImage(Nrstrinfo, Str255("NRstr C") + n, Str255("LB in Cell ") + n);
    }
  }
  if (Plotwindow) Closeawindow(Plotwindow);
}

void Arrangewindows() {
  showAt(Aurcellinfo, 2, 1);
  showAt(Aurinfo, 2, 1);
  showAt(Nrinfo, 2, 1);
}

}  // namespace

// Counts steps from 0 to 255 around the ring, wrapping from the last neighbour to the first, so
// the neighbours must be given in circular order. One set neighbour gives 1, the inside of a line
// gives 2, and an isolated pixel gives 0. Other greys count as neither value.
SInt32 Counttransitions(const UInt8 n[8]) {
  SInt32 t = 0;
  for (SInt32 i = 0; i < 8; ++i)
    if (n[i] == 0 && n[(i + 1) % 8] == 255) ++t;
  return t;
}

// Finds the partner by swapping the stain's tag in the front image's title, ignoring case when
// looking for the tag: "slide Aur" has it at position 7, so the first 6 characters plus "NR" give
// "slide NR". Returns true only when both images are found.
bool Identifystain() {
  Aurinfo = Nrinfo = NoInfo;
  PicInfo* front = Info;
  if (front == NoInfo) return false;
  const Str255 T = front->Title;
  const Str255 t = Lowercase(T);
  // Gives the 1-based position of the first match, or 0 when there is none.
  auto pos = [&](const char* what) {
    const auto at = t.view().find(what);
    return SInt16(at == std::string_view::npos ? 0 : at + 1);
  };
  const SInt16 pa = pos("aur"), pn = pos("nr");
  if ((pa > 0) == (pn > 0)) {
    // The pair is found by the titles alone: say which image and how to name it.
    Putmessage(Str255("Image \"") + T + Str255("\" cannot be identified unambiguously as auramine or nile-red stain: "
                                             "its title must hold either \"Aur\" or \"NR\", not both. Rename the "
                                             "images (\"slide Aur\", \"slide NR\") and try again."));
    return false;
  }
  if (pa > 0) {
    Aurinfo = front;
    const Str255 partner = Leftstr(T, SInt16(pa - 1)) + "NR" + Strfrom(T, SInt16(pa + 3));
    PicInfo* p = Findpicinfo(partner);
    Nrinfo = p ? p : NoInfo;
    if (Nrinfo == NoInfo) Putmessage(Str255("Cannot find corresponding image with nile-red stain '") + partner + "'.");
  } else {
    Nrinfo = front;
    const Str255 partner = Leftstr(T, SInt16(pn - 1)) + "Aur" + Strfrom(T, SInt16(pn + 2));
    PicInfo* p = Findpicinfo(partner);
    Aurinfo = p ? p : NoInfo;
    if (Aurinfo == NoInfo) Putmessage(Str255("Cannot find corresponding image with auramine stain '") + partner + "'.");
  }
  return Aurinfo != NoInfo && Nrinfo != NoInfo;
}

void Shiftimage(SInt16 dx, SInt16 dy) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  const SInt32 left = std::max<SInt32>(dx, 0), top = std::max<SInt32>(dy, 0);
  const SInt32 right = std::min<SInt32>(W + dx, W - 1), bottom = std::min<SInt32>(H + dy, H - 1);
  // Source and target share one buffer, so pixels are read from a copy; moving in place could read
  // pixels already overwritten. Whatever receives no pixel keeps BackgroundIndex.
  std::vector<UInt8> copy(size_t(W) * size_t(H));
  for (SInt32 y = 0; y < H; ++y) std::copy_n(rowOf(p, y), W, copy.data() + size_t(y) * size_t(W));
  for (SInt32 y = 0; y < H; ++y) std::fill_n(rowOf(p, y), W, UInt8(BackgroundIndex));
  for (SInt32 y = top; y < bottom; ++y) {
    const SInt32 ty = y + dy;
    if (ty < 0 || ty >= H) continue;
    for (SInt32 x = left; x < right; ++x) {
      const SInt32 tx = x + dx;
      if (tx >= 0 && tx < W) rowOf(p, ty)[tx] = copy[size_t(y) * size_t(W) + size_t(x)];
    }
  }
  Killroi();
  p->Changes = true;
  Updatepicwindow();
}

// Clears the cell table and counts before the run, so nothing carries over from an earlier one. If
// preparation fails the later steps are skipped, but the saved measurement settings are still put
// back and the mode flags cleared.
void Findlipidbodies() {
  if (!Identifystain()) return;
  DoingBRISCA = DoingLBA = SuppressLog = true;
  const SInt32 savedMin = MinParticleSize, savedMax = MaxParticleSize;
  const UInt32 savedMeasurements = Measurements;
  Lbacells.fill(Lbacellrec{});
  Lbacellcount = Numcells = Numendpoints = 0;
  Aurstrinfo = Nrstrinfo = NoInfo;
  if (Prepareimages()) {
    Alignimages();
    Findcells();
    Skeletonizecells();
    Findcellends();
    Straightencells();
    Arrangewindows();
  }
  MinParticleSize = savedMin;
  MaxParticleSize = savedMax;
  Measurements = savedMeasurements;
  DoingBRISCA = DoingLBA = SuppressLog = false;
  ORVwindow = false;
}
