/*
 * Runs the dialog toolkit, the number prompts and the text tool menus under a headless driver. A
 * test queues its typing, clicks and keys first and then enters the modal loop or prompt, which
 * takes them in that order, so each script has to finish with something that ends the loop.
 * Results are read back through shared globals such as Dlogref, Itemhit and Err, mostly while the
 * dialog is still open. Those globals outlive a test, so the fixture sets the active image and the
 * help state before each one.
 */
#include "base/dialogs.h"
#include "helptags/helptags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/messages.h"
#include "base/prompts.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "generated/menuitems.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "shell/init.h"

namespace {

constexpr SInt16 kToolkit = 28400;
constexpr SInt16 kGreyCase = 28401;
// Item numbers of the kToolkit dialog, counted from 1 in resource order: kScale is 3, kGrid 7 and
// kPlaceholder 13. A change to that resource's order has to be matched here. The kGreyCase dialog
// has its own layout, so its items are named by plain numbers.
enum : SInt16 { kOK = 1, kCancel, kScale, kCount, kPixels, kMicrons, kGrid, kScaleLabel, kCountLabel, kAll, kHelp, kUser, kPlaceholder };

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(800, 600);
    InitWindows();
    Initnoinfo();
    Initbase();
    Info = NoInfo;
    Macosx = true;
    // The choice to hide help tags passes from one dialog to the next, so a test that left them
    // hidden would change what the next test sees on opening.
    HelpTagsHidden = false;
  }
  void TearDown() override {
    drive::Headless().clear();
    // An ASSERT that fails inside a test returns at once and can leave Info pointing at a PicInfo
    // of that test's stack; this takes the pointer back.
    Info = NoInfo;
  }
};

// Items are numbered from 1 but stored from index 0. The number isn't checked, so it must be one
// the dialog has.
DialogItem& ItemOf(DialogPtr d, SInt16 item) { return d->items[size_t(item - 1)]; }

// The caller's side of a dialog: radio buttons exclusive, the check box toggled.
void RunToolkitDialog() {
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == kPixels || Itemhit == kMicrons) {
      // Both buttons are written on either hit, so exactly one ends up on: a hit on kMicrons gives
      // kPixels 0 and kMicrons 1.
      Setdialogcontrol(kPixels, Itemhit == kPixels);
      Setdialogcontrol(kMicrons, Itemhit == kMicrons);
    } else if (Itemhit == kGrid) {
      ControlHandle c = nullptr;
      GetDialogItemAsControl(Dlogref, kGrid, &c);
      // ModalDialog only reports the hit; changing the value is the caller's work. 1 minus the
      // value turns 0 into 1 and 1 into 0.
      Setdialogcontrol(kGrid, SInt16(1 - GetControlValue(c)));
    }
  } while (Itemhit != kOK && Itemhit != kCancel);
}

// Gives -1 for an item that isn't a control, which can't be mistaken for a button that is off (0).
SInt16 ControlValue(SInt16 item) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(Dlogref, item, &c);
  return c ? GetControlValue(c) : -1;
}

TEST_F(DialogsTest, ScriptedDialogReadsBackWhatWasTyped) {
  Displaydialog(kToolkit);
  ASSERT_NE(Dlogref, nullptr);
  Setdialogreal(kScale, 2.5f, 6, 2);
  // Width 6 pads on the left: "2.50" has four characters, so two blanks come before it.
  EXPECT_EQ(Getdialogtext(kScale).str(), "  2.50");
  Setdialognum(kCount, 7);
  Setdialogcontrol(kPixels, 1);

  const std::string forty(40, '9');
  // A number field filled by a setter takes only a number: OK is refused
  // (the alert) and the dialog goes on until the entry is mended.
  dialogdrive::TypeInItem(kScale, "12.75 nm");
  // 40000 is beyond 16 bits on purpose: Getdialognum gives an SInt32 and has to return it whole.
  dialogdrive::TypeInItem(kCount, "40000");
  dialogdrive::ClickItem(kMicrons);
  dialogdrive::ClickItem(kGrid);
  dialogdrive::ClickItem(kOK);
  // This click answers the alert that the first OK raises; the typing after it goes to the dialog
  // again, so the order of these lines matters.
  dialogdrive::ClickAlertItem(1);
  dialogdrive::TypeInItem(kScale, "12.75");
  dialogdrive::ClickItem(kOK);
  RunToolkitDialog();

  EXPECT_EQ(Itemhit, kOK);
  EXPECT_EQ(Getdialogtext(kScale).str(), "12.75");
  // These readers take no item number but read item Itemhit, which still holds kOK from the loop,
  // so it is set by hand before each read.
  Itemhit = kScale;
  EXPECT_FLOAT_EQ(Getdialogreal(), 12.75f);
  Itemhit = kCount;
  EXPECT_EQ(Getdialognum(), 40000);
  EXPECT_EQ(ControlValue(kPixels), 0);
  EXPECT_EQ(ControlValue(kMicrons), 1);
  EXPECT_EQ(ControlValue(kGrid), 1);
  EXPECT_EQ(Getdialogcontroltitle(kMicrons).str(), "Microns");

  // The 31-character reader keeps a long entry whole; no digits reads as 808080.
  Setdialogtext(kScale, forty);
  Itemhit = kScale;
  EXPECT_EQ(Getdialogstr31().str(), forty);
  Setdialogtext(kScale, "none");
  // An exact comparison is fine here: 808080 is a whole number below 2^24, which a float holds
  // without rounding.
  EXPECT_EQ(Getdialogreal(), 808080.0f);
  Dismissdialog();
  EXPECT_TRUE(HelpTagsAreOn);
}

TEST_F(DialogsTest, CancelIsReported) {
  Displaydialog(kToolkit);
  ASSERT_NE(Dlogref, nullptr);
  dialogdrive::TypeInItem(kScale, "99");
  // Escape has to come back as a hit on item 2, ending the loop although no button was clicked.
  dialogdrive::PressKey("escape");
  RunToolkitDialog();
  EXPECT_EQ(Itemhit, kCancel);
  Dismissdialog();
}

TEST_F(DialogsTest, OpeningFitsLabelsAndHidesHelpButtons) {
  Displaydialog(kToolkit);
  DialogPtr d = Dlogref;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->aDefItem, kOK);
  EXPECT_EQ(d->cancelItem, kCancel);
  EXPECT_TRUE(HelpTagsAreOn);

  // StringWidth measures in the current port's font, so the port, font, size and face are set
  // first; otherwise the widths expected below would belong to some other text setting.
  SetPort(GetDialogPort(d));
  TextFont(Sysfont);
  TextSize(Sysfontsize);
  TextFace(normal);
  const Rect& label = ItemOf(d, kScaleLabel).box;
  // Fitted to the text, never narrower than it (the last character would wrap out of sight).
  const SInt16 w = StringWidth(Str255("Scale:"));
  // One percent more, less a pixel, falls short for small widths, and there the maximum takes
  // over: 40 gives 39.4, rounded to 39, so 40 is kept, while 200 gives 201.
  EXPECT_EQ(label.right, label.left + std::max<long>(w, std::lround(w * 1.01 - 1)));
  // An empty label is filled in after opening (a measured value): it keeps its width.
  EXPECT_EQ(ItemOf(d, kPlaceholder).box.right, 300);
  const Rect& check = ItemOf(d, kGrid).box;
  // A check box gets 15 pixels on top of the width of its title.
  EXPECT_EQ(check.right, check.left + StringWidth(Str255("Show grid")) + 15);
  EXPECT_EQ(ItemOf(d, kCountLabel).box.right, 100);  // 21 pixels high: left alone
  EXPECT_EQ(ItemOf(d, kAll).box.right, 300);
  EXPECT_TRUE(ItemOf(d, kHelp).hidden);
  Dismissdialog();

  // The grey dialog hides items laid over item 1, but no help buttons.
  DialogPtr g = Getgreydialog(kGreyCase);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cancelItem, 2);
  EXPECT_FALSE(ItemOf(g, 3).hidden);
  EXPECT_TRUE(ItemOf(g, 4).hidden);
  EXPECT_FALSE(ItemOf(g, 5).hidden);
  EXPECT_NE(g, Dlogref);
  DisposeDialog(g);

  EXPECT_EQ(Getgreydialog(32100), nullptr);  // no such dialog
}

TEST_F(DialogsTest, ClosingRestoresTheImageColours) {
  struct Case {
    SInt32 lutMode, tableID, start, end;
  };
  // The third case has a range that isn't the full 0 to 255, so a restore that merely reset
  // LutStart and LutEnd to the full range would be caught.
  const Case cases[] = {{0, 5, 0, 255}, {0, 0, 0, 255}, {2, 0, 40, 200}};
  for (const Case& c : cases) {
    PicInfo image;
    Info = &image;
    for (int i = 0; i < 256; ++i) {
      // The three channels run differently, so a swapped or forgotten one shows up in the
      // comparison: entry 10 is red 10, green 245, blue 5.
      image.RedLut[i] = UInt8(i);
      image.GreenLut[i] = UInt8(255 - i);
      image.BlueLut[i] = UInt8(i / 2);
    }
    image.LutMode = c.lutMode;
    image.ColorTableID = c.tableID;
    image.LutStart = c.start;
    image.LutEnd = c.end;
    Updatelut();
    // The copy is taken after Updatelut, so it holds the tables as they stand when the dialog
    // opens, CTable included.
    PicInfo before = image;

    Displaydialog(kToolkit);
    EXPECT_EQ(image.LutMode, 3);  // shown through the grey map meanwhile
    // The grey map runs downwards, 255 - 10 = 245, where the image's own red entry was 10.
    EXPECT_EQ(image.RedLut[10], 245);
    Dismissdialog();

    EXPECT_EQ(image.LutMode, c.lutMode);
    EXPECT_EQ(image.ColorTableID, c.tableID);
    EXPECT_EQ(image.LutStart, c.start);
    EXPECT_EQ(image.LutEnd, c.end);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(image.RedLut[i], before.RedLut[i]) << i;
      ASSERT_EQ(image.CTable[i].rgb, before.CTable[i].rgb) << i;
    }
    // The image dies at the end of this pass of the loop, so Info must let go of it first.
    Info = NoInfo;
  }
}

TEST_F(DialogsTest, AccessorsOnMissingItemsAndDialogs) {
  EXPECT_EQ(Getpopupmenuitem(nullptr, 3), 0);
  Displaydialog(kToolkit);
  ASSERT_NE(Dlogref, nullptr);
  // The item exists but has no menu, and the answer is 1 where a null dialog gave 0. Since 1 could
  // also be a real choice, Err is what marks the failure.
  EXPECT_EQ(Getpopupmenuitem(Dlogref, kScaleLabel), 1);  // not a control
  EXPECT_NE(Err, noErr);
  EXPECT_EQ(Getdialogcontroltitle(kScale).str(), "");
  // Item 99 doesn't exist: the setter has to come back without harm and the reader to give an
  // empty string.
  Setdialogcontrol(99, 1);
  EXPECT_EQ(Getdialogtext(99).str(), "");
  Dohelpbutton();
  EXPECT_FALSE(HelpTagsAreOn);
  EXPECT_FALSE(HMAreHelpTagsDisplayed());
  Dismissdialog();
  // The choice outlives the dialog: the next one opens with tags hidden too,
  // until its help button shows them again.
  EXPECT_FALSE(HMAreHelpTagsDisplayed());
  EXPECT_TRUE(HelpTagsHidden);
  Displaydialog(kToolkit);
  EXPECT_FALSE(HelpTagsAreOn);
  EXPECT_FALSE(HMAreHelpTagsDisplayed());
  Dohelpbutton();
  EXPECT_TRUE(HMAreHelpTagsDisplayed());
  Dismissdialog();
  EXPECT_TRUE(HMAreHelpTagsDisplayed());
  EXPECT_FALSE(HelpTagsHidden);
}

TEST_F(DialogsTest, GivenDialogFamily) {
  DialogPtr g = Getgreydialog(kNumberDialog);
  ASSERT_NE(g, nullptr);
  Setdreal(g, kNumberDialogField, 3.14159, 3);
  EXPECT_EQ(Getdstring(g, kNumberDialogField).str(), "3.142");
  // The dialog keeps only its text, so the digits cut by Setdreal are gone: 3.14159 at three
  // decimals reads back as 3.142.
  EXPECT_DOUBLE_EQ(Getdreal(g, kNumberDialogField), 3.142);
  Setdnum(g, kNumberDialogField, -17);
  EXPECT_EQ(Getdnum(g, kNumberDialogField), -17);
  Setdstring(g, kNumberDialogField, "x");
  EXPECT_EQ(Getdreal(g, kNumberDialogField), 808080.0);
  Rect r;
  Getditemrect(g, kNumberDialogField, r);
  EXPECT_EQ(r, MakeRect(18, 206, 34, 300));
  DisposeDialog(g);
}

// ---------------------------------------------------------------- prompts

TEST_F(DialogsTest, GetintTakesOnlySixteenBitEntries) {
  // Starts as true so that the first prompt has to clear it itself.
  bool cancelled = true;
  dialogdrive::TypeInItem(kNumberDialogField, "25");
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Getint("Width:", 5, cancelled), 25);
  EXPECT_FALSE(cancelled);

  dialogdrive::TypeInItem(kNumberDialogField, "77");
  dialogdrive::ClickItem(2);
  // Cancel gives back the default 5, not the 77 already typed.
  EXPECT_EQ(Getint("Width:", 5, cancelled), 5);
  EXPECT_TRUE(cancelled);

  // 40,000 is refused (not taken as -25,536); the dialog waits for a fit entry.
  for (const char* entry : {"40000", "-2147483648", "99999999999"}) {
    dialogdrive::TypeInItem(kNumberDialogField, entry);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::TypeInItem(kNumberDialogField, "-12");
    dialogdrive::ClickItem(1);
    EXPECT_EQ(Getint("Width:", 5, cancelled), -12) << entry;
    EXPECT_FALSE(cancelled);
  }
  dialogdrive::TypeInItem(kNumberDialogField, "32767");
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Getint("Width:", 5, cancelled), 32767);
}

TEST_F(DialogsTest, GetrealAndFontSizes) {
  bool cancelled = true;
  dialogdrive::TypeInItem(kNumberDialogField, "3.25");
  dialogdrive::ClickItem(1);
  EXPECT_DOUBLE_EQ(Getreal("Gamma:", 1.0, 2, cancelled), 3.25);
  EXPECT_FALSE(cancelled);
  // No number is refused: the prompt stays until it is mended or cancelled.
  dialogdrive::TypeInItem(kNumberDialogField, "abc");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  dialogdrive::ClickItem(2);
  EXPECT_DOUBLE_EQ(Getreal("Gamma:", 1.5, 2, cancelled), 1.5);
  EXPECT_TRUE(cancelled);

  // Not a size the menu lists; it is what a cancelled prompt has to give back further down.
  CurrentSize = 13;
  // Other sizes take 1 to 1000 points; 0 and 5000 are refused, saying so, and
  // the prompt stays until a size is given or it is cancelled.
  for (auto [entry, size] : {std::pair{"0", 20}, {"5000", 20}, {"20", 20}, {"1", 1}, {"1000", 1000}}) {
    dialogdrive::TypeInItem(kNumberDialogField, entry);
    dialogdrive::ClickItem(1);
    // An entry that differs from the expected size is one that gets refused, so the script then
    // needs a click for the alert and a fresh entry of 20.
    if (size != std::atoi(entry)) {
      dialogdrive::ClickAlertItem(1);
      dialogdrive::TypeInItem(kNumberDialogField, "20");
      dialogdrive::ClickItem(1);
    }
    EXPECT_EQ(Getfontsize(Menu::Size::Other), size) << entry;
  }
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Getfontsize(Menu::Size::Other), 13);
  // The fixed sizes answer without a prompt, so nothing is queued for them.
  EXPECT_EQ(Getfontsize(Menu::Size::Points9), 9);
  EXPECT_EQ(Getfontsize(Menu::Size::Points72), 72);

  // Each pair is the size asked for and the one given. Ties don't all go one way: 6, midway
  // between 4 and 8, goes down, while 21, midway between 18 and 24, goes up. 0 and 78 are still
  // pulled to 4 and 72, but -3 and 79 come back unchanged.
  const std::pair<SInt16, SInt16> nearest[] = {{6, 4},   {7, 8},   {10, 10}, {13, 14}, {20, 18}, {21, 24},
                                               {55, 60}, {78, 72}, {79, 79}, {-3, -3}, {0, 4}};
  for (auto [want, got] : nearest) EXPECT_EQ(Nearestfontsize(want), got) << want;
}

bool Checked(MenuHandle m, SInt16 item) {
  CharParameter mark = 0;
  GetItemMark(m, item, &mark);
  return mark != 0;
}

TEST_F(DialogsTest, TextToolMenus) {
  MenuHandle font = NewMenu(28410, Str255("Font").pascal());
  AppendMenu(font, Str255("Monaco;Geneva").pascal());
  MenuHandle size = NewMenu(28411, Str255("Size").pascal());
  // Separators count as items: 9 is item 1, 72 is item 10, the line is 11 and Other is 12.
  AppendMenu(size, Str255("9;10;12;14;18;24;36;48;56;72;(-;Other").pascal());
  MenuHandle style = NewMenu(28412, Str255("Style").pascal());
  // With its two lines counted, Underline is item 4, Right 10, None 12 and Back 13, the numbers
  // checked below.
  AppendMenu(style, Str255("Plain;Bold;Italic;Underline;Outline;Shadow;(-;Left;Centre;Right;(-;None;Back").pascal());
  // The shell's own menus, if a test before this one set them up, come back after.
  MenuHandle const shellFont = Fontmenuh, shellSize = Sizemenuh, shellStyle = Stylemenuh;
  const SInt16 shellFontItems = Numfontitems;
  Fontmenuh = font;
  Numfontitems = 2;
  Sizemenuh = size;
  Stylemenuh = style;

  CurrentFontID = 999;  // not in the menu
  CurrentSize = 13;
  Currentstyle = bold | underline;
  TextJust = -1;
  TextBack = 1;
  Updatetextitems();
  // A font that isn't in the menu is replaced by Geneva in CurrentFontID itself, not just in the
  // marks.
  EXPECT_EQ(CurrentFontID, Geneva);
  EXPECT_FALSE(Checked(font, 1));
  EXPECT_TRUE(Checked(font, 2));
  EXPECT_TRUE(Checked(size, 12));
  Str255 other;
  GetMenuItemText(size, 12, other);
  // Size 13 isn't listed, so Other is ticked and shows it; \xC9 is the ellipsis in Mac Roman.
  EXPECT_EQ(other.str(), "Other [13]\xC9");
  EXPECT_FALSE(Checked(style, 1));
  EXPECT_TRUE(Checked(style, 2));
  EXPECT_FALSE(Checked(style, 3));
  EXPECT_TRUE(Checked(style, 4));
  EXPECT_TRUE(Checked(style, 10));
  EXPECT_TRUE(Checked(style, 13));
  EXPECT_FALSE(Checked(style, 12));

  CurrentSize = 72;
  Updatetextitems();
  EXPECT_TRUE(Checked(size, 10));
  EXPECT_FALSE(Checked(size, 12));

  Checkonoffitem(size, 20, 1, 12);  // outside the range: every mark goes
  for (SInt16 i = 1; i <= 12; ++i) EXPECT_FALSE(Checked(size, i)) << i;

  // The globals go back before the menus are disposed of, so that none is left pointing at a dead
  // menu.
  Fontmenuh = shellFont;
  Sizemenuh = shellSize;
  Stylemenuh = shellStyle;
  Numfontitems = shellFontItems;
  DisposeMenu(font);
  DisposeMenu(size);
  DisposeMenu(style);
}

}  // namespace
