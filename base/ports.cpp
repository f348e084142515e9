/*
 * Wraps the window, port and region calls so that a null window, port or dialog is tolerated, and
 * adds the cursor, screen depth, clipboard and large memory helpers. Many functions work through
 * shared globals: Temprgn and Temprect are scratch space that the next call may overwrite, and Err
 * or Stat holds the last result code. Screendepth rescans the monitors when the depth has changed,
 * and Getbighandle may move every image's pixels to make room.
 */
#include "base/ports.h"

#include <sys/mman.h>

#include <cstdint>

#include <algorithm>

#include "base/messages.h"
#include "display/records.h"
#include "platform/memory/memory.h"
#include "platform/scrap/scrap.h"
#include "platform/sound/sound.h"
#include "state/init.h"

void Invaldialogrect(DialogPtr d, const Rect& r) {
  if (d) InvalWindowRect(GetDialogWindow(d), &r);
}

void Invalportrect(WindowPtr w) {
  if (!w) {
    Err = paramErr;
    return;
  }
  Rect r;
  GetWindowPortBounds(w, &r);
  InvalWindowRect(w, &r);
  Err = noErr;
}

// The result is the shared Temprgn, not a new region: callers must not dispose of it, and must
// copy it if it has to outlive the next call here that fills Temprgn, Setwindowcliprect for one.
// For a null window it still holds whatever was there before.
RgnHandle Getwindowcliprgn(WindowPtr w) {
  if (w) GetPortClipRegion(GetWindowPort(w), Temprgn);
  return Temprgn;
}

void Setwindowcliprgn(WindowPtr w, RgnHandle rgn) {
  if (!w || !rgn) return;
  // SetClip acts on the current port, so the window's port is made current for the call and the
  // caller's port is put back afterwards.
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(w));
  SetClip(rgn);
  SetPort(saved);
}

void Setwindowcliprect(WindowPtr w, const Rect& r) {
  RectRgn(Temprgn, &r);
  Setwindowcliprgn(w, Temprgn);
}

void Setportrectvisrgn(CGrafPtr port, const Rect& r) {
  if (!port) return;
  SetPortBounds(port, &r);
  RectRgn(Temprgn, &r);
  SetPortVisibleRegion(port, Temprgn);
}

void Setbigcliprgn(CGrafPtr port) {
  if (!port) return;
  // 30000 stays below 32767, the largest coordinate a Rect can hold.
  Rect big = MakeRect(0, 0, 30000, 30000);
  RectRgn(Temprgn, &big);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  SetClip(Temprgn);
  SetPort(saved);
}

// A null port gives back whatever Temprect last held, not an empty rectangle.
Rect Getportrect(CGrafPtr port) {
  if (port) GetPortBounds(port, &Temprect);
  return Temprect;
}

Rect Getwinportrect(WindowPtr w) {
  if (w) GetWindowPortBounds(w, &Temprect);
  return Temprect;
}

Rect Getrgnbbox(RgnHandle rgn) {
  if (rgn) GetRegionBounds(rgn, &Temprect);
  return Temprect;
}

const BitMap* Portbmptr(CGrafPtr port) { return port ? GetPortBitMapForCopyBits(port) : nullptr; }
const BitMap* Winbmptr(WindowPtr w) { return w ? GetPortBitMapForCopyBits(GetWindowPort(w)) : nullptr; }
const BitMap* Dlogbmptr(DialogPtr d) { return d ? GetPortBitMapForCopyBits(GetDialogPort(d)) : nullptr; }
const BitMap* Osportbmptr(const PicInfo* info) {
  return info && info->OffscreenPort ? GetPortBitMapForCopyBits(info->OffscreenPort) : nullptr;
}

// The content area only, without title bar and frame. A null window empties r but leaves Err as it
// was.
void Getwindowrect(WindowPtr w, Rect& r) {
  if (!w) {
    r = Rect{};
    return;
  }
  Err = OSErr(GetWindowBounds(w, kWindowContentRgn, &r));
}

void Getwindowstrucrect(WindowPtr w, Rect& r) {
  if (!w) {
    r = Rect{};
    return;
  }
  Err = OSErr(GetWindowBounds(w, kWindowStructureRgn, &r));
}

void Getdialogrect(DialogPtr d, Rect& r) {
  if (!d) {
    r = Rect{};
    return;
  }
  Err = OSErr(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &r));
}

void Beep() {
  GDHandle saved = GetGDevice();
  SetGDevice(GetMainDevice());
  SysBeep(1);
  SetGDevice(saved);
}

void Showwatch() { SetCursor(&Watch); }

void Showanimatedwatch() {
  // The frames are numbered 1 to 8, so an index outside that range is reset before it is used.
  if (Watchindex < 1 || Watchindex > 8) Watchindex = 1;
  SetCursor(&Animatedwatch[Watchindex]);
  Watchindex = Watchindex == 8 ? 1 : SInt16(Watchindex + 1);
}

void Findmonitors(SInt16 depth) {
  // Device attribute bits of gdFlags.
  constexpr int kScreenDevice = 13, kScreenActive = 15;
  Nmonitors = 0;
  for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
    if (Nmonitors >= kMaxMonitors) break;
    SInt32 f = (**d).gdFlags;
    bool isScreen = (f >> kScreenDevice) & 1, active = (f >> kScreenActive) & 1;
    // Only active 8-bit screens are listed. The count goes up before the store, so Monitors is
    // filled from index 1 and Nmonitors is also the index of the last entry.
    if (isScreen && active && (**d).gdPMap && (**(**d).gdPMap).pixelSize == 8) Monitors[++Nmonitors] = d;
  }
  Gcopymode = depth > 3 ? srcCopy : ditherCopy;
  Savescreendepth = depth;
}

SInt16 Getscrapcount() {
  Oldscrapcount = 0;
  ScrapRef scrap = nullptr;
  UInt32 count = 0;
  Stat = GetCurrentScrap(&scrap);
  if (Stat == noErr && scrap) Stat = GetScrapFlavorCount(scrap, &count);
  // Held to 32767 so that the cast cannot turn negative. After a failure count is still 0 and the
  // code stays in Stat.
  return SInt16(std::min<UInt32>(count, 32767));
}

SInt16 Screendepth() {
  PixMapHandle pm = Screenpixmap ? Screenpixmap : QDScreenPixMap();
  SInt16 d = pm && *pm ? (**pm).pixelSize : 32;
  // An 8-bit screen is reported as 6 in this mode. The change comes before the comparison, so
  // Savescreendepth also holds 6 and the monitors are not scanned again on every call.
  if (d == 8 && LUTFriendlyMode) d = 6;
  if (d != Savescreendepth) Findmonitors(d);
  return d;
}

// A fixed figure, 2139095040 bytes, and no measurement; it still fits a signed 32-bit number.
SInt32 Getfreemem() { return 0x7F800000; }

namespace {

// Unlocks every image buffer, lets the heap compact, then locks them again
// and points each image and its offscreen pixel map at wherever its pixels now are.
void compactAroundImages() {
  for (int i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->PixelHandle) HUnlock(p->PixelHandle);
  Size grow = 0;
  (void)MaxMem(&grow);
  for (int i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p || !p->PixelHandle) continue;
    HLock(p->PixelHandle);
    // Read again only after the lock, since compaction may have moved the block. Pointers into the
    // pixels taken before this call are stale.
    p->PixelBase = *p->PixelHandle;
    if (p->OffscreenPort) {
      PixMapHandle pm = GetPortPixMap(p->OffscreenPort);
      if (pm && *pm) (**pm).baseAddr = p->PixelBase;
    }
  }
}

}  // namespace

namespace {

// A large block (an image, a real array) is asked for on huge pages where
// the system gives them on request: the first touch of a fresh 64 MB block
// otherwise takes 16,000 page faults, more time than a pass over it.
void preferHugePages(Handle h, SInt32 n) {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  if (!h || !*h || n < SInt32(2 * kHuge)) return;
  // The start is rounded up and the end down, so only whole 2 MB pages inside the block are named.
  // A block at 0x10001000 of 0x500000 bytes gives 0x10200000 to 0x10400000, one page.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(*h) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(*h) + uintptr_t(n)) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

// Returns a block the caller must dispose of, or null when n is negative or less than
// kMemoryReserve would remain free after a second try. Callers must fetch image pointers again
// afterwards, as the images may have moved.
Handle Getbighandle(SInt32 n) {
  if (n < 0) return nullptr;
  Handle h = NewHandle(n);
  Size left = MaxBlock();
  if (!h || left < kMemoryReserve) {
    // Given back before compacting, so that its space counts for the second try.
    if (h) DisposeHandle(h);
    if (left <= 0) Beep();
    else compactAroundImages();
    h = NewHandle(n);
    left = MaxBlock();
  }
  if (h && left >= kMemoryReserve) {
    preferHugePages(h, n);
    return h;
  }
  if (h) DisposeHandle(h);
  return nullptr;
}
