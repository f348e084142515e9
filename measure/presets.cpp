#include "measure/presets.h"

#include <string>

void Resetpresetscales() {
  for (SInt16 k = 1; k <= MaxPresets; ++k) {
    Presetscale[k] = Presetrec{};
    Presetscale[k].PStext = Str255((std::to_string(k) + std::string(10, ' ')).c_str());
  }
}
