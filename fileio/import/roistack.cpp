#include "fileio/import/roistack.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tiffreader.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "base/dialogs.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The cut-out of the run: the selection and the files' row length and pixel offset.
Rect Roi;
SInt32 Rowlength = 0;
SInt32 Pixeloffset = 0;
// Zero-is-black files are held inverted, as the active image was read.
bool Invertbytes = false;
SInt32 Imageheight = 0;
bool Fronttiff = false;

bool tiffsignature(const UInt8* b) {
  return (b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) || (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42);
}

// Why a file cannot be cut at the active image's offsets, or null when it can.
// Only a TIFF tells its layout: it must hold plain 8-bit rows of the active
// image's size in one run from the same offset. A file of no TIFF kind is
// taken as raw rows, as the active image was, unless that image is a TIFF.
const char* layoutmismatch(const FSSpec& spec, SInt16 ref) {
  UInt8 sig[4] = {};
  SInt32 count = 4;
  const bool tiff = SetFPos(ref, fsFromStart, 0) == noErr && FSRead(ref, &count, sig) == noErr && count == 4 &&
                    tiffsignature(sig);
  if (!tiff) return Fronttiff ? "it is not a TIFF file" : nullptr;
  Tiffdirinfo dir;
  if (!Tifffirstdirectory(spec, dir)) return "its TIFF directory cannot be read";
  if (dir.compression != 1) return "it is compressed";
  if (dir.width != Rowlength || dir.height != Imageheight) return "its image is of another size";
  if (dir.bitsPerSample != 8 || dir.samplesPerPixel != 1) return "its pixels are of another depth";
  if (dir.dataOffset != Pixeloffset) return "its pixel data start at another offset";
  if (dir.stripCount > 1 && dir.secondStrip != SInt64(Pixeloffset) + SInt64(dir.rowsPerStrip) * Rowlength)
    return "its rows are not stored in one run";
  return nullptr;
}

bool skipped(const Dirrec& d) { return d.Isfolder || d.Isinvisible || d.Isalias; }

// Reads the cut-out rows of one file into the buffer that target gives
// (null: no buffer, nothing read), rows rowBytes apart. The file is taken
// to share the active image's layout; one too short for the rows is a read
// error, found before a slice is made for it.
template <typename Target>
bool readCutout(const FSSpec& spec, Target target) {
  SInt16 ref = 0;
  OSErr err = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (err != noErr) {
    Checkio(err);
    return false;
  }
  if (const char* why = layoutmismatch(spec, ref)) {
    FSClose(ref);
    Putmessage(Str255("The file \"") + spec.name + "\" is not laid out as the front image (" + why +
               "), so no ROI can be cut from it.");
    return false;
  }
  SInt32 length = 0;
  err = GetEOF(ref, &length);
  const SInt32 width = Roi.right - Roi.left;
  const SInt64 last = SInt64(Roi.bottom - 1) * Rowlength + Pixeloffset + Roi.right;
  if (err == noErr && last > length) err = eofErr;
  SInt32 rowBytes = 0;
  UInt8* base = err == noErr ? target(rowBytes) : nullptr;
  if (err == noErr && !base) {
    FSClose(ref);
    return false;
  }
  for (SInt32 r = Roi.top; err == noErr && r < Roi.bottom; ++r) {
    err = SetFPos(ref, fsFromStart, SInt32(SInt64(r) * Rowlength + Pixeloffset + Roi.left));
    SInt32 count = width;
    if (err == noErr) err = FSRead(ref, &count, base + SInt64(r - Roi.top) * rowBytes);
    if (err == noErr && count != width) err = eofErr;
    if (err == noErr && Invertbytes) {
      UInt8* row = base + SInt64(r - Roi.top) * rowBytes;
      for (SInt32 x = 0; x < width; ++x) row[x] = UInt8(255 - row[x]);
    }
  }
  FSClose(ref);
  if (err != noErr) {
    Checkio(err);
    return false;
  }
  return true;
}

bool openFirst(const FSSpec& spec) {
  const Str255 title(std::string(spec.name.view().substr(0, MaxTitle)));
  PicInfo* made = nullptr;
  const bool ok = readCutout(spec, [&](SInt32& rowBytes) -> UInt8* {
    if (!Newpicwindow(title, SInt16(Roi.right - Roi.left), SInt16(Roi.bottom - Roi.top))) return nullptr;
    made = Info;
    rowBytes = made->RowBytes;
    return reinterpret_cast<UInt8*>(made->PixelBase);
  });
  if (!ok) return false;
  made->SourceFile = spec;
  made->InvertedImage = Invertbytes;
  made->Revertable = false;
  made->Changes = true;
  return true;
}

bool addSlice(const FSSpec& spec) {
  return readCutout(spec, [](SInt32& rowBytes) -> UInt8* {
    SuppressLog = true;
    SOK = Addslice(false);
    SuppressLog = false;
    if (!SOK) return nullptr;
    rowBytes = Info->RowBytes;
    return reinterpret_cast<UInt8*>(Info->PixelBase);
  });
}

}  // namespace

void Importroistack() {
  Startticks = SInt32(TickCount());
  PicInfo* src = Info;
  if (src == NoInfo || !src) return;
  const SInt32 kind = src->PictureType;  // the image's source kind
  if ((kind != 0 && kind != 4 && kind != 8) || src->RawDataDepth != 0) return;
  if (!src->RoiShowing || src->RoiType != 1) return;
  if (src->SourceFile.vRefNum == 0 || src->SourceFile.name.empty()) return;
  Roi = src->RoiRect;
  if (Roi.right <= Roi.left || Roi.bottom <= Roi.top) return;
  Rowlength = src->ImageWidth;
  Pixeloffset = kind == 4 && src->RawDataOffset > 0 ? src->RawDataOffset : src->DataOffset;
  if (Pixeloffset < 0) return;
  Invertbytes = src->InvertedImage;
  Imageheight = src->ImageHeight;
  Fronttiff = kind == 8;
  const FSSpec folder = Getfolderspec(src->SourceFile);
  const double area = double(Roi.right - Roi.left) * double(Roi.bottom - Roi.top);
  if (Numfilesinsortdir == 0 || !Samefolder(folder, SortDirFSpec)) Sortdiralphanum(folder);
  // The listing may change under the slices' own reads, so the run keeps a copy.
  const SInt16 n = Numfilesinsortdir;
  const std::vector<Dirrec> listing(Sortdirrec.begin(), Sortdirrec.begin() + 1 + std::max<SInt16>(0, n));
  if (n <= 1) {
    Putmessage(Str255("There are not enough files in the folder") + cr + "\"" + folder.name + "\" to make an imported ROI stack.");
    return;
  }
  const double size = area * n;
  if (size > 2000000000.0) {
    Putmessage(Str255("The resultant image stack will be ") + Realtostring(size / 1073741824.0, 1, 1) +
               " Gb in size, which Orvane cannot handle at this time.");
    return;
  }
  SInt16 first = 1;
  if (skipped(listing[1])) {
    first = 2;
    if (skipped(listing[2])) return;
  }
  FileSpec = listing[size_t(first)].Fspec;
  ORVwindow = true;
  const bool progress = size > (Macosx ? 10000000.0 : 1000000.0);
  Openprogressbox("Loading First Image Into Stack...", progress);
  UInt32 t = TickCount();
  auto stop = [] {
    ORVwindow = false;
    Closeprogressbox();
  };
  if (!openFirst(FileSpec)) {
    stop();
    return;
  }
  PicInfo* stack = Info;
  if (!Makestackfromwindow()) {
    stop();
    return;
  }
  Setslicerec(stack, stack, 1);
  stack->ROIstack = true;
  Changeprogresstext("Loading ROIs Into Stack...");
  for (SInt16 e = SInt16(first + 1); e <= n; ++e) {
    if (progress) Updateprogressbar(e, n);
    if (e % 5 == 0) Changeprogresstext(Str255("Loading ROIs Into Stack...    ") + Realtostring(e, 3, 0));
    if (e % 10 == 0) {
      const UInt32 now = TickCount();
      const double rate = now > t ? 600.0 / double(now - t) : 0.0;
      Showmessage(Realtostring(rate, 5, 1) + " images/sec");
      t = now;
    }
    const Dirrec& d = listing[size_t(e)];
    if (skipped(d)) continue;
    FileSpec = d.Fspec;
    SOK = addSlice(FileSpec);
    if (!SOK) break;
    stack->Title = Str31(std::string(d.Fspec.name.view().substr(0, MaxTitle)));
    Setslicerec(stack, stack, stack->StackInfo->CurrentSlice);
    if (Commandperiod()) break;
  }
  stop();
  Info = stack;
  stack->StackInfo->CurrentSlice = 1;
  Selectslice(1);
  Getslicerec(stack, stack, 1);
  Updatetitlebar();
  Resizetolimits();
  Movebacktohome();
  Showtime(Startticks, "Import ROI Stack", stack->PicRect);
}
