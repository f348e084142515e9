#include "polarisation/kestra.h"

#include "display/picinfo.h"
#include "display/records.h"

bool Isanykestra() {
  if (!Info || Info == NoInfo) return false;
  for (int i = 0; i < 6; ++i)
    if (Info->KestraLinks[i] == Info) return true;
  return false;
}

// The first link is the set's azimuth/inclination stack.
bool Azincstackinvalid() {
  if (!Info || Info == NoInfo) return true;
  const PicInfo* stack = Info->KestraLinks[0];
  return !stack || !Infoexists(stack);
}

bool Azincinvalid(SInt32 azimuth, SInt32 inclination) {
  return azimuth > 360 || inclination < 0 || inclination > 180;
}
