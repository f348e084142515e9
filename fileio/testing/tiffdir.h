// Reads the header and first directory of a TIFF file the way an open does,
// for the tests of the tag reading.
#pragma once
#include "fileio/tiff/tiffreader.h"
#include "platform/files/files.h"

// Which of the two reads worked; the directory is read only after the header.
struct Tiffread {
  bool header = false, directory = false;
};
Tiffread Readfirstdirectory(FSSpec spec, Tiffdirinfo& dir);
