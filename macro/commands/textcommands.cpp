// Text into images and text windows, messages, waiting, the run's end, the
// saved drawing state, dates, string deletion and the photo mode.
#include <cmath>
#include "state/version.h"
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "macro/codes.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "base/numbers.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "measure/outlines.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "process/convolve.h"
#include "process/scalerotate.h"
#include "shell/filenew.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "text/textwindows.h"
#include "display/titles.h"  // Digitizing
#include "stacks/video/capture.h"

namespace {

// The drawing settings savestate keeps (they outlive a run, not a load).
struct Savedstate {
  // saveState fills these fields by position, so a field added or moved here must be added or
  // moved in its list as well.
  SInt16 background = 0;
  SInt32 newWidth = 0, newHeight = 0, rsMethod = 0;
  bool rsNewWindow = false, invertY = false, scaleConvolutions = false;
  double rsAngle = 0, rsH = 0, rsV = 0;
  SInt16 font = 0, size = 0, just = 0;
  Style style = normal;
  SInt32 back = 0;
};
// Holds one state only: a second savestate overwrites the first. The foreground colour is kept
// apart in Saveforeground, where -1 means that nothing was saved.
Savedstate saved;

// Text drawn into the current image at the insertion point; with newline the
// position moves to the next line.
void drawMacroText(const Str255& text, bool newline) {
  // Without an image the text is dropped with no error.
  if (Info == NoInfo) return;
  Killroi();
  Drawtextstring(text, Insertionpoint, TextJust);
  if (newline) {
    // The line step is the font size: from Currenty 100 at size 12, Currenty becomes 112 and the
    // insertion point 116, back at the left edge Currentx.
    Currenty = SInt16(Currenty + CurrentSize);
    Insertionpoint.v = SInt16(Currenty + 4);
    Insertionpoint.h = Currentx;
  }
}

// write, writeln, drawtext: into the front text window, else into the image.
void writeText(bool newline) {
  const Str255 text = Gettextlist(false, newline);
  if (Token == DoneT) return;
  if (Currentwindow() == kTextWindowKind && TextInfo) {
    Inserttext(text, newline);
    // Macro is found false here if the insert stopped the run, which is reported as the text
    // limit.
    if (!Macro) Macroerror("32K text limit exceeded");
    return;
  }
  drawMacroText(text, newline);
}

void drawNumber() {
  Getlparen();
  const double x = Getexpression();
  Getrparen();
  if (Token == DoneT) return;
  // Whole numbers get no decimals and others get Precision of them, held to 0 to 9: with Precision
  // 3, 7 is drawn without a fraction and 2.5 with three decimals.
  const std::string text = Fixedhalfaway(x, 0, x == std::trunc(x) ? 0 : int(std::clamp<SInt16>(Precision, 0, 9)));
  drawMacroText(Str255(text), true);
}

// The size is optional and defaults to 500 by 400. Without a comma, the token just read must
// itself be the closing parenthesis, so Getrparen is called only in the branch with a size.
void newTextWindow() {
  Getlparen();
  const Str255 title = Getstringexpr();
  SInt32 width = 500, height = 400;
  Gettoken();
  if (Token == comma) {
    width = Getinteger();
    Getcomma();
    height = Getinteger();
    Getrparen();
  } else if (Token != RightParen && Token != DoneT) {
    Macroerror("\")\" expected");
  }
  if (Token == DoneT) return;
  Makenewtextwindow(title, SInt16(std::clamp<SInt32>(width, 8, 32767)), SInt16(std::clamp<SInt32>(height, 8, 32767)));
}

// The message is optional; the parenthesis is put back because Gettextlist reads it again. Setting
// Token to DoneT is what ends the run, with or without a message.
void exitMacro() {
  Gettoken();
  const bool given = Token == LeftParen;
  Putbacktoken();
  if (given) {
    const Str255 message = Gettextlist(false);
    if (Token == DoneT) return;
    Beep();
    Putmessage(message);
  }
  Token = DoneT;
}

void setFont() {
  Getlparen();
  const Str255 name = Getstringexpr();
  Getrparen();
  if (Token == DoneT) return;
  SInt16 id = 0;
  GetFNum(name.pascal(), &id);
  // GetFNum gives 0 for a name it does not know, so 0 counts as not found and the current font
  // stays.
  if (id == 0) Macroerror("Font not available");
  else CurrentFontID = id;
}

// Words are looked for anywhere in the string, and where two conflict the later test wins: left
// and right together give right. Background and justification keep their values when not named.
void setText() {
  const std::string s = Getoptionstring();
  if (Token == DoneT) return;
  auto has = [&](const char* k) { return s.find(k) != std::string::npos; };
  if (has("with")) TextBack = 1;
  if (has("no")) TextBack = 0;
  if (has("left")) TextJust = 0;
  if (has("center")) TextJust = 1;
  if (has("right")) TextJust = -1;
  // The style is built anew each time, so a call that names only a justification also clears bold.
  // The styles are bits that add up: bold 1 and italic 2 give 3.
  SInt32 style = 0;
  if (has("bold")) style += bold;
  if (has("italic")) style += italic;
  if (has("underline")) style += underline;
  if (has("outline")) style += outline;
  if (has("shadow")) style += shadow;
  Currentstyle = Style(style);
}

void waitSeconds() {
  Getlparen();
  const double seconds = Getexpression();
  Getrparen();
  if (Token == DoneT) return;
  // A tick is a sixtieth of a second, so 1.5 seconds is 90 ticks. The clamp keeps the wait below
  // 2^31 ticks, which the signed comparison in the loop relies on.
  const SInt64 ticks = Roundaway64(std::clamp(seconds * 60.0, -2.0e9, 2.0e9));
  const UInt32 end = UInt32(SInt64(TickCount()) + ticks);
  for (;;) {
    // EventAvail looks at the queue without removing anything, so waiting events are still there
    // after the macro's pause.
    EventRecord e;
    (void)EventAvail(everyEvent, &e);
    // The signed difference stays right when the tick counter wraps: with end 5 ticks before the
    // wrap and the count 5 after it, the result is 10 and the wait is over. A zero or negative
    // wait ends on the first pass.
    if (SInt32(TickCount() - end) >= 0) break;
    if (Digitizing) Keepvideolive();
    if (Commandperiod()) {
      // Command-period ends the whole run, not just this wait.
      Token = DoneT;
      break;
    }
    Delay(1, nullptr);
  }
}

void requiresVersion() {
  Getlparen();
  const double v = Getexpression();
  Getrparen();
  if (Token == DoneT) return;
  // Versions are compared as whole hundredths. The rounding matters because 1.1 * 100 comes out
  // slightly above 110 in binary and would otherwise fail against a version of 110.
  const double hundredths = std::round(v * 100.0);
  if (hundredths <= kOrvaneVersion) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", hundredths / 100.0);
  Puterror(Str255("This macro requires version ") + buf + " or later of Halden or Orvane.");
  Abortmacro();
  Token = DoneT;
}

void saveState() {
  Saveforeground = ForegroundIndex;
  saved = {BackgroundIndex, NewPicWidth, NewPicHeight, Rsmethod, rsCreateNewWindow, InvertYCoordinates,
           ScaleConvolutions, Rsangle, Rshscale, Rsvscale, CurrentFontID, CurrentSize, TextJust, Currentstyle,
           TextBack};
}

void restoreState() {
  // The saved values are not cleared by a restore, so one savestate can serve several restores.
  if (Saveforeground == -1) {
    Macroerror("State not saved");
    return;
  }
  // The two colours go through their setter routines; the settings below are plain assignments.
  Setforegroundcolor(Saveforeground);
  Setbackgroundcolor(saved.background);
  NewPicWidth = saved.newWidth;
  NewPicHeight = saved.newHeight;
  Rsmethod = saved.rsMethod;
  rsCreateNewWindow = saved.rsNewWindow;
  InvertYCoordinates = saved.invertY;
  ScaleConvolutions = saved.scaleConvolutions;
  Rsangle = saved.rsAngle;
  Rshscale = saved.rsH;
  Rsvscale = saved.rsV;
  CurrentFontID = saved.font;
  CurrentSize = saved.size;
  TextJust = saved.just;
  Currentstyle = saved.style;
  TextBack = saved.back;
}

// The seven variables are taken in the order year, month, day, hour, minute, second, day of the
// week. None is stored until the whole list has been read without error.
void getTime() {
  Getlparen();
  SInt16 entries[7];
  for (int k = 0; k < 7; ++k) {
    if (k > 0) Getcomma();
    entries[k] = Getvarref();
  }
  Getrparen();
  if (Token == DoneT) return;
  DateTimeRec d;
  GetTime(&d);
  const double values[7] = {double(d.year), double(d.month),  double(d.day),      double(d.hour),
                            double(d.minute), double(d.second), double(d.dayOfWeek)};
  for (int k = 0; k < 7; ++k) Storevariable(entries[k], values[k]);
}

// delete(var s, index, count): count characters of s from index (1 based).
void deleteCharacters() {
  Getlparen();
  Gettoken();
  if (Token != StringVariable) {
    if (Token != DoneT) Macroerror("String variable expected");
    return;
  }
  // The variable's place must be kept now, since reading the next arguments moves on to other
  // tokens.
  const SInt16 entry = Tokenstackloc;
  Getcomma();
  const SInt32 index = Getinteger();
  Getcomma();
  const SInt32 count = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  std::string s = Variabletext(entry).str();
  // An index outside the string or a count below 1 leaves it unchanged. From 'abcdef', index 2 and
  // count 3 leave 'aef'; a count past the end deletes up to the end.
  if (index >= 1 && count > 0 && size_t(index) <= s.size()) s.erase(size_t(index - 1), size_t(count));
  if (Macrosp->Stack[entry].Str) Setstringtext(Macrosp->Stack[entry].Str, Str255(s));
}

void photoMode() {
  Getlparen();
  const bool on = Getboolean();
  Getrparen();
  // Turning the mode off reads the argument and does nothing more.
  if (Token == DoneT || !on) return;
  Erasescreen();
  if (Info != NoInfo) Updatepicwindow();
}

}  // namespace

// Returns false only for a procedure not listed here; a handler that failed still gives true, and
// the error shows in Token.
bool Textcommand() {
  switch (Macrocommand) {
    case Macroproc::Write: writeText(false); break;
    case Macroproc::Writeln: writeText(true); break;
    case Macroproc::Drawtext: writeText(true); break;
    case Macroproc::Drawnumber: drawNumber(); break;
    case Macroproc::Setfont: setFont(); break;
    case Macroproc::Setfontsize: {
      Getlparen();
      const SInt32 n = Getinteger();
      Getrparen();
      if (Token == DoneT) break;
      if (n < 6 || n > 720) Macroerror("Argument out of range");
      else CurrentSize = SInt16(n);
      break;
    }
    case Macroproc::Settext: setText(); break;
    case Macroproc::Showmessage: {  // showmessage
      Str255 t = Gettextlist(false);
      if (Token == DoneT) break;
      // A backslash in the text stands for a line break. Str255 characters count from 1, hence the
      // loop's bounds.
      for (int i = 1; i <= t.length(); ++i)
        if (t[i] == '\\') t[i] = '\r';
      Showmessage(t);
      break;
    }
    case Macroproc::Putmessage: {  // putmessage
      const Str255 t = Gettextlist(false);
      if (Token != DoneT) Putmessage(t);
      break;
    }
    case Macroproc::Beep: Beep(); break;
    case Macroproc::Exit: exitMacro(); break;
    case Macroproc::Wait: waitSeconds(); break;
    case Macroproc::Requiresvers: requiresVersion(); break;
    case Macroproc::Setoption: Optionpending = true; break;
    case Macroproc::Savestate: saveState(); break;
    case Macroproc::Restorestate: restoreState(); break;
    case Macroproc::Gettime: getTime(); break;
    case Macroproc::Newtextwindo: newTextWindow(); break;
    case Macroproc::Delete: deleteCharacters(); break;
    case Macroproc::Photomode: photoMode(); break;
    default: return false;
  }
  return true;
}
