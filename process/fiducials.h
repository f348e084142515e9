// Fiducial points for registering a stack: read from a fiducial data file
// or clicked in every slice. Either way fills one data set: a centre point
// and two calibration points in pixels, the same two in stage units, and per
// slice its image centre and up to 12 points in stage units.
#pragma once
#include <array>
#include <vector>

#include "platform/files/files.h"
#include "platform/types.h"

constexpr SInt32 kMaxFiducialSlices = 250;
constexpr SInt32 kFiducialPoints = 12;
// A point not given; any coordinate of 9999 or more counts as missing.
constexpr single kMissingFiducial = 10000;

// 0: the points are clicked; 1: they come from a fiducial data file.
inline SInt32 Fiducialmethod = 0;
// Every clicked point is shown for confirmation.
inline bool ConfirmFidClicks = false;

struct Fiducialpoint {
  single x = kMissingFiducial, y = kMissingFiducial;
  bool present() const;
};

struct Fiducialdata {
  SInt16 cx = 100, cy = 100;                 // centre point, pixels
  SInt16 x1 = 50, y1 = 50, x2 = 80, y2 = 80;  // calibration points, pixels
  double X1 = 50, Y1 = 50, X2 = 80, Y2 = 80;  // the same in stage units
  // Index 1..n: each slice's image centre and its points 1..12.
  std::vector<Fiducialpoint> centre;
  std::vector<std::array<Fiducialpoint, kFiducialPoints + 1>> point;
  // The defaults of the click method for n slices: one pixel per stage unit.
  void reset(SInt32 n);
};

// The numbers of a fiducial data file's lines (empty: the end of the data)
// into d for n slices; false after the file's error message.
bool Parsefiducialdata(const std::vector<std::vector<double>>& lines, SInt32 n, Fiducialdata& d);
// The file read line by line into the same.
bool Readfiducialfile(const FSSpec& spec, SInt32 n, Fiducialdata& d);
// Method 1: asks for the file and reads it; false on Cancel or an error.
bool Getfiducialfile(SInt32 n, Fiducialdata& d);
// Method 0: the points clicked in each slice of the active stack, the
// current slice first; false when Command-period ended it.
bool Clickfiducialpoints(Fiducialdata& d);
