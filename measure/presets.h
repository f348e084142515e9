// The eight preset spatial scales of the Preset Scales menus, and the two
// small prompts that go with them: the aspect ratio of the feature that
// calibrates the geometric distortion.
#pragma once
#include "generated/menuitems.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 MaxPresets = 8;

// Preset n's items: in the Preset Scales submenu and in the options' pop-up.
inline constexpr Menu::Preset::Item kPresetitems[MaxPresets] = {
    Menu::Preset::Scale1, Menu::Preset::Scale2, Menu::Preset::Scale3, Menu::Preset::Scale4,
    Menu::Preset::Scale5, Menu::Preset::Scale6, Menu::Preset::Scale7, Menu::Preset::Scale8};
inline constexpr Menu::PresetPopup::Item kPresetpopupitems[MaxPresets] = {
    Menu::PresetPopup::Scale1, Menu::PresetPopup::Scale2, Menu::PresetPopup::Scale3, Menu::PresetPopup::Scale4,
    Menu::PresetPopup::Scale5, Menu::PresetPopup::Scale6, Menu::PresetPopup::Scale7, Menu::PresetPopup::Scale8};
// The preset (1 to 8) of an item of either menu, 0 for none.
constexpr SInt16 Presetofitem(const Menu::Preset::Item (&items)[MaxPresets], SInt16 item) {
  for (SInt16 n = 1; n <= MaxPresets; ++n)
    if (items[n - 1] == item) return n;
  return 0;
}
constexpr SInt16 Presetofitem(const Menu::PresetPopup::Item (&items)[MaxPresets], SInt16 item) {
  for (SInt16 n = 1; n <= MaxPresets; ++n)
    if (items[n - 1] == item) return n;
  return 0;
}
// Shows preset n's text in both menus.
void Setpresetitemtexts(SInt16 n, const Str255& text);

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
