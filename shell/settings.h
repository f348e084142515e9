// Setting the program's settings to their defaults; the settings themselves
// are declared in state/settings.h.
#pragma once
#include "state/settings.h"

// The defaults that the preferences may replace.
void Setdefaultsettings();
// The values set after the preferences were read.
void Setlatesettings();
