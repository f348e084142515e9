/*
 * Each input helper turns its call into script actions and hands them to the queue of one shared
 * headless front end; they play later, as the program polls. The helpers reach it through
 * Headless(), which also makes it the current front end again. Reset replaces it and clears the
 * event state, so a reference obtained before a Reset must not be used after it.
 */
#include "platform/frontend/testing/driver.h"

#include <memory>

#include "platform/events/appleevents.h"
#include "platform/pstring.h"

namespace drive {

namespace {

std::unique_ptr<HeadlessFrontEnd>& owned() {
  static std::unique_ptr<HeadlessFrontEnd> fe;
  return fe;
}

void add(std::vector<ScriptAction> actions) { Headless().queue(actions); }

ScriptAction action(ScriptAction::Kind kind, EventModifiers modifiers = 0) {
  ScriptAction a;
  a.kind = kind;
  a.modifiers = modifiers;
  return a;
}

}  // namespace

HeadlessFrontEnd& Reset(SInt16 width, SInt16 height) {
  // Taken out of use first, because the assignment below destroys the old front end.
  SetFrontEnd(nullptr);
  owned() = std::make_unique<HeadlessFrontEnd>(width, height);
  SetFrontEnd(owned().get());
  ResetEventManager();
  AEResetForTesting();
  return *owned();
}

HeadlessFrontEnd& Headless() {
  // A test may have made another front end current, or none, since the last call.
  if (!owned() || CurrentFrontEnd() != owned().get()) {
    if (!owned()) owned() = std::make_unique<HeadlessFrontEnd>();  // the screen stays as the test made it
    SetFrontEnd(owned().get());
  }
  return *owned();
}

void Move(SInt16 h, SInt16 v) {
  ScriptAction a = action(ScriptAction::Move);
  // MakePoint takes the vertical first: Move(30, 20) becomes MakePoint(20, 30).
  a.where = MakePoint(v, h);
  Headless().queue(a);
}
void Press(EventModifiers modifiers) { Headless().queue(action(ScriptAction::Down, modifiers)); }
void Release(EventModifiers modifiers) { Headless().queue(action(ScriptAction::Up, modifiers)); }

void Click(SInt16 h, SInt16 v, EventModifiers modifiers) {
  std::vector<ScriptAction> out;
  AppendClick(out, MakePoint(v, h), modifiers, 1);
  add(out);
}
void DoubleClick(SInt16 h, SInt16 v, EventModifiers modifiers) {
  std::vector<ScriptAction> out;
  AppendClick(out, MakePoint(v, h), modifiers, 2);
  add(out);
}
void Drag(SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2, int steps, EventModifiers modifiers) {
  std::vector<ScriptAction> out;
  AppendDrag(out, MakePoint(v1, h1), MakePoint(v2, h2), steps, modifiers);
  add(out);
}
void Key(UInt8 keyCode, UInt8 charCode, EventModifiers modifiers) {
  std::vector<ScriptAction> out;
  AppendKey(out, keyCode, charCode, modifiers);
  add(out);
}
void Type(std::string_view utf8) {
  std::vector<ScriptAction> out;
  AppendTyping(out, Utf8ToMacRoman(utf8));
  add(out);
}
void Wait(UInt32 ticks) {
  ScriptAction a = action(ScriptAction::Wait);
  a.ticks = ticks;
  Headless().queue(a);
}
void OpenDocuments(const std::vector<std::string>& paths) {
  ScriptAction a = action(ScriptAction::Open);
  a.args = paths;
  Headless().queue(a);
}
void Quit() { Headless().queue(action(ScriptAction::Quit)); }
// The whole text is parsed before anything is queued, so a bad line throws with the queue
// unchanged.
void Script(std::string_view text) { add(ParseScript(text)); }

// Not queued: actions still waiting do not show in the picture.
bool Screenshot(const std::string& path, const Rect* area) { return HeadlessFrontEnd::screenshot(path, area); }

}  // namespace drive
