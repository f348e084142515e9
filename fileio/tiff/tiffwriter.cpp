/*
 * Writes the current image, or its selection, as a little-endian TIFF, as raw pixels or as raw
 * pixels behind a four-byte size prefix, depending on the global Saveaswhat. Gettifflayout first
 * works out the size of each section; the directory builders derive their offsets from that
 * layout, and Writetifffile then writes the sections in the same order: front block, pixels,
 * colour map, further directories, processing record, footer. A change to one section's size or
 * place therefore has to be made in the layout, the builders and the writing order together. The
 * data goes to a temporary file that replaces the target at the end, after which the image's
 * title, source file and change flag are updated.
 */
#include "fileio/tiff/tiffwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "astro/procrecord.h"
#include "base/fspecs.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/ownheader.h"
#include "measure/units.h"
#include "platform/sound/sound.h"

namespace {

void put16(UInt8* h, SInt32 at, SInt32 v) {
  h[at] = UInt8(v);
  h[at + 1] = UInt8(v >> 8);
}
// Takes 64 bits so that signed and unsigned 32-bit values both pass unchanged; the low 32 bits are
// stored.
void put32(UInt8* h, SInt32 at, SInt64 v) {
  for (int i = 0; i < 4; ++i) h[at + i] = UInt8(UInt64(v) >> (8 * i));
}
// A directory entry is 12 bytes. Since the file is little-endian, a single short written as a
// 32-bit value lands in the first two bytes of the value field, where TIFF expects it.
void entry(UInt8* h, SInt32 at, UInt16 tag, UInt16 type, UInt32 count, UInt32 value) {
  put16(h, at, tag);
  put16(h, at + 2, type);
  put32(h, at + 4, count);
  put32(h, at + 8, value);
}

bool isStack(const PicInfo* p) { return p->StackInfo && p->StackInfo->nSlices > 1; }
bool isRgbStack(const PicInfo* p) { return p->StackInfo && p->StackInfo->nSlices == 3 && p->StackInfo->StackType == 1; }

// The pixel block of slice n (the current one when the image has no stack).
const UInt8* sliceBase(const PicInfo* p, SInt32 n) {
  // PicBaseH counts slices from 1. An empty handle gives null, which writeRows and writeRgbRows
  // turn into memFullErr.
  if (!p->StackInfo) return reinterpret_cast<const UInt8*>(p->PixelBase);
  Handle h = p->StackInfo->PicBaseH[n];
  return h && *h ? reinterpret_cast<const UInt8*>(*h) : nullptr;
}

OSErr writeAll(SInt16 ref, const void* data, SInt64 n) {
  const UInt8* at = static_cast<const UInt8*>(data);
  while (n > 0) {
    // FSWrite takes a 32-bit count, so larger blocks go out in pieces of at most 1 GiB. A short
    // write that reports no error is made an ioErr, so a truncated section cannot pass as written.
    SInt32 count = SInt32(std::min<SInt64>(n, 1 << 30));
    const SInt32 asked = count;
    OSErr e = FSWrite(ref, &count, at);
    if (e == noErr && count != asked) e = ioErr;
    if (e != noErr) return e;
    at += count;
    n -= count;
  }
  return noErr;
}

// Rows of a rectangle of 8-bit pixels, without padding: in one write when
// the rows lie back to back, else through a buffer of whole rows.
OSErr writeRows(SInt16 ref, const UInt8* base, SInt32 rowBytes, SInt32 left, SInt32 top, SInt32 w, SInt32 h) {
  if (!base) return memFullErr;
  if (left == 0 && rowBytes == w) return writeAll(ref, base + SInt64(top) * rowBytes, SInt64(w) * h);
  // About 4 MiB of whole rows at a time: a width of 1000 gives 4194 rows. The outer max keeps one
  // row per chunk when a row is wider than the buffer target.
  const SInt32 rowsPerChunk = std::max<SInt32>(1, (1 << 22) / std::max<SInt32>(w, 1));
  std::vector<UInt8> buf(size_t(std::min(rowsPerChunk, h)) * size_t(w));
  for (SInt32 y = 0; y < h;) {
    const SInt32 rows = std::min(rowsPerChunk, h - y);
    for (SInt32 r = 0; r < rows; ++r)
      std::memcpy(buf.data() + size_t(r) * w, base + SInt64(top + y + r) * rowBytes + left, size_t(w));
    if (OSErr e = writeAll(ref, buf.data(), SInt64(rows) * w)) return e;
    y += rows;
  }
  return noErr;
}

// Interleaved R, G, B rows: of a 24-bit image (memory order alpha, red,
// green, blue), or of the three slices of an RGB stack, whose values count
// 0 as white and are therefore turned round.
OSErr writeRgbRows(SInt16 ref, const PicInfo* p, SInt32 left, SInt32 top, SInt32 w, SInt32 h, bool fromStack) {
  // Chunks of about 32,000 bytes: width 100 gives 106 rows of 300 bytes. A row longer than that is
  // still written whole, one per chunk.
  const SInt32 rowsPerChunk = std::max<SInt32>(1, 32000 / std::max<SInt32>(3 * w, 1));
  std::vector<UInt8> buf(size_t(rowsPerChunk) * 3 * size_t(w));
  const UInt8* planes[3] = {};
  if (fromStack)
    for (int c = 0; c < 3; ++c)
      if (!(planes[c] = sliceBase(p, c + 1))) return memFullErr;
  const UInt8* base = reinterpret_cast<const UInt8*>(p->PixelBase);
  for (SInt32 y = 0; y < h;) {
    const SInt32 rows = std::min(rowsPerChunk, h - y);
    UInt8* out = buf.data();
    for (SInt32 r = 0; r < rows; ++r) {
      const SInt64 row = SInt64(top + y + r) * p->RowBytes;
      for (SInt32 x = 0; x < w; ++x) {
        if (fromStack) {
          for (int c = 0; c < 3; ++c) *out++ = UInt8(255 - planes[c][row + left + x]);
        } else {
          const UInt8* px = base + row + SInt64(left + x) * 4;
          *out++ = px[1];
          *out++ = px[2];
          *out++ = px[3];
        }
      }
    }
    if (OSErr e = writeAll(ref, buf.data(), out - buf.data())) return e;
    y += rows;
  }
  return noErr;
}

// The choice of branch must agree with Gettifflayout, which has already fixed the byte count. The
// origin comes from RoiRect but the size from the layout, so a caller saving a selection has to
// pass that rectangle's height and width.
OSErr writePixels(SInt16 ref, const PicInfo* p, const Tifflayout& l, bool selection) {
  const SInt32 left = selection ? p->RoiRect.left : 0, top = selection ? p->RoiRect.top : 0;
  if (Is24bit(p)) return writeRgbRows(ref, p, left, top, l.width, l.height, false);
  if (isRgbStack(p) && Saveaswhat != 6 && Saveaswhat != 7) return writeRgbRows(ref, p, left, top, l.width, l.height, true);
  // PixelBase holds the current slice, so a selection in a stack is taken from that slice alone; a
  // whole stack is written slice after slice.
  if (selection || !isStack(p))
    return writeRows(ref, reinterpret_cast<const UInt8*>(p->PixelBase), p->RowBytes, left, top, l.width, l.height);
  for (SInt32 i = 1; i <= p->StackInfo->nSlices; ++i)
    if (OSErr e = writeRows(ref, sliceBase(p, i), p->RowBytes, 0, 0, l.width, l.height)) return e;
  return noErr;
}

struct Rational {
  UInt32 num = 0, den = 1;
};

// v as a TIFF rational: a whole number over 1, else over the power of ten
// that keeps seven digits; false when v is beyond a 31-bit numerator.
bool toRational(double v, Rational& r) {
  // Written as !(v > 0) so that NaN is refused along with zero and negative values.
  if (!(v > 0) || v >= 2147483647.5) return false;
  UInt32 den = 1;
  // 2.5 is not whole, so den grows until v * den reaches a million, giving 2500000 / 1000000. The
  // cap on den keeps it within 32 bits; a value so small that its numerator still rounds to 0 is
  // refused below.
  if (std::abs(v - std::round(v)) > 1e-7 * v)
    while (v * den < 1e6 && v * den * 10 < 2147483647.0 && den < 1000000000u) den *= 10;
  r.num = UInt32(std::lround(v * den));  // halves away from zero
  r.den = den;
  return r.num > 0;
}

// The resolution tags. Other programs learn the spatial scale only from
// them, so an image calibrated in a length unit gives its own pixels per
// centimetre (per inch when its unit is the inch); the dots per inch of
// SetFileRes are for images without such a scale.
void resolution(const PicInfo* p, Rational& x, Rational& y, SInt32& unit) {
  x = y = Rational{0, 1};
  if (p->ImageClass == 26) {
    unit = 1;
    return;
  }
  const SInt32 code = Unitcode(Str255(p->XYUnit));
  if (p->SpatiallyCalibrated && code != kUnitPixel && code != kUnitOther) {
    const bool inch = code == 6;
    // Units per centimetre: at 2 pixels per nm the factor 1e7 gives 20,000,000 pixels per cm.
    const double per = inch ? 1.0 : Unitfactor(Str255(p->XYUnit));
    Rational rx, ry;
    // Both axes must fit or neither is used. 500 pixels per nm would be 5e9 per cm, beyond the
    // numerator, so the image falls through to the dots-per-inch setting.
    if (toRational(p->XScale * per, rx) && toRational(p->YScale * per, ry)) {
      x = rx;
      y = ry;
      unit = inch ? 2 : 3;
      return;
    }
  }
  static constexpr SInt32 kDpi[] = {72, 150, 300, 600, 1200};
  unit = 3;
  // Settings 3 to 7 pick 72 to 1200 dpi, so 5 means 300. With other settings the resolution stays
  // 0/1 with unit 3.
  if (SetFileRes >= 3 && SetFileRes <= 7) {
    x = y = Rational{UInt32(kDpi[SetFileRes - 3]), 1};
    unit = 2;
  }
}

}  // namespace

// height and width count only for a selection; for a whole image they are ignored and may be 0.
// Saveaswhat must already be set, since it decides which sections exist.
Tifflayout Gettifflayout(SInt16 height, SInt16 width, bool selection) {
  const PicInfo* p = Info;
  Tifflayout l;
  const bool tiff = Saveaswhat != 6 && Saveaswhat != 7;
  l.rgb = Is24bit(p) || (tiff && isRgbStack(p));
  l.width = selection ? width : p->ImageWidth;
  l.height = selection ? height : p->ImageHeight;
  const SInt64 area = SInt64(l.width) * l.height;
  SInt64 n = area;
  // Tested before the stack case because an RGB stack becomes one image of three bytes per pixel:
  // 5 x 2 pixels make 30 bytes. Saved raw, the same stack is counted as three separate slices.
  if (l.rgb) n = area * 3;
  else if (!selection && isStack(p)) n = area * p->StackInfo->nSlices;
  l.pixelBytes = SInt32(std::min<SInt64>(n, INT32_MAX));
  l.colorMapBytes = tiff && p->LutMode != 3 && !l.rgb ? kColorMapBytes : 0;
  if (tiff && !selection && !l.rgb && isStack(p)) l.extraIfdBytes = (p->StackInfo->nSlices - 1) * kExtraIfdBytes;
  // An RGB stack has no further directories but still gets the footer, so its slice labels are
  // kept.
  if (tiff && !selection && isStack(p)) l.tailBytes = kFooterBytes;
  if (tiff) l.recordBytes = Astroprocdatasize(p);
  l.dataOffset = Saveaswhat == 6 ? 0 : Saveaswhat == 7 ? 4 : kOwnDataOffset;
  return l;
}

void Buildtiffdir(UInt8* h, const Tifflayout& l) {
  const PicInfo* p = Info;
  const bool map = l.colorMapBytes > 0;
  const SInt32 shift = map ? 12 : 0;
  // Clears 12 bytes beyond offset 256 for the longer directory with a colour map. The private
  // header begins at 256, so it has to be built after this call or its start would be wiped.
  std::memset(h, 0, 256 + 12);
  h[0] = 'I';
  h[1] = 'I';
  put16(h, 2, 42);
  put32(h, 4, 8);
  // Must equal the number of add() calls below; tag 320 is the sixteenth.
  put16(h, 8, map ? 16 : 15);
  const SInt32 photometric = l.rgb ? 2 : map ? 3 : 0;
  Rational xres, yres;
  SInt32 unit = 3;
  resolution(p, xres, yres, unit);
  SInt32 at = 10;
  // TIFF wants the entries in ascending tag order, so a new tag has to be inserted at its numeric
  // place. An extra entry also moves the values behind the directory by 12 bytes, which the fixed
  // offsets 194, 200 and 208 must follow.
  auto add = [&](UInt16 tag, UInt16 type, UInt32 count, UInt32 value) {
    entry(h, at, tag, type, count, value);
    at += 12;
  };
  add(254, 4, 1, 0);
  add(256, 4, 1, UInt32(l.width));
  add(257, 4, 1, UInt32(l.height));
  // Three shorts do not fit in the value field, so it points just behind the directory: 10 + 15 *
  // 12 + 4 = 194. The loop near the end stores the three 8s there.
  if (l.rgb) add(258, 3, 3, 194 + shift);
  else add(258, 3, 1, 8);
  add(259, 3, 1, 1);
  add(262, 3, 1, UInt32(photometric));
  // Without a record the description is a single zero byte held in the value field.
  if (l.recordBytes > 0) add(270, 2, UInt32(l.recordBytes), UInt32(l.recordOffset()));
  else add(270, 2, 1, 0);
  add(273, 4, 1, kOwnDataOffset);
  add(277, 3, 1, l.rgb ? 3 : 1);
  add(278, 4, 1, UInt32(l.height));
  // The single strip covers one slice, not the whole stack: 10,000 for four slices of 100 x 100.
  add(279, 4, 1, UInt32(SInt64(l.width) * l.height * (l.rgb ? 3 : 1)));
  add(282, 5, 1, 200 + shift);
  add(283, 5, 1, 208 + shift);
  add(296, 3, 1, UInt32(unit));
  if (map) add(320, 3, 768, UInt32(kOwnDataOffset + l.pixelBytes));
  add(43314, 3, 256, kOwnHeaderOffset);
  // The link to the directory of slice 2, or 0 when there is none. For that same stack without a
  // colour map it is 768 + 40000 = 40768.
  put32(h, at, l.extraIfdBytes > 0 ? kOwnDataOffset + l.pixelBytes + l.colorMapBytes : 0);
  at += 4;
  for (int i = 0; i < 3; ++i) put16(h, at + 2 * i, l.rgb ? 8 : 0);
  at += 6;
  put32(h, at, xres.num);
  put32(h, at + 4, xres.den);
  put32(h, at + 8, yres.num);
  put32(h, at + 12, yres.den);
}

// Two bytes of count, seven 12-byte entries and a four-byte link make the 90 bytes. i starts at 2,
// because slice 1 belongs to the main directory.
void Buildextraifd(UInt8* h, SInt32 i, SInt32 w, SInt32 hgt, SInt32 at, bool last) {
  std::memset(h, 0, kExtraIfdBytes);
  put16(h, 0, 7);
  entry(h, 2, 254, 4, 1, 0);
  entry(h, 14, 256, 4, 1, UInt32(w));
  entry(h, 26, 257, 4, 1, UInt32(hgt));
  entry(h, 38, 258, 3, 1, 8);
  entry(h, 50, 262, 3, 1, 0);
  // Slices lie back to back from 768, so slice 2 of a 100 x 100 stack starts at 10768 and slice 4
  // at 30768.
  entry(h, 62, 273, 4, 1, UInt32(kOwnDataOffset + SInt64(i - 1) * w * hgt));
  entry(h, 74, 279, 4, 1, UInt32(SInt64(w) * hgt));
  put32(h, 86, last ? 0 : at + kExtraIfdBytes);
}

void Buildtifffooter(UInt8* out, SInt32 slices) {
  std::memset(out, 0, kFooterBytes);
  // A label takes 40 bytes: capacity 31, actual length, then up to 31 characters and a zero.
  // Longer titles are cut.
  auto field = [&](SInt32 at, std::string_view text) {
    const SInt32 n = SInt32(std::min<size_t>(text.size(), 31));
    put32(out, at, 31);
    put32(out, at + 4, n);
    if (n > 0) std::memcpy(out + at + 8, text.data(), size_t(n));
  };
  field(0, "ORV TIFF footer ID");
  const SInt32 count = std::clamp<SInt32>(slices, 0, kFooterLabels);
  put32(out, 40, count);
  const StackInfo* s = Info->StackInfo;
  // Unused labels are written too, with length 0, so the footer keeps its fixed size of 44 + 900 *
  // 40 = 36,044 bytes.
  for (SInt32 k = 1; k <= kFooterLabels; ++k)
    field(44 + 40 * (k - 1), s && k <= count && k <= MaxSliceRecs ? s->SliceRecs[k].Title.view() : std::string_view());
}

bool Writetifffile(const FSSpec& spec, SInt16 height, SInt16 width, bool selection) {
  PicInfo* p = Info;
  // Every path that writes the image writes it with a pending edit put down
  // (the selection's rectangle stays for a selection's save).
  if (OpPending && p != NoInfo) Killroi();
  Showwatch();
  const bool tiff = Saveaswhat != 6 && Saveaswhat != 7;
  const bool mcid = Saveaswhat == 7;
  const Tifflayout l = Gettifflayout(height, width, selection);
  // Checked before the temporary file is created, so there is nothing to clean up on this path.
  if (!p->PixelBase || l.width < 1 || l.height < 1) {
    Checkio(paramErr);
    return false;
  }
  const OSType type = tiff ? Tiffost : FOUR_CHAR("RawD");
  FSSpec temp;
  OSErr e = FSpCreateReplacement(spec, Vireziz, type, &temp);
  SInt16 ref = 0;
  if (e == noErr) {
    e = FSpOpenDF(&temp, fsWrPerm, &ref);
    if (e != noErr) FSpDelete(&temp);
  }
  if (e != noErr) {
    Err = e;
    Checkio(e);
    return false;
  }
  p->HeaderOffset = kOwnHeaderOffset;
  p->DataOffset = kOwnDataOffset;

  // For errors while the temporary file is open; the paths after FSClose below clean up without
  // it, as the file must not be closed twice.
  auto fail = [&](OSErr code) {
    FSClose(ref);
    FSpDelete(&temp);
    Err = code;
    Checkio(code);
    return false;
  };
  if (mcid) {
    UInt8 prefix[4];
    // The prefix holds width and height less one, low byte first: 640 x 480 becomes 7F 02 DF 01.
    put16(prefix, 0, l.width - 1);
    put16(prefix, 2, l.height - 1);
    if ((e = writeAll(ref, prefix, 4))) return fail(e);
  }
  if (tiff) {
    UInt8 front[kOwnDataOffset];
    Buildtiffdir(front, l);
    Buildipicheader(front + kOwnHeaderOffset, height, width, selection);
    if ((e = writeAll(ref, front, kOwnDataOffset))) return fail(e);
  }
  if (mcid) Killroi();
  e = writePixels(ref, p, l, selection);
  // Runs before e is tested, so the pixels in memory are turned back even when writing them
  // failed. The constants tiff, mcid and type were fixed earlier and do not follow the change of
  // Saveaswhat.
  if (mcid) {
    Invertpic();     // the caller turned the values round for the raw data
    Saveaswhat = 6;  // from here on the size-prefixed kind is raw data (Export puts it back)
  }
  if (e) return fail(e);

  if (l.colorMapBytes > 0) {
    UInt8 map[kColorMapBytes];
    for (int i = 0; i < 256; ++i) {
      // The map is stored by colour, 256 reds, then greens, then blues, at 16 bits each.
      const RGBColor& c = p->CTable[i].rgb;
      put16(map, 2 * i, c.red);
      put16(map, 512 + 2 * i, c.green);
      put16(map, 1024 + 2 * i, c.blue);
    }
    if ((e = writeAll(ref, map, kColorMapBytes))) return fail(e);
  }
  if (l.extraIfdBytes > 0) {
    const SInt32 slices = p->StackInfo->nSlices;
    std::vector<UInt8> ifds(size_t(l.extraIfdBytes));
    // The same sum as the link written by Buildtiffdir. It advances by 90 with each directory, so
    // the stored links match the places where they land in the file.
    SInt32 at = kOwnDataOffset + l.pixelBytes + l.colorMapBytes;
    for (SInt32 i = 2; i <= slices; ++i, at += kExtraIfdBytes)
      Buildextraifd(ifds.data() + size_t(i - 2) * kExtraIfdBytes, i, l.width, l.height, at, i == slices);
    if ((e = writeAll(ref, ifds.data(), l.extraIfdBytes))) return fail(e);
  }
  // The packed record has to be as long as the recordBytes measured earlier, because tag 270 and
  // the file length were computed from that figure.
  if (l.recordBytes > 0) {
    const std::vector<UInt8> record = Packastroprocdata(p);
    if ((e = writeAll(ref, record.data(), SInt64(record.size())))) return fail(e);
  }
  if (l.tailBytes > 0) {
    std::vector<UInt8> footer(kFooterBytes);
    Buildtifffooter(footer.data(), p->StackInfo->nSlices);
    if ((e = writeAll(ref, footer.data(), kFooterBytes))) return fail(e);
  }
  if ((e = SetEOF(ref, SInt32(std::min<SInt64>(l.fileBytes(), INT32_MAX))))) return fail(e);
  if ((e = FSClose(ref))) {
    FSpDelete(&temp);
    Err = e;
    Checkio(e);
    return false;
  }
  if ((e = FSpCommitReplacement(temp, spec))) {
    FSpDelete(&temp);
    Err = e;
    Checkio(e);
    return false;
  }
  FInfo info;
  // The outcome is not checked: the contents are already in place, and a failure to set type or
  // creator does not fail the save.
  if (FSpGetFInfo(&spec, &info) == noErr && (info.fdCreator != Vireziz || info.fdType != type)) {
    info.fdCreator = Vireziz;
    info.fdType = type;
    FSpSetFInfo(&spec, &info);
  }
  FlushVol(nullptr, spec.vRefNum);

  // Only a whole image saved as TIFF takes on the identity of the new file; picture types 5 and 7
  // keep their title and source.
  if (!selection && tiff && p->PictureType != 5 && p->PictureType != 7) {
    p->PictureType = 8;
    Str255 name(Natostr(spec.name));
    Removepath(name);
    p->Title.assign(name.view().substr(0, MaxTitle));
    p->SourceFile = spec;
    p->SourceFile.name.assign(name.view());
    Updatetitlebar();
    if (!p->StackInfo) {
      p->Revertable = true;
      p->InvertedImage = false;
    }
  }
  // While a selection outline is showing, the image stays marked as changed, even after a full
  // save.
  if (tiff && !p->RoiShowing) p->Changes = false;
  return true;
}
