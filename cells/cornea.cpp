#include "cells/cornea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "measure/distributions.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/histogram.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/filter.h"
#include "process/scalerotate.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The level that parts the image's histogram into two classes of the most
// different means (Otsu): the borders' below, the cells' above.
SInt32 twoclasslevel(const PicInfo* p) {
  double h[256] = {};
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) ++h[UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x])];
  double total = 0, sum = 0;
  for (int i = 0; i < 256; ++i) total += h[i], sum += i * h[i];
  double wb = 0, sb = 0, best = -1;
  SInt32 t = 0;
  for (int i = 0; i < 256; ++i) {
    wb += h[i];
    sb += i * h[i];
    if (wb <= 0 || wb >= total) continue;
    const double mb = sb / wb, mf = (sum - sb) / (total - wb), v = wb * (total - wb) * (mb - mf) * (mb - mf);
    if (v > best) best = v, t = i + 1;
  }
  return t;
}

std::string fmt(double v, int width, int decimals) { return Fixedtext(v, width, decimals); }

// Cells cut by the square's edge would be left out by the particle analysis;
// they are cleared first, so that the analysis does not trace the long
// outline they make together along the edge.
void clearEdgeCells(PicInfo* p) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  auto at = [&](SInt32 x, SInt32 y) -> UInt8& { return base[ptrdiff_t(y) * p->RowBytes + x]; };
  std::vector<std::pair<SInt32, SInt32>> stack;
  auto push = [&](SInt32 x, SInt32 y) {
    if (x >= 0 && y >= 0 && x < w && y < h && at(x, y) == 255) {
      at(x, y) = 0;
      stack.emplace_back(x, y);
    }
  };
  for (SInt32 x = 0; x < w; ++x) {
    push(x, 0);
    push(x, h - 1);
  }
  for (SInt32 y = 0; y < h; ++y) {
    push(0, y);
    push(w - 1, y);
  }
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx) push(x + dx, y + dy);
  }
}

void endFlags() { DoingMineral = SuppressLog = Suppressmessages = ORVwindow = false; }

// The frame round the whole image, drawn in the foreground colour.
void frameImage() {
  Selectall(true);
  Setupoperation(11);
  Killroi();
}

bool isOpen(const PicInfo* p) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k]) == p) return true;
  return false;
}

void closeIfOpen(PicInfo* p) {
  if (p && p != NoInfo && isOpen(p)) Getridofwindow(p);
}

}  // namespace

SInt32 Corneakernel(SInt32 width) {
  if (width < 128) return 0;
  if (width <= 255) return 7;
  if (width <= 511) return 11;
  if (width <= 767) return 15;
  if (width <= 999) return 31;
  return -1;
}

Corneastats Corneasizestats(std::vector<double> sizes) {
  Corneastats s;
  const size_t n = sizes.size();
  if (n == 0) return s;
  double sum = 0;
  for (double x : sizes) {
    sum += x;
    const SInt32 bin = Roundaway(x / 2.0);
    if (bin >= 0 && bin <= 22) ++s.counts[bin];
  }
  s.mean = sum / double(n);
  double sq = 0;
  for (double x : sizes) sq += (x - s.mean) * (x - s.mean);
  s.sd = std::sqrt(sq / double(n));
  for (SInt16 b = 0; b <= 22; ++b)
    if (s.counts[b] > s.counts[s.modeBin]) s.modeBin = b;
  s.cells = SInt32(n);
  s.hasmode = s.counts[s.modeBin] > 1;
  std::sort(sizes.begin(), sizes.end());
  s.median = sizes[(n + 1) / 2 - 1];
  return s;
}

Corneatexts Corneastattexts(const Corneastats& s) {
  const bool any = s.cells > 0;
  return {any ? fmt(s.mean, 4, 1) : "none", any ? fmt(s.sd, 4, 1) : "none",
          s.hasmode ? fmt(2.0 * s.modeBin, 2, 0) + " \xB1 1" : "none", any ? fmt(s.median, 4, 1) : "none"};
}

void Countcorneacells() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return;
  Startticks = SInt32(TickCount());
  DoingMineral = SuppressLog = Suppressmessages = true;
  OrigInfo = src;
  std::string title = src->Title.str();
  if (title.size() >= 4) {
    std::string tail = title.substr(title.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    if (tail == ".bmp") title.resize(title.size() - 4);
  }
  const SInt32 w = src->ImageWidth, h = src->ImageHeight;
  // The source is given back as it was: the frame is drawn into it for the
  // copies and the result, and taken out again before it is closed.
  const bool hadChanges = src->Changes;
  const size_t bytes = size_t(src->RowBytes) * size_t(h);
  std::vector<UInt8> original(reinterpret_cast<const UInt8*>(src->PixelBase),
                              reinterpret_cast<const UInt8*>(src->PixelBase) + bytes);
  frameImage();
  const SInt32 k = Corneakernel(w);
  if (k <= 0) {
    Putmessage(k == 0 ? "Image too small for cornea cell count." : "Image too large for cornea cell count.");
    endFlags();
    return;
  }
  if (h < 16) {
    Putmessage("Image too small for cornea cell count.");
    endFlags();
    return;
  }
  // Sharpen, on a copy mirrored out by half the kernel at every edge: the
  // convolution drops the weights that fall outside an image, which for an
  // unsharp mask leaves a band of one grey along the edges, where a square
  // as large as the image lost its outer cells.
  ORVwindow = true;
  const SInt32 pad = k / 2;
  if (w + 2 * pad > 32767 || h + 2 * pad > 32767 || !Newpicwindow("Copy for USM", SInt16(w + 2 * pad), SInt16(h + 2 * pad)) ||
      Info == src) {
    endFlags();
    return;
  }
  PicInfo* copy = Info;
  {
    const UInt8* from = reinterpret_cast<const UInt8*>(src->PixelBase);
    auto mirror = [](SInt32 i, SInt32 n) { return i < 0 ? std::min(-i, n - 1) : i >= n ? std::max(2 * n - 2 - i, 0) : i; };
    for (SInt32 y = 0; y < h + 2 * pad; ++y) {
      UInt8* row = reinterpret_cast<UInt8*>(copy->PixelBase) + ptrdiff_t(y) * copy->RowBytes;
      const UInt8* in = from + ptrdiff_t(mirror(y - pad, h)) * src->RowBytes;
      for (SInt32 x = 0; x < w + 2 * pad; ++x) row[x] = in[mirror(x - pad, w)];
    }
  }
  Invertlut();
  Medianfilter();
  switch (k) {
    case 7: Unsharpmask7x7(); break;
    case 11: Unsharpmask11x11(); break;
    case 15: Unsharpmask15x15(); break;
    default: Unsharpmask31x31(); break;
  }
  PicInfo* usm = Info != copy ? Info : nullptr;
  Smooth();
  if (w > 512) Smooth();
  // Square: the largest power of two that the image holds, centred (in the
  // top w x w part of a tall image), inside the mirrored margin.
  PicInfo* sharp = Info;
  {
    SInt32 side = 1;
    while (side <= std::min(w, h) / 2) side *= 2;
    const SInt32 left = (w - side) / 2 + pad, top = (h - side) / 2 - (h > w ? (h - w) / 2 : 0) + pad;
    Killroi();
    sharp->RoiType = kRoiRectangle;
    sharp->RoiRect = Rect{SInt16(top), SInt16(left), SInt16(top + side), SInt16(left + side)};
    Makeregion();
    Showroi();
  }
  ORVwindow = true;
  PicInfo* square = nullptr;
  if (Duplicate("Crop 256", false) && Info != sharp) square = Info;
  PicInfo* doubled = nullptr;
  SInt32 count = 0, toolarge = 0;
  std::vector<double> sizes;
  if (square) {
    // Border lines: the pixels below the level that parts the borders from
    // the cells become the black lines (the pixels were inverted in step 3).
    // A level just below the histogram's fullest grey (m - (last - m) / 8)
    // fell, where the cells are small beside the kernel, on the bright rim
    // the sharpening leaves inside each cell, and broke every cell into
    // pieces (16-pixel cells at 512 x 512 read half their size).
    const SInt32 level = twoclasslevel(square);
    for (SInt32 y = 0; y < square->ImageHeight; ++y) {
      UInt8* row = reinterpret_cast<UInt8*>(square->PixelBase) + ptrdiff_t(y) * square->RowBytes;
      for (SInt32 x = 0; x < square->ImageWidth; ++x) {
        // The square's own edge holds no border: a line thinned along it
        // would close the cells it cuts.
        const bool edge = x < 2 || y < 2 || x >= square->ImageWidth - 2 || y >= square->ImageHeight - 2;
        row[x] = !edge && row[x] < level ? 255 : 0;
      }
    }
    square->BinaryPic = true;
    Makeskeleton();
    Pruneskeleton();
    // Double.
    Rshscale = 2;
    Rsvscale = 2;
    Rsangle = 0;
    Rsmethod = kRsNearest;
    rsCreateNewWindow = true;
    rsInteractive = false;
    ORVwindow = true;
    const bool macro = Macro;
    Macro = true;
    Selectall(false);
    Scaleandrotate();
    Macro = macro;
    if (Info != square) {
      doubled = Info;
      Setthiswindowtitle(Str255("Cells in ") + src->Title);
      // Thicken the lines; the cells become the particles.
      BinaryCount = 2;
      Binarythreshold = 510;
      BinaryIterations = 1;
      Dodilation();
      // The cells become the particles: black inside the white lines.
      for (SInt32 y = 0; y < doubled->ImageHeight; ++y) {
        UInt8* row = reinterpret_cast<UInt8*>(doubled->PixelBase) + ptrdiff_t(y) * doubled->RowBytes;
        for (SInt32 x = 0; x < doubled->ImageWidth; ++x) row[x] = UInt8(255 - row[x]);
      }
      doubled->BinaryPic = false;
      clearEdgeCells(doubled);
      Killroi();
      // The binary cells image is analysed at its own level, whatever slice was on.
      if (DensitySlicing) Disabledensityslice();
      Enablethresholding(128);
      MinParticleSize = 5;
      MaxParticleSize = 2000;
      LabelParticles = false;
      OutlineParticles = true;
      IgnoreParticlesTouchingEdge = true;
      IncludeHoles = false;
      APReset = true;
      APstopAtMax = true;
      Analyzeparticles();
      count = Mcount;
      toolarge = Oversizerejects;
      for (SInt32 i = 1; i <= count && size_t(i) < Majoraxis.size(); ++i)
        sizes.push_back(std::sqrt(double(Majoraxis[size_t(i)]) * double(Minoraxis[size_t(i)])) + 4);
    }
  }
  closeIfOpen(copy);
  closeIfOpen(usm);
  closeIfOpen(square);
  closeIfOpen(doubled);
  Info = src;
  if (!doubled) {
    Putmessage("The cornea cell count could not make its work images.");
    endFlags();
    return;
  }
  // Histogram.
  const Corneastats st = Corneasizestats(sizes);
  for (size_t i = 0; i < sizes.size() && i + 1 < User5.size(); ++i) User5[i + 1] = single(sizes[i]);
  std::sort(User5.begin() + 1, User5.begin() + 1 + std::min<std::ptrdiff_t>(std::ptrdiff_t(sizes.size()), std::ptrdiff_t(User5.size()) - 1));
  Disthistogram& hist = Sizedisthistogram;
  std::memset(hist.counts, 0, sizeof hist.counts);
  std::copy(st.counts, st.counts + 23, hist.counts);
  hist.first = 0;
  hist.last = 22;
  hist.bins = 23;
  hist.width = 2.0;
  hist.title = Str255((title + " cell sizes").c_str());
  hist.unit = Str11(src->XYUnit.str().substr(0, 11).c_str());
  ProfilePlotWidth = 22 * 15;
  ProfilePlotHeight = 200;
  const SInt16 before = Npics;
  Makedistribhistogram(hist);
  ORVwindow = false;
  PicInfo* plot = Npics > before ? Getinfoforwin(Picwindow[Npics]) : nullptr;
  // Report.
  endFlags();
  Showtime(Startticks, "Cornea Cell Analysis", src->PicRect);
  const Corneatexts said = Corneastattexts(st);
  Sessionlog(Str255(("+Cell Size Mean  = " + said.mean).c_str()));
  Sessionlog(Str255(("+Cell Size StDev = " + said.sd).c_str()));
  Sessionlog(Str255(("+Cell Size Mode  = " + said.mode).c_str()));
  Sessionlog(Str255(("+Cell Size Median = " + said.median).c_str()));
  // Cells above the particle maximum (2,000 pixels of the doubled square, a
  // cell about 25 pixels across) are not measured: the statistics hold the
  // others only.
  if (toolarge > 0)
    Sessionlog(Str255((std::string("+").append(std::to_string(toolarge)) + (toolarge == 1 ? " cell" : " cells") +
                       " over 2000 pixels of the doubled image (about 25 pixels across) not counted")
                          .c_str()));
  if (!plot) return;
  // The statistics written into the plot's pixels.
  Info = plot;
  {
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    SetGWorld(plot->OffscreenPort, Osgdevice);
    TextFont(geneva);
    TextFace(0);
    TextSize(10);
    const std::pair<SInt16, std::string> texts[4] = {
        {40, "Mean = " + said.mean}, {125, "StdDev = " + said.sd}, {215, "Mode = " + said.mode}, {310, "Median = " + said.median}};
    for (const auto& [x, s] : texts) {
      MoveTo(x, 14);
      Drawgpcstr(Str255(s.c_str()));
    }
    SetGWorld(port, device);
  }
  Selectall(true);
  Setupoperation(11);
  Dooperation(2);
  Killroi();
  const SInt32 pw = plot->ImageWidth, ph = plot->ImageHeight;
  // Result window: the source above its histogram.
  if (!Newpicwindow(Str255((title + " cell sizes").c_str()), SInt16(std::max(w, pw) + 80), SInt16(h + ph + 120))) {
    Info = src;
    return;
  }
  PicInfo* result = Info;
  Rect done{};
  Copyimageintowindow(src, result, 1.0f, SInt16(pw >= w ? 40 + (pw - w) / 2 : 40), 40, done);
  Copyimageintowindow(plot, result, 1.0f, SInt16(w > pw ? 40 + (w - pw) / 2 : 40), SInt16(h + 80), done);
  Getridofwindow(plot);
  // The source loses its frame again; it is closed only when nothing of its
  // own would be lost.
  std::memcpy(src->PixelBase, original.data(), bytes);
  src->Changes = hadChanges;
  if (!hadChanges) Getridofwindow(src);
  else {
    Info = src;
    Updatepicwindow();
  }
  Info = result;
  Updatepicwindow();
}
