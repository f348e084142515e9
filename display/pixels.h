// Pixel, row and column access to the active image, clipped at its edges.
#pragma once
#include "display/picinfo.h"

SInt32 Mygetpixel(SInt32 x, SInt32 y);
void Putpixel(SInt32 x, SInt32 y, SInt32 value);
void Getline(SInt32 x, SInt32 y, SInt32 count, UInt8* buffer);
void Putline(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer);
void Getcolumn(SInt32 x, SInt32 y, SInt32 count, UInt8* buffer);
void Putcolumn(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer);
void Getline24(SInt32 x, SInt32 y, SInt32 count, UInt8* buffer);
void Putline24(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer);
void Packlines();
void Unpacklines();
bool Allsamesize();
// Entry index of the table loaded last (the offscreen devices' table).
RGBColor Indexcolour(SInt32 index);
void Setforecolour(SInt32 index);
void Setbackcolour(SInt32 index);
void Getloi(double& x1, double& y1, double& x2, double& y2);
bool Toowide();
