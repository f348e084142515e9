// Small numeric routines: clamping, angle folding, the program's own reader of
// typed and header reals, fixed-point and binary texts, exposure-time texts,
// spectroscopy sample conversion, scale-bar step snapping and the check of
// the companion-file identifier labels.
#pragma once
#include <algorithm>
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

// The value Stringtoreal gives for a text without a digit.
constexpr double kNoNumber = 808080.0;

SInt32 Limit(SInt32 v, SInt32 lo, SInt32 hi);
bool Withinlimits(SInt32 v, SInt32 lo, SInt32 hi);
SInt32 Minimum(SInt32 a, SInt32 b);
SInt32 Maximum(SInt32 a, SInt32 b);
single Plusorminus180(single a);

double Stringtoreal(const Str255& s);
// A number read from a file's header: as Stringtoreal, except that a value
// written as no finite number ("NaN", "inf", "-Infinity", "1.#INF",
// "-1.#IND", any letter case) reads as that, not as the stand-in 808080,
// so that the reader's checks see it for what it is.
double Headerreal(const Str255& s);
// x rounded to d decimals (0 to 8, else 0), right-aligned in at least w places.
Str255 Realtostring(double x, SInt16 w, SInt16 d);
Str255 Long2str(SInt32 v);
// x with d decimals (0 to 400), right-aligned in at least w places; a value
// halfway between two of those decimals goes away from zero (2.5 gives 3),
// where printf's own rounding would go to the even one.
std::string Fixedhalfaway(double x, int w, int d);
// x with d decimals (0 to 340), right-aligned in at least w places (up to
// 400; a negative w left-aligns in -w places), rounded as printf rounds (the value's exact binary expansion, so 2.5 gives 2
// and 0.125 to two places 0.12); never cut short however long.
std::string Fixedtext(double x, int w, int d);

// v to the nearest whole number, a half away from zero (2.5 gives 3, -2.5
// gives -3), exactly: 0.49999999999999994 gives 0, where adding 0.5 and
// cutting off gives 1. NaN gives 0, and a value beyond the range the nearest
// end of it. The program's one rounding to whole numbers: inline and without
// branches, so that loops over pixels that round each one vectorise.
inline SInt32 Roundaway(double v) {
  v = v == v ? v : 0.0;
  v = std::min(std::max(v, -2147483648.0), 2147483647.0);
  const SInt32 i = SInt32(v);      // toward zero
  const double f = v - double(i);  // exact in this range
  return i + SInt32(f >= 0.5) - SInt32(f <= -0.5);
}
SInt64 Roundaway64(double v);
// The same held to the 16-bit range.
inline SInt16 Roundaway16(double v) {
  v = v == v ? v : 0.0;
  return SInt16(Roundaway(std::min(std::max(v, -32768.0), 32767.0)));
}
// The same held to 0..255, a byte of an image.
inline UInt8 Roundawaybyte(double v) {
  v = v == v ? v : 0.0;
  return UInt8(Roundaway(std::min(std::max(v, 0.0), 255.0)));
}


// Spectroscopy samples and their physical values, by the active image's format.
single Valtoi(SInt32 i);
SInt32 Valfromi(single x);

Str255 Exptstr(double t);

// These leave their result in Tempstr as well.
Str255 Bytetobinarystr(UInt8 b);
Str255 Longtobinarystr(SInt32 v);
Str255 Uint32tobinarystr(UInt32 v);

// Keeps a scale-bar step at 1, 2 or 5 times a power of ten.
void Checkmantissa(single& x);

bool Identifiersok(const Str31& a, const Str31& b, const Str31& c, const Str31& d);

