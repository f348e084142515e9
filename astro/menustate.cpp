// The menu state of the Astro menu: what the current image allows, the
// darks and flats loaded, and the spectroscope camera chosen (steps of
// shell/menuitemstate.h).
#include <string>

#include "astro/astro.h"
#include "astro/procrecord.h"
#include "astro/spectro.h"
#include "base/numbers.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "state/settings.h"

namespace {

using namespace Menu::Astro;

const Optiontext kTexts[] = {
    {ProcessRawImages, "Process Raw Images", nullptr, "Process Raw Images + Diagnostics", nullptr},
    {ExtractStellarSpectrum, "Extract Stellar Spectrum", nullptr, "Check Spectrum Calibration", nullptr},
};

Str255 loadedText(const char* what, SInt32 count, double exposure) {
  return Str255(what) + " Loaded (" + std::to_string(count).c_str() + " x " + Exptstr(exposure) + ")";
}

// Reads Info without a null check, so it may run only once Imageinfront has answered true.
void imageInFront() {
  const PicInfo* p = Info;
  const StackInfo* s = p->StackInfo;
  const bool stack = s != nullptr;
  const bool rgb = stack && s->StackType == 1;
  Enableitems({Pinpricks, BinPixels, SpectralResponseGraph, ExtractStellarSpectrum});
  // Two images must be open, but only the front one is tested for being an RGB stack.
  Enableitem(TransposeRGBStacks, Npics >= 2 && rgb);
  Enableitem(AlignAndCoAdd, Npics >= 2 && stack);
  Enableitem(ReduceBlueHaloes, rgb);
  Enableitem(ShowAstroHistory, Astroprocdatasize(p) > 0);
  Enableitem(Overlap, Npics >= 2);
}

}  // namespace

// Switches the image-dependent items off first, then back on as the front image allows, so no
// state lingers from an earlier image. With a zoom window in front it returns early, leaving item
// texts and camera check marks as they were.
void Updateastroitems() {
  Enableitems({Pinpricks, TransposeRGBStacks, AlignAndCoAdd, BinPixels, ReduceBlueHaloes, ShowAstroHistory, Overlap,
               SpectralResponseGraph, ExtractStellarSpectrum},
              false);
  // Enabled ahead of both tests, since it needs no image.
  Enableitem(ListEXIFInfo);
  if (Zoominfront()) return;
  if (Imageinfront()) imageInFront();
  const bool menu = Menuhandleof(kId) != nullptr;
  if (menu) {
    // Once darks are loaded the item becomes a disabled status line showing their count and
    // average exposure; holding Option brings the load command back. Flats work the same way.
    const bool darks = !DarkIsLoaded || Menuoption();
    Setitemtext(LoadDarks, darks ? Str255("Load Darks...") : loadedText("Darks", Numdarksloaded, Avgdarkexpt));
    Enableitem(LoadDarks, darks);
    const bool flats = !FlatIsLoaded || Menuoption();
    Setitemtext(LoadFlats, flats ? Str255("Load Flats...") : loadedText("Flats", Numflatsloaded, Avgflatexpt));
    Enableitem(LoadFlats, flats);
  }
  Setoptionitemtexts(kTexts);
  // Has to follow imageInFront, which enables this item without looking at Option or
  // Astrospecdone.
  if (menu && Menuoption() && !Astrospecdone) Enableitem(ExtractStellarSpectrum, false);
  // The camera chosen is kept as its configuration's code.
  using namespace Menu::AstroSpec;
  for (Menu::AstroSpec::Item i : {PentaxK10D200mmLens, NikonD7100135mmLens, NikonD7100500mmLens, NikonD7100SWEq80ED,
                                  NikonD7100MeadeLX200, UserDefined}) {
    const Specconfiguration* c = Specconfigurationofitem(i);
    // An item without a configuration gives null and is simply left unchecked.
    Checkitem(i, c && c->code == AstroSpecConfig);
  }
}
ORVANE_MENU_UPDATE(Updateastroitems);
