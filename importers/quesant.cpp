// Quesant scanning-probe images (format code 34): a version, a directory
// of four-character tags with the offsets of their sections (the square
// image of 16-bit pixels, a configuration and a parameter block, a date and
// descriptions).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

// Finds the sections through a tag directory in the first 1,024 bytes, reads the image's side from
// the word at the image section, and passes the pixels behind it to the shared import code in an
// Importcontext. Damage is graded: a bad image offset, side or length stops the load before the
// import, while a misplaced configuration costs only the calibration. The fields of Info are
// filled in after Importreaderimage, because that call resets the instrument record.
bool Openquesantimage();

namespace {

constexpr SInt32 kHeader = 1024;
constexpr SInt32 kBlock = 400;

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

Str255 corrupt(const char* tail) {
  return Str255("The header of image file ") + quotedName() + Str255(" is corrupt.") + Str255(tail);
}

// Offsets count from the file's start. 0 means that the directory gave no usable offset for the
// section.
struct Sections {
  SInt32 image = 0, config = 0, params = 0, date = 0, sdes = 0, desc = 0;
};

// The smaller of a and b when both are non-zero, the other one when one is 0.
SInt32 smallernonzero(SInt32 a, SInt32 b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

// The clamp comes before the rounding so that the result fits 32 bits; a NaN or an infinity gives
// 0.
SInt32 roundhalfaway(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  return Roundaway(v);
}

// Trims blanks only. Text of nothing but blanks must return early, since substr throws when it is
// given npos as its start.
std::string stripped(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

bool Openquesantimage() {
  // Must precede Readercontext, which copies the byte order set here into the import context.
  Beginreader(false);
  UInt8 h[kHeader];
  SInt32 length = 0;
  if (Readfilebytes(FileSpec, 0, h, kHeader, "SPM image", &length) < 0) return false;
  Sections s;
  // The step is one word although a tag and its offset take two, so an entry is found at either
  // alignment. The last tag tried is at 64 with its offset at 68. When a tag occurs twice, the
  // later offset wins.
  for (SInt32 at = 4; at <= 64; at += 4) {
    const SInt32 offset = Int32at(h + at + 4);
    if (offset <= 0) continue;
    const std::string_view tag(reinterpret_cast<const char*>(h + at), 4);
    if (tag == "ZAVO") s.image = offset;
    else if (tag == "HARD") s.config = offset;
    else if (tag == "IMGP") s.params = offset;
    else if (tag == "DATE") s.date = offset;
    else if (tag == "SDES") s.sdes = offset;
    else if (tag == "DESC") s.desc = offset;
  }
  // Also catches a directory without an image entry, whose offset is still 0.
  if (s.image <= 99) {
    Putmessage(corrupt(" The image will not be loaded."));
    return false;
  }
  // The sections are read from the file where they lie, inside the first
  // 1,024 bytes or not; what lies beyond the file's end reads as zeros.
  UInt8 sizeWord[2] = {};
  if (Readfilebytes(FileSpec, s.image, sizeWord, 2, "SPM image") < 0) return false;
  const SInt32 n = Int16at(sizeWord);
  // A side of -32,768 gives 2,147,483,648, one more than a signed 32-bit number holds, hence the
  // 64-bit product.
  const SInt64 imageBytes = 2 * SInt64(n) * n;
  const bool configValid = s.config > imageBytes;
  if (!configValid) {
    Showmessage(Str255("ConfigOffset = ") + Long2str(s.config) + Str255("\rImageSize = ") +
                Long2str(SInt32(std::min<SInt64>(imageBytes, INT32_MAX))));
    Putmessage(corrupt(" The image will not be calibrated correctly."));
  }
  // Zeroed first, so that the fields of a section the directory does not name read as 0.
  UInt8 config[kBlock] = {}, params[kBlock] = {};
  if (s.config > 0 && Readfilebytes(FileSpec, s.config, config, kBlock, "SPM image") < 0) return false;
  // This check only reports: whether the calibration below is tried depends on configValid alone.
  if (s.params <= s.config) {
    Showmessage(Str255("ConfigOffset = ") + Long2str(s.config) + Str255("\rParamOffset = ") + Long2str(s.params));
    Putmessage(corrupt(" The image will not be calibrated correctly."));
  }
  if (s.params > 0 && Readfilebytes(FileSpec, s.params, params, kBlock, "SPM image") < 0) return false;
  if (Xypixelsoutofrange(n, n)) return false;
  // The pixels start behind the two-byte side. Datainfile then refuses a file that ends before
  // they do.
  Importcontext ctx = Readercontext(s.image + 2, n, n, kDepth16Unsigned);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 99;
  p->isSPM = true;
  // Two words make one number: 1 and 2 give 12, which is written as "1.2" below.
  in.VersionNumber = SInt16(10 * Int16at(h) + Int16at(h + 2));
  char text[32];
  std::snprintf(text, sizeof text, "%3.1f", in.VersionNumber / 10.0);
  in.VersionText = text;
  // The description runs from its offset to the next section's.
  std::string note;
  const SInt32 end = smallernonzero(s.desc, s.date);
  // With neither section to end it, end is 0 and the note stays empty. Otherwise the text stops at
  // its first zero byte, and a failed read counts as no text.
  if (s.sdes > 0 && end > s.sdes) {
    const SInt32 count = std::min<SInt32>(end - s.sdes, 255);
    char d[256] = {};
    const SInt32 got = Readfilebytes(FileSpec, s.sdes, d, count, "SPM image");
    note.assign(d, size_t(std::max<SInt32>(got, 0)));
    note = note.substr(0, note.find('\0'));
  }
  in.Note = Str255(stripped(note));
  if (s.date > 0) {
    char d[17] = {};
    Readfilebytes(FileSpec, s.date, d, 16, "SPM image");
    for (char& c : d)
      if (c == 0) c = ' ';
    d[16] = 0;
    const std::string t(d, 16);
    // Fixed columns are put in a new order: "Mar 03", two characters that are dropped, and
    // "14:25:10" become "03 Mar 14:25:10".
    in.Date = Str31(t.substr(4, 2) + " " + t.substr(0, 4) + t.substr(8, 8));
  } else {
    in.Date = "";
  }
  in.Rotation = 0;
  in.Bias = 0;
  in.Current = 0;
  in.ScanRate = 0;
  in.TimePerPoint = 0;
  in.Value = 0;
  p->XYUnit = "\xB5m";
  p->ScanPoints = SInt16(n);
  p->ScanLines = SInt16(n);
  if (!configValid) {
    Donocalib();
    return Finishoneimage();
  }
  const double size = Real32at(config), rate = Real32at(config + 4), current = Real32at(config + 8);
  p->ScanSizeX = p->ScanSizeY = single(size);
  p->ScanStepX = p->ScanStepY = single(size / n);
  // A rate that is not finite is kept as 0, and roundhalfaway makes the time 0 too. The time is in
  // microseconds and is capped: 12 points at a rate of 1 would take 83,333 and are stored as
  // 32,767.
  in.ScanRate = std::isfinite(rate) ? rate : 0;
  // A rate of 0 gives no time per line or point.
  in.TimePerPoint = rate != 0 ? SInt16(std::clamp(roundhalfaway(1e6 / (n * rate)), -32768, 32767)) : 0;
  in.Current = single(current * 10 / 32768);
  const SInt16 tunnelling = Int16at(config + 44), force = Int16at(config + 48);
  // The first word is tested first and wins when both match. With neither, the class stays 99 and
  // the image is left uncalibrated, although its scan size is already recorded.
  if (tunnelling == 10) p->ImageClass = 2;
  else if (force == 6 || force == 10 || force == 11) p->ImageClass = 4;
  if (p->ImageClass == 2 || p->ImageClass == 4) {
    Setreaderzscale(Real32at(params + 8), "\xB5m", ctx);
    Doxyzcalib();
  } else {
    Donocalib();
  }
  return Finishoneimage();
}

ORVANE_READER(kFormatQuesant, Openquesantimage);
