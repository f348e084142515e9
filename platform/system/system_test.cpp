/*
 * Checks date conversion, date and time strings, the clocks and Gestalt against known answers.
 * Counts go through SecondsToDate and back through DateToSeconds, so an error in either direction
 * shows. Readings that depend on the running machine, such as RAM size or the current time, are
 * held to bounds instead of exact values.
 */
#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Dates, KnownDates) {
  struct Case {
    UInt32 secs;
    int year, month, day, hour, minute, second, dayOfWeek;
  };
  const Case cases[] = {
      {0, 1904, 1, 1, 0, 0, 0, 6},               // a Friday
      {5097600, 1904, 2, 29, 0, 0, 0, 2},        // the first leap day
      {2082844800, 1970, 1, 1, 0, 0, 0, 5},
      {3034713599u, 2000, 2, 29, 23, 59, 59, 3},  // a century leap year
      {3880699200u, 2026, 12, 21, 12, 0, 0, 2},
      {4294967295u, 2040, 2, 6, 6, 28, 15, 2},    // the last second 32 bits hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secs);
    DateTimeRec d;
    SecondsToDate(c.secs, &d);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_EQ(d.minute, c.minute);
    EXPECT_EQ(d.second, c.second);
    EXPECT_EQ(d.dayOfWeek, c.dayOfWeek);
    // Starts at a value no case expects, so a call that stores nothing fails even for count 0.
    UInt32 back = 1;
    DateToSeconds(&d, &back);
    EXPECT_EQ(back, c.secs);
  }
}

TEST(Dates, RoundTripAndCarry) {
  // The step is 24 seconds short of 37 days, so the time of day shifts along with the date. The
  // sum wraps once: 4293270168 steps to 1499648, and the second pass ends the loop at 4294769816.
  for (UInt32 s = 0; s < 4294000000u; s += 86399u * 37u + 13u) {
    DateTimeRec d;
    SecondsToDate(s, &d);
    UInt32 back;
    DateToSeconds(&d, &back);
    ASSERT_EQ(back, s);
  }
  // Fields beyond their range carry: month 13 of 2025 is January 2026,
  // day 0 is the last day of the month before, second 60 the next minute.
  DateTimeRec d{2025, 13, 1, 0, 0, 0, 0};
  DateTimeRec e{2026, 1, 1, 0, 0, 0, 0};
  UInt32 a, b;
  DateToSeconds(&d, &a);
  DateToSeconds(&e, &b);
  EXPECT_EQ(a, b);
  // Two carries meet here: day 0 of March is February 29, and its 23:59:60 is March 1, 0:00:00.
  d = {2024, 3, 0, 23, 59, 60, 0};
  DateToSeconds(&d, &a);
  SecondsToDate(a, &e);
  EXPECT_EQ(e.month, 3);
  EXPECT_EQ(e.day, 1);
  EXPECT_EQ(e.hour, 0);
}

TEST(Dates, StringForms) {
  const UInt32 t = 3880710309u;  // Monday 2026-12-21 15:05:09
  Str255 s;
  DateString(t, shortDate, s);
  EXPECT_EQ(s, "12/21/26");
  DateString(t, longDate, s);
  EXPECT_EQ(s, "Monday, December 21, 2026");
  DateString(t, abbrevDate, s);
  EXPECT_EQ(s, "Mon, Dec 21, 2026");
  TimeString(t, false, s);
  EXPECT_EQ(s, "15:05");
  TimeString(t, true, s);
  EXPECT_EQ(s, "15:05:09");
  // A 24-hour clock: midnight is 0, noon 12; short dates keep a two-digit year.
  DateString(5097600, shortDate, s);
  EXPECT_EQ(s, "2/29/04");
  TimeString(5097600, false, s);
  EXPECT_EQ(s, "0:00");
  TimeString(5097600 + 12 * 3600 + 59, true, s);
  EXPECT_EQ(s, "12:00:59");
}

TEST(Dates, NowIsLocalTime) {
  time_t now = time(nullptr);
  struct tm lt;
  localtime_r(&now, &lt);
  DateTimeRec d{SInt16(lt.tm_year + 1900), SInt16(lt.tm_mon + 1), SInt16(lt.tm_mday), SInt16(lt.tm_hour),
                SInt16(lt.tm_min), SInt16(lt.tm_sec), 0};
  UInt32 expected, secs;
  DateToSeconds(&d, &expected);
  GetDateTime(&secs);
  // The difference is unsigned: a clock behind the earlier reading would wrap to a huge number and
  // fail, while up to two seconds may pass between the readings.
  EXPECT_LE(secs - expected, 2u);
  EXPECT_EQ(MacSecondsToUnix(UnixToMacSeconds(now)), now);
}

TEST(Microseconds, Monotonic) {
  UnsignedWide a, b;
  Microseconds(&a);
  Microseconds(&b);
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  UInt64 x = (UInt64(a.hi) << 32) | a.lo, y = (UInt64(b.hi) << 32) | b.lo;
  EXPECT_GT(x, 0u);
  // Equality is allowed because both calls can fall in the same microsecond.
  EXPECT_GE(y, x);
}

TEST(Gestalt, Answers) {
  struct Case {
    OSType selector;
    SInt32 expected;
  };
  const Case fixed[] = {
      {gestaltSystemVersion, 0x1049}, {gestaltSysArchitecture, 10},  {gestaltQuickdrawVersion, 0x0230},
      {gestaltNativeCPUtype, gestaltCPUX86}, {gestaltAppleEventsAttr, 1},
  };
  for (const Case& c : fixed) {
    SInt32 r = 0;
    EXPECT_EQ(Gestalt(c.selector, &r), noErr);
    EXPECT_EQ(r, c.expected);
  }
  SInt32 r = 0;
  ASSERT_EQ(Gestalt(gestaltQuickdrawFeatures, &r), noErr);
  // The feature constants are bit numbers, not masks: gestaltHasDirectPixMaps is 2, so its mask is
  // 4.
  EXPECT_TRUE(r & (1 << gestaltHasColor));
  EXPECT_TRUE(r & (1 << gestaltHasDirectPixMaps));
  ASSERT_EQ(Gestalt(gestaltPhysicalRAMSize, &r), noErr);
  // The answer is a signed 32-bit number: 3 GB merely cut to fit would come out negative, and 8 GB
  // would be 0.
  EXPECT_GT(r, 0);
  EXPECT_EQ(Gestalt(gestaltProcClkSpeed, &r), noErr);
  EXPECT_GE(r, 0);
  EXPECT_EQ(Gestalt(FOUR_CHAR("zzzz"), &r), gestaltUndefSelectorErr);
}
