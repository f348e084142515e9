/*
 * Turns c-axis orientations into colours and keeps the colour key window that shows the mapping.
 * The azimuth picks a hue from a ramp and the inclination fades it to white; Updatewheel applies
 * this to each pixel of the key, then draws the frame and labels. Makecolourwheel creates the key
 * and links it to its parent, and a click in one of its two corner strips changes the style of
 * both. Drawing and linking act on the global Info, so it matters which image is current at each
 * call.
 */
#include "polarisation/colourkey.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "fileio/import/importcalib.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "polarisation/caxis.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/orientation.h"
#include "polarisation/readout.h"
#include "polarisation/stereo.h"

namespace {

// The ramp has six legs of 30 steps, so t runs from 0 to 30 and the result from 0 to 255; ramp(15)
// is 127.5, rounded to 128.
SInt16 ramp(double t) { return Roundaway16(8.5 * t); }

}  // namespace

void Aztobgrb(SInt32 value, SInt16& red, SInt16& green, SInt16& blue) {
  const SInt32 c = value > 180 ? value - 180 : value;
  if (c < 0 || c > 180) return;
  if (c < 30) red = 0, green = ramp(c), blue = 255;
  else if (c < 60) red = 0, green = 255, blue = ramp(60 - c);
  else if (c < 90) red = ramp(c - 60), green = 255, blue = 0;
  else if (c < 120) red = 255, green = ramp(120 - c), blue = 0;
  else if (c < 150) red = 255, green = 0, blue = ramp(c - 120);
  else red = ramp(180 - c), green = 0, blue = 255;
}

UInt32 Azinctorgb(SInt32 az, SInt32 inc, SInt32 style, SInt16& red, SInt16& green, SInt16& blue) {
  red = green = blue = 0;
  if (Azincinvalid(az, inc)) return 0;
  Setazinc360(az, inc);
  // Halving spreads 360 degrees once round the ramp, offset by 75: azimuth 212 gives 181, folded
  // to 1, and 360 gives 255, folded to the 75 of azimuth 0.
  if (style == 0) Aztobgrb(az / 2 + 75, red, green, blue);
  else if (style == 1) Aztobgrb(az, red, green, blue);
  // The hue at the centre of the projection, white at its rim.
  const long double f = 1 - inc / 90.0L;
  // At inc 45 f is 0.5, so a channel of 0 becomes 128 while 255 stays 255. A style without a hue
  // starts from black and comes out grey.
  auto fade = [&](SInt16& ch) { ch = Roundaway16(255 - f * (255 - ch)); };
  fade(red), fade(green), fade(blue);
  // Copying the bytes keeps their order in memory whatever the machine's byte order; a shifted
  // integer would not.
  const UInt8 bytes[4] = {0, UInt8(red), UInt8(green), UInt8(blue)};
  UInt32 pixel;
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}

namespace {

// Draws s with its start or centre at (h, v), keeping the port's text state.
void drawText(const Str255& s, SInt16 h, SInt16 v, SInt16 font, SInt16 size, bool centred) {
  GrafPtr port = GetQDPort();
  if (!port) return;
  const SInt16 keepFont = port->txFont, keepSize = port->txSize, keepMode = port->txMode;
  const Style keepFace = port->txFace;
  TextFont(font);
  TextSize(size);
  TextFace(0);
  Setforecolour(255);
  MoveTo(SInt16(centred ? h - StringWidth(s) / 2 : h), v);
  DrawString(s);
  TextFont(keepFont);
  TextSize(keepSize);
  TextFace(keepFace);
  TextMode(keepMode);
}

// Runs draw with the off-screen port of p current.
template <typename F>
void intoImage(PicInfo* p, F draw) {
  if (!p || p == NoInfo || !p->OffscreenPort) return;
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  draw();
  SetGWorld(savePort, saveDevice);
}

// Updatewheel fills size rows of size 32-bit pixels, so an image with other dimensions or shorter
// rows is turned away.
bool isKey(const PicInfo* p) {
  SInt16 size, centre, radius;
  Getkestraplotsize(size, centre, radius);
  return p && p != NoInfo && p->ImageWidth == size && p->ImageHeight == size && p->RowBytes >= size * 4;
}

}  // namespace

void Drawkestralabel(const Str255& text, SInt16 h, SInt16 v) { drawText(text, h, v, monaco, 9, false); }

void Drawkestraplotframe() {
  SInt16 size, centre, radius;
  Getkestraplotsize(size, centre, radius);
  Setforecolour(255);
  for (SInt16 i = SInt16(radius - 1); i <= radius + 1; ++i) {
    const Rect r{SInt16(centre - i), SInt16(centre - i), SInt16(centre + i + 1), SInt16(centre + i + 1)};
    FrameOval(&r);
  }
  const SInt16 s = 12, d = SInt16(2 * s / 3);
  drawText("N", centre, SInt16(s + 3), geneva, s, true);
  drawText("E", SInt16(size - d - 3), SInt16(centre + s / 2 - 1), geneva, s, true);
  drawText("S", centre, SInt16(size - 5), geneva, s, true);
  drawText("W", SInt16(d + 2), SInt16(centre + s / 2 - 1), geneva, s, true);
}

void Updatewheel() {
  PicInfo* p = Info;
  if (!isKey(p)) return;
  if (!Stereoprojlutsvalid()) Createstereoprojluts();
  SInt16 size, centre, radius;
  Getkestraplotsize(size, centre, radius);
  std::vector<UInt32> row(size_t(p->ImageWidth));
  for (SInt16 y = 0; y < size; ++y) {
    Getline24(0, y, p->ImageWidth, reinterpret_cast<UInt8*>(row.data()));
    for (SInt16 x = 0; x < size; ++x) {
      SInt32 az, inc;
      Xytoazinc(x, y, az, inc);
      SInt16 r, g, b;
      // Azivalid and Incvalid are shared state, read here straight after Xytoazinc for this point;
      // without both the pixel is white.
      row[size_t(x)] = Azivalid && Incvalid ? Azinctorgb(az, inc, p->KestraValue, r, g, b) : 0xFFFFFFFFu;
    }
    Putline24(0, y, p->ImageWidth, reinterpret_cast<const UInt8*>(row.data()));
  }
  // Frame and labels come last because the rows would paint over them.
  intoImage(p, [&] {
    Drawkestraplotframe();
    Drawkestralabel("-> Std", 8, 12);
    Drawkestralabel("-> Spec", SInt16(size - 48), 12);
  });
}

void Makecolourwheel(PicInfo* parent) {
  SInt16 size, centre, radius;
  Getkestraplotsize(size, centre, radius);
  const bool keepOrv = ORVwindow, keepKestra = Kestrawindow, keep24 = Newwindow24;
  // The flags are raised for the Newpicwindow call alone and put back before SOK is tested, so a
  // failure leaves them as they were.
  ORVwindow = Kestrawindow = Newwindow24 = true;
  SOK = Newpicwindow("CLUT", size, size);
  ORVwindow = keepOrv, Kestrawindow = keepKestra, Newwindow24 = keep24;
  if (!SOK) return;
  PicInfo* key = Info;
  Donocalib();
  Setkestrakind(kKindWheel, parent);
  Updatewheel();
  key->Changes = false;
  Updatepicwindow();
  if (parent && Infoexists(parent)) Info = parent;
}

void Domousedowninclut() {
  PicInfo* key = Info;
  if (!key || key == NoInfo || !key->Wptr) return;
  SInt16 size, centre, radius;
  Getkestraplotsize(size, centre, radius);
  const SInt32 was = key->KestraValue;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(key->Wptr));
  Point pt;
  GetMouse(&pt);
  SetPort(saved);
  SInt32 style = was;
  const Rect std{0, 0, 20, 50}, spec{0, SInt16(size - 55), 20, size};
  if (PtInRect(pt, &std)) style = 0;
  else if (PtInRect(pt, &spec)) style = 1;
  if (style == was) return;
  key->KestraValue = style;
  PicInfo* coi = key->KestraLinks[kParInfo];
  if (!coi || !Infoexists(coi)) {
    Updatewheel();
    Updatepicwindow();
    return;
  }
  coi->KestraValue = style;
  // The key is redrawn while Info still points to it; only then does the COI become current for
  // Updatecoi.
  Updatewheel();
  Clearazincfromwindows();
  Info = coi;
  Updatecoi(3);
  // Info returns to the key through the COI's own link. Setkestrakind gives that link to the
  // newest key, so a click in an older one ends in the message.
  Info = coi->KestraLinks[kcLUTinfo] && Infoexists(coi->KestraLinks[kcLUTinfo]) ? coi->KestraLinks[kcLUTinfo] : coi;
  if (Info != key) Putmessage("Internal bookkeeping error. No idea why. Sorry.");
}
