/*
 * Averages the image over the cells of its grid selection and resamples the mean cell into a new
 * window, in one of three forms chosen by DisplayUnitCellAs. The dialog edits the form and the
 * patch size in globals, which the display then reads. The averaging has to run while Info is
 * still the source image, because making the window moves Info to the new one. Info is put back to
 * the source for the log lines and is left at the cell window at the end.
 */
#include "diffraction/unitcell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "diffraction/gridoverlay.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/toolpalette.h"
#include "display/tools.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/init.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kUnitCellDialog = 6200;

// Brings the dialog in line with the globals after each click. Items 7 and 8 are a pair, 8 for
// mode 0 and 7 for modes 1 and 2; item 9 tells mode 2 from mode 1 and is disabled in mode 0. The
// cell counts show in mode 2 only.
void setitems() {
  const SInt32 mode = DisplayUnitCellAs;
  Setdialogcontrol(7, mode != 0 ? 1 : 0);
  Setdialogcontrol(8, mode == 0 ? 1 : 0);
  if (mode == 0) Disabledialogcontrol(9);
  else Enabledialogcontrol(9);
  Setdialogcontrol(9, mode == 2 ? 1 : 0);
  if (mode == 2) {
    ShowDialogItem(Dlogref, 10);
    ShowDialogItem(Dlogref, 11);
    Setdialognum(10, NumGridRoiCellsN);
    Setdialognum(11, NumGridRoiCellsM);
  } else {
    HideDialogItem(Dlogref, 10);
    HideDialogItem(Dlogref, 11);
  }
}

// The image sampled between pixels; outside it reads as the background.
struct Sampler {
  SInt32 w = 0, h = 0;
  std::vector<UInt8> pixels;
  UInt8 outside = 0;
  // Bilinear mean of the four pixels around (x, y), rounded to a whole value: at x = 10.25 on a
  // whole row, column 10 weighs 0.75 and column 11 weighs 0.25.
  double at(double x, double y) const {
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    // Truncation, as the cells are laid from corner 1 inwards.
    const SInt32 ix = SInt32(std::trunc(x)), iy = SInt32(std::trunc(y));
    (void)fx0, (void)fy0;
    const double fx = x - ix, fy = y - iy;
    auto p = [&](SInt32 c, SInt32 r) -> double {
      // A point in the last column or row still asks for the neighbour beyond it, so the bounds
      // test is needed even for points inside the image.
      if (c < 0 || r < 0 || c >= w || r >= h) return outside;
      return pixels[size_t(r) * size_t(w) + size_t(c)];
    };
    return double(Roundaway((1 - fy) * ((1 - fx) * p(ix, iy) + fx * p(ix + 1, iy)) +
                            fy * ((1 - fx) * p(ix, iy + 1) + fx * p(ix + 1, iy + 1))));
  }
};

// Makes one cell's parallelogram the polygon selection of p. sh is the sideways lean: above zero
// the top edge is moved right, below zero the bottom edge, so the leftmost corner stays at H
// either way.
void celloutline(PicInfo* p, SInt32 w, SInt32 h, SInt32 sh, SInt32 H, SInt32 V) {
  // The outline's right corner must lie on a pixel of the image, so the larger of width and lean
  // gives up one: w = 100 and sh = 28 in an image 128 wide become 99 and 28.
  if (w + sh > p->ImageWidth - 1) {
    if (w <= sh) --sh;
    else --w;
  }
  Point q[4];
  if (sh > 0) {
    q[0] = Point{SInt16(V), SInt16(H + sh)};
    q[1] = Point{SInt16(V + h), SInt16(H)};
    q[2] = Point{SInt16(V + h), SInt16(H + w)};
    q[3] = Point{SInt16(V), SInt16(H + w + sh)};
  } else {
    q[0] = Point{SInt16(V), SInt16(H)};
    q[1] = Point{SInt16(V + h), SInt16(H - sh)};
    q[2] = Point{SInt16(V + h), SInt16(H - sh + w)};
    q[3] = Point{SInt16(V), SInt16(H + w)};
  }
  GrafPtr saved;
  GetPort(&saved);
  // OpenRgn records the lines drawn in the current port, so the port is set first and put back
  // after the region is closed.
  if (p->Wptr) SetPort(GetWindowPort(p->Wptr));
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  OpenRgn();
  MoveTo(q[0].h, q[0].v);
  for (int i = 1; i <= 4; ++i) LineTo(q[i % 4].h, q[i % 4].v);
  CloseRgn(p->RoiRgn);
  SetPort(saved);
  p->RoiType = kRoiPolygon;
  p->RoiRect = (**p->RoiRgn).rgnBBox;
  Setupundoroi();
  p->RoiShowing = true;
  const bool quiet = SuppressLog;
  SuppressLog = true;
  Savetoroiarray(8);
  SuppressLog = quiet;
}

}  // namespace

// The clicks change the globals at once, so that setitems can show them, and Cancel restores the
// copies taken here. SOK ends true for either button; the returned item tells them apart. If the
// dialog cannot be made, the result is 2, as for Cancel.
SInt16 Displaycelldialog() {
  const SInt32 mode = DisplayUnitCellAs;
  const SInt16 n = NumGridRoiCellsN, m = NumGridRoiCellsM;
  SOK = false;
  Displaydialog(kUnitCellDialog);
  if (!Dlogref) return 2;
  do {
    setitems();
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 7:
        if (DisplayUnitCellAs == 0) DisplayUnitCellAs = 1;
        break;
      case 8: DisplayUnitCellAs = 0; break;
      case 9:
        if (DisplayUnitCellAs != 0) DisplayUnitCellAs = DisplayUnitCellAs == 2 ? 1 : 2;
        break;
      case 10: NumGridRoiCellsN = SInt16(std::clamp<SInt32>(Getdialognum(), 1, 100)); break;
      case 11: NumGridRoiCellsM = SInt16(std::clamp<SInt32>(Getdialognum(), 1, 100)); break;
      case 16: Dohelpbutton(); break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  if (Itemhit == 2) {
    DisplayUnitCellAs = mode;
    NumGridRoiCellsN = n;
    NumGridRoiCellsM = m;
  }
  SOK = true;
  return Itemhit;
}

// Lays N x M cells over the grid and averages the samples at the same place in each. Getline is
// given no image, so src must be the current one.
bool Unitcellmatrix(const PicInfo* src, SInt32 U[64][64]) {
  const SInt32 N = std::max<SInt16>(src->GridCellsX, 1), M = std::max<SInt16>(src->GridCellsY, 1);
  Sampler s;
  s.w = src->ImageWidth, s.h = src->ImageHeight;
  s.pixels.resize(size_t(s.w) * size_t(s.h));
  for (SInt32 y = 0; y < s.h; ++y) Getline(0, y, s.w, s.pixels.data() + size_t(y) * size_t(s.w));
  Getline(-1, 0, 1, &s.outside);
  // Corner 0 is the origin, corner 1 the end of side a and corner 3 the end of side b. Dividing by
  // the cell counts gives the step of one cell along each side.
  const double x1 = src->GridX[0], y1 = src->GridY[0];
  const double sax = (src->GridX[1] - x1) / N, say = (src->GridY[1] - y1) / N;
  const double sbx = (src->GridX[3] - x1) / M, sby = (src->GridY[3] - y1) / M;
  const bool progress = SInt64(src->RoiRect.right - src->RoiRect.left) * (src->RoiRect.bottom - src->RoiRect.top) > 1000000;
  Openprogressbox("Calculating Unit Cell...", progress);
  for (int i = 0; i < 64; ++i) {
    Updateprogressbar(SInt16(i + 1), 64);
    for (int j = 0; j < 64; ++j) {
      SInt64 sum = 0;
      for (SInt32 p = 0; p < N; ++p)
        for (SInt32 q = 0; q < M; ++q) {
          // Sample 32 of the second cell lies at a = 1.5. The index stops at 63, so a cell's far
          // edge is left to the next cell and is not counted twice.
          const double a = p + i / 64.0, b = q + j / 64.0;
          sum += SInt64(s.at(x1 + a * sax + b * sbx, y1 + a * say + b * sby));
        }
      U[i][j] = Roundaway(double(single(double(sum) / N / M)));
    }
  }
  Closeprogressbox();
  return true;
}

void Displayunitcell() {
  PicInfo* src = Info;
  if (src == NoInfo || src->RoiType != kRoiGrid) return;
  // Macros and the Option key skip the dialog and use the form chosen last.
  if (!Macro && !Optionkeydown() && !OptionKeyWasDown && Displaycelldialog() == 2) return;
  Startticks = SInt32(TickCount());
  {
    const bool quiet = SuppressLog;
    SuppressLog = true;
    Savetoroiarray(7);
    SuppressLog = quiet;
  }
  Showgridvalues();
  static SInt32 U[64][64];
  Unitcellmatrix(src, U);
  const double gamma = Gridcellangle * M_PI / 180;
  // cg is the cotangent of the angle, the lean per unit of height. Parallel sides can make it
  // infinite or not a number, so nothing may use it before the test below.
  const double sg = std::sin(gamma), cg = std::cos(gamma) / sg;
  // A grid of no area or with parallel sides has no cell to show.
  if (!(std::fabs(sg) > 1e-6) || Gridcellblength <= 0 || Gridcellalength <= 0 || !std::isfinite(cg)) {
    Putmessage("The grid's cell has no area: its sides are parallel or of no length.");
    return;
  }
  // Width over height of the true cell, a / (b sin gamma): 1 for a square cell, about 1.155 for
  // equal sides at 60 degrees.
  const double rho = (Gridcellalength / Gridcellblength) / std::fabs(sg);
  const SInt32 mode = DisplayUnitCellAs;
  SInt32 W = 128, S = 128;
  double delta = 1;
  const SInt32 Nn = std::max<SInt16>(NumGridRoiCellsN, 1), Mm = std::max<SInt16>(NumGridRoiCellsM, 1);
  // delta is the step in samples per output pixel. One cell is 128 rows high here and 128 * rho
  // wide, so 64 samples advance by 0.5 / rho; in the patch a cell is 64 rows high and the step
  // doubles. Equal sides at 60 degrees give W = 222, of which 74 is lean.
  if (mode == 1) {
    W = Roundaway(std::fabs(S * cg) + S * rho);
    delta = 0.5 / rho;
  } else if (mode == 2) {
    S = 64 * Mm;
    W = Roundaway(Nn * 64 * rho + Mm * 64 * std::fabs(cg));
    delta = 1 / rho;
  }
  // The limit also keeps both sizes within the SInt16 taken by Newpicwindow.
  if (W < 1 || W > 8000 || S > 8000) {
    Putmessage("The unit cell would be too wide to show.");
    return;
  }
  ORVwindow = true;
  const bool made = Newpicwindow("Unit Cell", SInt16(W), SInt16(S));
  ORVwindow = false;
  if (!made) return;
  PicInfo* cell = Info;
  std::vector<UInt8> row(static_cast<size_t>(W));
  for (SInt32 r = 0; r < S; ++r) {
    if (mode == 0) {
      // Each sample fills 2 x 2 pixels, and row 0 shows j = 63, so side b runs upwards.
      for (SInt32 c = 0; c < W; ++c) row[size_t(c)] = UInt8(std::clamp<SInt32>(U[c / 2][63 - r / 2], 0, 255));
    } else {
      const SInt32 jj = mode == 1 ? 63 - r / 2 : (S - 1 - r) % 64;
      // The shift is zero in the bottom row for a positive cg and in the top row for a negative
      // one. With cg = 0.5, delta = 0.5 and S = 128 the top row is shifted by 31.75 samples. The
      // 64 or S added below is a whole number of cells and leaves the phase alone.
      const double shift = cg > 0 ? (S - 1 - r) * delta * cg : std::fabs(r * delta * cg);
      for (SInt32 c = 0; c < W; ++c) {
        const double u = c * delta - shift + (mode == 1 ? 64 : S);
        const SInt32 iu = SInt32(std::trunc(u));
        const double f = u - iu;
        // The second modulo brings negative indices into 0..63. Sample 63 blends into sample 0, so
        // neighbouring cells join without a step.
        const SInt32 i0 = ((iu % 64) + 64) % 64, i1 = ((iu + 1) % 64 + 64) % 64;
        row[size_t(c)] = Roundawaybyte(U[i0][jj] * (1 - f) + U[i1][jj] * f);
      }
    }
    Putline(0, r, W, row.data());
  }
  const double srcppu = src->SpatiallyCalibrated && src->XScale > 0 ? src->XScale : 1;
  cell->SpatiallyCalibrated = true;
  if (mode == 0) {
    // One unit is one cell side, whatever its real length.
    cell->XScale = cell->YScale = 128;
    cell->XYUnit = " ";
  } else {
    const double cellpx = mode == 1 ? S : 64;
    // The cell's height on screen stands for b sin gamma source pixels. A height of 32 shown on 64
    // rows doubles the source's scale, from 10 to 20 pixels per unit.
    cell->XScale = cell->YScale = cellpx * srcppu / (std::fabs(sg) * Gridcellblength);
    cell->XYUnit = src->SpatiallyCalibrated ? src->XYUnit : Str11("pixel");
  }
  for (int k = 0; k < 4; ++k) cell->GridX[k] = src->GridX[k], cell->GridY[k] = src->GridY[k];
  cell->GridCellsX = src->GridCellsX, cell->GridCellsY = src->GridCellsY;
  if (mode == 1) {
    celloutline(cell, Roundaway(S * rho), S, Roundaway(S * cg), 0, 0);
  } else if (mode == 2) {
    SInt32 w = Roundaway(64 * rho), sh = Roundaway(64 * cg);
    const SInt32 h = 64;
    // Picks a cell near the middle of the patch; the integer division gives index 1 for 3 and for
    // 4 cells. For a positive lean V is mirrored: 4 cells along b give 128 instead of 64.
    const SInt32 H = ((Nn - 1) / 2) * (w + std::abs(sh));
    SInt32 V = ((Mm - 1) / 2) * h;
    if (sh > 0) V = (Mm - 1) * h - V;
    celloutline(cell, w, h, sh, H, V);
  }
  Updatepicwindow();
  if (SOK) {
    const bool quiet = SuppressLog;
    SuppressLog = true;
    Resizetolimits();
    SuppressLog = quiet;
    Rect sr, cr;
    GetWindowBounds(src->Wptr, kWindowStructureRgn, &sr);
    GetWindowBounds(cell->Wptr, kWindowStructureRgn, &cr);
    // The cell window goes to the right of the source window if it fits on the screen there.
    if (sr.right + (cr.right - cr.left) >= Screenwidth) Movebacktohome();
    else Movebackonscreen(SInt16(sr.right + Hgrout), sr.top);
  }
  Showgridvalues();
  Currenttool = 1;
  Drawtools();
  // The time and the session log lines describe the source's grid, so Info goes back to it until
  // they are written.
  Info = src;
  Showtime(Startticks, "Display Unit Cell", src->RoiRect);
  const double ppu = src->SpatiallyCalibrated && src->XScale > 0 ? src->XScale : 1;
  const Str255 unit = src->SpatiallyCalibrated ? Str255(src->XYUnit) : Str255("pixels");
  Sessionlog(Str255("+a = ") + Realtostring(Gridcellalength / ppu, 1, Precx) + " " + unit);
  Sessionlog(Str255("+b = ") + Realtostring(Gridcellblength / ppu, 1, Precx) + " " + unit + " " +
             Realtostring(Gridcellangle, 3, 0) + "\xA1");
  Info = cell;
}
