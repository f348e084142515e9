/*
 * Fills the shared plot state (Plotdata, Plotcount and the scale, units and precision beside them)
 * from the current selection and opens the plot window on it. Line-like selections are handed to
 * the line profilers; a rectangle is averaged here, along columns or rows. The options dialog
 * edits the plot settings in place and keeps copies to put back on Cancel. A changed line width
 * also has to rebuild the selection, since its region depends on that width, and the plot window
 * is refreshed last.
 */
#include "measure/profiles.h"

#include <algorithm>
#include <vector>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/selection_services.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "state/init.h"
#include "text/textwindows.h"

namespace {

enum : SInt16 {
  kPpLabelMin = 3, kPpLabelMax = 4, kPpLabelWidth = 5, kPpLabelHeight = 6, kPpFixedScale = 7, kPpMin = 8,
  kPpMax = 9, kPpFixedSize = 10, kPpWidth = 11, kPpHeight = 12, kPpLineWidth = 13, kPpLines = 14, kPpDots = 15,
  kPpInvert = 16, kPpLabels = 17, kPpColour = 19, kPpRgb = 20, kPpGreyBorder = 21, kPpGrid = 22,
};

// Sums of the rectangle's columns (or rows), one pass over its lines.
void averageRect(const PicInfo* p, const Rect& r, bool columns) {
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  const SInt32 n = columns ? w : h, across = columns ? h : w;
  // Bytes are averaged as they stand for DensityFunction 10 or an FFT. Otherwise each pixel goes
  // through Cvalue before it is summed: with a curved calibration, calibrating the mean afterwards
  // would give another result.
  const bool raw = p->DensityFunction == 10 || p->isFFT;
  std::vector<single> sums(size_t(n), 0.0f);
  std::vector<UInt8> line(size_t(std::max(n, 1)));
  for (SInt32 k = 0; k < across; ++k) {
    if (columns) Getline(r.left, r.top + k, n, line.data());
    else Getcolumn(r.left + k, r.top, n, line.data());
    for (SInt32 j = 0; j < n; ++j) sums[size_t(j)] += raw ? single(line[size_t(j)]) : single(Cvalue[line[size_t(j)]]);
  }
  // The division needs at least one line across; the caller's selection checks come first for that
  // reason.
  for (SInt32 j = 0; j < n; ++j) Plotdata[size_t(j)] = sums[size_t(j)] / single(across);
  Plotcount = n;
  // Plotavg has 16 bits, so 40000 averaged lines are noted as 32767, while the mean above still
  // divides by 40000.
  Plotavg = SInt16(std::min<SInt32>(across, 32767));
  Plotxscale = p->SpatiallyCalibrated && p->XScale > 0 ? p->XScale : 1.0;
  Plotxunits = p->SpatiallyCalibrated ? Str11(p->XYUnit) : Str11("pixels");
  Plotyunits = !raw && p->ZUnit.length() > 0 ? Str11(p->ZUnit) : Str11("value");
  Plotprecx = p->SpatiallyCalibrated ? std::max<SInt16>(Precx, 2) : 0;
  Plotprecz = raw ? 2 : std::max<SInt16>(Precz, 2);
  Plottitle = p->Title;
}

}  // namespace

// Works on the current image. OptionKeyWasDown must already hold the state of the key for this
// command, as it decides between columns and rows.
void Plotdensityprofile() {
  Plotisuserdata = false;
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  if (p->RoiShowing) {
    switch (p->RoiType) {
      case kRoiPolygon: case kRoiFreeLine: case kRoiSegmentedLine: case kRoiFreehand: case kRoiTraced:
        Plotarbitraryline();
        Sessionlog("Plot Profile");
        return;
      case kRoiStraightLine:
        Plotlineprofile();
        Sessionlog("Plot Line Profile");
        return;
      default: break;
    }
  }
  if (Noselection() || Notrectangular() || Notinbounds()) return;
  Showwatch();
  const Rect r = p->RoiRect;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  // The profile runs along the longer side, a square counting as wide, and Option swaps the two. A
  // selection 10 wide and 4 high gives 10 column means, or 4 row means with Option.
  const bool columns = (w >= h) != OptionKeyWasDown;
  // Checked before averageRect, which writes one Plotdata entry for each column or row and has no
  // limit of its own.
  if ((columns ? w : h) > kMaxPlotPoints - 1) {
    Plottoolongmsg();
    return;
  }
  averageRect(p, r, columns);
  if (columns) {
    // The profile is placed on the middle line of the rectangle. For top 3, left 2, bottom 7,
    // right 12 it starts at row 5, column 2 and runs right; by rows it starts at row 3, column 7
    // and runs down, which is angle 270.
    Plotstart = MakePoint(SInt16(r.top + h / 2), r.left);
    Plotangle = 0;
  } else {
    Plotstart = MakePoint(r.top, SInt16(r.left + w / 2));
    Plotangle = 270;
  }
  Computeplotminandmax();
  // Rows averaged down a rectangle step by the pixels' height.
  if (!columns && p->SpatiallyCalibrated && p->PixelAspectRatio != 1 && p->YScale > 0) Profilestep = 1.0 / p->YScale;
  if (ShowPlot) Setupplot(MakePoint(r.bottom, r.left), !columns);
  Sessionlog(columns ? "Plot Col Average" : "Plot Row Average");
}

// Rebuilds a straight, free or segmented line selection for the present Linewidth; other kinds are
// left as they are, having no width to follow.
void Updateroilinewidth() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->RoiShowing) return;
  if (p->RoiType == kRoiStraightLine) {
    // The line's ends are offsets from the selection's rectangle. Its corner is added to both ends
    // to give image coordinates before Makeregion builds the region anew.
    p->LineX1 += p->RoiRect.left;
    p->LineX2 += p->RoiRect.left;
    p->LineY1 += p->RoiRect.top;
    p->LineY2 += p->RoiRect.top;
    Makeregion();
    Updatepicwindow();
  } else if (p->RoiType == kRoiFreeLine || p->RoiType == kRoiSegmentedLine) {
    // The points go back to window coordinates for the rebuild.
    const SInt32 kind = p->RoiType;
    Makecoordinatesglobal();
    for (SInt32 i = 0; i < Ncoordinates && i < Maxcoordinates; ++i) {
      // Undoes scroll and zoom: with SrcRect.left 20 and magnification 2, image column 50 becomes
      // window column 60.
      Xcoordinates[i] = SInt16((Xcoordinates[i] - p->SrcRect.left) * p->Magnification);
      Ycoordinates[i] = SInt16((Ycoordinates[i] - p->SrcRect.top) * p->Magnification);
    }
    Makenonstraightlineroi(kind);
    Updatepicwindow();
  }
}

void Doprofileplotoptions() {
  // The dialog changes the settings themselves, so each one it can touch needs a copy here and a
  // line in the Cancel branch below.
  const bool keptAuto = AutoscalePlots, keptFixedSize = FixedSizePlot, keptLine = LinePlot, keptInvert = InvertPlots,
             keptLabels = DrawPlotLabels, keptColour = ColourProfilePlots, keptRgb = UseRGBprofiles,
             keptBorder = GreyBorder, keptGrid = GridLines;
  const double keptMin = ProfilePlotMin, keptMax = ProfilePlotMax;
  const SInt16 keptWidth = ProfilePlotWidth, keptHeight = ProfilePlotHeight, keptLineWidth = Linewidth;
  DialogPtr d = Getgreydialog(kProfilePlotDialog);
  if (!d) return;
  Setdreal(d, kPpMin, ProfilePlotMin, 2);
  Setdreal(d, kPpMax, ProfilePlotMax, 2);
  Setdnum(d, kPpWidth, ProfilePlotWidth);
  Setdnum(d, kPpHeight, ProfilePlotHeight);
  Setdnum(d, kPpLineWidth, Linewidth);
  // Brings the controls into line with the settings before each event. The number fields are
  // filled once, above, and not here: rewriting them would replace what the user is typing.
  auto refresh = [&] {
    for (SInt16 i : {kPpLabelMin, kPpLabelMax, kPpMin, kPpMax}) {
      if (AutoscalePlots) HideDialogItem(d, i);
      else ShowDialogItem(d, i);
    }
    for (SInt16 i : {kPpLabelWidth, kPpLabelHeight, kPpWidth, kPpHeight}) {
      if (FixedSizePlot) ShowDialogItem(d, i);
      else HideDialogItem(d, i);
    }
    Setdlogitem(d, kPpFixedScale, !AutoscalePlots);
    Setdlogitem(d, kPpFixedSize, FixedSizePlot);
    Setdlogitem(d, kPpLines, LinePlot);
    Setdlogitem(d, kPpDots, !LinePlot);
    Setdlogitem(d, kPpInvert, InvertPlots);
    Setdlogitem(d, kPpLabels, DrawPlotLabels);
    Setdlogitem(d, kPpColour, ColourProfilePlots);
    // These three depend on colour plots, so turning colour off clears them too. Turning it on
    // again does not bring them back; Cancel does.
    if (!ColourProfilePlots) UseRGBprofiles = GreyBorder = GridLines = false;
    for (SInt16 i : {kPpRgb, kPpGreyBorder, kPpGrid}) {
      ControlHandle c = nullptr;
      // Highlight 255 draws a control as inactive, 0 as active.
      if (GetDialogItemAsControl(d, i, &c) == noErr && c) HiliteControl(c, ColourProfilePlots ? 0 : 255);
    }
    Setdlogitem(d, kPpRgb, UseRGBprofiles);
    Setdlogitem(d, kPpGreyBorder, GreyBorder);
    Setdlogitem(d, kPpGrid, GridLines);
  };
  do {
    refresh();
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case kPpFixedScale: AutoscalePlots = !AutoscalePlots; break;
      case kPpMin:
        ProfilePlotMin = Getdreal(d, kPpMin);
        AutoscalePlots = false;
        break;
      case kPpMax:
        ProfilePlotMax = Getdreal(d, kPpMax);
        AutoscalePlots = false;
        break;
      case kPpFixedSize: FixedSizePlot = !FixedSizePlot; break;
      case kPpWidth: case kPpHeight: {
        const SInt32 v = Getdnum(d, Itemhit);
        SInt16& target = Itemhit == kPpWidth ? ProfilePlotWidth : ProfilePlotHeight;
        // A size outside 0 to 1023 is not taken, and the field goes back to the size held when the
        // dialog opened.
        if (v >= 0 && v <= 1023) target = SInt16(v);
        else Setdnum(d, Itemhit, Itemhit == kPpWidth ? keptWidth : keptHeight);
        FixedSizePlot = true;
        break;
      }
      case kPpLines: LinePlot = true; break;
      case kPpDots: LinePlot = false; break;
      case kPpInvert: InvertPlots = !InvertPlots; break;
      case kPpLabels: DrawPlotLabels = !DrawPlotLabels; break;
      case kPpLineWidth: {
        const SInt32 v = Getdnum(d, kPpLineWidth);
        if (v >= 1 && v <= 500) Linewidth = SInt16(v);
        else Setdnum(d, kPpLineWidth, keptLineWidth);
        break;
      }
      case kPpColour: ColourProfilePlots = !ColourProfilePlots; break;
      case kPpRgb: if (ColourProfilePlots) UseRGBprofiles = !UseRGBprofiles; break;
      case kPpGreyBorder: if (ColourProfilePlots) GreyBorder = !GreyBorder; break;
      case kPpGrid: if (ColourProfilePlots) GridLines = !GridLines; break;
      default: break;
    }
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  // Item 2 is Cancel. This comes before the checks below, so after Cancel the line width compares
  // equal and no selection is rebuilt.
  if (Itemhit == 2) {
    AutoscalePlots = keptAuto;
    FixedSizePlot = keptFixedSize;
    LinePlot = keptLine;
    InvertPlots = keptInvert;
    DrawPlotLabels = keptLabels;
    ColourProfilePlots = keptColour;
    UseRGBprofiles = keptRgb;
    GreyBorder = keptBorder;
    GridLines = keptGrid;
    ProfilePlotMin = keptMin;
    ProfilePlotMax = keptMax;
    ProfilePlotWidth = keptWidth;
    ProfilePlotHeight = keptHeight;
    Linewidth = keptLineWidth;
  }
  if (Linewidth != keptLineWidth) Updateroilinewidth();
  // Written as a negation so that a NaN limit is refused as well as an empty or reversed range;
  // both limits go back together.
  if (!(ProfilePlotMin < ProfilePlotMax)) {
    ProfilePlotMin = keptMin;
    ProfilePlotMax = keptMax;
  }
  Updateplotwindow();
}
