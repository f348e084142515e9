// The binary resource fork: a 16-byte header naming the data area and the
// map; the map holds the type list, one reference list per type and the
// name list. Read from untrusted files, so every field is checked.
#include <algorithm>
#include <map>

#include "platform/bytereader.h"
#include "platform/resources/resource_formats.h"

namespace {

constexpr OSErr kEofErr = -39;
constexpr OSErr kMapReadErr = -199;

void put16(std::vector<UInt8>& b, size_t at, UInt32 v) {
  b[at] = UInt8(v >> 8);
  b[at + 1] = UInt8(v);
}
void put32(std::vector<UInt8>& b, size_t at, UInt32 v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

constexpr size_t kHeaderSize = 16;
constexpr size_t kMapHeaderSize = 28;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kRefEntrySize = 12;
constexpr size_t kDataStart = 256;  // header plus the reserved system and application areas

}  // namespace

OSErr ParseResourceFork(const UInt8* bytes, size_t size, ResourceForkContents* out) {
  *out = ResourceForkContents();
  ByteReader head(bytes, size);
  const UInt64 dataOff = head.u32(), mapOff = head.u32(), dataLen = head.u32(), mapLen = head.u32();
  if (!head.ok) return kEofErr;
  if (dataOff + dataLen > size || mapOff + mapLen > size) return kEofErr;
  if (mapLen < kMapHeaderSize) return kMapReadErr;
  ByteReader map(bytes + mapOff, size_t(mapLen));
  ByteReader data(bytes + dataOff, size_t(dataLen));
  map.seek(22);
  out->fileAttrs = map.u16();
  const size_t typeListOff = map.u16(), nameListOff = map.u16();
  // The type list begins with its count less one; 0xFFFF means no types.
  if (nameListOff > mapLen) return kMapReadErr;
  map.seek(typeListOff);
  const int typeCount = SInt16(map.u16()) + 1;
  if (!map.ok || typeCount < 0 || !map.need(size_t(typeCount) * kTypeEntrySize)) return kMapReadErr;
  std::map<std::pair<ResType, SInt16>, bool> seen;
  UInt64 decoded = 0;
  for (int t = 0; t < typeCount; ++t) {
    map.seek(typeListOff + 2 + size_t(t) * kTypeEntrySize);
    const ResType type = map.u32();
    const int refCount = int(map.u16()) + 1;
    const size_t refOff = map.u16();
    if (refCount > 0x8000) return kMapReadErr;
    map.seek(typeListOff + refOff);
    if (!map.need(size_t(refCount) * kRefEntrySize)) return kMapReadErr;
    for (int r = 0; r < refCount; ++r) {
      ResourceRecord rec;
      rec.type = type;
      rec.id = map.s16();
      const UInt16 nameOff = map.u16();
      rec.attrs = map.u8();
      const size_t off = (size_t(map.u8()) << 16) | (size_t(map.u8()) << 8) | map.u8();
      map.skip(4);  // the handle, in memory only
      const size_t next = map.pos;
      if (nameOff != 0xFFFF) {
        Str255 name;
        map.seek(nameListOff + nameOff);
        map.pstr(name);
        if (!map.ok) return kMapReadErr;
        rec.name.assign(name.view());
        map.seek(next);
      }
      data.seek(off);
      const UInt32 len = data.u32();
      const UInt8* body = data.take(len);
      if (!body) return kMapReadErr;
      // A duplicate is unreachable by type and id; keep the first as lookups would.
      if (!seen.emplace(std::make_pair(rec.type, rec.id), true).second) continue;
      // Many references to one block would copy it once each: what is decoded
      // may not exceed the data area, so a small file can't ask for gigabytes.
      decoded += 4 + UInt64(len);
      if (decoded > dataLen) return kMapReadErr;
      rec.data.assign(body, body + len);
      out->resources.push_back(std::move(rec));
    }
  }
  return noErr;
}

bool BuildResourceFork(const ResourceForkContents& contents, std::vector<UInt8>* out) {
  // Group by type, keeping the first-seen order of types.
  std::vector<ResType> types;
  std::map<ResType, std::vector<const ResourceRecord*>> byType;
  for (const ResourceRecord& r : contents.resources) {
    auto& v = byType[r.type];
    if (v.empty()) types.push_back(r.type);
    v.push_back(&r);
  }
  if (types.size() > 0x8000) return false;

  std::vector<UInt8> dataArea;
  std::vector<UInt8> names;
  size_t typeListSize = 2 + types.size() * kTypeEntrySize;
  std::vector<UInt8> typeList(typeListSize);
  put16(typeList, 0, UInt32(types.size()) - 1);
  std::vector<UInt8> refLists;
  for (size_t t = 0; t < types.size(); ++t) {
    const auto& list = byType[types[t]];
    if (list.size() > 0x8000) return false;
    size_t refOff = typeListSize + refLists.size();
    if (refOff > 0xFFFF) return false;
    put32(typeList, 2 + t * kTypeEntrySize, types[t]);
    put16(typeList, 2 + t * kTypeEntrySize + 4, UInt32(list.size()) - 1);
    put16(typeList, 2 + t * kTypeEntrySize + 6, UInt32(refOff));
    for (const ResourceRecord* r : list) {
      size_t at = refLists.size();
      refLists.resize(at + kRefEntrySize);
      put16(refLists, at, UInt16(r->id));
      if (r->name.empty()) {
        put16(refLists, at + 2, 0xFFFF);
      } else {
        if (names.size() >= 0xFFFF || r->name.size() > 255) return false;
        put16(refLists, at + 2, UInt32(names.size()));
        names.push_back(UInt8(r->name.size()));
        names.insert(names.end(), r->name.begin(), r->name.end());
      }
      refLists[at + 4] = r->attrs & UInt8(~0x02);  // "changed" is never stored
      size_t off = dataArea.size();
      if (off > 0xFFFFFF || r->data.size() > 0x7FFFFFFF) return false;
      refLists[at + 5] = UInt8(off >> 16);
      refLists[at + 6] = UInt8(off >> 8);
      refLists[at + 7] = UInt8(off);
      dataArea.resize(off + 4);
      put32(dataArea, off, UInt32(r->data.size()));
      dataArea.insert(dataArea.end(), r->data.begin(), r->data.end());
    }
  }
  size_t nameListOff = kMapHeaderSize + typeListSize + refLists.size();
  if (nameListOff > 0xFFFF) return false;
  size_t mapLen = nameListOff + names.size();
  size_t mapOff = kDataStart + dataArea.size();
  if (mapOff + mapLen > 0xFFFFFFFFu) return false;

  std::vector<UInt8>& b = *out;
  b.assign(mapOff + mapLen, 0);
  put32(b, 0, UInt32(kDataStart));
  put32(b, 4, UInt32(mapOff));
  put32(b, 8, UInt32(dataArea.size()));
  put32(b, 12, UInt32(mapLen));
  std::copy(dataArea.begin(), dataArea.end(), b.begin() + kDataStart);
  std::copy(b.begin(), b.begin() + kHeaderSize, b.begin() + mapOff);  // the map's copy of the header
  put16(b, mapOff + 22, contents.fileAttrs);
  put16(b, mapOff + 24, UInt32(kMapHeaderSize));
  put16(b, mapOff + 26, UInt32(nameListOff));
  std::copy(typeList.begin(), typeList.end(), b.begin() + mapOff + kMapHeaderSize);
  std::copy(refLists.begin(), refLists.end(), b.begin() + mapOff + kMapHeaderSize + typeListSize);
  std::copy(names.begin(), names.end(), b.begin() + mapOff + nameListOff);
  return true;
}
