/*
 * Turns Huffman-coded camera data back into photosite values with the red and blue multipliers
 * applied. Filldecodearrays comes first, as it loads the code tables and rewinds the stream;
 * Makehuffdecoder or Makedecodetree then builds a decoder from them, and Setpredandcurvedata sets
 * the starting predictors and the curve. Every photosite is a difference from an earlier one of
 * its colour, so rows must be read in order and from left to right. The stream position and
 * predictors are globals, so one frame is decoded at a time.
 */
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
// Children are indices into tree. A left of 0 marks a leaf, which works because node 0 is the root
// and no node's child. The value of a leaf is the bit length of the difference that follows the
// code.
struct Node {
  SInt16 left = 0, right = 0, value = 0;
};
constexpr SInt16 kMaxNodes = 100;
Node tree[kMaxNodes];
SInt16 treeNodes = 0, treeLeaf = 0;
constexpr SInt32 kMaxCodeLength = 16;
// Entry 0 holds the longest code length. Entry 1 + pattern holds the code's own length times 256
// plus its value, for a pattern of that longest length.
SInt16 huffDecoder[(1 << kMaxCodeLength) + 1] = {};
UInt64 bitBuffer = 0;
SInt16 bitsInBuffer = 0;

const UInt8* rawData = nullptr;
SInt32 rawLength = 0;
bool overrun = false;

// The row decoder's tables: the balanced, limited value of each predictor
// value for red, green and blue photosites, and whether the code tables
// suit its one-word reads (codes and differences of 16 bits at most).
SInt16 balanced[3][16385];
// New code tables or a new curve clear rowsReady, but a change of Dslrred or Dslrblue does not:
// after that Preparehuffrows has to be called again.
bool rowsReady = false, rowsFast = false;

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
  // Four bytes hold any run of up to 25 bits, whatever the offset in the first byte. With
  // Bitcounter 13 and n 3 the window starts at byte 1, moves 5 left and then 29 right, which
  // leaves the last three bits of that byte.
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
    // The mask keeps the last five bytes. Past the end zeros go in and Bytecounter still advances,
    // so a truncated file decodes to the end of the frame and is reported through overrun.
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
  // A leading 0 bit marks a negative difference. With len 3, 101 is 5 and stays 5, while 010 is 2
  // and becomes 2 - 8 + 1 = -5.
  if (len > 0 && (b & (1 << (len - 1))) == 0) diff = b - (1 << len) + 1;
  const SInt16 k = Getbayerindex(row, col);
  // The first two photosites of a row continue from the start of the last row with the same Bayer
  // index; the rest continue from two columns to the left, the nearest of the same colour.
  if (col < 2) {
    Vpred[k] = SInt16(Vpred[k] + diff);
    Hpred[col] = Vpred[k];
  } else {
    Hpred[col & 1] = SInt16(Hpred[col & 1] + diff);
  }
  return Hpred[col & 1];
}

SInt32 balance(SInt32 v, SInt32 row, SInt32 col) {
  const SInt16 k = Getbayerindex(row, col);
  if (k == 0) return Roundaway(v * Dslrred);
  if (k == 3) return Roundaway(v * Dslrblue);
  return v;
}

UInt16 be16(const std::vector<UInt8>& f, SInt64 at) { return UInt16((f[size_t(at)] << 8) | f[size_t(at) + 1]); }

}  // namespace

// Keeps the pointer and copies nothing, so the bytes must outlive the decoding. The stream
// position is left alone; Filldecodearrays rewinds it.
void Setrawdata(const UInt8* data, SInt32 length) {
  rawData = data;
  rawLength = data ? std::max<SInt32>(0, length) : 0;
  overrun = false;
}

bool Rawdataoverrun() { return overrun; }

void Filldecodearrays(const char* counts, const char* values) {
  parse(counts, huffCounts);
  parse(values, huffValues);
  rowsReady = false;
  for (Node& n : tree) n = Node();
  bitBuffer = 0;
  Bitcounter = 0;
  Bytecounter = 0;
  bitsInBuffer = 0;
  overrun = false;
}

// Builds the tree depth first, left before right, and calls itself with level as the length of the
// code so far. The next leaf gets the first length at which the running count exceeds the leaves
// placed. With the Pentax tables two codes have length 2 and the next three length 3: 00 gives 3,
// 01 gives 4 and 100 gives 2.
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
    // The right child's index is known only now, once the whole left subtree has taken its nodes.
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
  // A code shorter than the longest fills all patterns that begin with it. For the 14-bit Nikon
  // tables the longest is 8, so the first code, of length 2 and value 7, fills 64 entries with 2 *
  // 256 + 7 = 519.
  for (SInt32 len = 1; len <= longest; ++len)
    for (SInt32 i = 0; i < huffCounts[len - 1] && v < 16; ++i, ++v)
      for (SInt32 j = 0; j < (1 << (longest - len)) && h <= size; ++j) huffDecoder[h++] = SInt16(len * 256 + huffValues[v]);
}

void Setpredandcurvedata(bool isnef, const std::vector<UInt8>& file) {
  rowsReady = false;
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
  // This model keeps the identity curve set above, and Nefcurvesize stays 0.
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
  // A pattern of the longest length was looked at, but just the code's own bits are used up; the
  // others belong to the difference or the next code.
  consume(SInt16(entry >> 8));
  const SInt32 len = entry & 0xFF;
  const SInt32 p = predict(len, [](SInt16 n) {
    const UInt32 b = peekBits(n);
    consume(n);
    return SInt32(b);
  }, row, col);
  // The predictor is limited before it indexes the curve, since damaged data can drive it out of
  // range, and the result once more because the multipliers can raise it.
  const SInt32 v = balance(Nefcurve[std::clamp<SInt32>(p, 0, 16384)], row, col);
  return SInt16(std::clamp<SInt32>(v, 0, 16384));
}

void Preparehuffrows() {
  rowsFast = huffDecoder[0] <= 16;
  for (const SInt16 v : huffValues) rowsFast = rowsFast && v >= 0 && v <= 16;
  const SInt16 rowK[3] = {0, 1, 3};
  for (int c = 0; c < 3; ++c) {
    const SInt16 k = rowK[c];
    for (SInt32 i = 0; i <= 16384; ++i) {
      const SInt32 v = Nefcurve[i];
      const SInt32 b = k == 0 ? Roundaway(v * Dslrred) : k == 3 ? Roundaway(v * Dslrblue) : v;
      balanced[c][i] = SInt16(std::clamp<SInt32>(b, 0, 16384));
    }
  }
  rowsReady = true;
}

void Decodehuffrow(SInt32 row, SInt32 width, SInt16* out) {
  if (!rowsReady) Preparehuffrows();
  if (!rowsFast) {
    for (SInt32 col = 0; col < width; ++col) out[col] = Getnextpixvalfromhuff(row, col);
    return;
  }
  // The stream as bit positions: pos the bits taken, fetched the bytes the
  // byte-wise reader would have taken in by now; the state goes back to that
  // reader's form at the end of the row.
  const SInt64 start = SInt64(Bytecounter);
  // Bits fetched less bits still waiting gives the bits used. From here the row needs one position
  // instead of a buffer and its count.
  SInt64 pos = start * 8 - bitsInBuffer;
  // The reads of a photosite end past those of every earlier one: the bits
  // needed so far are those of the last photosite's reads.
  SInt64 want = start * 8, lastCode = -1, lastDiff = -1;
  const SInt16 longest = huffDecoder[0];
  const SInt16 k0 = Getbayerindex(row, 0), k1 = Getbayerindex(row, 1);
  auto colour = [](SInt16 k) { return k == 0 ? 0 : k == 3 ? 2 : 1; };
  const SInt16* tab[2] = {balanced[colour(k0)], balanced[colour(k1)]};
  const SInt16 ks[2] = {k0, k1};
  SInt16 h[2] = {Hpred[0], Hpred[1]};
  // The last offset at which eight bytes can be read directly. Nearer the end the word is put
  // together byte by byte, with zeros beyond the data.
  const SInt64 fastEnd = SInt64(rawLength) - 8;
  for (SInt32 col = 0; col < width; ++col) {
    const SInt64 at = pos >> 3;
    UInt64 w;
    if (at <= fastEnd) {
      const UInt8* b = rawData + at;
      w = (UInt64(b[0]) << 56) | (UInt64(b[1]) << 48) | (UInt64(b[2]) << 40) | (UInt64(b[3]) << 32) |
          (UInt64(b[4]) << 24) | (UInt64(b[5]) << 16) | (UInt64(b[6]) << 8) | UInt64(b[7]);
    } else {
      w = 0;
      for (int i = 0; i < 8; ++i) w = (w << 8) | (at + i < rawLength ? UInt64(rawData[at + i]) : 0);
    }
    // At most 7 used bits are shifted out, so 57 remain, enough for a code and a difference of 16
    // bits each.
    w <<= (pos & 7);
    SInt16 entry = huffDecoder[1];
    if (longest > 0) entry = huffDecoder[1 + (w >> (64 - longest))];
    // Getnextpixvalfromhuff looks at the longest code length even for a short code, so it may have
    // fetched a byte more than the bits used call for. lastCode keeps that reach.
    lastCode = pos + longest;
    const SInt32 code = entry >> 8, len = entry & 0xFF;
    pos += code;
    SInt32 diff = 0;
    lastDiff = len > 0 ? pos + len : -1;
    if (len > 0) {
      const SInt32 b = SInt32((w << code) >> (64 - len));
      diff = (b & (1 << (len - 1))) == 0 ? b - (1 << len) + 1 : b;
      pos += len;
    }
    const int odd = col & 1;
    if (col < 2) {
      Vpred[ks[odd]] = SInt16(Vpred[ks[odd]] + diff);
      h[odd] = Vpred[ks[odd]];
    } else {
      h[odd] = SInt16(h[odd] + diff);
    }
    out[col] = tab[odd][std::clamp<SInt32>(h[odd], 0, 16384)];
  }
  Hpred[0] = h[0];
  Hpred[1] = h[1];
  if (width > 0 && longest > 0) want = std::max(want, lastCode);
  if (width > 0) want = std::max(want, lastDiff);
  const SInt64 fetched = (want + 7) / 8;
  if (fetched > rawLength) overrun = true;
  Bytecounter = SInt32(fetched);
  bitsInBuffer = SInt16(fetched * 8 - pos);
  // Rebuilds the last five bytes as peekBits would hold them, so that either reader can carry on
  // from here.
  UInt64 last = 0;
  for (SInt64 i = fetched - 5; i < fetched; ++i) last = (last << 8) | (i >= 0 && i < rawLength ? rawData[i] : 0);
  bitBuffer = last & 0xFFFFFFFFFFull;
}

SInt16 Getnextpixval(SInt32 row, SInt32 col) {
  SInt16 n = 0;
  // A 1 bit goes right, a 0 bit left, until a leaf. The limit on steps ends the walk even if the
  // links were to form a loop.
  for (int steps = 0; tree[n].left >= 1 && steps < kMaxNodes; ++steps) n = treeBits(1) ? tree[n].right : tree[n].left;
  if (n < 0 || n >= kMaxNodes) n = 0;
  const SInt32 p = predict(tree[n].value, [](SInt16 k) { return SInt32(treeBits(k)); }, row, col);
  // Limited to what 16 bits hold, so unlike the look-up reader this one can return negative
  // values.
  return SInt16(std::clamp<SInt32>(balance(p, row, col), -32768, 32767));
}

bool Checkhuffbytecounter() {
  const SInt64 consumed = SInt64(Nefdataoff) + Bytecounter + 1;
  if (std::llabs(consumed - SInt64(Filesize)) <= 10000) return true;
  Putmessage(Str255("Error decoding compressed NEF image.\r\rBytes in file  = ") + Long2str(Filesize) +
             "\rByte counter = " + Long2str(SInt32(consumed)) + "  (" + Long2str(Bytecounter + 1) + " data)");
  return false;
}
