#include "importers/avi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "state/activity.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "diffraction/leed.h"
#include "display/displayglobals.h"
#include "display/flips.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/movies/quicktime.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// The file, closed whatever way the reader leaves.
struct Openfile {
  SInt16 ref = 0;
  bool open = false;
  ~Openfile() {
    if (open) FSClose(ref);
  }
  bool readAt(SInt64 at, void* to, SInt64 n) const {
    if (at < 0 || at > 0x7FFFFFFF || n < 0 || n > 0x7FFFFFFF) return false;
    if (SetFPos(ref, fsFromStart, SInt32(at)) != noErr) return false;
    SInt32 count = SInt32(n);
    return FSRead(ref, &count, to) == noErr && count == n;
  }
};

// The energy range a diffraction movie's name carries ("40-200"): the
// digits either side of the first "-" that has digits on both sides, or
// of the second "-" when the first has not. Both 0 for none.
void energyRange(const std::string& name, SInt32& e0, SInt32& e1) {
  e0 = e1 = 0;
  std::string s = name;
  size_t dash = s.find('-');
  if (dash == std::string::npos || dash == 0) return;
  auto digit = [&](size_t i) { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); };
  if (!digit(dash - 1) || !digit(dash + 1)) {
    s[dash] = '*';
    dash = s.find('-');
    if (dash == std::string::npos || dash == 0) return;
  }
  std::string left, right;
  for (size_t i = dash; i > 0 && digit(i - 1) && left.size() < 10; --i) left.insert(left.begin(), s[i - 1]);
  for (size_t i = dash + 1; digit(i) && right.size() < 10; ++i) right += s[i];
  auto number = [](const std::string& t) {
    if (t.empty()) return SInt32(0);
    return SInt32(std::clamp<long long>(std::stoll(t), 1, 1000));
  };
  e0 = number(left);
  e1 = number(right);
  if (e0 >= e1) e0 = e1 = 0;
}

// 8-bit frames without compression: the DIB code 0 or the raw grey codes.
bool uncompressed8(const Avilayout& m) {
  const UInt32 y800 = 0x30303859, grey = 0x59455247, y8 = 0x20203859;
  return m.bits == 8 && (m.compression == 0 || m.compression == y800 || m.compression == grey || m.compression == y8);
}

}  // namespace

bool Avitakesfile(const FSSpec& spec) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  Openfile f;
  f.ref = ref;
  f.open = true;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  Avilayout m;
  // A damaged file stays here, where it is told what is wrong with it.
  if (!Walkavi(length, [&](SInt64 at, void* to, SInt64 n) { return f.readAt(at, to, n); }, m) || !m.hasVideo)
    return true;
  return uncompressed8(m);
}

bool Openavimovie() {
  Beginreader(false);
  const std::string name(Natostr(FileSpec.name).view());
  std::string base = name;
  if (base.size() >= 4) {
    std::string tail = base.substr(base.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".avi") base.resize(base.size() - 4);
  }
  SInt32 e0 = 0, e1 = 0;
  energyRange(name, e0, e1);

  Openfile f;
  if (Fspopenerr(FileSpec, f.ref, "AVI")) return false;
  f.open = true;
  SInt32 length = 0;
  GetEOF(f.ref, &length);
  Avilayout m;
  // Every frame's place and size comes from the chunks themselves, each
  // checked against the list and the file that hold it.
  if (!Walkavi(length, [&](SInt64 at, void* to, SInt64 n) { return f.readAt(at, to, n); }, m) || !m.hasVideo)
    return Damagedfile();
  if (!uncompressed8(m)) {
    Messagestr = "Orvane reads uncompressed 8-bit AVI movies only. This movie is ";
    Messagestr += m.bits == 8 ? Str255("compressed") : Long2str(m.bits) + Str255("-bit");
    Messagestr += ".";
    Putmessage(Messagestr);
    return false;
  }
  const SInt32 width = m.width, height = m.height < 0 ? -m.height : m.height;
  // Only a plain DIB with a positive height stores its bottom row first; the
  // raw grey codes are written top row first, whatever the sign.
  const bool bottomUp = m.height > 0 && m.compression == 0;
  if (Xypixelsoutofrange(width, height)) return false;
  // Rows fill whole 4-byte words; the pad columns stay at the right.
  const SInt32 rowLen = (width + 3) / 4 * 4;
  const SInt64 frameBytes = SInt64(rowLen) * height;
  const SInt32 frames = SInt32(m.frameAt.size());
  // A movie cut short keeps the frames before the cut; a whole one has the
  // frames its header counts.
  if (frames < 1 || (!m.cut && frames < std::min<SInt32>(m.headerFrames, SInt32(aviwalk::kMaxFrames))))
    return Damagedfile();
  for (SInt32 i = 0; i < frames; ++i)
    if (m.frameSize[size_t(i)] < frameBytes) return Damagedfile();
  SInt32 step = 0;
  if (e0 > 1 && e1 <= 999 && frames > 1) step = Roundaway(double(e1 - e0) / double(frames - 1));

  Importcontext ctx = Readercontext(SInt32(m.frameAt[0]), rowLen, height, kDepth8);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  PicInfo* p = Info;
  if (!Makestackfromwindow()) {
    Getridofwindow(p);
    return false;
  }
  p->Revertable = false;
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  StackInfo* s = p->StackInfo;
  auto frameStep = [&](SInt32 n) {
    if (n > 1) {
      Handle h = Getbighandle(p->ImageSize);
      if (!h) {
        Puterror("Not enough memory to open all frames from AVI movie.");
        return false;
      }
      if (!f.readAt(m.frameAt[size_t(n - 1)], *h, std::min<SInt64>(frameBytes, p->ImageSize))) {
        DisposeHandle(h);
        Damagedfile();
        return false;
      }
      s->PicBaseH[n] = h;
      s->nSlices = n;
      Resettosliceblind(n);
    }
    if (bottomUp) Flipimagevert();
    if (!Capslockkeywasdown) Invertpic();
    std::string t = step > 0 ? base + " " + std::to_string(e0 + (n - 1) * step) + "eV" : base;
    p->Title = Str31(t.substr(0, 31));
    Setslicerec(p, p, n);
    return true;
  };
  for (SInt32 n = 1; n <= frames; ++n) {
    if (frames > 50 && n % 5 == 0) {
      char t[64];
      std::snprintf(t, sizeof t, "Loading %2d of %d", int(n), int(frames));
      Showmessage(Str255(t));
    }
    if (!frameStep(n)) {
      // The stack keeps the frames read so far.
      Resettosliceblind(1);
      Updatetitlebar();
      SuppressLog = keepLog;
      return false;
    }
  }
  Resettosliceblind(1);
  Donocalib();
  p->ImageClass = 8;
  p->isSPM = false;
  s->StackType = 2;
  p->Changes = false;
  Leedivinfo = p;
  p->LEEDIVstack = false;
  p->FirstFrame = 1;
  p->LastFrame = SInt16(frames);
  p->StartEnergy = SInt16(e0);
  p->EndEnergy = SInt16(e1);
  p->EnergyStep = SInt16(step);
  Getsliceparams();
  Updatetitlebar();
  SuppressLog = keepLog;
  if (m.cut) Putmovieendsearly(FileSpec, frames);
  return Finishoneimage();
}

ORVANE_READER(kFormatAvi, Openavimovie);
