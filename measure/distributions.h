// Analyze Results: nearest-neighbour distances and directions of the
// measured particles, their preferred orientation, and the size, area and
// height distributions, each plotted in a window of its own.
#pragma once
#include <vector>

#include "display/picinfo.h"  // Str11
#include "platform/pstring.h"
#include "platform/types.h"

// One distribution histogram: bin i covers the values that round to
// (first + i) × width.
struct Disthistogram {
  SInt32 counts[256] = {};
  SInt16 first = 0;
  SInt16 last = 0;
  SInt16 bins = 0;
  double width = 0.0;
  Str255 title;
  Str11 unit;
};

// The binning options of quantity k (1 size, 2 area, 3 height; 4 and 5 are
// kept but unused). The layout is part of the preferences file.
#pragma pack(push, 1)
struct Dishisoption {
  bool automatic = true;
  bool automatic2 = true;
  SInt16 minimum = 0;
  SInt16 maximum = 100;
  SInt16 bins = 20;
  double width = 5.0;
  SInt16 low2 = 0;
  SInt16 high2 = 100;
  SInt16 choice = 1;
  UInt8 padding[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(Dishisoption) == 24);

inline Dishisoption Dishisoptions[6];  // 1-based
inline Disthistogram Sizedisthistogram, Areadisthistogram, Heightdisthistogram;
inline bool NeedProgress = false;
inline SInt16 Numbinsinhistoplot = 0;
// The orientation sums of the last Analyze Results, one a tenth of a degree.
inline std::vector<double> Orientationsums;

void Analyseresults();
constexpr SInt16 kDishisDialog = 225;
// The Distribution Histogram Options dialog for the quantity the front
// window's title names (or the last one plotted); true when OK ended it.
bool Dodishisoptions();
// Chooses the bins of values lo..hi for n rows (automatic binning).
void Autobins(double lo, double hi, SInt32 n, Disthistogram& h);
// Plots one histogram in a new window.
void Makedistribhistogram(const Disthistogram& h);
