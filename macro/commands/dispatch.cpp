// The predefined vocabulary as far as it is built: the run-control and text
// procedures the interpreter's own runs need (write, writeln, showmessage,
// putmessage, newtextwindo, beep, nop, exit, setoption). Every other
// predefined procedure, numeric function and array is reported to the macro
// as not available, so that a macro never seems to have done what it did not.
#include "macro/commands/dispatch.h"

#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/selection.h"
#include "macro/identifiers.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "platform/events/events.h"
#include "text/textwindows.h"

namespace {

// The name of the predefined routine or array of this kind and code.
std::string nameOf(SInt32 kind, SInt32 code) {
  for (SInt16 i = 1; i <= kPredefinedSymbols && i <= Nsymbols; ++i) {
    const Macrosymbol& s = Macrosp->Symtab[i];
    if (s.Tokentype == kind && s.Code == code) return std::string(Symboltext(i));
  }
  return std::string();
}

void notAvailable(SInt32 kind) {
  Macroerror(Str255("\"") + nameOf(kind, Macrocommand).c_str() + "\" is not available in macros yet");
}

// write, writeln: into the front text window.
void writeText(bool newline) {
  const Str255 text = Gettextlist(false, newline);
  if (Token == DoneT) return;
  if (Currentwindow() != kTextWindowKind || !TextInfo) {
    Macroerror("No text window in front");  // drawing text into images is not there yet
    return;
  }
  Inserttext(text, newline);
  if (!Macro) Macroerror("32K text limit exceeded");
}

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
  } else if (Token != RightParen) {
    Macroerror("\")\" expected");
  }
  if (Token == DoneT) return;
  Makenewtextwindow(title, SInt16(std::clamp<SInt32>(width, 8, 32767)), SInt16(std::clamp<SInt32>(height, 8, 32767)));
}

void exitMacro() {
  Gettoken();
  if (Token == LeftParen) {
    Putbacktoken();
    const Str255 message = Gettextlist(false);
    if (Token == DoneT) return;
    Beep();
    Putmessage(message);
  } else {
    Putbacktoken();
  }
  Token = DoneT;
}

// The procedures a run can use now, by code.
void runProcedure() {
  switch (Macrocommand) {
    case 50: writeText(false); break;
    case 51: writeText(true); break;
    case 17: {  // showmessage
      Str255 t = Gettextlist(false);
      if (Token == DoneT) break;
      for (int i = 1; i <= t.length(); ++i)
        if (t[i] == '\\') t[i] = '\r';
      Showmessage(t);
      break;
    }
    case 149: {  // putmessage
      const Str255 t = Gettextlist(false);
      if (Token != DoneT) Putmessage(t);
      break;
    }
    case 213: newTextWindow(); break;
    case 135: Beep(); break;
    case 136: break;  // nop
    case 150: exitMacro(); break;
    case 81: Optionpending = true; break;
    default: notAvailable(Macrocommand > Lasthldmacroc ? ORVcommandT : CommandT); break;
  }
}

}  // namespace

void Docommand() {
  const bool consumesOption = Macrocommand != 81;
  if (Optionpending && consumesOption) {
    Optionpending = false;
    OptionKeyWasDown = true;
  }
  runProcedure();
  OptionKeyWasDown = false;
  // A routine that reported an error stopped the macro (Abortmacro).
  if (!Macro) {
    Token = DoneT;
    Killroi();
  }
  // The Command-period poll between procedures, at most every 6 ticks.
  const UInt32 now = TickCount();
  if (SInt32(now - Nextcheckticks) >= 0) {
    if (!Macroupdatesoff) {
      EventRecord e;
      (void)EventAvail(everyEvent, &e);
    }
    if (Commandperiod()) {
      Token = DoneT;
      Killroi();
    }
    Nextcheckticks = TickCount() + 6;
  }
}

double Numericfunction() {
  notAvailable(Macrocommand > Lasthldmacroc ? ORVfunctionT : FunctionT);
  return 0;
}

double Arrayvalue() {
  notAvailable(ArrayT);
  return 0;
}

void Arrayassign() { notAvailable(ArrayT); }

SInt16 Getvarref() {
  Gettoken();
  if (Token != NumericVariable) {
    Macroerror("Variable expected");
    return 0;
  }
  return Tokenstackloc;
}
