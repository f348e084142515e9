#include "morphology/morphshared.h"

Str63 Safefilename(const Str255& name) {
  std::string s = name.str();
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\0') c = '-';
  if (s.find_first_not_of('.') == std::string::npos) s.insert(0, "_");
  if (s.size() > 63) s.resize(63);
  return Str63(s);
}
