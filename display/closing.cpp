/*
 * Takes windows down together with the records, memory and menu item behind them, after settling
 * whether unsaved changes allow it. Closeawindow sorts a window by identity and kind and hands
 * images to closeImage, which makes the image current, asks through Savechanges and then
 * unregisters and frees it. Nothing is torn down before the question is answered, so a cancel
 * leaves the image open and current. Picwindow[1..Npics] and the PicNumber in the records are kept
 * in step throughout. The unasked closings take the same path after clearing the change flag.
 */
#include "display/closing.h"
#include "state/settings.h"

#include "measure/readouts.h"
#include "base/resultrecords.h"
#include "measure/resultstext.h"
#include "plots/plot3d.h"
#include "plots/spectroscopy.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"

#include "base/infowindow.h"
#include "diffraction/leed.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/save/save.h"
#include "state/macro.h"
#include "base/resultrecords.h"
#include "process/pastecontrol.h"
#include "display/stackservices.h"
#include "platform/memory/memory.h"
#include "platform/navigation/navigation.h"
#include "shell/shell.h"
#include "base/textwindowindex.h"

namespace {

// MemError holds the result of the latest memory call, so this has to run directly after the
// release it reports on. With noErr it stays silent.
void reportMemError(const char* what) {
  const OSErr e = MemError();
  if (e == noErr) return;
  Messagestr = Str255(what) + "\r\r( MemError = " + std::to_string(e).c_str() + " )";
  Putmessage(Messagestr);
}

// Works in a fixed order: check the registration, ask, let the module tidy up, leave the menu and
// the window list, free the memory, delete the record, pick the next current image.
// kCloseCancelled can come back only from the question, while the record is still whole.
SInt16 closeImage(WindowPtr w) {
  PicInfo* p = Getinfoforwin(w);
  if (!p || p == NoInfo || p->PicNumber < 1 || p->PicNumber > Npics || Picwindow[p->PicNumber] != w) {
    Beep();  // not one of the registered images
    return kCloseGoOn;
  }
  // Savechanges takes its image from Info, not from a parameter, so the image to close must be
  // current before the call.
  Info = p;
  if (Savechanges() == kCloseCancelled) return kCloseCancelled;
  if (Moduleimageclosing) {
    Moduleimageclosing(p);
    // Set again so that Info names this image whatever the hook left there.
    Info = p;
  }
  // A 3-D plot owns the hidden shading image it was drawn with.
  const SInt32 ownedShade = Is3dplotwindow(p) && p->ImageClass == kPlot3dShadedKind ? p->Plot3dSourceID2 : 0;

  // Image items come after the fixed items and the text windows: with 2 text windows, image 3 is
  // item kItems + 5. This must happen while PicNumber and Ntextwindows still describe the menu.
  if (Windowsmenuh) DeleteMenuItem(Windowsmenuh, SInt16(p->PicNumber + Ntextwindows + Menu::Windows::kItems));
  // Closes the gap in the 1-based list. Closing image 2 of 4 moves 3 to 2 and 4 to 3, and slot 4
  // is then cleared. The moved records get their new number as well, because the check at the top
  // of this function requires Picwindow[PicNumber] to be the window itself.
  for (SInt16 i = p->PicNumber; i < Npics; ++i) {
    Picwindow[i] = Picwindow[i + 1];
    if (PicInfo* later = Getinfoforwin(Picwindow[i])) later->PicNumber = i;
  }
  Picwindow[Npics] = nullptr;
  if (p->PictureType == 7) BlankFieldInfo = nullptr;
  if (p == InfoAboutInfo) InfoAboutInfo = NoInfo;  // the next Get Info makes a new window

  if (p->StackInfo) {
    Disposestack(p);  // every slice but the first, which is the pixel block
    DisposeHandle(p->PixelHandle);
    reportMemError("Error releasing image memory after closing stack.");
  } else if (!MakingStack) {
    DisposeHandle(p->PixelHandle);  // while a stack is built the block is the stack's
    reportMemError("Error releasing memory after closing image.");
  }
  p->PixelHandle = nullptr;
  p->PixelBase = nullptr;
  if (p->RealHandle) DisposeHandle(p->RealHandle);
  p->RealHandle = nullptr;
  p->RealData = nullptr;

  // The link from window to record is dropped while w is still a valid window.
  Forgetinfoforwin(w);
  DisposeWindow(w);
  p->Wptr = nullptr;
  if (p->OffscreenPort) DisposeGWorld(p->OffscreenPort);
  p->OffscreenPort = nullptr;
  reportMemError("Error releasing memory after closing window port.");
  if (p->RoiRgn) DisposeRgn(p->RoiRgn);
  if (p->SpsRgn) DisposeRgn(p->SpsRgn);
  p->RoiRgn = p->SpsRgn = nullptr;

  // Lowered only now, since the shifting loop and the clearing of the last slot need the old
  // count.
  --Npics;
  OpPending = false;
  Isinsertionpoint = false;

  // Nothing may keep pointing at a freed record.
  for (PicInfo** ref : {&OrigInfo, &ZoomToInfo, &TempInfo})
    if (*ref == p) *ref = NoInfo;
  // These references use nullptr for "none", while the ones above fall back on NoInfo.
  if (BlankFieldInfo == p) BlankFieldInfo = nullptr;
  if (Leedivinfo == p) Leedivinfo = nullptr;
  if (Leedtrackedstack == p) Leedtrackedstack = nullptr;
  for (PicInfo*& s : Orvstackinfoptr)
    if (s == p) s = NoInfo;
  delete p;
  Info = NoInfo;
  // The id was copied out before the record was deleted; 0 means that there is no shading image to
  // release.
  if (ownedShade != 0) Release3dshade(ownedShade);

  // With the last image gone the screen returns to NoInfo's colours and the info window comes
  // forward. While the program is ending this is skipped.
  if (Npics == 0 && !Finished) {
    Loadlut(NoInfo->CTable);
    if ((NoInfo->LutMode == 3 || NoInfo->LutMode == 5) && Drawmapproc) Drawmapproc();
    if (Infowindow) SelectWindow(Infowindow);
    Drawlabels("", "", "");
  }
  Picleft = Picbaseleft;
  Pictop = Picbasetop;
  // The front image becomes the current one.
  if (WindowPtr front = Activewindow(); front && GetWindowKind(front) == kImageWindowKind) {
    // If the front window is not an image, Info stays NoInfo.
    if (PicInfo* q = Getinfoforwin(front)) Info = q;
    Updatetools();
  }
  return kCloseGoOn;
}

}  // namespace

// Leaves without a question when nothing has changed, when Shift or Command-period is down, while
// a stack is being built, or when a macro is disposing of images. In those cases the answer is "go
// on" and the changes are dropped with the image.
SInt16 Savechanges() {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->Changes) return kCloseGoOn;
  if (Shiftkeydown()) return kCloseGoOn;  // closed unsaved, by the user's choice
  if (Commandperiod() || MakingStack) return kCloseGoOn;
  if (Macro && (Macrocommand == kMacroDisposeCommand || Macrocommand == kMacroDisposeAllCommand)) return kCloseGoOn;
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  // The file the answer saves, by its whole name.
  options.savedFileName = Imagefilename(p);
  NavAskSaveChangesResult answer = kNavAskSaveChangesCancel;
  // Finished selects the wording for quitting instead of closing one document.
  OSErr e = NavAskSaveChanges(&options, Finished ? kNavSaveChangesQuittingApplication : kNavSaveChangesClosingDocument,
                              &answer, nullptr, nullptr);
  SOK = e == noErr;
  // A question nobody saw is no permission to throw the changes away.
  if (!SOK) return kCloseCancelled;
  switch (answer) {
    case kNavAskSaveChangesCancel: return kCloseCancelled;
    case kNavAskSaveChangesSave:
      Killroi();
      Savefile();
      Sessionlog("Save");
      InitCursor();
      // A cancelled or failed save leaves the image changed, and open.
      return p->Changes ? kCloseCancelled : kCloseGoOn;
    // Covers the "don't save" answer: Changes stays set and the caller goes on to free the image.
    default: return kCloseGoOn;
  }
}

namespace {

// Takes the pointer by reference so that the caller's global is cleared too; a second call then
// does nothing.
void disposeDialogWindow(DialogPtr& d) {
  if (d) DisposeDialog(d);
  d = nullptr;
}

// The video and capture windows, known by identity; true when w was one.
bool closeCaptureWindow(WindowPtr w) {
  if (Videocontrol && w == GetDialogWindow(Videocontrol)) {
    disposeDialogWindow(Videocontrol);
    return true;
  }
  if (Seqgrabwindow && w == Seqgrabwindow) {
    Closeseqgrabbersession();  // the connection ends with its window
    return true;
  }
  // Returns false and touches nothing if w is not this window. The position is stored through the
  // references first, as it cannot be read once the window is gone.
  auto closeControl = [w](WindowPtr& win, DialogPtr& dlog, SInt16& left, SInt16& top) {
    if (!win || w != win) return false;
    Rect r;
    Getwindowrect(win, r);
    left = r.left;
    top = r.top;
    if (dlog && GetDialogWindow(dlog) == win) {
      // Disposing of a dialog also disposes of its window, so DisposeWindow is called only in the
      // other branch, where the window is not the dialog's own.
      disposeDialogWindow(dlog);
    } else {
      disposeDialogWindow(dlog);
      DisposeWindow(win);
    }
    win = nullptr;
    return true;
  };
  return closeControl(Captureconwin, Capturecondlog, CaptureConLeft, CaptureConTop) ||
         closeControl(Avgrabconwin, Avgrabcondlog, Avgrabconleft, Avgrabcontop);
}

}  // namespace

// Capture windows are recognised by identity before the kind is looked at. The kinds in the switch
// are mostly checked against the known window as well, so a window that merely shares a kind is
// left alone and the result is still kCloseGoOn.
SInt16 Closeawindow(WindowPtr w) {
  if (!w) return kCloseGoOn;
  if (closeCaptureWindow(w)) return kCloseGoOn;
  const SInt16 kind = GetWindowKind(w);
  switch (kind) {
    case 89:
      if (w == Histowindow) {
        DisposeWindow(w);
        Histowindow = nullptr;
        ContinuousHistogram = false;
      }
      return kCloseGoOn;
    case 90: case 95: case 103: case 105: case 106: case 111:
      if (w == Plotwindow) Closeplotwindow();
      return kCloseGoOn;
    case 102:
      if (w == Profilefftwindow) Closefftwindow();
      return kCloseGoOn;
    case 104:
      if (w == Profileacwindow) Closeacwindow();
      return kCloseGoOn;
    case 96: Closepastecontrol(); return kCloseGoOn;
    case 99:
      if (w == Stsplotwindow) Closestswindow();
      return kCloseGoOn;
    case 97:
      if (w == Resultswindow) {
        DisposeWindow(w);
        Resultswindow = nullptr;
      }
      return kCloseGoOn;
    default: break;
  }
  if (kind == kImageWindowKind || kind == 112) return closeImage(w);
  if (kind == kTextWindowKind) {
    const SInt16 r = Closetextwindow(w);
    if (r == kCloseCancelled) return kCloseCancelled;
    // A result of 1 means the text window did close; when it was the last one, the info window
    // comes forward.
    if (r == 1 && Ntextwindows == 0 && !Finished && Infowindow) SelectWindow(Infowindow);
    return kCloseGoOn;
  }
  // Reached by windows whose kind matched none of the cases above; here identity alone decides.
  if (w == Histowindow) {
    DisposeWindow(w);
    Histowindow = nullptr;
    Lasthistoinfo = nullptr;
    return kCloseGoOn;
  }
  if (w == Resultswindow) {
    Closeresultswindow();
    return kCloseGoOn;
  }
  if (w == Plotwindow) {
    Closeplotwindow();
    return kCloseGoOn;
  }
  return kCloseGoOn;  // floating and other windows have their own closing
}

// With Changes cleared, Savechanges returns at its first test and no dialog appears. After a
// successful close info points to a deleted record, so the caller must not use it again.
void Getridofwindow(PicInfo* info) {
  if (!info || info == NoInfo || !info->Wptr) return;
  info->Changes = false;
  Err = Closeawindow(info->Wptr) == kCloseCancelled ? 2 : 0;
}

void Closeallwindowsunasked() {
  Finished = true;  // the program is ending: nothing is redrawn or brought forward
  // Goes from the last image down, so no later entries have to be renumbered. The count is
  // compared after each round because a window that could not be closed would otherwise keep the
  // loop running for ever.
  while (Npics > 0) {
    const SInt16 before = Npics;
    if (PicInfo* p = Getinfoforwin(Picwindow[Npics])) Getridofwindow(p);
    if (Npics == before) break;  // not a registered image
  }
  while (Ntextwindows > 0) {
    const SInt16 before = Ntextwindows;
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    Closetextwindow(Textwindow[Ntextwindows]);
    if (Ntextwindows == before) break;
  }
  Info = NoInfo;
}

// Drops the pending undo and the insertion point, which belonged to the previously active image.
// Info must not be null here; NoInfo, or an image without an offscreen port, ends the work after
// these resets.
void Graphicsactivatewindow() {
  Isinsertionpoint = false;
  Whattoundo = 0;
  UndoFromClip = false;
  Drawlabels("", "", "");
  Mousestate = 0;
  Roiupdatetime = 0;
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort) return;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  // The colour calls act on the current port, so the image's offscreen port is made current for
  // them and the earlier port and device are put back before the selection is shown.
  SetGWorld(p->OffscreenPort, Osgdevice);
  PmForeColor(ForegroundIndex);
  PmBackColor(BackgroundIndex);
  SetGWorld(savePort, saveDevice);
  Showroi();
}
