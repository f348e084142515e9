// What the image windows need of the polarisation module.
#pragma once
#include "platform/types.h"

// The next window made belongs to the module (its own window definition).
inline bool Kestrawindow = false;
// Mask display settings that mark slices of a polarisation stack in its title.
inline bool KestraErrorMask = false;
inline bool KestraDefectMask = false;
inline bool KestraUserMask = false;
inline SInt16 UserMaskNum = 0;

// True when Info is any of the six windows of its polarisation set.
bool Isanykestra();

// The reference direction the user last typed for a misorientation image.
inline SInt32 Specifyazi = 0;
inline SInt32 Specifyinc = 0;

// True when the current record has no open linked azimuth/inclination stack.
bool Azincstackinvalid();
// True for an azimuth outside 0 to 360 or an inclination outside 0 to 180 (-99 is none).
bool Azincinvalid(SInt32 azimuth, SInt32 inclination);

// The current record is the KVP stack, the COI or the MOI of its set (false
// for a window that is not an image or a record without an open stack).
bool Isazinc();
bool Iscoi();
bool Ismoi();
// Orientations can be read from the current image pixel by pixel.
bool Iskestraimage();
// The user-mask slices of the set's KVP stack (slices - 5); 0 without one.
SInt16 Getnumusermasks();
