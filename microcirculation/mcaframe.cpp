// Frame and valid rectangles of a microcirculation video.
#include "microcirculation/mcaframe.h"

#include <algorithm>

#include "base/numbers.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcaregister.h"
#include "microcirculation/mcarun.h"
#include "generated/menuitems.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"

namespace {

// Finds where the picture lies inside a video's border, trims that rectangle by the stabilisation
// shifts and stores it as two selections with an area. The routines hand their result on through
// the global Mcavalidrect: Setframerect fills it, Adjustvalidrect narrows it by the shifts in Sh
// and then calls Savevalidrects itself. Each points Info at the video first, because the selection
// helper works on whatever picture Info holds.
void saveSlot(SInt16 n, const Rect& r, const char* name) {
  PicInfo* p = Info;
  Killroi();
  p->RoiType = kRoiRectangle;
  p->RoiRect = r;
  Makeregion();
  p->RoiShowing = true;
  Savetoroiarray(n);
  Roiarray[n].name = name;
  const Str255 text(name);
  Setroislottexts(n, text);
}

}  // namespace

void Setframerect() {
  if (!Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  Resettosliceblind(1);
  PicInfo* p = Info;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (w <= 0 || h <= 0 || !p->PixelBase) return;
  auto at = [&](SInt32 x, SInt32 y) { return UInt8(p->PixelBase[size_t(y) * size_t(p->RowBytes) + size_t(x)]); };
  // The scans look at row and column 128; a frame smaller than 256 either way
  // is scanned within its own pixels.
  const SInt32 row = std::min<SInt32>(128, h - 1), col = std::min<SInt32>(128, w - 1);
  SInt32 left = 0, right = w, top = 0, bottom = h;
  // Each scan runs outwards, so the value above 240 nearest the middle sets the edge; a side
  // without one keeps the frame's own edge.
  for (SInt32 x = col; x >= 0; --x)
    if (at(x, row) > 240) {
      left = x;
      break;
    }
  for (SInt32 x = std::max<SInt32>(w - 128, 0); x < w; ++x)
    if (at(x, row) > 240) {
      right = x;
      break;
    }
  for (SInt32 y = row; y >= 0; --y)
    if (at(col, y) > 240) {
      top = y + 1;
      break;
    }
  // With h = 480 this starts at row 352; a first hit at 470 gives an exclusive bottom of 470, so
  // row 469 is the last inside.
  for (SInt32 y = std::max<SInt32>(h - 128, 0); y < h; ++y)
    if (at(col, y) > 240) {
      bottom = y;
      break;
    }
  Mcavalidrect = Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

void Savevalidrects() {
  if (!Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  saveSlot(1, Mcavalidrect, "1  ReMap Valid Rect");
  // r refers to the global, so Mcavalidrect stays inset after the return and a second call takes
  // another 20 off each side.
  Rect& r = Mcavalidrect;
  r = Rect{SInt16(r.top + 20), SInt16(r.left + 20), SInt16(r.bottom - 20), SInt16(r.right - 20)};
  saveSlot(2, r, "2  Vessel Valid Rect");
  Killroi();
  // Square µm / 10^6: mm², whichever length unit the video is kept in.
  const double s = Info->SpatiallyCalibrated ? Mcapixelspermicron(Info) : 1.0;
  Mcavalidrectarea = double(r.right - r.left) * double(r.bottom - r.top) / s / s / 1000000.0;
}

void Adjustvalidrect() {
  if (!Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  const SInt32 n = std::clamp<SInt32>(Numframes, 0, kMcaMaxFrames);
  // Starting at 0 keeps the minima at or below 0 and the maxima at or above it, so subtracting
  // them moves edges inwards or not at all.
  double minH13 = 0, minV12 = 0, maxH24 = 0, maxV34 = 0;
  for (SInt32 f = 1; f <= n; ++f) {
    const auto& s = Sh[size_t(f)];
    minH13 = std::min({minH13, s[1].x, s[3].x});
    minV12 = std::min({minV12, s[1].y, s[2].y});
    maxH24 = std::max({maxH24, s[2].x, s[4].x});
    maxV34 = std::max({maxV34, s[3].y, s[4].y});
  }
  SInt32 left = Mcavalidrect.left - Roundaway(minH13);
  SInt32 top = Mcavalidrect.top - Roundaway(minV12);
  SInt32 right = Mcavalidrect.right - Roundaway(maxH24);
  SInt32 bottom = Mcavalidrect.bottom - Roundaway(maxV34);
  const SInt32 w = Info->ImageWidth, h = Info->ImageHeight, cx = w / 2;
  // With w = 640, a left of 40 lies 280 from the centre; 280 * 1.0927 = 305.96 moves it to 14.
  left = Roundaway(cx - (cx - left) * 1.0927);
  right = Roundaway(cx + (right - cx) * 1.0927);
  left = std::max<SInt32>(left, 0);
  right = std::min<SInt32>(right, w);
  for (SInt32* e : {&left, &top, &right, &bottom})
    if (*e % 2 != 0) ++*e;
  // An odd frame size: an edge evened past the frame comes back inside it.
  if (right > w) right -= 2;
  if (bottom > h) bottom -= 2;
  top = std::max<SInt32>(top, 0);
  Mcavalidrect = Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
  Savevalidrects();
}

void Registerframesteps() {
  Mcasteps.setframerect = Setframerect;
  Mcasteps.savevalidrects = Savevalidrects;
}

namespace {
// Initialising this constant fills the Mcasteps entries without an explicit call.
const bool registered = (Registerframesteps(), true);
}  // namespace
