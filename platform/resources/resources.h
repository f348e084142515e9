// The resource manager. The application's own resources are the text files
// of resources/, compiled into the program and parsed on first use; they form
// the application's resource file (refnum 1). Resource files on disk are
// opened by path and searched before it: the current file first, then the
// files opened before it, then the application's resources. The Get1 calls
// search the current file only.
//
// A resource handle is owned by the manager: repeated GetResource calls of one
// resource answer the same handle until ReleaseResource frees it (or
// DetachResource hands it to the caller). A missing resource answers nil with
// ResError resNotFound.
#pragma once
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// The compiled-in resource text files, terminated by a null path.
struct EmbeddedResourceFile {
  const char* path;
  const char* text;
  std::size_t size;
};
extern const EmbeddedResourceFile kEmbeddedResourceFiles[];

constexpr OSErr resNotFound = -192;
constexpr OSErr resFNotFound = -193;
constexpr OSErr addResFailed = -194;
constexpr OSErr rmvResFailed = -196;
constexpr OSErr resAttrErr = -198;
constexpr OSErr mapReadErr = -199;

// Resource attribute bits (GetResAttrs).
constexpr SInt16 resSysHeap = 64;
constexpr SInt16 resPurgeable = 32;
constexpr SInt16 resLocked = 16;
constexpr SInt16 resProtected = 8;
constexpr SInt16 resPreload = 4;
constexpr SInt16 resChanged = 2;

// The refnum of the application's own (compiled-in, read-only) resources.
constexpr SInt16 kApplicationResFile = 1;

OSErr ResError();

Handle GetResource(ResType type, SInt16 id);
Handle Get1Resource(ResType type, SInt16 id);
Handle GetNamedResource(ResType type, ConstStr255Param name);
Handle Get1NamedResource(ResType type, ConstStr255Param name);
template <int N>
Handle GetNamedResource(ResType type, const PStr<N>& name) {
  Str255 s(name);
  return GetNamedResource(type, s.pascal());
}
template <int N>
Handle Get1NamedResource(ResType type, const PStr<N>& name) {
  Str255 s(name);
  return Get1NamedResource(type, s.pascal());
}
// 1-based over the resources of the type in the search chain (or the current file).
Handle GetIndResource(ResType type, SInt16 index);
Handle Get1IndResource(ResType type, SInt16 index);
SInt16 CountResources(ResType type);
SInt16 Count1Resources(ResType type);
SInt16 CountTypes();
SInt16 Count1Types();
void GetIndType(ResType* type, SInt16 index);
void Get1IndType(ResType* type, SInt16 index);

// Any of the out-parameters may be nil.
void GetResInfo(Handle h, SInt16* id, ResType* type, StringPtr name);
inline void GetResInfo(Handle h, SInt16* id, ResType* type, Str255& name) { GetResInfo(h, id, type, name.pascal()); }
// A nil name keeps the name.
void SetResInfo(Handle h, SInt16 id, ConstStr255Param name);
SInt16 GetResAttrs(Handle h);
void ReleaseResource(Handle h);
void DetachResource(Handle h);
void LoadResource(Handle h);
SInt16 HomeResFile(Handle h);
// Whether GetResource fills the handles it makes (else they stay empty until LoadResource).
void SetResLoad(Boolean load);

// Strings, cursors, pictures and colour tables.
void GetIndString(Str255& s, SInt16 listId, SInt16 index);  // empty when missing or out of range
StringHandle GetString(SInt16 id);                          // an 'STR ' resource
CursHandle GetCursor(SInt16 id);  // a 'CURS' resource as a Cursor; the manager keeps it
Handle GetPicture(SInt16 id);     // a 'PICT' resource
// A 'clut' resource as a fresh colour table the caller disposes (DisposeCTable); nil when missing or damaged.
CTabHandle GetResourceCTable(SInt16 id);

// Resource files on disk. permission: 0 as the file allows, 1 read, 2 write, 3 read and write.
// The map is read from the file's data, or with inFork from its resource fork
// (the side file), where it is written back too.
SInt16 OpenResFileAtPath(const char* path, SInt8 permission, bool inFork = false);  // -1 on failure, see ResError
void CreateResFileAtPath(const char* path);
void CloseResFile(SInt16 refNum);
void UseResFile(SInt16 refNum);
SInt16 CurResFile();
void AddResource(Handle h, ResType type, SInt16 id, ConstStr255Param name);
template <int N>
void AddResource(Handle h, ResType type, SInt16 id, const PStr<N>& name) {
  Str255 s(name);
  AddResource(h, type, id, s.pascal());
}
void ChangedResource(Handle h);
void WriteResource(Handle h);
void RemoveResource(Handle h);
void UpdateResFile(SInt16 refNum);
