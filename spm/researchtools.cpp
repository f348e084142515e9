#include "spm/researchtools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/windowplacement.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "measure/results.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "process/convolve.h"
#include "process/copies.h"
#include "process/fft.h"
#include "shell/floating.h"
#include "text/sessionlog.h"

// ---------------------------------------------------------------- domains

SInt32 Domainkernelsize(double period) {
  if (!(period > 0) || !std::isfinite(period)) return 99;
  // Up, so that a period of 5.99 pixels (a spot's distance seldom divides
  // the side) takes a kernel of 7, not 5, which leaves the fringes open.
  const SInt32 k = SInt32(std::ceil(std::min(period, 99.0)));
  return std::clamp<SInt32>(k % 2 == 0 ? k + 1 : k, 3, 99);
}

SInt32 Domaindiscradius(SInt32 side) { return std::max<SInt32>(1, Roundaway(double(kDomainDiscRadius) * side / 256)); }

namespace {

void paintdisc(SInt32 x, SInt32 y, SInt32 r) {
  Rect disc = MakeRect(SInt16(y - r), SInt16(x - r), SInt16(y + r + 1), SInt16(x + r + 1));
  PaintOval(&disc);
}

}  // namespace

void Finddomainswithrows() {
  if (Info == NoInfo || Isnotimage()) return;
  PicInfo* src = Info;
  // A transform would be transformed again in place.
  if (src->RealData) {
    Putmessage("Find Domains works on an image, not on its Fourier transform.");
    return;
  }
  const Str255 name = Removesuffix(Str255(src->Title));
  Dofft(0);
  PicInfo* F = Info;
  // The transform refused (and said why), or made no spectrum.
  if (F == src || F == NoInfo || !F->isFFT || !F->RealData) return;
  const SInt32 n = F->ImageWidth;
  // The square the transform took (the largest centred power of two):
  // the map covers it alone.
  const Rect mapped = Infoexists(src) ? src->RoiRect : MakeRect(0, 0, SInt16(n), SInt16(n));
  const SInt32 W = Infoexists(src) ? src->ImageWidth : n, H = Infoexists(src) ? src->ImageHeight : n;

  // The spot: a click on the spectrum.
  if (F->Wptr) SelectWindow(F->Wptr);
  Showmessage("Click on a spot of the power spectrum.");
  SetCursor(&Toolcursor[8]);
  Point pt = Getclickinwindow();
  Info = F;
  Screentooffscreen(pt);
  InitCursor();
  Showmessage("");
  const SInt32 x = std::clamp<SInt32>(pt.h, 0, n - 1), y = std::clamp<SInt32>(pt.v, 0, n - 1);

  // Black passes: the spot and its mirror through the centre.
  // In proportion to the transform, and at most half the spot's distance
  // from the centre: the discs take in neither the centre (the image's
  // mean) nor rows of the same period turned 60 degrees or more from the
  // clicked ones (a spot's distance away) when the period is long.
  const double spot = std::hypot(double(x - n / 2), double(y - n / 2));
  const SInt32 radius = std::min<SInt32>(Domaindiscradius(n), std::max<SInt32>(1, SInt32(spot / 2)));
  Drawintoimage(F, [&] {
    PmForeColor(255);
    paintdisc(x, y, radius);
    paintdisc(n - x, n - y, radius);
  });
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Dofft(2);
  Info = F;
  Applylutatthresh(160);
  // The fringes closed into areas by a Gaussian about one period wide.
  const double d = std::hypot(double(x - n / 2), double(y - n / 2));
  const SInt32 k = Domainkernelsize(d >= 1 ? double(n) / d : 0);
  Killroi();
  F->RoiType = kRoiRectangle;
  F->RoiRect = MakeRect(0, 0, SInt16(k), SInt16(k));
  Makeregion();
  F->RoiShowing = true;
  Convolvewithgaussian();
  PicInfo* G = Info;
  if (G == F || G == NoInfo || !Infoexists(G)) {
    SuppressLog = keepLog;
    return;
  }
  Applylutatthresh(32);
  F->Changes = false;
  Getridofwindow(F);
  Info = G;
  Newwintitle(Str255("Domains of ") + name);
  if (G->Wptr) SelectWindow(G->Wptr);
  Staggerimage(5);
  SuppressLog = keepLog;
  Sessionlog("Find Domains");
  const Str255 square = Long2str(n) + " x " + Long2str(n);
  Sessionlog(Str255("+Mapped: ") + square + " at " + Long2str(mapped.left) + ", " + Long2str(mapped.top) + " of " +
             Long2str(W) + " x " + Long2str(H));
  Sessionlog(Str255("+Discs of radius ") + Long2str(radius) + " about the spot and its mirror");
  if (n < W || n < H)
    Showmessage(Str255("Domains of the ") + square + " square at " + Long2str(mapped.left) + ", " +
                Long2str(mapped.top) + " only");
}

// ---------------------------------------------------------------- wave packet

namespace {

constexpr SInt32 kWaves = 30;
constexpr SInt32 kPacketPoints = 250;

struct Wave {
  SInt32 amplitude;
  double wavenumber;  // V
  double k;
};

Wave wave(SInt32 w) {
  Wave v;
  v.amplitude = Roundaway(100.0 - std::abs(200.0 * w - 3000.0) / 30.0);
  v.wavenumber = 100.0 + (40.0 * w - 600.0) / 30.0;
  v.k = 2.0 * M_PI * 10000.0 / v.wavenumber;
  return v;
}

}  // namespace

SInt32 Wavepacketvalue(SInt32 x) {
  SInt32 sum = 0;
  for (SInt32 w = 0; w < kWaves; ++w) {
    const Wave v = wave(w);
    sum += Roundaway(v.amplitude * std::cos((x - 125) * v.k / 1000.0));
  }
  return sum;
}

void Calcwavepacket() {
  if (User5.size() <= size_t(kPacketPoints)) return;
  for (SInt32 w = 0; w < kWaves; ++w) {
    const Wave v = wave(w);
    Diagnosticlog(Str255((Fixedtext(w, 2, 0) + Fixedtext(v.wavenumber, 4, 0) + Fixedtext(v.k, 4, 0) +
                          Fixedtext(v.amplitude, 4, 0)).c_str()));
  }
  User5[0] = 0;
  for (SInt32 x = 1; x <= kPacketPoints; ++x) User5[size_t(x)] = single(Wavepacketvalue(x));
  Plotuserarray("WARP", 5, kPacketPoints, 1.0, Str11(""), Str11(""));
}

// ---------------------------------------------------------------- event montage

namespace {

UInt8* slicepixels(const PicInfo* p, SInt32 slice) {
  return reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[slice]);
}

// The slice over the montage with its top-left corner at (left, top): its
// blank (white) pixels leave what lies below, so that neighbouring cells
// and the grid are kept where a slice has nothing to show.
void overlay(PicInfo* montage, const PicInfo* stack, SInt32 slice, SInt32 left, SInt32 top) {
  const UInt8* from = slicepixels(stack, slice);
  UInt8* to = reinterpret_cast<UInt8*>(montage->PixelBase);
  const SInt32 w = stack->ImageWidth, h = stack->ImageHeight;
  const SInt32 x0 = std::max<SInt32>(0, -left), x1 = std::min<SInt32>(w, montage->ImageWidth - left);
  for (SInt32 y = std::max<SInt32>(0, -top); y < h && top + y < montage->ImageHeight; ++y) {
    const UInt8* s = from + ptrdiff_t(y) * stack->RowBytes;
    UInt8* d = to + ptrdiff_t(top + y) * montage->RowBytes + left;
    for (SInt32 x = x0; x < x1; ++x)
      if (s[x] != 0) d[x] = s[x];
  }
}

void drawgrid(PicInfo* p) {
  UInt8* px = reinterpret_cast<UInt8*>(p->PixelBase);
  const SInt32 m = kMontageMargin, W = p->ImageWidth, H = p->ImageHeight;
  for (SInt32 i = 0; i <= 10; ++i) {
    const SInt32 x = m + kMontageCell * i;
    for (SInt32 y = m; y <= H - m; ++y) px[ptrdiff_t(y) * p->RowBytes + x] = UInt8(kMontageGridColour);
  }
  for (SInt32 j = 0; j <= 7; ++j) {
    const SInt32 y = m + kMontageCell * j;
    std::fill_n(px + ptrdiff_t(y) * p->RowBytes + m, W - 2 * m + 1, UInt8(kMontageGridColour));
  }
}

SInt32 signalslice(SInt32 c, SInt32 r) {
  for (SInt32 s = 0; s < 5; ++s)
    if (kSignalCells[s][0] == c && kSignalCells[s][1] == r) return s + 1;
  return 0;
}

}  // namespace

void Huntthehiggs() {
  PicInfo* a = Npics == 2 ? Getinfoforwin(Picwindow[1]) : nullptr;
  PicInfo* b = Npics == 2 ? Getinfoforwin(Picwindow[2]) : nullptr;
  if (!a || !b || !a->StackInfo || !b->StackInfo) {
    Putmessage("Must have two stacks open \xD0 NoHiggs and Higgs events.");
    return;
  }
  // The signal stack has five slices; when both have, the one in front.
  PicInfo* signal = nullptr;
  if (Info == a || Info == b) signal = Info->StackInfo->nSlices == 5 ? Info : nullptr;
  if (!signal) signal = a->StackInfo->nSlices == 5 ? a : b->StackInfo->nSlices == 5 ? b : nullptr;
  if (!signal) {
    Putmessage("Higgs event stack must have 5 slices.");
    return;
  }
  PicInfo* background = signal == a ? b : a;
  const SInt32 backgrounds = background->StackInfo->nSlices;
  static const char kColumns[] = "ABCDEFGHIJ";
  const SInt32 keepWhat = Saveaswhat;
  bool saving = true;
  Openprogressbox("Making montages...", true);
  for (SInt32 m = 1; m <= kMontageCount; ++m) {
    Changeprogresstext(Str255("Making montage ") + Long2str(m) + " of " + Long2str(kMontageCount) + "...");
    Updateprogressbar(SInt16(m - 1), SInt16(kMontageCount));
    if (!Infoexists(signal) || !Infoexists(background)) break;
    if (!Newpicwindow(Str255("Higgs montage ") + Long2str(m), kMontageWidth, kMontageHeight)) break;
    PicInfo* p = Info;
    drawgrid(p);
    SetQDGlobalsRandomSeed(m + 6);
    for (SInt32 c = 1; c <= 10; ++c)
      for (SInt32 r = 1; r <= 7; ++r) {
        const SInt32 dx = SInt32(Random()) % 33, dy = SInt32(Random()) % 33;
        const SInt32 left = (c - 1) * kMontageCell + dx, top = (r - 1) * kMontageCell + dy;
        if (const SInt32 s = signalslice(c, r)) {
          Diagnosticlog(Str255("Draw   Higgs ") + Long2str(s) + " " + Str255(std::string(1, kColumns[c - 1]).c_str()) +
                        Long2str(r));
          overlay(p, signal, s, left, top);
        } else {
          overlay(p, background, std::abs(SInt32(Random())) % backgrounds + 1, left, top);
        }
      }
    p->Changes = true;
    Updatepicwindow();
    if (saving) {
      // The first montage asks where the eight go; the others follow it.
      Saveaswhat = 0;
      if (m == 1) Saveallstate = 1;
      Saveas(FSSpec{});
      saving = Saveallstate == 2;
    }
    if (Commandperiod()) break;
  }
  Saveallstate = 0;
  Saveaswhat = keepWhat;
  Closeprogressbox();
}
