/*
 * Joins the slices of the current stack, taken as equal tiles of a grid, into one large image.
 * Each tile is correlated with its right and lower neighbours in small squares along their shared
 * edges, and the displacement found places the neighbour relative to the tile. Then the tiles are
 * pasted and their overlaps blended, first for two tiles, then three, then four. Mosaicinfo,
 * indexed from 1 like the slices, carries neighbours, places and overlaps from step to step. Once
 * Makemosaic has changed the global flags, each of its exits has to go through cleanup, which puts
 * them back.
 */
#include "process/mosaic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "process/fft.h"
#include "process/hartley.h"
#include "process/processing.h"
#include "process/realimage.h"
#include "process/registration.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kMosaicDialog = 1270;

// One run's state: the stack, its tiles' size and the grid.
struct Run {
  PicInfo* stack = nullptr;
  PicInfo* mosaic = nullptr;
  // c is the side of the correlation squares and S the number of samples along each shared edge;
  // the defaults are replaced before anything is measured.
  SInt32 n = 0, W = 0, H = 0, rows = 0, columns = 0, c = 64, S = 7;
  bool progress = false;
  bool aborted = false;
  // Work arrays of one correlation, c x c each.
  std::vector<single> a, b;
  std::vector<UInt8> bytes;
};

// The sums of one offset k over the samples of a pair.
struct Sums {
  // dx and dy add up displacements multiplied by their weights, w the weights alone.
  double dx = 0, dy = 0, w = 0;
};

Pixelplane tileplane(const Run& r, SInt32 i) {
  Pixelplane p = Planeof(r.stack);
  p.base = reinterpret_cast<UInt8*>(*r.stack->StackInfo->PicBaseH[i]);
  return p;
}

// The c x c square of tile i with its top-left at (left, top), kept inside the tile.
void square(const Run& r, SInt32 i, SInt32 left, SInt32 top, std::vector<single>& out) {
  const Pixelplane p = tileplane(r, i);
  // Needs c no larger than the tile, or the clamp's range would be reversed; the callers see to
  // that before measuring.
  left = std::clamp<SInt32>(left, 0, r.W - r.c);
  top = std::clamp<SInt32>(top, 0, r.H - r.c);
  out.resize(size_t(r.c) * size_t(r.c));
  for (SInt32 y = 0; y < r.c; ++y) {
    const UInt8* row = p.row(top + y) + left;
    single* o = out.data() + size_t(y) * size_t(r.c);
    for (SInt32 x = 0; x < r.c; ++x) o[x] = single(row[x]);
  }
}

// The correlation of the two squares as the 8-bit correlation image shows
// it (zero shift in the middle): its first highest pixel gives the
// displacement, and a low mean beside the peak a large weight.
void correlate(Run& r, SInt32& dx, SInt32& dy, SInt32& weight) {
  const SInt32 c = r.c, half = c / 2;
  // Both squares are transformed in place and the result goes into r.a as well, so the squares
  // have to be read afresh for every correlation.
  Fht2d(r.a.data(), false, c);
  Fht2d(r.b.data(), false, c);
  SInt32 px = half, py = half;
  SInt64 total = 0;
  Correlationpeak(r.a.data(), r.b.data(), r.a.data(), c, r.bytes, px, py, total);
  const double mean = double(total) / (double(c) * c);
  // A mean of 74 gives weight 100 and a mean of 164 gives 10; at 64 or below the sample counts for
  // nothing.
  weight = mean > 64 ? Roundaway(1000.0 / (mean - 64)) : 0;
  dx = px - half;
  dy = py - half;
}

// One sample s (1..S) of the pair (i, j) at offset k; horizontal for a right neighbour.
void measure(Run& r, SInt32 i, SInt32 j, bool horizontal, SInt32 s, SInt32 k, Sums& sums) {
  // Centres the samples on the edge: S = 7 makes f run from -3 to 3.
  const SInt32 c = r.c, S = r.S, f = s - (S + 1) / 2;
  if (horizontal) {
    // With H = 256, c = 64 and S = 7 the tops run from 42 to 150. That leaves half a square free
    // at both ends, so the second square can be moved by 32 either way and still fit the tile.
    const SInt32 top = (r.H - c) / 2 + (f * (r.H - 2 * c)) / S;
    square(r, i, r.W - c, top, r.a);
    square(r, j, 0, top + (k * c) / 2, r.b);
  } else {
    const SInt32 left = (r.W - c) / 2 + (f * (r.W - 2 * c)) / S;
    square(r, i, left, r.H - c, r.a);
    square(r, j, left + (k * c) / 2, 0, r.b);
  }
  SInt32 dx = 0, dy = 0, w = 0;
  correlate(r, dx, dy, w);
  // The second square was read k half-squares further along the edge, which adds to the measured
  // value. With c = 64 and k = 1 a measured 40 means a true 8.
  if (horizontal) dy -= (k * c) / 2;
  else dx -= (k * c) / 2;
  // A displacement of about 0.7 c or more (45 pixels for c = 64) is taken as a false match and
  // gets no weight.
  if (dx * dx + dy * dy >= (c * c) / 2) w = 0;
  sums.dx += double(dx) * w;
  sums.dy += double(dy) * w;
  sums.w += w;
}

// The displacement of a pair from its three offsets' sums, and its quality.
void displacement(const Sums sums[3], SInt32 S, SInt32& dx, SInt32& dy, SInt32& quality) {
  // The offset with the most total weight wins, and a tie goes to the one tried first. If none has
  // weight the displacement is 0 with quality 0, which leaves the neighbours overlapping by
  // exactly c.
  SInt32 best = 0;
  for (SInt32 k = 1; k < 3; ++k)
    if (sums[k].w > sums[best].w) best = k;
  const Sums& s = sums[best];
  dx = s.w > 0 ? Roundaway(s.dx / s.w) : 0;
  dy = s.w > 0 ? Roundaway(s.dy / s.w) : 0;
  quality = SInt32(s.w) / std::max<SInt32>(S, 1);
}

// Measures the pair (i, j) over every sample and offset; bar(s) before sample s.
template <typename Bar>
void measurepair(Run& r, SInt32 i, SInt32 j, bool horizontal, SInt32& dx, SInt32& dy, SInt32& quality, Bar bar) {
  Sums sums[3];
  for (SInt32 s = 1; s <= r.S && !r.aborted; ++s) {
    bar(s);
    for (SInt32 k = -1; k <= 1; ++k) measure(r, i, j, horizontal, s, k, sums[k + 1]);
    // The sums may be incomplete after an abort, yet a displacement is still returned, so callers
    // must look at r.aborted before using it.
    if (Fftaborted) r.aborted = true;
  }
  displacement(sums, r.S, dx, dy, quality);
}

// Measures a few sample pairs with squares of 16, 32, 64 and 128, as far as they fit the tile, and
// returns the side with the best mean quality.
SInt32 autofftsize(Run& r) {
  std::vector<std::pair<SInt32, SInt32>> pairs;
  const Mosaictile* t = Mosaicinfo;
  if (r.rows >= 2 && r.columns >= 2) {
    // k is the last tile that has both a right and a lower neighbour: in 3 rows of 4 numbered
    // along the rows it's 7, with neighbours 8 and 11. Together with tile 1 this tests two
    // opposite corners of the grid.
    const SInt32 k = Mosaicorder == 0 ? r.n - r.columns - 1 : r.n - r.rows - 1;
    pairs = {{1, t[1].right}, {1, t[1].lower}, {k, t[k].right}, {k, t[k].lower}};
  } else {
    // A single row or column has no corners to compare, so up to four successive pairs from its
    // start are used.
    SInt32 count = 4;
    if (r.rows == 1 && r.columns <= 4) count = r.columns - 1;
    if (r.columns == 1 && r.rows <= 4) count = r.rows - 1;
    for (SInt32 p = 1; p <= count && p + 1 <= r.n; ++p) pairs.push_back({p, p + 1});
  }
  const SInt32 npairs = SInt32(pairs.size());
  SInt32 bestsize = 0, bestquality = 0;
  for (SInt32 size = 16; size <= 128 && size <= r.W && size <= r.H && !r.aborted; size *= 2) {
    r.c = size;
    Changeprogresstext(Str255("Trying FFT=" + std::to_string(size) + "..."));
    if (!Maketrigtables(size)) {
      r.aborted = true;
      break;
    }
    SInt32 sum = 0;
    for (SInt32 p = 1; p <= npairs && !r.aborted; ++p) {
      const auto [i, j] = pairs[size_t(p - 1)];
      if (i < 1 || i > r.n || j < 1 || (t[i].right != j && t[i].lower != j)) {
        sum += 9999;
        continue;
      }
      SInt32 dx = 0, dy = 0, q = 0;
      measurepair(r, i, j, t[i].right == j, dx, dy, q, [&](SInt32 s) {
        // Each size takes twice the bar of the one before: 16 runs from 12.5 to 25, 64 from 50 to
        // 100 and 128 from 100 to 200.
        const double v = 100.0 * size / 128 * (1 + ((p - 1) + double(s - 1) / r.S) / npairs);
        Updateprogressbar(Roundaway16(v), 200);
        if (Commandperiod()) r.aborted = true;
      });
      sum += q;
    }
    // The tables belong to one size and have to go before the next size makes its own.
    Releasetrigtables();
    const SInt32 quality = npairs > 0 ? sum / npairs : 0;
    // The strict comparison lets the smaller size win a tie.
    if (quality > bestquality) {
      bestquality = quality;
      bestsize = size;
    }
  }
  // 32 is the fallback when no size found any usable match.
  return bestquality > 0 ? bestsize : 32;
}

Rect sect(const Rect& a, const Rect& b) {
  Rect r;
  if (!SectRect(&a, &b, &r)) r = Rect{0, 0, 0, 0};
  return r;
}

// Each pixel of overlap R (mosaic coordinates) as the mean of the tiles
// over it, weighted by how far inside each tile it lies.
void blendoverlap(const Run& r, Rect R, std::initializer_list<SInt32> tiles) {
  // R is the intersection of the listed tiles' places, so each of its pixels lies inside all of
  // them and tx, ty are valid in every plane.
  SectRect(&R, &r.mosaic->PicRect, &R);
  if (EmptyRect(&R)) return;
  for (SInt32 t : tiles)
    if (t < 1 || t > r.n) return;
  const Pixelplane out = Planeof(r.mosaic);
  std::vector<Pixelplane> planes;
  for (SInt32 t : tiles) planes.push_back(tileplane(r, t));
  for (SInt32 y = R.top; y < R.bottom; ++y) {
    UInt8* row = out.row(y);
    for (SInt32 x = R.left; x < R.right; ++x) {
      double sw = 0, swv = 0;
      size_t k = 0;
      for (SInt32 t : tiles) {
        const Rect& p = Mosaicinfo[t].place;
        const SInt32 tx = x - p.left, ty = y - p.top;
        const double w = Edgeweight(tx, ty, r.W, r.H);
        sw += w;
        // The values come from the slices and not from the mosaic, so an earlier paste or blend
        // has no influence on the mean.
        swv += w * planes[k++].row(ty)[tx];
      }
      if (sw > 0) row[x] = Roundawaybyte(swv / sw);
    }
  }
}

// Slice i into the mosaic at its place, clipped to the mosaic.
void pastetile(const Run& r, SInt32 i) {
  const Rect& p = Mosaicinfo[i].place;
  const Pixelplane src = tileplane(r, i), out = Planeof(r.mosaic);
  // The tile columns that fall inside the mosaic: at p.left = -10 the copy starts with column 10.
  // A tile wholly outside leaves an empty range.
  const SInt32 x0 = std::max<SInt32>(0, -p.left), x1 = std::min<SInt32>(r.W, out.width - p.left);
  if (x1 <= x0) return;
  for (SInt32 y = std::max<SInt32>(0, -p.top); y < r.H && p.top + y < out.height; ++y)
    std::memcpy(out.row(p.top + y) + p.left + x0, src.row(y) + x0, size_t(x1 - x0));
}

// The transforms of the squares are too small to gain from more cores.
SInt32 keptFftcores = 0;

// Makes the stack current before its selection is dropped. The mosaic window isn't closed here: a
// failing run does that first, a finished one keeps it.
void cleanup(Run& r, bool keepLog) {
  Fftcores = keptFftcores;
  Closeprogressbox();
  Info = r.stack;
  if (r.stack->RoiShowing) Killroi();
  DoingMosaic = false;
  SuppressLog = keepLog;
  ORVwindow = false;
}

// Checks the stack, fills the neighbour table and opens the mosaic window. The stack is current
// again on return, whether it worked or not.
bool setup(Run& r) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo || p->StackInfo->nSlices < 1) return false;
  r.stack = p;
  r.n = p->StackInfo->nSlices;
  if (r.n > kMaxMosaicTiles) {
    Putmessage(Str255("Number of slices in stack is greater than maximum value of " +
                      std::to_string(kMaxMosaicTiles) + "."));
    return false;
  }
  for (SInt32 i = 1; i <= r.n; ++i)
    if (!p->StackInfo->PicBaseH[i] || !*p->StackInfo->PicBaseH[i]) return false;
  r.W = p->ImageWidth;
  r.H = p->ImageHeight;
  Mosaicgrid(r.n, Mosaicorient, r.rows, r.columns);
  for (SInt32 i = 1; i <= r.n; ++i) {
    Mosaictile& t = Mosaicinfo[i];
    // Clears what an earlier run left in the table.
    t = Mosaictile();
    Mosaicneighbours(i, r.rows, r.columns, Mosaicorder, t.right, t.lower);
  }
  // Formed in 64 bits, so that a large grid is refused by the size check instead of overflowing.
  const SInt64 mw = SInt64(r.W) * r.columns, mh = SInt64(r.H) * r.rows;
  if (mw > MaxPicWidth || mh > MaxPicHeight) {
    Putmessage(Str255("Mosaic width = " + std::to_string(mw) + ", height = " + std::to_string(mh) + " (max = " +
                      std::to_string(MaxPicWidth) + ")."));
    return false;
  }
  Str255 title = Str255(p->Title) + " Mosaic";
  Truncatestring(title, MaxTitle);
  ORVwindow = true;
  if (!Newpicwindow(title, SInt16(mw), SInt16(mh))) {
    ORVwindow = false;
    Info = p;
    return false;
  }
  r.mosaic = Info;
  Info = p;
  return true;
}

void abortrun(Run& r, bool keepLog) {
  Getridofwindow(r.mosaic);
  r.mosaic = nullptr;
  // Comes before the log line so that the line is written or suppressed by the setting from before
  // the run.
  cleanup(r, keepLog);
  Showmessage("Mosaic aborted");
  Sessionlog("Mosaic aborted");
}

}  // namespace

void Mosaicgrid(SInt32 n, SInt32 orient, SInt32& rows, SInt32& columns) {
  rows = columns = 1;
  if (orient == 0) columns = std::max<SInt32>(n, 1);
  else rows = std::max<SInt32>(n, 1);
  // The last divisor up to the square root of n wins, which gives the squarest full grid: 12 tiles
  // make 3 x 4, while a prime such as 7 stays a single line. Orientation 0 puts the larger number
  // in the columns.
  for (SInt32 i = 1; SInt64(i) * i <= n; ++i)
    if (n % i == 0) {
      if (orient == 0) {
        rows = i;
        columns = n / i;
      } else {
        columns = i;
        rows = n / i;
      }
    }
}

// A neighbour of 0 means the tile lies on that border. In 3 rows of 4, order 0 numbers along the
// rows, so tile 5 has 6 to its right and 9 below; order 1 numbers down the columns, so tile 5 has
// 8 to its right and 6 below.
void Mosaicneighbours(SInt32 i, SInt32 rows, SInt32 columns, SInt32 order, SInt16& right, SInt16& lower) {
  right = lower = 0;
  if (order == 0) {
    if (i % columns != 0) right = SInt16(i + 1);
    if ((i - 1) / columns < rows - 1) lower = SInt16(i + columns);
  } else {
    if ((i - 1) / rows < columns - 1) right = SInt16(i + rows);
    if (i % rows != 0) lower = SInt16(i + 1);
  }
}

// The nearest edge dominates, so a tile fades out towards its border and no seam shows: in a 100 x
// 100 tile the weight is about 0.95 at (0, 50) and 12.6 at (50, 50). Counting distances from 1
// avoids a division by zero.
double Edgeweight(SInt32 x, SInt32 y, SInt32 w, SInt32 h) {
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  return 1.0 / (1.0 / (x + 1) + 1.0 / (w - x) + 1.0 / (y + 1) + 1.0 / (h - y));
}

bool Mosaicdialog() {
  // The dialog edits the global settings directly, so the old values are kept for Cancel.
  const SInt32 keepOrder = Mosaicorder, keepOrient = Mosaicorient;
  const SInt16 keepSamples = Mosaicsamples, keepSize = Mosaicfftsize;
  const bool keepAuto = Mosaicautofftsize;
  DialogPtr d = Getgreydialog(kMosaicDialog);
  if (!d) return false;
  auto show = [&] {
    Setdlogitem(d, 7, Mosaicorder == 0 && Mosaicorient == 0);
    Setdlogitem(d, 8, Mosaicorder == 0 && Mosaicorient == 1);
    Setdlogitem(d, 9, Mosaicorder == 1 && Mosaicorient == 1);
    Setdlogitem(d, 10, Mosaicorder == 1 && Mosaicorient == 0);
    // Items 15 to 18 stand for 3, 7, 11 and 15 samples.
    for (SInt16 item = 15; item <= 18; ++item) Setdlogitem(d, item, Mosaicsamples == item * 4 - 57);
    Setdlogitem(d, 20, !Mosaicautofftsize && Mosaicfftsize == 32);
    Setdlogitem(d, 21, !Mosaicautofftsize && Mosaicfftsize == 64);
    Setdlogitem(d, 22, !Mosaicautofftsize && Mosaicfftsize == 128);
    Setdlogitem(d, 23, Mosaicautofftsize);
  };
  show();
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 7: Mosaicorder = 0; Mosaicorient = 0; break;
      case 8: case 11: Mosaicorder = 0; Mosaicorient = 1; break;
      case 9: Mosaicorder = 1; Mosaicorient = 1; break;
      case 10: case 12: Mosaicorder = 1; Mosaicorient = 0; break;
      case 15: case 16: case 17: case 18: Mosaicsamples = SInt16(Itemhit * 4 - 57); break;
      case 20: case 21: case 22:
        // Items 20, 21 and 22 give 32, 64 and 128. Choosing a size turns the automatic choice off.
        Mosaicfftsize = SInt16(32 << (Itemhit - 20));
        Mosaicautofftsize = false;
        break;
      case 23: Mosaicautofftsize = !Mosaicautofftsize; break;
      case 27: Dohelpbutton(); break;
      default: break;
    }
    // One click can change several marks, so all of them are set again after every hit.
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  if (Itemhit == 2) {
    Mosaicorder = keepOrder;
    Mosaicorient = keepOrient;
    Mosaicsamples = keepSamples;
    Mosaicfftsize = keepSize;
    Mosaicautofftsize = keepAuto;
    return false;
  }
  Updatepicwindow();
  return true;
}

void Domosaicmacro(const Str255& orientation, const Str255& order, SInt32 samples, SInt32 fftsize) {
  const std::string o = Lowercase(orientation).str(), k = Lowercase(order).str();
  // Looks for a part of the word in lower case; text without it selects the other setting and
  // isn't an error.
  Mosaicorient = o.find("land") != std::string::npos ? 0 : 1;
  Mosaicorder = k.find("acrossd") != std::string::npos ? 0 : 1;
  // A number outside 3 to 15 leaves the previous setting in force.
  if (samples >= 3 && samples <= 15) Mosaicsamples = SInt16(samples);
  // 16 can be chosen here though the dialog has no item for it; a size not in the list turns on
  // the automatic choice.
  if (fftsize == 16 || fftsize == 32 || fftsize == 64 || fftsize == 128) {
    Mosaicfftsize = SInt16(fftsize);
    Mosaicautofftsize = false;
  } else {
    Mosaicautofftsize = true;
  }
  Makemosaic();
}

void Makemosaic() {
  const SInt32 start = SInt32(TickCount());
  if (Info == NoInfo || !Info->StackInfo) return;
  const bool dialog = !Macro && !OptionKeyWasDown;
  // The key's state is used up here so that it doesn't affect a later command.
  OptionKeyWasDown = false;
  if (dialog && !Mosaicdialog()) return;
  Run r;
  if (!setup(r)) return;
  const bool keepLog = SuppressLog;
  DoingMosaic = SuppressLog = ORVwindow = true;
  // Saved after setup has succeeded, since a failed setup returns without cleanup and must leave
  // nothing to restore.
  keptFftcores = Fftcores;
  Fftcores = 1;
  r.S = std::clamp<SInt32>(Mosaicsamples, 1, 15);
  r.progress = Selectionbiggerthan(100 / r.S);
  Openprogressbox("Making Mosaic...", r.progress);
  Fftaborted = false;
  if (r.n >= 2 && Mosaicautofftsize) {
    r.c = autofftsize(r);
    Resetprogressbar();
  } else {
    r.c = Mosaicfftsize;
  }
  // The squares must fit inside a tile.
  while (r.c > 16 && (r.c > r.W || r.c > r.H)) r.c /= 2;
  // Halving stops at 16, so c can still exceed a tile 12 pixels wide. A single tile is exempt
  // because nothing is measured for it.
  if (r.aborted || Commandperiod() || (r.n >= 2 && (r.c > r.W || r.c > r.H))) {
    if (!r.aborted && r.c > std::min(r.W, r.H)) {
      Getridofwindow(r.mosaic);
      cleanup(r, keepLog);
      Putmessage("The tiles are too small to be measured for a mosaic (16 x 16 pixels at least).");
      return;
    }
    abortrun(r, keepLog);
    return;
  }
  const SInt32 c = r.c, n = r.n;
  // The first tile starts c / 2 in from the corner, which leaves room for tiles that drift up or
  // to the left.
  Mosaicinfo[1].place = MakeRect(SInt16(c / 2), SInt16(c / 2), SInt16(c / 2 + r.H), SInt16(c / 2 + r.W));
  for (SInt32 i = 2; i <= n; ++i) Mosaicinfo[i].place.left = 0;
  if (n >= 2 && !Maketrigtables(c)) {
    Getridofwindow(r.mosaic);
    cleanup(r, keepLog);
    return;
  }
  // Neighbours have higher numbers than the tile itself, so a tile's place is set before its own
  // turn comes to pass it on.
  for (SInt32 i = 1; i <= n; ++i) {
    if (Commandperiod()) r.aborted = true;
    if (r.aborted) break;
    Mosaictile& t = Mosaicinfo[i];
    for (int pass = 0; pass < 2; ++pass) {
      const bool horizontal = pass == 0;
      const SInt32 j = horizontal ? t.right : t.lower;
      if (j == 0 || r.aborted) continue;
      Changeprogresstext(Str255("Calculating Overlap " + std::to_string(i) + " <\xD0> " + std::to_string(j) + " ..."));
      SInt32 dx = 0, dy = 0, q = 0;
      measurepair(r, i, j, horizontal, dx, dy, q, [&](SInt32 s) {
        Updateprogressbar(Roundaway16((double(s - 1) / r.S + (i - 1)) / n * 100), 100);
      });
      Rect p = t.place;
      // With W = 640, c = 64 and dx = -10 the right neighbour starts 566 further on, an overlap of
      // 74 columns.
      if (horizontal) OffsetRect(&p, SInt16(r.W - c + dx), SInt16(dy));
      else OffsetRect(&p, SInt16(dx), SInt16(r.H - c + dy));
      // A tile inside the grid is placed twice, from its left and from its upper neighbour, and
      // the later result stands.
      Mosaicinfo[j].place = p;
    }
  }
  if (n >= 2) Releasetrigtables();
  if (r.aborted) {
    abortrun(r, keepLog);
    return;
  }
  // Overlaps of each tile with its neighbours.
  for (SInt32 i = 1; i <= n; ++i) {
    Mosaictile& t = Mosaicinfo[i];
    const SInt32 rt = t.right, bt = t.lower;
    // The diagonal tile must be the same whether reached by right then lower or by lower then
    // right.
    if (rt && bt && Mosaicinfo[rt].lower != Mosaicinfo[bt].right) {
      Getridofwindow(r.mosaic);
      cleanup(r, keepLog);
      Putmessage("An error occurred in the 'Make Mosaic' routine. Sorry.");
      return;
    }
    const SInt32 dg = rt ? Mosaicinfo[rt].lower : 0;
    const Rect none{0, 0, 0, 0};
    const Rect& P = t.place;
    const Rect& R = rt ? Mosaicinfo[rt].place : none;
    const Rect& B = bt ? Mosaicinfo[bt].place : none;
    const Rect& D = dg ? Mosaicinfo[dg].place : none;
    // The rectangles nest: a three-tile overlap lies within two-tile ones, and the four-tile
    // overlap within all of them. A missing neighbour gives an empty rectangle.
    t.overright = rt ? sect(P, R) : none;
    t.overlower = bt ? sect(P, B) : none;
    t.overrld = rt && bt && dg ? sect(sect(R, B), D) : none;
    t.overtld = bt && dg ? sect(sect(P, B), D) : none;
    t.overtrl = rt && bt ? sect(sect(P, R), B) : none;
    t.overtrd = rt && dg ? sect(sect(P, R), D) : none;
    t.overfour = rt && bt && dg ? sect(sect(sect(P, R), B), D) : none;
  }
  // The tiles in number order, later ones over earlier ones.
  for (SInt32 i = 1; i <= n; ++i) {
    pastetile(r, i);
  }
  Changeprogresstext("Filling In Overlaps (2)...");
  Updateprogressbar(SInt16(std::min<SInt32>(9 * n - 2, 32767)), SInt16(std::min<SInt32>(9 * n, 32767)));
  // Blending goes from two tiles to four because each round writes over part of the one before; in
  // another order a mean of fewer tiles would be left where more of them meet.
  for (SInt32 i = 1; i <= n; ++i) {
    const Mosaictile& t = Mosaicinfo[i];
    if (t.right) blendoverlap(r, t.overright, {i, t.right});
    if (t.lower) blendoverlap(r, t.overlower, {i, t.lower});
  }
  Changeprogresstext("Filling In Overlaps (3)...");
  Updateprogressbar(SInt16(std::min<SInt32>(9 * n - 1, 32767)), SInt16(std::min<SInt32>(9 * n, 32767)));
  for (SInt32 i = 1; i <= n; ++i) {
    const Mosaictile& t = Mosaicinfo[i];
    const SInt32 rt = t.right, bt = t.lower, dg = rt ? Mosaicinfo[rt].lower : 0;
    // Each of these four regions leaves out one tile of the 2 x 2 block, in turn i, the right, the
    // lower and the diagonal one.
    if (rt && bt && dg) blendoverlap(r, t.overrld, {rt, bt, dg});
    if (bt && dg) blendoverlap(r, t.overtld, {i, bt, dg});
    if (rt && bt) blendoverlap(r, t.overtrl, {i, rt, bt});
    if (rt && dg) blendoverlap(r, t.overtrd, {i, rt, dg});
  }
  Changeprogresstext("Filling In Overlaps (4)...");
  Updateprogressbar(10, 10);
  for (SInt32 i = 1; i <= n; ++i) {
    const Mosaictile& t = Mosaicinfo[i];
    const SInt32 rt = t.right, bt = t.lower, dg = rt ? Mosaicinfo[rt].lower : 0;
    if (rt && bt && dg) blendoverlap(r, t.overfour, {i, rt, bt, dg});
  }
  PicInfo* mosaic = r.mosaic;
  // Cleanup makes the stack current, so the mosaic is selected after it.
  cleanup(r, keepLog);
  Info = mosaic;
  if (mosaic->Wptr) SelectWindow(mosaic->Wptr);
  const SInt32 mw = mosaic->ImageWidth, mh = mosaic->ImageHeight;
  if (mw > Screenwidth || mh > Screenheight) {
    // The smallest factor from 2 to 4 that fits the screen in both directions, otherwise 5: a
    // mosaic 2600 wide on a screen 1000 wide gets 3 if its height fits too.
    SInt16 f = 5;
    if (mw <= 2 * Screenwidth && mh <= 2 * Screenheight) f = 2;
    else if (mw <= 3 * Screenwidth && mh <= 3 * Screenheight) f = 3;
    else if (mw <= 4 * Screenwidth && mh <= 4 * Screenheight) f = 4;
    Resizeorvwindow(f);
  }
  Movebacktohome();
  mosaic->Changes = true;
  Updatepicwindow();
  Showtime(start, "Make Mosaic", mosaic->PicRect);
}
