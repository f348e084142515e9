/*
 * Reads and writes pixels, rows and columns directly in the buffer of the image that Info points
 * to, and adds helpers for colours, image sizes and the line selection. The access routines share
 * one path: hasPixels vets the record, the coordinates are checked, and rowAt turns y into an
 * address. In the 8-bit forms a read outside the image yields BackgroundIndex, while writes there
 * are dropped or cut short. Packlines and Unpacklines undo each other for the image pixels.
 */
#include "display/pixels.h"

#include <algorithm>
#include <cstring>

#include "display/displayglobals.h"
#include "display/records.h"
#include "display/neighbours.h"

namespace {

// The record's buffer can be used only when it matches its size fields.
bool hasPixels(const PicInfo* p) {
  return p && p->PixelBase && p->ImageWidth > 0 && p->ImageHeight > 0 && p->RowBytes >= p->ImageWidth;
}

// The product is taken in ptrdiff_t so that a large image cannot overflow 32 bits. Nothing is
// checked here: hasPixels and the test on y must come first.
UInt8* rowAt(const PicInfo* p, SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes; }

}  // namespace

SInt32 Mygetpixel(SInt32 x, SInt32 y) {
  const PicInfo* p = Info;
  if (!hasPixels(p) || x < 0 || y < 0 || x >= p->ImageWidth || y >= p->ImageHeight) return BackgroundIndex;
  return rowAt(p, y)[x];
}

void Putpixel(SInt32 x, SInt32 y, SInt32 value) {
  const PicInfo* p = Info;
  if (!hasPixels(p) || x < 0 || y < 0 || x >= p->ImageWidth || y >= p->ImageHeight) return;
  rowAt(p, y)[x] = UInt8(value & 0xFF);
}

// A run wholly inside the image is copied at once; otherwise each pixel goes through Mygetpixel,
// so the outside part becomes BackgroundIndex. A count above MaxLine is cut, and the rest of
// buffer stays untouched.
void Getline(SInt32 x, SInt32 y, SInt32 count, UInt8* buffer) {
  if (!buffer || count <= 0) return;
  count = std::min(count, MaxLine);
  const PicInfo* p = Info;
  if (hasPixels(p) && x >= 0 && y >= 0 && SInt64(x) + count <= p->ImageWidth && y < p->ImageHeight) {
    std::memcpy(buffer, rowAt(p, y) + x, size_t(count));
    return;
  }
  for (SInt32 i = 0; i < count; ++i) buffer[i] = UInt8(Mygetpixel(SInt32(SInt64(x) + i), y));
}

void Putline(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer) {
  const PicInfo* p = Info;
  if (!buffer || !hasPixels(p) || count <= 0) return;
  // At or past the right edge there is nothing to write.
  if (x < 0 || y < 0 || y >= p->ImageHeight || x >= p->ImageWidth) return;
  // With width 100, x 90 and count 20, only 10 bytes are written.
  if (SInt64(x) + count > p->ImageWidth) count = p->ImageWidth - x;
  std::memmove(rowAt(p, y) + x, buffer, size_t(count));
}

void Getcolumn(SInt32 x, SInt32 y, SInt32 count, UInt8* buffer) {
  if (!buffer || count <= 0) return;
  count = std::min(count, MaxLine);
  const PicInfo* p = Info;
  if (hasPixels(p) && x >= 0 && y >= 0 && x < p->ImageWidth && SInt64(y) + count <= p->ImageHeight) {
    const UInt8* s = rowAt(p, y) + x;
    for (SInt32 i = 0; i < count; ++i, s += p->RowBytes) buffer[i] = *s;
    return;
  }
  for (SInt32 i = 0; i < count; ++i) buffer[i] = UInt8(Mygetpixel(x, SInt32(SInt64(y) + i)));
}

void Putcolumn(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer) {
  const PicInfo* p = Info;
  if (!buffer || !hasPixels(p) || count <= 0 || x < 0 || y < 0 || x >= p->ImageWidth || y >= p->ImageHeight) return;
  if (SInt64(y) + count > p->ImageHeight) count = p->ImageHeight - y;
  UInt8* d = rowAt(p, y) + x;
  for (SInt32 i = 0; i < count; ++i, d += p->RowBytes) *d = buffer[i];
}

// The 32-bit forms: pixel x of a row is its 4 bytes at 4 x.
void Getline24(SInt32 x, SInt32 y, SInt32 count, UInt8* buffer) {
  const PicInfo* p = Info;
  if (!buffer || !hasPixels(p) || count <= 0) return;
  SInt64 bytes = std::min<SInt64>(SInt64(count) * 4, 65528);
  // Callers keep inside the image; a request outside it reads nothing
  // rather than memory that is not the image's.
  SInt64 start = SInt64(y) * p->RowBytes + SInt64(x) * 4;
  if (x < 0 || y < 0 || y >= p->ImageHeight || start + bytes > SInt64(p->RowBytes) * p->ImageHeight) return;
  std::memcpy(buffer, p->PixelBase + start, size_t(bytes));
}

void Putline24(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer) {
  const PicInfo* p = Info;
  if (!buffer || !hasPixels(p) || count <= 0) return;
  if (x < 0 || y < 0 || y >= p->ImageHeight || x >= p->ImageWidth) return;
  if (SInt64(x) + count > p->ImageWidth) count = p->ImageWidth - x;
  if (SInt64(x + count) * 4 > p->RowBytes) return;  // not a 32-bit buffer
  std::memmove(rowAt(p, y) + ptrdiff_t(x) * 4, buffer, size_t(count) * 4);
}

// Closes the gaps between rows in place. With width 5 and RowBytes 8, row 2 moves from offset 16
// to 10. Until Unpacklines has run, rowAt no longer finds such moved rows.
void Packlines() {
  const PicInfo* p = Info;
  if (!hasPixels(p)) return;
  for (SInt32 y = 1; y < p->ImageHeight; ++y)
    std::memmove(p->PixelBase + ptrdiff_t(y) * p->ImageWidth, rowAt(p, y), size_t(p->ImageWidth));
}

// Goes from the last row up, because a row's new place can cover packed rows that follow it: with
// width 5 and RowBytes 8, row 1 lands on bytes 8 to 12, where packed row 2 starts at 10.
void Unpacklines() {
  const PicInfo* p = Info;
  if (!hasPixels(p)) return;
  for (SInt32 y = p->ImageHeight - 1; y >= 1; --y)
    std::memmove(rowAt(p, y), p->PixelBase + ptrdiff_t(y) * p->ImageWidth, size_t(p->ImageWidth));
}

bool Allsamesize() {
  if (Npics <= 0 || Info == NoInfo) return false;
  for (int i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p || !(p->PicRect == Info->PicRect)) return false;
  }
  return true;
}

RGBColor Indexcolour(SInt32 index) {
  Setupoffscreendevices();
  RGBColor c{0, 0, 0};
  index = std::clamp<SInt32>(index, 0, 255);
  CTabHandle t = (*(*Osgdevice)->gdPMap)->pmTable;
  // ctSize is the last valid index, not the number of entries, hence the <=. Without a table the
  // colour stays black.
  if (t && *t && index <= (*t)->ctSize) c = (*t)->ctTable[index].rgb;
  return c;
}

void Setforecolour(SInt32 index) {
  RGBColor c = Indexcolour(index);
  RGBForeColor(&c);
  PmForeColor(SInt16(std::clamp<SInt32>(index, 0, 255)));
}

void Setbackcolour(SInt32 index) {
  RGBColor c = Indexcolour(index);
  RGBBackColor(&c);
  PmBackColor(SInt16(std::clamp<SInt32>(index, 0, 255)));
}

// The line's ends are stored relative to the top left of RoiRect, so moving the rectangle moves
// the line.
void Getloi(double& x1, double& y1, double& x2, double& y2) {
  const PicInfo* p = Info;
  x1 = p->RoiRect.left + p->LineX1;
  y1 = p->RoiRect.top + p->LineY1;
  x2 = p->RoiRect.left + p->LineX2;
  y2 = p->RoiRect.top + p->LineY2;
}

bool Toowide() {
  if (SInt32(Info->RoiRect.right) - Info->RoiRect.left > MaxLine) {
    Putmessage(Str255("This operation does not support selections wider than ") + "16382" + " pixels.");
    Abortmacro();
    return true;
  }
  return false;
}
