// Alerts: a dialog from an 'ALRT' and its item list, placed near the top of
// the main screen, run to the end; and the ^0..^3 texts of ParamText.
#include <algorithm>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/resources/resources.h"
#include "platform/sound/sound.h"
#include "platform/windows/wm_internal.h"

using namespace dlg;

namespace {

// Set by ParamText and kept from one alert to the next; nothing here clears them.
Str255 gParams[4];

// The stage of an alert shown again and again in a row.
SInt16 gLastAlert = 0;
// Index into the template's stages, 0 to 3.
int gStage = 0;
bool gAtOnce = false;

// Needs at least one point, because the outline is closed by a line back to the first. Lines drawn
// while the polygon is open are only recorded, so the colours can wait until it is closed. The
// fill goes first to keep the edge on top, and the pen is left in the edge colour.
void polygon(std::initializer_list<Point> pts, const RGBColor& fill, const RGBColor& edge) {
  PolyHandle p = OpenPoly();
  bool first = true;
  for (Point q : pts) {
    if (first) MoveTo(q.h, q.v);
    else LineTo(q.h, q.v);
    first = false;
  }
  LineTo(pts.begin()->h, pts.begin()->v);
  ClosePoly();
  if (!p) return;
  RGBForeColor(&fill);
  PaintPoly(p);
  RGBForeColor(&edge);
  FramePoly(p);
  KillPoly(p);
}

Point at(const Rect& b, int h, int v) {  // h, v in a 32 x 32 grid
  // Multiplying before dividing keeps the precision: in a box 48 wide, h 10 lands at 15.
  int w = b.right - b.left, ht = b.bottom - b.top;
  return MakePoint(b.top + v * ht / 32, b.left + h * w / 32);
}

// Answers the item hit, or -1 when the template or item list cannot be had, the stage is not drawn
// or the dialog cannot be made.
SInt16 runAlert(SInt16 alertID, ModalFilterProcPtr filter, SInt16 icon) {
  AlertTemplate t;
  Handle h = GetResource(FOUR_CHAR("ALRT"), alertID);
  if (!h || !ParseAlertTemplate(h, t)) return -1;
  Handle list = GetResource(FOUR_CHAR("DITL"), t.itemsID);
  if (!list) return -1;
  // The same alert four times running goes through stages 0, 1, 2 and 3 and then stays at 3;
  // another alert in between starts again at 0. An alert whose resources are missing has returned
  // already and leaves the count alone.
  gStage = alertID == gLastAlert ? std::min(gStage + 1, 3) : 0;
  gLastAlert = alertID;
  const AlertStage& stage = t.stage[gStage];
  // The beeps come before the next two returns, so a stage that shows nothing can still sound.
  for (SInt16 i = 0; i < stage.sound; ++i) SysBeep(30);
  if (!stage.drawn) return -1;
  if (gAtOnce) return stage.defaultItem == 2 ? 2 : 1;

  // Made off screen, then placed: the item list is the dialog's own.
  Rect b = t.bounds;
  Str255 none;
  DialogPtr d = NewDialog(nullptr, &b, none.pascal(), false, dBoxProc, reinterpret_cast<WindowPtr>(-1), false, 0, list);
  if (!d) return -1;
  d->isAlert = true;
  d->alertIcon = icon;
  SInt16 buttons = 0;
  // The mask drops the disabled bit, so disabled push buttons count too.
  for (const DialogItem& it : d->items)
    if ((it.type & 0x7F) == ctrlItem + btnCtrl) ++buttons;
  d->aDefItem = stage.defaultItem == 2 && d->items.size() >= 2 ? 2 : 1;
  // With two or more buttons, cancel is whichever of items 1 and 2 is not the default; with fewer
  // there is none.
  d->cancelItem = buttons >= 2 ? SInt16(d->aDefItem == 1 ? 2 : 1) : 0;

  SInt16 w = SInt16(b.right - b.left), ht = SInt16(b.bottom - b.top);
  Rect desk = wm::DeskRect();
  bool centre = t.position == kWindowCenterMainScreen;
  // An alert taller than the desk gets no room and stays 6 pixels below its top. On a desk from 20
  // to 600, an alert 100 high has 474 to spare: its top is at 184 with a third of that above it,
  // or at 263 when centred.
  int room = std::max(0, desk.bottom - desk.top - ht - 6);
  int top = desk.top + 6 + (centre ? room / 2 : room / 3);
  int left = desk.left + std::max(0, (desk.right - desk.left - w) / 2);
  MoveWindow(d, SInt16(left), SInt16(top), true);
  ShowWindow(d);
  SelectWindow(d);

  // Stays 0 until an item is hit. The loop also ends when the dialog is gone or no longer in
  // front, and the answer is then 0.
  SInt16 hit = 0;
  while (hit == 0 && IsLiveDialog(d) && FrontDialog() == d) ModalDialog(filter, &hit);
  DisposeDialog(d);
  return hit;
}

}  // namespace

namespace dlg {

// One pass from left to right: text put in for a ^0 is not searched again, so a ^1 inside it stays
// as it is. A ^ at the end or before anything but 0 to 3 is copied unchanged.
Str255 Substitute(const Str255& text) {
  std::string out;
  std::string_view s = text.view();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '^' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
      out += gParams[s[i + 1] - '0'].view();
      ++i;
    } else {
      out += s[i];
    }
  }
  return Str255(out);
}

// The shapes scale with `b`. Any kind other than 0 and 1 gets the caution sign, so a caller
// holding -1 for no icon has to check before calling.
void DrawAlertIcon(SInt16 kind, const Rect& b) {
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  switch (kind) {
    case 0: {  // stop: a red octagon with a raised hand
      const RGBColor red{0xDDDD, 0x1111, 0x1111};
      polygon({at(b, 10, 1), at(b, 22, 1), at(b, 31, 10), at(b, 31, 22), at(b, 22, 31), at(b, 10, 31), at(b, 1, 22),
               at(b, 1, 10)},
              red, black);
      RGBForeColor(&white);
      Point p0 = at(b, 11, 14), p1 = at(b, 21, 25);
      Rect palm = MakeRect(p0.v, p0.h, p1.v, p1.h);
      PaintRoundRect(&palm, 6, 6);
      // Four fingers 2 units wide and 1 apart, the outer two starting 2 lower. They end at 16,
      // inside the palm that begins at 14, so no gap shows.
      for (int f = 0; f < 4; ++f) {
        Point q0 = at(b, 11 + f * 3 - (f == 3 ? 0 : 0), 6 + (f == 0 || f == 3 ? 2 : 0));
        Point q1 = at(b, 13 + f * 3, 16);
        Rect finger = MakeRect(q0.v, q0.h, q1.v, q1.h);
        PaintRect(&finger);
      }
      Point t0 = at(b, 6, 13), t1 = at(b, 12, 18);
      Rect thumb = MakeRect(t0.v, t0.h, t1.v, t1.h);
      PaintOval(&thumb);
      break;
    }
    case 1: {  // note: a speech balloon with an "i"
      const RGBColor face{0xFFFF, 0xFFFF, 0xFFFF};
      Point o0 = at(b, 1, 1), o1 = at(b, 31, 24);
      Rect balloon = MakeRect(o0.v, o0.h, o1.v, o1.h);
      RGBForeColor(&face);
      PaintOval(&balloon);
      // The tail is edged in the balloon's own colour, which leaves no line across its mouth; its
      // two outer sides are drawn in black below.
      polygon({at(b, 8, 20), at(b, 14, 22), at(b, 5, 31)}, face, face);
      RGBForeColor(&black);
      FrameOval(&balloon);
      MoveTo(at(b, 8, 20).h, at(b, 8, 20).v);
      LineTo(at(b, 5, 31).h, at(b, 5, 31).v);
      LineTo(at(b, 14, 23).h, at(b, 14, 23).v);
      Point d0 = at(b, 15, 5), d1 = at(b, 18, 8);
      Rect dot = MakeRect(d0.v, d0.h, d1.v, d1.h);
      PaintOval(&dot);
      Point s0 = at(b, 15, 10), s1 = at(b, 18, 20);
      Rect stem = MakeRect(s0.v, s0.h, s1.v, s1.h);
      PaintRect(&stem);
      break;
    }
    default: {  // caution: a yellow triangle with "!"
      const RGBColor yellow{0xFFFF, 0xDDDD, 0x0000};
      polygon({at(b, 16, 1), at(b, 31, 30), at(b, 1, 30)}, yellow, black);
      RGBForeColor(&black);
      Point s0 = at(b, 15, 10), s1 = at(b, 18, 21);
      Rect stem = MakeRect(s0.v, s0.h, s1.v, s1.h);
      PaintRect(&stem);
      Point d0 = at(b, 15, 23), d1 = at(b, 18, 26);
      Rect dot = MakeRect(d0.v, d0.h, d1.v, d1.h);
      PaintRect(&dot);
      break;
    }
  }
  // Later drawing in this port starts from black again, whichever colour the icon used last.
  RGBForeColor(&black);
}

}  // namespace dlg

void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
  // A nil parameter leaves that text as it was.
  ConstStr255Param p[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; ++i)
    if (p[i]) gParams[i] = Str255::fromPascal(p[i]);
}

Str255 GetParamText(SInt16 index) { return index >= 0 && index < 4 ? gParams[index] : Str255(); }

void SetAlertsAnsweredAtOnce(bool atOnce) { gAtOnce = atOnce; }

// The last argument is the icon kind DrawAlertIcon takes, with -1 for a plain alert.
SInt16 Alert(SInt16 alertID, ModalFilterProcPtr filter) { return runAlert(alertID, filter, -1); }
SInt16 StopAlert(SInt16 alertID, ModalFilterProcPtr filter) { return runAlert(alertID, filter, 0); }
SInt16 NoteAlert(SInt16 alertID, ModalFilterProcPtr filter) { return runAlert(alertID, filter, 1); }
SInt16 CautionAlert(SInt16 alertID, ModalFilterProcPtr filter) { return runAlert(alertID, filter, 2); }
