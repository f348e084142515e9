// What makes a browse window's thumbnails live: opening, marking and
// selecting them, opening the unmarked ones together, stepping to the
// sibling folders and naming the thumbnail under the cursor.
#pragma once
#include "platform/types.h"

void Dodoubleclickinbrowse(Point where);  // global coordinates
void Dooptionclickinbrowse(Point where);  // global coordinates
void Selectallbrowseimages();
void Deselectbrowseimages();
void Openbrowsedimages();
void Browsenextfolder(SInt16 step);
void Showbrowseimageinfo(SInt16 h, SInt16 v);  // window-local coordinates
// Shading of one thumbnail frame in the active image: v div 4, or back (4 v).
void Shadebrowserect(const Rect& r, bool shade);
