// The karyotype display: the chromosomes of an 8-bit spread found as
// elongated particles, their ends found on an end map and paired, each
// straightened top to bottom along its centre line, and the straightened
// chromosomes laid out by length, longest first, in a new image "Karyotype".
#pragma once
#include <array>
#include <vector>

#include "display/picinfo.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

constexpr SInt16 kKaryotypeDialog = 6300;
constexpr SInt32 kMaxChromosomes = 256;

struct Chromosomerec {
  Point startEnd{}, otherEnd{};
  double length = 0, meanWidth = 0, minWidth = 0, meanGrey = 0;
  SInt16 centromere = 0;
  PicInfo* image = nullptr;  // the straightened chromosome (NoInfo when none)
  std::vector<SInt16> curvature, profile;  // up to 513 values each
  std::array<SInt16, 8> curvatureMeans{}, profileMeans{};
  SInt16 numberBeforeSorting = 0;
};

// Records 1..256 (entry 0 unused).
inline std::array<Chromosomerec, kMaxChromosomes + 1> Chromosomes;
inline SInt16 Chromosomecount = 0;
inline SInt16 Endcount = 0;
inline double Meanchromwidth = 0;  // image units
inline PicInfo* Karyosourceinfo = nullptr;
inline PicInfo* Karyoworkinfo = nullptr;
inline PicInfo* Karyotypeinfo = nullptr;
inline bool Karyofailed = false;

// Analyze > Specialist > Display Karyotype... and the macro command karyotype.
void Displaykaryotype();
// Dialog 6300; returns the item that closed it (1 OK, 2 Cancel).
SInt16 Karyotypedialog();

// The end map of an image of bright objects on a background of 0: at every
// pixel at least R from the border, 10 ln of the best of the 24 directions'
// scores (the pixel times the products of three neighbouring ring points
// over the other 21, each point + 1), 0 where the score is at most 1, at
// most 250. Other pixels are left as they are in dst.
void Makeendmap(const UInt8* src, SInt32 srcRowBytes, SInt32 width, SInt32 height, SInt32 R, UInt8* dst,
                SInt32 dstRowBytes);
// The eight rounded means of the equal segments of values (1-based positions
// round((s-1)n/8)+1 .. round(sn/8)); 0 for an empty segment.
std::array<SInt16, 8> Segmentmeans(const std::vector<SInt16>& values);
