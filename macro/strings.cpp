/*
 * Evaluates the macro language's string functions and the text lists taken by functions such as
 * concat. Stringfunction picks a handler by Macrocommand; the handler reads any arguments itself
 * from the token stream and returns the text. A failure cannot be told from the result, which may
 * simply be empty: callers have to look for DoneT in Token, as the code here does after reading
 * arguments. Gettextlist joins numbers and strings into one text of at most 255 characters.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/records.h"
#include "macro/codes.h"
#include "macro/commands/foldercommands.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "shell/prefs.h"
#include "text/comments.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kAskStringDialog = 170;
constexpr SInt16 kAskStringField = 3;

Str255 askString() {
  Getlparen();
  const Str255 prompt = Getstringexpr();
  Str255 given;
  Gettoken();
  // The second argument is optional; without a comma the token goes back for Getrparen and the
  // field starts empty.
  if (Token == comma) given = Getstringexpr();
  else Putbacktoken();
  Getrparen();
  if (Token == DoneT) return Str255();
  InitCursor();
  ParamText(prompt.pascal(), Str255().pascal(), Str255().pascal(), Str255().pascal());
  DialogPtr d = Getgreydialog(kAskStringDialog);
  if (!d) return Str255();
  Setdstring(d, kAskStringField, given);
  SelectDialogItemText(d, kAskStringField, 0, 32767);
  SetDialogDefaultItem(d, 1);
  SInt16 item = 0;
  // ModalDialog also returns for other items, such as the edit field, so it is asked again until
  // item 1 or 2 is hit.
  do ModalDialog(nullptr, &item);
  while (item != 1 && item != 2);
  // Read before DisposeDialog, which takes the field with it.
  Str255 result = item == 1 ? Getdstring(d, kAskStringField) : Str255("cancel");
  DisposeDialog(d);
  if (item == 2) Token = DoneT;  // Cancel stops the run, without an alert
  return result;
}

Str255 chrFunction() {
  Getlparen();
  const SInt32 n = Getinteger();
  Getrparen();
  // Checkbyte reports but returns normally; the DoneT test after it keeps 256 from being cut to a
  // byte.
  Checkbyte(n);
  if (Token == DoneT) return Str255();
  Str255 s;
  s += char(n);
  return s;
}

Str255 windowTitle() {
  WindowPtr w = Activewindow();
  if (!w) return Str255();
  // An image's title comes from its record when it has one, not from the window itself.
  if (GetWindowKind(w) == kImageWindowKind) {
    if (PicInfo* p = Getinfoforwin(w)) return p->Title;
  }
  return Getwindowtitle(w);
}

bool contains(const Str255& s, const char* word) { return s.view().find(word) != std::string_view::npos; }

Str255 getPath() {
  Getlparen();
  Str255 kind = Getstringexpr();
  Getrparen();
  if (Token == DoneT) return Str255();
  // Lowercased so that 'Preferences' matches "pref". The words are tried in order: a text with
  // both window and start in it counts as window.
  Makelowercase(kind);
  if (contains(kind, "window")) {
    WindowPtr w = Activewindow();
    if (w && GetWindowKind(w) == kTextWindowKind) {
      Textinforec* t = Textinfoof(w);
      if (t && t->Vrefnum != 0) return Slashedfolderpath(t->Fspec);
    }
    if (w && GetWindowKind(w) == kImageWindowKind) {
      PicInfo* p = Getinfoforwin(w);
      if (p && Validfspec(p->SourceFile) && !p->SourceFile.name.empty()) return Slashedfolderpath(p->SourceFile);
    }
    // No window, or one without a file behind it, gives an empty string, not an error.
    return Str255();
  }
  // The program's own folder on this system is its data folder, which
  // holds what lies beside the program elsewhere (Macros, Kernels ...).
  if (contains(kind, "start")) return Fullpathname(LaunchFSpec, true) + "/";
  if (contains(kind, "pref")) return Slashedfolderpath(PrefsFSpec);
  Macroerror("Unrecognized argument");
  return Str255();
}

}  // namespace

void Checkbyte(SInt32 n) {
  if (n < 0 || n > 255) Macroerror("Argument is less than 0 or greater than 255");
}

Str255 Stringfunction() {
  if (Optionpending) {
    // Cleared as it is taken over, so that a pending option counts for one call.
    Optionpending = false;
    OptionKeyWasDown = true;
  }
  switch (Macrocommand) {
    case Macrostrfunc::Getstring: return askString();
    case Macrostrfunc::Getserial: return Str255();  // serial ports are not supported
    case Macrostrfunc::Chr: return chrFunction();
    case Macrostrfunc::Concat: return Gettextlist(false);
    case Macrostrfunc::Windowtitle: return windowTitle();
    case Macrostrfunc::Getpath: return getPath();
    case Macrostrfunc::Getfindercom:
      if (Info == NoInfo) {
        Macroerror("No image window active");
        return Str255();
      }
      Getfindercomment();
      return Info->FinderComment;
    case Macrostrfunc::Getstrfromwi: return Getstrfromwindow();
    case Macrostrfunc::Getfolderinf: return Getfolderinfomacro();
    default:
      Macroerror("\"GetMacroString\", \"GetSerial\" or \"chr\" expected");
      return Str255();
  }
}

namespace {

// Looks at the first token alone, so s = t in a list begins as a string, while (s = t) begins as a
// number. UserFunctionT is absent because the kind of its result is known only after the call.
bool beginsNumber(SInt32 t) {
  return t == LeftParen || t == NumericLiteral || t == FunctionT || t == ArrayT || t == NumericVariable ||
         t == MinusOp || t == TrueT || t == FalseT || t == ORVfunctionT;
}

// x right-aligned in at least width characters with that many decimals.
std::string numberText(double x, SInt32 width, SInt32 decimals) {
  return Fixedhalfaway(x, int(std::clamp<SInt32>(width, 0, 300)), int(std::clamp<SInt32>(decimals, 0, 300)));
}

}  // namespace

Str255 Gettextlist(bool pad, bool optional) {
  if (optional) {
    Gettoken();
    const bool open = Token == LeftParen;
    Putbacktoken();
    if (!open) return Str255();
  }
  Getlparen();
  Gettoken();
  std::string result;
  // Set outside the loop, so a format carries over: in writeln(2.5, 3) the fraction sets 1 and 4,
  // and the 3 comes out as 3.0000.
  SInt32 width = 4, decimals = 0;
  for (int guard = 0; Token != DoneT && guard < 100000; ++guard) {
    bool isNumber = false;
    double number = 0;
    Str255 text;
    if (Token == UserFunctionT) {
      Callfunction();
      // This text in Tokenstr marks a function that returned a number, found in Tokenvalue.
      if (Tokenstr == "No return string") {
        isNumber = true;
        number = Tokenvalue;
      } else {
        text = Tokenstr;
      }
    } else if (beginsNumber(Token)) {
      Putbacktoken();
      isNumber = true;
      number = Getexpression();
    } else {
      Putbacktoken();
      text = Getstringexpr();
    }
    if (Token == DoneT) break;
    Gettoken();
    bool ownWidth = false;
    if (Token == colon) {
      ownWidth = true;
      // A width after a string is read and dropped.
      const SInt32 w = Getinteger();
      if (isNumber) width = std::clamp<SInt32>(w, 0, 100);
      Gettoken();
      if (Token == colon) {
        const SInt32 d = Getinteger();
        if (isNumber) decimals = std::clamp<SInt32>(d, 0, 12);
        Gettoken();
      }
    }
    // Commas are optional: 1 2 3 is a list of three.
    if (Token == comma) Gettoken();
    if (isNumber) {
      if (!ownWidth && number != std::floor(number) && !pad) {
        width = 1;
        decimals = 4;
      }
      std::string t = numberText(number, width, decimals);
      // Leading blanks become zeros: 7 in width 4 gives 0007. Negative numbers keep their blanks,
      // as zeros would land before the sign.
      if (pad && number >= 0)
        for (SInt32 i = 0; i < width && i < SInt32(t.size()); ++i)
          if (t[size_t(i)] == ' ') t[size_t(i)] = '0';
      result += t;
    } else {
      result += text.str();
    }
    if (result.size() > 255) result.resize(255);
    if (Token == RightParen) break;
  }
  return Str255(result);
}
