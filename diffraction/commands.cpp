// The LEED menu's commands.
#include "shell/commands.h"

#include "diffraction/leedcommands.h"

ORVANE_COMMAND(Menu::Leed, Item::OpenLEEDImages, Openleedimages);
ORVANE_COMMAND(Menu::Leed, Item::SetEnergyAndAverage, Setenergyandaverage, hasStack);
ORVANE_COMMAND(Menu::Leed, Item::IdentifySpots, Identifyspots, hasStack);
ORVANE_COMMAND(Menu::Leed, Item::ExtractIVCurves, Extractiv, hasStack);
ORVANE_COMMAND(Menu::Leed, Item::TestSpotFinder, Testspotfinder, hasImage);
