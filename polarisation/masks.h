// The mask slices of a KVP stack: the active mask rebuilt from the error,
// defect and user masks, the mask options dialog with its threshold tool,
// user masks added, loaded and saved, and the reference-direction dialog.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// True while the threshold tool runs.
inline bool Doingkestramask = false;

void Updateactivemask();
void Buildmasklistmenu();
// Dialog 8550; the percentages are those the threshold tool last reported.
SInt16 Maskoptionsdialog(single errorpercent, single defectpercent);
void Addmask();
void Loadmask();
void Savemask();
// Dialog 8555: the reference direction, azimuth 0..360, inclination 0..180.
SInt16 Misorspecifiydialog(SInt32& azimuth, SInt32& inclination);

// The threshold tool on slice 3 (error) or 4 (defect) of the set's KVP stack.
void Setmaskthreshold(SInt16 slice, SInt16& threshold, single& percent);
// The threshold tool's read-out of what lies under the mouse: the position
// and value in an image window, the level and its count in the histogram,
// the level and its colour in the LUT window; s is the stack thresholded.
void Thresholdreadout(PicInfo* s);
// The threshold at which about p % of the current image's pixels lie at or above it.
void Sethistogramthresh(SInt16 p);
// The level Sethistogramthresh chooses for 256 counts of n pixels.
SInt16 Histogramthreshlevel(const SInt32* counts, SInt64 n, SInt16 p);
