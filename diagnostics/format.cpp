/*
 * Builds the fixed-width text pieces that the diagnostic sections join into lines; callers keep
 * columns aligned by adding up these widths.
 */
#include "diagnostics/format.h"
#include "base/numbers.h"

#include <cstdint>
#include <cstdio>

namespace diag {

std::string Rj(SInt64 v, int w) {
  char b[32];
  std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
  return b;
}

std::string Rjs(const std::string& s, int w) {
  return s.size() >= size_t(w) ? s : std::string(size_t(w) - s.size(), ' ') + s;
}

std::string Rjr(double x, int w, int d) { return Fixedtext(x, w, d); }

std::string Pad(const std::string& s, int n) {
  if (n > 64) n = 64;
  // Must come before the casts: as a size_t, a negative n would be a huge length for substr and
  // resize.
  if (n <= 0) return {};
  std::string r = s.substr(0, size_t(n));
  r.resize(size_t(n), ' ');
  return r;
}

std::string Rule(int n) { return std::string(size_t(n), kEmdash); }

// A 64-bit address needs all 16 digits; decimal would not line up.
std::string Addr(const void* p, int w) {
  char b[32];
  std::snprintf(b, sizeof b, "%016llX", static_cast<unsigned long long>(std::uintptr_t(p)));
  return Rjs(b, w);
}

}  // namespace diag
