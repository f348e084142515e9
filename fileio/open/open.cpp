#include "fileio/open/open.h"

#include "base/heldmessages.h"
#include "polarisation/datamodel.h"
#include "polarisation/masks.h"
#include "fileio/identify/formattable.h"
#include "fileio/import/rowblocks.h"
#include "importers/ivfiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "state/activity.h"
#include "display/closing.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/palettefiles.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/filecommands.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/identify/identify.h"
#include "fileio/import/import.h"
#include "fileio/lutfiles.h"
#include "fileio/movies/quicktime.h"
#include "fileio/open/channels.h"
#include "fileio/pict/pict.h"
#include "fileio/tiff/tiffcodecs.h"
#include "fileio/tiff/tiffreader.h"
#include "importers/avi.h"
#include "measure/filedump.h"
#include "measure/units.h"
#include "platform/sound/sound.h"
#include "shell/prefs.h"
#include "text/browse.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/afterload.h"
#include "text/textfiles.h"
#include "text/textwindows.h"
#include "text/timing.h"

void Filedamagedmessage(const FSSpec& spec) {
  Messagestr = "File \"";
  Messagestr += Natostr(spec.name);
  Messagestr += "\" is damaged or not in the expected format.";
  Putmessage(Messagestr);
}

namespace {

void damaged(const FSSpec& spec) { Filedamagedmessage(spec); }

// The pixel data of one directory: where its rows lie.
struct Slice {
  SInt32 offset = 0;
};

// The further directories of a TIFF whose images have the first one's
// size and kind: the slices of a stack (own files write one per slice).
std::vector<Slice> sliceDirectories(const Tiffsource& f, const Tiffdirinfo& first, bool& sameSize) {
  std::vector<Slice> slices{{first.dataOffset}};
  SInt32 next = first.nextIfd;
  std::vector<SInt32> seen{next};
  const bool saved16 = TIFFis16bit, saved32 = TIFFis32bit;
  const SInt16 savedOrv = Tiffisorv;
  while (next > 0 && next < f.length && SInt32(slices.size()) < MaxSlices) {
    Tiffdirinfo d;
    const bool saveMessages = Suppressmessages;
    if (!Opentiffdirectory(f, next, d, true)) break;
    Suppressmessages = saveMessages;
    if (d.width != first.width || d.height != first.height || d.bitsPerSample != first.bitsPerSample ||
        d.samplesPerPixel != first.samplesPerPixel) {
      // Pages of another size or kind: the first page alone.
      sameSize = false;
      slices.resize(1);
      break;
    }
    slices.push_back({d.dataOffset});
    if (std::find(seen.begin(), seen.end(), d.nextIfd) != seen.end()) break;  // a loop of directories
    seen.push_back(d.nextIfd);
    next = d.nextIfd;
  }
  TIFFis16bit = saved16;
  TIFFis32bit = saved32;
  Tiffisorv = savedOrv;
  return slices;
}

// Rows of rowLen bytes from offset, each after `prefix` bytes and `gap`
// bytes apart in all (a raw import's row prefix and suffix), into rows of
// rowBytes.
bool readRows(const Tiffsource& f, SInt32 offset, UInt8* base, SInt32 rowBytes, SInt32 rowLen, SInt32 h,
              SInt32 prefix = 0, SInt32 gap = 0) {
  if (gap > 0) {
    auto read = [&f](SInt64 at, UInt8* buf, SInt64 n) { return f.readAt(at, buf, SInt32(n)); };
    return Readrowsinblocks(read, offset, base, rowBytes, h, rowLen, prefix, gap);
  }
  if (rowBytes == rowLen) return f.readAt(offset, base, rowLen * h);
  std::vector<UInt8> row(size_t(rowLen) * h);
  if (!f.readAt(offset, row.data(), rowLen * h)) return false;
  for (SInt32 y = 0; y < h; ++y) std::memcpy(base + SInt64(y) * rowBytes, row.data() + SInt64(y) * rowLen, size_t(rowLen));
  return true;
}

// RGB into the three slices of an RGB stack (0 is white in the program's
// pixels, so the values are turned round): interleaved rows of rowLen bytes
// (8-bit samples, or the upper bytes of 12 and 16-bit ones), or three planes.
bool readRgb(const Tiffsource& f, SInt32 offset, PicInfo* p, SInt16 planar, SInt64 rowLen) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  auto plane = [&](int c) { return reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[c + 1]); };
  if (planar != 1) {
    std::vector<UInt8> row(static_cast<size_t>(w));
    for (int c = 0; c < 3; ++c)
      for (SInt32 y = 0; y < h; ++y) {
        if (!f.readAt(SInt64(offset) + (SInt64(c) * h + y) * w, row.data(), w)) return false;
        UInt8* out = plane(c) + SInt64(y) * p->RowBytes;
        for (SInt32 x = 0; x < w; ++x) out[x] = UInt8(255 - row[size_t(x)]);
      }
    return true;
  }
  std::vector<UInt8> row(size_t(rowLen) + 9);
  for (SInt32 y = 0; y < h; ++y) {
    if (!f.readAt(SInt64(offset) + SInt64(y) * rowLen, row.data(), SInt32(rowLen))) return false;
    UInt8* r = plane(0) + SInt64(y) * p->RowBytes;
    UInt8* g = plane(1) + SInt64(y) * p->RowBytes;
    UInt8* b = plane(2) + SInt64(y) * p->RowBytes;
    auto mid = [](UInt8 hi, UInt8 lo) { return UInt8(((hi & 0x0F) << 4) | (lo >> 4)); };
    for (SInt32 x = 0; x < w; ++x) {
      UInt8 rv, gv, bv;
      if (Rgbtiff12) {
        const UInt8* q = row.data() + size_t(x / 2) * 9;
        if (x % 2 == 0) { rv = q[0]; gv = mid(q[1], q[2]); bv = q[3]; }
        else { rv = mid(q[4], q[5]); gv = q[6]; bv = mid(q[7], q[8]); }
      } else if (Rgbtiff16) {
        const UInt8* q = row.data() + size_t(x) * 6;
        rv = q[1]; gv = q[3]; bv = q[5];
      } else {
        const UInt8* q = row.data() + size_t(x) * 3;
        rv = q[0]; gv = q[1]; bv = q[2];
      }
      r[x] = UInt8(255 - rv);
      g[x] = UInt8(255 - gv);
      b[x] = UInt8(255 - bv);
    }
  }
  Rgbtiff12 = Rgbtiff16 = 0;
  return true;
}

// Two pixels a byte: the high nibble first, each kept in the high half.
bool readFourBit(const Tiffsource& f, SInt32 offset, PicInfo* p) {
  const SInt32 w = p->ImageWidth, rowLen = (w + 1) / 2;
  std::vector<UInt8> row(static_cast<size_t>(rowLen));
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    if (!f.readAt(SInt64(offset) + SInt64(y) * rowLen, row.data(), rowLen)) return false;
    UInt8* out = reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes;
    for (SInt32 x = 0; x < w; ++x) out[x] = x % 2 ? UInt8(row[size_t(x / 2)] << 4) : UInt8(row[size_t(x / 2)] & 0xF0);
  }
  return true;
}

}  // namespace

// The size an image file may have here; true after the message otherwise,
// which names the file, its size and the limits.
bool Checkimagesize(SInt32 width, SInt32 height, const FSSpec& spec) {
  if (width >= 5 && width <= 16381 && height >= 5 && height <= 16381) return false;
  Messagestr = "The image in file \"";
  Messagestr += Natostr(spec.name);
  Messagestr += "\" is ";
  Messagestr += Long2str(width);
  Messagestr += " x ";
  Messagestr += Long2str(height);
  Messagestr += " pixels; images of 5 to 16381 pixels across and down can be opened.";
  Putmessage(Messagestr);
  return true;
}


bool Openfile(const FSSpec& spec) {
  SInt16 ref = 0;
  if (Fspopenerr(spec, ref, "image")) return false;
  Tiffsource f{ref, 0};
  GetEOF(ref, &f.length);
  Filesize = f.length;
  struct Closer {
    SInt16 ref;
    ~Closer() {
      if (ref) FSClose(ref);
    }
  } closer{ref};
  // A TIFF's header alone takes 8 bytes.
  if (Whattoopen == 2 && f.length < 8) {
    Messagestr = "File \"";
    Messagestr += Natostr(spec.name);
    Messagestr += "\" is damaged or not in the expected format: it holds ";
    Messagestr += Long2str(f.length);
    Messagestr += f.length == 1 ? " byte" : " bytes";
    Messagestr += ", and a TIFF file holds at least 8.";
    Putmessage(Messagestr);
    return false;
  }

  // A TIFF through a text-mode transfer: its offsets no longer point at
  // what they placed (its image shifted, its colour table moved into it).
  if (Whattoopen == 2 || Whattoopen == 4 || Whattoopen == 5) {
    UInt8 b[2] = {};
    SInt32 first = 0;
    const bool tiff = f.readAt(0, b, 2) && ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'));
    if (tiff && Opentiffheader(f, first) && Tiffmadecrlfmessage(f, first, spec)) return false;
  }
  // A first look at the header for the size and kind, in a scratch record.
  PicInfo* prev = Info;
  auto scratch = std::make_unique<PicInfo>();
  Cloneinfo(prev, scratch.get());
  Info = scratch.get();
  Tiffdirinfo dir;
  const SInt16 whatToOpen = Whattoopen;
  const bool savedLut = Useexistinglut;
  Useexistinglut = true;
  bool ok = Openheader(f, spec, dir);
  Useexistinglut = savedLut;
  Info = prev;
  if (!ok && whatToOpen == 2 && (TIFFis16bit || TIFFis32bit) && dir.samplesPerPixel == 1) {
    // 16- and 32-bit grey samples are rescaled to 8 bits by the import path,
    // which comes back here only for 8-bit ones: a file that says otherwise
    // the second time is damaged.
    static bool handedOver = false;
    if (handedOver) {
      damaged(spec);
      return false;
    }
    struct Handover {
      Handover() { handedOver = true; }
      ~Handover() { handedOver = false; }
    } handover;
    FSClose(ref);
    closer.ref = 0;
    const bool b16 = TIFFis16bit, b32 = TIFFis32bit;
    TIFFis16bit = TIFFis32bit = false;
    Importcontext ctx = Importsettings;
    ctx.WhatToImport = kImportTiff;
    SOK = Importfile(spec, ctx);
    TIFFis16bit = b16;
    TIFFis32bit = b32;
    return SOK;
  }
  auto otherKind = [&]() {
    // Samples of a width no path reads are named as such.
    if (dir.samplesPerPixel == 1 && dir.bitsPerSample != 4 && dir.bitsPerSample != 8 && dir.bitsPerSample != 16 &&
        dir.bitsPerSample != 32) {
      Messagestr = "Orvane cannot open TIFF files of ";
      Messagestr += Long2str(dir.bitsPerSample);
      Messagestr += "-bit samples; \"";
      Messagestr += Natostr(spec.name);
      Messagestr += "\" holds them.";
      Putmessage(Messagestr);
      return false;
    }
    Messagestr = "Orvane can open TIFF files of 4 or 8-bit grey, indexed or RGB pixels; \"";
    Messagestr += Natostr(spec.name);
    Messagestr += "\" is of another kind.";
    Putmessage(Messagestr);
    return false;
  };
  // Two wide samples a pixel: neither the import nor the reader takes them.
  if (!ok && whatToOpen == 2 && (TIFFis16bit || TIFFis32bit) && dir.samplesPerPixel == 2) return otherKind();
  if (!ok) return false;
  const PicInfo& h = *scratch;
  // Raw bytes of the import (a reader's, or File > Import's) take the sizes
  // its wider samples take, from one pixel; image files the sizes above.
  if (Whattoopen == 6) {
    if (h.ImageWidth < 1 || h.ImageHeight < 1 || h.ImageWidth > 16381 || h.ImageHeight > 16381) {
      damaged(spec);
      return false;
    }
  } else if (Checkimagesize(h.ImageWidth, h.ImageHeight, spec)) {
    return false;
  }
  const bool rgb = Whattoopen == 2 && dir.samplesPerPixel == 3;
  const bool fourBit = h.PictureType == 9;
  if (Whattoopen == 2) {
    const bool grey = dir.samplesPerPixel == 1 && (dir.bitsPerSample == 8 || dir.bitsPerSample == 4);
    const bool rgb8 = rgb && dir.bitsPerSample == 8;
    if (!grey && !rgb8) return otherKind();
  }
  std::vector<Slice> slices{{h.DataOffset}};
  if (Whattoopen == 2 && !rgb && !fourBit) {
    bool sameSize = true;
    slices = sliceDirectories(f, dir, sameSize);
    if (!sameSize) {
      Messagestr = "TIFF stack images must be all the same size and an even number of pixels in width.";
      Putmessage(Messagestr);
    }
  }
  // A raw import's rows may each carry bytes before and after them.
  const SInt32 rowPrefix = Whattoopen == 6 ? std::max(Currentimport->Rowprefix, 0) : 0;
  const SInt32 rowGap = Whattoopen == 6 ? rowPrefix + std::max(Currentimport->Rowsuffix, 0) : 0;
  if (Whattoopen != 2 && TempStackInfo.nSlices > 1) {
    // Raw slices follow one another, each after its frame header (if any).
    const SInt64 stride =
        SInt64(h.ImageWidth + rowGap) * h.ImageHeight + std::max<SInt32>(0, Currentimport->Sliceheader);
    for (SInt32 i = 1; i < TempStackInfo.nSlices; ++i) slices.push_back({SInt32(h.DataOffset + stride * i)});
  }
  const TempStack stackFields = TempStackInfo;
  // Every slice must lie in the file before a window is made.
  const SInt64 rgbRow = Rgbtiff12 ? Rgbtiff12 : Rgbtiff16 ? Rgbtiff16 : SInt64(h.ImageWidth) * 3;
  const SInt64 rowBytes = rgb ? rgbRow : fourBit ? (h.ImageWidth + 1) / 2 : h.ImageWidth + rowGap;
  const SInt64 sliceBytes = rowBytes * h.ImageHeight;
  // Compressed strips are decoded first, so a damaged one leaves no window.
  const bool compressed = Whattoopen == 2 && dir.compression != 1;
  std::vector<std::vector<UInt8>> decoded(compressed ? slices.size() : 0);
  for (size_t i = 0; i < slices.size(); ++i) {
    const Slice& s = slices[i];
    const bool bad = compressed ? !Decodetiffstrips(FSSpecToPath(spec), SInt32(i), size_t(sliceBytes), decoded[i])
                                : (s.offset <= 0 && Whattoopen == 2) || SInt64(s.offset) + sliceBytes > f.length;
    if (bad) {
      damaged(spec);
      return false;
    }
  }
  // Where the bytes of slice i (0 the first) are read from.
  auto sourceOf = [&](size_t i, SInt32& offset) {
    offset = compressed ? 0 : slices[i].offset;
    return compressed ? Tiffsource{0, SInt32(sliceBytes), &decoded[i]} : f;
  };

  Str255 title(Natostr(spec.name));
  // One plane of grey or indexed rows is read over every pixel of the window.
  const bool oneImage = !rgb && !fourBit && slices.size() == 1;
  const Str255 name(title.view().substr(0, MaxTitle));
  if (!(oneImage ? Newpicwindowtofill(name, SInt16(h.ImageWidth), SInt16(h.ImageHeight))
                 : Newpicwindow(name, SInt16(h.ImageWidth), SInt16(h.ImageHeight))))
    return false;
  PicInfo* p = Info;
  Whattoopen = whatToOpen;
  ok = Openheader(f, spec, dir);  // the calibration, table and header into the image's own record
  auto abandon = [&]() {
    Getridofwindow(p);
    return false;
  };
  if (!ok) {
    if (oneImage) std::memset(p->PixelBase, UInt8(BackgroundIndex), size_t(p->ImageSize));
    return abandon();
  }
  p->SourceFile = spec;
  const SInt32 kind = p->PictureType;
  const SInt32 nslices = rgb ? 3 : SInt32(slices.size());
  if (nslices > 1) {
    if (!Makestackfromwindow()) return abandon();
    // The slices of the file are no additions of the user's to log. One
    // memory cannot hold leaves no part of the file open, and then the
    // open's memory message is said: the file is sound.
    const bool logging = SuppressLog;
    SuppressLog = true;
    bool added = true;
    for (SInt32 i = 2; i <= nslices && added; ++i) added = Addslice(false, true);
    SuppressLog = logging;
    if (!added) {
      abandon();
      Putmemoryalert();
      return false;
    }
    p->PictureType = kind;  // building the stack made it a new image
    p->StackInfo->StackType = rgb ? 1 : stackFields.StackType;
    p->StackInfo->SliceSpacing = stackFields.SliceSpacing;
    p->StackInfo->FrameInterval = stackFields.FrameInterval;
  }
  const SInt32 rowLen = p->ImageWidth;
  const bool signedBytes = Whattoopen == 2 && dir.bitsPerSample == 8 && dir.sampleFormat == 2 && dir.colorMapOffset == 0;
  SInt32 at = 0;
  if (rgb) {
    const Tiffsource src = sourceOf(0, at);
    if (!readRgb(src, at, p, dir.planarConfig, rgbRow)) {
      damaged(spec);
      return abandon();
    }
    OpeningRGB = true;
  } else if (fourBit) {
    const Tiffsource src = sourceOf(0, at);
    if (!readFourBit(src, at, p)) {
      damaged(spec);
      return abandon();
    }
    p->PictureType = 4;
  } else {
    for (SInt32 i = 1; i <= nslices; ++i) {
      UInt8* base = nslices > 1 ? reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[i]) : reinterpret_cast<UInt8*>(p->PixelBase);
      const Tiffsource src = sourceOf(size_t(i - 1), at);
      if (!readRows(src, at, base, p->RowBytes, rowLen, p->ImageHeight, rowPrefix, rowGap)) {
        // Nothing unread shows behind the message.
        if (oneImage) std::memset(p->PixelBase, UInt8(BackgroundIndex), size_t(p->ImageSize));
        damaged(spec);
        return abandon();
      }
      // Signed bytes: -128 .. 127 become 0 .. 255, in their order.
      if (signedBytes)
        for (SInt32 y = 0; y < p->ImageHeight; ++y)
          for (SInt32 x = 0; x < rowLen; ++x) base[SInt64(y) * p->RowBytes + x] ^= 0x80;
    }
  }
  if (nslices > 1) {
    for (SInt32 i = 1; i <= std::min<SInt32>(nslices, MaxSliceRecs); ++i) Setslicerec(p, p, i);
    Opentifffooter(f, slices.back().offset + SInt32(sliceBytes));
    const SInt32 cur = stackFields.CurrentSlice >= 1 && stackFields.CurrentSlice <= nslices ? stackFields.CurrentSlice : 1;
    Resettosliceblind(cur);
    if (!rgb) {
      Messagestr = Long2str(nslices);
      Messagestr += " slices read into stack";
      Showmessage(Messagestr);
    }
  }
  if (p->InvertedImage) {
    for (SInt32 i = 1; i <= (nslices > 1 && !rgb ? nslices : 1); ++i) {
      if (nslices > 1) Selectslice(i);
      Invertpic();
    }
    if (nslices > 1) Selectslice(p->StackInfo->CurrentSlice);
  }
  p->Changes = false;
  p->Revertable = p->PictureType == 8 && !p->StackInfo;
  Updatetitlebar();
  Updatepicwindow();
  ImageIsLoaded = true;
  return true;
}

bool Doopen(FSSpec spec) {
  Killoperation();
  Disabledensityslice();
  Useexistinglut = Browsing || Batch || Stacking || Capslockkeydown();
  Orvtoopen = kFormatNone;
  Tiffisorv = kFormatNone;
  Leicaparamoffset = 0;
  FileSpec = spec;
  if (spec.name.empty() || spec.vRefNum == 0 || spec.parID == 0) {
    SOK = Doopennavserv();
    return SOK;
  }
  DefaultFSpec = FileSpec;
  ImageIsLoaded = false;
  // A file that makes no window says why: when its reader said nothing, the
  // damaged-file message does.
  Noimagetoload = false;
  Forgetdeclinedchannels();
  const SInt32 alertsBefore = Alertsshown, memoryBefore = Memoryfailures;
  // What was said, shown or held for an unattended run's log.
  auto told = [] { return Alertsshown + SInt32(Numheldmessages()); };
  const SInt32 toldBefore = told();
  const SInt16 picsBefore = Npics, textsBefore = Ntextwindows;
  bool makesWindow = true;
  auto sayIfSilent = [&]() {
    if (!makesWindow || Browsing || Noimagetoload || Channelsdeclined()) return;
    // Memory ran short: the file is not damaged. What ran short said so,
    // unless the memory alert kept quiet for a file sent by the
    // open-documents event.
    if (Memoryfailures != memoryBefore) {
      if (told() == toldBefore) Putmemorymessage();
      return;
    }
    if (Alertsshown != alertsBefore || Npics != picsBefore || Ntextwindows != textsBefore) return;
    damaged(FileSpec);
  };
  OSType type = Getfiletype(FileSpec);
  if (Err != noErr) {
    if (!Browsing && !Batch && !Stacking) SysBeep(1);
    return false;
  }
  if (FileSpec.name.view() == ".DS_Store") return false;
  if (Isivspectrumfile(FileSpec)) {
    // A single current-voltage spectrum opens as its plot's image; the
    // reader's answer is the open's.
    const bool opened = Openivspectrumfile(FileSpec);
    if (opened) {
      MostRecFSpec = FileSpec;
      Doautoafterload(FileSpec);
    }
    return opened;
  }
  Actualfiletype = type;
  {
    SInt16 ref = 0;
    Filesize = 0;
    if (FSpOpenDF(&FileSpec, fsRdPerm, &ref) == noErr) {
      GetEOF(ref, &Filesize);
      FSClose(ref);
    }
  }
  // A long "text" file is handed to the identification: instruments write such files.
  BigTextFile = type == Textost && Filesize > 32760;
  if (BigTextFile) type = Iorvost;
  if (OptionKeyWasDown) type = Textost;
  if (Filetypeisorv(type)) type = Iorvost;
  if (Filespechassuffix(FileSpec, ".NEF") || Filespechassuffix(FileSpec, ".PEF")) type = Iorvost;
  bool result = true;
  bool image = true;
  bool textFailed = false;
  const bool tiffSuffix = Filespechassuffix(FileSpec, ".TIF") || Filespechassuffix(FileSpec, ".TIFF");
  const bool pictSuffix = Filespechassuffix(FileSpec, ".PCT") || Filespechassuffix(FileSpec, ".PICT");
  auto tiff = [&]() {
    // An instrument's TIFF goes to its own reader whatever its name.
    if (Tiffreadercode(FileSpec) != kFormatTiff) {
      result = Openorvimage();
      image = false;
      type = Iorvost;
      return;
    }
    Whattoopen = 2;
    result = Openfile(FileSpec);
    type = Tiffost;
  };
  if (type == FOUR_CHAR("VODI")) {
    Whattoopen = 0;
    result = Openfile(FileSpec);
  } else if (type == Pictost) {
    result = Openpict(FileSpec, false);
  } else if (type == Tiffost && Capslockkeydown() && Controlkeydown()) {
    Dumptotextwindow();
    return true;
  } else if (type == Tiffost) {
    tiff();
  } else if (type == FOUR_CHAR("ICOL")) {
    // Colour tables open no image: they go onto the current one.
    Opencolortable(FileSpec);
    image = false;
    ImageIsLoaded = false;
    makesWindow = false;
  } else if (type == FOUR_CHAR("PX05") || type == FOUR_CHAR("CLUT") || type == FOUR_CHAR("drwC")) {
    Importpalette(type, FileSpec);
    image = false;
    ImageIsLoaded = false;
    makesWindow = false;
  } else if (type == Prefsost) {
    Openprefsfile(FileSpec);
    image = false;
    ImageIsLoaded = false;
    makesWindow = false;
  } else if (type == FOUR_CHAR("PICS")) {
    result = Openpics(FileSpec);
  } else if (type == FOUR_CHAR("Iout")) {
    // An outline opens no image of its own: it becomes the current one's selection.
    Openoutline(FileSpec);
    image = false;
    ImageIsLoaded = false;
    makesWindow = false;
  } else if (type == Textost) {
    if (Istifffile(FileSpec) && !OptionKeyWasDown) {
      tiff();
    } else {
      result = Opentextfile(FileSpec);
      textFailed = !result;
      image = false;
    }
  } else if (type == Aviost && Avitakesfile(FileSpec)) {
    // Uncompressed 8-bit movies (diffraction movies with their energies)
    // are read by their format's reader; other AVI files are movies.
    result = Openorvimage();
    image = false;
  } else if (type == Movost || type == Aviost) {
    result = Openquicktime(FileSpec);
  } else if (type == Iorvost) {
    result = Openorvimage();
    image = false;  // the readers behind the identification settle it themselves
  } else if (pictSuffix) {
    result = Openpict(FileSpec, false);
    type = Pictost;
  } else if (tiffSuffix) {
    tiff();
  } else {
    Whattoopen = 4;
    result = Openorvimage();
    image = false;
  }
  if (image) ImageIsLoaded = result && ImageIsLoaded;
  if (!ImageIsLoaded) {
    sayIfSilent();
    return !textFailed;
  }
  MostRecFSpec = FileSpec;
  Info->SourceFile = FileSpec;
  // The instrument readers finish each image through their calibration,
  // which runs the after-load steps; the other kinds get them here. Their
  // rows were saved as shown: flipping them again for the instrument format
  // they came from would turn a reopened scan upside down.
  if (image) {
    // An own file says how its image was compensated; the after-load steps
    // would take that for an image read without levelling.
    const SInt32 comp = Info->CompType;
    Doaftereachimageloaded(false, false);
    Info->CompType = comp;
  }
  Checkunits();
  // An azimuth/inclination stack takes its slice layout and its active mask.
  if (Info->StackInfo && Info->KestraKind == 2) {
    Setkestrastacksliceparams();
    Updateactivemask();
  }
  if (OpeningRGB) {
    Sessionlog("Load RGB TIFF");
    OpeningRGB = false;
    Doautoafterload(FileSpec);
    return true;
  }
  Showloadinslog(type);
  Tiffisorv = kFormatNone;
  if (Isbrowseimage(Str255(Info->Title))) Loadbrowsedata(FileSpec);
  Doautoupdates(Info, false);
  Doautoafterload(FileSpec);
  return result;
}

bool Doopennavserv() {
  SInt32 count = 0;
  // The keys held as the files were chosen hold for their opens only.
  struct Forget {
    ~Forget() { Openchoicemodifiers = 0; }
  } forget;
  if (!Navservopenfiles(count, &Openchoicemodifiers)) return false;
  if (count > 1) {
    DoingOpenManyFiles = true;
    if (SortNavServFiles) Sortfspecarray(count);
    if (Openasstack) {
      Doopenasstack();
    } else {
      for (SInt32 i = 0; i < count; ++i)
        if (!Doopen(Fspecarray[i])) {
          DoingOpenManyFiles = false;
          return false;
        }
    }
    DoingOpenManyFiles = false;
    return true;
  }
  FileSpec = Fspecarray[0];
  SOK = Doopen(FileSpec);
  return SOK;
}

void Doopenasstack() {
  struct End {
    ~End() {
      Openasstack = false;
      Stacking = false;
      SuppressLog = false;
    }
  } end;
  const SInt32 start = SInt32(TickCount());
  const SInt32 n = Numfilesselected;
  const bool capsLock = Capslockkeywasdown;
  SuppressLog = true;
  SOK = Doopen(Fspecarray[0]);
  if (!ImageIsLoaded) {
    Messagestr = "No image loaded from file \"";
    Messagestr += Natostr(Fspecarray[0].name);
    Messagestr += "\".";
    Putmessage(Messagestr);
    return;
  }
  PicInfo* stack = Info;
  Updatepicwindow();
  if (n == 1) return;
  const SInt32 w = stack->ImageWidth, h = stack->ImageHeight;
  const bool large = SInt64(w) * h > 1048576;
  if (!Makestackfromwindow()) return;
  Setslicerec(Info, Info, 1);
  Stacking = true;
  for (SInt32 k = 1; k < n; ++k) {
    if (!Doopen(Fspecarray[k]) || !ImageIsLoaded) continue;
    PicInfo* added = Info;
    if (added->ImageWidth != w || added->ImageHeight != h || added->StackInfo) {
      // The odd image stays open as a window of its own, where it would have
      // opened alone: like every slice it was made off the screen, where it
      // would be the current image, unseen.
      if (added->Wptr) MoveWindow(added->Wptr, added->InitialLeft, added->InitialTop, true);
      break;
    }
    Info = stack;
    const Str255 count = Long2str(k + 1) + Str255("/") + Long2str(n);
    Showmessage(Str255("Open as stack  ") + count + Str255("\r\r") + Str255(Natostr(Fspecarray[k].name)));
    if (!Addslice(false)) return;
    for (SInt32 y = 0; y < h; ++y)
      std::memcpy(Info->PixelBase + SInt64(y) * Info->RowBytes, added->PixelBase + SInt64(y) * added->RowBytes, size_t(w));
    if (Info->StackInfo->CurrentSlice <= MaxSliceRecs) Setslicerec(added, Info, Info->StackInfo->CurrentSlice);
    Getridofwindow(added);
    Info = stack;
    const Str255 t = Str255(Natostr(Fspecarray[k].name)) + Str255(" (") + count + Str255(")");
    stack->Title.assign(t.view().substr(0, MaxTitle));
    Updatetitlebar();
    // Large images with Caps Lock down are redrawn every tenth slice only.
    if (!(large && capsLock) || (k + 1) % 10 == 0) Updatepicwindow();
    if (Commandperiod()) break;
  }
  Info = stack;
  Resettoslice(1);
  Str255 folder = Folderof(Fspecarray[0]);
  stack->Title.assign(folder.view().substr(0, MaxTitle));
  Updatetitlebar();
  stack->Changes = false;
  Openasstack = Stacking = SuppressLog = false;
  // The images stacked: a file of another size ends the stack before it.
  const SInt32 stacked = stack->StackInfo ? stack->StackInfo->nSlices : 1;
  Showtime(start, Str255("Open/stack ") + Long2str(stacked) + Str255(" images"), stack->PicRect);
}
