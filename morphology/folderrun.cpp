/*
 * Drives an analysis over a list of folders and holds the helpers its steps share. Runfolders
 * settles the folder choice and unsaved results first, opens the log, then hands Runcellsbatch the
 * callbacks of a Folderrunkind, which do the actual analysis. Data passes mostly through globals:
 * Info and FileSpec for the current image, the file counts for the time estimate, and the flags
 * that hold back log and messages. Several functions here change those flags or Info, so the order
 * of calls matters.
 */
#include "morphology/folderrun.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/heldmessages.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "measure/results.h"
#include "morphology/blink.h"
#include "morphology/folderstats.h"
#include "morphology/parasites.h"
#include "morphology/runlog.h"
#include "platform/events/events.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {
bool gFirstimage = true;
// Size and depth of the image checked last; they mean nothing while gFirstimage is true.
SInt32 gWidth = 0, gHeight = 0, gDepth = 0;
}  // namespace

bool Offerunsavedresults() {
  if (!UnsavedResults) return true;
  Resetcounter();  // asks; Cancel leaves the results unsaved and as they were
  return !UnsavedResults;
}

void Resetimagesizecheck() { gFirstimage = true; }

void Checkimagesize() {
  const PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  // A stack counts 8 bits per slice, so three slices give 24 and differ from a plain image of the
  // same width and height.
  const SInt32 depth = p->StackInfo ? SInt32(p->StackInfo->nSlices) * 8 : 8;
  if (gFirstimage) {
    gFirstimage = false;
  } else if (depth != gDepth || p->ImageWidth != gWidth || p->ImageHeight != gHeight) {
    Diagnosticlog("+");
    Diagnosticlog("+* * *  Image size and/or bit depth changed  * * *");
    Diagnosticlog("+");
    Playsound(9640);
  }
  // Stored after each check, so an image is compared with the one before it, not with the first:
  // sizes A, B, B, A log two changes.
  gWidth = p->ImageWidth;
  gHeight = p->ImageHeight;
  gDepth = depth;
}

void Savemaps(PicInfo* map, const FSSpec& folder) {
  if (!map || map == NoInfo || Emptyorerror(folder)) return;
  PicInfo* keep = Info;
  Info = map;
  const Str255 name = Str255(map->Title.view());
  // The saves are copies of the map: its window keeps its own title, not
  // the name of the last file written.
  const Str31 title = map->Title;
  if (CellsSavePICT) {
    Saveaswhat = 1;
    // When no file spec can be had, only this format is skipped; the TIFF is still tried, and Info
    // is put back in either case.
    const FSSpec spec = Freshfspec(folder, name, ".pct");
    if (!Emptyorerror(spec)) Saveas(spec);
  }
  if (CellsSaveTIFF) {
    Saveaswhat = 0;
    const FSSpec spec = Freshfspec(folder, name, ".tif");
    if (!Emptyorerror(spec)) Saveas(spec);
  }
  if (map->Title.view() != title.view()) {
    map->Title = title;
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Info = keep;
}

void Showtimeremaining(SInt16 n, const Str255& title, SInt32 result) {
  Suppressmessages = false;
  const SInt64 done = SInt64(Filesdoneinprevfolders) + n;
  const SInt64 total = Cellstotalnumimages;
  // Ticks are sixtieths of a second. With 10 of 40 images done in 1200 ticks, each took 120, so
  // the 30 left need 3600.
  const double elapsed = double(SInt64(TickCount()) - SInt64(Cellsstartticks));
  const double left = done > 0 ? elapsed / double(done) * double(total - done) : 0;
  Messagestr = title + "  " + Numw(result, 1) + "\r\rTime remaining = " + Remainingtext(left);
  Showmessage(Messagestr);
  // Messages are suppressed on return, whatever the flag was before the call.
  Suppressmessages = true;
}

Str255 Remainingtext(double ticksLeft) {
  const SInt64 r = Roundaway64(std::max(ticksLeft, 0.0));
  const SInt64 s = r / 60;
  if (s <= 59) return Numw(s, 2) + " s";
  // Whole minutes plus one: 60 s and 119 s both read 2 min.
  return Numw(s / 60 + 1, 2) + " min";
}

namespace {
// Rounds up, so 1025 bytes read 2 K; the cap keeps the value within SInt32.
Str255 kilobytes(SInt64 bytes) { return Long2str(SInt32(std::min<SInt64>((bytes + 1023) / 1024, 1 << 30))) + " K"; }
}  // namespace

Str255 Bufferlack(const PicInfo* p) {
  if (!p || p == NoInfo) return "";
  const SInt64 need = SInt64(p->ImageSize);
  const struct {
    Ptr block;
    SInt32 size;
    const char* name;
  } buffers[] = {{Undobuf, Undobufsize, "undo buffer"}, {Clipbuf, Clipbufsize, "clipboard buffer"}};
  for (const auto& b : buffers) {
    // The first lack found is the one reported, undo before clipboard; a buffer of exactly the
    // image's size is enough.
    if (!b.block) return Str255("there is no ") + b.name + " (too little memory when Orvane started)";
    if (b.size < need)
      return Str255("the image (") + kilobytes(need) + ") is larger than the " + b.name + " (" + kilobytes(b.size) +
             ")";
  }
  return "";
}

Str255 Bufferadvice(const Str255& lack) {
  // Depends on the opening words of Bufferlack's text; rewording them there would change the
  // advice given here.
  if (lack.view().starts_with("there is no"))
    return "Close other programs or lower the Buffer size in Undo Options (Option-Undo), then restart Orvane.";
  return "Raise the Buffer size in Undo Options (Option-Undo), then restart Orvane.";
}

bool Analyseunattended(const std::function<bool()>& analyse) {
  const Str255 name = FileSpec.name;  // saving the map names another file
  Holdmessages();
  const bool goOn = analyse();
  // If analyse called Logleftout, the messages up to then are already in the image's row, and only
  // later ones arrive here.
  const std::string said = Heldtext(Takeheldmessages());
  if (!said.empty()) Diagnosticlog(Str255("+") + name + ": " + Str255(said.c_str()));
  return goOn;
}

void Logleftout(const Str255& row, const Str255& verb, const Str255& lack, bool memoryshort) {
  Str255 why = lack;
  if (why.empty() && memoryshort) why = "too little memory for its work images";
  // What a folder run's steps said in alerts (held) goes into the row; the
  // memory message is said by the row's own words.
  if (!Cellsingleimage) {
    std::vector<Str255> held = Takeheldmessages();
    Holdmessages();
    std::erase(held, Memorymessagetext());
    const std::string said = Heldtext(held);
    if (!said.empty()) why = why.empty() ? Str255(said.c_str()) : why + "; " + Str255(said.c_str());
  }
  if (why.empty()) why = "a work image could not be made";
  Diagnosticlog(row + verb + ": " + why);
}

bool Reportnoimages() {
  if (Cellstotalnumimages > 0) return false;
  // Undoes the suppression Runfolders set, since that returns at once when this is true.
  SuppressLog = false;
  Reportfolderwithoutimages();
  return true;
}

void Runfolders(const Folderrunkind& kind) {
  SuppressLog = true;
  if (!Getallcellsfspecs() || !Offerunsavedresults()) {
    SuppressLog = false;
    return;
  }
  // A folder without images: nothing to analyse, and no log or tables that
  // would read like a finished run.
  if (Reportnoimages()) return;
  Slogarrayonreset();
  DoingBRISCA = true;
  if (!SessionLogInfo) Makesessionlog();
  kind.header();
  Savesessionlog();
  kind.start();
  Resetimagesizecheck();
  Cellsbatchfolderhooks hooks;
  hooks.start = [&](SInt16 k) {
    // Showtimeremaining adds its n to this: with 12 files in earlier folders, the third image here
    // counts as 15 done.
    Filesdoneinprevfolders = Cellsnumfilesinprev[size_t(k)];
    Cellsnumfiles = Cellsnumfilesinfolder[size_t(k)];
    // Entries of files that do not open stay absent, never an earlier image's.
    Clearfolderentries();
    kind.folderheader(k);
    // Read after folderheader, so an abort raised there counts.
    return !Abortanalysis;
  };
  hooks.end = [&](SInt16 k) {
    kind.summarise(k);
    Savesessionlog();
    if (k < Cellsnumfolders) Savecrashlog();
  };
  Runcellsbatch(kind.title, [&](const Cellsbatchitem& item) {
    // Set before the analysis runs, because saving a map changes FileSpec.
    Cellsfileprefix = Removesuffix(FileSpec.name);
    return kind.image(item);
  }, hooks);
  kind.end();
  if (SoundAttention) Playsound(9640);
  if (DoBlinkComparator) {
    Blinkcomparator(CellsLoadFolder, CellsSaveFolder);
  } else {
    Lastblinkfolder1 = CellsLoadFolder;
    Lastblinkfolder2 = CellsSaveFolder;
  }
}
