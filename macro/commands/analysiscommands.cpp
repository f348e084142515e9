// The macro procedures of the image analyses (straightening and karyotypes
// register in cells/macrocommands.cpp): each reads its arguments, sets
// what the menu command reads and runs the same routine.
#include <string>

#include "macro/commands/commands.h"
#include "macro/codes.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "state/settings.h"
#include "spm/correlation.h"
#include "spm/differential.h"
#include "spm/hough.h"

namespace {

bool integers(SInt32* out, int n) { return Getintegers(out, n); }

SInt16 clamp16(SInt32 v) { return SInt16(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// setsizedisto("circle bright showplot ..."): each keyword counts wherever
// it stands; "dark" is tested after "bright"; the switches not named are off.
void setSizeDistOptions() {
  const std::string text = Getoptionstring();
  if (Token == DoneT) return;
  auto has = [&](const char* k) { return text.find(k) != std::string::npos; };
  if (has("circle")) Houghshape = 1;
  if (has("bright")) InvertHough = true;
  if (has("dark")) InvertHough = false;
  MaskShapesFound = has("maskfound");
  MakeHoughProfile = has("showplot");
  MakeHoughStack = has("makestack");
  ShowShapesFound = has("showfound");
  ListHoughResults = has("listresults");
  ListHoughXY = has("listxy");
}

}  // namespace

bool Analysiscommand() {
  switch (Macrocommand) {
    case Macroproc::Differential:  // differential
      if (Needimage()) Differential();
      return true;
    case Macroproc::Houghtransfo: {  // houghtransfo(radius)
      SInt32 r = 0;
      if (integers(&r, 1) && Needimage()) {
        HoughSize = clamp16(r);
        Dohoughtransform();
      }
      return true;
    }
    case Macroproc::Imagecorrela:  // imagecorrela
      if (Needimage()) Imagecorrstack();
      return true;
    case Macroproc::Setsizedisto: setSizeDistOptions(); return true;
    case Macroproc::Sizedistribu: {  // sizedistribu(min, max, increment, line width, threshold)
      SInt32 v[5] = {};
      if (integers(v, 5) && Needimage()) {
        HoughMin = clamp16(v[0]);
        HoughMax = clamp16(v[1]);
        HoughInc = clamp16(v[2]);
        HoughLineWidth = clamp16(v[3]);
        HoughThreshLevel = clamp16(v[4]);
        Sizedistribution();
      }
      return true;
    }
    case Macroproc::Recalcsizedi: {  // recalcsizedi(threshold)
      SInt32 level = 0;
      if (integers(&level, 1) && Needimage()) {
        HoughThreshLevel = clamp16(level);
        Recalcsizedist();
      }
      return true;
    }
    default: return false;
  }
}
