// The event queue, the live state of mouse and keys, and time.
// Input reaches the queue from the front end (platform/frontend); update and
// activate events are made on demand by the window manager through the
// source it registers, as the original did.
#pragma once
#include "platform/types.h"

using EventKind = UInt16;
using EventMask = UInt16;
using EventModifiers = UInt16;

struct EventRecord {
  EventKind what = 0;
  UInt32 message = 0;
  UInt32 when = 0;
  Point where;  // global
  EventModifiers modifiers = 0;
};

enum : EventKind {
  nullEvent = 0, mouseDown = 1, mouseUp = 2, keyDown = 3, keyUp = 4, autoKey = 5,
  updateEvt = 6, diskEvt = 7, activateEvt = 8, osEvt = 15, kHighLevelEvent = 23
};

enum : EventMask {
  mDownMask = 1 << mouseDown, mUpMask = 1 << mouseUp, keyDownMask = 1 << keyDown, keyUpMask = 1 << keyUp,
  autoKeyMask = 1 << autoKey, updateMask = 1 << updateEvt, diskMask = 1 << diskEvt, activMask = 1 << activateEvt,
  highLevelEventMask = 0x0400, osMask = 0x8000, everyEvent = 0xFFFF
};

enum : EventModifiers {
  activeFlag = 1, btnState = 128, cmdKey = 256, shiftKey = 512, alphaLock = 1024, optionKey = 2048,
  controlKey = 4096, rightShiftKey = 8192, rightOptionKey = 16384, rightControlKey = 32768
};

constexpr UInt32 charCodeMask = 0x000000FF;
constexpr UInt32 keyCodeMask = 0x0000FF00;
// Operating-system events: the message's high byte says which.
constexpr UInt32 osEvtMessageMask = 0xFF000000;
constexpr UInt8 suspendResumeMessage = 0x01;
constexpr UInt8 mouseMovedMessage = 0xFA;
constexpr UInt32 resumeFlag = 1;
constexpr UInt32 convertClipboardFlag = 2;

// The key map: 128 bits, bit k set while the key of virtual code k is down.
// Bit k lives in byte k / 8, bit k % 8 of that byte.
struct KeyMap {
  UInt8 bytes[16] = {};
};

// Virtual key codes the program tests.
enum : UInt8 {
  kVK_ANSI_A = 0x00, kVK_ANSI_S = 0x01, kVK_ANSI_D = 0x02, kVK_ANSI_F = 0x03, kVK_ANSI_H = 0x04,
  kVK_ANSI_G = 0x05, kVK_ANSI_Z = 0x06, kVK_ANSI_X = 0x07, kVK_ANSI_C = 0x08, kVK_ANSI_V = 0x09,
  kVK_ISO_Section = 0x0A,
  kVK_ANSI_B = 0x0B, kVK_ANSI_Q = 0x0C, kVK_ANSI_W = 0x0D, kVK_ANSI_E = 0x0E, kVK_ANSI_R = 0x0F,
  kVK_ANSI_Y = 0x10, kVK_ANSI_T = 0x11, kVK_ANSI_1 = 0x12, kVK_ANSI_2 = 0x13, kVK_ANSI_3 = 0x14,
  kVK_ANSI_4 = 0x15, kVK_ANSI_6 = 0x16, kVK_ANSI_5 = 0x17, kVK_ANSI_Equal = 0x18, kVK_ANSI_9 = 0x19,
  kVK_ANSI_7 = 0x1A, kVK_ANSI_Minus = 0x1B, kVK_ANSI_8 = 0x1C, kVK_ANSI_0 = 0x1D,
  kVK_ANSI_RightBracket = 0x1E, kVK_ANSI_O = 0x1F, kVK_ANSI_U = 0x20, kVK_ANSI_LeftBracket = 0x21,
  kVK_ANSI_I = 0x22, kVK_ANSI_P = 0x23, kVK_Return = 0x24, kVK_ANSI_L = 0x25, kVK_ANSI_J = 0x26,
  kVK_ANSI_Quote = 0x27, kVK_ANSI_K = 0x28, kVK_ANSI_Semicolon = 0x29, kVK_ANSI_Backslash = 0x2A,
  kVK_ANSI_Comma = 0x2B, kVK_ANSI_Slash = 0x2C, kVK_ANSI_N = 0x2D, kVK_ANSI_M = 0x2E,
  kVK_ANSI_Period = 0x2F, kVK_Tab = 0x30, kVK_Space = 0x31, kVK_ANSI_Grave = 0x32, kVK_Delete = 0x33,
  kVK_Escape = 0x35, kVK_Command = 0x37, kVK_Shift = 0x38, kVK_CapsLock = 0x39, kVK_Option = 0x3A,
  kVK_Control = 0x3B, kVK_RightShift = 0x3C, kVK_RightOption = 0x3D, kVK_RightControl = 0x3E,
  kVK_ANSI_KeypadDecimal = 0x41, kVK_ANSI_KeypadMultiply = 0x43, kVK_ANSI_KeypadPlus = 0x45,
  kVK_ANSI_KeypadClear = 0x47, kVK_ANSI_KeypadDivide = 0x4B, kVK_ANSI_KeypadEnter = 0x4C,
  kVK_ANSI_KeypadMinus = 0x4E, kVK_ANSI_Keypad0 = 0x52, kVK_ANSI_Keypad1 = 0x53, kVK_ANSI_Keypad2 = 0x54,
  kVK_ANSI_Keypad3 = 0x55, kVK_ANSI_Keypad4 = 0x56, kVK_ANSI_Keypad5 = 0x57, kVK_ANSI_Keypad6 = 0x58,
  kVK_ANSI_Keypad7 = 0x59, kVK_ANSI_Keypad8 = 0x5B, kVK_ANSI_Keypad9 = 0x5C, kVK_F5 = 0x60,
  kVK_F6 = 0x61, kVK_F7 = 0x62, kVK_F3 = 0x63, kVK_F8 = 0x64, kVK_F9 = 0x65, kVK_F11 = 0x67,
  kVK_F13 = 0x69, kVK_F14 = 0x6B, kVK_F10 = 0x6D, kVK_F12 = 0x6F, kVK_F15 = 0x71, kVK_Help = 0x72,
  kVK_Home = 0x73, kVK_PageUp = 0x74, kVK_ForwardDelete = 0x75, kVK_F4 = 0x76, kVK_End = 0x77,
  kVK_F2 = 0x78, kVK_PageDown = 0x79, kVK_F1 = 0x7A, kVK_LeftArrow = 0x7B, kVK_RightArrow = 0x7C,
  kVK_DownArrow = 0x7D, kVK_UpArrow = 0x7E
};

bool WaitNextEvent(EventMask mask, EventRecord* event, UInt32 sleepTicks, void* mouseRgn);
bool GetNextEvent(EventMask mask, EventRecord* event);
bool EventAvail(EventMask mask, EventRecord* event);
void FlushEvents(EventMask mask, EventMask stopMask);
OSErr PostEvent(EventKind kind, UInt32 message);
bool Button();
bool StillDown();
bool WaitMouseUp();
void GetMouse(Point* where);  // in the current port's local coordinates
void GetGlobalMouse(Point* where);
void GetKeys(KeyMap& keys);
UInt32 GetCurrentKeyModifiers();  // the modifier bits as in EventRecord.modifiers
UInt32 TickCount();
UInt32 GetDblTime();
UInt32 GetCaretTime();
void Delay(UInt32 ticks, UInt32* finalTicks);
void SystemTask();

// Where update and activate events come from: the window manager registers
// these; each answers true and fills the event when it has one, and takes
// it (marks it delivered) only when remove is true.
struct WindowEventSource {
  bool (*activate)(EventRecord* event, bool remove) = nullptr;
  bool (*update)(EventRecord* event, bool remove) = nullptr;
};
void SetWindowEventSource(const WindowEventSource& source);

// Raw input from the front end.
struct RawInput {
  enum Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, AutoKey, FocusLost, FocusGained, Quit, OpenDocuments } kind = MouseMove;
  Point where;           // global, for the mouse
  UInt8 keyCode = 0;     // virtual key code
  UInt8 charCode = 0;    // Mac Roman character
  EventModifiers modifiers = 0;
};
// Applies one input to the live state and queues its event.
void DeliverRawInput(const RawInput& input);

// Whether an event of the mask is waiting (the window source included); takes nothing.
bool EventPending(EventMask mask);
// Lets ticks pass on the clock at once (the headless front end's waits).
void AdvanceTickCount(UInt32 ticks);
// High-level events: message holds the event class, where the event ID (v the
// high half, h the low half); ref names the Apple event layer's payload (0: none).
OSErr PostHighLevelEvent(UInt32 eventClass, UInt32 eventID, UInt32 ref);
// The payload ref of the high-level event last taken from the queue.
UInt32 LastHighLevelEventRef();
// Told of payload refs whose events were dropped before anyone read them.
void SetHighLevelEventDisposer(void (*dispose)(UInt32 ref));
// Safe in a signal handler: the next poll of the queue posts the quit event.
void NoteQuitSignal();
// A quit is asked for: a signal noted, or the quit event waiting in the queue.
bool QuitRequested();
// Forgets the queued events and the live state of mouse and keys.
void ResetEventManager();
// The live mouse (global) and button as they are, without asking the front end for input.
Point LiveMouse();
bool LiveButton();
