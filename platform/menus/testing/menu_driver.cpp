#include "platform/menus/testing/menu_driver.h"

#include <vector>

#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"

bool ChooseMenuItem(const std::string& path, std::string& error) {
  std::vector<ScriptAction> actions;
  if (!menus::PathInput(path, actions, error)) return false;
  drive::Headless().queue(actions);
  return true;
}

bool ChooseMenuItem(const std::string& path) {
  std::string error;
  return ChooseMenuItem(path, error);
}
