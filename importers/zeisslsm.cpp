#include "importers/zeisslsm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/byteorder.h"
#include "fileio/identify/formattable.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "fileio/tiff/tiffreader.h"
#include "fileio/tiff/tifftags.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kMaxDirectories = 2 * MaxSlices + 2;

struct Openfile {
  Tiffsource f;
  ~Openfile() {
    if (f.ref) FSClose(f.ref);
  }
};

// What the parameter block gives: pixel sizes in micrometres, the section
// step, and for the older block a linear Z scale.
struct Block {
  bool old = false, known = false;
  SInt32 dataType = 0;  // of current files: 1 8-bit, 2 12-bit samples; 0 not said (or per channel)
  double x = 0, y = 0, z = 0;
  SInt32 zfactor = 0;
};

UInt32 word32(const UInt8* b) {
  return Bend ? UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | b[3]
              : UInt32(b[3]) << 24 | UInt32(b[2]) << 16 | UInt32(b[1]) << 8 | b[0];
}
double real64(const UInt8* b) {
  UInt64 v = 0;
  for (int i = 0; i < 8; ++i) v = Bend ? (v << 8) | b[i] : v | UInt64(b[i]) << (8 * i);
  double d;
  std::memcpy(&d, &v, 8);
  return std::isfinite(d) ? d : 0;
}
single real32(const UInt8* b) {
  const UInt32 v = word32(b);
  single s;
  std::memcpy(&s, &v, 4);
  return std::isfinite(s) ? s : 0;
}

Block readBlock(const Tiffsource& f) {
  Block k;
  UInt8 b[128] = {};
  if (Zeissparamoffset <= 0 || !f.readAt(Zeissparamoffset, b, 128)) return k;
  const UInt32 magic = word32(b);
  const UInt16 first = UInt16(Bend ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
  if (magic == 0x0300494C || magic == 0x0400494C) {
    // The block of current files: voxel sizes in metres as doubles.
    k.known = true;
    k.dataType = SInt32(word32(b + 28));
    k.x = real64(b + 40) * 1e6;
    k.y = real64(b + 48) * 1e6;
    k.z = real64(b + 56) * 1e6;
  } else if (first == 0x4C49) {
    // The older block: pixel sizes in micrometres and a Z factor.
    k.known = k.old = true;
    k.zfactor = SInt32(word32(b + 92));
    k.x = real32(b + 120);
    k.y = real32(b + 124);
  }
  return k;
}

struct Plane {
  SInt32 offset;
};

// The entries of the directory at offset at; empty when they cannot be read.
std::vector<Tiffentry> rawentries(const Tiffsource& f, SInt32 at) {
  std::vector<Tiffentry> out;
  UInt8 nb[2];
  if (!f.readAt(at, nb, 2)) return out;
  const SInt32 n = Bend ? (nb[0] << 8 | nb[1]) : (nb[1] << 8 | nb[0]);
  std::vector<UInt8> raw(size_t(n) * 12);
  if (n < 1 || !f.readAt(SInt64(at) + 2, raw.data(), n * 12)) return out;
  for (SInt32 i = 0; i < n; ++i) out.push_back(Readtiffentry(raw.data() + 12 * i));
  return out;
}

// A directory as a TIFF writer leaves it: entries in ascending order of
// their tags, each of a known type. Bytes inserted into (or lost from) the
// data before it leave the offsets that point to it pointing elsewhere, to
// bytes that do not read so.
bool sounddirectory(const Tiffsource& f, SInt32 at) {
  const std::vector<Tiffentry> entries = rawentries(f, at);
  if (entries.empty()) return false;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].type < 1 || entries[i].type > 18 || (i > 0 && entries[i].tag <= entries[i - 1].tag)) return false;
  return true;
}

// A directory of a full image (NewSubfileType 0 or none), not a thumbnail.
bool fullimage(const Tiffsource& f, SInt32 at) {
  for (const Tiffentry& e : rawentries(f, at))
    if (e.tag == 254) return e.value == 0;
  return true;
}

// A full image's own BitsPerSample entry and strip sizes, as the directory
// holds them: one width per channel, each 8 or 16 and the directory's, and
// strips of one plane each. The directory walk takes a count it does not
// know (or a width it does not know) for 8 bits, which would show 16-bit
// planes as noise.
bool samplewidthsfit(const Tiffsource& f, SInt32 at, const Tiffdirinfo& d, SInt64 plane) {
  const UInt32 channels = UInt32(d.samplesPerPixel);
  bool bitsSeen = false;
  for (const Tiffentry& e : rawentries(f, at)) {
    if (e.tag != 258 && e.tag != 279) continue;
    // Strips of another count than one a channel are not sized here.
    if (e.tag == 279 && e.count != channels) continue;
    if (e.count != channels || (e.type != 3 && e.type != 4)) return false;
    const SInt32 size = e.type == 3 ? 2 : 4;
    // The values: in the entry's field when they fit, else where it points.
    std::vector<UInt8> v(size_t(channels) * size_t(size));
    if (channels * UInt32(size) <= 4) std::memcpy(v.data(), e.field, v.size());
    else if (!f.readAt(e.value, v.data(), SInt32(v.size()))) return false;
    for (UInt32 c = 0; c < channels; ++c) {
      const UInt8* b = v.data() + c * UInt32(size);
      const UInt32 x = size == 2 ? UInt32(Bend ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0])) : word32(b);
      if (e.tag == 258 && (x != UInt32(d.bitsPerSample) || (x != 8 && x != 16))) return false;
      if (e.tag == 279 && SInt64(x) != plane) return false;
    }
    bitsSeen |= e.tag == 258;
  }
  return bitsSeen;
}

void calibrate(const Block& k, SInt32 sections, const Importcontext& ctx) {
  PicInfo* pi = Info;
  pi->ImageClass = 18;
  pi->isSPM = false;
  pi->ScanPoints = SInt16(pi->ImageWidth);
  pi->ScanLines = SInt16(pi->ImageHeight);
  Instrumentinfo& in = pi->Instrument;
  in.Bias = in.Current = in.TimePerPoint = in.Rotation = in.Value = in.Setpoint = 0;
  pi->HeightLabel = Str31();
  if (!k.known || !(k.x > 0) || !(k.y > 0)) {
    Messagestr = "There was a problem reading the parameters from the Zeiss LSM file\r\"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\".";
    Putmessage(Messagestr);
    Donocalib();
    return;
  }
  pi->ScanStepX = single(k.x);
  pi->ScanStepY = single(k.y);
  pi->ScanSizeX = single(k.x * pi->ImageWidth);
  pi->ScanSizeY = single(k.y * pi->ImageHeight);
  pi->XYUnit = "\xB5m";
  if (pi->StackInfo && sections > 1 && k.z > 0) pi->StackInfo->SliceSpacing = single(k.z / k.x);
  if (k.old) {
    pi->RawMin = 0;
    pi->RawMax = 255;
    Setreaderzscale(-(k.zfactor / 20.0) / 256.0, "\xB5m", ctx);
    Doxyzcalib();
  } else {
    Doxycalib();
  }
}

// Channel c of every section, as one stack (or one image).
bool loadChannel(const Tiffsource& f, const std::vector<Plane>& planes, SInt32 w, SInt32 h, bool wide,
                 const Str255& title, Importcontext& ctx) {
  const SInt64 plane = SInt64(w) * h * (wide ? 2 : 1);
  if (wide && planes.size() > 1) {
    Putmessage("This version of Orvane opens 16-bit Zeiss LSM files of one section only.");
    return false;
  }
  ctx = Readercontext(planes[0].offset, w, h, wide ? kDepth16Unsigned : kDepth8);
  if (!Datainfile(ctx)) return false;
  const bool ok = Importreaderimage(ctx);
  if (!ok) return false;
  PicInfo* p = Info;
  p->Title = Str31(title.view().substr(0, 31));
  if (planes.size() > 1) {
    if (!Makestackfromwindow()) {
      Getridofwindow(p);
      return false;
    }
    std::vector<UInt8> buf(static_cast<size_t>(plane));
    const bool log = SuppressLog;
    SuppressLog = MakingStack = true;
    bool good = true;
    for (size_t s = 1; s < planes.size() && good; ++s) {
      good = f.readAt(planes[s].offset, buf.data(), SInt32(plane)) && Addslice(false);
      if (good)
        for (SInt32 y = 0; y < h; ++y)
          std::memcpy(p->PixelBase + SInt64(y) * p->RowBytes, buf.data() + SInt64(y) * w, size_t(w));
    }
    SuppressLog = log;
    MakingStack = false;
    if (!good) {
      p->Changes = false;
      Getridofwindow(p);
      return Damagedfile();
    }
    for (SInt32 i = 1; i <= std::min<SInt32>(p->StackInfo->nSlices, MaxSliceRecs); ++i) {
      p->StackInfo->SliceRecs[i].Title = p->Title;
      p->StackInfo->SliceRecs[i].Valid = true;
    }
    Resettosliceblind(1);
  }
  return true;
}

}  // namespace

bool Openzeisslsmimage() {
  Beginreader(false);
  Openfile file;
  Tiffsource& f = file.f;
  if (Fspopenerr(FileSpec, f.ref, "LSM image")) {
    f.ref = 0;
    return false;
  }
  GetEOF(f.ref, &f.length);
  SInt32 at = 0;
  if (!Opentiffheader(f, at)) return Corruptheader();
  // The full images: directories of the first one's size and kind (the
  // thumbnails between them are smaller).
  std::vector<Tiffdirinfo> dirs;
  std::vector<SInt32> seen, dirAt;
  bool unlike = false;  // a directory of the full images' size but not their kind
  SInt32 paramOffset = 0;
  // (An offset past what 31 bits hold, read as negative, is one past the
  // file: no end of the walk.)
  for (SInt32 k = 0; at != 0 && k < kMaxDirectories; ++k) {
    if (std::find(seen.begin(), seen.end(), at) != seen.end()) break;
    seen.push_back(at);
    Tiffdirinfo d;
    // A directory that is none: the file lost or gained bytes before it
    // (or within the one before it), and none of its offsets can be trusted.
    if (!sounddirectory(f, at)) return Damagedfile();
    // A later directory that cannot be read ends the walk (after its read
    // error); the check of the planes below says what that did to the file.
    if (!Opentiffdirectory(f, at, d, true)) {
      if (dirs.empty()) return false;  // the directory's own message was shown
      break;
    }
    if (k == 0) paramOffset = Tiffisorv == kFormatZeisslsm ? Zeissparamoffset : 0;
    const bool sized = !dirs.empty() && d.width == dirs[0].width && d.height == dirs[0].height;
    if (dirs.empty() || (sized && d.bitsPerSample == dirs[0].bitsPerSample && d.samplesPerPixel == dirs[0].samplesPerPixel)) {
      dirs.push_back(d);
      dirAt.push_back(at);
    } else if (sized && fullimage(f, at)) {
      unlike = true;
    }
    at = d.nextIfd;
  }
  if (dirs.empty() || paramOffset <= 0) return Corruptheader();
  Zeissparamoffset = paramOffset;
  // The planes are raw data of the file, not a TIFF for the import to read.
  Tiffisorv = kFormatZeisslsm;
  const Tiffdirinfo& d0 = dirs[0];
  const SInt32 w = d0.width, h = d0.height, channels = d0.samplesPerPixel;
  const bool wide = d0.bitsPerSample == 16;
  if (Xypixelsoutofrange(w, h)) return false;
  if (d0.compression != 1 || (d0.bitsPerSample != 8 && !wide) || (channels > 1 && d0.planarConfig != 2)) {
    Messagestr = "The Zeiss LSM file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is stored in a form that this version of Orvane cannot read.";
    Putmessage(Messagestr);
    return false;
  }
  const SInt64 plane = SInt64(w) * h * (wide ? 2 : 1);
  if (unlike) return Damagedfile();
  SInt64 sections = SInt64(dirs.size());
  if (sections > MaxSlices) sections = MaxSlices;
  // The channels of a section follow one another, and every plane of every
  // section lies in the file, before any window is made.
  for (SInt64 s = 0; s < sections; ++s) {
    const Tiffdirinfo& d = dirs[size_t(s)];
    if (channels > 1 && d.secondStrip != d.dataOffset + plane) return Damagedfile();
    if (d.dataOffset <= 0 || d.dataOffset + plane * channels > f.length) return Damagedfile();
    if (!samplewidthsfit(f, dirAt[size_t(s)], d, plane)) return Damagedfile();
  }
  const Block block = readBlock(f);
  // The block says the samples' width too: a directory that says another is damaged.
  if ((block.dataType == 1 && wide) || (block.dataType == 2 && !wide)) return Damagedfile();
  const Str255 base = Natostr(FileSpec.name);
  // With the option, every plane of the file in its order (the channels of
  // the first section, then of the next) as the slices of one stack.
  const bool oneStack = StackMultiSampleImages && channels > 1;
  Beginchannels();
  for (SInt32 c = 0; c < (oneStack ? 1 : channels) && c < kMaxChannels; ++c) {
    std::vector<Plane> planes;
    for (SInt64 s = 0; s < sections; ++s)
      for (SInt32 k = oneStack ? 0 : c; k <= (oneStack ? channels - 1 : c) && SInt64(planes.size()) < MaxSlices; ++k)
        planes.push_back({SInt32(dirs[size_t(s)].dataOffset + k * plane)});
    Str255 title = base;
    if (channels > 1 && !oneStack) title += Str255(" ") + Str255(std::string(1, char('A' + c)));
    Importcontext ctx;
    if (!loadChannel(f, planes, w, h, wide, title, ctx)) break;
    // The title marks no compensation: none was applied to these counts.
    Suppresscompensation();
    calibrate(block, SInt32(sections), ctx);
    Restorecompensation();
    if (Info->StackInfo)
      for (SInt32 i = 1; i <= std::min<SInt32>(Info->StackInfo->nSlices, MaxSliceRecs); ++i) {
        Setslicerec(Info, Info, i);
        // Each slice says which channel it shows.
        if (oneStack) Info->StackInfo->SliceRecs[i].Title = Str31((base + Str255(" ") +
                                                                   Str255(std::string(1, char('A' + (i - 1) % channels))))
                                                                      .view()
                                                                      .substr(0, 31));
      }
    Channelloaded(SInt16(c + 1), "Zeiss LSM", !oneStack && c + 1 < channels);
  }
  return Endchannels();
}

ORVANE_READER(kFormatZeisslsm, Openzeisslsmimage);
