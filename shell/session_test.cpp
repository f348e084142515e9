// A whole run of the program, driven as a person would drive it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

Rect contentOf(WindowPtr w) {
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  return r;
}

std::string textOf(const Textinforec* t) {
  if (!t || !t->hTE) return {};
  CharsHandle h = TEGetText(t->hTE);
  return h && *h ? std::string(*h, size_t((**t->hTE).teLength)) : std::string();
}

struct Seen {
  int notes = 0;
  Rect before, after;
  std::string text;
  bool running = false;
};

TEST(Session, StartTypeDragGrowAndQuitWithUnsavedResults) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  Seen seen;
  // "front drag|grow DH DV" moves the title bar or the grow box of the front
  // window; "front note" records what the program shows at that moment.
  RegisterScriptVerb("front", [&](const ScriptVerbCall& call) -> std::string {
    WindowPtr w = FrontNonFloatingWindow();
    if (!w) return "no window";
    const Rect r = contentOf(w);
    if (call.args.size() == 3) {
      const int dh = std::stoi(call.args[1]), dv = std::stoi(call.args[2]);
      if (call.args[0] == "drag") {
        seen.before = r;
        drive::Drag(SInt16(r.left + 50), SInt16(r.top - 8), SInt16(r.left + 50 + dh), SInt16(r.top - 8 + dv));
      } else {
        drive::Drag(SInt16(r.right - 3), SInt16(r.bottom - 3), SInt16(r.right - 3 + dh), SInt16(r.bottom - 3 + dv));
      }
      return "";
    }
    seen.after = r;
    seen.text = textOf(Textinfoof(w));
    seen.running = !Finished;
    ++seen.notes;
    return "";
  });
  UnsavedResults = true;
  Mcount = 12;

  drive::Script(
      "wait 1\n"
      "wait 70\n"
      "menu Options > Session Log\n"
      "type Hello\n"
      "front drag 30 20\n"
      "front grow 40 30\n"
      "front note\n"
      "quit\n");
  dialogdrive::ClickAlertItem(kUnsavedResultsCancel);
  drive::Script("front note\nquit\n");
  dialogdrive::ClickAlertItem(1);
  dialogdrive::ClickItem(3);  // Don't Save the session log

  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("front");

  ASSERT_EQ(seen.notes, 2);
  EXPECT_NE(seen.text.find("Hello"), std::string::npos) << seen.text;
  EXPECT_EQ(seen.after.left, seen.before.left + 30);
  EXPECT_EQ(seen.after.top, seen.before.top + 20);
  EXPECT_EQ(seen.after.right - seen.after.left, seen.before.right - seen.before.left + 40);
  EXPECT_EQ(seen.after.bottom - seen.after.top, seen.before.bottom - seen.before.top + 30);
  EXPECT_TRUE(seen.running);  // the cancelled quit left it running
  EXPECT_TRUE(Finished);
  EXPECT_EQ(Ntextwindows, 0);
  EXPECT_EQ(SessionLogInfo, nullptr);
  EXPECT_GT(Idlepasses, 0u);
  EXPECT_EQ(drive::Headless().pending(), 0u);
  UnsavedResults = false;
  Mcount = 0;
}

TEST(Session, QuitDuringStartUpEndsTheRun) {
  drive::Reset(1200, 900);
  Usetestprefs();
  drive::Quit();
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  EXPECT_TRUE(Finished);
}

}  // namespace

// A script needs no waits for the splash: its first command reaches the event loop.
TEST(Session, FirstScriptedCommandOutlivesTheSplash) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  int textWindows = -1;
  RegisterScriptVerb("count", [&](const ScriptVerbCall&) -> std::string {
    textWindows = Ntextwindows;
    return "";
  });
  drive::Script("menu Options > Session Log\ncount\nquit\n");
  dialogdrive::ClickItem(3);  // Don't Save the session log
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("count");
  EXPECT_EQ(textWindows, 1);
  EXPECT_EQ(Ntextwindows, 0);
}

// A key typed with Shift right before quitting lets go of Shift: the log still
// asks whether to save (with Shift down closing skips the question).
TEST(Session, QuitRightAfterAShiftedKeyStillAsksToSaveTheLog) {
  for (const char* typed : {"type \"lost?\"", "type \"ABC\"", "key a shift"}) {
    SCOPED_TRACE(typed);
    drive::Reset(1280, 1024);
    Usetestprefs();
    drive::Script(std::string("menu Options > Session Log\n") + typed + "\nquit\n");
    dialogdrive::ClickItem(3);  // Don't Save
    EXPECT_EQ(RunApplication(0, nullptr), 0);
    EXPECT_EQ(drive::Headless().pending(), 0u) << "the save question was never asked";
    EXPECT_EQ(Ntextwindows, 0);
  }
}

// With no folder for logs (the data folder cannot be made), the log is not
// written into whatever folder is current: quitting asks where to save it,
// and the saved file is text for Linux tools (UTF-8, LF line ends).
TEST(Session, WithoutALogFolderTheLogAsksWhereToBeSaved) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "orvane-nologfolder";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string oldData = data ? data : "";
  setenv("XDG_DATA_HOME", "/proc/orvane-cannot-be-made", 1);

  drive::Reset(1280, 1024);

  Usetestprefs();
  const std::string saved = (dir / "kept.txt").string();
  drive::Script("menu Options > Session Log\ntype \"12 \xC2\xB5m\"\nquit\ndialog click 1\nfile " + saved + "\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  EXPECT_EQ(drive::Headless().pending(), 0u);

  if (data) setenv("XDG_DATA_HOME", oldData.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  std::filesystem::current_path(before);

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kept.txt"});
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("  Log Started\n12 \xC2\xB5m"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

namespace {

// The first two examples of docs/event-script.md run as a user runs them,
// in a home of their own with no preferences yet: the one for a home that
// has its preferences stops at its menu line, saying why; the one for a new
// home answers the alert and does what it says.
TEST(Session, TheEventScriptPagesFirstExamplesDoWhatTheyTell) {
  const std::string page = Slurp(std::filesystem::path(ORVANE_SOURCE_DIR) / "docs/event-script.md");
  std::vector<std::string> blocks;
  for (size_t at = page.find("```\n"); at != std::string::npos && blocks.size() < 2;) {
    const size_t end = page.find("```", at + 4);
    if (end == std::string::npos) break;
    blocks.push_back(page.substr(at + 4, end - at - 4));
    at = page.find("```\n", end + 3);
  }
  ASSERT_EQ(blocks.size(), 2u);
  const std::filesystem::path dir =
      std::filesystem::path(std::getenv("HOME")) / ("firstexample-" + std::to_string(getpid()));
  const std::string config = std::getenv("XDG_CONFIG_HOME"), data = std::getenv("XDG_DATA_HOME");
  for (size_t k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE(blocks[k]);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "data");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::string script = blocks[k];
    script.replace(script.find("/tmp/log.png"), 12, (dir / "log.png").string());
    std::ofstream(dir / "run.txt") << script;
    const int rc = Runheadless(dir / "run.txt", dir / "out.txt");
    ASSERT_NE(rc, -1) << "no program beside the test program";
    const std::string out = Slurp(dir / "out.txt");
    if (k == 0) {
      EXPECT_EQ(WEXITSTATUS(rc), 2) << out;
      EXPECT_NE(out.find("run.txt line 2: menu: an alert is open; answer it first"), std::string::npos) << out;
      EXPECT_FALSE(std::filesystem::exists(dir / "log.png"));
    } else {
      EXPECT_EQ(WEXITSTATUS(rc), 0) << out;
      EXPECT_TRUE(std::filesystem::exists(dir / "log.png")) << out;
    }
  }
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
