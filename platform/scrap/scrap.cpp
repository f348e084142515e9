/*
 * Keeps one process-wide list of flavours and mirrors its text to the desktop's clipboard and to
 * TextEdit's scrap. A ScrapRef is only a generation number in pointer form: clearing the scrap or
 * taking in new desktop text raises the generation, and calls with an older reference then fail.
 * The last desktop text set or seen is remembered, and comparing it with the clipboard is how
 * outside changes are noticed. A writer therefore clears first, then gets a reference, then puts
 * its flavours.
 */
#include "platform/scrap/scrap.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/memory/memory.h"
#include "platform/pstring.h"
#include "platform/textedit/textedit.h"

namespace {

struct Flavor {
  ScrapFlavorType type = 0;
  ScrapFlavorFlags flags = 0;
  std::vector<UInt8> data;
};

struct Scrap {
  std::vector<Flavor> flavors;
  // Starts at 1 because 0 would make a null reference, which current() refuses.
  uintptr_t generation = 1;
  SInt32 changeCount = 0;
  // The desktop's text as we last set or saw it; none before the first look.
  std::optional<std::string> desktopSeen;
};

Scrap& scrap() {
  static Scrap s;
  return s;
}

ScrapRef refOf(uintptr_t generation) { return reinterpret_cast<ScrapRef>(generation); }

// The reference is compared as a number and never dereferenced.
bool current(ScrapRef ref) { return ref && reinterpret_cast<uintptr_t>(ref) == scrap().generation; }

// The pointer leads into the vector, so it is good only until flavours are next added or cleared.
Flavor* find(ScrapFlavorType type) {
  for (Flavor& f : scrap().flavors)
    if (f.type == type) return &f;
  return nullptr;
}

// The desktop's clipboard holds text as a text file does: UTF-8 with LF.
std::string toDesktop(const UInt8* text, size_t n) {
  return TextToDisk(std::string_view(reinterpret_cast<const char*>(text), n));
}

std::vector<UInt8> fromDesktop(const std::string& utf8) {
  const std::string mac = TextFromDisk(utf8);
  return std::vector<UInt8>(mac.begin(), mac.end());
}

void changed() {
  Scrap& s = scrap();
  ++s.changeCount;
}

// Remembering the text keeps the next sync from taking the program's own text for a change made
// elsewhere.
void setDesktop(const std::string& utf8) {
  CurrentFrontEnd()->setClipboardText(utf8);
  scrap().desktopSeen = utf8;
}

// Text longer than teMaxLength is cut to it. The size is checked after the resize, so a failed one
// never leads to a copy past the block.
void putTEScrap(const std::vector<UInt8>& text) {
  const SInt32 n = SInt32(std::min<size_t>(text.size(), size_t(teMaxLength)));
  Handle h = TEScrapHandle();
  if (!h) return;
  SetHandleSize(h, n);
  if (MemError() != noErr || GetHandleSize(h) != n) return;
  if (n) std::memcpy(*h, text.data(), size_t(n));
}

}  // namespace

bool SyncScrapWithDesktop() {
  Scrap& s = scrap();
  const std::string now = CurrentFrontEnd()->clipboardText();
  if (s.desktopSeen && *s.desktopSeen == now) return false;
  const bool first = !s.desktopSeen;
  // Recorded before the early return below, so that an empty first look also counts as a look and
  // later text is seen as a change.
  s.desktopSeen = now;
  // An empty desktop clipboard at the first look leaves the scrap as it is.
  if (first && now.empty()) return false;
  // Replaces the whole scrap, pictures included, and makes earlier references stale. If the
  // desktop has become empty, the scrap ends up empty too, but TextEdit's scrap keeps its text.
  s.flavors.clear();
  ++s.generation;
  if (!now.empty()) {
    Flavor f;
    f.type = kScrapFlavorTypeText;
    f.data = fromDesktop(now);
    putTEScrap(f.data);
    s.flavors.push_back(std::move(f));
  }
  changed();
  return true;
}

OSStatus ClearCurrentScrap() {
  Scrap& s = scrap();
  s.flavors.clear();
  ++s.generation;
  // Without this the next GetCurrentScrap could find the old desktop text and bring it back.
  setDesktop("");
  changed();
  return noErr;
}

OSStatus GetCurrentScrap(ScrapRef* ref) {
  if (!ref) return paramErr;
  // Must come before the reference is made: a sync can raise the generation, and a reference made
  // earlier would already be stale.
  SyncScrapWithDesktop();
  *ref = refOf(scrap().generation);
  return noErr;
}

OSStatus PutScrapFlavor(ScrapRef ref, ScrapFlavorType type, ScrapFlavorFlags flags, Size size, const void* data) {
  if (!current(ref)) return badScrapRefErr;
  if (size < 0) return illegalScrapFlavorSizeErr;
  if (!data && size > 0) return nilScrapFlavorDataErr;
  // Checked before anything is written, so a refused duplicate leaves TextEdit's scrap and the
  // desktop alone.
  if (find(type)) return duplicateScrapFlavorErr;
  Flavor f;
  f.type = type;
  f.flags = flags;
  const auto* p = static_cast<const UInt8*>(data);
  if (size > 0) f.data.assign(p, p + size);
  // Both copies are made before f is moved into the list, which empties f.data. Sender-only text
  // still reaches TextEdit's scrap.
  if (type == kScrapFlavorTypeText) {
    putTEScrap(f.data);
    if (!(flags & kScrapFlavorMaskSenderOnly)) setDesktop(toDesktop(f.data.data(), f.data.size()));
  }
  scrap().flavors.push_back(std::move(f));
  changed();
  return noErr;
}

OSStatus GetScrapFlavorFlags(ScrapRef ref, ScrapFlavorType type, ScrapFlavorFlags* flags) {
  if (!current(ref)) return badScrapRefErr;
  if (!flags) return paramErr;
  const Flavor* f = find(type);
  if (!f) return scrapFlavorNotFoundErr;
  *flags = f->flags;
  return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef ref, ScrapFlavorType type, Size* byteCount) {
  if (!current(ref)) return badScrapRefErr;
  if (!byteCount) return paramErr;
  const Flavor* f = find(type);
  if (!f) return scrapFlavorNotFoundErr;
  *byteCount = Size(f->data.size());
  return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef ref, ScrapFlavorType type, Size* byteCount, void* destination) {
  if (!current(ref)) return badScrapRefErr;
  if (!byteCount || *byteCount < 0) return paramErr;
  const Flavor* f = find(type);
  if (!f) return scrapFlavorNotFoundErr;
  // Room for 10 bytes of a 300-byte flavour copies 10 and reports 10. With no bytes to copy, a
  // null destination is accepted.
  const size_t n = std::min<size_t>(size_t(*byteCount), f->data.size());
  if (n && !destination) return nilScrapFlavorDataErr;
  if (n) std::memcpy(destination, f->data.data(), n);
  *byteCount = Size(n);
  return noErr;
}

OSStatus GetScrapFlavorCount(ScrapRef ref, UInt32* infoCount) {
  if (!current(ref)) return badScrapRefErr;
  if (!infoCount) return paramErr;
  *infoCount = UInt32(scrap().flavors.size());
  return noErr;
}

OSStatus GetScrapFlavorInfoList(ScrapRef ref, UInt32* infoCount, ScrapFlavorInfo info[]) {
  if (!current(ref)) return badScrapRefErr;
  if (!infoCount || (*infoCount && !info)) return paramErr;
  const auto& all = scrap().flavors;
  const UInt32 n = std::min<UInt32>(*infoCount, UInt32(all.size()));
  for (UInt32 i = 0; i < n; ++i) info[i] = ScrapFlavorInfo{all[i].type, all[i].flags};
  *infoCount = n;
  return noErr;
}

SInt32 GetScrapChangeCount() { return scrap().changeCount; }

OSErr LoadScrap() { return noErr; }
OSErr UnloadScrap() { return noErr; }

OSErr TEScrapFromCurrentScrap() {
  SyncScrapWithDesktop();
  // Looked up after the sync, which may have replaced the flavours. Without text, TextEdit's scrap
  // is left as it was.
  const Flavor* f = find(kScrapFlavorTypeText);
  if (!f) return noTypeErr;
  putTEScrap(f->data);
  return noErr;
}

OSErr CurrentScrapFromTEScrap() {
  Handle h = TEScrapHandle();
  const SInt32 n = TEGetScrapLength();
  if (!h || n < 0) return noScrapErr;
  // Copied first: ClearCurrentScrap would not touch TextEdit's scrap, but PutScrapFlavor refills it.
  std::vector<UInt8> text(reinterpret_cast<const UInt8*>(*h), reinterpret_cast<const UInt8*>(*h) + n);
  // Clearing drops the other flavours as well and makes old references stale, so a fresh one is
  // fetched before the put.
  ClearCurrentScrap();
  ScrapRef ref;
  GetCurrentScrap(&ref);
  return OSErr(PutScrapFlavor(ref, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(text.size()), text.data()));
}
