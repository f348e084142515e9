// The program's version, from this one place: the About box, the splash
// screen, the preferences record, the calibration files it writes and a
// macro's "requiresversion" all take it from here.
#pragma once
#include <string>

// In hundredths: 203 is version 2.03.
constexpr int kOrvaneVersion = 203;

// "2.03".
inline std::string Orvaneversiontext() {
  return std::to_string(kOrvaneVersion / 100) + "." + (kOrvaneVersion % 100 < 10 ? "0" : "") +
         std::to_string(kOrvaneVersion % 100);
}
