/*
 * Turns the orientation slices of a KVP stack into a map of grain boundaries, and such a map into
 * a picture with one colour per grain. Makegrainmap checks the stack link and picks one of two
 * methods; both build a boundary image and hand it to finishMap for thinning, measuring and
 * saving. Flattengrains later starts from that map, outlines each grain in it and averages the
 * stack's orientations inside the outline. Nearly every image operation called here works on the
 * current window Info, which is why Info is set again and again between steps.
 */
#include "polarisation/grains.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/numbers.h"
#include "display/tools.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "fileio/import/importcalib.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/readouts.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "polarisation/colourkey.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/misorientation.h"
#include "polarisation/orientation.h"
#include "polarisation/readout.h"
#include "display/slicepixels.h"
#include "polarisation/stereo.h"
#include "process/background.h"
#include "process/binary.h"
#include "process/copies.h"
#include "process/filter.h"
#include "process/pointops.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The pairs of offsets whose misorientation the gradient method sums.
constexpr SInt32 kPairs[8][4] = {{0, -3, 0, 3},  {1, -3, -1, 3}, {2, -2, -2, 2}, {3, -1, -3, 1},
                                 {3, 0, -3, 0},  {3, 1, -3, -1}, {2, 2, -2, -2}, {1, 3, -1, -3}};

// Starts the clock and silences log and messages for one run. The destructor lifts the silence on
// every return path, early failures included. It sets the flags to false rather than to their
// former values, so two of these must not be nested.
struct Runflags {
  Runflags() {
    Startticks = SInt32(TickCount());
    Doingkestra = SuppressLog = Suppressmessages = true;
    Clearinfowindow();
  }
  ~Runflags() { Doingkestra = SuppressLog = Suppressmessages = false; }
};

UInt8* pixelRow(PicInfo* p, SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes; }

void invertPixels(PicInfo* p) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* r = pixelRow(p, y);
    for (SInt32 x = 0; x < p->ImageWidth; ++x) r[x] = UInt8(255 - r[x]);
  }
  p->Changes = true;
}

void thicken(PicInfo* p) { Thickenpixels(reinterpret_cast<UInt8*>(p->PixelBase), p->RowBytes, p->ImageWidth, p->ImageHeight); }

// The four thin-out passes, the border grains removed, the grains measured,
// the map offered for saving.
void finishMap(PicInfo* map, const char* timing) {
  for (int pass = 1; pass <= 4; ++pass) {
    Showininfo(Str255("Thicken/Skeleton/Prune\r\rPass " + std::to_string(pass)));
    Info = map;
    thicken(map);
    Makeskeleton();
    Info = map;
    Pruneskeleton();
    Info = map;
  }
  thicken(map);
  invertPixels(map);
  // The frame and every grain that touches it become white like the boundaries.
  const SInt16 fore = ForegroundIndex;
  // The fill value 0 equals the boundaries only because the map has just been inverted (255 lines
  // became 0), so the inversion must come first. The user's foreground colour is borrowed for the
  // fill and put back after it.
  ForegroundIndex = 0;
  Point corner = MakePoint(1, 1);
  Offscreentoscreen(corner);
  Dofill(corner);
  ForegroundIndex = fore;
  Info = map;
  Showininfo("Analysing Grain Sizes");
  SInt32 count = 0;
  Doparticleanalysisxy(-1, 10, 999999, count);
  Info = map;
  Killroi();
  Smooth();
  Info = map;
  map->LutStart = 48;
  map->LutEnd = 207;
  Updatelut();
  Applylookuptable();
  Info = map;
  // An 8-bit map bears this kind as well; Flattengrains looks for it and uses the pixel depth to
  // tell a map from a picture it has already flattened.
  map->KestraKind = kKind24bit;
  Removezcalib();
  Updatepicwindow();
  PicInfo* stack = map->KestraLinks[kAzIncStack];
  // The map is offered in the folder of its stack while that is open, else in the folder last
  // used.
  FSSpec folder = stack && Infoexists(stack) ? stack->SourceFile : FileSpec;
  FileSpec = folder;
  FileSpec.name = Freegrainname(folder, map->Title);
  // A map of border grains alone is blank: say why before it is offered.
  if (count == 0) {
    // Messages are off during a run, so they are let through for this one only.
    Suppressmessages = false;
    Putmessage("No grain lies wholly inside the image: grains that touch its border are left out of the map.");
    Suppressmessages = true;
  }
  Saveaswhat = 0;
  Saveas(FSSpec{0, 0, FileSpec.name});
  // The flags are cleared here because the caller's Runflags is still alive when Showtime reports.
  Doingkestra = SuppressLog = Suppressmessages = false;
  Showtime(Startticks, timing, map->PicRect);
}

}  // namespace

// Reads up to three pixels away in each direction without a bounds check, so x must lie in 3 to w
// - 4, and y likewise within the height. Dividing the sum of eight angles by 4 gives about twice
// their mean: eight angles of 10 make 80, and 82 div 4 is 20. Sums from 1018 upwards give 255.
UInt8 Localgradient(const UInt8* a, const UInt8* i, SInt32 w, SInt32 x, SInt32 y) {
  SInt32 sum = 0;
  for (const auto& q : kPairs) {
    const ptrdiff_t p1 = ptrdiff_t(y + q[1]) * w + x + q[0], p2 = ptrdiff_t(y + q[3]) * w + x + q[2];
    sum += Misorangle(a[p1], i[p1], a[p2], i[p2]);
  }
  return UInt8(std::clamp<SInt32>((sum + 2) / 4, 0, 255));
}

void Thickenpixels(UInt8* px, SInt32 rowbytes, SInt32 w, SInt32 h) {
  if (!px || w <= 0 || h <= 0) return;
  // Each pass reads the image as it was before the pass.
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* r = px + ptrdiff_t(y) * rowbytes;
    // Going from right to left, the left neighbour is still unchanged: 0 255 0 0 becomes 0 255 255
    // 0. The other direction would smear the 255 to the end of the row.
    for (SInt32 x = w - 1; x >= 1; --x) r[x] |= r[x - 1];
  }
  // Bottom row first for the same reason. After both passes a single pixel has become a 2 x 2
  // block.
  for (SInt32 y = h - 1; y >= 1; --y) {
    UInt8* r = px + ptrdiff_t(y) * rowbytes;
    const UInt8* above = r - rowbytes;
    for (SInt32 x = 0; x < w; ++x) r[x] |= above[x];
  }
}

Str63 Freegrainname(const FSSpec& folder, const Str255& title) {
  const Str63 base = Kestrafilename(title, "");
  FSSpec s = folder;
  s.name = base;
  // Each number is added to the base name, not to the previous try. The test comes before each new
  // number, so the name with 9 is returned untested.
  for (int k = 2; k <= 9 && Fileexists(s); ++k) s.name = Kestrafilename(Str255(base), Str255(std::to_string(k)));
  return s.name;
}

// One misorientation image gives each pixel a single angle to its reference, so two grains at the
// same angle show no boundary there. Seven references make it likely that others separate them.
// The current image must already have passed Azincstackinvalid, as the stack link is followed
// unchecked.
PicInfo* Makegrainmapfrommois() {
  Runflags run;
  PicInfo* stack = Info->KestraLinks[kAzIncStack];
  struct Reference {
    SInt32 az, inc;
    const char* text;
  };
  constexpr Reference refs[7] = {{0, 0, "Make Misorientation wrt H"}, {90, 90, "Make Misorientation wrt E"},
                                 {0, 90, "Make Misorientation wrt N"}, {45, 54, "Make Misorientation"},
                                 {135, 54, "Make Misorientation"},     {225, 54, "Make Misorientation"},
                                 {315, 54, "Make Misorientation"}};
  PicInfo* edges[7] = {};
  auto closeEdges = [&] {
    for (PicInfo* e : edges)
      if (e && Infoexists(e)) Getridofwindow(e);
  };
  for (int k = 0; k < 7; ++k) {
    Showininfo(refs[k].text);
    Info = stack;
    PicInfo* m = Makemoi(refs[k].az, refs[k].inc);
    // Without its MOI the filters below would work on the stack itself.
    if (!m) {
      closeEdges();
      if (Infoexists(stack)) Info = stack;
      return nullptr;
    }
    edges[k] = m;
    Info = m;
    Applyenhancecontrast();
    Hybridmedianfilter();
    Hybridmedianfilter();
    Smooth();
    Dofindedges5x5();
    Info = m;
    Enablethresholding(Roundaway16(Imagemeanpixval(m)));
    Applylookuptable();
    Info = m;
    Medianfilter();
    Medianfilter();
    Doerosionwithcount(4);
    Doerosionwithcount(4);
    // The edge images are scrap, so they are marked as having nothing to save.
    m->Changes = false;
    Info = stack;
  }
  Info = stack;
  // With a selection showing, the copy could cover only part of the image, and its pixel (x, y)
  // would no longer match that of the edge images.
  stack->RoiShowing = false;
  const SInt16 before = Npics;
  // If no new window became current, Info would still be the stack, and the loop below would write
  // over its orientations.
  const bool made = Duplicate(Str255(Kestraprefix) + "grain", false) && Npics > before && Info != stack;
  if (!made) {
    if (!Infoexists(Info)) Info = stack;
    return nullptr;
  }
  PicInfo* map = Info;
  const SInt32 w = map->ImageWidth, h = map->ImageHeight;
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* out = pixelRow(map, y);
    for (SInt32 x = 0; x < w; ++x) {
      SInt32 sum = 0;
      // Two marked edges give 510, above the limit of 500; a single one gives 255 and is dropped
      // as noise. An edge image smaller than the map adds nothing outside its own area.
      for (PicInfo* e : edges)
        if (x < e->ImageWidth && y < e->ImageHeight) sum += pixelRow(e, y)[x];
      out[x] = Combinedboundary(sum);
    }
  }
  closeEdges();
  Info = map;
  Clearborder(10);
  Resizetolimits();
  Staggerimage(2);
  finishMap(map, "Make Grain Map");
  return map;
}

PicInfo* Makegrainmapfromogis() {
  Runflags run;
  // The key has served to choose this method; cleared, it cannot also alter a later step that
  // reads it.
  OptionKeyWasDown = false;
  PicInfo* source = Info;
  PicInfo* stack = source->KestraLinks[kAzIncStack];
  if (source->ImageWidth != stack->ImageWidth || source->ImageHeight != stack->ImageHeight) return nullptr;
  // The whole image, so that the map's pixels lie over the stack's.
  source->RoiShowing = false;
  if (!Duplicateoffscreen(Str255(Kestraprefix) + "grain") || Info == source) {
    if (!Infoexists(Info)) Info = source;
    return nullptr;
  }
  PicInfo* map = Info;
  const SInt32 w = map->ImageWidth, h = map->ImageHeight;
  // The orientations, row after row without the rows' padding.
  std::vector<UInt8> az(size_t(w) * size_t(h)), inc(az.size());
  // Localgradient takes w as the row length, so the slices are packed first. A row that cannot be
  // had stays 0.
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* ra = Slicerow(stack, 1, y);
    const UInt8* ri = Slicerow(stack, 2, y);
    if (ra && ri) std::copy(ra, ra + w, az.begin() + ptrdiff_t(y) * w), std::copy(ri, ri + w, inc.begin() + ptrdiff_t(y) * w);
  }
  Openprogressbox("Calculating misorientation values...", true);
  // The margin of three keeps the offsets of Localgradient inside the arrays; an image under 7
  // pixels high or wide gets no values at all.
  for (SInt32 y = 3; y <= h - 4; ++y) {
    if (y % 10 == 0) Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(h, 32767)));
    UInt8* out = pixelRow(map, y);
    for (SInt32 x = 3; x <= w - 4; ++x) out[x] = Localgradient(az.data(), inc.data(), w, x, y);
  }
  Info = map;
  Clearborder(10);
  Resizetolimits();
  Staggerimage(2);
  Closeprogressbox();
  Info = map;
  Medianfilter();
  Removezcalib();
  Subback2d(15);
  Info = map;
  Medianfilter();
  Info = map;
  // The cut is the median of the image here, where the other method uses the mean.
  Enablethresholding(Roundaway16(Imagemedianpixval(map)));
  Applylookuptable();
  Info = map;
  Medianfilter();
  finishMap(map, "Make Grain Map");
  return map;
}

void Makegrainmap() {
  // This check is what allows both methods to follow the stack link directly.
  if (Azincstackinvalid()) return;
  if (OptionKeyWasDown) Makegrainmapfromogis();
  else Makegrainmapfrommois();
}

bool Make24bitimage() {
  if (Azincstackinvalid()) return false;
  PicInfo* source = Info;
  PicInfo* stack = source->KestraLinks[kAzIncStack];
  // Newpicwindow takes the window's type from these globals, so they are set around this one call
  // and cleared whether or not it succeeds.
  Newwindow24 = ORVwindow = true;
  const bool made = Newpicwindow(Getprefixfromname(source->Title) + "tiff", SInt16(source->ImageWidth), SInt16(source->ImageHeight)) &&
                    Info != source && Info != NoInfo;
  Newwindow24 = ORVwindow = false;
  if (!made) {
    if (!Infoexists(Info)) Info = source;
    return false;
  }
  PicInfo* p = Info;
  p->isKVPstack = false;
  p->KestraValue = KestraUseCLUT;
  p->ScanStepX = source->ScanStepX;
  p->ScanStepY = source->ScanStepY;
  p->XYUnit = source->XYUnit;
  Doxycalib();
  p->Changes = true;
  // Acts on the current image, so it must follow the creation. The new window stays current, and
  // Flattengrains picks it up from Info.
  Setkestrakind(kKind24bit, stack);
  return true;
}

namespace {

// The mean of entries 1..m of the orientation list: the convention whose
// mean dot product is larger, then again from the last mean while three or
// more orientations were reversed.
void grainMean(SInt32 m) {
  SInt32 az, inc, flipped;
  double d180, d360;
  // The first estimate starts from the middle entry: 3 of 5, or 1 of 1.
  const SInt32 r = (m + 1) / 2;
  Calcmeanazinc(m, r, 180, az, inc, flipped, d180);
  Calcmeanazinc(m, r, 360, az, inc, flipped, d360);
  const SInt32 mode = d180 > d360 ? 180 : 360;
  // Run again even when 360 wins, which it also does on a tie, so that the outputs belong to the
  // chosen mode.
  Calcmeanazinc(m, r, mode, az, inc, flipped, d180);
  // The limit of eight ends the loop should the reversals never drop below three.
  for (int k = 0; k < 8 && flipped >= 3 && az != -99; ++k) Calcmeanazinc(m, 0, mode, az, inc, flipped, d180);
  Meanazi = az;
  Meaninc = inc;
}

}  // namespace

void Flattengrains() {
  Startticks = SInt32(TickCount());
  PicInfo* map = Info;
  // Flattened images carry the grain maps' kind too: only an 8-bit map is one.
  if (!map || map == NoInfo || map->KestraKind != kKind24bit || Is24bit(map) || map->StackInfo) return;
  SuppressLog = Suppressmessages = true;
  Clearinfowindow();
  SInt32 n = 0;
  Doparticleanalysisxy(128, 1, 99999, n);
  Info = map;
  // Copied because Xinside and Yinside are globals that later measuring could refill while the
  // loop below still needs these points.
  const std::vector<single> xs = Xinside, ys = Yinside;
  Enablethresholding(126);
  Applylookuptable();
  Info = map;
  Showininfo("Flattening Grain Map...");
  if (!Make24bitimage()) {
    SuppressLog = Suppressmessages = false;
    return;
  }
  PicInfo* flat = Info;
  Setthiswindowtitle(Removesuffix(flat->Title) + ".fgrain");
  Resizetolimits();
  Staggerimage(3);
  flat->KestraValue = 1;
  // Make24bitimage has succeeded with the map current, so the map's link has passed
  // Azincstackinvalid.
  PicInfo* stack = map->KestraLinks[kAzIncStack];
  const SInt32 w = std::min(map->ImageWidth, stack->ImageWidth), h = std::min(map->ImageHeight, stack->ImageHeight);
  // Grains count from 1 and entry 0 is unused, so a list of 11 entries holds 10 grains.
  const SInt32 grains = std::min<SInt32>(n, SInt32(std::min(xs.size(), ys.size())) - 1);
  for (SInt32 g = 1; g <= grains; ++g) {
    Info = map;
    // The point goes in as vertical, then horizontal. The outline becomes the map's selection,
    // whose region then decides which pixels belong to the grain.
    Autooutline(MakePoint(Roundaway16(ys[size_t(g)]), Roundaway16(xs[size_t(g)])));
    if (!map->RoiShowing || !map->RoiRgn) continue;
    const Rect r = map->RoiRect;
    const SInt32 top = std::max<SInt32>(r.top, 0), left = std::max<SInt32>(r.left, 0);
    const SInt32 bottom = std::min<SInt32>(r.bottom, h - 1), right = std::min<SInt32>(r.right, w - 1);
    SInt32 m = 0;
    for (SInt32 y = top; y <= bottom; ++y) {
      const UInt8* a = Slicerow(stack, 1, y);
      const UInt8* i = Slicerow(stack, 2, y);
      if (!a || !i) continue;
      for (SInt32 x = left; x <= right; ++x) {
        if (!PtInRgn(MakePoint(SInt16(y), SInt16(x)), map->RoiRgn)) continue;
        // Entries also start at 1. Once m reaches kAzincsamples - 1, further pixels replace that
        // last entry instead of running past the list.
        if (m < kAzincsamples - 1) ++m;
        Azival[m] = a[x];
        Incval[m] = i[x];
      }
    }
    if (m == 0) continue;
    grainMean(m);
    SInt16 red, green, blue;
    const UInt32 colour = Azinctorgb(Meanazi, Meaninc, 1, red, green, blue);
    // The same bounds and region test as in the sampling, so exactly the grain's own pixels are
    // coloured, at four bytes each.
    for (SInt32 y = top; y <= bottom; ++y) {
      UInt8* row = pixelRow(flat, y);
      for (SInt32 x = left; x <= right; ++x)
        if (PtInRgn(MakePoint(SInt16(y), SInt16(x)), map->RoiRgn)) std::memcpy(row + ptrdiff_t(x) * 4, &colour, 4);
    }
    if (g % 25 == 0) {
      Info = flat;
      Updatepicwindow();
    }
  }
  Info = map;
  Killroi();
  Info = flat;
  Updatepicwindow();
  SuppressLog = Suppressmessages = false;
  Showtime(Startticks, "Flatten Grains", flat->PicRect);
}
