// The polarisation module's settings that the rest of the program does not
// read, and the record in which it keeps each of its look-up-table files.
#pragma once
#include "platform/files/files.h"
#include "platform/types.h"

// One look-up-table file: whether to use it, whether it was read, whether to
// plot it in the module log, the file and its 256 values (257 entries; the
// last one is never read from the file).
struct Lutfilerec {
  bool use = false;
  bool loaded = false;
  bool show = false;
  FSSpec file;
  SInt16 values[257] = {};
};
// Its form in the preferences file: three flags, a reserved byte, the file
// (volume, folder, counted name of 63) and the values, little-endian.
constexpr int kLutfilerecBytes = 588;
void Lutfilerecfrombytes(const UInt8* src, Lutfilerec& r);
void Lutfilerectobytes(const Lutfilerec& r, UInt8* dst);
// A record names a file while its volume is not 0.
bool Lutfilerechasfile(const Lutfilerec& r);

inline Lutfilerec KestraCamCalib;  // camera response
inline Lutfilerec Kestramtstage;   // empty-stage level of each rotation
inline Lutfilerec KestraSinSqr;    // sin-squared table
inline Lutfilerec KestraColour;    // azimuth/inclination colours

inline FSSpec KestraLoadFSpec;  // the raw stack to prepare
inline FSSpec KestraSaveFSpec;  // the folder for the outputs
inline FSSpec KestraTimeFSpec;  // the current run's own folder inside it

// The kinds of raw image at the six positions of the raw stack:
// 1 circular polariser, 2 no polariser, 3 flat field, 4 the rotations,
// 5 the tilts, anything else none.
inline SInt16 Kestrainputseq[6] = {7, 7, 7, 7, 7, 0};
inline bool NorthUp = false;
inline bool WestUp = false;

inline SInt32 OpticalActivity = 0;  // 0 positive (quartz), 1 negative (calcite)
inline SInt32 TiltInterp = 0;       // 0 soft, 1 hard
inline bool SetMeanOfTilt = false;
inline bool SmoothImagesForTilt = false;
inline SInt32 ProcessTindex = 0;  // 0 raw, 1 median, 2 strong filter
inline SInt32 KestraUseCLUT = 0;  // 0 standard, 1 spectrum
inline bool AddComToStack = false;

// The start-up values of the settings above.
void Setkestradefaults();
// 180 div (rotations - 1), 0 when that has no value.
SInt16 Rotationincrement(SInt16 rotations);
// Field by field (the flags, the file and all 257 values).
bool Samelutfilerec(const Lutfilerec& a, const Lutfilerec& b);
