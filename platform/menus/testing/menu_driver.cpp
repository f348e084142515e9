/*
 * Turns a menu path into queued mouse input, and finds the lit title from the screen's pixels
 * instead of asking the menu manager.
 */
#include "platform/menus/testing/menu_driver.h"

#include <vector>

#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/quickdraw.h"

bool ChooseMenuItem(const std::string& path, std::string& error, EventModifiers modifiers) {
  std::vector<ScriptAction> actions;
  if (!menus::PathInput(path, actions, error)) return false;
  for (ScriptAction& a : actions) a.modifiers = modifiers;
  drive::Headless().queue(actions);
  return true;
}

bool ChooseMenuItem(const std::string& path, EventModifiers modifiers) {
  std::string error;
  return ChooseMenuItem(path, error, modifiers);
}

SInt16 LitMenuTitle() {
  PixMap& pm = **QDScreenPixMap();
  // The counter is wider than an id: an SInt16 could not pass 32767 to end the loop.
  for (SInt32 id = 1; id <= 32767; ++id) {
    if (!GetMenuHandle(SInt16(id))) continue;
    const Rect t = menus::TitleRect(SInt16(id));
    // In a smaller rectangle the sampled pixel would lie outside the title.
    if (t.right - t.left < 2 || t.bottom - t.top < 2) continue;
    // The margin left of the title's text: white unlit, black lit.
    const UInt32 at = LoadPixel32(pm.baseAddr + size_t(t.top + 1) * size_t(pm.rowBytes) + size_t(t.left + 1) * 4);
    if ((at & 0xFFFFFF) == 0) return SInt16(id);
  }
  return 0;
}
