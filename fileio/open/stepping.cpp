/*
 * Finds a starting file, lists its folder and opens a neighbour whose file type is wanted.
 * Getfolderinfo, Openfirstfile and Opennextfile share one course: Getcurrentfspec settles
 * CurrentFSpec, listFolderOf brings Sortdirrec in line with its folder, and entries are tested
 * against a list from Expandtypelist. CurrentFSpec is worked out anew on each call, while
 * MostRecFSpec and Fixedfolder carry a folder choice from one call to the next. FileSpec is
 * overwritten as entries are tested.
 */
#include "fileio/open/stepping.h"

#include <cctype>
#include <string>

#include "display/closing.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "state/macro.h"
#include "platform/sound/sound.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

const char* const kNoFolder = "<< No folder selected >>";
const char* const kAllTypes = "iORV BINA BMP BMPf CCDI GSHN smS1 PICT TIFF PICS MooV";

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(UInt8(c)));
  return out;
}

// A plain substring search, so list must already be in lower case, as Expandtypelist returns it.
// An empty list matches no file.
bool typeInList(OSType type, const std::string& list) {
  const std::string t = lower(Ostypetostr(type).view());
  return !t.empty() && list.find(t) != std::string::npos;
}

// A non-empty listing of the same folder is reused as it stands, so stepping through a folder does
// not sort it again for each file.
void listFolderOf(const FSSpec& file) {
  const FSSpec folder = Getfolderspec(file);
  if (Numfilesinsortdir == 0 || !Samefolder(folder, SortDirFSpec)) Sortdiralphanum(folder);
}

bool hasFile(const FSSpec& s) { return s.name.length() > 0 && s.vRefNum != 0; }

}  // namespace

void Getcurrentfspec() {
  CurrentFSpec = Emptyfspec;
  WindowPtr w = Activewindow();
  if (w) {
    const SInt16 kind = Currentwindow();
    if (kind == kImageWindowKind) {
      PicInfo* info = Getinfoforwin(w);
      if (info && info != NoInfo && info->SourceFile.vRefNum != 0) CurrentFSpec = info->SourceFile;
    } else if (kind == kTextWindowKind) {
      Textinforec* t = Gettextinfoforwin(w);
      if (t && t->Fspec.vRefNum != 0) CurrentFSpec = t->Fspec;
    }
  }
  // Fixedfolder wins even over an active window with a file of its own; otherwise MostRecFSpec
  // only fills in when the window gave none.
  if (Fixedfolder) CurrentFSpec = MostRecFSpec;
  else if (!hasFile(CurrentFSpec) && hasFile(MostRecFSpec)) CurrentFSpec = MostRecFSpec;
}

Str255 Expandtypelist(const Str255& types) {
  std::string t = lower(types.view());
  const size_t at = t.find("all");
  if (at != std::string::npos) t.replace(at, 3, lower(kAllTypes));
  return Str255(t.substr(0, 255));
}

Str255 Getfolderinfo(SInt16& count, const Str255& types) {
  count = 0;
  Getcurrentfspec();
  if (!hasFile(CurrentFSpec) || OptionKeyWasDown) {
    FSSpec folder;
    // A cancelled chooser leaves the current file alone.
    if (!Navservchoosefolder(folder)) return Str255(kNoFolder);
    // The name only has to be non-empty so that hasFile accepts the spec. MostRecFSpec keeps the
    // choice, because the next Getcurrentfspec clears CurrentFSpec.
    CurrentFSpec = Makefspecinfolder("dummy", folder);
    MostRecFSpec = CurrentFSpec;
  }
  // A cancelled chooser returns before this, so the earlier setting stays; a call without Option
  // ends the fixed folder.
  Fixedfolder = OptionKeyWasDown;
  listFolderOf(CurrentFSpec);
  const std::string list = Expandtypelist(types).str();
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    FileSpec = Sortdirrec[size_t(i)].Fspec;
    if (typeInList(Getfiletype(FileSpec), list)) ++count;
  }
  // The folder as a macro names files: its path with a closing slash.
  const Str255 folder = Slashedfolderpath(CurrentFSpec);
  return folder.empty() ? Str255(kNoFolder) : folder;
}

bool Openfirstfile(const Str255& types) {
  Getcurrentfspec();
  if (!hasFile(CurrentFSpec)) {
    FSSpec folder;
    if (!Navservchoosefolder(folder)) return false;
    CurrentFSpec = Makefspecinfolder("dummy", folder);
  }
  listFolderOf(CurrentFSpec);
  if (Numfilesinsortdir <= 0) return false;
  const std::string list = Expandtypelist(types).str();
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    FileSpec = Sortdirrec[size_t(i)].Fspec;
    if (Sortdirrec[size_t(i)].Isfolder) continue;
    if (typeInList(Getfiletype(FileSpec), list)) {
      const FSSpec spec = FileSpec;
      // The first file of a wanted type decides the result: when it fails to open, later ones are
      // not tried.
      SOK = Doopen(spec);
      return SOK;
    }
  }
  if (!Macro) SysBeep(1);
  return false;
}

bool Opennextfile(SInt16 step, const Str255& types) {
  Getcurrentfspec();
  if (CurrentFSpec.name.length() == 0) return Doopen(Emptyfspec);
  // A step of 0 would test one entry for ever.
  if (step == 0) return false;
  listFolderOf(CurrentFSpec);
  if (Numfilesinsortdir <= 0) return false;
  SInt32 pos = 0;
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i)
    if (Sortdirrec[size_t(i)].Fspec.name == CurrentFSpec.name) pos = i;
  if (pos == 0) return false;
  PicInfo* noted = Activewindow() && Currentwindow() == kImageWindowKind ? Getinfoforwin(Activewindow()) : nullptr;
  const std::string list = Expandtypelist(types).str();
  for (;;) {
    // Unwanted entries cost a whole step each: from entry 1 with step 2, a text file at 3 leads to
    // 5, not to 4.
    pos += step;
    if (pos < 1 || pos > Numfilesinsortdir) break;
    const Dirrec& entry = Sortdirrec[size_t(pos)];
    FileSpec = entry.Fspec;
    if (entry.Isfolder || !typeInList(Getfiletype(FileSpec), list)) continue;
    const FSSpec spec = FileSpec;
    // Option closes the current image; the next file still opens as an
    // image, not as text (which Option asks of Doopen).
    const bool option = OptionKeyWasDown;
    if (option && noted && noted != NoInfo) Getridofwindow(noted);
    OptionKeyWasDown = false;
    SOK = Doopen(spec);
    OptionKeyWasDown = option;
    return SOK;
  }
  if (!Macro) SysBeep(1);
  return false;
}
