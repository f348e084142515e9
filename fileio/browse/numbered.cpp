/*
 * Pastes numbered scans of one folder into a single window, row by row, and records the place and
 * file of each paste up to the record limit. The options dialog sets the globals Firstfile,
 * Lastfile and Browsewindowsize, which the run then reads. For each number, openNumbered leaves
 * the scan as Info, labelImage writes on it, and it is copied into the browse window and closed.
 * Much of this works through Info, so activate must bring the right image forward before each
 * step. A scratch window serves as DummyInfo during the run, and endRun has to put the old one
 * back.
 */
#include "fileio/browse/numbered.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "state/activity.h"
#include "display/closing.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "text/comments.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/titles.h"
#include "fileio/browse/browser.h"
#include "fileio/browserecords.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "process/filter.h"
#include "shell/filenew.h"
#include "state/init.h"
#include "state/settings.h"
#include "display/windowplacement.h"
#include "text/logcontext.h"
#include "text/print.h"

namespace {

constexpr SInt16 kOptionsDialog = 2500;
constexpr SInt16 kPageDoneDialog = 2600;

void activate(PicInfo* p) {
  if (!p || p == NoInfo) return;
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

// Browsewindowsize is the dialog item less 6: 0 the new-picture size, 1 the screen, 2 the fixed
// 1480 x 1160.
void windowSize(SInt16& w, SInt16& h) {
  if (Browsewindowsize == 1) {
    w = Screenwidth;
    h = Screenheight;
  } else if (Browsewindowsize == 2) {
    w = 1480;
    h = 1160;
  } else {
    w = SInt16(NewPicWidth);
    h = SInt16(NewPicHeight);
  }
}

std::string sizeTitle(const char* name, SInt32 w, SInt32 h, int digits) {
  char b[64];
  std::snprintf(b, sizeof b, "%s%*d x %*d", name, digits, int(w), digits, int(h));
  return b;
}

// A vRefNum of 0 stands for no folder chosen; Browse stays disabled until there is one.
void showOptions(DialogPtr d) {
  const bool chosen = BrFolderSpec.vRefNum != 0;
  Setnmdlogtext(d, 15, chosen ? Abbrevpathname(BrFolderSpec, true, 55) : Str255("<< No Folder Selected >>"));
  Setnmdlogcontitle(d, 3, chosen ? "Change Folder" : "Select Folder");
  if (chosen) Enablenmdlogcon(d, 1);
  else Disablenmdlogcon(d, 1);
  Setnmdlognum(d, 4, Firstfile);
  Setnmdlognum(d, 5, Lastfile);
  Setnmdlogcontitle(d, 6, Str255(sizeTitle(" Default = ", NewPicWidth, NewPicHeight, 3)));
  Setnmdlogcontitle(d, 7, Str255(sizeTitle(" Full screen = ", Screenwidth, Screenheight, 3)));
  Setnmdlogcontitle(d, 8, Str255(sizeTitle(" Mega = ", 1480, 1160, 4)));
  Setnmdlogcontrol(d, 21, PrintAllImages);
}

// One showing of dialog 2500: the item that closed it (1, 2 or 3).
SInt16 optionsBox() {
  // Kept for Cancel and taken afresh at each showing: numbers typed before a trip to the folder
  // chooser (item 3) survive a Cancel in the next showing.
  const SInt32 first = Firstfile, last = Lastfile;
  const SInt16 size = Browsewindowsize;
  Displaydialog(kOptionsDialog);
  DialogPtr d = Dlogref;
  if (!d) return 2;
  showOptions(d);
  SelectDialogItemText(d, 4, 0, 32767);
  SInt16 item = 0;
  do {
    for (SInt16 i = 0; i < 3; ++i) Setnmdlogcontrol(d, SInt16(6 + i), Browsewindowsize == i);
    ModalDialog(Filterproc, &Itemhit);
    item = Itemhit;
    if (item == 4) Firstfile = Getdnum(d, 4);
    else if (item == 5) Lastfile = Getdnum(d, 5);
    else if (item >= 6 && item <= 8) Browsewindowsize = SInt16(item - 6);
    else if (item == 18) Dohelpbutton();
    else if (item == 21) {
      PrintAllImages = !PrintAllImages;
      Setnmdlogcontrol(d, 21, PrintAllImages);
      if (PrintAllImages) Dopagesetup();
    }
  } while (item != 1 && item != 2 && item != 3);
  if (item == 1) {
    Firstfile = Getdnum(d, 4);
    Lastfile = Getdnum(d, 5);
  }
  if (item == 2) {
    Firstfile = first;
    Lastfile = last;
    Browsewindowsize = size;
  }
  // Both cases lead to the folder chooser; SkipFirst goes off so that a skip set for one folder
  // does not carry over to another.
  if (item == 3 || (item == 1 && BrFolderSpec.vRefNum == 0)) SkipFirst = false;
  Dismissdialog();
  return item;
}

// Measures with the font and size in force now, so CurrentSize must already have the value the
// text will be drawn at.
SInt16 textWidth(PicInfo* p, const Str255& s) {
  SInt16 w = 0;
  Drawintoimage(p, [&] {
    TextFont(CurrentFontID);
    TextSize(CurrentSize);
    w = StringWidth(s);
  });
  return w;
}

std::string fixed(double v, int width, int decimals) { return Fixedtext(v, width, decimals); }

// The file number, scan size, bias and current written onto the opened image.
void labelImage(PicInfo* p) {
  const SInt16 keepFg = ForegroundIndex;
  ForegroundIndex = 0;
  const SInt16 w = SInt16(p->ImageWidth), h = SInt16(p->ImageHeight);
  const Str255 number(p->Instrument.ScanNumber);
  if (Browsewindowsize != 2) {
    Drawtextstring(Str255("#") + number, Point{SInt16(CurrentSize + 5), 5}, 0);
  } else {
    // The number large in the middle, on a smoothed band so it reads on any scan.
    CurrentSize = SInt16(CurrentSize * 4);
    // With an ordinary size of 9 the number is drawn at 36. On a scan 400 high its baseline is
    // (400 + 36) / 2 = 218, and the band runs from 187 to 223.
    const SInt16 tw = textWidth(p, number), size = CurrentSize;
    const SInt16 base = SInt16((h + size) / 2);
    // The number needs about a fifth more room than its own size each way: at 36 it is left out of
    // a scan 40 high. The band is filtered all the same.
    if (w > Roundaway(1.2 * tw) && h > Roundaway(1.2 * size))
      Drawtextstring(number, Point{base, SInt16((w - tw) / 2)}, 0);
    Rect band{SInt16(base + 5 - size), SInt16((w - tw) / 2), SInt16(base + 5), SInt16((w + tw) / 2)};
    SectRect(&band, &p->PicRect, &band);
    if (!EmptyRect(&band)) {
      // Filter gets the band as the image's selection; Killroi drops it again before the image is
      // copied.
      p->RoiType = 1;
      p->RoiRect = band;
      p->RoiShowing = true;
      Filter(0, 1);
      Killroi();
    }
    // Undoes the enlargement, since the corner texts below are placed and drawn at the ordinary
    // size.
    CurrentSize = SInt16(CurrentSize / 4);
  }
  Str255 t = Str255(fixed(p->ScanSizeX, 2, 0)) + p->XYUnit;
  // Right-hand texts end 5 pixels from the edge: on a scan 64 wide, a text 20 wide starts at 64 -
  // 20 - 5 = 39.
  Drawtextstring(t, Point{SInt16(CurrentSize + 5), SInt16(w - textWidth(p, t) - 5)}, 0);
  t = Str255(fixed(p->Instrument.Bias, 4, 2)) + "V";
  Drawtextstring(t, Point{SInt16(h - 5), 5}, 0);
  t = Str255(fixed(p->Instrument.Current, 4, 2)) + "nA";
  Drawtextstring(t, Point{SInt16(h - 5), SInt16(w - textWidth(p, t) - 5)}, 0);
  ForegroundIndex = keepFg;
}

void printPage() {
  Whattoprint = 1;
  Print(false);
}

// After a full page: print it unasked with print-all, else ask. True: stop.
bool pageDone(bool lastOpened) {
  if (PrintAllImages && lastOpened) {
    printPage();
    return false;
  }
  Displaydialog(kPageDoneDialog);
  if (!Dlogref) return true;
  bool stop = false;
  for (;;) {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 1) break;
    if (Itemhit == 2) {
      stop = true;
      break;
    }
    // Item 3 prints and stays in the loop, so the page still waits for go on (1) or stop (2).
    if (Itemhit == 3) {
      Whattoprint = 1;
      Print(true);
      Updatepicwindow();
      InitCursor();
    }
  }
  Dismissdialog();
  return stop;
}

bool fileExists(const FSSpec& s) {
  FInfo fi;
  return FSpGetFInfo(&s, &fi) == noErr;
}

// Opens the file named label + n of the browse folder; true with its image active.
bool openNumbered(const Str31& label, SInt32 n, PicInfo* before) {
  const Str255 name = Str255(std::string(label.view()) + std::to_string(n)).view().substr(0, 63);
  FileSpec = Makefspecinfolder(name, BrFolderSpec);
  // A number with no file is passed over quietly.
  if (!fileExists(FileSpec)) return false;
  const FSSpec spec = FileSpec;
  const SInt16 pics = Npics;
  ImageIsLoaded = false;
  ORVwindow = true;
  SOK = Doopen(spec);
  ORVwindow = false;
  // Success needs a new window as well as a loaded image. A window whose open reported failure is
  // closed here, so the caller closes only what came with true.
  const bool made = ImageIsLoaded && Npics > pics && Info != before;
  if (made && !SOK) Getridofwindow(Info);
  return made && SOK;
}

}  // namespace

void Browseomicron() {
  // Cleared ahead of the dialog, so print-all has to be chosen anew for each run.
  PrintAllImages = false;
  if (Browseoptions(optionsBox, "Select Browse Omicron Folder") != 1) return;
  SInt16 winW = 0, winH = 0;
  windowSize(winW, winH);
  Str255 title("Browse Images");
  const std::string named = "Browse in \"" + std::string(BrFolderSpec.name.view()) + "\"";
  // The fixed part takes 12 characters, so a folder name of up to 19 fits into the 31.
  if (winW > 350 && named.size() <= 31) title = Str255(named);
  if (!Newpicwindow(title, winW, winH)) return;
  PicInfo* browse = Info;
  browse->DensityFunction = 10;
  browse->SpatiallyCalibrated = false;
  browse->isSPM = false;
  browse->ImageClass = 99;
  browse->Changes = false;
  if (Browsewindowsize == 2) Resizeorvwindow(2);
  Updatetitlebar();
  if (browse->ImageSize > Undobufsize) Putwarning();
  PicInfo* savedDummy = DummyInfo;
  ORVwindow = true;
  const bool dummyMade = Newpicwindow("Dummy", 100, 100);
  ORVwindow = false;
  if (!dummyMade) {
    activate(browse);
    return;
  }
  // From here on every way out must go through endRun.
  DummyInfo = Info;
  // The frame takes the far end of the index range from the background: 255 on a background of 0,
  // 0 on one of 200.
  const SInt16 frameColour = BackgroundIndex <= 64 ? 255 : 0;
  ForegroundIndex = frameColour;
  const SInt16 background = BackgroundIndex;
  Linewidth = 2;
  SInt32 failures = 0, n = Firstfile;
  SInt16 page = 0, x = 4, y = 4;
  bool lastOpened = false;
  Numbrrecords = 0;

  auto endRun = [&] {
    if (DummyInfo && DummyInfo != NoInfo && DummyInfo != savedDummy) Getridofwindow(DummyInfo);
    DummyInfo = savedDummy;  // start-up's own record
    Linewidth = 1;
    ForegroundIndex = 255;
    BackgroundIndex = 0;
    activate(browse);
  };

  for (;;) {
    ++page;
    if (page > 1) {
      Setwindowtitle(browse->Wptr, Str255((title + " #" + Long2str(page)).view().substr(0, MaxTitle)));
      // The page before is gone from the window: its records no longer match it.
      for (SInt32 i = 0; i < Numbrrecords; ++i)
        if (Browseorvh[size_t(i)].Windowid == SInt16(browse->PicID)) Browseorvh[size_t(i)].Slice = 0;
    }
    activate(browse);
    BackgroundIndex = background;
    if (page > 1) Clearwindow();
    x = 4;
    y = 4;
    SInt16 rowHeight = 0;
    bool full = false;
    activate(DummyInfo);
    while (n <= Lastfile && !full) {
      Browsing = true;
      bool ok = openNumbered(Imageidstr, n, DummyInfo);
      if (!ok) ok = openNumbered(Frictionidstr, n, DummyInfo);
      Browsing = false;
      lastOpened = ok;
      if (!ok) {
        // The 500th failure in a row asks. Answer 2 moves n to Lastfile, so the ++n below ends the
        // run with the page kept; otherwise the count starts again.
        if (++failures > 499) {
          if (Putmessagewithcancel(Str255("More than 500 consecutive file errors have occured.") + cr +
                                   "Are you sure you want to continue?") == 2)
            n = Lastfile;
          failures = 0;
        }
      } else {
        failures = 0;
        PicInfo* img = Info;
        img->Changes = false;
        const SInt16 w = SInt16(img->ImageWidth), h = SInt16(img->ImageHeight);
        // In a window 200 wide, scans of 64 x 48 go at x = 4 and 72. At 140 the third would end at
        // 204, so it starts a row at y = 4 + 48 + 4 = 56.
        if (x + w > winW) {
          x = 4;
          y = SInt16(y + rowHeight + 4);
          rowHeight = 0;
        }
        if (y + h > winH) {
          full = true;
          // Stepping back cancels the ++n below, so the same file is opened again on the next
          // page. One too tall for an empty page must not step back, or the run would never get
          // past it.
          if (h + 4 < winH) --n;  // the first of the next page
        }
        Rect drawn{0, 0, 0, 0};
        if (!full) {
          labelImage(img);
          Copyimageintowindow(img, browse, 1.0f, x, y, drawn);
        }
        // The image is gone after this; the record and the frame use the w and h copied earlier.
        Getridofwindow(img);
        activate(browse);
        if (!full) {
          // Past the limit a scan is still pasted and framed, but has no record.
          if (Numbrrecords < MaxBrowseRecords) {
            Browserec& rec = Browseorvh[size_t(Numbrrecords)];
            rec = Browserec{};
            ++Numbrrecords;
            rec.Windowid = SInt16(browse->PicID);
            rec.Slice = 1;
            rec.R = Rect{y, x, SInt16(y + h), SInt16(x + w)};
            rec.Fspec = FileSpec;
            rec.Ignore = false;
          }
          Drawframerect(Point{y, x}, Point{SInt16(y + h), SInt16(x + w)}, frameColour);
          x = SInt16(x + w + 4);
          rowHeight = std::max(rowHeight, h);
        }
        activate(DummyInfo);
      }
      // Checked once for each number. An abort leaves the window as far as it was filled, even
      // empty, and prints nothing.
      if (Commandperiod()) {
        endRun();
        Updatepicwindow();
        Showmessage("Browse aborted");
        return;
      }
      ++n;
    }
    activate(browse);
    Updatepicwindow();
    // The order matters: with no numbers left nothing is asked, and the last page is printed after
    // endRun instead.
    if (n > Lastfile || pageDone(lastOpened)) break;
  }
  endRun();
  browse->Changes = false;
  // Each paste moves x on, and a new row moves y, so both still at 4 mean that this page is empty.
  if (x == 4 && y == 4) Getridofwindow(browse);
  else if (PrintAllImages) printPage();
}
