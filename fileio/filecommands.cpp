/*
 * Carries out File menu commands and keeps the menu's words and enabled state in step with the
 * front window. The commands act on global state: Info is the current image, NoInfo stands for
 * none, and OptionKeyWasDown often picks a second meaning, which the menu words follow.
 * Updatefilemenu first drops a selection that runs off the image, then words the items and lets
 * Findwhattoprint decide what Print offers. Reverting rereads pixels here, while opening, saving
 * and exporting are handed to other modules.
 */
#include "fileio/filecommands.h"

#include <algorithm>
#include <vector>

#include "base/byteorder.h"
#include "fileio/identify/formattable.h"
#include "display/closing.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "fileio/export/export.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/import.h"
#include "fileio/import/roistack.h"
#include "fileio/info/getinfo.h"
#include "fileio/open/open.h"
#include "fileio/pict/pict.h"
#include "fileio/save/save.h"
#include "fileio/tiff/ownheader.h"
#include "display/selections.h"
#include "state/activity.h"
#include "measure/calibration.h"
#include "base/resultrecords.h"
#include "display/displayglobals.h"
#include "display/selections.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "shell/menubar.h"
#include "text/afterload.h"
#include "text/captions.h"
#include "text/print.h"
#include "measure/units.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "display/stackservices.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

bool imageOpen() { return Info != NoInfo; }
bool rectangleSelected() { return imageOpen() && Info->RoiShowing && Info->RoiType == 1; }
bool singleImage() { return imageOpen() && !Info->StackInfo; }
// The range test comes before the narrowing to char; without it kind 300 would wrap to 44 and
// could pass for another kind.
bool plotKind(SInt16 kind) { return kind > 0 && kind < 256 && Isplotkind(char(kind)); }

void setItem(SInt16 item, const char* text) {
  SetMenuItemText(Filemenuh, item, Str255(text).pascal());
}
void enable(SInt16 item, bool on) {
  if (on) EnableMenuItem(Filemenuh, item);
  else DisableMenuItem(Filemenuh, item);
}

// Closes the front window of the kinds File > Close closes.
bool closesFront(SInt16 kind) {
  switch (kind) {
    case 88: case 89: case 96: case 97: case 98: case 112: return true;
    default: return plotKind(kind);
  }
}

// Rereads the pixels (and the own header) of an image bound to its own or
// TIFF file; false when the file could not be read.
bool rereadpixels(PicInfo* p) {
  // The byte order flags are global and are set from this image before its file is read.
  Lend = Native = !p->FileNotNative;
  Bend = p->FileNotNative;
  Showwatch();
  SInt16 ref = 0;
  OSErr e = FSpOpenDF(&p->SourceFile, fsRdPerm, &ref);
  if (e != noErr) {
    Err = e;
    Checkio(e);
    return false;
  }
  SInt32 length = 0;
  GetEOF(ref, &length);
  bool ok = true;
  // A negative HeaderOffset means there is no own header to reread. The width and height are kept
  // aside because Readipicheader may change the image's record.
  if (p->HeaderOffset >= 0) {
    const SInt32 w = p->ImageWidth, h = p->ImageHeight;
    ok = Readipicheader(ref, p->SourceFile);
    // The window keeps its size whatever the header says.
    p->ImageWidth = w;
    p->ImageHeight = h;
  }
  if (ok && p->DataOffset >= 0 && p->PixelBase) {
    const SInt32 width = p->ImageWidth;
    std::vector<UInt8> row(size_t(std::max<SInt32>(width, 1)));
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      const SInt64 at = SInt64(p->DataOffset) + SInt64(y) * width;
      // Rows past the file's end keep the pixels they had. With DataOffset 768, width 200 and a
      // length of 30668, row 149 would end at 30768, so the loop stops there. The test also keeps
      // the offset within SInt32 for SetFPos.
      if (at + width > length) break;  // what the file holds
      SInt32 n = width;
      if (SetFPos(ref, fsFromStart, SInt32(at)) != noErr || FSRead(ref, &n, row.data()) != noErr || n != width) break;
      // Rows lie packed in the file, width bytes apart, but RowBytes apart in memory, so they are
      // copied one at a time.
      std::copy(row.begin(), row.begin() + width, reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes);
    }
    if (p->InvertedImage) Invertpic();
  }
  FSClose(ref);
  p->RoiShowing = false;
  return ok;
}

}  // namespace

void Fileopencommand(SInt16) { Doopennavserv(); }

void Fileimportcommand(SInt16) {
  // Option has two meanings here: with a rectangular selection it imports a ROI stack, otherwise
  // it shows the import options. Only the plain import sets SOK.
  if (OptionKeyWasDown && rectangleSelected()) Importroistack();
  else if (OptionKeyWasDown) Importoptions();
  else SOK = Importnavserv();
}

void Filesavecommand(SInt16) {
  // Option saves all images unless a text window is in front; then the plain save runs, as the
  // menu's wording says.
  if (OptionKeyWasDown && Currentwindow() != kTextWindowKind) {
    Saveall();
    Doautoaftersave();
    return;
  }
  Savefile();
  Sessionlog("Save");
  Doautoaftersave();
}

// The results table and the spectroscopy, profile-FFT and autocorrelation
// plots are written as text; a text window is saved as itself.
bool savesAsExport(SInt16 kind) { return kind == kResultsWindowKind || kind == 99 || kind == 102 || kind == 104; }

void Filesaveascommand(SInt16) {
  const SInt16 front = Currentwindow();
  // Tested first, so a results table or one of these plots goes to Export even while an image is
  // open.
  if (savesAsExport(front)) {
    Export(Emptyfspec);
  } else if (front == kTextWindowKind) {
    Savetextas();
  } else {
    Saveas(Emptyfspec);
    Doautoaftersave();
  }
}

bool Filesaveasavailable(SInt16) {
  const SInt16 front = Currentwindow();
  return Info != NoInfo || front == kTextWindowKind || savesAsExport(front);
}

bool Filesaveavailable(SInt16) {
  const SInt16 front = Currentwindow();
  if (front == kResultsWindowKind) return false;  // the results table saves itself
  return Info != NoInfo || front == kTextWindowKind;
}

void Fileexportcommand(SInt16) {
  if (OptionKeyWasDown) Exportoptions();
  else Export(Emptyfspec);
}

bool Fileexportavailable(SInt16) {
  const SInt16 front = Currentwindow();
  // Option makes the item available whatever is in front, a text window included, because it then
  // leads to Export Options, which needs no image.
  return ((imageOpen() || front == kResultsWindowKind) && front != kTextWindowKind) || plotKind(front) ||
         OptionKeyWasDown;
}

void Fileclosecommand(SInt16) {
  if (OptionKeyWasDown && Currentwindow() != kTextWindowKind) Closeallwindows();
  else Doclose();
}

bool Filecloseavailable(SInt16) {
  const SInt16 front = Currentwindow();
  if (imageOpen()) return true;
  // With no image open, Close All is not offered; over a text window Option is ignored and the
  // list below decides.
  if (OptionKeyWasDown && front != kTextWindowKind) return false;
  switch (front) {
    case 89: case 90: case 95: case 97: case 98: case 103: case 105: case 106: case 111: return true;
    default: return false;
  }
}

// Images imported from more than 8 bits (or from text) are scaled again
// from their file instead.
void Filerevertcommand(SInt16) {
  if (imageOpen() && Info->RawDataDepth != 0) Rescaletoeightbits();
  else Reverttosaved();
}

// A MATRIX image is one pass and direction of its file's frame, mirrored or
// turned by its reader, and a Wyko image its file's array turned a quarter
// turn: scaled again from the file's rows alone either would lose that turn.
bool Filerevertavailable(SInt16) {
  return imageOpen() && (Info->Revertable || Info->RawDataDepth != 0) && Info->OrvFormat != kFormatWatech &&
         Info->OrvFormat != kFormatMatrix && Info->OrvFormat != kFormatWyko && Currentwindow() != kTextWindowKind;
}

void Filegetinfocommand(SInt16) {
  Getinfo();
  // Getinfo may leave no info window, so the record and its window are both tested before the
  // window is brought forward.
  if (InfoAboutInfo != NoInfo && InfoAboutInfo && InfoAboutInfo->Wptr) SelectWindow(InfoAboutInfo->Wptr);
}

bool Filegetinfoavailable(SInt16) { return imageOpen() && Currentwindow() != kTextWindowKind; }

void Checkroibounds() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->RoiShowing) return;
  const Rect& r = p->RoiRect;
  // A selection that sticks out on one side is removed whole, not clipped: right 201 on a PicRect
  // that ends at 200 is enough.
  if (r.left < 0 || r.top < 0 || r.right > p->PicRect.right || r.bottom > p->PicRect.bottom) Killroi();
}

void Updatefilemenu() {
  if (!Filemenuh) return;
  // Must come before rect is worked out below, or the items could offer a selection that has just
  // been removed.
  Checkroibounds();
  const SInt16 front = Currentkind;
  const bool option = OptionKeyWasDown, shift = ShiftKeyWasDown;
  const bool text = front == kTextWindowKind;
  const bool rect = rectangleSelected();
  const bool single = singleImage();
  if (!option || text) {
    setItem(Menu::File::Close, "Close\xC9");
    // Save speaks of a selection only for a rectangle on a single image in an image window, and
    // not for picture types 8 and 2.
    const bool selection = rect && single && front == kImageWindowKind && Info->PictureType != 8 && Info->PictureType != 2;
    setItem(Menu::File::Save, selection ? "Save Selection" : "Save");
  } else {
    setItem(Menu::File::Close, "Close All\xC9");
    setItem(Menu::File::Save, "Save All");
  }
  // The formats Save As and Export propose for the front window.
  if (plotKind(front)) Exportaswhat = 5;
  else if (front == 89) Exportaswhat = 6;
  else if (front == kResultsWindowKind) Exportaswhat = 4;
  else if (front == kImageWindowKind) {
    if (Saveaswhat != 1) Saveaswhat = 0;
    // Clears what a plot or the results table left behind: 5 or 4 goes back to 0 once an image is
    // in front, while a choice of 0 to 2 stays.
    if (Exportaswhat > 2) Exportaswhat = 0;
  }
  if (!option) {
    setItem(Menu::File::Open, "Open\xC9");
    setItem(Menu::File::Browse, shift ? "Open Browsed Images" : "Browse...");
    setItem(Menu::File::Import, "Import\xC9");
  } else {
    setItem(Menu::File::Open, "Open As Text...");
    setItem(Menu::File::Browse, "Browse Selected Images...");
    setItem(Menu::File::Import, rect ? "Import ROI Stack" : "Import Options...");
  }
  setItem(Menu::File::SaveAs, rect && single && Saveaswhat != 4 && front != kResultsWindowKind && !text ? "Save Selection As\xC9" : "Save As\xC9");
  if (option) setItem(Menu::File::Export, "Export Options...");
  else setItem(Menu::File::Export, rect && single && Exportaswhat >= 0 && Exportaswhat <= 2 ? "Export Selection As\xC9" : "Export\xC9");
  // From here on items other than Print are only turned off, so the caller must have enabled them
  // beforehand. Updateprintitem sets Print both ways.
  if (!(imageOpen() || text)) enable(Menu::File::Save, false);
  if (!Filesaveasavailable(Menu::File::SaveAs)) enable(Menu::File::SaveAs, false);
  if (!Fileexportavailable(Menu::File::Export)) enable(Menu::File::Export, false);
  setItem(Menu::File::Duplicate, rect ? "Duplicate Selection" : "Duplicate");
  if (!imageOpen() || text) enable(Menu::File::GetInfo, false);
  setItem(Menu::File::RevertToSaved, imageOpen() && Info->RawDataDepth != 0 ? "Rescale" : "Revert to Saved");
  Updateprintitem();
  if (!Filerevertavailable(Menu::File::RevertToSaved)) enable(Menu::File::RevertToSaved, false);
}

void Updateprintitem() {
  if (!Filemenuh) return;
  // Whattoprint is worked out afresh here and then serves as the index into kWords: 2 gives "Print
  // Selection" and the ellipsis, while 0 leaves just "Print" and disables the item.
  Findwhattoprint();
  static constexpr const char* kWords[] = {"", "Image", "Selection", "Results", "Plot", "Histogram", "Text", "Parameters"};
  Str255 text = "Print ";
  if (Whattoprint >= 1 && Whattoprint <= 7) text += kWords[Whattoprint];
  text += "\xC9";  // the ellipsis
  SetMenuItemText(Filemenuh, Menu::File::Print, text.pascal());
  if (Whattoprint == 0) DisableMenuItem(Filemenuh, Menu::File::Print);
  else EnableMenuItem(Filemenuh, Menu::File::Print);
}

void Findwhattoprint() {
  Whattoprint = 0;
  WindowPtr front = FrontNonFloatingWindow();
  if (!front) return;
  SInt16 kind = GetWindowKind(front);
  // While measuring, an image with a selection is treated as kind 94, so that Print offers the
  // results rather than the selection.
  if (kind == kImageWindowKind && imageOpen() && Info->RoiShowing && Measuring) kind = 94;
  switch (kind) {
    case 88: Whattoprint = imageOpen() && Info->RoiShowing ? 2 : 1; break;
    case 89: Whattoprint = 5; break;
    case 90: case 95: case 105: Whattoprint = 4; break;
    case 94: case 97: Whattoprint = Mcount > 0 ? 3 : 0; break;
    case 98: {
      Str255 title;
      GetWTitle(front, title);
      // Kind 98 covers both sorts of text window, so only the title tells parameters from other
      // text.
      Whattoprint = title.view().find("SPM Parameters") != std::string_view::npos ? 7 : 6;
      break;
    }
    default: break;
  }
  // Any open image is the fallback. Kind 94 with Mcount 0 gives 0 above and so ends as 1, "Image".
  if (Whattoprint == 0 && imageOpen()) Whattoprint = 1;
}

void Doautoupdates(PicInfo* info, bool log) {
  // Info windows are passed over, so that an automatic Get Info is not run on the output of an
  // earlier one. The test compares the title's first 10 characters.
  if (!info || info == NoInfo || info->Title.view().substr(0, 10) == "Info About") return;
  PicInfo* kept = Info;
  // The calls below work on the global Info, so it is pointed at this image and put back at the
  // end. A return added in between would leave the wrong image current.
  Info = info;
  if (AutoGetInfo) {
    Changedisplayprecision();
    Generatevalues();
    Getinfo();
  }
  if (AutoUpdateCaption) Createimagecaption();
  if (log && !Browsing && !Batch && !Stacking) Sessionlog("Select");
  Info = kept;
}

void Reverttosaved() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // A pending operation is ended with its selection before the pixels under it are replaced.
  if (OpPending) Killroi();
  Disabledensityslice();
  FileSpec = p->SourceFile;
  FInfo finder;
  // Checked before anything is reread, so a missing file leaves the pixels and the Changes flag
  // alone; only the title is set again from the file's name, cut to MaxTitle.
  if (FSpGetFInfo(&FileSpec, &finder) != noErr) {
    p->Title = Str255(Natostr(FileSpec.name).view().substr(0, MaxTitle));
    Updatetitlebar();
    Messagestr = "\"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is no longer there; the image was left as it is.";
    Putmessage(Messagestr);
    return;
  }
  Str255 where = p->Title;
  where += "\r";
  where += Abbrevpathname(FileSpec, true, 32);
  Showmessage(where);
  bool ok;
  if (p->PictureType == 2) {
    ok = Openpict(FileSpec, true);
    // Makes this image current again, whatever Openpict left in Info, because the updates below
    // take no image argument.
    Info = p;
  } else {
    ok = rereadpixels(p);
  }
  Updatepicwindow();
  OpPending = false;
  // Cleared only after a successful reread; after a failure the image still counts as changed if
  // it did before.
  if (ok) p->Changes = false;
  Updatetitlebar();
  Checkunits();
  if (ok) Sessionlog("Revert to Saved");
}

void Doclose() {
  WindowPtr front = FrontNonFloatingWindow();
  if (!front) return;
  // The video control dialog is compared by its window rather than by kind, and is disposed of
  // directly. Setting the pointer to null keeps a later close from using the disposed dialog.
  if (Videocontrol && front == GetDialogWindow(Videocontrol)) {
    DisposeDialog(Videocontrol);
    Videocontrol = nullptr;
    return;
  }
  if (closesFront(GetWindowKind(front))) Closeawindow(front);
}
