/*
 * Drives the colour tables through the menus, the Tab key, a text window, dialogs and opened
 * files, and checks the look-up table this leaves on one small image. Palettebytes builds palette
 * files in memory, and the fixture's openFile writes them to disk and opens them as documents.
 * Keys and open events take effect when play() runs, while choose() acts at once; answers to a
 * dialog or alert are queued before the step that brings it up. The tests share globals such as
 * OptionKeyWasDown and the open resource files, so a test that adds or removes a palette puts
 * things back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/palettefiles.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/appleevents.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

// Small synthetic colour-table files as other programs and this one write them.
struct Palettebytes {
  // The header's count and the number of colour bytes are separate arguments, so a file can
  // promise more than it holds: icol(100, 0, 255, 50) claims 100 colours but has 32 + 3 * 50 = 182
  // bytes. After the 32-byte header come all reds, then all greens, then all blues.
  static std::vector<UInt8> icol(SInt16 count, SInt16 start, SInt16 end, size_t colours, bool bigEndian = false) {
    std::vector<UInt8> b(32, 0);
    std::memcpy(b.data(), "ICOL", 4);
    // Stores a 16-bit word low byte first, or high byte first with bigEndian: 203 (0x00CB) becomes
    // CB 00 or 00 CB.
    auto put = [&](size_t at, UInt16 v) {
      b[at + (bigEndian ? 0 : 1)] = UInt8(v >> 8);
      b[at + (bigEndian ? 1 : 0)] = UInt8(v);
    };
    put(4, 203);
    // A negative count keeps its bit pattern, so -4 is stored as 0xFFFC and the reader has to cope
    // with it.
    put(6, UInt16(count));
    put(8, UInt16(start));
    put(10, UInt16(end));
    put(12, 0xFFFF), put(14, 0), put(16, 0);       // fill below: red
    put(18, 0), put(20, 0), put(22, 0xFFFF);       // fill above: blue
    for (size_t i = 0; i < colours; ++i) b.push_back(UInt8(i));        // red
    for (size_t i = 0; i < colours; ++i) b.push_back(UInt8(255 - i));  // green
    for (size_t i = 0; i < colours; ++i) b.push_back(UInt8(i / 2));    // blue
    return b;
  }
  // Three planes of 256 bytes without a header. With grey the planes are equal; otherwise green
  // runs backwards, so entry 100 is red 100, green 155, blue 100.
  static std::vector<UInt8> raw(bool grey) {
    std::vector<UInt8> b(768);
    for (size_t i = 0; i < 256; ++i) {
      b[i] = UInt8(i);
      b[256 + i] = UInt8(grey ? i : 255 - i);
      b[512 + i] = UInt8(i);
    }
    return b;
  }
  // The older layout has a fixed size: a 32-byte header whose first three bytes are set here, then
  // 32 reds, 32 greens and 32 blues. The count n may exceed 32, though the planes cannot hold
  // more.
  static std::vector<UInt8> old(UInt8 n, UInt8 k, UInt8 w) {
    std::vector<UInt8> b(128, 0);
    b[0] = n, b[1] = k, b[2] = w;
    for (size_t i = 0; i < 32; ++i) b[32 + i] = UInt8(8 * i), b[64 + i] = 7, b[96 + i] = UInt8(255 - i);
    return b;
  }
};

class Colortables : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    ASSERT_TRUE(Newpicwindow("ct", 64, 16));
    image = Info;
    // The table commands read this global; left set by an earlier test, it would turn a dictionary
    // choice into a proposal to save.
    OptionKeyWasDown = false;
    play();
  }
  void TearDown() override {
    drive::Headless().clear();
    OptionKeyWasDown = false;
    Stopprogram();
    // The floating windows would cover the images of later tests.
    for (WindowPtr* w : {&Lutwindow, &Mapwindow}) {
      // w points at the global itself, so the line after can clear it; otherwise the next test
      // would find a pointer to a disposed window.
      if (*w) DisposeWindow(*w);
      *w = nullptr;
    }
  }
  static void play() { Play(); }
  static std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + "/" + name;
  }
  // A file of Finder type ICOL holding bytes, opened as a user would: named in an open-documents event.
  // With refused set, the alert that refuses the file is answered.
  static void openFile(const char* name, const std::vector<UInt8>& bytes, bool refused = false) {
    const OSType type = FOUR_CHAR("ICOL");
    const std::string path = tempPath(name);
    // A file left from an earlier call would make FSpCreate fail; old.pal, for one, is written
    // three times in a row.
    std::remove(path.c_str());
    FSSpec spec;
    FSSpecFromPath(path, &spec);
    // A failed ASSERT returns from openFile only, and the calling test carries on with its next
    // line.
    ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR("Orvn"), type, 0), noErr);
    SInt16 ref = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
    // FSWrite takes the count by address and stores the number of bytes written there, so it needs
    // a variable.
    SInt32 n = SInt32(bytes.size());
    FSWrite(ref, &n, bytes.data());
    FSClose(ref);
    drive::OpenDocuments({path});
    // The alert comes up while play() handles the open event, so its answer must be waiting by
    // then.
    if (refused) dialogdrive::ClickAlertItem(1);
    play();
  }
  // Calls the menu dispatcher directly, without going through the event queue, so the result can
  // be checked on the next line.
  static void choose(SInt16 menu, SInt16 item) { Domenuitem(GetMenuHandle(menu), item); }
  PicInfo* image = nullptr;
};

// Table ids run from 1 to 24 without gaps, while item numbers also count the entries that load
// nothing. Items 10 to 12 are such entries, so item 13 is table 10, and after item 16 the
// difference grows to 4: item 17 is table 13.
TEST_F(Colortables, EveryTableOfTheMenuLoadsWithItsId) {
  struct Case {
    SInt16 item, id;
  } cases[] = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},
               {9, 9},   {13, 10}, {14, 11}, {15, 12}, {17, 13}, {18, 14}, {19, 15}, {21, 16},
               {22, 17}, {23, 18}, {25, 19}, {26, 20}, {27, 21}, {28, 22}, {30, 23}, {31, 24}};
  Updateallmenus();
  for (const Case& c : cases) {
    // Starting from grey exposes a table that fails to load: the colours of the case before would
    // otherwise still satisfy the Isgrayscalelut check.
    Resetgraymap();
    ASSERT_TRUE(IsMenuItemEnabled(Colortablesmenuh, c.item)) << c.item;
    choose(kColorTablesMenuID, c.item);
    EXPECT_EQ(image->ColorTableID, c.id) << c.item;
    EXPECT_EQ(image->LutMode, 0) << c.item;
    EXPECT_EQ(Isgrayscalelut(), c.item == 8) << c.item;  // "8 Grays" is grey
    EXPECT_EQ(Getcolortableitem(c.id), c.item);
    Str255 text;
    GetMenuItemText(Colortablesmenuh, c.item, text);
    EXPECT_EQ(text, Colortablename(c.id)) << c.item;
  }
  // The two B-G-R tables fill with black on both sides.
  EXPECT_EQ(image->FillColor1, Blackrgb);
  // The image still shows the last case, item 31, so it is that table's fill colours that are
  // compared.
  EXPECT_EQ(image->FillColor2, Blackrgb);
  for (SInt16 item : {10, 11, 12, 16, 20, 24, 29, 32}) EXPECT_FALSE(Commandconnected(kColorTablesMenuID, item)) << item;
  for (SInt16 id : {0, 51, -3}) EXPECT_EQ(Getcolortableitem(id), 0);
  // Ids 25 to 50 belong to the dictionary and give its command, 1400 + id - 25, instead of a menu
  // item.
  EXPECT_EQ(Getcolortableitem(25), 1400);
  EXPECT_EQ(Getcolortableitem(50), 1425);
}

TEST_F(Colortables, DictionaryItemsLoadTheirPalettes) {
  // The dictionary's ids follow the menu's 24: item 1 is table 25 and item 26 is table 50.
  for (SInt16 item = 1; item <= 26; ++item) {
    choose(kDictMenuID, item);
    ASSERT_EQ(image->ColorTableID, 24 + item) << item;
  }
  EXPECT_EQ(CountMenuItems(Dictmenuh), 26);
}

TEST_F(Colortables, AMissingPaletteBeepsAndKeepsTheTableAndItsId) {
  choose(kColorTablesMenuID, 4);
  ASSERT_EQ(image->ColorTableID, 4);
  UInt8 before[256];
  std::memcpy(before, image->RedLut, 256);
  const UInt32 beeps = drive::Headless().beepCount();
  EXPECT_FALSE(Loadcpalresource(9999));
  EXPECT_GT(drive::Headless().beepCount(), beeps);
  // A dictionary entry that is missing: the id stays the one whose palette is shown.
  Handle h = GetResource(kCpalType, 1425);
  ASSERT_NE(h, nullptr);
  Str255 name;
  // The name has to be read before RemoveResource, after which the handle is no longer a resource
  // and has no name to ask for.
  GetResInfo(h, nullptr, nullptr, name);
  RemoveResource(h);
  choose(kDictMenuID, 26);
  EXPECT_EQ(image->ColorTableID, 4);
  EXPECT_EQ(std::memcmp(before, image->RedLut, 256), 0);
  // The removed palette is the test's now; it goes back for the later tests.
  const SInt16 keep = CurResFile();
  // AddResource adds to the current resource file, so the application's file is made current for
  // the call and the former one is restored afterwards.
  UseResFile(kApplicationResFile);
  AddResource(h, kCpalType, 1425, name);
  UseResFile(keep);
}

TEST_F(Colortables, OptionOnADictionaryItemProposesItsNameForSaving) {
  OptionKeyWasDown = true;
  dialogdrive::ClickItem(2);
  Switchcolortables(1405, true);  // item 6: "5  -  Ocean"
  EXPECT_EQ(Colortableid, 1405);
  EXPECT_EQ(Ctresname.str(), "Ocean");
  dialogdrive::ClickItem(2);
  // Only the dash after the number separates it from the name; cutting at the last dash would
  // leave "Red".
  Switchcolortables(1410, true);  // item 11: "10 - Cyan-Red"
  EXPECT_EQ(Ctresname.str(), "Cyan-Red");
}

TEST_F(Colortables, SavedPaletteComesBackFromTheDictionaryAndOtherIdsGetNoTable) {
  choose(kColorTablesMenuID, 5);  // Fire-1
  image->LutStart = 20;
  image->LutEnd = 220;
  // Taken after the range is set, so the comparison below covers 20 and 220 as well as the
  // colours.
  const std::vector<UInt8> saved = Writeicolpalette(true);
  dialogdrive::TypeInItem(7, "1410");
  dialogdrive::TypeInItem(8, "Test Fire");
  dialogdrive::ClickItem(1);
  choose(kColorTablesMenuID, 34);
  // Saving under a dictionary id makes the palette that table at once: 1410 - 1400 + 25 = 35.
  EXPECT_EQ(image->ColorTableID, 35);
  EXPECT_EQ(Ctresname.str(), "Test Fire");
  Resetgraymap();
  // Item 11 is command 1410, which the application also has as Cyan-Red. Getting the saved colours
  // back shows that the user's file is searched first.
  choose(kDictMenuID, 11);
  EXPECT_EQ(image->ColorTableID, 35);
  EXPECT_EQ(image->LutStart, 20);
  EXPECT_EQ(image->LutEnd, 220);
  EXPECT_EQ(Writeicolpalette(true), saved);
  // Outside the dictionary a saved palette is no numbered table.
  dialogdrive::TypeInItem(7, "1500");
  dialogdrive::ClickItem(1);
  choose(kColorTablesMenuID, 34);
  EXPECT_EQ(image->ColorTableID, 0);
  // The user's palettes are kept in their own file, searched first.
  ASSERT_GT(Palettefile, 0);
  const SInt16 keep = CurResFile();
  UseResFile(Palettefile);
  for (SInt16 id : {1410, 1500}) {
    // Get1Resource looks in the current file only. GetResource could find the application's own
    // 1410 and prove nothing about where the palette was saved.
    Handle h = Get1Resource(kCpalType, id);
    ASSERT_NE(h, nullptr) << id;
    RemoveResource(h);
    DisposeHandle(h);
  }
  // Writes the removal to disk now; a saved 1410 left in the file would hide the application's
  // table from later tests.
  UpdateResFile(Palettefile);
  UseResFile(keep);
}

TEST_F(Colortables, SteppingMessagesAndTheTabKey) {
  // Numbers are padded to two places, and from 25 on the dictionary's own number, id - 25, is
  // added.
  EXPECT_EQ(Tabmessage(9).str(), "LUT \xD0> CT 9  Spectrum");
  EXPECT_EQ(Tabmessage(25).str(), "LUT \xD0> CT25  = DI CT 0");
  EXPECT_EQ(Tabmessage(50).str(), "LUT \xD0> CT50  = DI CT25");
  SelectWindow(image->Wptr);
  play();
  drive::Key(kVK_Tab, '\t', alphaLock);
  play();
  EXPECT_EQ(image->ColorTableID, 1);
  // The steps form a ring of 51 places, with grey as 0: two steps back from 1 pass through 0 and
  // arrive at 50, and one step forward from 50 returns to 0.
  drive::Key(kVK_Tab, '\t', alphaLock | shiftKey);
  drive::Key(kVK_Tab, '\t', alphaLock | shiftKey);
  play();
  EXPECT_EQ(image->ColorTableID, 50);  // back from grey
  drive::Key(kVK_Tab, '\t', alphaLock);
  play();
  EXPECT_EQ(image->ColorTableID, 0);
  EXPECT_EQ(image->LutMode, 3);
  drive::Key(kVK_Tab, '\t');  // without Caps Lock nothing steps
  play();
  EXPECT_EQ(image->ColorTableID, 0);
}

TEST_F(Colortables, PseudocolourEndsRepeatTheirNeighboursUnlessOption) {
  // Component i * 256 has i as its high byte, which is what the 8-bit tables hold, so red entry i
  // should come out as i except at the two ends.
  for (int i = 0; i < 256; ++i) image->CTable[i].rgb = RGBColor{UInt16(i * 256), 0, UInt16((255 - i) * 256)};
  Setuppseudocolor();
  EXPECT_EQ(image->RedLut[0], 1);
  EXPECT_EQ(image->RedLut[255], 254);
  EXPECT_EQ(image->FillColor1, image->CTable[1].rgb);
  // Filled afresh so that the second call starts from the same ramp, whatever the first did to the
  // end entries.
  for (int i = 0; i < 256; ++i) image->CTable[i].rgb = RGBColor{UInt16(i * 256), 0, UInt16((255 - i) * 256)};
  OptionKeyWasDown = true;
  Setuppseudocolor();
  EXPECT_EQ(image->RedLut[0], 0);
  EXPECT_EQ(image->RedLut[255], 255);
}

TEST_F(Colortables, TextWindowTables) {
  // Builds two heading lines and then one line for each colour, where line i has red i, green 10
  // and blue 300; the red value thus tells which line an entry came from.
  auto table = [](const std::string& first, int lines) {
    std::string t = first + "\rindex red green blue\r";
    for (int i = 0; i < lines; ++i) t += std::to_string(i) + " 10 " + std::to_string(300) + "\r";
    return t;
  };
  struct Case {
    std::string first;
    int lines;
    SInt16 id;
  } cases[] = {{"Color Table 5", 240, 1405}, {"Color Table 120", 254, 1520}, {"anything", 254, 2000}};
  // A number in the first line picks the id, 1400 + number, so 5 gives 1405 and 120 gives 1520;
  // without one the id is 2000.
  for (const Case& c : cases) {
    ASSERT_TRUE(Makenewtextwindow("table", 300, 200));
    const std::string text = table(c.first, c.lines);
    TESetText(text.data(), SInt32(text.size()), TextInfo->hTE);
    choose(kColorTablesMenuID, 33);
    EXPECT_EQ(Colortableid, c.id) << c.first;
    // Read from 254 down: line k of the entries gives entry 254 - k (minus the copied ones).
    EXPECT_EQ(image->RedLut[254], 0) << c.first;
    EXPECT_EQ(image->GreenLut[254], 10) << c.first;
    EXPECT_EQ(image->BlueLut[254], 255) << c.first;  // out of range: limited
    if (c.lines == 240) EXPECT_EQ(image->RedLut[252], image->RedLut[253]);  // a copied entry
    else EXPECT_EQ(image->RedLut[252], 2);
    EXPECT_EQ(image->RedLut[1], c.lines == 240 ? 239 : 253) << c.first;
    Finished = true;
    Closeawindow(Textwindow[Ntextwindows]);
    Finished = false;
  }
  // Too few lines: the message names how many entries were read.
  ASSERT_TRUE(Makenewtextwindow("short", 300, 200));
  const std::string text = table("x", 3);
  TESetText(text.data(), SInt32(text.size()), TextInfo->hTE);
  dialogdrive::ClickAlertItem(1);
  choose(kColorTablesMenuID, 33);
  // Three lines fill entries 254, 253 and 252, and 251 stays empty: the lines read before the
  // message are kept.
  EXPECT_EQ(image->GreenLut[252], 10);
  EXPECT_EQ(image->GreenLut[251], 0);
}

TEST_F(Colortables, PaletteFilesOpenOntoTheImage) {
  // A 768-byte file is a raw table even when it begins with "ICOL".
  std::vector<UInt8> raw = Palettebytes::raw(true);
  std::memcpy(raw.data(), "ICOL", 4);
  openFile("raw.lut", raw);
  EXPECT_EQ(image->NColors, 256);
  EXPECT_EQ(image->RedLut[100], 100);
  openFile("grey.lut", Palettebytes::raw(true));
  EXPECT_EQ(image->LutMode, 5);
  openFile("colour.lut", Palettebytes::raw(false));
  EXPECT_EQ(image->LutMode, 0);
  EXPECT_EQ(image->GreenLut[100], 155);

  // Count 300: 256 colours of each, from 32, 32 + 256 and 32 + 512.
  openFile("big.pal", Palettebytes::icol(300, 5, 250, 300));
  EXPECT_EQ(image->NColors, 256);
  EXPECT_EQ(image->LutStart, 5);
  EXPECT_EQ(image->LutEnd, 250);
  EXPECT_EQ(image->RedLut[255], 255);
  EXPECT_EQ(image->GreenLut[0], UInt8(256 & 0xFF));  // byte 32 + 256 is red colour 256
  EXPECT_EQ(image->FillColor1, (RGBColor{0xFFFF, 0, 0}));
  EXPECT_EQ(image->FillColor2, (RGBColor{0, 0, 0xFFFF}));

  // The expected range ends at 255 - k and spans w levels for each colour: 255 - 10 = 245, and 245
  // - 8 * 16 + 1 = 118. With w = 40 the start would be -74 and is held at 0. The count 200 is cut
  // to 32, so 32 * 8 = 256 levels fill the range from 0 to 255.
  struct Old {
    UInt8 n, k, w;
    SInt32 start, end;
  } olds[] = {{8, 10, 16, 118, 245}, {8, 10, 40, 0, 245}, {200, 0, 8, 0, 255}};
  for (const Old& o : olds) {
    openFile("old.pal", Palettebytes::old(o.n, o.k, o.w));
    EXPECT_EQ(image->NColors, std::min<SInt32>(o.n, 32));
    EXPECT_EQ(image->LutStart, o.start);
    EXPECT_EQ(image->LutEnd, o.end);
    EXPECT_EQ(image->FillColor1, Blackrgb);
    EXPECT_EQ(image->RedLut[31], 248);
  }
}

TEST_F(Colortables, DamagedPaletteFilesAreRefusedAndChangeNothing) {
  choose(kColorTablesMenuID, 7);
  // The written form holds the count, range, fill colours and colours together, so one comparison
  // shows whether a refused file changed any of them.
  const std::vector<UInt8> before = Writeicolpalette(false);
  const std::vector<std::vector<UInt8>> damaged = {
      Palettebytes::icol(0, 0, 255, 0),     // no colours
      Palettebytes::icol(-4, 0, 255, 40),   // a negative count
      Palettebytes::icol(100, 0, 255, 50),  // fewer colour bytes than the count
      Palettebytes::old(0, 0, 8),           // an older palette without colours
      {'I', 'C', 'O', 'L', 0, 0},          // the header cut short
  };
  int k = 0;
  for (const auto& bytes : damaged) {
    openFile("damaged.pal", bytes, true);
    EXPECT_EQ(Writeicolpalette(false), before) << k++;
  }
  Palette pal;
  EXPECT_EQ(Readicolpalette(nullptr, 0, false, pal), Paletteread::notIcol);
  const auto be = Palettebytes::icol(-1, 0, 255, 10, true);
  EXPECT_EQ(Readicolpalette(be.data(), be.size(), true, pal), Paletteread::damaged);
}

TEST_F(Colortables, ColourTableFromAFilesResourceFork) {
  // A CLUT file as another program leaves it: colour table 200 in its resource fork.
  auto makeClutFile = [](const char* name, bool grey) {
    const std::string path = tempPath(name);
    std::remove(path.c_str());
    FSSpec spec;
    FSSpecFromPath(path, &spec);
    FSpCreateResFile(&spec, FOUR_CHAR("ttxt"), FOUR_CHAR("CLUT"), 0);
    const SInt16 keep = CurResFile();
    const SInt16 ref = FSpOpenResFile(&spec, 3);
    EXPECT_GT(ref, 0);
    // The header of a 'clut': a 4-byte seed, 2 bytes of flags, and the number of entries minus
    // one, hence 255 for 256 entries. Each entry adds four big-endian words: index, red, green,
    // blue.
    std::vector<UInt8> b = {0, 0, 0, 0, 0, 0, 0, 255};
    for (int i = 0; i < 256; ++i) {
      // Multiplying by 257 spreads 0 to 255 over the full 16 bits. Entry 100 is 25700, high byte
      // 100, and its complement 39835 has high byte 155, the green expected below.
      const UInt16 v = UInt16(i * 257), other = grey ? v : UInt16(65535 - v);
      for (UInt16 x : {UInt16(i), v, other, v}) b.insert(b.end(), {UInt8(x >> 8), UInt8(x)});
    }
    Handle h = nullptr;
    PtrToHand(b.data(), &h, Size(b.size()));
    UseResFile(ref);
    // From here the handle belongs to the resource file, and CloseResFile writes and releases it,
    // so it is not disposed of here.
    AddResource(h, FOUR_CHAR("clut"), 200, Str255("table"));
    CloseResFile(ref);
    UseResFile(keep);
    return path;
  };
  drive::OpenDocuments({makeClutFile("colour.clut", false)});
  play();
  EXPECT_EQ(image->RedLut[100], 100);
  EXPECT_EQ(image->GreenLut[100], 155);
  EXPECT_EQ(image->LutMode, 4);
  drive::OpenDocuments({makeClutFile("grey.clut", true)});
  play();
  EXPECT_EQ(image->GreenLut[100], 100);
  EXPECT_EQ(image->LutMode, 5);
}

TEST_F(Colortables, WrittenPaletteReadsBack) {
  choose(kColorTablesMenuID, 3);  // 32 Colors
  // Both limits lie outside 0 to 255 on purpose: the file must keep them as signed words, without
  // clamping.
  image->LutStart = -12;
  image->LutEnd = 300;
  image->FillColor1 = RGBColor{1, 2, 3};
  // These components exceed 32767, so reading them back as signed words would show.
  image->FillColor2 = RGBColor{40000, 50000, 60000};
  UInt8 header[kPaletteHeaderSize];
  Initpaletteheader(header);
  EXPECT_EQ(std::memcmp(header, "ICOL", 4), 0);
  EXPECT_EQ(header[4] | header[5] << 8, 203);  // the machine's order
  const std::vector<UInt8> bytes = Writeicolpalette(false);
  EXPECT_EQ(bytes.size(), 32 + 3 * size_t(image->NColors));
  EXPECT_EQ(std::memcmp(bytes.data(), header, kPaletteHeaderSize), 0);
  const SInt32 n = image->NColors;
  // Wipes the table first, so that what is checked after opening can only have come from the file.
  Resetgraymap();
  openFile("written.pal", bytes);
  EXPECT_EQ(image->NColors, n);
  EXPECT_EQ(image->LutStart, -12);
  EXPECT_EQ(image->LutEnd, 300);
  EXPECT_EQ(image->FillColor1, (RGBColor{1, 2, 3}));
  EXPECT_EQ(image->FillColor2, (RGBColor{40000, 50000, 60000}));
}

}  // namespace
