#include "astro/rawdecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "astro/rawplanes.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tifftags.h"

namespace {

SInt16 huffCounts[16] = {};
SInt16 huffValues[16] = {};
struct Node {
  SInt16 left = 0, right = 0, value = 0;
};
constexpr SInt16 kMaxNodes = 100;
Node tree[kMaxNodes];
SInt16 treeNodes = 0, treeLeaf = 0;
constexpr SInt32 kMaxCodeLength = 16;
SInt16 huffDecoder[(1 << kMaxCodeLength) + 1] = {};
UInt64 bitBuffer = 0;
SInt16 bitsInBuffer = 0;

const UInt8* rawData = nullptr;
SInt32 rawLength = 0;
bool overrun = false;

void parse(const char* text, SInt16* out) {
  const char* p = text;
  for (int i = 0; i < 16; ++i) {
    SInt32 n = 0;
    bool any = false;
    while (*p == ' ') ++p;
    while (*p >= '0' && *p <= '9') {
      n = n * 10 + (*p++ - '0');
      any = true;
    }
    out[i] = any ? SInt16(n) : 0;
  }
}

// Tree decoder: n bits at Bitcounter, most significant first; bits past
// the end of the data read as 0.
UInt32 treeBits(SInt16 n) {
  if (n <= 0) return 0;
  if (SInt64(Bitcounter) + n > SInt64(rawLength) * 8) overrun = true;
  const SInt64 at = Bitcounter / 8;
  auto byte = [](SInt64 i) { return i < rawLength ? UInt32(rawData[i]) : 0u; };
  const UInt32 w = (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
  const UInt32 r = (w << (Bitcounter % 8)) >> (32 - n);
  Bitcounter += n;
  Bytecounter = Bitcounter / 8;
  return r;
}

// Look-up decoder: the n oldest waiting bits, fetching whole bytes first.
UInt32 peekBits(SInt16 n) {
  if (n <= 0) return 0;
  while (bitsInBuffer < n) {
    const bool past = Bytecounter >= rawLength;
    bitBuffer = ((bitBuffer << 8) | (past ? 0 : rawData[Bytecounter])) & 0xFFFFFFFFFFull;
    if (past) overrun = true;
    ++Bytecounter;
    bitsInBuffer = SInt16(bitsInBuffer + 8);
  }
  return UInt32((bitBuffer >> (bitsInBuffer - n)) & ((1u << n) - 1));
}
void consume(SInt16 n) { bitsInBuffer = SInt16(bitsInBuffer - n); }

// One photosite from the difference length len and the code reader.
template <typename Bits>
SInt32 predict(SInt32 len, Bits bits, SInt32 row, SInt32 col) {
  const SInt32 b = bits(SInt16(len));
  SInt32 diff = b;
  if (len > 0 && (b & (1 << (len - 1))) == 0) diff = b - (1 << len) + 1;
  const SInt16 k = Getbayerindex(row, col);
  if (col < 2) {
    Vpred[k] = SInt16(Vpred[k] + diff);
    Hpred[col] = Vpred[k];
  } else {
    Hpred[col & 1] = SInt16(Hpred[col & 1] + diff);
  }
  return Hpred[col & 1];
}

SInt32 roundAway(double x) { return SInt32(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)); }

SInt32 balance(SInt32 v, SInt32 row, SInt32 col) {
  const SInt16 k = Getbayerindex(row, col);
  if (k == 0) return roundAway(v * Dslrred);
  if (k == 3) return roundAway(v * Dslrblue);
  return v;
}

UInt16 be16(const std::vector<UInt8>& f, SInt64 at) { return UInt16((f[size_t(at)] << 8) | f[size_t(at) + 1]); }

}  // namespace

void Setrawdata(const UInt8* data, SInt32 length) {
  rawData = data;
  rawLength = data ? std::max<SInt32>(0, length) : 0;
  overrun = false;
}

bool Rawdataoverrun() { return overrun; }

void Filldecodearrays(const char* counts, const char* values) {
  parse(counts, huffCounts);
  parse(values, huffValues);
  for (Node& n : tree) n = Node();
  bitBuffer = 0;
  Bitcounter = 0;
  Bytecounter = 0;
  bitsInBuffer = 0;
  overrun = false;
}

void Makedecodetree(SInt16 level) {
  if (level == 0) treeNodes = treeLeaf = 0;
  if (Neferr) return;
  const SInt16 b = treeNodes++;
  if (treeNodes >= kMaxNodes) {
    Putmessage("Error making decode tree for DSLR raw image.");
    Neferr = true;
    return;
  }
  SInt32 sum = 0, length = 0;
  for (SInt32 len = 1; len <= 16; ++len) {
    sum += huffCounts[len - 1];
    if (sum > treeLeaf) {
      length = len;
      break;
    }
  }
  if (length == 0) return;  // every value placed: an empty leaf
  if (level < length) {
    tree[b].left = SInt16(b + 1);
    Makedecodetree(SInt16(level + 1));
    if (Neferr) return;
    tree[b].right = treeNodes;
    Makedecodetree(SInt16(level + 1));
  } else {
    tree[b].value = huffValues[std::min<SInt16>(treeLeaf, 15)];
    ++treeLeaf;
  }
}

void Makehuffdecoder() {
  SInt32 longest = 0;
  for (SInt32 len = 1; len <= 16; ++len)
    if (huffCounts[len - 1] > 0) longest = len;
  std::memset(huffDecoder, 0, sizeof huffDecoder);
  huffDecoder[0] = SInt16(longest);
  SInt32 h = 1, v = 0;
  const SInt32 size = 1 << longest;
  for (SInt32 len = 1; len <= longest; ++len)
    for (SInt32 i = 0; i < huffCounts[len - 1] && v < 16; ++i, ++v)
      for (SInt32 j = 0; j < (1 << (longest - len)) && h <= size; ++j) huffDecoder[h++] = SInt16(len * 256 + huffValues[v]);
}

void Setpredandcurvedata(bool isnef, const std::vector<UInt8>& file) {
  for (SInt16 i = 0; i <= 16384; ++i) Nefcurve[i] = i;
  Nefcurvesize = 0;
  if (!isnef) {
    for (SInt16& p : Vpred) p = 0;
    return;
  }
  const SInt64 at = Nefcurveoff;
  if (at < 0 || at + 8 > SInt64(file.size())) {
    Putmessage("Error reading data from NEF file header.\r\rThe linearisation data lie outside the file.");
    Neferr = true;
    return;
  }
  for (int i = 0; i < 4; ++i) Vpred[i] = SInt16(be16(file, at + 2 * i));
  if (Nikond == 7100) return;
  SInt32 n = at + 10 <= SInt64(file.size()) ? be16(file, at + 8) : 0;
  if (n < 30 || n > 999 || at + 10 + 2 * SInt64(n) > SInt64(file.size())) {
    Putmessage(Str255("Error reading data from NEF file header.\r\rCurve data size = ") + Long2str(n));
    Neferr = true;
    return;
  }
  for (SInt32 i = 0; i < n; ++i) Nefcurve[i] = SInt16(be16(file, at + 10 + 2 * i));
  Nefcurvesize = SInt16(n);
}

SInt16 Getnextpixvalfromhuff(SInt32 row, SInt32 col) {
  const SInt16 longest = huffDecoder[0];
  const UInt32 pattern = peekBits(longest);
  const SInt16 entry = huffDecoder[1 + pattern];
  consume(SInt16(entry >> 8));
  const SInt32 len = entry & 0xFF;
  const SInt32 p = predict(len, [](SInt16 n) {
    const UInt32 b = peekBits(n);
    consume(n);
    return SInt32(b);
  }, row, col);
  const SInt32 v = balance(Nefcurve[std::clamp<SInt32>(p, 0, 16384)], row, col);
  return SInt16(std::clamp<SInt32>(v, 0, 16384));
}

SInt16 Getnextpixval(SInt32 row, SInt32 col) {
  SInt16 n = 0;
  for (int steps = 0; tree[n].left >= 1 && steps < kMaxNodes; ++steps) n = treeBits(1) ? tree[n].right : tree[n].left;
  if (n < 0 || n >= kMaxNodes) n = 0;
  const SInt32 p = predict(tree[n].value, [](SInt16 k) { return SInt32(treeBits(k)); }, row, col);
  return SInt16(std::clamp<SInt32>(balance(p, row, col), -32768, 32767));
}

bool Checkhuffbytecounter() {
  const SInt64 consumed = SInt64(Nefdataoff) + Bytecounter + 1;
  if (std::llabs(consumed - SInt64(Filesize)) <= 10000) return true;
  Putmessage(Str255("Error decoding compressed NEF image.\r\rBytes in file  = ") + Long2str(Filesize) +
             "\rByte counter = " + Long2str(SInt32(consumed)) + "  (" + Long2str(Bytecounter + 1) + " data)");
  return false;
}
