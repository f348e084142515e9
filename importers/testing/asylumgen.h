// Small synthetic Asylum Research files, written from the format's
// description: Igor binary waves of version 5 (a 64-byte file header and a
// 320-byte wave header, little-endian), the layers of 32-bit reals one
// after the other, row after row, then the note (key: value lines ended by
// returns) and the layer labels in 32-byte slots, the first slot (the
// label of the layer dimension itself) empty. Header only: the tests, the
// benchmark and the fuzz seeds share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace asygen {

struct File {
  int16_t version = 5;
  int16_t type = 2;  // 32-bit reals
  bool bigEndian = false;
  int32_t width = 12;
  int32_t height = 5;
  double stepX = 1e-7, stepY = 2e-7;  // metres
  std::vector<std::string> labels{"HeightTrace", "AmplitudeTrace", "PhaseRetrace"};
  int32_t layers = -1;  // the count the header gives; -1: one per label
  std::string note = "ScanSize: 1.2e-06\rScanAngle: 30\rGSDateTime:1\rDate: Tue, Jun 12, 2012\rTime: 10:35:12 AM\r";
  // The value step per pixel of each layer; 0: by its label (1 nm for
  // lengths, 0.25 for the rest).
  std::vector<double> steps;
  // A hill in the middle of the ramp, so that a load-time compensation
  // leaves something to show (the benchmark).
  bool hill = false;
  // The stored row of the hill's top and its height in steps; -1: the
  // middle, and the count of pixels.
  double hillRow = -1, hillHeight = -1;
  // A scan stopped early: the last rows of every layer hold NaN, as the
  // instrument writes the lines it did not scan.
  int stopped = 0;
  // The value written for sample i (in file order) of layer l, given its
  // own: samples that hold no finite value.
  std::function<double(int l, int64_t i, double v)> edit;
};

inline int32_t Layers(const File& f) { return f.layers >= 0 ? f.layers : int32_t(f.labels.size()); }

inline double Step(const File& f, int layer) {
  if (size_t(layer) < f.steps.size() && f.steps[size_t(layer)] != 0) return f.steps[size_t(layer)];
  const std::string l = size_t(layer) < f.labels.size() ? f.labels[size_t(layer)] : "";
  for (const char* m : {"Height", "Amplitude", "ZSensor", "Deflection"})
    if (l.find(m) != std::string::npos) return 1e-9;
  return 0.25;
}

// The value of layer l at column x of stored row r: rising along the file,
// so every pixel's place can be told from its value.
inline float Sample(const File& f, int l, int x, int r) {
  double v = double(r) * f.width + x + 1 + 7 * l;
  if (f.hill) {
    const double dx = x - f.width / 2.0, dy = r - (f.hillRow >= 0 ? f.hillRow : f.height / 2.0);
    v += (f.hillHeight >= 0 ? f.hillHeight : double(f.width) * f.height) / (1 + (dx * dx + dy * dy) / 400);
  }
  return float(v * Step(f, l));
}

inline std::vector<uint8_t> Make(const File& f) {
  std::vector<uint8_t> b(384, 0);
  auto put = [&](size_t at, const void* p, size_t n) {
    if (b.size() < at + n) b.resize(at + n, 0);
    std::memcpy(b.data() + at, p, n);
  };
  const int32_t layers = Layers(f);
  uint16_t v = uint16_t(f.version);
  if (f.bigEndian) v = uint16_t(v << 8 | v >> 8);
  put(0, &v, 2);
  put(80, &f.type, 2);
  const int32_t dims[4] = {f.width, f.height, layers, 0};
  put(132, dims, 16);
  const double steps[4] = {f.stepX, f.stepY, 1, 1};
  put(148, steps, 32);
  // The sizes of the parts: the wave header and data, the note, the labels
  // of the layer dimension; the count of points.
  const int32_t all = layers > 0 ? layers : 1;  // a wave without layers holds one plane
  const int32_t points = f.width * f.height * all;
  const int32_t wave = 320 + 4 * points;
  put(4, &wave, 4);
  const int32_t noteSize = int32_t(f.note.size());
  put(12, &noteSize, 4);
  const int32_t labelBytes = f.labels.empty() ? 0 : int32_t(32 * (f.labels.size() + 1));
  put(44, &labelBytes, 4);
  put(76, &points, 4);
  const char* mUnit = "m";
  put(216, mUnit, 1);
  put(220, mUnit, 1);
  // The checksum makes the header's 192 words add up to 0.
  uint16_t sum = 0;
  for (size_t i = 0; i < 384; i += 2) sum = uint16_t(sum + uint16_t(b[i] | b[i + 1] << 8));
  const uint16_t check = uint16_t(-sum);
  put(2, &check, 2);
  for (int32_t l = 0; l < all; ++l)
    for (int32_t r = 0; r < f.height; ++r)
      for (int32_t x = 0; x < f.width; ++x) {
        float s = r >= f.height - f.stopped ? std::nanf("") : Sample(f, l, x, r);
        if (f.edit) s = float(f.edit(l, int64_t(r) * f.width + x, double(s)));
        b.insert(b.end(), reinterpret_cast<const uint8_t*>(&s), reinterpret_cast<const uint8_t*>(&s) + 4);
      }
  b.insert(b.end(), f.note.begin(), f.note.end());
  if (!f.labels.empty()) {
    b.insert(b.end(), 32, 0);
    for (const std::string& l : f.labels) {
      std::vector<uint8_t> slot(32, 0);
      std::memcpy(slot.data(), l.data(), std::min<size_t>(l.size(), 31));
      b.insert(b.end(), slot.begin(), slot.end());
    }
  }
  return b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace asygen
