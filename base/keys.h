// Keyboard, modifier and event state: live key tests read from the key map,
// the modifier flags latched when a command begins, and the small polls and
// waits that keep long work responsive.
#pragma once
#include "platform/events/events.h"
#include "platform/types.h"

// The keys held when the current command or click began (not the live state).
inline bool OptionKeyWasDown = false;
inline bool ShiftKeyWasDown = false;
inline bool Commandkeywasdown = false;
inline bool Controlkeywasdown = false;
inline bool Capslockkeywasdown = false;
inline bool Tabkeywasdown = false;
inline bool Extendkeymodifier = false;

// The event record the polls fill, and whether the last poll took one.
inline EventRecord Devent;
inline bool SOK = false;

// Live tests: each reads the key map anew. Only the left-hand modifiers.
bool Zedkeydown();
bool Tabkeydown();
bool Spacebardown();
bool Commandkeydown();
bool Shiftkeydown();
bool Capslockkeydown();
bool Optionkeydown();
bool Controlkeydown();

void Getkeymap(KeyMap& keys);
// Escape, or Command with period or O: the user wants the work stopped.
bool Commandperiod();
void Checkmodifierkeys();
// The same, counting also the modifiers the event itself recorded: a chord
// typed quickly, or typed while the program was busy, has its modifiers up
// again by the time its key is dispatched.
void Checkmodifierkeys(EventModifiers recorded);
void Resetmodifierkeys();
// From the event modifier bits; Tabkeywasdown is left alone.
void Setmodifierflags(UInt32 modifiers);
void Showkeysdown();
// Sleeps until n ticks have passed, without taking events.
void Wait(SInt32 ticks);
// The menu title the command was chosen from is shown unlit again: called
// before a command waits for the user, as the event loop does after it.
void Endmenuchoice();
// Waits for the button to come up, then for the next press, whose mouse-down
// event is taken (so that it acts no second time) and returned.
EventRecord Waitformousedown();
// The same, for a caller that reads the mouse itself.
void Waitformouse();
// Take at most one pending operating-system event so the system sees us alive.
void Suppressbeachball();
void Refreshsessionlog();
void Forceupdatetitlebar();
// Stops a running macro at its next statement.
void Abortmacro();
