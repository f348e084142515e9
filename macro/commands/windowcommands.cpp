// Windows, images and files: open, import, save, export, close, new windows
// and stacks, naming, choosing and arranging windows, file information, the
// clipboard. Each runs the routine its File, Edit or Windows menu item runs,
// with the macro's names in place of the file dialogs where a name is given.
#include <unistd.h>

#include <cstring>
#include <string>

#include "display/closing.h"
#include "base/messages.h"
#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/strings.h"
#include "macro/codes.h"
#include "display/windowsizing.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "measure/calibration.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/export/export.h"
#include "fileio/filecommands.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/import/importparams.h"
#include "fileio/info/getinfo.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "base/textservices.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "measure/results.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"
#include "shell/filenew.h"
#include "display/stackservices.h"
#include "text/print.h"
#include "text/textfiles.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kCorrelationWindowKind = 112;  // an image-correlation result
constexpr SInt32 kCameraPicture = 5, kNewPicture = 0;

// Saves and exports of this run: the first starts from an empty name, later
// ones from the folder the last one used.
SInt16 macroSaves = 0;
bool hasKeyword(const std::string& s, const char* k) { return s.find(k) != std::string::npos; }

SInt32 frontKind() {
  WindowPtr w = FrontNonFloatingWindow();
  return w ? GetWindowKind(w) : 0;
}

// A routine that reports its failure in an alert (a write error, a refused
// format) leaves the macro running; the run stops there instead, so that a
// failed save is never taken for a saved file, and the macro error names
// the line (the routine's alert said why). A routine that stopped the macro
// itself without a word (Cancel in a save dialog) ends the run quietly.
template <typename F>
void checked(const char* what, F&& routine) {
  const SInt32 before = Alertsshown;
  routine();
  if (Alertsshown != before) Macroerror(Str255(what) + " failed; the message before said why");
  else if (!Macro) Token = DoneT;
}

// The file a name given to saveas or export names: an existing file or a new
// one in an existing folder; anything else stops the run, so that nothing is
// written but the file named.
bool namedTarget(const Str255& name, FSSpec& spec) {
  FSSpec named;
  const OSErr e = Macropath(name, named);
  if ((e != noErr && e != fnfErr) || named.name.empty()) {
    Macroerror(Str255("\"") + name + "\" does not name a file in an existing folder");
    return false;
  }
  spec = named;
  return true;
}

// A name with its optional text list: "(" list ")" or nothing.
bool optionalName(Str255& name) {
  Gettoken();
  const bool given = Token == LeftParen;
  Putbacktoken();
  if (!given) return true;
  name = Gettextlist(false);
  return Token != DoneT;
}

Str255 titleOrEmpty() {
  if (Info == NoInfo) return Str255();
  const std::string t = Info->Title.str();
  return t == "Untitled" || t == "Camera" ? Str255() : Str255(t);
}

void activatePicture(SInt16 n) {
  if (n < 1 || n > Npics) return;
  Stopdigitizing();
  Saveroi();
  Disabledensityslice();
  SelectWindow(Picwindow[n]);
  if (PicInfo* p = Getinfoforwin(Picwindow[n])) {
    Info = p;
    // The activate event comes only after the macro: what follows measures
    // through this image's calibration and shows its table now.
    Generatevalues();
    Changedisplayprecision();
    ColorSpecTable table;
    std::memcpy(table, p->CTable, sizeof table);
    Loadlut(table);
    Doautoupdates(p, false);
  }
}

// open and import: a named file opens without asking; a missing one (or
// none named) asks with the open dialog. A failure or Cancel stops the run.
void openOrImport(bool import) {
  const Str255 name = Gettextlist(false);
  if (Token == DoneT) return;
  FSSpec spec = DefaultFSpec;
  bool exists = false;
  if (!name.empty()) {
    exists = Macropath(name, spec) == noErr;
  } else {
    exists = Validfspec(spec) && !spec.name.empty() && FSSpecToPath(spec) != "" &&
             access(FSSpecToPath(spec).c_str(), R_OK) == 0;
  }
  bool ok;
  if (exists) ok = import ? Importfile(spec) : Doopen(spec);
  else ok = import ? Importnavserv() : Doopennavserv();
  if (!ok) {
    Token = DoneT;
    return;
  }
  if (Info != NoInfo) Updatepicwindow();
}

void setImport() {
  const std::string s = Getoptionstring();
  if (Token == DoneT) return;
  WhatToImport = kImportTiff;
  ImportCustomDepth = kDepth8;
  ImportSwapBytes = ImportMany = ImportCalibrate = false;
  ImportAutoScale = true;
  ImportInvert = false;
  if (hasKeyword(s, "dicom")) WhatToImport = kImportDicom;
  if (hasKeyword(s, "mcid")) WhatToImport = kImportMcid;
  if (hasKeyword(s, "look") || hasKeyword(s, "palette")) WhatToImport = kImportLut;
  if (hasKeyword(s, "text")) WhatToImport = kImportText;
  if (hasKeyword(s, "custom")) WhatToImport = kImportCustom;
  if (hasKeyword(s, "8") || hasKeyword(s, "eight")) {
    WhatToImport = kImportCustom;
    ImportCustomDepth = kDepth8;
  }
  if (hasKeyword(s, "signed")) {
    ImportCustomDepth = kDepth16Signed;
    WhatToImport = kImportCustom;
  }
  if (hasKeyword(s, "unsigned")) {
    ImportCustomDepth = kDepth16Unsigned;
    WhatToImport = kImportCustom;
  }
  if (hasKeyword(s, "swap")) ImportSwapBytes = true;
  if (hasKeyword(s, "calibrate")) ImportCalibrate = true;
  if (hasKeyword(s, "fixed")) ImportAutoScale = false;
  if (hasKeyword(s, "all")) ImportMany = true;
  if (hasKeyword(s, "invert")) ImportInvert = true;
}

void setCustom() {
  Getlparen();
  const SInt32 w = Getinteger();
  Getcomma();
  const SInt32 h = Getinteger();
  Getcomma();
  const SInt32 offset = Getinteger();
  SInt32 slices = 1;
  Gettoken();
  if (Token == comma) {
    slices = Getinteger();
    Getrparen();
  } else if (Token != RightParen && Token != DoneT) {
    Macroerror("\")\" expected");
  }
  if (Token == DoneT) return;
  if (w < 0 || w > MaxPicWidth || h < 0 || offset < 0 || slices < 1 || slices > 16384) {
    Macroerror("Argument out of range");
    return;
  }
  ImportCustomWidth = w;
  ImportCustomHeight = h;
  ImportCustomOffset = offset;
  Importcustomslices = slices;
  WhatToImport = kImportCustom;
}

// saveas: a text window by a path (or by asking), the Results by Export,
// an image under the name given (or its title).
void saveAs() {
  Str255 name = titleOrEmpty();
  if (!optionalName(name)) return;
  Stopdigitizing();
  FSSpec spec = macroSaves == 0 ? Emptyfspec : DefaultFSpec;
  const SInt32 kind = frontKind();
  if (kind == kResultsWindowKind) {
    spec.name = Str63();
    checked("saveas", [&] { Export(spec); });
  } else if (kind == kTextWindowKind) {
    if (name.view().find(':') != std::string_view::npos || (!name.empty() && name[1] == '/'))
      checked("saveas", [&] { Savetextusingpath(name); });
    else
      checked("saveas", Savetextas);
  } else if (Info == NoInfo) {
    Macroerror("No Image open");
    return;
  } else {
    if (!name.empty() && !namedTarget(name, spec)) return;
    if (name.empty()) spec.name = Str63();
    checked("saveas", [&] { Saveas(spec); });
  }
  ++macroSaves;
}

void exportAs() {
  Str255 name = titleOrEmpty();
  if (!optionalName(name)) return;
  Stopdigitizing();
  FSSpec spec = macroSaves == 0 ? Emptyfspec : DefaultFSpec;
  if (!name.empty() && !namedTarget(name, spec)) return;
  if (name.empty()) spec.name = Str63();
  checked("export", [&] { Export(spec); });
  ++macroSaves;
}

void setSaveAs() {
  const std::string s = Getoptionstring();
  if (Token == DoneT) return;
  Saveaswhat = 0;
  const char* keys[] = {"tiff", "pict", "quick", "pics", "lut", "outline"};
  for (int k = 0; k < 6; ++k)
    if (hasKeyword(s, keys[k])) Saveaswhat = k;
  if (!hasKeyword(s, "rgb")) return;
  if (Info == NoInfo || !Info->StackInfo) {
    Macroerror("Stack required");
    return;
  }
  if (Info->StackInfo->nSlices != 3) {
    Macroerror("Stack must have 3 slices");
    return;
  }
  Info->StackInfo->StackType = 1;
  Updatetitlebar();
}

void setExport() {
  const std::string s = Getoptionstring();
  if (Token == DoneT) return;
  Exportaswhat = 0;
  const char* keys[] = {"mcid", "text", "lut", "meas", "plot", "hist", "xy"};
  for (int k = 0; k < 7; ++k)
    if (hasKeyword(s, keys[k])) Exportaswhat = k + 1;
}

void closeFront() {
  WindowPtr w = FrontNonFloatingWindow();
  const SInt32 kind = w ? GetWindowKind(w) : 0;
  if (w && kind != kImageWindowKind && kind != kCorrelationWindowKind) {
    if (Closeawindow(w) == kCloseCancelled) Token = DoneT;
    return;
  }
  if (Info == NoInfo) {
    Macroerror("No Image open");
    return;
  }
  Stopdigitizing();
  Saveroi();
  const SInt16 n = Info->PicNumber;
  if (Closeawindow(Info->Wptr) == kCloseCancelled) {
    Token = DoneT;  // the user kept the image: the run stops
    return;
  }
  if (Npics > 0) activatePicture(n > 1 ? SInt16(n - 1) : 1);
}

void disposeAll() {
  Stopdigitizing();
  while (Npics > 0) {
    const SInt16 before = Npics;
    Info = Getinfoforwin(Picwindow[Npics]);
    // A close the user cancels stops the run (the loop would not end).
    if (Closeawindow(Picwindow[Npics]) == kCloseCancelled || Npics == before) {
      Token = DoneT;
      return;
    }
  }
}

void newWindow(bool stack) {
  const Str255 title = Gettextlist(true);
  if (Token == DoneT) return;
  if (Undobufsize < NewPicWidth * NewPicHeight) {
    Macroerror(stack ? "Stack larger than Undo Buffer" : "New window larger than Undo buffer");
    return;
  }
  const SInt32 alerts = Alertsshown;
  if (!Newpicwindow(title, SInt16(NewPicWidth), SInt16(NewPicHeight))) {
    // A size the routine refuses has had its own message.
    if (!stack && Alertsshown == alerts) Macroerror("Out of memory");
    else Token = DoneT;
    return;
  }
  if (stack && !Makestackfromwindow()) Macroerror("Out of memory");
}

void setNewSize() {
  Getlparen();
  const SInt32 w = Getinteger();
  Getcomma();
  const SInt32 h = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  NewPicWidth = std::clamp<SInt32>(w, 8, MaxPicWidth);
  NewPicHeight = h <= 0 ? 1 : std::min<SInt32>(h, MaxPicWidth);
}

void setPicName() {
  const Str255 title = Gettextlist(true);
  if (Token == DoneT || Info == NoInfo) return;
  Info->Title = Str31(title.str().substr(0, MaxTitle));
  if (Info->PictureType != kCameraPicture) Info->PictureType = kNewPicture;
  Updatewindowsmenuitem();
  Updatetitlebar();
}

void choosePicture(bool bringForward) {
  Getlparen();
  SInt32 n = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  if (n < 0) {
    const SInt32 id = n;
    n = 0;
    for (SInt16 i = 1; i <= Npics; ++i)
      if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->PicID == id) {
        n = i;
        break;
      }
  }
  if (n < 1 || n > Npics) {
    Macroerror("Specified image does not exist");
    return;
  }
  if (bringForward) {
    activatePicture(SInt16(n));
  } else {
    Stopdigitizing();
    Disabledensityslice();
    if (PicInfo* p = Getinfoforwin(Picwindow[n])) {
      Info = p;
      Generatevalues();
      Changedisplayprecision();
    }
  }
}

void selectWindowByTitle() {
  const std::string wanted = Lowercase(Gettextlist(true)).str();
  if (Token == DoneT) return;
  for (WindowPtr w = FrontWindow(); w; w = GetNextWindow(w)) {
    const SInt32 kind = GetWindowKind(w);
    std::string title;
    PicInfo* p = nullptr;
    if (kind == kImageWindowKind || kind == kCorrelationWindowKind) {
      p = Getinfoforwin(w);
      if (!p) continue;
      title = p->Title.str();
    } else {
      Str255 t;
      GetWTitle(w, t);
      title = t.str();
    }
    if (Lowercase(Str255(title)).str() != wanted) continue;
    if (p) {
      Info = p;
      if (p->PicNumber >= 1 && p->PicNumber <= Npics) activatePicture(p->PicNumber);
    } else {
      SelectWindow(w);
    }
    return;
  }
  Macroerror("Window not found");
}

void moveWindow() {
  Getlparen();
  const SInt32 h = Getinteger();
  Getcomma();
  const SInt32 v = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  WindowPtr w = FrontNonFloatingWindow();
  if (!w) return;
  const SInt32 kind = GetWindowKind(w);
  if ((kind >= 88 && kind <= 90) || (kind >= 95 && kind <= 98)) {
    MoveWindow(w, SInt16(std::clamp<SInt32>(h, -32768, 32767)), SInt16(std::clamp<SInt32>(v, -32768, 32767)), true);
  }
}

void getPicSize() {
  Getlparen();
  const SInt16 a = Getvarref();
  Getcomma();
  const SInt16 b = Getvarref();
  Getrparen();
  Storevariable(a, Info == NoInfo ? 0 : Info->ImageWidth);
  Storevariable(b, Info == NoInfo ? 0 : Info->ImageHeight);
}

void getFileInfo() {
  Getlparen();
  const Str255 path = Getstringexpr();
  Getcomma();
  Gettoken();
  if (Token != StringVariable) {
    if (Token != DoneT) Macroerror("String variable expected");
    return;
  }
  const SInt16 typeEntry = Tokenstackloc;
  Getcomma();
  const SInt16 sizeEntry = Getvarref();
  Getrparen();
  if (Token == DoneT) return;
  FSSpec spec;
  FInfo info;
  Str255 type;
  double size = -1;
  if (Macropath(path, spec) == noErr && FSpGetFInfo(&spec, &info) == noErr) {
    for (int k = 3; k >= 0; --k) type += char((info.fdType >> (8 * k)) & 0xFF);
    SInt16 ref = 0;
    SInt32 eof = -1;
    if (FSpOpenDF(&spec, fsRdPerm, &ref) == noErr) {
      if (GetEOF(ref, &eof) != noErr) eof = -1;
      FSClose(ref);
    }
    size = eof;
  }
  if (Macrosp->Stack[typeEntry].Str) Setstringtext(Macrosp->Stack[typeEntry].Str, type);
  Storevariable(sizeEntry, size);
}

}  // namespace

void Resetmacrosaves() { macroSaves = 0; }

// Paths in macros: "/..." is this system's own path; a name with ":" is a
// path of folders separated by ":" (from a volume, or from the current
// folder when it starts with ":"); any other name is a file of the current
// folder: the folder of the file opened or saved last, else the folder the
// program was started in.
OSErr Macropath(const Str255& name, FSSpec& spec) {
  if (name.empty()) return bdNamErr;
  if (name[1] == '/') return FSSpecFromPath(MacRomanToUtf8(name.view()), &spec);
  if (name.view().find(':') != std::string_view::npos && name[1] != ':') return FSMakeFSSpec(0, 0, name, &spec);
  FSSpec folder = Validfspec(DefaultFSpec) ? DefaultFSpec : MostRecFSpec;
  if (!Validfspec(folder)) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return dirNFErr;
    FSSpec here;
    if (FSSpecFromPath(cwd, &here) != noErr) return dirNFErr;
    return FSMakeFSSpec(here.vRefNum, DirIDFromPath(cwd), name, &spec);
  }
  return FSMakeFSSpec(folder.vRefNum, folder.parID, name, &spec);
}

bool Windowcommand() {
  switch (Macrocommand) {
    case Macroproc::Open: openOrImport(false); break;
    case Macroproc::Import: openOrImport(true); break;
    case Macroproc::Setimport: setImport(); break;
    case Macroproc::Setimportmin: {
      Getlparen();
      const double lo = Getexpression();
      Getcomma();
      const double hi = Getexpression();
      Getrparen();
      if (Token == DoneT) break;
      ImportAutoScale = false;
      ImportMin = lo;
      ImportMax = hi;
      break;
    }
    case Macroproc::Setcustom: setCustom(); break;
    case Macroproc::Save: {  // save
      Stopdigitizing();
      const SInt32 kind = frontKind();
      if (kind == kImageWindowKind || kind == kResultsWindowKind || kind == kTextWindowKind) checked("save", Savefile);
      else Macroerror("Nothing to save");
      break;
    }
    case Macroproc::Saveas: saveAs(); break;
    case Macroproc::Saveall: checked("saveall", Saveall); break;
    case Macroproc::Export: exportAs(); break;
    case Macroproc::Setsaveas: setSaveAs(); break;
    case Macroproc::Setexport: setExport(); break;
    case Macroproc::Close:
    case Macroproc::Dispose: closeFront(); break;
    case Macroproc::Disposeall: disposeAll(); break;
    case Macroproc::Makenewwindo: newWindow(false); break;
    case Macroproc::Makenewstack: newWindow(true); break;
    case Macroproc::Setnewsize: setNewSize(); break;
    case Macroproc::Duplicate: {
      const Str255 title = Gettextlist(true);
      if (Token == DoneT) break;
      if (Duplicate(title, false)) Updatepicwindow();
      else Token = DoneT;
      break;
    }
    case Macroproc::Setpicname: setPicName(); break;
    case Macroproc::Choosepic: choosePicture(false); break;
    case Macroproc::Selectpic: choosePicture(true); break;
    case Macroproc::Selectwindow: selectWindowByTitle(); break;
    case Macroproc::Nextwindow:
      if (Info != NoInfo) activatePicture(Info->PicNumber >= Npics ? 1 : SInt16(Info->PicNumber + 1));
      break;
    case Macroproc::Movewindow: moveWindow(); break;
    case Macroproc::Tilewindows: Tileimages(); break;
    case Macroproc::Getpicsize: getPicSize(); break;
    case Macroproc::Getfileinfo: getFileInfo(); break;
    case Macroproc::Reverttosave:
      if (Info->Revertable) {
        Reverttosaved();
        Updatepicwindow();
      } else {
        Macroerror("Unable to revert");
      }
      break;
    case Macroproc::Print:
      Findwhattoprint();
      if (Whattoprint != 0) Print(false);
      else Macroerror("NothingToPrint");
      break;
    case Macroproc::Getinfo: Getinfo(); break;
    case Macroproc::Copy:
      Findwhattocopy();
      if (Whattocopy == 0) Macroerror("Copy failed");
      else Docopy();
      break;
    case Macroproc::Paste: Dopaste(); break;
    default: return false;
  }
  return true;
}
