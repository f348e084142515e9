/*
 * Renames the files of one folder by exchanging the identifier label in their names, for four
 * kinds of file. Renamefiles runs the dialog, asks for a folder if needed, has the renames
 * gathered and carried out, and then swaps the old and new labels if the box was ticked. A kind is
 * an index from 0 to 3, shared by the label tables, the counters and the dialog items. The labels
 * are globals edited in place, so what was typed stays even after Cancel.
 */
#include "text/rename.h"

#include <vector>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/companion.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "fileio/fileioglobals.h"
#include "state/init.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

constexpr SInt16 kRenameDialog = 2060;
// Items 4 to 7 hold the current labels and 8 to 11 the new ones, in the order of the kinds, so
// item 9 is the new label of kind 1, parameters. The range tests in the dialog loop need kSwapBox
// to follow directly.
enum : SInt16 { kRenameHere = 1, kRenameCancel = 2, kRenameChoose = 3, kFirstLabel = 4, kFirstNewLabel = 8,
                kSwapBox = 12 };
constexpr SInt32 kMaxRenames = 256;

bool Swaplabels = false;

struct Kindcount {
  SInt16 total = 0, images = 0, parameters = 0, spectra = 0, friction = 0, failed = 0;
};

// The labels of the four kinds, in the order image, parameter, spectra, friction.
Str31* currentlabel(int k) {
  static Str31* const labels[] = {&Imageidstr, &Paramidstr, &Spectraidstr, &Frictionidstr};
  return labels[k];
}
Str255* newlabel(int k) {
  static Str255* const labels[] = {&Newimageidstr, &Newparamidstr, &Newspectraidstr, &Newfrictionidstr};
  return labels[k];
}
SInt16& kindcounter(Kindcount& c, int k) {
  SInt16* counters[] = {&c.images, &c.parameters, &c.spectra, &c.friction};
  return *counters[k];
}

void Showrenameitems() {
  for (int k = 0; k < 4; ++k) {
    Setdialogtext(SInt16(kFirstLabel + k), Str255(*currentlabel(k)));
    Setdialogtext(SInt16(kFirstNewLabel + k), *newlabel(k));
  }
  Setdialogcontrol(kSwapBox, Swaplabels ? 1 : 0);
  if (FolderSpec.vRefNum == 0) Disabledialogcontrol(kRenameHere);
  else Enabledialogcontrol(kRenameHere);
}

// Both sets must pass before a rename button can close the dialog; otherwise the loop goes on and
// the user can correct them.
bool labelsok() {
  return Identifiersok(Str31(*newlabel(0)), Str31(*newlabel(1)), Str31(*newlabel(2)), Str31(*newlabel(3))) &&
         Identifiersok(Imageidstr, Paramidstr, Spectraidstr, Frictionidstr);
}

SInt16 Renamefilesdialog() {
  Displaydialog(kRenameDialog);
  // With no dialog the answer is Cancel, so nothing gets renamed.
  if (!Dlogref) return kRenameCancel;
  SOK = false;
  Swaplabels = false;
  Showrenameitems();
  for (;;) {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit >= kFirstLabel && Itemhit < kFirstNewLabel) {
      *currentlabel(Itemhit - kFirstLabel) = Str31(Getdialogstr31());
    } else if (Itemhit >= kFirstNewLabel && Itemhit < kSwapBox) {
      *newlabel(Itemhit - kFirstNewLabel) = Getdialogstr31();
    } else if (Itemhit == kSwapBox) {
      Swaplabels = !Swaplabels;
      Setdialogcontrol(kSwapBox, Swaplabels ? 1 : 0);
    } else if (Itemhit == kRenameCancel) {
      break;
    } else if ((Itemhit == kRenameHere || Itemhit == kRenameChoose) && labelsok()) {
      break;
    }
  }
  SInt16 hit = Itemhit;
  // With no folder chosen yet, the answer turns into Choose, so the caller asks for one before it
  // scans.
  if (hit == kRenameHere && FolderSpec.vRefNum == 0) hit = kRenameChoose;
  Dismissdialog();
  return hit;
}

void Reportrenamefailure(const FSSpec& from, const FSSpec& to, Kindcount& c) {
  Messagestr = "The file \"";
  Messagestr += Str255(from.name);
  Messagestr += "\" cannot be renamed \"";
  Messagestr += Str255(to.name);
  Messagestr += "\" as this filename already exists.";
  Putmessage(Messagestr);
  ++c.failed;
  for (int k = 0; k < 4; ++k)
    if (!currentlabel(k)->empty() && from.name.view().find(currentlabel(k)->view()) != std::string_view::npos)
      --kindcounter(c, k);
}

void Reportrenamecounts(const Kindcount& c) {
  Str255 t = " Files renamed: ";
  t += Realtostring(c.total, 2, 0);
  t += "\r\r        images: ";
  t += Realtostring(c.images, 2, 0);
  t += "\r    parameters: ";
  t += Realtostring(c.parameters, 2, 0);
  t += "\r       spectra: ";
  t += Realtostring(c.spectra, 2, 0);
  t += "\r      friction: ";
  t += Realtostring(c.friction, 2, 0);
  t += "\r        failed: ";
  t += Realtostring(c.failed, 2, 0);
  Showmessage(t);
}

// Gathers first and renames afterwards. Files are fetched by their position in the folder, and a
// rename during the walk could shift the positions, so that a file is skipped or met twice.
void Renamefilesinfolder(const FSSpec& folder) {
  Kindcount c;
  struct Rename {
    FSSpec from, to;
    int kind;
  };
  std::vector<Rename> renames;
  for (SInt16 n = 1; n < 32767; ++n) {
    FInfo info;
    FileSpec = Indexfileinfolder(folder, n, info);
    if (!Validfspec(FileSpec)) break;
    for (int k = 0; k < 4 && SInt32(renames.size()) < kMaxRenames; ++k) {
      // Equal labels would rename a file to its own name, so that kind is passed over.
      if (currentlabel(k)->view() == newlabel(k)->view()) continue;
      FSSpec to;
      if (!Findfilenum(Str255(*currentlabel(k)), *newlabel(k), FileSpec, to)) continue;
      renames.push_back(Rename{FileSpec, to, k});
      ++c.total;
      ++kindcounter(c, k);
    }
    // Command-period ends only the gathering; the renames listed so far are still carried out.
    if (SInt32(renames.size()) >= kMaxRenames || Commandperiod()) break;
  }
  for (const Rename& r : renames) {
    Err = FSpRename(&r.from, Str255(r.to.name));
    if (Err == dupFNErr) {
      Reportrenamefailure(r.from, r.to, c);
    } else if (Err != noErr) {
      // Not renamed, so not counted as renamed either (the item may have
      // gone, or have been renamed already under an earlier label).
      --c.total;
      --kindcounter(c, r.kind);
    }
  }
  Reportrenamecounts(c);
}

}  // namespace

void Renamefiles() {
  const SInt16 hit = Renamefilesdialog();
  if (hit == kRenameCancel) return;
  if (hit == kRenameChoose) {
    Navservwintitle = "Select Folder";
    FSSpec chosen;
    // Cancelling the choice leaves FolderSpec on the earlier folder and the labels unswapped.
    if (!Navservchoosefolder(chosen)) return;
    FolderSpec = chosen;
  }
  Renamefilesinfolder(FolderSpec);
  // Swapped labels let the next run turn the names back: after a run from "im" to "sc", the fields
  // offer "sc" to "im".
  if (Swaplabels) {
    for (int k = 0; k < 4; ++k) {
      const Str31 now = *currentlabel(k);
      *currentlabel(k) = Str31(*newlabel(k));
      *newlabel(k) = Str255(now);
    }
  }
}
