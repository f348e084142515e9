/*
 * Reads and writes colour tables as files and puts them into the active image's record.
 * Opencolortable looks at the length and the first four bytes to choose a reader. The palette
 * readers parse into a Palette, which Setpalette copies to Info, while Doimportlut and
 * Importpalette load a table directly. Setpalette changes fields alone, so Updatelut and Updatemap
 * must follow, as they do in Opencolortable.
 */
#include "display/palettefiles.h"

#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/selection.h"
#include "platform/resources/resources.h"

namespace {

constexpr const char* kDamaged = "File is damaged or not in the expected format";

// A 16-bit field of the palette header in either byte order.
struct Fields {
  const UInt8* p;
  bool big;
  // Bytes 01 02 read as 258 with big set and as 513 without. The range is not checked here, so
  // callers test the size first.
  UInt16 u16(size_t at) const { return big ? UInt16((p[at] << 8) | p[at + 1]) : UInt16(p[at] | (p[at + 1] << 8)); }
  SInt16 s16(size_t at) const { return SInt16(u16(at)); }
  RGBColor rgb(size_t at) const { return RGBColor{u16(at), u16(at + 2), u16(at + 4)}; }
};

void put16(std::vector<UInt8>& b, size_t at, SInt32 v, bool big) {
  const UInt16 u = UInt16(v);
  b[at + (big ? 0 : 1)] = UInt8(u >> 8);
  b[at + (big ? 1 : 0)] = UInt8(u);
}

// Up to limit bytes of a file's data fork; false (reported) when it cannot be read.
bool readFile(const FSSpec& spec, size_t limit, std::vector<UInt8>& out, SInt32& length) {
  // length is the size of the whole fork even when out is cut to limit, so a caller can recognise
  // a file that is too long. An empty file succeeds with no bytes.
  SInt16 ref = 0;
  if (Fspopenerr(spec, ref, "")) return false;
  length = 0;
  OSErr e = GetEOF(ref, &length);
  if (e == noErr) {
    out.resize(std::min<size_t>(size_t(std::max<SInt32>(length, 0)), limit));
    SInt32 count = SInt32(out.size());
    e = count > 0 ? FSRead(ref, &count, out.data()) : noErr;
    out.resize(size_t(std::max<SInt32>(count, 0)));
  }
  FSClose(ref);
  Err = e;
  return e == noErr;
}

}  // namespace

// out is written after the last check, so a refused file leaves it untouched.
Paletteread Readicolpalette(const UInt8* data, size_t size, bool bigEndian, Palette& out) {
  if (!data || size < 4 || std::memcmp(data, "ICOL", 4) != 0) return Paletteread::notIcol;
  if (size < kPaletteHeaderSize) return Paletteread::damaged;
  const Fields f{data, bigEndian};
  const SInt32 count = f.s16(6);
  // No colours would leave the LUT without a palette to stretch.
  if (count <= 0) return Paletteread::damaged;
  const SInt32 n = std::min<SInt32>(count, 256);
  if (size < kPaletteHeaderSize + 3 * size_t(n)) return Paletteread::damaged;
  out.count = n;
  out.entries = n;
  out.lutStart = f.s16(8);
  out.lutEnd = f.s16(10);
  out.fill1 = f.rgb(12);
  out.fill2 = f.rgb(18);
  const UInt8* c = data + kPaletteHeaderSize;
  // The channels lie one after another: with n = 4, the reds are bytes 0 to 3 after the header,
  // the greens 4 to 7 and the blues 8 to 11.
  std::copy(c, c + n, out.red);
  std::copy(c + n, c + 2 * n, out.green);
  std::copy(c + 2 * n, c + 3 * n, out.blue);
  return Paletteread::ok;
}

bool Readoldpalette(const UInt8* data, size_t size, Palette& out) {
  if (!data || size < kOldPaletteSize || data[0] == 0) return false;
  const SInt32 n = std::min<SInt32>(data[0], 32);
  out.count = n;
  out.entries = 32;
  // With 10 colours, data[1] = 5 and data[2] = 4, lutEnd is 250 and lutStart is 250 - 40 + 1 =
  // 211: 40 entries, 4 for each colour. A start below 0 becomes 0.
  out.lutEnd = 255 - data[1];
  out.lutStart = std::max<SInt32>(0, out.lutEnd - n * data[2] + 1);
  out.fill1 = out.fill2 = Blackrgb;
  std::copy(data + 32, data + 64, out.red);
  std::copy(data + 64, data + 96, out.green);
  std::copy(data + 96, data + 128, out.blue);
  return true;
}

void Setpalette(const Palette& pal) {
  PicInfo* p = Info;
  p->NColors = pal.count;
  p->LutStart = pal.lutStart;
  p->LutEnd = pal.lutEnd;
  p->FillColor1 = pal.fill1;
  p->FillColor2 = pal.fill2;
  p->InvertedColorTable = false;
  // entries can exceed count: an old palette copies 32 even if it uses 10. The clamp keeps the
  // copy to at most 256 entries.
  const size_t k = size_t(std::clamp<SInt32>(pal.entries, 0, 256));
  std::copy(pal.red, pal.red + k, p->RedLut);
  std::copy(pal.green, pal.green + k, p->GreenLut);
  std::copy(pal.blue, pal.blue + k, p->BlueLut);
}

void Initpaletteheader(UInt8 (&header)[kPaletteHeaderSize]) {
  const std::vector<UInt8> b = Writeicolpalette(false);
  std::copy(b.begin(), b.begin() + kPaletteHeaderSize, header);
}

std::vector<UInt8> Writeicolpalette(bool bigEndian) {
  const PicInfo* p = Info;
  // At least one colour is written, since Readicolpalette refuses a count of 0. Openicolfile reads
  // the low byte first, so a file meant for it needs bigEndian false.
  const SInt32 n = std::clamp<SInt32>(p->NColors, 1, 256);
  std::vector<UInt8> b(kPaletteHeaderSize + 3 * size_t(n), 0);
  std::memcpy(b.data(), "ICOL", 4);
  put16(b, 4, 203, bigEndian);
  put16(b, 6, n, bigEndian);
  // Without the clamp a value such as 40000 would be cut to 16 bits and read back as -25536.
  put16(b, 8, std::clamp<SInt32>(p->LutStart, -32768, 32767), bigEndian);
  put16(b, 10, std::clamp<SInt32>(p->LutEnd, -32768, 32767), bigEndian);
  const RGBColor fills[2] = {p->FillColor1, p->FillColor2};
  for (int k = 0; k < 2; ++k) {
    put16(b, 12 + 6 * size_t(k), fills[k].red, bigEndian);
    put16(b, 14 + 6 * size_t(k), fills[k].green, bigEndian);
    put16(b, 16 + 6 * size_t(k), fills[k].blue, bigEndian);
  }
  std::copy(p->RedLut, p->RedLut + n, b.begin() + kPaletteHeaderSize);
  std::copy(p->GreenLut, p->GreenLut + n, b.begin() + std::ptrdiff_t(kPaletteHeaderSize) + n);
  std::copy(p->BlueLut, p->BlueLut + n, b.begin() + std::ptrdiff_t(kPaletteHeaderSize) + 2 * n);
  return b;
}

Colortablekind Colortablekindof(SInt32 length, const UInt8* first4) {
  // The length decides before the signature does. A file under four bytes arrives with first4
  // null, counts as old and is then refused by Readoldpalette.
  if (length == SInt32(kRawTableSize)) return Colortablekind::raw;
  if (first4 && std::memcmp(first4, "ICOL", 4) == 0) return Colortablekind::icol;
  return Colortablekind::old;
}

void Opencolortable(const FSSpec& spec) {
  std::vector<UInt8> head;
  SInt32 length = 0;
  if (!readFile(spec, 4, head, length)) return;
  switch (Colortablekindof(length, head.size() >= 4 ? head.data() : nullptr)) {
    case Colortablekind::raw: Doimportlut(spec); break;
    case Colortablekind::icol: Openicolfile(spec); break;
    case Colortablekind::old: Openoldpalette(spec); break;
  }
  Updatelut();
  Updatemap();
}

void Doimportlut(const FSSpec& spec) {
  // The density slice is turned off before the file is read, so it stays off even if the file
  // proves unusable.
  Disabledensityslice();
  std::vector<UInt8> t;
  SInt32 length = 0;
  if (!readFile(spec, kRawTableSize, t, length)) {
    Beep();
    return;
  }
  if (length != SInt32(kRawTableSize) || t.size() < kRawTableSize) {
    Messagestr = Str255("File \"") + Natostr(spec.name) + Str255("\" is not a look-up table: it holds ") +
                 Long2str(length) + Str255(" bytes, and a table holds 768 (256 red, 256 green, 256 blue).");
    Puterror(Messagestr);
    return;
  }
  PicInfo* p = Info;
  // A byte is scaled to 16 bits by 256, so 255 becomes 65280.
  for (size_t i = 0; i < 256; ++i)
    p->CTable[i] = ColorSpec{0, RGBColor{UInt16(t[i] * 256), UInt16(t[256 + i] * 256), UInt16(t[512 + i] * 256)}};
  Loadlut(p->CTable);
  Setuppseudocolor();
  p->IdentityFunction = false;
  p->LutMode = Isgrayscalelut() ? 5 : 0;
  Updatelut();
  Updatemap();
}

void Openicolfile(const FSSpec& spec) {
  Disabledensityslice();
  std::vector<UInt8> b;
  SInt32 length = 0;
  if (!readFile(spec, kPaletteHeaderSize + kRawTableSize, b, length)) return;
  Palette pal;
  if (Readicolpalette(b.data(), b.size(), false, pal) != Paletteread::ok) {
    Puterror(kDamaged);
    return;
  }
  Setpalette(pal);
  Info->LutMode = 0;
}

void Openoldpalette(const FSSpec& spec) {
  Disabledensityslice();
  std::vector<UInt8> b;
  SInt32 length = 0;
  if (!readFile(spec, kOldPaletteSize, b, length)) return;
  Palette pal;
  if (!Readoldpalette(b.data(), b.size(), pal)) {
    Puterror(kDamaged);
    return;
  }
  Setpalette(pal);
  Info->LutMode = 0;
}

void Importpalette(OSType type, const FSSpec& spec) {
  const SInt16 keep = CurResFile();
  const SInt16 ref = FSpOpenResFile(&spec, 1);
  if (ref == -1) return;
  UseResFile(ref);
  const bool loaded = Loadclutresource(type == FOUR_CHAR("CLUT") ? 200 : 999);
  // Closing the file frees its resources, so the table has to be loaded before this. The earlier
  // resource file becomes current again whether or not the load worked.
  CloseResFile(ref);
  UseResFile(keep);
  if (loaded && Isgrayscalelut()) {
    Info->LutMode = 5;
    Drawmap();
  }
}
