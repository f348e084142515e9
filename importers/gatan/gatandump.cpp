// Dump All Parameters for a Gatan image: the file it came from, listed in a
// new text window, a line for every group and value.
#include <cstdio>
#include <vector>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "importers/gatan/dm3tree.h"
#include "importers/gatan/gatan.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

using namespace oldgatan;

// Font and size of the listing, given back however the listing ends.
struct Listingfont {
  // The initializers copy the globals before the constructor body overwrites them, so the
  // destructor can put the caller's values back.
  SInt16 font = CurrentFontID, size = CurrentSize;
  Listingfont() {
    CurrentFontID = Monaco;
    CurrentSize = 9;
  }
  ~Listingfont() {
    CurrentFontID = font;
    CurrentSize = size;
  }
};

bool openWindow() {
  // This nests inside the caller's own Listingfont: it saves Monaco 9 and restores Monaco 9, so
  // lines inserted after the return still get the listing's font.
  Listingfont f;
  if (!Makenewtextwindow(Str255(Natostr(FileSpec.name)) + " parameters", 400, SInt16(Screenheight * 3 / 4)))
    return false;
  Inserttext(Natostr(FileSpec.name), true);
  Inserttext("", true);
  return true;
}

void dumpDm3() {
  Dm3walk walk(FileSpec, true);
  if (!walk.begin()) return;
  Listingfont f;
  if (!openWindow()) return;
  walk.walk(nullptr);
  std::vector<Str255>& lines = walk.lines();
  for (const char* l : {"", "End of parameters", ""}) lines.push_back(l);
  Inserttextlines(lines);
}

Str255 right(const Str255& s, size_t width) {
  std::string t(s.view());
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return Str255(t);
}

// The name is cut and then padded to 30 characters, so the type words line up. Numbers are 9 wide
// after a 6-character word and flags 5 wide after a 10-character one, so both end at column 45; a
// longer number is not cut and runs past it.
Str255 entryLine(const Entry& e) {
  Str255 l = Padwithspaces(Str255(e.name.view().substr(0, 30)), 30);
  char b[64];
  switch (e.type) {
    case Type::kText: l += "text  "; l += e.text; break;
    case Type::kLong: l += "long  "; l += right(Long2str(e.whole), 9); break;
    case Type::kShort: l += "shor  "; l += right(Long2str(e.shortValue), 9); break;
    case Type::kSingle:
      std::snprintf(b, sizeof b, "%9.2f", double(e.real));
      l += "sing  ";
      l += b;
      break;
    case Type::kBool: l += "bool      "; l += right(e.flag ? "True" : "False", 5); break;
  }
  return l;
}

void dumpOld() {
  Header h;
  if (!Readheader(h)) return;
  Reader r;
  if (!Readlist(h, r.list)) return;
  Listingfont f;
  if (!openWindow()) return;
  // Lists entries until one has no valid name; that failed read leaves the offset where it was.
  auto entries = [&] {
    Entry e;
    // Every entry moves the offset on; the bytes held bound the count.
    for (int guard = 0; guard < kListBytes && r.entry(e); ++guard) Inserttext(entryLine(e), true);
  };
  r.offset = 36;
  for (;;) {
    const SInt64 here = r.offset;
    r.groupHeader();
    if (r.group.view() == "DataBarApplied" || r.group.view() == "Acquisition Mode") {
      // These two names belong to entries that stand in front of a group header. groupHeader has
      // just read one as a header and moved on, so the offset goes back, the entries are listed,
      // and the header behind them is read.
      r.offset = here;
      entries();
      r.groupHeader();
    }
    if (!r.group.empty()) {
      Inserttext("", true);
      Inserttext(Str255("* ") + r.group, true);
      Inserttext("", true);
    }
    entries();
    if (r.nextGroup <= here) break;
    r.offset = r.nextGroup;
    if (Commandperiod()) {
      Inserttext("", true);
      Inserttext("Aborted", true);
      return;
    }
    if (r.group.empty() || r.offset > kListBytes) break;
  }
  Inserttext("", true);
  Inserttext(Str255("End of parameters : ") + Long2str(SInt32(r.offset)) + " bytes", true);
  Inserttext("", true);
}

}  // namespace

void Dogatanparamdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  // Both dumps read the file that FileSpec names. Readoldgatanimage stores version 0, which leads
  // its images to dumpOld.
  FileSpec = p->SourceFile;
  if (p->Instrument.VersionNumber > 200) dumpDm3();
  else dumpOld();
}
