// The platform layer as one program sees it: a menu bar, two document windows
// (one with a text field), a floating palette and a modal dialog, run by an
// ordinary event loop and driven by one event script.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/events/appleevents.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"

namespace {

// resources/test/desktop_test.r
enum : SInt16 { kFileMenu = 28600, kViewMenu = 28601, kZoomMenuRes = 28602, kZoomMenu = 236 };
enum : SInt16 { kRenameItem = 1, kGridItem = 2, kZoom200Item = 3 };
enum : SInt16 { kOK = 1, kCancel = 2, kTitleField = 4 };
constexpr SInt16 kRenameDialog = 28600;
WindowPtr const kInFront = reinterpret_cast<WindowPtr>(-1);

// The menu's ID goes in the high word and the item in the low word, the form MenuSelect and
// MenuKey answer in: menu 28600 (0x6FB8), item 1 gives 0x6FB80001. Going through UInt16 keeps a
// negative item's sign bits out of the menu's half.
SInt32 Choice(SInt16 menu, SInt16 item) { return SInt32(UInt32(UInt16(menu)) << 16 | UInt16(item)); }

// The text has no terminating zero, so teLength sets how much is read.
std::string Text(TEHandle te) { return std::string(*TEGetText(te), size_t((**te).teLength)); }

Rect Content(WindowPtr w) {
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  return r;
}

// Scripts give h before v, while MakePoint takes v first.
std::string At(Point p) { return std::to_string(p.h) + " " + std::to_string(p.v); }

// A small program: its windows, what it did, and its event loop.
class Desktop {
 public:
  Desktop() {
    InitWindows();
    InitMenus();
    for (SInt16 id : {kFileMenu, kViewMenu}) InsertMenu(menus_.emplace_back(GetMenu(id)), 0);
    // hierMenu puts the menu in the list of submenus instead of the bar. Its choices carry the
    // menu ID 236, not the resource ID it is loaded by.
    InsertMenu(menus_.emplace_back(GetMenu(kZoomMenuRes)), hierMenu);
    DrawMenuBar();

    Rect r = MakeRect(60, 30, 240, 330);
    notes = NewCWindow(nullptr, &r, Str255("Notes"), true, documentProc, kInFront, true, 0);
    // TENew ties the text field to the current port, so the notes window must be the port first.
    SetPort(notes);
    Rect box = MakeRect(12, 12, 60, 288);
    field = TENew(&box, &box);
    TESetText("Sample", 6, field);
    r = MakeRect(140, 250, 320, 510);
    // Made in front of the notes, whose lower right corner it covers until the script drags it
    // away.
    plot = NewCWindow(nullptr, &r, Str255("Plot"), true, documentProc, kInFront, true, 0);
    r = MakeRect(300, 600, 380, 700);
    tools = NewCWindow(nullptr, &r, Str255("Tools"), true, floatProc, kInFront, true, 0);

    // The handler and the hook below are plain functions that reach the program through this
    // pointer, so it is set before either is installed.
    current = this;
    AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, &quitHandler, 0, false);
    SetModalUpdateHook(&drawHook);
  }
  ~Desktop() {
    // The hook goes before `current` is cleared, because drawHook dereferences it.
    SetModalUpdateHook(nullptr);
    current = nullptr;
    TEDispose(field);
    // Windows closed during the run are already null here and are not disposed twice.
    for (WindowPtr w : {notes, plot, tools})
      if (w) DisposeWindow(w);
    ClearMenuBar();
    for (MenuHandle m : menus_) DisposeMenu(m);
  }

  // Runs until the quit Apple event reaches quitHandler, or until an exception from the script
  // passes through. Idle time goes to TEIdle, which blinks the caret.
  void run() {
    while (!quit) {
      EventRecord e;
      if (!WaitNextEvent(everyEvent, &e, 6, nullptr)) {
        TEIdle(field);
        continue;
      }
      switch (e.what) {
        case mouseDown: click(e); break;
        case keyDown:
        case autoKey: key(e); break;
        case updateEvt: draw(WindowFromMessage(e.message)); break;
        case activateEvt: activate(WindowFromMessage(e.message), (e.modifiers & activeFlag) != 0); break;
        case kHighLevelEvent: AEProcessAppleEvent(&e); break;
      }
    }
  }

  WindowPtr notes = nullptr, plot = nullptr, tools = nullptr;
  TEHandle field = nullptr;
  std::vector<SInt32> chosen;  // the menu commands carried out
  Str255 dialogText;           // the rename dialog's text when OK was pressed
  Rect closedAt;               // the content of the window closed last
  bool quit = false;

 private:
  void click(const EventRecord& e) {
    WindowPtr w = nullptr;
    switch (FindWindow(e.where, &w)) {
      case inMenuBar: command(MenuSelect(e.where)); break;
      case inDrag: {
        Rect limit = (**QDScreenPixMap()).bounds;
        limit.top += GetMBarHeight();
        InsetRect(&limit, 4, 4);
        DragWindow(w, e.where, &limit);
        break;
      }
      case inGrow: {
        // These are sizes, not a place: at least 80 high and 120 wide, at most 2000 each way.
        Rect limits = MakeRect(80, 120, 2000, 2000);
        // Zero means the size did not change. Otherwise the height is in the high word and the
        // width in the low word, so the two are swapped into SizeWindow's order.
        if (SInt32 size = GrowWindow(w, e.where, &limits)) {
          SizeWindow(w, SInt16(size & 0xFFFF), SInt16(size >> 16), true);
          InvalWindowRect(w, &w->portRect);  // the grow box moved
        }
        break;
      }
      case inGoAway:
        if (TrackGoAway(w, e.where)) close(w);
        break;
      case inContent:
        // A click in a document behind only brings it forward and does nothing else, so placing
        // the caret takes a second click. Floating windows are never selected here.
        if (w != FrontNonFloatingWindow() && !w->floating) {
          SelectWindow(w);
        } else if (w == notes) {
          SetPort(w);
          Point p = e.where;
          GlobalToLocal(&p);
          if (PtInRect(p, &(**field).viewRect)) TEClick(p, (e.modifiers & shiftKey) != 0, field);
        }
        break;
    }
  }

  void key(const EventRecord& e) {
    CharParameter ch = CharParameter(e.message & charCodeMask);
    // Command keys go to the menus and never reach the text field.
    if (e.modifiers & cmdKey) {
      command(MenuKey(ch));
    } else if (FrontNonFloatingWindow() == notes) {
      SetPort(notes);
      TEKey(ch, field);
    }
  }

  void command(SInt32 choice) {
    // A zero high word means that no item was chosen.
    if (choice >> 16) {
      // Recorded before the command runs, so a rename counts even if its dialog is cancelled.
      chosen.push_back(choice);
      if (choice == Choice(kFileMenu, kRenameItem)) rename();
    }
    HiliteMenu(0);
  }

  // File > Rename…: asks for a new title of the front document.
  void rename() {
    // Fetched before the dialog opens, since the dialog would then be the front window.
    WindowPtr target = FrontNonFloatingWindow();
    DialogPtr d = GetNewDialog(kRenameDialog, nullptr, kInFront);
    ASSERT_NE(d, nullptr);
    Str255 title;
    GetWTitle(target, title);
    SetItemText(d, kTitleField, title);
    // Selects the whole title, so that typing replaces it.
    SelectDialogItemText(d, kTitleField, 0, teMaxLength);
    SInt16 hit = 0;
    // ModalDialog also returns for hits on other items, such as typing in the title field, hence
    // the loop.
    do ModalDialog(nullptr, &hit);
    while (hit != kOK && hit != kCancel);
    if (hit == kOK) {
      GetItemText(d, kTitleField, dialogText);
      SetWTitle(target, dialogText);
    }
    DisposeDialog(d);
  }

  void close(WindowPtr w) {
    // The bounds have to be read while the window still exists.
    closedAt = Content(w);
    DisposeWindow(w);
    // Clearing the matching member keeps draw, activate and the destructor from using the disposed
    // window.
    for (WindowPtr* p : {&notes, &plot, &tools})
      if (*p == w) *p = nullptr;
  }

  void activate(WindowPtr w, bool active) {
    if (!w || (w != notes && w != plot)) return;
    SetPort(w);
    DrawGrowIcon(w);  // drawn empty while inactive
    if (w == notes) active ? TEActivate(field) : TEDeactivate(field);
  }

  // Called for update events and, through drawHook, while a modal dialog runs. Windows that are
  // not the program's own are left alone.
  void draw(WindowPtr w) {
    if (!w || (w != notes && w != plot && w != tools)) return;
    // The hook can come in the middle of a dialog's work, so the port is put back at the end.
    GrafPtr save;
    GetPort(&save);
    SetPort(w);
    BeginUpdate(w);
    EraseRect(&w->portRect);
    if (w == notes) {
      Rect frame = (**field).viewRect;
      InsetRect(&frame, -3, -3);
      FrameRect(&frame);
      TEUpdate(&w->portRect, field);
    } else if (w == plot) {
      const Rect& p = w->portRect;
      MoveTo(p.left + 20, p.top + 10);
      LineTo(p.left + 20, p.bottom - 30);
      LineTo(p.right - 30, p.bottom - 30);
      MoveTo(p.left + 20, p.bottom - 40);
      // A zigzag that climbs slowly: point 1 is 75 above the bottom, point 2 is 110 and point 3
      // drops back to 55.
      for (int i = 1; i <= 10; ++i) LineTo(p.left + 20 + i * 20, p.bottom - 40 - (i % 3) * 30 - i * 5);
    } else {
      for (int i = 0; i < 3; ++i) {
        Rect b = MakeRect(8, 8 + i * 30, 32, 32 + i * 30);
        i == 0 ? PaintRect(&b) : FrameRect(&b);
      }
    }
    if (w->hasGrow) DrawGrowIcon(w);
    EndUpdate(w);
    SetPort(save);
  }

  static void drawHook(WindowPtr w) { current->draw(w); }
  static OSErr quitHandler(const AppleEvent*, AppleEvent*, SInt32) {
    current->quit = true;
    return noErr;
  }
  // Set by the constructor and cleared by the destructor, so only one Desktop can exist at a time.
  static inline Desktop* current = nullptr;
  std::vector<MenuHandle> menus_;
};

TEST(Desktop, OneScriptDrivesWindowsMenusTextAndADialog) {
  // The screen has to be set up before Desktop puts its windows on it.
  HeadlessFrontEnd& fe = drive::Reset(800, 600);
  Desktop desk;
  ASSERT_NE(desk.notes, nullptr);
  const Rect notes0 = Content(desk.notes), tools0 = Content(desk.tools);
  Rect plot0 = Content(desk.plot);

  // Where a person would press, from the windows as they stand at each step.
  Rect plotFrame;
  GetWindowBounds(desk.plot, kWindowStructureRgn, &plotFrame);
  // Halfway between the top of the frame and the top of the content, which is the middle of the
  // title bar.
  const Point plotTitle = MakePoint((plotFrame.top + plot0.top) / 2, (plot0.left + plot0.right) / 2);
  const SInt16 dh = 170, dv = 90;
  Point plotClose = plotTitle;
  // Finds the close box by sweeping along the title bar from the left, so the test does not depend
  // on where the frame draws it.
  for (plotClose.h = plotFrame.left; plotClose.h < plot0.right; ++plotClose.h)
    if (FindWindow(plotClose, nullptr) == inGoAway) break;
  ASSERT_LT(plotClose.h, plot0.right) << "no close box in the title bar";
  // The script closes the plot after dragging it, so the press moves by the same amount.
  plotClose.h += dh;
  plotClose.v += dv;
  // Below the text field and left of the plot: at h 70, v 220, with the plot starting at h 250.
  const Point notesBlank = MakePoint(notes0.bottom - 20, notes0.left + 40);
  const Point notesGrow = MakePoint(notes0.bottom - 7, notes0.right - 7);
  const Rect& field = (**desk.field).viewRect;
  const Point afterText = MakePoint(notes0.top + field.top + 8, notes0.left + field.right - 20);
  const std::string shot = ::testing::TempDir() + "desktop.png";
  // A picture left by an earlier run must not pass for this one's.
  std::remove(shot.c_str());

  // The order matters. The plot must move before the grow box under it can be pressed, and the
  // blank click must bring the notes forward before the next click can place the caret. The
  // enlarged notes reach h 470 and cover the plot's left edge at 420, so the plot is first clicked
  // at h 500, where it still shows, and only then closed.
  const std::string script =
      "# Move the plot away, then make the notes bigger.\n"
      "drag " + At(plotTitle) + " " + At(MakePoint(plotTitle.v + dv, plotTitle.h + dh)) + "\n"
      "click " + At(notesBlank) + "\n"
      "drag " + At(notesGrow) + " " + At(MakePoint(notesGrow.v + 80, notesGrow.h + 140)) + " 6\n"
      "# Add to the text after its end.\n"
      "click " + At(afterText) + "\n"
      "type \" 12 Ridge\"\n"
      "menu View > Zoom > 200%\n"
      "key g cmd\n"
      "menu File > Rename…\n"
      "dialog type 4 \"Ridge scan\"\n"
      "dialog click 1\n"
      "screenshot \"" + shot + "\"\n"
      "# Bring the plot to the front and close it.\n"
      "click " + At(MakePoint(plot0.top + dv + 20, plot0.left + dh + 80)) + "\n"
      "click " + At(plotClose) + "\n"
      "quit\n";
  fe.setScript(ParseScript(script));
  try {
    // The loop throws when the script runs out or cannot be carried out. Either is reported as a
    // failure with its message, and Desktop is still torn down.
    desk.run();
  } catch (const ScriptExhausted& e) {
    FAIL() << e.what();
  } catch (const ScriptError& e) {
    FAIL() << e.what();
  }
  EXPECT_TRUE(desk.quit);
  EXPECT_FALSE(fe.exhausted()) << fe.exhaustedMessage();
  EXPECT_EQ(fe.pending(), 0u);

  Rect notes1 = Content(desk.notes);
  // A drag of the grow box by 80 down and 140 across adds just that to the bottom and right edges.
  EXPECT_EQ(notes1, MakeRect(notes0.top, notes0.left, notes0.bottom + 80, notes0.right + 140));
  EXPECT_EQ(Content(desk.tools), tools0);
  EXPECT_EQ(desk.plot, nullptr) << "the close box did not close the plot";
  OffsetRect(&plot0, dh, dv);
  EXPECT_EQ(desk.closedAt, plot0);
  // The palette floats, so it stays the front window whichever document was selected.
  EXPECT_EQ(FrontWindow(), desk.tools);
  EXPECT_EQ(FrontNonFloatingWindow(), desk.notes);

  EXPECT_EQ(Text(desk.field), "Sample 12 Ridge");
  // Command-G is the Grid item.
  EXPECT_EQ(desk.chosen, (std::vector<SInt32>{Choice(kZoomMenu, kZoom200Item), Choice(kViewMenu, kGridItem),
                                              Choice(kFileMenu, kRenameItem)}));
  EXPECT_EQ(desk.dialogText, "Ridge scan");
  Str255 title;
  GetWTitle(desk.notes, title);
  EXPECT_EQ(title, "Ridge scan");

  // A PNG of the whole screen: the signature, then the header's width and height.
  std::ifstream png(shot, std::ios::binary);
  unsigned char head[24] = {};
  png.read(reinterpret_cast<char*>(head), sizeof head);
  // The read also fails on a file shorter than 24 bytes.
  ASSERT_TRUE(png) << "no screenshot at " << shot;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // PNG numbers are big-endian: 800 is stored as 00 00 03 20. The width is at byte 16, after the
  // 8-byte signature and the header chunk's length and type.
  auto be32 = [&](int at) {
    return UInt32(head[at]) << 24 | UInt32(head[at + 1]) << 16 | UInt32(head[at + 2]) << 8 | head[at + 3];
  };
  EXPECT_EQ(be32(16), 800u);
  EXPECT_EQ(be32(20), 600u);
}

}  // namespace
