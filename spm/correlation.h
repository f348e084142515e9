// Specialist > Image Correlation: the pixel-by-pixel scatter plot of two
// images or of the slices of a stack, and its live read-out under the cursor.
#pragma once
#include "display/picinfo.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

constexpr SInt16 kCorrelationPlotKind = 112;
// Its own number: 170 is the text windows' Find dialog.
constexpr SInt16 kCorrImagesDialog = 171;

void Imagecorrstack();
void Imagecorrelation();
// The plot of y against x, made current; nil when it was not made.
PicInfo* Correlateimages(PicInfo* x, PicInfo* y);
void Imagecorrstackn();
// Dialog 170: the slices named "first vs second"; false when cancelled.
bool Selectcorrimages(SInt16& first, SInt16& second);
void Addcorrpoint(SInt16 a, SInt16 b);
void Stretchcorrplot(SInt16 top);
void Setredmark();
void Setgreenmark();
// The agreement map of a and b: 254 (green) where they agree within 63,
// 1 (red) where they are near opposites, 127 elsewhere.
PicInfo* Makeagreementmap(PicInfo* a, PicInfo* b, const Str255& title);

// The read-out: called on every pass while the cursor is over a plot's
// content, with the point in the plot window's own coordinates.
void Domouseincorrplot(PicInfo* plot, Point where);
// The grey-level pair under window point where of a plot.
void Corrplotlevels(PicInfo* plot, Point where, SInt16& x, SInt16& y);
void Marknearpixels(PicInfo* source);
void Markagreement(PicInfo* source);
