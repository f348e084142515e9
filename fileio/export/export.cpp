#include "fileio/export/export.h"

#include <string>

#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "fileio/exportresults.h"
#include "fileio/export/textexport.h"
#include "fileio/filecommands.h"
#include "fileio/fileioglobals.h"
#include "fileio/lutfiles.h"
#include "fileio/save/save.h"
#include "measure/plotexport.h"
#include "base/resultrecords.h"
#include "plots/plotwindow.h"
#include "plots/linescans.h"
#include "plots/profileplots.h"
#include "text/textwindows.h"

namespace {

// The front window's kind when Export started, and which plot of a profile
// it is ('f' its FFT, 'h' its autocorrelation, else 0).
SInt16 exportFrontKind = 0;
char exportProfilePlot = 0;

char profilePlotInFront() {
  const WindowPtr w = ActiveNonFloatingWindow();
  if (!Isprofileplotwindow(w)) return 0;
  return w == Profilefftwindow ? 'f' : 'h';
}

// Image classes whose images carry plot data.
bool plotClass(SInt16 c) { return (c >= 11 && c <= 15) || c == 21 || c == 23; }

void exportHistogram(const FSSpec& spec) {
  Converthistototext();
  if (!Checktexttarget(spec)) return;
  const std::string text(Textbufp && Textbufsize > 0 ? Textbufp : "", size_t(std::max<SInt32>(Textbufsize, 0)));
  Err = Writereplacing(spec, TextToDisk(text), Textcreatorost, Textost);
  if (Err != noErr) {
    Checkio(Err);
    return;
  }
  Sessionlog("Export Histogram");
}

}  // namespace

Str255 Suggestedexportname() {
  Str255 name = Info->Title;
  switch (Exportaswhat) {
    case 0: case 1: case 2:
      if (name.view() == "Camera") name = "Untitled";
      if (Exportaswhat == 2) name += " (Text)";
      break;
    case 3: name = "Palette"; break;
    case 4: name += " (Meas)"; break;
    case 5:
      if (exportProfilePlot == 'f') name += " (Prof FFT)";
      else if (exportProfilePlot == 'h') name += " (Prof AC)";
      else if (exportFrontKind == 99) name += " (I-V)";
      else name += " (PlotVals)";
      break;
    case 6: name += " (Histogram)"; break;
    case 7: name += " (Coords)"; break;
    default: name = ""; break;
  }
  return name;
}

void Export(FSSpec spec) {
  exportFrontKind = Currentwindow();
  exportProfilePlot = profilePlotInFront();
  PicInfo* p = Info;
  if (!Namedtarget(spec)) {
    if (plotClass(p->ImageClass) && p != NoInfo) Exportaswhat = 5;
    const Str255 name = spec.name.empty() ? Suggestedexportname() : Str255(spec.name);
    if (!Navservexportfile(name, FOUR_CHAR("????"), spec)) {
      Abortmacro();
      return;
    }
    DefaultFSpec = spec;
  }
  if (p == NoInfo && Exportaswhat >= 0 && Exportaswhat <= 2) {
    Messagestr = "No image data available.";
    Puterror(Messagestr);
    Abortmacro();
    return;
  }
  Checkroibounds();
  const bool selection = p != NoInfo && p->RoiShowing && p->RoiType == 1;
  // The pixels exported are those the screen shows, a pending edit put down.
  if (OpPending && !selection && p != NoInfo && Exportaswhat >= 0 && Exportaswhat <= 2) Killroi();
  switch (Exportaswhat) {
    case 0:
    case 1: {
      // The values turned round for the MCID layout and back leave the image
      // as it was, unchanged for the question at its close too.
      const bool changed = p != NoInfo && p->Changes;
      if (Exportaswhat == 1) Invertpic();  // the writer turns it back
      const SInt32 kept = Saveaswhat;
      Saveaswhat = Exportaswhat == 0 ? 6 : 7;
      if (selection) Saveselection(spec, false);
      else Createimagefile(spec, 0, 0, false);
      // A write that stopped before the pixels leaves the values turned round.
      if (Exportaswhat == 1 && Saveaswhat == 7) Invertpic();
      Saveaswhat = kept;
      if (Exportaswhat == 1 && p != NoInfo) p->Changes = changed;
      break;
    }
    case 2: Exportastext(spec); break;
    case 3: Savelut(spec); break;
    case 4:
      if (Mcount < 1) {
        Messagestr = "Sorry, but no measurements are available to export.";
        Puterror(Messagestr);
      } else {
        Exportmeasurements(spec);
      }
      break;
    case 5:
      if (exportProfilePlot) {
        Exportplottotext(spec, exportProfilePlot);
        if (Err == noErr) Sessionlog("Export Plot Values");
      } else if (exportFrontKind == 99) {
        // The STS window: the spectrum it shows.
        Exportplottotext(spec, 'c');
        if (Err == noErr) Sessionlog("Export Plot Values");
      } else if (exportFrontKind == kImageWindowKind && p != NoInfo && plotClass(p->ImageClass) &&
                 p->UserHistCounts.size() <= 1) {
        // A plot image: the plot's values while the plot window shows it,
        // else those kept in the line-scan ring.
        if (p->Title.view() != Plottitle.view() && Findlinescandata() == nullptr) {
          Linescandatalost();
        } else {
          Exportplottotext(spec, 'X');
          if (Err == noErr) Sessionlog("Export Plot Values");
        }
      } else if (exportFrontKind == kImageWindowKind && p != NoInfo && p->UserHistCounts.size() > 1) {
        // An image window showing a histogram plot: its own bins.
        Exportplottotext(spec, 'j');
        if (Err == noErr) Sessionlog("Export Plot Values");
      } else if (Plotwindow && Plotcount > 0) {
        const char kind = Plotkindchar(Plotwindow);
        Exportplottotext(spec, kind ? kind : 'Z');
        if (Err == noErr) Sessionlog("Export Plot Values");
      } else {
        Beep();
      }
      break;
    case 6:
      if (Histowindow) exportHistogram(spec);
      else Beep();
      break;
    case 7: Exportcoordinates(spec); break;
    default: Beep(); break;
  }
  if (Saveaswhat == 6 && Saveallstate != 2) Saveaswhat = 0;
}
