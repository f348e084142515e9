// The background compensation settings that the compensation commands set
// and the raw import reads: a plane from the image's edges or from three
// clicked points, a quadratic bowl, and a polynomial fitted to every row.
#pragma once
#include "platform/types.h"

struct PicInfo;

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
