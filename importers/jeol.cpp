/*
 * Four readers turn the 8-bit frames of scanning electron microscopes into image windows. Each
 * calls Beginreader, checks a signature if its format has one, loads the frame with importframe,
 * and then records the format, comment and scale on the new window. They work on shared globals:
 * FileSpec names the input, Info is the window that importframe makes, and Commentstr and
 * Pixpermicron carry the comment and scale. Nothing may touch Info's record before importframe has
 * succeeded, and calibration comes before Resize because it describes the pixels as stored.
 */
#include "importers/jeol.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/windowplacement.h"
#include "display/titles.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/open/displaysense.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/semtools.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "measure/resultstext.h"
#include "state/settings.h"
#include "state/activity.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kMiB = 1048576;
constexpr char kCr = '\r';

Str255 quotedname(const FSSpec& spec) { return Str255("\"") + Natostr(spec.name) + Str255("\""); }

// A text shorter than n is taken whole; n must not exceed what a Str255 holds, 255 characters.
Str255 cut(const std::string& s, size_t n) { return Str255(std::string_view(s).substr(0, n)); }

// The common start: the 8-bit frame of the format into a new window.
bool importframe(SInt32 offset, SInt32 width, SInt32 height) {
  Importcontext ctx = Readercontext(offset, width, height, kDepth8);
  // The order matters: no import is tried for a frame that Datainfile has turned down.
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  // The stored level of the brightest signal is the highest.
  Setdisplaysense(Info, kDepth8);
  ImageIsLoaded = true;
  return true;
}

void semrecord(SInt32 code) {
  PicInfo* p = Info;
  p->ImageClass = 1;
  p->OrvFormat = code;
  p->isSPM = false;
  // Str31 holds 31 characters, so a longer date text loses its end.
  p->Instrument.Date = Str31(Getfiledate().view().substr(0, 31));
  p->SourceFile = FileSpec;
}

// Commentstr: the title, a return and the comment text.
void settitlecomment(const std::string& comment) {
  // The title must be final by now, as it is copied. When the two together pass 255 characters,
  // the end of the comment is lost.
  Commentstr = cut(std::string(Info->Title.view()) + kCr + comment, 255);
}

// The scale from the magnification m for pixels aspect times as tall as
// wide; uncalibrated when m is not above 0.
void semcalibrate(SInt32 m, double aspect) {
  PicInfo* p = Info;
  const SInt32 w = p->ImageWidth;
  // The product is formed in 64 bits because nine-digit magnifications times 1024 overflow 32. At
  // 1500x and 1024 pixels the result is 1536000 / 123 / 1000, about 12.49 pixels per micron.
  Pixpermicron = single(double(SInt64(m) * w) / 123.0 / 1000.0);
  p->ScanPoints = SInt16(p->ImageWidth);
  p->ScanLines = SInt16(p->ImageHeight);
  p->XYUnit = "\xB5m";
  p->ZUnit = "";
  if (m > 0 && Pixpermicron > 0) {
    p->ScanStepX = single(1.0 / Pixpermicron);
    p->ScanStepY = single(p->ScanStepX * aspect);
  } else {
    // Zero steps stand for no scale and avoid dividing by a zero Pixpermicron; the scan sizes
    // below then become 0 too.
    p->ScanStepX = p->ScanStepY = 0;
  }
  p->ScanSizeX = p->ScanPoints * p->ScanStepX;
  p->ScanSizeY = p->ScanLines * p->ScanStepY;
  Calibrateuncompensated(Doxycalib);
  // 1500x on a 1024-pixel line gives 12.49 and is reported as 12; 1000x gives 8.3 and is not
  // reported.
  if (Pixpermicron > 10) {
    Showmessage(Str255("SEM scale = ") + Long2str(Roundaway(Pixpermicron)) + Str255(" pixels/\xB5m"));
  }
}

// Resize under a silent log, and the window placed.
bool resized(const Str255& title, single h, single v, bool fit) {
  // The caller's setting is kept and given back, since it may already have been silent.
  const bool quiet = SuppressLog;
  SuppressLog = true;
  SOK = Resize(title, h, v);
  SuppressLog = quiet;
  if (!Browsing && !Batch && !Stacking) {
    if (fit) Resizetolimits();
    Movebacktohome();
  }
  // Info is read afresh after Resize, so the source file is noted on whichever window is current
  // now.
  Info->SourceFile = FileSpec;
  return true;
}

// Returns 0 for anything but one to nine digits. Nine is the limit because 999999999 still fits in
// 32 bits and ten digits may not.
SInt32 numberof(const std::string& digits) {
  if (digits.empty() || digits.size() > 9) return 0;
  SInt32 v = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

Str255 scaleerror(const char* where, const FSSpec& spec) {
  Str255 m = Str255("Error reading SEM magnification from ") + Str255(where) + Str255(" ");
  m += quotedname(spec);
  m += ".\r\rImage scale cannot be determined.";
  return m;
}

}  // namespace

// Looks for an X in bytes 16 to 21 and gathers the digits after it up to byte 23, skipping other
// characters: "X1,500 " gives 1500. Without an X there are no digits and the result is 0. Both
// loops also stop at count, so a short file is not read past its end.
SInt32 Jeolparmagnification(const UInt8* par, SInt32 count) {
  std::string digits;
  for (SInt32 k = 16; k <= 21 && k < count; ++k) {
    if (par[k] != 'X') continue;
    for (SInt32 j = k + 1; j <= 23 && j < count; ++j)
      if (std::isdigit(par[j])) digits += char(par[j]);
  }
  return numberof(digits);
}

void Jeoljsmtexts(const std::string& text, std::string& magnification, std::string& voltage) {
  magnification.clear();
  voltage.clear();
  // Each number runs back from its unit to the space before it, or to the
  // start of the text (the voltage over at most four characters).
  auto back = [&](size_t unit, size_t most) {
    // A limit of 0 means none: the walk may go back to the start of the text.
    if (most == 0) most = unit;
    size_t start = unit;
    while (start > 0 && unit - start < most && text[start - 1] != ' ') --start;
    return start;
  };
  // The space after the x is part of the search. In "20kV 1500x WD8" the x is at 9 and the walk
  // back stops at 5, giving "1500"; an x with a space before it gives an empty text.
  const size_t p = text.find("x ");
  if (p != std::string::npos && p > 0) {
    const size_t start = back(p, 0);  // the whole number: 250000x is not 50000x
    magnification = text.substr(start, p - start);
  }
  const size_t q = text.find("kV");
  if (q != std::string::npos) {
    const size_t start = back(q, 4);
    // The 2 keeps the unit in the voltage text, as in "20kV", whereas the magnification is
    // returned without its x.
    voltage = text.substr(start, q + 2 - start);
  }
}

bool Openjeolsemimage() {
  Beginreader(false);
  if (!importframe(0, 1024, 1024)) return false;
  semrecord(kFormatJeolsem);
  Info->Instrument.Note = "IPS2000";
  // The comment is copied into a string first, because settitlecomment overwrites Commentstr.
  settitlecomment(std::string(Commentstr.view()));
  Calibrateuncompensated(Donocalib);
  Updatetitlebar();
  // The 1024 lines are squeezed to 768.
  return resized(Str255(Natostr(FileSpec.name)) + Str255(" SEM"), 1.0f, 0.75f, true);
}

bool Openjeolwinsemimage() {
  Beginreader(false);
  UInt8 head[256] = {};
  const SInt32 got = Readfilebytes(FileSpec, 0, head, 256, "image");
  if (got < 0) return false;
  // The header is looked at before the frame is read, so that a file that
  // is none leaves no window.
  if (got < 64 || std::memcmp(head, "IM", 2) != 0) {
    Messagestr = "The file ";
    Messagestr += quotedname(FileSpec);
    Messagestr += " is not an SEM image file.";
    Putmessage(Messagestr);
    return false;
  }
  SInt32 m = SInt16(UInt16(head[3] * 255 + head[2]));
  // The comment starts at byte 64, so 192 characters reach exactly to the end of the 256-byte
  // head.
  if (m > 192) m = 192;
  std::string comment;
  for (SInt32 k = 0; k < m && 64 + k < got && head[64 + k]; ++k) comment += char(head[64 + k]);
  const SInt32 height = VideoStandard == 1 ? 912 : 1024;
  // The frame's place is counted back from the end of the file, so the header's length need not be
  // known.
  if (!importframe(Filesize - kMiB, 1024, height)) return false;

  // The companion parameter file: the name up to its first "." and ".PAR".
  const std::string name(Natostr(FileSpec.name).view());
  // "scan.img1" leads to "scan.PAR"; a name without a dot is used whole.
  const FSSpec par = Replacename(FileSpec, Str255(name.substr(0, name.find('.')) + ".PAR"));
  SInt32 magnification = 0;
  UInt8 bytes[32] = {};
  const SInt32 n = Readfilebytes(par, 0, bytes, 32, "SEM parameter");
  // The parameter file is optional: if it can't be read or holds no number, the magnification
  // stays 0 and the image opens without a scale.
  if (n >= 0) {
    magnification = Jeolparmagnification(bytes, n);
    if (magnification == 0) Putmessage(scaleerror("parameter file", par));
  }
  semrecord(kFormatJeolwinsem);
  Info->Instrument.Note = cut(comment, 255);
  settitlecomment(comment);
  // The stored pixels are 0.75 times as tall as wide. The resize below squeezes the lines by the
  // same factor, 912 to 684, which makes the pixels square.
  semcalibrate(magnification, 0.75);
  Updatetitlebar();
  resized(Str255(Natostr(FileSpec.name)) + Str255(" SEM"), 1.0f, 0.75f, true);
  Info->Changes = false;
  return true;
}

bool Openjeoljsmimage() {
  Beginreader(false);
  UInt8 head[250] = {};
  const SInt32 got = Readfilebytes(FileSpec, 0, head, 250, "image");
  if (got < 0) return false;
  if (got < 2 || std::memcmp(head, "MG", 2) != 0) {
    Messagestr = "The file ";
    Messagestr += quotedname(FileSpec);
    Messagestr += " is not a JEOL JSM image file.";
    Putmessage(Messagestr);
    return false;
  }
  std::string text;
  // At most 55 characters, bytes 10 to 64, ending early at a zero byte.
  for (SInt32 k = 10; k <= 64 && k < got && head[k]; ++k) text += char(head[k]);
  if (!importframe(2144, 1024, 768)) return false;
  std::string magtext, volttext;
  Jeoljsmtexts(text, magtext, volttext);
  SInt32 m = numberof(magtext);
  // An empty or unreadable number arrives as 0 and is caught here along with values such as
  // 250000. The image is kept, only its scale is given up.
  if (m < 1 || m > 100000) {
    Putmessage(scaleerror("JSM file", FileSpec));
    m = 0;
  }
  semrecord(kFormatJeoljsm);
  // The note shows the magnification as read, even when it was refused as a scale.
  Info->Instrument.Note = cut(magtext + "x " + volttext, 255);
  settitlecomment(std::string(Info->Instrument.Note.view()));
  semcalibrate(m, 1.0);
  Updatetitlebar();
  Info->Changes = false;
  return Finishoneimage();
}

bool Openjsm35csemimage() {
  Beginreader(false);
  if (!importframe(1536, 400, 512)) return false;
  semrecord(kFormatJsm35c);
  // Set before settitlecomment and Resize, which both build on the title: "old.img" becomes "old"
  // here and "old.TIF" below.
  Info->Title = Str31(Removesuffix(Natostr(FileSpec.name)).view().substr(0, 31));
  settitlecomment(std::string(Commentstr.view()));
  Calibrateuncompensated(Donocalib);
  Updatetitlebar();
  const bool quiet = SuppressLog;
  SuppressLog = true;
  // The brightest signal is the highest stored level: every level turned
  // round and kept apart (0 and 1, 254 and 255 too), as the other 8-bit
  // formats show theirs.
  Turnroundlevels(Info);
  // 400 pixels times 1.28 make 512, as many as there are lines.
  SOK = Resize(Str255(Info->Title.view()) + Str255(".TIF"), 1.28f, 1.0f);
  SuppressLog = quiet;
  if (!Browsing && !Batch && !Stacking) Movebacktohome();
  Info->SourceFile = FileSpec;
  return true;
}

// The code given here must be the one the reader passes to semrecord.
ORVANE_READER(kFormatJeolsem, Openjeolsemimage);
ORVANE_READER(kFormatJeolwinsem, Openjeolwinsemimage);
ORVANE_READER(kFormatJeoljsm, Openjeoljsmimage);
ORVANE_READER(kFormatJsm35c, Openjsm35csemimage);
