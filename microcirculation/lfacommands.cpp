// The lymphocyte flow analysis on the Brisca menu.
#include "microcirculation/lfa.h"
#include "shell/commands.h"

ORVANE_COMMAND(Menu::Brisca, Item::LymphocyteFlowAnalysis, Lymphflowanalysis, hasImage);
