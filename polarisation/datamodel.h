// What the windows of one polarisation set share: the slice numbers of the
// raw stack and the prestack, the stack prefix, the module kind and links of
// an image record, and the slice layout of an azimuth/inclination stack.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// Slice numbers (from 1; 0 when absent) of each kind of image in a stack.
struct Kestraslicerec {
  SInt16 CircP = 0, NoPol = 0, FlatF = 0, RotF = 0, RotL = 0;
  SInt16 Tilt1 = 0, Tilt2 = 0, Tilt3 = 0, Tilt4 = 0;
  SInt16 Nup = 0, Eup = 0, Sup = 0, Wup = 0;
};
inline Kestraslicerec Rawslicerec;
inline Kestraslicerec Preslicerec;
inline SInt16 Numrawimages = 0;
inline SInt16 Numprestackimages = 0;

// The working images of a run (checked with Infoexists before use).
inline PicInfo* Kestrarawinfo = nullptr;
inline PicInfo* Prestackinfo = nullptr;
// The inclination images of an azimuth/inclination run: from the polarised
// images, from the amplitudes, and the one chosen for the output.
inline PicInfo* Incpinfo = nullptr;
inline PicInfo* Incainfo = nullptr;
inline PicInfo* Incinfo = nullptr;

// The indices of KestraLinks.
enum Kestralink : int { kAzIncStack = 0, kCOIinfo, kMOIinfo, kPoleFigInfo, kcLUTinfo, krLUTinfo, kParInfo };
// The module kinds of an image record.
enum : SInt32 { kKindPrestack = 1, kKindKVP = 2, kKindCOI, kKindMOI, kKindOGI, kKindPoleFig, kKindWheel, kKindRectKey, kKind24bit };
// The image class of module images.
constexpr SInt16 kModuleImageClass = 24;

// Fills Rawslicerec from the input sequence, sets Numrawimages, and gives the
// current image its rotation and tilt counts and its tilt comment.
void Setrawslicerec();
// Fills Preslicerec; from the settings while a prestack is made, else from
// the current (opened) prestack's counts and comment.
void Setpreslicerec(bool fromsettings);
// The tilt comment of the direction slots of r.
Str255 Tiltcomment(const Kestraslicerec& r);
// The name up to and including its first "." (a "." added when it has none).
Str255 Getprefixfromname(const Str255& name);
// Kestraprefix from the file name of the current image.
void Setkestraprefix();
// Marks the current image as a module image of that kind made from parent.
void Setkestrakind(SInt32 kind, PicInfo* parent);
// Before the window of p closes: a COI takes its pole figure and colour key
// with it; a COI, pole figure or colour key leaves its parent's link.
void Kestrawindowclosing(PicInfo* p);
// The slice records of an opened azimuth/inclination stack and Kestraprefix.
void Setkestrastacksliceparams();
// A file name made from a prefix and a suffix, cut to 63 characters, that
// names one item inside its folder: no separator, never "." or "..".
Str63 Kestrafilename(const Str255& prefix, const Str255& suffix);
