#include "spm/roughness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/regionrows.h"
#include "display/selection.h"
#include "display/selections.h"
#include "state/macro.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

// The decimals that show v with at least four significant digits, and never
// fewer than the z precision asks for: heights of hundreds of nm keep their
// tenths, heights of tenths of a nm their thousandths.
int significant(double v) {
  const double a = std::fabs(v);
  int d = Precz;
  if (a > 0 && std::isfinite(a)) d = std::max(d, 3 - int(std::floor(std::log10(a))));
  return std::clamp(d, 0, 9);
}

// The selection rule of both measurements: an area selection is measured as
// it is, anything else gives way to the whole image (left unshown).
void areaOrWholeImage() {
  PicInfo* p = Info;
  const SInt32 t = p->RoiType;
  const bool area = t == kRoiPolygon || t == kRoiRectangle || t == kRoiOval || t == kRoiFreehand;
  if (!p->RoiShowing || !area) Selectall(false);
}

// Calls f(x0, x1) for the spans of row y inside the selection, within [left, right).
template <typename F>
void selectedSpans(const PicInfo* p, SInt32 y, SInt32 left, SInt32 right, bool wholeRect, F&& f) {
  if (p->RoiType == kRoiRectangle || wholeRect) {
    if (left < right) f(left, right);
    return;
  }
  Forregionrow(p->RoiRgn, y, left, right, f);
}

}  // namespace

void Getxyzscales(double& pixel, double& zstep, double& ratio) {
  const PicInfo* p = Info;
  pixel = p->XScale != 0 ? 1.0 / p->XScale : 1.0;
  const double fxy = Unitfactor(Str255(p->XYUnit.view())), fz = Unitfactor(Str255(p->ZUnit.view()));
  zstep = fz != 0 ? std::fabs(p->Coefficients[1]) * fxy / fz : 0;
  ratio = zstep != 0 ? pixel / zstep : 0;
}

double Surfacearea() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return 0;
  Startticks = SInt32(TickCount());
  double pixel = 1, zstep = 0, ratio = 0;
  Getxyzscales(pixel, zstep, ratio);
  // Pixels need not be square: each facet spans the pixel's own width and height.
  const double px = pixel, py = p->YScale != 0 && p->XScale != 0 ? 1.0 / p->YScale : pixel;
  areaOrWholeImage();
  const Rect r = p->RoiRect;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  const SInt64 size = SInt64(r.bottom - r.top) * (r.right - r.left);
  Openprogressbox("Calculating Surface Area...", size > 1000000);
  const SInt32 top = std::max<SInt32>(r.top, 0), last = std::min<SInt32>(r.bottom - 1, H - 2);
  const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right - 1, W - 2) + 1;
  SInt64 n = 0;
  double s = 0;
  // The facet over (x, y) is spanned by (px, 0, gx z) and (0, py, gy z).
  const double zx2 = zstep * zstep * py * py, zy2 = zstep * zstep * px * px, p2 = px * px * py * py;
  for (SInt32 y = top; y <= last; ++y) {
    if (size > 1000000 && y % 64 == 0) Updateprogressbar(SInt16(y - top), SInt16(std::max(1, r.bottom - r.top)));
    const UInt8* a = reinterpret_cast<const UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes;
    const UInt8* b = a + p->RowBytes;
    selectedSpans(p, y, left, right, false, [&](SInt32 x0, SInt32 x1) {
      for (SInt32 x = x0; x < x1; ++x) {
        const double gx = ((double(a[x + 1]) - a[x]) + (double(b[x + 1]) - b[x])) / 2;
        const double gy = ((double(b[x]) - a[x]) + (double(b[x + 1]) - a[x + 1])) / 2;
        s += std::sqrt(gx * gx * zx2 + gy * gy * zy2 + p2);
      }
      n += x1 - x0;
    });
  }
  Closeprogressbox();
  if (n == 0) {
    Putmessage("The selection holds no pixel whose surface area can be measured.");
    return 0;
  }
  const double A = double(n) * px * py;
  const SInt16 d = Setprecfromrange(s);
  const Str255 unit(p->XYUnit.view());
  Messagestr = Str255("Selected Area = ") + fixed(A, Infowidth, d) + " sq " + unit + "\r Surface Area = " +
               fixed(s, Infowidth, d) + " sq " + unit + "\r";
  if (!HorizontalInfoWindow)
    Messagestr = Messagestr + "\rSurf-Sel Area = " + fixed(s - A, Infowidth, d) + " sq " + unit +
                 "\rSurf/Sel Area = " + fixed(s / A, Infowidth, 3);
  Showmessage(Messagestr);
  // The area and its unit in a line of its own: the event column would cut them.
  Sessionlog("Surface Area");
  Sessionlog(Str255("+Surf A = ") + fixed(s, 1, d) + " sq " + unit);
  return s;
}

void Surfaceroughness() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Startticks = SInt32(TickCount());
  areaOrWholeImage();
  const Rect r = p->RoiRect;
  const SInt32 top = std::max<SInt32>(r.top, 0), bottom = std::min<SInt32>(r.bottom, p->ImageHeight);
  const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, p->ImageWidth);
  const SInt64 size = SInt64(bottom - top) * (right - left);
  const bool rectangle = p->RoiType == kRoiRectangle;
  const bool show = rectangle ? size > 2500000 : size > 250000;
  const bool wholeRect = OptionKeyWasDown;
  Openprogressbox("Calc Surface Roughness...", show);
  const SInt32 rows = std::max(1, bottom - top);
  auto row = [&](SInt32 y) { return reinterpret_cast<const UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes; };
  // Counts of each level: the second pass then costs 256 steps, not a pixel each.
  // Four tables in turn, so that neighbouring equal pixels do not wait on one counter.
  std::vector<UInt32> part(4 * 256, 0);
  std::vector<SInt64> count(256, 0);
  auto flush = [&]() {
    for (size_t k = 0; k < part.size(); ++k) count[k & 255] += part[k];
    std::fill(part.begin(), part.end(), 0u);
  };
  SInt64 sinceFlush = 0;
  for (SInt32 y = top; y < bottom; ++y) {
    if (show && y % 64 == 0) Updateprogressbar(SInt16(std::min(y - top, 16383)), SInt16(std::min(2 * rows, 32767)));
    const UInt8* a = row(y);
    UInt32* c = part.data();
    selectedSpans(p, y, left, right, wholeRect, [&](SInt32 x0, SInt32 x1) {
      SInt32 x = x0;
      for (; x + 4 <= x1; x += 4) {
        ++c[a[x]];
        ++c[256 + a[x + 1]];
        ++c[512 + a[x + 2]];
        ++c[768 + a[x + 3]];
      }
      for (; x < x1; ++x) ++c[a[x]];
      sinceFlush += x1 - x0;
    });
    if (sinceFlush > (SInt64(1) << 30)) {  // before a 32-bit counter could fill
      flush();
      sinceFlush = 0;
    }
  }
  flush();
  SInt64 n = 0, sum = 0;
  SInt32 lo = 255, hi = 0;
  for (SInt32 v = 0; v < 256; ++v) {
    if (!count[size_t(v)]) continue;
    n += count[size_t(v)];
    sum += count[size_t(v)] * v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  Closeprogressbox();
  if (n == 0) {
    Putmessage("The selection holds no pixel whose roughness can be measured.");
    return;
  }
  const double mean = double(sum) / double(n);
  double sd2 = 0, sad = 0;
  for (SInt32 v = 0; v < 256; ++v) {
    const double d = v - mean;
    sd2 += double(count[size_t(v)]) * d * d;
    sad += double(count[size_t(v)]) * std::fabs(d);
  }
  const double c1 = p->Coefficients[1];
  const bool calibrated = p->DensityFunction != 10 && std::fabs(c1) > 1e-9 && !p->ZUnit.empty();
  const Str255 unit(p->ZUnit.view());
  if (calibrated) {
    Zrms = std::fabs(std::sqrt(sd2 / double(n)) * c1);
    Zra = std::fabs(sad / double(n) * c1);
    const double range = std::fabs((hi - lo) * c1);
    Messagestr = Str255("Z range = ") + fixed(range, Infowidth, significant(range)) + " " + unit + "\rZ rms   = " +
                 fixed(Zrms, Infowidth, significant(Zrms)) + " " + unit + "\rZ Ra    = " +
                 fixed(Zra, Infowidth, significant(Zra)) + " " + unit;
    Showmessage(Messagestr);
    Sessionlog("Surface Roughness");
    Sessionlog(Str255("+Z rms = ") + fixed(Zrms, Infowidth, significant(Zrms)) + " " + unit);
    Sessionlog(Str255("+Z Ra  = ") + fixed(Zra, Infowidth, significant(Zra)) + " " + unit);
  } else {
    Zrms = std::sqrt(sd2 / double(n));
    Zra = std::fabs(sad / double(n));
    // Without a Z scale the moments are in grey levels: say so, and where a scale is set.
    Messagestr = Str255("Z range = ") + fixed(hi - lo, 3, 0) + " levels\rZ rms   = " + fixed(Zrms, 5, 1) +
                 " levels\rZ Ra    = " + fixed(Zra, 5, 1) + " levels\rNo Z scale: SPM > Calibration > Set Z Scale\xC9";
    Showmessage(Messagestr);
    Sessionlog("Surface Roughness");
    Sessionlog(Str255("+Z rms = ") + fixed(Zrms, 4, 1) + " grey levels (no Z scale)");
    Sessionlog(Str255("+Z Ra  = ") + fixed(Zra, 4, 1) + " grey levels (no Z scale)");
  }
}

void Tiplocuseffect() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return;
  if (src->XYUnit.empty() || src->ZUnit.empty()) {
    Putmessage("To compensate for tip locus effects SPM images must be spatially calibrated in xy and z.");
    return;
  }
  const bool option = OptionKeyWasDown;
  OptionKeyWasDown = false;  // read once: the menus that follow show their plain items
  if (!Macro && !option) {
    bool cancelled = false;
    const double r = Getreal("Tip Radius (nm)", Tipradius, Precx, cancelled);
    if (cancelled) return;
    Tipradius = single(r);
  }
  Startticks = SInt32(TickCount());
  const SInt32 code = Unitcode(Str255(src->XYUnit.view()));
  double R = 0;
  switch (code) {
    case 0: R = Tipradius; break;
    case 1: R = Tipradius / 1000.0; break;
    case 11: R = 10.0 * Tipradius; break;
    case 12: R = 1000.0 * Tipradius; break;
    default: return;
  }
  double pixel = 1, zstep = 0, ratio = 0;
  Getxyzscales(pixel, zstep, ratio);
  if (!(R > 0) || !(zstep > 0) || !std::isfinite(zstep)) {
    Putmessage("The tip locus effect needs a tip radius above 0 and a z calibration whose step is not 0.");
    return;
  }
  // The paraboloid's drop one pixel away along x and along y (pixels need
  // not be square); the table reaches as far as the flatter of the two needs.
  const double py = src->YScale != 0 && src->XScale != 0 ? 1.0 / src->YScale : pixel;
  const double Kx = pixel * pixel * 0.5 / R / zstep, Ky = py * py * 0.5 / R / zstep;
  const SInt32 n = std::clamp<SInt32>(SInt32(std::floor(std::sqrt(255.0 / std::min(Kx, Ky)) + 0.5)), 2, 16);
  SInt32 T[33][33];  // row j (along y), column i (along x)
  for (SInt32 j = -n; j <= n; ++j)
    for (SInt32 i = -n; i <= n; ++i)
      T[j + n][i + n] = SInt32(std::min(std::floor(Kx * double(i * i) + Ky * double(j * j) + 0.5), 1e6));
  Killroi();
  if (!Duplicate(Str255(src->Title.view()) + " TLE", false)) return;
  PicInfo* dst = Info;
  const SInt32 w = src->ImageWidth, h = src->ImageHeight;
  Openprogressbox("Tip Locus Effect...", Selectionbiggerthan(25));
  auto srow = [&](SInt32 y) { return reinterpret_cast<const UInt8*>(src->PixelBase) + SInt64(y) * src->RowBytes; };
  std::vector<UInt8> out(static_cast<size_t>(std::max(w, 1)));
  for (SInt32 y = n; y < h - n; ++y) {
    Updateprogressbar(SInt16(std::min(y - n, 32767)), SInt16(std::min(h - 2 * n, 32767)));
    std::copy(srow(y), srow(y) + w, out.begin());
    for (SInt32 x = n; x < w - n; ++x) {
      SInt32 best = -1000000;
      for (SInt32 j = -n; j <= n; ++j) {
        const UInt8* a = srow(y + j);
        const SInt32* t = T[j + n];
        for (SInt32 i = -n; i <= n; ++i) best = std::max(best, SInt32(a[x + i]) - t[i + n]);
      }
      out[size_t(x)] = UInt8(std::clamp(best, 0, 255));
    }
    std::copy(out.begin(), out.begin() + w,
              reinterpret_cast<UInt8*>(dst->PixelBase) + SInt64(y) * dst->RowBytes);
    if ((y % 5) == 0) Updatepicwindow();
    if (Commandperiod()) break;
  }
  Updatepicwindow();
  Closeprogressbox();
  Showtime(Startticks, "Tip Locus Effect", dst->PicRect);
}
