/*
 * Builds small 'snd ' resources byte by byte and plays them through the headless front end, which
 * counts beeps and sounds. Well-formed data must raise the count, and each malformed variant must
 * answer badFormat and leave it alone.
 */
#include "platform/sound/sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/frontend/testing/driver.h"

namespace {

// A format 1 'snd ': one sampled-synth modifier, one bufferCmd naming the
// sampled-sound header at offset 20, then the samples.
std::vector<UInt8> SoundResource(UInt32 length, size_t samples, UInt8 encode = 0, UInt32 headerAt = 20) {
  // Values go in high byte first. The fields before the header take 2+2+2+4+2+2+2+4 = 20 bytes,
  // which is why headerAt defaults to 20. length is what the header claims and samples is what
  // follows, so a test can make them disagree.
  std::vector<UInt8> b;
  auto u16 = [&](UInt16 v) {
    b.push_back(UInt8(v >> 8));
    b.push_back(UInt8(v));
  };
  auto u32 = [&](UInt32 v) { u16(UInt16(v >> 16)); u16(UInt16(v)); };
  u16(1);                // format
  u16(1);                // modifiers
  u16(5);                // sampled synth
  u32(0x80);             // init
  u16(1);                // commands
  u16(0x8051);           // bufferCmd with a data offset
  u16(0);
  u32(headerAt);
  u32(0);                // samples inside
  u32(length);
  u32(0x56EE8BA3);       // 22254.5 Hz
  u32(0);
  u32(0);
  b.push_back(encode);
  b.push_back(60);
  for (size_t i = 0; i < samples; ++i) b.push_back(UInt8(128 + (i % 16)));
  return b;
}

Handle ToHandle(const std::vector<UInt8>& bytes) {
  Handle h = nullptr;
  EXPECT_EQ(PtrToHand(bytes.data(), &h, Size(bytes.size())), noErr);
  return h;
}

TEST(Sound, BeepsAreCounted) {
  drive::Reset(100, 100);
  const SInt32 before = BeepCount();
  SysBeep(30);
  SysBeep(1);
  EXPECT_EQ(BeepCount(), before + 2);
}

TEST(Sound, PlaysSampledSoundsAndRefusesMalformedOnes) {
  HeadlessFrontEnd& fe = drive::Reset(100, 100);
  SndChannelPtr chan = nullptr;
  ASSERT_EQ(SndNewChannel(&chan, 5, 0, nullptr), noErr);
  ASSERT_NE(chan, nullptr);
  Handle good = ToHandle(SoundResource(100, 100));
  EXPECT_EQ(SndPlay(chan, good, false), noErr);
  EXPECT_EQ(SndPlay(nullptr, good, true), noErr);
  EXPECT_EQ(fe.soundCount(), 2u);
  // Two sounds reached the front end, but the one played with a null channel is not counted here.
  EXPECT_EQ(chan->played, 1);
  DisposeHandle(good);

  std::vector<UInt8> badFormatNumber = SoundResource(10, 10);
  const std::vector<UInt8> whole = SoundResource(10, 10);
  // Byte 1 is the low byte of the format number, so 1 becomes 3.
  badFormatNumber[1] = 3;
  const std::vector<std::vector<UInt8>> bad = {
      SoundResource(100, 50),          // length past the end
      SoundResource(10, 10, 0xFE),     // compressed samples
      SoundResource(10, 10, 0, 4000),  // header past the end
      badFormatNumber,
      std::vector<UInt8>(whole.begin(), whole.begin() + 15),  // cut in the command
      {},
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    // An empty vector's data() may be null, so the empty case gets its handle directly.
    Handle h = bad[i].empty() ? NewHandle(0) : ToHandle(bad[i]);
    EXPECT_EQ(SndPlay(chan, h, false), badFormat) << i;
    DisposeHandle(h);
  }
  EXPECT_EQ(SndPlay(chan, nullptr, false), badFormat);
  EXPECT_EQ(fe.soundCount(), 2u);
  EXPECT_EQ(SndDisposeChannel(chan, true), noErr);
  SndChannelPtr other = nullptr;
  // The synth is refused before any allocation, so other stays null and nothing needs disposing.
  EXPECT_EQ(SndNewChannel(&other, 1, 0, nullptr), badChannel);
}

}  // namespace
