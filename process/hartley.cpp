#include "process/hartley.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// Runs one batch of FFTW transforms per worker over the parts of [first, last).
// The plans are made here, on this thread (the planner is not thread-safe),
// with the arrays they run on, so that each keeps its alignment's code.
template <typename Make>
void batches(SInt64 first, SInt64 last, Make make) {
  const SInt64 n = last - first;
  if (n <= 0) return;
  const SInt32 workers = Fftworkers(n);
  std::vector<fftwf_plan> plans(size_t(workers), nullptr);
  for (SInt32 k = 0; k < workers; ++k) {
    const SInt64 a = first + n * k / workers, b = first + n * (k + 1) / workers;
    if (b > a) plans[size_t(k)] = make(a, b);
  }
  Parallelfor(workers, workers, [&](SInt64 a, SInt64 b, SInt32) {
    for (SInt64 k = a; k < b; ++k)
      if (plans[size_t(k)]) fftwf_execute(plans[size_t(k)]);
  });
  for (fftwf_plan p : plans)
    if (p) fftwf_destroy_plan(p);
}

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
  const SInt64 bytes = SInt64(n) * (n / 2 + 1) * SInt64(sizeof(fftwf_complex));
  if (bytes <= 0x7FFFFFFF) gWork = Getbighandle(SInt32(bytes));
  if (!gWork) {
    Puterror("Out of Memory");
    return false;
  }
  HLock(gWork);
  gSize = n;
  return true;
}

void Releasetrigtables() {
  if (gWork) DisposeHandle(gWork);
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
  Meter meter;
  // One batch of rows (then of columns) per core: smaller batches of
  // columns go markedly slower. Progress is checked between the passes.
  const SInt32 bands = 1;
  // The Fourier transform of each row: F(r, c) for c = 0 .. n/2.
  for (SInt32 b = 0; b < bands; ++b) {
    const SInt32 r0 = SInt32(SInt64(n) * b / bands), r1 = SInt32(SInt64(n) * (b + 1) / bands);
    batches(r0, r1, [&](SInt64 a, SInt64 z) {
      int len = n;
      return fftwf_plan_many_dft_r2c(1, &len, int(z - a), data + a * n, nullptr, 1, n, C + a * half, nullptr, 1,
                                     half, FFTW_ESTIMATE);
    });
    if (!meter.check(SInt32(std::lround(double(r1) / n * 50)))) return;
  }
  // Then of each column of those, in place.
  for (SInt32 b = 0; b < bands; ++b) {
    const SInt32 c0 = SInt32(SInt64(half) * b / bands), c1 = SInt32(SInt64(half) * (b + 1) / bands);
    batches(c0, c1, [&](SInt64 a, SInt64 z) {
      int len = n;
      return fftwf_plan_many_dft(1, &len, int(z - a), C + a, nullptr, half, 1, C + a, nullptr, half, 1,
                                 FFTW_FORWARD, FFTW_ESTIMATE);
    });
    if (!meter.check(50 + SInt32(std::lround(double(c1) / half * 50)))) return;
  }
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

void Powerrow(const single* data, SInt32 n, SInt32 r, single* out) {
  const single* a = data + SInt64(r) * n;
  const single* b = data + SInt64((n - r) % n) * n;
  for (SInt32 c = 0; c < n; ++c) {
    const single x = a[c], y = b[(n - c) % n];
    out[c] = (x * x + y * y) / 2;
  }
}
