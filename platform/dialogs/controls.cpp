// Controls: push buttons, check boxes, radio buttons, pop-up menu buttons,
// scroll bars, sliders and a few display-only kinds, drawn in a plain grey
// look, with their hit testing and mouse tracking.
#include <algorithm>
#include <map>
#include <new>
#include <set>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/resources/resources.h"

namespace dlg {

// Saves the current port, switches to the given one (nil keeps the current port) and saves that
// port's pen, colours and text settings before setting plain defaults. The drawing code below can
// therefore assume a black 1-pixel pen, a white background and the 12-point system font.
DrawScope::DrawScope(GrafPtr port) {
  GetPort(&saved_);
  port_ = port ? port : saved_;
  SetPort(port_);
  GetPenState(&pen_);
  GetForeColor(&fg_);
  GetBackColor(&bk_);
  font_ = port_->txFont;
  size_ = port_->txSize;
  mode_ = port_->txMode;
  face_ = port_->txFace;
  PenNormal();
  RGBForeColor(&kBlack);
  RGBBackColor(&kWhite);
  TextFont(systemFont);
  TextSize(12);
  TextFace(normal);
  TextMode(srcOr);
}

// The setters act on the current port, so the saved settings go back first and the switch to the
// earlier port comes last.
DrawScope::~DrawScope() {
  SetPenState(&pen_);
  RGBForeColor(&fg_);
  RGBBackColor(&bk_);
  TextFont(font_);
  TextSize(size_);
  TextFace(face_);
  TextMode(mode_);
  SetPort(saved_);
}

}  // namespace dlg

using namespace dlg;

namespace {

// Handles made by NewControl and not yet freed. IsLiveControl looks a handle up here before
// following it, so a disposed handle is recognised without touching its memory.
std::set<ControlHandle>& live() {
  static std::set<ControlHandle> s;
  return s;
}

enum class Kind { Button, CheckBox, Radio, Popup, ScrollBar, Slider, Progress, StaticText, EditText, GroupBox, Separator, Other };

Kind kindOf(SInt16 procID) {
  // The pop-up range and the three newer ids are tested before the division by 16, which would put
  // 368 to 370 in group 23 and so in Other. Below that, 16 / 16 = 1 and 384 / 16 = 24 both give a
  // scroll bar.
  if (procID >= popupMenuProc && procID < popupMenuProc + 16) return Kind::Popup;
  if (procID == 368) return Kind::Button;  // the newer push button, check box and radio ids
  if (procID == 369) return Kind::CheckBox;
  if (procID == 370) return Kind::Radio;
  switch (procID / 16) {
    case 0:
      switch (procID & 7) {
        case 1: return Kind::CheckBox;
        case 2: return Kind::Radio;
        default: return Kind::Button;
      }
    case 1:
    case 24: return Kind::ScrollBar;
    case 3: return Kind::Slider;
    case 5: return Kind::Progress;
    case 9: return Kind::Separator;
    case 10: return Kind::GroupBox;
    case 17: return Kind::EditText;
    case 18: return Kind::StaticText;
    default: return Kind::Other;
  }
}

ControlRecord& rec(ControlHandle c) { return **c; }
// The highlight byte does two jobs: 254 and 255 mean inactive, other non-zero values name the
// pressed part. Code that tests for pressed must rule out inactive first.
bool inactive(const ControlRecord& r) { return r.contrlHilite >= 254; }
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

void ink(const RGBColor& c) { RGBForeColor(&c); }

// Text with its baseline centred vertically in r, starting at h.
void drawLabel(const Str255& s, SInt16 h, const Rect& r) {
  FontInfo fi;
  GetFontInfo(&fi);
  // In a rectangle 20 high, with ascent 12 and descent 3, the spare 5 pixels put 2 above the text,
  // so the baseline lies 14 below the top.
  SInt16 v = SInt16(r.top + (r.bottom - r.top - (fi.ascent + fi.descent)) / 2 + fi.ascent);
  MoveTo(h, v);
  DrawString(s);
}

// A filled triangle pointing up, down, left or right inside box.
void triangle(const Rect& box, char dir) {
  SInt16 w = SInt16(box.right - box.left), h = SInt16(box.bottom - box.top);
  // The triangle is n lines, each 2 pixels longer than the last. A 16 by 16 box gives n = 5 and
  // lines of 1, 3, 5, 7 and 9 pixels; a tiny box still gets one dot.
  SInt16 n = SInt16(std::max(1, std::min<int>(w, h) / 3));
  SInt16 ch = SInt16(box.left + w / 2), cv = SInt16(box.top + h / 2);
  for (SInt16 i = 0; i < n; ++i) {
    switch (dir) {
      case 'u': MoveTo(SInt16(ch - i), SInt16(cv - n / 2 + i)); LineTo(SInt16(ch + i), SInt16(cv - n / 2 + i)); break;
      case 'd': MoveTo(SInt16(ch - i), SInt16(cv + n / 2 - i)); LineTo(SInt16(ch + i), SInt16(cv + n / 2 - i)); break;
      case 'l': MoveTo(SInt16(ch - n / 2 + i), SInt16(cv - i)); LineTo(SInt16(ch - n / 2 + i), SInt16(cv + i)); break;
      default: MoveTo(SInt16(ch + n / 2 - i), SInt16(cv - i)); LineTo(SInt16(ch + n / 2 - i), SInt16(cv + i)); break;
    }
  }
}

// ---------------------------------------------------------------- scroll bar and slider geometry
struct BarGeometry {
  bool vertical = false;
  bool active = false;
  Rect up, down, track, thumb;  // thumb empty when inactive
  SInt32 trackStart = 0, trackLen = 0, thumbLen = 0, thumbPos = 0;  // along the axis
};

// Works out every part of a scroll bar from its rectangle, range and value. Drawing, hit testing
// and thumb tracking all call it, so what is seen and what is clicked agree. Nothing is cached, so
// a copy goes stale once the control changes.
BarGeometry barGeometry(const ControlRecord& r) {
  BarGeometry g;
  const Rect& b = r.contrlRect;
  SInt32 w = b.right - b.left, h = b.bottom - b.top;
  g.vertical = h > w;
  SInt32 len = g.vertical ? h : w, thick = g.vertical ? w : h;
  // The arrows are square unless the bar is too short for two of them, when each takes half. A bar
  // 16 thick and 20 long gets arrows of 10 and no track, which makes it inactive.
  SInt32 arrow = std::clamp<SInt32>(thick, 0, std::max<SInt32>(0, len / 2));
  if (g.vertical) {
    g.up = MakeRect(b.top, b.left, b.top + arrow, b.right);
    g.down = MakeRect(b.bottom - arrow, b.left, b.bottom, b.right);
    g.track = MakeRect(b.top + arrow, b.left, b.bottom - arrow, b.right);
    g.trackStart = b.top + arrow;
  } else {
    g.up = MakeRect(b.top, b.left, b.bottom, b.left + arrow);
    g.down = MakeRect(b.top, b.right - arrow, b.bottom, b.right);
    g.track = MakeRect(b.top, b.left + arrow, b.bottom, b.right - arrow);
    g.trackStart = b.left + arrow;
  }
  g.trackLen = std::max<SInt32>(0, len - 2 * arrow);
  // A maximum above the minimum is required here, which also keeps the division by range below
  // from dividing by zero.
  g.active = !inactive(r) && r.contrlMax > r.contrlMin && g.trackLen > 0;
  if (!g.active) return g;
  SInt64 range = SInt64(r.contrlMax) - r.contrlMin;
  // The thumb is at least as long as the bar is thick, and at least 8, but never longer than the
  // track.
  SInt32 minThumb = std::min<SInt32>(std::max<SInt32>(thick, 8), g.trackLen);
  g.thumbLen = minThumb;
  // The thumb takes the share of the track that the view takes of the whole. With a track of 100,
  // a view of 50 and a range of 150 it is 100 * 50 / 200 = 25 long. Without a view size it keeps
  // the minimum length.
  if (r.viewSize > 0)
    g.thumbLen = SInt32(std::clamp<SInt64>(SInt64(g.trackLen) * r.viewSize / (range + r.viewSize), minThumb, g.trackLen));
  SInt64 span = g.trackLen - g.thumbLen;
  // The thumb's leading edge moves over the track less its own length. Continuing the example,
  // span is 75, and a value 75 above the minimum gives 75 * 75 / 150 = 37. The 64-bit products
  // keep large ranges from overflowing.
  g.thumbPos = g.trackStart + SInt32(span * (SInt64(r.contrlValue) - r.contrlMin) / range);
  g.thumb = g.vertical ? MakeRect(g.thumbPos, b.left, g.thumbPos + g.thumbLen, b.right)
                       : MakeRect(b.top, g.thumbPos, b.bottom, g.thumbPos + g.thumbLen);
  return g;
}

// The value a thumb at pos (along the axis) stands for.
SInt32 valueAt(const ControlRecord& r, const BarGeometry& g, SInt32 pos) {
  SInt64 span = g.trackLen - g.thumbLen;
  // A thumb that fills the track has nowhere to move, so the minimum is the answer and the
  // division by span is avoided.
  if (span <= 0) return r.contrlMin;
  SInt64 range = SInt64(r.contrlMax) - r.contrlMin;
  SInt64 off = std::clamp<SInt64>(pos - g.trackStart, 0, span);
  // Adding half the span rounds to the nearest value. The trip from value to pixel and back need
  // not be exact: with span 75 and range 150, offset 75 / 2 = 37 comes back as (5550 + 37) / 75 =
  // 74, not 75.
  return SInt32(r.contrlMin + (off * range + span / 2) / span);
}

struct SliderGeometry {
  bool vertical = false;
  Rect groove, knob;
  // start is the knob's first position and len the distance its leading edge can travel, not the
  // length of the control.
  SInt32 start = 0, len = 0, knobLen = 10;
};

SliderGeometry sliderGeometry(const ControlRecord& r) {
  SliderGeometry g;
  const Rect& b = r.contrlRect;
  g.vertical = (b.bottom - b.top) > (b.right - b.left);
  SInt32 len = g.vertical ? b.bottom - b.top : b.right - b.left;
  g.knobLen = std::min<SInt32>(10, std::max<SInt32>(1, len));
  g.start = (g.vertical ? b.top : b.left);
  g.len = std::max<SInt32>(0, len - g.knobLen);
  SInt64 range = SInt64(r.contrlMax) - r.contrlMin;
  // A control 110 long has a 10-pixel knob and 100 of travel, so value 1 in a range of 0 to 4 puts
  // the knob 25 from the start. An empty range leaves it at the start instead of dividing by zero.
  SInt32 pos = g.start + (range > 0 ? SInt32(g.len * (SInt64(r.contrlValue) - r.contrlMin) / range) : 0);
  if (g.vertical) {
    SInt32 mid = (b.left + b.right) / 2;
    // The groove stops half a knob short of each end, so the middle of the knob lies over the
    // groove's end at the minimum and maximum.
    g.groove = MakeRect(b.top + g.knobLen / 2, mid - 2, b.bottom - g.knobLen / 2, mid + 2);
    g.knob = MakeRect(pos, b.left, pos + g.knobLen, b.right);
  } else {
    SInt32 mid = (b.top + b.bottom) / 2;
    g.groove = MakeRect(mid - 2, b.left + g.knobLen / 2, mid + 2, b.right - g.knobLen / 2);
    g.knob = MakeRect(b.top, pos, b.bottom, pos + g.knobLen);
  }
  return g;
}

// Takes the position of the knob's leading edge, not of the mouse, and rounds to the nearest
// value. With 100 of travel and a range of 0 to 4, offset 40 gives (160 + 50) / 100 = 2.
SInt32 sliderValueAt(const ControlRecord& r, const SliderGeometry& g, SInt32 pos) {
  if (g.len <= 0) return r.contrlMin;
  SInt64 range = SInt64(r.contrlMax) - r.contrlMin;
  SInt64 off = std::clamp<SInt64>(pos - g.start, 0, g.len);
  return SInt32(r.contrlMin + (off * range + g.len / 2) / g.len);
}

// ---------------------------------------------------------------- drawing
// The menus pop-ups loaded themselves, kept for every pop-up of the id.
std::map<SInt16, MenuHandle>& loadedMenus() {
  static auto* m = new std::map<SInt16, MenuHandle>;  // lives as long as the program
  return *m;
}

// A menu the program inserted comes first; else the 'MENU' resource.
MenuHandle popupMenu(const ControlRecord& r) {
  if (!r.popupMenuID) return nullptr;
  if (MenuHandle m = GetMenuHandle(r.popupMenuID)) return m;
  auto found = loadedMenus().find(r.popupMenuID);
  if (found != loadedMenus().end()) return found->second;
  MenuHandle m = GetMenu(r.popupMenuID);
  // Only a menu that was found is kept; after a failure the next call asks for the resource again.
  if (m) loadedMenus()[r.popupMenuID] = m;
  return m;
}

// Drawing and tracking both use this width, 8 pixels of gap included, so the menu opens at the box
// and not at the title.
SInt16 popupTitleWidth(const ControlRecord& r) {
  return r.contrlTitle.empty() ? 0 : SInt16(StringWidth(r.contrlTitle) + 8);
}

void drawButton(const ControlRecord& r) {
  Rect b = r.contrlRect;
  // The corner size follows the height within 4 to 16: a button 20 high gets 10 + 4 = 14.
  SInt16 rad = SInt16(std::min(16, std::max(4, (b.bottom - b.top) / 2 + 4)));
  // An inactive control has a non-zero highlight too, so without the second test it would be drawn
  // as pressed.
  bool pressed = r.contrlHilite != 0 && !inactive(r);
  ink(pressed ? kPressed : kFace);
  PaintRoundRect(&b, rad, rad);
  ink(inactive(r) ? kDisabled : kBlack);
  FrameRoundRect(&b, rad, rad);
  ink(pressed ? kWhite : inactive(r) ? kDisabled : kBlack);
  SInt16 w = StringWidth(r.contrlTitle);
  drawLabel(r.contrlTitle, SInt16(b.left + (b.right - b.left - w) / 2), b);
}

void drawMark(const ControlRecord& r, bool radio) {
  Rect b = r.contrlRect;
  EraseRect(&b);
  SInt16 top = SInt16(b.top + (b.bottom - b.top - 12) / 2);
  Rect box = MakeRect(top, b.left + 2, top + 12, b.left + 14);
  bool pressed = r.contrlHilite != 0 && !inactive(r);
  ink(pressed ? kFace : kWhite);
  if (radio) PaintOval(&box);
  else PaintRect(&box);
  ink(inactive(r) ? kDisabled : kBlack);
  // The thicker frame shows the press. The pen goes back to 1 pixel before the mark, since the
  // lines of the cross use it as well.
  if (pressed) PenSize(2, 2);
  if (radio) FrameOval(&box);
  else FrameRect(&box);
  PenSize(1, 1);
  if (r.contrlValue == 1) {
    if (radio) {
      Rect dot = box;
      InsetRect(&dot, 3, 3);
      PaintOval(&dot);
    } else {
      MoveTo(SInt16(box.left + 2), SInt16(box.top + 2));
      LineTo(SInt16(box.right - 3), SInt16(box.bottom - 3));
      MoveTo(SInt16(box.right - 3), SInt16(box.top + 2));
      LineTo(SInt16(box.left + 2), SInt16(box.bottom - 3));
    }
  } else if (r.contrlValue == 2) {  // mixed
    Rect dash = MakeRect(box.top + 5, box.left + 3, box.top + 7, box.right - 3);
    PaintRect(&dash);
  }
  drawLabel(r.contrlTitle, SInt16(b.left + 19), b);
}

void drawPopup(const ControlRecord& r) {
  Rect b = r.contrlRect;
  EraseRect(&b);
  ink(inactive(r) ? kDisabled : kBlack);
  SInt16 tw = popupTitleWidth(r);
  if (tw) drawLabel(r.contrlTitle, b.left, b);
  // The box is one pixel short at the right and bottom, which leaves room inside the control's
  // rectangle for the shadow lines.
  Rect box = MakeRect(b.top, b.left + tw, b.bottom - 1, b.right - 1);
  if (box.right <= box.left) return;
  bool pressed = r.contrlHilite != 0 && !inactive(r);
  ink(pressed ? kPressed : kWhite);
  PaintRect(&box);
  ink(inactive(r) ? kDisabled : kBlack);
  FrameRect(&box);
  MoveTo(SInt16(box.left + 1), box.bottom);  // drop shadow
  LineTo(box.right, box.bottom);
  LineTo(box.right, SInt16(box.top + 1));
  Str255 item;
  if (MenuHandle m = popupMenu(r)) GetMenuItemText(m, SInt16(r.contrlValue), item);
  // Long item text must not run under the arrow, so the right 16 pixels are cut from the clip.
  // Intersecting with the saved clip keeps any limit already set on the port, and the saved clip
  // goes back before the arrow is drawn.
  Rect clip = box;
  InsetRect(&clip, 1, 1);
  clip.right = SInt16(std::max<int>(clip.left, clip.right - 16));
  RgnHandle saved = NewRgn();
  GetClip(saved);
  RgnHandle c = NewRgn();
  RectRgn(c, &clip);
  SectRgn(c, saved, c);
  SetClip(c);
  ink(pressed ? kWhite : inactive(r) ? kDisabled : kBlack);
  drawLabel(item, SInt16(box.left + 6), box);
  SetClip(saved);
  DisposeRgn(c);
  DisposeRgn(saved);
  Rect arrow = MakeRect(box.top, box.right - 16, box.bottom, box.right - 2);
  triangle(arrow, 'd');
}

void drawScrollBar(const ControlRecord& r) {
  BarGeometry g = barGeometry(r);
  const Rect& b = r.contrlRect;
  // A bar that cannot scroll shows a plain face-coloured track, grey arrows and no thumb.
  ink(g.active ? kTrack : kFace);
  PaintRect(&g.track);
  for (int i = 0; i < 2; ++i) {
    Rect a = i == 0 ? g.up : g.down;
    bool pressed = g.active && r.contrlHilite == (i == 0 ? inUpButton : inDownButton);
    ink(pressed ? kPressed : kFace);
    PaintRect(&a);
    ink(kBlack);
    FrameRect(&a);
    ink(pressed ? kWhite : g.active ? kBlack : kDisabled);
    Rect t = a;
    InsetRect(&t, 1, 1);
    triangle(t, g.vertical ? (i == 0 ? 'u' : 'd') : (i == 0 ? 'l' : 'r'));
  }
  if (g.active) {
    ink(r.contrlHilite == inThumb ? kShadow : kFace);
    PaintRect(&g.thumb);
    ink(kBlack);
    FrameRect(&g.thumb);
  }
  ink(kBlack);
  FrameRect(&b);
}

void drawSlider(const ControlRecord& r) {
  SliderGeometry g = sliderGeometry(r);
  EraseRect(&r.contrlRect);
  ink(kTrack);
  PaintRect(&g.groove);
  ink(inactive(r) ? kDisabled : kBlack);
  FrameRect(&g.groove);
  // Without a usable range, or while inactive, only the groove is shown, since there is no value
  // for a knob to mark.
  if (inactive(r) || r.contrlMax <= r.contrlMin) return;
  ink(r.contrlHilite == inThumb ? kShadow : kFace);
  PaintRoundRect(&g.knob, 4, 4);
  ink(kBlack);
  FrameRoundRect(&g.knob, 4, 4);
}

void drawProgress(const ControlRecord& r) {
  Rect b = r.contrlRect;
  ink(kWhite);
  PaintRect(&b);
  SInt64 range = SInt64(r.contrlMax) - r.contrlMin;
  if (range > 0) {
    Rect fill = b;
    InsetRect(&fill, 1, 1);
    // The fill is measured inside the frame: a bar 102 wide has 100 inside, so value 25 of 0 to
    // 100 fills 25 pixels. The setters keep the value in range, which keeps the fill within the
    // frame.
    fill.right = SInt16(fill.left + (fill.right - fill.left) * (SInt64(r.contrlValue) - r.contrlMin) / range);
    RGBColor bar{0x4444, 0x6666, 0xAAAA};
    ink(bar);
    PaintRect(&fill);
  }
  ink(inactive(r) ? kDisabled : kBlack);
  FrameRect(&b);
}

// Hidden controls are left alone here, so callers may change a control and call this without
// testing visible. The handle must be live, because the record is read at once.
void drawControl(ControlHandle c) {
  ControlRecord& r = rec(c);
  if (!r.visible || !r.contrlOwner) return;
  DrawScope scope(r.contrlOwner);
  switch (kindOf(r.procID)) {
    case Kind::Button: drawButton(r); break;
    case Kind::CheckBox: drawMark(r, false); break;
    case Kind::Radio: drawMark(r, true); break;
    case Kind::Popup: drawPopup(r); break;
    case Kind::ScrollBar: drawScrollBar(r); break;
    case Kind::Slider: drawSlider(r); break;
    case Kind::Progress: drawProgress(r); break;
    case Kind::StaticText:
      EraseRect(&r.contrlRect);
      if (inactive(r)) ink(kDisabled);
      TETextBox(r.contrlTitle.view().data(), r.contrlTitle.length(), &r.contrlRect, teFlushLeft);
      break;
    case Kind::EditText: {
      Rect b = r.contrlRect;
      EraseRect(&b);
      // The negative inset puts the frame 3 pixels outside the control's rectangle; eraseArea
      // clears 4 outside, so the frame goes too.
      InsetRect(&b, -3, -3);
      ink(inactive(r) ? kDisabled : kBlack);
      FrameRect(&b);
      drawLabel(r.contrlTitle, SInt16(r.contrlRect.left + 1), r.contrlRect);
      break;
    }
    case Kind::GroupBox: {
      Rect b = r.contrlRect;
      // The frame starts 7 pixels down so that its top line runs through the middle of the
      // 15-pixel title strip, which is then erased to break the line behind the text.
      b.top = SInt16(b.top + 7);
      ink(kShadow);
      FrameRect(&b);
      if (!r.contrlTitle.empty()) {
        Rect t = MakeRect(r.contrlRect.top, r.contrlRect.left + 8, r.contrlRect.top + 15,
                          r.contrlRect.left + 12 + StringWidth(r.contrlTitle));
        EraseRect(&t);
        ink(inactive(r) ? kDisabled : kBlack);
        drawLabel(r.contrlTitle, SInt16(t.left + 2), t);
      }
      break;
    }
    case Kind::Separator: {
      const Rect& b = r.contrlRect;
      ink(kShadow);
      if (b.bottom - b.top > b.right - b.left) {
        MoveTo(SInt16((b.left + b.right) / 2), b.top);
        LineTo(SInt16((b.left + b.right) / 2), SInt16(b.bottom - 1));
      } else {
        MoveTo(b.left, SInt16((b.top + b.bottom) / 2));
        LineTo(SInt16(b.right - 1), SInt16((b.top + b.bottom) / 2));
      }
      break;
    }
    case Kind::Other:
      ink(kShadow);
      FrameRect(&r.contrlRect);
      break;
  }
}

// Erases where a control was and asks the window to draw what lies under it.
void eraseArea(WindowPtr w, const Rect& r) {
  if (!w) return;
  {
    DrawScope scope(w);
    Rect e = r;
    InsetRect(&e, -4, -4);  // a default ring reaches outside the rectangle
    EraseRect(&e);
    InvalWindowRect(w, &e);
  }
}

// The window keeps its list under another pointer type. Returning a reference lets callers replace
// the head as well as read it.
ControlHandle& listHead(WindowPtr w) { return reinterpret_cast<ControlHandle&>(w->controlList); }

void unlinkControl(ControlHandle c) {
  WindowPtr w = rec(c).contrlOwner;
  if (!w) return;
  // at points to the link that leads to the control, so removing the first control and one further
  // down is the same assignment.
  for (ControlHandle* at = &listHead(w); *at; at = &rec(*at).nextControl) {
    if (*at == c) {
      *at = rec(c).nextControl;
      break;
    }
  }
  rec(c).nextControl = nullptr;
}

void freeControl(ControlHandle c) {
  // The handle leaves the live set before its memory is freed. This does not unlink the control,
  // so the caller must already have taken it off the window's list.
  live().erase(c);
  delete *c;
  delete c;
}

void setValueRaw(ControlHandle c, SInt32 v, bool draw) {
  ControlRecord& r = rec(c);
  // std::clamp needs a lower bound that is not above the upper one, which the inner max
  // guarantees. A value that does not change returns early, so no redraw happens.
  v = std::clamp(v, r.contrlMin, std::max(r.contrlMin, r.contrlMax));
  if (v == r.contrlValue) return;
  r.contrlValue = v;
  if (draw) drawControl(c);
}

// Calls the action procedure of a held part: once at once, then on every poll
// once the initial delay has passed.
constexpr UInt32 kRepeatDelay = 10;

ControlActionProcPtr resolveAction(ControlHandle c, ControlActionProcPtr action) {
  // An action of -1 stands for the procedure stored with SetControlAction; nil means no procedure
  // is called.
  if (action == reinterpret_cast<ControlActionProcPtr>(-1)) return rec(c).contrlAction;
  return action;
}

// GlobalToLocal converts for the current port, so this relies on the DrawScope that TrackControl
// holds open on the control's window.
Point liveLocal() {
  Point p = LiveMouse();
  GlobalToLocal(&p);
  return p;
}

// Follows a press on a button, arrow or page area until the mouse comes up. It answers the part if
// the release counts as a click on it, else 0, and the action procedure may run many times before
// that.
ControlPartCode trackPart(ControlHandle c, ControlPartCode part, ControlActionProcPtr action) {
  bool page = part == inPageUp || part == inPageDown;
  HiliteControl(c, part);
  if (action) action(c, part);
  UInt32 start = TickCount();
  bool inside = true;
  Point p;
  while (StillDown()) {
    if (!IsLiveControl(c)) return 0;  // the action procedure disposed of it
    GetMouse(&p);
    ControlPartCode now = PartAt(c, p);
    bool in = now == part;
    // The highlight changes only when the mouse crosses the part's edge, so holding still causes
    // no redraws.
    if (in != inside) {
      inside = in;
      HiliteControl(c, inside ? part : 0);
    }
    // The unsigned difference stays right when the tick count wraps past its maximum.
    if (in && action && TickCount() - start >= kRepeatDelay) action(c, part);
  }
  // The last action call may have disposed of the control after the check inside the loop, so the
  // handle is tested again before use.
  if (!IsLiveControl(c)) return 0;
  HiliteControl(c, 0);
  p = liveLocal();
  ControlPartCode end = PartAt(c, p);
  if (end == part) return part;
  // A page part may end under the thumb that paged there.
  if (page && PtInRect(p, &rec(c).contrlRect)) return part;
  return 0;
}

// Drags an outline of the thumb and sets the value once, on release. No action procedure is called
// during the drag, unlike in trackSlider.
ControlPartCode trackThumb(ControlHandle c, Point start) {
  ControlRecord& r = rec(c);
  BarGeometry g = barGeometry(r);
  if (!g.active) return 0;
  constexpr SInt32 kSlop = 24;  // this far off the bar the thumb goes back
  // Remembers where in the thumb the mouse went down, so the thumb does not jump to put its edge
  // under the mouse.
  SInt32 grab = (g.vertical ? start.v : start.h) - g.thumbPos;
  SInt32 lo = g.trackStart, hi = g.trackStart + g.trackLen - g.thumbLen;
  auto outline = [&](SInt32 pos) {
    Rect t = g.vertical ? MakeRect(pos, r.contrlRect.left, pos + g.thumbLen, r.contrlRect.right)
                        : MakeRect(r.contrlRect.top, pos, r.contrlRect.bottom, pos + g.thumbLen);
    DrawScope scope(r.contrlOwner);
    // Drawing in exclusive-or mode makes a second call at the same position remove the outline.
    // Each outline drawn must therefore be matched by one more call with the same pos.
    PenMode(patXor);
    PenPat(&qd.gray);
    FrameRect(&t);
  };
  auto posFor = [&](Point p) {
    SInt32 off = g.vertical ? p.h - r.contrlRect.left : p.v - r.contrlRect.top;
    SInt32 thick = g.vertical ? r.contrlRect.right - r.contrlRect.left : r.contrlRect.bottom - r.contrlRect.top;
    // On a bar 16 thick, a mouse 25 before its near side or 41 past it returns the thumb to its
    // first position; releasing there leaves the value alone.
    if (off < -kSlop || off > thick + kSlop) return g.thumbPos;
    return std::clamp<SInt32>((g.vertical ? p.v : p.h) - grab, lo, std::max(lo, hi));
  };
  SInt32 pos = g.thumbPos;
  outline(pos);
  Point p = start;
  while (StillDown()) {
    GetMouse(&p);
    SInt32 now = posFor(p);
    if (now != pos) {
      outline(pos);
      pos = now;
      outline(pos);
    }
  }
  // Removes the last outline while the pixels under it are still unchanged; a redraw first would
  // make this call leave a mark instead.
  outline(pos);
  if (!IsLiveControl(c)) return 0;
  pos = posFor(liveLocal());
  // Converting an unmoved position back could change the value by rounding, as valueAt can return
  // 74 for a thumb placed at 75, so this case ends with no change.
  if (pos == g.thumbPos) return 0;
  setValueRaw(c, valueAt(r, g, pos), true);
  return inThumb;
}

// Moves the knob to the mouse straight away, even for a press on the groove, and calls the action
// procedure each time the value changes.
ControlPartCode trackSlider(ControlHandle c, ControlActionProcPtr action) {
  ControlRecord& r = rec(c);
  if (r.contrlMax <= r.contrlMin) return 0;
  HiliteControl(c, inThumb);
  Point p;
  auto follow = [&](Point at) {
    // The geometry is worked out afresh on each move, because the action procedure may have
    // changed the range or the rectangle.
    SliderGeometry g = sliderGeometry(r);
    // Half the knob's length is taken off so that the middle of the knob, not its edge, lies under
    // the mouse.
    SInt32 pos = (g.vertical ? at.v : at.h) - g.knobLen / 2;
    SInt32 v = sliderValueAt(r, g, pos);
    if (v != r.contrlValue) {
      setValueRaw(c, v, true);
      // The action comes last because it may dispose of the control, and r refers to that
      // control's record. The loop tests the handle before the next move.
      if (action) action(c, inThumb);
    }
  };
  p = liveLocal();
  follow(p);
  while (StillDown() && IsLiveControl(c)) {
    GetMouse(&p);
    follow(p);
  }
  if (!IsLiveControl(c)) return 0;
  follow(liveLocal());
  HiliteControl(c, 0);
  return inThumb;
}

ControlPartCode trackPopup(ControlHandle c) {
  ControlRecord& r = rec(c);
  MenuHandle m = popupMenu(r);
  if (!m) return 0;
  Rect box = r.contrlRect;
  box.left = SInt16(box.left + popupTitleWidth(r));
  // The point lists v before h, hence top before left. It is converted in the owner's port because
  // the menu call takes global coordinates.
  Point tl{box.top, box.left};
  {
    DrawScope scope(r.contrlOwner);
    LocalToGlobal(&tl);
  }
  HiliteControl(c, kControlMenuPart);
  SInt32 chosen = PopUpMenuSelect(m, tl.v, tl.h, SInt16(r.contrlValue));
  if (!IsLiveControl(c)) return 0;
  HiliteControl(c, 0);
  // The low 16 bits hold the item number. Zero means nothing was chosen, and the earlier value
  // stays.
  SInt16 item = SInt16(chosen & 0xFFFF);
  if (item <= 0) return 0;
  setValueRaw(c, item, true);
  return kControlMenuPart;
}

}  // namespace

namespace dlg {

bool IsLiveControl(ControlHandle c) { return c && live().count(c) && *c; }

// Frees every control of a window without erasing or invalidating anything, where KillControls
// does both for visible ones. The list is detached first, and each next link is read before its
// record is freed.
void FreeControls(WindowPtr w) {
  if (!w) return;
  ControlHandle c = listHead(w);
  listHead(w) = nullptr;
  while (c) {
    ControlHandle next = rec(c).nextControl;
    freeControl(c);
    c = next;
  }
}

void DrawDefaultRing(ControlHandle c) {
  if (!IsLiveControl(c) || !rec(c).visible || !rec(c).contrlOwner) return;
  DrawScope scope(rec(c).contrlOwner);
  Rect ring = rec(c).contrlRect;
  // The ring starts 4 pixels outside the button and is 3 thick, which leaves a 1-pixel gap. The
  // margin in eraseArea must stay at least this wide.
  InsetRect(&ring, -4, -4);
  PenSize(3, 3);
  ink(inactive(rec(c)) ? kDisabled : kBlack);
  SInt16 rad = SInt16(std::min(20, std::max(8, (ring.bottom - ring.top) / 2 + 6)));
  FrameRoundRect(&ring, rad, rad);
}

// Expects a live handle and a point in the window's local coordinates. It ignores whether the
// control is inactive; FindControl and TrackControl test that themselves.
ControlPartCode PartAt(ControlHandle c, Point p) {
  const ControlRecord& r = rec(c);
  if (!PtInRect(p, &r.contrlRect)) return kControlNoPart;
  switch (kindOf(r.procID)) {
    case Kind::Button: return inButton;
    case Kind::CheckBox: return inCheckBox;
    case Kind::Radio: return kControlRadioButtonPart;
    case Kind::Popup: return kControlMenuPart;
    case Kind::EditText: return kControlEditTextPart;
    case Kind::Slider: return r.contrlMax > r.contrlMin ? inThumb : kControlNoPart;
    case Kind::ScrollBar: {
      BarGeometry g = barGeometry(r);
      // The arrows are tested before the active check, so a bar with an empty range still reports
      // them, while its track reports no part.
      if (PtInRect(p, &g.up)) return inUpButton;
      if (PtInRect(p, &g.down)) return inDownButton;
      if (!g.active) return kControlNoPart;
      if (PtInRect(p, &g.thumb)) return inThumb;
      SInt32 along = g.vertical ? p.v : p.h;
      return along < g.thumbPos ? inPageUp : inPageDown;
    }
    default: return kControlNoPart;
  }
}

}  // namespace dlg

// ---------------------------------------------------------------- making and disposing
ControlHandle NewControl(WindowPtr owner, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 value,
                         SInt16 min, SInt16 max, SInt16 procID, SInt32 refCon) {
  if (!owner || !bounds) return nullptr;
  ControlRecord* r = new (std::nothrow) ControlRecord;
  // A handle is a pointer to a separately allocated pointer to the record, so there are two
  // allocations. If the second fails, the record is released and nil returned.
  ControlHandle c = r ? new (std::nothrow) ControlRecord*(r) : nullptr;
  if (!c) {
    delete r;
    return nullptr;
  }
  live().insert(c);
  r->contrlOwner = owner;
  r->contrlRect = *bounds;
  r->visible = visible;
  r->procID = procID;
  r->contrlRfCon = refCon;
  if (title) r->contrlTitle = Str255::fromPascal(title);
  if (kindOf(procID) == Kind::Popup) {
    // The pop-up's minimum names its menu; then the value is the item.
    r->popupMenuID = min;
    MenuHandle m = popupMenu(*r);
    r->contrlMin = 1;
    // A pop-up's range is counted once, here: a menu of 3 items gives 1 to 3. If the menu grows
    // later, the maximum must be raised too, since setValueRaw limits a choice to it. A missing or
    // empty menu gives 1 to 1.
    r->contrlMax = m ? std::max<SInt16>(1, CountMenuItems(m)) : 1;
    r->contrlValue = 1;
  } else {
    r->contrlMin = min;
    // A maximum below the minimum is raised to it, so 10 and 5 give the range 10 to 10 and the
    // clamp on the next line has valid bounds.
    r->contrlMax = std::max(min, max);
    r->contrlValue = std::clamp<SInt32>(value, r->contrlMin, r->contrlMax);
  }
  // New controls go to the front of the list. The newest is therefore drawn first by DrawControls
  // and found first by FindControl.
  r->nextControl = listHead(owner);
  listHead(owner) = c;
  if (visible) drawControl(c);
  return c;
}

ControlHandle GetNewControl(SInt16 resourceID, WindowPtr owner) {
  Handle h = GetResource(FOUR_CHAR("CNTL"), resourceID);
  ControlTemplate t;
  if (!h || !owner || !ParseControlTemplate(h, t)) return nullptr;
  return NewControl(owner, &t.bounds, t.title.pascal(), t.visible, t.value, t.min, t.max, t.procID, t.refCon);
}

void DisposeControl(ControlHandle c) {
  if (!IsLiveControl(c)) return;
  // The owner, visibility and rectangle are copied because the record is gone by the time the area
  // is erased. Erasing last also means the control is already off the list when the window is
  // asked to redraw.
  WindowPtr w = rec(c).contrlOwner;
  bool shown = rec(c).visible;
  Rect r = rec(c).contrlRect;
  unlinkControl(c);
  freeControl(c);
  if (shown) eraseArea(w, r);
}

void KillControls(WindowPtr w) {
  if (!w) return;
  while (ControlHandle c = listHead(w)) {
    // DisposeControl does nothing for a handle that is not live, so such a head would stay in
    // place and the loop would never end. Dropping the list stops it.
    if (!IsLiveControl(c)) {
      listHead(w) = nullptr;
      break;
    }
    DisposeControl(c);
  }
}

// ---------------------------------------------------------------- drawing
void DrawControls(WindowPtr w) {
  if (!w) return;
  for (ControlHandle c = listHead(w); c; c = rec(c).nextControl) drawControl(c);
}

void Draw1Control(ControlHandle c) {
  if (IsLiveControl(c)) drawControl(c);
}

// Draws the controls whose bounding rectangle meets the region, or all visible ones when the
// region is nil.
void UpdateControls(WindowPtr w, RgnHandle rgn) {
  if (!w) return;
  for (ControlHandle c = listHead(w); c; c = rec(c).nextControl)
    if (!rgn || RectInRgn(&rec(c).contrlRect, rgn)) drawControl(c);
}

void ShowControl(ControlHandle c) {
  if (!IsLiveControl(c) || rec(c).visible) return;
  rec(c).visible = true;
  drawControl(c);
}

void HideControl(ControlHandle c) {
  if (!IsLiveControl(c) || !rec(c).visible) return;
  // Marked hidden before the erase, so that a redraw of the area no longer includes this control.
  rec(c).visible = false;
  eraseArea(rec(c).contrlOwner, rec(c).contrlRect);
}

void HiliteControl(ControlHandle c, ControlPartCode part) {
  if (!IsLiveControl(c)) return;
  // Part codes are limited to a byte: negative ones become 0, and 254 or more makes the control
  // inactive.
  UInt8 h = UInt8(std::clamp<int>(part, 0, 255));
  if (rec(c).contrlHilite == h) return;
  rec(c).contrlHilite = h;
  drawControl(c);
}

void MoveControl(ControlHandle c, SInt16 h, SInt16 v) {
  if (!IsLiveControl(c)) return;
  ControlRecord& r = rec(c);
  if (r.contrlRect.left == h && r.contrlRect.top == v) return;
  // The old place is erased before the rectangle moves, since eraseArea needs the former bounds. A
  // hidden control just takes its new position.
  if (r.visible) eraseArea(r.contrlOwner, r.contrlRect);
  OffsetRect(&r.contrlRect, SInt16(h - r.contrlRect.left), SInt16(v - r.contrlRect.top));
  drawControl(c);
}

void SizeControl(ControlHandle c, SInt16 width, SInt16 height) {
  if (!IsLiveControl(c)) return;
  ControlRecord& r = rec(c);
  if (r.visible) eraseArea(r.contrlOwner, r.contrlRect);
  // A negative size counts as 0, and the edge stays within 16 bits: left 32000 with width 1000
  // ends at 32767 instead of wrapping.
  r.contrlRect.right = clamp16(r.contrlRect.left + std::max<SInt32>(0, width));
  r.contrlRect.bottom = clamp16(r.contrlRect.top + std::max<SInt32>(0, height));
  drawControl(c);
}

// ---------------------------------------------------------------- values
SInt16 GetControlValue(ControlHandle c) { return IsLiveControl(c) ? clamp16(rec(c).contrlValue) : 0; }
void SetControlValue(ControlHandle c, SInt16 value) { SetControl32BitValue(c, value); }
SInt16 GetControlMinimum(ControlHandle c) { return IsLiveControl(c) ? clamp16(rec(c).contrlMin) : 0; }
SInt16 GetControlMaximum(ControlHandle c) { return IsLiveControl(c) ? clamp16(rec(c).contrlMax) : 0; }
void SetControlMinimum(ControlHandle c, SInt16 value) { SetControl32BitMinimum(c, value); }
void SetControlMaximum(ControlHandle c, SInt16 value) { SetControl32BitMaximum(c, value); }
SInt32 GetControl32BitValue(ControlHandle c) { return IsLiveControl(c) ? rec(c).contrlValue : 0; }

void SetControl32BitValue(ControlHandle c, SInt32 value) {
  if (IsLiveControl(c)) setValueRaw(c, value, true);
}

// The range always holds min <= max and the value inside it.
void SetControl32BitMaximum(ControlHandle c, SInt32 value) {
  if (!IsLiveControl(c)) return;
  ControlRecord& r = rec(c);
  r.contrlMax = value;
  // A new maximum below the minimum pulls the minimum down with it: range 10 to 50 with value 30
  // and a new maximum of 5 becomes 5 to 5 with value 5.
  if (r.contrlMin > value) r.contrlMin = value;
  r.contrlValue = std::clamp(r.contrlValue, r.contrlMin, r.contrlMax);
  drawControl(c);
}

void SetControl32BitMinimum(ControlHandle c, SInt32 value) {
  if (!IsLiveControl(c)) return;
  ControlRecord& r = rec(c);
  r.contrlMin = value;
  // The mirror case: range 10 to 50 with a new minimum of 60 becomes 60 to 60, and the value moves
  // to 60.
  if (r.contrlMax < value) r.contrlMax = value;
  r.contrlValue = std::clamp(r.contrlValue, r.contrlMin, r.contrlMax);
  drawControl(c);
}

void SetControlViewSize(ControlHandle c, SInt32 size) {
  if (!IsLiveControl(c)) return;
  // Zero, which negative sizes also become, turns proportional sizing off, and barGeometry then
  // uses its minimum thumb.
  rec(c).viewSize = std::max<SInt32>(0, size);
  drawControl(c);
}

void SetControlTitle(ControlHandle c, ConstStr255Param title) {
  if (!IsLiveControl(c)) return;
  rec(c).contrlTitle = Str255::fromPascal(title);
  drawControl(c);
}

void GetControlTitle(ControlHandle c, Str255& title) { title = IsLiveControl(c) ? rec(c).contrlTitle : Str255(); }
SInt32 GetControlReference(ControlHandle c) { return IsLiveControl(c) ? rec(c).contrlRfCon : 0; }
void SetControlReference(ControlHandle c, SInt32 ref) {
  if (IsLiveControl(c)) rec(c).contrlRfCon = ref;
}
void SetControlAction(ControlHandle c, ControlActionProcPtr action) {
  if (IsLiveControl(c)) rec(c).contrlAction = action;
}
Rect* GetControlBounds(ControlHandle c, Rect* bounds) {
  if (bounds) *bounds = IsLiveControl(c) ? rec(c).contrlRect : Rect{};
  return bounds;
}
bool IsControlVisible(ControlHandle c) { return IsLiveControl(c) && rec(c).visible; }
bool IsControlActive(ControlHandle c) { return IsLiveControl(c) && !inactive(rec(c)); }
void ActivateControl(ControlHandle c) {
  // Only an inactive control is reset, so activating one that is being pressed leaves its pressed
  // part highlighted.
  if (IsLiveControl(c) && inactive(rec(c))) HiliteControl(c, 0);
}
void DeactivateControl(ControlHandle c) { HiliteControl(c, 255); }
MenuHandle GetControlPopupMenuHandle(ControlHandle c) { return IsLiveControl(c) ? popupMenu(rec(c)) : nullptr; }

// ---------------------------------------------------------------- the mouse
ControlPartCode FindControl(Point local, WindowPtr w, ControlHandle* which) {
  if (which) *which = nullptr;
  if (!w || !w->visible) return kControlNoPart;
  for (ControlHandle c = listHead(w); c; c = rec(c).nextControl) {
    const ControlRecord& r = rec(c);
    if (!r.visible || !PtInRect(local, &r.contrlRect)) continue;
    // An inactive control ends the search, so a click on it does not reach a control beneath. One
    // that reports no part, such as a group box or static text, is passed over, which lets the
    // controls inside a group box be found.
    if (inactive(r)) return kControlNoPart;
    ControlPartCode part = PartAt(c, local);
    if (part == kControlNoPart) continue;
    if (which) *which = c;
    return part;
  }
  return kControlNoPart;
}

// Follows the mouse from a press at start, in local coordinates, until release. Zero means nothing
// came of it: no part was hit, the mouse left the part, or the control was disposed of on the way.
ControlPartCode TrackControl(ControlHandle c, Point start, ControlActionProcPtr action) {
  if (!IsLiveControl(c) || !rec(c).visible || inactive(rec(c))) return 0;
  DrawScope scope(rec(c).contrlOwner);  // GetMouse answers in the control's window
  ControlPartCode part = PartAt(c, start);
  if (part == kControlNoPart) return 0;
  action = resolveAction(c, action);
  switch (kindOf(rec(c).procID)) {
    case Kind::Popup: return trackPopup(c);
    case Kind::Slider: return trackSlider(c, action);
    case Kind::ScrollBar:
      if (part == inThumb) return trackThumb(c, start);
      return trackPart(c, part, action);
    default: return trackPart(c, part, action);
  }
}

ControlPartCode HandleControlClick(ControlHandle c, Point start, EventModifiers, ControlActionProcPtr action) {
  return TrackControl(c, start, action);
}
