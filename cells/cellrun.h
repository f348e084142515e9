// State of the cell-analysis framework that other subsystems read: the run
// flags, the batch table of a folder run and the abort request.
#pragma once
#include <array>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "text/folders.h"  // Dirrec, Longestfilename, Longestfoldername

// True while a cell-analysis module run is in progress.
inline bool DoingBRISCA = false;
// True while the parasite count runs (the particle analysis then applies the
// parasite shape test, and the result tables change their labels).
inline bool DoingPCA = false;
// A run on the front image alone (set by the caller before the options dialog).
inline bool Cellsingleimage = false;
// The user asked to stop; stays set until the next analysis clears it.
inline bool Abortanalysis = false;
// The user vetoed the image during the interactive threshold.
inline bool Userveto = false;

// The batch table of a folder run: entry 0 the chosen folder, 1..Cellsnumfolders
// its listed sub-folders; per folder its listed images (1-based).
constexpr SInt16 kCellsMaxFolders = 49;
constexpr SInt16 kCellsMaxFiles = 256;
inline std::array<FSSpec, 51> Cellsfolderspec;
inline SInt16 Cellsnumfolders = 0;
inline std::array<std::array<Dirrec, kCellsMaxFiles + 1>, 51> Cellssortdirrec;
inline std::array<SInt16, 51> Cellsnumfilesinfolder{};
inline std::array<SInt16, 51> Cellsnumfilesinprev{};
// The images a cell-analysis run goes through.
inline SInt32 Cellstotalnumimages = 0;
// The progress box's text of a folder run.
inline Str255 Progressstr;

// The counters of a run: images of the whole run, the image's index in
// its folder and the images of the folders before it.
inline SInt32 Numfilesinbatch = 0;
inline SInt32 Fileindexinthisfolder = 0;
inline SInt32 Filesdoneinprevfolders = 0;  // images of the folders before the current one
