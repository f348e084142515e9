// Pixel maps out as PNG files: 8-bit maps as palette images through their
// colour table, 32-bit maps as RGB, 1-bit maps as black and white. Saved
// through ReplaceFile, so a failed write never leaves a damaged file where
// the old one was.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

struct PngJob {
  const UInt8* base;
  SInt32 rowBytes;
  SInt32 x0, y0;  // map-relative start of the area
  SInt32 width, height;
  int depth;
  png_color palette[256];
  UInt8* rowBuf;  // room for width * 3 bytes
};

// Packs one row of the area into the form written to the file.
void fillRow(const PngJob& j, SInt32 y, UInt8* out) {
  const UInt8* row = j.base + ptrdiff_t(j.y0 + y) * j.rowBytes;
  if (j.depth == 32) {
    const UInt8* p = row + size_t(j.x0) * 4;
    for (SInt32 x = 0; x < j.width; ++x) {
      const UInt32 v = LoadPixel32(p + size_t(x) * 4);
      out[3 * x] = UInt8(v >> 16);
      out[3 * x + 1] = UInt8(v >> 8);
      out[3 * x + 2] = UInt8(v);
    }
  } else if (j.depth == 8) {
    std::memcpy(out, row + j.x0, size_t(j.width));
  } else {
    // A set bit is black; the file's grey 1 is white.
    std::memset(out, 0, size_t((j.width + 7) / 8));
    for (SInt32 x = 0; x < j.width; ++x) {
      SInt32 c = j.x0 + x;
      bool set = (row[c >> 3] >> (7 - (c & 7))) & 1;
      if (!set) out[x >> 3] = UInt8(out[x >> 3] | (0x80 >> (x & 7)));
    }
  }
}

void pngError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void pngWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp on error.
bool encode(FILE* f, PngJob* job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  int colourType = job->depth == 32 ? PNG_COLOR_TYPE_RGB : job->depth == 8 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
  int bitDepth = job->depth == 1 ? 1 : 8;
  png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), bitDepth, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job->depth == 8) png_set_PLTE(png, info, job->palette, 256);
  png_write_info(png, info);
  for (SInt32 y = 0; y < job->height; ++y) {
    fillRow(*job, y, job->rowBuf);
    png_write_row(png, job->rowBuf);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePixMapPNG(const PixMap* pm, const Rect* area, const char* path) {
  if (!pm || !pm->baseAddr || !path || !*path) return false;
  int depth = pm->pixelSize;
  if (depth != 1 && depth != 8 && depth != 32) return false;
  SInt32 bw = SInt32(pm->bounds.right) - pm->bounds.left, bh = SInt32(pm->bounds.bottom) - pm->bounds.top;
  if (bw <= 0 || bh <= 0 || pm->rowBytes <= 0 || SInt64(pm->rowBytes) * 8 < SInt64(bw) * depth) return false;
  if (depth == 32 && ((reinterpret_cast<uintptr_t>(pm->baseAddr) | UInt32(pm->rowBytes)) & 3)) return false;
  Rect r = pm->bounds;
  if (area && !SectRect(area, &pm->bounds, &r)) return false;

  PngJob job{};
  job.base = reinterpret_cast<const UInt8*>(pm->baseAddr);
  job.rowBytes = pm->rowBytes;
  job.x0 = r.left - pm->bounds.left;
  job.y0 = r.top - pm->bounds.top;
  job.width = r.right - r.left;
  job.height = r.bottom - r.top;
  job.depth = depth;
  if (depth == 8) {
    const ColorTable* t = pm->pmTable && *pm->pmTable ? *pm->pmTable : nullptr;
    CTabHandle fallback = t ? nullptr : GetCTable(8);
    if (!t && fallback) t = *fallback;
    int n = t ? std::clamp<int>(t->ctSize + 1, 0, 256) : 0;
    for (int i = 0; i < 256; ++i) {
      RGBColor c = i < n ? t->ctTable[i].rgb : RGBColor{0, 0, 0};
      job.palette[i] = png_color{png_byte(c.red >> 8), png_byte(c.green >> 8), png_byte(c.blue >> 8)};
    }
    DisposeCTable(fallback);
  }
  std::vector<UInt8> rowBuf(size_t(job.width) * 3 + 1);
  job.rowBuf = rowBuf.data();

  return ReplaceFile(path, [&job](int fd) -> OSErr {
           const int own = dup(fd);
           FILE* f = own >= 0 ? fdopen(own, "wb") : nullptr;
           if (!f) {
             if (own >= 0) close(own);
             return ioErr;
           }
           bool ok = encode(f, &job);
           ok = std::fflush(f) == 0 && ok;
           ok = std::fclose(f) == 0 && ok;
           return ok ? noErr : ioErr;
         }) == noErr;
}

bool WritePortPNG(CGrafPtr port, const char* path) {
  if (!port || !port->portPixMap || !*port->portPixMap) return false;
  Rect r = port->portRect;
  return WritePixMapPNG(*port->portPixMap, &r, path);
}
