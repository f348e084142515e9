/*
 * Converts between decimal text and 32-bit integers; digits accumulate unsigned, so overflow wraps
 * and "4294967295" reads as -1.
 */
#include "platform/textutils.h"

#include <string>

void NumToString(SInt32 v, Str255& s) { s = std::to_string(v); }

void StringToNum(const Str255& s, SInt32& v) {
  UInt32 r = 0;
  bool neg = false;
  int i = 1;
  if (s.length() >= 1 && (s[1] == '-' || s[1] == '+')) {
    neg = s[1] == '-';
    i = 2;
  }
  for (; i <= s.length(); ++i)
    if (s[i] >= '0' && s[i] <= '9') r = r * 10u + UInt32(s[i] - '0');
  v = SInt32(neg ? 0u - r : r);
}
