/*
 * Counts the grey-level pairs of two images, or of two slices, into a 512 x 512 scatter plot,
 * stretches its contrast and replaces it by a copy with axes. Imagecorrstack chooses between one
 * pair and all pairs of a stack, and the mouse code turns a cursor position back into a level pair
 * and marks the matching pixels on the two sources. Nearly everything acts on the current image in
 * Info, so the functions set Info before a call and put it back after it. The read-out can mark
 * sources only while the plot's CorrSourceX and CorrSourceY name images that are still open.
 */
#include "spm/correlation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/stackservices.h"
#include "display/titles.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "process/axes.h"
#include "process/pointops.h"
#include "shell/floating.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// 256 grey levels at two pixels a level.
constexpr SInt16 kPlotSide = 512;

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

// Rows lie RowBytes apart, which need not equal the image width. Widening y first keeps the
// product out of 32-bit arithmetic.
const UInt8* row(const PicInfo* p, SInt32 y) {
  return reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
}

// Reads a slice through its own handle, so the stack need be neither the current image nor turned
// to that slice. The callers count slices from 1.
const UInt8* sliceRow(const PicInfo* p, SInt32 slice, SInt32 y) {
  const StackInfo* st = p->StackInfo;
  return reinterpret_cast<const UInt8*>(*st->PicBaseH[slice]) + ptrdiff_t(y) * p->RowBytes;
}

// The order matters: PixelBase is read only once Infoexists has accepted the record.
bool linkOk(const PicInfo* p) { return p && p != NoInfo && Infoexists(p) && p->PixelBase; }

// The 512 x 512 working plot, off screen, calibrated two pixels a level.
PicInfo* newPlot() {
  // The flag is raised for this one call and lowered before the result is tested, so a failed
  // window does not leave it set for later ones.
  ORVwindow = true;
  const bool made = Newpicwindow("Image Correlation", kPlotSide, kPlotSide);
  ORVwindow = false;
  if (!made) return nullptr;
  PicInfo* p = Info;
  // The pixels serve as counters and must start at 0; the size includes any padding at the row
  // ends.
  std::memset(p->PixelBase, 0, size_t(p->RowBytes) * size_t(p->ImageHeight));
  p->XScale = p->YScale = 2;
  p->SpatiallyCalibrated = true;
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  // Intercept 0 and slope 1 make the calibrated value the pixel's own level. They are set before
  // Generatevalues, which works on the current image, here the new plot.
  p->Coefficients[0] = 0;
  p->Coefficients[1] = 1;
  Generatevalues();
  p->isSPM = false;
  p->XYUnit = "";
  p->ZUnit = "";
  p->CompType = 0;
  return p;
}

// The copy with axes and LUT bar, made off screen; the working plot goes.
PicInfo* withAxes(PicInfo* plot) {
  // Displayaxes reports success by making another image current, so an unchanged Info means that
  // no copy was made. The plot passed in is closed in either case: the caller must not use its
  // pointer again.
  Info = plot;
  ORVwindow = true;
  Displayaxes(true);
  ORVwindow = false;
  PicInfo* copy = Info != plot ? Info : nullptr;
  if (copy) {
    copy->SpatiallyCalibrated = false;
    copy->DensityFunction = 10;
    // Where level (0, 0) lies in the copy, for the read-out: the axes' margins
    // follow the text size in force.
    const Axesgeometry g = Axeslayout(kPlotSide, kPlotSide, CurrentSize, true);
    // The x of level 0, then the y of level 0 at the foot of the plot. Margins of 60 and 40 are
    // stored as 60 and 552, and Corrplotlevels reads them back.
    copy->PlotAxisValues[0] = SInt16(g.t);
    copy->PlotAxisValues[1] = SInt16(g.u + kPlotSide);
  }
  // Clearing Changes leaves the close with no unsaved work to ask about.
  plot->Changes = false;
  Getridofwindow(plot);
  if (copy) Info = copy;
  return copy;
}

Str255 titleWithout(const PicInfo* p, bool strip) {
  Str255 t = p->Title;
  return strip ? Removesuffix(t) : t;
}

bool tifSuffix(const Str255& t) {
  const Str255 l = Lowercase(t);
  return Hassuffix(l, ".tiff") || Hassuffix(l, ".tif") || Hassuffix(l, "tiff") || Hassuffix(l, "tif");
}

// A slice with neither a valid record nor a title of its own is named after the stack: slice 3 of
// "scan" becomes "scan 3". A title is used even when its record is not valid.
Str255 sliceTitle(const PicInfo* stack, SInt32 k) {
  const StackInfo* st = stack->StackInfo;
  if (k >= 1 && k <= MaxSliceRecs && st->SliceRecs[k].Valid) return Str255(st->SliceRecs[k].Title);
  if (k >= 1 && k <= MaxSliceRecs && !st->SliceRecs[k].Title.empty()) return Str255(st->SliceRecs[k].Title);
  return Str255(stack->Title) + " " + Long2str(k);
}

// A whole slice of the stack copied into a new window (the copy is current).
PicInfo* duplicateSlice(PicInfo* stack, SInt32 k) {
  // Duplicate copies the current image, so the stack is made current and turned to slice k first.
  // Dropping the selection makes the copy a whole slice.
  Info = stack;
  Resettoslice(k);
  Killroi();
  Str255 name = sliceTitle(stack, k);
  Truncatestring(name, MaxTitle);
  if (!Duplicate(name, false)) return nullptr;
  return Info;
}

}  // namespace

// Level a runs to the right and b upwards, each pair filling a 2 x 2 block of the current image.
// The pair (100, 50) goes to columns 200 and 201 of rows 410 and 411. Counts stop at 254 instead
// of wrapping round to 0. The plot must be current and at least 512 pixels each way, as nothing is
// checked here.
void Addcorrpoint(SInt16 a, SInt16 b) {
  PicInfo* p = Info;
  const SInt32 x = 2 * Limit(a, 0, 255), y = 2 * (255 - Limit(b, 0, 255));
  for (SInt32 dy = 0; dy < 2; ++dy) {
    UInt8* r = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y + dy) * p->RowBytes + x;
    for (SInt32 dx = 0; dx < 2; ++dx)
      if (r[dx] <= 253) ++r[dx];
  }
}

// Narrows the table to the levels 0 to top, so that small counts become visible, then applies it
// to the pixels. The undo is set up before any field of the table changes.
void Stretchcorrplot(SInt16 top) {
  PicInfo* p = Info;
  Setuplutundo();
  if (Isgrayscalelut()) p->LutMode = 3;
  p->LutStart = 0;
  p->LutEnd = top;
  Drawmap();
  Updatelut();
  p->IdentityFunction = false;
  Applylookuptable();
}

namespace {
// Recolours one entry of the current image's table and touches no pixel, so pixels that already
// hold this level change colour too. That is why markSource moves them to another level first.
void mark(SInt32 index, UInt8 r, UInt8 g, UInt8 b) {
  PicInfo* p = Info;
  p->RedLut[index] = r;
  p->GreenLut[index] = g;
  p->BlueLut[index] = b;
  p->ColorTableID = 0;
  p->LutMode = 0;
  Updatelut();
}
}  // namespace

void Setredmark() { mark(1, 255, 0, 0); }
void Setgreenmark() { mark(254, 0, 255, 0); }

// X supplies the horizontal level and Y the vertical one, hence the title "Y vs X".
PicInfo* Correlateimages(PicInfo* X, PicInfo* Y) {
  if (!linkOk(X) || !linkOk(Y)) return nullptr;
  Startticks = SInt32(TickCount());
  const double cc = Corrcoeffgrey(X, Y);
  // 9999 is the answer for images of different size. Returning here lets the loops below use X's
  // size for both images.
  if (cc == 9999) {
    Putmessage("Images with differing x or y sizes cannot be correlated.");
    return nullptr;
  }
  PicInfo* plot = newPlot();
  if (!plot) return nullptr;
  for (SInt32 y = 0; y < X->ImageHeight; ++y) {
    const UInt8* a = row(X, y);
    const UInt8* b = row(Y, y);
    for (SInt32 x = 0; x < X->ImageWidth; ++x) Addcorrpoint(a[x], b[x]);
  }
  Info = plot;
  Stretchcorrplot(26);
  PicInfo* copy = withAxes(plot);
  // Nothing is left to release here, as withAxes has already closed the plot.
  if (!copy) return nullptr;
  if (copy->Wptr) SetWindowKind(copy->Wptr, kCorrelationPlotKind);
  // X's title alone decides whether both titles lose their suffix.
  const bool strip = tifSuffix(X->Title);
  Str255 title = titleWithout(Y, strip) + " vs " + titleWithout(X, strip);
  Truncatestring(title, MaxTitle);
  // " vs " takes four characters, so this catches titles with at most one character of name
  // between them.
  if (title.length() <= 5) {
    title += " correlation";
    Truncatestring(title, MaxTitle);
  }
  Info = copy;
  copy->Title = title;
  Updatetitlebar();
  Updatewindowsmenuitem();
  // Showtime builds its report in Messagestr: the name goes in as a copy.
  Messagestr = Str255("Corr Coeff = ") + fixed(cc, 5, 2);
  const Str255 name = Messagestr;
  // Imagecorrstackn calls this with the log suppressed. The log is let through for the coefficient
  // of each pair, then the caller's setting returns.
  const bool keepLog = SuppressLog;
  SuppressLog = false;
  Showtime(Startticks, name, X->PicRect);
  SuppressLog = keepLog;
  Info = copy;
  return copy;
}

void Imagecorrelation() {
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->StackInfo || stack->StackInfo->nSlices < 2) return;
  Startticks = SInt32(TickCount());
  // Taken while the stack is still current, because newPlot makes the plot current.
  const double cc = Corrcoeffslice(1, 2);
  PicInfo* plot = newPlot();
  if (!plot) return;
  // Slice 1 gives the x level and slice 2 the y level. Addcorrpoint writes to the plot, which
  // newPlot left in Info.
  for (SInt32 y = 0; y < stack->ImageHeight; ++y) {
    const UInt8* a = sliceRow(stack, 1, y);
    const UInt8* b = sliceRow(stack, 2, y);
    for (SInt32 x = 0; x < stack->ImageWidth; ++x) Addcorrpoint(a[x], b[x]);
  }
  Info = plot;
  Applyenhancecontrast();
  PicInfo* copy = withAxes(plot);
  if (!copy) return;
  Str255 title = sliceTitle(stack, 2) + " vs " + sliceTitle(stack, 1);
  Truncatestring(title, MaxTitle);
  if (title.length() <= 5) {
    title = Str255(stack->Title) + " correlation";
    Truncatestring(title, MaxTitle);
  }
  Info = copy;
  copy->Title = title;
  Updatetitlebar();
  Updatewindowsmenuitem();
  Movebacktohome();
  Messagestr = Str255("Corr Coeff = ") + fixed(cc, 4, 2);
  const Str255 name = Messagestr;
  Showtime(Startticks, name, stack->PicRect);
  Info = copy;
}

// Returns true even when a name matched no slice; that slice number is then 0 and the caller has
// to test for it.
bool Selectcorrimages(SInt16& first, SInt16& second) {
  first = second = 0;
  PicInfo* stack = Info;
  Displaydialog(kCorrImagesDialog);
  DialogPtr d = Dlogref;
  if (!d) return false;
  Setdialogtext(3, Imagecorrstr);
  Setdialogtext(4, "Images To Be Correlated:");
  // Selects the whole entry, so that typing replaces the previous pair.
  SelectDialogItemText(d, 3, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  Str255 text = Getdialogtext(3);
  Dismissdialog();
  Info = stack;
  if (!ok) return false;
  Stripspaces(text);
  // Kept as the entry shown the next time the dialog opens.
  Imagecorrstr = text;
  const size_t at = text.view().find("vs");
  // An entry without "vs" names no pair.
  if (at == std::string_view::npos) return true;
  const SInt16 p = SInt16(at + 1);
  const Str255 a = Leftstr(text, SInt16(p - 2)), b = Strfrom(text, SInt16(p + 3));
  const StackInfo* st = stack->StackInfo;
  // A slice matches when its label contains the name, upper and lower case being distinct. The
  // search does not stop at a match, so the last one wins: "1" picks "scan 10" over "scan 1".
  for (SInt16 k = 1; k <= st->nSlices; ++k) {
    const Str255 label = sliceTitle(stack, k);
    if (!a.empty() && label.view().find(a.view()) != std::string_view::npos) first = k;
    if (!b.empty() && label.view().find(b.view()) != std::string_view::npos) second = k;
  }
  return true;
}

// The map starts as a copy of A, so pixels the loop passes over keep A's level: the outermost rows
// and columns, anything beyond B's size, and pixels that are 0 or 255 in both images.
PicInfo* Makeagreementmap(PicInfo* A, PicInfo* B, const Str255& title) {
  if (!linkOk(A) || !linkOk(B)) return nullptr;
  Info = A;
  Killroi();
  if (!Duplicate(title, false)) return nullptr;
  PicInfo* D = Info;
  Setredmark();
  Setgreenmark();
  const SInt32 w = std::min(A->ImageWidth, B->ImageWidth), h = std::min(A->ImageHeight, B->ImageHeight);
  for (SInt32 y = 1; y <= h - 2; ++y) {
    const UInt8* a = row(A, y);
    const UInt8* b = row(B, y);
    UInt8* d = reinterpret_cast<UInt8*>(D->PixelBase) + ptrdiff_t(y) * D->RowBytes;
    for (SInt32 x = 1; x <= w - 2; ++x) {
      const SInt32 va = a[x], vb = b[x];
      if (va == vb && (va == 0 || va == 255)) continue;
      // Levels 100 and 150 differ by 50 and give 254; 20 and 230 add up to 250, near 255, and give
      // 1; 0 and 100 give 127. Agreement is tested first, so 120 and 130, which pass both tests,
      // count as agreeing.
      if (std::abs(va - vb) <= 63) d[x] = 254;
      else if (std::abs(va + vb - 255) <= 63) d[x] = 1;
      else d[x] = 127;
    }
  }
  D->Changes = true;
  Updatepicwindow();
  return D;
}

// Takes every ordered pair, a slice with itself included: three slices give nine plots and nine
// maps. The plots are then gathered by Makestack and the maps brought on screen.
void Imagecorrstackn() {
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->StackInfo) return;
  OrigInfo = stack;
  const SInt32 n = stack->StackInfo->nSlices;
  const bool keepLog = SuppressLog;
  PicInfo* last = nullptr;
  for (SInt32 i = 1; i <= n; ++i) {
    Diagnosticlog("+");
    for (SInt32 j = 1; j <= n; ++j) {
      ORVwindow = true;
      SuppressLog = true;
      PicInfo* A = duplicateSlice(stack, i);
      PicInfo* B = A ? duplicateSlice(stack, j) : nullptr;
      ORVwindow = false;
      if (!A || !B) {
        // The first copy must not stay behind when the second could not be made.
        if (A) Getridofwindow(A);
        SuppressLog = keepLog;
        return;
      }
      PicInfo* R = Correlateimages(A, B);
      if (R) {
        last = R;
        // Raised again because Correlateimages returns with the flag lowered.
        ORVwindow = true;
        Makeagreementmap(A, B, R->Title);
        ORVwindow = false;
      }
      // The copies last for one pair only, so the plots made here get no links to their sources
      // and cannot mark pixels in them.
      A->Changes = B->Changes = false;
      Getridofwindow(A);
      Getridofwindow(B);
      if (!R) {
        SuppressLog = keepLog;
        return;
      }
    }
  }
  Diagnosticlog("+");
  SuppressLog = true;
  PicInfo* plots = nullptr;
  if (last && Infoexists(last)) {
    // Makestack takes no argument and starts from the current image, so the last plot is put in
    // front first.
    Info = last;
    if (last->Wptr) SelectWindow(last->Wptr);
    Makestack();
    plots = Info;
    Movebacktohome();
  }
  SuppressLog = keepLog;
  ORVwindow = false;
  // The maps stay off screen no longer.
  for (SInt32 k = 1; k <= Npics; ++k) {
    PicInfo* p = Getinfoforwin(Picwindow[k]);
    if (!p || !p->Wptr) continue;
    Rect r;
    Getwindowrect(p->Wptr, r);
    // A left edge this far out tells a window parked off screen. Staggerimage is called with that
    // image current, and Info is put back afterwards.
    if (r.left < -5000) {
      PicInfo* keep = Info;
      Info = p;
      Staggerimage(SInt16(k));
      Info = keep;
    }
  }
  if (plots && Infoexists(plots)) {
    Info = plots;
    if (plots->Wptr) SelectWindow(plots->Wptr);
  }
}

// Two slices are plotted at once; with more, Shift asks for one pair and no Shift takes all of
// them.
void Imagecorrstack() {
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->StackInfo) return;
  if (stack->StackInfo->nSlices == 2) {
    Imagecorrelation();
    return;
  }
  if (!ShiftKeyWasDown) {
    Imagecorrstackn();
    return;
  }
  OrigInfo = stack;
  SInt16 a = 0, b = 0;
  if (!Selectcorrimages(a, b) || a == 0 || b == 0) return;
  PicInfo* X = duplicateSlice(stack, a);
  if (!X) return;
  Movebacktohome();
  PicInfo* Y = duplicateSlice(stack, b);
  if (!Y) return;
  Moveinfowinbelow(Y, X);
  // The slice named second goes on the x axis.
  PicInfo* plot = Correlateimages(Y, X);
  if (!plot) return;
  // The links follow the axes, not the variable names: Y was passed first and so lies on the x
  // axis. Both copies stay open because the read-out draws on them.
  plot->CorrSourceX = Y;
  plot->CorrSourceY = X;
  Moveinfowintorightof(plot, X);
  Info = plot;
  if (plot->Wptr) SelectWindow(plot->Wptr);
}

// ---------------------------------------------------------------- the read-out

namespace {

// The cursor point last handled and the level pair under it. Domouseincorrplot sets the pair and
// Marknearpixels reads it; one set serves all plots.
SInt16 gLastH = 0, gLastV = 0, gPairX = 0, gPairY = 0;

// Draws on the window of s the pixels that qualify, as squares of the
// window's magnification (at least the pen size), in window coordinates.
template <typename Q>
void markSource(PicInfo* s, bool agreement, Q&& colourOf) {
  Info = s;
  Updatepicwindow();
  // Pixels of level 1, and below also those of 254, are moved to the neighbouring end level, so
  // that the red and green entries colour the marks alone. This changes the source's pixels.
  Changevalues(1, 1, 0);
  Setredmark();
  if (agreement) {
    Changevalues(254, 254, 255);
    Setgreenmark();
  }
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(s->Wptr));
  const double m = s->Magnification > 0 ? s->Magnification : 1.0;
  // A magnification of 2.5 gives squares of 3 pixels, so that neighbouring marks leave no gaps.
  const SInt16 side = SInt16(std::max<double>(agreement ? 2 : 1, std::ceil(m)));
  const SInt32 h = s->ImageHeight, w = s->ImageWidth;
  SInt32 current = -1;
  for (SInt32 i = 1; i <= h - 2; ++i) {
    // Rows outside the visible part of the window are not drawn.
    if (i < s->SrcRect.top || i >= s->SrcRect.bottom) continue;
    for (SInt32 j = 1; j <= w - 2; ++j) {
      if (j < s->SrcRect.left || j >= s->SrcRect.right) continue;
      // Takes row, then column; a negative answer leaves the pixel unmarked.
      const SInt32 c = colourOf(i, j);
      if (c < 0) continue;
      if (c != current) {
        // The source's own table: it need not be the one loaded now.
        RGBForeColor(&s->CTable[c].rgb);
        current = c;
      }
      // A Point holds v before h, hence row first. The conversion uses the scroll and
      // magnification of the current image, which is s.
      Point pt{SInt16(i), SInt16(j)};
      Offscreentoscreen(pt);
      Rect r = MakeRect(pt.v, pt.h, SInt16(pt.v + side), SInt16(pt.h + side));
      PaintRect(&r);
    }
  }
  RGBForeColor(&s->CTable[255].rgb);
  PenNormal();
  // The window was drawn afresh above: an update left pending by the table
  // changes would only wipe the marks.
  Rect all;
  GetWindowPortBounds(s->Wptr, &all);
  ValidWindowRect(s->Wptr, &all);
  QDFlushPortBuffer(GetWindowPort(s->Wptr), nullptr);
  SetPort(savePort);
}

}  // namespace

void Corrplotlevels(PicInfo* plot, Point where, SInt16& x, SInt16& y) {
  // The window point in the plot image's own pixels, so that a magnified or
  // scrolled plot reads the level under the cursor.
  PicInfo* keep = Info;
  // Screentooffscreen converts for the current image, so the plot takes that place for the one
  // call.
  Info = plot;
  Point pt = where;
  Screentooffscreen(pt);
  Info = keep;
  // Without stored margins the plot is read as if they were 60 and 40.
  const SInt32 left = plot->PlotAxisValues[0] > 0 ? plot->PlotAxisValues[0] : 60;
  const SInt32 bottom = plot->PlotAxisValues[1] > 0 ? plot->PlotAxisValues[1] : 552;
  // With left 60 and bottom 552, the point h 260, v 452 reads as x 100, y 50. Points in the
  // margins give 0 or 255.
  x = SInt16(Limit((pt.h - left) / 2, 0, 255));
  y = SInt16(Limit((bottom - pt.v) / 2, 0, 255));
}

// The plot must be current on entry, since its links are read from Info before markSource changes
// it. For the pair (100, 50) it marks pixels with 69 to 131 in the x source and 19 to 81 in the y
// source.
void Marknearpixels(PicInfo* s) {
  PicInfo* X = Info->CorrSourceX;
  PicInfo* Y = Info->CorrSourceY;
  if (!linkOk(s) || !linkOk(X) || !linkOk(Y)) return;
  const SInt32 px = gPairX, py = gPairY;
  const SInt32 w = std::min(X->ImageWidth, Y->ImageWidth);
  markSource(s, false, [&](SInt32 i, SInt32 j) -> SInt32 {
    // The loop runs over the size of s, which may be larger than the other source.
    if (i >= X->ImageHeight || i >= Y->ImageHeight || j >= w) return -1;
    const SInt32 a = row(X, i)[j], b = row(Y, i)[j];
    return std::abs(a - px) <= 31 && std::abs(b - py) <= 31 ? 1 : -1;
  });
}

void Markagreement(PicInfo* s) {
  PicInfo* X = Info->CorrSourceX;
  PicInfo* Y = Info->CorrSourceY;
  if (!linkOk(s) || !linkOk(X) || !linkOk(Y)) return;
  const SInt32 w = std::min(X->ImageWidth, Y->ImageWidth);
  markSource(s, true, [&](SInt32 i, SInt32 j) -> SInt32 {
    if (i >= X->ImageHeight || i >= Y->ImageHeight || j >= w) return -1;
    const SInt32 a = row(X, i)[j], b = row(Y, i)[j];
    if (a == b && (a == 0 || a == 255)) return -1;
    const SInt32 d = std::abs(a - b);
    // These limits are not those of Makeagreementmap: levels 100 and 150 give 127 here but 254
    // there, and red depends on the difference alone.
    return d <= 31 ? 254 : d <= 95 ? 127 : 1;
  });
}

void Domouseincorrplot(PicInfo* plot, Point where) {
  if (!plot || !Infoexists(plot)) return;
  if (Currenttool >= 0 && Currenttool <= Lasttool) SetCursor(&Toolcursor[Currenttool]);
  // A resting cursor costs no redrawing. Pressing Caps Lock therefore takes effect only at the
  // next movement.
  if (where.h == gLastH && where.v == gLastV) return;
  SInt16 x = 0, y = 0;
  Corrplotlevels(plot, where, x, y);
  gPairX = x;
  gPairY = y;
  Showmessage(Str255("x = ") + fixed(x, 3, 0) + "\ry = " + fixed(y, 3, 0));
  PicInfo* keep = Info;
  PicInfo* sx = plot->CorrSourceX;
  PicInfo* sy = plot->CorrSourceY;
  const bool agree = Capslockkeydown();
  for (PicInfo* s : {sx, sy}) {
    if (!linkOk(s) || !s->Wptr) continue;
    // markSource leaves the source current, so the plot is put back before each turn for its links
    // to be found. A plot without links shows only the numbers.
    Info = plot;
    if (agree) Markagreement(s);
    else Marknearpixels(s);
  }
  Info = Infoexists(keep) ? keep : plot;
  gLastH = where.h;
  gLastV = where.v;
}
