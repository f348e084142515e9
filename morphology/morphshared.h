// What the morphology analyses share: their run flags and the file names
// they make from image names.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// A folder run of the morphometrics, microneedle and microfibril analyses.
inline bool Doingcmabatch = false;
inline bool Doingmnabatch = false;
inline bool Doingmfabatch = false;
// While set an RGB TIFF opens as a stack of its three channels.
inline bool Openingcellrgbimage = false;

struct FSSpec;
struct PicInfo;
// Opens a file of a folder run as the current image; false when it did not
// open (the previous image may still be current then: it is not analysed).
bool Openforrun(const FSSpec& spec);

// The image loop of a folder run over the listed folders: folderStart at
// each folder, beforeOpen with each file, analyse on each file that opened
// (one that did not is logged and skipped); Command-period stops between
// images.
void Runmorphfolders(const std::function<void()>& folderStart, const std::function<void(const FSSpec&)>& beforeOpen,
                     const std::function<void()>& analyse);

// The user chooses the folder of a folder run: CellsLoadFolder is the folder
// chosen, CellsSaveFolder the folder that holds it (saveinparent) or the
// chosen one itself, and its images are listed; false when the user cancels
// or the listing fails.
bool Chooserunfolder(bool saveinparent);
// The user opens the one image of a single-image run through the Open dialog
// titled `title`; its folder is the run's load and save folder. False when
// no image opened.
bool Openrunimage(const Str255& title);
// The first lines of a run's log: the analysis and its version, the load and
// save folders.
void Writerunhead(const Str255& nameandversion);
// "n of m": the image in hand among the images of the run.
Str255 Runimagecount();
// The image in hand after its analysis: closed in a folder run, otherwise
// kept current with the grey map restored.
void Releaserunimage(PicInfo* image, bool batch);

// The length in pixels of a skeleton's pixels (x, y) along its lines: a
// straight step counts 1, a diagonal step sqrt(2), and each line end half a
// pixel beyond its centre (a row of n pixels is n long). Corner pixels that
// only join two neighbours already touching diagonally are passed over, so
// a staircase runs along its diagonal.
double Skeletonlength(const std::vector<std::pair<SInt32, SInt32>>& pixels);

// A name made from an image's name that stays inside the chosen folder: "/"
// and ":" become "-", and a name of dots alone gets a leading "_".
Str63 Safefilename(const Str255& name);
