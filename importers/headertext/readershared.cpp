/*
 * Gives the instrument readers their common steps: testing header signatures, turning a channel
 * name into a code and a unit, decoding little-endian bytes and arranging the images of one file
 * on screen. Setdatatypeparams leaves its code in Nanodatatype, in the numbering Setzunit takes.
 * Stackorvimages stacks images of equal size and otherwise hands them one by one to
 * Staggerspmimage, which works on the current image in Info. The flag AutoStackSPM decides which
 * of the two acts, as each returns at once under the other's setting.
 */
#include "importers/headertext/readershared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/numbers.h"
#include "state/activity.h"
#include "base/byteorder.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "fileio/import/importparams.h"
#include "platform/windows/windows.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// word is searched for in the channel name, name replaces it, and code goes to Nanodatatype.
struct Kind {
  const char* word;
  const char* name;
  SInt32 code;
};
// The first entry found in the name wins, so order matters: "Height Deflection" becomes
// "Deflection" with code 2.
constexpr Kind kKinds[] = {{"Amplitude", "Amplitude", 0}, {"Current", "Current", 1},
                           {"Deflection", "Deflection", 2}, {"Frequency", "Frequency", 3},
                           {"Friction", "Friction", 4},   {"Height", "Height", 5},
                           {"Phase", "Phase", 6},         {"Resist", "Resistance", 7},
                           {"dC/dV", "dC/dV", 8},         {"Force", "Force", 14},
                           {"DMTModulus", "DMT Modulus", 15}, {"Deformation", "Deformation", 16},
                           {"Adhesion", "Adhesion", 17}, {"Dissipation", "Dissipation", 18}};

// A header with fewer lines than the one tested counts as lacking the text.
bool lineHas(SInt32 line, const char* text) {
  return line <= Numstrings && Strbuffer[size_t(line)].view().find(text) != std::string_view::npos;
}

// NoInfo is a non-null pointer that stands for no image, so testing for null alone is not enough.
bool isRecord(const PicInfo* p) { return p && p != NoInfo; }

}  // namespace

void Setdatatypeparams(Str255& name) {
  for (const Kind& k : kKinds)
    if (name.view().find(k.word) != std::string_view::npos) {
      name = k.name;
      Nanodatatype = k.code;
      return;
    }
  // Setting 9 here keeps the code of an earlier channel from lasting; the name stays as it was.
  Nanodatatype = 9;
}

Str11 Setzunit(SInt32 code) {
  switch (code) {
    case 1: return "nA";
    case 2:
    case 5: return "nm";
    case 3: return "Hz";
    case 6: return "\xA1";  // the degree sign
    case 0:
    case 4:
    case 7:
    case 8: return "V";
    // Codes 14 to 18, and 9 for an unknown kind, have no unit here.
    default: return "";
  }
}

bool Fileisnotdignanoii() { return !lineHas(1, "Data_File_Type"); }
bool Fileisnotdignanoiii() { return !lineHas(1, "File list"); }
bool Fileisnotforcefile() { return !lineHas(1, "\\*Force file list"); }
bool Fileisnotspmlab() { return !lineHas(2, "SPMLab"); }

bool Fileisnotjeolspm() {
  // The byte order flags are set before the test and stay set even when the answer is that the
  // file is of another kind.
  Bend = false;
  Lend = Native = true;
  auto real = [](int at) {
    single v;
    std::memcpy(&v, Numbuffer + at, 4);  // the host order is the file's little-endian order
    return double(v);
  };
  // The value at 108 may have either sign. A NaN fails the comparisons below, so it makes kind
  // false.
  const double a = real(96), b = real(100), c = std::fabs(real(108));
  const bool kind = a > 0.1 && a < 100000 && b > 0.1 && b < 100000 && c > 0.1 && c < 10000;
  return !kind;
}

void Staggerspmimage(SInt16 n) {
  if (Browsing || Batch || Stacking || AutoStackSPM) return;
  PicInfo* p = Info;
  // Counts the steps of 42 pixels that fit beside the magnified image, 0 to 20: room 900 and size
  // 512 at magnification 1 leave 388, so 9 steps.
  auto free42 = [&](SInt32 room, SInt32 size) {
    const double f = double(room) - double(size) * p->Magnification;
    const SInt32 whole = Roundaway(f);
    return std::clamp<SInt32>(whole / 42, 0, 20);
  };
  const SInt32 fx = free42(Screenwidth - Picbaseleft, p->ImageWidth);
  const SInt32 fy = free42(Screenheight - Picbasetop, p->ImageHeight);
  // The home position is a place too; adding 1 also keeps the remainder below from dividing by 0.
  // With m 10, image 11 is back at offset 0.
  const SInt32 m = std::min(fx, fy) + 1;
  Resizetolimits();
  const SInt32 offset = ((std::max<SInt32>(n, 1) - 1) % m) * 42;
  Movebackonscreen(SInt16(Picbaseleft + offset), SInt16(Picbasetop + offset));
}

void Stackorvimages(SInt32 mode, SInt16 n) {
  if (Browsing || Batch || Stacking || !AutoStackSPM) return;
  PicInfo** list = mode == 0 ? Orvstackinfoptr : Orvscaninfoptr;
  // The lists are read from index 1, and the clamp keeps n within MaxOrvStack.
  n = std::clamp<SInt16>(n, 0, MaxOrvStack);
  if (n < 1 || !isRecord(list[1])) return;
  OrigInfo = list[1];
  bool same = true;
  for (SInt32 i = 2; i <= n; ++i) {
    if (!isRecord(list[i])) return;
    const Rect& a = OrigInfo->PicRect;
    const Rect& b = list[i]->PicRect;
    if (a.top != b.top || a.left != b.left || a.bottom != b.bottom || a.right != b.right) {
      same = false;
      break;
    }
  }
  if (same) {
    // A single image needs no stack but is still resized and moved home.
    if (n > 1) Makeorvstack(SInt16(mode), n);
    Resizetolimits();
    Movebacktohome();
    return;
  }
  const bool keepLog = SuppressLog;
  // Staggerspmimage returns at once while AutoStackSPM is on, so it is off during the loop. It can
  // be set back to true outright, since the first test has let through nothing else.
  AutoStackSPM = false;
  SuppressLog = true;
  for (SInt16 i = 1; i <= n; ++i) {
    // Info must be set before the call, as Staggerspmimage places the current image; the last
    // image stays current afterwards.
    Info = list[i];
    if (Info->Wptr) SelectWindow(Info->Wptr);
    Staggerspmimage(i);
  }
  AutoStackSPM = true;
  SuppressLog = keepLog;
  Putmessage("Images cannot be stacked as they are different sizes.");
}

bool Holdsnontextbytes(const UInt8* b, SInt64 n) {
  return std::any_of(b, b + std::max<SInt64>(n, 0), [](UInt8 c) {
    return (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 127 || c == 255;
  });
}

bool Cautionnontextheader(const UInt8* b, SInt64 n) {
  if (!Holdsnontextbytes(b, n)) return false;
  Putcaution(Str255("The header of file \"") + Natostr(FileSpec.name) +
             Str255("\" holds bytes that no text holds: the file may be damaged, and some parameters may be wrong."));
  return true;
}

SInt32 Readfilebytes(const FSSpec& spec, SInt64 offset, void* buf, SInt32 n, const Str255& context, SInt32* length) {
  n = std::max<SInt32>(n, 0);
  // Zeroed before the file is opened, so buf is defined even when -1 is returned.
  std::memset(buf, 0, size_t(n));
  SInt16 ref = 0;
  if (Fspopenerr(spec, ref, context)) return -1;
  SInt32 eof = 0;
  GetEOF(ref, &eof);
  if (length) *length = eof;
  SInt32 count = 0;
  if (offset >= 0 && offset < eof && SetFPos(ref, fsFromStart, SInt32(offset)) == noErr) {
    // A file of 1000 bytes read from offset 900 with n 512 gives a count of 100. An offset at or
    // past the end gives 0, not -1.
    count = SInt32(std::min<SInt64>(n, SInt64(eof) - offset));
    const OSErr e = FSRead(ref, &count, buf);
    if (e != noErr && e != eofErr) count = 0;
  }
  FSClose(ref);
  return count;
}

SInt16 Int16at(const UInt8* b) { return SInt16(UInt16(b[0] | b[1] << 8)); }
// Each byte is widened to unsigned before the shift, as a high byte of 128 or more shifted by 24
// would overflow a signed int.
SInt32 Int32at(const UInt8* b) { return SInt32(UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24); }
single Real32at(const UInt8* b) {
  const UInt32 u = UInt32(Int32at(b));
  single f;
  std::memcpy(&f, &u, 4);
  return f;
}
double Real64at(const UInt8* b) {
  // The low half passes through UInt32 first; widened as a signed number, a set top bit would
  // spread over the high half.
  const UInt64 u = UInt64(UInt32(Int32at(b))) | UInt64(UInt32(Int32at(b + 4))) << 32;
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
single Sixbyterealat(const UInt8* b) {
  // The two padding zeros let the second 4-byte word be copied without reading past the six bytes
  // of the number.
  UInt8 eight[8] = {};
  std::memcpy(eight, b, 6);
  SInt32 w1, w2;
  std::memcpy(&w1, eight, 4);
  std::memcpy(&w2, eight + 4, 4);
  return Turbopascalreal(w1, w2, true);
}

