/*
 * Planes are integer triples, and one Facetstate carries them between the steps. Facetgeometry
 * derives the angle and the directions t and d from n and a; Facetsolve needs that t to find a
 * second facet and write a as p f1 + q f2; Facetcombine goes the other way. The dialog loop turns
 * an edited item into new state, recomputes the rest and finally stores both normals in the
 * settings.
 */
#include "spm/facets.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "platform/dialogs/dialogs.h"
#include "state/settings.h"

namespace {

constexpr SInt16 kFacetDialog = 1260;
enum : SInt16 {
  kNominal = 9, kActual = 10, kAngle = 14, kAzimuth = 15, kCellsP = 18, kCellsQ = 19, kFacet1 = 22, kFacet2 = 23,
  kSteps = 26
};

// The tolerance is absolute below 1 and relative from 1 up: 3.01 passes as 3 (0.01 / 3.01 is about
// 0.0033), while 0.01 fails as 0. An exact 0 passes, so zero components never block a divisor.
bool near(double x) {
  const double r = Roundaway(x);
  if (std::fabs(x) < 1) return std::fabs(x - r) < 0.001;
  return std::fabs((x - r) / x) < 0.005;
}

double length(const Millerindex& u) {
  return std::sqrt(double(u[0]) * u[0] + double(u[1]) * u[1] + double(u[2]) * u[2]);
}

double dot(const Millerindex& u, const Millerindex& v) {
  return double(u[0]) * v[0] + double(u[1]) * v[1] + double(u[2]) * v[2];
}

// The texts of dialog items are numbers the user typed; overflow saturates.
SInt32 toInt(const std::string& s) {
  // stoll throws when the text holds no number, so a field just emptied counts as 0.
  try {
    size_t used = 0;
    const long long v = std::stoll(s, &used);
    return SInt32(v < -2147483647LL ? -2147483647LL : v > 2147483647LL ? 2147483647LL : v);
  } catch (...) {
    return 0;
  }
}

}  // namespace

Millerindex Facetreduce(Millerindex u) {
  // Counting down makes the largest divisor win.
  for (SInt32 b = 299; b >= 2; --b) {
    if (near(double(u[0]) / b) && near(double(u[1]) / b) && near(double(u[2]) / b)) {
      for (SInt32& c : u) c = Roundaway(double(c) / b);
      return u;
    }
  }
  return u;
}

// The value 2 lies above pi/2, so a comparison can tell it from a real angle. Cosines within 1e-6
// of 1 count as parallel, which makes miscuts under about 0.08 degrees read as 0.
double Facetangle(const Millerindex& u, const Millerindex& v) {
  const double lu = length(u), lv = length(v);
  if (lu == 0 || lv == 0) return 2;
  const double g = dot(u, v) / (lu * lv);
  if (g == 0) return M_PI / 2;
  // Opposite normals are the same plane.
  if (std::fabs(std::fabs(g) - 1) < 1e-6) return 0;
  return std::fabs(std::atan(std::sqrt(std::max(0.0, 1 - g * g)) / g));
}

Millerindex Facetcross(const Millerindex& u, const Millerindex& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

Millerindex Facetparse(const Str255& text) {
  const std::string s = text.str();
  const size_t b1 = s.find(' ');
  if (b1 == std::string::npos) return {0, 0, toInt(s)};
  const std::string first = s.substr(0, b1), rest = s.substr(b1 + 1);
  const size_t b2 = rest.find(' ');
  if (b2 == std::string::npos) return {toInt(first), 0, toInt(rest)};
  return {toInt(first), toInt(rest.substr(0, b2)), toInt(rest.substr(b2 + 1))};
}

Str255 Facettext(const Millerindex& u) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %d %d", int(u[0]), int(u[1]), int(u[2]));
  return Str255(buf);
}

Millerindex Facetfromangle(const Millerindex& n, const Millerindex& d, double theta) {
  const double ln = length(n), ld = length(d);
  if (ln == 0 || ld == 0) return n;
  Millerindex a{};
  // Dividing by the lengths lets theta alone set the tilt; the factor 1000 keeps about three
  // digits when the components become integers.
  for (int i = 0; i < 3; ++i) a[i] = Roundaway(1000 * (std::cos(theta) * n[i] / ln + std::sin(theta) * d[i] / ld));
  return Facetreduce(a);
}

void Facetgeometry(Facetstate& s) {
  s.theta = Facetangle(s.n, s.a) * 180 / M_PI;
  // Parallel normals have a zero cross product, which would wipe out the directions, so the last t
  // and d stay for the next angle typed. Otherwise n (0 0 1) and a (0 1 10) give t (-1 0 0) and d
  // (0 1 0).
  if (s.theta > 0) {
    s.t = Facetreduce(Facetcross(s.n, s.a));
    s.d = Facetreduce(Facetcross(s.t, s.n));
  }
}

void Facetsolve(Facetstate& s) {
  s.message = "";
  s.f1 = s.n;
  s.f2 = s.n;
  SInt32 best = 999;
  for (SInt32 i = -9; i <= 9; ++i)
    for (SInt32 j = -9; j <= 9; ++j)
      for (SInt32 k = -9; k <= 9; ++k) {
        const Millerindex c{i, j, k};
        if (dot(c, s.t) != 0 || c == s.f1) continue;
        const SInt32 m = i * i + j * j + k * k;
        const double ca = Facetangle(c, s.a);
        // The <= lets a later equal candidate win: for n (0 0 1) and a (0 1 10), (0 1 1) replaces
        // (0 -1 -1), the same plane with opposite sign. The limit of 1 radian also drops (0 0 0),
        // whose angle is 2.
        if (m <= best && ca < Facetangle(c, s.n) && ca < 1) {
          s.f2 = c;
          best = m;
        }
      }
  s.p = s.q = 0;
  // Cramer's rule on the first pair of components whose determinant is not 0.
  static const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (const auto& pr : pairs) {
    const SInt64 x1 = s.f1[pr[0]], y1 = s.f1[pr[1]], x2 = s.f2[pr[0]], y2 = s.f2[pr[1]];
    const SInt64 w = x1 * y2 - x2 * y1;
    if (w == 0) continue;
    const SInt64 ax = s.a[pr[0]], ay = s.a[pr[1]];
    // With f1 (0 0 1), f2 (0 1 1) and a (0 1 10), the pair {1, 2} gives w = -1, np = -9 and nq =
    // -1, so p = 9 and q = 1.
    const SInt64 np = ax * y2 - x2 * ay, nq = x1 * ay - ax * y1;
    if (np % w != 0 || nq % w != 0) {
      s.message = "Facet calculation gave non-integer results";
      return;
    }
    const SInt64 p = np / w, q = nq / w;
    if (p < 0 || q < 0) {
      s.message = "Facet calculation gave negative results";
      return;
    }
    s.p = SInt32(std::min<SInt64>(p, 2147483647));
    s.q = SInt32(std::min<SInt64>(q, 2147483647));
    return;
  }
  s.message = "No solution found for facets";
}

void Facetcombine(Facetstate& s) {
  Millerindex a{};
  for (int i = 0; i < 3; ++i) {
    const SInt64 v = SInt64(s.p) * s.f1[i] + SInt64(s.q) * s.f2[i];
    a[i] = SInt32(v < -2147483647LL ? -2147483647LL : v > 2147483647LL ? 2147483647LL : v);
  }
  s.a = Facetreduce(a);
}

void Facetcalculator() {
  DialogPtr dlg = Getgreydialog(kFacetDialog);
  if (!dlg) return;
  Facetstate s;
  s.n = {Surfnormnom[0], Surfnormnom[1], Surfnormnom[2]};
  s.a = {Surfnormact[0], Surfnormact[1], Surfnormact[2]};
  const Millerindex savedN = s.n, savedA = s.a;
  // Before any miscut is known the directions are those of the start-up surfaces.
  s.t = Facetreduce(Facetcross(s.n, s.a));
  s.d = Facetreduce(Facetcross(s.t, s.n));
  SInt16 last = 0;
  auto cells = [](const Facetstate& st, SInt32 v) { return st.p == 0 && st.q == 0 ? Str255(" - ") : Long2str(v); };
  do {
    Facetgeometry(s);
    // A solve would overwrite the counts or facets just typed with its own choice, so after those
    // edits it is skipped.
    if (last != kCellsP && last != kCellsQ && last != kFacet1 && last != kFacet2) {
      Facetsolve(s);
      if (s.message.length() > 0) Showmessage(s.message);
    }
    // The item being typed into keeps its text; the others follow.
    auto fill = [&](SInt16 item, const Str255& text) {
      // A first digit 1 parses as (0 0 1); writing that back would replace the text in mid-entry.
      if (item != last) Setdstring(dlg, item, text);
    };
    fill(kNominal, Facettext(s.n));
    fill(kActual, Facettext(s.a));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s.theta);
    fill(kAngle, Str255(buf));
    fill(kAzimuth, Facettext(s.d));
    fill(kCellsP, cells(s, s.p));
    fill(kCellsQ, cells(s, s.q));
    fill(kFacet1, Facettext(s.f1));
    fill(kFacet2, Facettext(s.f2));
    fill(kSteps, Facettext(s.t));
    ModalDialog(Filterproc, &Itemhit);
    Showmessage("  ");
    last = Itemhit;
    switch (Itemhit) {
      case kNominal: s.n = Facetparse(Getdstring(dlg, kNominal)); break;
      case kActual: s.a = Facetparse(Getdstring(dlg, kActual)); break;
      case kAngle:
        s.theta = Getdreal(dlg, kAngle);
        s.a = Facetfromangle(s.n, s.d, s.theta * M_PI / 180);
        break;
      case kAzimuth:
        s.d = Facetparse(Getdstring(dlg, kAzimuth));
        s.a = Facetfromangle(s.n, s.d, s.theta * M_PI / 180);
        break;
      case kCellsP:
        s.p = Getdnum(dlg, kCellsP);
        Facetcombine(s);
        break;
      case kCellsQ:
        s.q = Getdnum(dlg, kCellsQ);
        Facetcombine(s);
        break;
      case kFacet1:
        s.f1 = Facetparse(Getdstring(dlg, kFacet1));
        // Facetsolve starts from f1 = n, so n must follow the typed facet or the next solve would
        // discard it.
        s.n = s.f1;
        Facetcombine(s);
        break;
      case kFacet2:
        s.f2 = Facetparse(Getdstring(dlg, kFacet2));
        Facetcombine(s);
        break;
      case kSteps:
        s.t = Facetparse(Getdstring(dlg, kSteps));
        s.d = Facetreduce(Facetcross(s.t, s.n));
        s.a = Facetfromangle(s.n, s.d, s.theta * M_PI / 180);
        break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  // Item 2 restores the normals held at the start, so the write-back below stores them unchanged.
  if (Itemhit == 2) {
    s.n = savedN;
    s.a = savedA;
  }
  DisposeDialog(dlg);
  for (int i = 0; i < 3; ++i) {
    Surfnormnom[i] = s.n[i];
    Surfnormact[i] = s.a[i];
  }
}
