// The four floating windows (Tools, LUT, Map, Info), the tool palette's
// layout and picture, the cursors and the outline patterns: made once at
// start-up and kept for the whole run.
#pragma once
#include "display/lutwindow.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

// Window kinds by which the floating windows are recognised.
constexpr SInt16 kToolWindowKind = 93;
constexpr SInt16 kInfoWindowKind = 94;
// The windows are made this far right of their place, so that nothing shows
// until start-up moves them in.
constexpr SInt16 kOffscreenShift = 5000;
constexpr SInt16 kToolPalettePictID = 230;
constexpr SInt16 kToolPaletteWidth = 44;
constexpr SInt16 kToolPaletteHeight = 276;

// FloatLUToolsMap (state/settings.h) chooses whether the palettes float;
// Rright (shell/init.h) and Rbottom (text/logcontext.h) close the Info window.
inline Rect Trect, Crect, Gmrect;

// The tool palette: tools 0 .. 19 in two columns of 22-pixel cells, the six
// line-width samples below them and the column of their check mark.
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
inline CursHandle Buggywatch = nullptr;

constexpr SInt16 kMaxExtraColors = 6;

// The window definition of the floating windows on this system.
SInt16 Floatingwindowproc();
// Makes the Tools window (and brings it to the front of its layer).
void Maketoolwindow();
// Makes the LUT and Map windows (with their parts) and the Info window, then
// the palette and the cursors.
void Makefloatingwindows();
void Maketoolsoffscreen();
void Inittoolpalette();
void Loadcursors();
void Makeantpatterns();
void Initextracolors();
