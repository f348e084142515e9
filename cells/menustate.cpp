// The menu state of cells' items: the cell analyses of the Brisca menu, its
// Move item, and straightening and karyotypes in the Specialist submenu
// (steps of shell/menuitemstate.h).
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "shell/specialmenus.h"

namespace {

using namespace Menu;

// The batch texts, and with Shift those of a single image.
const Optiontext kTexts[] = {
    {Specialist::StraightenCurvilinearObject, "Straighten Curvilinear Object", nullptr, "Straighten Outline",
     nullptr},
    {Specialist::DisplayKaryotype, "Display Karyotype...", nullptr, "Display Karyotype", nullptr},
    {Brisca::ParticulateMatterAnalysis, "Particulate Matter Analysis...", "PMA For Single Image...",
     "PM Analysis Veto Options...", "PM Analysis Veto Options..."},
    {Brisca::BacterialMicroCompartments, "Bacterial MicroCompartments...", "BMC For Single Image...",
     "Set Scale of BMC Images...", "Bacterial MicroCompartments..."},
    {Brisca::BacterialMembraneAnalysis, "Bacterial Membrane Analysis...", "BMA For Single Image...",
     "Set Scale of BMA Images...", "Bacterial Membrane Analysis..."},
    {Brisca::ChromosomeAnalysis, "Chromosome Analysis...", "HCA For Single Image...",
     "Chromosome Analysis Options...", "Chromosome Analysis..."},
    {Brisca::FibreTextureAnalysis, "Fibre Texture Analysis", "Fibre Texture (Save Images)",
     "Fibre Texture (Show Diagnostics)", "Fibre Tex (Show Diag + Save Zavo)"},
};

}  // namespace

void Updatecellsitems() {
  Enableitems({Specialist::StraightenCurvilinearObject, Specialist::DisplayKaryotype, Specialist::Cells}, false);
  Enableitems({Brisca::CorneaCellCount, Brisca::LipidBodies, Brisca::FibreTextureAnalysis}, false);
  // The menu's entry in the Specialist submenu while the menu is not on the bar.
  if (!Briscamenuon) Enableitem(Specialist::Cells);
  Enableitems({Brisca::ParticulateMatterAnalysis, Brisca::BacterialMicroCompartments,
               Brisca::BacterialMembraneAnalysis, Brisca::ChromosomeAnalysis});
  if (Zoominfront()) return;
  if (Imageinfront()) {
    const PicInfo* p = Info;
    const SInt32 type = p->RoiType;
    Enableitem(Specialist::StraightenCurvilinearObject, !p->RoiShowing || type == 3 || type == 4 || type == 5);
    Enableitem(Specialist::DisplayKaryotype);
    Enableitems({Brisca::CorneaCellCount, Brisca::FibreTextureAnalysis});
    const StackInfo* s = p->StackInfo;
    Enableitem(Brisca::LipidBodies, !s || s->StackType == 1);
  }
  Setoptionitemtexts(kTexts);
  Updatemovemenuitem(Brisca::kId, Brisca::kItems, Briscamenuon);
}
ORVANE_MENU_UPDATE(Updatecellsitems);
