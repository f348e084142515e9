/*
 * Turns an image of chromosomes into a numbered picture of them, straightened and sorted by
 * length. Displaykaryotype runs the steps in order: estimate count and mean width, find the ends
 * on a smoothed copy, pair them, straighten each object, sort, and draw the grid. The steps pass
 * their data through globals and the Chromosomes records, which are used from index 1. User3 and
 * User4 first hold rod lengths and widths and later the end coordinates, so the steps can't be
 * reordered. Many calls act on the current image, so the steps set Info themselves. Once
 * Startkaryotype has run, each exit goes through Endkaryotype.
 */
#include "cells/karyotype.h"

#include <algorithm>
#include <cmath>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "cells/straighten.h"
#include "cells/straightenwork.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "process/filter.h"
#include "display/closing.h"
#include "spm/hough.h"  // Modalgrey
#include "state/macro.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

using straightening::kPi;

// The start of the run. Endkaryotype puts it back into Startticks, whatever the steps in between
// left there.
SInt32 karyoTicks = 0;
double meanStraightLength = 0;  // kept with the run; nothing reads it

// Rows lie RowBytes apart, which need not equal the image width; the product is formed as
// ptrdiff_t so that it can't overflow 32 bits on 64-bit systems.
UInt8* rowOf(PicInfo* p, SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes; }

// DoingKaryotype is lowered just for the message and then set to true, not to its earlier value,
// so this may be called only during a run.
void Showkaryomessage(const Str255& text) {
  DoingKaryotype = false;
  Showmessage(text);
  DoingKaryotype = true;
}

// Source and work image start out the same, which tells Endkaryotype that there is no copy to
// dispose of yet. OptionKeyWasDown is cleared here, so it has to be read before this call.
void Startkaryotype() {
  karyoTicks = Startticks = SInt32(TickCount());
  Karyosourceinfo = Karyoworkinfo = Info;
  Karyotypeinfo = NoInfo;
  DoingKaryotype = ORVwindow = SuppressLog = true;
  OptionKeyWasDown = false;
  CurrentFontID = geneva;
  CurrentSize = 10;
}

void Clearkaryorecords() {
  for (Chromosomerec& r : Chromosomes) {
    r = Chromosomerec{};
    r.startEnd = r.otherEnd = Zeropos;
    r.image = NoInfo;
  }
  Chromosomecount = Endcount = 0;
  Karyofailed = false;
}

// A particle analysis of the image thresholded at level, its marks undone;
// the rows are this run's own.
void Countparticles(SInt16 level) {
  // Callers read Mcount as the particle count of this one level and rows from 1 up as its
  // measurements.
  Enablethresholding(level);
  APReset = true;
  Analyzeparticles();
  UnsavedResults = false;
  Doundo();
}

// Models each particle as a rod with round caps: straight length S and width w give P = 2S + pi w
// and A = S w + pi w w / 4, hence S = sqrt(P P / 4 - pi A). A rod with P 71.4 and A 278.5 has S 20
// and width 10. Its ratio of 2 is above 1.5, so it counts as a rod. Findmodalgrey must have run,
// since Modalgrey chooses the threshold.
void Findmeanchromosomewidth() {
  Info = Karyosourceinfo;
  Killroi();
  Countparticles(Modalgrey < 128 ? 64 : 192);
  Disablethresholding();
  const SInt32 n = std::min<SInt32>(Mcount, SInt32(Perimlen.size()) - 1);
  if (User3.size() < size_t(n) + 1) {
    User3.resize(size_t(n) + 1);
    User4.resize(size_t(n) + 1);
    User5.resize(size_t(n) + 1);
  }
  double sumW = 0;
  SInt32 rods = 0;
  for (SInt32 i = 1; i <= n; ++i) {
    const double P = Perimlen[size_t(i)], A = Marea[size_t(i)];
    // A nearly round particle can give a slightly negative difference from pixel measurements; it
    // is taken as S 0.
    const double S = std::sqrt(std::max(0.0, P * P / 4 - kPi * A));
    double width = 0, ratio = 0;
    // With no area S equals P / 2 and no width is left, so width and ratio stay 0 and the particle
    // is no rod.
    if (S < P / 2) {
      width = (P - 2 * S) / kPi;
      ratio = width > 0 ? S / width : 0;
    }
    User3[size_t(i)] = single(S);
    User4[size_t(i)] = single(width);
    User5[size_t(i)] = single(ratio);
    if (ratio > 1.5) {
      sumW += width;
      ++rods;
    }
  }
  Chromosomecount = 0;
  Meanchromwidth = 0;
  meanStraightLength = 0;
  // Without rods the width stays 0, which Checkchromosomewidth then rejects as too thin.
  if (rods == 0) return;
  const double m = sumW / rods;
  double ss = 0;
  for (SInt32 i = 1; i <= n; ++i)
    if (User5[size_t(i)] > 1.5) ss += (User4[size_t(i)] - m) * (User4[size_t(i)] - m);
  // The second pass drops rods more than three standard deviations from the mean width, and the
  // final count and means come from the rest.
  const double sd = std::sqrt(ss / rods);
  // Objects of one width (sd 0) are all chromosomes, not none.
  SInt32 count = 0;
  double sumS = 0, sumW2 = 0;
  for (SInt32 i = 1; i <= n; ++i)
    if (User5[size_t(i)] > 1.5 && std::fabs(User4[size_t(i)] - m) <= 3 * sd) {
      ++count;
      sumS += User3[size_t(i)];
      sumW2 += User4[size_t(i)];
    }
  Chromosomecount = SInt16(std::min<SInt32>(count, 32767));
  if (count > 0) {
    meanStraightLength = sumS / count;
    Meanchromwidth = sumW2 / count;
  }
}

bool Checkchromosomewidth() {
  double width = Meanchromwidth;
  const PicInfo* p = Karyosourceinfo;
  // The width was measured in calibrated units, and the scale turns it into pixels: 2.5 units at 4
  // pixels a unit are 10. Rounded widths of 2 to 100 are accepted.
  if (p->SpatiallyCalibrated && p->XScale > 0) width *= p->XScale;
  const SInt32 rounded = Roundaway(width);
  if (rounded < 2) {
    Putmessage("Objects appear to be too thin to give reliable results.");
    return false;
  }
  if (rounded >= 101) {
    Putmessage("Objects appear to be too thick to give reliable results.");
    return false;
  }
  Karyomeanwidth = SInt16(rounded);
  return true;
}

void Countendsatlevel(SInt16 level) {
  Countparticles(level);
  Endcount = SInt16(std::min<SInt32>(Mcount, 32767));
}

// Turns the particle centres back into pixel coordinates by undoing the calibration and the
// inverted y axis. It must follow the last count directly, as it reads the rows that count left,
// and it overwrites the rod values in User3 and User4.
void Storeendcoordinates(PicInfo* ends) {
  const SInt32 n = std::min<SInt32>(Mcount, SInt32(Xcenter.size()) - 1);
  if (User3.size() < size_t(n) + 1) {
    User3.resize(size_t(n) + 1);
    User4.resize(size_t(n) + 1);
  }
  const bool cal = ends->SpatiallyCalibrated && ends->XScale > 0 && ends->YScale > 0;
  for (SInt32 i = 1; i <= n; ++i) {
    User3[size_t(i)] = single(Xcenter[size_t(i)] * (cal ? ends->XScale : 1.0));
    User4[size_t(i)] = single(Ycenter[size_t(i)] * (cal ? ends->YScale : 1.0));
    if (InvertYCoordinates) User4[size_t(i)] = single(ends->ImageHeight - User4[size_t(i)]);
  }
}

// A Point takes the vertical coordinate first, hence User4 before User3.
Point Getendpoint(SInt32 i) { return Point{SInt16(Roundaway(User4[size_t(i)])), SInt16(Roundaway(User3[size_t(i)]))}; }

void Findchromosomeends() {
  Info = Karyoworkinfo;
  Killroi();
  // If no copy is made, Endcount stays 0 and Displaykaryotype reports the ends as not found.
  if (!Duplicate("End Points", false) || Info == Karyoworkinfo) return;
  PicInfo* ends = Info;
  Progressboxtofront();
  // The circle radius is one and a half mean widths: 15 for a width of 10.
  const SInt32 R = 3 * Karyomeanwidth / 2;
  PicInfo* work = Karyoworkinfo;
  Makeendmap(rowOf(work, 0), work->RowBytes, work->ImageWidth, work->ImageHeight, R, rowOf(ends, 0), ends->RowBytes);
  Info = ends;
  Updatepicwindow();
  Smoothmore();
  Smoothmore();
  const SInt32 want = 2 * SInt32(Chromosomecount);
  Countendsatlevel(128);
  if (Endcount != want) {
    Changeprogresstext("Counting Ends of Chromosomes...");
    // Tries thresholds from 249 downwards until the count is two ends per chromosome. If none
    // fits, Endcount keeps the count of level 5, and the caller sees the mismatch.
    for (SInt16 level = 249; level >= 5 && Endcount != want; --level) {
      Updateprogressbar(Endcount, SInt16(want));
      Info = ends;
      Countendsatlevel(level);
    }
  }
  Info = ends;
  Disablethresholding();
  // The coordinates are read before the window goes, because the calibration and height come from
  // that image.
  Storeendcoordinates(ends);
  Getridofwindow(ends);
  Info = Karyoworkinfo;
}

// Outlines the object at each unpaired end and takes the first other end inside that outline as
// its partner. Each pair fills the next Chromosomes record, along with the object's mean grey.
void Pairchromosomeends() {
  PicInfo* work = Karyoworkinfo;
  Info = work;
  Enablethresholding(16);
  const SInt32 n = std::min<SInt32>(Endcount, SInt32(User3.size()) - 1);
  std::vector<bool> used(size_t(std::max<SInt32>(n, 0)) + 1, false);
  SInt32 k = 0;
  // The last end needs no turn of its own, since an earlier end can claim it as partner.
  for (SInt32 i = 1; i <= n - 1; ++i) {
    if (used[size_t(i)]) continue;
    if (i % 5 == 0) {
      Str255 num = Long2str(i);
      while (num.length() < 3) num = Str255(" ") + num;
      Changeprogresstext(Str255("Pairing Ends of Chromosomes...        ") + num);
    }
    Updateprogressbar(SInt16(i), SInt16(n - 1));
    Info = work;
    Autooutline(Getendpoint(i));
    if (!work->RoiShowing || !work->RoiRgn) continue;
    // The search below uses a copy of the outline, so it doesn't depend on what measuring and
    // switching the threshold do to the selection. The copy belongs to this loop and is disposed
    // of at its end.
    RgnHandle outline = NewRgn();
    CopyRgn(work->RoiRgn, outline);
    // The grey mean is measured on the grey values: a thresholded image
    // would be measured as black and white.
    Disablethresholding();
    const SInt32 before = Mcount;
    Measure();
    UnsavedResults = false;
    Enablethresholding(16);
    // The mean is taken from the newest row, and is 0 if measuring added none.
    const double grey = Mcount > before && size_t(Mcount) < Greymean.size() ? Greymean[size_t(Mcount)] : 0;
    for (SInt32 j = 1; j <= n; ++j) {
      if (j == i || !PtInRgn(Getendpoint(j), outline)) continue;
      if (k >= kMaxChromosomes) break;
      ++k;
      Chromosomes[size_t(k)].startEnd = Getendpoint(i);
      Chromosomes[size_t(k)].otherEnd = Getendpoint(j);
      Chromosomes[size_t(k)].meanGrey = grey;
      used[size_t(i)] = used[size_t(j)] = true;
      break;
    }
    DisposeRgn(outline);
    Killroi();
  }
  // Index 0 is a filler and is skipped. Unpaired ends bring a caution, but the run goes on.
  if (std::find(used.begin() + 1, used.end(), false) != used.end())
    Putcaution("There was a problem identifying all of the chromosomes. The karyotype may not be displayed correctly.");
  Info = work;
  Disablethresholding();
  Killroi();
}

// The ends are image coordinates; the straightening takes window coordinates.
Point imageToWindow(const PicInfo* p, Point q) {
  // A magnification that isn't positive counts as 1. With SrcRect.left 50 and magnification 2,
  // image column 60 becomes window column 20.
  const double m = p->Magnification > 0 ? p->Magnification : 1.0;
  return Point{SInt16(Roundaway((q.v - p->SrcRect.top) * m)), SInt16(Roundaway((q.h - p->SrcRect.left) * m))};
}

// Stores the grey profile between the axis ends, with up to 4 samples more on either side, turned
// so that the end nearer the centromere comes first. It replaces the image row in r.centromere by
// a position in that profile, so the row and r.image must be set before the call.
void Storeaxisprofile(Chromosomerec& r) {
  const double left = Axisleft, right = Axisright;
  Karyofailed = right - left > 512;
  r.profile.clear();
  if (Karyofailed) return;
  // The centromere row of the straightened image, as a position in the profile
  // along the axis selection, which starts at the selection's top.
  const double c = r.image != NoInfo && r.image ? r.centromere - 1 - r.image->RoiRect.top : r.centromere;
  const SInt32 count = SInt32(Axisprofile.size());
  auto sample = [&](SInt32 s) { return SInt16(Roundaway(Axisprofile[size_t(s)])); };
  double cc = 0;
  // Samples beyond either end of the profile are left out.
  if ((left + right) / 2 <= c) {
    for (SInt32 s = Roundaway(right) + 4; s >= Roundaway(left) - 4; --s)
      if (s >= 0 && s < count) r.profile.push_back(sample(s));
    cc = right - c;
  } else {
    for (SInt32 s = Roundaway(left) - 4; s <= Roundaway(right) + 4; ++s)
      if (s >= 0 && s < count) r.profile.push_back(sample(s));
    cc = c - left;
  }
  // The 4 extra samples and counting from 1 are added: in the case above 10 + 4 + 1 is 15, and the
  // 15th sample from 54 down is 40.
  r.centromere = SInt16(Roundaway(cc + 4 + 1));
  // Segmentmeans ignores element 0, so a filler goes in front.
  std::vector<SInt16> values(1, 0);
  values.insert(values.end(), r.profile.begin(), r.profile.end());
  r.profileMeans = Segmentmeans(values);
}

bool Straightenchromosomes() {
  bool mismatch = false;
  for (SInt32 k = 1; k <= Chromosomecount; ++k) {
    if (k % 5 == 0) {
      Str255 num = Long2str(k);
      while (num.length() < 3) num = Str255(" ") + num;
      Changeprogresstext(Str255("Straightening Chromosomes...          ") + num);
    }
    Updateprogressbar(SInt16(k), Chromosomecount);
    Chromosomerec& r = Chromosomes[size_t(k)];
    PicInfo* work = Karyoworkinfo;
    Info = work;
    // Straightenobject takes its input from these globals and leaves its results in others, which
    // are copied into the record before the next object overwrites them.
    Givenstartpoint = imageToWindow(work, r.startEnd);
    Givenendpoint = imageToWindow(work, r.otherEnd);
    Chromosomenumber = SInt16(k);
    Karyoreference = r.meanGrey;
    Straightcurvature.clear();
    Straightenobject();
    mismatch = mismatch || Lengthmismatch;
    // A new current image is the sign that a straightened object was produced; otherwise the
    // record keeps its cleared values.
    if (Info != work && Info != NoInfo) {
      r.length = Actuallength;
      r.meanWidth = Straightmeanwidth;
      r.minWidth = Straightminwidth;
      r.centromere = Centromereindex;
      r.image = Info;
      r.numberBeforeSorting = SInt16(k);
      // The record drops the filler at element 0, while Segmentmeans on the next line needs it.
      r.curvature.assign(Straightcurvature.begin() + (Straightcurvature.empty() ? 0 : 1), Straightcurvature.end());
      r.curvatureMeans = Segmentmeans(Straightcurvature);
      Storeaxisprofile(r);
    }
    if (Karyofailed || Commandperiod()) break;
  }
  return !mismatch;
}

void Sortchromosomesbylength() {
  // Records start at index 1, and objects of equal length keep their order. The caller has already
  // checked that the count fits the array.
  std::stable_sort(Chromosomes.begin() + 1, Chromosomes.begin() + 1 + Chromosomecount,
                   [](const Chromosomerec& a, const Chromosomerec& b) { return a.length > b.length; });
}

// Copies the selection rectangle of the straightened image to x0, y0 pixel by pixel, leaving out
// what falls outside either image.
void Copystraightchromosome(const Chromosomerec& r, PicInfo* dst, SInt32 x0, SInt32 y0) {
  PicInfo* src = r.image;
  if (!src || src == NoInfo || !src->PixelBase) return;
  const Rect s = src->RoiRect;
  for (SInt32 y = std::max<SInt32>(s.top, 0); y < std::min<SInt32>(s.bottom, src->ImageHeight); ++y) {
    const SInt32 ty = y0 + y - s.top;
    if (ty < 0 || ty >= dst->ImageHeight) continue;
    for (SInt32 x = std::max<SInt32>(s.left, 0); x < std::min<SInt32>(s.right, src->ImageWidth); ++x) {
      const SInt32 tx = x0 + x - s.left;
      if (tx >= 0 && tx < dst->ImageWidth) rowOf(dst, ty)[tx] = rowOf(src, y)[x];
    }
  }
}

void Makekaryotypeimage() {
  Info = Karyosourceinfo;
  Killroi();
  if (!Duplicate("Karyotype", false) || Info == Karyosourceinfo) return;
  Karyotypeinfo = Info;
  PicInfo* p = Karyotypeinfo;
  Clearwindow();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PenNormal();
  TextFont(CurrentFontID);
  TextSize(CurrentSize);
  for (SInt32 k = 1; k <= Chromosomecount; ++k) {
    // Sixteen to a row, 25 pixels apart, with rows 130 pixels apart: number 18 lands at x 50, y
    // 150.
    const SInt32 x = ((k - 1) % 16) * 25 + 25, y = ((k - 1) / 16) * 130 + 20;
    Copystraightchromosome(Chromosomes[size_t(k)], p, x, y);
    PmForeColor(255);
    MoveTo(SInt16(x), SInt16(y));
    DrawString(Long2str(k));
  }
  SetGWorld(savePort, saveDevice);
  p->Changes = true;
  Info = p;
  Updatepicwindow();
}

// Also serves runs that stopped early: the work image is disposed of only if it is a separate
// copy, and the source becomes current when no karyotype was made.
void Endkaryotype() {
  Closeprogressbox();
  if (Karyoworkinfo && Karyoworkinfo != Karyosourceinfo && Karyoworkinfo != NoInfo) Getridofwindow(Karyoworkinfo);
  Karyoworkinfo = nullptr;
  DoingKaryotype = false;
  ORVwindow = false;
  SuppressLog = DoingMCA || DoingLBA;
  Info = Karyotypeinfo && Karyotypeinfo != NoInfo ? Karyotypeinfo : Karyosourceinfo;
  if (Info && Info != NoInfo) {
    if (Info->Wptr) SelectWindow(Info->Wptr);
    Killroi();
  }
  Startticks = karyoTicks;
}

}  // namespace

// Averages eight consecutive stretches of values[1..count]; element 0 is ignored. With 20 values
// the first covers 1..3 and the second 4..5. With fewer than eight values some stretches are empty
// and give 0, as does an empty vector throughout.
std::array<SInt16, 8> Segmentmeans(const std::vector<SInt16>& values) {
  std::array<SInt16, 8> means{};
  const SInt32 count = SInt32(values.size()) - 1;
  for (SInt32 s = 1; s <= 8 && count > 0; ++s) {
    const SInt32 from = std::max<SInt32>(Roundaway((s - 1) * count / 8.0) + 1, 1);
    const SInt32 to = std::min<SInt32>(Roundaway(s * count / 8.0), count);
    double sum = 0;
    SInt32 n = 0;
    for (SInt32 i = from; i <= to; ++i, ++n) sum += values[size_t(i)];
    means[size_t(s - 1)] = n > 0 ? SInt16(Roundaway(sum / n)) : SInt16(0);
  }
  return means;
}

// Scores how far the object around a pixel leaves a circle of radius R in one direction only. The
// score is the pixel times three neighbouring circle points, divided by the other 21, each point
// raised by 1; the output is ten times its logarithm, at most 250. With grey 100 at the pixel and
// 99 on the object's circle points, a rod's end touching three points gives 184, while its middle,
// touching three on each side, gives 46.
void Makeendmap(const UInt8* src, SInt32 srcRowBytes, SInt32 width, SInt32 height, SInt32 R, UInt8* dst,
                SInt32 dstRowBytes) {
  SInt32 ox[24], oy[24];
  for (SInt32 k = 0; k < 24; ++k) {
    const double a = 2 * kPi * (k + 1) / 24;
    ox[k] = Roundaway(R * std::cos(a));
    oy[k] = Roundaway(R * std::sin(a));
  }
  // The products are taken as sums of logarithms: 24 factors up to 256 overflow any integer.
  double ln1[256];
  for (SInt32 v = 0; v < 256; ++v) ln1[v] = std::log(double(v) + 1);
  // Staying R away from the border keeps all circle points inside the image; dst is not written in
  // that margin.
  for (SInt32 y = R; y <= height - R - 1; ++y) {
    UInt8* out = dst + ptrdiff_t(y) * dstRowBytes;
    for (SInt32 x = R; x <= width - R - 1; ++x) {
      const UInt8 q = src[ptrdiff_t(y) * srcRowBytes + x];
      if (q == 0) {
        out[x] = 0;
        continue;
      }
      double l[24], total = 0;
      for (SInt32 k = 0; k < 24; ++k) total += l[k] = ln1[src[ptrdiff_t(y + oy[k]) * srcRowBytes + x + ox[k]]];
      double best = -1e300;
      for (SInt32 k = 0; k < 24; ++k) {
        const double three = l[(k + 23) % 24] + l[k] + l[(k + 1) % 24];
        best = std::max(best, three - (total - three));
      }
      const double lnScore = std::log(double(q)) + best;
      // The best of the scores starts from 0: a score of at most 1 maps to 0.
      out[x] = lnScore <= 0 ? 0 : UInt8(std::min<SInt32>(Roundaway(10 * lnScore), 250));
    }
  }
}

SInt16 Karyotypedialog() {
  Displaydialog(kKaryotypeDialog);
  if (!Dlogref) return 2;
  // The loop edits the settings directly, so the old values are kept for item 2 to restore.
  const bool straighten = KaryoStraighten, label = KaryoLabel, byLength = KaryoOrderByLength,
             regular = KaryoRegSpacing, pair = KaryoPairHomolog;
  const SInt16 perRow = KaryoPerRow, scale = KaryoScale;
  SInt16 hit = 0;
  do {
    KaryoPairHomolog = false;
    KaryoPerRow = SInt16(Limit(KaryoPerRow, 1, 99));
    KaryoScale = SInt16(Limit(KaryoScale, 1, 999));
    Setdialogcontrol(7, KaryoStraighten ? 1 : 0);
    Setdialogcontrol(8, KaryoLabel ? 1 : 0);
    Setdialogcontrol(10, KaryoOrderByLength ? 1 : 0);
    Setdialogcontrol(11, KaryoOrderByLength ? 0 : 1);
    Disabledialogcontrol(11);
    Setdialogcontrol(13, KaryoRegSpacing ? 1 : 0);
    Setdialogcontrol(14, KaryoRegSpacing ? 0 : 1);
    Disabledialogcontrol(14);
    Setdialogcontrol(15, 0);
    Disabledialogcontrol(15);
    // The field just edited is not rewritten, so typing isn't disturbed by the limited value.
    if (hit != 16) Setdialognum(16, KaryoPerRow);
    Setdialogtext(17, KaryoPairHomolog ? "Pairs Per Row" : "Per Row");
    if (hit != 19) Setdialognum(19, KaryoScale);
    ModalDialog(Filterproc, &Itemhit);
    hit = Itemhit;
    switch (hit) {
      case 2:
        KaryoStraighten = straighten, KaryoLabel = label, KaryoOrderByLength = byLength;
        KaryoRegSpacing = regular, KaryoPairHomolog = pair, KaryoPerRow = perRow, KaryoScale = scale;
        break;
      case 7: KaryoStraighten = !KaryoStraighten; break;
      case 8: KaryoLabel = !KaryoLabel; break;
      case 10: KaryoOrderByLength = true; break;
      case 11: KaryoOrderByLength = false; break;
      case 13: KaryoRegSpacing = true; break;
      case 14: KaryoRegSpacing = false; break;
      case 16: KaryoPerRow = SInt16(Limit(Getdialognum(), 1, 99)); break;
      case 19: KaryoScale = SInt16(Limit(Getdialognum(), 1, 999)); break;
      case 24: Dohelpbutton(); break;
      default: break;
    }
  } while (hit != 1 && hit != 2);
  Dismissdialog();
  return hit;
}

void Displaykaryotype() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return;
  // This test must come before Startkaryotype, which clears OptionKeyWasDown.
  if (!Macro && !OptionKeyWasDown && Karyotypedialog() == 2) return;
  const UInt32 savedMeasurements = Measurements;
  // The rod model needs the area, perimeter, mean and centroid of every particle.
  Measurements |= Measurementbit(0) | Measurementbit(1) | Measurementbit(3) | Measurementbit(5);
  Startkaryotype();
  Clearkaryorecords();
  Openprogressbox("Finding Mean Chromosome Width...", Selectionbiggerthan(10));
  Findmodalgrey();
  Findmeanchromosomewidth();
  auto finish = [&] {
    Endkaryotype();
    Measurements = savedMeasurements;
  };
  // Checked before any record is written, since the array holds at most kMaxChromosomes.
  if (Chromosomecount > kMaxChromosomes) {
    Putmessage(Str255("Number of objects found (") + Long2str(Chromosomecount) +
               ") exceeds maximum number of chromosomes (256).");
    return finish();
  }
  if (!Checkchromosomewidth()) return finish();
  Info = src;
  Killroi();
  if (!Duplicate("Sub Bkgrnd", false) || Info == src) return finish();
  Karyoworkinfo = Info;
  Smooth();
  Info = Karyoworkinfo;
  // Starting just above the modal grey drops the background to the bottom of the scale, where
  // Makeendmap skips pixels of 0. The cap of 254 keeps the start below the end.
  Info->LutStart = std::min<SInt32>(Modalgrey + 1, 254);
  Info->LutEnd = 255;
  Updatelut();
  Applylookuptable();
  Changeprogresstext("Finding Ends of Chromosomes...");
  Findchromosomeends();
  if (Endcount != 2 * Chromosomecount) {
    Putmessage(Str255("Failed to find the ends of each of the chromosomes.\r\r( ") + Long2str(Chromosomecount) +
               " chromosomes, " + Long2str(Endcount) + " ends identified )");
    return finish();
  }
  Showkaryomessage(Long2str(Chromosomecount) + " chromosomes found");
  Changeprogresstext("Pairing Ends of Chromosomes...");
  Pairchromosomeends();
  Changeprogresstext("Straightening Chromosomes...");
  const bool straightened = Straightenchromosomes();
  if (!straightened) {
    Putmessage("Failed to straighten one or more chromosomes.");
    return finish();
  }
  if (Karyofailed) {
    Putmessage("Display of karyotype failed to complete.");
    return finish();
  }
  // Sorting comes before drawing because the numbers in the picture follow the record order.
  Sortchromosomesbylength();
  Makekaryotypeimage();
  finish();
  if (Karyotypeinfo && Karyotypeinfo != NoInfo) Showtime(karyoTicks, "Display Karyotype", Karyotypeinfo->PicRect);
}
