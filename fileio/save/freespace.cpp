#include "fileio/save/freespace.h"

#include "base/messages.h"
#include "fileio/tiff/tiffwriter.h"

SInt64 Neededfilebytes(SInt16 height, SInt16 width, bool selection) {
  return Gettifflayout(height, width, selection).fileBytes();
}

SInt32 Bytestomegabytes(UInt64 bytes) { return SInt32(bytes >> 20); }

bool Volumehasroom(SInt16 vRefNum, SInt64 needed) {
  XVolumeParam pb;
  Str63 name;
  pb.ioVRefNum = vRefNum;
  pb.ioNamePtr = name.pascal();
  if (PBXGetVolInfoSync(&pb) != noErr) return true;  // a volume that can't say is not refused
  return needed < SInt64(pb.ioVFreeBytes) - 32768;
}

bool Roomforfile(const FSSpec& target, SInt16 height, SInt16 width, bool selection) {
  // The new file is written beside the old one, which goes only once the new
  // one is complete: the volume must hold the whole new file.
  if (Volumehasroom(target.vRefNum, Neededfilebytes(height, width, selection))) return true;
  Messagestr = "There is not enough free space on this disk to save this image.";
  Puterror(Messagestr);
  return false;
}
