// The headless front end: the screen is memory, input is a queue of scripted
// actions played one step at a time as the program asks for input.
//
// Stepping. Each action changes one thing the program can look at: a move the
// position, a press or release the button, a key the keys (and its event);
// waits, screenshots, documents, quit and registered verbs change nothing
// the program polls. A poll takes the next action when the current one has
// been seen by a call that reads what it changed (GetMouse a move, StillDown
// a press), or when the same call asks again (a loop that never reads the
// position still moves on). So a tracking loop of StillDown and GetMouse sees
// every position of a drag in order, and StillDown answers false after the
// release. The event calls (WaitNextEvent, GetNextEvent, EventAvail) take the
// next action only when no event of their mask is waiting.
// Non-input actions (the release of a line's modifiers, screenshot, open,
// quit, verbs) are taken only by calls that wait for a person: WaitNextEvent,
// GetNextEvent, StillDown and WaitMouseUp, never by Button, EventAvail,
// GetMouse or GetKeys, so that a command polling for Command-period runs to
// its end before a screenshot is taken, a loop that only watches for a click
// (the splash) leaves the verbs to the event loop after it, and a tracking
// loop still sees the modifiers held at the button's release.
//
// Time. TickCount runs in real time plus the time the script lets pass at
// once: "wait N" adds N ticks, Delay adds its ticks; nothing sleeps.
//
// The end. When the program waits for input and none is left (WaitNextEvent
// with nothing to give, a tracking loop asking a thousand times for a release
// while the button is down, or a million polls taking nothing) the front end throws
// ScriptExhausted, whose message names the call and the last script line.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frontend/frontend.h"
#include "platform/frontend/script.h"

class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& message) : std::runtime_error(message) {}
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  // Leaves the screen as it is (the default front end must not wipe it).
  HeadlessFrontEnd() = default;
  // Makes the screen of the given size.
  HeadlessFrontEnd(SInt16 width, SInt16 height);

  const char* name() const override { return "headless"; }
  void present() override {}
  bool pump(PollKind kind, EventMask mask, UInt32 waitTicks) override;
  void delay(UInt32 ticks) override;
  std::string clipboardText() override { return clipboard_; }
  void setClipboardText(std::string_view utf8) override { clipboard_ = std::string(utf8); }
  void beep() override { ++beeps_; }
  void playSound(const UInt8*, size_t, UInt32) override { ++sounds_; }

  // Adds actions after those queued; inside a verb handler they go right
  // after the verb, in order.
  void queue(const std::vector<ScriptAction>& actions);
  void queue(const ScriptAction& action);
  // Replaces what is queued with a parsed script.
  void setScript(std::vector<ScriptAction> actions);
  size_t pending() const { return actions_.size(); }
  // Drops queued actions and the record of the last one.
  void clear();

  // Set once the script ran out while the program waited; the message says where.
  bool exhausted() const { return exhausted_; }
  const std::string& exhaustedMessage() const { return exhaustedMessage_; }

  // Writes the screen (or an area of it, global coordinates) as a PNG.
  static bool screenshot(const std::string& path, const Rect* area = nullptr);

 private:
  enum class Aspect { None, Position, Button, Keys };
  static Aspect aspectOf(const ScriptAction& a);
  static Aspect observedBy(PollKind kind);
  static bool takesNonInput(PollKind kind);
  bool step(PollKind kind);  // takes the next action when allowed; false when none was taken
  // The events the poll being answered asks for: one that takes neither a
  // click nor a key (a busy loop's pass for the system's events) waits for no
  // person and takes no screenshot or menu line.
  EventMask pollMask_ = everyEvent;
  void apply(const ScriptAction& a);
  [[noreturn]] void runOut(PollKind kind);
  void checkVerbs();

  std::deque<ScriptAction> actions_;
  bool haveCurrent_ = false;
  ScriptAction current_;
  bool consumed_ = true;
  PollKind seenBy_ = PollKind::WaitNextEvent;
  bool inVerb_ = false;
  // The script line of the verb running, which what it queues is part of.
  const ScriptAction* verbLine_ = nullptr;
  size_t insertAt_ = 0;
  bool verbsChecked_ = false;
  UInt64 idlePolls_ = 0;
  UInt64 heldButtonPolls_ = 0;
  bool exhausted_ = false;
  std::string exhaustedMessage_;
  std::string clipboard_;
};
