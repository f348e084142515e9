/*
 * Drives the menu manager end to end: moves, presses and releases are queued on a headless front
 * end, the manager's own tracking takes them, and the tests compare the answered menu and item and
 * the pixels on the screen. The fixture builds a bar of three menus and one submenu for each test.
 * Scripted choices go through choose(), which queues the gesture and then has select() fetch the
 * press and track it, so input has to be queued before select() runs. The probe copies the screen
 * in the middle of a gesture, for what is gone again once tracking ends.
 */
#include "platform/menus/menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// kConvert is the submenu that item 3 of Edit names; the other three ids belong to menus on the
// bar.
constexpr SInt16 kApple = 1, kFile = 128, kEdit = 129, kConvert = 201;

// Menu id in the high word, item in the low one: answer(128, 1) is 0x00800001. The item must not
// be negative, or its sign bits would cover the id.
SInt32 answer(SInt16 menu, SInt16 item) { return (SInt32(menu) << 16) | item; }

// Column h, row v, counted from the buffer's first pixel. The mask drops the top byte, so that
// comparisons see 0xRRGGBB only.
UInt32 pixel(int h, int v) {
  PixMap& pm = **QDScreenPixMap();
  return LoadPixel32(pm.baseAddr + size_t(v) * size_t(pm.rowBytes) + size_t(h) * 4) & 0xFFFFFF;
}

// Takes whole rows of rowBytes / 4 words, padding included, so pixel (h, v) is at index v *
// (rowBytes / 4) + h. All 32 bits are kept.
std::vector<UInt32> screen() {
  PixMap& pm = **QDScreenPixMap();
  size_t n = size_t(pm.rowBytes / 4) * size_t(pm.bounds.bottom - pm.bounds.top);
  std::vector<UInt32> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = LoadPixel32(pm.baseAddr + i * 4);
  return out;
}

// These are globals because the hook is a plain function pointer and can carry no state of its
// own.
std::vector<SInt16> gHookCalls;
UInt32 gPixelAtHook = 0;
void recordingHook(SInt16 id) {
  gHookCalls.push_back(id);
  // Where the File menu's first item will be drawn.
  Rect t = menus::TitleRect(kFile);
  gPixelAtHook = pixel(t.left + 30, t.bottom + 8);
  // Makes the order of events visible in the answer: if the item were judged before the hook ran,
  // the tests would get File item 1 instead of 0.
  if (id == kFile) DisableMenuItem(GetMenuHandle(kFile), 1);
}

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(640, 480);
    InitWindows();
    InitMenus();
    gHookCalls.clear();
    SetMenuUpdateHook(nullptr);
    // Scripts reach this menu as "Orvane", though its title is the single character 0x14.
    apple_ = NewMenu(kApple, Str255("\x14").pascal());
    AppendMenu(apple_, Str255("About Orvane\xC9").pascal());
    file_ = NewMenu(kFile, Str255("File").pascal());
    // The divider counts as item 3, so Save is 4, Save As is 5 and Quit is 6.
    AppendMenu(file_, Str255("Open\xC9/O;(Close/W;(-;Save/S;Save As\xC9/S;Quit/Q").pascal());
    // Save and Save As share the key S; this modifier alone tells them apart.
    SetMenuItemModifiers(file_, 5, kMenuShiftModifier);
    edit_ = NewMenu(kEdit, Str255("Edit").pascal());
    AppendMenu(edit_, Str255("Undo/Z;(-;Convert;Copy/C").pascal());
    // Item 3 is "Convert", after Undo and the divider. The link is by id, so the submenu may be
    // made and inserted later.
    SetMenuItemHierarchicalID(edit_, 3, kConvert);
    convert_ = NewMenu(kConvert, Str255("Convert").pascal());
    AppendMenu(convert_, Str255("To 16 bits;To 8 bits;(To 1 bit").pascal());
    InsertMenu(apple_, 0);
    InsertMenu(file_, 0);
    InsertMenu(edit_, 0);
    InsertMenu(convert_, hierMenu);
    DrawMenuBar();
  }
  void TearDown() override {
    SetMenuUpdateHook(nullptr);
    // The verb's function captures this fixture, so it must be gone before the fixture is.
    UnregisterScriptVerb("menus-test-probe");
    // The bar is emptied first, so that it holds no handle to a menu that has been disposed of.
    ClearMenuBar();
    for (MenuHandle m : {apple_, file_, edit_, convert_}) DisposeMenu(m);
    drive::Headless().clear();
    FlushEvents(everyEvent, 0);
  }

  // Takes the queued press as the program's event loop would and tracks it.
  static SInt32 select() {
    EventRecord e;
    // The tries are bounded so that a press that never comes fails the test instead of hanging it.
    for (int i = 0; i < 100; ++i) {
      if (GetNextEvent(mDownMask, &e)) {
        EXPECT_EQ(FindWindow(e.where, nullptr), inMenuBar);
        SInt32 r = MenuSelect(e.where);
        FlushEvents(everyEvent, 0);
        return r;
      }
    }
    ADD_FAILURE() << "no press arrived";
    // Equal to none of the answers the tests expect, 0 included.
    return -1;
  }
  // A path that names no item queues nothing, so it fails twice: here with the reason, and in
  // select() for want of a press.
  static SInt32 choose(const std::string& path) {
    std::string error;
    EXPECT_TRUE(ChooseMenuItem(path, error)) << error;
    return select();
  }
  static Point titleCentre(SInt16 id) {
    Rect r = menus::TitleRect(id);
    return MakePoint((r.top + r.bottom) / 2, (r.left + r.right) / 2);
  }

  // Queues a look at the screen, taken while the tracking loop polls.
  void queueProbe() {
    // The verb runs at its place among the queued actions, so the copy shows the screen between
    // the move before it and the move after it.
    RegisterScriptVerb("menus-test-probe", [this](const ScriptVerbCall&) {
      probed_ = screen();
      return std::string();
    });
    ScriptAction probe;
    probe.kind = ScriptAction::Verb;
    probe.verb = "menus-test-probe";
    drive::Headless().queue(probe);
  }

  MenuHandle apple_ = nullptr, file_ = nullptr, edit_ = nullptr, convert_ = nullptr;
  // Empty until the probe has run, which is why tests assert that it is not empty before they look
  // into it.
  std::vector<UInt32> probed_;
};

TEST_F(MenusTest, ScriptedClickAnswersMenuAndItemAndKeepsTheTitleLit) {
  EXPECT_EQ(choose("File > Open..."), answer(kFile, 1));
  Rect t = menus::TitleRect(kFile);
  // One pixel in from the title's corner is blank margin, so it is black only while the title is
  // lit.
  EXPECT_EQ(pixel(t.left + 1, t.top + 1), 0x000000u);  // inverted
  HiliteMenu(0);
  EXPECT_EQ(pixel(t.left + 1, t.top + 1), 0xFFFFFFu);

  // No HiliteMenu(0) comes between these choices: a title still lit from the last one must not
  // disturb the next.
  EXPECT_EQ(choose("File > Quit"), answer(kFile, 6));
  EXPECT_EQ(choose("Orvane > About Orvane..."), answer(kApple, 1));
  // The answer carries the submenu's own id, 201, and not Edit's 129.
  EXPECT_EQ(choose("Edit > Convert > To 8 bits"), answer(kConvert, 2));
  EXPECT_EQ(choose("edit > copy"), answer(kEdit, 4));  // case is forgiven
}

// A ">" inside an item's text is part of its name; an item spelt with three
// dots is named with them or with the ellipsis, as one with the ellipsis is.
TEST_F(MenusTest, ScriptedNamesMayHoldArrowsAndDots) {
  AppendMenu(convert_, Str255("a;b").pascal());
  SetMenuItemText(convert_, 4, Str255("Unix \xD1> Mac").pascal());
  SetMenuItemText(convert_, 5, Str255("Options...").pascal());
  EXPECT_EQ(choose("Edit > Convert > Unix \xE2\x80\x94> Mac"), answer(kConvert, 4));
  EXPECT_EQ(choose("Edit > Convert > Options..."), answer(kConvert, 5));
  EXPECT_EQ(choose("Edit > Convert > Options\xE2\x80\xA6"), answer(kConvert, 5));
  EXPECT_EQ(choose("File > Open\xE2\x80\xA6"), answer(kFile, 1));
}

TEST_F(MenusTest, BarRedrawTouchesOnlyTheBar) {
  Rect r = MakeRect(5, 30, 60, 200);  // across the bar's lower edge
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  PaintRect(&r);
  DrawMenuBar();
  SInt16 bar = GetMBarHeight();
  EXPECT_EQ(pixel(35, bar - 1), 0x000000u);  // the bar's bottom line
  EXPECT_EQ(pixel(199, 6), 0xFFFFFFu);
  EXPECT_EQ(pixel(35, bar), 0xFF0000u);
  // Column 199 and row 59 are the last inside the rectangle, whose right edge 200 and bottom edge
  // 60 are exclusive.
  EXPECT_EQ(pixel(199, 59), 0xFF0000u);
}

TEST_F(MenusTest, DisabledItemsAndMenusAnswerZero) {
  struct Case {
    const char* path;
    bool disableEdit;
  } cases[] = {
      {"File > Close", false},                // disabled item
      {"Edit > Convert", false},              // an item that only opens a submenu
      {"Edit > Convert > To 1 bit", false},   // disabled item of a submenu
      {"Edit > Undo", true},                  // item of a disabled menu
      {"Edit > Convert > To 8 bits", true},   // a disabled menu opens no submenu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Item 0 stands for the whole menu. It is enabled again after each case, so that the cases do
    // not depend on their order.
    if (c.disableEdit) DisableMenuItem(edit_, 0);
    EXPECT_EQ(choose(c.path), 0);
    EnableMenuItem(edit_, 0);
  }
  EXPECT_EQ(pixel(menus::TitleRect(kEdit).left + 1, 1), 0xFFFFFFu);  // nothing stays lit
}

// Separators at the ends of a menu, or right after another (an empty list
// between two), take no row; the items keep their numbers.
TEST_F(MenusTest, SeparatorsShowOnlyBetweenItems) {
  MenuHandle w = NewMenu(300, Str255("Windows").pascal());
  // Tools is item 2 and Options item 5. Of the dividers 1, 3, 4 and 6 only item 3 stands between
  // two items and follows no other divider, which leaves three rows.
  AppendMenu(w, Str255("(-;Tools;(-;(-;Options;(-").pascal());
  InsertMenu(w, 0);
  DrawMenuBar();
  CalcMenuSize(w);
  EXPECT_EQ((**w).menuHeight, 3 * menus::ItemHeight());  // Tools, one line, Options
  EXPECT_EQ(choose("Windows > Options"), answer(300, 5));
  HiliteMenu(0);
  EXPECT_EQ(choose("Windows > Tools"), answer(300, 2));
  HiliteMenu(0);
  // TearDown disposes of the fixture's four menus only, so this one is taken off the bar and
  // disposed of here.
  DeleteMenu(300);
  DisposeMenu(w);
}

TEST_F(MenusTest, ReleasingOutsideAnswersZeroAndRestoresTheScreenExactly) {
  // Something to cover: a window and a few coloured blocks on the desktop.
  Rect wr = MakeRect(40, 20, 300, 400);
  WindowPtr w = NewCWindow(nullptr, &wr, Str255("Picture").pascal(), true, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  SetPort(w);
  for (int i = 0; i < 12; ++i) {
    // Each block has its own colour, so a piece put back in the wrong place would show. The
    // factors stay within 16 bits: i = 11 gives 55000, 21535 and 27500.
    RGBColor c{UInt16(i * 5000), UInt16(65535 - i * 4000), UInt16(i * 2500)};
    RGBForeColor(&c);
    Rect r = MakeRect(i * 7, i * 23, i * 7 + 40, i * 23 + 30);
    PaintRect(&r);
  }
  const std::vector<UInt32> before = screen();

  // Down the Edit menu, into its submenu, then out onto the desktop.
  Point t = titleCentre(kEdit);
  SInt16 ih = menus::ItemHeight();
  // The middle of the third row: two full rows below the title, and half a row more.
  SInt16 convertRow = SInt16(menus::TitleRect(kEdit).bottom + 2 * ih + ih / 2);
  drive::Move(t.h, t.v);
  drive::Press();
  for (int v = t.v; v <= convertRow; v += 4) drive::Move(t.h, SInt16(v));
  for (int h = t.h; h <= t.h + 120; h += 8) drive::Move(SInt16(h), convertRow);
  // Queued before the move out to the desktop, so the copy is taken while the pointer is still in
  // the menus.
  queueProbe();
  drive::Move(SInt16(t.h + 200), SInt16(convertRow + 250));
  drive::Release();
  EXPECT_EQ(select(), 0);
  ASSERT_FALSE(probed_.empty());
  EXPECT_FALSE(probed_ == before);  // the menus were up
  EXPECT_TRUE(screen() == before);  // and nothing of them is left
  DisposeWindow(w);
}

TEST_F(MenusTest, OpenMenusAreDrawnAndTheSubmenuSitsBesideItsItem) {
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(menus::PathInput("Edit > Convert > To 16 bits", actions, error)) << error;
  ASSERT_EQ(actions.back().kind, ScriptAction::Up);
  ScriptAction shot;
  shot.kind = ScriptAction::Screenshot;
  std::string path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "menus_open.png").string();
  shot.args = {path};
  // The last action is the release, which ends the tracking, so the screenshot has to go in before
  // it.
  actions.insert(actions.end() - 1, shot);
  // Queued in two parts to let the probe in between: everything up to the screenshot, then the
  // probe, then the release.
  drive::Headless().queue(std::vector<ScriptAction>(actions.begin(), actions.end() - 1));
  queueProbe();
  drive::Headless().queue(actions.back());
  EXPECT_EQ(select(), answer(kConvert, 1));
  const std::vector<UInt32>& during = probed_;
  ASSERT_FALSE(during.empty());
  EXPECT_TRUE(std::filesystem::exists(path));

  PixMap& pm = **QDScreenPixMap();
  // Uses the same row stride as screen(), whose copy this reads.
  auto at = [&](int h, int v) { return during[size_t(v) * size_t(pm.rowBytes / 4) + size_t(h)] & 0xFFFFFF; };
  Rect title = menus::TitleRect(kEdit);
  SInt16 ih = menus::ItemHeight();
  int top = title.bottom;                     // the menu's frame line
  EXPECT_EQ(at(title.left + 1, 1), 0x000000u);  // the title is lit
  EXPECT_EQ(at(title.left + 5, top + ih * 2 + 2), 0x000000u);  // "Convert" is lit (inverted blank)
  EXPECT_EQ(at(title.left + 5, top + 2), 0xFFFFFFu);           // "Undo" is not
  // The submenu's first item lines up with "Convert" and is lit too.
  int subLeft = title.left + (**edit_).menuWidth + 1;
  EXPECT_EQ(at(subLeft + 3, top + ih * 2 + 2), 0x000000u);
  // One row lower is "To 8 bits", which the pointer is not on.
  EXPECT_EQ(at(subLeft + 3, top + ih * 3 + 2), 0xFFFFFFu);
}

TEST_F(MenusTest, CommandKeys) {
  // Letters match in either case, but Shift has to agree: S alone is Save, Shift-S is Save As, and
  // Shift-Q finds nothing although Q is Quit's key.
  struct Case {
    UInt8 ch;
    EventModifiers mods;
    SInt32 expected;
  } cases[] = {
      {'o', 0, answer(kFile, 1)},          {'O', 0, answer(kFile, 1)},
      {'w', 0, 0},                         // Close is disabled
      {'k', 0, 0},                         // nobody's key
      {'s', 0, answer(kFile, 4)},          {'s', shiftKey, answer(kFile, 5)},
      {'q', shiftKey, 0},                  // Quit wants no Shift
      {'c', 0, answer(kEdit, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    EventRecord e;
    e.what = keyDown;
    e.message = c.ch;
    e.modifiers = EventModifiers(cmdKey | c.mods);
    EXPECT_EQ(MenuEvent(&e), c.expected);
    // MenuKey gets a character and no modifiers, so it can be compared only in the cases without
    // Shift.
    if (!c.mods) {
      EXPECT_EQ(MenuKey(c.ch), c.expected);
    }
    HiliteMenu(0);
  }
  EXPECT_EQ(MenuKey('z'), answer(kEdit, 1));
  EXPECT_EQ(pixel(menus::TitleRect(kEdit).left + 1, 1), 0x000000u);  // its title lit
  HiliteMenu(0);
  // Undo itself stays enabled; the disabled menu is enough to make its key answer 0.
  DisableMenuItem(edit_, 0);
  EXPECT_EQ(MenuKey('z'), 0);
}

TEST_F(MenusTest, UpdateHookRunsBeforeTheMenuIsShownAndBeforeKeysAreDecided) {
  // The desktop at the very spot recordingHook samples, read before a menu has opened.
  const UInt32 under = pixel(menus::TitleRect(kFile).left + 30, menus::TitleRect(kFile).bottom + 8);
  SetMenuUpdateHook(recordingHook);
  EXPECT_EQ(choose("File > Open..."), 0);  // the hook disabled it
  ASSERT_FALSE(gHookCalls.empty());
  EXPECT_EQ(gHookCalls.back(), kFile);
  EXPECT_EQ(gPixelAtHook, under);  // the menu was not drawn yet

  // The hook disabled the item during the choice above. Enabled again, it would answer 'o' unless
  // the hook runs before the key is decided.
  EnableMenuItem(file_, 1);
  gHookCalls.clear();
  EXPECT_EQ(MenuKey('o'), 0);
  // Exactly one call, for the menu that owns the key; Apple and Edit are not updated.
  EXPECT_EQ(gHookCalls, std::vector<SInt16>{kFile});
}

TEST_F(MenusTest, AppendMenuMetacharacters) {
  MenuHandle m = NewMenu(300, Str255("Test").pascal());
  // The ';' at the end adds no sixth item.
  AppendMenu(m, Str255("Alpha/A;(Beta;(-;Gamma!\x12<B;Delta^3<I<U;").pascal());
  ASSERT_EQ(CountMenuItems(m), 5);
  Str255 text;
  GetMenuItemText(m, 4, text);
  EXPECT_EQ(text, "Gamma");
  CharParameter c = 0;
  GetItemCmd(m, 1, &c);
  EXPECT_EQ(c, 'A');
  EXPECT_TRUE(IsMenuItemEnabled(m, 1));
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));
  EXPECT_TRUE((**m).items[2].separator);
  GetItemMark(m, 4, &c);
  EXPECT_EQ(c, checkMark);
  EXPECT_EQ((**m).items[3].style, bold);
  // Several '<' codes on one item add up.
  EXPECT_EQ((**m).items[4].style, italic | underline);
  EXPECT_EQ((**m).items[4].icon, 3);
  GetMenuItemText(m, 5, text);
  EXPECT_EQ(text, "Delta");

  // After item 0 means at the front: First, Second, Alpha, Beta and so on. Alpha is then item 3,
  // and deleting it leaves six items.
  InsertMenuItem(m, Str255("First;Second").pascal(), 0);
  DeleteMenuItem(m, 3);  // Alpha
  GetMenuItemText(m, 2, text);
  EXPECT_EQ(text, "Second");
  GetMenuItemText(m, 3, text);
  EXPECT_EQ(text, "Beta");
  // Out-of-range items are ignored and read as empty.
  DeleteMenuItem(m, 99);
  GetMenuItemText(m, 0, text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(CountMenuItems(m), 6);
  CheckMenuItem(m, 1, true);
  GetItemMark(m, 1, &c);
  EXPECT_EQ(c, checkMark);

  AppendResMenu(m, FOUR_CHAR("FONT"));
  // The six items, then eight font families, from Chicago at 7 to Times at 14.
  EXPECT_EQ(CountMenuItems(m), 14);
  GetMenuItemText(m, 7, text);
  EXPECT_EQ(text, "Chicago");
  GetMenuItemText(m, 14, text);
  EXPECT_EQ(text, "Times");
  DisposeMenu(m);
}

TEST_F(MenusTest, MenusFromResources) {
  EXPECT_EQ(GetMenu(27999), nullptr);
  MenuHandle m = GetMenu(28500);
  ASSERT_NE(m, nullptr);
  // Asking again for the same id answers the same handle, not a second menu.
  EXPECT_EQ(GetMenu(28500), m);
  EXPECT_EQ((**m).menuData, "Image");
  ASSERT_EQ(CountMenuItems(m), 5);
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));
  EXPECT_TRUE((**m).items[2].separator);
  EXPECT_EQ((**m).items[3].submenuID, 201);
  EXPECT_EQ((**m).items[4].mark, checkMark);
  // GetMenu has measured the menu already; nothing here calls CalcMenuSize.
  EXPECT_GT((**m).menuWidth, 0);
  DisposeMenu(m);
}

TEST_F(MenusTest, ScriptVerbChoosesAndReportsUnknownItems) {
  drive::Script("menu File > Open...\n");
  EXPECT_EQ(select(), answer(kFile, 1));
  HiliteMenu(0);
  drive::Script("menu Edit > Convert > To 16 bits\n");
  EXPECT_EQ(select(), answer(kConvert, 1));
  HiliteMenu(0);
  drive::Script("menu File > Nothing\n");
  EXPECT_THROW(select(), ScriptError);
  // A disabled item (Close) or a disabled submenu item is reported, not chosen silently.
  for (const char* line : {"menu File > Close\n", "menu Edit > Convert > To 1 bit\n"}) {
    SCOPED_TRACE(line);
    // An exception leaves select() before its FlushEvents, so the driver is reset ahead of each
    // line.
    drive::Reset();
    drive::Script(line);
    try {
      select();
      ADD_FAILURE() << "the disabled item was taken";
    } catch (const ScriptError& e) {
      // An unknown item throws the same type, so only the text shows that the item was found and
      // refused.
      EXPECT_NE(std::string(e.what()).find("is disabled"), std::string::npos) << e.what();
    }
  }
}

TEST_F(MenusTest, PopUpMenuTracksFromTheItemUnderTheMouse) {
  MenuHandle pop = NewMenu(400, Str255("Zoom").pascal());
  AppendMenu(pop, Str255("50%;100%;200%").pascal());
  SInt16 ih = menus::ItemHeight();
  drive::Move(200, 200);
  drive::Press();
  // One row below the press. The pop-up's top is given as 200 - ih / 2, which centres item 2 on
  // the press and puts this point in the middle of item 3.
  drive::Move(205, SInt16(200 + ih));
  drive::Release();
  EventRecord e;
  // Takes the press out of the queue, as a program does before it shows a pop-up. The condition
  // does all the work.
  for (int i = 0; i < 10 && !GetNextEvent(mDownMask, &e); ++i) {
  }
  const std::vector<UInt32> before = screen();
  // Item 2 under the press: one row down is item 3.
  EXPECT_EQ(PopUpMenuSelect(pop, SInt16(200 - ih / 2), 190, 2), answer(400, 3));
  EXPECT_TRUE(screen() == before);
  DisposeMenu(pop);
}

}  // namespace

TEST_F(MenusTest, HelpTagShowsAfterTheMouseRestsOnAnItem) {
  const std::vector<UInt32> before = screen();
  HMSetMenuItemHelpText(file_, 1, Str255("Opens an image file").pascal());
  HMSetHelpTagsDisplayed(true);
  Point t = titleCentre(kFile);
  SInt16 ih = menus::ItemHeight();
  SInt16 openRow = SInt16(menus::TitleRect(kFile).bottom + ih / 2);
  drive::Move(t.h, t.v);
  drive::Press();
  drive::Move(t.h, openRow);
  // The pointer has to rest on the item before the probe looks, or no tag would be up yet.
  drive::Wait(60);
  queueProbe();
  drive::Move(SInt16(t.h + 300), SInt16(openRow + 300));
  drive::Release();
  EXPECT_EQ(select(), 0);
  // Switched off ahead of the ASSERT below, which could leave the test early with the tags still
  // on.
  HMSetHelpTagsDisplayed(false);
  ASSERT_FALSE(probed_.empty());
  // The tag's pale yellow was on the screen while the mouse rested.
  const UInt32 tagYellow = 0xFFFFC8;
  // Compares all 32 bits, so it counts on a zero top byte in the screen's pixels.
  EXPECT_NE(std::find(probed_.begin(), probed_.end(), tagYellow), probed_.end());
  EXPECT_TRUE(screen() == before);  // tag and menu gone without a trace
}
