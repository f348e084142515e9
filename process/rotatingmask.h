// Edge-preserving rotating-mask filters: every pixel takes the rounded mean of
// the one mask of its neighbourhood whose grey values scatter least. Each
// filter writes into an off-screen copy of the current image, so the source
// is never changed.
#pragma once
#include <vector>

#include "display/picinfo.h"

// One mask: the (dy, dx) offsets of its pixels.
struct Maskoffset {
  SInt16 dy, dx;
};
using Rotmask = std::vector<Maskoffset>;

// How the scatter of a mask is measured.
enum class Rmscatter {
  Integer,  // n·Σv² − (Σv)², masks of equal size
  Real,     // Σv² − (Σv)² / n, masks of different sizes
};

// The 8r half-window masks of the N x N filter (N odd, 3..31).
std::vector<Rotmask> Nxnmasks(SInt32 n);
// The eight masks of the 3 x 3 members (size 5..8) and of the 5 x 5 member.
std::vector<Rotmask> Threemasks(SInt32 size);
std::vector<Rotmask> Fivemasks();

// Filters rows and columns r .. h-r-1 of src (w x h, rowbytes sb) into dst
// (rowbytes db), which already holds a copy. With minmax, a chosen mask whose
// mean lies below (above) mean gives its smallest (largest) value. Stops
// after a row when stop() is true; returns false then.
struct Rmplane {
  const UInt8* src;
  SInt32 sb;
  UInt8* dst;
  SInt32 db;
  SInt32 w, h;
};
bool Rotatingmaskplane(const Rmplane& p, const std::vector<Rotmask>& masks, SInt32 r, Rmscatter kind,
                       bool minmax = false, double mean = 0, bool (*stop)(SInt32 row) = nullptr);

// The commands.
void Rotatingmaskfrommenu();
void Rotatingmasknxn(SInt16 n);
void Rotatingmaskdornel(SInt16 n);
void Rotatingmask5x5();
void Rotatingmask5();
void Rotatingmask6();
void Rotatingmask7();
void Rotatingmask8();
