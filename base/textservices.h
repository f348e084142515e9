// The base-library services that text windows and the session log lean on:
// date and time texts, saving a text window's text to its file, and the
// message for a file of another kind that must not be overwritten.
#pragma once
#include <string>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The program's creator code for the text files it writes, and the creator
// of session-log array files.
constexpr OSType Vireziz = FOUR_CHAR("Orvn");
constexpr OSType Tbb6ost = FOUR_CHAR("TBB6");
// The creator given to exported text files (a preference).
inline OSType Textcreatorost = FOUR_CHAR("ttxt");

// The desktop folder (start-up sets it; volume 0 until then).
inline FSSpec DesktopFSpec;

// The current date in the short and long forms and the time of day with
// seconds: no am/pm, a one-digit hour led by a blank ("9:05:07" -> " 9:05:07").
void Getdatetimestrs(Str255& shortDate, Str255& longDate, Str255& time);
// The same texts for a given moment (seconds since 1904).
void Datetimestrsat(UInt32 secs, Str255& shortDate, Str255& longDate, Str255& time);
// The platform's date in form 0 (short), 1 (long) or 2 (abbreviated), and
// its time of day with or without the seconds.
void Getdatestring(UInt32 secs, UInt8 form, Str255& s);
void Gettimestring(UInt32 secs, bool withSeconds, Str255& s);
// A time as the system writes it, without its am/pm marker and with a
// one-digit hour (and a one-digit second) padded.
Str255 Cleantimestring(const Str255& raw);
// "mmdd-hhmm" of now, and of a given moment.
Str255 Makemondaytimesuffix();
Str255 Mondaytimesuffixat(UInt32 secs);
// The creation date and time of FileSpec ("unknown" when it cannot be had).
Str255 Getfiledate();
// "yymmdd-hhmm" of now.
Str255 Makedatetimesuffix();
Str255 Datetimesuffixat(UInt32 secs);

// Tells the user that the named file is of another kind and cannot be replaced.
void Typemismatch(const Str255& name);

// Asks where to save a text file of the program, proposing name; false when
// the user cancels.
bool Asktextfile(const Str255& name, const Str255& message, FSSpec& spec);

// Writes bytes as a new file beside target and moves it over target in one
// step, so the old contents survive any failure on the way.
OSErr Writereplacing(const FSSpec& target, const std::string& bytes, OSType creator, OSType type);

// Writes the current text window's text to its Fspec, replacing the file
// only once the new contents are complete. Clears Changed on success.
// Answers noErr when the text was written.
OSErr Dosavetext();
// Saves the current text window: to its file when it has one and holds the
// whole text, else asks for a file first (Savetextas).
void Savetext();
// Asks for a file and saves the current text window there; the window takes
// the file's name once the text is written (or when it has none to write).
void Savetextas();
// Writes the shared text buffer to spec (never over a file of another kind).
OSErr Saveastext(const FSSpec& spec);
