#include "importers/nanoscopeforce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <new>
#include <string>
#include <vector>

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
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "measure/units.h"
#include "plots/lineprofiles.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "base/strings.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kMaxCurveBytes = 8192;
constexpr SInt16 kMaxCurves = 10;

Str255 quoted() { return Str255("\"") + Str255(Natostr(FileSpec.name)) + Str255("\""); }

SInt32 rounded(double v) {
  if (!(std::fabs(v) < 2e9)) return 0;
  return Roundaway(v);
}

bool missing(const Str255& s) { return s.view() == kNotfound; }
template <int N>
PStr<N> cut(const Str255& s) { return PStr<N>(s.view().substr(0, N)); }

SInt32 version() {
  const Str255 v = Getstrafter("Version:", 0);
  if (missing(v) || v.view().size() < 9) return 0;
  SInt32 n = 0;
  Gpcstrtonum(Extractstr(v, 3, 6), n);
  return n;
}

Str255 dateText(const Str255& d) {
  Str255 r = Extractstr(d, 21, 23);
  r += Extractstr(d, 17, 20);
  r += Extractstr(d, 26, 27);
  r += "  ";
  r += Extractstr(d, 1, 5);
  return Str255(r.view().substr(0, 31));
}

struct Curve {
  std::vector<SInt16> samples;  // 2 N: retract, then approach
  SInt32 n = 0;
  double scale = 1;
};

void half(const Curve& c, bool retract) {
  const SInt32 first = retract ? 0 : c.n;
  Plotcount = c.n;
  for (SInt32 i = 0; i < c.n; ++i) {
    const double v = c.samples[size_t(first + i)] * c.scale;
    Plotdata[size_t(i)] = std::isfinite(v) ? single(v) : 0.0f;
  }
}

// The length unit of a sensitivity given per volt ("@Sens. Zsens: V 35.88
// nm/V" gives "nm"); empty when the file gives it otherwise or not at all.
Str11 sensitivityUnit(const char* key) {
  if (Getstrafter(key, 0).view() == kNotfound) return Str11();
  double v = 0, second = 0;
  Str11 unit;
  Get2realsandunit(key, 0, v, unit, second);
  const std::string_view u = unit.view();
  if (!u.ends_with("/V") || u.size() < 3) return Str11();
  return Str11(u.substr(0, u.size() - 2));
}

// The sensitivity that the Z scale line of the section at line p names:
// 1 with its factor and unit when the file gives it per volt, 2 when the
// file gives it without a unit, 0 when the line names none the file has.
int namedSensitivity(SInt16 p, double& factor, Str11& unit) {
  const Str255 line = Getstrafter("Z scale: V", p);
  const std::string_view v = line.view();
  const size_t open = v.find('['), close = v.find(']');
  if (open == v.npos || close == v.npos || close <= open + 1) return 0;
  const Str255 key = Str255("@") + Str255(v.substr(open + 1, close - open - 1)) + Str255(": V");
  if (Getstrafter(key, 0).view() == kNotfound) return 0;
  double value = 0, second = 0;
  Str11 given;
  Get2realsandunit(key, 0, value, given, second);
  const std::string_view g = given.view();
  if (g.empty()) return 2;
  if (!g.ends_with("/V") || g.size() < 3 || !std::isfinite(value) || value == 0) return 0;
  factor = value;
  unit = Str11(g.substr(0, g.size() - 2));
  return 1;
}

// Force curves are written with these data types (the newer files say
// "AFM" or "STM" for a curve of that microscope); anything else may be
// scaled by rules this reader does not know.
bool forceDataType(std::string_view type) {
  for (const char* t : {"FORCE", "SCPAFM", "AFM", "STM"})
    if (type.find(t) != std::string_view::npos) return true;
  return false;
}

// The channel's own name, the quoted part of "Image Data:" ("Deflection
// Error"); the kind word when the line quotes none.
Str255 channelName(const Str255& imageData, const Str255& kind) {
  const std::string_view v = imageData.view();
  const size_t open = v.find('"'), close = open == v.npos ? v.npos : v.find('"', open + 1);
  if (close != v.npos && close > open + 1) return Str255(v.substr(open + 1, close - open - 1));
  return kind;
}

// One curve of the section at line p; false when it failed. `deflection`
// is set when the curve is one of the cantilever's deflection.
bool loadCurve(SInt16 index, SInt16 p, SInt32 ver, SInt32 headerLength, bool& deflection) {
  const Str255 type = Getstrafter("Data type:", p);
  // Said once for the file, not once for every curve of it.
  static bool cautioned = false;
  if (index == 1) cautioned = false;
  if (!forceDataType(type.view()) && !std::exchange(cautioned, true)) {
    Str255 what = missing(type) ? Str255(" gives no data type")
                                : Str255(" has the data type \"") + type + Str255("\"");
    Putcaution(Str255("Curve ") + Long2str(index) + Str255(" of line scan file ") + quoted() + what +
               Str255(", not one of a force curve (FORCE, SCPAFM, AFM or STM): its values may be scaled "
                      "wrongly. Proceed with caution."));
  }
  const SInt32 offset = rounded(Getrealafter("Data offset:", p));
  if (index == 1 && offset != headerLength)
    Putcaution(Str255("The data offset parameter read from scan file ") + quoted() +
               Str255(" is not what was expected. Proceed with caution."));
  SInt32 length = rounded(Getrealafter("Data length:", p));
  Curve c;
  c.n = std::clamp<SInt32>(rounded(Getrealafter("Samps/line:", p)), 0, 32767);
  if (4 * c.n != length) {
    Putcaution(Str255("The parameters read from file ") + quoted() +
               Str255(" are not consistent. Only some of the data will be loaded."));
    length = 4 * c.n;
  }
  if (length > kMaxCurveBytes) {
    Putmessage(Str255("The force curve data read from file ") + quoted() + Str255(" exceeds the limit of ") +
               Long2str(kMaxCurveBytes) + Str255(" bytes. The data will not be loaded."));
    return false;
  }
  if (c.n < 1) return false;
  // A curve that cannot be read whole is refused rather than plotted from
  // whatever the buffer held before.
  std::vector<UInt8> bytes(static_cast<size_t>(length));
  SInt32 fileLength = 0;
  const SInt32 got = offset >= 0 ? Readfilebytes(FileSpec, offset, bytes.data(), length, "force curve", &fileLength) : -1;
  if (got < 0) return false;
  if (got != length) {
    Putmessage(Str255("Error reading force curve data from file ") + quoted() + Str255("."));
    return false;
  }
  c.samples.resize(size_t(2 * c.n));
  for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = Int16at(bytes.data() + 2 * i);

  PicInfo* const kept = Info;
  std::unique_ptr<PicInfo> temp(new (std::nothrow) PicInfo);
  if (!temp) {
    Putmessage("Not enough memory to store scan parameters.");
    return false;
  }
  Cloneinfo(NoInfo, temp.get());
  PicInfo* t = temp.get();
  Info = t;
  t->Title = cut<31>(Str255(Natostr(FileSpec.name)));
  t->OrvFormat = kFormatNanoscope3;
  t->ImageClass = 12;
  t->Instrument.VersionNumber = SInt16(std::clamp<SInt32>(ver, -32768, 32767));
  t->Instrument.VersionText = Realtostring(ver / 100.0, 4, 2);
  t->isSPM = false;
  t->Instrument.OperatingMode = cut<31>(Getstrafter("Operating mode:", 0));
  t->Instrument.AFMMode = cut<31>(Getstrafter("AFM mode:", 0));
  t->Instrument.DataType = cut<31>(type);
  t->Instrument.ScanRate = Getrealafter("Scan rate:", 0);
  t->Instrument.Note = Getstrafter("Note:", 0);
  t->Instrument.Date = cut<31>(dateText(Getstrafter("Date:", 0)));
  Str255 kindName = Getstrafter("Image Data:", p);
  const Str255 imageData = kindName;
  double xscale = 1;
  Str11 xunit = "nm";
  Str11 zunit;
  if (ver <= 423) {
    const double za = Getrealafter("Z atten.:", 0), ds = Getrealafter("Detect sens.:", 0);
    const double zs = Getrealafter("Z sensitivity:", 0), is = Getrealafter("In sensitivity:", 0);
    const double zm = Getrealafter("Z max:", 0), im = Getrealafter("In1 max:", 0);
    const double size = Getrealafter("Scan Size:", p);
    const double span = za * size * std::ldexp(1.0, -16) * zm * std::ldexp(1.0, -15) * zs;
    xscale = span != 0 ? c.n / span : 1;
    c.scale = ds != 0 ? std::ldexp(1.0, -15) * im * is / ds : 0;
    Setdatatypeparams(kindName);
    zunit = Setzunit(Nanodatatype);
    if (Nanodatatype == 0) zunit = "nm";
  } else {
    double zsens = Getrealafter("@Sens. Zscan: V", 0);
    if (zsens == 0) zsens = Getrealafter("@Sens. Zsens: V", 0);
    if (zsens == 0) zsens = 1;
    double vper = 0, ramp = 0;
    // The ramp the curve ran over: the ramp channel's own size where the
    // file gives it (newer files), else the Z scan size.
    Str11 rampUnit;
    Getvperlsbandunit("Ramp size Zsweep: V", 0, vper, ramp, rampUnit);
    if (ramp == 0) Getvperlsbandunit("@Z scan size: V", p, vper, ramp, zunit);
    xscale = zsens * ramp != 0 ? c.n / (zsens * ramp) : 1;
    // The ramp's length unit is the Z sensitivity's ("nm/V").
    const Str11 perVolt = sensitivityUnit("@Sens. Zscan: V").empty() ? sensitivityUnit("@Sens. Zsens: V")
                                                                      : sensitivityUnit("@Sens. Zscan: V");
    if (!perVolt.empty()) {
      xunit = perVolt;
    } else {
      const Str255 size = Getstrafter("Scan size:", 0);
      xunit = Str11(size.view().size() >= 2 ? size.view().substr(size.view().size() - 2) : size.view());
    }
    Setdatatypeparams(kindName);
    double hard = 0;
    Getvperlsbandunit("Z scale: V", p, vper, hard, zunit);
    c.scale = vper;
    // The sensitivity the curve's Z scale line names ("[Sens. ZsensSens]"
    // of a height sensor): given per volt it converts the volts; given
    // without a unit it converts nothing.
    double named = 0;
    Str11 namedUnit;
    const int rule = namedSensitivity(p, named, namedUnit);
    if (rule == 1) {
      c.scale = vper * named;
      zunit = namedUnit;
    } else if (rule == 2) {
    } else if (Nanodatatype == 5) {
      c.scale = zsens * vper;
      zunit = "nm";
    } else if (Nanodatatype == 8) {
      // A capacitance curve runs over its bias ramp, in the ramp's unit.
      double begin = 0, end = 0, lsb = 0;
      Str11 unit;
      Getvperlsbandunit(":Ramp Begin:", p, lsb, begin, unit);
      Getvperlsbandunit(":Ramp End:", p, lsb, end, unit);
      if (unit.length() > 0) xunit = unit;
      if (std::isfinite(begin) && std::isfinite(end)) {
        t->PlotXOffset = begin;
        t->RampSize = end - begin;
      }
    }
  }
  if (!std::isfinite(xscale) || xscale == 0) xscale = 1;
  t->XYUnit = xunit;
  t->ZUnit = Str15(zunit.view());
  t->XScale = t->YScale = xscale;
  t->ScanSizeX = single(c.n / xscale);
  // The unit check may rename the unit; the samples are scaled in the
  // unit the file gives, so that one stays.
  const Str15 readUnit = t->ZUnit;
  Checkunits();
  t->ZUnit = readUnit;
  if (std::fabs(c.scale) < 0.00001 && t->ZUnit.view() == "V") {
    c.scale *= 1000;
    t->ZUnit = "mV";
  }
  t->SourceFile = FileSpec;
  t->SpatiallyCalibrated = true;
  t->DensityFunction = 0;

  t->HeightLabel = cut<31>(kindName);
  const bool both = DispApproachFC && DispRetractFC;
  half(c, DispRetractFC);
  if (ver > 423 && Nanodatatype == 8) Setuprampplot(ForceCurveWidth, ForceCurveHeight);
  else Setuplinescanplot(ForceCurveWidth, ForceCurveHeight);
  const SInt32 kept1025 = std::min<SInt32>(c.n, 1025);
  std::copy(Plotdata.begin(), Plotdata.begin() + kept1025, Tempplotdata.begin());
  if (both) {
    half(c, false);
    Plotsecondprofile();
  }
  const bool wasOrv = ORVwindow;
  ORVwindow = true;
  // The file, the channel and its unit; where that does not fit a title's 31
  // characters the channel and unit come first, since the curves of one file
  // share its name.
  deflection = Nanodatatype == 2;
  Str255 channel = channelName(imageData, kindName);
  if (!t->ZUnit.empty()) channel += Str255(" (") + Str255(t->ZUnit.view()) + Str255(")");
  const Str255 file(Natostr(FileSpec.name));
  const Str255 title = file.length() + 1 + channel.length() <= MaxTitle ? file + Str255(" ") + channel
                                                                      : channel + Str255(" ") + file;
  if (Plotwindow) SelectWindow(Plotwindow);
  if (!Plotwindow || !Duplicateplotwindow(title)) {
    if (Plotwindow) Closeawindow(Plotwindow);
    Putmessage("Not enough memory to display force curve.");
    Info = kept;
    ORVwindow = wasOrv;
    return false;
  }
  Closeawindow(Plotwindow);
  PicInfo* img = Info;
  const single actualRange = single(Actualplotmax - Actualplotmin);
  img->OrvFormat = t->OrvFormat;
  img->ImageClass = t->ImageClass;
  img->Instrument = t->Instrument;
  img->isSPM = false;
  img->XYUnit = t->XYUnit;
  img->ZUnit = t->ZUnit;
  img->ScanSizeX = t->ScanSizeX;
  img->HeightLabel = t->HeightLabel;
  img->PlotXOffset = t->PlotXOffset;
  img->RampSize = t->RampSize;
  img->SourceFile = t->SourceFile;
  img->SpatiallyCalibrated = true;
  img->DensityFunction = 0;
  img->Title = cut<31>(title);
  img->XScale = Tempxscale;
  img->YScale = Tempyscale;
  img->Instrument.Bias = t->PlotAxisValues[0];
  img->Instrument.Setpoint = t->PlotAxisValues[1];
  img->ScanSizeY = actualRange;
  img->PlotPrecision[0] = Plotprecx;
  img->PlotPrecision[1] = Plotprecz;
  img->PlotPrecision[2] = Plotprecz;
  img->Changes = false;
  Orvscaninfoptr[index] = img;
  Staggerspmimage(index);
  // The main curve again for the ring, the other half as its second curve.
  if (both) {
    std::copy(Plotdata.begin(), Plotdata.begin() + kept1025, Tempplotdata.begin());
    half(c, true);
  }
  Savelinescandata(both);
  ORVwindow = wasOrv;
  if (!Browsing) Sessionlog("Load NanoScope");
  return true;
}

}  // namespace

bool Opennanolinescan(int) {
  ImageIsLoaded = false;
  const SInt32 count = Readheaderbytes(FileSpec, 262144, "force curve");
  if (count < 0) return false;
  Numbytes = count;
  Paramfspec = FileSpec;
  Convertcharstostrs(std::min(count + 1, kCharbufferText));
  if (Fileisnotforcefile()) {
    Putmessage(Str255("The header of file ") + quoted() + Str255(" is corrupt. The force curve will not be loaded."));
    return false;
  }
  const SInt32 ver = version();
  SInt32 headerLength = 0;
  Gpcstrtonum(Getstrafter("Data length:", 0), headerLength);
  const Str255 key = ver <= 423 ? "Force image list" : "force image list";
  SInt16 last = 0, start = 0, front = 0;
  for (SInt16 i = 1; i <= kMaxCurves; ++i) {
    const SInt16 p = Findspecificstrpos(key, start);
    if (p == 0) break;
    Orvscaninfoptr[i] = NoInfo;
    bool deflection = false;
    if (!loadCurve(i, p, ver, headerLength, deflection)) break;
    if (deflection && front == 0) front = i;
    last = i;
    if (Browsing) break;
    start = p;
  }
  // The deflection curve is the one looked at; a height sensor's curve is
  // mostly its straight ramp.
  if (front > 0 && front < last && Orvscaninfoptr[front] && Orvscaninfoptr[front] != NoInfo &&
      Orvscaninfoptr[front]->Wptr) {
    Info = Orvscaninfoptr[front];
    SelectWindow(Info->Wptr);
  }
  Stackorvimages(1, last);
  ImageIsLoaded = last > 0;
  return ImageIsLoaded;
}
