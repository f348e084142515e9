// Writes the sample image `make run` opens: makesample PATH.
#include <cstdio>
#include <cstring>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/sampleimage.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"

namespace {

const char kUsage[] =
    "usage: orvane_makesample PATH\n"
    "writes the sample image (a synthetic scanning-tunnelling topograph of three\n"
    "terraces, 512 x 512 pixels, calibrated in nm) as a TIFF file at PATH\n";

}  // namespace

int main(int argc, char** argv) {
  // Help that was asked for goes to standard output with status 0; the same text after a wrong
  // call goes to standard error with status 2.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Any other switch is a mistake, not a file name.
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  QDInitScreen(1280, 1024);
  Initnoinfo();
  FSSpec spec;
  const OSErr e = FSSpecFromPath(argv[1], &spec);
  // fnfErr is accepted because the file to be written need not exist yet. Another error ends the
  // test before Writesampleimage is called, and both kinds of failure give status 1.
  if ((e != noErr && e != fnfErr) || !Writesampleimage(spec)) {
    std::fprintf(stderr, "makesample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
