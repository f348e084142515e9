// Real files against another program's reading of them. The samples folder
// keeps, per file, the peer's nine fixed pixels and 8 x 8 block means of
// every channel (peer-pixels/NAME.txt); this reads that listing and holds an
// image window against it: the size, the orientation (of the eight flips and
// turns the identity must fit best), then the straight-line fit
// peer = s x value + c, the unit's kind and the physical size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "measure/calibration.h"
#include "platform/memory/memory.h"

namespace peerpixels {

struct Channel {
  std::string title;
  int w = 0, h = 0;
  double xreal = 0, yreal = 0;
  std::string xyunit;  // "-": the peer gives no physical size
  std::string unit;    // "-": no value unit
  double min = 0, max = 0;
  struct Point {
    int x, y;
    double v;
  };
  // The nine fixed pixels; for images under 8 pixels either way, every pixel.
  std::vector<Point> pixels;
  std::vector<double> blocks;  // 64 block means, block row by block row
};

// The channels of peer-pixels/NAME.txt beside the samples; empty when the
// file is absent or lists none.
inline std::vector<Channel> Read(const std::string& path) {
  std::vector<Channel> out;
  std::ifstream in(path);
  std::string line;
  Channel c;
  bool inChannel = false;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "channel") {
      c = Channel();
      inChannel = true;
    } else if (!inChannel) {
      continue;
    } else if (key == "title") {
      const size_t a = line.find('\''), b = line.rfind('\'');
      if (a != std::string::npos && b > a) c.title = line.substr(a + 1, b - a - 1);
    } else if (key == "size") {
      s >> c.w >> c.h;
    } else if (key == "physical") {
      s >> c.xreal >> c.yreal >> c.xyunit;
    } else if (key == "unit") {
      s >> c.unit;
    } else if (key == "min") {
      s >> c.min;
    } else if (key == "max") {
      s >> c.max;
    } else if (key == "pixel") {
      Channel::Point p{};
      s >> p.x >> p.y >> p.v;
      c.pixels.push_back(p);
    } else if (key == "block") {
      int j;
      s >> j;
      double v;
      while (s >> v) c.blocks.push_back(v);
    } else if (key == "row") {
      int y;
      s >> y;
      double v;
      int x = 0;
      while (s >> v) c.pixels.push_back({x++, y, v});
    } else if (key == "end") {
      out.push_back(c);
      inChannel = false;
    }
  }
  return out;
}

// The factor to SI base units of a unit as the program or the peer spells it
// (Mac Roman: 0xB5 micro, 0x81 the ångström, 0xA1 the degree), and the base.
inline double Unitfactor(const std::string& u, std::string* base = nullptr) {
  static const char* const kBases[] = {"m", "V", "A", "N", "Hz", "deg", "s", "K", "Pa", "F", "S", "W", "HU", "Gy"};
  auto isBase = [&](const std::string& b) {
    for (const char* k : kBases)
      if (b == k) return true;
    return false;
  };
  auto set = [&](const std::string& b, double f) {
    if (base) *base = b;
    return f;
  };
  if (u == "\x81" || u == "\xC5") return set("m", 1e-10);
  // Reciprocal lengths (a diffraction pattern's "1/nm", the peer's "m^-1").
  if (u.size() > 2 && u.ends_with("^-1")) return set("1/" + u.substr(0, u.size() - 3), 1 / Unitfactor(u.substr(0, u.size() - 3)));
  if (u.size() > 2 && u.starts_with("1/")) {
    std::string b;
    const double f = Unitfactor(u.substr(2), &b);
    return set("1/" + b, 1 / f);
  }
  if (u == "\xA1" || u == "\xB0" || u == "\xC2\xB0" || u == "degrees") return set("deg", 1);
  if (isBase(u)) return set(u, 1);
  static const std::pair<char, double> kPrefix[] = {{'f', 1e-15}, {'p', 1e-12}, {'n', 1e-9}, {'\xB5', 1e-6},
                                                    {'u', 1e-6},  {'m', 1e-3},  {'c', 1e-2}, {'k', 1e3},
                                                    {'M', 1e6},   {'G', 1e9}};
  if (u.size() > 1)
    for (const auto& [c, f] : kPrefix)
      if (u[0] == c && isBase(u.substr(1))) return set(u.substr(1), f);
  return set(u, 1);
}

// One image of the program: a window, or one slice of a stack window.
struct Image {
  PicInfo* pic = nullptr;
  int slice = 0;  // 0: the window's own pixels
  UInt8 at(int x, int y) const {
    const UInt8* base = reinterpret_cast<const UInt8*>(pic->PixelBase);
    if (slice > 0 && pic->StackInfo && pic->StackInfo->PicBaseH[slice])
      base = reinterpret_cast<const UInt8*>(*pic->StackInfo->PicBaseH[slice]);
    return base[SInt64(y) * pic->RowBytes + x];
  }
};

// What holding one image against one peer channel found.
struct Finding {
  bool sized = false;   // W x H (or turned)
  int orientation = -1;  // 0 is the identity
  double r = 0;          // correlation of the fit
  double s = 0, c = 0;   // peer = s x value + c, the value in SI units where calibrated
  double se = 0;         // the standard error of s
  // The program shows 254 grey levels: one of them in the peer's units, the
  // root mean square of the fit's residuals and the span of the points fitted.
  double level = 0, rms = 0, spread = 0;
  // How closely s can be known: 0.5 %, or what the grey levels and the
  // scatter of the fit allow where a channel's values crowd into a few levels
  // (a flat channel with a few far outliers).
  double sTolerance() const {
    const double a = std::fabs(s) > 0 ? std::fabs(s) : 1;
    return std::max({0.005, 3 * se / a, spread > 0 ? level / spread : 0.0});
  }
  // The values agree up to the grey levels.
  bool fits() const { return std::fabs(r) > 0.99 || (level > 0 && rms <= level); }
  bool calibrated = false;
  std::string programUnit, peerUnit;
  bool sameKind = true;
  double sizeRatio = 1;  // program's physical width over the peer's (1 when either has none)
  std::string text() const {
    char b[256];
    std::snprintf(b, sizeof b, "orientation %d, r %.5f, s %.6g (within %.2g), c %.4g, units '%s' / '%s', size ratio %.4f",
                  orientation, r, s, sTolerance(), c, programUnit.c_str(), peerUnit.c_str(), sizeRatio);
    return b;
  }
};

// The pixel of the program's image under peer pixel (x, y) when the image
// is turned or flipped by orientation o (0 identity, 1 mirror left-right,
// 2 upside down, 3 both, 4-7 the same after a swap of x and y).
inline void Place(int o, int x, int y, int w, int h, int* px, int* py) {
  if (o & 1) x = w - 1 - x;
  if (o & 2) y = h - 1 - y;
  if (o & 4) std::swap(x, y);
  *px = x;
  *py = y;
}

// Holds `img` against `peer`. Values of a calibrated image are taken in SI
// base units, so that s is 1 where both agree; `peerRowsUp` turns the peer's
// rows round first (its y counting up the display, as for FITS).
inline Finding Compare(const Image& img, const Channel& peer, bool peerRowsUp = false) {
  Finding f;
  PicInfo* p = img.pic;
  const int W = p->ImageWidth, H = p->ImageHeight;
  f.sized = (W == peer.w && H == peer.h) || (W == peer.h && H == peer.w);
  if (!f.sized) return f;
  Info = p;
  Generatevalues();
  f.calibrated = p->DensityFunction != 10;
  f.programUnit = f.calibrated ? p->ZUnit.str() : "-";
  f.peerUnit = peer.unit;
  std::string pb, qb;
  const double zf = f.calibrated ? Unitfactor(f.programUnit, &pb) : 1.0;
  Unitfactor(peer.unit, &qb);
  f.sameKind = !f.calibrated || peer.unit == "-" || pb == qb;
  auto value = [&](int x, int y) { return Cvalue[img.at(x, y)] * zf; };
  const double levelHere = std::fabs(Cvalue[1] - Cvalue[254]) / 253 * zf;
  const int w = peer.w, h = peer.h;
  auto peerY = [&](int y) { return peerRowsUp ? h - 1 - y : y; };
  struct Fit {
    double r, s, c, se, rms = 0, spread = 0;
  };
  auto fit = [&](int o) -> Fit {
    const int tw = (o & 4) ? h : w, th = (o & 4) ? w : h;
    if (tw != W || th != H) return {-2, 0, 0, 0};
    std::vector<double> a, b;
    for (const auto& pt : peer.pixels) {
      int x, y;
      Place(o, pt.x, peerY(pt.y), w, h, &x, &y);
      a.push_back(value(x, y));
      b.push_back(pt.v);
    }
    if (peer.blocks.size() == 64)
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
          double sum = 0;
          int n = 0;
          for (int y = j * h / 8; y < (j + 1) * h / 8; ++y)
            for (int x = i * w / 8; x < (i + 1) * w / 8; ++x) {
              int px, py;
              Place(o, x, peerY(y), w, h, &px, &py);
              sum += value(px, py);
              ++n;
            }
          a.push_back(n ? sum / n : 0);
          b.push_back(peer.blocks[size_t(j * 8 + i)]);
        }
    const double n = double(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double saa = 0, sbb = 0, sab = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      saa += (a[i] - ma) * (a[i] - ma);
      sbb += (b[i] - mb) * (b[i] - mb);
      sab += (a[i] - ma) * (b[i] - mb);
    }
    // A constant image against a constant peer agrees (block means of one
    // value may differ in their last bits).
    const bool flatA = saa <= 1e-20 * ma * ma * n, flatB = sbb <= 1e-20 * mb * mb * n;
    if (flatA || flatB || saa == 0 || sbb == 0) {
      const bool same = (flatA || saa == 0) && (flatB || sbb == 0);
      return {same ? 1.0 : 0.0, 1.0, mb - ma, 0.0};
    }
    const double s = sab / saa, c = mb - s * ma;
    // The standard error of the slope: the program's values are grey
    // levels, and a channel whose few outliers stretch the levels apart
    // fits no better than they allow.
    double res = 0;
    for (size_t i = 0; i < a.size(); ++i) res += (b[i] - s * a[i] - c) * (b[i] - s * a[i] - c);
    const double se = n > 2 ? std::sqrt(res / (n - 2) / saa) : 0.0;
    const auto [lo, hi] = std::minmax_element(b.begin(), b.end());
    return {sab / std::sqrt(saa * sbb), s, c, se, std::sqrt(res / n), *hi - *lo};
  };
  double best = -3;
  for (int o = 0; o < 8; ++o) {
    const Fit t = fit(o);
    if (t.r < -1.5) continue;  // the turn does not fit the image's size
    // An uncalibrated image may show higher values darker: the sign is the
    // display's, so orientation is judged by the size of the correlation.
    const double score = f.calibrated ? t.r : std::fabs(t.r);
    if (score > best + 1e-9) {
      best = score;
      f.orientation = o;
      f.r = t.r;
      f.s = t.s;
      f.c = t.c;
      f.se = t.se;
      f.rms = t.rms;
      f.spread = t.spread;
    }
  }
  f.level = levelHere * std::fabs(f.s);
  if (peer.xyunit != "-" && p->ScanSizeX > 0) {
    const double mine = p->ScanSizeX * Unitfactor(p->XYUnit.str());
    const double theirs = (W == peer.w ? peer.xreal : peer.yreal);
    if (theirs > 0) f.sizeRatio = mine / theirs;
  }
  return f;
}

// An image levelled as it was read against the peer's unlevelled reading:
// the same plane (order 1) or quadric (order 2), fitted to each over the
// peer's points (the nine pixels and the block means, each block at its
// mean place), is taken from both, and what is left of the peer's values is
// s times what is left of the program's (in SI units), with correlation r.
// Levelling removes such a surface, so s is the Z scale of the values the
// levelling wrote, whatever surface it took.
struct Detrended {
  double s = 0, r = 0;
};
inline Detrended Compareleveled(const Image& img, const Channel& peer, int order) {
  PicInfo* p = img.pic;
  Detrended out;
  if (p->ImageWidth != peer.w || p->ImageHeight != peer.h || peer.blocks.size() != 64) return out;
  Info = p;
  Generatevalues();
  const double zf = p->DensityFunction != 10 ? Unitfactor(p->ZUnit.str()) : 1.0;
  const int w = peer.w, h = peer.h;
  std::vector<double> xs, ys, a, b;
  for (const auto& pt : peer.pixels) {
    xs.push_back(pt.x);
    ys.push_back(pt.y);
    a.push_back(Cvalue[img.at(pt.x, pt.y)] * zf);
    b.push_back(pt.v);
  }
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const int x0 = i * w / 8, x1 = (i + 1) * w / 8, y0 = j * h / 8, y1 = (j + 1) * h / 8;
      double sum = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += Cvalue[img.at(x, y)] * zf;
      xs.push_back((x0 + x1 - 1) / 2.0);
      ys.push_back((y0 + y1 - 1) / 2.0);
      a.push_back(sum / std::max(1, (x1 - x0) * (y1 - y0)));
      b.push_back(peer.blocks[size_t(j * 8 + i)]);
    }
  // The surface's terms at each point, in place of x and y from -1 to 1.
  const size_t n = xs.size(), k = order >= 2 ? 6 : 3;
  auto term = [&](size_t i, size_t t) {
    const double x = 2 * xs[i] / std::max(1, w - 1) - 1, y = 2 * ys[i] / std::max(1, h - 1) - 1;
    const double v[6] = {1, x, y, x * x, x * y, y * y};
    return v[t];
  };
  // What is left of v once the least-squares surface is taken from it.
  auto residual = [&](const std::vector<double>& v) {
    std::vector<double> m(k * (k + 1), 0.0);  // the normal equations, augmented
    for (size_t i = 0; i < n; ++i)
      for (size_t r = 0; r < k; ++r) {
        for (size_t c = 0; c < k; ++c) m[r * (k + 1) + c] += term(i, r) * term(i, c);
        m[r * (k + 1) + k] += term(i, r) * v[i];
      }
    for (size_t c = 0; c < k; ++c) {
      size_t best = c;
      for (size_t r = c + 1; r < k; ++r)
        if (std::fabs(m[r * (k + 1) + c]) > std::fabs(m[best * (k + 1) + c])) best = r;
      for (size_t t = 0; t <= k; ++t) std::swap(m[c * (k + 1) + t], m[best * (k + 1) + t]);
      for (size_t r = 0; r < k; ++r) {
        if (r == c || m[c * (k + 1) + c] == 0) continue;
        const double f = m[r * (k + 1) + c] / m[c * (k + 1) + c];
        for (size_t t = 0; t <= k; ++t) m[r * (k + 1) + t] -= f * m[c * (k + 1) + t];
      }
    }
    std::vector<double> out(v);
    for (size_t i = 0; i < n; ++i)
      for (size_t t = 0; t < k; ++t)
        if (m[t * (k + 1) + t] != 0) out[i] -= term(i, t) * m[t * (k + 1) + k] / m[t * (k + 1) + t];
    return out;
  };
  const std::vector<double> ra = residual(a), rb = residual(b);
  double aa = 0, bb = 0, ab = 0;
  for (size_t i = 0; i < n; ++i) aa += ra[i] * ra[i], bb += rb[i] * rb[i], ab += ra[i] * rb[i];
  if (aa > 0 && bb > 0) {
    out.s = ab / aa;
    out.r = ab / std::sqrt(aa * bb);
  }
  return out;
}

}  // namespace peerpixels
