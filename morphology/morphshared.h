// What the morphology analyses share: their run flags and the file names
// they make from image names.
#pragma once
#include <functional>

#include "platform/pstring.h"
#include "platform/types.h"

// A folder run of the morphometrics, microneedle and microfibril analyses.
inline bool Doingcmabatch = false;
inline bool Doingmnabatch = false;
inline bool Doingmfabatch = false;
// While set an RGB TIFF opens as a stack of its three channels.
inline bool Openingcellrgbimage = false;

struct FSSpec;
// Opens a file of a folder run as the current image; false when it did not
// open (the previous image may still be current then: it is not analysed).
bool Openforrun(const FSSpec& spec);

// The image loop of a folder run over the listed folders: folderStart at
// each folder, beforeOpen with each file, analyse on each file that opened
// (one that did not is logged and skipped); Command-period stops between
// images.
void Runmorphfolders(const std::function<void()>& folderStart, const std::function<void(const FSSpec&)>& beforeOpen,
                     const std::function<void()>& analyse);

// A name made from an image's name that stays inside the chosen folder: "/"
// and ":" become "-", and a name of dots alone gets a leading "_".
Str63 Safefilename(const Str255& name);
