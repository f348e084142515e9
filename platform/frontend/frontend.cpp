/*
 * Turns the command line and the environment into an installed front end, and holds the pointer
 * through which the rest of the program reaches it. ParseFrontEndArgs fills a FrontEndOptions,
 * CheckRunnable judges whether those options can make a run, and StartFrontEnd builds the front
 * end and posts the first Apple events. The last two rest on the same test for a forced headless
 * run and the same look at the display variables, so they agree on which kind is meant. Bad input
 * comes back as text in the error string.
 */
#include "platform/frontend/frontend.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/events/appleevents.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/window.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

// Borrowed, not owned: whoever owns the installed front end calls SetFrontEnd(nullptr) before
// destroying it, or CurrentFrontEnd would hand out a dead pointer.
FrontEnd* gFrontEnd = nullptr;
void (*gResizeHook)(SInt16, SInt16) = nullptr;

// Built on the first call, and its constructor remakes the screen and runs the resize hook.
// CurrentFrontEnd therefore comes here only while nothing is installed.
HeadlessFrontEnd& defaultFrontEnd() {
  static HeadlessFrontEnd* fe = new HeadlessFrontEnd;  // lives for the whole run
  return *fe;
}

// The whole text must be the number: "12px" stops from_chars before the end and fails, as do a
// leading space and a plus sign. The range is tested last because out stays unwritten when nothing
// could be parsed, and the callers pass it uninitialised.
bool parseNumber(std::string_view s, long lo, long hi, long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && p == end && out >= lo && out <= hi;
}

// A variable set to the empty string counts as not set.
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

const char* PollKindName(PollKind kind) {
  switch (kind) {
    case PollKind::WaitNextEvent: return "WaitNextEvent";
    case PollKind::GetNextEvent: return "GetNextEvent";
    case PollKind::EventAvail: return "EventAvail";
    case PollKind::Button: return "Button";
    case PollKind::StillDown: return "StillDown";
    case PollKind::WaitMouseUp: return "WaitMouseUp";
    case PollKind::GetMouse: return "GetMouse";
    case PollKind::GetKeys: return "GetKeys";
  }
  // Reached only by a value outside the enum; with no default case, a compiler can warn when a new
  // kind lacks its name.
  return "?";
}

Point FrontEnd::screenSize() const {
  PixMapHandle pm = QDScreenPixMap();
  // MakePoint takes the vertical part first, so a 1280x1024 screen gives v = 1024 and h = 1280.
  const Rect& b = (**pm).bounds;
  return MakePoint(b.bottom - b.top, b.right - b.left);
}

FrontEnd* CurrentFrontEnd() { return gFrontEnd ? gFrontEnd : &defaultFrontEnd(); }
void SetFrontEnd(FrontEnd* frontEnd) { gFrontEnd = frontEnd; }

void SetScreenResizeHook(void (*hook)(SInt16, SInt16)) { gResizeHook = hook; }
// Does nothing until a hook is set, so a front end may be made before there is one.
void ScreenResized(SInt16 width, SInt16 height) {
  if (gResizeHook) gResizeHook(width, height);
}

// Options are written as they are read, so after a false return o holds the switches before the
// bad one. A repeated switch overrides the earlier one, while file names add up.
bool ParseFrontEndArgs(int argc, const char* const* argv, FrontEndOptions& o, std::string& error) {
  bool filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i] ? argv[i] : "";
    // Captures i by reference and moves it on, so the loop does not read the value again as a
    // switch or a file.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc || !argv[i + 1]) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (filesOnly || a.empty() || a[0] != '-') {
      if (!a.empty()) o.files.emplace_back(a);
    } else if (a == "--") {
      filesOnly = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--print") {
      o.print = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      const char* v = value("--script");
      if (!v) return false;
      o.scriptPath = v;
    } else if (a == "--scale") {
      const char* v = value("--scale");
      long n;
      if (!v) return false;
      if (!parseNumber(v, 1, 8, n)) {
        error = "--scale takes a whole number from 1 to 8";
        return false;
      }
      o.scale = int(n);
    } else if (a == "--size") {
      const char* v = value("--size");
      if (!v) return false;
      std::string_view s = v;
      size_t x = s.find_first_of("xX");
      long w, h;
      // "800x600x2" splits at the first x, and "600x2" then fails as a number. The npos test comes
      // first because x + 1 would wrap to 0.
      if (x == std::string_view::npos || !parseNumber(s.substr(0, x), 64, 16384, w) ||
          !parseNumber(s.substr(x + 1), 64, 16384, h)) {
        error = "--size takes WIDTHxHEIGHT, each 64 to 16384";
        return false;
      }
      // The limit of 16384 fits a SInt16 (at most 32767), so the casts lose nothing; a higher
      // limit has to respect that.
      o.width = SInt16(w);
      o.height = SInt16(h);
    } else {
      error = "unknown switch " + std::string(a);
      return false;
    }
  }
  return true;
}

const char* FrontEndUsage() {
  return "usage: orvane [--size WxH] [--scale N] [--print] [FILE...]\n"
         "       orvane --headless --script FILE [--size WxH] [FILE...]\n"
         "\n"
         "Starts Orvane in a window, handing it the files named to open.\n"
         "\n"
         "  --size WxH     the size of the screen in pixels, each 64 to 16384 (1280x1024);\n"
         "                 a window is made smaller when the desktop cannot hold it\n"
         "  --scale N      shows each screen pixel as N x N pixels of the window, 1 to 8\n"
         "                 (2 when the desktop holds twice the screen, else 1); window only\n"
         "  --script FILE  runs without a window, taking the mouse and key input from the\n"
         "                 event script FILE (see docs/event-script.md); screenshots are PNGs\n"
         "  --headless     runs without a window even when there is a display; the input\n"
         "                 comes from --script\n"
         "  --print        prints the files named without the print dialog and without a\n"
         "                 window, each as a PDF file named after it on the desktop, says\n"
         "                 where each went, and quits\n"
         "  --version      prints the program's version\n"
         "  --help         prints this text\n"
         "  --             the words after it are file names\n"
         "\n"
         "A window needs a display (DISPLAY or WAYLAND_DISPLAY). Without one, run it under\n"
         "a virtual display (xvfb-run -a make run) or without a window, with a script.\n"
         "ORVANE_HEADLESS=1 has the effect of --headless.\n"
         "\n"
         "Ctrl-C in the terminal (SIGINT) and SIGTERM ask Orvane to quit, as closing its\n"
         "window does: a running macro stops, and questions about unsaved work are asked.\n"
         "A command that is running (a filter, an import) finishes first; the quit follows.\n";
}

namespace {

bool headlessForced(const FrontEndOptions& o) {
  // Printing from the command line needs no window.
  if (o.headless || o.print || !o.scriptPath.empty()) return true;
  const char* forced = std::getenv("ORVANE_HEADLESS");
  // Empty and "0" leave the choice open; any other value forces, even "false".
  return forced && *forced && std::strcmp(forced, "0") != 0;
}

}  // namespace

bool WantSdl(const FrontEndOptions& o) {
#if ORVANE_HAVE_SDL
  return !headlessForced(o) && !DisplayDrivers().empty();
#else
  (void)o;
  return false;
#endif
}

std::string DisplayDrivers() {
  std::string drivers;
  if (envSet("DISPLAY")) drivers = "x11";
  if (envSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// Looks in the same order as DisplayDrivers, so with both variables set the name belongs to x11,
// the first driver listed.
std::string DisplayName() {
  if (envSet("DISPLAY")) return std::getenv("DISPLAY");
  if (envSet("WAYLAND_DISPLAY")) return std::getenv("WAYLAND_DISPLAY");
  return "";
}

bool CheckRunnable(const FrontEndOptions& o, std::string& error) {
  if (headlessForced(o)) {
    // A scale of 0 means the switch was not given, since the parser accepts only 1 to 8.
    if (o.scale > 0) {
      error = "--scale sets the size of a window's pixels; a run without a window has none (screenshots are "
              "always one pixel per screen pixel)";
      return false;
    }
    // Printing gets by without a script because StartFrontEnd posts the quit itself.
    if (o.scriptPath.empty() && !o.print) {
      error = "a run without a window takes its input from an event script: add --script FILE (see "
              "docs/event-script.md)";
      return false;
    }
    return true;
  }
#if ORVANE_HAVE_SDL
  if (!DisplayDrivers().empty()) return true;
  error = "a window needs a display, and none is named (DISPLAY and WAYLAND_DISPLAY are not set).\n"
          "  To get one: run it under a virtual display (xvfb-run -a make run), or log in to a desktop.\n"
          "  To run without a window: orvane --headless --script FILE (see docs/event-script.md).";
#else
  error = "this build has no window support (SDL2 was not found when it was built).\n"
          "  To run without a window: orvane --headless --script FILE (see docs/event-script.md).";
#endif
  return false;
}

std::unique_ptr<FrontEnd> StartFrontEnd(const FrontEndOptions& o, std::string& error) {
  std::unique_ptr<FrontEnd> fe;
#if ORVANE_HAVE_SDL
  if (WantSdl(o)) {
    SdlOptions so;
    so.width = o.width;
    so.height = o.height;
    so.scale = o.scale;
    std::string why;
    fe = MakeSdlFrontEnd(so, why);
    if (!fe) {
      error = "cannot open a window: " + why +
              ".\n  To run without a window: orvane --headless --script FILE (see docs/event-script.md).";
      return nullptr;
    }
  }
#endif
  // Also reached when no display is named or SDL is not built in, without headless being asked
  // for; CheckRunnable is what refuses that case.
  if (!fe) {
    auto headless = std::make_unique<HeadlessFrontEnd>(o.width, o.height);
    if (!o.scriptPath.empty()) {
      try {
        // Only loading errors are caught here. An unknown verb shows up at the first step of the
        // script, as a ScriptError thrown out of pump.
        headless->setScript(LoadScriptFile(o.scriptPath));
      } catch (const ScriptError& e) {
        error = e.what();
        return nullptr;
      }
    }
    fe = std::move(headless);
  }
  // A failure above returns before this line, so the front end installed earlier stays current.
  // The pointer stays good after the return, as moving the unique_ptr does not move the object.
  SetFrontEnd(fe.get());
  AEPostEvent(kCoreEventClass, kAEOpenApplication);
  if (!o.files.empty()) AEPostOpenDocuments(o.files, o.print ? kAEPrintDocuments : kAEOpenDocuments);
  // Printed, the program is done (a script, when given, goes on instead).
  if (o.print && o.scriptPath.empty()) AEPostEvent(kCoreEventClass, kAEQuitApplication);
  return fe;
}
