// The calibration with which an instrument import finishes an image: the
// spatial scale from the pixel size and a linear height calibration from the
// height per raw unit, both as the reader stored them in the record.
#pragma once

// Spatial and linear Z calibration of the current image.
void Doxyzcalib();
