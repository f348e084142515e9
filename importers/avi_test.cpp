#include "importers/avi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/closing.h"
#include "diffraction/leed.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "importers/testing/avigen.h"
#include "importers/testing/readertest.h"
#include "shell/testing/start.h"

namespace {

using readertest::Readertest;
using readertest::gAlerts;

// The RIFF walk over a movie's bytes in memory.
template <typename Bytes>
bool walkBytes(const Bytes& bytes, Avilayout& out) {
  return Walkavi(
      SInt64(bytes.size()),
      [&](SInt64 at, void* to, SInt64 n) {
        if (at < 0 || n < 0 || size_t(at + n) > bytes.size()) return false;
        std::memcpy(to, bytes.data() + at, size_t(n));
        return true;
      },
      out);
}

class Avi : public Readertest {
 protected:
  PicInfo* open(const std::string& name, const avigen::Movie& m, int alerts = 0) {
    openBytes(name, avigen::Make(m), alerts);
    return Npics == 1 ? images()[0] : nullptr;
  }
  static Str31 sliceTitle(PicInfo* p, int n) { return p->StackInfo->SliceRecs[n].Title; }
};

// Frames become slices in file order, turned the right way up and inverted
// so that bright stays bright; the audio chunks between them, the junk and
// the pad bytes of rows are no frame's.
TEST_F(Avi, FramesBecomeSlicesTheRightWayUp) {
  // A plain DIB with either sign of height, and raw grey (Y800, as movie
  // writers store 8-bit grey) with a positive height and its top row first.
  const struct {
    const char* name;
    bool topDown;
    uint32_t compression;
  } kinds[] = {{"up.avi", false, 0}, {"down.avi", true, 0}, {"grey.avi", false, 0x30303859}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    avigen::Movie m;
    m.width = 6;  // rows of 8 bytes in the file
    m.height = 5;
    m.frames = 4;
    m.topDown = kind.topDown;
    m.compression = kind.compression;
    PicInfo* p = open(kind.name, m);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->StackInfo, nullptr);
    EXPECT_EQ(p->StackInfo->nSlices, 4);
    EXPECT_EQ(p->StackInfo->StackType, 2);
    EXPECT_EQ(p->ImageHeight, 5);
    EXPECT_EQ(p->ImageWidth, 8);  // the pad columns stay at the right
    EXPECT_EQ(p->OrvFormat, 47);
    EXPECT_EQ(p->ImageClass, 8);
    EXPECT_EQ(p->LastFrame, 4);
    EXPECT_EQ(Leedivinfo, p);
    for (int k = 1; k <= 4; ++k) {
      const UInt8* s = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k]);
      for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {0, 4}, {5, 4}, {3, 1}})
        EXPECT_EQ(s[y * p->RowBytes + x], 255 - avigen::Sample(k, x, y)) << k << " at " << x << "," << y;
    }
    Getridofwindow(p);
    EXPECT_EQ(Leedivinfo, nullptr);
  }
}

// The energy range of the name titles the slices; names without a usable
// range leave the energies 0 and the slices titled with the base name.
TEST_F(Avi, EnergiesFromTheName) {
  struct Case {
    const char* name;
    int frames, e0, e1, step;
    const char* first;
    const char* last;
  } cases[] = {
      {"movie 40-200.avi", 17, 40, 200, 10, "movie 40-200 40eV", "movie 40-200 200eV"},
      {"LEED-Cu 40-200.AVI", 17, 40, 200, 10, "LEED-Cu 40-200 40eV", "LEED-Cu 40-200 200eV"},
      {"scan 200-40.avi", 3, 0, 0, 0, "scan 200-40", "scan 200-40"},
      {"scan 1-100.avi", 3, 1, 100, 0, "scan 1-100", "scan 1-100"},
      {"scan 40-1000.avi", 3, 40, 1000, 0, "scan 40-1000", "scan 40-1000"},
      {"one 40-200.avi", 1, 40, 200, 0, "one 40-200", "one 40-200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    avigen::Movie m;
    m.frames = c.frames;
    m.audio = false;
    PicInfo* p = open(c.name, m);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->StartEnergy, c.e0);
    EXPECT_EQ(p->EndEnergy, c.e1);
    EXPECT_EQ(p->EnergyStep, c.step);
    EXPECT_EQ(sliceTitle(p, 1).str(), c.first);
    EXPECT_EQ(sliceTitle(p, c.frames).str(), c.last);
    EXPECT_EQ(p->Title.str(), c.first);
    Getridofwindow(p);
  }
}

// With Caps Lock held at File > Open the frames keep the values stored in
// the file (turned the right way up, not inverted).
TEST_F(Avi, CapsLockKeepsTheStoredValues) {
  avigen::Movie m;
  bingen::Save(Path("caps.avi"), avigen::Make(m));
  AnswerNextFileDialog(Path("caps.avi"));
  drive::Script("menu capslock File > Open...\n");
  Play();
  ASSERT_EQ(Npics, 1);
  PicInfo* p = images()[0];
  for (int k = 1; k <= 3; ++k) {
    const UInt8* s = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[k]);
    EXPECT_EQ(s[0], avigen::Sample(k, 0, 0)) << k;
    EXPECT_EQ(s[4 * p->RowBytes + 5], avigen::Sample(k, 5, 4)) << k;
  }
}

// A long movie loads whole (its loading is reported in steps of five frames).
TEST_F(Avi, SixtyFramesLoadWhole) {
  avigen::Movie m;
  m.frames = 60;
  m.audio = false;
  PicInfo* p = open("long.avi", m);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->StackInfo->nSlices, 60);
  const UInt8* last = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[60]);
  EXPECT_EQ(last[2 * p->RowBytes + 1], 255 - avigen::Sample(60, 1, 2));
}

// A frame that does not fit its chunk or the file, a movie cut short and a
// header that promises more frames than there are make no window and say
// why. (Well-formed movies of other kinds go to the movie route.)
TEST_F(Avi, DamagedAndOtherMoviesAreRefused) {
  const std::string damaged = "is damaged or not in the expected format.";
  struct Case {
    const char* what;
    avigen::Movie m;
    size_t cut;  // bytes cut from the end
    std::string says;
  } cases[] = {
      {"short frame", {.shortFrame = 2}, 0, damaged},
      {"cut in its header", {}, 2000, damaged},
      {"header counts more", {.declared = 9}, 0, damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bingen::Bytes b = avigen::Make(c.m);
    b.resize(c.cut > 1000 ? 200 : b.size() - c.cut);
    openBytes("bad.avi", b, 1);
    EXPECT_EQ(Npics, 0);
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_NE(gAlerts[0].find(c.says), std::string::npos) << gAlerts[0];
  }
  // Not a RIFF file at all.
  openBytes("plain.avi", bingen::Bytes(200, 7), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts.size(), 1u);
}

// A movie cut short anywhere (a capture ended by a full disk) opens the
// frames before the cut, with the caution that it ends early; a cut that
// leaves only the index short loses no frame.
TEST_F(Avi, MoviesCutShortOpenTheFramesBeforeTheCut) {
  avigen::Movie m;
  m.frames = 10;
  m.width = 64;
  m.height = 48;
  const bingen::Bytes whole = avigen::Make(m);
  Avilayout layout;
  ASSERT_TRUE(walkBytes(whole, layout));
  ASSERT_EQ(layout.frameAt.size(), 10u);
  EXPECT_FALSE(layout.cut);
  for (const double share : {0.5, 0.9, 0.99, 1.0}) {
    SCOPED_TRACE(share);
    const size_t keep = share < 1 ? size_t(double(whole.size()) * share) : whole.size() - 5;
    int frames = 0;
    for (size_t k = 0; k < layout.frameAt.size(); ++k)
      frames += size_t(layout.frameAt[k] + layout.frameSize[k]) <= keep;
    ASSERT_GT(frames, 1);
    bingen::Bytes b(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
    openBytes("capture.avi", b, 1);
    ASSERT_EQ(Npics, 1) << (gAlerts.empty() ? "" : gAlerts[0]);
    PicInfo* p = images()[0];
    ASSERT_EQ(p->StackInfo->nSlices, frames);
    EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"capture.avi\" ends early: " + std::to_string(frames) +
                                                 " frames could be read."});
    const UInt8* last = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[frames]);
    EXPECT_EQ(last[3 * p->RowBytes + 2], 255 - avigen::Sample(frames, 2, 3));
    Closeallimagesquietly();
  }
}

// The real movie of the samples is uncompressed 24-bit: its chunks are
// walked as the peer counts them, and File > Open gives it to the movie
// route, which opens its 48 frames as a stack.
TEST_F(Avi, SampleMovie) {
  const std::string path = sample("avi_vidsrc_test.avi");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Avilayout m;
  ASSERT_TRUE(walkBytes(bytes, m));
  EXPECT_EQ(m.frameAt.size(), 48u);
  EXPECT_EQ(m.width, 64);
  EXPECT_EQ(m.height, 64);
  EXPECT_EQ(m.bits, 24);
  FSSpec spec;
  ASSERT_EQ(FSSpecFromPath(path, &spec), noErr);
  EXPECT_FALSE(Avitakesfile(spec));
  openPath(path, 0);
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 48);
  EXPECT_EQ(Info->ImageWidth, 64);
  EXPECT_EQ(Info->ImageHeight, 64);
  Closeallimagesquietly();
  // Cut at a half, nine tenths and 99 %, it opens the frames before the cut.
  for (const auto& [share, frames] : {std::pair{0.5, 23}, {0.9, 43}, {0.99, 47}}) {
    SCOPED_TRACE(share);
    openBytes("cut.avi", std::vector<char>(bytes.begin(), bytes.begin() + std::ptrdiff_t(double(bytes.size()) * share)), 1);
    ASSERT_EQ(Npics, 1) << (gAlerts.empty() ? "" : gAlerts[0]);
    ASSERT_NE(Info->StackInfo, nullptr);
    EXPECT_EQ(Info->StackInfo->nSlices, frames);
    EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"cut.avi\" ends early: " + std::to_string(frames) +
                                                 " frames could be read."});
    Closeallimagesquietly();
  }
}

}  // namespace
