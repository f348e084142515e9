/*
 * Writes the diagnostic listing into a new text window, section by section, in a fixed order. Text
 * goes through Put, which appends to the window in TextInfo and stops for good once the listing
 * nears the text limit. Beginlisting must therefore come before the first Put, and Endlisting
 * after the last. Dodiagnostics drives the sequence and borrows the current font and size for the
 * listing's duration.
 */
#include "diagnostics/dump.h"

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "diagnostics/format.h"
#include "diagnostics/prefsdump.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/identify/formats.h"
#include "platform/system/system.h"
#include "platform/textedit/textedit.h"
#include "shell/keydown.h"
#include "state/init.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace diag {
namespace {

// Once set, it stays set until the next Beginlisting, so no later, shorter piece can slip in after
// a gap.
bool stopped = false;

SInt32 textLength() {
  if (!TextInfo || !TextInfo->hTE || !*TextInfo->hTE) return 0;
  return (**TextInfo->hTE).teLength;
}

// Room kept at the end for the note that says where the listing stopped.
constexpr SInt32 kNoteRoom = 80;

}  // namespace

void Beginlisting() { stopped = false; }

// A piece that would pass the limit is dropped whole, never split. The return counts as one more
// character, except after a full 255-character string.
void Put(const std::string& text, bool addcr) {
  if (stopped || !TextInfo) return;
  const Str255 s(text);
  const SInt32 n = SInt32(s.length()) + (addcr && s.length() < 255 ? 1 : 0);
  if (textLength() + n > kMaxTextLength - kNoteRoom) {
    stopped = true;
    return;
  }
  Inserttext(s, addcr);
}

// Returns true if the listing was cut short. The note goes straight to Inserttext because Put
// refuses everything by now; kNoteRoom holds its space.
bool Endlisting() {
  if (!stopped) return false;
  Inserttext(Str255(std::string(1, kCr) + kCutShortNote), true);
  return true;
}

}  // namespace diag

using diag::Put;

// Both results must be equally wide, or the columns of the flag rows and the image table drift
// apart.
std::string Diagflagmark(bool flag) { return flag ? std::string("   ") + diag::kBullet + " " : std::string(5, ' '); }

std::string Kindofdatacode(SInt32 kind) {
  static const char* const codes[30] = {nullptr, "SEM", "STM", "SAM", "AFM", "MFM", "SOM", "Con", "LIV", "SHP",
                                        nullptr, "IV ", "FC ", "Scp", "Lin", "Usr", "OPD", "FIT", "LSM", "STS",
                                        "SBG",   "SPA", "Mag", "His", "OrA", "StL", "LSt", "Cub", "FTs", "BMC"};
  if (kind < 0 || kind > 29 || !codes[kind]) return " - ";
  return codes[kind];
}

// Reads TempInfo, so the caller must point it at the image first. For kind 4 the raw depth
// decides: 0 gives Imp8, 4 gives Im32, anything else Im16.
std::string Sourcekindcode() {
  if (!TempInfo) return std::string(" ") + diag::kEndash + "  ";
  switch (TempInfo->ImportKind) {
    case 0: return "New ";
    case 2: return "PICT";
    case 4: return TempInfo->RawDataDepth == 0 ? "Imp8" : TempInfo->RawDataDepth == 4 ? "Im32" : "Im16";
    case 5: return "Cam ";
    case 8: return "TIFF";
    default: return std::string(" ") + diag::kEndash + "  ";
  }
}

// The running count ends a row after every fourth flag, so a group starting when it is not a
// multiple of 4 gets a short first row.
void Writediagflag(bool flag, const std::string& name) {
  ++Diagflagcount;
  Put(Diagflagmark(flag) + diag::Pad(name, 16), Diagflagcount % 4 == 0);
}

void Dumpimagetable() {
  if (Npics < 1) return;
  Put(std::string(2, diag::kCr) + "Pic Pid  Info      Title             " + "Format  Type  SPM  FFT  I-V  Stk  ROI  Xcal Zcal",
      true);
  Put(diag::Rule(85), true);
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    // Sourcekindcode reads this below; after the loop it still points at the last image listed.
    TempInfo = p;
    std::string format = diag::Str(Orvformatstr(p->OrvFormat)).substr(0, 4);
    format.resize(4, ' ');
    // A format name starting with "Not " gives way to the import source, so a TIFF import shows
    // "TIFF" padded to six characters.
    format = format == "Not " ? Sourcekindcode() : format + "  ";
    format.resize(6, ' ');
    std::string line = diag::Rj(p->PicNumber, 2) + diag::Rj(p->PicID, 5) + "  " + diag::Addr(p, 8) + "  " +
                       diag::Pad(diag::Str(p->Title), 18) + "  " + format + "  " + Kindofdatacode(p->DataKind) + " " +
                       Diagflagmark(p->isSPM) + Diagflagmark(p->isFFT) + Diagflagmark(p->hasSTS || p->hasSPS) +
                       Diagflagmark(p->StackInfo != nullptr) + Diagflagmark(p->RoiShowing) +
                       Diagflagmark(p->SpatiallyCalibrated) + Diagflagmark(p->DensityFunction != 10);
    Put(line, true);
  }
}

// If the window can't be made, the font is restored and neither Diagnosticson nor the session log
// is touched.
void Dodiagnostics() {
  const SInt16 font = CurrentFontID, size = CurrentSize;
  CurrentSize = 9;
  CurrentFontID = Monaco;
  if (OptionKeyWasDown) Dumpprefstotext();
  // Set again so that the listing starts in Monaco 9 whatever the preferences dump left behind.
  CurrentSize = 9;
  CurrentFontID = Monaco;
  if (!Makenewtextwindow("ORV Diagnostics", 550, 400)) {
    CurrentFontID = font;
    CurrentSize = size;
    return;
  }
  diag::Beginlisting();
  UInt32 now = 0;
  GetDateTime(&now);
  Str255 date, time;
  Getdatestring(now, 2, date);
  Str255 shortDate, longDate;
  Datetimestrsat(now, shortDate, longDate, time);
  Put("", true);
  Put("Orvane Diagnostics     " + diag::Str(date) + " " + diag::Str(time), true);
  Put("=====================", true);
  Put("", true);
  Put("SysFont = " + diag::Rj(Sysfont, 4) + " = " + diag::Str(Sysfontname), true);
  Put("AppFont = " + diag::Rj(Appfont, 4) + " = " + diag::Str(Appfontname), true);
  Dumpimagetable();
  Dumpflags();
  Dumplimits();
  Dumpdisks();
  Dumpfspecs();
  Dumpbrowserecords();
  Dumparrays();
  Dumpbuffers();
  Dumpundo();
  Dumpmacrokeys();
  Dumpsortedlists();
  Writeinstrumentformats();
  Dumpwindowrects();
  Dumpinfopointers();
  Put("", true);
  Put("End", true);
  // If the listing was stopped, Put has dropped the "End" line too, and the note closes the text
  // instead.
  diag::Endlisting();
  if (TextInfo && TextInfo->hTE) {
    TESetSelect(0, 0, TextInfo->hTE);
    // The inserted text is not the user's edit, so the window starts out unchanged.
    TextInfo->Changed = false;
  }
  CurrentFontID = font;
  CurrentSize = size;
  Diagnosticson = true;
  // Comes after the font is restored, so the log is not made with the listing's Monaco 9.
  if (!SessionLogInfo) Makesessionlog();
}
