/*
 * Reads a scan's counts into memory, draws them in the shared line-scan plot, copies that plot
 * into an image window and closes the plot. The steps communicate through globals: Plotdata,
 * Plotcount and the plot limits describe the points, and Info names the record being worked on, so
 * the order of the calls matters.
 */
#include "importers/apd.h"

#include <new>
#include <vector>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "importers/headertext/headertext.h"
#include "importers/readerframe.h"
#include "platform/files/files.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kDataAt = 250;
// At two bytes a point these limits admit files of 314 to 8443 bytes; an odd last byte is ignored.
constexpr SInt32 kMinPoints = 32, kMaxPoints = 4096;

}  // namespace

bool Openphilipsapd() {
  // The scans come from PC software: the counts are little-endian.
  Beginreader(false);
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "APD data")) return false;
  SInt32 length = 0;
  GetEOF(ref, &length);
  const SInt32 n = (length - kDataAt) / 2;
  if (length < kDataAt || n < kMinPoints || n > kMaxPoints) {
    FSClose(ref);
    Putmessage("Error in calculating number of data points in Philips APD data file.");
    return false;
  }
  std::vector<UInt8> counts(size_t(n) * 2);
  SInt32 count = 2 * n;
  OSErr err = SetFPos(ref, fsFromStart, kDataAt);
  if (err == noErr) err = FSRead(ref, &count, counts.data());
  FSClose(ref);
  if (err != noErr || count != 2 * n) return Damagedfile();
  PicInfo* const kept = Info;
  // A scratch record that serves as Info while the plot is built; the image window has its own, so
  // this one is deleted before returning.
  PicInfo* temp = new (std::nothrow) PicInfo;
  if (!temp) {
    Putmessage("Not enough memory to store scan parameters.");
    return false;
  }
  const Str31 title(Natostr(FileSpec.name).view().substr(0, 31));
  Cloneinfo(NoInfo, temp);
  Info = temp;
  Resetinfoorvparams();
  temp->Title = title;
  temp->OrvFormat = kFormatPhilipsapd;
  temp->ImageClass = 14;
  temp->isSPM = false;
  temp->SourceFile = FileSpec;
  temp->DensityFunction = 0;
  temp->SpatiallyCalibrated = true;
  temp->CompType = 0;
  Plotcount = n;
  // Reversed limits outside the 16-bit range, so that a search for the extremes replaces both.
  Actualplotmin = 1e12;
  Actualplotmax = -1e12;
  // Low byte first, as a signed 16-bit value: bytes 10 27 (hex) give 10000, FF FF give -1.
  for (SInt32 i = 0; i < n; ++i)
    Plotdata[size_t(i)] = single(SInt16(UInt16(counts[size_t(2 * i)] | counts[size_t(2 * i + 1)] << 8)));
  Setuplinescanplot(IVplotWidth, IVplotHeight);
  const bool wasOrv = ORVwindow;
  ORVwindow = true;
  bool made = false;
  if (Plotwindow && Duplicateplotwindow(Str255(title))) {
    // Closing the plot window may change Info, so the new image's record is held in p and put back
    // afterwards.
    PicInfo* p = Info;
    Closeawindow(Plotwindow);
    Info = p;
    p->Title = title;
    p->OrvFormat = kFormatPhilipsapd;
    p->ImageClass = 14;
    p->isSPM = false;
    p->SourceFile = FileSpec;
    Staggerimage42(1);
    Savelinescandata(false);
    made = true;
  } else {
    if (Plotwindow) Closeawindow(Plotwindow);
    Putmessage("Not enough memory to display APD data.");
    Info = kept;
  }
  if (Info != temp && Info != NoInfo) Info->Changes = false;
  ORVwindow = wasOrv;
  delete temp;
  if (Info == temp) Info = kept;
  ImageIsLoaded = made;
  return made;
}

ORVANE_READER(kFormatPhilipsapd, Openphilipsapd);
