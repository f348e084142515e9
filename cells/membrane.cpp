/*
 * Draws the outlines of membrane-stained bacteria and measures the GFP along each one. A run
 * enters through a table of callbacks; for each image Analyzemembraneimage filters and
 * skeletonises an enlarged or same-size working copy into outlines, then measures a copy of the
 * second channel along them and logs a table. The steps pass their images through the current
 * image, Info, and keep the results in the one Membranerecord, so they must run in this order. The
 * per-bacterium figures go to the image's slot, where entry 0 is the summary and the bacteria
 * start at 1. Pixels are stored inverted, so intensities are read as 255 minus the byte.
 */
#include "cells/membrane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "cells/folderbatch.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/slicepixels.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/scalerotate.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"

namespace {

constexpr char kTab = '\t';

// NaN and infinity are written as 0, so a table cell always holds a number.
std::string fixed(double v, int width, int decimals) {
  if (!std::isfinite(v)) v = 0;
  return Fixedtext(v, width, decimals);
}
std::string whole(SInt32 v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, int(v));
  return buf;
}

// Only compares the pointer with those of the listed windows and never reads through it, so it can
// be asked about an image whose window has since been closed.
bool isopen(const PicInfo* p) {
  if (!p || p == NoInfo) return false;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

// Does nothing for a closed image: Info then stays what it was, so a caller that depends on the
// switch has to check for itself.
void makecurrent(PicInfo* p) {
  if (!isopen(p)) return;
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

bool isstack(const PicInfo* p) { return p && p != NoInfo && p->StackInfo && p->StackInfo->nSlices >= 2; }

// Adds to what the folder summaries say of the image at position n.
void addflag(SInt16 n, const std::string& what) {
  // Positions outside 1 to kBmcslots are dropped silently; several remarks on one image are joined
  // with "; ".
  if (n < 1 || n > kBmcslots) return;
  std::string& f = Membranerecord().flags[size_t(n)];
  f += (f.empty() ? "" : "; ") + what;
}

}  // namespace

// The smallest outline scales with the zoom of the copy, since a line's pixel count grows with its
// length and not its area. Zoom 2 gives 99, zoom 1 gives 49.5 rounded to 50, and anything at or
// below 0.5 gives 25.
SInt32 Membraneminoutline(double zoom) { return SInt32(std::lround(99.0 * std::clamp(zoom, 0.5, 2.0) / 2.0)); }

// Works on a histogram of the inverted levels: background is its median, noise comes from the
// median distance to that background, and peak from a sliding square. A null base or an empty size
// returns the default levels.
Stainlevels Measurestainlevels(const UInt8* base, SInt32 rowbytes, SInt32 width, SInt32 height) {
  Stainlevels out;
  if (!base || width <= 0 || height <= 0) return out;
  std::array<SInt64, 256> counts{};
  for (SInt32 y = 0; y < height; ++y) {
    const UInt8* row = base + SInt64(y) * rowbytes;
    for (SInt32 x = 0; x < width; ++x) ++counts[size_t(255 - row[x])];
  }
  // Medians of whole levels read within their level (spread evenly over
  // it), so that a noise between two levels does not jump by a level.
  const auto median = [](const auto& c, SInt64 total) {
    // Example: 40 pixels at level 10 and 60 at level 11 make half = 50; level 11 is reached with
    // 40 below it, giving 11 - 0.5 + 10/60 = 10.67. The test for c[d] > 0 keeps an empty level
    // from being divided by.
    const double half = 0.5 * double(total);
    double below = 0;
    for (size_t d = 0; d < c.size(); ++d) {
      if (below + double(c[d]) >= half && c[d] > 0) return double(d) - 0.5 + (half - below) / double(c[d]);
      below += double(c[d]);
    }
    return double(c.size() - 1);
  };
  const SInt64 total = SInt64(width) * height;
  out.background = median(counts, total);
  const SInt32 level = SInt32(std::lround(out.background));
  std::array<SInt64, 256> dev{};
  for (SInt32 v = 0; v < 256; ++v) dev[size_t(std::abs(v - level))] += counts[size_t(v)];
  // Half the pixels at the background's level exactly: no noise.
  out.noise = dev[0] * 2 >= total ? 0.0 : 1.4826 * std::max(0.0, median(dev, total));
  // The brightest stain: the highest mean of a 3 x 3 square (the whole
  // image where it is smaller), which noise alone lifts by less than two of
  // its spreads.
  const SInt32 bw = std::min<SInt32>(3, width), bh = std::min<SInt32>(3, height);
  std::vector<SInt32> cols(size_t(width), 0);  // the column sums of the current bh rows
  for (SInt32 y = 0; y < height; ++y) {
    const UInt8* row = base + SInt64(y) * rowbytes;
    for (SInt32 x = 0; x < width; ++x) cols[size_t(x)] += 255 - row[x];
    // Once bh rows are in, the row leaving the window is taken off, so each column sum costs one
    // addition and one subtraction whatever the height of the square.
    if (y >= bh) {
      const UInt8* gone = base + SInt64(y - bh) * rowbytes;
      for (SInt32 x = 0; x < width; ++x) cols[size_t(x)] -= 255 - gone[x];
    }
    if (y < bh - 1) continue;
    SInt32 sum = 0;
    for (SInt32 x = 0; x < width; ++x) {
      sum += cols[size_t(x)];
      if (x >= bw) sum -= cols[size_t(x - bw)];
      if (x >= bw - 1) out.peak = std::max(out.peak, double(sum) / (bw * bh));
    }
  }
  return out;
}

// One record for the whole program, made on the first call; the callbacks take no state of their
// own and meet here.
Membranestate& Membranerecord() {
  static Membranestate s;
  return s;
}

// The table is filled once and then shared by the single and the folder run. It is also written to
// later: lowpass is set anew for every image.
Bacteriarun& Membranerun() {
  static Bacteriarun run = [] {
    Bacteriarun r;
    r.title = "Membrane Analysis";
    r.openprompt = "Open One Image For BMA";
    r.headername = "BacMembrane v";
    r.version = 1;
    r.headerblanks = 2;
    r.runflag = &DoingBMA;
    r.batchflag = &Doingbmabatch;
    r.scaleset = Bmascaleset;
    r.resetcounters = Resetmembranecounters;
    r.analyseimage = Analyzemembraneimage;
    r.finishimage = Finishmembraneimage;
    r.finishfolder = Finishmembranefolder;
    return r;
  }();
  return run;
}

void Membranesingle() { Runbacteriasingle(Membranerun()); }
void Membraneanalysis() { Runbacteriabatch(Membranerun()); }

// Decimals and maximum build up over all the images of a run, so they are reset here and not in
// Analyzemembraneimage.
void Resetmembranecounters() {
  Membranestate& s = Membranerecord();
  for (std::string& f : s.flags) f.clear();
  s.imagescounted = 0;
  s.bacteriacounted = 0;
  s.decimals = 1;
  s.maximum = 0.0f;
}

void Analyzemembraneimage(SInt16 n) {
  Membranestate& s = Membranerecord();
  Bacteriarun& run = Membranerun();
  // Cleared before anything can fail, so that an early return leaves no window pointer, count or
  // note of the preceding image behind.
  s.work = s.outline = s.gfp = nullptr;
  s.count = 0;
  s.notes.clear();
  s.faint = 0;
  if (n >= 1 && n <= kBmcslots) s.flags[size_t(n)].clear();
  s.sourcetitle = Info != NoInfo ? Str255(Info->Title) : Str255("");
  if (!Beginbacteriaimage(run)) return;
  // The half-width of the measuring square, in pixels of a copy at twice the size: 30 pixels per
  // micron give 10, hence a square of 21 pixels. The limits 2 and 20 hold it between 5 and 41
  // pixels.
  s.r = SInt16(Limit(Bacteriaround(BMCpixPerMicron / 3.0), 2, 20));
  PicInfo* source = run.source;
  {
    // Outside the scales the outline steps resolve, an image's results say
    // so: none found there is no image without bacteria.
    const double worked = double(BMCpixPerMicron) * Bacteriaworkzoom(source->ImageWidth, source->ImageHeight);
    // This only warns: the analysis goes on, with a note for the log and a flag for the folder
    // summary.
    if (worked < kMembraneminscale || worked > kMembranemaxscale) {
      s.notes.push_back("+The image is worked on at " + fixed(worked, 1, 1) + " pixels per \xB5m, outside the " +
                        fixed(kMembraneminscale, 1, 0) + " to " + fixed(kMembranemaxscale, 1, 0) +
                        " where its bacteria are found: bacteria may be missed or broken into pieces.");
      addflag(n, "scale " + fixed(worked, 1, 1) + " px/\xB5m outside 16-40");
    }
  }
  const bool stack = isstack(source);
  if (stack) Resettocolourblind(1);
  Makemembraneoutlines();
  // The outline is still null when the working copy or one of the filters gave no image.
  if (Abortbrisca() || !s.outline) return;
  if (!stack) {
    // A single-channel image holds no GFP channel: nothing to measure.
    Putmessage(Str255("Cannot locate image corresponding to ") + run.sourcefile.name);
    return;
  }
  // The outline is current at this point; the measurement takes its channel from the current
  // image, so the source has to come back first.
  makecurrent(source);
  Resettocolourblind(2);
  Measuregfpinmembranes(n);
  if (Abortbrisca()) return;
  Logmembranetable(n);
  Abortbrisca();
}

// The sum is formed in 32 bits and held to 0 to 255 before it is narrowed: a mode of 253 with an
// offset of 4 gives 255, not 257.
void Thresholdabovemode(SInt16 offset) {
  const SInt16 level = SInt16(std::clamp<SInt32>(Maxbininhistogram() + offset, 0, 255));
  Enablethresholding(level);
  Updatelut();
  Applylookuptable();
}

// Each step works on the current image and leaves its result current. s.outline is set only after
// the last step, so any early return leaves it null and the caller stops.
void Makemembraneoutlines() {
  Membranestate& s = Membranerecord();
  Bacteriarun& run = Membranerun();
  s.work = Bacteriaworkcopy("Bacteria Membranes");
  if (!s.work) return;
  Showininfo("Invert LUT...");
  Invertlut254();
  Showininfo("Low Pass FFT...");
  // Forgets the window of an earlier image, so that the cleanup at the end can only close one made
  // in this pass.
  run.lowpass = nullptr;
  Lowpassbacteria(run);
  // An unchanged current image means that the low pass made no new window; the same test after the
  // unsharp mask compares with the low-pass image.
  if (Info == s.work || Info == NoInfo) return;
  Showininfo("Unsharp Mask...");
  PicInfo* lowpass = Info;
  Unsharpmask15x15();
  if (Info == lowpass) return;
  Showininfo("Threshold...");
  Thresholdabovemode(4);
  Showininfo("Make Skeleton...");
  Makeskeleton();
  Drawimageborder();
  Killroi();
  Pruneskeleton();
  // Both rounds end with thinning and pruning, because the tracing later needs thin lines and not
  // the smoothed ones.
  for (int k = 0; k < 2; ++k) {
    Showininfo("Smooth outlines...");
    Smoothandthreshold(16);
    Showininfo("Make Skeleton...");
    Makeskeleton();
    Pruneskeleton();
  }
  s.outline = Info;
  // The low-pass window may be closed only if it is neither the working copy nor the outline, both
  // of which are still pointed to by the record.
  if (run.lowpass && run.lowpass != s.work && run.lowpass != s.outline && isopen(run.lowpass)) Getridofwindow(run.lowpass);
  run.lowpass = nullptr;
  makecurrent(s.outline);
  Setthiswindowtitle("Bacteria Membrane Outlines");
  Resizeorvwindow(2);
  Updatepicwindow();
  Moveinfowintorightof(s.outline, run.source);
}

// The mean GFP of the square about one outline point, given in pixels of the GFP copy. A side
// effect is that this copy becomes the current image. A closed copy or a square wholly outside it
// gives 0.
single Meangfpatpoint(SInt16 x, SInt16 y) {
  const Membranestate& s = Membranerecord();
  const PicInfo* p = s.gfp;
  if (!isopen(p) || !p->PixelBase) return 0.0f;
  if (Info != p) makecurrent(const_cast<PicInfo*>(p));
  // The square is 2r + 1 pixels of a copy at twice the size, whatever the
  // size of the image measured: on an image measured at its own size it is
  // half as many pixels across, the pixels it cuts weighed by the part of
  // them it covers. So the same bacterium reads the same GFP at every size.
  const double half = (2.0 * s.r + 1.0) / 2.0 * (s.gfpzoom > 0 ? s.gfpzoom / 2.0 : 1.0);
  const SInt32 reach = SInt32(std::ceil(half - 0.5));
  const SInt32 x0 = std::max<SInt32>(0, x - reach), x1 = std::min<SInt32>(p->ImageWidth - 1, x + reach);
  const SInt32 y0 = std::max<SInt32>(0, y - reach), y1 = std::min<SInt32>(p->ImageHeight - 1, y + reach);
  if (x0 > x1 || y0 > y1) return 0.0f;
  // The part of pixel c (from c - 0.5 to c + 0.5) inside the square about centre.
  const auto cover = [half](SInt32 c, SInt32 centre) {
    const double lo = std::max(c - 0.5, centre - half), hi = std::min(c + 0.5, centre + half);
    return std::max(0.0, hi - lo);
  };
  const UInt8* base = reinterpret_cast<const UInt8*>(p->PixelBase);
  double sum = 0, area = 0;
  for (SInt32 yy = y0; yy <= y1; ++yy) {
    const UInt8* row = base + SInt64(yy) * p->RowBytes;
    const double wy = cover(yy, y);
    for (SInt32 xx = x0; xx <= x1; ++xx) {
      const double w = wy * cover(xx, x);
      sum += w * (255 - row[xx]);
      area += w;
    }
  }
  // Dividing by the area actually covered keeps points near the image's edge from reading too low.
  return area > 0 ? single(sum / area) : 0.0f;
}

// Reads the outline just traced from the global coordinate arrays. The SD divides by n, not n - 1:
// points of 80, 100 and 120 give a mean of 100 and an SD of 16.3. Without points it returns false
// and both figures are 0.
bool Measureoutlinegfp(single& mean, single& sd) {
  Membranestate& s = Membranerecord();
  mean = sd = 0.0f;
  const SInt32 n = Ncoordinates;
  if (n <= 0) return false;
  double sum = 0, sq = 0;
  std::vector<single> v(static_cast<size_t>(n));
  for (SInt32 j = 0; j < n; ++j) {
    v[size_t(j)] = Meangfpatpoint(Xcoordinates[j], Ycoordinates[j]);
    // The point table holds the first 1,024 points; the mean and SD take them all.
    if (j < kBmcpoints) Bmccomp[size_t(j + 1)].value = v[size_t(j)];
    sum += v[size_t(j)];
  }
  mean = single(sum / double(n));
  // One mean above 100 drops the decimals for this table and for the later ones, until the
  // counters are reset.
  if (mean > 100) s.decimals = 0;
  for (single x : v) sq += (double(x) - mean) * (double(x) - mean);
  sd = single(std::sqrt(sq / double(n)));
  s.maximum = std::max(s.maximum, mean + sd);
  return true;
}

// Expects the GFP channel to be current and s.outline to be made. Entry 0 is valid from the start,
// so an image without bacteria still has a summary, of zeros.
void Measuregfpinmembranes(SInt16 n) {
  Membranestate& s = Membranerecord();
  Bmcslot& slot = Bmcmetrics(n);
  slot[0] = Bmcentry{};
  slot[0].valid = true;
  s.count = 0;
  // Noted before the copy is made, since the zoom is the ratio of the two widths: a copy 1024 wide
  // of a channel 512 wide gives 2.
  const PicInfo* channel = Info;
  s.gfp = Bacteriaworkcopy("GFP in Membranes");
  if (!s.gfp) return;
  s.gfpzoom = channel && channel != NoInfo && channel->ImageWidth > 0 ? double(s.gfp->ImageWidth) / channel->ImageWidth : 2.0;
  Resizeorvwindow(2);
  Showininfo("Counting bacteria...");
  makecurrent(s.outline);
  SInt32 found = 0;
  Doparticleanalysisxy(-1, Membraneminoutline(s.gfpzoom), 99999, found);
  // No particle: no bacterium (never an earlier analysis's particle).
  found = std::max<SInt32>(found, 0);
  if (found > kBmcbacteria) {
    s.notes.push_back(std::string("+").append(std::to_string(found)) + " bacteria found: only the first " +
                      std::to_string(kBmcbacteria) + " are measured.");
    addflag(n, std::to_string(found) + " found, " + std::to_string(kBmcbacteria) + " measured");
  }
  // The inside points are counted from 1, so each list holds one fewer than its size; the loop
  // runs over the smallest of all the bounds.
  const SInt32 listed = std::min<SInt32>({found, kBmcbacteria, SInt32(Xinside.size()) - 1, SInt32(Yinside.size()) - 1});
  // The membrane stain of the source, against which each outline is held.
  const PicInfo* src = Membranerun().source;
  const bool havestain = isopen(src) && isstack(src) && s.gfpzoom > 0;
  const Stainlevels stain = havestain ? Measurestainlevels(Slicerow(src, 1, 0), src->RowBytes, src->ImageWidth, src->ImageHeight)
                                      : Stainlevels{};
  Applylutatthresh(128);
  double summean = 0, sumsd = 0;
  for (SInt32 i = 1; i <= listed; ++i) {
    Showininfo(Str255("Find GFP in membrane ") + Long2str(i) + "...");
    // Needed on every pass, because measuring the bacterium before has left the GFP copy current.
    makecurrent(s.outline);
    // Emptied so that a failed trace cannot pass off the last bacterium's points as its own.
    Ncoordinates = 0;
    const SInt32 x = Bacteriaround(Xinside[size_t(i)]), y = Bacteriaround(Yinside[size_t(i)]);
    // A QuickDraw Point holds the vertical coordinate first, hence y before x.
    Autooutline(Point{SInt16(y), SInt16(x)});
    Makecoordinatesglobal();
    if (havestain && Ncoordinates > 0) {
      // The stain along the outline, in the source's pixels.
      double sum = 0;
      for (SInt32 j = 0; j < Ncoordinates; ++j) {
        // Outline points lie in the enlarged copy: at zoom 2, x = 301 falls in source pixel 150.
        // The clamp keeps points on the border inside the image.
        const SInt32 sx = std::clamp<SInt32>(SInt32(std::floor(Xcoordinates[j] / s.gfpzoom)), 0, src->ImageWidth - 1);
        const SInt32 sy = std::clamp<SInt32>(SInt32(std::floor(Ycoordinates[j] / s.gfpzoom)), 0, src->ImageHeight - 1);
        sum += 255 - Slicerow(src, 1, sy)[sx];
      }
      // With a background of 40 and a noise of 2, an outline averaging 46 stands 3 noises out.
      // Where the noise is 0, an outline exactly at the background is still left out.
      if (sum / Ncoordinates - stain.background <= kMembranestainnoises * stain.noise) {
        ++s.faint;
        continue;
      }
    }
    single mean, sd;
    // A trace that gives no outline is no bacterium of the table.
    if (!Measureoutlinegfp(mean, sd)) continue;
    // Counted only now, so the rows stay without gaps: if the second outline is left out, the
    // third becomes row 2 and row numbers no longer match particle numbers.
    Bmcentry& e = slot[size_t(++s.count)];
    e.valid = true;
    e.mean = mean;
    e.sd = sd;
    e.ratio = mean != 0 ? sd / mean * 100.0f : 0.0f;
    summean += mean;
    sumsd += sd;
  }
  if (s.faint > 0) {
    s.notes.push_back(std::string("+").append(std::to_string(s.faint)) +
                      (s.faint == 1 ? " outline left out: the membrane stain along it stands"
                                    : " outlines left out: the membrane stain along them stands") +
                      " less than " + fixed(kMembranestainnoises, 1, 0) + " times its noise above the background.");
    if (s.count == 0) {
      // Whether the image is faint is the stain's to say, not the outlines':
      // outlines drawn beside membranes that stand well out of the noise
      // missed them.
      const double rise = stain.peak - stain.background;
      const bool missed = rise > kMembranestainnoises * stain.noise;
      if (missed)
        s.notes.push_back("+No bacteria: the membrane stain stands up to " + fixed(rise, 1, 0) +
                          " above the background, against a noise of " + fixed(stain.noise, 1, 1) +
                          ", but none of the outlines drawn lies on it: the outline steps missed the membranes.");
      else
        s.notes.push_back("+No bacteria: the membranes stand out of the image's noise too little; the image is too faint to analyse.");
      addflag(n, missed ? "membranes missed" : "too faint");
    }
  }
  Killroi();
  slot[0].count = s.count;
  // Every bacterium weighs the same, however long its outline, and sd is the mean of their SDs,
  // not the spread between them: 80 with 10 and 120 with 20 give 100 with 15, a ratio of 15%.
  if (s.count > 0) {
    slot[0].mean = single(summean / s.count);
    slot[0].sd = single(sumsd / s.count);
    slot[0].ratio = slot[0].mean != 0 ? slot[0].sd / slot[0].mean * 100.0f : 0.0f;
  }
}

// Writes the summary, then the notes, then one row per bacterium. With none counted the headings
// still appear, above no rows.
void Logmembranetable(SInt16 n) {
  const Membranestate& s = Membranerecord();
  const Bmcslot& slot = Bmcmetrics(n);
  const int d = s.decimals;
  const Bmcentry& e0 = slot[0];
  Diagnosticlog(Str255("+GFP = " + fixed(e0.mean, 3, d) + " \xB1 " + fixed(e0.sd, 2, d) + fixed(e0.ratio, 4, 0) + "%"));
  for (const std::string& note : s.notes) Diagnosticlog(Str255(note));
  Diagnosticlog("+");
  Diagnosticlog("+");
  Diagnosticlog(Str255(std::string("+") + kTab + "Bact" + kTab + "Mean" + kTab + "Stdv" + kTab + "S/M%"));
  const std::string dashes = "\xD1\xD1\xD1\xD1";
  Diagnosticlog(Str255(std::string("+") + kTab + dashes + kTab + dashes + kTab + dashes + kTab + dashes));
  for (SInt16 i = 1; i <= s.count; ++i) {
    const Bmcentry& e = slot[size_t(i)];
    Diagnosticlog(Str255(std::string("+") + kTab + whole(i, 4) + kTab + fixed(e.mean, 4, d) + kTab + fixed(e.sd, 4, d) +
                         kTab + fixed(e.ratio, 3, 0) + "%"));
  }
  Diagnosticlog("+");
  Refreshsessionlog();
  Wait(30);
}
