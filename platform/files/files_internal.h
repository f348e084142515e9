// Shared between the sources of the file layer only.
#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace files_internal {

// A Mac Roman name as it is on disk, and back. DiskNameToMac answers false
// when the disk name has no faithful Mac Roman form of 63 characters.
std::string MacNameToDisk(std::string_view mac);
bool DiskNameToMac(std::string_view disk, Str63* mac);
// The name the program knows a disk item by, and back, in a folder given by
// its canonical path. A disk name without a faithful 63-character Mac Roman
// form gets a stand-in (its Mac Roman letters, '?' for the others, shortened
// before its suffix, numbered where another item has it), recorded for the
// run, so that such files open and save under their own name on disk.
void MacNameOf(const std::string& dir, const std::string& disk, Str63* mac);
std::string DiskNameOf(const std::string& dir, std::string_view mac);
// The file a path names once its symbolic links are followed (the last
// part's; the folders are canonical already): saving replaces the linked
// file, not the link. The path itself when it is no link.
std::string FollowLinks(const std::string& path);
// noErr for a name an item may have: 1 to 63 characters, no ':', no NUL,
// not "." or "..".
OSErr CheckMacName(std::string_view mac);

std::string JoinPath(const std::string& dir, const std::string& diskName);
std::string ParentPath(const std::string& path);
std::string BaseName(const std::string& path);
// The AppleDouble file that holds the resource fork of a file.
std::string ForkPath(const std::string& dataPath);
bool IsForkName(std::string_view diskName);

struct Volume {
  SInt16 vRefNum = 0;
  dev_t dev = 0;
  std::string mount;  // its root folder
  Str63 name;
};
const Volume* VolumeByRef(SInt16 vRefNum);  // 0: the default volume
const Volume* VolumeByIndex(int index);     // 1-based
const Volume* VolumeByName(std::string_view macName);
// The volume of an existing path; the root volume when it can't be told.
const Volume& VolumeOfPath(const std::string& path);

// The free space a test allows (-1: the disk's own); FSWrite takes from it.
inline SInt64 g_testDiskFree = -1;

// The error every open for writing gets in a test (0: the disk's own).
inline int g_testWriteRefusal = 0;

// The program's data folder ($XDG_DATA_HOME/orvane), which may not exist yet.
std::string DataFolderPath();
// Makes a folder and the missing ones above it.
OSErr MakeFolders(const std::string& path);

// The folder numbers file: lines of a decimal number, a tab and a canonical
// folder path. Damaged lines are skipped; a final line without its line end
// is left for the writer to finish. Answers the offset after the last whole line.
constexpr SInt32 kFirstFolderID = 16;
constexpr size_t kMaxFolderNumbersFile = size_t(4) << 20;
size_t ParseFolderNumbers(std::string_view text, void (*add)(SInt32 id, std::string_view path, void* ctx), void* ctx);

// Folder numbers follow a folder that the layer renames or moves.
void FolderMoved(const std::string& from, const std::string& to);

// Type and creator: the extended attributes, else the suffix's type and '????'.
void ReadTypeCreator(const std::string& path, OSType* type, OSType* creator);
OSErr WriteTypeCreator(const std::string& path, OSType type, OSType creator);
OSType TypeFromSuffix(std::string_view diskName);
bool XattrsAllowed();

// Opened forks (fork.cpp).
bool IsOpen(const struct stat& st);
// The length of a file's resource fork; 0 when it has none or it is damaged.
SInt32 ResourceForkLength(const std::string& dataPath);

// Seconds since 1904 of a file time.
UInt32 MacTimeOf(const struct timespec& ts);
// The creation time when the file system keeps one, else the modification time.
UInt32 CreationTimeOf(const std::string& path, const struct stat& st);

}  // namespace files_internal
