/*
 * Lets a macro step through the files of a folder and ask for its path and file count. Both entry
 * points hold a pending Option for one call, read their arguments, and leave the folder alone if
 * reading them ended in DoneT.
 */
#include "macro/commands/foldercommands.h"

#include "base/keys.h"
#include "fileio/open/stepping.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"

namespace {

// An option pending from the macro holds Option for this one call.
struct Optionscope {
  Optionscope() {
    if (Optionpending) {
      Optionpending = false;
      OptionKeyWasDown = true;
    }
  }
  // Runs on every return path, so Option cannot leak into the next call.
  ~Optionscope() { OptionKeyWasDown = false; }
};

}  // namespace

bool Folderfunction(double& value) {
  // The result only says whether the code was one of these three; success or failure of the
  // opening is in value.
  if (Macrocommand < 338 || Macrocommand > 340) return false;
  Optionscope option;
  const std::string types = Getoptionstring();
  value = 0;
  if (Token == DoneT) return true;
  const Str255 list(types);
  const bool opened = Macrocommand == Macrofunc::Openfirstfil
                          ? Openfirstfile(list)
                          : Opennextfile(Macrocommand == Macrofunc::Opennextfile ? 1 : -1, list);
  value = opened ? 1 : 0;
  return true;
}

Str255 Getfolderinfomacro() {
  Optionscope option;
  Getlparen();
  const Str255 types = Getstringexpr();
  Getcomma();
  const SInt16 entry = Getvarref();
  Getrparen();
  if (Token == DoneT) return Str255();
  SInt16 count = 0;
  const Str255 path = Getfolderinfo(count, types);
  // Must follow Getfolderinfo, which fills count.
  Storevariable(entry, count);
  return path;
}
