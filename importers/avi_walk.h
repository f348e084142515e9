// The RIFF walk of importers/avi.h, kept apart so that the header reads as
// a list of what the reader offers.
#pragma once
#include <algorithm>
#include <cstring>

namespace aviwalk {

inline UInt32 le32(const UInt8* b) { return UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24; }
inline bool is(const UInt8* b, const char* id) { return std::memcmp(b, id, 4) == 0; }

// The lists nest at most this deep in any movie ("RIFF" > "movi" > "rec ").
constexpr int kMaxDepth = 6;
// A movie has at most so many frame chunks that a stack can take.
constexpr size_t kMaxFrames = 16384;

struct State {
  SInt32 streams = 0;      // strh chunks seen
  SInt32 videoStream = -1;  // the stream whose frames are read
  bool lastWasVideo = false;
};

// The chunks of from .. to; `fileEnd` is where a file cut short ends
// (-1 for a whole file): a list that runs past it is walked up to it, and
// the walk stops at the first chunk the cut leaves unfinished.
template <typename Read>
bool walk(SInt64 from, SInt64 to, SInt64 fileEnd, bool inMovi, int depth, Read& read, Avilayout& out, State& st) {
  SInt64 pos = from;
  while (pos + 8 <= to) {
    UInt8 h[12];
    if (!read(pos, h, 8)) return false;
    const SInt64 size = le32(h + 4);
    const SInt64 data = pos + 8;
    const bool cutHere = fileEnd >= 0 && to == fileEnd && data + size > to;
    if (data + size > to && !cutHere) return false;
    if (cutHere) out.cut = true;
    if (is(h, "LIST")) {
      if (size < 4 || !read(data, h + 8, 4)) return cutHere;
      if (depth >= kMaxDepth) return false;
      const bool movi = inMovi || is(h + 8, "movi");
      if (!walk(data + 4, std::min(data + size, to), fileEnd, movi, depth + 1, read, out, st)) return false;
      if (cutHere) return true;
    } else if (cutHere) {
      return true;
    } else if (is(h, "avih") && size >= 40) {
      UInt8 a[40];
      if (!read(data, a, 40)) return false;
      out.headerFrames = SInt32(le32(a + 16));
    } else if (is(h, "strh") && size >= 4) {
      UInt8 t[4];
      if (!read(data, t, 4)) return false;
      st.lastWasVideo = is(t, "vids") && st.videoStream < 0;
      if (st.lastWasVideo) st.videoStream = st.streams;
      ++st.streams;
    } else if (is(h, "strf") && st.lastWasVideo && !out.hasVideo && size >= 20) {
      UInt8 b[20];
      if (!read(data, b, 20)) return false;
      out.width = SInt32(le32(b + 4));
      out.height = SInt32(le32(b + 8));
      out.bits = SInt32(b[14] | b[15] << 8);
      out.compression = le32(b + 16);
      out.hasVideo = true;
    } else if (inMovi && st.videoStream >= 0 && st.videoStream < 100 && h[0] == '0' + st.videoStream / 10 &&
               h[1] == '0' + st.videoStream % 10 && (h[2] == 'd' && (h[3] == 'b' || h[3] == 'c'))) {
      if (out.frameAt.size() >= kMaxFrames) return true;
      out.frameAt.push_back(data);
      out.frameSize.push_back(size);
    }
    pos = data + size + (size & 1);
  }
  return true;
}

}  // namespace aviwalk

template <typename Read>
bool Walkavi(SInt64 length, Read read, Avilayout& out) {
  out = Avilayout();
  UInt8 h[12];
  if (length < 12 || !read(0, h, 12)) return false;
  if (!aviwalk::is(h, "RIFF") || !aviwalk::is(h + 8, "AVI ")) return false;
  // A RIFF size beyond the file is that of a file cut short: its chunks are
  // walked as far as the file goes, the one the cut leaves unfinished dropped.
  const SInt64 stated = 8 + SInt64(aviwalk::le32(h + 4));
  const SInt64 end = std::min<SInt64>(length, stated);
  aviwalk::State st;
  return aviwalk::walk(12, end, stated > length ? end : -1, false, 0, read, out, st);
}
