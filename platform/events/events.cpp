// The event queue, the live state of mouse and keys, and the clock.
#include "platform/events/events.h"

#include <csignal>

#include <chrono>
#include <deque>

#include "platform/frontend/frontend.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

struct Queued {
  EventRecord event;
  UInt32 hlRef = 0;  // payload of a high-level event
};

// Generous: a person cannot outrun it, and a runaway poster cannot exhaust memory.
constexpr size_t kQueueCapacity = 512;

std::deque<Queued> gQueue;
WindowEventSource gSource;
Point gMouse;
bool gButton = false;
KeyMap gKeys;
EventModifiers gModifiers = 0;  // cmdKey ... controlKey as the front end reports them
UInt32 gLastHLRef = 0;
void (*gHLDisposer)(UInt32) = nullptr;

// The clock starts a minute in, so code that keeps 0 as "never" does not
// mistake the first second of a run for the moment after it.
constexpr UInt32 kClockBase = 3600;
UInt32 gSkippedTicks = 0;
const auto gClockStart = std::chrono::steady_clock::now();

void disposeRef(UInt32 ref) {
  if (ref && gHLDisposer) gHLDisposer(ref);
}

bool inMask(EventKind what, EventMask mask) {
  if (what == kHighLevelEvent) return (mask & highLevelEventMask) != 0;
  if (what == osEvt) return (mask & osMask) != 0;
  return what < 16 && (mask & (1u << what)) != 0;
}

void setKeyBit(UInt8 code, bool down) {
  if (code >= 128) return;  // a character with no key
  UInt8& byte = gKeys.bytes[code / 8];
  UInt8 bit = UInt8(1u << (code % 8));
  byte = down ? UInt8(byte | bit) : UInt8(byte & ~bit);
}

void setModifiers(EventModifiers mods) {
  gModifiers = mods & (cmdKey | shiftKey | alphaLock | optionKey | controlKey);
  setKeyBit(kVK_Command, gModifiers & cmdKey);
  setKeyBit(kVK_Shift, gModifiers & shiftKey);
  setKeyBit(kVK_CapsLock, gModifiers & alphaLock);
  setKeyBit(kVK_Option, gModifiers & optionKey);
  setKeyBit(kVK_Control, gModifiers & controlKey);
}

EventModifiers currentModifiers() { return EventModifiers(gModifiers | (gButton ? 0 : btnState)); }

EventRecord makeEvent(EventKind what, UInt32 message) {
  EventRecord e;
  e.what = what;
  e.message = message;
  e.when = TickCount();
  e.where = gMouse;
  e.modifiers = currentModifiers();
  return e;
}

void enqueue(const EventRecord& e, UInt32 hlRef = 0) {
  if (gQueue.size() >= kQueueCapacity) {
    // Drop the oldest input event; high-level events (quit, documents) are kept.
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
      if (it->event.what != kHighLevelEvent) {
        gQueue.erase(it);
        break;
      }
    }
    if (gQueue.size() >= kQueueCapacity) {
      disposeRef(hlRef);
      return;
    }
  }
  gQueue.push_back(Queued{e, hlRef});
}

FrontEnd* fe() { return CurrentFrontEnd(); }

// Finds the next event by priority: activate, queued, update. Removes it when asked.
bool findEvent(EventMask mask, EventRecord* out, bool remove) {
  EventRecord e;
  if ((mask & activMask) && gSource.activate && gSource.activate(&e, remove)) {
    EventModifiers keep = e.modifiers & activeFlag;
    e.when = TickCount();
    e.where = gMouse;
    e.modifiers = EventModifiers(keep | currentModifiers());
    if (out) *out = e;
    return true;
  }
  for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
    if (!inMask(it->event.what, mask)) continue;
    if (out) *out = it->event;
    if (remove) {
      if (it->event.what == kHighLevelEvent) {
        // The previous payload was not asked for before this one came.
        if (gLastHLRef != it->hlRef) disposeRef(gLastHLRef);
        gLastHLRef = it->hlRef;
      }
      gQueue.erase(it);
    }
    return true;
  }
  if ((mask & updateMask) && gSource.update && gSource.update(&e, remove)) {
    e.when = TickCount();
    e.where = gMouse;
    e.modifiers = currentModifiers();
    if (out) *out = e;
    return true;
  }
  return false;
}

void nullEventInto(EventRecord* event) {
  if (event) *event = makeEvent(nullEvent, 0);
}

bool mouseEventQueued() {
  for (const Queued& q : gQueue)
    if (q.event.what == mouseUp || q.event.what == mouseDown) return true;
  return false;
}

volatile std::sig_atomic_t gQuitSignalled = 0;

// A quit asked for by a signal becomes the quit event at the next poll.
void takeQuitSignal() {
  if (!gQuitSignalled) return;
  gQuitSignalled = 0;
  PostHighLevelEvent(FOUR_CHAR("aevt"), FOUR_CHAR("quit"), 0);
}

}  // namespace

void NoteQuitSignal() { gQuitSignalled = 1; }

bool QuitRequested() {
  if (gQuitSignalled) return true;
  const UInt32 quitID = FOUR_CHAR("quit");
  for (const Queued& q : gQueue)
    if (q.event.what == kHighLevelEvent && q.event.message == FOUR_CHAR("aevt") &&
        ((UInt32(UInt16(q.event.where.v)) << 16) | UInt16(q.event.where.h)) == quitID)
      return true;
  return false;
}

// ---------------------------------------------------------------- getting events
bool WaitNextEvent(EventMask mask, EventRecord* event, UInt32 sleepTicks, void*) {
  SystemTask();
  takeQuitSignal();
  UInt32 start = TickCount();
  bool canWait = fe()->pump(PollKind::WaitNextEvent, mask, 0);
  for (;;) {
    if (findEvent(mask, event, true)) return true;
    UInt32 elapsed = TickCount() - start;
    if (!canWait || elapsed >= sleepTicks) break;
    fe()->present();
    canWait = fe()->pump(PollKind::WaitNextEvent, mask, sleepTicks - elapsed);
  }
  nullEventInto(event);
  return false;
}

bool GetNextEvent(EventMask mask, EventRecord* event) {
  takeQuitSignal();
  fe()->pump(PollKind::GetNextEvent, mask, 0);
  if (findEvent(mask, event, true)) return true;
  nullEventInto(event);
  return false;
}

bool EventAvail(EventMask mask, EventRecord* event) {
  takeQuitSignal();
  fe()->pump(PollKind::EventAvail, mask, 0);
  if (findEvent(mask, event, false)) return true;
  nullEventInto(event);
  return false;
}

bool EventPending(EventMask mask) { return findEvent(mask, nullptr, false); }

void FlushEvents(EventMask mask, EventMask stopMask) {
  for (auto it = gQueue.begin(); it != gQueue.end();) {
    if (inMask(it->event.what, stopMask)) break;
    // High-level events (a quit, documents to open) keep a queue of their own
    // that a flush of the input does not touch (only a flush of them alone
    // does): a quit asked for while a dialog was up still quits once it has
    // closed.
    const bool high = it->event.what == kHighLevelEvent;
    if (inMask(it->event.what, mask) && (!high || mask == highLevelEventMask)) {
      disposeRef(it->hlRef);
      it = gQueue.erase(it);
    } else {
      ++it;
    }
  }
}

OSErr PostEvent(EventKind kind, UInt32 message) {
  constexpr OSErr evtNotEnb = 1;
  switch (kind) {
    case mouseDown: case mouseUp: case keyDown: case keyUp: case autoKey: case diskEvt: case osEvt:
      enqueue(makeEvent(kind, message));
      return noErr;
    default:
      return evtNotEnb;
  }
}

OSErr PostHighLevelEvent(UInt32 eventClass, UInt32 eventID, UInt32 ref) {
  EventRecord e = makeEvent(kHighLevelEvent, eventClass);
  e.where.v = SInt16(UInt16(eventID >> 16));
  e.where.h = SInt16(UInt16(eventID & 0xFFFF));
  enqueue(e, ref);
  return noErr;
}

UInt32 LastHighLevelEventRef() { return gLastHLRef; }
void SetHighLevelEventDisposer(void (*dispose)(UInt32)) { gHLDisposer = dispose; }

// ---------------------------------------------------------------- live state
bool Button() {
  fe()->pump(PollKind::Button, 0, 0);
  return gButton;
}

// Still down from the press the program is handling: a queued release (or a
// new press) ends it even when the live button is down again.
bool StillDown() {
  fe()->pump(PollKind::StillDown, 0, 0);
  return gButton && !mouseEventQueued();
}

bool WaitMouseUp() {
  fe()->pump(PollKind::WaitMouseUp, 0, 0);
  if (gButton && !mouseEventQueued()) return true;
  for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
    if (it->event.what == mouseUp) {
      gQueue.erase(it);
      break;
    }
  }
  return false;
}

void GetMouse(Point* where) {
  fe()->pump(PollKind::GetMouse, 0, 0);
  if (!where) return;
  *where = gMouse;
  GlobalToLocal(where);
}

void GetGlobalMouse(Point* where) {
  fe()->pump(PollKind::GetMouse, 0, 0);
  if (where) *where = gMouse;
}

void GetKeys(KeyMap& keys) {
  fe()->pump(PollKind::GetKeys, 0, 0);
  keys = gKeys;
}

UInt32 GetCurrentKeyModifiers() {
  fe()->pump(PollKind::GetKeys, 0, 0);
  return currentModifiers();
}

// ---------------------------------------------------------------- time
UInt32 TickCount() {
  auto elapsed = std::chrono::steady_clock::now() - gClockStart;
  auto ticks = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 60 / 1000000;
  return kClockBase + UInt32(ticks) + gSkippedTicks;
}

void AdvanceTickCount(UInt32 ticks) { gSkippedTicks += ticks; }

UInt32 GetDblTime() { return 30; }
UInt32 GetCaretTime() { return 32; }

void Delay(UInt32 ticks, UInt32* finalTicks) {
  fe()->delay(ticks);
  if (finalTicks) *finalTicks = TickCount();
}

void SystemTask() { fe()->present(); }

// ---------------------------------------------------------------- sources
void SetWindowEventSource(const WindowEventSource& source) { gSource = source; }

void DeliverRawInput(const RawInput& in) {
  setModifiers(in.modifiers);
  switch (in.kind) {
    case RawInput::MouseMove:
      gMouse = in.where;
      break;
    case RawInput::MouseDown:
      gMouse = in.where;
      gButton = true;
      enqueue(makeEvent(mouseDown, 0));
      break;
    case RawInput::MouseUp:
      gMouse = in.where;
      gButton = false;
      enqueue(makeEvent(mouseUp, 0));
      break;
    case RawInput::KeyDown:
    case RawInput::AutoKey:
      setKeyBit(in.keyCode, true);
      enqueue(makeEvent(in.kind == RawInput::KeyDown ? keyDown : autoKey,
                        UInt32(in.charCode) | (UInt32(in.keyCode) << 8)));
      break;
    case RawInput::KeyUp:
      setKeyBit(in.keyCode, false);
      enqueue(makeEvent(keyUp, UInt32(in.charCode) | (UInt32(in.keyCode) << 8)));
      break;
    case RawInput::FocusLost:
      // Keys let go in another program never report their release here.
      gKeys = KeyMap{};
      setModifiers(0);
      enqueue(makeEvent(osEvt, UInt32(suspendResumeMessage) << 24));
      break;
    case RawInput::FocusGained:
      // The desktop's clipboard may have changed while we were away.
      enqueue(makeEvent(osEvt, (UInt32(suspendResumeMessage) << 24) | resumeFlag | convertClipboardFlag));
      break;
    case RawInput::Quit:
      PostHighLevelEvent(FOUR_CHAR("aevt"), FOUR_CHAR("quit"), 0);
      break;
    case RawInput::OpenDocuments:
      // The paths travel through the Apple event layer (AEPostOpenDocuments).
      PostHighLevelEvent(FOUR_CHAR("aevt"), FOUR_CHAR("odoc"), 0);
      break;
  }
}

void ResetEventManager() {
  for (const Queued& q : gQueue) disposeRef(q.hlRef);
  gQueue.clear();
  disposeRef(gLastHLRef);
  gLastHLRef = 0;
  gMouse = Point{};
  gButton = false;
  gKeys = KeyMap{};
  gModifiers = 0;
}

Point LiveMouse() { return gMouse; }
bool LiveButton() { return gButton; }
