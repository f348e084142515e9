#include "text/textwindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/titles.h"
#include "state/macro.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/testing/start.h"
#include "text/testing/textfixture.h"
#include "platform/quickdraw/pixel32.h"

namespace {

class TextWindows : public texttest::TextFixture {
 protected:
  static Rect content(WindowPtr w) {
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    return r;
  }
  static Str255 menuText(SInt16 item) {
    Str255 s;
    GetMenuItemText(Windowsmenuh, item, s);
    return s;
  }
  // n numbered lines, each ended by a carriage return.
  static void fill(int n) {
    for (int i = 1; i <= n; ++i) Inserttext(Str255("line " + std::to_string(i)), true);
  }
  static SInt16 firstLineShown(const Textinforec* t) {
    const TERec& te = **t->hTE;
    return SInt16((te.viewRect.top - te.destRect.top) / te.lineHeight);
  }
};

TEST_F(TextWindows, MakingRegistersTheWindowAndOffsetsTheNext) {
  ASSERT_TRUE(Makenewtextwindow("Report", 300, 200));
  Textinforec* a = TextInfo;
  ASSERT_TRUE(Makenewtextwindow("Listing", 300, 200));
  Textinforec* b = TextInfo;

  EXPECT_EQ(GetWindowKind(a->Wptr), kTextWindowKind);
  EXPECT_EQ(Textinfoof(a->Wptr), a);
  EXPECT_EQ(Textinfoof(b->Wptr), b);
  EXPECT_EQ(Ntextwindows, 2);
  EXPECT_EQ(a->Index, 1);
  EXPECT_EQ(b->Index, 2);
  EXPECT_EQ(Textwindow[2], b->Wptr);
  EXPECT_EQ(menuText(14).str(), "Report");
  EXPECT_EQ(menuText(15).str(), "Listing");
  EXPECT_EQ(CountMenuItems(Windowsmenuh), 15);

  EXPECT_EQ(a->Left, 10);
  EXPECT_EQ(a->Top, 44);
  EXPECT_EQ(b->Left, 30);
  EXPECT_EQ(b->Top, 64);
  Rect r = content(b->Wptr);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 64);
  EXPECT_EQ(r.right - r.left, 300);

  // The bars sit along the right and bottom edges, 16 pixels thick.
  Rect v, h;
  GetControlBounds(a->Vscroll, &v);
  GetControlBounds(a->Hscroll, &h);
  EXPECT_EQ(v.left, 285);
  EXPECT_EQ(v.right - v.left, 16);
  EXPECT_EQ(h.top, 185);
  EXPECT_EQ(GetControlMaximum(a->Hscroll), 0);
  const TERec& te = **a->hTE;
  EXPECT_EQ(te.viewRect.right, 285);
  EXPECT_EQ(te.destRect.right, 281);
  EXPECT_EQ(te.txSize, 9);
  EXPECT_EQ(a->Fspec.vRefNum, 0);
  EXPECT_FALSE(a->Changed);
}

TEST_F(TextWindows, PlacementStartsAgainAndHeightStopsAboveTheScreenBottom) {
  Picleft = 1000;
  Pictop = 700;
  ASSERT_TRUE(Makenewtextwindow("Wide", 300, 400));
  // The next place would leave the screen: back to the base position.
  EXPECT_EQ(Picleft, Picbaseleft);
  EXPECT_EQ(Pictop, Picbasetop);
  // 700 + 400 passes 1000: the window ends 4 pixels above the bottom.
  EXPECT_EQ(TextInfo->Height, 1000 - 700 - 4);
  EXPECT_EQ(content(TextInfo->Wptr).bottom, 996);
}

TEST_F(TextWindows, TheTwentyFirstWindowIsRefused) {
  for (int i = 1; i <= kMaxTextWindows; ++i)
    ASSERT_TRUE(Makenewtextwindow(Str255(std::string("W").append(std::to_string(i))), 200, 100));
  dialogdrive::ClickAlertItem(1);
  Textinforec* last = TextInfo;
  EXPECT_FALSE(Makenewtextwindow("One too many", 200, 100));
  EXPECT_EQ(Ntextwindows, kMaxTextWindows);
  EXPECT_EQ(TextInfo, last);
}

TEST_F(TextWindows, InserttextLimits) {
  ASSERT_TRUE(Makenewtextwindow("Limits", 300, 200));
  // A full 255-character text has no room left for the line end.
  const std::string full(255, 'x');
  Inserttext(Str255(full), true);
  EXPECT_EQ(textOf(TextInfo), full);
  EXPECT_TRUE(TextInfo->Changed);

  // Past 32,767 characters nothing goes in and a running macro stops.
  const std::string big(32760, 'a');
  TESetText(big.data(), SInt32(big.size()), TextInfo->hTE);
  Macro = true;
  Inserttext("12345678", false);
  EXPECT_EQ((**TextInfo->hTE).teLength, 32760);
  EXPECT_FALSE(Macro);
  Inserttext("1234567", false);
  EXPECT_EQ((**TextInfo->hTE).teLength, 32767);

  // An empty text inserts nothing and leaves the flags alone.
  TESetText("", 0, TextInfo->hTE);
  TextInfo->Changed = false;
  Inserttext("", false);
  EXPECT_EQ((**TextInfo->hTE).teLength, 0);
  EXPECT_FALSE(TextInfo->Changed);
}

TEST_F(TextWindows, InserttextReplacesTheSelectionAndSetsTheBar) {
  ASSERT_TRUE(Makenewtextwindow("Lines", 300, 200));
  Inserttext("abcdef", false);
  TESetSelect(1, 4, TextInfo->hTE);
  Whattoundo = 5;
  Inserttext("XY", true);
  EXPECT_EQ(textOf(TextInfo), "aXY\ref");
  EXPECT_EQ(Whattoundo, 0);
  fill(100);
  const TERec& te = **TextInfo->hTE;
  EXPECT_EQ(TextInfo->Vpage, (te.viewRect.bottom - te.viewRect.top) / te.lineHeight);
  EXPECT_EQ(GetControlMaximum(TextInfo->Vscroll), te.nLines - TextInfo->Vpage);
}

TEST_F(TextWindows, TypedKeysGoIntoTheTextButEscapeDoesNot) {
  ASSERT_TRUE(Makenewtextwindow("Typing", 300, 200));
  drive::Type("ab");
  drive::Key(0x35, 27);  // Escape
  drive::Type("c");
  EventRecord ev;
  while (nextEvent(ev, keyDownMask)) Dokeydownintext(char(ev.message & charCodeMask));
  EXPECT_EQ(textOf(TextInfo), "abc");
  EXPECT_TRUE(TextInfo->Changed);

  TextInfo->Changed = false;
  Dokeydownintext(27);
  EXPECT_EQ(textOf(TextInfo), "abc");
  EXPECT_FALSE(TextInfo->Changed);
}

TEST_F(TextWindows, LineAndColumnText) {
  const std::string text = "ab\rcdef\r";
  struct Case {
    SInt32 offset;
    const char* shown;
  };
  const Case cases[] = {
      {0, "L =   1\rC =   0"},
      {2, "L =   1\rC =   2"},
      {3, "L =   2\rC =   0"},
      {6, "L =   2\rC =   3"},
      {8, "L =   3\rC =   0"},
      {99, "L =   3\rC =   0"},  // an offset past the end counts as the end
  };
  for (const Case& c : cases)
    EXPECT_EQ(Textlinecoltext(text.data(), SInt32(text.size()), c.offset).str(), c.shown) << c.offset;
  EXPECT_EQ(Textlinecoltext(nullptr, 0, 5).str(), "L =   1\rC =   0");
}

TEST_F(TextWindows, ScrollActionStepsByLineAndPage) {
  ASSERT_TRUE(Makenewtextwindow("Scroll", 300, 200));
  fill(100);
  SetControlValue(TextInfo->Vscroll, 0);
  Scrolltext();
  Scrollaction(TextInfo->Vscroll, kControlDownButtonPart);
  EXPECT_EQ(GetControlValue(TextInfo->Vscroll), 1);
  EXPECT_EQ(firstLineShown(TextInfo), 1);
  Scrollaction(TextInfo->Vscroll, kControlPageDownPart);
  EXPECT_EQ(GetControlValue(TextInfo->Vscroll), 1 + TextInfo->Vpage);
  EXPECT_EQ(firstLineShown(TextInfo), 1 + TextInfo->Vpage);
  Scrollaction(TextInfo->Vscroll, kControlPageUpPart);
  Scrollaction(TextInfo->Vscroll, kControlUpButtonPart);
  Scrollaction(TextInfo->Vscroll, kControlUpButtonPart);  // clipped at the top
  EXPECT_EQ(GetControlValue(TextInfo->Vscroll), 0);
  EXPECT_EQ(firstLineShown(TextInfo), 0);
  Scrollaction(TextInfo->Vscroll, kControlIndicatorPart);  // not a stepping part
  EXPECT_EQ(GetControlValue(TextInfo->Vscroll), 0);

  Textinforec* t = TextInfo;
  TextInfo = nullptr;
  Scrollaction(t->Vscroll, kControlDownButtonPart);
  EXPECT_EQ(GetControlValue(t->Vscroll), 0);
}

TEST_F(TextWindows, ClicksOnTheBarAndInTheText) {
  ASSERT_TRUE(Makenewtextwindow("Clicks", 300, 200));
  fill(100);
  TESetSelect(0, 0, TextInfo->hTE);
  SetControlValue(TextInfo->Vscroll, 0);
  Scrolltext();
  WindowPtr w = TextInfo->Wptr;
  const Rect r = content(w);
  Rect bar;
  GetControlBounds(TextInfo->Vscroll, &bar);

  // The down arrow, at the foot of the vertical bar.
  drive::Click(SInt16(r.left + bar.left + 8), SInt16(r.top + bar.bottom - 6));
  EventRecord ev;
  ASSERT_TRUE(nextEvent(ev, mDownMask));
  Domousedownintext(w, ev.where);
  EXPECT_GE(GetControlValue(TextInfo->Vscroll), 1);
  EXPECT_EQ(firstLineShown(TextInfo), GetControlValue(TextInfo->Vscroll));

  // A click in the text puts the caret on the line under it.
  const TERec& te = **TextInfo->hTE;
  const SInt16 shown = firstLineShown(TextInfo);
  drive::Click(SInt16(r.left + te.viewRect.left + 6), SInt16(r.top + te.viewRect.top + te.lineHeight * 2 + 2));
  ASSERT_TRUE(nextEvent(ev, mDownMask));
  Domousedownintext(w, ev.where);
  EXPECT_EQ(te.selStart, te.lineStarts[size_t(shown + 2)]);
  EXPECT_EQ(TextInfo, Textinfoof(w));
}

// The size box between the scroll bars shows the grow icon while the window
// is in front, and is left empty behind another.
TEST_F(TextWindows, TheSizeBoxShowsTheGrowIconOfTheFrontWindow) {
  ASSERT_TRUE(Makenewtextwindow("Sized", 300, 200));
  WindowPtr w = TextInfo->Wptr;
  SelectWindow(w);
  Activatetextwindow(w, true);
  const Rect c = content(w);
  auto px = [](int h, int v) {
    const PixMap& pm = **QDScreenPixMap();
    return LoadPixel32(pm.baseAddr + size_t(v) * size_t(pm.rowBytes) + size_t(h) * 4) & 0xFFFFFF;
  };
  // The larger of the icon's two squares: its left edge and top edge.
  EXPECT_EQ(px(c.right - 10, c.bottom - 5), 0u);
  EXPECT_EQ(px(c.right - 5, c.bottom - 10), 0u);
  HiliteWindow(w, false);  // as the window manager does before the deactivate event
  Activatetextwindow(w, false);
  EXPECT_EQ(px(c.right - 10, c.bottom - 5), 0xFFFFFFu);
}

TEST_F(TextWindows, GrowingKeepsWholeLinesAndTheFirstLineShown) {
  ASSERT_TRUE(Makenewtextwindow("Grow", 300, 200));
  fill(100);
  SetControlValue(TextInfo->Vscroll, 10);
  Scrolltext();
  Growtextwindow((SInt32(257) << 16) | 350);
  EXPECT_EQ(TextInfo->Width, 350);
  EXPECT_EQ(TextInfo->Height, 257);
  const TERec& te = **TextInfo->hTE;
  EXPECT_EQ((te.viewRect.bottom - te.viewRect.top) % te.lineHeight, 0);
  EXPECT_LE(te.viewRect.bottom, 257 - 15);
  EXPECT_EQ(te.destRect.right, 350 - 15 - 4);
  EXPECT_EQ(GetControlValue(TextInfo->Vscroll), 10);
  EXPECT_EQ(firstLineShown(TextInfo), 10);
  Rect v, h;
  GetControlBounds(TextInfo->Vscroll, &v);
  GetControlBounds(TextInfo->Hscroll, &h);
  EXPECT_EQ(v.left, 335);
  EXPECT_EQ(v.bottom - v.top, 257 - 13);
  EXPECT_EQ(h.top, 257 - 15);
  EXPECT_EQ(h.right - h.left, 350 - 13);
  Rect c = content(TextInfo->Wptr);
  EXPECT_EQ(c.right - c.left, 350);

  // Grown so tall that every line shows: the bar's range shrinks to 0 and
  // the text goes back to its first line.
  Growtextwindow((SInt32(990) << 16) | 350);
  EXPECT_EQ(GetControlMaximum(TextInfo->Vscroll), std::max(0, te.nLines - TextInfo->Vpage));
  EXPECT_EQ(firstLineShown(TextInfo), GetControlValue(TextInfo->Vscroll));
}

TEST_F(TextWindows, UpdateAndActivateMakeTheWindowCurrent) {
  ASSERT_TRUE(Makenewtextwindow("First", 300, 200));
  Textinforec* a = TextInfo;
  ASSERT_TRUE(Makenewtextwindow("Second", 300, 200));
  Textinforec* b = TextInfo;
  Activatetextwindow(a->Wptr, false);
  EXPECT_FALSE(IsControlVisible(a->Vscroll));
  EXPECT_FALSE(IsControlVisible(a->Hscroll));
  Whattoundo = 3;
  SelectWindow(a->Wptr);
  Activatetextwindow(a->Wptr, true);
  EXPECT_TRUE(IsControlVisible(a->Vscroll));
  EXPECT_EQ(Whattoundo, 0);
  EXPECT_EQ(TextInfo, a);
  // An update of a window behind leaves the front one current.
  Updatetextwindow(b->Wptr);
  EXPECT_EQ(TextInfo, a);
}

TEST_F(TextWindows, ClosingRenumbersAndCancelKeepsTheWindow) {
  ASSERT_TRUE(Makenewtextwindow("One", 200, 100));
  Textinforec* one = TextInfo;
  ASSERT_TRUE(Makenewtextwindow("Two", 200, 100));
  Textinforec* two = TextInfo;
  ASSERT_TRUE(Makenewtextwindow("Three", 200, 100));
  Textinforec* three = TextInfo;

  // Unsaved changes: the question comes first and Cancel keeps everything.
  two->Changed = true;
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Closetextwindow(two->Wptr), 2);
  EXPECT_EQ(Ntextwindows, 3);
  EXPECT_EQ(Textinfoof(Textwindow[2]), two);

  two->Changed = false;
  WindowPtr gone = two->Wptr;
  EXPECT_EQ(Closetextwindow(gone), 1);
  EXPECT_EQ(Ntextwindows, 2);
  EXPECT_EQ(Textwindow[1], one->Wptr);
  EXPECT_EQ(Textwindow[2], three->Wptr);
  EXPECT_EQ(Textwindow[3], nullptr);
  EXPECT_EQ(three->Index, 2);
  EXPECT_EQ(menuText(15).str(), "Three");
  EXPECT_EQ(CountMenuItems(Windowsmenuh), 15);
  EXPECT_EQ(Closetextwindow(nullptr), 0);
}

TEST_F(TextWindows, SavingOnCloseNeverLosesTheText) {
  char tmpl[] = "/tmp/orvane-textclose-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  ASSERT_TRUE(Makenewtextwindow("Draft", 200, 100));
  Inserttext("kept", false);
  WindowPtr w = TextInfo->Wptr;

  // Save chosen, but the file dialog cancelled: the window stays.
  dialogdrive::ClickItem(1);
  CancelNextFileDialog();
  EXPECT_EQ(Closetextwindow(w), 2);
  ASSERT_EQ(Textinfoof(w), TextInfo);

  // Save into a file named in the dialog, then the window closes.
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog(dir + "/draft.txt");
  EXPECT_EQ(Closetextwindow(w), 1);
  EXPECT_EQ(Ntextwindows, 0);
  EXPECT_EQ(TextInfo, nullptr);
  std::ifstream in(dir + "/draft.txt", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, "kept");
  std::filesystem::remove_all(dir);
}


// A tab in a text window moves on to the next stop, eight spaces apart: the
// columns of a tabbed table line up.
TEST(TextWindowTabs, TabsGoToTheNextStopInEveryTextWindow) {
  Startprogram();
  drive::Script("menu File > New...\ndialog click 5\ndialog click 1\n");  // a text window
  Play();
  ASSERT_NE(TextInfo, nullptr);
  drive::Script("type \"ab\"\nkey tab\ntype \"c\\nabcde\"\nkey tab\ntype \"f\"\n");
  Play();
  TEHandle te = TextInfo->hTE;
  ASSERT_NE(te, nullptr);
  SetPort(GetWindowPort(TextInfo->Wptr));
  TextFont((**te).txFont);
  TextSize((**te).txSize);
  const SInt16 space = CharWidth(' ');
  const Point start = TEGetPoint(0, te), c = TEGetPoint(3, te), f = TEGetPoint(11, te);
  EXPECT_EQ(c.h - start.h, 8 * space) << "c stands at the first stop";
  EXPECT_EQ(f.h, c.h) << "f lines up under c";
  Stopprogram();
}

}  // namespace

namespace {

// A listing put in at once reads as the same lines put in one by one: a
// line the window has no room for is left out, a shorter one after it
// still goes in, and the view ends at the last line as it would.
TEST_F(TextWindows, LinesPutInAtOnceReadAsLinesPutInOneByOne) {
  std::vector<Str255> lines;
  for (int i = 0; i < 140; ++i) lines.push_back(Str255(std::string(250, char('a' + i % 26))));
  lines.push_back("short");
  std::string text[2];
  SInt16 shown[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(Makenewtextwindow("Listing", 300, 200));
    Inserttext("start", true);
    if (k == 0)
      for (const Str255& l : lines) Inserttext(l, true);
    else
      Inserttextlines(lines);
    const TERec& te = **TextInfo->hTE;
    text[k].assign(*te.hText, size_t(te.teLength));
    shown[k] = firstLineShown(TextInfo);
    EXPECT_TRUE(TextInfo->Changed);
  }
  EXPECT_EQ(text[1], text[0]);
  EXPECT_LE(text[0].size(), size_t(kMaxTextLength));
  EXPECT_EQ(text[0].substr(text[0].size() - 6), "short\r");
  EXPECT_EQ(shown[1], shown[0]);
}

}  // namespace
