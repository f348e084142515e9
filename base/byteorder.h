// Conversions from the bytes of foreign files to host numbers. A reader sets
// the file's byte order once (Lend, Bend, Native; the import context says ImportSwapBytes) and then
// passes every multi-byte field through these routines.
#pragma once
#include "platform/types.h"

inline bool Lend = true;
inline bool Bend = false;
inline bool Native = true;

// The readers' header buffer: 8,224 bytes, addressed as 2,056 four-byte entries.
constexpr int kNumbufferBytes = 8224;
constexpr int kNumbufferEntries = kNumbufferBytes / 4;
inline UInt8 Numbuffer[kNumbufferBytes] = {};

inline SInt32 Templong = 0;
inline single Tempreal = 0;

SInt16 Swapbytes(SInt16 a);
SInt32 Swapwords(SInt32 a);
SInt16 Swap2(SInt16 a);
SInt32 Swap4(SInt32 a);
single Swap4real(single a);
single Longtoreal(SInt32 a);
SInt32 Long12(SInt32 a);
SInt32 Long34(SInt32 a);
SInt32 Longfrom2ints(SInt16 hi, SInt16 lo);
SInt32 Longadjacent(SInt16 i, SInt16 j);
single Longadjreal(SInt16 i, SInt16 j);
double Longstodouble(double a);
double Numindextodouble(SInt16 i);
single Turbopascalreal(SInt32 w1, SInt32 w2, bool aligned);
single Numindextoturbopreal(SInt16 i, bool aligned);
void Swapreal(double& a, double& b);

// The 4-byte entry i of Numbuffer as it lies in memory (0 outside the buffer).
SInt32 Numbufferentry(SInt32 i);
