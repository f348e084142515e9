/*
 * Checks reading lines from a text window, appending to the session log, and when messages reach
 * the screen. The fixture builds one window with a text record and points the program's globals at
 * it, so the tests go through the same shared state as the program. Tests that change further
 * globals have to put them back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "base/infowindow.h"
#include "base/messages.h"
#include "base/strings.h"
#include "platform/frontend/testing/driver.h"
#include "shell/init.h"
#include "text/textwindows.h"

namespace {

class TextWindowTest : public ::testing::Test {
 protected:
  // The window's port is made current before TENew, because a text record draws in the port that
  // was current when it was made.
  void SetUp() override {
    drive::Reset(640, 480);
    InitWindows();
    Initbase();
    Rect r = MakeRect(60, 20, 200, 300);
    w_ = NewCWindow(nullptr, &r, Str255("notes"), true, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
    SetPort(GetWindowPort(w_));
    Rect view = MakeRect(0, 0, 140, 280);
    rec_.Wptr = w_;
    rec_.hTE = TENew(&view, &view);
    TextInfo = &rec_;
  }
  void TearDown() override {
    // rec_ ends with the fixture, so no global may still point at it when the next test starts.
    TextInfo = nullptr;
    SessionLogInfo = nullptr;
    TEDispose(rec_.hTE);
    DisposeWindow(w_);
  }
  void SetText(const std::string& t) {
    TESetText(t.data(), SInt32(t.size()), rec_.hTE);
    // Starts reading from the top again; the case before may have stopped in mid-text.
    Resetgetstr();
  }
  WindowPtr w_ = nullptr;
  Textinforec rec_;
};

}  // namespace

TEST_F(TextWindowTest, GetstrfromwindowSplitsAtCrAndLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR and LF each end a line, so the pair gives an empty line between "ab" and "cd". The first
  // row also shows that reading starts over after the end marker.
  const Case cases[] = {
      {"ab\rcd", {"ab", "cd", "<< End of text >>", "ab"}},
      {"ab\r\ncd", {"ab", "", "cd", "<< End of text >>"}},
      {"", {"<< End of text >>"}},
  };
  SetWindowKind(w_, kTextWindowKind);
  for (const Case& c : cases) {
    SetText(c.text);
    for (const std::string& want : c.lines) EXPECT_EQ(Getstrfromwindow().str(), want) << c.text;
  }
}

TEST_F(TextWindowTest, LongLineLosesIts256thCharacter) {
  SetWindowKind(w_, kTextWindowKind);
  // Of these 258 characters the first call returns 1 to 255, all a Str255 can hold, and the second
  // returns 257 and 258.
  SetText(std::string(255, 'a') + "Xbc");
  EXPECT_EQ(Getstrfromwindow().str(), std::string(255, 'a'));
  EXPECT_EQ(Getstrfromwindow().str(), "bc");
  EXPECT_EQ(Tempstr.str(), "bc");
}

TEST_F(TextWindowTest, NotATextWindowBeepsAndKeepsTheOffset) {
  SetText("ab\rcd");
  SetWindowKind(w_, kTextWindowKind);
  EXPECT_EQ(Getstrfromwindow().str(), "ab");
  SetWindowKind(w_, 88);
  UInt32 beeps = drive::Headless().beepCount();
  EXPECT_EQ(Getstrfromwindow().str(), "<< Not a text window >>");
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);
  SetWindowKind(w_, kTextWindowKind);
  // Getting "cd" here shows that the refused call didn't move the reading position.
  EXPECT_EQ(Getstrfromwindow().str(), "cd");
}

TEST_F(TextWindowTest, SessionlogAppendsOnlyWhileALogIsOpen) {
  SetText("");
  Sessionlog("Save");  // no log: nothing
  EXPECT_EQ((**rec_.hTE).teLength, 0);
  SessionLogInfo = &rec_;
  // The log is open by now, so only this flag can keep the entry out.
  SuppressLog = true;
  Sessionlog("Save");
  EXPECT_EQ((**rec_.hTE).teLength, 0);
  SuppressLog = false;
  Sessionlog("Save");
  Sessionlog("Duplicate");
  // The line layout itself is the session log's own test; here: two lines, in order.
  std::string text(*(**rec_.hTE).hText, size_t((**rec_.hTE).teLength));
  size_t save = text.find("Save"), dup = text.find("Duplicate");
  // Both finds must succeed before the comparison: npos is the largest size_t, so a missing
  // "Duplicate" would pass it.
  ASSERT_NE(save, std::string::npos);
  ASSERT_NE(dup, std::string::npos);
  EXPECT_LT(save, dup);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 2);
}

TEST_F(TextWindowTest, ShowmessageAndShowininfoHonourSuppressmessages) {
  // Showinfo returns at once without an Info window, so the test window stands in for it.
  Infowindow = w_;
  Suppressmessages = true;
  UInt64 before = QDScreenGeneration();
  Showmessage("hidden");
  EXPECT_EQ(QDScreenGeneration(), before);
  Showininfo("shown");
  EXPECT_NE(QDScreenGeneration(), before);
  EXPECT_TRUE(Suppressmessages);
  EXPECT_TRUE(Infomessage.empty());
  Suppressmessages = false;
  Infowindow = nullptr;
}
