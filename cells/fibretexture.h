// Fibre texture: the front image (or every slice of a stack) tiled at the
// region sizes 32 to 512 with half-overlapping squares, each square turned
// into its autocorrelation, the autocorrelations kept as stacks and
// montages; the central peak of every tile measured into orientation,
// eccentricity and anisotropy maps with their statistics, and one factor k
// fitted over the sizes. Tables go to the session log and its line array,
// saved beside the image.
#pragma once
#include <array>
#include <vector>

#include "display/picinfo.h"
#include "platform/pstring.h"
#include "platform/types.h"

inline bool Ftadiagnostics = false;
inline bool Ftasaveimages = false;
inline bool Ftaaborted = false;
inline Str255 Ftaimagename;
// Per size exponent 4..9: orientation mean and SD, eccentricity mean and SD,
// anisotropy mean and SD.
inline std::array<std::array<double, 6>, 10> Ftaresults{};
// Whether the size's maps held a valid peak: only those sizes have statistics.
inline std::array<bool, 10> Ftameasured{};
// The fitted factor of the last image (0 when no size could be fitted).
inline double Ftakfactor = 0;

// Brisca > Fibre Texture Analysis (Option: diagnostics; Shift: result images saved).
void Fibretextureanalysis();

// The pure steps, for the maps' statistics.
// The greatest v <= 250 whose running count stays below 95 % of the pixels (128 when none).
SInt16 Thresh95(const SInt32 (&histogram)[256], SInt64 pixels);
// Mean and SD (degrees) of orientations on the half-circle around the mode of
// their smoothed histogram; n gets the count used. Each entry is (orientation,
// eccentricity, valid).
struct Ftapeak {
  double orientation, eccentricity;
  bool valid;
};
void Orientationstats(const std::vector<Ftapeak>& peaks, const SInt32 (&counts)[180], double& mean, double& sd,
                      SInt32& n, SInt32& mode);
// K over the sizes 32..256 from the rows of Ftaresults marked in Ftameasured; 0 when none.
double Fitkfactor();
