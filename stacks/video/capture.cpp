// The frame grabber: the chosen frame source stands where a video digitiser
// would, and live capture shows a frame in the Camera window on every pass of
// the main loop until a command stops it.
#include "stacks/video/capture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/titles.h"
#include "state/macro.h"
#include "measure/pointtools.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/outlines.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "platform/events/events.h"
#include "platform/video/framesource.h"
#include "platform/windows/windows.h"
#include "state/settings.h"
#include "display/stackservices.h"

namespace {

// The source's own frame size before fgScale.
int sourceWidth = 0;
int sourceHeight = 0;
// Scratch for grey frames, shared by Getframe and Grabonevideoframe. Each sizes it before grabbing
// and has read it out by the time it returns, so nothing may rely on its contents between calls.
std::vector<uint8_t> grey;

Str255 withdecimals(double v, SInt16 d) { return Realtostring(v, 1, d); }

}  // namespace

bool Iscamerawindow(const PicInfo* p) { return p && p != NoInfo && p->PictureType == kCameraKind; }

bool Vdigexists() {
  // A camera present at start-up is the digitiser found, and the source
  // unless the user chose another.
  if (!video::Cameraexists(video::Cameradevice)) return false;
  // A test pattern already chosen stays chosen even with a camera attached. Nothing is opened
  // here: Vdig is left as it was until Openvdig runs.
  if (video::Chosensource == video::Sourcekind::None) video::Chosensource = video::Sourcekind::Camera;
  Framegrabber = 4;
  return true;
}

bool Openvdig() {
  // Reopening starts from a closed state: the earlier source is released and its frame buffers
  // emptied, so a failed open leaves no old frame behind.
  if (Vdig) Closevdig();
  std::string why;
  int w = 0, h = 0;
  if (!video::Opensource(w, h, why)) {
    Showmessage(Str255(why));
    Vdig = nullptr;
    return false;
  }
  sourceWidth = w;
  sourceHeight = h;
  // An fgScale other than 2 or 4 counts as 1, which also keeps zero out of the divisions. A 640 x
  // 480 source at fgScale 2 gives a 320 x 240 frame.
  const SInt16 scale = fgScale == 2 || fgScale == 4 ? fgScale : 1;
  Fgwidth = SInt16(std::max(1, w / scale));
  Fgheight = SInt16(std::max(1, h / scale));
  // Rows are packed at Fgwidth bytes with no padding; Copyoffscreen and Showcontinuoushistogram
  // index the buffer on that basis.
  Fgframe.assign(size_t(Fgwidth) * size_t(Fgheight), 0);
  Fgframergb.clear();
  // Vdig marks an open source; what it points at is the layer's own.
  static int opened = 0;
  Vdig = &opened;
  Framegrabber = 4;
  HighlightSaturatedPixels = false;
  Showmessage(video::Chosensource == video::Sourcekind::Testpattern ? "Test-pattern video source"
                                                                    : "Camera video source");
  return false;
}

void Closevdig() {
  if (Vdig) video::Closesource();
  Vdig = nullptr;
  Framegrabber = 5;
  // The empty buffer makes Getframe skip its grab, and Copyoffscreen and Showcontinuoushistogram
  // return early, once the source is gone.
  Fgframe.clear();
  Fgframergb.clear();
  GrabbingToScreen = false;
}

void Highlightpixels() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // The highlight colours go into a copy, so this function leaves the image's own CTable alone and
  // Stopdigitizing can load that table to take the highlight away.
  ColorSpecTable table;
  std::memcpy(table, p->CTable, sizeof table);
  table[1].rgb = RGBColor{65535, 0, 0};
  table[254].rgb = RGBColor{65535, 65535, 0};
  Loadlut(table);
}

void Showtriggermessage() {
  if (ExternalTrigger) Showmessage("Waiting for trigger\r(Press mouse button)");
}

void Selectcamerawindow() {
  for (SInt32 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!Iscamerawindow(p) || !p->Wptr) continue;
    // Killroi runs before Info moves to the Camera window, while the earlier image is still the
    // current one.
    if (OpPending) Killroi();
    SelectWindow(p->Wptr);
    Info = p;
    Graphicsactivatewindow();
    return;
  }
}

void Startdigitizing() {
  if (!Vdig) Openvdig();
  if (!Vdig) {
    Puterror("Capturing requires a video source: choose the test pattern or a camera in the Video dialog.");
    Abortmacro();
    return;
  }
  // The same command stops a running capture. Events queued by then are thrown away, so clicks and
  // keys made during capture are not acted on afterwards.
  if (Digitizing) {
    Stopdigitizing();
    FlushEvents(everyEvent, 0);
    return;
  }
  // A Camera window is reused while its size still equals the frame's. After a change of source
  // size or fgScale the two differ and a new window is made, whose record is then taken from Info.
  if (!Iscamerawindow(Info)) Selectcamerawindow();
  PicInfo* p = Info;
  if (!(Iscamerawindow(p) && p->ImageWidth == Fgwidth && p->ImageHeight == Fgheight)) {
    if (!Newpicwindow("Camera", Fgwidth, Fgheight)) return;
    p = Info;
  }
  p->PictureType = kCameraKind;
  Killroi();
  Digitizing = true;
  p->Changes = true;
  Updatetitlebar();
  if (HighlightSaturatedPixels) Highlightpixels();
  // The count and the start tick are reset together, because Stopdigitizing passes both to
  // Showframerate for the rate.
  Fgframecount = 0;
  Fgstartticks = SInt32(TickCount());
  ContinuousHistogram = false;
  Showtriggermessage();
}

void Getframe() {
  if (ExternalTrigger) {
    // The trigger is the mouse button; Command-period gives up waiting.
    while (!Button()) {
      EventRecord e;
      (void)EventAvail(everyEvent, &e);
      if (Commandperiod()) break;
    }
    // The flag is cleared however the wait ended, so one trigger starts a free run: later frames
    // are grabbed without waiting until ExternalTrigger is set again.
    ExternalTrigger = false;
  }
  if (Vdig && !Fgframe.empty() && Digitizermode != 0) {
    // A colour frame; the Camera image shows its luminance.
    Fgframergb.resize(Fgframe.size());
    // When the grab fails, Fgframe keeps the pixels it had, here and in the grey branch, so the
    // window goes on showing the last good frame.
    if (video::Grabcolorframe(Fgframergb.data(), size_t(Fgwidth), Fgwidth, Fgheight)) {
      for (size_t i = 0; i < Fgframergb.size(); ++i) {
        const UInt8 y = video::Luminance(Fgframergb[i]);
        // The source counts upwards from black, while pixel values have 255 for black: a luminance
        // of 30 is stored as 225, or as 30 with InvertVideo.
        Fgframe[i] = UInt8(InvertVideo ? y : 255 - y);
      }
    }
  } else if (Vdig && !Fgframe.empty()) {
    Fgframergb.clear();
    grey.resize(Fgframe.size());
    if (video::Grabframe(grey.data(), size_t(Fgwidth), Fgwidth, Fgheight)) {
      for (size_t i = 0; i < grey.size(); ++i) Fgframe[i] = UInt8(InvertVideo ? grey[i] : 255 - grey[i]);
    }
  }
  ++Fgframecount;
}

void Copyoffscreen(const Rect& src, const Rect& dst) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || Fgframe.empty()) return;
  const SInt32 w = std::min(src.right - src.left, dst.right - dst.left);
  const SInt32 h = std::min(src.bottom - src.top, dst.bottom - dst.top);
  for (SInt32 y = 0; y < h; ++y) {
    const SInt32 sy = src.top + y, dy = dst.top + y;
    // Pixels outside the frame or the image are skipped one by one, so the rest keep their offset:
    // with src.left -2 and dst.left 0, the image's first two columns stay untouched and column 2
    // gets frame column 0.
    if (sy < 0 || sy >= Fgheight || dy < 0 || dy >= p->ImageHeight) continue;
    for (SInt32 x = 0; x < w; ++x) {
      const SInt32 sx = src.left + x, dx = dst.left + x;
      if (sx < 0 || sx >= Fgwidth || dx < 0 || dx >= p->ImageWidth) continue;
      reinterpret_cast<UInt8*>(p->PixelBase)[ptrdiff_t(dy) * p->RowBytes + dx] =
          Fgframe[size_t(sy) * size_t(Fgwidth) + size_t(sx)];
    }
  }
}

void Captureanddisplayframe() {
  PicInfo* p = Info;
  // The current window can change between passes. Capture then ends here without Stopdigitizing,
  // so no frame rate is shown and no flat-field correction is made.
  if (!Iscamerawindow(p) || p->ImageWidth != Fgwidth || p->ImageHeight != Fgheight) {
    Digitizing = false;
    return;
  }
  Getframe();
  Copyoffscreen(p->PicRect, p->PicRect);
  Updatepicwindow();
}

void Showcontinuoushistogram() {
  PicInfo* p = Info;
  if (p == NoInfo || Fgwidth <= 0 || Fgheight <= 0 || Fgframe.size() < size_t(Fgwidth) * size_t(Fgheight)) return;
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  // A frame of fewer than 20 rows still counts its first.
  const SInt32 rows = std::max<SInt32>(1, Fgheight / 10 - 1);
  Histogrampixels = 0;
  for (SInt32 k = 0; k < rows; ++k) {
    const UInt8* row = Fgframe.data() + size_t(k) * 10 * size_t(Fgwidth);
    for (SInt32 x = 0; x < Fgwidth; ++x) ++Histogram[row[x]];
    Histogrampixels += Fgwidth;
  }
  Histogrammode = 0;
  // The comparison is strict, so of several equally full bins the lowest value becomes the mode.
  for (int v = 0; v < 256; ++v)
    if (Histogram[v] > Histogram[Histogrammode]) Histogrammode = SInt16(v);
  Histogrambelongsto = p;
  Histogramtitle = p->Title;
  Thresholdingmode = 3;
  Histogramslicestart = 0;
  Histogramsliceend = 255;
  Computeresults();  // the range and mode only: no row while the histogram is live
  Showhistogram();
}

void Keepvideolive() {
  if (!Digitizing) return;
  Captureanddisplayframe();
  // Digitizing is tested again because Captureanddisplayframe clears it when the Camera window is
  // no longer current or its size has changed.
  if (Digitizing && ContinuousHistogram) Showcontinuoushistogram();
}

void Showframerate(const Str255& prefix, SInt32 startTicks, SInt32 frames) {
  // Sixty ticks make a second: 45 frames in 90 ticks show as 30.00, and 3 frames in 4 ticks are
  // divided by 10/60 second and show as 18.00.
  SInt32 ticks = SInt32(TickCount()) - startTicks;
  // Fewer than ten ticks are counted as ten, so a quick stop gives a rate.
  if (ticks < 10) ticks = 10;
  const double seconds = ticks / 60.0;
  Showmessage(prefix + withdecimals(frames / seconds, 2) + " frames/second");
}

void Flatfieldcorrect() {
  PicInfo* p = Info;
  PicInfo* b = BlankFieldInfo;
  if (p == NoInfo || !b || !Infoexists(b) || b->ImageWidth != p->ImageWidth || b->ImageHeight != p->ImageHeight) {
    Beep();
    return;
  }
  Showwatch();
  const SInt64 mean = Blankfieldmean;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    const UInt8* blank = reinterpret_cast<const UInt8*>(b->PixelBase) + ptrdiff_t(y) * b->RowBytes;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      // A blank-field pixel of 0 would divide by zero: it counts as 1.
      const SInt64 bv = blank[x] == 0 ? 1 : blank[x];
      const SInt64 q = ((255 - row[x]) * mean + bv / 2) / bv;
      // Turns q back into a pixel value and keeps it within 1..254: q 100 gives 155, q 300 gives 1
      // and q 0 gives 254.
      row[x] = q > 254 ? 1 : q <= 0 ? 254 : UInt8(255 - q);
    }
  }
  p->Title = Str31(Str255(p->Title) + " (Corrected)");
  Updatepicwindow();
  Updatetitlebar();
}

void Stopdigitizing() {
  if (!Digitizing) return;
  Showframerate("", Fgstartticks, Fgframecount);
  PicInfo* p = Info;
  if (Iscamerawindow(p) && p->ImageWidth == Fgwidth && p->ImageHeight == Fgheight) {
    Copyoffscreen(p->PicRect, p->PicRect);
    Updatepicwindow();
  }
  Digitizing = false;
  ContinuousHistogram = false;
  if (Iscamerawindow(p)) {
    // The title is reset before Flatfieldcorrect appends its suffix, so repeated captures do not
    // pile up "(Corrected)".
    p->Title = "Camera";
    Updatetitlebar();
    if (HighlightSaturatedPixels) Loadlut(p->CTable);
  }
  // Holding Option while stopping leaves the frame uncorrected.
  if (BlankFieldInfo && !Optionkeydown()) Flatfieldcorrect();
}

bool Grablivepasteframe() {
  // Kept from call to call and owned here; Fgport merely borrows it. It is rebuilt when the frame
  // size changes.
  static GWorldPtr world = nullptr;
  if (!Vdig) Openvdig();
  if (!Vdig) return false;
  const Rect r{0, 0, Fgheight, Fgwidth};
  if (world) {
    Rect b;
    GetPortBounds(world, &b);
    if (b.right != Fgwidth || b.bottom != Fgheight) {
      // Cleared before the disposal, so that Fgport is not left pointing at a world that is gone.
      if (Fgport == world) Fgport = nullptr;
      DisposeGWorld(world);
      world = nullptr;
    }
  }
  if (!world) {
    // The images' own grey table, so that a copy moves the indexes unchanged.
    Setupoffscreendevices();
    CTabHandle table = nullptr;
    if (Osgdevice && (*Osgdevice)->gdPMap) table = (*(*Osgdevice)->gdPMap)->pmTable;
    if (NewGWorld(&world, 8, &r, table, nullptr, 0) != noErr) {
      world = nullptr;
      return false;
    }
  }
  PixMapHandle pm = GetGWorldPixMap(world);
  // The base address is taken after the lock and used before the unlock, since unlocked pixels may
  // move.
  if (!pm || !LockPixels(pm)) return false;
  const bool ok = Grabonevideoframe(reinterpret_cast<UInt8*>(GetPixBaseAddr(pm)), SInt32(GetPixRowBytes(pm)), Fgwidth,
                                    Fgheight);
  UnlockPixels(pm);
  Fgport = ok ? world : nullptr;
  return ok;
}

bool Grabonevideoframe(UInt8* dst, SInt32 rowBytes, SInt16 width, SInt16 height) {
  if (!dst || width <= 0 || height <= 0 || rowBytes < width) return false;
  if (!Vdig) Openvdig();
  if (!Vdig) return false;
  // The source fills packed rows of width bytes; the loop below spreads them to rows rowBytes
  // apart and leaves any padding in dst alone.
  grey.resize(size_t(width) * size_t(height));
  if (!video::Grabframe(grey.data(), size_t(width), width, height)) {
    Showmessage("The video source gave no frame.");
    return false;
  }
  for (SInt32 y = 0; y < height; ++y)
    for (SInt32 x = 0; x < width; ++x) {
      const UInt8 g = grey[size_t(y) * size_t(width) + size_t(x)];
      dst[ptrdiff_t(y) * rowBytes + x] = UInt8(InvertVideo ? g : 255 - g);
    }
  return true;
}
