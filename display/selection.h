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
// Setupundo has just put the same pixels into Undobuf: the ROI copy is taken
// from there when first read, sparing a second full copy for every command
// whose result replaces it anyway. Only Setupundo and Undo write Undobuf, and
// both replace the ROI copy too.
void Noteundoroifromundobuf();
// Makes an owed ROI copy real (Undoroibuf's readers call it first).
void Settleundoroicopy();
// Undoroibuf holds no known copy any more (its buffers go, or the copy is
// not needed: the next outline makes its own).
void Forgetundoroicopy();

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
