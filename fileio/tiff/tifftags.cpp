/*
 * Decodes entries of TIFF directories into global camera, date and JPK settings, and echoes them
 * to the session log while Caps Lock was down. Callers pass one entry or an offset; for an offset,
 * entriesAt loads, logs and returns the whole directory, and the handler then switches on its
 * tags. Multi-byte numbers are read in the order given by the global Bend, which must be right
 * beforehand. Handlers also depend on each other: Handlemodel sets the Nikond that Handlemakernote
 * and Handlesubifd branch on, and Handledate supplies the date Handleexif starts from. Failed
 * reads yield zero, empty text or an empty list.
 */
#include "fileio/tiff/tifftags.h"

#include <cstdio>
#include <iterator>
#include <cstring>
#include <vector>

#include "base/byteorder.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/zoom.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formattable.h"
#include "text/textwindows.h"

namespace {

// Bend means most significant byte first: the bytes 01 02 give 258 with it and 513 without.
UInt16 u16(const UInt8* b) { return Bend ? UInt16((b[0] << 8) | b[1]) : UInt16((b[1] << 8) | b[0]); }
UInt32 u32(const UInt8* b) {
  // Each shifted byte is widened to unsigned first, because a byte of 128 or more shifted by 24
  // would overflow a signed int.
  return Bend ? (UInt32(b[0]) << 24) | (UInt32(b[1]) << 16) | (UInt32(b[2]) << 8) | b[3]
              : (UInt32(b[3]) << 24) | (UInt32(b[2]) << 16) | (UInt32(b[1]) << 8) | b[0];
}

// The entries of a directory at offset; empty (after the log line `bad`)
// when it has no entries or they are not all in the file.
std::vector<Tiffentry> entriesAt(const Tiffsource& f, UInt32 offset, const char* countText, const char* bad) {
  UInt8 nb[2];
  if (!f.readAt(offset, nb, 2)) {
    Logtiffline(bad);
    return {};
  }
  const UInt16 n = u16(nb);
  Logtiffline(Str255(countText) + Long2str(n));
  if (n < 1) {
    Logtiffline(bad);
    return {};
  }
  // The count is 16 bits, so even a damaged one asks for at most 65535 * 12 = 786420 bytes.
  std::vector<UInt8> raw(size_t(n) * 12);
  // The entries follow the two-byte count. The offset is widened before the addition so that one
  // near 4 GB cannot wrap round to the start of the file.
  if (!f.readAt(SInt64(offset) + 2, raw.data(), n * 12)) {
    Logtiffline(bad);
    return {};
  }
  std::vector<Tiffentry> out;
  for (UInt16 i = 0; i < n; ++i) out.push_back(Readtiffentry(raw.data() + 12 * i));
  // The flag on the first entry restarts Tiffsummary, so a sub-directory's listing replaces that
  // of the directory leading to it.
  for (size_t i = 0; i < out.size(); ++i) Logtiffentry(f, out[i], i == 0);
  return out;
}

}  // namespace

// "NIKON D7500" gives 7500 and "NIKON D1X" gives 1, since reading stops at the first non-digit.
// The bound on n ends the loop once it has six digits, so a long run of digits cannot overflow.
SInt32 Nikonmodelcode(const Str255& model) {
  const std::string_view m = model.view();
  if (!m.starts_with("NIKON D")) return 0;
  SInt32 n = 0;
  for (size_t i = 7; i < m.size() && m[i] >= '0' && m[i] <= '9' && n < 100000; ++i) n = n * 10 + (m[i] - '0');
  return n;
}

SInt32 Pentaxmodelcode(const Str255& model) {
  const std::string_view m = model.view();
  if (!m.starts_with("PENTAX")) return 0;
  // The blank after the D is part of the match, so "*ist DS" is not taken for this model.
  if (m.find("*ist D ") != m.npos) return 1;
  if (m.find("K10D") != m.npos) return 2;
  if (m.find("K-5") != m.npos) return 3;
  return 0;
}

// One table serves main, EXIF and maker note directories alike. Short names are padded to four
// characters so the listing's columns stay aligned.
const char* Tiffabbrev(UInt16 tag) {
  struct Name {
    UInt16 tag;
    const char* abbrev;
  };
  static constexpr Name kNames[] = {
      {1, "Firm"},     {2, "ISO "},     {4, "Qual"},     {19, "ISO "},    {140, "Crv1"},   {150, "Crv2"},
      {151, "Nred"},   {254, "SubF"},   {256, "ImgW"},   {257, "ImgL"},   {258, "B/Sa"},   {259, "Comp"},
      {262, "Phot"},   {269, "DocN"},   {270, "Subj"},   {271, "Make"},   {272, "Modl"},   {273, "SOff"},
      {274, "Rotn"},   {277, "Sa/P"},   {278, "R/St"},   {279, "StBC"},   {282, "XRes"},   {283, "YRes"},
      {284, "PCon"},   {291, "Crv3"},   {296, "ResU"},   {305, "Soft"},   {306, "Date"},   {315, "Arti"},
      {316, "Host"},   {320, "CMap"},   {324, "Ndat"},   {330, "SubD"},   {33421, "CFAd"}, {33422, "CFAp"},
      {33434, "ExpT"}, {33437, "Fnum"}, {34665, "EXIF"}, {34850, "ExPr"}, {34855, "ISO "}, {36864, "EXIv"},
      {36867, "Dato"}, {36868, "Datd"}, {37386, "FLen"}, {37399, "Sens"}, {37500, "MkrN"}, {43314, "ImHd"}};
  for (const Name& n : kNames)
    if (n.tag == tag) return n.abbrev;
  return "?   ";
}

Tiffentry Readtiffentry(const UInt8* b) {
  Tiffentry e;
  e.tag = u16(b);
  e.type = u16(b + 2);
  e.count = u32(b + 4);
  // The raw bytes are kept as well, because text short enough to sit in the field must not be
  // byte-swapped.
  std::memcpy(e.field, b + 8, 4);
  // A single SHORT occupies the first two bytes of the field. Read as four big-endian bytes, 00 03
  // 00 00 would give 196608 instead of 3.
  e.value = e.type == 3 && e.count == 1 ? u16(b + 8) : u32(b + 8);
  return e;
}

Str255 Readtiffstring(const Tiffsource& f, const Tiffentry& e) {
  if (e.count == 0) return Str255();
  char text[33] = {};
  // The count includes the closing NUL, which is left out here; the zeroed 33-byte buffer supplies
  // one even after 32 characters.
  const UInt32 n = std::min<UInt32>(e.count - 1, 32);
  // Up to four bytes, NUL included, lie in the entry itself; for longer text the value is a file
  // offset.
  if (e.count <= 4) std::memcpy(text, e.field, n);
  else if (!f.readAt(e.value, text, SInt32(n))) return Str255();
  return Str255(std::string_view(text, std::strlen(text)));
}

double Readtiffrational(const Tiffsource& f, UInt32 offset) {
  UInt8 b[8];
  if (!f.readAt(offset, b, 8)) return 0;
  const UInt32 den = u32(b + 4);
  // A zero denominator gives 0, the same result as a failed read.
  return den ? double(u32(b)) / den : 0;
}

double Readtiffdouble(const Tiffsource& f, UInt32 offset) {
  UInt8 b[8];
  if (!f.readAt(offset, b, 8)) return 0;
  UInt64 bits = 0;
  for (int i = 0; i < 8; ++i) bits = Bend ? (bits << 8) | b[i] : bits | (UInt64(b[i]) << (8 * i));
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

void Storejpkparam(const Tiffsource& f, const Tiffentry& e) {
  // The tags that make a file a JPK file are kept themselves.
  if (Tiffisorv != kFormatJpk && !(e.tag >= 32768 && e.tag <= 32770)) return;
  // Counted before the record is chosen, so this tag already lands in the new image's record.
  if (e.tag == 32848) ++Jpkimagenum;
  // A directory number set by the reader takes precedence over the count. Either way, a number
  // outside 0 to 20 drops the entry.
  const SInt32 n = Jpkdirectory >= 0 ? Jpkdirectory : Jpkimagenum;
  if (n < 0 || n > 20) return;
  Jpkparamrec& r = Jpkparams[n];
  // A tag of another type than the one it is read as (a version written as
  // a number) gives no value.
  auto text = [&]() { return e.type == 2 ? Readtiffstring(f, e) : Str255(); };
  auto real = [&]() { return e.type == 12 && e.count >= 1 ? Readtiffdouble(f, e.value) : 0.0; };
  switch (e.tag) {
    case 32768: r.t32768.assign(text().view()); return;
    case 32769: r.t32769.assign(text().view()); return;
    case 32776: r.t32776.assign(text().view()); return;
    case 32771: r.t32771.assign(text().view()); return;
    case 32772: r.t32772.assign(text().view()); return;
    case 32773: r.t32773.assign(text().view()); return;
    case 32848: r.t32848.assign(text().view()); return;
    case 32788: r.t32788 = real(); return;
    case 32816: r.t32816.assign(text().view()); return;
    case 32819: r.t32819 = real(); return;
    case 32841: r.t32841 = real(); return;
    case 32834: r.t32834 = real(); return;
    case 32835: r.t32835 = real(); return;
    case 32836: r.t32836 = real(); return;
    case 32896: r.t32896 = SInt16(e.value); return;
    case 32897: r.t32897.assign(text().view()); return;
    default: break;
  }
  if (e.tag < 32912 || e.tag >= 32912 + SInt32(std::size(r.channel)) * 48) return;
  // Tag 32980 is 68 past the start: 68 / 48 selects slot 1 and 68 % 48 = 20 selects its factor.
  // The range check above keeps the slot within the array.
  Jpkparamrec::Channel& c = r.channel[(e.tag - 32912) / 48];
  switch ((e.tag - 32912) % 48) {
    case 0: c.name.assign(text().view()); break;
    case 1: c.calibration.assign(text().view()); break;
    case 18: c.unit.assign(text().view()); break;
    case 20: c.factor = real(); break;
    case 21: c.offset = real(); break;
    default: break;
  }
}

void Logtiffline(const Str255& text) {
  if (Capslockkeywasdown && !DoingAstroProc) Sessionlog(text);
}

Str255 Showtiffsummary(SInt32 nextIfd) {
  if (!Capslockkeywasdown || !ShiftKeyWasDown) return Str255();
  Str255 s = Tiffsummary;
  s += "\r";
  s += "Next IFD = ";
  s += Long2str(nextIfd);
  // A text of 127 characters or more is not shown, and the empty result tells the caller so.
  if (s.length() >= 127) return Str255();
  Showmessage(s);
  return s;
}

void Logtiffentry(const Tiffsource& f, const Tiffentry& e, bool first) {
  if (!Capslockkeywasdown) return;
  // The listing's entry lines are written during astronomical processing too.
  auto put = [&](const Str255& text) {
    Sessionlog(text);
    if (Tiffsummary.length() < 127) {
      if (!Tiffsummary.empty()) Tiffsummary += "\r";
      Tiffsummary += text;
      Tiffsummary = Str255(Tiffsummary.view().substr(0, 127));
    }
  };
  if (first) {
    Tiffsummary = "";
    put("TIFF   Tag  T  N   Value");
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s %u %u %u ", Tiffabbrev(e.tag), unsigned(e.tag), unsigned(e.type),
                unsigned(e.count));
  Str255 s(line);
  if (e.type == 2) s += Readtiffstring(f, e);
  else if (e.type == 5 && e.count == 1) {
    char r[32];
    std::snprintf(r, sizeof r, "%g", Readtiffrational(f, e.value));
    s += r;
  } else {
    // For values too large for the field this prints their file offset. It is printed as signed,
    // so numbers from 2^31 up appear negative.
    s += Long2str(SInt32(e.value));
  }
  put(s);
}

// The maker is searched for anywhere in the text, but the code functions need it at the start, so
// a name can be stored with code 0. Other makers leave the globals as they were.
void Handlemodel(const Tiffsource& f, const Tiffentry& e) {
  const Str255 model = Readtiffstring(f, e);
  if (model.view().find("NIKON") != std::string_view::npos) {
    Nikonmodel = model;
    Nikond = Nikonmodelcode(model);
  } else if (model.view().find("PENTAX") != std::string_view::npos) {
    Pentaxmodel = model;
    Pentaxd = Pentaxmodelcode(model);
  }
}

// Sets every date to the main directory's as a default. It has to run before Handleexif, or it
// would overwrite the more specific date found there.
void Handledate(const Tiffsource& f, const Tiffentry& e) {
  const Str255 date = Readtiffstring(f, e);
  Dslrdate.assign(date.view());
  Exifdatestamp.assign(date.view());
  Nefdatestamp.assign(date.view());
  Pefdatestamp.assign(date.view());
}

void Handleexif(const Tiffsource& f, UInt32 offset) {
  Logtiffline("EXIF --------->");
  // Falls back to the main directory's date if tag 36867 is absent, and clears values left from an
  // earlier file.
  Exifdatestamp = Dslrdate;
  Exifexpt = 0;
  Exifiso = 0;
  const auto entries = entriesAt(f, offset, "HandleEXIF  nEnt =", "EXIF err -------------");
  if (entries.empty()) return;
  for (const Tiffentry& e : entries) {
    switch (e.tag) {
      case 291: Nefcurveoff = SInt32(e.value); break;
      // A rational takes eight bytes and never fits in the entry, so the value is always an
      // offset.
      case 33434: Exifexpt = Readtiffrational(f, e.value); break;
      case 34855: Exifiso = SInt32(e.value); break;
      case 36867: Exifdatestamp.assign(Readtiffstring(f, e).view()); break;
      case 37500: Handlemakernote(f, e.value); break;
      case 42016: Tiffisorv = kFormatJeol7001f; break;
      default: break;
    }
  }
  Logtiffline("EXIF end -------------");
  Nefdatestamp = Exifdatestamp;
  Pefdatestamp = Exifdatestamp;
}

void Handlemakernote(const Tiffsource& f, UInt32 offset) {
  UInt8 head[10];
  if (!f.readAt(offset, head, 10) || std::memcmp(head, "Nik", 3) != 0) {
    Logtiffline("Makers Note err ------");
    Messagestr = "Error reading Makers Note from file header.\r\rNot a Nikon NEF image file.";
    return;
  }
  // The note carries its own TIFF header after a ten-byte prefix, and its offsets count from that
  // header. Adding base turns them into file positions.
  const UInt32 base = offset + 10;
  UInt8 tiff[8];
  // The 42 is read in the outer file's byte order; a note in the other order reads as 10752 and is
  // refused.
  if (!f.readAt(base, tiff, 8) || u16(tiff + 2) != 42) {
    Logtiffline("Makers Note err ------");
    return;
  }
  Logtiffline("Maker Note --->");
  const auto entries = entriesAt(f, base + u32(tiff + 4), "HandMkrNote nEnt =", "Maker Note err -------");
  for (const Tiffentry& e : entries) {
    switch (e.tag) {
      case 2: Nefiso = SInt32(e.value); break;
      case 140: Nefcurveoff = SInt32(e.value + base + 2112); break;
      case 150: Nefcurveoff = SInt32(e.value + base + 2); break;
      case 151:
        if (Nikond == 7500) Nefred = Nefblue = 1.0;
        else if (Nikond != 70 && Nikond != 100) {
          Nefred = 1.95;
          Nefblue = 1.55;
        }
        break;
      default: break;
    }
  }
  if (!entries.empty()) Logtiffline("Maker Note end -------");
}

// The argument is where the sub-directory's offset is stored, not the offset itself, so a caller
// can step through an array of them.
void Handlesubifd(const Tiffsource& f, UInt32 at) {
  UInt8 b[4];
  if (!f.readAt(at, b, 4)) return;
  Logtiffline("SubIFD ------->");
  const auto entries = entriesAt(f, u32(b), "HandlSubIFD nEnt =", "SubIFD err -----------");
  // The raw frame is the sub-directory of the full image (new subfile type
  // 0, or none given) whose strips are plain or Nikon-coded; previews are
  // reduced images or JPEG pictures. Its size is any the file holds.
  SInt64 subfile = 0, compression = 1;
  bool strips = false;
  for (const Tiffentry& e : entries) {
    if (e.tag == 254) subfile = e.value;
    if (e.tag == 259) compression = e.value;
    if (e.tag == 273) strips = true;
  }
  // Decided in a pass of its own because width and height normally precede the tags that identify
  // the frame. The first raw frame found wins, so Nefdataoff must be 0 when a new file begins.
  const bool raw = strips && subfile == 0 && (compression == 1 || compression == 34713) && Nefdataoff == 0;
  for (const Tiffentry& e : entries) {
    switch (e.tag) {
      case 256: if (raw) Nefwidth = SInt32(e.value); break;
      case 257: if (raw) Nefheight = SInt32(e.value); break;
      case 259: if (raw) Nefiscompressed = e.value == 34713; break;
      case 273:
        if (raw) {
          UInt8 o[4];
          if (e.count == 1) Nefdataoff = SInt32(e.value);
          else if (f.readAt(e.value, o, 4)) Nefdataoff = SInt32(u32(o));
        }
        break;
      case 291: Nefcurveoff = SInt32(e.value); break;
      case 513: {
        // The white balance beside the preview image, whose offset counts
        // from the start of the file as every TIFF offset does.
        UInt8 w[8];
        Nefred = Nefblue = 1.0;
        if (Nikond == 70 && f.readAt(SInt64(e.value) + 20, w, 8)) {
          // Numerator and denominator pairs: 512 over 256 gives 2.0. A zero denominator leaves the
          // neutral 1.0.
          if (u16(w + 2)) Nefred = double(u16(w)) / u16(w + 2);
          if (u16(w + 6)) Nefblue = double(u16(w + 4)) / u16(w + 6);
        } else if (Nikond == 100 && f.readAt(SInt64(e.value) + 72, w, 4)) {
          // Here the factors are in 256ths, so 448 gives 1.75.
          Nefred = u16(w) / 256.0;
          Nefblue = u16(w + 2) / 256.0;
        }
        break;
      }
      default: break;
    }
  }
  if (!entries.empty()) Logtiffline("SubIFD end -----------");
}

namespace {

// Whether the first directory of the TIFF file holds a tag of first..last,
// read quietly: a plain TIFF says nothing here.
bool firstDirectoryHolds(const FSSpec& spec, UInt16 first, UInt16 last) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  Tiffsource f{ref, 0};
  GetEOF(ref, &f.length);
  // Saved because the probe must set Bend to decode this file, while another file may be in the
  // middle of being read.
  const bool bend = Bend;
  const OSErr err = Err;
  bool found = false;
  UInt8 h[8];
  if (f.readAt(0, h, 8) && ((h[0] == 'M' && h[1] == 'M') || (h[0] == 'I' && h[1] == 'I'))) {
    Bend = h[0] == 'M';
    const UInt32 at = u32(h + 4);
    UInt8 nb[2];
    // The header fills the first eight bytes, so a smaller offset cannot point to a directory.
    if (at >= 8 && f.readAt(at, nb, 2)) {
      const SInt32 n = u16(nb);
      std::vector<UInt8> raw(size_t(n) * 12);
      if (n >= 1 && n <= 4096 && f.readAt(SInt64(at) + 2, raw.data(), n * 12))
        for (SInt32 i = 0; i < n && !found; ++i) {
          const UInt16 tag = u16(raw.data() + 12 * i);
          found = tag >= first && tag <= last;
        }
    }
  }
  Bend = bend;
  Err = err;
  FSClose(ref);
  return found;
}

}  // namespace

// These are the same three tags that Storejpkparam accepts before the format is known to be JPK.
bool Tiffisjpk(const FSSpec& spec) { return firstDirectoryHolds(spec, 32768, 32770); }
bool Tiffislsm(const FSSpec& spec) { return firstDirectoryHolds(spec, 34412, 34412); }
