// The circular Hough transform for one radius (Process > Hough Transform…)
// and the size distribution of round features built on it (Specialist >
// Size Distribution…, ReCalc Size Dist… on a Hough stack).
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "platform/types.h"

constexpr SInt16 kHoughMaxSteps = 1000;  // the radius tables' length
constexpr SInt16 kHoughMaxPoints = 6000;  // the circle template's length
constexpr SInt16 kHoughMaxRadius = 2047;  // the size distribution's largest radius
constexpr SInt16 kSizeDistDialog = 1200;
constexpr SInt16 kRecalcSizeDistDialog = 1210;

// Shared by the transform and the size distribution.
inline SInt16 HoughRadius = 0;  // 0 until first asked; taken as 10
inline PicInfo* HoughSourceInfo = nullptr;
inline PicInfo* HoughInfo = nullptr;
inline Rect HoughWindowRect = {};
// The current (new) window goes to the right of HoughWindowRect when there is room, else home.
void Placebesidehoughsource();
inline SInt16 NHoughRadii = 0;
inline SInt16 HoughRadii[kHoughMaxSteps + 1] = {};  // 1-based
inline SInt16 HoughCounts[kHoughMaxSteps + 1] = {};
inline SInt16 HoughPercent = 50;
inline SInt16 Modalgrey = 0;
// The circle template of the last transform: columns and rows within the
// HoughSize x HoughSize square.
inline SInt16 HoughPoints = 0;
inline std::vector<SInt32> HoughTemplateX, HoughTemplateY;

void Dohoughtransform();
bool Inithoughtransform();
void Calchoughtransform();
// Fills the template for HoughSize and HoughLineWidth; the points found.
SInt16 Makehoughtemplate();

// The transform's arithmetic on raw buffers: every result pixel the mean of
// the source along the template centred one row above it. Positions outside
// [src, src + size) are skipped; rows a multiple of 10 call rowsDone when set.
void Houghrows(const UInt8* src, SInt32 size, SInt32 width, SInt32 height, SInt32 rowBytes, UInt8* dst,
               SInt32 dstRowBytes, SInt32 radius, bool invert, SInt32 firstRow, SInt32 lastRow);

void Sizedistribution();
void Recalcsizedist();
// The dialogs; false when cancelled.
bool Sizedistdialog();
bool Recalcsizedistdialog();
