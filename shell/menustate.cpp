/*
 * Brings the Options, Propagate, Process, Special and Stacks menus into line with the program's
 * present state. The update functions read shared globals, mainly Info, Npics and
 * OptionKeyWasDown, and write the result straight to the menu handles, so a repeated call with the
 * same state gives the same menus. A menu whose handle is null is skipped. Info itself is read
 * without a null check: it must point to a record, which is NoInfo when no image is open.
 */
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

// NoInfo is a real record, so "no image" is a comparison with it and not with null.
bool imageOpen() { return Info != NoInfo; }
// Decides both the Grayscale check mark and whether Apply LUT can turn into Convert to Grayscale.
bool greyLut(const PicInfo* p) { return p->LutMode == 3 || p->LutMode == 5; }
void text(MenuHandle m, SInt16 item, const char* s) {
  if (m) SetMenuItemText(m, item, Str255(s).pascal());
}

}  // namespace

void Updateoptionsmenu() {
  PicInfo* p = Info;
  if (Optionsmenuh) CheckMenuItem(Optionsmenuh, Menu::Options::Grayscale, greyLut(p));
  // A table chosen from the menus is remembered only in LUT mode 0.
  if (p->LutMode != 0) p->ColorTableID = 0;
  if (Colortablesmenuh) {
    // An id without an item of its own gives 0 or less and is passed over. ColorTableID 0 matches
    // no id, so outside LUT mode 0 no table is marked.
    for (SInt16 id = 1; id <= 24; ++id) {
      const SInt16 item = Getcolortableitem(id);
      if (item > 0) CheckMenuItem(Colortablesmenuh, item, p->ColorTableID == id);
    }
  }
  // Dictionary tables are numbered after the 24 above: n = 1 stands for ColorTableID 25 and sits
  // at kDictionaryitems[0].
  if (Dictmenuh)
    for (SInt16 n = 1; n <= kDictionarytables; ++n) CheckMenuItem(Dictmenuh, kDictionaryitems[n - 1], p->ColorTableID == n + 24);
  if (Optionsmenuh) {
    Setmenuitem(Optionsmenuh, Menu::Options::ScaleToFit, imageOpen());
    CheckMenuItem(Optionsmenuh, Menu::Options::ScaleToFit, p->ScaleToFitWindow);
    CheckMenuItem(Optionsmenuh, Menu::Options::Threshold, p->Thresholding);
    CheckMenuItem(Optionsmenuh, Menu::Options::DensitySlice, DensitySlicing);
    Setmenuitem(Optionsmenuh, Menu::Options::Propagate, Npics > 1);
    text(Optionsmenuh, Menu::Options::Preferences, OptionKeyWasDown ? "About This Mac..." : "ORV Preferences...");
    // An open log decides first, so Option changes the wording only while there is no log to
    // close.
    text(Optionsmenuh, Menu::Options::SessionLog, SessionLogInfo ? "Close Session Log" : OptionKeyWasDown ? "Session Log..." : "Session Log");
  }
  if (Propagatemenuh) Setmenuitem(Propagatemenuh, Menu::Propagate::Selection, p->RoiShowing);
}

void Updateprocessmenu() {
  // Item 7's kernel text and the Binary and Background texts.
  Updateprocessmenus();
  if (!Processmenuh) return;
  const bool image = imageOpen();
  namespace P = Menu::Process;
  for (SInt16 item : {P::Smooth, P::Sharpen, P::Shadow, P::FindEdges, P::RankFilters, P::Dither, P::Convolve, P::Arithmetic,
                      P::Background, P::ImageMath, P::FFT, P::Filters, P::ApplyLUT, P::EnhanceContrast, P::Equalize,
                      P::FixColors})
    Setmenuitem(Processmenuh, item, image);
  // Option alone is not enough: with a grey LUT or during density slicing the item keeps its usual
  // text.
  const bool convert = OptionKeyWasDown && !greyLut(Info) && !DensitySlicing;
  text(Processmenuh, Menu::Process::ApplyLUT, convert ? "Convert to Grayscale" : "Apply LUT");
}

void Updatespecialmenu() {
  if (!Specialmenuh) return;
  Setmenuitem(Specialmenuh, Menu::Special::SaveBlankField, imageOpen());
  Setmenuitem(Specialmenuh, Menu::Special::PhotoMode, imageOpen());
}

void Updatestacksmenu() {
  MenuHandle m = Stacksmenuh;
  if (!m) return;
  const bool stack = Info->StackInfo != nullptr;
  // Needs two open images and a current image that is not itself a stack.
  Setmenuitem(m, Menu::Stacks::WindowsToStack, Npics > 1 && !stack);
  for (SInt16 item : {Menu::Stacks::StackToWindows, Menu::Stacks::AddSlice, Menu::Stacks::DeleteSlice, Menu::Stacks::NextSlice, Menu::Stacks::PreviousSlice, Menu::Stacks::Animate, Menu::Stacks::AverageSlices, Menu::Stacks::MakeMontage, Menu::Stacks::RGBToIndexedColor, Menu::Stacks::RGBToHSV, Menu::Stacks::Register, Menu::Stacks::Project, Menu::Stacks::Reslice, Menu::Stacks::StackInfo, Menu::Stacks::AutoRegister, Menu::Stacks::DepthOfFocus, Menu::Stacks::MakeMosaic, Menu::Stacks::MergeRGBStacks}) Setmenuitem(m, item, stack);
  for (SInt16 item : {Menu::Stacks::MakeMovie, Menu::Stacks::CaptureFrames, Menu::Stacks::CaptureColor}) Setmenuitem(m, item, Info->PictureType == 5);
  // The image test matters here, because NoInfo without a stack would otherwise enable the item.
  Setmenuitem(m, Menu::Stacks::IndexedColorToRGB, imageOpen() && !stack);
}

const char* Movemenuitemtext(bool onBar) {
  return onBar ? "Move This Menu To Specialist Analysis Submenu" : "Move This Menu To Menu Bar";
}
