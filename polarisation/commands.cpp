// The Kestra menu's commands.
#include "shell/commands.h"

#include "base/keys.h"
#include "base/messages.h"
#include "polarisation/azinc.h"
#include "polarisation/caxis.h"
#include "polarisation/colourkey.h"
#include "polarisation/datamodel.h"
#include "polarisation/grains.h"
#include "polarisation/kestra.h"
#include "polarisation/masks.h"
#include "polarisation/misorientation.h"
#include "polarisation/prestack.h"
#include "polarisation/readout.h"
#include "measure/readouts.h"
#include "display/closing.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"

namespace {

void kestraOrientationStatistics() { Putmessage("Not yet implemented"); }
// The item that moves the menu between the bar and the Specialist submenu,
// there while Control is held.
void kestraMoveMenu() { Swapkestramenu(); }

// With Option the item makes a KVP stack of the current stack; without it
// it runs the azimuth/inclination analysis of a prestack.
void kestraCreateStack() {
  if (OptionKeyWasDown) Makestackanazincstack();
  else Createazincstack();
}
bool createEnabled() { return !OptionKeyWasDown || hasStack(); }

// The options dialog from the menu has no threshold percentages yet.
void maskOptions() { Maskoptionsdialog(0, 0); }

// The misorientation images of the submenu, each against its reference.
void kestraMoi(SInt16 item) {
  switch (item) {
    case Menu::KestraMoi::Az0Inc90: Makemoi(0, 90); break;
    case Menu::KestraMoi::Az90Inc90: Makemoi(90, 90); break;
    case Menu::KestraMoi::Az0Inc0: Makemoi(0, 0); break;
    case Menu::KestraMoi::MeanAzInc: Makemoi(Meanazi, Meaninc); break;
    case Menu::KestraMoi::ModeAzInc: Makemoi(Maxpfazi, Maxpfinc); break;
    case Menu::KestraMoi::SpecifyDirection:
      if (Misorspecifiydialog(Specifyazi, Specifyinc) == 1) Makemoi(Specifyazi, Specifyinc);
      break;
    default: break;
  }
}
void kestraOgi() { Makeogi(); }

// The COI masked as set; Option asks for the mask options first, Shift
// colours every pixel (Option wins).
void kestraCoi() { Makecoi(OptionKeyWasDown ? 2 : ShiftKeyWasDown ? 0 : 1); }

// The cursor read-out over the windows of a polarisation set.
const bool readoutHooked = (Modulereadout = Kestrareadout, true);

// A click in a colour key switches its style; a dragged COI takes its pole
// figure and key along.
bool kestraClick() {
  if (!Iscirclut()) return false;
  Domousedowninclut();
  return true;
}
void kestraDragged(PicInfo* p) { Followthiscoi(p); }
const bool clickHooked = (Moduleimageclick = kestraClick, Moduleimagedragged = kestraDragged, true);
// A closing COI takes its pole figure and key along.
const bool closeHooked = (Moduleimageclosing = Kestrawindowclosing, true);

}  // namespace

ORVANE_COMMAND(Menu::Kestra, Item::PrepareKVPStack, Prepkvpstack);
ORVANE_COMMAND(Menu::Kestra, Item::CreateAziIncStack, kestraCreateStack, createEnabled);
ORVANE_COMMAND(Menu::Kestra, Item::RecreateAziIncStack, Recreateazincstack);
ORVANE_COMMAND(Menu::KestraMask, Item::MaskOptions, maskOptions);
ORVANE_COMMAND(Menu::KestraMask, Item::AddMask, Addmask);
ORVANE_COMMAND(Menu::KestraMask, Item::LoadMask, Loadmask);
ORVANE_COMMAND(Menu::KestraMask, Item::SaveMask, Savemask);
ORVANE_COMMAND(Menu::Kestra, Item::CAxisOrientationImage, kestraCoi);
ORVANE_COMMAND(Menu::Kestra, Item::OrientationStatistics, kestraOrientationStatistics);
ORVANE_COMMANDS(Menu::Kestra, Menu::Kestra::kItems + 2, Menu::Kestra::kItems + 2, kestraMoveMenu);
ORVANE_COMMAND(Menu::KestraMoi, Item::Az0Inc90, kestraMoi);
ORVANE_COMMAND(Menu::KestraMoi, Item::Az90Inc90, kestraMoi);
ORVANE_COMMAND(Menu::KestraMoi, Item::Az0Inc0, kestraMoi);
ORVANE_COMMAND(Menu::KestraMoi, Item::MeanAzInc, kestraMoi);
ORVANE_COMMAND(Menu::KestraMoi, Item::ModeAzInc, kestraMoi);
ORVANE_COMMAND(Menu::KestraMoi, Item::SpecifyDirection, kestraMoi);
ORVANE_COMMAND(Menu::Kestra, Item::OrientationGradientImage, kestraOgi);
ORVANE_COMMAND(Menu::KestraGrain, Item::MakeGrainMap, Makegrainmap);
ORVANE_COMMAND(Menu::KestraGrain, Item::FlattenGrains, Flattengrains);
