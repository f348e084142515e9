// File > Open of a run-length coded 24-bit Targa picture of 1024 x 1024,
// whole: identification, decoding, the RGB stack and the 8-bit colour
// image made of it. Against one read of the file's bytes; the counter
// read_ratio is the open's time over the read's.
#include "bench/readerbench.h"
#include <fstream>
#include <iterator>

namespace {

Readerbench& program() {
  static Readerbench p("picture.tga", [] {
    // A picture Pillow wrote, tiled: runs and literal packets alike.
    std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/importers/testing/pictures/pil_rgb_bl_rle.tga", std::ios::binary);
    std::vector<uint8_t> tile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> b(tile.begin(), tile.begin() + 18);
    b[12] = 0;
    b[13] = 4;  // 1024 wide
    b[14] = 0;
    b[15] = 4;  // 1024 high
    // Each row: one literal packet of 128 pixels, then runs of 128.
    for (int y = 0; y < 1024; ++y) {
      b.push_back(127);
      for (int x = 0; x < 128; ++x) {
        b.push_back(uint8_t(x + y));
        b.push_back(uint8_t(2 * x));
        b.push_back(uint8_t(y));
      }
      for (int k = 0; k < 7; ++k) {
        b.push_back(0xFF);
        b.push_back(uint8_t(k * 30));
        b.push_back(uint8_t(y));
        b.push_back(uint8_t(255 - k));
      }
    }
    return b;
  }());
  return p;
}

void BM_OpenTga1024(benchmark::State& state) { program().run(state, 2); }
BENCHMARK(BM_OpenTga1024)->Unit(benchmark::kMillisecond);

void BM_ReadTga1024Bytes(benchmark::State& state) { program().read(state); }
BENCHMARK(BM_ReadTga1024Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
