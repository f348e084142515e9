// The eight preset spatial scales of the Preset Scales menus.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 MaxPresets = 8;

using Presetunit = PStr<11>;

struct Presetrec {
  double PSvalue = 0;  // pixels per unit; 0 for an empty preset
  Presetunit PSunit;
  Str255 PStext;       // the preset's text in the menus
  bool PSvalid = false;
};

// 1-based; entry 0 is unused.
inline Presetrec Presetscale[MaxPresets + 1];

// New images get the default preset scale (PresetScaleDefault, shell/settings.h).
inline bool AutoUsePresetScale = false;

// Every preset empty, named by its number and ten blanks.
void Resetpresetscales();
