/*
 * Moves images, colours and text between the front window, a private buffer and the system scrap.
 * Findwhattocopy classes the front window in Whattocopy, Docopy acts on that code, and the copy
 * routines leave the kind of result in Whatsonclip. Images wait in Clipbuf until
 * Convertosystemclipboard turns them into a picture on the scrap, while results and selected text
 * go to the scrap at once and leave Whatsonclip at 0. The program's own scrap changes are noted by
 * count, so that another program's can be told from them.
 */
#include "display/clipboard.h"

#include <cstring>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/byteorder.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/undoring.h"
#include "state/macro.h"
#include "base/resultrecords.h"
#include "platform/memory/memory.h"
#include "platform/pictures/pictures.h"
#include "platform/scrap/scrap.h"
#include "platform/textedit/textedit.h"
#include "plots/plotwindow.h"
#include "display/titles.h"
#include "display/displayglobals.h"
#include "plots/profileplots.h"
#include "process/pastecontrol.h"
#include "base/textwindowindex.h"

namespace {

// The scrap's change count after the program's own last put, clear or read.
SInt32 ownScrapChange = -1;

// Has to follow the program's own scrap change; called before it, that change would later look
// like another program's.
void noteOwnScrap() { ownScrapChange = GetScrapChangeCount(); }

// Shapes the clipboard record as a w x h image whose pixels are Clipbuf itself, so drawing in its
// port writes the buffer. The caller must first have checked that the padded rows fit in
// Clipbufsize.
void setupClipRecord(SInt16 w, SInt16 h) {
  PicInfo* c = ClipBufInfo;
  c->ImageWidth = w;
  c->ImageHeight = h;
  // Rows are padded to an even length: 101 pixels take 102 bytes, 100 take 100.
  c->RowBytes = (w + 1) & ~1;
  c->PixelCount = SInt32(w) * h;
  c->ImageSize = c->RowBytes * h;
  c->PicRect = MakeRect(0, 0, h, w);
  c->PixelBase = Clipbuf;
  if (!c->RoiRgn) c->RoiRgn = NewRgn();
  // A fresh port over the buffer with this image's geometry.
  if (c->OffscreenPort) DisposeGWorld(c->OffscreenPort);
  // Cleared before the new port is made, so that a failure leaves no pointer to the port just
  // disposed of.
  c->OffscreenPort = nullptr;
  Setupoffscreendevices();
  CTabHandle table = nullptr;
  if (Osgdevice && (*Osgdevice)->gdPMap) table = (*(*Osgdevice)->gdPMap)->pmTable;
  GWorldPtr world = nullptr;
  if (NewGWorldFromPtr(&world, 8, &c->PicRect, table, Osgdevice, 0, Clipbuf, c->RowBytes) == noErr) {
    c->OffscreenPort = world;
    Setportrectvisrgn(world, c->PicRect);
    Setbigcliprgn(world);
  }
}

// Also false for an empty selection, whose edges coincide.
bool roiInsideImage(const PicInfo* p) {
  const Rect& r = p->RoiRect;
  return r.left >= 0 && r.top >= 0 && r.right <= p->PicRect.right && r.bottom <= p->PicRect.bottom &&
         r.right > r.left && r.bottom > r.top;
}

Str255 num(SInt64 v) { return Str255(std::to_string(v)); }

}  // namespace

bool Systemclipboardchanged() {
  // Getscrapcount takes the desktop's text when it changed.
  if (Getscrapcount() == 0) return false;
  return GetScrapChangeCount() != ownScrapChange;
}

// Sets Whattocopy for the front window, 0 when there is nothing to copy. The tests run in order of
// precedence, so the colour tool and the macro window's title win over the window's kind.
void Findwhattocopy() {
  Whattocopy = 0;
  WindowPtr w = Frontdocument();
  if (!w) return;
  SInt16 kind = GetWindowKind(w);
  if (Currenttool == 17 && kind != kTextWindowKind) {
    Whattocopy = 9;
    return;
  }
  // During a measurement an image window counts as the results window, so Copy takes the
  // measurements and not the selection. Macros are exempt and still copy the selection.
  if (kind == kImageWindowKind && Measuring && !Macro) kind = 97;
  // The macro help window, whatever its kind, copies its page's template.
  if (kind != kTextWindowKind && Getwindowtitle(w).view() == "Orvane Macros") {
    Whattocopy = 11;
    return;
  }
  switch (kind) {
    case kImageWindowKind: {
      const PicInfo* p = Getinfoforwin(w);
      // The selection counts only if the front window's image is also the current one, because
      // Copyimage reads Info.
      if (p && p == Info && p->RoiShowing && roiInsideImage(p)) Whattocopy = 1;
      // The FFT and autocorrelation plots of a profile copy as plots: picture and values.
      else if (Isprofileplotwindow(w)) Whattocopy = 5;
      break;
    }
    case 89: Whattocopy = 7; break;
    case 90: case 99: case 102: case 103: case 104: case 105: case 106: case 111: Whattocopy = 5; break;
    case 91: if (Info != NoInfo) Whattocopy = 2; break;
    case 92: if (Info != NoInfo) Whattocopy = 3; break;
    case 93: Whattocopy = 4; break;
    case 95: Whattocopy = 6; break;
    case 94: case 97: if (Mcount > 0) Whattocopy = 8; break;
    case kTextWindowKind:
      // A selection in the text wins; with none, the macro window still offers its templates.
      if (TextInfo && TextInfo->Wptr == w && TextInfo->hTE && *TextInfo->hTE &&
          (*TextInfo->hTE)->selEnd > (*TextInfo->hTE)->selStart)
        Whattocopy = 10;
      else if (Getwindowtitle(w).view() == "Orvane Macros")
        Whattocopy = 11;
      break;
    default:
      break;
  }
}

// Copies the selection's bounding rectangle into Clipbuf, with its region and colour table. Each
// failure sets Whatsonclip to 0, so that an earlier copy is not taken for this one.
bool Copyimage() {
  PicInfo* p = Info;
  if (p == NoInfo || !ClipBufInfo || !Clipbuf || !p->OffscreenPort) {
    Whatsonclip = 0;
    return false;
  }
  // A pending operation is dealt with first, before the selection's rectangle is read.
  if (OpPending) {
    Killroi();
    Restoreroi();
  }
  Rect area = p->RoiRect;
  // An image of type 5 with a selection of type 1 is copied whole, whatever part is selected.
  bool camera = p->PictureType == 5 && p->RoiType == 1;
  if (camera) area = p->PicRect;
  // Only pixels inside the image are copied.
  SectRect(&area, &p->PicRect, &area);
  SInt32 w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) {
    Whatsonclip = 0;
    return false;
  }
  // Counted with the padded rows setupClipRecord will use: 101 x 10 pixels need 1020 bytes. This
  // must precede the setup, which lays the port over the buffer.
  SInt64 bytes = SInt64((w + 1) & ~1) * h;
  if (bytes > Clipbufsize) {
    Puterror(Str255("This ") + num(bytes / 1024) + " Kb selection is larger than the " + num(Clipbufsize / 1024) +
             "K Clipboard buffer.");
    Whatsonclip = 0;
    Abortmacro();
    return false;
  }
  setupClipRecord(SInt16(w), SInt16(h));
  PicInfo* c = ClipBufInfo;
  c->RoiRect = MakeRect(0, 0, SInt16(h), SInt16(w));
  c->RoiType = camera ? 1 : p->RoiType;
  // 5 is a whole image of type 5, 2 another selection of type 1 and 3 a selection of any other
  // shape.
  Whatsonclip = c->RoiType == 1 ? (camera ? 5 : 2) : 3;
  if (p->RoiRgn && !camera) CopyRgn(p->RoiRgn, c->RoiRgn);
  else RectRgn(c->RoiRgn, &area);
  // The region moves with the pixels: a selection whose corner was at (30, 20) starts at (0, 0) in
  // the buffer.
  OffsetRgn(c->RoiRgn, SInt16(-area.left), SInt16(-area.top));
  std::memcpy(c->CTable, p->CTable, sizeof(p->CTable));
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(c->OffscreenPort, Osgdevice);
  // CopyBits tints what it copies with the port's colours. Black in front (255) and white behind
  // (0) leave the pixel values as they are.
  PmForeColor(255);
  PmBackColor(0);
  CopyBits(GetPortBitMapForCopyBits(p->OffscreenPort), GetPortBitMapForCopyBits(c->OffscreenPort), &area,
           &c->RoiRect, srcCopy, nullptr);
  SetGWorld(savePort, saveDevice);
  return true;
}

// Copies the front window's contents as a rectangular image. Plots and histograms also leave their
// values as text, which goes to the scrap along with the picture.
void Copywindow() {
  WindowPtr w = Frontdocument();
  if (!w || !ClipBufInfo || !Clipbuf) return;
  Rect r;
  GetWindowPortBounds(w, &r);
  // Of the LUT window only the top 256 rows are copied.
  if (Whattocopy == 2) r.bottom = SInt16(r.top + 256);
  OffsetRect(&r, SInt16(-r.left), SInt16(-r.top));
  if (Info != NoInfo && Noundo()) {
    Whatsonclip = 0;
    return;
  }
  SInt64 bytes = SInt64((r.right + 1) & ~1) * r.bottom;
  if (r.right <= 0 || r.bottom <= 0 || bytes > Clipbufsize) {
    Whatsonclip = 0;
    return;
  }
  // The Paste Control window is out of the way while a floating window is
  // copied, and back afterwards only when it was open.
  const bool palette = (Whattocopy == 2 || Whattocopy == 3 || Whattocopy == 4 || Whattocopy == 7) && Pastecondlog;
  if (palette) Closepastecontrol();
  // Marks the scrap as out of date, or Convertosystemclipboard would take the new image for one
  // already converted.
  ClipboardConverted = false;
  setupClipRecord(r.right, r.bottom);
  ClipBufInfo->RoiType = 1;
  ClipBufInfo->RoiRect = ClipBufInfo->PicRect;
  RectRgn(ClipBufInfo->RoiRgn, &ClipBufInfo->PicRect);
  Whatsonclip = 2;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(ClipBufInfo->OffscreenPort, Osgdevice);
  PmForeColor(255);
  PmBackColor(0);
  CopyBits(GetPortBitMapForCopyBits(GetWindowPort(w)), GetPortBitMapForCopyBits(ClipBufInfo->OffscreenPort), &r,
           &ClipBufInfo->PicRect, srcCopy, nullptr);
  SetGWorld(savePort, saveDevice);
  if (palette) Showpastecontrol();
  if (Whattocopy == 5 && Copyplottextproc) {
    Copyplottextproc();
    // Tells Convertosystemclipboard to put Textbufp on the scrap beside the picture.
    ClipTextInBuffer = true;
  }
  if (Whattocopy == 7 && Copyhistotextproc) {
    Copyhistotextproc();
    ClipTextInBuffer = true;
  }
}

// Duplicates the front plot by copying it and pasting it into a new window of the same size, so
// the clipboard's former contents are lost. Whattocopy is forced to the plot code instead of being
// worked out from the window.
bool Duplicateplotwindow(const Str255& title) {
  WindowPtr w = Frontdocument();
  if (!w) return false;
  Whattocopy = 5;
  Docopy();
  // Copywindow leaves 2 only when the pixels reached the buffer; otherwise there is nothing to
  // paste.
  if (Whatsonclip != 2) return false;
  Rect r;
  GetWindowPortBounds(w, &r);
  if (!Newpicwindow(title, SInt16(r.right - r.left), SInt16(r.bottom - r.top))) return false;
  // Mode 0 is srcCopy, so the paste replaces the new window's pixels.
  Pastetransfermode = 0;
  Dopaste();
  Killroi();
  PicInfo* p = Info;
  if (p->isFFT) {
    p->isFFT = false;
    p->wasFFT = true;
  }
  p->PlotPrecision[0] = Plotprecx;
  p->PlotPrecision[2] = Plotprecz;
  Updatetitlebar();
  if (!ORVwindow) Sessionlog("Duplicate Plot");
  return true;
}

void Copycolor() {
  const PicInfo* p = Info;
  SInt16 i = ForegroundIndex;
  if (i == 0) {
    Clipboardcolor = Whitergb;
    return;
  }
  if (i == 255) {
    Clipboardcolor = Blackrgb;
    return;
  }
  if (i < 0 || i > 255) return;
  Clipboardcolor = p->CTable[i].rgb;
  Whatsonclip = 1;
  ClipTextInBuffer = false;
}

// Fills Textbufp through the hook and puts it on the scrap at once, without waiting for
// Convertosystemclipboard.
void Copyresults() {
  if (!Copyresultstobufferproc || !Textbufp) {
    Beep();
    return;
  }
  Copyresultstobufferproc(1, Mcount, ShowHeadings);
  UnsavedResults = false;
  ClearCurrentScrap();
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) == noErr)
    PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Textbufsize, Textbufp);
  noteOwnScrap();
  // The text now lives on the scrap and no image is on offer, so a later look at the clipboard
  // reads the scrap.
  Whatsonclip = 0;
}

void Copytexttoclipboard(const char* text, SInt32 length) {
  if (ClearCurrentScrap() != noErr) return;
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) == noErr) PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, length, text);
  noteOwnScrap();
  Whatsonclip = 0;
}

void Dotextcopy() {
  if (!TextInfo || !TextInfo->hTE) return;
  ClearCurrentScrap();
  // TextEdit copies to a scrap of its own, and TEToScrap carries that over to the system scrap,
  // which therefore has to be emptied first.
  TECopy(TextInfo->hTE);
  TEToScrap();
  noteOwnScrap();
  Whatsonclip = 0;
}

void Dotextpaste() {
  if (!TextInfo || !TextInfo->hTE) return;
  // The system scrap is brought into TextEdit's own scrap before pasting. If that fails, nothing
  // is inserted, though the window is still marked as changed.
  if (TEFromScrap() == noErr) TEPaste(TextInfo->hTE);
  TextInfo->Changed = true;
  Updatescrollbars();
  Whattoundo = 0;
}

void Dotextclear() {
  if (!TextInfo || !TextInfo->hTE) return;
  TEDelete(TextInfo->hTE);
  TextInfo->Changed = true;
  Updatescrollbars();
  Whattoundo = 0;
}

// Acts on the Whattocopy set beforehand by Findwhattocopy or the caller. The scrap is emptied and
// the change noted first, so that old contents cannot be pasted in place of the new copy.
void Docopy() {
  ClearCurrentScrap();
  Oldscrapcount = Getscrapcount();
  noteOwnScrap();
  switch (Whattocopy) {
    case 1:
      // The flags change only after a successful copy: the image has no text with it and has not
      // yet been put on the scrap.
      if (Copyimage()) {
        ClipTextInBuffer = false;
        ClipboardConverted = false;
      }
      break;
    case 2: case 3: case 4: case 5: case 6: case 7:
      Copywindow();
      break;
    case 8:
      Copyresults();
      break;
    case 9:
      Copycolor();
      break;
    case 10:
      Dotextcopy();
      break;
    case 11:
      if (Copymacrotemplatesproc) Copymacrotemplatesproc();
      else Beep();
      break;
    default:
      Beep();
      break;
  }
}

// Text is deleted at once. For an image only the undo copy and a pending erase are set up here,
// and OpPending leaves the erasing for later.
void Doclear() {
  WindowPtr w = Frontdocument();
  if (!w) return;
  if (GetWindowKind(w) == kTextWindowKind) {
    Dotextclear();
    return;
  }
  if (Noselection()) return;
  Setupundo("Clear");
  // Code 7 is the one Updateeditmenu shows as "Undo Clear".
  Whattoundo = 7;
  Currentop = kOpErase;
  OpPending = true;
  Roiupdatetime = 0;
}

void Docut() {
  // The copy must come first, while the selection's contents still exist.
  Docopy();
  Doclear();
}

// Puts the private image on the system scrap as a picture, with the plot's or histogram's text if
// there is some. Only rectangular copies (2 and 5) are converted, and each only once until a new
// copy resets ClipboardConverted.
void Convertosystemclipboard() {
  if ((Whatsonclip != 2 && Whatsonclip != 5) || !Clipbuf || !ClipBufInfo || ClipboardConverted) return;
  PicInfo* c = ClipBufInfo;
  if (!c->OffscreenPort) return;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(c->OffscreenPort, Osgdevice);
  RgnHandle saved = NewRgn();
  GetClip(saved);
  // setupClipRecord gave the port a very wide clip. The picture is recorded under one no larger
  // than the image, and the old clip is restored at the end.
  ClipRect(&c->RoiRect);
  // The copy's colour table is loaded while the picture is recorded; the current image's table is
  // put back afterwards.
  Loadlut(c->CTable);
  PmForeColor(255);
  PmBackColor(0);
  // Between open and close QuickDraw records instead of drawing, so copying the buffer onto itself
  // stores its pixels in the picture.
  PicHandle pic = OpenPicture(&c->RoiRect);
  if (pic) {
    const BitMap* bits = GetPortBitMapForCopyBits(c->OffscreenPort);
    CopyBits(bits, bits, &c->RoiRect, &c->RoiRect, srcCopy, nullptr);
    ClosePicture();
  }
  if (Info != NoInfo) Loadlut(Info->CTable);
  if (pic || ClipTextInBuffer) {
    if (ClearCurrentScrap() == noErr) {
      ScrapRef scrap = nullptr;
      GetCurrentScrap(&scrap);
      if (pic) {
        std::vector<UInt8> bytes = PictureToBytes(pic);
        PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone, Size(bytes.size()), bytes.data());
      }
      if (ClipTextInBuffer && Textbufp)
        PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Textbufsize, Textbufp);
      noteOwnScrap();
    }
  }
  if (pic) KillPicture(pic);
  ClipboardConverted = true;
  SetClip(saved);
  DisposeRgn(saved);
  SetGWorld(savePort, saveDevice);
}

// Takes another program's clipboard into the private buffers. A picture is preferred; text is
// tried when there is none or it cannot be decoded.
void Convertfromsystemclipboard() {
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) != noErr || !scrap) return;
  Size size = 0;
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypePicture, &size) == noErr && size > SInt32(sizeof(Picture))) {
    std::vector<UInt8> bytes(static_cast<size_t>(size));
    Size got = size;
    OSErr err = noErr;
    PicHandle pic = nullptr;
    if (GetScrapFlavorData(scrap, kScrapFlavorTypePicture, &got, bytes.data()) == noErr && got == size)
      pic = PictureFromBytes(bytes.data(), bytes.size(), &err);
    if (pic) {
      // The frame is big-endian in the picture's own bytes.
      auto be16 = [&](size_t at) { return SInt16(UInt16(bytes[at] << 8 | bytes[at + 1])); };
      // The frame follows a two-byte size as top, left, bottom and right, high byte first: bytes
      // 01 2C read as 300. The size test above makes sure that the header is there.
      SInt32 top = be16(2), left = be16(4), bottom = be16(6), right = be16(8);
      SInt32 w = right - left, h = bottom - top;
      SInt64 need = SInt64((w + 1) & ~1) * h;
      if (w <= 0 || h <= 0 || w > MaxPicWidth || h > MaxPicHeight || !ClipBufInfo || !Clipbuf ||
          need > Clipbufsize) {
        if (w > 0 && h > 0 && need > Clipbufsize)
          Puterror(Str255("The ") + num(need / 1024) + " Kb image on the system clipboard is too large to paste.");
        KillPicture(pic);
        // A picture that is refused still counts as seen, so Systemclipboardchanged does not go on
        // reporting it.
        noteOwnScrap();
        return;
      }
      setupClipRecord(SInt16(w), SInt16(h));
      PicInfo* c = ClipBufInfo;
      c->RoiRect = c->PicRect;
      c->RoiType = 1;
      RectRgn(c->RoiRgn, &c->PicRect);
      CGrafPtr savePort;
      GDHandle saveDevice;
      GetGWorld(&savePort, &saveDevice);
      SetGWorld(c->OffscreenPort, Osgdevice);
      PmForeColor(255);
      PmBackColor(0);
      // A picture need not paint its whole frame, and without the erase old buffer pixels would
      // show through.
      EraseRect(&c->PicRect);
      DrawPicture(pic, &c->PicRect);
      SetGWorld(savePort, saveDevice);
      KillPicture(pic);
      Whatsonclip = 4;
      noteOwnScrap();
      return;
    }
  }
  // The length is limited before the read because the text goes straight into Textbufp.
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) == noErr && size >= 1 && size <= kMaxScrapText &&
      Textbufp) {
    Size got = size;
    if (GetScrapFlavorData(scrap, kScrapFlavorTypeText, &got, Textbufp) == noErr) {
      Textbufsize = got;
      Whatsonclip = 6;
    }
  }
  noteOwnScrap();
}

// Shows the clipboard in a new window. A change by another program outdates the private copy, so
// Whatsonclip is dropped to 0 and the scrap is read again.
void Showclipboard() {
  if (Systemclipboardchanged()) Whatsonclip = 0;
  if (Whatsonclip == 0) Convertfromsystemclipboard();
  if (Whatsonclip >= 2 && Whatsonclip <= 5 && ClipBufInfo) {
    const Rect& r = ClipBufInfo->RoiRect;
    // At least 2 pixels each way, so a selection one pixel wide still gets a window.
    if (Newpicwindow("Clipboard", SInt16(std::max(r.right - r.left, 2)), SInt16(std::max(r.bottom - r.top, 2)))) {
      Pastepicture();
      Killroi();
      Info->Changes = false;
    }
  } else if (Whatsonclip == 6) {
    if (Makenewtextwindow("Clipboard", 400, 350)) {
      // The text is pasted from the scrap itself, not from Textbufp.
      Dotextpaste();
      if (TextInfo) TextInfo->Changed = false;
    }
  }
}

// From window to image coordinates: with SrcRect.left 40 at magnification 2, x = 16 is image
// column 48. The result keeps its fraction.
double Screentopixmaph(SInt16 x) { return Info->SrcRect.left + x / Info->Magnification; }
double Screentopixmapv(SInt16 y) { return Info->SrcRect.top + y / Info->Magnification; }

// Sets the Edit menu's names and enabled items from the current state. It also refreshes
// Whattocopy, on which Docopy depends, and drops an undo step that no longer applies.
void Updateeditmenu() {
  MenuHandle m = Editmenuh;
  if (!m) return;
  Findwhattocopy();
  auto set = [&](SInt16 item, bool on) {
    if (on) EnableMenuItem(m, item);
    else DisableMenuItem(m, item);
  };
  // A negative kind marks a system window, which handles the editing commands itself, so they are
  // all enabled under their plain names.
  if (Currentkind < 0) {
    for (SInt16 i : {Menu::Edit::Undo, Menu::Edit::Cut, Menu::Edit::Copy, Menu::Edit::Paste, Menu::Edit::Clear}) EnableMenuItem(m, i);
    SetMenuItemText(m, Menu::Edit::Undo, Str255("Undo").pascal());
    SetMenuItemText(m, Menu::Edit::Cut, Str255("Cut").pascal());
    SetMenuItemText(m, Menu::Edit::Copy, Str255("Copy").pascal());
    return;
  }
  const bool image = Info != NoInfo;
  const bool textFront = Frontdocument() && GetWindowKind(Frontdocument()) == kTextWindowKind;
  // An image undo holds only while the undo buffer is as large as the current image; after a
  // switch from 640 x 480 to 512 x 512 it is dropped. Codes 8, 9 and 14, measurements and LUT
  // changes, are kept regardless.
  if (!(Whattoundo == 8 || Whattoundo == 9 || Whattoundo == 14 || (image && Info->ImageSize == Currentundosize)))
    Whattoundo = 0;
  Str255 name;
  switch (Whattoundo) {
    case 2: name = "Flip"; break;
    case 3: name = "Rotate"; break;
    case 5: name = "Paste"; break;
    case 6: name = "Transform"; break;
    case 7: name = "Clear"; break;
    case 8: case 9: name = "Measurement"; break;
    case 10: name = "Zoom"; break;
    case 11: name = "Outline"; break;
    case 12: case 13: name = "Delete Slice"; break;
    case 14: name = "LUT Change"; break;
    case 15: name = "Compensation"; break;
    default:
      if (Undoringslots > 1 && Undoavailable()) name = Undostepname(Prevundoindex());
      break;
  }
  Str255 undoText = Str255("Undo ") + name;
  bool undoOn = Whattoundo != 0 || (Undoringslots > 1 && Undoavailable());
  if (OptionKeyWasDown) undoText = "Undo Options...";
  // Tested after Option, so with both keys down the item reads Redo.
  if (ShiftKeyWasDown) {
    undoText = Redoavailable() ? Str255("Redo ") + Str255(Undostepname(Undoindex)) : Str255("Redo");
    undoOn = Redoavailable();
  }
  SetMenuItemText(m, Menu::Edit::Undo, undoText.pascal());
  set(Menu::Edit::Undo, undoOn || OptionKeyWasDown);
  set(Menu::Edit::UndoHistory, Undoavailable() || Redoavailable());
  static const char* copyNames[] = {"", "Selection", "LUT", "Gray Map", "Tools", "Plot", "Calibration Plot",
                                    "Histogram", "Measurements", "Color", "", "Macro Templates"};
  // Cut and Clear need something Doclear can remove: an image selection (1) or selected text (10).
  SetMenuItemText(m, Menu::Edit::Cut, Str255(Whattocopy == 1 ? "Cut Selection" : "Cut").pascal());
  set(Menu::Edit::Cut, Whattocopy == 1 || Whattocopy == 10);
  Str255 copyText = Str255("Copy ");
  // The table is indexed by Whattocopy; the range test keeps other codes from reading past it.
  // Selected text has an empty name and shows plain Copy.
  if (Whattocopy >= 0 && Whattocopy <= 11) copyText += copyNames[Whattocopy];
  SetMenuItemText(m, Menu::Edit::Copy, copyText.pascal());
  set(Menu::Edit::Copy, Whattocopy != 0);
  // Whatever is on the system clipboard can be pasted, the program's own
  // text copies too.
  bool pasteOn = Whatsonclip != 0 || Getscrapcount() != 0;
  set(Menu::Edit::Paste, pasteOn);
  set(Menu::Edit::Clear, Whattocopy == 1 || Whattocopy == 10);
  SetMenuItemText(m, Menu::Edit::Fill, Str255(textFront ? (OptionKeyWasDown ? "Find Again" : "Find\xC9") : "Fill").pascal());
  set(Menu::Edit::Fill, image || textFront);
  for (SInt16 i : {Menu::Edit::Invert, Menu::Edit::DrawOutline, Menu::Edit::DrawScale, Menu::Edit::ScaleAndRotate, Menu::Edit::RotateLeft, Menu::Edit::RotateRight, Menu::Edit::FlipVertical, Menu::Edit::FlipHorizontal}) set(i, image);
  // Select All becomes Deselect All only if the selection's rectangle is exactly the whole image.
  bool all = image && Info->RoiShowing && EqualRect(&Info->RoiRect, &Info->PicRect) && !textFront;
  SetMenuItemText(m, Menu::Edit::SelectAll, Str255(all ? "Deselect All" : "Select All").pascal());
  set(Menu::Edit::SelectAll, image || textFront);
  set(Menu::Edit::SelectNone, (image && Info->RoiShowing) || Isbrowseimage(Info->Title));
  set(Menu::Edit::InvertSelection, image && Info->RoiShowing);
  set(Menu::Edit::Unzoom, image && (Info->Magnification != 1.0 || Info->ScaleToFitWindow));
  set(Menu::Edit::ShowClipboard, pasteOn);
}
