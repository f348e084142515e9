// A whole run from an event script, as a user gives it: a macro file loaded
// from the Macros menu, one macro that computes with functions, procedures,
// loops and strings into a text window, and one that stops with an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "state/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

// Table adds 1 to 5 into total, 15, then looks for the first i whose square is above it: 3 * 3 = 9
// is not, 4 * 4 = 16 is. Broken counts x down 9, 6, 3, 0, all exact in a double, so the loop ends
// on a true zero and the division after it must fail.
constexpr const char* kProgram =
    "{ computing with procedures, functions, loops and strings }\n"
    "var total: integer;\n"
    "function fact(n: integer): real;\n"
    "begin if n <= 1 then fact := 1 else fact := n * fact(n - 1) end;\n"
    "function stars(n: integer): string;\n"
    "var s: string; i: integer;\n"
    "begin s := ''; for i := 1 to n do s := concat(s, '*'); stars := s end;\n"
    "procedure report(n: integer);\n"
    "begin writeln('n=', n:2, ' n!=', fact(n):6, ' ', stars(n)) end;\n"
    "macro 'Table [t]';\n"
    "var i: integer;\n"
    "begin\n"
    "  newtextwindo('Factorials', 400, 200);\n"
    "  total := 0;\n"
    "  for i := 1 to 5 do begin report(i); total := total + i end;\n"
    "  i := 0; repeat i := i + 1 until i * i > total;\n"
    "  writeln('sum ', total:1, ', square ', i * i:1)\n"
    "end;\n"
    "macro 'Broken [b]';\n"
    "var x: real;\n"
    "begin\n"
    "  x := 9;\n"
    "  while x > 0 do x := x - 3;\n"
    "  x := 100 / x\n"
    "end;\n";

TEST(MacroSession, LoadRunAndErrorFromTheMacrosMenu) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("orvane-session-" + std::to_string(getpid()) + ".txt")).string();
  // The stream is a temporary, so the file is written out and closed at this semicolon, before the
  // program opens it.
  std::ofstream(path, std::ios::binary) << kProgram;
  std::vector<std::string> seen;
  // The verb holds seen by reference, so it must be unregistered before this test returns.
  RegisterScriptVerb("look", [&](const ScriptVerbCall& c) -> std::string {
    const std::string what = c.args.empty() ? "" : c.args[0];
    // Without a text window nothing is pushed, and the comparison at the end fails instead of a
    // null handle being read.
    if (what == "text" && TextInfo && TextInfo->hTE) {
      std::string t(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength));
      for (char& ch : t)
        if (ch == '\r') ch = '\n';
      seen.push_back(t);
    } else if (what == "alert") {
      DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
      if (!d || !d->isAlert) return "no alert";
      std::string shown;
      // Item 1 is left out, being what the script clicks; the texts after it are joined by bars.
      for (SInt16 i = 2; i <= CountDITL(d); ++i) {
        Str255 t;
        GetDrawnItemText(d, i, t);
        shown.append(i > 2 ? "|" : "").append(t.view());
      }
      seen.push_back(shown);
    }
    return "";
  });
  // The script plays inside RunApplication. The alert's look has to stand before its click, since
  // the texts are gone once the alert closes.
  drive::Script("menu Macros > Load Macros...\n"
                "file \"" + path + "\"\n"
                "menu Macros > Table [t]\n"
                "look text\n"
                "menu Macros > Broken [b]\n"
                "look alert\n"
                "alert click 1\n"
                "quit\n"
                "dialog click 3\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("look");
  std::filesystem::remove(path);
  const std::vector<std::string> expected = {
      "n= 1 n!=     1 *\nn= 2 n!=     2 **\nn= 3 n!=     6 ***\nn= 4 n!=    24 ****\nn= 5 n!=   120 *****\n"
      "sum 15, square 16\n",
      "Divide by zero|Line 6 (24) of Broken [b]| x := 100 \xC7/\xC8 x"};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(Macro);
}

}  // namespace
