#include "process/edm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "process/hotloops.h"
#include "process/processing.h"
#include "text/timing.h"

namespace {

constexpr SInt32 kOrth = 41, kDiag = 58, kKnight = 92;

struct Offset {
  SInt32 dx, dy, w;
};
constexpr Offset kChamfer[16] = {{-1, -2, kKnight}, {1, -2, kKnight}, {-2, -1, kKnight}, {-1, -1, kDiag},
                                 {0, -1, kOrth},    {1, -1, kDiag},   {2, -1, kKnight},  {-1, 0, kOrth},
                                 {1, 0, kOrth},     {-2, 1, kKnight}, {-1, 1, kDiag},    {0, 1, kOrth},
                                 {1, 1, kDiag},     {2, 1, kKnight},  {-1, 2, kKnight},  {1, 2, kKnight}};

// A pixel near a side: neighbours outside the image read as its own value.
inline SInt16 borderpixel(const SInt16* d, SInt32 w, SInt32 h, SInt32 x, SInt32 y) {
  const SInt16 own = d[size_t(y) * size_t(w) + size_t(x)];
  SInt32 best = 32767;
  for (const Offset& o : kChamfer) {
    const SInt32 nx = x + o.dx, ny = y + o.dy;
    const SInt32 v = (nx < 0 || ny < 0 || nx >= w || ny >= h) ? own : d[size_t(ny) * size_t(w) + size_t(nx)];
    best = std::min(best, v + o.w);
  }
  return SInt16(best);
}

// One interior stretch of row y: the neighbours off the row first (these
// loops vectorise), then the one neighbour on the row that the pass has just
// changed, in order.
// The neighbours of row r off the row, and the one on it the pass has not
// reached yet (at offset ahead), for x in [x0, x1).
ORV_HOT void offrow(const SInt16* __restrict u2, const SInt16* __restrict u1, const SInt16* __restrict r,
                    const SInt16* __restrict b1, const SInt16* __restrict b2, SInt32 ahead, SInt32 x0, SInt32 x1,
                    SInt16* __restrict t) {
  for (SInt32 x = x0; x < x1; ++x) {
    SInt16 k1 = std::min(std::min(u2[x - 1], u2[x + 1]), std::min(b2[x - 1], b2[x + 1]));
    SInt16 k2 = std::min(std::min(u1[x - 2], u1[x + 2]), std::min(b1[x - 2], b1[x + 2]));
    SInt16 dg = std::min(std::min(u1[x - 1], u1[x + 1]), std::min(b1[x - 1], b1[x + 1]));
    SInt16 o = std::min(std::min(u1[x], b1[x]), r[x + ahead]);
    SInt16 m = SInt16(std::min(k1, k2) + kKnight);
    m = std::min(m, SInt16(dg + kDiag));
    m = std::min(m, SInt16(o + kOrth));
    t[x] = m;
  }
}

// One step of the doubling scan: each entry also takes the one d before it
// (after it, going backward) plus d orthogonal steps.
ORV_HOT void scanstep(const SInt16* __restrict in, SInt16* __restrict out, SInt32 n, SInt32 d, bool forward) {
  const SInt16 add = SInt16(d * kOrth);
  if (forward) {
    for (SInt32 i = 0; i < d && i < n; ++i) out[i] = in[i];
    for (SInt32 i = d; i < n; ++i) out[i] = std::min(in[i], SInt16(in[i - d] + add));
  } else {
    for (SInt32 i = std::max<SInt32>(0, n - d); i < n; ++i) out[i] = in[i];
    for (SInt32 i = 0; i < n - d; ++i) out[i] = std::min(in[i], SInt16(in[i + d] + add));
  }
}

// The scan's start: t on objects, 0 on background.
ORV_HOT void seedrow(const SInt16* __restrict r, const SInt16* __restrict t, SInt16* __restrict g, SInt32 n) {
  for (SInt32 i = 0; i < n; ++i) {
    const SInt16 v = t[i], o = r[i];  // both read always, so that the loop vectorises
    g[i] = SInt16(o > 0 ? v : 0);
  }
}

// The in-row part of a pass, x0..x1 - 1 of row r given the off-row minima t:
// going forward each object pixel becomes min(t, its left neighbour's new
// value + 41), background stays 0. That is a prefix minimum of
// g[k] + 41 (x - k), with g = t on objects and 0 on background, which runs
// in nine doubling steps instead of pixel after pixel. Values stay below
// 11,000, so 41 x 512 covers every distance that can win.
void rowscan(SInt16* r, const SInt16* t, SInt32 x0, SInt32 x1, bool forward) {
  const SInt32 n = x1 - x0 + 1;
  thread_local std::vector<SInt16> a, b;
  a.resize(size_t(n));
  b.resize(size_t(n));
  // Entry 0 (forward) or n - 1 (backward) is the neighbour already final.
  const SInt32 first = forward ? 1 : 0;
  SInt16* in = a.data();
  SInt16* out = b.data();
  if (forward) in[0] = r[x0 - 1];
  else in[n - 1] = r[x1];
  seedrow(r + x0, t + x0, in + first, n - 1);
  for (SInt32 d = 1; d <= 256; d *= 2) {
    scanstep(in, out, n, d, forward);
    std::swap(in, out);
  }
  std::memcpy(r + x0, in + first, size_t(n - 1) * sizeof(SInt16));
}

void interiorrow(SInt16* d, SInt32 w, SInt32 y, SInt32 x0, SInt32 x1, bool forward, SInt16* t) {
  const SInt16* u2 = d + size_t(y - 2) * size_t(w);
  const SInt16* u1 = d + size_t(y - 1) * size_t(w);
  SInt16* r = d + size_t(y) * size_t(w);
  const SInt16* b1 = d + size_t(y + 1) * size_t(w);
  const SInt16* b2 = d + size_t(y + 2) * size_t(w);
  offrow(u2, u1, r, b1, b2, forward ? 1 : -1, x0, x1, t);
  rowscan(r, t, x0, x1, forward);
}

bool chamferpass(SInt16* d, SInt32 w, SInt32 h, bool forward, const Edmpoll& poll) {
  std::vector<SInt16> t(size_t(w) + 4);
  UInt32 last = TickCount();
  auto border = [&](SInt32 x, SInt32 y) {
    SInt16& v = d[size_t(y) * size_t(w) + size_t(x)];
    if (v > 0) v = borderpixel(d, w, h, x, y);
  };
  for (SInt32 k = 0; k < h; ++k) {
    const SInt32 y = forward ? k : h - 1 - k;
    const bool inner = y >= 2 && y < h - 2 && w > 4;
    if (!inner) {
      for (SInt32 j = 0; j < w; ++j) border(forward ? j : w - 1 - j, y);
    } else if (forward) {
      border(0, y);
      border(1, y);
      interiorrow(d, w, y, 2, w - 2, true, t.data());
      border(w - 2, y);
      border(w - 1, y);
    } else {
      border(w - 1, y);
      border(w - 2, y);
      interiorrow(d, w, y, 2, w - 2, false, t.data());
      border(1, y);
      border(0, y);
    }
    if (poll && TickCount() - last >= 15) {
      last = TickCount();
      if (!poll()) return false;
    }
  }
  return true;
}

// The pixels of levels 1 .. levels - 1, grouped by value, raster order within one.
struct Levellists {
  std::vector<SInt32> start;  // start[v] .. start[v + 1]
  std::vector<SInt32> index;  // y * width + x
};

Levellists levellists(const Pixelplane& img, SInt32 levels) {
  Levellists l;
  std::vector<SInt32> count(257, 0);
  for (SInt32 y = 0; y < img.height; ++y) {
    const UInt8* r = img.row(y);
    for (SInt32 x = 0; x < img.width; ++x) ++count[r[x]];
  }
  l.start.assign(258, 0);
  for (SInt32 v = 1; v <= 256; ++v) l.start[size_t(v)] = l.start[size_t(v - 1)] + ((v - 1 >= 1 && v - 1 < levels) ? count[size_t(v - 1)] : 0);
  l.start[257] = l.start[256];
  l.index.resize(size_t(l.start[256]));
  std::vector<SInt32> fill(l.start.begin(), l.start.end());
  for (SInt32 y = 0; y < img.height; ++y) {
    const UInt8* r = img.row(y);
    for (SInt32 x = 0; x < img.width; ++x) {
      const SInt32 v = r[x];
      if (v >= 1 && v < levels) l.index[size_t(fill[size_t(v)]++)] = y * img.width + x;
    }
  }
  return l;
}

// Neighbour code of the plane's 255s round (x, y): bit 0 NW, 1 N, 2 NE, 3 E,
// 4 SE, 5 S, 6 SW, 7 W; outside counts as not 255.
unsigned neighbourcode(const Pixelplane& img, SInt32 x, SInt32 y) {
  static constexpr SInt32 dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  unsigned code = 0;
  for (int k = 0; k < 8; ++k) {
    const SInt32 nx = x + dx[k], ny = y + dy[k];
    if (nx >= 0 && ny >= 0 && nx < img.width && ny < img.height && img.row(ny)[nx] == 255) code |= 1u << k;
  }
  return code;
}

// Flooding from the top level down: a pixel of level L joins the flood when a
// neighbour lies higher or is flooded. The flood is kept apart from the pixel
// values, so that maxima of distance 255 and more stay maxima.
bool flood(const Pixelplane& img, SInt32 levels, const Levellists& lists, std::vector<UInt8>& flooded,
           const Edmpoll& poll) {
  flooded.assign(size_t(img.width) * size_t(img.height), 0);
  UInt32 last = TickCount();
  for (SInt32 L = levels - 1; L >= 1; --L) {
    bool changed = true;
    while (changed) {
      changed = false;
      for (SInt32 k = lists.start[size_t(L)]; k < lists.start[size_t(L + 1)]; ++k) {
        const SInt32 i = lists.index[size_t(k)];
        if (flooded[size_t(i)]) continue;
        const SInt32 x = i % img.width, y = i / img.width;
        bool higher = false;
        for (SInt32 ny = std::max<SInt32>(0, y - 1); ny <= std::min(img.height - 1, y + 1) && !higher; ++ny)
          for (SInt32 nx = std::max<SInt32>(0, x - 1); nx <= std::min(img.width - 1, x + 1); ++nx) {
            if (nx == x && ny == y) continue;
            const size_t j = size_t(ny) * size_t(img.width) + size_t(nx);
            if (flooded[j] || img.row(ny)[nx] > L) {
              higher = true;
              break;
            }
          }
        if (higher) {
          flooded[size_t(i)] = 1;
          changed = true;
        }
      }
    }
    if (poll && TickCount() - last >= 15) {
      last = TickCount();
      if (!poll()) return false;
    }
  }
  return true;
}

// Which sub-passes let a pixel join its neighbours, by neighbour code
// (bit 1: sub-pass 1, 2: sub-pass 2, 4: sub-pass 3, 8: sub-pass 4).
const UInt8* watershedtable() {
  static constexpr const char* kRows[16] = {
      "0044004480cc80cc", "0000000080cc80cc", "1000000080ff80ff", "1000000090ff90ff",
      "0000000000000000", "0000000000000000", "1000000090ff90ff", "1000000090ff90ff",
      "2266006600ff00ff", "0000000000ff00ff", "13ff00ffffffffff", "33ff00ffffffffff",
      "2266006600ff00ff", "0000000000ff00ff", "33ff00ffffffffff", "33ff00ffffffffff"};
  static UInt8 table[256];
  static bool built = false;
  if (!built) {
    for (int r = 0; r < 16; ++r) {
      int k = 0;
      for (const char* c = kRows[r]; *c && k < 16; ++c) {
        table[r * 16 + k++] = UInt8(*c <= '9' ? *c - '0' : *c - 'a' + 10);
      }
    }
    table[255] = 15;
    built = true;
  }
  return table;
}

}  // namespace

bool Edmdistances(const Pixelplane& img, std::vector<SInt16>& dist, const Edmpoll& poll) {
  const SInt32 w = img.width, h = img.height;
  dist.assign(size_t(w) * size_t(h), 0);
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* r = img.row(y);
    SInt16* d = dist.data() + size_t(y) * size_t(w);
    for (SInt32 x = 0; x < w; ++x) d[x] = SInt16(41 * r[x]);
  }
  if (w <= 0 || h <= 0) return true;
  return chamferpass(dist.data(), w, h, true, poll) && chamferpass(dist.data(), w, h, false, poll);
}

namespace {
// One row of the map; distances are never negative.
ORV_HOT UInt32 maprow(const SInt16* __restrict d, UInt8* __restrict r, SInt32 n) {
  UInt32 most = 0;
  for (SInt32 x = 0; x < n; ++x) {
    const UInt32 v = std::min<UInt32>(255, (UInt32(UInt16(d[x])) + 20) / 41);
    r[x] = UInt8(v);
    most = std::max(most, v);
  }
  return most;
}
}  // namespace

SInt32 Edmwritemap(const std::vector<SInt16>& dist, const Pixelplane& img) {
  UInt32 levels = 0;
  for (SInt32 y = 0; y < img.height; ++y)
    levels = std::max(levels, maprow(dist.data() + size_t(y) * size_t(img.width), img.row(y), img.width));
  return SInt32(levels);
}

void Smoothedm(const Pixelplane& img) {
  std::vector<UInt8> copy(size_t(img.width) * size_t(img.height));
  for (SInt32 y = 0; y < img.height; ++y) std::memcpy(copy.data() + size_t(y) * size_t(img.width), img.row(y), size_t(img.width));
  auto at = [&](SInt32 x, SInt32 y) { return SInt32(copy[size_t(y) * size_t(img.width) + size_t(x)]); };
  for (SInt32 y = 0; y < img.height; ++y)
    for (SInt32 x = 0; x < img.width; ++x) {
      const SInt32 c = at(x, y);
      if (c == 1) continue;
      SInt32 s = 2 * c;
      for (SInt32 ny = std::max<SInt32>(0, y - 1); ny <= std::min(img.height - 1, y + 1); ++ny)
        for (SInt32 nx = std::max<SInt32>(0, x - 1); nx <= std::min(img.width - 1, x + 1); ++nx)
          if (nx != x || ny != y) s += at(nx, ny);
      img.row(y)[x] = UInt8(s / 10);
    }
}

bool Ultimatepoints(const Pixelplane& img, SInt32 levels, const Edmpoll& poll) {
  const Levellists lists = levellists(img, levels);
  std::vector<UInt8> flooded;
  if (!flood(img, levels, lists, flooded, poll)) return false;
  for (SInt32 y = 0; y < img.height; ++y) {
    UInt8* r = img.row(y);
    for (SInt32 x = 0; x < img.width; ++x)
      if (flooded[size_t(y) * size_t(img.width) + size_t(x)]) r[x] = 0;
  }
  return true;
}

bool Watershed(const Pixelplane& img, SInt32 levels, SInt32* iterations, const Edmpoll& poll) {
  const Levellists lists = levellists(img, levels);
  std::vector<UInt8> flooded;
  if (!flood(img, levels, lists, flooded, poll)) return false;
  // The regional maxima become the markers.
  for (SInt32 y = 0; y < img.height; ++y) {
    UInt8* r = img.row(y);
    for (SInt32 x = 0; x < img.width; ++x)
      if (r[x] != 0 && !flooded[size_t(y) * size_t(img.width) + size_t(x)]) r[x] = 255;
  }
  const UInt8* table = watershedtable();
  static constexpr UInt8 kOrder[4] = {1, 4, 2, 8};  // sub-passes 1, 3, 2, 4
  SInt32 reps = 0;
  std::vector<SInt32> joining;
  for (SInt32 L = levels - 1; L >= 1; --L) {
    const SInt32 b = lists.start[size_t(L)], e = lists.start[size_t(L + 1)];
    bool changed = true;
    while (changed) {
      changed = false;
      ++reps;
      for (UInt8 bit : kOrder) {
        // Decided on the image as it was before the sub-pass, then applied.
        joining.clear();
        for (SInt32 k = b; k < e; ++k) {
          const SInt32 i = lists.index[size_t(k)];
          const SInt32 x = i % img.width, y = i / img.width;
          if (img.row(y)[x] == 255) continue;
          if (table[neighbourcode(img, x, y)] & bit) joining.push_back(i);
        }
        for (SInt32 i : joining) img.row(i / img.width)[i % img.width] = 255;
        if (!joining.empty()) changed = true;
      }
    }
    if (poll && !poll()) return false;
  }
  for (SInt32 y = 0; y < img.height; ++y) {
    UInt8* r = img.row(y);
    for (SInt32 x = 0; x < img.width; ++x)
      if (r[x] != 255) r[x] = 0;
  }
  if (iterations) *iterations = reps;
  return true;
}

void Makeedm(SInt16 mode) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Showwatch();
  Killroi();
  const SInt32 start = SInt32(TickCount());
  Setuporvundo("Make EDM");
  const Pixelplane img = Planeof(p);
  UInt32 lastCheck = 0;
  const Edmpoll poll = [] {
    Showanimatedwatch();
    return !Commandperiod();
  };
  std::vector<SInt16> dist;
  try {
    if (!Edmdistances(img, dist, poll)) {
      Beep();
      return;  // nothing written yet
    }
  } catch (const std::bad_alloc&) {
    Abortmacro();
    Puterror("Out of Memory");
    return;
  }
  const SInt32 levels = Edmwritemap(dist, img);
  dist = {};
  Str255 report;
  if (mode == 16 || mode == 17) {
    if ((mode == 17 && !OptionKeyWasDown) || (mode == 16 && OptionKeyWasDown)) Smoothedm(img);
    // The watershed redraws as it grows, at most every 30 ticks.
    const Edmpoll growpoll = [&] {
      if (TickCount() - lastCheck < 30 && lastCheck != 0) return true;
      lastCheck = TickCount();
      Updatepicwindow();
      if (OptionKeyWasDown) Wait(30);
      return poll();
    };
    SInt32 reps = 0;
    bool done = false, outOfMemory = false;
    try {
      done = mode == 16 ? Ultimatepoints(img, levels, poll) : Watershed(img, levels, &reps, growpoll);
    } catch (const std::bad_alloc&) {
      Puterror("Out of memory");
      outOfMemory = true;
    }
    if (!done) {
      if (!outOfMemory) Beep();
      Undo();
      Whattoundo = 0;
      Updatepicwindow();
      return;
    }
    if (mode == 17 && levels > 1) {
      char line[96];
      std::snprintf(line, sizeof line, "%d levels\r%.2f iterations/level", int(levels - 1), double(reps) / (levels - 1));
      report = line;
    }
  }
  Showtime(start, report, p->PicRect);
  p->Changes = true;
  Updatepicwindow();
}
