// The text windows' records and their index, the shared text buffer, the
// session log's entry point and the few text-window services that the floors
// below text/ call (the image windows' clipboard, closing and Edit menu). The
// routines are defined in text/; text/textwindows.h holds the rest.
#pragma once
#include "generated/menuitems.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"

constexpr SInt16 kTextWindowKind = 98;
constexpr SInt16 kMaxTextWindows = 20;   // MaxTextWindows
constexpr SInt32 kMaxTextLength = 32767;  // what TextEdit holds
constexpr SInt32 kTextBufCapacity = 32700;
constexpr SInt16 kFirstTextWindowItem = Menu::Windows::BeforeTextWindows + 1;  // Windows-menu item of Index 1
constexpr SInt16 kScrollBarWidth = 16;

// One open text window.
struct Textinforec {
  WindowPtr Wptr = nullptr;
  SInt16 Left = 0, Top = 0;        // screen place when made
  SInt16 Width = 0, Height = 0;    // follow resizing
  ControlHandle Hscroll = nullptr;
  ControlHandle Vscroll = nullptr;
  SInt16 Hpage = 0;                // view width in pixels
  SInt16 Vpage = 0;                // whole lines in the view
  TEHandle hTE = nullptr;          // its text: at most 32,767 characters
  Str255 Title;
  SInt16 Vrefnum = 0;              // 0: the text came from no file
  FSSpec Fspec;                    // Emptyfspec while none
  bool Changed = false;            // unsaved edits
  bool Partial = false;            // holds only the head of a larger file
  SInt16 Index = 0;                // 1..Ntextwindows; Windows-menu item Index + kFirstTextWindowItem - 1
  SInt32 Key = 0;                  // the window's reference constant
};
using TextInfoPtr = Textinforec*;

inline WindowPtr Textwindow[kMaxTextWindows + 1] = {};  // 1-based, by Index
inline SInt16 Ntextwindows = 0;
inline Textinforec* TextInfo = nullptr;        // the current text window, nil when none
inline Textinforec* SessionLogInfo = nullptr;  // the session log, nil while it is not open
inline ControlActionProcPtr Textscrollactionproc = nullptr;

// The shared text buffer, allocated at start-up.
inline Ptr Textbufp = nullptr;
inline SInt32 Textbufsize = 0;

inline bool SuppressLog = false;
// True while a batch conversion runs.
inline bool Batch = false;
// While set, new text windows are made off the screen for callers that
// place them themselves.
inline bool SPMparWindow = false;

// The record of a text window; nil for any other window or a closed one.
Textinforec* Textinfoof(WindowPtr w);

bool Makenewtextwindow(const Str255& title, SInt16 width, SInt16 height);
void Updatescrollbars();

// Selects the whole text of the current text window.
void Selectalltext();

// The text-window part of closing a window: offers to save changes (not for
// a partial text, not while Shift is held), then disposes of the window and
// its record and closes the gap in Textwindow and the Windows menu.
// 1: closed; 2: the user cancelled and the window stays open; 0: not a text window.
SInt16 Closetextwindow(WindowPtr w);

// Appends one line to the session log; nothing while no log is open or
// logging is suppressed. See text/sessionlog.h.
void Sessionlog(const Str255& event);
