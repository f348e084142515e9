// The byte order of 32-bit pixels in memory: 0, R, G, B on every host (see
// PixMap in quickdraw.h). Every read and write of 32-bit pixel memory goes
// through these two.
#pragma once
#include "platform/types.h"

// The 32-bit pixel at p (any alignment) as 0x00RRGGBB, pad byte included in
// the top byte; and its store.
inline UInt32 LoadPixel32(const void* p) {
  UInt32 w;
  __builtin_memcpy(&w, p, 4);
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) w = __builtin_bswap32(w);
  return w;
}
inline void StorePixel32(void* p, UInt32 v) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) v = __builtin_bswap32(v);
  __builtin_memcpy(p, &v, 4);
}
