// Operations that map grey levels without looking at neighbours: arithmetic
// with a constant, Make Binary, contrast stretching and equalisation of the
// look-up table, and the automatic threshold.
#pragma once
#include "display/lut.h"
#include "platform/types.h"
#include "platform/pstring.h"

// Arithmetic with a constant: the real-result choice of dialog 290, and the
// operation codes 1 add, 2 subtract, 3 multiply, 4 divide, 5 AND, 6 OR, 7 XOR, 8 log.
inline bool RealArithmetic = false;
constexpr SInt16 kArithmeticDialog = 290;

// The 256-entry table of an operation with constant c.
void Arithmetictable(SInt32 code, double c, Lookuptable& table);
// Asks for the constant unless a macro runs, then applies the table to the
// selection, or with RealArithmetic (codes 1 to 4) makes a real-valued image
// of the calibrated values.
void Doarithmetic(SInt32 code, double constant);
// That real-valued image: gain x value + offset, titled by Realarithmetictitle.
void Realarithmetic(SInt32 code, double c);
// The source's title with the operation and c ("+2.50", "-0.125", "*25").
Str255 Realarithmetictitle(const Str255& title, SInt32 code, double c);

// The limits Enhance Contrast stretches between: the first levels from each
// end whose counts exceed max(4, total / 5000); false when a >= b.
bool Contrastlimits(const SInt32 histogram[256], SInt32& a, SInt32& b);
// The grey value (0..255) each level shows as after equalisation.
void Equalizedlevels(const SInt32 histogram[256], UInt8 levels[256]);
// The iterative intermeans level of a histogram (levels 0 and 255 left out
// unless withEnds).
SInt32 Intermeanslevel(const SInt32 histogram[256], bool withEnds);

void Makebinary();
void Enhancecontrast();
void Applyenhancecontrast();
void Equalizehistogram();
void Autothreshold();
// Shows the current image alone on the screen until the mouse button is pressed.
void Photomode();
