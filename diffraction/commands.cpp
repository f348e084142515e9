// The LEED menu's commands.
#include "shell/commands.h"

#include "diffraction/leedcommands.h"
#include "diffraction/unitcell.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/displayglobals.h"

ORVANE_COMMAND(Menu::Leed, Item::OpenLEEDImages, Openleedimages);
ORVANE_COMMAND(Menu::Leed, Item::SetEnergyAndAverage, Setenergyandaverage, hasStack);
ORVANE_COMMAND(Menu::Leed, Item::IdentifySpots, Identifyspots, hasStack);
ORVANE_COMMAND(Menu::Leed, Item::ExtractIVCurves, Extractiv, hasStack);
ORVANE_COMMAND(Menu::Leed, Item::TestSpotFinder, Testspotfinder, hasImage);

namespace {
// Info is tested for null and for the NoInfo placeholder before its fields are read. A grid that
// has been hidden keeps its RoiType, so RoiShowing is tested as well and the command needs a grid
// on display.
bool gridSelection() { return Info && Info != NoInfo && Info->RoiShowing && Info->RoiType == kRoiGrid; }
}  // namespace

ORVANE_COMMAND(Menu::SpmImage, Item::DisplayUnitCell, Displayunitcell, gridSelection);
