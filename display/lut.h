// Look-up tables: the 256 screen entries of an image built from its base
// palette and range, loading them for display, and baking them into pixels.
#pragma once
#include "display/picinfo.h"

using ColorSpecTable = ColorSpec[256];
using Lookuptable = UInt8[256];

inline WindowPtr Lutwindow = nullptr;
inline WindowPtr Mapwindow = nullptr;
inline SInt16 Cwidth = 32;
inline SInt16 Cheight = 276;
// The map window has been drawn once and may be brought up to date.
inline bool GrayMapReady = false;

void Loadlut(const ColorSpecTable& table);
// A file's own colour table (256 entries, 16 bits a component) becomes the
// current image's palette and its base colours.
void Loadimagepalette(const RGBColor (&colours)[256]);
void Updatelut();
// The grey ramp, redrawn in the map window; true when that redraw also
// redrew the image (as Updatemap).
bool Resetgraymap();
void Getlookuptable(Lookuptable& table);
void Savelutinfo();
void Getlutinfo();
void Undolutchange();
bool Isgrayscalelut();
void Invertpalette();
void Invertgraylevels();
void Redrawlutwindow();
void Applytable(const Lookuptable& table);
// The same, for a caller that redraws the whole window next: a selection
// made for the run goes without redrawing what that redraw covers.
void Applytable(const Lookuptable& table, bool wholewindowredrawnafter);
void Applylookuptable();
void Changevalues(SInt16 low, SInt16 high, SInt16 newValue);
void Invertlut();
void Invertlut254();
bool Setupmask();
void Putlineusingmask(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer);
// After a change inside the shown selection; copiedinpass as for Setupundoroi.
void Setuproirect(bool copiedinpass = false);
void Applylutatthresh(SInt16 level);
void Selectluttool();
void Setlutgamma(double gamma);
// Control-click in the map window: the gamma follows the mouse while the button is down.
void Setgammafrommouse();
// Colour table 1 (the system table), without undo.
void Setsystemlut();
void Makedarkdarker(SInt16 n);
void Makelightlighter(SInt16 n);
void Increasecontrast(SInt16 n);
