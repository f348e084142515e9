/*
 * Gives the base library's shared globals their start-up values. Plain values are reset on each
 * call, while the scratch region and port are made only if still null, so a second call leaks
 * neither.
 */
#include "shell/init.h"

#include "base/fspecs.h"
#include "base/infowindow.h"
#include "base/ports.h"
#include "platform/resources/resources.h"

namespace {

void loadCursor(SInt16 id, Cursor& into) {
  if (CursHandle c = GetCursor(id); c && *c) into = **c;
  else into = qd.arrow;  // a missing resource still leaves a usable cursor
}

}  // namespace

void Initbase() {
  Emptyfspec = FSSpec{};
  Errorfspec = FSSpec{};
  Errorfspec.name = "<< error >>";

  Textost = FOUR_CHAR("TEXT");
  Pictost = FOUR_CHAR("PICT");
  Tiffost = FOUR_CHAR("TIFF");
  Movost = FOUR_CHAR("MooV");
  Aviost = FOUR_CHAR("VfW ");
  Bmpost = FOUR_CHAR("BMPf");
  Iorvost = FOUR_CHAR("iORV");
  Nullost = FOUR_CHAR("Null");
  Imageidstr = "ta";
  Paramidstr = "tp";
  Spectraidstr = "ts";
  Frictionidstr = "tb";

  Filterproc = nullptr;
  // As a window pointer, -1 is the Window Manager's value for "in front of all others"; it must
  // not be dereferenced.
  Behind = reinterpret_cast<WindowPtr>(-1);
  ShowCount = true;
  Infohstart = 4;
  Infovstart = 11;
  Vlocspacing = 11;
  Infocolumnwidth = 150;
  Infowidth = 6;
  Rwidth = 200;
  Rheight = 346;
  // Follows from Rwidth, so it must come after it: 200 gives false.
  HorizontalInfoWindow = Rwidth > 300;
  Hgrout = 0;
  Vgrout = 0;
  Titlebarheight = 22;

  if (!Temprgn) Temprgn = NewRgn();
  if (!Cscreenport) Cscreenport = CreateNewPort();
  Screenpixmap = QDScreenPixMap();

  loadCursor(kWatchCursorID, Watch);
  loadCursor(kAnimatedWatchFirstID, Animatedwatch[1]);
  // Frame 1 has an id of its own; frames 2 to 8 use seven consecutive ones.
  for (SInt16 k = 2; k <= 8; ++k) loadCursor(SInt16(kAnimatedWatchSecondID + k - 2), Animatedwatch[k]);
  Watchindex = 1;
}
