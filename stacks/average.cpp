// Average Slices: a run of slices averaged pixel by pixel over the selected
// rectangle into a new window "Average", with or without a grey-value window.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "state/init.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"

namespace {

// The error text in Averageslices spells out the same number, so both must change together.
constexpr SInt32 kWidestAverage = 9000;

// Dialog 2090; false on Cancel (the settings are then as they were).
bool limitsdialog(SInt32 n) {
  // The dialog writes straight into the global settings as the user types; these copies undo that
  // on Cancel.
  const SInt16 keep[4] = {Avgfirstslice, Avglastslice, Avglowlimit, Avghighlimit};
  DialogPtr d = Getgreydialog(kAverageLimitsDialog);
  if (!d) return false;
  Setdnum(d, 9, Avgfirstslice);
  Setdnum(d, 10, Avglastslice);
  Setdnum(d, 14, Avglowlimit);
  Setdnum(d, 15, Avghighlimit);
  SelectDialogItemText(d, 9, 0, 32767);
  Outlinebutton(d, 1, 16);
  // The first slice must lie strictly before the last, so the dialog does not accept a run of one
  // slice.
  auto valid = [&] {
    return Avgfirstslice >= 1 && Avgfirstslice <= n && Avglastslice >= 1 && Avglastslice <= n &&
           Avgfirstslice < Avglastslice && Avglowlimit >= 0 && Avglowlimit <= 255 && Avghighlimit >= 0 &&
           Avghighlimit <= 255;
  };
  // Clamped before the cast, because a wrapped number could look valid: 65600 would turn into 64,
  // a proper grey value, while 32767 fails the test and keeps OK disabled.
  auto num = [&](SInt16 item) { return SInt16(Limit(Getdnum(d, item), -32768, 32767)); };
  do {
    if (valid()) Enablenmdlogcon(d, 1);
    else Disablenmdlogcon(d, 1);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 9: Avgfirstslice = num(9); break;
      case 10: Avglastslice = num(10); break;
      case 14: Avglowlimit = num(14); break;
      case 15: Avghighlimit = num(15); break;
      case 18: Dohelpbutton(); break;
      default: break;
    }
  } while (!(Itemhit == 1 && valid()) && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  if (!ok) {
    Avgfirstslice = keep[0];
    Avglastslice = keep[1];
    Avglowlimit = keep[2];
    Avghighlimit = keep[3];
  }
  return ok;
}

}  // namespace

// Works row by row through the slices, so it needs sums for one row and not for the whole image.
// On success the new window is the active image; on an error the stack stays active and a running
// macro is aborted.
void Averageslices(SInt16 firstArg, SInt16 countArg) {
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->StackInfo) {
    Puterror("Average Slices requires a stack.");
    Abortmacro();
    return;
  }
  StackInfo* st = stack->StackInfo;
  const SInt32 n = st->nSlices;
  // Limits come from the Option key for a user and from a flag for a macro. In this mode the
  // settings replace both arguments.
  const bool limits = (OptionKeyWasDown && !Macro) || (Macro && Doingavglimitsmacro);
  SInt32 first = firstArg, count = countArg;
  SInt32 low = 0, high = 255;
  if (limits) {
    // The settings outlast the stack they were made for, so they are brought into this stack's
    // range before use.
    Avglowlimit = SInt16(Limit(Avglowlimit, 0, 255));
    Avghighlimit = SInt16(Limit(Avghighlimit, 0, 255));
    Avgfirstslice = SInt16(Limit(Avgfirstslice, 1, n));
    Avglastslice = SInt16(Limit(Avglastslice, 1, n));
    if (!Macro && !limitsdialog(n)) return;
    first = Avgfirstslice;
    count = Avglastslice - Avgfirstslice + 1;
    low = Avglowlimit;
    high = Avghighlimit;
  }
  // A run that does not fit falls back to the whole stack: of 10 slices, 5 from slice 8 would end
  // at 12, so 1 to 10 are taken. This also catches a count of zero or less, which the division
  // further down relies on.
  if (first < 1 || first + count - 1 > n || count < 1) {
    first = 1;
    count = n;
  }
  // Remembered so that a selection made here just to cover the whole image is removed again on
  // every way out.
  const bool selected = stack->RoiShowing;
  if (!selected) Selectall(true);
  const Rect r = stack->RoiRect;
  const SInt32 left = r.left, top = r.top, width = r.right - r.left, height = r.bottom - r.top;
  if (width > kWidestAverage) {
    Puterror("Orvane can't average selections wider than 9000 pixels.");
    if (!selected) Killroi();
    Abortmacro();
    return;
  }
  if (!Newpicwindow("Average", SInt16(width), SInt16(height))) {
    Info = stack;
    if (!selected) Killroi();
    Abortmacro();
    return;
  }
  PicInfo* out = Info;
  out->Changes = true;
  // 32 bits hold the sum of more than 16 million slices at 255, so a sum cannot overflow here.
  std::vector<UInt32> sums(static_cast<size_t>(width));
  std::vector<UInt16> counts(static_cast<size_t>(width));
  const SInt32 last = first + count - 1;
  // The rows done are drawn, and Command-period looked for, once a tick.
  UInt32 tick = TickCount();
  SInt32 undrawn = 0;
  const double perSlice = 1.0 / count;
  for (SInt32 y = top; y < top + height; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    if (limits) std::fill(counts.begin(), counts.end(), UInt16(0));
    // The rows are read straight from the slice blocks: the selection lies inside the image.
    for (SInt32 s = first; s <= last; ++s) {
      Handle h = st->PicBaseH[s];
      if (!h || !*h) continue;
      // The address is taken from the handle anew for each row and slice, and nothing is called
      // between here and the last use of row that could move the block.
      const UInt8* row = reinterpret_cast<const UInt8*>(*h) + ptrdiff_t(y) * stack->RowBytes + left;
      UInt32* sum = sums.data();
      if (!limits) {
        for (SInt32 x = 0; x < width; ++x) sum[x] += row[x];
      } else {
        UInt16* n = counts.data();
        for (SInt32 x = 0; x < width; ++x) {
          const UInt8 v = row[x];
          const bool in = v >= low && v <= high;
          sum[x] += in ? v : 0;
          n[x] = UInt16(n[x] + (in ? 1 : 0));
        }
      }
    }
    UInt8* dst = reinterpret_cast<UInt8*>(out->PixelBase) + ptrdiff_t(y - top) * out->RowBytes;
    if (!limits) {
      // (sum + count div 2) div count; the small bias keeps exact quotients
      // from falling short, and is far below the least remainder.
      const UInt32 half = UInt32(count) / 2;
      // With three slices half is 1: a sum of 301 gives 302 / 3, cut to 100, and a sum of 302
      // gives 303 / 3, which is 101. The cast thus rounds to the nearest value.
      for (SInt32 x = 0; x < width; ++x) dst[x] = UInt8(double(sums[size_t(x)] + half) * perSlice + 1e-7);
    } else {
      for (SInt32 x = 0; x < width; ++x) {
        // Only values inside the limits count: with limits 50 to 200, the values 40, 100 and 120
        // average to 110. A pixel with none inside has a sum of 0, and the divisor 1 makes it 0
        // without dividing by zero.
        const UInt32 c = counts[size_t(x)] == 0 ? 1 : counts[size_t(x)];
        dst[x] = Roundawaybyte(double(sums[size_t(x)]) / c);
      }
    }
    const bool lastRow = y == top + height - 1;
    const UInt32 now = TickCount();
    if (now != tick || lastRow) {
      // Covers just the rows finished since the last update; the last row forces a final one even
      // within the same tick.
      Updatescreen(MakeRect(SInt16(undrawn), 0, SInt16(y - top + 1), SInt16(width)));
      undrawn = y - top + 1;
      tick = now;
      // Stopping leaves only the loop: the cleanup below still runs and the new window keeps the
      // rows done so far.
      if (!lastRow && Commandperiod()) break;
    }
  }
  // Selectslice and Killroi act on the active image, so the stack is made active to get back its
  // current slice and lose the temporary selection before the result takes over.
  Info = stack;
  Selectslice(st->CurrentSlice);
  if (!selected) Killroi();
  Info = out;
  Updatepicwindow();
  Sessionlog("Average Stack Slices");
  if (limits) Sessionlog(Str255("+Low=") + Long2str(low) + " High=" + Long2str(high));
}
