/*
 * Sizes the shared raw planes for an open, finds the filter colour of a photosite and rounds at
 * random. Setupmosaicarrays passes each plane it needs through ensure; a plain open stops after
 * Mosaic. Planes of an unchanged size keep their content from frame to frame until
 * Freemosaicarrays drops them.
 */
#include "astro/rawplanes.h"

#include <cmath>
#include <new>

#include "astro/astro.h"
#include "astro/rawframe.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "fileio/tiff/tifftags.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

// A plane of the right size is left untouched, which lets sums in Dark32 and Flat32 survive from
// one open to the next. A new one starts as zeros. If allocation fails, the old content goes too,
// so exists() is false and the size is 0.
template <typename T>
bool ensure(Rawplane<T>& p, SInt32 w, SInt32 h) {
  if (p.exists() && p.width == w && p.height == h) return true;
  try {
    std::vector<T> fresh(size_t(w) * size_t(h));
    p.v.swap(fresh);
  } catch (const std::bad_alloc&) {
    p.v.clear();
    p.v.shrink_to_fit();
    p.width = p.height = 0;
    return false;
  }
  p.width = w;
  p.height = h;
  return true;
}

}  // namespace

bool Setupmosaicarrays(SInt32 width, SInt32 height) {
  if (width < 1 || height < 1 || width > kMaxRawWidth || height > kMaxRawHeight) {
    Putmessage(Str255("Raw frame of ") + Long2str(width) + " x " + Long2str(height) +
               " pixels exceeds the maximum (" + Long2str(kMaxRawWidth) + " x " + Long2str(kMaxRawHeight) + " pixels).");
    return false;
  }
  if (!ensure(Mosaic, width, height)) {
    Putmessage("Error creating temporary array to store mosaic pixel values.");
    return false;
  }
  if (!OpeningAstroDSLR) return true;
  // Frames of another size cannot go into sums already begun.
  const auto other = [&](const auto& p) { return p.exists() && (p.width != width || p.height != height); };
  // Checked before the dark and flat planes are resized, since ensure would wipe the sums.
  if (Storedrawframes > 0 && ((StoreDarkFrame && other(Dark32)) || (StoreFlatFrame && other(Flat32)))) {
    Putmessage(Str255("Frame of ") + Long2str(width) + " x " + Long2str(height) + " pixels differs in size from the " +
               (StoreDarkFrame ? "dark" : "flat") + " frames before it: left out.");
    return false;
  }
  // A loaded dark or flat of another frame size is of no use to this frame.
  if (other(Dark)) DarkIsLoaded = false;
  if (other(Flat)) FlatIsLoaded = false;
  if (!ensure(Dark, width, height) || !ensure(Dark32, width, height)) {
    Putmessage("Error creating temporary array to store dark image pixel values.");
    return false;
  }
  Darkisvalid = true;
  if (!ensure(Flat, width, height) || !ensure(Flat32, width, height)) {
    Putmessage("Error creating temporary array to store flat image pixel values.");
    return false;
  }
  Flatisvalid = true;
  for (SInt16 c = 1; c <= 3; ++c)
    if (!ensure(*Astroimagearray[c], width, height)) {
      Putmessage("Error creating arrays to store astro image pixel values.");
      return false;
    }
  return true;
}

void Freemosaicarrays() {
  for (Rawplane<SInt16>* p : {&Mosaic, &Dark, &Flat, &Astroimager, &Astroimageg, &Astroimageb}) *p = {};
  Dark32 = {};
  Flat32 = {};
  Darkisvalid = Flatisvalid = false;
  DarkIsLoaded = FlatIsLoaded = false;
}

SInt16 Getbayerindex(SInt32 row, SInt32 col) {
  const SInt16 c = SInt16(2 * (row & 1) + (col & 1));
  // Reversed, so (0, 0) is 3, blue.
  if (OpeningNEF && Nikond == 70) return SInt16(3 - c);
  // Here 0, 1, 2, 3 become 1, 0, 3, 2: (0, 0) is green and (0, 1) red.
  if (OpeningNEF && Nikond == 200) return SInt16((5 - c) % 4);
  return c;
}

SInt16 Interpolaterandom(double x) {
  // b lies below x for zero and negative numbers, even whole ones: -2 gives b = -3 and a threshold
  // of 65536, above any r, so the result is -2. For 2.25 about a quarter of the draws give 3.
  const double b = x > 0 ? std::trunc(x) : std::trunc(x) - 1;
  const SInt32 r = SInt32(Random()) + 32768;
  return SInt16(r <= (x - b) * 65536.0 ? b + 1 : b);
}
