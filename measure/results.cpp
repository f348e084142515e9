/*
 * Turns the pixels of the current selection, or of one traced particle, into a numbered row of the
 * results table. Measure picks a threshold mode, then either sums a plain rectangle directly or
 * builds a histogram; both paths meet in storeresults, which claims a row through Incrementcounter
 * and fills the columns. Ellipse fits draw on one shared set of moment sums, which must be reset
 * and refilled before each fit and must count from the fitted rectangle's left and top. Mcount is
 * both the number of rows and the index of the current one, so redoing a row means moving it for a
 * moment and putting it back.
 */
#include "measure/results.h"

#include "measure/ellipsefit.h"
#include "plots/plotwindow.h"  // StepHeightProfile
#include "plots/stepheight.h"  // SHwarningFlag

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/plotexport.h"
#include "measure/resultstext.h"
#include "measure/units.h"
#include "plots/histogram.h"
#include "shell/shell.h"
#include "text/textwindows.h"

namespace {

constexpr double kPi = 3.1415926535898;

// Shared by Addspansums, Addmomentsums and Computesums, which fill it, and ellipseparam, which
// reads it and also changes its pixelterm. Resetsums has to come before the spans of each new
// shape.
Momentsums sums;

// The last fit, kept for Drawellipse.
struct Lastfit {
  // The rectangle the fit was made for. Drawellipse draws nothing once the selection's rectangle
  // differs from it.
  Rect rect;
  SInt32 xc = 0, yc = 0;
  double a = 0, b = 0, theta = 0;
} fit;

// Rows count from 1, as Mcount does; element 0 of each column is a spare.
size_t row(SInt32 m) { return size_t(m); }

// Visits the columns of type single only. Pixelcount and User6 hold other types, so code that
// sizes, clears or shifts whole rows must treat those two separately.
template <typename F>
void forEachColumn(F&& f) {
  for (std::vector<single>* c :
       {&Mean, &Greymean, &Sd, &Marea, &Mode, &Integrateddensity, &Idbackground, &Xcenter, &Ycenter, &Majoraxis,
        &Minoraxis, &Orientation, &Mmin, &Mmax, &Perimlen, &Xbboxloc, &Ybboxloc, &Xbboxsiz, &Ybboxsiz, &User1, &User2,
        &User3, &User4, &User5, &User7, &User8, &User9})
    f(*c);
}

// Comparing the sizes as well as testing for empty means that a table only partly allocated does
// not count as ready.
bool arraysReady() { return !Mean.empty() && Pixelcount.size() == Mean.size() && User6.size() == Mean.size(); }

// The comment dialog; true on OK. The typed text is kept even after Cancel.
bool askComment() {
  InitCursor();
  Displaydialog(kCommentDialog);
  if (!Dlogref) return false;
  Setdialogtext(kCommentField, Comuser6);
  Selectalldialogitemtext(kCommentField);
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == kCommentField) Comuser6 = Getdialogtext(kCommentField);
  } while (Itemhit != 1 && Itemhit != 2);
  Comuser6 = Getdialogtext(kCommentField);
  const bool ok = Itemhit == 1;
  Dismissdialog();
  if (ok) Measurements |= Measurementbit(17);
  return ok;
}

}  // namespace

void Allocateresultarrays() {
  if (arraysReady()) return;
  // One element more than the row limit, because row 0 is not used: a limit of 8000 gives 8001
  // elements and rows 1 to 8000.
  const size_t n = size_t(std::clamp<SInt32>(MaxMeasLong, 1, 10000000)) + 1;
  try {
    forEachColumn([&](std::vector<single>& c) { c.assign(n, 0.0f); });
    Pixelcount.assign(n, 0);
    User6.assign(n, Str31());
  } catch (const std::bad_alloc&) {
    Putmessage("Not enough memory available to allocate arrays.");
    // Emptying every column after a failure keeps arraysReady false, so rows are refused and a
    // later call can try the allocation again.
    forEachColumn([](std::vector<single>& c) { c.clear(); });
    Pixelcount.clear();
    User6.clear();
  }
}

// The measurement settings are the defaults' and the preferences'; this
// connects the measurement code's hooks and its text buffer.
void Initmeasure() {
  Undolastmeasurementproc = Undolastmeasurement;
  Copyresultstobufferproc = Copyresultstobuffer;
  Copyplottextproc = Convertfrontplottotext;
  Copyhistotextproc = Converthistototext;
  Inittextbuffer();
}

// storeresults looks at this flag, not at the individual settings, so it has to be brought up to
// date after the chosen measurements change.
void Updatefitellipse() {
  FitEllipse = Measured(3) || Measured(6) || Measured(7) || Measured(8);
}

// Claims the next row and leaves its index in Mcount. On refusal Mcount is unchanged, which is how
// callers that compare it before and after learn that no row was stored.
bool Incrementcounter() {
  // A full table refuses the row rather than writing over the last one.
  if (!arraysReady() || Mcount >= SInt32(Mean.size()) - 1 || Mcount >= MaxMeasLong) {
    Beep();
    return false;
  }
  ++Mcount;
  UnsavedResults = true;
  Str15 xy, z;
  if (Info != NoInfo) {
    if (Info->SpatiallyCalibrated) xy = Str15(Info->XYUnit.view());
    if (Info->DensityFunction != 10) z = Info->ZUnit;
  }
  // The table keeps one unit for all its rows: the first row sets it, and a later row that
  // disagrees blanks it. With "mm" first and "cm" second the unit becomes empty, and a third row
  // in "mm" does not bring it back.
  if (Mcount == 1) {
    Resultsxyunit = xy;
    Resultszunit = z;
  } else {
    // The flag is set before either unit is blanked. In the other order a row without a unit would
    // equal the freshly emptied one and the change would be missed.
    if (xy.view() != Resultsxyunit.view() || z.view() != Resultszunit.view()) Resultsunitschanged = true;
    if (xy.view() != Resultsxyunit.view()) Resultsxyunit = Str15();
    if (z.view() != Resultszunit.view()) Resultszunit = Str15();
  }
  return true;
}

// Zeroes the measured columns of one row and leaves its bounding box and User columns as they are.
// An index outside the arrays is ignored.
void Clearresults(SInt32 n) {
  if (!arraysReady() || n < 0 || row(n) >= Mean.size()) return;
  for (std::vector<single>* c : {&Mean, &Greymean, &Sd, &Marea, &Mode, &Integrateddensity, &Idbackground, &Xcenter,
                                 &Ycenter, &Majoraxis, &Minoraxis, &Orientation, &Mmin, &Mmax, &Perimlen})
    (*c)[row(n)] = 0.0f;
  Pixelcount[row(n)] = 0;
}

// Adds the pixels i0 up to but not including i1 of line y without visiting them, using differences
// of closed sums. For i0 = 2 and i1 = 5, s1 gives 10 - 1 = 9 (2 + 3 + 4) and s2 gives 30 - 1 = 29
// (4 + 9 + 16). An empty or reversed span adds nothing.
void Momentsums::add(SInt32 y, SInt32 i0, SInt32 i1) {
  if (i1 <= i0) return;
  const SInt64 c = i1 - i0;
  // Sums of i and of i squared over [i0, i1).
  auto s1 = [](SInt64 k) { return k * (k - 1) / 2; };
  auto s2 = [](SInt64 k) { return (k - 1) * k * (2 * k - 1) / 6; };
  const SInt64 s = s1(i1) - s1(i0);
  n += c;
  sx += s;
  sxx += s2(i1) - s2(i0);
  sy += SInt64(y) * c;
  sxy += SInt64(y) * s;
  syy += SInt64(y) * y * c;
}

// Partial sums can be merged in any order, but they must all count from the same origin, since
// nothing here shifts coordinates.
void Momentsums::add(const Momentsums& o) {
  n += o.n;
  sx += o.sx;
  sy += o.sy;
  sxx += o.sxx;
  syy += o.syy;
  sxy += o.sxy;
  pixelterm += o.pixelterm;
}

void Resetsums() { sums = Momentsums{}; }
void Addspansums(SInt32 y, SInt32 i0, SInt32 i1) { sums.add(y, i0, i1); }
void Addmomentsums(const Momentsums& part) { sums.add(part); }

// Pixels of value 255 belong to the shape and all others are skipped. Each run of 255 goes in as
// one span, so the cost of the sums depends on the number of runs, and a null line counts as
// empty.
void Computesums(SInt16 y, SInt16 width, const UInt8* line) {
  if (!line) return;
  for (SInt32 i = 0; i < width;) {
    if (line[i] != 255) {
      ++i;
      continue;
    }
    SInt32 j = i;
    while (j < width && line[j] == 255) ++j;
    sums.add(y, i, j);
    i = j;
  }
}

namespace {

// The fit of the moment sums for pixels counted from roi's left and top.
void ellipseparam(const Rect& roi, double& major, double& minor, double& angle, double& xcenter, double& ycenter) {
  // With no pixels the outputs are left untouched, so a caller must set them beforehand or check
  // sums.n itself.
  if (sums.n == 0) return;
  const PicInfo* p = Info;
  // Rows are stretched by the aspect ratio so that the fit works in square units. The centre's row
  // is divided by it again below, which brings it back to image pixels.
  const double r = p->PixelAspectRatio > 0 ? p->PixelAspectRatio : 1.0;
  const double n = double(sums.n);
  // The second moment of a unit pixel joins the sums, so a second fit needs fresh ones.
  sums.pixelterm += n * 0.08333333;
  const double sxx = double(sums.sxx) + sums.pixelterm, syy = double(sums.syy) + sums.pixelterm;
  const double xm = double(sums.sx) / n, ym = r * double(sums.sy) / n;
  const double mxx = sxx / n - xm * xm;
  const double myy = r * r * syy / n - ym * ym;
  const double mxy = r * double(sums.sxy) / n - xm * ym;
  double a = 0, b = 0, theta = 0;
  Fitellipseaxes(mxx, myy, mxy, a, b, theta);
  // Scales both axes alike so that the ellipse has the area of the pixels, n times r. If pi a b is
  // 50 and the area is 200, k is 2 and the area becomes 200.
  const double k = std::sqrt(n * r / (kPi * a * b));
  a *= k;
  b *= k;
  single deg = single(theta * 180.0 / kPi);
  // An axis at 180 degrees is the same line as one at 0, so only 0 is reported.
  if (deg == 180.0f) deg = 0.0f;
  if (b > a) std::swap(a, b);
  xcenter = roi.left + xm;
  ycenter = roi.top + ym / r;
  fit.rect = roi;
  fit.xc = Roundaway(xcenter);
  fit.yc = Roundaway(ycenter);
  fit.a = a;
  fit.b = b;
  fit.theta = theta;
  major = a;
  minor = b;
  angle = deg;
}

}  // namespace

void Getellipseparam(double& major, double& minor, double& angle, double& xcenter, double& ycenter) {
  ellipseparam(Info->RoiRect, major, minor, angle, xcenter, ycenter);
}

// Outlines the last fit from its equation g x² + 2h xy + k y² = 1, centred on the fit. For each
// row the two roots in x are the edges; both are tabulated for y from 0 to N, and the other half
// follows by symmetry.
void Drawellipse() {
  const PicInfo* p = Info;
  if (!(p->RoiRect == fit.rect) || fit.a <= 0 || fit.b <= 0) return;
  const double c = std::cos(fit.theta), s = std::sin(fit.theta);
  const double a2 = fit.a * fit.a, b2 = fit.b * fit.b;
  const double g = c * c / a2 + s * s / b2;
  const double h = c * s * (1.0 / a2 - 1.0 / b2);
  const double k = s * s / a2 + c * c / b2;
  const double den = h * h - g * k;
  if (den == 0.0 || g == 0.0) return;
  // The furthest row the ellipse reaches. For a circle of radius 10, g is 0.01 and den is -0.0001,
  // so N is 10.
  SInt32 N = SInt32(std::sqrt(std::fabs(g / den)));
  // Bounds the tables; an ellipse taller than this is outlined only within 1000 rows of its
  // centre.
  N = std::min<SInt32>(N, 1000);
  if (N == 0) return;
  std::vector<SInt32> L(size_t(N) + 1), R(size_t(N) + 1);
  for (SInt32 y = 0; y <= N; ++y) {
    // At the outermost row the root is close to zero and rounding can make its argument slightly
    // negative, hence the floor at 0.
    const double q = std::sqrt(std::max(0.0, double(y) * y * den / (g * g) + 1.0 / g));
    L[size_t(y)] = Roundaway(-(h / g) * y - q);
    R[size_t(y)] = Roundaway(-(h / g) * y + q);
  }
  // At screen row y the right edge is -L(y) and the left edge -R(y); rows
  // above the centre mirror them.
  auto rightEdge = [&](SInt32 y) { return y >= 0 ? -L[size_t(y)] : R[size_t(-y)]; };
  auto leftEdge = [&](SInt32 y) { return y >= 0 ? -R[size_t(y)] : L[size_t(-y)]; };
  // Each step draws a horizontal stroke from the previous edge to the current one, which leaves no
  // gaps where the outline is flat. Starting from the left edge makes the first stroke close the
  // top; the second loop's first stroke closes the bottom in the same way.
  SInt32 xprev = leftEdge(-(N - 1));
  for (SInt32 y = -N; y <= N - 1; ++y) {
    const SInt32 x = rightEdge(y);
    MoveTo(SInt16(xprev + fit.xc), SInt16(y + fit.yc));
    LineTo(SInt16(x + fit.xc), SInt16(y + fit.yc));
    xprev = x;
  }
  for (SInt32 y = N; y >= -N + 1; --y) {
    const SInt32 x = leftEdge(y);
    MoveTo(SInt16(xprev + fit.xc), SInt16(y + fit.yc));
    LineTo(SInt16(x + fit.xc), SInt16(y + fit.yc));
    xprev = x;
  }
}

namespace {

// What the histogram (or a pass over the pixels) gives a row.
struct Binsums {
  SInt64 n = 0, isum = 0;
  // The extremes start reversed so that the first bin replaces both. They keep these values when
  // there are no bins, and storeresults then puts 0 in their place.
  double s1 = 0, s2 = 0, vmin = 1e101, vmax = -1e101, modeValue = 0;
  SInt32 modePixel = 0;
};

// What a row is measured over: the selection's rectangle and kind, or a
// traced particle's bounds and corners (image coordinates) in their place.
struct Rowshape {
  Rect roi{0, 0, 0, 0};
  SInt16 type = kRoiNone;
  // Null for an ordinary selection. When set, the perimeter is taken from these corners instead of
  // from the selection; the arrays are not copied, so they must outlive the call.
  const SInt16* cx = nullptr;
  const SInt16* cy = nullptr;
  SInt32 corners = 0;
};

Rowshape selectionshape() {
  const PicInfo* p = Info;
  Rowshape s;
  s.roi = p->RoiRect;
  s.type = p->RoiType;
  return s;
}

void storeresults(const Binsums& b, const Rowshape& shape);

// The raw moments of the pixels of a rectangle, for a row that needs no
// histogram: integers, so the same in any order of the rows.
struct Rawmoments {
  UInt64 n = 0, s1 = 0, s2 = 0;
  // Outside the range of a pixel on both sides, so a part that saw no pixels has no effect when
  // parts are merged.
  SInt32 lo = 256, hi = -1;
};

// One row: at most 32767 pixels, so the sums fit 32 bits (255 x 255 x 32767 < 2^31).
void momentsTail(const UInt8* row, SInt32 n, Rawmoments& m) {
  UInt32 a = 0, q = 0;
  UInt8 lo = 255, hi = 0;
  for (SInt32 x = 0; x < n; ++x) {
    const UInt32 v = row[x];
    a += v;
    q += v * v;
    lo = std::min<UInt8>(lo, row[x]);
    hi = std::max<UInt8>(hi, row[x]);
  }
  m.s1 += a;
  m.s2 += q;
  m.n += UInt64(n);
  // Without this test an empty run would pull the extremes to 255 and 0 and look like real pixels.
  if (n > 0) {
    m.lo = std::min<SInt32>(m.lo, lo);
    m.hi = std::max<SInt32>(m.hi, hi);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// 32 pixels a step: sums of absolute differences from 0 give the sums,
// multiply-and-add of 16-bit values the squares.
__attribute__((target("avx2"))) void momentsRowAvx2(const UInt8* row, SInt32 n, Rawmoments& m) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero, squares = zero, lo = _mm256_set1_epi8(char(0xFF)), hi = zero;
  SInt32 x = 0;
  for (; x + 32 <= n; x += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(v, zero));
    const __m256i w0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
    const __m256i w1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
    // Each 32-bit lane gains four squares a step, at most 4 x 65025 = 260100. A row of 32767
    // pixels takes 1023 steps, which stays well within the lane.
    squares = _mm256_add_epi32(squares, _mm256_add_epi32(_mm256_madd_epi16(w0, w0), _mm256_madd_epi16(w1, w1)));
    lo = _mm256_min_epu8(lo, v);
    hi = _mm256_max_epu8(hi, v);
  }
  // With no full block the extremes still hold their starting values and must not be merged.
  if (x > 0) {
    alignas(32) UInt64 s4[4];
    alignas(32) UInt32 q8[8];
    alignas(32) UInt8 l32[32], h32[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(s4), sums);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q8), squares);
    _mm256_store_si256(reinterpret_cast<__m256i*>(l32), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h32), hi);
    m.s1 += s4[0] + s4[1] + s4[2] + s4[3];
    for (UInt32 q : q8) m.s2 += q;
    UInt8 l = 255, h = 0;
    for (int i = 0; i < 32; ++i) {
      l = std::min(l, l32[i]);
      h = std::max(h, h32[i]);
    }
    m.n += UInt64(x);
    m.lo = std::min<SInt32>(m.lo, l);
    m.hi = std::max<SInt32>(m.hi, h);
  }
  momentsTail(row + x, n - x, m);
}
#endif

void momentsRow(const UInt8* row, SInt32 n, Rawmoments& m) {
#if defined(__x86_64__) && defined(__GNUC__)
  // Tested once and remembered. Initialising a local static is thread-safe, which matters because
  // the parallel workers call this function.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    momentsRowAvx2(row, n, m);
    return;
  }
#endif
  momentsTail(row, n, m);
}

// Clips the rectangle to the image and splits its rows among workers. Each worker adds to its own
// part, so no lock is needed, and integer sums make the result independent of the number of
// workers.
Rawmoments rectmoments(const PicInfo* p, const Rect& r) {
  const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, p->ImageWidth);
  const SInt32 top = std::max<SInt32>(r.top, 0), bottom = std::min<SInt32>(r.bottom, p->ImageHeight);
  Rawmoments all;
  if (right <= left || bottom <= top) return all;
  const SInt32 width = right - left;
  const SInt32 workers = Parallelworkers(SInt64(bottom - top) * width, 1 << 20);
  std::vector<Rawmoments> parts(size_t(std::max<SInt32>(workers, 1)));
  Parallelfor(bottom - top, workers, [&](SInt64 first, SInt64 last, SInt32 w) {
    for (SInt64 y = top + first; y < top + last; ++y)
      momentsRow(reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes + left, width,
                 parts[size_t(w)]);
  });
  for (const Rawmoments& m : parts) {
    all.n += m.n;
    all.s1 += m.s1;
    all.s2 += m.s2;
    all.lo = std::min(all.lo, m.lo);
    all.hi = std::max(all.hi, m.hi);
  }
  return all;
}

// The row of a rectangle from its raw moments, the same numbers the
// histogram gives, where that can be shown: the calibrated values are
// integers a + b v, so every sum the histogram adds up is an exact integer
// in a double, whatever its order. False where it cannot (the caller then
// builds the histogram).
bool momentsresults(const PicInfo* p, const Rect& r) {
  if (p->Missingsamples > 0) return false;  // the histogram leaves them out
  // The first two levels propose the line, and the loop below demands that all 256 match it
  // exactly. An inverted scale, 255 - v, passes with a = 255 and b = -1; a curved calibration
  // fails.
  const double a = Cvalue[0], b = Cvalue[1] - Cvalue[0];
  if (a != std::floor(a) || b != std::floor(b) || std::fabs(a) > 1e6 || std::fabs(b) > 1e6) return false;
  for (int i = 0; i < 256; ++i)
    if (Cvalue[i] != a + b * i) return false;
  const Rawmoments m = rectmoments(p, r);
  Binsums s;
  s.n = SInt64(m.n);
  s.isum = SInt64(m.s1);
  // The bins Computeresults would walk: from the lowest value present to the highest.
  const SInt32 l = m.n ? m.lo : 255, u = m.n ? m.hi : 0;
  double most = 0;
  for (SInt32 i = l; i <= u; ++i) {
    s.vmin = std::min(s.vmin, Cvalue[i]);
    s.vmax = std::max(s.vmax, Cvalue[i]);
    most = std::max(most, std::fabs(Cvalue[i]));
  }
  // Every product and partial sum below 2^53, so exact.
  if (!(most * most * double(m.n) < 9.0e15)) return false;
  // Single terms such as A * A * N can exceed 64 bits even though the total has just been bounded,
  // hence the 128-bit arithmetic. For pixels 10, 10 and 20 under 255 - v, s1 is 765 - 40 = 725,
  // which is 245 + 245 + 235.
  const __int128 A = __int128(SInt64(a)), B = __int128(SInt64(b)), N = m.n, S1 = m.s1, S2 = m.s2;
  s.s1 = double(SInt64(A * N + B * S1));
  s.s2 = double(SInt64(A * A * N + 2 * A * B * S1 + B * B * S2));
  Results.Minvalue = SInt16(l);
  Results.Maxvalue = SInt16(u);
  // Raw moments cannot yield a mode. Measure takes this path only when the mode is not asked for.
  Results.Modevalue = 0;
  storeresults(s, selectionshape());
  // True means the numbers were valid, not that a row was stored: a full table may still have
  // refused it.
  return true;
}

}  // namespace

namespace {

void computeresults(const Rowshape& shape) {
  // Static, so a mode not listed in the switch keeps the range of the previous call.
  static SInt32 lo = 0, hi = 255;
  switch (Thresholdingmode) {
    case 0: lo = Slicestart; hi = Sliceend; break;
    case 1: lo = Graymapthreshold; hi = 255; break;
    case 2: lo = hi = 255; break;
    case 3: lo = 0; hi = 255; break;
    default: break;
  }
  // Here the whole range counts whatever the threshold, so this has to follow the switch.
  if (RedirectSampling || (IncludeHoles && (Analyzingparticles || Currenttool == 16))) {
    lo = 0;
    hi = 255;
  }
  // The clamp keeps both indexes inside the histogram, and the two loops below then trim empty
  // bins from the ends. If the range holds no pixels, l passes u, the summing loop does not run
  // and n stays 0.
  SInt32 l = std::clamp<SInt32>(lo, 0, 255), u = std::clamp<SInt32>(hi, 0, 255);
  const SInt32* h = Histogram;
  while (h[l] == 0 && l <= 254) ++l;
  while (h[u] == 0 && u > 0) --u;
  Results.Minvalue = SInt16(l);
  Results.Maxvalue = SInt16(u);

  Binsums b;
  SInt32 best = 0;
  for (SInt32 i = l; i <= u; ++i) {
    const double v = Cvalue[i];
    const SInt64 c = h[i];
    b.vmin = std::min(b.vmin, v);
    b.vmax = std::max(b.vmax, v);
    b.s1 += v * double(c);
    b.s2 += v * v * double(c);
    b.n += c;
    b.isum += SInt64(i) * c;
    // The strict comparison makes the lowest level win when several bins share the highest count.
    if (c > best) {
      best = SInt32(c);
      b.modeValue = v;
      b.modePixel = i;
    }
  }
  Results.Modevalue = SInt16(b.modePixel);
  // A continuous histogram needs only the extremes and the mode set above; storing a row would add
  // one at every refresh.
  if (ContinuousHistogram) return;
  storeresults(b, shape);
}

}  // namespace

void Computeresults() { computeresults(selectionshape()); }

// The histogram must already hold the particle's pixels. If ellipses are wanted, the moment sums
// must hold them too, counted from the left and top of bounds.
void Computeparticleresults(const Rect& bounds, const SInt16* cx, const SInt16* cy, SInt32 corners) {
  Rowshape s;
  s.roi = bounds;
  s.type = kRoiTraced;
  s.cx = cx;
  s.cy = cy;
  s.corners = corners;
  computeresults(s);
}

namespace {

// Turns sums into a finished row. The mean grey value is published even when the table is full;
// everything after Incrementcounter needs the row it claimed.
void storeresults(const Binsums& b, const Rowshape& shape) {
  const SInt64 n = b.n, isum = b.isum;
  const double s1 = b.s1, s2 = b.s2, modeValue = b.modeValue;
  double vmin = b.vmin, vmax = b.vmax;
  double mean = 0;
  if (n == 0) {
    Results.Meanvalue = 0;
    vmin = vmax = 0;
  } else {
    // This mean is in raw pixel levels, while the one below is in calibrated values; they go to
    // separate columns.
    Results.Meanvalue = double(isum) / double(n);
    mean = s1 / double(n);
  }
  if (!Incrementcounter()) return;
  const SInt32 m = Mcount;
  const size_t r = row(m);
  PicInfo* p = Info;
  Mean[r] = single(mean);
  Greymean[r] = single(Results.Meanvalue);
  Mmin[r] = single(vmin);
  Mmax[r] = single(vmax);
  if (m <= 20) Umean[m] = Results.Meanvalue;
  double sd = 0;
  if (n >= 1) {
    // D is the sum of squared deviations from the mean, and dividing by n - 1 gives the sample
    // deviation. For the values 2 and 4, D = (2 x 20 - 36) / 2 = 2 and sd is about 1.41. Rounding
    // can leave D slightly negative, and a single pixel would divide by zero, so both give 0.
    const double D = (double(n) * s2 - s1 * s1) / double(n);
    if (D > 0 && n > 1) sd = std::sqrt(D / double(n - 1));
  }
  Sd[r] = single(sd);
  Pixelcount[r] = SInt32(std::min<SInt64>(n, 0x7FFFFFFF));

  const bool calibrated = p->SpatiallyCalibrated && p->XScale != 0 && p->YScale != 0;
  // Scales are pixels per unit, so lengths are divided by them: 100 pixels at a scale of 10 are 10
  // units. A scale of zero counts as uncalibrated, which avoids dividing by it.
  const double xs = calibrated ? p->XScale : 1.0, ys = calibrated ? p->YScale : 1.0;
  const Rect roi = shape.roi;
  const double w = double(roi.right) - roi.left, hgt = double(roi.bottom) - roi.top;
  double per = 0, cal = 0;
  switch (shape.type) {
    case kRoiRectangle:
      per = 2 * (w + hgt);
      cal = 2 * (w / xs + hgt / ys);
      break;
    case kRoiOval:
      // Approximates the oval by a circle of its mean diameter: 30 by 10 gives 20 pi, about 62.8.
      per = (w + hgt) * kPi * 0.5;
      cal = (w / xs + hgt / ys) * kPi * 0.5;
      break;
    case kRoiStraightLine: case kRoiFreeLine: case kRoiSegmentedLine:
      Getlengthorperimeter(per, cal);
      ++Nlengths;
      break;
    case kRoiPolygon: case kRoiFreehand: case kRoiTraced:
      // Following an outline is skipped unless its length is wanted, and the perimeter then stays
      // 0. One measured line is enough to turn it on for later areas, through Nlengths.
      if (Measured(5) || Nlengths > 0 || WandAdjustAreas) {
        if (shape.cx) Gettracedperimeter(shape.cx, shape.cy, shape.corners, per, cal);
        else Getlengthorperimeter(per, cal);
      }
      break;
    default: break;
  }
  Perimlen[r] = single(calibrated ? cal : per);
  Marea[r] = single(calibrated ? double(n) / (xs * ys) : double(n));
  Mode[r] = single(modeValue);

  const double H = p->PicRect.bottom;
  double xc, yc;
  const bool shaped = shape.type != kRoiRectangle && shape.type != kRoiOval && shape.type != kRoiStraightLine;
  // The test of sums.n is essential: without pixels ellipseparam would return with xc and yc
  // unset.
  if (FitEllipse && shaped && sums.n > 0) {
    double a = 0, b = 0, angle = 0;
    ellipseparam(roi, a, b, angle, xc, yc);
    // The flip uses the height in pixels, so it must come before the division by the scale. In an
    // image 480 high, row 0 becomes 479.
    if (InvertYCoordinates) yc = H - yc - 1;
    if (calibrated) {
      // Both axes use the x scale because the fit has already stretched rows into x pixels.
      a /= xs;
      b /= xs;
      xc /= xs;
      yc /= ys;
    }
    // The fit gives half axes, while the table lists full lengths.
    Majoraxis[r] = single(2 * a);
    Minoraxis[r] = single(2 * b);
    Orientation[r] = single(angle);
  } else {
    Majoraxis[r] = Minoraxis[r] = Orientation[r] = 0;
    xc = roi.left + w * 0.5;
    yc = roi.top + hgt * 0.5;
    if (InvertYCoordinates) yc = H - yc - 1;
    if (calibrated) {
      xc /= xs;
      yc /= ys;
    }
    // Follows the zeroing above, which would otherwise erase the angle. The y difference is taken
    // in reverse because image rows count downward.
    if (shape.type == kRoiStraightLine)
      Orientation[r] = single(Getangle(p->LineX2 - p->LineX1, p->LineY1 - p->LineY2));
  }
  Xcenter[r] = single(xc);
  Ycenter[r] = single(yc);
  if (p->isFFT && calibrated && p->ScanStepX != 0 && p->ScanStepY != 0) {
    Xcenter[r] = single(xc / p->ScanStepX - (p->ImageWidth / 2));
    Ycenter[r] = single(yc / p->ScanStepY - (p->ImageHeight / 2 - 1));
  }
  SInt32 code;
  double factor;
  Getunitskind(code, factor);
  User5[r] = single(code - 1000000);
  // The label is settled by overwriting: the title first, then the flatness warning, then a
  // comment the user confirms.
  User6[r] = p->Title;
  if (StepHeightProfile && SHwarningFlag) User6[r] = "* NOT FLAT *";
  if (!Macro && !Histogramfrommenu && OptionKeyWasDown) {
    if (askComment()) User6[r] = Comuser6;
  }
  // The bounding box of what was measured, not of whatever outline was traced last.
  Xbboxloc[r] = roi.left;
  Ybboxloc[r] = single(InvertYCoordinates ? H - roi.top - 1 : roi.top);
  Xbboxsiz[r] = single(w);
  Ybboxsiz[r] = single(hgt);
  Measuring = true;
  Infomessage = "";
}

// The whole image was selected only to be measured and never drawn: it is
// put away as Killroi does, without redrawing a screen it left unchanged.
void dropunshownselection() {
  PicInfo* p = Info;
  if (OpPending) {
    Killroi();
    return;
  }
  // Saved while the selection's kind is still set; the lines below clear it.
  Saveroi();
  p->RoiShowing = false;
  p->RoiType = kRoiNone;
  Roiupdatetime = 0;
}

}  // namespace

// Measures the selection, or the whole image when there is none, and either adds a row or replaces
// the one chosen by Redomeasurement. Without an image, or with the selection out of bounds, it
// changes nothing.
void Measure() {
  if (Info == NoInfo || !Info->PixelBase) return;
  if (Notinbounds()) return;
  Noshow = Macro && Macroupdatesoff;
  Findthresholdingmode();
  // Mode 2 would count only level 255; a measurement takes every level instead.
  if (Thresholdingmode == 2) Thresholdingmode = 3;
  PicInfo* p = Info;
  bool selectedAll = false;
  if (!p->RoiShowing) {
    Selectall(false);
    selectedAll = true;
  }
  // A plain row of a rectangle needs no histogram unless the mode or the
  // integrated density is asked for, or a macro may read the histogram next.
  const bool plain = p->RoiType == kRoiRectangle && !RedirectSampling && Measurementtoredo == 0 &&
                     Thresholdingmode == 3 && !ContinuousHistogram && !Macro && !Measured(4) && !Measured(9) &&
                     !(IncludeHoles && (Analyzingparticles || Currenttool == 16));
  if (plain) {
    const SInt32 before = Mcount;
    // A false return has stored nothing, so control can fall through to the histogram path as if
    // this had not been tried.
    if (momentsresults(p, p->RoiShowing ? p->RoiRect : p->PicRect)) {
      // If the table was full no row was added, and appending would list the previous row twice.
      if (Mcount > before) {
        if (!Noshow) Showinfo();
        Appendresults();
      }
      // Comes before dropunshownselection, which must have the last word on whether the selection
      // shows.
      p->RoiShowing = true;
      Whattoundo = 8;
      if (selectedAll) dropunshownselection();
      if (!Noshow) Updatescreen(Oldroirect);
      Sessionlog("Measure");
      return;
    }
  }
  if (p->RoiType == kRoiRectangle && !RedirectSampling) Getrecthistogram();
  else Gethistogram();
  if (Measurementtoredo > 0) {
    const SInt32 kept = Mcount;
    // Set one short so that Incrementcounter lands on the chosen row. Redoing row 3 of 10 sets
    // Mcount to 2, writes row 3 and then restores 10.
    Mcount = Measurementtoredo - 1;
    Computeresults();
    if (!Noshow) Showinfo();
    Mcount = kept;
    Measurementtoredo = 0;
    Updatelist();
  } else {
    const SInt32 before = Mcount;
    if (Thresholdingmode == 0) Phasepercentage();
    else if (Thresholdingmode == 1) Blackwhite();
    else {
      Computeresults();
      if (Mcount > before) {
        if (!Noshow) Showinfo();
        Appendresults();
      }
    }
    if (p->RoiType == kRoiStraightLine && Nlengths == 1 && !Measured(5)) Updatelist();
  }
  p->RoiShowing = true;
  Whattoundo = 8;
  if (selectedAll) dropunshownselection();
  if (!Noshow) Updatescreen(Oldroirect);
  Sessionlog("Measure");
}

// Empties the table by resetting its counters; the columns keep old values until new rows
// overwrite them. Cancelling the warning keeps all the rows, and a macro is not asked.
void Resetcounter() {
  if (UnsavedResults && !Macro) {
    InitCursor();
    if (Alert(kUnsavedResultsAlert, nullptr) == kUnsavedResultsCancel) {
      Measuring = false;
      return;
    }
  }
  Npoints = Nlengths = Nangles = 0;
  Mcount = Mcount2 = 0;
  Rowsleftout = 0;
  Resultsnote = Str255();
  UnsavedResults = false;
  Noshow = Macro && Macroupdatesoff;
  if (!Noshow) Showinfo();
  Clearresultswindow();
  Measuring = false;
}

// Only chooses the row and shows it. The replacement happens at the next Measure, which sees
// Measurementtoredo above 0.
void Redomeasurement() {
  if (!Isselectiontool) {
    Isselectiontool = true;
    Currenttool = 1;
    if (Toolwindow) {
      Rect cells;
      GetPortBounds(GetWindowPort(Toolwindow), &cells);
      InvalWindowRect(Toolwindow, &cells);
    }
  }
  bool cancelled = false;
  const SInt16 n = Getint("Measurement to Redo:", SInt16(std::min<SInt32>(Mcount, 32767)), cancelled);
  if (cancelled) return;
  Measurementtoredo = n;
  if (n >= 1 && n <= Mcount) {
    const SInt32 kept = Mcount;
    Mcount = n;
    Showinfo();
    Mcount = kept;
  } else {
    Beep();
    // Left at an invalid number, the next Measure would take the redo path instead of adding a
    // row.
    Measurementtoredo = 0;
  }
}

// Moves every later row down by one. With i = 2 of 4, rows 3 and 4 become 2 and 3; for the last
// row the ranges are empty and only the count drops. Copying forward is valid here because the
// destination starts before the source.
void Removeresultrow(SInt32 i) {
  if (i < 1 || i > Mcount || !arraysReady()) return;
  forEachColumn([&](std::vector<single>& c) {
    std::copy(c.begin() + i + 1, c.begin() + Mcount + 1, c.begin() + i);
  });
  std::copy(Pixelcount.begin() + i + 1, Pixelcount.begin() + Mcount + 1, Pixelcount.begin() + i);
  std::copy(User6.begin() + i + 1, User6.begin() + Mcount + 1, User6.begin() + i);
  --Mcount;
}

void Deletemeasurement() {
  bool cancelled = false;
  const SInt16 i = Getint("Measurement to delete:", SInt16(std::min<SInt32>(Mcount, 32767)), cancelled);
  if (cancelled) return;
  if (i < 1 || i > Mcount || !arraysReady()) {
    Beep();
    return;
  }
  Removeresultrow(i);
  if (Mcount == 0) {
    UnsavedResults = false;
    Beep();
    Clearresultswindow();
  }
  Updatelist();
  if (i <= Nstandards) {
    // The standards' means are indexed by row and must shift with the table. Deleting row 2 of 4
    // standards moves means 3 and 4 to 2 and 3; stopping at k < 20 keeps k + 1 within the 20 that
    // storeresults fills.
    for (SInt32 k = i; k < Nstandards && k < 20; ++k) Umean[k] = Umean[k + 1];
    --Nstandards;
  }
}

void Undolastmeasurement(bool update) {
  if (Mcount <= 0) {
    Whattoundo = 0;
    return;
  }
  // The text line is removed while Mcount still names it. The row's values stay in the columns
  // until the next measurement overwrites them.
  if (update) Deletelines(Mcount, Mcount);
  --Mcount;
  if (Mcount == 0) UnsavedResults = false;
  if (update) Showinfo();
}
