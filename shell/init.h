// Start-up defaults of the base library's shared state.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"

// When set, an 8-bit screen reports itself as depth 6 (a preference).
inline bool LUTFriendlyMode = false;
// True while the documents the Finder named at start-up are being opened.
inline bool OpeningFinderFiles = false;

// The colour port drawing to the whole screen.
inline CGrafPtr Cscreenport = nullptr;
// Nil: dialogs run the standard filtering.
inline ModalFilterProcPtr Filterproc = nullptr;
// -1: dialogs and the progress box open in front of all windows.
inline WindowPtr Behind = reinterpret_cast<WindowPtr>(-1);
inline SInt16 Hgrout = 0;
inline SInt16 Vgrout = 0;
inline SInt16 Titlebarheight = 22;

// File-name labels that pair image, parameter, spectra and friction files.
inline Str31 Imageidstr;
inline Str31 Paramidstr;
inline Str31 Spectraidstr;
inline Str31 Frictionidstr;

// Cursor resources of the watch and the frames of the animated watch: the
// first frame has its own resource, frames 2 .. 8 follow from 130.
constexpr SInt16 kWatchCursorID = 4;
constexpr SInt16 kAnimatedWatchFirstID = 901;
constexpr SInt16 kAnimatedWatchSecondID = 130;

// Sets the defaults above and those of the base library (scratch region,
// screen pixel map, cursors, FSSpecs, kinds, Info-window layout).
// Safe to call again: what it makes once it keeps.
void Initbase();
