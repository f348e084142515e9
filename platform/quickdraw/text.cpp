// Text in ports: the text state of a port, measuring, drawing one-bit glyphs
// with the text transfer modes, and TETextBox.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"

using namespace qdi;

namespace {

Strike* portStrike(GrafPort* p) { return GetStrike(p->txFont, p->txSize, p->txFace); }

constexpr Fixed kOne = 0x10000;

// The advance of a run in 16.16, SpaceExtra added for each space.
SInt64 runWidthFixed(Strike* s, const UInt8* text, SInt32 count, Fixed spaceExtra) {
  // Summed in 64 bits, since 16.16 advances of a long run would overflow 32.
  SInt64 w = 0;
  for (SInt32 i = 0; i < count; ++i) {
    w += SInt64(s->glyph(text[i]).advance) * kOne;
    if (text[i] == ' ') w += spaceExtra;
  }
  return w;
}

// Adds a half and shifts down, so halves go up: 1.5 gives 2 and -1.5 gives -1.
SInt32 roundFixed(SInt64 v) { return SInt32((v + kOne / 2) >> 16); }

// Pens and widths are 16-bit in the port, so values past the range stick at its ends instead of
// wrapping to the other side.
SInt16 clamp16(SInt64 v) { return SInt16(std::clamp<SInt64>(v, -32768, 32767)); }

// Half-open like a Rect (bottom and right are outside), but in 32 bits so that sums near the
// 16-bit limits don't wrap.
struct Box {
  SInt32 top, left, bottom, right;
  bool empty() const { return top >= bottom || left >= right; }
  // Boxes that don't meet give an inverted result rather than a zero one, so test it with empty()
  // before using its size.
  Box sect(const Box& o) const {
    return {std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom), std::min(right, o.right)};
  }
  Box unite(const Box& o) const {
    // An empty box must not count, or its corner would stretch the result.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(top, o.top), std::min(left, o.left), std::max(bottom, o.bottom), std::max(right, o.right)};
  }
  bool contains(SInt32 v, SInt32 h) const { return v >= top && v < bottom && h >= left && h < right; }
};

// The port's pixel map when it can be drawn into.
PixMap* drawableMap(GrafPort* port) {
  PixMap* pm = port->portPixMap ? *port->portPixMap : nullptr;
  if (!pm || !pm->baseAddr) return nullptr;
  SInt32 w = SInt32(pm->bounds.right) - pm->bounds.left;
  SInt32 h = SInt32(pm->bounds.bottom) - pm->bounds.top;
  if (w <= 0 || h <= 0) return nullptr;
  // Bytes a row needs at this depth: 13 one-bit pixels take 2. Other depths give -1 and are
  // refused, so callers only meet 1, 8 and 32.
  SInt64 need = pm->pixelSize == 32 ? SInt64(w) * 4 : pm->pixelSize == 8 ? w : pm->pixelSize == 1 ? (w + 7) / 8 : -1;
  if (need < 0 || pm->rowBytes < need) return nullptr;
  return pm;
}

enum class Op { Or, Copy, Xor, Bic };

Op opOf(SInt16 mode) {
  switch (mode) {
    case srcCopy: return Op::Copy;
    case srcXor: return Op::Xor;
    case srcBic: return Op::Bic;
    // Modes not listed draw as Or, notSrcOr among them.
    default: return Op::Or;
  }
}

// Applies a one-byte-per-pixel mask (1: ink) covering `area` to the pixel
// map inside `clip`. In copy mode the 0 bits inside `cell` take the
// background colour.
template <int Depth>
void applyMask(PixMap* pm, const Region& clip, const std::vector<UInt8>& mask, const Box& area, const Box& cell, Op op,
               UInt32 fore, UInt32 back) {
  // The caller must have cut `area` to the map's bounds and sized the mask to it. The loops below
  // clip to `area` and the region only, and don't check the map again.
  const SInt32 mw = area.right - area.left;
  auto* base = reinterpret_cast<UInt8*>(pm->baseAddr);
  for (const Region::Band& band : clip.bands) {
    SInt32 y0 = std::max(band.top, area.top), y1 = std::min(band.bottom, area.bottom);
    if (y0 >= y1) continue;
    // Skips a band whose edges would run past the end of xs.
    if (band.first + SInt64(band.count) > SInt64(clip.xs.size())) continue;
    // Edges come in left and right pairs; an odd one at the end is ignored.
    for (UInt32 k = 0; k + 1 < band.count; k += 2) {
      SInt32 x0 = std::max(clip.xs[band.first + k], area.left);
      SInt32 x1 = std::min(clip.xs[band.first + k + 1], area.right);
      if (x0 >= x1) continue;
      for (SInt32 y = y0; y < y1; ++y) {
        // Moved back by area.left so that m[x] takes a local x. With area.left 10 and mw 20, the
        // third row starts at 40 - 10 = 30, and m[10] is mask byte 40.
        const UInt8* m = mask.data() + size_t(y - area.top) * size_t(mw) - area.left;
        UInt8* row = base + size_t(y - pm->bounds.top) * size_t(pm->rowBytes);
        const bool inCellRow = y >= cell.top && y < cell.bottom;
        for (SInt32 x = x0; x < x1; ++x) {
          const bool ink = m[x] != 0;
          // Blank pixels are left as they are, except in copy mode inside the cell. Ink hanging
          // out of the cell is still painted, but brings no background with it.
          if (!ink && !(op == Op::Copy && inCellRow && x >= cell.left && x < cell.right)) continue;
          const SInt32 px = x - pm->bounds.left;
          if constexpr (Depth == 8) {
            UInt8& p = row[px];
            switch (op) {
              case Op::Or: p = UInt8(fore); break;
              case Op::Copy: p = UInt8(ink ? fore : back); break;
              // Ignores the colours and flips the whole index, so drawing the same run twice
              // brings the old pixels back.
              case Op::Xor: p = UInt8(p ^ 0xFF); break;
              case Op::Bic: p = UInt8(back); break;
            }
          } else if constexpr (Depth == 32) {
            UInt32 p = LoadPixel32(row + size_t(px) * 4);
            switch (op) {
              case Op::Or: p = fore; break;
              case Op::Copy: p = ink ? fore : back; break;
              // Flips the 24 colour bits and keeps the top byte.
              case Op::Xor: p ^= 0x00FFFFFFu; break;
              case Op::Bic: p = back; break;
            }
            StorePixel32(row + size_t(px) * 4, p);
          } else {
            UInt8& b = row[px >> 3];
            const UInt8 bit = UInt8(0x80 >> (px & 7));
            bool on = (b & bit) != 0;
            switch (op) {
              case Op::Or: on = fore != 0; break;
              case Op::Copy: on = (ink ? fore : back) != 0; break;
              case Op::Xor: on = !on; break;
              case Op::Bic: on = back != 0; break;
            }
            b = on ? UInt8(b | bit) : UInt8(b & ~bit);
          }
        }
      }
    }
  }
}

// Outline: the pixels next to the glyphs (the eight neighbours), not the
// glyphs themselves. Shadow: the outline and the same again one pixel down
// and to the right, so the letters stand out of the page.
void hollow(std::vector<UInt8>& mask, SInt32 w, SInt32 h, bool shadowed) {
  // Built in a second buffer because at() must keep seeing the glyphs; edges written into the mask
  // itself would grow edges of their own.
  std::vector<UInt8> edge(mask.size(), 0);
  auto at = [&](SInt32 x, SInt32 y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * size_t(w) + size_t(x)]; };
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      // Glyph pixels stay 0 in `edge`, which makes the letter hollow. A single glyph pixel at
      // (5,5) gives the ring over 4 to 6; a shadow adds column 7 in rows 5 to 7 and row 7 in
      // columns 5 to 7.
      if (at(x, y)) continue;
      bool near = false;
      for (SInt32 dy = -1; dy <= 1 && !near; ++dy)
        for (SInt32 dx = -1; dx <= 1 && !near; ++dx) near = at(x + dx, y + dy);
      // The shadow's second pixel: next to a glyph pixel two steps up and left.
      if (!near && shadowed)
        for (SInt32 dy = -2; dy <= 0 && !near; ++dy)
          for (SInt32 dx = -2; dx <= 0 && !near; ++dx) near = (dx == -2 || dy == -2) && at(x + dx, y + dy);
      edge[size_t(y) * size_t(w) + size_t(x)] = near;
    }
  mask.swap(edge);
}

// Draws a run with its baseline at v and its first origin at h (local
// coordinates), clipped to `clip`; the port's pen is left alone.
void drawRun(GrafPort* port, const Region& clip, Strike* s, const UInt8* text, SInt32 count, SInt32 h, SInt32 v, Op op,
             Style face, Fixed spaceExtra) {
  PixMap* pm = drawableMap(port);
  if (!pm || count <= 0 || clip.bands.empty()) return;
  const SInt32 width = roundFixed(runWidthFixed(s, text, count, spaceExtra));
  // A negative SpaceExtra can make the width negative; the cell is then empty instead of inverted.
  const Box cell{v - s->ascent, h, v + s->descent, h + std::max<SInt32>(width, 0)};

  // Everything the run may touch, then what of it can be drawn on. Outline
  // and shadow reach a pixel around the glyphs, the shadow one more down and right.
  const SInt32 grow = (face & (outline | shadow)) ? 1 : 0, drop = (face & shadow) ? 1 : 0;
  // Starts from the cell, not from the glyphs, so that copy mode has room to fill the background
  // around them and under spaces.
  Box reach = cell;
  // The underline is one row, with row v left free between it and the baseline.
  if (face & underline) reach = reach.unite(Box{v + 1, h, v + 2, h + width});
  // The pen keeps its fraction from character to character: with half a pixel of SpaceExtra, two
  // spaces move the text by one pixel. Each glyph is then placed at the whole pixel below the pen.
  SInt64 pen = SInt64(h) * kOne;
  for (SInt32 i = 0; i < count; ++i) {
    const Glyph& g = s->glyph(text[i]);
    const SInt32 gx = SInt32(pen >> 16) + g.left;
    if (g.width > 0 && g.rows > 0)
      reach = reach.unite(Box{v - g.top - grow, gx - grow, v - g.top + g.rows + grow + drop, gx + g.width + grow + drop});
    pen += SInt64(g.advance) * kOne + (text[i] == ' ' ? spaceExtra : 0);
  }
  const Rect& cb = clip.rgnBBox;
  const Rect& pb = pm->bounds;
  // This cut bounds the mask's size however far the text reaches, and gives applyMask the in-map
  // area it relies on.
  Box area = reach.sect(Box{cb.top, cb.left, cb.bottom, cb.right}).sect(Box{pb.top, pb.left, pb.bottom, pb.right});
  if (area.empty()) return;

  const SInt32 mw = area.right - area.left;
  std::vector<UInt8> mask(size_t(mw) * size_t(area.bottom - area.top), 0);
  // The second pass must advance the pen just as the first did, or glyphs would land outside the
  // reach measured for them.
  pen = SInt64(h) * kOne;
  for (SInt32 i = 0; i < count; ++i) {
    const Glyph& g = s->glyph(text[i]);
    const SInt32 gx = SInt32(pen >> 16) + g.left;
    const SInt32 gy = v - g.top;
    pen += SInt64(g.advance) * kOne + (text[i] == ' ' ? spaceExtra : 0);
    // Cut to the area first, since the writes below don't check the mask's edges.
    Box gb = Box{gy, gx, gy + g.rows, gx + g.width}.sect(area);
    if (gb.empty()) continue;
    for (SInt32 y = gb.top; y < gb.bottom; ++y) {
      UInt8* m = mask.data() + size_t(y - area.top) * size_t(mw) - area.left;
      for (SInt32 x = gb.left; x < gb.right; ++x)
        if (g.bit(x - gx, y - gy)) m[x] = 1;
    }
  }
  // Done before the underline goes in, so the line stays solid and gets no outline of its own.
  if (grow) hollow(mask, mw, area.bottom - area.top, drop != 0);
  if (face & underline) {
    Box ub = Box{v + 1, h, v + 2, h + width}.sect(area);
    for (SInt32 y = ub.top; y < ub.bottom; ++y)
      std::fill_n(mask.data() + size_t(y - area.top) * size_t(mw) + (ub.left - area.left), ub.right - ub.left, UInt8(1));
  }

  const UInt32 fore = PortForePixel(port), back = PortBackPixel(port);
  switch (pm->pixelSize) {
    case 8: applyMask<8>(pm, clip, mask, area, cell, op, fore, back); break;
    case 32: applyMask<32>(pm, clip, mask, area, cell, op, fore, back); break;
    case 1: applyMask<1>(pm, clip, mask, area, cell, op, fore, back); break;
    default: return;
  }
  // Reached only when the run had pixels to apply; the early returns above leave the map
  // unreported.
  NoteDrawnOn(pm);
}

// True while a region, polygon or picture is open. Drawing calls then leave the pixels alone.
bool recording(GrafPort* p) { return p->rgnSave != nullptr || p->polySave != nullptr || p->picSave != nullptr; }

}  // namespace

// ---------------------------------------------------------------- text state
void TextFont(SInt16 font) { CurrentPort()->txFont = font; }
// The setters only store the value. The strike is looked up from the port at the next drawing or
// measuring call, so their order doesn't matter.
void TextFace(Style face) { CurrentPort()->txFace = face; }
void TextMode(SInt16 mode) { CurrentPort()->txMode = mode; }
void TextSize(SInt16 size) { CurrentPort()->txSize = size; }
void SpaceExtra(Fixed extra) { CurrentPort()->spExtra = extra; }

// ---------------------------------------------------------------- drawing
void DrawText(const void* text, SInt16 first, SInt16 count) {
  if (!text || count <= 0 || first < 0) return;
  GrafPort* p = CurrentPort();
  Strike* s = portStrike(p);
  const auto* t = static_cast<const UInt8*>(text) + first;
  // An open region or polygon keeps the text out of the picture as well. It is recorded before the
  // pen moves, while the port still holds the run's origin.
  if (PictureRecorder* rec = RecorderOf(p); rec && !p->rgnSave && !p->polySave) rec->text(p, t, count);
  if (!recording(p)) {
    Region clip;
    PortDrawableRegion(p, clip);
    drawRun(p, clip, s, t, count, p->pnLoc.h, p->pnLoc.v, opOf(p->txMode), p->txFace, p->spExtra);
  }
  // The pen moves even while recording or when all is clipped. The run is rounded once as a whole,
  // then pinned: 32760 plus 20 ends at 32767.
  p->pnLoc.h = clamp16(SInt64(p->pnLoc.h) + roundFixed(runWidthFixed(s, t, count, p->spExtra)));
}

void DrawChar(CharParameter ch) {
  // Keeps the low byte, so a character above ASCII that arrived sign-extended still works: -118
  // becomes 0x8A.
  const UInt8 c = UInt8(ch & 0xFF);
  DrawText(&c, 0, 1);
}

void DrawString(ConstStr255Param s) {
  // A Pascal string: byte 0 is the length and the text starts at byte 1.
  if (s) DrawText(s + 1, 0, s[0]);
}

// ---------------------------------------------------------------- measuring
SInt16 TextWidth(const void* text, SInt16 first, SInt16 count) {
  if (!text || count <= 0 || first < 0) return 0;
  GrafPort* p = CurrentPort();
  // The same sum and rounding as the pen advance in DrawText; change them together, or measured
  // and drawn widths part.
  return clamp16(roundFixed(runWidthFixed(portStrike(p), static_cast<const UInt8*>(text) + first, count, p->spExtra)));
}

SInt16 CharWidth(CharParameter ch) {
  const UInt8 c = UInt8(ch & 0xFF);
  return TextWidth(&c, 0, 1);
}

SInt16 StringWidth(ConstStr255Param s) { return s ? TextWidth(s + 1, 0, s[0]) : SInt16(0); }

void GetFontInfo(FontInfo* info) {
  if (!info) return;
  Strike* s = portStrike(CurrentPort());
  info->ascent = clamp16(s->ascent);
  info->descent = clamp16(s->descent);
  info->widMax = clamp16(s->maxWidth());
  info->leading = clamp16(s->leading);
}

// ---------------------------------------------------------------- TETextBox
void TETextBox(const void* text, SInt32 length, const Rect* box, SInt16 just) {
  if (!box) return;
  GrafPort* p = CurrentPort();
  if (recording(p)) return;
  PixMap* pm = drawableMap(p);
  if (!pm) return;
  Region clip, boxRgn;
  PortDrawableRegion(p, clip);
  SetRegionRect(boxRgn, box->top, box->left, box->bottom, box->right);
  // From here the clip is also cut to the box, which confines both the erase and the lines,
  // overhanging glyphs included.
  CombineRegions(clip, boxRgn, clip, RgnOp::Sect);
  if (clip.bands.empty()) return;

  // Erase: an all-background copy over the box.
  const Box b{box->top, box->left, box->bottom, box->right};
  const Rect& cb = clip.rgnBBox;
  const Box area = b.sect(Box{cb.top, cb.left, cb.bottom, cb.right});
  if (!area.empty()) {
    // An all-blank mask with the cell equal to the area makes copy mode paint the background on
    // each pixel. The foreground passed as 0 is not used.
    std::vector<UInt8> none(size_t(area.right - area.left) * size_t(area.bottom - area.top), 0);
    const UInt32 back = PortBackPixel(p);
    switch (pm->pixelSize) {
      case 8: applyMask<8>(pm, clip, none, area, area, Op::Copy, 0, back); break;
      case 32: applyMask<32>(pm, clip, none, area, area, Op::Copy, 0, back); break;
      case 1: applyMask<1>(pm, clip, none, area, area, Op::Copy, 0, back); break;
      default: break;
    }
    NoteDrawnOn(pm);
  }
  // Tested after the erase, so a call without text still clears the box.
  if (!text || length <= 0) return;

  const auto* t = static_cast<const UInt8*>(text);
  Strike* s = portStrike(p);
  const SInt32 boxWidth = SInt32(box->right) - box->left;
  // At least 1, so the loop below moves down even with metrics that add up to nothing.
  const SInt32 lineHeight = std::max<SInt32>(1, s->ascent + s->descent + s->leading);
  SInt32 pos = 0;
  // A line is drawn if its top is inside the box: with height 12 and a box from 10 to 40, lines
  // start at 10, 22 and 34, and the clip cuts the last.
  for (SInt32 top = box->top; pos < length && top < box->bottom; top += lineHeight) {
    // Take characters up to a CR or until the next one would not fit; break
    // after the last space that came before, or inside a word too long for a line.
    const SInt32 start = pos;
    SInt32 width = 0, lastBreak = -1, end = -1, next = -1;
    SInt32 i = start;
    for (; i < length && t[i] != 13; ++i) {
      const SInt32 w = s->glyph(t[i]).advance;
      // Spaces may run past the edge, and the first character is taken even if too wide, so each
      // line uses up some text. With advances of 6 and a box of 40, "ab cd ef" stops at the e (36
      // + 6 > 40) and breaks at index 6, just after the second space.
      if (t[i] != ' ' && width + w > boxWidth && i > start) {
        end = lastBreak > start ? lastBreak : i;
        next = end;
        while (next < length && t[next] == ' ') ++next;
        break;
      }
      width += w;
      if (t[i] == ' ') lastBreak = i + 1;
    }
    // No wrap happened: the line ended at a CR, which is skipped, or at the end of the text.
    // "ab\rcd" shows 0 to 2 and goes on at 3.
    if (end < 0) {
      end = i;
      next = i < length ? i + 1 : i;
    }
    // Spaces at the end are left out, or they would push centred and right-aligned lines to the
    // left.
    SInt32 shown = end;
    while (shown > start && t[shown - 1] == ' ') --shown;
    const SInt32 lineWidth = roundFixed(runWidthFixed(s, t + start, shown - start, 0));
    SInt32 h = box->left;
    if (just == teCenter) h = box->left + (boxWidth - lineWidth) / 2;
    else if (just == teFlushRight) h = box->right - lineWidth;
    // Or mode whatever the port's txMode, as the background is already painted. A blank line has a
    // count of 0, which drawRun ignores. The origin is passed in, so the port's pen stays put.
    drawRun(p, clip, s, t + start, shown - start, h, top + s->ascent, Op::Or, p->txFace, 0);
    pos = next;
  }
}
