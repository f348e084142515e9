// Open forks: a refnum per open data or resource fork, with its own mark.
// A resource fork is entry 2 of the AppleDouble file "._name"; we keep that
// entry last in the file so that it can grow and shrink in place.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/bytereader.h"
#include "platform/files/files_internal.h"

using namespace files_internal;

namespace {

constexpr UInt32 kAppleDoubleMagic = 0x00051607;
constexpr UInt32 kAppleDoubleVersion = 0x00020000;
constexpr UInt32 kResourceForkEntry = 2;
// Four bytes of magic, four of version, sixteen of filler and a two-byte entry count at offset 24.
constexpr SInt64 kHeaderSize = 26;
// An entry is three 32-bit numbers: id, offset and length.
constexpr SInt64 kEntrySize = 12;
constexpr UInt32 kMaxEntries = 256;
// A resource fork is at most 16 MB; a side file much larger is not ours to rewrite.
constexpr SInt64 kMaxRewrite = 64 << 20;
// Far below the 32767 positive values of an SInt16, which guarantees that NewRef finds a free
// number.
constexpr size_t kMaxOpenFiles = 1000;

// One open fork. dev and ino identify the data file even when fd is the side file, so both forks
// of a file match in IsOpen, and rsrc tells them apart. mark counts from the start of the fork;
// file positions are base + mark. FSClose closes fd; copying the struct does not duplicate it.
struct OpenFile {
  int fd = -1;
  FSSpec spec;
  dev_t dev = 0;  // of the data file
  ino_t ino = 0;
  bool write = false;
  bool rsrc = false;
  SInt64 base = 0;         // where the fork starts in fd
  SInt64 length = 0;       // of a resource fork (a data fork asks fstat)
  SInt64 lengthField = 0;  // where the resource fork's length is recorded
  SInt64 mark = 0;
};

// A map keeps its elements in place, so a pointer from Find stays valid until that refnum is
// closed, whatever else is opened or closed meanwhile.
std::map<SInt16, OpenFile>& Table() {
  static std::map<SInt16, OpenFile> t;
  return t;
}
SInt16 g_nextRef = 1;

// Most significant byte first, as AppleDouble stores its numbers.
void Put32(unsigned char* p, UInt32 v) {
  p[0] = UInt8(v >> 24);
  p[1] = UInt8(v >> 16);
  p[2] = UInt8(v >> 8);
  p[3] = UInt8(v);
}

// All n bytes or failure: end of file before n counts as failure. pread leaves the descriptor's
// own position alone, since positions are kept in OpenFile.
bool ReadAll(int fd, void* buf, size_t n, SInt64 at) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n) {
    ssize_t r = pread(fd, p, n, off_t(at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    at += r;
  }
  return true;
}

// Returns 0 or an errno value. written, when given, is set on failure too, so that FSWrite can
// move the mark past what did reach the file.
int WriteAll(int fd, const void* buf, size_t n, SInt64 at, size_t* written) {
  auto* p = static_cast<const unsigned char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t w = pwrite(fd, p + done, n - done, off_t(at + SInt64(done)));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (written) *written = done;
      // A write that makes no progress without an error is reported as a full disk, which also
      // keeps the loop from spinning.
      return w < 0 ? errno : ENOSPC;
    }
    done += size_t(w);
  }
  if (written) *written = done;
  return 0;
}

// The header's 32-bit offset and length are widened to 64 bits, so their sum cannot overflow in
// the checks of Parse.
struct Entry {
  UInt32 id = 0;
  SInt64 offset = 0;
  SInt64 length = 0;
};

// Damaged files are refused. Missing means a sound header without a resource entry. NotLast is
// good enough for reading, but OpenFork rewrites such a file before writing. Good allows changes
// in place.
enum class Layout { Damaged, Missing, NotLast, Good };

struct ForkLayout {
  // Damaged until proven otherwise, so each early return in Parse reports damage.
  Layout state = Layout::Damaged;
  std::vector<Entry> entries;
  size_t rsrc = 0;  // index of the resource entry when there is one
};

// Reads and checks the AppleDouble header of fd; nothing is trusted.
ForkLayout Parse(int fd) {
  ForkLayout out;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < kHeaderSize) return out;
  unsigned char h[kHeaderSize];
  if (!ReadAll(fd, h, sizeof h, 0)) return out;
  ByteReader head(h, sizeof h);
  if (head.u32() != kAppleDoubleMagic) return out;
  head.seek(24);
  UInt32 n = head.u16();
  SInt64 headerEnd = kHeaderSize + SInt64(n) * kEntrySize;
  // The count is checked before the list is allocated or read, so a bogus one costs nothing.
  if (n > kMaxEntries || headerEnd > st.st_size) return out;
  std::vector<unsigned char> d(size_t(n) * kEntrySize);
  if (n && !ReadAll(fd, d.data(), d.size(), kHeaderSize)) return out;
  bool found = false;
  ByteReader list(d.data(), d.size());
  for (UInt32 i = 0; i < n; ++i) {
    Entry e;
    e.id = list.u32();
    e.offset = list.u32();
    e.length = list.u32();
    if (e.offset + e.length > st.st_size) return out;
    // Data may not overlap the header or entry list; an empty entry has no data, so its offset is
    // not held to this.
    if (e.length > 0 && e.offset < headerEnd) return out;
    if (e.id == kResourceForkEntry) {
      if (found) return out;  // two resource forks: not a file we understand
      found = true;
      out.rsrc = out.entries.size();
    }
    out.entries.push_back(e);
  }
  if (!found) {
    out.state = Layout::Missing;
    return out;
  }
  const Entry& r = out.entries[out.rsrc];
  // The fork may be cut or extended in place only if it ends the file and nothing else reaches
  // past its start. In a 100-byte file, a fork at 60 of length 40 qualifies if the other entries
  // end at 60 or before.
  bool last = r.offset + r.length == st.st_size;
  // An empty entry counts as well: one placed past the fork's start would
  // lie past the end of the file once the fork shrinks.
  for (size_t i = 0; i < out.entries.size() && last; ++i)
    if (i != out.rsrc && out.entries[i].offset + out.entries[i].length > r.offset) last = false;
  out.state = last ? Layout::Good : Layout::NotLast;
  return out;
}

// The whole side file, when it is of a size we would rewrite.
OSErr ReadSide(int fd, std::vector<unsigned char>* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return ioErr;
  if (st.st_size > kMaxRewrite) return ioErr;
  out->resize(size_t(st.st_size));
  if (!out->empty() && !ReadAll(fd, out->data(), out->size(), 0)) return ioErr;
  return noErr;
}

// The side file laid out again with its resource entry last, holding the
// old fork's bytes or, when given, fork.
std::vector<unsigned char> LaidOut(const std::vector<unsigned char>& old, const ForkLayout& layout,
                                   const std::vector<UInt8>* fork) {
  std::vector<Entry> order;
  // The other entries keep their relative order. With Missing, layout.rsrc is just 0 and names no
  // resource entry, so it must not exclude the first one.
  for (size_t i = 0; i < layout.entries.size(); ++i)
    if (layout.state == Layout::Missing || i != layout.rsrc) order.push_back(layout.entries[i]);
  Entry rsrc{kResourceForkEntry, 0, 0};
  if (layout.state != Layout::Missing) rsrc = layout.entries[layout.rsrc];
  order.push_back(rsrc);
  std::vector<unsigned char> out(size_t(kHeaderSize + SInt64(order.size()) * kEntrySize));
  // Magic, version and filler are carried over; only the count that follows is new.
  std::memcpy(out.data(), old.data(), 24);
  out[24] = UInt8(order.size() >> 8);
  out[25] = UInt8(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const bool replaced = fork && i + 1 == order.size();
    const size_t length = replaced ? fork->size() : size_t(order[i].length);
    // Taken afresh on each round, because the inserts below may move the vector's storage.
    unsigned char* e = &out[size_t(kHeaderSize) + i * kEntrySize];
    Put32(e, order[i].id);
    // The current end of out is where this entry's data is about to go. With one other entry of 10
    // bytes, the header takes 26 + 2 * 12 = 50 bytes, so that entry lands at 50 and the fork at
    // 60.
    Put32(e + 4, UInt32(out.size()));
    Put32(e + 8, UInt32(length));
    if (replaced) out.insert(out.end(), fork->begin(), fork->end());
    else out.insert(out.end(), old.begin() + order[i].offset, old.begin() + order[i].offset + order[i].length);
  }
  return out;
}

// Rewrites a side file so that its resource entry exists and comes last.
OSErr Rewrite(const std::string& path, int fd, const ForkLayout& layout) {
  std::vector<unsigned char> old;
  if (OSErr e = ReadSide(fd, &old)) return e;
  const std::vector<unsigned char> out = LaidOut(old, layout, nullptr);
  return ReplaceFileContents(path, out.data(), out.size());
}

// Writes a 38-byte file: the header and one empty resource entry whose offset is 38, the end of
// the file, so Parse finds it Good. O_EXCL makes sure that an existing side file is never
// overwritten. Permissions come from the data file, without the execute bits.
OSErr CreateSideFile(const std::string& path, mode_t mode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0666);
  if (fd < 0) return OSErrFromErrno(errno);
  unsigned char h[kHeaderSize + kEntrySize] = {};
  Put32(h, kAppleDoubleMagic);
  Put32(h + 4, kAppleDoubleVersion);
  h[25] = 1;
  Put32(h + 26, kResourceForkEntry);
  Put32(h + 30, UInt32(sizeof h));
  int e = WriteAll(fd, h, sizeof h, 0, nullptr);
  close(fd);
  if (e) {
    // A partly written header would later parse as Damaged and block the fork.
    unlink(path.c_str());
    return OSErrFromErrno(e);
  }
  return noErr;
}

// Errors of an open for writing that still let the file be read: no right
// to write it, an immutable file, a disk mounted read-only.
bool writeRefused(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Opens a regular file without blocking on a pipe or device.
int OpenRegular(const std::string& path, bool write, int* err) {
  if (write && g_testWriteRefusal != 0) {
    *err = g_testWriteRefusal;
    return -1;
  }
  int fd = open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err = S_ISDIR(st.st_mode) ? EISDIR : ENOENT;
    close(fd);
    return -1;
  }
  // Non-blocking mode was wanted for the open alone; later reads and writes use the normal mode.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

OpenFile* Find(SInt16 ref) {
  auto it = Table().find(ref);
  return it == Table().end() ? nullptr : &it->second;
}

// A data fork's end is simply the file's size. For a resource fork the recorded length is capped
// by what the file really holds, so a side file cut short by someone else is not read past its
// end: length 40 with 25 bytes left after base gives 25.
SInt64 ForkEOF(const OpenFile& f) {
  struct stat st;
  if (fstat(f.fd, &st) != 0) return 0;
  if (!f.rsrc) return st.st_size;
  SInt64 avail = st.st_size - f.base;
  return avail < 0 ? 0 : (f.length < avail ? f.length : avail);
}

// f.length changes only after the write succeeded, so it does not run ahead of the header on disk.
OSErr RecordLength(OpenFile& f, SInt64 length) {
  unsigned char b[4];
  Put32(b, UInt32(length));
  int e = WriteAll(f.fd, b, 4, f.lengthField, nullptr);
  if (e) return OSErrFromErrno(e);
  f.length = length;
  return noErr;
}

// Skips numbers in use and wraps from 32767 to 1, so 0 is never handed out and a number just
// closed is normally not reused at once.
SInt16 NewRef() {
  auto& t = Table();
  while (t.count(g_nextRef) || g_nextRef <= 0) g_nextRef = SInt16(g_nextRef <= 0 ? 1 : g_nextRef + 1);
  SInt16 r = g_nextRef;
  g_nextRef = SInt16(g_nextRef == INT16_MAX ? 1 : g_nextRef + 1);
  return r;
}

// Opens either fork. A request for fsCurPerm takes what it can get: when the file is locked,
// already has a writer or refuses writing, it falls back to reading. An explicit request to write
// fails in those cases instead. The refnum enters the table only at the very end, so each earlier
// failure has to close fd itself.
OSErr OpenFork(const FSSpec* spec, SInt8 permission, SInt16* refNum, bool rsrc) {
  if (!spec || !refNum) return paramErr;
  *refNum = 0;
  if (permission < fsCurPerm || permission > fsRdWrPerm + 1) return paramErr;
  if (!spec->name.empty() && CheckMacName(spec->name.view()) != noErr) return bdNamErr;
  std::string path = FSSpecToPath(*spec);
  if (path.empty()) return dirNFErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return fnfErr;
  if (Table().size() >= kMaxOpenFiles) return tmfoErr;
  bool any = permission == fsCurPerm;
  bool write = permission != fsRdPerm;
  // Locked means the data file lacks the owner's write bit, and this governs its resource fork
  // too.
  bool locked = !(st.st_mode & S_IWUSR);
  if (write && locked) {
    if (!any) return fLckdErr;
    write = false;
  }
  if (write) {
    for (auto& [r, f] : Table()) {
      // One writer per fork: the data and resource forks of the same file may each have one, and
      // readers are not limited. On opWrErr the caller gets the refnum of the existing writer,
      // which it does not own.
      if (f.write && f.rsrc == rsrc && f.dev == st.st_dev && f.ino == st.st_ino) {
        if (!any) {
          *refNum = r;
          return opWrErr;
        }
        write = false;
      }
    }
  }
  OpenFile f;
  f.spec = *spec;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.rsrc = rsrc;
  int err = 0;
  if (!rsrc) {
    f.fd = OpenRegular(path, write, &err);
    if (f.fd < 0 && any && write && writeRefused(err)) {
      write = false;
      f.fd = OpenRegular(path, false, &err);
    }
    if (f.fd < 0) return OSErrFromErrno(err);
  } else {
    std::string side = ForkPath(path);
    struct stat ss;
    if (lstat(side.c_str(), &ss) != 0) {
      if (errno != ENOENT) return OSErrFromErrno(errno);
      // No fork yet: an empty one for a writer, none for a reader.
      if (!write || any) return fnfErr;
      // Only an explicit request to write gets this far; fsCurPerm has already returned fnfErr.
      OSErr e = CreateSideFile(side, st.st_mode);
      if (e) return e;
    }
    f.fd = OpenRegular(side, write, &err);
    if (f.fd < 0 && any && write && writeRefused(err)) {
      write = false;
      f.fd = OpenRegular(side, false, &err);
    }
    if (f.fd < 0) return OSErrFromErrno(err);
    ForkLayout layout = Parse(f.fd);
    if (layout.state == Layout::Damaged) {
      close(f.fd);
      return ioErr;
    }
    // Readers take a Missing or NotLast file as it is; only a writer needs the fork to end the
    // file.
    if (write && layout.state != Layout::Good) {
      OSErr e = Rewrite(side, f.fd, layout);
      close(f.fd);
      if (e) return e;
      // The path is opened and parsed again because the rewrite moved the entries; offsets from
      // the earlier parse no longer hold.
      f.fd = OpenRegular(side, true, &err);
      if (f.fd < 0) return OSErrFromErrno(err);
      layout = Parse(f.fd);
      if (layout.state != Layout::Good) {
        close(f.fd);
        return ioErr;
      }
    }
    if (layout.state != Layout::Missing) {
      const Entry& e = layout.entries[layout.rsrc];
      f.base = e.offset;
      f.length = e.length;
      // The length is the third number of the entry, 8 bytes in. For the second entry that is 26 +
      // 12 + 8 = 46.
      f.lengthField = kHeaderSize + SInt64(layout.rsrc) * kEntrySize + 8;
    } else {
      // A side file with other entries only: an empty fork to read.
      struct stat fs;
      f.base = fstat(f.fd, &fs) == 0 ? fs.st_size : 0;
      f.length = 0;
    }
  }
  // Set last, since write may have been dropped to false at several points above.
  f.write = write;
  SInt16 ref = NewRef();
  Table().emplace(ref, f);
  *refNum = ref;
  return noErr;
}

}  // namespace

namespace files_internal {

// True if either fork is open: resource forks are entered under the identity of their data file.
bool IsOpen(const struct stat& st) {
  for (auto& [r, f] : Table())
    if (f.dev == st.st_dev && f.ino == st.st_ino) return true;
  return false;
}

// Anything that cannot be read as a resource fork counts as 0, with no error reported. NotLast is
// fine here, since nothing is written.
SInt32 ResourceForkLength(const std::string& dataPath) {
  int err = 0;
  int fd = OpenRegular(ForkPath(dataPath), false, &err);
  if (fd < 0) return 0;
  ForkLayout layout = Parse(fd);
  close(fd);
  if (layout.state != Layout::Good && layout.state != Layout::NotLast) return 0;
  SInt64 n = layout.entries[layout.rsrc].length;
  return n > INT32_MAX ? INT32_MAX : SInt32(n);
}

}  // namespace files_internal

OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
  return OpenFork(spec, permission, refNum, false);
}

OSErr FSpOpenRF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
  return OpenFork(spec, permission, refNum, true);
}

// Reads from the mark and advances it by what was read, even on an error. With 10 bytes in the
// fork and the mark at 8, a request for 5 yields 2 bytes, count 2, mark 10 and eofErr.
OSErr FSRead(SInt16 refNum, SInt32* count, void* buffer) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!count || *count < 0 || (!buffer && *count > 0)) return paramErr;
  SInt64 want = *count;
  SInt64 avail = ForkEOF(*f) - f->mark;
  SInt64 n = avail < 0 ? 0 : (want < avail ? want : avail);
  auto* p = static_cast<unsigned char*>(buffer);
  SInt64 done = 0;
  while (done < n) {
    ssize_t r = pread(f->fd, p + done, size_t(n - done), off_t(f->base + f->mark + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *count = SInt32(done);
      f->mark += done;
      return ioErr;
    }
    if (r == 0) break;  // the file shrank under us
    done += r;
  }
  f->mark += done;
  *count = SInt32(done);
  // A request for 0 bytes at the end of the fork is still noErr.
  return done < want ? eofErr : noErr;
}

// On a failure part way, count and mark reflect the bytes that were written, and the caller still
// gets the error.
OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffer) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!count || *count < 0 || (!buffer && *count > 0)) return paramErr;
  if (!f->write) {
    *count = 0;
    return wrPermErr;
  }
  SInt64 want = *count;
  if (f->mark + want > INT32_MAX) {
    *count = 0;
    return dskFulErr;  // beyond what a 32-bit position can name
  }
  bool full = false;
  // A negative g_testDiskFree means no limit. Otherwise the write is cut to what is left and
  // reported as a full disk: with 3 left, a request for 5 writes 3 and returns the error for
  // ENOSPC.
  if (g_testDiskFree >= 0 && want > g_testDiskFree) {
    want = g_testDiskFree;
    full = true;
  }
  size_t written = 0;
  int e = WriteAll(f->fd, buffer, size_t(want), f->base + f->mark, &written);
  if (g_testDiskFree >= 0) g_testDiskFree -= SInt64(written);
  if (full && !e) e = ENOSPC;
  f->mark += SInt64(written);
  *count = SInt32(written);
  // Only a write past the old end changes the length. It is recorded even after a partial write,
  // or the bytes that got through would lie outside the fork.
  if (f->rsrc && f->mark > f->length) {
    OSErr r = RecordLength(*f, f->mark);
    // An earlier write error takes precedence over a failure to record the length.
    if (!e && r) return r;
  }
  return e ? OSErrFromErrno(e) : noErr;
}

// Positions are worked out in 64 bits, so adding the offset cannot overflow. A negative result
// leaves the mark where it was; one past the end moves it to the end and returns eofErr. In a fork
// of 100 bytes, fsFromLEOF with -10 gives 90, and fsFromStart with 120 gives mark 100 and eofErr.
OSErr SetFPos(SInt16 refNum, SInt16 posMode, SInt32 posOffset) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  SInt64 eof = ForkEOF(*f);
  SInt64 pos;
  switch (posMode) {
    // posOffset is ignored in this mode.
    case fsAtMark: pos = f->mark; break;
    case fsFromStart: pos = posOffset; break;
    case fsFromLEOF: pos = eof + posOffset; break;
    case fsFromMark: pos = f->mark + posOffset; break;
    default: return paramErr;
  }
  if (pos < 0) return posErr;
  if (pos > eof) {
    f->mark = eof;
    return eofErr;
  }
  f->mark = pos;
  return noErr;
}

OSErr GetFPos(SInt16 refNum, SInt32* filePos) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!filePos) return paramErr;
  *filePos = SInt32(f->mark);
  return noErr;
}

OSErr GetEOF(SInt16 refNum, SInt32* logEOF) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!logEOF) return paramErr;
  SInt64 eof = ForkEOF(*f);
  *logEOF = eof > INT32_MAX ? INT32_MAX : SInt32(eof);
  return noErr;
}

// Cuts or extends the fork; an extension reads as zeros.
OSErr SetEOF(SInt16 refNum, SInt32 logEOF) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  if (logEOF < 0) return paramErr;
  if (!f->write) return wrPermErr;
  // Cutting the whole file at base + logEOF is possible only because a writable resource fork is
  // the last entry; anything after it would be lost.
  if (ftruncate(f->fd, off_t(f->base + logEOF)) != 0) return OSErrFromErrno(errno);
  if (f->rsrc) {
    OSErr e = RecordLength(*f, logEOF);
    if (e) return e;
  }
  // A mark beyond the new end is pulled back to it; growing the fork leaves the mark alone.
  if (f->mark > logEOF) f->mark = logEOF;
  return noErr;
}

OSErr FSClose(SInt16 refNum) {
  auto it = Table().find(refNum);
  if (it == Table().end()) return rfNumErr;
  int r = close(it->second.fd);
  // The entry goes whatever close returned, so the refnum is dead even after ioErr and must not be
  // closed again.
  Table().erase(it);
  return r == 0 ? noErr : ioErr;
}

// A vRefNum of 0 covers all volumes. One failure does not stop the rest from being synced; the
// first error is the one returned.
OSErr FlushVol(ConstStr255Param, SInt16 vRefNum) {
  if (vRefNum != 0 && !VolumeByRef(vRefNum)) return nsvErr;
  OSErr result = noErr;
  for (auto& [r, f] : Table()) {
    if (!f.write || (vRefNum != 0 && f.spec.vRefNum != vRefNum)) continue;
    if (fsync(f.fd) != 0 && result == noErr) result = OSErrFromErrno(errno);
  }
  return result;
}

OSErr GetFileSpecOfRefNum(SInt16 refNum, FSSpec* spec) {
  OpenFile* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!spec) return paramErr;
  *spec = f->spec;
  return noErr;
}

// Describes one open fork, chosen by a positive ioFCBIndx or otherwise by ioRefNum. To list all of
// them, count the index up from 1 until fnOpnErr. The order is that of the refnums, so opening or
// closing forks during such a walk can shift the indexes.
OSErr PBGetFCBInfoSync(FCBPBPtr pb) {
  if (!pb) return paramErr;
  OpenFile* f = nullptr;
  SInt16 ref = pb->ioRefNum;
  if (pb->ioFCBIndx > 0) {
    int i = 0;
    for (auto& [r, of] : Table())
      if (++i == pb->ioFCBIndx) {
        f = &of;
        ref = r;
        break;
      }
    if (!f) return pb->ioResult = fnOpnErr;
  } else {
    f = Find(ref);
    if (!f) return pb->ioResult = rfNumErr;
  }
  pb->ioRefNum = ref;
  // One byte more than the length, for the length byte that starts a Pascal string; the caller's
  // buffer must have room for both.
  if (pb->ioNamePtr) std::memcpy(pb->ioNamePtr, f->spec.name.pascal(), size_t(f->spec.name.length()) + 1);
  pb->ioVRefNum = f->spec.vRefNum;
  pb->ioFCBVRefNum = f->spec.vRefNum;
  pb->ioFCBParID = f->spec.parID;
  SInt64 eof = ForkEOF(*f);
  pb->ioFCBEOF = eof > INT32_MAX ? INT32_MAX : SInt32(eof);
  pb->ioFCBCrPs = SInt32(f->mark);
  pb->ioFCBFlags = UInt16((f->write ? 0x0100 : 0) | (f->rsrc ? 0x0200 : 0));
  return pb->ioResult = noErr;
}

// Reads the whole fork without a refnum. An absent side file, a missing entry and an empty fork
// all give fnfErr, while a damaged or oversized one gives ioErr. out is empty after any failure.
OSErr ReadResourceFork(const std::string& dataPath, std::vector<UInt8>* out) {
  out->clear();
  int err = 0;
  int fd = OpenRegular(ForkPath(dataPath), false, &err);
  if (fd < 0) return err == ENOENT ? fnfErr : OSErrFromErrno(err);
  ForkLayout layout = Parse(fd);
  OSErr e = noErr;
  if (layout.state == Layout::Damaged) e = ioErr;
  else if (layout.state == Layout::Missing || layout.entries[layout.rsrc].length == 0) e = fnfErr;
  else if (layout.entries[layout.rsrc].length > kMaxRewrite) e = ioErr;
  if (e == noErr) {
    const Entry& r = layout.entries[layout.rsrc];
    out->resize(size_t(r.length));
    if (!ReadAll(fd, out->data(), out->size(), r.offset)) e = ioErr;
  }
  close(fd);
  if (e != noErr) out->clear();
  return e;
}

// Replaces the whole fork and keeps the side file's other entries. The new contents are built in
// memory in full before the file is touched.
OSErr WriteResourceFork(const std::string& dataPath, const std::vector<UInt8>& bytes) {
  if (SInt64(bytes.size()) > kMaxRewrite) return dskFulErr;
  const std::string side = ForkPath(dataPath);
  std::vector<unsigned char> old;
  ForkLayout layout;
  int err = 0;
  int fd = OpenRegular(side, false, &err);
  if (fd >= 0) {
    layout = Parse(fd);
    OSErr e = layout.state == Layout::Damaged ? ioErr : ReadSide(fd, &old);
    close(fd);
    if (e) return e;  // a side file we don't understand is left alone
  } else if (err == ENOENT) {
    // With no side file yet, a bare header with no entries stands in for the old one, and LaidOut
    // adds the resource entry. The fork then starts at 26 + 12 = 38.
    old.assign(size_t(kHeaderSize), 0);
    Put32(old.data(), kAppleDoubleMagic);
    Put32(old.data() + 4, kAppleDoubleVersion);
    layout.state = Layout::Missing;
  } else {
    return OSErrFromErrno(err);
  }
  const std::vector<unsigned char> out = LaidOut(old, layout, &bytes);
  return ReplaceFileContents(side, out.data(), out.size());
}
