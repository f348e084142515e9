// Plumbing shared by the shape, polygon and recording code of the graphics core.
#pragma once
#include <vector>

#include "platform/quickdraw/qd_internal.h"

namespace qdi {

// A straight boundary between two points, for even-odd area fills.
struct Seg {
  SInt32 h0, v0, h1, v1;
};

// The area enclosed by the segments under the even-odd rule: a pixel is in
// when its centre is. Open paths contribute what their crossings pair up.
void EvenOddRegion(const std::vector<Seg>& segs, Region& out);

// One row's span [x0, x1) of a shape under construction.
struct RowSpan {
  SInt32 y, x0, x1;
};
// The pixels the pen rectangle (pen.h wide, pen.v high) touches along the
// line from a to b, appended one span per row.
void LineSpans(Point a, Point b, Point pen, std::vector<RowSpan>& out);
// Sorts and merges the spans into a region (the vector is reordered).
void SpansToRegion(std::vector<RowSpan>& spans, Region& out);

// Erodes (positive) or dilates (negative) by the rectangle 2|dh|+1 by 2|dv|+1.
void InsetRegion(Region& r, SInt32 dh, SInt32 dv);

void OvalRegion(const Rect& r, Region& out);
void RoundRectRegion(const Rect& r, SInt32 ovalWidth, SInt32 ovalHeight, Region& out);

// What a drawing call does with the pixels of its shape.
enum class Verb { Pen, Erase, Invert, Fill };
// Draws the shape (local coordinates) into the port, clipped; nothing while
// a region is being recorded.
void DrawRegion(GrafPort* port, const Region& shape, Verb verb, const Pattern* fillPat = nullptr);
// True when the pen draws lines and frames.
bool PenDraws(GrafPort* port);

// LineTo while a polygon is open adds its points.
void RecordPolyLine(GrafPort* port, Point from, Point to);

}  // namespace qdi
