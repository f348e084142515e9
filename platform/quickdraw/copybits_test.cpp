/*
 * Drives CopyBits, CopyMask, CopyDeepMask, ScrollRect, UpdateGWorld and the PNG writers on worlds
 * of a few pixels, then reads the pixels back and compares them with worked-out values. A typical
 * test builds a source and a destination World, sets pixels by column and row, makes one call and
 * checks both the pixels that should change and those that should not. The current port is shared
 * state: its colours, op colour, highlight colour and clip alter what a copy does, so tests that
 * change them mostly hold a PortState or put the port back by hand. Copies made without setting
 * colours count on a port that draws black on white. Colour tables and regions are handles that
 * the test itself disposes of.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/testing/gworld.h"

namespace {

using qdtest::World;

// Index i is the grey of level i, so that an index is its own channel value.
CTabHandle greyLevels() {
  // Multiplying by 0x0101 puts the level in both bytes of a 16-bit channel: level 0x35 becomes
  // 0x3535, whose high byte is 0x35 again. Index 0 is therefore black and 255 white. The caller
  // disposes of the table.
  CTabHandle t = NewColorTable(256);
  for (int i = 0; i < 256; ++i) (**t).ctTable[i].rgb = RGBColor{UInt16(i * 0x0101), UInt16(i * 0x0101), UInt16(i * 0x0101)};
  return t;
}

// Entry order is pixel value: the first colour listed is index 0. The table has exactly as many
// entries as the list, and the caller must dispose of it.
CTabHandle tableOf(std::initializer_list<RGBColor> colours) {
  CTabHandle t = NewColorTable(SInt16(colours.size()));
  int i = 0;
  for (const RGBColor& c : colours) (**t).ctTable[i++].rgb = c;
  return t;
}

// Keeps the current port and its colours, and the transfer-mode colours, as they were.
struct PortState {
  // Taken by the member initialiser, before the constructor body reads the two colours, so all
  // three values belong to the same port.
  GrafPtr saved = GetQDPort();
  RGBColor fg, bg;
  PortState() {
    GetForeColor(&fg);
    GetBackColor(&bg);
  }
  ~PortState() {
    // The port has to go back first, because the colour calls after it act on whichever port is
    // current. In the other order the saved colours would land in the port the test had switched
    // to.
    SetPort(saved);
    RGBForeColor(&fg);
    RGBBackColor(&bg);
    // These two are not read beforehand but set to fixed values. The 0x7FFF grey is what makes the
    // pinned results in the mode tables come out as 127, or 0x7F per channel.
    RGBColor grey{0x7FFF, 0x7FFF, 0x7FFF}, white{0xFFFF, 0xFFFF, 0xFFFF};
    OpColor(&grey);
    HiliteColor(&white);
  }
};

// Equal rectangles mean no scaling and the null region no extra clipping, so the result depends
// only on the mode, the two pixels and the state of the port.
void copy1x1(const World& s, const World& d, SInt16 mode) {
  Rect r = MakeRect(0, 0, 1, 1);
  CopyBits(s.pm(), d.pm(), &r, &r, mode, nullptr);
}

// The values are raw pixels in the depth of the worlds under test: indices for 8 bits, 0xRRGGBB
// for 32 bits.
struct ModeCase {
  SInt16 mode;
  UInt32 src, dst, expected;
};

TEST(CopyBits, ModesOnIndexedPixels) {
  PortState keep;
  CTabHandle t = greyLevels();
  World s(8, MakeRect(0, 0, 1, 1), t), d(8, MakeRect(0, 0, 1, 1), t);
  // Boolean modes work on the index bits: srcBic clears the source's bits, 0x35 & ~0x0F = 0x30.
  // Arithmetic modes work on the grey levels, which equal the indices here: addOver wraps, 200 +
  // 100 - 256 = 44, while addPin stops at the op colour's 127. Subtraction is destination minus
  // source, so subOver gives 100 - 200 + 256 = 156 and subPin raises -100 to 127. Blend gives 149
  // and not 150 because the weight 0x7FFF is just under a half and the fraction is dropped.
  const ModeCase cases[] = {
      {srcCopy, 0x0F, 0x35, 0x0F},    {ditherCopy, 0x0F, 0x35, 0x0F}, {srcOr, 0x0F, 0x35, 0x3F},
      {srcXor, 0x0F, 0x35, 0x3A},     {srcBic, 0x0F, 0x35, 0x30},     {notSrcCopy, 0x0F, 0x35, 0xF0},
      {notSrcOr, 0x0F, 0x35, 0xF5},   {notSrcXor, 0x0F, 0x35, 0xC5},  {notSrcBic, 0x0F, 0x35, 0x05},
      {transparent, 0x0F, 0x35, 0x0F}, {transparent, 0xFF, 0x35, 0x35},  // 0xFF is the white background
      {addOver, 200, 100, 44},        {addPin, 200, 100, 127},        {addPin, 10, 20, 30},
      {subOver, 200, 100, 156},       {subPin, 200, 100, 127},        {subPin, 50, 200, 150},
      {adMax, 200, 100, 200},         {adMin, 200, 100, 100},         {blend, 200, 100, 149},
  };
  for (const auto& c : cases) {
    // Both pixels are set again for each case, since the copy before has overwritten the
    // destination.
    s.set(0, 0, c.src);
    d.set(0, 0, c.dst);
    copy1x1(s, d, c.mode);
    EXPECT_EQ(d.get(0, 0), c.expected) << "mode " << c.mode << " src " << c.src;
  }
  DisposeCTable(t);
}

TEST(CopyBits, ModesOnDirectPixels) {
  PortState keep;
  World s(32, MakeRect(0, 0, 1, 1)), d(32, MakeRect(0, 0, 1, 1));
  // With white as no ink, the Boolean modes act on the complements of the RGB values. srcOr thus
  // becomes an AND, 0x0000FF & 0xFF0000 = 0, and srcXor the complement of the XOR, ~(0x0000FF ^
  // 0xFF0000) = 0x00FF00. Blend moves from the destination towards the source by just under half
  // the difference, cut towards zero: red goes from 0x90 by -7 to 0x89, green from 0x10 by +7 to
  // 0x17.
  const ModeCase cases[] = {
      // Boolean modes: white is no ink, black full ink.
      {srcCopy, 0x0000FF, 0xFF0000, 0x0000FF},   {srcOr, 0x0000FF, 0xFF0000, 0x000000},
      {srcOr, 0xFFFFFF, 0x123456, 0x123456},     {srcXor, 0x0000FF, 0xFF0000, 0x00FF00},
      {srcXor, 0x000000, 0x123456, 0xEDCBA9},    {srcBic, 0x0000FF, 0xFF0000, 0xFFFF00},
      {srcBic, 0x000000, 0x123456, 0xFFFFFF},    {notSrcCopy, 0x0000FF, 0xFF0000, 0xFFFF00},
      {notSrcOr, 0x0000FF, 0xFF0000, 0xFF0000},  {notSrcXor, 0x0000FF, 0xFF0000, 0xFF00FF},
      {notSrcBic, 0x0000FF, 0xFF0000, 0xFF00FF}, {transparent, 0xFFFFFF, 0x123456, 0x123456},
      {transparent, 0x0000FF, 0x123456, 0x0000FF},
      // Arithmetic modes per channel.
      {addOver, 0x802010, 0x901020, 0x103030},   {addPin, 0x802010, 0x901020, 0x7F3030},
      {subOver, 0x802010, 0x901020, 0x10F010},   {subPin, 0x802010, 0x901020, 0x7F7F7F},
      {adMax, 0x802010, 0x901020, 0x902020},     {adMin, 0x802010, 0x901020, 0x801010},
      {blend, 0x802010, 0x901020, 0x891719},
  };
  for (const auto& c : cases) {
    s.set(0, 0, c.src);
    d.set(0, 0, c.dst);
    copy1x1(s, d, c.mode);
    EXPECT_EQ(d.get(0, 0), c.expected) << "mode " << c.mode << std::hex << " src " << c.src;
  }
}

// The op colour has three roles, taken separately for each channel: the source's weight in blend,
// the upper limit in addPin and the lower limit in subPin.
TEST(CopyBits, OpColorWeightsBlendAndLimitsAddPinAndSubPin) {
  PortState keep;
  World s(32, MakeRect(0, 0, 1, 1)), d(32, MakeRect(0, 0, 1, 1));
  // Full weight in red, none in green, half in blue.
  RGBColor w{0xFFFF, 0, 0x8000};
  OpColor(&w);
  s.set(0, 0, 0x40C0FF);
  d.set(0, 0, 0xC04000);
  copy1x1(s, d, blend);
  // Red takes the source's 0x40 whole, green keeps the destination's 0x40, and blue is half of
  // 0xFF, 127.5, cut to 0x7F.
  EXPECT_EQ(d.get(0, 0), 0x40407F);

  // The op colour is the limit; the highlight colour plays no part.
  RGBColor pin{0x8000, 0x8000, 0xFFFF}, hilite{0x1000, 0x1000, 0x1000};
  OpColor(&pin);
  HiliteColor(&hilite);
  s.set(0, 0, 0x802010);
  d.set(0, 0, 0x101020);
  copy1x1(s, d, addPin);
  // Only red reaches its limit: 0x80 + 0x10 = 0x90 is held at 0x80. Green and blue both add up to
  // 0x30, which also shows that the highlight colour's 0x10 is not used as a limit.
  EXPECT_EQ(d.get(0, 0), 0x803030);
  RGBColor floor{0x2000, 0x0000, 0x4000};
  OpColor(&floor);
  s.set(0, 0, 0x102030);
  d.set(0, 0, 0x604020);
  copy1x1(s, d, subPin);  // 50 20 -10, pinned below at 20 00 40
  EXPECT_EQ(d.get(0, 0), 0x502040);

  // Each port has its own: another port's op colour is its default grey.
  World other(32, MakeRect(0, 0, 1, 1));
  CGrafPtr here;
  GDHandle device;
  GetGWorld(&here, &device);
  // From here the current port is the new world's, although neither map in the copy belongs to it.
  // The op colour comes from the current port, not from the destination.
  SetGWorld(other.w, nullptr);
  s.set(0, 0, 0x802010);
  d.set(0, 0, 0x901020);
  copy1x1(s, d, addPin);
  // Red would be 0x110 and stops at the default grey's 0x7F. The floor set above in the first port
  // would have given another result.
  EXPECT_EQ(d.get(0, 0), 0x7F3030);
  SetGWorld(here, device);
  d.set(0, 0, 0x901020);
  s.set(0, 0, 0x102030);
  copy1x1(s, d, subPin);
  // Back in the first port its floor is still in force: red 0x90 - 0x10 = 0x80 stands, green falls
  // to -0x10 and is raised to 0, blue also falls to -0x10 and is raised to 0x40.
  EXPECT_EQ(d.get(0, 0), 0x800040);
}

// Colour pixels copied in a port that is not black on white are painted in
// its colours, as bit maps are: black takes the foreground, white the background.
TEST(CopyBits, SrcCopyOfColourPixelsPaintsInThePortColours) {
  PortState keep;
  CTabHandle bw = tableOf({{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}, {0x8000, 0x8000, 0x8000}});
  // The 8-bit and the 32-bit source hold the same three colours, so one list of expected pixels
  // serves both and shows that painting happens on the converted colour.
  World s8(8, MakeRect(0, 0, 1, 3), bw), s32(32, MakeRect(0, 0, 1, 3)), d(32, MakeRect(0, 0, 1, 3));
  const UInt32 src32[] = {0xFFFFFF, 0x000000, 0x808080};
  for (int h = 0; h < 3; ++h) {
    s8.set(h, 0, UInt32(h));
    s32.set(h, 0, src32[h]);
  }
  RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  RGBForeColor(&red);
  RGBBackColor(&blue);
  Rect r = MakeRect(0, 0, 1, 3);
  // White -> blue, black -> red, grey: its set bits from blue, its clear bits from red.
  const UInt32 painted[] = {0x0000FF, 0xFF0000, 0x7F0080};
  for (const World* s : {&s8, &s32}) {
    // Refilled so that the second source cannot pass on pixels left by the first.
    d.fill(0x123456);
    CopyBits(s->pm(), d.pm(), &r, &r, srcCopy, nullptr);
    for (int h = 0; h < 3; ++h) EXPECT_EQ(d.get(h, 0), painted[h]) << s->pm()->pixelSize << " bits, pixel " << h;
  }

  // Into an indexed world the indices are painted: all ones (black) takes the
  // foreground's index. Index 255 on 0 leaves them as they are, whatever the
  // colours of the table.
  CTabHandle grey = greyLevels();
  World i8(8, MakeRect(0, 0, 1, 3), grey), o8(8, MakeRect(0, 0, 1, 3), grey);
  for (int h = 0; h < 3; ++h) i8.set(h, 0, UInt32(0x0F + h));
  (**i8.pm()->pmTable).ctSeed = GetCTSeed();  // matched by colour, the same indices
  // With foreground 255 and background 0 the formula (i & 255) | (~i & 0) yields i, so this pair
  // must act as a plain copy.
  PmForeColor(255);
  PmBackColor(0);
  CopyBits(i8.pm(), o8.pm(), &r, &r, srcCopy, nullptr);
  for (int h = 0; h < 3; ++h) EXPECT_EQ(o8.get(h, 0), UInt32(0x0F + h));
  PmForeColor(0xF0);
  PmBackColor(0x03);
  CopyBits(i8.pm(), o8.pm(), &r, &r, srcCopy, nullptr);
  // Set bits of the index come from 0xF0 and clear bits from 0x03. Index 0x10 gives 0x10 | 0x03 =
  // 0x13, and 0x11 gives 0x10 | 0x02 = 0x12.
  for (int h = 0; h < 3; ++h) EXPECT_EQ(o8.get(h, 0), UInt32(((0x0F + h) & 0xF0) | (~(0x0F + h) & 0x03))) << h;

  // Index 255 on 0 in a table whose 255 is not black and whose entries repeat:
  // equal seeds still copy the indices, equal colours are not folded.
  CTabHandle dup = tableOf({{0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0}});
  (**dup).ctSize = 255;
  (**dup).ctTable[255].rgb = RGBColor{0, 0xFFFF, 0};
  World a(8, MakeRect(0, 0, 1, 3), dup), b(8, MakeRect(0, 0, 1, 3), dup);
  // Indices 1 and 2 are both red. A copy that matched colours would turn 2 into 1, the first of
  // equals, so the 2 is the pixel that tells the two ways apart.
  const UInt32 kept[] = {1, 2, 255};
  for (int h = 0; h < 3; ++h) a.set(h, 0, kept[h]);
  CGrafPtr port;
  GDHandle device;
  GetGWorld(&port, &device);
  SetGWorld(b.w, nullptr);  // the port's foreground is its table's green 255
  PmForeColor(255);
  PmBackColor(0);
  CopyBits(a.pm(), b.pm(), &r, &r, srcCopy, nullptr);
  // The port and device go back before the checks; the PortState then restores the colours of the
  // port it saved.
  SetGWorld(port, device);
  for (int h = 0; h < 3; ++h) EXPECT_EQ(b.get(h, 0), kept[h]) << h;
  DisposeCTable(dup);
  DisposeCTable(grey);
  DisposeCTable(bw);
}

// Hilite mode: where the source has ink, background pixels of the destination
// become the highlight colour and highlight pixels the background.
TEST(CopyBits, HiliteModeTradesBackgroundAndHighlight) {
  PortState keep;
  RGBColor yellow{0xFFFF, 0xFFFF, 0};
  // The highlight colour must differ from the port's background, which is taken to be white here,
  // or the trade would not show.
  HiliteColor(&yellow);
  World s(1, MakeRect(0, 0, 1, 4)), d(32, MakeRect(0, 0, 1, 4));
  // One pixel for each outcome: background under ink, highlight under ink, another colour under
  // ink, which must stay, and background without ink, which must stay too.
  const UInt32 before[] = {0xFFFFFF, 0xFFFF00, 0x123456, 0xFFFFFF};
  for (int h = 0; h < 4; ++h) {
    s.set(h, 0, h < 3 ? 1 : 0);
    d.set(h, 0, before[h]);
  }
  Rect r = MakeRect(0, 0, 1, 4);
  CopyBits(s.pm(), d.pm(), &r, &r, hilite, nullptr);
  const UInt32 after[] = {0xFFFF00, 0xFFFFFF, 0x123456, 0xFFFFFF};
  for (int h = 0; h < 4; ++h) EXPECT_EQ(d.get(h, 0), after[h]) << h;
}

TEST(CopyBits, ArithmeticModesOnIndexedPixelsGoBackToTheNearestIndex) {
  PortState keep;
  // Four colours: arithmetic on red and green lands on the yellow entry.
  CTabHandle t = tableOf({{0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0xFFFF, 0xFFFF, 0}, {0, 0, 0}});
  World s(8, MakeRect(0, 0, 1, 1), t), d(8, MakeRect(0, 0, 1, 1), t);
  s.set(0, 0, 1);
  d.set(0, 0, 2);
  RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  // The default grey would hold red plus green at 0x7F7F00; with white as the limit the sum stays
  // at 0xFFFF00, which is exactly entry 3.
  OpColor(&white);  // no limit
  copy1x1(s, d, addPin);
  EXPECT_EQ(d.get(0, 0), 3u);
  // The addPin copy left 3 here, so the green has to be put back. The minimum of red and green is
  // zero in each channel, which is the black entry 4.
  d.set(0, 0, 2);
  copy1x1(s, d, adMin);
  EXPECT_EQ(d.get(0, 0), 4u);
  DisposeCTable(t);
}

TEST(CopyBits, ConvertsIndexedToDirectThroughTheSourceTable) {
  CTabHandle t = tableOf({{0xFFFF, 0xFFFF, 0xFFFF}, {0x1234, 0x5678, 0x9ABC}, {0, 0, 0}});
  World s(8, MakeRect(0, 0, 1, 3), t), d(32, MakeRect(0, 0, 1, 3));
  for (int h = 0; h < 3; ++h) s.set(h, 0, UInt32(h));
  Rect r = MakeRect(0, 0, 1, 3);
  CopyBits(s.pm(), d.pm(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(d.get(0, 0), 0xFFFFFFu);
  // A 32-bit pixel keeps the high byte of each 16-bit channel: 0x1234, 0x5678, 0x9ABC become 0x12,
  // 0x56, 0x9A.
  EXPECT_EQ(d.get(1, 0), 0x12569Au);
  EXPECT_EQ(d.get(2, 0), 0x000000u);
  DisposeCTable(t);
}

TEST(CopyBits, ConvertsDirectToTheNearestIndex) {
  // Entry 4 repeats entry 2: the first of equals wins.
  CTabHandle t = tableOf({{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0x8080, 0x8080, 0x8080}, {0xFFFF, 0, 0}});
  // Near misses and exact colours are mixed: 0xFE0101 is closest to the red entry, 0x7F7F80 to the
  // grey 0x808080. The exact red 0xFF0000 fits entries 2 and 4 equally well and must give 2.
  const UInt32 pixels[] = {0xFE0101, 0x7F7F80, 0x101010, 0xF0F0F0, 0xFF0000, 0xFE0101, 0x7F7F80, 0x101010};
  const UInt32 expected[] = {2, 3, 0, 1, 2, 2, 3, 0};
  World s(32, MakeRect(0, 0, 2, 8)), d(8, MakeRect(0, 0, 2, 8), t);
  // Two rows so that repeated colours come from the cache.
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 8; ++h) s.set(h, v, pixels[h]);
  Rect r = MakeRect(0, 0, 2, 8);
  CopyBits(s.pm(), d.pm(), &r, &r, srcCopy, nullptr);
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 8; ++h) EXPECT_EQ(d.get(h, v), expected[h]) << h << "," << v;
  DisposeCTable(t);
}

TEST(CopyBits, IndexedToIndexedKeepsIndicesWhenSeedsAreEqual) {
  // Entries 1 and 2 are the same red: equal seeds must not fold them.
  CTabHandle t = tableOf({{0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0}, {0, 0, 0}});
  World s(8, MakeRect(0, 0, 1, 4), t), same(8, MakeRect(0, 0, 1, 4), t);
  // Guards the premise of the test: the indices are kept only because the seeds agree.
  ASSERT_EQ((**s.pm()->pmTable).ctSeed, (**same.pm()->pmTable).ctSeed);
  for (int h = 0; h < 4; ++h) s.set(h, 0, UInt32(h));
  Rect r = MakeRect(0, 0, 1, 4);
  CopyBits(s.pm(), same.pm(), &r, &r, srcCopy, nullptr);
  for (int h = 0; h < 4; ++h) EXPECT_EQ(same.get(h, 0), UInt32(h));

  // A different table, in another order: colours are matched.
  CTabHandle u = tableOf({{0, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}});
  World other(8, MakeRect(0, 0, 1, 4), u);
  // With equal seeds the second copy would keep the indices and never look at the colours.
  ASSERT_NE((**s.pm()->pmTable).ctSeed, (**other.pm()->pmTable).ctSeed);
  CopyBits(s.pm(), other.pm(), &r, &r, srcCopy, nullptr);
  // White is entry 2 in the new table, both reds fall on entry 1, and black is entry 0.
  const UInt32 expected[] = {2, 1, 1, 0};
  for (int h = 0; h < 4; ++h) EXPECT_EQ(other.get(h, 0), expected[h]) << h;
  DisposeCTable(t);
  DisposeCTable(u);
}

TEST(CopyBits, IndexedToAnotherTableIsThePerPixelNearestIndex) {
  // Tables of 256 and of 40 entries with repeated colours, colours the other
  // lacks and greys in both, scaled and unscaled: every pixel is the search's.
  auto made = [](int n, UInt32 seed) {
    // Deterministic in n and seed, so a failure can be repeated. Greys rise over the whole range
    // whatever n is; every seventh entry, from 3, takes a generated colour instead.
    CTabHandle t = NewColorTable(SInt16(n));
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      const UInt16 g = UInt16((i * 0x0101 * 256 / n) & 0xFFFF);
      RGBColor c{g, g, g};
      if (i % 7 == 3) c = RGBColor{UInt16(seed >> 8), UInt16(seed >> 4), UInt16(seed)};
      // Entry i / 2 is already filled because i is at least 5 here. This line comes last, so it
      // wins where both conditions hold: entry 38 repeats entry 19 and drops its generated colour.
      if (i % 11 == 5) c = (**t).ctTable[i / 2].rgb;
      (**t).ctTable[i].rgb = c;
    }
    // The entries were written straight into the handle, so QuickDraw has to be told that the
    // table has changed.
    CTabChanged(t);
    return t;
  };
  for (int n : {256, 40}) {
    CTabHandle a = made(256, 7), b = made(n, 99);
    // The destination has room for two results: rows 0 to 15 for the unscaled copy, rows 16 to 31
    // for the one squeezed to half width.
    World s(8, MakeRect(0, 0, 16, 16), a), d(8, MakeRect(0, 0, 32, 16), b);
    // The 256 pixels hold each index once, so every entry of the source table is looked up.
    for (int v = 0; v < 16; ++v)
      for (int h = 0; h < 16; ++h) s.set(h, v, UInt32(v * 16 + h));
    Rect sr = MakeRect(0, 0, 16, 16), dr = MakeRect(0, 0, 16, 16), big = MakeRect(16, 0, 32, 8);
    CopyBits(s.pm(), d.pm(), &sr, &dr, srcCopy, nullptr);
    CopyBits(s.pm(), d.pm(), &sr, &big, srcCopy, nullptr);
    for (int v = 0; v < 16; ++v)
      for (int h = 0; h < 16; ++h)
        ASSERT_EQ(d.get(h, v), UInt32(NearestIndex(b, (**a).ctTable[v * 16 + h].rgb))) << n << ": " << h << "," << v;
    // Sixteen columns go into eight, so destination column h shows source column 2h, while the
    // rows map one to one.
    for (int v = 16; v < 32; ++v)
      for (int h = 0; h < 8; ++h)
        ASSERT_EQ(d.get(h, v), UInt32(NearestIndex(b, (**a).ctTable[(v - 16) * 16 + 2 * h].rgb))) << n << ": " << h << "," << v;
    DisposeCTable(a);
    DisposeCTable(b);
  }
}

TEST(CopyBits, OneBitSourcesDrawInThePortColours) {
  PortState keep;
  World s(1, MakeRect(0, 0, 1, 4)), d(32, MakeRect(0, 0, 1, 4));
  // Only pixels 1 and 3 are set; 0 and 2 rely on a new World starting with clear bits.
  s.set(1, 0, 1);
  s.set(3, 0, 1);
  RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  RGBForeColor(&red);
  RGBBackColor(&blue);
  Rect r = MakeRect(0, 0, 1, 4);
  CopyBits(s.pm(), d.pm(), &r, &r, srcCopy, nullptr);
  const UInt32 copied[] = {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000};
  for (int h = 0; h < 4; ++h) EXPECT_EQ(d.get(h, 0), copied[h]) << h;

  // Black on white with srcOr: clear bits leave the destination alone.
  RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  // Green is neither of the port's colours, so an untouched pixel can be told from one painted
  // with the background.
  d.fill(0x00FF00);
  CopyBits(s.pm(), d.pm(), &r, &r, srcOr, nullptr);
  const UInt32 ored[] = {0x00FF00, 0x000000, 0x00FF00, 0x000000};
  for (int h = 0; h < 4; ++h) EXPECT_EQ(d.get(h, 0), ored[h]) << h;
}

TEST(CopyBits, OneBitDestinations) {
  // Ten pixels take more than one byte of a bit map, so the copy has to carry on across a byte
  // boundary.
  World s(32, MakeRect(0, 0, 1, 10)), d(1, MakeRect(0, 0, 1, 10));
  for (int h = 0; h < 10; ++h) s.set(h, 0, h % 3 ? 0xFFFFFF : 0x202020);
  Rect r = MakeRect(0, 0, 1, 10);
  CopyBits(s.pm(), d.pm(), &r, &r, srcCopy, nullptr);
  // Dark pixels become 1 and white ones 0. The 0x202020 is not pure black, so it has to be matched
  // to the nearer of the two.
  for (int h = 0; h < 10; ++h) EXPECT_EQ(d.get(h, 0), h % 3 ? 0u : 1u) << h;
  // The same picture is XORed onto itself: 1 ^ 1 and 0 ^ 0 both leave 0, so the whole row must be
  // clear.
  CopyBits(s.pm(), d.pm(), &r, &r, srcXor, nullptr);
  for (int h = 0; h < 10; ++h) EXPECT_EQ(d.get(h, 0), 0u) << h;
}

struct ScaleCase {
  int srcWidth, dstWidth;
  std::vector<UInt32> expected;  // the source column of each destination column
};

TEST(CopyBits, ScalesByNearestSample) {
  // Destination position x samples source position x * srcWidth / dstWidth, rounded down. For 8 to
  // 3 these are 0, 8/3 = 2 and 16/3 = 5; for 3 to 7, position 3 gives 9/7 = 1.
  const ScaleCase cases[] = {
      {4, 8, {0, 0, 1, 1, 2, 2, 3, 3}},
      {3, 7, {0, 0, 0, 1, 1, 2, 2}},
      {8, 3, {0, 2, 5}},
      {5, 5, {0, 1, 2, 3, 4}},
  };
  CTabHandle t = greyLevels();
  for (const auto& c : cases) {
    // The same mapping horizontally in an 8-bit copy and vertically in an
    // 8 -> 32 copy.
    World s(8, MakeRect(0, 0, c.srcWidth, c.srcWidth), t);
    // The value holds the row in its high four bits and the column in its low four. The largest
    // source has 8 rows and columns, so the top value is 119 and fits an index.
    for (int v = 0; v < c.srcWidth; ++v)
      for (int h = 0; h < c.srcWidth; ++h) s.set(h, v, UInt32(16 * v + h));
    World d8(8, MakeRect(0, 0, 1, c.dstWidth), t);
    Rect dr8 = MakeRect(0, 0, 1, c.dstWidth);
    Rect sr8 = MakeRect(0, 0, 1, c.srcWidth);
    CopyBits(s.pm(), d8.pm(), &sr8, &dr8, srcCopy, nullptr);
    // Here dstWidth is the height. The source is column 0 alone, stretched to two columns, so row
    // x shows the grey 16 times the sampled row.
    World d32(32, MakeRect(0, 0, c.dstWidth, 2));
    Rect dr32 = MakeRect(0, 0, c.dstWidth, 2);
    Rect sr32 = MakeRect(0, 0, c.srcWidth, 1);
    CopyBits(s.pm(), d32.pm(), &sr32, &dr32, srcCopy, nullptr);
    for (int x = 0; x < c.dstWidth; ++x) {
      EXPECT_EQ(d8.get(x, 0), c.expected[x]) << c.srcWidth << "->" << c.dstWidth << " at " << x;
      UInt32 g = 16 * c.expected[x];
      EXPECT_EQ(d32.get(0, x), (g << 16) | (g << 8) | g) << c.srcWidth << "->" << c.dstWidth << " row " << x;
    }
  }
  DisposeCTable(t);
}

TEST(CopyBits, PartsMappingOutsideTheSourceAreNotDrawn) {
  World s(32, MakeRect(10, 10, 12, 14)), d(32, MakeRect(0, 0, 2, 8));
  // Row 11 holds the values of row 10 plus 0x100, so a pixel taken from the wrong row or column
  // shows up as a wrong value.
  for (int h = 10; h < 14; ++h) s.set(h, 10, UInt32(h)), s.set(h, 11, UInt32(h + 0x100));
  d.fill(0xABCDEF);
  // The source rectangle starts two columns left of the source's bounds.
  Rect sr = MakeRect(10, 8, 12, 14), dr = MakeRect(0, 0, 2, 6);
  CopyBits(s.pm(), d.pm(), &sr, &dr, srcCopy, nullptr);
  // Source columns 8 and 9 do not exist, so destination columns 0 and 1 keep the fill. Column 2
  // gets source column 10 and so on to 13; columns 6 and 7 lie outside the destination rectangle.
  const UInt32 row0[] = {0xABCDEF, 0xABCDEF, 10, 11, 12, 13, 0xABCDEF, 0xABCDEF};
  for (int h = 0; h < 8; ++h) {
    EXPECT_EQ(d.get(h, 0), row0[h]) << h;
    EXPECT_EQ(d.get(h, 1), row0[h] == 0xABCDEF ? row0[h] : row0[h] + 0x100) << h;
  }
}

TEST(CopyBits, ClipsToTheDestinationBoundsAndTheMaskRegion) {
  World s(32, MakeRect(0, 0, 8, 8)), d(32, MakeRect(-2, -2, 4, 4));
  s.fill(0x112233);
  d.fill(0xFFFFFF);
  // A destination rectangle hanging over every edge of the destination.
  Rect sr = MakeRect(0, 0, 8, 8), dr = MakeRect(-4, -4, 4, 4);
  RgnHandle a = NewRgn(), b = NewRgn();
  // SetRectRgn takes left, top, right, bottom, unlike MakeRect with top, left, bottom, right.
  SetRectRgn(a, -2, -2, 0, 0);
  // This rectangle reaches past the destination's edge at 4, so the region alone would not keep
  // the copy inside the map; the bounds must cut it as well.
  SetRectRgn(b, 2, 2, 9, 9);
  UnionRgn(a, b, a);
  CopyBits(s.pm(), d.pm(), &sr, &dr, srcCopy, a);
  for (int v = -2; v < 4; ++v)
    for (int h = -2; h < 4; ++h) {
      bool inside = (h < 0 && v < 0) || (h >= 2 && v >= 2);
      EXPECT_EQ(d.get(h, v), inside ? 0x112233u : 0xFFFFFFu) << h << "," << v;
    }
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST(CopyBits, ClipsToTheCurrentPortWhenDrawingIntoItsPixels) {
  PortState keep;
  World s(32, MakeRect(0, 0, 6, 6)), d(32, MakeRect(0, 0, 6, 6));
  s.fill(0x445566);
  d.fill(0xFFFFFF);
  SetPort(d.w);
  Rect clip = MakeRect(1, 1, 3, 4);
  ClipRect(&clip);
  // The same pixels seen through a map with other bounds, as a window
  // sees the shared screen: the clip follows the pixels.
  PixMap view = *d.pm();
  // Only the bounds of the copied record change. It still refers to d's pixels, so column 20, row
  // 10 of the view is column 0, row 0 of d, and the port's clip has to be shifted by the same
  // amount.
  view.bounds = MakeRect(10, 20, 16, 26);
  Rect sr = MakeRect(0, 0, 6, 6), dr = MakeRect(10, 20, 16, 26);
  CopyBits(s.pm(), &view, &sr, &dr, srcCopy, nullptr);
  for (int v = 0; v < 6; ++v)
    for (int h = 0; h < 6; ++h) {
      bool inside = h >= 1 && h < 4 && v >= 1 && v < 3;
      EXPECT_EQ(d.get(h, v), inside ? 0x445566u : 0xFFFFFFu) << h << "," << v;
    }
  // Another port's pixels are not clipped by this port.
  World other(32, MakeRect(0, 0, 6, 6));
  CopyBits(s.pm(), other.pm(), &sr, &sr, srcCopy, nullptr);
  // Pixel (5, 5) lies outside the clip rectangle, so it is painted only if the clip is left out
  // for this destination.
  EXPECT_EQ(other.get(5, 5), 0x445566u);
}

TEST(CopyBits, OverlappingCopiesWithinOneMap) {
  struct Shift {
    int dh, dv;
  };
  // The directions matter because source and destination overlap. Going down or right, a copy in
  // plain forward order would overwrite pixels before reading them; going up or left, a backward
  // one would. The shift {-3, 2} also puts the block's left column at -1, off the map, where it
  // must be clipped.
  const Shift shifts[] = {{1, 1}, {-1, -1}, {2, -1}, {-3, 2}, {0, 1}, {1, 0}};
  for (int depth : {8, 32}) {
    for (const auto& sh : shifts) {
      World m(depth, MakeRect(0, 0, 8, 8));
      // All 64 values differ and none is zero, so a pixel read after it was overwritten cannot
      // pass for the right one.
      auto value = [](int h, int v) { return UInt32(v * 8 + h + 1); };
      for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 8; ++h) m.set(h, v, value(h, v));
      Rect sr = MakeRect(2, 2, 6, 6);
      Rect dr = sr;
      OffsetRect(&dr, SInt16(sh.dh), SInt16(sh.dv));
      CopyBits(m.pm(), m.pm(), &sr, &dr, srcCopy, nullptr);
      for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 8; ++h) {
          bool moved = PtInRect(MakePoint(v, h), &dr);
          // Inside the moved rectangle a pixel must hold the original value from the place it came
          // from; elsewhere it must be untouched, including the part of the source that was not
          // covered.
          UInt32 want = moved ? value(h - sh.dh, v - sh.dv) : value(h, v);
          EXPECT_EQ(m.get(h, v), want) << depth << " shift " << sh.dh << "," << sh.dv << " at " << h << "," << v;
        }
    }
  }
}

TEST(CopyBits, CopyMaskCopiesWhereTheMaskIsSet) {
  for (int maskDepth : {1, 8, 32}) {
    World s(32, MakeRect(0, 0, 2, 6)), d(32, MakeRect(0, 0, 2, 6)), m(maskDepth, MakeRect(0, 0, 2, 6));
    s.fill(0x0000FF);
    d.fill(0x00FF00);
    // Set: 1 in a bit map, non-zero in an indexed map, not white in a direct map.
    UInt32 on = maskDepth == 1 ? 1 : maskDepth == 8 ? 7 : 0xFFFFFE;
    UInt32 off = maskDepth == 32 ? 0xFFFFFF : 0;
    for (int v = 0; v < 2; ++v)
      for (int h = 0; h < 6; ++h) m.set(h, v, (h + v) % 2 ? on : off);
    Rect r = MakeRect(0, 0, 2, 6);
    CopyMask(s.pm(), m.pm(), d.pm(), &r, &r, &r);
    for (int v = 0; v < 2; ++v)
      for (int h = 0; h < 6; ++h)
        EXPECT_EQ(d.get(h, v), (h + v) % 2 ? 0x0000FFu : 0x00FF00u) << "mask depth " << maskDepth << " at " << h << "," << v;
  }
}

TEST(CopyBits, CopyDeepMaskAppliesModeMaskAndRegion) {
  World s(32, MakeRect(0, 0, 1, 4)), d(32, MakeRect(0, 0, 1, 4)), m(1, MakeRect(0, 0, 1, 4));
  s.fill(0x000000);
  d.fill(0x123456);
  m.set(0, 0, 1);
  m.set(1, 0, 1);
  m.set(2, 0, 1);
  RgnHandle rgn = NewRgn();
  // The region covers columns 1 to 3 and the mask sets 0 to 2, so only columns 1 and 2 pass both.
  // Column 0 fails the region alone and column 3 the mask alone.
  SetRectRgn(rgn, 1, 0, 4, 1);
  Rect r = MakeRect(0, 0, 1, 4);
  CopyDeepMask(s.pm(), m.pm(), d.pm(), &r, &r, &r, srcXor, rgn);
  // In XOR a black source inverts the destination: ~0x123456 is 0xEDCBA9 in 24 bits.
  const UInt32 expected[] = {0x123456, 0xEDCBA9, 0xEDCBA9, 0x123456};
  for (int h = 0; h < 4; ++h) EXPECT_EQ(d.get(h, 0), expected[h]) << h;
  DisposeRgn(rgn);
}

TEST(CopyBits, RefusesBadArgumentsWithoutTouchingPixels) {
  World s(32, MakeRect(0, 0, 2, 2)), d(32, MakeRect(0, 0, 2, 2));
  // Black on white, so a single pixel drawn by any of the calls below would show.
  s.fill(0x000000);
  d.fill(0xFFFFFF);
  Rect r = MakeRect(0, 0, 2, 2), empty = MakeRect(1, 1, 1, 1);
  // The copied record refers to the same pixels as d, so the check at the end covers the call that
  // draws through it as well.
  PixMap broken = *d.pm();
  broken.rowBytes = 4;  // too short for two pixels
  PixMap odd = *s.pm();
  // A depth of 16 is one that CopyBits is expected to refuse, not convert.
  odd.pixelSize = 16;
  CopyBits(s.pm(), &broken, &r, &r, srcCopy, nullptr);
  CopyBits(&odd, d.pm(), &r, &r, srcCopy, nullptr);
  CopyBits(s.pm(), d.pm(), &empty, &r, srcCopy, nullptr);
  CopyBits(s.pm(), d.pm(), nullptr, &r, srcCopy, nullptr);
  CopyBits(nullptr, d.pm(), &r, &r, srcCopy, nullptr);
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 2; ++h) EXPECT_EQ(d.get(h, v), 0xFFFFFFu);
}

// The region of a list of rectangles.
RgnHandle rectsRgn(std::initializer_list<Rect> rects) {
  RgnHandle all = NewRgn(), one = NewRgn();
  for (const Rect& r : rects) {
    RectRgn(one, &r);
    UnionRgn(all, one, all);
  }
  DisposeRgn(one);
  return all;
}

TEST(ScrollRect, MovesPixelsAndReportsTheVacatedArea) {
  PortState keep;
  struct Case {
    int dh, dv;
    Rect clip;
    std::vector<Rect> vacated;
  };
  const Rect r = MakeRect(1, 1, 7, 7);
  // Moving by 2, -1 leaves the two left columns and the bottom row without a source. They are
  // listed as rows 1 to 5 of columns 1 and 2 plus the whole of row 6, which makes the L shape from
  // two rectangles that do not overlap.
  const Case cases[] = {
      {2, -1, MakeRect(-100, -100, 100, 100), {MakeRect(1, 1, 6, 3), MakeRect(6, 1, 7, 7)}},
      {-1, 2, MakeRect(-100, -100, 100, 100), {MakeRect(1, 1, 3, 7), MakeRect(3, 6, 7, 7)}},
      // A clip cuts the area: rows the move brings in from under the clip are vacated too.
      {0, 2, MakeRect(0, 0, 5, 8), {MakeRect(1, 1, 3, 7)}},
      {0, -2, MakeRect(0, 0, 5, 8), {MakeRect(3, 1, 5, 7)}},
  };
  for (const auto& c : cases) {
    World w(32, MakeRect(0, 0, 8, 8));
    // Row in the red byte, column plus one in the blue: each pixel is unique and none is white,
    // the colour expected in the vacated area.
    auto value = [](int h, int v) { return UInt32(0x010000 * v + h + 1); };
    for (int v = 0; v < 8; ++v)
      for (int h = 0; h < 8; ++h) w.set(h, v, value(h, v));
    SetPort(w.w);
    ClipRect(&c.clip);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    // ScrollRect fills what it vacates with the background colour, which the check below expects
    // to be white.
    RGBBackColor(&white);
    RgnHandle upd = NewRgn();
    ScrollRect(&r, SInt16(c.dh), SInt16(c.dv), upd);

    RgnHandle want = NewRgn();
    for (const Rect& v : c.vacated) {
      RgnHandle one = rectsRgn({v});
      UnionRgn(want, one, want);
      DisposeRgn(one);
    }
    EXPECT_TRUE(EqualRgn(upd, want)) << c.dh << "," << c.dv;
    Rect area;
    // Pixels can change only where the rectangle and the clip meet. With the clip ending at row 5
    // and a move of -2, the area is rows 1 to 4; rows 3 and 4 would come from 5 and 6, outside it,
    // so they count as vacated.
    SectRect(&r, &c.clip, &area);
    for (int v = 0; v < 8; ++v)
      for (int h = 0; h < 8; ++h) {
        Point p = MakePoint(v, h);
        UInt32 expect = value(h, v);
        // The vacated test comes first because those pixels lie in the area too; as moved pixels
        // they would be expected to hold values from outside it.
        if (PtInRgn(p, want)) expect = 0xFFFFFF;
        else if (PtInRect(p, &area)) expect = value(h - c.dh, v - c.dv);
        EXPECT_EQ(w.get(h, v), expect) << "scroll " << c.dh << "," << c.dv << " at " << h << "," << v;
      }
    DisposeRgn(upd);
    DisposeRgn(want);
  }
}

// Reads a PNG back as 8-bit RGB.
std::vector<UInt8> readPNG(const std::string& path, UInt32& w, UInt32& h) {
  // libpng's simplified reader requires the structure to be zeroed and its version set before the
  // first call.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
  // Must be set before the buffer is sized, since PNG_IMAGE_SIZE works from the format as well as
  // the dimensions.
  img.format = PNG_FORMAT_RGB;
  std::vector<UInt8> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return {};
  w = img.width;
  h = img.height;
  return px;
}

std::string tempPath(const char* name) {
  // An unset and an empty TMPDIR both fall back to /tmp. The process id in the name keeps test
  // processes that run at the same time from sharing a file.
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/orvane_cb_" + std::to_string(getpid()) + "_" + name;
}

TEST(PNG, WritesEachDepthAndReadsBack) {
  CTabHandle t = tableOf({{0xFFFF, 0xFFFF, 0xFFFF}, {0x1200, 0x3400, 0x5600}, {0, 0, 0}});
  World w32(32, MakeRect(0, 0, 2, 5)), w8(8, MakeRect(0, 0, 2, 5), t), w1(1, MakeRect(0, 0, 2, 13));
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 5; ++h) {
      // The largest value is 5 * 0x102030 + 1 = 0x50A0F1, so no channel carries into the next.
      w32.set(h, v, UInt32(0x102030 * (h + 1) + v));
      w8.set(h, v, UInt32((h + v) % 3));
    }
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 13; ++h) w1.set(h, v, (h + v) % 2);

  auto rgbAt = [](const std::vector<UInt8>& px, UInt32 w, int h, int v) {
    // Relies on the packed rows of readPNG: pixel (h, v) begins at byte (v * w + h) * 3.
    const UInt8* p = &px[(size_t(v) * w + h) * 3];
    return (UInt32(p[0]) << 16) | (UInt32(p[1]) << 8) | p[2];
  };
  std::string path = tempPath("out.png");
  UInt32 w = 0, h = 0;

  ASSERT_TRUE(WritePixMapPNG(w32.pm(), nullptr, path.c_str()));
  auto px = readPNG(path, w, h);
  ASSERT_EQ(w, 5u);
  ASSERT_EQ(h, 2u);
  for (int v = 0; v < 2; ++v)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(rgbAt(px, w, x, v), w32.get(x, v));

  const UInt32 colours[] = {0xFFFFFF, 0x123456, 0x000000};
  ASSERT_TRUE(WritePixMapPNG(w8.pm(), nullptr, path.c_str()));
  px = readPNG(path, w, h);
  ASSERT_EQ(w, 5u);
  for (int v = 0; v < 2; ++v)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(rgbAt(px, w, x, v), colours[w8.get(x, v)]);

  // An area that does not start on a byte boundary of the bit map.
  Rect area = MakeRect(1, 3, 2, 12);
  ASSERT_TRUE(WritePixMapPNG(w1.pm(), &area, path.c_str()));
  px = readPNG(path, w, h);
  ASSERT_EQ(w, 9u);
  ASSERT_EQ(h, 1u);
  // Column x of the picture is column x + 3 of the bit map's row 1, and a set bit is written as
  // black.
  for (int x = 0; x < 9; ++x) EXPECT_EQ(rgbAt(px, w, x, 0), w1.get(x + 3, 1) ? 0u : 0xFFFFFFu) << x;

  // A port writes its port rectangle.
  ASSERT_TRUE(WritePortPNG(w32.w, path.c_str()));
  px = readPNG(path, w, h);
  EXPECT_EQ(w, 5u);
  std::remove(path.c_str());
  DisposeCTable(t);
}

TEST(PNG, FailsForAnUnwritablePathOrEmptyArea) {
  World w(32, MakeRect(0, 0, 2, 2));
  EXPECT_FALSE(WritePixMapPNG(w.pm(), nullptr, "/nonexistent-folder/sub/out.png"));
  Rect outside = MakeRect(10, 10, 20, 20);
  std::string path = tempPath("never.png");
  EXPECT_FALSE(WritePixMapPNG(w.pm(), &outside, path.c_str()));
  // An area that misses the map must fail before a file is created, so not even an empty one may
  // be left behind.
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  EXPECT_FALSE(WritePixMapPNG(nullptr, nullptr, path.c_str()));
}

}  // namespace

// A world of the same size given a new origin keeps its pixels and answers
// in the new coordinates.
TEST(GWorlds, UpdateToANewOriginMovesTheBounds) {
  World w(8, MakeRect(0, 0, 4, 6));
  w.set(2, 1, 77);
  const Rect moved = MakeRect(10, 20, 14, 26);
  // The world is passed by address, as UpdateGWorld may put another pointer there. Later lines
  // therefore read w.w again instead of keeping a copy.
  GWorldFlags f = UpdateGWorld(&w.w, 8, &moved, nullptr, nullptr, 0);
  EXPECT_FALSE(f & gwFlagErr);
  Rect b;
  GetPixBounds(GetGWorldPixMap(w.w), &b);
  // The origin is held in two places, the pixel map's bounds and the port's rectangle. Both must
  // move, or drawing and pixel access would disagree about where a pixel is.
  EXPECT_EQ(b, moved);
  EXPECT_EQ(w.w->portRect, moved);
  // The origin moved by 20 columns and 10 rows, so the pixel set at column 2, row 1 is now found
  // at 22, 11.
  EXPECT_EQ(w.get(22, 11), 77u);
  // Drawing in the new coordinates lands in the world.
  CGrafPtr port;
  GDHandle device;
  GetGWorld(&port, &device);
  SetGWorld(w.w, nullptr);
  // Sets the index in the world's own port, so it has to follow SetGWorld and leaves the port that
  // was current before unchanged.
  PmForeColor(5);
  // A single pixel, the last column and row of the new bounds, where an offset wrong by one would
  // miss the world.
  Rect dot = MakeRect(13, 25, 14, 26);
  PaintRect(&dot);
  SetGWorld(port, device);
  EXPECT_EQ(w.get(25, 13), 5u);
}
