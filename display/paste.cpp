/*
 * Edits the current image through its selection, in two stages: an operation is first recorded in
 * Currentop and OpPending with undo prepared, and Dooperation then draws it into the image's
 * offscreen port. Dopaste follows the same path, choosing a handler from Whatsonclip; Pastepicture
 * places the selection and leaves the paste pending, and Paste moves the pixels. Text is drawn
 * into the clipboard image and then pasted as a picture, while a colour goes straight into the
 * look-up table. Add Border combines these pieces: it copies the whole image, opens a larger
 * window and pastes there.
 */
#include "display/paste.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/clipboard.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/regionrows.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "process/pastecontrol.h"
#include "display/stackservices.h"
#include "base/textwindowindex.h"

namespace {

constexpr SInt16 kAddBorderDialog = 2050;
constexpr SInt32 kMaxPasteText = 5000;

const BitMap* portBits(CGrafPtr port) { return GetPortBitMapForCopyBits(port); }

// Transparent and blend between indexed pixels work on the pixel values:
// through colours and back the table would change them. False when the
// paste is not such a one.
bool pasteindexed(CGrafPtr src, PicInfo* p) {
  if (Pastetransfermode != transparent && Pastetransfermode != blend) return false;
  PixMapHandle sm = GetPortPixMap(src), dm = GetPortPixMap(p->OffscreenPort);
  if (!sm || !*sm || !dm || !*dm || (*sm)->pixelSize != 8 || (*dm)->pixelSize != 8) return false;
  const Rect& sr = ClipBufInfo->RoiRect;
  const Rect& dr = p->RoiRect;
  // Rows are moved pixel for pixel without scaling, so unequal rectangles are left to CopyBits,
  // which stretches.
  if (sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top) return false;
  const PixMap& s = **sm;
  const PixMap& d = **dm;
  const SInt32 sw = s.bounds.right - s.bounds.left, sh = s.bounds.bottom - s.bounds.top;
  const SInt32 dw = d.bounds.right - d.bounds.left, dh = d.bounds.bottom - d.bounds.top;
  const SInt32 rowS = s.rowBytes, rowD = d.rowBytes;
  // The transfer runs black on white: the background is index 0.
  const UInt8 background = 0;
  for (SInt32 y = std::max<SInt32>(dr.top, 0); y < std::min<SInt32>(dr.bottom, dh); ++y) {
    const SInt32 sy = y - dr.top + sr.top;
    if (sy < 0 || sy >= sh) continue;
    auto span = [&](SInt32 x0, SInt32 x1) {
      // Column x reads source column x - dr.left + sr.left, so both ends are clipped to the
      // destination and to the source. With sr.left 0, dr.left 20 and a source 100 wide, x runs
      // from 20 up to 120, or to dw if that is less.
      x0 = std::max<SInt32>({x0, 0, dr.left - sr.left});
      x1 = std::min<SInt32>({x1, dw, sw + dr.left - sr.left});
      if (x1 <= x0) return;
      const UInt8* from = reinterpret_cast<const UInt8*>(s.baseAddr) + ptrdiff_t(sy) * rowS + (x0 - dr.left + sr.left);
      UInt8* to = reinterpret_cast<UInt8*>(d.baseAddr) + ptrdiff_t(y) * rowD + x0;
      Pasteindexedrow(Pastetransfermode, from, to, x1 - x0, background);
    };
    // A region may cut a row into several spans, each clipped on its own; without one the full
    // width of the rectangle is a single span.
    if (p->RoiRgn) Forregionrow(p->RoiRgn, y, dr.left, dr.right, span);
    else span(dr.left, dr.right);
  }
  return true;
}

}  // namespace

// Applies op to the selection's region at once. It returns silently without an image, pixels or a
// region, and gives the caller's port and device back at the end.
void Dooperation(SInt16 op) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort || !p->PixelBase) return;
  if (!p->RoiRgn) return;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PenNormal();
  PmForeColor(ForegroundIndex);
  PmBackColor(BackgroundIndex);
  p->Changes = true;
  switch (op) {
    case kOpInvert:
      InvertRgn(p->RoiRgn);
      break;
    case kOpFill:
      PaintRgn(p->RoiRgn);
      break;
    case kOpDraw: {
      // Selections of type 3, 4 and 5 are framed with a one-pixel pen whatever Linewidth says.
      SInt16 w = (p->RoiType == 3 || p->RoiType == 4 || p->RoiType == 5) ? 1 : Linewidth;
      PenSize(w, w);
      FrameRgn(p->RoiRgn);
      PenNormal();
      break;
    }
    case kOpErase:
      EraseRgn(p->RoiRgn);
      break;
    case kOpPaste:
      Paste();
      break;
    default:
      break;
  }
  PmForeColor(255);
  PmBackColor(0);
  if (!p->RoiShowing) Updatescreen(p->RoiRect);
  // When the undo buffer is smaller than the image, the operation stops being pending once it is
  // drawn; otherwise OpPending is left as it was.
  if (Undobufsize < p->ImageSize) OpPending = false;
  SetGWorld(savePort, saveDevice);
}

// Records a fill (9), invert (10) or outline (11) as the pending operation; no pixels are drawn
// here.
void Setupoperation(SInt16 op) {
  if (Info == NoInfo) {
    Beep();
    return;
  }
  if (Notinbounds()) return;
  // Only the outline insists on a selection; fill and invert fall back to the whole image below.
  if (op == 11 && Noselection()) return;
  // Inverting changes the pixel values that a density calibration refers to, so the user must
  // agree to lose it. Cancel (2) also aborts a running macro.
  if (op == 10 && Info->DensityFunction != 10 && !Invertingcalibrationfunction()) {
    if (Putmessagewithcancel("This operation will result in loss of density calibration.") == 2) {
      Abortmacro();
      return;
    }
    Removedensitycalibration();
  }
  Stopdigitizing();
  // Noted before Selectall, so that only a selection made here is taken away again at the end.
  bool whole = !Info->RoiShowing;
  if (whole) Selectall(true);
  // Over the undo buffer the change cannot be undone: Setupundo says why
  // before it is made (once for each image).
  Setupundo("Setup Op");
  Whattoundo = 1;
  switch (op) {
    case 9:
      Currentop = kOpFill;
      OpPending = true;
      break;
    case 10:
      Currentop = kOpInvert;
      OpPending = true;
      break;
    case 11:
      Currentop = kOpDraw;
      OpPending = true;
      break;
    default:
      break;
  }
  if (whole) Killroi();
  Roiupdatetime = 0;
}

void Paste() {
  PicInfo* p = Info;
  if (p == NoInfo) {
    Beep();
    return;
  }
  if (!p->RoiShowing || !ClipBufInfo || !ClipBufInfo->OffscreenPort || !p->OffscreenPort) return;
  CGrafPtr src = ClipBufInfo->OffscreenPort;
  // In live mode a newly grabbed frame replaces the clipboard's pixels, but the source rectangle
  // is still the clipboard's. If the grab fails, src stays the clipboard image and the paste goes
  // on with that.
  if (LivePasteMode && (Whatsonclip == 5 || Whatsonclip == 7) && p->PictureType != 5 && Grabliveframe() && Fgport)
    src = Fgport;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  // Black on white for the transfer, so that copy mode moves the indexes unchanged.
  PmForeColor(255);
  PmBackColor(0);
  if (!pasteindexed(src, p))
    CopyBits(portBits(src), portBits(p->OffscreenPort), &ClipBufInfo->RoiRect, &p->RoiRect, Pastetransfermode,
             p->RoiRgn);
  SetGWorld(savePort, saveDevice);
  p->Changes = true;
}

bool Grabliveframe() {
  // Live paste copies a fresh frame of the video source.
  if (!Grablivepasteframe()) {
    Putmessage("No frame grabber is available for live pasting.");
    // With the mode off, the next Paste skips the grab and does not repeat the message.
    LivePasteMode = false;
    return false;
  }
  return true;
}

// Chooses where the clipboard image goes: into a shown selection of the same size and type, over
// an image of exactly its size, or centred in a new selection.
void Pastepicture() {
  PicInfo* p = Info;
  if (p == NoInfo || !ClipBufInfo) {
    Beep();
    return;
  }
  if (LivePasteMode || Pastetransfermode != 0) {
    LivePasteMode = false;
    // Live mode ends in either case, but a special transfer mode survives when copy is not the
    // default.
    if (Pastedefaultiscopy) {
      Pastetransfermode = 0;
      if (Pastecondlog) Setpopupmenuitem(Pastecondlog, 2, Menu::TransferMode::Copy);
    }
  }
  Setupundo("Paste");
  Whattoundo = 5;
  const Rect& cr = ClipBufInfo->RoiRect;
  SInt32 cw = cr.right - cr.left, ch = cr.bottom - cr.top;
  const Rect& r = p->RoiRect;
  if (p->RoiShowing && r.right - r.left == cw && r.bottom - r.top == ch && p->RoiType == ClipBufInfo->RoiType) {
    // Into the shown selection, which keeps its place.
  } else if (p->ImageWidth == cw && p->ImageHeight == ch && ClipBufInfo->RoiType == 1) {
    Selectall(true);
    Whattoundo = 5;
  } else {
    if (p->RoiShowing || p->RoiType != 6) Killroi();
    Rect box = p->PicRect;
    const Rect& sr = p->SrcRect;
    SInt32 vw = sr.right - sr.left, vh = sr.bottom - sr.top;
    SInt32 iw = p->initwRect.right - p->initwRect.left, ih = p->initwRect.bottom - p->initwRect.top;
    // Centres on the visible part if the clipboard fits in it, or if that part's size differs from
    // the initial window's; otherwise on the whole picture. With SrcRect starting at 100 and 400
    // wide, a 200-wide clipboard gets left = 100 + 200 - 100 = 200.
    if ((vw >= cw && vh >= ch) || vw != iw || vh != ih) box = sr;
    SInt16 left = SInt16(box.left + (box.right - box.left) / 2 - cw / 2);
    SInt16 top = SInt16(box.top + (box.bottom - box.top) / 2 - ch / 2);
    p->RoiRect = MakeRect(top, left, SInt16(top + ch), SInt16(left + cw));
    p->RoiType = ClipBufInfo->RoiType;
    if (!p->RoiRgn) p->RoiRgn = NewRgn();
    CopyRgn(ClipBufInfo->RoiRgn, p->RoiRgn);
    Rect b;
    GetRegionBounds(p->RoiRgn, &b);
    // The copied region still lies where it was in the source, so it is shifted by the distance
    // between the two corners: from 30 to 200 is a shift of 170. RoiRect and RoiRgn must agree,
    // because Paste uses one as the target and the other as the mask.
    OffsetRgn(p->RoiRgn, SInt16(left - b.left), SInt16(top - b.top));
    p->RoiShowing = true;
    p->BinaryPic = false;
    Updatepastecondlog();
  }
  // Nothing has been drawn yet; Dooperation with kOpPaste calls Paste to do it.
  OpPending = true;
  Currentop = kOpPaste;
}

// Maps ForegroundIndex from the range LutStart to LutEnd onto the NColors table entries. With 32
// colours over 0 to 255, index 100 gives 32 * 100 / 256 = 12.5, cut to 12. An empty table gives a
// negative result, which Pastecolor refuses.
SInt16 Getpseudocolorindex() {
  const PicInfo* p = Info;
  SInt32 n = p->NColors;
  if (n <= 0) return SInt16(n - 1);
  SInt32 span = p->LutEnd - p->LutStart + 1;
  if (span <= 0) return 0;
  SInt32 i = SInt32(std::trunc(double(n) * (ForegroundIndex - p->LutStart) / span));
  return SInt16(std::clamp<SInt32>(i, 0, n - 1));
}

void Pastecolor() {
  PicInfo* p = Info;
  if (Currenttool != 17 || p == NoInfo) {
    Beep();
    return;
  }
  // Indexes outside the table's range belong to the two fill colours, the first below it and the
  // second above.
  if (ForegroundIndex < p->LutStart) {
    p->FillColor1 = Clipboardcolor;
  } else if (ForegroundIndex > p->LutEnd) {
    p->FillColor2 = Clipboardcolor;
  } else {
    SInt16 i = Getpseudocolorindex();
    if (i < 0 || i > 255) return;
    // Colour components have 16 bits and the table 8, so the high byte is kept: 0xABCD becomes
    // 0xAB.
    p->RedLut[i] = UInt8(Clipboardcolor.red >> 8);
    p->GreenLut[i] = UInt8(Clipboardcolor.green >> 8);
    p->BlueLut[i] = UInt8(Clipboardcolor.blue >> 8);
    p->ColorTableID = 0;
  }
  Updatelut();
}

void Pastetext() {
  WindowPtr front = Frontdocument();
  if (!front) return;
  if (GetWindowKind(front) == kTextWindowKind) {
    Dotextpaste();
    return;
  }
  if (Textbufsize > kMaxPasteText) {
    Puterror("The maximum number of characters that can be pasted is 5000.");
    return;
  }
  PicInfo* p = Info;
  if (p == NoInfo || !Textbufp || Textbufsize <= 0 || !ClipBufInfo || !ClipBufInfo->OffscreenPort) return;
  if (Noundo()) return;
  const SInt32 len = std::min<SInt32>(Textbufsize, kMaxPasteText);
  // A shown rectangular selection serves as the text box; otherwise the text is measured and a box
  // is made for it.
  if (!(p->RoiShowing && p->RoiType == 1)) {
    Killroi();
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    // Measured in the clipboard's port with the same font, style and size that the drawing below
    // sets.
    SetGWorld(ClipBufInfo->OffscreenPort, Osgdevice);
    TextFont(CurrentFontID);
    TextFace(Currentstyle);
    TextSize(CurrentSize);
    SInt32 widest = 10, lines = 1, start = 0;
    // Runs one step past the text so that a last line without a return is measured too. For "ab",
    // a return and "cde", lines end at 2 and 6, and two are counted.
    for (SInt32 i = 0; i <= len; ++i) {
      if (i == len || Textbufp[i] == '\r') {
        widest = std::max<SInt32>(widest, TextWidth(Textbufp, SInt16(start), SInt16(i - start)));
        if (i < len) ++lines;
        start = i + 1;
      }
    }
    SetGWorld(savePort, saveDevice);
    SInt32 w = widest + CurrentSize / 2;
    // Two lines at size 12 make 24 + 3 = 27 pixels, with two thirds of the image height as the
    // limit.
    SInt32 h = std::min<SInt32>(lines * CurrentSize + CurrentSize / 4, 2 * p->ImageHeight / 3);
    // Text too wide for two thirds of the image gets a box of two thirds both ways, in which
    // TETextBox wraps it.
    if (w > 2 * p->ImageWidth / 3) {
      w = 2 * p->ImageWidth / 3;
      h = 2 * p->ImageHeight / 3;
    }
    p->RoiRect = MakeRect(0, 0, SInt16(std::max<SInt32>(h, 1)), SInt16(std::max<SInt32>(w, 1)));
    p->RoiType = 1;
    Makeregion();
    p->RoiShowing = true;
  }
  if (!Copyimage()) return;
  // Marks the clipboard as text, so that a later Dopaste with this value lays the text out again
  // instead of pasting the drawn picture.
  Whatsonclip = 6;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(ClipBufInfo->OffscreenPort, Osgdevice);
  Setbigcliprgn(ClipBufInfo->OffscreenPort);
  PmForeColor(255);
  PmBackColor(0);
  TextFont(CurrentFontID);
  TextFace(Currentstyle);
  TextSize(CurrentSize);
  TETextBox(Textbufp, len, &ClipBufInfo->RoiRect, TextJust);
  SetGWorld(savePort, saveDevice);
  Pastepicture();
}

void Dopaste() {
  // What another program put on the system clipboard since replaces the
  // program's own clipboard before anything is decided from it.
  if (Systemclipboardchanged()) Whatsonclip = 0;
  if (Info == NoInfo && Whatsonclip >= 2 && Whatsonclip <= 5) {
    WindowPtr front = Frontdocument();
    if (!front || GetWindowKind(front) != kImageWindowKind) {
      Putmessage("You must have an image window open to paste.");
      return;
    }
    Whatsonclip = 0;
  }
  Roiupdatetime = 0;
  switch (Whatsonclip) {
    case 0:
      // The conversion sets Whatsonclip itself: 4 leads to a picture paste if an image is open, 6
      // to a text paste, and anything else beeps.
      Convertfromsystemclipboard();
      if (Whatsonclip == 4 && Info != NoInfo) Pastepicture();
      else if (Whatsonclip == 6) Pastetext();
      else Beep();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      Pastepicture();
      break;
    case 1:
      Pastecolor();
      break;
    case 6:
      Pastetext();
      break;
    case 7:
      Whatsonclip = 0;
      break;
    default:
      Beep();
      break;
  }
}

// Choice 0 makes a square with the image's diagonal as its side, 1 doubles and 2 triples the size,
// and any other adds pixels on every side. An image of 300 by 400 becomes 500 by 500 for choice 0,
// and 400 by 500 for choice 3 with 50 pixels.
void Bordersizefor(SInt16 choice, SInt32 pixels, SInt32 w, SInt32 h, SInt32& nw, SInt32& nh) {
  switch (choice) {
    case 0:
      nw = nh = Roundaway(std::sqrt(double(w) * w + double(h) * h));
      break;
    case 1:
      nw = 2 * w;
      nh = 2 * h;
      break;
    case 2:
      nw = 3 * w;
      nh = 3 * h;
      break;
    default:
      nw = w + 2 * pixels;
      nh = h + 2 * pixels;
      break;
  }
}

SInt16 Askbordersize() {
  // The dialog changes the two globals while it is open, so Cancel needs their old values.
  const SInt16 keepSize = Bordersize;
  const SInt32 keepPixels = Borderpixels;
  Displaydialog(kAddBorderDialog);
  Setdnum(Dlogref, 7, Borderpixels);
  Namednumberfield(Dlogref, 7, "the border width", 0, MaxPicWidth, true);
  auto show = [&]() {
    for (SInt16 k = 3; k <= 6; ++k) Setdialogcontrol(k, Bordersize == k - 3 ? 1 : 0);
    if (Bordersize == 3) {
      ShowDialogItem(Dlogref, 7);
      Selectalldialogitemtext(7);
    } else {
      HideDialogItem(Dlogref, 7);
    }
  };
  show();
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit >= 3 && Itemhit <= 6) Bordersize = SInt16(Itemhit - 3);
    double typed = 0;
    // Unreadable or out-of-range text leaves Borderpixels at its last accepted value.
    if (Itemhit == 7 && Readtypednumber(Getdstring(Dlogref, 7), typed, true) && typed >= 0 && typed <= MaxPicWidth)
      Borderpixels = SInt32(typed);
    if (Itemhit == 2) {
      Bordersize = keepSize;
      Borderpixels = keepPixels;
    }
    // Skipped while the width is being typed: show selects the whole field, and the next key would
    // replace what was entered.
    if (Itemhit != 7) show();
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  return Itemhit;
}

void Addborder() {
  PicInfo* src = Info;
  if (src == NoInfo) {
    Beep();
    return;
  }
  // A macro or the Option key skips the dialog and uses the current Bordersize and Borderpixels.
  if (!Macro && !OptionKeyWasDown && Askbordersize() == 2) return;
  SInt32 nw = 0, nh = 0;
  Bordersizefor(Bordersize, Borderpixels, src->ImageWidth, src->ImageHeight, nw, nh);
  if (nw > MaxPicWidth || nh > MaxPicHeight) {
    Putmessage(Str255("Image width = ") + Str255(std::to_string(nw)) + " (max = " +
               Str255(std::to_string(MaxPicWidth)) + ").");
    return;
  }
  Selectall(false);
  Whattocopy = 1;
  Docopy();
  Killroi();
  // Any other clipboard kind after Docopy ends the command before a window is opened.
  if (Whatsonclip != 2) return;
  Str255 title = Str255(src->Title) + "+bord";
  Truncatestring(title, MaxTitle);
  if (!Newpicwindow(title, SInt16(nw), SInt16(nh))) return;
  // Pastepicture centres the copy, which makes the border even: 300 pixels in a fully visible 400
  // start at 200 - 150 = 50.
  Dopaste();
  Killroi();
}
