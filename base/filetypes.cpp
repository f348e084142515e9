/*
 * Gives each file one four-character kind. Getfiletype first judges the name by its suffix, then
 * lets the file's Finder type overrule that guess, provided the type is in the recognised list.
 * The three list tests share Inlist, which compares types as text, so Ostypetostr fixes the byte
 * order they rely on. Suffix tests ignore case and go through Hassuffix.
 */
#include "base/filetypes.h"

#include <initializer_list>

#include "base/filespecs.h"
#include "base/messages.h"
#include "base/strings.h"

// Nested lists: own and raw image types, then all image types, then every
// type the program opens. Codes sit at every fourth position, so a match
// elsewhere (across two codes) doesn't count.
static const char kOrvTypes[] = "iORVBINABMP BMPfCCDIGSHNsmS1";
static const char kImageTypes[] = "iORVBINABMP BMPfCCDIGSHNsmS1PICTTIFFPICSMooV";
static const char kRecognisedTypes[] =
    "iORVBINABMP BMPfCCDIGSHNsmS1PICTTIFFPICSMooVTEXTCLUTICOLIoutVODIPNTGPREFprefPX05RawDVfW ";

static bool Inlist(OSType type, std::string_view list) {
  Str255 code = Ostypetostr(type);
  for (size_t i = 0; i + 4 <= list.size(); i += 4)
    if (list.substr(i, 4) == code.view()) return true;
  return false;
}

bool Filetypeisorv(OSType type) { return Inlist(type, kOrvTypes); }
bool Filetypeisimage(OSType type) { return Inlist(type, kImageTypes); }
bool Filetyperecognised(OSType type) { return Inlist(type, kRecognisedTypes); }

bool Hassuffix(const Str255& s, const Str255& suffix) {
  int n = suffix.length();
  // An empty suffix fits every name, even an empty one.
  if (n == 0) return true;
  if (s.length() < n) return false;
  return Lowercase(Rightstr(s, SInt16(n))) == Lowercase(suffix);
}

bool Filespechassuffix(const FSSpec& spec, const Str255& suffix) { return Hassuffix(Natostr(spec.name), suffix); }

// Cuts at the last dot, since each later dot replaces the earlier result: "a.b.tif" gives "a.b".
// The search starts at the second character, so ".tif" stays whole instead of becoming empty.
Str255 Removesuffix(const Str255& name) {
  Str255 r = name;
  for (int i = 2; i <= name.length(); ++i)
    if (name[i] == '.') r = Leftstr(name, SInt16(i - 1));
  return r;
}

Str255 Ostypetostr(OSType type) {
  char c[4] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
  return Str255(std::string_view(c, 4));
}

// The inverse of Ostypetostr: the first character lands in the top byte, so "TEXT" gives
// 0x54455854. The caller passes at least four characters, because the length isn't looked at.
OSType Strtoostype(const Str255& s) {
  OSType t = 0;
  for (int i = 1; i <= 4; ++i) t = (t << 8) | OSType(s[i]);
  return t;
}

static bool Hasanysuffix(const Str255& name, std::initializer_list<const char*> suffixes) {
  for (const char* s : suffixes)
    if (Hassuffix(name, s)) return true;
  return false;
}

// A dot and three digits, other than ".000": the numbered files of some instruments.
static bool Hasnumberedsuffix(const Str255& name) {
  int n = name.length();
  // The length test comes first, as it keeps the index n - 3 inside the name.
  if (n < 4 || name[n - 3] != '.') return false;
  for (int i = n - 2; i <= n; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return !(name[n - 2] == '0' && name[n - 1] == '0' && name[n] == '0');
}

// The tests run in rising priority, each match replacing the one before, so their order matters.
// "scan.001" becomes Iorvost by its name, but Textost's place in the order no longer counts once
// the Finder type is a recognised one. A name without a known suffix stays Nullost unless the
// Finder type settles it.
OSType Getfiletype(const FSSpec& spec) {
  Str255 name = Natostr(spec.name);
  OSType kind = Nullost;
  if (Hasanysuffix(name, {".txt", ".text"})) kind = Textost;
  if (Hasanysuffix(name, {".pct", ".pict"})) kind = Pictost;
  if (Hasanysuffix(name, {".tif", ".tiff"})) kind = Tiffost;
  if (Hasanysuffix(name, {".mov", ".moov", ".mp4", ".m4v", ".mkv", ".webm", ".gif", ".mpg", ".mpeg", ".m2v", ".vob",
                          ".ogv", ".ogg", ".flv", ".asf", ".wmv"}))
    kind = Movost;
  if (Hassuffix(name, ".duz")) kind = Iorvost;
  if (Hasanysuffix(name, {".pic",  ".img",  ".afm",    ".sdf",    ".mif", ".dm3", ".bcrf", ".dat", ".jpk",
                          ".stm",  ".lif",  ".stp",    ".sif",    ".ezd", ".nid", ".mdt",  ".tf0", ".tf1",
                          ".tb0",  ".tb1",  ".sf0",    ".sf1",    ".sb0", ".sb1", ".mtrx", ".Z_mtrx",
                          ".I_mtrx", ".top", ".hdf",   ".sm2",    ".sm3", ".sm4", ".xqd",  ".xqf", ".mul",
                          ".flt",  ".ffr",  ".tfr",    ".zfp",    ".zfr", ".dti", ".wat",  ".iv",  ".zvi",
                          ".lsm"}))
    kind = Iorvost;
  if (Hassuffix(name, ".avi")) kind = Aviost;
  if (Hassuffix(name, ".bmp")) kind = Bmpost;
  if (Hasanysuffix(name, {".fits", ".NEF", ".d1d", ".d2d", ".PEF", ".tga", ".pr3", ".opd", ".cur"})) kind = Iorvost;
  if (Hasanysuffix(name, {".par", ".hdr"})) kind = Textost;
  if (Hasnumberedsuffix(name)) kind = Iorvost;

  Err = FSpGetFInfo(&spec, &Finderinfo);
  // Finderinfo is shared, so its type is looked at only after a successful call; otherwise it
  // could belong to an earlier file.
  if (Err == noErr && Filetyperecognised(Finderinfo.fdType)) kind = Finderinfo.fdType;
  return kind;
}
