// Saving without risk to the old file: every writer of the program fills a
// new file beside the target and renames it over the target only once it is
// complete and on the disk (Commit). The new file takes over what the old one
// carried beside its bytes: permissions and the extended attributes it has
// not set itself (a Finder comment; type and creator when not given).
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/files/files_internal.h"

using namespace files_internal;

namespace {

// The old file's attributes that the new one has not set itself (type and
// creator given at its creation stay; a Finder comment carries over).
void CopyMissingAttributes(const std::string& from, int toFd) {
  ssize_t len = listxattr(from.c_str(), nullptr, 0);
  if (len <= 0) return;
  std::vector<char> names(static_cast<size_t>(len) + 1, '\0');
  len = listxattr(from.c_str(), names.data(), names.size() - 1);
  for (ssize_t i = 0; i < len;) {
    const char* name = names.data() + i;
    i += ssize_t(std::strlen(name)) + 1;
    if (!*name || fgetxattr(toFd, name, nullptr, 0) >= 0) continue;
    ssize_t vlen = getxattr(from.c_str(), name, nullptr, 0);
    if (vlen < 0) continue;
    std::vector<char> value(static_cast<size_t>(vlen) + 1);
    vlen = getxattr(from.c_str(), name, value.data(), value.size());
    if (vlen >= 0) fsetxattr(toFd, name, value.data(), size_t(vlen), 0);
  }
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A file the user protected (no write permission) is not replaced, as the
// rest of the layer treats it as locked.
bool IsLocked(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// The one last step of every save: the complete new file takes over the old
// one's permissions and attributes, goes to the disk, and takes its name.
OSErr Commit(const std::string& temp, const std::string& target) {
  if (IsLocked(target)) return fLckdErr;
  int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return OSErrFromErrno(errno);
  struct stat st;
  OSErr err = noErr;
  if (stat(target.c_str(), &st) == 0) {
    if (fchmod(fd, st.st_mode & 07777) != 0) err = OSErrFromErrno(errno);
    CopyMissingAttributes(target, fd);
  }
  if (err == noErr && fsync(fd) != 0) err = OSErrFromErrno(errno);
  close(fd);
  if (err == noErr && rename(temp.c_str(), target.c_str()) != 0) err = OSErrFromErrno(errno);
  return err;
}

// The path of a spec that names an item by a valid name.
OSErr SpecPath(const FSSpec& spec, std::string* path) {
  if (CheckMacName(spec.name.view()) != noErr) return bdNamErr;
  *path = FSSpecToPath(spec);
  return path->empty() ? dirNFErr : noErr;
}

}  // namespace

OSErr ReplaceFile(const std::string& named, const std::function<OSErr(int fd)>& write) {
  if (named.empty() || named.back() == '/') return bdNamErr;
  const std::string path = FollowLinks(named);
  if (IsLocked(path)) return fLckdErr;
  // Hidden, and named after the target so that a left-over says whose it was.
  const std::string base = BaseName(path);
  std::string tmp = JoinPath(ParentPath(path), ".~" + base.substr(0, 200) + ".XXXXXX");
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return OSErrFromErrno(errno);
  // mkostemp makes the file private; a new file gets the usual permissions.
  OSErr err = fchmod(fd, NewFileMode()) == 0 ? noErr : OSErrFromErrno(errno);
  if (err == noErr) err = write(fd);
  if (close(fd) != 0 && err == noErr) err = OSErrFromErrno(errno);
  if (err == noErr) err = Commit(name.data(), path);
  if (err != noErr) unlink(name.data());
  return err;
}

OSErr FSpCreateReplacement(const FSSpec& target, OSType creator, OSType fileType, FSSpec* temp) {
  std::string to;
  if (OSErr e = SpecPath(target, &to)) return e;
  to = FollowLinks(to);
  if (IsLocked(to)) return fLckdErr;
  // Beside the file that will be replaced, so that the rename stays on its disk.
  FSSpec t = target;
  Str63 name(".~");
  name.append(target.name.view().substr(0, 61));
  const OSErr fe = FSSpecFromPath(JoinPath(ParentPath(to), MacNameToDisk(name.view())), &t);
  if (fe != noErr && fe != fnfErr) return fe;
  t.name = name;
  FSpDelete(&t);  // one left over by a save that was cut short
  const OSErr e = FSpCreate(&t, creator, fileType, smSystemScript);
  if (e == noErr && temp) *temp = t;
  return e;
}

OSErr FSpCommitReplacement(const FSSpec& temp, const FSSpec& target) {
  std::string from, to;
  if (OSErr e = SpecPath(temp, &from)) return e;
  if (OSErr e = SpecPath(target, &to)) return e;
  return Commit(from, FollowLinks(to));
}

OSErr ReplaceFileContents(const std::string& path, const void* bytes, size_t size) {
  return ReplaceFile(path, [&](int fd) -> OSErr {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // A disk the tests made small fills as FSWrite's would.
    const bool full = g_testDiskFree >= 0 && SInt64(size) > g_testDiskFree;
    const size_t want = full ? size_t(g_testDiskFree) : size;
    size_t done = 0;
    while (done < want) {
      ssize_t n = ::write(fd, p + done, want - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n < 0 ? OSErrFromErrno(errno) : dskFulErr;
      done += size_t(n);
    }
    if (g_testDiskFree >= 0) g_testDiskFree -= SInt64(done);
    return full ? dskFulErr : noErr;
  });
}

OSErr FSpReplaceFile(const FSSpec& spec, const void* bytes, size_t size, OSType creator, OSType fileType) {
  if (!spec.name.empty() && CheckMacName(spec.name.view()) != noErr) return bdNamErr;
  const std::string path = FSSpecToPath(spec);
  if (path.empty()) return dirNFErr;
  OSErr e = ReplaceFileContents(path, bytes, size);
  if (e == noErr) e = WriteTypeCreator(path, fileType, creator);
  return e;
}
