/*
 * Checks the script parser from both sides: lines it must accept and lines it must refuse.
 * Accepted lines go through ParseScript and then describe, which flattens the actions into one
 * string, so a whole expansion is compared at once. Refused lines must end in a ScriptError
 * carrying the right line number and a telling message. The file loader is tested only on paths it
 * cannot read as a script.
 */
#include "platform/frontend/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pstring.h"

namespace {

// A compact picture of parsed actions: one word per action.
std::string describe(const std::vector<ScriptAction>& actions) {
  std::string out;
  for (const ScriptAction& a : actions) {
    if (!out.empty()) out += ' ';
    switch (a.kind) {
      case ScriptAction::Move: out += "M" + std::to_string(a.where.h) + "," + std::to_string(a.where.v); break;
      case ScriptAction::Down: out += "D"; break;
      case ScriptAction::Up: out += "U"; break;
      case ScriptAction::KeyDown: out += "K" + std::to_string(a.keyCode) + ":" + std::to_string(a.charCode); break;
      case ScriptAction::KeyUp: out += "k"; break;
      case ScriptAction::Release: out += "R"; break;
      case ScriptAction::Wait: out += "W" + std::to_string(a.ticks); break;
      case ScriptAction::Screenshot: out += "S[" + a.args.at(0) + "]"; break;
      case ScriptAction::Open:
        out += "O";
        for (const std::string& p : a.args) out += "[" + p + "]";
        break;
      case ScriptAction::Quit: out += "Q"; break;
      case ScriptAction::Verb: out += "V" + a.verb + "(" + a.rest + ")"; break;
    }
    // Modifiers are written per action, so a step that loses one shows up in the comparison. The
    // closing R is expected bare: the release action itself holds nothing.
    if (a.modifiers & cmdKey) out += "+cmd";
    if (a.modifiers & shiftKey) out += "+shift";
    if (a.modifiers & optionKey) out += "+opt";
    if (a.modifiers & controlKey) out += "+ctl";
  }
  return out;
}

TEST(ScriptParser, GoodLines) {
  struct Case {
    const char* line;
    const char* actions;
  };
  // The drag rows pin the interpolation: 0,0 to 10,20 in 2 steps stops at 5,10 and then 10,20,
  // while 1 step jumps straight to the end. An R is expected only where modifiers were given.
  const Case cases[] = {
      {"move 10 -20", "M10,-20"},
      {"  click 3 4 cmd option", "M3,4+cmd+opt D+cmd+opt U+cmd+opt R"},
      {"doubleclick 1 2", "M1,2 D U D U"},
      {"drag 0 0 10 20 2", "M0,0 D M5,10 M10,20 U"},
      {"drag 0 0 9 9 1 shift", "M0,0+shift D+shift M9,9+shift U+shift R"},
      {"DOWN", "D"},
      {"down shift", "D+shift R"},
      {"key . cmd", "K47:46+cmd k+cmd R"},
      {"key Q cmd", "K12:113+cmd+shift k+cmd+shift R"},  // a chord gives the plain character
      {"key left shift", "K123:28+shift k+shift R"},
      {"key F5", "K96:16 k"},
      {"key \xC2\xB5", "K255:181 k"},  // no key of its own on a US keyboard
      {"type \"a B\\n\"", "K0:97 k K49:32 k K11:66+shift k+shift R K36:13 k"},
      {"wait 30", "W30"},
      {"screenshot \"/tmp/with space.png\"", "S[/tmp/with space.png]"},
      {"open /a \"/b c\"", "O[/a][/b c]"},
      {"quit", "Q"},
      {"menu  File > Open\xE2\x80\xA6  ", "Vmenu(File > Open\xE2\x80\xA6)"},
      {"# a comment", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(describe(ParseScript(c.line)), c.actions);
  }
}

TEST(ScriptParser, BadLineIsReportedWithItsNumber) {
  struct Case {
    const char* line;
    const char* problem;
  };
  const Case cases[] = {
      {"move 10", "usage: move"},
      {"move 10 x", "needs whole-number coordinates"},
      {"move 10 40000", "40000 is out of range (-32768 to 32767)"},
      {"click 32768 10", "32768 is out of range"},
      {"click 1 2 hyper", "unknown modifier 'hyper'"},
      {"drag 0 0 1 1 0", "steps"},
      {"key nosuchkey", "unknown key"},
      {"type \"open", "quote"},
      {"wait -1", "usage: wait"},
      {"screenshot", "usage: screenshot"},
      {"open", "usage: open"},
      {"quit now", "usage: quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line is always the fourth: a comment, an empty line and a line ending in \r\n come
    // before it, so each of these must count as one line.
    std::string text = "# header\n\nmove 1 1\r\n" + std::string(c.line) + "\nquit\n";
    try {
      ParseScript(text);
      // Reached only when ParseScript returns normally; without it an accepted bad line would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 4);
      // Only a fragment of the message is matched, so the wording around it may change.
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptParser, UnreadableFileOrFolderIsAnError) {
  EXPECT_THROW(LoadScriptFile("/nonexistent/dir/script.txt"), ScriptError);
  const std::string folder = ::testing::TempDir();
  try {
    LoadScriptFile(folder);
    ADD_FAILURE() << "a folder was taken as an empty script";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
  }
}


}  // namespace
