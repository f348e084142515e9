#include "process/scalerotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/toolpalette.h"
#include "display/undo.h"
#include "macro/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "process/processing.h"
#include "shell/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kScaleRotateDialog = 50;
// The smallest factor the 1/500-pixel steps can hold.
constexpr double kLeastFactor = 1.0 / 500;

SInt32 workersfor(SInt64 rows) {
  SInt32 w = Parallelworkers(rows, 16);
  if (Resamplecores > 0) w = std::min(w, Resamplecores);
  return std::max<SInt32>(w, 1);
}

// dr clipped to the plane.
Rect clipped(Rect dr, const Pixelplane& p) {
  dr.left = SInt16(std::max<SInt32>(dr.left, 0));
  dr.top = SInt16(std::max<SInt32>(dr.top, 0));
  dr.right = SInt16(std::min<SInt32>(dr.right, p.width));
  dr.bottom = SInt16(std::min<SInt32>(dr.bottom, p.height));
  return dr;
}

// Rows [top, bottom) in bands over the cores; done() between bands on this thread.
// With a block routine, each core gets blocks of 16 rows [r0, r1) instead.
template <typename Row, typename Block = std::nullptr_t>
bool bandedrows(SInt32 top, SInt32 bottom, const Rowdone& done, bool goon, Row row, Block block = nullptr) {
  constexpr SInt32 kBand = 256, kBlock = 16;
  bool stopped = false;
  for (SInt32 b = top; b < bottom; b += kBand) {
    const SInt32 e = std::min(bottom, b + kBand);
    if constexpr (std::is_same_v<Block, std::nullptr_t>) {
      Parallelfor(e - b, workersfor(e - b), [&](SInt64 first, SInt64 last, SInt32) {
        for (SInt64 y = first; y < last; ++y) row(b + SInt32(y));
      });
    } else {
      const SInt32 blocks = (e - b + kBlock - 1) / kBlock;
      Parallelfor(blocks, std::min(workersfor(e - b), blocks), [&](SInt64 first, SInt64 last, SInt32) {
        for (SInt64 k = first; k < last; ++k) block(b + SInt32(k) * kBlock, std::min(e, b + SInt32(k + 1) * kBlock));
      });
    }
    if (done && !stopped)
      for (SInt32 y = b; y < e; ++y)
        if (!done(y)) {
          stopped = true;
          if (!goon) return false;
          break;
        }
  }
  return !stopped;
}

SInt16 clamp16(double v) { return SInt16(std::clamp(v, -32768.0, 32767.0)); }

// w scaled by f, rounded; held to a range any later sum can take.
SInt32 scaledsize(SInt32 w, double f) { return SInt32(std::clamp(std::round(w * f), 0.0, 1e8)); }

}  // namespace

double Bsplineweight(double t) {
  auto cube = [](long double u) { return u > 0 ? u * u * u : 0.0L; };
  const long double x = t;
  return double(cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1));
}

SInt32 Bicubicvalue(const SInt16 table[4][4], double fx, double fy) {
  double wx[4], wy[4];
  for (SInt32 k = 0; k < 4; ++k) {
    wx[k] = Bsplineweight(double(k - 1) - fx);
    wy[k] = Bsplineweight(fy - double(k - 1));
  }
  double s = 0;
  for (SInt32 c = 0; c < 4; ++c)
    for (SInt32 r = 0; r < 4; ++r) s += wx[c] * wy[r] * table[c][r];
  return SInt32(std::lround(s / 36));
}

void Copyscaledplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr) {
  const SInt64 w = SInt64(sr.right) - sr.left, h = SInt64(sr.bottom) - sr.top;
  const SInt64 W = SInt64(dr.right) - dr.left, H = SInt64(dr.bottom) - dr.top;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  const Rect c = clipped(dr, dst);
  std::vector<SInt32> xs(size_t(std::max<SInt32>(c.right - c.left, 0)));
  for (SInt32 x = c.left; x < c.right; ++x)
    xs[size_t(x - c.left)] = SInt32(std::clamp<SInt64>(sr.left + (x - dr.left) * w / W, 0, src.width - 1));
  bandedrows(c.top, c.bottom, nullptr, false, [&](SInt32 y) {
    const SInt32 sy = SInt32(std::clamp<SInt64>(sr.top + (y - dr.top) * h / H, 0, src.height - 1));
    const UInt8* in = src.row(sy);
    UInt8* out = dst.row(y);
    for (SInt32 x = c.left; x < c.right; ++x) out[x] = in[xs[size_t(x - c.left)]];
  });
}

void Scalelinesplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr, const Resample& rs,
                     const Rowdone& done) {
  const SInt32 w = sr.right - sr.left, W = dr.right - dr.left;
  if (w <= 0 || W <= 0 || sr.bottom <= sr.top) return;
  const SInt64 o = std::max<SInt64>(1, std::llround(std::max(rs.hscale, kLeastFactor) * 500));
  const double vs = std::max(rs.vscale, kLeastFactor);
  const Rect c = clipped(dr, dst);
  bandedrows(c.top, c.bottom, done, false, [&](SInt32 i) {
    const double B = (i - dr.top) / vs + sr.top;
    const SInt32 y0 = SInt32(B);
    const SInt32 fy = SInt32(std::lround((B - y0) * 500));
    // Four source rows about y0, each with its last pixel repeated once.
    std::vector<UInt8> lines[4];
    for (SInt32 k = 0; k < 4; ++k) {
      const SInt32 y = std::clamp(y0 - 1 + k, 0, src.height - 1);
      lines[k].assign(size_t(w) + 1, 0);
      for (SInt32 x = 0; x < w; ++x) lines[k][size_t(x)] = src.row(y)[std::clamp(sr.left + x, 0, src.width - 1)];
      lines[k][size_t(w)] = lines[k][size_t(w - 1)];
    }
    const UInt8 *l1 = lines[1].data(), *l2 = lines[2].data();
    UInt8* out = dst.row(i);
    for (SInt32 k = c.left; k < c.right; ++k) {
      const SInt64 e = k - dr.left;
      const SInt64 L = e * 250000 / o;
      const SInt32 x0 = SInt32(std::min<SInt64>(e * 500 / o, w - 1));
      const SInt32 fx = SInt32(L % 500);
      SInt32 v;
      if (rs.method == kRsBicubic) {
        SInt16 t[4][4];
        for (SInt32 cc = 0; cc < 4; ++cc) {
          const SInt32 x = std::clamp(x0 - 1 + cc, 0, w);
          for (SInt32 r = 0; r < 4; ++r) t[cc][r] = lines[r][size_t(x)];
        }
        v = Bicubicvalue(t, fx / 500.0, fy / 500.0);
      } else {
        const SInt32 top = l1[x0] + (fx * (l1[x0 + 1] - l1[x0])) / 500;
        const SInt32 bottom = l2[x0] + (fx * (l2[x0 + 1] - l2[x0])) / 500;
        v = top + (fy * (bottom - top)) / 500;
      }
      out[k] = UInt8(std::clamp(v, 0, 255));
    }
  });
}

void Rotateplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr, const Resample& rs,
                 const Rowdone& done) {
  const SInt32 w = sr.right - sr.left, h = sr.bottom - sr.top;
  const SInt32 W = dr.right - dr.left, H = dr.bottom - dr.top;
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  const SInt64 cx = sr.left + w / 2, cy = sr.top + h / 2;
  const SInt32 dx = dr.left + W / 2, dy = dr.top + H / 2;
  const double theta = -(rs.angle + 270) / 360 * 2 * 3.1415926535898;
  const SInt64 S = std::llround(1000 * std::sin(theta)), C = std::llround(1000 * std::cos(theta));
  const bool scaling = rs.hscale != 1 || rs.vscale != 1;
  const double hs = std::max(rs.hscale, kLeastFactor), vs = std::max(rs.vscale, kLeastFactor);
  const SInt32 sw = src.width, sh = src.height;
  const Rect c = clipped(dr, dst);
  // One destination pixel (j, i) from its source position in thousandths.
  auto pixel = [&](SInt64 X, SInt64 Y) -> UInt8 {
    SInt64 xs = X, ys = Y;
    if (scaling) {
      xs = std::llround(double(X) / hs);
      ys = std::llround(double(Y) / vs);
    }
    xs += 1000 * cx;
    ys += 1000 * cy;
    if (rs.method == kRsNearest) {
      const SInt64 x = (xs + 500) / 1000, y = (ys + 500) / 1000;
      return x >= 0 && y >= 0 && x < sw && y < sh ? src.row(SInt32(y))[x] : rs.background;
    }
    const SInt64 x0 = xs / 1000, y0 = ys / 1000;
    // Positions on the last column or row take the edge pixel for the one
    // beyond it, so that no rim of 0 appears there.
    if (x0 < 0 || y0 < 0 || x0 > sw - 1 || y0 > sh - 1) return 0;
    const SInt64 rx = xs - x0 * 1000, ry = ys - y0 * 1000;  // in -999 .. 999
    const SInt64 fx = rx >= 0 ? rx : 1000 + rx, fy = ry >= 0 ? ry : 1000 + ry;
    if (rs.method == kRsBicubic && x0 >= 1 && x0 <= sw - 3 && y0 >= 1 && y0 <= sh - 3) {
      SInt16 t[4][4];
      for (SInt32 cc = 0; cc < 4; ++cc)
        for (SInt32 r = 0; r < 4; ++r) t[cc][r] = src.row(SInt32(y0 - 1 + r))[x0 - 1 + cc];
      return UInt8(std::clamp(Bicubicvalue(t, fx / 1000.0, fy / 1000.0), 0, 255));
    }
    const SInt64 x1 = x0 + (x0 < sw - 1), y1 = y0 + (y0 < sh - 1);
    const UInt8 *r0 = src.row(SInt32(y0)), *r1 = src.row(SInt32(y1));
    const SInt64 p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    const SInt64 top = 1000 * p00 + fx * (p10 - p00);
    const SInt64 bottom = 1000 * p01 + fx * (p11 - p01);
    const SInt64 q = (fy * (bottom - top)) / 1000;
    return UInt8(std::clamp<SInt64>((top + q + 500) / 1000, 0, 255));
  };
  // Bands of rows in tiles of columns, so that the source a tile reads
  // (a turned square) stays in the cache.
  constexpr SInt32 kTile = 64;
  bandedrows(c.top, c.bottom, done, true, [&](SInt32) {}, [&](SInt32 r0, SInt32 r1) {
    for (SInt32 t0 = c.left; t0 < c.right; t0 += kTile) {
      const SInt32 t1 = std::min<SInt32>(c.right, t0 + kTile);
      for (SInt32 i = r0; i < r1; ++i) {
        const SInt64 l = i - dy;
        UInt8* out = dst.row(i);
        SInt64 m = t0 - dx;
        SInt64 X = S * m + C * l, Y = S * l - C * m;
        if (rs.method != kRsBilinear || scaling) {
          for (SInt32 j = t0; j < t1; ++j, X += S, Y -= C) out[j] = pixel(X, Y);
          continue;
        }
        // Bilinear without scaling: the source position steps by (S, -C)
        // thousandths a pixel, kept as a whole part (rounded down) and a
        // remainder in 0..999 instead of divided at every pixel.
        auto split = [](SInt64 v, SInt32& whole, SInt32& rem) {
          SInt64 q = v / 1000, r = v % 1000;
          if (r < 0) r += 1000, --q;
          whole = SInt32(q);
          rem = SInt32(r);
        };
        SInt32 x0, fx, y0, fy, sxq, sxr, syq, syr;
        split(X + 1000 * cx, x0, fx);
        split(Y + 1000 * cy, y0, fy);
        split(S, sxq, sxr);
        split(-C, syq, syr);
        for (SInt32 j = t0; j < t1; ++j) {
          // Strictly between -1 and 0 the rule's quotient is 0, toward zero.
          const SInt32 x = x0 == -1 && fx != 0 ? 0 : x0, y = y0 == -1 && fy != 0 ? 0 : y0;
          if (UInt32(x) > UInt32(sw - 1) || UInt32(y) > UInt32(sh - 1)) {
            out[j] = 0;
          } else {
            const UInt8 *r0 = src.base + ptrdiff_t(y) * src.rowBytes, *r1 = r0 + (y < sh - 1 ? src.rowBytes : 0);
            const SInt32 x1 = x + (x < sw - 1);
            const SInt32 p00 = r0[x], p10 = r0[x1], p01 = r1[x], p11 = r1[x1];
            const SInt32 top = 1000 * p00 + fx * (p10 - p00);
            const SInt32 bottom = 1000 * p01 + fx * (p11 - p01);
            out[j] = UInt8((top + (fy * (bottom - top)) / 1000 + 500) / 1000);
          }
          // Without branches: the carries follow no pattern a predictor could learn.
          fx += sxr;
          const SInt32 cxr = fx >= 1000;
          fx -= 1000 * cxr;
          x0 += sxq + cxr;
          fy += syr;
          const SInt32 cyr = fy >= 1000;
          fy -= 1000 * cyr;
          y0 += syq + cyr;
        }
      }
    }
  });
}

bool Scalerotatedialog() {
  DialogPtr d = Getgreydialog(kScaleRotateDialog);
  if (!d) return false;
  Setdreal(d, 7, Rshscale, 2);
  Setdreal(d, 8, Rsvscale, 2);
  Setdreal(d, 9, Rsangle, 2);
  auto buttons = [&] {
    Setdlogitem(d, 10, Rsmethod == kRsNearest);
    Setdlogitem(d, 11, Rsmethod == kRsBilinear);
    Setdlogitem(d, 12, Rsmethod == kRsBicubic);
    Setdlogitem(d, 13, rsCreateNewWindow);
  };
  buttons();
  SelectDialogItemText(d, 7, 0, 32767);
  bool linked = true;
  auto factor = [&](SInt16 item) {
    double v = Stringtoreal(Getdstring(d, item));
    if (v == 808080 || !std::isfinite(v)) v = 1;
    return std::max(v, 0.05);
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 9: {
        const double a = Getdreal(d, 9);
        Rsangle = std::isfinite(a) ? std::clamp(a, -180.0, 180.0) : 180.0;
        break;
      }
      case 7:
        Rshscale = factor(7);
        if (linked) {
          Setdstring(d, 8, Getdstring(d, 7));
          Rsvscale = Rshscale;
        }
        break;
      case 8:
        Rsvscale = factor(8);
        linked = false;
        break;
      case 10: Rsmethod = kRsNearest; break;
      case 11: Rsmethod = kRsBilinear; break;
      case 12: Rsmethod = kRsBicubic; break;
      case 13: rsCreateNewWindow = !rsCreateNewWindow; break;
      default: break;
    }
    buttons();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  return Itemhit == 1;
}

void Scaleandrotate() {
  if (Info == NoInfo || Isnotimage()) return;
  if (Notrectangular() || Notinbounds()) return;
  if (!(Macro && !rsInteractive) && !Scalerotatedialog()) return;
  Updatepicwindow();
  const bool inplace = !rsCreateNewWindow;
  if (inplace && Noundo()) {
    Abortmacro();
    return;
  }
  // Factors too small for the resampling steps (or no factor at all) are raised to the least it holds.
  const double hs = std::isfinite(Rshscale) && Rshscale >= kLeastFactor ? Rshscale : kLeastFactor;
  const double vs = std::isfinite(Rsvscale) && Rsvscale >= kLeastFactor ? Rsvscale : kLeastFactor;
  Drawtools();
  PicInfo* p = Info;
  const bool noselection = !p->RoiShowing;
  if (noselection) Selectall(true);
  Showanimatedwatch();
  const Pixelplane img = Planeof(p);
  // The source: in place the pixels as they were, otherwise the image itself.
  std::vector<UInt8> copy;
  Pixelplane src = img;
  if (inplace) {
    Setupundo("Scale+Rotate");
    Whattoundo = 1;
    Setupundoinforec();
    copy.assign(img.base, img.base + size_t(img.rowBytes) * size_t(img.height));
    src.base = copy.data();
    if (Rsangle == 0) Dooperation(3);
  }
  Rect sr = p->RoiRect;
  SInt32 w = sr.right - sr.left, h = sr.bottom - sr.top;
  const SInt32 cx = sr.left + w / 2, cy = sr.top + h / 2;
  Rect dr = sr;
  PicInfo* dest = p;
  SInt32 W = w, H = h;
  if (inplace) {
    if (hs != 1) {
      const SInt32 W0 = scaledsize(w, hs);
      const SInt32 d = (W0 - w) / 2;
      SInt32 left = std::max<SInt32>(sr.left - d, 0);
      W = std::min<SInt32>(W0, p->ImageWidth);
      dr.left = clamp16(left);
      dr.right = clamp16(double(left) + W);
      if (W < W0) {
        w = SInt32(std::lround(double(w) * W / W0));
        sr.left = clamp16(cx - w / 2);
        sr.right = clamp16(double(sr.left) + w);
      }
    }
    if (vs != 1) {
      const SInt32 H0 = scaledsize(h, vs);
      const SInt32 d = (H0 - h) / 2;
      SInt32 top = std::max<SInt32>(sr.top - d, 0);
      H = std::min<SInt32>(H0, p->ImageHeight);
      dr.top = clamp16(top);
      dr.bottom = clamp16(double(top) + H);
      if (H < H0) {
        h = SInt32(std::lround(double(h) * H / H0));
        sr.top = clamp16(cy - h / 2);
        sr.bottom = clamp16(double(sr.top) + h);
      }
    }
  } else {
    W = scaledsize(w, hs);
    H = scaledsize(h, vs);
    // A size the window can't have is refused there, with its message.
    if (!Newpicwindow("Untitled", clamp16(W), clamp16(H))) {
      Info = p;
      Killroi();
      return;
    }
    dest = Info;
    dr = dest->PicRect;
  }
  const bool rotating = Rsangle != 0;
  if (!Macro) Showmessage(Cmdperiodtostop);
  const SInt32 start = SInt32(TickCount());
  Resample rs;
  rs.hscale = hs;
  rs.vscale = vs;
  rs.angle = Rsangle;
  rs.method = Rsmethod;
  rs.background = UInt8(std::clamp<SInt32>(BackgroundIndex, 0, 255));
  const Pixelplane out = Planeof(dest);
  Rowrefresh refresh(dr, !inplace);
  if (!rotating && Rsmethod == kRsNearest) {
    Copyscaledplane(src, sr, out, dr);
    if (inplace) Updatescreen(dr);
  } else if (rotating || w > 8191) {
    Rotateplane(src, sr, out, dr, rs, [&](SInt32 y) { return refresh(y); });
    refresh.finish();
  } else {
    Scalelinesplane(src, sr, out, dr, rs, [&](SInt32 y) { return refresh(y); });
    refresh.finish();
  }
  Killroi();
  dest->Changes = true;
  if (!inplace) {
    if (dest->ImageSize > Undobufsize) Putwarning();
    if (dest->SpatiallyCalibrated && w > 0) {
      dest->XScale = dest->XScale * W / w;
      dest->PixelAspectRatio = dest->PixelAspectRatio * hs / vs;
      if (dest->PixelAspectRatio != 0) dest->YScale = dest->XScale / dest->PixelAspectRatio;
    }
    if (noselection && Infoexists(p)) {
      Info = p;
      Killroi();
      Info = dest;
    }
  } else {
    PicInfo* k = NoInfo;
    k->RoiType = kRoiRectangle;
    k->RoiRect = dr;
    if (!k->RoiRgn) k->RoiRgn = NewRgn();
    if (k->RoiRgn) RectRgn(k->RoiRgn, &dr);
  }
  dest->ScanPoints = SInt16(dest->ImageWidth);
  dest->ScanLines = SInt16(dest->ImageHeight);
  if (!dest->SpatiallyCalibrated) dest->XScale = dest->YScale = 1;
  if (dest->XScale != 0 && dest->YScale != 0) {
    dest->ScanSizeX = single(dest->ImageWidth / dest->XScale);
    dest->ScanSizeY = single(dest->ImageHeight / dest->YScale);
    dest->ScanStepX = single(1 / dest->XScale);
    dest->ScanStepY = single(1 / dest->YScale);
  }
  if (!inplace) Updatepicwindow();
  if (Macro && !rsInteractive) return;
  static const char* kNames[] = {"Scale+Rotate Bilinear", "Scale+Rotate NearestN", "Scale+Rotate Bicubic"};
  Showtime(start, kNames[std::clamp<SInt32>(Rsmethod, 0, 2)], dr);
  Sessionlog(Str255("+Horiz  x") + Realtostring(Rshscale, 4, 2));
  Sessionlog(Str255("+Vert   x") + Realtostring(Rsvscale, 4, 2));
  Sessionlog(Str255("+Angle   ") + Realtostring(Rsangle, 4, 2));
}

void Scaleby(single factor, SInt32 method) {
  Rshscale = Rsvscale = factor;
  Rsangle = 0;
  Rsmethod = method;
  rsCreateNewWindow = true;
  rsInteractive = false;
  const bool saved = Macro;
  Macro = true;
  Scaleandrotate();
  rsInteractive = true;
  Macro = saved;
}

void Rotatetohoriz() {
  if (Info == NoInfo || Isnotimage()) return;
  PicInfo* p = Info;
  if (!p->RoiShowing || p->RoiType != kRoiStraightLine) {
    Putmessage("Rotation to horizontal requires a line selection.");
    return;
  }
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  const double a = Getangle(x2 - x1, y1 - y2);
  if (std::abs(a) < 0.1) return;
  SOK = true;
  Selectall(false);
  Rshscale = Rsvscale = 1;
  Rsangle = a;
  rsCreateNewWindow = false;
  Rsmethod = kRsBilinear;
  rsInteractive = false;
  const bool saved = Macro;
  Macro = true;
  Scaleandrotate();
  Rshscale = Rsvscale = 1;
  Rsangle = 0;
  Rsmethod = kRsNearest;
  rsCreateNewWindow = true;
  rsInteractive = true;
  Macro = saved;
}
