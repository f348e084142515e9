// Background subtraction by a rolling ball (two dimensions) or a rolling
// disk (along rows or columns), on an image shrunk for speed.
#pragma once
#include <functional>

#include "process/neighbourhood.h"
#include "state/processsettings.h"

// Trim percentage and shrink factor of a run.
struct Rollingparams {
  SInt32 radius = 50;
  SInt32 trim = 20;
  SInt32 shrink = 4;
};
// The parameters of Background items 1 to 4.
Rollingparams Rollingparamsfor(SInt16 item, SInt32 radius, bool faster);

// Called now and then with the share done (0..100) and, when a step
// begins, its text; false stops the run.
using Rollingpoll = std::function<bool(SInt32 percent, const char* step)>;

// The two-dimensional run over rectangle r: the background is computed into
// background (one byte per pixel of r, row by row), then subtracted unless
// keepBackground, which writes the background itself. False when stopped
// (the plane is then unchanged).
bool Rollingball2d(const Pixelplane& img, Rect r, const Rollingparams& p, bool keepBackground,
                   const Rollingpoll& poll = nullptr);
// The one-dimensional run along every row (rows true) or column of r.
bool Rollingdisk1d(const Pixelplane& img, Rect r, const Rollingparams& p, bool rows, const Rollingpoll& poll = nullptr);

// Background submenu: 1 rows, 2 columns, 3 ball, 4 rows then columns,
// 6 faster mode, 7 radius.
void Dobackgroundmenuevent(SInt16 item);
// The faster two-dimensional ball of a radius, for the analyses.
void Subback2d(SInt16 radius);
