// Item lists made in code, for the layer's own dialogs (file dialogs,
// printing): the stored form the dialog manager reads, and the place of a
// dialog on the main screen.
#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/windows/windows.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/templates.h"

struct ItemListWriter {
  std::vector<UInt8> b{0, 0};
  int count = 0;
  void add(UInt8 type, const Rect& r, std::string_view data) {
    b.insert(b.end(), {0, 0, 0, 0});
    for (SInt16 v : {r.top, r.left, r.bottom, r.right}) b.insert(b.end(), {UInt8(UInt16(v) >> 8), UInt8(v)});
    const size_t n = std::min<size_t>(data.size(), 255);
    b.push_back(type);
    b.push_back(UInt8(n));
    b.insert(b.end(), data.begin(), data.begin() + std::ptrdiff_t(n));
    if (n & 1) b.push_back(0);
    ++count;
  }
  Handle handle() {
    b[0] = UInt8(UInt16(count - 1) >> 8);
    b[1] = UInt8(count - 1);
    Handle h = nullptr;
    PtrToHand(b.data(), &h, Size(b.size()));
    return h;
  }
};

// A dialog of w by h at location (global top left), or centred across and a
// third down the main screen when location is (-1, -1).
inline Rect Centreddialogrect(SInt16 w, SInt16 h, Point location) {
  Rect screen = (**QDScreenPixMap()).bounds;
  if (location.h >= 0 && location.v >= 0) return MakeRect(location.v, location.h, location.v + h, location.h + w);
  const SInt16 left = SInt16(std::max(0, (screen.right - screen.left - w) / 2));
  const SInt16 top = SInt16(std::max(GetMBarHeight() + 24, (screen.bottom - screen.top - h) / 3));
  return MakeRect(top, left, top + h, left + w);
}
