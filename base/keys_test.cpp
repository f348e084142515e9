#include "base/keys.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "base/strings.h"
#include "state/macro.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/testing/driver.h"

namespace {

// Holds the keys down together, as the front end reports them: the left-hand
// modifiers travel as modifier bits with every key.
void Hold(std::initializer_list<UInt8> codes) {
  ResetEventManager();
  EventModifiers mods = 0;
  for (UInt8 c : codes) {
    switch (c) {
      case kVK_Command: mods |= cmdKey; break;
      case kVK_Shift: mods |= shiftKey; break;
      case kVK_CapsLock: mods |= alphaLock; break;
      case kVK_Option: mods |= optionKey; break;
      case kVK_Control: mods |= controlKey; break;
      default: break;
    }
    RawInput in;
    in.kind = RawInput::KeyDown;
    in.keyCode = c;
    in.modifiers = mods;
    DeliverRawInput(in);
  }
}

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(640, 480);
    ResetEventManager();
    Resetmodifierkeys();
  }
  void TearDown() override { ResetEventManager(); }
};

}  // namespace

TEST_F(KeysTest, CommandperiodNeedsEscapeOrCommandWithPeriodOrO) {
  struct Case {
    std::initializer_list<UInt8> keys;
    bool want;
  };
  const Case cases[] = {
      {{kVK_Command}, false},
      {{kVK_Escape}, true},
      {{kVK_Command, kVK_ANSI_Period}, true},
      {{kVK_Command, kVK_ANSI_O}, true},
      {{kVK_ANSI_Period}, false},
      {{kVK_ANSI_O}, false},
      {{kVK_Option, kVK_ANSI_Period}, false},
  };
  for (const Case& c : cases) {
    Hold(c.keys);
    EXPECT_EQ(Commandperiod(), c.want) << "case " << (&c - cases);
  }
}

TEST_F(KeysTest, LatchedFlagsSeeOnlyTheLeftHandModifiers) {
  Hold({kVK_RightShift, kVK_RightOption, kVK_RightControl});
  Checkmodifierkeys();
  EXPECT_FALSE(ShiftKeyWasDown);
  EXPECT_FALSE(OptionKeyWasDown);
  EXPECT_FALSE(Controlkeywasdown);
  EXPECT_FALSE(Shiftkeydown());

  Hold({kVK_Shift, kVK_Tab, kVK_Command});
  Checkmodifierkeys();
  EXPECT_TRUE(ShiftKeyWasDown);
  EXPECT_TRUE(Tabkeywasdown);
  EXPECT_TRUE(Commandkeywasdown);
  // The latch stays after the keys come up; the live tests don't.
  Hold({});
  EXPECT_TRUE(ShiftKeyWasDown);
  EXPECT_FALSE(Shiftkeydown());
  Resetmodifierkeys();
  EXPECT_FALSE(ShiftKeyWasDown || Tabkeywasdown || Commandkeywasdown);
}

TEST_F(KeysTest, SetmodifierflagsReadsEitherSideAndLeavesTab) {
  struct Case {
    UInt32 bits;
    bool cmd, shift, caps, option, control, extend;
  };
  const Case cases[] = {
      {0, false, false, false, false, false, false},
      {cmdKey, true, false, false, false, false, false},
      {shiftKey, false, true, false, false, false, false},
      {rightShiftKey, false, true, false, false, false, false},
      {alphaLock, false, false, true, false, false, false},
      {optionKey, false, false, false, true, false, false},
      {rightOptionKey, false, false, false, true, false, false},
      {controlKey, false, false, false, false, true, false},
      {rightControlKey, false, false, false, false, true, false},
      {1u << 6, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    Tabkeywasdown = true;
    Setmodifierflags(c.bits);
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(Commandkeywasdown, c.cmd);
    EXPECT_EQ(ShiftKeyWasDown, c.shift);
    EXPECT_EQ(Capslockkeywasdown, c.caps);
    EXPECT_EQ(OptionKeyWasDown, c.option);
    EXPECT_EQ(Controlkeywasdown, c.control);
    EXPECT_EQ(Extendkeymodifier, c.extend);
    EXPECT_TRUE(Tabkeywasdown);
  }
}

TEST_F(KeysTest, ShowkeysdownListsTheKeyMapInRowsOfSixteen) {
  Hold({kVK_Command});
  Showkeysdown();
  std::string text = Tempstr.str();
  ASSERT_EQ(text.size(), 8u * 22u);
  EXPECT_EQ(text.substr(0, 22), std::string("  0 -------- --------\r"));
  // Code 55 is the eighth key of the row labelled 48.
  EXPECT_EQ(text.substr(3 * 22, 22), std::string(" 48 -------") + char(165) + " --------\r");
  EXPECT_EQ(text.substr(7 * 22, 4), "112 ");
  EXPECT_EQ(std::count(text.begin(), text.end(), char(165)), 1);
}

TEST_F(KeysTest, WaitZeroReturnsAfterTheClockAdvancesOnce) {
  UInt32 before = TickCount();
  Wait(0);
  EXPECT_GT(TickCount(), before);
}

// A wait hands its time to the front end's delay (a real one sleeps; the
// headless one moves its clock on) and returns once the ticks have passed.
TEST_F(KeysTest, WaitSleepsThroughTheFrontEndUntilTheTicksHavePassed) {
  struct Counting : HeadlessFrontEnd {
    Counting() : HeadlessFrontEnd(640, 480) {}
    UInt32 slept = 0;
    void delay(UInt32 ticks) override {
      slept += ticks;
      HeadlessFrontEnd::delay(ticks);
    }
  } counting;
  SetFrontEnd(&counting);
  for (SInt32 ticks : {1, 30, 600}) {
    counting.slept = 0;
    const UInt32 before = TickCount();
    Wait(ticks);
    EXPECT_GT(TickCount(), before + UInt32(ticks)) << ticks;
    EXPECT_GE(counting.slept, UInt32(ticks)) << ticks << " ticks polled, not slept";
  }
  SetFrontEnd(nullptr);
  drive::Reset(640, 480);
}

TEST_F(KeysTest, AbortmacroStopsTheMacro) {
  Macro = true;
  Abortmacro();
  EXPECT_FALSE(Macro);
}

// The calls that keep the program alive during long work take a system
// event and nothing else: the result of the command running around them stays.
TEST_F(KeysTest, SuppressbeachballLeavesTheCommandsResultAlone) {
  for (const bool result : {true, false}) {
    SOK = result;
    Suppressbeachball();
    Refreshsessionlog();
    Forceupdatetitlebar();
    EXPECT_EQ(SOK, result);
  }
}
