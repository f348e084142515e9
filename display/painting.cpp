/*
 * Keeps the two drawing colours and renders text into the active image. A colour change reaches
 * the global index, the tool's swatch and the image's own port, and then redraws any text being
 * typed. Displaytext does the rendering, both for live text and for the strings that
 * Drawtextstring stamps.
 */
#include "display/painting.h"

#include <algorithm>

#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/pixels.h"
#include "display/selections.h"
#include "display/undo.h"
#include "shell/shell.h"

namespace {

void invalidateSwatch(SInt16 tool) {
  if (Toolwindow) InvalWindowRect(Toolwindow, &Toolrect[tool]);
}

SInt32 pixelUnder(Point where) {
  Screentooffscreen(where);
  return Mygetpixel(where.h, where.v);
}

constexpr SInt16 kBrushTool = 8;
constexpr SInt16 kEraserTool = 6;

}  // namespace

void Setforegroundcolor(SInt16 index) {
  if (index < 0 || index > 255) return;
  ForegroundIndex = index;
  invalidateSwatch(kBrushTool);
  Drawintoimage(Info, [&] { Setforecolour(index); });
  if (Isinsertionpoint) Displaytext(true);
}

void Setbackgroundcolor(SInt16 index) {
  if (index < 0 || index > 255) return;
  BackgroundIndex = index;
  invalidateSwatch(kEraserTool);
  Drawintoimage(Info, [&] { Setbackcolour(index); });
  if (Isinsertionpoint) Displaytext(true);
}

void Getforegroundcolor(Point where) { Setforegroundcolor(SInt16(pixelUnder(where))); }

void Getbackgroundcolor(Point where) { Setbackgroundcolor(SInt16(pixelUnder(where))); }

void Displaytext(bool redraw) {
  PicInfo* p = Info;
  if (p == NoInfo || !Isinsertionpoint || !p->OffscreenPort) return;
  // The kept pixels go back before drawing, or the old letters would remain under the new ones.
  if (redraw) Restoreundobuf();
  SInt16 h = 0, width = 0;
  Drawintoimage(Info, [&] {
    Setforecolour(ForegroundIndex);
    Setbackcolour(BackgroundIndex);
    TextFont(CurrentFontID);
    TextFace(Currentstyle);
    TextSize(CurrentSize);
    TextMode(TextBack != 0 ? srcCopy : srcOr);
    width = StringWidth(Textstr);
    // Textstart.h is the line's left edge, its centre (TextJust 1) or its right edge (-1): at 100
    // with width 40 the pen starts at 100, 80 or 60.
    SInt32 start = Textstart.h;
    if (TextJust == 1) start -= width / 2;
    else if (TextJust == -1) start -= width;
    h = SInt16(std::clamp<SInt32>(start, 0, 32767));
    MoveTo(h, Textstart.v);
    DrawString(Textstr);
    GetPen(&Insertionpoint);
    TextMode(srcOr);
  });
  const SInt32 size = CurrentSize;
  auto clamp16 = [](SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); };
  Updatescreen(Rect{clamp16(Textstart.v - size), clamp16(h - 2 * size), clamp16(Textstart.v + size / 3),
                    clamp16(Textstart.h + width + 2 * size)});
  p->Changes = true;
}

void Drawtextstring(const Str255& text, Point start, SInt16 just) {
  Textstr = text;
  // Displaytext returns at once unless this flag is set. The flag is cleared afterwards, even if
  // text was being typed, and Textstr and Textstart keep the stamped values.
  Isinsertionpoint = true;
  const SInt16 keepJust = TextJust;
  Textstart = start;
  TextJust = just;
  Displaytext(false);
  TextJust = keepJust;
  Isinsertionpoint = false;
}
