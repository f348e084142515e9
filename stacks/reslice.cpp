// Reslice: a cross-section through every slice of a stack along a straight
// line, or along a rectangle averaged across its short side, stretched by
// the slice spacing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "process/scalerotate.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"

namespace {

// What one slice contributes: len samples along the selection.
struct Sampler {
  // Line reads along a ray from (x1, y1) and ignores r. Wide averages the rows of r into one row,
  // High its columns into one column, and both ignore the point and the angle.
  enum Kind { Line, Wide, High } kind = Line;
  double x1 = 0, y1 = 0, angle = 0;
  Rect r{};
  SInt32 len = 0;

  // Reads from the active image and the slice selected in it, so the caller sets both first. out
  // and sums need room for len elements; Wide and High clear sums themselves, so one buffer serves
  // all the slices.
  void sample(UInt8* out, std::vector<SInt32>& sums) const {
    switch (kind) {
      case Line: {
        // From a whole pixel, straight right or straight down, the samples fall on pixels and need
        // no interpolation. 270 degrees is down because y grows downward.
        const bool whole = x1 == std::floor(x1) && y1 == std::floor(y1);
        if (whole && angle == 0) {
          Getline(SInt32(x1), SInt32(y1), len, out);
        } else if (whole && angle == 270) {
          Getcolumn(SInt32(x1), SInt32(y1), len, out);
        } else {
          // Angles run counterclockwise while y grows downward, hence the negated sine: 90 degrees
          // gives dy = -1, one row up per sample.
          const double a = angle / 180.0 * 3.1415926535898;
          const double dx = std::cos(a), dy = -std::sin(a);
          for (SInt32 k = 0; k < len; ++k) {
            const double v = Getinterpolatedpixel(x1 + k * dx, y1 + k * dy);
            out[k] = Roundawaybyte(v);
          }
        }
        break;
      }
      case Wide:
      case High: {
        const bool wide = kind == Wide;
        const SInt32 w = r.right - r.left, h = r.bottom - r.top;
        // The number of lines averaged. A rectangle 40 wide and 6 high gives 40 samples, each the
        // mean of 6 pixels.
        const SInt32 across = wide ? h : w;
        std::fill(sums.begin(), sums.begin() + len, 0);
        std::vector<UInt8> row(static_cast<size_t>(len));
        for (SInt32 j = 0; j < across; ++j) {
          if (wide) Getline(r.left, r.top + j, len, row.data());
          else Getcolumn(r.left + j, r.top, len, row.data());
          for (SInt32 k = 0; k < len; ++k) sums[size_t(k)] += row[size_t(k)];
        }
        // Dividing after the summing rounds once per sample: a sum of 630 over 6 rows gives 105. A
        // mean of bytes stays within 0..255, so the cast loses nothing.
        for (SInt32 k = 0; k < len; ++k) out[k] = UInt8(Roundaway(double(sums[size_t(k)]) / across));
        break;
      }
    }
  }
};

// Asks for the spacing in the image's unit; false on Cancel.
bool askSpacing(PicInfo* p) {
  // SliceSpacing is kept in pixels and XScale is pixels per unit. With a scale of 4, a stored 10
  // is proposed as 2.5, and an answer of 3 is stored as 12.
  const bool calibrated = p->SpatiallyCalibrated && p->XScale > 0;
  const double ppu = calibrated ? p->XScale : 1.0;
  StackInfo* s = p->StackInfo;
  const Str255 unit = calibrated ? Str255(p->XYUnit) : Str255("pixels");
  const double proposed = s->SliceSpacing == 0 ? 1.0 : s->SliceSpacing / ppu;
  bool cancelled = false;
  const double v = Getreal(Str255("Slice Spacing (") + unit + "):", proposed, 2, cancelled);
  if (cancelled) return false;
  // An answer that is zero, negative or no number changes nothing but still counts as an answer,
  // so the caller goes on.
  if (std::isfinite(v) && v > 0) s->SliceSpacing = single(v * ppu);
  return true;
}

}  // namespace

// Writes one line per slice into a new image already sized for the stretched section, with the
// last slice first, then selects those lines and lets Scaleandrotate stretch them in place.
void Reslice() {
  PicInfo* stack = Info;
  if (stack == NoInfo) return;
  StackInfo* st = stack->StackInfo;
  if (!st || st->nSlices < 2) {
    Puterror("Reslicing requires at least 2 slices.");
    Abortmacro();
    return;
  }
  const SInt32 type = stack->RoiType;
  if (!stack->RoiShowing || (type != kRoiStraightLine && type != kRoiRectangle)) {
    Puterror("Please make a straight line or rectangular selection first.");
    Abortmacro();
    return;
  }
  Sampler sm;
  const SInt32 n = st->nSlices;
  if (type == kRoiStraightLine) {
    double len = 0, calibrated = 0;
    Getlengthorperimeter(len, calibrated);
    sm.len = Roundaway(len);
    if (sm.len == 0) {
      Puterror("Line length cannot be zero.");
      Abortmacro();
      return;
    }
    double x2, y2;
    Getloi(sm.x1, sm.y1, x2, y2);
    sm.angle = stack->LineAngle;
  }
  // Zero means that no spacing has been set; a spacing stored earlier is used without asking.
  if (st->SliceSpacing == 0 && !askSpacing(stack)) return;
  if (type == kRoiStraightLine && (sm.angle == 0 || sm.angle == 270) && Notinbounds()) {
    Abortmacro();
    return;
  }
  const bool option = OptionKeyWasDown;
  bool rows = true;
  if (type == kRoiRectangle) {
    sm.r = stack->RoiRect;
    const SInt32 w = sm.r.right - sm.r.left, h = sm.r.bottom - sm.r.top;
    // The samples run along the longer side; a square counts as wide.
    rows = w >= h;
    sm.kind = rows ? Sampler::Wide : Sampler::High;
    sm.len = rows ? w : h;
  } else {
    // For a line, Option turns the section on its side, with one column per slice. A rectangle
    // takes its layout from its shape and ignores the key.
    rows = !option;
  }
  if (sm.len > MaxLine) {
    Puterror("Orvane can't reslice along more than 16382 pixels.");
    Abortmacro();
    return;
  }
  // A spacing of 0 (the prompt was answered with 0) leaves the section unstretched.
  const double s = st->SliceSpacing > 0 ? st->SliceSpacing : 1.0;
  const double stretched = std::round(n * s);
  // The sides are passed on as SInt16, so 32767 is the largest that fits. An infinite product is
  // refused here too, before the cast.
  if (!(stretched < 32768.0)) {
    Puterror("The resliced image would be too large.");
    Abortmacro();
    return;
  }
  // With a spacing below 1 the section still needs a line for each slice: 10 slices at 0.5 need 10
  // lines, not 5.
  const SInt32 S = std::max<SInt32>(SInt32(stretched), n);
  const SInt32 offset = Roundaway((S - n) / 2.0);
  const SInt32 width = rows ? sm.len : S, height = rows ? S : sm.len;
  const Str255 title = Realtostring(type == kRoiRectangle ? sm.r.top : sm.y1, 3, 0) + "-" +
                       Realtostring(stack->LineAngle, 0, 2);
  if (!Newpicwindow(title, SInt16(width), SInt16(height))) return;
  PicInfo* out = Info;
  // Scaleandrotate takes its scales from these globals. They are put back at the end, so no return
  // may come between here and there.
  const double keepH = Rshscale, keepV = Rsvscale;
  const bool keepNew = rsCreateNewWindow;
  rsCreateNewWindow = false;
  Rsmethod = 0;
  std::vector<UInt8> line(size_t(sm.len));
  std::vector<SInt32> sums(size_t(sm.len));
  UInt32 tick = TickCount();
  Rect undrawn{};
  for (SInt32 i = 1; i <= n; ++i) {
    // The reading and writing calls both work on Info, so it switches to the stack for sampling
    // and to the new image for writing.
    Info = stack;
    Selectslice(i);
    sm.sample(line.data(), sums);
    Info = out;
    const SInt32 at = offset + n - i;
    Rect strip;
    if (rows) {
      Putline(0, at, sm.len, line.data());
      // Slice 1 ends the block of n lines. If there is room it is repeated one line further,
      // outside the selection made below, and the strip grows to two lines so that the copy is
      // drawn too.
      if (i == 1 && at + 1 < height) Putline(0, at + 1, sm.len, line.data());
      strip = MakeRect(SInt16(at), 0, SInt16(at + (i == 1 ? 2 : 1)), SInt16(sm.len));
    } else {
      Putcolumn(at, 0, sm.len, line.data());
      if (i == 1 && at + 1 < width) Putcolumn(at + 1, 0, sm.len, line.data());
      strip = MakeRect(0, SInt16(at), SInt16(sm.len), SInt16(at + (i == 1 ? 2 : 1)));
    }
    // The strips written are drawn once a tick.
    if (EmptyRect(&undrawn)) undrawn = strip;
    else UnionRect(&undrawn, &strip, &undrawn);
    // The test for the last slice draws the strips that are still waiting when the loop ends
    // within a tick.
    if (TickCount() != tick || i == n) {
      Updatescreen(undrawn);
      undrawn = Rect{};
      tick = TickCount();
    }
  }
  Info = out;
  out->RoiType = kRoiRectangle;
  // Covers just the n lines written, without the repeated one: this is the part that gets
  // stretched.
  out->RoiRect = rows ? MakeRect(SInt16(offset), 0, SInt16(offset + n), SInt16(sm.len))
                      : MakeRect(0, SInt16(offset), SInt16(sm.len), SInt16(offset + n));
  Makeregion();
  Setupundo("Reslice");
  out->RoiShowing = true;
  if (s != 1.0) {
    // Only the axis that runs across the slices is stretched; distances along the selection keep
    // their scale.
    Rshscale = rows ? 1.0 : s;
    Rsvscale = rows ? s : 1.0;
    Rsangle = 0;
    // Macro is raised for this one call and then returns to its earlier value, so a Reslice run
    // from a macro goes on as one.
    const bool keepMacro = Macro;
    Macro = true;
    Scaleandrotate();
    Macro = keepMacro;
  }
  Info = stack;
  // The loop left slice n selected in the stack; this goes back to the slice that CurrentSlice
  // names.
  Selectslice(st->CurrentSlice);
  rsCreateNewWindow = keepNew;
  Rshscale = keepH;
  Rsvscale = keepV;
  Info = out;
  Killroi();
  Updatepicwindow();
}
