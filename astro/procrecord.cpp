/*
 * Builds the text record an astronomical image carries, and packs, checks, unpacks and lists it.
 * Entries 0 to 5 are fixed: folder, title, frame size, then the light, dark and flat summaries;
 * from entry 6 on each line stands for a frame, its first letter (L, D or F) giving the kind. One
 * builder works from the current run, the other from the frames of a co-add, whose summaries it
 * parses back, so the wording of a summary and its parser must change together.
 */
#include "astro/procrecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/astro.h"
#include "base/fspecs.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "platform/files/files.h"
#include "text/sessionlog.h"

namespace {

Str31 cut(std::string_view s) { return Str31(s.substr(0, 31)); }

UInt32 get32(const UInt8* b) { return UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24; }
void put32(UInt8* b, UInt32 v) {
  for (int i = 0; i < 4; ++i) b[i] = UInt8(v >> (8 * i));
}

// Image comment from the record: the source, title and frame size, then the
// three summaries on a second line.
void commentFromRecord(PicInfo* p) {
  const auto& e = p->AstroProcData;
  auto at = [&](size_t i) { return i < e.size() ? std::string(e[i].view()) : std::string(); };
  std::string c = at(0) + " / " + at(1) + " / " + at(2) + "  \r";
  c += at(3) + " / " + at(4) + " / " + at(5);
  p->FileComment = Str255(std::string_view(c).substr(0, 255));
  p->CommentIsCaption = true;
}

// The lines of a listing: "+", entries 1 to 3, "+", entries 4 to 6, then the
// frame lines with a "+" before each new kind of frame, and a closing "+".
template <typename Out>
void listRecord(const std::vector<Str31>& e, Out out) {
  out(Str255("+"));
  for (size_t i = 0; i < 3 && i < e.size(); ++i) out(Str255("+") + Str255(e[i].view()));
  out(Str255("+"));
  for (size_t i = 3; i < 6 && i < e.size(); ++i) out(Str255("+") + Str255(e[i].view()));
  for (size_t i = 6; i < e.size(); ++i) {
    const char first = e[i].length() ? e[i].view()[0] : 0;
    const char before = e[i - 1].length() ? e[i - 1].view()[0] : 0;
    // The first frame line is recognised by position because entry 5 begins with F: in a record
    // that lists flats only, comparing letters would give no separator there.
    if (i == 6 || first != before) out(Str255("+"));
    out(Str255("+") + Str255(e[i].view()));
  }
  out(Str255("+"));
}

std::vector<Str31> unpack(const UInt8* buffer, SInt32 bytes) {
  std::vector<Str31> e;
  // A negative size counts as 0 and an incomplete last entry is dropped: 100 bytes give two
  // entries.
  const SInt32 n = std::min(std::max<SInt32>(bytes, 0) / kAstroEntryBytes, kAstroListMax);
  for (SInt32 i = 0; i < n; ++i) {
    const UInt8* b = buffer + size_t(i) * kAstroEntryBytes;
    // The cap keeps the text inside its own entry, 8 + 31 = 39 of the 40 bytes, whatever length
    // was stored.
    const UInt32 len = std::min<UInt32>(get32(b + 4), 31);
    e.emplace_back(std::string_view(reinterpret_cast<const char*>(b + 8), len));
  }
  return e;
}

}  // namespace

Str255 Getastrofilenum(const Str255& filename) {
  const std::string_view name = filename.view();
  const size_t dot = name.find('.');
  // p, 1-based, must be above 4 for four characters to stand before it.
  if (dot == std::string_view::npos || dot + 1 <= 4) return "0000";
  return Str255(name.substr(dot - 4, 4));
}

double Averageexposure(const double* list, SInt32 count) {
  if (count < 1) return 0;
  // The cap matches the frame lists, whose last index is 128; a longer run gives the mean of its
  // first 128 frames.
  count = std::min(count, kAstroListMax);
  double sum = 0;
  for (SInt32 i = 1; i <= count; ++i) sum += list[i];
  return sum / count;
}

Str31 Astroframesummary(char letter, SInt32 count, double exposure) {
  std::string s(1, letter);
  if (count > 0) {
    s += Realtostring(count, 3, 0).str() + " x " + Exptstr(exposure).str();
  } else {
    s += "  - x -";
  }
  return cut(s);
}

SInt32 Astroprocdatasize(const PicInfo* p) { return p ? SInt32(p->AstroProcData.size()) * kAstroEntryBytes : 0; }

void Fillastroprocdata(SInt32 kind) {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  SInt32 l = Numlightsloaded, d = Numdarksloaded, f = Numflatsloaded;
  // Only the local counts are cleared, so the run's own totals stay. A count of 0 gives a summary
  // without an exposure and no frame lines.
  if (kind == 1) l = f = 0;
  if (kind == 2) l = d = 0;
  const double lightExp = Averageexposure(Astroexplist, Numlightsloaded);
  std::vector<Str31> e;
  e.push_back(cut(FileSpec.name.length() ? Folderof(FileSpec).view() : std::string_view()));
  e.push_back(cut(p->Title.view()));
  e.push_back(cut(Realtostring(Dslrwidth, 4, 0).str() + "x" + Realtostring(Dslrheight, 4, 0).str()));
  e.push_back(Astroframesummary('L', l, lightExp));
  e.push_back(Astroframesummary('D', d, Avgdarkexpt));
  e.push_back(Astroframesummary('F', f, Avgflatexpt));
  auto frames = [&](char letter, SInt32 count, const Str31* ids) {
    // Six entries are already there, so 122 frame lines fit. Flats come last and are the first to
    // be left out: with 100 lights, 20 darks and 20 flats, two flats are listed.
    for (SInt32 i = 1; i <= std::min(count, kAstroListMax) && SInt32(e.size()) < kAstroListMax; ++i)
      e.push_back(cut(std::string(1, letter).append(ids[i].view())));
  };
  frames('L', l, Astroidstr);
  frames('D', d, Darkidstr);
  frames('F', f, Flatidstr);
  p->AstroProcData = std::move(e);
  commentFromRecord(p);
}

namespace {

// The count and mean exposure of a summary entry ("L 12 x  30s", "D  - x -");
// the exposure is negative when the entry gives none.
void readSummary(std::string_view e, SInt32& count, double& seconds) {
  count = 0;
  seconds = -1;
  // For "L 12 x  30s" x is 4: the count is read from " 12" and the time from "30s", once the
  // blanks are gone. In "L  - x -" the dash reads as 0 and no unit matches, so seconds stays -1.
  const size_t x = e.find(" x ");
  if (e.size() < 2 || x == std::string_view::npos) return;
  count = std::atoi(std::string(e.substr(1, x - 1)).c_str());
  std::string t(e.substr(x + 3));
  t.erase(0, t.find_first_not_of(' '));
  // The ms test must come before the one for s, since both texts end in s: "500ms" would otherwise
  // read as 500 seconds. "<1ms" counts as a known exposure of 0.
  if (t == "<1ms") seconds = 0;
  else if (t.size() > 2 && t.compare(t.size() - 2, 2, "ms") == 0) seconds = std::atof(t.c_str()) / 1000;
  else if (t.size() > 1 && t.back() == 's') seconds = std::atof(t.c_str());
}

}  // namespace

void Fillcoaddprocdata(PicInfo* result, const std::vector<const PicInfo*>& frames) {
  if (!result || result == NoInfo || frames.empty()) return;
  std::string folder, size;
  SInt32 lights = 0, timed = 0;
  double exposure = 0;
  std::vector<Str31> lightLines, calibration;
  Str31 darkSummary = Astroframesummary('D', 0, 0), flatSummary = Astroframesummary('F', 0, 0);
  bool calibrated = false;
  for (const PicInfo* f : frames) {
    const std::vector<Str31>& e = f->AstroProcData;
    if (folder.empty()) folder = f->SourceFile.name.length() ? std::string(Folderof(f->SourceFile).view())
                                 : !e.empty() ? std::string(e[0].view()) : std::string();
    if (e.size() < 6) {
      ++lights;
      lightLines.push_back(cut(std::string("L").append(f->Title.view())));
      continue;
    }
    if (size.empty()) size = e[2].str();
    SInt32 n = 0;
    double t = 0;
    readSummary(e[3].view(), n, t);
    lights += n;
    // Exposures are weighted by frame count: 10 lights of 30 s and 5 of 60 s give 600 / 15 = 40 s.
    // Lights of unknown exposure raise lights but not timed, so they stay out of the mean.
    if (t >= 0) {
      timed += n;
      exposure += n * t;
    }
    for (size_t i = 6; i < e.size(); ++i)
      if (e[i].length() && e[i].view()[0] == 'L') lightLines.push_back(e[i]);
    // The darks and flats that calibrated the frames: those of the first that names any.
    SInt32 d = 0, fl = 0;
    double td = 0, tf = 0;
    readSummary(e[4].view(), d, td);
    readSummary(e[5].view(), fl, tf);
    // Both summaries and all calibration lines are taken from one frame, so they agree with each
    // other, and darks shared by several frames are not listed twice.
    if (!calibrated && (d > 0 || fl > 0)) {
      calibrated = true;
      darkSummary = e[4];
      flatSummary = e[5];
      for (size_t i = 6; i < e.size(); ++i)
        if (e[i].length() && (e[i].view()[0] == 'D' || e[i].view()[0] == 'F')) calibration.push_back(e[i]);
    }
  }
  if (size.empty())
    size = Realtostring(result->ImageWidth, 4, 0).str() + "x" + Realtostring(result->ImageHeight, 4, 0).str();
  std::vector<Str31> e;
  e.push_back(cut(folder));
  e.push_back(cut(result->Title.view()));
  e.push_back(cut(size));
  // A mean of the exposures known; none known, none is given.
  e.push_back(timed > 0 ? Astroframesummary('L', lights, exposure / timed)
                        : cut(std::string("L").append(Realtostring(lights, 3, 0).view()).append(" x -")));
  e.push_back(darkSummary);
  e.push_back(flatSummary);
  // Putting the lights first keeps their lines together for listRecord, and makes the calibration
  // lines the first to go when 128 entries are reached.
  for (const std::vector<Str31>* lines : {&lightLines, &calibration})
    for (const Str31& l : *lines)
      if (SInt32(e.size()) < kAstroListMax) e.push_back(l);
  result->AstroProcData = std::move(e);
  commentFromRecord(result);
}

std::vector<UInt8> Packastroprocdata(const PicInfo* p) {
  std::vector<UInt8> out(size_t(Astroprocdatasize(p)), 0);
  for (size_t i = 0; p && i < p->AstroProcData.size(); ++i) {
    UInt8* b = out.data() + i * kAstroEntryBytes;
    const std::string_view s = p->AstroProcData[i].view();
    // "M42" is stored as 31, 3, the three characters and 29 zero bytes from the initial fill.
    put32(b, 31);
    put32(b + 4, UInt32(s.size()));
    std::memcpy(b + 8, s.data(), s.size());
  }
  return out;
}

bool Isastroprocdata(const UInt8* buffer, SInt32 bytes) {
  if (!buffer || bytes <= 0 || bytes % kAstroEntryBytes || bytes > kAstroRecordBytes) return false;
  // Plain description text fails at its first four characters, which cannot make the number 31.
  for (SInt32 i = 0; i < bytes; i += kAstroEntryBytes)
    if (get32(buffer + i) != 31 || get32(buffer + i + 4) > 31) return false;
  return true;
}

void Copyastroprocdatatoinfo(const UInt8* buffer, SInt32 bytes) {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  // unpack limits the count and the lengths itself, so this does not depend on Isastroprocdata
  // having run. A null buffer clears the record but leaves the image's comment as it was.
  p->AstroProcData = buffer ? unpack(buffer, bytes) : std::vector<Str31>();
  if (!p->AstroProcData.empty()) commentFromRecord(p);
}

void Showastrohistory() {
  const PicInfo* p = Info;
  if (!p || p->AstroProcData.empty()) return;
  if (!SessionLogInfo) Makesessionlog();
  Sessionlog("Show Astro History");
  listRecord(p->AstroProcData, [](const Str255& line) { Sessionlog(line); });
}

void Displayastroprocdata(const UInt8* buffer, SInt32 bytes) {
  if (!buffer || bytes <= 0) return;
  const std::vector<Str31> e = unpack(buffer, bytes);
  const SInt32 n = bytes / kAstroEntryBytes;
  // Below 7 there is no frame line after the six fixed entries. The test must also precede the
  // reads of e[0] to e[2], which need those entries to exist.
  if (n < 7 || n > 99) return;
  if (e[0].length() == 0 && e[1].length() == 0 && e[2].length() == 0) return;
  if (e[0].view().find("RADAVADED") != std::string_view::npos) return;
  Diagnosticlog("Astro Proc Data Array");
  listRecord(e, [](const Str255& line) { Diagnosticlog(line); });
}
