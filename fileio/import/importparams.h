// The import context: everything a reader tells the import path about the
// pixel data of a file (geometry, depth, byte order, scaling, calibration).
// A reader fills one and hands it to Importfile with the file; File >
// Import hands over the user's own settings, Importsettings, which the
// options dialog edits and the preferences keep.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"
#include "state/importsettings.h"

// The widest FITS levels of a batch's levels pass (start: none yet).
inline SInt32 Batchminfits = 32760;
inline SInt32 Batchmaxfits = -32760;


// A reader gathers the images whose values span less than 32 raw units, to
// name them all, by the titles it gave them, in one caution when it is
// done; any other import cautions at once.
inline bool Gatheringnarrowranges = false;
inline std::vector<struct PicInfo*> Narrowrangeimages;
// So are those with samples that hold no value.
inline std::vector<struct PicInfo*> Missingsampleimages;

// Published by every import of numbers in text (format code 45): how many
// numbers it read.
inline SInt64 Textvaluecount = 0;
// Set when a compressed SBIG row did not decode to its stored length.
inline bool SBIGdecomprErr = false;

// The context of the import under way, for the header reader of raw 8-bit
// data (Openfile reads those).
inline const Importcontext* Currentimport = &Importsettings;
