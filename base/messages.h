// The ways the program tells the user something: the message, caution,
// question, not-recognised and file-error alerts, a line in the Info window,
// and the composed messages about files, memory and the undo buffer.
#pragma once
#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// Messages are composed here and cut at 255 characters.
inline Str255 Messagestr;
// Alerts shown so far in the run: a caller can tell whether a routine it
// called has told the user anything.
inline SInt32 Alertsshown = 0;
// Result of the last file-system call; Stat of the last status-returning one.
inline OSErr Err = noErr;
inline OSStatus Stat = 0;
// Dialog-item and platform-string scratch; Checkio hands its text over in it.
inline Str255 Tbstr;
inline const Str255 Nullstr;
// What the Info window shows instead of its read-outs; empty except while
// Showmessage or Showininfo runs.
inline Str255 Infomessage;

inline bool Suppressmessages = false;
inline bool SuppressWarnings = false;
// Set while a command reads the file of an open image again (compensation):
// the cautions that file gave when it was opened are not repeated.
inline bool RereadingFile = false;
inline bool SuppressUndoWarning = false;
inline bool Undowarninggiven = false;

// Alert resources.
constexpr SInt16 kMessageAlert = 300;
constexpr SInt16 kCautionAlert = 305;
constexpr SInt16 kNotRecognisedAlert = 330;
constexpr SInt16 kFileErrorAlert = 400;
constexpr SInt16 kCancelAlert = 800;

// Start-up holds the messages given before its menu bar is drawn (a first
// run's note on the preferences) and shows them, in order, once it is.
void Holdmessages();
// Ends holding and shows the held messages in order, but for those whose
// text is leaveout (a run that says it in its own words).
void Showheldmessages(const Str255& leaveout = Str255());
void Putmessage(const Str255& text);
void Puterror(const Str255& text);
// Skipped while a macro, browse, batch or stack run goes on with SuppressWarnings set,
// and while a file already open is read again (RereadingFile).
void Putcaution(const Str255& text);
// 1 for OK, 2 for Cancel.
SInt16 Putmessagewithcancel(const Str255& text);
void Putnotrecogmessage(const Str255& text);
// Shows alert 400 for a non-zero file-system code; returns the code.
OSErr Checkio(OSErr code);
// The fixed text Checkio shows for a code (empty when it has none).
Str255 Checkiotext(OSErr code);
void Showmessage(const Str255& text);
void Showininfo(const Str255& text);
void Putstrplus2nums(const Str255& text, SInt32 n1, SInt32 n2);
void Putstrplus2reals(const Str255& text, single r1, single r2);
// Always stops a running macro.
void Putmemoryalert();
// The memory message itself, shown whatever is being opened.
void Putmemorymessage();
// Its text.
Str255 Memorymessagetext();
// Every memory failure reported, shown or not (Putmemoryalert, a slice
// Addslice could not add, a movie frame): an open that ran out of memory
// says so, never that its file is damaged.
inline SInt32 Memoryfailures = 0;
// The caution that the active image is larger than the undo buffer.
void Putwarning();
// The current image, larger than the undo buffer, is about to change without
// undo: Putwarning, once for each image (the warning at its opening counts).
void Putwarningonceperimage();
// Explains Err for a file the caller tried to open; nothing when Err is 0.
void Putfileerrmessage(const Str255& context, const FSSpec& file);
// Opens the data fork and reports a failure itself; true when it failed.
bool Fspopenerr(const FSSpec& file, SInt16& refNum, const Str255& context);
// Sizes and allocates Info's pixel block; on failure frees Info, puts back prev, answers nil.
Ptr Getimagememory(PicInfo* prev);
// Commits a pending paste or drag operation.
void Killoperation();
