/*
 * Draws and measures text in offscreen worlds and checks the pixels, the pen and the metrics that
 * come out. The fixture makes a world current, gives direct access to its pixels and puts the old
 * port back at the end. Tests usually fill the world with a paper value first, so that a stray
 * write shows up as a pixel that changed outside the expected area. A derived fixture also swaps
 * the font folder, which needs a font reset after each change and another on the way out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// An offscreen world made current for the test, restored afterwards.
class TextTest : public ::testing::Test {
 protected:
  // Call it before the other helpers, since they read pm_. It saves the port that is current at
  // the time, so a second call in one test must come after the first world has been put away. The
  // bounds start at (0,0), which lets the helpers use local coordinates as offsets.
  void make(SInt16 depth, int w = 200, int h = 60) {
    GetGWorld(&savedPort_, &savedDevice_);
    Rect r = MakeRect(0, 0, h, w);
    ASSERT_EQ(NewGWorld(&world_, depth, &r, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
    pm_ = *GetGWorldPixMap(world_);
  }
  void TearDown() override {
    if (world_) {
      // The old port comes back before the disposal, so the current port is not a disposed world.
      SetGWorld(savedPort_, savedDevice_);
      DisposeGWorld(world_);
    }
  }
  UInt8& px8(int h, int v) { return reinterpret_cast<UInt8*>(pm_->baseAddr)[v * pm_->rowBytes + h]; }
  UInt32 px32(int h, int v) {
    return LoadPixel32(pm_->baseAddr + v * pm_->rowBytes + h * 4);
  }
  void fill8(UInt8 value) {
    // Sets the visible pixels only; any padding at the end of a row keeps its bytes.
    for (int v = 0; v < height(); ++v) std::memset(pm_->baseAddr + v * pm_->rowBytes, value, width());
  }
  int width() const { return pm_->bounds.right - pm_->bounds.left; }
  int height() const { return pm_->bounds.bottom - pm_->bounds.top; }
  // Takes whole rows with their padding, so comparing two snapshots also catches writes past the
  // right edge.
  std::vector<UInt8> snapshot() const {
    return std::vector<UInt8>(pm_->baseAddr, pm_->baseAddr + size_t(pm_->rowBytes) * height());
  }
  // The bounding box of the pixels equal to value (empty when none).
  Rect inkBox(UInt8 value) {
    // Starts inside out, so the first hit sets all four sides. If top is still beyond bottom at
    // the end, nothing was found.
    Rect b{32767, 32767, -32768, -32768};
    for (int v = 0; v < height(); ++v)
      for (int h = 0; h < width(); ++h)
        if (px8(h, v) == value) {
          b.top = std::min<SInt16>(b.top, v);
          b.left = std::min<SInt16>(b.left, h);
          b.bottom = std::max<SInt16>(b.bottom, v + 1);
          b.right = std::max<SInt16>(b.right, h + 1);
        }
    return b.top > b.bottom ? Rect{} : b;
  }
  int count8(UInt8 value) {
    int n = 0;
    for (int v = 0; v < height(); ++v)
      for (int h = 0; h < width(); ++h) n += px8(h, v) == value;
    return n;
  }

  GWorldPtr world_ = nullptr;
  CGrafPtr savedPort_ = nullptr;
  GDHandle savedDevice_ = nullptr;
  PixMap* pm_ = nullptr;
};

// Three different indices, so a pixel tells whether it was left alone, inked or given the
// background.
constexpr UInt8 kPaper = 7, kInk = 200, kBack = 3;

TEST_F(TextTest, OrAndCopyWriteOnlyPenAndBackgroundIndices) {
  make(8);
  const Str255 s("Hello, world 09");
  // notSrcOr stands for the modes without a case of their own, which must draw like srcOr.
  for (SInt16 mode : {srcOr, srcCopy, notSrcOr}) {
    SCOPED_TRACE(mode);
    fill8(kPaper);
    PmForeColor(kInk);
    PmBackColor(kBack);
    TextFont(monaco);
    TextSize(9);
    TextMode(mode);
    MoveTo(10, 30);
    DrawString(s);
    FontInfo fi;
    GetFontInfo(&fi);
    // The same cell drawRun fills in copy mode: ascent above the baseline, descent below it, and
    // the width of the string.
    const Rect cell = MakeRect(30 - fi.ascent, 10, 30 + fi.descent, 10 + StringWidth(s));
    int ink = 0;
    for (int v = 0; v < height(); ++v)
      for (int h = 0; h < width(); ++h) {
        const UInt8 p = px8(h, v);
        ink += p == kInk;
        const bool inCell = PtInRect(MakePoint(v, h), &cell);
        if (mode == srcCopy && inCell) {
          ASSERT_TRUE(p == kInk || p == kBack) << h << "," << v;
        } else {
          // Ink is allowed outside the cell too, as a glyph may hang over its advance; the
          // background colour is not.
          ASSERT_TRUE(p == kInk || p == kPaper) << h << "," << v;
        }
      }
    // Without a minimum of ink the checks above would pass on a blank world.
    EXPECT_GT(ink, 50);
    if (mode == srcCopy) {
      EXPECT_GT(count8(kBack), 100);
    }
  }
}

TEST_F(TextTest, XorTwiceRestoresAndBicPaintsBackground) {
  for (SInt16 depth : {8, 32}) {
    SCOPED_TRACE(depth);
    make(depth);
    // 37 is odd, so the pattern runs through all 256 byte values before it repeats, and the
    // restore is tested on many different pixels.
    for (int i = 0; i < pm_->rowBytes * height(); ++i) pm_->baseAddr[i] = char(i * 37);
    const std::vector<UInt8> before = snapshot();
    TextFont(geneva);
    TextSize(12);
    TextFace(italic | underline);
    TextMode(srcXor);
    MoveTo(5, 20);
    DrawString(Str255("Xor me twice"));
    // Shows that the first pass changed something; otherwise the restore below would prove
    // nothing.
    EXPECT_NE(snapshot(), before);
    MoveTo(5, 20);
    DrawString(Str255("Xor me twice"));
    EXPECT_EQ(snapshot(), before);
    // The next make() saves whatever port is current, so the old one must be back first. Clearing
    // world_ keeps TearDown from disposing it again if that make() fails.
    SetGWorld(savedPort_, savedDevice_);
    DisposeGWorld(world_);
    world_ = nullptr;
  }

  make(32);
  std::memset(pm_->baseAddr, 0, size_t(pm_->rowBytes) * height());
  RGBColor red{0xFFFF, 0, 0};
  RGBBackColor(&red);
  TextMode(srcBic);
  MoveTo(5, 20);
  DrawString(Str255("Bic"));
  std::set<UInt32> seen;
  for (int v = 0; v < height(); ++v)
    for (int h = 0; h < width(); ++h) seen.insert(px32(h, v) & 0xFFFFFF);
  // Only the untouched 0 and the red background may appear: srcBic paints the glyphs in the
  // background colour without mixing.
  EXPECT_EQ(seen, (std::set<UInt32>{0, 0xFF0000}));
}

TEST_F(TextTest, WidthsAgreeWithThePenAdvance) {
  make(8);
  struct Case {
    SInt16 font, size;
    Style face;
    Fixed extra;
  };
  // The extra is a whole number of pixels on purpose. With half a pixel each CharWidth(' ') would
  // round up by 1, four spaces adding 4 to the sum, while the string as a whole grows by only 2.
  const Case cases[] = {{monaco, 9, normal, 0},     {geneva, 12, bold, 0},       {times, 10, italic, 0},
                        {systemFont, 0, normal, 0}, {courier, 14, condense, 0}, {helvetica, 11, extend | underline, 0},
                        {geneva, 9, normal, 3 << 16}};
  // Includes characters above ASCII. The last escape ends before the m, which is not a hex digit.
  const Str255 s("The quick fox, 1.5 \x8A\xB5m");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font * 100 + c.size);
    TextFont(c.font);
    TextSize(c.size);
    TextFace(c.face);
    SpaceExtra(c.extra);
    int sum = 0;
    for (int i = 1; i <= s.length(); ++i) sum += CharWidth(s[i]);
    EXPECT_EQ(StringWidth(s), sum);
    // Starts at 1 to step over the length byte, which checks `first` as well.
    EXPECT_EQ(TextWidth(s.pascal(), 1, SInt16(s.length())), sum);
    // Starts left of the map, so the advance is also tested from a negative pen. MoveTo takes h
    // first, while MakePoint below takes v first.
    MoveTo(-3, 30);
    DrawString(s);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen, MakePoint(30, -3 + sum));
  }
  SpaceExtra(0);
  TextFace(normal);
  TextFont(geneva);
  TextSize(12);
  const SInt16 plain = CharWidth(' ');
  // 4 pixels in 16.16.
  SpaceExtra(4 << 16);
  EXPECT_EQ(CharWidth(' '), plain + 4);
  SpaceExtra(0);
}

TEST_F(TextTest, MonacoIsMonospacedAndStylesChangeWidths) {
  make(8);
  TextFont(monaco);
  TextSize(9);
  const SInt16 w = CharWidth('m');
  EXPECT_GT(w, 3);
  for (char c : std::string("iW.1 _@"))
    EXPECT_EQ(CharWidth(c), w) << c;
  TextFont(geneva);
  EXPECT_LT(CharWidth('i'), CharWidth('W'));

  const Str255 s("Measure this text");
  for (SInt16 font : {systemFont, geneva, monaco, times}) {
    TextFont(font);
    TextSize(12);
    TextFace(normal);
    const SInt16 plain = StringWidth(s);
    TextFace(bold);
    // Bold may keep the width at some sizes, so only a loss is an error.
    EXPECT_GE(StringWidth(s), plain);
    TextFace(italic);
    EXPECT_EQ(StringWidth(s), plain);
    TextFace(condense);
    // Condense takes one pixel from each character and extend adds one, spaces included: the 17
    // characters here make 17 pixels.
    EXPECT_EQ(StringWidth(s), plain - s.length());
    TextFace(extend);
    EXPECT_EQ(StringWidth(s), plain + s.length());
  }
  TextFace(normal);
}

TEST_F(TextTest, FontInfoIsSensible) {
  make(8);
  // Holds the Monaco metrics of the size before, starting at 0, so the ascent has to grow from 9
  // to 12 to 24.
  FontInfo prev{};
  for (SInt16 size : {9, 12, 24}) {
    SCOPED_TRACE(size);
    for (SInt16 font : {monaco, geneva, times, systemFont}) {
      TextFont(font);
      TextSize(size);
      FontInfo fi;
      GetFontInfo(&fi);
      EXPECT_GT(fi.ascent, size / 2);
      EXPECT_GT(fi.descent, 0);
      EXPECT_GE(fi.leading, 0);
      // The line height must lie between the size and about one and a half times it: 12 to 20 for
      // size 12.
      EXPECT_GE(fi.ascent + fi.descent + fi.leading, size);
      EXPECT_LE(fi.ascent + fi.descent + fi.leading, size * 3 / 2 + 2);
      EXPECT_GE(fi.widMax, CharWidth('W'));
      EXPECT_LE(fi.widMax, size * 2);
      if (font == monaco) {
        EXPECT_GT(fi.ascent, prev.ascent);
        prev = fi;
      }
    }
  }
  // Size 0 is 12.
  TextFont(geneva);
  TextSize(12);
  const SInt16 w12 = StringWidth(Str255("abc"));
  TextSize(0);
  EXPECT_EQ(StringWidth(Str255("abc")), w12);
}

TEST_F(TextTest, GlyphsSitOnTheBaselineAndUnderlineBelowIt) {
  make(8);
  fill8(kPaper);
  PmForeColor(kInk);
  TextFont(geneva);
  TextSize(12);
  MoveTo(20, 30);
  DrawString(Str255("HH"));
  Rect b = inkBox(kInk);
  EXPECT_EQ(b.bottom, 30);  // capitals end on the row above the baseline
  EXPECT_GE(b.left, 20);
  EXPECT_LE(b.left, 22);
  EXPECT_GE(b.top, 30 - 12);

  fill8(kPaper);
  TextFace(underline);
  MoveTo(20, 30);
  DrawString(Str255("a b"));
  // Measured while the underline face is still set, so it is the width the line was drawn with.
  const int adv = StringWidth(Str255("a b"));
  // Row 31 is the one at v + 1. The line runs unbroken under the space and stops exactly at the
  // advance, as the two checks after the loop show.
  for (int h = 20; h < 20 + adv; ++h) EXPECT_EQ(px8(h, 31), kInk) << h;
  EXPECT_EQ(px8(19, 31), kPaper);
  EXPECT_EQ(px8(20 + adv, 31), kPaper);
  TextFace(normal);
}

// Outline draws the edge around the letters and leaves them hollow; shadow
// adds the edge again one pixel down and right. Neither is the bold face.
TEST_F(TextTest, OutlineIsHollowAndShadowFallsDownRight) {
  make(8);
  // Returns one byte per pixel, 1 for ink, packed by width() and not by rowBytes; the index sums
  // below depend on that.
  auto draw = [&](Style face) {
    fill8(kPaper);
    TextFont(geneva);
    TextSize(24);
    TextFace(face);
    MoveTo(20, 40);
    DrawString(Str255("H"));
    TextFace(normal);
    std::vector<UInt8> ink(size_t(width()) * height());
    for (int v = 0; v < height(); ++v)
      for (int h = 0; h < width(); ++h) ink[size_t(v) * width() + h] = px8(h, v) == kInk;
    return ink;
  };
  PmForeColor(kInk);
  const std::vector<UInt8> boldInk = draw(bold), outlined = draw(outline), shadowed = draw(shadow);
  int boldCount = 0, edgeNextToBold = 0, overlap = 0, outlineCount = 0, shadowOnly = 0;
  // Leaves out the outermost pixels so that the neighbour lookups stay inside the arrays.
  for (int v = 1; v + 1 < height(); ++v)
    for (int h = 1; h + 1 < width(); ++h) {
      const size_t i = size_t(v) * width() + h;
      boldCount += boldInk[i];
      outlineCount += outlined[i];
      // The bold letter is the reference: no outline pixel may lie on it, and the count below asks
      // that each one touches it.
      overlap += boldInk[i] && outlined[i];
      if (outlined[i] && !boldInk[i]) {
        bool near = false;
        for (int dv = -1; dv <= 1; ++dv)
          for (int dh = -1; dh <= 1; ++dh) near = near || boldInk[size_t(v + dv) * width() + h + dh];
        edgeNextToBold += near;
      }
      EXPECT_TRUE(!outlined[i] || shadowed[i]) << "the shadow keeps the outline at " << h << "," << v;
      // A pixel only the shadow has must have outline directly left, above, or above left of it.
      if (shadowed[i] && !outlined[i]) {
        ++shadowOnly;
        // Only below or to the right of the outline.
        EXPECT_TRUE(outlined[i - 1] || outlined[i - width()] || outlined[i - width() - 1]) << h << "," << v;
      }
    }
  // The letter must really be there, or the zero overlap would mean nothing.
  ASSERT_GT(boldCount, 40);
  EXPECT_EQ(overlap, 0) << "an outlined letter is hollow";
  EXPECT_EQ(edgeNextToBold, outlineCount) << "the outline lies right around the letter";
  EXPECT_GT(shadowOnly, 10);
}

TEST_F(TextTest, ClippingKeepsTextInside) {
  make(8);
  fill8(kPaper);
  PmForeColor(kInk);
  PmBackColor(kBack);
  TextFont(times);
  TextSize(18);
  // Rows 15 to 27 and columns 30 to 69. The text starts at 5 on baseline 30, so the clip cuts it
  // on the left and at the bottom.
  const Rect clip = MakeRect(15, 30, 28, 70);
  ClipRect(&clip);
  for (SInt16 mode : {srcOr, srcCopy}) {
    TextMode(mode);
    MoveTo(5, 30);
    DrawString(Str255("Clipped text here"));
  }
  // Counts background as well as ink, since the copy pass paints both inside the clip.
  int inside = 0;
  for (int v = 0; v < height(); ++v)
    for (int h = 0; h < width(); ++h) {
      if (PtInRect(MakePoint(v, h), &clip)) inside += px8(h, v) != kPaper;
      else ASSERT_EQ(px8(h, v), kPaper) << h << "," << v;
    }
  EXPECT_GT(inside, 20);
  // Drawing far outside the map touches nothing and still moves the pen.
  const std::vector<UInt8> before = snapshot();
  // The whole run misses the map, so drawRun leaves early with an empty area, while DrawText still
  // moves the pen.
  MoveTo(-30000, -30000);
  DrawString(Str255("nowhere"));
  EXPECT_EQ(snapshot(), before);
  Point pen;
  GetPen(&pen);
  EXPECT_GT(pen.h, -30000);
}

TEST_F(TextTest, NothingIsDrawnWhileRecording) {
  make(8);
  fill8(kPaper);
  const std::vector<UInt8> before = snapshot();
  GrafPtr port;
  GetPort(&port);
  RgnHandle rgn = NewRgn();
  // A non-null rgnSave is enough to make the port count as recording, so no region has to be
  // opened.
  port->rgnSave = rgn;
  MoveTo(10, 30);
  DrawString(Str255("recorded"));
  const Rect box = MakeRect(0, 0, 40, 100);
  TETextBox("box", 3, &box, teFlushLeft);
  // Cleared before the handle is disposed, so the port doesn't keep a dead one.
  port->rgnSave = nullptr;
  DisposeRgn(rgn);
  EXPECT_EQ(snapshot(), before);
  Point pen;
  GetPen(&pen);
  // DrawString moved the pen although it drew nothing, and TETextBox didn't move it.
  EXPECT_EQ(pen.h, 10 + StringWidth(Str255("recorded")));
}

TEST_F(TextTest, MacRomanCharactersAboveAsciiDraw) {
  make(8);
  PmForeColor(kInk);
  TextFont(geneva);
  TextSize(12);
  // The character stays in the world after the call, so the count8 and inkBox that follow look at
  // the last one drawn.
  auto image = [&](UInt8 c) {
    fill8(kPaper);
    MoveTo(10, 30);
    DrawChar(c);
    return snapshot();
  };
  // 0xF0 has no glyph in the fonts and draws the missing-glyph box.
  const std::vector<UInt8> missing = image(0xF0);
  EXPECT_GT(count8(kInk), 0);
  // Above ASCII, and the system font's symbols below the blank (command key, check mark, diamond).
  for (UInt8 c : {UInt8(0x8A), UInt8(0xB5), UInt8(0xA5), UInt8(0xA7), UInt8(0x11), UInt8(0x12), UInt8(0x13)}) {
    SCOPED_TRACE(int(c));
    const std::vector<UInt8> img = image(c);
    EXPECT_GT(count8(kInk), 5);
    // Ink alone isn't enough, as the missing-glyph box has some too; the picture must differ from
    // it.
    EXPECT_NE(img, missing);
  }
  // ä is an a with dots above it.
  image('a');
  const Rect a = inkBox(kInk);
  image(0x8A);
  const Rect ae = inkBox(kInk);
  // Same baseline, but the dots reach higher, which means a smaller top.
  EXPECT_EQ(ae.bottom, a.bottom);
  EXPECT_LT(ae.top, a.top);
}

TEST_F(TextTest, TextBoxWrapsAlignsAndStaysInside) {
  // The world is larger than the box on all four sides, so anything spilling out lands on visible
  // paper.
  make(8, 240, 120);
  PmForeColor(kInk);
  PmBackColor(kBack);
  TextFont(geneva);
  TextSize(9);
  FontInfo fi;
  GetFontInfo(&fi);
  const int lineHeight = fi.ascent + fi.descent + fi.leading;
  const Rect box = MakeRect(10, 20, 100, 120);
  const char* text = "A rather long line of text that cannot fit in the box and wraps at spaces.";

  fill8(kPaper);
  TETextBox(text, SInt32(std::strlen(text)), &box, teFlushLeft);
  std::vector<int> inkRows;
  for (int v = 0; v < height(); ++v)
    for (int h = 0; h < width(); ++h) {
      const UInt8 p = px8(h, v);
      if (PtInRect(MakePoint(v, h), &box)) {
        // No paper may be left inside, which shows that the whole box was erased and not just the
        // lines' cells.
        ASSERT_TRUE(p == kInk || p == kBack);
      } else {
        ASSERT_EQ(p, kPaper) << h << "," << v;
      }
      // The scan goes down row by row, so comparing with the last entry is enough to list a row
      // once and in order.
      if (p == kInk && (inkRows.empty() || inkRows.back() != v)) inkRows.push_back(v);
    }
  ASSERT_FALSE(inkRows.empty());
  EXPECT_GE(inkRows.back() - inkRows.front(), 2 * lineHeight);  // at least three lines
  EXPECT_LT(inkRows.front(), box.top + lineHeight);
  EXPECT_LE(inkBox(kInk).left, box.left + 1);

  // A CR ends a line; a word too long for the box is broken, not lost.
  fill8(kPaper);
  TETextBox("ab\rcd", 5, &box, teFlushLeft);
  Rect twoLines = inkBox(kInk);
  EXPECT_GT(twoLines.bottom - twoLines.top, lineHeight);
  // Only 20 pixels wide and without a space to break at, so the W's have to be split inside the
  // word.
  const Rect narrow = MakeRect(10, 20, 100, 40);
  fill8(kPaper);
  TETextBox("WWWWWWWWWW", 10, &narrow, teFlushLeft);
  Rect broken = inkBox(kInk);
  EXPECT_GT(broken.bottom - broken.top, 2 * lineHeight);
  EXPECT_LE(broken.right, narrow.right);

  struct Align {
    SInt16 just;
    int expectLeft;
  };
  const int w = TextWidth("Short", 0, 5);
  // Centring uses the same division as TETextBox, so an odd remainder rounds alike in both.
  const Align aligns[] = {{teFlushDefault, box.left}, {teCenter, box.left + (100 - w) / 2}, {teFlushRight, box.right - w}};
  for (const Align& a : aligns) {
    SCOPED_TRACE(a.just);
    fill8(kPaper);
    TETextBox("Short", 5, &box, a.just);
    const Rect ink = inkBox(kInk);
    // Glyphs don't fill their advance exactly: ink may begin up to 2 pixels after the expected
    // left edge and end 1 pixel past the right one.
    EXPECT_GE(ink.left, a.expectLeft);
    EXPECT_LE(ink.right, a.expectLeft + w + 1);
    EXPECT_LE(ink.left - a.expectLeft, 2);
  }
  // The pen stays where it was.
  MoveTo(3, 4);
  TETextBox(text, 10, &box, teCenter);
  Point pen;
  GetPen(&pen);
  // MoveTo(3, 4) is h then v; MakePoint takes v first.
  EXPECT_EQ(pen, MakePoint(4, 3));
}

TEST(FontNames, NumbersAndNames) {
  struct Case {
    const char* name;
    SInt16 num;
  };
  // Case doesn't matter in names. An unknown one gives 0, the same number as Chicago.
  const Case cases[] = {{"Monaco", 4},  {"geneva", 3},    {"CHICAGO", 0}, {"Helvetica", 21}, {"times", 20},
                        {"Courier", 22}, {"New York", 2}, {"Symbol", 23}, {"Nonesuch", 0},   {"", 0}};
  for (const Case& c : cases) {
    // A value no font has, so it shows that GetFNum writes its result for unknown names too.
    SInt16 n = -99;
    GetFNum(Str255(c.name).pascal(), &n);
    EXPECT_EQ(n, c.num) << c.name;
  }
  for (SInt16 n : {0, 2, 3, 4, 20, 21, 22, 23}) {
    Str255 name;
    GetFontName(n, name);
    SInt16 back = -1;
    GetFNum(name.pascal(), &back);
    EXPECT_EQ(back, n) << name.str();
    EXPECT_EQ(FMGetFontFamilyFromName(name.pascal()), n);
  }
  // Filled beforehand to show that an unknown number clears the name.
  Str255 none("x");
  GetFontName(999, none);
  EXPECT_TRUE(none.empty());
  // Unlike GetFNum, this call tells an unknown name (-1) from font 0.
  EXPECT_EQ(FMGetFontFamilyFromName(Str255("Nonesuch").pascal()), -1);
}

// Points the font folder elsewhere for one test.
class FontDirTest : public TextTest {
 protected:
  void use(const std::string& dir) {
    // Set the variable before the reset, so that fonts loaded afterwards come from the new folder.
    setenv("ORVANE_FONT_DIR", dir.c_str(), 1);
    qdi::ResetFonts();
  }
  void TearDown() override {
    // Back to the usual folder for the tests that follow, which run in the same process. The base
    // TearDown has to be called by hand, since this one replaces it.
    unsetenv("ORVANE_FONT_DIR");
    qdi::ResetFonts();
    std::error_code ec;
    // With the error code a failed removal is ignored instead of throwing out of TearDown.
    if (!tmp_.empty()) std::filesystem::remove_all(tmp_, ec);
    TextTest::TearDown();
  }
  std::string scratch() {
    // The process id keeps test runs going on at the same time out of each other's folder.
    tmp_ = (std::filesystem::temp_directory_path() / ("orvane_fonts_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(tmp_);
    return tmp_;
  }
  std::string tmp_;
};

TEST_F(FontDirTest, NoReadableFontMeasuresSixAndDrawsNothing) {
  make(8);
  const std::string dir = scratch();
  // A damaged file under the expected name is as good as none.
  std::ofstream(dir + "/DejaVuSans.ttf") << "not a font at all";
  use(dir);
  fill8(kPaper);
  const std::vector<UInt8> before = snapshot();
  TextFont(geneva);
  TextSize(12);
  EXPECT_EQ(CharWidth('W'), 6);
  MoveTo(10, 30);
  DrawString(Str255("four"));
  EXPECT_EQ(snapshot(), before);
  Point pen;
  GetPen(&pen);
  // Four characters at the fallback advance of 6.
  EXPECT_EQ(pen.h, 10 + 24);
  FontInfo fi;
  GetFontInfo(&fi);
  EXPECT_GT(fi.ascent, 0);
  const Rect box = MakeRect(0, 0, 40, 100);
  // Nothing to compare here: the call only has to return when there is no font to wrap with.
  TETextBox("some words", 10, &box, teCenter);
}

TEST_F(FontDirTest, MissingFileFallsBackToAnyDejaVuFile) {
  // Asked before use() redirects the folder, as the file is copied from the normal one.
  const std::string mono = qdi::FontDirectory() + "/DejaVuSansMono.ttf";
  // Skips before make(), so world_ is still null and TearDown has no port to restore.
  if (!std::filesystem::exists(mono)) GTEST_SKIP() << "no " << mono;
  make(8);
  const std::string dir = scratch();
  std::filesystem::copy_file(mono, dir + "/DejaVuSansMono.ttf");
  use(dir);
  fill8(kPaper);
  PmForeColor(kInk);
  TextFont(times);
  TextSize(12);
  TextFace(bold);
  // Times is proportional, so equal widths show that the lone monospaced file took its place.
  EXPECT_EQ(CharWidth('i'), CharWidth('W'));
  MoveTo(10, 30);
  DrawString(Str255("drawn"));
  EXPECT_GT(count8(kInk), 20);
  TextFace(normal);
}

}  // namespace
