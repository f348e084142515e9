/*
 * Paints Gaussian spots into the current image, inverted so that bright means a low pixel value,
 * and repeats this once per energy to make TIFF frames or a stack. The drawing goes through Info,
 * so both makers first open a window that becomes the current image. Brightness is summed in
 * doubles over the whole image before noise, screen edge and rounding are applied, so overlapping
 * spots add up.
 */
#include "diffraction/testing/leedframes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <random>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "platform/files/files.h"
#include "display/closing.h"

// At four times e0 the spacing halves: a = 40 at e0 = 100 gives 20 at 400. The energy must be
// above zero.
double Leedpattern::spacing(double e) const { return a * std::sqrt(e0 / e); }
double Leedpattern::spotx(int h, int, double e) const { return cx + h * spacing(e) / sub; }
double Leedpattern::spoty(int, int k, double e) const { return cy - k * spacing(e) / sub; }

void Drawleedpattern(const Leedpattern& lp, double e) {
  PicInfo* p = Info;
  const int w = p->ImageWidth, ht = p->ImageHeight;
  std::vector<double> b(size_t(w) * ht, lp.background);
  // At four sigma a Gaussian has fallen to exp(-8), about 0.03 percent of its peak, so the rest is
  // left out.
  const int reach = int(std::ceil(4 * lp.sigma));
  const int n = lp.maxorder * lp.sub;
  for (int h = -n; h <= n; ++h)
    for (int k = -n; k <= n; ++k) {
      const double x = lp.spotx(h, k, e), y = lp.spoty(h, k, e), amp = lp.peak(h, k, e);
      for (int yy = int(y) - reach; yy <= int(y) + reach; ++yy)
        for (int xx = int(x) - reach; xx <= int(x) + reach; ++xx) {
          if (xx < 0 || yy < 0 || xx >= w || yy >= ht) continue;
          const double d2 = (xx - x) * (xx - x) + (yy - y) * (yy - y);
          b[size_t(yy) * w + xx] += amp * std::exp(-d2 / (2 * lp.sigma * lp.sigma));
        }
    }
  // Seeding with the whole part of the energy makes a frame's noise repeatable, while energies one
  // or more apart get different seeds.
  std::mt19937 rng(lp.seed + unsigned(e));
  std::uniform_real_distribution<double> u(-lp.noise, lp.noise);
  std::vector<UInt8> row(static_cast<size_t>(w));
  for (int y = 0; y < ht; ++y) {
    for (int x = 0; x < w; ++x) {
      double v = b[size_t(y) * w + x] + (lp.noise > 0 ? u(rng) : 0);
      if (lp.screen > 0 && std::hypot(x - lp.cx - lp.sdx, y - lp.cy - lp.sdy) > lp.screen) v = 0;
      row[size_t(x)] = UInt8(255 - std::clamp<long>(std::lround(v), 0, 255));
    }
    Putline(0, y, w, row.data());
  }
}

bool Saveleedframes(const std::string& folder, int width, int height, const Leedpattern& lp, double first,
                    double step, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame %02d.tif", i + 1);
    // A camera's frame: nothing of the image in front (a LEED stack's kind
    // of data and energies) goes into the file.
    Info = NoInfo;
    if (!Newpicwindow(Str255(name), width, height)) return false;
    Drawleedpattern(lp, first + i * step);
    PicInfo* p = Info;
    FSSpec spec;
    FSSpecFromPath(folder + "/" + name, &spec);
    Saveaswhat = 0;
    Saveas(spec);
    p->Changes = false;
    Getridofwindow(p);
    // The frame counts as saved only when its file exists, since Saveas gives no result here.
    if (!std::filesystem::exists(folder + "/" + name)) return false;
  }
  return true;
}

PicInfo* Makeleedstack(const char* title, int width, int height, const Leedpattern& lp, double first, double step,
                        int slices) {
  if (!Newpicwindow(Str255(title), width, height)) return nullptr;
  Drawleedpattern(lp, first);
  if (!Makestackfromwindow()) return nullptr;
  // The window itself became slice 1, so slice s gets first + (s - 1) * step: from 50 by 5, slice
  // 3 shows 60.
  for (int s = 2; s <= slices; ++s) {
    if (!Addslice(false)) return nullptr;
    Drawleedpattern(lp, first + (s - 1) * step);
  }
  Resettosliceblind(1);
  return Info;
}
