// The macro procedures of the gradient analyses and the depth-of-focus
// composite: each sets what the command's dialog would set and runs it.
#include <algorithm>
#include <cctype>
#include <string>

#include "macro/commands/commands.h"
#include "macro/codes.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "process/gradients.h"
#include "process/mineralphase.h"
#include "state/settings.h"
#include "stacks/depthoffocus.h"

namespace {

// Saturates rather than wraps: 40000 becomes 32767, where a bare narrowing to SInt16 would give
// -25536.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

// gradientvalues("east", invert, pixels)
void gradientValues() {
  Getlparen();
  std::string dir = Getstringexpr().str().substr(0, 255);
  // The UInt8 cast matters where char is signed: tolower must not be given the negative value of a
  // character above 127.
  for (char& c : dir) c = char(std::tolower(UInt8(c)));
  Getcomma();
  const bool invert = Getboolean();
  Getcomma();
  const SInt32 n = Getinteger();
  Getrparen();
  // DoneT here means an argument failed. Leaving before the first assignment keeps the earlier
  // settings whole.
  if (Token == DoneT) return;
  GradDir = dir == "east" ? 1 : dir == "south" ? 2 : dir == "west" ? 3 : 0;
  InvertGradDisplay = invert;
  GradAvgPixels = clamp16(n);
  // The image test comes after the assignments, so the new settings stay in force even when no
  // image is open.
  if (Needimage()) Gradientvalues();
}

// gradienthist(range, pixels, axes, invert, average)
void gradientHistogram() {
  Getlparen();
  const SInt32 range = Getinteger();
  Getcomma();
  const SInt32 pixels = Getinteger();
  Getcomma();
  const bool axes = Getboolean();
  Getcomma();
  const bool invert = Getboolean();
  Getcomma();
  const SInt32 n = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  GradHistRange = clamp16(range);
  // The test on the next statement keeps a pixel count of zero from being divided by. Range 60
  // with 40 pixels gives 2 * 60 / 40 = 3.
  GradHistPixels = clamp16(pixels);
  // The resolution always follows range and pixels.
  if (GradHistPixels > 0) GradHistRes = single(2.0 * GradHistRange / GradHistPixels);
  GradHistAxes = axes;
  InvertGradDisplay = invert;
  GradAvgPixels = clamp16(n);
  if (Needimage()) Gradhistogram();
}

// depthoffocus(near, far, weighted, removenoise)
void depthOfFocus() {
  Getlparen();
  const SInt32 n = Getinteger();
  Getcomma();
  const SInt32 f = Getinteger();
  Getcomma();
  const bool weighted = Getboolean();
  Getcomma();
  const bool noise = Getboolean();
  Getrparen();
  if (Token == DoneT) return;
  // The composite keeps 1 <= near <= far <= 50.
  NearLimit = SInt16(std::clamp<SInt32>(n, 1, 50));
  // Needs NearLimit already clamped, since it is the lower bound here: near 9 with far 4 gives 9
  // and 9.
  FarLimit = SInt16(std::clamp<SInt32>(f, NearLimit, 50));
  DOFweightedAvg = weighted;
  DOFremoveNoise = noise;
  Depthoffocus();
}

}  // namespace

// True means the code belonged to this group, even if the procedure ended in an error; false lets
// the dispatcher try the next group.
bool Filtercommand() {
  switch (Macrocommand) {
    case Macroproc::Gradientvalu: gradientValues(); return true;
    case Macroproc::Gradienthist: gradientHistogram(); return true;
    case Macroproc::Depthoffocus: depthOfFocus(); return true;
    default: return false;
  }
}

double Mineralphasefunction() { return Needimage() ? Mineralphaseanalysis() : 0; }
