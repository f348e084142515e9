/*
 * Turns the active three slice stack into a new 8-bit or 24-bit image, with ConvertRGBmode and the
 * Shift and Option keys choosing which. Both converters read the stack through direct row pointers
 * while the new image is the active one, because the line writers take no image argument. Info is
 * therefore switched back and forth: to the stack to bring back its slice, then to the new image,
 * which is left active. Colours reach system-table indexes through small tables built once.
 */
#include "display/rgb.h"

#include <array>
#include <cmath>
#include <vector>

#include "base/numbers.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "morphology/mfarun.h"
#include "platform/events/events.h"
#include "base/companion.h"
#include "text/timing.h"
#include "base/textwindowindex.h"

namespace {
constexpr SInt16 kConvertRgbDialog = 8800;

bool isRgbStack(const PicInfo* p) { return p != NoInfo && p->StackInfo && p->StackInfo->nSlices == 3; }

void markRgb(PicInfo* p) {
  if (p->StackInfo->StackType != 1) {
    p->StackInfo->StackType = 1;
    Updatetitlebar();
  }
}

// Slices count from 1. The address lies inside the handle's block and is good only while that
// block stays where it is, so the converters ask again for each row. x and y are not checked.
const UInt8* sliceRow(const PicInfo* p, SInt32 slice, SInt32 x, SInt32 y) {
  Handle h = p->StackInfo->PicBaseH[slice];
  if (!h || !*h) return nullptr;
  return reinterpret_cast<const UInt8*>(*h) + ptrdiff_t(y) * p->RowBytes + x;
}

// The nearest indexes of every colour: 2^24 answers are too many to keep,
// but each channel's part of the answer depends on few of its values.
struct Table {
  std::array<UInt8, 256> cube6{};  // round(v / 51)
  std::array<UInt8, 256> ramp{};   // round(v / 17)
  // Subtracted from ramp, this numbers the ramp steps that are not cube levels without gaps: k =
  // 1, 2, 4, 5 give 1, 2, 3, 4.
  std::array<UInt8, 256> trunc51{};
  Table() {
    for (int v = 0; v < 256; ++v) {
      cube6[size_t(v)] = UInt8(Roundaway(v / 51.0));
      ramp[size_t(v)] = UInt8(Roundaway(v / 17.0));
      trunc51[size_t(v)] = UInt8(v / 51);
    }
  }
};
const Table& table() {
  static const Table t;
  return t;
}

inline SInt16 indexOf(const Table& t, int r, int g, int b) {
  const int r6 = t.cube6[size_t(r)], g6 = t.cube6[size_t(g)], b6 = t.cube6[size_t(b)];
  int index = 36 * r6 + 6 * g6 + b6;
  const int n = (r6 == 5) + (g6 == 5) + (b6 == 5);
  // Two channels at level 5 leave a single colour, which has a finer ramp of its own. The k <= 13
  // test passes over those two channels, whose k is 14 or 15. With r = 68 and g = b = 255, k is 4
  // and the index 4 - 1 + 214 = 217. Where k is a multiple of 3 the cube already has that step.
  if (n == 2) {
    const int c[3] = {r, g, b};
    const int base[3] = {214, 224, 234};
    for (int i = 0; i < 3; ++i) {
      const int k = t.ramp[size_t(c[i])];
      if (k <= 13 && k % 3 != 0) index = k - t.trunc51[size_t(c[i])] + base[i];
    }
  }
  // Greys are numbered the same way from 244: 17 in all three channels gives 1 - 0 + 244 = 245.
  if (r == g && g == b) {
    const int k = t.ramp[size_t(r)];
    if (k % 3 != 0) index = k - t.trunc51[size_t(r)] + 244;
  }
  // By the cube formula three channels at level 5 would give 215, which is the first step of the
  // red ramp.
  if (n == 3) return 255;
  return SInt16(index);
}

}  // namespace

SInt16 Rgbtosyslutindex(SInt16 r, SInt16 g, SInt16 b) {
  // The tables have 256 entries, so values are pulled into range before they serve as subscripts.
  r = SInt16(std::clamp<int>(r, 0, 255));
  g = SInt16(std::clamp<int>(g, 0, 255));
  b = SInt16(std::clamp<int>(b, 0, 255));
  return indexOf(table(), r, g, b);
}

void Rgbrowtoindexes(const UInt8* r, const UInt8* g, const UInt8* b, UInt8* out, SInt32 count) {
  const Table& t = table();
  for (SInt32 x = 0; x < count; ++x) out[x] = UInt8(indexOf(t, r[x], g[x], b[x]));
}

SInt16 Convertrgbdlog() {
  OptionKeyWasDown = false;
  const SInt16 keep = ConvertRGBmode;
  Displaydialog(kConvertRgbDialog);
  // Without a dialog the answer is the same as Cancel, so the caller stops.
  if (!Dlogref) return 2;
  auto show = [] {
    Setdialogcontrol(7, ConvertRGBmode == 0 ? 1 : 0);
    Setdialogcontrol(8, ConvertRGBmode == 8 ? 1 : 0);
    Setdialogcontrol(9, ConvertRGBmode == 24 ? 1 : 0);
  };
  show();
  do {
    ModalDialog(Filterproc, &Itemhit);
    // A click changes the global mode at once, so that show can display it; Cancel puts the kept
    // value back after the loop.
    if (Itemhit == 7) ConvertRGBmode = 0;
    else if (Itemhit == 8) ConvertRGBmode = 8;
    else if (Itemhit == 9) ConvertRGBmode = 24;
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  if (Itemhit == 2) ConvertRGBmode = keep;
  const SInt16 hit = Itemhit;
  Dismissdialog();
  return hit;
}

void Convertrgbtoimage(bool ask) {
  // Shift takes the other conversion for this one call: mode 8 makes a 24-bit image and mode 24 an
  // 8-bit one. Mode 0 does nothing.
  if (ShiftKeyWasDown) {
    if (ConvertRGBmode == 8) Convertrgbto24bit();
    else if (ConvertRGBmode == 24) Convertrgbto8bit();
    return;
  }
  if (OptionKeyWasDown || (ask && ConvertRGBmode == 0)) {
    if (Convertrgbdlog() == 2) return;
  }
  if (Info == NoInfo || !Info->StackInfo) return;
  // The mode can still be 0 here, when ask is false or the dialog left it so; then no image is
  // made.
  if (ConvertRGBmode == 8) Convertrgbto8bit();
  else if (ConvertRGBmode == 24) Convertrgbto24bit();
}

void Convertrgbto8bit() {
  PicInfo* stack = Info;
  if (!isRgbStack(stack)) {
    Puterror("24 to 8-bit colour conversion requires a three slice (red, green and blue) stack as input.");
    return;
  }
  markRgb(stack);
  OrigInfo = stack;
  const SInt32 keepSlice = stack->StackInfo->CurrentSlice;
  // The new image covers the selection when there is one; its rows are read
  // from the same place of each slice.
  const bool part = stack->RoiShowing && stack->RoiType == 1;
  const SInt32 x0 = part ? stack->RoiRect.left : 0, y0 = part ? stack->RoiRect.top : 0;
  Str255 name = stack->Title + " indexed";
  if (!Duplicate(name, false)) return;
  PicInfo* dst = Info;
  Switchcolortables(Menu::ColorTables::System, true);
  const SInt32 w = dst->ImageWidth;
  std::vector<UInt8> out(static_cast<size_t>(w));
  for (SInt32 y = 0; y < dst->ImageHeight; ++y) {
    const UInt8* r = sliceRow(stack, 1, x0, y0 + y);
    const UInt8* g = sliceRow(stack, 2, x0, y0 + y);
    const UInt8* b = sliceRow(stack, 3, x0, y0 + y);
    // A slice without pixels ends the loop, and the rows below keep what Duplicate put there.
    if (!r || !g || !b) break;
    Rgbrowtoindexes(r, g, b, out.data(), w);
    Putline(0, y, w, out.data());
  }
  Info = stack;
  Resettosliceblind(keepSlice);
  Info = dst;
  Updatepicwindow();
  Sessionlog("Convert RGB To 8-bit");
}

void Convertrgbto24bit() {
  PicInfo* stack = Info;
  if (!isRgbStack(stack)) {
    Putmessage("RGB to 24-bit colour conversion requires a three slice (red, green and blue) stack as input.");
    return;
  }
  markRgb(stack);
  Startticks = SInt32(TickCount());
  OrigInfo = stack;
  const SInt32 keepSlice = stack->StackInfo->CurrentSlice;
  const bool keepOrv = ORVwindow;
  Newwindow24 = true;
  ORVwindow = true;
  const bool ok = Newpicwindow(stack->Title, SInt16(stack->ImageWidth), SInt16(stack->ImageHeight));
  // Both flags are put back before the result is tested, so that a failed window does not leave
  // them changed for the next one.
  Newwindow24 = false;
  ORVwindow = keepOrv;
  if (!ok) {
    Info = stack;
    return;
  }
  PicInfo* dst = Info;
  const SInt32 w = dst->ImageWidth;
  std::vector<UInt8> out(size_t(w) * 4);
  for (SInt32 y = 0; y < dst->ImageHeight; ++y) {
    const UInt8* r = sliceRow(stack, 1, 0, y);
    const UInt8* g = sliceRow(stack, 2, 0, y);
    const UInt8* b = sliceRow(stack, 3, 0, y);
    if (!r || !g || !b) break;
    for (SInt32 x = 0; x < w; ++x) {
      // Four bytes a pixel, the first one 0. Slices hold 0 for full intensity, so each value is
      // inverted: 0, 255, 255 becomes 0, 255, 0, 0, a pure red.
      out[size_t(4 * x)] = 0;
      out[size_t(4 * x + 1)] = UInt8(255 - r[x]);
      out[size_t(4 * x + 2)] = UInt8(255 - g[x]);
      out[size_t(4 * x + 3)] = UInt8(255 - b[x]);
    }
    Putline24(0, y, w, out.data());
  }
  Info = stack;
  Resettosliceblind(keepSlice);
  Info = dst;
  // The stack may go only now that its rows are read and its slice is reset; its pointer must not
  // be used after this block.
  if (Openonly24 && stack->Wptr) {
    // A stack with unsaved changes gets its save question.
    if (stack->Changes) {
      Closeawindow(stack->Wptr);
    } else {
      Getridofwindow(stack);
    }
    Info = dst;
  }
  // 28 characters and the three of "-24" make 31; a longer title stays as it is.
  if (dst->Title.length() < 29) Addbeforefilesuffix("-24");
  if (!Browsing && !Batch && !Stacking && !Doingblinkcomp) {
    Resizetolimits();
    Movebacktohome();
  }
  Updatepicwindow();
  Showtime(Startticks, "Convert RGB To 24-bit", dst->PicRect);
}
