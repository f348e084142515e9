// Saving without risk to the old file: every writer of the program fills a
// new file beside the target and renames it over the target only once it is
// complete and on the disk. The new file takes over what the old one carried
// beside its bytes: permissions and extended attributes (type, creator,
// Finder comment).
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

void CopyExtendedAttributes(const std::string& from, int toFd) {
  ssize_t len = listxattr(from.c_str(), nullptr, 0);
  if (len <= 0) return;
  std::vector<char> names(static_cast<size_t>(len));
  len = listxattr(from.c_str(), names.data(), names.size());
  for (ssize_t i = 0; i < len;) {
    const char* name = names.data() + i;
    i += ssize_t(std::strlen(name)) + 1;
    ssize_t vlen = getxattr(from.c_str(), name, nullptr, 0);
    if (vlen < 0) continue;
    std::vector<char> value(static_cast<size_t>(vlen));
    vlen = getxattr(from.c_str(), name, value.data(), value.size());
    if (vlen >= 0) fsetxattr(toFd, name, value.data(), size_t(vlen), 0);
  }
}

}  // namespace

OSErr ReplaceFile(const std::string& path, const std::function<OSErr(int fd)>& write) {
  if (path.empty() || path.back() == '/') return bdNamErr;
  // Hidden, and named after the target so that a left-over says whose it was.
  const std::string base = BaseName(path);
  std::string tmp = JoinPath(ParentPath(path), ".~" + base.substr(0, 200) + ".XXXXXX");
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return OSErrFromErrno(errno);
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    CopyExtendedAttributes(path, fd);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  OSErr err = fchmod(fd, mode) == 0 ? noErr : OSErrFromErrno(errno);
  if (err == noErr) err = write(fd);
  if (err == noErr && fsync(fd) != 0) err = OSErrFromErrno(errno);
  if (close(fd) != 0 && err == noErr) err = OSErrFromErrno(errno);
  if (err == noErr && rename(name.data(), path.c_str()) != 0) err = OSErrFromErrno(errno);
  if (err != noErr) unlink(name.data());
  return err;
}

OSErr ReplaceFileContents(const std::string& path, const void* bytes, size_t size) {
  return ReplaceFile(path, [&](int fd) -> OSErr {
    const auto* p = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd, p + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n < 0 ? OSErrFromErrno(errno) : dskFulErr;
      done += size_t(n);
    }
    return noErr;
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
