// Command-period held down the moment a condition of a run first holds, as
// a user presses it while watching a folder run: the run's next poll sees it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"

namespace stopkeys {

inline void Hold() {
  RawInput in;
  in.kind = RawInput::KeyDown;
  in.keyCode = kVK_ANSI_Period;
  in.charCode = '.';
  in.modifiers = cmdKey;
  DeliverRawInput(in);
}

inline void Release() {
  RawInput in;
  in.kind = RawInput::KeyUp;
  in.keyCode = kVK_ANSI_Period;
  in.charCode = '.';
  DeliverRawInput(in);
}

// Registers the script verb "poll", which runs `step` each time the program
// asks for input and queues itself again while `step` answers true (what
// `step` queues plays first), at most `limit` times, so that a run that
// never reaches its step runs out of input instead of waiting for ever;
// returns the script line that starts it.
inline std::string Poll(std::function<bool()> step, long limit = 300000) {
  auto left = std::make_shared<long>(limit);
  RegisterScriptVerb("poll", [step, left](const ScriptVerbCall&) -> std::string {
    if (step() && --*left > 0) drive::Script("poll\n");
    return "";
  });
  return "poll\n";
}

// Lets the keys go and forgets the verb.
inline void Done() {
  Release();
  UnregisterScriptVerb("poll");
}

}  // namespace stopkeys
