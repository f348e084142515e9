// What the shell needs of the astronomy module: the loaded dark and flat
// frames, the spectrum state and the list of frames a co-add works on.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

inline bool DarkIsLoaded = false;
inline bool FlatIsLoaded = false;
inline SInt32 Numdarksloaded = 0;
inline SInt32 Numflatsloaded = 0;
inline double Avgdarkexpt = 0;  // seconds
inline double Avgflatexpt = 0;
// One set of display levels is being measured for a batch of frames: the
// frame loads log nothing.
inline bool CalcLevelsForBatch = false;
// A spectrum has been extracted (the calibration check needs one).
inline bool Astrospecdone = false;

constexpr SInt16 kMaxAstroImages = 1000;
inline SInt16 Numastroimages = 0;
inline PicInfo* Astroimagestack[kMaxAstroImages + 1] = {};  // 1-based

// The processing state a run starts from: no frames listed.
void Initastroprocvars();
