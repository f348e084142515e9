// Small camera raw files written from the formats' description: Nikon NEF
// (12-bit lossy and 14-bit lossless Huffman data, 12-bit packed data) and
// Pentax PEF (16-bit, Huffman-coded and 12-bit packed data), in either byte
// order, with known photosites. The coded data are made by an encoder of
// the same code: each photosite's difference from its colour's predictor.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rawgen {

using Bytes = std::vector<uint8_t>;

enum class Nefkind { Lossy12, Lossless14, Packed12 };
enum class Pefkind { Istd, K10d, K5 };

// Counts of codes of length 1 to 16, then the values, as the decoders hold them.
struct Table {
  std::vector<int> counts, values;
};
inline Table Nef12table() { return {{0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0}}; }
inline Table Nef14table() { return {{0, 1, 4, 2, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 6, 8, 5, 9, 4, 10, 3, 11, 12, 2, 0, 1, 13, 14}}; }
inline Table Peftable() { return {{0, 2, 3, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0}, {3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12}}; }

class Bitwriter {
 public:
  void put(uint32_t bits, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = (acc_ << 1) | ((bits >> i) & 1);
      if (++fill_ == 8) {
        out.push_back(uint8_t(acc_));
        acc_ = 0;
        fill_ = 0;
      }
    }
  }
  Bytes finish() {
    if (fill_) put(0, 8 - fill_);
    return out;
  }
  Bytes out;

 private:
  uint32_t acc_ = 0;
  int fill_ = 0;
};

// The values to code photosite by photosite in row order: the predictor
// value each must end with; `bayer` gives the colour index the decoder uses
// for its vertical predictors; `vpred` are the initial ones.
inline Bytes Encode(const Table& t, int width, int height, const std::function<int(int, int)>& value,
                    const std::function<int(int, int)>& bayer, const int vpred0[4]) {
  // Canonical codes by value.
  std::vector<uint32_t> code(32, 0);
  std::vector<int> length(32, -1);
  uint32_t c = 0;
  size_t k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < t.counts[size_t(len - 1)]; ++i, ++k) {
      // A value coded twice is written with its first code.
      if (length[size_t(t.values[k])] < 0) {
        code[size_t(t.values[k])] = c;
        length[size_t(t.values[k])] = len;
      }
      ++c;
    }
    c <<= 1;
  }
  Bitwriter w;
  int vpred[4] = {vpred0[0], vpred0[1], vpred0[2], vpred0[3]};
  int hpred[2] = {0, 0};
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const int v = value(row, col);
      int diff;
      if (col < 2) {
        const int b = bayer(row, col);
        diff = v - vpred[b];
        vpred[b] = v;
        hpred[col] = v;
      } else {
        diff = v - hpred[col & 1];
        hpred[col & 1] = v;
      }
      int len = 0;
      while ((1 << len) <= (diff < 0 ? -diff : diff)) ++len;
      const uint32_t bits = diff < 0 ? uint32_t(diff + (1 << len) - 1) : uint32_t(diff);
      w.put(code[size_t(len)], length[size_t(len)]);
      w.put(bits, len);
    }
  return w.finish();
}

// Two values per three bytes, rows of rowBytes.
inline Bytes Pack12(int width, int height, int rowBytes, const std::function<int(int, int)>& value) {
  Bytes out(size_t(rowBytes) * size_t(height), 0);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const int v = value(row, col) & 0xFFF;
      uint8_t* r = out.data() + size_t(row) * size_t(rowBytes);
      const int k = (3 * col) / 2;
      if (col % 2 == 0) {
        r[k] = uint8_t(v >> 4);
        r[k + 1] = uint8_t((r[k + 1] & 0x0F) | ((v & 15) << 4));
      } else {
        r[k] = uint8_t((r[k] & 0xF0) | (v >> 8));
        r[k + 1] = uint8_t(v & 0xFF);
      }
    }
  return out;
}

// A TIFF file being laid out: directories of entries, then blobs.
class Tiff {
 public:
  explicit Tiff(bool bigEndian) : be_(bigEndian) {
    b.push_back(be_ ? 'M' : 'I');
    b.push_back(be_ ? 'M' : 'I');
    u16(42);
    u32(8);
  }
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
    Bytes blob;  // placed after the directory when set
  };
  void u16(uint32_t v) { put(v, 2); }
  void u32(uint32_t v) { put(v, 4); }
  void put(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(be_ ? v >> (8 * (n - 1 - i)) : v >> (8 * i)));
  }
  void putAt(size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(be_ ? v >> (8 * (n - 1 - i)) : v >> (8 * i));
  }
  // Writes a directory at the end; entries with blobs get their offsets,
  // and `fix` entries (offsets to fill later) are reported by position.
  // Answers the directory's offset; valuePos[i] is where entry i's value lies.
  uint32_t directory(std::vector<Entry>& e, std::vector<size_t>* valuePos = nullptr, uint32_t base = 0) {
    const uint32_t at = uint32_t(b.size());
    u16(uint32_t(e.size()));
    std::vector<size_t> pos;
    for (Entry& x : e) {
      u16(x.tag);
      u16(x.type);
      u32(x.count);
      pos.push_back(b.size());
      if (x.type == 3 && x.count == 1) {
        u16(x.value);
        u16(0);
      } else {
        u32(x.value);
      }
    }
    u32(0);
    for (size_t i = 0; i < e.size(); ++i)
      if (!e[i].blob.empty()) {
        if (b.size() % 2) b.push_back(0);
        if (e[i].blob.size() <= 4) {
          for (size_t j = 0; j < e[i].blob.size(); ++j) b[pos[i] + j] = e[i].blob[j];
          continue;
        }
        putAt(pos[i], uint32_t(b.size()) - base, 4);
        b.insert(b.end(), e[i].blob.begin(), e[i].blob.end());
      }
    if (valuePos) *valuePos = pos;
    return at;
  }
  Bytes rational(uint32_t num, uint32_t den) {
    Bytes r;
    for (uint32_t v : {num, den})
      for (int i = 0; i < 4; ++i) r.push_back(uint8_t(be_ ? v >> (8 * (3 - i)) : v >> (8 * i)));
    return r;
  }
  static Bytes ascii(const std::string& s) {
    Bytes r(s.begin(), s.end());
    r.push_back(0);
    return r;
  }
  Bytes b;

 private:
  bool be_;
};

inline int Nikoncode(const std::string& model) { return std::stoi(model.substr(7)); }

// A NEF file of width × height photosites with raw values value(row, col)
// (before the curve: the decoded value is curve[v] where the file has a
// curve, v otherwise).
struct Nef {
  std::string model = "NIKON D7100";
  bool bigEndian = true;  // the order cameras write
  int width = 3008, height = 6;
  Nefkind kind = Nefkind::Lossless14;
  int iso = 100;
  uint32_t exposureNum = 30, exposureDen = 1;
  std::string date = "2024:03:05 21:14:09";
  int vpred[4] = {100, 200, 300, 400};
  std::vector<int> curve;  // written for models other than D7100 and D7500
  // Coded data compress as camera data do only when neighbours differ little.
  std::function<int(int, int)> value = [](int row, int col) { return (row * 37 + (col / 6) * 11 + (col % 2) * 200) % 4000 + 10; };
  int trailing = 0;  // bytes after the data
  int headerHeight = 0;  // the height the header gives, when not the data's
  // A reduced-resolution preview in a sub-directory before the raw one, as
  // cameras write: wider than the frame, of plain 8-bit strips.
  bool preview = false;
};

// Bayer index of a NEF model (decoder's vertical predictors).
inline int Nefbayer(int model, int row, int col) {
  const int c = 2 * (row & 1) + (col & 1);
  if (model == 70) return 3 - c;
  if (model == 200) return (5 - c) % 4;
  return c;
}

inline Bytes Make(const Nef& n) {
  Tiff t(n.bigEndian);
  const int model = Nikoncode(n.model);
  const bool coded = n.kind != Nefkind::Packed12;
  // Main directory: a thumbnail's size, the model, the date, one raw
  // sub-directory and the EXIF directory, whose offsets are filled below.
  std::vector<Tiff::Entry> ifd0 = {{256, 3, 1, 160, {}},
                                   {257, 3, 1, 120, {}},
                                   {258, 3, 1, 8, {}},
                                   {259, 3, 1, 1, {}},
                                   {271, 2, 18, 0, Tiff::ascii("NIKON CORPORATION")},
                                   {272, 2, uint32_t(n.model.size() + 1), 0, Tiff::ascii(n.model)},
                                   {306, 2, 20, 0, Tiff::ascii(n.date)},
                                   {330, 4, n.preview ? 2u : 1u, 0, n.preview ? Bytes(8, 0) : Bytes{}},
                                   {34665, 4, 1, 0, {}}};
  std::vector<size_t> pos0;
  t.directory(ifd0, &pos0);
  auto value = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(t.b[at + size_t(i)]) << (n.bigEndian ? 8 * (3 - i) : 8 * i);
    return v;
  };
  if (n.preview) {
    const uint32_t list = value(pos0[7]);
    t.putAt(list, uint32_t(t.b.size()), 4);
    const uint32_t pw = uint32_t(n.width + 16), ph = 4;
    std::vector<Tiff::Entry> pv = {{254, 4, 1, 1, {}},  {256, 4, 1, pw, {}}, {257, 4, 1, ph, {}},
                                   {258, 3, 1, 8, {}},  {259, 3, 1, 1, {}},  {262, 3, 1, 2, {}},
                                   {273, 4, 1, 0, {}},  {277, 3, 1, 3, {}}};
    std::vector<size_t> posp;
    t.directory(pv, &posp);
    t.putAt(posp[6], uint32_t(t.b.size()), 4);
    t.b.insert(t.b.end(), size_t(pw) * ph * 3, 0x80);
    t.putAt(list + 4, uint32_t(t.b.size()), 4);
  }
  // Raw sub-directory.
  const uint32_t sub = uint32_t(t.b.size());
  if (!n.preview) t.putAt(pos0[7], sub, 4);
  std::vector<Tiff::Entry> raw = {{254, 4, 1, 0, {}},
                                  {256, 4, 1, uint32_t(n.width), {}},
                                  {257, 4, 1, uint32_t(n.headerHeight ? n.headerHeight : n.height), {}},
                                  {258, 3, 1, uint32_t(n.kind == Nefkind::Lossless14 ? 14 : 12), {}},
                                  {259, 3, 1, coded ? 34713u : 1u, {}},
                                  {273, 4, 1, 0, {}}};
  std::vector<size_t> posr;
  t.directory(raw, &posr);
  // EXIF directory with the maker note.
  const uint32_t exif = uint32_t(t.b.size());
  t.putAt(pos0[8], exif, 4);
  std::vector<Tiff::Entry> ex = {{33434, 5, 1, 0, t.rational(n.exposureNum, n.exposureDen)},
                                 {34855, 3, 1, uint32_t(n.iso), {}},
                                 {36867, 2, 20, 0, Tiff::ascii(n.date)},
                                 {37500, 7, 0, 0, {}}};
  std::vector<size_t> pose;
  t.directory(ex, &pose);
  // Maker note: "Nikon" header, its own TIFF header (offsets from it), the
  // ISO and the offset of the linearisation block.
  const uint32_t mk = uint32_t(t.b.size());
  t.putAt(pose[3], mk, 4);
  for (char ch : std::string("Nikon\0\x02\x10\0\0", 10)) t.b.push_back(uint8_t(ch));
  const uint32_t base = uint32_t(t.b.size());
  t.b.push_back(n.bigEndian ? 'M' : 'I');
  t.b.push_back(n.bigEndian ? 'M' : 'I');
  t.u16(42);
  t.u32(8);
  std::vector<Tiff::Entry> mn = {{2, 3, 1, uint32_t(n.iso), {}}, {150, 7, 0, 0, {}}};
  std::vector<size_t> posm;
  t.directory(mn, &posm, base);
  // Linearisation block, big-endian: two version bytes, four predictors,
  // the curve size and the curve.
  const uint32_t lin = uint32_t(t.b.size());
  t.putAt(posm[1], lin - base, 4);
  // The version bytes name the code table and say the curve is given whole.
  t.b.push_back(n.kind == Nefkind::Lossless14 ? 0x46 : 0x44);
  t.b.push_back(0x10);
  auto be16 = [&](int v) {
    t.b.push_back(uint8_t((v >> 8) & 0xFF));
    t.b.push_back(uint8_t(v & 0xFF));
  };
  for (int i = 0; i < 4; ++i) be16(n.vpred[i]);
  if (model != 7100) {
    be16(int(n.curve.size()));
    for (int v : n.curve) be16(v);
  }
  // The counts of the maker note and of the block, as other readers of the
  // file need them to find their data.
  t.putAt(pose[3] - 4, uint32_t(t.b.size()) - mk, 4);
  t.putAt(posm[1] - 4, uint32_t(t.b.size()) - lin, 4);
  while (t.b.size() % 4) t.b.push_back(0);
  const uint32_t data = uint32_t(t.b.size());
  t.putAt(posr[5], data, 4);
  Bytes pix;
  if (coded)
    pix = Encode(n.kind == Nefkind::Lossless14 ? Nef14table() : Nef12table(), n.width, n.height, n.value,
                 [&](int r, int c) { return Nefbayer(model, r, c); }, n.vpred);
  else
    pix = Pack12(n.width, n.height, n.width * 2, n.value);
  t.b.insert(t.b.end(), pix.begin(), pix.end());
  t.b.insert(t.b.end(), size_t(n.trailing), 0x55);
  return t.b;
}

// A PEF file: width × height photosites of value(row, col).
struct Pef {
  Pefkind kind = Pefkind::K10d;
  bool bigEndian = true;
  int width = 80, height = 90;
  int iso = 200;
  uint32_t exposureNum = 1, exposureDen = 250;
  std::string date = "2023:11:20 03:04:05";
  std::function<int(int, int)> value = [](int row, int col) { return (row * 53 + (col / 5) * 7 + (col % 2) * 300) % 3000 + 5; };
  int cut = 0;  // bytes cut from the end of the data
};

inline std::string Pentaxmodel(Pefkind k) {
  return k == Pefkind::Istd ? "PENTAX *ist D      " : k == Pefkind::K10d ? "PENTAX K10D        " : "PENTAX K-5         ";
}

inline Bytes Make(const Pef& p) {
  Tiff t(p.bigEndian);
  const std::string model = Pentaxmodel(p.kind);
  std::vector<Tiff::Entry> ifd0 = {{256, 4, 1, uint32_t(p.width), {}},
                                   {257, 4, 1, uint32_t(p.height), {}},
                                   {258, 3, 1, p.kind == Pefkind::Istd ? 16u : 12u, {}},
                                   {259, 3, 1, p.kind == Pefkind::K10d ? 65535u : 1u, {}},
                                   {271, 2, 7, 0, Tiff::ascii("PENTAX")},
                                   {272, 2, uint32_t(model.size() + 1), 0, Tiff::ascii(model)},
                                   {273, 4, 1, 0, {}},
                                   {306, 2, 20, 0, Tiff::ascii(p.date)},
                                   {34665, 4, 1, 0, {}}};
  std::vector<size_t> pos0;
  t.directory(ifd0, &pos0);
  const uint32_t exif = uint32_t(t.b.size());
  t.putAt(pos0[8], exif, 4);
  std::vector<Tiff::Entry> ex = {{33434, 5, 1, 0, t.rational(p.exposureNum, p.exposureDen)},
                                 {34855, 3, 1, uint32_t(p.iso), {}},
                                 {36867, 2, 20, 0, Tiff::ascii(p.date)}};
  t.directory(ex);
  while (t.b.size() % 4) t.b.push_back(0);
  const uint32_t data = uint32_t(t.b.size());
  t.putAt(pos0[6], data, 4);
  Bytes pix;
  if (p.kind == Pefkind::Istd) {
    for (int r = 0; r < p.height; ++r)
      for (int c = 0; c < p.width; ++c) {
        const int v = p.value(r, c);
        pix.push_back(uint8_t(v >> 8));
        pix.push_back(uint8_t(v));
      }
  } else if (p.kind == Pefkind::K10d) {
    const int zero[4] = {0, 0, 0, 0};
    pix = Encode(Peftable(), p.width, p.height, p.value, [](int r, int c) { return 2 * (r & 1) + (c & 1); }, zero);
  } else {
    pix = Pack12(p.width, p.height, (p.width / 5) * 8, p.value);
  }
  pix.resize(pix.size() - std::min<size_t>(pix.size(), size_t(p.cut)));
  t.b.insert(t.b.end(), pix.begin(), pix.end());
  return t.b;
}

}  // namespace rawgen
