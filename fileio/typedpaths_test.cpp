// The file dialogs worked from an event script as a person works them: a
// path typed into Save As and Return saves there; in File > Open a folder's
// path and Return shows it, and the start of a name and Return opens the
// file it selects.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/picinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/fixture.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

using Typedpaths = FileioTest;

TEST_F(Typedpaths, SaveAsAndOpenByTypedPathsAndNames) {
  namespace fs = std::filesystem;
  fs::create_directories(Path("scans"));
  Newimage(16, 8, "typed");
  Info->Changes = true;
  drive::Script("menu File > Save As...\ntype \"" + Path("scans/typed.tif") + "\"\nkey return\n");
  Play();
  ASSERT_TRUE(fs::exists(Path("scans/typed.tif")));
  EXPECT_FALSE(Info->Changes);
  Closeallimagesquietly();
  ASSERT_EQ(Npics, 0);
  drive::Script("menu File > Open...\ntype \"" + Path("scans") + "\"\nkey return\ntype TY\nkey return\n");
  Play();
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "typed.tif");
  EXPECT_EQ(Info->ImageWidth, 16);
}

}  // namespace
