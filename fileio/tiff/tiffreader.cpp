#include "fileio/tiff/tiffreader.h"

#include "fileio/identify/formattable.h"
#include "fileio/import/importparams.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "astro/procrecord.h"
#include "base/byteorder.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/lut.h"
#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/ownheader.h"
#include "fileio/tiff/tiffcodecs.h"
#include "fileio/tiff/tifftags.h"
#include "platform/sound/sound.h"
#include "text/logcontext.h"

namespace {

UInt16 u16(const UInt8* b) { return Bend ? UInt16((b[0] << 8) | b[1]) : UInt16((b[1] << 8) | b[0]); }
UInt32 u32(const UInt8* b) {
  return Bend ? (UInt32(b[0]) << 24) | (UInt32(b[1]) << 16) | (UInt32(b[2]) << 8) | b[3]
              : (UInt32(b[3]) << 24) | (UInt32(b[2]) << 16) | (UInt32(b[1]) << 8) | b[0];
}

// Set while the instrument of a file is looked up: the open itself says
// what is wrong with the file.
bool gQuietWalk = false;

void error(const char* text) {
  Messagestr = text;
  if (!gQuietWalk) Puterror(Messagestr);
}

// A directory that is refused is not handed on for its wide samples.
bool refuse(const char* text) {
  TIFFis16bit = TIFFis32bit = false;
  error(text);
  return false;
}

// The product of sizes a directory gives, or -1 when one is negative or the
// product passes what 64 bits hold: no file holds such an image.
SInt64 product(std::initializer_list<SInt64> factors) {
  SInt64 r = 1;
  for (const SInt64 f : factors)
    if (f < 0 || __builtin_mul_overflow(r, f, &r)) return -1;
  return r;
}

// A directory whose image cannot lie in the file: its size, said as the
// file gives it.
bool refuseSize(const Tiffdirinfo& dir) {
  Messagestr = "Orvane cannot open this TIFF file: its directory gives an image of ";
  Messagestr += Str255(std::to_string(UInt32(dir.width))) + " x " + Str255(std::to_string(UInt32(dir.height)));
  Messagestr += " pixels";
  if (dir.samplesPerPixel > 1) Messagestr += Str255(" of ") + Long2str(dir.samplesPerPixel) + " samples";
  Messagestr += ", more than the file holds.";
  TIFFis16bit = TIFFis32bit = false;
  if (!gQuietWalk) Puterror(Messagestr);
  return false;
}

// The first SHORT of an entry: in the entry itself for up to two, else at
// its offset; `fallback` when it can't be read.
UInt16 firstShort(const Tiffsource& f, const Tiffentry& e, UInt16 fallback) {
  if (e.type != 3) return fallback;
  if (e.count == 1) return UInt16(e.value);
  if (e.count == 2) return u16(e.field);
  UInt8 b[2];
  return f.readAt(e.value, b, 2) ? u16(b) : fallback;
}

// The bytes of all strips as StripByteCounts gives them; -1 when unknown.
SInt64 stripBytes(const Tiffsource& f, const Tiffentry& e) {
  if (e.count == 1) return e.value;
  const SInt32 size = e.type == 3 ? 2 : e.type == 4 ? 4 : 0;
  if (size == 0 || e.count > 65536 || SInt64(e.value) + SInt64(e.count) * size > f.length) return -1;
  std::vector<UInt8> b(size_t(e.count) * size_t(size));
  if (!f.readAt(e.value, b.data(), SInt32(b.size()))) return -1;
  SInt64 sum = 0;
  for (UInt32 k = 0; k < e.count; ++k) sum += size == 2 ? u16(b.data() + 2 * k) : u32(b.data() + 4 * k);
  return sum;
}


}  // namespace

struct Tiffsource::Window {
  SInt16 ref = 0;
  SInt64 at = 0;
  std::vector<UInt8> bytes;
};

namespace {

constexpr SInt32 kSmallRead = 512;     // reads up to this size go through the window
constexpr SInt32 kWindowBytes = 8192;  // what one fill of the window reads

OSErr readFile(SInt16 ref, SInt64 offset, void* buf, SInt32 n) {
  OSErr e = SetFPos(ref, fsFromStart, SInt32(offset));
  SInt32 count = n;
  if (e == noErr) e = FSRead(ref, &count, buf);
  if (e == noErr && count != n) e = eofErr;
  return e;
}

}  // namespace

bool Tiffsource::readAt(SInt64 offset, void* buf, SInt32 n) const {
  if (offset < 0 || n < 0 || offset + n > length) {
    Err = eofErr;
    return false;
  }
  if (memory) {
    if (n > 0) std::memcpy(buf, memory->data() + offset, size_t(n));
    Err = noErr;
    return true;
  }
  if (n == 0 || n > kSmallRead) {
    Err = readFile(ref, offset, buf, n);
    return Err == noErr;
  }
  Window* w = window.get();
  const bool hit = w && w->ref == ref && offset >= w->at && offset + n <= w->at + SInt64(w->bytes.size());
  if (!hit) {
    if (!w) {
      window = std::make_shared<Window>();
      w = window.get();
    }
    // The whole stretch lies in the file: offset + n is within length.
    const SInt32 fill = SInt32(std::min<SInt64>(kWindowBytes, SInt64(length) - offset));
    w->ref = ref;
    w->at = offset;
    w->bytes.resize(size_t(fill));
    Err = readFile(ref, offset, w->bytes.data(), fill);
    if (Err != noErr) {
      // A file shorter than it said: the read alone decides.
      w->bytes.clear();
      Err = readFile(ref, offset, buf, n);
      return Err == noErr;
    }
  }
  std::memcpy(buf, w->bytes.data() + (offset - w->at), size_t(n));
  Err = noErr;
  return true;
}

bool Opentiffheader(const Tiffsource& f, SInt32& firstIfd) {
  UInt8 b[8] = {};
  if (!f.readAt(0, b, 8)) {
    if (!gQuietWalk) Checkio(Err == eofErr ? eofErr : Err);
    return false;
  }
  const bool mm = b[0] == 'M' && b[1] == 'M', ii = b[0] == 'I' && b[1] == 'I';
  Bend = mm;
  Lend = Native = IntelByteOrder = ii;
  if (!mm && !ii) {
    error("Invalid TIFF header.");
    return false;
  }
  firstIfd = SInt32(u32(b + 4));
  Jpkimagenum = 0;
  Jpktiff = false;
  for (Jpkparamrec& r : Jpkparams) r = Jpkparamrec();  // nothing kept from the last file
  // Nor its wide samples: a walk that keeps them would take them for this
  // file's and refuse its directories.
  TIFFis16bit = TIFFis32bit = false;
  return true;
}

bool Opentiffdirectory(const Tiffsource& f, SInt32 offset, Tiffdirinfo& dir, bool keepWideSamples) {
  Tiffisorv = kFormatNone;
  if (Filespechassuffix(FileSpec, ".lsm")) Tiffisorv = kFormatZeisslsm;
  if (Filespechassuffix(FileSpec, ".jpk") || Jpktiff) Tiffisorv = kFormatJpk;
  Tiffisdiscontiguous = false;
  Doinglzw = false;
  Rgbtiff12 = Rgbtiff16 = 0;
  UInt8 nb[2];
  if (!f.readAt(offset, nb, 2)) {
    if (!gQuietWalk) Checkio(Err);
    return false;
  }
  const SInt32 n = u16(nb);
  Logtiffline(Str255("OpenTiffDir nEnt =") + Long2str(n));
  if (n < 1) return false;  // any count the file holds: the read below checks that it does
  std::vector<UInt8> raw(size_t(n) * 12 + 4);
  if (!f.readAt(SInt64(offset) + 2, raw.data(), n * 12)) return false;
  Exifexpt = 0;
  Exifiso = 0;
  dir = Tiffdirinfo();
  double xres = 0, yres = 0;
  SInt32 resUnitTag = 2;  // inch, the default
  SInt64 strip1 = -1, strip2 = -1;
  bool bitsGiven = false, tiled = false, fei = false;
  UInt32 bitsCount = 1;  // the values of the BitsPerSample entry
  SInt64 stripTotal = -1;
  for (SInt32 i = 0; i < n; ++i) {
    const Tiffentry e = Readtiffentry(raw.data() + 12 * i);
    Storejpkparam(f, e);
    // An FEI microscope's text block: such a file's EXIF identifier does
    // not make it a JEOL one.
    if (e.tag == 34680 || e.tag == 34682) fei = true;
    Logtiffentry(f, e, i == 0);
    switch (e.tag) {
      case 255: Tiffisorv = kFormatZeisslsm; Zeissparamoffset = 0; break;
      case 256: dir.width = Pefwidth = SInt32(e.value); break;
      case 257: dir.height = Pefheight = SInt32(e.value); break;
      case 258:
        bitsGiven = true;
        bitsCount = e.count;
        if (e.count == 1) {
          dir.bitsPerSample = SInt16(e.value);
          if (e.value == 1) return refuse("Orvane cannot open 1-bit TIFF files.");
        } else if (e.count == 2) {
          // Two samples (a two-channel confocal image): their bits stand in the entry.
          dir.bitsPerSample = SInt16(u16(e.field));
        } else if (e.count == 3 && e.value + 2 <= UInt32(f.length)) {
          // Three samples: the bits lie elsewhere.
          UInt8 b[2];
          if (f.readAt(e.value, b, 2) && u16(b) != 8) dir.bitsPerSample = SInt16(u16(b));
        }
        break;
      case 259:
        dir.compression = SInt32(e.value);
        Doinglzw = e.value == 5;
        // LZW, Deflate and PackBits strips are decoded; others are refused
        // rather than shown as garbage.
        // A Pentax raw file's main directory names its own coding (65535).
        if (e.value != 1 && !Tiffcompressionsupported(SInt32(e.value)) && !(OpeningPEF && e.value == 65535))
          return refuse("Orvane cannot open compressed TIFF files.");
        if (std::string why; e.value != 1 && Tiffcompressionsupported(SInt32(e.value)) && !Tiffdecoderavailable(why))
          return refuse(("Orvane cannot open compressed TIFF files here: " + why + ".").c_str());
        break;
      case 262: dir.zeroIsBlack = e.value == 1; break;
      case 266: case 274: case 316:
        if (Tiffisorv != kFormatLeicatcs) Tiffisorv = kFormatJeolspm;
        break;
      case 269:
        if (e.value > 1023) {
          Tiffisorv = kFormatLeicatcs;
          if (Leicaparamoffset == 0) Leicaparamoffset = SInt32(e.value);
        } else {
          Tiffisorv = kFormatNorantiff;
        }
        break;
      case 270:
        // An own record is whole 40-byte entries in the machine's order; a
        // plain description of another program is left alone.
        if (e.count > 1 && !Bend && e.count <= UInt32(kAstroRecordBytes)) {
          std::vector<UInt8> b(e.count);
          if (f.readAt(e.value, b.data(), SInt32(e.count)) && Isastroprocdata(b.data(), SInt32(e.count))) {
            Astroprocdatabuffer = std::move(b);
            Astroprocdatafromtiff = SInt32(e.count);
            if (!gQuietWalk) Displayastroprocdata(Astroprocdatabuffer.data(), Astroprocdatafromtiff);
          }
        }
        break;
      case 273:
        dir.stripCount = SInt32(e.count);
        if (e.count == 1) {
          dir.dataOffset = Pefdataoff = SInt32(e.value);
        } else {
          const SInt32 size = e.type == 3 ? 2 : 4;
          UInt8 b[8];
          if (e.count >= 2 && f.readAt(e.value, b, 2 * size)) {
            strip1 = size == 2 ? u16(b) : u32(b);
            strip2 = size == 2 ? u16(b + 2) : u32(b + 4);
          }
        }
        break;
      case 277:
        if (e.value < 1 || e.value > 3) {
          Messagestr = "Orvane can only open TIFF files with 1 or 3 samples per pixel.";
          Messagestr += "\r\r(Samples per pixel = ";
          Messagestr += Long2str(SInt32(e.value));
          Messagestr += ")";
          TIFFis16bit = TIFFis32bit = false;
          if (!gQuietWalk) Puterror(Messagestr);
          return false;
        }
        dir.samplesPerPixel = SInt16(e.value);
        break;
      case 278: {
        dir.rowsPerStrip = SInt32(e.value);
        // Compressed strips have sizes of their own; the decoder finds them.
        // Without BitsPerSample the depth is known only after the entries.
        if (dir.dataOffset != 0 || dir.rowsPerStrip >= dir.height || strip1 < 0 || dir.compression != 1 || !bitsGiven)
          break;
        // Rows of every depth and count of samples, in whole bytes (4-bit
        // rows and wide RGB ones as much as any other).
        const SInt64 bits = product({dir.width, dir.bitsPerSample, dir.samplesPerPixel});
        const SInt64 strip = bits < 0 ? -1 : product({bits / 8 + (bits % 8 != 0), dir.rowsPerStrip});
        if (strip < 0) return refuseSize(dir);
        if (strip1 == 0) return refuse("Invalid TIFF directory.");
        const SInt64 gap = strip2 - strip1;
        if (gap != strip) {
          // (The strips lie within 32-bit offsets, so these rows fit 32 bits.)
          if (dir.samplesPerPixel == 3 && dir.bitsPerSample == 8 && 2 * gap == 3 * strip) {
            Rgbtiff12 = SInt32(SInt64(dir.width) * 9 / 2);
          } else if (dir.samplesPerPixel == 3 && dir.bitsPerSample == 8 && gap == 2 * strip) {
            Rgbtiff16 = SInt32(SInt64(dir.width) * 6);
          } else {
            Tiffisdiscontiguous = true;
            return refuse("Orvane cannot open TIFF files with discontiguous strips.");
          }
        }
        dir.dataOffset = SInt32(strip1);
        break;
      }
      case 282: xres = Readtiffrational(f, e.value); break;
      case 283: yres = Readtiffrational(f, e.value); break;
      case 279: stripTotal = stripBytes(f, e); break;
      case 284: dir.planarConfig = SInt16(e.value); break;
      case 322: case 323: case 324: case 325: tiled = true; break;
      case 339: dir.sampleFormat = SInt16(firstShort(f, e, 1)); break;
      case 296: resUnitTag = SInt32(e.value); break;
      case 320:
        if (e.count == 768) dir.colorMapOffset = SInt32(e.value);
        break;
      case 272: Handlemodel(f, e); break;
      case 306: Handledate(f, e); break;
      case 330:
        // One sub-directory per element; a single one stands in the entry itself.
        for (UInt32 k = 0; k < std::min<UInt32>(e.count, 16); ++k)
          Handlesubifd(f, e.count == 1 ? UInt32(offset + 2 + 12 * i + 8) : e.value + 4 * k);
        break;
      case 34665: Handleexif(f, e.value); break;
      case 32768: case 32769: case 32770: Tiffisorv = kFormatJpk; Jpktiff = true; break;
      case 34118:
        Tiffisorv = kFormatLeosem;
        Leoparamoffset = SInt32(e.value);
        Leocommentpos = offset + 2 + 12 * (i + 1) + 4;
        break;
      case 34412: Tiffisorv = kFormatZeisslsm; Zeissparamoffset = SInt32(e.value); break;
      case 43314: dir.headerOffset = SInt32(e.value); break;
      default: break;
    }
  }
  // Both resolutions, each pixels a unit across and down: a pixel may be
  // taller than it is wide. The unit: none (1), the inch (2) or the
  // centimetre (3).
  if (xres > 0 && yres > 0) {
    dir.resolution = xres;
    dir.yResolution = yres;
    dir.resUnit = 1;
  }
  if (resUnitTag == 1) dir.resUnit = 2;
  if (resUnitTag == 3) dir.resUnit = 0;
  if (fei && Tiffisorv == kFormatJeol7001f) Tiffisorv = kFormatNone;
  if (dir.dataOffset == 0 && strip1 > 0) dir.dataOffset = SInt32(strip1);
  dir.secondStrip = strip2;
  UInt8 nx[4];
  dir.nextIfd = f.readAt(SInt64(offset) + 2 + 12 * n, nx, 4) ? SInt32(u32(nx)) : 0;
  Showtiffsummary(dir.nextIfd);
  // Tiles are rectangles laid anywhere in the file, not rows of strips.
  if (tiled) {
    Tiffisdiscontiguous = true;
    return refuse("Orvane cannot open tiled TIFF files: it reads images stored in strips of rows.");
  }
  // One width a sample (or one for them all): another count is a damaged
  // entry, not a width of 8 bits.
  if (bitsGiven && bitsCount != 1 && bitsCount != UInt32(dir.samplesPerPixel)) {
    Messagestr = "File \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is damaged or not in the expected format: its BitsPerSample entry holds ";
    Messagestr += Str255(std::to_string(bitsCount));
    Messagestr += " values for ";
    Messagestr += Long2str(dir.samplesPerPixel);
    Messagestr += dir.samplesPerPixel == 1 ? " sample a pixel." : " samples a pixel.";
    TIFFis16bit = TIFFis32bit = false;
    if (!gQuietWalk) Puterror(Messagestr);
    return false;
  }
  const SInt64 samples = product({dir.width, dir.height, dir.samplesPerPixel});
  if (samples < 0) return refuseSize(dir);
  // Without BitsPerSample a TIFF has one bit per sample, unless its plain
  // strips hold a byte for every sample.
  if (!bitsGiven && (dir.compression != 1 || (stripTotal >= 0 && stripTotal < samples))) {
    dir.bitsPerSample = 1;
    return refuse("Orvane cannot open 1-bit TIFF files.");
  }
  // (Strips that the file does not hold are told by the read of the pixels:
  // a camera file's main directory describes a thumbnail it may leave out.)
  if (product({samples, std::max<SInt16>(dir.bitsPerSample, 1)}) < 0) return refuseSize(dir);
  // Half-precision and complex samples have no import of their own.
  if ((dir.sampleFormat == 3 && dir.bitsPerSample == 16) || dir.sampleFormat == 5 || dir.sampleFormat == 6) {
    Messagestr = "Orvane cannot open TIFF files of ";
    Messagestr += Long2str(dir.bitsPerSample);
    Messagestr += dir.sampleFormat == 3 ? "-bit real samples." : "-bit complex samples.";
    TIFFis16bit = TIFFis32bit = false;
    if (!gQuietWalk) Puterror(Messagestr);
    return false;
  }
  if (dir.width == 0) return refuse("Error opening TIFF directory");
  // Wide samples are told by the depth the directory ends with, the one
  // both ways of reading it see (a repeated tag counts once, as its last).
  if (!keepWideSamples) {
    TIFFis16bit = dir.bitsPerSample == 16;
    TIFFis32bit = dir.bitsPerSample == 32;
  }
  return !TIFFis16bit && !TIFFis32bit;
}

void Gettiffcolormap(const Tiffsource& f) {
  PicInfo* p = Info;
  UInt8 b[kColorMapBytes];
  if (!f.readAt(p->SpareOffset, b, kColorMapBytes)) {
    SysBeep(1);
    return;
  }
  RGBColor colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = RGBColor{u16(b + 2 * i), u16(b + 512 + 2 * i), u16(b + 1024 + 2 * i)};
  Loadimagepalette(colours);
}

void Opentifffooter(const Tiffsource& f, SInt32 slicesEnd) {
  if (f.length - SInt64(slicesEnd) < kFooterBytes) return;
  std::vector<UInt8> b(kFooterBytes);
  if (!f.readAt(SInt64(f.length) - kFooterBytes, b.data(), kFooterBytes)) {
    error("Error reading footer data from file");
    return;
  }
  const bool saved = Bend;
  Bend = false;  // the footer is written in the machine's own order
  const UInt32 idLen = u32(b.data() + 4);
  const bool ours = idLen == 18 && std::memcmp(b.data() + 8, "ORV TIFF footer ID", 18) == 0;
  const SInt32 count = std::clamp<SInt32>(SInt32(u32(b.data() + 40)), 0, kFooterLabels);
  Bend = saved;
  StackInfo* s = Info->StackInfo;
  if (!ours || !s) return;
  for (SInt32 k = 1; k <= count && k <= MaxSliceRecs; ++k) {
    const UInt8* field = b.data() + 44 + 40 * (k - 1);
    const UInt32 len = std::min<UInt32>(UInt32(field[4]) | (UInt32(field[5]) << 8) | (UInt32(field[6]) << 16) |
                                            (UInt32(field[7]) << 24),
                                        31);
    s->SliceRecs[k].Valid = true;
    s->SliceRecs[k].Title.assign(std::string_view(reinterpret_cast<const char*>(field + 8), len));
  }
}

bool Openheader(const Tiffsource& f, const FSSpec& spec, Tiffdirinfo& dir) {
  PicInfo* p = Info;
  if (Whattoopen == 4 || Whattoopen == 5) {
    UInt8 b[2] = {};
    const bool tiff = f.readAt(0, b, 2) && ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'));
    Whattoopen = tiff ? 2 : Whattoopen == 4 ? 0 : 3;
  }
  TempStackInfo = TempStack();
  Astroprocdatabuffer.clear();
  Astroprocdatafromtiff = 0;
  p->InfoVersion = 0;
  p->HeaderOffset = -1;
  p->SpareOffset = 0;
  dir = Tiffdirinfo();
  switch (Whattoopen) {
    case 0: {
      UInt8 b[8] = {};
      if (!f.readAt(0, b, 8)) {
        Checkio(Err);
        return false;
      }
      Lend = Native = true;
      Bend = false;
      if (std::memcmp(b, "RIVUZARE", 8) == 0) {
        p->HeaderOffset = 0;
        p->PictureType = 1;
      } else {
        p->ImageHeight = b[0] | (b[1] << 8);
        p->ImageWidth = b[2] | (b[3] << 8);
        p->InvertedImage = true;
        p->PictureType = 4;
      }
      p->DataOffset = 512;
      break;
    }
    case 1: {
      // A PICT file: the own header, when there is one, in its 512-byte
      // application area; its byte order from the header version.
      UInt8 b[14] = {};
      if (!f.readAt(0, b, 14)) {
        Checkio(Err);
        return false;
      }
      p->PictureType = 2;
      p->DataOffset = 512;
      if (std::memcmp(b, "RIVUZARE", 8) == 0) {
        const SInt32 little = b[12] | (b[13] << 8);
        Lend = Native = little > 128 && little < 512;
        Bend = !Lend;
        p->FileNotNative = Bend;
        p->HeaderOffset = 0;
      }
      break;
    }
    case 3: {
      UInt8 b[4] = {};
      if (!f.readAt(0, b, 4)) {
        Checkio(Err);
        return false;
      }
      p->ImageWidth = b[0] + 256 * b[1] + 1;
      p->ImageHeight = b[2] + 256 * b[3] + 1;
      if (p->ImageWidth > MaxPicWidth) {
        SysBeep(1);
        p->ImageWidth = MaxPicWidth;
      }
      p->PictureType = 4;
      p->LutMode = 3;
      p->DataOffset = 4;
      // An MCID file holds 0 for black, as File > Export writes it.
      p->InvertedImage = true;
      break;
    }
    case 2: {
      SInt32 first = 0;
      if (!Opentiffheader(f, first)) return false;
      p->FileNotNative = !Native;
      TIFFis16bit = TIFFis32bit = false;
      if (!Opentiffdirectory(f, first, dir, false)) {
        if (Tiffisdiscontiguous) Tiffisdiscontiguous = false;
        // Wide samples go to the import path (Openfile hands them over);
        // three of them per pixel are more than it reads.
        if ((TIFFis16bit || TIFFis32bit) && dir.samplesPerPixel == 3) {
          Messagestr = TIFFis16bit ? "Cannot handle 48-bit TIFF images." : "Cannot handle 96-bit TIFF images.";
          Messagestr += "\r\rOrvane can open 4, 8, 12, 16, 24 or 32-bit TIFF images.";
          Puterror(Messagestr);
        }
        return false;
      }
      p->PictureType = dir.bitsPerSample == 4 ? 9 : 8;
      p->ImageWidth = dir.width;
      p->ImageHeight = dir.height;
      p->DataOffset = dir.dataOffset;
      p->InvertedImage = dir.bitsPerSample == 4 ? false : dir.zeroIsBlack;
      Settiffresolution(p, dir);
      p->SpareOffset = dir.colorMapOffset;
      p->HeaderOffset = dir.headerOffset;
      if (!Useexistinglut) p->LutMode = 3;
      break;
    }
    case 6: {
      // Raw data of the geometry the import gives.
      const Importcontext& c = *Currentimport;
      p->ImageWidth = c.ImportCustomWidth;
      p->ImageHeight = c.ImportCustomHeight;
      p->DataOffset = c.ImportCustomOffset;
      p->HeaderOffset = -1;
      p->SpareOffset = -1;
      p->PictureType = 4;
      p->ImportKind = kImportCustom;
      p->InvertedImage = c.ImportInvert;
      TempStackInfo = TempStack();
      const SInt64 area = SInt64(c.ImportCustomWidth) * c.ImportCustomHeight;
      if (c.Importcustomslices > 1 && area > 0) {
        const SInt64 gap = std::max<SInt32>(0, c.Sliceheader);
        const SInt64 fit = (SInt64(f.length) - c.ImportCustomOffset + gap) / (area + gap);
        const SInt64 n = std::min<SInt64>({SInt64(c.Importcustomslices), fit, SInt64(MaxSlices)});
        if (n > 1) TempStackInfo.nSlices = SInt16(n);
      }
      break;
    }
    default:
      return false;
  }
  if (p->HeaderOffset >= 0) {
    if (!Readipicheader(f.ref, spec)) return false;
    // Colour and custom grey tables of an own file come from its colour map.
    if ((p->LutMode == 4 || p->LutMode == 5) && p->SpareOffset > 0 && !Useexistinglut) Gettiffcolormap(f);
  } else if (p->SpareOffset > 0 && !Useexistinglut) {
    Gettiffcolormap(f);
  }
  // The file's processing record, or none: never the one of the image the
  // new record was cloned from.
  Copyastroprocdatatoinfo(Astroprocdatabuffer.data(), Astroprocdatafromtiff);
  return true;
}

void Settiffresolution(PicInfo* p, const Tiffdirinfo& dir) {
  if (dir.resolution > 0) {
    // Pixels a unit across and down; the aspect ratio is a pixel's height
    // over its width.
    const double down = dir.yResolution > 0 ? dir.yResolution : dir.resolution;
    p->XScale = dir.resolution;
    p->YScale = down;
    p->PixelAspectRatio = dir.resolution / down;
    if (dir.resUnit == 0) p->XYUnit = "cm";
    else if (dir.resUnit == 1) p->XYUnit = "inch";
    else if (dir.resUnit == 2) p->XYUnit = "pixel";
    const std::string_view u = p->XYUnit.view();
    const bool screen = down == dir.resolution && (dir.resolution == 72 || dir.resolution == 96);
    p->SpatiallyCalibrated = !(u == "pixel" || (u == "inch" && screen));
  } else {
    p->XScale = p->YScale = p->PixelAspectRatio = 1;
    p->XYUnit = "pixel";
    p->SpatiallyCalibrated = false;
  }
}

bool Gettiffparameters(const FSSpec& spec, Importcontext& ctx, bool& hasColorMap) {
  hasColorMap = false;
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  Tiffsource f{ref, 0};
  GetEOF(ref, &f.length);
  Filesize = f.length;
  SInt32 first = 0;
  Tiffdirinfo dir;
  const bool ok = Opentiffheader(f, first) && Opentiffdirectory(f, first, dir, true);
  // Further pages of wide samples of the first one's size and kind are the
  // slices of a stack, each where its directory places it, scaled as one.
  std::vector<SInt64> pages;
  if (ok && (dir.bitsPerSample == 16 || dir.bitsPerSample == 32) && dir.samplesPerPixel == 1) {
    pages.push_back(dir.dataOffset);
    const bool saved16 = TIFFis16bit, saved32 = TIFFis32bit, quiet = gQuietWalk;
    const SInt16 orv = Tiffisorv;
    gQuietWalk = true;
    std::vector<SInt32> seen{first};
    Tiffdirinfo other;  // the first page of another size or kind, when one ended the stack
    bool unlike = false;
    for (SInt32 next = dir.nextIfd; next > 0 && next < f.length && SInt32(pages.size()) < MaxSlices;) {
      if (std::find(seen.begin(), seen.end(), next) != seen.end()) break;  // a loop of directories
      seen.push_back(next);
      Tiffdirinfo d;
      if (!Opentiffdirectory(f, next, d, true) && !TIFFis16bit && !TIFFis32bit) break;
      if (d.width != dir.width || d.height != dir.height || d.bitsPerSample != dir.bitsPerSample ||
          d.samplesPerPixel != 1 || d.sampleFormat != dir.sampleFormat || d.compression != dir.compression) {
        unlike = true;
        other = d;
        break;
      }
      pages.push_back(d.dataOffset);
      next = d.nextIfd;
    }
    gQuietWalk = quiet;
    TIFFis16bit = saved16;
    TIFFis32bit = saved32;
    Tiffisorv = orv;
    // The pages after it are not opened: said, as the 8-bit open says it
    // (a camera's raw file holds pages of other kinds by design).
    if (unlike && !OpeningNEF && !OpeningPEF) {
      Messagestr = "File \"";
      Messagestr += Natostr(spec.name);
      Messagestr += "\" holds a page of ";
      Messagestr += other.width != dir.width || other.height != dir.height
                        ? Str255(std::to_string(other.width) + " x " + std::to_string(other.height) + " pixels")
                    : other.bitsPerSample != dir.bitsPerSample
                        ? Str255(std::to_string(other.bitsPerSample) + "-bit samples")
                        : Str255("samples of another kind");
      Messagestr += " after ";
      Messagestr += pages.size() == 1 ? Str255("its first") : Long2str(SInt32(pages.size())) + Str255(" pages");
      Messagestr += " of ";
      Messagestr += Str255(std::to_string(dir.width) + " x " + std::to_string(dir.height));
      Messagestr += pages.size() == 1 ? ": only the first page is opened." : ": only those are opened, as a stack.";
      Putmessage(Messagestr);
    }
  }
  FSClose(ref);
  if (!ok) return false;
  ctx.ImportCustomWidth = dir.width;
  ctx.ImportCustomHeight = dir.height;
  ctx.ImportCustomOffset = dir.dataOffset;
  ctx.ImportAutoScale = true;
  ctx.Importcustomslices = std::max<SInt32>(1, SInt32(pages.size()));
  ctx.Shareslicerange = pages.size() > 1;
  ctx.Sliceoffsets.clear();
  // Compressed wide samples are decoded by the import, into the machine's
  // own byte order; plain ones are read as they lie in the file.
  const bool wide = dir.bitsPerSample == 16 || dir.bitsPerSample == 32;
  ctx.DecodeTiffStrips = wide && dir.compression != 1;
  if (pages.size() > 1 && !ctx.DecodeTiffStrips) ctx.Sliceoffsets = pages;
  if (wide) ctx.ImportSwapBytes = !ctx.DecodeTiffStrips && !Native;
  if (dir.bitsPerSample == 32) {
    ctx.ImportCustomDepth = kDepth32;
    ctx.ORV32isReal = dir.sampleFormat == 3;
  } else if (dir.bitsPerSample == 16) {
    ctx.ImportCustomDepth = dir.sampleFormat == 2 ? kDepth16Signed : kDepth16Unsigned;
  } else {
    ctx.ImportCustomDepth = kDepth8;
    ctx.ImportInvert = dir.zeroIsBlack;
  }
  hasColorMap = dir.colorMapOffset > 0;
  ctx.WhatToImport = ctx.ImportCustomDepth != kDepth8 ? kImportCustom : kImportTiff;
  Whattoopen = ctx.ImportCustomDepth != kDepth8 ? 6 : 2;
  return true;
}

namespace {
// The first directory of a TIFF file read quietly, the globals the walk sets
// restored (the open walks the file again); code: the instrument it names.
bool quietFirstDirectory(const FSSpec& spec, Tiffdirinfo& dir, SInt16& code, bool keepWideSamples) {
  SInt16 ref = 0;
  code = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  Tiffsource f{ref, 0};
  GetEOF(ref, &f.length);
  // The walk of the open itself, with its messages and its log kept quiet and
  // the globals it sets restored: the open walks the file again.
  const bool bend = Bend, lend = Lend, native = Native, intel = IntelByteOrder;
  const bool caps = Capslockkeywasdown, b16 = TIFFis16bit, b32 = TIFFis32bit;
  const OSErr err = Err;
  const SInt16 orv = Tiffisorv;
  // The parameter offsets found stay for the instrument's setter.
  Leicaparamoffset = 0;
  gQuietWalk = true;
  Capslockkeywasdown = false;
  SInt32 first = 0;
  // A directory of wide samples is read whole as well (the import takes it).
  TIFFis16bit = TIFFis32bit = false;
  const bool read = Opentiffheader(f, first) && first >= 8 &&
                    (Opentiffdirectory(f, first, dir, keepWideSamples) || TIFFis16bit || TIFFis32bit);
  if (read) code = Tiffisorv;
  FSClose(ref);
  Bend = bend;
  Lend = lend;
  Native = native;
  IntelByteOrder = intel;
  gQuietWalk = false;
  Capslockkeywasdown = caps;
  TIFFis16bit = b16;
  TIFFis32bit = b32;
  Err = err;
  Tiffisorv = orv;
  return read;
}
}  // namespace

SInt16 Tiffinstrumentcode(const FSSpec& spec) {
  Tiffdirinfo dir;
  SInt16 code = 0;
  quietFirstDirectory(spec, dir, code, false);
  if (code != 22 && code != 25 && code != 27 && code != 37 && code != 72) code = 0;
  return code;
}

bool Tifffirstdirectory(const FSSpec& spec, Tiffdirinfo& dir) {
  SInt16 code = 0;
  return quietFirstDirectory(spec, dir, code, true);
}

namespace {

// The bytes of one value of a TIFF field type; 0 for a type no writer uses.
SInt64 typeBytes(UInt16 type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 0;
  }
}

// The values of an offsets or sizes entry (SHORT, LONG or IFD), as many as
// the file holds of them; empty when the entry is of another type.
std::vector<SInt64> entryValues(const Tiffsource& f, const Tiffentry& e) {
  std::vector<SInt64> out;
  const SInt32 size = e.type == 3 ? 2 : e.type == 4 || e.type == 13 ? 4 : 0;
  if (size == 0 || e.count == 0 || e.count > (1u << 20)) return out;
  if (SInt64(e.count) * size <= 4) {
    for (UInt32 k = 0; k < e.count; ++k) out.push_back(size == 2 ? u16(e.field + 2 * k) : u32(e.field));
    return out;
  }
  if (SInt64(e.value) + SInt64(e.count) * size > f.length) return out;
  std::vector<UInt8> b(size_t(e.count) * size_t(size));
  if (!f.readAt(e.value, b.data(), SInt32(b.size()))) return out;
  for (UInt32 k = 0; k < e.count; ++k) out.push_back(size == 2 ? u16(b.data() + 2 * k) : u32(b.data() + 4 * k));
  return out;
}

}  // namespace

SInt64 Tiffextent(const Tiffsource& f, SInt32 firstIfd) {
  SInt64 extent = 8;
  std::vector<SInt64> todo{firstIfd}, seen;
  while (!todo.empty() && seen.size() < 4096) {
    const SInt64 at = todo.back();
    todo.pop_back();
    if (at < 8 || at + 2 > f.length || std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
    seen.push_back(at);
    UInt8 nb[2];
    if (!f.readAt(at, nb, 2)) continue;
    const SInt32 n = u16(nb);
    std::vector<UInt8> raw(size_t(n) * 12 + 4);
    if (n < 1 || !f.readAt(at + 2, raw.data(), n * 12)) continue;
    const bool next = f.readAt(at + 2 + 12 * SInt64(n), raw.data() + 12 * n, 4);
    extent = std::max(extent, at + 2 + 12 * SInt64(n) + (next ? 4 : 0));
    std::vector<SInt64> offsets[2], sizes[2];  // strips, tiles
    for (SInt32 i = 0; i < n; ++i) {
      const Tiffentry e = Readtiffentry(raw.data() + 12 * i);
      const SInt64 bytes = typeBytes(e.type) * SInt64(e.count);
      if (bytes > 4) extent = std::max(extent, SInt64(e.value) + bytes);
      switch (e.tag) {
        case 273: offsets[0] = entryValues(f, e); break;
        case 279: sizes[0] = entryValues(f, e); break;
        case 324: offsets[1] = entryValues(f, e); break;
        case 325: sizes[1] = entryValues(f, e); break;
        case 330: case 34665: case 34853: case 40965: {
          const std::vector<SInt64> subs = entryValues(f, e);
          todo.insert(todo.end(), subs.begin(), subs.begin() + long(std::min<size_t>(subs.size(), 64)));
          break;
        }
        default: break;
      }
    }
    for (int k = 0; k < 2; ++k)
      for (size_t i = 0; i < offsets[k].size() && i < sizes[k].size(); ++i)
        extent = std::max(extent, offsets[k][i] + sizes[k][i]);
    if (next) todo.push_back(u32(raw.data() + 12 * n));
  }
  return extent;
}

SInt64 Tifflinefeedsmadecrlf(const Tiffsource& f, SInt32 firstIfd) {
  if (f.memory) return 0;
  std::vector<UInt8> chunk(65536);
  SInt64 feeds = 0;
  UInt8 before = 0;
  for (SInt64 at = 0; at < f.length; at += SInt64(chunk.size())) {
    const SInt32 n = SInt32(std::min<SInt64>(SInt64(chunk.size()), f.length - at));
    if (!f.readAt(at, chunk.data(), n)) return 0;
    for (SInt32 i = 0; i < n; ++i) {
      if (chunk[size_t(i)] == 10) {
        if (before != 13) return 0;  // a line feed of its own: no such transfer
        ++feeds;
      }
      before = chunk[size_t(i)];
    }
  }
  // The file before the transfer, one byte shorter for each, held all its
  // directories place.
  return feeds > 0 && f.length - feeds >= Tiffextent(f, firstIfd) ? feeds : 0;
}

bool Tiffmadecrlfmessage(const Tiffsource& f, SInt32 firstIfd, const FSSpec& spec) {
  const SInt64 feeds = Tifflinefeedsmadecrlf(f, firstIfd);
  if (feeds == 0) return false;
  Messagestr = "File \"";
  Messagestr += Natostr(spec.name);
  Messagestr += "\" is damaged or not in the expected format: a text-mode transfer made each of its ";
  Messagestr += Str255(std::to_string(feeds));
  Messagestr += feeds == 1 ? " line feed" : " line feeds";
  Messagestr += " a return and a line feed, which moves everything after them.";
  Putmessage(Messagestr);
  return true;
}
