/*
 * Reads look-up tables from text files into records. Loadlutfromfile fetches the text with
 * readFile, Parselut finds and checks the 256 values, and Getlutlinevalue picks the number from
 * each line. Results pass through local arrays, so a refused file leaves the record's earlier
 * values in place with loaded false.
 */
#include "polarisation/luttables.h"

#include <string>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "platform/files/files.h"
#include "platform/textutils.h"
#include "polarisation/kestralog.h"
#include "polarisation/logblocks.h"

namespace {

// As much of a file as a text window holds.
constexpr SInt32 kMaxTableText = 32767;

// Lines ended by CR, LF or CR LF (one end, not an empty line between).
std::vector<std::string_view> splitLines(std::string_view text) {
  // The pieces are views into text, which must outlive them. A line end at the very end of the
  // text adds no empty line.
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    at = end + 1;
  }
  return lines;
}

SInt32 fieldValue(std::string_view f) {
  SInt32 v = 0;
  StringToNum(Str255(f.substr(0, 98)), v);
  return v;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool readFile(const FSSpec& spec, std::string& text) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  SInt32 size = 0;
  GetEOF(ref, &size);
  if (size < 0) size = 0;
  // Anything past the limit is dropped, so values beyond it count as not there.
  if (size > kMaxTableText) size = kMaxTableText;
  text.assign(size_t(size), '\0');
  SInt32 count = size;
  const OSErr e = size > 0 ? FSRead(ref, &count, text.data()) : noErr;
  FSClose(ref);
  // Reaching the end early is no failure; the text is then cut to the count actually read.
  if (e != noErr && e != eofErr) return false;
  text.resize(size_t(std::max<SInt32>(0, count)));
  return true;
}

}  // namespace

SInt16 Getlutlinevalue(std::string_view line) {
  SInt32 f1 = -9999, f2 = -9999;
  const size_t tab1 = line.find('\t');
  f1 = fieldValue(line.substr(0, tab1));
  if (tab1 != std::string_view::npos) {
    const std::string_view rest = line.substr(tab1 + 1);
    f2 = fieldValue(rest.substr(0, rest.find('\t')));
  }
  // "12\t200" gives 200. "12\t300" gives 12, because a second field out of range is passed over
  // for the first.
  const SInt32 v = (f2 >= 0 && f2 <= 255) ? f2 : f1;
  // Clamping keeps an oversized number out of range, where Parselut can report it: 65541 becomes
  // 32767, while a plain cast would wrap to 5.
  return SInt16(std::clamp<SInt32>(v, -32768, 32767));
}

Lutparse Parselut(std::string_view text, SInt16 out[256]) {
  Lutparse r;
  const std::vector<std::string_view> lines = splitLines(text);
  size_t first = lines.size();
  // The first line that begins with a digit starts the table, so a header must not begin with one.
  for (size_t k = 0; k < lines.size() && k < 5; ++k) {
    if (!lines[k].empty() && isDigit(lines[k][0])) {
      first = k;
      break;
    }
  }
  if (first == lines.size()) {
    r.status = Lutparse::Novalueline;
    return r;
  }
  // Values are gathered here first, so that out stays untouched when the text turns out short.
  SInt16 values[256];
  for (size_t k = 0; k < 256 && first + k < lines.size(); ++k) {
    values[k] = Getlutlinevalue(lines[first + k]);
    ++r.lines;
  }
  if (r.lines < 256) {
    r.status = Lutparse::Short;
    return r;
  }
  for (SInt16 k = 0; k < 256; ++k) {
    // Only the first offender is noted, before clamping: 300 is reported as 300 but stored as 255.
    if ((values[k] < 0 || values[k] > 255) && r.firstBad < 0) {
      r.firstBad = k;
      r.firstBadValue = values[k];
    }
    out[k] = SInt16(std::clamp<SInt16>(values[k], 0, 255));
  }
  return r;
}

void Loadlutfromfile(Lutfilerec& rec) {
  // Cleared first, so that each early return below leaves the record marked as not loaded.
  rec.loaded = false;
  const Str255 name = rec.file.name;
  std::string text;
  if (!Lutfilerechasfile(rec) || !readFile(rec.file, text)) {
    Putmessage(Str255("Error opening LUT file '") + name + "'.");
    return;
  }
  SInt16 values[256];
  const Lutparse got = Parselut(text, values);
  if (got.status == Lutparse::Novalueline) {
    Putmessage(Str255("Error loading LUT from file \"") + name + "\".");
    Kestralog(kLogTime, Str255("LUT file \"") + name + "\" error\r");
    return;
  }
  if (got.status == Lutparse::Short) {
    Putmessage(Str255("LUT file '") + name + "' holds " + Str255(std::to_string(got.lines)) +
               " values; 256 are needed.");
    Kestralog(kLogTime, Str255("LUT file \"") + name + "\" error\r");
    return;
  }
  // Values out of range bring a message but no refusal; the clamped table is still loaded.
  if (got.firstBad >= 0)
    Putmessage(Str255("LUT file '") + name + "' contains data out of range 0-255" + " (value " +
               Str255(std::to_string(got.firstBad)) + " = " + Str255(std::to_string(got.firstBadValue)) + ").");
  for (int k = 0; k < 256; ++k) rec.values[k] = values[k];
  rec.loaded = true;
  Kestralog(kLogTime, Str255("Load LUT from file '") + name + "'\r");
  if (rec.show) Showlutinlog(rec);
}
