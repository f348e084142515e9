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

// The top of the unsharp mask's stretch: the highest level that at least
// pixels pixels reach or pass, at most 250. The vessels' own levels, not a
// share of the frame: a share ends within the tissue's levels once the frame
// is large enough, and a vessel stretched into a flat band of 255 wider than
// 8 pixels has a ridge strength of 0 (its network then has a hole or is lost).
constexpr SInt32 kVesseltoppixels = 25;
SInt16 Vesseltoplevel(const SInt32 (&histogram)[256], SInt32 pixels);

// The per-pixel maximum of count frames of one size into out.
void Maxofframes(const std::vector<const UInt8*>& frames, SInt32 rowBytes, const Pixelplane& out);

// Steps from 0 to 255 round a ring of n + 1 entries (entry n repeats entry 0).
SInt32 Countringbranches(const UInt8* ring, SInt32 n);

// Spurs of a skeleton: branches of at most maxlength pixels from a free end
// to a junction. The skeleton of a band wider than a few pixels grows such
// spurs where its edge is uneven and forks at its ends, and cutting it at
// those junctions broke one vessel into pieces and dropped its last pixels
// with the short piece past the fork. A spur is erased where the junction
// goes on in two other branches; where it goes on in one (the fork at a
// line's end) the longest of its spurs is kept as the line's end. Returns
// the number erased.
constexpr SInt32 kMaxspur = 10;
SInt32 Prunespurs(const Pixelplane& skel, SInt32 maxlength = kMaxspur);

// The free ends of a skeleton carried on along the band of the network it
// was made from: the thinning stops some lines up to 25 pixels short of their
// band's end, more in one diagonal direction than in the other, so that the
// same vessel turned read up to a tenth shorter. From each end the line
// steps on to the forward neighbour deepest inside the band (a chamfer
// distance from its edge) while the band goes on at about the same depth,
// at most maxsteps pixels, and stops before it would touch another line.
// Returns the pixels added.
SInt32 Extendskeletonends(const Pixelplane& skel, const Pixelplane& net, SInt32 maxsteps = 40);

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
// Pixels where skip (when given, a plane of the frame's size) is not 0 are
// left out: the tissue's spread measured on the tissue, not on its vessels.
double Tissuespread(const Pixelplane& frame, Rect r, const Pixelplane* skip = nullptr);

// How far a vessel stands above its sides on a frame: the median, over its
// centre points, of the value on the line less the mean of the two values
// offset pixels either side across it (bilinear samples; points whose sides
// fall outside the frame are left out). NaN without 5 points to measure.
// each, when given, gets every point's rise (NaN where it was left out).
double Vesselrise(const Pixelplane& frame, const Centreline& line, double offset, std::vector<double>* each = nullptr);

// A segment is taken for a vessel when it rises above its sides by more than
// this many times the tissue's spread: ridges of the tissue's own texture
// rise by about 3 at most.
constexpr double kVesselrisespreads = 8;

// The points of the skeleton segment that ends at end, in order from it
// (one pixel apart, 8-connected); a branch left on the segment is not followed.
Centreline Segmentpath(const Pixelplane& skel, Vesselpoint end);
// Half the width of the network band about a line: the median, over its
// points, of the mean distance along the normal to the first pixel of net
// below 255 on either side (at most limit).
double Bandhalfwidth(const Pixelplane& net, const Centreline& line, double limit = 20);

// The segments of a skeleton that stand out of the tissue on the maximum
// frame: each segment with a free end is measured along its own pixels
// (Vesselrise with its sides 4 pixels past the network band about it), and
// one that does not rise above its sides by more than kVesselrisespreads times
// the tissue's spread is no vessel and is erased. The spread is measured
// over r on the tissue, the bands of the segments that stand out left out
// (in a dense network they would lift it and hide vessels). Ridges of the
// tissue's texture are many more on a larger frame: without this they fill
// the tables of end points and vessels, and the vessels found after them
// in the frame were lost.
struct Segmentscreen {
  double spread = 0;           // the tissue's spread used
  SInt32 kept = 0, erased = 0;  // segments with a free end
  SInt32 trimmed = 0;          // pixels of tails cut off the kept segments
};
// The tails of a kept segment that do not rise as a vessel does: from each
// end of its path (Segmentpath) the pixels up to the first point about which
// the rise (Vesselrise with sides offset pixels across) passes limit, as the
// median of five points, are erased from skel. The skeleton joins a ridge of
// the tissue's texture to a vessel's end now and then, and the vessel was
// straightened and followed along that tail too (a 7-pixel tube at 45
// degrees read 60 µm/s for 140). Returns the pixels erased.
SInt32 Trimsegmenttails(const Pixelplane& skel, const Centreline& path, const Pixelplane& maxframe, double offset,
                        double limit);
Segmentscreen Screensegments(const Pixelplane& skel, const Pixelplane& net, const Pixelplane& maxframe, Rect r);

// A vessel's width in pixels on a frame of its own levels (the maximum over
// the video's frames, no filter on it): where its cross profile, the mean
// over its centre points of bilinear samples a quarter pixel apart along the
// normals, falls to half its height above the tissue, on each side against
// that side's tissue. guess is a first width in pixels: the peak is sought
// within a quarter of it (2 pixels at least) of the line, and the tissue is
// the median of the profile from 3/4 of it + 2 to it + 8 pixels out. Only
// samples inside r are taken. 0 where a side does not fall to half.
// The cross profile of the stretched unsharp mask does not give the width:
// the mask takes off the vessel's surroundings, and the stretch clips the
// vessel's foot (below the modal grey) and its top, so that wide vessels
// read a fifth narrow and narrow ones wide.
double Vesselwidth(const Pixelplane& frame, const Centreline& line, double guess, Rect r);
