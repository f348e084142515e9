#include "astro/astro.h"

#include "astro/framealign.h"
#include "astro/rawframe.h"

void Initastroprocvars() {
  Numastroimages = 0;
  for (PicInfo*& p : Astroimagestack) p = nullptr;
  Astrospecdone = false;
  Numrefstars = 0;
  // No frame file is being handled yet: images are not taken for camera frames.
  Astroorv = 0;
}
