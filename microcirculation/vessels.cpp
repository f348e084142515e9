/*
 * Scores the ridges of an image, edits a thin skeleton of vessel lines in place, and measures
 * width, rise and contrast along those lines. On a skeleton 255 is a line pixel and 0 is
 * background, and other values count as neither. Two helpers carry most of the work:
 * Countringbranches tells ends from forks by the pixels around a point, and traceSegment floods
 * one connected piece. Segmentpath turns a piece into an ordered Centreline, which the rise,
 * width, band and trimming functions then walk. No state is kept between calls, so the order of
 * the editing steps matters only through what each leaves in the skeleton, and a list of ends is
 * good only for the skeleton it was read from.
 */
#include "microcirculation/vessels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/numbers.h"

namespace {

// Row comes before column here, as in every pixel test below, while a Centreline keeps x and y
// apart.
bool inside(const Pixelplane& p, SInt32 y, SInt32 x) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }

// The 8-connected segment of 255 through (y, x), as a list of pixel indices;
// label marks the pixels with id.
void traceSegment(const Pixelplane& p, SInt32 y, SInt32 x, std::vector<SInt32>& label, SInt32 id,
                  std::vector<SInt32>& pixels) {
  // An unset or outside start leaves pixels empty and label untouched, which Matchvesselends
  // relies on to see such an end as unmatched.
  pixels.clear();
  if (!inside(p, y, x) || p.row(y)[x] != 255) return;
  const SInt32 w = p.width;
  std::vector<SInt32> stack{y * w + x};
  // A pixel is labelled when it is pushed, not when it is popped, so it enters the stack once
  // however many neighbours reach it. The id must therefore not be on the segment already. The
  // resulting list is in flood order, not in order along the line.
  label[size_t(y * w + x)] = id;
  while (!stack.empty()) {
    const SInt32 at = stack.back();
    stack.pop_back();
    pixels.push_back(at);
    const SInt32 cy = at / w, cx = at % w;
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx) {
        const SInt32 ny = cy + dy, nx = cx + dx;
        if (!inside(p, ny, nx) || p.row(ny)[nx] != 255) continue;
        SInt32& l = label[size_t(ny * w + nx)];
        if (l == id) continue;
        l = id;
        stack.push_back(ny * w + nx);
      }
  }
}

}  // namespace

// a and e lie across the supposed ridge, b and d along it. The score grows with the centre's
// height over both sides and shrinks as the brightness changes along the line. With a = e = 10 and
// c = 50, level neighbours b = d = 50 give 1600 / (2 * 2) = 400, but b = d = 30 give 1600 / (22 *
// 22), about 3.3. The added 2 keeps the divisor from zero.
double Ridgestrength(SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e) {
  // A centre darker than both sides would multiply two negative differences into a positive score,
  // so a valley is set to zero. A centre between the two sides gives a negative score, which the
  // caller clamps away.
  const double n = (c < a && c < e) ? 0.0 : double(c - a) * double(c - e);
  return n / (double(std::abs(c - b) + 2) * double(std::abs(c - d) + 2));
}

// Each pixel gets the best score over the orientations and reaches that fit in the frame. The
// outer 4 pixels have no full set of samples and keep the source image's values, and a frame under
// 9 pixels either way is only copied.
void Makeridgenetwork(const Pixelplane& usm, const Pixelplane& out, const std::function<bool()>& abort) {
  const SInt32 w = std::min(usm.width, out.width), h = std::min(usm.height, out.height);
  if (usm.base != out.base)
    for (SInt32 y = 0; y < h; ++y) std::memcpy(out.row(y), usm.row(y), size_t(w));
  if (w < 9 || h < 9) return;
  // Orientations 1..4 as (row, column) offsets of a, e, b, d; 5..8 exchange the pairs.
  static constexpr SInt32 k[4][4][2] = {{{-4, -4}, {4, 4}, {-4, 4}, {4, -4}},
                                        {{-4, -2}, {4, 2}, {-2, 4}, {2, -4}},
                                        {{-4, 0}, {4, 0}, {0, 4}, {0, -4}},
                                        {{-4, 2}, {4, -2}, {2, 4}, {-2, -4}}};
  // The samples 4 pixels across see a vessel of more than about 10 pixels
  // from inside it, where it is hardly lower than on its axis, and the
  // texture along it then breaks its network into pieces: the same eight
  // orientations are also taken at twice the reach, where such a vessel's
  // sides lie, and the stronger answer is kept. (A vessel wider than the
  // vessel mask, 28 pixels, is not measured in any case.)
  std::vector<UInt8> line(static_cast<size_t>(w));
  bool stopped = false;
  for (SInt32 i = 4; i <= h - 5; ++i) {
    std::memcpy(line.data(), usm.row(i), size_t(w));
    const bool coarse = i >= 8 && i <= h - 9;
    const UInt8* rows[17];
    // Only even offsets are filled, since the table's offsets are even at both reaches. A null row
    // is never read: the 8 pixel reach is used only where coarse holds, and the 4 pixel reach
    // always fits between rows 4 and h - 5. An odd or longer offset added to the table would break
    // this.
    for (SInt32 r = -8; r <= 8; r += 2) rows[r + 8] = (i + r >= 0 && i + r < h) ? usm.row(i + r) : nullptr;
    for (SInt32 j = 4; j <= w - 5; ++j) {
      const SInt32 c = rows[8][j];
      double best = 0;
      bool first = true;
      const SInt32 scales = coarse && j >= 8 && j <= w - 9 ? 2 : 1;
      for (SInt32 m = 1; m <= scales; ++m)
        for (SInt32 pass = 0; pass < 2; ++pass)
          for (const auto& o : k) {
            // m scales the offset, so {-4, 2} is read as {-8, 4} on the second round.
            const auto at = [&](const SInt32* off) { return SInt32(rows[8 + m * off[0]][j + m * off[1]]); };
            const SInt32 a = at(o[0]), e = at(o[1]), b = at(o[2]), d = at(o[3]);
            const double s = pass == 0 ? Ridgestrength(a, b, c, d, e) : Ridgestrength(b, a, c, e, d);
            if (first || s > best) best = s;
            first = false;
          }
      // A score of 3.3 becomes about 212, and anything from 4 upwards saturates at 255.
      line[size_t(j)] = UInt8(std::clamp(Roundaway(best * 64.0), 0, 255));
      // abort is asked after every pixel until it first says yes, and not again. The row in hand
      // is still written, and each later row gets only its pixel at column 4 scored, the rest
      // staying a copy of the source.
      if (stopped || (abort && abort())) {
        stopped = true;
        break;
      }
    }
    std::memcpy(out.row(i), line.data(), size_t(w));
  }
}

// Walks down from the brightest level until at least the wanted number of pixels has been passed.
// With 50 pixels at 130, 200 at 120 and 100 wanted, level 130 gives 50 and level 120 gives 250, so
// the answer is 120. The result is capped at 250. Level 0 is not counted, so 0 means that too few
// pixels are brighter than black.
SInt16 Vesseltoplevel(const SInt32 (&histogram)[256], SInt32 pixels) {
  SInt64 above = 0;
  for (SInt32 k = 255; k > 0; --k) {
    above += histogram[k];
    if (above >= pixels) return SInt16(std::min<SInt32>(k, 250));
  }
  return 0;
}

// The frames share one rowBytes, which may differ from the row length of out, and each must cover
// out's width and height. With no frames the result is black, because each row is cleared before
// the maximum is taken.
void Maxofframes(const std::vector<const UInt8*>& frames, SInt32 rowBytes, const Pixelplane& out) {
  for (SInt32 y = 0; y < out.height; ++y) {
    UInt8* o = out.row(y);
    std::memset(o, 0, size_t(out.width));
    for (const UInt8* f : frames) {
      const UInt8* r = f + ptrdiff_t(y) * rowBytes;
      for (SInt32 x = 0; x < out.width; ++x) o[x] = std::max(o[x], r[x]);
    }
  }
}

// The ring holds n + 1 values with the first repeated at the end, so that a run crossing the start
// is still counted once. Touching pixels form one branch: 0, 255, 255, 0, 0, 255, 0, 0 and the
// closing 0 give 2. A ring that is 255 all round has no rise from 0 and gives 0.
SInt32 Countringbranches(const UInt8* ring, SInt32 n) {
  SInt32 count = 0;
  for (SInt32 k = 1; k <= n; ++k)
    if (ring[k] == 255 && ring[k - 1] == 0) ++count;
  return count;
}

// Works in two stages: every spur is first walked on the unchanged skeleton, then the spurs are
// erased junction by junction. Returns the number of spurs erased, not of pixels.
SInt32 Prunespurs(const Pixelplane& skel, SInt32 maxlength) {
  const SInt32 W = skel.width, H = skel.height;
  const auto on = [&](SInt32 y, SInt32 x) { return inside(skel, y, x) && skel.row(y)[x] == 255; };
  const auto neighbours = [&](SInt32 y, SInt32 x) {
    SInt32 n = 0;
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx) n += (dy != 0 || dx != 0) && on(y + dy, x + dx);
    return n;
  };
  static constexpr SInt32 ring[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  const auto branches = [&](SInt32 y, SInt32 x) {
    UInt8 r[9];
    for (SInt32 k = 0; k < 8; ++k) r[k] = on(y + ring[k][0], x + ring[k][1]) ? 255 : 0;
    r[8] = r[0];
    return Countringbranches(r, 8);
  };
  struct Spur {
    std::vector<SInt32> pixels;  // from the free end, the junction left out
    SInt32 junction = -1;
  };
  std::vector<Spur> spurs;
  // Upright and level neighbours first, as a line is followed.
  static constexpr SInt32 order[8][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (SInt32 y = 0; y < H; ++y)
    for (SInt32 x = 0; x < W; ++x) {
      // One branch marks a free end. An isolated pixel has none and is left alone.
      if (!on(y, x) || branches(y, x) != 1) continue;
      Spur s;
      SInt32 cy = y, cx = x;
      // The junction itself takes one turn of the loop, so a spur of exactly maxlength pixels is
      // still found. A longer line runs out of turns with junction at -1 and is kept.
      for (SInt32 step = 0; step <= maxlength; ++step) {
        // Both tests are needed to tell a fork from a mere corner, where three touching neighbours
        // can form fewer than three branches.
        if (neighbours(cy, cx) >= 3 && branches(cy, cx) >= 3) {
          s.junction = cy * W + cx;
          break;
        }
        s.pixels.push_back(cy * W + cx);
        SInt32 ny = -1, nx = -1;
        for (const auto& o : order) {
          const SInt32 yy = cy + o[0], xx = cx + o[1];
          if (on(yy, xx) && std::find(s.pixels.begin(), s.pixels.end(), yy * W + xx) == s.pixels.end()) {
            ny = yy, nx = xx;
            break;
          }
        }
        if (ny < 0) break;
        cy = ny, cx = nx;
      }
      if (s.junction >= 0) spurs.push_back(std::move(s));
    }
  // The spurs of each junction: all go where two other branches remain; at
  // a fork with one other branch the longest stays.
  std::sort(spurs.begin(), spurs.end(), [](const Spur& a, const Spur& b) {
    return a.junction != b.junction ? a.junction < b.junction : a.pixels.size() > b.pixels.size();
  });
  SInt32 erased = 0;
  for (size_t i = 0; i < spurs.size();) {
    size_t j = i;
    while (j < spurs.size() && spurs[j].junction == spurs[i].junction) ++j;
    const SInt32 jy = spurs[i].junction / W, jx = spurs[i].junction % W;
    // The branches are counted now, after the spurs of earlier junctions have gone. Three branches
    // with one spur leave 2 others.
    const SInt32 others = branches(jy, jx) - SInt32(j - i);
    for (size_t k = i; k < j; ++k) {
      // Keeps enough of the longest spurs for two branches to remain. With three branches, two
      // spurs leave others = 1 and the longer stays; three spurs leave others = 0 and the two
      // longest stay.
      if (others < 2 && k < i + size_t(2 - std::max<SInt32>(others, 0))) continue;
      for (SInt32 at : spurs[k].pixels) skel.row(at / W)[at % W] = 0;
      ++erased;
    }
    i = j;
  }
  return erased;
}

// Lengthens each free end along the middle of the band in net, by at most maxsteps pixels, and
// returns the pixels added. Without a net of the skeleton's own size nothing is changed.
SInt32 Extendskeletonends(const Pixelplane& skel, const Pixelplane& net, SInt32 maxsteps) {
  const SInt32 W = skel.width, H = skel.height;
  if (net.width != W || net.height != H || !net.base) return 0;
  // Chamfer (3, 4) distance of every band pixel from the nearest pixel outside it.
  std::vector<SInt32> d(size_t(W) * size_t(H), 0);
  constexpr SInt32 kFar = 1 << 20;
  for (SInt32 y = 0; y < H; ++y)
    for (SInt32 x = 0; x < W; ++x) d[size_t(y * W + x)] = net.row(y)[x] == 255 ? kFar : 0;
  // Beyond the frame counts as outside the band, so a band pixel on the border gets 3 at most.
  // Across a long band 5 pixels wide the distances run 3, 6, 9, 6, 3.
  const auto relax = [&](SInt32 y, SInt32 x, SInt32 yy, SInt32 xx, SInt32 w) {
    if (yy < 0 || xx < 0 || yy >= H || xx >= W) {
      d[size_t(y * W + x)] = std::min(d[size_t(y * W + x)], w);
      return;
    }
    d[size_t(y * W + x)] = std::min(d[size_t(y * W + x)], d[size_t(yy * W + xx)] + w);
  };
  // The first pass carries distances down and to the right, the second back up and to the left.
  // Both scan directions must match the neighbours they read, as each pixel uses values already
  // settled in that pass.
  for (SInt32 y = 0; y < H; ++y)
    for (SInt32 x = 0; x < W; ++x)
      if (d[size_t(y * W + x)] > 0) relax(y, x, y - 1, x - 1, 4), relax(y, x, y - 1, x, 3), relax(y, x, y - 1, x + 1, 4), relax(y, x, y, x - 1, 3);
  for (SInt32 y = H - 1; y >= 0; --y)
    for (SInt32 x = W - 1; x >= 0; --x)
      if (d[size_t(y * W + x)] > 0) relax(y, x, y + 1, x + 1, 4), relax(y, x, y + 1, x, 3), relax(y, x, y + 1, x - 1, 4), relax(y, x, y, x + 1, 3);
  const auto on = [&](SInt32 y, SInt32 x) { return inside(skel, y, x) && skel.row(y)[x] == 255; };
  static constexpr SInt32 dirs[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
  // The ends are gathered before any pixel is added, so an extended tip is not taken as a new end.
  // The drawing below does see lines already lengthened, through on().
  std::vector<Vesselpoint> ends;
  for (SInt32 y = 1; y < H - 1; ++y)
    for (SInt32 x = 1; x < W - 1; ++x) {
      if (!on(y, x)) continue;
      UInt8 r[9];
      for (SInt32 k = 0; k < 8; ++k) r[k] = on(y + dirs[k][0], x + dirs[k][1]) ? 255 : 0;
      r[8] = r[0];
      if (Countringbranches(r, 8) == 1) ends.push_back({SInt16(y), SInt16(x)});
    }
  SInt32 added = 0;
  for (const Vesselpoint& e : ends) {
    // The line's direction at its end, from the pixel up to 5 steps back.
    const Centreline back = Segmentpath(skel, e);
    // Fewer than three pixels give no dependable direction.
    if (back.x.size() < 3) continue;
    const size_t k = std::min<size_t>(5, back.x.size() - 1);
    std::vector<std::pair<SInt32, SInt32>> trail;  // the last pixels of the line, newest last
    // Pushed from the farthest pixel to the end itself, so the front is up to 5 steps back and the
    // direction runs from front to tip.
    for (size_t i = std::min<size_t>(k, back.x.size() - 1) + 1; i-- > 0;) trail.push_back({SInt32(back.y[i]), SInt32(back.x[i])});
    SInt32 y = e.v, x = e.h;
    for (SInt32 step = 0; step < maxsteps; ++step) {
      const auto& from = trail.front();
      const double vy = y - from.first, vx = x - from.second;
      if (vy == 0 && vx == 0) break;
      // The neighbour in the line's direction and the two beside it.
      SInt32 best = -1, bestd = -1;
      const double a = std::atan2(vy, vx);
      SInt32 di = 0;
      double bestcos = -2;
      for (SInt32 i = 0; i < 8; ++i) {
        const double c = std::cos(std::atan2(double(dirs[i][0]), double(dirs[i][1])) - a);
        if (c > bestcos) bestcos = c, di = i;
      }
      // Straight on where the band is as deep there as beside it.
      for (const SInt32 t : {0, -1, 1}) {
        const SInt32 i = (di + t + 8) % 8, ny = y + dirs[i][0], nx = x + dirs[i][1];
        if (ny < 1 || nx < 1 || ny >= H - 1 || nx >= W - 1) continue;
        const SInt32 dd = d[size_t(ny * W + nx)];
        if (dd > bestd) bestd = dd, best = i;
      }
      // Band pixels have a distance of at least 3, so less means the step leaves the band. The
      // depth may fall by 2 in a step but not by more: from 9 a step to 7 goes on, and a step to 6
      // ends the line.
      if (best < 0 || bestd < 3 || bestd + 2 < d[size_t(y * W + x)]) break;
      const SInt32 ny = y + dirs[best][0], nx = x + dirs[best][1];
      // It must not touch another line: its neighbours on the skeleton are
      // the end's own pixels only.
      bool touches = false;
      for (const auto& o : dirs) {
        const SInt32 yy = ny + o[0], xx = nx + o[1];
        if (!on(yy, xx)) continue;
        bool own = false;
        for (const auto& p : trail) own |= p.first == yy && p.second == xx;
        if (!own) touches = true;
      }
      if (touches || on(ny, nx)) break;
      skel.row(ny)[nx] = 255;
      ++added;
      trail.push_back({ny, nx});
      // Six pixels are kept, so the direction follows the last five steps and bends with the band.
      // The same six are what the touch test accepts as the line's own.
      if (trail.size() > 6) trail.erase(trail.begin());
      y = ny, x = nx;
    }
  }
  return added;
}

// Cuts the skeleton into separate segments by clearing a 5 by 5 square about each stored fork. The
// ring lies 2 pixels out, hence the margin of 2 in the scan. Pixels beside a crossing can see
// three branches too, so the returned count is of pixels found, not of crossings.
SInt32 Removejunctions(const Pixelplane& skel, const std::function<void()>& beep) {
  static constexpr SInt32 ring[16][2] = {{-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2},
                                         {2, 2},   {2, 1},   {2, 0},  {2, -1}, {2, -2}, {1, -2}, {0, -2}, {-1, -2}};
  std::vector<Vesselpoint> junctions;
  SInt32 found = 0;
  for (SInt32 y = 2; y <= skel.height - 3; ++y)
    for (SInt32 x = 2; x <= skel.width - 3; ++x) {
      if (skel.row(y)[x] != 255) continue;
      UInt8 r[17];
      for (SInt32 k = 0; k < 16; ++k) r[k] = skel.row(y + ring[k][0])[x + ring[k][1]];
      r[16] = r[0];
      if (Countringbranches(r, 16) <= 2) continue;
      ++found;
      const Vesselpoint p{SInt16(y), SInt16(x)};
      // Once the list holds kMaxjunctions, each further find beeps and takes the last place, while
      // found goes on counting.
      if (SInt32(junctions.size()) < kMaxjunctions) {
        junctions.push_back(p);
      } else {
        if (beep) beep();
        junctions.back() = p;
      }
    }
  // Erasing waits until the scan is over; clearing squares during it would change the rings of
  // pixels not yet looked at.
  for (const Vesselpoint& j : junctions)
    for (SInt32 y = j.v - 2; y <= j.v + 2; ++y)
      for (SInt32 x = j.h - 2; x <= j.h + 2; ++x)
        if (inside(skel, y, x)) skel.row(y)[x] = 0;
  return found;
}

// Returns the segments kept. A segment of exactly minsize pixels stays, and its labels keep the
// scan from tracing it again.
SInt32 Eliminatesmallsegments(const Pixelplane& skel, SInt32 minsize) {
  std::vector<SInt32> label(size_t(skel.width) * size_t(skel.height), 0);
  std::vector<SInt32> pixels;
  SInt32 id = 0, kept = 0;
  for (SInt32 y = 0; y < skel.height; ++y)
    for (SInt32 x = 0; x < skel.width; ++x) {
      if (skel.row(y)[x] != 255 || label[size_t(y * skel.width + x)] != 0) continue;
      traceSegment(skel, y, x, label, ++id, pixels);
      if (SInt32(pixels.size()) >= minsize) {
        ++kept;
        continue;
      }
      for (SInt32 at : pixels) skel.row(at / skel.width)[at % skel.width] = 0;
    }
  return kept;
}

// Ends come in reading order. The outermost rows and columns are left out because the ring is read
// without a bounds test. When a further end would pass kMaxendpoints, overflow is set and the ends
// so far are returned.
std::vector<Vesselpoint> Findvesselends(const Pixelplane& skel, bool& overflow) {
  static constexpr SInt32 ring[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  std::vector<Vesselpoint> ends;
  overflow = false;
  for (SInt32 y = 1; y <= skel.height - 2; ++y)
    for (SInt32 x = 1; x <= skel.width - 2; ++x) {
      if (skel.row(y)[x] != 255) continue;
      UInt8 r[9];
      for (SInt32 k = 0; k < 8; ++k) r[k] = skel.row(y + ring[k][0])[x + ring[k][1]];
      r[8] = r[0];
      if (Countringbranches(r, 8) != 1) continue;
      if (SInt32(ends.size()) >= kMaxendpoints) {
        overflow = true;
        return ends;
      }
      ends.push_back({SInt16(y), SInt16(x)});
    }
  return ends;
}

// Pairs the ends that lie on the same connected segment. ok turns false if some end found no
// partner, but the pairs returned are still good to use.
std::vector<Vesselends> Matchvesselends(const Pixelplane& skel, const std::vector<Vesselpoint>& ends, bool& ok) {
  ok = true;
  std::vector<Vesselends> pairs;
  const size_t n = ends.size();
  std::vector<bool> matched(n, false);
  std::vector<SInt32> label(size_t(skel.width) * size_t(skel.height), 0);
  std::vector<SInt32> pixels;
  for (size_t i = 0; i < n; ++i) {
    if (matched[i]) continue;
    const SInt32 id = SInt32(i) + 1;
    traceSegment(skel, ends[i].v, ends[i].h, label, id, pixels);
    Vesselends pair{ends[i], ends[i]};
    for (size_t j = 0; j < n; ++j) {
      if (j == i || matched[j]) continue;
      if (!inside(skel, ends[j].v, ends[j].h) || label[size_t(ends[j].v * skel.width + ends[j].h)] != id) continue;
      // Every end on the segment is used up, and the last one found becomes b. Three ends 0, 1 and
      // 2 on one segment give the single pair 0 and 2.
      matched[i] = matched[j] = true;
      pair.b = ends[j];
    }
    if (!matched[i]) {
      // An end alone on its segment (a loop with a tail, a segment whose
      // other end lies on the frame's edge) is no vessel; the ends after it
      // are still paired, so that one such segment does not lose every
      // vessel found after it.
      ok = false;
      continue;
    }
    pairs.push_back(pair);
  }
  return pairs;
}

std::vector<SInt32> Segmentpixels(const Pixelplane& skel, Vesselpoint p) {
  std::vector<SInt32> label(size_t(skel.width) * size_t(skel.height), 0), pixels;
  traceSegment(skel, p.v, p.h, label, 1, pixels);
  return pixels;
}

// Expects the vessel to lie level across the middle row of s. The columns about the centre are
// summed row by row into a profile, and the width is taken between its half-peak points. Empty
// input or an all-black window returns the Crossprofile as it was constructed.
Crossprofile Measurediameter(const Pixelplane& s, SInt32 approxlength, SInt32 approxwidth) {
  Crossprofile out;
  const SInt32 W = s.width, H = s.height;
  if (W <= 0 || H <= 0) return out;
  const SInt32 x0 = std::max(0, (W - approxlength) / 2), x1 = std::min(W - 1, (W + approxlength) / 2);
  // The window reaches three quarters of the expected width to either side: a width of 10 gives 7
  // rows above and below the middle.
  const SInt32 mid = H / 2, half3 = 3 * std::max(0, approxwidth) / 4;
  const SInt32 y0 = std::max(0, mid - half3), y1 = std::min(H - 1, mid + half3);
  if (x1 < x0 || y1 < y0) return out;
  std::vector<SInt32> P(size_t(H), 0);
  for (SInt32 y = y0; y <= y1; ++y) {
    SInt32 sum = 0;
    for (SInt32 x = x0; x <= x1; ++x) sum += s.row(y)[x];
    P[size_t(y)] = sum;
  }
  // Rows beyond the window repeat its edge row, so the samples 6 and 9 rows away need no tests of
  // their own.
  const auto at = [&](SInt32 y) { return P[size_t(std::clamp(y, y0, y1))]; };
  SInt32 max = 0, p = y0;
  for (SInt32 y = y0; y <= y1; ++y)
    if (P[size_t(y)] > max) {
      max = P[size_t(y)];
      p = y;
    }
  if (max == 0) return out;
  const SInt32 half = max / 2, eighth = max / 8;
  SInt32 l = -1, r = -1;
  // Runs outward from the middle and keeps the farthest row above half. A dip between an eighth
  // and a half is passed over, while a fall below an eighth ends the vessel, so that a neighbour
  // beyond it is not joined on.
  for (SInt32 y = mid; y >= y0; --y) {
    if (P[size_t(y)] < eighth) break;
    if (P[size_t(y)] > half) l = y;
  }
  for (SInt32 y = mid; y <= y1; ++y) {
    if (P[size_t(y)] < eighth) break;
    if (P[size_t(y)] > half) r = y;
  }
  // A side with no row above half the peak has no edge: no width.
  if (l >= 0 && r >= 0 && r > l) {
    // Places the edge between two rows by linear interpolation. With half = 50, a row of 80 and
    // the next of 20 give 0.5, so l = 10 and r = 14 with such edges measure 14.5 - 9.5 = 5. Equal
    // values occur where the window ends at the edge row, and there half a row is assumed.
    const double fl = at(l) == at(l - 1) ? 0.5 : double(at(l) - half) / double(at(l) - at(l - 1));
    const double fr = at(r) == at(r + 1) ? 0.5 : double(at(r) - half) / double(at(r) - at(r + 1));
    out.width = std::max(0.0, (r + fr) - (l - fl));
  }
  const SInt32 a = at(p - 6), b = at(p + 6);
  // The ratio is 1 for an even peak. A peak of 100 with 20 and 60 beside it gives 80 / 40 = 2.
  const SInt32 below = max - std::max(a, b);
  // A flat top (the peak matched 6 rows away) is not a peak at all.
  out.asymmetry = below > 0 ? double(max - std::min(a, b)) / double(below) : 1e9;
  const SInt32 e = (at(mid - 9) + at(mid + 9)) / 2;
  // Percent by which the profile falls from its peak to the mean of the rows 9 away from the
  // middle: a peak of 100 with 30 and 50 there gives 60.
  out.contrast = 100.0 * double(max - e) / double(max);
  return out;
}

// A robust estimate of the grey-level noise inside r, leaving out pixels marked in skip. It
// returns 0 when no pixel can be measured, as when r is too small for the 8 pixel margin or all is
// masked, so callers must treat 0 as possibly unmeasured.
double Tissuespread(const Pixelplane& f, Rect r, const Pixelplane* skip) {
  constexpr SInt32 kHalf = 8, kStep = 2;
  const SInt32 top = std::max<SInt32>(0, r.top), left = std::max<SInt32>(0, r.left);
  const SInt32 bottom = std::min<SInt32>(f.height, r.bottom), right = std::min<SInt32>(f.width, r.right);
  const bool masked = skip && skip->base && skip->width == f.width && skip->height == f.height;
  // Each pixel against the median of its square (every second pixel of it):
  // beside a vessel the median is still the tissue's, so only the vessel's
  // own pixels stand out, and they are a minority.
  std::vector<UInt8> square;
  std::vector<double> dev;
  for (SInt32 y = top + kHalf; y < bottom - kHalf; y += kStep)
    for (SInt32 x = left + kHalf; x < right - kHalf; x += kStep) {
      if (masked && skip->row(y)[x] != 0) continue;
      // The square is never empty, because its steps include the centre, which has just been found
      // unmasked.
      square.clear();
      for (SInt32 dy = -kHalf; dy <= kHalf; dy += kStep)
        for (SInt32 dx = -kHalf; dx <= kHalf; dx += kStep)
          if (!masked || skip->row(y + dy)[x + dx] == 0) square.push_back(f.row(y + dy)[x + dx]);
      std::nth_element(square.begin(), square.begin() + ptrdiff_t(square.size() / 2), square.end());
      dev.push_back(std::fabs(double(f.row(y)[x]) - square[square.size() / 2]));
    }
  if (dev.empty()) return 0;
  // The deviations are whole grey levels: their median is taken within its
  // level as if the level were spread evenly from d - 0.5 to d + 0.5, so that
  // a spread between two levels does not jump by a third. Half the pixels
  // equal to their squares' medians: no spread.
  std::vector<SInt64> count(256, 0);
  for (double d : dev) ++count[size_t(std::clamp(Roundaway(d), 0, 255))];
  const double half = 0.5 * double(dev.size());
  double below = 0;
  for (SInt32 d = 0; d < 256; ++d) {
    if (below + double(count[size_t(d)]) >= half) {
      if (d == 0) return 0;
      // 1.4826 turns a median deviation into the standard deviation of normally distributed noise.
      // With 30, 40 and 30 pixels deviating by 0, 1 and 2, half is 50, and level 1 gives 1 - 0.5 +
      // 20 / 40 = 1, hence 1.4826.
      return 1.4826 * (d - 0.5 + (half - below) / double(count[size_t(d)]));
    }
    below += double(count[size_t(d)]);
  }
  return 1.4826 * 255;
}

// Follows the line from end one neighbour at a time and returns whole pixel coordinates in order,
// end first. At a fork only the first free direction in the table is followed, so the path can
// hold fewer pixels than the segment. Marking each pixel as seen makes the walk stop, even on a
// loop.
Centreline Segmentpath(const Pixelplane& skel, Vesselpoint end) {
  Centreline line;
  if (!inside(skel, end.v, end.h) || skel.row(end.v)[end.h] != 255) return line;
  // Upright and level neighbours first: a diagonal step past one of them
  // would skip a pixel of the line.
  static constexpr SInt32 order[8][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  std::vector<bool> seen(size_t(skel.width) * size_t(skel.height), false);
  SInt32 y = end.v, x = end.h;
  for (;;) {
    seen[size_t(y) * size_t(skel.width) + size_t(x)] = true;
    line.x.push_back(single(x));
    line.y.push_back(single(y));
    bool moved = false;
    for (const auto& o : order) {
      const SInt32 ny = y + o[0], nx = x + o[1];
      if (!inside(skel, ny, nx) || skel.row(ny)[nx] != 255 || seen[size_t(ny) * size_t(skel.width) + size_t(nx)]) continue;
      y = ny, x = nx, moved = true;
      break;
    }
    if (!moved) break;
  }
  return line;
}

// Steps outward along the normal at each point until the band stops or limit is reached, and
// returns the median over the points, so a few places where the band swells do not decide it.
// Reaches of 3 and 4 on the two sides count as 3.5.
double Bandhalfwidth(const Pixelplane& net, const Centreline& line, double limit) {
  const SInt32 n = SInt32(std::min(line.x.size(), line.y.size()));
  if (n < 5) return 0;
  const auto on = [&](double x, double y) {
    const SInt32 xi = Roundaway(x), yi = Roundaway(y);
    return inside(net, yi, xi) && net.row(yi)[xi] == 255;
  };
  std::vector<double> half;
  for (SInt32 k = 1; k <= n; ++k) {
    // The first two and last two points borrow the normal of the nearest point with two neighbours
    // on either side, which is why fewer than five points give 0.
    const double t = Getcentrenormal(line, std::clamp(k, 3, n - 2)), c = std::cos(t), s = std::sin(t);
    const double x = line.x[size_t(k - 1)], y = line.y[size_t(k - 1)];
    double sides = 0;
    for (const double dir : {-1.0, 1.0}) {
      double d = 0;
      while (d < limit && on(x + dir * (d + 0.5) * c, y + dir * (d + 0.5) * s)) d += 0.5;
      sides += d;
    }
    half.push_back(sides / 2);
  }
  std::nth_element(half.begin(), half.begin() + ptrdiff_t(half.size() / 2), half.end());
  return half[half.size() / 2];
}

// Erases the segments that do not rise clearly above the tissue's spread and trims the weak tails
// of those that do. Pieces with no free end inside the border, such as closed loops, are neither
// judged nor counted. If maxframe differs in size from the skeleton, nothing is changed.
Segmentscreen Screensegments(const Pixelplane& skel, const Pixelplane& net, const Pixelplane& maxframe, Rect r) {
  Segmentscreen out;
  const SInt32 W = skel.width, H = skel.height;
  if (W <= 0 || H <= 0 || maxframe.width != W || maxframe.height != H) return out;
  struct Segment {
    std::vector<SInt32> pixels;
    Centreline path;
    double halfwidth = 0, rise = NAN;
  };
  std::vector<Segment> segments;
  std::vector<SInt32> label(size_t(W) * size_t(H), 0);
  // Every free end, not only the table's first 1,023.
  static constexpr SInt32 ring[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  for (SInt32 y = 1; y <= H - 2; ++y)
    for (SInt32 x = 1; x <= W - 2; ++x) {
      if (skel.row(y)[x] != 255 || label[size_t(y * W + x)] != 0) continue;
      UInt8 rr[9];
      for (SInt32 k = 0; k < 8; ++k) rr[k] = skel.row(y + ring[k][0])[x + ring[k][1]];
      rr[8] = rr[0];
      if (Countringbranches(rr, 8) != 1) continue;
      Segment s;
      // Labels the whole segment, so its other end does not enter it a second time. Ids start at
      // 1, as 0 means not yet traced.
      traceSegment(skel, y, x, label, SInt32(segments.size()) + 1, s.pixels);
      s.path = Segmentpath(skel, {SInt16(y), SInt16(x)});
      const bool haveNet = net.base && net.width == W && net.height == H;
      s.halfwidth = haveNet ? Bandhalfwidth(net, s.path) : 0;
      // The sides are sampled 4 pixels beyond the band's half width, to fall on tissue rather than
      // on the vessel.
      s.rise = Vesselrise(maxframe, s.path, s.halfwidth + 4);
      segments.push_back(std::move(s));
    }
  // A rise of NAN, from a segment with too few measurable points, fails this comparison, so such a
  // segment is never masked and is erased in the end.
  const auto rises = [&](const Segment& s, double times, double spread) { return s.rise > times * spread && s.rise > 0; };
  // The bands of the segments that rise by half as much are left out of the
  // spread, and the spread measured again, until no band is added: in a dense
  // network the vessels lift the spread of the whole frame to twice the
  // tissue's and more, which would hide them.
  double spread = Tissuespread(maxframe, r);
  std::vector<UInt8> skip(size_t(W) * size_t(H), 0);
  std::vector<bool> masked(segments.size(), false);
  for (int round = 0; round < 4; ++round) {
    bool added = false;
    for (size_t i = 0; i < segments.size(); ++i) {
      const Segment& s = segments[i];
      if (masked[i] || !rises(s, kVesselrisespreads / 2, spread)) continue;
      masked[i] = added = true;
      // A half width of 3.5 gives a reach of 7, and discs of that radius along the path cover the
      // band and a rim around it.
      const SInt32 reach = SInt32(std::ceil(s.halfwidth)) + 3;
      for (size_t k = 0; k < s.path.x.size(); ++k) {
        const SInt32 cx = SInt32(s.path.x[k]), cy = SInt32(s.path.y[k]);
        for (SInt32 yy = std::max(0, cy - reach); yy <= std::min(H - 1, cy + reach); ++yy)
          for (SInt32 xx = std::max(0, cx - reach); xx <= std::min(W - 1, cx + reach); ++xx)
            if ((yy - cy) * (yy - cy) + (xx - cx) * (xx - cx) <= reach * reach) skip[size_t(yy * W + xx)] = 1;
      }
    }
    if (!added) break;
    const Pixelplane mask{skip.data(), W, W, H};
    const double tissue = Tissuespread(maxframe, r, &mask);
    // Zero can mean that the mask left nothing to measure, so the previous spread is kept.
    if (!(tissue > 0)) break;
    spread = tissue;
  }
  const auto stands = [&](const Segment& s, double sp) { return rises(s, kVesselrisespreads, sp); };
  out.spread = spread;
  for (const Segment& s : segments) {
    // The full factor applies here, against half of it for masking, so a segment may have been
    // masked and still be erased.
    if (stands(s, spread)) {
      ++out.kept;
      out.trimmed += Trimsegmenttails(skel, s.path, maxframe, s.halfwidth + 4, kVesselrisespreads * spread);
      continue;
    }
    ++out.erased;
    for (SInt32 at : s.pixels) skel.row(at / W)[at % W] = 0;
  }
  return out;
}

// How much brighter the line is than the mean of the points offset to its two sides, as a median
// along the line. A centre of 120 between 90 and 100 rises by 25. Fewer than five measured points
// return NAN. each, if given, gets one entry per point, NAN where a sample fell outside the frame.
double Vesselrise(const Pixelplane& f, const Centreline& line, double offset, std::vector<double>* each) {
  const SInt32 n = SInt32(std::min(line.x.size(), line.y.size()));
  if (each) each->assign(size_t(std::max<SInt32>(n, 0)), NAN);
  if (n < 5) return NAN;
  const auto sample = [&](double x, double y, double& v) {
    const SInt32 xi = SInt32(std::floor(x)), yi = SInt32(std::floor(y));
    // Interpolation also reads the next row and column, so the last ones cannot be the base of a
    // sample.
    if (!(x >= 0 && y >= 0) || xi >= f.width - 1 || yi >= f.height - 1) return false;
    const UInt8* r0 = f.row(yi) + xi;
    const UInt8* r1 = f.row(yi + 1) + xi;
    const double fx = x - xi, fy = y - yi, t = r0[0] + fx * (r0[1] - r0[0]), b = r1[0] + fx * (r1[1] - r1[0]);
    v = t + fy * (b - t);
    return true;
  };
  std::vector<double> rise;
  for (SInt32 k = 1; k <= n; ++k) {
    const double t = Getcentrenormal(line, std::clamp(k, 3, n - 2)), c = std::cos(t), s = std::sin(t);
    const double x = line.x[size_t(k - 1)], y = line.y[size_t(k - 1)];
    double m = 0, a = 0, b = 0;
    if (sample(x, y, m) && sample(x - offset * c, y - offset * s, a) && sample(x + offset * c, y + offset * s, b)) {
      rise.push_back(m - 0.5 * (a + b));
      if (each) (*each)[size_t(k - 1)] = rise.back();
    }
  }
  if (rise.size() < 5) return NAN;
  std::nth_element(rise.begin(), rise.begin() + ptrdiff_t(rise.size() / 2), rise.end());
  return rise[rise.size() / 2];
}

// Averages the brightness profiles across the line at all its points, then measures the width at
// half height between peak and ground. Returns 0 whenever an edge cannot be placed, so 0 means
// unknown, not narrow.
double Vesselwidth(const Pixelplane& f, const Centreline& line, double guess, Rect r) {
  const SInt32 n = SInt32(std::min(line.x.size(), line.y.size()));
  if (n < 5 || !(guess > 0) || f.width < 2 || f.height < 2) return 0;
  // Quarter-pixel samples out to the guess and 8 pixels more, on either side.
  constexpr double kStep = 0.25;
  // A guess of 10 gives 72 samples a side and 145 in all, with the line itself at index half.
  const SInt32 half = SInt32(std::ceil((guess + 8) / kStep)), m = 2 * half + 1;
  // The limits stay one short of the frame's far edges, so the four pixels read for each sample
  // exist, and no lower than 0, so the cast to whole pixels rounds down.
  const double left = std::max<double>(0, r.left), top = std::max<double>(0, r.top);
  const double right = std::min<double>(f.width - 1, r.right), bottom = std::min<double>(f.height - 1, r.bottom);
  std::vector<double> sum(size_t(m), 0.0);
  std::vector<SInt32> count(size_t(m), 0);
  for (SInt32 k = 1; k <= n; ++k) {
    const double t = Getcentrenormal(line, std::clamp(k, 3, n - 2)), c = std::cos(t), s = std::sin(t);
    const double x = line.x[size_t(k - 1)], y = line.y[size_t(k - 1)];
    for (SInt32 j = 0; j < m; ++j) {
      const double o = (j - half) * kStep, px = x + o * c, py = y + o * s;
      if (!(px >= left && py >= top && px < right && py < bottom)) continue;
      const SInt32 xi = SInt32(px), yi = SInt32(py);
      const UInt8* r0 = f.row(yi) + xi;
      const UInt8* r1 = f.row(yi + 1) + xi;
      const double fx = px - xi, fy = py - yi, a = r0[0] + fx * (r0[1] - r0[0]), b = r1[0] + fx * (r1[1] - r1[0]);
      sum[size_t(j)] += a + fy * (b - a);
      ++count[size_t(j)];
    }
  }
  // Samples taken at fewer than half the points (the rest outside r) are left out.
  std::vector<double> P(size_t(m), NAN);
  for (SInt32 j = 0; j < m; ++j)
    if (2 * count[size_t(j)] >= n) P[size_t(j)] = sum[size_t(j)] / count[size_t(j)];
  const auto ok = [&](SInt32 j) { return j >= 0 && j < m && std::isfinite(P[size_t(j)]); };
  SInt32 p = -1;
  // The peak is sought only near the line, within 2.5 pixels for a guess of 10, so that a brighter
  // neighbour is not taken for it.
  const SInt32 near = SInt32(std::ceil(std::max(2.0, guess / 4) / kStep));
  for (SInt32 j = half - near; j <= half + near; ++j)
    if (ok(j) && (p < 0 || P[size_t(j)] > P[size_t(p)])) p = j;
  if (p < 0) return 0;
  double edge[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    const SInt32 dir = side == 0 ? -1 : 1;
    std::vector<double> ground;
    // The ground starts at three quarters of the guess and 2 pixels more, 9.5 pixels out for a
    // guess of 10. Each side has its own median and so its own half level, which allows for tissue
    // brighter on one side.
    for (SInt32 j = half + dir * SInt32(std::ceil((0.75 * guess + 2) / kStep)); j >= 0 && j < m; j += dir)
      if (ok(j)) ground.push_back(P[size_t(j)]);
    if (ground.empty()) return 0;
    std::nth_element(ground.begin(), ground.begin() + ptrdiff_t(ground.size() / 2), ground.end());
    const double level = (P[size_t(p)] + ground[ground.size() / 2]) / 2;
    if (!(P[size_t(p)] > level)) return 0;
    SInt32 j = p;
    while (ok(j + dir) && P[size_t(j + dir)] > level) j += dir;
    // The profile ended before it fell to the level, so there is no edge to interpolate.
    if (!ok(j + dir)) return 0;
    const double a = P[size_t(j)], b = P[size_t(j + dir)];
    // a lies above the level and b does not, so the divisor is positive. With a = 60, b = 40 and
    // level 45 the edge is 0.75 of a step, 0.1875 pixel, beyond j.
    edge[side] = (j - half) * kStep + dir * kStep * (a - level) / (a - b);
  }
  return edge[1] - edge[0];
}

// Erases the pixels of path before the first and after the last point that rises past limit, and
// returns how many were set. Weak stretches between those two points stay, so the line is not
// broken.
SInt32 Trimsegmenttails(const Pixelplane& skel, const Centreline& path, const Pixelplane& maxframe, double offset,
                        double limit) {
  const SInt32 n = SInt32(std::min(path.x.size(), path.y.size()));
  std::vector<double> each;
  if (n < 5 || std::isnan(Vesselrise(maxframe, path, offset, &each))) return 0;
  // Whether the line rises past the limit about point k: the median of the
  // points measured among the five about it.
  const auto risesat = [&](SInt32 k) {
    double v[5];
    SInt32 m = 0;
    for (SInt32 i = std::max(0, k - 2); i <= std::min(n - 1, k + 2); ++i)
      if (std::isfinite(each[size_t(i)])) v[m++] = each[size_t(i)];
    if (m == 0) return false;
    std::nth_element(v, v + m / 2, v + m);
    return v[m / 2] > limit;
  };
  SInt32 first = 0, last = n - 1;
  while (first < n && !risesat(first)) ++first;
  while (last > first && !risesat(last)) --last;
  // Unless two different points rise, the line is left whole rather than erased.
  if (first >= last) return 0;
  SInt32 erased = 0;
  for (SInt32 k = 0; k < n; ++k) {
    // With 10 points of which 3 to 7 bound the rising part, points 0, 1, 2, 8 and 9 are cleared.
    if (k >= first && k <= last) continue;
    UInt8& px = skel.row(SInt32(path.y[size_t(k)]))[SInt32(path.x[size_t(k)])];
    erased += px == 255;
    px = 0;
  }
  return erased;
}
