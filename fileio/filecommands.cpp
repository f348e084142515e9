#include "base/keys.h"
#include "base/navservices.h"
#include "fileio/import/import.h"
#include "fileio/filecommands.h"

#include "base/fspecs.h"
#include "base/keys.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/results.h"
#include "display/displayglobals.h"
#include "display/selections.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "shell/menubar.h"
#include "text/print.h"
#include "text/textwindows.h"

void Fileopencommand(SInt16) { Doopennavserv(); }

void Fileimportcommand(SInt16) {
  if (OptionKeyWasDown) Importoptions();
  else SOK = Importnavserv();
}

void Filesavecommand(SInt16) {
  if (OptionKeyWasDown && Currentwindow() != kTextWindowKind) {
    Saveall();
    return;
  }
  Savefile();
  Sessionlog("Save");
}

void Filesaveascommand(SInt16) { Saveas(Emptyfspec); }

bool Filesaveavailable(SInt16) {
  const SInt16 front = Currentwindow();
  if (front == kResultsWindowKind) return false;  // the results table saves itself
  return Info != NoInfo || front == kTextWindowKind;
}

void Findwhattoprint() {
  Whattoprint = 0;
  WindowPtr w = Activewindow();
  if (!w) return;
  SInt16 kind = GetWindowKind(w);
  if (kind == kImageWindowKind && Info != NoInfo && Info->RoiShowing && Measuring) kind = 94;
  switch (kind) {
    case kImageWindowKind: Whattoprint = Info != NoInfo && Info->RoiShowing ? 2 : 1; break;
    case kHistogramWindowKind: Whattoprint = 5; break;
    case kPlotWindowKind: case kCalibPlotWindowKind: case 105: Whattoprint = 4; break;
    case 94: case kResultsWindowKind: Whattoprint = Mcount > 0 ? 3 : 0; break;
    case kTextWindowKind: Whattoprint = Getwindowtitle(w).view().find("SPM Parameters") != std::string_view::npos ? 7 : 6; break;
    default: break;
  }
  if (Whattoprint == 0 && Info != NoInfo) Whattoprint = 1;
}

void Updateprintitem() {
  if (!Filemenuh) return;
  Findwhattoprint();
  static constexpr const char* kWords[] = {"", "Image", "Selection", "Results", "Plot", "Histogram", "Text", "Parameters"};
  Str255 text = "Print ";
  if (Whattoprint >= 1 && Whattoprint <= 7) text += kWords[Whattoprint];
  text += "\xC9";  // the ellipsis
  SetMenuItemText(Filemenuh, 20, text.pascal());
  if (Whattoprint == 0) DisableMenuItem(Filemenuh, 20);
  else EnableMenuItem(Filemenuh, 20);
}
