// Small synthetic FITS files, written from the standard: 80-column cards in
// blocks of 2,880 bytes ending in END, big-endian samples of BITPIX, rows
// from the first row of the file on, padded to whole blocks; optionally an
// empty primary unit with the image in an IMAGE extension behind a table.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fitsgen {

using Bytes = std::vector<uint8_t>;

struct File {
  int bitpix = 16;
  int width = 6, height = 4;
  int naxis = 2;
  double bzero = 0, bscale = 1;
  bool writeScale = false;
  bool inExtension = false;  // empty primary, a table, then the image
  bool writeEnd = true;
  char simple = 'T';
  // Stored values of another pattern (x, file row r); none: Stored's ramp.
  double (*value)(int x, int r) = nullptr;
  int padCards = 0;  // blank COMMENT cards before END, to fill blocks
  std::vector<std::string> cards;  // more cards, as written
  // The value written for sample i (in file order), given its own: samples
  // that hold no finite value.
  std::function<double(int64_t i, double v)> edit;
};

// The stored value of pixel (x, r) of the file's row r: rising along the file.
inline double Stored(const File& f, int x, int r) {
  if (f.value) return f.value(x, r);
  const double i = double(r * f.width + x);
  switch (f.bitpix) {
    case 8: return 10 + i * 3;
    case 16: return -300 + i * 25;
    case 32: return -100000 + i * 4001;
    default: return -1.5 + i * 0.25;
  }
}

inline std::string Card(const std::string& key, const std::string& value) {
  char b[81];
  std::snprintf(b, sizeof b, "%-8.8s= %20s", key.c_str(), value.c_str());
  std::string s(b);
  s.resize(80, ' ');
  return s;
}
inline std::string Strcard(const std::string& key, const std::string& value) {
  std::string s = key;
  s.resize(8, ' ');
  s += "= '" + value + "'";
  s.resize(80, ' ');
  return s;
}
inline std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.15G", v);
  return b;
}

inline void Pad(Bytes& b, uint8_t with) {
  while (b.size() % 2880) b.push_back(with);
}
inline void Header(Bytes& b, const std::vector<std::string>& cards, bool end) {
  for (std::string c : cards) {
    c.resize(80, ' ');
    b.insert(b.end(), c.begin(), c.end());
  }
  if (end) {
    std::string e = "END";
    e.resize(80, ' ');
    b.insert(b.end(), e.begin(), e.end());
  }
  Pad(b, ' ');
}

inline void Putsample(Bytes& b, int bitpix, double v) {
  uint64_t u = 0;
  int n = std::abs(bitpix) / 8;
  if (bitpix == 8) u = uint8_t(std::lround(v));
  else if (bitpix == 16) u = uint16_t(int16_t(std::lround(v)));
  else if (bitpix == 32) u = uint32_t(int32_t(std::llround(v)));
  else if (bitpix == -32) {
    const float x = float(v);
    uint32_t w;
    std::memcpy(&w, &x, 4);
    u = w;
  } else {
    std::memcpy(&u, &v, 8);
  }
  for (int k = n - 1; k >= 0; --k) b.push_back(uint8_t(u >> (8 * k)));
}

inline Bytes Make(const File& f) {
  Bytes b;
  std::vector<std::string> image;
  auto geometry = [&](std::vector<std::string>& c) {
    c.push_back(Card("BITPIX", std::to_string(f.bitpix)));
    c.push_back(Card("NAXIS", std::to_string(f.naxis)));
    c.push_back(Card("NAXIS1", std::to_string(f.width)));
    c.push_back(Card("NAXIS2", std::to_string(f.height)));
    if (f.naxis == 3) c.push_back(Card("NAXIS3", "1"));
    if (f.writeScale) {
      c.push_back(Card("BZERO", Num(f.bzero)));
      c.push_back(Card("BSCALE", Num(f.bscale)));
    }
  };
  std::string simple = Card("SIMPLE", "T");
  simple[29] = f.simple;
  if (f.inExtension) {
    std::vector<std::string> primary = {simple, Card("BITPIX", "16"), Card("NAXIS", "0"), Card("EXTEND", "T")};
    primary.insert(primary.end(), f.cards.begin(), f.cards.end());
    Header(b, primary, true);
    // A binary table of 3 rows of 4 bytes comes first: its data are skipped.
    Header(b, {Strcard("XTENSION", "BINTABLE"), Card("BITPIX", "8"), Card("NAXIS", "2"), Card("NAXIS1", "4"),
               Card("NAXIS2", "3"), Card("PCOUNT", "0"), Card("GCOUNT", "1")},
           true);
    for (int i = 0; i < 12; ++i) b.push_back(uint8_t(i));
    Pad(b, 0);
    image.push_back(Strcard("XTENSION", "IMAGE   "));
    geometry(image);
    image.push_back(Card("PCOUNT", "0"));
    image.push_back(Card("GCOUNT", "1"));
  } else {
    image.push_back(simple);
    geometry(image);
    image.insert(image.end(), f.cards.begin(), f.cards.end());
  }
  for (int k = 0; k < f.padCards; ++k) image.push_back("COMMENT");
  Header(b, image, f.writeEnd);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x)
      Putsample(b, f.bitpix, f.edit ? f.edit(int64_t(r) * f.width + x, Stored(f, x, r)) : Stored(f, x, r));
  Pad(b, 0);
  return b;
}

}  // namespace fitsgen
