/*
 * Converts between numbers and texts, and rounds, clamps and rescales values for the rest of the
 * program. Reading comes in two strengths: Stringtoreal picks a number out of surrounding text and
 * answers kNoNumber when it finds no digit, with Headerreal catching non-finite spellings before
 * handing over to it, while Readtypednumber refuses anything but a complete number. The
 * spectroscopy conversions depend on the active image through Info, which must point to a record
 * when they are called. Some routines also leave their text in the shared Tempstr or Messagestr.
 */
#include "base/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/numberfields.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/identify/formattable.h"

// The upper bound is applied last, so hi wins if the bounds are crossed: Limit(5, 10, 3) gives 3.
SInt32 Limit(SInt32 v, SInt32 lo, SInt32 hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

bool Withinlimits(SInt32 v, SInt32 lo, SInt32 hi) { return lo <= v && v <= hi; }

SInt32 Minimum(SInt32 a, SInt32 b) { return a < b ? a : b; }
SInt32 Maximum(SInt32 a, SInt32 b) { return a > b ? a : b; }

// Folds by one turn at most, so the result is in range only for angles from -540 to 540: 190 gives
// -170. Both 180 and -180 stay as they are.
single Plusorminus180(single a) {
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

static bool Isdigit(unsigned char c) { return c >= '0' && c <= '9'; }
static bool Isnumberchar(unsigned char c) { return c == '-' || c == '.' || Isdigit(c); }

// Skips to the first digit, point or minus sign, then reads from there. "x=-1.5e2" skips "x=",
// notes the sign, builds 1 and then 1 + 5 * 0.1, scales by ten squared and gives about -150.
// Str255 is indexed from 1 here, so the last character is s[len].
double Stringtoreal(const Str255& s) {
  const int len = s.length();
  if (len == 0) return kNoNumber;
  int i = 1;
  while (i < len && !Isnumberchar(s[i])) ++i;

  double value = 0, scale = 0.1;
  bool negative = false, fraction = false;
  int digits = 0;
  for (; i <= len && Isnumberchar(s[i]); ++i) {
    unsigned char c = s[i];
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      fraction = true;
    } else {
      int d = c - '0';
      if (fraction) {
        value += d * scale;
        scale *= 0.1;
      } else {
        value = value * 10 + d;
      }
      ++digits;
    }
  }

  if (i <= len && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i <= len && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    // Far past the range of a double either way; stop counting so the
    // exponent cannot overflow.
    constexpr int kExponentCap = 100000;
    int exponent = 0;
    if (i <= len) {
      if (Isdigit(s[i])) exponent = s[i] - '0';
      ++i;
    }
    for (; i <= len && Isdigit(s[i]); ++i)
      if (exponent < kExponentCap) exponent = exponent * 10 + (s[i] - '0');
    if (expNegative) exponent = -exponent;
    if (exponent != 0) value *= std::exp(std::log(10.0) * exponent);
  }

  // A lone "-" or "." gets this far without a digit and must not pass for zero.
  if (digits == 0) return kNoNumber;
  return negative ? -value : value;
}

double Headerreal(const Str255& s) {
  const std::string_view v = s.view();
  size_t i = v.find_first_not_of(" \t");
  if (i == v.npos) return Stringtoreal(s);
  bool negative = false;
  if (v[i] == '+' || v[i] == '-') negative = v[i++] == '-';
  // Compares at the current i, which it captures by reference, so moving i past "1.#" moves later
  // calls too. The words passed in must be lower case, since only the text is folded. Matching a
  // prefix is enough, so "inf" also covers "Infinity".
  auto word = [&](std::string_view w) {
    if (v.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(v[i + k])) != w[k]) return false;
    return true;
  };
  const double inf = negative ? -HUGE_VAL : HUGE_VAL;
  if (word("nan")) return std::nan("");
  if (word("inf")) return inf;
  // The spellings of one C library: 1.#INF, 1.#QNAN, 1.#IND, 1.#SNAN.
  if (word("1.#")) {
    i += 3;
    if (word("inf")) return inf;
    if (word("qnan") || word("snan") || word("ind") || word("nan")) return std::nan("");
  }
  // Passes the whole text, sign included, because Stringtoreal finds the sign itself.
  return Stringtoreal(s);
}

// Checks the grammar by hand first and converts afterwards. v is written only on success, so a
// caller's value survives a refused entry.
bool Readtypednumber(const Str255& s, double& v, bool whole) {
  const std::string t = s.str();
  size_t a = 0, b = t.size();
  while (a < b && (t[a] == ' ' || t[a] == '\t')) ++a;
  while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t')) --b;
  size_t i = a;
  bool negative = false;
  if (i < b && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // The conversion starts after the sign because from_chars does not accept a leading '+'.
  const size_t start = i;
  size_t digits = 0;
  auto run = [&] {
    while (i < b && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  };
  run();
  if (!whole && i < b && t[i] == '.') {
    ++i;
    run();
  }
  // Counts digits on either side of the point, so "5." and ".5" pass while "." and "-" fail.
  if (digits == 0) return false;
  if (!whole && i < b && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < b && (t[i] == '+' || t[i] == '-')) ++i;
    const size_t before = i;
    while (i < b && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == before) return false;
  }
  // Leftover text refuses the entry; this is also what stops "1.5" when whole is set, as the scan
  // ends at the point.
  if (i != b) return false;
  // The C library's reader, now that the text is known to be plain decimal
  // (it would take 'nan' and hexadecimal too); it ignores the locale.
  double x = 0;
  const auto [end, ec] = std::from_chars(t.data() + start, t.data() + b, x);
  if (ec != std::errc() || end != t.data() + b || !std::isfinite(x)) return false;
  v = negative ? -x : x;
  return true;
}

Str255 Realtostring(double x, SInt16 w, SInt16 d) {
  if (w < 1) w = 1;
  if (d < 0 || d > 8) d = 0;
  // Room for the longest double: 309 digits, a sign, a point, 8 decimals and the terminator.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", int(d), x);
  // A value that rounds to zero is shown without a sign.
  if (buf[0] == '-' && std::strspn(buf + 1, "0.") == std::strlen(buf + 1)) std::memmove(buf, buf + 1, std::strlen(buf));
  std::string r(buf);
  if (int(r.size()) < w) r.insert(0, size_t(w) - r.size(), ' ');
  return Str255(r);
}

std::string Fixedtext(double x, int w, int d) {
  d = std::clamp(d, 0, 340);
  w = std::clamp(w, -400, 400);
  // Sized from the clamped d and w; the extra 400 covers the 309 digits a double can have before
  // the point, plus sign, point and terminator.
  std::vector<char> buf(size_t(d) + size_t(std::abs(w)) + 400);
  std::snprintf(buf.data(), buf.size(), "%*.*f", w, d, x);
  return buf.data();
}

SInt32 Roundaway(double v) {
  if (std::isnan(v)) return 0;
  return SInt32(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

// NaN is handled first because clamp would let it through, and converting it to an integer is
// undefined.
SInt64 Roundaway64(double v) {
  if (std::isnan(v)) return 0;
  // The largest double below 2^63 is the top end a double can name.
  return SInt64(std::clamp(std::round(v), -9223372036854775808.0, 9223372036854774784.0));
}

SInt16 Roundaway16(double v) {
  if (std::isnan(v)) return 0;
  return SInt16(std::clamp(std::round(v), -32768.0, 32767.0));
}

// Finds exact halves in the printed digits, then nudges them one step away from zero so that
// Fixedtext rounds them outward. For 0.125 and d = 2, the 20 digits after "0.12" are a 5 and 19
// zeros, so the result is 0.13. 1.005 is stored slightly below the half and still gives 1.00.
std::string Fixedhalfaway(double x, int w, int d) {
  d = std::clamp(d, 0, 340);
  w = std::clamp(w, 0, 400);
  if (std::isfinite(x)) {
    // A halfway value has d + 1 decimals ending in 5; printed with more it shows them and zeros after.
    std::vector<char> longer(size_t(d) + 400);
    std::snprintf(longer.data(), longer.size(), "%.*f", d + 20, x);
    const std::string l(longer.data());
    const size_t tail = l.size() - 20;
    if (l.compare(tail, 20, "50000000000000000000") == 0) x = std::nextafter(x, std::copysign(HUGE_VAL, x));
  }
  return Fixedtext(x, w, d);
}

Str255 Long2str(SInt32 v) { return Numtogpcstr(v); }

// Rounds halves away from zero, saturating at the 32-bit range.
static SInt32 Roundlong(double v) {
  double r = std::round(v);
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return SInt32(-2147483647 - 1);
  return SInt32(r);
}

// The spectroscopy scale and divisor of the record.
static single Stscurrentscale(const PicInfo& info) { return info.StsCurrentScale; }
static SInt16 Stsdivisor(const PicInfo& info) { return info.StsDivisor; }

// Turns a raw sample into its physical value. With a scale of 0.5 and a divisor of 4, sample 16
// gives 16 * 0.5 / 4 = 2. A zero divisor gives 0 instead of a division by zero.
single Valtoi(SInt32 i) {
  const PicInfo& info = *Info;
  double v = 0;  // a scale kind outside the switch gives 0
  const Formatdescriptor& d = Formatdescriptorfor(info.OrvFormat);
  switch (d.stsScale) {
    case Stsscale::kFixed: v = i * d.stsFactor; break;
    case Stsscale::kCurrentScalePerDivisor: {
      SInt16 div = Stsdivisor(info);
      if (div == 0) return 0;
      v = double(i) * Stscurrentscale(info) / div;
      break;
    }
    case Stsscale::kCurrentScale: v = double(i) * Stscurrentscale(info); break;
    case Stsscale::kNone: return 0;
  }
  return single(std::round(v * 1000000.0) / 1000000.0);
}

// The inverse of Valtoi, to the nearest sample: with scale 0.5 and divisor 4, 2 / 0.5 * 4 gives
// 16. A zero scale or factor gives 0, and results beyond 32 bits stop at the nearest end.
SInt32 Valfromi(single x) {
  const PicInfo& info = *Info;
  const Formatdescriptor& d = Formatdescriptorfor(info.OrvFormat);
  switch (d.stsScale) {
    case Stsscale::kFixed: return d.stsFactor == 0 ? 0 : Roundlong(x / d.stsFactor);
    case Stsscale::kCurrentScalePerDivisor: {
      single scale = Stscurrentscale(info);
      return scale == 0 ? 0 : Roundlong(double(x) / scale * Stsdivisor(info));
    }
    case Stsscale::kCurrentScale: {
      single scale = Stscurrentscale(info);
      return scale == 0 ? 0 : Roundlong(double(x) / scale);
    }
    case Stsscale::kNone: break;
  }
  return 0;
}

// The limits choose unit and decimals: 12.3 gives " 12s", 0.5 gives "0.5s" and 0.05 gives "50ms".
// Times above 999 seconds show as 999.
Str255 Exptstr(double t) {
  if (t > 999) t = 999;
  if (t > 10) return Realtostring(t, 3, 0) + "s";
  if (t > 0.099) return Realtostring(t, 3, 1) + "s";
  if (t > 0.001) return Realtostring(t * 1000, 2, 0) + "ms";
  return "<1ms";
}

// Highest bit first with leading zeros kept, so the text always has n digits. The shift is on an
// unsigned value, which lets negative numbers show their two's complement bits.
static Str255 Bits(UInt32 v, int n) {
  Str255 r;
  for (int b = n - 1; b >= 0; --b) r += ((v >> b) & 1u) ? '1' : '0';
  Tempstr = r;
  return r;
}

Str255 Bytetobinarystr(UInt8 b) { return Bits(b, 8); }
Str255 Longtobinarystr(SInt32 v) { return Bits(UInt32(v), 32); }
Str255 Uint32tobinarystr(UInt32 v) { return Bits(v, 32); }

void Checkmantissa(single& x) {
  double scaled = std::round(double(x) * 100000.0);
  // Steps too large for a 64-bit count have no leading digits to fix here.
  if (!(std::fabs(scaled) < 9.0e18)) return;
  SInt64 a = SInt64(scaled);
  for (int k = 0; k < 10; ++k) {
    if (a == 4)
      x = single(double(x) * 5 * 0.25);
    else if (a == 25)
      x = single(double(x) * 4 / 5);
    a /= 10;
  }
}

// Empty labels are tested before duplicates, so two blank ones get the message about length. The
// first problem found is reported and ends the check.
bool Identifiersok(const Str31& a, const Str31& b, const Str31& c, const Str31& d) {
  if (a.empty() || b.empty() || c.empty() || d.empty()) {
    Messagestr = "Image, parameter, spectra and friction file identifier labels must all be non-zero length.";
    Putmessage(Messagestr);
    return false;
  }
  const Str31* l[4] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (*l[i] == *l[j]) {
        Messagestr = "Image, parameter, spectra and friction file identifier labels must be unique.";
        Putmessage(Messagestr);
        return false;
      }
  return true;
}

UInt8 Roundaway8(double v) {
  if (std::isnan(v)) return 0;
  return UInt8(std::clamp(std::round(v), 0.0, 255.0));
}
