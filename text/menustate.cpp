// The menu state of text's items in the SPM menus: renaming and Finder
// comments, captions, and the line-end conversions of a text window (steps of
// shell/menuitemstate.h).
#include "base/filespecs.h"
#include "display/picinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "spm/spmservices.h"
#include "text/textwindows.h"

namespace {

using namespace Menu;

constexpr SpmParams::Item kConversions[] = {SpmParams::UnixToMac, SpmParams::MacToUnix, SpmParams::PCToMac,
                                            SpmParams::MacToPC};

}  // namespace

void Updatetextspmitems() {
  Enableitems({SpmFiles::RenameFiles, SpmFiles::GetFinderComment, SpmFiles::SetFinderComment}, false);
  Enableitems({SpmParams::CreateImageCaption, SpmParams::AddCaptionToImage}, false);
  for (SpmParams::Item i : kConversions) Enableitem(i, false);
  if (Zoominfront()) return;
  if (Imageinfront()) {
    Enableitems({SpmFiles::GetFinderComment, SpmFiles::SetFinderComment}, Imagehasfile() || Infofspecexists());
    Enableitems({SpmParams::CreateImageCaption, SpmParams::AddCaptionToImage});
  }
  if (Frontwindowkind() == kTextWindowKind)
    for (SpmParams::Item i : kConversions) Enableitem(i);
  Enableitem(SpmFiles::RenameFiles, SPMmanufac == 2);
  Setoptionitemtext({SpmFiles::SetFinderComment, "Set Finder Comment...", nullptr, "Set Finder Comment", nullptr});
}
ORVANE_MENU_UPDATE(Updatetextspmitems);
