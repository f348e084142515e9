#include "base/pathnames.h"

#include <gtest/gtest.h>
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
    root_ = tmpl;
    std::filesystem::create_directories(root_ + "/images/more");
    std::ofstream(root_ + "/images/more/scan001.tif") << "x";
    FSSpec vol;
    ASSERT_EQ(FSSpecFromPath("/", &vol), noErr);
    volume_ = vol.name.str();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string root_, volume_;
};

TEST_F(Pathnames, FullAndColonPathsWalkUpToTheVolume) {
  FSSpec f;
  ASSERT_EQ(FSSpecFromPath(root_ + "/images/more/scan001.tif", &f), noErr);
  const std::string tail = root_ + "/images/more";
  EXPECT_EQ(Fullpathname(f, true).str(), volume_ + tail + "/scan001.tif");
  EXPECT_EQ(Fullpathname(f, false).str(), volume_ + tail);
  std::string colons = volume_ + tail + ":scan001.tif";
  for (char& c : colons)
    if (c == '/') c = ':';
  EXPECT_EQ(Colonpathname(f, true).str(), colons);
  EXPECT_NE(Err, noErr);  // the call that ended the walk
}

TEST_F(Pathnames, AFileInTheRootFolder) {
  FSSpec f{};
  ASSERT_EQ(FSSpecFromPath("/tmp", &f), noErr);  // a folder in the root, named like a file
  EXPECT_EQ(Fullpathname(f, true).str(), volume_ + "/tmp");
  EXPECT_EQ(Fullpathname(f, false).str(), volume_);
}

TEST_F(Pathnames, AnUnreadableFolderGivesJustTheName) {
  const FSSpec f{-1, 999999, Str63("lost.tif")};
  EXPECT_EQ(Fullpathname(f, true).str(), "lost.tif");
  EXPECT_EQ(Fullpathname(f, false).str(), "");
  EXPECT_NE(Err, noErr);
}

TEST_F(Pathnames, AbbreviationDropsFoldersAfterTheVolume) {
  // Folders named so that the full path is Disk/Users/me/Documents/images/scan001.tif
  // relative to the test's own root.
  FSSpec f;
  ASSERT_EQ(FSSpecFromPath(root_ + "/images/more/scan001.tif", &f), noErr);
  const std::string full = Fullpathname(f, true).str();
  EXPECT_EQ(Abbrevpathname(f, true, SInt16(full.size())).str(), full);
  EXPECT_EQ(Abbrevpathname(f, true, 5).str(), volume_ + "/.../scan001.tif");
  EXPECT_EQ(Abbrevpathname(f, false, 5).str(), volume_ + "/.../more");
  // Long enough for the last two names: the folders before them go.
  const std::string two = volume_ + "/.../images/more/scan001.tif";
  EXPECT_EQ(Abbrevpathname(f, true, SInt16(two.size())).str(), two);
}

}  // namespace
