/*
 * Checks the natural order of file names and the three ways a file's place is written: the
 * system's slash path, its shortened form and the catalogue's colon path. The order tests need
 * only names, while the path tests run on a fixture that builds a small folder tree under /tmp and
 * takes it down again. Expected paths are put together from the fixture's real root and volume
 * name, so they hold wherever /tmp really lies. The path calls report through the global Err,
 * which has to be read before the next call overwrites it.
 */
#include "base/pathnames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/messages.h"

namespace {

TEST(Needtoswap, OrdersNamesByTextAndNumberRuns) {
  struct Case {
    const char* a;
    const char* b;
    bool swap;
  };
  // True means a belongs after b. Text and digit runs are compared in turn, so 10 beats 2, and a
  // capital S sorts before a small s before any number is looked at. A missing number counts as 0,
  // which makes "a" and "a0" equal both ways, as are 007 and 7. From nine digits on, a run beats
  // any shorter one, and two such runs are compared as text, so there a leading zero does count.
  const Case cases[] = {
      {"scan10", "scan2", true},   {"scan2", "scan10", false},  {"Scan2", "scan1", false},
      {"a", "a1", false},          {"a1", "a", true},           {"a0", "a", false},
      {"a", "a0", false},          {"img007.tif", "img7.tif", false}, {"img7.tif", "img007.tif", false},
      {"x123456789", "x99999999", true}, {"x0123456789", "x123456789", false},
      {"x123456789", "x0123456789", true}, {"1.tif", "1.TIF", true}, {"1.TIF", "1.tif", false},
      {"img2", "img10", false},    {"img10", "img2", true},     {"same", "same", false},
      {"", "a", false},            {"a", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Needtoswapnames(c.a, c.b), c.swap) << c.a << " / " << c.b;
}

TEST(Needtoswap, StopsAfterThirtyOnePasses) {
  std::string head;
  // Each pass eats one "a1", so 31 passes use up 62 characters and the loop ends just before the
  // differing letter. That letter is character 63, the last a Str63 can hold.
  for (int i = 0; i < 31; ++i) head += "a1";
  EXPECT_FALSE(Needtoswapnames(Str63(head + "b9"), Str63(head + "a9")));
  // A difference within the passes still counts.
  EXPECT_TRUE(Needtoswapnames(Str63("a1a1b"), Str63("a1a1a")));
}

TEST(Needtoswap, TakesTheNamesOfTwoSpecs) {
  EXPECT_TRUE(Needtoswap(FSSpec{-1, 5, Str63("f10")}, FSSpec{-1, 5, Str63("f9")}));
  EXPECT_FALSE(Needtoswap(FSSpec{-1, 5, Str63("f9")}, FSSpec{-1, 5, Str63("f10")}));
}

class Pathnames : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvane_pathXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char real[4096];
    // Links in the temporary path are resolved first, because the expected strings are compared
    // literally with what the system reports.
    ASSERT_NE(realpath(tmpl, real), nullptr);
    root_ = real;
    std::filesystem::create_directories(root_ + "/images/more");
    std::ofstream(root_ + "/images/more/scan001.tif") << "x";
    FSSpec vol;
    ASSERT_EQ(FSSpecFromPath("/", &vol), noErr);
    volume_ = vol.name.str();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(root_, ec);
  }
  FSSpec spec(const std::string& path) {
    FSSpec f{};
    // EXPECT and not ASSERT, since a fatal check can only return from a void function. After a
    // failure the caller still gets a spec and goes on.
    EXPECT_EQ(FSSpecFromPath(path, &f), noErr) << path;
    return f;
  }
  std::string root_, volume_;
};

// What a user reads is the path the system gives; what files store to find
// the folder again is the catalogue's colon path, from the volume.
TEST_F(Pathnames, FullPathsAreTheSystemsAndColonPathsWalkUpToTheVolume) {
  const FSSpec f = spec(root_ + "/images/more/scan001.tif");
  EXPECT_EQ(Fullpathname(f, true).str(), root_ + "/images/more/scan001.tif");
  EXPECT_EQ(Err, noErr);
  EXPECT_EQ(Fullpathname(f, false).str(), root_ + "/images/more");
  EXPECT_EQ(Slashedfolderpath(f).str(), root_ + "/images/more/");
  // root_ begins with a slash, which becomes the colon after the volume name: a volume V and
  // /tmp/x give V:tmp:x.
  std::string colons = volume_ + root_ + "/images/more/scan001.tif";
  for (char& c : colons)
    if (c == '/') c = ':';
  EXPECT_EQ(Colonpathname(f, true).str(), colons);
  EXPECT_NE(Err, noErr);  // the call that ended the walk
  FSSpec back;
  // Volume and folder are passed as 0 because the colon path already starts with the volume's
  // name.
  EXPECT_EQ(FSMakeFSSpec(0, 0, Colonpathname(f, true), &back), noErr);
  EXPECT_EQ(Fullpathname(back, true).str(), root_ + "/images/more/scan001.tif");
}

TEST_F(Pathnames, ItemsInTheRootFolderAndTheRootItself) {
  EXPECT_EQ(Fullpathname(spec("/tmp"), true).str(), "/tmp");
  EXPECT_EQ(Fullpathname(spec("/tmp"), false).str(), "/");
  // The folder is "/" itself, which already ends in a slash, so no second one is added.
  EXPECT_EQ(Slashedfolderpath(spec("/tmp")).str(), "/");
  EXPECT_EQ(Fullpathname(spec("/"), true).str(), "/");
}

TEST_F(Pathnames, AnUnreadableFolderGivesJustTheName) {
  // Stands for a folder that no longer exists, by an ID the volume is not expected to have. With
  // the name asked for, the calls fall back to the bare name, which is not shortened even at n =
  // 5.
  const FSSpec f{-1, 999999, Str63("lost.tif")};
  EXPECT_EQ(Fullpathname(f, true).str(), "lost.tif");
  EXPECT_EQ(Fullpathname(f, false).str(), "");
  EXPECT_NE(Err, noErr);
  EXPECT_EQ(Abbrevpathname(f, true, 5).str(), "lost.tif");
  EXPECT_EQ(Abbrevpathname(f, false, 5).str(), "");
  EXPECT_EQ(Slashedfolderpath(f).str(), "");
}

// A disk mounted below the root is named by where it is mounted, not by a
// volume name of its own.
TEST_F(Pathnames, AFileOnAnotherDiskIsNamedFromTheRoot) {
  struct stat a, b;
  // Only a writable /dev/shm on a different device than the root can show anything here; otherwise
  // the test is skipped.
  if (stat("/", &a) != 0 || stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable disk";
  const std::string dir = "/dev/shm/orvane_path" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/a.tif") << "x";
  const FSSpec f = spec(dir + "/a.tif");
  EXPECT_EQ(Fullpathname(f, true).str(), dir + "/a.tif");
  // The result has 14 characters although 10 were asked for, because the first folder and the last
  // name always stay.
  EXPECT_EQ(Abbrevpathname(f, true, 10).str(), "/dev/.../a.tif");
  std::filesystem::remove_all(dir);
}

TEST_F(Pathnames, AbbreviationKeepsTheFirstFolderAndTheLastNames) {
  // root_ is /tmp/orvane_pathXXXXXX (or where /tmp really is).
  const FSSpec f = spec(root_ + "/images/more/scan001.tif");
  const std::string full = root_ + "/images/more/scan001.tif";
  const std::string first = root_.substr(0, root_.find('/', 1));  // "/tmp"
  struct Case {
    bool withname;
    SInt16 n;
    std::string shown;
  };
  // "/.../" takes 5 characters and "images/more/scan001.tif" 23, so first.size() + 28 just fits
  // and one less drops "images". A negative n counts as 0 and shortens as far as possible.
  const Case cases[] = {
      {true, SInt16(full.size()), full},
      {true, 5, first + "/.../scan001.tif"},
      {false, 5, first + "/.../more"},
      {true, SInt16(first.size() + 28), first + "/.../images/more/scan001.tif"},
      {true, SInt16(first.size() + 27), first + "/.../more/scan001.tif"},
      {true, -1, first + "/.../scan001.tif"},
  };
  for (const Case& c : cases) EXPECT_EQ(Abbrevpathname(f, c.withname, c.n).str(), c.shown) << c.n;
  // One or two names are never shortened.
  EXPECT_EQ(Abbrevpathname(spec("/tmp"), true, 1).str(), "/tmp");
  if (first.size() + 1 + 21 == root_.size()) {
    EXPECT_EQ(Abbrevpathname(spec(root_), true, 1).str(), root_);
  }
}

// A path longer than a string holds is shortened whole, so its last names
// are what the user reads.
TEST_F(Pathnames, AVeryDeepPathIsShortenedFromItsWholeLength) {
  std::string deep = root_;
  // The twelve names add 314 characters, which takes the path past the 255 a Str255 holds.
  for (int i = 0; i < 12; ++i) deep += "/folder_with_a_long_name_" + std::to_string(i);
  std::filesystem::create_directories(deep);
  std::ofstream(deep + "/last.tif") << "x";
  ASSERT_GT(deep.size(), 255u);
  const FSSpec f = spec(deep + "/last.tif");
  EXPECT_EQ(Fullpathname(f, true).str(), (deep + "/last.tif").substr(0, 255));
  const std::string first = root_.substr(0, root_.find('/', 1));
  // With /tmp as the first folder this is 44 characters; one more folder name would add 27 and
  // pass 50. Cutting to 255 before shortening would have lost last.tif.
  EXPECT_EQ(Abbrevpathname(f, true, 50).str(), first + "/.../folder_with_a_long_name_11/last.tif");
}

}  // namespace
