#include "measure/selection_services.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selections.h"
#include "display/undo.h"
#include "measure/outlines.h"

void Drawgridlines() {
  const PicInfo* p = Info;
  if (p->RoiType != kRoiGrid) return;
  // Corners: top left, top right, bottom right, bottom left.
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  // Inner lines stop just short of the outline: the ends rounded, then the
  // part between 0.5 % and 99.5 % of the line drawn.
  auto line = [](double x1, double y1, double x2, double y2) {
    const double ax = Roundaway(x1), ay = Roundaway(y1), bx = Roundaway(x2), by = Roundaway(y2);
    MoveTo(Roundaway16(ax + 0.005 * (bx - ax)), Roundaway16(ay + 0.005 * (by - ay)));
    LineTo(Roundaway16(ax + 0.995 * (bx - ax)), Roundaway16(ay + 0.995 * (by - ay)));
  };
  for (SInt32 i = 1; i < p->GridCellsX; ++i) {
    const double t = double(i) / p->GridCellsX;
    line(lerp(p->GridX[0], p->GridX[1], t), lerp(p->GridY[0], p->GridY[1], t), lerp(p->GridX[3], p->GridX[2], t),
         lerp(p->GridY[3], p->GridY[2], t));
  }
  for (SInt32 j = 1; j < p->GridCellsY; ++j) {
    const double t = double(j) / p->GridCellsY;
    line(lerp(p->GridX[0], p->GridX[3], t), lerp(p->GridY[0], p->GridY[3], t), lerp(p->GridX[1], p->GridX[2], t),
         lerp(p->GridY[1], p->GridY[2], t));
  }
}

void Makenonstraightlineroi(SInt32 kind) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || (kind != kRoiFreeLine && kind != kRoiSegmentedLine)) return;
  const SInt32 n = std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates);
  if (n < 1) return;

  // The line is drawn into a binary scratch image of the same geometry and
  // the drawing traced with the wand. The scratch is our own rather than the
  // undo buffer, which may be missing or smaller than the image.
  const size_t bytes = size_t(std::max<SInt32>(p->RowBytes, 0)) * size_t(std::max<SInt32>(p->ImageHeight, 0));
  std::vector<UInt8> pixels;
  std::unique_ptr<PicInfo> scratch;
  try {
    pixels.assign(bytes, 0);
    scratch = std::make_unique<PicInfo>();
  } catch (const std::bad_alloc&) {
    Putmemoryalert();
    return;
  }
  scratch->ImageWidth = p->ImageWidth;
  scratch->ImageHeight = p->ImageHeight;
  scratch->RowBytes = p->RowBytes;
  scratch->PixelCount = p->PixelCount;
  scratch->ImageSize = p->ImageSize;
  scratch->PicRect = p->PicRect;
  scratch->Magnification = p->Magnification;
  scratch->SrcRect = p->SrcRect;
  scratch->PixelBase = reinterpret_cast<Ptr>(pixels.data());
  scratch->BinaryPic = true;
  scratch->RoiRgn = NewRgn();
  Setupoffscreendevices();
  CTabHandle table = nullptr;
  if (Osgdevice && (*Osgdevice)->gdPMap) table = (*(*Osgdevice)->gdPMap)->pmTable;
  GWorldPtr world = nullptr;
  if (bytes == 0 ||
      NewGWorldFromPtr(&world, 8, &p->PicRect, table, Osgdevice, 0, scratch->PixelBase, p->RowBytes) != noErr) {
    DisposeRgn(scratch->RoiRgn);
    Putmemoryalert();
    return;
  }
  scratch->OffscreenPort = world;

  Makingloi = true;
  Convertcoordinates();  // window to image coordinates, with the scratch's view
  const SInt32 w = std::max<SInt32>(Linewidth, 1);
  const SInt32 h = std::max<SInt32>(Linewidth / 2, 0);
  {
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(world, Osgdevice);
    Setforecolour(255);
    Setbackcolour(0);
    PenNormal();
    PenSize(SInt16(w), SInt16(w));
    MoveTo(Roundaway16(Xcoordinates[0] - h), Roundaway16(Ycoordinates[0] - h));
    LineTo(Roundaway16(Xcoordinates[0] - h), Roundaway16(Ycoordinates[0] - h));  // a single point still shows the pen
    for (SInt32 i = 1; i < n; ++i) LineTo(Roundaway16(Xcoordinates[i] - h), Roundaway16(Ycoordinates[i] - h));
    PenNormal();
    SetGWorld(savePort, saveDevice);
  }

  // The line replaces the selection; the wand records no points while
  // Makingloi is set, so the list keeps the line's own points.
  const SInt32 saveMode = Selectionmode;
  Selectionmode = 0;
  Info = scratch.get();
  Autooutline(MakePoint(Ycoordinates[0], Xcoordinates[0] - 1));
  Info = p;
  Selectionmode = saveMode;
  Makingloi = false;

  const bool traced = scratch->RoiType != kRoiNone && !EmptyRgn(scratch->RoiRgn);
  if (traced) {
    if (!p->RoiRgn) p->RoiRgn = NewRgn();
    CopyRgn(scratch->RoiRgn, p->RoiRgn);
    p->RoiRect = scratch->RoiRect;
  }
  DisposeGWorld(world);
  DisposeRgn(scratch->RoiRgn);
  if (!traced) {
    // Nothing of the line lies in the image: no selection rather than an
    // empty one.
    if (p->RoiShowing) Killroi();
    p->RoiType = kRoiNone;
    return;
  }
  p->RoiShowing = true;
  Setupundo("Non-Straight Line");
  p->RoiType = kind;
  p->LineX1 = double(Xcoordinates[0]) - p->RoiRect.left;
  p->LineY1 = double(Ycoordinates[0]) - p->RoiRect.top;
  p->LineX2 = double(Xcoordinates[n - 1]) - p->RoiRect.left;
  p->LineY2 = double(Ycoordinates[n - 1]) - p->RoiRect.top;
  Makecoordinatesrelative();
}
