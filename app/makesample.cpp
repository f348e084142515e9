// Writes the sample image `make run` opens: makesample PATH.
#include <cstdio>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/sampleimage.h"
#include "platform/files/files.h"
#include "platform/windows/windows.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makesample PATH\n");
    return 2;
  }
  QDInitScreen(1280, 1024);
  Initnoinfo();
  FSSpec spec;
  const OSErr e = FSSpecFromPath(argv[1], &spec);
  if ((e != noErr && e != fnfErr) || !Writesampleimage(spec)) {
    std::fprintf(stderr, "makesample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
