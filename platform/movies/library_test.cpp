// The movie library is loaded on the first movie read or written: without it
// the program still runs, and File > Open and Save As of a movie say why
// they cannot, leaving no window and no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/stacks.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/movies/movies.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"

namespace {

class Movielibrary : public FileioTest {
 protected:
  void TearDown() override {
    movies::Uselibraryat("");
    FileioTest::TearDown();
  }
  // Answers the next alert with OK, keeping its text.
  void takealert() {
    RegisterScriptVerb("moviealert", [this](const ScriptVerbCall&) {
      DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
      if (!d || !d->isAlert) return std::string("no alert in front");
      for (SInt16 i = 2; i <= CountDITL(d); ++i) {
        Str255 t;
        GetDrawnItemText(d, i, t);
        if (!t.empty()) shown += t.str();
      }
      dialogdrive::ClickAlertItem(1);
      return std::string();
    });
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "moviealert";
    drive::Headless().queue(a);
  }
  std::string shown;
};

TEST_F(Movielibrary, WithoutItMoviesAreRefusedWithTheReason) {
  std::string why;
  ASSERT_TRUE(movies::Available(why)) << why;
  // A movie written while the library is there.
  Newimage(32, 16, "frames");
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  AnswerNextFileDialog(Path("kept.avi"));
  drive::Script("dialog click 1\n");
  Fileitem(8);
  ASSERT_TRUE(std::filesystem::exists(Path("kept.avi")));

  movies::Uselibraryat(Path("absent/liborvane_movies.so"));
  EXPECT_FALSE(movies::Available(why));
  EXPECT_NE(why.find("lacks the movie libraries"), std::string::npos) << why;

  const SInt32 before = Npics;
  takealert();
  AnswerNextFileDialog(Path("kept.avi"));
  Fileitem(2);
  EXPECT_EQ(Npics, before);
  EXPECT_NE(shown.find("lacks the movie libraries"), std::string::npos) << shown;

  shown.clear();
  AnswerNextFileDialog(Path("new.avi"));
  drive::Script("dialog click 1\n");
  takealert();
  Fileitem(8);
  EXPECT_FALSE(std::filesystem::exists(Path("new.avi")));
  EXPECT_NE(shown.find("lacks the movie libraries"), std::string::npos) << shown;

  // Found again, the same file opens.
  movies::Uselibraryat("");
  AnswerNextFileDialog(Path("kept.avi"));
  Fileitem(2);
  EXPECT_EQ(Npics, before + 1);
}

}  // namespace
