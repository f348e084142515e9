// Thresholding and density slicing: two ways of marking levels of the active
// image through its LUT without changing its pixels.
#pragma once
#include "display/picinfo.h"

inline RGBColor Slicecolor{65535, 0, 0};
// The image on which density slicing was last switched on.
inline PicInfo* LastDenSliceInfo = nullptr;
// An analysis that thresholds for itself and wants no LUT redraws (the karyotype's flag is in base/infowindow.h).
inline bool DoingMineral = false;
// The strand-length analysis: its convolutions show no progress box of their own.
inline bool DoingStrLen = false;

void Enablethresholding(SInt16 level);
void Disablethresholding();
// The threshold drag in the LUT window, and the same in the histogram window.
// The calibrated value shown beside a threshold level (kNoCalibratedValue when the image has none).
double Thresholdvalue(SInt32 level);
// One step of a threshold drag: the level shown in the LUT, the map, the image and the histogram.
void Thresholdstep(SInt32 level);
void Updatethreshold();
void Updatethresholdh();
void Enabledensityslice();
// Disabledensityslice is declared in display/selection.h, which every LUT changer includes.
void Drawdensityslice(bool restore);
void Updatedensityslice();
void Updatedensitysliceh();
// The mouse across the histogram window, 0..255 * HistoMag, mirrored for an inverting calibration.
SInt32 Gethloc();

// The pure parts of the drags, so they can be checked without a mouse.
enum class Slicedrag { lower, upper, both };
Slicedrag Slicedragmode(SInt32 v, SInt32 start, SInt32 end);
// One pass of a slice drag to level v; dv is its change since the last pass.
void Moveslice(Slicedrag mode, SInt32 v, SInt32 dv, SInt16& start, SInt16& end);
