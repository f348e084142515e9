// Live video: the frame grabber fed by the chosen frame source
// (platform/video), the "Camera" window it shows its frames in, and the
// commands built on it (Average Frames, Make Movie, Capture Frames, Capture
// Color, the video dialogs).
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "display/stackservices.h"  // Grablivepasteframe
#include "platform/types.h"

// The image record's kind of source for the live Camera window.
constexpr SInt32 kCameraKind = 5;

// Frame size (the source's size divided by fgScale) and the grabbed frame,
// in pixel values (255 black).
inline SInt16 Fgheight = 480;
inline std::vector<UInt8> Fgframe;
// The last frame in colour (0x00RRGGBB), grabbed only in the colour modes.
inline std::vector<UInt32> Fgframergb;
inline SInt32 Fgframecount = 0;
inline SInt32 Fgstartticks = 0;
inline bool HighlightSaturatedPixels = false;
inline SInt32 Digitizermode = 0;      // 0 grey, 1 8-bit colour, 2 RGB colour
inline SInt32 Digitizerstandard = 0;  // 0 as found, 1 NTSC, 2 PAL, 3 SECAM
inline SInt16 Vdchannel = 0;
inline bool InvertVideo = false;
inline SInt32 SyncMode = 0;
inline SInt16 DacLow = 0;
inline UInt16 DacHigh = 0;

// Average Frames.
inline bool SumFrames = false;
inline bool VideoRateAveraging = false;
inline bool IntegrateOnChip = false;
inline bool ShowIntegratedValues = false;
inline bool FixIntegrationScale = false;
inline SInt32 Integrationmin = 0;

// Make Movie.
inline double Secondsperframe = 0;
inline bool BlindMovieCapture = false;
inline bool LG3BufferCapture = false;
inline bool TimeStamp = false;
inline bool UseExistingStack = false;

constexpr SInt16 kVideoControlDialog = 130;
constexpr SInt16 kAverageOptionsDialog = 140;
constexpr SInt16 kMakeMovieDialog = 230;
constexpr SInt16 kDigitizerOptionsDialog = 320;

// Start-up's test for a digitiser: a camera at /dev/video<Cameradevice>.
// True (and Framegrabber 4, the camera the source unless another was chosen)
// when there is one.
bool Vdigexists();
// Opens the chosen frame source as the digitiser (Framegrabber 4); true
// when it failed. Closevdig leaves Framegrabber 5.
bool Openvdig();
void Closevdig();
// Start Capturing; stops capture when it runs.
void Startdigitizing();
void Captureanddisplayframe();
// While digitising: one frame grabbed and shown, and the live histogram
// redrawn when it is on. The main loop and a running macro's loops and
// waits call it, so the Camera window never freezes.
void Keepvideolive();
// The histogram of the frame just grabbed (every tenth row), in the histogram window.
void Showcontinuoushistogram();
void Getframe();
void Selectcamerawindow();
bool Iscamerawindow(const PicInfo* p);
// Copies the rectangle src of the grabbed frame into the rectangle dst of the
// current image (same size; parts outside either are left out).
void Copyoffscreen(const Rect& src, const Rect& dst);
void Showframerate(const Str255& prefix, SInt32 startTicks, SInt32 frames);
void Showtriggermessage();
void Flatfieldcorrect();
// One frame of the chosen source, width x height pixel values (255 black)
// into dst: live paste and other users of a single frame. False (with the
// reason in the Info window) when no source is there.
bool Grabonevideoframe(UInt8* dst, SInt32 rowBytes, SInt16 width, SInt16 height);

void Averageframes();
bool Doaveragingoptions();
void Makemovie(bool ask);
void Captureframes();
void Capturecolor();
// Special > Video...: dialog 320, or with Option the Video Control window.
void Showvideodialog();
// Dialog 320; with video, the video rectangle (in source pixels, source the
// whole frame) appended for the sequence grabber's settings. On OK the
// settings apply (the source reopened) and *video is the one typed; Cancel
// changes nothing.
void Videosourcedialog(Rect* video, const Rect& source);
// The modeless Video Control window (dialog 130); its item
// hits go to Dovideocontrol.
void Showvideocontrol();
void Showchannel();
void Setvideocontrolitem(SInt16 item, SInt16 value);
// Pixel values 1 and 254 shown in Highlight1 and Highlight254.
void Highlightpixels();

void Dovideocontrol(SInt16 item);
void Setoffset(SInt16& offset, SInt16& gain);
void Setgain(SInt16& gain);
// Updatevideocontrol: stacks/stackservices.h.
// The offset and gain fields (items 12 and 13) of an open Video Control dialog, three digits each.
void Showoffsetandgain(SInt16 offset, SInt16 gain);
// Stops capture and waits for the trigger: a click (Command-period stops a macro instead).
void Waitfortrigger();
