// The folder tree of a raw-frame run: the chosen folder and the folders
// directly inside it, one group of frames each; and the loading of one frame
// of a group into the astro image list.
#pragma once
#include <array>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kMaxAstroSubfolders = 32;
constexpr SInt16 kMaxAstroFolderFiles = 256;

inline std::array<FSSpec, kMaxAstroSubfolders + 1> Astrofolderspec;
inline std::array<SInt16, kMaxAstroSubfolders + 1> Astrofilecount{};
inline std::array<SInt16, kMaxAstroSubfolders + 1> Astrofilestart{};
// Slot k's frame files, 1-based within the slot.
inline std::array<std::array<FSSpec, kMaxAstroFolderFiles + 1>, kMaxAstroSubfolders + 1> Astrofilelist;
inline SInt16 Numastrosubfolders = 0;
inline SInt16 Numastrofiles = 0;
// Frames of the current group that made an image; the title parts of the group.
inline SInt16 Astroframesloaded = 0;
inline Str255 Astrofirsttitle, Astrolasttitle, Astrocurrenttitle;

// Sets Astroorv from the name's suffix (case ignored); true for FITS, NEF and PEF.
bool Isastrofile(const FSSpec& spec);
// A folder whose lower-cased name contains "hide" is left out.
bool Ishiddenfolder(const FSSpec& spec);
// Asks for the folder and lists it; false when none is chosen.
bool Selectastrofolder();
// Lists the frame files of the given folder into slot k.
void Listastrosubfolder(SInt16 k, const FSSpec& folder);
// Builds the listing of a folder already chosen (the second half of Selectastrofolder).
void Listastrofolder(const FSSpec& folder);
// Opens frame i of slot g and records it in the astro image list.
bool Loadastroframe(SInt16 g, SInt16 i);
// Opens every frame of slot g once for its levels (each image closed at
// once); the count of frames read, 0 when Command-period stopped it.
SInt16 Loadastrofolder(SInt16 g);
// The levels pass: every frame of every slot read once, so that the run
// scales all of them with the same levels.
void Checkallhistograms();
