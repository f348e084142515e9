/*
 * Builds a comment from an image's parameters, writes it to the image's file and reads it back.
 * Comsequence holds a part code per position; Commentpart turns a code into text and
 * Constructfindercomment joins the texts into Info->FinderComment. Getcommentfspec must have
 * filled ComFSpec before a comment is read or written or the dialog is shown. The dialog changes
 * the shared settings as the user works and puts them back on Cancel. The folder run makes each
 * image it opens the active one and sends it through the same Setfindercomment, with Macro set so
 * that nothing is asked.
 */
#include "text/comments.h"

#include <algorithm>
#include <cmath>

#include "display/closing.h"
#include "base/companion.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/strings.h"
#include "state/activity.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/selections.h"
#include "fileio/open/open.h"
#include "state/macro.h"
#include "state/init.h"
#include "shell/prefs.h"
#include "state/settings.h"
#include "text/folders.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// Comsequence holds positions 7 to 17 in entries 1 to 11.
SInt16& position(SInt16 pos) { return Comsequence[pos - 6]; }

// Callers pass a precision less 2, which can fall below zero: a Precx of 1 gives -1, raised here
// to 0 decimals.
Str255 number(double v, SInt16 decimals) { return Realtostring(v, 1, std::max<SInt16>(decimals, 0)); }

bool anyPopupHolds(SInt16 code) {
  for (SInt16 pos = kComFirstPopup; pos <= kComLastPopup; ++pos)
    if (position(pos) == code) return true;
  return false;
}

}  // namespace

// Codes without a case, such as 1 (what Reset stores), give an empty string, which the builder
// takes as nothing to add.
Str255 Commentpart(const PicInfo* p, SInt16 code) {
  switch (code) {
    case kPartComment: return p->FileComment;
    case kPartX: return Str255("X=") + number(p->ScanSizeX, SInt16(Precx - 2)) + p->XYUnit;
    case kPartY: return Str255("Y=") + number(p->ScanSizeY, SInt16(Precy - 2)) + p->XYUnit;
    // The absolute value keeps a falling calibration from showing a negative range: a slope of 0.1
    // or -0.1 gives 25.3 either way.
    case kPartZ: return Str255("Z=") + number(std::abs(253.0 * p->Coefficients[1]), SInt16(Precz - 2)) + p->ZUnit;
    case kPartScanNumber: return p->Instrument.ScanNumber;
    case kPartDate: return p->Instrument.Date;
    case kPartBias: return number(p->Instrument.Bias, 2) + "V";
    case kPartCurrent: return number(p->Instrument.Current, 2) + "nA";
    case kPartOpMode: return p->Instrument.OperatingMode;
    case kPartAfmMode: return p->Instrument.AFMMode;
    case kPartDataType: return p->Instrument.DataType;
    case kPartImageData: return p->Instrument.ImageData;
    case kPartScanRate: return number(p->Instrument.ScanRate, 2);
    case kPartFixed1: return Str255(FixedCom1);
    case kPartFixed2: return Str255(FixedCom2);
    default: return Str255();
  }
}

void Constructfindercomment() {
  PicInfo* p = Info;
  // The first part goes in untested, so if it is empty the comment starts with the separator.
  // Later parts bring their separator only when they have text.
  p->FinderComment = Commentpart(p, position(7));
  for (SInt16 pos = 8; pos <= 12; ++pos) {
    Commenustr = Commentpart(p, position(pos));
    if (!Commenustr.empty()) p->FinderComment = p->FinderComment + ComSepStr + Commenustr;
  }
}

// The image's own file wins over the file it was read from. On false, ComFSpec keeps its former
// value, so callers must stop there.
bool Getcommentfspec() {
  if (Imagehasfile()) {
    ComFSpec = Imagefilespec(Info);
    return true;
  }
  if (Infofspecexists()) {
    ComFSpec = Info->SourceFile;
    return true;
  }
  return false;
}

void Getfindercomment() {
  if (!Getcommentfspec()) return;
  PicInfo* p = Info;
  // Set before the read, so it stands both when reading fails and when the file has no comment.
  // FileComment is replaced only by real text.
  p->FinderComment = "<< none >>";
  Str255 text;
  if (GetFinderComment(ComFSpec, text) != noErr) return;
  if (!text.empty()) {
    p->FinderComment = text;
    p->FileComment = text;
  }
  Sessionlog("Get Finder Comment");
  Sessionlog(Str255("+") + p->FinderComment);
}

void Setfindercomment() {
  if (!Getcommentfspec()) return;
  // A macro or the Option key takes the layout as it stands, without the dialog.
  if (Macro || OptionKeyWasDown) {
    Constructfindercomment();
  } else {
    // 2 also stands for Do All Files, where the folder run has already written the comments.
    if (Setfindercomdlog() == 2) return;
    Constructfindercomment();
  }
  if (SetFinderComment(ComFSpec, Info->FinderComment) != noErr) return;
  Sessionlog("Set Finder Comment");
  Sessionlog(Str255("+") + Info->FinderComment);
}

SInt16 Setfindercomdlog() {
  SInt16 keep[5];
  // The loop below writes straight into the shared settings, so Cancel depends on these copies
  // being taken first.
  for (SInt16 pos = kComFirstPopup; pos <= kComLastPopup; ++pos) keep[pos - kComFirstPopup] = position(pos);
  const Str255 keepSep = ComSepStr;
  const Str31 keep1 = FixedCom1, keep2 = FixedCom2;
  Displaydialog(kFinderCommentDialog);
  DialogPtr d = Dlogref;
  if (!d) return 2;
  Setnmdlogtext(d, kComNameItem, ComFSpec.name);
  Setnmdlogtext(d, kComPathItem, Emptyorerror(ComFSpec) || ComFSpec.parID == 0 ? Str255() : Abbrevpathname(ComFSpec, false, 68));
  for (SInt16 pos = kComFirstPopup; pos <= kComLastPopup; ++pos) Setpopupmenuitem(d, pos, position(pos));
  Setnmdlogtext(d, kComHeadingItem, DummyInfo && Info == DummyInfo ? "Example Comment" : "Finder Comment");
  Setnmdlogtext(d, kComSeparatorItem, ComSepStr);
  Setnmdlogtext(d, kComFixed1Item, FixedCom1);
  Setnmdlogtext(d, kComFixed2Item, FixedCom2);
  SInt16 chosen = 0;  // the pop-up just chosen
  for (;;) {
    // Worked out again on each pass, since any pop-up may have gained or lost a fixed text; the
    // fields show only while some pop-up uses them.
    const bool f1 = anyPopupHolds(kPartFixed1), f2 = anyPopupHolds(kPartFixed2);
    for (SInt16 item : {kComFixed1Label, kComFixed1Item}) f1 ? ShowDialogItem(d, item) : HideDialogItem(d, item);
    for (SInt16 item : {kComFixed2Label, kComFixed2Item}) f2 ? ShowDialogItem(d, item) : HideDialogItem(d, item);
    // Only the pop-up just changed selects the field, ready for typing; otherwise each pass would
    // take the selection back.
    if (chosen >= kComFirstPopup && position(chosen) == kPartFixed1) SelectDialogItemText(d, kComFixed1Item, 0, 32767);
    if (chosen >= kComFirstPopup && position(chosen) == kPartFixed2) SelectDialogItemText(d, kComFixed2Item, 0, 32767);
    // Code 1 adds nothing, so OK stays disabled until some pop-up holds more than that.
    bool some = false;
    for (SInt16 pos = kComFirstPopup; pos <= kComLastPopup; ++pos) some = some || position(pos) > 1;
    some ? Enablenmdlogcon(d, 1) : Disablenmdlogcon(d, 1);
    Constructfindercomment();
    Setnmdlogtext(d, kComCommentItem, Info->FinderComment);
    Prefsdlog ? Disablenmdlogcon(d, kComAllFilesItem) : Enablenmdlogcon(d, kComAllFilesItem);
    chosen = 0;
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 hit = Itemhit;
    if (hit >= kComFirstPopup && hit <= kComLastPopup) {
      // 0 is no choice, and the position keeps its code.
      const SInt16 code = Getpopupmenuitem(d, hit);
      if (code != 0) position(hit) = code;
      chosen = hit;
    } else if (hit == kComSeparatorItem) {
      ComSepStr = Getnmdlogstr(d, kComSeparatorItem).view().substr(0, 31);
    } else if (hit == kComFixed1Item) {
      FixedCom1 = Getnmdlogstr(d, kComFixed1Item);
    } else if (hit == kComFixed2Item) {
      FixedCom2 = Getnmdlogstr(d, kComFixed2Item);
    } else if (hit == kComResetItem) {
      for (SInt16 pos = kComFirstPopup; pos <= kComLastPopup; ++pos) {
        position(pos) = 1;
        Setpopupmenuitem(d, pos, 1);
      }
      ComSepStr = " / ";
      Setnmdlogtext(d, kComSeparatorItem, ComSepStr);
    } else if (hit == kComHelpItem) {
      Dohelpbutton();
    } else if (hit == 1 || hit == 2 || hit == kComAllFilesItem) {
      break;
    }
  }
  const SInt16 hit = Itemhit;
  if (hit == 2) {
    for (SInt16 pos = kComFirstPopup; pos <= kComLastPopup; ++pos) position(pos) = keep[pos - kComFirstPopup];
    ComSepStr = keepSep;
    FixedCom1 = keep1;
    FixedCom2 = keep2;
  }
  Dismissdialog();
  // Rebuilt after a possible restore, because the preview had left the abandoned layout's text in
  // Info->FinderComment.
  Constructfindercomment();
  if (hit == kComAllFilesItem) {
    Doallfiles();
    return 2;
  }
  return hit;
}

void Doallfiles() {
  // Copied now, because each Setfindercomment below points ComFSpec at another file.
  const FSSpec folder = Getfolderspec(ComFSpec);
  Sortdiralphanum(folder);
  if (Numfilesinsortdir == 0) return;
  // Silences the log entries of the single files; one entry for the folder follows once the flag
  // is cleared.
  SuppressLog = true;
  SInt32 set = 0;
  const SInt16 n = Numfilesinsortdir;
  for (SInt16 i = 1; i <= n; ++i) {
    const Dirrec entry = Sortdirrec[size_t(i)];  // Doopen may list folders itself
    auto progress = [&] {
      Messagestr = Str255("Folder: ") + folder.name + cr + cr + "File " + Long2str(i) + "/" + Long2str(n) + ": " +
                   entry.Fspec.name + cr + cr + Long2str(set) + " Finder comments set";
      Showmessage(Messagestr);
    };
    progress();
    if (!entry.Isfolder && Fileisimage(entry.Fspec, entry.Ftype)) {
      ++set;
      progress();
      Browsing = ORVwindow = true;
      Doopen(entry.Fspec);
      Browsing = ORVwindow = false;
      // Runs downwards because closing a window takes it out of the list and may move those after
      // it.
      for (SInt16 k = Npics; k >= 1; --k) {
        WindowPtr w = Picwindow[k];
        if (!w) continue;
        Rect r;
        GetWindowBounds(w, kWindowContentRgn, &r);
        // Windows on the screen belong to the user and are left alone; only those opened far off
        // to the left are handled and closed.
        if (r.left >= -5000) continue;
        PicInfo* p = Getinfoforwin(w);
        if (!p) continue;
        Info = p;
        const bool keepMacro = Macro;
        // Without this, Setfindercomment would bring up the layout dialog for every file.
        Macro = true;
        Setfindercomment();
        Macro = keepMacro;
        Getridofwindow(p);
      }
    }
    // Tested after a file is done, so a stop leaves no off-screen window open, and the folder is
    // still logged.
    if (Commandperiod()) break;
  }
  SuppressLog = false;
  Sessionlog("Set F Comment in Folder");
  Sessionlog(Str255("+") + folder.name);
}
