/*
 * Converts a folder of image files by opening, saving and closing them one at a time.
 * Batchconversion takes its options from the header's globals, which the options box fills unless
 * a macro runs, and the box reports its outcome through the shared Itemhit. The folder is listed
 * in full before an output folder is made or a file saved, so results written beside the sources
 * are not picked up in the same run. Batchformatname serves twice: in the proposed folder name
 * while the box is open, and in the file names during the run.
 */
#include "text/batch.h"

#include <algorithm>

#include "display/closing.h"
#include "base/companion.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/channels.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kBatchDialog = 1810;
enum : SInt16 { kConvert = 1, kCancel = 2, kLoadPict = 7, kLoadTiff = 8, kLoadOrv = 9, kSavePict = 11, kSaveTiff = 12,
                kSameFolder = 14, kNewFolder = 15, kFolderName = 16, kFolderPath = 18, kChooseFolder = 23,
                kHelpButton = 24 };

Str255 Batchformatname;
// True once the user has typed in the folder name field. From then on a change of format or folder
// leaves a name that is not empty alone.
bool Nameedited = false;

// Brings the controls into line with the options; Runbatchdialog calls it before each wait for a
// click. Saving as PICT clears LoadPICT as well as dimming its box, so going back to TIFF enables
// the box but does not restore the tick.
void Updatebatchitems() {
  Setdialogcontrol(kLoadTiff, LoadTIFF);
  Setdialogcontrol(kLoadOrv, LoadORV);
  if (Batchsaveas == 1) {
    LoadPICT = false;
    Disabledialogcontrol(kLoadPict);
  } else {
    Enabledialogcontrol(kLoadPict);
  }
  Setdialogcontrol(kLoadPict, LoadPICT);
  Setdialogcontrol(kSavePict, Batchsaveas == 1);
  Setdialogcontrol(kSaveTiff, Batchsaveas == 0);
  Setdialogcontrol(kSameFolder, SaveSameAsLoad);
  Setdialogcontrol(kNewFolder, !SaveSameAsLoad);
  if (SaveSameAsLoad) HideDialogItem(Dlogref, kFolderName);
  else ShowDialogItem(Dlogref, kFolderName);
  const bool chosen = Loadfspec.vRefNum != 0;
  Setdialogtext(kFolderPath, chosen ? Abbrevpathname(Loadfspec, true, 55) : Str255("<< No Folder Selected >>"));
  Setdialogcontroltitle(kChooseFolder, chosen ? "Change Folder" : "Select Folder");
  // Convert needs at least one kind to load, a chosen folder and, for a new folder, a name.
  // Emptying the name field therefore dims the button on the next pass.
  const bool ok = (LoadPICT || LoadTIFF || LoadORV) && chosen && (SaveSameAsLoad || !Newfoldername.empty());
  if (ok) Enabledialogcontrol(kConvert);
  else Disabledialogcontrol(kConvert);
}

// For a batch folder "Scans" and TIFF the name becomes "Scans TIFF"; with no folder chosen it is
// "TIFF files". A typed name that was emptied again gets the default back.
void defaultfoldername() {
  if (Nameedited && !Newfoldername.empty()) return;
  if (Loadfspec.vRefNum != 0) {
    Newfoldername = Str255(Loadfspec.name);
    Newfoldername += " ";
    Newfoldername += Batchformatname;
  } else {
    Newfoldername = Batchformatname;
    Newfoldername += " files";
  }
}

// Returns the item that ended the box: Convert, Cancel or Choose Folder. A dialog that could not
// be shown counts as Cancel, which also ends the loop in Batchconvoptionsbox.
SInt16 Runbatchdialog() {
  Displaydialog(kBatchDialog);
  if (!Dlogref) return kCancel;
  Setdialogtext(kFolderName, Newfoldername);
  for (;;) {
    Updatebatchitems();
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kLoadPict: LoadPICT = !LoadPICT; break;
      case kLoadTiff: LoadTIFF = !LoadTIFF; break;
      case kLoadOrv: LoadORV = !LoadORV; break;
      case kSavePict:
      case kSaveTiff:
        Batchsaveas = Itemhit == kSavePict ? 1 : 0;
        Batchformatname = Batchsaveas == 1 ? "PICT" : "TIFF";
        if (!Nameedited) {
          defaultfoldername();
          Setdialogtext(kFolderName, Newfoldername);
        }
        break;
      // Radio buttons: each click chooses its own place.
      case kSameFolder: SaveSameAsLoad = true; break;
      case kNewFolder: SaveSameAsLoad = false; break;
      case kFolderName:
        Newfoldername = Getdialogtext(kFolderName);
        Nameedited = true;
        break;
      // A click on the path acts as the Choose Folder button: Itemhit is rewritten so that the
      // test after the switch leaves the loop.
      case kFolderPath: Itemhit = kChooseFolder; break;
      case kHelpButton: Dohelpbutton(); break;
      default: break;
    }
    if (Itemhit == kConvert || Itemhit == kCancel || Itemhit == kChooseFolder) break;
  }
  const SInt16 hit = Itemhit;
  Dismissdialog();
  return hit;
}

// Files that go with an image and are no image themselves. The last test matches the names
// Browsedataname gives, such as Data "Scans".
bool iscompanion(const FSSpec& spec) {
  return Filespechassuffix(spec, ".par") || Filespechassuffix(spec, ".hdr") || Fileisparamfile(spec) ||
         Fileisspectrafile(spec) || spec.name.view().substr(0, 6) == "Data \"";
}

}  // namespace

std::vector<FSSpec> Listfilesinfolder(const FSSpec& folder) {
  std::vector<FSSpec> files;
  const SInt32 dir = Getdirid(folder);
  if (dir == 0) return files;
  // Catalogue entries are asked for by index from 1 until the call fails, which is also how the
  // end of the folder shows. The parameter block is filled anew on each turn because the call
  // writes the entry's own id over ioDirID.
  for (SInt16 n = 1; n < 32767; ++n) {
    CInfoPBRec pb;
    Str255 name;
    pb.hFileInfo.ioNamePtr = name.pascal();
    pb.hFileInfo.ioVRefNum = folder.vRefNum;
    pb.hFileInfo.ioFDirIndex = n;
    pb.hFileInfo.ioDirID = dir;
    if (PBGetCatInfoSync(&pb) != noErr) break;
    if (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) continue;
    if (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) continue;
    FSSpec s;
    if (FSMakeFSSpec(folder.vRefNum, dir, name, &s) != noErr) continue;
    files.push_back(s);
  }
  // Needtoswap is given the pair in reverse: a comes first when b followed by a would have to be
  // swapped. Names that compare equal keep their catalogue order.
  std::stable_sort(files.begin(), files.end(), [](const FSSpec& a, const FSSpec& b) { return Needtoswap(b, a); });
  return files;
}

// Shows the box again after each folder choice, so the path and the default name follow the new
// folder. It returns only on Convert or Cancel, with the answer in Itemhit.
void Batchconvoptionsbox() {
  Nameedited = false;
  for (;;) {
    Batchformatname = Batchsaveas == 1 ? "PICT" : "TIFF";
    defaultfoldername();
    SInt16 hit = Runbatchdialog();
    Navservwintitle = "Select Batch Folder";
    FSSpec chosen;
    if (hit == kConvert && Loadfspec.vRefNum == 0) {
      hit = Navservchoosefolder(chosen) ? kConvert : kCancel;
      if (hit == kConvert) Loadfspec = chosen;
    }
    if (hit == kChooseFolder) {
      SOK = Navservchoosefolder(chosen);
      if (SOK) Loadfspec = chosen;
      continue;
    }
    Navservwintitle = "";
    Itemhit = hit;
    return;
  }
}

void Batchconversion() {
  if (!Macro) {
    Batchconvoptionsbox();
    if (Itemhit != kConvert) return;
  }
  if (Loadfspec.vRefNum == 0) return;
  const std::vector<FSSpec> listing = Listfilesinfolder(Loadfspec);
  FSSpec savefolder;
  if (SaveSameAsLoad) {
    savefolder = Loadfspec;
  } else {
    // A folder that cannot be made ends the run here, before Batch and the stack settings are
    // changed, so nothing has to be put back.
    Err = Makenewfolder(Newfoldername, Loadfspec, savefolder);
    if (Err != noErr) {
      Beep();
      return;
    }
  }
  Savefspec = savefolder;
  Batch = true;
  // Both stack settings are on for the run only. Inside the loop the early ways out are breaks,
  // not returns, so that the lines restoring them and clearing Batch are reached.
  const bool spm = AutoStackSPM, sam = AutoStackSAM;
  AutoStackSPM = true;
  AutoStackSAM = true;
  for (const FSSpec& entry : listing) {
    FileSpec = entry;
    const OSType kind = Getfiletype(FileSpec);
    // LoadORV covers whatever is neither PICT nor TIFF by file type, except companions. The other
    // two options go by file type alone.
    const bool load = (LoadORV && !iscompanion(FileSpec) && kind != Pictost && kind != Tiffost) ||
                      (LoadPICT && kind == Pictost) || (LoadTIFF && kind == Tiffost);
    if (!load) continue;
    Str255 line = "Converting image\r\"";
    line += Str255(FileSpec.name);
    line += "\"";
    Showmessage(line);
    ImageIsLoaded = false;
    ORVwindow = true;
    SOK = Doopen(FileSpec);
    ORVwindow = false;
    // A file that does not open ends the whole run, not just its own turn. If an image did load
    // although the open failed, its window is closed first.
    if (!ImageIsLoaded || !SOK) {
      if (ImageIsLoaded && !SOK && Activewindow()) Closeawindow(Activewindow());
      break;
    }
    if (Info->LutMode != 3) Applylookuptable();
    Saveaswhat = Batchsaveas;
    // A stack cannot go the PICT way and is saved as kind 3 instead. Saveaswhat is set afresh for
    // each file, so the next single image is a PICT again.
    if (Info->StackInfo && Batchsaveas == 1) Saveaswhat = 3;
    Batchformatname = Saveaswhat == 3 ? "stack" : Saveaswhat == 1 ? "PICT" : "TIFF";
    FSSpec target;
    if (SaveSameAsLoad) {
      // Beside the source the format is added to the name: "a.tif" is saved as "a.tif TIFF". The
      // result is cut to 63 characters, the length a Str63 file name holds. In a new folder the
      // name stays as it is.
      Str255 name = Str255(FileSpec.name);
      name += " ";
      name += Batchformatname;
      target = Makefspecinfolder(Str255(name.view().substr(0, 63)), Loadfspec);
    } else {
      target = Makefspecinfolder(Str255(FileSpec.name), savefolder);
    }
    Saveas(target);
    if (Activewindow()) Err = OSErr(Closeawindow(Activewindow()));
    // Asked only after the file is saved and its window closed, so stopping does not cut a
    // conversion short.
    if (Commandperiod()) {
      Showmessage("Batch Conversion aborted");
      break;
    }
  }
  AutoStackSPM = spm;
  AutoStackSAM = sam;
  Batch = false;
}
