#include "astro/coadd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/astro.h"
#include "astro/framealign.h"
#include "astro/procrecord.h"
#include "astro/rawprocess.h"
#include "astro/refstars.h"
#include "astro/starshift.h"
#include "astro/transpose.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "platform/windows/windows.h"
#include "display/slicepixels.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "stacks/stackcommands.h"
#include "display/stackservices.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

Str255 cut31(const Str255& s) { return Str255(s.view().substr(0, 31)); }

void front(PicInfo* p) {
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

void Findfftshifts() {
  const SInt16 n = Numastroimages;
  if (n <= 1) return;
  if (!SessionLogInfo) Makesessionlog();
  front(Astrorgbstack[2]);
  Sessionlog("Find shifts using FFTs");
  // The transforms' square: 512 for camera frames, else 256, halved until
  // the frames hold it (a square of 128 gave no correlation peak here).
  SInt16 box = Israwframeset() ? 512 : 256;
  const PicInfo* g = Astrorgbstack[2];
  while (box > 16 && (box > g->ImageWidth || box > g->ImageHeight)) box = SInt16(box / 2);
  Framedx[1] = Framedy[1] = 0;
  for (SInt16 i = 2; i <= n; ++i) {
    Showmessage(Str255("Find shifts using FFTs...\r\r") + Long2str(i) + "/" + Long2str(n));
    SInt16 x = 0, y = 0;
    Info = Astrorgbstack[2];
    // A frame whose transforms cannot be made is vetoed, not taken as unshifted.
    if (!Findastroshift(1, i, box, x, y)) {
      Frameveto[i] = true;
      const PicInfo* source = i <= Numastroimages && Infoexists(Astroimagestack[i]) ? Astroimagestack[i] : nullptr;
      Logveto(i, source ? Str255(source->Title) : Str255(), "no shift found by cross-correlation");
    }
    Framedx[i] = SInt16(-x);
    Framedy[i] = SInt16(-y);
    Refreshsessionlog();
  }
}

void Coaddslices(PicInfo* s, PicInfo* t) {
  const SInt32 n = Slicecount(s);
  std::vector<const UInt8*> slices;
  for (SInt32 k = 1; k <= n; ++k)
    if (const UInt8* b = Slicerow(s, k, 0)) slices.push_back(b);
  UInt8* out = Slicerow(t, 1, 0);
  if (!out || SInt32(slices.size()) != n || t->ImageWidth != s->ImageWidth || t->ImageHeight != s->ImageHeight) return;
  Coaddrows(slices.data(), n, s->RowBytes, s->ImageWidth, s->ImageHeight, out, t->RowBytes, AstroCoAddMode);
}

bool Alignandcoadd() {
  const SInt16 n = Numastroimages;
  if (n == 0) return false;
  for (SInt16 c = 1; c <= 3; ++c)
    if (!Astrorgbstack[c] || !Infoexists(Astrorgbstack[c]) || Slicecount(Astrorgbstack[c]) != n) {
      Putmessage("The colour stacks of the frames are incomplete: nothing was co-added.");
      return false;
    }
  Refreshsessionlog();
  ORVwindow = true;
  SuppressLog = true;
  const SInt16 background = BackgroundIndex;
  Setbackgroundcolor(255);
  Info = Astrorgbstack[2];
  Moveoffscreen();
  PicInfo* result[4] = {};
  SInt32 vetoed = 0;
  const bool align = AstroAlignOnStars || AstroAlignUsingCC;
  for (SInt16 c = 1; c <= 3; ++c) {
    PicInfo* s = Astrorgbstack[c];
    front(s);
    if (Israwframeset()) Resizeorvwindow(4);
    Movebackonscreen(SInt16(Picbaseleft + 22 * (c - 1)), SInt16(Picbasetop + 22 * (c - 1)));
    if (align && n >= 2)
      for (SInt16 i = 2; i <= n; ++i) {
        if (Frameveto[i] || Capslockkeydown()) continue;
        Info = s;
        Resettoslice(i);
        Shiftframe(Framedx[i], Framedy[i]);
        Rotateframe(Framerotation[i]);
        Showmessage(Str255("Aligning ") + Rgbchar(c) + " " + Long2str(i) + "/" + Long2str(n));
        if (Commandperiod()) break;
      }
    vetoed = 0;
    for (SInt16 i = n; i >= 2; --i)
      if (Frameveto[i]) {
        Info = s;
        Resettoslice(i);
        Deleteslice();
        ++vetoed;
      }
    Info = s;
    const SInt16 left = SInt16(n - vetoed);
    PicInfo* before = Info;
    Averageslices(1, left);
    if (Info == before || !Infoexists(Info)) {
      Putmessage("Not enough memory to co-add the frames.");
      Setbackgroundcolor(background);
      ORVwindow = SuppressLog = false;
      return false;
    }
    result[c] = Info;
    Coaddslices(s, result[c]);
    Info = s;
    Resettoslice(1);
    s->Title = Str31(cut31(Str255(s->Title.view()) + Alignletters()).view());
    Updatetitlebar();
  }
  Info = result[1];
  if (!Imagestorgbstack(result[1], result[2], result[3])) {
    Setbackgroundcolor(background);
    ORVwindow = SuppressLog = false;
    return false;
  }
  Str255 t = cut31(Transposetitle) + Alignletters();
  if (AstroCoAdd) t += AstroCoAddMode == 1 ? "Cs" : AstroCoAddMode == 2 ? "Cq" : "C";
  Info->Title = Str31(cut31(t).view());
  // The result's history: the frames that went into it.
  std::vector<const PicInfo*> used;
  for (SInt16 i = 1; i <= n; ++i)
    if (!Frameveto[i] && Infoexists(Astroimagestack[i])) used.push_back(Astroimagestack[i]);
  Fillcoaddprocdata(Info, used);
  Updatetitlebar();
  Updatewindowsmenuitem();
  if (Israwframeset()) Resizeorvwindow(4);
  Movebackonscreen(SInt16(Picbaseleft + 66), SInt16(Picbasetop + 66));
  Setbackgroundcolor(0);
  ORVwindow = false;
  SuppressLog = false;
  Sessionlog(AstroCoAddMode == 1 ? "Align and Co-Add Sum" : AstroCoAddMode == 2 ? "Align and Co-Add Sqrt"
                                                                                : "Align and Co-Add Avg");
  // The counts, whenever a frame was left out.
  if (AstroSelectFirst || vetoed > 0) {
    Sessionlog(Str255("Num Images  = ") + Realtostring(n, 3, 0));
    Sessionlog(Str255("Num Vetos   = ") + Realtostring(vetoed, 3, 0));
    Sessionlog(Str255("Images Used = ") + Realtostring(n - vetoed, 3, 0));
  }
  return true;
}

// The kept values' count and sum made into the output level by mode.
UInt8 combined(SInt32 kept, SInt32 s, SInt32 sum, SInt32 n, SInt16 mode) {
  if (kept == 0) {  // not reached (some value lies within the deviation), but never divide by it
    kept = n;
    s = sum;
  }
  switch (mode) {
    case 1: return UInt8(std::clamp<SInt32>(s - 255 * kept + 255, 0, 255));
    case 2: {
      const double r = std::sqrt(double(kept));
      return Roundawaybyte(255 - 255 * r + s / r);
    }
    default: return Roundawaybyte(double(s) / kept);
  }
}

// After a co-add aligned on stars: the frames in which no reference star
// could be followed, and why, in a message.
void saynotfollowed(SInt16 n) {
  const SInt32 lost = Framesnotfollowed;
  if (lost <= 0) return;
  SInt32 used = n;
  for (SInt16 i = 2; i <= n; ++i) used -= Frameveto[i];
  const SInt32 reach = SInt32(std::sqrt(double(kStarfieldLimit)));
  const std::string px = std::to_string(reach) + " pixels";
  std::string t = used == 1 ? "Only 1 of the " + std::to_string(n) + " frames was co-added"
                            : std::to_string(used) + " of the " + std::to_string(n) + " frames were co-added";
  t += ": in " + std::to_string(lost) + " no reference star lay within " + px +
       " of its place in the frame before, and " + (lost == 1 ? "it was" : "they were") +
       " left out (the session log names " + (lost == 1 ? "it" : "them") +
       "): frames are followed only while they move at most that far from one to the next.";
  Putmessage(Str255(t));
}

}  // namespace

UInt8 Coaddpixel(const UInt8* values, SInt32 n, SInt16 mode) {
  if (n < 1) return 255;
  SInt64 sum = 0, squares = 0;
  for (SInt32 k = 0; k < n; ++k) {
    sum += values[k];
    squares += SInt32(values[k]) * values[k];
  }
  const SInt64 m = sum / n;
  // |v - m| <= 2 sqrt(S / n), S the sum of (v - m)^2, is (v - m)^2 n <= 4 S:
  // whole numbers throughout.
  const SInt64 limit = 4 * (squares - 2 * m * sum + n * m * m);
  SInt32 kept = 0, s = 0;
  for (SInt32 k = 0; k < n; ++k) {
    const SInt64 d = values[k] - m;
    if (d * d * n <= limit) {
      ++kept;
      s += values[k];
    }
  }
  return combined(kept, s, SInt32(sum), n, mode);
}

void Coaddrows(const UInt8* const* slices, SInt32 n, SInt32 rowBytes, SInt32 w, SInt32 h, UInt8* out,
               SInt32 outRowBytes, SInt16 mode) {
  if (w <= 0 || h <= 0) return;
  // Row by row, slice by slice: each pass runs along contiguous bytes, and a
  // row of every slice stays in the cache for the second pass. The sums are
  // those of Coaddpixel; past 30,000 slices a square sum could overflow its
  // 32 bits, and the pixel routine is used instead.
  if (n < 1 || n > 30000) {
    std::vector<UInt8> values(size_t(std::max<SInt32>(n, 1)));
    for (SInt32 y = 0; y < h; ++y) {
      if (y % 100 == 0) Showmessage(Str255("Avg < 2 sigma... ") + Realtostring(y, 4, 0) + "/" + Long2str(h));
      UInt8* row = out + SInt64(y) * outRowBytes;
      const SInt64 at = SInt64(y) * rowBytes;
      for (SInt32 x = 0; x < w; ++x) {
        for (SInt32 k = 0; k < n; ++k) values[size_t(k)] = slices[k][at + x];
        row[x] = Coaddpixel(values.data(), n, mode);
      }
    }
    return;
  }
  const size_t cols = static_cast<size_t>(w);
  std::vector<SInt32> sum(cols), squares(cols), mean(cols), limit(cols), kept(cols), s(cols);
  for (SInt32 y = 0; y < h; ++y) {
    if (y % 100 == 0) Showmessage(Str255("Avg < 2 sigma... ") + Realtostring(y, 4, 0) + "/" + Long2str(h));
    const SInt64 at = SInt64(y) * rowBytes;
    std::fill(sum.begin(), sum.end(), 0);
    std::fill(squares.begin(), squares.end(), 0);
    // Bytes may alias anything: the restrict pointers let the loops run in vectors.
    SInt32* __restrict su = sum.data();
    SInt32* __restrict sq = squares.data();
    for (SInt32 k = 0; k < n; ++k) {
      const UInt8* __restrict p = slices[k] + at;
      for (SInt32 x = 0; x < w; ++x) {
        const SInt32 v = p[x];
        su[x] += v;
        sq[x] += v * v;
      }
    }
    // (v - m)^2 n <= 4 S holds, for a whole (v - m)^2, exactly when
    // (v - m)^2 <= floor(4 S / n); S >= 0 as a sum of squares.
    // The quotients are taken in doubles (an integer division is slow):
    // numerators below 2^34 and n below 2^15 leave a fraction of at least
    // 1/n that rounding cannot carry across a whole number, so the floors
    // are the integer quotients.
    const double dn = double(n);
    for (SInt32 x = 0; x < w; ++x) {
      const SInt64 sm = sum[size_t(x)];
      const SInt64 m = SInt64(double(sm) / dn);
      const SInt64 four = 4 * (squares[size_t(x)] - 2 * m * sm + n * m * m);
      mean[size_t(x)] = SInt32(m);
      limit[size_t(x)] = SInt32(std::min(std::floor(double(four) / dn), 65536.0));
    }
    std::fill(kept.begin(), kept.end(), 0);
    std::fill(s.begin(), s.end(), 0);
    const SInt32* __restrict me = mean.data();
    const SInt32* __restrict li = limit.data();
    SInt32* __restrict ke = kept.data();
    SInt32* __restrict ks = s.data();
    for (SInt32 k = 0; k < n; ++k) {
      const UInt8* __restrict p = slices[k] + at;
      for (SInt32 x = 0; x < w; ++x) {
        const SInt32 v = p[x], d = v - me[x];
        const SInt32 keep = d * d <= li[x] ? 1 : 0;
        ke[x] += keep;
        ks[x] += keep * v;
      }
    }
    UInt8* row = out + SInt64(y) * outRowBytes;
    for (SInt32 x = 0; x < w; ++x) row[x] = combined(kept[size_t(x)], s[size_t(x)], sum[size_t(x)], n, mode);
  }
}

bool Doalignandsum() {
  Astroalignok = true;
  if (!Transposergbstacks()) return false;
  const SInt16 n = Numastroimages;
  if (AstroAlignOnStars) {
    PicInfo* g = Astrorgbstack[2];
    front(g);
    Resettoslice(1);
    Refframe = 1;
    for (SInt16 i = 1; i <= n; ++i) {
      Framerotation[i] = 0;
      Framedx[i] = Framedy[i] = 0;
    }
    Frameveto[1] = false;
    if (AutoSelectStars) Autoselectrefstars();
    else Pickrefstars();
    Info = g;
    if (Numrefstars == 0) {
      if (Israwframeset()) Resizeorvwindow(4);
      Updatepicwindow();
      Putmessage("No stars found. Processing aborted.");
      Astroalignok = false;
      return false;
    }
    Findstarfieldshifts();
    const bool done = Alignandcoadd();
    if (done) saynotfollowed(n);
    return done;
  }
  for (SInt16 i = 1; i <= n; ++i) {
    Frameveto[i] = false;
    Framerotation[i] = 0;
    Framedx[i] = Framedy[i] = 0;
  }
  if (AstroAlignUsingCC) Findfftshifts();
  return Alignandcoadd();
}

void Coaddtiffimages(SInt16 mode) {
  struct End {
    ~End() { Coaddingtiffs = false; }
  } end;
  Coaddingtiffs = true;
  AstroCoAddMode = mode;
  if (Npics > 0) {
    Numastroimages = 0;
    for (SInt16 i = 1; i <= Npics; ++i) {
      PicInfo* p = Getinfoforwin(Picwindow[i]);
      if (p && p->StackInfo && p->StackInfo->StackType == 1) {
        if (Numastroimages == kMaxAstroImages) {
          Putmessage(Str255("Only the first ") + Long2str(kMaxAstroImages) + " RGB stacks are co-added.");
          break;
        }
        Astroimagestack[++Numastroimages] = p;
      }
    }
  }
  if (Numastroimages < 2) return;
  Doalignandsum();
}
