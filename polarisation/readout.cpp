/*
 * Reads the azimuth and inclination under the cursor, shows them in the Info window and marks the
 * same orientation in the set's pole figure and colour key. Kestrareadout is the way in: it makes
 * the given image current and calls Showazincvalues, which takes the angles from the stack or from
 * the projection, checks their range, and updates the marks. Azi, Inc and their valid flags are
 * globals shared by these steps. Lastmarkx and Lastmarky hold the one mark position both plot
 * windows have in common, and must match what is drawn there.
 */
#include "polarisation/readout.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "measure/readouts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "display/slicepixels.h"
#include "polarisation/stereo.h"

namespace {

// The set's link k of the current record, or of its parent when it has none.
PicInfo* linked(int k) {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return nullptr;
  PicInfo* w = p->KestraLinks[k];
  // The parent is tried only when the record's own link is empty; a link that is set but whose
  // image is gone gives null.
  if (!w && p->KestraLinks[kParInfo] && Infoexists(p->KestraLinks[kParInfo])) w = p->KestraLinks[kParInfo]->KestraLinks[k];
  return w && Infoexists(w) ? w : nullptr;
}

bool ownKind(SInt32 kind) {
  if (Isnotimage() || Azincstackinvalid()) return false;
  return Info->KestraKind == kind;
}

// One angle of the read-out: its value, then the mean when there is one.
Str255 angleText(bool stack, SInt32 value, bool valid, SInt32 mean) {
  char b[64];
  if (!stack) std::snprintf(b, sizeof b, "    x ");
  else if (valid) std::snprintf(b, sizeof b, "%5d ", int(value));
  else std::snprintf(b, sizeof b, "    - ");
  Str255 s(b);
  if (mean >= 1) {
    std::snprintf(b, sizeof b, "\xA1    mean = %3d \xA1    ", int(mean));
    s += b;
  } else {
    // Twenty blanks are as wide as the mean text above with a mean of up to three digits, so the
    // line keeps its length and covers a mean shown before.
    s += Str255("\xA1") + Str255(std::string(20, ' '));
  }
  return s;
}

// A cross at plot pixel (px, py) of w, scaled by its magnification.
void drawCross(PicInfo* w, SInt16 px, SInt16 py) {
  if (px < 0 || py < 0) return;
  const double m = w->Magnification > 0 ? w->Magnification : 1;
  auto sx = [&](SInt32 v) { return m == 1 ? SInt16(v) : Roundaway16(v * m); };
  // The offsets allow for the caller's 2 by 2 pen, which hangs down and to the right of its
  // position: at magnification 1 each arm covers 16 pixels, from px - 8 to px + 7.
  MoveTo(sx(px - 8), sx(py - 1));
  LineTo(sx(px + 6), sx(py - 1));
  MoveTo(sx(px - 1), sx(py - 8));
  LineTo(sx(px - 1), sx(py + 6));
}

}  // namespace

bool Ispolefig() { return ownKind(kKindPoleFig); }
bool Iscirclut() { return ownKind(kKindWheel); }
bool Isrectlut() { return ownKind(kKindRectKey); }

void Getazincfromstack(SInt32 x, SInt32 y) {
  // Reset first, so that each early return below leaves no orientation behind from the previous
  // point.
  Azi = Inc = -99;
  Azivalid = Incvalid = false;
  PicInfo* p = Info;
  if (!p || p == NoInfo || x < 0 || y < 0 || x > p->ImageWidth - 1 || y > p->ImageHeight - 1) return;
  // Must come before the link is used, as s is dereferenced without a test of its own.
  if (Azincstackinvalid()) return;
  PicInfo* s = p->KestraLinks[kAzIncStack];
  if (!s->StackInfo || s->StackInfo->nSlices < 2 || x >= s->ImageWidth || y >= s->ImageHeight) return;
  const UInt8* a = Slicerow(s, 1, y);
  const UInt8* i = Slicerow(s, 2, y);
  if (!a || !i) return;
  Azi = a[x];
  Inc = i[x];
  // Valid here means only that two bytes were read. An inclination of 200 passes and is rejected
  // later by the range check in Showazincvalues.
  Azivalid = Incvalid = true;
}

void Showazincotherwindows() {
  if (Azincstackinvalid()) return;
  SInt16 x, y;
  Azinctoxy(Azi, Inc, x, y);
  // Besides saving work, this keeps the mark visible: drawing the same cross twice in exclusive-or
  // mode would erase it.
  if (x == Lastmarkx && y == Lastmarky) return;
  PicInfo* const current = Info;
  PicInfo* const targets[2] = {linked(kPoleFigInfo), linked(kcLUTinfo)};
  GrafPtr saved;
  GetPort(&saved);
  for (PicInfo* w : targets) {
    if (!w || !w->Wptr) continue;
    SetPort(GetWindowPort(w->Wptr));
    PenSize(2, 2);
    PenMode(patXor);
    // Drawing the old cross again in patXor restores the pixels under it. At -99 there is no old
    // cross and drawCross returns at once.
    drawCross(w, Lastmarkx, Lastmarky);
    drawCross(w, x, y);
    PenNormal();
    PmForeColor(255);
    QDFlushPortBuffer(GetWindowPort(w->Wptr), nullptr);
  }
  SetPort(saved);
  Info = current;
  // Stored only after the loop, since both windows need the old position to erase their cross.
  Lastmarkx = x;
  Lastmarky = y;
}

void Clearazincfromwindows() {
  if (Azincstackinvalid()) return;
  PicInfo* const current = Info;
  PicInfo* const targets[2] = {linked(kPoleFigInfo), linked(kcLUTinfo)};
  for (PicInfo* w : targets)
    if (w) {
      // The windows are repainted whole rather than the cross being drawn again, so the position
      // is then set to -99; otherwise the next mark would leave a stray cross at the old place.
      Info = w;
      Updatepicwindow();
    }
  Info = current;
  if (current && current != NoInfo) Loadlut(current->CTable);
  Lastmarkx = Lastmarky = -99;
}

void Showazincvalues(SInt32 x, SInt32 y, SInt32 index) {
  const bool stack = !Azincstackinvalid();
  if (stack) Getazincfromstack(x, y);
  // In a pole figure or wheel the cursor position itself stands for an orientation, so the
  // projection replaces whatever the stack gave. Its tables are built on first use.
  if (Info->KestraKind == kKindPoleFig || Info->KestraKind == kKindWheel) {
    if (!Stereoprojlutsvalid()) Createstereoprojluts();
    // Clamping keeps the coordinates within SInt16, with -1 still marking a point left of or above
    // the image.
    Xytoazinc(SInt16(std::clamp<SInt32>(x, -1, 999)), SInt16(std::clamp<SInt32>(y, -1, 999)), Azi, Inc);
  }
  Drawlabels("  X:", "  Y:", "Val:");
  Show3values(x, y, index);
  // Both ends count as valid, and the -99 of a failed read is excluded.
  Azivalid = Azi >= 0 && Azi <= 180;
  Incvalid = Inc >= 0 && Inc <= 180;
  Drawinfoline(5, "Azi:", angleText(stack, Azi, Azivalid, Meanazi));
  Drawinfoline(6, "Inc:", angleText(stack, Inc, Incvalid, Meaninc));
  if (!Azivalid || !Incvalid) Clearazincfromwindows();
  if (Currenttool != 8) Showazincotherwindows();
}

bool Kestrareadout(PicInfo* p, SInt32 x, SInt32 y, SInt32 v) {
  PicInfo* saved = Info;
  // The calls below work on the global Info, so p is made current for their duration and the
  // former image is put back whether or not p belongs to a set.
  Info = p;
  const bool mine = Isanykestra();
  if (mine) Showazincvalues(x, y, v);
  Info = saved;
  return mine;
}
