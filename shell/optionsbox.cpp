// The options box: loading, saving, start-up, function keys and warnings.
#include <utility>
#include <vector>

#include "base/dialogs.h"
#include "base/navservices.h"
#include "base/strings.h"
#include "base/keys.h"
#include "base/messages.h"
#include "fileio/fileioglobals.h"
#include "fileio/info/getinfo.h"
#include "state/macro.h"
#include "measure/presets.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "text/captions.h"
#include "text/comments.h"

namespace {

constexpr SInt16 kOptionsBox = 1780;
enum : SInt16 {
  kSetComment = 13, kResolutionPopup = 15, kPenColours = 17, kPenBlack = 18, kPenWhite = 19, kUsePreset = 21, kPresetPopup = 22,
  kGetComment = 23, kMultiSample = 24, kTranslate = 28, kHelpTags = 33
};

// The range is tested first, so a default number that is out of range never reaches the array.
bool presetInUse(SInt16 n) { return n >= 1 && n <= MaxPresets && Presetscale[n].PSvalid; }

SInt16 firstPresetInUse() {
  // Goes upwards, so the lowest preset in use wins; 0 means none, as presets are numbered from 1.
  for (SInt16 n = 1; n <= MaxPresets; ++n)
    if (presetInUse(n)) return n;
  return 0;
}

// The pop-up's item of the default preset (none for a number out of range).
SInt16 presetItem() {
  // The table of items counts from 0 and the presets from 1: preset 1 is found at entry 0.
  return PresetScaleDefault >= 1 && PresetScaleDefault <= MaxPresets ? SInt16(kPresetpopupitems[PresetScaleDefault - 1]) : 0;
}

}  // namespace

// Clicks change the settings themselves while the box is open. Item 1 therefore has nothing to
// store, and item 2 must copy the noted values back.
void Orvoptionsbox() {
  // Noted for Cancel (the resolution is not put back).
  struct Noted {
    // The values are taken as noted is constructed, ahead of the dialog and of the loop, which may
    // itself change the preset settings on its first pass.
    bool mute = MuteSplash, log = AutoSessionLog, pen = AutoSetPenColour, black = SetPenBlack,
         ct = AutoSetDefaultCT, preset = AutoUsePresetScale, f1f4 = F1F4macros, warnings = SuppressWarnings,
         info = AutoGetInfo, caption = AutoUpdateCaption, comment = AutoGetFinderCom,
         setComment = AutoSetFinderCom, translate = NavServAutoTranslate, multiSample = StackMultiSampleImages;
    SInt16 presetDefault = PresetScaleDefault;
  } const noted;

  Displaydialog(kOptionsBox);
  DialogPtr d = Dlogref;
  if (!d) return;
  // Each pair links a check box to its setting, for drawing and for toggling alike. A setting
  // added here also needs a member in Noted and a line under case 2, or Cancel would not put it
  // back.
  const std::vector<std::pair<SInt16, bool*>> boxes = {
      {7, &MuteSplash},        {8, &AutoSessionLog},   {kPenColours, &AutoSetPenColour},
      {20, &AutoSetDefaultCT}, {26, &F1F4macros},      {27, &SuppressWarnings},
      {10, &AutoGetInfo},      {11, &AutoUpdateCaption}, {kGetComment, &AutoGetFinderCom},
      {kSetComment, &AutoSetFinderCom}, {kTranslate, &NavServAutoTranslate}, {kMultiSample, &StackMultiSampleImages}};
  Setpopupmenuitem(d, kResolutionPopup, SInt16(SetFileRes));
  Setpopupmenuitem(d, kPresetPopup, presetItem());
  // Automatic translation is a hidden choice: Caps Lock and Option held as
  // the command was chosen.
  if (Macosx && !(Capslockkeywasdown && OptionKeyWasDown)) Disabledialogcontrol(kTranslate);
  // No item yet, so the caution about Finder comments cannot appear before the first click, even
  // if both settings are already on.
  SInt16 item = 0;
  do {
    Dlogref = d;
    for (const auto& [box, setting] : boxes) Setdlogitem(d, box, *setting ? 1 : 0);
    Setdlogitem(d, kPenBlack, SetPenBlack ? 1 : 0);
    Setdlogitem(d, kPenWhite, SetPenBlack ? 0 : 1);
    if (AutoSetPenColour) {
      Enabledialogcontrol(kPenBlack);
      Enabledialogcontrol(kPenWhite);
    } else {
      Disabledialogcontrol(kPenBlack);
      Disabledialogcontrol(kPenWhite);
    }
    if (firstPresetInUse() != 0) {
      Enabledialogcontrol(kUsePreset);
      Setdlogitem(d, kUsePreset, AutoUsePresetScale ? 1 : 0);
      if (AutoUsePresetScale) ShowDialogItem(d, kPresetPopup);
      else HideDialogItem(d, kPresetPopup);
      // The default may name a preset that is no longer in use; the lowest one in use then takes
      // its place and the pop-up follows.
      if (!presetInUse(PresetScaleDefault)) {
        PresetScaleDefault = firstPresetInUse();
        Setpopupmenuitem(d, kPresetPopup, presetItem());
      }
    } else {
      // With no preset in use the choice is turned off as well as greyed. Cancel still brings the
      // earlier value back from noted.
      AutoUsePresetScale = false;
      Setdlogitem(d, kUsePreset, 0);
      Disabledialogcontrol(kUsePreset);
      HideDialogItem(d, kPresetPopup);
    }
    // Asked only straight after a click on one of the two boxes, and only if both are now on;
    // other clicks do not repeat it.
    if ((item == kSetComment || item == kGetComment) && AutoGetFinderCom && AutoSetFinderCom) {
      Putcaution(Str255("Are you sure that you want to get the Finder comment on loading an image") + cr +
                 "AND set it on saving?" + cr + "This could give odd behaviour.");
      DrawDialog(d);
    }
    ModalDialog(Filterproc, &Itemhit);
    item = Itemhit;
    // Toggling comes before the switch, so the kTranslate case below sees the new value and warns
    // when the choice goes on, not when it goes off.
    for (const auto& [box, setting] : boxes)
      if (item == box) *setting = !*setting;
    switch (item) {
      case kPenBlack:
      case kPenWhite: SetPenBlack = !SetPenBlack; break;
      case kUsePreset: AutoUsePresetScale = !AutoUsePresetScale; break;
      case kTranslate:
        if (NavServAutoTranslate) {
          Putcaution("Note that images loaded from files that use compression (such as jpegs) contain artefacts "
                     "that may invalidate the results of image analysis.");
          DrawDialog(d);
        }
        break;
      case kResolutionPopup:
        // A result of 0 or less is no choice and leaves the resolution as it was.
        if (const SInt16 chosen = Getpopupmenuitem(d, item); chosen > 0) SetFileRes = chosen;
        break;
      case kPresetPopup:
        // The pop-up gives an item number, which is turned back into a preset number, the reverse
        // of presetItem.
        if (const SInt16 chosen = Presetofitem(kPresetpopupitems, Getpopupmenuitem(d, item)); chosen > 0) PresetScaleDefault = chosen;
        break;
      case kHelpTags: Dohelpbutton(); break;
      case 2:
        MuteSplash = noted.mute;
        AutoSessionLog = noted.log;
        AutoSetPenColour = noted.pen;
        SetPenBlack = noted.black;
        AutoSetDefaultCT = noted.ct;
        AutoUsePresetScale = noted.preset;
        F1F4macros = noted.f1f4;
        SuppressWarnings = noted.warnings;
        PresetScaleDefault = noted.presetDefault;
        AutoGetInfo = noted.info;
        AutoUpdateCaption = noted.caption;
        AutoGetFinderCom = noted.comment;
        AutoSetFinderCom = noted.setComment;
        NavServAutoTranslate = noted.translate;
        StackMultiSampleImages = noted.multiSample;
        break;
      default: break;
    }
  } while (item != 1 && item != 2);
  Dismissdialog();
}
