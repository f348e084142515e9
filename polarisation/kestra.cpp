#include "polarisation/kestra.h"

#include "display/picinfo.h"

bool Isanykestra() {
  if (!Info || Info == NoInfo) return false;
  for (int i = 0; i < 6; ++i)
    if (Info->KestraLinks[i] == Info) return true;
  return false;
}
