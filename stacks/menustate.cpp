// The menu state of stacks' items that follows the current image and the
// modifier keys (steps of shell/menuitemstate.h).
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"

namespace {

using namespace Menu::Stacks;

const Optiontext kTexts[] = {
    {WindowsToStack, "Windows to Stack", nullptr, "Windows to This Stack", nullptr},
    {StackToWindows, "Stack to Windows", nullptr, "Stack to SubStack...", nullptr},
    {AverageSlices, "Average", nullptr, "Average Within Limits...", nullptr},
    {DepthOfFocus, "Depth Of Focus...", nullptr, "Depth Of Focus", nullptr},
};

}  // namespace

void Updatestacksitems() {
  Enableitem(DepthOfFocus, false);
  if (Zoominfront()) return;
  if (Imageinfront()) {
    const ::StackInfo* s = Info->StackInfo;
    Enableitem(DepthOfFocus, s && s->nSlices >= 2);
  }
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updatestacksitems);
