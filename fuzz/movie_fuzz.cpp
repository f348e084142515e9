// Movie files from outside, read as an open does: the container probed, the
// video stream's decoder opened and the first frames decoded, in turn into
// grey rows and into colour words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/movies/movies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  movies::Reader reader;
  std::string why;
  if (!reader.Openbytes(data, size, why)) return 0;
  const int w = reader.Width(), h = reader.Height();
  // Frames as large as a damaged header claims are not worth the fuzzer's time.
  if (size_t(w) * size_t(h) > (size_t(1) << 24)) return 0;
  std::vector<uint8_t> frame(size_t(w) * size_t(h));
  std::vector<uint32_t> colour(frame.size());
  for (int i = 0; i < 32; ++i) {
    const int got = i % 2 ? reader.Nextcolorframe(colour.data(), size_t(w), why)
                          : reader.Nextframe(frame.data(), size_t(w), why);
    if (got != 1) break;
  }
  return 0;
}
