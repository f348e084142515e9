#include "morphology/morphometrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/filespecs.h"
#include "base/dialogs.h"
#include "display/colortables.h"
#include "measure/profiles.h"
#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "fileio/import/importcalib.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "morphology/folderrun.h"
#include "morphology/morphshared.h"
#include "morphology/runlog.h"
#include "microcirculation/mcarun.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/system/system.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "process/background.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/copies.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/imagemath.h"
#include "process/pointops.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/settings.h"
#include "text/rename.h"
#include "text/sessionlog.h"
#include "text/timing.h"

namespace {

// The analysed source image (the filters use OrigInfo for their own ends).
PicInfo* Cmasource = nullptr;
PicInfo *Bodyinfo = nullptr, *Tailinfo = nullptr, *Bodytailinfo = nullptr, *Skeltailinfo = nullptr;
SInt16 Tailthreshold = 0, Bodythreshold = 0;
UInt32 Cmastartticks = 0;
UInt32 Cmabatchstart = 0;
Rect Cmarect{};
Str255 Cmamessagetext;

const SInt16 kTypecolour[7] = {32, 255, 5, 85, 170, 215, 128};
const char* const kTypename[7] = {" -  ", "Amas", "Proc", "Nect", "Lept", "Hapt", "Meta"};
const char* const kSummaryname[7] = {"Uncl", "Amas", "Proc", "Nect", "Lept", "Hapt", "Meta"};

Str255 fixed(double v, int w, int d) { return Str255(Fixedhalfaway(v, w, d)); }

bool alive(PicInfo* p) { return p && p != NoInfo && Infoexists(p); }
void closeIfOpen(PicInfo*& p) {
  if (alive(p)) Getridofwindow(p);
  p = nullptr;
}

double pixelsPerMicron() {
  const PicInfo* p = alive(Cmasource) ? Cmasource : Info;
  return p->XScale > 0 ? p->XScale : 1.0;
}

// Work images measure in the source's micrometres.
void inheritScale(PicInfo* p) {
  const PicInfo* o = Cmasource;
  if (!alive(p) || !alive(Cmasource) || p == o) return;
  p->XScale = o->XScale;
  p->YScale = o->YScale;
  p->PixelAspectRatio = o->PixelAspectRatio;
  p->ScanStepX = o->ScanStepX;
  p->ScanStepY = o->ScanStepY;
  p->XYUnit = o->XYUnit;
  p->SpatiallyCalibrated = o->SpatiallyCalibrated;
}

// The connected region of equal pixels at (x, y) set to value (4-connected),
// straight in the image's pixels: the fills are not drawn on the screen.
void seedfill(PicInfo* p, SInt32 x, SInt32 y, UInt8 value) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (x < 0 || y < 0 || x >= w || y >= h || !p->PixelBase) return;
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  const SInt64 rb = p->RowBytes;
  const UInt8 old = base[y * rb + x];
  if (old == value) return;
  std::vector<std::pair<SInt32, SInt32>> stack{{x, y}};
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    stack.pop_back();
    UInt8* row = base + cy * rb;
    if (row[cx] != old) continue;
    SInt32 l = cx, r = cx;
    while (l > 0 && row[l - 1] == old) --l;
    while (r < w - 1 && row[r + 1] == old) ++r;
    for (SInt32 k = l; k <= r; ++k) row[k] = value;
    for (SInt32 ny : {cy - 1, cy + 1}) {
      if (ny < 0 || ny >= h) continue;
      const UInt8* nrow = base + ny * rb;
      for (SInt32 k = l; k <= r; ++k)
        if (nrow[k] == old && (k == l || nrow[k - 1] != old)) stack.push_back({k, ny});
    }
  }
}

// The 8-connected pixels of p equal to the one at (x, y), that one first;
// empty when (x, y) is outside or 0. `seen` (p's width x height, kept
// between calls) takes `mark` at every pixel taken.
std::vector<std::pair<SInt32, SInt32>> piecepixels(const PicInfo* p, SInt32 x0, SInt32 y0, std::vector<UInt16>& seen, UInt16 mark) {
  std::vector<std::pair<SInt32, SInt32>> piece;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (x0 < 0 || y0 < 0 || x0 >= w || y0 >= h || !p->PixelBase || seen.size() < size_t(w) * size_t(h)) return piece;
  const UInt8* base = reinterpret_cast<const UInt8*>(p->PixelBase);
  const UInt8 v = base[SInt64(y0) * p->RowBytes + x0];
  if (v == 0) return piece;
  std::vector<std::pair<SInt32, SInt32>> st{{x0, y0}};
  seen[size_t(y0) * size_t(w) + size_t(x0)] = mark;
  while (!st.empty()) {
    auto [x, y] = st.back();
    st.pop_back();
    piece.push_back({x, y});
    for (SInt32 dy = -1; dy <= 1; ++dy)
      for (SInt32 dx = -1; dx <= 1; ++dx) {
        const SInt32 nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const size_t at = size_t(ny) * size_t(w) + size_t(nx);
        if (seen[at] == mark || base[SInt64(ny) * p->RowBytes + nx] != v) continue;
        seen[at] = mark;
        st.push_back({nx, ny});
      }
  }
  return piece;
}

void Showcmastep(const Str255& text) {
  Progressboxtofront();
  Changeprogresstext(text);
  Updateprogressbar(0, 1);
}

void Cascadecmawindow(SInt16 n) {
  if (!alive(Info)) return;
  Resizeorvwindow(2);
  const double mag = Info->Magnification > 0 ? Info->Magnification : 1.0;
  const SInt32 cx = SInt32(Roundaway((Screenwidth - Picbaseleft) - Info->ImageWidth * mag) / 42);
  const SInt32 cy = SInt32(Roundaway((Screenheight - Picbasetop) - Info->ImageHeight * mag) / 42);
  const SInt32 m = std::min(std::clamp<SInt32>(cx, 0, 20), std::clamp<SInt32>(cy, 0, 20));
  SInt32 r = (n - 1) % (m + 1);
  if (r < 0) r += m + 1;
  const SInt32 offset = r * 42;
  Movebackonscreen(SInt16(Picbaseleft + offset), SInt16(Picbasetop + offset));
  Updatepicwindow();
}

// Fills objects 1..count at their seeds (one row below with `below`) with value(i).
template <typename F>
void fillseeds(SInt16 count, bool below, F value) {
  for (SInt16 i = 1; i <= count; ++i) {
    const SInt32 v = value(i);
    if (v >= 0) seedfill(Info, Cmaseedx[size_t(i)], Cmaseedy[size_t(i)] + (below ? 1 : 0), UInt8(v));
    if (i % 5 == 0) Updateprogressbar(i, count);
  }
  Updatepicwindow();
}

void Fillparasiteseeds(UInt8 value) {
  fillseeds(CMAcount, false, [&](SInt16) { return SInt32(value); });
}

void Codeparasitegreys() {
  // Codes 254 - i below 4 could not be told from the background: parasites
  // past the 250th are left uncoded and get no tail.
  if (CMAcount > kCmamaxcoded)
    Putmessage(Str255("Number of parasites (") + Numtogpcstr(CMAcount) + ") exceeds maximum of 250.");
  fillseeds(CMAcount, true, [](SInt16 i) { return i <= kCmamaxcoded ? SInt32(254 - i) : -1; });
}

void Colourparasitetypes() {
  fillseeds(CMAcount, false, [](SInt16 i) {
    const SInt16 t = Morphrecs[size_t(i)].type;
    return t > 0 && t <= 6 ? SInt32(kTypecolour[t]) : -1;
  });
  Switchcolortables(Menu::ColorTables::Spectrum, true);
}

void Cmaimagemath(SInt16 op, PicInfo* a, PicInfo* b, PicInfo* dst) {
  if (!alive(a) || !alive(b) || !alive(dst)) return;
  Mathgain = 1;
  Mathoffset = 0;
  if (op == 1) Currentmathop = 0;
  if (op == 2) Currentmathop = 1;
  if (op == 3) Currentmathop = 4;
  RealImageMath = false;
  Rect r{0, 0, SInt16(a->ImageHeight), SInt16(a->ImageWidth)};
  Domath(a->PicNumber, b->PicNumber, dst, r);
}

// The histogram's mode m and the stain's level top of the current image;
// false when no stain stands above the background. The thresholds lie
// halfway (bodies) or a quarter of the way (tails) from m to top. The
// stain's level is the highest one at which the pixels at or above it would
// fill the smallest body (`smallest` pixels), taken above the background
// only: the background reaches from m twice as far as the level where its
// count falls below a hundredth of the mode's. A fixed count per level (256)
// would miss a body covering a small share of the image, whose levels each
// hold a few dozen pixels, and land in the background's own spread.
bool stainlevels(SInt32 smallest, SInt16& m, SInt16& top, SInt16* reach = nullptr) {
  m = Maxbininhistogram();
  SInt32 low = m;
  while (low < 255 && 100 * SInt64(Histogram[low]) >= Histogram[m]) ++low;
  const SInt32 edge = m + 2 * std::max<SInt32>(low - m, 1);
  if (reach) *reach = SInt16(std::min<SInt32>(edge, 255));
  SInt64 above = 0;
  for (SInt32 L = 255; L > edge; --L) {
    above += Histogram[L];
    if (above >= std::max<SInt32>(smallest, 1)) {
      top = SInt16(L);
      return true;
    }
  }
  return false;
}

SInt16 between(SInt16 m, SInt16 top, SInt32 div) { return SInt16(m + (top - m) / div); }

void blank(PicInfo* p) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, 0, size_t(p->ImageWidth));
  Updatepicwindow();
}

// The last image's threshold step found no stain above the background.
bool Cmanostain = false;

void Choosecmachannel() {
  if (!Info->StackInfo) return;
  Resettocolour(3);
  const SInt16 a = Maxbininhistogram();
  Resettocolour(2);
  const SInt16 b = Maxbininhistogram();
  if (a < b) Resettocolour(3);
}

void calibrate(PicInfo* p) {
  p->ScanStepX = p->ScanStepY = single(Cmascale);
  p->XYUnit = "\xB5m";
  Info = p;
  Doxycalib();
}

void resetRecords() {
  Cmanostain = false;
  for (size_t i = 1; i < Morphrecs.size(); ++i) {
    Morphrec& r = Morphrecs[i];
    r.reserved1 = r.reserved2 = 0;
    r.type = 0;
    r.bodylength = r.bodywidth = r.taillength = 0;
    r.name = " -  ";
  }
}

void takeSeeds(SInt32 count) {
  for (SInt32 i = 1; i <= count && size_t(i) < Xinside.size() && size_t(i) < Yinside.size(); ++i) {
    Cmaseedx[size_t(i)] = SInt16(Roundaway(Xinside[size_t(i)]));
    Cmaseedy[size_t(i)] = SInt16(Roundaway(Yinside[size_t(i)]));
  }
}

SInt16 capCount(SInt32 count, SInt16 max) {
  if (count > max) {
    Diagnosticlog(Str255("** CMAcount exceeds max = ") + Numtogpcstr(max) + " **");
    Beep();
    return max;
  }
  return SInt16(std::max<SInt32>(count, 0));
}

// Both segmentations grow a body's mask by about two pixels a side to join
// its pieces (two dilations here; one erosion and three dilations in the
// folder run): the type rules judge the body as stained, so its axes, in
// micrometres at s pixels a micrometre, are taken back by that growth.
void setstainedaxes(Morphrec& r, double major, double minor, double s) {
  const double grown = s > 0 ? 4.0 / s : 0;
  r.bodylength = std::max(major - grown, 0.0);
  r.bodywidth = std::max(minor - grown, 0.0);
}

bool Findparasitetails() {
  Info = OrigInfo = Cmasource;
  Cascadecmawindow(1);
  PicInfo* before = Info;
  Unsharpmask11x11();
  if (Info == before || !alive(Info)) return false;
  Tailinfo = Info;
  inheritScale(Tailinfo);
  Newwintitle("Tail");
  Cascadecmawindow(2);
  Showcmastep("Finding Parasite Tails...");
  Smooth();
  Tailthreshold = SInt16(Maxbininhistogram() + 16);
  Applylutatthresh(Tailthreshold);
  for (int k = 0; k < 8; ++k) {
    Dodilationwithcount(2);
    Doerosionwithcount(4);
  }
  Makeskeleton();
  Dodilationwithcountiter(1, 1);
  const double s = pixelsPerMicron();
  SInt32 count = 0;
  Dopartanalysisellipse(128, Roundaway(2 * s * s), Roundaway(50 * s * s), count);
  CMAcount = capCount(count, kCmamax);
  takeSeeds(CMAcount);
  Fillparasiteseeds(255);
  Applylutatthresh(254);
  return true;
}

void Findparasitebodies() {
  Info = Bodyinfo;
  Showcmastep("Finding Parasite Bodies...");
  Cascadecmawindow(3);
  Subback2d(50);
  const double s = pixelsPerMicron();
  CMAcount = 0;
  Cmabodycount = 0;
  SInt16 m = 0, top = 0;
  if (!stainlevels(Roundaway(3 * s * s), m, top)) {
    Cmanostain = true;
    blank(Info);
    return;
  }
  Bodythreshold = between(m, top, 2);
  Applylutatthresh(Bodythreshold);
  Dodilationwithcountiter(2, 2);
  SInt32 count = 0;
  // The limits hold for the body as stained, not as grown by the dilations
  // (a 13 x 2.8 um body, 28.6 square um, grew to 34): the analysis takes
  // bodies up to twice the largest area, and the limits below decide.
  Dopartanalysisellipse(128, Roundaway(3 * s * s), Roundaway(60 * s * s), count);
  SInt32 leftout = Oversizerejects;
  Cmabodycount = SInt16(std::clamp<SInt32>(count, 0, 32767));
  for (SInt32 k = 1; k <= Cmabodycount && size_t(k) < Marea.size(); ++k) {
    const double maj = Majoraxis[size_t(k)], mnr = Minoraxis[size_t(k)];
    Morphrec stained;
    setstainedaxes(stained, maj, mnr, s);
    const double L = stained.bodylength, W = stained.bodywidth;
    const double area = maj * mnr > 0 ? Marea[size_t(k)] * (L * W) / (maj * mnr) : 0;
    const double per = maj + mnr > 0 ? Perimlen[size_t(k)] * (L + W) / (maj + mnr) : 0;
    if (!(area > 3 && area < 30 && per > 5 && per < 50 && L > 3 && L < 15 && W > 1 && W < 5 && W > 0 && L / W < 10)) {
      ++leftout;
      continue;
    }
    if (CMAcount == kCmamax) {
      Putmessage(Str255("Parasite count exceeds ") + Numtogpcstr(kCmamax) + ".");
      return;
    }
    ++CMAcount;
    Cmaseedx[size_t(CMAcount)] = SInt16(Roundaway(Xinside[size_t(k)]));
    Cmaseedy[size_t(CMAcount)] = SInt16(Roundaway(Yinside[size_t(k)]));
    setstainedaxes(Morphrecs[size_t(CMAcount)], maj, mnr, s);
  }
  // Bodies the limits leave out (3 to 30 square micrometres, and the axes
  // and perimeter rules) are not typed: the log says how many.
  if (leftout > 0)
    Diagnosticlog(Str255("+") + Numtogpcstr(leftout) + (leftout == 1 ? " body" : " bodies") +
                  " outside the body limits (up to 30 square \xB5m, axes 3 to 15 and 1 to 5 \xB5m) left out");
  Fillparasiteseeds(255);
  Applylutatthresh(254);
}

void Attachtailstobodies() {
  Info = Tailinfo;
  Showcmastep("Attaching Tails To Bodies...");
  Cmaimagemath(1, Tailinfo, Bodyinfo, Bodytailinfo);
  Info = Bodytailinfo;
  Cascadecmawindow(4);
  Fillparasiteseeds(254);
  Slicestart = 1;
  Sliceend = 254;
  Enabledensityslice();
  Makebinary();
  Doarithmetic(2, 128);
  Fillparasiteseeds(255);
  Applylutatthresh(254);
}

void Isolatetails() {
  Info = Bodytailinfo;
  Codeparasitegreys();
  Info = Skeltailinfo;
  Showcmastep("Isolating Tails...");
  Cascadecmawindow(4);
  Makeskeleton();
  Cmaimagemath(3, Skeltailinfo, Bodytailinfo, Skeltailinfo);
  Cmaimagemath(2, Skeltailinfo, Bodyinfo, Skeltailinfo);
  Info = Skeltailinfo;
  // Every code down to 4 is a parasite's: the pieces are taken from level 4
  // up, not from 32, which would lose the codes of parasites past the 222nd.
  SInt32 count = 0;
  Doparticleanalysisxy(4, 1, 99999, count);
  const double s = pixelsPerMicron();
  Cmapiececount = 0;
  // A piece's length runs along its skeleton, a diagonal step sqrt(2) long:
  // counted pixel by pixel a slanted tail read up to 29 % short.
  std::vector<UInt16> seen(size_t(std::max<SInt32>(Info->ImageWidth, 0)) * size_t(std::max<SInt32>(Info->ImageHeight, 0)), 0);
  for (SInt32 k = 1; k <= count && size_t(k) < Marea.size(); ++k) {
    if (!(Marea[size_t(k)] > 0.1)) continue;
    ++Cmapiececount;
    const SInt32 j = Roundaway(254 - Mean[size_t(k)]);
    const auto piece = piecepixels(Info, Roundaway(Xinside[size_t(k)]), Roundaway(Yinside[size_t(k)]), seen, UInt16(k % 65535 + 1));
    const double length = piece.empty() ? Marea[size_t(k)] * s : Skeletonlength(piece) / s;
    if (j >= 1 && j <= CMAcount && length > Morphrecs[size_t(j)].taillength) Morphrecs[size_t(j)].taillength = length;
  }
}

// A name for the type map that can never be the source's own file, nor an
// earlier map: " map" always goes in, the base cut to make room, and a number
// follows when the name is taken.
FSSpec typemapSpec(const FSSpec& source, Str255& title) {
  Str255 base = Removesuffix(Str255(source.name.empty() ? Str255(OrigInfo->Title) : Str255(source.name)));
  std::string b = base.str();
  if (b.size() > 22) b.resize(22);
  title = Str255(b + " map");
  // The numbers run on past any taken name: a map never replaces an earlier one.
  for (int k = 2;; ++k) {
    FSSpec spec = Replacename(source, Safefilename(title + ".tiff"));
    FInfo info;
    if (FSpGetFInfo(&spec, &info) != noErr) return spec;
    if (k > 99999) return FSSpec{};
    title = Str255(b + " map " + std::to_string(k));
  }
}

void Savetypemap() {
  Info = Bodytailinfo;
  Str255 title;
  OrigInfo = Cmasource;
  const FSSpec spec = typemapSpec(OrigInfo->SourceFile, title);
  Newwintitle(title);
  Applylutatthresh(0);
  for (int k = 0; k < 4; ++k) Smooth();
  Applylutatthresh(96);
  Doarithmetic(2, 223);
  Colourparasitetypes();
  Saveaswhat = 0;
  if (!OrigInfo->SourceFile.name.empty() && !spec.name.empty()) Saveas(spec);
}

void Writeparasitetable(SInt16 n);

}  // namespace

void Analyseparasiteimage(SInt16 n) {
  OrigInfo = Cmasource = Info;
  calibrate(OrigInfo);
  resetRecords();
  Choosecmachannel();
  // A slice brings its own calibration along: the chosen one gets the scale.
  calibrate(Cmasource);
  Medianfilter();
  Smooth();
  Bodyinfo = Bodytailinfo = Tailinfo = Skeltailinfo = nullptr;
  if (!Duplicate("Body", false)) return;
  Bodyinfo = Info;
  inheritScale(Bodyinfo);
  if (!Duplicate("Body+Tail", false)) return;
  Bodytailinfo = Info;
  inheritScale(Bodytailinfo);
  if (!Findparasitetails() || Abortbrisca()) return;
  Findparasitebodies();
  if (Abortbrisca()) return;
  Attachtailstobodies();
  if (Abortbrisca()) return;
  Info = Bodytailinfo;
  if (!Duplicate("SkelTail", false)) return;
  Skeltailinfo = Info;
  inheritScale(Skeltailinfo);
  Isolatetails();
  if (Abortbrisca()) return;
  Determineparasitetypes();
  if (Abortbrisca()) return;
  Savetypemap();
  if (Abortbrisca()) return;
  Writeparasitetable(n);
}

// ---------------------------------------------------------------- run log

void Startcmarun() {
  DoingCMA = DoingBRISCA = SuppressLog = Suppressmessages = ORVwindow = true;
  Abortanalysis = false;
  SaveWhenFull = false;
  Movesessionlog();
  Diagnosticlog("Morphology Analysis v3");
  SLogArrayFSpec = Makefspecinfolder("Log-Crash.txt", CellsLoadFolder);
  Cmarect = alive(Info) ? Rect{0, 0, SInt16(Info->ImageHeight), SInt16(Info->ImageWidth)} : Rect{};
  Cmastartticks = TickCount();
  Cmaruncounts.fill(0);
  Openprogressbox("", true);
}

namespace {

void Writecmafolderheader(SInt16 f) {
  if (f >= 0 && Cmafilesinfolder > 0) {
    Diagnosticlog("+");
    Diagnosticlog("+");
    Diagnosticlog(Str255("+Analysis of '") + Str255(Cellsfolderspec[size_t(f)].name) + "' [" + Numtogpcstr(Cmafilesinfolder) +
                  "]");
    Refreshsessionlog();
  }
  Cmafoldercounts.fill(0);
}

void Writeparasitetable(SInt16 n) {
  OrigInfo = Cmasource;
  if (alive(OrigInfo)) Info = OrigInfo;
  Diagnosticlog("+");
  Diagnosticlog(" ");
  Diagnosticlog("+");
  Diagnosticlog("+ BLen  BWid  TLen  Type  Xpos Ypos");
  Diagnosticlog(Str255("+") + Str255(std::string(34, '-')));
  if (CMAcount == 0) Diagnosticlog(Cmanostain ? "+No parasite body found: no stain above the background" : "+No parasite body found");
  const SInt32 H = alive(OrigInfo) ? OrigInfo->ImageHeight : 0;
  for (SInt16 i = 1; i <= CMAcount; ++i) {
    const Morphrec& r = Morphrecs[size_t(i)];
    if (!(r.type > 0 || r.taillength > 0)) continue;
    Str255 s = "+\t";
    s += fixed(r.bodylength, 4, 1) + "\t" + fixed(r.bodywidth, 5, 1) + "\t" + fixed(r.taillength, 5, 1) + "\t " + r.name +
         "\t" + fixed(Cmaseedx[size_t(i)], 5, 0) + "\t" + fixed(H - Cmaseedy[size_t(i)] - 1, 4, 0);
    Diagnosticlog(s);
  }
  Refreshsessionlog();
  if (n % 5 == 0) Saveslogarray();
}

void summaryLines(const std::array<SInt32, 7>& c) {
  SInt32 T = 0;
  for (int k = 1; k <= 6; ++k) T += c[size_t(k)];
  Diagnosticlog("+");
  Diagnosticlog(Str255("+") + Str255(std::string(36, '-')));
  Diagnosticlog(Str255("+Uncl  = ") + fixed(c[0], 4, 0));
  for (int k = 1; k <= 6; ++k) {
    // No typed parasite leaves no share to give: 0 % each.
    const double pc = T > 0 ? 100.0 * c[size_t(k)] / T : 0.0;
    Diagnosticlog(Str255("+") + kSummaryname[k] + "  = " + fixed(c[size_t(k)], 4, 0) + "  = " + fixed(pc, 3, 0) + "%");
  }
  Diagnosticlog(Str255("+Total = ") + fixed(T, 4, 0));
  Diagnosticlog(Str255("+") + Str255(std::string(36, '-')));
  Diagnosticlog("+");
}

void Writecmafoldersummary(SInt16 f) {
  Diagnosticlog("+");
  Diagnosticlog(Str255("+Summary for '") + Str255(Cellsfolderspec[size_t(f)].name) + "' [" + Numtogpcstr(Cmafilesinfolder) + "]");
  summaryLines(Cmafoldercounts);
  Refreshsessionlog();
  Saveslogarray();
}

void Writecmarunsummary() {
  Diagnosticlog("+");
  Diagnosticlog("+");
  Diagnosticlog("Summary for all folders");
  summaryLines(Cmaruncounts);
}

void Setcmaresults() {
  Measurements = Measurementbit(14) | Measurementbit(15) | Measurementbit(16) | Measurementbit(17);
  User3label = "BLen";
  User4label = "BWid";
  User5label = "TLen";
  User6label = "Type";
  FieldWidth = 8;
  Precx = 1;
  Precz = 1;
  // Named by the minute: a second run within it keeps the first one's log.
  const Str255 stem = Str255("Log-") + Makedatetimesuffix();
  SLogArrayFSpec = Makefspecinfolder(stem + ".txt", CellsLoadFolder);
  for (int k = 2; k < 1000 && Fileexists(SLogArrayFSpec); ++k)
    SLogArrayFSpec = Makefspecinfolder(stem + "-" + Str255(std::to_string(k).c_str()) + ".txt", CellsLoadFolder);
}

void Deletecmacrashlog() {
  SLogArrayFSpec = Makefspecinfolder("Log-Crash.txt", CellsLoadFolder);
  Err = FSpDelete(&SLogArrayFSpec);
}

}  // namespace

void Endcmarun() {
  Closeprogressbox();
  if (Abortanalysis) {
    Diagnosticlog("+");
    Diagnosticlog("+* * *  Analysis aborted  * * *");
    FlushEvents(everyEvent, 0);
  }
  Setcmaresults();
  SuppressLog = Suppressmessages = ORVwindow = false;
  Diagnosticlog("+");
  Showtime(SInt32(Cmastartticks), "Morphology Analysis End", Cmarect);
  Savesessionlog();
  Saveslogtoarray = false;
  const FSSpec dated = SLogArrayFSpec;
  Saveslogarray();
  if (Slogsavedok) Deletecmacrashlog();
  SLogArrayFSpec = dated;
  DoingCMA = Doingcmabatch = DoingBRISCA = false;
}

namespace {

// ---------------------------------------------------------------- folder run

void Showcmaprogress() {
  const SInt32 I = Fileindexinthisfolder + Filesdoneinprevfolders, N = Numfilesinbatch;
  UInt32 now = 0;
  GetDateTime(&now);
  UInt32 end = 0;
  Str255 endText = "-- --";
  Str255 t;
  if (Cmaexpectedend(I, N, Cmabatchstart, now, end)) {
    Gettimestring(end, false, t);
    endText = t;
  }
  Str255 start, cur;
  Gettimestring(Cmabatchstart, false, start);
  Gettimestring(now, false, cur);
  Str255 s = Str255("Parasite Morphology Analysis\r\rAnalysing image ") + Numtogpcstr(I) + " of " + Numtogpcstr(N) + "\r\r";
  s += Str255("Batch job started   ") + start + "\r" + "This image started  " + cur + "\r" + "Expected to finish  " + endText + "\r";
  Cmamessagetext = s;
  Showininfo(s);
}

// False when the folder has no usable scale (no calibration peak).
bool Calibratecmascale() {
  PicInfo* calib = Info;
  if (Info->StackInfo) Resettocolour(2);
  Cascadecmawindow(1);
  Progressboxtofront();
  Medianfilter();
  Smooth();
  Selectbiggestsquare();
  // The mean of the square's rows, column by column.
  std::vector<double> profile;
  {
    const Rect r = calib->RoiRect;
    const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, calib->ImageWidth);
    const SInt32 top = std::max<SInt32>(r.top, 0), bottom = std::min<SInt32>(r.bottom, calib->ImageHeight);
    if (calib->PixelBase && right > left && bottom > top) {
      profile.assign(size_t(right - left), 0.0);
      for (SInt32 y = top; y < bottom; ++y) {
        const UInt8* row = reinterpret_cast<const UInt8*>(calib->PixelBase) + SInt64(y) * calib->RowBytes;
        for (SInt32 x = left; x < right; ++x) profile[size_t(x - left)] += row[x];
      }
      for (double& v : profile) v /= double(bottom - top);
    }
  }
  Doautocorrelation();
  PicInfo* ac = Info;
  if (ac == calib || !alive(ac)) {
    closeIfOpen(calib);
    return false;
  }
  const SInt32 w = ac->ImageWidth, h = ac->ImageHeight;
  Killroi();
  SetRect(&ac->RoiRect, 0, SInt16(h / 2 - 3), SInt16(w), SInt16(h / 2 + 3));
  ac->RoiType = kRoiRectangle;
  Makeregion();
  ac->RoiShowing = true;
  ShowPlot = false;
  Plotdensityprofile();
  ShowPlot = true;
  const SInt32 pos = Cmacalibrationpeak(Plotdata.data(), std::clamp<SInt32>(Plotcount, 0, SInt32(Plotdata.size())), w);
  const SInt32 period = pos - w / 2;
  bool ok = pos > 0 && period > 0;
  // The autocorrelation wraps round the square: where the square does not
  // hold a whole number of periods the ends join out of step and its peak
  // moves (a 400-pixel period in a 1024-pixel square read 352, a 450-pixel
  // one 493). The profile of the square's rows reads the period itself,
  // from the crossings of its mean level, and is taken where the two
  // differ; where it finds none the target is not read.
  const double straight = Cmaprofileperiod(profile.data(), SInt32(profile.size()));
  double reading = period;
  if (straight > 0 && (!ok || std::abs(straight - period) > std::max(1.0, 0.005 * straight))) {
    reading = straight;
    ok = true;
  } else if (straight <= 0 && ok) {
    Diagnosticlog("+");
    Diagnosticlog(Str255("+Calibration target not readable: its pattern does not repeat evenly at least twice across ") +
                  Numtogpcstr(SInt32(profile.size())) + " pixels; folder not analysed");
    ok = false;
    reading = 0;
  }
  if (ok) {
    Cmascale = 50.0 / reading;
    Diagnosticlog("+");
    Diagnosticlog(Str255("+Image XYscale = ") + fixed(Cmascale, 5, 3) + " \xB5m/pix");
    Diagnosticlog(Str255("+              = ") + fixed(1.0 / Cmascale, 5, 3) + " pix/\xB5m");
    Diagnosticlog(Str255("+Magnification = x") + Numtogpcstr(Roundaway(6.667 / Cmascale)));
  } else if (reading != 0) {
    // No peak would give a negative scale for the whole folder.
    Diagnosticlog("+");
    Diagnosticlog("+No calibration peak: folder not analysed");
  }
  Refreshsessionlog();
  closeIfOpen(calib);
  closeIfOpen(ac);
  return ok;
}

}  // namespace

void Analysefolderimage(SInt16 n) {
  OrigInfo = Cmasource = Info;
  PicInfo* orig = Info;
  const Str255 base = Removesuffix(Str255(orig->Title));
  calibrate(orig);
  resetRecords();
  Cascadecmawindow(1);
  if (Info->StackInfo) Resettocolour(2);
  calibrate(orig);
  Subback2d(50);
  PicInfo *bodies = nullptr, *both = nullptr, *tails = nullptr, *skel = nullptr;
  if (!Duplicateoffscreen(base + " Bodies")) return;
  bodies = Info;
  inheritScale(bodies);
  Cascadecmawindow(3);
  if (!Duplicateoffscreen(base + " Bodies+Tails")) return;
  both = Info;
  inheritScale(both);
  Cascadecmawindow(2);
  auto step = [](const Str255& t) {
    Changeprogresstext(t);
    Progressboxtofront();
  };
  step("Threshold Tails...");
  // Bodies and Bodies+Tails are still the same image: one histogram gives both levels.
  SInt16 m = 0, top = 0;
  // The table, then the source and its work images closed.
  auto finish = [&] {
    Info = orig;
    Writeparasitetable(n);
    closeIfOpen(orig);
    closeIfOpen(bodies);
    closeIfOpen(both);
    closeIfOpen(tails);
    closeIfOpen(skel);
    OrigInfo = nullptr;
  };
  SInt16 reach = 0;
  if (!stainlevels(99, m, top, &reach)) {
    Cmanostain = true;
    CMAcount = 0;
    finish();
    return;
  }
  // The tail level a quarter of the way from the mode to the stain, or
  // lower, just past the background's reach, where the background is
  // narrow: a tail is fainter than a body by its stain and by its width,
  // and blurred by 0.7 pixels it stands a quarter of the way up no more.
  // No median filter follows: above the background's reach there is no
  // grain to take, and a median takes away a slanted tail two or three
  // pixels wide.
  Applylutatthresh(SInt16(std::min<SInt32>(between(m, top, 4), reach + 1)));
  Info = bodies;
  Applylutatthresh(between(m, top, 2));
  Cascadecmawindow(3);
  step("Threshold Bodies...");
  Doerosionwithcount(1);
  Doerosionwithcount(4);
  Medianfilter();
  Dodilationwithcountiter(1, 3);
  if (!Duplicateoffscreen(base + " Tails")) return;
  tails = Info;
  inheritScale(tails);
  Cascadecmawindow(4);
  step("Subtract Bodies to Leave Tails...");
  Cmaimagemath(2, both, bodies, tails);
  Info = tails;
  if (!Duplicateoffscreen(base + " Skel Tails")) return;
  skel = Info;
  inheritScale(skel);
  Cascadecmawindow(5);
  step("Skeletonise Tails...");
  Makeskeleton();
  Updatepicwindow();
  // The thin skeleton, along which each tail's length is taken.
  std::vector<UInt8> thin(size_t(std::max<SInt32>(skel->ImageWidth, 0)) * size_t(std::max<SInt32>(skel->ImageHeight, 0)), 0);
  for (SInt32 y = 0; y < skel->ImageHeight; ++y)
    for (SInt32 x = 0; x < skel->ImageWidth; ++x)
      thin[size_t(y) * size_t(skel->ImageWidth) + size_t(x)] = reinterpret_cast<const UInt8*>(skel->PixelBase)[SInt64(y) * skel->RowBytes + x];
  Dodilationwithcount(1);
  Updatepicwindow();
  step("Finding Tails...");
  SInt32 count = 0;
  Dopartanalysisellipse(-1, 99, 9999, count);
  Applylutatthresh(128);
  CMAcount = capCount(count, kCmamaxcoded);
  takeSeeds(CMAcount);
  const double s = pixelsPerMicron();
  for (SInt16 i = 1; i <= CMAcount && size_t(i) < Marea.size(); ++i) Morphrecs[size_t(i)].tailestimate = Marea[size_t(i)] / 3 * s;
  step("Coding Grey of Parasite Body");
  const SInt16 tailcount = CMAcount;
  // One mark buffer for every tail's two fills: each fill has its own mark,
  // so nothing is cleared between tails.
  std::vector<UInt16> seen(size_t(std::max<SInt32>(skel->ImageWidth, 0)) * size_t(std::max<SInt32>(skel->ImageHeight, 0)), 0);
  const bool sameSize = bodies->ImageWidth == skel->ImageWidth && bodies->ImageHeight == skel->ImageHeight;
  for (SInt16 i = 1; sameSize && i <= tailcount; ++i) {
    const UInt16 tailmark = UInt16(2 * i - 1), bodymark = UInt16(2 * i);
    if (i % 5 == 0) {
      step(Str255("Coding Grey of Parasite Body ") + Numtogpcstr(i) + "...");
      Updateprogressbar(i, tailcount);
    }
    const UInt8 c = UInt8(254 - i);
    const SInt32 px = Cmaseedx[size_t(i)], py = Cmaseedy[size_t(i)];
    // The tail's pixels (those of its connected piece in the skeleton image)
    // drawn into the bodies image with code c, the bodies touching it filled,
    // and the tail taken out again.
    std::vector<SInt64> piece;
    {
      const auto pixels = piecepixels(skel, px, py, seen, tailmark);
      if (pixels.empty()) continue;
      // The tail's length along the thin skeleton inside its piece, a
      // diagonal step sqrt(2) long: the area of the piece over its width of
      // three read a slanted tail up to 18 % long.
      std::vector<std::pair<SInt32, SInt32>> line;
      for (const auto& [x, y] : pixels) {
        piece.push_back(SInt64(y) * skel->ImageWidth + x);
        if (thin[size_t(y) * size_t(skel->ImageWidth) + size_t(x)]) line.push_back({x, y});
      }
      if (!line.empty()) Morphrecs[size_t(i)].tailestimate = Skeletonlength(line) / s;
    }
    UInt8* bb = reinterpret_cast<UInt8*>(bodies->PixelBase);
    const SInt32 w = bodies->ImageWidth;
    std::vector<UInt8> saved;
    for (SInt64 at : piece) {
      UInt8& px8 = bb[(at / w) * bodies->RowBytes + at % w];
      saved.push_back(px8);
      px8 = 255;
    }
    // The piece joined to the bodies it touches: every non-zero pixel connected to it.
    {
      const SInt32 h = bodies->ImageHeight;
      std::vector<std::pair<SInt32, SInt32>> st;
      for (SInt64 at : piece) {
        st.push_back({SInt32(at % w), SInt32(at / w)});
        seen[size_t(at)] = bodymark;
      }
      while (!st.empty()) {
        auto [x, y] = st.back();
        st.pop_back();
        bb[y * bodies->RowBytes + x] = c;
        for (SInt32 dy = -1; dy <= 1; ++dy)
          for (SInt32 dx = -1; dx <= 1; ++dx) {
            const SInt32 nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t at = size_t(ny) * size_t(w) + size_t(nx);
            if (seen[at] == bodymark || bb[ny * bodies->RowBytes + nx] == 0) continue;
            seen[at] = bodymark;
            st.push_back({nx, ny});
          }
      }
    }
    for (SInt64 at : piece) bb[(at / w) * bodies->RowBytes + at % w] = 0;
  }
  Info = bodies;
  Killroi();
  // Codes of tails 247 to 250 are greys 7 to 4: the bodies are found from
  // level 4, so that no coded body is lost.
  count = 0;
  Dopartanalysisellipse(4, 99, 99999, count);
  CMAcount = capCount(count, kCmamax);
  takeSeeds(CMAcount);
  for (SInt16 k = 1; k <= CMAcount && size_t(k) < Marea.size(); ++k) {
    Morphrec& r = Morphrecs[size_t(k)];
    setstainedaxes(r, Majoraxis[size_t(k)], Minoraxis[size_t(k)], s);
    const SInt32 j = Roundaway(254 - Mean[size_t(k)]);
    r.taillength = j >= 1 && j <= tailcount ? Morphrecs[size_t(j)].tailestimate : 0;
  }
  step("Determining Parasite Types...");
  Determineparasitetypes();
  finish();
}

namespace {

void Morphometrics() {
  SuppressLog = true;
  FSSpec chosen = FolderSpec;
  if (!Navservchoosefolder(chosen)) {
    SuppressLog = false;
    return;
  }
  FolderSpec = chosen;
  CellsLoadFolder = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  if (!Getallcellsfspecs() || Reportnoimages()) {
    SuppressLog = false;
    return;
  }
  Numfilesinbatch = Cellstotalnumimages;
  GetDateTime(&Cmabatchstart);
  Slogarrayonreset();
  DoingBRISCA = true;
  Doingcmabatch = true;
  if (!SessionLogInfo) Makesessionlog();
  Startcmarun();
  for (SInt16 f = 0; f <= Cellsnumfolders; ++f) {
    Cmafilesinfolder = Cellsnumfilesinfolder[size_t(f)];
    Filesdoneinprevfolders = Cellsnumfilesinprev[size_t(f)];
    if (Cmafilesinfolder > 0 && !Abortanalysis) {
      Writecmafolderheader(f);
      const Dirrec& first = Cellssortdirrec[size_t(f)][1];
      FileSpec = first.Fspec;
      const bool opened = Openforrun(first.Fspec);
      Progressboxtofront();
      Changeprogresstext("Calibrating Image Scale...");
      // A folder whose calibration image does not open, or shows no period,
      // has no scale: its images are not measured with another folder's.
      bool scaled = false;
      if (opened && alive(Info))
        scaled = Calibratecmascale();
      else
        Diagnosticlog(Str255("+Could not open ") + Str255(first.Fspec.name) + ": folder not analysed");
      for (SInt16 j = 2; scaled && j <= Cmafilesinfolder; ++j) {
        const Dirrec& d = Cellssortdirrec[size_t(f)][size_t(j)];
        FileSpec = d.Fspec;
        const bool open = Openforrun(d.Fspec);
        Fileindexinthisfolder = j;
        Showcmaprogress();
        if (open && alive(Info))
          Analysefolderimage(j);
        else
          Diagnosticlog(Str255("+Could not open ") + Str255(d.Fspec.name) + ": skipped.");
        if (Abortbrisca()) break;
      }
      Writecmafoldersummary(f);
      Savesessionlog();
      if (f < Cellsnumfolders) {
        SLogArrayFSpec = Makefspecinfolder("Log-Crash.txt", CellsLoadFolder);
        Saveslogarray();
      }
    }
    if (Abortbrisca()) break;
  }
  Writecmarunsummary();
  Endcmarun();
  Playsound(9640);
}

}  // namespace

Str15 Cmatypename(SInt16 code) { return code >= 0 && code <= 6 ? Str15(kTypename[code]) : Str15(" -  "); }

void Determineparasitetypes() {
  for (SInt16 i = 1; i <= CMAcount; ++i) {
    Morphrec& r = Morphrecs[size_t(i)];
    const double BL = r.bodylength, BW = r.bodywidth;
    if (r.taillength > 5 * BL) r.taillength = -1;
    if (r.taillength > 25) r.taillength = -1;
    const double TL = r.taillength;
    SInt16 type = 0;
    if (TL < 0.1 && BL > 3 && BW > 0 && BL / BW < 1.5) type = 1;
    if (6.5 < BL && BL < 11 && 0 < TL && TL < BL) type = 2;
    if (BL >= 11) type = 3;
    if (6.5 < BL && BL < 11 && TL > BL) type = 4;
    if (BL < 8 && BW < 1.5 && TL >= BL) type = 6;
    r.type = type;
    r.name = kTypename[type];
    ++Cmafoldercounts[size_t(type)];
    ++Cmaruncounts[size_t(type)];
    if (size_t(i) < User3.size() && size_t(i) < User4.size() && size_t(i) < User5.size()) {
      User3[size_t(i)] = single(BL);
      User4[size_t(i)] = single(BW);
      User5[size_t(i)] = single(TL);
    }
    if (size_t(i) < User6.size()) User6[size_t(i)] = Str31(Numtogpcstr(type));
  }
}

SInt32 Cmacalibrationpeak(const single* values, SInt32 count, SInt32 w) {
  SInt32 pos = 0;
  double runmax = 0;
  for (SInt32 k = w / 2 + 64; k <= count - 1; ++k)
    if (k >= 0 && values[k] > runmax) {
      pos = k;
      runmax = double(Roundaway(values[k]));
    }
  // The profile is read from the 8-bit autocorrelation image, where a broad
  // peak is a run of equal values: its first pixel lies short of the period
  // (a 256-pixel period read as 253), its middle on it.
  SInt32 last = pos;
  while (pos > 0 && last + 1 <= count - 1 && double(Roundaway(values[last + 1])) == runmax) ++last;
  // A largest value at either end of the searched range is no peak: the
  // profile still falls from the centre's peak there, or still rises at the
  // image's end (a 400-pixel period in a 512-pixel square read 64).
  const SInt32 first = std::max<SInt32>(w / 2 + 64, 0);
  if (pos > 0 && (pos == first || last == count - 1)) return 0;
  return pos + (last - pos) / 2;
}

double Cmaprofileperiod(const double* values, SInt32 count) {
  if (!values || count < 16) return 0;
  double mean = 0, lo = values[0], hi = values[0];
  for (SInt32 x = 0; x < count; ++x) mean += values[x], lo = std::min(lo, values[x]), hi = std::max(hi, values[x]);
  mean /= count;
  // A pattern of two grey levels or less is no target.
  const double amp = (hi - lo) / 2;
  if (amp < 2) return 0;
  // Crossings of the mean, up and down in turn, each after the profile has
  // gone a quarter of the swing past it, placed between pixels.
  std::vector<double> ups, downs;
  int armed = 0;  // -1: well below the mean (an up-crossing may follow), +1: well above
  for (SInt32 x = 1; x < count; ++x) {
    const double v = values[x], u = values[x - 1];
    if (armed == -1 && u < mean && v >= mean) ups.push_back(x - 1 + (mean - u) / (v - u)), armed = 0;
    if (armed == 1 && u >= mean && v < mean) downs.push_back(x - 1 + (u - mean) / (u - v)), armed = 0;
    if (v < mean - amp / 4) armed = -1;
    if (v > mean + amp / 4) armed = 1;
  }
  // Two crossings each way at least (a second period begun), the periods
  // between crossings of one way alike to a tenth (the stripes need not be
  // as wide as the gaps); periods under 64 pixels are not read, as the
  // autocorrelation's are not.
  if (ups.size() < 2 || downs.size() < 2) return 0;
  const double up = (ups.back() - ups.front()) / double(ups.size() - 1);
  const double down = (downs.back() - downs.front()) / double(downs.size() - 1);
  const double period = (up * double(ups.size() - 1) + down * double(downs.size() - 1)) / double(ups.size() + downs.size() - 2);
  for (const std::vector<double>* set : {&ups, &downs})
    for (size_t k = 1; k < set->size(); ++k)
      if (std::abs((*set)[k] - (*set)[k - 1] - period) > 0.1 * period) return 0;
  if (period < 64) return 0;
  return period;
}

bool Cmaexpectedend(SInt32 I, SInt32 N, UInt32 start, UInt32 now, UInt32& end) {
  if (I <= 3) return false;
  end = start + UInt32(Roundaway(double(now - start) * N / (I - 2)));
  return true;
}

void Parasitemorph() { Morphometrics(); }

void Parasitemorphsingle() {
  Cellsingleimage = true;
  Openingcellrgbimage = true;
  ORVwindow = true;
  Navservwintitle = "Open One Image For CMA";
  SOK = Doopennavserv();
  Openingcellrgbimage = false;
  ORVwindow = false;
  if (!SOK || !alive(Info)) {
    Cellsingleimage = false;
    return;
  }
  Cellstotalnumimages = 1;
  CellsLoadFolder = Getfolderspec(FileSpec);
  // The run's own lines, so that its dated log holds this run and no other.
  Slogarrayonreset();
  Startcmarun();
  Writecmafolderheader(-1);
  Doingcmabatch = false;
  Cmascale = 1.0 / 9.0;
  Numfilesinbatch = 1;
  Fileindexinthisfolder = 1;
  Filesdoneinprevfolders = 0;
  Analyseparasiteimage(1);
  Endcmarun();
  Cellsingleimage = false;
}
