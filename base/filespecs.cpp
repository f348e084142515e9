/*
 * Checks, builds and compares FSSpecs on top of the File Manager. To name something inside a
 * folder, the code first gets the folder's own directory number from Getdirid and then joins it
 * with the volume and the name. Many routines leave their result in the shared Tempfspec, Tbstr,
 * Finderinfo or Err, so a caller must copy what it needs before the next call.
 */
#include "base/filespecs.h"

#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"

// The colon and the Mac Roman characters the Finder of old systems could not
// show in a name.
static const char kRefusedChars[] = ":\xA6\xBB\xC2\xBE\xC7\xC3\xB2\xB3\xD6\xDE\xDF\xCE\xC8";

// Looks at the fields alone and never at the disk, so a spec for a file yet to be created passes.
bool Validfspec(const FSSpec& spec) {
  if (spec.name == kErrorName) return false;
  if (spec.name.empty()) return false;
  if (spec.vRefNum == 0) return false;
  return spec.parID != 0;
}

FSSpec Checkfilenamevalid(const FSSpec& spec) {
  // The - 1 leaves out the closing zero byte, which would otherwise count as a refused character.
  std::string_view refused(kRefusedChars, sizeof kRefusedChars - 1);
  for (unsigned char c : spec.name.view())
    if (refused.find(char(c)) != std::string_view::npos) return Errorfspec;
  return spec;
}

bool Fileexists(const FSSpec& spec) {
  FInfo info;
  return FSpGetFInfo(&spec, &info) == noErr;
}

FSSpec Replacename(const FSSpec& spec, const Str255& name) {
  FSSpec r = spec;
  r.name = Strtona(name);
  return r;
}

bool Imagehasfile() {
  Tempfspec = Imagefilespec(Info);
  return FSpGetFInfo(&Tempfspec, &Finderinfo) == noErr;
}

bool Infofspecexists() { return FSpGetFInfo(&Info->SourceFile, &Finderinfo) == noErr; }

FSSpec Getfolderspec(const FSSpec& spec) {
  // An empty name makes the File Manager describe the directory parID itself, which is the folder
  // holding spec.
  Err = FSMakeFSSpec(spec.vRefNum, spec.parID, Str255(), &Tempfspec);
  return Err == noErr ? Tempfspec : Errorfspec;
}

SInt32 Getdirid(const FSSpec& folder) {
  CInfoPBRec pb;
  Str63 name = folder.name;
  pb.dirInfo.ioNamePtr = name.pascal();
  pb.dirInfo.ioVRefNum = folder.vRefNum;
  pb.dirInfo.ioFDirIndex = 0;
  // Goes in as the parent's number and comes back as the folder's own; index 0 above asks for a
  // lookup by name.
  pb.dirInfo.ioDrDirID = folder.parID;
  Err = PBGetCatInfoSync(&pb);
  return Err == noErr ? pb.dirInfo.ioDrDirID : 0;
}

// Names that reach the File Manager from here name one item of the folder:
// a colon would make the platform read them as a path to somewhere else.
static bool Isitemname(const Str255& name) {
  return name.view().find(':') == std::string_view::npos;
}

FSSpec Makefspecinfolder(const Str255& name, const FSSpec& folder) {
  if (!Isitemname(name)) {
    Err = bdNamErr;
    return Errorfspec;
  }
  Tbstr = name;
  SInt32 dir = Getdirid(folder);
  Err = FSMakeFSSpec(folder.vRefNum, dir, Tbstr, &Tempfspec);
  // fnfErr still leaves a usable spec, which is how a new file gets its name.
  return (Err == noErr || Err == fnfErr) ? Tempfspec : Errorfspec;
}

OSErr Makenewfolder(const Str255& name, const FSSpec& parent, FSSpec& newFolder) {
  if (!Isitemname(name)) {
    Err = bdNamErr;
    newFolder = Errorfspec;
    return Err;
  }
  SInt32 dir = Getdirid(parent);
  Tbstr = name;
  Err = FSMakeFSSpec(parent.vRefNum, dir, Tbstr, &newFolder);
  if (Err != noErr && Err != fnfErr) {
    // Without a valid FSSpec there is nothing to create.
    newFolder = Errorfspec;
    return Err;
  }
  SInt32 created = 0;
  Err = FSpDirCreate(&newFolder, smSystemScript, &created);
  // A name already taken counts as success, though Err keeps dupFNErr.
  if (Err == noErr || Err == dupFNErr) return noErr;
  newFolder = Errorfspec;
  return Err;
}

FSSpec Indexfileinfolder(const FSSpec& folder, SInt16 n, FInfo& info) {
  if (n < 1) return Errorfspec;
  SInt32 dir = Getdirid(folder);
  CInfoPBRec pb;
  Tbstr = Str255();
  pb.hFileInfo.ioNamePtr = Tbstr.pascal();
  pb.hFileInfo.ioVRefNum = folder.vRefNum;
  pb.hFileInfo.ioFDirIndex = n;
  pb.hFileInfo.ioDirID = dir;
  Err = PBGetCatInfoSync(&pb);
  // Copied before the error check, so info means something only when the returned spec is valid.
  info = pb.hFileInfo.ioFlFndrInfo;
  if (Err != noErr) return Errorfspec;
  return Makefspecinfolder(Tbstr, folder);
}

bool Insamefolder(const FSSpec& a, const FSSpec& b) { return a.vRefNum == b.vRefNum && a.parID == b.parID; }

// Compares whole specs, name included; Insamefolder is the one that ignores the name.
bool Samefolder(const FSSpec& a, const FSSpec& b) {
  return a.name == b.name && a.vRefNum == b.vRefNum && a.parID == b.parID;
}

bool Emptyorerror(const FSSpec& spec) { return Samefolder(spec, Emptyfspec) || Samefolder(spec, Errorfspec); }

void Checkfilesize(SInt16 refNum, SInt32& count, SInt32 offset) {
  SInt32 length = 0;
  if (GetEOF(refNum, &length) != noErr) length = 0;
  // Added in 64 bits, as 0x7FFFFFFF + 2 would overflow 32. With length 10 and offset 6, a count of
  // 5 becomes 4; offset 20 gives 0.
  if (SInt64(offset) + SInt64(count) > SInt64(length)) {
    SInt64 rest = SInt64(length) - SInt64(offset);
    count = rest < 0 ? 0 : SInt32(rest);
  }
}
