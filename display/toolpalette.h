// The Tools palette: its layout (twenty tool cells in two columns, six
// line-width samples below), the picture it is drawn from, and its drawing.
#pragma once
#include "display/displayglobals.h"
#include "plots/drawobject.h"
#include "platform/quickdraw/quickdraw.h"

constexpr SInt16 Firsttool = 0;
constexpr SInt16 Lasttool = 19;
constexpr SInt16 kToolCell = 22;
// The palette window's size and the picture's (wider: it also holds the
// icons of the line kinds, the colour swatches and the width marker).
constexpr SInt16 kToolWindowWidth = 44;
constexpr SInt16 kToolWindowHeight = 276;
constexpr SInt16 kToolPictureWidth = 64;

inline SInt16 Startoflines = 219;
inline Rect Lines[7] = {};  // 1-based: the line-width samples
inline Rect Checkrect{};
// The chosen width sample (the palette's check mark), kept by Showlinewidth.
inline SInt16& Lineindex = Linewidthmark;
inline GWorldPtr Toolosgworld = nullptr;

// The cells, the samples and the check column; the palette picture drawn
// into Toolosgworld once.
void Inittoolpalette();
// Draws the palette into the Tools window: the picture, the line kind, the
// current tool inverted, the width marker and the colour swatches.
void Drawtools();
