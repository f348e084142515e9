// The one description of every foreign format the program knows: its code,
// names, identification, reader, the message when it has none, and what is
// done to its images after loading. The identification table, the reader
// table, the names in titles and Get Info, and the flip sets all come from
// here (docs/readers.md says what a reader author adds).
#pragma once
#include <cstddef>
#include <span>
#include <type_traits>

#include "platform/types.h"

// First two bytes of the file and, when given, the bytes from offset 2 on.
struct Formatsignature {
  const char* first = nullptr;
  const char* then = nullptr;
};
// A name suffix, compared in lower case with the last `view` characters of
// the name (view 3: the three characters before the last one, so ".tf"
// stands for ".tf0", ".tf1" ...).
struct Formatsuffix {
  int view = 0;
  const char* text = nullptr;
};

// How Get Info names the format: infoName as it is; infoName + the version
// text when the version number is above 0, else infoPlain; infoName + the
// version text always; or a rule of Get Info's own (Infoformatname).
enum class Infoname : UInt8 { kPlain, kVersionIfKnown, kWithVersion, kOwnRule };
// A format without a reader: "not recognised" (or a text window for a long
// text file), or "this version cannot open such files yet", naming it.
enum class Noreader : UInt8 { kNotbuilt, kNotrecognised };

// Whether a reader's Z offset (PicInfo::ZOffset, an absolute level the
// file gives) is added to the height calibration: never, always, or unless
// the user's setting to start such heights at zero is on.
enum class Zoffset : UInt8 { kNotAdded, kAdded, kAddedUnlessZeroScala, kAddedUnlessZeroJpk, kAddedUnlessZeroNanonis };
// How a spectroscopy value of the format converts to and from its stored
// integer: not at all, by a fixed factor (stsFactor), or by the record's
// StsCurrentScale, divided by its StsDivisor or not.
enum class Stsscale : UInt8 { kNone, kFixed, kCurrentScale, kCurrentScalePerDivisor };
// Which lines of the instrument record Get Info shows (Infoformatlines).
enum class Infolines : UInt8 {
  kNone,
  kModes,         // op mode, AFM mode, data type, image
  kTypeAndImage,  // data type, image, and the force of a force image
  kMeasMode,      // the measurement mode
  kImage,         // the channel
  kImageOfImage,  // the channel, but not of a plot (class 12)
  kImageAsType,   // the channel, as "Data Type"
  kAfmAndImage,   // AFM mode, image
};

struct Formatdescriptor {
  SInt32 code = 0;
  const char* name = "";      // titles, "Load " lines, the not-built message
  const char* infoName = "";  // Get Info's longer name
  Infoname infoRule = Infoname::kPlain;
  const char* infoPlain = nullptr;
  Formatsignature signatures[2] = {};
  Formatsuffix suffixes[2] = {};
  Noreader noReader = Noreader::kNotbuilt;
  bool flipVertically = false;    // rows stored bottom-up
  bool flipHorizontally = false;  // columns stored right to left
  bool invertLut = false;         // the LUT is inverted after loading
  Zoffset zOffset = Zoffset::kNotAdded;
  bool neverCompensated = false;  // no background compensation at load time
  bool quietLoad = false;         // the "Load" timing line stays out of the session log
  Stsscale stsScale = Stsscale::kNone;
  double stsFactor = 0;
  // The image class whose plots of the format start at an x offset
  // (Plothasxoffset); 0: none.
  SInt16 plotXOffsetClass = 0;
  Infolines infoLines = Infolines::kNone;
  SInt16 infoHeight = 0;  // pixels Get Info's window grows by for those lines
  // A scanning-probe format: load-time levelling (tilt, background, line
  // fits) is a correction of such scans and is applied to them only.
  bool scanningProbe = false;
};

// The format codes by name: code i is described by descriptor i, and code
// 75 (kFormatCompanion) stands for a scan's companion file.
enum Formatcode : SInt32 {
  kFormatNone = 0,
  kFormatJeolwinsem = 1,
  kFormatOmicron = 2,
  kFormatBurleigh = 3,
  kFormatVgsam = 4,
  kFormatWatech = 5,
  kFormatTopsystem2 = 6,
  kFormatOmicronscala = 7,
  kFormatNanoscope2 = 8,
  kFormatNanoscope3 = 9,
  kFormatTopometrix = 10,
  kFormatParkhdf = 11,
  kFormatJeolsem = 12,
  kFormatGatan = 13,
  kFormatParkhfs = 14,
  kFormatDme = 15,
  kFormatSpechkl = 16,
  kFormatTga = 17,
  kFormatRhksm2 = 18,
  kFormatUbm = 19,
  kFormatTopsystem3 = 20,
  kFormatSmcamera = 21,
  kFormatJeolspm = 22,
  kFormatWyko = 23,
  kFormatMolecular = 24,
  kFormatLeosem = 25,
  kFormatNoran = 26,
  kFormatNorantiff = 27,
  kFormatFits = 28,
  kFormatZeisslsm = 29,
  kFormatBmp = 30,
  kFormatSbig = 31,
  kFormatSpaleed = 32,
  kFormatSpaleedprofile = 33,
  kFormatQuesant = 34,
  kFormatPhilipssem = 35,
  kFormatKlocke = 36,
  kFormatLeicatcs = 37,
  kFormatPds = 38,
  kFormatPdslabel = 39,
  kFormatJeoljsm = 40,
  kFormatPhilipsapd = 41,
  kFormatIpemcp = 42,
  kFormatNanotec = 43,
  kFormatBiorad = 44,
  kFormatSdf = 45,
  kFormatNtmdt = 46,
  kFormatAvi = 47,
  kFormatJpk = 48,
  kFormatNanoscopedemo = 49,
  kFormatNikonnef = 50,
  kFormatUnisoku = 51,
  kFormatSeiko = 52,
  kFormatPentaxpef = 53,
  kFormatMatrix = 54,
  kFormatSif = 55,
  kFormatNanonics = 56,
  kFormatHamamatsu = 57,
  kFormatSpecs = 58,
  kFormatRhksm3 = 59,
  kFormatNanonis = 60,
  kFormatAsylum = 61,
  kFormatNanosurf = 62,
  kFormatKvpcam = 63,
  kFormatSpmlab = 64,
  kFormatLif = 65,
  kFormatThzsnom = 66,
  kFormatAxiovision = 67,
  kFormatRhksm4 = 68,
  kFormatStl = 69,
  kFormatFtir = 70,
  kFormatJsm35c = 71,
  kFormatJeol7001f = 72,
  kFormatHysitron = 73,
  kFormatAgilent = 74,
};

constexpr SInt32 kFormatCodes = 76;  // 0 .. 75

// All descriptors, descriptor i for code i.
std::span<const Formatdescriptor> Formatdescriptors();
// The descriptor of a code; that of code 0 outside 0 .. 75.
const Formatdescriptor& Formatdescriptorfor(SInt32 code);

// A reader file registers its routine with one line at namespace scope,
// after the routine's declaration, naming its format by its code's name:
//   ORVANE_READER(kFormatNanoscope3, Opendignano3image);
// The build collects these lines into the reader table (cmake/reader_registry.cmake),
// so readers in separate files never edit a shared list; a number, or a name
// that is no format code above, stops the build naming the file.
using Orvreader = bool (*)();
struct Readerregistration {
  SInt32 code;
  Orvreader reader;
};
#define ORVANE_READER(format, routine)                                                                     \
  static_assert(std::is_same_v<decltype(format), Formatcode> && (format) > kFormatNone &&                  \
                    (format) < kFormatCodes - 1 && sizeof(&routine) > 0,                                    \
                "a reader registers the name of a format code of the descriptor table (kFormatName)")
// The registrations the build collected (generated file), ending in {0, nullptr}.
extern const Readerregistration kRegisteredReaders[];
