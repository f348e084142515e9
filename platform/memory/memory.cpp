#include "platform/memory/memory.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A handle points at the first member: the master pointer.
struct HandleBlock {
  char* master;
  Size size;
  SInt8 state;
  UInt32 magic;
};
constexpr UInt32 kHandleMagic = 0x4F52484E;  // marks a live block
constexpr UInt32 kPtrMagic = 0x4F525054;

struct PtrHeader {
  Size size;
  UInt32 magic;
  UInt64 pad;  // keeps the data 16-byte aligned
};
static_assert(sizeof(PtrHeader) == 16);

OSErr gMemErr = noErr;
SInt64 gBudget = 0;
SInt64 gInUse = 0;
// A budget given (ORVANE_MEMORY_BUDGET, or SetMemoryBudget) is all the
// program may take: what the system could still give is then not asked, so
// that a run, a test above all, answers alike on every machine.
bool gBudgetOnly = false;

// ORVANE_MEMORY_BUDGET in megabytes; 0 when it is not set or not a number.
SInt64 givenBudget() {
  const char* text = std::getenv("ORVANE_MEMORY_BUDGET");
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long long mb = std::strtoll(text, &end, 10);
  if (*end != '\0' || mb <= 0 || mb > (SInt64(1) << 40)) return 0;
  return SInt64(mb) << 20;
}

SInt64 defaultBudget() {
  if (const SInt64 given = givenBudget(); given > 0) {
    gBudgetOnly = true;
    return given;
  }
  gBudgetOnly = false;
  const SInt64 physical = PhysicalMemory();
  return physical > 0 ? physical / 2 : SInt64(1) << 31;
}

SInt64 budget() {
  if (gBudget <= 0) gBudget = defaultBudget();
  return gBudget;
}

// What the system can still give, or -1 where it is not to be weighed.
SInt64 systemLimit() {
  (void)budget();
  return gBudgetOnly ? -1 : AvailableMemory();
}

// Blocks from this size on are also weighed against what the system can
// still give: other programs may hold much of the budget's half (a macro
// adding 2000 x 2000 slices once grew far past the free memory before its
// message).
constexpr SInt64 kLargeBlock = SInt64(1) << 20;
// What a block leaves the system and the windows of what it could still
// give: a fixed part, whatever the machine's size (a sixteenth of a large
// machine once refused every image with more than a gigabyte free).
constexpr SInt64 kSystemKeeps = SInt64(64) << 20;

bool reserve(SInt64 bytes) {
  if (bytes < 0 || gInUse + bytes > budget()) return false;
  if (bytes >= kLargeBlock && !Fitsinavailablememory(bytes, systemLimit())) return false;
  gInUse += bytes;
  return true;
}

HandleBlock* blockOf(Handle h) {
  if (!h) return nullptr;
  auto* b = reinterpret_cast<HandleBlock*>(h);
  return b->magic == kHandleMagic ? b : nullptr;
}

PtrHeader* headerOf(Ptr p) {
  if (!p) return nullptr;
  auto* hdr = reinterpret_cast<PtrHeader*>(p - sizeof(PtrHeader));
  return hdr->magic == kPtrMagic ? hdr : nullptr;
}

Handle newHandle(Size size, bool clear) {
  gMemErr = noErr;
  if (size < 0 || !reserve(size)) {
    gMemErr = memFullErr;
    return nullptr;
  }
  char* data = nullptr;
  if (size > 0) {
    data = static_cast<char*>(clear ? std::calloc(1, size_t(size)) : std::malloc(size_t(size)));
    if (!data) {
      gInUse -= size;
      gMemErr = memFullErr;
      return nullptr;
    }
  }
  auto* b = new (std::nothrow) HandleBlock{data, size, 0, kHandleMagic};
  if (!b) {
    std::free(data);
    gInUse -= size;
    gMemErr = memFullErr;
    return nullptr;
  }
  return &b->master;
}

Ptr newPtr(Size size, bool clear) {
  gMemErr = noErr;
  if (size < 0 || !reserve(size)) {
    gMemErr = memFullErr;
    return nullptr;
  }
  void* raw = clear ? std::calloc(1, sizeof(PtrHeader) + size_t(size)) : std::malloc(sizeof(PtrHeader) + size_t(size));
  if (!raw) {
    gInUse -= size;
    gMemErr = memFullErr;
    return nullptr;
  }
  auto* hdr = static_cast<PtrHeader*>(raw);
  hdr->size = size;
  hdr->magic = kPtrMagic;
  hdr->pad = 0;
  return reinterpret_cast<Ptr>(hdr + 1);
}

}  // namespace

Handle NewHandle(Size size) { return newHandle(size, false); }
Handle NewHandleClear(Size size) { return newHandle(size, true); }
Handle TempNewHandle(Size size, OSErr* err) {
  Handle h = newHandle(size, false);
  if (err) *err = gMemErr;
  return h;
}

bool IsHandleValid(Handle h) { return blockOf(h) != nullptr; }

void DisposeHandle(Handle h) {
  HandleBlock* b = blockOf(h);
  if (!b) {
    gMemErr = h ? nilHandleErr : noErr;
    return;
  }
  gInUse -= b->size;
  std::free(b->master);
  b->magic = 0;
  delete b;
  gMemErr = noErr;
}

Size GetHandleSize(Handle h) {
  HandleBlock* b = blockOf(h);
  if (!b) {
    gMemErr = nilHandleErr;
    return 0;
  }
  gMemErr = noErr;
  return b->master ? b->size : 0;
}

void SetHandleSize(Handle h, Size size) {
  HandleBlock* b = blockOf(h);
  if (!b) {
    gMemErr = nilHandleErr;
    return;
  }
  if (size < 0) {
    gMemErr = memFullErr;
    return;
  }
  SInt64 delta = SInt64(size) - b->size;
  if (delta > 0 && !reserve(delta)) {
    gMemErr = memFullErr;
    return;
  }
  // A locked block must not move, so it cannot grow: callers hold its address.
  if ((b->state & kHandleLockedBit) && delta > 0) {
    gInUse -= delta;
    gMemErr = memFullErr;
    return;
  }
  if (size == 0) {
    std::free(b->master);
    b->master = nullptr;
  } else if (delta > 0 || !(b->state & kHandleLockedBit)) {
    char* moved = static_cast<char*>(std::realloc(b->master, size_t(size)));
    if (!moved) {
      if (delta > 0) gInUse -= delta;
      gMemErr = memFullErr;
      return;
    }
    b->master = moved;
  }
  if (delta < 0) gInUse += delta;
  b->size = size;
  gMemErr = noErr;
}

void HLock(Handle h) {
  if (HandleBlock* b = blockOf(h)) b->state |= kHandleLockedBit;
}
void HUnlock(Handle h) {
  if (HandleBlock* b = blockOf(h)) b->state &= ~kHandleLockedBit;
}
void HLockHi(Handle h) { HLock(h); }
void MoveHHi(Handle) { gMemErr = noErr; }
void HPurge(Handle h) {
  if (HandleBlock* b = blockOf(h)) b->state |= kHandlePurgeableBit;
}
void HNoPurge(Handle h) {
  if (HandleBlock* b = blockOf(h)) b->state &= ~kHandlePurgeableBit;
}
SInt8 HGetState(Handle h) {
  HandleBlock* b = blockOf(h);
  return b ? b->state : 0;
}
void HSetState(Handle h, SInt8 state) {
  if (HandleBlock* b = blockOf(h)) b->state = state;
}
void EmptyHandle(Handle h) {
  if (HandleBlock* b = blockOf(h)) {
    gInUse -= b->size;
    std::free(b->master);
    b->master = nullptr;
    b->size = 0;
  }
}

OSErr PtrToHand(const void* src, Handle* dst, Size size) {
  *dst = NewHandle(size);
  if (!*dst) return gMemErr;
  if (size > 0) std::memcpy(**dst, src, size_t(size));
  return noErr;
}

OSErr HandToHand(Handle* h) {
  if (!h || !blockOf(*h)) return gMemErr = nilHandleErr;
  Handle src = *h;
  Handle copy;
  OSErr e = PtrToHand(*src, &copy, GetHandleSize(src));
  if (e == noErr) *h = copy;
  return e;
}

OSErr PtrAndHand(const void* src, Handle dst, Size size) {
  Size old = GetHandleSize(dst);
  if (gMemErr) return gMemErr;
  SetHandleSize(dst, old + size);
  if (gMemErr) return gMemErr;
  if (size > 0) std::memcpy(*dst + old, src, size_t(size));
  return noErr;
}

OSErr HandAndHand(Handle src, Handle dst) {
  if (!blockOf(src)) return gMemErr = nilHandleErr;
  return PtrAndHand(*src, dst, GetHandleSize(src));
}

Ptr NewPtr(Size size) { return newPtr(size, false); }
Ptr NewPtrClear(Size size) { return newPtr(size, true); }

void DisposePtr(Ptr p) {
  PtrHeader* hdr = headerOf(p);
  if (!hdr) return;
  gInUse -= hdr->size;
  hdr->magic = 0;
  std::free(hdr);
}

Size GetPtrSize(Ptr p) {
  PtrHeader* hdr = headerOf(p);
  return hdr ? hdr->size : 0;
}

void SetPtrSize(Ptr p, Size size) {
  // A pointer block never moves; only shrinking succeeds.
  PtrHeader* hdr = headerOf(p);
  if (!hdr) {
    gMemErr = nilHandleErr;
    return;
  }
  if (size < 0 || size > hdr->size) {
    gMemErr = memFullErr;
    return;
  }
  gInUse -= hdr->size - size;
  hdr->size = size;
  gMemErr = noErr;
}

void BlockMove(const void* src, void* dst, Size count) {
  if (count > 0) std::memmove(dst, src, size_t(count));
}
void BlockMoveData(const void* src, void* dst, Size count) { BlockMove(src, dst, count); }
void BlockZero(void* dst, Size count) {
  if (count > 0) std::memset(dst, 0, size_t(count));
}
OSErr MemError() { return gMemErr; }

static Size clampSize(SInt64 v) { return Size(std::clamp<SInt64>(v, 0, INT32_MAX)); }

Size FreeMem() {
  SInt64 free = budget() - gInUse;
  // What the system can give bounds it too, as it bounds large blocks.
  const SInt64 available = systemLimit();
  if (available >= 0) free = std::min(free, std::max<SInt64>(available - kSystemKeeps, kLargeBlock - 1));
  return clampSize(free);
}
Size MaxBlock() { return FreeMem(); }
Size MaxMem(Size* grow) {
  if (grow) *grow = 0;
  return FreeMem();
}
Size CompactMem(Size) { return FreeMem(); }
void PurgeMem(Size) {}
void PurgeSpace(SInt32* total, SInt32* contig) {
  if (total) *total = FreeMem();
  if (contig) *contig = FreeMem();
}
Size TempFreeMem() { return FreeMem(); }
Size TempMaxMem(Size* grow) { return MaxMem(grow); }

SInt64 PhysicalMemory() {
  // The machine's memory does not change while the program runs; asking the
  // system costs a call for every large block.
  static const SInt64 physical = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? SInt64(pages) * pageSize : SInt64(0);
  }();
  return physical;
}

namespace {

SInt64 systemAvailable() {
  // MemAvailable counts the caches the system gives back; free pages alone
  // where it is not to be had.
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
    std::fclose(f);
    if (kb >= 0) return SInt64(kb) * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? SInt64(pages) * pageSize : -1;
}

}  // namespace

SInt64 AvailableMemory() {
  // Every large block asks, and a reader opening many images asks many times
  // a millisecond: what the system said is kept for a moment, less what this
  // program has taken since (what it gave back is counted again).
  using Clock = std::chrono::steady_clock;
  constexpr auto kFresh = std::chrono::milliseconds(50);
  static bool known = false;
  static Clock::time_point askedAt;
  static SInt64 said = -1, inUseThen = 0;
  const Clock::time_point now = Clock::now();
  if (!known || now - askedAt >= kFresh || now < askedAt) {
    said = systemAvailable();
    inUseThen = gInUse;
    askedAt = now;
    known = true;
  }
  if (said < 0) return -1;
  return std::max<SInt64>(0, said - (gInUse - inUseThen));
}

bool Fitsinavailablememory(SInt64 bytes, SInt64 available) {
  if (available < 0) return true;  // the system does not say: the budget alone
  return bytes <= available - kSystemKeeps;
}

void SetMemoryBudget(SInt64 bytes) {
  gBudget = bytes;
  gBudgetOnly = bytes > 0;
  if (bytes <= 0) (void)budget();
}
SInt64 MemoryBudget() { return budget(); }
SInt64 MemoryInUse() { return gInUse; }
