#include "fileio/import/dicom.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/byteorder.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/import/importparams.h"
#include "fileio/open/displaysense.h"
#include "measure/calibration.h"
#include "platform/files/files.h"
#include "state/init.h"
#include "text/textwindows.h"

namespace {

constexpr size_t kMaxEntries = 1000;
constexpr SInt32 kHeaderBytes = 20001;

// The fields listed without the Option key.
constexpr UInt16 kSelected[][2] = {{0x0008, 0x0020}, {0x0008, 0x0030}, {0x0008, 0x0060}, {0x0008, 0x1030},
                                   {0x0008, 0x103E}, {0x0008, 0x1070}, {0x0010, 0x0010}, {0x0010, 0x0020},
                                   {0x0010, 0x21B0}, {0x0018, 0x0010}, {0x0018, 0x0050}, {0x0018, 0x0088},
                                   {0x0020, 0x0010}, {0x0020, 0x0011}, {0x0020, 0x0012}, {0x0020, 0x0013},
                                   {0x0028, 0x0010}, {0x0028, 0x0011}, {0x0028, 0x0030}, {0x0028, 0x0100}};

std::vector<Dicomentry> gDictionary;
bool gDictionaryLoaded = false;
bool gDictionaryMissingSaid = false;

SInt32 hexValue(std::string_view s) {
  SInt32 v = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') v = v * 16 + (c - '0');
    else if (std::isalpha(static_cast<unsigned char>(c))) v = v * 16 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return v;
}

// The entry of a tag: the first entry of its group (in ascending order) and
// within it the first element not below the tag's; only an exact match counts.
const Dicomentry* findEntry(const std::vector<Dicomentry>& d, UInt16 group, UInt16 element) {
  size_t i = 0;
  while (i < d.size() && UInt16(d[i].group) < group) ++i;
  while (i < d.size() && UInt16(d[i].group) == group && UInt16(d[i].element) < element) ++i;
  if (i < d.size() && UInt16(d[i].group) == group && UInt16(d[i].element) == element) return &d[i];
  return nullptr;
}

void markFields(std::vector<Dicomentry>& d) {
  for (Dicomentry& e : d) e.listed = false;
  for (const auto& t : kSelected)
    for (Dicomentry& e : d)
      if (UInt16(e.group) == t[0] && UInt16(e.element) == t[1]) e.listed = true;
}

enum class Kind { Text, Short, Long, Unknown };
Kind kindOf(const char vr[2]) {
  const std::string v(vr, 2);
  static const char* kText[] = {"AE", "AS", "CS", "DA", "DS", "DT", "IS", "LO", "LT", "PN", "SH", "ST", "TM", "UI"};
  for (const char* t : kText)
    if (v == t) return Kind::Text;
  if (v == "SS" || v == "US") return Kind::Short;
  if (v == "SL" || v == "UL") return Kind::Long;
  return Kind::Unknown;
}

std::string hex(SInt32 v, int width) {
  char b[16];
  std::snprintf(b, sizeof b, "%*X", width, unsigned(v));
  return b;
}

// One size of a Pixel Spacing (a decimal string, padded with blanks or a
// zero byte); 0 when it is no positive number.
double spacingPart(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == 0)) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == 0)) --b;
  const std::string t = text.substr(a, b - a);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return !t.empty() && end == t.c_str() + t.size() && std::isfinite(v) && v > 0 ? v : 0;
}

// The extremes of the stored values of the first slices frames (planes)
// of the pixel data, as the import reads them: 8-bit unsigned, 16-bit and
// 32-bit signed, in the data set's byte order. Unchanged when unreadable.
void storedRange(const FSSpec& spec, const Dicomheader& h, SInt32 slices, double& low, double& high) {
  const SInt32 bytes = h.bitsAllocated == 8 ? 1 : h.bitsAllocated == 32 ? 4 : 2;
  const SInt64 n = SInt64(h.width) * h.height * slices;
  if (n <= 0 || n > (SInt64(1) << 28)) return;
  std::vector<UInt8> b(size_t(n * bytes));
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return;
  SInt32 count = SInt32(b.size());
  const bool read = SetFPos(ref, fsFromStart, h.offset) == noErr && FSRead(ref, &count, b.data()) == noErr &&
                    count == SInt32(b.size());
  FSClose(ref);
  if (!read) return;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (SInt64 i = 0; i < n; ++i) {
    const UInt8* q = b.data() + i * bytes;
    UInt32 u = 0;
    for (SInt32 k = 0; k < bytes; ++k) u |= UInt32(q[h.bigEndian ? bytes - 1 - k : k]) << (8 * k);
    const bool uns = h.pixelRepresentation == 0;
    const double v = bytes == 1 ? double(u)
                     : bytes == 2 ? (uns ? double(UInt16(u)) : double(SInt16(u)))
                                  : double(SInt32(u));
    // The 16-bit background outside the field is no value (as in the scaling).
    if (bytes == 2 && !uns && v == -32767) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (lo > hi) return;
  low = lo;
  high = hi;
}

}  // namespace

std::vector<Dicomentry> Parsedicomdictionary(const std::vector<UInt8>& text) {
  std::vector<Dicomentry> out;
  std::vector<std::string> lines(1);
  for (UInt8 c : text) {
    if (c == 13) {
      lines.emplace_back();
    } else if (lines.back().size() == 255) {
      lines.emplace_back();  // a longer line goes on in the next, its 256th character dropped
    } else {
      lines.back() += char(c);
    }
  }
  for (std::string line : lines) {
    if (out.size() >= kMaxEntries) break;
    if (line.empty() || line[0] != '{') continue;
    Dicomentry e;
    size_t x = line.find('x');
    if (x == std::string::npos) continue;
    e.group = SInt16(hexValue(line.substr(x + 1, 4)));
    line = line.substr(std::min(line.size(), x + 5));
    x = line.find('x');
    if (x == std::string::npos) continue;
    e.element = SInt16(hexValue(line.substr(x + 1, 4)));
    line = line.substr(std::min(line.size(), x + 5));
    const size_t q = line.find('\'');
    if (q != std::string::npos && q + 2 < line.size()) {
      e.vr[0] = line[q + 1];
      e.vr[1] = line[q + 2];
      line = line.substr(q + 3);
    }
    const size_t a = line.find('"');
    if (a == std::string::npos) continue;
    const size_t b = line.find('"', a + 1);
    if (b == std::string::npos) continue;
    e.name.assign(std::string_view(line).substr(a + 1, std::min<size_t>(b - a - 1, 50)));
    out.push_back(e);
  }
  return out;
}

namespace {
// A text value without the spaces and NULs that pad it to an even length.
Str255 trimmed(const Str255& v) {
  std::string s(v.view());
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  size_t from = 0;
  while (from < s.size() && s[from] == ' ') ++from;
  return Str255(s.substr(from));
}
}  // namespace

Dicomheader Readdicomelements(const std::vector<UInt8>& b, const std::vector<Dicomentry>& dictionary, bool full,
                              void (*line)(const Str255& text, void* ctx), void* ctx) {
  Dicomheader h;
  const SInt64 n = SInt64(b.size());
  bool be = false;  // the element being read is big-endian
  auto le16 = [&](SInt64 i) { return UInt16(b[size_t(i)] | b[size_t(i) + 1] << 8); };
  auto u16 = [&](SInt64 i) { return be ? UInt16(b[size_t(i)] << 8 | b[size_t(i) + 1]) : le16(i); };
  auto u32 = [&](SInt64 i) {
    return be ? UInt32(u16(i)) << 16 | UInt32(u16(i + 2)) : UInt32(u16(i)) | UInt32(u16(i + 2)) << 16;
  };
  SInt64 pos = 0;
  if (n >= 132 && std::equal(b.begin() + 128, b.begin() + 132, "DICM")) pos = 132;
  else if (n >= 4 && std::equal(b.begin(), b.begin() + 4, "DICM")) pos = 4;
  bool haveW = false, haveH = false, haveData = false;
  UInt16 lastGroup = 8;
  const bool control = Controlkeydown();
  for (;;) {
    if (pos < 0 || pos + 8 > n) break;
    // The meta group (2) is always little-endian; a big-endian data set follows it.
    be = h.bigEndian && le16(pos) != 0x0002;
    const UInt16 group = u16(pos), element = u16(pos + 2);
    SInt64 length, value;
    const char vr[2] = {char(b[size_t(pos) + 4]), char(b[size_t(pos) + 5])};
    if (b[size_t(pos) + 5] <= 64) {  // implicit: no value representation
      length = u32(pos + 4);
      value = pos + 8;
    } else if ((vr[0] == 'O' && (vr[1] == 'B' || vr[1] == 'W')) || (vr[0] == 'S' && vr[1] == 'Q')) {
      if (pos + 12 > n) break;
      length = u32(pos + 8);
      value = pos + 12;
    } else {
      length = u16(pos + 6);
      value = pos + 8;
    }
    if (length == 13) length = 10;
    if (control && line) {
      char l[64];
      std::snprintf(l, sizeof l, "%6d%6X%6X%6X", int(pos), unsigned(group), unsigned(element), unsigned(length));
      line(Str255(l), ctx);
    }
    if ((group == 0x7FE0 || group == 0x7F88) && element == 0x0010) {
      h.offset = SInt32(value);
      haveData = true;
      break;
    }
    // The element's bytes that the header holds.
    const SInt64 end = std::min(n, value + length);
    auto text = [&]() {
      std::string s;
      for (SInt64 i = value; i < end && s.size() < 255; ++i) s += char(b[size_t(i)]);
      return Str255(s);
    };
    auto short16 = [&]() { return value + 2 <= n ? SInt16(u16(value)) : SInt16(0); };
    if (group == 0x0002 && element == 0x0010) {
      std::string uid(text().view());
      while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' ')) uid.pop_back();
      h.transferSyntax = Str255(uid);
      h.bigEndian = uid == "1.2.840.10008.1.2.2";
      h.compressed = !(uid == "1.2.840.10008.1.2" || uid == "1.2.840.10008.1.2.1" || h.bigEndian);
    }
    if (group == 0x0028) {
      switch (element) {
        case 0x0002: h.samples = short16(); break;
        case 0x0004: h.photometric = trimmed(text()); break;
        case 0x0006: h.planar = short16(); break;
        case 0x0008: {
          const double frames = Stringtoreal(text());
          h.frames = frames >= 1 && frames <= 1e6 ? SInt32(frames) : 1;
          break;
        }
        case 0x0010: h.height = short16(); haveH = true; break;
        case 0x0011: h.width = short16(); haveW = true; break;
        case 0x0100: h.bitsAllocated = short16(); break;
        case 0x0103: h.pixelRepresentation = short16() == 0 ? 0 : 1; break;
        // Read as the samples are once the walk knows their kind (below).
        case 0x0108: h.smallest = UInt16(short16()); break;
        case 0x0109: h.largest = UInt16(short16()); break;
        case 0x0030: h.pixelSpacing = text(); break;
        case 0x0034: h.aspect = Stringtoreal(text()); break;
        case 0x1052: h.rescaleIntercept = Stringtoreal(text()); break;
        case 0x1053: {
          const double slope = Stringtoreal(text());
          if (std::isfinite(slope) && slope != 0) h.rescaleSlope = slope;
          break;
        }
        case 0x1054: h.rescaleType = trimmed(text()); break;
        default: break;
      }
    } else if (group == 0x0008 && element == 0x0060) {
      h.modality = trimmed(text());
    } else if (group == 0x0018 && element == 0x0088) {
      h.sliceSpacing = Stringtoreal(text());
    }
    const Dicomentry* e = findEntry(dictionary, group, element);
    if (e && (e->listed || full) && line) {
      std::string v;
      switch (kindOf(e->vr)) {
        case Kind::Text: v = text().str(); break;
        case Kind::Short: {
          const UInt16 u = value + 2 <= n ? u16(value) : 0;
          v = e->vr[0] == 'S' ? std::to_string(SInt16(u)) : std::to_string(u);
          break;
        }
        case Kind::Long: {
          const UInt32 u = value + 4 <= n ? u32(value) : 0;
          v = e->vr[0] == 'S' ? std::to_string(SInt32(u)) : std::to_string(u);
          break;
        }
        default: v = "unknown format"; break;
      }
      std::string name(e->name.view());
      if (full) {
        // Groups and elements from 8000 on read as negative 16-bit numbers.
        char l[96];
        std::snprintf(l, sizeof l, "(%s,%s)  (%4d)  %c%c  ", hex(SInt16(group), 4).c_str(), hex(SInt16(element), 4).c_str(),
                      int(length), e->vr[0], e->vr[1]);
        name.resize(32, ' ');
        name = l + name;
      }
      if (group != lastGroup) line(Str255(), ctx);
      lastGroup = group;
      line(Str255(name + ":  " + v), ctx);
    }
    if (element == 0 && length == 0) break;
    pos = value + length;
  }
  if (h.pixelRepresentation != 0) {
    h.smallest = SInt16(h.smallest);
    h.largest = SInt16(h.largest);
  }
  h.ok = haveW && haveH && haveData;
  return h;
}

void Importdicomimages(FSSpec spec, bool (*importproc)(const FSSpec&)) {
  if (!DicomInitialized) {
    gDictionary.clear();
    gDictionaryLoaded = gDictionaryMissingSaid = false;
    DicomInitialized = true;
  }
  const bool full = Optionkeydown() || OptionKeyWasDown;
  if (!gDictionaryLoaded) {
    const FSSpec d = Makefspecinfolder("DICOM dictionary", LaunchFSpec);
    SInt16 ref = 0;
    if (FSpOpenDF(&d, fsRdPerm, &ref) == noErr) {
      SInt32 length = 0;
      GetEOF(ref, &length);
      std::vector<UInt8> text(size_t(std::clamp<SInt32>(length, 0, 4 << 20)));
      SInt32 count = SInt32(text.size());
      const OSErr e = FSRead(ref, &count, text.data());
      FSClose(ref);
      if (e == noErr || e == eofErr) {
        text.resize(size_t(std::max<SInt32>(count, 0)));
        gDictionary = Parsedicomdictionary(text);
        gDictionaryLoaded = true;
      }
    }
  }
  markFields(gDictionary);
  struct Importing {
    Importing() { ImportingDicom = true; }
    ~Importing() { ImportingDicom = false; }
  } importing;

  // The first 20,001 bytes hold the header.
  auto failed = [&](OSErr e, const char* what, SInt16 ref) {
    if (e == noErr || (e == eofErr && what[0] == 'R')) return false;
    if (ref) FSClose(ref);
    Putmessage(Str255(what) + Str255(" - error ") + Long2str(e));
    return true;
  };
  SInt16 ref = 0;
  if (failed(FSpOpenDF(&spec, fsRdPerm, &ref), "Open", 0)) return;
  std::vector<UInt8> bytes(kHeaderBytes);
  SInt32 count = kHeaderBytes;
  if (failed(FSRead(ref, &count, bytes.data()), "Read", ref)) return;
  SInt32 length = 0;
  GetEOF(ref, &length);
  if (failed(FSClose(ref), "Close", 0)) return;
  bytes.resize(size_t(std::max<SInt32>(count, 0)));

  CurrentFontID = Monaco;
  CurrentSize = 9;
  if (!Makenewtextwindow(Str255(Natostr(spec.name)) + Str255(" header"), full ? 500 : 350, full ? 400 : 300)) return;
  Textinforec* header = TextInfo;
  // The dictionary only names more fields: its absence is said once a run.
  if (gDictionaryLoaded) {
    Inserttext("Selected fields from the DICOM file header", true);
  } else if (!gDictionaryMissingSaid) {
    gDictionaryMissingSaid = true;
    Inserttext("Can't find file: DICOM dictionary.", true);
    Inserttext(Str255(), true);
    Inserttext("This file is required to decode the DICOM header. It is not part of Orvane and must be obtained "
               "separately; place it in the same folder as the application (or in the System folder).",
               true);
  }
  Inserttext(Str255(), true);
  const Dicomheader h = Readdicomelements(
      bytes, gDictionary, full, [](const Str255& text, void*) { Inserttext(text, true); }, nullptr);
  auto refuse = [](const Str255& why) {
    Inserttext(Str255(), true);
    Inserttext(why, true);
  };
  if (!h.ok) return refuse("Unable to decode DICOM header.");
  // Pixels that are not raw samples would show as noise.
  if (h.compressed)
    return refuse(Str255("The pixel data are compressed (transfer syntax ") + h.transferSyntax +
                  Str255("); Orvane reads uncompressed DICOM images only."));
  const bool rgb = h.samples == 3;
  if (!(h.samples == 1 || (rgb && h.planar == 1 && h.bitsAllocated == 8)))
    return refuse("Orvane reads DICOM images of one sample per pixel, and colour images of 8 bits stored plane "
                  "after plane.");
  // The frames whose pixels all lie in the file: one cut short (a copy or
  // a transfer that broke off) opens those before the cut, with a caution.
  // (A size of no pixels is the import's to refuse.)
  const SInt64 frameBytes = h.width > 0 && h.height > 0
                                ? SInt64(h.width) * h.height * h.samples *
                                      (h.bitsAllocated == 8 ? 1 : h.bitsAllocated == 32 ? 4 : 2)
                                : 0;
  const SInt64 held = frameBytes > 0 ? std::clamp<SInt64>((SInt64(length) - h.offset) / frameBytes, 0, h.frames)
                                     : h.frames;
  const Str255 named = Str255("File \"") + Str255(Natostr(spec.name)) + Str255("\" ends early");
  if (held == 0) return refuse(named + Str255(": it holds only a part of its first frame."));
  WhatToImport = kImportCustom;
  Bend = h.bigEndian;
  Lend = Native = !h.bigEndian;
  ImportSwapBytes = h.bigEndian;
  ImportCustomWidth = h.width;
  ImportCustomHeight = h.height;
  ImportCustomOffset = h.offset;
  // The frames become slices (a colour image's three planes, of its first
  // frame), for this import only: the user's own settings come back after.
  struct Keep {
    SInt32 slices = Importcustomslices;
    bool invert = ImportInvert, real = ORV32isReal;
    ~Keep() {
      Importcustomslices = slices;
      ImportInvert = invert;
      ORV32isReal = real;
    }
  } keep;
  Importcustomslices = rgb ? 3 : SInt32(held);
  const bool eightBit = h.bitsAllocated == 8;
  // Higher values brighter, as the standard says, except where the image
  // says the lowest is white.
  const bool monochrome1 = h.photometric == Str255("MONOCHROME1");
  if (eightBit) {
    ImportCustomDepth = kDepth8;
    // The program's pixel 0 is white: bytes of grey (0 black) are turned
    // round, those of MONOCHROME1 (0 white) are not; an RGB stack holds 0
    // for full intensity.
    ImportInvert = rgb || !monochrome1;
  } else if (h.bitsAllocated == 32) {
    ImportCustomDepth = kDepth32;
    ORV32isReal = false;
    ImportAutoScale = true;
  } else {
    ImportCustomDepth = h.pixelRepresentation == 0 ? kDepth16Unsigned : kDepth16Signed;
    ImportAutoScale = h.smallest == 0 && h.largest == 0;
    if (!ImportAutoScale) {
      ImportMin = h.smallest;
      ImportMax = h.largest;
    }
    // The frames of one file are scaled as one, by the range of them all,
    // so that one calibration serves every slice and they can be compared.
    double low = 0, high = -1;
    if (ImportAutoScale && held > 1) storedRange(spec, h, SInt32(held), low, high);
    if (high >= low) {
      ImportAutoScale = false;
      ImportMin = low;
      ImportMax = high;
    }
  }
  Inserttext(Str255(), true);
  PicInfo* before = Info;
  const bool made = importproc(spec) && Info && Info != NoInfo && Info != before;
  WhatToImport = kImportDicom;
  if (!made) return;
  if (held < h.frames)
    Putcaution(named + Str255(": it holds ") + Long2str(SInt32(held)) + Str255(" of its ") + Long2str(h.frames) +
               Str255(" frames."));
  // A colour image is one RGB stack of its first frame's three planes.
  if (rgb && held > 1)
    Putcaution(Str255("File \"") + Str255(Natostr(spec.name)) + Str255("\" holds ") + Long2str(SInt32(held)) +
               Str255(" colour frames: only the first is shown, as an RGB stack."));
  if (rgb && Info->StackInfo && Info->StackInfo->nSlices == 3) Info->StackInfo->StackType = 1;
  // Wider samples were scaled with the highest value brightest.
  if (monochrome1 && !eightBit) Turnroundcalibrated(Info);
  {
    // The spacing (vertical, then horizontal, in mm) as pixels per
    // millimetre, of samples of every width; a spacing that holds no two
    // sizes leaves the image uncalibrated, and the header window says so.
    PicInfo* p = Info;
    p->PixelAspectRatio = h.aspect;
    const std::string s(h.pixelSpacing.view());
    const size_t slash = s.find('\\');
    const double vertical = spacingPart(s.substr(0, slash));
    const double horizontal = slash == std::string::npos ? 0 : spacingPart(s.substr(slash + 1));
    if (vertical > 0 && horizontal > 0) {
      p->XScale = 1 / horizontal;
      p->YScale = 1 / vertical;
      p->PixelAspectRatio = vertical / horizontal;
      p->XYUnit = "mm";
      p->SpatiallyCalibrated = true;
    } else if (!h.pixelSpacing.empty()) {
      Inserttext(Str255(), true);
      std::string shown = s.substr(0, 60);
      while (!shown.empty() && (shown.back() == ' ' || shown.back() == 0)) shown.pop_back();
      Inserttext(Str255("The Pixel Spacing \"") + Str255(shown) +
                     Str255("\" gives no two sizes: the image is not calibrated in millimetres."),
                 true);
    }
  }
  // The calibration gives the stored values: the file's Rescale Slope and
  // Intercept are listed in its header, not applied.
  PicInfo* p = Info;
  p->ZUnit = Str15();
  // The closing line gives the range of the stored values (the scaled
  // range of 32-bit data is not one to one).
  double low = p->RescaleLow, high = p->RescaleHigh;
  storedRange(spec, h, p->StackInfo ? p->StackInfo->nSlices : 1, low, high);
  TextInfo = header;
  char l[160];
  std::snprintf(l, sizeof l, "file \"%s\", min=%.0f, max=%.0f", std::string(p->Title.view()).c_str(), low, high);
  Inserttext(Str255(l), true);
}
