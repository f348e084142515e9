// WA TOPSystem 2 (format code 6) and Oxford TOPSystem 3 (format code 20)
// images: a comment and a little-endian parameter block at fixed places,
// then signed 16-bit pixels from a fixed offset. One road for both; the
// table of each says where its fields lie and how they are stored.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"
#include "measure/resultstext.h"
#include "text/logcontext.h"

bool Openwatops2image();
bool Openoxtops3image();

namespace {

struct Layout {
  SInt32 format;
  SInt32 commentAt, commentBytes;
  SInt32 blockAt, blockBytes;
  SInt32 widthAt, heightAt;  // file offsets of the int32 sizes
  SInt32 dataAt;
  SInt32 dateAt;  // year, second date number, first date number, hour, minute
};

constexpr Layout kTops2 = {6, 49, 33, 211, 420, 251, 255, 4864, 211};
constexpr Layout kTops3 = {20, 48, 32, 0, 1200, 1048, 1052, 2060, 80};

Str255 quotedName() { return Str255("\"") + Natostr(FileSpec.name) + Str255("\""); }

bool openTopsystem(const Layout& L) {
  Beginreader(false);
  UInt8 comment[33] = {};
  static UInt8 block[1200];
  if (Readfilebytes(FileSpec, L.commentAt, comment, L.commentBytes, "STM image") < 0) return false;
  Readfilebytes(FileSpec, L.blockAt, block, L.blockBytes, "STM image");
  // Fields by their file offsets.
  auto i32 = [&](SInt32 at) { return Int32at(block + (at - L.blockAt)); };
  auto f32 = [&](SInt32 at) { return double(Real32at(block + (at - L.blockAt))); };
  const SInt32 width = SInt16(i32(L.widthAt)), height = SInt16(i32(L.heightAt));
  if (Xypixelsoutofrange(width, height)) return false;
  Importcontext ctx = Readercontext(L.dataAt, width, height, kDepth16Signed);
  if (!Datainfile(ctx) || !Importreaderimage(ctx)) return false;

  PicInfo* p = Info;
  Instrumentinfo& in = p->Instrument;
  const bool tops2 = L.format == 6;
  p->ImageClass = 2;
  p->OrvFormat = L.format;
  p->isSPM = true;
  p->ScanPoints = SInt16(width);
  p->ScanLines = SInt16(height);
  double perCount = 0;
  if (tops2) {
    p->ScanSizeX = single(i32(239) / 100.0);
    p->ScanSizeY = single(i32(243) / 100.0);
    const double zrange = i32(247) / 100.0;
    const SInt64 a = i32(439), b = i32(443), c = i32(447), d = i32(451);
    // Equal c and d give no scale: the heights stay uncalibrated (0 per step).
    if (c != d) perCount = zrange * double(a - b) / (double(c - d) * double(c - d));
    if (p->DataRange == 65535)
      Putmessage(Str255("The image ") + quotedName() +
                 Str255(" has been post-processed by WA Technology software. The Z calibration may not be correct."));
    in.Bias = single(i32(263) / 1000.0);
    in.Current = single(i32(259) / 1000.0);
    in.ScanRate = 0;
  } else {
    p->ScanSizeX = single(f32(120) - f32(116));
    p->ScanSizeY = single(f32(148) - f32(144));
    const double zrange = f32(180) - f32(176);
    perCount = p->DataRange > 0 ? zrange / p->DataRange : 0.0;
    in.Bias = in.Current = 0;
    in.ScanRate = double(i32(104) / 100);
  }
  in.TimePerPoint = 0;
  in.Value = 0;
  SInt32 year = i32(L.dateAt) % 100;
  if (year < 0) year += 100;
  char date[96];
  std::snprintf(date, sizeof date, "%d/%d/%d  %d:%02d", int(i32(L.dateAt + 8)), int(i32(L.dateAt + 4)), int(year),
                int(i32(L.dateAt + 12)), int(i32(L.dateAt + 16)));
  in.Date = Str31(std::string_view(date).substr(0, 31));
  std::string note;
  if (tops2) {
    // The length byte may claim more than the 32 characters of the block.
    const SInt32 n = std::min<SInt32>(comment[0], 32);
    note.assign(reinterpret_cast<const char*>(comment + 1), size_t(n));
  } else {
    for (SInt32 i = 0; i < 32; ++i)
      if (comment[i] > 31) note += char(comment[i]);
  }
  in.Note = Str255(note);
  Commentstr = Str255((p->Title.str() + "\r" + note).substr(0, 255));
  in.ScanNumber = "";
  p->SourceFile = FileSpec;
  if (!std::isfinite(p->ScanSizeX) || !std::isfinite(p->ScanSizeY) || p->ScanSizeX == 0 || p->ScanSizeY == 0) {
    // Kept, uncalibrated, and turned the right way round like any other.
    Putmessage(Str255("Error reading STM parameters from file ") + quotedName() +
               Str255(".\r\rImage scale cannot be determined."));
    Donocalib();
    Finishoneimage();
    SOK = false;
    return true;
  }
  p->ScanStepX = p->ScanSizeX / single(width);
  p->ScanStepY = p->ScanSizeY / single(height);
  p->XYUnit = "\x81";
  Str255 unit = "\x81";
  if (tops2) {
    const SInt32 kind = i32(615);
    unit = kind == 0 ? Str255("\x81") : kind == 1 ? Str255("pA") : Str255(p->ZUnit);
  }
  Setreaderzscale(perCount, unit, ctx);
  Doxyzcalib();
  return Finishoneimage();
}

}  // namespace

bool Openwatops2image() { return openTopsystem(kTops2); }
bool Openoxtops3image() { return openTopsystem(kTops3); }

ORVANE_READER(kFormatTopsystem2, Openwatops2image);
ORVANE_READER(kFormatTopsystem3, Openoxtops3image);
