#include "text/help.h"

#include <gtest/gtest.h>

#include "display/closing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

class Books : public FileioTest {
 protected:
  // Help menu items counted from its end: the books, the list, a line, the history.
  static void helpitem(SInt16 fromEnd) {
    ASSERT_NE(Helpmenuh, nullptr);
    Domenucommand((SInt32(kHelpMenuID) << 16) | UInt16(CountMenuItems(Helpmenuh) - fromEnd));
  }
  static PicInfo* book(const char* title) {
    PicInfo* p = Findpicinfo(Str255(title));
    return p == NoInfo ? nullptr : p;
  }
  // A click in the book's window, in window coordinates.
  static void clickat(PicInfo* p, SInt16 h, SInt16 v) {
    Rect b;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
    drive::Click(SInt16(b.left + h), SInt16(b.top + v));
    Play();
  }
  static void key(UInt8 code, UInt8 ch) {
    drive::Key(code, ch);
    Play();
  }
};

TEST_F(Books, TheHelpMenuOpensTheBookAtItsFirstPageAndBringsItForwardLater) {
  helpitem(4);
  PicInfo* p = book("Orvane Help");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Helppage, 1);
  EXPECT_EQ(p->ImageWidth, 530);
  EXPECT_EQ(p->ImageHeight, 400);
  const SInt16 open = Npics;
  Helppage = 9;
  helpitem(4);  // the window exists: it comes to the front, whatever the page
  EXPECT_EQ(Npics, open);
  EXPECT_EQ(Helppage, 9);
}

TEST_F(Books, ButtonsAndKeysTurnPagesWithinTheBook) {
  helpitem(4);
  PicInfo* p = book("Orvane Help");
  ASSERT_NE(p, nullptr);
  clickat(p, 50, 390);  // Previous on page 1: nothing
  EXPECT_EQ(Helppage, 1);
  clickat(p, 480, 390);  // Next
  EXPECT_EQ(Helppage, 2);
  key(0x7C, 29);  // right arrow
  EXPECT_EQ(Helppage, 3);
  key(0x77, 4);  // End
  EXPECT_EQ(Helppage, kHelpLastPage);
  clickat(p, 480, 390);
  EXPECT_EQ(Helppage, kHelpLastPage);
  key(0x73, 1);  // Home
  EXPECT_EQ(Helppage, 1);
}

TEST_F(Books, ContentsEntriesJumpAndLeadBack) {
  helpitem(4);
  PicInfo* p = book("Orvane Help");
  ASSERT_NE(p, nullptr);
  Showfirstorlasthelp(1);
  for (int i = 0; i < 3; ++i) Shownexthelp(5);
  ASSERT_EQ(Helppage, 4);
  // h = 200, v = 40: column 1, row 2 of the first contents page.
  const SInt16 target = Helpcontents[1][2];
  ASSERT_GT(target, 5);
  clickat(p, 20 + 177, 40);
  EXPECT_EQ(Helppage, target);
  clickat(p, 177 + 5, 40);  // the dead left edge of a column
  EXPECT_EQ(Helppage, target);
  clickat(p, 30, 8);  // from a topic page the top lines lead back to the contents
  EXPECT_EQ(Helppage, 4);
}

TEST_F(Books, ClicksBeyondTheSecondContentsPagesColumnsFindNoEntry) {
  helpitem(4);
  Showfirstorlasthelp(1);
  for (int i = 0; i < 4; ++i) Shownexthelp(5);
  ASSERT_EQ(Helppage, 5);
  // A magnified window passes points far to the right: columns 3 to 5 here
  // would read past the table.
  Clickhelppage(Point{20, 177 * 4 + 30});
  Clickhelppage(Point{100, 177 * 5 + 30});
  EXPECT_EQ(Helppage, 5);
}

TEST_F(Books, TheMacroBookAndItsList) {
  helpitem(3);
  PicInfo* p = book("Orvane Macros");
  ASSERT_NE(p, nullptr);
  Showfirstorlastmacro(4);
  EXPECT_EQ(Macropage, kMacroLastPage);
  const SInt16 texts = Ntextwindows;
  helpitem(2);
  EXPECT_EQ(Ntextwindows, texts + 1);
  EXPECT_EQ(TextInfo->Title.str(), "ORV Macro List");
  EXPECT_FALSE(TextInfo->Changed);
}

}  // namespace
