// Quadrant registration of video frames (see mcaregister.h).
#include "microcirculation/mcaregister.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "base/numbers.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "microcirculation/vessels.h"
#include "process/neighbourhood.h"

namespace {

// Measures how far four squares of a frame have moved against a reference, writing whole-pixel
// shifts to Sh. buildWindow merges neighbouring frames, filters them and sharpens the result into
// gPass.window; transformSquare takes one square of it to the frequency domain;
// Measurequadrantshifts correlates that with the stored reference and looks for the peak. The
// order is open, make the reference, measure any number of frames, close; measuring without a
// reference changes nothing. All of this shares the single gPass, so only one pass can exist at a
// time, and the video must keep its size while it is open.
constexpr SInt32 kHalf = kSquare / 2 + 1;  // complex columns of a real transform
constexpr SInt32 kUsmRadius = 15;           // the 31 x 31 unsharp mask
constexpr double kUsmSpread = 210.0;        // h (h - 1)

// The work state of a pass: the projection of a window (W x H), the
// reference transforms of the four squares, and the transform buffers.
struct Pass {
  bool open = false;
  SInt32 w = 0, h = 0;
  std::vector<UInt8> window;
  std::vector<float> blur, tmp;
  // Indexed by square number 1 to 4; entry 0 stays empty. These are copies, so building another
  // window does not disturb them.
  std::array<std::vector<std::complex<double>>, 5> ref;
  bool haveRef = false;
  // The texture of each square of the last window built, before the unsharp mask.
  std::array<double, 5> texture{};
  // Both plans are bound to these two buffers when they are made, so the buffers must live as long
  // as the plans and must not be reallocated.
  double* real = nullptr;
  fftw_complex* spec = nullptr;
  fftw_plan forward = nullptr, inverse = nullptr;
};
Pass gPass;

// The null tests let this run on a pass that was opened only in part or is closed already. The
// final assignment also empties the vectors and clears haveRef, so no old reference survives.
void freePass() {
  if (gPass.forward) fftw_destroy_plan(gPass.forward);
  if (gPass.inverse) fftw_destroy_plan(gPass.inverse);
  if (gPass.real) fftw_free(gPass.real);
  if (gPass.spec) fftw_free(gPass.spec);
  gPass = Pass{};
}

const UInt8* frame(const PicInfo* v, SInt32 s) {
  return reinterpret_cast<const UInt8*>(*v->StackInfo->PicBaseH[s]);
}

// The unsharp mask p - blur(p) with a Gaussian of the mask's spread, the
// partial kernel normalised at the edges, mapped linearly onto 0..255.
void unsharp(std::vector<UInt8>& img, SInt32 w, SInt32 h) {
  static std::array<float, 2 * kUsmRadius + 1> g = [] {
    std::array<float, 2 * kUsmRadius + 1> k{};
    // At the rim the weight is still exp(-225 / 210), about 0.34, so the kernel is cut off well
    // before it fades out. Dividing by the sum of the weights is therefore essential.
    for (SInt32 i = -kUsmRadius; i <= kUsmRadius; ++i) k[size_t(i + kUsmRadius)] = float(std::exp(-i * i / kUsmSpread));
    return k;
  }();
  std::vector<float>& t = gPass.tmp;
  std::vector<float>& b = gPass.blur;
  t.assign(size_t(w) * size_t(h), 0.0f);
  // The vertical pass adds into this buffer, so it must start at zero.
  b.assign(size_t(w) * size_t(h), 0.0f);
  float full = 0;
  for (float k : g) full += k;
  const float inv = 1.0f / full;
  std::vector<float> rowf(size_t(w) + 2 * kUsmRadius);
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* row = img.data() + size_t(y) * size_t(w);
    float* out = t.data() + size_t(y) * size_t(w);
    for (SInt32 x = 0; x < w; ++x) rowf[size_t(x + kUsmRadius)] = row[x];
    for (SInt32 x = 0; x < w; ++x) {
      const bool edge = x < kUsmRadius || x >= w - kUsmRadius;
      // Near an edge only the offsets that stay inside the row are used: at x = 5 in a wide row
      // they run from -5 to 15, which makes 21 weights instead of 31.
      const SInt32 a = edge ? std::max<SInt32>(-kUsmRadius, -x) : -kUsmRadius;
      const SInt32 z = edge ? std::min<SInt32>(kUsmRadius, w - 1 - x) : kUsmRadius;
      const float* c = rowf.data() + x + kUsmRadius;
      float sum = 0;
      if (!edge) {
        for (SInt32 i = -kUsmRadius; i <= kUsmRadius; ++i) sum += g[size_t(i + kUsmRadius)] * c[i];
        out[x] = sum * inv;
        continue;
      }
      // The partial kernel at the edges, normalised by its own weight.
      float wsum = 0;
      for (SInt32 i = a; i <= z; ++i) {
        sum += g[size_t(i + kUsmRadius)] * c[i];
        wsum += g[size_t(i + kUsmRadius)];
      }
      out[x] = sum / wsum;
    }
  }
  // Vertical pass row by row, so that the inner loop runs along the rows.
  for (SInt32 y = 0; y < h; ++y) {
    float* out = b.data() + size_t(y) * size_t(w);
    const SInt32 a = std::max<SInt32>(-kUsmRadius, -y), z = std::min<SInt32>(kUsmRadius, h - 1 - y);
    float norm = 0;
    for (SInt32 j = a; j <= z; ++j) {
      const float k = g[size_t(j + kUsmRadius)];
      norm += k;
      const float* src = t.data() + size_t(y + j) * size_t(w);
      for (SInt32 x = 0; x < w; ++x) out[x] += k * src[x];
    }
    for (SInt32 x = 0; x < w; ++x) out[x] /= norm;
  }
  float lo = 1e30f, hi = -1e30f;
  for (size_t i = 0; i < b.size(); ++i) {
    // The blur is replaced by the difference while img still holds the original pixels. The
    // extremes must be known before any pixel can be scaled, hence the second loop.
    b[i] = float(img[i]) - b[i];
    lo = std::min(lo, b[i]);
    hi = std::max(hi, b[i]);
  }
  // A flat difference has no range to divide by; scale 0 then turns the whole image to 0.
  const float scale = hi > lo ? 255.0f / (hi - lo) : 0.0f;
  for (size_t i = 0; i < b.size(); ++i) img[i] = UInt8(std::clamp(Roundaway((b[i] - lo) * scale), 0, 255));
}

void stretch(std::vector<UInt8>& img) {
  std::array<SInt32, 256> raw{}, smooth{};
  for (UInt8 v : img) ++raw[v];
  for (SInt32 b = 0; b < 256; ++b) {
    const SInt32 a = std::max<SInt32>(b - 1, 0), z = std::min<SInt32>(b + 1, 255);
    SInt32 s = 0;
    for (SInt32 k = a; k <= z; ++k) s += raw[size_t(k)];
    // Integer division: away from the ends, a lone count of 1 or 2 disappears. The two end bins
    // average over two bins instead of three.
    smooth[size_t(b)] = s / (z - a + 1);
  }
  SInt32 lo = 0, hi = 250;
  Contrastlimits(smooth, lo, hi);
  // Without a range the image stays as it is, which also keeps the division below from meeting
  // zero.
  if (hi <= lo) return;
  std::array<UInt8, 256> lut{};
  for (SInt32 v = 0; v < 256; ++v)
    lut[size_t(v)] = UInt8(std::clamp(Roundaway(double(v - lo) * 255.0 / double(hi - lo)), 0, 255));
  for (UInt8& v : img) v = lut[v];
}

// Forward transform of square q of the window image into out.
void transformSquare(SInt16 q, std::vector<std::complex<double>>& out) {
  SInt32 left = 0, top = 0;
  Squareorigin(q, gPass.w, gPass.h, left, top);
  for (SInt32 y = 0; y < kSquare; ++y) {
    const UInt8* row = gPass.window.data() + size_t(top + y) * size_t(gPass.w) + size_t(left);
    for (SInt32 x = 0; x < kSquare; ++x) gPass.real[y * kSquare + x] = row[x];
  }
  fftw_execute(gPass.forward);
  out.resize(size_t(kSquare) * kHalf);
  // The result is copied out because the next square, and the inverse transform too, overwrite
  // gPass.spec. Real input needs only 65 of the 128 columns, the others being their mirrored
  // conjugates.
  for (size_t i = 0; i < out.size(); ++i) out[i] = {gPass.spec[i][0], gPass.spec[i][1]};
}

bool buildWindow(SInt32 a) {
  const PicInfo* v = Mcavideoinfo;
  if (!gPass.open || !Mcaimageopen(v) || !v->StackInfo) return false;
  // The smaller count wins, so a Numframes larger than the stack cannot lead to a slice that is
  // not there.
  const SInt32 n = std::min<SInt32>(Numframes, v->StackInfo->nSlices);
  if (n < 1) return false;
  SInt32 first = 1, last = 1;
  Framewindow(std::clamp<SInt32>(a, 1, n), n, first, last);
  const SInt32 w = gPass.w, h = gPass.h;
  std::vector<UInt8>& img = gPass.window;
  // The maximum below builds on what the buffer holds, so the previous window must be wiped first.
  std::fill(img.begin(), img.end(), UInt8(0));
  for (SInt32 s = first; s <= last; ++s) {
    const UInt8* src = frame(v, s);
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* row = src + size_t(y) * size_t(v->RowBytes);
      UInt8* out = img.data() + size_t(y) * size_t(w);
      for (SInt32 x = 0; x < w; ++x) out[x] = std::max(out[x], row[x]);
    }
  }
  Pixelplane plane{img.data(), w, w, h};
  const Rect all{0, 0, SInt16(h), SInt16(w)};
  Filterparams median;
  median.kind = kReduceNoise;
  Filterplane(plane, all, median, nullptr, nullptr);
  Filterparams smooth;
  smooth.kind = kSmooth;
  Filterplane(plane, all, smooth, nullptr, nullptr);
  for (SInt16 q = 1; q <= 4; ++q) {
    SInt32 left = 0, top = 0;
    Squareorigin(q, w, h, left, top);
    // Taken before the unsharp mask, which spreads even tiny differences over 0 to 255 and would
    // make an almost empty square look textured.
    gPass.texture[size_t(q)] = Tissuespread(plane, Rect{SInt16(top), SInt16(left), SInt16(top + kSquare), SInt16(left + kSquare)});
  }
  unsharp(img, w, h);
  stretch(img);
  return true;
}

}  // namespace

void Framewindow(SInt32 a, SInt32 n, SInt32& first, SInt32& last) {
  if (a <= 4) {
    first = 1;
    last = 4;
  } else if (a <= n - 5) {
    // In a video of 100 frames, frame 50 gives 46 to 54. The start has a window of four frames,
    // the end one of five.
    first = a - 4;
    last = a + 4;
  } else {
    first = n - 4;
    last = n;
  }
  // Matters for very short videos: with three frames, 1 to 4 shrinks to 1 to 3. The last frame is
  // clamped against the first, so the window is never empty.
  first = std::clamp<SInt32>(first, 1, std::max<SInt32>(n, 1));
  last = std::clamp<SInt32>(last, first, std::max<SInt32>(n, 1));
}

void Squareorigin(SInt16 q, SInt32 w, SInt32 h, SInt32& left, SInt32& top) {
  // 192 is the square's 128 plus the margin of 64, so each centre lies 128 pixels from its two
  // nearest edges. In a 360 x 320 frame square 4 starts at (168, 128).
  left = (q == 2 || q == 4) ? w - 192 : 64;
  top = (q == 3 || q == 4) ? h - 192 : 64;
}

void Contrastlimits(const std::array<SInt32, 256>& c, SInt32& lo, SInt32& hi) {
  lo = 0;
  SInt32 m = 0;
  for (SInt32 b = 5; b <= 249; ++b)
    if (c[size_t(b)] > m) {
      m = c[size_t(b)];
      lo = b;
    }
  hi = 250;
  // The bound is an integer division: a peak of 320 asks for more than 10, while a peak below 32
  // lets any filled bin count. The last bin to pass wins, even after a gap.
  for (SInt32 b = lo; b <= 249; ++b)
    if (c[size_t(b)] > m / 32) hi = b;
}

bool Openregistrationimages() {
  // Whatever pass was open is released first, so opening twice does not leak; a refused video also
  // leaves no pass open.
  freePass();
  const PicInfo* v = Mcavideoinfo;
  // The squares lie 64 pixels in from each edge: frames under 256 x 256 have no room for them.
  if (!Mcaimageopen(v) || !v->StackInfo || v->ImageWidth < 256 || v->ImageHeight < 256) return false;
  gPass.w = v->ImageWidth;
  gPass.h = v->ImageHeight;
  gPass.window.assign(size_t(gPass.w) * size_t(gPass.h), 0);
  gPass.real = fftw_alloc_real(size_t(kSquare) * kSquare);
  gPass.spec = fftw_alloc_complex(size_t(kSquare) * kHalf);
  if (!gPass.real || !gPass.spec) {
    freePass();
    return false;
  }
  // FFTW_ESTIMATE picks a plan without trial transforms, so planning is quick and leaves the
  // buffers alone.
  gPass.forward = fftw_plan_dft_r2c_2d(kSquare, kSquare, gPass.real, gPass.spec, FFTW_ESTIMATE);
  gPass.inverse = fftw_plan_dft_c2r_2d(kSquare, kSquare, gPass.spec, gPass.real, FFTW_ESTIMATE);
  gPass.open = gPass.forward && gPass.inverse;
  if (!gPass.open) freePass();
  return gPass.open;
}

void Closeregistrationimages() { freePass(); }

// Empty when no window can be built. A successful call also replaces the stored textures, but not
// the reference.
std::vector<UInt8> Windowimage(SInt32 a) {
  if (!buildWindow(a)) return {};
  return gPass.window;
}

double Squaretexture(SInt16 q) { return q >= 1 && q <= 4 ? gPass.texture[size_t(q)] : 0; }

void Makereferenceffts(SInt32 a) {
  // Cleared first, so that a failed rebuild blocks measuring instead of leaving the old reference
  // in use.
  gPass.haveRef = false;
  if (!buildWindow(a)) return;
  for (SInt16 q = 1; q <= 4; ++q) transformSquare(q, gPass.ref[size_t(q)]);
  gPass.haveRef = true;
}

void Measurequadrantshifts(SInt32 f) {
  // Sh has room for kMcaMaxFrames frames counted from 1. When any of these checks fails, Sh[f]
  // keeps its earlier values.
  if (f < 1 || f > kMcaMaxFrames || !gPass.haveRef || !buildWindow(f)) return;
  std::vector<std::complex<double>> cur;
  for (SInt16 q = 1; q <= 4; ++q) {
    transformSquare(q, cur);
    const auto& ref = gPass.ref[size_t(q)];
    for (size_t i = 0; i < cur.size(); ++i) {
      // Multiplying by the conjugate of the reference puts the peak of the inverse at the
      // content's displacement, positive to the right and downwards. The inverse is not
      // normalised, which does not matter as only the place of the peak is used.
      const std::complex<double> c = cur[i] * std::conj(ref[i]);
      gPass.spec[i][0] = c.real();
      gPass.spec[i][1] = c.imag();
    }
    fftw_execute(gPass.inverse);
    // After swapping the quadrants a zero shift lies at (64, 64): the first
    // largest value in row order is the peak.
    SInt32 best = -1;
    double top = -1e300;
    for (SInt32 r = 0; r < kSquare; ++r)
      for (SInt32 c = 0; c < kSquare; ++c) {
        const SInt32 sr = (r + kSquare / 2) % kSquare, sc = (c + kSquare / 2) % kSquare;
        const double v = gPass.real[sr * kSquare + sc];
        if (v > top) {
          top = v;
          best = r * kSquare + c;
        }
      }
    // A shift of (3, 2) peaks at column 67, row 66, so best = 66 * 128 + 67 = 8515; the remainder
    // gives 67 - 64 = 3 and the quotient 66 - 64 = 2. Results range from -64 to 63, and larger
    // moves wrap round.
    Sh[size_t(f)][size_t(q)] = Mcashift{double(best % kSquare - kSquare / 2), double(best / kSquare - kSquare / 2)};
  }
}
