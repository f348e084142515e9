// The SDL front end against a real X server: our own Xvfb when no display is
// named, skipped when neither is there.
#if ORVANE_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/events/appleevents.h"
#include "platform/files/files.h"
#include "platform/navigation/navigation.h"
#include "platform/frontend/window.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/quickdraw/pixel32.h"

extern char** environ;

// The desktop's message bus library, which SDL starts, keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

pid_t gXvfb = -1;
bool gHaveDisplay = false;

void startXvfb() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    gHaveDisplay = true;
    return;
  }
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  // Xvfb picks a free display itself and writes its number to the pipe.
  std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid;
  int rc = posix_spawn(&pid, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return;
  }
  gXvfb = pid;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  gHaveDisplay = true;
}

void stopXvfb() {
  if (gXvfb <= 0) return;
  kill(gXvfb, SIGTERM);
  waitpid(gXvfb, nullptr, 0);
  gXvfb = -1;
  unsetenv("DISPLAY");
}

SInt16 gResizedTo[2];
void noteResize(SInt16 w, SInt16 h) {
  gResizedTo[0] = w;
  gResizedTo[1] = h;
}

class SdlFrontEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Test machines have no sound card; the dummy device still takes the samples.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Nor a graphics card: the software renderer, which loads no GL driver
    // (unloading one leaves its caches behind as leaks).
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    startXvfb();
  }
  static void TearDownTestSuite() { stopXvfb(); }

  void SetUp() override {
    if (!gHaveDisplay) GTEST_SKIP() << "no X display and no Xvfb";
    // Only the display itself counts (SDL would fall back to an off-screen
    // driver); a server just started may take a moment to answer.
    bool answered = false;
    for (int i = 0; i < 50 && !answered; ++i) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      answered = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      if (!answered) usleep(100000);
    }
    if (!answered) GTEST_SKIP() << "the display does not answer: " << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    drive::Reset();
  }
  void TearDown() override {
    SetFrontEnd(nullptr);
    SetScreenResizeHook(nullptr);
    fe_.reset();
    drive::Reset();
  }
  // The window as the program makes it: through the window library.
  WindowFrontEnd& open(SInt16 w, SInt16 h, int scale) {
    std::string error;
    fe_ = MakeSdlFrontEnd(SdlOptions{w, h, scale}, error);
    if (!fe_) throw std::runtime_error("SDL did not start: " + error);
    SetFrontEnd(fe_.get());
    return *fe_;
  }
  std::unique_ptr<WindowFrontEnd> fe_;
};

void fillScreen(UInt32 background, const Rect& box, UInt32 colour) {
  PixMap& pm = **QDScreenPixMap();
  for (int v = pm.bounds.top; v < pm.bounds.bottom; ++v) {
    auto* row = reinterpret_cast<UInt8*>(pm.baseAddr + size_t(v) * size_t(pm.rowBytes));
    for (int h = pm.bounds.left; h < pm.bounds.right; ++h)
      StorePixel32(row + size_t(h) * 4, (v >= box.top && v < box.bottom && h >= box.left && h < box.right) ? colour : background);
  }
  QDScreenChanged();
}

TEST_F(SdlFrontEndTest, PresentedFrameIsWhatTheWindowShows) {
  struct Case {
    int scale;  // asked for; 0 picks
    int expectScale;
  };
  for (Case c : {Case{1, 1}, Case{0, 2}}) {  // a 160 x 120 screen fits twice on the 1024 x 768 display
    SCOPED_TRACE(c.scale);
    WindowFrontEnd& fe = open(160, 120, c.scale);
    ASSERT_EQ(fe.scale(), c.expectScale);
    EXPECT_EQ(fe.screenSize(), MakePoint(120, 160));
    fillScreen(0x00336699, MakeRect(10, 20, 30, 40), 0x00FF8000);
    fe.present();
    std::vector<UInt32> px;
    int w = 0, h = 0;
    ASSERT_TRUE(fe.readBack(px, w, h));
    ASSERT_EQ(w, 160 * c.expectScale);
    ASSERT_EQ(h, 120 * c.expectScale);
    int s = c.expectScale;
    auto at = [&](int hh, int vv) { return px[size_t(vv * s) * size_t(w) + size_t(hh * s)] & 0xFFFFFF; };
    EXPECT_EQ(at(5, 5), 0x336699u);
    EXPECT_EQ(at(25, 15), 0xFF8000u);
    EXPECT_EQ(at(39, 29), 0xFF8000u);
    EXPECT_EQ(at(40, 30), 0x336699u);
    SetFrontEnd(nullptr);
    fe_.reset();
  }
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

TEST_F(SdlFrontEndTest, InputBecomesEventsOfTheVirtualScreen) {
  WindowFrontEnd& fe = open(200, 150, 2);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Uint32 windowID = fe.windowId();

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = windowID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 61;  // window pixels: screen (30, 20) at scale 2
  e.button.y = 41;
  push(e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = windowID;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.mod = KMOD_LCTRL;  // Ctrl is Command
  push(e);
  e.key.keysym.scancode = SDL_SCANCODE_2;
  e.key.keysym.sym = SDLK_2;
  e.key.keysym.mod = KMOD_LSHIFT;
  push(e);
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = windowID;
  std::strcpy(e.text.text, "@");
  push(e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowID;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  push(e);

  std::vector<EventRecord> got;
  EventRecord ev;
  for (int i = 0; i < 200 && got.size() < 5; ++i)
    if (GetNextEvent(mDownMask | keyDownMask | osMask | highLevelEventMask, &ev)) got.push_back(ev);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].what, mouseDown);
  EXPECT_EQ(got[0].where, MakePoint(20, 30));
  EXPECT_EQ(got[1].what, keyDown);
  EXPECT_EQ(got[1].message, UInt32('a' | (kVK_ANSI_A << 8)));
  EXPECT_TRUE(got[1].modifiers & cmdKey);
  EXPECT_EQ(got[2].message, UInt32('@' | (kVK_ANSI_2 << 8)));
  EXPECT_TRUE(got[2].modifiers & shiftKey);
  EXPECT_EQ(got[3].what, osEvt);
  EXPECT_EQ(got[3].message, UInt32(suspendResumeMessage) << 24);  // suspend
  EXPECT_EQ(got[4].what, kHighLevelEvent);
  EXPECT_EQ(UInt16(got[4].where.h), UInt16(kAEQuitApplication & 0xFFFF));
}

// The file dialog in the window: a path typed and Return goes to its
// folder, the wheel scrolls the list, a click and Return open what is
// shown; a name typed selects the first entry it begins.
TEST_F(SdlFrontEndTest, TheFileDialogTakesTypedPathsNamesAndTheWheel) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(testing::TempDir()) / ("orvane-sdl-nav-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "many");
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    std::ofstream(home / "many" / name) << "data";
  }
  const char* kept = std::getenv("HOME");
  const std::string keptHome = kept ? kept : "";
  setenv("HOME", home.c_str(), 1);
  WindowFrontEnd& fe = open(640, 480, 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const Uint32 windowID = fe.windowId();
  auto type = [&](const char* text) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowID;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    push(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowID;
    std::strcpy(e.text.text, text);
    push(e);
  };
  auto key = [&](SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowID;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    push(e);
    e.type = SDL_KEYUP;
    push(e);
  };
  // The dialog's content is centred across the 640 x 480 screen, 50 down;
  // its list starts 61 down, 16 pixels a row.
  const int rowV = 50 + 61 + 8, rowH = 90 + 100;
  auto mouse = [&](Uint32 type, int h, int v) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = windowID;
      e.motion.x = h;
      e.motion.y = v;
    } else {
      e.button.windowID = windowID;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = h;
      e.button.y = v;
    }
    push(e);
  };
  type("~/many");
  key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  mouse(SDL_MOUSEMOTION, rowH, rowV + 32);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = windowID;
  w.wheel.y = -2;  // two lines towards the user: six rows on
  push(w);
  mouse(SDL_MOUSEBUTTONDOWN, rowH, rowV);
  mouse(SDL_MOUSEBUTTONUP, rowH, rowV);
  key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(nullptr, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  FSSpec chosen;
  ASSERT_EQ(NavReplyItem(reply, 1, &chosen), noErr);
  EXPECT_EQ(FSSpecToPath(chosen), (home / "many" / "f06.txt").string());

  // The dialog opens in the folder it last showed; the name picks f10.
  type("F1");
  key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  ASSERT_EQ(NavGetFile(nullptr, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  ASSERT_EQ(NavReplyItem(reply, 1, &chosen), noErr);
  EXPECT_EQ(FSSpecToPath(chosen), (home / "many" / "f10.txt").string());
  setenv("HOME", keptHome.c_str(), 1);
  fs::remove_all(home);
}

TEST_F(SdlFrontEndTest, ScreenFollowsTheWindowSize) {
  WindowFrontEnd& fe = open(200, 150, 2);
  SetScreenResizeHook(noteResize);
  gResizedTo[0] = gResizedTo[1] = 0;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = fe.windowId();
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 500;
  e.window.data2 = 301;
  push(e);
  fe.pump(PollKind::GetNextEvent, everyEvent, 0);
  EXPECT_EQ(gResizedTo[0], 250);
  EXPECT_EQ(gResizedTo[1], 150);
  EXPECT_EQ(fe.screenSize(), MakePoint(150, 250));
  fe.present();  // a texture of the new size
  std::vector<UInt32> px;
  int w, h;
  EXPECT_TRUE(fe.readBack(px, w, h));
}

std::vector<std::string> gDropped;
OSErr noteOpenDocuments(const AppleEvent* event, AppleEvent*, SInt32) {
  AEDescList list;
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &list) != noErr) return -1;
  SInt32 n = 0;
  AECountItems(&list, &n);
  for (SInt32 i = 1; i <= n; ++i) {
    char buf[256];
    Size size = 0;
    AEGetNthPtr(&list, i, typeUTF8Text, nullptr, nullptr, buf, sizeof buf, &size);
    gDropped.emplace_back(buf, size_t(size));
  }
  AEDisposeDesc(&list);
  return noErr;
}

// Files dropped on the window arrive as one open-documents event per drop.
TEST_F(SdlFrontEndTest, DroppedFilesBecomeOneOpenDocumentsEvent) {
  WindowFrontEnd& fe = open(100, 100, 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, noteOpenDocuments, 0, false);
  gDropped.clear();
  const Uint32 windowID = fe.windowId();
  auto drop = [&](Uint32 type, const char* file) {
    SDL_Event e{};
    e.type = type;
    e.drop.windowID = windowID;
    e.drop.file = file ? SDL_strdup(file) : nullptr;
    push(e);
  };
  drop(SDL_DROPBEGIN, nullptr);
  drop(SDL_DROPFILE, "/tmp/a b.tif");
  drop(SDL_DROPFILE, "/tmp/c.txt");
  drop(SDL_DROPCOMPLETE, nullptr);
  drop(SDL_DROPFILE, "/tmp/alone.tif");  // a drop without brackets
  int events = 0;
  EventRecord ev;
  for (int i = 0; i < 200 && events < 2; ++i)
    if (GetNextEvent(highLevelEventMask, &ev)) {
      ++events;
      EXPECT_EQ(AEProcessAppleEvent(&ev), noErr);
    }
  EXPECT_EQ(events, 2);
  EXPECT_EQ(gDropped, (std::vector<std::string>{"/tmp/a b.tif", "/tmp/c.txt", "/tmp/alone.tif"}));
  AEResetForTesting();
}

TEST_F(SdlFrontEndTest, BeepsAreCountedWithOrWithoutADevice) {
  WindowFrontEnd& fe = open(100, 100, 1);
  EXPECT_FALSE(fe.audioTried());  // a start that plays nothing opens no sound device
  fe.beep();
  EXPECT_TRUE(fe.audioTried());
  const UInt8 samples[4] = {128, 200, 128, 56};
  fe.playSound(samples, 4, 11025);
  EXPECT_TRUE(fe.hasAudio());
  EXPECT_EQ(fe.beepCount(), 1u);
  EXPECT_EQ(fe.soundCount(), 1u);
}

// A display that does not answer is a failure to report, not a run with no window.
TEST_F(SdlFrontEndTest, DisplayThatDoesNotAnswerIsAnError) {
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":9876", 1);
  std::string error;
  EXPECT_EQ(MakeSdlFrontEnd(SdlOptions{100, 100, 1}, error), nullptr);
  EXPECT_NE(error.find(":9876"), std::string::npos) << error;
  setenv("DISPLAY", display.c_str(), 1);
}

// Without the window library the program still runs without a window, and a
// run that wants one says why it cannot have it.
TEST(WindowLibrary, WithoutItAWindowIsRefusedWithTheReason) {
  struct Savedenv {
    std::string name, value;
    bool had;
    explicit Savedenv(const char* n) : name(n), had(std::getenv(n) != nullptr) {
      if (had) value = std::getenv(n);
    }
    ~Savedenv() { had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str()); }
  } display("DISPLAY"), headless("ORVANE_HEADLESS");
  setenv("DISPLAY", ":9876", 1);
  unsetenv("ORVANE_HEADLESS");
  Usewindowlibraryat("/nonexistent/liborvane_sdl.so");
  FrontEndOptions o;
  std::string error;
  EXPECT_EQ(StartFrontEnd(o, error), nullptr);
  EXPECT_NE(error.find("cannot open a window: this system lacks the window library"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless --script FILE"), std::string::npos) << error;

  o.headless = true;
  o.scriptPath = testing::TempDir() + "/quit.txt";
  FILE* f = std::fopen(o.scriptPath.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("quit\n", f);
  std::fclose(f);
  std::unique_ptr<FrontEnd> fe = StartFrontEnd(o, error);
  ASSERT_NE(fe, nullptr) << error;
  EXPECT_STREQ(fe->name(), "headless");
  SetFrontEnd(nullptr);
  AEResetForTesting();
  Usewindowlibraryat("");
}

}  // namespace
#endif
