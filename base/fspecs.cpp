#include "base/fspecs.h"

#include "base/messages.h"

Str255 Folderof(const FSSpec& spec) {
  CInfoPBRec pb;
  Tbstr = "";
  // The catalogue call writes a name of at most 63 characters into the buffer.
  pb.dirInfo.ioNamePtr = Tbstr.pascal();
  pb.dirInfo.ioVRefNum = spec.vRefNum;
  pb.dirInfo.ioFDirIndex = -1;
  pb.dirInfo.ioDrDirID = spec.parID;
  Err = PBGetCatInfoSync(&pb);
  if (Err != noErr) return Str255("<< error >>");
  return Tbstr;
}
