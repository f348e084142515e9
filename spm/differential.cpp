#include "spm/differential.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/titles.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "text/logcontext.h"
#include "text/timing.h"

namespace {

template <typename T>
void diffop(const T* a, single* d) {
  // Differences are formed in the input's own type, so counts stay exact.
  auto diff = [&](int i, int j) { return double(a[i] - a[j]); };
  d[0] = 0;
  d[1] = d[2] = single(diff(3, 2));
  for (int i = 3; i <= 5; ++i) d[i] = single(diff(i + 1, i - 1) / 2);
  for (int i = 6; i <= 249; ++i) {
    double s = 0;
    for (int k = 1; k <= 5; ++k) s += diff(i + k, i - k);
    d[i] = single(s / 10);
  }
  for (int i = 250; i <= 252; ++i) d[i] = single(diff(i + 1, i - 1) / 2);
  d[253] = d[254] = single(diff(253, 252));
  d[255] = 0;
}

}  // namespace

void Histodiffop(const SInt32* a, single* d) { diffop(a, d); }
void Histodiffop(const single* a, single* d) { diffop(a, d); }

void Differential() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Startticks = SInt32(TickCount());
  Setuporvundo("Differential");
  Killroi();
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const bool x3 = OptionKeyWasDown;
  auto map = [x3](SInt32 v) { return UInt8(Limit((x3 ? 3 * v : v) + 128, 1, 254)); };
  // Fewer than three rows or columns have no interior: the result is flat.
  if (w < 3 || h < 3) {
    std::vector<UInt8> flat(size_t(w), 128);
    for (SInt32 y = 0; y < h; ++y) Putline(0, y, w, flat.data());
  } else {
    // Three source rows in, and each output row written once the next one
    // is computed, so that every result comes from the image as it was.
    const size_t n = size_t(w);
    std::vector<UInt8> l1(n), l2(n), l3(n), out(n), prev(n);
    auto P = [](const std::vector<UInt8>& l, SInt32 x) { return SInt32(l[size_t(x)]); };
    Getline(0, 0, w, l2.data());
    Getline(0, 1, w, l3.data());
    // Row 0 against row 1.
    for (SInt32 x = 0; x <= w - 2; ++x) prev[size_t(x)] = map(6 * (P(l3, x + 1) - P(l2, x)));
    prev[size_t(w - 1)] = 128;
    for (SInt32 y = 1; y <= h - 2; ++y) {
      l1.swap(l2);
      l2.swap(l3);
      Getline(0, y + 1, w, l3.data());
      out[0] = map(6 * (P(l3, 1) - P(l2, 0)));
      for (SInt32 x = 1; x <= w - 2; ++x) {
        const SInt32 v = (P(l2, x + 1) - P(l2, x - 1)) + (P(l3, x) - P(l1, x)) + 2 * (P(l3, x + 1) - P(l1, x - 1));
        out[size_t(x)] = map(v);
      }
      out[size_t(w - 1)] = map(6 * (P(l2, w - 1) - P(l1, w - 2)));
      Putline(0, y - 1, w, prev.data());
      prev.swap(out);
    }
    // The last row: rows h-2 and h-3 are l2 and l1 now.
    out[0] = 128;
    for (SInt32 x = 1; x <= w - 1; ++x) out[size_t(x)] = map(6 * (P(l2, x) - P(l1, x - 1)));
    Putline(0, h - 2, w, prev.data());
    Putline(0, h - 1, w, out.data());
  }
  Str255 title = Str255(p->Title) + " diff";
  Truncatestring(title, MaxTitle);
  p->Title = title;
  Removedensitycalibration();
  p->Changes = true;
  Updatetitlebar();
  Updatewindowsmenuitem();
  Updatepicwindow();
  Showtime(Startticks, "Differential", p->PicRect);
}

void Histodifferential() {
  if (User4.size() < 256 || User5.size() < 256) return;
  single d[256];
  Histodiffop(Histogram, d);
  for (int i = 0; i < 256; ++i) User4[size_t(i)] = d[i];
  const double c1 = Info->Coefficients[1];
  // A negative slope (the usual height scale) runs the other way round, so
  // the plot goes from the lowest to the highest calibrated value.
  for (int i = 0; i < 256; ++i) User5[size_t(i)] = c1 > 0 ? User4[size_t(i)] : -User4[size_t(255 - i)];
  // Without a density slope the points are levels, one a point, rather than a
  // plot of zero width.
  const bool sloped = std::fabs(c1) > 0 && std::isfinite(c1);
  if (!DoingBRISCA)
    Plotuserarray("Differential of Histogram", 5, 255, sloped ? std::fabs(c1) : 1.0, sloped ? Str11(Info->ZUnit) : Str11(""),
                  "");
}

void Histoseconddiff() {
  if (User4.size() < 256) return;
  single d[256], dd[256];
  Histodiffop(Histogram, d);
  for (int i = 0; i < 256; ++i) User4[size_t(i)] = d[i];
  Histodiffop(d, dd);
  for (int i = 0; i < 256; ++i) Histogram[i] = Roundaway(dd[i]);
}

void Differentialcommand() {
  WindowPtr w = Activewindow();
  if (!w) return;
  const SInt16 kind = GetWindowKind(w);
  if (kind == kImageWindowKind) Differential();
  else if (kind == kHistogramWindowKind) Histodifferential();
}
