#include "process/hartley.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/keys.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "base/progress.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"

namespace {

// The work block of the prepared size: row transforms of the real array,
// n rows of n/2 + 1 complex values.
Handle gWork = nullptr;
SInt32 gSize = 0;
// The block of the last transforms, kept for the next of that size.
Handle gSpare = nullptr;
SInt32 gSpareSize = 0;

fftwf_complex* work() { return reinterpret_cast<fftwf_complex*>(*gWork); }

// The progress checks of one transform: at most every 10 ticks.
struct Meter {
  UInt32 next = TickCount() + 10;
  bool check(SInt32 value) {
    if (TickCount() < next) return true;
    next = TickCount() + 10;
    if (Fftshowmeter) Updatemeter(SInt16(value), "Computing FHT...");
    if (Commandperiod()) {
      Beep();
      Fftaborted = true;
      return false;
    }
    return true;
  }
};

}  // namespace

SInt32 Fftworkers(SInt64 n) {
  SInt32 w = Parallelworkers(n, 32);
  if (Fftcores > 0) w = std::min(w, Fftcores);
  return std::max<SInt32>(w, 1);
}

bool Ispowerof2(SInt32 n) {
  const UInt32 bits = UInt32(std::abs(n)) & 0x7FFF;
  return (bits & (bits - 1)) == 0;
}

bool Maketrigtables(SInt32 n) {
  Releasetrigtables();
  if (n < 4) return false;
  // The last block is taken again for the same size: a fresh one of a large
  // transform costs the system more than the row transforms that fill it.
  if (gSpare && gSpareSize == n) {
    gWork = gSpare;
    gSpare = nullptr;
  } else {
    if (gSpare) DisposeHandle(gSpare);
    gSpare = nullptr;
    const SInt64 bytes = SInt64(n) * (n / 2 + 1) * SInt64(sizeof(fftwf_complex));
    if (bytes <= 0x7FFFFFFF) gWork = Getbighandle(SInt32(bytes));
  }
  gSpareSize = 0;
  if (!gWork) {
    Puterror("Out of Memory");
    return false;
  }
  HLock(gWork);
  gSize = n;
  return true;
}

void Releasetrigtables() {
  if (gWork) {
    if (gSpare) DisposeHandle(gSpare);
    gSpare = gWork;
    gSpareSize = gSize;
  }
  gWork = nullptr;
  gSize = 0;
}

void Fht(single* data, bool scale, SInt32 n) {
  if (!data || n < 1) return;
  single* buf = static_cast<single*>(fftwf_malloc(sizeof(single) * size_t(n)));
  if (!buf) return;
  std::memcpy(buf, data, sizeof(single) * size_t(n));
  fftwf_plan p = fftwf_plan_r2r_1d(n, buf, buf, FFTW_DHT, FFTW_ESTIMATE);
  fftwf_execute(p);
  fftwf_destroy_plan(p);
  const single f = scale ? single(1.0 / n) : 1.0f;
  for (SInt32 i = 0; i < n; ++i) data[i] = buf[i] * f;
  fftwf_free(buf);
}

void Fht2d(single* data, bool inverse, SInt32 n) {
  if (!data || n < 4 || !gWork || gSize != n) return;
  fftwf_complex* C = work();
  const SInt32 half = n / 2 + 1;
  int len = n;
  // Rows and columns go in blocks of kBlock transforms of one plan each, so
  // that every row and column is transformed alike on any number of cores.
  // Blocks of rows start at multiples of kBlock, where the arrays keep the
  // plan's alignment.
  constexpr SInt32 kBlock = 8;
  const SInt32 rb = std::min(kBlock, n);
  fftwf_plan rows = fftwf_plan_many_dft_r2c(1, &len, rb, data, nullptr, 1, n, C, nullptr, 1, half, FFTW_ESTIMATE);
  // Each column block is gathered into a buffer of its own, transformed
  // there and put back: far faster than transforms down the strided columns.
  const SInt32 colblocks = (half + kBlock - 1) / kBlock;
  const SInt32 workers = Fftworkers(colblocks);
  std::vector<fftwf_complex*> bufs(size_t(workers), nullptr);
  bool ok = rows != nullptr;
  for (auto& b : bufs) ok = ok && (b = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n) * kBlock)));
  fftwf_plan cols = ok ? fftwf_plan_many_dft(1, &len, kBlock, bufs[0], nullptr, 1, n, bufs[0], nullptr, 1, n, FFTW_FORWARD,
                                             FFTW_ESTIMATE)
                       : nullptr;
  auto release = [&] {
    if (rows) fftwf_destroy_plan(rows);
    if (cols) fftwf_destroy_plan(cols);
    for (auto b : bufs)
      if (b) fftwf_free(b);
  };
  if (!cols) {
    release();
    Puterror("Out of Memory");
    Fftaborted = true;
    return;
  }
  Meter meter;
  // The Fourier transform of each row: F(r, c) for c = 0 .. n/2.
  Parallelfor(n / rb, Fftworkers(n / rb), [&](SInt64 first, SInt64 last, SInt32) {
    for (SInt64 k = first; k < last; ++k) fftwf_execute_dft_r2c(rows, data + k * rb * n, C + k * rb * half);
  });
  if (!meter.check(50)) return release();
  // Then of each column of those.
  Parallelfor(colblocks, workers, [&](SInt64 first, SInt64 last, SInt32 worker) {
    fftwf_complex* buf = bufs[size_t(worker)];
    for (SInt64 k = first; k < last; ++k) {
      const SInt32 c0 = SInt32(k) * kBlock, bw = std::min(kBlock, half - c0);
      for (SInt32 r = 0; r < n; ++r) {
        const fftwf_complex* row = C + SInt64(r) * half + c0;
        for (SInt32 j = 0; j < bw; ++j) {
          buf[SInt64(j) * n + r][0] = row[j][0];
          buf[SInt64(j) * n + r][1] = row[j][1];
        }
      }
      fftwf_execute_dft(cols, buf, buf);
      for (SInt32 r = 0; r < n; ++r) {
        fftwf_complex* row = C + SInt64(r) * half + c0;
        for (SInt32 j = 0; j < bw; ++j) {
          row[j][0] = buf[SInt64(j) * n + r][0];
          row[j][1] = buf[SInt64(j) * n + r][1];
        }
      }
    }
  });
  release();
  if (!meter.check(100)) return;
  // H = Re F - Im F; the columns past n/2 from the conjugate mirror
  // F(r, c) = conj F(-r, -c).
  const single f = inverse ? single(1.0 / (double(n) * n)) : 1.0f;
  Parallelfor(n, Fftworkers(n), [&](SInt64 a, SInt64 z, SInt32) {
    for (SInt64 r = a; r < z; ++r) {
      single* out = data + r * n;
      const fftwf_complex* row = C + r * half;
      for (SInt32 c = 0; c < half; ++c) out[c] = (row[c][0] - row[c][1]) * f;
      const fftwf_complex* mirror = C + ((n - r) % n) * half;
      for (SInt32 c = half; c < n; ++c) {
        const fftwf_complex& m = mirror[n - c];
        out[c] = (m[0] + m[1]) * f;
      }
    }
  });
  if (Fftshowmeter) Updatemeter(-1, "Hide Meter");
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

bool haveavx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

// The powers of columns c .. c + 7 of rows a and b, row b read backwards
// and its eight turned round. AVX2 alone, so that no product and sum are
// fused: the powers are those of the scalar loop.
__attribute__((target("avx2"))) inline __m256 powereight(const single* a, const single* b, SInt32 n, SInt32 c) {
  const __m256 x = _mm256_loadu_ps(a + c);
  const __m256 y = _mm256_permutevar8x32_ps(_mm256_loadu_ps(b + n - c - 7), _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
  return _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_set1_ps(0.5f));
}

// Columns [1, n) of Powerrow eight at a time; returns the first column left.
__attribute__((target("avx2"))) SInt32 powereights(const single* a, const single* b, SInt32 n, single* out) {
  SInt32 c = 1;
  for (; c + 8 <= n; c += 8) _mm256_storeu_ps(out + c, powereight(a, b, n, c));
  return c;
}

// The range of the powers of columns [1, n) eight at a time, with lo and
// hi (not NaN) as they came in; returns the first column left.
__attribute__((target("avx2"))) SInt32 rangeeights(const single* a, const single* b, SInt32 n, single& lo, single& hi) {
  __m256 l0 = _mm256_set1_ps(lo), h0 = _mm256_set1_ps(hi), l1 = l0, h1 = h0;
  SInt32 c = 1;
  // The lane keeps its value where the power is NaN (min and max give the second then).
  for (; c + 16 <= n; c += 16) {
    const __m256 p = powereight(a, b, n, c), q = powereight(a, b, n, c + 8);
    l0 = _mm256_min_ps(p, l0), h0 = _mm256_max_ps(p, h0);
    l1 = _mm256_min_ps(q, l1), h1 = _mm256_max_ps(q, h1);
  }
  for (; c + 8 <= n; c += 8) {
    const __m256 p = powereight(a, b, n, c);
    l0 = _mm256_min_ps(p, l0), h0 = _mm256_max_ps(p, h0);
  }
  alignas(32) single l[16], h[16];
  _mm256_store_ps(l, l0), _mm256_store_ps(l + 8, l1), _mm256_store_ps(h, h0), _mm256_store_ps(h + 8, h1);
  for (SInt32 j = 0; j < 16; ++j) {
    lo = l[j] < lo ? l[j] : lo;
    hi = h[j] > hi ? h[j] : hi;
  }
  return c;
}

}  // namespace
#endif

void Powerrow(const single* data, SInt32 n, SInt32 r, single* out) {
  if (n < 1) return;
  const single* a = data + SInt64(r) * n;
  const single* b = data + SInt64((n - r) % n) * n;
  // Column 0 pairs with column 0, column c with n - c.
  out[0] = (a[0] * a[0] + b[0] * b[0]) / 2;
  SInt32 c = 1;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (haveavx2()) c = powereights(a, b, n, out);
#endif
  for (; c < n; ++c) {
    const single x = a[c], y = b[n - c];
    out[c] = (x * x + y * y) / 2;
  }
}

void Powerrange(const single* data, SInt32 n, SInt32 r, single& lo, single& hi) {
  if (n < 1) return;
  const single* a = data + SInt64(r) * n;
  const single* b = data + SInt64((n - r) % n) * n;
  lo = hi = (a[0] * a[0] + b[0] * b[0]) / 2;
  if (std::isnan(lo)) return;
  SInt32 c = 1;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (haveavx2()) c = rangeeights(a, b, n, lo, hi);
#endif
  for (; c < n; ++c) {
    const single x = a[c], y = b[n - c], p = (x * x + y * y) / 2;
    lo = p < lo ? p : lo;
    hi = p > hi ? p : hi;
  }
}
