// The Astro menu's commands.
#include "shell/commands.h"

#include "astro/astrooptions.h"
#include "astro/coadd.h"
#include "astro/darksflats.h"
#include "astro/loadraw.h"
#include "astro/procrecord.h"
#include "astro/rawprocess.h"
#include "astro/responsegraph.h"
#include "astro/spectro.h"
#include "astro/starshift.h"
#include "astro/startools.h"
#include "astro/transpose.h"
#include "base/dialogs.h"
#include "process/overlap.h"

namespace {

// The options dialog answers the item that closed it, as the menu leaves it.
void astroOptions() { Itemhit = Astrooptionsdialog(0); }

// Item n of the Align and Co-Add submenu co-adds by mode n.
void coaddSum() { Coaddtiffimages(1); }
// Mode 2 divides the summed darkness by the root of the number of values kept: four slices at 235
// are each 20 short of 255, so 80 / 2 is taken off 255 and 215 comes out.
void coaddSquareRoot() { Coaddtiffimages(2); }
// The mean of the values that survive the rejection: 100, 102 and 250 are all kept and give 151.
void coaddAverage() { Coaddtiffimages(3); }

}  // namespace

// The co-add and options routines need an argument, so they are registered through the small
// wrappers above, which take none and fix its value.
ORVANE_COMMAND(Menu::Astro, Item::Overlap, Dooverlap);
ORVANE_COMMAND(Menu::Astro, Item::AstroOptions, astroOptions);
ORVANE_COMMAND(Menu::Astro, Item::TransposeRGBStacks, Transposecommand);
ORVANE_COMMAND(Menu::Astro, Item::BinPixels, Binpixels);
ORVANE_COMMAND(Menu::Astro, Item::ListEXIFInfo, Listexifinfo);
ORVANE_COMMAND(Menu::Astro, Item::LoadAstroRawImage, Loadastroraw);
ORVANE_COMMAND(Menu::Astro, Item::ShowAstroHistory, Showastrohistory);
ORVANE_COMMAND(Menu::Astro, Item::LoadDarks, Loaddarks);
ORVANE_COMMAND(Menu::Astro, Item::LoadFlats, Loadflats);
ORVANE_COMMAND(Menu::Astro, Item::Pinpricks, Pinpricks);
ORVANE_COMMAND(Menu::Astro, Item::ReduceBlueHaloes, Reducebluehaloes);
ORVANE_COMMAND(Menu::AstroCoadd, Item::Sum, coaddSum);
ORVANE_COMMAND(Menu::AstroCoadd, Item::SquareRoot, coaddSquareRoot);
ORVANE_COMMAND(Menu::AstroCoadd, Item::Average, coaddAverage);
ORVANE_COMMAND(Menu::Astro, Item::SpectralResponseGraph, Spectralresponsegraph);
ORVANE_COMMAND(Menu::Astro, Item::ProcessRawImages, Procastrodslr);
// Six items share one handler and no item number is handed over here, unlike the co-add entries,
// whose wrappers fix the mode.
ORVANE_COMMAND(Menu::AstroSpec, Item::PentaxK10D200mmLens, Speccameraconfig);
ORVANE_COMMAND(Menu::AstroSpec, Item::NikonD7100135mmLens, Speccameraconfig);
ORVANE_COMMAND(Menu::AstroSpec, Item::NikonD7100500mmLens, Speccameraconfig);
ORVANE_COMMAND(Menu::AstroSpec, Item::NikonD7100SWEq80ED, Speccameraconfig);
ORVANE_COMMAND(Menu::AstroSpec, Item::NikonD7100MeadeLX200, Speccameraconfig);
ORVANE_COMMAND(Menu::AstroSpec, Item::UserDefined, Speccameraconfig);
// The one entry with a condition, hasImage; the handlers above get no such check from this table.
ORVANE_COMMAND(Menu::Astro, Item::ExtractStellarSpectrum, Extractorcheckspectrum, hasImage);
