// Region algebra on large polygons, and the drawing paths that selection
// outlines and overlays use.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/quickdraw/quickdraw.h"

namespace {

// A star-shaped polygon of n vertices with jagged radii around a centre.
PolyHandle jaggedPolygon(int n, int cx, int cy, unsigned seed) {
  // While the polygon is open, MoveTo and LineTo record vertices instead of drawing, so nothing
  // else may draw before ClosePoly. The caller owns the handle and frees it with KillPoly.
  PolyHandle p = OpenPoly();
  for (int i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same polygon on every run. The
    // shift drops the low bits, which repeat with short periods.
    seed = seed * 1103515245u + 12345u;
    // Radii run from 250 to 499, so around a centre of 600 the coordinates stay within 101 to 1099
    // and fit SInt16.
    const double r = 250 + double((seed >> 8) % 250);
    const double a = 2 * M_PI * i / n;
    const SInt16 h = SInt16(cx + r * std::cos(a)), v = SInt16(cy + r * std::sin(a));
    if (i == 0) MoveTo(h, v);
    else LineTo(h, v);
  }
  ClosePoly();
  return p;
}

void BM_PolyToRegion2000(benchmark::State& state) {
  PolyHandle p = jaggedPolygon(2000, 600, 600, 1);
  RgnHandle r = NewRgn();
  for (auto _ : state) {
    PolyToRegion(p, r);
    benchmark::DoNotOptimize(r);
  }
  state.counters["bands"] = double((**r).bands.size());
  // Each span takes two entries in xs, its left and right edge: 8 entries are 4 spans. Both
  // counters must be read before DisposeRgn.
  state.counters["spans"] = double((**r).xs.size() / 2);
  DisposeRgn(r);
  KillPoly(p);
}
BENCHMARK(BM_PolyToRegion2000)->Unit(benchmark::kMillisecond);

void combine(benchmark::State& state, void (*op)(RgnHandle, RgnHandle, RgnHandle)) {
  // The centres lie about 112 apart and no radius is below 250, so the two shapes overlap without
  // coinciding.
  PolyHandle p = jaggedPolygon(2000, 600, 600, 1), q = jaggedPolygon(2000, 700, 650, 2);
  RgnHandle a = NewRgn(), b = NewRgn(), out = NewRgn();
  PolyToRegion(p, a);
  PolyToRegion(q, b);
  for (auto _ : state) {
    // The result goes to a third region, so a and b stay the same input for every pass.
    op(a, b, out);
    benchmark::DoNotOptimize(out);
  }
  DisposeRgn(a);
  DisposeRgn(b);
  DisposeRgn(out);
  KillPoly(p);
  KillPoly(q);
}
void BM_UnionPolygons2000(benchmark::State& state) { combine(state, UnionRgn); }
void BM_DiffPolygons2000(benchmark::State& state) { combine(state, DiffRgn); }
BENCHMARK(BM_UnionPolygons2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffPolygons2000)->Unit(benchmark::kMillisecond);

// Both steps together, as a caller combining two fresh selections sees it.
void BM_PolygonsToUnion2000(benchmark::State& state) {
  PolyHandle p = jaggedPolygon(2000, 600, 600, 1), q = jaggedPolygon(2000, 700, 650, 2);
  RgnHandle a = NewRgn(), b = NewRgn();
  for (auto _ : state) {
    PolyToRegion(p, a);
    PolyToRegion(q, b);
    // The union overwrites its own operand a; the next pass rebuilds a from p, so nothing
    // accumulates.
    UnionRgn(a, b, a);
    benchmark::DoNotOptimize(a);
  }
  DisposeRgn(a);
  DisposeRgn(b);
  KillPoly(p);
  KillPoly(q);
}
BENCHMARK(BM_PolygonsToUnion2000)->Unit(benchmark::kMillisecond);

void BM_InsetPolygonRegion(benchmark::State& state) {
  PolyHandle p = jaggedPolygon(2000, 600, 600, 1);
  RgnHandle a = NewRgn(), r = NewRgn();
  PolyToRegion(p, a);
  for (auto _ : state) {
    // InsetRgn changes its region in place, so each pass starts from a fresh copy; the copy is
    // part of the measured time.
    CopyRgn(a, r);
    InsetRgn(r, SInt16(state.range(0)), SInt16(state.range(0)));
  }
  DisposeRgn(a);
  DisposeRgn(r);
  KillPoly(p);
}
BENCHMARK(BM_InsetPolygonRegion)->Arg(3)->Arg(-3)->Unit(benchmark::kMillisecond);

// The largest image world: a one-pixel XOR line across it.
struct BigWorld {
  GWorldPtr w = nullptr;
  BigWorld() {
    Rect b = MakeRect(0, 0, 16000, 16000);
    NewGWorld(&w, 8, &b, nullptr, nullptr, 0);
  }
  ~BigWorld() {
    // The benchmark leaves this world as the current port, so drawing is switched away before the
    // world is freed.
    SetGWorld(nullptr, GetMainDevice());
    DisposeGWorld(w);
  }
};

void BM_XorLine16000(benchmark::State& state) {
  BigWorld big;
  if (!big.w) {
    state.SkipWithError("no memory for the world");
    return;
  }
  SetGWorld(big.w, nullptr);
  PenNormal();
  PenMode(patXor);
  const bool diagonal = state.range(0) != 0;
  for (auto _ : state) {
    // LineTo leaves the pen at the far end, so each pass sets the start again. Under XOR every
    // second pass restores the pixels.
    MoveTo(0, diagonal ? 0 : 8000);
    LineTo(15999, diagonal ? 15999 : 8000);
  }
}
BENCHMARK(BM_XorLine16000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Shapes(benchmark::State& state) {
  Rect b = MakeRect(0, 0, 1024, 1024);
  GWorldPtr w = nullptr;
  NewGWorld(&w, SInt16(state.range(1)), &b, nullptr, nullptr, 0);
  SetGWorld(w, nullptr);
  PenNormal();
  Rect r = MakeRect(12, 12, 1012, 1012);
  const int what = int(state.range(0));
  for (auto _ : state) {
    switch (what) {
      case 0: PaintRect(&r); break;
      case 1: InvertRect(&r); break;
      case 2: PaintOval(&r); break;
      case 3: FrameOval(&r); break;
      case 4: FrameRect(&r); break;
    }
  }
  SetGWorld(nullptr, GetMainDevice());
  DisposeGWorld(w);
}
// (shape, depth): PaintRect, InvertRect, PaintOval, FrameOval, FrameRect of 1000 x 1000.
BENCHMARK(BM_Shapes)->ArgsProduct({{0, 1, 2, 3, 4}, {8, 32}})->Unit(benchmark::kMicrosecond);

}  // namespace
