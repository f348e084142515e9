// The blink comparator from the Brisca menu: two folders chosen in its
// dialog, the pairs stepped through and toggled with the keyboard, and the
// folders remembered for the next comparison.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/fspecs.h"
#include "base/testing/shownpaths.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "morphology/blink.h"
#include "morphology/mfarun.h"
#include "display/testing/images.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/settings.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

namespace {

UInt8 ramp(SInt32 x, SInt32 y) { return UInt8((x * 3 + y) & 255); }

std::set<std::string> titles() {
  std::set<std::string> t;
  for (SInt16 k = 1; k <= Npics; ++k) t.insert(Getinfoforwin(Picwindow[k])->Title.str());
  return t;
}

class Blink : public cellstest::Cellstest {
 protected:
  void SetUp() override {
    Cellstest::SetUp();
    cellstest::Collectlog();
  }
};

TEST_F(Blink, WithoutFoldersStartStaysDisabled) {
  drive::Script("menu Brisca > Blink Comparator\n"
                "dialog click 1\n"
                "dialog click 2\n");
  Play();
  EXPECT_FALSE(Doingblinkcomp);
  EXPECT_TRUE(Lastblinkfolder1.name.empty()) << "a cancelled dialog leaves no trace";
}

// The two folders as the system names them, shortened toward 62 characters.
TEST_F(Blink, TheFoldersAreShownAsTheSystemNamesThem) {
  const fs::path one = cellstest::Folder("Raw"), two = cellstest::Folder("Results");
  fs::create_directories(two / "of the second week" / "run 7");
  dialogdrive::Peek peek({8, 12});
  drive::Script("menu Brisca > Blink Comparator\n"
                "dialog click 7\nfile " + one.string() + "\n"
                "dialog click 11\nfile " + (two / "of the second week" / "run 7").string() + "\n"
                "peek\n"
                "dialog click 2\n");
  Play();
  ASSERT_EQ(peek.seen.size(), 1u);
  EXPECT_TRUE(shownpaths::Shows(peek.seen[0].texts[0], one.string(), 62));
  EXPECT_TRUE(shownpaths::Shows(peek.seen[0].texts[1], (two / "of the second week" / "run 7").string(), 62));
}

TEST_F(Blink, PairsOfTwoFoldersAreSteppedAndToggled) {
  const fs::path one = cellstest::Folder("Raw"), two = cellstest::Folder("Results");
  for (const char* n : {"a1.tif", "a2.tif", "a10.tif"}) cellstest::Writetiff(one / n, 40, 30, ramp);
  // a1 pairs with "a1 result" only; a2 with both of its own, the last kept.
  for (const char* n : {"a1 result.tif", "a1.tif", "a10 result.tif", "a2 x.tif", "a2 y.tif"})
    cellstest::Writetiff(two / n, 40, 30, ramp);
  const std::string choose = "menu Brisca > Blink Comparator\n"
                             "dialog click 7\n"
                             "file " + one.string() + "\n"
                             "dialog click 11\n"
                             "file " + two.string() + "\n"
                             "dialog click 1\n";
  struct Case {
    const char* keys;
    std::set<std::string> shown;
    const char* front;
  };
  for (const Case& c : std::vector<Case>{
           {"", {"a1.tif", "a1 result.tif"}, "a1 result.tif"},  // the result in front
           {"key tab\n", {"a1.tif", "a1 result.tif"}, "a1.tif"},  // Tab toggles once
           {"key tab\nkey space\n", {"a1.tif", "a1 result.tif"}, "a1 result.tif"},
           {"key right\n", {"a2.tif", "a2 y.tif"}, "a2 y.tif"},
           {"key right\nkey left\nkey left\n", {"a1.tif", "a1 result.tif"}, "a1 result.tif"},  // a beep at 1
           {"key right shift\nkey right\n", {"a10.tif", "a10 result.tif"}, "a10 result.tif"},  // by 10, held at the end
           {"key tab shift\n", {"a1.tif", "a1 result.tif"}, "a1 result.tif"},  // Shift masks Tab
       }) {
    Closeallimagesquietly();
    drive::Script(choose + c.keys + "key escape\n");
    Play();
    EXPECT_FALSE(Doingblinkcomp);
    EXPECT_EQ(titles(), c.shown) << c.keys;
    EXPECT_EQ(Info->Title.str(), c.front) << c.keys;
  }
  EXPECT_EQ(Lastblinkfolder1.name.str(), "Raw");
  EXPECT_EQ(Lastblinkfolder2.name.str(), "Results");
  bool start = false, end = false, load = false;
  for (const std::string& l : cellstest::Loglines()) {
    start |= l.find("Blink Comparator Start") != std::string::npos;
    end |= l.find("Blink Comparator End") != std::string::npos;
    load |= l.find("Load") != std::string::npos;
  }
  EXPECT_TRUE(start && end);
  EXPECT_FALSE(load) << "no Load line for the images of the comparison";

  // The next call offers the same folders: Start at once, X ends.
  Closeallimagesquietly();
  drive::Script("menu Brisca > Blink Comparator\n"
                "dialog click 1\n"
                "key x\n");
  Play();
  EXPECT_EQ(titles(), (std::set<std::string>{"a1.tif", "a1 result.tif"}));
}

}  // namespace
