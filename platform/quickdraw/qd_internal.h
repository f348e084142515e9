// Shared plumbing of the graphics core; not for callers outside platform/.
#pragma once
#include <vector>

#include "platform/quickdraw/quickdraw.h"

namespace qdi {

// The current port, never null once the screen exists (a default port).
GrafPort* CurrentPort();

inline Region& R(RgnHandle h) { return **h; }

// Builds a normalised region from rows given top to bottom. Each call to
// addRow gives one row's spans as pairs [x0, x1) (any order, may overlap or
// touch: they are merged) for rows [top, bottom); rows must come in order of
// increasing top and must not overlap.
class RegionBuilder {
 public:
  void addRow(SInt32 top, SInt32 bottom, std::vector<SInt32>& spans);
  // Adds one row of already normalised spans.
  void addNormalizedRow(SInt32 top, SInt32 bottom, const SInt32* xs, UInt32 count);
  void finish(Region& out);
  // Builds into r's storage (emptied), so that a region rebuilt again and
  // again keeps its capacity.
  void reuse(Region& r);

 private:
  Region r_;
};

// Recomputes the bounding box and size fields after the bands changed.
void FinishRegion(Region& r);
void SetRegionRect(Region& r, SInt32 top, SInt32 left, SInt32 bottom, SInt32 right);
// dst = a op b for op in {union, sect, diff, xor}; dst may alias a or b.
enum class RgnOp { Union, Sect, Diff, Xor };
void CombineRegions(const Region& a, const Region& b, Region& dst, RgnOp op);
void OffsetRegion(Region& r, SInt32 dh, SInt32 dv);
// The same area: normalised regions are equal when their bands are.
bool SameRegion(const Region& a, const Region& b);
// Index of the band containing row y, or -1.
SInt32 FindBand(const Region& r, SInt32 y);

// Everything the port can draw on, in its local coordinates: port rectangle,
// visible region, clip region and the pixel map's bounds intersected.
void PortDrawableRegion(GrafPort* port, Region& out);

// The pixel written for the pen's and the background colour in the port's
// pixel map: an index for 8-bit maps, 0x00RRGGBB for 32-bit maps.
UInt32 PortForePixel(GrafPort* port);
UInt32 PortBackPixel(GrafPort* port);
UInt32 RGBToPixel32(const RGBColor& c);
RGBColor Pixel32ToRGB(UInt32 p);
// The exact nearest colour of a table: least squared distance, first of equals.
UInt8 NearestIn(const ColorTable& t, const RGBColor& c);

// Marks the screen changed when a drawing call touched the screen's pixels.
void NoteDrawnOn(const PixMap* pm);

// Recording of OpenRgn and OpenPoly: the drawing calls report their outlines.
bool RecordingRegion(GrafPort* port);
void RecordLine(GrafPort* port, Point from, Point to);
void RecordShape(GrafPort* port, const Region& area);

// Recording of OpenPicture: while a port has a recorder, the drawing calls
// that pictures hold report to it and draw nothing (other shapes are not drawn).
enum class PicShape { Rect, Oval };
enum class PicVerb { Frame, Paint, Erase, Invert, Fill };
class PictureRecorder {
 public:
  virtual ~PictureRecorder() = default;
  virtual void line(GrafPort* port, Point from, Point to) = 0;
  virtual void shape(GrafPort* port, PicShape shape, PicVerb verb, const Rect& r, const Pattern* fill) = 0;
  // Text drawn at the port's pen location.
  virtual void text(GrafPort* port, const UInt8* text, SInt16 count) = 0;
  // CopyBits into the port's own pixel map.
  virtual void bits(GrafPort* port, const PixMap& src, const Rect& srcRect, const Rect& dstRect, SInt16 mode,
                    const Region* mask) = 0;
};
inline PictureRecorder* RecorderOf(GrafPort* port) { return port ? port->picSave : nullptr; }
// Sets what QDError answers.
void SetQDError(OSErr err);

}  // namespace qdi
