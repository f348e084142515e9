#include "fileio/identify/formats.h"

#include <cstring>

#include "base/messages.h"
#include "base/strings.h"
#include "text/logcontext.h"

namespace {
constexpr const char* kFormatNames[75] = {
    "Not Recognised", "JEOL WinSem", "Omicron", "Burleigh", "VG SAM", "WA Tech", "WA TOPSystem 2",
    "Omicron SCALA", "NanoScope II", "NanoScope III", "TopoMetrix", "Park Sci HDF", "JEOL SEM", "Gatan",
    "Park Sci HFS-LIF", "DME Rasterscope", "SPEChkl", "TGA", "RHK SM2", "UBM", "Oxford TOPSystem 3",
    "SM-Camera", "JEOL SPM", "Wyko OPD", "Molecular Imaging", "LEO SEM", "Noran Vantage", "Noran Vantage",
    "FITS", "Zeiss LSM", "BMP", "SBIG", "Omicron SPA-LEED", "SPA-LEED Profile", "Quesant", "Philips SEM",
    "Klocke Atomikro", "Leica TCS", "PDS", "PDS", "JEOL JSM", "Philips APD", "IPE MCP", "Nanotec WDuZ",
    "Bio-Rad", "SDF", "NT-MDT", "AVI", "JPK", "NanoScope Demo", "Nikon NEF", "Unisoku", "Seiko",
    "Pentax PEF", "Omicron Matrix", "NanoMagnetics SIF", "Nanonics Imaging", "Hamamatsu", "SPECS",
    "RHK XPM SM3", "Nanonis", "Asylum Research", "NanoSurf", "KVP cam", "SPMLab", "LIF", "THz SNOM",
    "Zeiss AxioVision", "RHK XPM SM4", "STL", "FTIR", "JEOL JSM 35c", "JEOL 7001F SEM",
    "Hysitron TriboScan", "Agilent PicoView"};
}  // namespace

Str255 Orvformatstr(SInt32 code) { return code >= 0 && code <= 74 ? kFormatNames[code] : kFormatNames[0]; }

bool Istiffsignature(const UInt8* b, size_t n) {
  return n >= 4 && (std::memcmp(b, "II\x2A\x00", 4) == 0 || std::memcmp(b, "MM\x00\x2A", 4) == 0);
}

bool Istifffile(const FSSpec& spec) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsCurPerm, &ref) != noErr) return false;
  UInt8 b[4] = {};
  SInt32 count = 4;
  const bool ok = SetFPos(ref, fsFromStart, 0) == noErr && FSRead(ref, &count, b) == noErr && count == 4;
  FSClose(ref);
  return ok && Istiffsignature(b, 4);
}

bool Xypixelsoutofrange(SInt32 width, SInt32 height) {
  if (width > 1 && width <= 16381 && height > 1 && height <= 16381) return false;
  Messagestr = "Error reading image size from file \"";
  Messagestr += Natostr(FileSpec.name);
  Messagestr += "\".";
  Putmessage(Messagestr);
  return true;
}
