/*
 * Reads a scanning electron microscope picture stored as four quarter blocks, weaves them into one
 * image, then calibrates it and stretches it vertically. The blocks are first imported as one tall
 * raw picture, whose rows are copied into a second window before the raw one is closed. Control
 * passes through globals: Info names the picture being worked on, so it is switched back and
 * forth, while SuppressLog and Orvtoopen are changed for a while and put back. Failures up to the
 * making of the second window return false.
 */
#include "importers/philipsxl.h"

#include <cmath>
#include <vector>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/semtools.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt32 kHeader = 540;
constexpr SInt32 kMargin = 112;  // stored columns past the picture's width
constexpr double kAspect = 265.0 / 242.0;

// Little-endian and unsigned: bytes 0x34, 0x12 give 0x1234, and the result is never negative.
UInt16 u16at(const UInt8* b) { return UInt16(b[0] | b[1] << 8); }

}  // namespace

bool Openphilipsimage() {
  Beginreader(false);
  UInt8 h[kHeader] = {};
  const SInt32 got = Readfilebytes(FileSpec, 0, h, kHeader, "SEM");
  // A negative count is a failed read and just ends the load; a short count means the header is
  // incomplete and is reported as corrupt.
  if (got < 0) return false;
  if (got < kHeader) return Corruptheader();
  const double magnification = Real32at(h + 44);
  const double volts = Real32at(h + 48), distance = Real32at(h + 52), spot = Real32at(h + 68);
  const SInt32 stored = u16at(h + 118), lines = u16at(h + 120), offset = u16at(h + 126);
  // With stored = 824, width is 712 and each block row holds half = 412 bytes. A stored value
  // below 112 makes width negative, so the range check has to come before width is used.
  const SInt32 width = stored - kMargin, half = stored / 2;
  if (Xypixelsoutofrange(width, lines)) return false;
  // The whole raw block is checked before any window is made.
  Importcontext ctx = Readercontext(offset, half, 2 * lines, kDepth8);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  // Kept because Info names the new window once Newpicwindow succeeds; raw is needed for reading
  // rows and for closing.
  PicInfo* raw = Info;
  if (!Newpicwindow(Natostr(FileSpec.name), SInt16(width), SInt16(lines))) {
    Getridofwindow(raw);
    return false;
  }
  PicInfo* pic = Info;
  // Line 2k is row k of block 2 (even columns) and of block 1 (odd); line
  // 2k + 1 the same of blocks 4 and 3; every byte inverted.
  const SInt32 q = lines / 2;
  // out holds the full woven row, margin included; Putline takes just its first width bytes, which
  // drops the margin.
  std::vector<UInt8> a(static_cast<size_t>(half)), b(static_cast<size_t>(half)), out(static_cast<size_t>(2 * half));
  for (SInt32 k = 0; k < q; ++k)
    for (SInt32 pair = 0; pair < 2; ++pair) {
      Info = raw;
      Getline(0, (2 * pair) * q + k, half, a.data());      // odd columns
      Getline(0, (2 * pair + 1) * q + k, half, b.data());  // even columns
      for (SInt32 x = 0; x < half; ++x) {
        out[size_t(2 * x)] = UInt8(255 - b[size_t(x)]);
        out[size_t(2 * x + 1)] = UInt8(255 - a[size_t(x)]);
      }
      Info = pic;
      Putline(0, 2 * k + pair, width, out.data());
    }
  // No return lies between here and the restore near the end; an early exit added in between must
  // put SuppressLog back itself.
  const bool quiet = SuppressLog;
  SuppressLog = true;
  Getridofwindow(raw);
  Info = pic;
  pic->ImageClass = 1;
  pic->OrvFormat = kFormatPhilipssem;
  pic->isSPM = false;
  pic->ScanPoints = SInt16(width);
  pic->ScanLines = SInt16(lines);
  pic->Instrument.Note = Realtostring(volts / 1000.0, 4, 2) + Str255(" kV / ") + Realtostring(spot, 3, 1) +
                         Str255(" / ") + Realtostring(magnification, 4, 0) + Str255("x / ") +
                         Realtostring(distance, 2, 1);
  pic->Instrument.Date = Str31(Getfiledate().view().substr(0, 31));
  pic->SourceFile = FileSpec;
  pic->XYUnit = "\xB5m";
  pic->ZUnit = "";
  Pixpermicron = single(Pixelspermicron(magnification, width));
  // The finite test matters for infinity, which passes the > 0 test and would give a step of 0.
  if (std::isfinite(Pixpermicron) && Pixpermicron > 0) {
    pic->ScanStepX = single(1.0 / Pixpermicron);
    // Lines lie further apart than columns: at 2 pixels per micron the steps are 0.5 and about
    // 0.5475.
    pic->ScanStepY = single(pic->ScanStepX * kAspect);
  } else {
    // No usable magnification: the image stays uncalibrated and says so.
    pic->ScanStepX = pic->ScanStepY = 0;
    Messagestr = Str255("Error reading SEM magnification from file \"") + Natostr(FileSpec.name) +
                 Str255("\".\r\rImage scale cannot be determined.");
    Putmessage(Messagestr);
  }
  pic->ScanSizeX = width * pic->ScanStepX;
  pic->ScanSizeY = lines * pic->ScanStepY;
  Calibrateuncompensated(Doxycalib);
  // The format code is cleared just for the Resize call and then restored for the caller.
  const SInt32 code = Orvtoopen;
  Orvtoopen = kFormatNone;
  SOK = Resize(Natostr(FileSpec.name), 1.0f, single(kAspect));
  Orvtoopen = code;
  if (!Browsing && !Batch && !Stacking) {
    Resizetolimits();
    Movebacktohome();
  }
  // Cleared after the resize, through Info rather than pic, so that the picture current at that
  // point counts as unchanged.
  Info->Changes = false;
  ImageIsLoaded = true;
  // The load and the microscope's settings are logged even under a caller's
  // SuppressLog, which is given back afterwards.
  SuppressLog = false;
  Showtime(Startticks, "Load Philips SEM", Info->PicRect);
  Sessionlog(Str255("+AccV = ") + Realtostring(volts / 1000.0, 4, 2) + Str255(" kV"));
  Sessionlog(Str255("+Spot = ") + Realtostring(spot, 3, 1));
  Sessionlog(Str255("+Magn = ") + Realtostring(magnification, 4, 0) + Str255("x"));
  Sessionlog(Str255("+WD   = ") + Realtostring(distance, 2, 1));
  SuppressLog = quiet;
  return true;
}

ORVANE_READER(kFormatPhilipssem, Openphilipsimage);
