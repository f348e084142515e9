// Animate: the slices of a stack played in its window. The main loop shows
// one frame per pass when its time has come, so menus, keys and
// Command-period stay live while it plays; a frame redraws only the image
// (and the title bar and read-outs when they change).
#include <algorithm>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "measure/readouts.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "shell/prefs.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"

namespace {

// State of the one movie that can play at a time, replaced as a whole when Animate starts. The
// stack is borrowed, not owned, and its window may be closed between two frames, so stackAlive is
// asked before the pointer is followed.
struct Movie {
  PicInfo* stack = nullptr;
  SInt32 slice = 1;
  bool forward = true;
  bool stepping = false;
  bool dirty = false;  // a step key asked for a frame
  bool quiet = false;
  // Narrower than quiet: it also holds back the title bar, whereas quiet silences the read-outs
  // and has the screen cleared.
  bool option = false;
  UInt32 frames = 0;
  UInt32 nextTick = 0;
  double lastMeasure = 0;
  // Number of frames between two measurements of the frame rate.
  UInt32 interval = 10;
  SInt32 lastTitled = 0;
  Str31 labels[3];  // the Info window's labels before the movie
};
Movie movie;
bool playing = false;

// The clock is a 64-bit count in two halves, and the high one counts units of 2^32. A double holds
// the sum closely enough for the differences taken in showFrame.
double microseconds() {
  UnsignedWide w;
  Microseconds(&w);
  return double(w.hi) * 4294967296.0 + double(w.lo);
}

// Slow movies are measured over fewer frames, so the rate does not take long to appear. With 60
// ticks to the second, 2 frames at a delay of 30 last about one second, and 30 frames at a delay
// of 1 about half a second.
UInt32 intervalFor(SInt16 delay) {
  if (delay > 12) return 2;
  if (delay >= 4) return 5;
  if (delay >= 2) return 10;
  return 30;
}

// The reverse of kDelays in Animatekey, plus 0 for no delay; the two must be changed together. A
// delay that no key sets gives an empty text.
const char* speedKey(SInt16 delay) {
  switch (delay) {
    case 0: return " 0 ";
    case 1: return " 9 ";
    case 2: return " 8 ";
    case 3: return " 7 ";
    case 4: return " 6 ";
    case 6: return " 5 ";
    case 8: return " 4 ";
    case 12: return " 3 ";
    case 30: return " 2 ";
    case 60: return " 1 ";
    default: return "";
  }
}

void readouts(double rate) {
  if (movie.quiet || !Infowindow) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Infowindow));
  TextFont(monaco);
  TextSize(9);
  // Copy mode paints the background of the characters too, so new text covers the old without
  // erasing; the trailing space covers a digit left over from a longer number.
  TextMode(srcCopy);
  MoveTo(Xvalueloc, Infovstart);
  Drawgpcstr(Str255(" ") + (movie.stepping ? (movie.forward ? " ->" : "<- ") : speedKey(Delayticks)));
  MoveTo(Yvalueloc, SInt16(Infovstart + Vlocspacing));
  Drawgpcstr((rate < 100 ? Realtostring(rate, 5, 1) : Realtostring(rate, 4, 0)) + " ");
  QDFlushPortBuffer(GetWindowPort(Infowindow), nullptr);
  SetPort(saved);
}

bool stackAlive() {
  // Infoexists has to come before the pointer is followed, since the stack may have been closed.
  return playing && Infoexists(movie.stack) && movie.stack->StackInfo && movie.stack->StackInfo->nSlices >= 2;
}

void showFrame() {
  // The display calls below work on the active image, so the stack takes its place for one frame
  // and the user's image is put back at the end.
  PicInfo* keep = Info;
  Info = movie.stack;
  StackInfo* s = movie.stack->StackInfo;
  movie.slice = std::clamp<SInt32>(movie.slice, 1, s->nSlices);
  s->CurrentSlice = SInt16(movie.slice);
  Selectslice(movie.slice);
  Updatepicwindow();
  if (!movie.option && Delayticks > 1 && !movie.stepping) Updatetitlebar();
  ++movie.frames;
  if (movie.stepping) {
    // A step key pressed again at the first or last slice yields the same slice, and the title bar
    // is then not redrawn.
    if (!movie.option && movie.slice != movie.lastTitled) {
      Updatetitlebar();
      movie.lastTitled = movie.slice;
    }
    readouts(0);
  } else if (movie.frames % movie.interval == 0) {
    const double now = microseconds();
    // Ten frames in half a second read as 20 frames per second; a clock that has not moved reads
    // as 0.
    const double elapsed = (now - movie.lastMeasure) / 1000000.0;
    movie.lastMeasure = now;
    readouts(elapsed > 0 ? movie.interval / elapsed : 0);
  }
  Info = keep;
}

// When oscillating, an end slice is shown once before turning: five slices run 4, 5, 4, 3. Turning
// to n - 1 or 2 stays in range because stackAlive demands two slices.
void advance() {
  const SInt32 n = movie.stack->StackInfo->nSlices;
  if (movie.forward) {
    if (++movie.slice > n) {
      if (OscillatingMovies) {
        movie.forward = false;
        movie.slice = n - 1;
      } else {
        movie.slice = 1;
      }
    }
  } else if (--movie.slice < 1) {
    if (OscillatingMovies) {
      movie.forward = true;
      movie.slice = 2;
    } else {
      movie.slice = n;
    }
  }
}

}  // namespace

void Animate() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) {
    Puterror("Animation requires a stack.");
    return;
  }
  if (p->StackInfo->nSlices < 2) {
    Puterror("Animation requires at least two \"slices\".");
    return;
  }
  // A movie already playing must end before its record is overwritten, because Stopanimation needs
  // the saved labels to restore the Info window.
  if (playing) Stopanimation();
  Killroi();
  movie = Movie{};
  movie.stack = p;
  movie.option = OptionKeyWasDown;
  movie.quiet = Optionkeydown() || OptionKeyWasDown;
  if (movie.quiet) {
    Erasescreen();
    ShowCursor();
  } else {
    Showmessage("Use 1...9 keys to control speed\rUse arrow keys to single step\rPress mouse button to stop");
  }
  FlushEvents(everyEvent, 0);
  movie.interval = 10;
  movie.nextTick = TickCount();
  movie.lastMeasure = microseconds();
  // Saved before Drawlabels puts the movie's own labels in their place.
  movie.labels[0] = Xlabel;
  movie.labels[1] = Ylabel;
  movie.labels[2] = Zlabel;
  if (!movie.quiet) Drawlabels("Key:", "FPS:", "");
  playing = true;
}

bool Animating() { return playing; }

void Animatestep() {
  if (!playing) return;
  if (!stackAlive()) {
    Stopanimation();
    return;
  }
  // While stepping, the movie rests until a key asks for another frame.
  if (movie.stepping && !movie.dirty) return;
  if (Delayticks > 0 && TickCount() < movie.nextTick) return;
  if (!movie.stepping) advance();
  movie.dirty = false;
  showFrame();
  // The delay counts from the end of drawing, so a slow frame postpones the next one instead of
  // causing a rush to catch up.
  if (Delayticks > 0) movie.nextTick = TickCount() + UInt32(Delayticks);
}

// True means the key was used up. While a live movie plays, that holds for unrelated keys too:
// they end stepping and let the movie run on.
bool Animatekey(UInt8 ch) {
  if (!playing) return false;
  if (!stackAlive()) {
    Stopanimation();
    return false;
  }
  if (ch == 0x1B) {  // Escape
    Stopanimation();
    return true;
  }
  const SInt32 n = movie.stack->StackInfo->nSlices;
  static constexpr SInt16 kDelays[9] = {60, 30, 12, 8, 6, 4, 3, 2, 1};
  switch (ch) {
    case 11: case 29: case '.': case '>':
      movie.stepping = true;
      movie.forward = true;
      movie.slice = std::min(movie.slice + 1, n);
      // Without a delay the next Animatestep shows the new slice at once. The zero remains, so a
      // movie resumed by a key other than a digit runs at full speed.
      Delayticks = 0;
      movie.dirty = true;
      break;
    case 12: case 28: case ',': case '<':
      movie.stepping = true;
      movie.forward = false;
      movie.slice = std::max<SInt32>(movie.slice - 1, 1);
      Delayticks = 0;
      movie.dirty = true;
      break;
    case '0':
      movie.stepping = false;
      Delayticks = 0;
      break;
    default:
      if (ch >= '1' && ch <= '9') Delayticks = kDelays[ch - '1'];
      movie.stepping = false;
      break;
  }
  movie.interval = intervalFor(Delayticks);
  readouts(0);
  return true;
}

void Stopanimation() {
  if (!playing) return;
  playing = false;
  FlushEvents(everyEvent, 0);
  // A closed stack leaves a stale pointer, so nothing below may touch it.
  if (!Infoexists(movie.stack)) return;
  PicInfo* keep = Info;
  Info = movie.stack;
  if (movie.quiet) {
    // The screen was cleared for the movie: every window is drawn again.
    RedrawAllWindows(true);
    DrawMenuBar();
  }
  Updatetitlebar();
  Getsliceparams();
  Tidyupinfowindow();
  // The labels the movie borrowed go back (or away, when there were none).
  if (!movie.quiet) {
    if (movie.labels[0].empty()) Clearinfowindow();
    else Drawlabels(movie.labels[0], movie.labels[1], movie.labels[2]);
  }
  Info = keep;
}
