// NanoMagnetics SIF images (format code 55): a short header with the size,
// unsigned 16-bit data, and after the data a binary trailer of acquisition
// parameters whose codes give the kind of image and the unit and scale of
// its heights.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/numbers.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "spm/spmservices.h"
#include "text/logcontext.h"

bool Opensifimage();

namespace {

constexpr SInt32 kData = 15;
constexpr SInt32 kTrailer = 322;  // the last piece read: 196 bytes at T + 126
constexpr double kPerVolt = 1.0 / 3276.8;

SInt32 roundhalfaway(double v) {
  if (!std::isfinite(v)) return 0;
  v = v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v;
  return Roundaway(v);
}

// The calendar date of a count of days since 1 January 1970 (Gregorian).
void civilfromdays(SInt64 z, SInt64& y, int& m, int& d) {
  z += 719468;
  const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
  const SInt64 doe = z - era * 146097;
  const SInt64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const SInt64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const SInt64 mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  if (m <= 2) ++y;
}

// A date of days since 30 December 1899 as "d/m/yy  hh:mm".
Str31 datetext(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3e6) return "";
  // Seconds from 30 December 1999 (day 36,524), as the file's clock counts them.
  const SInt64 seconds = Roundaway64((days - 36524) * 24 * 3600);
  const SInt64 day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const SInt64 rest = seconds - day * 86400;
  // Days from 1970-01-01 to 1999-12-30: 10,955.
  const SInt64 daysFrom1970 = 10955 + day;
  SInt64 y = 0;
  int m = 0, d = 0;
  civilfromdays(daysFrom1970, y, m, d);
  char t[48];
  std::snprintf(t, sizeof t, "%d/%d/%02d  %02d:%02d", d, m, int(((y % 100) + 100) % 100), int(rest / 3600),
                int(rest / 60 % 60));
  return Str31(t);
}

}  // namespace

bool Opensifimage() {
  Beginreader(false);
  UInt8 h[16];
  SInt32 length = 0;
  if (Readfilebytes(FileSpec, 0, h, 16, "SPM image", &length) < 0) return false;
  const SInt32 width = UInt16(Int16at(h + 7)), height = UInt16(Int16at(h + 11));
  if (Xypixelsoutofrange(width, height)) return false;
  const SInt64 trailer = kData + 2 * SInt64(width) * height;
  // The trailer holds the scale: a file that lacks it was cut short.
  if (trailer + kTrailer > length) return Damagedfile();
  UInt8 t[kTrailer];
  if (Readfilebytes(FileSpec, trailer, t, kTrailer, "SPM image") < 0) return false;
  Importcontext ctx = Readercontext(kData, width, height, kDepth16Unsigned);
  if (!Datainfile(ctx)) return false;
  SOK = Importreaderimage(ctx);
  if (!SOK) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  p->ImageClass = 2;
  p->isSPM = true;
  in.VersionNumber = SInt16(h[6] >= '0' && h[6] <= '9' ? (h[6] - '0') * 100 : 0);
  char version[17] = {};
  for (int i = 0; i < 16 && t[262 + i] != 0; ++i) version[i] = char(t[262 + i]);
  in.VersionText = version;
  if (version[1] == '.' && version[0] >= '0' && version[0] <= '9') in.VersionNumber = SInt16((version[0] - '0') * 100);
  in.Note = "";
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  const SInt32 mode = Int32at(t + 126);
  Str255 unit = p->ZUnit;
  switch (mode) {
    case 1: case 2: p->ImageClass = 9; unit = "Gauss"; break;
    case 3: p->ImageClass = 2; break;
    case 4: p->ImageClass = 4; unit = "V"; break;
    case 5: p->ImageClass = 4; break;
    case 6: case 7: case 8: p->ImageClass = 4; unit = "Hz"; break;
    default: p->ImageClass = 2; break;
  }
  in.Date = datetext(Real64at(t + 4));
  p->ScanSizeX = Real32at(t + 250);
  p->ScanSizeY = Real32at(t + 254);
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  p->XYUnit = "\x81";
  in.TimePerPoint = SInt16(std::clamp(roundhalfaway(double(Real32at(t + 72)) * 10), -32768, 32767));
  in.Rotation = Real32at(t + 76);
  in.Current = Real32at(t + 100);
  in.Bias = Real32at(t + 104);
  in.Value = 0;
  const SInt16 zmode = Int16at(t), divisor = Int16at(t + 2), gain = Int16at(t + 18);
  const double sensitivity = Real32at(t + 32), factor = Real32at(t + 298);
  // A divisor of 0 gives no height scale.
  const double perD = divisor != 0 ? kPerVolt / divisor : 0.0;
  double z = p->ZScaleFactor;
  if (zmode == 0 || zmode == 1) {
    z = gain * sensitivity * factor * perD;
    unit = zmode == 0 ? "\x81" : "nA";
  } else if (zmode == 2 || zmode == 3) {
    z = perD;
  }
  if (SIFdisplayAsV) {
    z = perD;
    unit = "V";
  }
  Setreaderzscale(z, unit, ctx);
  Doxyzcalib();
  return Finishoneimage();
}

ORVANE_READER(kFormatSif, Opensifimage);
