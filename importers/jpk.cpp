#include "importers/jpk.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/byteorder.h"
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
#include "fileio/tiff/tiffreader.h"
#include "fileio/tiff/tifftags.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/resultstext.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

// The directories of one file, at most the images the parameter records keep.
constexpr int kMaxDirectories = 21;

struct Openfile {
  Tiffsource f;
  ~Openfile() {
    if (f.ref) FSClose(f.ref);
  }
};

struct Directory {
  SInt32 offset = 0;
  Tiffdirinfo info;
  bool discontiguous = false;
};

// Every directory of the file, with the JPK tags of each stored in its
// parameter record; false when the file is no TIFF or its first directory
// cannot be read.
// A directory at `at` whose entries lie in the file.
bool inFile(const Tiffsource& f, SInt32 at) {
  UInt8 b[2];
  if (!f.readAt(at, b, 2)) return false;
  const SInt64 n = Bend ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0];
  return SInt64(at) + 2 + 12 * n + 4 <= f.length;
}

// endsEarly: a directory lies past the end of the file (a file cut
// part-way); the images before it are read.
bool walk(const Tiffsource& f, std::vector<Directory>& dirs, bool& endsEarly) {
  endsEarly = false;
  SInt32 at = 0;
  if (!Opentiffheader(f, at)) return false;
  for (int k = 0; k < kMaxDirectories && at > 0; ++k) {
    if (std::any_of(dirs.begin(), dirs.end(), [&](const Directory& d) { return d.offset == at; })) break;
    // A first directory whose entries run short is a damaged header
    // (below); one whose count is past the end, or any later one that
    // does not fit, means the file was cut.
    UInt8 count[2];
    if (!inFile(f, at) && (!dirs.empty() || !f.readAt(at, count, 2))) {
      endsEarly = true;
      break;
    }
    Directory d;
    d.offset = at;
    Jpkdirectory = k;
    const bool read = Opentiffdirectory(f, at, d.info, true);
    Jpkdirectory = -1;
    if (!read) return !dirs.empty();
    d.discontiguous = Tiffisdiscontiguous;
    dirs.push_back(d);
    at = d.info.nextIfd;
  }
  return !dirs.empty();
}

template <int N>
PStr<N> cut(std::string_view s) {
  return PStr<N>(s.substr(0, N));
}

SInt16 rounded16(double v) {
  if (!std::isfinite(v)) return 0;
  return Roundaway16(v);
}

// "2009-04-23 10:15:30" as "23/04/09  10:15".
Str31 dateText(const Str31& d) {
  Str255 r = Extractstr(d, 9, 10);
  r += "/";
  r += Extractstr(d, 6, 7);
  r += "/";
  r += Extractstr(d, 3, 4);
  r += "  ";
  r += Extractstr(d, 12, 16);
  return cut<31>(r.view());
}

// Image n's own record: its parameters, its title and the Z scale of its
// default slot.
void calibrate(SInt16 n, const Directory& d, const Importcontext& ctx) {
  PicInfo* pi = Info;
  const Jpkparamrec& file = Jpkparams[0];
  const Jpkparamrec& image = Jpkparams[n];
  Instrumentinfo& in = pi->Instrument;
  pi->ImageClass = 4;
  pi->isSPM = true;
  in.VersionText = cut<31>((file.t32769.empty() ? file.t32768 : file.t32769).view());
  in.Date = dateText(file.t32771);
  in.Note = file.t32773;
  Commentstr = file.t32773;
  Tipradius = single(file.t32788 * 1e9);
  in.Current = 0;
  in.Setpoint = 0;
  in.Bias = single(file.t32819);
  const double rate = file.t32841;
  in.TimePerPoint = rate > 0 ? rounded16(1e6 / d.info.width / rate) : 0;
  in.ScanRate = single(rate);
  in.DataType = "Image";
  in.OperatingMode = cut<31>(file.t32816.view());
  in.AFMMode = "AFM";
  pi->ScanPoints = SInt16(d.info.width);
  pi->ScanLines = SInt16(d.info.height);
  double sx = file.t32834 * 1e6, sy = file.t32835 * 1e6;
  if (!(sx > 0 && std::isfinite(sx))) sx = d.info.width;
  if (!(sy > 0 && std::isfinite(sy))) sy = sx / d.info.width * d.info.height;
  pi->ScanSizeX = single(sx);
  pi->ScanSizeY = single(sy);
  pi->ScanStepX = single(sx / d.info.width);
  pi->ScanStepY = single(sy / d.info.height);
  pi->XYUnit = "\xB5m";
  in.Rotation = single(file.t32836);
  in.ImageData = cut<31>(image.t32848.view());
  pi->HeightLabel = in.ImageData;

  // The title: the file's name without ".jpk", the image's number and name.
  Str255 t = Natostr(FileSpec.name);
  const std::string_view tv = t.view();
  if (tv.size() >= 4) {
    std::string tail(tv.substr(tv.size() - 4));
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".jpk") t = Str255(tv.substr(0, tv.size() - 4));
  }
  t = Contractstr(t, 18);
  t += Str255(" #") + Long2str(n) + Str255(" ") + Str255(image.t32848);
  pi->Title = cut<31>(t.view());
  Updatewindowsmenuitem();

  // The default slot: the last slot of that name; slot 1 when none has it.
  const SInt32 slots = std::min<SInt32>(image.t32896, SInt32(std::size(image.channel)));
  SInt32 k = -1;
  for (SInt32 s = 0; s < slots; ++s)
    if (image.channel[s].name == image.t32897) k = s;
  if (k < 0) {
    k = 0;
    if (n > 1) {
      Messagestr = Str255("Unable to identify the default slot for image #") + Long2str(n) + Str255(" in JPK file \"");
      Messagestr += Natostr(FileSpec.name);
      Messagestr += "\".";
      Putmessage(Messagestr);
    }
  }
  const Jpkparamrec::Channel& slot = image.channel[k];
  double factor = std::isfinite(slot.factor) ? slot.factor : 0, offset = std::isfinite(slot.offset) ? slot.offset : 0;
  Str255 unit = Str255(slot.unit);
  if (unit.view() == "m") {
    factor *= 1e6;
    offset *= 1e6;
    unit = "\xB5m";
  }
  const double perRaw = Setreaderzscale(factor, unit, ctx);
  // The calibration reads zero at the lowest sample; the slot's offset and
  // the lowest sample give the level it stands for.
  pi->ZOffset = single(offset + double(pi->RawMin) * perRaw);
  Doxyzcalib();
  pi->Changes = false;
}

// The import of image n, or false with the reason given.
bool importImage(SInt16 n, const Directory& d, Importcontext& ctx) {
  const Tiffdirinfo& t = d.info;
  if (t.compression != 1 || d.discontiguous || t.samplesPerPixel != 1 ||
      !(t.bitsPerSample == 16 || t.bitsPerSample == 32)) {
    Messagestr = Str255("Image #") + Long2str(n) + Str255(" of JPK file \"");
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is stored in a form that this version of Orvane cannot read.";
    Putmessage(Messagestr);
    return false;
  }
  if (Xypixelsoutofrange(t.width, t.height)) return false;
  const bool wide = t.bitsPerSample == 32;
  const SInt32 depth = wide ? kDepth32 : t.sampleFormat == 2 ? kDepth16Signed : kDepth16Unsigned;
  ctx = Readercontext(t.dataOffset, t.width, t.height, depth);
  ctx.ORV32isReal = wide && t.sampleFormat == 3;
  if (!Datainfile(ctx)) return false;
  return Importreaderimage(ctx);
}

}  // namespace

bool Openjpkimage() {
  Beginreader(true);
  Openfile file;
  if (Fspopenerr(FileSpec, file.f.ref, "JPK")) {
    file.f.ref = 0;
    return false;
  }
  GetEOF(file.f.ref, &file.f.length);
  std::vector<Directory> dirs;
  // A file named as JPK's without JPK's own tags is no JPK file.
  bool endsEarly = false;
  const bool walked = walk(file.f, dirs, endsEarly);
  if (endsEarly && dirs.size() < 2) return Damagedfile();  // cut before its first image
  if (!walked || !Jpktiff) return Corruptheader();
  const bool bend = Bend;
  // Image n is directory n; the first holds the file's parameters.
  const SInt16 images = SInt16(std::min<size_t>(dirs.size() - 1, 20));
  // Every image's samples lie in the file before any window is made.
  for (SInt16 n = 1; n <= images; ++n) {
    const Tiffdirinfo& t = dirs[size_t(n)].info;
    const SInt32 bits = t.bitsPerSample == 32 ? kDepth32 : kDepth16Signed;
    const bool sized = t.width > 1 && t.width <= 16381 && t.height > 1 && t.height <= 16381;
    if (sized && t.compression == 1 && !Dataliesinfile(Readercontext(t.dataOffset, t.width, t.height, bits)))
      return Damagedfile();
  }
  Beginchannels();
  for (SInt16 n = 1; n <= images; ++n) {
    Bend = bend;
    Lend = Native = !bend;
    const Str255 kind = Str255(Jpkparams[n].t32848);
    if (!Oktodisplay(n, kind)) {
      Channelskipped(n, kind);
      continue;
    }
    Importcontext ctx;
    if (!importImage(n, dirs[size_t(n)], ctx)) break;
    calibrate(n, dirs[size_t(n)], ctx);
    // A later directory of 8-bit samples is the file's thumbnail, no channel.
    bool more = false;
    for (SInt16 m = SInt16(n + 1); m <= images && !more; ++m) more = dirs[size_t(m)].info.bitsPerSample != 8;
    Channelloaded(n, "JPK SPM", more);
    if (Numimagesloaded >= kMaxChannels) break;
  }
  if (endsEarly && Numimagesloaded > 0) Fileendsearly(Numimagesloaded);
  return Endchannels();
}

ORVANE_READER(kFormatJpk, Openjpkimage);
