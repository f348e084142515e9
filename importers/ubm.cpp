#include "importers/ubm.h"

#include <vector>

#include "base/messages.h"
#include "base/strings.h"
#include "fileio/identify/formattable.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/importparams.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/semtools.h"
#include "importers/sam.h"
#include "display/closing.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"

namespace {

constexpr SInt32 kHeader = 128;

// The rows of the file are as long as the image memory's: the width when
// it is even, else the width rounded up to a multiple of 32.
SInt32 rowvalues(SInt32 width) { return width % 2 == 0 ? width : (width + 31) / 32 * 32; }

}  // namespace

bool Openubmimage() {
  Beginreader(false);
  UInt8 h[kHeader] = {};
  const SInt32 got = Readfilebytes(FileSpec, 0, h, kHeader, "UBM image");
  if (got < 0) return false;
  if (got < kHeader) return Corruptheader();
  const SInt32 width = Int32at(h + 44), height = Int32at(h + 48);
  if (Xypixelsoutofrange(width, height)) return false;
  const SInt32 stride = rowvalues(width);
  // The data are checked before a window is made: a short file makes none.
  Importcontext ctx = Readercontext(kHeader, stride, height, kDepth32);
  if (!Datainfile(ctx)) return false;
  std::vector<UInt8> data(size_t(stride) * size_t(height) * 4);
  if (Readfilebytes(FileSpec, kHeader, data.data(), SInt32(data.size()), "UBM image") != SInt32(data.size()))
    return Damagedfile();
  if (!Newreaderwindow(Natostr(FileSpec.name), SInt16(width), SInt16(height))) return false;
  PicInfo* p = Info;
  p->RawDataOffset = kHeader;
  p->RawDataDepth = kDepth32;
  p->RawDataReal = 0;  // integers
  p->SourceFile = FileSpec;
  p->FileNotNative = false;
  Removedensitycalibration();
  p->DataMin = p->DataMax = p->RawMin = p->RawMax = 0;
  if (!Scale32to8bit(data, stride, 16, false)) {
    Getridofwindow(p);
    return false;
  }
  if (p->ImageSize > Undobufsize) Putwarning();
  p->Revertable = false;
  p->ImageClass = 99;
  p->OrvFormat = kFormatUbm;
  p->isSPM = false;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  // Pixels per millimetre, kept to its fraction: a scale below one pixel
  // per millimetre is a scale too.
  const double perMm = Int32at(h + 16) / 10000.0;
  p->ScanStepX = p->ScanStepY = perMm > 0 ? single(1.0 / perMm) : 0.0f;
  p->ScanSizeX = single(Int32at(h + 8) / 100.0);
  p->ScanSizeY = single(Int32at(h + 12) / 100.0);
  p->XYUnit = "mm";
  p->ZUnit = "";
  Calibrateuncompensated(Doxycalib);
  Movebacktohome();
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatUbm, Openubmimage);
