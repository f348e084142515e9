// Gatan electron-microscope files (format code 13): DigitalMicrograph files
// of versions 3 and 4, walked as a tag tree (importers/gatan/dm3tree.h), and
// the older format of a 16-bit image followed by a list of named parameters.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

bool Opengatanimage();
bool Readoldgatanimage();

// Lists every parameter of the Gatan file the current image came from in a
// new text window (Parameters > Dump All Parameters).
void Dogatanparamdump();

// The parameter list of an older-format file: the bytes from its start T
// (at most 5,000 of them) and the reading of its groups and entries.
namespace oldgatan {

constexpr SInt32 kListBytes = 5000;

struct List {
  std::vector<UInt8> bytes;
  UInt8 at(SInt64 p) const { return p >= 0 && p < SInt64(bytes.size()) ? bytes[size_t(p)] : 0; }
  UInt32 be32(SInt64 p) const {
    return (UInt32(at(p)) << 24) | (UInt32(at(p + 1)) << 16) | (UInt32(at(p + 2)) << 8) | at(p + 3);
  }
  UInt16 be16(SInt64 p) const { return UInt16((at(p) << 8) | at(p + 1)); }
  // A length-prefixed name: empty for a length below 3 or above 31.
  Str255 name(SInt64 p, SInt32& n) const;
};

enum class Type { kText, kLong, kShort, kSingle, kBool };

struct Entry {
  Str255 name;
  Type type = Type::kText;
  Str255 text;
  SInt32 whole = 0;
  UInt16 shortValue = 0;
  single real = 0;
  bool flag = false;
};

struct Reader {
  List list;
  SInt64 offset = 36;
  Str255 group;
  SInt64 nextGroup = 0;
  Type last = Type::kText;
  void groupHeader();
  // The entry at the offset; false (the offset kept) when its name is empty.
  bool entry(Entry& e);
};

// The 24-byte header: the list start T, width and height; false when the
// file cannot be opened (reported).
struct Header {
  UInt32 format = 0;
  SInt64 listStart = 0;
  SInt32 width = 0, height = 0;
  SInt64 fileLength = 0;
};
bool Readheader(Header& h);
bool Readlist(const Header& h, List& l);

}  // namespace oldgatan
