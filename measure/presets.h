// The eight preset spatial scales of the Preset Scales menus, and the two
// small prompts that go with them: the aspect ratio of the feature that
// calibrates the geometric distortion.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 MaxPresets = 8;

using Presetunit = PStr<11>;

struct Presetrec {
  double PSvalue = 0;  // units per pixel; 0 for an empty preset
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

// Preset n (1..8) applied to the current image; nothing for an empty one.
void Setpresetscale(SInt16 n);
// The current image's scale kept as preset n, under a menu text the user gives.
void Savepresetscale(SInt16 n);
void Clearpresetscale(SInt16 n);
// The menu text proposed for preset n, from its scale and unit.
Str255 Presetitemtext(SInt16 n);
// Asks for the aspect ratio of the distortion-calibration feature.
void Getaspectratio();
