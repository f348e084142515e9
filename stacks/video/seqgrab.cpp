// The sequence grabber on the frame source: the preview window shows the
// source's colour frames, kept live by the idle passes of the event loop;
// recording and single-frame grabs take their frames from the same
// connection.
#include "stacks/video/seqgrab.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "helptags/helptags.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "display/windowplacement.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/movies/quicktime.h"
#include "fileio/save/save.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/movies/movies.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/video/framesource.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"
#include "stacks/video/colourframe.h"
#include "text/textwindows.h"
#include "text/timing.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// The connection: the channel holds one use of the frame source.
int connection = 0;
bool channel = false;
bool previewing = false;
SInt16 sourceWidth = 0, sourceHeight = 0;
SInt16 previewWidth = 0, previewHeight = 0;
GWorldPtr previewWorld = nullptr;
bool framedrawn = false;
// Where the next grabbed-frame window goes.
SInt16 stackLeft = 0, stackTop = 0;
// The grab stack (with Dovrel) and whether a slice was added to it.
PicInfo* lastGrab = nullptr;
bool sliceAdded = false;
// The video rectangle (the part of the source the channel shows, in source
// pixels) and the channel's bounds (where it shows it, in the preview's port).
Rect videoRect{};
Rect channelBounds{};

Rect sourceRect() { return Rect{0, 0, sourceHeight, sourceWidth}; }
Rect portRect() { return Rect{0, 0, previewHeight, previewWidth}; }
bool wholeSource() {
  const Rect source = sourceRect();
  return EqualRect(&videoRect, &source) != 0;
}

// The part (in its own pixels) of the channel's picture at w x h: the video
// rectangle of the source's frame, nearest pixels (the source's own drawing
// at that size when the rectangle and the part are whole); black where the
// rectangle lies beyond the frame.
template <class Pixel, class Grab>
bool grabchannel(Pixel* dst, size_t rowPixels, int w, int h, const Rect& part, Grab grab) {
  const int pw = part.right - part.left, ph = part.bottom - part.top;
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return false;
  if (wholeSource() && part.left == 0 && part.top == 0 && pw == w && ph == h) return grab(dst, rowPixels, w, h);
  static std::vector<Pixel> frame;
  const int sw = sourceWidth, sh = sourceHeight;
  frame.resize(size_t(std::max(sw, 0)) * size_t(std::max(sh, 0)));
  if (sw <= 0 || sh <= 0 || !grab(frame.data(), size_t(sw), sw, sh)) return false;
  const Rect& v = videoRect;
  const SInt64 vw = v.right - v.left, vh = v.bottom - v.top;
  for (int y = 0; y < ph; ++y) {
    const SInt64 sy = v.top + SInt64(part.top + y) * vh / h;
    Pixel* out = dst + size_t(y) * rowPixels;
    for (int x = 0; x < pw; ++x) {
      const SInt64 sx = v.left + SInt64(part.left + x) * vw / w;
      out[x] = sx >= 0 && sy >= 0 && sx < sw && sy < sh ? frame[size_t(sy) * size_t(sw) + size_t(sx)] : Pixel(0);
    }
  }
  return true;
}

bool grabchannelcolour(uint32_t* dst, size_t rowPixels, int w, int h, const Rect& part) {
  return grabchannel(dst, rowPixels, w, h, part, video::Grabcolorframe);
}
bool grabchannelgrey(uint8_t* dst, size_t rowPixels, int w, int h, const Rect& part) {
  return grabchannel(dst, rowPixels, w, h, part, video::Grabframe);
}

// What the channel covers of the port.
Rect visiblebounds() {
  Rect r;
  const Rect port = portRect();
  if (!SectRect(&channelBounds, &port, &r)) r = Rect{};
  return r;
}

constexpr SInt16 kShutterSound = 100;

void disposeWorld() {
  if (previewWorld) DisposeGWorld(previewWorld);
  previewWorld = nullptr;
  framedrawn = false;
}

void releaseChannel() {
  if (channel) video::Closesource();
  channel = false;
  previewing = false;
}

bool previewExists() { return Seqgrabwindow != nullptr; }

void settitle(const Str255& t) {
  if (Seqgrabwindow) SetWTitle(Seqgrabwindow, t);
}

// The preview window sized to w x h, out of sight first, then centred but
// not left of Picbaseleft nor above Picbasetop.
void placePreview(SInt16 w, SInt16 h) {
  MoveWindow(Seqgrabwindow, 5000, 0, false);
  SizeWindow(Seqgrabwindow, w, h, true);
  const SInt16 x = SInt16(Limit((Screenwidth - w) / 2, Picbaseleft, 99999));
  const SInt16 y = SInt16(Limit((Screenheight - h) / 2, Picbasetop, 99999));
  MoveWindow(Seqgrabwindow, x, y, false);
  previewWidth = w;
  previewHeight = h;
  disposeWorld();
  const Rect r{0, 0, h, w};
  if (NewGWorld(&previewWorld, 32, &r, nullptr, nullptr, 0) != noErr) previewWorld = nullptr;
}

void drawPreview() {
  if (!Seqgrabwindow || !previewWorld) return;
  CGrafPtr wport = GetWindowPort(Seqgrabwindow);
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(wport);
  ForeColor(blackColor);
  BackColor(whiteColor);
  const Rect r{0, 0, previewHeight, previewWidth};
  if (framedrawn) {
    CopyBits(GetPortBitMapForCopyBits(previewWorld), GetPortBitMapForCopyBits(wport), &r, &r, srcCopy, nullptr);
  } else {
    EraseRect(&r);
  }
  QDFlushPortBuffer(wport, nullptr);
  SetPort(savePort);
}

// One colour frame of the channel into the preview's world: SGIdle's work.
// The channel draws inside its bounds only; the rest of the port stays as
// erased (white).
OSErr idleOnce() {
  if (!channel || !previewWorld) return kNoDeviceForChannel;
  PixMapHandle pm = GetGWorldPixMap(previewWorld);
  if (!pm || !LockPixels(pm)) return kNoDeviceForChannel;
  // The channel's picture at its bounds' size, of which only the part inside
  // the port is made.
  const Rect& cb = channelBounds;
  const Rect in = visiblebounds();
  const int iw = in.right - in.left, ih = in.bottom - in.top;
  static std::vector<uint32_t> frame;
  bool ok = true;
  if (iw > 0 && ih > 0) {
    frame.resize(size_t(iw) * size_t(ih));
    Rect part = in;
    OffsetRect(&part, SInt16(-cb.left), SInt16(-cb.top));
    ok = grabchannelcolour(frame.data(), size_t(iw), cb.right - cb.left, cb.bottom - cb.top, part);
  }
  if (ok) {
    // The source gives colour values; the world holds pixels in memory order.
    auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm));
    const size_t rowBytes = size_t(GetPixRowBytes(pm));
    for (int y = 0; y < previewHeight; ++y)
      for (int x = 0; x < previewWidth; ++x) {
        const bool inside = x >= in.left && x < in.right && y >= in.top && y < in.bottom;
        const UInt32 c = inside ? frame[size_t(y - in.top) * size_t(iw) + size_t(x - in.left)] : 0xFFFFFFu;
        StorePixel32(base + size_t(y) * rowBytes + size_t(x) * 4, c);
      }
  }
  UnlockPixels(pm);
  if (!ok) return kCouldntGetReqdComponent;
  framedrawn = true;
  drawPreview();
  return noErr;
}

// The symmetric difference of the channel's bounds and the port erased in
// the preview: the band the channel does not cover. Without a region
// nothing is erased.
void eraseuncovered() {
  if (!Seqgrabwindow) return;
  RgnHandle band = NewRgn(), port = NewRgn();
  if (band && port) {
    const Rect pr = portRect();
    RectRgn(band, &channelBounds);
    RectRgn(port, &pr);
    XorRgn(band, port, band);
    GrafPtr savePort;
    GetPort(&savePort);
    SetPort(GetWindowPort(Seqgrabwindow));
    BackColor(whiteColor);
    EraseRgn(band);
    QDFlushPortBuffer(GetWindowPort(Seqgrabwindow), nullptr);
    SetPort(savePort);
  }
  if (band) DisposeRgn(band);
  if (port) DisposeRgn(port);
}

Str255 threedigits(SInt32 n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", int(std::clamp<SInt32>(n, 0, 999)));
  return Str255(b);
}

Str255 timeofday() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char b[16];
  std::snprintf(b, sizeof b, "%02d.%02d.%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return Str255(b);
}

bool folderChosen() { return SeqGrabFolderSpec.vRefNum != 0; }

FSSpec inFolder(const Str255& name) {
  FSSpec spec{};
  FSMakeFSSpec(SeqGrabFolderSpec.vRefNum, Getdirid(SeqGrabFolderSpec), name, &spec);
  return spec;
}

// The Capture window's progress bar in item 3 (value of max; max 0: the
// barber pole at step value).
void drawprogress(SInt32 value, SInt32 max) {
  if (!Capturecondlog) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetDialogPort(Capturecondlog));
  Rect r;
  Getditemrect(Capturecondlog, 3, r);
  EraseRect(&r);
  FrameRect(&r);
  Rect in = r;
  InsetRect(&in, 1, 1);
  if (max > 0) {
    in.right = SInt16(in.left + (SInt32(in.right - in.left) * std::clamp<SInt32>(value, 0, max)) / max);
    PaintRect(&in);
  } else {
    const SInt16 w = SInt16(in.right - in.left);
    for (SInt16 x = SInt16((value * 4) % 16 - 16); x < w; x = SInt16(x + 16)) {
      Rect s{in.top, SInt16(in.left + std::max<SInt16>(x, 0)), in.bottom,
             SInt16(in.left + std::clamp<SInt16>(SInt16(x + 8), 0, w))};
      if (s.right > s.left) PaintRect(&s);
    }
  }
  QDFlushPortBuffer(GetWindowPort(Captureconwin), nullptr);
  SetPort(savePort);
}

void eraseprogress() {
  if (!Capturecondlog) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetDialogPort(Capturecondlog));
  Rect r;
  Getditemrect(Capturecondlog, 3, r);
  EraseRect(&r);
  SetPort(savePort);
}

void showfreespace() {
  const SInt32 mb = Freediskspace(SeqGrabFolderSpec);
  if (mb > 4096) Showmessage(Str255(std::to_string(mb / 1024).c_str()) + " Gb free");
  else Showmessage(Str255(std::to_string(mb).c_str()) + " Mb free");
}

void selectPreviewThenCapture() {
  if (Seqgrabwindow) SelectWindow(Seqgrabwindow);
  if (Captureconwin) SelectWindow(Captureconwin);
}

}  // namespace

SInt16 Previewscale() { return SeqGrabSize == 0 ? 1 : SeqGrabSize == 2 ? 4 : 2; }

Str255 Sgerrorname(SInt16 code) {
  switch (code) {
    case -9400: return "noDeviceForChannel";
    case -9401: return "grabTimeComplete";
    case -9402: return "cantDoThatInCurrentMode";
    case -9403: return "notEnoughMemoryToGrab";
    case -9404: return "notEnoughDiskSpaceToGrab";
    case -9405: return "couldntGetReqdComponent";
    case -9406: return "badSGChannel";
    case -9407: return "seqGrabInfoNotAvailable";
    case -9408: return "deviceCantMeetRequest";
    case -32767: return "badComponentInstance";
    case -32766: return "badComponentSelector";
    default: return "";
  }
}

Str255 Sgerrortitle(SInt16 code, const Str255& callName) {
  if (code == kCouldntGetReqdComponent) return "No Video Signal";
  return callName + " " + std::to_string(code).c_str();
}

Str255 Sgerrortext(SInt16 code, const Str255& callName) {
  const Str255 t = Sgerrortitle(code, callName);
  return code == kCouldntGetReqdComponent ? t : t + "\r\r" + Sgerrorname(code);
}

bool Reportsgerror(SInt16 code, const Str255& callName) {
  if (code == noErr) return false;
  if (code == kCouldntGetReqdComponent) NoVideoSignal = true;
  settitle(Sgerrortitle(code, callName));
  const Str255 text = Sgerrortext(code, callName);
  Showmessage(text);
  Sessionlog(text);
  return true;
}

void Initializesequencegrabber() {
  if (previewExists()) {
    SelectWindow(Seqgrabwindow);
    if (!NoVideoSignal) return;
  }
  releaseChannel();
  Seqgrabber = nullptr;
  SeqGrabRecording = false;
  Seqgrabber = &connection;
  if (!previewExists()) {
    DialogPtr d = GetNewDialog(SInt16(kPreviewDialog + std::clamp<SInt32>(SeqGrabSize, 0, 2)), nullptr, Behind);
    if (!d) {
      Seqgrabber = nullptr;
      return;
    }
    Seqgrabdialog = d;
    Seqgrabwindow = GetDialogWindow(d);
    SetWTitle(Seqgrabwindow, Str255("Video Preview"));
    SetWindowKind(Seqgrabwindow, kPreviewWindowKind);
  }
  Sessionlog("Open Video Preview");
  // SGNewChannel: the video channel is a use of the chosen frame source.
  int w = 0, h = 0;
  std::string why;
  if (!video::Opensource(w, h, why)) {
    Reportsgerror(kCouldntGetReqdComponent, "SGNewChannel");
    // Why there is no signal, under the report.
    Showmessage(Str255("No Video Signal\r") + Str255(why));
    ShowWindow(Seqgrabwindow);
    SelectWindow(Seqgrabwindow);
    return;
  }
  channel = true;
  sourceWidth = SInt16(w);
  sourceHeight = SInt16(h);
  placePreview(SInt16(std::max(1, w / Previewscale())), SInt16(std::max(1, h / Previewscale())));
  // A new channel shows the whole frame over the whole port.
  videoRect = sourceRect();
  channelBounds = portRect();
  ShowWindow(Seqgrabwindow);
  SelectWindow(Seqgrabwindow);
  previewing = true;
  settitle("Video Preview");
  NoVideoSignal = false;
  stackLeft = Picbaseleft;
  stackTop = Picbasetop;
  lastGrab = nullptr;
  sliceAdded = false;
  Sgerr = idleOnce();
}

void Closeseqgrabbersession() {
  if (Seqgrabber) Sgerr = noErr;
  releaseChannel();
  Seqgrabber = nullptr;
  disposeWorld();
  if (Seqgrabdialog) DisposeDialog(Seqgrabdialog);
  else if (Seqgrabwindow) DisposeWindow(Seqgrabwindow);
  Seqgrabdialog = nullptr;
  Seqgrabwindow = nullptr;
}

void Updatevideopreview() {
  if (!previewExists()) return;
  drawPreview();
  Sgerr = noErr;
}

void Sequencegrabberidle() {
  if (!previewExists() || !previewing || SeqGrabRecording) return;
  // Thirty frames a second: a frame is due every other tick; after a pause
  // (a command, a dialog) the count starts again from now.
  static UInt32 due = 0;
  const UInt32 now = TickCount();
  if (SInt32(now - due) < 0) return;
  due = SInt32(now - due) > 6 ? now + 2 : due + 2;
  const OSErr e = idleOnce();
  // A source that stops giving frames is reported once, as no signal.
  if (e != noErr && !NoVideoSignal) Reportsgerror(e, "SGIdle");
  Sgerr = e;
}

void Updatevideomenu() {
  if (!Videomenuh) return;
  const bool working = Seqgrabber && !NoVideoSignal;
  // The modifiers of the event that brought the menu up, not a fresh poll.
  const bool cosmic = Capslockkeywasdown && OptionKeyWasDown;
  SetMenuItemText(Videomenuh, Menu::Video::PreviewWindow,
                  Str255(cosmic ? "Cosmic Ray Counter" : working ? "Preview To Front" : "Preview Window").pascal());
  if (working) {
    EnableMenuItem(Videomenuh, Menu::Video::CaptureControl);
    EnableMenuItem(Videomenuh, Menu::Video::VideoSettings);
  } else {
    DisableMenuItem(Videomenuh, Menu::Video::CaptureControl);
    DisableMenuItem(Videomenuh, Menu::Video::VideoSettings);
  }
  // The G key grabs frames while the preview works, else it is Histogram's.
  if (Analyzemenuh) SetItemCmd(Analyzemenuh, Menu::Analyze::Histogram, working ? 0 : 'G');
}

Rect Videochannelbounds(const Rect& video, const Rect& source, const Rect& port) {
  // The reference: the source, moved as far as a side of the video
  // rectangle lies beyond it (a single shift keeps its size). One axis at a
  // time, its low side first: left, right, top, bottom.
  auto moveaxis = [](SInt16 vlow, SInt16 vhigh, SInt16 slow, SInt16 shigh, SInt16& low, SInt16& high) {
    if (vlow < slow) {
      low = vlow;
      high = SInt16(high + (vlow - slow));
    }
    if (vhigh > shigh) {
      high = vhigh;
      low = SInt16(low + (vhigh - shigh));
    }
  };
  Rect ref = source;
  moveaxis(video.left, video.right, source.left, source.right, ref.left, ref.right);
  moveaxis(video.top, video.bottom, source.top, source.bottom, ref.top, ref.bottom);
  // (Both sides beyond the source still leave the reference wider than the
  // source by the first side's overshoot, so it always has an area.)
  Rect bounds = video;
  MapRect(&bounds, &ref, &port);
  return bounds;
}

void Dovideosettings() {
  if (!previewExists() || !channel) return;
  const Rect oldVideo = videoRect;
  // The platform's settings dialog is the frame source's: dialog 320, with
  // the video rectangle the channel shows.
  Rect typed = videoRect;
  Videosourcedialog(&typed, sourceRect());
  releaseChannel();
  int w = 0, h = 0;
  std::string why;
  if (!video::Opensource(w, h, why)) {
    Reportsgerror(kCouldntGetReqdComponent, "SGGetSrcVideoBounds");
    Showmessage(Str255("No Video Signal\r") + Str255(why));
    return;
  }
  channel = true;
  previewing = true;
  // A new source size: the window follows it, the channel fills the port,
  // and a video rectangle left as it was becomes the new whole frame.
  if (w != sourceWidth || h != sourceHeight) {
    const bool kept = EqualRect(&typed, &oldVideo) != 0;
    sourceWidth = SInt16(w);
    sourceHeight = SInt16(h);
    placePreview(SInt16(std::max(1, w / Previewscale())), SInt16(std::max(1, h / Previewscale())));
    if (Captureconwin) Movewindowtorightof(Captureconwin, Seqgrabwindow);
    channelBounds = portRect();
    if (kept) typed = sourceRect();
  }
  videoRect = typed;
  if (!EqualRect(&videoRect, &oldVideo)) channelBounds = Videochannelbounds(videoRect, sourceRect(), portRect());
  eraseuncovered();
  Sgerr = idleOnce();
  SelectWindow(Seqgrabwindow);
}

void Resizevideopreview(SInt16 width, SInt16 height) {
  if (!previewExists()) return;
  const Rect oldPort = portRect();
  placePreview(std::max<SInt16>(width, 1), std::max<SInt16>(height, 1));
  if (Captureconwin) Movewindowtorightof(Captureconwin, Seqgrabwindow);
  const Rect newPort = portRect();
  if (!EmptyRect(&oldPort)) MapRect(&channelBounds, &oldPort, &newPort);
  else channelBounds = newPort;
  eraseuncovered();
  if (channel) Sgerr = idleOnce();
}

// ---------------------------------------------------------------- capture

namespace {
SInt32 testFreespace = -1;
}

void SetCapturefreespaceForTests(SInt32 megabytes) { testFreespace = megabytes < 0 ? -1 : megabytes; }

SInt32 Freediskspace(const FSSpec& folder) {
  if (folder.vRefNum == 0) return 0;
  if (testFreespace >= 0) return testFreespace;
  FSSpec inside{};
  if (FSMakeFSSpec(folder.vRefNum, Getdirid(folder), Str255(""), &inside) != noErr) inside = folder;
  const std::string path = FSSpecToPath(inside);
  struct statvfs s{};
  if (path.empty() || statvfs(path.c_str(), &s) != 0) return 0;
  const unsigned long long bytes = (unsigned long long)s.f_bavail * s.f_frsize;
  return SInt32(std::min<unsigned long long>(bytes >> 20, 0x7FFFFFFF));
}

Str255 Freespacetext(SInt32 f) {
  char b[32];
  if (f > 10240) std::snprintf(b, sizeof b, "%ld Gb", std::lround(f / 1024.0));
  else if (f > 1024) std::snprintf(b, sizeof b, "%.1f Gb", f / 1024.0);
  else std::snprintf(b, sizeof b, "%d Mb", int(f));
  return Str255(b);
}

SInt32 Capturemegabytes(SInt32 seconds) { return Roundaway(140.0 * 25.0 * seconds / 1024.0); }

FSSpec Makecapturefilespec() {
  const Str255 prefix = Str255(SeqGrabFilePrefix.view().substr(0, 31));
  if (!SeqGrabSuffixNum) return inFolder(prefix + timeofday());
  FSSpec spec{};
  for (SInt32 n = 1; n <= 999; ++n) {
    spec = inFolder(prefix + threedigits(n));
    if (!Fileexists(spec)) return spec;
  }
  return spec;  // 999, even when it exists
}

Str255 Makegrabtitle() {
  if (!SeqGrabSuffixNum) return timeofday();
  for (SInt32 n = 1; n <= 999; ++n) {
    const Str255 t = Str255("Image Grabber ") + threedigits(n);
    bool used = false;
    for (SInt32 i = 1; i <= Npics && !used; ++i)
      if (PicInfo* p = Getinfoforwin(Picwindow[i])) used = p->Title.view() == t.view();
    if (!used) return t;
  }
  return Str255("Image Grabber 999");
}

void Placegrabwindow() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  if (stackLeft == 0 && stackTop == 0) {
    stackLeft = Picbaseleft;
    stackTop = Picbasetop;
  }
  MoveWindow(p->Wptr, stackLeft, stackTop, false);
  ShowWindow(p->Wptr);
  SelectWindow(p->Wptr);
  stackLeft = SInt16(stackLeft + 22);
  stackTop = SInt16(stackTop + 22);
  if (stackLeft > Screenwidth - 360 || stackTop > Screenheight - 288) {
    stackLeft = Picbaseleft;
    stackTop = Picbasetop;
  }
}

void Showcapturecontrol() {
  if (Capturecondlog) return;
  DialogPtr d = GetNewDialog(kCaptureControlDialog, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!d) return;
  Capturecondlog = d;
  Setupdloghelptags(kCaptureControlDialog, d);
  Captureconwin = GetDialogWindow(d);
  SetWTitle(Captureconwin, Str255("Capture"));
  SetWindowKind(Captureconwin, kCaptureWindowKind);
  if (Seqgrabwindow) Movewindowtorightof(Captureconwin, Seqgrabwindow);
  ShowWindow(Captureconwin);
  SelectWindow(Captureconwin);
  DrawDialog(d);
  Updatecapturecondlog();
}

void Closecapturecontrol() {
  if (Captureconwin) Closeawindow(Captureconwin);
}

void Bringcapturecontofront() {
  if (!Captureconwin) return;
  WindowPtr front = FrontNonFloatingWindow();
  if (front && GetWindowKind(front) != kCaptureWindowKind) BringToFront(Captureconwin);
}

void Updatecapturecondlog() {
  DialogPtr d = Capturecondlog;
  if (!d) return;
  for (SInt16 item : {2, 5, 6, 7}) {
    if (SeqGrabRecording) Disablenmdlogcon(d, item);
    else Enablenmdlogcon(d, item);
  }
  if (SeqGrabRecording && SeqGrabMouseClicks) Enablenmdlogcon(d, 4);
  else Disablenmdlogcon(d, 4);
  Dodlogshadows(d);
}

void Docapturecontrol(SInt16 item) {
  switch (item) {
    case 2: Grabvideo(); break;
    case 5:
    case 6:
      Grabframe(item == 5 ? 0 : 1);
      if (SeqGrabShutterClick) Playsound(kShutterSound);
      break;
    case 7: Captureoptions(); break;
    default: break;
  }
  Updatecapturecondlog();
}

void Grabvideo() {
  if (!channel || !previewExists()) return;
  if (!folderChosen()) {
    Putmessage("Choose a folder for the movies in the capture options first.");
    return;
  }
  // The movie is what the channel covers of the preview, in colour unless
  // the settings ask for grey.
  const Rect area = visiblebounds();
  const SInt16 w = SInt16(area.right - area.left), h = SInt16(area.bottom - area.top);
  if (w <= 0 || h <= 0) {
    Putmessage("The video rectangle shows nothing in the preview: choose another in Video Settings.");
    return;
  }
  Capturefilespec = Makecapturefilespec();
  const std::string path = FSSpecToPath(Capturefilespec);
  const bool colour = Digitizermode != 0;
  std::vector<uint32_t> frame(size_t(w) * size_t(h)), last(frame.size());
  std::vector<uint8_t> grey(colour ? 0 : frame.size());
  std::string message;
  bool failed = false;
  SInt32 written = 0;
  constexpr double kRate = 30;
  const OSErr e = ReplaceFile(path, [&](int fd) -> OSErr {
    movies::Writer writer;
    movies::Writeoptions o;
    o.codec = movies::Codec::Lossless;
    o.colour = colour;
    o.rate = kRate;
    if (!writer.Begin(fd, movies::Containerforname(".mov"), w, h, o, message)) return ioErr;
    auto add = [&](const std::vector<uint32_t>& f) {
      if (colour) return writer.Addcolorframe(f.data(), size_t(w), message);
      for (size_t i = 0; i < f.size(); ++i) grey[i] = video::Luminance(f[i]);
      return writer.Addframe(grey.data(), size_t(w), message);
    };
    SeqGrabRecording = true;
    Updatecapturecondlog();
    // The movie's clock starts once its first frame is written: the time the
    // first grab and the coder's start take would otherwise be filled with
    // copies of that frame, and the movie would open frozen.
    UInt32 start = 0, end = 0;
    UInt32 shown = 0;
    bool stop = false;
    while (!stop) {
      // SGIdle: a frame for the preview and the movie.
      if (idleOnce() != noErr) {
        message = "The video source gave no frame.";
        failed = true;
        break;
      }
      PixMapHandle pm = GetGWorldPixMap(previewWorld);
      const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm));
      const size_t rowBytes = size_t(GetPixRowBytes(pm));
      for (SInt16 y = 0; y < h; ++y)
        for (SInt16 x = 0; x < w; ++x)
          frame[size_t(y) * size_t(w) + size_t(x)] =
              LoadPixel32(base + size_t(area.top + y) * rowBytes + size_t(area.left + x) * 4) & 0xFFFFFFu;
      if (written == 0) {
        if (!add(frame)) {
          failed = true;
          break;
        }
        written = 1;
        last = frame;
        // The progress, title and free space are drawn once before the clock
        // too: their first drawing is the slowest.
        const UInt32 span = UInt32(60 * std::clamp<SInt32>(SeqGrabFixedTime, 1, 999));
        if (SeqGrabMouseClicks) {
          drawprogress(0, 0);
          settitle(Str255("\xCARecording\xCA"));
        } else {
          drawprogress(0, SInt32(span));
          settitle(Str255(" Recording  0 s "));
        }
        showfreespace();
        start = TickCount();
        Startticks = SInt32(start);
        end = start + span;
        shown = start;
      }
      // The movie keeps the time: a frame for every 30th of a second passed,
      // the last one again for those the source was too slow to give.
      const UInt32 now = TickCount();
      const SInt32 due = SInt32(double(now - start) * kRate / 60.0) + 1;
      for (; written < due - 1; ++written)
        if (!add(last)) {
          failed = true;
          break;
        }
      if (failed) break;
      if (written < due) {
        if (!add(frame)) {
          failed = true;
          break;
        }
        ++written;
      }
      last = frame;
      if (now - shown >= 15) {
        shown = now;
        if (SeqGrabMouseClicks) {
          drawprogress(SInt32(now / 15), 0);
          const UInt32 phase = now % 60;
          settitle(phase < 30 ? Str255("\xCARecording\xCA") : Str255("\xCA                \xCA"));
        } else {
          drawprogress(SInt32(now - start), SInt32(end - start));
          settitle(Str255(" Recording  ") + std::to_string((now - start) / 60).c_str() + " s ");
        }
        showfreespace();
      }
      // A quit or documents to open waiting end the recording too, so that
      // they are not kept waiting behind it.
      EventRecord ev;
      if (Commandperiod() || EventAvail(highLevelEventMask, &ev)) stop = true;
      else if (SeqGrabMouseClicks) stop = Button() || EventAvail(mDownMask, &ev);
      else stop = TickCount() >= end;
    }
    SeqGrabRecording = false;
    if (failed) return ioErr;
    // The movie lasts until the stop: the frames due since the last one
    // grabbed repeat it (a fixed time no longer than asked).
    SInt32 due = SInt32(double(TickCount() - start) * kRate / 60.0) + 1;
    if (!SeqGrabMouseClicks) due = std::min<SInt32>(due, SInt32(kRate) * SInt32(end - start) / 60 + 1);
    for (; written < due; ++written)
      if (!add(last)) return ioErr;
    return writer.Finish(message) ? OSErr(noErr) : OSErr(ioErr);
  });
  SeqGrabRecording = false;
  eraseprogress();
  settitle("Video Preview");
  FlushEvents(EventMask(everyEvent & ~highLevelEventMask), 0);
  Updatecapturecondlog();
  if (e != noErr) {
    if (message.empty()) message = "The movie file could not be written.";
    Reportsgerror(SInt16(e), "SGStartRecord");
    Putmessage(Str255(message));
    return;
  }
  if (SeqGrabOpenAfter) {
    if (Openquicktime(Capturefilespec)) {
      PicInfo* movie = Info;
      selectPreviewThenCapture();
      Info = movie;
      Placegrabwindow();
      selectPreviewThenCapture();
    }
  }
  Sessionlog("Grab Video");
}

void Grabframe(SInt32 kind) {
  Startticks = SInt32(TickCount());
  if (Histowindow) Closeawindow(Histowindow);
  if (!previewExists() || !channel) return;
  SelectWindow(Seqgrabwindow);
  const SInt16 w = SInt16(std::min<SInt32>(sourceWidth / Previewscale(), 4096));
  const SInt16 h = SInt16(std::min<SInt32>(sourceHeight / Previewscale(), 3072));
  if (w <= 0 || h <= 0) return;
  // The channel's picture over the whole image: in colour (a table of the
  // frame's own colours) unless the settings ask for grey. grey holds the
  // values a grey image (the grab stack's slice) takes.
  const bool colour = Digitizermode != 0;
  const Rect whole{0, 0, h, w};
  std::vector<uint32_t> rgb(colour ? size_t(w) * size_t(h) : 0);
  std::vector<uint8_t> grey(size_t(w) * size_t(h));
  if (colour) {
    if (!grabchannelcolour(rgb.data(), size_t(w), w, h, whole)) return;  // no picture: silently
    for (size_t i = 0; i < rgb.size(); ++i) grey[i] = video::Luminance(rgb[i]);
  } else if (!grabchannelgrey(grey.data(), size_t(w), w, h, whole)) {
    return;
  }
  // Newgrabwindow: with the polarisation module a grab stack of that size
  // gets the frame as a new slice as well.
  sliceAdded = false;
  PicInfo* stack = nullptr;
  if (Dovrel) {
    for (SInt32 i = Npics; i >= 1; --i)
      if (PicInfo* p = Getinfoforwin(Picwindow[i]);
          p && p->ImageWidth == w && p->ImageHeight == h && p->DataKind == kGrabDataKind)
        stack = p;
    if (stack) {
      Info = stack;
      bool ok = true;
      if (!stack->StackInfo) {
        ok = Makestackfromwindow();
        if (ok) {
          stack->Title = "KVP Grab";
          Updatetitlebar();
        }
      }
      if (!ok) return;
      const bool keep = SuppressLog;
      SuppressLog = true;
      sliceAdded = Addslice(false);
      SuppressLog = keep;
    }
  }
  ORVwindow = true;
  const bool made = Newpicwindow(Makegrabtitle(), w, h);
  ORVwindow = false;
  if (!made) {
    Putmessage("Image window not ready for captured image.");
    return;
  }
  PicInfo* p = Info;
  p->DataKind = kGrabDataKind;
  lastGrab = p;
  auto fill = [&](PicInfo* into) {
    UInt8* px = reinterpret_cast<UInt8*>(into->PixelBase);
    for (SInt16 y = 0; y < h; ++y)
      for (SInt16 x = 0; x < w; ++x)
        px[ptrdiff_t(y) * into->RowBytes + x] = UInt8(255 - grey[size_t(y) * size_t(w) + size_t(x)]);
  };
  if (colour) Showframeincolour(p, rgb);
  else fill(p);
  if (kind == 0) {
    Capturefilespec = Makecapturefilespec();
    Saveaswhat = 0;
    const bool keep = SuppressLog;
    SuppressLog = true;
    Saveas(Capturefilespec);
    SuppressLog = keep;
  } else if (kind == 1) {
    Selectall(false);
    Whattocopy = 1;  // the image
    Docopy();
  }
  if (sliceAdded && stack && Infoexists(stack)) {
    Info = stack;
    fill(stack);
    Updatepicwindow();
    Info = p;
  } else if (kind == 2 || SeqGrabOpenAfter) {
    Placegrabwindow();
  } else {
    Getridofwindow(p);
  }
  if (Infoexists(p)) Info = p;
  selectPreviewThenCapture();
  const Rect area{0, 0, h, w};
  Showtime(Startticks, kind == 0 ? "Grab Frame To File" : kind == 1 ? "Copy Video To Clip" : "Duplicate Video Frame",
           area);
}

void Captureoptions() {
  const FSSpec keepFolder = SeqGrabFolderSpec;
  const SInt32 keepSize = SeqGrabSize;
  const bool keepClicks = SeqGrabMouseClicks, keepAuto = SeqGrabAutoOpen, keepShutter = SeqGrabShutterClick,
             keepOpen = SeqGrabOpenAfter, keepSuffix = SeqGrabSuffixNum;
  const SInt16 keepTime = SeqGrabFixedTime;
  const Str255 keepPrefix = SeqGrabFilePrefix;
  auto choose = [] {
    Navservwintitle = "Select Video Folder";
    FSSpec folder;
    // The folder chosen itself, where the recordings then go (not the one that holds it).
    if (Navservchoosefolder(folder)) SeqGrabFolderSpec = folder;
    else SeqGrabFolderSpec = FSSpec{};
  };
  auto resize = [] {
    if (previewExists() && channel)
      Resizevideopreview(SInt16(std::max(1, sourceWidth / Previewscale())),
                         SInt16(std::max(1, sourceHeight / Previewscale())));
  };
  for (;;) {
    Displaydialog(kCaptureOptionsDialog);
    DialogPtr d = Dlogref;
    if (!d) return;
    const bool folder = folderChosen();
    const SInt32 free = Freediskspace(SeqGrabFolderSpec);
    Setdstring(d, 31, folder ? Abbrevpathname(SeqGrabFolderSpec, true, 56) : Str255("<< No Folder Selected >>"));
    Setnmdlogcontitle(d, 3, folder ? "Change Folder" : "Select Folder");
    Setdstring(d, 32, Str255("Free Disk Space = ") + Freespacetext(free));
    Setdstring(d, 26, SeqGrabFilePrefix);
    Setdnum(d, 18, SeqGrabFixedTime);
    Disablenmdlogcon(d, 12);
    Disablenmdlogcon(d, 14);
    for (;;) {
      for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(8 + i), SeqGrabSize == i);
      Setdlogitem(d, 12, false);
      Setdlogitem(d, 13, true);
      Setdlogitem(d, 14, false);
      Setdlogitem(d, 16, SeqGrabMouseClicks);
      Setdlogitem(d, 17, !SeqGrabMouseClicks);
      if (SeqGrabMouseClicks) {
        HideDialogItem(d, 18);
        HideDialogItem(d, 19);
      } else {
        ShowDialogItem(d, 18);
        ShowDialogItem(d, 19);
      }
      Setdlogitem(d, 21, SeqGrabAutoOpen);
      Setdlogitem(d, 22, !SeqGrabShutterClick);
      Setdlogitem(d, 23, SeqGrabOpenAfter);
      Setdlogitem(d, 28, SeqGrabSuffixNum);
      Setdlogitem(d, 29, !SeqGrabSuffixNum);
      // The disk-space check: the estimate must leave 100 MB.
      if (Capturemegabytes(SeqGrabFixedTime) > free - 100) {
        Disablenmdlogcon(d, 1);
        Putmessage(Str255("Not enough disk space to save the movie file. ") +
                   "Select a folder on another disk or reduce the length of the video sequence or reduce the frame rate.");
      } else {
        Enablenmdlogcon(d, 1);
      }
      ModalDialog(Filterproc, &Itemhit);
      const SInt16 item = Itemhit;
      if (item >= 8 && item <= 10) {
        SeqGrabSize = item - 8;
        resize();
      } else if (item == 13) {
        SeqGrabFileType = FOUR_CHAR("TIFF");
      } else if (item == 16 || item == 17) {
        SeqGrabMouseClicks = !SeqGrabMouseClicks;
      } else if (item == 18) {
        SeqGrabFixedTime = SInt16(Limit(Getdnum(d, 18), 1, 999));
      } else if (item == 21) {
        SeqGrabAutoOpen = !SeqGrabAutoOpen;
      } else if (item == 22) {
        SeqGrabShutterClick = !SeqGrabShutterClick;
      } else if (item == 23) {
        SeqGrabOpenAfter = !SeqGrabOpenAfter;
      } else if (item == 26) {
        SeqGrabFilePrefix = Str255(Getdstring(d, 26).view().substr(0, 31));
      } else if (item == 28 || item == 29) {
        SeqGrabSuffixNum = !SeqGrabSuffixNum;
      } else if (item == 39) {
        Dohelpbutton();
      }
      if (item == 1 || item == 2 || item == 3 || item == 31) break;
    }
    const SInt16 item = Itemhit;
    if (item == 1) {
      SeqGrabFixedTime = SInt16(Limit(Getdnum(d, 18), 1, 999));
      SeqGrabFilePrefix = Str255(Getdstring(d, 26).view().substr(0, 31));
    }
    Dismissdialog();
    Dlogref = nullptr;
    if (item == 2) {
      SeqGrabFolderSpec = keepFolder;
      SeqGrabSize = keepSize;
      SeqGrabMouseClicks = keepClicks;
      SeqGrabAutoOpen = keepAuto;
      SeqGrabShutterClick = keepShutter;
      SeqGrabOpenAfter = keepOpen;
      SeqGrabSuffixNum = keepSuffix;
      SeqGrabFixedTime = keepTime;
      SeqGrabFilePrefix = keepPrefix;
      return;
    }
    if (item == 3 || item == 31) {
      choose();
      continue;
    }
    // OK: without a folder the chooser runs once and the command ends.
    if (!folderChosen()) choose();
    return;
  }
}
