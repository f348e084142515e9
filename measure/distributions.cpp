/*
 * Finds the nearest neighbour of every measured particle, reports mean spacing and preferred
 * orientation, and plots size, area and height histograms. Analyseresults reads the 1-based result
 * columns up to Mcount, fills User4 and User5, then runs distribution once per quantity. That
 * picks bins with Autobins, lets fixedBins override them, counts the values and passes the record
 * to Makedistribhistogram. Info is shared state: plotting works on the new window through it, so
 * it must point at the source image again before the next plot. Dodishisoptions edits the settings
 * that fixedBins reads when histograms are next built.
 */
#include "measure/distributions.h"

#include <algorithm>
#include <cmath>

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/results.h"
#include "base/infowindow.h"
#include "plots/plotwindow.h"
#include "text/textwindows.h"

namespace {

constexpr double kPi = 3.1415926535898;
constexpr SInt32 kMaxBins = 250;

// Counts the plots made since Analyseresults last reset it, which sets the window stagger;
// Dodishisoptions also overwrites it with the quantity it picks from the title.
SInt16 plotCounter = 0;

void fixedBins(const Dishisoption& o, Disthistogram& h) {
  // Without a positive width the bins from Autobins stand, even when automatic is off.
  if (o.automatic || !(o.width > 0)) return;
  h.width = o.width;
  h.first = Roundaway16(o.minimum / o.width);
  // The extra bin leaves room above the maximum: 0 to 30 at width 5 gives first 0, last 7 and 8
  // bins.
  h.last = SInt16(std::clamp(std::round(o.maximum / o.width) + 1, -32768.0, 32767.0));
  h.bins = SInt16(h.last - h.first + 1);
}

template <typename Value>
void distribution(Disthistogram& h, SInt32 k, const char* title, const Str11& unit, Value value) {
  // hi starts at 0, so with no rows hi stays below lo and Autobins makes no bins.
  double lo = 1e9, hi = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) {
    lo = std::min(lo, value(i));
    hi = std::max(hi, value(i));
  }
  h = Disthistogram{};
  Autobins(lo, hi, Mcount, h);
  // Must follow Autobins, which resets the fields that fixed options replace.
  fixedBins(Dishisoptions[k], h);
  // Counting and plotting stay within the record's 256 counts.
  h.bins = SInt16(std::clamp<SInt32>(h.bins, 0, kMaxBins + 1));
  if (h.width > 0)
    for (SInt32 i = 1; i <= Mcount; ++i) {
      // Bins are centred on multiples of the width: at width 2.5 and first 0, the value 9 gives
      // 3.6 and lands in bin 4.
      const double b = std::round(value(i) / h.width) - h.first;
      // The range is tested while b is still a double, so a huge or NaN quotient is dropped before
      // the integer conversion.
      if (b >= 0 && b <= kMaxBins && b < h.bins) ++h.counts[SInt32(b)];
    }
  h.title = title;
  h.unit = unit;
  Makedistribhistogram(h);
}

}  // namespace

void Autobins(double lo, double hi, SInt32 n, Disthistogram& h) {
  const double range = hi - lo;
  h.first = h.last = h.bins = 0;
  h.width = 0;
  // Equal values leave width and bins at 0, and Makedistribhistogram then plots nothing.
  if (!(range > 0)) return;
  // Rounding after subtracting 0.5 takes the power of ten at or just below the range: 83 gives 1,
  // so scale is 10 and c is 8.3.
  const double k = std::round(std::log10(range) - 0.5);
  const double scale = std::pow(10.0, k);
  const double c = range / scale;
  // More rows get narrower bins: for a range of 83 the width is 10 with 10 rows, 5 with 30 and 2.5
  // with 400.
  static constexpr double kFactors[3][4] = {{0.2, 0.25, 0.5, 1}, {0.1, 0.2, 0.25, 0.5}, {0.05, 0.1, 0.1, 0.25}};
  const int row = n < 20 ? 0 : n < 400 ? 1 : 2;
  const int col = c < 2 ? 0 : c < 4 ? 1 : c < 5 ? 2 : 3;
  h.width = kFactors[row][col] * scale;
  SInt32 first = Roundaway(lo / h.width);
  const SInt32 last = Roundaway(hi / h.width) + 1;
  // Starts the axis at zero unless the lowest value is far from it: 12 to 95 at width 5 has first
  // 2 and last 20, so first becomes 0 and there are 21 bins.
  if (first < last / 2) first = 0;
  h.first = SInt16(first);
  h.last = SInt16(last);
  h.bins = SInt16(std::clamp<SInt32>(last - first + 1, 3, kMaxBins));
}

void Makedistribhistogram(const Disthistogram& h) {
  OrigInfo = Info;
  if (h.bins < 2 || OrigInfo == NoInfo) return;
  SuppressLog = true;
  Doingapdistrib = true;
  Numbinsinhistoplot = h.bins;
  // The start value, first times width, is the centre of bin 0, not its left edge.
  const bool made = Plotuserfixed(h.title, h.counts, std::min<SInt32>(h.bins, 256), h.width, h.first * h.width,
                                  h.unit, Str11());
  // The flags are cleared before the result is tested, so a failed plot doesn't leave them set.
  Doingapdistrib = false;
  ORVwindow = false;
  SuppressLog = false;
  if (!made) return;
  ++plotCounter;
  // The window keeps the counts it shows, for their export.
  Info->UserHistCounts.assign(h.counts, h.counts + std::clamp<SInt32>(h.bins, 0, 256));
  Info->UserHistFirst = h.first;
  Info->UserHistWidth = h.width;
  Info->UserHistLabel = h.title;
  // The window knows which distribution it shows, for its options.
  const std::string_view t = h.title.view();
  // The first word found wins; a title with none of them falls back to the running plot number.
  Info->DistHistNumber = t.find("Size") != t.npos ? 1 : t.find("Area") != t.npos ? 2 : t.find("Height") != t.npos ? 3
                                                                                                            : plotCounter;
  // Staggered below and right of each other.
  if (Info->Wptr) MoveWindow(Info->Wptr, SInt16(40 + 24 * plotCounter), SInt16(60 + 24 * plotCounter), false);
  Info = OrigInfo;
}

void Analyseresults() {
  const SInt32 n = Mcount;
  // Rows count from 1, so the columns need more than n elements; returning here leaves User4 and
  // User5 untouched.
  if (n < 3 || size_t(n) >= Xcenter.size()) return;
  PicInfo* p = Info;
  NeedProgress = n > 100;
  if (NeedProgress) Openprogressbox("Analysing Results...", true);
  for (SInt32 i = 1; i <= n; ++i) {
    if (NeedProgress) Updateprogressbar(SInt16(std::min<SInt32>(i, 32767) * 32767LL / std::max<SInt32>(n, 1) ), 32767);
    double best = 1e9, dir = 0;
    for (SInt32 j = 1; j <= n; ++j) {
      if (j == i) continue;
      // The vector runs from the neighbour to the particle, so a particle to the right of its
      // neighbour has direction 0.
      const single dx = Xcenter[size_t(i)] - Xcenter[size_t(j)], dy = Ycenter[size_t(i)] - Ycenter[size_t(j)];
      const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
      // The strict comparison keeps the lowest-numbered row when two neighbours are equally near.
      if (d < best) {
        best = d;
        dir = Getangle(dx, dy);
      }
    }
    User4[size_t(i)] = single(best);
    User5[size_t(i)] = single(dir * kPi / 180.0);
  }
  if (NeedProgress) Closeprogressbox();
  double sum = 0;
  for (SInt32 i = 1; i <= n; ++i) sum += User4[size_t(i)];
  const double mean = sum / n;
  double ss = 0;
  for (SInt32 i = 1; i <= n; ++i) ss += (User4[size_t(i)] - mean) * (User4[size_t(i)] - mean);
  // Divides by n, not n - 1: distances 21, 11 and 11 give mean 14.333 and deviation 4.714.
  const double sd = std::sqrt(ss / n);
  // The sums have a column of their own: the distances stay in User4.
  Orientationsums.assign(1800, 0.0);
  double largest = 0;
  SInt32 at = -1;
  for (SInt32 k = 0; k < 1800; ++k) {
    const double phi = k * kPi / 1800.0;
    double s = 0;
    // Doubling the angle makes opposite directions count as the same axis, so 0 to 179.9 degrees
    // covers them all; perpendicular directions cancel.
    for (SInt32 j = 1; j <= n; ++j) s += std::cos(2.0 * (User5[size_t(j)] - phi));
    Orientationsums[size_t(k)] = s;
    if (s > largest) {
      largest = s;
      at = k;
    }
  }
  // Step 450 means 45.0 degrees. Anisotropy is 1 when all directions share one axis and nears 0
  // when they balance out.
  const double azimuth = at >= 0 ? at / 10.0 : 0.0, anisotropy = at >= 0 ? largest / n : 0.0;
  const SInt16 d = SInt16(Precx + 1);
  const Str255 unit = p->XYUnit.length() ? Str255(p->XYUnit) : Str255("pixels");
  const Str255 lines[4] = {
      Str255("NN dist = ") + Realtostring(mean, Infowidth, d) + " " + unit,
      Str255("          \xB1") + Realtostring(sd, SInt16(Infowidth - 1), d) + " " + unit,
      Str255("NN azim = ") + Realtostring(azimuth, Infowidth, d) + "\xA1",
      Str255("Anisotr = ") + Realtostring(anisotropy, Infowidth, 3),
  };
  Showmessage(lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r" + lines[3]);
  Sessionlog("Analyze Results");
  for (const Str255& l : lines) Sessionlog(Str255("+") + l);

  plotCounter = 0;
  OrigInfo = p;
  const Str11 spatial = p->XYUnit.length() ? Str11(p->XYUnit) : Str11("pixels");
  distribution(Sizedisthistogram, 1, "Size Distribution", spatial, [](SInt32 i) {
    // Size is the geometric mean of the two axes; the floor at 0 keeps the square root from giving
    // NaN.
    return std::sqrt(std::max(0.0, double(Majoraxis[size_t(i)]) * Minoraxis[size_t(i)]));
  });
  // Makedistribhistogram can return without restoring Info, so it is reset before each further
  // plot.
  Info = p;
  distribution(Areadisthistogram, 2, "Area Distribution", Str11(Str255("sq ") + Str255(spatial)),
               [](SInt32 i) { return double(Marea[size_t(i)]); });
  Info = p;
  distribution(Heightdisthistogram, 3, "Height Distribution", p->ZUnit,
               [](SInt32 i) { return double(Mean[size_t(i)]); });
  Info = p;
}

namespace {
enum : SInt16 {
  kDhTitle = 3, kDhAuto = 8, kDhMin = 13, kDhMax = 14, kDhWidth = 15, kDhBins = 16, kDhAuto2 = 17, kDhLow2 = 20,
  kDhHigh2 = 21, kDhChoice1 = 23, kDhChoice2 = 24,
};
}  // namespace

bool Dodishisoptions() {
  const std::string_view title = Info != NoInfo ? Info->Title.view() : std::string_view();
  if (title.find("Size") != title.npos) plotCounter = 1;
  if (title.find("Area") != title.npos) plotCounter = 2;
  if (title.find("Height") != title.npos) plotCounter = 3;
  // Without a quantity of its own the dialog edits the size options.
  const SInt16 k = plotCounter >= 1 && plotCounter <= 3 ? plotCounter : 1;
  Dishisoption kept[6];
  // The dialog edits Dishisoptions in place through o, so Cancel needs this copy.
  std::copy(std::begin(Dishisoptions), std::end(Dishisoptions), kept);
  DialogPtr d = Getgreydialog(kDishisDialog);
  if (!d) return false;
  Dishisoption& o = Dishisoptions[k];
  static const char* const kWords[] = {"", "Size", "Area", "Z"};
  Setdstring(d, kDhTitle, Str255(kWords[k]) + " Distribution Histogram Options");
  auto widthText = [&] {
    const bool whole = std::fabs(o.width - std::round(o.width)) < 0.05;
    Setdreal(d, kDhWidth, o.width, whole ? 0 : 1);
  };
  Setdnum(d, kDhMin, o.minimum);
  Setdnum(d, kDhMax, o.maximum);
  widthText();
  Setdnum(d, kDhBins, o.bins);
  Setdnum(d, kDhLow2, o.low2);
  Setdnum(d, kDhHigh2, o.high2);
  Disablenmdlogcon(d, kDhChoice2);
  auto show = [&] {
    Setdlogitem(d, kDhAuto, o.automatic);
    Setdlogitem(d, kDhAuto2, o.automatic2);
    Setdlogitem(d, kDhChoice1, o.choice == 1);
    Setdlogitem(d, kDhChoice2, o.choice == 2);
    for (SInt16 i = 9; i <= 16; ++i) {
      if (o.automatic) HideDialogItem(d, i);
      else ShowDialogItem(d, i);
    }
    for (SInt16 i = 18; i <= 21; ++i) {
      if (o.automatic2) HideDialogItem(d, i);
      else ShowDialogItem(d, i);
    }
  };
  show();
  // std::clamp requires lo <= hi; raising hi to lo keeps that true when the stored minimum and
  // maximum are out of order.
  auto limit16 = [](SInt32 v, SInt32 lo, SInt32 hi) { return SInt16(std::clamp<SInt32>(v, lo, std::max(lo, hi))); };
  auto binsFromWidth = [&] {
    // From 0 to 30 at width 5 this gives 6. fixedBins ignores this number and works from minimum,
    // maximum and width.
    if (o.width > 0) o.bins = limit16(Roundaway((o.maximum - o.minimum) / o.width), 2, kMaxBins);
    Setdnum(d, kDhBins, o.bins);
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kDhAuto: o.automatic = !o.automatic; break;
      case kDhAuto2: o.automatic2 = !o.automatic2; break;
      case kDhMin:
        o.minimum = limit16(Getdnum(d, kDhMin), 0, o.maximum);
        binsFromWidth();
        break;
      case kDhMax:
        o.maximum = limit16(Getdnum(d, kDhMax), o.minimum, 32767);
        binsFromWidth();
        break;
      case kDhWidth: {
        const double w = Getdreal(d, kDhWidth);
        // Zero, negative or non-finite input, as can occur while typing, keeps the last good
        // width.
        if (w > 0 && std::isfinite(w)) o.width = w;
        binsFromWidth();
        break;
      }
      case kDhBins:
        o.bins = limit16(Getdnum(d, kDhBins), 2, kMaxBins);
        // Rounded to hundredths: 0 to 100 in 30 bins gives 3.33. Equal limits give 0, which
        // fixedBins treats as automatic.
        o.width = std::round(double(o.maximum - o.minimum) / o.bins * 100) / 100;
        widthText();
        break;
      case kDhLow2: o.low2 = limit16(Getdnum(d, kDhLow2), -32768, 32767); break;
      case kDhHigh2: o.high2 = limit16(Getdnum(d, kDhHigh2), -32768, 32767); break;
      case kDhChoice1: o.choice = 1; break;
      case kDhChoice2: o.choice = 2; break;
      // Restores the settings of all quantities, not just the one shown; the loop then ends on the
      // same item.
      case 2: std::copy(std::begin(kept), std::end(kept), Dishisoptions); break;
      default: break;
    }
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  return Itemhit == 1;
}
