// Batch conversion: every chosen kind of image file of one folder loaded and
// saved again as TIFF or PICT, beside the source or in a new folder.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include <vector>

// The options, kept for the run (the macro language sets them itself);
// LoadORV, the third load option, is a setting of its own.
inline bool LoadPICT = false;
inline bool LoadTIFF = false;
inline SInt32 Batchsaveas = 0;  // 0 TIFF, 1 PICT
inline bool SaveSameAsLoad = false;
inline Str255 Newfoldername;
// The batch folder (its own FSSpec); vRefNum 0 while none was chosen.
inline FSSpec Loadfspec;

// The options box alone (dialog 1810); Itemhit 1 when confirmed, 2 cancelled.
void Batchconvoptionsbox();
void Batchconversion();

// The files of a folder sorted by name in natural order, folders and
// invisible files left out.
std::vector<FSSpec> Listfilesinfolder(const FSSpec& folder);
