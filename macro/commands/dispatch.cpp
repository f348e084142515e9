// The frame every predefined procedure runs in: the no-image rule, Option
// pending, a pending operation finished first, the procedure itself (one of
// the command files, or the added procedures run straight from here), and the
// Command-period poll between procedures. Procedures whose routine is not
// built are reported to the macro as not available, so that a macro never
// seems to have done what it did not.
#include "macro/commands/dispatch.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "base/keys.h"
#include "base/strings.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/selections.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/identifiers.h"
#include "macro/loader.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "platform/events/events.h"
#include "plots/radial.h"
#include "plots/stepheight.h"
#include "process/axes.h"
#include "process/copies.h"
#include "process/fft.h"
#include "process/scalerotate.h"
#include "text/comments.h"
#include "text/resultscomment.h"
#include "fileio/import/textimport.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "process/binary.h"
#include "process/edm.h"
#include "process/propagate.h"
#include "process/rotatingmask.h"
#include "process/edgesmooth.h"
#include "text/captions.h"

namespace {

// The name of the predefined routine or array of this kind and code.
std::string nameOf(SInt32 kind, SInt32 code) {
  for (SInt16 i = 1; i <= kPredefinedSymbols && i <= Nsymbols; ++i) {
    const Macrosymbol& s = Macrosp->Symtab[i];
    if (s.Tokentype == kind && s.Code == code) {
      std::string n(Symboltext(i));
      while (!n.empty() && n.back() == ' ') n.pop_back();
      return n;
    }
  }
  return std::string();
}

std::string procedureName() { return nameOf(Macrocommand > Lasthldmacroc ? ORVcommandT : CommandT, Macrocommand); }

// The inherited procedures that may run while no image is open.
const std::set<std::string>& noImageCommands() {
  static const std::set<std::string> names = {
      "usercode",     "movewindow",   "setexport",    "setuser1labe", "setuser2labe", "requiresvers", "setoptions",
      "showmessage",  "updatelut",    "setcounter",   "savestate",    "restorestate", "gettime",      "waitfortrigg",
      "averageframe", "makenewstack", "export",       "write",        "writeln",      "setprecision", "showresults",
      "setoption",    "setchannel",   "wait",         "setforegroun", "setbackgroun", "beep",         "moveto",
      "drawtext",     "setfont",      "setfontsize",  "settext",      "getpicsize",   "putmessage",   "exit",
      "getroi",       "startcapturi", "capture",      "makenewwindo", "setpalette",   "open",         "import",
      "setimport",    "setimportmin", "setcustom",    "setnewsize",   "save",         "saveas",       "close",
      "dispose",      "disposeall",   "openserial",   "putserial",    "setcursor",    "setvideo",     "acquire",
      "callfilter",   "photomode",    "selectwindow", "newtextwindo", "scaleconvolu", "delete",       "getfileinfo",
      "selecttool",   "setuser3labe", "setuser4labe", "setuser5labe", "setuser6labe", "setuser7labe", "setuser8labe",
      "setuser9labe"};
  return names;
}

// The procedures that work with a pending operation instead of finishing it.
const std::set<std::string>& pendingKeepers() {
  static const std::set<std::string> names = {"requiresvers", "docopy",   "doand",    "door",     "doxor",
                                              "doblend",      "doreplace", "add",     "subtract", "multiply",
                                              "divide",       "setoption", "undo",    "getroi",   "pastelive"};
  return names;
}

const std::set<std::string>& stackCommands() {
  static const std::set<std::string> names = {"reslice", "addslice", "deleteslice", "selectslice", "chooseslice"};
  return names;
}

// usercode(name or number, x, y, z): read and ignored.
void userCode() {
  Getlparen();
  Gettoken();
  const bool text = Token == StringLiteral || Token == StringVariable || Token == StringFunctionT ||
                    Token == ORVstrFunctionT;
  Putbacktoken();
  if (text) (void)Getstringexpr();
  else (void)Getexpression();
  for (int k = 0; k < 3; ++k) {
    Getcomma();
    (void)Getexpression();
  }
  Getrparen();
}

void booleanCall(void (*routine)(bool)) {
  Getlparen();
  const bool b = Getboolean();
  Getrparen();
  if (Token != DoneT) routine(b);
}

// The procedures that run a routine of another subsystem straight away.
bool directCommand() {
  // The added procedures check for an image themselves, here.
  switch (Macrocommand) {
    case Macroproc::Propagateroi: case Macroproc::Selectbigsqu: case Macroproc::Selectlongli:
    case Macroproc::Makeleedinto: case Macroproc::Ifftofleed: case Macroproc::Plotradialdi:
    case Macroproc::Plotazimdist: case Macroproc::Setfindercom: case Macroproc::Rotatetohori:
    case Macroproc::Trimimage:
    case Macroproc::Displayaxes: case Macroproc::Calcstepheig: case Macroproc::Createcaptio:
    case Macroproc::Addcaptionto: case Macroproc::Savecaption: case Macroproc::Pruneskeleto:
    case Macroproc::Skeletontoro: case Macroproc::Distancemap: case Macroproc::Ultimatepoin:
    case Macroproc::Watershed:
    case Macroproc::Rotatingmask: case Macroproc::Epsilon:
      if (!Needimage()) return true;
      break;
    default: break;
  }
  switch (Macrocommand) {
    case Macroproc::Plotxyz: Plotxyz(); return true;
    case Macroproc::Measure:  // measure
      Measure();
      if (!Macroupdatesoff) SetThemeCursor(kThemeArrowCursor);
      return true;
    case Macroproc::Propagateroi: Dopropagate(4); return true;
    case Macroproc::Selectbigsqu: Selectbiggestsquare(); return true;
    case Macroproc::Makeleedinto: Makeleedintofft(); return true;
    case Macroproc::Ifftofleed: Doifftofleed(); return true;
    case Macroproc::Setfindercom: Setfindercomment(); return true;
    case Macroproc::Rotatetohori: Rotatetohoriz(); return true;
    case Macroproc::Trimimage: Trimimagebord(OptionKeyWasDown ? 0 : 10); return true;
    case Macroproc::Displayaxes: booleanCall(Displayaxes); return true;
    case Macroproc::Calcstepheig: booleanCall(Calcstepheights); return true;
    case Macroproc::Entercomment: Entercommentsforresults(); return true;
    case Macroproc::Selectlongli: Selectlongestline(); return true;
    case Macroproc::Plotradialdi: Radialdistribution(); return true;
    case Macroproc::Plotazimdist: Azimuthaldistribution(); return true;
    case Macroproc::Createcaptio: Createimagecaption(); return true;
    case Macroproc::Addcaptionto: Addcaptiontoimage(); return true;
    case Macroproc::Savecaption: Savecaptionascomment(); return true;
    case Macroproc::Resetgetstr: Resetgetstr(); return true;
    case Macroproc::Pruneskeleto: Pruneskeleton(); return true;
    case Macroproc::Skeletontoro: Skeletontoroi(); return true;
    case Macroproc::Updateson:
      Macroupdatesoff = false;
      if (Info != NoInfo) Updatepicwindow();
      return true;
    case Macroproc::Updatesoff: Macroupdatesoff = true; return true;
    case Macroproc::Rotatingmask:  // rotatingmask(n)
    case Macroproc::Epsilon: {  // epsilon(n)
      Getlparen();
      const SInt32 n = Getinteger();
      Getrparen();
      if (Token == DoneT) return true;
      if (Macrocommand == Macroproc::Rotatingmask) Rotatingmaskdornel(SInt16(std::clamp<SInt32>(n, -32768, 32767)));
      else Epsilon(SInt16(std::clamp<SInt32>(n, -32768, 32767)));
      return true;
    }
    case Macroproc::Distancemap: Makeedm(15); return true;
    case Macroproc::Ultimatepoin: Makeedm(16); return true;
    case Macroproc::Watershed: Makeedm(17); return true;
    default: return false;
  }
}

void runProcedure(const std::string& name) {
  if (name == "nop" || name == "openserial" || name == "putserial" || name == "windowstosta")
    return;
  if (name == "usercode") {
    userCode();
    return;
  }
  if (stackCommands().count(name) && (Info == NoInfo || !Info->StackInfo)) {
    Macroerror("No stack");
    return;
  }
  if (Textcommand() || Selectioncommand() || Windowcommand() || Plotcommand() || Videocommand() ||
      Filtercommand() || directCommand())
    return;
  if (Processcommand() || Measurecommand() || Stackcommand() || Addedcommand() || Spmcommand() || Plotreadcommand())
    return;
  // The procedures the folders register, in the order of their codes.
  const SInt32 registered = Macrocommand - kFirstregisteredmacrocode;
  if (registered >= 0 && registered < kRegisteredmacrowords) {
    kRegisteredmacrocommands[registered].run();
    return;
  }
  Notavailable(Macrocommand > Lasthldmacroc ? ORVcommandT : CommandT);
}

}  // namespace

void Notavailable(SInt32 kind) {
  Macroerror(Str255("\"") + nameOf(kind, Macrocommand).c_str() + "\" is not available in macros yet");
}

bool Needimage() {
  if (Info != NoInfo) return true;
  Macroerror("No image window active");
  return false;
}

SInt32 Getbyteargument() {
  const SInt32 n = Getinteger();
  if (Token != DoneT && (n < 0 || n > 255)) {
    Macroerror("Argument is less than 0 or greater than 255");
    return 0;
  }
  return Token == DoneT ? 0 : n;
}

void Storevariable(SInt16 entry, double v) {
  if (entry > 0 && Token != DoneT) Macrosp->Stack[entry].Value = v;
}

SInt16 Getstrvarref() {
  Gettoken();
  if (Token != StringVariable) {
    if (Token != DoneT) Macroerror("String variable expected");
    return 0;
  }
  return Tokenstackloc;
}

void Storestring(SInt16 entry, const Str255& text) {
  if (entry > 0 && Token != DoneT && Macrosp->Stack[entry].Str) Setstringtext(Macrosp->Stack[entry].Str, text);
}

std::string Getoptionstring() {
  Getlparen();
  const Str255 s = Getstringexpr();
  Getrparen();
  return Token == DoneT ? std::string() : Lowercase(s).str();
}

void Docommand() {
  const std::string name = procedureName();
  // 1. The no-image rule; the added procedures check for an image themselves.
  if (Info == NoInfo && Macrocommand <= Lasthldmacroc && !noImageCommands().count(name)) {
    Macroerror("No image window active");
    Token = DoneT;
    return;
  }
  // 2. Option pending: the procedure runs as if Option had been held.
  if (Optionpending && Macrocommand != 81) {
    Optionpending = false;
    OptionKeyWasDown = true;
  }
  // 3. A pending operation (a paste floating over the image) is put down first.
  if (OpPending && !pendingKeepers().count(name)) {
    Killroi();
    Restoreroi();
  }
  runProcedure(name);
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

SInt16 Getvarref() {
  Gettoken();
  if (Token != NumericVariable) {
    if (Token != DoneT) Macroerror("Variable expected");
    return 0;
  }
  return Tokenstackloc;
}
