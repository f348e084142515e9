// Folder runs of the cell analyses: the folder and its sub-folders listed
// into the batch table (cells/cellrun.h), the folder steps of the options
// dialog, the progress text and the abort test, and the driver that walks a
// batch image by image. Later analyses run their folders through
// Runcellsbatch (see docs/cells.md).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// Lists CellsLoadFolder (or a folder the user picks when it is empty) and
// its sub-folders, one level deep. False when the choice was cancelled or
// the folder holds more than 49 sub-folders.
bool Getallcellsfspecs();
// direction -1 or +1: the previous or next sibling folder; with
// OptionKeyWasDown the parent (-1) or the first sub-folder (+1).
void Nudgefolder(SInt16 direction, FSSpec& folder);
// True once Command-period or Escape was typed during the run.
bool Abortbrisca();
// The progress box's text and bar for image `image` (1-based) of folder `folder`.
void Makeprogressstr(SInt16 folder, SInt16 image);
void Appenddottoprogress();
// The message for a listed folder (CellsLoadFolder) whose sub-folders too
// hold no image of the kinds a run takes.
void Reportfolderwithoutimages();

// What the driver hands the analysis for each image: the folder index and
// the image index of the batch table. The image opened is the current image.
struct Cellsbatchitem {
  SInt16 folder = 0;
  SInt16 image = 0;
};
struct Cellsbatchresult {
  SInt32 analysed = 0;  // images handed to the analysis
  SInt32 skipped = 0;   // files that did not open
  bool aborted = false;
};
// Runs analyse on every image of the batch table, each opened as the current
// image, with the progress box, the remaining time and the abort test between
// images. A file that does not open is reported in the session log and
// skipped. Each opened image is closed afterwards unless it holds unsaved
// changes (then it stays open for the user). analyse returns false to end the run.
// Optional steps around each folder that holds images: before its first
// image (false ends the run there) and after its last.
struct Cellsbatchfolderhooks {
  std::function<bool(SInt16 folder)> start;
  std::function<void(SInt16 folder)> end;
};
Cellsbatchresult Runcellsbatch(const Str255& title, const std::function<bool(const Cellsbatchitem&)>& analyse,
                               const Cellsbatchfolderhooks& hooks = {});
// The remaining time text of a run, "m:ss left", from the images done and the ticks they took.
Str255 Remainingtimetext(SInt32 done, SInt32 total, UInt32 ticks);
// The texts of alerts an unattended run held (base/heldmessages.h) as one
// line of its log: each text on one line, parted by "; ".
std::string Heldtext(const std::vector<Str255>& said);
