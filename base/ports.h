// Thin wrappers over ports, windows, regions, screens, cursors and memory,
// with their results in shared scratch globals, and Getbighandle, the
// allocator of every large block.
#pragma once
#include "display/picinfo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

// Scratch results: a caller copies them before the next accessor call.
inline Rect Temprect;
inline Rect* Temprectptr = &Temprect;
inline RgnHandle Temprgn = nullptr;  // made at start-up

inline Cursor Watch;
inline Cursor Animatedwatch[9];  // frames 1..8
inline SInt16 Watchindex = 1;

constexpr int kMaxMonitors = 13;
inline GDHandle Monitors[kMaxMonitors + 1] = {};  // 1-based
inline SInt16 Nmonitors = 0;
inline SInt16 Gcopymode = srcCopy;
inline SInt16 Savescreendepth = 0;
inline PixMapHandle Screenpixmap = nullptr;
inline SInt16 Oldscrapcount = 0;

// Free memory that Getbighandle always leaves in one piece.
constexpr Size kMemoryReserve = 500000;

void Invaldialogrect(DialogPtr d, const Rect& r);
void Invalportrect(WindowPtr w);
RgnHandle Getwindowcliprgn(WindowPtr w);
void Setwindowcliprgn(WindowPtr w, RgnHandle rgn);
void Setwindowcliprect(WindowPtr w, const Rect& r);
void Setportrectvisrgn(CGrafPtr port, const Rect& r);
void Setbigcliprgn(CGrafPtr port);
Rect Getportrect(CGrafPtr port);
Rect Getwinportrect(WindowPtr w);
Rect Getrgnbbox(RgnHandle rgn);
const BitMap* Portbmptr(CGrafPtr port);
const BitMap* Winbmptr(WindowPtr w);
const BitMap* Dlogbmptr(DialogPtr d);
const BitMap* Osportbmptr(const PicInfo* info);
void Getwindowrect(WindowPtr w, Rect& r);
void Getwindowstrucrect(WindowPtr w, Rect& r);
void Getdialogrect(DialogPtr d, Rect& r);

void Beep();
void Showwatch();
void Showanimatedwatch();
void Findmonitors(SInt16 depth);
SInt16 Screendepth();
// The number of flavours on the system clipboard; Oldscrapcount becomes 0.
SInt16 Getscrapcount();

// Always a huge figure: free memory is never reported short.
SInt32 Getfreemem();
// A new unlocked block of n bytes, or nil when it can't be had with more
// than 499,999 bytes left free in one piece.
Handle Getbighandle(SInt32 n);
