#include "platform/textedit/textedit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"

namespace {

// A record in a 32-bit offscreen world, monospaced 9-point text.
class TextEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset();
    GetGWorld(&savedPort_, &savedDevice_);
    Rect r = MakeRect(0, 0, 120, 200);
    ASSERT_EQ(NewGWorld(&world_, 32, &r, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
    TextFont(monaco);
    TextSize(9);
    w_ = CharWidth('a');
    ASSERT_GT(w_, 0);
  }
  void TearDown() override {
    for (TEHandle h : made_) TEDispose(h);
    SetGWorld(savedPort_, savedDevice_);
    DisposeGWorld(world_);
  }
  // A record whose lines are `columns` characters of 'a' wide.
  TEHandle make(int columns, const std::string& text = "", int top = 10) {
    Rect dest = MakeRect(top, 10, 110, 10 + columns * w_);
    Rect view = MakeRect(10, 10, 110, 190);
    TEHandle h = TENew(&dest, &view);
    EXPECT_NE(h, nullptr);
    made_.push_back(h);
    if (!text.empty()) TESetText(text.data(), SInt32(text.size()), h);
    return h;
  }
  static std::string text(TEHandle h) { return std::string(*TEGetText(h), size_t((**h).teLength)); }
  static std::vector<int> starts(TEHandle h) {
    return std::vector<int>((**h).lineStarts.begin(), (**h).lineStarts.begin() + (**h).nLines + 1);
  }
  static void type(TEHandle h, const std::string& keys) {
    for (unsigned char c : keys) TEKey(c, h);
  }
  static std::pair<int, int> sel(TEHandle h) { return {(**h).selStart, (**h).selEnd}; }
  // The point in the middle of character `col` of line `line`, nudged left or right.
  Point at(TEHandle h, int line, int col, int nudge = 0) {
    const TERec& te = **h;
    return MakePoint(te.destRect.top + line * te.lineHeight + te.lineHeight / 2, te.destRect.left + col * w_ + w_ / 2 + nudge);
  }
  std::vector<UInt32> pixels() {
    PixMap* pm = *GetGWorldPixMap(world_);
    std::vector<UInt32> out;
    for (int v = 0; v < 120; ++v) {
      const UInt32* row = reinterpret_cast<const UInt32*>(pm->baseAddr + v * pm->rowBytes);
      out.insert(out.end(), row, row + 200);
    }
    return out;
  }
  // Plays the queued input up to the next press; its point in local coordinates.
  static bool nextPress(Point* where) {
    EventRecord e;
    for (int i = 0; i < 100; ++i)
      if (GetNextEvent(mDownMask, &e)) {
        *where = e.where;
        GlobalToLocal(where);
        return true;
      }
    return false;
  }
  void redrawAll(TEHandle h) {
    Rect all = MakeRect(0, 0, 120, 200);
    TEUpdate(&all, h);
  }

  GWorldPtr world_ = nullptr;
  CGrafPtr savedPort_ = nullptr;
  GDHandle savedDevice_ = nullptr;
  int w_ = 0;
  std::vector<TEHandle> made_;
};

TEST_F(TextEditTest, NewRecordTakesThePortsFontAndIsEmpty) {
  TEHandle h = make(20);
  FontInfo fi;
  GetFontInfo(&fi);
  EXPECT_EQ((**h).txFont, monaco);
  EXPECT_EQ((**h).txSize, 9);
  EXPECT_EQ((**h).lineHeight, fi.ascent + fi.descent + fi.leading);
  EXPECT_EQ((**h).fontAscent, fi.ascent);
  EXPECT_EQ((**h).inPort, world_);
  EXPECT_EQ((**h).teLength, 0);
  EXPECT_EQ(GetHandleSize(TEGetText(h)), 0);
  EXPECT_EQ(starts(h), (std::vector<int>{0, 0}));
  EXPECT_FALSE((**h).active);
}

TEST_F(TextEditTest, TypingInsertsAndDeletes) {
  TEHandle h = make(20);
  TEKey(8, h);  // backspace at the start does nothing
  EXPECT_EQ(text(h), "");
  type(h, "hello");
  EXPECT_EQ(text(h), "hello");
  EXPECT_EQ(sel(h), std::make_pair(5, 5));
  TEKey(8, h);
  EXPECT_EQ(text(h), "hell");
  TEKey(0x7F, h);  // forward delete at the end does nothing
  EXPECT_EQ(text(h), "hell");
  TESetSelect(0, 0, h);
  TEKey(0x7F, h);
  EXPECT_EQ(text(h), "ell");
  TEKey(1, h);  // control characters other than the editing keys are ignored
  EXPECT_EQ(text(h), "ell");
  TESetSelect(3, 1, h);  // reversed ends are ordered
  EXPECT_EQ(sel(h), std::make_pair(1, 3));
  TEKey('X', h);  // typing replaces the selection
  EXPECT_EQ(text(h), "eX");
  EXPECT_EQ(sel(h), std::make_pair(2, 2));
  TESetSelect(0, 1, h);
  TEKey(8, h);  // backspace deletes only the selection
  EXPECT_EQ(text(h), "X");
  EXPECT_EQ(GetHandleSize(TEGetText(h)), 1);
}

TEST_F(TextEditTest, InsertGoesBeforeTheSelectionAndDeleteRemovesIt) {
  TEHandle h = make(20, "abcdef");
  TESetSelect(2, 4, h);
  TEInsert("XY", 2, h);
  EXPECT_EQ(text(h), "abXYcdef");
  EXPECT_EQ(sel(h), std::make_pair(4, 6));  // still over "cd"
  TEDelete(h);
  EXPECT_EQ(text(h), "abXYef");
  EXPECT_EQ(sel(h), std::make_pair(4, 4));
  TESetSelect(-5, 1000, h);
  EXPECT_EQ(sel(h), std::make_pair(0, 6));
}

TEST_F(TextEditTest, OffsetOfAPointIsTheNearestBoundary) {
  TEHandle h = make(20, "abcd\rxy");
  const TERec& te = **h;
  struct Case {
    Point pt;
    int offset;
  } cases[] = {
      {at(h, 0, 1, -1), 1},                               // left half of 'b'
      {at(h, 0, 1, +1), 2},                               // right half of 'b'
      {at(h, 0, 15), 4},                                  // past the end: before the CR
      {at(h, 1, 0, -1), 5},                               // second line
      {at(h, 1, 9), 7},                                   // past the end of the text
      {MakePoint(te.destRect.top - 30, te.destRect.left + 3 * w_), 3},  // above: first line
      {MakePoint(te.destRect.top + 50 * te.lineHeight, 0), 5},          // below, left: last line
  };
  for (const Case& c : cases) EXPECT_EQ(TEGetOffset(c.pt, h), c.offset) << c.pt.v << "," << c.pt.h;
  // The point of an offset maps back to it.
  for (int off = 0; off <= 7; ++off) EXPECT_EQ(TEGetOffset(TEGetPoint(SInt16(off), h), h), off) << off;
  EXPECT_EQ(TEGetPoint(6, h).h, te.destRect.left + w_);
  EXPECT_EQ(TEGetPoint(6, h).v, te.destRect.top + te.lineHeight + te.fontAscent);
}

TEST_F(TextEditTest, ClicksPlaceExtendAndSelectWords) {
  TEHandle h = make(30, "one two three");
  TEClick(at(h, 0, 5, -1), false, h);  // left half of the 'w'
  EXPECT_EQ(sel(h), std::make_pair(5, 5));
  (**h).clickTime -= 1000;  // long ago: the next click is a single one
  TEClick(at(h, 0, 9, +1), true, h);
  EXPECT_EQ(sel(h), std::make_pair(5, 10));
  TEClick(at(h, 0, 1, +1), true, h);  // extends from the anchor, the first click
  EXPECT_EQ(sel(h), std::make_pair(2, 5));

  // Two clicks at one place within the double-click time select its word.
  (**h).clickTime -= 1000;
  TEClick(at(h, 0, 9, +1), false, h);
  EXPECT_EQ(sel(h), std::make_pair(10, 10));
  TEClick(at(h, 0, 9, +1), false, h);
  EXPECT_EQ(sel(h), std::make_pair(8, 13));
  // A double click on a space selects just it; the record keeps its text.
  (**h).clickTime -= 1000;
  TEClick(at(h, 0, 3, -1), false, h);
  TEClick(at(h, 0, 3, -1), false, h);
  EXPECT_EQ(sel(h), std::make_pair(3, 4));
  // The same through the event queue: a double click as a person makes it.
  Point p = at(h, 0, 5);
  drive::DoubleClick(p.h, p.v);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(nextPress(&p));
    TEClick(p, false, h);
  }
  EXPECT_EQ(sel(h), std::make_pair(4, 7));
  // A slow second click is a single click.
  TEClick(at(h, 0, 1, -1), false, h);
  (**h).clickTime -= GetDblTime() + 1;
  TEClick(at(h, 0, 1, -1), false, h);
  EXPECT_EQ(sel(h), std::make_pair(1, 1));
  EXPECT_EQ(text(h), "one two three");
}

int gLoops = 0;
bool gKeepTracking = true;
bool countLoop(TEPtr) {
  ++gLoops;
  return gKeepTracking;
}

TEST_F(TextEditTest, DraggingSelectsAndScrollsWhenTheMouseLeavesTheView) {
  std::string lines;
  for (int i = 0; i < 15; ++i) lines += "line " + std::to_string(i % 10) + "\r";
  TEHandle h = make(30, lines);
  const TERec& te = **h;
  TESetClickLoop(countLoop, h);
  gLoops = 0;
  const Point from = at(h, 0, 1, -1), to = at(h, 1, 2, -1);
  drive::Drag(from.h, from.v, to.h, to.v, 4);
  Point press;
  ASSERT_TRUE(nextPress(&press));
  TEClick(press, false, h);
  EXPECT_EQ(sel(h), std::make_pair(1, 9));
  EXPECT_GT(gLoops, 0);

  // Held below the view, the text scrolls up and the selection follows the mouse.
  const int top = te.destRect.top;
  FlushEvents(everyEvent, 0);  // the release an event loop would have taken
  (**h).clickTime -= 1000;     // and not a double click
  drive::Move(from.h, from.v);
  drive::Press();
  drive::Move(to.h, SInt16(te.viewRect.bottom + 5));
  for (int i = 0; i < 4; ++i) drive::Wait(2);
  drive::Release();
  ASSERT_TRUE(nextPress(&press));
  TEClick(press, false, h);
  EXPECT_LT(te.destRect.top, top);
  EXPECT_EQ(te.selStart, 1);
  EXPECT_EQ(te.selEnd, TEGetOffset(MakePoint(te.viewRect.bottom + 5, to.h), h));

  // A click loop answering false ends the tracking.
  gKeepTracking = false;
  const int pressed = TEGetOffset(from, h);
  FlushEvents(everyEvent, 0);
  (**h).clickTime -= 1000;
  drive::Drag(from.h, from.v, to.h, to.v, 4);
  ASSERT_TRUE(nextPress(&press));
  TEClick(press, false, h);
  gKeepTracking = true;
  EXPECT_EQ(sel(h), std::make_pair(pressed, pressed));
}

TEST_F(TextEditTest, LinesBreakAtCarriageReturnsAndWrapAtTheWidth) {
  struct Case {
    const char* text;
    int columns;
    std::vector<int> starts;
  } cases[] = {
      {"ab\rcd\r", 40, {0, 3, 6, 6}},  // a text ending in CR has an empty last line
      {"\r\r", 40, {0, 1, 2, 2}},
      {"aaa bbb cc", 5, {0, 4, 8, 10}},        // breaks after the spaces
      {"aaaaa   b", 5, {0, 8, 9}},             // spaces hang past the edge
      {"aaaaaaaaaaaa", 5, {0, 5, 10, 12}},     // a word wider than the line breaks at characters
      {"ab aaaaaaaaaa", 5, {0, 3, 8, 13}},     // the long word moves down first
      {"aaaa bb\rcc dd", 5, {0, 5, 8, 13}},
      {"aaaaa", 5, {0, 5}},                    // exactly the width fits
      {"ab\ncd\r\nef\n", 40, {0, 3, 7, 10, 10}},  // LF and CR LF end lines as CR does
  };
  for (const Case& c : cases) {
    TEHandle h = make(c.columns, c.text);
    EXPECT_EQ(starts(h), c.starts) << c.text;
    EXPECT_EQ(TEGetHeight(99, 1, h), (**h).nLines * (**h).lineHeight) << c.text;
  }
}

TEST_F(TextEditTest, CrOnlyKeepsLongLinesWholeAndRecalculatesOnChange) {
  TEHandle h = make(5, "aaaaaaaaaaaa bbbbbbbbb\rcc");
  EXPECT_EQ((**h).nLines, 6);
  (**h).crOnly = -1;
  TECalText(h);
  EXPECT_EQ(starts(h), (std::vector<int>{0, 23, 25}));
  // A wider destination rewraps after TECalText.
  (**h).crOnly = 0;
  (**h).destRect.right = SInt16((**h).destRect.left + 30 * w_);
  TECalText(h);
  EXPECT_EQ(starts(h), (std::vector<int>{0, 23, 25}));
  (**h).destRect.right = SInt16((**h).destRect.left + 15 * w_);
  TECalText(h);
  EXPECT_EQ(starts(h), (std::vector<int>{0, 13, 23, 25}));
}

TEST_F(TextEditTest, TabStopsLineColumnsUpInPositionsClicksAndDrawing) {
  TEHandle h = make(17, "ab\tc\rabcdef\tg");
  (**h).crOnly = -1;
  (**h).tabWidth = SInt16(4 * w_);
  TECalText(h);
  const int left = (**h).destRect.left;
  // "c" after the stop at 4 characters; "g" after the stop at 8 (6 characters in).
  EXPECT_EQ(TEGetPoint(3, h).h, left + 4 * w_);
  EXPECT_EQ(TEGetPoint(12, h).h, left + 8 * w_);
  EXPECT_EQ(TEGetOffset(at(h, 0, 4), h), 3);  // on the "c"
  EXPECT_EQ(TEGetOffset(at(h, 1, 8, 1), h), 13);  // past the middle of the "g"
  // The drawing matches: "ab\tc" shows "c" where "abcdc" shows its last letter.
  redrawAll(h);
  const std::vector<UInt32> tabbed = pixels();
  TESetText("ab  c\rabcdef  g", 15, h);
  redrawAll(h);
  EXPECT_EQ(pixels(), tabbed);
  // Without stops a tab is an ordinary character.
  (**h).tabWidth = 0;
  TESetText("ab\tc", 4, h);
  TECalText(h);
  EXPECT_EQ(TEGetPoint(3, h).h, left + 2 * w_ + (**h).widths[UInt8('\t')]);
}

TEST_F(TextEditTest, TheLengthLimitDropsTheExcess) {
  TEHandle h = make(40);
  std::string big(40000, 'a');
  TESetText(big.data(), SInt32(big.size()), h);
  EXPECT_EQ((**h).teLength, 32767);
  EXPECT_EQ(GetHandleSize(TEGetText(h)), 32767);
  TEKey('b', h);
  EXPECT_EQ((**h).teLength, 32767);
  TESetSelect(0, 3, h);
  TEKey('b', h);  // replacing a selection still works at the limit
  EXPECT_EQ((**h).teLength, 32765);
  EXPECT_EQ(text(h).substr(0, 2), "ba");
  TEInsert("0123456789", 10, h);
  EXPECT_EQ((**h).teLength, 32767);
  EXPECT_EQ(text(h).substr(0, 4), "b01a");
  EXPECT_EQ((**h).lineStarts[(**h).nLines], 32767);
}

TEST_F(TextEditTest, CutCopyPasteGoThroughTheScrap) {
  TEHandle h = make(40, "alpha beta");
  TESetSelect(6, 10, h);
  TECopy(h);
  ASSERT_EQ(TEGetScrapLength(), 4);
  EXPECT_EQ(std::string(*TEScrapHandle(), 4), "beta");
  TESetSelect(0, 0, h);
  TECopy(h);  // nothing selected: the scrap keeps its text
  EXPECT_EQ(TEGetScrapLength(), 4);
  TEPaste(h);
  EXPECT_EQ(text(h), "betaalpha beta");
  TESetSelect(4, 10, h);
  TECut(h);
  EXPECT_EQ(text(h), "betabeta");
  EXPECT_EQ(std::string(*TEScrapHandle(), size_t(TEGetScrapLength())), "alpha ");
  TESetSelect(0, 4, h);
  TEPaste(h);  // replaces the selection
  EXPECT_EQ(text(h), "alpha beta");
  EXPECT_EQ(sel(h), std::make_pair(6, 6));
  TESetScrapLength(0);
  TEPaste(h);
  EXPECT_EQ(text(h), "alpha beta");
}

TEST_F(TextEditTest, ArrowsMoveTheCaretAndUpDownKeepTheColumn) {
  TEHandle h = make(40, "abcdef\rab\rabcdef");
  TESetSelect(4, 4, h);
  TEKey(31, h);  // down to the short line: its end
  EXPECT_EQ(sel(h), std::make_pair(9, 9));
  TEKey(31, h);  // down again: back in column 4
  EXPECT_EQ(sel(h), std::make_pair(14, 14));
  TEKey(30, h);
  TEKey(30, h);
  EXPECT_EQ(sel(h), std::make_pair(4, 4));
  TEKey(30, h);  // up from the first line: the start
  EXPECT_EQ(sel(h), std::make_pair(0, 0));
  TESetSelect(2, 5, h);
  TEKey(28, h);  // left collapses to the start
  EXPECT_EQ(sel(h), std::make_pair(2, 2));
  TESetSelect(2, 5, h);
  TEKey(29, h);
  EXPECT_EQ(sel(h), std::make_pair(5, 5));
  TEKey(29, h);
  EXPECT_EQ(sel(h), std::make_pair(6, 6));
  TESetSelect(16, 16, h);
  TEKey(29, h);  // right at the end stays
  TEKey(31, h);
  EXPECT_EQ(sel(h), std::make_pair(16, 16));
  EXPECT_EQ(text(h), "abcdef\rab\rabcdef");
}

TEST_F(TextEditTest, AlignmentPlacesLines) {
  TEHandle h = make(10, "abcd");
  const int left = (**h).destRect.left;
  struct Case {
    SInt16 just;
    int h0;
  } cases[] = {{teFlushLeft, left}, {teCenter, left + 3 * w_}, {teFlushRight, left + 6 * w_}, {teFlushDefault, left}};
  for (const Case& c : cases) {
    TESetAlignment(c.just, h);
    EXPECT_EQ(TEGetPoint(0, h).h, c.h0) << c.just;
    EXPECT_EQ(TEGetOffset(TEGetPoint(2, h), h), 2) << c.just;
  }
}

// Editing redraws only parts of the view; the result must be what a full
// redraw of the same text shows.
TEST_F(TextEditTest, EditingRedrawsWhatAFullRedrawShows) {
  TEHandle h = make(12, "first line of text\rsecond one here\rthird");
  redrawAll(h);
  TESetSelect(6, 6, h);
  type(h, "long words make it wrap ");
  TESetSelect(20, 20, h);
  type(h, "\b\b\b\r");
  TESetSelect(0, 30, h);
  TEDelete(h);
  TEKey('x', h);
  std::vector<UInt32> edited = pixels();

  EraseRect(&(**h).viewRect);
  ASSERT_NE(edited, pixels());  // the text shows
  TEHandle fresh = make(12, text(h));
  redrawAll(fresh);
  EXPECT_EQ(edited, pixels());
}

// Edits lay out only the lines near them; the lines must be those of a
// layout of the whole text.
TEST_F(TextEditTest, EditedLinesMatchAWholeLayout) {
  TEHandle h = make(8, "the quick brown fox jumps over the lazy dog\rand a veryveryverylongword too");
  const char keys[] = {'a', ' ', 'b', 13, 8, 8, 'w', ' ', 8, 0x7F};
  UInt32 seed = 7;
  for (int step = 0; step < 300; ++step) {
    seed = seed * 1103515245u + 12345u;
    const int pos = int((seed >> 8) % UInt32((**h).teLength + 1));
    TESetSelect(pos, pos + ((seed >> 4) % 5 == 0 ? 3 : 0), h);
    TEKey(keys[(seed >> 16) % sizeof keys], h);
    const std::vector<int> edited = starts(h);
    TECalText(h);
    ASSERT_EQ(edited, starts(h)) << "step " << step << ": " << text(h);
  }
}

TEST_F(TextEditTest, CaretAndSelectionRestorePixelsExactly) {
  TEHandle h = make(30, "some text here");
  redrawAll(h);
  const std::vector<UInt32> plain = pixels();
  TEActivate(h);
  EXPECT_EQ((**h).caretState, 1);
  EXPECT_NE(pixels(), plain);
  // The caret blinks after the caret time.
  (**h).caretTime = TickCount() - GetCaretTime() - 1;
  TEIdle(h);
  EXPECT_EQ((**h).caretState, 0);
  EXPECT_EQ(pixels(), plain);
  TESetSelect(2, 7, h);
  const std::vector<UInt32> selected = pixels();
  EXPECT_NE(selected, plain);
  redrawAll(h);  // an update keeps the highlight
  EXPECT_EQ(pixels(), selected);
  TEDeactivate(h);
  EXPECT_EQ(pixels(), plain);
}

TEST_F(TextEditTest, ScrollingMovesTheTextAndRepaintsWhatIsUncovered) {
  const std::string lines = "l0\rl1\rl2\rl3\rl4\rl5\rl6\rl7\rl8\rl9\rl10\rl11\rl12\rl13\rl14";
  TEHandle h = make(30, lines);
  redrawAll(h);
  const int lh = (**h).lineHeight;
  const Rect dest = (**h).destRect;
  TEScroll(0, SInt16(-3 * lh), h);
  EXPECT_EQ((**h).destRect.top, dest.top - 3 * lh);
  EXPECT_EQ((**h).destRect.bottom, dest.bottom - 3 * lh);
  EXPECT_EQ(TEGetOffset(at(h, 3, 0, -1), h), 9);  // line 3 sits where line 0 was
  TEScroll(0, SInt16(lh), h);
  const std::vector<UInt32> scrolled = pixels();

  EraseRect(&(**h).viewRect);
  ASSERT_NE(scrolled, pixels());
  TEHandle fresh = make(30, lines, dest.top - 2 * lh);
  redrawAll(fresh);
  EXPECT_EQ(scrolled, pixels());

  // Pinned scrolling stops at the first line.
  TEPinScroll(0, SInt16(10 * lh), h);
  EXPECT_EQ((**h).destRect.top, (**h).viewRect.top);
}

TEST_F(TextEditTest, AutoViewScrollsTheCaretIntoView) {
  TEHandle h = make(30);
  TEAutoView(true, h);
  EXPECT_EQ(TEFeatureFlag(teFAutoScroll, teBitTest, h), teBitSet);
  for (int i = 0; i < 20; ++i) type(h, "line\r");
  const TERec& te = **h;
  const int caretTop = te.destRect.top + (te.nLines - 1) * te.lineHeight;
  EXPECT_LE(caretTop + te.lineHeight, te.viewRect.bottom);
  EXPECT_GE(caretTop, te.viewRect.top);
  TESetSelect(0, 0, h);
  EXPECT_GE((**h).destRect.top, (**h).viewRect.top);
}

}  // namespace
