#include "text/folders.h"

#include <algorithm>
#include <utility>

#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "fileio/fileioglobals.h"
#include "text/logcontext.h"
#include "text/rename.h"

namespace {

// The one sort of every listing: entries move only when the first sorts
// strictly after the second, so names that compare equal keep their order,
// and the order is the one the exchange sort of pairs gives. A bottom-up
// merge through fixed scratch storage: no allocation, n log n comparisons
// (the exchange sort took 2.9 million for a full listing).
template <size_t N, typename T, typename Spec>
void sortByName(T* first, SInt32 n, Spec spec) {
  static std::array<T, N> scratch;
  if (n < 2 || size_t(n) > N) return;
  for (SInt32 width = 1; width < n; width *= 2) {
    for (SInt32 lo = 0; lo < n - width; lo += 2 * width) {
      const SInt32 mid = lo + width, hi = std::min(n, lo + 2 * width);
      SInt32 i = lo, j = mid, k = 0;
      while (i < mid && j < hi) scratch[size_t(k++)] = Needtoswap(spec(first[i]), spec(first[j])) ? first[j++] : first[i++];
      while (i < mid) scratch[size_t(k++)] = first[i++];
      while (j < hi) scratch[size_t(k++)] = first[j++];
      std::copy(scratch.begin(), scratch.begin() + k, first + lo);
    }
  }
}

const FSSpec& specOf(const Dirrec& d) { return d.Fspec; }

// The k-th item of a directory (from 1), its name in Tbstr; false at the
// first error, which is how the end of the folder shows.
bool catalogItem(SInt16 vRefNum, SInt32 dirID, SInt16 k, CInfoPBRec& pb) {
  pb = CInfoPBRec();
  Tbstr = Str255();
  pb.hFileInfo.ioNamePtr = Tbstr.pascal();
  pb.hFileInfo.ioVRefNum = vRefNum;
  pb.hFileInfo.ioFDirIndex = k;
  pb.hFileInfo.ioDirID = dirID;
  return PBGetCatInfoSync(&pb) == noErr;
}

void listFolder(const FSSpec& folder, std::array<Dirrec, MaxSortDirRec + 1>& rec, SInt16& count, SInt16& files,
                FSSpec& listed) {
  count = 0;
  files = 0;
  const SInt32 dir = Getdirid(folder);
  CInfoPBRec pb;
  for (SInt32 k = 1; k <= 32767 && count < MaxSortDirRec && catalogItem(folder.vRefNum, dir, SInt16(k), pb); ++k) {
    const std::string_view name = Tbstr.view();
    if (name == "Icon\r" || (!name.empty() && name[0] == '.')) continue;
    Dirrec& d = rec[size_t(++count)];
    // Made from the directory id already known: finding it again for every
    // item would read the whole folder each time.
    if (FSMakeFSSpec(folder.vRefNum, dir, Tbstr, &d.Fspec) != noErr) d.Fspec = Errorfspec;
    d.Ftype = Getfiletype(d.Fspec);
    d.Isfolder = (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) ? 1 : 0;
    d.Isinvisible = (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) ? 1 : 0;
    d.Isalias = (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsAlias) ? 1 : 0;
    if (!d.Isfolder && !d.Isinvisible) ++files;
  }
  sortByName<MaxSortDirRec>(&rec[1], count, specOf);
  listed = folder;
}

bool isImageKind(OSType t) { return t == Tiffost || t == Pictost || t == Aviost || t == Bmpost || t == Iorvost; }

void tooManyFiles(const Str255& folderName) {
  Messagestr = Str255("Number of files in folder '") + folderName + "' exceeds maximum of " +
               Long2str(kMaxSortedFilesPerFolder) + ".";
  Putmessage(Messagestr);
}

}  // namespace

void Sortdiralphanum(const FSSpec& folder) {
  listFolder(folder, Sortdirrec, Numfilesinsortdir, Numfilesnotfolders, SortDirFSpec);
}

void Sortdir2alphanum(const FSSpec& folder) {
  listFolder(folder, Sortdir2rec, Numfilesinsortdir2, Numfilesnotfolders2, Sortdir2fspec);
}

void Sortdirdirrec(const FSSpec& spec) {
  Numdirsindir = 0;
  CInfoPBRec pb;
  for (SInt32 k = 1; k <= 32767 && Numdirsindir < kMaxDirDirRec && catalogItem(spec.vRefNum, spec.parID, SInt16(k), pb);
       ++k) {
    const bool folder = pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask;
    if (!folder || (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible)) continue;
    Err = FSMakeFSSpec(spec.vRefNum, spec.parID, Tbstr, &Dirdirrec[size_t(++Numdirsindir)].Fspec);
  }
  sortByName<kMaxDirDirRec>(&Dirdirrec[1], Numdirsindir, specOf);
  DirDirFSpec = spec;
}

FSSpec Resolvealiasfspec(const FSSpec& spec) {
  FSSpec s = spec;
  Boolean isFolder = false, wasAliased = false;
  Err = ResolveAliasFile(&s, false, &isFolder, &wasAliased);
  if (Checkio(Err) != noErr) return Emptyfspec;
  return s;
}

bool Getsortedfspecsinfolder() {
  Navservwintitle = "Select Folder of Images";
  if (!Navservchoosefolder(FolderSpec)) return false;
  // The layer's folder chooser answers the folder's own FSSpec; the
  // form with an empty name inside the folder is taken too.
  const FSSpec top = FolderSpec.name.empty() ? Getfolderspec(FolderSpec) : FolderSpec;
  Sortdiralphanum(top);
  Sortedfolderspec[0] = top;
  Numsortedfilesinfolder.fill(0);
  Numsortedfiles = 0;
  Numsortedfolders = 0;
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    const Dirrec& d = Sortdirrec[size_t(i)];
    if (isImageKind(d.Ftype)) {
      if (Numsortedfiles >= kMaxSortedFilesPerFolder) {
        tooManyFiles(top.name);
        break;
      }
      Sortedfiledirrec[0][size_t(++Numsortedfiles)] = d;
      continue;
    }
    if (!d.Isfolder) continue;
    const std::string_view name = d.Fspec.name.view();
    if (name.find("hide") != std::string_view::npos || name.find("Hide") != std::string_view::npos) continue;
    if (Numsortedfolders >= kMaxSortedFolders) {
      Messagestr = Str255("Number of folders in '") + top.name + "' exceeds maximum of " + Long2str(kMaxSortedFolders) + ".";
      Putmessage(Messagestr);
      return false;
    }
    const SInt16 slot = ++Numsortedfolders;
    Sortdir2alphanum(d.Fspec);
    Sortedfolderspec[size_t(slot)] = d.Fspec;
    SInt16 n = 0;
    for (SInt16 j = 1; j <= Numfilesinsortdir2; ++j) {
      const Dirrec& f = Sortdir2rec[size_t(j)];
      if (!isImageKind(f.Ftype)) continue;
      if (n >= kMaxSortedFilesPerFolder) {
        tooManyFiles(d.Fspec.name);
        break;
      }
      Sortedfiledirrec[size_t(slot)][size_t(++n)] = f;
    }
    Numsortedfilesinfolder[size_t(slot)] = n;
  }
  Numsortedfilesinfolder[0] = Numsortedfiles;
  Numsortedfilesinprev[0] = 0;
  for (SInt16 c = 1; c <= Numsortedfolders + 1 && c < kSortedFolderSlots; ++c)
    Numsortedfilesinprev[size_t(c)] = SInt16(Numsortedfilesinprev[size_t(c - 1)] + Numsortedfilesinfolder[size_t(c - 1)]);
  Totalnumsortedfiles = Numsortedfilesinprev[size_t(std::min<SInt16>(Numsortedfolders + 1, kSortedFolderSlots - 1))];
  Longestfilename = Longestfoldername = 0;
  for (SInt16 c = 0; c <= Numsortedfolders; ++c) {
    const SInt16 n = Numsortedfilesinfolder[size_t(c)];
    for (SInt16 j = 1; j <= n; ++j)
      Longestfilename = std::max<SInt16>(Longestfilename, SInt16(Removesuffix(Sortedfiledirrec[size_t(c)][size_t(j)].Fspec.name).length()));
    if (n > 0) Longestfoldername = std::max<SInt16>(Longestfoldername, SInt16(Sortedfolderspec[size_t(c)].name.length()));
  }
  return true;
}

void Sortfspecarray() {
  // The dialogs fill the array from entry 0.
  const SInt32 n = std::clamp<SInt32>(Numfilesselected, 0, kMaxSelectedFiles + 1);
  sortByName<kMaxSelectedFiles + 1>(&Fspecarray[0], n, [](const FSSpec& s) -> const FSSpec& { return s; });
}
