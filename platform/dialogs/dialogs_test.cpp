/*
 * Drives dialogs, alerts, controls, help tags and cursors through a headless front end and checks
 * the answers, the stored state and the screen's pixels. Because ModalDialog and the alerts block
 * until an item is hit, a test queues its clicks, keys and probes first and only then runs the
 * dialog, which takes them in order. Probes are callbacks that run inside that wait, where a test
 * can look at an alert or a tag that is gone once the call returns. The fixture owns the one open
 * dialog and clears the settings that would otherwise carry over between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/pstring.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/resources/resources.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// Items of dialog 28100 (resources/test/dialogs_test.r).
enum : SInt16 {
  // These follow the order of the resource's item list. kProgress comes last, so its value, 15,
  // also serves as the number of items.
  kOK = 1, kCancel, kGrid, kPixels, kMicrons, kName, kFirst, kSecond, kIcon, kPicture, kUser, kUnits, kZoom,
  kDisabled, kProgress
};
constexpr SInt16 kAllItems = 28100;
// The same number as kAllItems does not clash: alerts and dialogs are separate resource types.
constexpr SInt16 kFileAlert = 28100;
constexpr SInt16 kSecondDefaultAlert = 28101;
const WindowPtr kInFront = reinterpret_cast<WindowPtr>(-1);

// Runs fn when the program next waits for input, as a script line would.
void AtNextWait(std::function<void()> fn) {
  // The callback is copied into the verb, as it runs after this function has returned; whatever it
  // captures by reference must live until the dialog has run. All probes share one verb name, so a
  // test queues the next one only once the one before has started.
  RegisterScriptVerb("probe", [fn](const ScriptVerbCall&) {
    fn();
    return std::string();
  });
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "probe";
  drive::Headless().queue(a);
}

// Reads a pixel at global coordinates, which must lie on the screen. The mask drops the top byte,
// so results compare directly with 0xRRGGBB values.
UInt32 Pixel(SInt16 h, SInt16 v) {
  const PixMap& s = **QDScreenPixMap();
  return LoadPixel32(s.baseAddr + SInt32(v - s.bounds.top) * s.rowBytes + (h - s.bounds.left) * 4) & 0xFFFFFF;
}

// A checksum of a global rectangle of the screen.
UInt64 Area(const Rect& r) {
  // Multiplying before each addition makes the order count: pixels a, b give a * 1000003 + b, not
  // the same as b, a. The sum wraps at 64 bits, and an empty rectangle gives 0.
  UInt64 sum = 0;
  for (SInt16 v = r.top; v < r.bottom; ++v)
    for (SInt16 h = r.left; h < r.right; ++h) sum = sum * 1000003 + Pixel(h, v);
  return sum;
}

// Item texts hold Mac Roman, while literals here are UTF-8: "é" is two bytes in the source but one
// in the dialog.
Str255 P(const char* utf8) { return Str255(Utf8ToMacRoman(utf8)); }

// Tests that only run alerts leave d null, and TearDown still hands it to DisposeDialog, which
// therefore has to accept null.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(800, 600);
    InitWindows();
    Str255 none;
    // The four texts are shared by all dialogs and alerts, so strings set by an earlier test would
    // otherwise turn up in this one's static texts.
    ParamText(none.pascal(), none.pascal(), none.pascal(), none.pascal());
  }
  void TearDown() override {
    DisposeDialog(d);
    HMSetHelpTagsDisplayed(false);
    // The last probe may hold references to locals of the finished test, so it must not stay
    // callable.
    UnregisterScriptVerb("probe");
  }
  void open() {
    d = GetNewDialog(kAllItems, nullptr, kInFront);
    ASSERT_NE(d, nullptr);
  }
  SInt16 run(ModalFilterProcPtr filter = nullptr) {
    // Starts at -1 so that an untouched result differs from 0, which ModalDialog gives when no
    // dialog is in front.
    SInt16 hit = -1;
    ModalDialog(filter, &hit);
    return hit;
  }
  // Runs the dialog until the given item is hit; answers the items hit before it.
  std::vector<SInt16> runUntil(SInt16 last) {
    std::vector<SInt16> hits;
    // Ends only when last is hit, so its click or key must be queued beforehand. The closing hit
    // itself is not in the list.
    for (SInt16 hit = run(); hit != last; hit = run()) hits.push_back(hit);
    return hits;
  }
  Str255 text(SInt16 item) {
    Str255 s;
    GetItemText(d, item, s);
    return s;
  }
  ControlHandle control(SInt16 item) {
    ControlHandle c = nullptr;
    EXPECT_EQ(GetDialogItemAsControl(d, item, &c), noErr);
    return c;
  }
  DialogPtr d = nullptr;
};

TEST_F(DialogTest, MissingResourcesGiveNothing) {
  EXPECT_EQ(GetNewDialog(28199, nullptr, kInFront), nullptr);  // no such DLOG
  EXPECT_EQ(GetNewDialog(28102, nullptr, kInFront), nullptr);  // its item list is missing
  EXPECT_EQ(Alert(28199, nullptr), -1);
  // The failed calls must not leave a half-built window behind.
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(DialogTest, ClickAnswersTheItemAndDisabledItemsAnswerNothing) {
  open();
  EXPECT_EQ(CountDITL(d), kProgress);
  // All five clicks wait in the queue before the dialog runs. Those on disabled items do not end
  // ModalDialog, so just kGrid and kUser come back ahead of kOK.
  dialogdrive::ClickItem(kDisabled);
  dialogdrive::ClickItem(kName);  // static text, disabled
  dialogdrive::ClickItem(kGrid);
  dialogdrive::ClickItem(kUser);
  dialogdrive::ClickItem(kOK);
  EXPECT_EQ(runUntil(kOK), (std::vector<SInt16>{kGrid, kUser}));
  // Check boxes and radio buttons keep the values the program gives them.
  EXPECT_EQ(GetControlValue(control(kGrid)), 0);
  SetControlValue(control(kGrid), 1);
  SetControlValue(control(kMicrons), 1);
  EXPECT_EQ(GetControlValue(control(kGrid)), 1);
  EXPECT_EQ(GetControlValue(control(kMicrons)), 1);
  EXPECT_EQ(GetControlValue(control(kPixels)), 0);
}

TEST_F(DialogTest, TypedTextReadsBackExactly) {
  open();
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kFirst);
  dialogdrive::TypeInItem(kFirst, "Résumé 42");
  dialogdrive::PressKey("tab");  // selects all of the next edit item
  drive::Type("x/y");
  dialogdrive::ClickItem(kOK);
  std::vector<SInt16> hits = runUntil(kOK);
  // An edit item is answered while it is typed in, so the list may hold many hits; only its first
  // and last entries are checked.
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front(), kFirst);
  EXPECT_EQ(hits.back(), kSecond);
  EXPECT_EQ(text(kFirst), P("Résumé 42"));
  EXPECT_EQ(text(kSecond), P("x/y"));
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kSecond);
  // The item's handle reads and writes the same text.
  SInt16 type;
  Handle h;
  Rect box;
  GetDialogItem(d, kFirst, &type, &h, &box);
  // An exact match also shows that the itemDisable bit is not set.
  EXPECT_EQ(type, editText);
  Str255 viaHandle;
  GetDialogItemText(h, viaHandle);
  EXPECT_EQ(viaHandle, P("Résumé 42"));
  SetDialogItemText(h, Str255("12.5").pascal());
  EXPECT_EQ(text(kFirst), Str255("12.5"));
}

TEST_F(DialogTest, HiddenEditItemsLeaveNoCaretAndTheFocusComesBackWithThem) {
  open();
  ASSERT_EQ(GetDialogKeyboardFocusItem(d), kFirst);
  SInt16 type;
  Handle h;
  Rect first, second, content;
  GetDialogItem(d, kFirst, &type, &h, &first);
  GetDialogItem(d, kSecond, &type, &h, &second);
  GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &content);
  // Samples the dialog's bare background in its bottom left corner; this spot must stay free of
  // items.
  const UInt32 background = Pixel(SInt16(content.left + 1), SInt16(content.bottom - 2));
  // Takes the box by value, as it is shifted from dialog to global coordinates before its pixels
  // are read.
  auto blank = [&](Rect r) {
    OffsetRect(&r, content.left, content.top);
    for (SInt16 v = r.top; v < r.bottom; ++v)
      for (SInt16 x = r.left; x < r.right; ++x)
        if (Pixel(x, v) != background) return false;
    return true;
  };
  // The focus moves on as each field goes; neither keeps a caret behind.
  HideDialogItem(d, kFirst);
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kSecond);
  HideDialogItem(d, kSecond);
  EXPECT_TRUE(blank(first));
  EXPECT_TRUE(blank(second));
  ShowDialogItem(d, kSecond);
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), kSecond);
}

TEST_F(DialogTest, ReturnAndEscapeHitTheDefaultAndCancelItems) {
  open();
  struct Case {
    const char* key;
    SInt16 defaultItem, cancelItem, expected;
  } cases[] = {
      {"return", 1, 0, kOK},
      {"escape", 1, 0, kCancel},  // no cancel item set: the button called Cancel
      {"return", kCancel, 0, kCancel},
      {"escape", 1, kGrid, kGrid},
  };
  // Each row sets both items again, so nothing carries over from the row before; a cancel item of
  // 0 means none is set.
  for (const Case& c : cases) {
    SetDialogDefaultItem(d, c.defaultItem);
    SetDialogCancelItem(d, c.cancelItem);
    dialogdrive::PressKey(c.key);
    EXPECT_EQ(run(), c.expected) << c.key;
  }
  SetDialogCancelItem(d, kCancel);
  drive::Key(kVK_ANSI_Period, '.', cmdKey);
  EXPECT_EQ(run(), kCancel);
  // With a filter of the program's own, Return is just a key for the edit item.
  dialogdrive::PressKey("return");
  EXPECT_EQ(run([](DialogPtr, EventRecord*, SInt16*) { return false; }), kFirst);
}

TEST_F(DialogTest, PopUpItemSetsTheChosenValue) {
  open();
  ControlHandle popup = control(kUnits);
  ASSERT_NE(GetControlPopupMenuHandle(popup), nullptr);
  EXPECT_EQ(GetControlMaximum(popup), 3);
  EXPECT_EQ(GetControlValue(popup), 1);
  // Press on the button, go down two items in the menu it opens, release.
  AtNextWait([this] {
    Rect b;
    GetControlBounds(control(kUnits), &b);
    // MakePoint takes the vertical coordinate first, while drive::Move takes the horizontal one
    // first.
    Point at = MakePoint((b.top + b.bottom) / 2, b.left + 80);  // just right of the title
    LocalToGlobal(&at);
    // The menu starts from the current item, 1, so two steps of one item height end on item 3, the
    // value checked below.
    SInt16 step = menus::ItemHeight();
    drive::Move(at.h, at.v);
    drive::Press();
    drive::Move(at.h, SInt16(at.v + step));
    drive::Move(at.h, SInt16(at.v + 2 * step));
    drive::Release();
  });
  EXPECT_EQ(run(), kUnits);
  EXPECT_EQ(GetControlValue(popup), 3);
}

TEST_F(DialogTest, HelpTagShowsAfterARestAndLeavesTheScreenAsItWas) {
  open();
  HMSetHelpTagsDisplayed(true);
  HMSetDialogItemHelpText(d, kGrid, Str255("Draws a grid over the image").pascal());
  Point at = {};
  Rect tip = {};
  UInt64 before = 0, during = 0, after = 0;
  bool yellow = false;
  // Three nested probes take the stages in turn: the first measures the bare screen and rests the
  // pointer on the item, the second reads the tag, the third reads the screen after the pointer
  // has left.
  AtNextWait([&] {
    at = MakePoint(0, 0);
    Rect b;
    SInt16 type;
    Handle h;
    GetDialogItem(d, kGrid, &type, &h, &b);
    at = MakePoint((b.top + b.bottom) / 2, b.left + 40);
    LocalToGlobal(&at);
    // A patch 18 below and 12 to the right of the pointer, 22 high and 48 wide, which the tag is
    // expected to cover.
    tip = MakeRect(at.v + 18, at.h + 12, at.v + 40, at.h + 60);
    before = Area(tip);
    drive::Move(at.h, at.v);
    // The wait has to outlast the tag delay, or the next probe would find no tag.
    drive::Wait(50);
    AtNextWait([&] {
      during = Area(tip);
      // Three pixels in from the patch's corner, where the tag's plain background is expected.
      yellow = Pixel(SInt16(tip.left + 3), SInt16(tip.top + 3)) == 0xFFFFC8;
      drive::Move(SInt16(at.h + 200), SInt16(at.v + 150));
      AtNextWait([&] { after = Area(tip); });
      // Queued behind the last probe, so the screen is read before this click ends the dialog.
      dialogdrive::ClickItem(kOK);
    });
  });
  runUntil(kOK);
  EXPECT_TRUE(yellow);
  EXPECT_NE(before, during);
  EXPECT_EQ(before, after);
}

TEST_F(DialogTest, ParamTextFillsTheAlertAndTheButtonClickedIsAnswered) {
  Str255 drawn;
  UInt64 pixels[2] = {};
  const char* names[2] = {"scan.tif", "a much longer file name.tif"};
  for (int i = 0; i < 2; ++i) {
    ParamText(Str255(names[i]).pascal(), Str255("truncated").pascal(), nullptr, nullptr);
    AtNextWait([&, i] {
      DialogPtr alert = GetDialogFromWindow(FrontWindow());
      ASSERT_NE(alert, nullptr);
      // Item 3 is the alert's message; it is read here, while the alert is still open.
      GetDrawnItemText(alert, 3, drawn);
      Rect c;
      GetWindowBounds(alert, kWindowContentRgn, &c);
      pixels[i] = Area(c);
      if (i == 0) {
        GetWindowBounds(alert, kWindowStructureRgn, &c);
        drive::Screenshot((std::filesystem::temp_directory_path() / "alert_caution.png").string(), &c);
      }
      // The first pass clicks item 2 and the second item 1, so an alert that gave the same answer
      // each time would fail.
      dialogdrive::ClickAlertItem(SInt16(2 - i));
    });
    EXPECT_EQ(CautionAlert(kFileAlert, nullptr), 2 - i);
    EXPECT_EQ(drawn, Str255(std::string("The file ") + names[i] + " could not be read: truncated."));
  }
  // Only the file name and the pass differ, so equal sums would mean that the replaced text never
  // reached the screen.
  EXPECT_NE(pixels[0], pixels[1]);
  EXPECT_EQ(FrontWindow(), nullptr);  // the alert is gone
}

TEST_F(DialogTest, AlertKeysFollowTheStageDefault) {
  struct Case {
    SInt16 alert;
    const char* key;
    SInt16 expected;
  } cases[] = {
      {kFileAlert, "return", 1},
      {kFileAlert, "escape", 2},
      {kSecondDefaultAlert, "return", 2},  // first stage: item 2 is the default
      {kSecondDefaultAlert, "return", 1},  // shown again in a row: the next stage's default
      {kFileAlert, "return", 1},
      {kSecondDefaultAlert, "escape", 1},  // first stage again: item 1 cancels
  };
  // The order of the rows matters, since the stage carries over from one alert to the next.
  // Showing 28101 twice running moves its default from item 2 to item 1; the file alert in between
  // takes it back to the first stage.
  for (const Case& c : cases) {
    dialogdrive::PressKey(c.key);
    EXPECT_EQ(NoteAlert(c.alert, nullptr), c.expected) << c.alert << " " << c.key;
  }
}

// Answered at once, an alert gives its stage's default and shows nothing.
TEST_F(DialogTest, AlertsAnsweredAtOnceGiveTheirDefault) {
  SetAlertsAnsweredAtOnce(true);
  EXPECT_EQ(NoteAlert(kFileAlert, nullptr), 1);
  EXPECT_EQ(NoteAlert(kSecondDefaultAlert, nullptr), 2);
  EXPECT_EQ(NoteAlert(kSecondDefaultAlert, nullptr), 1);  // the next stage's default
  // The setting is global and must be off again for later tests. The checks above are EXPECTs,
  // which do not leave the test, so this line is reached even when one of them fails.
  SetAlertsAnsweredAtOnce(false);
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

TEST_F(DialogTest, ScriptVerbsReportWhatIsWrong) {
  open();
  drive::Script("dialog click 99\n");
  EXPECT_THROW(run(), ScriptError);
  // Clears whatever the failed line left queued, so that the next run starts with its own script.
  drive::Headless().clear();
  // The window in front is a dialog and not an alert, so the alert verb has to refuse.
  drive::Script("alert click 1\n");
  EXPECT_THROW(run(), ScriptError);
  drive::Headless().clear();
  drive::Script("dialog click 1\n");
  // The dialog is still usable after both errors.
  EXPECT_EQ(run(), kOK);
}

TEST_F(DialogTest, AppendDITLPlacesTheNewItems) {
  open();
  Rect before = d->portRect;
  Handle list = GetResource(FOUR_CHAR("DITL"), 28101);
  AppendDITL(d, list, appendDITLBottom);
  ASSERT_EQ(CountDITL(d), kProgress + 3);
  SInt16 type;
  Handle h;
  Rect box;
  GetDialogItem(d, kProgress + 1, &type, &h, &box);
  EXPECT_EQ(type, ctrlItem + btnCtrl);
  // The list's first item lies at (78, 290, 98, 366); appending at the bottom adds the old window
  // height to top and bottom and leaves the sides alone.
  EXPECT_EQ(box, MakeRect(before.bottom + 78, 290, before.bottom + 98, 366));
  EXPECT_EQ(d->portRect.bottom, before.bottom + 98);  // the window grew to hold them
  // The same list can be appended twice because its items are copied. The second copy becomes
  // items 19 to 21, so kProgress + 6 is its third item: (12, 70, 60, 366) moved by (100, 20) gives
  // (112, 90, 160, 386).
  AppendDITL(d, list, SInt16(-kIcon));  // relative to item 9's top-left (100, 20)
  GetDialogItem(d, kProgress + 6, &type, &h, &box);
  EXPECT_EQ(type, statText | itemDisable);
  EXPECT_EQ(box, MakeRect(112, 90, 160, 386));
  dialogdrive::ClickItem(kProgress + 1);
  EXPECT_EQ(run(), kProgress + 1);
}

// A global because the hook is a plain function pointer and cannot capture a counter.
int gOtherUpdates = 0;
void countUpdate(WindowPtr w) {
  ++gOtherUpdates;
  // The Begin and End pair clears the window's update region; without it the same update would be
  // reported again and the count would exceed one.
  BeginUpdate(w);
  EndUpdate(w);
}

TEST_F(DialogTest, OtherWindowsUpdatesGoToTheHookOrAreValidated) {
  Rect r = MakeRect(300, 20, 500, 300);
  // Made before the dialog, which then opens in front of it, so this window's updates fall due
  // while the dialog is modal.
  WindowPtr doc = NewCWindow(nullptr, &r, Str255("Image"), true, documentProc, kInFront, false, 0);
  open();
  // Without a hook the update is only validated: it must not come back for ever.
  dialogdrive::ClickItem(kOK);
  EXPECT_EQ(run(), kOK);
  gOtherUpdates = 0;
  SetModalUpdateHook(countUpdate);
  // The first run has already used up the update from the window's creation, so a new one is
  // needed for the hook to see.
  InvalWindowRect(doc, &doc->portRect);
  dialogdrive::ClickItem(kCancel);
  EXPECT_EQ(run(), kCancel);
  SetModalUpdateHook(nullptr);
  EXPECT_EQ(gOtherUpdates, 1);
  DisposeWindow(doc);
}

TEST(CursorTest, StateFollowsTheCalls) {
  drive::Reset(320, 240);
  InitCursor();
  EXPECT_TRUE(IsCursorVisible());
  EXPECT_EQ(SetThemeCursor(kThemeIBeamCursor), noErr);
  EXPECT_EQ(CurrentThemeCursor(), UInt32(kThemeIBeamCursor));
  Point ibeamHot = CurrentCursor().hotSpot;
  EXPECT_NE(SetThemeCursor(99), noErr);
  EXPECT_EQ(CurrentCursor().hotSpot, ibeamHot);  // a bad index changes nothing
  HideCursor();
  HideCursor();
  // Two hides and one show leave one hide outstanding.
  ShowCursor();
  EXPECT_FALSE(IsCursorVisible());  // hiding nests
  EXPECT_FALSE(CurrentFrontEnd()->cursorVisible());  // and the desktop hides it
  ShowCursor();
  EXPECT_TRUE(IsCursorVisible());
  EXPECT_TRUE(CurrentFrontEnd()->cursorVisible());
  ObscureCursor();
  EXPECT_FALSE(IsCursorVisible());
  drive::Move(50, 60);
  Point p;
  // The position is not checked; the call lets the front end take in the move before visibility is
  // read.
  GetGlobalMouse(&p);
  EXPECT_TRUE(IsCursorVisible());  // until the mouse moves
  InitCursor();
  EXPECT_EQ(CurrentThemeCursor(), UInt32(kThemeArrowCursor));
}

void drawUserItem(DialogPtr, SInt16 item) {
  (void)item;
  // Fixed dialog coordinates whose centre is 125 down and 225 across, the point EveryItemKindDraws
  // checks for teal; change both together.
  Rect r = MakeRect(100, 190, 150, 260);
  RGBColor teal{0x0000, 0x8080, 0x8080};
  RGBForeColor(&teal);
  PaintOval(&r);
}

TEST_F(DialogTest, EveryItemKindDraws) {
  open();
  Str255 name("Image");
  ParamText(name.pascal(), nullptr, nullptr, nullptr);
  // The procedure has to be in place before DrawDialog, which calls it for the user item.
  SetUserItemProc(d, kUser, drawUserItem);
  SetDialogDefaultItem(d, kOK);
  SetControlValue(control(kGrid), 1);
  SetControlValue(control(kMicrons), 1);
  SetControlViewSize(control(kZoom), 4);
  HiliteControl(control(kDisabled), 255);
  BeginUpdate(d);
  DrawDialog(d);
  EndUpdate(d);
  Rect frame;
  GetWindowBounds(d, kWindowStructureRgn, &frame);
  const std::string path = (std::filesystem::temp_directory_path() / "dialog_items.png").string();
  EXPECT_TRUE(drive::Screenshot(path, &frame));
  // The user item's drawing and the checked box's mark are on the screen.
  Rect c;
  GetWindowBounds(d, kWindowContentRgn, &c);
  EXPECT_EQ(Pixel(SInt16(c.left + 225), SInt16(c.top + 125)), 0x008080u);
  EXPECT_EQ(Pixel(SInt16(c.left + 22 + 6), SInt16(c.top + 16 + 6)), 0u);  // centre of the X
}

}  // namespace

namespace {

// Static texts that sit beside edit fields, the way Window Options lays out
// "Right:" [80] "px": every character, the last one too, is on the screen.
TEST_F(DialogTest, StaticTextsBesideEditFieldsKeepTheirLastCharacter) {
  // Stored in the fixture's d so that TearDown disposes of it.
  d = GetNewDialog(8000, nullptr, kInFront);
  ASSERT_NE(d, nullptr);
  BeginUpdate(d);
  DrawDialog(d);
  EndUpdate(d);
  Rect c;
  GetWindowBounds(d, kWindowContentRgn, &c);
  // StringWidth and CharWidth measure with the current port's font, so the dialog's port must be
  // set before the loop.
  SetPort(d);
  int checked = 0;
  for (SInt16 i = 1; i <= CountDITL(d); ++i) {
    SInt16 type = 0;
    Handle h = nullptr;
    Rect box;
    GetDialogItem(d, i, &type, &h, &box);
    // Masking with 127 drops the itemDisable bit: a disabled static text has type 136, and 136 &
    // 127 is 8, statText.
    if ((type & 127) != statText) continue;
    Str255 s;
    GetDialogItemText(h, s);
    // The measurement below assumes a single line starting at the box's left edge, so empty and
    // longer texts are passed over.
    if (s.length() == 0 || s.length() > 12) continue;
    // The last glyph's cell: its advance ends where the whole text does.
    const SInt16 right = SInt16(box.left + StringWidth(s));
    // Pascal strings count characters from 1, so the index of the last one equals the length.
    const SInt16 left = SInt16(right - CharWidth(s[s.length()]));
    int ink = 0;
    // Counts pure black pixels only, over the full height of the box; x and v are dialog
    // coordinates, moved to the screen by the content origin.
    for (SInt16 v = box.top; v < box.bottom; ++v)
      for (SInt16 x = left; x < right; ++x) ink += Pixel(SInt16(c.left + x), SInt16(c.top + v)) == 0;
    EXPECT_GT(ink, 0) << "item " << i << " \"" << s.view() << "\"";
    ++checked;
  }
  // Without this the test would pass even if the loop had skipped every item.
  EXPECT_GE(checked, 6);
}

}  // namespace
