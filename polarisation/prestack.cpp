/*
 * Prepares prestacks from raw stacks and saves both prestacks and KVP stacks. Prepkvpstack runs
 * the main chain: Openrawstack loads the file and checks its slice count, Correctrawstack changes
 * the raw pixels and sets Kestraborder, Makeprestack rearranges and crops, and Saveasprestack
 * writes the result. The steps hand over through globals (Info, Kestrarawinfo, Prestackinfo,
 * FileSpec), so their order matters, and Info is set again before calls that work on the current
 * image. Makestackanazincstack and Saveimagesaskvpstack are the two ways to a KVP stack; both end
 * in Saveaskvpstack.
 */
#include "polarisation/prestack.h"

#include <algorithm>
#include <string>

#include "base/keys.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "display/drawing.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/logblocks.h"
#include "polarisation/masks.h"
#include "fileio/open/channels.h"
#include "polarisation/luttables.h"
#include "polarisation/rawcorrections.h"
#include "polarisation/setupdialogs.h"
#include "display/slicepixels.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

bool opened = false, cancelled = false;

void dashLine() { Kestralog(kLogPlain, Kestrarule() + "\r"); }

bool exists(const FSSpec& spec) {
  FInfo info;
  return FSpGetFInfo(&spec, &info) == noErr;
}

// Saves the current image as name in FileSpec's folder: never over another
// file without asking (the save dialog then offers the name); true when the
// image's file is a new one afterwards.
bool saveNamed(const Str255& name, Str63& saved) {
  PicInfo* p = Info;
  FSSpec target{FileSpec.vRefNum, FileSpec.parID, Str63(name)};
  Saveaswhat = 0;
  // A volume number of 0 means FileSpec names no folder. In that case, or when the name is taken,
  // the target keeps only the name, with volume and folder 0.
  const bool named = target.vRefNum != 0 && !exists(target);
  if (!named) target = FSSpec{0, 0, Str63(name)};
  // A copy, whereas after is a reference: Saveas may change SourceFile, and the old value is
  // needed to tell whether it did.
  const FSSpec before = p->SourceFile;
  const SInt32 alerts = Alertsshown;
  Saveas(target);
  // Any alert shown during the save counts as its failure, and the image may no longer be open.
  if (!Infoexists(p) || Alertsshown != alerts) return false;
  const FSSpec& after = p->SourceFile;
  const bool moved = after.vRefNum != before.vRefNum || after.parID != before.parID || after.name.view() != before.name.view();
  // An unnamed save can be cancelled, and the image's old file then still exists. Only a changed
  // SourceFile proves a save: an image from a12.tif that still points to a12.tif afterwards gives
  // false.
  if (!exists(after) || (!named && !moved)) return false;
  if (named && (after.parID != target.parID || after.name.view() != target.name.view())) return false;
  saved = after.name;
  return true;
}

// Makes p one kind of module image only: the two flags follow from kind, and every link up to
// krLUTinfo is dropped. Links a caller wants must therefore be set after this call.
void markModule(PicInfo* p, SInt32 kind) {
  p->KestraKind = kind;
  for (int k = 0; k <= krLUTinfo; ++k) p->KestraLinks[k] = nullptr;
  p->isPreStack = kind == kKindPrestack;
  p->isKVPstack = kind == kKindKVP;
  p->Changes = false;
}

}  // namespace

bool Saveasprestack(const Str255& name) {
  if (!Info || Info == NoInfo) return false;
  PicInfo* p = Info;
  p->ImageClass = kModuleImageClass;
  markModule(p, kKindPrestack);
  Str63 saved;
  if (!saveNamed(Kestrafilename(name, PreStackSuffix), saved)) return false;
  // Set only after a successful save; Prepkvpstack clears it at the start of each run.
  Prestacksaved = true;
  Info = p;
  Getsliceparams();
  Kestralog(kLogTime, Str255("Save TIFF stack  '") + saved + "'");
  Kestralog(kLogPlain, Str255("\r") + Kestrarule() + "\r");
  return true;
}

bool Saveaskvpstack(const Str255& name) {
  if (!Info || Info == NoInfo) return false;
  PicInfo* p = Info;
  markModule(p, kKindKVP);
  // A KVP stack is its own azimuth/inclination stack. This has to follow markModule, which has
  // just cleared the links.
  p->KestraLinks[kAzIncStack] = p;
  Str63 saved;
  if (!saveNamed(Kestrafilename(name, KVPstackSuffix), saved)) return false;
  Info = p;
  Getsliceparams();
  Kestralog(kLogPlain, "");
  Kestralog(kLogTime, Str255("Save TIFF stack  '") + saved + "'");
  Kestralog(kLogPlain, Str255("\r") + Kestrarule() + "\r");
  return true;
}

bool Saveimagesaskvpstack(const Str255& name, SInt16 count) {
  // The prestack is closed before the checks below, so it is gone even when they return false.
  if (Prestackinfo && Infoexists(Prestackinfo)) Getridofwindow(Prestackinfo);
  Prestackinfo = nullptr;
  if (Numimagesloaded > 0)
    Kestralog(kLogTime, Str255("Close stack of " + std::to_string(Numimagesloaded) + " input images"));
  PicInfo* other = nullptr;
  // Pointer identity decides which inclination image was chosen. If Incinfo is Incpinfo, entry 5
  // goes into entry 2 and Incainfo is the one to close; if it is Incainfo, entry 6 goes in and
  // Incpinfo is closed.
  if (Incinfo && Incinfo == Incpinfo) {
    Orvstackinfoptr[2] = Orvstackinfoptr[5];
    other = Incainfo;
  } else if (Incinfo && Incinfo == Incainfo) {
    Orvstackinfoptr[2] = Orvstackinfoptr[6];
    other = Incpinfo;
  } else {
    // Without the chosen image, entry 2 holds nothing of this run: no stack is made.
    Putmessage("Error in identifying inclination image for output stack.");
    return false;
  }
  // These checks come before the unchosen image is closed, so a missing entry leaves both
  // inclination images open.
  if (count < 2 || count > 6) return false;
  for (SInt16 k = 1; k <= count; ++k)
    if (!Orvstackinfoptr[k] || !Infoexists(Orvstackinfoptr[k])) return false;
  if (other && Infoexists(other)) {
    Kestralog(kLogTime, Str255("Close '") + Str255(other->Title) + "'");
    Getridofwindow(other);
  }
  Kestralog(kLogPlain, "");
  for (SInt16 k = 1; k <= count; ++k)
    Kestralog(kLogTime, Str255("Stack '") + Str255(Orvstackinfoptr[k]->Title) + "'");
  // Makeorvstack builds the stack in the window of entry 1, so this pointer is the stack
  // afterwards. The slice count is compared with count to detect a stack that came out incomplete.
  PicInfo* first = Orvstackinfoptr[1];
  Makeorvstack(0, count);
  if (!Infoexists(first) || !first->StackInfo || first->StackInfo->nSlices != count) return false;
  Info = first;
  // With slice 4 current the added slice becomes slice 5, the place of the active mask, and its
  // title is recorded there.
  Resettosliceblind(4);
  if (Addslice(false)) {
    first->Title = Str31(Str255(Kestraprefix) + Amasksuffix);
    Setslicerec(first, first, 5);
  }
  // Set here as well as in Saveaskvpstack, because Updateactivemask runs before that call.
  first->KestraLinks[kAzIncStack] = first;
  first->isKVPstack = true;
  Updateactivemask();
  Info = first;
  Resettoslice(1);
  return Saveaskvpstack(name);
}

void Calibratezscale(PicInfo* p, double factor, double offset, const Str255& unit) {
  if (!p || p == NoInfo) return;
  // The coefficients stand in ascending powers: constant first, then slope. With factor 0.5 and
  // offset 10, pixel 100 means -10 + 0.5 x 100 = 40.
  p->Coefficients[0] = -offset;
  p->Coefficients[1] = factor;
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->ZScale = single(factor);
  p->ZUnit = Str15(unit);
  // Both calls take no record and work on the current image, so they are left out for any other p.
  if (Info == p) {
    Generatevalues();
    Updatetitlebar();
  }
}

bool Openrawstack() {
  opened = false;
  Navservwintitle = "Open Stack of Polarisation Images";
  Suppresscompensation();
  cancelled = true;
  ORVwindow = true;
  // Doopen's result alone is not relied on: a picture count that has not changed also means that
  // no stack was opened.
  const SInt16 before = Npics;
  const bool ok = Doopen(KestraLoadFSpec);
  // The file is opened without a dialog: the title must not pass on to the
  // next one (a picture saved later).
  Navservwintitle = "";
  // Cleared before the first return, so that a failed opening does not leave the flag set for
  // later windows.
  ORVwindow = false;
  if (!ok || Npics == before || !Info || Info == NoInfo) return false;
  cancelled = false;
  Kestrarawinfo = Info;
  Setrawslicerec();
  const SInt32 n = Slicecount(Info);
  // On a wrong count the stack stays open for the user to look at; only the preparation ends.
  if (n != Numrawimages) {
    if (Info->Wptr) Movebacktohome();
    Putmessage(Str255("Number of slices in stack (" + std::to_string(n) + ") does not correspond ") +
               Str255("to number of images expected (" + std::to_string(Numrawimages) + ")."));
    return false;
  }
  dashLine();
  Kestralog(kLogPlain, Str255("  Load >  ") + Abbrevpathname(KestraLoadFSpec, false, 64) + "\r");
  Kestralog(kLogPlain, Str255("  Save >  ") + Abbrevpathname(KestraSaveFSpec, true, 64) + "\r");
  dashLine();
  Showprepstackparamsinlog();
  dashLine();
  const Str255 fileName = Kestrarawinfo->SourceFile.name.empty() ? Str255(FileSpec.name) : Str255(Kestrarawinfo->SourceFile.name);
  Kestralog(kLogTime, Str255("Load image stack '") + fileName + "'");
  Info = Kestrarawinfo;
  Resizetolimits();
  Movebacktohome();
  Kestraprefix = Getprefixfromname(fileName);
  // Creates the run's folder specification from the file's prefix; without it there is nowhere to
  // save, so the run stops here.
  if (!Makekestratimefspec(Kestraprefix)) return false;
  Kestralog(kLogPlain, Str255("\r") + Kestrarule() + "\r");
  opened = true;
  return true;
}

void Correctrawstack() {
  const bool quiet = Suppressmessages;
  Suppressmessages = true;
  // The pixel corrections come before the comparison and the shift measurement, which therefore
  // see corrected images. Each table is loaded directly before it is applied.
  if (KestraCamCalib.use) {
    Loadlutfromfile(KestraCamCalib);
    Applycameralut();
  }
  Applyflatfield();
  if (Kestramtstage.use) {
    Loadlutfromfile(Kestramtstage);
    Applyemptystagelut();
  }
  Comparerot0and180();
  Kestraborder = Checklateralshift();
  if (Kestrarawinfo && Infoexists(Kestrarawinfo)) {
    Info = Kestrarawinfo;
    // A scale of 0 or less is replaced by 1 to avoid dividing by zero. A scale of 2 pixels per
    // unit gives a step of 0.5.
    const double scale = KestraImageScale > 0 ? KestraImageScale : 1.0;
    Info->ScanStepX = Info->ScanStepY = single(1.0 / scale);
    Info->XYUnit = "\xB5m";
    Doxycalib();
    // Set again so that the unit is micrometres whatever Doxycalib leaves in it.
    Info->XYUnit = "\xB5m";
  }
  dashLine();
  // Later messages of the program must show again.
  Suppressmessages = quiet;
}

// Copies raw slice a over prestack slice b; a of 0 or less stands for an image that was not taken
// and fills b with the background. Equal numbers need no copy, because Makeprestack starts from a
// substack in which slice b already holds raw slice b.
void Copyrawslice(SInt16 a, SInt16 b) {
  PicInfo* raw = Kestrarawinfo;
  PicInfo* pre = Prestackinfo;
  if (!pre || !Infoexists(pre) || a == b) return;
  const SInt32 h = pre->ImageHeight, w = pre->ImageWidth;
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* dst = Slicerow(pre, b, y);
    if (!dst) return;
    const UInt8* src = (a > 0 && raw && Infoexists(raw)) ? Slicerow(raw, a, y) : nullptr;
    if (a > 0 && (!src || raw->ImageWidth != w)) return;
    for (SInt32 x = 0; x < w; ++x) dst[x] = src ? src[x] : UInt8(BackgroundIndex);
  }
}

bool Makeprestack() {
  Showininfo("Making PreStack");
  if (!Kestrarawinfo || !Infoexists(Kestrarawinfo)) return false;
  Info = Kestrarawinfo;
  // Makesubstack cuts to the selection, as the cropping below uses it to do, so a leftover
  // selection would cut the prestack here.
  Killroi();
  // Three fixed slices precede the rotations and tilts: 5 rotations and 2 tilts give 10. A raw
  // stack of 9 slices supplies 9 of them, and the loop below appends the tenth.
  Numprestackimages = SInt16(Numrotimages + NumTiltImages + 3);
  const SInt16 before = Npics;
  Makesubstack(1, SInt16(std::min(Numprestackimages, Numrawimages)));
  if (Npics == before || Info == Kestrarawinfo || !Info->StackInfo) return false;
  while (Info->StackInfo->nSlices < Numprestackimages) {
    Resettosliceblind(Info->StackInfo->nSlices);
    if (!Addslice(false)) return false;
  }
  Prestackinfo = Info;
  const Kestraslicerec& r = Rawslicerec;
  // Target order: circular polariser 1, no polariser 2, flat field 3, rotations from 4, then
  // tilts. Every copy reads the untouched raw stack, so no copy can overwrite the source of a
  // later one.
  if (r.CircP != 1) Copyrawslice(r.CircP, 1);
  if (r.NoPol != 2) Copyrawslice(r.NoPol, 2);
  if (r.FlatF != 3) Copyrawslice(r.FlatF, 3);
  // Rotations that already start at slice 4 are all in place. From raw slice 3, five rotations go
  // from 3..7 to 4..8.
  if (r.RotF != 4)
    for (SInt16 k = 0; k < Numrotimages; ++k) Copyrawslice(SInt16(r.RotF + k), SInt16(4 + k));
  if (NumEachTilt == 1) {
    Copyrawslice(r.Tilt1, SInt16(Numrotimages + 4));
    Copyrawslice(r.Tilt2, SInt16(Numrotimages + 5));
    // With two tilts the stack ends at Numrotimages + 5, so the next two slices are written only
    // when both further tilts exist.
    if (r.Tilt3 > 0 && r.Tilt4 > 0) {
      Copyrawslice(r.Tilt3, SInt16(Numrotimages + 6));
      Copyrawslice(r.Tilt4, SInt16(Numrotimages + 7));
    }
  }
  Info = Prestackinfo;
  Resettosliceblind(1);
  const SInt16 b = Kestraborder;
  // The margin is cut from both sides, so twice its size must leave something over: a border of 4
  // turns 128 pixels into 120. Otherwise the stack stays uncropped.
  if (b > 0 && 2 * b < Info->ImageWidth && 2 * b < Info->ImageHeight) {
    Selectall(true);
    InsetRect(&Info->RoiRect, b, b);
    Makeregion();
    PicInfo* uncropped = Info;
    const SInt16 n = Npics;
    Makesubstack(1, Numprestackimages);
    if (Npics == n || Info == uncropped) return false;
    // Prestackinfo moves to the cropped stack before the old window closes, so it never points to
    // a closed image.
    Prestackinfo = Info;
    Getridofwindow(uncropped);
  }
  Getridofwindow(Kestrarawinfo);
  Kestrarawinfo = nullptr;
  Info = Prestackinfo;
  Info->isPreStack = true;
  return true;
}

void Prepkvpstack() {
  // With Option the dialog is not even opened and the stored settings apply; item 2 is Cancel.
  if (!OptionKeyWasDown && Kestraprepstackdialog() == 2) return;
  OptionKeyWasDown = false;
  Makenewlogwindow();
  Kestralog(kLogTime, "Dovrel v2\r");
  Kestralog(kLogTime, "Prepare Stack\r");
  Prestacksaved = false;
  Kestraborder = 0;
  if (!Openrawstack()) {
    Doingkestra = false;
    return;
  }
  Correctrawstack();
  if (!Makeprestack()) {
    // Nothing half-made is saved as the prestack.
    Kestralog(kLogTime, "The prestack could not be made; nothing is saved\r");
    Putmessage("The prestack could not be made; nothing is saved.");
    Doingkestra = false;
    return;
  }
  Info = Prestackinfo;
  Setpreslicerec(true);
  // Into the run's own folder, whatever was opened or saved meanwhile.
  FileSpec = Makefspecinfolder(Str255("dummy"), KestraTimeFSpec);
  // A failed save does not end the run: it is logged, and the log is written afterwards so that it
  // contains the outcome.
  if (!Saveasprestack(Kestraprefix)) Kestralog(kLogTime, "The prestack was not saved\r");
  Savekestralog();
  // The prestack is the current image, in front of the log.
  Info = Prestackinfo;
  if (Info->Wptr) SelectWindow(Info->Wptr);
}

void Makestackanazincstack() {
  OptionKeyWasDown = false;
  // Four slices is the least that can be completed, since only the fifth, the active mask, can be
  // added blank.
  if (!Info || Info == NoInfo || Isnotimage() || !Info->StackInfo || Info->StackInfo->nSlices < 4) return;
  const SInt16 n = Info->StackInfo->nSlices;
  // An inclination lies between 0 and 180 degrees: a second slice with more
  // is no inclination image (slices in another order, another stack).
  SInt64 over = 0;
  UInt8 highest = 0;
  for (SInt32 y = 0; y < Info->ImageHeight; ++y)
    if (const UInt8* row = Slicerow(Info, 2, y))
      for (SInt32 x = 0; x < Info->ImageWidth; ++x)
        if (row[x] > 180) {
          ++over;
          highest = std::max(highest, row[x]);
        }
  if (over > 0 &&
      Putmessagewithcancel(Str255("Slice 2 of this stack, its inclination, holds ") + Long2str(SInt32(std::min<SInt64>(over, 2000000000))) +
                           " pixels above 180 (up to " + Long2str(highest) +
                           "), and an inclination lies between 0 and 180\xA1: those pixels show no orientation.\r\r"
                           "Make it an azimuth/inclination stack all the same?") != 1)
    return;
  // Four slices gain a fifth and five are used as they are, both in the user's own window. A
  // longer stack is copied to a new one of slices 1 to 5, and its source stays open.
  if (n == 4) {
    Resettosliceblind(4);
    if (!Addslice(false)) return;
  } else if (n > 5) {
    Killroi();
    PicInfo* source = Info;
    Makesubstack(1, 5);
    if (Info == source || !Info->StackInfo || Info->StackInfo->nSlices != 5) return;
  }
  PicInfo* p = Info;
  // Makes slice 5 current, so that PixelBase points to its pixels. They are cleared whatever they
  // held: a KVP stack made here starts with nothing masked.
  Resettosliceblind(5);
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    std::fill(base + ptrdiff_t(y) * p->RowBytes, base + ptrdiff_t(y) * p->RowBytes + p->ImageWidth, UInt8(0));
  Setkestraprefix();
  // The KVP stack goes beside the file the stack came from.
  if (p->SourceFile.vRefNum != 0) FileSpec = p->SourceFile;
  const Str255* suffixes[5] = {&AzimSuffix, &Inclinsuffix, &Chi2Suffix, &DMaskSuffix, &Amasksuffix};
  // Setslicerec takes the title from p, so the title is set first in each round. The loop ends
  // with the title of slice 5, which is the current slice.
  for (SInt32 k = 1; k <= 5; ++k) {
    p->Title = Str31(Str255(Kestraprefix) + *suffixes[k - 1]);
    Setslicerec(p, p, k);
  }
  Updatetitlebar();
  Updatepicwindow();
  Saveaskvpstack(Kestraprefix);
}

void Recreateazincstack() { Putmessage("Recreate Azi/Inc Stack not yet implemented."); }
