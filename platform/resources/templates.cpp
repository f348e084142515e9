#include "platform/resources/templates.h"

#include <algorithm>

#include "platform/bytereader.h"
#include "platform/memory/memory.h"

namespace {

// The bytes of a handle, read big-endian with every read checked.
struct Reader : ByteReader {
  explicit Reader(Handle h) {
    if (h && *h && GetHandleSize(h) > 0) {
      p = reinterpret_cast<const UInt8*>(*h);
      n = size_t(GetHandleSize(h));
    }
  }
  void align() {
    if ((pos & 1) && pos < n) ++pos;
  }
};

}  // namespace

bool ParseMenuTemplate(Handle h, MenuTemplate& out) {
  Reader r(h);
  out = MenuTemplate();
  out.menuID = r.s16();
  out.width = r.s16();
  out.height = r.s16();
  out.procID = r.s16();
  r.skip(2);
  out.enableFlags = r.u32();
  out.enabled = out.enableFlags & 1;
  r.pstr(out.title);
  if (!r.ok) return false;
  // Items until a zero length byte; each item is text and four bytes.
  for (;;) {
    if (!r.need(1)) return false;
    if (*r.here() == 0) break;
    MenuItemTemplate it;
    r.pstr(it.text);
    it.icon = r.u8();
    it.key = r.u8();
    it.mark = r.u8();
    it.style = r.u8();
    if (!r.ok) return false;
    size_t n = out.items.size() + 1;
    it.enabled = n > 31 || (out.enableFlags >> n) & 1;
    if (it.key == 0x1B) it.submenu = it.mark;
    out.items.push_back(it);
  }
  return true;
}

bool ParseDialogTemplate(Handle h, DialogTemplate& out) {
  Reader r(h);
  out = DialogTemplate();
  out.bounds = r.rect();
  out.procID = r.s16();
  out.visible = r.u8() != 0;
  r.skip(1);
  out.goAway = r.u8() != 0;
  r.skip(1);
  out.refCon = SInt32(r.u32());
  out.itemsID = r.s16();
  r.pstr(out.title);
  if (!r.ok) return false;
  r.align();
  if (r.left() >= 2) out.position = r.u16();
  return r.ok;
}

bool ParseAlertTemplate(Handle h, AlertTemplate& out) {
  Reader r(h);
  out = AlertTemplate();
  out.bounds = r.rect();
  out.itemsID = r.s16();
  out.stages = r.u16();
  if (!r.ok) return false;
  // One nibble per stage, the first stage lowest: bit 3 the default item
  // (off item 1, on item 2), bit 2 drawn, bits 0-1 the number of beeps.
  for (int i = 0; i < 4; ++i) {
    int nib = (out.stages >> (4 * i)) & 0xF;
    out.stage[i].defaultItem = SInt16((nib & 8) ? 2 : 1);
    out.stage[i].drawn = (nib & 4) != 0;
    out.stage[i].sound = SInt16(nib & 3);
  }
  if (r.left() >= 2) out.position = r.u16();
  return r.ok;
}

bool ParseItemListTemplate(Handle h, ItemListTemplate& out) {
  Reader r(h);
  out.items.clear();
  int count = r.s16() + 1;
  if (!r.ok || count < 0) return false;
  // Each item takes at least 14 bytes: a count larger than that allows is damage.
  if (size_t(count) > r.left() / 14) return false;
  out.items.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    ItemTemplate it;
    r.skip(4);
    it.bounds = r.rect();
    UInt8 kind = r.u8();
    it.type = kind & 0x7F;
    it.enabled = (kind & itemDisable) == 0;
    UInt8 len = r.u8();
    if (!r.need(len)) return false;
    size_t dataStart = r.pos;
    switch (it.type) {
      case ctrlItem + btnCtrl:
      case ctrlItem + chkCtrl:
      case ctrlItem + radCtrl:
      case statText:
      case editText:
        it.text.assign(std::string_view(reinterpret_cast<const char*>(r.here()), len));
        break;
      case ctrlItem + resCtrl:
      case iconItem:
      case picItem:
        if (len < 2) return false;
        it.resID = r.s16();
        break;
      default:
        break;  // user items and unknown kinds carry no data we read
    }
    r.seek(dataStart + len);
    if ((len & 1) && !r.atEnd()) r.skip(1);  // the last item's pad byte may be missing
    if (!r.ok) return false;
    out.items.push_back(it);
  }
  return true;
}

bool ParseControlTemplate(Handle h, ControlTemplate& out) {
  Reader r(h);
  out = ControlTemplate();
  out.bounds = r.rect();
  out.value = r.s16();
  out.visible = r.u8() != 0;
  r.skip(1);
  out.max = r.s16();
  out.min = r.s16();
  out.procID = r.s16();
  out.refCon = SInt32(r.u32());
  r.pstr(out.title);
  return r.ok;
}

bool ParseStringList(Handle h, StringList& out) {
  Reader r(h);
  out.strings.clear();
  int count = r.u16();
  if (!r.ok || size_t(count) > r.left()) return false;
  out.strings.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    Str255 s;
    r.pstr(s);
    if (!r.ok) return false;
    out.strings.push_back(s);
  }
  return true;
}

bool ParseCursor(Handle h, Cursor& out) {
  Reader r(h);
  out = Cursor();
  for (UInt16& row : out.data.row) row = r.u16();
  for (UInt16& row : out.mask.row) row = r.u16();
  out.hotSpot.v = r.s16();
  out.hotSpot.h = r.s16();
  if (!r.ok) return false;
  out.hotSpot.v = std::clamp<SInt16>(out.hotSpot.v, 0, 15);
  out.hotSpot.h = std::clamp<SInt16>(out.hotSpot.h, 0, 15);
  return true;
}

bool ParseColorTable(Handle h, ColorTable& out) {
  Reader r(h);
  out = ColorTable();
  // The stored seed belongs to whoever wrote the table: copies match indices
  // by seed, so a table read in gets a seed of this run.
  r.u32();
  out.ctSeed = GetCTSeed();
  out.ctFlags = SInt16(r.u16());
  int count = r.s16() + 1;
  if (!r.ok || count < 1 || count > 256) return false;
  if (r.left() < size_t(count) * 8) return false;
  ColorSpec specs[256];
  bool seen[256] = {};
  bool byValue = (UInt16(out.ctFlags) & 0x8000) == 0;
  for (int i = 0; i < count; ++i) {
    specs[i].value = r.s16();
    specs[i].rgb.red = r.u16();
    specs[i].rgb.green = r.u16();
    specs[i].rgb.blue = r.u16();
    int v = specs[i].value;
    if (v < 0 || v >= count || seen[v]) byValue = false;
    else seen[v] = true;
  }
  out.ctSize = SInt16(count - 1);
  for (int i = 0; i < count; ++i) {
    int at = byValue ? specs[i].value : i;
    out.ctTable[at] = specs[i];
    out.ctTable[at].value = SInt16(at);
  }
  return true;
}

bool ParseSound(Handle h, SoundSamples& out) {
  Reader r(h);
  out = SoundSamples();
  int format = r.s16();
  if (format == 1) {
    int mods = r.s16();
    if (!r.ok || mods < 0) return false;
    r.skip(size_t(mods) * 6);
  } else if (format == 2) {
    r.skip(2);  // reference count
  } else {
    return false;
  }
  int cmds = r.s16();
  if (!r.ok || cmds < 1) return false;
  // The first command that plays a buffer names the header by its offset.
  size_t header = 0;
  bool found = false;
  for (int i = 0; i < cmds && !found; ++i) {
    UInt16 cmd = r.u16();
    r.skip(2);
    UInt32 param2 = r.u32();
    if (!r.ok) return false;
    UInt16 op = cmd & 0x7FFF;
    if ((cmd & 0x8000) && (op == 80 || op == 81)) {  // soundCmd, bufferCmd
      header = param2;
      found = true;
    }
  }
  if (!found) return false;
  r.seek(header);
  UInt32 samplePtr = r.u32();
  UInt32 length = r.u32();
  UInt32 rate = r.u32();
  r.skip(8);  // loop points
  UInt8 encode = r.u8();
  r.skip(1);  // base note
  if (!r.ok || encode != 0 || samplePtr != 0) return false;
  if (!r.need(length)) return false;
  out.rate = double(rate) / 65536.0;
  out.samples.assign(r.here(), r.here() + length);
  return out.rate > 0;
}
