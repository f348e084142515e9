/*
 * Lists the images of a chosen folder and its direct sub-folders in a table, then opens them one
 * after another and hands each to an analysis. Getallcellsfspecs fills the table, which is global:
 * row 0 is the chosen folder, the rows after it are its sub-folders, and images within a row count
 * from 1. It has to return true before Runcellsbatch walks those rows, and the progress bar and
 * remaining time use the same totals. Messages raised while a file opens are held and go to the
 * log. A stop request stays in Abortanalysis until the next run starts.
 */
#include "cells/folderbatch.h"

#include "base/heldmessages.h"

#include <algorithm>
#include <cstdio>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/heldmessages.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/progress.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "cells/cellrun.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "platform/events/events.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/folders.h"
#include "text/rename.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"

namespace {

// Shown after the progress text while a batch runs.
Str255 gRemaining;

// The caller's text must end with an opening quote, because the closing one is added here.
void tooMany(const char* what, const Str255& folderName, SInt32 limit) {
  Messagestr = Str255(what) + folderName + "' exceeds maximum of " + Long2str(limit) + ".";
  Putmessage(Messagestr);
}

// Matches "hide" or "Hide" anywhere in the name, in just these two spellings: "to hide" is left
// out, "HIDE" is listed.
bool Folderishidden(const Str255& name) {
  const std::string_view n = name.view();
  return n.find("hide") != std::string_view::npos || n.find("Hide") != std::string_view::npos;
}

// Fills row k of the table. It takes fewer kinds than the chosen folder does: Pictost and Iorvost
// files count there but not here. A folder over the limit keeps its first kCellsMaxFiles images
// and the listing goes on with the next folder.
void Listsubfolderimages(SInt16 k, const FSSpec& folder) {
  Sortdir2alphanum(folder);
  Cellsfolderspec[size_t(k)] = folder;
  SInt16 n = 0;
  for (SInt16 j = 1; j <= Numfilesinsortdir2; ++j) {
    const Dirrec& d = Sortdir2rec[size_t(j)];
    if (d.Isfolder || (d.Ftype != Tiffost && d.Ftype != Movost && d.Ftype != Aviost)) continue;
    if (n >= kCellsMaxFiles) {
      tooMany("Number of files in folder '", folder.name, kCellsMaxFiles);
      break;
    }
    Cellssortdirrec[size_t(k)][size_t(++n)] = Dirrec{d.Fspec};
  }
  Cellsnumfilesinfolder[size_t(k)] = n;
}

// Progressstr itself never receives the remaining time, so dots appended later land before it and
// not after it.
void showProgress() {
  Str255 shown = Progressstr;
  if (gRemaining.length()) shown = shown + gRemaining;
  Changeprogresstext(shown);
}

// Compares addresses and does not look into p, so it can be asked about an image that may have
// been closed meanwhile.
bool Isopenimage(const PicInfo* p) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

bool sameFolder(const FSSpec& a, const FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name == b.name;
}

// The listing of folder, unless it is the one listed already.
void listOnce(const FSSpec& folder) {
  if (!sameFolder(SortDirFSpec, folder) || Numfilesinsortdir == 0) Sortdiralphanum(folder);
}

// Files and folders share one sorted listing, and just the direct neighbour is tried. At either
// end of the listing, or next to a file, folder stays as it was.
void Siblingfolder(SInt16 direction, FSSpec& folder) {
  const FSSpec parent = Getfolderspec(folder);
  listOnce(parent);
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    const Dirrec& d = Sortdirrec[size_t(i)];
    if (!d.Isfolder || d.Fspec.name != folder.name) continue;
    const SInt32 j = i + direction;
    if (j >= 1 && j <= Numfilesinsortdir && Sortdirrec[size_t(j)].Isfolder) folder = Sortdirrec[size_t(j)].Fspec;
    return;
  }
}

void Firstsubfolder(FSSpec& folder) {
  listOnce(folder);
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    if (Sortdirrec[size_t(i)].Isfolder) {
      folder = Sortdirrec[size_t(i)].Fspec;
      return;
    }
  }
}

}  // namespace

bool Getallcellsfspecs() {
  FolderSpec = CellsLoadFolder;
  if (Emptyorerror(FolderSpec)) {
    Navservwintitle = DoingMCA ? "Select Folder of AVI Videos" : "Select Folder of Images";
    FSSpec chosen;
    if (!Navservchoosefolder(chosen)) return false;
    FolderSpec = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  }
  const FSSpec top = FolderSpec;
  Sortdiralphanum(top);
  Cellsfolderspec[0] = top;
  // Counts of an earlier, longer listing would otherwise remain in the rows this one does not
  // reach.
  Cellsnumfilesinfolder.fill(0);
  Cellsnumfilesinprev.fill(0);
  Cellsnumfolders = 0;
  SInt16 n = 0;
  // The listing of the chosen folder is read to its end before a sub-folder
  // is listed: the sub-folder listing uses the second table.
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    const Dirrec d = Sortdirrec[size_t(i)];
    const bool image = !d.Isfolder && (d.Ftype == Tiffost || d.Ftype == Pictost || d.Ftype == Movost || d.Ftype == Aviost || d.Ftype == Iorvost);
    if (image) {
      // The break ends the whole listing, so sub-folders sorted after this point are not listed
      // either; the call still returns true with the images found so far.
      if (n >= kCellsMaxFiles) {
        tooMany("Number of files in folder '", top.name, kCellsMaxFiles);
        break;
      }
      Cellssortdirrec[0][size_t(++n)] = Dirrec{d.Fspec};
    } else if (d.Isfolder && !Folderishidden(d.Fspec.name)) {
      if (Cellsnumfolders >= kCellsMaxFolders) {
        tooMany("Number of folders in '", top.name, kCellsMaxFolders);
        // The totals below are not computed on this path, so the table must not be run after a
        // false.
        return false;
      }
      ++Cellsnumfolders;
      Listsubfolderimages(Cellsnumfolders, d.Fspec);
    }
  }
  Cellsnumfilesinfolder[0] = n;
  Cellsnumfilesinprev[0] = 0;
  // Running totals: entry k is the number of images before row k, and one entry past the last
  // folder holds the total. Counts of 0, 3 and 4 give 0, 0, 3, 7.
  for (SInt16 k = 1; k <= Cellsnumfolders + 1; ++k)
    Cellsnumfilesinprev[size_t(k)] = SInt16(Cellsnumfilesinprev[size_t(k - 1)] + Cellsnumfilesinfolder[size_t(k - 1)]);
  Cellstotalnumimages = Cellsnumfilesinprev[size_t(Cellsnumfolders + 1)];
  Longestfilename = 0;
  Longestfoldername = 0;
  for (SInt16 k = 0; k <= Cellsnumfolders; ++k) {
    const SInt16 count = Cellsnumfilesinfolder[size_t(k)];
    for (SInt16 j = 1; j <= count; ++j)
      Longestfilename = std::max<SInt16>(Longestfilename, SInt16(Removesuffix(Cellssortdirrec[size_t(k)][size_t(j)].Fspec.name).length()));
    if (count > 0) Longestfoldername = std::max<SInt16>(Longestfoldername, SInt16(Cellsfolderspec[size_t(k)].name.length()));
  }
  return true;
}

void Nudgefolder(SInt16 direction, FSSpec& folder) {
  if (direction != -1 && direction != 1) return;
  if (Emptyorerror(folder)) return;
  if (!OptionKeyWasDown) Siblingfolder(direction, folder);
  else if (direction == -1) folder = Getfolderspec(folder);
  else Firstsubfolder(folder);
}

// Once set, the request is not polled again, so it outlasts the key press and every later call in
// the run returns true.
bool Abortbrisca() {
  if (Abortanalysis) return true;
  Abortanalysis = Commandperiod();
  return Abortanalysis;
}

// FileSpec must already name the image. Above 32 characters the top folder is dropped, but the
// shorter form is used whatever its length.
void Makeprogressstr(SInt16 folder, SInt16 image) {
  folder = SInt16(std::clamp<SInt32>(folder, 0, 50));
  const Str255 top = Cellsfolderspec[0].name;
  const Str255 file = FileSpec.name;
  Str255 text;
  if (folder == 0) {
    text = top + " / " + file;
    if (text.length() > 32) text = file;
  } else {
    const Str255 sub = Cellsfolderspec[size_t(folder)].name;
    text = top + " / " + sub + " / " + file;
    if (text.length() > 32) text = sub + " / " + file;
  }
  Progressstr = text + " ";
  showProgress();
  // Counts the images finished before this one: with 3 images in earlier rows, image 2 gives 4.
  const SInt32 done = Cellsnumfilesinprev[size_t(folder)] + image - 1;
  Updateprogressbar(SInt16(std::clamp<SInt32>(done, 0, 32767)), SInt16(std::clamp<SInt32>(Cellstotalnumimages, 0, 32767)));
}

void Appenddottoprogress() {
  Progressstr = Progressstr + " .";
  showProgress();
}

void Reportfolderwithoutimages() {
  Putmessage(Str255("The folder \"") + CellsLoadFolder.name + "\" and its sub-folders hold no images to analyse.");
}

Str255 Remainingtimetext(SInt32 done, SInt32 total, UInt32 ticks) {
  // With nothing done there is no rate to divide by, and with nothing left there is no time to
  // show.
  if (done <= 0 || total <= done) return Str255("");
  // There are 60 ticks to a second: 1 of 3 images in 600 ticks is 10 s each, so the two left give
  // "0:20 left".
  const double perImage = double(ticks) / 60.0 / double(done);
  const SInt32 seconds = Roundaway(perImage * double(total - done));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d left", int(seconds / 60), int(seconds % 60));
  return Str255(buf);
}

std::string Heldtext(const std::vector<Str255>& said) {
  std::string text;
  for (const Str255& m : said) {
    std::string t = m.str();
    for (char& c : t)
      if (c == '\r') c = ' ';
    text += (text.empty() ? "" : "; ") + t;
  }
  return text;
}

Cellsbatchresult Runcellsbatch(const Str255& title, const std::function<bool(const Cellsbatchitem&)>& analyse,
                               const Cellsbatchfolderhooks& hooks) {
  Cellsbatchresult result;
  Abortanalysis = false;
  gRemaining = Str255("");
  Openprogressbox(title, true);
  const UInt32 start = TickCount();
  SInt32 done = 0;
  for (SInt16 k = 0; k <= Cellsnumfolders && !result.aborted; ++k) {
    const bool holds = Cellsnumfilesinfolder[size_t(k)] > 0;
    // A refusal by the start step counts as aborted only if a stop was requested; otherwise the
    // run just ends.
    if (holds && hooks.start && !hooks.start(k)) {
      result.aborted = Abortanalysis;
      break;
    }
    bool ended = false;
    for (SInt16 i = 1; i <= Cellsnumfilesinfolder[size_t(k)]; ++i) {
      if (Abortbrisca()) {
        result.aborted = true;
        break;
      }
      const FSSpec spec = Cellssortdirrec[size_t(k)][size_t(i)].Fspec;
      // Makeprogressstr reads the file name from here, so this comes first.
      FileSpec = spec;
      Makeprogressstr(k, i);
      PicInfo* before = Info;
      const SInt16 npics = Npics;
      // A file that does not open leaves the previous image current: it is
      // reported and skipped, never analysed under the new name.
      // The run is unattended: what the open would say in an alert goes
      // into the log, with the file's name, and the run goes on.
      Holdmessages();
      // A true result from Doopen is not enough: a different current image or a larger window
      // count must confirm it.
      const bool opened = Doopen(spec) && Info != NoInfo && (Info != before || Npics > npics);
      const std::vector<Str255> said = Takeheldmessages();
      // Skipped files count too, so that the remaining time is reckoned against the total of the
      // whole table.
      ++done;
      if (!opened || !said.empty()) {
        // DoingBRISCA is on just for the log call and then gets the caller's value back.
        const bool log = DoingBRISCA;
        DoingBRISCA = true;
        const std::string why = Heldtext(said);
        std::string line = opened ? "+" : "+Could not open ";
        line += spec.name.str();
        if (opened || !why.empty()) {
          line += ": ";
          line += why;
        }
        if (!opened) line += "; skipped.";
        Diagnosticlog(Str255(line.c_str()));
        DoingBRISCA = log;
      }
      if (!opened) {
        ++result.skipped;
      } else {
        // Kept because the analysis may make another image current, or close this one; Changes is
        // read only once the image is known to be open.
        PicInfo* image = Info;
        ++result.analysed;
        const bool goOn = analyse(Cellsbatchitem{k, i});
        if (Isopenimage(image) && !image->Changes) Getridofwindow(image);
        if (!goOn) {
          // An analysis can end the run without a stop request; that is not reported as aborted,
          // and the folder's end step is passed over either way.
          result.aborted = Abortanalysis;
          ended = true;
          break;
        }
      }
      gRemaining = Str255(" ") + Remainingtimetext(done, Cellstotalnumimages, TickCount() - start);
      showProgress();
    }
    if (ended) break;
    // A stopped folder gets no summary: the run ends at the next check.
    if (holds && hooks.end && !result.aborted) hooks.end(k);
  }
  // Progress text shown after the run must not carry its last remaining time.
  gRemaining = Str255("");
  Closeprogressbox();
  return result;
}
