/*
 * Stores a browse window's thumbnail table in a companion file and restores it when the image is
 * opened again. Savebrowsedata packs the Browseorvh records, their count and the path of
 * BrFolderSpec into a block of fixed size; Loadbrowsedata checks the size, unpacks the block and
 * ties the records to the folder as found now and to the new window. The failure exits of loading
 * leave Numbrrecords at 0, which stands for no usable thumbnails.
 */
#include "text/browse.h"

#include <algorithm>
#include <cstring>

#include "base/fspecs.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/textservices.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/browserecords.h"
#include "platform/bytereader.h"
#include "text/logcontext.h"

namespace {

// What the 256-byte path field leaves for characters after its two leading 32-bit words.
constexpr SInt32 kPathChars = 248;

// Numbers are stored low byte first whatever the machine's own order: a count of 3 becomes the
// bytes 3, 0. The cast to unsigned makes the shift of a negative value plain bit movement.
void put16(std::vector<UInt8>& b, size_t at, SInt16 v) {
  b[at] = UInt8(UInt16(v));
  b[at + 1] = UInt8(UInt16(v) >> 8);
}
void put32(std::vector<UInt8>& b, size_t at, SInt32 v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = UInt8(UInt32(v) >> (8 * i));
}
SInt16 get16(const UInt8* p) { return SInt16(UInt16(p[0] | (p[1] << 8))); }
// Each byte is widened to UInt32 before its shift; as a plain int, a top byte of 128 or more would
// be shifted into the sign bit.
SInt32 get32(const UInt8* p) { return SInt32(UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24); }

void readerror(const Str63& name, const char* tail) {
  Messagestr = "Error reading data from file\r";
  Messagestr += Str255(name);
  Messagestr += tail;
  Putmessage(Messagestr);
}

}  // namespace

Str63 Browsedataname(const Str63& imagename) {
  const std::string_view n = imagename.view();
  const size_t q = n.find('"');
  Str255 name = "Data ";
  // The quote itself is kept: Browse in "Scans" gives Data "Scans", the beginning by which the
  // batch conversion knows such files. A name without a quote gives just "Data ".
  if (q != std::string_view::npos) name += Str255(n.substr(q));
  return Str63(name.view().substr(0, 63));
}

std::vector<UInt8> Packbrowsedata(const Str255& path) {
  // Filled with zeros, so the unused ends of the path and name fields have a fixed content.
  std::vector<UInt8> b(size_t(kBrowseFileSize), 0);
  put32(b, 0, 255);
  put32(b, 4, SInt32(path.length()));
  const std::string_view p = path.view().substr(0, kPathChars);
  std::memcpy(b.data() + 8, p.data(), p.size());
  put16(b, 256, Numbrrecords);
  // The whole table is written, not only the counted records, which keeps the file size constant.
  // Record i starts at 258 + 92 * i, so record 2 is at 442. MaxBrowseRecords has to agree with
  // kBrowseRecordBytes, or the writes would not fit the buffer.
  for (SInt32 i = 0; i < MaxBrowseRecords; ++i) {
    const Browserec& r = Browseorvh[size_t(i)];
    const size_t at = size_t(258 + i * kBrowseRecordSize);
    put16(b, at, r.Windowid);
    put16(b, at + 2, r.Slice);
    put16(b, at + 4, r.R.top);
    put16(b, at + 6, r.R.left);
    put16(b, at + 8, r.R.bottom);
    put16(b, at + 10, r.R.right);
    put16(b, at + 12, r.Fspec.vRefNum);
    put32(b, at + 14, r.Fspec.parID);
    const std::string_view name = r.Fspec.name.view().substr(0, 63);
    // The name is a length byte and 63 characters, offsets 18 to 81; the flag at 82 and nine extra
    // bytes from 83 complete the 92. Unpackbrowsedata reads the same offsets, so a change here
    // needs one there.
    b[at + 18] = UInt8(name.size());
    std::memcpy(b.data() + at + 19, name.data(), name.size());
    b[at + 82] = r.Ignore ? 1 : 0;
    std::memcpy(b.data() + at + 83, r.Extra, 9);
  }
  return b;
}

bool Unpackbrowsedata(const UInt8* bytes, size_t size, Str255& path) {
  // The count is cleared first and set only after the last record is read, so a refused file never
  // leaves a count behind.
  Numbrrecords = 0;
  path = Str255();
  if (!bytes || size != size_t(kBrowseFileSize)) return false;
  // Neither the stored count nor the path length is trusted.
  const SInt32 length = std::clamp<SInt32>(get32(bytes + 4), 0, kPathChars);
  path = Str255(std::string_view(reinterpret_cast<const char*>(bytes + 8), size_t(length)));
  const SInt16 count = get16(bytes + 256);
  if (count < 0 || count > MaxBrowseRecords) return false;
  for (SInt32 i = 0; i < MaxBrowseRecords; ++i) {
    const UInt8* r = bytes + 258 + i * kBrowseRecordSize;
    Browserec& b = Browseorvh[size_t(i)];
    b.Windowid = get16(r);
    b.Slice = get16(r + 2);
    // MakeRect takes top, left, bottom, right, the order in which the fields are stored.
    b.R = MakeRect(get16(r + 4), get16(r + 6), get16(r + 8), get16(r + 10));
    b.Fspec.vRefNum = get16(r + 12);
    b.Fspec.parID = get32(r + 14);
    // A damaged length byte can say up to 255; the limit of 63 keeps the name from running into
    // the flag and the extra bytes.
    const size_t n = std::min<size_t>(r[18], 63);
    b.Fspec.name = Str63(std::string_view(reinterpret_cast<const char*>(r + 19), n));
    b.Ignore = r[82] != 0;
    std::memcpy(b.Extra, r + 83, 9);
  }
  Numbrrecords = count;
  return true;
}

void Savebrowsedata(const FSSpec& image) {
  const FSSpec data = Replacename(image, Str255(Browsedataname(image.name)));
  const Str255 path = Colonpathname(BrFolderSpec, true);
  const std::vector<UInt8> bytes = Packbrowsedata(path);
  // Written through a temporary file, so a failure leaves an older file whole.
  Err = FSpReplaceFile(data, bytes.data(), bytes.size(), Vireziz, FOUR_CHAR("Data"));
  if (Checkio(Err)) return;
  Str255 line = "Data for ";
  line += Long2str(Numbrrecords);
  line += " images saved\r\r";
  line += Fullpathname(BrFolderSpec, true);
  Showmessage(line);
}

void Loadbrowsedata(const FSSpec& image) {
  const FSSpec data = Replacename(image, Str255(Browsedataname(image.name)));
  SInt16 ref = 0;
  if (FSpOpenDF(&data, fsRdPerm, &ref) != noErr) {
    Numbrrecords = 0;
    Messagestr = "Loading images from this browse window will not be possible as the browse data ";
    Messagestr += "file is not in the folder\r\"";
    Messagestr += Folderof(image);
    Messagestr += "\".";
    Putmessage(Messagestr);
    return;
  }
  SInt32 length = 0;
  GetEOF(ref, &length);
  // The size is checked before anything is read, since only a file of exactly this length can hold
  // the table.
  if (length != kBrowseFileSize) {
    FSClose(ref);
    Numbrrecords = 0;
    readerror(data.name, ".\rLoading images from this browse window will not be possible.");
    return;
  }
  std::vector<UInt8> bytes(static_cast<size_t>(kBrowseFileSize));
  SInt32 count = kBrowseFileSize;
  const OSErr e = FSRead(ref, &count, bytes.data());
  FSClose(ref);
  Str255 path;
  // FSRead puts the number of bytes it really read into count, so a short read is caught here too.
  if (e != noErr || count != kBrowseFileSize) {
    Numbrrecords = 0;
    Str255 tail = ".  (err = ";
    tail += Long2str(e);
    tail += ")";
    readerror(data.name, tail.str().c_str());
    return;
  }
  if (!Unpackbrowsedata(bytes.data(), bytes.size(), path)) {
    readerror(data.name, ".\rLoading images from this browse window will not be possible.");
    return;
  }
  if (Numbrrecords > 0) {
    // Re-bound to the folder of the stored path on this machine.
    const Browserec last = Browseorvh[size_t(Numbrrecords - 1)];
    FSSpec folder;
    Err = FSMakeFSSpec(0, 0, path, &folder);
    // The spec is built for a file inside the folder, so its parID is the folder's own id. That is
    // the value the records need for their files.
    if (Err == noErr) BrFolderSpec = Makefspecinfolder(Str255(last.Fspec.name), folder);
    if (Err != noErr || BrFolderSpec.vRefNum == 0) {
      Numbrrecords = 0;
      Putmessage("Loading images from this browse window will not be possible as the original image files cannot be located.");
      return;
    }
    const SInt16 id = SInt16(Info->PicID & 0xFFFF);
    // Only records with the window id of the last counted record are moved to the new window;
    // others in the table keep theirs. The comparison uses a copy of that record because the loop
    // overwrites its Windowid, and through a reference the records after it would no longer match.
    for (SInt32 i = 0; i < MaxBrowseRecords; ++i) {
      Browserec& r = Browseorvh[size_t(i)];
      if (r.Windowid != last.Windowid) continue;
      r.Windowid = id;
      r.Fspec.vRefNum = BrFolderSpec.vRefNum;
      r.Fspec.parID = BrFolderSpec.parID;
    }
  }
  Str255 line = "Data for ";
  line += Long2str(Numbrrecords);
  line += " images loaded\r\r";
  // The stored folder as the system names it where it is found, else as stored.
  FSSpec where;
  line += FSMakeFSSpec(0, 0, path, &where) == noErr ? Fullpathname(where, true) : path;
  Showmessage(line);
}
