#include "astro/astro.h"

void Initastroprocvars() {
  Numastroimages = 0;
  for (PicInfo*& p : Astroimagestack) p = nullptr;
  Astrospecdone = false;
}
