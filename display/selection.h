// The least of the selection and undo machinery that the pixel commands call.
#pragma once
#include "display/picinfo.h"

inline Ptr Undobuf = nullptr;
inline Ptr Undoroibuf = nullptr;
inline SInt32 Undoroibufsize = 0;

// Undoroibuf holds a clean copy of the active image's pixels (this image,
// this slice, this size): the outline drawn into the pixels is taken out
// from it. Noteundoroicopy records the copy just made.
void Noteundoroicopy();
bool Undoroiholdsimage();

// Selects the whole image as a rectangle (shown when show is set).
void Selectall(bool show);
// Removes the selection.
void Killroi();
// Keeps the image in the undo buffer before it changes, when the buffer holds it.
void Setupundo(const Str255& name);
// Keeps the look-up-table fields in UndoInfo.
void Setuplutundo();
// Finishes an editing operation on the selection: 3 erases it to the background.
void Dooperation(SInt16 op);
// Ends density slicing.
void Disabledensityslice();
