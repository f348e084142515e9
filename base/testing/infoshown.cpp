/*
 * Judges what the Info window shows by comparing its screen pixels before and after a text is
 * drawn there as a message.
 */
#include "base/testing/infoshown.h"

#include <vector>

#include "base/infowindow.h"
#include "base/messages.h"
#include "base/ports.h"
#include "platform/quickdraw/quickdraw.h"

std::vector<std::uint32_t> Infowindowpixels() {
  Rect r;
  Getwindowrect(Infowindow, r);
  PixMapHandle pm = QDScreenPixMap();
  std::vector<std::uint32_t> px;
  for (SInt16 y = r.top; y < r.bottom; ++y) {
    // The mask keeps the two top bits of rowBytes out of the row length.
    const auto* row = reinterpret_cast<const UInt32*>((**pm).baseAddr + SInt64(y) * ((**pm).rowBytes & 0x3FFFFFFF));
    px.insert(px.end(), row + r.left, row + r.right);
  }
  return px;
}

bool Infowindowshows(const Str255& text) {
  // Must be taken first, since Showmessage draws over it.
  const std::vector<std::uint32_t> shown = Infowindowpixels();
  Showmessage(text);
  return Infowindowpixels() == shown;
}
