/*
 * Copies the active image's selection into one of eight numbered slots and back, as geometry,
 * region, grid and outline points. Each slot owns a region that saving overwrites in place, so an
 * image and a slot do not share a handle. Saving and clearing also rewrite the slot's menu texts,
 * while enabling and disabling the items from the used flags is a separate call to Updateroimenus.
 */
#include "display/roislots.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textwindowindex.h"
#include "display/lutwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "shell/menubar.h"

namespace {

bool validSlot(SInt16 n) { return n >= 1 && n <= kRoiSlots; }

}  // namespace

SInt16 Saveroislotof(SInt16 item) {
  for (SInt16 n = 1; n <= kRoiSlots; ++n)
    if (kSaveroiitems[n - 1] == item) return n;
  return 0;
}
SInt16 Restoreroislotof(SInt16 item) {
  for (SInt16 n = 1; n <= kRoiSlots; ++n)
    if (kRestoreroiitems[n - 1] == item) return n;
  return 0;
}

void Setroislottexts(SInt16 n, const Str255& text) {
  if (!validSlot(n)) return;
  if (Saveroih) SetMenuItemText(Saveroih, kSaveroiitems[n - 1], text.pascal());
  if (Restoreroih) SetMenuItemText(Restoreroih, kRestoreroiitems[n - 1], text.pascal());
}

void Initroiarray() {
  for (SInt16 n = 1; n <= kRoiSlots; ++n) {
    Roirec& r = Roiarray[n];
    r.used = 0;
    // A region from an earlier call is kept, so a second call does not leak it.
    if (!r.region) r.region = NewRgn();
  }
}

// Describes the selection of Info, not what the slot holds, so it must run while the saved image
// is still active. A 40 by 20 rectangle for slot 2 reads "2  Rect 40x20".
Str255 Roislotname(SInt16 n) {
  const PicInfo* p = Info;
  const SInt32 w = p->RoiRect.right - p->RoiRect.left, h = p->RoiRect.bottom - p->RoiRect.top;
  Str255 s = Numtogpcstr(n);
  if (Loadingsps) return s + "  SPS Coords";
  if (Doinglba && n <= 6) return s + "  LBA cell " + Numtogpcstr(n);
  switch (p->RoiType) {
    case 0: return s + "  Polygon";
    case 1:
      if (w == h) return s + "  Square " + Numtogpcstr(w);
      return s + "  Rect " + Numtogpcstr(w) + "x" + Numtogpcstr(h);
    case 2:
      // Halved in whole numbers: a width of 25 gives R=12.
      if (w == h) return s + "  Circle R=" + Numtogpcstr(w / 2);
      return s + "  Ellipse " + Numtogpcstr(w) + "x" + Numtogpcstr(h);
    case 3: {
      const double len = std::hypot(p->LineX2 - p->LineX1, p->LineY2 - p->LineY1);
      return s + "  Line L=" + Numtogpcstr(Roundaway(len));
    }
    case 4: return s + "  Free Line";
    case 5: return s + "  Seg Line";
    case 7: return s + "  Freehand";
    case 9: return s + "  Grid " + Numtogpcstr(p->GridCellsX) + "x" + Numtogpcstr(p->GridCellsY);
    default: return s + "  ROI";
  }
}

void Savetoroiarray(SInt16 n) {
  // Slots below 1 would write before the array.
  if (!validSlot(n)) return;
  PicInfo* p = Info;
  if (p == NoInfo || p->RoiType == 6) return;
  Roirec& r = Roiarray[n];
  if (!r.region) r.region = NewRgn();
  r.used = 1;
  r.kind = p->RoiType;
  r.rect = p->RoiRect;
  if (p->RoiRgn) CopyRgn(p->RoiRgn, r.region);
  else SetEmptyRgn(r.region);
  // Makeregion leaves the line ends relative to the rectangle's corner, so they have a place in
  // the image only together with r.rect.
  r.x1 = p->LineX1;
  r.y1 = p->LineY1;
  r.x2 = p->LineX2;
  r.y2 = p->LineY2;
  r.angle = p->LineAngle;
  SInt32 count = std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates);
  if (count > MaxXYcoords) {
    Putmessage(Str255("The number of xy coordinates in this ROI is greater than ") + Numtogpcstr(MaxXYcoords) +
               ". Some coordinates will be lost.");
    count = MaxXYcoords;
  }
  // The count is at most 20480 here, which fits SInt16.
  r.npoints = SInt16(count);
  std::copy(Xcoordinates, Xcoordinates + count, r.xcoord);
  std::copy(Ycoordinates, Ycoordinates + count, r.ycoord);
  std::copy(p->GridX, p->GridX + 4, r.gridX);
  std::copy(p->GridY, p->GridY + 4, r.gridY);
  r.gridCellsX = p->GridCellsX;
  r.gridCellsY = p->GridCellsY;
  r.name = Roislotname(n);
  Setroislottexts(n, r.name);
  if (!Loadingsps && !AstroBatchProc) Sessionlog(Str255("Save ROI #") + Numtogpcstr(n));
}

void Restorefromroiarray(SInt16 n) {
  if (!validSlot(n)) return;
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Roirec& r = Roiarray[n];
  // Killroi must come before the fields are overwritten: for a shown selection it finishes a
  // pending operation and keeps the old outline, and both need the old values. It also resets
  // RoiType, so the slot's kind has to be set after it.
  Killroi();
  Setupundo("Restore ROI");
  p->RoiType = r.kind;
  p->RoiRect = r.rect;
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  if (r.region) CopyRgn(r.region, p->RoiRgn);
  else SetEmptyRgn(p->RoiRgn);
  p->LineX1 = r.x1;
  p->LineY1 = r.y1;
  p->LineX2 = r.x2;
  p->LineY2 = r.y2;
  p->LineAngle = r.angle;
  Ncoordinates = std::clamp<SInt32>(r.npoints, 0, MaxXYcoords);
  std::copy(r.xcoord, r.xcoord + Ncoordinates, Xcoordinates);
  std::copy(r.ycoord, r.ycoord + Ncoordinates, Ycoordinates);
  // Coordinatesavailable compares these three with the selection and refuses the points when they
  // differ; a polygon's length would then come out as 0.
  Coordinateswidth = SInt16(r.rect.right - r.rect.left);
  Coordinatesheight = SInt16(r.rect.bottom - r.rect.top);
  Coordinatesroitype = r.kind;
  std::copy(r.gridX, r.gridX + 4, p->GridX);
  std::copy(r.gridY, r.gridY + 4, p->GridY);
  p->GridCellsX = r.gridCellsX;
  p->GridCellsY = r.gridCellsY;
  p->RoiShowing = true;
  Sessionlog(Str255("Restore ROI #") + Numtogpcstr(n));
}

void Clearroiarray(SInt16 n) {
  // 10 calls back for slots 1 to 8, while 9 is no slot and is ignored.
  if (n == 10) {
    for (SInt16 k = 1; k <= kRoiSlots; ++k) Clearroiarray(k);
    return;
  }
  if (!validSlot(n)) return;
  // Only the flag and the menu texts change; the region and points stay in the slot until the next
  // save.
  Roiarray[n].used = 0;
  Setroislottexts(n, Numtogpcstr(n) + "        ");
}

void Updateroimenus() {
  for (SInt16 n = 1; n <= kRoiSlots; ++n) {
    // A used slot cannot be saved over from the menu until it is cleared. Savetoroiarray itself
    // does not test the flag, so direct callers replace the contents.
    const bool used = Roiarray[n].used != 0;
    if (Saveroih) {
      if (used) DisableMenuItem(Saveroih, kSaveroiitems[n - 1]);
      else EnableMenuItem(Saveroih, kSaveroiitems[n - 1]);
    }
    if (Restoreroih) {
      if (used) EnableMenuItem(Restoreroih, kRestoreroiitems[n - 1]);
      else DisableMenuItem(Restoreroih, kRestoreroiitems[n - 1]);
    }
  }
}
