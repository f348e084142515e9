/*
 * Lists the frames of a chosen folder and its direct sub-folders in tables, then opens them one at
 * a time or runs through them all to measure levels. Group 0 is the chosen folder, groups from 1
 * are its sub-folders, and files count from 1 in each. A listing has to come first, since the
 * loaders check their group and file numbers against its counts. Results travel in globals:
 * Isastrofile leaves the format code by which openFrame picks a reader, and openFrame adds each
 * new window to the astro image list.
 */
#include "astro/astrofolder.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <iterator>
#include <string>

#include "astro/astro.h"
#include "astro/loadraw.h"
#include "astro/procrecord.h"
#include "astro/rawcorrect.h"
#include "astro/rawframe.h"
#include "astro/startools.h"
#include "astro/transpose.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importparams.h"
#include "fileio/tiff/tifftags.h"
#include "importers/fits.h"
#include "state/settings.h"
#include "astro/rawplanes.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "display/closing.h"
#include "text/rename.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

bool Opennefimage();
bool Openpefimage();

namespace {

// One flag serves the folder, file and combined-frame limits, so after the first message the
// others stay silent until Listastrofolder clears it.
bool limitNoted = false;

// A listing past a table's size is cut there, with one message a run.
void noteLimit(const Str255& what) {
  if (limitNoted) return;
  limitNoted = true;
  Putmessage(what);
}

}  // namespace

// The test also sets Astroorv, which stays 0 for an unknown suffix. A .TIFF name gets a code but
// still returns false, so it is never listed as a frame.
bool Isastrofile(const FSSpec& spec) {
  Astroorv = 0;
  if (Filespechassuffix(spec, ".NEF")) Astroorv = 50;
  else if (Filespechassuffix(spec, ".PEF")) Astroorv = 53;
  else if (Filespechassuffix(spec, ".FITS")) Astroorv = 28;
  else if (Filespechassuffix(spec, ".FTS")) Astroorv = 28;
  else if (Filespechassuffix(spec, ".TIFF")) Astroorv = 75;
  return Astroorv == 28 || Astroorv == 50 || Astroorv == 53;
}

// The word may stand anywhere in the name, in either case: "Old_HIDE" is hidden, but "hidden" is
// not, as it does not contain "hide".
bool Ishiddenfolder(const FSSpec& spec) {
  std::string n = spec.name.str();
  for (char& c : n) c = char(std::tolower(UInt8(c)));
  return n.find("hide") != std::string::npos;
}

// Folders inside this one are passed over, so the listing goes one level deep.
void Listastrosubfolder(SInt16 k, const FSSpec& folder) {
  if (k < 0 || k > kMaxAstroSubfolders) return;
  Sortdir2alphanum(folder);
  Astrofolderspec[size_t(k)] = folder;
  SInt16 count = 0;
  for (SInt16 j = 1; j <= Numfilesinsortdir2; ++j) {
    const Dirrec& d = Sortdir2rec[size_t(j)];
    if (d.Isfolder || !Isastrofile(d.Fspec)) continue;
    // Tested before the count is raised, so the last slot is still filled and the message comes
    // only when there is one frame more.
    if (count == kMaxAstroFolderFiles) {
      noteLimit(Str255("Only the first ") + Long2str(kMaxAstroFolderFiles) + " frames of a folder are processed.");
      break;
    }
    Astrofilelist[size_t(k)][size_t(++count)] = d.Fspec;
  }
  Astrofilecount[size_t(k)] = count;
}

void Listastrofolder(const FSSpec& top) {
  limitNoted = false;
  Sortdiralphanum(top);
  Astrofolderspec[0] = top;
  Astrofilecount.fill(0);
  Astrofilestart.fill(0);
  Numastrosubfolders = 0;
  SInt16 count = 0;
  // Sub-folders are listed in the second listing once this one is walked.
  std::array<FSSpec, kMaxAstroSubfolders + 1> subs;
  for (SInt16 j = 1; j <= Numfilesinsortdir; ++j) {
    const Dirrec& d = Sortdirrec[size_t(j)];
    if (d.Isfolder) {
      if (Ishiddenfolder(d.Fspec)) continue;
      if (Numastrosubfolders == kMaxAstroSubfolders) {
        noteLimit(Str255("Only the first ") + Long2str(kMaxAstroSubfolders) + " folders are processed.");
        // The walk goes on, because frames of the top folder may still follow in the listing; a
        // full file table likewise still lets later folders be collected.
        continue;
      }
      subs[size_t(++Numastrosubfolders)] = d.Fspec;
    } else if (Isastrofile(d.Fspec)) {
      if (count == kMaxAstroFolderFiles) {
        noteLimit(Str255("Only the first ") + Long2str(kMaxAstroFolderFiles) + " frames of a folder are processed.");
        continue;
      }
      Astrofilelist[0][size_t(++count)] = d.Fspec;
    }
  }
  Astrofilecount[0] = count;
  for (SInt16 k = 1; k <= Numastrosubfolders; ++k) Listastrosubfolder(k, subs[size_t(k)]);
  SInt32 total = Astrofilecount[0];
  for (SInt16 k = 1; k <= Numastrosubfolders; ++k) {
    // The number of frames in all groups before this one, for the progress bar. Counts of 3, 5 and
    // 2 give starts of 0, 3 and 8.
    Astrofilestart[size_t(k)] = SInt16(Astrofilestart[size_t(k - 1)] + Astrofilecount[size_t(k - 1)]);
    total += Astrofilecount[size_t(k)];
  }
  Numastrofiles = SInt16(total);  // at most 33 x 256
}

bool Selectastrofolder() {
  Navservwintitle = "Select Folder of Astro Images";
  // When no folder is chosen, the tables of the previous listing stay as they were.
  if (!Navservchoosefolder(FolderSpec)) return false;
  Listastrofolder(FolderSpec.name.empty() ? Getfolderspec(FolderSpec) : FolderSpec);
  return true;
}

namespace {

// Steps 2 and 3 of loading a frame: the progress, the texts, the reader and
// the entry in the astro image list (the window staggered by `stagger`).
// True when the frame's own window was made; `stop` is Command-period.
bool openFrame(SInt16 g, SInt16 i, SInt16 stagger, bool& stop) {
  const FSSpec spec = Astrofilelist[size_t(g)][size_t(i)];
  FileSpec = spec;
  Updateprogressbar(SInt16(Astrofilestart[size_t(g)] + i - 1), std::max<SInt16>(Numastrofiles, 1));
  Progressboxtofront();
  // Both are cleared before the reader runs, so that a value left by the frame before cannot pass
  // for success.
  SOK = false;
  ImageIsLoaded = false;
  stop = Commandperiod();
  PicInfo* before = Info;
  // Isastrofile is called again for its side effect: the switch below needs Astroorv to be this
  // file's code, not that of the last file listed.
  if (stop || !Isastrofile(spec)) return false;
  const Str255 name(spec.name.view());
  Changeprogresstext(Str255("Loading ") + name + " from " + Str255(Astrofolderspec[size_t(g)].name.view()) + "...");
  Showmessage(Str255("\rLoading ") + name);
  const SInt32 alerts = Alertsshown;
  switch (Astroorv) {
    case 50: Opennefimage(); break;
    case 53: Openpefimage(); break;
    default: Openfitsasstack(); break;
  }
  bool made = false;
  // A frame counts only when its own window was made: never the image before.
  if (ImageIsLoaded && Info != before && Info != NoInfo) {
    Updatepicwindow();
    if (Astroframesloaded >= kMaxAstroImages) {
      noteLimit(Str255("Only ") + Long2str(kMaxAstroImages) + " frames can be combined.");
    } else {
      const SInt16 m = ++Astroframesloaded;
      Astroimagestack[m] = Info;
      Staggerastroimage(stagger);
      // The text and exposure tables have their own limit; a frame past it is still in
      // Astroimagestack and still counts as made.
      if (m <= kAstroListMax) {
        const Str255 id = Getastrofilenum(spec) + " " + Exptstr(Exifexpt) + " " + Str255(Exifdatestamp.view());
        Astroidstr[m] = Str31(id.view().substr(0, 31));
        Astroexplist[m] = Exifexpt;
      }
      made = true;
    }
  } else if (!CalcLevelsForBatch && Alertsshown == alerts) {
    // One alert a frame: the reader's own when it gave one. The levels
    // pass makes no image of a raw frame, which is no failure.
    Putmessage(Str255("The frame ") + name + " could not be opened: it is skipped.");
  }
  SOK = made;
  Domembox();
  return made;
}

}  // namespace

// Adds one frame to the list and returns true only if its window was made. Astroframesloaded is
// not reset here, so calls in a row append. Success leaves the progress box open for the next
// frame, while failure or Command-period closes it.
bool Loadastroframe(SInt16 g, SInt16 i) {
  OpeningAstroDSLR = true;
  ORVwindow = true;
  auto fail = [] {
    Closeprogressbox();
    Showmessage("  ");
    ORVwindow = OpeningAstroDSLR = false;
    return false;
  };
  if (g < 0 || g > Numastrosubfolders || i < 1 || i > Astrofilecount[size_t(g)]) return fail();
  bool stop = false;
  openFrame(g, i, 2, stop);
  const std::string title = Info != NoInfo ? Info->Title.str() : std::string();
  if (i == 1) Astrofirsttitle = Str255(title.substr(0, 4));
  if (i == Astrofilecount[size_t(g)]) Astrolasttitle = Str255(title.substr(0, 4));
  // The title is split after four characters: "DSC_0041" gives "DSC_" for the first or last title
  // and "0041" here. The length test matters because substr throws when its start lies past the
  // end.
  Astrocurrenttitle = Str255(title.size() > 4 ? title.substr(4) : std::string());
  if (!stop && SOK) {
    Showmessage("  ");
    OpeningAstroDSLR = ORVwindow = false;
    Numastroimages = Astroframesloaded;
    ++Numastrobatchimages;
    return true;
  }
  return fail();
}

SInt16 Loadastrofolder(SInt16 g) {
  ORVwindow = true;
  OpeningAstroDSLR = true;
  Openastroprogressbox();
  std::fill(std::begin(Astroimagestack), std::end(Astroimagestack), nullptr);
  std::fill(std::begin(Astrorgbstack), std::end(Astrorgbstack), nullptr);
  Astroframesloaded = 0;
  Numastroimages = 0;
  if (g < 0 || g > Numastrosubfolders) return 0;
  SInt16 frames = 0;
  for (SInt16 j = 1; j <= Astrofilecount[size_t(g)]; ++j) {
    bool stop = false;
    if (openFrame(g, j, frames, stop)) {
      ++frames;
      // Only the levels were wanted: the image goes at once, and its entry with it.
      Getridofwindow(Info);
      // The window is gone, so its pointer must not stay in the list. Astroframesloaded is not
      // lowered: the next frame takes a new slot, and the count is reset after the loop.
      Astroimagestack[size_t(Astroframesloaded)] = nullptr;
    }
    // A skipped frame left SOK false; setting it again keeps one bad frame from marking the whole
    // pass as failed.
    SOK = true;
    if (stop) {
      Closeprogressbox();
      Showmessage("  ");
      ORVwindow = OpeningAstroDSLR = false;
      Astroframesloaded = 0;
      return 0;
    }
  }
  Showmessage("  ");
  Closeprogressbox();
  OpeningAstroDSLR = ORVwindow = false;
  Astroframesloaded = 0;
  Numastroimages = 0;
  Numastrobatchimages = SInt16(Numastrobatchimages + frames);
  return frames;
}

namespace {

// The pass's own lines reach the log while the run keeps it quiet.
void passLog(const Str255& line) {
  // The caller's setting is put back afterwards, so a log that was already on stays on.
  const bool quiet = SuppressLog;
  SuppressLog = false;
  Sessionlog(line);
  SuppressLog = quiet;
}

}  // namespace

void Checkallhistograms() {
  Maxrangebatch = 0;
  for (SInt16 c = 1; c <= 3; ++c) Skyglowbatch[c] = 999;
  // The range starts reversed, with its minimum above its maximum, which marks it as not yet
  // measured.
  Batchminfits = 32760;
  Batchmaxfits = -32760;
  passLog("+");
  passLog("Check All Histograms");
  passLog("+----------------------");
  // While this is set, openFrame gives no alert for a frame that makes no window.
  CalcLevelsForBatch = true;
  for (SInt16 g = 0; g <= Numastrosubfolders; ++g) Loadastrofolder(g);
  CalcLevelsForBatch = false;
  passLog("+----------------------");
  char line[64];
  // Both ends still at their start values mean that no range was noted, and the sky glow is
  // logged. If either has changed, the MinMax line is logged in its place, never both.
  if (Batchminfits == 32760 && Batchmaxfits == -32760)
    std::snprintf(line, sizeof line, "Sky glow = %3d/%3d/%3d", int(Skyglowbatch[1]), int(Skyglowbatch[2]),
                  int(Skyglowbatch[3]));
  else
    std::snprintf(line, sizeof line, "MinMax = %6d/%6d", int(Batchminfits), int(Batchmaxfits));
  passLog(line);
  passLog("+");
}
