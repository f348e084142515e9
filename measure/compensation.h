// The background compensation settings that the compensation commands set
// and the raw import reads: a plane from the image's edges or from three
// clicked points, a quadratic bowl, and a polynomial fitted to every row.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"
#include "platform/types.h"

inline bool XYtiltCompensation = false;
inline bool QuadraticBgndSub = false;
inline bool Point3comp = false;
inline bool LineByLineFit = false;
// Degree of the row polynomial: 0 constant, 1 linear, 2 quadratic.
inline SInt16 LineFitOrder = 1;
// The image whose selection limits the line fit and the range search.
inline PicInfo* LineByLineInfo = nullptr;
inline bool ReCompensating = false;
inline bool Recompshift = false;
inline SInt16 Recompoption = 0;
inline SInt32 Rcleftmargin = 0;
inline SInt32 Rcrightmargin = 0;
inline SInt32 Rctopmargin = 0;
inline SInt32 Rcbotmargin = 0;
inline SInt32 Clicklutvalue = 0;

// Saves and clears the four compensation switches; Restorecompensation
// puts them back. Calls nest: only the outermost pair saves and restores.
void Suppresscompensation();
void Restorecompensation();

// The compensation type of the active image, from the switches, and, while
// the option to show it is on, its suffix in the title ("-T", "-ST", "-Q",
// "-SQ", "-L" and "-SL" with the fit order, "-3pt", before a file-name
// suffix); the title bar and the Windows menu follow.
Str15 Compsuffix(SInt32 compType, SInt16 fitOrder);
void Setcomptype();
