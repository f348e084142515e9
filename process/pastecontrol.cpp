/*
 * Runs the Paste Control window and the pixel arithmetic behind its buttons. A click reaches
 * Domousedowninpastecontrol, which sets a transfer mode through Setpastemode, toggles an option,
 * or puts an operation in Currentop and calls Dopastemath. Dopastemath clips the floating
 * selection against the image and the clipboard, then hands two planes of equal size to
 * Pastearithmetic, which writes over the image's pixels. Pastecondlog doubles as the open flag,
 * and OpPending together with Currentop decides whether the pop-up and the arithmetic buttons
 * respond.
 */
#include "process/pastecontrol.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/dialogs.h"
#include "base/itemcodes.h"
#include "generated/menuitems.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/selection.h"
#include "display/titles.h"
#include "display/undo.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/processing.h"
#include "display/stackservices.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kPasteControlDialog = 340;
// Indexed directly by paste mode 1 to 6; slot 0 is filler. Its value equals copy's, so the reverse
// search in Pastemodeof has to start at 1.
constexpr SInt16 kModeTransfer[7] = {0, 0, 7, 1, 2, 36, 32};

bool pastepending() { return OpPending && Currentop == kOpPaste; }

// Gives null while the window is closed, which lets showcheck and Updatepastecondlog skip the
// item.
ControlHandle control(SInt16 item) {
  ControlHandle c = nullptr;
  if (Pastecondlog) GetDialogItemAsControl(Pastecondlog, item, &c);
  return c;
}

void showcheck(SInt16 item, bool on) {
  if (ControlHandle c = control(item)) SetControlValue(c, on ? 1 : 0);
}

// Live paste takes frames from the camera: without its selection on the
// clipboard or a frame grabber, or into the camera's own window, it goes off.
void checklivepaste() {
  if (!LivePasteMode) return;
  // A digitiser: open, or found at start-up (live paste opens it).
  const bool grabber = Vdig != nullptr || Framegrabber == 4;
  if (!(Whatsonclip == 5 || Whatsonclip == 7) || !grabber) {
    Puterror("\"Live Paste\" requires that a rectangular selection be first copied from the Camera window to the Clipboard.");
    LivePasteMode = false;
    showcheck(5, false);
    return;
  }
  if (Info != NoInfo && Info->PictureType == 5) {
    Puterror("Live pasting into the Camera window is not supported.");
    LivePasteMode = false;
    showcheck(5, false);
  }
}

// Works in 32 bits, so negative differences and products up to 65025 survive until the caller
// clamps or scales them. A zero divisor counts as 1: 9 / 0 gives 9.
SInt32 rawresult(SInt16 op, SInt32 q, SInt32 p) {
  switch (op) {
    case kPasteAdd: return q + p;
    case kPasteSubtract: return q - p;
    case kPasteMultiply: return q * p;
    default: return q / (p == 0 ? 1 : p);
  }
}

}  // namespace

// The paste modes (1 copy ... 6 blend, the macros' too) by the pop-up's items.
constexpr Itemcode kModeitems[] = {{Menu::TransferMode::Copy, 1}, {Menu::TransferMode::And, 2},
                                   {Menu::TransferMode::Or, 3},   {Menu::TransferMode::Xor, 4},
                                   {Menu::TransferMode::Transparent, 5}, {Menu::TransferMode::Blend, 6}};

SInt16 Pastemodeitem(SInt32 mode) { return Itemofcode(kModeitems, SInt16(mode)); }

// An out-of-range mode also gives 0, the same as copy, so a caller that must tell them apart
// checks the range first, as Setpastemode does.
SInt16 Transfermodeof(SInt32 mode) { return mode >= 1 && mode <= 6 ? kModeTransfer[mode] : 0; }

SInt32 Pastemodeof(SInt16 transfermode) {
  for (SInt32 m = 1; m <= 6; ++m)
    if (kModeTransfer[m] == transfermode) return m;
  return 0;
}

void Pasteindexedrow(SInt16 transfermode, const UInt8* src, UInt8* dst, SInt32 n, UInt8 background) {
  if (transfermode == 36) {
    for (SInt32 x = 0; x < n; ++x)
      if (src[x] != background) dst[x] = src[x];
  } else {
    // The even mix of the blend mode (weight 32767 of 65535), on the values themselves.
    for (SInt32 x = 0; x < n; ++x) dst[x] = UInt8(dst[x] + (SInt32(src[x]) - dst[x]) * 32767 / 65535);
  }
}

bool Pastearithmetic(SInt16 op, bool scaled, const Pixelplane& p, const Pixelplane& q, SInt16 background,
                     const std::function<bool(SInt32)>& row) {
  const SInt32 w = std::min(p.width, q.width), h = std::min(p.height, q.height);
  // Unscaled results are clamped before narrowing, so 100 + 200 stores 255 instead of wrapping to
  // 44. Stopping early leaves the rows already done changed.
  if (!scaled) {
    for (SInt32 y = 0; y < h; ++y) {
      const UInt8* pr = p.row(y);
      UInt8* qr = q.row(y);
      for (SInt32 x = 0; x < w; ++x) qr[x] = UInt8(std::clamp<SInt32>(rawresult(op, qr[x], pr[x]), 0, 255));
      if (!row(y)) return false;
    }
    return true;
  }
  // Quotients stay real when scaling, so 3 / 2 counts as 1.5 and does not collapse onto 1.
  auto raw = [op](SInt32 qv, SInt32 pv) {
    return op == kPasteDivide ? double(qv) / (pv == 0 ? 1 : pv) : double(rawresult(op, qv, pv));
  };
  // The extremes need a full pass before anything is written, because the results replace q, one
  // of the inputs. The starting values lie outside every possible result, and row is not called
  // during this pass.
  double lo = 999999, hi = -999999;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const double v = raw(q.row(y)[x], p.row(y)[x]);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  const double range = hi - lo;
  const UInt8 flat = UInt8(std::clamp<SInt16>(background, 0, 255));
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* pr = p.row(y);
    UInt8* qr = q.row(y);
    for (SInt32 x = 0; x < w; ++x) {
      // Equal results leave no range to divide by, so the whole area takes the background.
      if (range == 0) {
        qr[x] = flat;
      } else if (op == kPasteDivide) {
        // Quotients 1, 1.5 and 3 have range 2 and factor 128, giving 0, 64 and 256, the last
        // capped at 255.
        qr[x] = UInt8(std::clamp<double>(std::trunc((raw(qr[x], pr[x]) - lo) * (256 / range)), 0, 255));
      } else {
        // Whole-number scaling multiplies before dividing: sums 100, 200 and 300 give 0, 100 * 256
        // / 200 = 128, and 256 capped at 255.
        const SInt64 v = (SInt64(raw(qr[x], pr[x]) - lo) * 256) / SInt64(range);
        qr[x] = UInt8(std::min<SInt64>(v, 255));
      }
    }
    if (!row(y)) return false;
  }
  return true;
}

void Showpastecontrol() {
  if (Pastecondlog) return;
  WindowPtr active = FrontNonFloatingWindow();
  DialogPtr d = GetNewDialog(kPasteControlDialog, nullptr, active ? active : Behind);
  if (!d) return;
  // Set before the calls below, since showcheck finds its controls through it.
  Pastecondlog = d;
  Pasteconwin = GetDialogWindow(d);
  SetWindowKind(Pasteconwin, kPasteControlKind);
  Bringpastecontofront();
  if (Pastedefaultiscopy) Pastetransfermode = 0;
  showcheck(3, Pastedefaultiscopy);
  showcheck(4, ScaleArithmetic);
  LivePasteMode = false;
  showcheck(5, false);
  // A transfer mode outside the table gives 0, which is raised to 1 so that the pop-up shows copy.
  Setpopupmenuitem(d, 2, Pastemodeitem(std::max<SInt32>(Pastemodeof(Pastetransfermode), 1)));
  // Kept on the screen whatever the preferences say.
  PasteConLeft = std::clamp<SInt16>(PasteConLeft, 0, SInt16(std::max(0, Screenwidth - 240)));
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow: a height of 110 would give 10 against 20.
  PasteConTop = std::clamp<SInt16>(PasteConTop, 20, SInt16(std::max(20, Screenheight - 100)));
  MoveWindow(Pasteconwin, PasteConLeft, PasteConTop, false);
  ShowWindow(Pasteconwin);
  DrawDialog(d);
  Updatepastecondlog();
}

void Closepastecontrol() {
  if (!Pastecondlog) return;
  Rect r;
  // The position is read while the window still exists, and the next opening starts from it.
  GetWindowBounds(Pasteconwin, kWindowContentRgn, &r);
  PasteConLeft = r.left;
  PasteConTop = r.top;
  DisposeDialog(Pastecondlog);
  Pastecondlog = nullptr;
  Pasteconwin = nullptr;
}

void Bringpastecontofront() {
  if (!Pastecondlog) return;
  WindowPtr active = FrontWindow();
  if (active && active != Pasteconwin) BringToFront(Pasteconwin);
}

void Updatepastecondlog() {
  if (!Pastecondlog) return;
  const bool on = pastepending();
  for (SInt16 item = 1; item <= 9; ++item)
    if (ControlHandle c = control(item)) {
      if (on) ActivateControl(c);
      else DeactivateControl(c);
    }
}

void Setpastemode(SInt32 mode) {
  // Outside a macro the colours are reset even when the mode is then rejected. The background
  // index matters to transparent pastes and to scaled arithmetic.
  if (!Macro) {
    ForegroundIndex = 255;
    BackgroundIndex = 0;
  }
  if (mode < 1 || mode > 6) return;
  Pastetransfermode = Transfermodeof(mode);
  // OpColor acts on the current port, so the image's offscreen port is made current for the call
  // and the caller's is restored afterwards. The weight matches the one in Pasteindexedrow.
  if (mode == 6 && Info != NoInfo && Info->OffscreenPort) {
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(Info->OffscreenPort, Osgdevice);
    const RGBColor even{32767, 32767, 32767};
    OpColor(&even);
    SetGWorld(savePort, saveDevice);
  }
  if (Pastecondlog) Setpopupmenuitem(Pastecondlog, 2, Pastemodeitem(mode));
}

void Domousedowninpastecontrol(Point where) {
  if (!Pastecondlog) return;
  Point local = where;
  {
    GrafPtr save;
    GetPort(&save);
    SetPort(GetDialogPort(Pastecondlog));
    GlobalToLocal(&local);
    SetPort(save);
  }
  SInt16 hit = 0;
  // The loop runs on after a match, so where item rectangles overlap the highest number wins.
  for (SInt16 item = 2; item <= 9; ++item) {
    Rect r;
    Getditemrect(Pastecondlog, item, r);
    if (PtInRect(local, &r)) hit = item;
  }
  const bool pending = pastepending();
  ControlHandle c = hit ? control(hit) : nullptr;
  switch (hit) {
    case 2:
      if (pending && c) {
        // Read before tracking, which can change the pop-up's item; the picture is redrawn only if
        // the mode differs.
        SInt32 before = Codeofitem(kModeitems, Getpopupmenuitem(Pastecondlog, 2));
        if (TrackControl(c, local, nullptr)) {
          const SInt32 mode = Codeofitem(kModeitems, Getpopupmenuitem(Pastecondlog, 2));
          Setpastemode(mode);
          if (Info != NoInfo && mode != before) Updatepicwindow();
        }
      }
      break;
    // The three check boxes toggle whether or not a paste is pending.
    case 3:
      Pastedefaultiscopy = !Pastedefaultiscopy;
      showcheck(3, Pastedefaultiscopy);
      break;
    case 4:
      ScaleArithmetic = !ScaleArithmetic;
      showcheck(4, ScaleArithmetic);
      break;
    case 5:
      LivePasteMode = !LivePasteMode;
      showcheck(5, LivePasteMode);
      if (LivePasteMode) {
        ExternalTrigger = false;
        Updatevideocontrol();
      }
      break;
    case 6: case 7: case 8: case 9:
      if (pending && c && TrackControl(c, local, nullptr)) {
        // Items 6 to 9 map onto operations 5 to 8, so item 7 is subtract.
        Currentop = SInt16(hit - 1);
        Dopastemath();
      }
      break;
    default: break;
  }
  Updatepastecondlog();
  // Checked after every click, so live paste can also go off on a click elsewhere in the window.
  checklivepaste();
}

void Dopastemath() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || !ClipBufInfo || !ClipBufInfo->PixelBase) return;
  if (SInt32(p->RoiRect.right) - p->RoiRect.left > MaxLine) {
    Putmessage("This operation does not support selections wider than 16382 pixels.");
    Abortmacro();
    return;
  }
  const SInt16 op = SInt16(Currentop);
  if (op < kPasteAdd || op > kPasteDivide) return;
  Showwatch();
  const SInt32 start = SInt32(TickCount());
  OpPending = false;
  Whattoundo = 5;
  // Copied before Killroi, so the geometry below does not depend on what that leaves in RoiRect.
  const Rect sel = p->RoiRect;
  Killroi();
  // The part of the paste inside the image, and the matching part of the clipboard's selection.
  SInt32 left = sel.left, top = sel.top, right = sel.right, bottom = sel.bottom;
  SInt32 cl = ClipBufInfo->RoiRect.left, ct = ClipBufInfo->RoiRect.top;
  // A paste hanging over the left edge skips as many clipboard columns: left -2 moves cl from 0 to
  // 2, and image column 0 takes clipboard column 2.
  if (left < 0) { cl -= left; left = 0; }
  if (top < 0) { ct -= top; top = 0; }
  right = std::min<SInt32>(right, p->ImageWidth);
  bottom = std::min<SInt32>(bottom, p->ImageHeight);
  // Limits the area to what the clipboard image holds, so no row is read past its end.
  right = std::min<SInt32>(right, left + ClipBufInfo->ImageWidth - cl);
  bottom = std::min<SInt32>(bottom, top + ClipBufInfo->ImageHeight - ct);
  if (right <= left || bottom <= top || cl < 0 || ct < 0) return;
  const Pixelplane image = Planeof(p), clip = Planeof(ClipBufInfo);
  const Pixelplane q{image.row(top) + left, image.rowBytes, right - left, bottom - top};
  const Pixelplane pp{clip.row(ct) + cl, clip.rowBytes, right - left, bottom - top};
  const Rect region = MakeRect(SInt16(top), SInt16(left), SInt16(bottom), SInt16(right));
  SInt64 sinceredraw = 0;
  // Redraws and looks for Command-period once per 15000 pixels or more; a selection 100 wide does
  // so every 150 rows, and a smaller paste runs through without either.
  const bool done = Pastearithmetic(op, ScaleArithmetic, pp, q, BackgroundIndex, [&](SInt32) {
    sinceredraw += right - left;
    if (sinceredraw < 15000) return true;
    sinceredraw = 0;
    Updatescreen(region);
    return !Commandperiod();
  });
  // Set even after a stop, since the finished rows stay changed; the redraw then shows rows done
  // since the last periodic one.
  p->Changes = true;
  Updatescreen(region);
  if (!done) {
    Beep();
    Abortmacro();
    return;
  }
  Showtime(start, "Paste Arithmetic", sel);
}
