/*
 * Turns a chosen menu item into a call on the image routines, and keeps the menus' titles and
 * check marks in step with the program's state. Doprocessitem and Dobinaryitem switch on the item;
 * arithmetic, propagate and background items go through a table that gives the routine's own code,
 * so menu order and codes can differ. The shared OptionKeyWasDown and ShiftKeyWasDown pick
 * variants of a command, and Updateprocessmenus words a title by them. An item with no entry does
 * nothing.
 */
#include "process/processmenu.h"
#include "process/rotatingmask.h"

#include <string>

#include "base/itemcodes.h"
#include "base/keys.h"
#include "display/picinfo.h"
#include "platform/menus/menus.h"
#include "process/background.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/edm.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/kernels.h"
#include "process/pointops.h"
#include "process/propagate.h"
#include "display/undo.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "shell/menubar.h"
#include "text/textwindows.h"

bool Processimageopen(SInt16) { return Info != NoInfo; }
bool Gaussianavailable(SInt16) { return Info != NoInfo; }

void Doprocessitem(SInt16 item) {
  switch (item) {
    case Menu::Process::Smooth:
      // Option is tested first, so it wins when both keys are held.
      if (OptionKeyWasDown) Smoothmore();
      else if (ShiftKeyWasDown) Smoothless();
      else Smooth();
      break;
    case Menu::Process::Sharpen: Sharpen(); break;
    case Menu::Process::Shadow: Doshadowfilter(); break;
    case Menu::Process::FindEdges:
      if (OptionKeyWasDown) Dofindedges5x5();
      else Dofindedges();
      break;
    case Menu::Process::RankFilters: Dorankfilter(); break;
    case Menu::Process::Dither: Filter(kDither, 0); break;
    case Menu::Process::Convolve:
      // The front text window's kernel, the Gaussian of an odd square, or a kernel file.
      if (Currentwindow() == kTextWindowKind) Convolveusingtext();
      else if (Convolveusingroi()) Convolvewithgaussian();
      else Convolve(FSSpec{});
      // Reached when no text window is in front and the selection does not call for a Gaussian;
      // the blank FSSpec names no file.
      break;
    case Menu::Process::EnhanceContrast: Enhancecontrast(); break;
    case Menu::Process::Equalize: Equalizehistogram(); break;
    case Menu::Process::UnsharpMask: Unsharpmask(); break;
    case Menu::Process::RotatingMask: Rotatingmaskfrommenu(); break;
    default: break;
  }
}

void Dobinaryitem(SInt16 item) {
  switch (item) {
    case Menu::Binary::MakeBinary: Makebinary(); break;
    case Menu::Binary::Erode: Doerosion(); break;
    case Menu::Binary::Dilate: Dodilation(); break;
    case Menu::Binary::Open: Doopening(); break;
    case Menu::Binary::Close: Doclosing(); break;
    case Menu::Binary::SetCount: Setbinarycount(); break;
    case Menu::Binary::SetIterations: Setiterations(); break;
    case Menu::Binary::Outline: Filter(kOutline, 0); break;
    case Menu::Binary::Skeletonize: Makeskeleton(); break;
    case Menu::Binary::PruneSkeleton: Pruneskeleton(); break;
    // 15, 16 and 17 tell Makeedm which of the three results to make; the calls differ in nothing
    // else.
    case Menu::Binary::DistanceMap: Makeedm(15); break;
    case Menu::Binary::UltimatePoints: Makeedm(16); break;
    case Menu::Binary::Watershed: Makeedm(17); break;
    default: break;
  }
}

// The operation codes of the Arithmetic items, which the macros pass too.
constexpr Itemcode kArithmetic[] = {{Menu::Arithmetic::Add, 1}, {Menu::Arithmetic::Subtract, 2}, {Menu::Arithmetic::Multiply, 3},
                                    {Menu::Arithmetic::Divide, 4}, {Menu::Arithmetic::AND, 5},   {Menu::Arithmetic::OR, 6},
                                    {Menu::Arithmetic::XOR, 7},   {Menu::Arithmetic::Log, 8}};
void Doarithmeticitem(SInt16 item) {
  // Itemnamed guards the lookup, so Codeofitem is asked only about listed items. The 0 stands in
  // for the constant, which Doarithmetic asks the user for; Log needs none.
  if (Itemnamed(kArithmetic, item)) Doarithmetic(Codeofitem(kArithmetic, item), 0);
}
void Dophotomodeitem(SInt16) { Photomode(); }

// What each Propagate item copies (Dopropagate's kinds, the macros' too).
constexpr Itemcode kPropagate[] = {{Menu::Propagate::LUT, 1}, {Menu::Propagate::SpatialCalibration, 2},
                                   {Menu::Propagate::DensityCalibration, 3}, {Menu::Propagate::Selection, 4}};
void Dopropagateitem(SInt16 item) {
  if (Itemnamed(kPropagate, item)) Dopropagate(Codeofitem(kPropagate, item));
}
// The Background items' codes, the routine's (and the macros') own.
constexpr Itemcode kBackground[] = {{Menu::Background::Horizontal1D, 1}, {Menu::Background::Vertical1D, 2},
                                    {Menu::Background::RollingBall2D, 3}, {Menu::Background::RemoveStreaks, 4},
                                    {Menu::Background::FasterBackgroundSubtraction, 6}, {Menu::Background::SetRadius, 7}};
void Dobackgrounditem(SInt16 item) {
  // The codes skip from 4 to 6, so an item's position in the table cannot serve as its code.
  if (Itemnamed(kBackground, item)) Dobackgroundmenuevent(Codeofitem(kBackground, item));
}
// Copying a selection needs one showing; the other items need just an open image. NoInfo is tested
// first, so RoiShowing is read from a real image.
bool Propagateavailable(SInt16 item) { return Info != NoInfo && (item != Menu::Propagate::Selection || Info->RoiShowing); }

// The menu handles are tested one by one, so the update also works when some of these menus have
// not been set up.
void Updateprocessmenus() {
  Updatefftmenu();
  if (Optionsmenuh) CheckMenuItem(Optionsmenuh, Menu::Options::Threshold, Info != NoInfo && Info->Thresholding);
  if (Processmenuh) {
    // The tests run in the same order as those in Doprocessitem, so the title names what a choice
    // would do. Convolveusingroi is asked only when an image is open. The byte C9 is the ellipsis
    // in Mac Roman.
    const char* convolve = Currentwindow() == kTextWindowKind ? "Convolve" : (Info != NoInfo && Convolveusingroi()) ? "Convolve With Gaussian" : "Convolve\xC9";
    SetMenuItemText(Processmenuh, Menu::Process::Convolve, Str255(convolve).pascal());
    // Both keys together come first, since either single test would also be true then and hide the
    // 31x31 title.
    const char* usm = OptionKeyWasDown && ShiftKeyWasDown ? "Unsharp Mask  31x31"
                      : OptionKeyWasDown                  ? "Unsharp Mask  7x7"
                      : ShiftKeyWasDown                   ? "Unsharp Mask  15x15"
                                                          : "Unsharp Mask";
    SetMenuItemText(Processmenuh, Menu::Process::UnsharpMask, Str255(usm).pascal());
  }
  if (Binarymenuh) {
    SetMenuItemText(Binarymenuh, Menu::Binary::SetCount, Str255("Set Count [" + std::to_string(BinaryCount) + "]\xC9").pascal());
    SetMenuItemText(Binarymenuh, Menu::Binary::SetIterations, Str255("Set Iterations [" + std::to_string(BinaryIterations) + "]\xC9").pascal());
  }
  if (Backgroundmenuh) {
    CheckMenuItem(Backgroundmenuh, Menu::Background::FasterBackgroundSubtraction, FasterBackgroundSubtraction);
    SetMenuItemText(Backgroundmenuh, Menu::Background::SetRadius, Str255("Set Radius [" + std::to_string(BallRadius) + "]\xC9").pascal());
  }
}
