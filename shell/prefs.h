// The preferences file: one packed little-endian record of the user's
// settings, read at start-up over the defaults and written when asked.
#pragma once
#include <string>
#include "state/version.h"
#include <string_view>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "base/textservices.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "display/histogram.h"
#include "fileio/fileioglobals.h"
#include "platform/files/files.h"
#include "process/convolve.h"
#include "platform/pstring.h"

constexpr SInt32 kPrefsRecordSize = 8832;
constexpr SInt16 kPrefsVersion = kOrvaneVersion;
inline const char* const kPrefsFileName = "Orvane iPrefs";

// Where the preferences file lives (made by Getsettings).
inline FSSpec PrefsFSpec;
// Version number of the program that wrote the file read last (offset 347).
inline SInt16 Prefsorvvernum = 0;
// Set while the preferences hub is open.
inline DialogPtr Prefsdlog = nullptr;

// General settings of the Preferences dialog.
inline bool SwitchLUTonSuspend = false;
inline bool OscillatingMovies = false;
inline bool ShowProxyIcons = false;
// TextCreator (shell/init.h) holds the creator of saved text files as the
// user gave it; Textcreatorost (base/textservices.h) is the one in use.

enum class Prefkind : UInt8 { Bool, U8, I16, I32, F32, F64, Chars, Ostype, Fsspec, String, Set, Bytes };
constexpr SInt16 kNotread = 0x7FFF;  // a field that is written but never taken back

struct Preffield {
  SInt16 offset;
  SInt16 size;
  Prefkind kind;
  SInt16 capacity;  // of a String field
  SInt16 from;      // the lowest record version the field is taken from; 0: every version
  const char* name;
};
// Every field of the record but the signature, the version and the reserved stretches.
const std::vector<Preffield>& Preffields();
// Whether the field of that name is taken into a setting of the program (a
// field that is not goes back into the file as it came).
bool Prefsfieldbound(std::string_view name);

// The value a setting of the record holds in memory, for listings.
struct Prefvalue {
  enum Kind { None, Bool, Int, Real, String, Ints } kind = None;
  bool b = false;
  SInt64 i = 0;
  double r = 0;
  std::string s;              // a string; the name a file record (FSSpec) holds
  std::vector<SInt64> list;   // the elements of an array of integers
};
// False when the program holds no setting of that name (letter case aside).
bool Prefsettingvalue(std::string_view name, Prefvalue& out);

enum class Prefsstatus { Taken, Badsignature, Truncated, Empty };
struct Prefsoutcome {
  Prefsstatus status = Prefsstatus::Empty;
  SInt16 version = 0;
  bool olderversion = false;           // shorter than a whole record: the file of an earlier version
  bool toolong = false;                // longer than a whole record: only its first record was read
  std::vector<std::string> rejected;   // fields whose values were out of range and kept their defaults
};

// Applies a record read from a file to the settings. A damaged record
// (wrong signature, shorter than its own version needs) changes nothing.
Prefsoutcome Applyprefsrecord(const UInt8* bytes, size_t size);
// The record of the current settings, as the file holds it.
std::vector<UInt8> Makeprefsrecord();
// The same with keptBytes false: the fields of settings the program does not
// hold are kNotheldbyte throughout, not the bytes the last file gave them.
constexpr UInt8 kNotheldbyte = 0xA5;
std::vector<UInt8> Makeprefsrecord(bool keptBytes);

// Makes PrefsFSpec for the file in the user's preferences folder.
OSErr Makeprefsfspec(bool createFolder);
// Start-up and the preferences hub: finds and reads the file, or writes a
// new one from the current settings when there is none.
void Getsettings();
// Reads the preferences from a file opened for reading, closes it and applies them.
void Getpreferences(SInt16 refNum);
// The same; an older file is upgraded into the user's preferences file only
// after asking when askBeforeUpgrade is set.
void Readpreferences(SInt16 refNum, bool askBeforeUpgrade);
// A preferences file the user opened as a document.
void Openprefsfile(const FSSpec& spec);
// Writes the current settings into the preferences file, replacing it whole.
void Savesettings();
// Writes the line about values not taken into the session log once it is open.
void Logpendingprefsnote();
// The Preferences dialog: the general display, window, memory and file settings.
void Dopreferences();
// The preferences hub: the options dialogs of each area, re-reading and saving the file.
void Doorvprefs();
// The options box: loading, saving, start-up, function keys and warnings.
void Orvoptionsbox();
