/*
 * Moves the current stack from slice to slice and deletes slices. Stepping and jumping only work
 * out a target slice and hand it to one shared helper, which relies on its callers having checked
 * that Info is a picture with a StackInfo. Both showing and deleting take a visible selection off
 * before the slice changes and put it back as the last step. The update of the Video Control
 * window stands apart and touches no stack.
 */
#include "display/stackservices.h"

#include <algorithm>
#include <string>

#include "display/drawing.h"
#include "display/histogram.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "base/dialogs.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "fileio/filecommands.h"
#include "platform/memory/memory.h"
#include "plots/histogramcommand.h"
#include "state/settings.h"
#include "text/textwindows.h"

void Deleteslice() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return;
  StackInfo* s = p->StackInfo;
  if (s->nSlices <= 1) {
    Whattoundo = 0;
    return;
  }
  const SInt32 cur = s->CurrentSlice;
  if (cur < 1 || cur > s->nSlices) return;
  const bool hadRoi = p->RoiShowing;
  if (hadRoi) Killroi();
  Setupundo("Delete Slice");
  // The slice next to the one going is shown before its block is freed.
  Whattoundo = cur == 1 ? 13 : 12;
  Selectslice(cur == 1 ? 2 : cur - 1);
  Updatepicwindow();
  Handle gone = s->PicBaseH[cur];
  // Closes the gap in the 1-based list: deleting slice 3 of 5 moves 4 to 3 and 5 to 4. SliceRecs
  // holds records up to MaxSliceRecs only, so each access is bounded separately from the handles.
  for (SInt32 i = cur; i < s->nSlices; ++i) {
    s->PicBaseH[i] = s->PicBaseH[i + 1];
    if (i + 1 <= MaxSliceRecs) s->SliceRecs[i] = s->SliceRecs[i + 1];
  }
  s->PicBaseH[s->nSlices] = nullptr;
  if (s->nSlices <= MaxSliceRecs) s->SliceRecs[s->nSlices].Valid = false;
  --s->nSlices;
  // After deleting slice 1 the number stays 1, because the old slice 2 has just moved there.
  if (cur > 1) s->CurrentSlice = SInt16(cur - 1);
  // A block that is still the picture's PixelHandle must not be freed.
  if (gone && gone != p->PixelHandle) DisposeHandle(gone);
  Getsliceparams();
  if (s->StackType == 1 && s->nSlices != 3) s->StackType = 0;
  Updatetitlebar();
  p->Changes = true;
  Updatewindowsmenuitem();
  Updateundorecslicedel();
  Sessionlog(Str255("Delete Slice ") + Str255(std::to_string(cur)));
  if (hadRoi) Restoreroi();
}

namespace {

// Shows slice n of the current stack with its calibration and title.
void showslice(SInt32 n, bool stepping) {
  PicInfo* p = Info;
  const bool changed = n != p->StackInfo->CurrentSlice;
  const bool hadRoi = p->RoiShowing;
  if (hadRoi) Killroi();
  p->StackInfo->CurrentSlice = SInt16(n);
  Selectslice(n);
  Updatepicwindow();
  Updatetitlebar();
  Whattoundo = 0;
  Isinsertionpoint = false;
  Getsliceparams();
  Doautoupdates(Info, false);
  if (stepping) Undoindex = Undocount = Undototal = 0;
  // Stepping against either end of the stack leaves the slice unchanged, so the histogram is not
  // counted again.
  if (Histowindow && (changed || !stepping)) {
    // The histogram window follows the slice without coming to the front.
    const bool keep = Selecthistogram;
    if (stepping) Selecthistogram = false;
    Counthistogram();
    Drawhistogram();
    Selecthistogram = keep;
  }
  if (hadRoi) Restoreroi();
}

}  // namespace

void Shownextslice(SInt16 n) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return;
  const SInt32 cur = p->StackInfo->CurrentSlice;
  const SInt32 next = n == 5 ? std::min<SInt32>(cur + 1, p->StackInfo->nSlices) : std::max<SInt32>(cur - 1, 1);
  showslice(next, true);
}

void Showfirstorlastslice(UInt8 key) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return;
  showslice(key == 4 ? p->StackInfo->nSlices : 1, false);
}

void Updatevideocontrol() {
  if (Videocontrol) Setnmdlogcontrol(Videocontrol, 3, ExternalTrigger ? 1 : 0);
}
