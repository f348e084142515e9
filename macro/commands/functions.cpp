// The predefined numeric functions: arithmetic, strings, the current image
// and stack, key and mouse tests and the program's queries.
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/commands/foldercommands.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"

namespace {

// A failed argument reads as 0, so most callers need no check of their own; one for which 0 is
// itself an error has to read its argument directly, as Ln does.
double oneArgument() {
  Getlparen();
  const double x = Getexpression();
  Getrparen();
  return Token == DoneT ? 0 : x;
}

// Hands back whatever was read, even after an error, so callers must test Token before they use
// it.
Str255 stringArgument() {
  Getlparen();
  const Str255 s = Getstringexpr();
  Getrparen();
  return s;
}

bool hasStack() { return Info != NoInfo && Info->StackInfo != nullptr; }

// Whole-number conversions held within range (the interpreter's rule).
SInt64 whole(double x) {
  // Only NaN differs from itself. It has to go first, because clamp would let it through and
  // converting it to an integer is undefined.
  if (!(x == x)) return 0;
  // The bound 9.0e18 lies just under the SInt64 limit of about 9.22e18, so the conversion cannot
  // overflow.
  return SInt64(std::clamp(x, -9.0e18, 9.0e18));
}

double getNumber() {
  Getlparen();
  const Str255 prompt = Getstringexpr();
  Getcomma();
  const double deflt = Getexpression();
  SInt32 decimals = 2;
  // The decimals are optional. One token is read ahead: a right parenthesis ends the call with the
  // default of 2, and anything else is put back so that the comma can be read normally.
  Gettoken();
  if (Token != RightParen) {
    Putbacktoken();
    Getcomma();
    decimals = std::clamp<SInt32>(Getinteger(), 0, 5);
    Getrparen();
  }
  if (Token == DoneT) return 0;
  bool cancelled = false;
  const double v = Getreal(prompt, deflt, SInt16(decimals), cancelled);
  // Cancelling the prompt ends the macro through DoneT; the default is returned only because the
  // function must yield a number.
  if (cancelled) {
    Token = DoneT;
    return deflt;
  }
  return v;
}

double keysDown() {
  const std::string keys = Lowercase(stringArgument()).str();
  if (Token == DoneT) return 0;
  // Several names in one string combine as "or": 'option shift' gives 1 when either key is down.
  const bool down = (keys.find("option") != std::string::npos && Optionkeydown()) ||
                    (keys.find("shift") != std::string::npos && Shiftkeydown()) ||
                    (keys.find("control") != std::string::npos && Controlkeydown());
  return down ? 1 : 0;
}

double roiType() {
  // The macro numbering differs from RoiType. 0 is kept for "no selection", so RoiType 0 has to be
  // reported as 3.
  if (Info == NoInfo || !Info->RoiShowing) return 0;
  switch (Info->RoiType) {
    case 1: return 1;
    case 2: return 2;
    case 0: return 3;
    case 7: return 4;
    case 8: return 5;
    case 3: return 6;
    case 4: return 7;
    case 5: return 8;
    default: return 0;
  }
}

double getQuery() {
  const std::string what = Lowercase(stringArgument()).str();
  if (Token == DoneT) return 0;
  // Matches anywhere in the string, and the tests below run in order, so a string holding both
  // "undo" and "freemem" answers for undo.
  auto has = [&](const char* s) { return what.find(s) != std::string::npos; };
  if (has("maxmeasure")) return MaxMeasLong;
  if (has("undo")) return Undobufsize;
  if (has("freemem")) return Getfreemem();
  if (has("maxblock")) return double(MaxBlock());
  // No frame grabber is built: its offset and gain read as the card's rest values.
  if (has("offset")) return 0;
  if (has("gain")) return 255;
  if (has("width")) return Screenwidth;
  if (has("height")) return Screenheight;
  if (has("roitype")) return roiType();
  Macroerror("Invalid argument");
  return 0;
}

double position(const Str255& sub, const Str255& s) {
  // Without this, find would report an empty string at offset 0 and the result would be 1.
  if (sub.empty()) return 0;
  const std::string hay = s.str(), needle = sub.str();
  const size_t at = hay.find(needle);
  // Positions count from 1 so that 0 can mean absent: 'an' in 'banana' gives 2.
  return at == std::string::npos ? 0 : double(at + 1);
}

}  // namespace

// Each case must read its whole argument list, even when the answer will be 0, or the interpreter
// would resume in the middle of the call.
double Numericfunction() {
  switch (Macrocommand) {
    case Macrofunc::Getslicespac:
      if (!hasStack()) {
        Macroerror("No stack");
        return 0;
      }
      return Info->StackInfo->StackType == 2 ? Info->StackInfo->FrameInterval : Info->StackInfo->SliceSpacing;
    case Macrofunc::Slicenumber: return hasStack() ? Info->StackInfo->CurrentSlice : 0;
    case Macrofunc::Nslices: return hasStack() ? Info->StackInfo->nSlices : 0;
    case Macrofunc::Rcount: return Mcount;
    case Macrofunc::Picnumber: return Info == NoInfo ? 0 : Info->PicNumber;
    case Macrofunc::Calibrated: return Info != NoInfo && Info->DensityFunction != 10 ? 1 : 0;
    case Macrofunc::Cvalue: {
      Getlparen();
      // Getbyteargument returns 0 to 255, and 0 after an error, which keeps the index below within
      // that range.
      const SInt32 level = Getbyteargument();
      Getrparen();
      return Token == DoneT ? 0 : Cvalue[level];
    }
    case Macrofunc::Allsamesize: return Allsamesize() ? 1 : 0;
    case Macrofunc::Trunc: return std::trunc(oneArgument());
    case Macrofunc::Round: return std::round(oneArgument());  // halves away from zero
    case Macrofunc::Getnumber: return getNumber();
    case Macrofunc::Random: {
      const SInt32 r = std::rand() % 65535 - 32767;  // -32,767..32,767
      // The remainder runs from 0 to 65534, so the result covers 0 to 1 with both ends included.
      return (r + 32767) / 65534.0;
    }
    case Macrofunc::Getpixel: {
      Getlparen();
      const SInt32 x = Getinteger();
      Getcomma();
      const SInt32 y = Getinteger();
      Getrparen();
      // With no image open this is a quiet 0, not an error, and the arguments have already been
      // read.
      if (Token == DoneT || Info == NoInfo) return 0;
      return Mygetpixel(x, y);
    }
    case Macrofunc::Button: {
      const bool down = Button();
      // The button is sampled first; the flush then discards every queued event, keystrokes as
      // well as clicks.
      FlushEvents(everyEvent, 0);
      return down ? 1 : 0;
    }
    // The absolute value is needed because -3 % 2 is -1 in C++. Fractions are cut off first, so
    // 3.7 counts as 3 and is odd.
    case Macrofunc::Odd: return std::llabs(whole(oneArgument())) % 2 == 1 ? 1 : 0;
    case Macrofunc::Abs: return std::fabs(oneArgument());
    case Macrofunc::Sqrt: {
      const double x = oneArgument();
      // A failed argument arrives as 0 and passes this test, so no second error is raised.
      if (x < 0) {
        Macroerror("Sqrt Error");
        return 0;
      }
      return std::sqrt(x);
    }
    case Macrofunc::Sin: return std::sin(oneArgument());
    case Macrofunc::Cos: return std::cos(oneArgument());
    case Macrofunc::Exp: return std::exp(oneArgument());
    case Macrofunc::Ln: {
      // Read here and not through oneArgument, whose 0 after a failed argument would raise "Log
      // Error" on top of the first error.
      Getlparen();
      const double x = Getexpression();
      Getrparen();
      if (Token == DoneT) return 0;
      if (x <= 0) {
        Macroerror("Log Error");
        return 0;
      }
      return std::log(x);
    }
    case Macrofunc::Arctan: return std::atan(oneArgument());
    case Macrofunc::Sqr: {
      const double x = oneArgument();
      return x * x;
    }
    case Macrofunc::Npics: return Npics;
    case Macrofunc::Ncoordinates: return Ncoordinates;
    case Macrofunc::Ord: {
      const Str255 s = stringArgument();
      // Characters count from 1 in a Str255. The UInt8 cast keeps codes above 127 positive, so -1
      // can only mean an empty string or a failed argument.
      return Token == DoneT || s.empty() ? -1 : double(UInt8(s[1]));
    }
    case Macrofunc::Tickcount: return double(TickCount());
    case Macrofunc::Stringtonum: {
      const Str255 s = stringArgument();
      if (Token == DoneT) return 0;
      const double v = Stringtoreal(s);
      // Text that is not a number gives 0, which a macro cannot tell from the text '0'.
      return v == kNoNumber ? 0 : v;
    }
    case Macrofunc::Undobuffersi: return Undobufsize;
    case Macrofunc::Bitand:
    case Macrofunc::Bitor: {
      Getlparen();
      const SInt64 a = Getinteger();
      Getcomma();
      const SInt64 b = Getinteger();
      Getrparen();
      if (Token == DoneT) return 0;
      // For 6 and 3, bitand gives 2 and bitor gives 7.
      return double(Macrocommand == Macrofunc::Bitand ? (a & b) : (a | b));
    }
    case Macrofunc::Pidnumber: return Info == NoInfo ? 0 : Info->PicID;
    case Macrofunc::Pidexists: {
      Getlparen();
      const SInt32 id = Getinteger();
      Getrparen();
      if (Token == DoneT) return 0;
      // Searches the open image windows by PicID, skipping any window that has no picture record.
      for (SInt16 i = 1; i <= Npics; ++i)
        if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->PicID == id) return 1;
      return 0;
    }
    case Macrofunc::Pos: {
      Getlparen();
      const Str255 sub = Getstringexpr();
      Getcomma();
      const Str255 s = Getstringexpr();
      Getrparen();
      return Token == DoneT ? 0 : position(sub, s);
    }
    case Macrofunc::Length: {
      const Str255 s = stringArgument();
      return Token == DoneT ? 0 : s.length();
    }
    case Macrofunc::Keydown: return keysDown();
    case Macrofunc::Get: return getQuery();
    case Macrofunc::Mineralphase: return Mineralphasefunction();
    case Macrofunc::Calclineshif: return Lineshiftfunction();
    default: break;
  }
  // Codes the switch does not hold are offered to the folder functions, then to Spmfunction. The
  // first to claim the code ends the search, and only an unclaimed code is reported as not
  // available.
  if (double v = 0; Folderfunction(v) || Spmfunction(v)) return v;
  Notavailable(Macrocommand > Lasthldmacroc ? ORVfunctionT : FunctionT);
  return 0;
}
