#include "cells/bacteriarun.h"

#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "base/pathnames.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/folderbatch.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/drawing.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "fileio/import/compensation.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/scalerotate.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "display/windowplacement.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/rename.h"
#include "text/sessionlog.h"

namespace {

std::vector<Bmcslot>& slots() {
  // Slot 0 is the scratch slot of positions outside the table.
  static std::vector<Bmcslot> s(size_t(kBmcslots) + 1);
  return s;
}

const Str255 kMicro = "\xB5m";  // the micrometre sign in the program's character set
constexpr char kCr = '\r';

bool scaleset(bool running, single lowest) {
  OptionKeyWasDown = false;  // Set Scale would remove the scale instead of asking
  PicInfo* p = Info;
  if (p == NoInfo) return false;
  if (BMCpixPerMicron == 0.0f || BMCpixPerMicron == 1.0f || !running) {
    Currenttool = 1;
    p->SpatiallyCalibrated = true;
    p->XYUnit = kMicro;
    Setscale();
    BMCpixPerMicron = single(p->XScale);
    Savesettings();
  }
  const single s = BMCpixPerMicron;
  if (std::isfinite(s) && s > 0.0f) {
    p->XScale = p->YScale = s;
    p->PixelAspectRatio = 1.0;
    p->XYUnit = kMicro;
    p->SpatiallyCalibrated = true;
  }
  return s > lowest && s < 100.0f;
}

// The flags of a run back to rest: the end of every run, and of one that
// stopped before its first image.
void endflags(Bacteriarun& run) {
  if (run.runflag) *run.runflag = false;
  if (run.batchflag) *run.batchflag = false;
  DoingBRISCA = SuppressLog = Suppressmessages = ORVwindow = false;
  ConvertRGBmode = run.savedconvertrgbmode;
}

// A folder about to be analysed: its position in the batch, its slots
// cleared (none of an earlier folder stands in for an image that is not
// analysed) and the analysis's counters reset.
void beginfolder(Bacteriarun& run, SInt16 f) {
  const SInt16 k = f < 0 ? 0 : f;
  Filesdoneinprevfolders = f < 0 ? 0 : Cellsnumfilesinprev[size_t(k)];
  Clearbmcmetrics(f < 0 ? 1 : Cellsnumfilesinfolder[size_t(k)]);
  if (run.resetcounters) run.resetcounters();
}

void analyseone(Bacteriarun& run, SInt16 f, SInt16 n) {
  run.sourcefile = FileSpec;
  if (run.analyseimage) run.analyseimage(n);
  if (run.finishimage) run.finishimage(f, n);
}

}  // namespace

Bmcslot& Bmcmetrics(SInt32 n) {
  auto& s = slots();
  if (n < 1 || n > kBmcslots) {
    s[0] = Bmcslot{};
    return s[0];
  }
  return s[size_t(n)];
}

void Clearbmcmetrics(SInt32 n) {
  auto& s = slots();
  for (SInt32 k = 1; k <= n && k <= kBmcslots; ++k) s[size_t(k)] = Bmcslot{};
}

SInt32 Bacteriaround(double x) { return Roundaway(x); }

Str255 Bacteriafilename(const Str255& name) {
  std::string s(name.view());
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\\') c = '-';
  for (size_t at; (at = s.find("..")) != std::string::npos;) s.replace(at, 2, 1, '-');
  if (s.empty() || s == ".") s.assign(1, '-');
  return Str255(s);
}

bool Bmascaleset() { return scaleset(DoingBMA, 5.0f); }
bool Bmcscaleset() { return scaleset(DoingBMC, 1.0f); }

void Beginbacteriarun(Bacteriarun& run) {
  run.startticks = TickCount();
  DoingBRISCA = true;
  if (run.runflag) *run.runflag = true;
  SuppressLog = Suppressmessages = ORVwindow = true;
  Abortanalysis = false;
  Measurements = Measurementbit(0) | Measurementbit(3);
  run.savedconvertrgbmode = ConvertRGBmode;
  ConvertRGBmode = 0;
  run.source = run.lowpass = nullptr;
}

void Makebacteriasavefolder() {
  std::string name(CellsLoadFolder.name.view());
  if (const size_t sp = name.find(' '); sp != std::string::npos) name.resize(sp);
  const Str255 folder = Bacteriafilename(Str255(name) + "-" + Makedatetimesuffix());
  FSSpec made;
  Err = Makenewfolder(folder, Getfolderspec(CellsLoadFolder), made);
  CellsSaveFolder = (Err != noErr || Emptyorerror(made)) ? CellsLoadFolder : made;
}

void Writebacteriaheader(const Bacteriarun& run) {
  Slogarrayonreset();
  Diagnosticlog(run.headername + Long2str(run.version));
  Diagnosticlog("+");
  Diagnosticlog(Str255("+Load: ") + Abbrevpathname(CellsLoadFolder, true, 50));
  Diagnosticlog(Str255("+Save: ") + Abbrevpathname(CellsSaveFolder, true, 50));
  for (SInt16 k = 0; k < run.headerblanks; ++k) Diagnosticlog("+");
  Slogarrayoff();
  SuppressLog = Suppressmessages = ORVwindow = true;
  Refreshsessionlog();
}

void Showbacteriaprogress(const Bacteriarun& run, const Str255& fileName) {
  const SInt32 k = Filesdoneinprevfolders + Fileindexinthisfolder;
  Messagestr = run.title + kCr + kCr + "Analysing image " + Long2str(k) + " of " + Long2str(Numfilesinbatch) + kCr + kCr +
               fileName + kCr + kCr + "Esc to abort analysis";
  Showininfo(Messagestr);
}

bool Beginbacteriaimage(Bacteriarun& run) {
  run.source = Info;
  Movebacktohome();
  if (run.scaleset && run.scaleset()) return true;
  Putmessage(Str255("Image scale not calibrated.") + kCr + kCr + "Analysis aborted.");
  return false;
}

double Bacteriaworkzoom(SInt32 w, SInt32 h) { return std::max(w, h) <= 1023 ? 2.0 : 1.0; }

PicInfo* Bacteriaworkcopy(const Str255& title) {
  PicInfo* from = Info;
  if (from == NoInfo) return nullptr;
  if (Bacteriaworkzoom(from->ImageWidth, from->ImageHeight) > 1) Scaleby(2.0f, 0);
  else Duplicate(title, false);
  if (Info == from || Info == NoInfo) return nullptr;
  Setthiswindowtitle(title);
  return Info;
}

SInt32 Bacterialowpassradius(SInt32 w, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  return Limit(Roundaway(double(w) / scale / 0.33), 30, 300);
}

namespace {

// The transform's length for n values: of the lengths from n to 2n whose
// only prime factors are 2, 3, 5 and 7, the one of least cost, counting each
// value 1, each factor 3, 5 or 7 of the length 0.05, 0.1 or 0.1 more, and an
// odd length 1.5 more (about what fftw's real transforms cost per value
// against a power of two, its odd lengths two to three times as much): 513
// takes 576, 666 takes 672, 1,034 takes 1,152, 480 takes 512. The choice
// depends on n alone, so the same image always reads the same.
SInt32 fastsize(SInt32 n) {
  n = std::max<SInt32>(n, 1);
  SInt32 best = 0;
  double bestcost = 0;
  for (SInt32 m = n; m <= 2 * n; ++m) {
    SInt32 k = m;
    double weight = m % 2 == 0 ? 1 : 2.5;
    while (k % 2 == 0) k /= 2;
    for (const auto& [f, extra] : {std::pair<SInt32, double>{3, 0.05}, {5, 0.1}, {7, 0.1}})
      while (k % f == 0) k /= f, weight += extra;
    if (k != 1) continue;
    const double cost = m * weight;
    if (best == 0 || cost < bestcost) best = m, bestcost = cost;
  }
  return best;
}

// The pass band: a disc of the given radius in the frequency bins of an
// n x n transform, its edge softened as three passes of a 3 x 3 mean soften
// it (a ramp of seven bins: 1 3 6 7 6 3 1 in 27ths). rho is the distance from
// the zero frequency in the same bins.
single passband(double rho, double radius) {
  static constexpr double kRamp[7] = {1, 3, 6, 7, 6, 3, 1};
  double m = 0;
  for (int d = -3; d <= 3; ++d) m += kRamp[d + 3] / 27.0 * std::clamp(radius + 0.5 - (rho + d), 0.0, 1.0);
  return single(m);
}

// Values of lines a thread is given at least: a thread costs about as
// much to start as transforming so many takes.
constexpr SInt64 kLinework = 1 << 17;

// The cosine transforms of a line of n values (FFTW's REDFT10 forward and
// REDFT01 back, unnormalised) through a real transform of the same length:
// the even values in order and the odd ones reversed (Makhoul's order), and
// a twiddle of each coefficient. FFTW's own cosine transforms run 1.5 to 2.5
// times as long as its real ones of mixed lengths. Made on this thread only
// and kept for the next image of the same size; executed on many lines at
// once, from many threads, each with its own Linework.
struct Cosineline {
  SInt32 n = 0;
  fftwf_plan forward = nullptr, backward = nullptr;
  std::vector<single> c, s;  // 2 cos and 2 sin of -pi k / 2n
  Cosineline() = default;
  Cosineline(Cosineline&& o) noexcept
      : n(o.n), forward(std::exchange(o.forward, nullptr)), backward(std::exchange(o.backward, nullptr)),
        c(std::move(o.c)), s(std::move(o.s)) {}
  Cosineline(const Cosineline&) = delete;
  Cosineline& operator=(const Cosineline&) = delete;
  Cosineline& operator=(Cosineline&&) = delete;
  ~Cosineline() {
    if (forward) fftwf_destroy_plan(forward);
    if (backward) fftwf_destroy_plan(backward);
  }
};

const Cosineline* cosineline(SInt32 n) {
  static std::map<SInt32, Cosineline> lines;
  if (const auto it = lines.find(n); it != lines.end()) return &it->second;
  if (n < 1) return nullptr;
  single* v = static_cast<single*>(fftwf_malloc(sizeof(single) * size_t(n)));
  fftwf_complex* z = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n / 2 + 1)));
  Cosineline t;
  t.n = n;
  if (v && z) {
    t.forward = fftwf_plan_dft_r2c_1d(n, v, z, FFTW_ESTIMATE);
    t.backward = fftwf_plan_dft_c2r_1d(n, z, v, FFTW_ESTIMATE);
  }
  fftwf_free(v);
  fftwf_free(z);
  if (!t.forward || !t.backward) return nullptr;  // t's destructor drops the one made
  t.c.resize(size_t(n));
  t.s.resize(size_t(n));
  for (SInt32 k = 0; k < n; ++k) {
    const double a = -M_PI * k / (2.0 * n);
    t.c[size_t(k)] = single(2 * std::cos(a));
    t.s[size_t(k)] = single(2 * std::sin(a));
  }
  return &lines.emplace(n, std::move(t)).first->second;
}

// A thread's room for one line's real and complex values, aligned as the
// plans were made.
struct Linework {
  single* v = nullptr;
  fftwf_complex* z = nullptr;
  explicit Linework(SInt32 n)
      : v(static_cast<single*>(fftwf_malloc(sizeof(single) * size_t(n)))),
        z(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n / 2 + 1)))) {}
  ~Linework() {
    fftwf_free(v);
    fftwf_free(z);
  }
  Linework(const Linework&) = delete;
  Linework& operator=(const Linework&) = delete;
  bool ok() const { return v && z; }
};

// x[k] := 2 sum x[i] cos(pi k (2i + 1) / 2n), in place.
void cosineforward(const Cosineline& t, single* x, Linework& w) {
  const SInt32 n = t.n;
  for (SInt32 i = 0; i < n; i += 2) w.v[i / 2] = x[i];
  for (SInt32 i = 1; i < n; i += 2) w.v[n - 1 - (i - 1) / 2] = x[i];
  fftwf_execute_dft_r2c(t.forward, w.v, w.z);
  for (SInt32 k = 0; k <= n / 2; ++k) x[k] = t.c[size_t(k)] * w.z[k][0] - t.s[size_t(k)] * w.z[k][1];
  for (SInt32 k = n / 2 + 1; k < n; ++k) x[k] = t.c[size_t(k)] * w.z[n - k][0] + t.s[size_t(k)] * w.z[n - k][1];
}

// x[i] := x[0] + 2 sum x[k] cos(pi k (2i + 1) / 2n) over k >= 1, in place:
// 2n times the inverse of cosineforward.
void cosinebackward(const Cosineline& t, single* x, Linework& w) {
  const SInt32 n = t.n;
  for (SInt32 k = 0; k <= n / 2; ++k) {
    const single re = x[k], im = k == 0 ? 0.0f : -x[n - k];
    // The twiddle of +pi k / 2n: cos = c / 2, sin = -s / 2; and the half of V.
    const single co = t.c[size_t(k)] * 0.25f, si = -t.s[size_t(k)] * 0.25f;
    w.z[k][0] = co * re - si * im;
    w.z[k][1] = si * re + co * im;
  }
  fftwf_execute_dft_c2r(t.backward, w.z, w.v);
  for (SInt32 i = 0; i < n; i += 2) x[i] = 2 * w.v[i / 2];
  for (SInt32 i = 1; i < n; i += 2) x[i] = 2 * w.v[n - 1 - (i - 1) / 2];
}

// Columns 0..keep - 1 of the nx x ny rows into keep lines of ny (to is
// keep x ny), or back (columns keep.. nx - 1 of each row cleared), in
// tiles that stay in the cache.
void transposestrip(single* rows, single* strip, SInt32 nx, SInt32 ny, SInt32 keep, bool back) {
  constexpr SInt32 kTile = 32;
  const SInt64 tiles = (ny + kTile - 1) / kTile;
  Parallelfor(tiles, Parallelworkers(SInt64(keep) * ny, 4 * kLinework), [&](SInt64 a, SInt64 z, SInt32) {
    for (SInt64 t = a; t < z; ++t) {
      const SInt32 y0 = SInt32(t * kTile), y1 = std::min<SInt32>(ny, y0 + kTile);
      for (SInt32 x0 = 0; x0 < keep; x0 += kTile) {
        const SInt32 x1 = std::min<SInt32>(keep, x0 + kTile);
        for (SInt32 y = y0; y < y1; ++y) {
          single* row = rows + ptrdiff_t(y) * nx;
          for (SInt32 x = x0; x < x1; ++x) {
            single& c = strip[ptrdiff_t(x) * ny + y];
            if (back) row[x] = c;
            else c = row[x];
          }
        }
      }
      if (back)
        for (SInt32 y = y0; y < y1; ++y) std::fill(rows + ptrdiff_t(y) * nx + keep, rows + ptrdiff_t(y + 1) * nx, 0.0f);
    }
  });
}

// The low-pass of nx x ny values through their cosine transform: the rows
// transformed, then only the first keep columns (beyond them every
// frequency is cut) down, each weighed by pass(kx, line, ny) and back, then
// the rows back. Most frequencies lie beyond the cut-off, so most of the
// column work of a whole transform is never done. The lines are spread over
// the cores. False when a plan or a line's room could not be made.
template <class Pass>
bool lowpasscosine(single* data, SInt32 nx, SInt32 ny, SInt32 keep, const Pass& pass) {
  keep = std::clamp<SInt32>(keep, 0, nx);
  single* strip = keep > 0 ? static_cast<single*>(fftwf_malloc(sizeof(single) * size_t(keep) * size_t(ny))) : nullptr;
  if (keep > 0 && !strip) return false;
  const Cosineline* rowline = cosineline(nx);
  const Cosineline* colline = strip ? cosineline(ny) : nullptr;
  bool ok = rowline && (keep == 0 || colline);
  if (ok) {
    std::atomic<bool> failed{false};
    const auto rows = [&](bool forward) {
      Parallelfor(ny, Parallelworkers(SInt64(ny) * nx, kLinework), [&](SInt64 a, SInt64 z, SInt32) {
        Linework w(nx);
        if (!w.ok()) return failed.store(true);
        for (SInt64 y = a; y < z; ++y)
          forward ? cosineforward(*rowline, data + y * nx, w) : cosinebackward(*rowline, data + y * nx, w);
      });
    };
    rows(true);
    if (keep > 0) {
      transposestrip(data, strip, nx, ny, keep, false);
      Parallelfor(keep, Parallelworkers(SInt64(keep) * ny, kLinework), [&](SInt64 a, SInt64 z, SInt32) {
        Linework w(ny);
        if (!w.ok()) return failed.store(true);
        for (SInt64 kx = a; kx < z; ++kx) {
          single* line = strip + kx * ny;
          cosineforward(*colline, line, w);
          pass(SInt32(kx), line, ny);
          cosinebackward(*colline, line, w);
        }
      });
      transposestrip(data, strip, nx, ny, keep, true);
    } else {
      for (SInt32 y = 0; y < ny; ++y) std::fill(data + ptrdiff_t(y) * nx, data + ptrdiff_t(y + 1) * nx, 0.0f);
    }
    rows(false);
    ok = !failed.load();
  }
  if (strip) fftwf_free(strip);
  return ok;
}

}  // namespace

bool Lowpasswholeimage(SInt32 (*radius)(SInt32 w, double scale)) {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return false;
  const SInt32 w = src->ImageWidth, h = src->ImageHeight;
  if (w < 1 || h < 1) return false;
  // The cut-off is the one a transform of the power-of-two square about the
  // image gives at the radius for that square's width: a spatial frequency,
  // the same at every image size. The radius is taken for a square of 2,048
  // pixels, the largest a copy at twice the size of an image below 1,024
  // pixels fills, and carried over to the square's own size: its limits
  // (30 to 300 for the outlines) are then one band of frequencies for every
  // frame. Taken for the square itself, they cut an image above 2,048
  // pixels to a lower band (300 of 4,096 rather than 366 at 34 pixels per
  // micrometre): its membranes blurred into the halo about them, whose loops
  // were outlined half a micrometre outside them.
  SInt32 n = 16;
  while (n < std::max(w, h)) n *= 2;
  constexpr SInt32 kReferencesquare = 2048;
  const double cutoff = double(radius(kReferencesquare, src->XScale)) * n / kReferencesquare;
  // A cosine transform sees the image mirrored at its edges, so no edge
  // meets the opposite one; each side is mirrored on only as far as the
  // transform's next fast size.
  const SInt32 nx = fastsize(w), ny = fastsize(h);
  single* data = static_cast<single*>(fftwf_malloc(sizeof(single) * size_t(nx) * size_t(ny)));
  if (!data) {
    Putmessage("Not enough memory for the low-pass filter.");
    return false;
  }
  for (SInt32 y = 0; y < ny; ++y) {
    const SInt32 sy = y < h ? y : 2 * h - 1 - y;
    const UInt8* from = reinterpret_cast<const UInt8*>(src->PixelBase) + ptrdiff_t(sy) * src->RowBytes;
    single* to = data + ptrdiff_t(y) * nx;
    for (SInt32 x = 0; x < nx; ++x) to[x] = single(from[x < w ? x : 2 * w - 1 - x]);
  }
  // Coefficient (kx, ky) is kx / (2 nx) and ky / (2 ny) cycles a pixel.
  const double fx = double(n) / (2.0 * nx), fy = double(n) / (2.0 * ny);
  // Inside the ramp the band passes whole, beyond it nothing.
  const double inner = std::max(cutoff - 3.5, 0.0), outer = cutoff + 3.5;
  const SInt32 keep = std::min<SInt32>(nx, SInt32(std::ceil(outer / fx)) + 1);
  bool ok = lowpasscosine(data, nx, ny, keep, [&](SInt32 kx, single* line, SInt32 len) {
    const double u = kx * fx;
    for (SInt32 ky = 0; ky < len; ++ky) {
      const double v = ky * fy, rho2 = u * u + v * v;
      if (rho2 >= outer * outer) {
        // v grows with ky: every later frequency is cut too.
        std::fill(line + ky, line + len, 0.0f);
        break;
      }
      if (rho2 > inner * inner) line[ky] *= passband(std::sqrt(rho2), cutoff);
    }
  });
  // The result in a copy of the image (its title, scale and unit), its range
  // stretched over the grey levels 1 to 254 as the transform window shows it.
  const double xscale = src->XScale, yscale = src->YScale;
  const Str11 unit = src->XYUnit;
  const bool calibrated = src->SpatiallyCalibrated;
  Killroi();
  ok = ok && Duplicate(Appendbeforesuffix(src->Title, " LP"), false) && Info != src && Info != NoInfo && Info->PixelBase &&
       Info->ImageWidth == w && Info->ImageHeight == h;
  if (ok) {
    single lo = data[0], hi = data[0];
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const single v = data[ptrdiff_t(y) * nx + x];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    const double s = hi > lo ? 253.0 / double(hi - lo) : 0.0;
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* to = reinterpret_cast<UInt8*>(Info->PixelBase) + ptrdiff_t(y) * Info->RowBytes;
      const single* from = data + ptrdiff_t(y) * nx;
      for (SInt32 x = 0; x < w; ++x) to[x] = UInt8(1 + Roundaway((double(from[x]) - lo) * s));
    }
    Info->XScale = xscale;
    Info->YScale = yscale;
    Info->XYUnit = unit;
    Info->SpatiallyCalibrated = calibrated;
    Updatepicwindow();
  } else if (Info != src && Info != NoInfo) {
    Getridofwindow(Info);
  }
  fftwf_free(data);
  PicInfo* result = ok ? Info : src;
  Info = result;
  if (result->Wptr) SelectWindow(result->Wptr);
  return ok;
}

void Lowpassbacteria(Bacteriarun& run) {
  if (Info == NoInfo) return;
  run.lowpass = Lowpasswholeimage(Bacterialowpassradius) ? Info : nullptr;
}

void Drawimageborder() {
  ForegroundIndex = 0;
  Linewidth = 10;
  Selectall(true);
  Setupoperation(11);
  Dooperation(2);
}

void Smoothandthreshold(SInt16 level) {
  for (int k = 0; k < 4; ++k) Smooth();
  Applylutatthresh(level);
}

namespace {
// The file is written before Saveas returns: no pause before it.
void saveinfolder(SInt32 kind, const Str255& name) {
  Saveaswhat = kind;
  const FSSpec spec = Makefspecinfolder(Bacteriafilename(name), CellsSaveFolder);
  if (Emptyorerror(spec)) return;
  Saveas(spec);
}
}  // namespace

void Savetiffinfolder(const Str255& name) { saveinfolder(0, name); }
void Savepictinfolder(const Str255& name) { saveinfolder(1, name); }

void Endbacteriarun(Bacteriarun& run) {
  Savesessionlog();
  Restorecompensation();
  endflags(run);
  if (Abortanalysis) {
    Showmessage(run.title + kCr + kCr + "Analysis aborted");
  } else {
    const SInt32 secs = Roundaway(double(TickCount() - run.startticks) / 60.0);
    Showmessage(run.title + kCr + kCr + "Analysis complete" + kCr + kCr + "Time = " + Long2str(secs) + " sec");
  }
}

void Clearinfomessage() {
  Messagestr = Str255("");
  Showininfo(Messagestr);
}

void Runbacteriasingle(Bacteriarun& run) {
  Beginbacteriarun(run);
  Navservwintitle = run.openprompt;
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  SOK = Doopennavserv();
  // Nothing opened, or a file that failed to open and left the previous
  // image in front: the run ends here rather than analyse the wrong image.
  if (!SOK || Info == NoInfo || (Info == before && Npics <= npics)) {
    endflags(run);
    return;
  }
  Cellstotalnumimages = 1;
  CellsLoadFolder = Getfolderspec(FileSpec);
  Makebacteriasavefolder();
  if (run.batchflag) *run.batchflag = false;
  Numfilesinbatch = 1;
  Fileindexinthisfolder = 1;
  beginfolder(run, -1);
  Writebacteriaheader(run);
  analyseone(run, -1, 1);
  if (run.finishfolder) run.finishfolder(-1);
  Endbacteriarun(run);
}

void Runbacteriabatch(Bacteriarun& run) {
  Beginbacteriarun(run);
  Navservwintitle = "Select Folder of Images";
  FSSpec chosen;
  if (!Navservchoosefolder(chosen)) {
    endflags(run);
    return;
  }
  FolderSpec = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  CellsLoadFolder = FolderSpec;
  if (!Getallcellsfspecs()) {
    endflags(run);
    return;
  }
  // A folder without images: the user is told, and no results folder, log
  // or summary of zeros is made.
  if (Cellstotalnumimages <= 0) {
    endflags(run);
    Reportfolderwithoutimages();
    return;
  }
  Makebacteriasavefolder();
  if (run.batchflag) *run.batchflag = true;
  Numfilesinbatch = Cellstotalnumimages;
  // Every folder gets its reset and its end, an empty one too; the image
  // driver opens each file, skips one that does not open, shows the
  // remaining time and stops between images at Command-period.
  SInt16 current = -1;
  auto reach = [&](SInt16 f) {
    while (current < f) {
      if (current >= 0 && run.finishfolder) run.finishfolder(current);
      beginfolder(run, ++current);
    }
  };
  const Cellsbatchresult r = Runcellsbatch(run.title, [&](const Cellsbatchitem& item) {
    reach(item.folder);
    Fileindexinthisfolder = item.image;
    Showbacteriaprogress(run, Cellssortdirrec[size_t(item.folder)][size_t(item.image)].Fspec.name);
    Writebacteriaheader(run);
    analyseone(run, item.folder, item.image);
    return !Abortbrisca();
  });
  if (!r.aborted) reach(Cellsnumfolders);
  if (current >= 0 && run.finishfolder) run.finishfolder(current);
  Endbacteriarun(run);
}

void Chromosomesingle() { Putmessage("Chromosome Analysis is not yet implemented."); }
void Chromosomeanalysis() { Chromosomesingle(); }
