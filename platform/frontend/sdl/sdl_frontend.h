// The SDL front end: one window showing the virtual screen at an integer
// scale; mouse, keys, focus, clipboard and sound of the desktop. Built into
// the window library only; it reaches the program through the host table.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/frontend/sdl/sdlops.h"

class SdlFrontEnd : public WindowFrontEnd {
 public:
  SdlFrontEnd() = default;
  ~SdlFrontEnd() override;
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  // Opens the window and makes the screen; false with a message when SDL's video cannot start.
  bool open(const SdlOptions& options, std::string& error);

  const char* name() const override { return "sdl"; }
  void present() override;
  bool pump(PollKind kind, EventMask mask, UInt32 waitTicks) override;
  void delay(UInt32 ticks) override;
  std::string clipboardText() override;
  void setClipboardText(std::string_view utf8) override;
  void beep() override;
  void playSound(const UInt8* samples, size_t count, UInt32 sampleRate) override;
  void setCursor(const UInt16 (&data)[16], const UInt16 (&mask)[16], Point hotSpot, bool visible) override;

  int scale() const override { return scale_; }
  bool hasAudio() const override { return audio_ != 0; }
  bool audioTried() const override { return audioTried_; }
  UInt32 windowId() const override { return window_ ? SDL_GetWindowID(window_) : 0; }
  bool readBack(std::vector<UInt32>& pixels, int& width, int& height) override;

 private:
  void handle(const SDL_Event& e);
  void keyDown(const SDL_KeyboardEvent& k);
  void keyUp(const SDL_KeyboardEvent& k);
  void mouse(RawInput::Kind kind, int x, int y);
  void resized(int windowWidth, int windowHeight);
  bool ensureTexture();
  void uploadScreen();
  void draw();
  bool startAudio();
  void queueAudio(const std::vector<UInt8>& samples);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int scale_ = 1;
  UInt64 shownGeneration_ = ~UInt64(0);
  bool mustDraw_ = true;
  UInt32 lastPresentMs_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  int audioRate_ = 22050;
  bool videoStarted_ = false;
  bool audioStarted_ = false;
  bool audioTried_ = false;
  UInt8 heldChar_[SDL_NUM_SCANCODES] = {};
  SDL_Cursor* cursor_ = nullptr;
  UInt8 cursorBytes_[65] = {};  // the shown cursor's data, mask and hot spot, to skip repeats
  // Files dropped on the window: one open-documents event per drop.
  std::vector<std::string> dropped_;
  bool inDrop_ = false;
};
