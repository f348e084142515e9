/*
 * Draws and updates three small windows that report on long work, each held in a global pointer
 * that is null while its window is closed. Updates to the progress box go into Progressinfo first
 * and reach the screen through Drawtrack, mostly only when the bar would look different. The
 * memory box uses the same bar drawing with its own Trackinfo, while the meter paints its bar
 * itself. Drawing is done with the window's port made current, then flushed, and the caller's port
 * is put back, so a loop can call in at any point of its own drawing.
 */
#include "base/progress.h"

#include <algorithm>
#include <cmath>

#include "state/activity.h"
#include "base/dialogs.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "helptags/helptags.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "base/textwindowindex.h"
#include "base/numbers.h"

namespace {

// The title last given to the memory box, kept so that SetWTitle runs only on a change.
Str255 lastMemTitle;

// Runs f with the dialog's port current, then flushes and gives the port back.
template <typename F>
void inPort(DialogPtr d, F&& f) {
  if (!d) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetDialogPort(d));
  f();
  QDFlushPortBuffer(GetDialogPort(d), nullptr);
  SetPort(saved);
}

Rect itemRect(DialogPtr d, SInt16 item) {
  SInt16 type;
  Handle h;
  Rect r{};
  GetDialogItem(d, item, &type, &h, &r);
  return r;
}

// What the bar showed when it was last drawn: a long loop reports far more
// often than the bar can change, and each drawing costs a redraw.
struct Shown {
  SInt32 right = -1;
  SInt32 min = 0, max = 0;
  UInt8 phase = 0;
} shown;

// Gives the right edge of the filled part by the same formula as Drawtrack; the two must stay in
// step, or changes would go undrawn. With left 10, right 212 and 30 of 60 done, the width is 200
// and the edge is 10 + 1 + 100 = 111. An empty range or a bar without an inside gives 0.
SInt32 barRight(const Trackinfo& info) {
  const SInt32 width = info.bounds.right - info.bounds.left - 2;
  const SInt32 span = info.max - info.min;
  if (span <= 0 || width <= 0) return 0;
  const double f = std::clamp(double(info.value - info.min) / double(span), 0.0, 1.0);
  return info.bounds.left + 1 + SInt32(f * width);
}

void drawProgress() {
  if (!Progdialog) return;
  inPort(Progdialog, [] { Drawtrack(Progressinfo); });
  shown = Shown{barRight(Progressinfo), Progressinfo.min, Progressinfo.max, Progressinfo.phase};
}

// Draws the bar only when it would look different from what is shown.
void drawProgressIfChanged() {
  // With an inside of 200 pixels and a maximum of 1000, about five steps share one pixel, so four
  // calls in five end here. The range and the phase count too, since they can change while the
  // edge stays.
  const Shown now{barRight(Progressinfo), Progressinfo.min, Progressinfo.max, Progressinfo.phase};
  if (now.right == shown.right && now.min == shown.min && now.max == shown.max && now.phase == shown.phase) return;
  drawProgress();
}

}  // namespace

// Paints in layers: the empty colour over the whole rect, the filled part one pixel inside it, and
// the frame last. It uses the current port, which the caller must set, and leaves the foreground
// black.
void Drawtrack(const Trackinfo& info) {
  Rect r = info.bounds;
  const RGBColor frame{0x5000, 0x5000, 0x5000}, empty{0xE800, 0xE800, 0xE800}, full{0x3000, 0x6000, 0xD000};
  RGBForeColor(&empty);
  PaintRect(&r);
  const SInt32 width = r.right - r.left - 2;
  const SInt32 span = info.max - info.min;
  if (span > 0 && width > 0) {
    // The clamp keeps a value outside min to max from painting beyond the frame.
    const double f = std::clamp(double(info.value - info.min) / double(span), 0.0, 1.0);
    Rect bar{SInt16(r.top + 1), SInt16(r.left + 1), SInt16(r.bottom - 1), SInt16(r.left + 1 + SInt32(f * width))};
    RGBForeColor(&full);
    if (bar.right > bar.left) PaintRect(&bar);
    // The phase marks a bar that moves without a measure of progress.
    if (info.phase != 0 && f == 0.0) {
      // The mark is an eighth of the inside wide. With a width of 200, phase 3 runs from left + 76
      // to left + 101, and phase 7 ends exactly at right - 1.
      const SInt16 x = SInt16(r.left + 1 + (width * info.phase) / 8);
      Rect tick{SInt16(r.top + 1), x, SInt16(r.bottom - 1), SInt16(std::min<SInt32>(x + width / 8, r.right - 1))};
      PaintRect(&tick);
    }
  }
  RGBForeColor(&frame);
  FrameRect(&r);
  ForeColor(blackColor);
}

void Openprogressbox(const Str255& text, bool show) {
  // One box at a time: a second call leaves the open box and its text alone. With show false no
  // dialog is made, and the later updates return at once because Progdialog stays null.
  if (Progdialog || !show) return;
  Progdialog = GetNewDialog(kProgressDialog, nullptr, Behind);
  if (!Progdialog) return;
  Progrect = itemRect(Progdialog, 2);
  Progressinfo = Trackinfo{};
  Progressinfo.bounds = Progrect;
  SInt16 type;
  Handle h;
  Rect r;
  GetDialogItem(Progdialog, 1, &type, &h, &r);
  SetDialogItemText(h, text.pascal());
  ShowWindow(GetDialogWindow(Progdialog));
  inPort(Progdialog, [] {
    DrawDialog(Progdialog);
    Drawtrack(Progressinfo);
  });
  // Records the empty bar just drawn, so that values left from an earlier box can't suppress a
  // needed redraw.
  shown = Shown{barRight(Progressinfo), Progressinfo.min, Progressinfo.max, Progressinfo.phase};
}

void Updateprogressbar(SInt16 value, SInt16 maximum) {
  if (!Progdialog) return;
  Progressinfo.value = value;
  Progressinfo.max = maximum;
  drawProgressIfChanged();
}

void Updateprogresspercent(SInt16 percent) { Updateprogressbar(percent, 100); }

void Indetermprogressbar() {
  if (!Progdialog) return;
  // Phases run 0 to 7 and start over; at phase 0 Drawtrack paints no mark, so the bar is blank for
  // one step in eight.
  Progressinfo.phase = UInt8((Progressinfo.phase + 1) % 8);
  drawProgress();
}

void Resetprogressbar() {
  if (!Progdialog) return;
  Progressinfo.value = 0;
  drawProgress();
}

void Changeprogresstext(const Str255& text) {
  if (!Progdialog) return;
  SInt16 type;
  Handle h;
  Rect r;
  GetDialogItem(Progdialog, 1, &type, &h, &r);
  SetDialogItemText(h, text.pascal());
  inPort(Progdialog, [] { DrawDialog(Progdialog); });
}

void Progressboxtofront() {
  if (Progdialog) SelectWindow(GetDialogWindow(Progdialog));
}

void Closeprogressbox() {
  if (!Progdialog) return;
  DisposeDialog(Progdialog);
  // Null turns the update calls into no-ops and lets the next Openprogressbox make a new box.
  Progdialog = nullptr;
}

// ---------------------------------------------------------------- memory box

void Openmembox() {
  if (Macosx || Memdialog) return;
  Memdialog = GetNewDialog(kMemoryDialog, nullptr, Behind);
  if (!Memdialog) return;
  Setupdloghelptags(kMemoryDialog, Memdialog);
  WindowPtr w = GetDialogWindow(Memdialog);
  MoveWindow(w, Memboxleft, Memboxtop, false);
  ShowWindow(w);
  Membarrect = itemRect(Memdialog, 1);
  Membarinfo = Trackinfo{};
  Membarinfo.bounds = Membarrect;
  // A new window doesn't carry the remembered title, so forgetting it makes the next Domembox set
  // one.
  lastMemTitle = "";
  inPort(Memdialog, [] { DrawDialog(Memdialog); });
}

void Domembox() {
  if (Macosx || !Memdialog || Totalorvmem <= 0) return;
  const SInt64 freeBytes = Getfreemem();
  const SInt64 used = Totalorvmem - freeBytes;
  const SInt32 mb = Roundaway(double(used / 1024) / 1024.0);
  const Str255 title = Numtogpcstr(mb) + "/" + Numtogpcstr(Orvmemmb) + " Mb";
  if (!(title == lastMemTitle)) {
    SetWTitle(GetDialogWindow(Memdialog), title);
    lastMemTitle = title;
  }
  // Trackinfo holds 32-bit values, so the 64-bit figures are limited before the casts. The lower
  // bound of 0 covers free memory larger than the total, which makes used negative.
  Membarinfo.max = SInt32(std::min<SInt64>(Totalorvmem, 0x7FFFFFFF));
  Membarinfo.value = SInt32(std::clamp<SInt64>(used, 0, Membarinfo.max));
  inPort(Memdialog, [] { Drawtrack(Membarinfo); });
  if (Browsing || Batch || Stacking) return;
  const UInt32 now = TickCount();
  // Ticks are unsigned, so the first test keeps the subtraction from wrapping. 7200 ticks at 60 a
  // second are two minutes.
  if (now <= Lastwarning || now - Lastwarning <= 7200) return;
  if (double(freeBytes) / double(Totalorvmem) < 0.1 && freeBytes <= 1999999) {
    if (freeBytes <= 261999)
      Messagestr = "Warning * Warning * Warning\r\rOrvane is running very low on memory. ";
    else
      Messagestr = "Warning\r\rOrvane is running low on memory. ";
    Putcaution(Messagestr);
    Lastwarning = TickCount();
  }
}

void Closemembox() {
  if (Macosx || !Memdialog) return;
  DisposeDialog(Memdialog);
  Memdialog = nullptr;
}

// ---------------------------------------------------------------- meter

namespace {
const Rect kMeterBar{35, 20, 45, 250};
}

void Showmeter() {
  const Rect screen = (**QDScreenPixMap()).bounds;
  const SInt16 w = SInt16(screen.right - screen.left), h = SInt16(screen.bottom - screen.top);
  // A window 270 wide and 60 high, centred across the screen with its middle a quarter of the way
  // down. On 640 by 480 it spans 185 to 455 across and 90 to 150 down.
  const Rect r{SInt16(h / 4 - 30), SInt16(w / 2 - 135), SInt16(h / 4 + 30), SInt16(w / 2 + 135)};
  Meterwindow = NewCWindow(nullptr, &r, Str255().pascal(), true, 1040, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (!Meterwindow) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Meterwindow));
  FrameRect(&kMeterBar);
  const RGBColor grey{55000, 55000, 55000};
  RGBForeColor(&grey);
  Rect inner = kMeterBar;
  InsetRect(&inner, 1, 1);
  PaintRect(&inner);
  ForeColor(blackColor);
  QDFlushPortBuffer(GetWindowPort(Meterwindow), nullptr);
  SetPort(saved);
}

void Updatemeter(SInt16 value, const Str255& label) {
  // A negative value closes the meter; the next call with 0 or more opens a new one.
  if (value < 0) {
    if (Meterwindow) DisposeWindow(Meterwindow);
    Meterwindow = nullptr;
    return;
  }
  if (!Meterwindow) Showmeter();
  if (!Meterwindow) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Meterwindow));
  TextFont(Sysfont);
  TextSize(Sysfontsize);
  TextMode(srcCopy);
  MoveTo(20, 22);
  DrawString(label);
  // srcCopy covers only the ground under the new label, so the rest of the line is erased to
  // remove the tail of a longer earlier one. The width is measured after the font and size are
  // set.
  const Rect rest{0, SInt16(20 + StringWidth(label.pascal())), 35, 250};
  EraseRect(&rest);
  FrameRect(&kMeterBar);
  const RGBColor dark{15000, 15000, 15000};
  RGBForeColor(&dark);
  // 100 gives 19 + 230 = 249, the inner edge of the frame, and 50 gives 134. At 0 and 1 the right
  // edge doesn't pass 21, so nothing is painted.
  const Rect fill{36, 21, 44, SInt16(19 + (230 * std::clamp<SInt32>(value, 0, 100)) / 100)};
  if (fill.right > fill.left) PaintRect(&fill);
  ForeColor(blackColor);
  QDFlushPortBuffer(GetWindowPort(Meterwindow), nullptr);
  SetPort(saved);
}
