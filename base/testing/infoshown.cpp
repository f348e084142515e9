#include "base/testing/infoshown.h"

#include <vector>

#include "base/infowindow.h"
#include "base/messages.h"
#include "base/ports.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

std::vector<UInt32> infopixels() {
  Rect r;
  Getwindowrect(Infowindow, r);
  PixMapHandle pm = QDScreenPixMap();
  std::vector<UInt32> px;
  for (SInt16 y = r.top; y < r.bottom; ++y) {
    const auto* row = reinterpret_cast<const UInt32*>((**pm).baseAddr + SInt64(y) * ((**pm).rowBytes & 0x3FFFFFFF));
    px.insert(px.end(), row + r.left, row + r.right);
  }
  return px;
}

}  // namespace

bool Infowindowshows(const Str255& text) {
  const std::vector<UInt32> shown = infopixels();
  Showmessage(text);
  return infopixels() == shown;
}
