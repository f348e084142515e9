// The program states benchmarks need, whatever ran before them: start-up of
// the program for those that need its menus (headless, with every module
// menu on the bar, the four markers in a data folder of the run's own, and
// the default settings), a screen of its own for those that set up their
// windows themselves, a front end of a benchmark's own, and the windows a
// benchmark leaves closed again.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/messages.h"
#include "base/progress.h"
#include "base/resultrecords.h"
#include "base/textwindowindex.h"
#include "bench/harness.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/events/events.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "text/textwindows.h"

// Every image window closed, quietly; Info is NoInfo.
inline void Closebenchimages() {
  while (Npics > 0) {
    const SInt16 before = Npics;
    Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    if (Npics == before) break;
  }
  Info = NoInfo;
}

// Every window a benchmark can leave: images, text windows (the session log
// stays), the plot and spectroscopy windows; the number closed. Nothing is
// left to be offered for saving at a quit.
inline int Closebenchwindows() {
  int closed = Npics;
  Closebenchimages();
  for (SInt16 i = Ntextwindows; i >= 1; --i) {
    Textinforec* t = Textinfoof(Textwindow[i]);
    if (!t || t == SessionLogInfo) continue;
    t->Changed = false;
    Closetextwindow(Textwindow[i]);
    ++closed;
  }
  if (Plotwindow) {
    Closeplotwindow();
    ++closed;
  }
  if (Stsplotwindow) {
    DisposeWindow(Stsplotwindow);
    Stsplotwindow = nullptr;
    ++closed;
  }
  if (SessionLogInfo) SessionLogInfo->Changed = false;
  UnsavedResults = false;
  return closed;
}

// The undo and clipboard buffers as large as their sizes say and at least
// the settings' size: a benchmark that shrank them to its own image, or
// claimed a size larger than the buffer to pass a caution, would leave later
// commands a caution that waits for a click, or a copy past a buffer's end.
inline void Benchbuffers() {
  const bool honest = Undobuf && Clipbuf && GetPtrSize(Undobuf) >= Size(Undobufsize) &&
                      GetPtrSize(Clipbuf) >= Size(Clipbufsize);
  if (!honest || Undobufsize < BufferSize || Clipbufsize < BufferSize) Allocatebuffers();
}

// No caution about an image larger than the undo buffer (it waits for a
// click) in a timed loop: the warning is taken as given once, with the
// setting that gives it only once.
inline void Nobenchundowarning() { SuppressUndoWarning = Undowarninggiven = true; }

// A benchmark's own screen of width x height, for one that sets up its
// windows itself: the windows earlier benchmarks left are closed, the
// windows that stay (the program's floating ones) are told of the new
// screen as a front end tells them on a resize, and the image records start
// as at start-up. `made` is the file's own count of when it made its
// screen: the screen is made the first time and again whenever another
// benchmark has since started the program or made a screen of its own, or
// another front end is in use. True when it was made now.
inline bool Benchscreen(int& made, SInt16 width = 1400, SInt16 height = 1100) {
  static FrontEnd* madeWith = nullptr;
  if (made != 0 && made == benchharness::Programstarts && madeWith == CurrentFrontEnd()) return false;
  Closebenchwindows();
  QDInitScreen(width, height);
  ScreenResized(width, height);
  Initnoinfo();
  Picleft = Picbaseleft = 0;
  Pictop = Picbasetop = 40;
  Screenwidth = width;
  Screenheight = height;
  Benchbuffers();
  made = ++benchharness::Programstarts;
  madeWith = CurrentFrontEnd();
  return true;
}

// A front end of a benchmark's own for as long as this lives: the program's
// front end is given up when it goes, however the benchmark ends (an
// exception too), so that nothing polls a front end that is gone.
class Ownfrontend {
 public:
  Ownfrontend(SInt16 width, SInt16 height) : frontEnd_(width, height) {
    SetFrontEnd(&frontEnd_);
    ++benchharness::Programstarts;
  }
  ~Ownfrontend() {
    if (CurrentFrontEnd() == &frontEnd_) SetFrontEnd(nullptr);
  }
  HeadlessFrontEnd& operator*() { return frontEnd_; }
  HeadlessFrontEnd* operator->() { return &frontEnd_; }

 private:
  HeadlessFrontEnd frontEnd_;
};

// The program's state around one benchmark (bench/harness.h): before it, a
// note of the front end in use and the undo, clipboard and selection-copy
// buffers; after it, every window it left closed (the dialogs of a progress
// box and the alerts answered at once too), the default settings, the
// buffers of the settings again when it lent the program buffers of its own,
// resized them or claimed sizes they do not have, and the front end of
// before in use again. A benchmark that used a front end of its own counts
// as a start of the program, so that the next one starts it afresh.
namespace benchharness {
struct Programnote {
  FrontEnd* frontEnd = nullptr;
  Ptr undo = nullptr, clip = nullptr, roi = nullptr;
  SInt32 undoSize = 0, clipSize = 0, roiSize = 0;
};
inline Programnote Before;

inline Programnote Noteprogram() {
  return Programnote{CurrentFrontEnd(), Undobuf, Clipbuf, Undoroibuf, Undobufsize, Clipbufsize, Undoroibufsize};
}

inline void Givebackprogram() {
  Closeprogressbox();
  SetAlertsAnsweredAtOnce(false);
  Closebenchwindows();
  if (auto* fe = dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd())) fe->clear();
  FlushEvents(everyEvent, 0);
  Setdefaultsettings();
  const Programnote now = Noteprogram();
  const bool sameBuffers = now.undo == Before.undo && now.clip == Before.clip && now.roi == Before.roi &&
                           now.undoSize == Before.undoSize && now.clipSize == Before.clipSize &&
                           now.roiSize == Before.roiSize;
  if (Undobuf && (!sameBuffers || Undobufsize < BufferSize || GetPtrSize(Undobuf) < Size(Undobufsize))) Allocatebuffers();
  if (now.frontEnd != Before.frontEnd) {
    ++Programstarts;
    SetFrontEnd(Before.frontEnd);
  }
}

inline const bool Givebackregistered = [] {
  Beforebenchmark = [] { Before = Noteprogram(); };
  Afterbenchmark = Givebackprogram;
  return true;
}();
}  // namespace benchharness

// The program as this function starts it, whatever ran before: its own
// headless front end, its own data and preferences folders with the four
// module markers, every module menu on the bar, the buffers of the settings.
// Every call checks again, and starts the program afresh when a benchmark
// started it its own way (another front end, another folder, the module
// menus off the bar) or ended by an exception (bench/harness.h). False when
// start-up did not give the module menus.
inline bool Startbenchprogram() {
  constexpr SInt16 kWidth = 1280, kHeight = 1024;
  static HeadlessFrontEnd frontEnd(kWidth, kHeight);
  static const auto dir = std::filesystem::temp_directory_path() / ("orvane_bench_" + std::to_string(getpid()));
  static const bool made = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    std::filesystem::create_directories(dir / "data" / "orvane");
    std::filesystem::create_directories(dir / "config");
    return true;
  }();
  (void)made;
  static bool ours = false;
  static int started = 0;
  const bool menus = Filemenuh && Leedmenuh && Leedivmenuon && Astromenuh && Astromenuon && Kestramenuh && Kestramenuon &&
                     Briscamenuh && Briscamenuon;
  const char* data = std::getenv("XDG_DATA_HOME");
  const bool folder = data && std::string(data) == (dir / "data").string();
  if (!ours || !menus || !folder || CurrentFrontEnd() != &frontEnd || benchharness::Programuntrusted ||
      started != benchharness::Programstarts) {
    SetFrontEnd(&frontEnd);
    frontEnd.clear();
    // A benchmark that ended by an exception may have left a dialog open,
    // which would stand in front of every later command.
    if (benchharness::Programuntrusted)
      for (int guard = 0; guard < 64; ++guard) {
        DialogPtr d = dlg::FrontDialog();
        if (!d) break;
        DisposeDialog(d);
      }
    benchharness::Programuntrusted = false;
    if (ours) Closebenchwindows();
    // A benchmark's own screen of another size may still be up: a smaller
    // one would leave menus off the right of the bar.
    const Rect screen = (**QDScreenPixMap()).bounds;
    if (screen.right - screen.left != kWidth || screen.bottom - screen.top != kHeight) {
      QDInitScreen(kWidth, kHeight);
      ScreenResized(kWidth, kHeight);
    }
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker})
      std::ofstream(dir / "data" / "orvane" / m).flush();
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Startup();
    ours = true;
    started = ++benchharness::Programstarts;
  }
  // A benchmark that shrank the undo and clipboard buffers to its own image
  // leaves later commands at the caution about their size, which waits for a
  // click: the buffers of the settings come back.
  Benchbuffers();
  return Leedmenuh && Leedivmenuon && Astromenuon && Kestramenuon && Briscamenuon;
}
