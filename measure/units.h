// The spatial scale of an image (pixels per unit along x and y, the unit and
// whether the scale is real), the known length units, Set Scale, and the unit
// changes that keep numbers readable.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

inline single Pixpera = 1.0f;
// Units the unit check forces on loaded images (-1 none; else a unit code 0, 1, 11 or 12).
inline SInt16 PrefUnitsForXY = -1;
inline SInt16 PrefUnitsForZ = -1;
inline bool FixUnitForXY = false;
inline bool FixUnitForZ = false;

constexpr SInt16 kSetScaleDialog = 10;
enum : SInt16 {
  kScaleMeasured = 3,
  kScaleKnown = 4,
  kScaleAspect = 5,
  kScaleUnitPopup = 6,
  kScalePixelsPerUnit = 7,
  kScaleUnitText = 8,
};
constexpr SInt32 kUnitPixel = 9;
constexpr SInt32 kUnitOther = 10;

// The code of the current image's XY unit and the number of those units in a
// centimetre (0 for "pixel", which also clears the image's calibration flag).
void Getunitskind(SInt32& code, double& factor);
// The units per centimetre of a unit text (what Getunitskind would say of it).
double Unitfactor(const Str255& unit);
// The code of a unit text (kUnitOther for one that is not a known length).
SInt32 Unitcode(const Str255& unit);
void Getxunits(SInt32 code);
// The short form of a unit code in the results and the Info window ("?" for
// codes of no known unit, nothing for pixels).
const char* Unitabbreviation(SInt32 code);
void Setscale();
void Removexyscale();
void Checkunitchars();
void Checkunits();
void Changexyunits(const Str255& unit);
void Changezunits(const Str255& unit);
void Changeunitsforimages(const Str255& unit, bool xy, bool z);
