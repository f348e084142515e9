#include "base/keys.h"

#include "base/messages.h"
#include "base/strings.h"
#include "platform/menus/menus.h"
#include "state/macro.h"

namespace {

KeyMap gKeys;  // the live tests' own copy

bool isDown(const KeyMap& k, UInt8 code) { return (k.bytes[code >> 3] >> (code & 7)) & 1; }

bool liveKey(UInt8 code) {
  GetKeys(gKeys);
  return isDown(gKeys, code);
}

}  // namespace

bool Zedkeydown() { return liveKey(kVK_ANSI_Z); }
bool Tabkeydown() { return liveKey(kVK_Tab); }
bool Spacebardown() { return liveKey(kVK_Space); }
bool Commandkeydown() { return liveKey(kVK_Command); }
bool Shiftkeydown() { return liveKey(kVK_Shift); }
bool Capslockkeydown() { return liveKey(kVK_CapsLock); }
bool Optionkeydown() { return liveKey(kVK_Option); }
bool Controlkeydown() { return liveKey(kVK_Control); }

void Getkeymap(KeyMap& keys) { GetKeys(keys); }

bool Commandperiod() {
  KeyMap k;
  GetKeys(k);
  if (isDown(k, kVK_Escape)) return true;
  return isDown(k, kVK_Command) && (isDown(k, kVK_ANSI_Period) || isDown(k, kVK_ANSI_O));
}

void Checkmodifierkeys() {
  KeyMap k;
  GetKeys(k);
  Tabkeywasdown = isDown(k, kVK_Tab);
  Commandkeywasdown = isDown(k, kVK_Command);
  ShiftKeyWasDown = isDown(k, kVK_Shift);
  Capslockkeywasdown = isDown(k, kVK_CapsLock);
  OptionKeyWasDown = isDown(k, kVK_Option);
  Controlkeywasdown = isDown(k, kVK_Control);
}

void Checkmodifierkeys(EventModifiers recorded) {
  Checkmodifierkeys();
  Commandkeywasdown = Commandkeywasdown || (recorded & cmdKey);
  ShiftKeyWasDown = ShiftKeyWasDown || (recorded & shiftKey);
  Capslockkeywasdown = Capslockkeywasdown || (recorded & alphaLock);
  OptionKeyWasDown = OptionKeyWasDown || (recorded & optionKey);
  Controlkeywasdown = Controlkeywasdown || (recorded & controlKey);
}

void Resetmodifierkeys() {
  Tabkeywasdown = false;
  Commandkeywasdown = false;
  ShiftKeyWasDown = false;
  Capslockkeywasdown = false;
  OptionKeyWasDown = false;
  Controlkeywasdown = false;
}

void Setmodifierflags(UInt32 m) {
  auto bit = [m](int b) { return ((m >> b) & 1) != 0; };
  Commandkeywasdown = bit(8);
  ShiftKeyWasDown = bit(9) || bit(13);
  Capslockkeywasdown = bit(10);
  OptionKeyWasDown = bit(11) || bit(14);
  Controlkeywasdown = bit(12) || bit(15);
  Extendkeymodifier = bit(6);
}

void Showkeysdown() {
  constexpr char kBullet = char(165);  // Mac Roman bullet
  KeyMap k;
  GetKeys(k);
  Tempstr = "";
  for (int r = 0; r < 8; ++r) {
    Str255 label = Numtogpcstr(16 * r);
    for (int i = label.length(); i < 3; ++i) Tempstr += ' ';
    Tempstr += label;
    Tempstr += ' ';
    for (int c = 0; c < 16; ++c) {
      if (c == 8) Tempstr += ' ';
      Tempstr += isDown(k, UInt8(16 * r + c)) ? kBullet : '-';
    }
    Tempstr += cr;
  }
  Showmessage(Tempstr);
}

void Wait(SInt32 ticks) {
  UInt32 target = TickCount() + UInt32(ticks);
  // A target past the signed range (the clock about to wrap) would never be
  // reached by the comparison below; one reading is all we can do.
  if (SInt32(target) < 0) {
    (void)TickCount();
    return;
  }
  // The time is slept, not polled: the front end's delay gives the processor
  // away (the headless one moves its clock on), and the clock is read again
  // after each delay in case it woke early.
  for (UInt32 now = TickCount(); now <= target; now = TickCount()) Delay(target - now + 1, nullptr);
}

void Endmenuchoice() { HiliteMenu(0); }

EventRecord Waitformousedown() {
  Endmenuchoice();
  while (StillDown()) {
  }
  EventRecord e;
  while (!GetNextEvent(mDownMask, &e)) {
  }
  return e;
}

void Waitformouse() { (void)Waitformousedown(); }

// Takes one waiting system event so the platform sees the program alive;
// the event itself is not wanted, and SOK (a command's result) is left alone.
void Suppressbeachball() { (void)GetNextEvent(osMask, &Devent); }
void Refreshsessionlog() { Suppressbeachball(); }
void Forceupdatetitlebar() { Suppressbeachball(); }

void Abortmacro() { Macro = false; }
