// The triage pass of a microcirculation video.
#include "microcirculation/mcatriage.h"

#include <cmath>
#include <cstdio>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcaregister.h"
#include "microcirculation/mcarun.h"

// Averages the shifts of the four quadrants, so one stray quadrant is diluted: x shifts of 40, 0,
// 0 and 0 give 10 and pass. A mean of exactly 25 fails, and so does NaN. The range check comes
// first because f indexes Sh.
bool Checktriagedrift(SInt32 f) {
  if (f < 1 || f > kMcaMaxFrames) return false;
  double mx = 0, my = 0;
  for (SInt16 q = 1; q <= 4; ++q) {
    mx += Sh[size_t(f)][size_t(q)].x;
    my += Sh[size_t(f)][size_t(q)].y;
  }
  mx *= 0.25;
  my *= 0.25;
  char line[96];
  std::snprintf(line, sizeof line, "F%3d  Triage drift = %3d%4d", int(f), int(Roundaway(mx)), int(Roundaway(my)));
  Updatemcainfowindow(line);
  return std::fabs(mx) < 25 && std::fabs(my) < 25;
}

void Triagepass() {
  const SInt32 n = Numframes;
  Firstgoodframe = 25;
  Lastgoodframe = 25;
  // First and last both start at 25, so only a count of 0 shows that no frame has passed yet.
  Numgoodframes = 0;
  Updatemcaprogressbox("Calculating Reference FFTs...");
  if (!Openregistrationimages()) return;
  Makereferenceffts(75);
  Triageuntextured = false;
  // Written as a negated >= so that a NaN texture also counts as untextured.
  for (SInt16 q = 1; q <= 4; ++q) Triageuntextured = Triageuntextured || !(Squaretexture(q) >= kMinsquaretexture);
  if (Triageuntextured) {
    // A square without texture correlates alike at every shift: its drift,
    // and the stabilisation made from it, would be noise. Nothing is kept.
    Refreshsessionlog();
    Closeregistrationimages();
    return;
  }
  for (SInt32 f = 25; f <= n - 25; f += 25) {
    Updatemcaprogressbox(Str255("Triage Pass of Video (") + Numtogpcstr(f) + ") ...");
    Measurequadrantshifts(f);
    if (!Checktriagedrift(f)) break;
    Lastgoodframe = SInt16(f);
    // The count spans the untested frames between tests: a last pass at 125 gives 101.
    Numgoodframes = SInt16(f - Firstgoodframe + 1);
    if (Numgoodframes > 199) break;
    if (Abortmca()) return;
  }
  // In steps of 25 this means the forward run got no further than frame 100, a count of 76.
  if (n > 200 && Numgoodframes <= 99) {
    // When the reverse run finds nothing the forward run stands, so that the
    // three globals always describe one run.
    const SInt16 first = Firstgoodframe, last = Lastgoodframe, count = Numgoodframes;
    Updatemcaprogressbox("Triage Reverse Pass...");
    Firstgoodframe = SInt16(n - 25);
    // Rounds down to a multiple of 25, so 310 frames start the reverse run at 300.
    Lastgoodframe = SInt16(25 * (n / 25));
    SInt16 reverse = 0;
    Makereferenceffts(n - 75);
    for (SInt32 f = Lastgoodframe; f >= 25; f -= 25) {
      Updatemcaprogressbox(Str255("Triage Reverse Pass (") + Numtogpcstr(f) + ") ...");
      Measurequadrantshifts(f);
      if (!Checktriagedrift(f)) break;
      // Here the last frame stays fixed and the first moves down: from 300 to 125 gives 176
      // frames.
      Firstgoodframe = SInt16(f);
      reverse = SInt16(Lastgoodframe - f + 1);
      Numgoodframes = reverse;
      if (reverse > 199) break;
      if (Abortmca()) return;
    }
    if (reverse == 0) {
      Firstgoodframe = first;
      Lastgoodframe = last;
      Numgoodframes = count;
    }
  }
  Refreshsessionlog();
  Closeregistrationimages();
}

void Registertriagesteps() {
  Mcasteps.triagepass = Triagepass;
}

namespace {
// The comma expression runs the registration during static initialisation and leaves true as the
// value.
const bool registered = (Registertriagesteps(), true);
}  // namespace
