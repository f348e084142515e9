// Image Math: two images combined pixel by pixel into a new 8-bit or
// real-valued image, with a gain and an offset. The row routines know
// nothing of windows; Domath runs them over two image records, and the
// command around it asks for the sources, the operation and the result.
#pragma once
#include "display/picinfo.h"

// Operation codes of Currentmathop (state/settings.h holds it).
enum : SInt32 {
  kMathAdd = 0, kMathSubtract = 1, kMathMultiply = 2, kMathDivide = 3, kMathAnd = 4, kMathOr = 5, kMathXor = 6,
  kMathMax = 7, kMathMin = 8, kMathConjugate = 9, kMathCopy = 10
};

// The result is real-valued.
inline bool RealImageMath = false;

// The integer gain (gain x 10000) and offset of the 8-bit engine, and
// whether they scale the logical results at all.
struct Mathscale {
  SInt64 G = 10000, O = 0;
  bool S = false;
  double gain = 1;
  // The raw values beyond which the result no longer changes, and whether
  // the products kept to them fit 32 bits.
  SInt32 lo = -65536, hi = 65536;
  bool fits32 = false;
  // A gain in single precision whose truncated products give the same bytes
  // for every raw value from -255 to 510, where one was found.
  float floatgain = 0;
  bool floatexact = false;
  // For gains below 1: a multiplier of 16-bit values whose products' upper
  // halves give the same bytes, and the raw values kept to 16-bit bounds.
  UInt16 mul16 = 0;
  bool exact16 = false;
  SInt32 lo16 = 0, hi16 = 0;
};
Mathscale Makemathscale(double gain, double offset);

// One row of the 8-bit engine: out[x] from a[x] and b[x], clamped to 0..255.
void Mathrow8(SInt32 op, const Mathscale& s, const UInt8* a, const UInt8* b, UInt8* out, SInt32 n);
// One real result from two values; a quotient by 0 counts as 0.
double Mathreal(SInt32 op, double a, double b, double gain, double offset);

// The region two images share (from 0,0, the smaller width and height);
// false with "Bad pic num or pid num." when either does not exist.
bool Getmathroi(SInt32 pic1, SInt32 pic2, Rect& rect);
// Combines rect of the two sources into dst (rect's size, from its top-left
// corner) by Currentmathop, Mathgain and Mathoffset; real-valued when
// RealImageMath is set and the operation is not a logical one.
void Domath(SInt32 pic1, SInt32 pic2, PicInfo* dst, Rect rect);
// Process > Image Math (dialog 200).
void Doimagemath();
