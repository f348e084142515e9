#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/windows/wm_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

WindowPtr const kInFront = reinterpret_cast<WindowPtr>(-1);

UInt32 DeskPixel() {
  return (UInt32(wm::kDeskColour.red >> 8) << 16) | (UInt32(wm::kDeskColour.green >> 8) << 8) | UInt32(wm::kDeskColour.blue >> 8);
}

UInt32 screenPixel(int h, int v) {
  PixMap& pm = **QDScreenPixMap();
  return LoadPixel32(pm.baseAddr + size_t(v) * pm.rowBytes + size_t(h) * 4);
}

bool inRgn(RgnHandle rgn, int h, int v) { return PtInRgn(MakePoint(v, h), rgn); }

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFrontEnd(&fe_);
    QDInitScreen(640, 480);
    InitWindows();
    FlushEvents(everyEvent, 0);
    drainEvents();
  }
  void TearDown() override {
    while (WindowPtr w = GetWindowList()) DisposeWindow(w);
    FlushEvents(everyEvent, 0);
    drainEvents();
    SetFrontEnd(nullptr);
  }
  static WindowPtr make(Rect content, SInt16 proc = documentProc, WindowPtr behind = kInFront, bool goAway = true) {
    Str255 title("Window");
    return NewCWindow(nullptr, &content, title, true, proc, behind, goAway, 0);
  }
  // The activate and update events waiting, as (what, window, active) triples.
  struct Ev {
    EventKind what;
    WindowPtr w;
    bool active;
  };
  static std::vector<Ev> takeEvents(EventMask mask) {
    std::vector<Ev> out;
    EventRecord e;
    for (int i = 0; i < 64 && GetNextEvent(mask, &e); ++i)
      out.push_back({e.what, WindowFromMessage(e.message), (e.modifiers & activeFlag) != 0});
    return out;
  }
  static void drainEvents() { takeEvents(activMask | updateMask); }
  // Every window drawn: no update left, no event waiting.
  static void settle() {
    for (WindowPtr w = GetWindowList(); w; w = GetNextWindow(w)) {
      BeginUpdate(w);
      EndUpdate(w);
    }
    drainEvents();
  }
  // Queues the actions and answers the mouse-down they start with.
  EventRecord play(const std::vector<ScriptAction>& actions) {
    fe_.queue(actions);
    EventRecord e;
    for (int i = 0; i < 8; ++i)
      if (WaitNextEvent(mDownMask, &e, 0, nullptr)) return e;
    ADD_FAILURE() << "no mouse-down";
    return e;
  }

  HeadlessFrontEnd fe_{640, 480};
};

// ---------------------------------------------------------------- FindWindow
// A second front end makes a new screen while a window is open (as a
// resize does): the window draws into the new screen, not the freed one.
TEST_F(WindowsTest, AWindowOpenWhenANewScreenIsMadeDrawsOnTheNewOne) {
  WindowPtr w = make(MakeRect(100, 120, 180, 260));
  drainEvents();
  for (auto size : {std::pair<SInt16, SInt16>{800, 600}, {640, 480}}) {
    HeadlessFrontEnd other(size.first, size.second);
    SetPort(w);
    const Rect r = MakeRect(10, 20, 30, 60);
    PaintRect(&r);
    EXPECT_EQ(screenPixel(120 + 30, 100 + 15) & 0xFFFFFFu, 0u) << size.first;
    EXPECT_EQ(screenPixel(120 + 5, 100 + 5) & 0xFFFFFFu, 0xFFFFFFu) << size.first;
  }
  DisposeWindow(w);
}

TEST_F(WindowsTest, FindWindowAnswersThePartAtEachEdge) {
  // Back: a zoomable document, inactive, partly covered by the front one.
  WindowPtr back = make(MakeRect(100, 50, 300, 350), zoomDocProc);
  WindowPtr front = make(MakeRect(200, 250, 400, 550));
  WindowPtr palette = make(MakeRect(150, 20, 250, 120), floatProc);
  ASSERT_TRUE(back && front && palette);
  struct Case {
    int v, h;
    SInt16 part;
    WindowPtr w;
  } cases[] = {
      {5, 10, inMenuBar, nullptr},
      {25, 10, inDesk, nullptr},
      // The back window's title bar: its top row, the row above, its boxes
      // (inert while it is inactive), the first content row.
      {80, 200, inDrag, back},
      {79, 200, inDesk, nullptr},
      {84, 58, inDrag, back},
      {84, 335, inDrag, back},
      {99, 200, inDrag, back},
      {100, 200, inContent, back},
      // The front window's close box and its neighbours.
      {184, 258, inGoAway, front},
      {194, 268, inGoAway, front},
      {183, 258, inDrag, front},
      {184, 257, inDrag, front},
      {195, 268, inDrag, front},
      // Its grow box, the frame and shadow below it, the desk beyond.
      {385, 535, inGrow, front},
      {399, 549, inGrow, front},
      {384, 535, inContent, front},
      {385, 534, inContent, front},
      {400, 549, inDrag, front},
      {401, 549, inDrag, front},
      {402, 549, inDesk, nullptr},
      // Where the front window covers the back one; the back one's grow box is hidden.
      {250, 300, inContent, front},
      {250, 249, inDrag, front},
      {250, 248, inContent, back},
      {290, 340, inContent, front},
      // The floating window above both: its close box is live.
      {138, 24, inGoAway, palette},
      {137, 24, inDrag, palette},
      {149, 60, inDrag, palette},
      {150, 60, inContent, palette},
      {249, 119, inContent, palette},
      {250, 119, inDrag, palette},
  };
  for (const Case& c : cases) {
    WindowPtr hit = reinterpret_cast<WindowPtr>(0x1);
    SInt16 part = FindWindow(MakePoint(c.v, c.h), &hit);
    EXPECT_EQ(part, c.part) << "at v=" << c.v << " h=" << c.h;
    EXPECT_EQ(hit, c.w) << "at v=" << c.v << " h=" << c.h;
  }
}

TEST_F(WindowsTest, AnInactiveWindowsSizeBoxIsContent) {
  WindowPtr back = make(MakeRect(60, 40, 200, 240));
  WindowPtr front = make(MakeRect(260, 300, 400, 500));
  ASSERT_TRUE(back && front && !back->hilited);
  WindowPtr hit = nullptr;
  EXPECT_EQ(FindWindow(MakePoint(193, 233), &hit), inContent);
  EXPECT_EQ(hit, back);
  EXPECT_EQ(FindWindow(MakePoint(393, 493), &hit), inGrow);
  EXPECT_EQ(hit, front);
}

// ---------------------------------------------------------------- order
TEST_F(WindowsTest, FloatingWindowsStayAboveDocuments) {
  WindowPtr a = make(MakeRect(100, 100, 200, 200));
  WindowPtr palette = make(MakeRect(60, 400, 120, 500), floatProc);
  WindowPtr b = make(MakeRect(120, 120, 220, 220));
  // A document made "in front" still goes behind the floating layer.
  EXPECT_EQ(GetWindowList(), palette);
  EXPECT_EQ(GetNextWindow(palette), b);
  EXPECT_EQ(GetNextWindow(b), a);

  SelectWindow(a);
  EXPECT_EQ(GetWindowList(), palette);
  EXPECT_EQ(GetNextWindow(palette), a);
  EXPECT_EQ(FrontWindow(), palette);
  EXPECT_EQ(FrontNonFloatingWindow(), a);
  EXPECT_EQ(ActiveNonFloatingWindow(), a);
  EXPECT_TRUE(IsWindowHilited(a));
  EXPECT_FALSE(IsWindowHilited(b));
  EXPECT_TRUE(IsWindowHilited(palette));

  // A second floating window made at the back of its layer still floats;
  // sending a document behind nothing puts it last.
  WindowPtr palette2 = make(MakeRect(60, 20, 120, 80), floatGrowProc, nullptr);
  EXPECT_EQ(GetNextWindow(palette), palette2);
  EXPECT_EQ(GetNextWindow(palette2), a);
  SendBehind(a, nullptr);
  EXPECT_EQ(GetNextWindow(palette2), b);
  EXPECT_EQ(GetNextWindow(b), a);
  EXPECT_EQ(FrontNonFloatingWindow(), b);
  EXPECT_TRUE(IsWindowHilited(b));

  // Hidden windows are skipped; a window far off the screen stays listed.
  HideWindow(b);
  EXPECT_EQ(FrontNonFloatingWindow(), a);
  WindowPtr far = make(MakeRect(-20000, -20000, -19900, -19900));
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(FrontNonFloatingWindow(), far);
  EXPECT_TRUE(IsWindowVisible(far));
  EXPECT_TRUE(EmptyRgn(far->visRgn));
  EXPECT_EQ(FindWindow(MakePoint(150, 150), nullptr), inContent);
  // At the ends of the coordinate range nothing wraps round onto the screen.
  WindowPtr edge = make(MakeRect(32700, 32700, 32767, 32767));
  WindowPtr neg = make(MakeRect(-32768, -32768, -32700, -32700));
  ASSERT_TRUE(edge && neg);
  WindowPtr hit;
  EXPECT_EQ(FindWindow(MakePoint(32750, 32750), &hit), inContent);
  EXPECT_EQ(hit, edge);
  EXPECT_EQ(FindWindow(MakePoint(-32750, -32750), &hit), inContent);
  EXPECT_EQ(hit, neg);
  EXPECT_TRUE(EmptyRgn(edge->visRgn));
  MoveWindow(edge, 300, 300, false);
  EXPECT_FALSE(EmptyRgn(edge->visRgn));
}

TEST_F(WindowsTest, DialogBoxesStandAboveTheFloatingWindows) {
  WindowPtr doc = make(MakeRect(100, 100, 300, 300));
  WindowPtr palette = make(MakeRect(100, 100, 200, 200), floatProc);
  WindowPtr box = make(MakeRect(80, 80, 250, 250), movableDBoxProc);
  ASSERT_TRUE(doc && palette && box);
  EXPECT_EQ(GetWindowList(), box);
  WindowPtr hit = nullptr;
  EXPECT_EQ(FindWindow(MakePoint(150, 150), &hit), inContent);
  EXPECT_EQ(hit, box);
  // A document brought forward meanwhile still stays under the floating layer.
  SelectWindow(doc);
  EXPECT_EQ(GetWindowList(), box);
  EXPECT_EQ(GetNextWindow(palette), doc);
}

TEST_F(WindowsTest, FindWindowSkipsHiddenWindowsAndStopsAtTheMenuBar) {
  WindowPtr w = make(MakeRect(10, 100, 200, 300));  // content under the menu bar
  WindowPtr hit;
  EXPECT_EQ(FindWindow(MakePoint(15, 150), &hit), inMenuBar);
  EXPECT_EQ(FindWindow(MakePoint(25, 150), &hit), inContent);
  EXPECT_EQ(hit, w);
  // Nothing of the content under the bar is visible.
  EXPECT_FALSE(inRgn(w->visRgn, 50, 9));
  EXPECT_TRUE(inRgn(w->visRgn, 50, 10));
  HideWindow(w);
  EXPECT_EQ(FindWindow(MakePoint(25, 150), &hit), inDesk);
  EXPECT_EQ(hit, nullptr);
}

// ---------------------------------------------------------------- regions and updates
TEST_F(WindowsTest, VisibleRegionOfACoveredWindowExcludesTheFrontOne) {
  WindowPtr back = make(MakeRect(100, 100, 300, 300));
  WindowPtr front = make(MakeRect(150, 150, 250, 400));
  // Local coordinates of back: content top-left is (0,0).
  EXPECT_TRUE(inRgn(back->visRgn, 0, 0));
  EXPECT_TRUE(inRgn(back->visRgn, 48, 60));    // global (148, 160): left of the front frame
  EXPECT_FALSE(inRgn(back->visRgn, 49, 60));   // global (149, 160): the front frame
  EXPECT_FALSE(inRgn(back->visRgn, 100, 30));  // the front title bar (rows 130..149)
  EXPECT_TRUE(inRgn(back->visRgn, 100, 29));
  EXPECT_TRUE(inRgn(back->visRgn, 100, 152));  // below the front shadow (row 251)
  EXPECT_FALSE(inRgn(back->visRgn, 100, 151));
  EXPECT_TRUE(inRgn(front->visRgn, 0, 0));
  EXPECT_EQ(RegionArea(front->visRgn), 100 * 250);
  // The port draws where the content is.
  SetPort(back);
  Point p = MakePoint(0, 0);
  LocalToGlobal(&p);
  EXPECT_EQ(p, MakePoint(100, 100));
}

TEST_F(WindowsTest, MovingAWindowExposesTheOneBehind) {
  WindowPtr back = make(MakeRect(100, 100, 300, 300));
  WindowPtr front = make(MakeRect(150, 150, 250, 400));
  settle();
  RgnHandle want = NewRgn();
  SectRgn(front->strucRgn, back->contRgn, want);
  // Mark the front content, so its moved pixels can be recognised.
  SetPort(front);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  Rect all = front->portRect;
  PaintRect(&all);

  MoveWindow(front, 350, 300, false);
  // The part of back's content that the front window covered, and nothing more.
  EXPECT_TRUE(EqualRgn(back->updateRgn, want));
  DisposeRgn(want);
  EXPECT_TRUE(EmptyRgn(front->updateRgn));  // its pixels moved with it
  EXPECT_EQ(screenPixel(360, 310) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(screenPixel(200, 200) & 0xFFFFFF, 0xFFFFFFu);  // back's exposed content is erased
  EXPECT_EQ(screenPixel(320, 200) & 0xFFFFFF, DeskPixel());  // uncovered desktop is painted

  std::vector<Ev> ev = takeEvents(updateMask);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].what, updateEvt);
  EXPECT_EQ(ev[0].w, back);
}

TEST_F(WindowsTest, BeginUpdateLimitsDrawingToTheUpdateRegion) {
  WindowPtr w = make(MakeRect(100, 100, 200, 200));
  BeginUpdate(w);  // the first update of the new window
  EndUpdate(w);
  RgnHandle before = NewRgn();
  CopyRgn(w->visRgn, before);

  Rect r = MakeRect(10, 10, 20, 30);
  InvalWindowRect(w, &r);
  Rect v = MakeRect(10, 10, 20, 15);
  ValidWindowRect(w, &v);
  BeginUpdate(w);
  EXPECT_TRUE(EmptyRgn(w->updateRgn));
  Rect expect;
  GetRegionBounds(w->visRgn, &expect);
  EXPECT_EQ(expect, MakeRect(10, 15, 20, 30));
  SetPort(w);
  RGBColor blue{0, 0, 0xFFFF};
  RGBForeColor(&blue);
  Rect all = w->portRect;
  PaintRect(&all);
  EndUpdate(w);
  EXPECT_TRUE(EqualRgn(w->visRgn, before));
  EXPECT_EQ(screenPixel(100 + 20, 100 + 15) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(screenPixel(100 + 12, 100 + 15) & 0xFFFFFF, 0xFFFFFFu);  // validated before the update
  EXPECT_EQ(screenPixel(100 + 20, 100 + 25) & 0xFFFFFF, 0xFFFFFFu);
  DisposeRgn(before);
}

TEST_F(WindowsTest, UpdateEventsComeFrontToBackOncePerInvalidation) {
  WindowPtr back = make(MakeRect(100, 100, 200, 200));
  WindowPtr front = make(MakeRect(300, 300, 400, 400));
  settle();
  Rect r = MakeRect(0, 0, 10, 10);
  InvalWindowRect(back, &r);
  InvalWindowRect(front, &r);
  std::vector<Ev> ev = takeEvents(updateMask);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].w, front);
  EXPECT_EQ(ev[1].w, back);
  // A further invalidation makes a new event.
  InvalWindowRect(back, &r);
  EXPECT_EQ(takeEvents(updateMask).size(), 1u);
}

// ---------------------------------------------------------------- activation
TEST_F(WindowsTest, ActivateEventsFollowTheFrontDocument) {
  WindowPtr a = make(MakeRect(100, 100, 200, 200));
  std::vector<Ev> ev = takeEvents(activMask);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].w, a);
  EXPECT_TRUE(ev[0].active);

  WindowPtr b = make(MakeRect(150, 150, 250, 250));
  ev = takeEvents(activMask);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].what, activateEvt);
  EXPECT_EQ(ev[0].w, a);
  EXPECT_FALSE(ev[0].active);
  EXPECT_EQ(ev[1].w, b);
  EXPECT_TRUE(ev[1].active);

  // Floating windows neither take nor steal activation.
  WindowPtr palette = make(MakeRect(50, 400, 100, 500), floatProc);
  SelectWindow(palette);
  EXPECT_TRUE(takeEvents(activMask).empty());
  EXPECT_TRUE(IsWindowHilited(b));

  SelectWindow(b);  // already in front
  EXPECT_TRUE(takeEvents(activMask).empty());

  // Disposing the front document activates the next; no event names the
  // disposed one.
  UInt32 gone = WindowToMessage(b);
  DisposeWindow(b);
  ev = takeEvents(activMask);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].w, a);
  EXPECT_TRUE(ev[0].active);
  EXPECT_EQ(WindowFromMessage(gone), nullptr);
}

// ---------------------------------------------------------------- mouse loops
// The grey outline that follows a dragged window stands out from the desk it
// is drawn over (an inverted mid grey would not), and leaves nothing behind.
TEST_F(WindowsTest, DragOutlineIsVisibleOverTheDesk) {
  WindowPtr w = make(MakeRect(100, 100, 200, 200));
  std::vector<ScriptAction> s;
  AppendDrag(s, MakePoint(90, 150), MakePoint(400, 500), 2, 0);
  // Look at the screen while the button is still down, before the release.
  std::vector<UInt32> row;  // around the top edge of the outline, moved by (350, 310)
  RegisterScriptVerb("windows-test-look", [&](const ScriptVerbCall&) {
    for (int v = 370; v < 410; ++v)
      for (int h = 460; h < 540; ++h) row.push_back(screenPixel(h, v));
    return std::string();
  });
  ScriptAction look;
  look.kind = ScriptAction::Verb;
  look.verb = "windows-test-look";
  s.insert(s.end() - 1, look);
  EventRecord e = play(s);
  Rect limit = (**QDScreenPixMap()).bounds;
  DragWindow(w, e.where, &limit);
  UnregisterScriptVerb("windows-test-look");
  ASSERT_FALSE(row.empty());
  int far = 0;
  for (UInt32 px : row) {
    const int grey = int(px & 0xFF), desk = int(DeskPixel() & 0xFF);
    if (std::abs(grey - desk) >= 64) ++far;
  }
  EXPECT_GT(far, 20) << "the outline cannot be told from the desk";
  EXPECT_EQ(screenPixel(450, 380) & 0xFFFFFF, DeskPixel());
}

TEST_F(WindowsTest, ScriptedDragMovesTheWindowByTheDrag) {
  WindowPtr back = make(MakeRect(100, 100, 200, 200));
  WindowPtr front = make(MakeRect(250, 250, 300, 300));
  std::vector<ScriptAction> s;
  AppendDrag(s, MakePoint(90, 150), MakePoint(140, 230), 5, 0);
  EventRecord e = play(s);
  WindowPtr hit;
  ASSERT_EQ(FindWindow(e.where, &hit), inDrag);
  ASSERT_EQ(hit, back);
  Rect limit = (**QDScreenPixMap()).bounds;
  DragWindow(hit, e.where, &limit);
  Rect c;
  GetWindowBounds(back, kWindowContentRgn, &c);
  EXPECT_EQ(c, MakeRect(150, 180, 250, 280));
  EXPECT_EQ(FrontNonFloatingWindow(), back);  // brought forward
  EXPECT_EQ(screenPixel(150, 90) & 0xFFFFFF, DeskPixel());  // outline gone, desk painted
  EXPECT_EQ(screenPixel(179, 200), 0u);        // its frame in the new place
  (void)front;
}

TEST_F(WindowsTest, DragWithCommandOrOutsideTheBounds) {
  WindowPtr back = make(MakeRect(100, 100, 200, 200));
  WindowPtr front = make(MakeRect(250, 250, 300, 300));
  // Released outside the bounds: nothing moves; Command keeps the order.
  std::vector<ScriptAction> s;
  AppendDrag(s, MakePoint(90, 150), MakePoint(400, 600), 3, cmdKey);
  EventRecord e = play(s);
  Rect limit = MakeRect(20, 0, 300, 500);
  DragWindow(back, e.where, &limit);
  Rect c;
  GetWindowBounds(back, kWindowContentRgn, &c);
  EXPECT_EQ(c, MakeRect(100, 100, 200, 200));
  EXPECT_EQ(FrontNonFloatingWindow(), front);
}

TEST_F(WindowsTest, GrowRespectsItsLimits) {
  WindowPtr w = make(MakeRect(100, 100, 200, 200));
  struct Case {
    int dh, dv;
    SInt32 expect;
  } cases[] = {
      {60, 50, (150 << 16) | 160},    // within the limits
      {-60, -70, (50 << 16) | 60},    // pinned to the minimum
      {350, 260, (300 << 16) | 400},  // pinned to the maximum
      {-40, 0, (100 << 16) | 60},     // one side pinned
      {3, -2, (98 << 16) | 103},
      {0, 0, 0},                      // unchanged
  };
  Rect limits = MakeRect(50, 60, 300, 400);  // min height, min width, max height, max width
  for (const Case& k : cases) {
    SizeWindow(w, 100, 100, true);
    Point box = MakePoint(195, 195);
    std::vector<ScriptAction> s;
    AppendDrag(s, box, MakePoint(box.v + k.dv, box.h + k.dh), 4, 0);
    EventRecord e = play(s);
    ASSERT_EQ(FindWindow(e.where, nullptr), inGrow) << e.where.v << "," << e.where.h;
    EXPECT_EQ(GrowWindow(w, e.where, &limits), k.expect) << k.dh << "," << k.dv;
    FlushEvents(everyEvent, 0);
  }
}

TEST_F(WindowsTest, TrackGoAwayAnswersWhereTheButtonWentUp) {
  WindowPtr w = make(MakeRect(100, 100, 200, 200));
  Point box = MakePoint(86, 110);  // inside the close box
  ASSERT_EQ(FindWindow(box, nullptr), inGoAway);
  UInt32 normal = screenPixel(110, 86);
  for (bool leave : {false, true}) {
    std::vector<ScriptAction> s;
    AppendDrag(s, box, leave ? MakePoint(150, 150) : MakePoint(88, 112), 3, 0);
    EventRecord e = play(s);
    EXPECT_EQ(TrackGoAway(w, e.where), !leave);
    EXPECT_EQ(screenPixel(110, 86), normal);
    FlushEvents(everyEvent, 0);
  }
}

TEST_F(WindowsTest, ZoomTogglesBetweenUserAndStandardStates) {
  WindowPtr w = make(MakeRect(100, 100, 200, 250), zoomDocProc);
  Rect std = MakeRect(60, 40, 400, 600);
  SetWindowStandardState(w, &std);
  Point zoomBox = MakePoint(86, 235);
  ASSERT_EQ(FindWindow(zoomBox, nullptr), inZoomOut);
  ZoomWindow(w, inZoomOut, true);
  Rect c, user;
  GetWindowBounds(w, kWindowContentRgn, &c);
  EXPECT_EQ(c, std);
  GetWindowUserState(w, &user);
  EXPECT_EQ(user, MakeRect(100, 100, 200, 250));
  EXPECT_EQ(FindWindow(MakePoint(46, 586), nullptr), inZoomIn);
  EXPECT_FALSE(EmptyRgn(w->updateRgn));  // the whole content is to be drawn
  ZoomWindow(w, inZoomIn, true);
  GetWindowBounds(w, kWindowContentRgn, &c);
  EXPECT_EQ(c, user);
  EXPECT_EQ(FindWindow(zoomBox, nullptr), inZoomOut);
}

TEST_F(WindowsTest, StandardStateDefaultsToTheScreenBelowTheMenuBar) {
  WindowPtr w = make(MakeRect(100, 100, 200, 250), zoomDocProc);
  Rect std;
  GetWindowStandardState(w, &std);
  EXPECT_GT(std.top - 20, GetMBarHeight());
  EXPECT_GT(std.left, 0);
  EXPECT_LT(std.right, 640);
  EXPECT_LT(std.bottom, 480);
}

// ---------------------------------------------------------------- drawing
TEST_F(WindowsTest, FramesAndDesktopAreDrawnButNotTheMenuBar) {
  WindowPtr back = make(MakeRect(10, 100, 200, 300));
  WindowPtr front = make(MakeRect(100, 350, 200, 500));
  EXPECT_EQ(screenPixel(150, 5) & 0xFFFFFF, 0xFFFFFFu);  // the menu bar is left to its manager, title or not
  EXPECT_EQ(screenPixel(50, 100), DeskPixel());  // desk
  EXPECT_EQ(screenPixel(349, 150), 0u);        // front's left frame line
  EXPECT_EQ(screenPixel(501, 150), 0u);        // its shadow
  // Active title bars are striped, inactive ones plain.
  auto striped = [](int h, int top) {
    UInt32 first = screenPixel(h, top);
    for (int v = top + 1; v < top + 10; ++v)
      if (screenPixel(h, v) != first) return true;
    return false;
  };
  EXPECT_TRUE(striped(380, 81));
  SelectWindow(back);
  EXPECT_FALSE(striped(380, 81));
  (void)front;
}

// A frame wholly on view is drawn clipped to its box, not its ring: it must
// come out as the ring-clipped drawing does, pixel for pixel, and leave the
// content and the box's corners alone (titles with descenders, proxy icons
// and the modified dot included).
TEST_F(WindowsTest, AWholeFrameDrawsAsItsRingClippedDrawing) {
  struct Case {
    const char* name;
    SInt16 proc;
    bool active, proxy, modified;
    const char* title;
    SInt16 width;
  } cases[] = {
      {"active document", 1031, true, false, false, "gypjq Window", 160},
      {"inactive document", 1031, false, false, false, "gypjq Window", 160},
      {"floating", kWindowFloatProc, true, false, false, "gypjq", 160},
      {"proxy and modified", documentProc, true, true, true, "A title far too long to fit: gypjq gypjq gypjq", 160},
      {"narrower than its boxes", 1031, true, false, true, "Narrow", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect content = MakeRect(60, 80, 160, 80 + c.width);
    Str255 title(c.title);
    WindowPtr w = NewCWindow(nullptr, &content, title, true, c.proc, kInFront, true, 0);
    ASSERT_NE(w, nullptr);
    if (c.proxy) SetWindowProxyCreatorAndType(w, OSType(0x4F52564E), OSType(0x54455854), 0);
    if (c.modified) SetWindowModified(w, true);
    HiliteWindow(w, c.active);
    Region ring;
    qdi::CombineRegions(**w->strucRgn, **w->contRgn, ring, qdi::RgnOp::Diff);
    // All but one pixel of the ring: the drawing is clipped to the area.
    const Rect box = (**w->strucRgn).rgnBBox;
    Region hole, most;
    qdi::SetRegionRect(hole, box.top, box.left, box.top + 1, box.left + 1);
    qdi::CombineRegions(ring, hole, most, qdi::RgnOp::Diff);
    auto drawn = [&](const Region& area) {
      PixMap& pm = **QDScreenPixMap();
      for (int v = box.top - 2; v < box.bottom + 2; ++v)
        for (int h = box.left - 2; h < box.right + 2; ++h)
          StorePixel32(pm.baseAddr + size_t(v) * pm.rowBytes + size_t(h) * 4, 0x00123456u);
      wm::DrawFrame(w, area);
      std::vector<UInt32> px;
      for (int v = box.top - 2; v < box.bottom + 2; ++v)
        for (int h = box.left - 2; h < box.right + 2; ++h) px.push_back(screenPixel(h, v));
      return px;
    };
    const std::vector<UInt32> whole = drawn(ring), cut = drawn(most);
    ASSERT_EQ(whole.size(), cut.size());
    const int cols = box.right - box.left + 4;
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      const int h = box.left - 2 + int(i) % cols, v = box.top - 2 + int(i) / cols;
      if (h == box.left && v == box.top) continue;  // the pixel left out of the cut area
      if (whole[i] != cut[i]) ++differing;
      if (!inRgn(w->strucRgn, h, v) || inRgn(w->contRgn, h, v)) {
        EXPECT_EQ(whole[i] & 0xFFFFFF, 0x123456u) << h << "," << v;
      }
    }
    EXPECT_EQ(differing, 0);
    DisposeWindow(w);
  }
}

TEST_F(WindowsTest, CallerStorageIsLeftReusable) {
  alignas(WindowRecord) unsigned char storage[sizeof(WindowRecord)];
  Rect r = MakeRect(100, 100, 200, 200);
  Str255 title("Mine");
  for (int i = 0; i < 2; ++i) {
    WindowPtr w = NewCWindow(storage, &r, title, true, documentProc, kInFront, false, 42);
    ASSERT_EQ(static_cast<void*>(w), static_cast<void*>(storage));
    EXPECT_EQ(GetWRefCon(w), 42);
    Str255 t;
    GetWTitle(w, t);
    EXPECT_EQ(t, title);
    DisposeWindow(w);
    EXPECT_EQ(GetWindowList(), nullptr);
    reinterpret_cast<WindowRecord*>(storage)->~WindowRecord();
  }
}

}  // namespace
