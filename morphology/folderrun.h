// The folder runs of the parasite count and the particulate-matter analysis:
// the load folder and its sub-folders listed, the run log started, every
// image opened and analysed with the progress box, the folder summaries and
// the crash log after each folder, the end of the run, its sound and the
// blink comparator or the folders remembered for it.
#pragma once
#include <functional>

#include "cells/folderbatch.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

struct Folderrunkind {
  Str255 title;
  std::function<void()> header, start, end;
  std::function<void(SInt16)> folderheader, summarise;
  // The current image is file item.image of folder item.folder; false ends the run.
  std::function<bool(const Cellsbatchitem&)> image;
};
// Runs kind over CellsLoadFolder and its sub-folders (the options dialog has
// been shown). Nothing is logged when the folder choice is cancelled.
void Runfolders(const Folderrunkind& kind);

// A listed load folder (and its sub-folders) without images: the user is
// told (the log no longer held back), and true is returned; nothing is
// logged or written.
bool Reportnoimages();

// Unsaved measurements are offered once before a run; false when the user cancels.
bool Offerunsavedresults();
// The first image of a run only remembers its size; a later one of another
// size or depth notes it in the log with sound 9640.
void Resetimagesizecheck();
void Checkimagesize();
// The map saved as PICT and/or TIFF (each with its own suffix, so that
// neither replaces the other) in folder, named from its title.
void Savemaps(PicInfo* map, const FSSpec& folder);
// The count and the remaining time of the run in the Info window.
void Showtimeremaining(SInt16 n, const Str255& title, SInt32 result);

// Why image p cannot be analysed with the undo and clipboard buffers there
// are (empty when it can). The analyses work on their images in place and
// take the particle analysis's marks back through undo, which needs both
// buffers to hold the image: without them every step alerted and the
// counts were those of the marks.
Str255 Bufferlack(const PicInfo* p);
// What the user can do about a lack, for an alert.
Str255 Bufferadvice(const Str255& lack);
// Runs analyse on the current image of a folder run with what its steps
// would say in alerts held, so that the run goes on unattended: the words go
// into the image's row (Logleftout) or, after it, into the log.
bool Analyseunattended(const std::function<bool()>& analyse);
// The log row of an image left out of the run: row (its number columns),
// verb ("not counted"), ": " and why. Why is lack (Bufferlack) or, when a
// work image could not be made, that memory ran short (memoryshort) or what
// the steps said.
void Logleftout(const Str255& row, const Str255& verb, const Str255& lack, bool memoryshort);
