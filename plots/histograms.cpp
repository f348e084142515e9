/*
 * Counts the grey levels of the current image, or of its selection, and derives from them the most
 * frequent level, the pixel total and the shares around the density slice. Countlevels splits the
 * rows among parallel parts, each with its own tables, and adds them up; Gethistogram stores the
 * result in the shared globals, which Dohistogram then has drawn. Updatephasepercentage works from
 * those stored counts without reading a pixel, so a Gethistogram for the same image must come
 * first.
 */
#include "plots/histograms.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "base/parallelfor.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/records.h"
#include "display/regionrows.h"
#include "display/thresholding.h"
#include "measure/outlines.h"

namespace {
// One table for each byte of a 64-bit load; countRow spells out the eight increments, so the two
// must change together.
constexpr int kTables = 8;
struct Subcounts {
  SInt32 t[kTables][256];
};

// Eight sub-counts fed from 64-bit loads, so that runs of one value do not
// wait on the same counter.
void countRow(const UInt8* row, SInt32 n, Subcounts& s) {
  auto& c = s.t;
  SInt32 i = 0;
  for (; i + 8 <= n; i += 8) {
    UInt64 w;
    // Copied because a row may start at any address. The machine's byte order does not matter,
    // since the tables are summed in the end.
    std::memcpy(&w, row + i, 8);
    ++c[0][w & 0xFF];
    ++c[1][(w >> 8) & 0xFF];
    ++c[2][(w >> 16) & 0xFF];
    ++c[3][(w >> 24) & 0xFF];
    ++c[4][(w >> 32) & 0xFF];
    ++c[5][(w >> 40) & 0xFF];
    ++c[6][(w >> 48) & 0xFF];
    ++c[7][w >> 56];
  }
  // The bytes left over: of 19, two loads take 16 and this loop 3.
  for (; i < n; ++i) ++c[0][row[i]];
}
}  // namespace

void Countlevels(SInt32 counts[256]) {
  std::fill(counts, counts + 256, 0);
  const PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || p->ImageWidth <= 0 || p->ImageHeight <= 0) return;
  Rect r = MakeRect(0, 0, SInt16(std::min<SInt32>(p->ImageHeight, 32767)), SInt16(std::min<SInt32>(p->ImageWidth, 32767)));
  // A RoiType of 6 is counted as no selection and 1 as its bare rectangle; the others go through
  // the region row by row.
  const bool selection = p->RoiShowing && p->RoiType != 6;
  const bool shaped = selection && p->RoiType != 1;
  if (selection) {
    // The selection may reach past the image; cutting it here keeps the row reads within the
    // pixels.
    r.top = std::max<SInt16>(p->RoiRect.top, 0);
    r.left = std::max<SInt16>(p->RoiRect.left, 0);
    r.bottom = SInt16(std::min<SInt32>(p->RoiRect.bottom, p->ImageHeight));
    r.right = SInt16(std::min<SInt32>(p->RoiRect.right, p->ImageWidth));
  }
  // Each part counts its own rows; the parts are added in order, so the counts
  // are the same however the rows were split.
  const int parts = Parallelparts(SInt64(r.bottom - r.top), 256);
  std::vector<Subcounts> c(static_cast<size_t>(parts));
  const UInt8* base = reinterpret_cast<const UInt8*>(p->PixelBase);
  Parallelfor(r.top, r.bottom, parts, [&](int part, SInt32 first, SInt32 last) {
    Subcounts& mine = c[size_t(part)];
    std::memset(&mine, 0, sizeof mine);
    for (SInt32 y = first; y < last; ++y) {
      const UInt8* row = base + ptrdiff_t(y) * p->RowBytes;
      if (shaped) {
        Forregionrow(p->RoiRgn, y, r.left, r.right, [&](SInt32 x0, SInt32 x1) { countRow(row + x0, x1 - x0, mine); });
      } else if (r.right > r.left) {
        countRow(row + r.left, r.right - r.left, mine);
      }
    }
  });
  for (int v = 0; v < 256; ++v) {
    SInt32 sum = 0;
    for (const Subcounts& part : c)
      for (int t = 0; t < kTables; ++t) sum += part.t[t][v];
    counts[v] = sum;
  }
}

void Gethistogram() {
  Countlevels(Histogram);
  Histogrampixels = 0;
  Histogrammode = 0;
  for (int v = 0; v < 256; ++v) {
    Histogrampixels += Histogram[v];
    if (Histogram[v] > Histogram[Histogrammode]) Histogrammode = SInt16(v);
  }
  Histogrambelongsto = Info;
}

void Dohistogram() {
  if (Info == NoInfo) return;
  if (Notinbounds()) return;
  Gethistogram();
  if (!Openhistogramwindow()) {
    Putmemoryalert();
    return;
  }
  Str255 title = Str255("Histogram of ") + Info->Title;
  SetWTitle(Histowindow, title.pascal());
  Lasthistoinfo = nullptr;  // a fresh histogram is drawn on a clean window
  Histogramslicestart = Info->Thresholding ? SInt16(std::clamp<SInt32>(Info->LutStart, 0, 255)) : Slicestart;
  Histogramsliceend = Info->Thresholding ? Histogramslicestart : Sliceend;
  SelectWindow(Histowindow);
  Drawhistogram();
}

void Updateblackwhite() { Findthresholdingmode(); }

void Updatephasepercentage() {
  // Counts of another image, or none at all, leave the old shares standing; the total is also the
  // divisor below.
  if (Histogrambelongsto != Info || Histogrampixels <= 0) return;
  // Of 1000 pixels, 250 below, 600 inside and 150 above give 25, 60 and 15 percent. Both slice
  // limits count as inside.
  SInt64 below = 0, inside = 0, above = 0;
  for (int v = 0; v < 256; ++v) {
    if (v < Slicestart) below += Histogram[v];
    else if (v > Sliceend) above += Histogram[v];
    else inside += Histogram[v];
  }
  Belowslice = single(100.0 * below / Histogrampixels);
  Aboveslice = single(100.0 * above / Histogrampixels);
  Phasepercent = single(100.0 * inside / Histogrampixels);
}
