/*
 * Commands that change or bake in the current image's look-up table. The palette commands rewrite
 * the base bytes in RedLut, GreenLut and BlueLut, and Updatelut then turns these into the shown
 * entries. Fixcolors and Drawscale change pixels instead: one maps values through a table, the
 * other draws levels into the selection. They all work on Info and leave at once when it is
 * NoInfo, except Findnearestcolour, whose caller must have checked. Dolutoptions gathers the
 * palette commands behind one dialog.
 */
#include "display/lutoptions.h"

#include <cmath>
#include <cstring>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/painting.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "state/macro.h"
#include "state/init.h"
#include "base/textwindowindex.h"

namespace {
constexpr SInt16 kLutOptionsDialog = 210;

// On an 8-bit screen a palette change shows by itself; at other depths the LUT window has to be
// painted again.
void redrawLutIfDirect() {
  if (Screendepth() != 8) Drawlut();
}
}  // namespace

// Spaces n samples evenly over the NColors entries in use and blends the two neighbours of each
// sample. From 3 colours to 5 the step is 0.5, so new entry 1 is halfway between old 0 and 1, and
// entry 4 is old entry 2. Entries from n up keep their old bytes.
void Resamplepalette(SInt16 n) {
  PicInfo* p = Info;
  if (p == NoInfo || n < 1 || n > 256) return;
  UInt8 r[256], g[256], b[256];
  // The samples are read from copies, because the loop writes over the same arrays and, when n is
  // larger than the old count, would overtake its own source.
  std::memcpy(r, p->RedLut, 256);
  std::memcpy(g, p->GreenLut, 256);
  std::memcpy(b, p->BlueLut, 256);
  const SInt32 c = std::clamp<SInt32>(p->NColors, 1, 256);
  const double step = n > 1 ? double(c - 1) / (n - 1) : 0.0;
  double x = 0;
  for (SInt32 i = 0; i < n; ++i, x += step) {
    // The cap keeps a sum of rounded steps from running past the last colour.
    const SInt32 k = std::min<SInt32>(SInt32(x), c - 1);
    const double f = x - k;
    if (k < c - 1) {
      p->RedLut[i] = UInt8(Roundaway((1 - f) * r[k] + f * r[k + 1]));
      p->GreenLut[i] = UInt8(Roundaway((1 - f) * g[k] + f * g[k + 1]));
      p->BlueLut[i] = UInt8(Roundaway((1 - f) * b[k] + f * b[k + 1]));
    } else {
      p->RedLut[i] = r[k];
      p->GreenLut[i] = g[k];
      p->BlueLut[i] = b[k];
    }
  }
  p->ColorTableID = 0;
  p->NColors = n;
  p->LutMode = 0;
  Updatelut();
  Updatemap();
}

// Sorts the levels 0 to 255 by random keys, so each grey occurs exactly once. It fills the base
// palette without loading it; the caller must follow with Updatelut.
void Makerandompalette() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (Macro) {
    // In a macro a non-zero Randomseed is set before the first key is drawn, which makes the order
    // repeatable. The seed is logged at this point because Random then moves it on.
    if (Randomseed != 0) SetQDGlobalsRandomSeed(Randomseed);
    Sessionlog(Str255("Random seed = ") + Numtogpcstr(GetQDGlobalsRandomSeed()));
  }
  SInt16 key[256];
  UInt8 order[256];
  for (int i = 0; i < 256; ++i) {
    key[i] = Random();
    order[i] = UInt8(i);
  }
  // A stable sort of the keys: equal keys keep their order, as the
  // exchange sort of neighbours did.
  for (int j = 0; j < 255; ++j)
    for (int k = 0; k < 255 - j; ++k)
      if (key[k] > key[k + 1]) {
        std::swap(key[k], key[k + 1]);
        std::swap(order[k], order[k + 1]);
      }
  for (int j = 0; j < 256; ++j) p->RedLut[j] = p->GreenLut[j] = p->BlueLut[j] = order[j];
}

void Showrandomlut() {
  if (Info == NoInfo) return;
  Makerandompalette();
  // Entries 0 and 255 take palette colours too, not white and black.
  const bool keep = OptionKeyWasDown;
  OptionKeyWasDown = true;
  Updatelut();
  OptionKeyWasDown = keep;
  redrawLutIfDirect();
  Updatepicwindow();
}

void Dolutoptions() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  InitCursor();
  DialogPtr d = Getgreydialog(kLutOptionsDialog);
  if (!d) return;
  Setnmdlognum(d, 7, p->NColors);
  Setnmdlognum(d, 8, nExtraColors);
  bool invert = false, random = false;
  Setnmdlogcontrol(d, 9, 0);
  Setnmdlogcontrol(d, 12, 0);
  do {
    // The random box acts on the image as soon as it is clicked; the invert box and the two
    // numbers wait until the loop has ended.
    ModalDialog(nullptr, &Itemhit);
    if (Itemhit == 9) {
      invert = !invert;
      Setnmdlogcontrol(d, 9, invert ? 1 : 0);
    } else if (Itemhit == 12) {
      random = !random;
      Setnmdlogcontrol(d, 12, random ? 1 : 0);
      if (random) {
        Showrandomlut();
      } else {
        Resetgraymap();
        Updatepicwindow();
      }
    }
  } while (Itemhit != 1 && Itemhit != 2);
  // The numbers are read before DisposeDialog, which takes the items with it.
  const SInt32 colours = Getdnum(d, 7);
  const SInt32 extra = Getdnum(d, 8);
  DisposeDialog(d);
  if (Itemhit == 2) return;
  Disabledensityslice();
  Setuplutundo();
  // The colour count is brought into range, so 300 becomes 256, while an extra count outside 0 to
  // 6 is ignored.
  const SInt16 n = SInt16(std::clamp<SInt32>(colours, 1, 256));
  if (n != p->NColors) Resamplepalette(n);
  if (extra != nExtraColors && extra >= 0 && extra <= 6) {
    nExtraColors = SInt16(extra);
    Redrawlutwindow();
    if (Lutwindow) SelectWindow(Lutwindow);
    // Selected last, so that the image window ends up in front.
    if (Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
  }
  if (invert) {
    Invertpalette();
    Updatelut();
    redrawLutIfDirect();
  }
}

void Findnearestcolour(SInt16 index, SInt16& result) {
  const PicInfo* p = Info;
  result = index;
  if (index != 0 && index != 255) return;
  const RGBColor& ref = p->CTable[index].rgb;
  double best = 1e11;
  for (SInt16 k = 1; k <= 254; ++k) {
    // Entry 0 searches upwards from 1 and entry 255 downwards from 254. With the strict comparison
    // below, a tie goes to the entry closest to the index, and neither end can be chosen.
    const SInt16 c = index == 0 ? k : SInt16(255 - k);
    const RGBColor& e = p->CTable[c].rgb;
    const double dr = (e.red >> 8) - (ref.red >> 8), dg = (e.green >> 8) - (ref.green >> 8),
                 db = (e.blue >> 8) - (ref.blue >> 8);
    const double dist = std::sqrt(dr * dr + dg * dg + db * db);
    if (dist < best) {
      best = dist;
      result = c;
    }
  }
}

void Fixcolors() {
  if (Info == NoInfo) return;
  Lookuptable t;
  // An identity table but for its two ends, so that only pixels of value 0 and 255 change.
  for (int i = 0; i < 256; ++i) t[i] = UInt8(i);
  SInt16 r0, r255;
  Findnearestcolour(0, r0);
  Findnearestcolour(255, r255);
  t[0] = UInt8(r0);
  t[255] = UInt8(r255);
  Applytable(t);
}

void Drawscale() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (Noselection() || Notrectangular()) return;
  const Rect r = p->RoiRect;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  Showwatch();
  Setupundo("Draw Scale");
  Whattoundo = 1;
  // Levels 0 and 255 are kept out of the scale. A range of 0 to 255 gives lo 1, hi 254 and range
  // 254; over 100 columns the first gets 1 and the last 1 + 254 * 99 / 100 = 252.
  const SInt32 lo = p->LutStart <= 0 ? 1 : p->LutStart;
  const SInt32 hi = p->LutEnd >= 255 ? 254 : p->LutEnd;
  const SInt32 range = hi - lo + 1;
  const SInt16 keepForeground = ForegroundIndex;
  GrafPtr save;
  GetPort(&save);
  SetPort(reinterpret_cast<GrafPtr>(p->OffscreenPort));
  PenNormal();
  if (w >= h) {
    for (SInt32 x = r.left; x < r.right; ++x) {
      Setforegroundcolor(SInt16(lo + range * (x - r.left) / w));
      MoveTo(SInt16(x), r.top);
      // LineTo paints its end point too, whereas the bottom and right of a Rect lie outside it,
      // hence the 1 taken off.
      LineTo(SInt16(x), SInt16(r.bottom - 1));
    }
  } else {
    for (SInt32 y = r.top; y < r.bottom; ++y) {
      Setforegroundcolor(SInt16(lo + range * (y - r.top) / h));
      MoveTo(r.left, SInt16(y));
      LineTo(SInt16(r.right - 1), SInt16(y));
    }
  }
  SetPort(save);
  Setforegroundcolor(keepForeground);
  p->Changes = true;
  Setuproirect();
  Updatescreen(r);
}
