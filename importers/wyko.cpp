#include "importers/wyko.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/flips.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/semtools.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "spm/paramdump.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kEntry = 24;
constexpr SInt32 kMostEntries = 100;
constexpr SInt32 kRealDivisor = 64;  // steps a wave of a flat surface
constexpr double kRealSteps = 4000;  // steps of the span of real heights
constexpr double kMostWaves = 4e9 / kRealDivisor;  // beyond: a mark, not a height
constexpr UInt32 kMissing = 0x7F;

struct Entry {
  std::string name;
  SInt16 kind = 0;
  SInt32 size = 0;
  double real = 0;
  SInt16 integer = 0;
  std::string text;
};

Str255 quotedname() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

bool corrupt(const char* what) {
  Messagestr = Str255("The Wyko OPD file ") + quotedname() + Str255(" is corrupt") + Str255(what) +
               Str255(". The image will not be loaded.");
  Putmessage(Messagestr);
  return false;
}

// The later of two entries of one name wins.
const Entry* named(const std::vector<Entry>& entries, const char* name) {
  const Entry* found = nullptr;
  for (const Entry& e : entries)
    if (e.name == name) found = &e;
  return found;
}
std::string textof(const std::vector<Entry>& e, const char* name) {
  const Entry* f = named(e, name);
  return f ? f->text : std::string();
}
double realof(const std::vector<Entry>& e, const char* name) {
  const Entry* f = named(e, name);
  return f ? f->real : 0.0;
}
SInt16 intof(const std::vector<Entry>& e, const char* name) {
  const Entry* f = named(e, name);
  return f ? f->integer : SInt16(0);
}

Str255 cut(const std::string& s, size_t n) { return Str255(std::string_view(s).substr(0, n)); }

Str255 rightaligned(SInt32 v, int width) {
  Str255 s = Long2str(v);
  while (s.length() < width) s = Str255(" ") + s;
  return s;
}

// The parameter line of entry i, as the parameter listing shows it.
Str255 paramline(SInt32 i, const Entry& e, const std::string& array) {
  Str255 s = rightaligned(i, 2) + Str255("  ") + Padwithspaces(cut(e.name, 31), 18);
  switch (e.kind) {
    case 1: return s + Str255("dir");
    case 3: return s + Str255("array ") + Str255(array);
    case 5: return s + Str255("str   ") + cut(e.text, 128);
    case 6: return s + Str255("int   ") + rightaligned(e.integer, 5);
    case 7: return s + Str255("real  ") + Realtostring(e.real, 12, 6);
    default: return s + Str255("unknown");
  }
}

// The real heights (in waves) to 8 bits, each value negated so that
// higher points get the smaller grey levels. The file holds the heights at
// full precision: they are counted in steps of their own span over
// kRealSteps from the lowest, so that a surface of a small fraction of a
// wave keeps every grey level; perWave answers the steps of one wave. A
// missing point (the word 127, a real that is no number, infinite or far
// beyond any height) is a sample without a value, as in every reader of
// reals: left out of the range, pixel kMissingpixel, counted in the image.
bool scalereals(const std::vector<UInt8>& data, double& perWave) {
  PicInfo* p = Info;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const size_t n = size_t(w) * size_t(h);
  auto value = [&](size_t i, double& v) {
    const UInt8* b = &data[i * 4];
    const UInt32 u = UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24;
    float f;
    std::memcpy(&f, &u, 4);
    v = double(f);
    return u != kMissing && std::isfinite(v) && std::abs(v) <= kMostWaves;
  };
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  SInt64 missing = 0, infinite = 0;
  for (size_t i = 0; i < n; ++i) {
    double v;
    if (!value(i, v)) {
      ++missing;
      infinite += std::isinf(v);
      continue;
    }
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (hi < lo) {
    Putmessage("This image appears to contain data that Orvane cannot handle. Sorry.");
    return false;
  }
  perWave = hi > lo ? kRealSteps / (hi - lo) : kRealDivisor;
  // Steps from the highest point, which is step 0.
  auto steps = [&](double v) { return -Roundaway((v - hi) * perWave); };
  const SInt32 top = steps(lo);
  Showmessage(Str255("32-bit min =") + rightaligned(0, 11) + Str255("\r32-bit max =") + rightaligned(top, 11) +
              Str255("\r LUT range =") + rightaligned(top, 11));
  p->RawMin = 0;
  p->RawMax = top;
  const double s = top > 0 ? 253.0 / double(top) : 0.0;
  std::vector<UInt8> line(static_cast<size_t>(w));
  for (SInt32 y = 0; y < h; ++y) {
    for (SInt32 x = 0; x < w; ++x) {
      double v;
      line[size_t(x)] = value(size_t(y) * size_t(w) + size_t(x), v) ? Roundawaybyte(1 + steps(v) * s) : kMissingpixel;
    }
    Putline(0, y, w, line.data());
  }
  p->Missingsamples = missing;
  p->Infinitesamples = infinite;
  p->Missinglines = 0;  // a line of missing points was measured
  if (top < 128)
    Putcaution("This image has been loaded with less than 128 levels of intensity. This may affect the image quality. Sorry.");
  return true;
}

}  // namespace

void Rotateimage() {
  PicInfo* orig = Info;
  if (!orig || orig == NoInfo) return;
  const bool quiet = SuppressLog;
  SuppressLog = true;
  const SInt32 w = orig->ImageWidth, h = orig->ImageHeight;
  if (Newpicwindow(orig->Title, SInt16(h), SInt16(w))) {
    PicInfo* turned = Info;
    Rotatepixels(reinterpret_cast<const UInt8*>(orig->PixelBase), orig->RowBytes, w, h,
                 reinterpret_cast<UInt8*>(turned->PixelBase), turned->RowBytes, 0, 0, turned->ImageWidth,
                 turned->ImageHeight, false);
    turned->RawDataDepth = orig->RawDataDepth;
    turned->RawDataReal = orig->RawDataReal;
    turned->RawDataOffset = orig->RawDataOffset;
    turned->OrvFormat = orig->OrvFormat;
    turned->SourceFile = orig->SourceFile;
    turned->Missingsamples = orig->Missingsamples;
    turned->Infinitesamples = orig->Infinitesamples;
    turned->Missinglines = orig->Missinglines;
    // The image a caution gathered for is the turned one now.
    for (auto* list : {&Narrowrangeimages, &Missingsampleimages}) std::replace(list->begin(), list->end(), orig, turned);
    Getridofwindow(orig);
    Info = turned;
  } else {
    Info = orig;
  }
  SuppressLog = quiet;
}

bool Openwykoimage() {
  Beginreader(false);
  std::vector<UInt8> dir(size_t(2 + kEntry * (kMostEntries + 1)));
  SInt32 length = 0;
  const SInt32 got = Readfilebytes(FileSpec, 0, dir.data(), SInt32(dir.size()), "image", &length);
  if (got < 0) return false;
  auto entryat = [&](SInt32 i) {
    Entry e;
    const UInt8* b = &dir[size_t(2 + kEntry * i)];
    for (int k = 0; k < 16; ++k)
      if (b[k] >= 32) e.name += char(b[k]);
    e.kind = Int16at(b + 16);
    e.size = Int32at(b + 18);
    return e;
  };
  const Entry first = entryat(0);
  const SInt32 n = first.size / kEntry;
  if (got < 2 + kEntry || first.name != "Directory" || n < 10 || n > 2000) return corrupt("");
  const SInt32 kept = std::min(n, kMostEntries);
  if (got < 2 + kEntry * (kept + 1)) return corrupt("");
  // The entries past those kept size their data too: the whole directory.
  if (n > kept) {
    dir.resize(size_t(2 + kEntry * (n + 1)));
    if (Readfilebytes(FileSpec, 0, dir.data(), SInt32(dir.size()), "image") < SInt32(dir.size())) return corrupt("");
  }
  std::vector<Entry> entries;
  SInt64 pos = SInt64(first.size) + 2, imagePos = 0, imageSize = 0;
  bool ended = false;  // at an entry of no name
  Numstrings = 0;
  for (SInt32 i = 1; i <= kept; ++i) {
    Entry e = entryat(i);
    if (e.name.empty()) {
      ended = true;
      break;
    }
    std::string array;
    if (e.size < 0) return corrupt(" (block offsets exceed file size)");
    if (e.kind == 5 || e.kind == 6 || e.kind == 7 || e.kind == 3) {
      UInt8 v[2048] = {};
      const SInt32 want = SInt32(std::min<SInt64>(e.size, sizeof v));
      const SInt32 r = pos + want <= length ? Readfilebytes(FileSpec, pos, v, want, "image") : 0;
      if (e.kind == 5) {
        for (SInt32 k = 0; k < r && e.text.size() < 255; ++k)
          if (v[k]) e.text += char(v[k]);
      } else if (e.kind == 6 && r >= 2) {
        e.integer = Int16at(v);
      } else if (e.kind == 7 && r >= 4) {
        e.real = Real32at(v);
      } else if (e.kind == 3 && r >= 6) {
        const SInt16 bpe = Int16at(v + 4);
        array = std::string(Long2str(Int16at(v)).view()) + "x" + std::string(Long2str(Int16at(v + 2)).view()) +
                (bpe == 1 ? " byte" : bpe == 2 ? " int" : bpe == 4 ? " real" : "");
      }
    }
    if (!imagePos && (e.name.find("RAW_DATA") != std::string::npos || e.name.find("Raw") != std::string::npos ||
                      e.name.find("OPD") != std::string::npos))
      imagePos = pos, imageSize = e.size;
    Strbuffer[size_t(i)] = paramline(i, e, array);
    Numstrings = SInt16(i);
    pos += e.size;
    if (pos > length) return corrupt(" (block offsets exceed file size)");
    entries.push_back(e);
  }
  // The data of the entries end the file: bytes inserted, lost or repeated
  // (a text-mode transfer among them) move every block after them.
  for (SInt32 i = kept + 1; i <= n && !ended; ++i) {
    const Entry e = entryat(i);
    if (e.name.empty()) break;
    if (e.size < 0) return corrupt(" (block offsets exceed file size)");
    pos += e.size;
    if (pos > length) return corrupt(" (block offsets exceed file size)");
  }
  if (!imagePos) return corrupt(" (data offset = 0)");
  if (!Filelengthmatches(pos)) return false;
  UInt8 a[6] = {};
  if (Readfilebytes(FileSpec, imagePos, a, 6, "image") < 6) return corrupt(" (block offsets exceed file size)");
  const SInt32 rows = Int16at(a), cols = Int16at(a + 2), bpe = Int16at(a + 4);
  if (Xypixelsoutofrange(cols, rows)) return false;
  // The array's entry sizes its rows, columns and elements.
  if ((bpe == 2 || bpe == 4) && imageSize != 6 + SInt64(rows) * cols * bpe) return corrupt("");
  const SInt32 offset = SInt32(imagePos + 6);
  const double lambda = realof(entries, "Wavelength");
  const SInt16 mult = intof(entries, "Mult");
  // The reals are scaled here into a window of this reader's making: the
  // context then imported nothing and keeps one raw unit per value.
  Importcontext ctx = Readercontext(offset, cols, rows, bpe == 4 ? kDepth32 : kDepth16Signed);
  double perWave = kRealDivisor;
  if (bpe == 2) {
    if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;
  } else if (bpe == 4) {
    if (!Datainfile(ctx)) return false;
    std::vector<UInt8> data(size_t(cols) * size_t(rows) * 4);
    if (Readfilebytes(FileSpec, offset, data.data(), SInt32(data.size()), "image") != SInt32(data.size()))
      return Damagedfile();
    if (!Newpicwindow(Natostr(FileSpec.name), SInt16(cols), SInt16(rows))) return false;
    Info->RawDataOffset = offset;
    Info->RawDataDepth = kDepth32;
    Info->RawDataReal = 1;
    Info->OrvFormat = kFormatWyko;
    Info->SourceFile = FileSpec;
    Removedensitycalibration();
    if (!scalereals(data, perWave)) {
      Getridofwindow(Info);
      return false;
    }
  } else {
    Messagestr = Str255("The Wyko OPD file ") + quotedname() + Str255(" contains data that Orvane cannot handle (") +
                 Long2str(bpe) + Str255(" bytes per pixel). Sorry.");
    Putmessage(Messagestr);
    return false;
  }
  if (Info->ImageSize > Undobufsize) Putwarning();
  Info->Revertable = false;
  Rotateimage();

  PicInfo* p = Info;
  // Said once for the file, with the other readers' cautions; not when the
  // file is read again to be levelled.
  if (bpe == 4 && p->Missingsamples > 0 && !RereadingFile) {
    if (Gatheringnarrowranges) Missingsampleimages.push_back(p);
    else Cautionmissingsamples({p});
  }
  // The directory lines, for the parameter dump of this image.
  p->Keptparams = Keepparamlines(kFormatWyko, 1, Numstrings);
  p->ImageClass = 16;
  p->isSPM = true;
  p->ScanPoints = SInt16(cols);
  p->ScanLines = SInt16(rows);
  std::string date = textof(entries, "Date");
  if (date.size() == 10) date = date.substr(0, 6) + date.substr(8, 2);
  p->Instrument.Date = cut(date + "  " + textof(entries, "Time").substr(0, 5), 31);
  // A file without an aspect has square pixels.
  double aspect = realof(entries, "Aspect");
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1.0;
  p->ScanStepX = single(realof(entries, "Pixel_size") * 1000.0);
  p->ScanStepY = single(p->ScanStepX * aspect);
  p->ScanSizeX = p->ScanPoints * p->ScanStepX;
  p->ScanSizeY = p->ScanLines * p->ScanStepY;
  std::string mode = textof(entries, "MeasMode");
  if (mode.empty()) mode = lambda == 80.0 ? "VSI" : "PSI";
  p->Instrument.OperatingMode = cut(mode, 31);
  std::string comment = textof(entries, "Title");
  const std::string note = textof(entries, "Note");
  if (!note.empty()) comment = comment.empty() ? note : comment + " / " + note;
  p->Instrument.Note = cut(comment, 255);
  p->ZOffset = 0;
  p->XYUnit = "\xB5m";
  const bool reals = bpe == 4;
  if (!reals && mult == 0) {
    Putmessage("The Z calibration parameters are corrupt. The image will not be calibrated.");
    p->ZUnit = "";
    if (reals) Calibrateuncompensated(Doxycalib);
    else Doxycalib();
  } else {
    Setreaderzscale(reals ? lambda / perWave / 1000.0 : lambda / mult / 1000.0, "\xB5m", ctx);
    // The import levels 16-bit heights; the real ones are scaled here, unlevelled.
    if (reals) Calibrateuncompensated(Doxyzcalib);
    else Doxyzcalib();
  }
  return Finishoneimage();
}

ORVANE_READER(kFormatWyko, Openwykoimage);
