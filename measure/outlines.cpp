#include "measure/outlines.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/selection_services.h"
#include "platform/events/events.h"
#include "text/timing.h"
#include "base/parallel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// By neighbourhood code: 1 lower right, 2 lower left, 4 upper right and 8
// upper left pixel inside. The inside stays on the right of the direction of
// travel; 'u' and 'l' are the two diagonal cases, settled by the previous move.
constexpr char kDirections[] = "XRDRUUuULlDRLLDX";

SInt32 pointCount() { return std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates); }

// Which pixel values are inside, remade only when the mode or its levels
// changed: a particle analysis traces tens of thousands of outlines.
const std::array<bool, 256>& insideTable() {
  static std::array<bool, 256> table{};
  static SInt32 key[4] = {-1, -1, -1, -1};
  const SInt32 now[4] = {Thresholdingmode, Slicestart, Sliceend, Graymapthreshold};
  if (!std::equal(now, now + 4, key)) {
    for (SInt32 v = 0; v < 256; ++v) table[size_t(v)] = Isparticlepixel(v);
    std::copy(now, now + 4, key);
  }
  return table;
}

// Inside test of the current image by Thresholdingmode, one table lookup a
// pixel. Pixels beyond the image are never inside, whatever the mode: with a
// density slice from 0 they would otherwise join every particle at the edge.
class InsideTest {
 public:
  explicit InsideTest(const PicInfo* p) : InsideTest(p, insideTable()) {}
  InsideTest(const PicInfo* p, const std::array<bool, 256>& table)
      : base_(reinterpret_cast<const UInt8*>(p->PixelBase)), rowBytes_(p->RowBytes),
        width_(UInt32(std::max<SInt32>(p->ImageWidth, 0))), height_(UInt32(std::max<SInt32>(p->ImageHeight, 0))),
        table_(table) {}
  bool operator()(SInt32 x, SInt32 y) const {
    // One unsigned compare each also rejects negative coordinates.
    if (!base_ || UInt32(x) >= width_ || UInt32(y) >= height_) return false;
    return table_[base_[ptrdiff_t(y) * rowBytes_ + x]];
  }

 private:
  const UInt8* base_;
  ptrdiff_t rowBytes_;
  UInt32 width_, height_;
  const std::array<bool, 256>& table_;
};

void appendParticlePoint(SInt32 x, SInt32 y) {
  if (Apxycount < 0) Apxycount = 0;
  if (Apxycount >= Maxcoordinates) return;
  Apxcoords[Apxycount] = SInt16(x);
  Apycoords[Apxycount] = SInt16(y);
  ++Apxycount;
}

// After a subtraction: drops the subtracted outline and the earlier outline,
// if any, whose first point lies on it. Returns the new count.
SInt32 cleanSubtractedCoordinates(SInt32 n, SInt16 sepX, SInt16 sepY) {
  auto isSeparator = [&](SInt32 i) { return Xcoordinates[i] == sepX && Ycoordinates[i] == sepY; };
  SInt32 last = -1;
  for (SInt32 i = n - 1; i >= 0; --i)
    if (isSeparator(i)) {
      last = i;
      break;
    }
  if (last < 0) return n;
  // Separators before the last one, in order: outline k runs from just after
  // separator k-1 (or from 0) to just before separator k.
  std::vector<SInt32> seps;
  for (SInt32 i = 0; i < last; ++i)
    if (isSeparator(i)) seps.push_back(i);
  seps.push_back(last);
  auto onSubtracted = [&](SInt32 at) {
    for (SInt32 j = last + 1; j < n; ++j)
      if (Xcoordinates[j] == Xcoordinates[at] && Ycoordinates[j] == Ycoordinates[at]) return true;
    return false;
  };
  for (size_t k = seps.size(); k-- > 0;) {
    const SInt32 begin = k == 0 ? 0 : seps[k - 1] + 1;
    if (begin >= seps[k] || !onSubtracted(begin)) continue;
    const SInt32 removed = seps[k] + 1 - begin;  // the outline and the separator after it
    for (SInt32 j = seps[k] + 1; j < n; ++j) {
      Xcoordinates[j - removed] = Xcoordinates[j];
      Ycoordinates[j - removed] = Ycoordinates[j];
    }
    return last - removed;
  }
  return last;
}

// Walks the outline through corner (xs, ys), arrived at moving startDirection,
// until it is back there moving the same way. Before each move visit(x, y, d,
// vertex) is called with the corner, the direction taken from it and whether
// the corner is a vertex; it returns false to stop the walk. The neighbourhood
// is kept up to date as the corner moves: two pixels are read a step. False
// when the walk stopped early or the start lies on no boundary.
template <typename Visit>
bool walkOutline(const InsideTest& inside, SInt64 maxSteps, SInt32 xs, SInt32 ys, char startDirection, Visit&& visit) {
  SInt32 x = xs, y = ys;
  bool ul = inside(x - 1, y - 1), ur = inside(x, y - 1), ll = inside(x - 1, y), lr = inside(x, y);
  char previous = startDirection;
  for (SInt64 steps = 0; steps <= maxSteps; ++steps) {
    const int code = (lr ? 1 : 0) | (ll ? 2 : 0) | (ur ? 4 : 0) | (ul ? 8 : 0);
    char d = kDirections[code];
    if (d == 'u') d = previous == 'R' ? 'U' : 'D';
    else if (d == 'l') d = previous == 'U' ? 'L' : 'R';
    if (d == 'X') return false;
    if (!visit(x, y, d, d != previous)) return false;
    switch (d) {
      case 'R':
        ++x;
        ul = ur;
        ll = lr;
        ur = inside(x, y - 1);
        lr = inside(x, y);
        break;
      case 'L':
        --x;
        ur = ul;
        lr = ll;
        ul = inside(x - 1, y - 1);
        ll = inside(x - 1, y);
        break;
      case 'D':
        ++y;
        ul = ll;
        ur = lr;
        ll = inside(x - 1, y);
        lr = inside(x, y);
        break;
      default:  // 'U'
        --y;
        ll = ul;
        lr = ur;
        ul = inside(x - 1, y - 1);
        ur = inside(x, y - 1);
        break;
    }
    previous = d;
    if (x == xs && y == ys && d == startDirection) return true;
  }
  return false;
}

// Each corner edge is walked at most once in each direction: a walk longer
// than this has gone wrong.
SInt64 stepLimit(const PicInfo* p) { return 4 * (SInt64(p->ImageWidth) + 2) * (SInt64(p->ImageHeight) + 2); }

// True when the outline through the corner goes round a hole rather than a
// particle: holes are walked anticlockwise, so they enclose a negative area.
bool surroundsHole(const InsideTest& inside, const PicInfo* p, SInt32 xs, SInt32 ys, char startDirection) {
  SInt64 area = 0;
  const bool closed = walkOutline(inside, stepLimit(p), xs, ys, startDirection, [&](SInt32 x, SInt32, char d, bool) {
    if (d == 'D') area += x;
    else if (d == 'U') area -= x;
    return true;
  });
  return closed && area < 0;
}

// The leftmost pixel of the top row of the particle (8-connected) that holds
// pixel (x, y).
Point topLeftOfParticle(const InsideTest& inside, const PicInfo* p, SInt32 x, SInt32 y) {
  const SInt32 w = p->ImageWidth;
  std::vector<bool> seen(size_t(w) * size_t(p->ImageHeight), false);
  std::vector<std::pair<SInt32, SInt32>> todo = {{x, y}};
  seen[size_t(y) * size_t(w) + size_t(x)] = true;
  SInt32 bestX = x, bestY = y;
  while (!todo.empty()) {
    const auto [cx, cy] = todo.back();
    todo.pop_back();
    if (cy < bestY || (cy == bestY && cx < bestX)) {
      bestX = cx;
      bestY = cy;
    }
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx) {
        const SInt32 nx = cx + dx, ny = cy + dy;
        if (!inside(nx, ny)) continue;  // also false beyond the image
        const size_t at = size_t(ny) * size_t(w) + size_t(nx);
        if (seen[at]) continue;
        seen[at] = true;
        todo.emplace_back(nx, ny);
      }
  }
  return MakePoint(bestY, bestX);
}

// The pixels the traced corner polygon encloses, from the crossings of its
// vertical edges with the pixel rows (row << 32 | x): inside between the
// first and second crossing of a row, the third and fourth, and so on.
// Appends rows + 1 row starts (counted from the first x appended) and the
// span edges; top and rows are those of the crossings.
void spansFromCrossings(std::vector<SInt64>& crossings, SInt32& top, SInt32& rows, std::vector<UInt32>& starts,
                        std::vector<SInt32>& xs) {
  top = rows = 0;
  if (crossings.empty()) return;
  std::sort(crossings.begin(), crossings.end());
  auto rowOf = [](SInt64 c) { return SInt32(c >> 32); };
  auto colOf = [](SInt64 c) { return SInt32(UInt32(c & 0xFFFFFFFF)); };
  top = rowOf(crossings.front());
  rows = rowOf(crossings.back()) + 1 - top;
  const size_t base = xs.size();
  size_t i = 0;
  for (SInt32 r = 0; r < rows; ++r) {
    starts.push_back(UInt32(xs.size() - base));
    size_t k = i;
    while (k < crossings.size() && rowOf(crossings[k]) == top + r) ++k;
    // An odd count cannot come from a closed outline: that row is left out.
    if ((k - i) % 2 == 0)
      for (size_t c = i; c < k; ++c) xs.push_back(colOf(crossings[c]));
    i = k;
  }
  starts.push_back(UInt32(xs.size() - base));
}

bool regionFromCrossings(std::vector<SInt64>& crossings, RgnHandle dst) {
  SetEmptyRgn(dst);
  if (crossings.empty()) return true;
  static thread_local std::vector<UInt32> starts;
  static thread_local std::vector<SInt32> xs;
  starts.clear();
  xs.clear();
  SInt32 top = 0, rows = 0;
  spansFromCrossings(crossings, top, rows, starts, xs);
  return SpansToRegion(dst, top, rows, starts.data(), xs.data()) == noErr;
}

}  // namespace

void Findthresholdingmode() {
  const PicInfo* p = Info;
  if (DensitySlicing) {
    Thresholdingmode = 0;
  } else if (p->Thresholding) {
    // A thresholded image shows its level as a LUT range of one value.
    Thresholdingmode = 1;
    Graymapthreshold = SInt16(std::clamp<SInt32>(p->LutStart, 0, 255));
  } else if (p->BinaryPic) {
    Thresholdingmode = 2;
  } else {
    Thresholdingmode = 3;
  }
}

bool Isparticlepixel(SInt32 v) {
  switch (Thresholdingmode) {
    case 0: return v >= Slicestart && v <= Sliceend;
    case 1: return v >= Graymapthreshold;
    case 2: return v == 255;
    default: return false;
  }
}

bool Isbinaryimage() {
  PicInfo* p = Info;
  if (!p->PixelBase || p->ImageWidth <= 0 || p->ImageHeight <= 0) {
    p->BinaryPic = false;
    return false;
  }
  bool binary = true;
  for (SInt32 y = 0; y < p->ImageHeight && binary; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < p->ImageWidth; ++x)
      if (row[x] != 0 && row[x] != 255) {
        binary = false;
        break;
      }
  }
  p->BinaryPic = binary;
  return binary;
}

bool Oktotrace(bool clickedBlackOrWhite) {
  Findthresholdingmode();
  if ((Thresholdingmode == 3 || Makingloi) && (Isbinaryimage() || clickedBlackOrWhite)) Thresholdingmode = 2;
  if (Thresholdingmode == 3) {
    if (!(Macro && !Analyzingparticles))
      Puterror(
          "Sorry, but you must be thresholding, or working with a binary image, to use the wand tool or to do "
          "particle analysis.");
    return false;
  }
  if (Thresholdingmode == 1 && Graymapthreshold == 0) {
    Puterror(" Threshold must be non-zero.");
    return false;
  }
  if (!Makingloi) Showwatch();
  return true;
}

bool Traceoutline(SInt16 xstart, SInt16 ystart, char startDirection, bool& touchesEdge) {
  touchesEdge = false;
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return false;
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  const bool combining = Selectionmode == 1 || Selectionmode == 2;
  const bool recording = !Makingloi;
  const SInt16 sepX = 0, sepY = InvertYCoordinates ? SInt16(std::max<SInt32>(p->ImageHeight - 1, 0)) : 0;
  const InsideTest inside(p);

  bool tooLong = false;
  SInt32 next = 0;  // next free coordinate index
  SInt32 oldCount = 0;
  RgnHandle traced = combining ? NewRgn() : p->RoiRgn;
  // The region is built from where the outline's vertical edges cross the
  // pixel rows, gathered while walking.
  static thread_local std::vector<SInt64> crossings;  // kept: an analysis traces many outlines
  crossings.clear();
  if (combining) {
    // The earlier outlines stay in the list, in image coordinates, each
    // followed by a separator. Points that belong to another selection
    // (a rectangle, another image) are not carried over.
    oldCount = Coordinatesavailable() ? pointCount() : 0;
    Ncoordinates = oldCount;
    Makecoordinatesglobal();
    oldCount = std::min(oldCount, Maxcoordinates - 2);
    Xcoordinates[oldCount] = sepX;
    Ycoordinates[oldCount] = sepY;
    next = oldCount + 1;
  }
  if (recording) {
    // Held until the first vertex takes its place.
    Xcoordinates[next] = xstart;
    Ycoordinates[next] = ystart;
  }
  appendParticlePoint(0, 0);

  const Rect pic = p->PicRect;
  // Read once: the walk's steps are the analysis's innermost loop.
  const bool checkEdge = IgnoreParticlesTouchingEdge;
  const bool ok = walkOutline(inside, stepLimit(p), xstart, ystart, startDirection,
                              [&](SInt32 x, SInt32 y, char d, bool vertex) {
                                if (checkEdge && !touchesEdge &&
                                    (x == pic.left || x == pic.right || y == pic.top || y == pic.bottom))
                                  touchesEdge = true;
                                if (vertex && recording) {
                                  if (next + 1 >= Maxcoordinates) {
                                    tooLong = true;
                                    return false;
                                  }
                                  Xcoordinates[next] = SInt16(x);
                                  Ycoordinates[next] = SInt16(y);
                                  ++next;
                                  appendParticlePoint(x, y);
                                }
                                if (d == 'D') crossings.push_back(SInt64(y) << 32 | UInt32(x));
                                else if (d == 'U') crossings.push_back(SInt64(y - 1) << 32 | UInt32(x));
                                return true;
                              });
  const bool built = ok && !tooLong && regionFromCrossings(crossings, traced);

  Rect bbox;
  GetRegionBounds(p->RoiRgn, &bbox);
  Bboxlocx = bbox.left;
  Bboxlocy = bbox.top;
  Bboxsizx = SInt16(bbox.right - bbox.left);
  Bboxsizy = SInt16(bbox.bottom - bbox.top);

  // The traced outline itself must enclose something: in add or subtract mode
  // the earlier selection's bounds say nothing about it.
  if (tooLong || !built || EmptyRgn(traced)) {
    const bool wasShowing = p->RoiShowing;
    const Rect oldRect = p->RoiRect;
    SetEmptyRgn(p->RoiRgn);
    p->RoiShowing = false;
    p->RoiType = kRoiNone;
    Ncoordinates = 0;
    if (combining) DisposeRgn(traced);
    if (wasShowing && !Makingloi) Updatescreen(oldRect);
    Abortmacro();
    if (tooLong)
      Puterror(Str255("Perimeter too long.\r\r(") + Numtogpcstr(next + 1) + " coordinates)");
    else
      Puterror("Region of interest (ROI) not defined.");
    return false;
  }

  SInt32 count = next;
  const Rect oldRect = p->RoiRect;
  if (combining) {
    if (Rgnnottoobig(p->RoiRgn, traced)) {
      if (p->RoiType == kRoiNone) SetEmptyRgn(p->RoiRgn);
      if (Selectionmode == 1) UnionRgn(p->RoiRgn, traced, p->RoiRgn);
      else DiffRgn(p->RoiRgn, traced, p->RoiRgn);
      if (Selectionmode == 2 && recording) count = cleanSubtractedCoordinates(count, sepX, sepY);
    } else {
      count = oldCount;  // the selection stays as it was, and so do its points
    }
    DisposeRgn(traced);
  }
  if (EmptyRgn(p->RoiRgn)) {
    // Everything was subtracted: no selection is left.
    p->RoiShowing = false;
    p->RoiType = kRoiNone;
    Ncoordinates = 0;
    if (!Makingloi) Updatescreen(oldRect);
    return true;
  }
  p->RoiShowing = true;
  p->RoiType = kRoiTraced;
  if (Selectionmode == 2 && !Makingloi) Updatescreen(oldRect);
  GetRegionBounds(p->RoiRgn, &p->RoiRect);
  if (recording) {
    Ncoordinates = count;
    Makecoordinatesrelative();
  }
  return true;
}

void Autooutline(Point where) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  const SInt32 v = Mygetpixel(where.h, where.v);
  if (!Oktotrace(v == 0 || v == 255)) return;

  const InsideTest inside(p);
  const SInt32 w = p->ImageWidth;
  SInt32 x = std::clamp<SInt32>(where.h, -1, w);
  const SInt32 y = where.v;
  SInt16 cornerX, cornerY;
  char direction;
  if (inside(x, y)) {
    const SInt32 clickedX = x;
    while (x + 1 < w && inside(x + 1, y)) ++x;
    cornerX = SInt16(x + 1);
    cornerY = SInt16(y);
    if (!inside(x, y - 1)) direction = 'R';
    else direction = inside(x + 1, y - 1) ? 'L' : 'D';
    // A run that ends at a hole of the clicked particle would select the
    // hole: start instead on the particle's top edge, which is always on
    // its outer outline.
    if (x + 1 < w && surroundsHole(inside, p, cornerX, cornerY, direction)) {
      const Point top = topLeftOfParticle(inside, p, clickedX, y);
      cornerX = top.h;
      cornerY = top.v;
      direction = 'U';
    }
  } else {
    do ++x;
    while (x < w && !inside(x, y));
    if (x >= w) {
      if (!Macro) Beep();
      return;
    }
    cornerX = SInt16(x);
    cornerY = SInt16(y);
    direction = 'U';
  }
  // Only now: a click with nothing to trace leaves the selection as it was.
  if (Selectionmode == 0) Killroi();

  bool touchesEdge = false;
  if (!Traceoutline(cornerX, cornerY, direction, touchesEdge) || p->RoiType == kRoiNone) return;
  if (IsRegionRectangular(p->RoiRgn)) p->RoiType = kRoiRectangle;
  Whattoundo = 0;
  const bool measures = WandAutoMeasure && !Makingloi && Wandmeasureproc;
  if (measures) {
    Wandmeasureproc();
    Whattoundo = 8;
  }
  // A labelled measurement has removed the selection to draw its label.
  if (!(measures && LabelParticles)) p->RoiShowing = true;
  if (!Makingloi) Updatescreen(p->RoiRect);
  if (!WandAutoMeasure) Measuring = false;
}

void Skeletontoroi() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Startticks = SInt32(TickCount());
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  auto at = [&](SInt32 x, SInt32 y) -> SInt32 {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : base[ptrdiff_t(y) * p->RowBytes + x];
  };
  // Clockwise from the upper left, which closes the ring.
  static constexpr SInt32 ring[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  SInt32 ex = -1, ey = -1;
  for (SInt32 y = 0; y < h && ex < 0; ++y)
    for (SInt32 x = 1; x < w - 1; ++x) {
      if (at(x, y) <= 128) continue;
      SInt32 changes = 0;
      for (SInt32 k = 0; k < 8; ++k)
        if (at(x + ring[k][0], y + ring[k][1]) == 0 && at(x + ring[k + 1][0], y + ring[k + 1][1]) == 255) ++changes;
      if (changes == 1) {
        ex = x;
        ey = y;
        break;
      }
    }
  // Right, left, down, lower right, lower left, up, upper right, upper left.
  static constexpr SInt32 order[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {1, 1}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}};
  SInt32 n = 0;
  if (ex >= 0) {
    SInt32 x = ex, y = ey;
    const double m = p->Magnification > 0 ? p->Magnification : 1.0;
    for (;;) {
      Xcoordinates[n] = SInt16(std::trunc((x - p->SrcRect.left) * m));
      Ycoordinates[n] = SInt16(std::trunc((y - p->SrcRect.top) * m));
      if (++n >= 1025) break;
      SInt32 k = 0;
      while (k < 8 && at(x + order[k][0], y + order[k][1]) <= 128) ++k;
      if (k == 8) break;
      base[ptrdiff_t(y) * p->RowBytes + x] = 127;  // never walked again
      x += order[k][0];
      y += order[k][1];
    }
  }
  Str255 result = "Skeleton to ROI failed";
  if (n >= 2) {
    Killroi();
    Ncoordinates = n;
    Makenonstraightlineroi(kRoiFreeLine);
    result = "Skeleton to Free Line ROI";
  }
  Showtime(Startticks, result, p->PicRect);
}

Outlinetracer::Outlinetracer(const PicInfo* p) : p_(p), table_(insideTable()) {
  // Every thresholding mode makes the inside one range of values, tested
  // without the table.
  SInt32 first = -1, last = -1;
  for (SInt32 v = 0; v < 256; ++v)
    if (table_[size_t(v)]) {
      if (first < 0) first = v;
      last = v;
    }
  range_ = first >= 0;
  for (SInt32 v = std::max<SInt32>(first, 0); range_ && v <= last; ++v) range_ = table_[size_t(v)];
  lo_ = UInt8(std::max<SInt32>(first, 0));
  span_ = UInt8(std::max<SInt32>(last - first, 0));
}

namespace {

// The walk of walkOutline as tables, for the tracer's many short outlines:
// directions 0 right, 1 down, 2 left, 3 up, 4 none. By neighbourhood code
// and previous direction, the direction taken.
constexpr std::array<std::array<UInt8, 4>, 16> kNext = [] {
  std::array<std::array<UInt8, 4>, 16> t{};
  constexpr char kOrder[] = "RDLU";
  auto index = [&](char c) -> UInt8 {
    for (UInt8 i = 0; i < 4; ++i)
      if (kOrder[i] == c) return i;
    return 4;
  };
  for (int code = 0; code < 16; ++code)
    for (int prev = 0; prev < 4; ++prev) {
      char d = kDirections[code];
      if (d == 'u') d = kOrder[prev] == 'R' ? 'U' : 'D';
      else if (d == 'l') d = kOrder[prev] == 'U' ? 'L' : 'R';
      t[size_t(code)][size_t(prev)] = index(d);
    }
  return t;
}();
// A move in direction d: the step, the two pixels read at the new corner
// (offsets from it, and the code bits they become), and how the two kept
// bits move (masked, then shifted left or right).
constexpr SInt32 kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, 1, 0, -1};
constexpr SInt32 kAx[4] = {0, -1, -1, -1}, kAy[4] = {-1, 0, -1, -1}, kAbit[4] = {4, 2, 8, 8};
constexpr SInt32 kBx[4] = {0, 0, -1, 0}, kBy[4] = {0, 0, 0, -1}, kBbit[4] = {1, 1, 2, 4};
constexpr SInt32 kKeep[4] = {5, 3, 10, 12}, kShl[4] = {1, 2, 0, 0}, kShr[4] = {0, 0, 1, 2};

// The spans spansFromCrossings makes of n crossings (row << 32 | x) whose
// rows lie in [top, top + rows), appended to the pool: the crossings are put
// in order by counting the rows first and sorting each row's few by x.
void crossingSpans(const SInt64* crossings, size_t n, SInt32 top, SInt32 rows, Outlinepool& pool) {
  std::vector<UInt32>& counts = pool.counts;
  counts.assign(size_t(rows) + 1, 0);
  for (size_t i = 0; i < n; ++i) ++counts[size_t(SInt32(crossings[i] >> 32) - top) + 1];
  for (SInt32 r = 0; r < rows; ++r) counts[size_t(r) + 1] += counts[size_t(r)];
  if (pool.scratch.size() < n) pool.scratch.resize(n);
  SInt64* sorted = pool.scratch.data();
  for (size_t i = 0; i < n; ++i) sorted[counts[size_t(SInt32(crossings[i] >> 32) - top)]++] = crossings[i];
  // counts[r] is now the end of row r. Room for every crossing and row start
  // first, cut back to what was written.
  const size_t base = pool.xs.size(), startBase = pool.starts.size();
  pool.xs.resize(base + n);
  pool.starts.resize(startBase + size_t(rows) + 1);
  SInt32* xs = pool.xs.data() + base;
  UInt32* starts = pool.starts.data() + startBase;
  size_t written = 0, begin = 0;
  for (SInt32 r = 0; r < rows; ++r) {
    const size_t end = counts[size_t(r)];
    for (size_t i = begin + 1; i < end; ++i) {
      const SInt64 v = sorted[i];
      size_t j = i;
      for (; j > begin && sorted[j - 1] > v; --j) sorted[j] = sorted[j - 1];
      sorted[j] = v;
    }
    starts[r] = UInt32(written);
    // An odd count cannot come from a closed outline: that row is left out.
    if ((end - begin) % 2 == 0)
      for (size_t c = begin; c < end; ++c) xs[written++] = SInt32(UInt32(sorted[c] & 0xFFFFFFFF));
    begin = end;
  }
  starts[rows] = UInt32(written);
  pool.xs.resize(base + written);
}

// The corner and crossing tables one walk writes into, which only grow: the
// corners from cornerBase of the pool's (most outlines have a few dozen),
// the row crossings from the start of its own.
struct Walktables {
  Outlinepool& pool;
  size_t cornerBase;
  SInt32 cornerRoom = 0;
  SInt16* cx = nullptr;
  SInt16* cy = nullptr;
  SInt64* cross = nullptr;
  size_t capacity = 0;
  Walktables(Outlinepool& p, size_t base) : pool(p), cornerBase(base) {
    room(256);
    if (pool.crossings.size() < 256) pool.crossings.resize(256);
    cross = pool.crossings.data();
    capacity = pool.crossings.size();
  }
  // Room for n corners, at most Maxcoordinates.
  void room(SInt32 n) {
    if (pool.cx.size() < cornerBase + size_t(n)) {
      pool.cx.resize(std::max(2 * pool.cx.size(), cornerBase + size_t(n)));
      pool.cy.resize(pool.cx.size());
    }
    cornerRoom = SInt32(std::min<size_t>(pool.cx.size() - cornerBase, size_t(Maxcoordinates)));
    cx = pool.cx.data() + cornerBase;
    cy = pool.cy.data() + cornerBase;
  }
  void morecorners() { room(std::min<SInt32>(2 * cornerRoom, Maxcoordinates)); }
  void morecrossings() {
    pool.crossings.resize(capacity * 2);
    cross = pool.crossings.data();
    capacity = pool.crossings.size();
  }
};

// What one walk of the tracer found.
struct Tracerwalk {
  bool ok = false, tooLong = false, edge = false;
  SInt32 corners = 0;
  size_t crossings = 0;
  SInt32 minRow = INT32_MAX, maxRow = INT32_MIN;
};

// The walk, with inside(x, y) telling which pixels are inside (beyond the
// image none): the tables give each move, and a step's work waits only on
// the two pixels it reads.
template <typename Inside>
Tracerwalk walkTracer(const PicInfo* p, Inside&& inside, SInt32 xstart, SInt32 ystart, bool checkEdge,
                      Outlinepool& pool, size_t cornerBase) {
  const Rect pic = p->PicRect;
  const SInt64 maxSteps = stepLimit(p);
  Walktables t(pool, cornerBase);
  size_t ncross = 0;
  Tracerwalk w;
  SInt32 next = 0;
  SInt32 x = xstart, y = ystart;
  SInt32 code = inside(x, y) | inside(x - 1, y) << 1 | inside(x, y - 1) << 2 | inside(x - 1, y - 1) << 3;
  SInt32 previous = 3;  // up
  for (SInt64 steps = 0; steps <= maxSteps; ++steps) {
    const SInt32 d = kNext[size_t(code)][size_t(previous)];
    if (d == 4) break;
    if (checkEdge) w.edge |= x == pic.left || x == pic.right || y == pic.top || y == pic.bottom;
    // A corner where the direction changes; every corner is written, and
    // kept by advancing.
    if (next + 1 >= t.cornerRoom) t.morecorners();
    t.cx[next] = SInt16(x);
    t.cy[next] = SInt16(y);
    next += d != previous;
    if (next >= Maxcoordinates) {
      w.tooLong = true;
      next = Maxcoordinates - 1;  // that corner is not kept
      break;
    }
    // Down edges cross row y, up edges row y - 1.
    if (ncross + 1 >= t.capacity) t.morecrossings();
    const SInt32 row = y - (d == 3);
    t.cross[ncross] = SInt64(row) << 32 | UInt32(x);
    const bool vertical = (d & 1) != 0;
    ncross += vertical;
    if (vertical) {
      w.minRow = std::min(w.minRow, row);
      w.maxRow = std::max(w.maxRow, row);
    }
    x += kDx[d];
    y += kDy[d];
    const bool a = inside(x + kAx[d], y + kAy[d]);
    const bool b = inside(x + kBx[d], y + kBy[d]);
    code = ((code & kKeep[d]) << kShl[d] >> kShr[d]) | (a ? kAbit[d] : 0) | (b ? kBbit[d] : 0);
    previous = d;
    if (x == xstart && y == ystart && d == 3) {
      w.ok = true;
      break;
    }
  }
  w.corners = next;
  w.crossings = ncross;
  return w;
}

// kNext by the neighbourhood as Insidemask::quad gives it.
constexpr std::array<std::array<UInt8, 4>, 16> kNextQuad = [] {
  std::array<std::array<UInt8, 4>, 16> t{};
  for (UInt32 q = 0; q < 16; ++q) {
    const UInt32 code = (q & 1) << 1 | (q & 2) >> 1 | (q & 4) << 1 | (q & 8) >> 1;
    t[q] = kNext[code];
  }
  return t;
}();

// walkTracer on the mask, each corner's neighbourhood read afresh in two
// loads, with fewer tables between one step and the next.
Tracerwalk walkMask(const PicInfo* p, const Insidemask& m, SInt32 xstart, SInt32 ystart, bool checkEdge,
                    Outlinepool& pool, size_t cornerBase) {
  const Rect pic = p->PicRect;
  const SInt64 maxSteps = stepLimit(p);
  Walktables t(pool, cornerBase);
  size_t ncross = 0;
  Tracerwalk w;
  SInt32 next = 0;
  SInt32 x = xstart, y = ystart;
  SInt32 previous = 3;  // up
  for (SInt64 steps = 0; steps <= maxSteps; ++steps) {
    const SInt32 d = kNextQuad[m.quad(x, y)][size_t(previous)];
    if (d == 4) break;
    if (checkEdge) w.edge |= x == pic.left || x == pic.right || y == pic.top || y == pic.bottom;
    if (next + 1 >= t.cornerRoom) t.morecorners();
    t.cx[next] = SInt16(x);
    t.cy[next] = SInt16(y);
    next += d != previous;
    if (next >= Maxcoordinates) {
      w.tooLong = true;
      next = Maxcoordinates - 1;
      break;
    }
    previous = d;
    if (d == 0 || d == 2) {
      // Along a top or bottom edge the whole run at once: its corners are
      // no vertices, cross no row and lie on no side of the image the first
      // does not.
      const SInt32 more = d == 0 ? m.runright(x, y) : m.runleft(x, y);
      x += d == 0 ? 1 + more : -1 - more;
      steps += more;
      continue;
    }
    // Down edges cross row y, up edges row y - 1. (Vertical runs are short:
    // running on down them as along a top edge costs more in mispredicted
    // exits than it saves.)
    if (ncross + 1 >= t.capacity) t.morecrossings();
    const SInt32 row = d == 1 ? y : y - 1;
    t.cross[ncross++] = SInt64(row) << 32 | UInt32(x);
    w.minRow = std::min(w.minRow, row);
    w.maxRow = std::max(w.maxRow, row);
    y += d == 1 ? 1 : -1;
    if (x == xstart && y == ystart && d == 3) {
      w.ok = true;
      break;
    }
  }
  w.corners = next;
  w.crossings = ncross;
  return w;
}

}  // namespace

bool Outlinetracer::trace(SInt32 xstart, SInt32 ystart, bool checkEdge, Outlinepool& pool, Tracedoutline& t) const {
  return trace(xstart, ystart, checkEdge, pool, t, nullptr);
}

bool Outlinetracer::trace(SInt32 xstart, SInt32 ystart, bool checkEdge, Outlinepool& pool, Tracedoutline& t,
                          const Insidemask& mask) const {
  return trace(xstart, ystart, checkEdge, pool, t, &mask);
}

bool Outlinetracer::trace(SInt32 xstart, SInt32 ystart, bool checkEdge, Outlinepool& pool, Tracedoutline& t,
                          const Insidemask* mask) const {
  t = Tracedoutline{};
  t.cornerFirst = UInt32(pool.corners);
  t.startFirst = UInt32(pool.starts.size());
  t.spanFirst = UInt32(pool.xs.size());
  if (!p_->PixelBase) return false;
  // The same walk and limits as Traceoutline's, with nothing written but the pool.
  const size_t cornerBase = pool.corners;
  const UInt8* base = reinterpret_cast<const UInt8*>(p_->PixelBase);
  const ptrdiff_t rowBytes = p_->RowBytes;
  const UInt32 width = UInt32(std::max<SInt32>(p_->ImageWidth, 0)), height = UInt32(std::max<SInt32>(p_->ImageHeight, 0));
  Tracerwalk w;
  if (mask) {
    w = walkMask(p_, *mask, xstart, ystart, checkEdge, pool, cornerBase);
  } else if (range_) {
    const UInt8 lo = lo_, span = span_;
    w = walkTracer(
        p_,
        [=](SInt32 x, SInt32 y) {
          return UInt32(x) < width && UInt32(y) < height && UInt8(base[ptrdiff_t(y) * rowBytes + x] - lo) <= span;
        },
        xstart, ystart, checkEdge, pool, cornerBase);
  } else {
    const bool* table = table_.data();
    w = walkTracer(
        p_,
        [=](SInt32 x, SInt32 y) {
          return UInt32(x) < width && UInt32(y) < height && table[base[ptrdiff_t(y) * rowBytes + x]];
        },
        xstart, ystart, checkEdge, pool, cornerBase);
  }
  t.touchesEdge = w.edge;
  pool.corners = cornerBase + size_t(w.corners);
  t.corners = UInt32(w.corners);
  if (!w.ok || w.tooLong || w.crossings == 0) return false;
  t.top = w.minRow;
  t.rows = w.maxRow + 1 - w.minRow;
  crossingSpans(pool.crossings.data(), w.crossings, t.top, t.rows, pool);
  // Traceoutline refuses an outline that encloses nothing.
  for (size_t i = t.spanFirst; i + 1 < pool.xs.size() && !t.ok; i += 2) t.ok = pool.xs[i] < pool.xs[i + 1];
  if (!t.ok) {
    pool.starts.resize(t.startFirst);
    pool.xs.resize(t.spanFirst);
  }
  return t.ok;
}

void Insidemask::setup(const PicInfo* p, const std::array<bool, 256>& inside) {
  p_ = p;
  inside_ = inside;
  width_ = std::max<SInt32>(p->PixelBase ? p->ImageWidth : 0, 0);
  height_ = std::max<SInt32>(p->PixelBase ? p->ImageHeight : 0, 0);
  stride_ = (size_t(width_) + 2 + 63) / 64;
  // Rows a multiple of 512 bytes apart would share the cache's sets.
  if (stride_ % 8 == 0) ++stride_;
  words_.assign(stride_ * (size_t(height_) + 2), 0);
  SInt32 first = -1, last = -1;
  for (SInt32 v = 0; v < 256; ++v)
    if (inside[size_t(v)]) {
      if (first < 0) first = v;
      last = v;
    }
  range_ = first >= 0;
  for (SInt32 v = std::max<SInt32>(first, 0); range_ && v <= last; ++v) range_ = inside[size_t(v)];
  lo_ = UInt8(std::max<SInt32>(first, 0));
  span_ = UInt8(std::max<SInt32>(last - first, 0));
  made_ = 1;  // the border row above
}

void Insidemask::makeRows(SInt32 first, SInt32 last) const {
  const UInt8* base = reinterpret_cast<const UInt8*>(p_->PixelBase);
  for (SInt32 y = first; y < last; ++y) {
    const UInt8* row = base + ptrdiff_t(y) * p_->RowBytes;
    UInt64* out = words_.data() + size_t(y + 1) * stride_;
    SInt32 x = 0;
#if defined(__SSE2__)
    if (range_) {
      const __m128i vlo = _mm_set1_epi8(char(lo_)), vspan = _mm_set1_epi8(char(span_));
      for (; x + 64 <= width_; x += 64) {
        UInt64 m = 0;
        for (int k = 0; k < 4; ++k) {
          const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 16 * k)), vlo);
          m |= UInt64(UInt32(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, vspan), v)))) << (16 * k);
        }
        // Pixel x is bit x + 1.
        const size_t i = size_t(x) + 1;
        out[i >> 6] |= m << (i & 63);
        out[(i >> 6) + 1] |= m >> 1 >> (63 - (i & 63));
      }
    }
#endif
    for (; x < width_; ++x)
      if (inside_[row[x]]) {
        const size_t i = size_t(x) + 1;
        out[i >> 6] |= UInt64(1) << (i & 63);
      }
  }
}

void Insidemask::make(SInt32 rows) const {
  // A band at a time; the border row below is zero already.
  rows = std::min(std::max(rows, made_ + 32), height_ + 2);
  if (rows <= made_) return;
  makeRows(made_ - 1, std::min(rows - 1, height_));
  made_ = rows;
}

void Insidemask::build(const PicInfo* p, const std::array<bool, 256>& inside) {
  setup(p, inside);
  const SInt32 workers = Parallelworkers(SInt64(width_) * height_, SInt64(1) << 21);
  Parallelfor(height_, workers, [&](SInt64 y0, SInt64 y1, SInt32) { makeRows(SInt32(y0), SInt32(y1)); });
  made_ = height_ + 2;
}

void Insidemask::buildasread(const PicInfo* p, const std::array<bool, 256>& inside) { setup(p, inside); }

SInt32 Insidemask::runright(SInt32 x, SInt32 y) const {
  // Pixels x + 1, x + 2 ... inside with the pixel above outside; pixel p is bit p + 1.
  if (y + 2 > made_) make(y + 2);
  const UInt64* above = words_.data() + size_t(y) * stride_;
  const UInt64* below = above + stride_;
  size_t bit = size_t(x) + 2;
  SInt32 n = 0;
  for (size_t k = bit >> 6; k < stride_; ++k) {
    const UInt64 edge = (below[k] & ~above[k]) >> (bit & 63);
    const SInt32 room = SInt32(64 - (bit & 63));
    const SInt32 ones = ~edge ? SInt32(__builtin_ctzll(~edge)) : room;
    if (ones < room) return n + ones;
    n += room;
    bit = (k + 1) << 6;
  }
  return n;
}

SInt32 Insidemask::runleft(SInt32 x, SInt32 y) const {
  // Pixels x - 2, x - 3 ... inside with the pixel below outside.
  if (y + 2 > made_) make(y + 2);
  const UInt64* above = words_.data() + size_t(y) * stride_;
  const UInt64* below = above + stride_;
  if (x < 1) return 0;
  SInt64 bit = SInt64(x) - 1;
  SInt32 n = 0;
  for (SInt64 k = bit >> 6; k >= 0; --k) {
    const SInt32 room = SInt32((bit & 63) + 1);
    const UInt64 edge = (above[k] & ~below[k]) << (63 - (bit & 63));
    const SInt32 ones = ~edge ? SInt32(__builtin_clzll(~edge)) : room;
    if (ones < room) return n + ones;
    n += room;
    bit = (k << 6) - 1;
  }
  return n;
}

SInt32 Insidemask::next(SInt32 y, SInt32 x, SInt32 end) const {
  if (x >= end) return end;
  if (y + 2 > made_) make(y + 2);
  const UInt64* row = words_.data() + size_t(y + 1) * stride_;
  size_t i = size_t(x) + 1;
  const size_t stop = size_t(end) + 1;
  size_t k = i >> 6;
  UInt64 word = row[k] & (~UInt64(0) << (i & 63));
  for (;;) {
    if (word) {
      const size_t found = (k << 6) + size_t(__builtin_ctzll(word));
      return found < stop ? SInt32(found) - 1 : end;
    }
    if (++k > (stop - 1) >> 6) return end;
    word = row[k];
  }
}

bool Outlineregion(const Outlinepool& pool, const Tracedoutline& t, RgnHandle rgn) {
  if (!t.ok || !rgn || size_t(t.startFirst) + size_t(t.rows) + 1 > pool.starts.size()) return false;
  return SpansToRegion(rgn, t.top, t.rows, pool.starts.data() + t.startFirst, pool.xs.data() + t.spanFirst) == noErr &&
         !EmptyRgn(rgn);
}

void Recordoutlinepoints(const Outlinepool& pool, const Tracedoutline& t) {
  appendParticlePoint(0, 0);
  // As many as fit, in one copy: an analysis records every corner it traces.
  const SInt32 n = std::min<SInt32>(SInt32(std::min<UInt32>(t.corners, UInt32(Maxcoordinates))), Maxcoordinates - Apxycount);
  if (n <= 0) return;
  std::copy_n(pool.cx.data() + t.cornerFirst, n, Apxcoords + Apxycount);
  std::copy_n(pool.cy.data() + t.cornerFirst, n, Apycoords + Apxycount);
  Apxycount += n;
}

bool Installoutline(const Outlinepool& pool, const Tracedoutline& t, bool recording) {
  PicInfo* p = Info;
  if (!t.ok || p == NoInfo || !p->PixelBase) return false;
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  if (!p->RoiRgn || !Outlineregion(pool, t, p->RoiRgn)) return false;
  if (recording) Recordoutlinepoints(pool, t);
  for (UInt32 i = 0; i < t.corners; ++i) {
    Xcoordinates[i] = pool.cx[t.cornerFirst + i];
    Ycoordinates[i] = pool.cy[t.cornerFirst + i];
  }
  Rect bbox;
  GetRegionBounds(p->RoiRgn, &bbox);
  Bboxlocx = bbox.left;
  Bboxlocy = bbox.top;
  Bboxsizx = SInt16(bbox.right - bbox.left);
  Bboxsizy = SInt16(bbox.bottom - bbox.top);
  p->RoiShowing = true;
  p->RoiType = kRoiTraced;
  p->RoiRect = bbox;
  Ncoordinates = SInt32(t.corners);
  Makecoordinatesrelative();
  return true;
}
