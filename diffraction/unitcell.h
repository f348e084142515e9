// The unit cell of a grid overlay: the image averaged over the grid's cells
// into 64 x 64 samples, shown as a square, in the cell's true shape, or as
// a patch of such cells.
#pragma once
#include "platform/types.h"

struct PicInfo;

// Dialog 6200: the form of the display and the patch's cells; 1 OK, 2 Cancel.
SInt16 Displaycelldialog();
// The averaged cell of src's grid: U[i][j], i along side a, j along side b.
bool Unitcellmatrix(const PicInfo* src, SInt32 U[64][64]);
void Displayunitcell();
