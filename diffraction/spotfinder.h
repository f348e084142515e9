// The spot finder: near a given position in the frame now shown, the spot's
// maximum, its centre refined by parabola fits through intensity profiles,
// whether it is really there, its radius from the radial profile and its
// intensity over a disk less a ring background. Works on brightness
// (255 minus the pixel value) in a 49 x 49 window around the position.
#pragma once
#include "diffraction/leed.h"

struct PicInfo;

constexpr int kSpotHalf = 24;
// Brightness around the point it was copied around: [dx + 24][dy + 24].
inline SInt16 Spotmatrix[2 * kSpotHalf + 1][2 * kSpotHalf + 1];
inline SInt16 Smoothmatrix[2 * kSpotHalf + 1][2 * kSpotHalf + 1];
// Half-width of the square searched for the maximum (0: the start point).
inline SInt16 Searchr = 0;
// Ring means by radius 0..24 (entry 0 stays 0).
inline double Extspotarray[kSpotHalf + 1];
// The ring mean at the radius chosen by the last radius search.
inline double Spotbackground = 0;
// The radius the last radius search saw the spot's light end at, before a
// fixed or calibrated radius took its place.
inline SInt16 Spotprofileradius = 0;
inline bool Spotfound = false;

void Copyimagetomatrix(Point p);
void Smoothspotmatrix();
Point Findmaxmatrix(Point p);
double Findmeanatradius(SInt16 r);
SInt16 Findspotradius();
// The centre of the spot near p; sets Spotfound.
Point Centrespot(Point p);
bool Getspotintensity(Leedspotrec& rec);
bool Findspot(Leedspotrec& rec);
// The least-squares parabola's vertex offset (rounded) of values at -e..e.
SInt32 Parabolapeak(const SInt32* values, int e);

// Waits for the next click and gives the image point of p under it: true
// only when the click fell on p's image as its window shows it (not on a
// window in front of it, nor beside or below a window that shows part of a
// larger frame), through the window's own scroll and magnification. Leaves
// Info at p and the port at p's window.
bool Clickonspotimage(PicInfo* p, Point& pt);
