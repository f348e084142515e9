/*
 * Turns look-up-table records into a fixed little-endian byte form and back, resets the module's
 * settings and compares two records. Lutfilerecfrombytes and Lutfilerectobytes use the same
 * offsets, so a change in one must be made in the other and in kLutfilerecBytes.
 */
#include "polarisation/kestrasettings.h"
#include "polarisation/prestack.h"

#include <cstring>

namespace {

SInt16 get16(const UInt8* p) { return SInt16(UInt16(p[0] | p[1] << 8)); }
SInt32 get32(const UInt8* p) { return SInt32(UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24); }
// Going through UInt16 keeps the bit pattern of negative values: -2 is stored as FE FF, and get16
// gives -2 back.
void put16(UInt8* p, SInt16 v) {
  p[0] = UInt8(UInt16(v));
  p[1] = UInt8(UInt16(v) >> 8);
}
void put32(UInt8* p, SInt32 v) {
  for (int k = 0; k < 4; ++k) p[k] = UInt8(UInt32(v) >> (8 * k));
}

}  // namespace

void Lutfilerecfrombytes(const UInt8* src, Lutfilerec& r) {
  r.use = src[0] != 0;
  r.loaded = src[1] != 0;
  r.show = src[2] != 0;
  const SInt16 vol = get16(src + 4);
  const SInt32 dir = get32(src + 6);
  // A damaged name length leaves no file rather than reading past the name.
  if (src[10] <= 63) r.file = FSSpec{vol, dir, Str63::fromPascal(src + 10)};
  else r.file = FSSpec{};
  // The values start at 74, after the 64 name bytes at 10; 257 of two bytes end at 74 + 514 = 588,
  // the record's full size.
  for (int k = 0; k < 257; ++k) r.values[k] = get16(src + 74 + 2 * k);
}

void Lutfilerectobytes(const Lutfilerec& r, UInt8* dst) {
  // Byte 3 is not written below, so this is what gives it a fixed value.
  std::memset(dst, 0, kLutfilerecBytes);
  dst[0] = r.use;
  dst[1] = r.loaded;
  dst[2] = r.show;
  put16(dst + 4, r.file.vRefNum);
  put32(dst + 6, r.file.parID);
  std::memcpy(dst + 10, r.file.name.data, 64);
  for (int k = 0; k < 257; ++k) put16(dst + 74 + 2 * k, r.values[k]);
}

bool Lutfilerechasfile(const Lutfilerec& r) { return r.file.vRefNum != 0; }

void Setkestradefaults() {
  KestraCamCalib = Kestramtstage = KestraSinSqr = KestraColour = Lutfilerec{};
  KestraLoadFSpec = KestraSaveFSpec = KestraTimeFSpec = FSSpec{};
  // A start of the program saved no prestack yet (a second start-up in one
  // process, as tests make, starts as a new program does).
  Prestacksaved = false;
  const SInt16 seq[6] = {7, 7, 7, 7, 7, 0};
  std::memcpy(Kestrainputseq, seq, sizeof seq);
  NorthUp = WestUp = false;
  OpticalActivity = TiltInterp = ProcessTindex = KestraUseCLUT = 0;
  SetMeanOfTilt = SmoothImagesForTilt = AddComToStack = false;
}

// The division drops the remainder: 19 rotations give 10, 8 give 25. One rotation or none gives 0
// instead of dividing by zero.
SInt16 Rotationincrement(SInt16 rotations) { return rotations > 1 ? SInt16(180 / (rotations - 1)) : 0; }

bool Samelutfilerec(const Lutfilerec& a, const Lutfilerec& b) {
  return a.use == b.use && a.loaded == b.loaded && a.show == b.show && a.file.vRefNum == b.file.vRefNum &&
         a.file.parID == b.file.parID && a.file.name.view() == b.file.name.view() &&
         std::memcmp(a.values, b.values, sizeof a.values) == 0;
}
