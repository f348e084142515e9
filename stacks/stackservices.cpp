#include "stacks/stackservices.h"

#include <string>

#include "display/drawing.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "platform/memory/memory.h"
#include "text/textwindows.h"

void Deleteslice() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo || p->StackInfo->nSlices <= 1) return;
  StackInfo* s = p->StackInfo;
  const SInt32 cur = s->CurrentSlice;
  if (cur < 1 || cur > s->nSlices) return;
  Setupundo("Delete Slice");
  Whattoundo = cur == 1 ? 13 : 12;
  Handle gone = s->PicBaseH[cur];
  for (SInt32 i = cur; i < s->nSlices; ++i) {
    s->PicBaseH[i] = s->PicBaseH[i + 1];
    if (i + 1 <= MaxSliceRecs) s->SliceRecs[i] = s->SliceRecs[i + 1];
  }
  s->PicBaseH[s->nSlices] = nullptr;
  if (s->nSlices <= MaxSliceRecs) s->SliceRecs[s->nSlices].Valid = false;
  --s->nSlices;
  const SInt32 shown = cur == 1 ? 1 : cur - 1;
  s->CurrentSlice = SInt16(shown);
  Selectslice(shown);
  if (gone && gone != p->PixelHandle) DisposeHandle(gone);
  if (s->StackType == 1 && s->nSlices != 3) s->StackType = 0;
  p->Changes = true;
  Getsliceparams();
  Updatetitlebar();
  Updatewindowsmenuitem();
  Updateundorecslicedel();
  Sessionlog(Str255("Delete Slice ") + Str255(std::to_string(cur)));
  Updatepicwindow();
}

void Stopdigitizing() { Digitizing = false; }

void Shownextslice(SInt16 n) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return;
  const SInt32 cur = p->StackInfo->CurrentSlice;
  const SInt32 next = n == 5 ? cur + 1 : cur - 1;
  if (next < 1 || next > p->StackInfo->nSlices) return;
  Resettoslice(next);
}

void Showfirstorlastslice(UInt8 key) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return;
  const SInt32 n = key == 4 ? p->StackInfo->nSlices : 1;
  if (n != p->StackInfo->CurrentSlice) Resettoslice(n);
}
