// The menu state of fileio's items that follows the current image and the
// modifier keys: Get Info's key, and browsing from the SEM and SPM Files menus
// (steps of shell/menuitemstate.h).
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "spm/spmservices.h"

namespace {

using namespace Menu;

const Optiontext kTexts[] = {
    {Sem::BrowseImages, "Browse Images...", "Open Browsed Images", "Browse Selected Images...", nullptr},
    {SpmFiles::BrowseImages, "Browse Images...", "Open Browsed Images", "Browse Selected Images...", nullptr},
};

}  // namespace

void Updatefileioitems() {
  Enableitem(SpmFiles::BrowseOmicronFiles, false);
  if (Zoominfront()) return;
  // Command-I is Inverse FFT on a spectrum.
  if (Imageinfront()) Setitemkey(File::GetInfo, Info->isFFT ? 0 : 'I');
  Enableitem(SpmFiles::BrowseOmicronFiles, SPMmanufac == 2);
  Setoptionitemtexts(kTexts);
  // Plain: browse; with Option or Shift the browse works on a stack.
  const bool browse = !Menuoption() && !Menushift();
  const bool stack = Info->StackInfo != nullptr;
  Enableitem(Sem::BrowseImages, browse || stack);
  Enableitem(SpmFiles::BrowseImages, browse || stack);
}
ORVANE_MENU_UPDATE(Updatefileioitems);
