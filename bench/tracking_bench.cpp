// The mouse tracking the main loop runs on every pass, over a 16,000 x 16,000
// image: one pass with the mouse moved (cursor and Info read-out), and one
// step of dragging a rectangular selection with its outline redrawn.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/benchstart.h"
#include "base/infowindow.h"
#include "display/records.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/windows/windows.h"
#include "shell/animate.h"
#include "shell/tracking.h"

namespace {

constexpr SInt16 kSide = 16000;

HeadlessFrontEnd& frontEnd() {
  static HeadlessFrontEnd fe(1400, 1100);
  return fe;
}

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// The image, a window of the benchmark's own (the harness closes it after).
// The outline pass's clean copy is the image's size: roiCopy, the
// benchmark's own, is lent to the program (the harness gives the program its
// own buffers back after).
PicInfo* bigImage(std::vector<char>& roiCopy) {
  SetFrontEnd(&frontEnd());
  Benchscreen(gScreen);
  Picleft = Picbaseleft = 300;
  const Rect ir = MakeRect(400, 0, 800, 200);
  if (!Infowindow) Infowindow = NewCWindow(nullptr, &ir, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (!Newpicwindow("bench", kSide, kSide)) return nullptr;
  PicInfo* p = Info;
  for (int y = 0; y < kSide; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, (y * 7) & 0xFF, size_t(kSide));
  SizeWindow(p->Wptr, 1000, 1000, false);
  p->wRect = MakeRect(0, 0, 1000, 1000);
  p->SrcRect = p->wRect;
  roiCopy.assign(size_t(p->ImageSize), 0);
  Undoroibuf = roiCopy.data();
  Undoroibufsize = p->ImageSize;
  return p;
}

Point contentAt(PicInfo* p, SInt16 x, SInt16 y) {
  Rect content;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
  return MakePoint(SInt16(content.top + y), SInt16(content.left + x));
}

void moveTo(Point g) {
  ScriptAction a;
  a.kind = ScriptAction::Move;
  a.where = g;
  frontEnd().queue(a);
}

void BM_TrackmouseOnePass(benchmark::State& state) {
  std::vector<char> roiCopy;
  PicInfo* p = bigImage(roiCopy);
  SInt16 k = 0;
  for (auto _ : state) {
    k = SInt16((k + 1) % 400);
    moveTo(contentAt(p, SInt16(100 + k), SInt16(100 + k)));
    Trackmouse();
  }
}
BENCHMARK(BM_TrackmouseOnePass)->Unit(benchmark::kMicrosecond);

// A step of moving a 200 x 200 rectangle, then the outline the next idle pass draws.
void BM_DragSelectionOneStep(benchmark::State& state) {
  std::vector<char> roiCopy;
  PicInfo* p = bigImage(roiCopy);
  Killroi();
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(100, 100, 300, 300);
  Makeregion();
  p->RoiShowing = true;
  Mousestate = 2;
  Roimode = 0;
  Roimovementstate = 0;
  Osmousedownloc = MakePoint(200, 200);
  SInt16 d = 1;
  for (auto _ : state) {
    if (p->RoiRect.right > 900 || p->RoiRect.left < 50) d = SInt16(-d);
    Dragstep(MakePoint(SInt16(Osmousedownloc.v + d), SInt16(Osmousedownloc.h + d)));
    Animateroi();
  }
  Mousestate = 0;
}
BENCHMARK(BM_DragSelectionOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
