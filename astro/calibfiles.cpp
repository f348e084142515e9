/*
 * Stores an averaged calibration frame as raw array rows followed by its processing record, and
 * reads it back. Nothing in the file says where the rows end: the reader divides the length by the
 * row size and takes the remainder as the record. That record is parsed and checked against the
 * row count before the caller's array is touched. The small functions at the end give the rounding
 * and grey steps of the calibration images.
 */
#include "astro/calibfiles.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/textservices.h"

namespace {

// An entry holds its text length in bytes 4 and 5, low byte first, and the text from byte 8. The
// length is held to 31, what a Str31 takes, and an incomplete last entry is dropped.
std::vector<Str31> entriesOf(const UInt8* b, SInt32 n) {
  std::vector<Str31> e;
  for (SInt32 i = 0; i + kAstroEntryBytes <= n; i += kAstroEntryBytes) {
    const UInt32 len = std::min<UInt32>(UInt32(b[i + 4]) | UInt32(b[i + 5]) << 8, 31);
    e.emplace_back(std::string_view(reinterpret_cast<const char*>(b + i + 8), len));
  }
  return e;
}

// The number the characters [from, to] (1-based) of s begin with.
double numberIn(std::string_view s, size_t from, size_t to) {
  // Keeps substr from throwing on a short text; an end past the text is simply cut off.
  if (s.size() < from) return 0;
  const double v = Stringtoreal(Str255(s.substr(from - 1, to - from + 1)));
  return v == kNoNumber ? 0 : v;
}

}  // namespace

void Readframesummary(const Str31& entry, SInt32& count, double& exposure) {
  const std::string_view s = entry.view();
  const double c = numberIn(s, 2, 4);
  // Limited while still a double, since converting an out-of-range value to an integer is
  // undefined.
  count = std::isfinite(c) && c > 0 ? SInt32(std::min(c, double(kAstroListMax))) : 0;
  const std::string_view text = s.size() >= 8 ? s.substr(7, 4) : std::string_view();
  const double v = numberIn(s, 8, 11);
  exposure = std::isfinite(v) && v > 0 ? v : 0;
  // "D  5 x  5ms" has " 5ms" in characters 8 to 11: 5 is read, then made 0.005 seconds.
  if (text.find("ms") != std::string_view::npos) exposure /= 1000;
}

bool Parsecalibrecord(const UInt8* bytes, SInt32 n, SInt32 kind, Calibrecord& out) {
  out = Calibrecord();
  // Six entries are the least that the fixed indexes below, up to e[5], need.
  if (!Isastroprocdata(bytes, n) || n < 6 * kAstroEntryBytes) return false;
  const std::vector<Str31> e = entriesOf(bytes, n);
  Readframesummary(e[kind == 0 ? 4 : 5], out.count, out.exposure);
  const char letter = kind == 0 ? 'D' : 'F';
  for (size_t i = 6; i < e.size() && SInt32(out.ids.size()) < out.count; ++i)
    if (e[i].length() && e[i].view()[0] == letter) out.ids.emplace_back(e[i].view().substr(1));
  // A summary claiming 95 frames over five matching lines ends up as 5.
  out.count = SInt32(out.ids.size());
  out.width = SInt16(std::clamp(numberIn(e[2].view(), 1, 4), 0.0, 9000.0));
  out.height = SInt16(std::clamp(numberIn(e[2].view(), 6, 9), 0.0, 7000.0));
  // Skips the ten characters before the stamp: "0046  60s 2026:12:27 21:05" leaves "2026:12:27
  // 21:05".
  if (kind == 1 && !out.ids.empty() && out.ids[0].length() > 10) out.expdate = Str31(out.ids[0].view().substr(10));
  out.record.assign(bytes, bytes + n);
  return true;
}

bool Writecalibfile(const FSSpec& spec, const Str255& errorWord, OSType fileType, const SInt16* block,
                    SInt32 rows, const std::vector<UInt8>& record) {
  const SInt64 blockBytes = std::clamp<SInt32>(rows, 1, kMosaicRows) * kCalibRowBytes;
  FSpCreate(&spec, Vireziz, fileType, 0);
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsWrPerm, &ref) != noErr) {
    Putmessage(Str255("Error creating ") + errorWord + " data file.");
    return false;
  }
  OSErr e = SetFPos(ref, fsFromStart, 0);
  const UInt8* at = reinterpret_cast<const UInt8*>(block);
  for (SInt64 left = blockBytes; e == noErr && left > 0;) {
    SInt32 n = SInt32(std::min<SInt64>(left, 1 << 24));
    e = FSWrite(ref, &n, at);
    at += n;
    left -= n;
  }
  if (e == noErr && !record.empty()) {
    SInt32 n = SInt32(record.size());
    e = FSWrite(ref, &n, record.data());
  }
  // Cuts off what a longer file of the same name held before; the reader would otherwise count
  // that tail as rows or record.
  if (e == noErr) e = SetEOF(ref, SInt32(blockBytes + SInt64(record.size())));
  FSClose(ref);
  if (e != noErr) {
    Putmessage(Str255("Error writing CCD pixel values to data file.\r(err = ") + Long2str(e) + ")");
    return false;
  }
  FlushVol(nullptr, spec.vRefNum);
  return true;
}

bool Readcalibfile(const FSSpec& spec, SInt32 kind, SInt16* block, Calibrecord& out) {
  SInt16 ref = 0;
  SInt32 length = 0;
  bool ok = FSpOpenDF(&spec, fsRdPerm, &ref) == noErr && GetEOF(ref, &length) == noErr;
  // A record is shorter than a row: the whole rows are the array's.
  const SInt64 rows = ok && length > 0 ? SInt64(length) / kCalibRowBytes : 0;
  // 126,032,442 bytes at 18,002 a row give 7001 rows and a record of 440 bytes.
  const SInt64 blockBytes = rows * kCalibRowBytes, rest = SInt64(length) - blockBytes;
  ok = ok && rows >= 1 && rows <= kMosaicRows && rest <= kAstroRecordBytes;
  std::vector<UInt8> record(size_t(ok ? rest : 0));
  if (ok) {
    // The record first: a file that carries none, or fewer rows than its
    // frame, is refused before the arrays change.
    SInt32 n = SInt32(rest);
    // An empty remainder fails in Parsecalibrecord. The height test comes last because out.height
    // is only known once the record is parsed.
    ok = SetFPos(ref, fsFromStart, SInt32(blockBytes)) == noErr && FSRead(ref, &n, record.data()) == noErr &&
         n == SInt32(rest) && Parsecalibrecord(record.data(), SInt32(rest), kind, out) && rows >= out.height;
  }
  UInt8* at = reinterpret_cast<UInt8*>(block);
  ok = ok && SetFPos(ref, fsFromStart, 0) == noErr;
  if (ok) std::fill(block + rows * kMosaicCols, block + kMosaicElements, SInt16(0));
  for (SInt64 left = blockBytes; ok && left > 0;) {
    SInt32 n = SInt32(std::min<SInt64>(left, 1 << 24));
    const SInt32 asked = n;
    // A short read counts as a failure even when no error is reported.
    ok = FSRead(ref, &n, at) == noErr && n == asked;
    at += n;
    left -= n;
  }
  if (ref) FSClose(ref);
  if (!ok) {
    // The record may have parsed well before a later check failed, so out is emptied again.
    out = Calibrecord();
    Putmessage("Error reading CCD pixel values from data file.");
  }
  return ok;
}

SInt16 Averagesum(SInt32 sum, SInt32 n) {
  if (n < 1) return 0;
  // Divided as a double to keep the half for rounding: 1005 / 10 is 100.5 and becomes 101.
  const double v = double(sum) / n;
  return Roundaway16(v);
}

SInt32 Flatimagescale(SInt32 greymin, SInt32 greymax) { return std::max<SInt32>(1, (greymax - greymin) / 240); }

SInt32 Darkimagescale(SInt32 darkmean) { return std::clamp<SInt32>(darkmean / 64, 1, 10); }
