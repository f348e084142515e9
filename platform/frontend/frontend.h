// The front end: how the virtual screen (the 32-bit screen pixel map of the
// graphics core) reaches a person, and how that person's input reaches the
// event manager. Two kinds exist: headless (memory and a script; every test
// uses it) and SDL (a real window).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/events.h"
#include "platform/types.h"

// Which call of the event manager is asking for input. The headless front end
// steps its script by it; the SDL front end only pumps.
enum class PollKind {
  WaitNextEvent, GetNextEvent, EventAvail,  // event polls
  Button, StillDown, WaitMouseUp,           // read the button
  GetMouse,                                 // reads the position
  GetKeys                                   // reads the key map or the modifiers
};
const char* PollKindName(PollKind kind);

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual const char* name() const = 0;

  // Shows the screen when QDScreenGeneration changed since the last frame.
  virtual void present() = 0;
  // Takes the input that is available into the event manager (DeliverRawInput),
  // waiting up to waitTicks for some when that is more than zero. Answers
  // false when waiting cannot bring input (headless: the script decides).
  virtual bool pump(PollKind kind, EventMask mask, UInt32 waitTicks) = 0;
  // Lets ticks of time pass without taking input (Delay).
  virtual void delay(UInt32 ticks) = 0;

  // The desktop's clipboard as UTF-8 text.
  virtual std::string clipboardText() = 0;
  virtual void setClipboardText(std::string_view utf8) = 0;

  // SysBeep.
  virtual void beep() = 0;
  // 8-bit unsigned mono samples (128 is silence) at the given rate.
  virtual void playSound(const UInt8* samples, size_t count, UInt32 sampleRate) = 0;

  // The mouse cursor: 16 rows of 16 pixels, most significant bit leftmost;
  // data 1 is black, mask 1 without data is white, neither is see-through.
  // Not visible hides it (until setCursor is called again visible).
  virtual void setCursor(const UInt16 (&data)[16], const UInt16 (&mask)[16], Point hotSpot, bool visible) {
    (void)data;
    (void)mask;
    (void)hotSpot;
    cursorVisible_ = visible;
  }
  bool cursorVisible() const { return cursorVisible_; }

  // The size of the virtual screen in pixels (h = width, v = height).
  Point screenSize() const;

  // How many beeps and sounds were asked for (also when nothing could play).
  UInt32 beepCount() const { return beeps_; }
  UInt32 soundCount() const { return sounds_; }

 protected:
  UInt32 beeps_ = 0;
  UInt32 sounds_ = 0;
  bool cursorVisible_ = true;
};

// The current front end; a headless one exists by default. SetFrontEnd does
// not take ownership; nullptr goes back to the default headless one.
FrontEnd* CurrentFrontEnd();
void SetFrontEnd(FrontEnd* frontEnd);

// Called after the screen was remade at a new size (the SDL window was
// resized), so the window manager can lay out and redraw.
void SetScreenResizeHook(void (*hook)(SInt16 width, SInt16 height));
void ScreenResized(SInt16 width, SInt16 height);

// ---------------------------------------------------------------- start-up
struct FrontEndOptions {
  bool help = false;       // --help: print FrontEndUsage and stop
  bool version = false;    // --version: print the program's version and stop
  bool headless = false;   // --headless (or ORVANE_HEADLESS=1)
  std::string scriptPath;  // --script FILE: implies headless
  int scale = 0;           // --scale N; 0 picks one
  SInt16 width = 1280;     // --size WxH
  SInt16 height = 1024;
  std::vector<std::string> files;  // documents to open
  bool print = false;              // --print: the documents are to be printed
};
// Parses the front end's switches and the file names; false with a message
// for a bad or incomplete switch.
bool ParseFrontEndArgs(int argc, const char* const* argv, FrontEndOptions& options, std::string& error);
// The text --help prints: every switch explained.
const char* FrontEndUsage();
// Whether the SDL front end should be tried: not forced headless, a display
// named in the environment and SDL built in.
bool WantSdl(const FrontEndOptions& options);
// The SDL video drivers for the displays the environment names ("x11",
// "wayland", both comma-separated, or "" for none), and the display's name.
std::string DisplayDrivers();
std::string DisplayName();
// Whether the options make a run that can take input: a window needs a
// display, a run without one needs a script. False with what to do instead.
bool CheckRunnable(const FrontEndOptions& options, std::string& error);
// Picks and installs the front end, makes the screen, loads the script, and
// posts the open-application event and then, when files were named, the
// open-documents event (print-documents with --print). Returns the front end (owned by the caller; it stays
// current until SetFrontEnd(nullptr)), or null with a message; a window that
// cannot be opened is such a failure, never a silent run without one.
std::unique_ptr<FrontEnd> StartFrontEnd(const FrontEndOptions& options, std::string& error);
