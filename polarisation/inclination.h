// The inclination of the c-axis: grey levels mapped through a sin-squared
// table between two histogram limits, pixels beyond them reflected and
// marked, then the tilt images decide each marked pixel's side.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"

inline PicInfo* Tindexinfo = nullptr;
// The run stops after the inclination step (tilt-index image not made).
inline bool Kestraaborted = false;
// Shares of pixels beyond the histogram limits, in percent.
inline double Belowpercent = 0, Abovepercent = 0;

// The limits at the given percent of pixels from each end of a histogram.
void Histolimits(const SInt32* counts, SInt16 level, SInt16& lower, SInt16& upper);
// The inclination in degrees (0..90) of a smoothed grey value s66 / 66;
// reflected set when it lay beyond the limits.
SInt16 Inclinationof(SInt32 s66, SInt16 lower, SInt16 upper, const SInt16* lut, bool& reflected);

void Inclinationfromhistogram(PicInfo* record, bool automatic);
void Autohistolimits();
void Logpixelsoutsidelimits();
void Makedefaultsinsqrlut();
void Maketindeximage();
void Amplitudetoinclination();
void Toggletindexpixel(SInt32 x, SInt32 y);
// The manual limits' own event loop: true ends it (Escape sets Kestraaborted).
bool Histoloopevent();
void Histoloopmousedown(const EventRecord& e);
void Histoloopupdate(WindowPtr w);
void Histoloopreadout();

// Code '<' or '>' per sector; marked when the tilt says the axis dips the other way.
bool Tiltdecision(SInt16 a, SInt16 i, double vR, double vNS, double vEW, char c1, char c2, char c3);
void Tiltanalysis();
void Processtindeximage();
void Finishinclination();
void Loginclinationstats();
