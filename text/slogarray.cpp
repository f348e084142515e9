/*
 * Collects log lines in a 1-based array of fixed size and writes them to a text file in one pass.
 * Slogindex, the last entry in use, ties storing, resetting and saving together, while two flags
 * tell Sessionlog whether to fill the array and whether to leave the window out. A method that
 * both logs a line and sets these flags therefore depends on the order of the two.
 */
#include <algorithm>
#include <string>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/messages.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "text/sessionlog.h"

void Addslogarrayline(const Str255& line) {
  if (Slogindex > kSlogArrayFullAt) {
    // Full: the last lines say so, and further lines are lost.
    Slogarray[16375] = Str255();
    Slogarray[16376] = Str255();
    Messagestr = Str255("Session Log array full (max lines = ") + Numtogpcstr(kSlogArrayLines) + ")";
    Slogarray[16377] = Messagestr;
    Slogarray[16378] = Str255();
    Slogindex = 16378;
    return;
  }
  // A reset index below zero would write outside the array.
  Slogindex = SInt16(std::max<SInt16>(Slogindex, 0) + 1);
  Slogarray[size_t(Slogindex)] = line;
}

void Slogarrayon() {
  Saveslogtoarray = true;
  Slogarrayblind = false;
}

void Slogarrayonreset() {
  Slogarrayon();
  Slogindex = 0;
}

void Slogarrayonly() {
  // Logged before the blind flag is set, so the window still shows where its lines stop.
  Sessionlog("SLog Blind");
  Saveslogtoarray = true;
  Slogarrayblind = true;
}

void Slogarrayonlyreset() {
  Slogarrayonly();
  Slogindex = 0;
}

void Slogarrayoff() {
  // Remembered because the flags must be cleared before "SLog Resumed" is logged; otherwise that
  // line would go to the array and not to the window.
  const bool wasBlind = Slogarrayblind;
  Saveslogtoarray = false;
  Slogarrayblind = false;
  if (wasBlind) Sessionlog("SLog Resumed");
}

void Saveslogarray() {
  if (Slogindex <= 0) return;
  // Cleared only once there is something to save, so each early return below leaves it false.
  Slogsavedok = false;
  // The name is made once; later saves go to the same file until the spec is emptied.
  if (SLogArrayFSpec.name.empty()) {
    SLogArrayFSpec = Makefspecinfolder(Str255("SLog-") + Makedatetimesuffix() + ".txt", DesktopFSpec);
  }
  FSSpec& spec = SLogArrayFSpec;
  FInfo info;
  Err = FSpGetFInfo(&spec, &info);
  if (Err == fnfErr) {
    Err = FSpCreate(&spec, Tbb6ost, Textost, smSystemScript);
    if (Err != noErr) {
      Checkio(Err);
      return;
    }
  } else if (Err != noErr) {
    Checkio(Err);
    return;
  } else if (Getfiletype(spec) != Textost) {
    Typemismatch(spec.name);
    return;
  }
  SInt16 ref = 0;
  Err = FSpOpenDF(&spec, fsRdWrPerm, &ref);
  if (Err != noErr) {
    Checkio(Err);
    return;
  }
  SInt32 filesize = 0;
  const SInt16 last = std::min<SInt16>(Slogindex, kSlogArrayLines);
  for (SInt16 i = 1; i <= last; ++i) {
    const std::string line = TextToDisk(Slogarray[size_t(i)].view());
    SInt32 numbytes = SInt32(line.size());
    if (numbytes == 0) continue;
    Err = FSWrite(ref, &numbytes, line.data());
    filesize += numbytes;
    if (Err != noErr) {
      Checkio(Err);
      break;
    }
  }
  // The steps below must run even after a failed write, so its error is kept aside here.
  const OSErr writeErr = Err;
  // Only what was written stays: the end of file follows this save's length.
  Err = OSErr(writeErr + SetEOF(ref, filesize) + FSClose(ref) + FlushVol(nullptr, spec.vRefNum));
  if (Err != noErr) Sessionlog(Str255("+SaveSLogArray failed (err = ") + Numtogpcstr(Err) + ")");
  Slogsavedok = Err == noErr;
}
