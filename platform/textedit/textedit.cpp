// TextEdit: layout, editing, selection, drawing and scrolling of a text record.
//
// Widths come from a per-font table of character advances, so that laying
// out and hit-testing a long text costs a table look-up per character.
// What is on the screen is kept in step with the record: the caret
// (caretState) and the inverted selection (selShown) are always taken off
// before the text or the selection changes and put back afterwards, and
// every redraw erases its area and paints the highlight as the state says.
#include "platform/textedit/textedit.h"

#include "platform/scrap/scrap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "platform/events/events.h"
#include "platform/memory/memory.h"

namespace {

constexpr UInt8 kCR = 13;
// Text from other systems ends its lines with LF or CR LF: either is a line
// end here as CR is, and the bytes stay as they came.
constexpr UInt8 kLF = 10;
constexpr UInt8 kTab = 9;
constexpr UInt8 kBackspace = 8;
constexpr UInt8 kForwardDelete = 0x7F;
constexpr UInt8 kLeft = 28, kRight = 29, kUp = 30, kDown = 31;

Handle gScrap = nullptr;

// The master pointer of a record, padded like a memory-manager block so
// that a caller's HLock((Handle) te) reads no magic there and does nothing.
struct TEMaster {
  TERec* rec = nullptr;
  UInt64 pad[2] = {0, 0};
};

const UInt8* chars(const TERec& te) { return te.hText && *te.hText ? reinterpret_cast<const UInt8*>(*te.hText) : nullptr; }

int lineH(const TERec& te) { return te.lineHeight > 0 ? te.lineHeight : 1; }

SInt16 clip16(long v) { return SInt16(std::clamp<long>(v, -32768, 32767)); }

// Letters and digits of Mac Roman, for double-click words ("µm" is one word).
bool isWordChar(UInt8 c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  if (c >= 0x80 && c <= 0x9F) return true;
  switch (c) {
    case 0xA7: case 0xAE: case 0xAF: case 0xB5: case 0xBB: case 0xBC: case 0xBE: case 0xBF:
    case 0xCB: case 0xCC: case 0xCD: case 0xCE: case 0xCF: case 0xD8: case 0xD9: case 0xDE: case 0xDF:
    case 0xF1: case 0xF2: case 0xF3: case 0xF4: case 0xF5:
      return true;
    default:
      return c >= 0xE5 && c <= 0xEF;
  }
}

// Sets the record's port and font for measuring or drawing; restores the
// caller's port, the port's font and, when drawing, its pen and clip.
class PortScope {
 public:
  PortScope(TERec& te, bool drawing, RgnHandle area = nullptr) : drawing_(drawing) {
    GetPort(&saved_);
    if (te.inPort) SetPort(te.inPort);
    port_ = GetQDPort();
    font_ = port_->txFont;
    face_ = port_->txFace;
    size_ = port_->txSize;
    mode_ = port_->txMode;
    extra_ = port_->spExtra;
    SpaceExtra(0);  // the width table knows no extra space
    TextFont(te.txFont);
    TextFace(te.txFace);
    TextSize(te.txSize);
    TextMode(te.txMode);
    if (!drawing_) return;
    GetPenState(&pen_);
    hadClip_ = port_->clipRgn != nullptr;
    oldClip_ = NewRgn();
    if (hadClip_) GetClip(oldClip_);
    else SetRectRgn(oldClip_, -32768, -32768, 32767, 32767);
    RgnHandle c = NewRgn();
    RectRgn(c, &te.viewRect);
    SectRgn(c, oldClip_, c);
    if (area) SectRgn(c, area, c);
    SetClip(c);
    DisposeRgn(c);
  }
  ~PortScope() {
    if (drawing_) {
      SetPenState(&pen_);
      if (hadClip_) {
        SetClip(oldClip_);
      } else {
        DisposeRgn(port_->clipRgn);
        port_->clipRgn = nullptr;
      }
      DisposeRgn(oldClip_);
    }
    TextFont(font_);
    TextFace(face_);
    TextSize(size_);
    TextMode(mode_);
    SpaceExtra(extra_);
    SetPort(saved_);
  }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  bool drawing_;
  GrafPtr saved_ = nullptr;
  GrafPtr port_ = nullptr;
  SInt16 font_, size_, mode_;
  Style face_;
  Fixed extra_;
  PenState pen_{};
  bool hadClip_ = false;
  RgnHandle oldClip_ = nullptr;
};

// Answers true when the table had to be remade.
bool ensureWidths(TERec& te) {
  if (te.widthFont == te.txFont && te.widthSize == te.txSize && te.widthFace == te.txFace) return false;
  PortScope scope(te, false);
  for (int c = 0; c < 256; ++c) te.widths[c] = std::max<SInt16>(0, CharWidth(CharParameter(c)));
  te.widths[kCR] = 0;
  te.widths[kLF] = 0;
  te.widthFont = te.txFont;
  te.widthSize = te.txSize;
  te.widthFace = te.txFace;
  return true;
}

// The advance of character c at x pixels from the line's left: a tab goes
// on to the next tab stop when the text has them.
int advance(const TERec& te, UInt8 c, int x) {
  if (c == '\t' && te.tabWidth > 0) return te.tabWidth - x % te.tabWidth;
  return te.widths[c];
}

// Lays out the lines after `start`, a line start already in ls. With old
// given, stops at the first line start at or past `sync` that the old
// layout also had (shifted by delta): from there on the text is the same,
// and so are its lines.
void wrapFrom(TERec& te, int start, std::vector<SInt16>& ls, const std::vector<SInt16>* old, int oldLines, int sync,
              int delta) {
  const UInt8* t = chars(te);
  const int n = t ? te.teLength : 0;
  const bool wrap = te.crOnly >= 0;
  const int maxW = te.destRect.right - te.destRect.left;
  while (start < n) {
    if (old && start >= sync) {
      auto first = old->begin(), last = old->begin() + oldLines;
      auto it = std::lower_bound(first, last, start - delta);
      if (it != last && *it == start - delta) {
        for (++it; it <= last; ++it) ls.push_back(SInt16(*it + delta));
        return;
      }
    }
    int j = start, w = 0, brk = -1;
    while (j < n) {
      const UInt8 c = t[j];
      if (c == kCR || c == kLF) {
        ++j;
        if (c == kCR && j < n && t[j] == kLF) ++j;
        break;
      }
      // Spaces hang past the edge; a word that does not fit moves down,
      // and a word wider than the line breaks between characters.
      const int a = advance(te, c, w);
      if (wrap && c != ' ' && j > start && w + a > maxW) {
        if (brk > start) j = brk;
        break;
      }
      if (c == ' ') brk = j + 1;
      w += a;
      ++j;
    }
    ls.push_back(SInt16(j));
    start = j;
  }
  if (n == 0 || t[n - 1] == kCR || t[n - 1] == kLF) ls.push_back(SInt16(n));
}

void finishLayout(TERec& te) {
  te.nLines = SInt16(te.lineStarts.size() - 1);
  te.layoutWidth = SInt16(te.destRect.right - te.destRect.left);
  te.layoutCrOnly = te.crOnly < 0 ? -1 : 0;
}

void layout(TERec& te) {
  ensureWidths(te);
  te.lineStarts.clear();
  te.lineStarts.push_back(0);
  wrapFrom(te, 0, te.lineStarts, nullptr, 0, 0, 0);
  finishLayout(te);
}

int lineOf(const TERec& te, int offset) {
  auto first = te.lineStarts.begin();
  auto it = std::upper_bound(first, first + te.nLines, offset);
  return std::max<int>(0, int(it - first) - 1);
}

// The end of line i without its line end.
int visibleEnd(const TERec& te, int i) {
  const int s = te.lineStarts[i];
  int e = te.lineStarts[i + 1];
  const UInt8* t = chars(te);
  if (e > s && t[e - 1] == kLF) --e;
  if (e > s && t[e - 1] == kCR) --e;
  return e;
}

// from is a line start (tab stops count from it).
int widthOf(const TERec& te, int from, int to) {
  const UInt8* t = chars(te);
  int w = 0;
  for (int k = from; k < to; ++k) w += advance(te, t[k], w);
  return w;
}

int lineTop(const TERec& te, int i) { return te.destRect.top + i * lineH(te); }

int lineLeft(const TERec& te, int i) {
  if (te.just != teCenter && te.just != teFlushRight) return te.destRect.left;
  const UInt8* t = chars(te);
  int s = te.lineStarts[i], e = visibleEnd(te, i);
  if (te.crOnly >= 0)
    while (e > s && t[e - 1] == ' ') --e;  // hanging spaces do not count
  const int w = widthOf(te, s, e);
  const int avail = te.destRect.right - te.destRect.left;
  return te.just == teCenter ? te.destRect.left + (avail - w) / 2 : te.destRect.right - w;
}

struct IPoint {
  int v, h;
};

IPoint pointOf(const TERec& te, int offset) {
  const int i = lineOf(te, offset);
  return {lineTop(te, i) + te.fontAscent, lineLeft(te, i) + widthOf(te, te.lineStarts[i], offset)};
}

int offsetInLine(const TERec& te, int i, int x) {
  const UInt8* t = chars(te);
  const int s = te.lineStarts[i];
  int e = visibleEnd(te, i);
  // Past the end of a wrapped line the caret stays on it, before the space
  // the line broke after.
  if (e == te.lineStarts[i + 1] && i + 1 < te.nLines && e > s && t[e - 1] == ' ') --e;
  const int left = lineLeft(te, i);
  int h = left;
  for (int k = s; k < e; ++k) {
    const int w = advance(te, t[k], h - left);
    if (2 * (x - h) < w) return k;
    h += w;
  }
  return e;
}

int offsetAt(const TERec& te, Point pt) {
  const int dv = pt.v - te.destRect.top;
  int i = dv < 0 ? -1 : dv / lineH(te);
  i = std::clamp(i, 0, te.nLines - 1);
  return offsetInLine(te, i, pt.h);
}

// ---------------------------------------------------------------- highlight
void clampSel(TERec& te) {
  te.selStart = SInt16(std::clamp<int>(te.selStart, 0, te.teLength));
  te.selEnd = SInt16(std::clamp<int>(te.selEnd, te.selStart, te.teLength));
}

void noteSelPoint(TERec& te) {
  const IPoint p = pointOf(te, te.selStart);
  te.selPoint = Point{clip16(p.v), clip16(p.h)};
  const int top = lineTop(te, lineOf(te, te.selStart));
  te.selRect = Rect{clip16(top), clip16(p.h), clip16(top + lineH(te)), clip16(p.h + 1)};
}

// A rectangle intersected with the view, so that far-away lines never
// overflow 16-bit coordinates.
bool viewPart(const TERec& te, int t, int l, int b, int r, Rect* out) {
  t = std::max<int>(t, te.viewRect.top);
  l = std::max<int>(l, te.viewRect.left);
  b = std::min<int>(b, te.viewRect.bottom);
  r = std::min<int>(r, te.viewRect.right);
  if (t >= b || l >= r) return false;
  *out = Rect{SInt16(t), SInt16(l), SInt16(b), SInt16(r)};
  return true;
}

void xorCaret(TERec& te, RgnHandle area = nullptr) {
  const int i = lineOf(te, te.selStart);
  const int top = lineTop(te, i);
  const int x = std::max(pointOf(te, te.selStart).h - 1, int(te.destRect.left));
  Rect r;
  if (!viewPart(te, top, x, top + lineH(te), x + 1, &r)) return;
  PortScope scope(te, true, area);
  PenNormal();
  PenMode(patXor);
  MoveTo(r.left, r.top);
  LineTo(r.left, SInt16(r.bottom - 1));
}

void invertSelection(TERec& te, RgnHandle area = nullptr) {
  const int a = te.selStart, b = te.selEnd;
  const int la = lineOf(te, a), lb = lineOf(te, b);
  const int lh = lineH(te);
  const int left = te.destRect.left;
  const int right = te.crOnly < 0 ? 32767 : te.destRect.right;
  const int ha = pointOf(te, a).h, hb = pointOf(te, b).h;
  PortScope scope(te, true, area);
  Rect r;
  if (la == lb) {
    if (viewPart(te, lineTop(te, la), ha, lineTop(te, la) + lh, hb, &r)) InvertRect(&r);
    return;
  }
  if (viewPart(te, lineTop(te, la), ha, lineTop(te, la) + lh, std::max(right, ha), &r)) InvertRect(&r);
  if (lb > la + 1 && viewPart(te, lineTop(te, la + 1), left, lineTop(te, lb), right, &r)) InvertRect(&r);
  if (b > te.lineStarts[lb] && viewPart(te, lineTop(te, lb), left, lineTop(te, lb) + lh, hb, &r)) InvertRect(&r);
}

void hideHilite(TERec& te) {
  if (te.caretState) {
    xorCaret(te);
    te.caretState = 0;
  }
  if (te.selShown) {
    invertSelection(te);
    te.selShown = false;
  }
}

void showHilite(TERec& te) {
  noteSelPoint(te);
  if (!te.active) return;
  if (te.selStart == te.selEnd) {
    if (!te.caretState) {
      xorCaret(te);
      te.caretState = 1;
      te.caretTime = TickCount();
    }
  } else if (!te.selShown) {
    invertSelection(te);
    te.selShown = true;
  }
}

// ---------------------------------------------------------------- drawing
// Erases the area (within the view) and draws the text and the highlight there.
void paint(TERec& te, RgnHandle area) {
  Rect box;
  GetRegionBounds(area, &box);
  if (!SectRect(&box, &te.viewRect, &box)) return;
  {
    PortScope scope(te, true, area);
    EraseRect(&box);
    const UInt8* t = chars(te);
    const int lh = lineH(te);
    const int first = std::max(0, (box.top - te.destRect.top) / lh - (box.top < te.destRect.top ? 1 : 0));
    const int last = std::min(te.nLines - 1, (box.bottom - 1 - te.destRect.top) / lh);
    for (int i = first; i <= last; ++i) {
      const int s = te.lineStarts[i], e = visibleEnd(te, i);
      if (e <= s) continue;
      const int left = lineLeft(te, i), base = lineTop(te, i) + te.fontAscent;
      if (te.tabWidth <= 0) {
        MoveTo(clip16(left), clip16(base));
        DrawText(t, SInt16(s), SInt16(e - s));
        continue;
      }
      // The runs between tabs, each from its own stop.
      int x = 0;
      for (int a = s; a < e;) {
        int b = a;
        while (b < e && t[b] != '\t') ++b;
        if (b > a) {
          MoveTo(clip16(left + x), clip16(base));
          DrawText(t, SInt16(a), SInt16(b - a));
          x += widthOf(te, a, b);  // no tab inside the run
        }
        if (b < e) x += advance(te, '\t', x);
        a = b + 1;
      }
    }
  }
  // The highlight inside the area only: outside it, the pixels already show it.
  if (te.caretState) xorCaret(te, area);
  if (te.selShown) invertSelection(te, area);
}

void paintRect(TERec& te, int top, int bottom) {
  Rect r;
  if (!viewPart(te, top, te.viewRect.left, bottom, te.viewRect.right, &r)) return;
  RgnHandle area = NewRgn();
  RectRgn(area, &r);
  paint(te, area);
  DisposeRgn(area);
}

void scrollBy(TERec& te, int dh, int dv) {
  if (dh == 0 && dv == 0) return;
  OffsetRect(&te.destRect, SInt16(dh), SInt16(dv));
  RgnHandle uncovered = NewRgn();
  {
    PortScope scope(te, true);
    ScrollRect(&te.viewRect, SInt16(dh), SInt16(dv), uncovered);
  }
  // What moved in from outside the view, whatever ScrollRect reports.
  RgnHandle moved = NewRgn();
  RectRgn(moved, &te.viewRect);
  RgnHandle view = NewRgn();
  RectRgn(view, &te.viewRect);
  OffsetRgn(moved, SInt16(dh), SInt16(dv));
  DiffRgn(view, moved, moved);
  UnionRgn(uncovered, moved, uncovered);
  paint(te, uncovered);
  DisposeRgn(view);
  DisposeRgn(moved);
  DisposeRgn(uncovered);
  noteSelPoint(te);
}

int widestLine(const TERec& te) {
  int w = 0;
  for (int i = 0; i < te.nLines; ++i) w = std::max(w, widthOf(te, te.lineStarts[i], visibleEnd(te, i)));
  return w;
}

void selView(TERec& te) {
  const int i = lineOf(te, te.selStart);
  const int top = lineTop(te, i), bottom = top + lineH(te);
  int dv = 0, dh = 0;
  if (top < te.viewRect.top) dv = te.viewRect.top - top;
  else if (bottom > te.viewRect.bottom) dv = std::max(te.viewRect.bottom - bottom, te.viewRect.top - top);
  // Wrapped text stays put sideways: it always fits the destination.
  if (te.crOnly < 0) {
    const int h = pointOf(te, te.selStart).h;
    if (h < te.viewRect.left) dh = te.viewRect.left - h;
    else if (h >= te.viewRect.right) dh = te.viewRect.right - 1 - h;
  }
  scrollBy(te, dh, dv);
}

// ---------------------------------------------------------------- editing
// Redraws the lines an edit of [from, to) into n characters changed, given
// the line starts before it.
void redrawEdit(TERec& te, const std::vector<SInt16>& old, int oldLines, int from, int to, int n) {
  const std::vector<SInt16>& ls = te.lineStarts;
  const int delta = n - (to - from);
  const int editLine = lineOf(te, from);
  int firstDiff = 0;
  const int common = std::min(oldLines, int(te.nLines));
  while (firstDiff <= common && old[firstDiff] == ls[firstDiff]) ++firstDiff;
  const int first = std::min(editLine, std::max(0, firstDiff - 1));
  if (oldLines != te.nLines) {
    paintRect(te, lineTop(te, first), te.viewRect.bottom);
    return;
  }
  int last = editLine;
  for (int i = te.nLines - 1; i > editLine; --i) {
    const bool shifted = old[i] >= to && ls[i] == old[i] + delta && ls[i + 1] == old[i + 1] + delta;
    if (!shifted) {
      last = i;
      break;
    }
  }
  paintRect(te, lineTop(te, first), lineTop(te, last + 1));
}

// Replaces [from, to) by as much of text as the length limit allows and
// redraws; answers the count inserted, or -1 when memory refused.
int replaceRange(TERec& te, int from, int to, const void* text, int length) {
  const int oldLen = te.teLength;
  if (!text) length = 0;
  from = std::clamp(from, 0, oldLen);
  to = std::clamp(to, from, oldLen);
  const int room = teMaxLength - (oldLen - (to - from));
  const int n = std::clamp(length, 0, room);
  if (to == from && n == 0) return 0;
  // The text may live in our own handle, which may move.
  const std::string ins(static_cast<const char*>(text), static_cast<const char*>(text) + (text ? n : 0));
  const int newLen = oldLen - (to - from) + n;
  if (!te.hText) {
    te.hText = NewHandle(0);
    if (!te.hText) return -1;
  }
  if (newLen > oldLen) {
    SetHandleSize(te.hText, newLen);
    if (MemError() != noErr || GetHandleSize(te.hText) != newLen) return -1;
  }
  // Lines well before the edit keep their breaks: a line's break depends
  // only on its own characters and the first one that did not fit.
  const int startLine = std::max(0, lineOf(te, from) - 2);
  char* t = *te.hText;
  if (oldLen > to) std::memmove(t + from + n, t + to, size_t(oldLen - to));
  if (n > 0) std::memcpy(t + from, ins.data(), size_t(n));
  if (newLen < oldLen) SetHandleSize(te.hText, newLen);
  te.teLength = SInt16(newLen);

  std::vector<SInt16> old;
  old.swap(te.lineStarts);
  const int oldLines = int(old.size()) - 1;
  const bool sameLayout = !ensureWidths(te) && te.layoutWidth == te.destRect.right - te.destRect.left &&
                          te.layoutCrOnly == (te.crOnly < 0 ? -1 : 0);
  if (sameLayout) {
    te.lineStarts.assign(old.begin(), old.begin() + startLine + 1);
    wrapFrom(te, old[startLine], te.lineStarts, &old, oldLines, from + n, n - (to - from));
    finishLayout(te);
  } else {
    layout(te);
  }
  redrawEdit(te, old, oldLines, from, to, n);
  return n;
}

void finishChange(TERec& te) {
  clampSel(te);
  if (te.autoView) selView(te);
  showHilite(te);
}

// Replaces the selection and leaves the caret after the new text.
void replaceSelection(TERec& te, int from, int to, const void* text, int length) {
  hideHilite(te);
  te.arrowHValid = false;
  const int n = replaceRange(te, from, to, text, length);
  if (n >= 0) {
    te.selStart = te.selEnd = SInt16(from + n);
    te.anchor = te.selStart;
  }
  finishChange(te);
}

void setSelection(TERec& te, int a, int b) {
  a = std::clamp(a, 0, int(te.teLength));
  b = std::clamp(b, 0, int(te.teLength));
  if (a > b) std::swap(a, b);
  if (a == te.selStart && b == te.selEnd) return;
  hideHilite(te);
  te.selStart = SInt16(a);
  te.selEnd = SInt16(b);
  showHilite(te);
}

// The word of the character under pt, or that character alone when it is
// not part of a word; past the end of a line, the line's last character.
std::pair<int, int> wordAt(const TERec& te, Point pt) {
  const UInt8* t = chars(te);
  const int dv = pt.v - te.destRect.top;
  const int i = std::clamp(dv < 0 ? -1 : dv / lineH(te), 0, te.nLines - 1);
  const int s = te.lineStarts[i], e = visibleEnd(te, i);
  if (e <= s) return {s, s};
  int k = s;
  const int left = lineLeft(te, i);
  for (int h = left; k < e - 1; ++k) {
    h += advance(te, t[k], h - left);
    if (pt.h < h) break;
  }
  if (!isWordChar(t[k])) return {k, k + 1};
  int a = k, b = k + 1;
  while (a > 0 && isWordChar(t[a - 1])) --a;
  while (b < te.teLength && isWordChar(t[b])) ++b;
  return {a, b};
}

void moveVertically(TERec& te, bool up) {
  const int pos = up ? te.selStart : te.selEnd;
  const int x = (te.arrowHValid && te.selStart == te.selEnd && te.arrowOffset == pos) ? te.arrowH : pointOf(te, pos).h;
  const int line = lineOf(te, pos);
  int target;
  if (up) target = line == 0 ? 0 : offsetInLine(te, line - 1, x);
  else target = line == te.nLines - 1 ? te.teLength : offsetInLine(te, line + 1, x);
  setSelection(te, target, target);
  te.anchor = SInt16(target);
  if (te.autoView) selView(te);
  te.arrowH = SInt16(std::clamp(x, -32768, 32767));
  te.arrowOffset = SInt16(target);
  te.arrowHValid = true;
}

}  // namespace

// ---------------------------------------------------------------- records
TEHandle TENew(const Rect* destRect, const Rect* viewRect) {
  TERec* te = new (std::nothrow) TERec;
  if (!te) return nullptr;
  TEMaster* master = new (std::nothrow) TEMaster;
  te->hText = NewHandle(0);
  if (!master || !te->hText) {
    if (te->hText) DisposeHandle(te->hText);
    delete te;
    delete master;
    return nullptr;
  }
  master->rec = te;
  TEHandle h = &master->rec;
  if (destRect) te->destRect = *destRect;
  if (viewRect) te->viewRect = *viewRect;
  GrafPtr port = GetQDPort();
  te->inPort = port;
  te->txFont = port->txFont;
  te->txFace = port->txFace;
  te->txSize = port->txSize;
  te->txMode = port->txMode;
  FontInfo fi;
  GetFontInfo(&fi);
  te->lineHeight = SInt16(fi.ascent + fi.descent + fi.leading);
  te->fontAscent = fi.ascent;
  layout(*te);
  noteSelPoint(*te);
  return h;
}

TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect) { return TENew(destRect, viewRect); }

void TEDispose(TEHandle h) {
  if (!h) return;
  if (*h) DisposeHandle((**h).hText);
  delete *h;
  delete reinterpret_cast<TEMaster*>(h);
}

void TESetText(const void* text, SInt32 length, TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  hideHilite(te);
  const int n = text ? std::clamp<SInt32>(length, 0, teMaxLength) : 0;
  if (!te.hText) te.hText = NewHandle(0);
  if (te.hText) {
    const std::string copy(static_cast<const char*>(text), static_cast<const char*>(text) + n);
    SetHandleSize(te.hText, n);
    if (MemError() == noErr && GetHandleSize(te.hText) == n) {
      if (n > 0) std::memcpy(*te.hText, copy.data(), size_t(n));
      te.teLength = SInt16(n);
    }
  }
  layout(te);
  te.selStart = te.selEnd = te.anchor = te.teLength;
  te.arrowHValid = false;
  showHilite(te);
}

CharsHandle TEGetText(TEHandle h) { return h ? (**h).hText : nullptr; }

// ---------------------------------------------------------------- keys and clicks
void TEKey(CharParameter key, TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  clampSel(te);
  const UInt8 c = UInt8(key);
  switch (c) {
    case kLeft:
    case kRight: {
      int to;
      if (te.selStart != te.selEnd) to = c == kLeft ? te.selStart : te.selEnd;
      else to = c == kLeft ? te.selStart - 1 : te.selStart + 1;
      te.arrowHValid = false;
      setSelection(te, to, to);
      te.anchor = te.selStart;
      if (te.autoView) selView(te);
      return;
    }
    case kUp:
    case kDown:
      moveVertically(te, c == kUp);
      return;
    case kBackspace:
      if (te.selStart != te.selEnd) replaceSelection(te, te.selStart, te.selEnd, nullptr, 0);
      else if (te.selStart > 0) replaceSelection(te, te.selStart - 1, te.selStart, nullptr, 0);
      return;
    case kForwardDelete:
      if (te.selStart != te.selEnd) replaceSelection(te, te.selStart, te.selEnd, nullptr, 0);
      else if (te.selEnd < te.teLength) replaceSelection(te, te.selEnd, te.selEnd + 1, nullptr, 0);
      return;
    default:
      // Other control characters would only show as boxes.
      if (c < 32 && c != kCR && c != kTab) return;
      replaceSelection(te, te.selStart, te.selEnd, &c, 1);
      return;
  }
}

void TEClick(Point pt, bool extendSel, TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  clampSel(te);
  GrafPtr saved;
  GetPort(&saved);
  if (te.inPort) SetPort(te.inPort);
  te.arrowHValid = false;

  const int off = offsetAt(te, pt);
  const UInt32 now = TickCount();
  const bool wordMode = !extendSel && te.clickLoc == off && now - te.clickTime < GetDblTime();
  if (wordMode) {
    auto [s, e] = wordAt(te, pt);
    te.wordAnchorStart = SInt16(s);
    te.wordAnchorEnd = SInt16(e);
    te.anchor = SInt16(s);
    setSelection(te, s, e);
  } else if (extendSel) {
    if (te.anchor != te.selStart && te.anchor != te.selEnd)
      te.anchor = std::abs(off - te.selStart) > std::abs(off - te.selEnd) ? te.selStart : te.selEnd;
    setSelection(te, std::min<int>(te.anchor, off), std::max<int>(te.anchor, off));
  } else {
    te.anchor = SInt16(off);
    setSelection(te, off, off);
  }

  UInt32 lastScroll = now;
  while (StillDown()) {
    if (te.clikLoop && !te.clikLoop(&te)) break;
    Point m;
    GetMouse(&m);
    // Outside the view the text scrolls toward the mouse, a step per tick.
    const UInt32 tick = TickCount();
    if (tick != lastScroll) {
      int dh = 0, dv = 0;
      if (m.v < te.viewRect.top) dv = te.lineHeight;
      else if (m.v >= te.viewRect.bottom) dv = -te.lineHeight;
      if (te.crOnly < 0) {
        const int step = std::max<int>(te.widths[UInt8(' ')], 4);
        if (m.h < te.viewRect.left) dh = step;
        else if (m.h >= te.viewRect.right) dh = -step;
      }
      if (dh || dv) {
        TEPinScroll(SInt16(dh), SInt16(dv), h);
        lastScroll = tick;
      }
    }
    const int o = offsetAt(te, m);
    if (wordMode) {
      auto [s, e] = wordAt(te, m);
      setSelection(te, std::min<int>(s, te.wordAnchorStart), std::max<int>(e, te.wordAnchorEnd));
    } else {
      setSelection(te, std::min<int>(te.anchor, o), std::max<int>(te.anchor, o));
    }
  }
  te.clickTime = TickCount();
  te.clickLoc = SInt16(off);
  SetPort(saved);
}

void TESetClickLoop(TEClickLoopUPP proc, TEHandle h) {
  if (h) (**h).clikLoop = proc;
}

void TEIdle(TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  if (!te.active || te.selStart != te.selEnd) return;
  const UInt32 now = TickCount();
  if (now - te.caretTime < GetCaretTime()) return;
  xorCaret(te);
  te.caretState = te.caretState ? 0 : 1;
  te.caretTime = now;
}

void TEActivate(TEHandle h) {
  if (!h || (**h).active) return;
  TERec& te = **h;
  clampSel(te);
  te.active = 1;
  showHilite(te);
}

void TEDeactivate(TEHandle h) {
  if (!h || !(**h).active) return;
  TERec& te = **h;
  hideHilite(te);
  te.active = 0;
}

void TEUpdate(const Rect* rect, TEHandle h) {
  if (!h || !rect) return;
  TERec& te = **h;
  Rect r;
  if (!SectRect(rect, &te.viewRect, &r)) return;
  RgnHandle area = NewRgn();
  RectRgn(area, &r);
  paint(te, area);
  DisposeRgn(area);
}

// ---------------------------------------------------------------- selection and editing
void TESetSelect(SInt32 selStart, SInt32 selEnd, TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  const int a = std::clamp<SInt32>(std::min(selStart, selEnd), 0, te.teLength);
  const int b = std::clamp<SInt32>(std::max(selStart, selEnd), 0, te.teLength);
  te.arrowHValid = false;
  setSelection(te, a, b);
  te.anchor = SInt16(a);
  if (te.autoView) selView(te);
}

void TEInsert(const void* text, SInt32 length, TEHandle h) {
  if (!h || !text || length <= 0) return;
  TERec& te = **h;
  clampSel(te);
  hideHilite(te);
  te.arrowHValid = false;
  const int n = replaceRange(te, te.selStart, te.selStart, text, std::min<SInt32>(length, teMaxLength));
  if (n > 0) {
    te.selStart = SInt16(te.selStart + n);
    te.selEnd = SInt16(te.selEnd + n);
    te.anchor = te.selStart;
  }
  finishChange(te);
}

void TEDelete(TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  clampSel(te);
  if (te.selStart == te.selEnd) return;
  replaceSelection(te, te.selStart, te.selEnd, nullptr, 0);
}

void TECopy(TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  clampSel(te);
  const int n = te.selEnd - te.selStart;
  if (n <= 0) return;  // nothing selected: the scrap keeps what it has
  Handle scrap = TEScrapHandle();
  if (!scrap) return;
  SetHandleSize(scrap, n);
  if (MemError() != noErr || GetHandleSize(scrap) != n) return;
  std::memcpy(*scrap, *te.hText + te.selStart, size_t(n));
}

void TECut(TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  clampSel(te);
  if (te.selStart == te.selEnd) return;
  const int n = te.selEnd - te.selStart;
  TECopy(h);
  // Delete only when the copy landed: a cut never loses the text.
  Handle scrap = TEScrapHandle();
  if (!scrap || GetHandleSize(scrap) != n || std::memcmp(*scrap, *te.hText + te.selStart, size_t(n)) != 0) return;
  TEDelete(h);
}

void TEPaste(TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  clampSel(te);
  Handle scrap = TEScrapHandle();
  const SInt32 n = TEGetScrapLength();
  if (!scrap || n <= 0) return;
  const std::string copy(*scrap, *scrap + n);
  replaceSelection(te, te.selStart, te.selEnd, copy.data(), n);
}

// ---------------------------------------------------------------- scrap
Handle TEScrapHandle() {
  if (!gScrap) gScrap = NewHandle(0);
  return gScrap;
}

SInt32 TEGetScrapLength() { return gScrap ? GetHandleSize(gScrap) : 0; }

void TESetScrapLength(SInt32 length) {
  Handle scrap = TEScrapHandle();
  if (!scrap) return;
  const Size old = GetHandleSize(scrap);
  const Size n = std::clamp<SInt32>(length, 0, teMaxLength);
  SetHandleSize(scrap, n);
  if (MemError() == noErr && n > old) std::memset(*scrap + old, 0, size_t(n - old));
}

// The exchange with the system clipboard is made by the scrap's owner.
OSErr TEFromScrap() { return TEScrapFromCurrentScrap(); }
OSErr TEToScrap() { return CurrentScrapFromTEScrap(); }

// ---------------------------------------------------------------- scrolling
void TEScroll(SInt16 dh, SInt16 dv, TEHandle h) {
  if (h) scrollBy(**h, dh, dv);
}

void TEPinScroll(SInt16 dh, SInt16 dv, TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  int v = dv, hh = dh;
  const int textBottom = te.destRect.top + te.nLines * lineH(te);
  if (v > 0) v = std::min(v, std::max(0, te.viewRect.top - te.destRect.top));
  else if (v < 0) v = std::max(v, std::min(0, te.viewRect.bottom - textBottom));
  const int textRight = te.crOnly < 0 ? te.destRect.left + widestLine(te) : te.destRect.right;
  if (hh > 0) hh = std::min(hh, std::max(0, te.viewRect.left - te.destRect.left));
  else if (hh < 0) hh = std::max(hh, std::min(0, te.viewRect.right - textRight));
  scrollBy(te, hh, v);
}

void TESelView(TEHandle h) {
  if (h && (**h).autoView) selView(**h);
}

void TEAutoView(bool fAuto, TEHandle h) {
  if (h) (**h).autoView = fAuto;
}

// ---------------------------------------------------------------- layout calls
void TECalText(TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  hideHilite(te);
  layout(te);
  te.arrowHValid = false;
  clampSel(te);
  showHilite(te);
}

void TESetAlignment(SInt16 just, TEHandle h) {
  if (!h) return;
  TERec& te = **h;
  hideHilite(te);
  te.just = just;
  showHilite(te);
}

SInt32 TEGetHeight(SInt32 endLine, SInt32 startLine, TEHandle h) {
  if (!h) return 0;
  const TERec& te = **h;
  const SInt32 a = std::clamp<SInt32>(startLine, 1, te.nLines);
  const SInt32 b = std::clamp<SInt32>(endLine, 1, te.nLines);
  return (std::abs(b - a) + 1) * lineH(te);
}

SInt16 TEGetOffset(Point pt, TEHandle h) { return h ? SInt16(offsetAt(**h, pt)) : 0; }

Point TEGetPoint(SInt16 offset, TEHandle h) {
  if (!h) return Point{};
  const TERec& te = **h;
  const IPoint p = pointOf(te, std::clamp<int>(offset, 0, te.teLength));
  return Point{clip16(p.v), clip16(p.h)};
}

SInt16 TEFeatureFlag(SInt16 feature, SInt16 action, TEHandle h) {
  if (!h || feature < 0 || feature > 31) return teBitClear;
  TERec& te = **h;
  const UInt32 bit = UInt32(1) << feature;
  const bool was = feature == teFAutoScroll ? te.autoView : (te.featureFlags & bit) != 0;
  if (action == teBitSet || action == teBitClear) {
    const bool on = action == teBitSet;
    if (feature == teFAutoScroll) te.autoView = on;
    te.featureFlags = on ? (te.featureFlags | bit) : (te.featureFlags & ~bit);
  }
  return was ? teBitSet : teBitClear;
}
