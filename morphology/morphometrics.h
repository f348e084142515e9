// Cell morphometrics: parasites with a body and a tail in colour images,
// segmented, measured in micrometres and typed, on one image or on the
// images of a folder tree calibrated from each folder's first image; with
// the run's log lines, summaries and log files.
#pragma once
#include <array>

#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

struct Morphrec {
  SInt16 reserved1 = 0, reserved2 = 0;
  SInt16 type = 0;          // 0..6
  double bodylength = 0;    // µm
  double bodywidth = 0;     // µm
  double taillength = 0;    // µm; -1 when the type rule rejected it
  double tailestimate = 0;  // µm, the folder analysis's tail pieces
  Str15 name = " -  ";
};

constexpr SInt16 kCmamax = 2048;
// Grey codes 254 - i must stay at 4 or above.
constexpr SInt16 kCmamaxcoded = 250;

inline std::array<Morphrec, kCmamax + 1> Morphrecs{};
inline SInt16 CMAcount = 0;
inline std::array<SInt16, kCmamax + 1> Cmaseedx{}, Cmaseedy{};
inline double Cmascale = 1.0 / 9.0;
inline std::array<SInt32, 7> Cmafoldercounts{}, Cmaruncounts{};
inline SInt16 Cmafilesinfolder = 0;
inline SInt16 Cmapiececount = 0;
inline SInt16 Cmabodycount = 0;
inline bool DoingCMA = false;

// The cells menu's item 5: the folder run, and (Shift) one image.
void Parasitemorph();
void Parasitemorphsingle();

// A run's start and end (flags, log, progress box), and the analysis of the
// current image as image n of its folder: the single-image segmentation with
// its type map, and the folder run's own.
void Startcmarun();
void Endcmarun();
void Analyseparasiteimage(SInt16 n);
void Analysefolderimage(SInt16 n);

// The type rule over records 1..CMAcount; counts and table rows follow.
void Determineparasitetypes();
// The type name of a code in the record, and in the summaries.
Str15 Cmatypename(SInt16 code);
// The scale from a calibration profile: the peak past w/2 + 64 (0 when
// none), the middle of its run of equal values.
// A largest value at the range's first index or at the profile's end is no
// peak (0).
SInt32 Cmacalibrationpeak(const single* values, SInt32 count, SInt32 w);
// The period in pixels (to a part of a pixel) of a profile across a
// repeating target, from the crossings of its mean level; 0 when the
// pattern does not come back evenly (to a tenth), has no swing, or repeats
// in under 64 pixels.
double Cmaprofileperiod(const double* values, SInt32 count);
// The expected end text of the Info-window progress of image I of N.
bool Cmaexpectedend(SInt32 I, SInt32 N, UInt32 start, UInt32 now, UInt32& end);
