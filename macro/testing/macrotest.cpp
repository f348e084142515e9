/*
 * Runs the program inside the test process. Whatever a menu command will ask for, be it a file, a
 * dialog button or an alert's answer, is queued first, and the command started by Domenuitem uses
 * the queue up as it runs. The order of queueing therefore has to match the order in which the
 * program asks. Results are read back from the front text window and from alerts_.
 */
#include "macro/testing/macrotest.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "display/testing/images.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace fs = std::filesystem;

void MacroTest::SetUp() {
  Startprogram();
  dir_ = (fs::temp_directory_path() / ("orvane-macros-" + std::to_string(getpid()))).string();
  fs::create_directories(dir_);
  alerts_.clear();
}

void MacroTest::TearDown() {
  // Emptied first, so that nothing left over plays while the program stops.
  drive::Headless().clear();
  Stopprogram();
  std::error_code ec;
  // With an error code given, a failed removal is not thrown.
  fs::remove_all(dir_, ec);
}

std::string MacroTest::file(const std::string& name, const std::string& text) {
  const std::string path = dir_ + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return path;
}

void MacroTest::load(const std::string& path, int alerts) {
  // The file answer comes ahead of the alerts, as the file is chosen before its loading can raise
  // one.
  drive::Script("file \"" + path + "\"");
  answeralerts(alerts);
  Domenuitem(Macromenuh, Menu::Macros::LoadMacros);
}

void MacroTest::newtextwindow(const std::string& text) {
  dialogdrive::ClickItem(5);  // Text
  dialogdrive::ClickItem(1);
  Domenuitem(Filemenuh, Menu::File::New);
  drive::Type(text);
  Play();
}

void MacroTest::answeralerts(int n) {
  // Each call starts the record afresh, so alerts_ holds what came up since the latest one.
  alerts_.clear();
  RegisterScriptVerb("macroalert", [this](const ScriptVerbCall&) {
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    if (!d || !d->isAlert) return std::string("no alert in front");
    std::string shown;
    for (SInt16 i = 2; i <= CountDITL(d); ++i) {
      Str255 t;
      GetDrawnItemText(d, i, t);
      if (t.empty()) continue;
      if (!shown.empty()) shown += "|";
      shown += t.str();
    }
    alerts_.push_back(shown);
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "macroalert";
    drive::Headless().queue(a);
  }
}

void MacroTest::closetextwindows() {
  while (Ntextwindows > 0) {
    // Marked unchanged so that closing has nothing to ask about saving. The windows count from 1,
    // so the last is at Ntextwindows.
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    // A window that stays open would otherwise keep this loop going for ever.
    if (Closetextwindow(Textwindow[Ntextwindows]) != 1) break;
  }
}

std::string MacroTest::windowtext() const {
  if (!TextInfo || !TextInfo->hTE) return {};
  Handle h = TEGetText(TextInfo->hTE);
  std::string t(h ? std::string(*h, size_t((**TextInfo->hTE).teLength)) : std::string());
  for (char& c : t)
    if (c == '\r') c = '\n';
  return t;
}

std::string MacroTest::run(const std::string& program, int alerts) {
  closetextwindows();
  loadtext(program);
  newtextwindow("");
  // Queued only after newtextwindow, whose Play would otherwise run them with no alert up.
  answeralerts(alerts);
  // The first macro comes right after the menu's fixed items.
  Domenuitem(Macromenuh, Menu::Macros::kItems + 1);
  return windowtext();
}

// Two alerts give an empty text just as none does.
std::string MacroTest::alerttext() const { return alerts_.size() == 1 ? alerts_[0] : std::string(); }

bool MacroTest::answersused() const { return drive::Headless().pending() == 0; }

std::vector<std::string> MacroTest::macroitems() const {
  std::vector<std::string> items;
  for (SInt16 i = 3; i <= CountMenuItems(Macromenuh); ++i) {
    Str255 t;
    GetMenuItemText(Macromenuh, i, t);
    items.push_back(t.str());
  }
  return items;
}

void MacroTest::runcase(const std::string& program, const Macrocase& c) {
  closetextwindows();
  Closeallimagesquietly();
  loadtext(program);
  // An empty c.error stands for a case without an alert; shown is then empty too, and the two
  // still match.
  answeralerts(*c.error ? 1 : 0);
  Domenuitem(Macromenuh, Menu::Macros::kItems + 1);
  const std::string shown = alerts().empty() ? std::string() : alerts()[0];
  EXPECT_EQ(shown.substr(0, shown.find('|')), c.error) << c.body;
  EXPECT_EQ(windowtext(), c.out) << c.body;
  // An answer left over means that an expected alert never came.
  EXPECT_TRUE(answersused()) << c.body;
}
