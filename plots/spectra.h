// The shared spectra records: the grid spectra an image carries (its
// Stsrecord), the one spectrum fetched for a plot (Stsspec) and the point
// spectra of the image last loaded with them (Spsspec, Spscoords).
#pragma once
#include <memory>
#include <vector>

#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"
#include "platform/memory/zeroed.h"

struct PicInfo;

constexpr SInt32 kMaxStsPoints = 2048;
constexpr SInt32 kMaxSpsSpectra = 256;

// One spectrum: samples 0 to 2,048.
struct Stsspectrum {
  SInt16 s[kMaxStsPoints + 1] = {};
};

// The grid spectra of an image: points planes of gridx x gridy values, in
// the file's order (grid lines from the bottom edge of the image).
struct Stsrecord {
  std::vector<SInt16> data;
  SInt32 points = 0;
  SInt32 gridx = 0, gridy = 0;
  single startv = 0, endv = 0;  // bias of the first and last point, V
  single xstep = 0;             // bias step, V
  single currentstep = 0;       // current per raw count
  SInt16 averaged = 1;
  SInt16 lowest = 0, highest = 0;  // of the first and last samples
};

inline Stsspectrum Stsspec;
inline Zeroedvector<Stsspectrum> Spsspec(kMaxSpsSpectra + 1);  // 1-based
inline Point Spscoords[kMaxSpsSpectra + 1] = {};              // vertical, horizontal
inline SInt16 Numspsspectra = 0;
inline SInt16 Numspspoints = 0;
// The marker region of the point spectra of the image last loaded with them.
inline RgnHandle Spsmarkers = nullptr;

// The lowest and highest current among the first and last samples of the
// image's grid spectra (the first and last exchanged for a falling sweep).
void Findminmaxsts(PicInfo* p);
// The spectrum under pixel (v, h) of the image into Stsspec (samples 0 to
// points - 1, reversed for a falling sweep); false when the image has none
// there. Nothing while Caps Lock is down.
// With show, the position is reported, Option keeps a running average and
// the STS window shows the spectrum; the display options apply either way.
bool Getpixelsts(PicInfo* p, SInt16 v, SInt16 h, SInt16 show);
// The grid point of pixel (v, h) within a plane of the image's spectra, or
// -1 when it has none there.
SInt64 Stsgridpoint(const PicInfo* p, SInt32 v, SInt32 h);
// The message of spectra that could not be loaded for want of memory: the
// text and the megabytes they needed.
void Notenoughmemforsts(const char* text, double bytes);
