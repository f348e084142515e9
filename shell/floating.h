// The Tools window, the palette's layout and picture, and the cursors of the
// tools and of the mouse tracking: made once at start-up.
#pragma once
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

constexpr SInt16 kToolWindowKind = 93;
// Windows are made this far right of their place until start-up moves them in.
constexpr SInt16 kOffscreenShift = 5000;
constexpr SInt16 kToolPaletteWidth = 44;
constexpr SInt16 kToolPaletteHeight = 276;

// Tools 0 .. 19 in two columns of 22-pixel cells, the six line-width
// samples below them and the column of their check mark.
constexpr SInt16 Firsttool = 0;
constexpr SInt16 Lasttool = 19;
inline Rect Lines[7] = {};  // 1-based
inline SInt16 Startoflines = 0;
inline Rect Checkrect;
inline SInt16 Lineindex = 1;
inline SInt32 Tooltime = 0;
inline GWorldPtr Toolosgworld = nullptr;

inline Cursor Fingercursor, Pickercursor, Lutcursor, Histcursor, Gmcursor, Glassminuscursor, Crosspluscursor,
    Crossminuscursor, Zoomcursor1, Zoomcursor2, Gridroicursor, Selslicecursor, Wandpluscursor, Wandminuscursor;
inline Cursor Toolcursor[Lasttool + 1] = {};

// Makes the hidden Tools window (and brings it to the front of its layer).
void Maketoolwindow();
// The palette and the cursors (the LUT and Map windows are made with the LUT).
void Makefloatingwindows();
void Maketoolsoffscreen();
void Inittoolpalette();
void Loadcursors();
