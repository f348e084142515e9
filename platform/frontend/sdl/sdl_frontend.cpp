/*
 * Shows the host's screen in an SDL window and passes keyboard, mouse, drop and window events back
 * to the host. Everything the program offers is reached through gHost, which make sets before it
 * builds and opens the front end. Events run from pump through handle to the key, mouse and resize
 * methods, which mostly end in deliverRawInput. Pictures go the other way: present compares the
 * host's screen generation with the one last shown, uploads the pixels if they differ, then draws.
 * Audio is separate and starts at the first sound asked for.
 */
#include "platform/frontend/sdl/sdl_frontend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/quickdraw/pixel32.h"

namespace {

// The program's side, handed over when the window is made.
const sdlwindow::Host* gHost = nullptr;

// Marks input with no virtual key: scancodes virtualKey does not map, and text that arrives
// without a key press.
constexpr UInt8 kNoKey = 0xFF;

// Mac key codes follow the keyboard's layout, not the alphabet, so the host's table is asked for
// each one: 'q' gives 12. The character and the modifiers it also returns are dropped.
UInt8 letterOrDigitKey(char c) {
  UInt8 code = kNoKey, ch;
  EventModifiers needed;
  char s[2] = {c, 0};
  if (!gHost->lookUpKey(s, code, ch, needed)) return kNoKey;
  return code;
}

// Works from the key's position, not from what the user's layout prints on it. SDL numbers A to Z
// and 1 to 9 in unbroken runs, so SDL_SCANCODE_C, two after A, becomes 'c'. Zero follows 9 in
// SDL's order and needs its own case.
UInt8 virtualKey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return letterOrDigitKey(char('a' + (sc - SDL_SCANCODE_A)));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return letterOrDigitKey(char('1' + (sc - SDL_SCANCODE_1)));
  switch (sc) {
    case SDL_SCANCODE_0: return kVK_ANSI_0;
    case SDL_SCANCODE_RETURN: return kVK_Return;
    case SDL_SCANCODE_ESCAPE: return kVK_Escape;
    case SDL_SCANCODE_BACKSPACE: return kVK_Delete;
    case SDL_SCANCODE_TAB: return kVK_Tab;
    case SDL_SCANCODE_SPACE: return kVK_Space;
    case SDL_SCANCODE_MINUS: return kVK_ANSI_Minus;
    case SDL_SCANCODE_EQUALS: return kVK_ANSI_Equal;
    case SDL_SCANCODE_LEFTBRACKET: return kVK_ANSI_LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return kVK_ANSI_RightBracket;
    case SDL_SCANCODE_BACKSLASH: return kVK_ANSI_Backslash;
    case SDL_SCANCODE_SEMICOLON: return kVK_ANSI_Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return kVK_ANSI_Quote;
    case SDL_SCANCODE_GRAVE: return kVK_ANSI_Grave;
    case SDL_SCANCODE_COMMA: return kVK_ANSI_Comma;
    case SDL_SCANCODE_PERIOD: return kVK_ANSI_Period;
    case SDL_SCANCODE_SLASH: return kVK_ANSI_Slash;
    case SDL_SCANCODE_CAPSLOCK: return kVK_CapsLock;
    case SDL_SCANCODE_F1: return kVK_F1;
    case SDL_SCANCODE_F2: return kVK_F2;
    case SDL_SCANCODE_F3: return kVK_F3;
    case SDL_SCANCODE_F4: return kVK_F4;
    case SDL_SCANCODE_F5: return kVK_F5;
    case SDL_SCANCODE_F6: return kVK_F6;
    case SDL_SCANCODE_F7: return kVK_F7;
    case SDL_SCANCODE_F8: return kVK_F8;
    case SDL_SCANCODE_F9: return kVK_F9;
    case SDL_SCANCODE_F10: return kVK_F10;
    case SDL_SCANCODE_F11: return kVK_F11;
    case SDL_SCANCODE_F12: return kVK_F12;
    case SDL_SCANCODE_F13: return kVK_F13;
    case SDL_SCANCODE_F14: return kVK_F14;
    case SDL_SCANCODE_F15: return kVK_F15;
    case SDL_SCANCODE_NONUSBACKSLASH: return kVK_ISO_Section;
    case SDL_SCANCODE_INSERT: return kVK_Help;
    case SDL_SCANCODE_HOME: return kVK_Home;
    case SDL_SCANCODE_PAGEUP: return kVK_PageUp;
    case SDL_SCANCODE_DELETE: return kVK_ForwardDelete;
    case SDL_SCANCODE_END: return kVK_End;
    case SDL_SCANCODE_PAGEDOWN: return kVK_PageDown;
    case SDL_SCANCODE_RIGHT: return kVK_RightArrow;
    case SDL_SCANCODE_LEFT: return kVK_LeftArrow;
    case SDL_SCANCODE_DOWN: return kVK_DownArrow;
    case SDL_SCANCODE_UP: return kVK_UpArrow;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kVK_ANSI_KeypadClear;
    case SDL_SCANCODE_KP_DIVIDE: return kVK_ANSI_KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return kVK_ANSI_KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS: return kVK_ANSI_KeypadMinus;
    case SDL_SCANCODE_KP_PLUS: return kVK_ANSI_KeypadPlus;
    case SDL_SCANCODE_KP_ENTER: return kVK_ANSI_KeypadEnter;
    case SDL_SCANCODE_KP_1: return kVK_ANSI_Keypad1;
    case SDL_SCANCODE_KP_2: return kVK_ANSI_Keypad2;
    case SDL_SCANCODE_KP_3: return kVK_ANSI_Keypad3;
    case SDL_SCANCODE_KP_4: return kVK_ANSI_Keypad4;
    case SDL_SCANCODE_KP_5: return kVK_ANSI_Keypad5;
    case SDL_SCANCODE_KP_6: return kVK_ANSI_Keypad6;
    case SDL_SCANCODE_KP_7: return kVK_ANSI_Keypad7;
    case SDL_SCANCODE_KP_8: return kVK_ANSI_Keypad8;
    case SDL_SCANCODE_KP_9: return kVK_ANSI_Keypad9;
    case SDL_SCANCODE_KP_0: return kVK_ANSI_Keypad0;
    case SDL_SCANCODE_KP_PERIOD: return kVK_ANSI_KeypadDecimal;
    // Ctrl is Command, Alt is Option, the Super key is Control.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return kVK_Command;
    case SDL_SCANCODE_LSHIFT: return kVK_Shift;
    case SDL_SCANCODE_RSHIFT: return kVK_RightShift;
    case SDL_SCANCODE_LALT: return kVK_Option;
    case SDL_SCANCODE_RALT: return kVK_RightOption;
    case SDL_SCANCODE_LGUI: return kVK_Control;
    case SDL_SCANCODE_RGUI: return kVK_RightControl;
    default: return kNoKey;
  }
}

// Keys listed here never reach the host as key presses; keyDown and keyUp send just their effect
// on the modifiers.
bool isModifierKey(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
      return true;
    default:
      return false;
  }
}

// The characters of keys that type no text.
UInt8 specialChar(SDL_Scancode sc) {
  // Keypad Enter gives 0x03 and Return 0x0D, so the two stay distinct by character too. A result
  // of 0 sends keyDown on to look for typed text.
  switch (sc) {
    case SDL_SCANCODE_RETURN: return 0x0D;
    case SDL_SCANCODE_KP_ENTER: return 0x03;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x1B;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_DELETE: return 0x7F;
    case SDL_SCANCODE_LEFT: return 0x1C;
    case SDL_SCANCODE_RIGHT: return 0x1D;
    case SDL_SCANCODE_UP: return 0x1E;
    case SDL_SCANCODE_DOWN: return 0x1F;
    case SDL_SCANCODE_HOME: return 0x01;
    case SDL_SCANCODE_END: return 0x04;
    case SDL_SCANCODE_PAGEUP: return 0x0B;
    case SDL_SCANCODE_PAGEDOWN: return 0x0C;
    case SDL_SCANCODE_INSERT: return 0x05;
    default:
      // SDL numbers F13 to F15 apart from F1 to F12, hence two ranges. All share one character, so
      // only the key code tells them apart.
      if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x10;
      if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F15) return 0x10;
      return 0;
  }
}

// Each KMOD mask covers the left and right key, so either one sets the bit. Num Lock and other
// states are ignored.
EventModifiers modifiersOf(Uint16 mod) {
  EventModifiers m = 0;
  if (mod & KMOD_CTRL) m |= cmdKey;
  if (mod & KMOD_SHIFT) m |= shiftKey;
  if (mod & KMOD_ALT) m |= optionKey;
  if (mod & KMOD_GUI) m |= controlKey;
  if (mod & KMOD_CAPS) m |= alphaLock;
  return m;
}

// For events that carry no modifier state of their own, such as mouse and quit; key events use the
// state stored in them.
EventModifiers liveModifiers() { return modifiersOf(Uint16(SDL_GetModState())); }

// The text a key typed follows its key-down at once; text further on belongs to another key.
bool takeFollowingText(SDL_Event& t) {
  // The peek spans all event types on purpose. Filtering for text here would find text lying
  // behind other events and give it to the wrong key. The event is removed only once it is known
  // to be text.
  if (SDL_PeepEvents(&t, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || t.type != SDL_TEXTINPUT)
    return false;
  return SDL_PeepEvents(&t, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
}

}  // namespace

bool SdlFrontEnd::open(const SdlOptions& o, std::string& error) {
  // Only the displays the environment names: left to itself SDL falls back to
  // an off-screen driver when the display does not answer, and the program
  // would run with no window at all.
  const std::string drivers = gHost->displayDrivers();
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  // A driver named in the environment is taken as it is: neither the hint nor the driver check
  // below applies. An empty variable counts as unset.
  const bool userChose = forced && *forced;
  if (!userChose) {
    if (drivers.empty()) {
      error = "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // A busy display server may refuse a connection for a moment.
  bool started = false;
  // At most four tries with 250 ms between them, so a dead display costs at least 750 ms before
  // the error.
  for (int attempt = 0; attempt < 4 && !started; ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!started) {
    error = std::string(SDL_GetError()) + " (display " + gHost->displayName() + ")";
    return false;
  }
  // Set before any later return, so the destructor shuts video down even when the rest of open
  // fails.
  videoStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!userChose && (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))) {
    error = "the display " + gHost->displayName() + " does not answer";
    return false;
  }
  int width = std::max<int>(o.width, 64), height = std::max<int>(o.height, 64);
  SDL_Rect usable{0, 0, 0, 0};
  bool haveBounds = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  // A positive scale from the options wins. Otherwise the picture is doubled when the desktop has
  // room both ways: 640 by 480 doubles on 1920 by 1080, but not on 1280 by 900, where 960 rows do
  // not fit. With unknown bounds it stays 1.
  scale_ = o.scale > 0 ? o.scale : (haveBounds && usable.w >= 2 * width && usable.h >= 2 * height ? 2 : 1);
  if (haveBounds) {
    // A window larger than the desktop would be cut; the screen follows the window.
    width = std::max(64, std::min(width, usable.w / scale_));
    height = std::max(64, std::min(height, usable.h / scale_));
  }
  window_ = SDL_CreateWindow("Orvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                             height * scale_, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  // Must come before ensureTexture, which takes its size from the host's screen.
  gHost->initScreen(SInt16(width), SInt16(height));
  if (!ensureTexture()) {
    error = SDL_GetError();
    return false;
  }
  // Without text input SDL sends no SDL_TEXTINPUT events, and keyDown would have only the plain
  // key symbols to go by.
  SDL_StartTextInput();

  present();
  return true;
}

// Also runs after a failed open, so each part is released only if it was made. The order is the
// reverse of creation: the texture belongs to the renderer and the renderer to the window.
SdlFrontEnd::~SdlFrontEnd() {
  if (cursor_) SDL_FreeCursor(cursor_);
  if (audio_) SDL_CloseAudioDevice(audio_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

// Keeps the texture the size of the host's screen and returns at once when it already is. After a
// failed creation texture_ is null, so the next call tries again.
bool SdlFrontEnd::ensureTexture() {
  const Rect& b = (**gHost->screenPixMap()).bounds;
  int w = b.right - b.left, h = b.bottom - b.top;
  if (texture_ && w == textureWidth_ && h == textureHeight_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture_) return false;
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);  // the screen's high byte is not alpha
  textureWidth_ = w;
  textureHeight_ = h;
  // A new texture has no defined contents; a generation the host is not expected to report makes
  // the next present upload the screen.
  shownGeneration_ = ~UInt64(0);
  return true;
}

// The texture takes native 0xAARRGGBB words; the screen holds its pixels in
// memory order.
void SdlFrontEnd::uploadScreen() {
  const PixMap& pm = **gHost->screenPixMap();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  const int w = std::min(textureWidth_, pm.bounds.right - pm.bounds.left);
  const int h = std::min(textureHeight_, pm.bounds.bottom - pm.bounds.top);
  for (int y = 0; y < h; ++y) {
    // Screen and texture rows may each be padded, so each row start is worked out from its own
    // stride.
    const UInt8* from = reinterpret_cast<const UInt8*>(pm.baseAddr) + size_t(y) * size_t(pm.rowBytes);
    UInt32* to = reinterpret_cast<UInt32*>(static_cast<UInt8*>(pixels) + size_t(y) * size_t(pitch));
    for (int x = 0; x < w; ++x) to[x] = LoadPixel32(from + size_t(x) * 4);
  }
  SDL_UnlockTexture(texture_);
}

void SdlFrontEnd::draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The picture is scaled by a whole number from the top left, never stretched to fit. A window
  // 801 wide at scale 2 shows 400 screen columns on 800 pixels, and the clear above leaves the
  // last one black.
  SDL_Rect dst{0, 0, textureWidth_ * scale_, textureHeight_ * scale_};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void SdlFrontEnd::present() {
  // ensureTexture goes first because a new texture resets shownGeneration_, which the comparison
  // below relies on.
  if (!renderer_ || !ensureTexture()) return;
  UInt64 gen = gHost->screenGeneration();
  // With mustDraw_ set and the generation unchanged, the texture is still right: it is drawn again
  // without another upload.
  if (gen == shownGeneration_ && !mustDraw_) return;
  if (gen != shownGeneration_) {
    uploadScreen();
    shownGeneration_ = gen;
  }
  draw();
  SDL_RenderPresent(renderer_);
  mustDraw_ = false;
  lastPresentMs_ = SDL_GetTicks();
}

// Uploads whatever the generation says, so the result shows the screen as it is now. Width and
// height are the renderer's output size, so the scale is included.
bool SdlFrontEnd::readBack(std::vector<UInt32>& pixels, int& width, int& height) {
  if (!renderer_ || !ensureTexture()) return false;
  uploadScreen();
  shownGeneration_ = gHost->screenGeneration();
  draw();
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  pixels.assign(size_t(width) * size_t(height), 0);
  // The pixels must be read before SDL_RenderPresent, after which the back buffer's contents are
  // undefined.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
  SDL_RenderPresent(renderer_);
  return ok;
}

// Waits for at most one event, then drains the queue without waiting. The event mask is not used
// here: every event is handed to handle.
bool SdlFrontEnd::pump(PollKind kind, EventMask, UInt32 waitTicks) {
  SDL_Event e;
  if (waitTicks > 0) {
    present();
    // Wake at least every tenth of a second so timers and null events keep their pace.
    UInt32 ms = std::min<UInt32>(100, UInt32(UInt64(waitTicks) * 1000 / 60));
    // A tick is a sixtieth of a second: 3 ticks wait 50 ms, while 60 ticks would be 1000 and are
    // cut to 100. An event ends the wait early.
    if (SDL_WaitEventTimeout(&e, int(std::max<UInt32>(ms, 1)))) handle(e);
  }
  while (SDL_PollEvent(&e)) handle(e);
  // Tracking loops never reach WaitNextEvent: show what they draw at the display's pace.
  if (kind != PollKind::WaitNextEvent && SDL_GetTicks() - lastPresentMs_ >= 16) present();
  return true;
}

// No events are handled during the pause; they stay queued for the next pump. The screen is shown
// first so the program's last drawing is visible meanwhile.
void SdlFrontEnd::delay(UInt32 ticks) {
  present();
  SDL_Delay(UInt32(UInt64(ticks) * 1000 / 60));
}

// Turns window pixels into screen pixels: x 101 at scale 2 becomes 50. Clamping before the cast
// keeps far-off positions from wrapping in 16 bits.
void SdlFrontEnd::mouse(RawInput::Kind kind, int x, int y) {
  RawInput in;
  in.kind = kind;
  int s = std::max(scale_, 1);
  in.where.h = SInt16(std::clamp(x / s, -32768, 32767));
  in.where.v = SInt16(std::clamp(y / s, -32768, 32767));
  in.modifiers = liveModifiers();
  gHost->deliverRawInput(in);
}

// Finds the character in a fixed order: special keys, the plain symbol for chords, the text that
// follows, and last the key symbol if it is ASCII. What was sent is kept in heldChar_ for keyUp.
void SdlFrontEnd::keyDown(const SDL_KeyboardEvent& k) {
  SDL_Scancode sc = k.keysym.scancode;
  EventModifiers mods = modifiersOf(k.keysym.mod);
  RawInput in;
  in.where = gHost->liveMouse();
  in.modifiers = mods;
  if (isModifierKey(sc)) {
    in.kind = RawInput::MouseMove;  // modifiers change no event, only the live state
    gHost->deliverRawInput(in);
    return;
  }
  in.kind = k.repeat ? RawInput::AutoKey : RawInput::KeyDown;
  in.keyCode = virtualKey(sc);
  UInt8 ch = specialChar(sc);
  SDL_Keycode sym = k.keysym.sym;
  if (!ch && (mods & (cmdKey | controlKey))) {
    // Chords give the key's unshifted character; they type no text.
    if (sym > 0 && sym < 128) ch = UInt8(sym);
    SDL_Event t;
    // Text that comes along with a chord is taken and dropped; left in the queue it would reach
    // handle and be typed as a second key press.
    takeFollowingText(t);
  }
  if (!ch) {
    SDL_Event t;
    if (takeFollowingText(t)) {
      std::string text = gHost->utf8ToMacRoman(t.text.text);
      // One press can yield several characters. Each is sent as its own key-down, but only the
      // first carries the real key code.
      for (size_t i = 0; i < text.size(); ++i) {
        in.charCode = UInt8(text[i]);
        if (i > 0) in.keyCode = kNoKey;
        gHost->deliverRawInput(in);
      }
      // Text that converts to nothing stores 0, so the release will not be reported as a key-up
      // either.
      heldChar_[sc] = text.empty() ? 0 : UInt8(text[0]);
      return;
    }
    if (sym > 0 && sym < 128) ch = UInt8(sym);
  }
  // A key without any character is not reported, and heldChar_ stays as it was.
  if (!ch) return;
  in.charCode = ch;
  heldChar_[sc] = ch;
  gHost->deliverRawInput(in);
}

void SdlFrontEnd::keyUp(const SDL_KeyboardEvent& k) {
  SDL_Scancode sc = k.keysym.scancode;
  RawInput in;
  in.where = gHost->liveMouse();
  in.modifiers = modifiersOf(k.keysym.mod);
  // A zero in heldChar_ means no key-down with a character was sent, so only the modifiers are
  // passed on.
  if (isModifierKey(sc) || !heldChar_[sc]) {
    in.kind = RawInput::MouseMove;
    gHost->deliverRawInput(in);
    return;
  }
  in.kind = RawInput::KeyUp;
  in.keyCode = virtualKey(sc);
  // The character from the press is repeated, so letting go of Shift before the letter still ends
  // the same character that began.
  in.charCode = heldChar_[sc];
  heldChar_[sc] = 0;
  gHost->deliverRawInput(in);
}

// The texture size stands for the current screen size. When it changes, the host's screen is
// remade first, then the texture that copies its size, and only then is the program told.
void SdlFrontEnd::resized(int windowWidth, int windowHeight) {
  int s = std::max(scale_, 1);
  int w = std::clamp(windowWidth / s, 64, 16384), h = std::clamp(windowHeight / s, 64, 16384);
  // Set before the early return: 1280 and 1281 pixels at scale 2 both give 640 columns, yet the
  // window still needs drawing.
  mustDraw_ = true;
  if (w == textureWidth_ && h == textureHeight_) return;
  gHost->initScreen(SInt16(w), SInt16(h));
  ensureTexture();
  gHost->screenResized(SInt16(w), SInt16(h));
}

void SdlFrontEnd::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: {
      // Closing the window is delivered as input like any other; nothing here ends the program.
      RawInput in;
      in.kind = RawInput::Quit;
      in.where = gHost->liveMouse();
      in.modifiers = liveModifiers();
      gHost->deliverRawInput(in);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized(e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_EXPOSED: mustDraw_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          RawInput in;
          in.kind = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? RawInput::FocusGained : RawInput::FocusLost;
          in.where = gHost->liveMouse();
          gHost->deliverRawInput(in);
          break;
        }
        default: break;
      }
      break;
    case SDL_MOUSEMOTION: mouse(RawInput::MouseMove, e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) mouse(RawInput::MouseDown, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) mouse(RawInput::MouseUp, e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      // Up on the wheel (away from the user) is positive to SDL.
      const Sint32 y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // The host gets the opposite sign to SDL: one notch up arrives as -1. A purely sideways
      // scroll has y 0 and sends nothing.
      if (y != 0) gHost->wheel(SInt16(std::clamp<Sint32>(-y, -32767, 32767)));
      break;
    }
    case SDL_KEYDOWN: keyDown(e.key); break;
    case SDL_KEYUP: keyUp(e.key); break;
    // A drop of several files comes as one begin, a file event each and one
    // complete; a drop without the brackets is one file.
    case SDL_DROPBEGIN:
      inDrop_ = true;
      dropped_.clear();
      break;
    case SDL_DROPFILE:
      // SDL hands over ownership of the path, so it is copied and then freed.
      if (e.drop.file) {
        dropped_.emplace_back(e.drop.file);
        SDL_free(e.drop.file);
      }
      // Inside the brackets the file waits for the rest; otherwise control falls through and opens
      // it at once.
      if (inDrop_) break;
      [[fallthrough]];
    case SDL_DROPCOMPLETE:
      inDrop_ = false;
      if (!dropped_.empty()) gHost->openDocuments(dropped_);
      dropped_.clear();
      break;
    case SDL_TEXTINPUT: {
      // Text with no key of its own (an input method, a compose sequence).
      std::string text = gHost->utf8ToMacRoman(e.text.text);
      RawInput in;
      in.where = gHost->liveMouse();
      in.modifiers = liveModifiers();
      in.keyCode = kNoKey;
      // No SDL key-up will follow such text, so each character gets its press and release here.
      for (char c : text) {
        in.charCode = UInt8(c);
        in.kind = RawInput::KeyDown;
        gHost->deliverRawInput(in);
        in.kind = RawInput::KeyUp;
        gHost->deliverRawInput(in);
      }
      break;
    }
    default: break;
  }
}

std::string SdlFrontEnd::clipboardText() {
  char* t = SDL_GetClipboardText();
  std::string s = t ? t : "";
  SDL_free(t);
  return s;
}

// The copy supplies the terminating zero SDL needs, which a string_view does not promise.
void SdlFrontEnd::setClipboardText(std::string_view utf8) { SDL_SetClipboardText(std::string(utf8).c_str()); }

bool SdlFrontEnd::startAudio() {
  // Only the first call tries to open a device; later ones repeat its result, so a machine without
  // sound pays the cost once.
  if (audioTried_) return audio_ != 0;
  audioTried_ = true;
  // Sound is a bonus: without a device beeps are only counted. The sound
  // libraries report a missing card on the terminal at length; a program
  // that only beeps has nothing to say about it.
  fflush(stderr);
  // File descriptor 2 itself is redirected, since libraries may write to it directly. The flush
  // before sends earlier messages to the terminal, and the one after lets anything buffered
  // meanwhile go to /dev/null before the descriptor is restored.
  int saved = dup(2);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, 2);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audioStarted_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 1024;
    // With no changes allowed, SDL converts to the wanted format itself, so one unsigned byte per
    // sample holds for everything queued.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_) {
      audioRate_ = have.freq;
      // SDL opens devices paused; nothing would be heard without this.
      SDL_PauseAudioDevice(audio_, 0);
    }
  }
  fflush(stderr);
  if (saved >= 0) {
    dup2(saved, 2);
    close(saved);
  }
  if (null >= 0) close(null);
  return audio_ != 0;
}

// A sample is one byte, so the limit is four seconds of waiting sound. It is checked before
// adding, so a long sound still goes in whole.
void SdlFrontEnd::queueAudio(const std::vector<UInt8>& samples) {
  if (!audio_ || samples.empty()) return;
  // Sounds asked for faster than they play are dropped rather than piled up.
  if (SDL_GetQueuedAudioSize(audio_) > UInt32(audioRate_) * 4) return;
  SDL_QueueAudio(audio_, samples.data(), UInt32(samples.size()));
}

void SdlFrontEnd::beep() {
  ++beeps_;
  if (!startAudio()) return;
  // 0.15 seconds: 3307 samples at 22050 Hz. The wave swings 48 around 128, which is silence in
  // unsigned 8-bit sound, and fades over the last 20 ms.
  int n = audioRate_ * 15 / 100;
  std::vector<UInt8> s(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    double fade = std::min(1.0, double(n - i) / (audioRate_ * 0.02));  // no click at the end
    s[size_t(i)] = UInt8(128 + std::lround(48 * fade * std::sin(2 * M_PI * 880.0 * i / audioRate_)));
  }
  queueAudio(s);
}

void SdlFrontEnd::playSound(const UInt8* samples, size_t count, UInt32 sampleRate) {
  ++sounds_;
  if (!samples || !count || sampleRate == 0 || !startAudio()) return;
  count = std::min<size_t>(count, size_t(sampleRate) * 60);  // a minute at most
  size_t out = size_t(UInt64(count) * UInt64(audioRate_) / sampleRate);
  std::vector<UInt8> s(out);
  // Resamples by picking the nearest earlier sample: from 11025 to 22050 Hz, outputs 0 and 1 take
  // sample 0, outputs 2 and 3 take sample 1. The 64-bit product cannot overflow within the
  // one-minute limit.
  for (size_t i = 0; i < out; ++i) s[i] = samples[std::min(count - 1, size_t(UInt64(i) * sampleRate / UInt64(audioRate_)))];
  queueAudio(s);
}

void SdlFrontEnd::setCursor(const UInt16 (&data)[16], const UInt16 (&mask)[16], Point hotSpot, bool visible) {
  FrontEnd::setCursor(data, mask, hotSpot, visible);
  if (!videoStarted_) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  if (!visible) return;
  // The program sets the cursor on every idle pass: make a new one only when it changed.
  UInt8 bytes[65];
  // SDL reads cursor rows with the leftmost pixel in the highest bit, so each word is split high
  // byte first, whatever the machine's byte order.
  for (int r = 0; r < 16; ++r) {
    bytes[2 * r] = UInt8(data[r] >> 8);
    bytes[2 * r + 1] = UInt8(data[r]);
    bytes[32 + 2 * r] = UInt8(mask[r] >> 8);
    bytes[32 + 2 * r + 1] = UInt8(mask[r]);
  }
  // The hot spot joins the compared bytes, so moving it alone also makes a new cursor.
  bytes[64] = UInt8((hotSpot.v & 15) << 4 | (hotSpot.h & 15));
  if (cursor_ && std::memcmp(bytes, cursorBytes_, sizeof bytes) == 0) return;
  SDL_Cursor* c = SDL_CreateCursor(bytes, bytes + 32, 16, 16, std::clamp<int>(hotSpot.h, 0, 15), std::clamp<int>(hotSpot.v, 0, 15));
  // On failure the old cursor and its bytes stay, so the next call with this image tries again.
  if (!c) return;
  SDL_SetCursor(c);
  // The old cursor is freed only after the new one has replaced it on screen.
  if (cursor_) SDL_FreeCursor(cursor_);
  cursor_ = c;
  std::memcpy(cursorBytes_, bytes, sizeof bytes);
}

namespace {

// Keeps a pointer to host, which must therefore outlive the front end. If open fails, the
// half-built object is destroyed and error holds the reason; on success the caller takes
// ownership.
WindowFrontEnd* make(const SdlOptions& options, const sdlwindow::Host& host, std::string& error) {
  gHost = &host;
  auto fe = std::make_unique<SdlFrontEnd>();
  if (!fe->open(options, error)) return nullptr;
  return fe.release();
}

const sdlwindow::Ops ops = {sdlwindow::kOpsVersion, make};

}  // namespace

// C linkage gives the symbol a plain name to look up, and default visibility exports it even from
// a library built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const sdlwindow::Ops* orvane_sdl_ops() { return &ops; }
