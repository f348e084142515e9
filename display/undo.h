// Undo buffers and single undo: the image is kept before it changes, and the
// Undo command puts it back by the kind of the last change (Whattoundo).
#pragma once
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selection.h"   // Undobuf, Undoroibuf, Undoroibufsize
#include "display/selections.h"  // Currentundosize, Redoselection

// Start of the undo ring: Undoringslots slots of Undobufsize bytes each.
inline Ptr Multiundobuf = nullptr;
// The clipboard image buffer.
inline Ptr Clipbuf = nullptr;
// What the internal clipboard holds (0 nothing ... 7 live video).
inline SInt32 Whatsonclip = 0;
// Settings for the next start (saved with the preferences).
constexpr SInt32 kDefaultBufferSize = 16777216;
inline SInt32 BufferSize = kDefaultBufferSize;
inline SInt16 UndoMax = 1;
// The ring as it was allocated at start-up; the settings above may differ
// until the next start.
inline SInt16 Undoringslots = 1;

// Which image and slice the last save into Undobuf (or Clipbuf) came from,
// so that single-level undo never writes another image's pixels.
inline SInt32 Undopicid = 0;
inline SInt32 Undoslice = 0;
inline bool RestoreUndoBuf = true;

// Neighbours that register themselves when they are part of the program;
// while one is nil its step of Undo is skipped.
inline void (*Undolastmeasurementproc)(bool updateDisplay) = nullptr;
inline void (*Zoomoutproc)() = nullptr;
inline void (*Drawmapproc)() = nullptr;
inline bool WandAutoMeasure = false;

// Start-up: the undo ring, the clipboard and the selection-undo buffers
// sized from UndoMax and BufferSize, and the undo step list.
void Allocatebuffers();
void Allocatearrays();
// Frees what Allocatebuffers made (tests and quitting).
void Releasebuffers();

// The current image's slice for the undo records: 0 for a single image.
SInt32 Currentsliceforundo();

void Setupundo(const Str255& name);
// Setupundo, with the copy left to the caller's own pass over the image: the
// buffer into which every one of the image's ImageSize bytes must be put
// (with Copyforundo) before anything else runs, or null when none is kept.
Ptr Setupundoinpass(const Str255& name);
// Undobuf when its last save was of the active image (this slice, this
// size), else null; whether the pixels have changed since is the caller's to know.
const UInt8* Lastundocopy();
// A copy into an undo or selection buffer. Large copies are written past the
// cache: they are read again only by Undo or when an outline is taken out,
// and the cache is left to the pixels the command works on.
void Copyforundo(void* dst, const void* src, size_t n);
// The same for a copy made row by row in a command's own pass: each row is
// written past the cache, and Endundorows, after the last, makes the rows
// visible to other threads.
void Copyundorow(void* dst, const void* src, size_t n);
void Endundorows();
void Setuporvundo(const Str255& name);
void Setuplutundo();
void Setupundofromclip();
void Undo();
// Puts back the pixels the last Setupundo kept of the active image, without
// moving the undo ring; false when the copy is not this image's.
bool Restoreundobuf();
void Doundo();
void Undooptions();

// The Undo options read-outs, in kilobytes: what the levels would need and
// what is available (free memory plus what the buffers hold now).
SInt32 Undoneededkb(SInt32 bufferSize, SInt32 levels);
SInt32 Undoavailablekb(SInt32 bufferSize, SInt16 undoMax);
bool Undooptionsok(SInt32 bufferSize, SInt32 levels, SInt16 undoMax);
// Levels shown for an UndoMax and the UndoMax that levels give.
SInt32 Undolevelsfor(SInt16 undoMax);
SInt16 Undomaxforlevels(SInt32 levels);
