// The option, veto and colour dialogs of the cell analyses. Every change is
// applied to the settings at once; Cancel gives back what the dialog found.
#pragma once
#include "platform/types.h"

constexpr SInt16 kCellOptionsDialog = 8900;  // particulate matter (kind 0)
constexpr SInt16 kCellOptionsDialog2 = 8902;  // parasite count (kind 1)
constexpr SInt16 kCellVetoDialog = 8905;
constexpr SInt16 kCellColoursDialog = 8915;

// kind 0 or 1; version is shown in the dialog. 1 for OK, 2 for Cancel.
SInt16 Celloptionsdialog(SInt32 kind, SInt16 version);
SInt16 Cellvetodialog();
SInt16 Cellcoloursdialog();
