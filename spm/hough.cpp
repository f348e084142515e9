/*
 * Averages an image along a circle outline around each pixel, so that round features of the
 * matching radius turn into peaks, and counts those peaks for one radius or a range of radii.
 * Inithoughtransform duplicates the active image into HoughInfo, Makehoughtemplate lists the
 * outline's points, and Calchoughtransform hands bands of rows to Houghrows. Sizedistribution
 * repeats this per radius and counts the peaks; Recalcsizedist counts again on the slices of an
 * existing stack. The steps talk through globals: Info is the image being worked on and must be
 * switched before calls that act on it, while HoughRadius and HoughSize must agree as r and 2r +
 * 1.
 */
#include "spm/hough.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/undo.h"
#include "display/lutwindow.h"
#include "state/macro.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/quickdraw.h"
#include "state/init.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

Str255 fixed(double v, int decimals) { return Str255(Fixedtext(v, 0, std::clamp(decimals, 0, 9))); }

// Recognises titles such as "Hough r=12", which Sizedistribution gives to the slices of its stack.
// A title shorter than eight characters simply compares unequal. A single transform is titled
// differently, for example with " H12" added, and is not matched here.
bool startsHough(const PicInfo* p) { return p->Title.view().substr(0, 8) == "Hough r="; }

// The window rectangle of an image, in global coordinates.
Rect windowRect(const PicInfo* p) {
  Rect r = {};
  // An image without a window gives an all-zero rectangle.
  if (p && p->Wptr) Getwindowrect(p->Wptr, r);
  return r;
}

}  // namespace

void Placebesidehoughsource() {
  const Rect& w = HoughWindowRect;
  // The room right of the source window is compared with the source's own width, because the
  // window being placed is a duplicate of about that size. A source from 10 to 400 on a 1024-wide
  // screen is 390 wide with 624 free, so the copy goes to 400 + Hgrout. Equal widths already send
  // it home.
  if (w.right - w.left < Screenwidth - w.right) Movebackonscreen(SInt16(w.right + Hgrout), w.top);
  else Movebacktohome();
}

// ---------------------------------------------------------------- the transform

void Houghrows(const UInt8* src, SInt32 size, SInt32 width, SInt32 height, SInt32 rowBytes, UInt8* dst,
               SInt32 dstRowBytes, SInt32 radius, bool invert, SInt32 firstRow, SInt32 lastRow) {
  const SInt32 n = HoughPoints;
  // Without a template there would be a division by zero at the end of each row, so dst is left
  // untouched.
  if (n <= 0 || width <= 0) return;
  (void)height;
  // Each template point is one offset into the buffer; a row of results adds
  // the source row at that offset, clipped to the buffer, for every point.
  std::vector<SInt64> off(static_cast<size_t>(n));
  // The template's centre is at column and row radius of its square, so subtracting radius makes
  // the offsets relative to that centre, and the further 1 puts it one row above the result pixel.
  // With radius 10 and rowBytes 100, point (10, 0) becomes -11 * 100 + 0 = -1100. circleSquare
  // takes the same row off again, so the two must change together.
  for (SInt32 k = 0; k < n; ++k)
    off[size_t(k)] = SInt64(HoughTemplateY[size_t(k)] - radius - 1) * rowBytes + (HoughTemplateX[size_t(k)] - radius);
  // The sums can't overflow: 6000 points of 255 come to 1,530,000. The buffers are local to the
  // call, which lets several workers run this function at once on different rows.
  std::vector<SInt32> acc(static_cast<size_t>(width)), cnt(static_cast<size_t>(width));
  for (SInt32 y = firstRow; y <= lastRow; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    const SInt64 row = SInt64(y) * rowBytes;
    bool partial = false;
    for (SInt32 k = 0; k < n; ++k) {
      const SInt64 start = row + off[size_t(k)];
      // x0 and x1 bound the columns whose source position start + x lies within 0 to size - 1.
      // With start = -3 the first usable column is 3; with size - start = 50 the last is 49. If a
      // point misses the buffer for the whole row, x0 is not below x1 and the loop does nothing.
      const SInt32 x0 = SInt32(std::clamp<SInt64>(-start, 0, width));
      const SInt32 x1 = SInt32(std::clamp<SInt64>(SInt64(size) - start, 0, width));
      if (x0 != 0 || x1 != width) partial = true;
      const UInt8* s = src + start;
      SInt32* a = acc.data();
      for (SInt32 x = x0; x < x1; ++x) a[x] += s[x];
    }
    // Inversion is done on the sums rather than on each pixel: the sum of (255 - v) over m points
    // equals 255 * m minus the sum of v. Here m is n for the whole row unless some point was
    // clipped, and only then is it worth counting the points column by column.
    if (invert) {
      // Each point inside the buffer adds 255 minus its value.
      if (!partial) {
        for (SInt32 x = 0; x < width; ++x) acc[size_t(x)] = 255 * n - acc[size_t(x)];
      } else {
        std::fill(cnt.begin(), cnt.end(), 0);
        for (SInt32 k = 0; k < n; ++k) {
          const SInt64 start = row + off[size_t(k)];
          const SInt32 x0 = SInt32(std::clamp<SInt64>(-start, 0, width));
          const SInt32 x1 = SInt32(std::clamp<SInt64>(SInt64(size) - start, 0, width));
          for (SInt32 x = x0; x < x1; ++x) ++cnt[size_t(x)];
        }
        for (SInt32 x = 0; x < width; ++x) acc[size_t(x)] = 255 * cnt[size_t(x)] - acc[size_t(x)];
      }
    }
    // The divisor stays the full count even where points were skipped.
    UInt8* d = dst + SInt64(y) * dstRowBytes;
    // Adding n before dividing by 2n rounds the mean to the nearest level, halves upwards. With n
    // = 4 and a sum of 10 the mean is 2.5, and (20 + 4) / 8 gives 3. The result can't exceed 255,
    // since no sum exceeds 255 * n.
    for (SInt32 x = 0; x < width; ++x) d[x] = UInt8((2 * SInt64(acc[size_t(x)]) + n) / (2 * SInt64(n)));
  }
}

SInt16 Makehoughtemplate() {
  const SInt32 side = std::max<SInt32>(HoughSize, 1);
  // Drawn into a scratch world of the square's size, so that a circle larger
  // than the image is still whole.
  std::vector<UInt8> pixels(size_t(side) * size_t(side + (side & 1)), 0);
  const SInt32 rowBytes = side + (side & 1);
  Rect bounds = MakeRect(0, 0, SInt16(side), SInt16(side));
  Setupoffscreendevices();
  CTabHandle table = nullptr;
  if (Osgdevice && (*Osgdevice)->gdPMap) table = (*(*Osgdevice)->gdPMap)->pmTable;
  GWorldPtr world = nullptr;
  HoughTemplateX.assign(size_t(kHoughMaxPoints), 0);
  HoughTemplateY.assign(size_t(kHoughMaxPoints), 0);
  // Cleared before the world is created, so that a failure leaves an empty template, not the
  // points of an earlier radius. Callers take a result of 0 as "don't transform".
  HoughPoints = 0;
  if (NewGWorldFromPtr(&world, 8, &bounds, table, Osgdevice, 0, reinterpret_cast<Ptr>(pixels.data()), rowBytes) !=
      noErr)
    return 0;
  {
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(world, Osgdevice);
    // The outline is drawn in black (255) on white, so that "above 128" is the outline.
    PmForeColor(255);
    PmBackColor(0);
    PenNormal();
    // FrameOval draws inside its rectangle, so a wider pen thickens the outline towards the centre
    // and the outer diameter stays HoughSize. A wider line also means more points, which count
    // towards the limit of the table.
    const SInt16 pen = SInt16(std::clamp<SInt32>(HoughLineWidth, 1, 9));
    PenSize(pen, pen);
    FrameOval(&bounds);
    PenNormal();
    SetGWorld(savePort, saveDevice);
  }
  // The pixel memory belongs to the vector, not to the world, so it can still be read below once
  // the world is gone.
  DisposeGWorld(world);
  // A perimeter beyond the table is said once, not once for every row left.
  bool full = false;
  for (SInt32 y = 0; y < side && !full; ++y)
    for (SInt32 x = 0; x < side; ++x) {
      if (pixels[size_t(y) * size_t(rowBytes) + size_t(x)] <= 128) continue;
      if (HoughPoints >= kHoughMaxPoints) {
        full = true;
        break;
      }
      HoughTemplateX[size_t(HoughPoints)] = x;
      HoughTemplateY[size_t(HoughPoints)] = y;
      ++HoughPoints;
    }
  if (full) Putmessage("Length of perimeter exceeds maximum of 6000. The Hough transform will be incomplete.");
  return HoughPoints;
}

// Prepares a run on the active image: finds the background level, records the source and its
// window, and leaves a duplicate as HoughInfo and as Info. On false the caller must stop, because
// HoughInfo then doesn't point to a new result image.
bool Inithoughtransform() {
  Startticks = SInt32(TickCount());
  if (Info == NoInfo || !Info->PixelBase) {
    Putmessage("Error occurred in Hough transform initialisation.");
    return false;
  }
  Updatepicwindow();
  // The histogram is to cover the whole image, so any selection is replaced before it is taken.
  Selectall(false);
  Getrecthistogram();
  // The lowest of the most populated levels; an empty histogram keeps the last.
  SInt32 best = 0;
  for (SInt32 i = 0; i < 256; ++i)
    if (Histogram[i] > best) {
      best = Histogram[i];
      Modalgrey = SInt16(i);
    }
  Setforecolour(Modalgrey);
  // The source and its window rectangle must be recorded before Duplicate, which makes the copy
  // the active image. The same line order is why HoughInfo can be read from Info afterwards.
  HoughSourceInfo = Info;
  HoughWindowRect = windowRect(Info);
  ORVwindow = true;
  const bool made = Duplicate("Hough", false);
  ORVwindow = false;
  if (!made) return false;
  if (!DoingBRISCA) Placebesidehoughsource();
  HoughInfo = Info;
  HoughInfo->DensityFunction = 10;
  Updatetitlebar();
  return true;
}

// Fills HoughInfo from HoughSourceInfo using the current HoughRadius, HoughSize, HoughLineWidth
// and InvertHough. Source and result are separate buffers, so finished rows never feed into later
// ones. Info is the result image on return, except when the first check fails and nothing has been
// touched.
void Calchoughtransform() {
  PicInfo* src = HoughSourceInfo;
  PicInfo* dst = HoughInfo;
  if (!src || !dst || !Infoexists(src) || !Infoexists(dst) || !src->PixelBase || !dst->PixelBase) return;
  Str255 title = Appendbeforesuffix(src->Title, Str255(" H") + Long2str(HoughRadius));
  Truncatestring(title, MaxTitle);
  Info = dst;
  dst->Title = title;
  Updatetitlebar();
  Updatewindowsmenuitem();
  if (Makehoughtemplate() == 0) {
    // Nothing to average over: the result stays as it was rather than dividing by zero.
    Beep();
    return;
  }
  const SInt32 W = std::min(src->ImageWidth, dst->ImageWidth), H = std::min(src->ImageHeight, dst->ImageHeight);
  const UInt8* s = reinterpret_cast<const UInt8*>(src->PixelBase);
  UInt8* d = reinterpret_cast<UInt8*>(dst->PixelBase);
  // The readable range is the smaller of the recorded size and rows times RowBytes; a recorded
  // size of 0 or less falls back to the product. Houghrows relies on this limit to stay inside the
  // source buffer.
  const SInt32 size = src->ImageSize > 0 ? std::min<SInt32>(src->ImageSize, src->RowBytes * src->ImageHeight)
                                         : src->RowBytes * src->ImageHeight;
  // Ten rows at a time, spread over the cores, then shown and Command-period polled.
  for (SInt32 y0 = 0; y0 < H; y0 += 10) {
    // The last row of the band, inclusive. A height of 25 gives the bands 0-9, 10-19 and 20-24.
    const SInt32 y1 = std::min(H - 1, y0 + 9);
    const SInt32 rows = y1 - y0 + 1;
    const SInt32 workers = Parallelworkers(SInt64(rows) * W * HoughPoints, 1 << 18);
    // Each worker gets a half-open range a to b, while Houghrows takes an inclusive last row,
    // hence b - 1. Workers write different rows of the result and only read the source and the
    // template, so they need no locking. Drawing and polling wait until the whole band is done.
    Parallelfor(rows, workers, [&](SInt64 a, SInt64 b, SInt32) {
      Houghrows(s, size, W, src->ImageHeight, src->RowBytes, d, dst->RowBytes, HoughRadius, InvertHough,
                SInt32(y0 + a), SInt32(y0 + b - 1));
    });
    Info = dst;
    Updatescreen(MakeRect(SInt16(y0), 0, SInt16(y1 + 1), SInt16(W)));
    // Stopping here keeps the bands already written; the rows below still show the duplicated
    // source.
    if (Commandperiod()) break;
  }
  dst->Changes = true;
}

void Dohoughtransform() {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  if (p->RoiShowing && p->RoiType != kRoiRectangle) {
    Putmessage("Selections must be rectangular for Hough transforms.");
    return;
  }
  if (startsHough(p)) {
    Putmessage("You want a Hough transform of a Hough transform? I didn't think so.");
    return;
  }
  if (HoughRadius == 0) HoughRadius = 10;
  if (Macro || DoingLFA) {
    // In this case HoughSize brings the radius in, and it is replaced below by the diameter. A
    // macro therefore has to set it again before each call. With the option key held, the dialog
    // is skipped and the last radius is used.
    HoughRadius = HoughSize;
  } else if (!OptionKeyWasDown) {
    bool cancelled = false;
    const SInt16 r = Getint("Hough Transform Radius (2-100 pix)", HoughRadius, cancelled);
    if (cancelled) return;
    HoughRadius = r;
  }
  // Also guards the paths that bypass the prompt, where the radius hasn't been checked yet.
  if (HoughRadius < 2 || HoughRadius > 100) {
    Beep();
    return;
  }
  // The side is always odd, so that the circle has a true centre pixel: radius 10 gives 21, with
  // the centre at index 10.
  HoughSize = SInt16(2 * HoughRadius + 1);
  if (!Inithoughtransform()) return;
  Calchoughtransform();
  // Calchoughtransform marks the result as changed; that mark is taken back here.
  if (HoughInfo && Infoexists(HoughInfo)) {
    Info = HoughInfo;
    HoughInfo->Changes = false;
  }
  Currenttool = 1;
  Showtime(Startticks, "Hough Transform", HoughSourceInfo ? HoughSourceInfo->PicRect : p->PicRect);
}

// ---------------------------------------------------------------- size distribution

namespace {

// Dialog 1200's items.
enum : SInt16 {
  kSdShapeFirst = 7,
  kSdShapeLast = 11,
  kSdBright = 13,
  kSdDark = 14,
  kSdMin = 19,
  kSdMax = 20,
  kSdInc = 21,
  kSdMinUnit = 22,
  kSdMaxUnit = 23,
  kSdIncUnit = 24,
  kSdLineWidth = 26,
  kSdPercent = 29,
  kSdPercentText = 30,
  kSdMask = 31,
  kSdProfile = 33,
  kSdStack = 34,
  kSdShowFound = 35,
  kSdList = 36,
  kSdListXY = 37,
  kSdListRadii = 38,
  kSdHelp = 44,
};

// The threshold is kept both as a grey level and as a percentage of 255: 20 percent is level 51,
// and level 51 is 20 percent. There are more levels than percents, so a level needn't survive the
// trip: 100 becomes 39 percent, which gives 99.
SInt16 levelFromPercent(SInt32 pc) { return SInt16(Roundaway(pc * 255.0 / 100.0)); }
SInt16 percentFromLevel(SInt32 level) { return SInt16(Roundaway(level * 100.0 / 255.0)); }

// The text shown after a number of pixels in the dialog. XScale is pixels per unit, so 20 pixels
// at a scale of 4 read "pix = 5" plus the unit. An uncalibrated image or a scale of 0 gives plain
// "pixels", which also avoids the division.
Str255 unitText(SInt32 value) {
  const PicInfo* p = Info;
  if (!p->SpatiallyCalibrated || p->XScale == 0) return "pixels";
  return Str255("pix = ") + fixed(value / p->XScale, Precx) + " " + Str255(p->XYUnit);
}

// The step count of the options, bounded by the tables.
SInt32 stepCount() {
  if (HoughInc <= 0) return 0;
  // Integer division drops a last partial step: 5 to 12 by 3 gives 7 / 3 + 1 = 3 radii, namely 5,
  // 8 and 11. The largest radius itself is only reached when the range is a multiple of the
  // increment.
  return (SInt32(HoughMax) - HoughMin) / HoughInc + 1;
}

// Chooses the results columns for a run: one row per circle with its size, or one row per radius
// with its count. User3 serves both layouts, as circle size for circleSquare and as radius in
// listRadii.
void setColumns() {
  if (ListHoughXY) {
    User3label = "Size";
    Measurements = Measurementbit(3) | Measurementbit(14);
  } else {
    User3label = "Rad";
    User4label = "Num";
    Measurements = Measurementbit(14) | Measurementbit(15);
  }
  if (ListHoughResults) Showresults();
}

// A whole number from lo to hi typed into the field, taken into v; false,
// leaving v, for any other entry (OK then refuses it).
bool typedWhole(DialogPtr d, SInt16 item, SInt32 lo, SInt32 hi, SInt16& v) {
  double t = 0;
  if (!Readtypednumber(Getdstring(d, item), t, true) || t < lo || t > hi) return false;
  v = SInt16(t);
  return true;
}

// The threshold, the fixed particle settings, the count, and the image back.
SInt16 countPeaks() {
  Enablethresholding(HoughThreshLevel);
  MinParticleSize = 1;
  MaxParticleSize = 999999;
  LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = APReset = false;
  APstopAtMax = true;
  Nhoughparticles = 0;
  Analyzeparticles();
  const SInt16 found = Nhoughparticles;
  Doundo();
  return found;
}

// The square of results row i on image record R.
Rect circleSquare(const PicInfo* R, SInt32 i) {
  // HoughSize is overwritten as a side effect, so maskShapes and shapesImage save it before their
  // loops and restore it after.
  HoughSize = SInt16(Roundaway(User3[size_t(i)]));
  const SInt32 c = HoughSize / 2;
  const bool cal = R->SpatiallyCalibrated;
  // Centres are stored in calibrated units when the image is calibrated, and multiplying by the
  // scale gives pixels again. Example without calibration: size 21 and centre (50, 61) give c =
  // 10, x = 40 and y = 61 - 10 - 1 = 50, a square whose centre is (50, 60), one row above the
  // peak.
  const SInt32 x = (cal ? Roundaway(Xcenter[size_t(i)] * R->XScale) : Roundaway(Xcenter[size_t(i)])) - c;
  const SInt32 yc = cal ? Roundaway(Ycenter[size_t(i)] * R->YScale) : Roundaway(Ycenter[size_t(i)]);
  // The peak lies one row below the circle's centre; an inverted y counts
  // rows from the bottom row (height - 1), so the row is found first.
  const SInt32 row = InvertYCoordinates ? R->ImageHeight - 1 - yc : yc;
  const SInt32 y = row - c - 1;
  // Rectangle fields are 16-bit, so the edges are limited before the cast; otherwise a far-off
  // circle could wrap round into the image.
  return MakeRect(SInt16(Limit(y, -32000, 32000)), SInt16(Limit(x, -32000, 32000)),
                  SInt16(Limit(y + HoughSize, -32000, 32000)), SInt16(Limit(x + HoughSize, -32000, 32000)));
}

template <typename F>
void drawInto(PicInfo* p, F&& f) {
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  f();
  PenNormal();
  SetGWorld(savePort, saveDevice);
}

// Paints the circles found so far out of the source image.
void maskShapes() {
  PicInfo* s = HoughSourceInfo;
  if (!s || !Infoexists(s) || !s->OffscreenPort) return;
  const SInt16 keepSize = HoughSize;
  drawInto(s, [&] {
    // The painted value is the one that adds nothing to a later sum: 0 normally, and 255 when
    // inverted, since 255 - 255 is 0. Circles already counted thus stop contributing to the radii
    // that follow. This changes the source image's own pixels.
    PmForeColor(InvertHough ? 255 : 0);
    const SInt16 w = SInt16(std::clamp<SInt32>(HoughLineWidth, 1, 9));
    PenSize(SInt16(2 * w), SInt16(2 * w));
    PenMode(patOr);
    for (SInt32 i = 1; i <= Mcount; ++i) {
      Rect r = circleSquare(s, i);
      // The frame is moved out by w and drawn 2w wide, so it covers w pixels on both sides of the
      // circle's edge. That includes the band of width w that the template sampled. Every row up
      // to Mcount is painted again on each call, not just the newest ones.
      InsetRect(&r, SInt16(-w), SInt16(-w));
      FrameOval(&r);
    }
  });
  HoughSize = keepSize;
  // Updatepicwindow redraws the active image, so Info points to the source for the moment and then
  // goes back.
  PicInfo* keep = Info;
  Info = s;
  s->Changes = true;
  Updatepicwindow();
  Info = keep;
}

// The circles found, drawn into a copy of the active image.
void shapesImage(bool retitle) {
  // Taken before Duplicate changes Info, because the new window is placed relative to this one.
  HoughWindowRect = windowRect(Info);
  ORVwindow = true;
  Str255 title = Str255(Info->Title) + " HT";
  Truncatestring(title, MaxTitle);
  const bool made = Duplicate(title, false);
  ORVwindow = false;
  if (!made) return;
  PicInfo* p = Info;
  if (retitle) {
    // The file's name; an image never saved goes by the stack's title.
    Str255 name = Str255(p->SourceFile.name);
    if (name.empty()) name = HoughInfo ? Str255(HoughInfo->Title) : Str255(p->Title);
    Str255 t = name + " T=" + Long2str(HoughThreshLevel);
    Truncatestring(t, MaxTitle);
    p->Title = t;
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Placebesidehoughsource();
  // Cleared to the modal grey, the circles in the feature colour.
  const SInt16 keepFore = ForegroundIndex, keepBack = BackgroundIndex;
  BackgroundIndex = Modalgrey;
  Clearwindow();
  BackgroundIndex = keepBack;
  ForegroundIndex = keepFore;
  const SInt16 keepSize = HoughSize;
  drawInto(p, [&] {
    // The opposite of the colour in maskShapes: dark circles for an inverted search, bright ones
    // otherwise. The line width here is the general drawing width, not HoughLineWidth, so the
    // circles may look thinner or thicker than the template.
    PmForeColor(InvertHough ? 0 : 255);
    const SInt16 w = SInt16(std::max<SInt16>(Linewidth, 1));
    PenSize(w, w);
    PenMode(patOr);
    for (SInt32 i = 1; i <= Mcount; ++i) {
      Rect r = circleSquare(p, i);
      FrameOval(&r);
    }
  });
  HoughSize = keepSize;
  Killroi();
  Updatepicwindow();
  p->Changes = false;
}

// The distribution as a plot under the source window.
void plotDistribution(SInt32 n) {
  // Empty points are put in front so that the index times the increment is the radius. With a
  // minimum of 6, an increment of 2 and 3 steps, a is 3 and the counts land at indexes 3, 4 and 5,
  // for radii 6, 8 and 10. This is exact when the minimum is a multiple of the increment.
  const SInt32 a = HoughInc > 0 ? HoughMin / HoughInc : 0;
  const SInt32 count = std::min<SInt32>(a + n, kMaxPlotPoints - 1);
  for (SInt32 i = 0; i < count; ++i) Plotdata[size_t(i)] = 0;
  for (SInt32 k = 1; k <= n && a + k - 1 < count; ++k) Plotdata[size_t(a + k - 1)] = HoughCounts[k];
  Plotcount = count;
  Computeplotminandmax();
  PicInfo* p = Info;
  const bool wasCal = p->SpatiallyCalibrated;
  const double keepScale = p->XScale;
  if (!wasCal) {
    p->SpatiallyCalibrated = true;
    p->XScale = 1;
  }
  // One plot point stands for HoughInc pixels, so the scale is divided by it while the plot is set
  // up. An uncalibrated image borrows a scale of 1 for this. Scale and calibration flag must be
  // restored right after, as they belong to the image itself.
  p->XScale /= std::max<SInt16>(HoughInc, 1);
  Plotisuserdata = true;
  Setupplot(Point{SInt16(HoughWindowRect.bottom - 40), HoughWindowRect.left}, false);
  p->XScale = keepScale;
  p->SpatiallyCalibrated = wasCal;
  Plotisuserdata = false;
}

// Replaces the circle rows in the results by one row per radius. That overwrites User3 and Mcount,
// which circleSquare and the drawing loops read, so this must come after shapesImage and
// maskShapes.
void listRadii(SInt32 n) {
  if (!ListHoughResults || ListHoughXY) return;
  n = std::min<SInt32>(n, MaxMeasLong);
  Mcount = n;
  for (SInt32 k = 1; k <= n; ++k) {
    User3[size_t(k)] = HoughRadii[k];
    User4[size_t(k)] = HoughCounts[k];
  }
  Updateresultswindow();
}

void radiusLine(SInt32 r) {
  Str255 m = Str255("Radius = ") + Long2str(r) + " pixels\r";
  // The source may have been closed since the stack was made, as when Recalcsizedist runs later;
  // the calibration then comes from the active image.
  const PicInfo* s = HoughSourceInfo && Infoexists(HoughSourceInfo) ? HoughSourceInfo : Info;
  if (s->SpatiallyCalibrated && s->XScale != 0)
    m += Str255("       = ") + fixed(r / s->XScale, Precx) + " " + Str255(s->XYUnit) + "\r";
  Showmessage(m);
}

}  // namespace

bool Sizedistdialog() {
  DialogPtr d = Getgreydialog(kSizeDistDialog);
  if (!d) return false;
  // Cancel gives back everything but the line width and the mask switch.
  const SInt32 savedShape = Houghshape;
  const bool savedInvert = InvertHough, savedProfile = MakeHoughProfile, savedStack = MakeHoughStack,
             savedShow = ShowShapesFound, savedList = ListHoughResults, savedXY = ListHoughXY;
  const SInt16 savedMin = HoughMin, savedMax = HoughMax, savedInc = HoughInc, savedLevel = HoughThreshLevel,
               savedSize = HoughSize;
  HoughPercent = percentFromLevel(HoughThreshLevel);
  bool valid = true;
  Setdnum(d, kSdMin, HoughMin);
  Setdnum(d, kSdMax, HoughMax);
  Setdnum(d, kSdInc, HoughInc);
  Setdnum(d, kSdLineWidth, HoughLineWidth);
  Setdnum(d, kSdPercent, HoughPercent);
  Namednumberfield(d, kSdPercent, "the threshold", 1, 99, true);
  auto enableItem = [&](SInt16 item, bool on) {
    if (on) Enablenmdlogcon(d, item);
    else Disablenmdlogcon(d, item);
  };
  auto refresh = [&] {
    // The percentage leads in this dialog and the level is recomputed from it on each refresh.
    // Opening the dialog with level 100 therefore shows 39 percent and sets the level to 99.
    HoughThreshLevel = levelFromPercent(HoughPercent);
    for (SInt16 i = kSdShapeFirst; i <= kSdShapeLast; ++i) {
      Setdlogitem(d, i, Houghshape == i - kSdShapeFirst);
      enableItem(i, i == kSdShapeFirst + 1);
    }
    Setdlogitem(d, kSdBright, InvertHough);
    Setdlogitem(d, kSdDark, !InvertHough);
    Setnmdlogtext(d, kSdMinUnit, unitText(HoughMin));
    Setnmdlogtext(d, kSdMaxUnit, unitText(HoughMax));
    Setnmdlogtext(d, kSdIncUnit, unitText(HoughInc));
    Setnmdlogtext(d, kSdPercentText, Str255("% of Perimeter = ") + Long2str(HoughThreshLevel));
    Setdlogitem(d, kSdMask, MaskShapesFound);
    // With a single radius there is no distribution to plot or stack to build. The boxes show as
    // off, but the settings keep their values, so widening the range brings them back.
    const bool one = HoughMax == HoughMin;
    Setdlogitem(d, kSdProfile, !one && MakeHoughProfile);
    Setdlogitem(d, kSdStack, !one && MakeHoughStack);
    enableItem(kSdProfile, !one);
    enableItem(kSdStack, !one);
    Setdlogitem(d, kSdShowFound, ShowShapesFound);
    Setdlogitem(d, kSdList, ListHoughResults);
    Setdlogitem(d, kSdListXY, ListHoughXY);
    Setdlogitem(d, kSdListRadii, !ListHoughXY);
    enableItem(kSdListXY, ListHoughResults);
    enableItem(kSdListRadii, ListHoughResults);
    enableItem(1, valid);
  };
  refresh();
  SelectDialogItemText(d, kSdMin, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kSdBright: case kSdDark: InvertHough = !InvertHough; break;
      case kSdMin: {
        const SInt32 v = Getdnum(d, kSdMin);
        valid = v >= 2 && v <= HoughMax;
        // A minimum above the current maximum is still stored, though OK is disabled. Otherwise
        // the range couldn't be raised from this end: with a maximum of 20, typing 30 is kept, and
        // a maximum of 40 typed next is checked against that 30.
        if (valid || (v >= 2 && v <= 32767)) HoughMin = SInt16(Limit(v, 0, 32767));
        break;
      }
      case kSdMax: {
        const SInt32 v = Getdnum(d, kSdMax);
        valid = v >= 2 && v >= HoughMin;
        if (v >= 2 && v <= 32767) HoughMax = SInt16(v);
        break;
      }
      case kSdInc: {
        const SInt32 v = Getdnum(d, kSdInc);
        valid = v > 0;
        if (valid) HoughInc = SInt16(Limit(v, 1, 32767));
        break;
      }
      case kSdLineWidth: {
        const SInt32 v = Getdnum(d, kSdLineWidth);
        valid = v >= 1 && v <= 9;
        if (valid) HoughLineWidth = SInt16(v);
        break;
      }
      case kSdPercent: typedWhole(d, kSdPercent, 1, 99, HoughPercent); break;
      case kSdMask: MaskShapesFound = !MaskShapesFound; break;
      case kSdProfile: MakeHoughProfile = !MakeHoughProfile; break;
      case kSdStack: MakeHoughStack = !MakeHoughStack; break;
      case kSdShowFound: ShowShapesFound = !ShowShapesFound; break;
      case kSdList: ListHoughResults = !ListHoughResults; break;
      case kSdListXY: case kSdListRadii: ListHoughXY = !ListHoughXY; break;
      case kSdHelp: Dohelpbutton(); break;
      case 1:
        // The radius tables bound the steps; more is refused here, with why.
        if (valid && HoughMax > kHoughMaxRadius) {
          Putmessage("The largest radius can be at most 2047 pixels.");
          // Clearing Itemhit keeps the loop going, so the dialog stays open for a correction.
          Itemhit = 0;
        } else if (valid && stepCount() > kHoughMaxSteps) {
          Putmessage("The size distribution can take at most 1000 radius steps: make the range smaller or the "
                     "increment larger.");
          Itemhit = 0;
        } else if (!valid) {
          Itemhit = 0;
        }
        break;
      default: break;
    }
    refresh();
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  if (!ok) {
    Houghshape = savedShape;
    InvertHough = savedInvert;
    MakeHoughProfile = savedProfile;
    MakeHoughStack = savedStack;
    ShowShapesFound = savedShow;
    ListHoughResults = savedList;
    ListHoughXY = savedXY;
    HoughMin = savedMin;
    HoughMax = savedMax;
    HoughInc = savedInc;
    HoughThreshLevel = savedLevel;
    HoughSize = savedSize;
  }
  return ok;
}

// Runs the transform for each radius from smallest to largest, counting peaks after each one. With
// masking on, a circle found at a small radius is painted out of the source before larger radii
// are tried, so the order of the radii affects the counts.
void Sizedistribution() {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  if (p->RoiShowing && p->RoiType != kRoiRectangle) {
    Putmessage("Selections must be rectangular to calculate size distributions.");
    return;
  }
  if (startsHough(p)) {
    Putmessage("You want a Hough transform of a Hough transform? I didn't think so.");
    return;
  }
  if (!Macro && !OptionKeyWasDown && !Sizedistdialog()) return;
  // Options set by a macro or the preferences are checked as the dialog would.
  if (HoughInc <= 0 || HoughMin < 2 || HoughMax < HoughMin) {
    Putmessage("The radii must be at least 2 pixels, the largest not below the smallest, and the increment above 0.");
    Abortmacro();
    return;
  }
  if (stepCount() > kHoughMaxSteps) {
    Putmessage("The size distribution can take at most 1000 radius steps: make the range smaller or the increment "
               "larger.");
    Abortmacro();
    return;
  }
  // The diameter 2r + 1 is a 16-bit number and the template is drawn in a
  // square of that side.
  if (HoughMax > kHoughMaxRadius) {
    Putmessage("The largest radius can be at most 2047 pixels.");
    Abortmacro();
    return;
  }
  if (!Inithoughtransform()) return;
  DoingHough = true;
  SuppressLog = true;
  Mcount = 0;
  setColumns();
  const SInt32 n = stepCount();
  NHoughRadii = SInt16(n);
  // Cleared in the settings themselves, not just for this run, so a later run with several radii
  // has to switch them on again.
  if (n == 1) MakeHoughProfile = MakeHoughStack = false;
  SInt32 done = 0;
  for (SInt32 k = 1; k <= n; ++k) {
    const SInt32 r = HoughMin + (k - 1) * HoughInc;
    HoughRadius = SInt16(r);
    HoughSize = SInt16(2 * r + 1);
    radiusLine(r);
    Info = HoughInfo;
    if (MakeHoughStack) {
      // The first radius turns the result window into a stack and later ones add a slice.
      // MakeHoughStack also carries the outcome of that step, and the current slice must be k, or
      // the transform would be written over another radius.
      MakeHoughStack = k == 1 ? Makestackfromwindow() : Addslice(false);
      Info = HoughInfo;
      HoughInfo->SPMstack = true;
      StackInfo* st = HoughInfo->StackInfo;
      if (!MakeHoughStack || !st || st->CurrentSlice != k) {
        Putmessage("Not enough memory to continue with size distribution analysis.");
        DoingHough = SuppressLog = false;
        return;
      }
      // The slice table is indexed directly by k, so slices beyond its end get no record.
      // Setslicerec fills in the record, after which the unit, the scales and the axis values that
      // the slice had before are put back.
      if (k <= MaxSliceRecs - 1) {
        Slicerec& rec = st->SliceRecs[k];
        const Str11 unit = rec.XYUnit;
        const double xs = rec.XScale, ys = rec.YScale;
        SInt16 small[3];
        std::memcpy(small, rec.PlotAxisValues, sizeof small);
        Setslicerec(HoughInfo, HoughInfo, k);
        rec.XYUnit = unit;
        rec.XScale = xs;
        rec.YScale = ys;
        std::memcpy(rec.PlotAxisValues, small, sizeof small);
        // Calchoughtransform gives the image a title of its own, but this one stays in the slice
        // record and returns when the slice is selected.
        rec.Title = Str255("Hough r=") + Long2str(r);
      }
    }
    Domembox();
    Calchoughtransform();
    // Tested before counting, so a transform that was stopped midway adds no count.
    if (Commandperiod()) break;
    Info = HoughInfo;
    const SInt16 found = countPeaks();
    HoughRadii[k] = SInt16(r);
    HoughCounts[k] = found;
    done = k;
    if (ListHoughResults) Updateresultswindow();
    if (MaskShapesFound) maskShapes();
  }
  (void)done;
  if (HoughInfo && Infoexists(HoughInfo)) {
    HoughInfo->Changes = false;
    Info = HoughInfo;
    if (!MakeHoughStack) {
      Getridofwindow(HoughInfo);
      // The record is gone once its window is closed, so the pointer is cleared for the checks
      // made on HoughInfo elsewhere.
      HoughInfo = nullptr;
    } else if (HoughInfo->StackInfo) {
      // The stack shows its slice's title, as any change of slice would.
      Resettoslice(HoughInfo->StackInfo->CurrentSlice);
    }
  }
  if (HoughSourceInfo && Infoexists(HoughSourceInfo)) {
    Info = HoughSourceInfo;
    if (Info->Wptr) SelectWindow(Info->Wptr);
    Info = HoughSourceInfo;
  }
  if (MaskShapesFound) Selectall(false);
  if (MakeHoughProfile) plotDistribution(n);
  if (ShowShapesFound) shapesImage(false);
  listRadii(n);
  DoingHough = SuppressLog = false;
  Currenttool = 1;
  Showtime(Startticks, "Size Distribution", HoughSourceInfo ? HoughSourceInfo->PicRect : Info->PicRect);
}

bool Recalcsizedistdialog() {
  DialogPtr d = Getgreydialog(kRecalcSizeDistDialog);
  if (!d) return false;
  PicInfo* p = Info;
  // Refreshes both fields from the globals. While typing, only the other field is rewritten, so
  // the entry being edited is left alone. An entry that isn't a whole number in range changes
  // neither value.
  auto refresh = [&] {
    Setdnum(d, 7, HoughThreshLevel);
    Setdnum(d, 9, HoughPercent);
    if (p->Thresholding) Enablenmdlogcon(d, 11);
    else Disablenmdlogcon(d, 11);
  };
  HoughPercent = percentFromLevel(HoughThreshLevel);
  refresh();
  Namednumberfield(d, 7, "the threshold level", 1, 254, true);
  Namednumberfield(d, 9, "the percent of perimeter", 1, 99, true);
  SelectDialogItemText(d, 7, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 7:
        if (typedWhole(d, 7, 1, 254, HoughThreshLevel)) {
          HoughPercent = percentFromLevel(HoughThreshLevel);
          Setdnum(d, 9, HoughPercent);
        }
        break;
      case 9:
        if (typedWhole(d, 9, 1, 99, HoughPercent)) {
          HoughThreshLevel = levelFromPercent(HoughPercent);
          Setdnum(d, 7, HoughThreshLevel);
        }
        break;
      case 11:
        if (p->Thresholding) {
          // Takes the level from the threshold now set on the image, limited to the range the
          // field accepts. Thresholding is switched off afterwards, and the refresh then disables
          // this button.
          HoughThreshLevel = SInt16(Limit(p->LutStart, 1, 254));
          HoughPercent = percentFromLevel(HoughThreshLevel);
          Disablethresholding();
          refresh();
        }
        break;
      case 99: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  return Itemhit == 1;
}

// Counts peaks again at a new threshold without recomputing any transform. Slice k is taken to
// hold radius HoughRadii[k], so the table must still be the one filled when this stack was made.
// The source image isn't needed, and nothing is masked.
void Recalcsizedist() {
  if (Info == NoInfo || !Ishoughstack()) return;
  if (!Macro && !Recalcsizedistdialog()) return;
  Startticks = SInt32(TickCount());
  HoughInfo = Info;
  DoingHough = SuppressLog = true;
  Mcount = 0;
  setColumns();
  // Limited to the length of the radius and count tables, however many slices the stack has.
  const SInt32 n = std::min<SInt32>(HoughInfo->StackInfo->nSlices, kHoughMaxSteps);
  NHoughRadii = SInt16(n);
  const SInt32 keepSlice = HoughInfo->StackInfo->CurrentSlice;
  for (SInt32 k = 1; k <= n; ++k) {
    Info = HoughInfo;
    const SInt32 r = HoughRadii[k];
    HoughSize = SInt16(2 * r + 1);
    Resettosliceblind(k);
    radiusLine(r);
    if (Commandperiod()) break;
    HoughCounts[k] = countPeaks();
    if (ListHoughResults) Updateresultswindow();
  }
  Info = HoughInfo;
  // The loop leaves the last slice it reached selected, so the slice the user was viewing is
  // brought back before plotting and drawing.
  Resettoslice(keepSlice);
  if (MakeHoughProfile) plotDistribution(n);
  if (ShowShapesFound) {
    Info = HoughInfo;
    shapesImage(true);
  }
  listRadii(n);
  DoingHough = SuppressLog = false;
  Currenttool = 1;
  Showtime(Startticks, "Redo Size Distribution", HoughInfo->PicRect);
}
