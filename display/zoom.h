// How the view of an image changes: the magnifier doubles or halves the
// magnification about the clicked point, the scroller drags the visible
// part, and the zoom window follows the mouse over another image.
#pragma once
#include "display/picinfo.h"

// Zoomfrominfo, the image the zoom window magnifies (ZoomToInfo is the
// window "Zoom"), is a setting of state/settings.h.
#include "state/settings.h"
// True while an astronomy procedure runs: the zoom window shows a reticle.
inline bool DoingAstroProc = false;

constexpr double kMaxMagnification = 64.0;

void Zoomin(Point where);
void Zoomout();
void Scroll(Point where);
// The visible part moved by (dh, dv) image pixels, kept within the image.
void Scrollby(PicInfo* p, SInt32 dh, SInt32 dv);
// Growing an image window: the limits GrowWindow takes, and the view after
// the window was grown to width x height (a window scaled to fit is rescaled;
// any other keeps the centre of its view).
Rect Imagegrowlimits(const PicInfo* p);
void Growimagewindow(PicInfo* p, SInt16 width, SInt16 height);
void Zoombox();
void Checkzoom();
void Showzoomat(Point imagePoint);
Point Highlevelgetclick();
// Start-up: Undo of a zoom zooms out again.
void Initzoom();
