// Keys as a person presses them, File > New, the Windows-menu state and the
// About box, from the state start-up leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/testing/images.h"
#include "state/macro.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/about.h"
#include "shell/dispatch.h"
#include "shell/filenew.h"
#include "shell/keydown.h"
#include "platform/menus/testing/menu_driver.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }

  static PicInfo* image(SInt16 width, SInt16 height) {
    EXPECT_TRUE(Newpicwindow("keys", width, height));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < height; ++y)
      for (SInt32 x = 0; x < width; ++x) p->PixelBase[y * p->RowBytes + x] = char((x + 2 * y) & 0xFF);
    Play();
    return p;
  }
  static std::vector<UInt8> screen() {
    PixMapHandle pm = QDScreenPixMap();
    const Rect b = (**pm).bounds;
    const size_t n = size_t((**pm).rowBytes & 0x3FFF) * size_t(b.bottom - b.top);
    const UInt8* base = reinterpret_cast<const UInt8*>((**pm).baseAddr);
    return std::vector<UInt8>(base, base + n);
  }
};

void expectRect(const Rect& r, SInt16 l, SInt16 t, SInt16 rt, SInt16 b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

TEST_F(Keys, ArrowsMoveTheSelectionOnePixelAndOptionResizesIt) {
  PicInfo* p = image(64, 48);
  Domenuitem(Fftmenuh, 7);  // the biggest square: 32 x 32 in the middle
  Play();
  ASSERT_TRUE(p->RoiShowing);
  expectRect(p->RoiRect, 16, 8, 48, 40);
  drive::Script("key right\nkey right\nkey down\nkey left\n");
  Play();
  expectRect(p->RoiRect, 17, 9, 49, 41);
  EXPECT_TRUE(RoiNudged);
  // Option changes the size at the right and bottom edges.
  drive::Script("key right option\nkey up option\nkey up option\n");
  Play();
  expectRect(p->RoiRect, 17, 9, 50, 39);
  Rect bounds;
  GetRegionBounds(p->RoiRgn, &bounds);
  expectRect(bounds, 17, 9, 50, 39);
  // Never closer than two pixels to the left or top edge.
  for (int i = 0; i < 40; ++i) drive::Script("key left option\n");
  Play();
  EXPECT_EQ(p->RoiRect.right, 19);
}

TEST_F(Keys, OptionArrowOnALineBeepsAndLeavesIt) {
  PicInfo* p = image(64, 48);
  Domenuitem(Fftmenuh, 8);  // the longest line
  Play();
  ASSERT_EQ(p->RoiType, 3);
  const Rect before = p->RoiRect;
  const UInt32 beeps = drive::Headless().beepCount();
  drive::Script("key right option\n");
  Play();
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);
  expectRect(p->RoiRect, before.left, before.top, before.right, before.bottom);
  drive::Script("key down\n");
  Play();
  expectRect(p->RoiRect, before.left, SInt16(before.top + 1), before.right, SInt16(before.bottom + 1));
}

TEST_F(Keys, FunctionKeysAreTheEditCommands) {
  image(40, 30);
  Domenuitem(Editmenuh, 14);  // Select All
  Play();
  drive::Script("key f3\n");
  Play();
  ASSERT_EQ(Whatsonclip, 2);
  EXPECT_EQ(ClipBufInfo->ImageWidth, 40);
  drive::Script("key f2\n");
  Play();
  EXPECT_EQ(Whattoundo, 7);  // Cut leaves the erase pending
  // Bound to macros, F3 no longer copies.
  Whatsonclip = 0;
  F1F4macros = true;
  drive::Script("key f3\n");
  Play();
  F1F4macros = false;
  EXPECT_EQ(Whatsonclip, 0);
  EXPECT_EQ(Npics, 1);
}

TEST_F(Keys, CommandKeysWithOptionFindTheirPlainLetter) {
  image(40, 30);
  image(20, 20);
  ASSERT_EQ(Npics, 2);
  // Option-Command-W: the W item is Close, which with Option closes all.
  drive::Script("key w cmd option\n");
  Play();
  EXPECT_EQ(Npics, 0);
}

TEST_F(Keys, XWithTheRectangleToolTogglesTheCentreMarks) {
  image(200, 160);
  ASSERT_EQ(Currenttool, 1);
  const std::vector<UInt8> before = screen();
  drive::Script("key x\n");
  Play();
  EXPECT_NE(screen(), before);
  drive::Script("key x\n");
  Play();
  EXPECT_EQ(screen(), before);
}

TEST_F(Keys, BackspaceClearsAndStacksPageWithTheNavigationKeys) {
  PicInfo* p = image(16, 16);
  ASSERT_TRUE(Makestackfromwindow());
  Domenuitem(Stacksmenuh, 3);  // Add Slice
  Domenuitem(Stacksmenuh, 3);
  Play();
  ASSERT_EQ(p->StackInfo->nSlices, 3);
  drive::Script("key home\n");
  Play();
  EXPECT_EQ(p->StackInfo->CurrentSlice, 1);
  const struct {
    const char* key;
    SInt16 slice;
  } steps[] = {{".", 2}, {"pageup", 3}, {"right", 3}, {",", 2}, {"<", 1}, {"down", 1}, {"end", 3}, {"left", 2}};
  for (const auto& s : steps) {
    drive::Script(std::string("key ") + s.key + "\n");
    Play();
    EXPECT_EQ(p->StackInfo->CurrentSlice, s.slice) << s.key;
  }
  Domenuitem(Editmenuh, 14);
  drive::Script("key delete\n");
  Play();
  EXPECT_EQ(Whattoundo, 7);
  EXPECT_TRUE(OpPending);
}

TEST_F(Keys, TextWindowsTakeTypingAndTheHomeAndEndKeys) {
  ASSERT_TRUE(Makenewtextwindow("Notes", 300, 200));
  Play();
  drive::Type("hello");
  Play();
  TEHandle te = TextInfo->hTE;
  ASSERT_EQ((**te).teLength, 5);
  drive::Script("key home\n");
  Play();
  EXPECT_EQ((**te).selStart, 0);
  drive::Script("key end\n");
  Play();
  EXPECT_EQ((**te).selStart, 5);
  // F3 copies from a text window too, and F4 pastes.
  drive::Script("key a cmd\nkey f3\nkey end\nkey f4\n");
  Play();
  EXPECT_EQ(std::string(*(**te).hText, size_t((**te).teLength)), "hellohello");
}

TEST_F(Keys, FileNewMakesAnImageOfTheTypedSize) {
  drive::Script("key n cmd\n");
  dialogdrive::TypeInItem(6, "10");
  dialogdrive::TypeInItem(7, "20");
  dialogdrive::TypeInItem(8, "A title that is much longer than thirty-one characters");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageWidth, 32);
  EXPECT_EQ(Info->ImageHeight, 20);
  EXPECT_EQ(Info->Title.str(), "A title that is much longer tha");
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(Info->DensityFunction, 10);

  // Cancel after a valid width keeps the old width; a size out of range goes back.
  ASSERT_TRUE(ChooseMenuItem("File > New…"));
  dialogdrive::TypeInItem(6, "300");
  dialogdrive::TypeInItem(7, "20000");
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(NewPicWidth, 32);
  EXPECT_EQ(NewPicHeight, 20);
  EXPECT_EQ(Npics, 1);

  // A text window of the size.
  ASSERT_TRUE(ChooseMenuItem("File > New…"));
  dialogdrive::ClickItem(5);
  dialogdrive::TypeInItem(6, "320");
  dialogdrive::TypeInItem(7, "200");
  dialogdrive::TypeInItem(8, "Jot");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Ntextwindows, 1);
  EXPECT_EQ(Textinfoof(Textwindow[1])->Title.str(), "Jot");
  EXPECT_EQ(CurrentSize, 9);
}

TEST_F(Keys, WindowsMenuFollowsTheOpenWindows) {
  image(40, 30);
  Updateallmenus();
  for (SInt16 item = 1; item <= 3; ++item) EXPECT_FALSE(IsMenuItemEnabled(Windowsmenuh, item)) << item;
  Str255 t;
  GetMenuItemText(Windowsmenuh, 4, t);
  EXPECT_EQ(t.str(), "Show Paste Control");
  CharParameter mark = 0;
  GetItemMark(Windowsmenuh, SInt16(Ntextwindows + 18), &mark);
  EXPECT_EQ(mark, checkMark);
  EXPECT_FALSE(IsMenuItemEnabled(Windowsmenuh, 10));  // no histogram window
}

TEST_F(Keys, AboutBoxClosesOnAnyKeyAndGivesTheImageItsLutBack) {
  PicInfo* p = image(40, 30);
  // A stretched contrast, as the LUT window's drag leaves it: no colour table made it.
  p->LutStart = 64;
  p->LutEnd = 191;
  Updatelut();
  const SInt32 mode = p->LutMode;
  auto lut = [p] {
    std::vector<UInt16> v;
    for (const ColorSpec& c : p->CTable) v.push_back(c.rgb.red);
    return v;
  };
  const std::vector<UInt16> before = lut();
  ASSERT_NE(before[100], 65535 - 100 * 257);  // not the plain grey scale
  const UInt32 sounds = drive::Headless().soundCount();
  ASSERT_TRUE(ChooseMenuItem("Orvane > About Orvane…"));
  dialogdrive::PressKey("return");
  Play();
  EXPECT_EQ(drive::Headless().soundCount(), sounds + 1);
  EXPECT_EQ(p->LutMode, mode);
  EXPECT_EQ(p->LutStart, 64);
  EXPECT_EQ(lut(), before);
  // With Option held it opens silently.
  ASSERT_TRUE(ChooseMenuItem("Orvane > About Orvane…", optionKey));
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(drive::Headless().soundCount(), sounds + 1);
}

// A quit asked for from outside (SIGTERM, Ctrl-C) while the About box is up
// waits for the box and then quits: closing the box does not lose it.
TEST_F(Keys, AQuitSignalledWhileTheAboutBoxIsUpQuitsOnceItCloses) {
  RegisterScriptVerb("signalquit", [](const ScriptVerbCall&) {
    NoteQuitSignal();
    return std::string();
  });
  ASSERT_TRUE(ChooseMenuItem("Orvane > About Orvane…"));
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "signalquit";
  drive::Headless().queue(a);
  drive::Wait(2);
  dialogdrive::PressKey("return");
  // Passes until the quit is taken (Play would go on past it).
  for (int i = 0; i < 100 && !Finished && (drive::Headless().pending() > 0 || EventPending(everyEvent)); ++i)
    Mainlooppass();
  UnregisterScriptVerb("signalquit");
  EXPECT_TRUE(Finished) << "the quit was lost with the About box";
  Finished = false;
}

TEST_F(Keys, KeysWithNoWindowReadOutInTheInfoWindow) {
  Rect r;
  r.left = 10, r.top = 600, r.right = 260, r.bottom = 900;
  WindowPtr w = NewCWindow(nullptr, &r, Str255("Info"), true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  SetWindowKind(w, 94);
  Infowindow = w;
  Play();
  const UInt64 before = QDScreenGeneration();
  drive::Script("key q shift\n");
  Play();
  EXPECT_NE(QDScreenGeneration(), before);
  EXPECT_FALSE(ShiftKeyWasDown);  // cleared after the key
  Infowindow = nullptr;
  DisposeWindow(w);

  OptionKeyWasDown = true;
  Commandkeywasdown = ShiftKeyWasDown = Capslockkeywasdown = Controlkeywasdown = false;
  EXPECT_EQ(Keycodestext('q', 12).str(),
            "KeyChar =   q\rChrCode = 113\rKeyCode =  12\r\rModKeys = C S A O C\r"
            "                \xA5   ");
  Resetmodifierkeys();
}

// Option-Command-I and Option-Command-7 run their own commands and nothing
// else: the plain letter's menu key (Get Info for I, an image window of its
// own) does not follow.
TEST_F(Keys, OptionCommandIInvertsTheLutAndOpensNoGetInfo) {
  PicInfo* p = image(40, 30);
  const UInt8 v = UInt8(p->PixelBase[3 * p->RowBytes + 5]);
  drive::Script("key i cmd option\n");
  Play();
  EXPECT_EQ(UInt8(p->PixelBase[3 * p->RowBytes + 5]), 255 - v);  // the inverted LUT applied to the pixels
  EXPECT_EQ(Npics, 1) << "no Get Info window";
  EXPECT_FALSE(OptionKeyWasDown);
  // Plain Command-I still gets the information.
  drive::Script("key i cmd\n");
  Play();
  EXPECT_EQ(Npics, 2);
}

TEST_F(Keys, OptionCommand7ScalesTheWindowDownAndNothingMore) {
  PicInfo* p = image(400, 300);
  ASSERT_EQ(p->Magnification, 1.0);
  drive::Script("key 7 cmd option\n");
  Play();
  EXPECT_LT(p->Magnification, 1.0);
  EXPECT_EQ(Npics, 1);
  EXPECT_FALSE(OptionKeyWasDown);
  // With no image it does nothing.
  Closeallimagesquietly();
  drive::Script("key 7 cmd option\nkey i cmd option\n");
  Play();
  EXPECT_EQ(Npics, 0);
}

TEST_F(Keys, CBringsAWindowOffTheScreenBackToTheCentre) {
  PicInfo* p = image(100, 80);
  MoveWindow(p->Wptr, 5000, 300, false);
  drive::Script("key c\n");
  Play();
  Rect b;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
  EXPECT_EQ(b.left, (Screenwidth - 100) / 2);
  EXPECT_EQ(b.top, (Screenheight - 80) / 2 + 22);
  // A window on the screen stays where it is.
  drive::Script("key c\n");
  Play();
  Rect again;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &again);
  EXPECT_EQ(again.left, b.left);
}

TEST_F(Keys, DigitsOverAGridHandleSetItsCells) {
  PicInfo* p = image(40, 30);
  // As the cursor tracking leaves it over a handle of the m dimension.
  Overgridhandle = true;
  Roimode = 2;
  drive::Script("key 0\n");
  Play();
  EXPECT_EQ(p->GridCellsY, 10);
  Roimode = 3;
  drive::Script("key 4\n");
  Play();
  EXPECT_EQ(p->GridCellsX, 4);
  Overgridhandle = false;
  Roimode = 0;
}

TEST_F(Keys, CommandKeysReachTheMenusFromAModelessDialog) {
  image(40, 30);
  DialogPtr d = GetNewDialog(kNewDialogID, nullptr, reinterpret_cast<WindowPtr>(-1));
  ASSERT_NE(d, nullptr);
  Play();
  drive::Script("key d cmd\n");  // Duplicate
  Play();
  EXPECT_EQ(Npics, 2);
  DisposeDialog(d);
}

TEST_F(Keys, ActivatingAnotherImageEndsDensitySlicing) {
  PicInfo* first = image(40, 30);
  PicInfo* second = image(30, 20);
  ASSERT_EQ(Info, second);
  DensitySlicing = true;
  Doactivate(second->Wptr, true);  // the same image again keeps it
  EXPECT_TRUE(DensitySlicing);
  SelectWindow(first->Wptr);
  Play();
  EXPECT_EQ(Info, first);
  EXPECT_FALSE(DensitySlicing);
}

// A whole run from an event script: a new image with a selection and a new
// text window, each with the keys that act on it.
TEST(KeysScripted, KeysOnAnImageWithASelectionAndInATextWindow) {
  drive::Reset(1280, 1024);
  std::vector<std::string> seen;
  RegisterScriptVerb("look", [&](const ScriptVerbCall& c) -> std::string {
    std::string s = c.args.empty() ? "" : c.args[0];
    if (s == "roi") {
      const Rect r = Info->RoiRect;
      s += " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
    } else if (s == "clip") {
      s += " " + std::to_string(Whatsonclip);
    } else if (s == "text" && TextInfo && TextInfo->hTE) {
      TEHandle te = TextInfo->hTE;
      s += " " + std::string(*(**te).hText, size_t((**te).teLength)) + " " + std::to_string((**te).selStart);
    }
    seen.push_back(s);
    return "";
  });
  drive::Script(
      "menu File > New…\n"
      "dialog type 6 64\n"
      "dialog type 7 48\n"
      "dialog click 1\n"
      "menu Process > FFT > Select Largest Square\n"
      "look roi\n"
      "key right\n"
      "key down\n"
      "key right option\n"
      "key down option\n"
      "look roi\n"
      "key x\n"
      "key x\n"
      "key f3\n"
      "look clip\n"
      "key n cmd\n"
      "dialog click 5\n"
      "dialog type 8 Jot\n"
      "dialog click 1\n"
      "type \"abc\"\n"
      "key home\n"
      "look text\n"
      "key end\n"
      "type \"d\"\n"
      "look text\n"
      "quit\n"
      "dialog click 3\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("look");
  const std::vector<std::string> expected = {"roi 16 8 48 40", "roi 17 9 50 42", "clip 2", "text abc 0",
                                             "text abcd 4"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(Ntextwindows, 0);
  Stopprogram();
}

TEST(AboutBox, MemoryFigure) {
  EXPECT_EQ(Aboutmemorytext(7500).str(), "7500 K free");
  EXPECT_EQ(Aboutmemorytext(8192).str(), "8 Mb free");
}

}  // namespace
