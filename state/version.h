// The program's version, from this one place: the About box, the splash
// screen, the preferences record, its own image headers, the calibration and
// log files it writes, a macro's "requiresversion" and "requiresorvv" and the
// command line's --version all take it from here.
#pragma once
#include <string>

// In hundredths: 203 is version 2.03.
constexpr int kOrvaneVersion = 203;
// The revision of that version: the "-1" of "203-1".
constexpr int kOrvaneRevision = 1;
// The release letter after the revision: the "X" of "203-1X".
constexpr char kOrvaneLetter = 'X';
// The version number the program writes into its own image headers and its
// preferences, and that a macro's "requiresorvv" compares with: the version
// times 10,000 plus ten times the revision (20310 for 2.03, revision 1).
constexpr int kOrvaneVersionNumber = kOrvaneVersion * 100 + 10 * kOrvaneRevision;
static_assert(kOrvaneVersionNumber <= 32767, "the version number is stored in 16 bits");

// "2.03".
inline std::string Orvaneversiontext() {
  return std::to_string(kOrvaneVersion / 100) + "." + (kOrvaneVersion % 100 < 10 ? "0" : "") +
         std::to_string(kOrvaneVersion % 100);
}

// "203-1": the version and its revision, as the file information shows them.
inline std::string Orvaneversionrevision() {
  return std::to_string(kOrvaneVersion) + "-" + std::to_string(kOrvaneRevision);
}

// "203-1X": the program's version as it names itself (the splash screen, the
// About box, --version), wherever no file format asks for another form.
inline std::string Orvaneversionstring() { return Orvaneversionrevision() + kOrvaneLetter; }
