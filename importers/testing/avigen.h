// Small synthetic AVI movies, written from the RIFF layout: "RIFF" "AVI ",
// a "hdrl" list with the main header ("avih", frame count at 16 of its
// data), one "strl" list per stream ("strh" with "vids" or "auds", then
// "strf", for video a bitmap header with width, height, bit count and
// compression), a "JUNK" chunk, then the "movi" list of frame chunks
// ("00db", each frame's rows of 4-byte words, bottom row first unless the
// height is negative) with an audio chunk between frames, and an "idx1".
// Value (x, y) of frame k, from the top row, is Sample(). Header only:
// tests, benchmark and fuzz seeds.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"

namespace avigen {

struct Movie {
  int width = 6, height = 5, frames = 3;
  bool topDown = false;
  int bits = 8;
  uint32_t compression = 0;
  bool audio = true;      // a second stream with its chunks among the frames
  int declared = 0;       // the frame count of the main header; 0: frames
  int shortFrame = 0;     // this frame (from 1) is stored 4 bytes short
};

inline int Sample(int k, int x, int y) { return (3 + 7 * k + 5 * x + 31 * y) & 255; }
inline int Rowbytes(const Movie& m) { return (m.width * m.bits / 8 + 3) / 4 * 4; }

inline bingen::Bytes Make(const Movie& m) {
  using namespace bingen;
  Bytes b;
  auto chunk = [&](const char* id, const Bytes& data) {
    const size_t at = b.size();
    Puttext(b, at, id);
    Put32(b, at + 4, int64_t(data.size()));
    Put(b, at + 8, data.data(), data.size());
    if (data.size() & 1) b.push_back(0);
  };
  auto list = [&](const char* type, auto body) {
    const size_t at = b.size();
    Puttext(b, at, "LIST");
    Put32(b, at + 4, 0);
    Puttext(b, at + 8, type);
    body();
    Put32(b, at + 4, int64_t(b.size() - at - 8));
  };
  Puttext(b, 0, "RIFF");
  Put32(b, 4, 0);
  Puttext(b, 8, "AVI ");
  const int row = Rowbytes(m), bytes = row * m.height;
  list("hdrl", [&] {
    Bytes avih(56, 0);
    Put32(avih, 0, 33333);
    Put32(avih, 16, m.declared ? m.declared : m.frames);
    Put32(avih, 24, m.audio ? 2 : 1);
    Put32(avih, 28, bytes);
    Put32(avih, 32, m.width);
    Put32(avih, 36, m.height);
    chunk("avih", avih);
    list("strl", [&] {
      Bytes strh(56, 0);
      Puttext(strh, 0, "vids");
      Puttext(strh, 4, "DIB ");
      chunk("strh", strh);
      Bytes strf(40 + (m.bits == 8 ? 1024 : 0), 0);
      Put32(strf, 0, 40);
      Put32(strf, 4, m.width);
      Put32(strf, 8, m.topDown ? -m.height : m.height);
      Put16(strf, 12, 1);
      Put16(strf, 14, m.bits);
      Put32(strf, 16, m.compression);
      Put32(strf, 20, bytes);
      for (int i = 0; m.bits == 8 && i < 256; ++i) {
        const uint8_t q[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        Put(strf, size_t(40 + 4 * i), q, 4);
      }
      chunk("strf", strf);
    });
    if (m.audio)
      list("strl", [&] {
        Bytes strh(56, 0);
        Puttext(strh, 0, "auds");
        chunk("strh", strh);
        chunk("strf", Bytes(18, 1));
      });
  });
  chunk("JUNK", Bytes(100, 0));
  list("movi", [&] {
    for (int k = 1; k <= m.frames; ++k) {
      Bytes f(size_t(bytes), 0);
      for (int y = 0; y < m.height; ++y) {
        // The raw grey codes (Y800, GREY, Y8) store the top row first whatever the sign of the height.
        const int fy = m.topDown || m.compression != 0 ? y : m.height - 1 - y;
        for (int x = 0; x < m.width; ++x)
          for (int c = 0; c < m.bits / 8; ++c) f[size_t(fy * row + x * (m.bits / 8) + c)] = uint8_t(Sample(k, x, y));
      }
      if (k == m.shortFrame) f.resize(f.size() - 4);
      chunk("00db", f);
      if (m.audio) chunk("01wb", Bytes(7, 9));
    }
  });
  chunk("idx1", Bytes(16 * size_t(m.frames), 0));
  Put32(b, 4, int64_t(b.size() - 8));
  return b;
}

}  // namespace avigen
