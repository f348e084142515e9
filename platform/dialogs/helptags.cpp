// Help tags: texts attached to dialog and menu items, shown as a yellow
// tool tip beside the pointer once it rests on a dialog item; the screen
// under the tip is kept and put back when the pointer moves on.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/windows/wm_internal.h"

using namespace dlg;

namespace {

constexpr UInt32 kRestTicks = 45;
constexpr SInt16 kMaxTextWidth = 240;

bool gDisplayed = false;
std::map<std::pair<MenuHandle, SInt16>, Str255> gMenuTexts;

// The pointer's rest.
Point gLastMouse{-32768, -32768};
UInt32 gRestStart = 0;

// The tip on the screen: where, for which dialog, and the pixels under it.
struct Shown {
  bool on = false;
  DialogPtr dialog = nullptr;
  Rect area;
  Ptr base = nullptr;
  SInt32 rowBytes = 0;
  std::vector<UInt32> saved;
};
Shown gTip;

GrafPtr screenPort() {
  static GrafPtr port = nullptr;
  if (!port) port = CreateNewPort();
  return port;
}

std::vector<std::string> wrap(std::string_view text, SInt16 width) {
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
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void show(DialogPtr d, const Str255& text, Point at) {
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
  std::vector<std::string> lines = wrap(text.view(), kMaxTextWidth);
  SInt16 w = 0;
  for (const std::string& l : lines) w = std::max<SInt16>(w, TextWidth(l.data(), 0, SInt16(l.size())));
  SInt32 boxW = w + 10, boxH = SInt32(lines.size()) * lineH + 6;
  SInt32 left = at.h + 12, top = at.v + 18;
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
    for (SInt32 v = gTip.area.top; v < gTip.area.bottom; ++v, from += aw) {
      if (v < screen.bounds.top || v >= screen.bounds.bottom) continue;
      UInt32* row = reinterpret_cast<UInt32*>(screen.baseAddr + SInt64(v - screen.bounds.top) * screen.rowBytes);
      std::copy(from, from + aw, row + (gTip.area.left - screen.bounds.left));
    }
    QDScreenChanged();
  }
  gTip = Shown{};
}

void HelpTagForget(DialogPtr d) {
  if (gTip.on && gTip.dialog == d) gTip = Shown{};
}

void HelpTagIdle(DialogPtr d) {
  Point m = LiveMouse();
  UInt32 now = TickCount();
  if (!(m == gLastMouse) || LiveButton()) {
    gLastMouse = m;
    gRestStart = now;
    HelpTagHide();
    return;
  }
  if (!gDisplayed || gTip.on || now - gRestStart < kRestTicks || !IsLiveDialog(d)) return;
  WindowPtr under = nullptr;
  if (FindWindow(m, &under) != inContent || under != d) return;
  Rect c = wm::ContentRect(d);
  Point local = MakePoint(m.v - c.top + d->portRect.top, m.h - c.left + d->portRect.left);
  SInt16 i = FindDialogItem(d, local);
  if (i < 0 || d->items[size_t(i)].helpText.empty()) return;
  show(d, d->items[size_t(i)].helpText, m);
}

}  // namespace dlg

void HMShowTagAt(const Str255& text, Point at) {
  dlg::HelpTagHide();
  show(nullptr, text, at);
}

void HMHideTag() { dlg::HelpTagHide(); }

OSStatus HMSetHelpTagsDisplayed(bool displayed) {
  gDisplayed = displayed;
  if (!displayed) HelpTagHide();
  return noErr;
}

bool HMAreHelpTagsDisplayed() { return gDisplayed; }

OSStatus HMSetDialogItemHelpText(DialogPtr d, SInt16 item, ConstStr255Param text) {
  if (!IsLiveDialog(d) || item < 1 || size_t(item) > d->items.size()) return paramErr;
  d->items[size_t(item - 1)].helpText = Str255::fromPascal(text);
  return noErr;
}

OSStatus HMSetMenuItemHelpText(MenuHandle menu, SInt16 item, ConstStr255Param text) {
  if (!menu || item < 1) return paramErr;
  Str255 s = Str255::fromPascal(text);
  if (s.empty()) gMenuTexts.erase({menu, item});
  else gMenuTexts[{menu, item}] = s;
  return noErr;
}

bool HMGetMenuItemHelpText(MenuHandle menu, SInt16 item, Str255& text) {
  auto it = gMenuTexts.find({menu, item});
  if (it == gMenuTexts.end()) return false;
  text = it->second;
  return true;
}
