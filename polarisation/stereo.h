// The stereographic projection of c-axes onto the module's 221 x 221 plots
// (centre 110, 110; circle of radius 90; azimuth 0 up, growing clockwise;
// lower-hemisphere axes drawn at their antipodes), both ways as tables, and
// the mean direction of a set of axes.
#pragma once
#include "platform/types.h"

inline SInt16 Stereoazlut[222][222] = {};
inline SInt16 Stereoinclut[222][222] = {};
inline SInt16 Stereoxlut[361][181] = {};
inline SInt16 Stereoylut[361][181] = {};
inline bool Azivalid = false, Incvalid = false;
// Samples in entries 1..n, the mean lands in entry 0.
constexpr SInt32 kAzincsamples = 100000;
inline SInt16 Azival[kAzincsamples] = {};
inline SInt16 Incval[kAzincsamples] = {};
inline double Xsum = 0, Ysum = 0, Zsum = 0;

void Getkestraplotsize(SInt16& size, SInt16& centre, SInt16& radius);
void Createstereoprojluts();
bool Stereoprojlutsvalid();
// Plot pixel to orientation (-99 outside the circle); the result is Incvalid.
bool Xytoazinc(SInt16 x, SInt16 y, SInt32& az, SInt32& inc);
// Orientation to plot pixel; -99, -99 for an invalid orientation.
void Azinctoxy(SInt32 az, SInt32 inc, SInt16& x, SInt16& y);
void Zeroazincxyz();
void Addazincxyz(SInt32 az, SInt32 inc);
void Calcazincfromxyz(double x, double y, double z, SInt32& az, SInt32& inc);
// Mean of samples 1..n against reference entry ref, normalised by mode (180,
// 360, else as stored); samples pointing away from the reference enter as
// their antipodes. n of 0 or no resulting direction gives -99, -99.
void Calcmeanazinc(SInt32 n, SInt32 ref, SInt32 mode, SInt32& meanaz, SInt32& meaninc, SInt32& flipped, double& meandot);
