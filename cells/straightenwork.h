// The working state and steps of the object straightening that the outline
// straightening shares (cells/straighten.cpp).
#pragma once
#include <cmath>
#include <vector>

#include "base/numbers.h"
#include "display/picinfo.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

namespace straightening {

constexpr double kPi = 3.14159265358979323846;
constexpr SInt32 kMaxTrace = 2000;
constexpr SInt32 kMaxResampled = 2048;

// The working state of one straightening.
struct Work {
  PicInfo* src = nullptr;
  PicInfo* out = nullptr;
  SInt16 r = 5, n = 30;
  std::vector<SInt16> dx, dy;
  SInt16 dir = 0;
  SInt32 mass = 0;
  Point p1{}, p2{};  // image coordinates
  Rect endBox{};
  bool dark = false;
  SInt32 W = 0;
  SInt32 L = 0;
  double theta = 0, offset = 0, pwidth = 0;
  // The centre line, 1-based.
  std::vector<double> x, y;
  SInt32 N = 0;
  std::vector<single> profile;
};
extern Work w;

SInt16 grey(const PicInfo* p, SInt32 x, SInt32 y);
void Setringradius(SInt32 radius);
void Findstartdirection();
void addPoint(double x, double y);
void clearLine();
void Makeshortcentreline();
void lineToSelection();
void Keepselection(SInt16 slot);
Point windowToImage(Point q);
void Smoothcentreline(SInt32 passes);
void Resamplecentreline(double step);
void Sampleacrossprofile(SInt32 i, SInt32 lineWidth);
void Findprofilecentre();
// The darkest and lightest values of the profile (255 and 0 for none).
void Profilerange(double& lo, double& hi);
// The width from eight profiles along the drawn line, each evaluated by evaluate.
void Estimateobjectwidth(void (*evaluate)());
void Showcentreline();
void Extendcentreline();
bool Makestraightwindow(PicInfo* from, const Str255& title);
void putProfile(SInt32 i);
void failed(bool beep);

// The object's ends, clicked by the user (taken from Givenstartpoint and
// Givenendpoint in a macro or a batch), their greys, whether the object is
// dark on the modal grey, and Endsdistance; restartclock starts the timing
// again once the clicks are in.
void Getobjectends(bool restartclock);
// A straight, freehand or segmented line selection is showing on p.
bool Isdrawnline(const PicInfo* p);
// The clicked object's centre line as getline traces it, kept as the
// original line, with the ring and profile widths from the object's width;
// false (reported) when the object is too narrow to follow.
bool Takeclickedline(void (*getline)());
// The working state of a new straightening of src (the current image).
void Beginstraightening(PicInfo* src);
// The line drawn on src as the first centre line, the object's width from
// profiles judged by evaluate, and the greys at its ends; false for a line of
// fewer than two points.
bool Takedrawnline(const PicInfo* src, void (*evaluate)());
// Moves the centre line onto the object: smoothed, resampled at step, then
// each point moved by its profile's offset (as evaluate finds it) while the
// rms offset falls, until it is below goodenough or lastpass passes are done.
// The rms leaves out `ends` points at each end. Returns the best rms.
double Fitcentreline(void (*evaluate)(), double step, SInt32 ends, double goodenough, SInt32 lastpass);
// The fitted line at one-pixel steps, shown and kept as the best line, its
// length in Clickslength.
void Settlecentreline();
// The straightened image of from along the centre line, in a new window that
// becomes Info; false when the window could not be made.
bool Straightenalong(PicInfo* from);

}  // namespace straightening
