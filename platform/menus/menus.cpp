// The menu manager: the bar, pull-down, hierarchical and pop-up menus, the
// tracking loop, Command keys, and the "menu" script verb.
#include "platform/menus/menus.h"

#include "platform/memory/memory.h"

#include <algorithm>
#include <unordered_map>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/events/events.h"
#include "platform/frontend/headless.h"
#include "platform/pstring.h"
#include "platform/frontend/script.h"
#include "platform/menus/menu_internal.h"
#include "platform/resources/resources.h"
#include "platform/resources/templates.h"
#include "platform/windows/windows.h"

namespace {

// ---------------------------------------------------------------- layout constants
constexpr SInt16 kBarFontSize = 12;
constexpr int kFirstTitleLeft = 10;
constexpr int kTitlePad = 9;        // blank on each side of a title
constexpr int kMarkColumn = 16;     // the check mark's column before the text
constexpr int kRightMargin = 10;
constexpr int kKeyGap = 24;         // between the text and the key label
constexpr int kArrowColumn = 16;    // the submenu triangle
constexpr int kMinMenuWidth = 48;
constexpr int kShadow = 2;
constexpr int kMoveStep = 6;        // pixels per scripted mouse move
// A title made of this single character is measured and drawn as appleTitleText in bold instead of
// its own text.
constexpr UInt8 kAppleChar = 0x14;
constexpr UInt8 kEllipsis = 0xC9;   // Mac Roman "…"
const RGBColor kBlack{0, 0, 0};
const RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kGrey{0x8888, 0x8888, 0x8888};
const RGBColor kShadowGrey{0x5555, 0x5555, 0x5555};

// ---------------------------------------------------------------- state
std::vector<MenuHandle> gBar;    // the titles, left to right
// An item names its submenu by ID alone, so InsertMenu skips a menu whose ID is already in this
// list.
std::vector<MenuHandle> gHier;   // submenus: not on the bar
// Keyed by resource ID, which need not equal the menu's own ID. A second GetMenu for the same
// resource answers the same handle, with whatever changes the program has made to it; DisposeMenu
// drops the entry.
std::map<SInt16, MenuHandle> gFromResource;
// Every menu made and not yet disposed: the manager owns them until
// DisposeMenu, whether or not a bar, a submenu list or a caller still holds
// one. Never destroyed, so that the menus stay owned to the end of the run.
std::vector<MenuHandle>& allMenus() {
  static auto* menus = new std::vector<MenuHandle>;
  return *menus;
}
// The ID of the title shown inverted on the bar, 0 for none. Inverting is its own undo, so
// HiliteMenu relies on this value to know which title to invert back.
SInt16 gHilited = 0;
bool gBarVisible = true;
// The height HideMenuBar found before setting the bar's height to 0, kept for ShowMenuBar to put
// back.
SInt16 gHiddenBarHeight = 0;
// Called with a menu's ID before the menu is shown or searched for a key, so that the program can
// set its items up. It may change the menu or take it away, so the callers here look at the menu
// again afterwards.
void (*gUpdateHook)(SInt16) = nullptr;
GrafPort* gPort = nullptr;

bool valid(MenuHandle m) { return m && *m; }
// Items are numbered from 1. Item 0, which stands for the whole menu in some calls and for no item
// in others, fails this test.
bool validItem(MenuHandle m, SInt16 item) { return valid(m) && item >= 1 && size_t(item) <= (**m).items.size(); }
// Does no check of its own: the item must have passed validItem. The reference points into the
// items vector, so adding or erasing items can leave it dangling.
MenuItem& itemOf(MenuHandle m, SInt16 item) { return (**m).items[size_t(item - 1)]; }
// Str255 counts its characters from 1, so [1] is the first one, not the second.
bool isApple(MenuHandle m) { return (**m).menuData.length() == 1 && (**m).menuData[1] == kAppleChar; }

Rect screenRect() { return (**QDScreenPixMap()).bounds; }

// The menu manager's own port over the whole screen, set up afresh for each
// use: the screen may have been remade and callers may have left any state.
class PortScope {
 public:
  // All scopes share the one port, so opening a scope inside another resets the outer one's clip,
  // pen and font. Code that needs barLayout therefore calls it before setting its own clip.
  PortScope() {
    GetPort(&save_);
    if (!gPort) {
      gPort = CreateNewPort();
      SetPort(save_);
    }
    gPort->portPixMap = QDScreenPixMap();
    gPort->portRect = screenRect();
    // The visible region is the whole screen, so a menu can be drawn over any window that lies
    // beneath it.
    RectRgn(gPort->visRgn, &gPort->portRect);
    // The calls after this act on the current port, so they must not come before it.
    SetPort(gPort);
    ClipRect(&gPort->portRect);
    PenNormal();
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    TextFont(systemFont);
    TextSize(kBarFontSize);
    TextFace(normal);
    TextMode(srcOr);
  }
  ~PortScope() { SetPort(save_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  GrafPtr save_ = nullptr;
};

struct Metrics {
  SInt16 ascent, descent, itemHeight;
};
// Needs the menu port.
Metrics metrics() {
  FontInfo fi;
  GetFontInfo(&fi);
  Metrics m;
  m.ascent = fi.ascent;
  m.descent = fi.descent;
  // Never less than 16 pixels. With an ascent of 12, a descent of 3 and a leading of 1 a row is 12
  // + 3 + 1 + 3 = 19 pixels high.
  m.itemHeight = SInt16(std::max(16, fi.ascent + fi.descent + fi.leading + 3));
  return m;
}

// ---------------------------------------------------------------- the bar's layout
struct TitleSlot {
  MenuHandle menu;
  Rect r;  // the title's area, the bar's bottom line excluded
};

const Str255& appleTitleText() {
  static const Str255 t("Orvane");
  return t;
}

// Needs the menu port.
SInt16 titleWidth(MenuHandle m) {
  // Measured in bold because DrawMenuBar draws it so. The face goes back to normal, or the titles
  // measured after this one would come out too wide.
  if (isApple(m)) {
    TextFace(bold);
    SInt16 w = StringWidth(appleTitleText());
    TextFace(normal);
    return w;
  }
  return StringWidth((**m).menuData);
}

// Worked out anew at each call, so a changed title, height or order of gBar shows at once. A
// hidden bar gives no slots, which also leaves the callers that loop over them nothing to do.
std::vector<TitleSlot> barLayout() {
  std::vector<TitleSlot> out;
  SInt16 h = GetMBarHeight();
  if (!gBarVisible || h <= 0) return out;
  PortScope ps;
  Rect s = screenRect();
  int x = s.left + kFirstTitleLeft;
  for (MenuHandle m : gBar) {
    // A first title 30 pixels wide, on a screen that starts at 0, takes 30 + 18 = 48 pixels from
    // 10 to 58, and the next slot begins at 58. Slots touch, so there is no dead space between
    // titles for the pointer.
    int w = titleWidth(m) + 2 * kTitlePad;
    if (x + w > s.right) break;  // titles past the screen's edge are not shown
    out.push_back({m, MakeRect(s.top, x, s.top + h - 1, x + w)});
    x += w;
  }
  return out;
}

Rect barRect() {
  Rect s = screenRect();
  return MakeRect(s.top, s.left, s.top + std::max<SInt16>(GetMBarHeight(), 0), s.right);
}

// ---------------------------------------------------------------- item texts
std::string keyLabel(const MenuItem& it) {
  std::string s;
  // The Command bit is stored the other way round: it is set when Command is not needed. Modifiers
  // of 0 with the key 's' read "Ctrl+S", and adding the shift bit gives "Ctrl+Shift+S".
  if (!(it.modifiers & kMenuNoCommandModifier)) s += "Ctrl+";
  if (it.modifiers & kMenuControlModifier) s += "Meta+";
  if (it.modifiers & kMenuOptionModifier) s += "Alt+";
  if (it.modifiers & kMenuShiftModifier) s += "Shift+";
  s += char(std::toupper(it.key));
  return s;
}

// Values below 0x20 are no typed keys. hMenuCmd in the key field says that the item has a submenu,
// so it must neither be shown as a shortcut nor be matched by findKey.
bool hasKey(const MenuItem& it) { return it.key >= 0x20 && it.key != hMenuCmd && !it.separator; }
bool hasSubmenu(const MenuItem& it) { return it.submenuID != 0 && !it.separator; }

// A separator shows only between items: one at the top or bottom of a menu,
// or right after another (a list between two separators that is empty), takes
// no row. The items keep their numbers.
std::vector<SInt16> shownItems(const MenuInfo& m) {
  // Holds item numbers, not indexes. For separator, A, separator, separator, B, separator (items 1
  // to 6) it becomes 2, 3, 5: the first has nothing above it, the fourth follows another, and the
  // last is never followed by an item.
  std::vector<SInt16> shown;
  bool pendingSeparator = false;
  SInt16 pendingItem = 0;
  for (size_t i = 0; i < m.items.size(); ++i) {
    if (m.items[i].separator) {
      // A separator is held back until a real item follows it. Of several in a row the first is
      // the one kept.
      if (!shown.empty() && !pendingSeparator) {
        pendingSeparator = true;
        pendingItem = SInt16(i + 1);
      }
      continue;
    }
    if (pendingSeparator) shown.push_back(pendingItem);
    pendingSeparator = false;
    shown.push_back(SInt16(i + 1));
  }
  return shown;
}

// The menu font is bold, which would hide the styles of a menu that shows
// them (a Style menu, sizes in outline): such a menu's items are set in the
// plain application font, each in its own style.
bool showsStyles(const MenuInfo& m) {
  // One styled item is enough to set the whole menu in the application font, so that its rows look
  // alike.
  return std::any_of(m.items.begin(), m.items.end(), [](const MenuItem& it) { return it.style != normal; });
}

void itemFace(bool styled, const MenuItem& it) {
  // Leaves the port in the item's face; menuFace must follow before a key label or a mark is
  // measured or drawn.
  TextFont(styled ? applFont : systemFont);
  TextFace(it.style);
}

void menuFace() {
  TextFont(systemFont);
  TextFace(normal);
}

// Widths of texts in the menu font, by style: the menu update retitles items
// on every click, and measuring each text anew would dominate it.
int cachedWidth(const Str255& text, Style style, bool styled, const MenuItem* it) {
  static std::unordered_map<std::string, int> widths;
  // The key is one byte for the font, one for the style, then the text, so the same words in
  // another face have their own entry.
  std::string key{char(styled), char(style)};
  key.append(text.view());
  if (auto f = widths.find(key); f != widths.end()) return f->second;
  // Starting afresh at this size keeps texts that change all through a run from growing the table
  // without end.
  if (widths.size() > 20000) widths.clear();
  // With a null item the text is measured in the face already set, which is how calcSize measures
  // key labels.
  if (it) itemFace(styled, *it);
  const int w = StringWidth(text);
  if (it) menuFace();
  widths.emplace(std::move(key), w);
  return w;
}

// Needs the menu port.
void calcSize(MenuInfo& m) {
  Metrics mt = metrics();
  int textW = 0, rightW = 0;
  const bool styled = showsStyles(m);
  for (const MenuItem& it : m.items) {
    if (it.separator) continue;
    // Outlined letters are allowed 1 pixel more and shadowed ones 2; an item with both styles gets
    // the 2.
    textW = std::max<int>(textW, cachedWidth(it.text, it.style, styled, &it) +
                                     ((it.style & shadow) ? 2 : (it.style & outline) ? 1 : 0));
    if (hasSubmenu(it)) {
      rightW = std::max(rightW, kArrowColumn);
    } else if (hasKey(it)) {
      Str255 label(keyLabel(it));
      rightW = std::max(rightW, kKeyGap + cachedWidth(label, 0, false, nullptr));
    }
  }
  // Adds the widest text to the widest right-hand part, even when they belong to different items,
  // so each row has room for both. Text of 80 and a key label of 40 make 16 + 80 + (24 + 40) + 10
  // = 170.
  int w = kMarkColumn + textW + rightW + kRightMargin;
  m.menuWidth = SInt16(std::clamp(w, kMinMenuWidth, 4000));
  // Counts the rows shownItems gives rather than all items, since placeBox and the drawing work
  // from the same list. The cap keeps the product inside SInt16.
  m.menuHeight = SInt16(std::min<size_t>(shownItems(m).size() * size_t(mt.itemHeight), 30000));
}

void recalc(MenuHandle m) {
  // Must run after each change that can alter a menu's width or rows, because placeBox takes the
  // stored menuWidth and menuHeight as they are. It opens its own port, so the callers need none.
  if (!valid(m)) return;
  PortScope ps;
  calcSize(**m);
}

// ---------------------------------------------------------------- menu boxes
// A pulled-down menu on the screen: its frame (global, the frame line
// included), the rows that fit, and what it covered.
struct Box {
  Rect frame;
  // Kept equal to itemOfRow.size() by placeBox; itemAt checks a row against it before indexing.
  SInt16 rows = 0;
  std::vector<SInt16> itemOfRow;  // the item shown on each row
  // The row of an item, 0 when it is not shown (a hidden separator, or cut).
  SInt16 rowOf(SInt16 item) const {
    for (size_t r = 0; r < itemOfRow.size(); ++r)
      if (itemOfRow[r] == item) return SInt16(r + 1);
    return 0;
  }
};

Rect saveRectOf(const Rect& frame) {
  // Covers the frame and its shadow, cut to the screen. open saves this area and drawMenu clips to
  // it, so nothing is drawn that restore would not put back.
  Rect r = MakeRect(frame.top, frame.left, frame.bottom + kShadow, frame.right + kShadow);
  Rect s = screenRect(), out;
  SectRect(&r, &s, &out);
  return out;
}

// Places a menu of the current size with its frame's top-left at (top, left),
// moved to stay on the screen below the bar; rows that still do not fit are cut.
Box placeBox(const MenuInfo& m, int top, int left, SInt16 itemHeight, bool flipLeftOf = false, int flipRight = 0) {
  Rect s = screenRect();
  // The 2 is for the frame line on each side; the stored menu size covers the rows alone.
  int w = m.menuWidth + 2, h = m.menuHeight + 2;
  int minTop = s.top + std::max<int>(GetMBarHeight(), 0);
  // A submenu that would leave the screen on the right goes to the left of its parent, sharing one
  // pixel with the parent's frame. With the parent's left edge at 300 and a width of 120 it runs
  // from 181 to 301. Other menus just slide left.
  if (left + w + kShadow > s.right) left = flipLeftOf ? flipRight - w + 1 : s.right - w - kShadow;
  // Comes after the shift, so a menu wider than the screen keeps its left edge in view and loses
  // its right.
  left = std::max<int>(left, s.left);
  if (top + h + kShadow > s.bottom) top = s.bottom - h - kShadow;
  // The bar wins over the screen's bottom: a menu too tall is moved up at most until its frame
  // line lies on the bar's bottom line, and loses rows below.
  top = std::max(top, minTop - 1);
  Box b;
  b.itemOfRow = shownItems(m);
  int rows = int(b.itemOfRow.size());
  // With the screen's bottom at 600, top at 19 and rows of 16, (600 - 2 - 19 - 2) / 16 leaves room
  // for 36 whole rows. The divisor is held to at least 1, so a height of 0 cannot divide by zero.
  int room = (s.bottom - kShadow - top - 2) / std::max<int>(itemHeight, 1);
  rows = std::clamp(rows, 0, std::max(room, 0));
  b.itemOfRow.resize(size_t(rows));
  b.rows = SInt16(rows);
  // Uses the rows that were kept, not menuHeight, so that a cut menu's frame closes right after
  // its last row.
  b.frame = MakeRect(top, left, top + rows * itemHeight + 2, left + w);
  return b;
}

// The title's rectangle ends at the bar's bottom line, so the menu's top frame line falls on that
// line.
Box boxBelowTitle(const MenuInfo& m, const Rect& title, SInt16 itemHeight) {
  return placeBox(m, title.bottom, title.left, itemHeight);
}

// The submenu's frame starts one pixel above the item, which puts its first row level with the
// item, and overlaps the parent's right frame line so that the pointer crosses without a gap.
Box boxBesideItem(const MenuInfo& m, const Rect& parentFrame, const Rect& parentItem, SInt16 itemHeight) {
  return placeBox(m, parentItem.top - 1, parentFrame.right - 1, itemHeight, true, parentFrame.left);
}

// Empty for an item that is not shown.
Rect itemRect(const Box& b, SInt16 item, SInt16 itemHeight) {
  const SInt16 row = b.rowOf(item);
  if (!row) return Rect{};
  // Rows count from 1 and begin inside the frame line. With the frame's top at 19 and rows of 16,
  // row 3 runs from 19 + 1 + 32 = 52 to 68.
  int top = b.frame.top + 1 + (row - 1) * itemHeight;
  return MakeRect(top, b.frame.left + 1, top + itemHeight, b.frame.right - 1);
}

SInt16 itemAt(const Box& b, Point p, SInt16 itemHeight) {
  Rect inner = b.frame;
  InsetRect(&inner, 1, 1);
  // The frame line itself belongs to no item, so a pointer resting on it gives 0.
  if (!PtInRect(p, &inner)) return 0;
  // The inverse of itemRect: 35 pixels below the inner top with rows of 16 is 35 / 16 + 1 = row 3.
  // The row is then looked up in itemOfRow, since hidden separators make rows and item numbers
  // differ.
  int row = (p.v - inner.top) / itemHeight + 1;
  return row >= 1 && row <= b.rows ? b.itemOfRow[size_t(row - 1)] : 0;
}

bool choosable(MenuHandle m, SInt16 item) {
  // A disabled menu makes all its items unavailable, whatever their own flags say.
  if (!validItem(m, item) || !(**m).enabled) return false;
  const MenuItem& it = itemOf(m, item);
  return it.enabled && !it.separator;
}

// ---------------------------------------------------------------- drawing
void drawCheck(int left, int midV) {
  PenSize(2, 2);
  MoveTo(SInt16(left + 1), SInt16(midV - 1));
  LineTo(SInt16(left + 4), SInt16(midV + 2));
  LineTo(SInt16(left + 9), SInt16(midV - 5));
  // The rest of the menu is drawn with the same pen, so it goes back to one pixel.
  PenSize(1, 1);
}

void drawArrow(int right, int midV) {
  int x = right - 12;
  // Five upright lines, 9, 7, 5, 3 and 1 pixels long, make a triangle that points right.
  for (int k = 0; k < 5; ++k) {
    MoveTo(SInt16(x + k), SInt16(midV - 4 + k));
    LineTo(SInt16(x + k), SInt16(midV + 4 - k));
  }
}

// Needs the menu port, clipped to the menu.
void drawItem(MenuHandle m, const Box& b, SInt16 item, bool hilite, const Metrics& mt) {
  Rect r = itemRect(b, item, mt.itemHeight);
  // Erasing the row first lets redrawItem use this same method both to light an item and to
  // unlight it.
  EraseRect(&r);
  const MenuItem& it = itemOf(m, item);
  int mid = (r.top + r.bottom) / 2;
  if (it.separator) {
    RGBForeColor(&kGrey);
    MoveTo(r.left, SInt16(mid));
    LineTo(SInt16(r.right - 1), SInt16(mid));
    RGBForeColor(&kBlack);
    return;
  }
  bool enabled = it.enabled && (**m).enabled;
  RGBForeColor(enabled ? &kBlack : &kGrey);
  // Centres the text in the row. A row of 19 with an ascent of 12 and a descent of 3 puts the
  // baseline (19 - 15) / 2 + 12 = 14 pixels below the row's top.
  int base = r.top + (mt.itemHeight - (mt.ascent + mt.descent)) / 2 + mt.ascent;
  // An item with a submenu keeps the submenu's ID in its mark field, so that value must not be
  // drawn as a mark.
  if (!hasSubmenu(it) && it.mark == checkMark) {
    drawCheck(r.left + 2, mid);
  } else if (!hasSubmenu(it) && it.mark != noMark) {
    MoveTo(SInt16(r.left + 3), SInt16(base));
    DrawChar(it.mark);
  }
  MoveTo(SInt16(r.left + kMarkColumn), SInt16(base));
  // Set after the mark and undone before the key label, so both of those stay in the menu font,
  // the one calcSize measured the label in.
  itemFace(showsStyles(**m), it);
  DrawString(it.text);
  menuFace();
  if (hasSubmenu(it)) {
    drawArrow(r.right - 2, mid);
  } else if (hasKey(it)) {
    Str255 label(keyLabel(it));
    MoveTo(SInt16(r.right - kRightMargin - StringWidth(label)), SInt16(base));
    DrawString(label);
  }
  RGBForeColor(&kBlack);
  // Comes last, because inverting turns over the finished row, text and all.
  if (hilite) InvertRect(&r);
}

void drawMenu(MenuHandle m, const Box& b, SInt16 hilite) {
  PortScope ps;
  Rect clip = saveRectOf(b.frame);
  // Wider than the frame, as the shadow drawn below lies outside it.
  ClipRect(&clip);
  Metrics mt = metrics();
  Rect f = b.frame;
  Rect inner = f;
  InsetRect(&inner, 1, 1);
  EraseRect(&inner);
  FrameRect(&f);
  RGBForeColor(&kShadowGrey);
  Rect right = MakeRect(f.top + kShadow, f.right, f.bottom + kShadow, f.right + kShadow);
  Rect below = MakeRect(f.bottom, f.left + kShadow, f.bottom + kShadow, f.right);
  PaintRect(&right);
  PaintRect(&below);
  RGBForeColor(&kBlack);
  for (SInt16 item : b.itemOfRow) drawItem(m, b, item, item == hilite, mt);
}

void redrawItem(MenuHandle m, const Box& b, SInt16 item, bool hilite) {
  // An item without a row has no rectangle, so there is nothing to redraw.
  if (!b.rowOf(item)) return;
  PortScope ps;
  Rect clip = b.frame;
  InsetRect(&clip, 1, 1);
  ClipRect(&clip);
  drawItem(m, b, item, hilite, metrics());
}

void invertTitle(SInt16 menuID) {
  // Calling this twice for the same title brings its first look back; HiliteMenu and FlashMenuBar
  // both depend on that.
  if (!menuID || !gBarVisible) return;
  for (const TitleSlot& t : barLayout()) {
    if ((**t.menu).menuID != menuID) continue;
    PortScope ps;
    Rect bar = barRect();
    ClipRect(&bar);
    InvertRect(&t.r);
    return;
  }
}

// The bar menu whose items lead (through submenus) to menuID; 0 when none.
SInt16 topLevelOf(SInt16 menuID) {
  // Gives the title to light when a command is chosen from a submenu: if an item of bar menu 3
  // names submenu 140, asking for 140 answers 3. A menu on the bar answers itself.
  for (MenuHandle m : gBar)
    if ((**m).menuID == menuID) return menuID;
  // Walk up through the items that name a submenu, guarding against cycles.
  SInt16 id = menuID;
  // Each round climbs one level. Submenus that name each other would go round for ever without the
  // bound; after 16 rounds the answer is 0.
  for (int depth = 0; depth < 16; ++depth) {
    SInt16 parent = 0;
    auto scan = [&](const std::vector<MenuHandle>& list) {
      for (MenuHandle m : list)
        for (const MenuItem& it : (**m).items)
          if (it.submenuID == id && !parent) parent = (**m).menuID;
    };
    scan(gBar);
    scan(gHier);
    if (!parent) return 0;
    for (MenuHandle m : gBar)
      if ((**m).menuID == parent) return parent;
    id = parent;
  }
  return 0;
}

// Finds menus inserted with hierMenu. A menu that was made but never inserted is not found, so an
// item naming it opens nothing.
MenuHandle findSubmenu(SInt16 id) {
  for (MenuHandle m : gHier)
    if ((**m).menuID == id) return m;
  return nullptr;
}

// ---------------------------------------------------------------- tracking
struct Level {
  MenuHandle menu = nullptr;
  Box box;
  // The screen area put back when this menu closes: the frame and shadow, cut to the screen.
  Rect saved;
  // The picture of that area from before the menu was drawn, owned by this level until restore
  // disposes of it. Null when it could not be made.
  GWorldPtr world = nullptr;
  SInt16 hilite = 0;
  SInt16 parentItem = 0;  // the item of the level below that opened this one
};

class Tracker {
 public:
  // With bar false, for a pop-up menu, step ignores the bar and no titles are laid out.
  explicit Tracker(bool bar) : bar_(bar) {
    PortScope ps;
    itemHeight_ = metrics().itemHeight;
    if (bar_) titles_ = barLayout();
  }
  // Closes whatever is still open, so a tracker that ends early also puts the screen back. After
  // track has run there is nothing left to close.
  ~Tracker() { closeFrom(0); }
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  void openPopUp(MenuHandle m, SInt16 top, SInt16 left, SInt16 popUpItem) {
    callHook(m);
    if (!valid(m)) return;
    recalc(m);
    SInt16 n = CountMenuItems(m);
    // An item number outside the menu counts as item 1.
    SInt16 at = popUpItem >= 1 && popUpItem <= n ? popUpItem : 1;
    const std::vector<SInt16> shown = shownItems(**m);
    const auto row = std::find(shown.begin(), shown.end(), at);
    const int above = row == shown.end() ? 0 : int(row - shown.begin());
    // Places the menu so that the given item, not the frame, lies at top. With two rows above it,
    // rows of 16 and top at 200, the frame starts at 200 - 32 - 1 = 167 and the item's row at 167
    // + 1 + 32 = 200.
    open(m, placeBox(**m, top - above * itemHeight_ - 1, left - 1, itemHeight_), 0);
  }

  void step(Point p) {
    pointedMenu_ = nullptr;
    pointedItem_ = 0;
    // Goes from the innermost menu outwards, since a submenu is drawn over its parent and must get
    // the pointer where they overlap.
    for (size_t k = levels_.size(); k-- > 0;) {
      Level& L = levels_[k];
      if (!PtInRect(p, &L.box.frame)) continue;
      SInt16 item = itemAt(L.box, p, itemHeight_);
      // A disabled item has its help tag too; a divider has none.
      if (validItem(L.menu, item) && !itemOf(L.menu, item).separator) {
        pointedMenu_ = L.menu;
        pointedItem_ = item;
      }
      if (item && k + 1 < levels_.size() && levels_[k + 1].parentItem == item) {
        // Back on the item whose submenu is open: the submenu stays, unlit.
        closeFrom(k + 2);
        setHilite(levels_[k + 1], 0);
        return;
      }
      // Menus deeper than this one close before its highlight changes. openSubmenu needs that too,
      // as it does nothing unless level k is the innermost.
      closeFrom(k + 1);
      setHilite(levels_[k], choosable(levels_[k].menu, item) ? item : 0);
      openSubmenu(k);
      return;
    }
    Rect bar = barRect();
    if (bar_ && PtInRect(p, &bar)) {
      MenuHandle over = nullptr;
      Rect r;
      for (const TitleSlot& t : titles_)
        if (p.h >= t.r.left && p.h < t.r.right) {
          over = t.menu;
          r = t.r;
        }
      SInt16 id = over ? (**over).menuID : 0;
      // Work is done just when the pointer reaches another title, or leaves the titles for the
      // bare bar, which gives 0. Moving about within one title neither closes nor redraws its
      // menu.
      if (id != title_) {
        closeFrom(0);
        HiliteMenu(0);
        title_ = id;
        if (over) {
          callHook(over);
          // The hook may have taken the menu off the bar or disposed of it, so it is looked up
          // before it is read again.
          if (!stillInBar(over)) return;
          HiliteMenu(title_);
          recalc(over);
          // A menu without items lights its title but opens no box.
          if (!(**over).items.empty()) open(over, boxBelowTitle(**over, r, itemHeight_), 0);
        }
      } else {
        // Back on the title of the open menu: its submenus close and it stays open with nothing
        // lit, so a release here chooses nothing.
        closeFrom(1);
        if (!levels_.empty()) setHilite(levels_[0], 0);
      }
      return;
    }
    // Outside every menu: nothing is highlighted in the innermost one.
    if (!levels_.empty()) setHilite(levels_.back(), 0);
  }

  // The item lit in the innermost open menu (0 for none).
  // The item under the pointer, lit or not (0 for none).
  SInt16 pointedItem(MenuHandle* menu) const {
    *menu = pointedMenu_;
    return valid(pointedMenu_) ? pointedItem_ : 0;
  }

  SInt16 litItem(MenuHandle* menu) const {
    if (levels_.empty()) return 0;
    *menu = levels_.back().menu;
    return levels_.back().hilite;
  }

  SInt32 result() const {
    if (levels_.empty()) return 0;
    // The innermost menu answers; an item that only opens a submenu chooses nothing.
    const Level& L = levels_.back();
    if (!L.hilite || !choosable(L.menu, L.hilite) || hasSubmenu(itemOf(L.menu, L.hilite))) return 0;
    // The menu's ID goes in the high word and the item in the low one: menu 129, item 3 gives 129
    // * 65536 + 3 = 8454147. No choice is 0.
    return (SInt32((**L.menu).menuID) << 16) | SInt32(UInt16(L.hilite));
  }

  void closeFrom(size_t k) {
    // Closes from the innermost menu outwards. A submenu's saved picture can include part of its
    // parent, so the other order would paint that part back on the screen after the parent had
    // gone.
    while (levels_.size() > k) {
      Level& L = levels_.back();
      restore(L);
      levels_.pop_back();
    }
  }

 private:
  // Compares the handle with those in gBar before reading through it, so a menu the hook disposed
  // of is not touched.
  bool stillInBar(MenuHandle m) const { return std::find(gBar.begin(), gBar.end(), m) != gBar.end() && valid(m); }

  void callHook(MenuHandle m) {
    if (!valid(m) || !gUpdateHook) return;
    SInt16 id = (**m).menuID;
    // The hook runs once for each menu ID in one tracking, however often the pointer comes back to
    // that menu.
    if (std::find(hooked_.begin(), hooked_.end(), id) != hooked_.end()) return;
    hooked_.push_back(id);
    gUpdateHook(id);
  }

  void open(MenuHandle m, const Box& b, SInt16 parentItem) {
    Level L;
    L.menu = m;
    L.box = b;
    L.parentItem = parentItem;
    // The screen must be copied before drawMenu runs, or the saved picture would show the menu
    // itself.
    L.saved = saveRectOf(b.frame);
    if (!EmptyRect(&L.saved)) {
      Rect local = MakeRect(0, 0, L.saved.bottom - L.saved.top, L.saved.right - L.saved.left);
      if (NewGWorld(&L.world, 32, &local, nullptr, nullptr, 0) == noErr && L.world) {
        PortScope ps;
        CopyBits(*QDScreenPixMap(), *GetGWorldPixMap(L.world), &L.saved, &local, srcCopy, nullptr);
      } else {
        // A failed copy does not stop the menu from opening; the null world makes restore redraw
        // the windows and the bar instead.
        L.world = nullptr;
      }
    }
    drawMenu(m, b, 0);
    levels_.push_back(L);
  }

  void restore(Level& L) {
    if (L.world) {
      PortScope ps;
      Rect local = MakeRect(0, 0, L.saved.bottom - L.saved.top, L.saved.right - L.saved.left);
      CopyBits(*GetGWorldPixMap(L.world), *QDScreenPixMap(), &local, &L.saved, srcCopy, nullptr);
      DisposeGWorld(L.world);
      L.world = nullptr;
    } else if (!EmptyRect(&L.saved)) {
      // Nothing was kept (no memory): have the windows and the bar drawn again.
      RedrawAllWindows(true);
      DrawMenuBar();
    }
  }

  void setHilite(Level& L, SInt16 item) {
    // Most mouse moves stay on one item, and this test spares them a redraw that would flicker.
    if (L.hilite == item) return;
    SInt16 old = L.hilite;
    L.hilite = item;
    if (!valid(L.menu)) return;
    // The old row is drawn plain before the new one is lit, so two rows are never lit together. An
    // item of 0 just unlights.
    if (old) redrawItem(L.menu, L.box, old, false);
    if (item) redrawItem(L.menu, L.box, item, true);
  }

  void openSubmenu(size_t k) {
    // A submenu can only be opened from the innermost menu; step has closed the deeper ones before
    // it calls this.
    if (k + 1 != levels_.size()) return;
    Level& L = levels_[k];
    if (!L.hilite || !validItem(L.menu, L.hilite)) return;
    const MenuItem& it = itemOf(L.menu, L.hilite);
    if (!hasSubmenu(it)) return;
    MenuHandle sub = findSubmenu(it.submenuID);
    if (!sub) return;
    for (const Level& o : levels_)
      if (o.menu == sub) return;  // a menu that is its own ancestor opens once
    SInt16 parentItem = L.hilite;
    callHook(sub);
    if (!valid(sub) || findSubmenu(it.submenuID) != sub || levels_.size() != k + 1) return;
    recalc(sub);
    if ((**sub).items.empty()) return;
    const Level& P = levels_[k];
    Rect pr = itemRect(P.box, parentItem, itemHeight_);
    // The parent item is stored with the new level, so that step can tell when the pointer returns
    // to it and keep the submenu open.
    open(sub, boxBesideItem(**sub, P.box.frame, pr, itemHeight_), parentItem);
  }

  bool bar_;
  SInt16 itemHeight_ = 16;
  std::vector<TitleSlot> titles_;
  std::vector<Level> levels_;
  // The IDs of the menus whose hook has run in this tracking.
  std::vector<SInt16> hooked_;
  // The title the pointer last reached, 0 for none. It is compared by step to notice a change of
  // title.
  SInt16 title_ = 0;
  MenuHandle pointedMenu_ = nullptr;
  SInt16 pointedItem_ = 0;
};

// Runs the loop: polls the button and the mouse until the release.
// A help tag shows beside an item the pointer has rested on for the help
// manager's delay.
UInt32 tagRestTicks() { return UInt32((SInt64(HMGetTagDelay()) * 60 + 999) / 1000); }

SInt32 track(Tracker& t, Point start) {
  Point p = start;
  // Handles the press itself, so a menu opens under the pointer before it has moved at all.
  t.step(p);
  UInt32 restSince = TickCount();
  bool tagShown = false;
  while (StillDown()) {
    Point was = p;
    GetGlobalMouse(&p);
    if (!(p == was)) {
      if (tagShown) HMHideTag();
      tagShown = false;
      // Each movement starts the rest anew, and the tag shown for the old place is gone by then.
      restSince = TickCount();
      t.step(p);
    } else if (!tagShown && HMAreHelpTagsDisplayed() && TickCount() - restSince >= tagRestTicks()) {
      MenuHandle m = nullptr;
      SInt16 item = t.pointedItem(&m);
      Str255 text, longer;
      // An item with no help text shows no tag, and tagShown stays false.
      if (item && HMGetMenuItemHelpContent(m, item, text, longer) && !(text.empty() && longer.empty())) {
        HMShowTagAt(text, longer, p);
        tagShown = true;
      }
    }
  }
  if (tagShown) HMHideTag();
  // Must be read while the menus are open: closeFrom empties the levels, after which the result
  // would be 0.
  SInt32 r = t.result();
  t.closeFrom(0);
  return r;
}

// ---------------------------------------------------------------- items from text
void parseItems(std::string_view data, std::vector<MenuItem>& out) {
  // Items are parted by ';' or a return, and within one the characters ^ ! / < and ( have a
  // meaning. "Open/O;(-;Heavy<B" makes an item Open with the key O, a separator, and an item Heavy
  // in bold.
  size_t i = 0;
  while (i <= data.size()) {
    size_t end = i;
    while (end < data.size() && data[end] != ';' && data[end] != '\r') ++end;
    std::string_view piece = data.substr(i, end - i);
    i = end + 1;
    // Empty pieces make no item, so "A;;B" gives two items, and a trailing ';' adds nothing.
    if (piece.empty()) {
      if (end >= data.size()) break;
      continue;
    }
    MenuItem it;
    std::string text;
    for (size_t k = 0; k < piece.size(); ++k) {
      UInt8 c = UInt8(piece[k]);
      bool hasArg = k + 1 < piece.size();
      UInt8 arg = hasArg ? UInt8(piece[k + 1]) : 0;
      switch (c) {
        case '^':
          // The digit's character becomes its number, '1' giving 1. Skipping the argument with ++k
          // keeps it out of the text, here and in the cases below; a sign at the end of the piece,
          // with no argument, is dropped.
          if (hasArg) it.icon = UInt8(arg - '0'), ++k;
          break;
        case '!':
          if (hasArg) it.mark = arg, ++k;
          break;
        case '/':
          if (hasArg) it.key = arg, ++k;
          break;
        case '<':
          if (hasArg) {
            // Styles add up, so "<B<I" is bold and italic. An unknown letter sets nothing but is
            // still taken out of the text.
            switch (std::toupper(arg)) {
              case 'B': it.style |= bold; break;
              case 'I': it.style |= italic; break;
              case 'U': it.style |= underline; break;
              case 'O': it.style |= outline; break;
              case 'S': it.style |= shadow; break;
              case 'C': it.style |= condense; break;
              case 'E': it.style |= extend; break;
              default: break;
            }
            ++k;
          }
          break;
        case '(':
          it.enabled = false;
          break;
        default:
          text += char(c);
      }
    }
    // Decided after the whole piece is read, as the mark may stand before or after the key. A
    // submenu ID given this way is one byte, so at most 255.
    if (it.key == hMenuCmd) it.submenuID = it.mark;
    it.text = text;
    // Any text that starts with '-' is a separator, and the rest of it is dropped.
    if (!text.empty() && text[0] == '-') {
      it.separator = true;
      it.enabled = false;
      it.text = "-";
    }
    out.push_back(it);
    if (end >= data.size()) break;
  }
}

std::string_view pview(ConstStr255Param s) {
  // The first byte of a Pascal string is its length. The view points into the caller's string
  // without copying it, and a null string reads as empty, which adds no items.
  return s ? std::string_view(reinterpret_cast<const char*>(s + 1), s[0]) : std::string_view();
}

// ---------------------------------------------------------------- Command keys
UInt8 upper(UInt8 c) { return c < 0x80 ? UInt8(std::toupper(c)) : c; }

SInt32 findKey(UInt8 ch, UInt8 mods) {
  // Control characters are never shortcuts, so they end the search before any menu or hook is
  // touched.
  if (ch < 0x20) return 0;
  // The bar's menus come before the submenus, so when a key is used twice the one on the bar is
  // found first. The list is a copy, since the hook may change gBar and gHier during the loop.
  std::vector<MenuHandle> order(gBar);
  order.insert(order.end(), gHier.begin(), gHier.end());
  std::vector<SInt16> hooked;
  auto matches = [&](const MenuItem& it) {
    // Letters match in either case, but shift, option and control must be just those the item asks
    // for: an item with shift is not found by the plain key.
    return hasKey(it) && upper(it.key) == upper(ch) &&
           (it.modifiers & (kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier)) == mods;
  };
  for (MenuHandle m : order) {
    if (!valid(m)) continue;
    bool any = false;
    // Looks for the key before calling the hook, so that a keystroke does not make the program
    // update menus that do not have it.
    for (const MenuItem& it : (**m).items) any = any || matches(it);
    if (!any) continue;
    SInt16 id = (**m).menuID;
    if (gUpdateHook && std::find(hooked.begin(), hooked.end(), id) == hooked.end()) {
      hooked.push_back(id);
      gUpdateHook(id);
      if (GetMenuHandle(id) != m || !valid(m)) continue;  // the hook took the menu away
    }
    // Searches again from the start, as the hook may have changed, moved or disabled items. A
    // disabled match is passed over and the search goes on to later items and menus.
    for (size_t i = 0; i < (**m).items.size(); ++i) {
      if (!matches((**m).items[i]) || !choosable(m, SInt16(i + 1))) continue;
      SInt16 top = topLevelOf(id);
      MenuHandle owner = top ? GetMenuHandle(top) : nullptr;
      if (owner && !(**owner).enabled) continue;  // a submenu of a disabled menu
      // Lights the bar title that leads to the item, also when the item sits in a submenu. A
      // submenu that no bar menu leads to gives 0, which leaves no title lit.
      HiliteMenu(top);
      return (SInt32(id) << 16) | SInt32(i + 1);
    }
  }
  return 0;
}

// ---------------------------------------------------------------- the script verb
std::string normalised(std::string_view macRoman) {
  // Makes shown and typed names comparable: the one-character ellipsis becomes three dots and
  // blanks at the ends go, so " Open… " and "Open..." are equal. Blanks within a name stay.
  std::string s;
  for (char c : macRoman) {
    if (UInt8(c) == kEllipsis) s += "...";
    else s += c;
  }
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string lowered(std::string s) {
  // Folds ASCII letters to capitals, so a literal compared with the result must be in capitals
  // too, as "APPLE" is in PathInput.
  for (char& c : s) c = char(upper(UInt8(c)));
  return s;
}

bool sameText(std::string_view shown, const std::string& wanted) { return normalised(shown) == wanted; }
bool sameTextLoosely(std::string_view shown, const std::string& wanted) {
  return lowered(normalised(shown)) == lowered(wanted);
}

// The 1-based item of a menu shown as `wanted`, 0 when none.
SInt16 findItem(MenuHandle m, const std::string& wanted) {
  // The first pass wants the exact text and the second ignores case, so of two items that differ
  // only in case the one written as asked is chosen.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < (**m).items.size(); ++i) {
      const MenuItem& it = (**m).items[i];
      if (it.separator) continue;
      if (pass == 0 ? sameText(it.text.view(), wanted) : sameTextLoosely(it.text.view(), wanted)) return SInt16(i + 1);
    }
  return 0;
}

void addMove(std::vector<ScriptAction>& out, Point& at, Point to) {
  int dh = to.h - at.h, dv = to.v - at.v;
  // Rounds up, with at least one move even for no distance. Going 20 across and 7 down takes (20 +
  // 5) / 6 = 4 moves.
  int n = std::max(1, (std::max(std::abs(dh), std::abs(dv)) + kMoveStep - 1) / kMoveStep);
  for (int i = 1; i <= n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Move;
    // Each point is reckoned from the start instead of from the one before, so rounding does not
    // add up and the last move lands exactly on the target.
    a.where = MakePoint(at.v + dv * i / n, at.h + dh * i / n);
    out.push_back(a);
  }
  at = to;
}

// What MenuChoiceModifiers answers while menuVerb works out a path, so that the hook can show the
// items as they are with those keys held. It is 0 at other times.
EventModifiers gChoiceModifiers = 0;
// The menus and items PathInput went through, when asked for.
std::vector<std::pair<MenuHandle, SInt16>>* gPathItems = nullptr;

std::string menuVerb(const ScriptVerbCall& call) {
  // The verb answers an empty string when the choice has been queued, and a message otherwise.
  HeadlessFrontEnd* fe = dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd());
  if (!fe) return "menus can be chosen by script only in a headless run";
  // A modal dialog or alert keeps the menu bar from a person's clicks: the
  // choice would do nothing, and the run go on as if it had been made.
  if (DialogPtr d = dlg::ModalDialogWaiting())
    return d->isAlert ? "an alert is open; answer it first ('alert click N')"
                      : "a dialog is open; answer it first ('dialog click N', 'dialog key escape')";
  std::vector<ScriptAction> actions;
  std::string error;
  // Leading modifier words ("menu option File > Import...") are held
  // through the choice, as a person holds Option while choosing.
  std::string path = call.rest;
  EventModifiers mods = 0;
  for (;;) {
    const size_t a = path.find_first_not_of(' ');
    if (a == std::string::npos) break;
    const size_t b = path.find(' ', a);
    // Stops at the first word that is no modifier. The last word is never taken as one, since no
    // blank follows it. "option File > Import..." leaves " File > Import..." with option in mods;
    // the leading blank is trimmed later.
    if (b == std::string::npos || !ParseModifierWord(std::string_view(path).substr(a, b - a), mods)) break;
    path = path.substr(b);
  }
  // The items as they are shown with the keys held; a name they show
  // without the keys is the same item and found as well.
  gChoiceModifiers = mods;
  bool found = menus::PathInput(path, actions, error, true);
  gChoiceModifiers = 0;
  if (!found && mods) {
    // The failed try may have left moves behind, which must not be played before those of the
    // second.
    actions.clear();
    std::string plain;
    std::vector<std::pair<MenuHandle, SInt16>> items;
    gPathItems = &items;
    // Its message goes into plain and is dropped: if both tries fail, the script is told what was
    // wrong with the keys held.
    found = menus::PathInput(path, actions, plain, true);
    gPathItems = nullptr;
    // Found by the names it shows without the keys: with the keys held (as
    // they will be when it is chosen) it must still be there to choose.
    gChoiceModifiers = mods;
    for (const auto& [m, item] : items) {
      if (!found) break;
      // The second try ran the hook without the keys, so each menu on the path is updated again
      // with them before its item is checked.
      if (gUpdateHook && valid(m)) gUpdateHook((**m).menuID);
      if (!choosable(m, item)) {
        Str255 shown;
        if (validItem(m, item)) shown = itemOf(m, item).text;
        error = "the item '" + MacRomanToUtf8(shown.str()) + "' in the menu '" +
                MacRomanToUtf8(normalised((**m).menuData.view())) + "' is disabled with the keys held";
        found = false;
      }
    }
    gChoiceModifiers = 0;
  }
  if (!found) return error;
  if (mods) {
    for (ScriptAction& a : actions)
      if (a.isInput()) a.modifiers |= mods;
    AppendRelease(actions, mods);
  }
  // Only queues the input. The choice is made later, when the program reads these events and
  // tracks the menu as it would for a person.
  fe->queue(actions);
  return "";
}

struct RegisterVerb {
  // A static object, so the verb is registered while the program starts, before InitMenus is
  // called.
  RegisterVerb() { RegisterScriptVerb("menu", menuVerb); }
} gRegisterVerb;

}  // namespace

// ---------------------------------------------------------------- internal interface
namespace menus {

Rect TitleRect(SInt16 menuID) {
  for (const TitleSlot& t : barLayout())
    if ((**t.menu).menuID == menuID) return t.r;
  return Rect{};
}

SInt16 ItemHeight() {
  PortScope ps;
  return metrics().itemHeight;
}

// On false, out may already hold some moves and the press, so a caller that tries again must clear
// it first, as menuVerb does.
bool PathInput(const std::string& path, std::vector<ScriptAction>& out, std::string& error, bool refuseDisabled) {
  std::vector<std::string> names;
  {
    // A ">" with a blank on each side parts the names; one inside a name
    // ("Unix —> Mac") belongs to it.
    const std::string mac = " " + Utf8ToMacRoman(path) + " ";
    // The blank added at each end gives every '>' a neighbour on both sides to test. "File >
    // Open..." parts into "File" and "Open...", while "> Open..." gives an empty first name and
    // ends in the usage message.
    size_t i = 0, from = 0;
    for (;;) {
      size_t j = mac.find('>', from);
      while (j != std::string::npos && (mac[j - 1] != ' ' || mac[j + 1] != ' ')) j = mac.find('>', j + 1);
      names.push_back(normalised(mac.substr(i, j == std::string::npos ? std::string::npos : j - i)));
      if (j == std::string::npos) break;
      i = from = j + 1;
    }
  }
  if (names.size() < 2 || std::any_of(names.begin(), names.end(), [](const std::string& s) { return s.empty(); })) {
    error = "usage: menu Title > Item (> Item ...)";
    return false;
  }
  // The title in the bar.
  std::vector<TitleSlot> titles = barLayout();
  const TitleSlot* slot = nullptr;
  for (int pass = 0; pass < 2 && !slot; ++pass)
    for (const TitleSlot& t : titles) {
      std::string shown = isApple(t.menu) ? appleTitleText().str() : (**t.menu).menuData.str();
      bool same = pass == 0 ? sameText(shown, names[0]) : sameTextLoosely(shown, names[0]);
      // The menu with the Apple title answers to "apple" in any case as well as to the text drawn
      // for it.
      if (!same && isApple(t.menu)) same = lowered(names[0]) == "APPLE";
      if (same) {
        slot = &t;
        break;
      }
    }
  if (!slot) {
    error = "no menu '" + MacRomanToUtf8(names[0]) + "' in the menu bar";
    return false;
  }
  SInt16 ih = menus::ItemHeight();
  MenuHandle m = slot->menu;
  Point at = MakePoint((slot->r.top + slot->r.bottom) / 2, (slot->r.left + slot->r.right) / 2);
  {
    ScriptAction a;
    a.kind = ScriptAction::Move;
    a.where = at;
    out.push_back(a);
    ScriptAction d;
    d.kind = ScriptAction::Down;
    out.push_back(d);
  }
  // The program's hook sets the items up as they will be shown.
  if (gUpdateHook) gUpdateHook((**m).menuID);
  if (!valid(m)) {
    error = "the menu went away";
    return false;
  }
  // The hook may have changed texts or items, and the box is placed by the stored size.
  recalc(m);
  // Uses the same placing methods as Tracker, so the points worked out here fall on the rows that
  // tracking will show.
  Box box = boxBelowTitle(**m, slot->r, ih);
  for (size_t level = 1; level < names.size(); ++level) {
    SInt16 item = findItem(m, names[level]);
    const std::string menuName = MacRomanToUtf8(normalised((**m).menuData.view()));
    if (!item) {
      error = "no item '" + MacRomanToUtf8(names[level]) + "' in the menu '" + menuName + "'";
      return false;
    }
    if (gPathItems) gPathItems->push_back({m, item});
    // A person choosing a disabled item gets nothing; a script asking for one is wrong.
    if (refuseDisabled && !choosable(m, item)) {
      error = "the item '" + MacRomanToUtf8(names[level]) + "' in the menu '" + menuName + "' is disabled";
      return false;
    }
    if (!box.rowOf(item)) {
      error = "the item '" + MacRomanToUtf8(names[level]) + "' does not fit on the screen";
      return false;
    }
    Rect ir = itemRect(box, item, ih);
    // Stays in the pointer's column where it can, at least 4 pixels inside the row's edges.
    int col = std::clamp<int>(at.h, ir.left + 4, ir.right - 5);
    int row = (ir.top + ir.bottom) / 2;
    // Goes straight down from the title first. A sideways move in the bar could cross another
    // title, and that would open the wrong menu.
    if (level == 1) addMove(out, at, MakePoint(box.frame.top + 1 + ih / 2, at.h));  // into the menu
    addMove(out, at, MakePoint(at.v, col));
    addMove(out, at, MakePoint(row, col));
    // The last name needs no submenu; the pointer stays on its row for the release.
    if (level + 1 == names.size()) break;
    const MenuItem& it = itemOf(m, item);
    MenuHandle sub = hasSubmenu(it) ? findSubmenu(it.submenuID) : nullptr;
    if (!sub) {
      error = "the item '" + MacRomanToUtf8(names[level]) + "' has no submenu";
      return false;
    }
    if (gUpdateHook) gUpdateHook((**sub).menuID);
    if (!valid(sub)) {
      error = "the submenu went away";
      return false;
    }
    recalc(sub);
    Box subBox = boxBesideItem(**sub, box.frame, ir, ih);
    // Across into the submenu along the item's row.
    int into = subBox.frame.left >= box.frame.right - 1 ? subBox.frame.left + 8 : subBox.frame.right - 9;
    // Crosses at the height of the parent item. Passing over another item of the parent on the way
    // would close the submenu.
    addMove(out, at, MakePoint(row, into));
    m = sub;
    box = subBox;
  }
  ScriptAction u;
  u.kind = ScriptAction::Up;
  out.push_back(u);
  return true;
}

}  // namespace menus

// ---------------------------------------------------------------- making menus
void InitMenus() {
  RegisterScriptVerb("menu", menuVerb);  // again, in case a test replaced it
  // Takes the menus off the bar without disposing of them, so handles the program holds stay good.
  ClearMenuBar();
  gBarVisible = true;
  DrawMenuBar();
}

MenuHandle NewMenu(SInt16 menuID, ConstStr255Param title) {
  MenuInfo* info = new MenuInfo;
  info->menuID = menuID;
  info->menuData = Str255::fromPascal(title);
  // A menu handle is made with new, not NewHandle, so it must be given back to DisposeMenu and not
  // to DisposeHandle.
  MenuHandle h = new MenuInfo*(info);
  allMenus().push_back(h);
  recalc(h);
  return h;
}

MenuHandle GetMenu(SInt16 resourceID) {
  auto found = gFromResource.find(resourceID);
  if (found != gFromResource.end()) return found->second;
  Handle res = GetResource(FOUR_CHAR("MENU"), resourceID);
  if (!res) return nullptr;
  MenuTemplate t;
  // A resource that does not parse leaves nothing behind, as no menu has been made yet.
  if (!ParseMenuTemplate(res, t)) return nullptr;
  MenuHandle h = NewMenu(t.menuID, t.title.pascal());
  MenuInfo& m = **h;
  m.enabled = t.enabled;
  for (const MenuItemTemplate& src : t.items) {
    MenuItem it;
    it.text = src.text;
    it.icon = src.icon;
    it.key = src.key;
    it.mark = src.mark;
    it.style = src.style;
    it.enabled = src.enabled;
    it.submenuID = src.submenu;
    if (it.text.length() >= 1 && it.text[1] == '-') {
      it.separator = true;
      it.enabled = false;
    }
    m.items.push_back(it);
  }
  // NewMenu measured the menu while it was still empty, so it is measured again with its items.
  recalc(h);
  // Entered last, so that just finished menus are found by the next call.
  gFromResource[resourceID] = h;
  return h;
}

void DisposeMenu(MenuHandle menu) {
  if (!menu) return;
  // The menu leaves each list before it is freed; a handle left in one would be read at the next
  // draw or search.
  gBar.erase(std::remove(gBar.begin(), gBar.end(), menu), gBar.end());
  gHier.erase(std::remove(gHier.begin(), gHier.end(), menu), gHier.end());
  for (auto it = gFromResource.begin(); it != gFromResource.end();)
    it = it->second == menu ? gFromResource.erase(it) : std::next(it);
  // Reads the ID while the menu still exists. The highlight is kept if another inserted menu has
  // the same ID.
  if (*menu && (**menu).menuID == gHilited && !GetMenuHandle(gHilited)) gHilited = 0;
  std::vector<MenuHandle>& all = allMenus();
  all.erase(std::remove(all.begin(), all.end(), menu), all.end());
  // The record goes first, since it is reached through the handle deleted after it.
  delete *menu;
  delete menu;
}

void InsertMenu(MenuHandle menu, SInt16 beforeID) {
  if (!valid(menu)) return;
  SInt16 id = (**menu).menuID;
  if (beforeID == hierMenu) {
    if (!findSubmenu(id)) gHier.push_back(menu);
    return;
  }
  for (MenuHandle m : gBar)
    if ((**m).menuID == id) return;  // a menu is on the bar once
  // A beforeID of 0, or one not on the bar, gives the end, so the menu is added at the right.
  // Nothing is drawn here; DrawMenuBar shows the change.
  auto pos = std::find_if(gBar.begin(), gBar.end(), [&](MenuHandle m) { return beforeID && (**m).menuID == beforeID; });
  gBar.insert(pos, menu);
}

OSStatus HMGetHelpMenu(MenuHandle* menu, SInt16* firstItem) {
  if (!menu) return paramErr;
  // One menu for the run, however often the bar is rebuilt.
  static MenuHandle help = nullptr;
  if (!help || !valid(help)) {
    help = NewMenu(kHMHelpMenuID, Str255("Help").pascal());
    if (!help) return memFullErr;
  }
  // Does nothing when the menu is already on the bar, and puts it back after ClearMenuBar.
  InsertMenu(help, 0);
  *menu = help;
  // The number the next appended item will get: 3 when the menu has two items.
  if (firstItem) *firstItem = SInt16(CountMenuItems(help) + 1);
  return noErr;
}

void DeleteMenu(SInt16 menuID) {
  // Takes the menu out of use but does not free it. The bar is searched first, and a submenu with
  // the same ID is left alone when a bar menu matches.
  auto match = [&](MenuHandle m) { return (**m).menuID == menuID; };
  auto bar = std::find_if(gBar.begin(), gBar.end(), match);
  if (bar != gBar.end()) {
    if (gHilited == menuID) gHilited = 0;
    gBar.erase(bar);
    return;
  }
  auto sub = std::find_if(gHier.begin(), gHier.end(), match);
  if (sub != gHier.end()) gHier.erase(sub);
}

void ClearMenuBar() {
  gBar.clear();
  gHier.clear();
  gHilited = 0;
}

MenuHandle GetMenuHandle(SInt16 menuID) {
  for (MenuHandle m : gBar)
    if ((**m).menuID == menuID) return m;
  return findSubmenu(menuID);
}

SInt16 GetMenuID(MenuHandle menu) { return valid(menu) ? (**menu).menuID : 0; }

// ---------------------------------------------------------------- the bar
void DrawMenuBar() {
  if (!gBarVisible || GetMBarHeight() <= 0) return;
  // Done before the port below is opened, since barLayout opens the shared port itself and would
  // reset what is set there.
  std::vector<TitleSlot> titles = barLayout();
  PortScope ps;
  Rect bar = barRect();
  ClipRect(&bar);
  EraseRect(&bar);
  MoveTo(bar.left, SInt16(bar.bottom - 1));
  LineTo(SInt16(bar.right - 1), SInt16(bar.bottom - 1));
  FontInfo fi;
  GetFontInfo(&fi);
  // With a bar of 20 pixels, an ascent of 12 and a descent of 3, the baseline is (20 - 1 - 15) / 2
  // + 12 = 14 pixels below the top; the 1 is the bar's bottom line.
  int base = bar.top + (bar.bottom - 1 - bar.top - (fi.ascent + fi.descent)) / 2 + fi.ascent;
  for (const TitleSlot& t : titles) {
    RGBForeColor((**t.menu).enabled ? &kBlack : &kGrey);
    MoveTo(SInt16(t.r.left + kTitlePad), SInt16(base));
    if (isApple(t.menu)) {
      TextFace(bold);
      DrawString(appleTitleText());
      TextFace(normal);
    } else {
      DrawString((**t.menu).menuData);
    }
    RGBForeColor(&kBlack);
    // The bar has just been erased, so the lit title is inverted again to agree with gHilited.
    if ((**t.menu).menuID == gHilited) InvertRect(&t.r);
  }
}

void InvalMenuBar() { DrawMenuBar(); }

void HiliteMenu(SInt16 menuID) {
  // Inverting a title that is already lit would put it out, so the same ID twice must do nothing.
  if (menuID == gHilited) return;
  invertTitle(gHilited);
  // Stays 0 unless the ID is found on the bar, so a submenu's ID or an unknown one just puts the
  // old title out.
  gHilited = 0;
  for (MenuHandle m : gBar)
    if ((**m).menuID == menuID && menuID) gHilited = menuID;
  invertTitle(gHilited);
}

void FlashMenuBar(SInt16 menuID) {
  if (menuID) {
    // Turns one title over without touching gHilited; a second call turns it back. With an ID of 0
    // the same holds for the whole bar.
    invertTitle(menuID);
    return;
  }
  if (!gBarVisible || GetMBarHeight() <= 0) return;
  PortScope ps;
  Rect bar = barRect();
  InvertRect(&bar);
}

void ShowMenuBar() {
  if (gBarVisible) return;
  gBarVisible = true;
  // The height must be back before DrawMenuBar, which draws nothing for a bar of height 0.
  SetMBarHeight(gHiddenBarHeight);
  DrawMenuBar();
}

void HideMenuBar() {
  if (!gBarVisible) return;
  // Read before the height is set to 0. The test above keeps a second call from saving that 0 as
  // the height to return to.
  gHiddenBarHeight = GetMBarHeight();
  gBarVisible = false;
  SetMBarHeight(0);
}

bool IsMenuBarVisible() { return gBarVisible; }

// ---------------------------------------------------------------- items
void AppendMenu(MenuHandle menu, ConstStr255Param data) {
  if (!valid(menu)) return;
  parseItems(pview(data), (**menu).items);
  recalc(menu);
}

void InsertMenuItem(MenuHandle menu, ConstStr255Param data, SInt16 afterItem) {
  if (!valid(menu)) return;
  std::vector<MenuItem> fresh;
  parseItems(pview(data), fresh);
  auto& items = (**menu).items;
  // 0 or less inserts at the top, and a number past the end appends. In a menu of three items,
  // afterItem 2 gives index 2, so the new item becomes number 3.
  size_t at = size_t(std::clamp<int>(afterItem, 0, int(items.size())));
  items.insert(items.begin() + std::ptrdiff_t(at), fresh.begin(), fresh.end());
  recalc(menu);
}

void DeleteMenuItem(MenuHandle menu, SInt16 item) {
  if (!validItem(menu, item)) return;
  auto& items = (**menu).items;
  items.erase(items.begin() + (item - 1));
  recalc(menu);
}

void AppendResMenu(MenuHandle menu, ResType type) {
  // FONT is the one type handled, with a fixed list of families; any other leaves the menu as it
  // was.
  if (!valid(menu) || type != FOUR_CHAR("FONT")) return;
  static const char* const kFamilies[] = {"Chicago", "Courier", "Geneva", "Helvetica", "Monaco", "New York", "Symbol", "Times"};
  for (const char* name : kFamilies) {
    MenuItem it;
    it.text = name;
    (**menu).items.push_back(it);
  }
  recalc(menu);
}

SInt16 CountMenuItems(MenuHandle menu) {
  return valid(menu) ? SInt16(std::min<size_t>((**menu).items.size(), 32767)) : SInt16(0);
}

void SetMenuItemText(MenuHandle menu, SInt16 item, ConstStr255Param text) {
  if (!validItem(menu, item)) return;
  MenuItem& it = itemOf(menu, item);
  // The menu update sets most texts to what they already are: no new size then.
  const Str255 t = Str255::fromPascal(text);
  if (t == it.text) return;
  it.text = t;
  it.separator = it.text.length() >= 1 && it.text[1] == '-';
  if (it.separator) it.enabled = false;
  recalc(menu);
}

void GetMenuItemText(MenuHandle menu, SInt16 item, Str255& text) {
  text = validItem(menu, item) ? itemOf(menu, item).text : Str255();
}

void EnableMenuItem(MenuHandle menu, SInt16 item) {
  if (!valid(menu)) return;
  // Item 0 switches the whole menu and leaves the items' own flags as they were, so they show
  // again when the menu is enabled.
  if (item == 0) (**menu).enabled = true;
  else if (validItem(menu, item) && !itemOf(menu, item).separator) itemOf(menu, item).enabled = true;
}

void DisableMenuItem(MenuHandle menu, SInt16 item) {
  if (!valid(menu)) return;
  if (item == 0) (**menu).enabled = false;
  else if (validItem(menu, item)) itemOf(menu, item).enabled = false;
}

bool IsMenuItemEnabled(MenuHandle menu, SInt16 item) {
  if (!valid(menu)) return false;
  if (item == 0) return (**menu).enabled;
  return validItem(menu, item) && itemOf(menu, item).enabled;
}

void CheckMenuItem(MenuHandle menu, SInt16 item, bool checked) {
  SetItemMark(menu, item, checked ? checkMark : noMark);
}

void SetItemMark(MenuHandle menu, SInt16 item, CharParameter mark) {
  if (!validItem(menu, item)) return;
  MenuItem& it = itemOf(menu, item);
  if (hasSubmenu(it)) return;  // the mark field names the submenu there
  // No new measuring is needed, as the mark's column has a fixed width whether it is used or not.
  it.mark = UInt8(mark);
}

void GetItemMark(MenuHandle menu, SInt16 item, CharParameter* mark) {
  if (mark) *mark = validItem(menu, item) ? itemOf(menu, item).mark : 0;
}

void SetItemStyle(MenuHandle menu, SInt16 item, Style style) {
  if (!validItem(menu, item)) return;
  itemOf(menu, item).style = style;
  // A style can widen the text, and the first styled item also changes the font of the whole menu.
  recalc(menu);
}

void SetItemCmd(MenuHandle menu, SInt16 item, CharParameter key) {
  if (!validItem(menu, item)) return;
  MenuItem& it = itemOf(menu, item);
  UInt8 k = UInt8(key);
  if (k == it.key) return;
  // The mark already set becomes the submenu's ID, so it has to be set before this key. Going back
  // to an ordinary key clears the mark, which would otherwise be drawn as a character.
  if (k == hMenuCmd) {
    it.submenuID = it.mark;
  } else if (it.key == hMenuCmd) {
    it.submenuID = 0;
    it.mark = noMark;
  }
  it.key = k;
  recalc(menu);
}

void GetItemCmd(MenuHandle menu, SInt16 item, CharParameter* key) {
  if (key) *key = validItem(menu, item) ? itemOf(menu, item).key : 0;
}

void SetMenuItemModifiers(MenuHandle menu, SInt16 item, UInt8 modifiers) {
  if (!validItem(menu, item)) return;
  itemOf(menu, item).modifiers = modifiers;
  recalc(menu);
}

void SetMenuItemHierarchicalID(MenuHandle menu, SInt16 item, SInt16 menuID) {
  if (!validItem(menu, item)) return;
  MenuItem& it = itemOf(menu, item);
  if (menuID) {
    it.key = hMenuCmd;
    // The mark holds the low byte alone, while submenuID keeps the full number and is the one used
    // to find the submenu: 300 leaves 44 in the mark.
    it.mark = UInt8(menuID);
    it.submenuID = menuID;
  } else {
    // Clears the key and mark just when they stood for a submenu; an ordinary shortcut and its
    // mark are kept.
    if (it.key == hMenuCmd) it.key = 0, it.mark = noMark;
    it.submenuID = 0;
  }
  recalc(menu);
}

void SetMenuTitle(MenuHandle menu, ConstStr255Param title) {
  // Neither measured nor drawn here: barLayout measures titles at each use, and DrawMenuBar shows
  // the new text.
  if (valid(menu)) (**menu).menuData = Str255::fromPascal(title);
}

void CalcMenuSize(MenuHandle menu) { recalc(menu); }

void SetMenuUpdateHook(void (*hook)(SInt16)) { gUpdateHook = hook; }
UInt16 MenuChoiceModifiers() { return gChoiceModifiers; }

// ---------------------------------------------------------------- choosing
SInt32 MenuSelect(Point startPt) {
  // Puts out a title still lit from an earlier command, since a new tracker starts with no title
  // reached.
  HiliteMenu(0);
  Tracker t(true);
  SInt32 r = track(t, startPt);
  // The chosen title stays lit until the program has handled the command.
  if (!r) HiliteMenu(0);
  return r;
}

SInt32 PopUpMenuSelect(MenuHandle menu, SInt16 top, SInt16 left, SInt16 popUpItem) {
  if (!valid(menu)) return 0;
  Tracker t(false);
  t.openPopUp(menu, top, left, popUpItem);
  return track(t, LiveMouse());
}

// Without modifiers, items that also ask for shift, option or control are not matched.
SInt32 MenuKey(CharParameter ch) { return findKey(UInt8(ch), 0); }

SInt32 MenuEvent(const EventRecord* event) {
  // A key held down counts like one pressed. Whether Command is down is not looked at here, so the
  // caller has to decide that before it asks.
  if (!event || (event->what != keyDown && event->what != autoKey)) return 0;
  UInt8 mods = 0;
  // The left and right keys count alike, and the event's bits become the menu's own bits, which
  // findKey compares.
  if (event->modifiers & (shiftKey | rightShiftKey)) mods |= kMenuShiftModifier;
  if (event->modifiers & (optionKey | rightOptionKey)) mods |= kMenuOptionModifier;
  if (event->modifiers & (controlKey | rightControlKey)) mods |= kMenuControlModifier;
  return findKey(UInt8(event->message & charCodeMask), mods);
}
