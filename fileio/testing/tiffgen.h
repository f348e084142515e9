// Small synthetic TIFF files for the tests, written from the TIFF layout
// (not by this program's writer), and an independent reader of directory
// entries for checking what the writer wrote.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tiffgen {

struct Plain {
  bool bigEndian = false;
  SInt32 width = 8;
  SInt32 height = 6;
  SInt32 bits = 8;
  SInt32 samples = 1;
  SInt32 photometric = 1;  // 1: zero is black
  SInt32 compression = 1;
  SInt32 rowsPerStrip = 0;  // 0: one strip
  SInt32 stripGap = 0;      // extra bytes between strips (a "discontiguous" file)
  SInt32 xres = 0, yres = 0;  // numerators over 1; 0: no resolution tags
  SInt32 resUnit = 0;         // 0: no ResolutionUnit tag
  SInt32 slices = 1;          // further directories of the same size
  bool colorMap = false;
  std::vector<UInt8> pixels;  // width * height * samples * bits / 8 per slice; empty: a pattern
};
// The pixel value of the pattern at (x, y, slice, sample).
UInt8 Pattern(SInt32 x, SInt32 y, SInt32 slice = 0, SInt32 sample = 0);
std::vector<UInt8> Make(const Plain& p);

// Entries of the directory at `offset` of a little- or big-endian file:
// tag -> (type, count, value field).
struct Entry {
  UInt16 type;
  UInt32 count;
  UInt32 value;
};
struct Directory {
  std::map<UInt16, Entry> entries;
  UInt16 count = 0;
  UInt32 next = 0;
};
Directory Read(const std::vector<UInt8>& file, UInt32 offset);
UInt16 U16(const std::vector<UInt8>& f, size_t at);
UInt32 U32(const std::vector<UInt8>& f, size_t at);

std::vector<UInt8> Load(const std::string& path);
void Save(const std::string& path, const std::vector<UInt8>& bytes);

}  // namespace tiffgen
