// The menu state of the Kestra menu and its submenus: what the current
// image and its linked azimuth and inclination stack allow, the mean and mode
// directions, and the Move item (steps of shell/menuitemstate.h).
#include <string>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "polarisation/kestra.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "shell/specialmenus.h"
#include "state/settings.h"

namespace {

using namespace Menu;

const Optiontext kTexts[] = {
    {Kestra::CreateAziIncStack, "Create Azi/Inc Stack...", nullptr, "Make Stack Azi/Inc Stack", nullptr},
    {Kestra::CAxisOrientationImage, "C-Axis Orientation Image", "C-Axis Orientation Image (No Mask)",
     "C-Axis Orientation Image...", nullptr},
    {KestraGrain::MakeGrainMap, "Make Grain Map", nullptr, "Make Grain Map From OGIs", nullptr},
};

std::string degrees(SInt32 v) { return std::to_string(v) + "\xA1"; }  // the degree sign

void reset() {
  Enableitems({Kestra::PrepareKVPStack, Kestra::CreateAziIncStack, Kestra::RecreateAziIncStack, Kestra::Masks,
               Kestra::CAxisOrientationImage, Kestra::OrientationStatistics, Kestra::MisorientationImages,
               Kestra::OrientationGradientImage, Kestra::Grains},
              false);
  Enableitems({KestraMask::MaskOptions, KestraMask::AddMask, KestraMask::LoadMask, KestraMask::SaveMask}, false);
  Enableitems({KestraMoi::Az0Inc90, KestraMoi::Az90Inc90, KestraMoi::Az0Inc0, KestraMoi::MeanAzInc,
               KestraMoi::ModeAzInc, KestraMoi::SpecifyDirection},
              false);
  Enableitems({KestraGrain::MakeGrainMap, KestraGrain::FlattenGrains}, false);
  Enableitem(Specialist::Polarisation, false);
}

void imageInFront() {
  const PicInfo* p = Info;
  const bool linked = !Azincstackinvalid();
  // Available without Option whatever is in front; with Option it works on the stack in front.
  if (p->StackInfo) Enableitem(Kestra::CreateAziIncStack);
  Enableitem(Kestra::RecreateAziIncStack, linked && p->isKVPstack);
  Enableitems({Kestra::Masks, Kestra::CAxisOrientationImage, Kestra::OrientationStatistics,
               Kestra::MisorientationImages, Kestra::OrientationGradientImage, Kestra::Grains},
              linked);
  Enableitems({KestraMask::AddMask, KestraMask::LoadMask}, linked);
  Enableitems({KestraMoi::Az0Inc90, KestraMoi::Az90Inc90, KestraMoi::Az0Inc0, KestraMoi::SpecifyDirection}, linked);
  Enableitem(KestraGrain::MakeGrainMap, linked);
  const StackInfo* ls = linked ? p->KestraLinks[0]->StackInfo : nullptr;
  Enableitem(KestraMask::SaveMask, linked && ls && ls->CurrentSlice >= 3);
  Enableitem(KestraGrain::FlattenGrains, linked && p->KestraKind == 9);
  if (linked) {
    const bool meanBad = Azincinvalid(Meanazi, Meaninc);
    Setitemtext(KestraMoi::MeanAzInc,
                Str255(meanBad ? "Mean Az=-\xA1 Inc=-\xA1"
                               : ("Mean Az=" + degrees(Meanazi) + " Inc=" + degrees(Meaninc)).c_str()));
    Enableitem(KestraMoi::MeanAzInc, !meanBad);
    const bool modeBad = Azincinvalid(Maxpfazi, Maxpfinc);
    Setitemtext(KestraMoi::ModeAzInc,
                Str255(modeBad ? "Mode Az=-\xA1 Inc=-\xA1"
                               : ("Mode Az=" + degrees(Maxpfazi) + " Inc=" + degrees(Maxpfinc)).c_str()));
    Enableitem(KestraMoi::ModeAzInc, !modeBad);
  }
}

}  // namespace

void Updatepolarisationitems() {
  reset();
  // The menu's entry in the Specialist submenu while the menu is not on the bar.
  if (!Kestramenuon) Enableitem(Specialist::Polarisation);
  Enableitem(Kestra::PrepareKVPStack);
  if (!Menuoption()) Enableitem(Kestra::CreateAziIncStack);
  Enableitem(KestraMask::MaskOptions);
  if (Zoominfront()) return;
  if (Imageinfront()) imageInFront();
  Setoptionitemtexts(kTexts);
  Updatemovemenuitem(Kestra::kId, Kestra::kItems, Kestramenuon);
}
ORVANE_MENU_UPDATE(Updatepolarisationitems);
