#include "process/axes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutoptions.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "process/copies.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

SInt16 c16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }

// Lines and text go into the image's port in the foreground colour.
void line(PicInfo* p, SInt32 h1, SInt32 v1, SInt32 h2, SInt32 v2) {
  Drawintoimage(p, [&] {
    PenNormal();
    Setforecolour(ForegroundIndex);
    MoveTo(c16(h1), c16(v1));
    LineTo(c16(h2), c16(v2));
  });
}

void frame(PicInfo* p, Rect r) {
  Drawintoimage(p, [&] {
    PenNormal();
    Setforecolour(ForegroundIndex);
    FrameRect(&r);
    InsetRect(&r, 1, 1);
    FrameRect(&r);
  });
}

// The width of a text in the text tool's font, style and size.
SInt32 textwidth(PicInfo* p, const Str255& s) {
  SInt32 w = 0;
  Drawintoimage(p, [&] {
    TextFont(CurrentFontID);
    TextFace(Currentstyle);
    TextSize(CurrentSize);
    w = StringWidth(s);
  });
  return w;
}

void label(const Str255& text, SInt32 h, SInt32 v, SInt16 just) {
  Textstr = text;
  Textstart = Point{c16(v), c16(h)};
  TextJust = just;
  Displaytext(false);
}

// Ticks and values of the look-up-table bar right of the image.
void drawbar(PicInfo* p, const Axesgeometry& g, SInt32 W, SInt32 H, SInt32 s) {
  const SInt32 t = g.t, u = g.u;
  Rect bar = MakeRect(c16(u), c16(t + W + 20), c16(u + H), c16(t + W + 40));
  frame(p, bar);
  InsetRect(&bar, 1, 1);
  p->RoiRect = bar;
  p->RoiType = 1;
  Makeregion();
  p->RoiShowing = true;
  // Each colour change of the ramp would redraw a text being typed.
  Isinsertionpoint = false;
  Drawscale();
  Isinsertionpoint = true;
  Killroi();
  TextJust = 0;
  const double lo = Cvalue[1], hi = Cvalue[254], r = hi - lo;
  if (r != 0 && std::isfinite(r)) {
    double mn = lo, mx = hi, e = 0;
    Calcroundedminmax(mn, mx, e);
    const SInt16 prec = Setprecision(e);
    // Every multiple of the step within the range is tried, wherever the
    // range lies (not only those near 0).
    const double a = std::min(lo, hi) / e, b = std::max(lo, hi) / e;
    const SInt64 k0 = SInt64(std::floor(a)), k1 = SInt64(std::ceil(b));
    for (SInt64 k = k0; k <= k1 && k - k0 <= 100000; ++k) {
      const double v = double(k) * e;
      SInt32 y = Roundaway(u + (v - lo) / r * (H - 1));
      if (std::abs(y - u) <= 2) y = u;
      if (std::abs(y - (u + H - 1)) <= 2) y = u + H - 1;
      if (y < u || y > u + H - 1) continue;
      line(p, t + W + 40, y, t + W + 44, y);
      label(Realtostring(v, 1, prec), t + W + 52, y + s / 3 + 1, 0);
    }
  }
  if (p->DensityFunction != 10) {
    Str255 unit = p->ZUnit;
    if (unit.view() == "\xB5/s") unit = "\xB5m/s";
    label(unit, t + W + 30, u - s / 2, 1);
  }
}

// The analysis caption in lines that fit width: its items, parted by four
// blanks, as many on a line as fit (an item wider than that has a line of its own).
std::vector<Str255> captionlines(PicInfo* p, const Str255& caption, SInt32 width) {
  const std::string text = caption.str(), gap = "    ";
  std::vector<Str255> lines;
  std::string line;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find(gap, at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const std::string longer = line.empty() ? item : line + gap + item;
    if (!line.empty() && textwidth(p, Str255(longer)) > width) {
      lines.push_back(Str255(line));
      line = item;
    } else {
      line = longer;
    }
    at = end + gap.size();
  }
  if (!line.empty()) lines.push_back(Str255(line));
  return lines;
}

}  // namespace

Axesgeometry Axeslayout(SInt32 w, SInt32 h, SInt32 s, bool withlut) {
  Axesgeometry g;
  g.t = (3 * s) / 2 + 45;
  g.u = (3 * s) / 2 + 25;
  g.width = w + 2 * g.t + (withlut ? 4 * s : 0);
  g.height = h + 2 * g.u;
  return g;
}

void Displayaxes(bool withlut) {
  if (Info == NoInfo || Isnotimage()) return;
  PicInfo* src = Info;
  if (Is24bit(src)) {  // the copy is indexed
    Beep();
    return;
  }
  if (src->Title.view().find("+axes") != std::string_view::npos) {
    Putmessage("Axes cannot be added to an image twice.");
    return;
  }
  if (!src->SpatiallyCalibrated) src->XScale = src->YScale = 1;
  const SInt32 W = src->ImageWidth, H = src->ImageHeight, s = CurrentSize;
  const double xs = src->XScale != 0 ? src->XScale : 1, ys = src->YScale != 0 ? src->YScale : 1;
  const double w = W / xs, h = H / ys;
  Str255 title = DoingMCA ? Str255(src->Title) : Appendbeforesuffix(src->Title, "+axes");
  Truncatestring(title, MaxTitle);
  const Axesgeometry g = Axeslayout(W, H, s, withlut);
  // The analysis caption on as many lines as it needs to show whole; the
  // figure grows by a line for each line after the first.
  std::vector<Str255> caption;
  if (DoingMCA) caption = captionlines(src, Mcacomment, g.width - g.t - 4);
  const SInt32 height = g.height + SInt32(caption.size() > 1 ? caption.size() - 1 : 0) * (s + 3);
  if (src->RoiShowing) Killroi();
  if (g.width > MaxPicWidth || height > MaxPicHeight || !Newpicwindow(title, SInt16(g.width), SInt16(height))) {
    SOK = false;
    return;
  }
  SOK = true;
  if (g.width > Screenwidth || height > Screenheight) Scaletofit();
  PicInfo* p = Info;
  const SInt32 t = g.t, u = g.u;
  Copypixelrect(src, src->PicRect, p, t, u);
  frame(p, MakeRect(c16(u), c16(t), c16(u + H), c16(t + W)));
  Generatevalues();

  const bool keepPoint = Isinsertionpoint;
  const SInt16 keepJust = TextJust;
  Isinsertionpoint = true;
  double mn = 0, mx = w, d = 0;
  Calcroundedminmax(mn, mx, d);
  const SInt16 prec = Setprecision(d);
  // Gradient histograms count their angles from minus the range; the
  // micro-compartment images from minus half a unit.
  auto value = [&](SInt32 i, bool yaxis) {
    double v = i * d;
    if (src->isGradHistogram) v -= GradHistRange;
    else if (yaxis && src->ImageClass == 29) v -= 0.5;
    return Realtostring(v, 1, prec);
  };
  const SInt32 ny = SInt32(1.01 * h / d);
  for (SInt32 i = 0; i <= ny; ++i) {
    const SInt32 y = Roundaway(u + H - i * d * ys - 1);
    line(p, t - 8, y, t - 3, y);
    label(value(i, true), t - 12, y + s / 3, -1);
  }
  const SInt32 nx = SInt32(1.01 * w / d);
  SInt32 lastx = t;
  Str255 last;
  for (SInt32 i = 0; i <= nx; ++i) {
    const SInt32 x = Roundaway(t + i * d * xs);
    line(p, x, u + H + 7, x, u + H + 2);
    last = value(i, false);
    label(last, x, u + H + s + 11, 1);
    lastx = x;
  }
  const Str255 unit = p->XYUnit;
  SInt32 at = lastx + (textwidth(p, last) + textwidth(p, unit) + s) / 2;
  if (at < t + W) at = t + W;
  label(unit, at, u + H + s + 11, 1);
  // The analysis caption goes under the figure, from the bottom margin's last
  // line below the x labels.
  for (size_t i = 0; i < caption.size(); ++i) label(caption[i], t, u + H + u - (s + 3) / 4 + SInt32(i) * (s + 3), 0);
  if (withlut) drawbar(p, g, W, H, s);
  Isinsertionpoint = keepPoint;
  TextJust = keepJust;
  p->Changes = true;
  Updatepicwindow();
  Sessionlog(withlut ? "Display Axes + LUT" : "Display Axes");
}

void Displayaxescommand() { Displayaxes(OptionKeyWasDown); }
