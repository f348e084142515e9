#include "stacks/depthoffocus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "measure/distributions.h"
#include "platform/events/events.h"
#include "shell/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

SInt32 roundhalfaway(double v) { return SInt32(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

void Depthoffocusplanes(const std::vector<const UInt8*>& slices, SInt32 sb, UInt8* out, SInt32 ob, SInt32 w,
                        SInt32 h, SInt32 n, SInt32 f, bool weighted, bool (*stop)(SInt32 row)) {
  if (slices.empty() || n < 1 || f < n || w - f <= f || h - f <= f) return;
  // 64-bit sums: 9 · 255² per variance times many slices overflows 32 bits.
  std::vector<SInt64> s1(static_cast<size_t>(w)), s2(static_cast<size_t>(w));
  for (SInt32 y = f; y < h - f; ++y) {
    std::fill(s1.begin(), s1.end(), 0);
    std::fill(s2.begin(), s2.end(), 0);
    for (const UInt8* p : slices) {
      for (SInt32 x = f; x < w - f; ++x) {
        SInt64 var[2];
        const SInt32 spacing[2] = {f, n};
        for (int k = 0; k < 2; ++k) {
          const SInt32 d = spacing[k];
          SInt32 v[9], sum = 0;
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) sum += v[i * 3 + j] = p[(y + (i - 1) * d) * sb + x + (j - 1) * d];
          const SInt32 m = roundhalfaway(sum / 9.0);
          SInt64 q = 1;
          for (SInt32 t : v) q += SInt64(t - m) * (t - m);
          var[k] = q;
        }
        const SInt64 s = std::max(var[0], var[1]);
        const SInt64 c = p[y * sb + x];
        if (weighted) {
          s1[size_t(x)] += s;
          s2[size_t(x)] += s * c;
        } else if (s1[size_t(x)] < s) {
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
      o[x] = UInt8(std::clamp<SInt32>(roundhalfaway(double(s2[size_t(x)]) / double(s1[size_t(x)])), 0, 255));
    if (stop && stop(y)) return;
  }
}

namespace {

SInt32 progressheight = 1;
bool stopat(SInt32 y) {
  Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(progressheight, 32767)));
  return Commandperiod();
}

}  // namespace

void Depthoffocus() {
  if (!Info || Info == NoInfo || !Info->StackInfo) return;
  const SInt32 start = SInt32(TickCount());
  PicInfo* stack = Info;
  const SInt32 ns = stack->StackInfo->nSlices;
  // The settings keep 1 <= n <= f <= 50.
  const SInt32 f = std::clamp<SInt32>(FarLimit, 1, 50), n = std::clamp<SInt32>(NearLimit, 1, f);
  // The copy is of the selection when there is one: the slices are read from its corner.
  SInt32 off = 0;
  if (stack->RoiShowing && stack->RoiType == 1) off = stack->RoiRect.top * stack->RowBytes + stack->RoiRect.left;
  std::vector<const UInt8*> slices;
  for (SInt32 i = 1; i <= ns; ++i) {
    if (!stack->StackInfo->PicBaseH[i] || !*stack->StackInfo->PicBaseH[i]) return;
    slices.push_back(reinterpret_cast<const UInt8*>(*stack->StackInfo->PicBaseH[i]) + off);
  }
  NeedProgress = Selectionbiggerthan(SInt32(std::lround(100.0 / ns + 1)));
  const bool savedLog = SuppressLog;
  SuppressLog = true;
  const Str255 title(std::string(stack->Title.str()) + " Composite");
  if (!Duplicate(title, false)) {
    SuppressLog = savedLog;
    return;
  }
  PicInfo* comp = Info;
  Openprogressbox("Making Composite Image...", NeedProgress);
  progressheight = stack->ImageHeight;
  Depthoffocusplanes(slices, stack->RowBytes, reinterpret_cast<UInt8*>(comp->PixelBase), comp->RowBytes,
                     comp->ImageWidth, comp->ImageHeight,
                     n, f, DOFweightedAvg, stopat);
  Closeprogressbox();
  Updatescreen(comp->PicRect);
  SuppressLog = savedLog;
  Showtime(start, "Depth of Focus", comp->PicRect);
}
