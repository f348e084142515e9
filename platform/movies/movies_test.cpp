// Movies written through the writer and read back: the frames come back the
// same with the lossless codecs and within the codec's error with MPEG-4;
// damaged files are refused with a message.
#include "platform/movies/movies.h"
#include "importers/testing/samplesdir.h"
#include "platform/video/framesource.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// TMPDIR wins over /tmp when it is set. The name ends the path, extension included, because the
// tests pick the container from the whole path with Containerforname.
std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/movies_test_" + name;
}

// Frame i of a small moving scene: a ramp with a bright square that moves.
std::vector<uint8_t> scene(int i, int w, int h) {
  // Rows are packed without padding, so the stride handed to Addframe is simply w.
  std::vector<uint8_t> f(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The square is 10 by 10 and moves two pixels right a frame: x runs from 4 to 13 in frame 0
      // and from 16 to 25 in frame 6. The ramp stays between 20 and 199, so 230 stands out from
      // it; pixel (3, 6) is 20 + 15 = 35.
      const bool square = x >= 4 + 2 * i && x < 14 + 2 * i && y >= 6 && y < 16;
      f[size_t(y) * size_t(w) + size_t(x)] = uint8_t(square ? 230 : 20 + (x * 3 + y) % 180);
    }
  return f;
}

// Once a step fails no later one runs, so why keeps the message of the step that failed. If the
// file cannot be opened, the result is false and why stays as the caller passed it.
bool writeMovie(const std::string& path, int w, int h, int frames, const movies::Writeoptions& o,
                std::string& why) {
  // O_TRUNC drops what an earlier run left under this name, so old bytes cannot trail behind a
  // shorter movie.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  movies::Writer writer;
  bool ok = writer.Begin(fd, movies::Containerforname(path), w, h, o, why);
  for (int i = 0; ok && i < frames; ++i) {
    const std::vector<uint8_t> f = scene(i, w, h);
    ok = writer.Addframe(f.data(), size_t(w), why);
  }
  ok = ok && writer.Finish(why);
  ::close(fd);
  return ok;
}

// A result of 1 from Nextframe means a frame was delivered, and any other result ends the loop. An
// end of file and a read error therefore look alike here, and callers judge by the number of
// frames. The buffer is reused, and push_back stores a copy of it.
std::vector<std::vector<uint8_t>> readAll(movies::Reader& r) {
  std::vector<std::vector<uint8_t>> frames;
  std::string why;
  std::vector<uint8_t> f(size_t(r.Width()) * size_t(r.Height()));
  while (r.Nextframe(f.data(), size_t(r.Width()), why) == 1) frames.push_back(f);
  return frames;
}

struct Case {
  const char* name;
  movies::Codec codec;
  // Zero also marks a codec that must be exact, and the tests choose their stricter limits by it.
  int worst;  // the largest difference allowed in a pixel
};

TEST(Movies, FramesComeBackThroughEachContainerAndCodec) {
  const int w = 40, h = 30, n = 7;
  // The extension picks the container and the codec is set apart from it, so the lossless codec is
  // tried in four containers and MPEG-4 in two.
  const Case cases[] = {{"a.avi", movies::Codec::Lossless, 0},     {"b.mkv", movies::Codec::Lossless, 0},
                        {"c.mov", movies::Codec::Lossless, 0},     {"g.mp4", movies::Codec::Lossless, 0},     {"d.avi", movies::Codec::Uncompressed, 0},
                        {"e.mp4", movies::Codec::Mpeg4, 40},       {"f.avi", movies::Codec::Mpeg4, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath(c.name);
    movies::Writeoptions o;
    o.codec = c.codec;
    // A fractional rate: a container that rounded it to 12 or 13 would miss the tolerance of 0.01
    // below.
    o.rate = 12.5;
    o.quality = 90;
    std::string why;
    ASSERT_TRUE(writeMovie(path, w, h, n, o, why)) << why;
    movies::Reader r;
    ASSERT_TRUE(r.Openfile(path, why)) << why;
    EXPECT_EQ(r.Width(), w);
    EXPECT_EQ(r.Height(), h);
    EXPECT_NEAR(r.Rate(), 12.5, 0.01);
    const auto frames = readAll(r);
    // This has to stop the test, since the loop below indexes n frames.
    ASSERT_EQ(frames.size(), size_t(n));
    // The sum of the differences over 40 * 30 * 7 = 8400 pixels. The lossy limit of 6.0 on the
    // average lets it come to just under 50400, which catches a general drift that the limit on a
    // single pixel would let through.
    double total = 0;
    int worst = 0;
    for (int i = 0; i < n; ++i) {
      const auto want = scene(i, w, h);
      for (size_t k = 0; k < want.size(); ++k) {
        const int d = std::abs(int(frames[size_t(i)][k]) - int(want[k]));
        worst = std::max(worst, d);
        total += d;
      }
    }
    EXPECT_LE(worst, c.worst);
    // Even a lossy codec keeps the frames close on the whole.
    EXPECT_LT(total / (double(w) * h * n), c.worst == 0 ? 0.001 : 6.0);
    std::remove(path.c_str());
  }
}

// Frame i of a colour scene: a square of one colour moving over ramps that
// differ in each channel.
std::vector<uint32_t> colourscene(int i, int w, int h) {
  std::vector<uint32_t> f(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool square = x >= 4 + 2 * i && x < 14 + 2 * i && y >= 6 && y < 16;
      // The three ramps differ in direction and step, so swapped channels or mixed-up rows and
      // columns change the picture. Each value stays below 256, which the packing below relies on.
      const uint32_t r = square ? 240 : uint32_t(20 + (x * 5) % 200), g = square ? 40 : uint32_t(30 + (y * 7) % 190),
                     b = square ? 90 : uint32_t((x * 3 + y * 11) % 256);
      // Packed as 0x00RRGGBB with the top byte zero: the square is 0x00F0285A, and pixel (0, 0)
      // with 20, 30 and 0 is 0x00141E00.
      f[size_t(y) * size_t(w) + size_t(x)] = (r << 16) | (g << 8) | b;
    }
  return f;
}

// Colour frames come back in colour through every container and codec, and
// as their luminance through the grey reader.
TEST(Movies, ColourFramesComeBackInColourAndAsTheirLuminance) {
  const int w = 40, h = 30, n = 5;
  // The 1 for MPEG-4 is no limit on a pixel here. It is merely not zero, which selects the check
  // of the average at the end.
  const Case cases[] = {{"ca.avi", movies::Codec::Lossless, 0},     {"cb.mkv", movies::Codec::Lossless, 0},
                        {"cc.mov", movies::Codec::Lossless, 0},     {"cg.mp4", movies::Codec::Lossless, 0},
                        {"cd.avi", movies::Codec::Uncompressed, 0}, {"ch.mov", movies::Codec::Uncompressed, 0},
                        {"ce.mp4", movies::Codec::Mpeg4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath(c.name);
    movies::Writeoptions o;
    o.codec = c.codec;
    o.colour = true;
    o.rate = 10;
    o.quality = 90;
    std::string why;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    {
      // The block ends the writer's life before the descriptor it was given is closed.
      movies::Writer writer;
      bool ok = writer.Begin(fd, movies::Containerforname(path), w, h, o, why);
      // A grey frame is refused by a colour movie.
      std::vector<uint8_t> grey(size_t(w) * size_t(h));
      // The expected refusal gets a string of its own, so its message cannot be mistaken for a
      // real failure in why. The refused frame must not count either: n frames are expected back
      // below.
      std::string refused;
      if (ok) {
        EXPECT_FALSE(writer.Addframe(grey.data(), size_t(w), refused));
      }
      for (int i = 0; ok && i < n; ++i) ok = writer.Addcolorframe(colourscene(i, w, h).data(), size_t(w), why);
      ASSERT_TRUE(ok && writer.Finish(why)) << why;
    }
    ::close(fd);
    // Two readers on the same file, read in step, so that both decodings of a frame are compared
    // with the same wanted picture.
    movies::Reader colour, grey;
    ASSERT_TRUE(colour.Openfile(path, why)) << why;
    ASSERT_TRUE(grey.Openfile(path, why)) << why;
    std::vector<uint32_t> f(size_t(w) * size_t(h));
    std::vector<uint8_t> g(f.size());
    int frames = 0, worst = 0, worstgrey = 0;
    double total = 0;
    while (colour.Nextcolorframe(f.data(), size_t(w), why) == 1) {
      ASSERT_EQ(grey.Nextframe(g.data(), size_t(w), why), 1);
      const auto want = colourscene(frames, w, h);
      for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(f[k] >> 24, 0u) << "colour words are 0x00RRGGBB";
        for (int shift : {0, 8, 16}) {
          // Both channels become int before the subtraction. As unsigned words, 10 - 12 would wrap
          // round to a huge value instead of giving -2.
          const int d = std::abs(int((f[k] >> shift) & 0xFF) - int((want[k] >> shift) & 0xFF));
          worst = std::max(worst, d);
          total += d;
        }
        // The grey reader is held to the luminance of the colours that were written, not of those
        // read back.
        worstgrey = std::max(worstgrey, std::abs(int(g[k]) - int(video::Luminance(want[k]))));
      }
      ++frames;
    }
    EXPECT_EQ(frames, n);
    if (c.worst == 0) {
      EXPECT_EQ(worst, 0);
      EXPECT_EQ(worstgrey, 0);
    } else {
      // The lossy codec halves the colour's resolution: close on the whole.
      EXPECT_LT(total / (3.0 * w * h * n), 12.0);
    }
    std::remove(path.c_str());
  }
}

TEST(Movies, RatesBelowOneFramePerSecondAreWritten) {
  const std::string path = tempPath("slow.mkv");
  movies::Writeoptions o;
  // One frame every four seconds, which a rate kept as a whole number of frames per second could
  // not express.
  o.rate = 0.25;
  std::string why;
  ASSERT_TRUE(writeMovie(path, 16, 16, 3, o, why)) << why;
  movies::Reader r;
  ASSERT_TRUE(r.Openfile(path, why)) << why;
  EXPECT_NEAR(r.Rate(), 0.25, 0.001);
  EXPECT_EQ(readAll(r).size(), 3u);
  std::remove(path.c_str());
}

// Each case checks one telling word of the message, so a refusal for some other reason does not
// pass and the rest of the wording may change.
TEST(Movies, RefusesWhatItCannotWrite) {
  movies::Writeoptions o;
  std::string why;
  o.rate = 0;
  EXPECT_FALSE(writeMovie(tempPath("zero.avi"), 16, 16, 1, o, why));
  EXPECT_NE(why.find("frame rate"), std::string::npos);
  o.rate = 10;
  o.codec = movies::Codec::Mpeg4;
  EXPECT_FALSE(writeMovie(tempPath("odd.mp4"), 15, 16, 1, o, why));
  EXPECT_NE(why.find("even"), std::string::npos);
  o.codec = movies::Codec::Uncompressed;
  EXPECT_FALSE(writeMovie(tempPath("raw.mp4"), 16, 16, 1, o, why));
  EXPECT_NE(why.find("cannot hold"), std::string::npos);
  // writeMovie creates the file before the writer can refuse, so refused movies leave files to
  // remove as well.
  std::remove(tempPath("zero.avi").c_str());
  std::remove(tempPath("odd.mp4").c_str());
  std::remove(tempPath("raw.mp4").c_str());
}

TEST(Movies, DamagedFilesAreRefusedOrEndEarly) {
  const std::string path = tempPath("whole.avi");
  std::string why;
  ASSERT_TRUE(writeMovie(path, 32, 24, 6, movies::Writeoptions{}, why)) << why;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // With more than 200 bytes the half cut below has at least 100, so it reaches further into the
  // file than the 64-byte cut.
  ASSERT_GT(bytes.size(), 200u);
  // Nothing, noise, only the header, a cut body and a body with noise in it:
  // each either fails to open with a reason or yields at most the frames written.
  std::vector<std::vector<uint8_t>> damaged = {{}, std::vector<uint8_t>(500, 0xA5),
                                               std::vector<uint8_t>(bytes.begin(), bytes.begin() + 64),
                                               std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)};
  std::vector<uint8_t> noisy = bytes;
  // The first 300 bytes stay whole and every seventh byte after them changes. It does change
  // whatever it was: b * 31 + 17 differs from b by 30 * b + 17, which is odd and so never a
  // multiple of 256.
  for (size_t k = 300; k < noisy.size(); k += 7) noisy[k] = uint8_t(noisy[k] * 31 + 17);
  damaged.push_back(noisy);
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    movies::Reader r;
    std::string reason;
    if (!r.Openbytes(damaged[i].data(), damaged[i].size(), reason)) {
      EXPECT_FALSE(reason.empty());
      continue;
    }
    // Damage that still opens may lose frames but must not invent any: six were written.
    EXPECT_LE(readAll(r).size(), 6u);
  }
  movies::Reader missing;
  EXPECT_FALSE(missing.Openfile(tempPath("not-there.mov"), why));
  EXPECT_FALSE(why.empty());
  std::remove(path.c_str());
}

TEST(Movies, TheSampleVideoOpens) {
  const std::string path = Samplesdir() + "avi_vidsrc_test.avi";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no samples beside the source tree";
  movies::Reader r;
  std::string why;
  ASSERT_TRUE(r.Openfile(path, why)) << why;
  EXPECT_EQ(r.Width(), 64);
  EXPECT_EQ(r.Height(), 64);
  EXPECT_NEAR(r.Rate(), 29.97, 0.01);
  const auto frames = readAll(r);
  // Stops the test on a wrong count, so that front and back below have frames to refer to.
  ASSERT_EQ(frames.size(), 48u);
  // The peer's means are over the three colour samples; grey means lie near them.
  auto mean = [](const std::vector<uint8_t>& f) {
    double s = 0;
    for (uint8_t v : f) s += v;
    return s / double(f.size());
  };
  EXPECT_NEAR(mean(frames.front()), 6.87, 1.5);
  EXPECT_NEAR(mean(frames.back()), 18.31, 2.5);
}

}  // namespace
