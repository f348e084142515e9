// Vessel finding on a prepared microcirculation video and the pixel steps
// of the vessel end points and cross profiles: each routine works on planes
// in memory, so that the window steps of the analysis stay thin and the
// pixel work can be tested and measured on its own.
#pragma once
#include <functional>
#include <vector>

#include "microcirculation/spacetime.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"
#include "process/neighbourhood.h"

// Pixel (row v, column h) of a skeleton or of a table of points.
struct Vesselpoint {
  SInt16 v = 0, h = 0;
};

// The strength of a dark line through c: a and e the two samples across it,
// b and d the two along it. 0 unless c stands at or above one of a and e.
double Ridgestrength(SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e);

// "Vessel Network" from "Vessel USM": the largest ridge strength of the eight
// orientations, times 64, limited to 0..255, for rows and columns 4 .. size - 5;
// the border of 4 pixels keeps the source values. abort() is polled every
// pixel; once it says stop the rest of that row is skipped.
void Makeridgenetwork(const Pixelplane& usm, const Pixelplane& out, const std::function<bool()>& abort = nullptr);

// The per-pixel maximum of count frames of one size into out.
void Maxofframes(const std::vector<const UInt8*>& frames, SInt32 rowBytes, const Pixelplane& out);

// Steps from 0 to 255 round a ring of n + 1 entries (entry n repeats entry 0).
SInt32 Countringbranches(const UInt8* ring, SInt32 n);

constexpr SInt32 kMaxjunctions = 2000;
// The junctions of a one-pixel skeleton (more than two lines leave the 5 x 5
// square round the pixel) painted out with 5 x 5 squares of 0. Beyond the
// table's room the last entry is replaced and beep() is called. Returns the
// number of junctions found.
SInt32 Removejunctions(const Pixelplane& skel, const std::function<void()>& beep = nullptr);

// Drops the 8-connected segments of 255 smaller than minsize pixels; returns
// the number kept.
SInt32 Eliminatesmallsegments(const Pixelplane& skel, SInt32 minsize);

constexpr SInt32 kMaxendpoints = 1023;
// The free ends of the segments (one step from 0 to 255 round the pixel),
// rows and columns 1 .. size - 2, in row order. overflow is set when a
// 1,024th end was found (the search stops there).
std::vector<Vesselpoint> Findvesselends(const Pixelplane& skel, bool& overflow);

struct Vesselends {
  Vesselpoint a, b;
};
// Pairs the ends lying on one segment (8-connected): each unmatched end i
// with every later or earlier unmatched end j of its segment, the last one
// found becoming its partner. pairs gets every pair found (its count is the
// vessel count even beyond the table). ok is false when an end had no
// partner; it is passed over and the others are still paired.
std::vector<Vesselends> Matchvesselends(const Pixelplane& skel, const std::vector<Vesselpoint>& ends, bool& ok);

// The pixels (row * width + column) of the 8-connected segment of 255 through p.
std::vector<SInt32> Segmentpixels(const Pixelplane& skel, Vesselpoint p);

struct Crossprofile {
  double width = 0;       // pixels, never negative
  double contrast = 0;    // percent fall of the profile 9 rows each side of the middle
  double asymmetry = 0;   // 1 for a symmetric peak
};
// The cross profile of a straightened vessel (the vessel along the rows),
// over the middle approxlength columns and 3/4 of approxwidth each side of
// the middle row.
Crossprofile Measurediameter(const Pixelplane& straight, SInt32 approxlength, SInt32 approxwidth);

// The spread of the tissue on a frame: the robust standard deviation (1.4826
// times the median absolute value) of each pixel's difference from the median
// of the 17 x 17 square round it, over every second pixel of r whose square
// lies in r. Vessels, a minority of the pixels, hardly move it. 0 on a plain frame.
double Tissuespread(const Pixelplane& frame, Rect r);

// How far a vessel stands above its sides on a frame: the median, over its
// centre points, of the value on the line less the mean of the two values
// offset pixels either side across it (bilinear samples; points whose sides
// fall outside the frame are left out). NaN without 5 points to measure.
double Vesselrise(const Pixelplane& frame, const Centreline& line, double offset);

// A segment is taken for a vessel when it rises above its sides by more than
// this many times the tissue's spread: ridges of the tissue's own texture
// rise by about 3 at most.
constexpr double kVesselrisespreads = 4;
