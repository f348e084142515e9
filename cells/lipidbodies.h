// Lipid bodies: an auramine image of cells and its Nile-red partner (found
// by title) are aligned, the elongated cells found, skeletonised to their two
// ends and straightened in both images, and every cell gets its straightened
// images and their profiles ("Cell n", "LB in Cell n").
#pragma once
#include <array>

#include "display/picinfo.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

inline PicInfo* Aurinfo = nullptr;
inline PicInfo* Nrinfo = nullptr;
inline PicInfo* Aurcellinfo = nullptr;
// The straightened images of the current cell, made by the straightening.
inline PicInfo* Aurstrinfo = nullptr;
inline PicInfo* Nrstrinfo = nullptr;
inline SInt16 Lbadx = 0, Lbady = 0;
inline SInt16 Numcells = 0, Numendpoints = 0;

struct Lbacellrec {
  Point centre{}, inside{}, end1{}, end2{}, extend1{}, extend2{};
};
constexpr SInt16 kMaxLbacells = 100;
inline std::array<Lbacellrec, kMaxLbacells + 1> Lbacells{};  // 1-based
inline SInt16 Lbacellcount = 0;

// Brisca > Lipid Bodies.
void Findlipidbodies();
// Which stain the front image shows and its partner; false (after a message) when unclear.
bool Identifystain();
// The number of 0-to-255 steps going round the eight neighbours (n[0..7], clockwise from upper left).
SInt32 Counttransitions(const UInt8 n[8]);
// Moves the current image's content by (dx, dy), the uncovered part white.
void Shiftimage(SInt16 dx, SInt16 dy);
