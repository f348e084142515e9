// Small synthetic HIS image sequences, written from the format's
// description: every frame a 64-byte header ("IM", comment length, width,
// height, data type, frame count), the comment and the frame's pixels, 8
// bits, 12 bits packed (four pixels in three little-endian words) or in 16
// bits, or 16 bits. Header only.
#pragma once
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace hisgen {

struct File {
  int width = 10, height = 7;
  int dataType = 1;      // 1: 8 bits, 6: 12 bits, 2: 16 bits
  bool twelveIn16 = false;  // 12-bit values stored in 16 bits
  int frames = 3;        // frames written
  int32_t recorded = 3;  // the count the header states (-1: none)
  int commentLength = -1;  // -1: the comment's own length
  std::string comment = "~vDate=2008/05/23~vTime=14:07:55~exposure 5 ms";
  // The comment of frame k where given (cut or padded to the first
  // frame's length, as the frames of one sequence are).
  std::vector<std::string> frameComments;
};

inline int Bytesper(const File& f) { return f.dataType == 1 ? 1 : 2; }

// Frame k (from 0): rising along the frame, falling in odd frames, each
// frame with a base of its own.
inline int Sample(const File& f, int k, int x, int r) {
  const int i = r * f.width + x, n = f.width * f.height;
  const int top = f.dataType == 1 ? 200 : f.dataType == 6 ? 4000 : 60000;
  const int base = 10 * (k + 1);
  return base + int(int64_t(k % 2 ? (n - 1 - i) : i) * (top - base) / (n - 1));
}

inline void Putframe(bingen::Bytes& b, const File& f, int k) {
  using namespace bingen;
  const size_t h = b.size();
  const int c = f.commentLength >= 0 ? f.commentLength : int(f.comment.size());
  Puttext(b, h, "IM");
  Put16(b, h + 2, c);
  Put16(b, h + 4, f.width);
  Put16(b, h + 6, f.height);
  Put16(b, h + 12, f.dataType);
  Put32(b, h + 14, f.recorded);
  b.resize(h + 64, 0);
  std::string text = size_t(k) < f.frameComments.size() ? f.frameComments[size_t(k)] : f.comment;
  text.resize(size_t(c), ' ');
  Puttext(b, h + 64, text);
  const size_t d = h + 64 + size_t(c);
  const bool packed = f.dataType == 6 && !f.twelveIn16;
  for (int r = 0; r < f.height; ++r) {
    if (packed) {
      const size_t row = d + size_t(r) * size_t(f.width) * 3 / 2;
      for (int g = 0; g < f.width / 4; ++g) {
        const int p0 = Sample(f, k, 4 * g, r), p1 = Sample(f, k, 4 * g + 1, r), p2 = Sample(f, k, 4 * g + 2, r),
                  p3 = Sample(f, k, 4 * g + 3, r);
        const int w0 = (p0 >> 4) << 8 | (p0 & 15) << 4 | p1 >> 8;
        const int w1 = (p1 & 255) << 8 | p2 >> 4;
        const int w2 = ((p2 & 15) << 4 | p3 >> 8) << 8 | (p3 & 255);
        Put16(b, row + 6 * size_t(g), w0);
        Put16(b, row + 6 * size_t(g) + 2, w1);
        Put16(b, row + 6 * size_t(g) + 4, w2);
      }
      continue;
    }
    for (int x = 0; x < f.width; ++x) {
      const size_t at = d + size_t(r * f.width + x) * size_t(Bytesper(f));
      const uint8_t byte = uint8_t(Sample(f, k, x, r));
      if (Bytesper(f) == 1) Put(b, at, &byte, 1);
      else Put16(b, at, Sample(f, k, x, r));
    }
  }
}

inline bingen::Bytes Make(const File& f) {
  bingen::Bytes b;
  for (int k = 0; k < f.frames; ++k) Putframe(b, f, k);
  return b;
}

}  // namespace hisgen
