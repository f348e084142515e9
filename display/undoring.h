// The multi-level undo ring: a ring of image-sized slots and the list of
// named steps behind the Undo History submenu.
#pragma once
#include "display/picinfo.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"  // Undohistoryh, kUndoHistoryMenuID

// An image's density calibration as a save kept it: Undo puts it back with
// the pixels, since the values of those pixels depend on it.
struct Undocalibration {
  bool Kept = false;
  SInt32 DensityFunction = 10;
  SInt16 NCoefficients = 0;
  double Coefficients[6] = {0, 0, 0, 0, 0, 0};
  bool ZeroClip = false;
};
Undocalibration Keepcalibration(const PicInfo* p);
// Gives p the kept calibration (nothing when none was kept) and renews the
// calibrated values when p is the current image.
void Putbackcalibration(PicInfo* p, const Undocalibration& c);

// One recorded step.
struct Undorec {
  Str31 Name = "No Op";
  SInt32 Size = 0;     // bytes saved
  SInt32 ImageID = 0;  // PicID of the image
  SInt32 Slice = 0;    // the stack's current slice, 0 for a single image
  Undocalibration Calibration;  // the image's calibration when its pixels were saved
};

constexpr SInt16 kUndoRecCount = 101;  // entries 0..100

inline Undorec* Undorecptr = nullptr;
inline SInt16 Undoindex = 0;
inline SInt16 Undocount = 0;
inline SInt16 Undototal = 0;
inline bool Doingundo = false;

SInt16 Nextundoindex();
SInt16 Prevundoindex();
void Selectundoslot();
void Setupmultiundo(const Str255& name);
void Domultiundo();
void Doredo();
bool Undoavailable();
bool Redoavailable();
bool Undonotvalid(SInt16 index);
void Updateundorecsliceadd();
void Updateundorecslicedel();
void Updateundohistmenu();
void Doundohistmenu(SInt16 item);
void Undohistorystep();
SInt16 Getundoindexfrombuf();
void Multiundodiagnostics();
// The name of the step that slot index was filled for ("No Op" when none).
Str31 Undostepname(SInt16 index);
// The calibration kept with slot index's pixels (none kept for a slot out of range).
Undocalibration Undoslotcalibration(SInt16 index);
// Sizes the owner records to the ring and empties it (start-up).
void Resetundoring(SInt16 slots);
