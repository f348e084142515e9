/*
 * Keeps a list of open resource files and answers lookups by type with an id, a name or an index,
 * searching from the current file back to the application's own resources at the bottom. Those are
 * compiled from embedded text on first use by ready(); other files are parsed from disk when
 * opened. An entry keeps its bytes in rec.data and gets a handle when it is first requested, and
 * byHandle leads from that handle back to the entry. Edits stay in the handle until writeFile() or
 * captureChanges() copies them back. Results go into one shared error code, which ResError()
 * returns.
 */
#include "platform/resources/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_formats.h"
#include "platform/resources/templates.h"

namespace {

// File manager result codes this module answers.
constexpr OSErr kDskFulErr = -34;
constexpr OSErr kIoErr = -36;
constexpr OSErr kDupFNErr = -48;
constexpr OSErr kParamErr = -50;
constexpr OSErr kFnfErr = -43;
constexpr OSErr kPermErr = -54;
constexpr OSErr kWrPermErr = -61;

// 2^28 bytes, or 256 MiB; readWholeFile() refuses a larger file before allocating memory for it.
constexpr size_t kMaxForkSize = size_t(1) << 28;
constexpr UInt16 kMapReadOnly = 0x80;  // a fork marked read-only in its map is never written

struct File;

// Owned by its File through a unique_ptr, so its address holds while the vector grows. byHandle
// and cursors keep raw pointers to it, and both must drop them before the entry is destroyed.
// rec.data stays in place after loading, which lets a purged handle be filled again.
struct Entry {
  ResourceRecord rec;
  File* file = nullptr;
  Handle handle = nullptr;
  bool loaded = false;   // the handle holds the data
  bool changed = false;  // the handle's bytes are newer than rec.data
};

struct File {
  SInt16 refNum = 0;
  std::string path;  // empty for the application's resources
  bool writable = false;
  bool fork = false;  // the map lives in the file's resource fork, not its data
  // Set when resources are added, removed or changed, and cleared after a successful write. It
  // stays set when a write fails, so the write can be tried again.
  bool dirty = false;
  UInt16 fileAttrs = 0;
  std::vector<std::unique_ptr<Entry>> entries;
};

struct Manager {
  bool ready = false;
  std::vector<std::unique_ptr<File>> files;  // in the order opened; files[0] the application's
  SInt16 current = kApplicationResFile;
  // Numbers are not reused, so the number of a closed file can't come to mean another one.
  SInt16 nextRef = 2;
  OSErr err = noErr;
  // While false, lookups still return a handle but don't fill it; LoadResource() does that on
  // request.
  bool resLoad = true;
  std::unordered_map<Handle, Entry*> byHandle;
  std::map<Entry*, CursHandle> cursors;
};

// Never destroyed: handles given out stay valid until the very end of the program.
Manager& M() {
  static Manager* m = new Manager;
  return *m;
}

void setErr(OSErr e) { M().err = e; }

// Takes the high byte first: 0x53545220 becomes "STR ".
std::string typeText(ResType t) {
  std::string s;
  for (int i = 3; i >= 0; --i) s += char((t >> (8 * i)) & 0xFF);
  return s;
}

void loadApplicationResources() {
  auto app = std::make_unique<File>();
  app->refNum = kApplicationResFile;
  // Remembers where a type and id were first defined, across the embedded files. emplace() leaves
  // an existing element alone, so the first definition is kept and the message about a later one
  // can point to it.
  std::map<std::pair<ResType, SInt16>, std::string> where;
  std::vector<ResourceTextError> errors;
  for (const EmbeddedResourceFile* f = kEmbeddedResourceFiles; f && f->path; ++f) {
    std::string path = std::string("resources/") + f->path;
    std::vector<ResourceRecord> recs =
        CompileResourceText(path, std::string_view(f->text ? f->text : "", f->text ? f->size : 0), &errors);
    for (ResourceRecord& r : recs) {
      std::string here = path + ":" + std::to_string(r.line);
      auto [it, fresh] = where.emplace(std::make_pair(r.type, r.id), here);
      if (!fresh) {
        errors.push_back({path, r.line,
                          "resource '" + typeText(r.type) + "' " + std::to_string(r.id) + " is already defined at " +
                              it->second});
        continue;
      }
      auto e = std::make_unique<Entry>();
      e->rec = std::move(r);
      e->file = app.get();
      app->entries.push_back(std::move(e));
    }
  }
  // Errors are reported but don't stop loading; the resources that did compile are still
  // installed.
  ReportResourceTextErrors(errors);
  M().files.push_back(std::move(app));
}

Manager& ready() {
  Manager& m = M();
  if (!m.ready) {
    // Set before loading, so that a nested call to ready() returns at once instead of compiling
    // again. After the first call files[0] exists, which chain() relies on.
    m.ready = true;
    loadApplicationResources();
  }
  return m;
}

File* fileByRef(SInt16 ref) {
  for (auto& f : ready().files)
    if (f->refNum == ref) return f.get();
  return nullptr;
}

int fileIndex(SInt16 ref) {
  auto& files = ready().files;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i]->refNum == ref) return int(i);
  return -1;
}

// The files searched, first searched first.
std::vector<File*> chain(bool oneOnly) {
  Manager& m = ready();
  std::vector<File*> out;
  // With files {app, A, B} and A current, the result is A, then app; B, opened later, is not
  // searched. If the current number is unknown, the search falls back to the application's file.
  int i = fileIndex(m.current);
  if (i < 0) i = 0;
  for (; i >= 0; --i) {
    out.push_back(m.files[size_t(i)].get());
    if (oneOnly) break;
  }
  return out;
}

// Finds the resource behind a handle, or null if the handle isn't a resource's. A handle that was
// disposed elsewhere is dropped here along with its unsaved edits, and rec.data remains for the
// next request.
Entry* entryOf(Handle h) {
  if (!h) return nullptr;
  auto& map = ready().byHandle;
  auto it = map.find(h);
  if (it == map.end()) return nullptr;
  if (!IsHandleValid(h)) {  // disposed behind our back
    it->second->handle = nullptr;
    it->second->loaded = false;
    it->second->changed = false;
    map.erase(it);
    return nullptr;
  }
  return it->second;
}

Entry* findEntry(File* f, ResType type, SInt16 id) {
  for (auto& e : f->entries)
    if (e->rec.type == type && e->rec.id == id) return e.get();
  return nullptr;
}

bool fill(Entry* e) {
  Size n = Size(e->rec.data.size());
  SetHandleSize(e->handle, n);
  // The size is checked as well as the error code, because the copy below writes n bytes. On
  // failure loaded stays false and the next request tries again.
  if (MemError() != noErr || GetHandleSize(e->handle) != n) {
    setErr(memFullErr);
    return false;
  }
  if (n) std::memcpy(*e->handle, e->rec.data.data(), size_t(n));
  e->loaded = true;
  return true;
}

// Gives an entry its handle, creating and filling it as needed. A changed entry is not refilled
// even when its handle is empty, because size 0 may then be the caller's edit.
Handle handleFor(Entry* e) {
  Manager& m = M();
  if (e->handle && !IsHandleValid(e->handle)) {
    m.byHandle.erase(e->handle);
    e->handle = nullptr;
    e->loaded = e->changed = false;
  }
  if (!e->handle) {
    e->handle = NewHandle(0);
    if (!e->handle) {
      setErr(memFullErr);
      return nullptr;
    }
    e->loaded = false;
    // Registered before filling, so if memory runs out the entry keeps this handle and uses it
    // again next time.
    m.byHandle[e->handle] = e;
  }
  // A handle emptied by purging is filled again.
  if (!e->changed && GetHandleSize(e->handle) == 0 && !e->rec.data.empty()) e->loaded = false;
  if (m.resLoad && !e->loaded && !fill(e)) return nullptr;
  setErr(noErr);
  return e->handle;
}

// Keeps the changes of a handle about to leave the manager.
void captureChanges(Entry* e) {
  if (e->changed && e->handle && IsHandleValid(e->handle)) {
    Size n = GetHandleSize(e->handle);
    const UInt8* p = reinterpret_cast<const UInt8*>(*e->handle);
    e->rec.data.assign(p, p + n);
  }
  e->changed = false;
}

// The cursor made from a resource lives as long as the resource, not its handle.
void disposeCursor(Entry* e) {
  Manager& m = M();
  auto c = m.cursors.find(e);
  if (c != m.cursors.end()) {
    DisposeHandle(reinterpret_cast<Handle>(c->second));
    m.cursors.erase(c);
  }
}

// Cuts the link between an entry and its handle; with dispose false the handle lives on as the
// caller's. Edits are not saved here, so callers that want them must run captureChanges() first.
void forgetHandle(Entry* e, bool dispose) {
  Manager& m = M();
  if (!e->handle) return;
  m.byHandle.erase(e->handle);
  if (dispose) DisposeHandle(e->handle);
  e->handle = nullptr;
  e->loaded = false;
  e->changed = false;
}

void destroyEntry(Entry* e) {
  disposeCursor(e);
  forgetHandle(e, true);
  // Taken before the erase, which frees e. The cursor and handle go first because their maps still
  // refer to the entry, and the loop must return straight after erasing.
  File* f = e->file;
  for (size_t i = 0; i < f->entries.size(); ++i)
    if (f->entries[i].get() == e) {
      f->entries.erase(f->entries.begin() + long(i));
      return;
    }
}

// The first match wins, so a resource in a later file hides one of the same type and id below it.
// If that match can't be loaded, the search ends with its error instead of trying the next file.
Handle getResource(ResType type, SInt16 id, bool oneOnly) {
  for (File* f : chain(oneOnly))
    if (Entry* e = findEntry(f, type, id)) return handleFor(e);
  setErr(resNotFound);
  return nullptr;
}

Handle getNamed(ResType type, ConstStr255Param name, bool oneOnly) {
  if (!name) {
    setErr(resNotFound);
    return nullptr;
  }
  // A Pascal string: the first byte is the length, so 3 'F' 'o' 'o' gives "Foo". The comparison
  // below is exact, including case.
  std::string_view want(reinterpret_cast<const char*>(name + 1), name[0]);
  if (want.empty()) {  // unnamed resources have no name to match
    setErr(resNotFound);
    return nullptr;
  }
  for (File* f : chain(oneOnly))
    for (auto& e : f->entries)
      if (e->rec.type == type && e->rec.name == want) return handleFor(e.get());
  setErr(resNotFound);
  return nullptr;
}

// Indexes start at 1 and run on from file to file: with two matches in the current file and three
// below, index 4 is the second of the lower ones. Hidden duplicates count too, as they do in
// countOf().
Handle getInd(ResType type, SInt16 index, bool oneOnly) {
  int n = 0;
  if (index >= 1)
    for (File* f : chain(oneOnly))
      for (auto& e : f->entries)
        if (e->rec.type == type && ++n == index) return handleFor(e.get());
  setErr(resNotFound);
  return nullptr;
}

SInt16 countOf(ResType type, bool oneOnly) {
  int n = 0;
  for (File* f : chain(oneOnly))
    for (auto& e : f->entries)
      if (e->rec.type == type) ++n;
  setErr(noErr);
  return SInt16(std::min(n, 32767));
}

// Lists types in the order they are first met, which is the order GetIndType() numbers them; the
// set just detects repeats.
std::vector<ResType> typesOf(bool oneOnly) {
  std::vector<ResType> out;
  std::set<ResType> seen;
  for (File* f : chain(oneOnly))
    for (auto& e : f->entries)
      if (seen.insert(e->rec.type).second) out.push_back(e->rec.type);
  return out;
}

OSErr errnoToErr(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return kFnfErr;
    case EACCES: case EPERM: case EROFS: return kPermErr;
    case ENOSPC: case EDQUOT: return kDskFulErr;
    default: return kIoErr;
  }
}

OSErr readWholeFile(const std::string& path, std::vector<UInt8>* out) {
  // Non-blocking open so that a named pipe can't hang us before the check.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errnoToErr(errno);
  struct stat st;
  // The check is made on the open descriptor, so it applies to the very file that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kMaxForkSize) {
    ::close(fd);
    return kIoErr;
  }
  out->resize(size_t(st.st_size));
  size_t got = 0;
  while (got < out->size()) {
    ssize_t n = ::read(fd, out->data() + got, out->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  out->resize(got);  // a file that shrank while read is judged on what was there
  return noErr;
}

// Rebuilds the whole map from the file's entries and replaces what is on disk. The application's
// resources have no path, so a write of their changes ends in kWrPermErr.
OSErr writeFile(File* f) {
  if (!f->dirty) return noErr;
  if (!f->writable || f->path.empty()) return kWrPermErr;
  ResourceForkContents c;
  c.fileAttrs = f->fileAttrs;
  for (auto& e : f->entries) {
    // Works on a copy, so a failed build or write leaves the entries as they were.
    ResourceRecord r = e->rec;
    if (e->changed && e->handle && IsHandleValid(e->handle)) {
      const UInt8* p = reinterpret_cast<const UInt8*>(*e->handle);
      r.data.assign(p, p + GetHandleSize(e->handle));
    }
    c.resources.push_back(std::move(r));
  }
  std::vector<UInt8> bytes;
  if (!BuildResourceFork(c, &bytes)) return addResFailed;
  OSErr err = f->fork ? WriteResourceFork(f->path, bytes) : ReplaceFileContents(f->path, bytes.data(), bytes.size());
  if (err != noErr) return err;
  // Runs after the write has succeeded. Until then the changed flags must survive, or a second
  // attempt would write the old bytes.
  for (auto& e : f->entries) captureChanges(e.get());
  f->dirty = false;
  return noErr;
}

// The entry of a handle in a file that may be changed; sets ResError otherwise.
Entry* changeableEntry(Handle h, OSErr notFound) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(notFound);
    return nullptr;
  }
  // The application's resources, which have no path, may be changed in memory; a resource of an
  // opened file needs that file to be writable.
  if (!e->file->path.empty() && !e->file->writable) {
    setErr(kWrPermErr);
    return nullptr;
  }
  if (e->rec.attrs & resProtected) {
    setErr(resAttrErr);
    return nullptr;
  }
  return e;
}

}  // namespace

OSErr ResError() { return M().err; }

Handle GetResource(ResType type, SInt16 id) { return getResource(type, id, false); }
Handle Get1Resource(ResType type, SInt16 id) { return getResource(type, id, true); }
Handle GetNamedResource(ResType type, ConstStr255Param name) { return getNamed(type, name, false); }
Handle Get1NamedResource(ResType type, ConstStr255Param name) { return getNamed(type, name, true); }
Handle GetIndResource(ResType type, SInt16 index) { return getInd(type, index, false); }
Handle Get1IndResource(ResType type, SInt16 index) { return getInd(type, index, true); }
SInt16 CountResources(ResType type) { return countOf(type, false); }
SInt16 Count1Resources(ResType type) { return countOf(type, true); }
SInt16 CountTypes() {
  setErr(noErr);
  return SInt16(typesOf(false).size());
}
SInt16 Count1Types() {
  setErr(noErr);
  return SInt16(typesOf(true).size());
}

static void indType(ResType* type, SInt16 index, bool oneOnly) {
  std::vector<ResType> t = typesOf(oneOnly);
  ResType r = (index >= 1 && size_t(index) <= t.size()) ? t[size_t(index) - 1] : 0;
  setErr(r ? noErr : resNotFound);
  if (type) *type = r;
}
void GetIndType(ResType* type, SInt16 index) { indType(type, index, false); }
void Get1IndType(ResType* type, SInt16 index) { indType(type, index, true); }

// The three outputs may be null. The name buffer needs room for 256 bytes, a length byte and up to
// 255 characters; longer names are cut.
void GetResInfo(Handle h, SInt16* id, ResType* type, StringPtr name) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return;
  }
  if (id) *id = e->rec.id;
  if (type) *type = e->rec.type;
  if (name) {
    size_t n = std::min<size_t>(e->rec.name.size(), 255);
    name[0] = UInt8(n);
    std::memcpy(name + 1, e->rec.name.data(), n);
  }
  setErr(noErr);
}

void SetResInfo(Handle h, SInt16 id, ConstStr255Param name) {
  Entry* e = changeableEntry(h, resNotFound);
  if (!e) return;
  Entry* other = findEntry(e->file, e->rec.type, id);
  if (other && other != e) {
    setErr(addResFailed);  // two resources of one type and id would hide one another
    return;
  }
  e->rec.id = id;
  // A null name keeps the present one, while an empty Pascal string removes it.
  if (name) e->rec.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  e->file->dirty = true;
  setErr(noErr);
}

SInt16 GetResAttrs(Handle h) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return 0;
  }
  setErr(noErr);
  // resChanged is not stored in the record; it is derived from the entry's flag and goes away once
  // the edits are written or captured.
  return SInt16(e->rec.attrs | (e->changed ? resChanged : 0));
}

void ReleaseResource(Handle h) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return;
  }
  // Must come before the handle is disposed, since edits may exist nowhere else. The next lookup
  // makes a new handle from the captured bytes.
  captureChanges(e);
  forgetHandle(e, true);
  setErr(noErr);
}

// Leaves the handle and its contents to the caller. The resource itself remains, and a later
// lookup creates a separate handle for it.
void DetachResource(Handle h) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return;
  }
  captureChanges(e);
  forgetHandle(e, false);
  setErr(noErr);
}

void LoadResource(Handle h) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return;
  }
  // An unchanged handle that is empty although the resource has data was purged or obtained with
  // loading switched off, so it has to be filled.
  if (!e->changed && GetHandleSize(h) == 0 && !e->rec.data.empty()) e->loaded = false;
  if (!e->loaded && !fill(e)) return;
  setErr(noErr);
}

SInt16 HomeResFile(Handle h) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return -1;
  }
  setErr(noErr);
  return e->file->refNum;
}

void SetResLoad(Boolean load) { ready().resLoad = load; }

void GetIndString(Str255& s, SInt16 listId, SInt16 index) {
  // Cleared first, so the early returns below give an empty string.
  s = "";
  Handle h = GetResource(FOUR_CHAR("STR#"), listId);
  if (!h) return;
  // Needed because the lookup leaves the handle empty while SetResLoad(false) is in effect.
  LoadResource(h);
  if (!*h || index < 1) return;
  // Walks to the string without parsing the whole list.
  const UInt8* p = reinterpret_cast<const UInt8*>(*h);
  size_t size = size_t(GetHandleSize(h));
  if (size < 2 || index > ((p[0] << 8) | p[1])) return;
  size_t at = 2;
  // Hops over length-prefixed strings. For the bytes 0003 02 'a' 'b' 00 01 'c' and index 3, the
  // offset goes 2, 5, 6 and stops at the length of "c".
  for (int i = 1; i < index; ++i) {
    if (at >= size) return;
    at += 1 + p[at];
  }
  // The length byte and the characters must both lie inside the handle: in that example 6 + 1 + 1
  // = 8, exactly its size.
  if (at >= size || at + 1 + p[at] > size) return;
  s.assign(std::string_view(reinterpret_cast<const char*>(p + at + 1), p[at]));
}

StringHandle GetString(SInt16 id) { return reinterpret_cast<StringHandle>(GetResource(FOUR_CHAR("STR "), id)); }

CursHandle GetCursor(SInt16 id) {
  Handle h = GetResource(FOUR_CHAR("CURS"), id);
  if (!h) return nullptr;
  LoadResource(h);
  Entry* e = entryOf(h);
  Manager& m = M();
  auto it = m.cursors.find(e);
  // Repeated calls return the same cursor handle. Later edits to the 'CURS' data don't show in it
  // while that handle is valid.
  if (it != m.cursors.end() && IsHandleValid(reinterpret_cast<Handle>(it->second))) return it->second;
  Cursor c;
  if (!ParseCursor(h, c)) {
    setErr(resNotFound);
    return nullptr;
  }
  auto ch = reinterpret_cast<CursHandle>(NewHandle(sizeof(Cursor)));
  if (!ch) {
    setErr(memFullErr);
    return nullptr;
  }
  **ch = c;
  m.cursors[e] = ch;
  return ch;
}

Handle GetPicture(SInt16 id) { return GetResource(FOUR_CHAR("PICT"), id); }

// Unlike GetCursor(), this makes a new table on each successful call and keeps no reference to it.
CTabHandle GetResourceCTable(SInt16 id) {
  Handle h = GetResource(FOUR_CHAR("clut"), id);
  if (!h) return nullptr;
  LoadResource(h);
  ColorTable t;
  if (!ParseColorTable(h, t)) {
    setErr(resNotFound);
    return nullptr;
  }
  auto th = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
  if (!th) {
    setErr(memFullErr);
    return nullptr;
  }
  **th = t;
  return th;
}

SInt16 OpenResFileAtPath(const char* path, SInt8 permission, bool inFork) {
  Manager& m = ready();
  if (!path || !*path) {
    setErr(kParamErr);
    return -1;
  }
  char real[PATH_MAX];
  // Resolving the path lets two spellings of one file match in the loop below; if that fails, the
  // path is used as given.
  std::string key = ::realpath(path, real) ? std::string(real) : std::string(path);
  for (auto& f : m.files)
    if (!f->path.empty() && f->path == key && f->fork == inFork) {
      // A file that is already open is made current again, with its place in the search order and
      // its original write permission unchanged. The data and the resource fork of one path count
      // as separate files.
      m.current = f->refNum;
      setErr(noErr);
      return f->refNum;
    }
  std::vector<UInt8> bytes;
  OSErr err = inFork ? ReadResourceFork(key, &bytes) : readWholeFile(key, &bytes);
  if (err != noErr) {
    setErr(err);
    return -1;
  }
  bool canWrite = ::access(key.c_str(), W_OK) == 0;
  // Permission 1 means read-only, 2 and above fail unless the file can be written, and other
  // values take write access if it is there.
  bool writable = permission == 1 ? false : canWrite;
  if (permission >= 2 && !canWrite) {
    setErr(kPermErr);
    return -1;
  }
  ResourceForkContents c;
  err = ParseResourceFork(bytes.data(), bytes.size(), &c);
  if (err != noErr) {
    setErr(err);
    return -1;
  }
  // Stops before nextRef++ would pass the range of SInt16. Up to here a failure has changed
  // nothing but the error code.
  if (m.nextRef == SHRT_MAX) {
    setErr(-42);  // too many files open
    return -1;
  }
  auto f = std::make_unique<File>();
  f->refNum = m.nextRef++;
  f->path = key;
  f->fork = inFork;
  f->writable = writable && !(c.fileAttrs & kMapReadOnly);
  f->fileAttrs = c.fileAttrs;
  for (ResourceRecord& r : c.resources) {
    auto e = std::make_unique<Entry>();
    e->rec = std::move(r);
    e->file = f.get();
    f->entries.push_back(std::move(e));
  }
  // Read before the move below, which leaves f null.
  m.current = f->refNum;
  m.files.push_back(std::move(f));
  setErr(noErr);
  return m.current;
}

void CreateResFileAtPath(const char* path) {
  ready();
  if (!path || !*path) {
    setErr(kParamErr);
    return;
  }
  struct stat st;
  // A missing path or an empty regular file may be filled; anything else that exists is left
  // untouched and reported as a duplicate.
  if (::stat(path, &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0)) {
    setErr(kDupFNErr);
    return;
  }
  std::vector<UInt8> bytes;
  // Builds a map with no resources, so the new file can be parsed when it is opened.
  BuildResourceFork(ResourceForkContents(), &bytes);
  setErr(ReplaceFileContents(path, bytes.data(), bytes.size()));
}

void CloseResFile(SInt16 refNum) {
  Manager& m = ready();
  int i = fileIndex(refNum);
  // The application's file stays open and the call still succeeds. Past this point i is at least
  // 1, so files[i - 1] below exists.
  if (refNum == kApplicationResFile || refNum == 0) {
    setErr(noErr);
    return;
  }
  if (i < 0) {
    setErr(resFNotFound);
    return;
  }
  File* f = m.files[size_t(i)].get();
  // A failed write doesn't keep the file open: the error is returned, but the file closes and its
  // unsaved edits are lost.
  OSErr err = f->dirty && f->writable ? writeFile(f) : noErr;
  // The cursor and handle maps point to these entries and must be cleared before the file is
  // erased.
  for (auto& e : f->entries) {
    disposeCursor(e.get());
    forgetHandle(e.get(), true);
  }
  if (m.current == refNum) m.current = m.files[size_t(i) - 1]->refNum;
  m.files.erase(m.files.begin() + i);
  setErr(err);
}

void UseResFile(SInt16 refNum) {
  Manager& m = ready();
  if (refNum == 0) refNum = kApplicationResFile;
  if (!fileByRef(refNum)) {
    setErr(resFNotFound);
    return;
  }
  m.current = refNum;
  setErr(noErr);
}

SInt16 CurResFile() {
  setErr(noErr);
  return ready().current;
}

void AddResource(Handle h, ResType type, SInt16 id, ConstStr255Param name) {
  Manager& m = ready();
  // A handle that already belongs to a resource is refused, as byHandle can name one entry per
  // handle; DetachResource() frees it for use here.
  if (!h || !IsHandleValid(h) || entryOf(h)) {
    setErr(addResFailed);
    return;
  }
  File* f = fileByRef(m.current);
  if (!f) {
    setErr(resFNotFound);
    return;
  }
  if (!f->path.empty() && !f->writable) {
    setErr(kWrPermErr);
    return;
  }
  // A resource of the same type and id is replaced rather than hidden.
  if (Entry* old = findEntry(f, type, id)) {
    if (old->rec.attrs & resProtected) {
      setErr(addResFailed);
      return;
    }
    destroyEntry(old);
  }
  auto e = std::make_unique<Entry>();
  e->rec.type = type;
  e->rec.id = id;
  if (name) e->rec.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  e->file = f;
  e->handle = h;
  e->loaded = true;
  // rec.data is still empty, so the handle holds the sole copy. The flag makes writeFile() and
  // captureChanges() take the bytes from there.
  e->changed = true;
  m.byHandle[h] = e.get();
  f->entries.push_back(std::move(e));
  f->dirty = true;
  setErr(noErr);
}

void ChangedResource(Handle h) {
  Entry* e = changeableEntry(h, resNotFound);
  if (!e) return;
  e->changed = true;
  // Keeps a later lookup from filling the handle with the old data over the caller's edits.
  e->loaded = true;
  e->file->dirty = true;
  setErr(noErr);
}

void WriteResource(Handle h) {
  Entry* e = entryOf(h);
  if (!e) {
    setErr(resNotFound);
    return;
  }
  if (!e->changed) {
    setErr(noErr);
    return;
  }
  // Writes the whole file, including pending changes to its other resources.
  setErr(writeFile(e->file));
}

void RemoveResource(Handle h) {
  Entry* e = changeableEntry(h, rmvResFailed);
  if (!e) return;
  // Fetched now because destroyEntry() frees e. The handle has to be let go before that call,
  // which would otherwise dispose it.
  File* f = e->file;
  forgetHandle(e, false);  // the handle is the caller's now
  destroyEntry(e);
  f->dirty = true;
  setErr(noErr);
}

void UpdateResFile(SInt16 refNum) {
  File* f = fileByRef(refNum == 0 ? kApplicationResFile : refNum);
  if (!f) {
    setErr(resFNotFound);
    return;
  }
  setErr(writeFile(f));
}
