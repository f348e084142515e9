// Resource forks live in AppleDouble side files ("._name") that other programs
// write too: any side file opens or answers an error, and a fork that opens for
// writing stays readable after it is shrunk and grown.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace {

std::string gFolder;

void RemoveFolder() {
  unlink((gFolder + "/._f").c_str());
  unlink((gFolder + "/f").c_str());
  rmdir(gFolder.c_str());
}

const std::string& Folder() {
  if (gFolder.empty()) {
    char name[] = "/tmp/orvane-appledouble-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    gFolder = name;
    std::atexit(RemoveFolder);
  }
  return gFolder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  while (size) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) break;
    data += n;
    size -= size_t(n);
  }
  close(fd);
}

SInt32 ReadFork(const FSSpec& spec) {
  SInt16 ref = 0;
  if (FSpOpenRF(&spec, fsRdPerm, &ref) != noErr) return -1;
  SInt32 eof = 0;
  GetEOF(ref, &eof);
  std::vector<UInt8> buf(size_t(eof > 0 ? eof : 0));
  SInt32 count = eof;
  FSRead(ref, &count, buf.data());
  FSClose(ref);
  return eof;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string file = Folder() + "/f", side = Folder() + "/._f";
  WriteFile(file, nullptr, 0);
  WriteFile(side, data, size);
  FSSpec spec;
  if (FSSpecFromPath(file, &spec) != noErr) return 0;
  ReadFork(spec);
  // Each change through a fork that opened for writing leaves it readable.
  SInt16 ref = 0;
  if (FSpOpenRF(&spec, fsRdWrPerm, &ref) != noErr) return 0;
  SInt32 eof = 0;
  GetEOF(ref, &eof);
  SetEOF(ref, eof / 2);
  FSClose(ref);
  if (ReadFork(spec) < 0) std::abort();
  if (FSpOpenRF(&spec, fsRdWrPerm, &ref) != noErr) std::abort();
  SInt32 count = 5;
  SetFPos(ref, fsFromLEOF, 0);
  FSWrite(ref, &count, "grown");
  FSClose(ref);
  if (ReadFork(spec) < 0) std::abort();
  return 0;
}
