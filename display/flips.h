// Flips and quarter turns of the selection or the image, rotation into a new
// window, and the whole-image statistics the analyses use.
#pragma once
#include "display/picinfo.h"

// Kinds of Fliporrotate.
constexpr SInt16 kRotateLeft = 0;
constexpr SInt16 kRotateRight = 1;
constexpr SInt16 kFlipVertical = 2;
constexpr SInt16 kFlipHorizontal = 3;

void Fliporrotate(SInt16 kind);
void Rotatetonewwindow(SInt16 kind);
// The Rotate commands: asks (dialog 120) where to rotate a shown selection.
void Rotate(SInt16 kind);
void Flipimagevert();
void Flipimagehoriz();

// The pixel work, apart from windows: src is w x h pixels with srcRowBytes.
// dst receives the result at (dstLeft, dstTop) of a dstWidth x dstHeight
// raster; what falls outside it is dropped. src and dst must not overlap.
void Flippixels(const UInt8* src, SInt32 srcRowBytes, SInt32 w, SInt32 h, UInt8* dst, SInt32 dstRowBytes,
                SInt16 kind);
void Rotatepixels(const UInt8* src, SInt32 srcRowBytes, SInt32 w, SInt32 h, UInt8* dst, SInt32 dstRowBytes,
                  SInt32 dstLeft, SInt32 dstTop, SInt32 dstWidth, SInt32 dstHeight, bool right);

// Statistics over every pixel; the record (or slice) read is left current.
double Imagemeanpixval(PicInfo* info);
double Slicemeanpixval(SInt32 n);
double Imagemedianpixval(PicInfo* info);
double Slicemedianpixval(SInt32 n);
void Calcimagemeanrms(PicInfo* info, double& mean, double& rms);
void Calcslicemeanrms(SInt32 n, double& mean, double& rms);
// 99 for a missing record or different sizes; 0 when either image is uniform.
double Corrcoeffimage(PicInfo* a, PicInfo* b);
// 99 without a stack or for a slice outside 1 to the slice count.
double Corrcoeffslice(SInt32 a, SInt32 b);
// Over the pixels that are neither 0 nor 255 in both: 9999 for a missing
// record or different sizes, 999 when no pair qualifies, 0 when either is uniform.
double Corrcoeffgrey(PicInfo* a, PicInfo* b);
