/*
 * Looks up the current image's unit text in a fixed table and hands back its code and its count
 * per centimetre. It also writes to the image: a pixel unit clears the calibration flag.
 */
#include "measure/unitskind.h"

#include <string_view>

#include "display/picinfo.h"

void Getunitskind(SInt32& code, double& factor) {
  struct Unit {
    std::string_view name;
    SInt32 code;
    double perCm;
  };
  // Names in Mac Roman: 0x81 is "Å", 0xB5 is "µ".
  static constexpr Unit kUnits[] = {
      {"pm", 12, 1e10},   {"\x81", 11, 1e8},  {"nm", 0, 1e7},        {"\xB5m", 1, 1e4},
      {"mm", 2, 10},      {"cm", 3, 1},       {"m", 4, 0.01},        {"meter", 4, 0.01},
      {"km", 5, 1e-5},    {"inch", 6, 0.3937}, {"ft", 7, 0.0328083}, {"mile", 8, 6.213e-6}};
  // The match is exact, so "MM" falls through to code 10.
  const std::string_view unit = Info->XYUnit.view();
  for (const Unit& u : kUnits) {
    if (unit == u.name) {
      code = u.code;
      factor = u.perCm;
      return;
    }
  }
  if (unit == "pixel") {
    code = 9;
    factor = 0;
    Info->SpatiallyCalibrated = false;
    return;
  }
  code = 10;
  factor = 1;
}
