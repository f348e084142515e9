#include "process/processmenu.h"
#include "process/rotatingmask.h"

#include <string>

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
    case 1:
      if (OptionKeyWasDown) Smoothmore();
      else if (ShiftKeyWasDown) Smoothless();
      else Smooth();
      break;
    case 2: Sharpen(); break;
    case 3: Doshadowfilter(); break;
    case 4:
      if (OptionKeyWasDown) Dofindedges5x5();
      else Dofindedges();
      break;
    case 5: Dorankfilter(); break;
    case 6: Filter(kDither, 0); break;
    case 7:
      // The front text window's kernel, the Gaussian of an odd square, or a kernel file.
      if (Currentwindow() == kTextWindowKind) Convolveusingtext();
      else if (Convolveusingroi()) Convolvewithgaussian();
      else Convolve(FSSpec{});
      break;
    case 16: Enhancecontrast(); break;
    case 17: Equalizehistogram(); break;
    case 23: Unsharpmask(); break;
    case 24: Rotatingmaskfrommenu(); break;
    default: break;
  }
}

void Dobinaryitem(SInt16 item) {
  switch (item) {
    case 1: Makebinary(); break;
    case 3: Doerosion(); break;
    case 4: Dodilation(); break;
    case 5: Doopening(); break;
    case 6: Doclosing(); break;
    case 7: Setbinarycount(); break;
    case 8: Setiterations(); break;
    case 10: Filter(kOutline, 0); break;
    case 11: Makeskeleton(); break;
    case 12: Pruneskeleton(); break;
    case 15:
    case 16:
    case 17: Makeedm(item); break;
    default: break;
  }
}

void Doarithmeticitem(SInt16 item) { Doarithmetic(item, 0); }
void Dophotomodeitem(SInt16) { Photomode(); }

void Dopropagateitem(SInt16 item) { Dopropagate(item); }
bool Propagateavailable(SInt16 item) { return Info != NoInfo && (item != 4 || Info->RoiShowing); }

void Updateprocessmenus() {
  Updatefftmenu();
  if (Optionsmenuh) CheckMenuItem(Optionsmenuh, 12, Info != NoInfo && Info->Thresholding);
  if (Processmenuh) {
    const char* convolve = Currentwindow() == kTextWindowKind ? "Convolve" : (Info != NoInfo && Convolveusingroi()) ? "Convolve With Gaussian" : "Convolve\xC9";
    SetMenuItemText(Processmenuh, 7, Str255(convolve).pascal());
    const char* usm = OptionKeyWasDown && ShiftKeyWasDown ? "Unsharp Mask  31x31"
                      : OptionKeyWasDown                  ? "Unsharp Mask  7x7"
                      : ShiftKeyWasDown                   ? "Unsharp Mask  15x15"
                                                          : "Unsharp Mask";
    SetMenuItemText(Processmenuh, 23, Str255(usm).pascal());
  }
  if (Binarymenuh) {
    SetMenuItemText(Binarymenuh, 7, Str255("Set Count [" + std::to_string(BinaryCount) + "]\xC9").pascal());
    SetMenuItemText(Binarymenuh, 8, Str255("Set Iterations [" + std::to_string(BinaryIterations) + "]\xC9").pascal());
  }
  if (Backgroundmenuh) {
    CheckMenuItem(Backgroundmenuh, 6, FasterBackgroundSubtraction);
    SetMenuItemText(Backgroundmenuh, 7, Str255("Set Radius [" + std::to_string(BallRadius) + "]\xC9").pascal());
  }
}
