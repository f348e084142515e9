// RGB and HSV stacks: an empty RGB stack for callers to fill, three images
// made one RGB stack, 8-bit colour images split into RGB stacks, RGB stacks
// turned into HSV in place, and red, green and blue stacks merged into 8-bit
// colour images. Slices hold 255 minus the channel's intensity.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// Slice numbers count from 1. A null handle, or one whose block is gone, gives nullptr, so callers
// test the result before they touch pixels.
UInt8* sliceBase(const PicInfo* p, SInt32 slice) {
  Handle h = p->StackInfo->PicBaseH[slice];
  return h && *h ? reinterpret_cast<UInt8*>(*h) : nullptr;
}

UInt8 high(UInt16 v) { return UInt8(v >> 8); }

// The title every slice shows when it is stepped to.
void retitle(PicInfo* p, const Str255& title) {
  // The window and each slice record hold a title of their own, so both are rewritten. The loop
  // ends at MaxSliceRecs because a stack may have more slices than records.
  p->Title = Str31(title);
  if (p->StackInfo)
    for (SInt32 i = 1; i <= std::min<SInt32>(p->StackInfo->nSlices, MaxSliceRecs); ++i)
      if (p->StackInfo->SliceRecs[i].Valid) p->StackInfo->SliceRecs[i].Title = Str31(title);
  Updatetitlebar();
}

// Updatescreen is given only a rectangle, so Info is pointed at p first. Row bottom is not
// included: callers pass the last finished row plus one.
void showRows(PicInfo* p, SInt32 top, SInt32 bottom) {
  Info = p;
  Updatescreen(MakeRect(SInt16(top), 0, SInt16(bottom), SInt16(p->ImageWidth)));
}

}  // namespace

// Duplicates the current image, makes the copy a stack and adds two slices, leaving the
// three-slice result in Info. The && chain stops at the first step that fails.
bool Makergbstack(const Str255& title) {
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  bool ok = Duplicate(title, false) && Makestackfromwindow();
  PicInfo* copy = Info;
  if (ok && !(Addslice(false) && Addslice(false))) {
    ok = false;
    // Changes is cleared before closing, so the half-built copy goes away as an unmodified window.
    copy->Changes = false;
    Closeawindow(copy->Wptr);
  }
  if (ok) copy->StackInfo->StackType = 1;  // red, green, blue
  SuppressLog = keepLog;
  return ok;
}

// The red window itself becomes the stack. Green and blue are copied into added slices and their
// windows are then disposed of, so the caller must not use those two pointers after success.
bool Imagestorgbstack(PicInfo* red, PicInfo* green, PicInfo* blue) {
  if (!Infoexists(red) || !Infoexists(green) || !Infoexists(blue)) return false;
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Info = red;
  SelectWindow(red->Wptr);
  if (!Makestackfromwindow()) {
    SuppressLog = keepLog;
    return false;
  }
  for (PicInfo* c : {green, blue}) {
    // Addslice works on the current image, so Info goes back to red on each pass. The size test
    // keeps the copy of red->ImageSize bytes from reading past the end of a smaller source.
    Info = red;
    if (Addslice(false) && c->PixelBase && c->ImageSize >= red->ImageSize)
      std::memcpy(red->PixelBase, c->PixelBase, size_t(red->ImageSize));
  }
  Getridofwindow(green);
  Getridofwindow(blue);
  Info = red;
  SelectWindow(red->Wptr);
  Resettoslice(1);
  red->StackInfo->StackType = 1;
  Updatetitlebar();
  SuppressLog = keepLog;
  return true;
}

void Converteightbitcolortorgb() {
  PicInfo* src = Info;
  if (src == NoInfo) return;
  if (Isgrayscalelut()) {
    Puterror("8-bit color to RGB conversion requires an 8-bit color image.");
    return;
  }
  Killroi();
  // Makergbstack leaves the new stack in Info, so p below is the copy and src keeps its pixels.
  if (!Makergbstack(Str255(src->Title) + " (RGB)")) return;
  PicInfo* p = Info;
  Loadlut(p->CTable);
  // Slices hold 255 minus the channel: entry 0 stays white and 255 black.
  UInt8 red[256], green[256], blue[256];
  for (int i = 0; i < 256; ++i) {
    // A red component of 0xC000 has the high byte 192 and is stored as 63.
    red[i] = UInt8(255 - high(p->CTable[i].rgb.red));
    green[i] = UInt8(255 - high(p->CTable[i].rgb.green));
    blue[i] = UInt8(255 - high(p->CTable[i].rgb.blue));
  }
  red[0] = green[0] = blue[0] = 0;
  red[255] = green[255] = blue[255] = 255;
  UInt8* s1 = sliceBase(p, 1);
  UInt8* s2 = sliceBase(p, 2);
  UInt8* s3 = sliceBase(p, 3);
  if (!s1 || !s2 || !s3) return;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* r1 = s1 + ptrdiff_t(y) * p->RowBytes;
    UInt8* r2 = s2 + ptrdiff_t(y) * p->RowBytes;
    UInt8* r3 = s3 + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      // Slice 1 is both the input, still holding colour indexes, and the red output. The index
      // must be read before r1[x] is overwritten.
      const UInt8 v = r1[x];
      r1[x] = red[v];
      r2[x] = green[v];
      r3[x] = blue[v];
    }
  }
  p->StackInfo->CurrentSlice = 1;
  Selectslice(1);
  p->StackInfo->StackType = 1;
  Updatetitlebar();
  // The slices now hold intensities instead of indexes, so the image's colour table no longer fits
  // them.
  Resetgraymap();
  Updatepicwindow();
}

namespace {

// Hue, saturation and brightness bytes of one pixel of an RGB stack.
void Rgbtohsvpixel(UInt8 red, UInt8 green, UInt8 blue, UInt8& hue, UInt8& sat, UInt8& bright) {
  // Undoes the inversion of the slices, so that larger means brighter in the sums below.
  const SInt32 r = 255 - red, g = 255 - green, b = 255 - blue;
  const SInt32 mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Black has mx 0 and skips the division. Adding mx / 2 rounds to nearest: 200, 100, 50 gives
  // (150 * 255 + 100) / 200 = 191.
  const SInt32 s = mx == 0 ? 0 : ((mx - mn) * 255 + mx / 2) / mx;
  SInt32 h = 1;
  if (s != 0) {
    const SInt32 d = mx - mn;
    // s is above 0 only when d is, so d can divide. Each primary is the centre of a sector
    // reaching 85 to either side, at 0, 170 and 340 on a circle of 510 that is then halved.
    // Intensities 200, 100, 50 give 50 * 85 / 150 = 28, hue 14; swapping green and blue gives -14,
    // which wraps to 241.
    if (r == mx) h = (g - b) * 85 / d;
    else if (g == mx) h = (b - r) * 85 / d + 170;
    else h = (r - g) * 85 / d + 340;
    h /= 2;
    if (h < 0) h += 255;
    // Hue stays within 1..254, clear of the white entry 0 and the black entry 255. Pure red and
    // greys both get 1.
    if (h == 0) h = 1;
  }
  hue = UInt8(h);
  sat = UInt8(s);
  // Brightness is stored inverted like the RGB slices, while saturation is not.
  bright = UInt8(255 - mx);
}

}  // namespace

void Convertrgbtohsv() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (!p->StackInfo || p->StackInfo->nSlices != 3) {
    Puterror("RGB to HSV color conversion requires a three slice(red, green and blue) stack as input.");
    return;
  }
  if (p->Changes && Putmessagewithcancel("RGB to HSV color conversion is undoable.") == 2) return;
  Killroi();
  p->StackInfo->CurrentSlice = 1;
  Selectslice(1);
  Updatepicwindow();
  Switchcolortables(Menu::ColorTables::Spectrum, true);
  Info = p;
  retitle(p, "HSV");
  Showwatch();
  UInt8* s1 = sliceBase(p, 1);
  UInt8* s2 = sliceBase(p, 2);
  UInt8* s3 = sliceBase(p, 3);
  if (!s1 || !s2 || !s3) return;
  SInt32 shown = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* r1 = s1 + ptrdiff_t(y) * p->RowBytes;
    UInt8* r2 = s2 + ptrdiff_t(y) * p->RowBytes;
    UInt8* r3 = s3 + ptrdiff_t(y) * p->RowBytes;
    // The three inputs are passed by value, so the outputs can overwrite the same bytes.
    for (SInt32 x = 0; x < p->ImageWidth; ++x) Rgbtohsvpixel(r1[x], r2[x], r3[x], r1[x], r2[x], r3[x]);
    // Row 0 is shown first, then rows 1 to 10, and so on. The call after the loop shows the rows
    // left over.
    if (y % 10 == 0) {
      showRows(p, shown, y + 1);
      shown = y + 1;
    }
  }
  showRows(p, shown, p->ImageHeight);
  Selectslice(1);
  p->StackInfo->StackType = 3;
  p->Changes = true;
  Updatetitlebar();
  Whattoundo = 0;
  Updatepicwindow();
}

namespace {

// Judges a stack by entry 127 of its colour table: one component must be strong and the other two
// almost zero. A grey entry, with equal components, is no channel, and a stack can pass for one
// channel at most.
bool isChannel(const PicInfo* p, int which) {
  const RGBColor& c = p->CTable[127].rgb;
  const UInt16 v[3] = {c.red, c.green, c.blue};
  const int o1 = (which + 1) % 3, o2 = (which + 2) % 3;
  return v[which] > 10000 && v[o1] < 100 && v[o2] < 100;
}

// A missing stack counts as the same size, so an absent blue passes and an absent red or green
// gets its own message later.
bool sameSize(const PicInfo* a, const PicInfo* b) {
  return !a || !b ||
         (a->ImageWidth == b->ImageWidth && a->ImageHeight == b->ImageHeight &&
          a->StackInfo->nSlices == b->StackInfo->nSlices);
}

}  // namespace

void Mergergbstacks() {
  const SInt32 start = SInt32(TickCount());
  PicInfo* ch[3] = {nullptr, nullptr, nullptr};
  static const char* kMarks[3] = {"-R", "-G", "-B"};
  // Titles give a first guess, the later window winning a tie; the second loop lets colour tables
  // overrule it.
  for (SInt32 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p || !p->StackInfo) continue;
    for (int c = 0; c < 3; ++c)
      if (p->Title.str().find(kMarks[c]) != std::string::npos) ch[c] = p;
  }
  for (SInt32 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p || !p->StackInfo) continue;
    for (int c = 0; c < 3; ++c) {
      if (!isChannel(p, c)) continue;
      // A stack whose table says otherwise is no longer the channel its title named.
      for (int o = 0; o < 3; ++o)
        if (ch[o] == p) ch[o] = nullptr;
      ch[c] = p;
    }
  }
  if (!sameSize(ch[0], ch[1]) || !sameSize(ch[0], ch[2]) || !sameSize(ch[1], ch[2])) {
    Putmessage("Cannot merge RGB stacks of different sizes.");
    return;
  }
  if (!ch[0] || !ch[1]) {
    Putmessage("Cannot merge stacks. Expecting either   Red+Green or Red+Green+Blue stacks.");
    return;
  }
  Messagestr = Str255("Red = ") + ch[0]->Title + "\r" + "Grn = " + ch[1]->Title + "\r";
  if (ch[2]) Messagestr += Str255("Blu = ") + ch[2]->Title + "\r";
  // Messagestr is shared, so its text is kept here for the message of each slice.
  const Str255 found = Messagestr;
  PicInfo* red = ch[0];
  Info = red;
  if (red->Wptr) SelectWindow(red->Wptr);
  const bool progress = Biggerthanmpix(1);
  Openprogressbox("Merging RGB Stacks...", progress);
  const SInt32 n = red->StackInfo->nSlices;
  Makesubstack(1, SInt16(n));
  PicInfo* m = Info;
  // An unchanged Info means that no substack was made.
  if (m == red || m == NoInfo) {
    Closeprogressbox();
    return;
  }
  retitle(m, "Merged Stack");
  Updatewindowsmenuitem();
  Rgbinfo = m;
  Switchcolortables(Menu::ColorTables::System, true);
  Info = m;
  // The table's entries 1..255 as bytes, for the nearest-colour search.
  SInt32 tr[256], tg[256], tb[256];
  for (int i = 0; i < 256; ++i) {
    tr[i] = high(m->CTable[i].rgb.red);
    tg[i] = high(m->CTable[i].rgb.green);
    tb[i] = high(m->CTable[i].rgb.blue);
  }
  // Many pixels share colours: the answers found so far are kept.
  std::vector<UInt8> memo(size_t(1) << 24, 0);
  auto nearest = [&](SInt32 R, SInt32 G, SInt32 B, bool withBlue) {
    const size_t key = (size_t(R) << 16) | (size_t(G) << 8) | size_t(withBlue ? B : 0);
    // Zero can mark a colour not yet searched because the search begins at entry 1 and never
    // answers 0.
    if (UInt8 known = memo[key]) return known;
    SInt32 best = 1, bestd = 0x7fffffff;
    for (SInt32 i = 1; i <= 255; ++i) {
      const SInt32 d = std::abs(R - tr[i]) + std::abs(G - tg[i]) + (withBlue ? std::abs(B - tb[i]) : tb[i]);
      // On equal distances the lowest entry wins.
      if (d < bestd) {
        bestd = d;
        best = i;
      }
    }
    memo[key] = UInt8(best);
    return UInt8(best);
  };
  const bool withBlue = ch[2] != nullptr;
  const bool single = m->StackInfo == nullptr;
  const SInt32 W = m->ImageWidth, H = m->ImageHeight;
  for (SInt32 s = 1; s <= n; ++s) {
    Updateprogressbar(s, n);
    Showmessage(found + "\r" + "Merging slice " + Long2str(s) + " of " + Long2str(n));
    const UInt8* planes[3] = {nullptr, nullptr, nullptr};
    for (int c = 0; c < 3; ++c)
      if (ch[c]) {
        Info = ch[c];
        Resettosliceblind(s);
        planes[c] = sliceBase(ch[c], s);
      }
    Info = m;
    if (!single) Resettoslice(s);
    // Read after Resettoslice, since PixelBase follows the slice being shown.
    UInt8* out = reinterpret_cast<UInt8*>(m->PixelBase);
    if (!planes[0] || !planes[1] || (withBlue && !planes[2]) || !out) break;
    const SInt32 rb = red->RowBytes;
    for (SInt32 y = 0; y < H; ++y) {
      for (SInt32 x = 0; x < W; ++x) {
        const size_t at = size_t(y) * size_t(rb) + size_t(x);
        out[ptrdiff_t(y) * m->RowBytes + x] =
            nearest(planes[0][at], planes[1][at], withBlue ? planes[2][at] : 0, withBlue);
      }
      if (y % 20 == 0) Updatescreen(MakeRect(SInt16(std::max<SInt32>(0, y - 20)), 0, SInt16(y + 1), SInt16(W)));
    }
    // Command-period is seen between slices. Later slices keep the red pixels copied by
    // Makesubstack, and the tidying below still runs.
    if (Commandperiod()) break;
  }
  Closeprogressbox();
  for (int c = 0; c < 3; ++c)
    if (ch[c]) {
      Info = ch[c];
      Resettoslice(1);
    }
  Info = m;
  if (m->Wptr) SelectWindow(m->Wptr);
  if (!single) Resettoslice(1);
  m->Changes = true;
  Updatepicwindow();
  Rgbinfo = nullptr;
  Showtime(start, "Merge RGB stacks", m->PicRect);
}
