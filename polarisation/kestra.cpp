/*
 * Tells which member of a polarisation set the current image is by comparing Info with the links:
 * 0 is the azimuth/inclination stack, 1 the COI and 2 the MOI. The three tests go through
 * openStack, which returns null when that stack is missing or closed.
 */
#include "polarisation/kestra.h"

#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"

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
  return azimuth < 0 || azimuth > 360 || inclination < 0 || inclination > 180;
}

namespace {

// The set's KVP stack when the current image is an image with one open.
PicInfo* openStack() {
  if (Isnotimage() || Azincstackinvalid()) return nullptr;
  return Info->KestraLinks[0];
}

}  // namespace

bool Isazinc() {
  PicInfo* s = openStack();
  return s && s == Info;
}
bool Iscoi() {
  PicInfo* s = openStack();
  return s && s->KestraLinks[1] == Info;
}
bool Ismoi() {
  PicInfo* s = openStack();
  return s && s->KestraLinks[2] == Info;
}
bool Iskestraimage() { return Isazinc() || Iscoi() || Ismoi(); }

SInt16 Getnumusermasks() {
  if (Azincstackinvalid()) return 0;
  const PicInfo* s = Info->KestraLinks[0];
  // Seven slices give 2 user masks. A record without StackInfo counts as one slice, hence -4, so
  // callers can get a negative number.
  return s->StackInfo ? SInt16(s->StackInfo->nSlices - 5) : SInt16(-4);
}
