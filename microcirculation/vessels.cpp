#include "microcirculation/vessels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/numbers.h"

namespace {

bool inside(const Pixelplane& p, SInt32 y, SInt32 x) { return x >= 0 && y >= 0 && x < p.width && y < p.height; }

// The 8-connected segment of 255 through (y, x), as a list of pixel indices;
// label marks the pixels with id.
void traceSegment(const Pixelplane& p, SInt32 y, SInt32 x, std::vector<SInt32>& label, SInt32 id,
                  std::vector<SInt32>& pixels) {
  pixels.clear();
  if (!inside(p, y, x) || p.row(y)[x] != 255) return;
  const SInt32 w = p.width;
  std::vector<SInt32> stack{y * w + x};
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

double Ridgestrength(SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e) {
  const double n = (c < a && c < e) ? 0.0 : double(c - a) * double(c - e);
  return n / (double(std::abs(c - b) + 2) * double(std::abs(c - d) + 2));
}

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
  std::vector<UInt8> line(static_cast<size_t>(w));
  bool stopped = false;
  for (SInt32 i = 4; i <= h - 5; ++i) {
    std::memcpy(line.data(), usm.row(i), size_t(w));
    const UInt8* rows[9];
    for (SInt32 r = -4; r <= 4; r += 2) rows[r + 4] = usm.row(i + r);
    for (SInt32 j = 4; j <= w - 5; ++j) {
      const SInt32 c = rows[4][j];
      double best = 0;
      bool first = true;
      for (SInt32 pass = 0; pass < 2; ++pass)
        for (const auto& o : k) {
          const auto at = [&](const SInt32* off) { return SInt32(rows[4 + off[0]][j + off[1]]); };
          const SInt32 a = at(o[0]), e = at(o[1]), b = at(o[2]), d = at(o[3]);
          const double s = pass == 0 ? Ridgestrength(a, b, c, d, e) : Ridgestrength(b, a, c, e, d);
          if (first || s > best) best = s;
          first = false;
        }
      line[size_t(j)] = UInt8(std::clamp(Roundaway(best * 64.0), 0, 255));
      if (stopped || (abort && abort())) {
        stopped = true;
        break;
      }
    }
    std::memcpy(out.row(i), line.data(), size_t(w));
  }
}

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

SInt32 Countringbranches(const UInt8* ring, SInt32 n) {
  SInt32 count = 0;
  for (SInt32 k = 1; k <= n; ++k)
    if (ring[k] == 255 && ring[k - 1] == 0) ++count;
  return count;
}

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
      if (SInt32(junctions.size()) < kMaxjunctions) {
        junctions.push_back(p);
      } else {
        if (beep) beep();
        junctions.back() = p;
      }
    }
  for (const Vesselpoint& j : junctions)
    for (SInt32 y = j.v - 2; y <= j.v + 2; ++y)
      for (SInt32 x = j.h - 2; x <= j.h + 2; ++x)
        if (inside(skel, y, x)) skel.row(y)[x] = 0;
  return found;
}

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

Crossprofile Measurediameter(const Pixelplane& s, SInt32 approxlength, SInt32 approxwidth) {
  Crossprofile out;
  const SInt32 W = s.width, H = s.height;
  if (W <= 0 || H <= 0) return out;
  const SInt32 x0 = std::max(0, (W - approxlength) / 2), x1 = std::min(W - 1, (W + approxlength) / 2);
  const SInt32 mid = H / 2, half3 = 3 * std::max(0, approxwidth) / 4;
  const SInt32 y0 = std::max(0, mid - half3), y1 = std::min(H - 1, mid + half3);
  if (x1 < x0 || y1 < y0) return out;
  std::vector<SInt32> P(size_t(H), 0);
  for (SInt32 y = y0; y <= y1; ++y) {
    SInt32 sum = 0;
    for (SInt32 x = x0; x <= x1; ++x) sum += s.row(y)[x];
    P[size_t(y)] = sum;
  }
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
    const double fl = at(l) == at(l - 1) ? 0.5 : double(at(l) - half) / double(at(l) - at(l - 1));
    const double fr = at(r) == at(r + 1) ? 0.5 : double(at(r) - half) / double(at(r) - at(r + 1));
    out.width = std::max(0.0, (r + fr) - (l - fl));
  }
  const SInt32 a = at(p - 6), b = at(p + 6);
  const SInt32 below = max - std::max(a, b);
  // A flat top (the peak matched 6 rows away) is not a peak at all.
  out.asymmetry = below > 0 ? double(max - std::min(a, b)) / double(below) : 1e9;
  const SInt32 e = (at(mid - 9) + at(mid + 9)) / 2;
  out.contrast = 100.0 * double(max - e) / double(max);
  return out;
}

double Tissuespread(const Pixelplane& f, Rect r) {
  constexpr SInt32 kHalf = 8, kStep = 2;
  const SInt32 top = std::max<SInt32>(0, r.top), left = std::max<SInt32>(0, r.left);
  const SInt32 bottom = std::min<SInt32>(f.height, r.bottom), right = std::min<SInt32>(f.width, r.right);
  // Each pixel against the median of its square (every second pixel of it):
  // beside a vessel the median is still the tissue's, so only the vessel's
  // own pixels stand out, and they are a minority.
  std::vector<UInt8> square;
  std::vector<double> dev;
  for (SInt32 y = top + kHalf; y < bottom - kHalf; y += kStep)
    for (SInt32 x = left + kHalf; x < right - kHalf; x += kStep) {
      square.clear();
      for (SInt32 dy = -kHalf; dy <= kHalf; dy += kStep)
        for (SInt32 dx = -kHalf; dx <= kHalf; dx += kStep) square.push_back(f.row(y + dy)[x + dx]);
      std::nth_element(square.begin(), square.begin() + ptrdiff_t(square.size() / 2), square.end());
      dev.push_back(std::fabs(double(f.row(y)[x]) - square[square.size() / 2]));
    }
  if (dev.empty()) return 0;
  std::nth_element(dev.begin(), dev.begin() + ptrdiff_t(dev.size() / 2), dev.end());
  return 1.4826 * dev[dev.size() / 2];
}

double Vesselrise(const Pixelplane& f, const Centreline& line, double offset) {
  const SInt32 n = SInt32(std::min(line.x.size(), line.y.size()));
  if (n < 5) return NAN;
  const auto sample = [&](double x, double y, double& v) {
    const SInt32 xi = SInt32(std::floor(x)), yi = SInt32(std::floor(y));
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
    if (sample(x, y, m) && sample(x - offset * c, y - offset * s, a) && sample(x + offset * c, y + offset * s, b))
      rise.push_back(m - 0.5 * (a + b));
  }
  if (rise.size() < 5) return NAN;
  std::nth_element(rise.begin(), rise.begin() + ptrdiff_t(rise.size() / 2), rise.end());
  return rise[rise.size() / 2];
}
