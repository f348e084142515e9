// Rows of pixels stored with bytes before and after each (a line's binary
// prefix, the other half of a line): read in blocks of some megabytes, one
// read each, and the rows taken out of memory, since a read for every row
// costs more than its bytes.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/types.h"

// rows rows of rowLen bytes, the first row's prefix at at, one every
// rowLen + gap bytes in the file, each row's prefix bytes before it; row y
// goes to to + y * toStride. read(offset, buffer, n) reads n bytes at
// offset and answers whether it could.
template <typename Read>
bool Readrowsinblocks(Read&& read, SInt64 at, UInt8* to, SInt64 toStride, SInt64 rows, SInt64 rowLen, SInt64 prefix,
                      SInt64 gap) {
  const SInt64 stride = rowLen + gap;
  constexpr SInt64 kBlockBytes = SInt64(4) << 20;
  const SInt64 perBlock = std::max<SInt64>(1, kBlockBytes / std::max<SInt64>(stride, 1));
  static thread_local std::vector<UInt8> block;
  bool ok = true;
  for (SInt64 y = 0; y < rows && ok; y += perBlock) {
    const SInt64 count = std::min(perBlock, rows - y);
    // From the first row's pixels to the last row's: no gap after it is needed.
    const SInt64 span = (count - 1) * stride + rowLen;
    if (SInt64(block.size()) < span) block.resize(size_t(span));
    ok = read(at + y * stride + prefix, block.data(), span);
    for (SInt64 k = 0; ok && k < count; ++k)
      std::memcpy(to + (y + k) * toStride, block.data() + k * stride, size_t(rowLen));
  }
  if (block.size() > size_t(kBlockBytes) * 2) std::vector<UInt8>().swap(block);
  return ok;
}
