// The one description of every foreign format the program knows: its code,
// names, identification, reader, the message when it has none, and what is
// done to its images after loading. The identification table, the reader
// table, the names in titles and Get Info, and the flip sets all come from
// here (docs/readers.md says what a reader author adds).
#pragma once
#include <cstddef>
#include <span>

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
  // A scanning-probe format: load-time levelling (tilt, background, line
  // fits) is a correction of such scans and is applied to them only.
  bool scanningProbe = false;
};

constexpr SInt32 kFormatCodes = 76;  // 0 .. 75

// All descriptors, descriptor i for code i.
std::span<const Formatdescriptor> Formatdescriptors();
// The descriptor of a code; that of code 0 outside 0 .. 75.
const Formatdescriptor& Formatdescriptorfor(SInt32 code);

// A reader file registers its routine with one line at namespace scope,
// after the routine's declaration:
//   ORVANE_READER(9, Opendignano3image);
// The build collects these lines into the reader table (cmake/reader_registry.cmake),
// so readers in separate files never edit a shared list.
using Orvreader = bool (*)();
struct Readerregistration {
  SInt32 code;
  Orvreader reader;
};
#define ORVANE_READER(code, routine)                                                  \
  static_assert((code) > 0 && (code) < kFormatCodes - 1 && sizeof(&routine) > 0, \
                "a reader registers a format code of the descriptor table")
// The registrations the build collected (generated file), ending in {0, nullptr}.
extern const Readerregistration kRegisteredReaders[];
