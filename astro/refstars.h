// The reference stars of a co-add and the following of them from frame to
// frame: chosen by clicks or found in four overlapping quadrants on the
// reference frame, then each frame's shift and rotation against them.
#pragma once
#include "astro/framealign.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kMaxRefStars = 512;
// Row i holds the stars' positions in frame i (image coordinates); row
// Refframe the reference positions. 1-based in both indices.
inline Point Starpos[kMaxAstroFrames + 1][kMaxRefStars + 1] = {};
// The "Done" box of picking and the "Veto" box of frame measuring, window coordinates.
inline Rect Donebox{10, 10, 70, 70};
inline Rect Vetobox{0, 0, 0, 0};

// Reference stars clicked on the current image; "Done" or a click outside
// the image ends the picking.
void Pickrefstars();
// Reference stars found by particle analysis in the four quadrants.
void Autoselectrefstars();
// The quadrant rectangle q (1 to 4) of an image of w x h, image coordinates.
Rect Quadrantrect(SInt16 q, SInt32 w, SInt32 h);
// True when the star at p stands alone: at least 4 bright pixels (0 to 64)
// in its 17 x 17 box and at most twice as many in its 65 x 65 box.
bool Isolatedstar(Point p);
// Measures frame i, the current image, against the reference stars.
void Measurestarshifts(SInt16 i);
// Measures slices 2 to Numastroimages of the green colour stack. A star is
// followed into a slice only where it lies within kStarfieldLimit (a
// squared distance) of its place in the slice before: 14 pixels.
constexpr SInt32 kStarfieldLimit = 199;
void Findstarfieldshifts();
// The frames of the last Findstarfieldshifts in which no reference star
// could be followed (vetoed for it).
inline SInt16 Framesnotfollowed = 0;
// Writes the session-log lines of frame i left out of a co-add, named by
// frame (its window's title, or empty), and why (at most 49 characters).
void Logveto(SInt16 i, const Str255& frame, const Str255& why);
// Rotation contribution of a star seen from the image centre (degrees,
// folded into -180 to 180).
double Foldangle(double d);
