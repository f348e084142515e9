// The 3-D plot's options dialog (360) with its live preview: a copy of the
// image reduced to 160 pixels on its longer side, drawn into a 195 x 195
// off-screen record and copied into the dialog at every change.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/thresholding.h"
#include "plots/plot3d.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/copies.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

// A snapshot of the dialog's settings. current fills it by position, so the members here must stay
// in the same order as the values there.
struct Settings3d {
  SInt16 thetaView, phiView, thetaLight, phiLight, zscale, lutpc;
  bool do3d, do4d, shadow, mixed, axes, geom, preview;
};

Settings3d current() {
  return {ThetaView, PhiView,  ThetaLight,   PhiLight,   Zscale3d,   LUTpc,     Do3dPlot,
          Do4dPlot,  DoShadowCalc, DoMixed3dPlot, Draw3dAxes, Show3dGeom, Preview3d};
}

// Writes a snapshot back to the globals. Shading3d is not stored but follows the shadow setting.
void restore(const Settings3d& s) {
  ThetaView = s.thetaView, PhiView = s.phiView, ThetaLight = s.thetaLight, PhiLight = s.phiLight;
  Zscale3d = s.zscale, LUTpc = s.lutpc, Do3dPlot = s.do3d, Do4dPlot = s.do4d, DoShadowCalc = s.shadow;
  DoMixed3dPlot = s.mixed, Draw3dAxes = s.axes, Show3dGeom = s.geom, Preview3d = s.preview;
  Shading3d = DoShadowCalc;
}

void defaults() {
  DoShadowCalc = DoMixed3dPlot = true;
  LUTpc = 50;
  ThetaView = 45, PhiView = 20, ThetaLight = 45, PhiLight = 300, Zscale3d = 5;
  Draw3dAxes = Show3dGeom = true;
  Better = false;
  Do3dPlot = true;
  Do4dPlot = false;
  Preview3d = true;
  Shading3d = true;
}

DialogPtr Dialog3d = nullptr;
Rect Previewrect3d;
bool Withpreview = false;
PicInfo* Previewsource = nullptr;  // the reduced copy
SInt16 Last[6] = {0, 0, 0, 0, 0, 0};

void recordLast() {
  Last[0] = ThetaView, Last[1] = PhiView, Last[2] = ThetaLight, Last[3] = PhiLight, Last[4] = Zscale3d, Last[5] = LUTpc;
  Lastpreview3d[0] = ThetaView, Lastpreview3d[1] = PhiView, Lastpreview3d[2] = ThetaLight;
  Lastpreview3d[3] = PhiLight, Lastpreview3d[4] = Zscale3d;
}

bool viewChanged() {
  return SInt16(ThetaView - Last[0] + PhiView - Last[1] + Zscale3d - Last[4] + LUTpc - Last[5]) != 0;
}
// Kept apart from the view because the event loop passes this result to drawPreview, which then
// computes the shading again; a turned view alone keeps the shading it has.
bool lightChanged() { return SInt16(ThetaLight - Last[2] + PhiLight - Last[3]) != 0; }

void erasePreview() {
  GrafPtr save;
  GetPort(&save);
  SetPort(GetDialogPort(Dialog3d));
  EraseRect(&Previewrect3d);
  SetPort(save);
}

// Draws with Info and the port switched over and puts both back at the end. The early return comes
// before either is changed, so nothing needs undoing there. light asks for new shading first,
// which happens only if a shading image exists.
void drawPreview(bool light) {
  if (!Withpreview || !Preview3d || !Previewsource || !Plot3dpreview) return;
  PicInfo* save = Info;
  Info = Previewsource;
  Plot3dsource = Previewsource;
  Setupprojection(false);
  if (light && Shading3d && Plot3dshade && Plot3dshade != NoInfo) Calcshading(false);
  Shading3d = DoShadowCalc;
  GrafPtr port;
  GetPort(&port);
  SetPort(GetDialogPort(Dialog3d));
  if (Do3dPlot || Do4dPlot) {
    Rendersurface();
    if (Plot3dpreview->OffscreenPort) {
      ForeColor(blackColor);
      BackColor(whiteColor);
      Rect src = Plot3dpreview->PicRect;
      // Mode 36 is QuickDraw's transparent copy: source pixels in the background colour, set to
      // white just above, leave the dialog's pixels alone.
      CopyBits(GetPortBitMapForCopyBits(Plot3dpreview->OffscreenPort), GetPortBitMapForCopyBits(GetDialogPort(Dialog3d)),
               &src, &Previewrect3d, srcCopy + 36, nullptr);
    }
  } else {
    // The 2-D plot: every pixel of the reduced copy as one point, centred.
    EraseRect(&Previewrect3d);
    const PicInfo* s = Previewsource;
    const SInt32 ox = (Previewrect3d.left + Previewrect3d.right - s->ImageWidth) / 2;
    const SInt32 oy = (Previewrect3d.top + Previewrect3d.bottom - s->ImageHeight) / 2;
    const bool shade = Shading3d && Plot3dshade && Plot3dshade != NoInfo;
    for (SInt32 y = 0; y < s->ImageHeight; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(s->PixelBase) + ptrdiff_t(y) * s->RowBytes;
      const UInt8* sh =
          shade ? reinterpret_cast<const UInt8*>(Plot3dshade->PixelBase) + ptrdiff_t(y) * Plot3dshade->RowBytes : nullptr;
      for (SInt32 x = 0; x < s->ImageWidth; ++x) {
        SInt32 v = row[x];
        // The mix weighs image against shading: with LUTpc 30, an image value of 200 and a shading
        // of 100, (30 * 200 + 70 * 100) / 100 gives 130. Unmixed, the shading replaces the image
        // value.
        if (sh) v = DoMixed3dPlot ? (LUTpc * row[x] + (100 - LUTpc) * sh[x]) / 100 : sh[x];
        const ColorSpec& c = s->CTable[v & 255];
        RGBForeColor(&c.rgb);
        MoveTo(SInt16(ox + x), SInt16(oy + y));
        LineTo(SInt16(ox + x), SInt16(oy + y));
      }
    }
    ForeColor(blackColor);
  }
  SetPort(port);
  Info = save;
}

void showItems(SInt16 first, SInt16 last, bool show) {
  for (SInt16 i = first; i <= last; ++i) {
    if (show) ShowDialogItem(Dialog3d, i);
    else HideDialogItem(Dialog3d, i);
  }
}

void enable(SInt16 item, bool on) {
  if (on) Enablenmdlogcon(Dialog3d, item);
  else Disablenmdlogcon(Dialog3d, item);
}

bool Tintavailable = false;
bool Betterallowed = true;

// The number fields, each with the range its label gives (the Z scale's 0
// turns Draw off). OK refuses any other entry, which stays as typed; a
// setting takes only an entry in its field's range.
struct Numberitem {
  SInt16 item;
  const char* name;
  SInt16 lo, hi;
};
constexpr SInt16 kZscaleitem = 30;
// The two shares stop at 1 and 99 because each is 100 minus the other: either end of one range
// lands on an end of the other.
constexpr Numberitem kNumberitems[] = {
    {10, "the share of the image", 1, 99},  {11, "the share of the illumination", 1, 99},
    {17, "the view angle", 0, 90},          {20, "the view azimuth", -90, 270},
    {24, "the light angle", 0, 90},         {27, "the light azimuth", 0, 360},
    {kZscaleitem, "the Z scale", 0, 50},
};

const Numberitem* numberitem(SInt16 item) {
  for (const Numberitem& n : kNumberitems)
    if (n.item == item) return &n;
  return nullptr;
}

// Leaves v alone on failure: when the item is no number field, the text cannot be read or the
// value is out of range. The range is tested while the value is still a double, so a huge entry is
// refused before the cast could overflow.
bool typedNumber(SInt16 item, SInt32& v) {
  const Numberitem* n = numberitem(item);
  double t = 0;
  if (!n || !Readtypednumber(Getdstring(Dialog3d, item), t, true) || t < n->lo || t > n->hi) return false;
  v = SInt32(t);
  return true;
}

// What a field shows of the settings.
SInt32 shownValue(SInt16 item) {
  switch (item) {
    case 10: return LUTpc;
    case 11: return 100 - LUTpc;
    case 17: return ThetaView;
    // Brings the azimuth into -90 to 269: 300 gives 750 % 360 = 30 and then -60. The field also
    // takes 270, which is shown as -90, the same direction.
    case 20: return ((PhiView + 450) % 360 + 360) % 360 - 90;
    case 24: return ThetaLight;
    case 27: return ((PhiLight % 360) + 360) % 360;
    default: return Zscale3d;
  }
}

// Set when the fields show the settings whatever they hold (at opening,
// after Defaults, Restore and a key that turned the view or the light);
// otherwise a field holding an entry out of its range keeps it for OK to
// refuse, and one holding a good entry follows the setting.
bool Showfields = true;

// A field whose number already equals the setting is left untouched, so an entry being typed is
// not replaced at each pass of the event loop.
void showNumbers() {
  for (const Numberitem& n : kNumberitems) {
    SInt32 typed = 0;
    const bool good = typedNumber(n.item, typed);
    if (Showfields || (good && typed != shownValue(n.item))) Setdnum(Dialog3d, n.item, shownValue(n.item));
    Namednumberfield(Dialog3d, n.item, n.name, n.lo, n.hi, true);
  }
  Showfields = false;
}

void setItems() {
  DialogPtr d = Dialog3d;
  if (Do4dPlot) Better = false;
  showNumbers();
  Setdlogitem(d, 7, !DoShadowCalc);
  Setdlogitem(d, 8, DoShadowCalc && !DoMixed3dPlot);
  Setdlogitem(d, 9, DoShadowCalc && DoMixed3dPlot);
  Setdlogitem(d, 33, Draw3dAxes);
  Setdlogitem(d, 34, Show3dGeom);
  Setdlogitem(d, 36, !Better);
  Setdlogitem(d, 37, Better);
  Setdlogitem(d, 39, !Do3dPlot && !Do4dPlot);
  Setdlogitem(d, 40, Do3dPlot);
  Setdlogitem(d, 41, Do4dPlot);
  Setdlogitem(d, 43, Preview3d);
  const bool threeD = Do3dPlot || Do4dPlot;
  showItems(10, 13, DoShadowCalc && DoMixed3dPlot);
  showItems(15, 21, threeD);
  showItems(29, 31, threeD);
  showItems(22, 28, DoShadowCalc);
  enable(33, threeD);
  enable(34, threeD);
  enable(36, Do3dPlot);
  enable(37, Do3dPlot && Betterallowed);
  enable(41, Tintavailable);
  enable(43, UseORVdlogs);
  enable(1, Zscale3d > 0);
}

// ModalDialog hands its events to this filter. Items 54 to 56 show while Option, Control and Shift
// are down; then keys become item numbers. Returning true ends that ModalDialog call with the
// number in item, false leaves the event to the dialog.
bool filter3d(DialogPtr d, EventRecord* e, SInt16* item) {
  const bool opt = (e->modifiers & optionKey) != 0, ctl = (e->modifiers & controlKey) != 0,
             sh = (e->modifiers & shiftKey) != 0;
  if (opt) ShowDialogItem(d, 54); else HideDialogItem(d, 54);
  if (ctl) ShowDialogItem(d, 55); else HideDialogItem(d, 55);
  if (sh) ShowDialogItem(d, 56); else HideDialogItem(d, 56);
  if (e->what != keyDown && e->what != autoKey) return false;
  const UInt8 ch = UInt8(e->message & charCodeMask);
  const SInt16 code = SInt16((e->message & keyCodeMask) >> 8);
  if (ch == 3 || ch == 13) {
    // With a Z scale of 0 the key is consumed without choosing OK, in step with setItems, which
    // disables item 1 then.
    if (Zscale3d <= 0) return true;
    *item = 1;
    return true;
  }
  if (ch == 27) {
    *item = 2;
    return true;
  }
  if (code >= 123 && code <= 126) {
    Plot3dwindow = nullptr;
    if (Handle3dkey(code)) {
      // Item 0 matches no case in Dlogfor3d, so the key just starts another pass of the loop,
      // where viewChanged or lightChanged can notice the turn and redraw the preview.
      Showfields = true;
      *item = 0;
      return true;
    }
  }
  return false;
}

void readNumber(SInt16 item) {
  SInt32 v = 0;
  if (!typedNumber(item, v)) return;
  switch (item) {
    case 10: LUTpc = SInt16(v); break;
    // Typing 30 here sets LUTpc to 70, and the last line then writes 70 into item 10, since 21 -
    // 11 is 10.
    case 11: LUTpc = SInt16(100 - v); break;
    case 17: ThetaView = SInt16(v); break;
    case 20: PhiView = SInt16(v); break;
    case 24: ThetaLight = SInt16(v); break;
    case 27: PhiLight = SInt16(v); break;
    default: Zscale3d = SInt16(v); break;
  }
  // The two shares make 100: the other one shows the new share whatever it held.
  if (item == 10 || item == 11) Setdnum(Dialog3d, SInt16(21 - item), shownValue(SInt16(21 - item)));
}

// Closes whichever of the three images still exist and clears the pointers, so a second call does
// nothing. The empty state of Plot3dshade is NoInfo, not null.
void closePreviewImages() {
  if (Previewsource && Infoexists(Previewsource)) Getridofwindow(Previewsource);
  if (Plot3dshade && Plot3dshade != NoInfo && Infoexists(Plot3dshade)) Getridofwindow(Plot3dshade);
  if (Plot3dpreview && Infoexists(Plot3dpreview)) Getridofwindow(Plot3dpreview);
  Previewsource = nullptr;
  Plot3dpreview = nullptr;
  Plot3dshade = NoInfo;
}

// Builds the reduced copy, the record to draw in and the shading. If the copy or the record fails,
// whatever was made is closed again and drawPreview then returns at once. Info is not put back
// here; the caller does that.
void makePreviewImages(PicInfo* origin) {
  const bool save = ORVwindow;
  ORVwindow = true;
  Info = origin;
  const SInt16 before = Npics;
  // An image of 640 x 480 gives 0.25, hence 160 x 120; one with a longer side of 80 gives 2 and is
  // enlarged. The 1 keeps a zero size out of the division.
  const double scale = 160.0 / std::max<SInt32>({origin->ImageWidth, origin->ImageHeight, 1});
  Makecopy(scale);
  if (Npics > before && Info != origin && Info->PixelBase && Info->ImageWidth >= 3 && Info->ImageHeight >= 3) {
    Previewsource = Info;
    Plot3dsource = Info;
    if (Newpicwindow("Preview Plot", 195, 195)) Plot3dpreview = Info;
    Info = Previewsource;
    Plot3dshade = NoInfo;
  } else if (Npics > before && Info != origin) {
    Getridofwindow(Info);
  }
  ORVwindow = save;
  if (Previewsource) {
    // The shading of the reduced copy, with the sizes of that copy.
    PicInfo* s = Previewsource;
    Info = s;
    PicInfo* holdSource = Plot3dsource;
    Plot3dsource = s;
    ORVwindow = true;
    Calcshading(true);
    ORVwindow = save;
    Plot3dsource = holdSource;
  }
  if (!Plot3dpreview || !Previewsource) closePreviewImages();
}

}  // namespace

// Runs the dialog and returns 1 for OK or 2 for Cancel, and also 2 when the dialog cannot be
// opened. Choices go into the global settings as they are made, so OK has nothing to store and
// Cancel must put the opening values back. Info, SuppressLog and Previewing3d change for the
// duration, so each way out has to reset them.
SInt16 Dlogfor3d(bool withpreview) {
  Withpreview = withpreview && UseORVdlogs;
  Preview3d = Preview3d && UseORVdlogs;
  Previewing3d = true;
  PicInfo* origin = Info;
  Plot3dorigin = origin;
  const bool sl = SuppressLog;
  SuppressLog = true;
  Tintavailable = false;
  Plot3dtint = nullptr;
  // The tint for the 4-D plot comes from LastDenSliceInfo, which must still exist, differ from the
  // plotted image and have the same width and height. Otherwise a 4-D setting falls back to 3-D.
  if (LastDenSliceInfo && LastDenSliceInfo != NoInfo && LastDenSliceInfo != origin && Infoexists(LastDenSliceInfo) &&
      origin != NoInfo && LastDenSliceInfo->ImageWidth == origin->ImageWidth &&
      LastDenSliceInfo->ImageHeight == origin->ImageHeight) {
    Plot3dtint = LastDenSliceInfo;
    Tintavailable = true;
  } else {
    if (Do4dPlot) Do3dPlot = true;
    Do4dPlot = false;
  }
  Previewsource = nullptr;
  Plot3dpreview = nullptr;
  Plot3dshade = NoInfo;
  if (Withpreview && origin != NoInfo && origin->PixelBase && !Is24bit(origin)) makePreviewImages(origin);
  Info = origin;
  Better = false;
  // Taken after the fallback from 4-D, so Restore and Cancel cannot bring back a tinted plot that
  // has no tint image.
  const Settings3d opening = current();
  Plot3dbackground = BackgroundIndex;
  Shading3d = DoShadowCalc;
  recordLast();
  Displaydialog(kPlot3dDialog);
  Dialog3d = Dlogref;
  if (!Dialog3d) {
    closePreviewImages();
    Previewing3d = false;
    SuppressLog = sl;
    Info = origin;
    return 2;
  }
  showItems(54, 56, false);
  Rect r;
  Getditemrect(Dialog3d, 49, r);
  InsetRect(&r, 10, 10);
  OffsetRect(&r, -1, 0);
  Previewrect3d = r;
  // The whole preview appears through the transparent copy on the dialog's ground.
  Plot3dbackground = 0;
  drawPreview(true);
  SInt16 item = 3;
  Showfields = true;
  bool was3d = Do3dPlot, was4d = Do4dPlot;
  for (;;) {
    setItems();
    if (origin != NoInfo) {
      const SInt32 w = origin->ImageWidth, h = origin->ImageHeight;
      // Without a preview there is no limit. Otherwise the width may be 1536 at most and the
      // height 1706 (3 * 1706 = 5118), and free memory must exceed 90 bytes a pixel, or 108 for
      // 4-D: 512 x 512 needs more than 23,592,960 bytes.
      Betterallowed = !Withpreview || (w <= 1536 && 3 * w <= 5120 && 3 * h <= 5120 &&
                                       double(Getfreemem()) > double(w) * h * (Do4dPlot ? 108 : 90));
    }
    if (item != 1 && item != 2) {
      const bool v = viewChanged(), l = lightChanged();
      if (v || l) drawPreview(l);
    }
    recordLast();
    // The plot type before the click: a change between 3-D and 4-D does not redraw the preview,
    // while one from the 2-D plot does.
    was3d = Do3dPlot, was4d = Do4dPlot;
    ModalDialog(filter3d, &item);
    if (item == 1 || item == 2) break;
    switch (item) {
      case 7: Shading3d = DoShadowCalc = DoMixed3dPlot = false; drawPreview(false); break;
      case 8: Shading3d = DoShadowCalc = true; DoMixed3dPlot = false; drawPreview(true); break;
      case 9: Shading3d = DoShadowCalc = DoMixed3dPlot = true; drawPreview(true); break;
      case 10: case 11: case 17: case 20: case 24: case 27: case 30: readNumber(item); break;
      case 33: Draw3dAxes = !Draw3dAxes; drawPreview(false); break;
      case 34: Show3dGeom = !Show3dGeom; break;
      case 36: case 37: if (Betterallowed) Better = item == 37; break;
      case 39: Do3dPlot = Do4dPlot = false; erasePreview(); drawPreview(false); break;
      case 40: Do3dPlot = true; Do4dPlot = false; if (!was4d) drawPreview(false); break;
      case 41:
        if (!Tintavailable) break;
        Do4dPlot = true;
        Do3dPlot = false;
        if (!was3d) drawPreview(false);
        break;
      case 43:
        Preview3d = !Preview3d;
        if (!Preview3d) erasePreview();
        else drawPreview(true);
        break;
      // recordLast marks the new values as drawn, so the next pass finds no change and does not
      // draw the same preview twice.
      case 50: defaults(); Showfields = true; drawPreview(true); recordLast(); break;
      case 51: restore(opening); Showfields = true; drawPreview(true); recordLast(); break;
      case 52: Dohelpbutton(); if (!HelpTagsAreOn) drawPreview(false); break;
      default: break;
    }
  }
  if (item == 2) restore(opening);
  Dismissdialog();
  Previewing3d = false;
  closePreviewImages();
  Plot3dshade = NoInfo;
  // drawPreview may have left this on the reduced copy, which has just been closed.
  Plot3dsource = origin;
  SuppressLog = sl;
  Info = origin;
  return item;
}
