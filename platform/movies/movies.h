// Movie files, read frame by frame and written from grey or colour frames,
// through FFmpeg's libraries, which a library of the program's own loads on
// the first movie read or written (a system without them opens no movie, with
// a message, and runs on). Frames cross this layer as 8-bit grey rows (0 black,
// 255 white, the video's own sense) or as colour words 0x00RRGGBB; the image
// layer turns them into pixel values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace movies {

// Frames larger than this either way are refused as damaged.
constexpr int kLargestSide = 16384;

class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Opens a file (by path) or a copy of the bytes given. False with a
  // message; "no video" is set when the file holds no video stream.
  bool Openfile(const std::string& path, std::string& message);
  bool Openbytes(const void* bytes, size_t size, std::string& message);
  bool Novideo() const { return novideo_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Frames per second the file states (0 when it does not).
  double Rate() const { return rate_; }
  // The next frame into dst (Width() bytes a row, rowBytes apart, Height()
  // rows). 1: a frame; 0: the end; -1: a damaged stream (message set). A
  // colour movie's frames come as their luminance (video::Luminance).
  int Nextframe(uint8_t* dst, size_t rowBytes, std::string& message);
  // The same in colour: 0x00RRGGBB words, rowPixels apart.
  int Nextcolorframe(uint32_t* dst, size_t rowPixels, std::string& message);
  // After the end: the stream stopped short of the duration the file
  // states, or its reading failed (a file cut part-way).
  bool Endedearly() const;

 private:
  struct State;
  void takeinfo();
  std::unique_ptr<State> s_;
  int width_ = 0;
  int height_ = 0;
  double rate_ = 0;
  bool novideo_ = false;
};

// Whether the movie library loads; false with the message a movie command
// gives when it does not.
bool Available(std::string& message);
// Where the movie library is looked for from now on (tests use a path that
// does not exist); the default is beside the program's own code.
void Uselibraryat(const std::string& path);

enum class Codec { Lossless, Uncompressed, Mpeg4 };

struct Writeoptions {
  Codec codec = Codec::Lossless;
  // Colour frames (Addcolorframe) instead of grey ones (Addframe).
  bool colour = false;
  // Frames per second; any positive rate, also below 1.
  double rate = 15;
  // Quality of the lossy codec, 1 (least) to 100 (best).
  int quality = 75;
};

// The container the file name's suffix asks for (".avi", ".mkv", ".mp4",
// ".mov"; anything else is a QuickTime movie).
std::string Containerforname(const std::string& name);

// Writes the frames as one video track into fd (a new, empty file the caller
// owns), grey or, with Writeoptions::colour, in colour; the lossless and
// uncompressed codecs keep every value. False with a message.
class Writer {
 public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  bool Begin(int fd, const std::string& container, int width, int height, const Writeoptions& o,
             std::string& message);
  bool Addframe(const uint8_t* gray, size_t rowBytes, std::string& message);
  bool Addcolorframe(const uint32_t* rgb, size_t rowPixels, std::string& message);
  bool Finish(std::string& message);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace movies
