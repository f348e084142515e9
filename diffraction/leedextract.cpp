#include "diffraction/leedextract.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/drawing.h"
#include "diffraction/leedcommands.h"
#include "diffraction/leedplots.h"
#include "diffraction/spotfinder.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

Leedspotrec& bulkat(int e, int h, int k) { return Bulkspot(e, h, k); }
Leedspotrec& surfat(int e, int h, int k) { return Surfspot(e, h, k); }

int lastenergy() { return std::min<int>(LEEDIVmax, kLeedMaxEnergy); }
int firstenergy() { return std::max<int>(LEEDIVmin, 1); }

bool fractional(double v) { return std::fabs(v - std::round(v)) >= 0.01; }

// On the lit screen, whose centre is the screen's own (a tilted sample's
// pattern is off it), and inside the frame.
bool onscreen(Point p) {
  if (!Info || p.h < 0 || p.v < 0 || p.h >= Info->ImageWidth || p.v >= Info->ImageHeight) return false;
  const double dx = p.h - Leedscreencentre.x, dy = p.v - Leedscreencentre.y;
  return dx * dx + dy * dy < double(Leedscreenr2);
}

// The distance in pixels from the spot at lattice coordinates (u, w) to
// the nearest other spot of the pattern on the lit screen at energy e: of
// the substrate's lattice, and of the surface's where a reconstruction was
// set and its spots clicked.
double nearestneighbour(double u, double w, double e) {
  const Leedpoint c = Lvtopixel(u, w, e);
  double best = 1e9;
  auto consider = [&](double du, double dw) {
    const Leedpoint q = Lvtopixel(u + du, w + dw, e);
    if (onscreen(Point{Roundaway16(q.y), Roundaway16(q.x)})) best = std::min(best, std::hypot(q.x - c.x, q.y - c.y));
  };
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      if (i || j) consider(i, j);
  if (!IntegerOrderOnly && Detm > 1 && Calibenergy[1] > 0)
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
        if (i || j) {
          const Leedpoint b = Surftobulkindexvec(i, j);
          consider(b.x, b.y);
        }
  return best;
}

// A spot measured: when a neighbour's light reaches its disk or the ring
// its background comes from (the neighbour lies nearer than the disk's
// radius, a pixel, and the radius a spot's light spreads over), it was
// measured with that light and is marked as not found.
void markcrowded(Leedspotrec& r, double u, double w, double e) {
  const int extent = Leedspotextent > 0 ? Leedspotextent : Spotprofileradius;
  r.crowded = nearestneighbour(u, w, e) < r.radius + 1 + extent;
  if (r.crowded) r.ok = 0;
}

template <class F>
void eachspot(F f) {
  for (int h = -Extrbulk; h <= Extrbulk; ++h)
    for (int k = -Extrbulk; k <= Extrbulk; ++k)
      if (h || k) f(bulkat, h, k);
  for (int h = -Extrsurf; h <= Extrsurf; ++h)
    for (int k = -Extrsurf; k <= Extrsurf; ++k)
      if (h || k) f(surfat, h, k);
}

}  // namespace

bool Selectenergy(SInt16 e) {
  Requiredenergy = e;
  // Frames less than 1 eV apart share their energy to the nearest eV: the
  // frame shown stands for e only when it is e's own (where the stack has
  // one for e).
  if (e == Currentenergy) {
    const SInt16 own = Energytoframe(e);
    if (!Info->StackInfo || own < 1 || own > Info->StackInfo->nSlices || own == Info->StackInfo->CurrentSlice)
      return true;
  }
  Setstacktoenergy(e);
  if (Info->StackInfo) Currentenergy = Frametoenergy(Info->StackInfo->CurrentSlice);
  // The frame shown lies within half a step of e, in a stack rising or
  // falling.
  if (std::fabs(Leedshownenergy() - e) > std::fabs(Leedframestep()) / 2 + 1e-9) {
    char t[96];
    std::snprintf(t, sizeof t, "Error selecting image from stack\rcorresponding to E = %d eV.", int(e));
    Putmessage(Str255(t));
    return false;
  }
  return true;
}

void Logframesleftout() {
  int frames = 0;
  const int left = Extractionframesleftout(frames);
  if (left <= 0) return;
  char step[16];
  std::snprintf(step, sizeof step, "%g", std::fabs(Leedframestep()));
  Sessionlog(Str255("+Frames " + std::string(step) + " eV apart: " + std::to_string(frames - left) + " of " +
                    std::to_string(frames) + " measured,"));
  Sessionlog("+  the one nearest each whole eV");
}

void Setextractionranges() {
  if (ExtractAllVisible) {
    Extrbulk = kBulkRange;
    Extrsurf = kSurfRange;
    return;
  }
  Extrbulk = SInt16(std::clamp<int>(MaxIntegerOrder, 0, kBulkRange));
  if (IntegerOrderOnly) {
    Extrsurf = 0;
    return;
  }
  Maxfracordersurf = Roundaway16(std::sqrt(double(Detm)) * MaxFracOrder);
  Extrsurf = SInt16(std::clamp<int>(Maxfracordersurf, 0, kSurfRange));
}

void Fillgaps(Leedspotrec& (*at)(int, int, int), int h, int k, const std::vector<int>& energies) {
  for (size_t i = 1; i + 1 < energies.size(); ++i) {
    Leedspotrec& r = at(energies[i], h, k);
    const Leedspotrec &lo = at(energies[i - 1], h, k), &hi = at(energies[i + 1], h, k);
    if (r.ok || !lo.ok || !hi.ok) continue;
    // Found spots have positive intensities; the product is taken in reals.
    r.intensity = Roundaway(std::sqrt(double(lo.intensity) * double(hi.intensity)));
    r.interpolated = 1;
  }
}

void Smoothcurve(Leedspotrec& (*at)(int, int, int), int h, int k, const std::vector<int>& energies) {
  const int n = int(energies.size());
  if (n == 0) return;
  auto I = [&](int i) -> SInt64 { return at(energies[size_t(i)], h, k).intensity; };
  struct Weights { int from; int w[5]; };
  std::vector<SInt32> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The ends keep their values, the next ones use one-sided weights; a
    // point whose weights would reach outside the range stays as measured.
    Weights wt{};
    if (i == 0 || i == n - 1)
      wt = {i, {16, 0, 0, 0, 0}};
    else if (i == 1)
      wt = {0, {2, 10, 6, -2, 0}};
    else if (i == n - 2)
      wt = {n - 4, {-2, 6, 10, 2, 0}};
    else
      wt = {i - 2, {-1, 4, 10, 4, -1}};
    int span = 0;
    for (int j = 0; j < 5; ++j)
      if (wt.w[j]) span = j;
    SInt64 sum = 0;
    const bool inside = wt.from >= 0 && wt.from + span <= n - 1;
    if (inside)
      for (int j = 0; j <= span; ++j) sum += wt.w[j] * I(wt.from + j);
    s[size_t(i)] = inside ? Roundaway(double(sum) / 16.0) : SInt32(I(i));
  }
  for (int i = 0; i < n; ++i) at(energies[size_t(i)], h, k).smoothed = s[size_t(i)];
}

void Smoothivcurves() {
  if (!Leedspots) return;
  const std::vector<int> energies = Extractionenergies();
  eachspot([&](auto at, int h, int k) { Smoothcurve(at, h, k, energies); });
  Sessionlog("Smooth LEED I-V data");
}

void Smoothoneivcurve() {
  if (!Leedspots) return;
  const int e0 = firstenergy(), e1 = lastenergy();
  const std::vector<int> energies = Extractionenergies();
  if (Leedoneevpoints() && e1 - e0 > 8) {
    Smoothcurve(bulkat, 0, 0, energies);
    return;
  }
  for (int e : energies) Bulkspot(e, 0, 0).smoothed = Bulkspot(e, 0, 0).intensity;
}

bool Extractspots(void (*afterEnergy)(int e)) {
  if (!Leedspots || Calibenergy[2] < 1 || Calibenergy[3] < 1 || !Info->StackInfo) return false;
  PicInfo* p = Info;
  Leedivinfo = p;
  // The frames are measured on their own pixels, not on the circles an
  // earlier extraction drew into them.
  Removetrackingcircles(p);
  const int lo = std::min(p->StartEnergy, p->EndEnergy), hi = std::max(p->StartEnergy, p->EndEnergy);
  LEEDIVmin = SInt16(std::clamp<int>(LEEDIVmin, lo, hi));
  LEEDIVmax = SInt16(std::clamp<int>(LEEDIVmax, lo, hi));
  Setextractionranges();
  Doingextractiv = true;
  Currentenergy = Frametoenergy(p->StackInfo->CurrentSlice);
  // Each frame is measured once, at its own energy, before its circles are
  // drawn; the energies between frames hold no measurement.
  const std::vector<int> energies = Extractionenergies();
  for (int e = firstenergy(); e <= lastenergy(); ++e)
    if (!std::binary_search(energies.begin(), energies.end(), e))
      eachspot([&](auto at, int h, int k) {
        Leedspotrec& r = at(e, h, k);
        Clearspotrec(r);
        r.smoothed = 0;
      });
  Openprogressbox("Extracting I-V Curves...", energies.size() > 20);
  for (size_t i = 0; i < energies.size(); ++i) {
    const int e = energies[i];
    Updateprogressbar(SInt16(i + 1), SInt16(energies.size()));
    if (!Selectenergy(SInt16(e))) {
      eachspot([&](auto at, int h, int k) { Clearspotrec(at(e, h, k)); });
      continue;
    }
    // The pattern as the frame's own energy has it.
    const double at = Leedshownenergy();
    for (int h = -Extrbulk; h <= Extrbulk; ++h)
      for (int k = -Extrbulk; k <= Extrbulk; ++k) {
        if (!h && !k) continue;
        Leedspotrec& r = Bulkspot(e, h, k);
        r.predicted = Lvtonearestpixel(h, k, at);
        if (onscreen(r.predicted)) {
          Findspot(r);
          markcrowded(r, h, k, at);
        } else {
          Clearspotrec(r);
        }
      }
    for (int hs = -Extrsurf; hs <= Extrsurf; ++hs)
      for (int ks = -Extrsurf; ks <= Extrsurf; ++ks) {
        if (!hs && !ks) continue;
        Leedspotrec& r = Surfspot(e, hs, ks);
        const Leedpoint b = Surftobulkindexvec(hs, ks);
        r.predicted = Lvtonearestpixel(b.x, b.y, at);
        if ((fractional(b.x) || fractional(b.y)) && onscreen(r.predicted)) {
          Findspot(r);
          markcrowded(r, b.x, b.y, at);
        } else {
          Clearspotrec(r);
        }
      }
    if (afterEnergy) {
      afterEnergy(e);
      Updatepicwindow();
    }
  }
  Closeprogressbox();
  eachspot([&](auto at, int h, int k) { Fillgaps(at, h, k, energies); });
  Sessionlog("Extract LEED I-V data");
  Logframesleftout();
  Smoothivcurves();
  Doingextractiv = false;
  return true;
}

std::string Leedbasename(const std::string& t) {
  if (t.size() >= 4) {
    std::string tail = t.substr(t.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (tail == ".mov") return t.substr(0, t.size() - 4);
  }
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "eV") == 0) {
    const size_t blank = t.rfind(' ');
    std::string base = blank == std::string::npos ? std::string() : t.substr(0, blank);
    // A label padded to its width ("Cu100  40eV") leaves no blank behind,
    // so that labelling again does not add one.
    while (!base.empty() && base.back() == ' ') base.pop_back();
    return base;
  }
  return t;
}

bool Setleedenergies(PicInfo* p, SInt16 first, SInt16 last) {
  StackInfo* s = p->StackInfo;
  if (!s || s->nSlices < 2) return false;
  const int n = s->nSlices;
  p->StartEnergy = first;
  p->EndEnergy = last;
  p->EnergyStep = Roundaway16(double(last - first) / (n - 1));
  p->FirstFrame = 1;
  p->LastFrame = SInt16(n);
  // The same scale as the own TIFF file keeps it (and the menus read it);
  // the file keeps it for a LEED stack, whatever made the stack.
  p->LivInts[0] = first, p->LivInts[1] = last, p->LivInts[2] = p->EnergyStep;
  p->LivInts[3] = 1, p->LivInts[4] = SInt16(n);
  p->ImageClass = kLeedStackKind;
  const std::string base = Leedbasename(p->Title.str());
  Leedivqtmovie = Str255(base);
  for (int i = 1; i <= n && i <= MaxSliceRecs - 1; ++i) {
    const double e = first + double(last - first) * (i - p->FirstFrame) / double(p->LastFrame - p->FirstFrame);
    char t[16];
    std::snprintf(t, sizeof t, "%3ld", std::lround(e));
    s->SliceRecs[i].Title = Str31((base + " " + t + "eV").substr(0, 31));
    s->SliceRecs[i].Valid = true;
  }
  Getslicerec(p, p, s->CurrentSlice);
  if (p == Info) Updatetitlebar();
  Showmessage("  ");
  p->LEEDIVstack = true;
  return true;
}
