#include "shell/menustate.h"

#include <string>

#include "base/keys.h"
#include "base/prompts.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "process/convolve.h"
#include "process/processmenu.h"
#include "shell/menubar.h"
#include "text/textwindows.h"

namespace {

bool imageOpen() { return Info != NoInfo; }
bool greyLut(const PicInfo* p) { return p->LutMode == 3 || p->LutMode == 5; }
void text(MenuHandle m, SInt16 item, const char* s) {
  if (m) SetMenuItemText(m, item, Str255(s).pascal());
}

}  // namespace

void Updateoptionsmenu() {
  PicInfo* p = Info;
  if (Optionsmenuh) CheckMenuItem(Optionsmenuh, 1, greyLut(p));
  // A table chosen from the menus is remembered only in LUT mode 0.
  if (p->LutMode != 0) p->ColorTableID = 0;
  if (Colortablesmenuh) {
    for (SInt16 id = 1; id <= 24; ++id) {
      const SInt16 item = Getcolortableitem(id);
      if (item > 0) CheckMenuItem(Colortablesmenuh, item, p->ColorTableID == id);
    }
  }
  if (Dictmenuh)
    for (SInt16 n = 1; n <= 26; ++n) CheckMenuItem(Dictmenuh, n, p->ColorTableID == n + 24);
  if (Optionsmenuh) {
    Setmenuitem(Optionsmenuh, 11, imageOpen());
    CheckMenuItem(Optionsmenuh, 11, p->ScaleToFitWindow);
    CheckMenuItem(Optionsmenuh, 12, p->Thresholding);
    CheckMenuItem(Optionsmenuh, 13, DensitySlicing);
    Setmenuitem(Optionsmenuh, 14, Npics > 1);
    text(Optionsmenuh, 19, OptionKeyWasDown ? "About This Mac..." : "ORV Preferences...");
    text(Optionsmenuh, 20, SessionLogInfo ? "Close Session Log" : OptionKeyWasDown ? "Session Log..." : "Session Log");
  }
  if (Propagatemenuh) Setmenuitem(Propagatemenuh, 4, p->RoiShowing);
}

void Updateprocessmenu() {
  // Item 7's kernel text and the Binary and Background texts.
  Updateprocessmenus();
  if (!Processmenuh) return;
  const bool image = imageOpen();
  for (SInt16 item = 1; item <= 18; ++item)
    if (item != 9) Setmenuitem(Processmenuh, item, image);
  const bool convert = OptionKeyWasDown && !greyLut(Info) && !DensitySlicing;
  text(Processmenuh, 15, convert ? "Convert to Grayscale" : "Apply LUT");
}

void Updatespecialmenu() {
  if (!Specialmenuh) return;
  Setmenuitem(Specialmenuh, 3, imageOpen());
  Setmenuitem(Specialmenuh, 5, imageOpen());
}

void Updatestacksmenu() {
  MenuHandle m = Stacksmenuh;
  if (!m) return;
  const bool stack = Info->StackInfo != nullptr;
  Setmenuitem(m, 1, Npics > 1 && !stack);
  for (SInt16 item : {2, 3, 4, 5, 6, 10, 11, 12, 15, 17, 19, 20, 21, 22, 24, 25, 26, 27}) Setmenuitem(m, item, stack);
  for (SInt16 item : {8, 9, 14}) Setmenuitem(m, item, Info->PictureType == 5);
  Setmenuitem(m, 16, imageOpen() && !stack);
}

const char* Movemenuitemtext(bool onBar) {
  return onBar ? "Move This Menu To Specialist Analysis Submenu" : "Move This Menu To Menu Bar";
}
