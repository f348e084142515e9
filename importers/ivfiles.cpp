/*
 * Turns a current-voltage spectrum from a binary ".IV" or a text ".CUR" file into an image window
 * that shows its plot. The suffix picks the reader, which checks the file, fills the shared
 * Plotdata and Plotcount and describes the spectrum in a temporary record. Only then may
 * showspectrum run: it makes that record current, draws the plot, copies it into an image window
 * and moves the description to the copy's record. The temporary record dies with the reader, so
 * Info must no longer point to it by then.
 */
#include "importers/ivfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "state/activity.h"
#include "display/closing.h"
#include "base/filetypes.h"
#include "fileio/identify/formattable.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "importers/headertext/readershared.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "platform/windows/windows.h"
#include "text/textwindows.h"

namespace {

// The header fields are read from the first 400 bytes, while the samples start at byte 837. The
// last limit is 256 Kb, the figure its message names.
constexpr SInt32 kIvheader = 400;
constexpr SInt32 kIvdata = 837;
constexpr SInt32 kCurmaxbytes = 262144;

Str255 quoted(const FSSpec& f) { return Str255("\"") + Str255(Natostr(f.name)) + Str255("\""); }

// The negated test also catches NaN: this and magnitudes from 32767 up give 0, so the result fits
// the 16-bit field it is cast to.
SInt32 rounded(double v) {
  if (!(std::fabs(v) < 32767)) return 0;
  return Roundaway(v);
}

single finiteValue(double v) { return std::isfinite(v) ? single(v) : 0.0f; }

// The length-prefixed text at offset of the first 200 header bytes.
Str255 headertext(const UInt8* head, SInt32 at) {
  // The length byte comes from the file, so it is cut to what is left of the 200 bytes: at offset
  // 93 at most 106 characters are read.
  const SInt32 n = std::min<SInt32>(head[at], 200 - at - 1);
  std::string s;
  for (SInt32 i = 0; i < n; ++i) s += char(head[at + 1 + i]);
  return Str255(s);
}

// What both readers set in the record that describes the spectrum.
void describe(PicInfo* p, const FSSpec& file, SInt32 format, double pointsPerUnit, const Str11& xunit,
              const Str11& yunit) {
  p->Title = Str31(Str255(Natostr(file.name)).view().substr(0, 31));
  p->OrvFormat = format;
  p->ImageClass = 11;
  p->SourceFile = file;
  p->isSPM = false;
  p->SpatiallyCalibrated = true;
  p->DensityFunction = 0;
  p->XScale = pointsPerUnit;
  p->XYUnit = xunit;
  p->ZUnit = Str15(yunit.view());
}

// Plotdata (Plotcount points) through the spectroscopy options into the plot
// window, and the plot into an image window titled with the file name.
bool showspectrum(PicInfo* temp, PicInfo* kept, const FSSpec& file, double xoffset, double xstep) {
  // The plot is set up with the temporary record as the current one; the failure path below puts
  // the kept record back.
  Info = temp;
  // The bias axis starts at the first point's bias.
  temp->PlotXOffset = xoffset;
  const bool wasOrv = ORVwindow;
  // The copy takes the plot's pixels from the screen: the plot is drawn on
  // it, its copy made off screen.
  ORVwindow = false;
  Applyivoptions(xoffset, xstep);
  Setupivplot();
  ORVwindow = true;
  const Str255 title(Str255(Natostr(file.name)).view().substr(0, 31));
  if (Plotwindow) SelectWindow(Plotwindow);
  if (!Plotwindow || !Duplicateplotwindow(title)) {
    if (Plotwindow) Closeawindow(Plotwindow);
    ORVwindow = wasOrv;
    Info = kept;
    Putmessage("Not enough memory to display IV spectrum.");
    return false;
  }
  // Info is now the record of the copied image, no longer the temporary one, so the plot window
  // can be closed and the description carried over.
  PicInfo* p = Info;
  Closeawindow(Plotwindow);
  const double pointsPerUnit = temp->XScale;
  describe(p, file, temp->OrvFormat, pointsPerUnit, temp->XYUnit, Str11(temp->ZUnit.view().substr(0, 11)));
  p->Title = Str31(title.view());
  p->PlotXOffset = temp->PlotXOffset;
  p->Instrument = temp->Instrument;
  p->FileComment = temp->FileComment;
  // These replace the points-per-unit scale that describe has just set, so they must follow that
  // call.
  p->XScale = Tempxscale;
  p->YScale = Tempyscale;
  for (int i = 0; i < 3; ++i) p->PlotAxisValues[i] = temp->PlotAxisValues[i];
  p->PlotPrecision[0] = Plotprecx;
  p->PlotPrecision[1] = Plotprecz;
  p->PlotPrecision[2] = Plotprecz;
  p->Changes = false;
  if (!Browsing && !Batch && !Stacking) Movebacktohome();
  ORVwindow = wasOrv;
  return true;
}

// Gives null, after a message, when memory is short. The record starts as a clone of the current
// one, or of NoInfo when there is none, so the fields the readers leave alone still hold values.
std::unique_ptr<PicInfo> temporaryrecord() {
  std::unique_ptr<PicInfo> temp(new (std::nothrow) PicInfo);
  if (!temp) {
    Putmessage("Not enough memory to store IV spectrum parameters.");
    return nullptr;
  }
  Cloneinfo(Info ? Info : NoInfo, temp.get());
  return temp;
}

}  // namespace

// The checks go from the file's length through the header to the point count, and the samples are
// read before the temporary record is made, so a refusal up to there leaves Info as it was.
bool Openwatechivspec(const FSSpec& file) {
  UInt8 head[kIvheader];
  SInt32 length = 0;
  const SInt32 got = Readfilebytes(file, 0, head, kIvheader, "IV spectrum", &length);
  if (got < 0) return false;
  const Str255 readError = Str255("Error reading IV spectrum parameters from file ") + quoted(file) +
                           Str255(". \rNo idea why. Sorry.");
  if (length < kIvheader) {
    Putmessage(Str255("The IV spectrum file ") + quoted(file) + Str255(" is less than 400 bytes in size."));
    return false;
  }
  if (got != kIvheader) {
    Putmessage(readError);
    return false;
  }
  // The files come from the instrument's PC: little-endian whatever the
  // file read before set.
  const SInt32 n = Int16at(head);
  // Each sample is an 8-byte real: 100 points need at least 837 + 800 = 1637 bytes.
  if (n < 0 || SInt64(length) < SInt64(n) * 8 + kIvdata) {
    Putmessage(Str255("The size of the IV spectrum file ") + quoted(file) +
               Str255(" is not consistent with the parameters in the file header. The data will not be loaded."));
    return false;
  }
  SInt32 count = n;
  if (count > kIvmaxpoints) {
    Putmessage(Str255("The number of points in the IV spectrum of file \"") + Str255(Natostr(file.name)) +
               Str255("' exceeds the maximum of ") + Long2str(kIvmaxpoints) + Str255(". The data will be truncated."));
    count = kIvmaxpoints;
  }
  const double x0 = Real64at(head + 276), dx = Real64at(head + 292);
  // The header values at 338 and 346 are times; the first is the time a point.
  const double t1 = Real64at(head + 338);
  const Str255 a = headertext(head, 12), b = headertext(head, 93);
  // The spare byte keeps the buffer from being empty when the count is 0.
  std::vector<UInt8> data(size_t(count) * 8 + 1);
  if (count > 0 && Readfilebytes(file, kIvdata, data.data(), count * 8, "IV spectrum") != count * 8) {
    Putmessage(Str255("Error reading IV spectrum data from file ") + quoted(file) + Str255(". \rNo idea why. Sorry."));
    return false;
  }
  PicInfo* const kept = Info;
  std::unique_ptr<PicInfo> temp = temporaryrecord();
  if (!temp) return false;
  SInt32 f = 1;
  // With the Option key, f neighbouring samples are averaged into one plotted point. A count of
  // 450 gives f = 4 and 112 points, and the last 2 samples are left out.
  if ((OptionKeyWasDown || Optionkeydown()) && count > 100) f = count / 100;
  const bool stepped = dx != 0 && std::isfinite(dx);
  // A step of 5 mV gives 200 points per volt, or 50 when f is 4. A step that is zero or not finite
  // gives a scale of 1.
  describe(temp.get(), file, kFormatWatech, stepped ? (1000 / dx) / f : 1.0, "V", "nA");
  temp->Instrument.TimePerPoint = SInt16(rounded(t1));
  // The text at offset 93 is preferred; the one at 12 serves when that is empty.
  temp->FileComment = !b.empty() ? b : a;
  temp->Instrument.Note = temp->FileComment;
  temp->Instrument.Date = "";
  Plotcount = count / f;
  for (SInt32 i = 0; i < Plotcount; ++i) {
    double sum = 0;
    for (SInt32 j = 0; j < f; ++j) sum += Real64at(data.data() + size_t(i * f + j) * 8);
    Plotdata[size_t(i)] = finiteValue(sum / f / 1000);  // pA to nA
  }
  // The file's bias is in mV; the derivative is taken per volt of the
  // points as plotted (f file points each).
  const bool ok = showspectrum(temp.get(), kept, file, finiteValue(x0 / 1000), stepped ? dx / 1000 * f : 0);
  return ok;
}

bool Opendmespectrum(const FSSpec& file) {
  // Cleared first, so that a file refused before its data are read leaves no count from an earlier
  // plot.
  Plotcount = 0;
  UInt8 probe[1];
  SInt32 length = 0;
  // One byte is read just to learn the file's length, which is held against the limit before a
  // buffer of that size is made.
  if (Readfilebytes(file, 0, probe, 1, "IV spectrum", &length) < 0) return false;
  if (length > kCurmaxbytes) {
    Putmessage(Str255("The IV spectrum file ") + quoted(file) + Str255(" is larger than the ") + Long2str(256) +
               Str255(" Kb buffer allocated."));
    return false;
  }
  std::vector<UInt8> text(size_t(std::max<SInt32>(length, 0)) + 1);
  if (length > 0 && Readfilebytes(file, 0, text.data(), length, "IV spectrum") != length) {
    Putmessage(Str255("Error reading IV spectrum from file ") + quoted(file) + Str255(".\rNo idea why. Sorry."));
    return false;
  }
  // Lines end with a carriage return, a line feed or both.
  std::vector<std::string> lines;
  std::string line;
  for (SInt32 i = 0; i < length; ++i) {
    const char c = char(text[size_t(i)]);
    if (c == '\r' || c == '\n') {
      // A line feed right after a carriage return belongs to the line already ended; without this
      // test each such pair would add an empty line.
      if (c == '\n' && i > 0 && text[size_t(i - 1)] == '\r') continue;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.empty()) return false;
  std::string first = lines[0];
  while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) first.pop_back();
  if (first != ";I/V curve") {
    Putmessage(Str255("File ") + quoted(file) + Str255(" does not contain an IV spectrum."));
    return false;
  }
  Str11 xunit, yunit;
  size_t start = 1;
  // Takes the text after "[" without the line's last character, which stands for the closing
  // bracket: "[mV]" gives "mV". The size test keeps the unsigned subtraction from wrapping when
  // nothing follows the bracket.
  auto unit = [](const std::string& l) {
    const size_t at = l.find('[');
    if (at == std::string::npos || l.size() < at + 2) return Str11();
    return Str11(std::string_view(l).substr(at + 1, std::min<size_t>(l.size() - at - 2, 11)));
  };
  // The data start after the last line with a semicolon among the first 20, so other lines between
  // header lines are passed over too.
  for (size_t i = 1; i < std::min<size_t>(lines.size(), 20); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] != ';') continue;
    start = i + 1;
    if (l.compare(0, 3, ";1.") == 0) xunit = unit(l);
    if (l.compare(0, 3, ";2.") == 0) yunit = unit(l);
  }
  double x0 = 0, xlast = 0;
  SInt32 count = 0;
  for (size_t i = start; i < lines.size(); ++i) {
    const SInt32 k = SInt32(i - start);
    // Keeps the index within Plotdata; further lines are ignored.
    if (k >= kMaxPlotPoints) break;
    std::string l = lines[i];
    const size_t lead = l.find_first_not_of(' ');
    l.erase(0, lead == std::string::npos ? l.size() : lead);
    const size_t p = l.find(' ');
    // A line without a value pair holds its place as zero rather than a
    // value left from an earlier plot.
    if (p == std::string::npos) {
      Plotdata[size_t(k)] = 0;
      continue;
    }
    const double x = std::strtod(l.substr(0, p).c_str(), nullptr);
    const double y = std::strtod(l.c_str() + p, nullptr);
    if (k == 0) x0 = x;
    else xlast = x;
    Plotdata[size_t(k)] = finiteValue(y);
    // One past the last line with a pair: lines without one at the end add no points, while those
    // in between keep their places.
    count = k + 1;
  }
  Plotcount = count;
  // A plot needs two points.
  if (Plotcount < 2) {
    Putmessage(Str255("File ") + quoted(file) + Str255(" does not contain an IV spectrum."));
    return false;
  }
  // The step is the mean over the whole range: biases from -1 to 1 in 201 points give 2 / 200 =
  // 0.01, hence 100 points per unit.
  const double dx = Plotcount < 2 ? 1 : (xlast - x0) / (Plotcount - 1);
  PicInfo* const kept = Info;
  std::unique_ptr<PicInfo> temp = temporaryrecord();
  if (!temp) return false;
  const bool stepped = dx != 0 && std::isfinite(dx);
  describe(temp.get(), file, kFormatDme, stepped ? 1 / dx : 1.0, xunit, yunit);
  temp->FileComment = "";
  temp->Instrument.Date = "";
  const bool ok = showspectrum(temp.get(), kept, file, finiteValue(x0), stepped ? dx : 0);
  return ok;
}

bool Isivspectrumfile(const FSSpec& file) {
  return Filespechassuffix(file, ".IV") || Filespechassuffix(file, ".CUR");
}

// Whatever lacks the ".IV" suffix goes to the text reader, which refuses a file without the
// expected first line. Only a spectrum that was shown is logged.
bool Openivspectrumfile(const FSSpec& file) {
  const bool ok = Filespechassuffix(file, ".IV") ? Openwatechivspec(file) : Opendmespectrum(file);
  if (ok) Sessionlog("Load IV spectrum");
  return ok;
}
