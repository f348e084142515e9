// The dialog toolkit. Dialogs are resources opened by number; their items are
// read and written by item number. A dialog routine opens its dialog with
// Displaydialog, fills the items, loops on ModalDialog(Filterproc, &Itemhit)
// until item 1 (OK) or 2 (Cancel), reads the items back and closes with
// Dismissdialog. While the dialog is up the active image shows the grey map.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/pstring.h"
#include "platform/types.h"
// Filterproc and Behind, which start-up sets, live there.
#include "state/init.h"

// The current dialog. It stays set after Dismissdialog: don't use it then.
inline DialogPtr Dlogref = nullptr;
// The item the caller's last ModalDialog answered.
inline SInt16 Itemhit = 0;
// What the last GetDialogItem of the toolkit gave; decorations draw round Itemrect.
inline SInt16 Itemtype = 0;
inline Handle Itemhandle = nullptr;
inline Rect Itemrect;

inline bool HelpTagsAreOn = false;
// Draw the program's own etched and shadowed item decorations.
inline bool UseORVdlogs = true;
// The system is Mac OS X: our platform behaves as that one did.
inline bool Macosx = true;
inline SInt16 Sysfont = systemFont;
inline SInt16 Sysfontsize = 12;
inline RGBColor Shadowgreyrgb{0x8000, 0x8000, 0x8000};
// The bars of the system-configuration dialog: the used part and the ground.
inline RGBColor Membarcol{0x3333, 0x6666, 0xCCCC};
inline RGBColor Membarbkgrnd{0xDDDD, 0xDDDD, 0xDDDD};
inline OSType Sndost = FOUR_CHAR("snd ");

// Item kinds the toolkit tests.
constexpr SInt16 kDlogUserItem = 0;
constexpr SInt16 kDlogPushButton = 4;
constexpr SInt16 kDlogCheckBox = 5;
constexpr SInt16 kDlogEditText = 16;
constexpr SInt16 kDlogDisabledStatic = 136;

// Opening and closing.
void Displaydialog(SInt16 id);
// The active image shown in plain grey while a dialog is up, and its own
// colours given back afterwards (nothing when it was closed meanwhile).
void Greyimagecolours();
void Restoreimagecolours();
// Leaves the image's colours and Dlogref alone; the caller disposes of it.
DialogPtr Getgreydialog(SInt16 id);
void Dismissdialog();
void Adjustdlogsizeforosx(DialogPtr d);
void Dodlogshadows(DialogPtr d);
void Doetchedrect();
void Doshadowrect();
void Changedlgxids();
void Changedlogids();
bool Dummydloghook(DialogPtr d, EventRecord* event, SInt16* itemHit);

// The current dialog (Dlogref). The str31, real and num readers read item Itemhit.
Str255 Getdialogtext(SInt16 item);
Str255 Getdialogstr31();
single Getdialogreal();
SInt32 Getdialognum();
Str255 Getdialogcontroltitle(SInt16 item);
void Setdialogtext(SInt16 item, const Str255& text);
void Setdialogreal(SInt16 item, single value, SInt16 width, SInt16 decimals);
void Setdialognum(SInt16 item, SInt32 value);
void Setdialogcontroltitle(SInt16 item, const Str255& title);
void Setdialogcontrol(SInt16 item, SInt16 value);
void Enabledialogcontrol(SInt16 item);
void Disabledialogcontrol(SInt16 item);
void Changedialogitemtype(SInt16 item, SInt16 type);
void Pushbuttonfor8ticks(SInt16 item);
void Selectalldialogitemtext(SInt16 item);
void Deselectdialogitemtext(SInt16 item);

// The same on a named dialog.
Str255 Getnmdlogstr(DialogPtr d, SInt16 item);
Str255 Getnmdlogstr31(DialogPtr d);
single Getnmdlogreal(DialogPtr d);
SInt32 Getnmdlognum(DialogPtr d);
Str255 Getnmdlogcontitle(DialogPtr d, SInt16 item);
void Setnmdlogtext(DialogPtr d, SInt16 item, const Str255& text);
void Setnmdlogreal(DialogPtr d, SInt16 item, single value, SInt16 width, SInt16 decimals);
void Setnmdlognum(DialogPtr d, SInt16 item, SInt32 value);
void Setnmdlogcontitle(DialogPtr d, SInt16 item, const Str255& title);
void Setnmdlogcontrol(DialogPtr d, SInt16 item, SInt16 value);
void Enablenmdlogcon(DialogPtr d, SInt16 item);
void Disablenmdlogcon(DialogPtr d, SInt16 item);
void Changenmdlogitemtype(DialogPtr d, SInt16 item, SInt16 type);

// A given dialog, every routine with an item number.
SInt32 Getdnum(DialogPtr d, SInt16 item);
Str255 Getdstring(DialogPtr d, SInt16 item);
double Getdreal(DialogPtr d, SInt16 item);
void Setdnum(DialogPtr d, SInt16 item, SInt32 value);
void Setdreal(DialogPtr d, SInt16 item, double value, SInt16 decimals);
void Setdstring(DialogPtr d, SInt16 item, const Str255& text);
void Setdlogitem(DialogPtr d, SInt16 item, SInt16 value);
void Getditemrect(DialogPtr d, SInt16 item, Rect& r);

// Pop-up menus, help and sounds.
SInt16 Getpopupmenuitem(DialogPtr d, SInt16 item);
void Setpopupmenuitem(DialogPtr d, SInt16 item, SInt16 menuItem);
void Dohelpbutton();
void Showhidehelp();
void Playsound(SInt16 id);
