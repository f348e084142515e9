// Files and folders. An FSSpec names an item by its folder (a directory
// number, kept in a registry that maps numbers to folders for the whole run)
// and a name of at most 63 Mac Roman characters (a disk name without such a
// form is known by a stand-in for the run, and keeps its name on disk; see
// files_internal.h). On disk names are UTF-8,
// and a '/' inside a name is a ':' on disk and back, since each side uses
// the other character as its separator. Type and creator live in extended
// attributes where the file system allows, else they come from the suffix;
// a resource fork is the AppleDouble file "._name" beside the file.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/pstring.h"
// paramErr is declared with the graphics codes.
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// Result codes, mapped from errno in one place (files.cpp).
constexpr OSErr dirFulErr = -33;
constexpr OSErr dskFulErr = -34;
constexpr OSErr nsvErr = -35;
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;
constexpr OSErr fnOpnErr = -38;
constexpr OSErr eofErr = -39;
constexpr OSErr posErr = -40;
constexpr OSErr tmfoErr = -42;
constexpr OSErr fnfErr = -43;
constexpr OSErr wPrErr = -44;
constexpr OSErr fLckdErr = -45;
constexpr OSErr vLckdErr = -46;
constexpr OSErr fBsyErr = -47;
constexpr OSErr dupFNErr = -48;
constexpr OSErr opWrErr = -49;
constexpr OSErr rfNumErr = -51;
constexpr OSErr permErr = -54;
constexpr OSErr wrPermErr = -61;
constexpr OSErr dirNFErr = -120;
constexpr OSErr badMovErr = -122;  // a move to another volume or into itself

// Open permissions.
constexpr SInt8 fsCurPerm = 0;
constexpr SInt8 fsRdPerm = 1;
constexpr SInt8 fsWrPerm = 2;
constexpr SInt8 fsRdWrPerm = 3;

// Positioning modes of SetFPos.
constexpr SInt16 fsAtMark = 0;
constexpr SInt16 fsFromStart = 1;
constexpr SInt16 fsFromLEOF = 2;
constexpr SInt16 fsFromMark = 3;

// The root volume, and the directory numbers of a volume's parent and root.
constexpr SInt16 kRootVRefNum = -1;
constexpr SInt32 fsRtParID = 1;
constexpr SInt32 fsRtDirID = 2;

using ScriptCode = SInt16;
constexpr ScriptCode smSystemScript = -1;
constexpr ScriptCode smRoman = 0;

struct FSSpec {
  SInt16 vRefNum = 0;
  SInt32 parID = 0;
  Str63 name;
};
using FSSpecPtr = FSSpec*;

// Finder flags the program reads.
constexpr UInt16 kIsAlias = 0x8000;
constexpr UInt16 kIsInvisible = 0x4000;

struct FInfo {
  OSType fdType = 0;
  OSType fdCreator = 0;
  UInt16 fdFlags = 0;
  Point fdLocation;
  SInt16 fdFldr = 0;
};

// ioFlAttrib bits.
constexpr SInt8 kioFlAttribLockedMask = 0x01;
constexpr SInt8 kioFlAttribDirMask = 0x10;
constexpr SInt8 kioFlAttribFileOpenMask = SInt8(0x80);

// The layer's own bridge between FSSpecs and absolute UTF-8 paths. The path
// of an FSSpec is its folder's path and its name on disk; the item need not
// exist. FSSpecFromPath answers dirNFErr when the folder doesn't exist,
// fnfErr (spec filled) when only the item is missing.
OSErr FSSpecFromPath(const std::string& utf8Path, FSSpec* spec);
std::string FSSpecToPath(const FSSpec& spec);
// The directory number of a folder; 0 when it isn't one.
SInt32 DirIDFromPath(const std::string& utf8Path);
// The folder's path, or empty when the numbers name no folder.
std::string DirIDToPath(SInt16 vRefNum, SInt32 dirID);
// For tests: forget the folder numbers this run knows, as a new run starts
// (the numbers file is read again at the next use).
void ForgetFolderNumbersForTests();
// The result code of an errno value.
OSErr OSErrFromErrno(int err);
// What stands at a file's place on disk, for telling why it cannot be read
// as a file: nothing, a regular file (through its links), something else
// (a folder, a named pipe, a device, a socket: `kind` names it, "a
// folder"), a chain of links that leads round in a loop, or a link to
// nothing.
enum class Diskitem { None, Regular, Other, Linkloop, Danglinglink };
Diskitem FSpDiskitem(const FSSpec& spec, std::string* kind = nullptr);
// For tests: act as if the file system refused extended attributes.
void SetExtendedAttributesAllowed(bool allowed);
// For tests: act as if the disk had only this many bytes free (-1: as it is);
// writes beyond them fail with dskFulErr.
void SetDiskFreeBytesForTests(SInt64 bytes);
// For tests: act as if every open for writing failed with this errno
// (EROFS: the disk is mounted read-only; 0: as it is).
void SetWriteRefusalForTests(int err);

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, const Str255& name, FSSpec* spec);

// Saving: the new contents go to a file beside the target, which takes the
// target's name only once it is complete and on the disk, so a failure leaves
// the old file whole. A target that is a symbolic link stands for the file it
// links to: that file is replaced, the link stays. A locked target (no write
// permission) is left as it is: fLckdErr. The new file keeps the old one's permissions and the
// extended attributes it has not set itself (a Finder comment and the like).
// ReplaceFile: write fills the new file (its descriptor); on failure no
// temporary file is left.
OSErr ReplaceFile(const std::string& path, const std::function<OSErr(int fd)>& write);
OSErr ReplaceFileContents(const std::string& path, const void* bytes, size_t size);
// The same by FSSpec; the file then has the given creator and type.
OSErr FSpReplaceFile(const FSSpec& spec, const void* bytes, size_t size, OSType creator, OSType fileType);
// For writers that write through a file reference: the temporary file beside
// the target, created with the creator and type given; the caller writes and
// closes it, then commits it, which gives it the target's name as above. On
// failure the temporary file is left for the caller to delete.
OSErr FSpCreateReplacement(const FSSpec& target, OSType creator, OSType fileType, FSSpec* temp);
OSErr FSpCommitReplacement(const FSSpec& temp, const FSSpec& target);
// A file's whole resource fork (the side file's resource entry): fnfErr when
// it has none, ioErr when the side file is damaged.
OSErr ReadResourceFork(const std::string& dataPath, std::vector<UInt8>* out);
// Replaces a file's resource fork by a new side file, as ReplaceFile saves,
// keeping the side file's other entries.
OSErr WriteResourceFork(const std::string& dataPath, const std::vector<UInt8>& bytes);

// Text files on disk, and the desktop's clipboard. Inside the program text
// is Mac Roman with CR line ends; outside it is UTF-8 with LF, as Linux tools
// expect. Read text may be UTF-8 (with or without a byte-order mark) or, when
// it is not valid UTF-8, Mac Roman, with CR, LF or CRLF line ends. Binary
// formats keep their own encodings and do not pass through here.
std::string TextToDisk(std::string_view macRoman);
std::string TextFromDisk(std::string_view bytes);

// Open files.
OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
OSErr FSpOpenRF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
OSErr FSRead(SInt16 refNum, SInt32* count, void* buffer);
OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffer);
OSErr SetFPos(SInt16 refNum, SInt16 posMode, SInt32 posOffset);
OSErr GetFPos(SInt16 refNum, SInt32* filePos);
OSErr GetEOF(SInt16 refNum, SInt32* logEOF);
OSErr SetEOF(SInt16 refNum, SInt32 logEOF);
OSErr FSClose(SInt16 refNum);
// Writes the open files of a volume (0: all) to the disk.
OSErr FlushVol(ConstStr255Param volName, SInt16 vRefNum);

// Items.
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
OSErr FSpDirCreate(const FSSpec* spec, ScriptCode scriptTag, SInt32* createdDirID);
OSErr FSpDelete(const FSSpec* spec);
OSErr FSpRename(const FSSpec* spec, const Str255& newName);
// Moves the item into the folder dest names.
OSErr FSpCatMove(const FSSpec* source, const FSSpec* dest);
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info);
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info);
OSErr FSpGetFLock(const FSSpec* spec, Boolean* locked);
OSErr FSpSetFLock(const FSSpec* spec);
OSErr FSpRstFLock(const FSSpec* spec);

// The catalogue record: one set of fields under both of the names the
// program uses (pb.hFileInfo.x, pb.dirInfo.y).
struct CatInfoFields {
  OSErr ioResult;
  StringPtr ioNamePtr;  // in: the item's name (index 0); out: its name (needs 64 bytes)
  SInt16 ioVRefNum;
  SInt16 ioFDirIndex;  // >0 the n-th item of the folder, 0 the named item, <0 the folder itself
  SInt8 ioFlAttrib;
  FInfo ioFlFndrInfo;
  union {
    SInt32 ioDirID;  // in: the folder; out for a folder: its own number
    SInt32 ioDrDirID;
  };
  union {
    SInt32 ioFlParID;
    SInt32 ioDrParID;
  };
  SInt32 ioFlLgLen;
  SInt32 ioFlRLgLen;
  UInt16 ioDrNmFls;
  union {
    UInt32 ioFlCrDat;
    UInt32 ioDrCrDat;
  };
  union {
    UInt32 ioFlMdDat;
    UInt32 ioDrMdDat;
  };
};
union CInfoPBRec {
  CatInfoFields hFileInfo;
  CatInfoFields dirInfo;
  CInfoPBRec() : hFileInfo() {}  // all fields zero
};
using CInfoPBPtr = CInfoPBRec*;
OSErr PBGetCatInfoSync(CInfoPBPtr pb);

// Volume information: ioVolIndex >0 the n-th volume, 0 by ioVRefNum (0: the
// default volume), <0 by the name in ioNamePtr.
struct HVolumeParam {
  OSErr ioResult = 0;
  StringPtr ioNamePtr = nullptr;
  SInt16 ioVRefNum = 0;
  SInt16 ioVolIndex = 0;
  UInt32 ioVCrDate = 0;
  UInt32 ioVLsMod = 0;
  UInt32 ioVAlBlkSiz = 0;
  UInt16 ioVNmAlBlks = 0;  // counts of ioVAlBlkSiz blocks, capped at 65535
  UInt16 ioVFrBlk = 0;
};
struct HParamBlockRec {
  HVolumeParam volumeParam;
};
using HParmBlkPtr = HParamBlockRec*;
OSErr PBHGetVInfoSync(HParmBlkPtr pb);

struct XVolumeParam {
  OSErr ioResult = 0;
  StringPtr ioNamePtr = nullptr;
  SInt16 ioVRefNum = 0;
  SInt16 ioVolIndex = 0;
  UInt32 ioVCrDate = 0;
  UInt32 ioVLsMod = 0;
  UInt32 ioVAlBlkSiz = 0;
  UInt64 ioVTotalBytes = 0;
  UInt64 ioVFreeBytes = 0;
};
using XVolumeParamPtr = XVolumeParam*;
OSErr PBXGetVolInfoSync(XVolumeParamPtr pb);
// Enters the mounted disks of the mount table (not the kernel's own file
// systems, nor those kept in memory) in the volume list, so that volume
// queries by index reach them; each keeps its reference number for the
// run. Returns the number of volumes the list holds.
int Registermountedvolumes();

// An open file: ioFCBIndx >0 the n-th open file, else the file of ioRefNum.
struct FCBPBRec {
  OSErr ioResult = 0;
  StringPtr ioNamePtr = nullptr;  // out: its name (needs 64 bytes)
  SInt16 ioVRefNum = 0;
  SInt16 ioRefNum = 0;
  SInt16 ioFCBIndx = 0;
  SInt32 ioFCBParID = 0;
  SInt32 ioFCBEOF = 0;
  SInt32 ioFCBCrPs = 0;
  SInt16 ioFCBVRefNum = 0;
  UInt16 ioFCBFlags = 0;  // 0x0100: open for writing, 0x0200: the resource fork
};
using FCBPBPtr = FCBPBRec*;
OSErr PBGetFCBInfoSync(FCBPBPtr pb);
// The FSSpec of an open file.
OSErr GetFileSpecOfRefNum(SInt16 refNum, FSSpec* spec);

// The default folder (at start the working directory).
OSErr GetVol(StringPtr volName, SInt16* vRefNum);
OSErr HGetVol(StringPtr volName, SInt16* vRefNum, SInt32* dirID);
OSErr HSetVol(ConstStr255Param volName, SInt16 vRefNum, SInt32 dirID);

// Finder comments: at most 200 characters.
OSErr GetFinderComment(const FSSpec& spec, Str255& comment);
OSErr SetFinderComment(const FSSpec& spec, const Str255& comment);

// Aliases are symbolic links; an AliasHandle holds the target's path.
using AliasHandle = Handle;
OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* alias);
OSErr ResolveAlias(const FSSpec* fromFile, AliasHandle alias, FSSpec* target, Boolean* wasChanged);
OSErr ResolveAliasFile(FSSpec* spec, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased);
OSErr IsAliasFile(const FSSpec* spec, Boolean* aliasFileFlag, Boolean* folderFlag);

// Special folders.
constexpr SInt16 kOnSystemDisk = -32768;
constexpr Boolean kCreateFolder = true;
constexpr Boolean kDontCreateFolder = false;
constexpr OSType kPreferencesFolderType = FOUR_CHAR("pref");
constexpr OSType kDesktopFolderType = FOUR_CHAR("desk");
constexpr OSType kApplicationSupportFolderType = FOUR_CHAR("asup");
constexpr OSType kTemporaryFolderType = FOUR_CHAR("temp");
constexpr OSType kDocumentsFolderType = FOUR_CHAR("docs");
OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum,
                 SInt32* foundDirID);
// The folder of the running program, or $ORVANE_DATA_DIR when set.
OSErr GetApplicationFolder(FSSpec* folder);

// Resource files: a file's resource fork where it has one, else a map kept in
// its data (as the program's own resource files are). -1 on failure, see ResError.
SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission);
void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
