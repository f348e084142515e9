// Registration of video frames: the displacement of four 128 x 128 squares
// near the corners of a frame against a reference window of the video,
// measured by cross-correlation in the frequency domain on the pixel-wise
// maximum of up to nine neighbouring frames.
#pragma once
#include <array>
#include <vector>

#include "microcirculation/mcarun.h"
#include "platform/types.h"

struct Mcashift {
  double x = 0, y = 0;
};
// Per frame (1-based, up to kMcaMaxFrames) and square (1 top-left, 2
// top-right, 3 bottom-left, 4 bottom-right): the shift of the frame's content.
using Mcashifttable = std::array<std::array<Mcashift, 5>, kMcaMaxFrames + 1>;
inline Mcashifttable Sh;
inline Mcashifttable Smsh;

constexpr SInt32 kSquare = 128;

// The frames of the window of frame a in a video of n frames.
void Framewindow(SInt32 a, SInt32 n, SInt32& first, SInt32& last);
// The left and top edge of square q in a frame of w x h.
void Squareorigin(SInt16 q, SInt32 w, SInt32 h, SInt32& left, SInt32& top);
// The contrast limits of a 256-bin histogram (smoothed already).
void Contrastlimits(const std::array<SInt32, 256>& histogram, SInt32& lo, SInt32& hi);

// A registration pass over the video Mcavideoinfo (frames 1..Numframes).
// Open fails (false) when the work images cannot be made.
bool Openregistrationimages();
void Makereferenceffts(SInt32 a);
void Measurequadrantshifts(SInt32 f);
void Closeregistrationimages();
// The texture of square q of the window built last (by Makereferenceffts or
// Measurequadrantshifts): the tissue's robust spread in grey levels on the
// pixel-wise maximum of the window, median-filtered and smoothed. Where it is
// below kMinsquaretexture the square holds nothing the correlation can follow.
double Squaretexture(SInt16 q);
// Half a grey level: more than half the square's pixels equal the median of
// the 17 x 17 square round them.
constexpr double kMinsquaretexture = 0.5;
// The window image of frame a as the correlation sees it (W x H bytes), for tests.
std::vector<UInt8> Windowimage(SInt32 a);
