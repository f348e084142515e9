// The eight saved selections of the Save ROI and Restore ROI submenus, which
// the macro language and the analyses use as parking places too.
#pragma once
#include "display/picinfo.h"
#include "generated/menuitems.h"

constexpr SInt32 MaxXYcoords = 20480;
constexpr SInt16 kRoiSlots = 8;

struct Roirec {
  UInt8 used = 0;
  Str255 name;
  SInt32 kind = 0;
  Rect rect{0, 0, 0, 0};
  RgnHandle region = nullptr;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double angle = 0;
  SInt16 npoints = 0;
  double gridX[4] = {0, 0, 0, 0};
  double gridY[4] = {0, 0, 0, 0};
  SInt16 gridCellsX = 0, gridCellsY = 0;
  SInt16 ycoord[MaxXYcoords] = {};
  SInt16 xcoord[MaxXYcoords] = {};
};

inline Roirec Roiarray[kRoiSlots + 1];  // 1-based
// Slot n's items in the two submenus: kSaveroiitems[n - 1], kRestoreroiitems[n - 1].
inline constexpr Menu::SaveRoi::Item kSaveroiitems[kRoiSlots] = {
    Menu::SaveRoi::Slot1, Menu::SaveRoi::Slot2, Menu::SaveRoi::Slot3, Menu::SaveRoi::Slot4,
    Menu::SaveRoi::Slot5, Menu::SaveRoi::Slot6, Menu::SaveRoi::Slot7, Menu::SaveRoi::Slot8};
inline constexpr Menu::RestoreRoi::Item kRestoreroiitems[kRoiSlots] = {
    Menu::RestoreRoi::Slot1, Menu::RestoreRoi::Slot2, Menu::RestoreRoi::Slot3, Menu::RestoreRoi::Slot4,
    Menu::RestoreRoi::Slot5, Menu::RestoreRoi::Slot6, Menu::RestoreRoi::Slot7, Menu::RestoreRoi::Slot8};
// The slot (1 to 8) of a Save ROI or a Restore ROI item, 0 for no slot.
SInt16 Saveroislotof(SInt16 item);
SInt16 Restoreroislotof(SInt16 item);
// Shows the text as slot n's item in both submenus.
void Setroislottexts(SInt16 n, const Str255& text);
// Set while the spectroscopy points, the lipid-body analysis or an astronomy
// batch park their selections here.
inline bool Loadingsps = false;
inline bool Doinglba = false;

// Start-up: every slot unused, each with a region of its own.
void Initroiarray();
void Savetoroiarray(SInt16 slot);
void Restorefromroiarray(SInt16 slot);
// 1 to 8 empties one slot, 10 all of them.
void Clearroiarray(SInt16 slot);
// The menu text of a slot holding the active image's selection.
Str255 Roislotname(SInt16 slot);
// Save items of unused slots and Restore items of used ones are enabled.
void Updateroimenus();
