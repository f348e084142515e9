// File > Get Info: a labelled list of what is known of the current image,
// drawn into one reusable image window titled "Info About " + the title.
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/pstring.h"

// Runs Get Info each time an image is selected (kept in the preferences).
inline bool AutoGetInfo = false;

void Getinfo();
// The file's creation and modification date and time; both empty when its
// catalogue information can't be read.
void Getfiledates(const FSSpec& spec, Str255& created, Str255& modified);

// The value texts of the list, as Getinfo writes them.
Str255 Infoclassname(SInt16 imageClass, const PicInfo* p);
Str255 Infoformatname(const PicInfo* p);
Str255 Infomemorysize(SInt64 bytes);
Str255 Infoversiontext(SInt16 programVersion, SInt16 headerVersion);
Str255 Infosourcekind(const PicInfo* p);
Str255 Infolutname(const PicInfo* p);
// "   Folder: ": the folder of the image's file as the system names it, or
// "<< none >>" for an image made in the program.
Str255 Infofolder(const PicInfo* p);
// The format's own lines (from the instrument record): a group step before
// the line or not, the label, the value.
struct Infoline {
  bool group;
  const char* label;
  Str255 value;
};
std::vector<Infoline> Infoformatlines(const PicInfo* p);
// "    Depth: " (of the current calibration values) and "  Z scale: ", in the Z unit.
Str255 Infodepth(const PicInfo* p);
Str255 Infozscale(const PicInfo* p);
