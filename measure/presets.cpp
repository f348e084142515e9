/*
 * Keeps spatial scales in the numbered records of Presetscale and moves them between those
 * records, the current image and the two menus. Saving turns the image's pixels per unit into
 * units per pixel and applying turns it back, so the two must stay reciprocal. Saving and clearing
 * send their text through settext, which keeps record and menus alike, while Resetpresetscales
 * changes the records alone. The aspect-ratio prompt shares no state with the presets.
 */
#include "measure/presets.h"

#include <cmath>
#include <string>

#include "base/numberfields.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "measure/calibbar.h"
#include "measure/distortion.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

bool inrange(SInt16 n) { return n >= 1 && n <= MaxPresets; }

Str255 emptytext(SInt16 n) { return Str255((std::to_string(n) + std::string(10, ' ')).c_str()); }

// Does not check n: its callers test inrange first, because the record is written before
// Setpresetitemtexts could refuse a bad number.
void settext(SInt16 n, const Str255& text) {
  Presetscale[n].PStext = text;
  Setpresetitemtexts(n, text);
}

}  // namespace

void Setpresetitemtexts(SInt16 n, const Str255& text) {
  if (!inrange(n)) return;
  // Either menu handle may be null, so each is tested on its own. The item tables start at 0:
  // preset 1 is entry 0.
  if (Presetmenuh) SetMenuItemText(Presetmenuh, kPresetitems[n - 1], text.pascal());
  if (Presetpopuph) SetMenuItemText(Presetpopuph, kPresetpopupitems[n - 1], text.pascal());
}

namespace {

// x fixed-point with d decimals, in at least three places.
std::string fixed(double x, SInt16 d) { return std::string(Realtostring(x, 3, d).view()); }

}  // namespace

void Resetpresetscales() {
  for (SInt16 k = 1; k <= MaxPresets; ++k) {
    Presetscale[k] = Presetrec{};
    Presetscale[k].PStext = emptytext(k);
  }
}

void Setpresetscale(SInt16 n) {
  if (!inrange(n) || !Presetscale[n].PSvalid || Info == NoInfo || Isnotimage()) return;
  const Presetrec& r = Presetscale[n];
  // A scale from a preferences file may be anything; only a real one applies.
  if (!(std::isfinite(r.PSvalue) && r.PSvalue > 0)) return;
  PicInfo* p = Info;
  // PSvalue is units per pixel and XScale pixels per unit: a preset of 0.5 mm per pixel gives 2
  // pixels per mm.
  p->XScale = p->YScale = 1 / r.PSvalue;
  p->XYUnit = Str11(r.PSunit.view());
  p->SpatiallyCalibrated = true;
  Changedisplayprecision();
  Updatetitlebar();
  if (AutoDCBafterPS) {
    // Displaycalibbar runs as if Option were held; the flag is cleared below so that it does not
    // reach a later command.
    OptionKeyWasDown = true;
    Displaycalibbar();
  }
  OptionKeyWasDown = false;
  Sessionlog(Str255("Set Preset Scale #") + Long2str(n));
  Sessionlog(Str255("+") + r.PStext);
}

Str255 Presetitemtext(SInt16 n) {
  if (!inrange(n)) return Str255();
  const double s = Presetscale[n].PSvalue;
  const std::string u(Presetscale[n].PSunit.view());
  std::string t = std::to_string(n) + "   ";
  // Below 1 the unit steps down by a thousand: 0.25 mm reads as 250 micrometres. The precision is
  // taken from a tenth of the number shown, here 25.
  if (s < 1 && u == "mm") t += fixed(s * 1000, Setprecision(s * 100)) + " \xB5m/pix";
  else if (s < 1 && u == "\xB5m") t += fixed(s * 1000, Setprecision(s * 100)) + " nm/pix";
  else t += fixed(s, Setprecision(s / 10)) + " " + u + "/pix";
  return Str255(t);
}

void Savepresetscale(SInt16 n) {
  if (!inrange(n) || Info == NoInfo || Isnotimage()) return;
  const PicInfo* p = Info;
  if (!(std::isfinite(p->XScale) && p->XScale > 0)) return;
  Presetrec& r = Presetscale[n];
  // The record is filled before Presetitemtext is called, because the proposed text is built from
  // it. An XScale of 4 is kept as 0.25.
  r.PSvalue = 1 / p->XScale;
  r.PSunit = Presetunit(p->XYUnit.view());
  r.PSvalid = true;
  const Str255 proposed = Presetitemtext(n);
  settext(n, Getstr("Menu Item Text for Preset Scale", proposed));
  Sessionlog(Str255("Save Preset Scale #") + Long2str(n));
  Sessionlog(Str255("+") + r.PStext);
}

void Clearpresetscale(SInt16 n) {
  if (!inrange(n)) return;
  Presetrec& r = Presetscale[n];
  r.PSvalue = 0;
  r.PSunit = Presetunit();
  r.PSvalid = false;
  settext(n, emptytext(n));
  Sessionlog(Str255("Clear Preset Scale #") + Long2str(n));
}

void Getaspectratio() {
  const single old = single(Distortionaspectratio);
  // Asks again until the answer is in range or the prompt is cancelled; cancelling leaves the
  // ratio held on entry.
  for (;;) {
    bool cancelled = false;
    const double v = Getrealin("Enter aspect ratio of feature", old, 3, cancelled, kMinaspectratio, kMaxaspectratio);
    if (cancelled) {
      Distortionaspectratio = old;
      return;
    }
    if (v >= kMinaspectratio && v <= kMaxaspectratio) {
      Distortionaspectratio = v;
      return;
    }
    Putmessage("The aspect ratio of the feature to be used to calibrate the geometric distortion must be in the "
               "range 0.1 to 10.");
  }
}
