// A full redraw of the desktop: ten overlapping document windows, the menu
// bar and a dialog on a 1280 x 1024 screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/benchstart.h"
#include "platform/dialogs/dialogs.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

namespace {

struct Desktop {
  std::vector<WindowPtr> windows;
  DialogPtr dialog = nullptr;
  Desktop() {
    static int screen = 0;
    Benchscreen(screen, 1280, 1024);
    InitWindows();
    InitMenus();
    const char* titles[] = {"File", "Edit", "Options", "Process", "Analyze", "Special", "Stacks", "Windows"};
    for (int i = 0; i < 8; ++i) {
      Str255 t = titles[i];
      MenuHandle m = NewMenu(SInt16(200 + i), t.pascal());
      Str255 items = "Open...;Save;(-;Close";
      AppendMenu(m, items.pascal());
      InsertMenu(m, 0);
    }
    DrawMenuBar();
    for (int i = 0; i < 10; ++i) {
      Rect r = MakeRect(60 + 60 * i, 40 + 90 * i, 420 + 50 * i, 480 + 70 * i);
      Str255 title = "Image " + Str31(std::to_string(i + 1));
      windows.push_back(NewCWindow(nullptr, &r, title.pascal(), true, zoomDocProc, (WindowPtr)-1, true, 0));
    }
    Rect dr = MakeRect(300, 400, 460, 780);
    Str255 none = "";
    dialog = NewDialog(nullptr, &dr, none.pascal(), true, dBoxProc, (WindowPtr)-1, false, 0, nullptr);
  }
  ~Desktop() {
    if (dialog) DisposeDialog(dialog);
    for (WindowPtr w : windows) DisposeWindow(w);
    // Its menus stand on the bar: the next benchmark that needs the
    // program's starts it again.
    ++benchharness::Programstarts;
  }
};

void BM_FullDesktopRedraw(benchmark::State& state) {
  Desktop desk;
  for (auto _ : state) {
    RedrawAllWindows(true);
    DrawMenuBar();
    if (desk.dialog) DrawDialog(desk.dialog);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullDesktopRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
