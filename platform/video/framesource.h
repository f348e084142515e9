// Live video frames: the program's stand-in for a video digitiser. Two kinds
// of source: a Video4Linux2 camera and a built-in test pattern (a moving
// pattern with the frame number drawn in), or none. Frames are 8-bit grey,
// 0 black, 255 white, or 32-bit colour words 0x00RRGGBB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace video {

enum class Sourcekind : int32_t { None = 0, Testpattern = 1, Camera = 2 };

// The source the user chose; the camera is /dev/video<Cameradevice>.
inline Sourcekind Chosensource = Sourcekind::None;
inline int32_t Cameradevice = 0;

// The source's native frame size, or false (with the reason) when the chosen
// source is not there: none chosen, no such camera, a camera that refuses
// grey or YUYV frames. The live capture and the preview share one open
// source: each Opensource that succeeds is matched by one Closesource, and
// the device closes with the last. Opening while another source is open
// switches every user to the chosen one.
bool Opensource(int& width, int& height, std::string& message);
bool Sourceopen();
void Closesource();
// True when /dev/video<device> is a video capture device (opened and closed
// again at once).
bool Cameraexists(int32_t device);
// Grabs one frame of width x height (the source's frame scaled to it) into
// dst, rowBytes apart. False when no source is open or the camera failed.
bool Grabframe(uint8_t* dst, size_t rowBytes, int width, int height);
// The same in colour, 0x00RRGGBB words rowPixels apart; a grey camera gives
// equal channels.
bool Grabcolorframe(uint32_t* dst, size_t rowPixels, int width, int height);
// The grey value of a colour word (BT.601 weights): what grey users of a
// colour frame see.
inline uint8_t Luminance(uint32_t rgb) {
  return uint8_t((77 * ((rgb >> 16) & 0xFF) + 150 * ((rgb >> 8) & 0xFF) + 29 * (rgb & 0xFF) + 128) >> 8);
}
// Frames grabbed since the source was opened.
uint32_t Framesgrabbed();

// The test pattern's frame n (from 0), as Grabframe gives it: tests compute
// what the grabbed frames must hold.
void Testpatternframe(uint32_t n, uint8_t* dst, size_t rowBytes, int width, int height);
// Its colour form: the same bars and counter, the bars orange over a blue
// ramp.
void Testpatterncolorframe(uint32_t n, uint32_t* dst, size_t rowPixels, int width, int height);
constexpr int kTestpatternWidth = 640;
constexpr int kTestpatternHeight = 480;

}  // namespace video
