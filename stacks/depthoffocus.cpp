/*
 * Combines a focus series into one composite by measuring the local variance around each pixel in
 * every slice. Depthoffocus takes the settings, collects one pointer per slice, may swap these for
 * median-filtered copies, then has Depthoffocusplanes write over a duplicate of the current image.
 * The dialog edits the shared settings directly and puts them back on Cancel. The progress
 * variables must be set before the planes are combined, because stopat reads them after each row.
 */
#include "stacks/depthoffocus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "measure/distributions.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "process/neighbourhood.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

}  // namespace

void Depthoffocusplanes(const std::vector<const UInt8*>& slices, SInt32 sb, UInt8* out, SInt32 ob, SInt32 w,
                        SInt32 h, SInt32 n, SInt32 f, bool weighted, bool (*stop)(SInt32 row)) {
  // Since f is at least n, a margin of f keeps both samplings inside the slice. With w = 12 and f
  // = 6 no inner column is left, and out stays untouched.
  if (slices.empty() || n < 1 || f < n || w - f <= f || h - f <= f) return;
  // 64-bit sums: 9 · 255² per variance times many slices overflows 32 bits.
  std::vector<SInt64> s1(static_cast<size_t>(w)), s2(static_cast<size_t>(w));
  for (SInt32 y = f; y < h - f; ++y) {
    // The sums cover one row over all slices, so they start afresh for each row.
    std::fill(s1.begin(), s1.end(), 0);
    std::fill(s2.begin(), s2.end(), 0);
    for (const UInt8* p : slices) {
      for (SInt32 x = f; x < w - f; ++x) {
        SInt64 var[2];
        const SInt32 spacing[2] = {f, n};
        for (int k = 0; k < 2; ++k) {
          // The nine samples lie d apart: with d = 6 they are at x - 6, x and x + 6 on rows y - 6,
          // y and y + 6.
          const SInt32 d = spacing[k];
          SInt32 v[9], sum = 0;
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) sum += v[i * 3 + j] = p[(y + (i - 1) * d) * sb + x + (j - 1) * d];
          const SInt32 m = Roundaway(sum / 9.0);
          // Starting at 1 gives even a flat neighbourhood some weight, so the division below never
          // meets a zero sum. Flat slices of 40 and 90 average to 65 when weighted.
          SInt64 q = 1;
          for (SInt32 t : v) q += SInt64(t - m) * (t - m);
          var[k] = q;
        }
        // Taking the larger variance lets detail at either spacing count as sharp.
        const SInt64 s = std::max(var[0], var[1]);
        const SInt64 c = p[y * sb + x];
        if (weighted) {
          // Sharpness 901 with value 200 and sharpness 1 with value 128 give 180328 / 902, rounded
          // to 200.
          s1[size_t(x)] += s;
          s2[size_t(x)] += s * c;
        } else if (s1[size_t(x)] < s) {
          // Only a strictly sharper slice replaces the one held, so ties stay with the earlier
          // slice. Storing s * c lets the same division serve both modes and give back c exactly.
          s1[size_t(x)] = s;
          s2[size_t(x)] = s * c;
        }
      }
    }
    UInt8* o = out + y * ob;
    const UInt8* last = slices.back() + y * sb;
    for (SInt32 x = 0; x < f; ++x) o[x] = last[x];
    for (SInt32 x = w - f; x < w; ++x) o[x] = last[x];
    for (SInt32 x = f; x < w - f; ++x)
      o[x] = Roundawaybyte(double(s2[size_t(x)]) / double(s1[size_t(x)]));
    // Asked once the row is complete; the rows below keep what out held before.
    if (stop && stop(y)) return;
  }
}

namespace {

// The bar runs over the last two thirds when noise removal took the first.
SInt32 progressheight = 1, progressoffset = 0, progressspan = 1;
bool stopat(SInt32 y) {
  Updateprogressbar(SInt16(std::min<SInt32>(y + progressoffset, 32767)),
                    SInt16(std::min<SInt32>(progressspan, 32767)));
  return Commandperiod();
}

// Dialog 3200; false on Cancel, the settings then as they were.
bool dofdialog() {
  const SInt16 keepNear = NearLimit, keepFar = FarLimit;
  const bool keepWeighted = DOFweightedAvg, keepNoise = DOFremoveNoise;
  DialogPtr d = Getgreydialog(kDepthOfFocusDialog);
  if (!d) return false;
  // The far limit is clamped first because it bounds the near one: 8 and 6 become 6 and 6.
  FarLimit = SInt16(std::clamp<SInt32>(FarLimit, 1, 50));
  NearLimit = SInt16(std::clamp<SInt32>(NearLimit, 1, FarLimit));
  Setdnum(d, 9, NearLimit);
  Setdnum(d, 10, FarLimit);
  SelectDialogItemText(d, 9, 0, 32767);
  // A typed number outside 1..50 is shown as the nearest limit.
  auto typed = [&](SInt16 item) {
    const SInt32 v = Getdnum(d, item);
    const SInt32 c = std::clamp<SInt32>(v, 1, 50);
    // An emptied field is left empty, so that a new number can be typed; 70 is rewritten as 50.
    if (c != v && !Getdstring(d, item).empty()) Setdnum(d, item, c);
    return SInt16(c);
  };
  do {
    Setdlogitem(d, 14, DOFweightedAvg);
    Setdlogitem(d, 15, DOFremoveNoise);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 9:
        NearLimit = typed(9);
        // The field just edited wins and pulls the other along: near 8 with far 4 makes both 8.
        if (NearLimit > FarLimit) {
          FarLimit = NearLimit;
          Setdnum(d, 10, FarLimit);
        }
        break;
      case 10:
        FarLimit = typed(10);
        if (FarLimit < NearLimit) {
          NearLimit = FarLimit;
          Setdnum(d, 9, NearLimit);
        }
        break;
      case 14: DOFweightedAvg = !DOFweightedAvg; break;
      case 15: DOFremoveNoise = !DOFremoveNoise; break;
      case 18: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  if (!ok) {
    NearLimit = keepNear;
    FarLimit = keepFar;
    DOFweightedAvg = keepWeighted;
    DOFremoveNoise = keepNoise;
  }
  return ok;
}

// 3 x 3 median-filtered copies of the slices, the stack itself untouched;
// a slice not reached before Command-period keeps its own pixels.
bool denoisedcopies(std::vector<const UInt8*>& slices, SInt32 rowbytes, SInt32 w, SInt32 h,
                    std::vector<std::vector<UInt8>>& store) {
  const SInt32 ns = SInt32(slices.size());
  try {
    // All copies are allocated before any pointer changes, so running out of memory leaves slices
    // as they were. The caller must keep store alive as long as slices is used.
    store.assign(size_t(ns), std::vector<UInt8>(size_t(rowbytes) * size_t(h)));
  } catch (const std::bad_alloc&) {
    store.clear();
    return false;
  }
  const SInt16 keepBackground = BackgroundIndex;
  // Held at 0 while Filterplane runs. The loop is left by break, not return, so that the old value
  // comes back after Command-period too.
  BackgroundIndex = 0;
  Filterparams fp;
  fp.kind = kReduceNoise;
  fp.pad = 0;
  for (SInt32 g = 1; g <= ns; ++g) {
    if (Commandperiod()) break;
    Changeprogresstext(Str255("Removing Noise: " + std::to_string(g) + " of " + std::to_string(ns) + "..."));
    // Counting to 3 * ns makes this pass fill the first third of the bar.
    Updateprogressbar(SInt16(std::min<SInt32>(g, 32767)), SInt16(std::min<SInt32>(3 * ns, 32767)));
    std::vector<UInt8>& c = store[size_t(g - 1)];
    std::memcpy(c.data(), slices[size_t(g - 1)], c.size());
    Filterplane(Pixelplane{c.data(), rowbytes, w, h}, Rect{0, 0, SInt16(h), SInt16(w)}, fp, nullptr,
                [](SInt32) { return true; });
    slices[size_t(g - 1)] = c.data();
  }
  BackgroundIndex = keepBackground;
  return true;
}

}  // namespace

void Depthoffocus() {
  if (!Info || Info == NoInfo || !Info->StackInfo) return;
  if (!Macro && !OptionKeyWasDown && !dofdialog()) return;
  const SInt32 start = SInt32(TickCount());
  PicInfo* stack = Info;
  const SInt32 ns = stack->StackInfo->nSlices;
  // The settings keep 1 <= n <= f <= 50.
  const SInt32 f = std::clamp<SInt32>(FarLimit, 1, 50), n = std::clamp<SInt32>(NearLimit, 1, f);
  // The copy is of the selection when there is one: the slices are read from its corner.
  SInt32 off = 0;
  // A selection at top 10, left 20 with 100 bytes per row starts at offset 1020.
  if (stack->RoiShowing && stack->RoiType == 1) off = stack->RoiRect.top * stack->RowBytes + stack->RoiRect.left;
  std::vector<const UInt8*> slices;
  for (SInt32 i = 1; i <= ns; ++i) {
    if (!stack->StackInfo->PicBaseH[i] || !*stack->StackInfo->PicBaseH[i]) return;
    slices.push_back(reinterpret_cast<const UInt8*>(*stack->StackInfo->PicBaseH[i]) + off);
  }
  NeedProgress = Selectionbiggerthan(Roundaway(100.0 / ns + 1));
  const bool savedLog = SuppressLog;
  SuppressLog = true;
  // Noise is removed from copies of the slices, so the user's stack keeps its pixels.
  std::vector<std::vector<UInt8>> denoised;
  const bool noise = DOFremoveNoise;
  if (noise) {
    Openprogressbox("", NeedProgress);
    // The copies hold whole slices; the selection's corner is found in them again.
    for (auto& sl : slices) sl -= off;
    const bool ok = denoisedcopies(slices, stack->RowBytes, stack->ImageWidth, stack->ImageHeight, denoised);
    Closeprogressbox();
    if (!ok) {
      Putmessage("Not enough memory to do Depth Of Focus compensation.");
      SuppressLog = savedLog;
      return;
    }
    for (auto& sl : slices) sl += off;
  }
  const Str255 title(std::string(stack->Title.str()) + " Composite");
  if (!Duplicate(title, false)) {
    SuppressLog = savedLog;
    return;
  }
  // Duplicate makes the copy current. Its top and bottom f rows are never written, so they keep
  // the duplicated pixels.
  PicInfo* comp = Info;
  Openprogressbox("Making Composite Image...", NeedProgress);
  progressheight = comp->ImageHeight;
  // With noise removal and a height of 400, the bar runs from 200 to 600 of 600.
  progressoffset = noise ? progressheight / 2 : 0;
  progressspan = noise ? 3 * progressheight / 2 : progressheight;
  // Slices are stepped by the whole stack's row bytes even for a selection; only width and height
  // come from the composite.
  Depthoffocusplanes(slices, stack->RowBytes, reinterpret_cast<UInt8*>(comp->PixelBase), comp->RowBytes,
                     comp->ImageWidth, comp->ImageHeight,
                     n, f, DOFweightedAvg, stopat);
  Closeprogressbox();
  Updatescreen(comp->PicRect);
  SuppressLog = savedLog;
  Showtime(start, "Depth of Focus", comp->PicRect);
}
