/*
 * Works out file names from other file names and decides by type and name whether a file is an
 * image to open. Findfilenum is the core: the parameter and spectra tests call it with an empty
 * new label for its yes or no, and Fileisimage refuses whatever they accept. Findcompanion
 * searches the disk for a name, while Addbeforefilesuffix changes the title of the active image,
 * not a file.
 */
#include "base/companion.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "state/init.h"

bool Isdigitchar(char c) { return c >= '0' && c <= '9'; }

FSSpec Findcompanion(const FSSpec& spec, const Str255& name) {
  const FSSpec exact = Replacename(spec, name);
  if (Fileexists(exact)) return exact;
  const std::string folder = DirIDToPath(spec.vRefNum, spec.parID);
  if (folder.empty()) return exact;
  auto folded = [](std::string_view s) {
    std::string t(s);
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return t;
  };
  const std::string want = folded(exact.name.view());
  std::vector<FSSpec> hits;
  std::error_code ec;
  // The error_code forms keep a folder that cannot be read from throwing; the loop just ends, and
  // names found before that still count.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    FSSpec s;
    if (FSSpecFromPath(it->path().string(), &s) != noErr) continue;
    if (folded(s.name.view()) == want) hits.push_back(s);
  }
  if (hits.empty()) return exact;
  // Directory order is unspecified, so taking the lowest name gives the same file on every run.
  return *std::min_element(hits.begin(), hits.end(),
                           [](const FSSpec& a, const FSSpec& b) { return a.name.view() < b.name.view(); });
}

// Only the first place where label occurs is tried, with case significant. For x.ta007 and tp, the
// digits run from 007 to the end, two zeros are skipped and x.tp7 results. When false is returned,
// out is not touched.
bool Findfilenum(const Str255& label, const Str255& newlabel, const FSSpec& spec, FSSpec& out) {
  const std::string name(spec.name.view());
  const std::string lab(label.view());
  const size_t p = lab.empty() ? 0 : name.find(lab);
  if (p == std::string::npos) return false;
  const size_t start = p + lab.size();
  size_t end = start;
  while (end < name.size() && Isdigitchar(name[end])) ++end;
  if (end == start) return false;
  // The number is written back without its leading zeros; as text, so that
  // a run too long for a 32-bit number keeps its digits.
  size_t first = start;
  while (first + 1 < end && name[first] == '0') ++first;
  Str255 newname = Str255(name.substr(0, p));
  newname = newname + newlabel;
  newname = newname + Str255(name.substr(first, end - first));
  newname = newname + Str255(name.substr(end));
  out = spec;
  // A longer new label can push the name past 63 characters; the end is then cut off.
  out.name = Str63(newname.view().substr(0, 63));
  return true;
}

bool Fileisparamfile(const FSSpec& spec) { return Findfilenum(Paramidstr, Str255(), spec, Tempfspec); }
bool Fileisspectrafile(const FSSpec& spec) { return Findfilenum(Spectraidstr, Str255(), spec, Tempfspec); }

bool Fileisimage(const FSSpec& spec, OSType type) {
  // Every test runs, so Err and Tempfspec change with each call.
  const bool listed = Filetypeisimage(type);
  const bool instrument = Getfiletype(spec) == Iorvost;
  const Str255 name(spec.name.view());
  const bool par = Hassuffix(name, ".par");
  const bool hdr = Hassuffix(name, ".hdr");
  const bool param = Fileisparamfile(spec);
  const bool spectra = Fileisspectrafile(spec);
  // The name has the last word: a listed type does not save a .par, .hdr or companion file.
  return (listed || instrument) && !par && !hdr && !param && !spectra;
}

void Addbeforefilesuffix(const Str255& text) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  auto insert = [&](size_t n) {
    const std::string t(p->Title.view());
    const std::string ext = t.substr(t.size() - n);
    // Tempstr is overwritten before text is read, so text must not be Tempstr itself.
    Tempstr = Str255(t.substr(0, t.size() - n));
    p->Title = Str31((Tempstr + text + Str255(ext)).view().substr(0, MaxTitle));
  };
  if (Hassuffix(p->Title, ".tiff")) insert(5);
  if (Hassuffix(p->Title, ".NEF") || Hassuffix(p->Title, ".PEF")) insert(4);
  Updatetitlebar();
  Updatewindowsmenuitem();
}
