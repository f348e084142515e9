// The session log: a text window recording, one line per event, the time,
// what was done and the image it concerned; and the line array that
// analysis runs collect the same lines in, written to a file in one piece.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/memory/zeroed.h"
#include "platform/pstring.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

// AutoSessionLog (make a log at start-up) is a setting of shell/shell.h.
// What a log that passes 32,000 characters does: true saves it and starts a
// new one, false deletes its earliest entries.
inline bool SaveWhenFull = true;
// The folder "Session Logs" beside the application (set at start-up).
inline FSSpec SLogFSpec;
// The last line Sessionlog composed, without its line end.
inline Str255 Logstr;

constexpr SInt32 kSessionLogFull = 32000;
constexpr SInt16 kSlogOptionsDialog = 7100;
constexpr SInt16 kSlogDeleteEarliestItem = 7;
constexpr SInt16 kSlogSaveAndRenewItem = 8;

// ---------------------------------------------------------------- line array
constexpr SInt16 kSlogArrayLines = 16384;
constexpr SInt16 kSlogArrayFullAt = 16373;  // an index above this means full
inline Zeroedvector<Str255> Slogarray(kSlogArrayLines + 1);  // 1-based
inline SInt16 Slogindex = 0;
inline bool Saveslogtoarray = false;
inline bool Slogarrayblind = false;
inline FSSpec SLogArrayFSpec;
inline bool Slogsavedok = false;

// Opens a new log window and its file (with Option held, the options dialog first).
void Makesessionlog();
// Sessionlog is declared with the text windows' index (base/textwindowindex.h).
void Diagnosticlog(const Str255& text);
// An event line names its image only when it differs from the last one
// named; after this the next event line names it whatever came before (a
// result row that must say which image it measured).
void Forgetlogtitle();
void Showloadinslog(OSType fileType);
void Savesessionlog();
void Closesessionlog();
void Closeslognosave();
// Dialog 7100; answers the item that closed it.
SInt16 Slogoptionsdialog();
// Names the log's file after its window title, " #2", " #3" ... while the
// name is taken, and saves the log there.
void Setslogfilename();
// The name that follows a taken log file name.
Str63 Nextslogname(const Str63& name);

void Slogarrayon();
void Slogarrayonreset();
void Slogarrayonly();
void Slogarrayonlyreset();
void Slogarrayoff();
void Saveslogarray();
// Stores one line in the array (the full rule included).
void Addslogarrayline(const Str255& line);
