// Names, the folder registry, volumes, FSSpec <-> path, and the errno map.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <map>
#include <vector>

#include "platform/files/files_internal.h"
#include "platform/system/system.h"

using namespace files_internal;

namespace {

constexpr const char* kFolderNumbersName = "folder-numbers";
// A valid line has at most ten digits, a tab and a path shorter than PATH_MAX, so none is lost to
// this limit.
constexpr size_t kMaxFolderLine = PATH_MAX + 16;

// The path belonging to a number, recorded when the number was given or read and not looked up
// again on every use.
struct Folder {
  std::string path;
  bool checked = false;  // read from the numbers file: still to be found a canonical folder
};

// Folder numbers come from the folder's canonical path, so that the numbers
// stored in preferences name the same folder in a later run; the numbers
// file keeps the ones handed out (and those probed past a collision).
struct Registry {
  // The way from canonical path to number. After a folder has moved onto a path recorded earlier,
  // two numbers can lead to one path; this map then holds the moved folder's number.
  std::map<std::string, SInt32> ids;
  std::map<SInt32, Folder> folders;
  std::deque<Volume> volumes;  // volumes[0] is the root; a deque keeps pointers valid
  // 0 means not chosen yet; DefaultFolder fills it on first use.
  SInt32 defaultDir = 0;
  bool loaded = false;
  std::string file;   // the numbers file, fixed when first read
  // Stands at the start of a line, so that a line still being written is read again in full next
  // time.
  off_t fileRead = 0;  // the whole lines read so far
};

// Built on first use with the root already in place, so volumes[0] exists for everyone who falls
// back on it.
Registry& Reg() {
  static Registry r = [] {
    Registry reg;
    Volume root;
    root.vRefNum = kRootVRefNum;
    struct stat st;
    if (stat("/", &st) == 0) root.dev = st.st_dev;
    root.mount.assign(1, '/');  // not = "/": g++ 12 warns falsely (-Wrestrict) on it
    root.name = "Root";
    reg.volumes.push_back(root);
    return reg;
  }();
  return r;
}

// While false, types come from name suffixes alone and nothing is written to the attributes.
bool g_xattrs = true;

// An absolute, symlink-free path of an existing folder, or empty.
std::string CanonicalDir(const std::string& path) {
  // realpath needs a buffer of PATH_MAX bytes.
  char buf[PATH_MAX];
  if (path.empty() || !realpath(path.c_str(), buf)) return {};
  struct stat st;
  if (stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return buf;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat, so a link counts as present even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A path the numbers file may name: absolute, canonical in form, one line.
bool FolderLinePath(std::string_view p) {
  // "/" alone is refused too: the root has the fixed number fsRtDirID and needs no line.
  if (p.size() < 2 || p.size() >= PATH_MAX || p[0] != '/' || p.back() == '/') return false;
  if (p.find('\0') != std::string_view::npos || p.find('\n') != std::string_view::npos) return false;
  size_t start = 1;
  // Looks at each part between slashes: "/a//b" fails on its empty part and "/a/../b" on "..",
  // since neither is a path that realpath would give.
  while (start <= p.size()) {
    size_t e = p.find('/', start);
    if (e == std::string_view::npos) e = p.size();
    std::string_view part = p.substr(start, e - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = e + 1;
  }
  return true;
}

// Passed through the untyped ctx of ParseFolderNumbers to AddLoaded.
struct LoadCtx {
  Registry* r;
  bool rebind;  // the first read: a later line for a number is a folder moved
};

// Takes one line into both maps. On the first read the last line for a number wins, so a folder
// numbered at /a and later moved to /b is found at /b. On later reads whatever this run already
// holds wins.
void AddLoaded(SInt32 id, std::string_view path, void* ctx) {
  LoadCtx& c = *static_cast<LoadCtx*>(ctx);
  Registry& r = *c.r;
  auto f = r.folders.find(id);
  if (f != r.folders.end()) {
    // Numbers this run already uses keep their folders.
    if (!c.rebind || f->second.path == path) return;
    auto old = r.ids.find(f->second.path);
    // The old path loses its entry only if it still leads to this number; another number may have
    // taken it over by an earlier line.
    if (old != r.ids.end() && old->second == id) r.ids.erase(old);
  }
  std::string p(path);
  // A path this run has numbered keeps its number, even if another run wrote a different one for
  // it.
  if (!c.rebind && r.ids.count(p)) return;
  // Not checked: the line may be old, so FolderOf looks at the disk before the number is first
  // used.
  r.folders[id] = Folder{p, false};
  r.ids[p] = id;
}

// Reads the lines other runs (or this one) added since the last read. A
// file that is not a plain file or is larger than any real one is ignored.
void ReadFolderNumbers(Registry& r) {
  if (!r.loaded) {
    r.loaded = true;
    std::string dir = DataFolderPath();
    // Fixed once, so that reading and appending use the same file for the whole run. Without an
    // absolute data folder the name stays empty and numbers last only for this run.
    if (!dir.empty() && dir[0] == '/') r.file = JoinPath(dir, kFolderNumbersName);
  }
  if (r.file.empty()) return;
  // O_NOFOLLOW refuses a link in place of the file, and O_NONBLOCK keeps the open from hanging on
  // a named pipe.
  int fd = open(r.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  // Only what lies beyond fileRead is read, so a call with nothing new costs an open and an fstat.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > r.fileRead &&
      size_t(st.st_size) <= kMaxFolderNumbersFile) {
    std::string text(size_t(st.st_size - r.fileRead), '\0');
    ssize_t n = pread(fd, text.data(), text.size(), r.fileRead);
    if (n > 0) {
      text.resize(size_t(n));
      // The offset is compared before it moves on the next line, so only the reading that starts
      // at the top of the file rebinds.
      LoadCtx c{&r, r.fileRead == 0};
      // Moves on by whole lines only. Of 50 bytes whose last line end is the 40th, 40 are counted
      // and the other 10 are read again next time.
      r.fileRead += off_t(ParseFolderNumbers(text, AddLoaded, &c));
    }
  }
  close(fd);
}

// Adds a whole line in one append, so that runs at the same time never
// interleave their lines. Failing to write costs only the later runs.
void AppendFolderNumber(const Registry& r, SInt32 id, const std::string& path) {
  if (r.file.empty() || !FolderLinePath(path)) return;
  if (MakeFolders(ParentPath(r.file)) != noErr) return;
  // Opened for reading too, because the last byte is looked at below. O_APPEND puts the line at
  // the end as it is when the write happens, whatever other runs have added since.
  int fd = open(r.file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return;
  std::string line = std::to_string(id) + '\t' + path + '\n';
  struct stat st;
  char last = '\n';
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // An empty or unreadable end counts as a finished line.
  if (plain && st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
  // A line a writer left unfinished is closed as a damaged one (a NUL is in
  // no path), so that it neither swallows this line nor reads as a number.
  if (last != '\n') line.insert(0, std::string("\0\n", 2));
  // ReadFolderNumbers ignores a file over the limit as a whole, so a line that would push it over
  // is left out rather than cost all the others.
  if (plain && size_t(st.st_size) + line.size() <= kMaxFolderNumbersFile) {
    ssize_t n;
    // Tried again only when a signal came before anything was written.
    do n = write(fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
  }
  close(fd);
}

// The same path gives the same number in every run, even without the numbers file, unless a
// collision moved it on. The arithmetic relies on unsigned 32-bit wrapping; the remainder brings
// the result into kFirstFolderID to INT32_MAX.
SInt32 FolderHash(const std::string& canonical) {
  UInt32 h = 2166136261u;  // FNV-1a
  for (unsigned char ch : canonical) h = (h ^ ch) * 16777619u;
  return kFirstFolderID + SInt32(h % UInt32(INT32_MAX - kFirstFolderID + 1));
}

// The path must be canonical, or one folder would get several numbers. Returns the number recorded
// or a new one, and 0 if no more can be given.
SInt32 RegisterFolder(const std::string& canonical) {
  if (canonical == "/") return fsRtDirID;
  Registry& r = Reg();
  if (!r.loaded) ReadFolderNumbers(r);
  auto it = r.ids.find(canonical);
  if (it == r.ids.end()) {
    // Another run may have numbered it (or taken its number) meanwhile.
    ReadFolderNumbers(r);
    it = r.ids.find(canonical);
  }
  if (it != r.ids.end()) {
    // The caller got this path from the disk, so FolderOf need not check it again.
    r.folders[it->second].checked = true;
    return it->second;
  }
  // Leaves a number free, so the search below is sure to end.
  if (r.folders.size() >= size_t(INT32_MAX - kFirstFolderID)) return 0;
  // A number in use by another folder is passed over for the next one, going from INT32_MAX back
  // to kFirstFolderID.
  SInt32 id = FolderHash(canonical);
  while (r.folders.count(id)) id = id == INT32_MAX ? kFirstFolderID : id + 1;
  r.ids.emplace(canonical, id);
  r.folders[id] = Folder{canonical, true};
  // The file is what lets a later run give a number moved on by a collision to the same folder
  // again.
  AppendFolderNumber(r, id, canonical);
  return id;
}

std::string DefaultFolder() {
  Registry& r = Reg();
  if (r.defaultDir == 0) {
    char buf[PATH_MAX];
    std::string cwd = getcwd(buf, sizeof buf) ? CanonicalDir(buf) : std::string();
    // The working directory counts only on the first call; later changes to it do not move the
    // default folder. If it cannot be found, the root serves.
    r.defaultDir = cwd.empty() ? fsRtDirID : RegisterFolder(cwd);
  }
  // The root's reference number is passed on purpose: with 0, VolumeByRef would ask for the
  // default folder again and, for the root folder, never come to an end. The answer is empty if
  // the folder has since gone.
  return DirIDToPath(kRootVRefNum, r.defaultDir);
}

// The folder an FSSpec-style (vRefNum, dirID) pair names, as it is recorded.
std::string FolderOf(SInt16 vRefNum, SInt32 dirID) {
  if (dirID == 0) {
    std::string def = DefaultFolder();
    if (vRefNum == 0) return def;
    const Volume* v = VolumeByRef(vRefNum);
    if (!v) return {};
    // GetVol's answer with no folder means the default folder, as a
    // working-directory number did.
    if (!def.empty() && &VolumeOfPath(def) == v) return def;
    // Another volume than the default folder's: its top folder.
    return v->mount;
  }
  // The number of the top folder is the same on every volume, so here vRefNum decides which is
  // meant.
  if (dirID == fsRtDirID) {
    const Volume* v = VolumeByRef(vRefNum);
    return v ? v->mount : std::string();
  }
  // Any other number names its folder by itself; vRefNum is not compared with it.
  Registry& r = Reg();
  if (!r.loaded) ReadFolderNumbers(r);
  auto it = r.folders.find(dirID);
  if (it == r.folders.end()) return {};
  Folder& f = it->second;
  if (!f.checked) {
    // A number from the file names its folder only while that path is a
    // canonical folder (no link, no file in its place).
    if (CanonicalDir(f.path) != f.path) return {};
    // Only success is remembered. A folder that is missing now, perhaps on a disk not yet mounted,
    // is tried again at the next use.
    f.checked = true;
    // Called for its effect: the folder's volume gets its reference number before anyone asks for
    // it.
    VolumeOfPath(f.path);
  }
  return f.path;
}

// Splits a colon path into its parts; an empty part means the parent.
std::vector<std::string> SplitColons(std::string_view s) {
  // "a::b" gives "a", "" and "b", which leads into a, back up and then to b. An empty text would
  // give one empty part, so FSMakeFSSpec does not pass one.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t c = s.find(':', start);
    parts.emplace_back(s.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
    if (c == std::string_view::npos) break;
    start = c + 1;
  }
  return parts;
}

// Stand-in names of the disk names that have no Mac Roman form, per folder.
struct Standins {
  std::map<std::pair<std::string, std::string>, std::string> disk;  // (folder, stand-in) -> disk name
  std::map<std::pair<std::string, std::string>, std::string> mac;   // (folder, disk name) -> stand-in
};

Standins& Stand() {
  static Standins s;
  return s;
}

}  // namespace

namespace files_internal {

void MacNameOf(const std::string& folder, const std::string& disk, Str63* mac) {
  if (DiskNameToMac(disk, mac)) return;
  Standins& st = Stand();
  std::string dir = CanonicalDir(folder);
  if (dir.empty()) dir = folder;
  auto known = st.mac.find({dir, disk});
  if (known != st.mac.end()) {
    *mac = known->second;
    return;
  }
  std::string s = Utf8ToMacRoman(disk);
  // A colon separates folders in Mac names, so it cannot stay inside one.
  for (char& c : s)
    if (c == ':') c = '/';
  // The suffix stays whole so that the file keeps its kind.
  std::string stem = s, suffix;
  const size_t dot = s.find_last_of('.');
  // At most 16 bytes with the dot count as a suffix, which leaves most of the 63 for the stem. A
  // dot at the very start makes a hidden name, not a suffix.
  if (dot != std::string::npos && dot > 0 && s.size() - dot <= 16) {
    stem = s.substr(0, dot);
    suffix = s.substr(dot);
  }
  for (int n = 1;; ++n) {
    // The first try carries no number; then come " 2", " 3" and so on until a name is free.
    const std::string tag = n == 1 ? std::string() : std::string(" ") + std::to_string(n);
    std::string body = stem;
    // For a stem of 70 characters and ".tif", room is 59: 58 characters and the ellipsis are kept,
    // and the whole is 63. With " 2" added, room is 57.
    const size_t room = 63 - suffix.size() - tag.size();
    if (body.size() > room) body = body.substr(0, room - 1) + '\xC9';  // an ellipsis
    const std::string cand = body + tag + suffix;
    // CheckMacName refuses these, so no program could use them in a spec.
    if (cand.empty() || cand == "." || cand == "..") continue;
    if (st.disk.count({dir, cand}) || Exists(JoinPath(dir, MacNameToDisk(cand)))) continue;
    st.disk[{dir, cand}] = disk;
    st.mac[{dir, disk}] = cand;
    *mac = cand;
    return;
  }
}

std::string DiskNameOf(const std::string& dir, std::string_view mac) {
  Standins& st = Stand();
  if (!st.disk.empty()) {
    std::string canonical = CanonicalDir(dir);
    auto it = st.disk.find({canonical.empty() ? dir : canonical, std::string(mac)});
    if (it != st.disk.end()) return it->second;
  }
  return MacNameToDisk(mac);
}

// Goes from link to link and returns the first path that is not one, which need not exist. More
// than 40 steps are taken for a loop.
std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the text is built from the length it returns.
    const ssize_t n = readlink(p.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return p;
    const std::string target(buf, size_t(n));
    // A relative target starts from the folder that holds the link: "/a/l" leading to "../b/x"
    // gives "/a/../b/x".
    p = target[0] == '/' ? target : JoinPath(ParentPath(p), target);
  }
  return path;  // a loop of links: the link itself
}

// A slash is an ordinary character in a Mac name but separates folders on disk, where a colon is
// ordinary, so the two change places: "1/2" is stored as "1:2".
std::string MacNameToDisk(std::string_view mac) {
  std::string s(mac);
  for (char& c : s)
    if (c == '/') c = ':';
  return MacRomanToUtf8(s);
}

bool DiskNameToMac(std::string_view disk, Str63* mac) {
  std::string s = Utf8ToMacRoman(disk);
  for (char& c : s)
    if (c == ':') c = '/';
  // Converting back must give the very same bytes. Otherwise something was lost on the way, and
  // the Mac name would not lead back to this file.
  if (s.empty() || s.size() > 63 || MacNameToDisk(s) != disk) return false;
  *mac = s;
  return true;
}

// 63 is what a Str63 holds. A colon would split the name into folders, and a zero byte would cut
// the path short in system calls.
OSErr CheckMacName(std::string_view mac) {
  if (mac.empty() || mac.size() > 63 || mac == "." || mac == "..") return bdNamErr;
  if (mac.find(':') != std::string_view::npos || mac.find('\0') != std::string_view::npos) return bdNamErr;
  return noErr;
}

// The root already ends in a slash, so "/" and "a" give "/a". An empty dir leaves the name by
// itself.
std::string JoinPath(const std::string& dir, const std::string& diskName) {
  if (dir.empty() || dir.back() == '/') return dir + diskName;
  return dir + "/" + diskName;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".".
std::string ParentPath(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The resource fork of "/a/b.tif" lies beside it in "/a/._b.tif".
std::string ForkPath(const std::string& dataPath) {
  return JoinPath(ParentPath(dataPath), "._" + BaseName(dataPath));
}

// The bare prefix "._" belongs to no file and is not a fork name.
bool IsForkName(std::string_view diskName) { return diskName.size() > 2 && diskName.substr(0, 2) == "._"; }

// 0 stands for the default folder's volume, or the root if that folder has gone. The pointers stay
// good because volumes are only ever added, at the end of a deque.
const Volume* VolumeByRef(SInt16 vRefNum) {
  if (vRefNum == 0 || vRefNum == kOnSystemDisk) {
    if (vRefNum == 0) {
      std::string def = DefaultFolder();
      if (!def.empty()) return &VolumeOfPath(def);
    }
    return &Reg().volumes[0];
  }
  for (const Volume& v : Reg().volumes)
    if (v.vRefNum == vRefNum) return &v;
  return nullptr;
}

const Volume* VolumeByIndex(int index) {
  Registry& r = Reg();
  if (index < 1 || size_t(index) > r.volumes.size()) return nullptr;
  return &r.volumes[size_t(index - 1)];
}

const Volume* VolumeByName(std::string_view macName) {
  // Cut at the first colon, so a full path can be passed as it is: "Root:a:b" looks for "Root". Of
  // two volumes with one name, the one registered first is found.
  size_t colon = macName.find(':');
  if (colon != std::string_view::npos) macName = macName.substr(0, colon);
  for (const Volume& v : Reg().volumes)
    if (v.name.view() == macName) return &v;
  return nullptr;
}

// Finds the volume by device number and registers it if it is new, so a mere question can add to
// the list. A path that cannot be examined counts as being on the root volume.
const Volume& VolumeOfPath(const std::string& path) {
  Registry& r = Reg();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return r.volumes[0];
  for (const Volume& v : r.volumes)
    if (v.dev == st.st_dev) return v;
  // A new mount point: the highest folder on the same device.
  std::string mount = CanonicalDir(S_ISDIR(st.st_mode) ? path : ParentPath(path));
  if (mount.empty()) return r.volumes[0];
  // Climbs while the parent is on the same device: from /mnt/disk/a/b it stops at /mnt/disk when
  // /mnt is on another.
  while (mount != "/") {
    std::string up = ParentPath(mount);
    struct stat ps;
    if (stat(up.c_str(), &ps) != 0 || ps.st_dev != st.st_dev) break;
    mount = up;
  }
  // Reference numbers run downwards from the root's in 16 bits; this limit keeps the last one at
  // -32000.
  if (r.volumes.size() >= 32000) return r.volumes[0];
  Volume v;
  // With only the root registered, the next volume gets -2.
  v.vRefNum = SInt16(-1 - SInt16(r.volumes.size()));
  v.dev = st.st_dev;
  v.mount = mount;
  v.name = Utf8ToMacRoman(BaseName(mount));
  std::string n = v.name.str();
  // Full paths are split at colons, so a volume name may not contain one.
  for (char& c : n)
    if (c == ':') c = '/';
  v.name = n;
  r.volumes.push_back(v);
  return r.volumes.back();
}

// Called after the rename, when the old path is gone. So the parents are resolved and the last
// names put back on, which gives the keys as they were recorded.
void FolderMoved(const std::string& from, const std::string& to) {
  Registry& r = Reg();
  std::string f = CanonicalDir(ParentPath(from));
  std::string t = CanonicalDir(ParentPath(to));
  if (f.empty() || t.empty()) return;
  f = JoinPath(f, BaseName(from));
  t = JoinPath(t, BaseName(to));
  std::vector<std::pair<std::string, SInt32>> moved;
  // The map is sorted, so all keys beginning with f lie together from here on.
  for (auto it = r.ids.lower_bound(f); it != r.ids.end(); ++it) {
    const std::string& p = it->first;
    if (p.compare(0, f.size(), f) != 0) break;
    // "/a-b" begins with "/a" but is another folder, and it sorts before "/a/b". So it is skipped,
    // not taken for the end.
    if (p.size() > f.size() && p[f.size()] != '/') continue;
    moved.emplace_back(p, it->second);
  }
  // Done after the search, since erasing and inserting while walking the map would upset the walk.
  // With /a/x moved to /b/y, /a/x/sub becomes /b/y/sub.
  for (auto& [p, id] : moved) {
    std::string np = t + p.substr(f.size());
    r.ids.erase(p);
    // A folder recorded at the new place keeps its number; the moved one
    // takes over the path.
    r.ids[np] = id;
    r.folders[id] = Folder{np, true};
    // The new line comes after the old one for the same number, and a later run takes the last.
    AppendFolderNumber(r, id, np);
  }
}

bool XattrsAllowed() { return g_xattrs; }

OSType TypeFromSuffix(std::string_view diskName) {
  size_t dot = diskName.find_last_of('.');
  // A name such as ".txt" is a hidden file without a suffix, not a text file.
  if (dot == std::string_view::npos || dot == 0) return FOUR_CHAR("????");
  std::string suf(diskName.substr(dot + 1));
  // Case does not count: "SCAN.TIF" is found as "tif".
  for (char& c : suf) c = char(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, OSType> kTable[] = {
      {"tif", FOUR_CHAR("TIFF")}, {"tiff", FOUR_CHAR("TIFF")}, {"txt", FOUR_CHAR("TEXT")},
      {"pict", FOUR_CHAR("PICT")}, {"pct", FOUR_CHAR("PICT")}, {"png", FOUR_CHAR("PNGf")},
      {"jpg", FOUR_CHAR("JPEG")}, {"jpeg", FOUR_CHAR("JPEG")}, {"gif", FOUR_CHAR("GIFf")},
      {"bmp", FOUR_CHAR("BMPf")}};
  for (auto& [s, t] : kTable)
    if (suf == s) return t;
  return FOUR_CHAR("????");
}

static bool ReadCode(const std::string& path, const char* attr, OSType* code) {
  unsigned char b[4];
  // Only a value of exactly four bytes counts; a missing, shorter or longer one sends the caller
  // to its fallback.
  if (getxattr(path.c_str(), attr, b, sizeof b) != 4) return false;
  *code = (OSType(b[0]) << 24) | (OSType(b[1]) << 16) | (OSType(b[2]) << 8) | OSType(b[3]);
  return true;
}

static int WriteCode(const std::string& path, const char* attr, OSType code) {
  // The high byte goes first whatever the machine's own order, as ReadCode expects.
  unsigned char b[4] = {UInt8(code >> 24), UInt8(code >> 16), UInt8(code >> 8), UInt8(code)};
  return setxattr(path.c_str(), attr, b, sizeof b, 0) == 0 ? 0 : errno;
}

void ReadTypeCreator(const std::string& path, OSType* type, OSType* creator) {
  if (!g_xattrs || !ReadCode(path, "user.orvane.type", type)) *type = TypeFromSuffix(BaseName(path));
  if (!g_xattrs || !ReadCode(path, "user.orvane.creator", creator)) *creator = FOUR_CHAR("????");
}

OSErr WriteTypeCreator(const std::string& path, OSType type, OSType creator) {
  // Where the file system keeps no attributes the suffix stands in.
  if (!g_xattrs) return noErr;
  int e = WriteCode(path, "user.orvane.type", type);
  if (e == 0) e = WriteCode(path, "user.orvane.creator", creator);
  // ENOTSUP counts as success, because ReadTypeCreator then answers from the suffix.
  if (e == 0 || e == ENOTSUP) return noErr;
  return OSErrFromErrno(e);
}

UInt32 MacTimeOf(const struct timespec& ts) { return UnixToMacSeconds(ts.tv_sec); }

UInt32 CreationTimeOf(const std::string& path, const struct stat& st) {
  struct statx sx;
  // Not every file system records a birth time, so the mask is checked as well as the result;
  // otherwise the modification time in st serves. For a link this is the link's own birth time.
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return UnixToMacSeconds(time_t(sx.stx_btime.tv_sec));
  return MacTimeOf(st.st_mtim);
}

}  // namespace files_internal

void SetExtendedAttributesAllowed(bool allowed) { g_xattrs = allowed; }

// Several callers depend on single entries: FSpCatMove turns the paramErr from EINVAL into
// badMovErr, and FSpCreate gets dupFNErr from EEXIST. A code not listed becomes ioErr.
OSErr OSErrFromErrno(int err) {
  switch (err) {
    case 0: return noErr;
    case ENOENT:
    case ELOOP:
    case EISDIR: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return fBsyErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return vLckdErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dskFulErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case ENAMETOOLONG: return bdNamErr;
    case EINVAL: return paramErr;
    case EBADF: return rfNumErr;
    case EXDEV: return badMovErr;
    case ENOMEM: return memFullErr;
    case EMLINK: return dirFulErr;
    default: return ioErr;
  }
}

// Looks at the item first without and then with following links, which tells a missing item from a
// link that leads nowhere. kind is filled only for Other and is otherwise left empty.
Diskitem FSpDiskitem(const FSSpec& spec, std::string* kind) {
  if (kind) kind->clear();
  const std::string path = FSSpecToPath(spec);
  struct stat l, st;
  if (path.empty() || lstat(path.c_str(), &l) != 0) return Diskitem::None;
  if (stat(path.c_str(), &st) != 0) {
    if (!S_ISLNK(l.st_mode)) return Diskitem::None;
    // errno is still the one from stat, as nothing in between makes a system call. Any failure but
    // a loop counts as a dangling link.
    return errno == ELOOP ? Diskitem::Linkloop : Diskitem::Danglinglink;
  }
  if (S_ISREG(st.st_mode)) return Diskitem::Regular;
  if (kind) {
    *kind = S_ISDIR(st.st_mode)                          ? "a folder"
            : S_ISFIFO(st.st_mode)                       ? "a named pipe"
            : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
            : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                         : "not a file";
    if (S_ISLNK(l.st_mode)) *kind = "a link to " + *kind;
  }
  return Diskitem::Other;
}

// Hands each well-formed line to add and returns how many bytes of whole lines it went through.
// Damaged lines are skipped but counted, so they are not read again.
size_t files_internal::ParseFolderNumbers(std::string_view text, void (*add)(SInt32, std::string_view, void*),
                                          void* ctx) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) break;  // unfinished: read again later
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() > kMaxFolderLine) continue;
    size_t tab = line.find('\t');
    // INT32_MAX has ten digits, so a longer number cannot be valid, and the sum below cannot
    // overflow its 64 bits.
    if (tab == 0 || tab == std::string_view::npos || tab > 10) continue;
    SInt64 id = 0;
    bool digits = true;
    for (size_t k = 0; k < tab; ++k) {
      if (line[k] < '0' || line[k] > '9') { digits = false; break; }
      id = id * 10 + (line[k] - '0');
    }
    // Numbers below kFirstFolderID are never handed out by RegisterFolder, so a line with one is
    // damaged.
    if (!digits || id < kFirstFolderID || id > INT32_MAX) continue;
    std::string_view path = line.substr(tab + 1);
    if (!FolderLinePath(path)) continue;
    add(SInt32(id), path, ctx);
  }
  return pos;
}

// Puts the registry back as at the start of a run, so the next use reads the file from the top.
// Volumes stay, and with them the pointers to them.
void ForgetFolderNumbersForTests() {
  Registry& r = Reg();
  r.ids.clear();
  r.folders.clear();
  r.defaultDir = 0;
  r.loaded = false;
  r.file.clear();
  r.fileRead = 0;
}

SInt32 DirIDFromPath(const std::string& utf8Path) {
  std::string c = CanonicalDir(utf8Path);
  // 0 is no folder's number, so it tells callers that the path is not an existing folder.
  if (c.empty()) return 0;
  VolumeOfPath(c);
  return RegisterFolder(c);
}

// Unlike FolderOf, this looks at the disk each time and gives nothing for a folder that has gone
// since it was numbered.
std::string DirIDToPath(SInt16 vRefNum, SInt32 dirID) {
  std::string p = FolderOf(vRefNum, dirID);
  return IsDir(p) ? p : std::string();
}

OSErr FSSpecFromPath(const std::string& utf8Path, FSSpec* spec) {
  if (!spec || utf8Path.empty() || utf8Path.find('\0') != std::string::npos) return paramErr;
  std::string path = utf8Path;
  // A relative path starts from the process's working directory, not from the default folder that
  // HSetVol sets.
  if (path[0] != '/') {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return ioErr;
    path = JoinPath(buf, path);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string base = BaseName(path);
  // These name a folder without giving its name, so the path has to be resolved before it can be
  // split.
  if (base == "." || base == "..") {
    path = CanonicalDir(path);
    if (path.empty()) return dirNFErr;
    base = BaseName(path);
  }
  // The root has no parent folder; the special parent number marks a spec as naming a volume.
  if (path == "/") {
    spec->vRefNum = kRootVRefNum;
    spec->parID = fsRtParID;
    spec->name = Reg().volumes[0].name;
    return noErr;
  }
  // Only the parent is resolved. A link as the last part stays itself, so that the spec names the
  // alias and not its target.
  std::string dir = CanonicalDir(ParentPath(path));
  if (dir.empty()) return dirNFErr;
  Str63 name;
  MacNameOf(dir, base, &name);
  spec->vRefNum = VolumeOfPath(dir).vRefNum;
  spec->parID = RegisterFolder(dir);
  spec->name = name;
  // The spec is filled in even with fnfErr, so the caller can go on to create the item.
  return Exists(JoinPath(dir, base)) ? noErr : fnfErr;
}

std::string FSSpecToPath(const FSSpec& spec) {
  // The name is not looked at here; the reference number alone tells the volume.
  if (spec.parID == fsRtParID) {
    const Volume* v = VolumeByRef(spec.vRefNum);
    return v ? v->mount : std::string();
  }
  // The recorded path, without asking whether the folder still exists, so callers learn of a
  // missing one from their own system calls.
  std::string dir = FolderOf(spec.vRefNum, spec.parID);
  if (dir.empty()) return {};
  if (spec.name.empty()) return dir;
  // "." and ".." would name other folders on disk.
  if (CheckMacName(spec.name.view()) != noErr) return {};
  return JoinPath(dir, DiskNameOf(dir, spec.name.view()));
}

// Takes three forms of name: without a colon, an item of the given folder; with one in front, a
// path from that folder; otherwise a full path beginning with a volume. Like FSSpecFromPath, it
// fills the spec and returns fnfErr if only the last part is missing.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, const Str255& name, FSSpec* spec) {
  if (!spec) return paramErr;
  std::string_view n = name.view();
  if (n.find('\0') != std::string_view::npos) return bdNamErr;
  std::string dir;
  std::vector<std::string> parts;
  if (n.find(':') == std::string_view::npos) {
    if (n.size() > 63) return bdNamErr;
    // Tells an unknown volume from a missing folder. With any other folder number vRefNum plays no
    // part, so it is not checked.
    if (vRefNum != 0 && (dirID == 0 || dirID == fsRtDirID) && !VolumeByRef(vRefNum)) return nsvErr;
    dir = DirIDToPath(vRefNum, dirID);
    if (dir.empty()) return dirNFErr;
    if (n.empty()) return FSSpecFromPath(dir, spec);
    parts.emplace_back(n);
  } else if (n[0] == ':') {
    if (vRefNum != 0 && (dirID == 0 || dirID == fsRtDirID) && !VolumeByRef(vRefNum)) return nsvErr;
    dir = DirIDToPath(vRefNum, dirID);
    if (dir.empty()) return dirNFErr;
    std::string_view rest = n.substr(1);
    if (rest.size() > 1 && rest.back() == ':') rest.remove_suffix(1);
    if (!rest.empty()) parts = SplitColons(rest);
  } else {
    // A full path: the volume's name first.
    const Volume* v = VolumeByName(n);
    if (!v) return nsvErr;
    dir = v->mount;
    std::string_view rest = n.substr(n.find(':') + 1);
    // A colon at the end only marks a folder: "Root:a:" means the same as "Root:a". After "Root:"
    // nothing is left, and the volume itself is meant.
    if (rest.size() > 1 && rest.back() == ':') rest.remove_suffix(1);
    if (!rest.empty()) parts = SplitColons(rest);
  }
  // Every part but the last is a folder on the way; the last is the item.
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    bool last = i + 1 == parts.size();
    if (p.empty()) {
      // Nothing lies above the root, so a path with too many colons fails instead of staying
      // there.
      if (dir == "/") return dirNFErr;
      dir = ParentPath(dir);
      if (last) return FSSpecFromPath(dir, spec);
      continue;
    }
    if (CheckMacName(p) != noErr) return bdNamErr;
    std::string next = JoinPath(dir, DiskNameOf(dir, p));
    if (last) {
      // The way here may have led through links, and folder numbers are given to canonical paths
      // only.
      std::string canonical = CanonicalDir(dir);
      if (canonical.empty()) return dirNFErr;
      spec->vRefNum = VolumeOfPath(canonical).vRefNum;
      spec->parID = RegisterFolder(canonical);
      spec->name = p;
      return Exists(next) ? noErr : fnfErr;
    }
    // Follows links, so an alias of a folder serves as a step on the way.
    if (!IsDir(next)) return dirNFErr;
    dir = next;
  }
  // Reached only when there were no parts, as for ":" or a volume's name alone; then the starting
  // folder is the answer.
  return FSSpecFromPath(dir, spec);
}

OSErr GetVol(StringPtr volName, SInt16* vRefNum) {
  SInt32 dirID;
  return HGetVol(volName, vRefNum, &dirID);
}

OSErr HGetVol(StringPtr volName, SInt16* vRefNum, SInt32* dirID) {
  // Comes first because it also sets defaultDir, which is read below and would be 0 on the first
  // call.
  std::string def = DefaultFolder();
  const Volume& v = VolumeOfPath(def.empty() ? "/" : def);
  if (volName) {
    // Volume names are at most 27 characters; callers pass small buffers.
    int n = std::min(v.name.length(), 27);
    volName[0] = UInt8(n);
    std::memcpy(volName + 1, v.name.pascal() + 1, size_t(n));
  }
  if (vRefNum) *vRefNum = v.vRefNum;
  if (dirID) *dirID = Reg().defaultDir;
  return noErr;
}

OSErr HSetVol(ConstStr255Param volName, SInt16 vRefNum, SInt32 dirID) {
  std::string dir;
  // The name counts only when both numbers are 0; otherwise they decide and it is ignored.
  if (vRefNum == 0 && dirID == 0 && volName && volName[0]) {
    const Volume* v = VolumeByName(std::string_view(reinterpret_cast<const char*>(volName + 1), volName[0]));
    if (!v) return nsvErr;
    dir = v->mount;
  } else {
    if (vRefNum != 0 && !VolumeByRef(vRefNum)) return nsvErr;
    dir = DirIDToPath(vRefNum, dirID);
  }
  if (dir.empty()) return dirNFErr;
  // Turns the request into an ordinary folder number, so that the default no longer depends on
  // vRefNum.
  SInt32 id = DirIDFromPath(dir);
  if (id == 0) return dirNFErr;
  // Set only after every check, so a failed call leaves the old default in force.
  Reg().defaultDir = id;
  return noErr;
}

// ---------------------------------------------------------------- text files
std::string TextToDisk(std::string_view macRoman) {
  std::string lines;
  lines.reserve(macRoman.size());
  for (size_t i = 0; i < macRoman.size(); ++i) {
    // Line ends are changed before the conversion to UTF-8: "a\rb\r\nc" becomes "a\nb\nc".
    if (macRoman[i] == '\r') {
      lines += '\n';
      if (i + 1 < macRoman.size() && macRoman[i + 1] == '\n') ++i;  // CRLF is one line end
    } else {
      lines += macRoman[i];
    }
  }
  return MacRomanToUtf8(lines);
}

std::string TextFromDisk(std::string_view bytes) {
  // A byte order mark says only that the text is UTF-8; left in, it would be converted as if it
  // were text.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Bytes that are not valid UTF-8 are taken to be Mac Roman already and kept as they are.
  const std::string text = IsValidUtf8(bytes) ? Utf8ToMacRoman(bytes) : std::string(bytes);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the CR of a pair, and the LF then becomes the one CR. A CR by itself stays, so the
    // result has only Mac line ends.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += text[i] == '\n' ? '\r' : text[i];
  }
  return out;
}

namespace {

// "\040" in a mount point of the mount table stands for a blank.
std::string unescapeMountPath(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Needs a backslash and three octal digits, the first at most 3 so that the value fits a byte.
    // Anything else is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
        s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, the blank.
      out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Lists what is not a disk, so a type not named here counts as one.
bool isDiskFileSystem(const std::string& type) {
  static const std::set<std::string> notDisks = {
      "proc",     "sysfs",      "devpts",  "cgroup",   "cgroup2",   "mqueue",    "tmpfs",   "devtmpfs",
      "securityfs", "debugfs",  "tracefs", "pstore",   "bpf",       "autofs",    "hugetlbfs", "fusectl",
      "configfs", "binfmt_misc", "nsfs",   "efivarfs", "rpc_pipefs", "ramfs",    "squashfs", "selinuxfs",
      "fuse.gvfsd-fuse", "fuse.portal", "overlay_internal"};
  return !notDisks.count(type);
}

}  // namespace

int Registermountedvolumes() {
  // If the table cannot be opened, the loop does not run and the volumes known so far are counted.
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mount, type;
    if (!(fields >> device >> mount >> type)) continue;
    if (!isDiskFileSystem(type)) continue;
    // Only now that the line is split, since a blank restored earlier would have divided the mount
    // point in two.
    mount = unescapeMountPath(mount);
    struct stat st;
    if (mount.empty() || mount[0] != '/' || stat(mount.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // Called for its effect of registering the volume. A second mount of a device already known
    // adds nothing.
    VolumeOfPath(mount);
  }
  // Counts the root too, so the result is at least 1 and is the highest index that VolumeByIndex
  // accepts.
  return int(Reg().volumes.size());
}
