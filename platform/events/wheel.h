// The mouse wheel: an operating-system event (osEvt) of its own kind, whose
// message holds the lines turned, positive towards the user (later rows
// come into view). The event's where is the mouse, as for every event.
#pragma once
#include "platform/events/events.h"

constexpr UInt8 mouseWheelMessage = 0xFB;

inline UInt32 MouseWheelMessage(SInt16 lines) { return (UInt32(mouseWheelMessage) << 24) | UInt16(lines); }
inline bool IsMouseWheelEvent(const EventRecord& e) {
  return e.what == osEvt && ((e.message & osEvtMessageMask) >> 24) == mouseWheelMessage;
}
inline SInt16 MouseWheelLines(const EventRecord& e) { return SInt16(UInt16(e.message & 0xFFFF)); }
// Queues one turn of the wheel where the mouse is.
inline OSErr PostMouseWheel(SInt16 lines) { return PostEvent(osEvt, MouseWheelMessage(lines)); }
