// The digitiser options (frame source, colour mode, size, standard, input)
// and the Video Control settings with their refusals.
#include <algorithm>
#include <cstdio>

#include "base/keys.h"
#include "base/ports.h"
#include "platform/events/events.h"
#include "platform/resources/resources.h"
#include "base/numbers.h"

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/records.h"
#include "display/titles.h"
#include "platform/video/framesource.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"
#include "base/keys.h"
#include "platform/windows/windows.h"
#include <cstdio>

namespace {

// Dialog 320: 6..8 colour mode, 10..12 size divisor, 14..16 standard,
// 17 built-in digitiser, 18 second input, 20..22 the frame source.
void showoptions(DialogPtr d, SInt32 source) {
  for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(6 + i), Digitizermode == i);
  // The divisor maps to a button index: 1 gives 0, 2 gives 1 and 4 gives 2. Any other value of
  // fgScale lights the first button as well.
  const SInt16 scale = fgScale == 2 ? 1 : fgScale == 4 ? 2 : 0;
  for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(10 + i), scale == i);
  // A standard of 0 is shown as the first choice, without changing the stored value.
  for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(14 + i), std::max<SInt32>(Digitizerstandard, 1) == i + 1);
  Setdlogitem(d, 17, UseBuiltinDigitizer);
  for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(20 + i), source == i);
}

// The appended video rectangle: 25, 27, 29, 31 left, top, right, bottom.
constexpr SInt16 kVideoRectItems = 321;
// AppendDITL numbers the added items on from the dialog's last one, so these numbers hold only
// while the base dialog has 24 items. The side fields sit two apart.
constexpr SInt16 kVideoRectFirst = 25;
constexpr SInt16 kWholeFrameItem = 32;
constexpr SInt16 kSourceSizeItem = 33;

void showvideorect(DialogPtr d, const Rect& r) {
  const SInt32 sides[4] = {r.left, r.top, r.right, r.bottom};
  for (SInt16 i = 0; i < 4; ++i) Setdnum(d, SInt16(kVideoRectFirst + 2 * i), sides[i]);
}

// False for a rectangle without area or with a side beyond +-16000, past
// what a channel's bounds can hold.
bool readvideorect(DialogPtr d, Rect& r) {
  // Read as 32 bits so that a typed 40000 is refused here instead of wrapping when narrowed. The
  // limit also keeps the width and height within SInt16: -16000 to 16000 is 32000.
  SInt32 sides[4];
  for (SInt16 i = 0; i < 4; ++i) {
    sides[i] = Getdnum(d, SInt16(kVideoRectFirst + 2 * i));
    if (sides[i] < -16000 || sides[i] > 16000) return false;
  }
  if (sides[2] <= sides[0] || sides[3] <= sides[1]) return false;
  // Rect takes top, left, bottom, right, while the fields run left, top, right, bottom. On refusal
  // r keeps its old contents.
  r = Rect{SInt16(sides[1]), SInt16(sides[0]), SInt16(sides[3]), SInt16(sides[2])};
  return true;
}

// Grabber types 1 to 3 pass silently; any other type gets the message and true.
bool scionrequired() {
  if (Framegrabber >= 1 && Framegrabber <= 3) return false;
  Puterror("Programmable offset and gain are only supported on Scion frame grabbers.");
  return true;
}

}  // namespace

void Showvideocontrol() {
  if (Videocontrol) {
    SelectWindow(GetDialogWindow(Videocontrol));
    return;
  }
  DialogPtr d = GetNewDialog(kVideoControlDialog, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!d) return;
  // Set before the items are filled in, because Showchannel and Showoffsetandgain do nothing while
  // Videocontrol is null.
  Videocontrol = d;
  Showchannel();
  Setdlogitem(d, 1, InvertVideo);
  Setdlogitem(d, 2, HighlightSaturatedPixels);
  Setdlogitem(d, 3, ExternalTrigger);
  Setdlogitem(d, 4, SyncMode == 1);
  // Gain is not stored but worked back from the two DAC levels: DacLow 50 and DacHigh 105 give 50
  // - 105 + 255 = 200.
  Showoffsetandgain(DacLow, SInt16(DacLow - DacHigh + 255));
  ShowWindow(GetDialogWindow(d));
  SelectWindow(GetDialogWindow(d));
  DrawDialog(d);
}

void Showchannel() {
  if (!Videocontrol) return;
  for (SInt16 i = 0; i < 4; ++i) Setdlogitem(Videocontrol, SInt16(6 + i), Vdchannel == i);
}

void Setvideocontrolitem(SInt16 item, SInt16 value) {
  if (Videocontrol) Setdlogitem(Videocontrol, item, value);
}

void Showvideodialog() {
  // The Video Control window with Option; else the source and digitiser
  // options, which a frame source always answers as a video digitiser.
  if (OptionKeyWasDown) {
    Showvideocontrol();
    return;
  }
  Videosourcedialog(nullptr, Rect{});
}

// With a null video the rectangle items are not added and source is not read. Otherwise *video is
// the starting rectangle and is overwritten only on OK; Cancel leaves it alone.
void Videosourcedialog(Rect* video, const Rect& source) {
  // The loop changes these four globals as buttons are hit, so their old values are kept for
  // Cancel and for spotting a change after OK. The frame source and the second input stay in
  // locals until OK.
  const SInt16 keepScale = fgScale;
  const bool keepBuiltin = UseBuiltinDigitizer;
  const SInt32 keepMode = Digitizermode, keepStandard = Digitizerstandard;
  SInt32 chosen = SInt32(video::Chosensource);
  bool second = Vdchannel == 1;
  DialogPtr d = Getgreydialog(kDigitizerOptionsDialog);
  if (!d) return;
  if (video) {
    AppendDITL(d, GetResource(FOUR_CHAR("DITL"), kVideoRectItems), appendDITLRight);
    showvideorect(d, *video);
    Setdstring(d, kSourceSizeItem,
               Str255("of the ") + Long2str(source.right - source.left) + " x " + Long2str(source.bottom - source.top) +
                   " frame");
  }
  showoptions(d, chosen);
  Setdlogitem(d, 18, second);
  Rect typed = video ? *video : Rect{};
  for (;;) {
    ModalDialog(Filterproc, &Itemhit);
    // Item numbers become values by offset: item 12 gives a divisor of 1 << 2 = 4, and item 15
    // gives standard 2.
    if (Itemhit >= 6 && Itemhit <= 8) Digitizermode = Itemhit - 6;
    else if (Itemhit >= 10 && Itemhit <= 12) fgScale = SInt16(1 << (Itemhit - 10));
    else if (Itemhit >= 14 && Itemhit <= 16) Digitizerstandard = Itemhit - 13;
    else if (Itemhit == 17) UseBuiltinDigitizer = !UseBuiltinDigitizer;
    else if (Itemhit == 18) second = !second;
    else if (Itemhit >= 20 && Itemhit <= 22) chosen = Itemhit - 20;
    else if (video && Itemhit == kWholeFrameItem) showvideorect(d, source);
    showoptions(d, chosen);
    Setdlogitem(d, 18, second);
    // A bad rectangle keeps the dialog open with the typed numbers still in place. The check runs
    // only on OK, so Cancel works whatever the fields hold.
    if (Itemhit == 1 && video && !readvideorect(d, typed)) {
      Putmessage("The video rectangle must be at least one pixel wide and high, its sides from -16000 to 16000.");
      continue;
    }
    if (Itemhit == 1 || Itemhit == 2) break;
  }
  DisposeDialog(d);
  if (Itemhit == 2) {
    fgScale = keepScale;
    UseBuiltinDigitizer = keepBuiltin;
    Digitizermode = keepMode;
    Digitizerstandard = keepStandard;
    return;
  }
  if (video) *video = typed;
  Vdchannel = second ? 1 : 0;
  // Noted before the stop, since it decides below whether digitising resumes.
  const bool wasDigitizing = Digitizing;
  Stopdigitizing();
  Closevdig();
  // Compared before the two assignments below, which would otherwise hide the change.
  const bool sourceChanged = chosen != SInt32(video::Chosensource) || video::Cameradevice != Vdchannel;
  video::Chosensource = video::Sourcekind(chosen);
  video::Cameradevice = Vdchannel;
  bool closed = false;
  // A new divisor, digitiser, standard or source closes the camera window; a new colour mode or
  // rectangle alone does not. Changes is cleared first, so the old frame counts as having nothing
  // to save.
  if (fgScale != keepScale || UseBuiltinDigitizer != keepBuiltin || Digitizerstandard != keepStandard ||
      sourceChanged) {
    Selectcamerawindow();
    if (Iscamerawindow(Info) && Info->Wptr) {
      Info->Changes = false;
      Closeawindow(Info->Wptr);
      closed = true;
    }
  }
  Openvdig();
  // Closing the window also restarts digitising, even if it was stopped before, provided Openvdig
  // left a digitiser in Vdig.
  if (Vdig && (wasDigitizing || closed)) Startdigitizing();
}

// Offset may not pass gain, so it gives way: offset 220 with gain 200 becomes 200, and DacHigh
// 255. The caller must pass gain within 0 to 255, as only offset is clamped. Both setters write
// the corrected value back but leave the readout to Showoffsetandgain.
void Setoffset(SInt16& offset, SInt16& gain) {
  offset = SInt16(std::clamp<SInt32>(offset, 0, 255));
  if (offset > gain) offset = gain;
  DacLow = offset;
  DacHigh = UInt16(offset - gain + 255);
}

void Setgain(SInt16& gain) {
  gain = SInt16(std::clamp<SInt32>(gain, 0, 255));
  // Here gain gives way instead, rising to the current offset, which keeps DacHigh from exceeding
  // 255.
  if (gain < DacLow) gain = DacLow;
  DacHigh = UInt16(DacLow - gain + 255);
}


void Dovideocontrol(SInt16 item) {
  switch (item) {
    case 1:
      InvertVideo = !InvertVideo;
      Setvideocontrolitem(1, InvertVideo);
      break;
    case 2:
      HighlightSaturatedPixels = !HighlightSaturatedPixels;
      Setvideocontrolitem(2, HighlightSaturatedPixels);
      // The display changes at once only while digitising; otherwise just the flag and its item
      // change. Switching off reloads the window's own table over the highlight.
      if (Digitizing && Info != NoInfo) {
        if (HighlightSaturatedPixels) Highlightpixels();
        else Loadlut(Info->CTable);
      }
      break;
    case 3:
      // The trigger belongs to register cards; with a frame source it stays off.
      if (Framegrabber >= 0 && Framegrabber <= 3) {
        ExternalTrigger = !ExternalTrigger;
        const bool was = Digitizing;
        Stopdigitizing();
        if (ExternalTrigger && was) Startdigitizing();
      } else {
        ExternalTrigger = false;
      }
      Setvideocontrolitem(3, ExternalTrigger);
      break;
    case 4:
      SyncMode = SyncMode == 1 ? 0 : 1;
      Setvideocontrolitem(4, SyncMode == 1);
      break;
    case 6: case 7: case 8: case 9:
      // Item 8 selects channel 2. Showchannel reads Vdchannel, so the assignment comes first.
      Vdchannel = SInt16(item - 6);
      Showchannel();
      break;
    case 14: case 15: case 16: case 17: case 18: scionrequired(); break;
    default: break;
  }
  // Runs after every item, so the average never stays below two frames.
  if (FramesToAverage < 2) FramesToAverage = 2;
}

void Showoffsetandgain(SInt16 offset, SInt16 gain) {
  if (!Videocontrol) return;
  char text[8];
  // The clamp keeps the text to three digits, which fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "%03d", int(std::clamp<SInt16>(offset, 0, 999)));
  Setdstring(Videocontrol, 12, text);
  std::snprintf(text, sizeof text, "%03d", int(std::clamp<SInt16>(gain, 0, 999)));
  Setdstring(Videocontrol, 13, text);
}

void Waitfortrigger() {
  Stopdigitizing();
  Showwatch();
  // The trigger is a click (taken here, so it acts no further); Command-period gives up waiting.
  Endmenuchoice();
  // Waits for a button still held to come up, so that the trigger is a fresh press.
  while (StillDown()) {
  }
  EventRecord e;
  // The mask takes only mouse-downs and leaves other events queued. Command-period is polled on
  // each empty pass.
  while (!GetNextEvent(mDownMask, &e)) {
    if (Commandperiod()) {
      Abortmacro();
      break;
    }
  }
  // Reached by both exits, so the watch cursor is always replaced; digitising stays stopped.
  InitCursor();
}
