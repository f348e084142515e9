// The browser's table of thumbnails: which file each thumbnail of a browse
// window came from, so that a click on it can open that file.
#pragma once
#include <array>

#include "platform/files/files.h"
#include "platform/types.h"

constexpr SInt32 MaxBrowseRecords = 10000;

struct Browserec {
  SInt16 Windowid = 0;  // low 16 bits of the browse window's image id
  SInt16 Slice = 0;
  Rect R;               // the thumbnail in the browse image
  FSSpec Fspec;         // the file it was made from
  bool Ignore = false;
  UInt8 Extra[9] = {};  // the browser's further fields
};

inline std::array<Browserec, MaxBrowseRecords> Browseorvh;
inline SInt16 Numbrrecords = 0;
