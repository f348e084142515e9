/*
 * Opens one raw frame by running the ordinary open dialog under global mode flags that readers
 * such as the NEF one consult, then titles the image from its file name.
 */
#include "astro/loadraw.h"

#include <string>

#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "state/settings.h"
#include "text/logcontext.h"

Str255 Getastrofilenum(const FSSpec& spec) {
  const std::string n = spec.name.str();
  const size_t dot = n.find('.');
  // For DSC_0101.NEF the dot is at index 8, giving 0101; below 4 the subtraction would wrap.
  if (dot == std::string::npos || dot < 4) return "0000";
  return Str255(n.substr(dot - 4, 4));
}

void Loadastroraw() {
  if (OptionKeyWasDown) Astrodiagnostics = true;
  OptionKeyWasDown = false;
  OpeningAstroDSLR = true;
  ORVwindow = true;
  SubDarkFrame = DivFlatFrame = true;
  StoreDarkFrame = StoreFlatFrame = false;
  Navservwintitle = "Open Astro Image";
  ImageIsLoaded = false;
  SOK = Doopennavserv();
  ORVwindow = false;
  OpeningAstroDSLR = false;
  Astrodiagnostics = false;
  // Both were forced on above; what they held before is not restored.
  SubDarkFrame = AstroSubDark;
  DivFlatFrame = AstroDivFlat;
  if (SOK && ImageIsLoaded && Info && Info != NoInfo) {
    Info->Title = Str31(Str255(Getastrofilenum(Fspecarray[0]) + ".tiff").view().substr(0, 31));
    Updatetitlebar();
    Updatewindowsmenuitem();
    Saveaswhat = 0;
  }
}
