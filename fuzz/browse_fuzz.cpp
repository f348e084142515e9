// Browse data files from outside: the input is the head of a file of the
// stored length (the rest zero), or the whole file when it has that length.
// A file taken in has a count within the table, names within 63 characters
// and a path within its field, and writing it back reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fileio/browserecords.h"
#include "text/browse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<UInt8> file(static_cast<size_t>(kBrowseFileSize), 0);
  if (data && size) std::memcpy(file.data(), data, std::min(size, file.size()));
  Str255 path;
  if (!Unpackbrowsedata(file.data(), file.size(), path)) {
    if (Numbrrecords != 0) __builtin_trap();
    return 0;
  }
  if (Numbrrecords < 0 || Numbrrecords > MaxBrowseRecords || path.length() > 248) __builtin_trap();
  for (const Browserec& r : Browseorvh)
    if (r.Fspec.name.length() > 63) __builtin_trap();
  const SInt16 count = Numbrrecords;
  const std::vector<UInt8> again = Packbrowsedata(path);
  Str255 path2;
  if (!Unpackbrowsedata(again.data(), again.size(), path2) || Numbrrecords != count || path2 != path) __builtin_trap();
  return 0;
}
