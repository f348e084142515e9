// Make Movie (timed frames of the Camera selection into a stack "Movie"),
// Capture Frames (a slice kept at each click) and Capture Color.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "state/macro.h"
#include "measure/readouts.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"
#include "stacks/video/colourframe.h"

namespace {

// Bounds the slices of both commands and fits the SInt16 of CurrentSlice.
constexpr SInt32 kMostFrames = 16384;

// Joins the two 32-bit halves, the high one times 2^32. A double holds such counts exactly up to
// 2^53 microseconds, some 285 years.
double microseconds() {
  UnsignedWide w;
  Microseconds(&w);
  return double(w.hi) * 4294967296.0 + double(w.lo);
}

// Left edge (left + 1) and right edge (right + 2) down to multiples of 4, the
// right not beyond the image; the region rebuilt.
void alignselection(PicInfo* p) {
  Rect& r = p->RoiRect;
  // Edges 10 and 21 become 8 and 20.
  r.left = SInt16(((r.left + 1) / 4) * 4);
  r.right = SInt16(std::min<SInt32>(((r.right + 2) / 4) * 4, p->ImageWidth));
  // Rounding can close a narrow selection: 3 to 5 becomes 4 to 4, which is opened to 4 to 8, or
  // less at the image's edge.
  if (r.right <= r.left) r.right = SInt16(std::min<SInt32>(r.left + 4, p->ImageWidth));
  Makeregion();
}

// Pads to nine characters, so that stamps have one width: 12.5 becomes "00012.500". Only the first
// five places can hold padding.
Str255 stamptext(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%9.3f", seconds);
  for (int i = 0; i < 5 && text[i]; ++i)
    if (text[i] == ' ') text[i] = '0';
  return Str255(text);
}

// Draws in the slice selected last, so the caller selects first. srcCopy paints the characters'
// background as well, which keeps the digits readable over any picture; the mode goes back to
// srcOr at the end.
void drawstamp(PicInfo* p, double seconds) {
  const Str255 text = stamptext(seconds);
  Drawintoimage(p, [&] {
    Setforecolour(255);
    Setbackcolour(0);
    TextFont(monaco);
    TextSize(9);
    TextMode(srcCopy);
    MoveTo(2, 10);
    DrawString(text);
    TextMode(srcOr);
  });
}

// An interval of 0 means no waiting, so a nominal 30 or 25 stands in for 1/0. Whole rates show no
// decimals: 0.5 seconds gives 2, 0.3 gives 3.3333.
void showrate(DialogPtr d) {
  double rate = Secondsperframe > 0 ? 1.0 / Secondsperframe : Fgwidth == 640 ? 30 : 25;
  Setdreal(d, 7, rate, rate == std::floor(rate) ? 0 : 4);
}
void showseconds(DialogPtr d) {
  Setdreal(d, 5, Secondsperframe, Secondsperframe < 1 ? 4 : Secondsperframe < 99 ? 2 : 0);
}
// With the trigger off both choices show as off, but TriggerFirstFrameOnly keeps its value and
// shows again when item 13 is turned back on.
void showtrigger(DialogPtr d) {
  Setdlogitem(d, 13, ExternalTrigger);
  Setdlogitem(d, 14, ExternalTrigger && TriggerFirstFrameOnly);
  Setdlogitem(d, 15, ExternalTrigger && !TriggerFirstFrameOnly);
}

// Edits go straight into the settings globals, and items 5 and 7 are two views of Secondsperframe.
// Returns true only for OK with settings that can be used.
bool moviedialog() {
  DialogPtr d = Getgreydialog(kMakeMovieDialog);
  if (!d) return false;
  Setdnum(d, 3, Frameswanted);
  showseconds(d);
  showrate(d);
  Setdlogitem(d, 9, BlindMovieCapture);
  Setdlogitem(d, 10, LG3BufferCapture);
  Setdlogitem(d, 11, TimeStamp);
  Setdlogitem(d, 12, UseExistingStack);
  showtrigger(d);
  SelectDialogItemText(d, 3, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      // Keeps the cast from wrapping while a number is typed; the range 1 to kMostFrames is
      // applied after the loop.
      case 3: Frameswanted = SInt16(Limit(Getdnum(d, 3), -32768, 32767)); break;
      case 5:
        Secondsperframe = Getdreal(d, 5);
        showrate(d);
        break;
      case 7: {
        const double rate = Getdreal(d, 7);
        // A rate of 0, as in a field just emptied, keeps the old interval instead of dividing by
        // it.
        if (rate != 0) Secondsperframe = 1.0 / rate;
        showseconds(d);
        break;
      }
      case 9: BlindMovieCapture = !BlindMovieCapture; break;
      case 10:
        LG3BufferCapture = !LG3BufferCapture;
        if (LG3BufferCapture) BlindMovieCapture = true;
        break;
      case 11: TimeStamp = !TimeStamp; break;
      case 12: UseExistingStack = !UseExistingStack; break;
      case 13: ExternalTrigger = !ExternalTrigger; break;
      case 14:
        TriggerFirstFrameOnly = true;
        ExternalTrigger = true;
        break;
      case 15:
        TriggerFirstFrameOnly = false;
        ExternalTrigger = true;
        break;
      default: break;
    }
    // All boxes are set again after every hit, since one item can change another: 10 turns on 9,
    // and 14 or 15 turns on 13.
    Setdlogitem(d, 9, BlindMovieCapture);
    Setdlogitem(d, 10, LG3BufferCapture);
    Setdlogitem(d, 11, TimeStamp);
    Setdlogitem(d, 12, UseExistingStack);
    showtrigger(d);
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  Frameswanted = SInt16(std::clamp<SInt32>(Frameswanted, 1, kMostFrames));
  // A negative rate typed in item 7 arrives here as a negative interval.
  if (Secondsperframe < 0) Secondsperframe = 0;
  if (Itemhit == 2) return false;
  if (LG3BufferCapture) {
    LG3BufferCapture = false;
    Puterror("Capturing to an on-board frame buffer requires a Scion LG-3.");
    return false;
  }
  return true;
}

// Waits until the due time; false when Command-period or Escape stopped it.
bool waituntil(double due) {
  // A due time already past returns true at once, without a look at the keys. EventAvail leaves
  // the events it finds in the queue.
  while (microseconds() < due) {
    EventRecord e;
    (void)EventAvail(everyEvent, &e);
    if (Commandperiod()) {
      Beep();
      Delay(60, nullptr);
      return false;
    }
  }
  return true;
}

}  // namespace

// With ask false the dialog is skipped and the settings are used as they stand. Frames are grabbed
// first; time stamps and the mean interval follow once the timing no longer matters.
void Makemovie(bool ask) {
  Selectcamerawindow();
  PicInfo* camera = Info;
  if (!Iscamerawindow(camera)) {
    Puterror("You must be capturing to make a movie.");
    return;
  }
  Stopdigitizing();
  if (!camera->RoiShowing || camera->RoiType != 1) {
    Puterror("Please make a rectangular selection first.");
    return;
  }
  if (Notinbounds()) return;
  if (ask && !moviedialog()) {
    Abortmacro();
    return;
  }
  LG3BufferCapture = false;
  alignselection(camera);
  // Copied after the alignment: the stack's size and each frame's copy must come from the same
  // rectangle.
  const Rect sel = camera->RoiRect;
  const SInt16 w = SInt16(sel.right - sel.left), h = SInt16(sel.bottom - sel.top);
  PicInfo* stack = nullptr;
  SInt32 n = 0;
  if (!UseExistingStack) {
    if (!Newpicwindow("Movie", w, h)) return;
    stack = Info;
    if (!Makestackfromwindow()) return;
    // Addslice may fail before the wanted count is reached; the movie is then as long as the
    // slices made, which n reads back.
    while (stack->StackInfo->nSlices < Frameswanted && Addslice(false)) {
    }
    n = stack->StackInfo->nSlices;
  } else {
    for (SInt32 i = 1; i <= Npics; ++i) {
      PicInfo* q = Getinfoforwin(Picwindow[i]);
      if (q && q->Title.view() == "Movie") stack = q;
    }
    if (!stack) {
      Puterror("Can't find a stack named \"Movie\".");
      UseExistingStack = false;
      Abortmacro();
      return;
    }
    if (stack->ImageWidth != w || stack->ImageHeight != h) {
      Puterror("The dimensions of the stack \"Movie\" are not the same as the selection.");
      return;
    }
    // Makestackfromwindow takes no argument and works on Info, so the stack must be current first.
    Info = stack;
    if (!stack->StackInfo && !Makestackfromwindow()) return;
    // An existing stack is never lengthened: 20 slices with 50 wanted gives 20 frames.
    n = std::min<SInt32>(stack->StackInfo->nSlices, Frameswanted);
  }
  // When every frame waits for the trigger, the trigger sets the pace and the loop adds no wait.
  if (ExternalTrigger && !TriggerFirstFrameOnly) Secondsperframe = 0;
  if (Frameswanted < 1) Frameswanted = 1;
  if (Secondsperframe < 0) Secondsperframe = 0;
  StackInfo* st = stack->StackInfo;
  // Stays 0 when the movie is stopped early, which also suppresses the summary at the end.
  st->FrameInterval = 0;
  st->StackType = 2;
  const bool ticks = OptionKeyWasDown;
  Showwatch();
  Showtriggermessage();
  // With ticks the interval is rounded to whole 60ths of a second: 0.04 is 2.4 ticks, so 2, or
  // 33333 microseconds.
  const double period = ticks ? std::round(Secondsperframe * 60) / 60.0 * 1e6 : Secondsperframe * 1e6;
  const double frameTime = Fgwidth == 768 ? 40000 : 33333;
  const bool counting = period < 500000;
  if (counting) Drawlabels("Frame:", "Total:", "");
  else if (!ExternalTrigger) Showmessage("Type cmd-'.' to stop");
  std::vector<double> times(size_t(n) + 1, 0.0);
  double start = 0, due = 0, last = 0;
  bool stopped = false;
  SInt32 done = 0;
  for (SInt32 i = 1; i <= n; ++i) {
    Info = stack;
    st->CurrentSlice = SInt16(i);
    Selectslice(i);
    if (counting) Show2values(i, n);
    else Updatetitlebar();
    Getframe();
    // Read between grab and copy, so the time of copying and redrawing is not counted in this
    // frame's stamp.
    const double now = microseconds();
    Copyoffscreen(sel, stack->PicRect);
    done = i;
    if (i == 1) {
      start = now;
      // The first wait ends ahead of the full period by three ticks or one and a half frame times,
      // about 50000 microseconds at 33333 a frame. Later due times inherit this lead.
      due = start + period - (ticks ? 3 * 1e6 / 60 : 1.5 * frameTime);
      if (TriggerFirstFrameOnly) ExternalTrigger = false;
    } else {
      // Counted from the previous due time, not from now, so one slow frame does not delay all
      // that follow.
      due += period;
    }
    last = now;
    times[size_t(i)] = (now - start) / 1e6;
    if (!BlindMovieCapture) Updatepicwindow();
    if (i < n && period > 0 && !waituntil(due)) {
      stopped = true;
      break;
    }
  }
  Info = stack;
  // One frame has no interval.
  if (!stopped && n > 1) st->FrameInterval = single((last - start) / 1e6 / (n - 1));
  if (TimeStamp) {
    // Runs to done, not n: after a stop the remaining slices hold no new frame.
    for (SInt32 i = 1; i <= done; ++i) {
      st->CurrentSlice = SInt16(i);
      Selectslice(i);
      drawstamp(stack, times[size_t(i)]);
    }
    // Plotdata holds the frame count, the times and the interval, as far as
    // it reaches: a longer movie keeps its time stamps only in the frames.
    const SInt32 top = SInt32(Plotdata.size()) - 1;
    Plotdata[0] = single(n);
    for (SInt32 i = 1; i <= done && i <= top; ++i) Plotdata[size_t(i)] = single(times[size_t(i)]);
    if (n + 1 <= top) Plotdata[size_t(n + 1)] = single(Secondsperframe);
    Plotcount = 0;
  }
  Showfirstorlastslice(1);
  const double t = st->FrameInterval;
  if (t != 0) {
    Showmessage(Long2str(n) + " frames\r" + Realtostring(n * t, 1, 2) + " seconds\r" + Realtostring(t, 1, 3) +
                " seconds/frame\r" + Realtostring(1.0 / t, 1, 2) + " frames/second");
  }
}

// The current slice is live and is overwritten by each new frame. A click keeps it by having the
// next round add a slice, which then becomes the live one; a key ends the loop.
void Captureframes() {
  PicInfo* camera = Info;
  if (!Iscamerawindow(camera)) {
    Puterror("You must be capturing to capture frames.");
    return;
  }
  if (GrabbingToScreen) {
    Puterror("Capture Frames not supported when grabbing to screen.");
    return;
  }
  if (!camera->RoiShowing || camera->RoiType != 1) {
    Puterror("Please make a rectangular selection first.");
    return;
  }
  Stopdigitizing();
  if (Notinbounds()) return;
  alignselection(camera);
  const Rect sel = camera->RoiRect;
  if (!Newpicwindow("Frames", SInt16(sel.right - sel.left), SInt16(sel.bottom - sel.top))) return;
  PicInfo* stack = Info;
  if (!Makestackfromwindow()) return;
  Updatetitlebar();
  Showwatch();
  // Clicks and keys from before the loop would otherwise keep a slice or end the capture at once.
  FlushEvents(everyEvent, 0);
  ExternalTrigger = false;
  Updatevideocontrol();
  Showmessage("Type cmd-'.' to stop");
  // Each click arrives as its mouse-down event, taken between frames: one
  // held across several frames still keeps one slice.
  bool pending = false;
  for (;;) {
    Info = stack;
    if (pending) {
      pending = false;
      // At the limit, or when no slice can be added, the capture ends with the slices kept so far.
      if (stack->StackInfo->CurrentSlice >= kMostFrames || !Addslice(false)) break;
      Updatetitlebar();
    }
    Getframe();
    Info = stack;
    Copyoffscreen(sel, stack->PicRect);
    Updatepicwindow();
    EventRecord e;
    if (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
      if (e.what == keyDown) break;
      if (e.what == mouseDown && !pending) {
        pending = true;
        Playsound(100);
        // Names the slice the next round will add: a click on slice 3 shows "Frames 4".
        SetWTitle(stack->Wptr, Str255(Str255("Frames ") + Long2str(stack->StackInfo->CurrentSlice + 1)).pascal());
      }
    }
  }
  Info = stack;
  Updatetitlebar();
}

void Capturecolor() {
  PicInfo* camera = Info;
  if (!Iscamerawindow(camera)) {
    Puterror("You must be capturing to capture color.");
    Abortmacro();
    return;
  }
  Stopdigitizing();
  if (Digitizermode == 0) {
    Puterror("To capture color, \"8-bit Color\" or \"RGB Color\" must be selected in Video Control.");
    return;
  }
  if (!Vdig) {
    Puterror("Capturing requires a video source: choose the test pattern or a camera in the Video dialog.");
    return;
  }
  if (!Iscamerawindow(Info)) Selectcamerawindow();
  Captureanddisplayframe();
  PicInfo* p = Info;
  // Showframeincolour and the loops below index the frame by the window's size, so both must
  // agree.
  if (!Iscamerawindow(p) || Fgframergb.size() != size_t(p->ImageWidth) * size_t(p->ImageHeight)) return;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  // The frame in 256 colours of its own.
  Showframeincolour(p, Fgframergb);
  Updatepicwindow();
  Drawlut();
  if (Digitizermode != 2) return;
  // RGB: also a three-slice stack of the frame's channels, 255 minus each.
  if (!Makergbstack(Str255("RGB-") + std::to_string(Npics).c_str())) return;
  PicInfo* rgb = Info;
  UInt8* slice[3];
  for (SInt32 k = 0; k < 3; ++k) slice[k] = reinterpret_cast<UInt8*>(*rgb->StackInfo->PicBaseH[k + 1]);
  for (SInt32 y = 0; y < h; ++y) {
    // About every 40000 pixels: each 62 rows at a width of 640. The max keeps the divisor from
    // being 0 in very wide images.
    if (y % std::max<SInt32>(1, 40000 / w) == 0) Showanimatedwatch();
    const UInt32* src = Fgframergb.data() + size_t(y) * size_t(w);
    for (SInt32 x = 0; x < w; ++x) {
      // Inverting the bits is 255 minus each channel, as 0 is white here: 0xFF8040 gives 0x00,
      // 0x7F and 0xBF. The casts drop the top byte.
      const UInt32 c = ~src[x];
      const ptrdiff_t at = ptrdiff_t(y) * rgb->RowBytes + x;
      slice[0][at] = UInt8(c >> 16);
      slice[1][at] = UInt8(c >> 8);
      slice[2][at] = UInt8(c);
    }
  }
  rgb->StackInfo->CurrentSlice = 1;
  Selectslice(1);
  rgb->StackInfo->StackType = 1;
  Updatetitlebar();
  // The frame's own colours were loaded above, but the slices hold grey values.
  Resetgraymap();
  Updatepicwindow();
}
