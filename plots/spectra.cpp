/*
 * Finds and fetches the spectrum under a pixel of an image that carries a grid of spectra.
 * Stsgridpoint turns the pixel into an index within a plane, or -1, and Getpixelsts collects that
 * index from each plane into the shared Stsspec, processes it and shows it on request.
 */
#include "plots/spectra.h"

#include <algorithm>
#include <cstdio>

#include "base/keys.h"
#include "base/messages.h"
#include "display/picinfo.h"
#include "fileio/identify/formattable.h"
#include "plots/spectroscopy.h"

void Findminmaxsts(PicInfo* p) {
  if (!p || !p->Sts || (p->OrvFormat != kFormatOmicronscala && p->OrvFormat != kFormatOmicron)) return;
  Stsrecord& s = *p->Sts;
  SInt32 lo = 32000, hi = -32000;
  const size_t plane = size_t(s.gridx) * size_t(s.gridy);
  // Both outer planes are read below, so a record with fewer samples than its sizes claim is left
  // unchanged.
  if (s.points < 1 || s.data.size() < plane * size_t(s.points)) return;
  for (size_t i = 0; i < plane; ++i) {
    SInt32 first = s.data[i], last = s.data[plane * size_t(s.points - 1) + i];
    if (!(s.endv > s.startv)) std::swap(first, last);
    lo = std::min({lo, first, last});
    hi = std::max({hi, first, last});
  }
  s.lowest = SInt16(lo);
  s.highest = SInt16(hi);
}

SInt64 Stsgridpoint(const PicInfo* p, SInt32 v, SInt32 h) {
  if (!p || !p->Sts || !p->hasSTS || !p->STSloaded) return -1;
  if (v < 0 || h < 0 || v >= p->ImageHeight || h >= p->ImageWidth) return -1;
  const Stsrecord& s = *p->Sts;
  if (s.gridx < 1 || s.gridy < 1 || s.points < 1 || s.points > kMaxStsPoints) return -1;
  const size_t plane = size_t(s.gridx) * size_t(s.gridy);
  if (s.data.size() < plane * size_t(s.points)) return -1;
  // Grid points cover blocks of pixels; grid lines count from the bottom.
  const SInt32 bx = std::max<SInt32>(1, p->ScanPoints / s.gridx);
  const SInt32 by = std::max<SInt32>(1, p->ScanLines / s.gridy);
  const SInt32 gx = std::min<SInt32>(h / bx, s.gridx - 1);
  const SInt32 gy = std::min<SInt32>((p->ImageHeight - 1 - v) / by, s.gridy - 1);
  return SInt64(gy) * s.gridx + gx;
}

bool Getpixelsts(PicInfo* p, SInt16 v, SInt16 h, SInt16 show) {
  if (Capslockkeydown()) return false;
  // Set before the lookup, so a pixel without a spectrum is remembered too.
  Stspixel = Point{v, h};
  const SInt64 at = Stsgridpoint(p, v, h);
  if (at < 0) return false;
  Stsrecord& s = *p->Sts;
  const size_t plane = size_t(s.gridx) * size_t(s.gridy);
  const bool reversed = !(s.endv > s.startv);
  for (SInt32 k = 0; k < s.points; ++k)
    Stsspec.s[reversed ? s.points - 1 - k : k] = s.data[plane * size_t(k) + size_t(at)];
  s.averaged = 1;
  Processsts(p, Stsspec, s.points);
  if (show) Showfetchedsts(p, SInt32(at % s.gridx), SInt32(at / s.gridx));
  return true;
}

void Notenoughmemforsts(const char* text, double bytes) {
  char t[200];
  std::snprintf(t, sizeof t, "%s\r\rMemory needed = %.1f MB", text, bytes / 1048576.0);
  Putmessage(t);
}
