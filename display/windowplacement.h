// Where image windows go: the home position, the staggered positions of new
// windows, beside or below another window, and the margins kept free at the
// right and bottom of the screen; renaming an image and its window.
#pragma once
#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"

// Margins kept free at the right and bottom of the screen (each at most half
// the screen's width or height).
inline SInt16 Avoidright = 80;
inline SInt16 Avoidbottom = 60;
// Gap above a window placed below another (room for its title bar).
inline SInt16 Titlevgrout = 22;
// Automatic resizing after a load: on/off, the width limits and the factor
// codes used above the high and below the low limit.
inline bool Autoresizeafterload = false;
inline SInt16 Autoresizehighlimit = 1024;
inline SInt16 Autoresizelowlimit = 128;
inline SInt16 Autoreductionfactor = 2;
inline SInt16 Autoexpandfactor = 0;

constexpr SInt16 kWindowOptionsDialog = 8000;

// Clamps the margins to half the main screen and sets Screenwidth and
// Screenheight from them.
void Setusablescreen();
void Dowindowoptions();
void Setwindowtitle(WindowPtr w, const Str255& name);
void Setthiswindowtitle(const Str255& name);
void Appendtotitle(const Str255& text);
bool Windowexists(const Str255& name);
// left, top: global coordinates of the active image window's content.
void Movebackonscreen(SInt16 left, SInt16 top);
void Movebacktohome();
void Moveoffscreen();
void Staggerimage(SInt16 k);
void Staggerimage42(SInt16 k);
void Movewindowtorightof(WindowPtr w, WindowPtr reference);
void Movewindowbelow(WindowPtr w, WindowPtr reference);
void Moveinfowintorightof(const PicInfo* info, const PicInfo* reference);
void Moveinfowinbelow(const PicInfo* info, const PicInfo* reference);
void Movedlogtorightof(DialogPtr d, WindowPtr reference);
void Movedlogbelow(DialogPtr d, WindowPtr reference);
void Shownextimage();
void Updatetexttitlebar();
void Erasescreen();
