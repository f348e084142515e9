// What the file benchmarks share: a large 8-bit image window on a headless
// screen, file specs from paths, and the yardstick write of a save that keeps
// the old file until the new one is complete.
#pragma once
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/quickdraw/quickdraw.h"

// A side x side image window titled "bench" whose pixel at (x, y) is
// pattern(x, y); nullptr when the window could not be made.
inline PicInfo* Makebenchimage(int side, char (*pattern)(int x, int y)) {
  static int screen = 0;
  Benchscreen(screen);
  if (!Newpicwindow("bench", side, side)) return nullptr;
  PicInfo* p = Info;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = pattern(x, y);
  return p;
}

inline FSSpec Benchspec(const std::string& path) {
  FSSpec s;
  FSSpecFromPath(path, &s);
  return s;
}

// Writes bytes into a new file that then replaces target.
inline void Writereplacing(const FSSpec& target, OSType creator, OSType type, const std::vector<char>& bytes) {
  FSSpec temp;
  FSpCreateReplacement(target, creator, type, &temp);
  SInt16 ref = 0;
  FSpOpenDF(&temp, fsWrPerm, &ref);
  SInt32 n = SInt32(bytes.size());
  FSWrite(ref, &n, bytes.data());
  FSClose(ref);
  FSpCommitReplacement(temp, target);
}
