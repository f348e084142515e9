// Corrections of a raw frame as it is read: the red and blue sensitivity,
// the master dark and flat frames, hot photosites, and the histograms from
// which the 8-bit mapping takes its sky-glow level and range.
#pragma once
#include "base/numbers.h"
#include "platform/types.h"

inline SInt32 Rawhistogram[4][16385] = {};  // 1 red, 2 green, 3 blue
inline SInt16 Histolo[4] = {}, Histolo2[4] = {}, Histolo4[4] = {}, Histolo8[4] = {};
inline SInt16 Histomedianbin[4] = {}, Histohi[4] = {}, Skyglow[4] = {}, Historange[4] = {};
inline SInt32 Skyglowbatch[4] = {};
inline SInt32 Maxrangebatch = 0;
inline SInt32 Maxrange = 0;
inline SInt32 Astrodivfactor = 1;
// From the dark and flat loaders.
inline double Darkmean = 0;
inline SInt32 Flatbayermax = 0;
inline SInt32 Flatgreymax = 0;
inline bool Givendarkswarning = false;

SInt16 Adjustforredbluesens(SInt32 value, SInt32 row, SInt32 col);
void Fixhotpixels(SInt32 width, SInt32 height);
void Checkdarkexp(double imageExposure, double darkExposure);
SInt32 Dividebyflat(SInt32 value, SInt32 row, SInt32 col);
void Zerohistograms();
void Addtohistorgb(SInt32 value, SInt32 row, SInt32 col);
void Findhistogramlimits(SInt32 megapixels);
