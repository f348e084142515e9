// FITS images (format code 28). The header is read block by block; the
// image is the primary unit's, or, when that holds no data (space-telescope
// files keep their images in extensions), the first image extension's.
// Stored values become physical ones by BZERO and BSCALE.
#include "importers/fits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/lutwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "measure/resultstext.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/stackservices.h"
#include "state/activity.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

bool Openfitsimage();

namespace {

constexpr int kMaxunits = 64;  // header units walked in search of an image

SInt16 primaryLines = 0;
// The colour-letter position of the name of an RGB set member, and a copy
// of FileSpec restored after the set's files were tried.
SInt16 colourAt = 0;
FSSpec savedSpec;

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// The card of lines first .. last whose keyword (columns 1 to 8) is key; 0 for none.
SInt16 findCard(std::string_view key, SInt16 first, SInt16 last) {
  for (SInt16 i = first; i >= 1 && i <= last && i <= kMaxStrbuffer; ++i) {
    const std::string_view card = Strbuffer[size_t(i)].view();
    if (trimmed(card.substr(0, std::min<size_t>(8, card.size()))) == key) return i;
  }
  return 0;
}

// Columns 11 on: a quoted string (a doubled apostrophe stands for one,
// trailing blanks are not part of it), or a number up to the comment.
std::string cardString(SInt16 i) {
  const std::string_view card = Strbuffer[size_t(i)].view();
  if (card.size() <= 10) return "";
  const std::string_view v = card.substr(10);
  const size_t q = v.find('\'');
  if (q == v.npos) return "";
  std::string out;
  for (size_t k = q + 1; k < v.size(); ++k) {
    if (v[k] == '\'') {
      if (k + 1 < v.size() && v[k + 1] == '\'') {
        out += '\'';
        ++k;
        continue;
      }
      break;
    }
    out += v[k];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool cardNumber(SInt16 i, double& value) {
  const std::string_view card = Strbuffer[size_t(i)].view();
  if (card.size() <= 10) return false;
  std::string v(card.substr(10));
  if (const size_t slash = v.find('/'); slash != v.npos) v.resize(slash);
  v = trimmed(v);
  for (char& c : v)
    if (c == 'D' || c == 'd') c = 'E';  // FORTRAN exponents
  if (v.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  // What follows the number up to the comment is blank in a sound card: a
  // number cut by other bytes ("5" and zeros of a damaged "520") is none.
  if (end == v.c_str() || end != v.c_str() + v.size() || !std::isfinite(d)) return false;
  value = d;
  return true;
}


// The image's unit first; descriptive keys also from the primary unit. The
// scaling of the stored values belongs to the unit that holds them: an
// empty primary unit's BZERO or BSCALE is none of the image's.
SInt16 lookup(const Str255& key) {
  if (const SInt16 i = findCard(key.view(), Fitsimagefirstline, Fitsheaderlines)) return i;
  const bool scaling = key.view() == "BZERO" || key.view() == "BSCALE";
  if (Fitsimagefirstline > 1 && !scaling) return findCard(key.view(), 1, primaryLines);
  return 0;
}
// The keys that give the image's layout are there and hold numbers; the
// optional ones hold numbers where they are there.
bool readable(std::initializer_list<const char*> keys, bool optional = false) {
  double v = 0;
  for (const char* key : keys) {
    const SInt16 i = lookup(key);
    if (i ? !cardNumber(i, v) : !optional) return false;
  }
  return true;
}
double numberIn(std::string_view key, SInt16 first, SInt16 last, double otherwise) {
  double v = otherwise;
  if (const SInt16 i = findCard(key, first, last)) cardNumber(i, v);
  return v;
}

// Reads one header unit from byte start into Strbuffer from line first on:
// false when a block could not be read or no END came within its blocks.
bool readUnit(SInt64 start, SInt16 first, SInt32 length, SInt64& dataStart, SInt16& last) {
  UInt8 block[kFitsblock];
  for (SInt32 b = 0; b < kFitsmaxblocks; ++b) {
    const SInt64 at = start + SInt64(b) * kFitsblock;
    if (at + kFitsblock > length) {
      Err = eofErr;
      return false;
    }
    if (Readfilebytes(FileSpec, at, block, kFitsblock, "FITS image") != kFitsblock) {
      Err = ioErr;
      return false;
    }
    for (SInt32 k = 0; k < 36; ++k) {
      const SInt32 line = first + b * 36 + k;
      if (line > kMaxStrbuffer) return false;
      const char* c = reinterpret_cast<const char*>(block + 80 * k);
      Strbuffer[size_t(line)] = Str255(std::string_view(c, 80));
      if (std::string_view(c, 8) == "END     ") {
        last = SInt16(line);
        dataStart = at + kFitsblock;
        return true;
      }
    }
  }
  return false;
}

// The bytes of a unit's data, rounded up to whole blocks; -1 when they
// cannot be told.
SInt64 dataBytes(SInt16 first, SInt16 last) {
  const double bitpix = numberIn("BITPIX", first, last, 0), naxis = numberIn("NAXIS", first, last, 0);
  if (naxis < 0 || naxis > 999 || bitpix == 0) return -1;
  if (naxis == 0) return 0;
  double n = 1;
  for (int k = 1; k <= int(naxis); ++k) n *= numberIn("NAXIS" + std::to_string(k), first, last, 0);
  n = (n + numberIn("PCOUNT", first, last, 0)) * numberIn("GCOUNT", first, last, 1) * std::fabs(bitpix) / 8;
  if (!(n >= 0) || n > 9e15) return -1;
  return (SInt64(n) + kFitsblock - 1) / kFitsblock * kFitsblock;
}

// Where the file's header units and their data end, walked from the first
// (the units after a header that ends in no END are not counted); and where
// the last unit's data end before their padding to whole blocks, which some
// writers leave out.
struct Walkend {
  SInt64 padded = 0, unpadded = 0;
};
Walkend walkUnits(SInt64 length) {
  Walkend w;
  std::vector<UInt8> block(kFitsblock);
  for (int unit = 0; unit < 4 * kMaxunits && w.padded + kFitsblock <= length; ++unit) {
    double bitpix = 0, naxis = 0, pcount = 0, gcount = 1;
    std::vector<double> axes;
    bool end = false;
    SInt64 at = w.padded;
    for (SInt32 b = 0; b < kFitsmaxblocks && !end; ++b, at += kFitsblock) {
      if (at + kFitsblock > length || Readfilebytes(FileSpec, at, block.data(), kFitsblock, "FITS image") != kFitsblock)
        return w;
      for (SInt32 k = 0; k < 36 && !end; ++k) {
        const std::string_view card(reinterpret_cast<const char*>(block.data()) + 80 * k, 80);
        // A unit after the first begins with XTENSION; anything else ends the walk.
        if (unit > 0 && b == 0 && k == 0 && card.substr(0, 8) != "XTENSION") return w;
        const std::string key = trimmed(card.substr(0, 8));
        end = key == "END";
        if (card.size() < 10 || card[8] != '=') continue;
        std::string v(card.substr(10));
        if (const size_t slash = v.find('/'); slash != v.npos) v.resize(slash);
        char* e = nullptr;
        const double d = std::strtod(v.c_str(), &e);
        if (e == v.c_str()) continue;
        if (key == "BITPIX") bitpix = d;
        else if (key == "NAXIS") naxis = d;
        else if (key == "PCOUNT") pcount = d;
        else if (key == "GCOUNT") gcount = d;
        else if (key.rfind("NAXIS", 0) == 0 && key.size() > 5) {
          const int i = std::atoi(key.c_str() + 5);
          if (i >= 1 && i <= 999) {
            if (axes.size() < size_t(i)) axes.resize(size_t(i), 0);
            axes[size_t(i - 1)] = d;
          }
        }
      }
    }
    if (!end || naxis < 0 || naxis > 999) return w;
    double n = naxis >= 1 ? 1 : 0;
    for (int i = 0; i < int(naxis); ++i) n *= size_t(i) < axes.size() ? axes[size_t(i)] : 0;
    n = (n + pcount) * gcount * std::fabs(bitpix) / 8;
    if (!(n >= 0) || n > 9e15) return w;
    w.unpadded = at + SInt64(n);
    w.padded = at + (SInt64(n) + kFitsblock - 1) / kFitsblock * kFitsblock;
  }
  return w;
}

void logText(const Str255& text) {
  if (!(AstroBatchLevels && CalcLevelsForBatch)) Sessionlog(text);
}

Str255 gammaText() {
  char g[16];
  std::snprintf(g, sizeof g, "%.0f", Loglutgamma);
  return Str255(g);
}

// The per-image values of the image just imported.
void setFitsParams(bool logLut, SInt32 bitpix, const Importcontext& ctx) {
  PicInfo* p = Info;
  p->ImageClass = 17;
  p->OrvFormat = kFormatFits;
  p->isSPM = false;
  p->ScanPoints = SInt16(p->ImageWidth);
  p->ScanLines = SInt16(p->ImageHeight);
  const double plate = Getfitsreal("PLTSCALE");
  double xs = plate * Getfitsreal("XPIXELSZ") / 1000, ys = plate * Getfitsreal("YPIXELSZ") / 1000;
  if (xs == 0) xs = ys = Getfitsreal("CCDSCALE");
  if (!std::isfinite(xs) || !std::isfinite(ys)) xs = ys = 0;
  const bool spatial = xs != 0;
  if (spatial) {
    p->ScanStepX = single(xs);
    p->ScanStepY = single(ys);
    p->XYUnit = "\"";
  } else {
    p->ScanStepX = p->ScanStepY = 1.0f;
    p->XYUnit = "";
  }
  p->ScanSizeX = single(p->ImageWidth) * p->ScanStepX;
  p->ScanSizeY = single(p->ImageHeight) * p->ScanStepY;

  Str255 date = Getfitsstring("DATE");
  if (const Str255 obs = Getfitsstring("DATE-OBS"); !obs.empty()) date = obs;
  if (const Str255 ut = Getfitsstring("UT"); !ut.empty()) date = Str255(Str31(date)) + Str255("  ") + ut;
  p->Instrument.Date = Str31(date);
  Str255 comment = Getfitsstring("COMMENT");
  if (comment.empty()) comment = Getfitsstring("TELESCOP");
  p->Instrument.Note = comment;
  Commentstr = comment;

  // Stored values are BSCALE x value + BZERO (a BSCALE of 0 was refused).
  const double bscale = Hasfitskey("BSCALE") ? Getfitsreal("BSCALE") : 1.0;
  const double bzero = Getfitsreal("BZERO");
  if (logLut && bitpix != 8) {
    // The logarithmic curve is no straight line: the pixels get no density calibration.
    p->ZUnit = "";
    p->ZScaleFactor = single(bscale);
    p->ZOffset = single(bzero);
    if (spatial) Doxycalib();
    else Donocalib();
    return;
  }
  const Str255 unit = Str15(Getfitsstring("BUNIT"));
  if (bitpix == 8) {
    // Bytes become pixels as they are, inverted (bright is white): a straight line.
    if (!spatial) p->ScanStepX = p->ScanStepY = 0;
    Doxyzcalib();
    if (!spatial) p->ScanStepX = p->ScanStepY = 1.0f;
    p->ZUnit = Str15(unit.view().substr(0, 15));
    p->ZScaleFactor = single(bscale);
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = bzero + 255 * bscale;
    p->Coefficients[1] = -bscale;
    Generatevalues();
    return;
  }
  // The import's raw units per value of the file: 1 for 16-bit counts, its
  // scale for 32-bit and 64-bit integers and for reals.
  const double perRaw = Setreaderzscale(bscale, unit, ctx);
  // (Integers far from 0, as unsigned ones stored less 2^31, were taken from a base.)
  const double zoffset = bzero + bscale * ctx.ValueBase + perRaw * double(p->RawMin);
  p->ZOffset = single(zoffset);
  if (!spatial) p->ScanStepX = p->ScanStepY = 0;  // values calibrated, sizes not
  Doxyzcalib();
  if (!spatial) p->ScanStepX = p->ScanStepY = 1.0f;
  // The record's offset is a single real: values near 2^31 keep their
  // counts in the line's own (double) offset.
  if (p->DensityFunction == 0 && std::isfinite(zoffset) && zoffset != double(p->ZOffset)) {
    p->Coefficients[0] += zoffset - double(p->ZOffset);
    Generatevalues();
  }
}

}  // namespace

void Readfitsheader() {
  Fitsheadersize = 0;
  Fitsheaderlines = 0;
  Fitsimagefirstline = 1;
  primaryLines = 0;
  Err = noErr;
  SInt32 length = 0;
  UInt8 probe[1];
  if (Readfilebytes(FileSpec, 0, probe, 1, "FITS image", &length) < 0) {
    Err = fnfErr;
    return;
  }
  SInt64 dataStart = 0;
  SInt16 last = 0;
  if (!readUnit(0, 1, length, dataStart, last)) return;
  primaryLines = Fitsheaderlines = last;
  Fitsheadersize = SInt32(dataStart);
  const SInt64 primaryData = dataBytes(1, last);
  if (primaryData != 0) return;
  // No data in the primary unit: the first image extension holds the image.
  SInt64 at = dataStart;
  for (int unit = 1; unit <= kMaxunits && at + kFitsblock <= length; ++unit) {
    const OSErr before = Err;
    if (!readUnit(at, SInt16(primaryLines + 1), length, dataStart, last)) {
      Err = before;
      break;
    }
    const SInt16 first = SInt16(primaryLines + 1);
    const SInt16 xt = findCard("XTENSION", first, last);
    const SInt64 bytes = dataBytes(first, last);
    if (xt && cardString(xt) == "IMAGE" && bytes > 0) {
      Fitsimagefirstline = first;
      Fitsheaderlines = last;
      Fitsheadersize = dataStart > INT32_MAX ? 0 : SInt32(dataStart);
      return;
    }
    if (bytes < 0) break;
    at = dataStart + bytes;
  }
  Fitsheaderlines = primaryLines;
}

bool Hasfitskey(const Str255& key) { return lookup(key) != 0; }
Str255 Getfitsstring(const Str255& key) {
  const SInt16 i = lookup(key);
  return i ? Str255(cardString(i)) : Str255();
}
double Getfitsreal(const Str255& key) {
  double v = 0;
  if (const SInt16 i = lookup(key)) cardNumber(i, v);
  return v;
}
SInt32 Getfitsinteger(const Str255& key) {
  const double v = Getfitsreal(key);
  return v >= -2147483648.0 && v <= 2147483647.0 ? SInt32(v) : 0;
}

bool Openonefits(bool setMember) {
  Beginreader(true);
  Readfitsheader();
  if (Fitsheadersize == 0 || Err != noErr) {
    Putmessage(Str255("Error reading parameters from file ") + quotedName() + Str255("."));
    return false;
  }
  if (Strbuffer[1][30] != 'T') {
    Putmessage(Str255("The file \"") + Natostr(FileSpec.name) +
               Str255("\" does not conform to the FITS standard. The image will not be loaded."));
    return false;
  }
  auto unreadable = [] {
    Putmessage(Str255("Error reading parameters from file ") + quotedName() + Str255("."));
    return false;
  };
  if (!readable({"BITPIX", "NAXIS"})) return unreadable();
  if (Getfitsinteger("NAXIS") != 2) {
    Putmessage("Orvane does not yet support FITS files containing spectra or 3d data.");
    return false;
  }
  if (!readable({"NAXIS1", "NAXIS2"}) || !readable({"BZERO", "BSCALE"}, true)) return unreadable();
  // A BSCALE of 0 would make every value BZERO: a scale no writer means.
  if (Hasfitskey("BSCALE") && Getfitsreal("BSCALE") == 0)
    return Unreadablekey("BSCALE", Str255(trimmed(Strbuffer[size_t(lookup("BSCALE"))].view().substr(10, 20))), "scale");
  const SInt32 width = Getfitsinteger("NAXIS1"), height = Getfitsinteger("NAXIS2");
  if (Xypixelsoutofrange(width, height)) return false;
  const SInt32 bitpix = Getfitsinteger("BITPIX");
  SInt32 depth;
  switch (bitpix) {
    case 8: depth = kDepth8; break;
    case 16: depth = kDepth16Signed; break;
    case 32:
    case -32: depth = kDepth32; break;
    case -64: depth = kDepth64Real; break;
    default: {
      char b[96];
      std::snprintf(b, sizeof b, "Orvane cannot read FITS files with BITPIX %d.", int(bitpix));
      Putmessage(b);
      return false;
    }
  }
  // The units end the file: bytes inserted or lost (as a text-mode transfer
  // leaves them in the data) moved what follows them. A writer may have
  // left out the padding of the last block altogether.
  {
    const SInt64 length = Readerfilelength();
    const Walkend w = walkUnits(length);
    if (length != w.padded && length != w.unpadded) return Filelengthmatches(w.padded);
  }
  Importcontext ctx = Readercontext(Fitsheadersize, width, height, depth);
  // Reals take the import's adaptive scale, so that values of a few units
  // keep their steps; bytes are inverted, so that bright is white.
  ctx.ORV32isReal = bitpix == -32;
  ctx.Offsetintegers = bitpix == 32;
  ctx.ImportInvert = bitpix == 8;
  // Option held as the file was chosen in the Open dialog asks the linear table too.
  const bool logLut = !(OptionKeyWasDown || Optionkeydown() || (Openchoicemodifiers & optionKey));
  ctx.DoLogLUT = logLut;
  if (AstroBatchLevels) ctx.FitsBatch = CalcLevelsForBatch ? 1 : 2;
  if (!Datainfile(ctx)) return false;
  // Sky frames are never levelled; the calibration's title follows what was done.
  Suppresscompensation();
  SOK = Importreaderimage(ctx);
  if (SOK) setFitsParams(logLut, bitpix, ctx);
  Restorecompensation();
  if (!SOK) return false;
  ImageIsLoaded = true;
  if (!Browsing && !Batch && !Stacking && !setMember) {
    Resizetolimits();
    Movebacktohome();
  }
  Info->SourceFile = FileSpec;
  Str255 log = "Load FITS";
  if (logLut && depth != kDepth8) {
    log += Str255(" g") + gammaText();
    Info->Title = Str31(Removesuffix(Str255(Info->Title)) + Str255("-g") + gammaText());
    Updatetitlebar();
  }
  logText(log);
  return true;
}

bool Findrgbfitsset() {
  savedSpec = FileSpec;
  const std::string name = FileSpec.name.str();
  auto counted = [&](char c) {
    const size_t at = name.find(c);
    return at != name.npos && at + 1 >= 3 ? SInt32(at + 1) : 0;
  };
  const SInt32 at = counted('R') + counted('G') + counted('B');
  colourAt = 0;
  bool ok = at >= 1 && at <= SInt32(name.size());
  if (ok) {
    colourAt = SInt16(at);
    for (const char c : {'R', 'G', 'B'}) {
      FSSpec s = savedSpec;
      s.name[colourAt] = UInt8(c);
      if (!Fileexists(s)) {
        ok = false;
        break;
      }
    }
  }
  FileSpec = savedSpec;
  return ok;
}

bool Openfitsrgb() {
  const FSSpec asked = FileSpec;
  PicInfo* images[3] = {};
  int k = 0;
  for (const char c : {'R', 'G', 'B'}) {
    FileSpec = asked;
    FileSpec.name[colourAt] = UInt8(c);
    if (!Openonefits(true)) {
      FileSpec = asked;
      return false;
    }
    images[k++] = Info;
  }
  FileSpec = asked;
  if (!Imagestorgbstack(images[0], images[1], images[2])) return false;
  if (!AstroBatchProc) Movebacktohome();
  const std::string name = asked.name.str();
  std::string title = name.substr(0, size_t(colourAt - 1)) + name.substr(size_t(colourAt));
  if (AstroScale) {
    if (AstroGamma == 1) AstroProcSuffix = "-SL";
    else if (AstroGamma >= 2 && AstroGamma <= 32) AstroProcSuffix = Str255("-Sg") + Str255(std::to_string(AstroGamma));
    title = title.substr(0, title.size() >= 4 ? title.size() - 4 : 0) + AstroProcSuffix.str();
  }
  Info->Title = Str31(Str255(title));
  Info->Changes = false;
  Info->SourceFile = asked;
  Updatetitlebar();
  Updatewindowsmenuitem();
  Sessionlog("Stack FITS as RGB");
  ImageIsLoaded = true;
  return true;
}

bool Openfitsimage() {
  SOK = Findrgbfitsset() ? Openfitsrgb() : Openonefits(false);
  return SOK;
}

bool Openfitsifred() {
  ImageIsLoaded = false;
  if (Findrgbfitsset() && FileSpec.name[colourAt] == 'R') {
    SOK = Openfitsrgb();
    return SOK;
  }
  SOK = false;
  return false;
}

bool Openfitsasstack() {
  Orvtoopen = 28;
  SOK = Openonefits(false);
  if (!SOK) return false;
  if (!Makestackfromwindow()) return false;
  for (int s = 0; s < 2; ++s) {
    if (!Addslice(false)) continue;
    const void* first = *Info->StackInfo->PicBaseH[1];
    std::memcpy(Info->PixelBase, first, size_t(Info->RowBytes) * size_t(Info->ImageHeight));
  }
  return true;
}

ORVANE_READER(kFormatFits, Openfitsimage);
