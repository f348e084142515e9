// The older Omicron scanning-probe files (format 2): a scan is a set of
// numbered files of one folder, a big-endian binary parameter file, a data
// file of one or two unsigned 16-bit images (forward and backward), a
// friction (force) image file and a spectroscopy file of one spectrum per
// pixel. The open dispatch names them all from the opened file's name.
#include "importers/omicronspm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "text/logcontext.h"
#include "measure/resultstext.h"
#include "base/keys.h"
#include "state/activity.h"
#include "base/companion.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "plots/spectra.h"
#include "plots/stsservices.h"
#include "state/init.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kParamBytes = 412;  // the fields to 312 and the 100 bytes of texts after them
constexpr double kCurrentPerCount = 0.0016667;

Str255 quoted(const FSSpec& s) { return Str255("\"") + Str255(Natostr(s.name)) + Str255("\""); }

SInt32 be32(const UInt8* b) { return SInt32(UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | UInt32(b[3])); }
double realAt(const UInt8* b) {
  const UInt32 u = UInt32(be32(b));
  single f;
  std::memcpy(&f, &u, 4);
  return std::isfinite(f) ? double(f) : 0.0;
}
// The last two bytes of a word.
SInt16 shortAt(const UInt8* b) { return SInt16(UInt16(b[2] << 8 | b[3])); }

std::string nonzero(const UInt8* b, SInt32 n) {
  std::string s;
  for (SInt32 i = 0; i < n; ++i)
    if (b[i]) s.push_back(char(b[i]));
  return s;
}

// The scan's number as the opened file's name gives it after its label.
Str31 fileNumber() {
  const std::string name(FileSpec.name.view());
  for (const Str31* label : {&Imageidstr, &Frictionidstr, &Paramidstr, &Spectraidstr}) {
    if (label->empty()) continue;
    const std::string l(label->view());
    const size_t at = name.find(l);
    if (at == std::string::npos) continue;
    const size_t from = at + l.size();
    size_t e = from;
    while (e < name.size() && std::isdigit(static_cast<unsigned char>(name[e]))) ++e;
    if (e > from) return Str31(name.substr(from, e - from));
  }
  return Str31();
}

struct Scan {
  UInt8 p[kParamBytes] = {};
  SInt32 width = 0, height = 0, points = 0;
  bool wantSpectra = false;
};

// The record of the image just imported, as channel k (0 for a file of
// one image, 1 and 2 for the two of a pair).
void setInfo(Scan& s, SInt16 k, const Importcontext& ctx) {
  PicInfo* r = Info;
  const UInt8* p = s.p;
  r->ImageClass = Hasfrictionid ? 4 : 2;
  r->isSPM = true;
  r->SourceFile = FileSpec;
  r->ScanSizeX = single(realAt(p + 12));
  r->ScanSizeY = single(realAt(p + 16));
  r->ScanStepX = single(realAt(p + 20));
  r->ScanStepY = single(realAt(p + 24));
  r->ScanPoints = SInt16(s.width);
  r->ScanLines = SInt16(s.height);
  r->Instrument.Rotation = single(realAt(p + 36));
  const SInt32 ch = std::clamp<SInt32>(k, 0, 2);
  r->Instrument.Bias = single(realAt(p + 112 + 4 * ch));
  r->Instrument.Current = single(realAt(p + 132 + 4 * ch));
  s.points = shortAt(p + 164);
  r->hasSTS = s.points > 1 && k <= 1;
  s.wantSpectra = s.points > 1 && !Browsing && !Batch && !Stacking;
  if (s.points > kMaxStsPoints) {
    Putmessage(Str255("The STS spectra have ") + Long2str(s.points) + Str255(" data points (max = ") +
               Long2str(kMaxStsPoints) + Str255(").\r\rThe STS data will not be loaded."));
    s.wantSpectra = false;
    r->hasSTS = false;
  }
  if (k >= 1) {
    char t[40];
    if (realAt(p + 116) != realAt(p + 120)) {
      std::snprintf(t, sizeof t, " V=%4.2f", double(r->Instrument.Bias));
    } else if (realAt(p + 136) != realAt(p + 140)) {
      std::snprintf(t, sizeof t, " I=%4.2f", double(r->Instrument.Current));
    } else {
      std::snprintf(t, sizeof t, "%s", k == 1 ? " >>>" : " <<<");
    }
    r->Title = Str31((Str255(r->Title) + Str255(t)).view().substr(0, 31));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  r->Instrument.Value = 0;
  r->Instrument.ScanRate = shortAt(p + 232);
  r->Instrument.TimePerPoint = shortAt(p + 248);
  r->Instrument.ScanNumber = Str255(fileNumber());
  r->Instrument.Date = Str31(nonzero(p + 312, 16).substr(0, 31));
  r->Instrument.Note = Str255(nonzero(p + 332, 48));
  r->FileComment = r->Instrument.Note;
  Commentstr = r->Instrument.Note + Str255("\r") + Str255(r->Instrument.Date);
  if (r->ScanSizeX == 0 || r->ScanSizeY == 0) {
    Putmessage(Str255("Error reading STM parameters from file ") + quoted(Paramfspec) +
               Str255(".\r\rImage scale cannot be determined."));
    SOK = false;
    Donocalib();
    return;
  }
  r->XYUnit = "\x81";  // Å
  double perCount = realAt(p + 48);
  Str255 unit = "\x81";
  if (Hasfrictionid) {
    UInt8 force[80] = {};
    if (Readfilebytes(Paramfspec, 512, force, 80, "AFM parameter") < 0) {
      Donocalib();
      return;
    }
    const double a = realAt(force + 52), b = realAt(force + 56);
    perCount = a != 0 && b != 0 ? 0.01 / a / b : 0.0;
    unit = "V";
  }
  Setreaderzscale(perCount, unit, ctx);
  Doxyzcalib();
}

// The spectra of the scan for the image Info: false (after the message)
// when they cannot be had.
bool loadSpectra(const Scan& s) {
  PicInfo* r = Info;
  const SInt64 pixels = SInt64(r->ImageWidth) * r->ImageHeight;
  const SInt64 size = SInt64(s.points) * pixels * 2;
  // A file shorter than its spectra is told before any memory is taken for them.
  UInt8 probe[1];
  SInt32 length = 0;
  if (Readfilebytes(Spectraspec, 0, probe, 0, "STS data", &length) < 0) return false;
  if (length < size) {
    Putmessage(Str255("Error reading STS data from ") + quoted(Spectraspec) + Str255("."));
    return false;
  }
  std::unique_ptr<UInt8[]> raw(size <= INT32_MAX ? new (std::nothrow) UInt8[size_t(size)] : nullptr);
  if (!raw) {
    Notenoughmemforsts("Not Enough Memory To Load STS Data", double(size));
    return false;
  }
  auto rec = std::make_shared<Stsrecord>();
  const SInt32 got = Readfilebytes(Spectraspec, 0, raw.get(), SInt32(size), "STS data");
  if (got < 0) return false;
  if (got != SInt32(size)) {
    Putmessage(Str255("Error reading STS data from ") + quoted(Spectraspec) + Str255("."));
    return false;
  }
  // The file holds one spectrum of consecutive samples per pixel, pixels
  // along each line and lines from the bottom up; the record holds planes
  // of one sample of every pixel, as grid spectra do.
  rec->points = s.points;
  rec->gridx = r->ImageWidth;
  rec->gridy = r->ImageHeight;
  rec->startv = single(realAt(s.p + 152));
  rec->endv = single(realAt(s.p + 156));
  rec->xstep = single(realAt(s.p + 160));
  rec->currentstep = single(kCurrentPerCount);
  rec->data.assign(size_t(size / 2), 0);
  for (SInt64 px = 0; px < pixels; ++px)
    for (SInt32 k = 0; k < s.points; ++k) {
      const UInt8* b = raw.get() + 2 * (px * s.points + k);
      rec->data[size_t(SInt64(k) * pixels + px)] = SInt16(SInt32(b[0] | b[1] << 8) - 32768);
    }
  r->Sts = rec;
  Findminmaxsts(r);
  r->STSloaded = true;
  Getpixelsts(r, SInt16(r->ImageHeight - 1), 0, 0);
  char t[120];
  std::snprintf(t, sizeof t, "STS data loaded:\rImage = %6lld pixels\rSTS spectra = %2d points", (long long)pixels,
                int(s.points));
  Showmessage(t);
  return true;
}

}  // namespace

bool Openomicronimage() {
  Beginreader(true);
  SOK = true;
  Beginpages();
  Scan s;
  if (Readfilebytes(Paramfspec, 0, s.p, kParamBytes, "STM parameter") < 0) return false;
  if (!(s.p[0] == 'M' && s.p[1] == 'P')) {
    Putmessage(Str255("The file ") + quoted(Paramfspec) +
               Str255(" is not an Omicron STM parameter file.\r\rThe image scale cannot be determined."));
    return false;
  }
  s.width = shortAt(s.p + 28);
  s.height = shortAt(s.p + 32);
  const double qx = std::trunc(realAt(s.p + 12) / realAt(s.p + 20));
  const double qy = std::trunc(realAt(s.p + 16) / realAt(s.p + 24));
  if (!(qx == s.width) || !(qy == s.height)) {
    char t[200];
    std::snprintf(t, sizeof t,
                  "Width:   pixels = %4d\r       size/inc = %11.6f\rHeight:  pixels = %4d\r       size/inc = %11.6f\r",
                  int(s.width), qx, int(s.height), qy);
    Showmessage(t);
    Putcaution(Str255("Some of the parameters read from ") + quoted(Paramfspec) + Str255(" are inconsistent.") +
               Str255(" The size of the image may be incorrect."));
  }
  if (Xypixelsoutofrange(s.width, s.height)) return false;
  if (!Fileexists(FileSpec)) FileSpec = Frictionspec;
  UInt8 probe[1];
  SInt32 length = 0;
  if (Readfilebytes(FileSpec, 0, probe, 0, "SPM image", &length) < 0) return false;
  Filesize = length;
  if (Filesize <= 99) {
    Putmessage(Str255("The image file ") + quoted(FileSpec) + Str255(" is less than 100 bytes in size."));
    return false;
  }
  const SInt64 n = SInt64(s.width) * s.height;
  bool single = 4 * n > Filesize;
  if (shortAt(s.p + 164) > 1) single = !LoadSecondImage;
  if (Browsing) single = true;
  Importcontext first = Readercontext(0, s.width, s.height, kDepth16Unsigned);
  Importcontext second = Readercontext(SInt32(2 * n), s.width, s.height, kDepth16Unsigned);
  // Both images checked before either is made: a file too short for what
  // its parameters announce makes no window.
  if (!Dataliesinfile(first) || (!single && !Dataliesinfile(second))) return Damagedfile();
  SInt16 lastChannel = 0;
  if (single) {
    if (!Importreaderimage(first)) return false;
    setInfo(s, 0, first);
    Pageloaded(1, "Omicron");
  } else {
    Showmessage(Long2str(SInt32(Filesize / n / 2)) + Str255(" images to load"));
    for (SInt16 k = 1; k <= 2; ++k) {
      if (!Oktodisplay(k, Str255())) continue;
      if (!Importreaderimage(k == 1 ? first : second)) {
        Endpages();
        ImageIsLoaded = Numimagesloaded > 0;
        return false;
      }
      setInfo(s, k, k == 1 ? first : second);
      Pageloaded(k, "Omicron");
      lastChannel = k;
    }
  }
  Alertifnoimagesloaded();
  Endpages();
  ImageIsLoaded = true;
  if (Numimagesloaded == 0) return true;
  // The spectra belong to the first image when it was made, else to the only one.
  Info = Orvstackinfoptr[1];
  if (s.wantSpectra && AutoLoadSTS && Info->hasSTS && (single || lastChannel >= 1)) return loadSpectra(s);
  return true;
}

ORVANE_READER(kFormatOmicron, Openomicronimage);
