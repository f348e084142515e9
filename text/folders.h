// Folder listings: the items of a folder in alphanumeric order (numbers in
// names compare by value, img2 before img10), in two independent listings;
// the sibling folders of a folder; the image files of a chosen folder and
// of its sub-folders; the chosen files sorted; Finder aliases resolved.
// Every listing lives in fixed storage and overwrites the one before.
#pragma once
#include <array>

#include "platform/files/files.h"
#include "platform/types.h"

struct Dirrec {
  FSSpec Fspec;
  OSType Ftype = 0;
  UInt8 Isfolder = 0;
  UInt8 Isinvisible = 0;
  UInt8 Isalias = 0;
};

constexpr SInt16 MaxSortDirRec = 2400;
constexpr SInt16 kMaxDirDirRec = 100;
constexpr SInt16 kMaxSortedFolders = 49;      // sub-folder slots 1 to 49
constexpr SInt16 kSortedFolderSlots = 51;     // 0 to 50
constexpr SInt16 kMaxSortedFilesPerFolder = 256;

inline std::array<Dirrec, MaxSortDirRec + 1> Sortdirrec;  // 1-based
inline SInt16 Numfilesinsortdir = 0;
inline SInt16 Numfilesnotfolders = 0;
inline FSSpec SortDirFSpec;
inline std::array<Dirrec, MaxSortDirRec + 1> Sortdir2rec;
inline SInt16 Numfilesinsortdir2 = 0;
inline SInt16 Numfilesnotfolders2 = 0;
inline FSSpec Sortdir2fspec;
inline std::array<Dirrec, kMaxDirDirRec + 1> Dirdirrec;
inline SInt16 Numdirsindir = 0;
inline FSSpec DirDirFSpec;

inline std::array<std::array<Dirrec, kMaxSortedFilesPerFolder + 1>, kSortedFolderSlots> Sortedfiledirrec;
inline std::array<FSSpec, kSortedFolderSlots> Sortedfolderspec;
inline std::array<SInt16, kSortedFolderSlots> Numsortedfilesinfolder{};
inline std::array<SInt16, kSortedFolderSlots> Numsortedfilesinprev{};
inline SInt16 Numsortedfolders = 0;
inline SInt16 Numsortedfiles = 0;
inline SInt16 Totalnumsortedfiles = 0;
inline SInt16 Longestfilename = 0;
inline SInt16 Longestfoldername = 0;

void Sortdiralphanum(const FSSpec& folder);
void Sortdir2alphanum(const FSSpec& folder);
// The visible sub-folders of the directory spec's parent field names.
void Sortdirdirrec(const FSSpec& spec);
// The item an alias file points to (one step); spec itself when it is no
// alias; Emptyfspec, after the file-error alert, when it cannot be resolved.
FSSpec Resolvealiasfspec(const FSSpec& spec);
// Asks for a folder and lists its image files and those of its sub-folders;
// false when cancelled or the folder has too many sub-folders.
bool Getsortedfspecsinfolder();
// The chosen files of the open and import dialogs, by name.
void Sortfspecarray();
