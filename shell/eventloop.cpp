// The event loop: one event per pass, the idle work when none was waiting,
// and the work of every pass.
#include "stacks/video/capture.h"
#include <cstring>

#include "display/closing.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/colortables.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/toolpalette.h"
#include "display/titles.h"
#include "display/tools.h"
#include "display/zoom.h"
#include "importers/ftir.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "plots/spectroscopy.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "process/pastecontrol.h"
#include "platform/events/appleevents.h"
#include "shell/animate.h"
#include "shell/dispatch.h"
#include "shell/keydown.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/toolpalette.h"
#include "shell/tracking.h"
#include "stacks/stackcommands.h"
#include "display/stackservices.h"
#include "stacks/video/seqgrab.h"
#include "shell/prefs.h"
#include "text/proxy.h"
#include "text/textwindows.h"

namespace {

bool windowExists(WindowPtr w) {
  for (WindowPtr v = GetWindowList(); v; v = GetNextWindow(v))
    if (v == w) return true;
  return false;
}

void suspendOrResume(const EventRecord& e) {
  if (((e.message & osEvtMessageMask) >> 24) != suspendResumeMessage) return;
  if (e.message & resumeFlag) {
    Loadlut(Info->CTable);
    Showfloatingwindows();
  } else {
    Killoperation();
    Convertosystemclipboard();
  }
}

// The modeless video windows (the preview, the Capture window, Video
// Control), by their window.
DialogPtr videoDialogOf(WindowPtr w) {
  if (!w) return nullptr;
  for (DialogPtr d : {Seqgrabdialog, Capturecondlog, Videocontrol})
    if (d && GetDialogWindow(d) == w) return d;
  return nullptr;
}

// Whether the event belongs to a modeless video window: a click in one, an
// update or activation of one, a key while one is in front.
bool isVideoDialogEvent(const EventRecord& e) {
  switch (e.what) {
    case mouseDown: return videoDialogOf(Whichwindow) != nullptr;
    case updateEvt:
    case activateEvt: return videoDialogOf(WindowFromMessage(e.message)) != nullptr;
    case keyDown:
    case autoKey: return videoDialogOf(FrontNonFloatingWindow()) != nullptr;
    default: return false;
  }
}

// A click in the contents goes to the window's item handler (an inactive
// window only comes forward); updates redraw the items, then what the window
// shows. False for what the common handling takes: the title bar, the close
// box and keys, which are the program's (these windows hold no text).
bool doVideoDialogEvent(const EventRecord& e) {
  if (e.what == keyDown || e.what == autoKey) return false;
  if (e.what == mouseDown) {
    if (Whichpart != inContent) return false;
    DialogPtr d = videoDialogOf(Whichwindow);
    if (Whichwindow != FrontNonFloatingWindow()) {
      SelectWindow(Whichwindow);
      return true;
    }
    if (Digitizing && d != Videocontrol) Stopdigitizing();
    DialogPtr hit = nullptr;
    SInt16 item = 0;
    if (!DialogSelect(&e, &hit, &item) || !hit) return true;
    if (hit == Videocontrol) Dovideocontrol(item);
    else if (hit == Capturecondlog) Docapturecontrol(item);
    return true;
  }
  DialogSelect(&e, nullptr, nullptr);
  if (e.what == updateEvt) {
    WindowPtr w = WindowFromMessage(e.message);
    if (w == Seqgrabwindow) Updatevideopreview();
    else if (w == Captureconwin) Updatecapturecondlog();
  }
  return true;
}

}  // namespace

void Doupdate(WindowPtr w) {
  if (!w) return;
  BeginUpdate(w);
  const SInt16 kind = GetWindowKind(w);
  if (kind == kImageWindowKind || kind == 112) {
    // Live video draws its own frames.
    PicInfo* p = Getinfoforwin(w);
    if (p && !Digitizing) {
      PicInfo* saved = Info;
      Info = p;
      Updatepicwindow();
      Info = saved;
    }
  } else if (kind == kTextWindowKind) {
    Updatetextwindow(w);
  } else if (w == Infowindow) {
    Drawlabels("", "", "");
    if (Mcount > 0 || !Infomessage.empty()) Showinfo();
  } else if (w == Toolwindow) {
    Drawtools();
  } else if (w == Resultswindow) {
    Updateresultswindow();
  } else if (w == Plotwindow) {
    Updateplotwindow();
  } else if (Stsplotwindow && w == Stsplotwindow) {
    Updatestswindow();
  } else if (w == Profilefftwindow) {
    Updatefftwindow();
  } else if (w == Profileacwindow) {
    Updateacwindow();
  } else if (w == Lutwindow) {
    Drawlut();
  } else if (w == Mapwindow) {
    Drawmap();
  } else if (w == Histowindow) {
    Drawhistogram();
  } else if (Pastecondlog && w == GetDialogWindow(Pastecondlog)) {
    Updatepastecondlog();
  }
  EndUpdate(w);
}

void Doactivate(WindowPtr w, bool becomingActive) {
  if (!w) return;
  const SInt16 kind = GetWindowKind(w);
  if (kind == kImageWindowKind || kind == 112) {
    PicInfo* p = Getinfoforwin(w);
    if (becomingActive && p) {
      const bool switching = p != Info;
      if (switching) {
        if (Digitizing) Stopdigitizing();
        Saveroi();
        DensitySlicing = false;
      }
      Info = p;
      if (switching) Graphicsactivatewindow();
      Measuring = false;
      ColorSpecTable table;
      std::memcpy(table, p->CTable, sizeof table);
      Loadlut(table);
      // The LUT and map windows always show the active image's table.
      Drawlut();
      if (GrayMapReady) Updatemap();
      Generatevalues();
      if (p->DensityFunction == 10) Drawlabels("", "", "");
      Changedisplayprecision();
    } else if (!becomingActive) {
      Killoperation();
    }
  } else if (w == Resultswindow) {
    Updateresultswindow();
  } else if (kind == kTextWindowKind) {
    Activatetextwindow(w, becomingActive);
  }
  // A system window taking over gets what the program's clipboard holds.
  if (!becomingActive) {
    if (WindowPtr front = Activewindow(); front && GetWindowKind(front) < 0) Convertosystemclipboard();
  }
}

void Dodialogevent(const EventRecord& event) {
  if (event.what == keyDown && (event.modifiers & cmdKey)) {
    Checkmodifierkeys(event.modifiers);
    if (Diagnosticschord(UInt8((event.message & keyCodeMask) >> 8))) return;
    Updateallmenus();
    if (SInt32 r = MenuKey(char(event.message & charCodeMask))) Domenucommand(r);
    return;
  }
  DialogPtr d = nullptr;
  SInt16 item = 0;
  DialogSelect(&event, &d, &item);
}

bool Handlenextevent() {
  // The live preview wants a frame every other tick.
  const UInt32 sleep = Digitizing || Animating() ? 0 : Seqgrabwindow ? 1 : 2;
  Convertosystemclipboard();
  if (!WaitNextEvent(everyEvent, &Mainevent, sleep, nullptr)) return false;
  Whichpart = FindWindow(Mainevent.where, &Whichwindow);
  Commandkeyevent = (Mainevent.modifiers & cmdKey) != 0;
  // Apple events belong to no window, whatever dialog is in front.
  // Clicks in the Paste Control window go by their window part, as a palette's do.
  const bool pastecontrol = Mainevent.what == mouseDown && Pasteconwin && Whichwindow == Pasteconwin;
  const bool videowindow = isVideoDialogEvent(Mainevent);
  if (videowindow && doVideoDialogEvent(Mainevent)) return true;
  if (!pastecontrol && !videowindow && Mainevent.what != kHighLevelEvent && IsDialogEvent(&Mainevent)) {
    Dodialogevent(Mainevent);
    return true;
  }
  switch (Mainevent.what) {
    case mouseDown:
      // A click ends a playing animation; only a click in the menu bar goes on to its menu.
      if (Animating()) {
        Stopanimation();
        if (Whichpart != inMenuBar) break;
      }
      Checkmodifierkeys(Mainevent.modifiers);
      if (!Tabkeywasdown) Domousedown(Whichwindow, Whichpart, Mainevent.where);
      break;
    case keyDown:
    case autoKey:
      Checkmodifierkeys(Mainevent.modifiers);
      Dokeydown(UInt8(Mainevent.message & charCodeMask), UInt8((Mainevent.message & keyCodeMask) >> 8));
      break;
    case updateEvt:
      Whichwindow = WindowFromMessage(Mainevent.message);
      Doupdate(Whichwindow);
      break;
    case activateEvt:
      Whichwindow = WindowFromMessage(Mainevent.message);
      Doactivate(Whichwindow, (Mainevent.modifiers & activeFlag) != 0);
      break;
    case osEvt:
      if (Animating()) Stopanimation();
      suspendOrResume(Mainevent);
      break;
    case kHighLevelEvent: AEProcessAppleEvent(&Mainevent); break;
    default: break;
  }
  return true;
}

void Blinkinsertionpoint() {
  if (!Isinsertionpoint || Info == NoInfo || Currentwindow() != kImageWindowKind || !Info->Wptr) return;
  const UInt32 period = UInt32(2 * std::max<SInt32>(Blinktime, 1));
  if (TickCount() % period < UInt32(Blinktime)) return;
  Point p = Insertionpoint;
  Offscreentoscreen(p);
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Info->Wptr));
  const SInt16 m = SInt16(Info->Magnification + 0.5);
  const SInt16 h = SInt16(CurrentSize * m);
  const SInt16 b = SInt16(h - h / 4);
  Rect r;
  r.left = p.h;
  r.right = SInt16(p.h + 1);
  r.bottom = SInt16(p.v - m + 1);
  r.top = SInt16(r.bottom - b);
  PenNormal();
  PenSize(m, m);
  PenMode(patXor);
  FrameRect(&r);
  Ipticks = SInt32(TickCount() + 3);
  // The bar shows for a little over three ticks, then goes.
  while (SInt32(TickCount()) <= Ipticks) Delay(1, nullptr);
  FrameRect(&r);
  PenNormal();
  SetPort(savePort);
}

bool Mainlooppass() {
  // A quit that came during start-up is seen before any further event.
  if (!Finished) {
    const WindowPtr active = Activewindow();
    const bool clicked = Handlenextevent();
    // A click of the LUT tool in an image may have changed what the area
    // fractions count; one that only brought the window forward did not.
    if (clicked && Mainevent.what == mouseDown && Whichpart == inContent && Currenttool == kLutTool &&
        Whichwindow && Whichwindow == active && GetWindowKind(Whichwindow) == kImageWindowKind)
      Remeasureareafractions();
    if (!clicked) {
      Idlepasses += 1;
      if (Info != NoInfo && Info->RoiShowing && Roiupdatetime < 30) Animateroi();
      if (Currenttool == kZoomTool || Currenttool == kRectTool) Checkzoom();
      if (ShowProxyIcons) Updateproxyicons();
      // The sequence grabber's idle time: the preview's next frame.
      if (Seqgrabwindow) Sequencegrabberidle();
    }
    if (Currenttool == kPointTool) Docrosshairinftir();
    // A playing animation shows its next frame when the frame's time has come.
    if (Animating()) Animatestep();
    // Live video shows a new frame (and its live histogram) on every pass.
    if (Digitizing) Keepvideolive();
    Blinkinsertionpoint();
    const bool dragging = Mousestate == 2;
    Trackmouse();
    // The selection was moved or reshaped and the button is up again.
    if (dragging && Mousestate != 2) Remeasureareafractions();
  }
  if (Finished) {
    Doquit();
    if (Finished) return false;
  }
  return true;
}

void Mainloop() {
  while (Mainlooppass()) {
  }
}

void Closeallwindows() {
  InitCursor();
  WindowPtr w = Activewindow();
  if (Digitizing) Stopdigitizing();
  if (!w) w = FrontNonFloatingWindow();
  while (w) {
    WindowPtr next = GetNextWindow(w);
    const SInt16 kind = GetWindowKind(w);
    if (kind == kImageWindowKind) {
      if (PicInfo* p = Getinfoforwin(w)) Info = p;
      const SInt16 r = Closeawindow(w);
      if (r == kCloseCancelled) {
        if (WindowPtr front = Activewindow(); front && GetWindowKind(front) == kImageWindowKind) {
          if (PicInfo* q = Getinfoforwin(front)) Info = q;
          Graphicsactivatewindow();
        }
        Finished = false;
        return;
      }
      // Two event steps let the updates of the windows uncovered through;
      // only events already waiting are taken, so that closing never waits
      // for new input.
      if (!Commandperiod()) {
        for (int i = 0; i < 2 && EventPending(everyEvent); ++i) Handlenextevent();
      }
      // The event steps may have closed or reordered windows: go on from a
      // window that still exists.
      if (next && !windowExists(next)) next = FrontNonFloatingWindow();
    } else if (kind == kTextWindowKind) {
      if (Closeawindow(w) == kCloseCancelled) {
        Finished = false;
        return;
      }
    }
    w = next;
  }
}
