/*
 * Fits a curve that turns pixel values into known physical values, using up to 20 measured
 * standards, and keeps it in the current image. Calibrate takes the kind of curve from the dialog,
 * or from the image while a macro runs, and fit passes the standards to Dosimplexfit and stores
 * the coefficients. Generatevalues then fills the Cvalue table, which calibrationPlot draws.
 * Measured means, known values and their counts are shared globals indexed from 1, and the dialog
 * and the standards files write straight into them. Calibrate therefore copies them first and puts
 * them back on Cancel.
 */
#include "measure/densitycal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/numberfields.h"
#include "base/dialogs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/navigation/navigation.h"
#include "plots/plotwindow.h"
#include "state/init.h"

namespace {

// Dialog items stand in runs, and standard i is at the first item of its run plus i - 1. Known
// value 20 is item 42, and kind 8 is item 63 + 8 = 71.
enum : SInt16 {
  kFirstMeasured = 3, kFirstKnown = 23, kFirstKind = 63, kUnitText = 75, kOpenStandards = 77,
  kSaveStandards = 78, kOpticalDensity = 81,
};

// Arrays of standards have one element more than this, because index 0 is not used.
constexpr SInt32 kMaxStandards = 20;

// Only kinds 0 to 8 are fitted; the others have no name here and no coefficients below.
const char* kindName(SInt32 kind) {
  static const char* const names[] = {"straight line",        "2nd degree polynomial", "3rd degree polynomial",
                                      "4th degree polynomial", "5th degree polynomial", "exponential",
                                      "power",                 "log",                   "Rodbard"};
  return kind >= 0 && kind <= 8 ? names[kind] : "";
}

// A polynomial of kind k has degree k + 1 and so k + 2 coefficients: kind 4 has 6. The count is
// also the least number of standards that fit accepts.
SInt16 coefficientsOf(SInt32 kind) {
  static const SInt16 counts[] = {2, 3, 4, 5, 6, 2, 2, 2, 4};
  return kind >= 0 && kind <= 8 ? counts[kind] : 0;
}

// ---------------------------------------------------------------- the simplex

struct Simplex {
  SInt32 kind = 0;
  // n is m + 1 and has two uses: it is the number of vertices and the column that holds each
  // vertex's sum of squares. With six coefficients that is column 7, the last of the eight.
  SInt16 m = 2, n = 3, np = 0;
  double x[kMaxStandards + 1] = {}, y[kMaxStandards + 1] = {};
  double simp[8][8] = {};  // vertex k, component j (1-based; j = n is the sum of squares)
  // For each component j, the vertex with the highest and the one with the lowest value; h[n] is
  // thus the worst vertex and l[n] the best.
  SInt16 h[8] = {}, l[8] = {};

  // The forward model the fit uses: for Rodbard measured = d + (a - d) / (1 + (x / c)^b).
  double model(const double* p, double v) const {
    // Densityvalue has the inverse of this curve, from measured to known, so the fit needs its own
    // branch. With a = 0, b = 1, c = 50 and d = 200, known 50 gives 200 - 200 / 2 = 100, and
    // Densityvalue turns 100 back into 50.
    if (kind == 8) {
      const double a = p[1], b = p[2], c = p[3], d = p[4];
      double power = 0;
      // Where the logarithm has no real answer the power stays 0 and the model gives a.
      if (v != 0 && c > 0 && v / c > 0) power = std::exp(b * std::log(v / c));
      const double r = d + (a - d) / (1 + power);
      return std::isfinite(r) ? r : 0.0;
    }
    // Vertices count from 1 and Densityvalue's coefficients from 0. Unused entries stay 0.
    double c[6] = {};
    for (SInt16 i = 0; i < m && i < 6; ++i) c[i] = p[i + 1];
    return Densityvalue(kind, c, v);
  }
  void sumOfSquares(double* vertex) const {
    double s = 0;
    for (SInt16 i = 1; i <= np; ++i) {
      const double r = y[i] - model(vertex, x[i]);
      s += r * r;
    }
    // A NaN would fail both comparisons in order and never be picked as the worst vertex; a huge
    // finite sum makes the search move away from it.
    vertex[n] = std::isfinite(s) ? s : 1e300;
  }
  // Must run after any vertex has changed, since the search finds the worst and best through h and
  // l. Equal values keep the lower vertex number.
  void order() {
    for (SInt16 j = 1; j <= n; ++j) {
      l[j] = h[j] = 1;
      for (SInt16 k = 1; k <= n; ++k) {
        if (simp[k][j] < simp[l[j]][j]) l[j] = k;
        if (simp[k][j] > simp[h[j]][j]) h[j] = k;
      }
    }
  }
};

}  // namespace

// Finds the coefficients by a downhill simplex search that needs no derivatives. The kind of curve
// comes from Info, so the caller sets DensityFunction first. x, y and residuals are indexed from 1
// to np, coefficients from 0 to m - 1.
void Dosimplexfit(SInt16 np, SInt16 m, const double* x, const double* y, double* coefficients, double* residuals) {
  Simplex s;
  s.kind = Info->DensityFunction;
  s.m = std::clamp<SInt16>(m, 1, 6);
  s.n = SInt16(s.m + 1);
  s.np = std::clamp<SInt16>(np, 1, kMaxStandards);
  for (SInt16 i = 1; i <= s.np; ++i) {
    s.x[i] = x[i];
    s.y[i] = y[i];
  }
  const SInt16 M = s.m, N = s.n;
  const double xf = s.x[1], xl = s.x[s.np], yf = s.y[1], yl = s.y[s.np];
  // The line through the first and last standards is the starting guess for polynomials: (10, 0)
  // and (210, 100) give slope 0.5 and intercept -5. Equal x values would divide by zero, so the
  // slope is then 1.
  const double slope = xl != xf ? (yl - yf) / (xl - xf) : 1.0;
  const double intercept = yf - xf * slope;
  double start[8] = {};
  switch (s.kind) {
    case 5: start[1] = 0.1; start[2] = 0.01; break;
    case 6: start[1] = 0; start[2] = 1; break;
    case 7: start[1] = 0.5; start[2] = 0.05; break;
    case 8: start[1] = yf; start[2] = 1; start[3] = (xf + xl) / 2; start[4] = yl; break;
    // The higher terms of a polynomial start at 0.
    default: start[1] = intercept; start[2] = slope; break;
  }
  // Bounds a search that does not settle: 400 passes for two coefficients, 3600 for six.
  const SInt32 maxiter = 100 * M * M;
  double step[8] = {}, maxerr[8] = {}, p[8] = {}, q[8] = {};
  for (SInt16 i = 1; i <= M; ++i) {
    s.simp[1][i] = start[i];
    // A start of 0 still needs a step, or all vertices would share that coordinate and the search
    // could not move along it.
    step[i] = start[i] != 0 ? start[i] / 2 : 0.01;
  }
  for (SInt16 i = 1; i <= N; ++i) maxerr[i] = 1e-7;
  s.sumOfSquares(s.simp[1]);
  for (SInt16 i = 1; i <= M; ++i) {
    p[i] = step[i] * (std::sqrt(double(N)) + M - 1) / (M * 1.414214);
    q[i] = step[i] * (std::sqrt(double(N)) - 1) / (M * 1.414214);
  }
  for (SInt16 k = 2; k <= N; ++k) {
    // Each further vertex is shifted by q along all axes and by p more along its own, so the
    // vertices span every direction. With two coefficients q is about 0.26 and p about 0.97 of the
    // step.
    for (SInt16 j = 1; j <= M; ++j) s.simp[k][j] = s.simp[1][j] + q[j];
    s.simp[k][k - 1] += p[k - 1];
    s.sumOfSquares(s.simp[k]);
  }
  s.order();
  SInt32 niter = 0;
  bool done = false;
  while (!done && niter < maxiter) {
    ++niter;
    const SInt16 worst = s.h[N], best = s.l[N];
    double centre[8] = {}, next[8] = {};
    for (SInt16 i = 1; i <= M; ++i) {
      for (SInt16 k = 1; k <= N; ++k)
        if (k != worst) centre[i] += s.simp[k][i];
      // The worst vertex is left out, so N - 1 = M vertices are averaged.
      centre[i] /= M;
    }
    // Copies the whole row, so the sum of squares stays with its coordinates.
    auto replaceWorst = [&](const double* v) { std::copy(v, v + 8, s.simp[worst]); };
    // Reflects the worst vertex through the centre: worst 5 and centre 3 give 1.
    for (SInt16 i = 1; i <= M; ++i) next[i] = 2 * centre[i] - s.simp[worst][i];
    s.sumOfSquares(next);
    if (next[N] <= s.simp[best][N]) {
      replaceWorst(next);
      double expanded[8] = {};
      // The worst row now holds the reflected point, so this goes further the same way: reflected
      // 1 and centre 3 give -1. It has to follow replaceWorst.
      for (SInt16 i = 1; i <= M; ++i) expanded[i] = 2 * s.simp[worst][i] - centre[i];
      s.sumOfSquares(expanded);
      if (expanded[N] <= s.simp[best][N]) replaceWorst(expanded);
    } else if (next[N] <= s.simp[worst][N]) {
      replaceWorst(next);
    } else {
      // Reflection did not help, so try halfway between the worst vertex and the centre: 5 and 3
      // give 4.
      for (SInt16 i = 1; i <= M; ++i) next[i] = (s.simp[worst][i] + centre[i]) / 2;
      s.sumOfSquares(next);
      if (next[N] <= s.simp[worst][N]) {
        replaceWorst(next);
      } else {
        // Nothing along that line helped, so the simplex shrinks towards the best vertex. That one
        // is averaged with itself and stays put, which is why the rows can be changed in place.
        for (SInt16 k = 1; k <= N; ++k) {
          for (SInt16 i = 1; i <= M; ++i) s.simp[k][i] = (s.simp[k][i] + s.simp[best][i]) / 2;
          s.sumOfSquares(s.simp[k]);
        }
      }
    }
    s.order();
    // The search ends when the relative spread of every component, the sum of squares included, is
    // at most 1e-7. If hi is 0 while the spread is not, lo cannot be 0, so the division is
    // defined.
    done = true;
    for (SInt16 j = 1; j <= N; ++j) {
      const double hi = s.simp[s.h[j]][j], lo = s.simp[s.l[j]][j], diff = hi - lo;
      double err = 0;
      if (diff != 0) err = hi != 0 ? diff / hi : diff / lo;
      if (std::fabs(err) > maxerr[j]) done = false;
    }
  }
  Showmessage(Str255("interations=") + Long2str(niter) + "\rmax interations=" + Long2str(maxiter));
  // The result is the average of all vertices and not the best one alone.
  double mean[8] = {};
  for (SInt16 j = 1; j <= N; ++j) {
    for (SInt16 k = 1; k <= N; ++k) mean[j] += s.simp[k][j];
    mean[j] /= N;
  }
  for (SInt16 i = 1; i <= M; ++i) coefficients[i - 1] = mean[i];
  for (SInt16 i = 1; i <= s.np; ++i) residuals[i] = s.y[i] - s.model(mean, s.x[i]);
}

bool Isinvertingfunction() {
  const PicInfo* p = Info;
  return p->DensityFunction == 0 && p->NCoefficients == 2 && p->Coefficients[0] == 255 && p->Coefficients[1] == -1;
}

// Returns true if the caller may go on. Agreeing removes the calibration at once; refusing also
// stops a running macro.
bool Checkcalibration() {
  if (Info->DensityFunction == 10 || Isinvertingfunction()) return true;
  if (Putmessagewithcancel("This operation will result in loss of density calibration.") != 1) {
    Abortmacro();
    return false;
  }
  Removedensitycalibration();
  return true;
}

// ---------------------------------------------------------------- standards files

std::vector<std::vector<double>> Parsestandards(const UInt8* data, size_t size, bool stopAtEmpty, size_t maxLines) {
  std::vector<std::vector<double>> lines;
  size_t i = 0;
  while (i < size && lines.size() < maxLines) {
    size_t end = i;
    while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
    std::vector<double> numbers;
    size_t k = i;
    // At most eight numbers are kept from a line; the rest of it is skipped, as the next line is
    // found from end.
    while (k < end && numbers.size() < 8) {
      while (k < end && (data[k] == ' ' || data[k] == '\t' || data[k] == ',')) ++k;
      size_t t = k;
      while (t < end && data[t] != ' ' && data[t] != '\t' && data[t] != ',') ++t;
      // Only separators were left on the line.
      if (t == k) break;
      double v = 0;
      const char* first = reinterpret_cast<const char*>(data + k);
      const auto r = std::from_chars(first, reinterpret_cast<const char*>(data + t), v);
      // A word that does not begin with a number is dropped without a gap, so later numbers move
      // up a column. Infinities and NaN are dropped too.
      if (r.ec == std::errc() && std::isfinite(v)) numbers.push_back(v);
      k = t;
    }
    if (stopAtEmpty && numbers.empty()) break;  // an empty line ends the list
    // Without stopAtEmpty a line with no numbers is kept as an empty entry, so line numbers still
    // match standard numbers.
    lines.push_back(numbers);
    // A CR LF pair ends one line.
    i = end;
    if (i < size && data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    if (i < size) ++i;
  }
  return lines;
}

bool Loadstandards(const UInt8* data, size_t size) {
  // The first line decides the layout of the file; if it holds no number, the file is refused.
  const std::vector<std::vector<double>> first = Parsestandards(data, size, false, 1);
  if (first.empty() || first[0].empty()) return false;
  const size_t columns = first[0].size();
  // With no standards measured, a file of two or more columns supplies both the measured and the
  // known values. In any other case it supplies known values only.
  if (Nstandards == 0 && columns != 1) {
    const auto lines = Parsestandards(data, size, true, 10000);
    SInt32 count = 0;
    for (const auto& l : lines) {
      if (l.size() < 2) continue;
      // Further lines overwrite the last standard.
      count = std::min<SInt32>(count + 1, kMaxStandards);
      Umean[count] = l[0];
      Standardvalues[count] = l[1];
    }
    if (count == 0) return false;
    Nstandards = SInt16(count);
    // The standards become the rows of the results; rows that were there
    // are only replaced once the user agreed to lose them.
    if (Mcount > 0) {
      Resetcounter();
      if (Mcount > 0) return false;
    }
    // Rows count from 1, so Mean needs count + 1 elements.
    if (SInt32(Mean.size()) <= count) return false;
    Mcount = count;
    for (SInt32 r = 1; r <= count; ++r) {
      Clearresults(r);
      Mean[size_t(r)] = single(Umean[r]);
    }
    return true;
  }
  // Reads no more lines than there are standards. With none measured, a file of one column
  // therefore loads nothing and the result is false.
  const auto lines = Parsestandards(data, size, false, size_t(std::max<SInt16>(Nstandards, 0)));
  bool any = false;
  for (size_t i = 0; i < lines.size() && i < size_t(kMaxStandards); ++i)
    if (lines[i].size() == columns) {
      // The last column is the known value: "52.3 0.4" gives 0.4. A line with another number of
      // columns leaves its standard unchanged.
      Standardvalues[i + 1] = lines[i].back();
      any = true;
    }
  return any;
}

// Writes measured value, tab, known value, with a CR between lines, which Parsestandards reads
// back as two columns.
std::string Standardstext() {
  std::string text;
  for (SInt32 i = 1; i <= std::min<SInt32>(Nstandards, kMaxStandards); ++i) {
    if (i > 1) text += '\r';
    text += Realtostring(Umean[i], 1, 3).view();
    text += '\t';
    const double v = Standardvalues[i];
    text += Realtostring(v, 1, std::fabs(v) >= 100 ? 3 : 5).view();
  }
  return text;
}

namespace {

bool readFile(const FSSpec& spec, std::vector<UInt8>& bytes) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  SInt32 size = 0;
  // Files above 1 MB (1048576 bytes) are refused before memory is taken for them.
  bool ok = GetEOF(ref, &size) == noErr && size >= 0 && size <= (1 << 20);
  if (ok) {
    bytes.resize(size_t(size));
    SInt32 n = size;
    // An empty file counts as read; Loadstandards then finds no standards in it.
    ok = size == 0 || (FSRead(ref, &n, bytes.data()) == noErr && n == size);
  }
  FSClose(ref);
  return ok;
}

void showStandards(DialogPtr d) {
  for (SInt16 i = 1; i <= kMaxStandards; ++i) {
    if (i <= Nstandards) Setdreal(d, SInt16(kFirstMeasured + i - 1), Umean[i], 2);
    else Setdstring(d, SInt16(kFirstMeasured + i - 1), "");
    // A value marked as not entered is shown as a blank field and not as its number.
    if (i <= Nknownvalues && Standardvalues[i] != kNotEntered)
      Setdreal(d, SInt16(kFirstKnown + i - 1), Standardvalues[i], 3);
    else Setdstring(d, SInt16(kFirstKnown + i - 1), "");
  }
}

void openStandards(DialogPtr d) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  NavReplyRecord reply;
  if (NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr) != noErr ||
      !reply.validRecord) {
    NavDisposeReply(&reply);
    return;
  }
  FSSpec spec;
  const OSErr e = NavReplyItem(reply, 1, &spec);
  NavDisposeReply(&reply);
  if (e != noErr) return;
  std::vector<UInt8> bytes;
  if (!readFile(spec, bytes)) {
    Puterror(Str255("\"") + Str255(spec.name) + "\" could not be read.");
    return;
  }
  if (!Loadstandards(bytes.data(), bytes.size())) {
    Puterror(Str255("\"") + Str255(spec.name) + "\" holds no standards.");
    return;
  }
  // Every standard now counts as having a known value. Entries the file did not give keep what
  // they had, and Calibrate looks for kNotEntered before fitting.
  Nknownvalues = Nstandards;
  showStandards(d);
}

void saveStandards() {
  FSSpec spec;
  if (!Asktextfile("Standards", "Save Standards File", spec)) return;
  const OSErr w = Writereplacing(spec, Standardstext(), Vireziz, Textost);
  if (w != noErr) Checkio(w);
}

// Dialog 20; false when cancelled. The kind chosen goes to kind.
bool calibrateDialog(SInt32& kind) {
  // The rows of the results are the standards; rows after the twentieth are not used.
  Nstandards = SInt16(std::min<SInt32>(Mcount, kMaxStandards));
  DialogPtr d = Getgreydialog(kCalibrateDialog);
  if (!d) return false;
  PicInfo* p = Info;
  // Kind 9 is shown as 10, so OK without another choice leaves the image uncalibrated.
  if (kind == 9) kind = 10;
  showStandards(d);
  // A known value left blank is one not entered.
  for (SInt16 i = 0; i < kMaxStandards; ++i) Optionalnumberfield(d, SInt16(kFirstKnown + i), -3.4e38, 3.4e38);
  if (kind != 10) Setdstring(d, kUnitText, Str255(p->ZUnit));
  auto showKind = [&] {
    for (SInt16 k = 0; k <= 11; ++k) Setdlogitem(d, SInt16(kFirstKind + k), k == kind);
  };
  showKind();
  SelectDialogItemText(d, kFirstKnown, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 item = Itemhit;
    if (item >= kFirstKnown && item < kFirstKnown + kMaxStandards) {
      const SInt16 i = SInt16(item - kFirstKnown + 1);
      if (i > Nstandards) {
        Puterror("Before entering known values you must use the Measure command to read a set of standards.");
        Setdstring(d, item, "");
      } else {
        Standardvalues[i] = Getdreal(d, item);
      }
      Nknownvalues = std::max(Nknownvalues, i);
    } else if (item >= kFirstMeasured && item < kFirstMeasured + kMaxStandards) {
      const SInt16 i = SInt16(item - kFirstMeasured + 1);
      // Measured values can be edited only with Option down; otherwise the field gets its old
      // content back.
      if (Optionkeydown() && i <= Nstandards) {
        Umean[i] = Getdreal(d, item);
      } else {
        Puterror("Use the Measure command to record measured values.");
        if (i > Nstandards) Setdstring(d, item, "");
        else Setdreal(d, item, Umean[i], 2);
      }
    } else if (item >= kFirstKind && item <= kFirstKind + 11) {
      kind = item - kFirstKind;
      showKind();
    } else if (item == kUnitText) {
      // The unit goes into the image while the dialog is still open, so Calibrate has to restore
      // it on Cancel.
      p->ZUnit = Getdstring(d, kUnitText);
    } else if (item == kOpenStandards) {
      openStandards(d);
    } else if (item == kSaveStandards && Nstandards > 1) {
      saveStandards();
    } else if (item == kOpticalDensity && Nstandards > 1) {
      bool inRange = true;
      // All values are checked before the first is converted, so either all change or none.
      for (SInt16 i = 1; i <= Nstandards; ++i)
        if (Standardvalues[i] < 0.000009 || Standardvalues[i] > 4.64) inRange = false;
      if (!inRange) {
        Puterror("Known OD Values must be in the range 0.00001 to 4.62.");
      } else {
        for (SInt16 i = 1; i <= Nstandards; ++i) {
          // This is -log10(1 - 10^-v), with the constants 1 / ln 10 and ln 10: a density of 1
          // becomes -log10(0.9), about 0.046. Near 0 the logarithm would run off to infinity,
          // hence the range check.
          Standardvalues[i] = -0.434294481 * std::log(1 - std::exp(-2.302585093 * Standardvalues[i]));
          Setdreal(d, SInt16(kFirstKnown + i - 1), Standardvalues[i], 5);
        }
      }
    }
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  return Itemhit == 1;
}

void fit() {
  PicInfo* p = Info;
  Showwatch();
  const SInt32 kind = p->DensityFunction;
  const SInt16 n = Nstandards, m = coefficientsOf(kind);
  // Fewer standards than coefficients do not determine a curve. The image then becomes
  // uncalibrated, and Generatevalues fills the table with the pixel values themselves.
  if (n < m) {
    Fitgoodness = 0;
    Puterror(Str255("You need at least ") + Long2str(m) + " standards to do " + kindName(kind) + " fitting.");
    Abortmacro();
    p->DensityFunction = 10;
    Generatevalues();
    return;
  }
  double x[kMaxStandards + 1] = {}, y[kMaxStandards + 1] = {}, residuals[kMaxStandards + 1] = {};
  for (SInt16 i = 1; i <= n; ++i) {
    // The Rodbard model gives the measured value from the known one, so the two change places for
    // kind 8.
    x[i] = kind == 8 ? Standardvalues[i] : Umean[i];
    y[i] = kind == 8 ? Umean[i] : Standardvalues[i];
  }
  double c[6] = {};
  Dosimplexfit(n, m, x, y, c, residuals);
  // Entries past m are cleared so that no terms of an earlier, longer fit remain.
  for (SInt16 i = 0; i < 6; ++i) p->Coefficients[i] = i < m ? c[i] : 0.0;
  p->NCoefficients = m;
  // Clipping at zero is on unless a fitted value is negative. It must be settled before
  // Generatevalues, which applies it to the table.
  p->ZeroClip = true;
  for (SInt16 i = 1; i <= n; ++i)
    if (y[i] < 0) p->ZeroClip = false;
  Generatevalues();
  double ssr = 0, mean = 0;
  for (SInt16 i = 1; i <= n; ++i) ssr += residuals[i] * residuals[i];
  Fitsd = std::sqrt(ssr / n);
  // The goodness is measured on the known values (the measured means for Rodbard).
  for (SInt16 i = 1; i <= n; ++i) mean += y[i];
  mean /= n;
  double sst = 0;
  for (SInt16 i = 1; i <= n; ++i) sst += (y[i] - mean) * (y[i] - mean);
  // R squared adjusted for the number of coefficients: n = 5, m = 2, ssr = 3 and sst = 100 give 1
  // - 1 * 0.04 = 0.96. With n equal to m, or all values the same, a divisor would be 0 and the
  // goodness is set to 1.
  Fitgoodness = sst > 0 && n != m ? 1 - (ssr / (n - m)) * ((n - 1) / sst) : 1;
  p->Changes = true;
}

void calibrationPlot() {
  for (SInt32 i = 0; i < 256; ++i) Plotdata[size_t(i)] = single(Cvalue[i]);
  Plotcount = 256;
  Plotavg = 1;
  Plotxscale = 1;
  Plotxunits = "pixel value";
  Plotyunits = Info->ZUnit.length() ? Str11(Info->ZUnit) : Str11("value");
  Plotprecx = 0;
  Plotprecz = 3;
  Plottitle = "Calibration";
  Computeplotminandmax();
  Setupplot(MakePoint(64, 64), false);
  if (Plotwindow) {
    SetWindowKind(Plotwindow, kCalibPlotWindowKind);
    Updateplotwindow();
  }
}

}  // namespace

void Calibrate() {
  if (OptionKeyWasDown) {
    // The flag is used up here, so that later code does not see Option again.
    OptionKeyWasDown = false;
    Removedensitycalibration();
    return;
  }
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // 21 elements: index 0 and the 20 standards.
  double keptStandards[21], keptMeans[21];
  std::copy(std::begin(Standardvalues), std::end(Standardvalues), keptStandards);
  std::copy(std::begin(Umean), std::end(Umean), keptMeans);
  const Str15 keptUnit = p->ZUnit;
  const SInt16 keptStandardsCount = Nstandards, keptKnown = Nknownvalues;
  SInt32 kind = p->DensityFunction;
  if (!Macro && !calibrateDialog(kind)) {
    // Cancel leaves everything as it was, the chosen kind included.
    std::copy(keptStandards, keptStandards + 21, Standardvalues);
    std::copy(keptMeans, keptMeans + 21, Umean);
    p->ZUnit = keptUnit;
    Nstandards = keptStandardsCount;
    Nknownvalues = keptKnown;
    return;
  }
  if (kind == 10) {
    Removedensitycalibration();
    return;
  }
  // Has to be stored before fit, which takes the kind from the image, as Dosimplexfit does.
  p->DensityFunction = kind;
  // Only standards with both values can be fitted: 6 measured and 4 known leave 4.
  Nstandards = std::min(Nstandards, Nknownvalues);
  // Kind 11 is a fixed formula that uses neither coefficients nor standards. Pixel value 0 gives
  // 0, and 255 is taken as 254.5 and gives log10(510), about 2.71.
  if (kind == 11) {
    for (double& c : p->Coefficients) c = 1;
    p->NCoefficients = 0;
    p->ZeroClip = false;
    Generatevalues();
    p->ZUnit = "U. OD";
    Nstandards = Nknownvalues = 0;
  } else if (kind != 9) {
    // A single value not entered prevents the fit, and the stored coefficients then stay as they
    // are.
    bool entered = Nstandards > 0;
    for (SInt16 i = 1; i <= Nstandards; ++i)
      if (Standardvalues[i] == kNotEntered) entered = false;
    if (entered) fit();
  }
  // fit may have set the function back to 10, so it is tested again before plotting.
  if (p->DensityFunction != 10 && !Macro) calibrationPlot();
  InvertPixelValues = p->DensityFunction == 0 && p->Coefficients[1] == -1;
  Updatetitlebar();
}
