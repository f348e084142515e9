#include "fileio/identify/identify.h"
#include "fileio/movies/quicktime.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/activity.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/fspecs.h"
#include "base/companion.h"
#include "base/filespecs.h"
#include "base/numbers.h"
#include "state/init.h"
#include "base/messages.h"
#include "base/strings.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/identify/formattable.h"
#include "fileio/import/import.h"
#include "fileio/import/importparams.h"
#include "fileio/open/open.h"
#include "fileio/tiff/tiffreader.h"
#include "fileio/tiff/tifftags.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "importers/jeolspm.h"
#include "importers/nanoscopeforce.h"
#include "importers/readerframe.h"
#include "importers/tiffinfo.h"
#include "measure/corruption.h"
#include "platform/events/events.h"
#include "text/timing.h"
#include "measure/filedump.h"
#include "text/logcontext.h"
#include "text/textfiles.h"
#include "text/textwindows.h"

namespace {

std::string lowerTail(std::string_view name, size_t from, size_t len) {
  if (name.size() < from) return {};
  std::string s(name.substr(name.size() - from, len));
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool at(const UInt8* b, size_t i, const char* text) { return std::memcmp(b + i, text, std::strlen(text)) == 0; }

// The version checks of the first-word decision: a caution, empty when the
// version is one the readers know.
Str255 versionCaution(const UInt8* b) {
  auto word = [&](int k) { return SInt16(UInt16((b[2 * k] << 8) | b[2 * k + 1])); };
  if (at(b, 0, "#R")) {
    const SInt32 v = word(1) / 256 - 48;
    if (v >= 3 && v <= 5) return Str255();
    return Str255("This TopoMetrix file is v") + Long2str(v) +
           Str255(", which is not recognised by Orvane. Data may not be stored in the format expected.\r"
                  "The image may not load correctly.");
  }
  if (at(b, 0, "Da")) {
    const SInt16 t = SInt16(word(7) - 8240);
    if (t == 7 || t == 8) return Str255();
    Str255 c = "This Digital Instruments NanoScope II image file is ";
    if (t == 9) c += "type 9, which postdates the images used to test Orvane.";
    else if (t >= 2 && t <= 6) c += Str255("type ") + Long2str(t) + Str255(", which predates the images used to test Orvane.");
    else c += "of unknown data type";
    c += " The image may not load correctly.";
    return c;
  }
  if (at(b, 0, "VG")) {
    if (!at(b, 2, "S7"))
      return "The version code at the start of this file is not \"VGS7\" and so the data may not be stored in the "
             "format expected.\rThe image may not load correctly.";
    if (!(b[8] == 1 && b[9] == 0))
      return "The file version code at the start of this file is not \"1\" and so the data may not be stored in the "
             "format expected.\rThe image may not load correctly.";
  }
  return Str255();
}

// The labels of the scan naming scheme: image, parameter, spectra and
// friction files of one scan differ only in the label before the number.
// 2 for a scan found through its labels, 75 for a companion to skip, 0 for none.
SInt32 labelSearch(const FSSpec& spec, bool skipCompanions, Str63* redirect) {
  Hasimageid = Hasparamid = Hasspectraid = Hasfrictionid = false;
  ImageIsLoaded = false;
  const Str255 image(Imageidstr), param(Paramidstr), spectra(Spectraidstr), friction(Frictionidstr);
  auto found = [&](const Str255& label) { return !label.empty() && Findfilenum(label, label, spec, Tempfspec); };
  FSSpec imageSpec = spec;
  auto derive = [&](const Str255& from, FSSpec& a, const Str255& la, FSSpec& b, const Str255& lb, FSSpec& c,
                    const Str255& lc) {
    const bool ok = Findfilenum(from, la, spec, a);
    Findfilenum(from, lb, spec, b);
    Findfilenum(from, lc, spec, c);
    return ok;
  };
  SInt32 code = 0;
  if (found(image)) {
    Hasimageid = derive(image, Paramfspec, param, Spectraspec, spectra, Frictionspec, friction);
    code = 2;
  } else if (found(param)) {
    Paramfspec = spec;
    Hasparamid = derive(param, imageSpec, image, Spectraspec, spectra, Frictionspec, friction);
    code = skipCompanions ? kFormatCompanion : 2;
  } else if (found(spectra)) {
    Spectraspec = spec;
    Hasspectraid = derive(spectra, imageSpec, image, Paramfspec, param, Frictionspec, friction);
    code = skipCompanions ? kFormatCompanion : 2;
  } else if (found(friction)) {
    Frictionspec = spec;
    Hasfrictionid = derive(friction, imageSpec, image, Paramfspec, param, Spectraspec, spectra);
    code = 2;
  }
  if (redirect && code && !(imageSpec.name == spec.name)) *redirect = imageSpec.name;
  return code;
}

constexpr SInt32 kJsm35cbytes = 1536 + 400 * 512;

// The format the suffixes of the descriptors give the name (no name ends
// in two of them); 0 for none.
SInt32 suffixCode(const std::string& s3, const std::string& s4, const std::string& s5) {
  for (const Formatdescriptor& d : Formatdescriptors())
    for (const Formatsuffix& x : d.suffixes) {
      if (!x.text) continue;
      const std::string& view = x.view == 3 ? s3 : x.view == 4 ? s4 : s5;
      if (view == x.text) return d.code;
    }
  return 0;
}

// The first-word decision: the code the first two bytes and their
// companions give, 0 when they give none.
SInt32 firstWord(const UInt8* b, SInt32 size, const std::string& s4, std::string_view name, SInt32 code,
                 SInt32 bySuffix) {
  const UInt16 w0 = UInt16((b[0] << 8) | b[1]);
  auto pair = [&](size_t i, UInt8 x, UInt8 y) { return b[i] == x && b[i + 1] == y; };
  switch (w0) {
    case 0x0000: {
      if (pair(2, 0x02, 0x00) && name.find(".TGA") != name.npos) code = 17;
      // Four zero bytes begin a Noran file, and a JEOL SEM frame whose first
      // pixels are black: the frame's size and name, which told it apart
      // already, stand.
      if (s4 != ".d1d" && s4 != ".d2d" && pair(2, 0, 0) && code != 12) code = pair(4, 0x02, 0x00) ? 21 : 26;
      if (pair(2, 0x00, 0x03) || pair(2, 0x00, 0x04)) code = 13;
      return code;
    }
    case 0x003D: return 13;
    case 0x0072: return pair(2, 0x47, 0) ? 70 : code;
    case 0x0100: return pair(2, 2, 0) ? 34 : pair(2, 3, 0) ? 58 : at(b, 2, "Di") ? 23 : code;
    case 0x0200: return pair(2, 0, 0) ? 34 : code;
    case 0x0500: return 61;
    case 0x0E03: return 11;
    case 0x3800: return pair(2, 0x53, 0) ? 68 : code;
    case 0x7000: return 65;
    case 0x8000: return 14;
    case 0xAA00: return pair(2, 0x53, 0) ? 59 : code;
    case 0xD0CF: return 67;
    case 0x5C26: return 49;
    case 0x5C2A:
      if (at(b, 2, "Fi") || at(b, 2, "EC")) return 9;
      return at(b, 2, "Fo") ? kFormatForceCurve : kFormatNanoscopeOther;
    default: break;
  }
  // A TIFF file goes to the TIFF reader unless its name gives it to a
  // format of TIFF inside: the raw cameras' and the suffix rows'.
  if (Istiffsignature(b, 4)) return code == 50 || code == 53 ? code : bySuffix ? bySuffix : kFormatTiff;
  if (at(b, 0, "IM")) return size > 1048576 && size <= 1049087 ? 1 : 57;
  // The signatures of the descriptors; one that names bytes after the
  // first two is tried before one that does not (both "BM").
  for (const bool withThen : {true, false})
    for (const Formatdescriptor& d : Formatdescriptors())
      for (const Formatsignature& g : d.signatures)
        if (g.first && bool(g.then) == withThen && at(b, 0, g.first) && (!g.then || at(b, 2, g.then)))
          return d.code;
  if (at(b, 0, "ST") && b[2] == '-' && b[3] >= 0x34 && b[3] <= 0x3A) return 31;
  if (at(b, 0, "MG") && size == 788576) return 40;
  return code;
}

}  // namespace

SInt32 Identifyformat(const UInt8* sample, size_t n, SInt32 size, const Str63& nameStr, bool skipCompanions,
                      Str63* redirect, std::vector<Str255>* cautions, const FSSpec* spec) {
  UInt8 b[64] = {};
  if (sample && n > 0) std::memcpy(b, sample, std::min<size_t>(n, 64));
  if (redirect) *redirect = Str63();
  const std::string_view name = nameStr.view();
  SInt32 code = 0;
  if (size == 1048576 && name.starts_with("IPS")) code = 12;
  const std::string s4 = lowerTail(name, 4, 4), s5 = lowerTail(name, 5, 5), s3 = lowerTail(name, 4, 3);
  // The preamble of a DICOM file is free: it may even be a TIFF header.
  if (sample && n >= 132 && std::memcmp(sample + 128, "DICM", 4) == 0) return kFormatDicom;
  if (s4 == ".nef") code = 50;
  if (s4 == ".pef") code = 53;
  code = firstWord(b, size, s4, name, code, suffixCode(s3, s4, s5));
  if (code < 0) return code;
  if (cautions) {
    const Str255 c = versionCaution(b);
    if (!c.empty()) cautions->push_back(c);
  }
  if (b[4] == 0xF4 && b[5] == 0x48) code = 66;
  else if (b[4] == 0x08 && b[5] == 0x01) code = 56;
  if (s4 == ".pic" && b[52] == 0x07 && b[53] == 0 && b[54] == 0x39 && b[55] == 0x30) code = 44;
  // TopoMetrix names its scans ".tfr", ".tbr" and the like: its preamble keeps them.
  if ((s3 == ".tf" || s3 == ".tb") && code != 10) code = 7;
  if (s3 == ".sf" || s3 == ".sb" || s3 == ".cs") {
    code = skipCompanions ? kFormatCompanion : 7;
    if (redirect && name.size() >= 3) {
      std::string image(name);
      image[image.size() - 3] = 't';
      if (s3 == ".cs") image[image.size() - 2] = 'f';
      redirect->assign(image);
    }
  }
  if (code == 0 && s4 == ".afm") code = 66;
  if (const SInt32 bySuffix = suffixCode(s3, s4, s5)) code = bySuffix;
  // Astronomical and planetary files name themselves in their first bytes,
  // whatever their suffix (planetary images are often ".IMG").
  if (at(b, 0, "SIMPLE  =")) code = 28;
  else if (at(b, 0, "LBLSIZE=")) code = 38;
  else if (at(b, 0, "PDS_VERSION_ID") || at(b, 0, "CCSD")) code = 39;
  // The JSM-35C store has no mark of its own: a ".img" file is taken for it
  // only when it is the store's size, its 1,536-byte header and one frame of
  // 400 x 512 bytes (a planetary image whose label start is damaged, or any
  // other file of the suffix, is none).
  if (code == kFormatJsm35c && size != kJsm35cbytes) code = 0;
  if (s4 == ".dat" && spec) {
    // No other suffix is ".dat": a Unisoku scan has its header beside it,
    // named up to the first "." and "HDR" in either case.
    const size_t dot = name.find('.');
    Paramfspec = Findcompanion(*spec, Str255(std::string(name.substr(0, dot + 1)) + "HDR"));
    if (Fileexists(Paramfspec)) code = 51;
  }
  if (code == 0 && spec) code = labelSearch(*spec, skipCompanions, redirect);
  if (code == 0) {
    const SInt16 revision = SInt16(b[6] | (b[7] << 8));
    if (revision >= 300 && revision <= 404) code = 5;
    if (revision >= 300 && revision <= 311 && cautions) {
      char r[16];
      std::snprintf(r, sizeof r, "%4.2f", revision / 100.0);
      cautions->push_back(Str255("Orvane is not familiar with the format of images created using\r"
                                 "WA Technology software revision ") +
                          Str255(r) + Str255(". Proceed with caution."));
    }
  }
  return code;
}

const char* Indefinitearticle(std::string_view name) {
  if (name.empty()) return "a";
  const char c = name[0];
  if (std::strchr("AEIOaeio", c)) return "an";
  // A spelled-out initialism (capitals without a vowel: RHK, SDF, NT-MDT)
  // sounds as its first letter's name.
  const std::string_view word = name.substr(0, name.find(' '));
  const bool spelled = std::none_of(word.begin(), word.end(), [](char x) {
    return std::islower(static_cast<unsigned char>(x)) || std::strchr("AEIOU", x);
  });
  return spelled && std::strchr("FHLMNRSX", c) ? "an" : "a";
}

void Identifiednotbuilt(const Str255& kind) {
  Messagestr = "The file \"";
  Messagestr += Natostr(FileSpec.name);
  Messagestr += "\" is ";
  Messagestr += Indefinitearticle(kind.view());
  Messagestr += " ";
  Messagestr += kind;
  Messagestr += " file; this version of Orvane cannot open such files yet.";
  Putmessage(Messagestr);
}

SInt32 Tiffreadercode(const FSSpec& spec) {
  // A JPK or Zeiss LSM TIFF is told by its first directory's own tags; a
  // file named as LSM whose first directory lost its tag is the LSM
  // reader's to judge too, never a plain TIFF of its first plane.
  if (Tiffisjpk(spec)) return 48;
  if (Tiffislsm(spec) || Filespechassuffix(spec, ".lsm")) return 29;
  // The instruments the directory walk notes. The tags that note a JEOL SPM
  // file or a Leica one are common in any TIFF: its parameter block must be
  // there as well.
  const SInt16 code = Tiffinstrumentcode(spec);
  if (code == 22 && !Isjeolspmtiff(spec)) return kFormatTiff;
  if (code == 37 && !Isleicatcstiff(spec)) return kFormatTiff;
  return code != 0 && Orvreaderfor(code) ? code : kFormatTiff;
}

bool Openorvimage() {
  ImageIsLoaded = false;
  Noimagetoload = false;
  if (Capslockkeydown() && Controlkeydown()) {
    Dumptotextwindow();
    return false;
  }
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "ORV")) return false;
  // 64 bytes tell the formats; a DICOM file's marker follows its 128-byte preamble.
  UInt8 sample[132] = {};
  SInt32 count = 132;
  SInt32 length = 0;
  Err = FSRead(ref, &count, sample);
  GetEOF(ref, &length);
  Filesize = length;
  if (FSClose(ref) != noErr) {
    Messagestr = "Error reading from file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\". \rNo idea why. Sorry.";
    Putmessage(Messagestr);
    return false;
  }
  auto say = [&](const char* tail) {
    Messagestr = "The file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += tail;
    Putmessage(Messagestr);
    return false;
  };
  if (Filesize == 0) return say("\" is empty.");
  if (Filesize < 32) return say("\" is less than 32 bytes in size.");
  Str63 redirect;
  std::vector<Str255> cautions;
  const FSSpec opened = FileSpec;
  SInt32 code = Identifyformat(sample, size_t(std::max<SInt32>(count, 0)), Filesize, FileSpec.name,
                                     Browsing || Batch || DoingOpenManyFiles, &redirect, &cautions, &opened);
  for (const Str255& c : cautions) Putcaution(c);
  // A companion file stands for its scan's image file, which is opened instead.
  if (!redirect.empty() && code > 0 && code != kFormatCompanion) FileSpec.name = redirect;
  if (code == kFormatDicom) {
    // DICOM files come in through the import, which lists their header.
    Messagestr = "The file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" is a DICOM file. To read it, choose File > Import and the kind \"DICOM Images\".";
    Putmessage(Messagestr);
    SOK = false;
    return false;
  }
  if (code == kFormatTiff) code = Tiffreadercode(FileSpec);
  if (code == kFormatTiff) {
    Whattoopen = 2;
    return Openfile(FileSpec);
  }
  if (code == kFormatForceCurve) {
    SOK = Opennanolinescan(0);
    ImageIsLoaded = SOK;
    return SOK;
  }
  if (code == kFormatNanoscopeOther) {
    Messagestr = "The file \"";
    Messagestr += Natostr(FileSpec.name);
    Messagestr += "\" appears to be a Digital Instruments NanoScope file, but\ris neither an image nor a force curve."
                  "\rThe file starts: \\*";
    for (int i = 2; i < 10; ++i) Messagestr += char(sample[i] ? sample[i] : ' ');
    Messagestr += "...";
    Putmessage(Messagestr);
    return false;
  }
  if (code == kFormatCompanion) {
    // Skipped while browsing or opening many: the scan's image file opens it.
    ImageIsLoaded = false;
    Noimagetoload = true;
    SOK = true;
    return true;
  }
  const Formatdescriptor& format = Formatdescriptorfor(code);
  const Orvreader reader = Orvreaderfor(code);
  if (!reader && format.noReader == Noreader::kNotrecognised && !BigTextFile &&
      Ismoviecontainer(sample, size_t(std::max<SInt32>(count, 0)))) {
    // A movie under a name that does not say so: no instrument claims it.
    SOK = Openquicktime(FileSpec);
    ImageIsLoaded = SOK;
    return SOK;
  }
  if (!reader && format.noReader == Noreader::kNotrecognised) {
    if (BigTextFile) {
      // A long text file that is no instrument's after all: a text window
      // offers its first part.
      SOK = Opentextfile(FileSpec);
      return SOK;
    } else if (std::memcmp(sample, "Experiment\t", 11) == 0 || std::memcmp(sample, "Grid dim=", 9) == 0) {
      // Nanonis spectra and grids are text of the same instruments' images.
      Messagestr = "The file \"";
      Messagestr += Natostr(FileSpec.name);
      Messagestr += "\" is a Nanonis spectroscopy file: it holds spectra, not an image.";
      Putmessage(Messagestr);
    } else if (Actualfiletype == Iorvost) {
      Messagestr = "The file \"";
      Messagestr += Natostr(FileSpec.name);
      Messagestr += "\" appears to be an ORV image file, but was not identified as an image produced by:";
      Putnotrecogmessage(Messagestr);
    } else {
      Messagestr = "File format of \"";
      Messagestr += Natostr(FileSpec.name);
      Messagestr += "\"\rnot recognised.";
      Putmessage(Messagestr);
    }
    SOK = false;
    return false;
  }
  if (reader) {
    Orvtoopen = code;
    Startticks = SInt32(TickCount());
    ORVwindow = true;
    SOK = reader();
    ORVwindow = false;
    // Readers that end their channels by themselves.
    Endnarrowranges();
    // The line-end repair belongs to this file's imports alone.
    Fileiscorrupt = false;
    // The Philips reader logs its load with the microscope's settings
    // itself, the FITS and SBIG readers with their look-up table.
    if (ImageIsLoaded && !Browsing && !Batch && code != 35 && code != 28 && code != 31)
      Showtime(Startticks, Str255("Load ") + Orvformatstr(code), Info->PicRect);
    Orvtoopen = kFormatNone;
    return SOK;
  }
  // The instrument readers come with their own subsystems; until then the
  // user learns what the file is rather than seeing a wrong reader's guess.
  Identifiednotbuilt(Orvformatstr(code));
  SOK = false;
  return false;
}
