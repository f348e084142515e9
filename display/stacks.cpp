/*
 * Turns an image window into a stack of equally sized slices and switches, adds and frees them.
 * The window shows one slice at a time: its PixelHandle and PixelBase refer to the same memory as
 * that slice's entry in PicBaseH, so drawing in the window changes the slice directly.
 * Calibration, units and titles live in the window's record and are copied to and from a record
 * per slice. Switching therefore means moving the pixel pointers first, then loading the slice's
 * record, then redrawing.
 */
#include "display/stacks.h"

#include <cmath>
#include <cstring>
#include <new>
#include <algorithm>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textwindowindex.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutwindow.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undoring.h"
#include "measure/calibration.h"
#include "platform/memory/memory.h"
#include "polarisation/kestra.h"

namespace {

// The scales become 0 instead of the type's default of 1. Valid stays false, so Getslicerec
// ignores the record until Setslicerec has filled it.
void emptyRecord(Slicerec& r) {
  r = Slicerec{};
  r.XScale = r.YScale = 0.0;
  r.Label = "\xD0";  // an en dash
}

bool isStack(const PicInfo* p) { return p && p != NoInfo && p->StackInfo; }

}  // namespace

bool Makestackfromwindow() {
  PicInfo* p = Info;
  if (p == NoInfo || Is24bit(p)) return false;
  auto* s = new (std::nothrow) StackInfo;
  if (!s) return false;
  s->nSlices = 1;
  s->CurrentSlice = 1;
  // Slice 1 takes over the window's own handle without copying, so the two must not both be
  // disposed of.
  s->PicBaseH[1] = p->PixelHandle;
  for (auto& r : s->SliceRecs) emptyRecord(r);
  p->StackInfo = s;
  p->PictureType = 0;
  return true;
}

// Frees the slices except the one the window is showing, which still belongs to the window. The
// image lives on as a plain one holding that slice's pixels.
void Disposestack(PicInfo* p) {
  if (!p || !p->StackInfo) return;
  StackInfo* s = p->StackInfo;
  for (SInt32 i = 1; i <= s->nSlices; ++i)
    if (s->PicBaseH[i] && s->PicBaseH[i] != p->PixelHandle) DisposeHandle(s->PicBaseH[i]);
  delete s;
  p->StackInfo = nullptr;
}

// Moves only the window's pixel pointers; CurrentSlice is left to the caller. A number out of
// range or a slice without a buffer changes nothing.
void Selectslice(SInt32 n) {
  PicInfo* p = Info;
  if (!isStack(p) || n < 1 || n > p->StackInfo->nSlices || !p->StackInfo->PicBaseH[n]) return;
  if (p->PixelHandle) HUnlock(p->PixelHandle);
  p->PixelHandle = p->StackInfo->PicBaseH[n];
  // A handle's block may move while unlocked, so it is locked before its address is taken. The
  // offscreen port needs the new address too, or drawing would still go to the old slice.
  HLock(p->PixelHandle);
  p->PixelBase = *p->PixelHandle;
  if (p->OffscreenPort) {
    PixMapHandle pm = GetPortPixMap(p->OffscreenPort);
    if (pm && *pm) (*pm)->baseAddr = p->PixelBase;
  }
}

void Setslicerec(PicInfo* src, PicInfo* owner, SInt32 n) {
  if (!src || !owner || !owner->StackInfo || n < 1 || n > MaxSliceRecs) return;
  Slicerec& r = owner->StackInfo->SliceRecs[n];
  // This also changes the source window's unit, not just the stored copy.
  if (src->ZUnit.view() == "~m") src->ZUnit = "\xB5m";  // a micro sign
  r.Coefficient0 = single(src->Coefficients[0]);
  r.Coefficient1 = single(src->Coefficients[1]);
  r.XYUnit = src->XYUnit;
  r.ZUnit = src->ZUnit;
  r.Title = src->Title;
  r.Label = src->HeightLabel;
  r.XScale = src->XScale;
  r.YScale = src->YScale;
  r.RawRange = src->ZOffsetValue;
  for (int k = 0; k < 3; ++k) r.PlotAxisValues[k] = src->PlotAxisValues[k];
  r.Valid = true;
}

void Getslicerec(PicInfo* dst, const PicInfo* owner, SInt32 n) {
  if (!dst || !owner || !owner->StackInfo || n < 1 || n > MaxSliceRecs) return;
  const Slicerec& r = owner->StackInfo->SliceRecs[n];
  // A record that was not filled in leaves the window's current calibration as it is.
  if (!r.Valid) return;
  dst->Coefficients[0] = r.Coefficient0;
  dst->Coefficients[1] = r.Coefficient1;
  dst->XYUnit = r.XYUnit;
  dst->ZUnit = r.ZUnit;
  dst->XScale = r.XScale;
  dst->YScale = r.YScale;
  dst->ZOffsetValue = r.RawRange;
  for (int k = 0; k < 3; ++k) dst->PlotAxisValues[k] = r.PlotAxisValues[k];
  dst->HeightLabel = r.Label;
  if (UpdateSliceTitle) dst->Title = r.Title;
}

void Getsliceparams() {
  PicInfo* p = Info;
  if (!isStack(p)) return;
  SInt32 cur = p->StackInfo->CurrentSlice;
  // A stack may have more slices than records; beyond the limit the window keeps the values it
  // has.
  if (cur <= MaxSliceRecs) Getslicerec(p, p, cur);
  // A slice without a raw range keeps its factor rather than dividing by zero.
  if (p->ZOffsetValue != 0) p->ZScaleFactor = single(std::fabs(p->Coefficients[1] * 253.0 / p->ZOffsetValue));
  Generatevalues();
  Updatetitlebar();
  Updatewindowsmenuitem();
  Changedisplayprecision();
  Plotxscale = p->XScale;
  Plotxunits = p->XYUnit;
  Plotyunits = p->ZUnit;
}

// Switches the pixels without loading the slice's record or redrawing, so the window's calibration
// and display still reflect the earlier slice.
void Resettosliceblind(SInt32 n) {
  PicInfo* p = Info;
  if (!isStack(p) || n < 1 || n > p->StackInfo->nSlices) return;
  p->StackInfo->CurrentSlice = SInt16(n);
  Selectslice(n);
}

void Resettoslice(SInt32 n) {
  PicInfo* p = Info;
  if (!isStack(p) || n < 1 || n > p->StackInfo->nSlices) return;
  Resettosliceblind(n);
  Getsliceparams();
  Updatepicwindow();
  Updatetitlebar();
}

void Resettocolour(SInt32 n) {
  // Colours are the first three slices; other numbers are ignored.
  if (n >= 1 && n <= 3) Resettoslice(n);
}

void Resettocolourblind(SInt32 n) {
  if (n >= 1 && n <= 3) Resettosliceblind(n);
}

bool Addslice(bool clear, bool quiet) {
  PicInfo* p = Info;
  if (!isStack(p)) return false;
  StackInfo* s = p->StackInfo;
  if (s->nSlices >= MaxSlices) return false;
  bool hadRoi = p->RoiShowing;
  // The selection is put away while the pixels are switched and brought back on both the failed
  // and the successful path.
  if (hadRoi) Killroi();
  Handle h = Getbighandle(p->ImageSize);
  if (!h) {
    if (!quiet) {
      ++Memoryfailures;
      Putmessage("Not enough memory available to add a slice to this stack.");
      Abortmacro();
    }
    if (hadRoi) Restoreroi();
    return false;
  }
  // A new slice never shows whatever the memory held before.
  std::memset(*h, UInt8(BackgroundIndex), size_t(p->ImageSize));
  SInt32 cur = s->CurrentSlice;
  // Runs from the last slice down so that no entry is overwritten before it has moved. With 4
  // slices and slice 2 current, 4 goes to 5 and 3 to 4, and the new slice becomes 3.
  for (SInt32 i = s->nSlices; i > cur; --i) {
    s->PicBaseH[i + 1] = s->PicBaseH[i];
    if (i + 1 <= MaxSliceRecs) {
      Slicerec& to = s->SliceRecs[i + 1];
      const Slicerec& from = s->SliceRecs[i];
      to.Coefficient0 = from.Coefficient0;
      to.Coefficient1 = from.Coefficient1;
      to.ZUnit = from.ZUnit;
      to.Title = from.Title;
      to.Label = from.Label;
      to.RawRange = from.RawRange;
      to.Valid = true;
    }
  }
  ++s->nSlices;
  s->CurrentSlice = SInt16(cur + 1);
  s->PicBaseH[s->CurrentSlice] = h;
  Selectslice(s->CurrentSlice);
  if (clear) {
    Selectall(false);
    Dooperation(3);
    Killroi();
    Updatepicwindow();
  }
  // An RGB stack has exactly three slices, so adding a fourth makes it an ordinary one.
  if (s->StackType == 1 && s->nSlices != 3) s->StackType = 0;
  if (p->isKVPstack) {
    // A user mask is named by its place among the user masks (slice 6 is user1)
    // and becomes the chosen one.
    UserMaskNum = SInt16(std::max(1, s->CurrentSlice - 5));
    Str255 t = Str255(Kestraprefix) + "user" + Str255(std::to_string(UserMaskNum));
    p->Title = Str31(t);
    p->Coefficients[0] = 0.0;
    p->Coefficients[1] = 1.0;
    // Stored only after the title and coefficients are set, so that the slice's record carries
    // them.
    Setslicerec(p, p, s->CurrentSlice);
    KestraUserMask = true;
  }
  Updatetitlebar();
  Whattoundo = 0;
  p->PictureType = 0;
  p->Changes = true;
  Updatewindowsmenuitem();
  Updateundorecsliceadd();
  if (!MakingStack && !AstroBatchProc) Sessionlog(Str255("Add Slice ") + Str255(std::to_string(s->CurrentSlice)));
  if (hadRoi) Restoreroi();
  return true;
}

// Joins a set of windows into one stack, built on entry 1. A mode other than 0 or 1 has no list,
// so the current window just becomes a stack of one slice.
void Makeorvstack(SInt16 mode, SInt16 count) {
  if (count < 2 || count > MaxOrvStack) return;
  // Restored on every way out, so the caller's logging setting survives an early return.
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  Disabledensityslice();
  PicInfo** entries = mode == 0 ? Orvstackinfoptr : mode == 1 ? Orvscaninfoptr : nullptr;
  auto present = [&](SInt32 i) { return entries && entries[i] && entries[i] != NoInfo; };
  // Windows that are stacks already (a reader's channels of several
  // sections each) stay as they are: a slice taken from one would stay its
  // stack's too, and only its shown section would be kept.
  for (SInt32 i = 1; i <= count; ++i)
    if (present(i) && entries[i]->StackInfo) {
      SuppressLog = keepLog;
      return;
    }
  if (entries) Info = present(1) ? entries[1] : NoInfo;
  PicInfo* p = Info;
  if (p == NoInfo) {
    SuppressLog = keepLog;
    return;
  }
  Killroi();
  if (!Makestackfromwindow()) {
    SuppressLog = keepLog;
    return;
  }
  if (!Doingkestra) Setslicerec(p, p, 1);
  StackInfo* s = p->StackInfo;
  if (s->SliceRecs[1].Valid) p->Title = s->SliceRecs[1].Title;
  Updatetitlebar();
  p->Revertable = false;
  MakingStack = true;
  Showwatch();
  // Channels that were not read, or that differ in size, are left out: every
  // slice the stack lists has a buffer of the image's size.
  SInt16 n = 1;
  for (SInt32 i = 2; i <= count; ++i) {
    if (!entries || !present(i)) continue;
    PicInfo* e = entries[i];
    if (e->ImageWidth != p->ImageWidth || e->ImageHeight != p->ImageHeight || e->ImageSize != p->ImageSize ||
        !e->PixelBase)
      continue;
    Handle h = nullptr;
    if (Closestackedwindowproc && e->PixelHandle) {
      h = e->PixelHandle;
      HUnlock(h);
      // The stack now owns the buffer. Clearing the window's pointers keeps the closing of that
      // window from taking the pixels with it.
      e->PixelHandle = nullptr;
      e->PixelBase = nullptr;
    } else {
      // The window stays open: the stack takes a copy of its pixels.
      h = Getbighandle(p->ImageSize);
      if (!h) {
        Putmessage("Not enough memory available to add a slice to this stack.");
        Abortmacro();
        break;
      }
      std::memcpy(*h, e->PixelBase, size_t(p->ImageSize));
    }
    // Counts only windows actually taken, so slices stay contiguous: if entry 2 is missing, entry
    // 3 becomes slice 2.
    ++n;
    s->PicBaseH[n] = h;
    s->nSlices = n;
    // The record must be read before the window is closed below, since e may not outlive that.
    Setslicerec(e, p, n);
    if (!e->PixelHandle && Closestackedwindowproc) {
      Closestackedwindowproc(e->Wptr);
      Info = p;
    }
  }
  s->nSlices = n;
  Info = p;
  Updateundorecslicedel();
  Resettoslice(1);
  p->SPMstack = true;
  MakingStack = false;
  SuppressLog = keepLog;
  Sessionlog("Stack ORV Images");
}
