/*
 * Computes sidereal time from a Julian date and shows it with the Greenwich time: Displaylst turns
 * the system clock into a Julian date, passes it to Greenwichsiderealhours and formats the results
 * with Hourstext.
 */
#include "astro/sidereal.h"

#include <cmath>
#include <cstdio>

#include "base/messages.h"
#include "platform/pstring.h"
#include "platform/system/system.h"

namespace {

constexpr double kJulianDateOf1904 = 2416480.5;  // 1904 January 1, 0 h UT: the clock's origin

}  // namespace

double Greenwichsiderealhours(double jd) {
  // Mean sidereal time of the IAU 1982 expression, in degrees (Meeus 12.4).
  const double d = jd - 2451545.0, t = d / 36525.0;
  double deg = 280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0;
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360.0;
  return deg / 15.0;
}

Str255 Hourstext(double hours) {
  double h = std::fmod(hours, 24.0);
  if (h < 0) h += 24.0;
  // The remainder is taken after rounding: 23.9999 h is 86399.64 s, which rounds to 86400 and must
  // read 00:00:00, not 24:00:00.
  long s = std::lround(h * 3600.0) % 86400;
  char b[16];
  std::snprintf(b, sizeof b, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  return Str255(b);
}

void Displaylst() {
  UInt32 local = 0;
  GetDateTime(&local);
  MachineLocation where;
  ReadLocation(&where);
  const double gmt = double(local) - where.gmtDelta;  // seconds since 1904 at Greenwich
  const double gst = Greenwichsiderealhours(gmt / 86400.0 + kJulianDateOf1904);
  // Fifteen degrees of longitude make one hour; the sum may leave 0 to 24, and Hourstext wraps it.
  const double lst = gst + where.longitude / 15.0;
  Messagestr = Str255("GMT = ") + Hourstext(std::fmod(gmt, 86400.0) / 3600.0) + "\rGST = " + Hourstext(gst) +
               "\rLST = " + Hourstext(lst);
  Showmessage(Messagestr);
}
