#include "shell/testing/start.h"

#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/shell.h"

void Startshell() {
  drive::Reset();
  Init();
  InitMenus();
  Setupmenus();
  Setuporvmenus();
}
