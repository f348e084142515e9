// The Brisca menu's lipid-body and fibre-texture commands and the
// Specialist menu's karyotype display.
#include "shell/commands.h"

#include "cells/fibretexture.h"
#include "cells/lipidbodies.h"

ORVANE_COMMAND(Menu::Brisca, Item::LipidBodies, Findlipidbodies, hasImage);
ORVANE_COMMAND(Menu::Brisca, Item::FibreTextureAnalysis, Fibretextureanalysis, hasImage);
