/*
 * Gives the pixel routines what they share. Planeof points into an image's own pixels, so writing
 * through the plane changes the image, while Selectionmask draws a non-rectangular selection into
 * the caller's store. A long pass calls Rowrefresh after each row, in order from the top, and
 * finish once at the end to redraw what is left.
 */
#include "process/processing.h"

#include <cstring>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/regionrows.h"
#include "display/selections.h"
#include "platform/events/events.h"

Pixelplane Planeof(const PicInfo* p) {
  Pixelplane img;
  if (!p || !p->PixelBase || p->RowBytes < p->ImageWidth) return img;
  img.base = reinterpret_cast<UInt8*>(p->PixelBase);
  img.rowBytes = p->RowBytes;
  img.width = p->ImageWidth;
  img.height = p->ImageHeight;
  return img;
}

bool Selectionmask(Rect r, std::vector<UInt8>& store, Pixelplane& mask) {
  const PicInfo* p = Info;
  if (p->RoiType == kRoiRectangle || !p->RoiRgn) return false;
  const SInt32 w = SInt32(r.right) - r.left, h = SInt32(r.bottom) - r.top;
  if (w <= 0 || h <= 0) return false;
  // Cleared to 0 first, because the region rows below write just the inside.
  store.assign(size_t(w) * size_t(h), 0);
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* row = store.data() + size_t(y) * size_t(w);
    Forregionrow(p->RoiRgn, r.top + y, r.left, r.right,
                 [&](SInt32 x0, SInt32 x1) { std::memset(row + (x0 - r.left), 255, size_t(x1 - x0)); });
  }
  // The mask points into store, which must outlive it and not be resized meanwhile.
  mask.base = store.data();
  mask.rowBytes = mask.width = w;
  mask.height = h;
  return true;
}

void Keepforundo() {
  PicInfo* p = Info;
  Whattoundo = 4;
  p->UndoTitle = p->Title;
  p->UndoDensityFunction = p->DensityFunction;
  p->UndoCoefficients[0] = p->Coefficients[0];
  p->UndoCoefficients[1] = p->Coefficients[1];
}

Rowrefresh::Rowrefresh(Rect r, bool quiet) : r_(r), quiet_(quiet), next_(r.top), done_(r.top), last_(TickCount()) {}

bool Rowrefresh::operator()(SInt32 y) {
  done_ = y + 1;
  // Command-period is not polled between refreshes, so a stop takes effect at the next refresh at
  // the earliest.
  if (quiet_ || TickCount() - last_ < 6) return true;
  last_ = TickCount();
  Rect rows = r_;
  rows.top = SInt16(next_);
  rows.bottom = SInt16(done_);
  Updatescreen(rows);
  // A magnified window draws the next refresh from one row earlier.
  next_ = Info->Magnification > 1.0 ? done_ - 1 : done_;
  return !Commandperiod();
}

bool Rowrefresh::finish() {
  if (quiet_ || next_ >= r_.bottom) return false;
  const bool whole = next_ <= r_.top;
  Rect rows = r_;
  rows.top = SInt16(next_);
  Updatescreen(rows);
  next_ = r_.bottom;
  return whole;
}
