/*
 * Converts between frames and energies, surface and bulk spot indices, and lattice coordinates and
 * pixels for a LEED pattern. Calibration sets 1 to 3 hold a centre and four axis points each, and
 * set 4 receives the lattice interpolated at Currentenergy. Positions between sets follow the spot
 * spacing that Etor gives, so Calcescalingcoeffs has to run once sets 2 and 3 are in place. Index
 * conversions rest on Detm and the matrices made by Setreconmatrices, which must run before
 * Convertclickstoplvs or any surface spot is placed. Frame functions read the extraction's stack
 * when one is set, else the current picture.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "diffraction/leed.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "state/settings.h"

namespace {

const PicInfo* stack() { return Leedivinfo ? Leedivinfo : Info; }

Leedpoint operator+(Leedpoint a, Leedpoint b) { return {a.x + b.x, a.y + b.y}; }
Leedpoint operator-(Leedpoint a, Leedpoint b) { return {a.x - b.x, a.y - b.y}; }
Leedpoint operator*(Leedpoint a, double f) { return {a.x * f, a.y * f}; }

// Keeps the low 16 bits, so a value out of range wraps: 40000 becomes -25536.
SInt16 wrap16(SInt32 v) { return SInt16(UInt16(UInt32(v) & 0xFFFF)); }

// The calibration sets bracketing an energy: below LowE the surface and low
// sets, else the low and high ones. Without a surface set the low and high
// sets extrapolate below LowE as well, rather than toward an empty set.
void bracket(double e, int& s1, int& s2) {
  if (e < LowE && Calibenergy[1] > 0)
    s1 = 1, s2 = 2;
  else
    s1 = 2, s2 = 3;
}

// The energy a set was clicked at, as its frame has it (the whole eV when
// no root was kept).
double setenergy(int s) { return Rootcalibe[s] > 0 ? Rootcalibe[s] * Rootcalibe[s] : Calibenergy[s]; }

double fraction(double e, int s1, int s2) {
  const double r1 = Etor(setenergy(s1)), r2 = Etor(setenergy(s2));
  if (r2 == r1) return 0;
  return (Etor(e) - r1) / (r2 - r1);
}

// The pixel of lattice coordinates (u, w) in set n alone.
Leedpoint lvtopixelinset(double u, double w, int n) {
  // The two halves of an axis were clicked separately and may differ in a distorted pattern. The
  // sign picks the half and fabs the length: u = -0.5 goes half way to point -1.
  const Leedpoint c = Plvat(n, 0);
  const Leedpoint a = Plvat(n, u >= 0 ? 1 : -1) - c;
  const Leedpoint b = Plvat(n, w >= 0 ? 2 : -2) - c;
  return c + a * std::fabs(u) + b * std::fabs(w);
}

}  // namespace

bool Allocateleedspots() {
  if (!Leedspots) Leedspots.reset(new (std::nothrow) Leedspotarrays());
  return bool(Leedspots);
}

// Leedspots must have been allocated, energy starts at 1, and h and k run from -kBulkRange to
// kBulkRange.
Leedspotrec& Bulkspot(int energy, int h, int k) {
  return Leedspots->bulk[energy - 1][h + kBulkRange][k + kBulkRange];
}

Leedspotrec& Surfspot(int energy, int hs, int ks) {
  return Leedspots->surf[energy - 1][hs + kSurfRange][ks + kSurfRange];
}

// Predicted position, radius and smoothed intensity keep their values.
void Clearspotrec(Leedspotrec& r) {
  r.found = Point{};
  r.raw = r.background = r.intensity = 0;
  r.ok = r.interpolated = r.crowded = 0;
}

// The energies lie between the first and the last frame; a record that
// names no last frame has the whole step alone.
double Leedframestep() {
  // Taken from the end energies, so 40 to 45 eV over frames 1 to 11 gives 0.5. A stack recorded
  // downwards has a negative step.
  const PicInfo* p = stack();
  if (p->LastFrame <= p->FirstFrame) return p->EnergyStep;
  return double(p->EndEnergy - p->StartEnergy) / double(p->LastFrame - p->FirstFrame);
}

double Leedframeenergy(SInt16 frame) {
  const PicInfo* p = stack();
  return p->StartEnergy + Leedframestep() * (frame - p->FirstFrame);
}

bool Leedoneevpoints() {
  const double s = std::fabs(Leedframestep());
  return s > 0 && s <= 1 + 1e-9;
}

SInt16 Frametoenergy(SInt16 frame) { return wrap16(Roundaway(Leedframeenergy(frame))); }

// The frame may lie outside the stack, so callers check it before use.
SInt16 Energytoframe(SInt16 energy) {
  const PicInfo* p = stack();
  const double step = Leedframestep();
  if (step == 0) return p->FirstFrame;
  return Roundaway16(p->FirstFrame + (energy - p->StartEnergy) / step);
}

std::vector<int> Leedframeenergies(int lo, int hi) {
  std::vector<int> r;
  const PicInfo* p = stack();
  if (!p || !p->StackInfo) return r;
  // The limits keep each energy usable as an index into the spot arrays.
  lo = std::max(lo, 1);
  hi = std::min(hi, kLeedMaxEnergy);
  for (SInt32 f = 1; f <= p->StackInfo->nSlices; ++f) {
    const int e = Frametoenergy(SInt16(f));
    if (e >= lo && e <= hi) r.push_back(e);
  }
  // Frames under 1 eV apart can round to the same energy. Sorting brings equal values together for
  // unique and also puts a descending stack in rising order.
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

std::vector<int> Extractionenergies() { return Leedframeenergies(LEEDIVmin, LEEDIVmax); }

// The exact energy of the frame that stands for e. With frame 1 at 40 eV and a step of 0.3, 41
// leads to frame 4 and 40.9 eV.
double Leedpointenergy(int e) {
  const PicInfo* p = stack();
  if (!p || !p->StackInfo) return e;
  const SInt16 f = Energytoframe(SInt16(e));
  if (f < 1 || f > p->StackInfo->nSlices) return e;
  return Leedframeenergy(f);
}

double Leedshownenergy() {
  const PicInfo* p = stack();
  if (!p || !p->StackInfo) return Currentenergy;
  return Leedframeenergy(SInt16(p->StackInfo->CurrentSlice));
}

// Frames in range less the distinct energies they round to: 50 to 52 eV in half steps is five
// frames but three energies, so two are left out.
int Extractionframesleftout(int& framesinrange) {
  framesinrange = 0;
  const PicInfo* p = stack();
  if (!p || !p->StackInfo) return 0;
  const int lo = std::max<int>(LEEDIVmin, 1), hi = std::min<int>(LEEDIVmax, kLeedMaxEnergy);
  for (SInt32 f = 1; f <= p->StackInfo->nSlices; ++f) {
    const int e = Frametoenergy(SInt16(f));
    if (e >= lo && e <= hi) ++framesinrange;
  }
  return framesinrange - int(Extractionenergies().size());
}

void Setstacktoenergy(SInt16 energy) {
  PicInfo* p = Info;
  if (!p->StackInfo) return;
  const SInt16 frame = Energytoframe(energy);
  if (frame < 1 || frame > p->StackInfo->nSlices || frame == p->StackInfo->CurrentSlice) return;
  Resettosliceblind(frame);
  Updatepicwindow();
  Updatetitlebar();
  Getsliceparams();
}

double Etor(double energy) {
  if (energy <= 0) return 0;
  return Rootecoeff / std::sqrt(energy) + Ecoeff / energy;
}

double Plvmodulus(int n, int j) { return std::hypot(Plvat(n, j).x - Plvat(n, 0).x, Plvat(n, j).y - Plvat(n, 0).y); }

// Spacing times energy is a straight line in sqrt(E), so two sets fix its slope, Rootecoeff, and
// its offset, Ecoeff. Only the length of axis vector 1 is used.
void Calcescalingcoeffs() {
  const double m2 = Plvmodulus(2, 1), m3 = Plvmodulus(3, 1);
  const double e2 = setenergy(2), e3 = setenergy(3);
  const double r2 = Rootcalibe[2], r3 = Rootcalibe[3];
  if (r3 == r2) return;  // one energy gives no scaling
  Rootecoeff = (e3 * m3 - e2 * m2) / (r3 - r2);
  Ecoeff = (e2 * m2 * r3 - e3 * m3 * r2) / (r3 - r2);
}

Leedpoint Calcintersection(int n) {
  const Leedpoint p1 = Plvat(n, 1), p2 = Plvat(n, -1), p3 = Plvat(n, 2), p4 = Plvat(n, -2);
  const double d = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
  // Parallel axes have no crossing: the mean of the four spots stands in.
  if (d == 0) return (p1 + p2 + p3 + p4) * 0.25;
  const double a = p1.x * p2.y - p1.y * p2.x, b = p3.x * p4.y - p3.y * p4.x;
  return {(a * (p3.x - p4.x) - (p1.x - p2.x) * b) / d, (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / d};
}

void Convertclickstoplvs() {
  // The clicks are copied first because the axis points overwrite them in set 1.
  const Leedpoint p[5] = {{}, Plvat(1, 1), Plvat(1, 2), Plvat(1, -1), Plvat(1, -2)};
  double h[5], k[5];
  for (int i = 1; i <= 4; ++i) h[i] = Indexh(Fracobulk[i - 1]), k[i] = Indexk(Fracobulk[i - 1]);
  double v[5] = {0, 999, 999, 999, 999};  // by j + 2 of the target point
  // Where bulk k vanishes on a line (the A axis), or bulk h (the B axis).
  auto onaxis = [&](int i, int m, int j, bool kzero) {
    const double di = kzero ? k[i] : h[i], dm = kzero ? k[m] : h[m];
    if (dm == di) return;
    Plvat(1, j) = (p[i] * dm - p[m] * di) * (1.0 / (dm - di));
    v[j + 2] = kzero ? (h[i] * k[m] - k[i] * h[m]) / (k[m] - k[i]) : (k[i] * h[m] - h[i] * k[m]) / (h[m] - h[i]);
  };
  // For p(2x2) with clicks at (1, 1) and (1, -1), the numerators are (2, 2) and (2, -2). Here k
  // vanishes midway, at h = 2, and Detm / 2 = 2 later doubles that distance from the centre to one
  // full bulk vector.
  onaxis(1, 4, 1, true);
  onaxis(2, 3, -1, true);
  onaxis(1, 2, 2, false);
  onaxis(3, 4, -2, false);
  // The crossing needs the four axis points, not the clicks, and must be known before they are
  // stretched away from it.
  const Leedpoint c = Calcintersection(1);
  Plvat(1, 0) = c;
  for (int j : {1, 2, -1, -2}) {
    const double value = j > 0 ? v[j + 2] : -v[j + 2];
    if (value == 0) continue;
    Plvat(1, j) = c + (Plvat(1, j) - c) * (double(Detm) / value);
  }
}

Leedpoint Interpolateplv(int j) {
  int s1, s2;
  bracket(Currentenergy, s1, s2);
  const double t = fraction(Currentenergy, s1, s2);
  return Plvat(s1, j) + (Plvat(s2, j) - Plvat(s1, j)) * t;
}

void Interpolateplvs() {
  for (int j : {1, 2, -1, -2, 0}) Plvat(4, j) = Interpolateplv(j);
}

// Solves for the pixel in each quadrant's own pair of vectors and takes the one where both
// coordinates are positive. Vectors that are parallel or zero are skipped; when nothing fits, the
// result is (0, 0).
Leedpoint Pixeltolv(Point pixel, int n) {
  const Leedpoint c = Plvat(n, 0);
  const Leedpoint d = Leedpoint{double(pixel.h), double(pixel.v)} - c;
  struct Quadrant { int a, b; };
  const Quadrant quads[4] = {{1, 2}, {-1, 2}, {-1, -2}, {1, -2}};
  Leedpoint onaxis{};
  bool haveaxis = false;
  for (const Quadrant& q : quads) {
    const Leedpoint a = Plvat(n, q.a) - c, b = Plvat(n, q.b) - c;
    const double det = a.x * b.y - a.y * b.x;
    if (det == 0) continue;
    const double u = (d.x * b.y - d.y * b.x) / det, w = (a.x * d.y - a.y * d.x) / det;
    const Leedpoint signedlv{q.a > 0 ? u : -u, q.b > 0 ? w : -w};
    if (u > 0 && w > 0) return signedlv;
    // A pixel on an axis lies in no quadrant's inside; the first quadrant
    // it borders gives its coordinates.
    const double eps = 1e-9;
    if (!haveaxis && u > -eps && w > -eps) onaxis = signedlv, haveaxis = true;
  }
  return onaxis;
}

Leedpoint Lvtopixel(double u, double w, double energy) {
  int s1, s2;
  bracket(energy, s1, s2);
  const double t = fraction(energy, s1, s2);
  const Leedpoint p1 = lvtopixelinset(u, w, s1), p2 = lvtopixelinset(u, w, s2);
  return p1 + (p2 - p1) * t;
}

Point Lvtonearestpixel(double u, double w, double energy) {
  const Leedpoint p = Lvtopixel(u, w, energy);
  // Point takes v first, hence y before x.
  return Point{Roundaway16(p.y), Roundaway16(p.x)};
}

// The result holds numerators over Detm, which keeps fractional spots in whole numbers: under
// p(2x2), (1, 0) becomes (2, 0) over 4.
SInt32 Surftobulkindex(SInt32 packed) {
  const SInt32 hs = Indexh(packed), ks = Indexk(packed);
  return Packindex(wrap16(Recipmatrix[0] * hs + Recipmatrix[1] * ks), wrap16(Recipmatrix[2] * hs + Recipmatrix[3] * ks));
}

Leedpoint Surftobulkindexvec(double hs, double ks) {
  if (Detm == 0) return {};
  return {(Recipmatrix[0] * hs + Recipmatrix[1] * ks) / Detm, (Recipmatrix[2] * hs + Recipmatrix[3] * ks) / Detm};
}

SInt32 Bulktosurfindex(SInt32 packed) {
  if (Detm == 0) return 0;
  const double h = Indexh(packed), k = Indexk(packed);
  return Packindex(Roundaway16((Invrecipmatrix[0] * h + Invrecipmatrix[1] * k) / Detm),
                   Roundaway16((Invrecipmatrix[2] * h + Invrecipmatrix[3] * k) / Detm));
}

SInt32 Nearestsurfaceindex(double u, double w) {
  // u and w are in whole bulk vectors, not numerators, so there is no division by Detm: under
  // p(2x2), (0.5, 0) gives (1, 0).
  return Packindex(Roundaway16(Invrecipmatrix[0] * u + Invrecipmatrix[1] * w), Roundaway16(Invrecipmatrix[2] * u + Invrecipmatrix[3] * w));
}

Point Surflvtopixel(SInt32 packedSurface, double energy) {
  if (Detm == 0) return Point{};
  const SInt32 b = Surftobulkindex(packedSurface);
  return Lvtonearestpixel(double(Indexh(b)) / Detm, double(Indexk(b)) / Detm, energy);
}

float Anglebetween3vectors(float x1, float y1, float z1, float x2, float y2, float z2) {
  const float g = x1 * x2 + y1 * y2 + z1 * z2;
  // Expects unit vectors, so that g is the cosine; max stops rounding from putting a negative
  // number under the root.
  return float(std::atan(std::sqrt(std::max(0.0f, 1 - g * g)) / g) * 57.29577951308232);
}

bool Setreconmatrices() {
  const SInt16* m = Reconmatrix;
  Detm = std::abs(SInt32(m[3]) * m[0] - SInt32(m[2]) * m[1]);
  // A singular matrix leaves the other matrices as they were, and the zero Detm is what the
  // conversions test for.
  if (Detm == 0) return false;
  Recipmatrix[0] = m[3], Recipmatrix[1] = SInt16(-m[2]), Recipmatrix[2] = SInt16(-m[1]), Recipmatrix[3] = m[0];
  Invrecipmatrix[0] = m[0], Invrecipmatrix[1] = m[2], Invrecipmatrix[2] = m[1], Invrecipmatrix[3] = m[3];
  // Fracobulk is derived from Fracosurf, so a change to either Fracosurf or Reconmatrix calls for
  // another run.
  for (int i = 0; i < 4; ++i) Fracobulk[i] = Surftobulkindex(Fracosurf[i]);
  return true;
}
