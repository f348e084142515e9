/*
 * Checks the resource-template parsers on well-formed samples, on cut-down copies and on
 * hand-built byte strings with counts or offsets that do not fit. The good samples come straight
 * from GetResource and are compared field by field. The damaging tests copy the bytes into a
 * vector, alter or shorten them there and wrap the result in a new handle, so the loaded resource
 * keeps its contents. The last test goes further than parsing: it builds an offscreen world from a
 * parsed colour table and copies pixels out of it.
 */
#include "platform/resources/templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/resources/resources.h"

namespace {

// EXPECT_NE records a failure but does not stop the test, so a missing resource still reaches the
// parser as a null handle and the caller's ASSERT_TRUE ends the test there. The array parameter
// takes exactly four characters plus the terminator.
Handle sample(const char (&type)[5]) {
  Handle h = GetResource(FOUR_CHAR(type), 28000);
  EXPECT_NE(h, nullptr) << type;
  return h;
}

// The caller owns the new handle and must dispose of it. An empty vector skips the copy, because
// its data() may be null, and gives a handle of size 0.
Handle bytesHandle(const std::vector<UInt8>& b) {
  Handle h = NewHandle(Size(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// Makes an independent copy, so a test can cut or patch the bytes without touching the handle's
// block. The handle must not be null, since it is dereferenced at once.
std::vector<UInt8> bytesOf(Handle h) {
  return std::vector<UInt8>(reinterpret_cast<UInt8*>(*h), reinterpret_cast<UInt8*>(*h) + GetHandleSize(h));
}

}  // namespace

// The sample resources of resources/test/sample.r, read back through the parsers.
TEST(Templates, MenuWithKeysMarksStylesAndSubmenu) {
  MenuTemplate m;
  ASSERT_TRUE(ParseMenuTemplate(sample("MENU"), m));
  EXPECT_EQ(m.menuID, 28000);
  EXPECT_EQ(m.title, "Fichier");
  EXPECT_TRUE(m.enabled);
  // ASSERT rather than EXPECT: the lines below index up to items[4] and would read out of bounds
  // on a shorter list.
  ASSERT_EQ(m.items.size(), 5u);
  EXPECT_EQ(m.items[0].text, "Open\xC9");
  EXPECT_EQ(m.items[0].key, 'O');
  EXPECT_TRUE(m.items[0].enabled);
  EXPECT_FALSE(m.items[1].enabled);
  EXPECT_EQ(m.items[2].text, "-");
  EXPECT_FALSE(m.items[2].enabled);
  // A key of 0x1B marks an item with a submenu, and the submenu's menu ID then comes from the mark
  // byte. The last item has an ordinary mark, 0x12, and so its submenu must stay 0.
  EXPECT_EQ(m.items[3].key, 0x1B);
  EXPECT_EQ(m.items[3].submenu, 201);
  EXPECT_EQ(m.items[4].mark, 0x12);
  // Style is a set of bits, so two styles together read as 1 | 2 = 3.
  EXPECT_EQ(m.items[4].style, 1 | 2);
  EXPECT_EQ(m.items[4].icon, 3);
  EXPECT_EQ(m.items[4].submenu, 0);
}

TEST(Templates, DialogAlertControlAndItems) {
  DialogTemplate d;
  ASSERT_TRUE(ParseDialogTemplate(sample("DLOG"), d));
  EXPECT_EQ(d.bounds, MakeRect(40, 60, 240, 420));
  EXPECT_EQ(d.procID, 5);
  EXPECT_TRUE(d.visible);
  EXPECT_TRUE(d.goAway);
  EXPECT_EQ(d.refCon, 0x01020304);
  EXPECT_EQ(d.itemsID, 28000);
  EXPECT_EQ(d.title, "R\x8Eglages");
  EXPECT_EQ(d.position, kWindowAlertPositionParentWindow);

  AlertTemplate a;
  Handle ah = GetResource(FOUR_CHAR("ALRT"), 28001);
  ASSERT_TRUE(ParseAlertTemplate(ah, a));
  EXPECT_EQ(a.itemsID, 28001);
  EXPECT_EQ(a.position, kWindowCenterMainScreen);
  // 0x7654: stage 1 is 4 (drawn, no beep), stage 2 is 5, stage 3 is 6, stage 4 is 7.
  EXPECT_TRUE(a.stage[0].drawn);
  EXPECT_EQ(a.stage[0].sound, 0);
  // The low two bits of a stage's nibble are its sound: 5 & 3 is 1 and 7 & 3 is 3.
  EXPECT_EQ(a.stage[1].sound, 1);
  EXPECT_EQ(a.stage[3].sound, 3);
  EXPECT_EQ(a.stage[3].defaultItem, 1);

  ControlTemplate c;
  ASSERT_TRUE(ParseControlTemplate(sample("CNTL"), c));
  EXPECT_EQ(c.bounds, MakeRect(10, 20, 26, 220));
  EXPECT_EQ(c.value, 5);
  EXPECT_EQ(c.max, 10);
  EXPECT_EQ(c.min, 0);
  EXPECT_EQ(c.procID, 16);
  EXPECT_FALSE(c.visible);
  EXPECT_EQ(c.refCon, -1);
  EXPECT_EQ(c.title, "Zoom");

  ItemListTemplate l;
  ASSERT_TRUE(ParseItemListTemplate(sample("DITL"), l));
  ASSERT_EQ(l.items.size(), 9u);
  // One expected item per row, in list order. Text and resID exclude each other here: rows for
  // items that name a resource have empty text, and the other rows have resID 0.
  struct Want {
    UInt8 type;
    bool enabled;
    const char* text;
    SInt16 id;
  } want[] = {{ctrlItem + btnCtrl, true, "OK", 0}, {ctrlItem + chkCtrl, true, "Show grid", 0},
              {ctrlItem + radCtrl, true, "Pixels", 0}, {statText, false, "Name:", 0},
              {editText, true, "", 0},               {iconItem, true, "", 128},
              {picItem, true, "", 28000},            {userItem, true, "", 0},
              {ctrlItem + resCtrl, true, "", 28000}};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The type is compared without the disabled flag, which the parser reports separately as
    // enabled. The "Name:" row is the one that expects false.
    EXPECT_EQ(l.items[i].type, want[i].type);
    EXPECT_EQ(l.items[i].enabled, want[i].enabled);
    EXPECT_EQ(l.items[i].text, want[i].text);
    EXPECT_EQ(l.items[i].resID, want[i].id);
  }
  EXPECT_EQ(l.items[0].bounds, MakeRect(160, 300, 180, 360));
}

TEST(Templates, StringsCursorColoursAndSound) {
  StringList s;
  ASSERT_TRUE(ParseStringList(sample("STR#"), s));
  ASSERT_EQ(s.strings.size(), 3u);
  EXPECT_EQ(s.strings[1], "second \xD1 \xC7quoted\xC8");
  EXPECT_EQ(s.strings[2], "tab\there\r");

  Cursor c;
  ASSERT_TRUE(ParseCursor(sample("CURS"), c));
  EXPECT_EQ(c.data.row[1], 0x4000);
  EXPECT_EQ(c.mask.row[15], 0x0380);
  EXPECT_EQ(c.hotSpot, MakePoint(1, 1));

  // Entries given out of order land at their values.
  ColorTable t;
  ASSERT_TRUE(ParseColorTable(sample("clut"), t));
  // ctSize is the number of entries less one, so the three colours checked below give 2.
  EXPECT_EQ(t.ctSize, 2);
  // The parentheses keep the macro from splitting the braced initialiser at its commas.
  EXPECT_EQ(t.ctTable[0].rgb, (RGBColor{65535, 65535, 65535}));
  EXPECT_EQ(t.ctTable[1].rgb, (RGBColor{0, 0, 0}));
  EXPECT_EQ(t.ctTable[2].rgb, (RGBColor{65535, 0, 0x8000}));

  SoundSamples snd;
  ASSERT_TRUE(ParseSound(sample("snd "), snd));
  // 22050 has no fractional part, so the double compares exactly.
  EXPECT_EQ(snd.rate, 22050.0);
  EXPECT_EQ(snd.samples.size(), 441u + 221 + 221);
}

TEST(Templates, TruncatedResourcesAreRefused) {
  // Every cut shorter than the mandatory part of each layout answers false.
  struct Case {
    ResType type;
    SInt16 id;
    // 0 stands for the whole resource, which is worked out from its size in the loop. DLOG has 21
    // bytes up to and including the title's length byte, then 8 of title, so cuts from 0 to 28
    // bytes must fail. ALRT needs 12: 8 of bounds, 2 of item list ID and 2 of stages.
    size_t mandatory;  // bytes a reader cannot do without
    std::function<bool(Handle)> parse;
  } cases[] = {
      {FOUR_CHAR("MENU"), 28000, 0, [](Handle h) { MenuTemplate t; return ParseMenuTemplate(h, t); }},
      {FOUR_CHAR("DLOG"), 28000, 21 + 8, [](Handle h) { DialogTemplate t; return ParseDialogTemplate(h, t); }},
      {FOUR_CHAR("ALRT"), 28001, 12, [](Handle h) { AlertTemplate t; return ParseAlertTemplate(h, t); }},
      {FOUR_CHAR("DITL"), 28000, 0, [](Handle h) { ItemListTemplate t; return ParseItemListTemplate(h, t); }},
      {FOUR_CHAR("CNTL"), 28000, 0, [](Handle h) { ControlTemplate t; return ParseControlTemplate(h, t); }},
      {FOUR_CHAR("STR#"), 28000, 0, [](Handle h) { StringList t; return ParseStringList(h, t); }},
      {FOUR_CHAR("CURS"), 28000, 0, [](Handle h) { Cursor t; return ParseCursor(h, t); }},
      {FOUR_CHAR("clut"), 28000, 0, [](Handle h) { ColorTable t; return ParseColorTable(h, t); }},
      {FOUR_CHAR("snd "), 28000, 0, [](Handle h) { SoundSamples t; return ParseSound(h, t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Handle full = GetResource(c.type, c.id);
    // bytesOf dereferences the handle, so a missing resource has to end the test here.
    ASSERT_NE(full, nullptr);
    std::vector<UInt8> b = bytesOf(full);
    // The DLOG's title "Réglages" is 8 bytes: the position word is optional.
    size_t mandatory = c.mandatory ? c.mandatory : b.size();
    // Starts at 0, so an empty handle is tried as well. The full mandatory length is left out,
    // because a parser may accept it.
    for (size_t n = 0; n < mandatory; ++n) {
      Handle h = bytesHandle(std::vector<UInt8>(b.begin(), b.begin() + long(n)));
      EXPECT_FALSE(c.parse(h)) << "cut at " << n;
      DisposeHandle(h);
    }
    EXPECT_FALSE(c.parse(nullptr));
  }
}

// Item lists and colour tables store their count less one. 0x7FFF therefore claims 32768 items
// where 14 bytes follow, 0x0100 claims 257 colours, and 0xFFFF is -1, which means no colours. The
// string list stores a plain count: 0xFFFF claims 65535 strings where there is one.
TEST(Templates, InconsistentCountsAndOffsetsAreRefused) {
  struct Case {
    const char* what;
    std::vector<UInt8> bytes;
    std::function<bool(Handle)> parse;
  } cases[] = {
      {"item count past the data", {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0},
       [](Handle h) { ItemListTemplate t; return ParseItemListTemplate(h, t); }},
      {"negative item count", {0x80, 0x00}, [](Handle h) { ItemListTemplate t; return ParseItemListTemplate(h, t); }},
      {"item text past the end", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 9, 'O', 'K'},
       [](Handle h) { ItemListTemplate t; return ParseItemListTemplate(h, t); }},
      {"icon item without its id", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0},
       [](Handle h) { ItemListTemplate t; return ParseItemListTemplate(h, t); }},
      {"string count past the data", {0xFF, 0xFF, 1, 'a'}, [](Handle h) { StringList t; return ParseStringList(h, t); }},
      {"colour count above 256", {0, 0, 0, 0, 0, 0, 1, 0}, [](Handle h) { ColorTable t; return ParseColorTable(h, t); }},
      {"empty colour table", {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, [](Handle h) { ColorTable t; return ParseColorTable(h, t); }},
      {"sound header past the end",
       {0, 1, 0, 1, 0, 5, 0, 0, 0, 0x80, 0, 1, 0x80, 0x51, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF},
       [](Handle h) { SoundSamples t; return ParseSound(h, t); }},
      {"sound format 3", {0, 3, 0, 0}, [](Handle h) { SoundSamples t; return ParseSound(h, t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle h = bytesHandle(c.bytes);
    EXPECT_FALSE(c.parse(h));
    DisposeHandle(h);
  }
  // A sound whose sample count runs past the end.
  std::vector<UInt8> snd = bytesOf(sample("snd "));
  // With the sound header at offset 20, its sample count fills bytes 24 to 27, high byte first.
  // The sample holds 883 samples, 0x0373; setting the low byte to 0xFF makes that 0x03FF, or 1023,
  // more than the data has.
  snd[27] = 0xFF;
  Handle h = bytesHandle(snd);
  SoundSamples s;
  EXPECT_FALSE(ParseSound(h, s));
  DisposeHandle(h);
}

// A stored seed may be the standard table's (8) or any seed of this run:
// copying between the two would then take indices unchanged. A table read
// in is drawn by its colours.
TEST(Templates, ColourTablesReadInGetAFreshSeed) {
  // Two entries, seed 8: index 0 black, index 1 white, the standard table's reverse.
  Handle h = bytesHandle({0, 0, 0, 8, 0, 0, 0, 1,  //
                          0, 0, 0, 0, 0, 0, 0, 0,  //
                          0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  ColorTable t;
  ASSERT_TRUE(ParseColorTable(h, t));
  DisposeHandle(h);
  CTabHandle standard = GetCTable(8);
  // The stored seed was 8, so finding the standard table's seed here would mean that the parser
  // had kept a seed from the resource.
  EXPECT_NE(t.ctSeed, (**standard).ctSeed);
  ColorTable again;
  // The same stored seed with a single black entry. Two tables read in must differ from each other
  // too, not only from the standard one.
  h = bytesHandle({0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(ParseColorTable(h, again));
  DisposeHandle(h);
  EXPECT_NE(again.ctSeed, t.ctSeed);

  // Drawn into a world of the standard table: black arrives as black (255).
  CTabHandle th = reinterpret_cast<CTabHandle>(NewHandle(sizeof(ColorTable)));
  **th = t;
  // Top, left, bottom, right: one row of two pixels.
  Rect r{0, 0, 1, 2};
  GWorldPtr src = nullptr, dst = nullptr;
  ASSERT_EQ(NewGWorld(&src, 8, &r, th, nullptr, 0), noErr);
  ASSERT_EQ(NewGWorld(&dst, 8, &r, nullptr, nullptr, 0), noErr);
  PixMap* spm = *GetGWorldPixMap(src);
  PixMap* dpm = *GetGWorldPixMap(dst);
  UInt8* s = reinterpret_cast<UInt8*>(spm->baseAddr);
  // Pixel values are indices into the source's own table: 0 is black and 1 is white there.
  s[0] = 0;
  s[1] = 1;
  CGrafPtr port;
  GDHandle device;
  // The current port and device are saved and put back around the copy, so later tests do not draw
  // into a world that is disposed of below.
  GetGWorld(&port, &device);
  SetGWorld(dst, nullptr);
  CopyBits(spm, dpm, &r, &r, srcCopy, nullptr);
  SetGWorld(port, device);
  const UInt8* d = reinterpret_cast<UInt8*>(dpm->baseAddr);
  // Had the indices been copied unchanged, the result would be 0 and 1. Matching by colour gives
  // 255 for black and 0 for white.
  EXPECT_EQ(d[0], 255);
  EXPECT_EQ(d[1], 0);
  DisposeGWorld(src);
  DisposeGWorld(dst);
  DisposeCTable(th);
  DisposeCTable(standard);
}
