/*
 * Pins down, mostly by tables of input and expected result, how numbers are read from text,
 * rounded into integer ranges and written back as text. Three readers are set against each other:
 * Stringtoreal makes something of nearly any text, Headerreal also knows infinities and NaN, and
 * Readtypednumber refuses what is not wholly a number. The sample conversions work on the record
 * the global Info points to, and some calls leave their text in the globals Tempstr and
 * Messagestr, so those checks depend on the order of calls. The label checks raise alerts and
 * therefore run on a fixture with a simulated front end.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/numberfields.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/init.h"

namespace {

TEST(Numbers, LimitsAndAngles) {
  EXPECT_EQ(Limit(5, 10, 0), 0);  // lo > hi: hi wins
  EXPECT_EQ(Limit(-3, 0, 255), 0);
  EXPECT_EQ(Limit(300, 0, 255), 255);
  EXPECT_TRUE(Withinlimits(0, 0, 0));
  EXPECT_FALSE(Withinlimits(1, 2, 0));
  // One full turn is added or taken off: 190 - 360 is -170 and -200 + 360 is 160.
  EXPECT_FLOAT_EQ(Plusorminus180(190), -170);
  EXPECT_FLOAT_EQ(Plusorminus180(-200), 160);
  EXPECT_FLOAT_EQ(Plusorminus180(600), 240);  // one fold only
}

TEST(Numbers, StringtorealTable) {
  struct Case {
    const char* text;
    double value;
  };
  // 808080 is the answer when the text holds no digit. A minus counts even between digits ("12-3"
  // is -123), a second point is skipped ("1.2.3" is 1.23), a blank after the digits ends the
  // number ("7 8" is 7), and an exponent without digits counts as none ("5e" is 5).
  const Case cases[] = {
      {"x = 12.5 mm", 12.5}, {"12-3", -123},    {"1.2.3", 1.23},  {"3.5e2", 350},   {"2E-3", 0.002},
      {"abc", 808080},       {"-", 808080},     {"e5", 5},        {"7 8", 7},       {"", 808080},
      {"-4.25", -4.25},      {"1e+2", 100},     {"5e", 5},        {"2ex3", 2000},      {"8E1x", 80},
      {".5", 0.5},           {"a", 808080},     {"9", 9},         {"1e99999999999999", HUGE_VAL},
  };
  for (const Case& c : cases) {
    double v = Stringtoreal(c.text);
    // Infinity minus infinity is NaN, so a comparison by difference cannot serve for the
    // overflowing exponent.
    if (c.value == HUGE_VAL)
      EXPECT_TRUE(std::isinf(v)) << c.text;
    else
      EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-12) << c.text;
  }
}

// A header's number: what is written as no finite number stays one; the
// rest reads as Stringtoreal reads it.
TEST(Numbers, HeaderrealTable) {
  struct Case {
    const char* text;
    int kind;  // 0 not a number, 1 +infinity, -1 -infinity, 2 the value
    double value;
  };
  // Only a complete spelling of infinity or NaN counts: "in 3" is read as 3, and "1.#5" stops at
  // the # and gives 1. A number too large for a double becomes infinity here too.
  const Case cases[] = {
      {"NaN", 0, 0},        {" nan", 0, 0},        {"-NAN", 0, 0},    {"inf", 1, 0},      {"-Infinity", -1, 0},
      {"+INF", 1, 0},       {"1.#INF", 1, 0},      {"-1.#INF", -1, 0}, {"1.#QNAN", 0, 0},  {"-1.#IND", 0, 0},
      {"1.#5", 2, 1},       {"12.5 nm", 2, 12.5},  {"abc", 2, 808080}, {"", 2, 808080},   {"in 3", 2, 3},
      {"1e99999999999999", 1, 0},
  };
  for (const Case& c : cases) {
    const double v = Headerreal(c.text);
    // NaN equals nothing, itself included, so kind 0 needs isnan. For the infinities the kind is
    // the sign: -1 * HUGE_VAL is -infinity.
    if (c.kind == 0) EXPECT_TRUE(std::isnan(v)) << c.text;
    else if (c.kind == 2) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    else EXPECT_EQ(v, c.kind * HUGE_VAL) << c.text;
  }
}

// What a dialog takes as a typed number: the whole text, nothing the
// lenient reader above would make something of.
TEST(Numbers, ReadtypednumberTable) {
  struct Case {
    const char* text;
    bool whole;
    bool ok;
    double value;
  };
  // With whole set, the spelling decides and not the value: "1e3" is refused although it is 1000.
  // Numbers outside a double's range are refused in both directions, "1e309" as too large and
  // "1e-400" as too small.
  const Case cases[] = {
      {"12.5", false, true, 12.5},  {" -4.25 ", false, true, -4.25}, {"+7", false, true, 7},
      {".5", false, true, 0.5},     {"5.", false, true, 5},          {"3.5e2", false, true, 350},
      {"2E-3", false, true, 0.002}, {"1e+2", false, true, 100},      {"99999999999", false, true, 99999999999.0},
      {"-0", false, true, 0},       {"abc", false, false, 0},        {"NaN", false, false, 0},
      {"inf", false, false, 0},     {"1e309", false, false, 0},      {"1e-400", false, false, 0},
      {"1,5", false, false, 0},     {"O.5", false, false, 0},        {"12.5 mm", false, false, 0},
      {"1.2.3", false, false, 0},   {"12-3", false, false, 0},       {"", false, false, 0},
      {" ", false, false, 0},       {"-", false, false, 0},          {".", false, false, 0},
      {"5e", false, false, 0},      {"0x10", false, false, 0},       {"--1", false, false, 0},
      {"40000", true, true, 40000}, {"-12", true, true, -12},        {"1.5", true, false, 0},
      {"1e3", true, false, 0},      {"NaN", true, false, 0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(Readtypednumber(c.text, v, c.whole), c.ok) << "'" << c.text << "'";
    // After a refusal nothing is asked of v, so these rows do not settle what it then holds.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Numbers, RealtostringTable) {
  struct Case {
    double x;
    SInt16 w, d;
    const char* text;
  };
  // The width w only pads on the left and never cuts. A d of 12 or -1 gives no decimals at all,
  // while 8 is still honoured. A half goes to the even digit (2.5 gives 2), and a negative value
  // that rounds to zero loses its minus sign.
  const Case cases[] = {
      {3.14159, 1, 2, "3.14"}, {3.14159, 6, 2, "  3.14"}, {3.14159, 1, 12, "3"}, {3.14159, 1, -1, "3"},
      {-2.5, 0, 1, "-2.5"},    {2.5, 3, 0, "  2"},         {42, 1, 0, "42"},      {-0.001, 1, 2, "0.00"},
      {1234.5678, 2, 8, "1234.56780000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Realtostring(c.x, c.w, c.d).str(), c.text) << c.x << " " << c.w << " " << c.d;
  // A huge value keeps its first 255 characters instead of overrunning.
  EXPECT_EQ(Realtostring(1e300, 1, 8).length(), 255);
}

// Whole numbers, a half away from zero, at the edges where adding 0.5 and
// cutting off goes wrong, and beyond the integer ranges.
TEST(Numbers, RoundawayTable) {
  // Adding 0.5 to this double rounds up to exactly 1.0, so adding and cutting off would give 1
  // where 0 is right.
  const double below = std::nextafter(0.5, 0.0);  // 0.49999999999999994
  struct Case { double v; SInt32 r; };
  for (const Case& c : {Case{0, 0}, Case{0.5, 1}, Case{-0.5, -1}, Case{2.5, 3}, Case{-2.5, -3}, Case{1.4999999, 1},
                        Case{below, 0}, Case{-below, 0}, Case{4503599627370497.0 / 4503599627370496.0, 1},
                        Case{8388609.5, 8388610}, Case{2147483646.5, 2147483647}, Case{1e12, 2147483647},
                        Case{-1e12, -2147483647 - 1}, Case{HUGE_VAL, 2147483647}, Case{-HUGE_VAL, -2147483647 - 1},
                        Case{std::nan(""), 0}})
    EXPECT_EQ(Roundaway(c.v), c.r) << c.v;
  EXPECT_EQ(Roundaway64(below), 0);
  EXPECT_EQ(Roundaway64(-3e9 - 0.5), SInt64(-3000000001));
  EXPECT_EQ(Roundaway64(4503599627370495.5), SInt64(4503599627370496));
  // The upper limit is 2^63 - 1024, the largest double below 2^63, and not INT64_MAX, which no
  // double can hold. The lower limit, -2^63, is itself a double and is reached exactly.
  EXPECT_EQ(Roundaway64(1e30), SInt64(9223372036854774784));
  EXPECT_EQ(Roundaway64(-1e30), INT64_MIN);
  EXPECT_EQ(Roundaway64(std::nan("")), 0);
}

// The rounding without branches is the nearest whole number, halves away
// from zero, held to the range: at every magnitude, at the halves and the
// doubles beside them, on both sides of zero.
TEST(Numbers, RoundawayIsTheNearestWholeNumberHeldToTheRange) {
  UInt64 seed = 7;
  for (int k = 0; k < 200000; ++k) {
    // Unsigned arithmetic wraps modulo 2^64, so the fixed seed gives the same values on every run
    // and a failure can be repeated.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits fit a double exactly. Dividing by 2^0 to 2^63 spreads the magnitudes from
    // about 2^53 down to far below 1, and bit 7 picks the sign.
    double v = std::ldexp(double(seed >> 11), -int(seed % 64)) * ((seed >> 7) & 1 ? -1 : 1);
    // A third of the values are moved onto a half and a third onto the double next to it on the
    // side of zero; copysign keeps -0.3 on its own side, at -0.5.
    if (k % 3 == 1) v = std::trunc(v) + std::copysign(0.5, v);
    if (k % 3 == 2) v = std::nextafter(std::trunc(v) + std::copysign(0.5, v), 0.0);
    // The clamp comes before the casts because converting a double outside the integer's range is
    // undefined. Clamping again for the narrower forms is sound, as their ranges lie inside the
    // 32-bit one.
    const double want = std::clamp(std::round(v), -2147483648.0, 2147483647.0);
    ASSERT_EQ(Roundaway(v), SInt32(want)) << v;
    ASSERT_EQ(Roundaway16(v), SInt16(std::clamp(want, -32768.0, 32767.0))) << v;
    ASSERT_EQ(Roundawaybyte(v), UInt8(std::clamp(want, 0.0, 255.0))) << v;
  }
}

// The 16-bit and the byte forms, held to their ranges.
TEST(Numbers, Roundaway16AndByteTables) {
  const double below = std::nextafter(0.5, 0.0);
  struct Case { double v; SInt16 r; };
  for (const Case& c : {Case{0, 0}, Case{2.5, 3}, Case{-2.5, -3}, Case{below, 0}, Case{32766.5, 32767},
                        Case{-32768.4, -32768}, Case{3e9, 32767}, Case{-3e9, -32768}, Case{std::nan(""), 0}})
    EXPECT_EQ(Roundaway16(c.v), c.r) << c.v;
  struct Byte { double v; int r; };
  // Negative values are rounded first and then held at 0, so -0.5 becomes -1 and ends as 0. The
  // result is compared as int so that a failure prints a number and not a character.
  for (const Byte& c : {Byte{below, 0}, Byte{0.5, 1}, Byte{-0.5, 0}, Byte{-3, 0}, Byte{254.5, 255}, Byte{255.4, 255},
                        Byte{3e9, 255}, Byte{-HUGE_VAL, 0}, Byte{std::nan(""), 0}})
    EXPECT_EQ(int(Roundawaybyte(c.v)), c.r) << c.v;
}

// printf's rounding, at any length: halves of the binary value go to the
// nearer even digit, and a long number is not cut off.
TEST(Numbers, FixedtextTable) {
  struct Case { double x; int w, d; const char* text; };
  // A negative width pads on the right, as in printf, while a negative number of decimals counts
  // as none: 7 with -4 and -2 is "7   ".
  for (const Case& c : {Case{2.5, 3, 0, "  2"}, Case{3.5, 1, 0, "4"}, Case{0.125, 1, 2, "0.12"}, Case{-1.25, 6, 1, "  -1.2"},
                        Case{3.14159, 8, 3, "   3.142"}, Case{7, -4, -2, "7   "}, Case{7, 0, 0, "7"}, Case{HUGE_VAL, 5, 2, "  inf"}})
    EXPECT_EQ(Fixedtext(c.x, c.w, c.d), c.text) << c.x;
  // 1e300 has 301 digits before the point; the point and two decimals make 304.
  EXPECT_EQ(Fixedtext(1e300, 1, 2).size(), 304u);
  EXPECT_EQ(Fixedhalfaway(0.125, 1, 2), "0.13");
}

TEST(Numbers, ExposureTimes) {
  // The unit changes between 0.05, shown as 50ms, and 0.1, shown as 0.1s. Long times stop at 999s,
  // and times too short for a whole millisecond read <1ms. A blank pads short texts, but 10 keeps
  // its decimal and runs to five characters.
  const std::pair<double, const char*> cases[] = {{2000, "999s"}, {0.0005, "<1ms"}, {0.1, "0.1s"}, {0.05, "50ms"},
                                                  {10, "10.0s"},  {15.2, " 15s"},   {0.002, " 2ms"}, {0.5, "0.5s"}};
  for (auto [t, text] : cases) EXPECT_EQ(Exptstr(t).str(), text) << t;
}

TEST(Numbers, Checkmantissa) {
  // The leading digits are moved to a rounder step at any power of ten: 0.4 and 40 grow by 1.25 to
  // 0.5 and 50, 2.5 and 250 shrink by 0.8 to 2 and 200. 4.9 also takes the factor 1.25 and becomes
  // 6.125, while 3 stays.
  const std::pair<single, single> cases[] = {{0.4f, 0.5f}, {40, 50}, {2.5f, 2.0f}, {250, 200}, {1, 1},
                                             {2, 2},       {5, 5},   {0.2f, 0.2f}, {3, 3},     {4.9f, 6.125f}};
  for (auto [in, out] : cases) {
    single x = in;
    Checkmantissa(x);
    EXPECT_FLOAT_EQ(x, out) << in;
  }
  single huge = 1e30f;
  Checkmantissa(huge);
  EXPECT_FLOAT_EQ(huge, 1e30f);
}

TEST(Numbers, BinaryTexts) {
  EXPECT_EQ(Bytetobinarystr(5).str(), "00000101");
  EXPECT_EQ(Longtobinarystr(-1).str(), std::string(32, '1'));
  EXPECT_EQ(Uint32tobinarystr(0x80000001u).str(), "1" + std::string(30, '0') + "1");
  // Has to follow the Uint32tobinarystr call directly, since it checks that the call also left its
  // text in the shared Tempstr.
  EXPECT_EQ(Tempstr.str(), "1" + std::string(30, '0') + "1");
  EXPECT_EQ(Long2str(-40000).str(), "-40000");
}

TEST(Numbers, SpectroscopySamples) {
  PicInfo record;
  PicInfo* saved = Info;
  // Info points at a local record from here on and must be put back before the test returns. The
  // checks are EXPECT, which carry on after a failure; an ASSERT would return early and leave Info
  // dangling.
  Info = &record;
  record.OrvFormat = 2;
  EXPECT_FLOAT_EQ(Valtoi(600), 1.00002f);
  EXPECT_EQ(Valfromi(1.00002f), 600);

  record.OrvFormat = 7;
  record.StsCurrentScale = 0.5f;
  record.StsDivisor = 10;
  // 300 * 0.5 / 10 is 15: the sample times the scale, over the divisor.
  EXPECT_FLOAT_EQ(Valtoi(300), 15.0f);
  EXPECT_EQ(Valfromi(15.0f), 300);
  record.StsDivisor = 0;  // a damaged divisor gives 0, not a division by zero
  EXPECT_FLOAT_EQ(Valtoi(300), 0);

  record.OrvFormat = 18;
  // The record still holds scale 0.5 and divisor 0 from above. The result is -3 * 0.5, so the zero
  // divisor plays no part in format 18.
  EXPECT_FLOAT_EQ(Valtoi(-3), -1.5f);
  EXPECT_EQ(Valfromi(-1.5f), -3);

  record.OrvFormat = 75;
  // In this format both directions give 0 whatever is passed here.
  EXPECT_EQ(Valtoi(600), 0);
  EXPECT_EQ(Valfromi(1.0f), 0);
  Info = saved;
}

class IdentifiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(800, 600);
    InitWindows();
    Initbase();
  }
  void TearDown() override { drive::Headless().clear(); }
};

TEST_F(IdentifiersTest, RefusesEmptyAndRepeatedLabels) {
  EXPECT_TRUE(Identifiersok("ta", "tp", "ts", "tf"));

  // The click is supplied before the call because the alert is answered while Identifiersok is
  // still running. The accepted labels above need none.
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Identifiersok("a", "b", "a", "c"));
  EXPECT_EQ(Messagestr.str(), "Image, parameter, spectra and friction file identifier labels must be unique.");

  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Identifiersok("a", "b", "c", ""));
  EXPECT_EQ(Messagestr.str(),
            "Image, parameter, spectra and friction file identifier labels must all be non-zero length.");

  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Identifiersok("a", "b", "c", "c"));  // the last pair counts too
}

}  // namespace

// The byte form: a grey level, held to 0 .. 255.
TEST(Numbers, RoundawaybyteTable) {
  const double below = std::nextafter(254.5, 0.0);
  struct Case { double v; UInt8 r; };
  // 254.5 goes up to 255 while the double just below it stays at 254; NaN gives 0, not a limit.
  for (const Case& c : {Case{0, 0}, Case{1.5, 2}, Case{below, 254}, Case{254.5, 255}, Case{-0.4, 0}, Case{-7, 0},
                        Case{300, 255}, Case{HUGE_VAL, 255}, Case{std::nan(""), 0}})
    EXPECT_EQ(Roundawaybyte(c.v), c.r) << c.v;
}
