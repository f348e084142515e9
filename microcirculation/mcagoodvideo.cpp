// Good-video extraction and clean-up.
#include "microcirculation/mcagoodvideo.h"

#include "base/progress.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "process/neighbourhood.h"
#include "display/closing.h"
#include "stacks/stackcommands.h"

// Replaces the video by a stack of its good frames and filters noise out of the frames in place.
// Both steps work on Mcavideoinfo and share Numframes, which the extraction sets and the clean-up
// reads, so the extraction comes first.
void Extractgoodvideo() {
  Numframes = Numgoodframes;
  if (Numgoodframes <= kMcaMinFrames || !Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  Updatemcaprogressbox("Extracting Good Video...");
  PicInfo* old = Mcavideoinfo;
  Makesubstack(Firstgoodframe, Lastgoodframe);
  // An unchanged Info means that no new stack was made. The old window goes only once its
  // replacement is known to be open.
  if (Info != old && Mcaimageopen(Info)) {
    PicInfo* fresh = Info;
    Getridofwindow(old);
    Mcavideoinfo = fresh;
    Info = fresh;
  } else {
    Info = old;
  }
}

void Cleanupvideo() {
  if (!Mcaimageopen(Mcavideoinfo) || !Mcavideoinfo->StackInfo) return;
  Info = Mcavideoinfo;
  PicInfo* p = Info;
  // Numframes can differ from the stack's length, so the smaller bounds the loop.
  const SInt32 n = std::min<SInt32>(Numframes, p->StackInfo->nSlices);
  Updatemcaprogressbox("Cleaning Up Video...");
  Filterparams median;
  median.kind = kReduceNoise;
  const Rect all{0, 0, SInt16(p->ImageHeight), SInt16(p->ImageWidth)};
  for (SInt32 f = 1; f <= n; ++f) {
    if (f % 5 == 0) {
      Changeprogresstext(Str255("Cleaning Up Video (") + Numtogpcstr(f) + "/" + Numtogpcstr(n) + ") ...");
      Updateprogressbar(SInt16(f), SInt16(n));
    }
    // Frames count from 1, and the plane points straight at the frame's own pixels.
    Pixelplane plane{reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[f]), p->RowBytes, p->ImageWidth, p->ImageHeight};
    Filterplane(plane, all, median, nullptr, nullptr);
  }
}

void Registergoodvideosteps() {
  Mcasteps.extractgoodvideo = Extractgoodvideo;
  Mcasteps.cleanupvideo = Cleanupvideo;
}

namespace {
const bool registered = (Registergoodvideosteps(), true);
}  // namespace
