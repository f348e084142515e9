// The line and curve pages of RHK SM2 files: each line of such a page
// becomes a plot window of its own, drawn as a line scan or, for I-V
// curves, with the spectroscopy options, and is kept in the line-scan ring.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/keys.h"
#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/rhksm2.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Str255 quotedName() { return Str255("\"") + Str255(Natostr(FileSpec.name)) + Str255("\""); }

SInt32 rounded(double v) {
  // The comparison is negated so that a NaN, which fails it, also gives 0; the bound of 2e9 keeps
  // the result inside 32 bits.
  if (!(std::fabs(v) < 2e9)) return 0;
  return Roundaway(v);
}

// The record every plot copy of the page starts from.
void fillCurve(PicInfo* p, const Sm2header& h, double xscale, const Str11& xunit, const Str15& zunit) {
  // Only a letter is looked for, so "nA" and "zA" from zFactor count as well as "A". The class
  // chosen here also decides how Loadsm2linepage draws every line of the page.
  const bool iv = h.lineType == 7 || (xunit.view().find('V') != std::string_view::npos &&
                                      zunit.view().find('A') != std::string_view::npos);
  p->ImageClass = iv ? 11 : 14;
  p->OrvFormat = kFormatRhksm2;
  p->isSPM = true;
  p->Title = Str31(Str255(Natostr(FileSpec.name)).view().substr(0, 31));
  p->SourceFile = FileSpec;
  p->Instrument.VersionNumber = h.version;
  char v[32];
  std::snprintf(v, sizeof v, "%4.2f", h.version / 100.0);
  p->Instrument.VersionText = v;
  p->ScanPoints = h.width;
  p->ScanLines = h.height;
  p->XYUnit = xunit;
  p->ZUnit = zunit;
  p->ScanStepX = p->ScanStepY = single(xscale);
  // Points are one step apart, so n of them span n - 1 steps: 256 points at 0.5 give 127.5.
  p->ScanSizeX = single((h.width - 1) * xscale);
  p->ScanSizeY = single((h.height - 1) * xscale);
  p->XScale = xscale != 0 ? 1.0 / xscale : 1.0;
  p->Instrument.Current = single(h.current * 1e9);
  p->Instrument.Bias = single(h.bias);
  p->Instrument.Rotation = single(rounded(h.angle));
  // The field holds 16 bits: 0.05 becomes 50,000 and is stored as 32,767.
  p->Instrument.TimePerPoint = SInt16(std::clamp<SInt32>(rounded(h.timeperpoint * 1e6), -32768, 32767));
  p->Instrument.Date = h.date;
  p->Instrument.Note = h.comment;
  p->FileComment = h.comment;
  p->Instrument.ScanRate = 0;
  p->Instrument.Value = 0;
  p->DensityFunction = 0;
  p->SpatiallyCalibrated = true;
}

// The factor from a raw value to the plotted value, and its unit: amperes
// become nanoamperes; a factor still below 1e-9 is raised by 1e12 and its
// unit takes the prefix that says so, so that the values keep their size.
double zFactor(const Sm2header& h, Str15& unit) {
  double f = h.zscale;
  std::string u(h.zunit.view());
  if (u == "A") {
    f *= 1e9;
    u = "nA";
  }
  // A scale of 2e-10 A is 0.2 nA and stays; 1e-19 A is 1e-10 nA, so it becomes 100 zA. In metres,
  // 1e-10 becomes 100 pm. A factor of zero is left out, as raising it would change only the unit.
  if (std::fabs(f) < 1e-9 && f != 0) {
    f *= 1e12;
    if (u == "nA") u = "zA";
    else u = "p" + u;
  }
  unit = Str15(u.substr(0, 11));
  return f;
}

}  // namespace

// Returns the number of windows made, 0 when the page is refused. A template record, temp, stands
// in Info while a line is plotted from Plotdata; the plot is duplicated, the plot window closed,
// and the duplicate's record filled from the header and from what the plotting left in temp and
// the Temp and Plot globals.
SInt32 Loadsm2linepage(const Sm2header& h) {
  if (h.dataType != 0 && h.dataType != 1) return 0;
  const SInt32 bytesPerValue = h.dataType == 0 ? 4 : 2;
  const SInt32 points = std::max<SInt32>(h.width, 0);
  const SInt64 bytesPerLine = SInt64(points) * bytesPerValue;
  if (points < 1 || h.height < 1) return 0;
  if (bytesPerLine > kSm2linebytes) {
    Putmessage(Str255("The scan line data read from file ") + quotedName() + Str255(" exceeds the limit of ") +
               Long2str(kSm2linebytes) + Str255(" bytes. The data will not be loaded."));
    return 0;
  }
  // Too many points only shorten what is plotted. The stride stays bytesPerLine, from the full
  // width, so later lines are still found at their own offsets.
  SInt32 shown = points;
  if (shown > kSm2linepoints) {
    Putmessage(Str255("The number of points in the scan line data of file ") + quotedName() +
               Str255(" exceeds the maximum of ") + Long2str(kSm2linepoints) + Str255(". The data will be truncated."));
    shown = kSm2linepoints;
  }
  double xscale = h.xscale;
  Str11 xunit = h.xunit;
  if (xunit.view() == "m") {
    xscale *= 1e9;
    xunit = "nm";
  }
  Str15 zunit;
  const double zf = zFactor(h, zunit);
  // Info goes back to this record when a line cannot be duplicated, or when no copy has taken the
  // template's place by the end.
  PicInfo* const kept = Info;
  PicInfo* temp = new (std::nothrow) PicInfo;
  if (!temp) {
    Putmessage("Not enough memory to store scan parameters.");
    return 0;
  }
  Cloneinfo(NoInfo, temp);
  fillCurve(temp, h, xscale, xunit, zunit);
  Info = temp;
  SInt32 lines = h.height;
  if (lines > kSm2maxlines) {
    Putmessage(Str255("The file ") + quotedName() + Str255(" contains ") + Long2str(lines) + Str255(" line scans. ") +
               Str255("This exceeds the maximum of ") + Long2str(kSm2maxlines) +
               Str255(" and so some data will not be loaded."));
    lines = kSm2maxlines;
  }
  const bool wasOrv = ORVwindow;
  ORVwindow = true;
  // The test is on h.xunit because the local xunit already reads "nm" here; the offset must grow
  // by the same 1e9 as xscale.
  const double xoffset = h.xunit.view() == "m" ? h.xoffset * 1e9 : h.xoffset;
  std::vector<UInt8> line(static_cast<size_t>(bytesPerLine));
  bool ok = true;
  SInt32 made = 0;
  for (SInt32 k = 1; k <= lines; ++k) {
    // Slots count from 1. Clearing the slot first means a line that fails leaves NoInfo there, not
    // the record of an earlier scan.
    Orvscaninfoptr[k] = NoInfo;
    const SInt64 at = SInt64(h.dataStart) + (k - 1) * bytesPerLine;
    // A short or failed read ends the loop, since the lines after it lie further on in the file.
    // Windows already made stay open, but ok keeps them from being stacked.
    if (at + bytesPerLine > Filesize ||
        Readfilebytes(FileSpec, at, line.data(), SInt32(bytesPerLine), "line scan") != SInt32(bytesPerLine)) {
      Putmessage(Str255("Error reading scan line data from ") + quotedName() + Str255("."));
      ok = false;
      break;
    }
    Plotcount = shown;
    for (SInt32 i = 0; i < shown; ++i) {
      const UInt8* b = line.data() + size_t(i) * size_t(bytesPerValue);
      const double raw = h.dataType == 0 ? double(Real32at(b)) : double(Int16at(b));
      const double v = raw * zf;
      Plotdata[size_t(i)] = std::isfinite(v) ? single(v) : 0.0f;
    }
    // The previous round left Info at its copy or at kept, so the template is put back, with its
    // unit, before the next plot is set up.
    Info = temp;
    temp->ZUnit = zunit;
    // The copy takes the plot's pixels from the screen: the plot is drawn
    // on it, its copy made off screen.
    ORVwindow = false;
    if (temp->ImageClass == 11) {
      Applyivoptions(xoffset, xscale);
      Setupivplot();
    } else {
      Plotwidth = IVplotWidth;
      Plotheight = IVplotHeight;
      Setuplinescanplot(Plotwidth, Plotheight);
    }
    Str255 title = Str255(Natostr(FileSpec.name)) + Str255(" #") + Long2str(h.page);
    if (h.height > 1) title += Str255(" ") + Long2str(k);
    const Str31 cut(title.view().substr(0, 31));
    ORVwindow = true;
    if (Plotwindow) SelectWindow(Plotwindow);
    // A line that cannot be duplicated is skipped and the next one tried. SOK may turn true again
    // with a later line; ok stays false and remembers the failure.
    if (!Plotwindow || !Duplicateplotwindow(Str255(cut))) {
      SOK = false;
      ok = false;
      if (Plotwindow) Closeawindow(Plotwindow);
      Putmessage("Not enough memory to display line scan.");
      Info = kept;
      continue;
    }
    // After the duplication Info is the copy's record; it is taken before the plot window is
    // closed.
    PicInfo* p = Info;
    Err = Closeawindow(Plotwindow);
    SOK = Err == 1;
    // This must come before the assignments below: it writes the plain file name, the header's
    // bias and current and a plain X scale, which the numbered title and the plot's own values
    // then replace.
    fillCurve(p, h, xscale, xunit, temp->ZUnit);
    p->Title = cut;
    for (int i = 0; i < 3; ++i) p->PlotAxisValues[i] = temp->PlotAxisValues[i];
    p->Instrument.Bias = temp->PlotAxisValues[0];
    p->Instrument.Current = temp->PlotAxisValues[1];
    p->XScale = Tempxscale;
    p->YScale = Tempyscale;
    p->PlotPrecision[0] = Plotprecx;
    p->PlotPrecision[1] = Plotprecz;
    p->PlotPrecision[2] = Plotprecz;
    p->Changes = false;
    Orvscaninfoptr[k] = p;
    Staggerspmimage(SInt16(k));
    Savelinescandata(false);
    Sessionlog("Load RHK SM2");
    ++made;
  }
  ORVwindow = wasOrv;
  delete temp;
  if (Info == temp) Info = kept;
  // With ok still true no line was skipped, so made equals lines and slots 1 to made all hold
  // copies.
  if (ok && SOK) Stackorvimages(1, SInt16(made));
  return made;
}
