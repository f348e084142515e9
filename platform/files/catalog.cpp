// Items: create, delete, rename, move, Finder information, locks; the
// catalogue (folder enumeration) and volume information.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/files/files_internal.h"

using namespace files_internal;

namespace {

// The path of a spec that names an item by a valid name.
OSErr ItemPath(const FSSpec* spec, std::string* path) {
  if (!spec) return paramErr;
  // An empty name has to stop here: FSSpecToPath answers the folder itself for one, so a delete or
  // rename would act on that folder instead of an item in it.
  if (CheckMacName(spec->name.view()) != noErr) return bdNamErr;
  *path = FSSpecToPath(*spec);
  // Empty means that the folder number led nowhere. Whether the item exists is not looked at;
  // callers find that out with their own stat, open or mkdir.
  return path->empty() ? dirNFErr : noErr;
}

// Returns 0 or an errno value, not an OSErr. A plain rename would silently replace a file already
// at the new place, hence the flag.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL also comes back when a folder is moved into itself. The plain rename below then fails
  // with EINVAL again, so that answer still reaches the caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: check, then rename.
  struct stat st;
  // lstat, so that even a link whose target is gone counts as occupying the name.
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the item and its resource fork; folder numbers follow a folder.
OSErr MoveItem(const std::string& from, const std::string& to, bool isDir) {
  // The item goes first; if that fails, neither the fork nor the folder numbers have been touched.
  if (int e = RenameNoReplace(from, to)) return OSErrFromErrno(e);
  if (isDir) {
    // Must follow the rename: the registry is keyed by path, and every number recorded at or below
    // the old path now has to lead to the new one.
    FolderMoved(from, to);
  } else {
    std::string fromFork = ForkPath(from);
    struct stat st;
    // Most files have no fork file, so its absence is no error.
    if (lstat(fromFork.c_str(), &st) == 0) RenameNoReplace(fromFork, ForkPath(to));
  }
  return noErr;
}

// The lock is the owner's missing write permission: mode 0444 is locked, 0644 is not. Folders and
// other kinds of item never count as locked.
bool Locked(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Copies the length byte and the characters, so dst needs up to 64 bytes. A null dst means that
// the caller does not want the name.
void CopyName(StringPtr dst, const Str63& name) {
  if (dst) std::memcpy(dst, name.pascal(), size_t(name.length()) + 1);
}

// An item under both its names: disk builds paths, mac is what the program is shown.
struct Item {
  std::string disk;
  Str63 mac;
};

// Compares without regard to case, then by the exact bytes, so that "README" and "readme" still
// have a fixed order. The casts to unsigned char matter: Mac Roman letters above 127 may be
// negative as char, which tolower does not accept.
bool LessByName(const Item& a, const Item& b) {
  std::string x(a.mac.view()), y(b.mac.view());
  for (char& c : x) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : y) c = char(std::tolower(static_cast<unsigned char>(c)));
  return x != y ? x < y : a.mac.view() < b.mac.view();
}

// The items of a folder as the program sees them: sorted by name, without
// the side files that hold other items' resource forks; names that have no
// Mac Roman form are shown by their stand-ins.
std::vector<Item> ListFolder(const std::string& dir) {
  std::vector<Item> items;
  DIR* d = opendir(dir.c_str());
  // A folder that cannot be read looks like an empty one.
  if (!d) return items;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    // "._scan.tif" is left out only while "scan.tif" is in the folder too; on its own it is listed
    // like any other file.
    if (IsForkName(n) && std::binary_search(names.begin(), names.end(), n.substr(2))) continue;
    Item it;
    it.disk = n;
    MacNameOf(dir, n, &it.mac);
    items.push_back(it);
  }
  std::stable_sort(items.begin(), items.end(), LessByName);
  return items;
}

// How many items ListFolder would give, without naming each: a folder's
// count is asked for every time a file is named in it, and naming the items
// of a large folder each time made that quadratic.
size_t CountFolderItems(const std::string& dir) {
  // The test for side files must stay the same as in ListFolder, or the count would differ from
  // the number of indexes that PBGetCatInfoSync accepts.
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  size_t n = 0;
  for (const std::string& name : names)
    if (!(IsForkName(name) && std::binary_search(names.begin(), names.end(), name.substr(2)))) ++n;
  return n;
}

// One folder's listing is kept while the program walks it by index.
struct ListCache {
  // Folder path, inode and modification time together tell whether the kept items still hold; only
  // the folder listed last is kept.
  std::string dir;
  struct timespec mtime {};
  ino_t ino = 0;
  std::vector<Item> items;
} g_cache;

// The reference is to the cache itself, so its contents change with the next call that reads a
// folder.
const std::vector<Item>& Listing(const std::string& dir, bool fresh) {
  struct stat st;
  // Taken before the folder is read: a change made during the reading then leaves an older time in
  // the cache, and the next call reads again.
  bool ok = stat(dir.c_str(), &st) == 0;
  // fresh forces a reading even when the time looks unchanged, as it can after two changes within
  // one tick of the file system's clock.
  if (fresh || !ok || dir != g_cache.dir || st.st_ino != g_cache.ino || st.st_mtim.tv_sec != g_cache.mtime.tv_sec ||
      st.st_mtim.tv_nsec != g_cache.mtime.tv_nsec) {
    g_cache.dir = dir;
    g_cache.ino = ok ? st.st_ino : 0;
    g_cache.mtime = ok ? st.st_mtim : timespec{};
    g_cache.items = ListFolder(dir);
  }
  return g_cache.items;
}

// Flags are not stored anywhere; they are worked out from the leading dot of the disk name and
// from whether the item is a link.
void FinderInfoOf(const std::string& path, const std::string& diskName, bool link, FInfo* info) {
  *info = FInfo();
  ReadTypeCreator(path, &info->fdType, &info->fdCreator);
  if (!diskName.empty() && diskName[0] == '.') info->fdFlags |= kIsInvisible;
  if (link) info->fdFlags |= kIsAlias;
}

// Fills the record for an existing item at path, named name, in folder parID.
OSErr FillCatInfo(CatInfoFields& pb, const std::string& path, const Str63& name, SInt32 parID) {
  // lst describes the item itself and st what it leads to; for a link with no reachable target
  // both are the link.
  struct stat lst, st;
  if (lstat(path.c_str(), &lst) != 0) return OSErrFromErrno(errno);
  bool link = S_ISLNK(lst.st_mode);
  // An alias is a file to the catalogue; its sizes are its target's.
  if (!link || stat(path.c_str(), &st) != 0) st = lst;
  std::string disk = BaseName(path);
  pb.ioVRefNum = VolumeOfPath(path).vRefNum;
  pb.ioFlAttrib = 0;
  pb.ioFlCrDat = CreationTimeOf(path, st);
  pb.ioFlMdDat = MacTimeOf(st.st_mtim);
  pb.ioFlParID = parID;
  // Tested on lst, so a link to a folder takes the other branch and is reported as a file.
  if (S_ISDIR(lst.st_mode)) {
    pb.ioFlAttrib |= kioFlAttribDirMask;
    pb.ioFlFndrInfo = FInfo();
    if (!disk.empty() && disk[0] == '.') pb.ioFlFndrInfo.fdFlags |= kIsInvisible;
    pb.ioDrDirID = DirIDFromPath(path);
    size_t n = CountFolderItems(path);
    // The field has 16 bits: a folder of 70000 items reports 65535 instead of wrapping to 4464.
    pb.ioDrNmFls = UInt16(n > 65535 ? 65535 : n);
    pb.ioFlLgLen = 0;
    pb.ioFlRLgLen = 0;
  } else {
    FinderInfoOf(path, disk, link, &pb.ioFlFndrInfo);
    if (Locked(st)) pb.ioFlAttrib |= kioFlAttribLockedMask;
    if (IsOpen(st)) pb.ioFlAttrib |= kioFlAttribFileOpenMask;
    // The field is a signed 32-bit number, so a file of 3 GB reports 2147483647 rather than a
    // negative length.
    pb.ioFlLgLen = st.st_size > INT32_MAX ? INT32_MAX : SInt32(st.st_size);
    pb.ioFlRLgLen = ResourceForkLength(path);
    pb.ioDrNmFls = 0;
  }
  (void)name;
  return noErr;
}

// A positive index counts volumes from 1, a negative one looks up the name, and 0 goes by
// reference number, where 0 again means the default folder's volume. Null means no such volume.
const Volume* VolumeOfRequest(SInt16 vRefNum, SInt16 index, ConstStr255Param name) {
  if (index > 0) return VolumeByIndex(index);
  if (index < 0) {
    if (!name || !name[0]) return nullptr;
    return VolumeByName(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
  }
  return VolumeByRef(vRefNum);
}

// Sizes are in bytes. The dates stay 0 when the mount point cannot be examined, which is not
// treated as an error.
struct VolFacts {
  UInt64 total = 0, free = 0;
  UInt32 block = 512;
  UInt32 created = 0, modified = 0;
};

OSErr VolumeFacts(const Volume& v, VolFacts* f) {
  struct statvfs s;
  if (statvfs(v.mount.c_str(), &s) != 0) return OSErrFromErrno(errno);
  // statvfs counts its blocks in f_frsize units; f_bsize serves only where that is 0.
  UInt64 unit = s.f_frsize ? s.f_frsize : s.f_bsize;
  f->total = UInt64(s.f_blocks) * unit;
  // f_bavail leaves out the blocks reserved for the superuser, which an ordinary program could not
  // fill.
  f->free = UInt64(s.f_bavail) * unit;
  // The test limit can only lower the figure, never promise more than the disk has.
  if (g_testDiskFree >= 0) f->free = std::min<UInt64>(f->free, UInt64(g_testDiskFree));
  f->block = UInt32(unit > 0 && unit < 0x80000000u ? unit : 512);
  struct stat st;
  if (stat(v.mount.c_str(), &st) == 0) {
    f->created = CreationTimeOf(v.mount, st);
    f->modified = MacTimeOf(st.st_mtim);
  }
  return noErr;
}

void CopyVolName(StringPtr dst, const Volume& v) {
  if (!dst) return;
  // Volume names are at most 27 characters; callers pass small buffers.
  int n = std::min(v.name.length(), 27);
  dst[0] = UInt8(n);
  std::memcpy(dst + 1, v.name.pascal() + 1, size_t(n));
}

}  // namespace

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  // A folder its owner may not write to is write-protected, as a file
  // without write permission is locked, whoever runs the program.
  const size_t slash = path.find_last_of('/');
  struct stat dir;
  // For an item directly under the root, the part before the slash is empty, hence the "/" case.
  // The temporary string from substr lives until stat has returned.
  if (slash != std::string::npos && stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &dir) == 0 &&
      S_ISDIR(dir.st_mode) && !(dir.st_mode & S_IWUSR))
    return wrPermErr;
  // O_EXCL makes the check and the creation one step: an existing name fails with EEXIST, which
  // becomes dupFNErr, and no file is emptied.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return OSErrFromErrno(errno);
  close(fd);
  // A fork left by an earlier file of this name is not the new file's.
  unlink(ForkPath(path).c_str());
  WriteTypeCreator(path, fileType, creator);
  return noErr;
}

OSErr FSpDirCreate(const FSSpec* spec, ScriptCode, SInt32* createdDirID) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  if (mkdir(path.c_str(), 0777) != 0) return OSErrFromErrno(errno);
  // Asking for the number also enters the new folder in the registry; with a null pointer it is
  // numbered only when something needs it.
  if (createdDirID) *createdDirID = DirIDFromPath(path);
  return noErr;
}

OSErr FSpDelete(const FSSpec* spec) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  struct stat st;
  // lstat, so that deleting an alias removes the link and leaves its target alone.
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (S_ISDIR(st.st_mode)) {
    if (rmdir(path.c_str()) == 0) return noErr;
    // Systems may report a folder that is not empty with either code. EEXIST is caught here
    // because the general map would turn it into dupFNErr.
    return errno == EEXIST || errno == ENOTEMPTY ? fBsyErr : OSErrFromErrno(errno);
  }
  if (IsOpen(st)) return fBsyErr;
  // unlink looks at the permissions of the folder, not of the file, so a locked file would go if
  // it were not refused here.
  if (Locked(st)) return fLckdErr;
  if (unlink(path.c_str()) != 0) return OSErrFromErrno(errno);
  // Only after the file itself is gone, so that a failed delete leaves its resource fork in place.
  unlink(ForkPath(path).c_str());
  return noErr;
}

OSErr FSpRename(const FSSpec* spec, const Str255& newName) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  if (CheckMacName(newName.view()) != noErr) return bdNamErr;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (Locked(st)) return fLckdErr;
  // RenameNoReplace would find the item itself at the new name and report a duplicate. The test
  // comes after the others, so a missing or locked item still gives its error.
  if (newName.view() == spec->name.view()) return noErr;
  std::string to = JoinPath(ParentPath(path), MacNameToDisk(newName.view()));
  return MoveItem(path, to, S_ISDIR(st.st_mode));
}

OSErr FSpCatMove(const FSSpec* source, const FSSpec* dest) {
  std::string path;
  if (OSErr e = ItemPath(source, &path)) return e;
  if (!dest) return paramErr;
  std::string dir = FSSpecToPath(*dest);
  struct stat ds;
  if (dir.empty() || stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return dirNFErr;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  OSErr e = MoveItem(path, JoinPath(dir, BaseName(path)), S_ISDIR(st.st_mode));
  // Into itself or one of its own folders.
  return e == paramErr ? badMovErr : e;
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  if (!info) return paramErr;
  struct stat lst;
  if (lstat(path.c_str(), &lst) != 0) return OSErrFromErrno(errno);
  if (S_ISDIR(lst.st_mode)) return fnfErr;
  FinderInfoOf(path, BaseName(path), S_ISLNK(lst.st_mode), info);
  return noErr;
}

// Only type and creator are stored; the flags in info are ignored. stat follows a link, so setting
// them on an alias reaches its target.
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  if (!info) return paramErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return fnfErr;
  return WriteTypeCreator(path, info->fdType, info->fdCreator);
}

OSErr FSpGetFLock(const FSSpec* spec, Boolean* locked) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return fnfErr;
  if (locked) *locked = Locked(st);
  return noErr;
}

// Locking takes away all three write bits, unlocking gives back only the owner's: 0664 becomes
// 0444 and then 0644.
static OSErr SetLock(const FSSpec* spec, bool lock) {
  std::string path;
  if (OSErr e = ItemPath(spec, &path)) return e;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return fnfErr;
  mode_t m = st.st_mode & 07777;
  m = lock ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
  return chmod(path.c_str(), m) == 0 ? noErr : OSErrFromErrno(errno);
}

OSErr FSpSetFLock(const FSSpec* spec) { return SetLock(spec, true); }
OSErr FSpRstFLock(const FSSpec* spec) { return SetLock(spec, false); }

// A positive index asks for that item of the folder, index 0 with a name for the named item, and
// everything else for the folder itself.
OSErr PBGetCatInfoSync(CInfoPBPtr pbp) {
  if (!pbp) return paramErr;
  CatInfoFields& pb = pbp->hFileInfo;
  // Every way out after this goes through done, so that ioResult and the returned value agree.
  auto done = [&](OSErr e) { return pb.ioResult = e; };
  if (pb.ioFDirIndex > 0) {
    std::string dir = DirIDToPath(pb.ioVRefNum, pb.ioDirID);
    if (dir.empty()) return done(dirNFErr);
    // Index 1 starts a walk and reads the folder anew; the later indexes use the kept listing as
    // long as the folder is unchanged.
    const std::vector<Item>& items = Listing(dir, pb.ioFDirIndex == 1);
    // Running past the last item gives fnfErr, which tells a program counting upwards that the
    // walk is over.
    if (size_t(pb.ioFDirIndex) > items.size()) return done(fnfErr);
    Item it = items[size_t(pb.ioFDirIndex - 1)];
    SInt32 parID = DirIDFromPath(dir);
    OSErr e = FillCatInfo(pb, JoinPath(dir, it.disk), it.mac, parID);
    if (e == noErr) CopyName(pb.ioNamePtr, it.mac);
    return done(e);
  }
  FSSpec spec;
  OSErr e;
  bool named = pb.ioFDirIndex == 0 && pb.ioNamePtr && pb.ioNamePtr[0];
  if (named) {
    e = FSMakeFSSpec(pb.ioVRefNum, pb.ioDirID, Str255::fromPascal(pb.ioNamePtr), &spec);
  } else {
    std::string dir = DirIDToPath(pb.ioVRefNum, pb.ioDirID);
    if (dir.empty()) return done(dirNFErr);
    // Describes the folder as an item of its own parent, so name and parID are those FillCatInfo
    // and the caller need.
    e = FSSpecFromPath(dir, &spec);
  }
  if (e) return done(e);
  std::string path = FSSpecToPath(spec);
  e = FillCatInfo(pb, path, spec.name, spec.parID);
  // With a name given, ioNamePtr was input and is left as it was; otherwise it receives the name
  // found.
  if (e == noErr && !named) CopyName(pb.ioNamePtr, spec.name);
  return done(e);
}

OSErr PBHGetVInfoSync(HParmBlkPtr pbp) {
  if (!pbp) return paramErr;
  HVolumeParam& pb = pbp->volumeParam;
  const Volume* v = VolumeOfRequest(pb.ioVRefNum, pb.ioVolIndex, pb.ioNamePtr);
  if (!v) return pb.ioResult = nsvErr;
  VolFacts f;
  if (OSErr e = VolumeFacts(*v, &f)) return pb.ioResult = e;
  // Blocks large enough that the 16-bit counts hold the volume.
  UInt64 block = std::max<UInt64>(f.block, (f.total + 65534) / 65535);
  // Rounded up to a multiple of 512. For 1073741824 bytes and 4096-byte blocks, the line above
  // gives 16385, this one 16896, and the count becomes 63550, which fits 16 bits.
  block = (block + 511) / 512 * 512;
  // The largest multiple of 512 below 2 GB, so the size stays positive as a signed number. On
  // volumes too large even for that, the counts stop at 65535.
  if (block > 0x7FFFFE00u) block = 0x7FFFFE00u;
  pb.ioVAlBlkSiz = UInt32(block);
  pb.ioVNmAlBlks = UInt16(std::min<UInt64>(f.total / block, 65535));
  pb.ioVFrBlk = UInt16(std::min<UInt64>(f.free / block, 65535));
  pb.ioVCrDate = f.created;
  pb.ioVLsMod = f.modified;
  pb.ioVRefNum = v->vRefNum;
  CopyVolName(pb.ioNamePtr, *v);
  return pb.ioResult = noErr;
}

// Totals are 64-bit byte counts here, so the block size is the file system's own and needs no
// enlarging as in PBHGetVInfoSync.
OSErr PBXGetVolInfoSync(XVolumeParamPtr pb) {
  if (!pb) return paramErr;
  const Volume* v = VolumeOfRequest(pb->ioVRefNum, pb->ioVolIndex, pb->ioNamePtr);
  if (!v) return pb->ioResult = nsvErr;
  VolFacts f;
  if (OSErr e = VolumeFacts(*v, &f)) return pb->ioResult = e;
  pb->ioVTotalBytes = f.total;
  pb->ioVFreeBytes = f.free;
  pb->ioVAlBlkSiz = f.block;
  pb->ioVCrDate = f.created;
  pb->ioVLsMod = f.modified;
  pb->ioVRefNum = v->vRefNum;
  CopyVolName(pb->ioNamePtr, *v);
  return pb->ioResult = noErr;
}

// Any negative number lifts the limit; 0 makes the disk look full.
void SetDiskFreeBytesForTests(SInt64 bytes) { g_testDiskFree = bytes < 0 ? -1 : bytes; }
void SetWriteRefusalForTests(int err) { g_testWriteRefusal = err; }
