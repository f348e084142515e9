// Make Montage: chosen slices of a stack drawn, scaled, side by side in a
// grid in a new window, with slice numbers and borders when asked.
#include <algorithm>
#include <cmath>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/stacks.h"
#include "state/macro.h"
#include "process/scalerotate.h"
#include "state/init.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"

namespace {

// The longest side, in pixels, that autolayout aims at. Typed and macro values may go beyond it,
// since Makemontage refuses only sides above 32767.
constexpr double kMontageLimit = 4096.0;

struct Layout {
  SInt32 columns = 1, rows = 1, increment = 1;
  double scale = 1.0;
};

// The grid for the slices first..last: with a given increment once, else
// the increments 1, 2, 3 until the scale is at least 0.5.
Layout autolayout(SInt32 first, SInt32 last, SInt32 given, SInt32 W, SInt32 H) {
  const SInt32 k = std::max<SInt32>(last - first + 1, 1);
  Layout l;
  // Step d leaves m = k / d slices for a nearly square grid, which loses a row when m fits without
  // it. For 100 slices of 1024 x 1024, step 1 gives 10 x 10 at scale 0.4, so step 2 is tried: 50
  // slices, 8 columns, 7 rows, scale 0.5, and the loop ends. Step 3 is kept even if its scale is
  // still below 0.5.
  for (SInt32 d = given > 0 ? given : 1; d <= (given > 0 ? given : 3); ++d) {
    const SInt32 m = std::max<SInt32>(k / d, 1);
    const SInt32 c = SInt32(std::ceil(std::sqrt(double(m))));
    const SInt32 r = c * (c - 1) < m ? c : c - 1;
    l.columns = c;
    l.rows = std::max<SInt32>(r, 1);
    l.increment = d;
    l.scale = std::min({kMontageLimit / l.rows / H, kMontageLimit / c / W, 1.0});
    if (l.scale >= 0.5) break;
  }
  return l;
}

// Dialog 150; false on Cancel.
bool montagedialog(SInt32 n, SInt32 W, SInt32 H, Layout& l, SInt32& first, SInt32& last) {
  DialogPtr d = Getgreydialog(kMontageDialog);
  if (!d) return false;
  bool typedIncrement = false;
  auto fill = [&] {
    Setdnum(d, 3, l.columns);
    Setdnum(d, 4, l.rows);
    Setdreal(d, 5, l.scale, 2);
  };
  // A new range or increment lays the grid out again and replaces typed columns, rows and scale.
  // Until an increment has been typed, 0 is passed and autolayout chooses one.
  auto relayout = [&] { l = autolayout(first, last, typedIncrement ? l.increment : 0, W, H); fill(); };
  fill();
  Setdnum(d, 6, first);
  Setdnum(d, 7, last);
  Setdnum(d, 8, l.increment);
  Setnmdlogcontrol(d, 9, gNumberSlices ? 1 : 0);
  Setnmdlogcontrol(d, 16, gBorders ? 1 : 0);
  SelectDialogItemText(d, 3, 0, 32767);
  Outlinebutton(d, 1, 16);
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 3:
      case 4: {
        SInt32 v = Getdnum(d, Itemhit);
        if (v < 0) {
          v = 0;
          Setdnum(d, Itemhit, 0);
        }
        (Itemhit == 3 ? l.columns : l.rows) = v;
        break;
      }
      case 5: l.scale = Getdreal(d, 5); break;
      case 6:
        first = Getdnum(d, 6);
        if (first < 1 || first > last) first = 1;
        relayout();
        break;
      case 7:
        last = Getdnum(d, 7);
        if (last < first || last > n) last = n;
        relayout();
        break;
      case 8: {
        typedIncrement = true;
        SInt32 v = Getdnum(d, 8);
        // At most half the range is accepted, so that at least two slices remain: nine slices
        // allow 1 to 4. With a single slice the limit is 0 and the value falls back to 1.
        if (v < 1 || v > (last - first + 1) / 2) {
          v = 1;
          Setdnum(d, 8, 1);
        }
        l.increment = v;
        relayout();
        break;
      }
      case 9:
        gNumberSlices = !gNumberSlices;
        Setnmdlogcontrol(d, 9, gNumberSlices ? 1 : 0);
        break;
      case 16:
        gBorders = !gBorders;
        Setnmdlogcontrol(d, 16, gBorders ? 1 : 0);
        break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  return ok;
}

Pixelplane planeof(const PicInfo* p) { return Pixelplane{reinterpret_cast<UInt8*>(p->PixelBase), p->RowBytes, p->ImageWidth, p->ImageHeight}; }

}  // namespace

void Makemontage() {
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->StackInfo) return;
  StackInfo* st = stack->StackInfo;
  const SInt32 n = st->nSlices, W = stack->ImageWidth, H = stack->ImageHeight;
  Layout l;
  SInt32 first = 1, last = n;
  double fallback = 1.0;
  if (Macro) {
    l.columns = Mmnumcols;
    l.rows = Mmnumrows;
    l.scale = Mmmag;
    first = Mmfirst;
    last = Mmlast;
    l.increment = Mmincr;
    gNumberSlices = Mmaddnumbers;
    gBorders = Mmdrawborders;
    fallback = autolayout(first, last, 0, W, H).scale;
  } else {
    l = autolayout(first, last, 0, W, H);
    fallback = l.scale;
    if (!montagedialog(n, W, H, l, first, last)) return;
  }
  // Written as a negated range so that a scale that is not a number also takes the fallback, as 0
  // or 6 does.
  if (!(l.scale > 0.05 && l.scale <= 5)) l.scale = fallback;
  first = Limit(first, 1, n);
  last = Limit(last, first, n);
  // With a step below 1 the slice loop would never end.
  l.increment = std::max<SInt32>(l.increment, 1);
  const SInt32 tw = Roundaway(l.scale * W), th = Roundaway(l.scale * H);
  // Columns and rows can be large typed numbers, so the products are formed in double and tested
  // before they are narrowed. Window sizes and Rect corners are SInt16, hence 32767; zero columns
  // or rows are refused here too.
  const double mw = double(l.columns) * tw, mh = double(l.rows) * th;
  if (tw < 1 || th < 1 || !(mw >= 1 && mh >= 1 && mw <= 32767 && mh <= 32767)) {
    Puterror("The montage would be too large or empty.");
    Abortmacro();
    return;
  }
  const SInt32 montageW = SInt32(mw), montageH = SInt32(mh);
  // Must be read while the stack is still current. Its top left pixel gives the background, and
  // the foreground becomes 255 only on a background of 0, so that numbers and borders stand out.
  const SInt16 background = SInt16(Mygetpixel(0, 0));
  Setbackgroundcolor(background);
  Setforegroundcolor(background != 0 ? 0 : 255);
  if (!Newpicwindow("Montage", SInt16(montageW), SInt16(montageH))) return;
  PicInfo* m = Info;
  const Pixelplane dst = planeof(m);
  SInt32 x = 0, y = 0;
  for (SInt32 slice = first; slice <= last; slice += l.increment) {
    // Info points to the stack for Selectslice and then to the montage for drawing. The source
    // plane is taken anew after each selection.
    Info = stack;
    Selectslice(slice);
    // y keeps growing when there are more slices than cells, so it is held at 32767 before
    // narrowing; those slices are not drawn. x + tw stays within montageW and needs no limit.
    const Rect tile = MakeRect(SInt16(std::min<SInt32>(y, 32767)), SInt16(x), SInt16(std::min<SInt32>(y + th, 32767)),
                               SInt16(x + tw));
    if (y < montageH) Copyscaledplane(planeof(stack), stack->PicRect, dst, tile);
    Info = m;
    if (y < montageH) {
      if (gNumberSlices)
        Drawtextstring(Long2str(slice), Point{SInt16(y + th - 5), SInt16(x + tw / 2 - 3)}, 1);
      if (gBorders) {
        Drawintoimage(m, [&] {
          Setforecolour(ForegroundIndex);
          PenSize(Linewidth, Linewidth);
          // The pen hangs below and to the right of its point, so the right and bottom edges are
          // drawn Linewidth further in to stay inside the tile.
          MoveTo(SInt16(x), SInt16(y + th - Linewidth));
          LineTo(SInt16(x), SInt16(y));
          LineTo(SInt16(x + tw - Linewidth), SInt16(y));
          LineTo(SInt16(x + tw - Linewidth), SInt16(y + th - Linewidth));
          LineTo(SInt16(x), SInt16(y + th - Linewidth));
          PenNormal();
        });
      }
      Updatescreen(tile);
    }
    x += tw;
    if (x + tw > montageW) {
      x = 0;
      y += th;
    }
  }
  if (gBorders) {
    Drawintoimage(m, [&] {
      Setforecolour(ForegroundIndex);
      PenSize(Linewidth, Linewidth);
      FrameRect(&m->PicRect);
      PenNormal();
    });
  }
  Info = stack;
  Selectslice(st->CurrentSlice);
  Info = m;
  m->Changes = true;
  Updatepicwindow();
  if (m->ImageSize > Undobufsize) Putwarning();
  Setforegroundcolor(255);
  Setbackgroundcolor(0);
}
