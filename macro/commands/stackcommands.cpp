// The macro procedures of stacks (slices, spacing, averaging), profile plots
// and their settings, and the video settings and live paste. Each runs the
// routine of its menu item with the macro's arguments.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/profiles.h"
#include "plots/plotwindow.h"
#include "display/records.h"
#include "shell/prefs.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"
#include "base/numbers.h"

namespace {

// Reads the arguments of the stack, plot and video macro procedures and passes them to the
// routines and settings that do the work. Stackcommand picks a handler by Macrocommand. The
// handlers that take arguments read them all before they change a setting: if Token is DoneT after
// reading, the run is ending and they return with nothing changed. Results travel through shared
// globals, such as Info for the current image and the plot and capture settings.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

bool numbers(double* out, int n) { return Getexpressions(out, n); }


// Slices count from 1, so in a stack of 10 both 0 and 11 are refused. With redraw false the slice
// changes but the window and title bar are not refreshed here.
void chooseSlice(bool redraw) {
  Getlparen();
  const SInt32 n = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  StackInfo* s = Info->StackInfo;
  if (n < 1 || n > s->nSlices) {
    Macroerror("Illegal slice number");
    return;
  }
  const bool shown = Info->RoiShowing;
  // The selection is taken down before the slice changes and put back after the redraw; shown is
  // read first because it decides whether there is one to restore.
  if (shown) Killroi();
  s->CurrentSlice = SInt16(n);
  Selectslice(n);
  if (redraw) {
    Updatepicwindow();
    Updatetitlebar();
  }
  if (shown) Restoreroi();
}

void setSliceSpacing() {
  Getlparen();
  const double spacing = Getreal();
  Getrparen();
  if (Token == DoneT) return;
  // The range is tested before the stack, so a spacing of 0 gives the range error even with no
  // image open.
  if (spacing <= 0 || spacing > 100) {
    Macroerror("Argument out of range");
    return;
  }
  if (Info == NoInfo || !Info->StackInfo) {
    Macroerror("No stack");
    return;
  }
  Info->StackInfo->SliceSpacing = single(spacing);
}

// The arguments are optional. One token is read to look for the parenthesis and then put back,
// because the argument reader expects to find it; without arguments both numbers go on as 0.
void averageSlices() {
  Gettoken();
  const bool given = Token == LeftParen;
  Putbacktoken();
  SInt32 first = 0, count = 0;
  if (given) {
    double v[2];
    if (!numbers(v, 2)) return;
    first = Roundaway(v[0]);
    count = Roundaway(v[1]);
  }
  // Clamping comes before the narrowing: 40000 becomes 32767 instead of wrapping to -25536.
  Averageslices(SInt16(std::clamp<SInt32>(first, -32768, 32767)), SInt16(std::clamp<SInt32>(count, -32768, 32767)));
}

void plotProfile() {
  Plotdensityprofile();
  // Tested after the plot is made, since only then is it known whether there is a window to
  // update.
  if (Plotwindow) Updateplotwindow();
}

void setPlotScale() {
  double v[2];
  if (!numbers(v, 2)) return;
  // Here both limits must round to a byte value. The second is checked only if the first passed,
  // so one bad call gives one error. The values are stored unrounded: 10.4 is checked as 10 and
  // kept as 10.4.
  if (Info->DensityFunction == 10) {
    Checkbyte(Roundaway(v[0]));
    if (Token != DoneT) Checkbyte(Roundaway(v[1]));
    if (Token == DoneT) return;
  }
  // Two zeros turn autoscaling on; 0 and 255 turn it off and fix the range.
  AutoscalePlots = v[0] == 0 && v[1] == 0;
  ProfilePlotMin = v[0];
  ProfilePlotMax = v[1];
}

void setPlotSize() {
  double v[2];
  if (!numbers(v, 2)) return;
  const SInt32 w = Roundaway(v[0]), h = Roundaway(v[1]);
  // Only 0, 0 turns the fixed size off; one nonzero number is enough to turn it on.
  FixedSizePlot = w != 0 || h != 0;
  ProfilePlotWidth = SInt16(std::clamp<SInt32>(w, -32768, 32767));
  ProfilePlotHeight = SInt16(std::clamp<SInt32>(h, -32768, 32767));
}

void setPlotLabels() {
  Getlparen();
  const bool b = Getboolean();
  Getrparen();
  if (Token != DoneT) DrawPlotLabels = b;
}

void getPlotData() {
  Getlparen();
  SInt16 v[4];
  for (int k = 0; k < 4; ++k) {
    if (k > 0) Getcomma();
    v[k] = Getvarref();
  }
  Getrparen();
  if (Token == DoneT) return;
  // The plot routine runs for its numbers alone, with ShowPlot off meanwhile. It must run before
  // the stores, which read the count, average, minimum and maximum from globals. ShowPlot is then
  // set to true, whatever it was before.
  ShowPlot = false;
  Plotdensityprofile();
  ShowPlot = true;
  Storevariable(v[0], Plotcount);
  Storevariable(v[1], Plotavg);
  Storevariable(v[2], Actualplotmin);
  Storevariable(v[3], Actualplotmax);
}

void setChannel() {
  Getlparen();
  const SInt32 n = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  if (n < 1 || n > 4) {
    Macroerror("Bad channel number");
    return;
  }
  // Channels 1 to 4 map to control items 6 to 9, so channel 3 runs item 8.
  Dovideocontrol(SInt16(n + 5));
}

void setVideo() {
  Getlparen();
  const std::string o = Lowercase(Getstringexpr()).str();
  // Used when the macro gives no numbers: with DacLow 20 and DacHigh 220, gain is 20 - 220 + 255 =
  // 55 and offset is 20.
  SInt32 gain = DacLow - SInt32(DacHigh) + 255, offset = DacLow;
  Gettoken();
  if (Token == comma) {
    gain = Getinteger();
    Getcomma();
    offset = Getinteger();
  } else {
    Putbacktoken();
  }
  Getrparen();
  if (Token == DoneT) return;
  // Each control runs only if the setting differs from what the string asks. A word left out asks
  // for off, so an empty string turns all four off.
  if (InvertVideo != has(o, "invert")) Dovideocontrol(1);
  if (HighlightSaturatedPixels != has(o, "high")) Dovideocontrol(2);
  if (ExternalTrigger != has(o, "trig")) Dovideocontrol(3);
  if ((SyncMode == 1) != has(o, "sep")) Dovideocontrol(4);
  SInt16 off = SInt16(std::clamp<SInt32>(offset, -32768, 32767)), g = SInt16(std::clamp<SInt32>(gain, -32768, 32767));
  Setoffset(off, g);
  Setgain(g);
  if (Videocontrol) Showoffsetandgain(off, g);
  OscillatingMovies = has(o, "osc");
  BlindMovieCapture = has(o, "blind");
}

void pasteLive() {
  PicInfo* p = Info;
  if (!p->RoiShowing || p->RoiType != kRoiRectangle) {
    Macroerror("No selection");
    return;
  }
  if (p->PictureType == 5) {
    Macroerror("Can't paste into Camera window");
    return;
  }
  // The frame grabber is opened on first need; the second test catches an opening that failed.
  if (!Vdig) Openvdig();
  if (!Vdig) {
    Macroerror("No frame grabber");
    return;
  }
  if (p->RoiRect.right > Fgwidth || p->RoiRect.bottom > Fgheight) {
    Macroerror("Selection out of range");
    return;
  }
  // Leaves before the undo is set up, so without a clipboard buffer nothing has changed.
  if (!ClipBufInfo) return;
  Setupundo("Paste");
  Whattoundo = 5;
  // No pixels are copied here: the paste is only marked as pending and live, with the selection's
  // rectangle as its place.
  ClipBufInfo->RoiRect = p->RoiRect;
  OpPending = true;
  Currentop = kOpPaste;
  LivePasteMode = true;
  Whatsonclip = 7;
}

}  // namespace

// True means the procedure belongs here, even if its handler reported an error; false means
// nothing was read or done.
bool Stackcommand() {
  switch (Macrocommand) {
    case Macroproc::Reslice: Reslice(); return true;
    case Macroproc::Addslice: Addslice(true); return true;
    case Macroproc::Deleteslice: Deleteslice(); return true;
    case Macroproc::Selectslice: chooseSlice(true); return true;
    case Macroproc::Chooseslice: chooseSlice(false); return true;
    case Macroproc::Setslicespac: setSliceSpacing(); return true;
    case Macroproc::Averageslice: averageSlices(); return true;
    case Macroproc::Plotprofile:  // plotprofile
    case Macroproc::Columnaverag:  // columnaverag
      plotProfile();
      return true;
    case Macroproc::Setplotscale: setPlotScale(); return true;
    case Macroproc::Setplotsize: setPlotSize(); return true;
    case Macroproc::Setplotlabel: setPlotLabels(); return true;
    case Macroproc::Getplotdata: getPlotData(); return true;
    case Macroproc::Waitfortrigg: Waitfortrigger(); return true;
    case Macroproc::Setchannel: setChannel(); return true;
    case Macroproc::Setvideo: setVideo(); return true;
    case Macroproc::Pastelive: pasteLive(); return true;
    default: return false;
  }
}
