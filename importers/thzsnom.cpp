// Terahertz near-field (THz SNOM) images (format code 66): the side of the
// square image in the first byte, a six-byte header and signed 16-bit data,
// calibrated in raw data units. With Caps Lock held the reader also makes a
// smoothed, contrast-stretched, enlarged square copy.
#include <string>

#include "state/activity.h"
#include "display/closing.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "process/convolve.h"
#include "process/filter.h"
#include "process/pointops.h"
#include "process/scalerotate.h"
#include "display/displayglobals.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

bool Openthzsnomimage();

namespace {

bool load() {
  Beginreader(false);
  UInt8 h[6];
  if (Readfilebytes(FileSpec, 0, h, 6, "SNOM image") < 0) return false;
  const SInt32 n = h[0];
  if (Xypixelsoutofrange(n, n)) return false;
  Importcontext ctx = Readercontext(6, n, n, kDepth16Signed);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;
  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 6;
  p->isSPM = true;
  p->ScanPoints = p->ScanLines = SInt16(n);
  in.Bias = in.Current = in.Value = 0;
  in.TimePerPoint = 0;
  in.ScanRate = 0;
  in.Rotation = -999.0f;
  p->ScanSizeX = p->ScanSizeY = 0;
  // No pixel size: no spatial calibration.
  p->ScanStepX = p->ScanStepY = 0;
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  in.Note = Natostr(FileSpec.name);
  p->XYUnit = "";
  // Heights in the file's raw units: one unit a step, from the lowest raw
  // value at grey level 254 to the highest at 1.
  p->ZOffset = single(p->RawMin);
  Setreaderzscale(1.0, "", ctx);
  Doxyzcalib();
  return true;
}

}  // namespace

bool Openthzsnomimage() {
  const bool process = Capslockkeydown();
  if (!load()) return false;
  if (!process) return Finishoneimage();
  // The processing chain; its steps report their own troubles.
  PicInfo* loaded = Info;
  Finishoneimage();
  Medianfilter();
  Info->RoiRect = Rect{0, 0, 15, 15};
  Convolvewithgaussian();
  Applyenhancecontrast();
  Scaleby(1.3f, 2);
  PicInfo* enlarged = Info;
  if (enlarged != loaded) {
    Selectbiggestsquare();
    Duplicate(Removesuffix(Str255(loaded->Title)) + Str255(" proc"), false);
    if (Info != enlarged) Getridofwindow(enlarged);
  }
  if (!Browsing && !Batch && !Stacking) {
    Resizetolimits();
    Movebacktohome();
  }
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatThzsnom, Openthzsnomimage);
