#include "platform/navigation/navigation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"

namespace fs = std::filesystem;

namespace {

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(1280, 1024);
    nav::ClearFileDialogAnswers();
    char tmpl[] = "/tmp/orvane_nav_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = fs::canonical(tmpl).string();
    for (const char* name : {"a.tif", "b.txt", ".hidden.txt", "sub/c.txt", "sub/d.tif"}) {
      fs::create_directories(fs::path(dir_ / fs::path(name)).parent_path());
      std::ofstream(dir_ + "/" + name) << "data";
    }
    ASSERT_EQ(FSSpecFromPath(dir_, &folder_), noErr);
  }
  void TearDown() override {
    EXPECT_EQ(drive::Headless().pending(), 0u);
    drive::Headless().clear();
    fs::remove_all(dir_);
  }
  std::string PathOf(const NavReplyRecord& reply, SInt32 index) {
    FSSpec s;
    EXPECT_EQ(NavReplyItem(reply, index, &s), noErr);
    return FSSpecToPath(s);
  }
  // The dialog is centred across and a third down the 1280 x 1024 screen.
  static SInt16 H(SInt16 local) { return SInt16(local + (1280 - 460) / 2); }
  static SInt16 V(SInt16 local) { return SInt16(local + (1024 - 330) / 3); }
  static SInt16 Row(int i) { return V(SInt16(61 + 16 * i + 8)); }

  std::string dir_;
  FSSpec folder_;
};

TEST_F(NavigationTest, ScriptVerbAnswersAndCancels) {
  NavReplyRecord reply;
  drive::Script("file \"" + dir_ + "/a.tif\"");
  ASSERT_EQ(NavGetFile(&folder_, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  ASSERT_TRUE(reply.validRecord);
  ASSERT_EQ(NavReplyCount(reply), 1);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/a.tif");
  EXPECT_EQ(reply.modifiers, 0u);
  FSSpec none;
  EXPECT_EQ(NavReplyItem(reply, 2, &none), paramErr);
  NavDisposeReply(&reply);
  EXPECT_EQ(NavReplyCount(reply), 0);

  // Keys named first are held as the file is chosen, and the reply keeps them.
  drive::Script("file option shift " + dir_ + "/a.tif");
  ASSERT_EQ(NavGetFile(&folder_, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/a.tif");
  EXPECT_EQ(reply.modifiers, UInt32(optionKey | shiftKey));
  NavDisposeReply(&reply);

  drive::Script("file cancel");
  EXPECT_EQ(NavGetFile(&folder_, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);

  // A folder answers the folder dialog; a file would not.
  drive::Script("file " + dir_ + "/sub");
  ASSERT_EQ(NavChooseFolder(nullptr, &reply, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub");
  AnswerNextFileDialog(dir_ + "/a.tif");
  EXPECT_EQ(NavChooseFolder(nullptr, &reply, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
  // No dialog is left behind.
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(NavigationTest, ClicksInTheListOpenFoldersAndFiles) {
  NavTypeList text;
  text.osType = {FOUR_CHAR("TEXT")};
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.message = "Open a text file";
  options.popupExtension = {Str255("Text"), Str255("All")};
  // Listed: b.txt, then the folder sub (a.tif is filtered out, .hidden.txt invisible).
  drive::DoubleClick(H(100), Row(1));
  drive::Click(H(100), Row(0));  // c.txt inside sub
  dialogdrive::ClickItem(1);      // Open
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(&folder_, &reply, &options, nullptr, nullptr, nullptr, &text, nullptr), noErr);
  ASSERT_EQ(NavReplyCount(reply), 1);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/c.txt");
  EXPECT_EQ(NavReplyPopupItem(reply), 1);
}

TEST_F(NavigationTest, TheButtonStripChoosesEveryFileShownOrCancels) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags |= kNavAllowMultipleFiles;
  options.extraButtons = {{Str255("Options..."), false}, {Str255("All"), true}, {Str255("Stack"), true}};
  NavReplyRecord reply;

  // Clicking the third button: the files shown, not the folder or the invisible file.
  dialogdrive::ClickItem(8);
  ASSERT_EQ(NavGetFile(&folder_, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  ASSERT_EQ(NavReplyCount(reply), 2);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/a.tif");
  EXPECT_EQ(PathOf(reply, 2), dir_ + "/b.txt");
  EXPECT_EQ(NavReplyExtraButton(reply), 3);

  // A cancelling button reports itself with an invalid reply.
  dialogdrive::ClickItem(6);
  EXPECT_EQ(NavGetFile(&folder_, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
  EXPECT_EQ(NavReplyExtraButton(reply), 1);

  // The script's answer shows the folder it names first.
  drive::Script("file button 2 " + dir_ + "/sub");
  ASSERT_EQ(NavGetFile(&folder_, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  ASSERT_EQ(NavReplyCount(reply), 2);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/c.txt");
  EXPECT_EQ(NavReplyExtraButton(reply), 2);

  // A plain Open reports no button; a button the dialog lacks cancels.
  AnswerNextFileDialog(dir_ + "/a.tif");
  ASSERT_EQ(NavGetFile(&folder_, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(NavReplyExtraButton(reply), 0);
  AnswerNextFileDialog(dir_, 0, 4);
  EXPECT_EQ(NavGetFile(&folder_, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr), userCanceledErr);
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(NavigationTest, SavingOntoAnExistingNameAsksToReplace) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.savedFileName = "untitled.tif";
  NavReplyRecord reply;

  // A new name: no question.
  AnswerNextFileDialog(dir_ + "/new.tif");
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_FALSE(reply.replacing);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/new.tif");

  // Confirmed.
  AnswerNextFileDialog(dir_ + "/a.tif");
  dialogdrive::ClickAlertItem(1);
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_TRUE(reply.replacing);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/a.tif");

  // Refused: back in the dialog, which is then cancelled.
  AnswerNextFileDialog(dir_ + "/a.tif");
  CancelNextFileDialog();
  dialogdrive::ClickAlertItem(2);
  EXPECT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr),
            userCanceledErr);
  EXPECT_FALSE(reply.validRecord);

  // Typing the name and pressing Save.
  dialogdrive::TypeInItem(7, "b.txt");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TEXT"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_TRUE(reply.replacing);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/b.txt");
}

// A name of 64 or more characters is refused with a word, and the dialog
// stays for a shorter one.
TEST_F(NavigationTest, SavingUnderANameTooLongSaysSo) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.savedFileName = "untitled.tif";
  dialogdrive::TypeInItem(7, std::string(60, 'n') + ".tif");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);  // OK to the message
  dialogdrive::TypeInItem(7, "short.tif");
  dialogdrive::ClickItem(1);
  NavReplyRecord reply;
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/short.tif");
  EXPECT_FALSE(fs::exists(dir_ + "/" + std::string(60, 'n') + ".tif"));
}

// A file whose name has no Mac Roman form is listed by its stand-in and
// chosen by its own name.
TEST_F(NavigationTest, ForeignNamesAreListedAndChosen) {
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
  std::ofstream(dir_ + "/" + name) << "data";
  NavTypeList text;
  text.osType = {FOUR_CHAR("TEXT")};
  // Listed: ??.txt, b.txt, sub.
  drive::Click(H(100), Row(0));
  dialogdrive::ClickItem(1);  // Open
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(&folder_, &reply, nullptr, nullptr, nullptr, nullptr, &text, nullptr), noErr);
  ASSERT_EQ(NavReplyCount(reply), 1);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/" + name);
}

// What the save dialog's callback heard, and the name it proposes for each item.
struct PopupLog {
  std::vector<SInt16> items;
  std::vector<std::string> typed;
};
void proposeByItem(NavEventCallbackMessage message, NavCBRecPtr params, void* ud) {
  if (message != kNavCBPopupMenuSelect) return;
  auto* log = static_cast<PopupLog*>(ud);
  log->items.push_back(params->popupItem);
  Str255 typed;
  ASSERT_EQ(NavCustomControl(params->context, kNavCtlGetEditFileName, &typed), noErr);
  log->typed.push_back(typed.str());
  Str255 name(params->popupItem == 2 ? "scan.txt" : "scan.raw");
  EXPECT_EQ(NavCustomControl(params->context, kNavCtlSetEditFileName, &name), noErr);
  EXPECT_EQ(NavCustomControl(nullptr, kNavCtlSetEditFileName, &name), paramErr);
}

TEST_F(NavigationTest, TheSaveDialogReportsPopupChoicesAndItsStripCancels) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.savedFileName = "scan";
  options.popupExtension = {Str255("Raw"), Str255("Text")};
  options.extraButtons = {{Str255("Options..."), false}};
  NavReplyRecord reply;
  PopupLog log;

  // The pop-up chosen alone leaves the dialog open; Save takes the name the callback put.
  AnswerNextFileDialog("", 2);
  dialogdrive::ClickItem(1);
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, proposeByItem, FOUR_CHAR("TEXT"), FOUR_CHAR("Orvn"), &log), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/scan.txt");
  EXPECT_EQ(NavReplyPopupItem(reply), 2);
  EXPECT_EQ(log.items, std::vector<SInt16>{2});
  EXPECT_EQ(log.typed, std::vector<std::string>{"scan"});

  // The same item again is no new choice; a folder given with it is shown, and a
  // typed name then goes there.
  log = {};
  drive::Script("file show 1 " + dir_ + "/sub\nfile show 1\ndialog type 7 mine\ndialog click 1\n");
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, proposeByItem, FOUR_CHAR("TEXT"), FOUR_CHAR("Orvn"), &log), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/mine");
  EXPECT_TRUE(log.items.empty());

  // The strip's button of a save dialog cancels it, reporting the name as it was left.
  log = {};
  AnswerNextFileDialog("", 2);
  dialogdrive::ClickItem(9);
  EXPECT_EQ(NavPutFile(&folder_, &reply, &options, proposeByItem, FOUR_CHAR("TEXT"), FOUR_CHAR("Orvn"), &log),
            userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
  EXPECT_EQ(NavReplyExtraButton(reply), 1);
  EXPECT_EQ(reply.saveFileName.str(), "scan.txt");
  EXPECT_EQ(FrontWindow(), nullptr);
  Str255 none;
  EXPECT_EQ(NavCustomControl(&log, kNavCtlGetEditFileName, &none), paramErr) << "no dialog runs";
}

TEST_F(NavigationTest, AChoiceInThePopupWithTheMouseIsReported) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.savedFileName = "scan";
  options.popupExtension = {Str255("Raw"), Str255("Text"), Str255("Palette"), Str255("Coordinates")};
  PopupLog log;
  // Down on the pop-up, along its menu and up on an item further down; then Save.
  drive::Drag(H(100), V(270), H(100), V(296));
  dialogdrive::ClickItem(1);
  NavReplyRecord reply;
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, proposeByItem, FOUR_CHAR("TEXT"), FOUR_CHAR("Orvn"), &log), noErr);
  ASSERT_EQ(log.items.size(), 1u);
  EXPECT_GT(log.items[0], 1);
  EXPECT_EQ(NavReplyPopupItem(reply), log.items[0]);
  EXPECT_EQ(PathOf(reply, 1), dir_ + (log.items[0] == 2 ? "/scan.txt" : "/scan.raw"));
}

// Typing in a file dialog: a name selects the first entry it begins (any
// case) and Return opens it; a path (from / or ~) and Return goes there.
TEST_F(NavigationTest, TypingANameOrAPathAndReturn) {
  struct Case {
    std::vector<std::string> typed;  // each followed by Return
    std::string chosen;              // relative to the folder; "" for a cancel
  };
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", dir_.c_str(), 1);
  const std::vector<Case> cases = {
      {{"B"}, "b.txt"},                       // the first match, whatever the case
      {{"a"}, "a.tif"},
      {{"s", "d"}, "sub/d.tif"},              // a folder opens, then a file in it
      {{dir_ + "/sub", "c"}, "sub/c.txt"},    // a folder's path shows it
      {{dir_ + "/sub/", "d.tif"}, "sub/d.tif"},
      {{"~/sub/c.txt"}, "sub/c.txt"},         // a file's path opens it
      {{"~", "b."}, "b.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.front());
    for (const std::string& t : c.typed) {
      drive::Type(t);
      drive::Key(kVK_Return, '\r');
    }
    NavReplyRecord reply;
    ASSERT_EQ(NavGetFile(&folder_, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(PathOf(reply, 1), dir_ + "/" + c.chosen);
  }
  // A path to nowhere is said, and the dialog stays for another try.
  drive::Type("~/nowhere");
  drive::Key(kVK_Return, '\r');
  dialogdrive::ClickAlertItem(1);
  drive::Type("~/b.txt");
  drive::Key(kVK_Return, '\r');
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(&folder_, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/b.txt");
  // A folder dialog takes a typed folder and is then chosen.
  drive::Type("~/sub");
  drive::Key(kVK_Return, '\r');
  dialogdrive::ClickItem(1);
  ASSERT_EQ(NavChooseFolder(&folder_, &reply, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub");
  setenv("HOME", savedHome.c_str(), 1);
}

// The save dialog's name field takes a path too: a folder is shown with the
// proposed name kept; a path with a name saves there.
TEST_F(NavigationTest, TypingAPathInTheSaveDialog) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.savedFileName = "scan.tif";
  NavReplyRecord reply;
  dialogdrive::TypeInItem(7, dir_ + "/sub");
  dialogdrive::PressKey("return");
  dialogdrive::ClickItem(1);
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/scan.tif");
  dialogdrive::TypeInItem(7, dir_ + "/sub/new.tif");
  dialogdrive::PressKey("return");
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/new.tif");
  EXPECT_FALSE(reply.replacing);
  // An existing file asks first.
  dialogdrive::TypeInItem(7, dir_ + "/sub/c.txt");
  dialogdrive::PressKey("return");
  dialogdrive::ClickAlertItem(1);
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_TRUE(reply.replacing);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/c.txt");
  // Typing a name there selects what it begins, and leaves the name as typed.
  dialogdrive::TypeInItem(7, "su");
  dialogdrive::ClickItem(1);
  ASSERT_EQ(NavPutFile(&folder_, &reply, &options, nullptr, FOUR_CHAR("TIFF"), FOUR_CHAR("Orvn"), nullptr), noErr);
  EXPECT_EQ(PathOf(reply, 1), dir_ + "/su");
}

// The mouse wheel over the dialog scrolls its list, three rows a line.
TEST_F(NavigationTest, TheWheelScrollsTheList) {
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    std::ofstream(dir_ + "/sub/" + name) << "data";
  }
  FSSpec sub;
  ASSERT_EQ(FSSpecFromPath(dir_ + "/sub", &sub), noErr);
  struct Case {
    const char* wheel;
    int first;  // the entry at the top of the list
  };
  // Listed: c.txt, d.tif, f00.txt ... f39.txt.
  for (const Case& c : {Case{"wheel 2", 6}, Case{"wheel 1\nwheel -1", 0}, Case{"wheel 3\nwheel -2", 3},
                         Case{"wheel 100", 42 - 10}}) {
    SCOPED_TRACE(c.wheel);
    drive::Move(H(200), Row(3));
    drive::Script(c.wheel);
    drive::Click(H(100), Row(0));
    dialogdrive::ClickItem(1);
    NavReplyRecord reply;
    ASSERT_EQ(NavGetFile(&sub, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    const std::vector<std::string> names = [] {
      std::vector<std::string> v = {"c.txt", "d.tif"};
      for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.txt", i);
        v.push_back(name);
      }
      return v;
    }();
    EXPECT_EQ(PathOf(reply, 1), dir_ + "/sub/" + names[size_t(c.first)]);
  }
}

TEST_F(NavigationTest, AskSaveChangesAnswers) {
  NavDialogOptions options;
  options.savedFileName = "cells.tif";
  for (auto [item, expected] : {std::pair{1, kNavAskSaveChangesSave}, std::pair{2, kNavAskSaveChangesCancel},
                                std::pair{3, kNavAskSaveChangesDontSave}}) {
    dialogdrive::ClickItem(SInt16(item));
    NavAskSaveChangesResult result = 0;
    ASSERT_EQ(NavAskSaveChanges(&options, kNavSaveChangesClosingDocument, &result, nullptr, nullptr), noErr);
    EXPECT_EQ(result, expected);
  }
}

}  // namespace
