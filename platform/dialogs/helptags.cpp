// Help tags: texts attached to dialog and menu items, shown as a yellow
// tool tip beside the pointer once it rests on a dialog item; the screen
// under the tip is kept and put back when the pointer moves on.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/windows/wm_internal.h"

using namespace dlg;

namespace {

constexpr SInt16 kMaxTextWidth = 240;

bool gDisplayed = false;
SInt32 gDelayMs = 750;

// Converts the delay to ticks, 60 to the second, rounded up so that a delay above zero never
// becomes none: 750 ms gives 45 ticks, 1 ms gives 1. The 64-bit product keeps long delays from
// overflowing.
UInt32 restTicks() { return UInt32((SInt64(gDelayMs) * 60 + 999) / 1000); }

// The pointer's rest.
Point gLastMouse{-32768, -32768};
UInt32 gRestStart = 0;

// The tip on the screen: where, for which dialog, and the pixels under it.
struct Shown {
  bool on = false;
  DialogPtr dialog = nullptr;
  Rect area;
  // base and rowBytes identify the screen memory the pixels came from; HelpTagHide compares them
  // before writing back.
  Ptr base = nullptr;
  SInt32 rowBytes = 0;
  // The rows of area from top to bottom, packed without the padding that rowBytes may add.
  std::vector<UInt32> saved;
};
Shown gTip;

GrafPtr screenPort() {
  static GrafPtr port = nullptr;
  if (!port) port = CreateNewPort();
  return port;
}

// Fills each line with as many words as fit. Widths come from the current port's font, so the port
// and text size must be set first. A word wider than width gets a line of its own and is not
// broken.
std::vector<std::string> wrapLine(std::string_view text, SInt16 width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    std::string word(text.substr(i, j - i));
    std::string trial = line.empty() ? word : line + " " + word;
    if (!line.empty() && TextWidth(trial.data(), 0, SInt16(trial.size())) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = trial;
    }
    i = j + 1;
  }
  // An empty paragraph still yields one empty line, so "a\r\rb" keeps its blank line in the tip.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// Lines of every paragraph; a carriage return (or a line feed) ends one.
std::vector<std::string> wrap(std::string_view text, SInt16 width) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (true) {
    size_t j = text.find_first_of("\r\n", i);
    std::string_view para = text.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    for (std::string& l : wrapLine(para, width)) lines.push_back(std::move(l));
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return lines;
}

// Callers hide any earlier tip first, because the saved pixels in gTip are replaced here. d is
// null for a tip that belongs to no dialog. Nothing is shown unless the screen has 32-bit pixels,
// since the saving below copies whole UInt32 values.
void show(DialogPtr d, std::string_view text, Point at) {
  PixMap& screen = **QDScreenPixMap();
  if (screen.pixelSize != 32) return;
  GrafPtr port = screenPort();
  if (!port) return;
  DrawScope scope(port);
  port->portPixMap = QDScreenPixMap();
  port->portRect = screen.bounds;
  RectRgn(port->visRgn, &screen.bounds);
  ClipRect(&screen.bounds);
  TextSize(10);
  FontInfo fi;
  GetFontInfo(&fi);
  SInt16 lineH = SInt16(fi.ascent + fi.descent + fi.leading);
  std::vector<std::string> lines = wrap(text, kMaxTextWidth);
  SInt16 w = 0;
  for (const std::string& l : lines) w = std::max<SInt16>(w, TextWidth(l.data(), 0, SInt16(l.size())));
  // The margins are 5 pixels at each side and 3 above and below, matching the text offsets used
  // when drawing. Three lines of height 12 make a box 42 high.
  SInt32 boxW = w + 10, boxH = SInt32(lines.size()) * lineH + 6;
  SInt32 left = at.h + 12, top = at.v + 18;
  // A box that would cross the right or bottom edge goes to the other side of the pointer, but not
  // past the left or top edge. With the right edge at 640, the pointer at 600 and a box 110 wide,
  // 722 is too far, so left becomes 486.
  if (left + boxW > screen.bounds.right) left = std::max<SInt32>(screen.bounds.left, at.h - 4 - boxW);
  if (top + boxH > screen.bounds.bottom) top = std::max<SInt32>(screen.bounds.top, at.v - 4 - boxH);
  Rect box = MakeRect(top, left, top + boxH, left + boxW);
  Rect area;
  if (!SectRect(&box, &screen.bounds, &area)) return;

  gTip = Shown{};
  gTip.area = area;
  gTip.base = screen.baseAddr;
  gTip.rowBytes = screen.rowBytes;
  SInt32 aw = area.right - area.left;
  // The pixels must be saved before the box is painted over them. Only the part on the screen is
  // read, as area is the clipped box.
  for (SInt32 v = area.top; v < area.bottom; ++v) {
    const UInt32* row = reinterpret_cast<const UInt32*>(screen.baseAddr + SInt64(v - screen.bounds.top) * screen.rowBytes);
    const UInt32* from = row + (area.left - screen.bounds.left);
    gTip.saved.insert(gTip.saved.end(), from, from + aw);
  }
  const RGBColor yellow{0xFFFF, 0xFFFF, 0xC8C8};
  RGBForeColor(&yellow);
  PaintRect(&box);
  RGBForeColor(&kBlack);
  FrameRect(&box);
  for (size_t i = 0; i < lines.size(); ++i) {
    // MoveTo sets the baseline, hence the ascent added to the top of each line.
    MoveTo(SInt16(box.left + 5), SInt16(box.top + 3 + SInt32(i) * lineH + fi.ascent));
    DrawText(lines[i].data(), 0, SInt16(lines[i].size()));
  }
  gTip.on = true;
  gTip.dialog = d;
}

}  // namespace

namespace dlg {

void HelpTagHide() {
  if (!gTip.on) return;
  PixMap& screen = **QDScreenPixMap();
  // A remade screen no longer holds what was saved.
  if (screen.baseAddr == gTip.base && screen.rowBytes == gTip.rowBytes && screen.pixelSize == 32) {
    SInt32 aw = gTip.area.right - gTip.area.left;
    const UInt32* from = gTip.saved.data();
    // from steps on for skipped rows too, which keeps the saved rows in line with the screen rows.
    for (SInt32 v = gTip.area.top; v < gTip.area.bottom; ++v, from += aw) {
      if (v < screen.bounds.top || v >= screen.bounds.bottom) continue;
      UInt32* row = reinterpret_cast<UInt32*>(screen.baseAddr + SInt64(v - screen.bounds.top) * screen.rowBytes);
      std::copy(from, from + aw, row + (gTip.area.left - screen.bounds.left));
    }
    QDScreenChanged();
  }
  gTip = Shown{};
}

// Drops the tip without putting its pixels back, and only if it belongs to d.
void HelpTagForget(DialogPtr d) {
  if (gTip.on && gTip.dialog == d) gTip = Shown{};
}

// Needs repeated calls while the dialog waits: each one either restarts the rest or checks whether
// it has lasted long enough.
void HelpTagIdle(DialogPtr d) {
  Point m = LiveMouse();
  UInt32 now = TickCount();
  // The starting value of gLastMouse lies far off any usual screen, so the first call normally
  // counts as a move. A held button also restarts the rest.
  if (!(m == gLastMouse) || LiveButton()) {
    gLastMouse = m;
    gRestStart = now;
    HelpTagHide();
    return;
  }
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x1D is 45
  // ticks.
  if (!gDisplayed || gTip.on || now - gRestStart < restTicks() || !IsLiveDialog(d)) return;
  WindowPtr under = nullptr;
  if (FindWindow(m, &under) != inContent || under != d) return;
  Rect c = wm::ContentRect(d);
  // From global to the dialog's local coordinates, allowing for a portRect that does not start at
  // (0, 0).
  Point local = MakePoint(m.v - c.top + d->portRect.top, m.h - c.left + d->portRect.left);
  SInt16 i = FindDialogItem(d, local);
  if (i < 0 || d->items[size_t(i)].helpText.empty()) return;
  show(d, d->items[size_t(i)].helpText.view(), m);
}

}  // namespace dlg

void HMShowTagAt(const Str255& text, Point at) {
  // Hiding first restores the pixels under the old tip; otherwise show would save the old tip as
  // background. The gDisplayed setting is not consulted for these direct calls.
  dlg::HelpTagHide();
  show(nullptr, text.view(), at);
}

void HMShowTagAt(const Str255& text, const Str255& second, Point at) {
  std::string all(text.view());
  // A second text equal to the first is left out, so the same words do not appear twice.
  if (!second.empty() && !(second == text)) {
    if (!all.empty()) all += "\r\r";
    all += second.view();
  }
  dlg::HelpTagHide();
  if (!all.empty()) show(nullptr, all, at);
}

void HMHideTag() { dlg::HelpTagHide(); }

OSStatus HMSetHelpTagsDisplayed(bool displayed) {
  gDisplayed = displayed;
  if (!displayed) HelpTagHide();
  return noErr;
}

bool HMAreHelpTagsDisplayed() { return gDisplayed; }

OSStatus HMSetTagDelay(SInt32 milliseconds) {
  // Zero is allowed: the tip then comes at the next idle call that finds the pointer still.
  if (milliseconds < 0) return paramErr;
  gDelayMs = milliseconds;
  return noErr;
}

SInt32 HMGetTagDelay() { return gDelayMs; }

OSStatus HMSetDialogItemHelpText(DialogPtr d, SInt16 item, ConstStr255Param text) {
  // Items count from 1 here, while the list and FindDialogItem's result count from 0.
  if (!IsLiveDialog(d) || item < 1 || size_t(item) > d->items.size()) return paramErr;
  d->items[size_t(item - 1)].helpText = Str255::fromPascal(text);
  return noErr;
}

namespace {

MenuItem* menuItemOf(MenuHandle menu, SInt16 item) {
  if (!menu || !*menu || item < 1 || size_t(item) > (**menu).items.size()) return nullptr;
  return &(**menu).items[size_t(item - 1)];
}

Str255 textOf(const HMHelpContent& c) { return c.contentType == kHMPascalStrContent ? c.tagString : Str255(); }

}  // namespace

OSStatus HMSetMenuItemHelpText(MenuHandle menu, SInt16 item, ConstStr255Param text) {
  MenuItem* it = menuItemOf(menu, item);
  if (!it) return paramErr;
  Str255 s = Str255::fromPascal(text);
  // An empty text removes the help, and both getters then return false.
  it->hasHelp = !s.empty();
  it->helpMinimum = it->helpMaximum = s.str();
  return noErr;
}

bool HMGetMenuItemHelpText(MenuHandle menu, SInt16 item, Str255& text) {
  const MenuItem* it = menuItemOf(menu, item);
  if (!it || !it->hasHelp) return false;
  text = it->helpMinimum;
  return true;
}

OSStatus HMSetMenuItemHelpContent(MenuHandle menu, UInt16 item, const HMHelpContentRec* content) {
  if (!menu || !*menu) return errInvalidMenuRef;
  // The item number is unsigned here; above 0x7FFF it would turn negative as SInt16, so it is
  // refused before the cast.
  MenuItem* it = item <= 0x7FFF ? menuItemOf(menu, SInt16(item)) : nullptr;
  if (!it || !content) return paramErr;
  const Str255 minimum = textOf(content->content[kHMMinimumContentIndex]);
  const HMHelpContent& longer = content->content[kHMMaximumContentIndex];
  it->hasHelp = true;
  it->helpMinimum = minimum.str();
  // Without longer content the maximum repeats the minimum. Content of another unsupported type
  // gives an empty maximum instead.
  it->helpMaximum = longer.contentType == kHMNoContent ? minimum.str() : textOf(longer).str();
  return noErr;
}

bool HMGetMenuItemHelpContent(MenuHandle menu, SInt16 item, Str255& minimum, Str255& maximum) {
  const MenuItem* it = menuItemOf(menu, item);
  if (!it || !it->hasHelp) return false;
  minimum = it->helpMinimum;
  maximum = it->helpMaximum;
  return true;
}

OSStatus HMSetControlHelpContent(ControlHandle control, const HMHelpContentRec* content) {
  if (!control || !*control || !content) return paramErr;
  DialogPtr d = GetDialogFromWindow((**control).contrlOwner);
  if (!d) return paramErr;
  // The text is stored on the dialog item that holds the control, where HelpTagIdle looks for it.
  // Only the minimum content is used, and a control that is no item of its dialog gives paramErr.
  for (DialogItem& it : d->items)
    if (it.control == control) {
      it.helpText = textOf(content->content[kHMMinimumContentIndex]);
      return noErr;
    }
  return paramErr;
}
