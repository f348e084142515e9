// OpenRgn / CloseRgn: while a region is open on a port, lines are kept as
// boundaries and framed shapes as areas; CloseRgn turns the boundaries into
// an area by the even-odd rule and combines everything by XOR.
#include <unordered_map>

#include "platform/quickdraw/shapes_internal.h"

namespace {

// The boundaries recorded so far on each port; the framed areas are XORed
// straight into the port's rgnSave.
std::unordered_map<const GrafPort*, std::vector<qdi::Seg>>& recordedLines() {
  static std::unordered_map<const GrafPort*, std::vector<qdi::Seg>> lines;
  return lines;
}

}  // namespace

namespace qdi {

bool RecordingRegion(GrafPort* port) { return port && port->rgnSave && *port->rgnSave; }

void RecordLine(GrafPort* port, Point from, Point to) {
  if (!RecordingRegion(port) || from == to) return;
  recordedLines()[port].push_back(Seg{from.h, from.v, to.h, to.v});
}

void RecordShape(GrafPort* port, const Region& area) {
  if (!RecordingRegion(port)) return;
  CombineRegions(R(port->rgnSave), area, R(port->rgnSave), RgnOp::Xor);
}

}  // namespace qdi

using namespace qdi;

void OpenRgn() {
  GrafPort* port = CurrentPort();
  // Opening again starts afresh.
  if (port->rgnSave) SetEmptyRgn(port->rgnSave);
  else port->rgnSave = NewRgn();
  recordedLines().erase(port);
}

void CloseRgn(RgnHandle dst) {
  GrafPort* port = CurrentPort();
  auto& all = recordedLines();
  if (!port->rgnSave) {
    if (dst) SetEmptyRgn(dst);
    return;
  }
  Region result;
  auto it = all.find(port);
  if (it != all.end()) {
    EvenOddRegion(it->second, result);
    all.erase(it);
  }
  CombineRegions(result, R(port->rgnSave), result, RgnOp::Xor);
  DisposeRgn(port->rgnSave);
  port->rgnSave = nullptr;
  if (dst) R(dst) = std::move(result);
}
