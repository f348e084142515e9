// The LUT window (the 256 screen entries as bars, with white, black and the
// extra colours below) and the map window (the transfer line from pixel value
// to grey level, the brightness and contrast sliders, reset and threshold).
#pragma once
#include "display/picinfo.h"
#include "platform/events/events.h"

constexpr SInt16 kLutWindowKind = 91;
constexpr SInt16 kMapWindowKind = 92;

inline Rect Extracolorsrect[9] = {};  // 1-based
inline SInt16 Extracolorsentry[9] = {0, 0, 255, 1, 2, 3, 4, 5, 6};
inline SInt32 Luttime = 0;

// Map window rectangles.
inline Rect Maprect1, Maprect2, Gmslide1, Gmslide2, Gmslide1i, Gmslide2i, Gmicon1, Gmicon2;
constexpr SInt16 kMapHeight = 118;

// The polarisation module's mask thresholds for slices 3 and 4 of its stacks.
inline SInt16 ErrorMaskThr = 128;
inline SInt16 DefectMaskThr = 128;

// Batch runs of other modules during which the LUT window is not drawn.
inline bool DoingLFA = false;
inline bool AstroBatchProc = false;
// The images of an astronomical batch run.
inline SInt32 Numastrobatchimages = 0;


// A drag: one pass per mouse position while the button is down, and one more
// at the position where it came up, so a drag ends where the mouse was let go.
template <typename Pass>
void Trackmouse(Pass&& pass) {
  do {
    pass();
  } while (StillDown());
  pass();
}

// Start-up, before the preferences are read: the density-slice, map and
// histogram settings' defaults.
void Setlutdefaults();
// Start-up: makes both windows and their rectangles (hidden until placed).
void Makelutwindows();
void Drawlut();
void Domousedowninlut();
// The mouse v in the current port, limited to 0..255.
SInt32 Getvloc();
// The same in the given window's port.
SInt32 Getvlocin(WindowPtr w);
// The colour picker; true (with the colour replaced) on OK.
bool Getnewcolor(RGBColor& colour);
void Setnewcolor();
void Showlutvalues(SInt32 lower, SInt32 upper);
// The level under a point of the LUT window: its row over the 256 colour
// rows, below them the entry of the extra-colour patch there (0 when none).
SInt16 Lutlevelat(Point pt);
void Showrgbvalues(SInt16 level);
void Findpoints(SInt32& x1, SInt32& y1, SInt32& x2, SInt32& y2);
void Drawmap();
// Redraws the map window; on a direct-colour screen the image and its
// histogram follow, and the answer is true.
bool Updatemap();
void Domousedowninmap();
void Resetmap();
// Levels under a point of the map window.
void Getmaplevels(Point pt, SInt32& x, SInt32& y);
// The LUT range of a transfer line through (x1, y1) and (x2, y2).
void Rangefrompoints(SInt32 x1, SInt32 y1, SInt32 x2, SInt32 y2, SInt32& start, SInt32& end);
// The contrast slider: the range that knob position k gives about the centre c.
void Contrastrange(SInt32 k, double c, SInt32& start, SInt32& end);
