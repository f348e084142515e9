/*
 * Puts the image globals into a known state, closes windows and turns image pixels into screen
 * points, so that tests can drive the image commands through real windows. The helpers work on the
 * program's own globals, and Globalpoint borrows Info and the current port and puts both back.
 */
#include "display/testing/images.h"

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "display/drawing.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

void Resetimagestate() {
  Initnoinfo();
  Picleft = Picbaseleft = 40;
  Pictop = Picbasetop = 60;
  Screenwidth = 1280;
  Screenheight = 1024;
  ForegroundIndex = 255;
  BackgroundIndex = 0;
  Newwindow24 = false;
  // Start-up's undo, clipboard and ROI buffers, at their default size.
  BufferSize = kDefaultBufferSize;
  UndoMax = 1;
  Allocatebuffers();
  Allocatearrays();
  Whatsonclip = 0;
  Whattoundo = 0;
  Currentundosize = 0;
  Selectionmode = 0;
  Ncoordinates = 0;
  Linewidth = 1;
  OpPending = false;
  Macro = false;
  Analyzingparticles = false;
}

void Closeallimagesquietly() {
  while (Npics > 0) {
    // Compared after the close: a window that stays registered would otherwise keep this loop
    // running for ever.
    const SInt16 before = Npics;
    Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    if (Npics == before) break;  // not a registered image: leave it to the test to notice
  }
  Info = NoInfo;
}

Point Globalpoint(PicInfo* p, int x, int y) {
  Point at{SInt16(y), SInt16(x)};
  PicInfo* keep = Info;
  Info = p;  // the window's own magnification and scroll
  Offscreentoscreen(at);
  Info = keep;
  GrafPtr port;
  GetPort(&port);
  SetPort(GetWindowPort(p->Wptr));
  // LocalToGlobal works from the current port, hence the switch to p's window.
  LocalToGlobal(&at);
  SetPort(port);
  return at;
}
