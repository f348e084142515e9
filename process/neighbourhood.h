// The pixel side of the 3x3 and 5x5 neighbourhood filters: each routine works
// on rows in memory and knows nothing of windows, undo or the selection
// record, so that its hot loop can be tested and measured on its own.
#pragma once
#include <functional>

#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// An 8-bit image as the pixel routines see it.
struct Pixelplane {
  UInt8* base = nullptr;
  SInt32 rowBytes = 0;
  SInt32 width = 0;
  SInt32 height = 0;
  UInt8* row(SInt32 y) const { return base + ptrdiff_t(y) * rowBytes; }
};

// Kind codes of the 3x3 engine.
enum : SInt32 {
  kSmooth = 0,
  kSmoothMore = 1,
  kSharpen = 2,
  kSharpenMore = 3,
  kShadowN = 4,  // 4..11: N NE E SE S SW W NW
  kShadowNW = 11,
  kEdgeDetect = 12,
  kFindEdges = 13,
  kReduceNoise = 14,
  kDither = 15,
  kErosion = 16,
  kDilation = 17,
  kOutline = 18,
  kSkeletonize = 19,
  kMinRank = 20,
  kMaxRank = 21,
  kHybridMedian = 22,
  kFindEdges5x5 = 24,
  kPruneSkeleton = 26,
  kSmoothLess = 27
};

struct Filterparams {
  SInt32 kind = kSmooth;
  SInt16 pass = 0;
  bool option = false;          // Option held: the variants of Sharpen and Edge Detect
  SInt32 binarythreshold = 1020;  // erosion and dilation compare neighbour sums against it
  const SInt16* table = nullptr;  // the skeleton table (kind 19)
  UInt8 pad = 0;                // what rows and columns outside read as
};

// True for the kinds that change every pixel of the rectangle and read the
// pad value beside it; the others keep the rectangle's outer ring.
bool Filterchangesedges(SInt32 kind);

// One row: above, cur and below hold width pixels with one pad byte before
// index 0 and one at index width. out gets every pixel (unchanged ones copied
// from cur). Kind 15 writes its error into cur and below. removed counts the
// pixels kinds 19 and 26 take away.
void Filterrow(const Filterparams& p, const UInt8* above, UInt8* cur, UInt8* below, UInt8* out, SInt32 width,
               SInt32& removed);

// One row of the 5x5 kinds (22, 24): rows[0..4] are the rows two above to two
// below, each with width pixels (no pads needed).
void Filter5x5row(SInt32 kind, const UInt8* const rows[5], UInt8* out, SInt32 width);

// Called after each row written (its image row); false stops the pass.
using Rowdone = std::function<bool(SInt32 row)>;

// A whole pass of the 3x3 engine over rectangle r of the plane, row by row
// through three buffers so that each pixel is decided on the image as it was
// before the pass. mask (one byte per pixel of r, its row 0 being r's top
// row; or nil) limits the written pixels to those where it is 255. Returns the count of removed
// pixels; stopped is set when done said stop.
SInt32 Filterplane(const Pixelplane& img, Rect r, const Filterparams& p, const Pixelplane* mask,
                   const Rowdone& done, bool* stopped = nullptr);
// The same for the 5x5 kinds (rows top + 2 .. bottom - 3).
void Filter5x5plane(const Pixelplane& img, Rect r, SInt32 kind, const Pixelplane* mask, const Rowdone& done,
                    bool* stopped = nullptr);

// The neighbour arcs round the centre of a 3x3 block (clockwise from NW):
// steps from a 255 neighbour to a 0 neighbour.
SInt16 Numneighbourmaxima(const UInt8* above, const UInt8* cur, const UInt8* below, SInt32 x);

// Integer square root rounded to nearest (floor root plus one when the
// remainder exceeds the root).
UInt32 Isqrtround(UInt32 n);
