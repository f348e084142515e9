// Special folders, the application's folder, aliases and Finder comments.
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/files_internal.h"

using namespace files_internal;

namespace {

// Counted in MacRoman bytes, one per character, so GetFinderComment cuts after its conversion and
// SetFinderComment before its own.
constexpr int kMaxComment = 200;
// ResolveAliasFile follows this many links and gives up on the next one.
constexpr int kMaxAliasHops = 32;
constexpr const char* kCommentAttr = "user.xdg.comment";

// An environment variable that names an absolute path, else empty.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  return v;
}

// HOME wins when it is absolute, then the user database, then "/", so the result is never empty.
// getpwuid_r reports an unknown user by returning 0 with res null, hence the separate test. pw_dir
// points into buf, so the returned string has to be built before buf goes away.
std::string Home() {
  std::string h = AbsoluteEnv("HOME");
  if (!h.empty()) return h;
  std::vector<char> buf(16384);
  struct passwd pw, *res = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir && res->pw_dir[0] == '/')
    return res->pw_dir;
  return "/";
}

// A relative value counts as unset: with HOME=/home/u and XDG_CONFIG_HOME=conf, the fallback
// ".config" under /home/u is used.
std::string XdgOr(const char* var, const char* homeRelative) {
  std::string v = AbsoluteEnv(var);
  return v.empty() ? JoinPath(Home(), homeRelative) : v;
}

}  // namespace

// Creates the missing parents first, by recursion. For /a/b/c where only /a exists, the calls for
// c and b find nothing, the call for /a returns noErr, then b and c are made on the way back.
// Something other than a folder anywhere on the way ends it with dupFNErr.
OSErr files_internal::MakeFolders(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? noErr : dupFNErr;
  std::string parent = ParentPath(path);
  if (parent != path) {
    if (OSErr e = MakeFolders(parent)) return e;
  }
  // EEXIST is accepted because another process may create the folder between the stat above and
  // this call.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return OSErrFromErrno(errno);
  return noErr;
}

std::string files_internal::DataFolderPath() { return JoinPath(XdgOr("XDG_DATA_HOME", ".local/share"), "orvane"); }

namespace {

// An alias handle holds the bytes of an absolute path with no terminator; the handle's size is the
// length. Anything else yields an empty string, which ResolveAlias turns into paramErr. An
// embedded NUL is refused because c_str() users would see a shorter path.
std::string AliasPath(AliasHandle alias) {
  if (!alias || !*alias) return {};
  Size n = GetHandleSize(alias);
  if (n <= 0 || n > PATH_MAX) return {};
  std::string p(*alias, size_t(n));
  if (p[0] != '/' || p.find('\0') != std::string::npos) return {};
  return p;
}

}  // namespace

// The volume argument is ignored: the folder type alone picks the path, and the volume reported is
// the one that holds it. Either result pointer may be null.
OSErr FindFolder(SInt16, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, SInt32* foundDirID) {
  std::string path;
  switch (folderType) {
    case kPreferencesFolderType: path = JoinPath(XdgOr("XDG_CONFIG_HOME", ".config"), "orvane"); break;
    case kApplicationSupportFolderType: path = DataFolderPath(); break;
    case kDesktopFolderType: path = XdgOr("XDG_DESKTOP_DIR", "Desktop"); break;
    case kDocumentsFolderType: path = XdgOr("XDG_DOCUMENTS_DIR", "Documents"); break;
    case kTemporaryFolderType:
      path = AbsoluteEnv("TMPDIR");
      if (path.empty()) path = "/tmp";
      break;
    default: return fnfErr;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (!createFolder) return fnfErr;
    if (OSErr e = MakeFolders(path)) return e;
  } else if (!S_ISDIR(st.st_mode)) {
    return fnfErr;
  }
  // Zero means no directory ID could be given for the path, so neither result is written.
  SInt32 id = DirIDFromPath(path);
  if (id == 0) return fnfErr;
  if (foundVRefNum) *foundVRefNum = VolumeOfPath(path).vRefNum;
  if (foundDirID) *foundDirID = id;
  return noErr;
}

// A non-empty ORVANE_DATA_DIR takes precedence over the folder of the running executable.
OSErr GetApplicationFolder(FSSpec* folder) {
  if (!folder) return paramErr;
  std::string dir;
  const char* data = std::getenv("ORVANE_DATA_DIR");
  if (data && data[0]) {
    dir = data;
  } else {
    char buf[PATH_MAX];
    // readlink does not terminate its result; the byte held back leaves room for the NUL.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return fnfErr;
    buf[n] = 0;
    dir = ParentPath(buf);
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
  return FSSpecFromPath(dir, folder);
}

// The comment is emptied first, so it is defined on every return. A file without a comment is not
// an error: the result is noErr with an empty string.
OSErr GetFinderComment(const FSSpec& spec, Str255& comment) {
  comment = "";
  std::string path = FSSpecToPath(spec);
  if (path.empty()) return dirNFErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (!XattrsAllowed()) return noErr;
  ssize_t n = getxattr(path.c_str(), kCommentAttr, nullptr, 0);
  if (n <= 0) return noErr;  // no comment, or none kept here
  // The value may change between the two calls; a bounded buffer either way.
  std::vector<char> buf(size_t(std::min<ssize_t>(n, 65536)));
  // If the value outgrew the buffer since the first call, getxattr fails and the comment reads as
  // empty.
  n = getxattr(path.c_str(), kCommentAttr, buf.data(), buf.size());
  if (n <= 0) return noErr;
  std::string text = Utf8ToMacRoman(std::string_view(buf.data(), size_t(n)));
  if (text.size() > size_t(kMaxComment)) text.resize(kMaxComment);
  comment = text;
  return noErr;
}

OSErr SetFinderComment(const FSSpec& spec, const Str255& comment) {
  std::string path = FSSpecToPath(spec);
  if (path.empty()) return dirNFErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  // Nowhere to keep it: say so rather than lose it quietly.
  if (!XattrsAllowed()) return paramErr;
  // The UTF-8 form may be longer than the limit: 200 accented letters of two bytes each are stored
  // as 400 bytes.
  std::string_view text = comment.view().substr(0, kMaxComment);
  if (text.empty()) {
    // An empty comment is kept as no attribute at all, so removing one that was never there
    // succeeds.
    if (removexattr(path.c_str(), kCommentAttr) == 0 || errno == ENODATA) return noErr;
    return errno == ENOTSUP ? paramErr : OSErrFromErrno(errno);
  }
  std::string utf8 = MacRomanToUtf8(text);
  if (setxattr(path.c_str(), kCommentAttr, utf8.data(), utf8.size(), 0) == 0) return noErr;
  return errno == ENOTSUP ? paramErr : OSErrFromErrno(errno);
}

// On success the caller owns the new handle; on any failure past the argument check *alias is
// null.
OSErr NewAlias(const FSSpec*, const FSSpec* target, AliasHandle* alias) {
  if (!target || !alias) return paramErr;
  *alias = nullptr;
  std::string path = FSSpecToPath(*target);
  if (path.empty()) return dirNFErr;
  struct stat st;
  // lstat, so that an alias can be made to a link itself, even one whose target is gone.
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  Handle h = NewHandle(Size(path.size()));
  if (!h) return memFullErr;
  std::memcpy(*h, path.data(), path.size());
  *alias = h;
  return noErr;
}

// Only the stored path is looked up, so a target that has moved is not followed and wasChanged is
// never set to true. When fnfErr comes from the check below, target has already been filled in.
OSErr ResolveAlias(const FSSpec*, AliasHandle alias, FSSpec* target, Boolean* wasChanged) {
  if (!target) return paramErr;
  if (wasChanged) *wasChanged = false;
  std::string path = AliasPath(alias);
  if (path.empty()) return paramErr;
  OSErr e = FSSpecFromPath(path, target);
  if (e == noErr) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return fnfErr;  // a link whose target is gone
  }
  return e;
}

// Follows links by hand rather than with realpath, so that it can stop after one hop when chains
// are not wanted. spec is replaced only once the final path has been converted; on an error it
// keeps its old value.
OSErr ResolveAliasFile(FSSpec* spec, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased) {
  if (!spec) return paramErr;
  if (wasAliased) *wasAliased = false;
  if (targetIsFolder) *targetIsFolder = false;
  std::string path = FSSpecToPath(*spec);
  if (path.empty()) return dirNFErr;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  bool aliased = false;
  for (int hop = 0; S_ISLNK(st.st_mode); ++hop) {
    if (hop == kMaxAliasHops) return fnfErr;  // a loop of links
    if (aliased && !resolveAliasChains) break;
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return fnfErr;
    buf[n] = 0;
    // A relative link counts from the folder of the link itself: /a/b/x pointing to "c" leads to
    // /a/b/c.
    path = buf[0] == '/' ? std::string(buf) : JoinPath(ParentPath(path), buf);
    aliased = true;
    if (lstat(path.c_str(), &st) != 0) return fnfErr;
  }
  if (aliased) {
    FSSpec resolved;
    OSErr e = FSSpecFromPath(path, &resolved);
    if (e) return e;
    *spec = resolved;
  }
  struct stat ts;
  // With chains off, path may still be a link here; stat follows the rest, so the flag describes
  // the final target. If that is gone, the flag stays false.
  if (stat(path.c_str(), &ts) == 0 && targetIsFolder) *targetIsFolder = S_ISDIR(ts.st_mode);
  if (wasAliased) *wasAliased = aliased;
  return noErr;
}

// Looks at the item itself, so a link to a folder reports an alias and not a folder.
OSErr IsAliasFile(const FSSpec* spec, Boolean* aliasFileFlag, Boolean* folderFlag) {
  if (!spec) return paramErr;
  std::string path = FSSpecToPath(*spec);
  if (path.empty()) return dirNFErr;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (aliasFileFlag) *aliasFileFlag = S_ISLNK(st.st_mode);
  if (folderFlag) *folderFlag = S_ISDIR(st.st_mode);
  return noErr;
}
