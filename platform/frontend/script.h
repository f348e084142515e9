// Scripted input: the actions the headless front end plays one step at a
// time, the parser of event-script files (docs/event-script.md) and the
// registry of verbs that other managers add ("menu", "dialog", "file").
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/events.h"

struct ScriptAction {
  // Release lets go of the modifiers an action held, so none stays down into
  // the next. It is taken like the non-input actions, by a call that waits for
  // a person: a tracking loop still sees the modifiers at the button's release.
  enum Kind { Move, Down, Up, KeyDown, KeyUp, Wait, Release, Screenshot, Open, Quit, Verb } kind = Move;
  Point where;                   // Move
  UInt8 keyCode = 0;             // KeyDown, KeyUp
  UInt8 charCode = 0;
  EventModifiers modifiers = 0;  // held during the action (input actions)
  UInt32 ticks = 0;              // Wait
  std::vector<std::string> args; // Screenshot: path; Open: paths; Verb: the words after the verb
  std::string verb;              // Verb
  std::string rest;              // Verb: the line after the verb, as written
  int line = 0;                  // script line, 0 when queued by code
  std::string source;            // the line as written, for messages
  std::string file;              // the script file, for messages ("" when not from a file)

  // Input actions change the live state; the others wait until the program
  // asks for input (see HeadlessFrontEnd).
  bool isInput() const { return kind <= Wait; }
};

// A bad script line, or a registered verb that failed.
class ScriptError : public std::runtime_error {
 public:
  // source names the script file in the message ("script" when empty).
  ScriptError(int line, const std::string& message, const std::string& source = "");
  int line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  int line_;
  std::string problem_;
};

// Splits a line into words; a double-quoted word may hold blanks and the
// escapes \" \\ \n \t. False when a quote is left open.
bool SplitScriptWords(std::string_view line, std::vector<std::string>& words);

// Parses a whole script. Built-in verbs are checked at once; other verbs are
// kept and must be registered by the time the script starts playing.
// Throws ScriptError with the line number of the first bad line.
std::vector<ScriptAction> ParseScript(std::string_view text);
// Reads and parses a script file; throws ScriptError (line 0 when unreadable
// or not a file). The actions carry the path for later messages.
std::vector<ScriptAction> LoadScriptFile(const std::string& path);

// Modifier words (cmd, shift, option, control, capslock); false for other words.
bool ParseModifierWord(std::string_view word, EventModifiers& modifiers);
// A key by name ("return", "left", "f5" ...) or by one character (UTF-8):
// its virtual key code, Mac Roman character and the modifiers it needs on a
// US keyboard (shift for "A" or "?"). False when unknown.
bool LookUpKey(std::string_view nameOrChar, UInt8& keyCode, UInt8& charCode, EventModifiers& needed);
// The character a key gives when Command or Control is held: the unshifted one.
UInt8 UnshiftedChar(UInt8 keyCode, UInt8 charCode);

// The expansions shared by the parser and the test driver. Modifiers given
// are held for the whole action and let go after it.
void AppendRelease(std::vector<ScriptAction>& out, EventModifiers mods);  // nothing when mods is 0
void AppendClick(std::vector<ScriptAction>& out, Point where, EventModifiers mods, int clicks);
void AppendDrag(std::vector<ScriptAction>& out, Point from, Point to, int steps, EventModifiers mods);
void AppendKey(std::vector<ScriptAction>& out, UInt8 keyCode, UInt8 charCode, EventModifiers mods);
// Mac Roman text as key presses; return for \r or \n, tab for \t.
void AppendTyping(std::vector<ScriptAction>& out, std::string_view macRoman);

// ---------------------------------------------------------------- registered verbs
struct ScriptVerbCall {
  std::string verb;
  std::vector<std::string> args;  // the words after the verb
  std::string rest;               // the text after the verb, as written
  int line = 0;
};
// Runs when the program next asks for input after the actions before it were
// taken. Answers "" when done, else what was wrong (reported with the line).
// Input the handler queues through the headless front end (or the test
// driver) plays right after it, before the rest of the script.
using ScriptVerbHandler = std::function<std::string(const ScriptVerbCall&)>;
void RegisterScriptVerb(const std::string& name, ScriptVerbHandler handler);
void UnregisterScriptVerb(const std::string& name);
const ScriptVerbHandler* FindScriptVerb(const std::string& name);
