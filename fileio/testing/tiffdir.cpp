/*
 * Walks a TIFF's header and, if that works, its first directory.
 */
#include "fileio/testing/tiffdir.h"

#include <gtest/gtest.h>

#include "text/logcontext.h"

Tiffread Readfirstdirectory(FSSpec spec, Tiffdirinfo& dir) {
  // Opentiffdirectory judges the format by this global's suffix.
  FileSpec = spec;
  SInt16 ref = 0;
  EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
  Tiffsource f{ref, 0};
  GetEOF(ref, &f.length);
  SInt32 first = 0;
  Tiffread r;
  r.header = Opentiffheader(f, first);
  // False for 16- and 32-bit samples too, though dir is filled.
  r.directory = r.header && Opentiffdirectory(f, first, dir, false);
  FSClose(ref);
  return r;
}
