#include "polarisation/colourkey.h"

#include <cmath>
#include <cstring>

#include "polarisation/kestra.h"
#include "polarisation/orientation.h"

namespace {

SInt16 ramp(double t) { return SInt16(std::round(8.5 * t)); }

}  // namespace

void Aztobgrb(SInt32 value, SInt16& red, SInt16& green, SInt16& blue) {
  const SInt32 c = value > 180 ? value - 180 : value;
  if (c < 0 || c > 180) return;
  if (c < 30) red = 0, green = ramp(c), blue = 255;
  else if (c < 60) red = 0, green = 255, blue = ramp(60 - c);
  else if (c < 90) red = ramp(c - 60), green = 255, blue = 0;
  else if (c < 120) red = 255, green = ramp(120 - c), blue = 0;
  else if (c < 150) red = 255, green = 0, blue = ramp(c - 120);
  else red = ramp(180 - c), green = 0, blue = 255;
}

UInt32 Azinctorgb(SInt32 az, SInt32 inc, SInt32 style, SInt16& red, SInt16& green, SInt16& blue) {
  red = green = blue = 0;
  if (Azincinvalid(az, inc)) return 0;
  Setazinc360(az, inc);
  if (style == 0) Aztobgrb(az / 2 + 75, red, green, blue);
  else if (style == 1) Aztobgrb(az, red, green, blue);
  // The hue at the centre of the projection, white at its rim.
  const long double f = 1 - inc / 90.0L;
  auto fade = [&](SInt16& ch) { ch = SInt16(std::lround(255 - f * (255 - ch))); };
  fade(red), fade(green), fade(blue);
  const UInt8 bytes[4] = {0, UInt8(red), UInt8(green), UInt8(blue)};
  UInt32 pixel;
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}
