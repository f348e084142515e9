/*
 * Turns binary images of bacteria into centre lines, lengths and widths, gives compartments their
 * places along and across the body, and formats the results as text and density grids. The
 * measuring steps share one Mcbacterium and must run in order: Mctracecentreline sets the points,
 * width and valid, Mcmeasurelength adds the end points and running distances, and
 * Mclocatecompartments reads all of these. Centre-line points count from 1 to clpoints; slots 0
 * and clpoints + 1 hold extensions beyond the two ends. A step that finds valid false gives no
 * length or places, so a failed trace carries through to the tables.
 */
#include "cells/microcompcore.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

// The ratio perim² / (4π · area) is 1 for a circle and grows as the outline gets longer or more
// indented. With area 100, a perimeter of 40 gives 1.27 and so 1, 50 gives 1.99 and so 2, and 60
// gives 2.86 and so 3.
SInt16 Mcmultiplicity(double perim, double area) {
  if (area <= 0) return 1;
  const double e = perim * perim * 0.25 / std::numbers::pi / area;
  if (e <= 1.3) return 1;
  if (e <= 2.5) return 2;
  return 3;
}

// An end is a set pixel whose set neighbours form a single run round it. The outermost rows and
// columns are not examined, as their pixels lack a full ring of neighbours.
std::vector<std::pair<SInt16, SInt16>> Mcskeletonends(const Mcpixels& s) {
  std::vector<std::pair<SInt16, SInt16>> ends;
  if (!s.base || s.width < 3 || s.height < 3) return ends;
  for (SInt32 y = 1; y + 1 < s.height; ++y) {
    const UInt8* l1 = s.base + ptrdiff_t(y - 1) * s.rowBytes;
    const UInt8* l2 = l1 + s.rowBytes;
    const UInt8* l3 = l2 + s.rowBytes;
    for (SInt32 x = 1; x + 1 < s.width; ++x) {
      if (l2[x] != 255) continue;
      // The eight neighbours in order round the pixel.
      const UInt8 ring[8] = {l1[x - 1], l1[x], l1[x + 1], l2[x + 1], l3[x + 1], l3[x], l3[x - 1], l2[x - 1]};
      SInt32 sum = 0, runs = 0;
      for (int k = 0; k < 8; ++k) {
        sum += ring[k];
        // A run starts where a set pixel follows an unset one. (k + 7) % 8 is the place before k,
        // so a run across the seam between places 7 and 0 counts once.
        if (ring[k] == 255 && ring[(k + 7) % 8] != 255) ++runs;
      }
      // For pixels of 0 or 255 the sum admits one to three set neighbours: an isolated pixel has 0
      // and fails. The middle of a straight line has two neighbours but in two runs, so it fails
      // as well. The pair is stored row first, then column.
      if (sum >= 255 && sum <= 765 && runs <= 1) ends.emplace_back(SInt16(y), SInt16(x));
    }
  }
  return ends;
}

// Removes, in place, each loop that has a brighter bacterium-sized loop nested inside it. The
// result is the number of loops cleared, not of pixels; mismatched image sizes give 0 and change
// nothing.
SInt32 Mcclearhaloloops(UInt8* base, SInt32 rowBytes, SInt32 width, SInt32 height, const Mcpixels& stain,
                        SInt32 minArea) {
  if (!base || width < 1 || height < 1 || !stain.base || stain.width != width || stain.height != height) return 0;
  const size_t n = size_t(width) * size_t(height);
  auto fg = [&](SInt32 x, SInt32 y) { return base[ptrdiff_t(y) * rowBytes + x] == 255; };
  // Components: the loops 8-connected, the background between them
  // 4-connected, so that each background part is bounded by loops and the
  // parts and loops nest as a tree.
  std::vector<SInt32> label(n, -1);
  struct Part {
    bool loop = false, border = false;
    SInt64 pixels = 0;
    double stain = 0;
  };
  std::vector<Part> parts;
  std::vector<std::pair<SInt32, SInt32>> stack;
  for (SInt32 y0 = 0; y0 < height; ++y0)
    for (SInt32 x0 = 0; x0 < width; ++x0) {
      if (label[size_t(y0) * size_t(width) + size_t(x0)] >= 0) continue;
      const SInt32 id = SInt32(parts.size());
      Part part;
      part.loop = fg(x0, y0);
      const int reach = part.loop ? 8 : 4;
      // The first four entries are the side neighbours and the last four the diagonals, so a reach
      // of 4 gives 4-connection. Reordering the table would break that.
      static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
      stack.assign(1, {x0, y0});
      // A pixel is labelled when it is stacked, not when it is taken off, so it enters the stack
      // once.
      label[size_t(y0) * size_t(width) + size_t(x0)] = id;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++part.pixels;
        if (part.loop) part.stain += stain.at(x, y);
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) part.border = true;
        for (int k = 0; k < reach; ++k) {
          const SInt32 nx = x + dx[k], ny = y + dy[k];
          if (nx < 0 || ny < 0 || nx >= width || ny >= height || fg(nx, ny) != part.loop) continue;
          SInt32& l = label[size_t(ny) * size_t(width) + size_t(nx)];
          if (l >= 0) continue;
          l = id;
          stack.emplace_back(nx, ny);
        }
      }
      parts.push_back(part);
    }
  // Which parts touch (side by side).
  std::vector<UInt64> pairs;
  auto touch = [&](SInt32 a, SInt32 b) {
    // The smaller id goes in the high half, so a pair met from either side gives the same key and
    // the sort with unique leaves one copy of it.
    if (a != b) pairs.push_back(UInt64(UInt32(std::min(a, b))) << 32 | UInt32(std::max(a, b)));
  };
  for (SInt32 y = 0; y < height; ++y)
    for (SInt32 x = 0; x < width; ++x) {
      const SInt32 a = label[size_t(y) * size_t(width) + size_t(x)];
      if (x + 1 < width) touch(a, label[size_t(y) * size_t(width) + size_t(x + 1)]);
      if (y + 1 < height) touch(a, label[size_t(y + 1) * size_t(width) + size_t(x)]);
    }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::vector<std::vector<SInt32>> next(parts.size());
  for (UInt64 e : pairs) {
    const SInt32 a = SInt32(e >> 32), b = SInt32(e & 0xFFFFFFFFu);
    next[size_t(a)].push_back(b);
    next[size_t(b)].push_back(a);
  }
  // The nesting, from the background at the image's edge inwards.
  std::vector<SInt32> parent(parts.size(), -2), order;
  for (size_t i = 0; i < parts.size(); ++i)
    if (!parts[i].loop && parts[i].border) {
      parent[i] = -1;
      order.push_back(SInt32(i));
    }
  // order grows while it is walked, so parts are reached breadth first and a parent stands before
  // its children. The backward walk below relies on this.
  for (size_t q = 0; q < order.size(); ++q)
    for (SInt32 v : next[size_t(order[q])])
      if (parent[size_t(v)] == -2) {
        parent[size_t(v)] = order[q];
        order.push_back(v);
      }
  // From the inside out: the pixels each part encloses with itself, and the
  // brightest stain of a bacterium-sized loop within it.
  std::vector<SInt64> enclosed(parts.size(), 0);
  // within is the brightest qualifying loop strictly inside a part, brightest the same with the
  // part itself included; -1 means there is none and loses to any mean stain.
  std::vector<double> brightest(parts.size(), -1), within(parts.size(), -1);
  // Going backwards, the children have added their totals before their parent is handled.
  for (size_t q = order.size(); q-- > 0;) {
    const SInt32 v = order[q];
    const Part& p = parts[size_t(v)];
    enclosed[size_t(v)] += p.pixels;
    brightest[size_t(v)] = within[size_t(v)];
    // Size is tested on the enclosed area, not on the loop's own pixels: a ring of 40 pixels round
    // a hole of 100 counts as 140.
    if (p.loop && enclosed[size_t(v)] >= minArea) brightest[size_t(v)] = std::max(brightest[size_t(v)], p.stain / double(p.pixels));
    if (parent[size_t(v)] >= 0) {
      enclosed[size_t(parent[size_t(v)])] += enclosed[size_t(v)];
      within[size_t(parent[size_t(v)])] = std::max(within[size_t(parent[size_t(v)])], brightest[size_t(v)]);
    }
  }
  std::vector<bool> clear(parts.size(), false);
  SInt32 cleared = 0;
  for (SInt32 v : order) {
    const Part& p = parts[size_t(v)];
    // The outer loop's own size plays no part. With a mean stain of 60 round an inner loop of 140
    // it is cleared, while equal means leave both standing.
    if (p.loop && within[size_t(v)] > p.stain / double(p.pixels)) {
      clear[size_t(v)] = true;
      ++cleared;
    }
  }
  if (cleared)
    for (SInt32 y = 0; y < height; ++y)
      for (SInt32 x = 0; x < width; ++x)
        if (clear[size_t(label[size_t(y) * size_t(width) + size_t(x)])]) base[ptrdiff_t(y) * rowBytes + x] = 0;
  return cleared;
}

namespace {

UInt8 pixelAt(const Mcpixels& img, double x, double y) { return img.at(Roundaway(x), Roundaway(y)); }

double dist(const Mcpoint& a, const Mcpoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Each set of weights adds up to 16, and evenly spaced points on a straight line stay where they
// are: for point 2, (2·1 + 10·2 + 6·3 - 2·4) / 16 = 2. The end points 1 and m are not moved.
void smoothCentreline(Mcbacterium& b, SInt16 m) {
  if (m < 4) return;
  // The copy keeps the unsmoothed points, so that a point already moved does not feed into the
  // next.
  const auto P = b.cl;
  auto apply = [&](SInt16 i, const int (&w)[5]) {
    double x = 0, y = 0;
    for (int k = 0; k < 5; ++k) {
      // The zero weights fall on slots 0 and m + 1, which are outside the traced line and must not
      // be read.
      if (w[k] == 0) continue;
      x += w[k] * P[size_t(i - 2 + k)].x;
      y += w[k] * P[size_t(i - 2 + k)].y;
    }
    b.cl[size_t(i)] = {double(single(x / 16)), double(single(y / 16))};
  };
  static const int first[5] = {0, 2, 10, 6, -2}, mid[5] = {-1, 4, 10, 4, -1}, last[5] = {-2, 6, 10, 2, 0};
  apply(2, first);
  if (m - 2 > 2)
    for (SInt16 i = 3; i <= m - 2; ++i) apply(i, mid);
  apply(SInt16(m - 1), last);
}

}  // namespace

// Starts from a straight line between the two ends and, in up to five passes, moves each point to
// the middle of the body across the local direction. Fewer than two ends, no scale, or ends 15
// pixels or less apart leave the bacterium invalid with zero sizes.
void Mctracecentreline(Mcbacterium& b, const Mcpixels& img, double scale) {
  b.length = b.width = 0;
  b.valid = false;
  b.clpoints = 0;
  if (b.endsFound < 2 || scale <= 0) return;
  const Mcpoint B{double(b.endBh), double(b.endBv)}, A{double(b.endAh), double(b.endAv)};
  const SInt32 d = Roundaway(dist(A, B));
  if (d <= 15) return;
  // One step for about every 4 pixels: ends 100 apart give 25 steps and 26 points, ends 16 apart
  // are raised to 10 steps.
  const SInt16 m = SInt16(std::clamp<SInt32>(d / 4, 10, 195));
  b.clpoints = m;
  for (SInt16 i = 0; i <= m; ++i)
    b.cl[size_t(i + 1)] = {B.x + double(i) / m * (A.x - B.x), B.y + double(i) / m * (A.y - B.y)};
  SInt16 N = SInt16(m + 1);
  const SInt32 hw = Roundaway(1.33 * scale);
  const SInt32 reach = Roundaway(4 * scale);  // half-steps: 2 micrometres to each side
  double meanWidth = 0, rms = 0;
  for (int pass = 1; pass <= 5; ++pass) {
    double sumW = 0, sumSq = 0;
    SInt32 count = 0;
    // The first pass changes N as it goes, so the loop runs to the count held at the start of the
    // pass.
    const SInt16 N0 = N;
    Mcpoint D{};
    for (SInt16 j = 1; j <= N0; ++j) {
      auto& P = b.cl;
      // In the first pass a point is predicted from the two already centred before it, which lets
      // the line follow a bend that the straight start would leave.
      if (pass == 1 && j > 2) P[size_t(j)] = {2 * P[size_t(j - 1)].x - P[size_t(j - 2)].x, 2 * P[size_t(j - 1)].y - P[size_t(j - 2)].y};
      // Point 2 keeps the direction taken at point 1, before point 1 was moved.
      if (j == 1) D = {P[2].x - P[1].x, P[2].y - P[1].y};
      else if (j > 2) D = {P[size_t(j)].x - P[size_t(j - 1)].x, P[size_t(j)].y - P[size_t(j - 1)].y};
      const double len = std::hypot(D.x, D.y);
      if (len == 0) break;
      const Mcpoint n{D.y / len, -D.x / len};
      auto at = [&](SInt32 k) { return pixelAt(img, P[size_t(j)].x + k / 2.0 * n.x, P[size_t(j)].y + k / 2.0 * n.y); };
      // If no edges are found these values stay, second - first is -198 and the trace ends at this
      // point.
      SInt32 first = 99, second = -99;
      if (at(0) == 255) {
        // On the body: the run of body about the point, out to both edges.
        // A profile of fixed reach from the point missed the far edge of a
        // body wider than about 1.3 micrometres, or of one whose point lay
        // off its middle, and ended the trace there; the run reaches as far
        // as a body can be wide and never into a neighbour.
        SInt32 lo = 0, hi = 0;
        while (lo > -reach && at(lo - 1) == 255) --lo;
        while (hi < reach && at(hi + 1) == 255) ++hi;
        if (lo > -reach && hi < reach) first = lo, second = hi;
      } else {
        // 128 is neither body nor background, so the first sample cannot pass for an edge. first
        // keeps the first entry into the body, second the last exit.
        SInt32 prev = 128;
        for (SInt32 k = -hw; k <= hw; ++k) {
          const SInt32 v = at(k);
          if (v == 255 && prev == 0 && first == 99) first = k;
          if (v == 0 && prev == 255) second = k - 1;
          prev = v;
        }
      }
      if (second - first < 0) break;
      const double w = (second - first) / scale * 0.5;
      // A body this narrow, in micrometres, is taken as the end of the trace; the first two points
      // are exempt, since they give the starting direction.
      if (j > 2 && w < 0.3) break;
      sumW += w;
      ++count;
      if (pass == 1) N = j;
      // Edges are counted in half-pixel steps, hence R / 2 for pixels: edges at -6 and 8 give R =
      // 1 and a shift of 0.5 pixel. At a scale of 20 their width is 14 / 20 · 0.5 = 0.35.
      const double R = (first + second) / 2.0;
      P[size_t(j)].x += R / 2 * n.x;
      P[size_t(j)].y += R / 2 * n.y;
      sumSq += (R / 2) * (R / 2);
    }
    b.clpoints = N;
    smoothCentreline(b, N);
    smoothCentreline(b, N);
    meanWidth = count ? sumW / count : 0;
    rms = count ? std::sqrt(sumSq / count) : 0;
    // The passes stop once the typical shift is under 0.75 pixel; a fifth pass that ends under 1.0
    // is still accepted below.
    if (rms < 0.75) break;
  }
  // A trace of fewer than four points cannot be smoothed or extended past
  // its ends: such a centre line is not measured.
  b.valid = rms < 1.0 && meanWidth > 0 && N >= 4;
  // The body as drawn is the outline steps' growth wider than the bacterium.
  b.width = single(b.valid ? std::max(meanWidth - kMcOutlinegrowth / scale, 0.0) : meanWidth);
}

// Walks 40 steps from the outer point towards the body and returns the part of the segment beyond
// the last change of pixel value. At the start end, a last change at step 10 gives 1 - 10 / 40 =
// 0.75.
single Mcendfraction(const Mcbacterium& b, SInt16 number, SInt16 from, SInt16 to, const Mcpixels& img,
                     const Mclog& log) {
  const Mcpoint F = b.cl[size_t(from)], T = b.cl[size_t(to)];
  SInt32 prev = 128, last = 0;
  for (SInt32 i = 0; i <= 40; ++i) {
    const SInt32 v = pixelAt(img, F.x + i / 40.0 * (T.x - F.x), F.y + i / 40.0 * (T.y - F.y));
    if (v != prev) last = from <= 1 ? i : i + 1;
    prev = v;
  }
  if (last <= 0) {
    if (log) log("+** Error **  Bacterium #" + Mcint(number, 2) + " length not accurate");
    return 1;
  }
  return single(1.0 - last / 40.0);
}

void Mcmeasurelength(Mcbacterium& b, SInt16 number, const Mcpixels& img, double scale, const Mclog& log) {
  if (!b.valid) {
    b.length = 0;
    return;
  }
  const SInt16 m = b.clpoints;
  auto& P = b.cl;
  // The line is carried on for eight point spacings: with x of 10 and 14 for points 1 and 2, point
  // 0 lies at 90 - 112 = -22. The body's tip is then looked for on this stretch.
  P[0] = {9 * P[1].x - 8 * P[2].x, 9 * P[1].y - 8 * P[2].y};
  P[size_t(m + 1)] = {9 * P[size_t(m)].x - 8 * P[size_t(m - 1)].x, 9 * P[size_t(m)].y - 8 * P[size_t(m - 1)].y};
  const single f0 = Mcendfraction(b, number, 0, 1, img, log);
  const double d01 = dist(P[0], P[1]);
  b.cldist[1] = d01 * f0;
  // Distances count from the tip, so point 0 is negative: a stretch of 32 with fraction 0.75 puts
  // point 1 at 24 and point 0 at -8.
  b.cldist[0] = b.cldist[1] - d01;
  double cum = b.cldist[1];
  for (SInt16 i = 2; i <= m; ++i) {
    cum += dist(P[size_t(i - 1)], P[size_t(i)]);
    b.cldist[size_t(i)] = cum;
  }
  const double dEnd = dist(P[size_t(m)], P[size_t(m + 1)]);
  b.cldist[size_t(m + 1)] = cum + dEnd;
  const single f1 = Mcendfraction(b, number, SInt16(m + 1), m, img, log);
  const double length = (dEnd * f1 + cum) / scale;
  // A length outside 1 to 10 micrometres withdraws valid, even after a good trace.
  b.valid = length > 1 && length < 10;
  b.length = b.valid ? single(length) : 0;
}

void Mclocatecompartments(Mcbacterium& b, double scale, SInt32 height, bool invertY) {
  // Cleared before the early return, so an invalid bacterium does not keep places from before.
  for (SInt16 c = 1; c <= b.inside; ++c) b.comp[size_t(c)].placed = false;
  if (!b.valid || b.length <= 0 || scale <= 0) return;
  const SInt16 m = b.clpoints;
  auto frame = [&](const Mcpoint& p) { return Mcpoint{p.x, invertY ? (height - 1) - p.y : p.y}; };
  for (SInt16 c = 1; c <= b.inside; ++c) {
    Mccompartment& k = b.comp[size_t(c)];
    const Mcpoint q{k.x * scale, k.y * scale};
    auto dsq = [&](const Mcpoint& p0) {
      const Mcpoint p = frame(p0);
      return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    };
    // The nearest centre-line point however far: a search bounded at 999
    // square pixels (0.8 micrometre on the copy at twice the size of a
    // scale of 20) left a compartment near the edge of a bacterium at a
    // larger scale without a place, and it was listed at the end on the
    // centre line. Within the bound the same point is found.
    SInt16 best = 0;
    double minimum = HUGE_VAL;
    for (SInt16 i = 1; i <= m; ++i) {
      const double d = dsq(b.cl[size_t(i)]);
      if (d < minimum) {
        best = i;
        minimum = d;
      }
    }
    if (best == 0) continue;
    minimum = HUGE_VAL;
    SInt16 s = 0;
    double t = 0;
    // The two segments that meet at the nearest point are searched in hundredths. For the first
    // and last points this takes in the extension slots, so Mcmeasurelength must have filled them.
    for (SInt16 seg = SInt16(best - 1); seg <= best; ++seg) {
      const Mcpoint a = b.cl[size_t(seg)], e = b.cl[size_t(seg + 1)];
      for (int j = 0; j < 100; ++j) {
        const double d = dsq({a.x + j / 100.0 * (e.x - a.x), a.y + j / 100.0 * (e.y - a.y)});
        if (d < minimum) {
          minimum = d;
          s = seg;
          t = j / 100.0;
        }
      }
    }
    const double L = (b.cldist[size_t(s)] + (b.cldist[size_t(s + 1)] - b.cldist[size_t(s)]) * t) / scale;
    double T = std::sqrt(minimum) / scale;
    const Mcpoint p0 = frame(b.cl[size_t(s)]), p1 = frame(b.cl[size_t(s + 1)]);
    // The sign of the cross product tells on which side of the segment the compartment lies. Both
    // points go through frame first, so the side is judged in the compartment's own coordinates.
    const double side = (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    if (side < 0) T = -T;
    // Places along and across the body as drawn.
    k.lon = single(L / b.length);
    // The growth taken off in Mctracecentreline is added back, so the edges of the drawn body lie
    // near -0.5 and 0.5.
    k.tran = single(T / (b.width + kMcOutlinegrowth / scale));
    k.placed = true;
  }
}

void Mcmeanandsd(double sum, double sumsq, SInt32 count, double& mean, double& sd) {
  mean = sd = 0;
  if (count <= 0) return;
  mean = sum / count;
  // The deviation divides by count, not count - 1: 2 and 4 give mean 3, variance 20 / 2 - 9 = 1.
  // Rounding can bring the variance slightly below 0, hence the test before the root.
  const double var = sumsq / count - mean * mean;
  sd = var > 0 ? std::sqrt(var) : 0;
}

std::string Mcfixed(double v, int width, int decimals) { return Fixedtext(v, width, decimals); }

std::string Mcint(long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, v);
  return buf;
}

// label takes the place of the six characters that open the other rows and must be as long for the
// picture to line up.
std::vector<std::string> Mcpicture(const std::vector<const Mcbacterium*>& bacts, const std::string& label) {
  std::string up(49, ' '), mid(49, '-'), low(49, ' ');
  for (const Mcbacterium* b : bacts)
    for (SInt16 c = 1; c <= b->inside; ++c) {
      const Mccompartment& k = b->comp[size_t(c)];
      if (!k.placed) continue;
      for (int j = 0; j <= 48; ++j)
        if (std::abs(k.lon - j / 48.0) < 1.0 / 96) {
          std::string& row = k.tran > 0.1 ? up : (k.tran < -0.1 ? low : mid);
          row[size_t(j)] = '\xA5';
        }
    }
  const std::string ruler = "+     " + std::string(49, '-');
  return {ruler, "+    |" + up + "|", label + mid + "|", "+    |" + low + "|", ruler};
}

std::vector<std::string> Mcbacteriatable(const std::vector<Mcbacterium>& bacts, SInt16 count) {
  std::vector<std::string> out = {"+", "+Bac Length Width Comp CoMu", "+--- ------ ----- ---- ----"};
  // Entry 0 is not listed; bacteria are numbered from 1.
  for (SInt16 i = 1; i <= count && size_t(i) < bacts.size(); ++i) {
    const Mcbacterium& b = bacts[size_t(i)];
    std::string s = std::string("+") + Mcint(i, 3) + Mcfixed(b.length, 7, 2) + Mcfixed(b.width, 6, 2) +
                    Mcint(b.inside, 5) + Mcint(b.estimated, 5);
    if (!b.valid) s += "  <<<  CL invalid";
    out.push_back(s);
  }
  out.push_back("+");
  return out;
}

std::vector<std::string> Mcdistributionlines(const std::array<SInt32, 21>& bins) {
  std::vector<std::string> out = {"+", "+     Compartment distribution along bacteria", "+",
                                  "+     0    5   10   15   20   25   30   35   40",
                                  "+     +----+----+----+----+----+----+----+----+"};
  for (int k = 0; k <= 20; ++k) {
    std::string s = k % 2 == 0 ? std::string("+") + Mcfixed(k / 20.0, 4, 2) + " |" : "+     |";
    // Bars stop at 40 stars, the width of the ruler, so a fuller bin looks the same as one of 40.
    s += std::string(size_t(std::clamp<SInt32>(bins[size_t(k)], 0, 40)), '*');
    out.push_back(s);
  }
  out.push_back("+");
  return out;
}

std::vector<std::string> Mchistogramlines(SInt16 bacteria, SInt16 compartments, SInt32 inBacteria,
                                          const std::array<SInt32, 26>& histo) {
  std::vector<std::string> out = {
      "+Num Bacterial Cells = " + Mcint(bacteria, 3), "+Num Compartments    = " + Mcint(compartments, 3),
      "+Compart In Bacteria = " + Mcint(inBacteria, 3),
      "+Mean Compartm/Cell  = " + Mcfixed(bacteria > 0 ? double(inBacteria) / bacteria : 0.0, 6, 2), "+",
      "+        0    5   10   15   20   25   30   35   40", "+#C  #B  +----+----+----+----+----+----+----+----+"};
  for (int k = 0; k <= 20; ++k)
    out.push_back(std::string("+") + Mcint(k, 2) + Mcint(histo[size_t(k)], 4) + "  |" +
                  std::string(size_t(std::clamp<SInt32>(histo[size_t(k)], 0, 40)), '*'));
  out.push_back("+");
  return out;
}

// The more compartments, the smaller the step, and the result is 254 over a whole number: 10000
// give w = 20, m = 13 and 19.54, while 1000 reach the limit of 128 and give 127.
single Mcdensityincrement(SInt32 compartmentsCounted) {
  // No compartment at all gives the strongest weight; nothing is added then.
  const SInt32 w = std::clamp<SInt32>(compartmentsCounted > 0 ? 200000 / compartmentsCounted : 128, 4, 128);
  const SInt32 m = Roundaway(254.0 / w);
  return single(254.0f / single(m));
}

void Mcadddensity(Mcgrid& g, single lon, single tran, SInt16 mult, single inc) {
  // lon 0 to 1 maps to 0 to 100 and tran -0.5 to 0.5 to 0 to 50, so the middle of a body falls on
  // 50, 25. Places outside are dropped, not moved to the edge.
  const SInt32 J = Roundaway(100.0 * lon), L = Roundaway(50.0 * tran + 25);
  if (J < 0 || J > 100 || L < 0 || L > 50) return;
  g[size_t(J)][size_t(L)] += Roundaway(double(mult) * inc);
}

// The weights add up to 32: a lone cell of 32 becomes 20, with 2 at its sides and 1 at its
// corners. s and d must be different grids, as the neighbours are read while d is written.
void Mcsmoothpass(const Mcgrid& s, Mcgrid& d) {
  for (int L = 0; L <= 49; ++L)
    for (int J = 0; J <= 99; ++J) {
      if (J == 0 || L == 0) {
        d[size_t(J)][size_t(L)] = s[size_t(J)][size_t(L)];
        continue;
      }
      auto v = [&](int a, int b) { return SInt64(s[size_t(a)][size_t(b)]); };
      const SInt64 sum = v(J - 1, L - 1) + 2 * v(J, L - 1) + v(J + 1, L - 1) + 2 * v(J - 1, L) + 20 * v(J, L) +
                         2 * v(J + 1, L) + v(J - 1, L + 1) + 2 * v(J, L + 1) + v(J + 1, L + 1);
      d[size_t(J)][size_t(L)] = Roundaway(double(sum) / 32.0);
    }
}

// The passes do not write the last row and column, so g keeps its unsmoothed values there.
void Mcsmoothgrid(Mcgrid& g) {
  // The scratch grid's last row and column are never written: 0.
  Mcgrid scratch{};
  Mcsmoothpass(g, scratch);
  Mcsmoothpass(scratch, g);
}

// Averages each pixel with the one opposite it under a half turn and writes the result to both;
// halves round up, so 10 and 13 give 12. With an odd height the middle row stays as it is.
void Mcsymmetrizehalfturn(UInt8* base, SInt32 rowBytes, SInt32 width, SInt32 height) {
  for (SInt32 y = 0; y < height / 2; ++y) {
    UInt8* r1 = base + ptrdiff_t(y) * rowBytes;
    UInt8* r2 = base + ptrdiff_t(height - 1 - y) * rowBytes;
    std::vector<UInt8> l1(r1, r1 + width), l2(r2, r2 + width);
    for (SInt32 x = 0; x < width; ++x) {
      const SInt32 xp = width - 1 - x;
      const UInt8 v = UInt8((SInt32(l1[size_t(x)]) + SInt32(l2[size_t(xp)]) + 1) / 2);
      r1[x] = v;
      r2[xp] = v;
    }
  }
}
