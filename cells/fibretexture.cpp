/*
 * Cuts an image into half-overlapping squares at sizes 32 to 512, takes the autocorrelation of
 * each, and fits an ellipse to the central peaks to map orientation, eccentricity and anisotropy.
 * Fibretextureanalysis runs Analyzefibreimage once per image or slice, and that builds a stack, a
 * montage and the maps for one size before the next. The steps pass windows to one another through
 * the global Info, so the code sets Info before a command and reads it afterwards to find the
 * window the command made. Figures gather in Ftaresults and Ftameasured, and Fitkfactor needs both
 * filled for all sizes of the image before it runs.
 */
#include "cells/fibretexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/strings.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "measure/particles.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/events/events.h"
#include "plots/histogram.h"
#include "measure/outlines.h"
#include "process/fft.h"
#include "process/pastecontrol.h"
#include "process/filter.h"
#include "process/scalerotate.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "stacks/stackcommands.h"
#include "state/macro.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/timing.h"

namespace {

// Region and slice numbers are cast to SInt16 for the montage, the substack and the progress bar,
// so this limit has to stay below 32768.
constexpr SInt32 kMaxRegions = 16384;
// The results table holds this run's own rows once its first map is measured.
bool ownRows = false;


std::string ifmt(SInt64 v, int w) {
  char b[32];
  std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
  return b;
}
std::string rfmt(double v, int w, int d) { return Fixedtext(v, w, d); }
void logline(const std::string& s) { Diagnosticlog(Str255(s.c_str())); }

// A name made from a title stays a plain file name in the image's folder.
Str255 plainName(const Str255& title) {
  std::string s = title.str();
  for (char& c : s)
    if (c == '/' || c == ':') c = '-';
  // Each pass shortens the string by one character, so the loop ends even on long runs of dots:
  // "a...b" becomes "a-.b".
  for (size_t at = s.find(".."); at != std::string::npos; at = s.find("..")) s.replace(at, 2, 1, '-');
  return Str255(s.c_str());
}

// Working state of one image, reused for every size. Analyzefibreimage refills the geometry and
// empties made at each size, while src, spec, W and H stay fixed.
struct Fibreimage {
  FSSpec spec{};
  PicInfo* src = nullptr;
  SInt32 W = 0, H = 0;
  // The size is s = 2^e, h is half of it and also the step between regions, and nx by ny is the
  // grid of regions. For e = 6, s is 64 and h is 32.
  SInt16 e = 0, s = 0, h = 0, nx = 0, ny = 0;
  SInt32 n = 0, xOff = 0, yOff = 0;
  PicInfo* ac = nullptr;
  PicInfo* cropped = nullptr;
  // The montage whose peaks are measured; tile is the side of one of its squares and must change
  // together with it, because peakOf divides by it.
  PicInfo* mapsource = nullptr;
  SInt16 tile = 32;
  std::string base;
  bool isSlice = false;
  std::vector<PicInfo*> made;  // result windows of this size
};

// Leaves p in Info, so a Saveresultimage that follows directly saves this window under the new
// title.
void retitle(PicInfo* p, const std::string& t) {
  Info = p;
  Str255 s(t.c_str());
  Truncatestring(s, MaxTitle);
  Setthiswindowtitle(s);
}

// Saves whatever window Info holds and takes the file name from its title, so the title has to be
// set first.
void Saveresultimage(const Fibreimage& f) {
  if (!Ftasaveimages || Info == NoInfo) return;
  Saveaswhat = 0;
  FileSpec = Replacename(f.spec, plainName(Info->Title));
  Saveas(FileSpec);
  if (Ftadiagnostics) logline("Save");
}

void Savedatedlog(const Fibreimage& f) {
  SLogArrayFSpec = Replacename(f.spec, Str255("FTA-") + Makedatetimesuffix() + ".txt");
  Saveslogarray();
}

void Makeacmontage(const Fibreimage& f) {
  Mmnumcols = f.nx;
  Mmnumrows = f.ny;
  // Scale 1 keeps each tile exactly as wide as its slice, which peakOf relies on. Numbers and
  // borders are off because anything drawn into the montage would be thresholded along with the
  // peaks.
  Mmmag = 1.0f;
  Mmfirst = 1;
  Mmlast = SInt16(f.n);
  Mmincr = 1;
  Mmaddnumbers = Mmdrawborders = false;
  const bool saved = Macro;
  Macro = true;
  Makemontage();
  Macro = saved;
}

// Turns the size's stack into the montage to be measured. On return mapsource and tile describe
// that montage, or mapsource is null when none was made. f.ac is null if the full-size stack was
// replaced by its cropped version.
void Makeacstacks(Fibreimage& f) {
  Changeprogresstext("Making AC Stacks and Montages...");
  const std::string sz = std::to_string(f.s);
  f.base = Ftaimagename.str() + "-R" + sz;
  retitle(f.ac, f.base + "-stack-" + std::to_string(f.n) + ".tiff");
  Saveresultimage(f);
  Info = f.ac;
  Makeacmontage(f);
  PicInfo* montage = Info != f.ac ? Info : nullptr;
  if (montage) {
    retitle(montage, f.base + "-montage.tiff");
    Saveresultimage(f);
  }
  f.mapsource = montage;
  f.cropped = nullptr;
  f.tile = f.s;
  // Tiles of 32 pixels are already the size the crop would give, and without a montage there is
  // nothing to replace, so the stack is kept as it is.
  if (f.s == 32 || !montage) {
    f.made.push_back(f.ac);
    if (montage) f.made.push_back(montage);
    return;
  }
  Info = f.ac;
  f.ac->RoiType = kRoiRectangle;
  // The 32-pixel square around the tile's centre, where the autocorrelation has its main peak. For
  // s = 256, h is 128 and the square runs from 112 to 144.
  f.ac->RoiRect = Rect{SInt16(f.h - 16), SInt16(f.h - 16), SInt16(f.h + 16), SInt16(f.h + 16)};
  Makeregion();
  f.ac->RoiShowing = true;
  // The changed base carries over to the map titles, so maps measured on cropped tiles bear -C32
  // in their names.
  f.base = Ftaimagename.str() + "-R" + sz + "-C32";
  Makesubstack(1, SInt16(f.n));
  PicInfo* cropped = Info != f.ac ? Info : nullptr;
  if (cropped && !cropped->StackInfo) Makestackfromwindow();
  if (cropped) {
    retitle(cropped, f.base + "-stack.tiff");
    Saveresultimage(f);
    Info = cropped;
    Makeacmontage(f);
    PicInfo* mont = Info != cropped ? Info : nullptr;
    if (mont) {
      retitle(mont, f.base + "-mont.tiff");
      Saveresultimage(f);
      f.mapsource = mont;
      f.tile = 32;
      f.made.push_back(mont);
    }
    f.cropped = cropped;
    f.made.push_back(cropped);
  }
  Getridofwindow(f.ac);
  f.ac = nullptr;
  // The full-size montage goes only when the cropped one has taken its place; otherwise it is
  // still mapsource and must stay open for the measurement.
  if (montage && f.mapsource != montage) Getridofwindow(montage);
  else if (montage) f.made.push_back(montage);
  if (f.mapsource) Info = f.mapsource;
}

// ----------------------------------------------------------------- maps

PicInfo* newmap(const Fibreimage& f, const char* kind) {
  // One pixel per region plus a border of one pixel on each side, so region (ix, iy) sits at pixel
  // (ix, iy), counted from 1. The interior starts at 255, which means no value.
  if (!Newpicwindow(Str255((f.base + kind + ".tiff").c_str()), SInt16(f.nx + 2), SInt16(f.ny + 2))) return nullptr;
  PicInfo* m = Info;
  for (SInt32 y = 1; y <= f.ny; ++y)
    std::fill_n(reinterpret_cast<UInt8*>(m->PixelBase) + ptrdiff_t(y) * m->RowBytes + 1, f.nx, UInt8(255));
  return m;
}

void putmap(PicInfo* m, SInt32 x, SInt32 y, SInt32 v) {
  // A peak may round to a position outside the map, and such a write is dropped here.
  if (!m || x < 0 || y < 0 || x >= m->ImageWidth || y >= m->ImageHeight) return;
  reinterpret_cast<UInt8*>(m->PixelBase)[ptrdiff_t(y) * m->RowBytes + x] = UInt8(v);
}

void Calibratemap(PicInfo* m, double divisor) {
  Info = m;
  m->DensityFunction = 0;
  m->NCoefficients = 2;
  m->Coefficients[0] = 0.0;
  // The stored byte divided by divisor gives the real value: with 250, a byte of 125 reads as 0.5.
  // The divisor must match the factor peakOf used for that map.
  m->Coefficients[1] = 1.0 / divisor;
  m->ZUnit = "";
  m->DataKind = 99;
  Updatetitlebar();
  Generatevalues();
}

// Mean and SD of the valid pixels, in calibrated units; false when none.
bool Measuremap(const Fibreimage& f, PicInfo* m, const char* name, double slope, double& mean, double& sd) {
  SInt64 N = 0;
  double sum = 0, sq = 0;
  for (SInt32 y = 1; y <= f.ny; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(m->PixelBase) + ptrdiff_t(y) * m->RowBytes;
    for (SInt32 x = 1; x <= f.nx; ++x)
      if (row[x] != 255) {
        ++N;
        sum += row[x];
        sq += double(row[x]) * row[x];
      }
  }
  mean = sd = 0;
  if (N > 0) {
    mean = sum / double(N);
    // Rounding can push the variance of nearly equal pixels slightly below zero, and the lower
    // limit keeps the root defined.
    sd = std::sqrt(std::max(0.0, sq / double(N) - mean * mean));
  }
  // The sums were taken on raw bytes. The calibration has no offset, so one factor converts both
  // mean and SD.
  mean *= slope;
  sd *= slope;
  if (Ftadiagnostics) {
    logline("+");
    logline(std::string("+") + name + " Mean   = " + rfmt(mean, 6, 2));
    logline(std::string("+") + name + " Stdev  = " + rfmt(sd, 6, 2));
    logline("+# valid pix = " + std::to_string(N));
  }
  return N > 0;
}

// One measured peak: xt and yt are its exact place in map units, x and y the nearest map pixel. o,
// ev and av are the bytes for the three maps, and e is the unrounded eccentricity.
struct Peakrow {
  SInt32 x, y;
  double xt, yt;
  SInt32 o, ev, av;
  double e;
};

Peakrow peakOf(SInt32 i, SInt16 tile) {
  Peakrow r{};
  // Centres are in montage pixels, and the half shifts the middle of a tile onto a whole number.
  // With tile 32, the second tile spans 32 to 64 and its centre 48 gives 48 / 32 + 0.5 = 2.
  r.xt = Xcenter[size_t(i)] / tile + 0.5;
  r.yt = Ycenter[size_t(i)] / tile + 0.5;
  r.x = Roundaway(r.xt);
  r.y = Roundaway(r.yt);
  r.o = std::clamp<SInt32>(Roundaway(Orientation[size_t(i)]), 0, 180);
  const double maj = Majoraxis[size_t(i)], mnr = Minoraxis[size_t(i)];
  r.e = maj > 0 ? std::sqrt(std::max(0.0, 1 - mnr * mnr / (maj * maj))) : 0;
  // Eccentricity is stored times 250 and the axis ratio times 50, both held to 250 so that they
  // never meet the no-value 255. Axes 5 and 3 give e = 0.8, stored as 200, and a ratio of 1.667,
  // stored as 83. Ratios above 5 saturate.
  r.ev = std::clamp<SInt32>(Roundaway(r.e * 250), 0, 250);
  r.av = mnr > 0 ? std::clamp<SInt32>(Roundaway(maj / mnr * 50), 0, 250) : 250;
  return r;
}

void Makeanisotropymaps(Fibreimage& f) {
  Changeprogresstext("Making Anisotropy Maps...");
  PicInfo* src = f.mapsource;
  Info = src;
  // peakOf needs centres in pixels with y counted from the top, and the threshold refers to raw
  // grey values, so scale, calibration and inverted y are cleared before measuring.
  Removexyscale();
  Removezcalib();
  InvertYCoordinates = false;
  Info = src;
  Selectall(false);
  Getrecthistogram();
  Killroi();
  const SInt16 t = Thresh95(Histogram, SInt64(src->ImageWidth) * src->ImageHeight);
  if (Ftadiagnostics) logline("Thresh95 = " + std::to_string(t));
  Info = src;
  // Rows of this run are its work, not the user's: they go without asking.
  if (ownRows) UnsavedResults = false;
  SInt32 count = 0;
  Dopartanalysisellipse(t, 1, 9999, count);
  ownRows = true;
  // Reaching the table's limit means some peaks may be missing. The run only reports it and goes
  // on with the rows it has.
  if (count >= MaxMeasLong) {
    logline("+");
    logline("+# AC maxima = " + ifmt(count, 4));
    logline("+# Max Meas  = " + ifmt(MaxMeasLong, 4));
    logline("+Increase Max Meas and rerun FTA");
    logline("+");
    Beep();
  }
  PicInfo* om = newmap(f, "-omap");
  PicInfo* em = om ? newmap(f, "-emap") : nullptr;
  PicInfo* am = em ? newmap(f, "-amap") : nullptr;
  // The three maps exist together or not at all. On this way out the size stays unmarked in
  // Ftameasured, so the fit leaves it out.
  if (!am) {
    if (om) Getridofwindow(om);
    if (em) Getridofwindow(em);
    return;
  }
  f.made.insert(f.made.end(), {om, em, am});
  SInt32 invalid = 0;
  std::vector<Ftapeak> peaks;
  for (SInt32 i = 1; i <= count; ++i) {
    if (i % 64 == 0) Updateprogressbar(SInt16(std::min<SInt32>(i, 32767)), SInt16(std::min<SInt32>(count, 32767)));
    const Peakrow r = peakOf(i, f.tile);
    // A true central peak lies within a tenth of a tile of the tile's centre, 3.2 pixels at tile
    // 32. A centre at 52 gives 2.125, which is 0.125 off, so the peak is rejected as a side
    // maximum.
    const bool valid = std::fabs(r.x - r.xt) < 0.1 && std::fabs(r.y - r.yt) < 0.1;
    peaks.push_back(Ftapeak{double(r.o), r.e, valid});
    if (valid) {
      putmap(om, r.x, r.y, r.o);
      putmap(em, r.x, r.y, r.ev);
      putmap(am, r.x, r.y, r.av);
    } else {
      // An invalid peak also writes, so when several peaks round to the same tile the last one in
      // the table decides what the maps show there.
      putmap(om, r.x, r.y, 255);
      putmap(em, r.x, r.y, 255);
      putmap(am, r.x, r.y, 255);
      ++invalid;
    }
  }
  if (Ftadiagnostics) {
    logline("+");
    logline("+# ROI in image = " + ifmt(f.n, 4));
    logline("+# AC maxima    = " + ifmt(count, 4));
    logline("+# valid AC max = " + ifmt(count - invalid, 4));
    logline("+# inval AC max = " + ifmt(invalid, 4));
  }
  Calibratemap(om, 1);
  Calibratemap(em, 250);
  Calibratemap(am, 50);
  auto& row = Ftaresults[size_t(f.e)];
  double m = 0, sd = 0;
  // These two are needed only for the diagnostic table. The plain orientation mean and SD in
  // row[0] and row[1] are replaced below by the folded ones.
  if (Ftadiagnostics) {
    Measuremap(f, om, "OrAn", 1, row[0], row[1]);
    Measuremap(f, em, "Eccy", 1.0 / 250, row[2], row[3]);
  }
  // Measured with or without diagnostics, because Fitkfactor reads the anisotropy SD from row[5].
  Ftameasured[size_t(f.e)] = Measuremap(f, am, "Anis", 1.0 / 50, row[4], row[5]);
  // The orientation histogram of the map's interior.
  SInt32 counts[180] = {};
  for (SInt32 y = 1; y <= f.ny; ++y) {
    const UInt8* r = reinterpret_cast<const UInt8*>(om->PixelBase) + ptrdiff_t(y) * om->RowBytes;
    // The limit of 180 leaves out the no-value 255 and keeps the index inside counts.
    for (SInt32 x = 1; x <= f.nx; ++x)
      if (r[x] < 180) ++counts[r[x]];
  }
  SInt32 used = 0, mode = 0;
  Orientationstats(peaks, counts, m, sd, used, mode);
  row[0] = m;
  row[1] = sd;
  // No orientation in the map (no mode) or no valid peak: the size has no
  // result, and the log says so rather than print the unfolded figures.
  const bool oriented = used > 0 && mode != 999;
  if (!oriented) Ftameasured[size_t(f.e)] = false;
  if (Ftadiagnostics) {
    logline("+");
    logline("+Hist mode bin = " + ifmt(mode, 3));
    logline("+");
    if (oriented) {
      logline("+Cycl Mean  = " + rfmt(m, 6, 0));
      logline("+Cycl Stdev = " + rfmt(sd, 6, 0));
    } else {
      logline("+No orientation found");
    }
    logline("+");
    logline("+# pix in omap image = " + std::to_string(f.n));
    logline("+# pix with e > " + rfmt(0.25, 3, 2) + " = " + std::to_string(used));
    logline("+");
  }
  // Derived images: the anisotropy map smoothed and enlarged over the source.
  Changeprogresstext("Saving Anisotropy Maps...");
  Updateprogressbar(1, 5);
  // The plain maps are saved before the smoothing below changes the anisotropy map. All statistics
  // have been taken by now.
  for (PicInfo* p : {om, em, am}) {
    Info = p;
    Saveresultimage(f);
  }
  Updateprogressbar(2, 5);
  Info = am;
  Smoothless();
  retitle(am, f.base + "-amap-s.tiff");
  Saveresultimage(f);
  Updateprogressbar(3, 5);
  Info = am;
  Scaleby(4.0f, 1);
  // An unchanged Info means that no enlarged window was made, and the remaining derived images all
  // depend on it.
  if (Info == am) return;
  PicInfo* x4 = Info;
  f.made.push_back(x4);
  retitle(x4, f.base + "-amap-x4.tiff");
  Saveresultimage(f);
  Updateprogressbar(4, 5);
  Info = x4;
  // Together with the factor 4 before, this enlarges by s / 2 = h, so one map pixel covers one
  // region step. For s = 64 it is 4 times 8 = 32.
  Scaleby(single(f.s / 8), 1);
  if (Info == x4) return;
  PicInfo* xh = Info;
  f.made.push_back(xh);
  retitle(xh, f.base + "-amap-x" + std::to_string(f.h) + ".tiff");
  Saveresultimage(f);
  Updateprogressbar(5, 5);
  if (xh->ImageWidth > f.W && xh->ImageHeight > f.H) {
    Info = xh;
    xh->RoiType = kRoiRectangle;
    // Centring the crop lines the map up with the source. For W = 1024 and s = 64 the enlarged map
    // is 33 * 32 = 1056 wide and l is 16. Map pixel 1 then covers 16 to 48, centred on 32 like the
    // first region, which spans 0 to 64.
    const SInt16 l = SInt16((xh->ImageWidth - f.W) / 2), tp = SInt16((xh->ImageHeight - f.H) / 2);
    xh->RoiRect = Rect{tp, l, SInt16(tp + f.H), SInt16(l + f.W)};
    Makeregion();
    xh->RoiShowing = true;
    if (Duplicate(Str255((f.base + "-amap-crop.tiff").c_str()), false) && Info != xh) {
      f.made.push_back(Info);
      Saveresultimage(f);
    }
    // Duplicate may have moved Info to the copy, and the selection to be removed is on the
    // enlarged map.
    Info = xh;
    Killroi();
  }
}

// ----------------------------------------------------------------- one image

void logAborted(bool tooBig) {
  logline("+");
  if (tooBig) logline("+** ROI > image **");
  else logline("+** FTA aborted **");
  logline("+");
}

void copyInto(PicInfo* from, PicInfo* to) {
  // The two windows may differ in size and row length, so only the common area is copied, row by
  // row.
  const SInt32 w = std::min(from->ImageWidth, to->ImageWidth), h = std::min(from->ImageHeight, to->ImageHeight);
  for (SInt32 y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const UInt8*>(from->PixelBase) + ptrdiff_t(y) * from->RowBytes, w,
                reinterpret_cast<UInt8*>(to->PixelBase) + ptrdiff_t(y) * to->RowBytes);
}

void setSliceTitle(PicInfo* stack, SInt32 k, const Str255& title) {
  // Slices past MaxSliceRecs have no record to write to; they stay in the stack without a title.
  if (!stack->StackInfo || k > MaxSliceRecs) return;
  stack->StackInfo->SliceRecs[k].Title = title;
  stack->StackInfo->SliceRecs[k].Valid = true;
}

// The autocorrelations of the size's regions as one stack; false when the run stops.
bool Makeacstack(Fibreimage& f) {
  f.ac = nullptr;
  for (SInt32 iy = 1; iy <= f.ny; ++iy) {
    for (SInt32 ix = 1; ix <= f.nx; ++ix) {
      // Regions are numbered row by row from 1, the order in which a montage of nx columns lays
      // out its slices. This is what ties a tile's place to its region.
      const SInt32 k = (iy - 1) * f.nx + ix;
      const std::string sz = std::to_string(f.s);
      Progressstr = Str255(("Calculating AC" + sz + " (" + std::to_string(k) + "/" + std::to_string(f.n) + ") ...").c_str());
      Changeprogresstext(Progressstr);
      Updateprogressbar(SInt16(k), SInt16(f.n));
      const SInt16 left = SInt16((ix - 1) * f.h + f.xOff), top = SInt16((iy - 1) * f.h + f.yOff);
      Info = f.src;
      f.src->RoiType = kRoiRectangle;
      f.src->RoiRect = Rect{top, left, SInt16(top + f.s), SInt16(left + f.s)};
      Makeregion();
      f.src->RoiShowing = true;
      Doautocorrimage();
      PicInfo* acw = Info;
      // Success shows as a new window in Info that is s pixels wide; anything else ends the run. A
      // stack begun earlier stays in f.ac for the caller to close.
      if (acw == f.src || acw == NoInfo || acw->ImageWidth != f.s) {
        Putmessage("The autocorrelation of a region could not be made.");
        return false;
      }
      const Str255 title(("R" + sz + "-" + std::to_string(ix) + "-" + std::to_string(iy)).c_str());
      // The first autocorrelation window itself becomes the stack and must not be closed. Later
      // ones are copied into a new slice and then closed.
      if (k == 1) {
        Setthiswindowtitle(title);
        if (!Makestackfromwindow()) {
          Getridofwindow(acw);
          return false;
        }
        f.ac = Info;
        setSliceTitle(f.ac, 1, title);
        continue;
      }
      Info = f.ac;
      // Moving to the last slice first makes the new one go at the end, which keeps slice k equal
      // to region k.
      Resettosliceblind(f.ac->StackInfo->nSlices);
      // A slice that could not be added would put this region over another's.
      if (!Addslice(false)) {
        Getridofwindow(acw);
        return false;
      }
      setSliceTitle(f.ac, f.ac->StackInfo->CurrentSlice, title);
      copyInto(acw, f.ac);
      Getridofwindow(acw);
    }
    // The user's stop is looked at once per row of regions.
    if (Commandperiod()) return false;
  }
  Info = f.ac;
  Resettosliceblind(1);
  return true;
}

// One image or slice at the five sizes.
void Analyzefibreimage(PicInfo* src, const FSSpec& spec, bool isSlice) {
  Fibreimage f;
  f.src = src;
  f.spec = spec;
  f.isSlice = isSlice;
  f.W = src->ImageWidth;
  f.H = src->ImageHeight;
  // Raised for the whole image and lowered after the loop. The loop is left by break and not by
  // return, so an aborted run lowers them too.
  ORVwindow = SuppressLog = Suppressmessages = true;
  if (Capslockkeywasdown) {
    Info = src;
    Killroi();
    Setlutgamma(3.0);
    Applylookuptable();
  }
  for (auto& r : Ftaresults) r.fill(0.0);
  Ftameasured.fill(false);
  Ftakfactor = 0;
  if (Ftadiagnostics) {
    logline("+");
    logline("+Original image = " + src->Title.str());
  }
  Clearinfowindow();
  Pastetransfermode = 0;
  bool stopped = false;
  for (SInt16 e = 5; e <= 9 && !stopped; ++e) {
    f.e = e;
    f.s = SInt16(1 << e);
    f.h = SInt16(f.s / 2);
    // Squares of side s at step h fit W / h - 1 times. For W = 1000 and s = 64 that is 31 - 1 =
    // 30, covering 31 * 32 = 992 pixels, and xOff centres the grid with 4 pixels to spare on the
    // left.
    f.nx = SInt16(f.W / f.h - 1);
    f.ny = SInt16(f.H / f.h - 1);
    f.n = SInt32(f.nx) * f.ny;
    f.made.clear();
    if (f.nx <= 0 || f.ny <= 0) {
      // The image is smaller than this size: the smaller sizes are its
      // results, and the next slice of a stack is analysed as usual.
      logAborted(true);
      break;
    }
    if (f.n > kMaxRegions) {
      Showininfo(Str255("There's a problem...") + "\r\r# ROIs in image = " + ifmt(f.n, 5).c_str() +
                 "\rMax num slices  = " + ifmt(kMaxRegions, 5).c_str());
      Beep();
      // Larger sizes have fewer regions, so the loop goes on to them instead of ending.
      continue;
    }
    f.xOff = (f.W - (f.nx + 1) * f.h) / 2;
    f.yOff = (f.H - (f.ny + 1) * f.h) / 2;
    if (Ftadiagnostics) {
      logline("+");
      logline("ROI = " + std::to_string(f.s) + " x " + std::to_string(f.s));
      logline("+");
      logline("+ROIs = " + ifmt(f.s, 3));
      logline("+xROI = " + ifmt(f.nx, 3));
      logline("+yROI = " + ifmt(f.ny, 3));
      logline("+nROI = " + ifmt(f.n, 3));
      logline("+xOff = " + ifmt(f.xOff, 3));
      logline("+yOff = " + ifmt(f.yOff, 3));
      logline("+");
    }
    Openprogressbox(Str255(("Calculating AC" + std::to_string(f.s) + " ...").c_str()), true);
    if (!Makeacstack(f)) {
      Beep();
      Closeprogressbox();
      if (f.ac) Getridofwindow(f.ac);
      logAborted(false);
      Savedatedlog(f);
      // Also ends the loop over slices in Fibretextureanalysis.
      Ftaaborted = true;
      stopped = true;
      break;
    }
    Makeacstacks(f);
    Refreshsessionlog();
    if (f.mapsource) Makeanisotropymaps(f);
    Refreshsessionlog();
    Closeprogressbox();
    // A stack would pile up windows slice after slice, so its results are closed after each size;
    // those of a single image stay open.
    if (isSlice)
      for (PicInfo* p : f.made)
        if (p && Infoexists(p)) Getridofwindow(p);
    Info = src;
  }
  if (!stopped) {
    Ftakfactor = Fitkfactor();
    if (Ftadiagnostics) logline("+");
    if (Ftakfactor != 0) logline("+" + Ftaimagename.str() + "\tk = \t" + rfmt(Ftakfactor, 7, 3));
    else logline("+" + Ftaimagename.str() + "\tk = \tnone");
  }
  ORVwindow = SuppressLog = Suppressmessages = false;
  if (Ftadiagnostics && !stopped) {
    logline("+");
    logline("FTA results for " + Ftaimagename.str());
    logline("+");
    for (SInt32 e = 4; e <= 9; ++e) {
      const auto& r = Ftaresults[size_t(e)];
      // Every size analysed, 512 as well: one without an orientation has no
      // figures (its mean could read 255, the no-value of the map).
      if (e >= 5 && !Ftameasured[size_t(e)]) {
        logline("+" + ifmt(1 << e, 3) + "\tno orientation found");
        continue;
      }
      logline("+" + ifmt(1 << e, 3) + "\t" + rfmt(r[0], 6, 1) + "\t" + rfmt(r[1], 6, 1) + "\t" + rfmt(r[2], 6, 3) +
              "\t" + rfmt(r[3], 6, 3) + "\t" + rfmt(r[4], 6, 3) + "\t" + rfmt(r[5], 6, 3));
    }
    logline("+");
  }
  if (!stopped) Savedatedlog(f);
  Info = src;
}

}  // namespace

SInt16 Thresh95(const SInt32 (&histogram)[256], SInt64 pixels) {
  const SInt64 n95 = Roundaway64(0.95 * double(pixels));
  // 128 remains when the first bin alone reaches 95 %. Otherwise, with 1000 pixels and bins of
  // 900, 40 and 30, the sums are 900, 940 and 970 against 950, and the result is 1.
  SInt16 t = 128;
  SInt64 sum = 0;
  for (SInt32 v = 0; v <= 250; ++v) {
    sum += histogram[v];
    if (sum < n95) t = SInt16(v);
  }
  return t;
}

void Orientationstats(const std::vector<Ftapeak>& peaks, const SInt32 (&counts)[180], double& mean, double& sd,
                      SInt32& n, SInt32& mode) {
  // Three copies of the half-circle side by side let the smoothing run across the join of 179 and
  // 0. Only the middle copy, 180 to 359, is searched.
  std::vector<SInt64> T(540), U(540, 0);
  for (SInt32 k = 0; k < 540; ++k) T[size_t(k)] = counts[k % 180];
  for (SInt32 k = 90; k <= 449; ++k) U[size_t(k)] = T[size_t(k - 1)] + 2 * T[size_t(k)] + T[size_t(k + 1)];
  // The second 1-2-1 pass reads only U, so T can be overwritten. A single count spreads to 1, 4,
  // 6, 4, 1; the sums stay unscaled because only the place of the maximum matters.
  for (SInt32 k = 91; k <= 448; ++k) T[size_t(k)] = U[size_t(k - 1)] + 2 * U[size_t(k)] + U[size_t(k + 1)];
  mode = 999;
  SInt64 best = 0;
  for (SInt32 v = 0; v < 180; ++v)
    if (T[size_t(180 + v)] > best) {
      best = T[size_t(180 + v)];
      mode = v;
    }
  n = 0;
  double sum = 0, sq = 0;
  for (const Ftapeak& p : peaks) {
    double o = std::clamp<double>(p.orientation, 0, 180);
    // Brings each angle within 90 degrees of the mode so that directions either side of 0 average
    // properly. With mode 170, an angle of 10 becomes 190; with mode 10, 170 becomes -10. The mean
    // can therefore fall outside 0 to 180.
    if (o < mode - 90) o += 180;
    if (o > mode + 90) o -= 180;
    // A nearly round peak has no dependable direction, so it is left out of the mean.
    if (!p.valid || p.eccentricity <= 0.25) continue;
    ++n;
    sum += o;
    sq += o * o;
  }
  mean = sd = 0;
  if (n > 0) {
    mean = sum / n;
    sd = std::sqrt(std::max(0.0, sq / n - mean * mean));
  }
}

double Fitkfactor() {
  double best = 999999.0, bestk = 0;
  bool any = false;
  for (SInt32 e = 5; e <= 8; ++e) any |= Ftameasured[size_t(e)];
  if (!any) return 0;
  // Tries k on a logarithmic grid from 2^-8 to about 2^7, 20 steps per doubling, and keeps the
  // smallest sum of squares.
  for (double x = -8.0; x <= 7.0; x += 0.05) {
    const double k = std::pow(2.0, x);
    double sum1 = 0, sum2 = 0;
    for (SInt32 e = 5; e <= 8; ++e) {
      // A size without a valid peak has no statistics to fit.
      if (!Ftameasured[size_t(e)]) continue;
      const double y = Ftaresults[size_t(e)][1], b = Ftaresults[size_t(e)][5];
      // The cap holds t at or below 0.97, so k + 1 - t stays above zero even for the smallest k.
      const double t = std::min(b, 1.358) / 1.4;
      // Two curves for the orientation SD against the anisotropy SD. With b = 0.7, t is 0.5, and
      // at k = 1 A is 16.7 and B is 33.3.
      const double A = 50 * t * k / (k + 1 - t), B = 50 * t * (k + 1) / (k + t);
      sum1 += (y - A) * (y - A);
      sum2 += (y - B) * (y - B);
    }
    if (sum1 < best) {
      best = sum1;
      bestk = k;
    }
    if (sum2 < best) {
      best = sum2;
      // Both curves compete for the same best sum, and the minus sign records that the second one
      // won.
      bestk = -k;
    }
  }
  // A best fit at either end of the searched range is no fit: the data
  // lie outside what the model describes.
  const double a = std::fabs(bestk);
  // The summed steps of 0.05 need not land exactly on 7, so the upper end is taken from 6.95.
  if (a <= std::pow(2.0, -8.0) * 1.0001 || a >= std::pow(2.0, 6.95)) return 0;
  // The result is the reciprocal with its sign kept: a best k of 4 on the second curve gives
  // -0.25.
  return bestk != 0 ? 1 / bestk : 0;
}

void Fibretextureanalysis() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return;
  const SInt32 start = SInt32(TickCount());
  DoingBRISCA = true;
  // The key states are taken over and cleared at once, so that they apply to this run alone.
  Ftadiagnostics = OptionKeyWasDown;
  OptionKeyWasDown = false;
  Ftasaveimages = ShiftKeyWasDown;
  ShiftKeyWasDown = false;
  Slogarrayonreset();
  logline("+");
  Ftaaborted = false;
  ownRows = false;
  const FSSpec spec = src->SourceFile;
  Ftaimagename = plainName(Removesuffix(src->Title));
  if (!src->StackInfo) {
    Analyzefibreimage(src, spec, false);
  } else {
    const SInt32 slices = src->StackInfo->nSlices;
    for (SInt32 i = 1; i <= slices && !Ftaaborted; ++i) {
      Info = src;
      Resettoslice(i);
      Updatepicwindow();
      Analyzefibreimage(src, spec, true);
    }
  }
  logline("+");
  logline("FTA complete");
  // This name has no date, unlike the log saved after each image, so a later run on the same image
  // uses the same name.
  SLogArrayFSpec = Replacename(spec, Str255("FTA-") + Ftaimagename + ".txt");
  Saveslogarray();
  DoingBRISCA = false;
  Info = src;
  Showtime(start, "Fibre Analysis", src->PicRect);
}
