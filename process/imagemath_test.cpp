// Image Math: every operation of both engines against a double-precision
// reference on random images, the edge cases of the gains and quotients,
// the dialog as a user goes through it, the real-valued result of
// Process > Arithmetic, and the cross-correlation of two images through
// their transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "measure/calibration.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "process/imagemath.h"
#include "process/pointops.h"
#include "process/realimage.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"

namespace {

// A linear congruential generator: the same seed gives the same bytes in every run, so a failure
// can be repeated. The unsigned product wraps at 32 bits, and the top byte is taken because the
// low bits of such a generator repeat after short periods.
std::vector<UInt8> randombytes(size_t n, UInt32 seed) {
  std::vector<UInt8> v(n);
  for (UInt8& b : v) b = UInt8((seed = seed * 1664525u + 1013904223u) >> 24);
  return v;
}

// The reference: what each operation means, in long double and plain C++
// truncation, independent of the engine's integer forms.
long double expected8(SInt32 op, int a, int b, double gain, double offset) {
  // The gain counts in whole ten-thousandths and the offset in whole numbers. A gain of 1/255
  // becomes 39, so 255 x 255 gives 65025 x 39 / 10000 = 253 and not 255.
  const long double G = std::round((long double)gain * 10000), O = std::round((long double)offset);
  const bool scaled = gain != 1 || offset != 0;
  // The product is truncated toward zero before the offset is added. With gain 0.5 and offset 128,
  // -7 gives -3.5, then -3, then 125; adding the offset first would give 124. The result is not
  // limited to a byte here, the callers clamp it.
  auto scale = [&](long double v) { return std::trunc(v * G / 10000) + O; };
  switch (op) {
    case kMathAdd: return scale(a + b);
    case kMathSubtract: return scale(a - b);
    case kMathMultiply:
    case kMathConjugate: return scale((long double)a * b);
    // The quotient is a double, as the gain is: in long double a product such as
    // 3.3 x 235 / 11 lands on the other side of a half.
    case kMathDivide: return (b == 0 ? 0 : std::round(gain * a / b)) + O;
    case kMathAnd: return scaled ? scale(a & b) : (a & b);
    case kMathOr: return scaled ? scale(a | b) : (a | b);
    case kMathXor: return scaled ? scale(a ^ b) : (a ^ b);
    case kMathMax: return scaled ? scale(std::max(a, b)) : std::max(a, b);
    case kMathMin: return scaled ? scale(std::min(a, b)) : std::min(a, b);
    // Copy ends here and takes the first source alone.
    default: return scaled ? scale(a) : a;
  }
}

// Unlike the 8-bit reference, this one neither rounds the gain and offset nor truncates the
// result. A quotient by 0 counts as 0 and leaves the offset. The logical operations would fall
// through to the copy, so the caller compares those with expected8 instead.
double expectedreal(SInt32 op, double a, double b, double gain, double offset) {
  switch (op) {
    case kMathAdd: return (a + b) * gain + offset;
    case kMathSubtract: return (a - b) * gain + offset;
    case kMathMultiply:
    case kMathConjugate: return a * b * gain + offset;
    case kMathDivide: return b == 0 ? offset : a / b * gain + offset;
    case kMathMax: return std::max(a, b) * gain + offset;
    case kMathMin: return std::min(a, b) * gain + offset;
    default: return a * gain + offset;
  }
}

using Imagemath = ProcessCommand;

TEST(Imagemathrow, EveryOperationMatchesTheReference) {
  const std::vector<UInt8> a = randombytes(4096, 7), b = randombytes(4096, 11);
  // Gains of the dialog's proposals, unity, negative, and large enough that
  // a x b x G no longer fits 32 bits.
  const double gains[][2] = {{1, 0}, {0.5, 0}, {0.5, 128}, {0.00392156862745098, 0}, {255, 0}, {-1.25, 200}, {5, 0},
                             {1e6, -3}, {0.0001, 0}, {3.3, -40}, {-0.5, 300}, {1e9, 0}, {-1e9, 100}, {0, 77}};
  std::vector<UInt8> out(a.size());
  // Running from 0 to kMathCopy covers the operations only while kMathCopy is the highest number;
  // one added after it would go untested.
  for (SInt32 op = 0; op <= kMathCopy; ++op)
    for (const auto& g : gains) {
      Mathrow8(op, Makemathscale(g[0], g[1]), a.data(), b.data(), out.data(), SInt32(a.size()));
      for (size_t i = 0; i < a.size(); ++i) {
        // The reference is clamped before it becomes a byte, as the engine must saturate and not
        // wrap: 300 has to be stored as 255, not as 44.
        const long double e = std::clamp<long double>(expected8(op, a[i], b[i], g[0], g[1]), 0, 255);
        ASSERT_EQ(out[i], UInt8(e)) << "op " << op << " gain " << g[0] << " offset " << g[1] << " a " << int(a[i])
                                    << " b " << int(b[i]);
      }
    }
}

// Every pair of bytes, for the sums and differences and the logical
// operations with gains whose products land exactly on whole numbers (where
// a product rounded the other way would give the byte below).
TEST(Imagemathrow, EveryPairMatchesTheReferenceAtExactProducts) {
  std::vector<UInt8> a(65536), b(65536), out(65536);
  // The high byte of the index is a and the low byte b, so 65536 indices give each pair once:
  // 0x1234 stands for a = 18, b = 52.
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = UInt8(i >> 8);
    b[i] = UInt8(i);
  }
  // With gain 0.2, for example, a sum of 35 gives 35 x 2000 / 10000, exactly 7; a product that
  // came out a trace too small would truncate to 6.
  const double gains[][2] = {{0.5, 128}, {0.2, 0},  {0.3, 10},  {0.7, -3},  {0.01, 200}, {1.0 / 3, 1},
                             {2, 0},     {-0.2, 99}, {1.1, -40}, {0.125, 7}, {-1, 255},   {0.9999, 0}};
  for (SInt32 op : {kMathAdd, kMathSubtract, kMathAnd, kMathMax, kMathMin, kMathCopy})
    for (const auto& g : gains) {
      Mathrow8(op, Makemathscale(g[0], g[1]), a.data(), b.data(), out.data(), SInt32(a.size()));
      for (size_t i = 0; i < a.size(); ++i) {
        const long double e = std::clamp<long double>(expected8(op, a[i], b[i], g[0], g[1]), 0, 255);
        ASSERT_EQ(out[i], UInt8(e)) << "op " << op << " gain " << g[0] << " offset " << g[1] << " a " << int(a[i])
                                    << " b " << int(b[i]);
      }
    }
}

// Results worked out with numpy (process/testing/make_imagemath_reference.py).
TEST(Imagemathrow, MatchesTheNumpyReference) {
  std::ifstream f(std::string(ORVANE_SOURCE_DIR) + "/process/testing/imagemath_reference.txt");
  ASSERT_TRUE(f) << "the reference data";
  std::string kind;
  SInt32 op = 0, lines = 0;
  double gain = 0, offset = 0;
  // Each record holds the kind, operation, gain and offset, then a, b and the expected result. The
  // loop ends at the end of the file or at the first record it can't read, which is why the
  // records are counted and compared at the end.
  while (f >> kind >> op >> gain >> offset) {
    ++lines;
    if (kind == "8") {
      int a = 0, b = 0, want = 0;
      f >> a >> b >> want;
      // Each case is a row of one pixel, so the sources are single bytes passed by address.
      const UInt8 ua = UInt8(a), ub = UInt8(b);
      UInt8 out = 0;
      Mathrow8(op, Makemathscale(gain, offset), &ua, &ub, &out, 1);
      ASSERT_EQ(int(out), want) << "op " << op << " gain " << gain << " offset " << offset << " a " << a << " b " << b;
    } else {
      double a = 0, b = 0, want = 0;
      f >> a >> b >> want;
      // The tolerance is relative for large results and absolute below 1: a result of 5000 may be
      // off by 0.000005, one of 0.01 by 1e-9.
      ASSERT_NEAR(Mathreal(op, a, b, gain, offset), want, 1e-9 * std::max(1.0, std::abs(want))) << "op " << op;
    }
  }
  EXPECT_EQ(lines, 5376);
}

TEST(Imagemathrow, CasesWorkedByHand) {
  // Runs one pixel through the 8-bit engine. The result is returned as an int so that a failure
  // prints a number and not a character.
  auto one = [](SInt32 op, UInt8 a, UInt8 b, double gain, double offset) {
    UInt8 out = 0;
    Mathrow8(op, Makemathscale(gain, offset), &a, &b, &out, 1);
    return int(out);
  };
  EXPECT_EQ(one(kMathAdd, 100, 51, 0.5, 0), 75);       // 151 x 5000 div 10000
  EXPECT_EQ(one(kMathDivide, 9, 0, 255, 17), 17);      // a quotient by 0 is the offset
  EXPECT_EQ(one(kMathDivide, 200, 3, 255, 0), 255);    // clamped
  EXPECT_EQ(one(kMathDivide, 1, 2, 1, 0), 1);          // 0.5 rounds away from zero
  EXPECT_EQ(one(kMathDivide, 1, 2, -1, 10), 9);        // and -0.5 to -1
  const double inf = std::numeric_limits<double>::infinity();
  // 3 x infinity / 5 is still infinite and clamps to the largest byte.
  EXPECT_EQ(one(kMathDivide, 3, 5, inf, 0), 255);
  EXPECT_EQ(one(kMathDivide, 0, 5, inf, 10), 10) << "0 x an infinite gain is no number: a quotient of 0";
  EXPECT_EQ(one(kMathMultiply, 200, 200, 5, 0), 255);  // 200000 x 50000 would wrap in 32 bits
  // 10 x 10 x 5 is 500, which is past a byte though far from overflowing 32 bits.
  EXPECT_EQ(one(kMathMultiply, 10, 10, 5, 0), 255);
  EXPECT_EQ(one(kMathMultiply, 3, 4, 5, 0), 60);
  EXPECT_EQ(one(kMathSubtract, 10, 20, 0.5, 128), 123);  // -10 x 5000 div 10000 truncates to -5
  EXPECT_EQ(one(kMathAnd, 0xF0, 0x3C, 1, 0), 0x30);
  // 0xF0 XOR 0x3C is 0xCC, or 204, and half of that is 102, or 0x66: the gain applies to the
  // combined bits.
  EXPECT_EQ(one(kMathXor, 0xF0, 0x3C, 0.5, 0), 0x66);
}

TEST_F(Imagemath, EveryOperationOfBothEnginesOnRandomImages) {
  const SInt16 w = 37, h = 23;
  PicInfo* first = image(w, h, randombytes(size_t(w * h), 3), "a.tif");
  PicInfo* second = image(w, h, randombytes(size_t(w * h), 5), "b.tif");
  // A calibrated second source: the real engine works on calibrated values.
  second->DensityFunction = 0;
  // The second source's values become -3.5 + 0.25 x byte, so a byte of 100 counts as 21.5. The
  // first source stays uncalibrated and counts as its bytes.
  second->NCoefficients = 2;
  second->Coefficients[0] = -3.5;
  second->Coefficients[1] = 0.25;
  const double gain = 1.5, offset = -2;
  for (bool real : {false, true})
    for (SInt32 op = 0; op <= kMathCopy; ++op) {
      Currentmathop = op;
      Mathgain = gain;
      Mathoffset = offset;
      RealImageMath = real;
      Rect r;
      ASSERT_TRUE(Getmathroi(first->PicID, second->PicID, r));
      ASSERT_TRUE(real ? Newrealwindow("R", w, h) : Newpicwindow("R", w, h));
      // The new window has just become the current image, so Info must be read before anything
      // else is made current.
      PicInfo* dst = Info;
      Domath(first->PicID, second->PicID, dst, r);
      // The logical operations work on the raw bytes even when a real result is asked for, so
      // their outcome is looked up in the 8-bit pixels and compared with the 8-bit reference.
      const bool logical = op == kMathAnd || op == kMathOr || op == kMathXor;
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) {
          // The pixels step by RowBytes from row to row, while the real values further down are
          // packed at w a row.
          const int a = UInt8(first->PixelBase[y * first->RowBytes + x]), b = UInt8(second->PixelBase[y * second->RowBytes + x]);
          if (real && !logical) {
            // The reference gets the calibrated value of the second source; the engine has to work
            // it out from the coefficients.
            const double bv = -3.5 + 0.25 * b;
            ASSERT_NEAR(dst->RealData[y * w + x], expectedreal(op, a, bv, gain, offset), 1e-4)
                << "op " << op << " at " << x << "," << y;
          } else {
            const long double e = std::clamp<long double>(expected8(op, a, b, gain, offset), 0, 255);
            ASSERT_EQ(UInt8(dst->PixelBase[y * dst->RowBytes + x]), UInt8(e)) << "op " << op << " at " << x << "," << y;
          }
        }
      EXPECT_EQ(Info, dst) << "the result is left current";
      dst->Changes = false;
    }
  // The setting is global and outlives the test, so it goes back to 8-bit results for whatever
  // runs next.
  RealImageMath = false;
}

TEST_F(Imagemath, RegionIsTheSharedTopLeftAndBadNumbersAreRefused) {
  // The two images get the numbers 1 and 2 in the order they are made. The region takes the
  // smaller width, 256 of 300 and 256, and the smaller height, 200 of 200 and 256.
  image(300, 200, std::vector<UInt8>(300 * 200, 9), "wide.tif");
  image(256, 256, std::vector<UInt8>(256 * 256, 4), "square.tif");
  Rect r;
  ASSERT_TRUE(Getmathroi(1, 2, r));
  EXPECT_EQ(r.right, 256);
  EXPECT_EQ(r.bottom, 200);
  std::string said;
  // The answer has to be in place before the call that brings up the alert. Picture 9 does not
  // exist, which is what provokes it.
  answeralert(1, said);
  EXPECT_FALSE(Getmathroi(1, 9, r));
  EXPECT_EQ(said, "Bad pic num or pid num.");
}

TEST_F(Imagemath, RealQuotientsByZeroAndFlatResultsStayFinite) {
  // The quotients of a row are 10/0, 20/2, 30/0 and 40/4, expected as 0, 10, 0 and 10.
  PicInfo* a = image(4, 2, {10, 20, 30, 40, 10, 20, 30, 40}, "a.tif");
  PicInfo* b = image(4, 2, {0, 2, 0, 4, 0, 2, 0, 4}, "b.tif");
  Currentmathop = kMathDivide;
  Mathgain = 1;
  Mathoffset = 0;
  RealImageMath = true;
  ASSERT_TRUE(Newrealwindow("Q", 4, 2));
  PicInfo* q = Info;
  // Both sources and the result are 4 x 2, so the first one's own rectangle serves as the region.
  Domath(a->PicID, b->PicID, q, a->PicRect);
  EXPECT_EQ(q->RealData[0], 0.0f);
  EXPECT_EQ(q->RealData[1], 10.0f);
  EXPECT_EQ(q->RealData[3], 10.0f);
  // The display spans the finite range: 0 shows as 0, 10 as 255.
  EXPECT_EQ(UInt8(q->PixelBase[0]), 0);
  EXPECT_EQ(UInt8(q->PixelBase[1]), 255);
  // Two identical images subtracted: a constant zero that still displays.
  Currentmathop = kMathSubtract;
  ASSERT_TRUE(Newrealwindow("Z", 4, 2));
  PicInfo* z = Info;
  Domath(a->PicID, a->PicID, z, a->PicRect);
  for (SInt32 x = 0; x < 4; ++x) EXPECT_EQ(z->RealData[x], 0.0f);
  EXPECT_EQ(z->DensityFunction, 0) << "shown with its values as calibration";
  RealImageMath = false;
}

// Presses on pop-up item of the front dialog and releases on menu item.
void pickpopup(SInt16 item, SInt16 menuitem) {
  // A number of its own for each call keeps the verbs apart, so that several choices can wait in
  // the queue at once without one replacing another.
  static int count = 0;
  const std::string verb = "pickpopup" + std::to_string(++count);
  // The item numbers are captured by value, since the verb runs long after this function has
  // returned.
  RegisterScriptVerb(verb, [item, menuitem](const ScriptVerbCall&) -> std::string {
    // The dialog is looked up when the verb runs; it is not open yet when the choice is queued.
    DialogPtr d = dlg::FrontDialog();
    if (!d) return "no dialog";
    Point from = dlg::ItemCentreGlobal(d, item);
    Rect r;
    Getditemrect(d, item, r);
    // From the centre back by half the width is the left edge, and 130 further on is the place to
    // press.
    from.h = SInt16(from.h - (r.right - r.left) / 2 + 130);  // over the menu part, right of the title
    const SInt16 current = Getpopupmenuitem(d, item);
    // The pointer moves by the distance between the wanted and the current item, so choosing item
    // 3 while item 1 is set releases two item heights lower.
    const Point to = MakePoint(SInt16(from.v + (menuitem - current) * menus::ItemHeight()), from.h);
    std::vector<ScriptAction> actions;
    AppendDrag(actions, from, to, 4, 0);
    drive::Headless().queue(actions);
    return "";
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = verb;
  drive::Headless().queue(a);
}

TEST_F(Imagemath, TheDialogSubtractsIntoARealResult) {
  // Random bytes give differences of both signs, which an 8-bit result could not hold.
  PicInfo* a = image(8, 6, randombytes(48, 21), "first.tif");
  PicInfo* b = image(8, 6, randombytes(48, 22), "second.tif");
  // Sources 1 and 2 (items 3 and 4 of the lists), Subtract, a real result.
  pickpopup(7, 3);
  pickpopup(8, 4);
  // Menu items count from 1 and the operations from 0, hence the 1 added.
  pickpopup(9, kMathSubtract + 1);
  dialogdrive::ClickItem(14);
  dialogdrive::TypeInItem(12, "difference");
  dialogdrive::ClickItem(1);
  // Everything the user does is queued beforehand, because this call returns only when the dialog
  // has been dismissed.
  Domenuitem(Processmenuh, 12);
  PicInfo* r = Info;
  ASSERT_NE(r, b);
  EXPECT_EQ(r->Title.str(), "difference");
  ASSERT_NE(r->RealData, nullptr);
  EXPECT_EQ(Mathgain, 1.0) << "a real result proposes gain 1";
  // Differences of two bytes lie between -255 and 255 and are exact in single precision, so they
  // are compared without a tolerance.
  for (SInt32 i = 0; i < 48; ++i)
    ASSERT_EQ(r->RealData[i], single(int(UInt8(a->PixelBase[i])) - int(UInt8(b->PixelBase[i])))) << i;
  EXPECT_EQ(MathSubGain, 1.0) << "Subtract keeps the gain it used";
  EXPECT_EQ(MathSubOffset, 0.0);
  r->Changes = false;
  // Cancel makes nothing.
  const SInt16 before = Npics;
  dialogdrive::ClickItem(2);
  Domenuitem(Processmenuh, 12);
  EXPECT_EQ(Npics, before);
  RealImageMath = false;
}

TEST_F(Imagemath, ProposalsFollowTheOperation) {
  image(4, 4, std::vector<UInt8>(16, 100), "one.tif");
  image(4, 4, std::vector<UInt8>(16, 50), "two.tif");
  RealImageMath = false;
  // Choosing Multiply sets the gain to 1/255, which brings 255 x 255 back to 255. The dialog is
  // then cancelled, yet the proposal can still be read from Mathgain.
  pickpopup(9, kMathMultiply + 1);
  dialogdrive::ClickItem(2);
  Domenuitem(Processmenuh, 12);
  EXPECT_DOUBLE_EQ(Mathgain, 0.00392156862745098);
  pickpopup(9, kMathAdd + 1);
  dialogdrive::ClickItem(1);
  Domenuitem(Processmenuh, 12);
  // The average of 100 and 50 in an 8-bit result.
  EXPECT_EQ(Info->RealData, nullptr);
  // (100 + 50) x 0.5 is 75, so Add must have replaced the gain left over from Multiply.
  EXPECT_EQ(UInt8(Info->PixelBase[0]), 75);
  Info->Changes = false;
}

TEST_F(Imagemath, ArithmeticMakesARealImageOfTheCalibratedValues) {
  PicInfo* p = image(3, 2, {0, 10, 200, 0, 10, 200}, "cal.tif");
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  // The calibration is 1 + 0.5 x byte, so the bytes 0, 10 and 200 stand for 1, 6 and 101. Adding
  // the 2.5 typed in the dialog gives the 3.5, 8.5 and 103.5 expected below.
  p->Coefficients[0] = 1;
  p->Coefficients[1] = 0.5;
  dialogdrive::TypeInItem(3, "2.5");
  dialogdrive::ClickItem(1);
  Domenuitem(Arithmeticmenuh, 1);
  PicInfo* r = Info;
  ASSERT_NE(r, p);
  EXPECT_EQ(r->Title.str(), "cal.tif+2.50");
  ASSERT_NE(r->RealData, nullptr);
  EXPECT_FLOAT_EQ(r->RealData[0], 3.5f);
  EXPECT_FLOAT_EQ(r->RealData[1], 8.5f);
  EXPECT_FLOAT_EQ(r->RealData[2], 103.5f);
  EXPECT_EQ(UInt8(p->PixelBase[1]), 10) << "the source is not changed";
  r->Changes = false;
  // Whole constants are expected without decimals; the fractions here show three digits, as 0.125
  // and 12.5 do and 2.50 above.
  EXPECT_EQ(Realarithmetictitle("x", 1, 25).str(), "x+25");
  EXPECT_EQ(Realarithmetictitle("x", 2, 0.125).str(), "x-0.125");
  EXPECT_EQ(Realarithmetictitle("x", 4, 12.5).str(), "x/12.5");
  RealArithmetic = false;
  RealImageMath = false;
}

TEST_F(Imagemath, TransformsMultipliedConjugatelyCorrelateTwoImages) {
  // The second image is the first moved circularly by (+5, -3).
  const std::vector<UInt8> f = Texture(64, 64, 77);
  std::vector<UInt8> g(f.size());
  // Adding 64 before the remainder keeps the row from going negative: row 0 moves up by 3 to row
  // 61.
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) g[size_t(((y - 3 + 64) % 64) * 64 + (x + 5) % 64)] = f[size_t(y * 64 + x)];
  image(64, 64, f, "f.tif");
  Domenuitem(Fftmenuh, 1);
  // The transform is a new current image, and its pointer is kept because the next image takes its
  // place in Info.
  PicInfo* F = Info;
  image(64, 64, g, "g.tif");
  Domenuitem(Fftmenuh, 1);
  PicInfo* G = Info;
  ASSERT_TRUE(F->isFFT && G->isFFT);
  // The lists in the dialog go by image number, so the number is searched for instead of being
  // assumed from the order of opening.
  const SInt32 nf = [&] { for (SInt16 i = 1; i <= Npics; ++i) if (Getinfoptr(i) == F) return SInt32(i); return 0; }();
  const SInt32 ng = [&] { for (SInt16 i = 1; i <= Npics; ++i) if (Getinfoptr(i) == G) return SInt32(i); return 0; }();
  // Two entries stand before the images in the source lists, so image 1 is item 3.
  pickpopup(7, SInt16(nf + 2));
  pickpopup(8, SInt16(ng + 2));
  pickpopup(9, kMathConjugate + 1);
  dialogdrive::ClickItem(1);
  Domenuitem(Processmenuh, 12);
  PicInfo* C = Info;
  ASSERT_TRUE(C->isFFT) << "the product is a transform";
  Domenuitem(Fftmenuh, 2);
  PicInfo* c = Info;
  ASSERT_NE(c->RealData, nullptr);
  ASSERT_FALSE(c->isFFT);
  // Looks for the largest correlation value; among equal ones the first in reading order is kept.
  SInt32 bx = 0, by = 0;
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x)
      if (c->RealData[y * 64 + x] > c->RealData[by * 64 + bx]) bx = x, by = y;
  // The peak lies at the shift that maps the second image onto the first: (-5, +3).
  EXPECT_EQ(bx, 64 - 5);
  // Shifts wrap around at 64, so -5 appears as column 59, while +3 is simply row 3.
  EXPECT_EQ(by, 3);
  for (SInt16 i = 1; i <= Npics; ++i) Getinfoptr(i)->Changes = false;
  RealImageMath = false;
}

}  // namespace
