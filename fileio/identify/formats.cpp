/*
 * Looks up format names, tests for a TIFF header and rejects image sizes out of range, telling the
 * user about the last.
 */
#include "fileio/identify/formats.h"

#include <cstring>

#include "base/messages.h"
#include "fileio/identify/formattable.h"
#include "base/strings.h"
#include "text/logcontext.h"

Str255 Orvformatstr(SInt32 code) { return Formatdescriptorfor(code).name; }

bool Istiffsignature(const UInt8* b, size_t n) {
  return n >= 4 && (std::memcmp(b, "II\x2A\x00", 4) == 0 || std::memcmp(b, "MM\x00\x2A", 4) == 0);
}

bool Istifffile(const FSSpec& spec) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsCurPerm, &ref) != noErr) return false;
  UInt8 b[4] = {};
  SInt32 count = 4;
  // A file shorter than four bytes fails here, and is closed below like any other.
  const bool ok = SetFPos(ref, fsFromStart, 0) == noErr && FSRead(ref, &count, b) == noErr && count == 4;
  FSClose(ref);
  return ok && Istiffsignature(b, 4);
}

bool Xypixelsoutofrange(SInt32 width, SInt32 height) {
  if (width > 1 && width <= 16381 && height > 1 && height <= 16381) return false;
  Messagestr = "Error reading image size from file \"";
  // The name comes from the global FileSpec, so that must already be the file being read.
  Messagestr += Natostr(FileSpec.name);
  Messagestr += "\".";
  Putmessage(Messagestr);
  return true;
}
