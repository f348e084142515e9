/*
 * Lets the user move a threshold by hand while the image shows it as a density slice, and logs the
 * outcome. A small modal loop alternates between handling one event and refreshing the readout
 * under the mouse until a key or a click in the active window ends it. The level lives in the
 * global Slicestart, which keys, LUT drags and the final result share. Finally the chosen level is
 * turned back into a percentage comparable with the setting that produced the starting level.
 */
#include "cells/useradjust.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "cells/cellrun.h"
#include "cells/resulttables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/toolpalette.h"
#include "measure/readouts.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "shell/floating.h"
#include "display/windowplacement.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

// The starting level is kept for the reset key; the two flags describe only the latest event.
struct Adjuststate {
  SInt16 start = 0;
  bool accepted = false;
  bool finished = false;
};

void Showthresholdlevel(SInt32 v) {
  if (!Infowindow) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(GetWindowPort(Infowindow));
  TextFont(monaco);
  TextSize(9);
  // srcCopy paints the background along with the digits, so a new number covers the old one
  // without an erase. The caller's port is put back afterwards.
  TextMode(srcCopy);
  MoveTo(Xvalueloc, Infovstart);
  Drawreal(double(v), 4, 0);
  DrawString(Str255(" ").pascal());
  SetPort(saved);
}

void setSlice(SInt32 v) {
  Slicestart = SInt16(std::clamp<SInt32>(v, 0, 255));
  Drawdensityslice(false);
  Showthresholdlevel(Slicestart);
}

// The body runs before the button is tested, so a plain click sets the level too. No other event
// is handled until the button is released. Dragging stops at 1, whereas the keys can reach 0.
void Dragthresholdinlut() {
  Drawlabels("Thrsh:", "", "");
  do {
    Slicestart = SInt16(std::clamp<SInt32>(Getvloc(), 1, 255));
    Drawdensityslice(false);
    Showthresholdlevel(Slicestart);
    Suppressbeachball();
  } while (StillDown());
}

void Handleadjustclick(Point where, Adjuststate& s) {
  WindowPtr w = nullptr;
  FindWindow(where, &w);
  if (w && w == Activewindow()) s.finished = true;
  if (w && w == Lutwindow) Dragthresholdinlut();
  else if (w && w == Histowindow) Updatedensitysliceh();
}

// BeginUpdate and EndUpdate must enclose the drawing even for a window kind not handled here;
// without them the window would stay invalid and its update event would keep returning.
void Redrawadjustwindow(WindowPtr w) {
  if (!w) return;
  BeginUpdate(w);
  const SInt16 kind = GetWindowKind(w);
  if (kind == kImageWindowKind) {
    // Info is pointed at the window being redrawn just for this call, so an update of another
    // image does not change the current one.
    PicInfo* saved = Info;
    if (PicInfo* p = Getinfoforwin(w)) Info = p;
    Updatepicwindow();
    Info = saved;
  } else if (w == Histowindow) {
    Drawhistogram();
  } else if (kind == kLutWindowKind) {
    Drawlut();
  } else if (kind == kMapWindowKind) {
    Drawmap();
  } else if (kind == kToolWindowKind) {
    Drawtools();
  } else if (kind == kInfoWindowKind) {
    Showinfo();
  }
  EndUpdate(w);
}

void Nextadjustmentevent(Adjuststate& s) {
  // Cleared first, so a wait that times out after 2 ticks leaves both false and the loop goes on.
  s.accepted = s.finished = false;
  EventRecord e{};
  if (!WaitNextEvent(everyEvent, &e, 2, nullptr)) return;
  switch (e.what) {
    case mouseDown: Handleadjustclick(e.where, s); break;
    case keyDown: {
      const UInt8 c = UInt8(e.message & charCodeMask);
      // Enter or Return accepts and Escape finishes, but both merely end the loop: Escape does not
      // bring the starting level back. The arrow keys, codes 30 and 31, move the level by one.
      s.accepted = c == 3 || c == 13;
      s.finished = c == 27;
      if (c == 30) setSlice(Slicestart - 1);
      else if (c == 31) setSlice(Slicestart + 1);
      else if (c == 'r') {
        Slicestart = s.start;
        Sliceend = 255;
        Drawdensityslice(false);
      } else if (c == 'v') {
        // A veto also ends the loop and a level is still returned, so the caller has to look at
        // Userveto.
        Userveto = true;
        s.finished = true;
      }
      break;
    }
    case updateEvt: Redrawadjustwindow(WindowFromMessage(e.message)); break;
    default: Showininfo(Str255("Event.what = ") + Long2str(e.what)); break;
  }
}

void Trackadjustmouse() {
  Point where{};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  GetMouse(&where);
  // GetMouse answers in the current port's coordinates, while FindWindow needs global ones.
  if (saved) LocalToGlobal(&where);
  WindowPtr w = nullptr;
  const SInt16 part = FindWindow(where, &w);
  if (!w || part != inContent) {
    InitCursor();
    return;
  }
  const SInt16 kind = GetWindowKind(w);
  if (kind == kImageWindowKind && Info != NoInfo) {
    SetPort(GetWindowPort(w));
    Point local = where;
    GlobalToLocal(&local);
    Screentooffscreen(local);
    Drawlabels("  X:", "  Y:", "Val:");
    Show3values(local.h, local.v, Mygetpixel(local.h, local.v));
  } else if (w == Histowindow) {
    SetPort(GetWindowPort(w));
    Point local = where;
    GlobalToLocal(&local);
    Drawlabels("Level:", "Count:", "");
    SetCursor(&Histcursor);
    // The max guards against dividing by a magnification of zero. At magnification 2, a mouse
    // position of 301 reads level 150.
    Showhistogramvalues(std::clamp<SInt32>(local.h / std::max<SInt16>(HistoMag, 1), 0, 255));
  } else if (kind == kLutWindowKind) {
    SetPort(GetWindowPort(w));
    Point local = where;
    GlobalToLocal(&local);
    Drawlabels("Index:", "", "");
    // One pixel row stands for one table index, so rows past 255 have nothing to show.
    if (local.v >= 0 && local.v < 256) {
      SetCursor(&Lutcursor);
      Showthresholdlevel(local.v);
    } else {
      InitCursor();
    }
  } else {
    InitCursor();
  }
  SetPort(saved);
}

std::string r3(SInt32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", int(v));
  return buf;
}

}  // namespace

// Scales the percentage by how far the level moved, measured from the background where one
// applies. With kind 1, background 20, level 100 and value 50, choosing 116 gives 50 * 96 / 80 =
// 60.
SInt32 Adjustpercent(SInt16 level, SInt16 value, SInt16 kind, SInt16 chosen) {
  double num = 0, den = 0;
  if (DoingPCA && kind == 1) {
    // Here level and value play no part: the result is the position between the peak bin and the
    // last bin. With bins 40 and 240, a choice of 90 gives 25.
    num = 100.0 * (chosen - Histomaxbin);
    den = Histolastbin - Histomaxbin;
  } else if (DoingPCA) {
    num = double(value) * (chosen - Pcacellbkgd);
    den = level - Pcacellbkgd;
  } else if (kind == 1) {
    num = double(value) * (chosen - Pmacellbkgd);
    den = level - Pmacellbkgd;
  } else {
    num = double(value) * chosen;
    den = level;
  }
  // A threshold at the background or the peak has no percentage.
  return den == 0 ? 0 : Roundaway(num / den);
}

// DoingBRISCA is off while the user works and is set to true on leaving, whatever it was before,
// so this belongs inside such a run.
SInt16 Useradjust(SInt16 level, SInt16 value, SInt16 kind) {
  Adjuststate s;
  s.start = level;
  DoingBRISCA = false;
  Enabledensityslice();
  Slicestart = level;
  Sliceend = 255;
  Drawdensityslice(false);
  Fitwindowtoscreen();
  Movebacktohome();
  Suppressmessages = false;
  Showmessage("Adjust threshold in LUT\r\rClick in image when done\r\rR to reset threshold\rV to veto this image");
  do {
    Nextadjustmentevent(s);
    Trackadjustmouse();
  } while (!s.accepted && !s.finished);
  // The prompt is blanked while messages are still let through; suppression comes back on the next
  // line.
  Showmessage(" ");
  Suppressmessages = true;
  Disabledensityslice();
  Drawlut();
  DoingBRISCA = true;
  Moveoffscreen();

  // The "+" lines frame one block around all adjusted thresholds of an image, which relies on
  // kinds being handled in rising order. With only kinds 1 and 3 adjusted, kind 1 opens the block
  // and kind 3 closes it.
  const bool open = kind == 1 || (kind == 2 && !Useradjthrcell) || (kind == 3 && !Useradjthrcell && !Useradjthrnucl);
  if (open) Diagnosticlog("+");
  const char* name = kind == 1 ? "ThC = " : kind == 2 ? "ThN = " : "ThP = ";
  const SInt32 p = Adjustpercent(level, value, kind, Slicestart);
  Diagnosticlog(Str255((std::string(name) + r3(level) + " \xD0> " + r3(Slicestart) + " = " + r3(p) + "%").c_str()));
  const bool close = (kind == 1 && !Useradjthrnucl && !Useradjthrptcl) || (kind == 2 && !Useradjthrptcl) || kind == 3;
  if (close) Diagnosticlog("+");
  // Read after the slice was switched off, so Disabledensityslice has to leave Slicestart alone.
  return Slicestart;
}
