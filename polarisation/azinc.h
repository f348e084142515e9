// The azimuth/inclination run: from a prestack, the azimuth, fit-error,
// defect-mask and inclination images of every pixel, by a parabola fitted
// around the minimum and maximum of each pixel's rotation series.
#pragma once
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "platform/types.h"

// Counters of one fit run: deviations above 1, 2, 4 grey values, phase
// differences further than 1, 3, 9 degrees from 90, and the phase sum.
struct Fitstats {
  SInt64 dev[3] = {};
  SInt64 phase[3] = {};
  double phasesum = 0;
};

struct Fitresult {
  double x = 0, y = 0, rms = 0;
};
struct Pixelfit {
  double azimuth = 0, amplitude = 0, deviation = 0;
};

// The series of one pixel from its rotations r[0..nrot-1] (0 to 180 degrees):
// r[0..n-1], the mean of r[0] and r[n], r[1..n], then repeated on so that a
// seven-point window around any index up to n + 2 lies inside it.
void Buildseries(const SInt16* r, int nrot, std::vector<SInt16>& v);
// The lowest indices of the smallest and largest of v[0..nrot-1], each moved
// one period up when below 3.
void Findminmaxrot(const std::vector<SInt16>& v, int nrot, int& kmin, int& kmax);
// Least-squares parabola through the seven points k-3..k+3 of v.
Fitresult Fitquadratic(const std::vector<SInt16>& v, int k);
// Azimuth, amplitude and deviation of one pixel; counts it in stats.
Pixelfit Fitpixel(const std::vector<SInt16>& v, int nrot, Fitstats& stats);

// The fit over the prestack's rotation slices into the azimuth, IncAmp and
// chi-squared images; false (with a message) when it could not run.
bool Quadfitall();
// The most frequent level of the current image (the lowest of equals).
SInt16 Modalrmsdeviation();

// Kestra > Create Azi/Inc Stack (without Option).
void Createazincstack();
bool Openprestack();
// The folder for a run's results is there; when none is set (or it is gone)
// the user is offered the prestack's own folder. False, said, when there is
// none to use.
bool Outputfolderchosen(const PicInfo* prestack);
// The current stack has the slices its rotation and tilt counts ask for;
// otherwise the message of the text below is shown.
bool Prestackcountok();
// Empty when n = r + t + 3, else the message naming the slices expected.
std::string Prestackcountmessage(SInt32 n, SInt32 r, SInt32 t);
// The five output images; false when one of them could not be made.
bool Makeazincimages();
bool Makemoduleimage(SInt16 entry, const Str255& suffix, PicInfo*& record, double slope, const Str255& unit);
bool Makedmaskimage();
// The run's own records.
inline PicInfo* Aziminfo = nullptr;
inline PicInfo* Chi2info = nullptr;
inline PicInfo* Dmaskinfo = nullptr;
// Slices of the KVP stack the run assembles (4 once the D mask is made).
inline SInt16 Kvpslicecount = 3;
