// One camera raw open on any bytes, as File > Open reads it, shared by the
// raw formats' targets. The last byte's low bits choose an astronomical open
// (all planes, the levels and the gamma table), half size and hot-photosite
// repair, as the processing runs set them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "state/settings.h"
#include "text/logcontext.h"

inline int Fuzzrawopen(Fuzzprogram& program, const uint8_t* data, size_t size) {
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  const uint8_t k = size > 0 ? data[size - 1] : 0;
  OpeningAstroDSLR = (k & 1) != 0;
  AstroOpenHalfSize = (k & 2) != 0;
  AstroFixHotPix = (k & 4) != 0;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  OpeningAstroDSLR = AstroOpenHalfSize = AstroFixHotPix = false;
  program.reset();
  return 0;
}
