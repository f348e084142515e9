#include "text/afterload.h"

#include "display/flips.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "measure/importcalib.h"
#include "shell/settings.h"
#include "text/logcontext.h"

void Doaftereachimageloaded() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  FileSpec = p->SourceFile;
  Setcomptype();
  // Formats that store their rows bottom-up (or right to left) are turned
  // the right way round here, once, for every reader.
  const SInt32 f = p->OrvFormat;
  if (f >= 0 && f < SInt32(Needsvertflip.size()) && Needsvertflip[size_t(f)]) Flipimagevert();
  if (f >= 0 && f < SInt32(Needshorizflip.size()) && Needshorizflip[size_t(f)]) Flipimagehoriz();
  Changedisplayprecision();
  p->Changes = false;
}
