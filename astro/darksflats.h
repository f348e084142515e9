// Astro menu: Load Darks and Load Flats. The chosen raw frames are summed
// by their readers, averaged (and, for flats, smoothed and made grey), shown
// as a calibration image saved as an own TIFF, and kept in a data file that
// a later night loads in place of the frames.
#pragma once
#include <string_view>

#include "platform/pstring.h"
#include "platform/types.h"

inline SInt32 Darkmin = 0, Darkmax = 0;
inline SInt32 Flatbayermin = 0, Flatgreymin = 0;
inline double Flatvigratio = 0;  // percent
// The frame numbers of the first and last frame of the current open.
inline Str255 Astrofirstnumstr, Astrolastnumstr;

void Loaddarks();
void Loadflats();
// A file a load wrote beside its frames (the calibration image, the data
// file), which a later load of the folder passes over.
bool Iscalibfilename(std::string_view name);

// The arithmetic, over the frame of Dslrwidth x Dslrheight in the planes.
void Averagedarks(SInt32 n);
void Darkstatistics();
void Averageflats(SInt32 n);
void Makegreyflat();
void Flatstatistics();
