/*
 * Builds grey byte images in degrees from slice 1 (azimuth) and slice 2 (inclination) of the KVP
 * stack linked to the current image. Both makers find the stack through Info, duplicate the
 * current image, overwrite the copy row by row, then hand both to finish. Info is shared state
 * that the helpers read and move, so the order of the calls matters: derivedSettings works on
 * whatever Info is at that moment.
 */
#include "polarisation/misorientation.h"

#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/import/importcalib.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/orientation.h"
#include "polarisation/prestack.h"
#include "display/slicepixels.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/settings.h"

namespace {

// The set's KVP stack when it is open and holds the azimuth and inclination slices.
PicInfo* orientationStack() {
  if (!Info || Info == NoInfo || Azincstackinvalid()) return nullptr;
  PicInfo* s = Info->KestraLinks[kAzIncStack];
  if (!s->StackInfo || s->StackInfo->nSlices < 2) return nullptr;
  return s;
}

// The copy of the current slice that becomes a derived image, or nil.
PicInfo* copyCurrent(const Str255& title) {
  // Success needs a new record in Info as well as a true result from Duplicate. On failure Info
  // goes back to the source only if the record it points to no longer exists.
  PicInfo* source = Info;
  ORVwindow = true;
  const bool made = Duplicate(title, false) && Info && Info != NoInfo && Info != source;
  ORVwindow = false;
  if (!made) {
    if (!Infoexists(Info)) Info = source;
    return nullptr;
  }
  return Info;
}

// Grey, spatially calibrated like the source, its pixel values in degrees.
void derivedSettings() {
  Resetgraymap();
  Doxycalib();
  Calibratezscale(Info, 1.0, 0.0, "");
  Info->ZeroClip = false;
  Info->Changes = true;
}

void finish(PicInfo* stack, PicInfo* made) {
  // Resettoslice takes only a slice number, so the stack has to be current for that call before
  // the new image takes its place.
  Info = stack;
  Resettoslice(1);
  Info = made;
  made->Changes = true;
  Updatepicwindow();
  Resizetolimits();
  Staggerimage42(3);
}

}  // namespace

Str255 Moititlesuffix(SInt32 az, SInt32 inc) {
  // At inclination 0 the axis is vertical and the azimuth has no effect, so (57, 0) also gives
  // "-H".
  if (inc == 0) return "-H";
  if (az == 90 && inc == 90) return "-E";
  if (az == 0 && inc == 90) return "-N";
  return Str255(std::string("-") + std::to_string(az) + "\xA1/" + std::to_string(inc) + "\xA1");
}

void Misorrow(const UInt8* a, const UInt8* i, SInt32 width, SInt32 az, SInt32 inc, UInt8* out) {
  for (SInt32 x = 0; x < width; ++x) out[x] = UInt8(Misorangle(a[x], i[x], az, inc));
}

// Each sum is at most 90 + 90 = 180 and fits a byte. A boundary marks the pixel on both sides of
// it. With width 1 both end assignments hit the same pixel.
void Gradientrow(const UInt8* a, const UInt8* i, SInt32 width, UInt8* out) {
  if (width <= 0) return;
  out[0] = out[width - 1] = 0;
  for (SInt32 x = 1; x < width - 1; ++x)
    out[x] = UInt8(Misorangle(a[x - 1], i[x - 1], a[x], i[x]) + Misorangle(a[x], i[x], a[x + 1], i[x + 1]));
}

PicInfo* Makemoi(SInt32 az, SInt32 inc) {
  PicInfo* stack = orientationStack();
  // Checked before Info moves, so a refused reference leaves the current image as it was.
  if (!stack || Azincinvalid(az, inc)) return nullptr;
  Info = stack;
  stack->RoiShowing = false;
  const Str255 prefix = Getprefixfromname(stack->Title);
  PicInfo* moi = copyCurrent(prefix + "MOI");
  if (!moi) return nullptr;
  Appendtotitle(Moititlesuffix(az, inc));
  derivedSettings();
  Setkestrakind(kKindMOI, moi);
  // The smaller of the two sizes keeps the loops inside both images.
  const SInt32 w = std::min(moi->ImageWidth, stack->ImageWidth), h = std::min(moi->ImageHeight, stack->ImageHeight);
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* a = Slicerow(stack, 1, y);
    const UInt8* i = Slicerow(stack, 2, y);
    UInt8* out = Slicerow(moi, 1, y);
    if (a && i && out) Misorrow(a, i, w, az, inc, out);
  }
  finish(stack, moi);
  return moi;
}

PicInfo* Makeogi() {
  PicInfo* stack = orientationStack();
  if (!stack) return nullptr;
  PicInfo* source = Info;
  // The gradient is read from the stack pixel for pixel: an image of
  // another size (a pole figure, a colour key) has no such pixels.
  if (source->ImageWidth != stack->ImageWidth || source->ImageHeight != stack->ImageHeight) return nullptr;
  source->RoiShowing = false;
  const Str255 prefix = Getprefixfromname(source->Title);
  PicInfo* ogi = copyCurrent(prefix + "OGI");
  if (!ogi) return nullptr;
  derivedSettings();
  // The copy is filed against the image it was made from, which need not be the stack itself.
  Setkestrakind(kKindOGI, source);
  std::vector<UInt8> row(size_t(ogi->ImageWidth));
  for (SInt32 y = 0; y < ogi->ImageHeight; ++y) {
    const UInt8* a = Slicerow(stack, 1, y);
    const UInt8* i = Slicerow(stack, 2, y);
    UInt8* out = Slicerow(ogi, 1, y);
    if (a && i && out) Gradientrow(a, i, ogi->ImageWidth, out);
  }
  finish(stack, ogi);
  return ogi;
}
