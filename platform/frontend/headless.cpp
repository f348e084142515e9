#include "platform/frontend/headless.h"

#include <filesystem>

#include "platform/events/appleevents.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

// A loop that keeps polling after the script can give it nothing more is
// stuck; this many polls in a row end the run instead of hanging it.
constexpr UInt64 kStallPolls = 1000000;
// A tracking loop asking this often for a release no action will bring is waiting for a person.
constexpr UInt64 kHeldButtonPolls = 1000;

bool isEventPoll(PollKind kind) {
  return kind == PollKind::WaitNextEvent || kind == PollKind::GetNextEvent || kind == PollKind::EventAvail;
}

}  // namespace

// The screen is made as a window front end makes it on a resize: windows
// already open are told, so that their ports leave the buffer it replaces.
HeadlessFrontEnd::HeadlessFrontEnd(SInt16 width, SInt16 height) {
  QDInitScreen(width, height);
  ScreenResized(width, height);
}

HeadlessFrontEnd::Aspect HeadlessFrontEnd::aspectOf(const ScriptAction& a) {
  switch (a.kind) {
    case ScriptAction::Move: return Aspect::Position;
    case ScriptAction::Down:
    case ScriptAction::Up: return Aspect::Button;
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp: return Aspect::Keys;
    default: return Aspect::None;
  }
}

HeadlessFrontEnd::Aspect HeadlessFrontEnd::observedBy(PollKind kind) {
  switch (kind) {
    case PollKind::Button:
    case PollKind::StillDown:
    case PollKind::WaitMouseUp: return Aspect::Button;
    case PollKind::GetMouse: return Aspect::Position;
    case PollKind::GetKeys: return Aspect::Keys;
    default: return Aspect::None;
  }
}

bool HeadlessFrontEnd::takesNonInput(PollKind kind) {
  // Not Button: a loop that only watches for a click (the splash, Waitformouse)
  // must not run a verb meant for the event loop that comes after it.
  return kind == PollKind::WaitNextEvent || kind == PollKind::GetNextEvent || kind == PollKind::StillDown ||
         kind == PollKind::WaitMouseUp;
}

bool HeadlessFrontEnd::pump(PollKind kind, EventMask mask, UInt32 waitTicks) {
  if (waitTicks > 0) return false;  // nothing comes by waiting; the script is stepped per call
  pollMask_ = mask;
  bool took = false;
  if (isEventPoll(kind)) {
    if (EventPending(mask)) {
      idlePolls_ = 0;
      return false;
    }
    took = step(kind);
    if (!took && actions_.empty() && kind == PollKind::WaitNextEvent && !EventPending(mask)) runOut(kind);
  } else if (!haveCurrent_ || consumed_ || seenBy_ == kind) {
    took = step(kind);
    if (!took && actions_.empty() && LiveButton() && observedBy(kind) == Aspect::Button &&
        ++heldButtonPolls_ >= kHeldButtonPolls)
      runOut(kind);
  } else if (observedBy(kind) == aspectOf(current_)) {
    consumed_ = true;
    took = true;  // an answer the program had not seen yet
  }
  if (took) {
    idlePolls_ = 0;
    heldButtonPolls_ = 0;
  } else if (++idlePolls_ >= kStallPolls) {
    runOut(kind);
  }
  return false;
}

bool HeadlessFrontEnd::step(PollKind kind) {
  if (!verbsChecked_) checkVerbs();
  if (actions_.empty()) return false;
  if (!actions_.front().isInput() && !takesNonInput(kind)) return false;
  // A screenshot or a menu choice waits for a call that waits for a person
  // (its mask takes clicks or keys); a busy loop's pass for the system's
  // events is none. Other verbs (a test's own look at a run) are taken there.
  const ScriptAction& next = actions_.front();
  const bool forPerson = !isEventPoll(kind) || (pollMask_ & (mDownMask | keyDownMask)) != 0;
  if (!forPerson && (next.kind == ScriptAction::Screenshot || (next.kind == ScriptAction::Verb && next.verb == "menu")))
    return false;
  ScriptAction a = std::move(actions_.front());
  actions_.pop_front();
  if (insertAt_ > 0) --insertAt_;
  // A program busy between events (recording, a macro's wait) sees a wait's
  // ticks pass one at a time, as a real clock gives them; one idle in
  // WaitNextEvent lets them pass at once.
  if (a.kind == ScriptAction::Wait && a.ticks > 1 && kind != PollKind::WaitNextEvent &&
      kind != PollKind::GetNextEvent) {
    ScriptAction rest = a;
    rest.ticks = a.ticks - 1;
    a.ticks = 1;
    actions_.push_front(rest);
    if (insertAt_ > 0) ++insertAt_;
  }
  current_ = a;
  haveCurrent_ = true;
  seenBy_ = kind;
  Aspect aspect = aspectOf(a);
  consumed_ = aspect == Aspect::None || (!isEventPoll(kind) && observedBy(kind) == aspect);
  apply(a);
  return true;
}

void HeadlessFrontEnd::apply(const ScriptAction& a) {
  RawInput in;
  in.modifiers = a.modifiers;
  in.where = LiveMouse();
  switch (a.kind) {
    case ScriptAction::Move:
      in.kind = RawInput::MouseMove;
      in.where = a.where;
      DeliverRawInput(in);
      break;
    case ScriptAction::Down:
    case ScriptAction::Up:
      in.kind = a.kind == ScriptAction::Down ? RawInput::MouseDown : RawInput::MouseUp;
      DeliverRawInput(in);
      break;
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
      in.kind = a.kind == ScriptAction::KeyDown ? RawInput::KeyDown : RawInput::KeyUp;
      in.keyCode = a.keyCode;
      in.charCode = a.charCode;
      DeliverRawInput(in);
      break;
    case ScriptAction::Release:
      in.kind = RawInput::MouseMove;  // changes only the live modifiers
      in.modifiers = 0;
      DeliverRawInput(in);
      break;
    case ScriptAction::Wait:
      AdvanceTickCount(a.ticks);
      break;
    case ScriptAction::Screenshot:
      if (a.args.empty() || !screenshot(a.args[0]))
        throw ScriptError(a.line, "cannot write the screenshot " + (a.args.empty() ? std::string() : a.args[0]),
                          a.file);
      break;
    case ScriptAction::Open:
      for (const std::string& path : a.args) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
          throw ScriptError(a.line, "open: there is no file " + path, a.file);
      }
      AEPostOpenDocuments(a.args);
      break;
    case ScriptAction::Quit:
      AEPostEvent(kCoreEventClass, kAEQuitApplication);
      break;
    case ScriptAction::Verb: {
      const ScriptVerbHandler* handler = FindScriptVerb(a.verb);
      if (!handler) throw ScriptError(a.line, "unknown verb '" + a.verb + "'", a.file);
      ScriptVerbHandler call = *handler;  // the handler may unregister itself
      bool wasInVerb = inVerb_;
      size_t wasInsertAt = insertAt_;
      const ScriptAction* wasVerbLine = verbLine_;
      inVerb_ = true;
      insertAt_ = 0;
      if (a.line) verbLine_ = &a;
      std::string problem;
      try {
        problem = call(ScriptVerbCall{a.verb, a.args, a.rest, a.line});
      } catch (...) {
        inVerb_ = wasInVerb;
        insertAt_ = wasInsertAt;
        verbLine_ = wasVerbLine;
        throw;
      }
      // What the verb queued sits in front of the earlier insertion point.
      inVerb_ = wasInVerb;
      insertAt_ = wasInVerb ? wasInsertAt + insertAt_ : 0;
      verbLine_ = wasVerbLine;
      if (!problem.empty()) throw ScriptError(a.line, a.verb + ": " + problem, a.file);
      break;
    }
  }
}

void HeadlessFrontEnd::checkVerbs() {
  for (const ScriptAction& a : actions_)
    if (a.kind == ScriptAction::Verb && !FindScriptVerb(a.verb))
      throw ScriptError(a.line, "unknown verb '" + a.verb + "'", a.file);
  verbsChecked_ = true;
}

void HeadlessFrontEnd::runOut(PollKind kind) {
  std::string where;
  if (!actions_.empty()) {
    const ScriptAction& next = actions_.front();
    where = "the script is stuck before " +
            (next.line ? "line " + std::to_string(next.line) + ": " + next.source : std::string("a queued action")) +
            ", while the program polls " + PollKindName(kind);
  } else {
    where = std::string("the script ran out while the program waits in ") + PollKindName(kind);
    if (haveCurrent_ && current_.line)
      where += " (last script line " + std::to_string(current_.line) + ": " + current_.source + ")";
    else if (haveCurrent_)
      where += " (after the last queued input)";
    else
      where += " (no input was given)";
  }
  exhausted_ = true;
  exhaustedMessage_ = where;
  throw ScriptExhausted(where);
}

void HeadlessFrontEnd::delay(UInt32 ticks) { AdvanceTickCount(ticks); }

void HeadlessFrontEnd::queue(const std::vector<ScriptAction>& actions) {
  for (const ScriptAction& a : actions) queue(a);
}

void HeadlessFrontEnd::queue(const ScriptAction& action) {
  if (action.kind == ScriptAction::Verb) verbsChecked_ = false;
  if (inVerb_) {
    // The clicks and keys a script line's verb makes (a dialog's "type", the
    // alerts it answers) are that line's: a problem with one names it.
    ScriptAction part = action;
    if (!part.line && verbLine_) {
      part.line = verbLine_->line;
      part.source = verbLine_->source;
      part.file = verbLine_->file;
    }
    actions_.insert(actions_.begin() + std::ptrdiff_t(std::min(insertAt_, actions_.size())), part);
    ++insertAt_;
  } else {
    actions_.push_back(action);
  }
  idlePolls_ = 0;
}

void HeadlessFrontEnd::setScript(std::vector<ScriptAction> actions) {
  clear();
  for (ScriptAction& a : actions) actions_.push_back(std::move(a));
  verbsChecked_ = false;
}

void HeadlessFrontEnd::clear() {
  actions_.clear();
  haveCurrent_ = false;
  current_ = ScriptAction{};
  consumed_ = true;
  insertAt_ = 0;
  verbsChecked_ = true;
  idlePolls_ = 0;
  heldButtonPolls_ = 0;
  exhausted_ = false;
  exhaustedMessage_.clear();
}

bool HeadlessFrontEnd::screenshot(const std::string& path, const Rect* area) {
  PixMapHandle pm = QDScreenPixMap();
  return pm && WritePixMapPNG(*pm, area, path.c_str());
}
