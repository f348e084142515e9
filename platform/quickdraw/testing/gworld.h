// An offscreen world for the drawing tests, with pixel access in its own
// coordinates (32-bit, 8-bit and 1-bit pixels).
#pragma once
#include <gtest/gtest.h>

#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/qd_internal.h"

namespace qdtest {

// Owns w from constructor to destructor, so a World must not be copied: two of them would dispose
// the same GWorld.
struct World {
  GWorldPtr w = nullptr;
  World(int depth, Rect bounds, CTabHandle table = nullptr) {
    EXPECT_EQ(NewGWorld(&w, SInt16(depth), &bounds, table, nullptr, 0), noErr);
  }
  ~World() { DisposeGWorld(w); }
  PixMap* pm() const { return *GetGWorldPixMap(w); }
  // v counts from bounds.top, which need not be 0: with a top of -5, row -5 is the first row in
  // memory.
  UInt8* row(int v) const { return reinterpret_cast<UInt8*>(pm()->baseAddr) + (v - pm()->bounds.top) * pm()->rowBytes; }
  UInt32 get(int h, int v) const {
    int x = h - pm()->bounds.left;
    switch (pm()->pixelSize) {
      case 32: return LoadPixel32(row(v) + x * 4) & 0xFFFFFF;
      case 8: return row(v)[x];
      // The leftmost pixel of a byte is its high bit: x = 10 reads byte 1 shifted right by 5. Here
      // set() turns the bit on for any nonzero p.
      default: return (row(v)[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  void set(int h, int v, UInt32 p) {
    int x = h - pm()->bounds.left;
    switch (pm()->pixelSize) {
      case 32: StorePixel32(row(v) + x * 4, p); break;
      case 8: row(v)[x] = UInt8(p); break;
      default:
        if (p) row(v)[x >> 3] |= UInt8(0x80 >> (x & 7));
        else row(v)[x >> 3] &= UInt8(~(0x80 >> (x & 7)));
    }
  }
  void fill(UInt32 p) {
    const Rect& b = pm()->bounds;
    for (int v = b.top; v < b.bottom; ++v)
      for (int h = b.left; h < b.right; ++h) set(h, v, p);
  }
};

}  // namespace qdtest
