// Stacks saved as movies through File > Save As and the compression dialog,
// and movies opened back as stacks: the frames come back the same with the
// lossless codec and close with MPEG-4; Cancel and refusals leave the old file.
#include "fileio/movies/quicktime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/stacks.h"
#include "fileio/open/open.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/readertest.h"
#include "platform/frontend/testing/driver.h"
#include "platform/movies/movies.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/testing/start.h"
#include "importers/testing/samplesdir.h"

namespace {

class Movie : public FileioTest {
 protected:
  // A stack of n slices of w x h; slice k holds a ramp shifted by 9 k.
  PicInfo* makestack(SInt16 w, SInt16 h, SInt32 n) {
    PicInfo* p = Newimage(w, h, "frames");
    EXPECT_TRUE(Makestackfromwindow());
    for (SInt32 k = 2; k <= n; ++k) EXPECT_TRUE(Addslice(false));
    for (SInt32 k = 1; k <= n; ++k) {
      UInt8* px = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) px[y * p->RowBytes + x] = UInt8((x * 5 + y * 3 + 9 * k) % 256);
    }
    return p;
  }
  static UInt8 pixel(const PicInfo* p, SInt32 slice, SInt32 x, SInt32 y) {
    return reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[slice])[y * p->RowBytes + x];
  }
  static std::vector<char> bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
  }
  // Saves the current image as `name` through Save As, answering the
  // compression dialog with the script lines given.
  void saveas(const std::string& name, const std::string& answers) {
    AnswerNextFileDialog(Path(name));
    drive::Script(answers);
    Fileitem(8);
  }
  PicInfo* openback(const std::string& name) {
    PicInfo* before = Info;
    FSSpec s = Spec(name);
    Doopen(s);
    return Info != before ? Info : nullptr;
  }
};

TEST_F(Movie, ALosslessMovieOpensBackWithTheSameFrames) {
  PicInfo* stack = makestack(40, 24, 5);
  stack->StackInfo->FrameInterval = 0.1f;
  // The rate proposed is the stack's own (10 per second); 25 is typed instead.
  saveas("frames.avi", "dialog click 3\ndialog type 7 25\ndialog click 1\n");
  ASSERT_TRUE(std::filesystem::exists(Path("frames.avi")));
  EXPECT_EQ(stack->PictureType, 10);
  EXPECT_EQ(Info->Title.str(), "frames.avi");
  PicInfo* back = openback("frames.avi");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->StackInfo);
  ASSERT_EQ(back->StackInfo->nSlices, 5);
  EXPECT_NEAR(back->StackInfo->FrameInterval, 0.04, 1e-4);
  EXPECT_EQ(back->PictureType, 10);
  int differ = 0;
  for (SInt32 k = 1; k <= 5; ++k)
    for (SInt32 y = 0; y < 24; ++y)
      for (SInt32 x = 0; x < 40; ++x) differ += pixel(back, k, x, y) != pixel(stack, k, x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(Movie, AnMpeg4MovieComesBackWithinTheCodecsError) {
  PicInfo* stack = makestack(48, 32, 4);
  saveas("frames.mp4", "dialog click 5\ndialog type 9 95\ndialog click 1\n");
  PicInfo* back = openback("frames.mp4");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->StackInfo->nSlices, 4);
  double total = 0;
  for (SInt32 k = 1; k <= 4; ++k)
    for (SInt32 y = 0; y < 32; ++y)
      for (SInt32 x = 0; x < 48; ++x) total += std::abs(int(pixel(back, k, x, y)) - int(pixel(stack, k, x, y)));
  EXPECT_LT(total / (48.0 * 32 * 4), 8.0);
}

// The program's own uncompressed movie, opened back through File > Open as
// a user opens it, comes back the right way up with the same frames.
TEST_F(Movie, AnUncompressedMovieOpensBackUprightThroughFileOpen) {
  PicInfo* stack = makestack(40, 24, 3);
  saveas("raw.avi", "dialog click 4\ndialog click 1\n");
  ASSERT_TRUE(std::filesystem::exists(Path("raw.avi")));
  PicInfo* before = Info;
  AnswerNextFileDialog(Path("raw.avi"));
  Fileitem(2);
  ASSERT_NE(Info, before);
  PicInfo* back = Info;
  ASSERT_TRUE(back->StackInfo);
  ASSERT_EQ(back->StackInfo->nSlices, 3);
  int differ = 0;
  for (SInt32 k = 1; k <= 3; ++k)
    for (SInt32 y = 0; y < 24; ++y)
      for (SInt32 x = 0; x < 40; ++x) differ += pixel(back, k, x, y) != pixel(stack, k, x, y);
  EXPECT_EQ(differ, 0);
}

// The quality typed into the compression dialog reaches the MPEG-4 coder: a
// low quality gives a smaller file than a high one.
TEST_F(Movie, TheMpeg4QualityChangesTheFile) {
  makestack(64, 48, 6);
  saveas("high.mp4", "dialog click 5\ndialog type 9 90\ndialog click 1\n");
  saveas("low.mp4", "dialog click 5\ndialog type 9 20\ndialog click 1\n");
  const size_t high = bytes(Path("high.mp4")).size(), low = bytes(Path("low.mp4")).size();
  ASSERT_GT(low, 0u);
  EXPECT_LT(low, high);
}

TEST_F(Movie, CancelAndRefusalsLeaveTheOldFile) {
  makestack(16, 16, 3);
  // An existing movie survives a cancelled compression dialog (it was once
  // deleted before the dialog).
  saveas("kept.mkv", "dialog click 1\n");
  const auto whole = bytes(Path("kept.mkv"));
  ASSERT_FALSE(whole.empty());
  saveas("kept.mkv", "dialog click 1\ndialog click 2\n");  // Replace, then Cancel
  EXPECT_EQ(bytes(Path("kept.mkv")), whole);
  // A frame rate that cannot be written is refused in the dialog and asked again.
  saveas("kept.mkv", "dialog click 1\ndialog type 7 0\ndialog click 1\nalert click 1\ndialog click 2\n");
  EXPECT_EQ(bytes(Path("kept.mkv")), whole);
  // A text file is never replaced by a movie.
  { std::ofstream(Path("notes.mov")) << "my notes"; }
  saveas("notes.mov", "dialog click 1\nalert click 1\n");
  EXPECT_EQ(bytes(Path("notes.mov")), std::vector<char>({'m', 'y', ' ', 'n', 'o', 't', 'e', 's'}));
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

// A movie cut part-way opens the frames before the cut and says the file
// ends early.
TEST_F(Movie, ACutMovieSaysItEndsEarly) {
  makestack(32, 16, 40);
  saveas("whole.mkv", "dialog click 1\n");
  const auto whole = bytes(Path("whole.mkv"));
  ASSERT_GT(whole.size(), 400u);
  PicInfo* back = openback("whole.mkv");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->StackInfo->nSlices, 40);
  EXPECT_EQ(drive::Headless().pending(), 0u);
  { std::ofstream(Path("cut.mkv"), std::ios::binary).write(whole.data(), std::streamsize(whole.size() / 2)); }
  readertest::gAlerts.clear();
  readertest::Notealerts(1);
  back = openback("cut.mkv");
  ASSERT_NE(back, nullptr);
  const SInt32 n = back->StackInfo->nSlices;
  EXPECT_GT(n, 1);
  EXPECT_LT(n, 40);
  EXPECT_EQ(readertest::gAlerts,
            std::vector<std::string>{"File \"cut.mkv\" ends early: " + std::to_string(n) + " frames could be read."});
}

// A movie another program wrote (no stored type, a movie's name) is
// replaced like one of ours.
TEST_F(Movie, AnotherProgramsMovieIsReplaced) {
  makestack(16, 16, 3);
  saveas("ours.mkv", "dialog click 1\n");
  const auto ours = bytes(Path("ours.mkv"));
  makestack(16, 16, 5);
  { std::ofstream(Path("theirs.mkv"), std::ios::binary).write(ours.data(), std::streamsize(ours.size())); }
  saveas("theirs.mkv", "dialog click 1\ndialog click 1\n");  // Replace, then OK
  EXPECT_EQ(drive::Headless().pending(), 0u);
  EXPECT_NE(bytes(Path("theirs.mkv")), ours);
}

TEST_F(Movie, DamagedOrEmptyMoviesOpenNoWindow) {
  makestack(32, 16, 4);
  saveas("whole.avi", "dialog click 1\n");
  const auto whole = bytes(Path("whole.avi"));
  ASSERT_GT(whole.size(), 100u);
  { std::ofstream(Path("head.avi"), std::ios::binary).write(whole.data(), 48); }
  { std::ofstream(Path("noise.mov"), std::ios::binary) << std::string(400, '\x5a'); }
  for (const char* name : {"head.avi", "noise.mov"}) {
    SCOPED_TRACE(name);
    const SInt32 before = Npics;
    drive::Script("alert click 1\n");
    openback(name);
    EXPECT_EQ(Npics, before);
    EXPECT_EQ(drive::Headless().pending(), 0u);
  }
}

// Every container the movie reader reads opens through File > Open, by its
// suffix or, under a name that says nothing (or a suffix that no instrument's
// file of that content claims), by its first bytes. The files are six 32 x 24 frames made by
// fileio/movies/testdata/make.sh.
TEST_F(Movie, EveryContainerTheReaderReadsOpensThroughFileOpen) {
  const std::filesystem::path data = std::filesystem::path(ORVANE_SOURCE_DIR) / "fileio/movies/testdata";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"movie.gif", "movie.gif"}, {"movie.mpg", "movie.mpg"}, {"movie.ogv", "movie.ogv"},
      {"movie.flv", "movie.flv"}, {"movie.asf", "movie.asf"}, {"movie.ogv", "clip"},
      {"movie.mpg", "clip.dat"}};
  for (const auto& [file, name] : cases) {
    SCOPED_TRACE(name);
    std::filesystem::copy_file(data / file, Path(name), std::filesystem::copy_options::overwrite_existing);
    const SInt32 before = Npics;
    AnswerNextFileDialog(Path(name));
    Fileitem(2);
    ASSERT_EQ(Npics, before + 1);
    ASSERT_TRUE(Info->StackInfo);
    EXPECT_EQ(Info->StackInfo->nSlices, 6);
    EXPECT_EQ(Info->ImageWidth, 32);
    EXPECT_EQ(Info->ImageHeight, 24);
    // The test source moves from frame to frame.
    bool differ = false;
    for (SInt32 y = 0; y < 24 && !differ; ++y)
      for (SInt32 x = 0; x < 32 && !differ; ++x) differ = pixel(Info, 1, x, y) != pixel(Info, 6, x, y);
    EXPECT_TRUE(differ);
    EXPECT_EQ(drive::Headless().pending(), 0u) << "no message was shown";
  }
}

TEST_F(Movie, TheSampleVideoOpensAsAStack) {
  const std::string path = Samplesdir() + "avi_vidsrc_test.avi";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no samples beside the source tree";
  FSSpec s;
  ASSERT_EQ(FSSpecFromPath(path, &s), noErr);
  Doopen(s);
  ASSERT_NE(Info, NoInfo);
  ASSERT_TRUE(Info->StackInfo);
  EXPECT_EQ(Info->StackInfo->nSlices, 48);
  EXPECT_EQ(Info->ImageWidth, 64);
  EXPECT_EQ(Info->Title.str(), "avi_vidsrc_test.avi");
  EXPECT_NEAR(Info->StackInfo->FrameInterval, 1 / 29.97, 1e-4);
}

}  // namespace
