// The main program: start-up in its fixed order, the main loop, quitting.
#include <cstdlib>
#include <algorithm>
#include <string>

#include "base/windowplacement.h"
#include "base/closing.h"
#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/colortables.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/zoom.h"
#include "display/undo.h"
#include "fileio/open/open.h"
#include "measure/results.h"
#include "platform/events/appleevents.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "shell/dispatch.h"
#include "shell/init.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kStartupSound = 29475;

DialogPtr Splashdialog = nullptr;

OSErr handleOpenApplication(const AppleEvent*, AppleEvent*, SInt32) { return noErr; }
OSErr handleQuit(const AppleEvent*, AppleEvent*, SInt32) {
  Finished = true;
  return noErr;
}

void installAppleEventHandlers() {
  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, NewAEEventHandlerUPP(handleOpenApplication), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, NewAEEventHandlerUPP(handleQuit), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(Handleopendocuments), 0, false);
}

// Until no event is waiting; a quit that arrives meanwhile is handled by
// the main loop at once.
// Handles what is already waiting (updates of the windows just made, Apple
// events); it does not wait for the person.
void drainEvents() {
  while (!Finished && EventPending(everyEvent) && Handlenextevent()) {
  }
}

void showSplash() {
  const SInt16 width = SInt16((**QDScreenPixMap()).bounds.right - (**QDScreenPixMap()).bounds.left);
  Splashdialog = GetNewDialog(Splashdialogid(width, Dovrel), nullptr, Behind);
  if (Splashdialog) DrawDialog(Splashdialog);
}

// About a second, or until the mouse button goes down.
void splashWait() {
  InitCursor();
  const UInt32 start = TickCount();
  while (TickCount() - start <= UInt32(kSplashTicks) && !Button()) Delay(1, nullptr);
}

void selectFrontWindow() {
  if (Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
  else if (Ntextwindows > 0 && Textwindow[Ntextwindows]) SelectWindow(Textwindow[Ntextwindows]);
  else if (Infowindow) SelectWindow(Infowindow);
}

}  // namespace

SInt16 Splashdialogid(SInt16 screenWidth, bool dovrel) {
  SInt16 id = dovrel ? 2005 : kSplashDialogID;
  if (screenWidth >= 1201) id = SInt16(id + 10);
  return id;
}

Str255 Splashtext(SInt16 undoMax) {
  Str255 s = Str255("Orvane ") + Orvverstr;
  if (undoMax >= 2) {
    std::string n = std::to_string(undoMax);
    if (n.size() < 2) n.insert(0, 2 - n.size(), ' ');
    s += Str255("\r\r#Undos = ") + n.c_str();
  }
  return s;
}

void Resetsyswindows() {
  if (Macosx) {
    Cleft = 0, Ctop = 38, Cwidth = 44;
    Tleft = 45, Ttop = 38;
    Gmleft = 0, Gmtop = 331, Gmwidth = 89;
    Rleft = 0, Rtop = 466;
  } else {
    Cleft = 5, Ctop = 41, Cwidth = 30;
    Tleft = 47, Ttop = 41;
    Gmleft = 5, Gmtop = 345, Gmwidth = 86;
    Rleft = 5, Rtop = 491;
  }
}

void Movesyswindows() {
  const struct {
    WindowPtr w;
    SInt16 left, top;
  } places[] = {{Lutwindow, Cleft, Ctop}, {Toolwindow, Tleft, Ttop}, {Mapwindow, Gmleft, Gmtop}, {Infowindow, Rleft, Rtop}};
  for (const auto& p : places) {
    if (!p.w) continue;
    MoveWindow(p.w, p.left, p.top, false);
    ShowWindow(p.w);
  }
  if (Prefsupdated) Showmessage("Preferences file updated");
}

void Showfloatingwindows() {
  for (WindowPtr w : {Lutwindow, Toolwindow, Mapwindow, Infowindow})
    if (w) BringToFront(w);
  for (WindowPtr w : {Lutwindow, Toolwindow, Mapwindow}) {
    if (!w) continue;
    Rect r;
    GetWindowPortBounds(w, &r);
    InvalWindowRect(w, &r);
  }
}

// The session logs live in the program's data folder (the folder beside the
// application may not be writable), and the line-array logs on the desktop.
static void Setupfolders() {
  SLogFSpec = FSSpec{};  // none until one is found or made
  SInt16 vRef;
  SInt32 dirID;
  if (FindFolder(kOnSystemDisk, kApplicationSupportFolderType, true, &vRef, &dirID) == noErr) {
    FSSpec logs;
    OSErr e = FSMakeFSSpec(vRef, dirID, Str255("Session Logs"), &logs);
    SInt32 created;
    if (e == fnfErr) e = FSpDirCreate(&logs, 0, &created);
    if (e == noErr) SLogFSpec = logs;
  }
  if (FindFolder(kOnSystemDisk, kDesktopFolderType, true, &vRef, &dirID) == noErr) {
    FSSpec desk;
    if (FSMakeFSSpec(vRef, dirID, Str255(""), &desk) == noErr) DesktopFSpec = desk;
  }
}

void Init() {
  Initbase();
  Setupfolders();
  Initnoinfo();
  Initmeasure();
  Setupoffscreendevices();
  Finished = false;
  PreLoad = true;
  Blinktime = 32;
  Patindex = 0;
  Roiupdatetime = 0;
  Resetmodifierkeys();  // no key is taken as held before the first event
  // The clipboard starts empty; what the system clipboard holds is taken
  // over once the buffers are there.
  Mousestate = 0;
  Whatsonclip = 0;
  ClipboardConverted = false;
  Oldscrapcount = Getscrapcount();
  // The shared text buffer: clipboard text, text pastes, results copies.
  if (!Textbufp) Textbufp = NewPtr(kTextBufCapacity);
  if (!Textbufp) std::exit(EXIT_FAILURE);
  Textbufsize = 0;
  Undoprefs = UndoMax;
  Setusablescreen();  // the screen less the margins kept free
  Resetsyswindows();
  Makelutwindows();
  Openpalettefile();
  Initroiarray();
  Initzoom();
  // Image windows open beside the floating windows, not under them.
  Picleft = Picbaseleft = SInt16(std::max<int>(Cleft + Cwidth, Gmleft + Gmwidth) + 4);
}

void Doquit() {
  if (UnsavedResults && (Mcount > 10 || Resultswindow)) {
    InitCursor();
    if (Alert(kUnsavedResultsAlert, nullptr) == kUnsavedResultsCancel) {
      Finished = false;
      return;
    }
  }
  Closeallwindows();
  if (Finished) Convertosystemclipboard();
}

void Startup() {
  Init();
  installAppleEventHandlers();
  InitMenus();
  Setupmenus();
  Setuporvmenus();
  Installmenuupdate();
  showSplash();
  Allocatebuffers();
  Allocatearrays();
  if (!MuteSplash) Playsound(kStartupSound);
  Convertfromsystemclipboard();
  Showmessage(Splashtext(UndoMax));
  for (WindowPtr w : {Lutwindow, Toolwindow, Mapwindow, Infowindow})
    if (w) Doupdate(w);
  PreLoad = false;
  drainEvents();
  splashWait();
  if (Splashdialog) DisposeDialog(Splashdialog);
  Splashdialog = nullptr;
  // Clicks and keys made during the splash go; Apple events (documents to
  // open, a quit) are kept.
  FlushEvents(EventMask(everyEvent & ~highLevelEventMask), 0);
  Movesyswindows();
  Showfloatingwindows();
  drainEvents();
  if (AutoSessionLog) Makesessionlog();
  selectFrontWindow();
  if (UndoMax < Undoprefs) {
    Messagestr = Str255("Not enough memory for ") + std::to_string(Undoprefs).c_str() + " levels of undo. " +
                 "The number has been reduced to " + std::to_string(UndoMax).c_str() + ".";
    Putmessage(Messagestr);
  }
}

int RunApplication(int, char**) {
  Startup();
  Mainloop();
  return 0;
}
