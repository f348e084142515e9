// Flash counting with the live video preview.
#include "microcirculation/flashcount.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "platform/events/events.h"
#include "platform/video/framesource.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/stackservices.h"
#include "stacks/video/seqgrab.h"
#include "microcirculation/mcarun.h"

namespace {

Str255 stars(SInt32 n) { return Str255(std::string(size_t(std::clamp<SInt32>(n, 0, 25)), '*')); }

Str255 num(SInt32 v) {
  char b[32];
  std::snprintf(b, sizeof b, "%5d", int(v));
  return Str255(b);
}

Str255 fixed2(double v) {
  char b[48];
  std::snprintf(b, sizeof b, "%5.2f", v);
  return Str255(b);
}



void makeGrabWindows(SInt32 width, SInt32 height) {
  const SInt16 w = SInt16(std::clamp<SInt32>(width, 1, 800)), h = SInt16(std::clamp<SInt32>(height, 1, 640));
  ORVwindow = true;
  // Cleared first, so a window that fails to open leaves null and not the previous run's image.
  // Showcosmicrays gives up only when grab is null.
  Flash.grab = Flash.freeze = nullptr;
  if (Newpicwindow("Grab", w, h)) Flash.grab = Info;
  if (Newpicwindow("Freeze Frame", w, h)) {
    Flash.freeze = Info;
    BackgroundIndex = 255;
    Clearwindow();
    BackgroundIndex = 0;
    Killroi();
    Movebackonscreen(SInt16(Picbaseleft + 150), SInt16(Picbasetop + 8));
  }
  ORVwindow = false;
  if (Seqgrabwindow) BringToFront(Seqgrabwindow);
  if (Flash.grab) Info = Flash.grab;
}

void freezeFrame() {
  PicInfo* g = Flash.grab;
  PicInfo* f = Flash.freeze;
  if (!Mcaimageopen(g) || !Mcaimageopen(f) || !g->PixelBase || !f->PixelBase) return;
  for (SInt32 y = 0; y < std::min(g->ImageHeight, f->ImageHeight); ++y)
    std::memcpy(f->PixelBase + size_t(y) * size_t(f->RowBytes), g->PixelBase + size_t(y) * size_t(g->RowBytes),
                size_t(std::min(g->ImageWidth, f->ImageWidth)));
  // Info is switched to the frozen image just for the redraw, then handed back to the grab image.
  Info = f;
  Updatepicwindow();
  Info = g;
}

// The newest frame of the source into the grab image, in pixel values.
OSErr grabInto(PicInfo* g) {
  if (!Mcaimageopen(g) || !g->PixelBase) return kNoDeviceForChannel;
  if (!video::Grabframe(reinterpret_cast<uint8_t*>(g->PixelBase), size_t(g->RowBytes), g->ImageWidth, g->ImageHeight))
    return kNoDeviceForChannel;
  for (SInt32 y = 0; y < g->ImageHeight; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(g->PixelBase) + size_t(y) * size_t(g->RowBytes);
    // Inverting makes light low: a source byte of 250 becomes 5. Detectflash relies on this when
    // it looks for means below the reference.
    for (SInt32 x = 0; x < g->ImageWidth; ++x) row[x] = UInt8(255 - row[x]);
  }
  return noErr;
}

}  // namespace

void Measureframe(const UInt8* pixels, SInt32 rowBytes, SInt32 w, SInt32 h) {
  Flash.rowsum.assign(size_t(std::max<SInt32>(h, 0)), 0);
  Flash.rowmean.assign(size_t(std::max<SInt32>(h, 0)), 0);
  // References survive from frame to frame and are resized only when the height changes. Added
  // rows start at 0, and no mean is below 0, so they cannot count in their first frame.
  if (Flash.rowreference.size() != size_t(std::max<SInt32>(h, 0))) Flash.rowreference.resize(size_t(std::max<SInt32>(h, 0)), 0);
  SInt32 sigma = 0;
  if (w <= 0 || h <= 0) {
    Flash.framesigma = 0;
    return;
  }
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* row = pixels + size_t(y) * size_t(rowBytes);
    SInt32 sum = 0;
    for (SInt32 x = 0; x < w; ++x) sum += row[x];
    Flash.rowsum[size_t(y)] = sum;
    const SInt32 mean = sum / w;
    Flash.rowmean[size_t(y)] = mean;
    // Every 32nd row is sampled for the mean absolute deviation from its row mean: 480 rows give
    // 15 samples, and the divisor h / 32 is 15 too.
    if (y % 32 == 0)
      for (SInt32 x = 0; x < w; ++x) sigma += std::abs(SInt32(row[x]) - mean);
  }
  // A frame of fewer than 32 rows has one sampled row.
  Flash.framesigma = (sigma / w) / std::max<SInt32>(h / 32, 1);
}

// Needs Measureframe first, which sizes rowmean and rowreference alike. It counts rows, not
// frames: ten rows below their references add 10 to flashcount, but the picture is frozen and the
// beep sounds once per call.
bool Detectflash() {
  bool flashed = false;
  for (size_t y = 0; y < Flash.rowmean.size(); ++y) {
    if (Flash.rowmean[y] < Flash.rowreference[y]) {
      if (!flashed) {
        freezeFrame();
        Beep();
      }
      flashed = true;
      ++Flash.flashcount;
    }
    // Halving the gap lets the reference follow a steady light: with a mean of 20, a reference of
    // 50 goes to 35, 27, 23, 21 and 20, so the row counts five times and then stops.
    Flash.rowreference[y] = (Flash.rowreference[y] + Flash.rowmean[y]) / 2;
  }
  Flash.sigmaaverage = (Flash.sigmaaverage + Flash.framesigma) / 2;
  return flashed;
}

// Bright rows have low means, so the Light bar grows as the mean falls: 240 draws 16 stars, 231 or
// less the full 25.
Str255 Makebargraph() {
  // Row 100, or the last row of a shorter frame.
  const SInt32 light = Flash.rowmean.empty() ? 0 : Flash.rowmean[std::min<size_t>(100, Flash.rowmean.size() - 1)];
  return Str255("Light ") + stars(256 - light) + "\r\rSigma " + stars(Flash.sigmaaverage + 1) + "\r\r";
}

Str255 Makecountreport() {
  return Str255("Frame Count = ") + num(Flash.framecount) + "\rFlash Count = " + num(Flash.flashcount) +
         "\r\rCount Time  = " + num(Flash.elapsedtime) + "  s\rFrames/sec  = " + fixed2(Flash.framerate) + "\r\r";
}

Str255 Makeratereport() { return Str255("Flashes/min = ") + fixed2(Flash.flashrate); }

void Showcosmicrays() {
  OptionKeyWasDown = false;
  Initializesequencegrabber();
  // The count's own use of the source: its size gives the grab images'.
  int w = 0, h = 0;
  std::string why;
  if (!video::Opensource(w, h, why)) return;  // the preview has said why there is no signal
  const SInt32 divisor = Previewscale();
  makeGrabWindows(w / divisor, h / divisor);
  if (!Flash.grab) {
    video::Closesource();
    return;
  }
  const UInt32 start = TickCount();
  Flash.framecount = 0;
  Flash.flashcount = 0;
  // Starting at 99 keeps the Sigma bar full at first; the averaging then brings it down over the
  // next frames. The row references are not reset here.
  Flash.sigmaaverage = 99;
  OSErr err = noErr;
  do {
    err = grabInto(Flash.grab);
    // The loop test reads Sgerr, so a failed grab ends the count after this pass.
    Sgerr = err;
    PicInfo* g = Flash.grab;
    Measureframe(reinterpret_cast<const UInt8*>(g->PixelBase), g->RowBytes, g->ImageWidth, g->ImageHeight);
    Detectflash();
    ++Flash.framecount;
    // Ticks are sixtieths of a second, rounded here to the nearest second: 89 ticks give 1, 90
    // give 2.
    Flash.elapsedtime = SInt32((TickCount() - start + 30) / 60);
    // Within the first half second no rate is known yet.
    Flash.framerate = Flash.elapsedtime > 0 ? double(Flash.framecount) / Flash.elapsedtime : 0.0;
    Flash.flashrate = Flash.elapsedtime > 0 ? double(Flash.flashcount) / Flash.elapsedtime * 60.0 : 0.0;
    Showmessage(Makebargraph() + Makecountreport() + Makeratereport());
    Suppressbeachball();
  } while (!Button() && Sgerr == noErr && !Commandperiod());
  video::Closesource();
  // Only the grab window is closed, and its pointer is cleared with it; "Freeze Frame" stays open
  // with the last flash.
  Getridofwindow(Flash.grab);
  Flash.grab = nullptr;
  Showmessage(Makecountreport() + Makeratereport() + "\r\r***  STOP  ***");
}
