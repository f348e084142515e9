/*
 * Finds bacteria in the first channel of an image and compartments in the second, assigns
 * compartments to bacteria, and measures and reports both. Analyzemicrocompimage runs the stages
 * in a fixed order, and they hand their results on through the shared Mcrun, while the image being
 * worked on is the global Info. Many processing steps put a new image in Info, so the stages store
 * the pointers they need and set Info again before the next step. An early stop leaves the later
 * fields as they were reset, and Finishmicrocompimage uses the matched flag to decide whether the
 * image is written and counted. Folder totals grow across images until Resetmicrocompcounters
 * clears them.
 */
#include "cells/microcomp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "cells/bacteriarun.h"
#include "cells/folderbatch.h"
#include "cells/membrane.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/copies.h"
#include "process/pastecontrol.h"
#include "process/pointops.h"
#include "process/fft.h"
#include "process/scalerotate.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

// A view of the image's own pixels, not a copy: it can be used only while the image stays open.
// Rows are rowBytes apart, which may be more than the width. Without an image or pixels the
// default Mcpixels is returned.
Mcpixels pixelsOf(const PicInfo* p) {
  Mcpixels m;
  if (!p || p == NoInfo || !p->PixelBase) return m;
  m.width = p->ImageWidth;
  m.height = p->ImageHeight;
  m.rowBytes = p->RowBytes;
  m.base = reinterpret_cast<const UInt8*>(p->PixelBase);
  return m;
}

void logLine(const std::string& s) { Diagnosticlog(Str255(s.c_str())); }
std::string Mctoomanynote(SInt32 found) {
  return std::string("+").append(std::to_string(found)) + " bacteria found: only the first " +
         std::to_string(kMcMaxBacteria) + " are measured, the others are in no table of this image or folder.";
}
void logLines(const std::vector<std::string>& v) {
  for (const auto& s : v) logLine(s);
}

// Compares the pointer with the images of all open windows and does not read through it, so a
// pointer left over from a closed window can be tested.
bool isOpen(const PicInfo* p) {
  if (!p || p == NoInfo) return false;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

// Takes the pointer by reference and clears it in either case, so the caller's field cannot go on
// naming a closed image.
void closeIfOpen(PicInfo*& p) {
  if (isOpen(p)) Getridofwindow(p);
  p = nullptr;
}

bool aborted() { return Abortbrisca(); }

// The work image of a step (Bacteriaworkcopy), made off screen.
bool workcopy(const Str255& title) {
  // The flag stays set for the steps that follow and is cleared in Finishmicrocompimage.
  ORVwindow = true;
  return Bacteriaworkcopy(title) != nullptr;
}

// The point at which the particle of results row b is traced.
Point insidePoint(SInt16 b) {
  // Rows missing from the particle table give (0, 0) instead of a read past the end. A Point takes
  // the vertical coordinate first, hence y before x.
  const single x = size_t(b) < Xinside.size() ? Xinside[size_t(b)] : 0.0f;
  const single y = size_t(b) < Yinside.size() ? Yinside[size_t(b)] : 0.0f;
  return Point{SInt16(Roundaway(y)), SInt16(Roundaway(x))};
}

// The selection region of bacterium b's outline, or null.
RgnHandle traceBacterium(SInt16 b) {
  // Traces in Info, so the outline image must be current and the particle table must still be the
  // one made from it. The region belongs to the image's selection: the caller must not dispose of
  // it and should use it before the next trace.
  Autooutline(insidePoint(b));
  PicInfo* p = Info;
  return p->RoiShowing ? p->RoiRgn : nullptr;
}

// Fills the connected area that has the start pixel's value, through the four direct neighbours,
// so it does not slip diagonally through a one-pixel outline. An explicit stack takes the place of
// recursion, which could run too deep on large areas.
void floodFill(PicInfo* p, SInt32 x0, SInt32 y0, UInt8 v) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (x0 < 0 || y0 < 0 || x0 >= w || y0 >= h) return;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  auto at = [&](SInt32 x, SInt32 y) -> UInt8& { return base[ptrdiff_t(y) * p->RowBytes + x]; };
  const UInt8 old = at(x0, y0);
  // With equal values a filled pixel would still look unfilled, and the loop below would not end.
  if (old == v) return;
  std::vector<std::pair<SInt32, SInt32>> stack{{x0, y0}};
  at(x0, y0) = v;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    const SInt32 nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k)
      if (nx[k] >= 0 && ny[k] >= 0 && nx[k] < w && ny[k] < h && at(nx[k], ny[k]) == old) {
        // Marked when pushed, not when popped, so no pixel gets on the stack twice.
        at(nx[k], ny[k]) = v;
        stack.emplace_back(nx[k], ny[k]);
      }
  }
}

// Fills every bacterium's body at its end B (or, without one, at the point
// its particle was found).
void fillBacteria(PicInfo* p, UInt8 v) {
  for (SInt16 b = 1; b <= Mcrun.bacteria; ++b) {
    const Mcbacterium& k = Mcrun.bact[size_t(b)];
    if (k.endsFound >= 2) floodFill(p, k.endBh, k.endBv, v);
    else {
      const Point q = insidePoint(b);
      floodFill(p, q.h, q.v, v);
    }
  }
  // drawMarks paints with ForegroundIndex, so this also sets the value of the compartment dots
  // drawn afterwards.
  ForegroundIndex = 255;
}

void outlineFilledCells(PicInfo* p) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  auto row = [&](SInt32 y) { return base + ptrdiff_t(y) * p->RowBytes; };
  auto hasNeighbour = [&](SInt32 x, SInt32 y, UInt8 v) {
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && row(y + dy)[x + dx] == v) return true;
    return false;
  };
  // The first pass turns filled pixels that touch background 0 into 255; the second gives
  // background pixels that touch 255 the value 1. Neither pass adds or removes the value it
  // searches for, so rows already rewritten do not disturb the rows below. The border pixels are
  // skipped because their neighbours would lie outside the image.
  for (int pass = 1; pass <= 2; ++pass)
    for (SInt32 y = 1; y + 1 < h; ++y) {
      std::vector<UInt8> l2(row(y), row(y) + w);
      for (SInt32 x = 1; x + 1 < w; ++x) {
        const UInt8 v = row(y)[x];
        if (pass == 1 && v != 0 && v != 255 && hasNeighbour(x, y, 0)) l2[size_t(x)] = 255;
        if (pass == 2 && v == 0 && hasNeighbour(x, y, 255)) l2[size_t(x)] = 1;
      }
      std::memcpy(row(y), l2.data(), size_t(w));
    }
  // The ring of 1 pixels shows black beside the outline.
  p->CTable[1].rgb = Blackrgb;
}

void drawMarks(PicInfo* p) {
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  for (SInt16 b = 1; b <= Mcrun.bacteria; ++b) {
    const Mcbacterium& k = Mcrun.bact[size_t(b)];
    for (SInt16 c = 1; c <= k.inside; ++c) {
      const Mccompartment& m = k.comp[size_t(c)];
      for (const auto& [dx, dy] : Compartmentmarkoffsets(m.mult)) {
        // Compartment positions are in calibrated units and are multiplied by the scale to get
        // pixels. With inverted y, a height of 100, a scale of 10 and y = 2 give row 99 - 20 = 79.
        // The mark offsets are already in pixels.
        const SInt32 px = Roundaway(dx + p->XScale * m.x);
        const SInt32 py = InvertYCoordinates ? Roundaway(dy + (p->ImageHeight - 1) - p->YScale * m.y)
                                             : Roundaway(dy + p->YScale * m.y);
        Paintcompartmentdot(base, p->RowBytes, p->ImageWidth, p->ImageHeight, px, py, UInt8(ForegroundIndex));
      }
    }
  }
}

Str255 imageTitleStem(const PicInfo* p) { return Removesuffix(p->Title); }

}  // namespace

// Four times the image width in calibrated units, kept between 30 and 300: 512 pixels at 10 per
// unit give 204.8, so 205. A zero, negative or non-finite scale counts as 1; the negated
// comparison also catches NaN.
SInt32 Compartmentlowpassradius(SInt32 w, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  return Limit(Roundaway(double(w) / scale * 4.0), 30, 300);
}

// One dot per estimated compartment: centred, side by side, in a triangle or in a square. Other
// multiplicities give no offsets, so nothing is drawn for them.
std::vector<std::pair<SInt16, SInt16>> Compartmentmarkoffsets(SInt16 multiplicity) {
  switch (multiplicity) {
    case 1: return {{0, 0}};
    case 2: return {{-3, 0}, {3, 0}};
    case 3: return {{0, -3}, {-3, 2}, {3, 2}};
    case 4: return {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}};
    default: return {};
  }
}

void Paintcompartmentdot(UInt8* base, SInt32 rowBytes, SInt32 w, SInt32 h, SInt32 px, SInt32 py, UInt8 v) {
  // A filled oval in the 5 x 5 square: its four corner pixels stay clear.
  for (SInt32 dy = -2; dy <= 2; ++dy)
    for (SInt32 dx = -2; dx <= 2; ++dx) {
      if (std::abs(dx) == 2 && std::abs(dy) == 2) continue;
      const SInt32 x = px + dx, y = py + dy;
      // Tested pixel by pixel, so a dot at the edge is cut off and does not run into the next row.
      if (x >= 0 && y >= 0 && x < w && y < h) base[ptrdiff_t(y) * rowBytes + x] = v;
    }
}

// Clears what is summed over several images. The fields of a single image are reset by
// Analyzemicrocompimage, so this belongs at the start of a run of images, not between them.
void Resetmicrocompcounters() {
  Microcomprun& r = Mcrun;
  r.imagescounted = r.bacteriacounted = r.compcounted = r.lengthentries = r.widthentries = 0;
  r.sumlen = r.sqlen = r.sumwid = r.sqwid = r.sumcomp = r.sqcomp = 0;
  r.folderhisto.fill(0);
  r.folderlong.fill(0);
  r.foldertran.fill(0);
  for (auto& col : r.grid) col.fill(0);
  r.output.clear();
}

void Makebacteriaoutlines() {
  Microcomprun& r = Mcrun;
  const Str255 title = "Bacteria Membrane Outlines";
  if (!workcopy(title)) return;
  // Kept because Makeoverlaymap later uses this first copy as one channel of the map.
  r.outlinestart = Info;
  Showininfo("Invert LUT...");
  Invertlut254();
  Showininfo("Low Pass FFT...");
  Bacteriarun lp;
  Lowpassbacteria(lp);
  // Kept only if the filter made a separate image. Otherwise closing the low-pass image below
  // would close outlinestart with it.
  r.lowpass = lp.lowpass != r.outlinestart ? lp.lowpass : nullptr;
  Showininfo("Unsharp Mask...");
  PicInfo* before = Info;
  Unsharpmask15x15();
  // An unchanged Info means that no sharpened image was made. Going on would threshold the input
  // itself; returning leaves r.outline null, at which Analyzemicrocompimage stops.
  if (Info == before) return;
  Showininfo("Threshold...");
  Thresholdabovemode(4);
  Showininfo("Make Skeleton...");
  Makeskeleton();
  Drawimageborder();
  Pruneskeleton();
  for (int k = 0; k < 2; ++k) {
    Showininfo("Smooth outlines...");
    Smoothandthreshold(16);
    Showininfo("Make Skeleton...");
    Makeskeleton();
    Pruneskeleton();
  }
  Smoothandthreshold(4);
  Smoothandthreshold(16);
  // The threshold just above the background takes in the halo the low-pass
  // and the unsharp mask leave about each membrane, and where it closes
  // round the membrane the bacterium would be the halo's loop, half a
  // micrometre outside it: of nested loops the one on the membrane stays.
  const PicInfo* stain = isOpen(r.lowpass) ? r.lowpass : r.outlinestart;
  // Has to run before the low-pass image is closed, because pixelsOf only points into its pixels.
  Mcclearhaloloops(reinterpret_cast<UInt8*>(Info->PixelBase), Info->RowBytes, Info->ImageWidth, Info->ImageHeight,
                   pixelsOf(stain), kMcMinBacteriumArea);
  r.outline = Info;
  closeIfOpen(r.lowpass);
  // Closing a window can change which image is current, so the outline is made current again for
  // the title and size calls.
  Info = r.outline;
  Setthiswindowtitle(title);
  Resizeorvwindow(2);
  Updatepicwindow();
  Moveinfowintorightof(r.outline, r.source);
}

void Findmicrocompartments() {
  Microcomprun& r = Mcrun;
  const Str255 title = "MicroCompartments";
  // Set first, so that an early return leaves no compartments of an earlier search.
  r.compartments = 0;
  if (!workcopy(title)) return;
  r.compstart = Info;
  Showininfo("Invert LUT...");
  Invertlut254();
  Showininfo("Low Pass FFT...");
  PicInfo* before = Info;
  // The radius function is passed along, not called here. If the filter left Info unchanged there
  // is no separate image to close later.
  r.lowpass = Lowpasswholeimage(Compartmentlowpassradius) && Info != before ? Info : nullptr;
  Showininfo("Unsharp Mask...");
  before = Info;
  Unsharpmask11x11();
  if (Info == before) return;
  Showininfo("Threshold...");
  Thresholdabovemode(32);
  Showininfo("Erode...");
  Doerosionwithcount(3);
  Showininfo("Find compartments...");
  r.compimage = Info;
  closeIfOpen(r.lowpass);
  Info = r.compimage;
  Setthiswindowtitle(title);
  Resizeorvwindow(2);
  Moveinfowinbelow(r.compimage, r.outline);
  SInt32 count = 0;
  Doparticleanalysisxy(-1, 1, 999, count);
  // More particles than the table holds: the first ones are kept, and the log says so.
  if (count > kMcMaxCompartments)
    logLine(std::string("+") + std::to_string(count) + " compartments found: the first " +
            std::to_string(kMcMaxCompartments) + " are used.");
  // Only the rows the particle analysis filled: a row past them would be a
  // compartment at (0, 0).
  const SInt32 rows = SInt32(std::min({Xcenter.size(), Ycenter.size(), Marea.size(), Perimlen.size()})) - 1;
  // Row 0 of the tables is unused, so a table of 41 entries has 40 usable rows. The number kept is
  // the smallest of the particles found, the usable rows and the table limit.
  r.compartments = SInt16(std::clamp<SInt32>(std::min(count, rows), 0, kMcMaxCompartments));
  for (SInt16 i = 1; i <= r.compartments; ++i) {
    Mccompartment& c = r.comps[size_t(i)];
    c = Mccompartment{};
    const size_t k = size_t(i);
    c.x = Xcenter[k];
    c.y = Ycenter[k];
    c.area = Marea[k];
    c.perim = Perimlen[k];
    c.mult = Mcmultiplicity(c.perim, c.area);
    Bmcpoint& shared = Bmccomp[k];
    // The shared table gets the same values under the same index, with the multiplicity stored as
    // a floating-point number.
    shared.bmc = {c.x, c.y, 0, 0, c.area, c.perim, single(c.mult), 0};
  }
}

void Matchcompartmentstobacteria() {
  Microcomprun& r = Mcrun;
  Showininfo("Matching comp to bacteria...");
  // Returning here leaves matched false, so the image gets no results file and is not counted in
  // the folder.
  if (!isOpen(r.outline)) return;
  Info = r.outline;
  SInt32 count = 0;
  // Fills the table of inside points that insidePoint reads. Later stages still trace from it, so
  // no other particle analysis may run before the overlay is drawn.
  Doparticleanalysisxy(-1, kMcMinBacteriumArea, 99999, count);
  r.bacteria = SInt16(std::clamp<SInt32>(count, 0, kMcMaxBacteria));
  // The full number found, while r.bacteria is capped. The difference tells Finishmicrocompimage
  // to repeat the note in the results file.
  r.found = std::max<SInt32>(count, 0);
  if (count > kMcMaxBacteria) logLine(Mctoomanynote(count));
  Bmcslot& slot = Bmcmetrics(r.n);
  slot[0].count = r.bacteria;
  slot[0].valid = true;
  Applylutatthresh(128);
  const double xs = Info->XScale, ys = Info->YScale;
  const SInt32 H = Info->ImageHeight;
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    Mcbacterium& k = r.bact[size_t(b)];
    k = Mcbacterium{};
    RgnHandle rgn = traceBacterium(b);
    SInt16 sum = 0;
    bool skipped = false;
    for (SInt16 c = 1; rgn && c <= r.compartments; ++c) {
      const Mccompartment& m = r.comps[size_t(c)];
      SInt32 h = Roundaway(xs * m.x), v = Roundaway(ys * m.y);
      // Pixel rows count from the top; with inverted y a position 20 rows up in an image of height
      // 100 is row 79.
      if (InvertYCoordinates) v = H - v - 1;
      if (!PtInRgn(Point{SInt16(v), SInt16(h)}, rgn)) continue;
      // Compartments past the limit are left out of the sum as well, so the estimate covers the
      // listed ones. The loop goes on just to learn whether any were dropped.
      if (k.inside == kMcMaxInside) {
        skipped = true;
        continue;
      }
      ++k.inside;
      k.comp[size_t(k.inside)] = m;
      sum = SInt16(sum + m.mult);
    }
    k.estimated = sum;
    if (k.inside == kMcMaxInside && skipped)
      logLine("+Bacterium " + std::to_string(b) + ": more than 25 compartments, the first 25 are used.");
  }
  Killroi();
  r.imagehisto.fill(0);
  r.inbacteria = 0;
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    const SInt16 c = r.bact[size_t(b)].estimated;
    r.inbacteria += c;
    // Up to 75 in one bacterium: the last bin holds every count from 25 up.
    const size_t bin = size_t(std::clamp<SInt16>(c, 0, 25));
    ++r.imagehisto[bin];
    ++r.folderhisto[bin];
    // Sum and sum of squares over the folder's bacteria, from which a mean and SD can be formed
    // without keeping the single counts.
    r.sumcomp += c;
    r.sqcomp += double(c) * c;
  }
  r.bacteriacounted += r.bacteria;
  Slogarrayon();
  logLines(Mchistogramlines(r.bacteria, r.compartments, r.inbacteria, r.imagehisto));
  Slogarrayoff();
  Refreshsessionlog();
  // From here on Finishmicrocompimage writes a results file and counts the image, even if a later
  // stage is cut short.
  r.matched = true;
}

void Findbacteriaends() {
  Microcomprun& r = Mcrun;
  Showininfo("Find ends of bacteria...");
  Info = r.outline;
  ORVwindow = true;
  r.ends.clear();
  // The skeleton is made on a copy. If Info is still the outline no copy was made, and thinning it
  // would spoil the outline for tracing and measuring.
  if (Duplicate(r.outline->Title + " Skel", false) && Info != r.outline) {
    PicInfo* skel = Info;
    Makeskeleton();
    r.ends = Mcskeletonends(pixelsOf(skel));
    Getridofwindow(skel);
  }
  Info = r.outline;
  // A report only: matching goes on, and a bacterium may end up with no end, one end or more than
  // two.
  if (SInt32(r.ends.size()) != 2 * r.bacteria) {
    logLine("+** Error **  Num end points = " + std::to_string(r.ends.size()) + " \xAD 2x num bacteria");
    logLine("+");
  }
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    Mcbacterium& k = r.bact[size_t(b)];
    RgnHandle rgn = traceBacterium(b);
    if (!rgn) continue;
    // The first end inside the outline becomes A and later ones B. With three ends B is the last
    // of them and endsFound stays 2, the value fillBacteria tests.
    for (const auto& [v, h] : r.ends) {
      if (!PtInRgn(Point{v, h}, rgn)) continue;
      if (k.endsFound == 0) {
        k.endAv = v;
        k.endAh = h;
        k.endsFound = 1;
      } else {
        k.endBv = v;
        k.endBh = h;
        k.endsFound = 2;
      }
    }
  }
  Killroi();
}

// Needs the ends from Findbacteriaends. Bacteria without a valid centreline are left out of the
// means and folder sums.
void Tracecentrelines() {
  Microcomprun& r = Mcrun;
  Showininfo("Calculate centrelines...");
  const Mcpixels img = pixelsOf(r.outline);
  const double scale = r.outline->XScale;
  double sum = 0;
  SInt32 valid = 0;
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    Mcbacterium& k = r.bact[size_t(b)];
    Mctracecentreline(k, img, scale);
    if (!k.valid) continue;
    sum += k.width;
    r.sumwid += k.width;
    r.sqwid += double(k.width) * k.width;
    ++r.widthentries;
    ++valid;
  }
  r.meanwidth = valid ? sum / valid : 0;
  double sq = 0;
  // A second pass, because the mean must be known first. The sum is divided by the number of
  // values: widths 0.8 and 1.2 have mean 1.0 and SD 0.2.
  for (SInt16 b = 1; b <= r.bacteria; ++b)
    if (r.bact[size_t(b)].valid) sq += (r.bact[size_t(b)].width - r.meanwidth) * (r.bact[size_t(b)].width - r.meanwidth);
  r.sdwidth = valid ? std::sqrt(sq / valid) : 0;
  Slogarrayon();
  logLine("+Mean width  = " + Mcfixed(r.meanwidth, 4, 2) + " \xB1 " + Mcfixed(r.sdwidth, 4, 2) + " \xB5m");
  Slogarrayoff();
}

// Comes after Tracecentrelines and tests valid again after measuring, so a bacterium may count in
// the mean width but not in the mean length.
void Measurebacterialengths() {
  Microcomprun& r = Mcrun;
  Showininfo("Calculate bacteria lengths...");
  const Mcpixels img = pixelsOf(r.outline);
  const double scale = r.outline->XScale;
  double sum = 0;
  SInt32 valid = 0;
  // Handed to the measuring routine for its messages: each one is logged, followed by a beep and a
  // short wait.
  const Mclog err = [](const std::string& s) {
    logLine(s);
    Beep();
    Wait(6);
  };
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    Mcbacterium& k = r.bact[size_t(b)];
    Mcmeasurelength(k, b, img, scale, err);
    if (!k.valid) continue;
    sum += k.length;
    ++valid;
    r.sumlen += k.length;
    r.sqlen += double(k.length) * k.length;
    ++r.lengthentries;
  }
  r.meanlength = valid ? sum / valid : 0;
  double sq = 0;
  for (SInt16 b = 1; b <= r.bacteria; ++b)
    if (r.bact[size_t(b)].valid)
      sq += (r.bact[size_t(b)].length - r.meanlength) * (r.bact[size_t(b)].length - r.meanlength);
  r.sdlength = valid ? std::sqrt(sq / valid) : 0;
  // The shared metrics entries of the image's bacteria.
  Bmcslot& slot = Bmcmetrics(r.n);
  // Bacteria take entries 1 upward; entry 0 holds the image's count, written when the compartments
  // were matched. End B is stored before end A, and the vertical coordinate before the horizontal.
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    const Mcbacterium& k = r.bact[size_t(b)];
    slot[size_t(b)].valid = true;
    slot[size_t(b)].bmc = {single(k.endBv), single(k.endBh), single(k.endAv), single(k.endAh),
                           single(k.inside), single(k.estimated), single(k.clpoints), k.valid ? 1.0f : 0.0f,
                           k.length, k.width};
  }
  Slogarrayon();
  logLine("+Mean length = " + Mcfixed(r.meanlength, 4, 2) + " \xB1 " + Mcfixed(r.sdlength, 4, 2) + " \xB5m");
  logLine("+");
  Slogarrayoff();
}

void Locatecompartments() {
  Microcomprun& r = Mcrun;
  for (SInt16 b = 1; b <= r.bacteria; ++b)
    Mclocatecompartments(r.bact[size_t(b)], r.outline->XScale, r.outline->ImageHeight, InvertYCoordinates);
}

void Writebacteriatable() { logLines(Mcbacteriatable(Mcrun.bact, Mcrun.bacteria)); }

void Drawbacteriapictures() {
  for (SInt16 b = 1; b <= Mcrun.bacteria; ++b) {
    logLine("+");
    logLines(Mcpicture({&Mcrun.bact[size_t(b)]}, std::string("+").append(Mcint(b, 3)) + " |"));
    logLine("+");
  }
}

// The list holds pointers into Mcrun.bact, so it is good only as long as those entries stay in
// place.
void Drawallbacteriapicture() {
  std::vector<const Mcbacterium*> all;
  for (SInt16 b = 1; b <= Mcrun.bacteria; ++b) all.push_back(&Mcrun.bact[size_t(b)]);
  logLine("+");
  logLines(Mcpicture(all, "+All |"));
  logLine("+");
}

// Called twice per image, for the session log and for the results file. The first flag is true in
// just one of the calls, so the folder totals take each compartment once.
void Writecompartmentdistribution(bool first) {
  Microcomprun& r = Mcrun;
  std::array<SInt32, 21> bins{};
  for (SInt16 b = 1; b <= r.bacteria; ++b) {
    const Mcbacterium& k = r.bact[size_t(b)];
    for (SInt16 c = 1; c <= k.inside; ++c) {
      const Mccompartment& m = k.comp[size_t(c)];
      if (!m.placed) continue;
      // Both positions are counted in steps of 0.05: a lon of 0.43 falls in bin 9, and a tran of
      // -0.27 gives 20 x -0.25 = -5, stored at index 5 of foldertran. A compartment outside either
      // range is left out of both distributions.
      const SInt32 l = Roundaway(20.0 * m.lon);
      const SInt32 t = Roundaway(20.0 * (double(m.tran) + 0.02));
      if (l < 0 || l > 20 || t < -10 || t > 10) continue;
      ++bins[size_t(l)];
      if (first) {
        ++r.folderlong[size_t(l)];
        ++r.foldertran[size_t(t + 10)];
      }
    }
  }
  logLines(Mcdistributionlines(bins));
  Refreshsessionlog();
}

void Makeoverlaymap() {
  Microcomprun& r = Mcrun;
  Showininfo("Make overlay map...");
  if (!isOpen(r.outline) || !isOpen(r.outlinestart) || !isOpen(r.compstart)) return;
  Info = r.outline;
  ORVwindow = true;
  if (!Duplicateoffscreen("Compartment Overlay") || Info == r.outline) return;
  r.overlay = Info;
  // The order matters: the outline pass looks for filled pixels beside the background, and the
  // dots go on last so that neither step changes them.
  fillBacteria(r.overlay, 17);
  outlineFilledCells(r.overlay);
  drawMarks(r.overlay);
  Applylutatthresh(128);
  PicInfo* red = r.outlinestart;
  if (!Imagestorgbstack(red, r.compstart, r.overlay)) return;
  // The two images are now part of the stack. Clearing the pointers keeps Finishmicrocompimage
  // from treating them as windows of their own.
  r.compstart = nullptr;
  r.overlay = nullptr;
  Info = red;
  Resettocolourblind(1);
  Invertlut254();
  Resettocolourblind(2);
  Invertlut254();
  Resettocolourblind(3);
  Copyimagefrominfo(Info);
  // The third channel, with outlines and dots, is pasted into the other two in this transfer mode.
  // The mode is global and is set back to 0 below so that later pastes do not inherit it.
  Pastetransfermode = 1;
  Resettocolourblind(1);
  Pasteimagetoinfo(Info);
  Resettocolourblind(2);
  Pasteimagetoinfo(Info);
  Applyenhancecontrast();
  Pastetransfermode = 0;
  Resettocolourblind(3);
  Invertlut254();
  r.map = red;
  Info = red;
  Savetiffinfolder(Str255("Overlay-") + Contractstr(r.imagename, 17) + ".tiff");
}

void Analyzemicrocompimage(SInt16 n) {
  Microcomprun& r = Mcrun;
  // Nothing of an earlier image stands in for this one.
  r.n = n;
  r.matched = false;
  r.bacteria = r.compartments = 0;
  r.found = 0;
  r.inbacteria = 0;
  r.outlinestart = r.outline = r.compstart = r.compimage = r.lowpass = r.map = r.overlay = nullptr;
  for (auto& b : r.bact) b = Mcbacterium{};
  r.source = Info;
  if (Info == NoInfo) return;
  r.imagename = imageTitleStem(Info);
  Bacteriarun frame;
  frame.scaleset = Bmcscaleset;
  if (!Beginbacteriaimage(frame)) return;
  PicInfo* src = r.source;
  const bool stack = src->StackInfo != nullptr;
  if (stack) Resettocolourblind(1);
  Makebacteriaoutlines();
  if (aborted() || !isOpen(r.outline)) return;
  if (!stack) {
    // No second channel to find compartments in: the image ends here.
    Putmessage(Str255("Cannot locate image corresponding to ") + src->Title);
    Info = r.outline;
    return;
  }
  // Making the outlines left another image in Info; channel 2 has to be chosen in the source.
  Info = src;
  Resettocolourblind(2);
  Findmicrocompartments();
  if (aborted() || !isOpen(r.compimage)) return;
  Matchcompartmentstobacteria();
  if (aborted()) return;
  Findbacteriaends();
  if (aborted()) return;
  Tracecentrelines();
  if (aborted()) return;
  Measurebacterialengths();
  if (aborted()) return;
  Locatecompartments();
  Writebacteriatable();
  Drawallbacteriapicture();
  Writecompartmentdistribution(true);
  if (aborted()) return;
  Makeoverlaymap();
  (void)aborted();
}

void Finishmicrocompimage(SInt16 f, SInt16 n) {
  Microcomprun& r = Mcrun;
  ORVwindow = false;
  logLine("+");
  if (r.matched) {
    // Set before the log array is saved, since Saveslogarray takes no file of its own.
    SLogArrayFSpec = Makefspecinfolder(Bacteriafilename(Str255("BMC-") + Contractstr(r.imagename, 22) + ".txt"),
                                       CellsSaveFolder);
    Slogarrayonly();
    // The image's results file says that not every bacterium is in it.
    if (r.found > kMcMaxBacteria) logLine(Mctoomanynote(r.found));
    Drawbacteriapictures();
    Drawallbacteriapicture();
    Writecompartmentdistribution(false);
    logLine("+");
    logLine("Log Ended");
    Slogarrayoff();
    Saveslogarray();
  }
  const bool last = f < 0 || (f == Cellsnumfolders && n == Cellsnumfilesinfolder[size_t(std::max<SInt16>(f, 0))]);
  if (last) {
    logLine("Log Saved");
    Savesessionlog();
  } else {
    Closesessionlog();
  }
  if (r.matched) {
    ++r.imagescounted;
    Mcfolderimage img;
    img.position = n;
    img.name = f >= 0 ? Str255(Cellssortdirrec[size_t(f)][size_t(std::clamp<SInt16>(n, 1, kCellsMaxFiles))].Fspec.name)
                      : r.imagename;
    for (SInt16 b = 1; b <= r.bacteria; ++b) {
      const Mcbacterium& k = r.bact[size_t(b)];
      // Bacteria without a valid measurement give neither records nor a share of compcounted,
      // though bacteriacounted already includes them.
      if (!k.valid) continue;
      // A compartment without a place is not listed: it would read as one
      // at the end of its bacterium, on the centre line.
      for (SInt16 c = 1; c <= k.inside; ++c) {
        // A copy, so the bacterium number goes into the folder's record and not into the run's own
        // entry.
        Mccompartment m = k.comp[size_t(c)];
        if (!m.placed) continue;
        m.bact = b;
        img.records.push_back(m);
      }
      r.compcounted += k.estimated;
    }
    r.output.push_back(std::move(img));
  }
  // Windows are closed only in a batch; after a single image they stay open.
  if (Doingbmcbatch) {
    PicInfo* wins[] = {r.source, r.outlinestart, r.outline, r.compstart, r.compimage, r.map, r.overlay};
    for (size_t i = 0; i < std::size(wins); ++i) {
      PicInfo* w = wins[i];
      if (!w) continue;
      bool seen = false;
      // The same image can stand under two names: after the overlay is made, map and outlinestart
      // are one window, which must be closed once.
      for (size_t j = 0; j < i; ++j) seen = seen || wins[j] == w;
      if (!seen && isOpen(w)) Getridofwindow(w);
    }
    r.source = r.outlinestart = r.outline = r.compstart = r.compimage = r.map = r.overlay = nullptr;
  }
}
