// The sequence grabber: the Video menu's live "Video Preview" window fed by
// the frame source (platform/video), with its error reports, and the
// "Capture" window that records movies and grabs single frames from it.
// It holds a connection of its own to the frame source, beside the Camera
// window's; both share the one open device.
#pragma once
#include "platform/files/files.h"
#include "platform/types.h"
#include "state/settings.h"  // NoVideoSignal and the capture settings

constexpr SInt16 kPreviewWindowKind = 107;
constexpr SInt16 kCaptureWindowKind = 108;
// The image record's data kind of a grabbed video frame.
constexpr SInt32 kGrabDataKind = 63;
constexpr SInt16 kPreviewDialog = 8300;  // 8301 half, 8302 quarter size
constexpr SInt16 kCaptureOptionsDialog = 8200;
constexpr SInt16 kCaptureControlDialog = 8400;

// Sequence-grabber results.
constexpr SInt16 kNoDeviceForChannel = -9400;
constexpr SInt16 kCouldntGetReqdComponent = -9405;
constexpr SInt16 kNotEnoughDiskSpaceToGrab = -9404;

inline bool SeqGrabRecording = false;
inline FSSpec Capturefilespec;

// 1, 2 or 4 by SeqGrabSize.
SInt16 Previewscale();
Str255 Sgerrorname(SInt16 code);
// What a failed call shows in the preview's title ("No Video Signal" for
// -9405), and in the Info window and the session log (with the code's name).
Str255 Sgerrortitle(SInt16 code, const Str255& callName);
Str255 Sgerrortext(SInt16 code, const Str255& callName);
// False for 0; otherwise the call's name and code go to the preview title,
// the Info window and the session log, and the result is true.
bool Reportsgerror(SInt16 code, const Str255& callName);

// Video menu item 1: opens the preview, or brings it forward.
void Initializesequencegrabber();
void Updatevideopreview();
void Updatevideomenu();
// Video menu item 4: the frame source's settings, with the video rectangle
// the channel shows.
void Dovideosettings();
// The channel's bounds in the preview's port for a video rectangle of the
// source: the rectangle mapped from the source onto the port, or, where a
// side lies beyond the source, from the source moved to take that side in.
Rect Videochannelbounds(const Rect& video, const Rect& source, const Rect& port);
void Resizevideopreview(SInt16 width, SInt16 height);
// The idle work: one new frame in the preview while it exists.
void Sequencegrabberidle();
// Closeseqgrabbersession (ends the connection with the preview window):
// stacks/stackservices.h.

// The Capture window (menu item 2) and its buttons.
void Showcapturecontrol();
void Updatecapturecondlog();
void Docapturecontrol(SInt16 item);
void Closecapturecontrol();
void Bringcapturecontofront();
// Records SeqGrabFixedTime seconds (or until a click) to a movie file in the
// capture folder.
void Grabvideo();
// 0 to a TIFF file in the capture folder, 1 to the clipboard, 2 into a new
// window.
void Grabframe(SInt32 kind);
// Video menu item 5: dialog 8200.
void Captureoptions();
// The next capture file in SeqGrabFolderSpec by SeqGrabFilePrefix and SeqGrabSuffixNum.
FSSpec Makecapturefilespec();
Str255 Makegrabtitle();
void Placegrabwindow();
// Megabytes free on the folder's volume; 0 without a folder.
SInt32 Freediskspace(const FSSpec& folder);
// For tests: act as if every capture folder's volume had this many megabytes
// free, whatever the disk holds (-1: as the disk has).
void SetCapturefreespaceForTests(SInt32 megabytes);
// The free space as the options dialog shows it ("4.9 Gb", "800 Mb").
Str255 Freespacetext(SInt32 megabytes);
// round(140 × 25 × seconds / 1024): the megabytes a recording is reckoned to take.
SInt32 Capturemegabytes(SInt32 seconds);
