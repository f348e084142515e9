#include "fileio/movies/quicktime.h"
#include "fileio/save/save.h"

#include <filesystem>
#include <string>

#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/filespecs.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/lutfiles.h"
#include "fileio/pict/pict.h"
#include "fileio/save/freespace.h"
#include "fileio/tiff/tiffwriter.h"
#include "platform/windows/windows.h"
#include "text/browse.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// A format code no writer of Save As knows.
void notWritable() {
  Messagestr = "Saving as this format is not available; the image was not saved.";
  Putmessage(Messagestr);
}

bool isRgbStackOfThree(const PicInfo* p) {
  return p->StackInfo && p->StackInfo->nSlices == 3 && p->StackInfo->StackType == 1;
}

// Where Save All writes an image: in the folder of the file chosen for the
// first, under the image's name. An image that stands for its file takes
// that file's name on disk, which a name inside the program may only stand
// for (letters it has no form for, or more than 63 of them).
FSSpec saveallspec(const PicInfo* p) {
  const Str255 name = Imagefilename(p);
  const FSSpec spec = Replacename(Savefspec, Str255(name.view().substr(0, 63)));
  if (name.view() != p->SourceFile.name.view() || p->SourceFile.vRefNum == 0) return spec;
  const std::string folder = DirIDToPath(Savefspec.vRefNum, Savefspec.parID);
  const std::string disk = std::filesystem::path(FSSpecToPath(p->SourceFile)).filename().string();
  FSSpec there;
  const OSErr e = folder.empty() || disk.empty() ? fnfErr : FSSpecFromPath(folder + "/" + disk, &there);
  return e == noErr || e == fnfErr ? there : spec;
}

}  // namespace

bool Namedtarget(const FSSpec& spec) {
  return !spec.name.empty() && (spec.vRefNum != 0 || spec.name.view().find(':') != std::string_view::npos);
}

Str255 Suggestedsavename() {
  switch (Saveaswhat) {
    case 0: case 1: case 2: case 3: case 6: case 7:
      return Info->Title.view() == "Camera" ? Str255("Untitled") : Imagefilename(Info);
    case 4: return "Palette";
    case 5: return "Outline";
    default: return Str255();
  }
}

void Createimagefile(const FSSpec& spec, SInt16 height, SInt16 width, bool selection) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  FInfo info;
  Err = FSpGetFInfo(&spec, &info);
  const bool existed = Err == noErr;
  if (Err != noErr && Err != fnfErr) {
    Checkio(Err);
    return;
  }
  if (existed) {
    const OSType t = info.fdType;
    if (t != Tiffost && t != Pictost && t != FOUR_CHAR("VODI") && t != FOUR_CHAR("RawD") && t != FOUR_CHAR("PICS")) {
      Typemismatch(Str255(Natostr(spec.name)));
      return;
    }
  }
  if (!Roomforfile(spec, height, width, selection)) return;
  if (Writetifffile(spec, height, width, selection)) Updatewindowsmenuitem();
  if (selection && existed && p->PictureType != 5 && p->PictureType != 7) p->PictureType = 3;
}

void Saveselection(const FSSpec& spec, bool pict) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (Noselection() || Notrectangular() || Notinbounds()) return;
  if (OpPending) Killroi();
  const SInt16 height = SInt16(p->RoiRect.bottom - p->RoiRect.top);
  const SInt16 width = SInt16(p->RoiRect.right - p->RoiRect.left);
  if (p->PictureType == 2 && pict && Saveaswhat != 6) {
    Savepictfile(spec, true);
    return;
  }
  Createimagefile(spec, height, width, true);
}

void Saveas(FSSpec spec) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (Saveallstate == 2) {
    spec = saveallspec(p);
    if (Saveaswhat == 4) Saveaswhat = 0;
  } else if (!Namedtarget(spec)) {
    if (Saveaswhat == 3 && !p->StackInfo) Saveaswhat = 0;
    if (Saveaswhat == 1 && p->StackInfo) Saveaswhat = 3;
    Str255 name = spec.name.empty() ? Suggestedsavename() : Str255(spec.name);
    if (!Navservsavefile(name, Pictost, spec)) {
      Saveallstate = 0;
      Abortmacro();
      return;
    }
    DefaultFSpec = spec;
  }
  if (p->StackInfo) {
    if (Saveaswhat != 5 && !isRgbStackOfThree(p)) Killroi();
    Saveallstate = 0;
    if (Saveaswhat != 0 && Saveaswhat != 2 && Saveaswhat != 3 && Saveaswhat != 4 && Saveaswhat != 5) {
      Messagestr = "Stacks can only be saved in TIFF, QuickTime or PICS format.";
      Puterror(Messagestr);
      Saveaswhat = 0;
      return;
    }
  }
  const bool selection = p->RoiShowing && p->RoiType == 1;
  // What the screen shows is what is written: a fill, inversion, outline or
  // paste still pending on the selection is put down first (a rectangle's
  // save of its selection does it itself, keeping the rectangle to save).
  if (OpPending && !selection) Killroi();
  if (Saveallstate == 1) {
    Savefspec = spec;
    Saveallstate = 2;
  }
  switch (Saveaswhat) {
    case 0:
    case 6:
      if (selection) Saveselection(spec, false);
      else Createimagefile(spec, 0, 0, false);
      break;
    case 1: Savepictfile(spec, selection); break;
    case 3: Writepicsfile(spec); break;
    case 4: Savecolortable(spec); break;
    case 5: Saveoutline(spec); break;
    case 2: Saveasquicktime(spec); break;
    case 7:
      // A format kept from before Save As stopped offering it: File > Export
      // writes the MCID layout; Save As writes nothing and says so.
      Messagestr = "MCID files are made by File > Export; the image was not saved.";
      Putmessage(Messagestr);
      return;
    default: notWritable(); return;
  }
  if (Saveaswhat == 6 && Saveallstate != 2) Saveaswhat = 0;
  // A browse window keeps its thumbnails' files in a companion file.
  if (!selection && Isbrowseimage(Str255(spec.name)) && Fileexists(spec)) Savebrowsedata(spec);
  if (selection) {
    Selectionsavedas = Str255(Natostr(spec.name));
    Sessionlog("Save Selection As...");
  } else if (!Calledviasavefile) {
    Sessionlog("Save As...");
  }
}

void Savefile() {
  Calledviasavefile = true;
  const SInt16 kind = Currentwindow();
  if (kind == kTextWindowKind) {
    Savetext();
  } else if (kind != 97 && Info != NoInfo) {
    PicInfo* p = Info;
    if (OpPending) Killroi();
    // A title the user changed names a new file beside the old one; a title
    // cut from a long file name still names that file.
    FileSpec = p->StackInfo ? p->SourceFile : Imagefilespec(p);
    if (p->PictureType == 8 && Validfspec(FileSpec)) {
      // Written through a temporary file, so the old one needs room beside the new.
      if (Roomforfile(FileSpec, 0, 0, false)) Writetifffile(FileSpec, 0, 0, false);
    } else if (p->PictureType == 2 && Validfspec(FileSpec)) {
      Writepictfile(FileSpec, false);
    } else {
      Saveas(Emptyfspec);
    }
  }
  Calledviasavefile = false;
}

void Saveall() {
  PicInfo* kept = Info;
  Saveaswhat = 0;
  if (Npics > 0) {
    Saveallstate = 1;
    for (SInt32 i = 1; i <= Npics; ++i) {
      PicInfo* p = Getinfoforwin(Picwindow[i]);
      if (!p) continue;
      Info = p;
      Saveas(Emptyfspec);
      if (Commandperiod() || Saveallstate == 0) break;
    }
  }
  Saveallstate = 0;
  Info = kept;
}
