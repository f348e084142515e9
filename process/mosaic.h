// Make Mosaic: the slices of a stack, tiles of a regular grid whose
// neighbours overlap, assembled into one image. Each shared edge is
// measured by cross-correlating small squares along it; overlaps are
// blended with weights that fall to zero at each tile's edges.
#pragma once
#include "display/picinfo.h"

// 0: tiles numbered across each row, rows from the top; 1: down each
// column, columns from the left.
inline SInt32 Mosaicorder = 0;
// 0 landscape (at least as many columns as rows), 1 portrait.
inline SInt32 Mosaicorient = 0;

constexpr SInt32 kMaxMosaicTiles = 256;

struct Mosaictile {
  SInt16 right = 0, lower = 0;  // neighbours, 0 when none
  Rect place{};                 // the tile's rectangle in the mosaic
  Rect overright{}, overlower{};
  Rect overrld{};   // right, lower and diagonal neighbours
  Rect overtld{};   // tile, lower and diagonal
  Rect overtrl{};   // tile, right and lower
  Rect overtrd{};   // tile, right and diagonal
  Rect overfour{};  // all four
};
inline Mosaictile Mosaicinfo[kMaxMosaicTiles + 1];  // tiles 1..n

// The grid for n tiles: the most nearly square one of the orientation.
void Mosaicgrid(SInt32 n, SInt32 orient, SInt32& rows, SInt32& columns);
// The right and lower neighbours of tile i (0 when none).
void Mosaicneighbours(SInt32 i, SInt32 rows, SInt32 columns, SInt32 order, SInt16& right, SInt16& lower);
// The blending weight at (x, y) inside a w x h tile.
double Edgeweight(SInt32 x, SInt32 y, SInt32 w, SInt32 h);

// The command (Stacks menu); the dialog unless a macro runs or Option was held.
void Makemosaic();
// The options dialog; false on Cancel (the options as they were).
bool Mosaicdialog();
// The macro command's options: orientation and order texts, samples, FFT size.
void Domosaicmacro(const Str255& orientation, const Str255& order, SInt32 samples, SInt32 fftsize);
