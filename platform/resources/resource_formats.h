// The two stored forms of resources behind the resource manager: the text
// files of resources/ (compiled into binary resource data) and the binary
// resource fork of files on disk. Neither touches the manager's state, so
// both can be tested on their own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// One resource as stored: the data is the classic big-endian layout of its type.
struct ResourceRecord {
  ResType type = 0;
  SInt16 id = 0;
  std::string name;  // Mac Roman, at most 255 bytes
  UInt8 attrs = 0;
  std::vector<UInt8> data;
  int line = 0;  // where a compiled resource began in its text file
};

struct ResourceTextError {
  std::string path;
  int line = 0;
  std::string message;
};

// Compiles one resource text file. A resource with an error is left out and
// the error noted; the other resources of the file are still compiled.
std::vector<ResourceRecord> CompileResourceText(std::string_view path, std::string_view text,
                                                std::vector<ResourceTextError>* errors);

// "path:line: message" lines, one per error, to stderr.
void ReportResourceTextErrors(const std::vector<ResourceTextError>& errors);

// A resource fork's contents.
struct ResourceForkContents {
  UInt16 fileAttrs = 0;
  std::vector<ResourceRecord> resources;
};

// Parses a whole fork. Every offset, count and length is checked against the
// bytes; answers noErr, eofErr (-39: the header or the areas it names run past
// the end) or mapReadErr (-199: the map is inconsistent).
OSErr ParseResourceFork(const UInt8* bytes, size_t size, ResourceForkContents* out);

// Lays out a fork; false when it cannot be represented (data area past the
// 24-bit offsets, name list past 16-bit offsets, more than 32767 of a type).
bool BuildResourceFork(const ResourceForkContents& contents, std::vector<UInt8>* out);
