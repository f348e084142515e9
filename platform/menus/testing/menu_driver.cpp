#include "platform/menus/testing/menu_driver.h"

#include <vector>

#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"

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
