#include "importers/pagelist.h"

#include <algorithm>

#include "state/activity.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

void Beginpages() {
  Numimagesloaded = 0;
  std::fill(std::begin(Orvstackinfoptr), std::end(Orvstackinfoptr), NoInfo);
}

bool Pageloaded(SInt16 n, const Str255& maker) {
  if (Numimagesloaded >= MaxOrvStack) return false;
  ++Numimagesloaded;
  Orvstackinfoptr[Numimagesloaded] = Info;
  // The page's own number, by which a command reading the file again for
  // this image asks for it.
  if (Info != NoInfo) Info->SourceChannel = n;
  Staggerspmimage(n);
  Sessionlog(Str255("Load ") + maker);
  return true;
}

void Pageskipped(SInt16 n) {
  if (Browsing || Batch || Stacking) return;
  Sessionlog(Str255("Skip Image#") + Long2str(n));
}

void Endpages() { Stackorvimages(0, Numimagesloaded); }
