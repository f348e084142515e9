// The lymphocyte flow analysis of a video held as a stack: the direction of
// flow, the cells of every frame found by the circle Hough transform and a
// threshold, their tracks and velocities, and the arrest-time table, all in
// the session log and its file on the desktop.
#pragma once
#include <vector>

#include "microcirculation/lymphocytes.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/neighbourhood.h"

constexpr SInt16 kLfaversion = 4;
// The blank-out box and its enlarged form (left, top, right, bottom exclusive).
constexpr Rect kBlankoutbox = {420, 50, 520, 250};
constexpr Rect kBlankoutboxenlarged = {396, 18, 544, 282};

// The address the failure messages ask users to write to; no line when empty.
inline Str255 Lfasupportaddress;

// Run results, kept until the next run.
inline SInt32 Flowdirection = 2;  // 0 left to right, 1 right to left, 2 not clear
inline bool Blankoutboxon = false;
inline bool Lfainitok = false;
inline SInt32 Lfanumframes = 0;
inline Lymphtracks Lfatracks;

// Cells of one frame: the frame is blanked, background-subtracted, stretched,
// then dimmed with the found cells painted black (255) into it; returns the
// binary cell image (one byte a pixel, the frame's width a row).
std::vector<UInt8> Findcellsinframe(const Pixelplane& frame, bool blankout);
// The particles of 16 to 64 pixels of a binary cell image that do not touch its edge.
std::vector<Cellcentre> Cellparticles(const std::vector<UInt8>& cells, SInt32 width, SInt32 height);
// 0, 1 or 2 from the first 25 frames (which are not changed).
SInt32 Flowdirectionof(const std::vector<const UInt8*>& frames, SInt32 width, SInt32 height, SInt32 rowBytes);
// Both grey ends of the blank-out box are well populated.
bool Testblankoutbox(const Pixelplane& frame);

// Cells menu > Lymphocyte Flow Analysis, on the current image.
void Lymphflowanalysis();
