// Handles and pointers. Every block is counted against a memory budget (a
// setting; by default half of physical memory), and a large one, under the
// default budget, also against the memory the system can still give, so that free-memory checks
// and "not enough memory" paths behave as they would on a machine that runs
// out; an allocation the budget or the system refuses answers nil and sets
// MemError, it never aborts.
#pragma once
#include "platform/types.h"

constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr memWZErr = -111;

Handle NewHandle(Size size);
Handle NewHandleClear(Size size);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size size);
void HLock(Handle h);
void HUnlock(Handle h);
SInt8 HGetState(Handle h);
void HSetState(Handle h, SInt8 state);
void MoveHHi(Handle h);
void HLockHi(Handle h);
void HPurge(Handle h);
void HNoPurge(Handle h);
void EmptyHandle(Handle h);
OSErr HandToHand(Handle* h);
OSErr PtrToHand(const void* src, Handle* dst, Size size);
OSErr HandAndHand(Handle src, Handle dst);
OSErr PtrAndHand(const void* src, Handle dst, Size size);
Handle TempNewHandle(Size size, OSErr* err);
bool IsHandleValid(Handle h);

Ptr NewPtr(Size size);
Ptr NewPtrClear(Size size);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);
void SetPtrSize(Ptr p, Size size);

void BlockMove(const void* src, void* dst, Size count);
void BlockMoveData(const void* src, void* dst, Size count);
void BlockZero(void* dst, Size count);
OSErr MemError();

Size FreeMem();
Size MaxBlock();
Size MaxMem(Size* grow);
Size CompactMem(Size needed);
void PurgeMem(Size needed);
void PurgeSpace(SInt32* total, SInt32* contig);
Size TempFreeMem();
Size TempMaxMem(Size* grow);

// The machine's physical memory in bytes; 0 when the system doesn't say.
SInt64 PhysicalMemory();
// The memory the system can still give, in bytes; -1 when it doesn't say.
SInt64 AvailableMemory();
// Whether a block of `bytes` may be taken when the system can still give
// `available` bytes (-1: it does not say): 64 MB stay for the system.
bool Fitsinavailablememory(SInt64 bytes, SInt64 available);
// The budget in bytes; 0 restores the default: ORVANE_MEMORY_BUDGET
// megabytes when the environment gives it, else half of physical memory.
// A budget given either way is the whole limit (the system's free memory is
// not asked); the default half is also bounded by what the system can give.
void SetMemoryBudget(SInt64 bytes);
SInt64 MemoryBudget();
SInt64 MemoryInUse();

// Handle state bits as HGetState reports them.
constexpr SInt8 kHandleLockedBit = SInt8(0x80);
constexpr SInt8 kHandlePurgeableBit = 0x40;
