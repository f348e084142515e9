// Building and taking apart stacks, substacks, dragging through the slices
// and the Stack Info dialog.
#include "stacks/stackcommands.h"
#include "plots/plot3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/filecommands.h"
#include "measure/calibration.h"
#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "display/stackservices.h"
#include "text/help.h"
#include "text/textwindows.h"

namespace {

// Makestack applies this test once to count and again to gather, and sizes its list by the count.
// PicRect must match in all four edges; stacks and 24-bit images are refused.
bool qualifies(const PicInfo* p, const Rect& size) {
  // A 3-D plot's hidden shading image is the plot's, not a slice.
  return p && p != NoInfo && !p->StackInfo && !Is24bit(p) && p->PixelHandle && EqualRect(&p->PicRect, &size) &&
         !Isowned3dshade(p);
}

// Info and the front window are set separately, and this keeps them in step. An image without a
// window becomes active without any change on screen.
void makeCurrent(PicInfo* p) {
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

// Stacks of scanning-probe images keep that kind.
void setSpmstack(PicInfo* p) { p->SPMstack = p->isSPM; }

// The title of a substack of slices first..last of a stack of n slices.
Str255 substackTitle(PicInfo* src, SInt16 first, SInt16 last, SInt16 n) {
  // For slices 3 to 5 of 6, "cells.tif" gives "cells 3-5"; for all six it gives plain "cells".
  const std::string t = src->Title.str();
  const std::string range = std::to_string(first) + "-" + std::to_string(last);
  if (t.empty()) return Str255("SubStack " + range);
  std::string lower = t;
  for (char& c : lower) c = char(std::tolower(UInt8(c)));
  // The lower-case copy serves the comparison alone, so ".AVI" matches too and the rest of the
  // title keeps its case.
  if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".avi") == 0) {
    // A movie's stack loses its suffix, and the substack numbers its frames.
    src->Title = Str31(t.substr(0, t.size() - 4));
    // The numbers are padded to three places: slices 2 to 4 of "clip.avi" give "clip   2-  4".
    // This form also holds when the range is the whole stack.
    Str255 name = Str255(src->Title) + " " + Realtostring(first, 3, 0) + "-" + Realtostring(last, 3, 0);
    return name;
  }
  // The base ends at the first dot, so "run.2.tif" becomes "run".
  const size_t dot = t.find('.');
  const std::string base = dot == std::string::npos ? t : t.substr(0, dot);
  if (first == 1 && last == n) return Str255(base);
  return Str255(base + " " + range);
}

// Dialog 2080: the range of a substack; false on Cancel.
bool askRange(SInt16 n, SInt16& first, SInt16& last) {
  ParamText(Long2str(n).pascal(), Str255().pascal(), Str255().pascal(), Str255().pascal());
  DialogPtr d = Getgreydialog(kSubstackDialog);
  if (!d) return false;
  first = 1;
  last = n;
  Setdnum(d, 8, first);
  Setdnum(d, 9, last);
  SelectDialogItemText(d, 8, 0, 32767);
  Outlinebutton(d, 1, 16);
  // first must be below last, so the dialog never yields a single slice; that case is reached only
  // by a caller passing the range itself.
  auto valid = [&] { return first >= 1 && first <= n && last >= 1 && last <= n && first < last; };
  do {
    if (valid()) Enablenmdlogcon(d, 1);
    else Disablenmdlogcon(d, 1);
    ModalDialog(Filterproc, &Itemhit);
    // Limited before the cast: a typed 70000 becomes 32767, which fails the range test, where a
    // bare cast would wrap it to 4464.
    if (Itemhit == 8) first = SInt16(Limit(Getdnum(d, 8), -32768, 32767));
    if (Itemhit == 9) last = SInt16(Limit(Getdnum(d, 9), -32768, 32767));
  } while (!(Itemhit == 1 && valid()) && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  return ok;
}

// Copies from the slice's own memory, so the source need not show that slice. With rect set, dst
// must already have the size of the source's selection.
void copySliceRect(const PicInfo* src, SInt32 slice, PicInfo* dst, bool rect) {
  Handle h = src->StackInfo->PicBaseH[slice];
  // A slice without pixels leaves dst as it is.
  if (!h || !*h || !dst->PixelBase) return;
  const UInt8* from = reinterpret_cast<const UInt8*>(*h);
  if (!rect) {
    std::memcpy(dst->PixelBase, from, size_t(std::min(src->ImageSize, dst->ImageSize)));
    return;
  }
  // Rows are copied one at a time because the two images may differ in RowBytes. For a selection
  // at left 3, top 2, row 0 starts at 2 * RowBytes + 3 in the source.
  const Rect& r = src->RoiRect;
  for (SInt32 y = 0; y < dst->ImageHeight; ++y)
    std::memcpy(dst->PixelBase + ptrdiff_t(y) * dst->RowBytes,
                from + ptrdiff_t(r.top + y) * src->RowBytes + r.left, size_t(dst->ImageWidth));
}

}  // namespace

// Counts the windows that qualify, turns one into a one-slice stack, hands it the pixel handles of
// the others and then closes those windows. No pixels are copied. The closing waits for a loop of
// its own because it changes the window list that the gathering walks through.
void Makestack() {
  PicInfo* active = Info;
  if (active == NoInfo) return;
  // The help window is no image of the stack; it comes back at its page.
  SInt16 helpPage = 0;
  if (PicInfo* help = Findpicinfo("Orvane Help"); help && help != NoInfo) {
    helpPage = Helppage;
    Err = Closeawindow(help->Wptr);
    // If the help window was itself the active image, it is gone now and there is nothing to
    // stack.
    if (Infoexists(active)) Info = active;
    else return;
  }
  const Rect size = active->PicRect;
  SInt32 count = 0, lowest = 0;
  for (SInt32 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!qualifies(p, size)) continue;
    ++count;
    if (lowest == 0) lowest = i;
  }
  if (count == 0) return;  // the active image is itself a stack
  if (count > MaxSlices) {
    Puterror("Maximum stack size is 16384 slices.");
    return;
  }
  Stopdigitizing();
  Disabledensityslice();
  // The base becomes slice 1 and the others follow in window order. With windows a, b, c and c
  // active, Option gives c, a, b; without it the order is a, b, c.
  PicInfo* base = OptionKeyWasDown && qualifies(active, size) ? active : Getinfoforwin(Picwindow[lowest]);
  makeCurrent(base);
  Graphicsactivatewindow();
  Killroi();
  Unzoom();
  // A failure here comes before any other window has given up its pixels.
  if (!Makestackfromwindow()) return;
  StackInfo* s = base->StackInfo;
  Setslicerec(base, base, 1);
  setSpmstack(base);
  Updatetitlebar();
  base->Revertable = false;
  MakingStack = true;
  SInt32 k = 1;
  // One element longer than the count, so that the index is the slice number; places 0 and 1 stay
  // null because slice 1 is the base.
  std::vector<PicInfo*> gathered(size_t(count) + 1, nullptr);
  for (SInt32 i = 1; i <= Npics && k < count; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (p == base || !qualifies(p, size)) continue;
    ++k;
    // Orvstackinfoptr has a fixed size and takes just the first entries; gathered holds them all
    // for the closing loop.
    if (k <= MaxOrvStack) Orvstackinfoptr[k] = p;
    gathered[size_t(k)] = p;
    // Once unlocked, the block may move, so p's PixelBase must not be used from here on; it is
    // cleared before the window closes.
    HUnlock(p->PixelHandle);
    s->PicBaseH[k] = p->PixelHandle;
    // Raised together with the handle, so nSlices never counts a slice that has no entry yet.
    s->nSlices = SInt16(k);
    if (k <= MaxSliceRecs) Setslicerec(p, base, k);
    Sessionlog(Str255("Add to Stack \"") + p->Title + "\"");
  }
  const bool keepLog = SuppressLog;
  SuppressLog = true;
  for (SInt32 j = 2; j <= k; ++j) {
    // The stack owns the pixels now: the closing window must not free them.
    PicInfo* g = gathered[size_t(j)];
    g->PixelHandle = nullptr;
    g->PixelBase = nullptr;
    Getridofwindow(g);
  }
  SuppressLog = keepLog;
  makeCurrent(base);
  // The title bar was last drawn with one slice; it shows the count made.
  Updatetitlebar();
  Updatewindowsmenuitem();
  if (helpPage > 0) {
    Displayhelp(helpPage);
    // Showing the help page again may change the active image, so the stack is brought back to the
    // front.
    makeCurrent(base);
  }
  MakingStack = false;
  Updatepicwindow();
}

// A range outside 1..n, such as 0 to 0, brings up the dialog; a valid one is used as given.
// Duplicate makes the first slice, and the rest are added one by one and filled by copySliceRect.
void Makesubstack(SInt16 first, SInt16 last) {
  PicInfo* src = Info;
  if (src == NoInfo || !src->StackInfo) return;
  if (Notrectangular() || Notinbounds()) return;
  if (last < first) return;
  const SInt16 n = src->StackInfo->nSlices;
  const bool rect = src->RoiShowing && src->RoiType == 1;
  OrigInfo = src;
  if (first < 1 || first > n || last < 1 || last > n) {
    if (!askRange(n, first, last)) return;
    Info = src;
  }
  Stopdigitizing();
  Disabledensityslice();
  // Duplicate works on the slice being shown, so the first of the range is selected for it and the
  // source's current slice is put back afterwards.
  Selectslice(first);
  last = SInt16(Limit(last, first, n));
  const Str255 title = substackTitle(src, first, last, n);
  const bool ok = Duplicate(title, false);
  PicInfo* dst = Info;
  Info = src;
  Selectslice(src->StackInfo->CurrentSlice);
  Updatetitlebar();
  // The source is already active again here, so a failed duplicate leaves things as they were.
  if (!ok || dst == src || dst == NoInfo) return;
  Info = dst;
  // A range of one slice stays a plain image.
  if (first == last) return;
  if (!Makestackfromwindow()) return;
  setSpmstack(dst);
  dst->LIVplotStack = src->LIVplotStack;
  if (src->LIVplotStack) {
    // The slice range of the plots, moved onto the substack's numbering.
    for (int k = 0; k < 5; ++k) dst->LivInts[k] = src->LivInts[k];
    // Entries 3 and 4 hold the slice range, 0 and 1 the values at its ends, and 2 the step. Values
    // 10 to 50 in steps of 10 over slices 1 to 5, cut to slices 2 to 4, become 20 to 40 over
    // slices 1 to 3.
    const SInt16 lo = SInt16(Limit(src->LivInts[3], first, last)), hi = SInt16(Limit(src->LivInts[4], first, last));
    dst->LivInts[0] = SInt16(src->LivInts[0] + (lo - src->LivInts[3]) * src->LivInts[2]);
    dst->LivInts[1] = SInt16(src->LivInts[1] - (src->LivInts[4] - hi) * src->LivInts[2]);
    dst->LivInts[3] = SInt16(lo - first + 1);
    dst->LivInts[4] = SInt16(hi - first + 1);
  }
  if (first <= MaxSliceRecs) dst->StackInfo->SliceRecs[1] = src->StackInfo->SliceRecs[first];
  MakingStack = true;
  for (SInt32 i = first + 1; i <= last; ++i) {
    if (Doingmcasubstack) Updateprogressbar(i - first, last - first);
    Info = dst;
    // Addslice works on the active image. If it fails, the slices added so far remain as a shorter
    // stack.
    if (!Addslice(false)) break;
    copySliceRect(src, i, dst, rect);
    // The new slice is the current one, so its number is the place for the record. Slices beyond
    // MaxSliceRecs have no record on either side.
    const SInt32 at = dst->StackInfo->CurrentSlice;
    if (at <= MaxSliceRecs && i <= MaxSliceRecs) dst->StackInfo->SliceRecs[at] = src->StackInfo->SliceRecs[i];
    if (!Doingmcasubstack) Updatepicwindow();
  }
  Info = dst;
  Updatetitlebar();
  Updatewindowsmenuitem();
  // The RGB kind needs three slices, so it carries over only when the substack has exactly that
  // many.
  if (src->StackInfo->StackType == 1 && dst->StackInfo->nSlices == 3) dst->StackInfo->StackType = 1;
  dst->Changes = true;
  MakingStack = false;
}

void Duplicatestack() {
  if (Info == NoInfo || !Info->StackInfo) return;
  // Without a selection nothing is cropped. The full range is valid, so no dialog appears, and a
  // stack of one slice gives a plain image.
  Killroi();
  Makesubstack(1, Info->StackInfo->nSlices);
}

// Takes the stack apart from the front: slice 1 is duplicated into a window and then deleted,
// which makes the next slice number 1.
void Makewindowsfromstack() {
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->StackInfo) return;
  SInt32 n = stack->StackInfo->nSlices;
  // One image's worth of pixels is enough because a slice is deleted once it has been copied; the
  // second term grows with the number of windows.
  const double need = double(stack->ImageWidth) * stack->ImageHeight + n * 16424.0 + 500000.0;
  if (double(MaxBlock()) < need) {
    Putmessage("There is not enough memory available to convert this stack to windows.");
    return;
  }
  Killroi();
  ORVwindow = true;
  const double mag = stack->Magnification;
  auto steps = [&](SInt32 room, SInt32 side) {
    // The number of 21-pixel steps that fit beside the image: 200 spare pixels give 9. An image
    // larger than the room gives 0, and the 1 added below keeps the later modulo from dividing by
    // zero.
    return Limit(Roundaway(room - side * mag) / 21, 0, 20);
  };
  const SInt32 cascade = std::min(steps(Screenwidth - Picbaseleft, stack->ImageWidth),
                                  steps(Screenheight - Picbasetop, stack->ImageHeight)) + 1;
  const bool tooMany = n > MaxPics;
  if (tooMany) {
    Putmessage("Stack has more than 1000 slices. Only 1000 image windows will be created.");
    n = MaxPics;
  }
  const bool keepTitles = UpdateSliceTitle;
  for (SInt32 i = 1; i <= n; ++i) {
    Info = stack;
    Resettosliceblind(1);
    const Str255 number = i < 1000 ? Padwithzeros(SInt16(i), 3) : Padwithzeros(SInt16(i), 4);
    if (!Duplicate(number, false)) break;
    PicInfo* w = Info;
    UpdateSliceTitle = true;
    // The slice's record can replace the number with the title the slice had as a window. Record 1
    // is the right one on each pass because the deleted slices have moved the rest down.
    Getslicerec(w, stack, 1);
    UpdateSliceTitle = keepTitles;
    if (w->Title.empty()) w->Title = Str31(number);
    if (w->ZOffsetValue != 0) w->ZScaleFactor = single(std::fabs(253.0 * w->Coefficients[1] / w->ZOffsetValue));
    Generatevalues();
    Updatetitlebar();
    Updatewindowsmenuitem();
    Changedisplayprecision();
    if (w->ImageWidth > Autoresizehighlimit) Resizeorvwindow(Autoreductionfactor);
    // With a cascade of 10, windows 1 to 10 are shifted by 0 to 189 pixels and window 11 starts at
    // 0 again.
    const SInt16 d = SInt16(((i - 1) % cascade) * 21);
    if (w->Wptr) MoveWindow(w->Wptr, SInt16(Picbaseleft + d), SInt16(Picbasetop + d), false);
    w->SPMstack = w->LEEDIVstack = w->LIVplotStack = w->ROIstack = false;
    makeCurrent(stack);
    // The last slice goes by closing the whole stack, with Changes cleared first. When there are
    // more slices than windows allowed, the stack stays open with the remainder.
    if (i < n || tooMany) {
      Deleteslice();
    } else {
      stack->Changes = false;
      Closeawindow(stack->Wptr);
      stack = nullptr;
    }
  }
  ORVwindow = false;
  // The stack is still here if slices were left over or a duplicate failed; otherwise the front
  // image window becomes active.
  if (stack && Infoexists(stack)) {
    makeCurrent(stack);
    Updatepicwindow();
  } else if (WindowPtr front = FrontNonFloatingWindow(); front && GetWindowKind(front) == kImageWindowKind) {
    if (PicInfo* p = Getinfoforwin(front)) Info = p;
  }
}

// Follows the mouse until the button is released, mapping the window's full width onto the slices.
void Dostackscroll() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo || !p->Wptr) return;
  Rect r;
  Getwindowrect(p->Wptr, r);
  const SInt32 w = std::max<SInt32>(1, r.right - r.left);
  const SInt32 n = p->StackInfo->nSlices;
  GrafPtr saved;
  GetPort(&saved);
  do {
    // GetMouse answers in the coordinates of the current port, and the updates below may change
    // it, so it is set on each pass.
    SetPort(GetWindowPort(p->Wptr));
    Point m;
    GetMouse(&m);
    // In a window 200 wide with 10 slices, x = 95 gives floor(4.75) + 1 = 5. Limit holds the first
    // or last slice when the mouse leaves the window sideways.
    const SInt32 slice = Limit(SInt32(std::floor(double(n) * m.h / w)) + 1, 1, n);
    if (slice != p->StackInfo->CurrentSlice) {
      Resettosliceblind(slice);
      Getsliceparams();
      Doautoupdates(Info, false);
      Updatepicwindow();
      Updatetitlebar();
      Suppressbeachball();
    }
  } while (StillDown());
  SetPort(saved);
}

void Dostackinfo() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return;
  StackInfo* s = p->StackInfo;
  // The dialog edits the stack's own record as it goes, so the old values are kept for Cancel and
  // for refused entries.
  const SInt32 keepKind = s->StackType;
  const single keepSpacing = s->SliceSpacing, keepInterval = s->FrameInterval;
  const bool calibrated = p->SpatiallyCalibrated && p->XScale > 0;
  const double ppu = calibrated ? p->XScale : 1.0;
  ParamText(Str255(calibrated ? Str255(p->XYUnit) : Str255("pixels")).pascal(), Str255().pascal(), Str255().pascal(),
            Str255().pascal());
  DialogPtr d = Getgreydialog(kStackInfoDialog);
  if (!d) return;
  // Radio items 5..8 stand for the kinds 0, 2, 1, 3.
  static constexpr SInt32 kKinds[4] = {0, 2, 1, 3};
  auto showKind = [&] {
    for (SInt16 i = 0; i < 4; ++i) Setnmdlogcontrol(d, SInt16(5 + i), s->StackType == kKinds[i] ? 1 : 0);
  };
  showKind();
  Setdreal(d, 11, s->SliceSpacing / ppu, 3);
  Setdreal(d, 12, s->FrameInterval, s->FrameInterval < 99 ? 3 : 0);
  SelectDialogItemText(d, 11, 0, 32767);
  Outlinebutton(d, 1, 16);
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit >= 5 && Itemhit <= 8) {
      s->StackType = kKinds[Itemhit - 5];
      showKind();
    } else if (Itemhit == 11) {
      s->SliceSpacing = single(Getdreal(d, 11) * ppu);
    } else if (Itemhit == 12) {
      s->FrameInterval = single(Getdreal(d, 12));
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  if (ok) {
    // What was typed last counts even when no key event reported it.
    s->SliceSpacing = single(Getdreal(d, 11) * ppu);
    s->FrameInterval = single(Getdreal(d, 12));
  }
  DisposeDialog(d);
  // A spacing or interval that is no number stays as it was.
  if (!std::isfinite(s->SliceSpacing) || s->SliceSpacing < 0) s->SliceSpacing = keepSpacing;
  // Zero is accepted in both fields; a spacing of 0 makes Reslice ask for one.
  if (!std::isfinite(s->FrameInterval) || s->FrameInterval < 0) s->FrameInterval = keepInterval;
  if (!ok) {
    s->StackType = keepKind;
    s->SliceSpacing = keepSpacing;
    s->FrameInterval = keepInterval;
  } else if ((s->StackType == 1 || s->StackType == 3) && s->nSlices != 3) {
    // Only the kind goes back; the spacing and interval entered in the same dialog stay.
    Puterror("RGB and HSV stacks must have three slices.");
    s->StackType = keepKind;
  }
  Updatetitlebar();
}

void Initstacks() {
  // Channel windows a reader's stack took the pixels of close without asking.
  Closestackedwindowproc = [](WindowPtr w) {
    if (PicInfo* p = Getinfoforwin(w)) Getridofwindow(p);
  };
}
