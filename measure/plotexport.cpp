#include "measure/plotexport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/resultstext.h"
#include "platform/navigation/navigation.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "plots/linescans.h"
#include "plots/profileplots.h"
#include "plots/spectroscopy.h"
#include "text/textwindows.h"

namespace {

constexpr char kCr = '\r';
constexpr char kEnDash = char(0xD0);  // Mac Roman

SInt16 columnWidth() { return SInt16(Infowidth + 6); }

// The line-scan record an export of a plot image reads (kinds 'X' and 'm'),
// nil when the lines come from Plotdata.
const Linescanrec* exportRecord = nullptr;

bool plotImageClass(SInt16 c) { return (c >= 11 && c <= 15) || c == 21 || c == 23; }

// The spectrum points of the image with the STS window, 0 without spectra.
SInt32 stsCount() {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->Sts || !((p->hasSTS && p->STSloaded) || (p->hasSPS && p->SPSloaded))) return 0;
  return std::clamp<SInt32>(p->Sts->points, 0, kMaxStsPoints);
}

// Line i of the tunnelling spectrum: the bias as the file stored it, and
// the current of that point.
void putStsLine(SInt32 i, double bias) {
  const PicInfo* p = Info;
  const SInt32 n = stsCount();
  const SInt32 j = p->Sts->endv > p->Sts->startv ? i : n - 1 - i;
  Putreal(bias, columnWidth(), Exprecx);
  Putextab();
  Putreal(Valtoi(p, Stsspec.s[j]), columnWidth(), Exprecz);
  Putchar(kCr);
}

// Line i of a line-scan record: x, the curve and the second curve.
void putRecordLine(const Linescanrec& r, SInt32 i) {
  Putreal(r.X[size_t(i)], columnWidth(), Exprecx);
  Putextab();
  Putreal(r.Y[size_t(i)], columnWidth(), Exprecz);
  if (r.Twocurves && size_t(i) < r.Y2.size()) {
    Putextab();
    Putreal(r.Y2[size_t(i)], columnWidth(), Exprecz);
  }
  Putchar(kCr);
}

// A user-data histogram of the plot window (not an image's own bins).
bool plotWindowHistogram(char kind) { return kind == 'j' && Info->UserHistCounts.size() <= 1; }

// The kinds whose lines come from Plotdata.
bool profileLike(char kind) {
  return kind == 'X' || kind == 'Z' || kind == 'g' || kind == 'i' || kind == 'o' || plotWindowHistogram(kind);
}

bool isPlotKind(char kind) {
  switch (kind) {
    case 'Z': case '_': case 'c': case 'f': case 'g': case 'h': case 'i': case 'j': case 'o': return true;
    default: return false;
  }
}

Str255 typeText(char kind) {
  switch (kind) {
    case 'Z': return "Profile Plot";
    case '_': return "Calib Plot";
    case 'c': return "STS Data";
    case 'f': return "FFT of Profile";
    case 'g': return "User Data Plot";
    case 'h': return "Autocorrelation of Profile";
    case 'i': return "Histogram";
    case 'j': return "User Data Histogram";
    case 'o': return "FTIR Spectrum";
    default: return "";
  }
}

Str255 classText(SInt16 imageClass) {
  switch (imageClass) {
    case 11: return "I-V Spectrum";
    case 12: return "Force Curve";
    case 13: return "Scope Data";
    case 14: return "Line Scan";
    case 21: return "Spot Profile";
    default: return "";
  }
}

void putRightAligned(const Str255& s) {
  const SInt32 pad = std::min<SInt32>(std::max<SInt32>(columnWidth() - s.length(), 0), 32);
  for (SInt32 i = 0; i < pad; ++i) Putchar(' ');
  Putstring(s);
}

// Line i of the profile-like kinds. A profile across a Fourier transform
// counts its frequencies from the centre and adds the log10 of the amplitude
// its grey level stands for, and the amplitude itself.
void putPlotLine(SInt32 i) {
  const PicInfo* p = Info;
  const double xs = Plotxscale > 0 ? Plotxscale : 1.0;
  double x = double(i) / xs;
  if (p->isFFT && !Plotisuserdata) x -= std::fabs(double(std::max<SInt32>(Plotcount - 1, 0)) / xs) * 0.5;
  if (Plothasxoffset()) x += p->PlotXOffset;
  const double y = Plotdata[size_t(i)];
  Putreal(x, columnWidth(), Exprecx);
  Putextab();
  Putreal(y, columnWidth(), Exprecz);
  if (p->isFFT) {
    const double lo = p->PowerLogMin, hi = p->PowerLogMax;
    const double l = (lo + (hi - lo) * ((y - 1) / 253.0)) * 0.5 / std::log(10.0);
    Putextab();
    Putreal(l, columnWidth(), Exprecz);
    Putextab();
    Putreal(std::exp(l * std::log(10.0)), columnWidth(), 0);
  }
  Putchar(kCr);
}

// Line i of the FFT ('f') or autocorrelation ('h') of a profile.
void putProfilePlotLine(char kind, SInt32 i) {
  const bool fft = kind == 'f';
  const double xs = fft ? Fftplotxscale : Acplotxscale;
  Putreal(double(i) / (xs > 0 ? xs : 1.0), columnWidth(), Exprecx);
  Putextab();
  Putreal((fft ? Fftplotdata : Acplotdata)[size_t(i)], columnWidth(), Exprecz);
  Putchar(kCr);
}

void putCalibLine(SInt32 i) { Putreal(Cvalue[i], Infowidth, 3); }

// Line i of a histogram plot's own counts.
void putUserHistLine(SInt32 i) {
  const PicInfo* p = Info;
  Putreal((i + p->UserHistFirst) * p->UserHistWidth, columnWidth(), Exprecx);
  Putextab();
  Putreal(p->UserHistCounts[size_t(i)], columnWidth(), Exprecz);
  Putchar(kCr);
}

// The FFT ('f') or autocorrelation ('h') of a profile, with its header, in the text buffer.
void convertProfilePlot(char kind) {
  Textbufsize = 0;
  Setplotunitsandprec(kind);
  Doexportheader(false, kind);
  for (SInt32 i = 0, n = Getplotcount(kind); i < n; ++i) putProfilePlotLine(kind, i);
}

std::string bufferText() { return Textbufp && Textbufsize > 0 ? std::string(Textbufp, size_t(Textbufsize)) : ""; }

}  // namespace

void Putextab() {
  if (ExTabColumns) Puttab();
}

void Doexportheader(bool threecolumns, char kind) {
  const PicInfo* p = Info;
  if (ExShowHeader) {
    Putstring("File: ");
    Putstring(Str255(p->SourceFile.name));
    Putchar(kCr);
    if (p->ImageClass == 23 && p->UserHistCounts.size() > 1) {
      Putstring("Type: ");
      Putstring(p->UserHistLabel);
      Putchar(kCr);
    } else if (isPlotKind(kind) && (kind != 'j' || plotWindowHistogram(kind))) {
      Putstring("Type: ");
      Putstring(typeText(kind));
      if (p->isFFT) Putstring(" (FFT)");
      Putchar(kCr);
    } else if ((p->ImageClass >= 11 && p->ImageClass <= 15) || p->ImageClass == 21 || p->ImageClass == 23) {
      Putstring("Type: ");
      Putstring(classText(p->ImageClass));
      Putchar(kCr);
      // Force curves and scope traces say which signal they hold.
      if (p->ImageClass == 12 || p->ImageClass == 13) {
        Putstring("Data: ");
        Putstring(Str255(p->Instrument.DataType));
        Putchar(kCr);
      }
    }
    if (p->Instrument.Date.length() > 0) {
      Putstring("Date: ");
      Putstring(Str255(p->Instrument.Date));
      Putchar(kCr);
    }
    Putstring("Comm: ");
    if (p->FileComment.length() == 0 || p->FileComment.view() == "Not found") Putchar(kEnDash);
    else Putstring(Str255(p->FileComment));
    Putchar(kCr);
    Putchar(kCr);
  }
  if (ExShowColTitles) {
    // The FFT plot keeps units of its own; the profile plot's stay as they are.
    const bool fft = kind == 'f';
    const Linescanrec* r = kind == 'X' || kind == 'm' ? exportRecord : nullptr;
    const Str255 xu = kind == 'c' ? Str255("V") : r ? Str255(r->Xunit) : Str255(fft ? Fftplotxunits : Plotxunits);
    const Str255 yu = kind == 'c' ? Str255("I") : r ? Str255(r->Yunit) : Str255(fft ? Fftplotyunits : Plotyunits);
    putRightAligned(xu);
    Putextab();
    putRightAligned(yu);
    if (threecolumns) {
      Putextab();
      putRightAligned(yu);
    } else if (p->isFFT && profileLike(kind)) {
      Putextab();
      putRightAligned("log10");
      Putextab();
      putRightAligned("value");
    }
    Putchar(kCr);
  }
  if (ExBlankLine) Putchar(kCr);
}

void Setplotunitsandprec(char kind) {
  Export3columns = false;
  exportRecord = nullptr;
  // A plot image that the plot window no longer shows reads its values
  // back from the line-scan ring.
  if ((kind == 'X' && plotImageClass(Info->ImageClass) && Info->Title.view() != Plottitle.view()) || kind == 'm') {
    exportRecord = Findlinescandata();
    Export3columns = exportRecord && exportRecord->Twocurves;
  }
  if (kind == 'j' && !plotWindowHistogram(kind)) {
    // The columns of a histogram plot: its quantity and the counts.
    Plotxunits = Str11(Info->UserHistLabel.view().substr(0, Info->UserHistLabel.view().find(' ')));
    Plotyunits = "count";
  }
  if (ExFixedPrec) {
    Exprecx = Exprecz = ExPrec;
    return;
  }
  // An image that is a plot shows the plot's decimals; the user's display
  // precisions stay as they are.
  const PicInfo* p = Info;
  const bool plotImage = kind == 'X' && ((p->ImageClass >= 11 && p->ImageClass <= 15) || p->ImageClass == 21 ||
                                         p->ImageClass == 23);
  const bool ownPlot = plotImage && p->Title.view() == Plottitle.view();
  switch (kind) {
    case 'c':
      Exprecx = Exprecz = 3;
      break;
    case 'f':
      Exprecx = SInt16(Fftplotprecx + 2);
      Exprecz = SInt16(Fftplotprecz + 2);
      break;
    case 'h':
      Exprecx = SInt16(Acplotprecx + 2);
      Exprecz = SInt16(Acplotprecz + 2);
      break;
    default:
      Exprecx = SInt16((ownPlot ? Plotprecx : Precx) + 2);
      Exprecz = SInt16((ownPlot ? Plotprecz : Precz) + 2);
      break;
  }
}

SInt16 Getplotcount(char kind) {
  if ((kind == 'X' || kind == 'm') && exportRecord) return SInt16(std::clamp<SInt32>(exportRecord->Count, 0, kLinescanPoints));
  switch (kind) {
    case 'c': return SInt16(stsCount());
    case 'm': return 0;
    case 'X': case 'Z': case 'g': case 'i': case 'o': return SInt16(std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints));
    case '_': return 256;
    case 'j':
      if (plotWindowHistogram(kind)) return SInt16(std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints));
      return SInt16(Info->UserHistCounts.size());
    case 'f': return SInt16(std::clamp<SInt32>(Fftplotcount, 0, std::min<SInt32>(SInt32(Fftplotdata.size()), 32767)));
    case 'h': return SInt16(std::clamp<SInt32>(Acplotcount, 0, std::min<SInt32>(SInt32(Acplotdata.size()), 32767)));
    default: return 0;  // data of windows the program does not make
  }
}

char Plotkindchar(WindowPtr w) {
  if (!w) return 0;
  if (w == Profilefftwindow) return 'f';
  if (w == Profileacwindow) return 'h';
  if (w != Plotwindow) return 0;
  switch (GetWindowKind(w)) {
    case 90: return 'Z';
    case 95: return '_';
    case 103: return 'g';
    case 105: return 'i';
    case 106: return 'j';
    case 111: return 'o';
    default: return 'Z';
  }
}

void Convertplottotext() {
  char kind = Plotkindchar(Plotwindow);
  if (!profileLike(kind)) kind = 'Z';
  Textbufsize = 0;
  Setplotunitsandprec(kind);
  Doexportheader(false, kind);
  for (SInt32 i = 0, n = Getplotcount(kind); i < n; ++i) putPlotLine(i);
}

void Convertststotext() {
  Textbufsize = 0;
  Setplotunitsandprec('c');
  Doexportheader(false, 'c');
  const SInt32 n = stsCount();
  if (n == 0) return;
  // The bias grows by the step from line to line, in single precision.
  single bias = Info->Sts->startv;
  for (SInt32 i = 0; i < n; ++i) {
    putStsLine(i, bias);
    bias += Info->Sts->xstep;
  }
}

void Convertffttotext() { convertProfilePlot('f'); }

void Convertactotext() { convertProfilePlot('h'); }

void Convertfrontplottotext() {
  const WindowPtr front = Frontdocument();
  if (front && Stsplotwindow && front == Stsplotwindow) Convertststotext();
  else if (front && front == Profilefftwindow && Isprofileplotwindow(front)) Convertffttotext();
  else if (front && front == Profileacwindow && Isprofileplotwindow(front)) Convertactotext();
  else Convertplottotext();
}

void Convertcalibcurvetotext() {
  Textbufsize = 0;
  for (SInt32 i = 0; i < 256; ++i) {
    putCalibLine(i);
    if (i < 255) Putchar(kCr);
  }
}

void Converthistototext() {
  Textbufsize = 0;
  const PicInfo* p = Info;
  // A linear calibration with a negative slope runs backwards.
  const bool inverting = p->DensityFunction == 0 && p->NCoefficients >= 2 && p->Coefficients[1] < 0;
  for (SInt32 k = 0; k < 256; ++k) {
    Putlong(Histogram[inverting ? 255 - k : k], 1);
    if (k < 255) Putchar(kCr);
  }
}

void Exportplottotext(const FSSpec& file, char kind) {
  FInfo info;
  const OSErr found = FSpGetFInfo(&file, &info);
  if (found == noErr && Getfiletype(file) != Textost) {
    Typemismatch(Str255(file.name));
    return;
  }
  if (found != noErr && found != fnfErr) {
    Checkio(found);
    return;
  }
  Showwatch();
  Setplotunitsandprec(kind);
  Textbufsize = 0;
  Doexportheader(Export3columns, kind);
  std::string text = bufferText();
  const SInt16 n = Getplotcount(kind);
  if (n == 0) {
    text += kCr;
    text += "<< error >>";
  }
  // A line at a time: the file has no limit of the text buffer.
  for (SInt32 i = 0; i < n; ++i) {
    Textbufsize = 0;
    if (kind == '_') {
      putCalibLine(i);
      if (i < 255) Putchar(kCr);
    } else if (kind == 'j' && !plotWindowHistogram(kind)) {
      putUserHistLine(i);
    } else if (kind == 'f' || kind == 'h') {
      putProfilePlotLine(kind, i);
    } else if (kind == 'c') {
      putStsLine(i, double(Info->Sts->startv) + double(i) * Info->Sts->xstep);
    } else if (exportRecord && (kind == 'X' || kind == 'm')) {
      putRecordLine(*exportRecord, i);
    } else {
      putPlotLine(i);
    }
    text += bufferText();
  }
  Textbufsize = 0;
  // On disk, text is in the desktop's encoding and line ends.
  Err = Writereplacing(file, TextToDisk(text), Vireziz, Textost);
  if (Err != noErr) Checkio(Err);
}

void Exportplotvalues() {
  if (!Plotwindow || Plotcount <= 0) {
    Beep();
    return;
  }
  Str255 name = Plottitle;
  name += " (PlotVals)";
  FSSpec spec;
  if (!Asktextfile(name, "Export plot values as:", spec)) return;
  Exportplottotext(spec, 'Z');
  if (Err == noErr) Sessionlog("Export Plot Values");
}
