#include "plots/plotimage.h"

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "plots/plotwindow.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

bool Plotusercolumnimage(const Str255& title, SInt16 column, SInt32 count, double xstep, double xorigin,
                         const Str11& xunit, const Str11& yunit) {
  if (!(xstep > 0)) return false;
  // A window there is keeps its size; a fixed-size plot takes the settings'.
  if (FixedSizePlot) Closeplotwindow();
  PicInfo* keep = Info;
  Plotuserarray(title, column, count, xstep, xunit, yunit);
  if (!Plotwindow || Plotcount < 2) {
    Info = keep;
    return false;
  }
  const SInt16 w = Plotwidth, h = Plotheight;
  if (!Newpicwindow(title, w, h)) return false;
  PicInfo* p = Info;
  // A curve that starts elsewhere than at 0 is drawn and exported from its
  // origin, as spectra are.
  p->ImageClass = xorigin != 0 ? 30 : 15;
  p->PlotXOffset = xorigin;
  p->XScale = 1.0 / xstep;
  p->XYUnit = xunit;
  p->ZUnit = Str15(yunit.view());
  p->SpatiallyCalibrated = true;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  Plotwidth = w;
  Plotheight = h;
  Drawplot(true);
  SetGWorld(savePort, saveDevice);
  // The frame drawing measured the pixels per x unit and the axis origin.
  p->XScale = Tempxscale;
  p->Changes = false;
  Updatepicwindow();
  return true;
}
