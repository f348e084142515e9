// The application's frame: start-up and quitting, the event loop with its
// idle work, and the dispatch of mouse-downs by window part.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/pstring.h"
#include "platform/windows/windows.h"

// The run is to end (File > Quit, the quit event); cleared again when the
// user cancels the quit.
inline bool Finished = false;
// True while the documents handed over at launch are opened.
inline bool PreLoad = true;
inline Str31 Orvverstr;  // "203-1X", set at start-up
inline bool MuteSplash = false;
inline bool AutoSessionLog = false;
// The polarisation module is switched on (decided with the specialised menus).
inline bool Dovrel = false;
// Undo levels asked for in the preferences; UndoMax is what was granted.
inline SInt16 Undoprefs = 1;

// Floating-window positions (saved in the preferences).
inline SInt16 Cleft = 0, Ctop = 38;  // the LUT window's width Cwidth lives with it
inline SInt16 Tleft = 45, Ttop = 38;
inline SInt16 Gmleft = 0, Gmtop = 331, Gmwidth = 89;
inline SInt16 Rleft = 0, Rtop = 466;
// Set by the preferences reader when it converted an older file.
inline bool Prefsupdated = false;

// The event being handled, and where it landed.
inline EventRecord Mainevent;
inline WindowPtr Whichwindow = nullptr;
inline SInt16 Whichpart = 0;
inline bool Commandkeyevent = false;
// Half the insertion point's flashing period, and the end of one flash.
inline SInt32 Blinktime = 32;
inline SInt32 Ipticks = 0;
inline Point Insertionpoint;
// Time of the last checked content click, for double clicks across windows.
inline SInt32 Mousedowntime = 0;
// Passes of the main loop that found no event (the idle work ran).
inline UInt32 Idlepasses = 0;

// A module's own handling of a click in the content of one of its image
// windows (the current image): true when it took the click.
inline bool (*Moduleimageclick)() = nullptr;
// Told after the user dragged an image window, with the window's record.
inline void (*Moduleimagedragged)(struct PicInfo* p) = nullptr;

constexpr SInt16 kSplashDialogID = 2000;
constexpr SInt16 kUnsavedResultsAlert = 500;
constexpr SInt16 kUnsavedResultsCancel = 3;
constexpr SInt32 kSplashTicks = 60;

// ---------------------------------------------------------------- main program
// The whole run: start-up in its fixed order, the main loop until the quit
// goes through, and the screen's standard colour table restored. The
// platform's front end must be started; file names arrive as events.
int RunApplication(int argc, char** argv);
// Start-up in its fixed order, up to the main loop: menus, buffers, the
// floating windows, the clipboard taken over, the front window selected.
void Startup();
// Every setting's default, then what start-up makes once.
void Init();
// The splash's dialog number for a screen width and the module switch.
SInt16 Splashdialogid(SInt16 screenWidth, bool dovrel);
// "Orvane " and the version; with two or more undo levels also their count.
Str255 Splashtext(SInt16 undoMax);
void Resetsyswindows();
// The colour table of the current image's colour-table number, with its
// first and last colour, inverted when asked; only in LUT mode 0.
void Setupinitialcolortable(SInt16 first, SInt16 last, bool inverted);
void Movesyswindows();
void Showfloatingwindows();
// The question about unsaved results, then closing every image and text
// window; Finished stays set only when nothing cancelled.
void Doquit();

// ---------------------------------------------------------------- event loop
// One event step: true when an event was taken.
bool Handlenextevent();
// One pass of the main loop: an event or the idle work, then the per-pass
// work and, when Finished is set, the quit sequence. False once the run ends.
bool Mainlooppass();
// Passes until Finished survives the quit sequence.
void Mainloop();
void Blinkinsertionpoint();
// Closes every image and text window; a cancelled close stops the walk and
// clears Finished.
void Closeallwindows();
void Doupdate(WindowPtr w);
void Doactivate(WindowPtr w, bool becomingActive);
// An event of a modeless dialog: a Command key is a menu shortcut as in any
// window, everything else goes to the dialog.
void Dodialogevent(const EventRecord& event);

// ---------------------------------------------------------------- mouse-downs
void Domousedown(WindowPtr w, SInt16 part, Point where);
void Dragawindow(WindowPtr w, Point where);
void Dogrow(WindowPtr w, Point where);
void Fillscreenwithimage();
