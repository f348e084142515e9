/*
 * Writes the current image or stack as a PICT or PICS file and reads such files back into image
 * windows. Saving runs through recordPicture, which records the image's pixels as a QuickDraw
 * picture; opening checks the parsed picture and then draws it into the image's off-screen pixels.
 * Both work inside an Offscreendrawing, which lends them the image's port and colours and restores
 * the caller's port. The image worked on is the global Info, which Newpicwindow changes to the new
 * window, so it is fetched again after that call.
 */
#include "fileio/pict/pict.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "display/closing.h"
#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/tiff/ownheader.h"
#include "fileio/tiff/tiffreader.h"
#include "state/settings.h"
#include "platform/pictures/pictures.h"
#include "platform/resources/resource_formats.h"
#include "platform/resources/resources.h"

namespace {

constexpr OSType kPics = FOUR_CHAR("PICS");
constexpr OSType kPictRes = FOUR_CHAR("PICT");

// The drawing state of one picture made from, or drawn into, the image's
// off-screen pixels; put back as it was when it goes.
class Offscreendrawing {
 public:
  // From here until the destructor, drawing goes to the image's pixels, clipped to its rectangle.
  // CopyBits tints by the port's fore and back colours, so these are set to entries 255 and 0 in
  // place of ForegroundIndex and BackgroundIndex.
  explicit Offscreendrawing(PicInfo* p) {
    GetGWorld(&port_, &device_);
    SetGWorld(p->OffscreenPort, Osgdevice);
    clip_ = NewRgn();
    GetClip(clip_);
    ClipRect(&p->PicRect);
    Loadlut(p->CTable);
    Syncimagetable(p);
    PmForeColor(255);
    PmBackColor(0);
  }
  ~Offscreendrawing() {
    // Clip and colours belong to the current port, so they go back while the image's port is still
    // set; SetGWorld comes last.
    SetClip(clip_);
    DisposeRgn(clip_);
    PmForeColor(ForegroundIndex);
    PmBackColor(BackgroundIndex);
    SetGWorld(port_, device_);
  }

 private:
  CGrafPtr port_ = nullptr;
  GDHandle device_ = nullptr;
  RgnHandle clip_ = nullptr;
};

struct Picturedeleter {
  void operator()(PicHandle pic) const {
    if (pic) KillPicture(pic);
  }
};
using Pictureptr = std::unique_ptr<Picture*, Picturedeleter>;

// One CopyBits of src from the image's pixels, recorded on (0, 0, w, h).
Pictureptr recordPicture(PicInfo* p, const Rect& src) {
  // The image's port must be current before OpenPicture. While a picture is open QuickDraw records
  // the CopyBits instead of showing it, so copying the pixels onto themselves does not alter the
  // image.
  Offscreendrawing drawing(p);
  const Rect frame = MakeRect(0, 0, SInt16(src.bottom - src.top), SInt16(src.right - src.left));
  Pictureptr pic(OpenPicture(&frame));
  if (!pic) return pic;
  const BitMap* bits = GetPortBitMapForCopyBits(p->OffscreenPort);
  CopyBits(bits, bits, &src, &frame, srcCopy, nullptr);
  ClosePicture();
  // An error while recording can leave a picture that is cut short, so it is dropped and the
  // caller sees null.
  if (QDError() != noErr) pic.reset();
  return pic;
}

size_t pictureBytes(PicHandle pic) {
  return pic ? size_t(std::max<Size>(GetHandleSize(reinterpret_cast<Handle>(pic)), 0)) : 0;
}

// Reports its own errors through Err and Checkio, so callers just return. An empty file gives true
// with no bytes; a read that comes up short counts as eofErr.
bool readWholeFile(const FSSpec& spec, std::vector<UInt8>& bytes) {
  SInt16 ref = 0;
  OSErr e = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (e == noErr) {
    SInt32 length = 0;
    e = GetEOF(ref, &length);
    // No picture of the largest image comes near a gigabyte.
    if (e == noErr && length > (1 << 30)) e = memFullErr;
    if (e == noErr) {
      try {
        bytes.resize(size_t(std::max<SInt32>(length, 0)));
      } catch (const std::bad_alloc&) {
        e = memFullErr;
      }
    }
    if (e == noErr) {
      SInt32 count = length;
      if (count > 0) e = FSRead(ref, &count, bytes.data());
      if (e == noErr && count != length) e = eofErr;
    }
    FSClose(ref);
  }
  if (e != noErr) {
    Err = e;
    Checkio(e);
    return false;
  }
  return true;
}

void damaged(const FSSpec& spec) {
  Messagestr = "\"";
  Messagestr += Natostr(spec.name);
  Messagestr += "\" is damaged or not in the expected format.";
  Puterror(Messagestr);
}

// The picture's frame moved to (0, 0): its width and height.
bool frameSize(PicHandle pic, SInt32& width, SInt32& height) {
  const Rect f = (**pic).picFrame;
  // Widened before subtracting: edges of -20000 and 20000 give 40000, which SInt16 cannot hold.
  width = SInt32(f.right) - f.left;
  height = SInt32(f.bottom) - f.top;
  return width > 0 && height > 0 && !Xypixelsoutofrange(width, height);
}

// The colour table of the picture's first pixel map becomes the image's
// (what a bits procedure would take while the picture is drawn unseen).
void takePictureColors(PicInfo* p, PicHandle pic) {
  if (Useexistinglut) return;
  ColorTable t;
  if (GetPictureColorTable(pic, &t) != noErr || t.ctSize < 1) return;
  // ctSize is the index of the last entry, so 255 stands for 256 colours. Entries past the end of
  // a shorter table keep the image's earlier colours.
  const int last = std::min<int>(t.ctSize, 255);
  for (int i = 0; i <= last; ++i) {
    p->CTable[i].rgb = t.ctTable[i].rgb;
    // The top byte of each 16-bit component: 0xFFFF becomes 255 and 0x8000 becomes 128.
    p->RedLut[i] = UInt8(t.ctTable[i].rgb.red >> 8);
    p->GreenLut[i] = UInt8(t.ctTable[i].rgb.green >> 8);
    p->BlueLut[i] = UInt8(t.ctTable[i].rgb.blue >> 8);
  }
  p->LutMode = 4;
  Loadlut(p->CTable);
}

void drawInto(PicInfo* p, PicHandle pic, const Rect& where) {
  Offscreendrawing drawing(p);
  DrawPicture(pic, &where);
}

}  // namespace

std::vector<UInt8> Pictfilebytes(bool selection) {
  PicInfo* p = Info;
  if (OpPending) Killroi();
  Showwatch();
  const Rect src = selection ? p->RoiRect : p->PicRect;
  Pictureptr pic = recordPicture(p, src);
  // A picture starts with a 2-byte size and an 8-byte frame, so 10 bytes or fewer hold no drawing
  // at all.
  if (!pic || pictureBytes(pic.get()) <= 10) {
    Messagestr = "Sorry, but there is not enough memory available to save this PICT file. Try closing some windows, or save as TIFF.";
    Puterror(Messagestr);
    return {};
  }
  std::vector<UInt8> bytes(kIpicHeaderBytes);
  {
    // Grey tables are written as the plain grey map; the image keeps its own.
    const SInt32 mode = p->LutMode, n = p->NColors, start = p->LutStart, end = p->LutEnd;
    // Buildipicheader is not handed the image, so the grey values are put into the image's own
    // record for the call and taken out again straight after.
    if (mode == 3 || mode == 5) {
      p->LutMode = 3;
      p->NColors = 256;
      p->LutStart = 0;
      p->LutEnd = 255;
    }
    Buildipicheader(bytes.data(), SInt16(src.bottom - src.top), SInt16(src.right - src.left), selection);
    p->LutMode = mode;
    p->NColors = n;
    p->LutStart = start;
    p->LutEnd = end;
  }
  const std::vector<UInt8> picture = PictureToBytes(pic.get());
  bytes.insert(bytes.end(), picture.begin(), picture.end());
  return bytes;
}

bool Writepictfile(const FSSpec& spec, bool selection) {
  PicInfo* p = Info;
  if (p == NoInfo) return false;
  const std::vector<UInt8> bytes = Pictfilebytes(selection);
  if (bytes.empty()) return false;
  Err = Writereplacing(spec, std::string(bytes.begin(), bytes.end()), Vireziz, Pictost);
  if (Err != noErr) {
    Checkio(Err);
    return false;
  }
  Numbytes = SInt32(bytes.size());
  // Saving a selection leaves the title, source file and Changes alone, since the file holds only
  // part of the image. For types 5, 6 and 7 a full save clears Changes but keeps the title, type
  // and source file.
  if (!selection) {
    if (p->PictureType != 5 && p->PictureType != 6 && p->PictureType != 7) {
      p->PictureType = 2;
      p->Title = Str255(Natostr(spec.name).view().substr(0, MaxTitle));
      Updatetitlebar();
      p->SourceFile = spec;
      p->Revertable = true;
      p->InvertedImage = false;
    }
    p->Changes = false;
  }
  return true;
}

void Savepictfile(const FSSpec& spec, bool selection) {
  FInfo info;
  // fnfErr just means a new file. An existing file is replaced only when its type is one of those
  // listed below, so a save does not overwrite, say, a text file.
  const OSErr found = FSpGetFInfo(&spec, &info);
  if (found != noErr && found != fnfErr) {
    Err = found;
    Checkio(found);
    return;
  }
  if (found == noErr && info.fdType != Tiffost && info.fdType != Pictost && info.fdType != FOUR_CHAR("VODI")) {
    Typemismatch(Str255(Natostr(spec.name)));
    return;
  }
  if (Writepictfile(spec, selection)) Updatewindowsmenuitem();
}

void Writepicsfile(const FSSpec& spec) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (!p->StackInfo) {
    Messagestr = "Only Stacks can be saved in PICS format.";
    Puterror(Messagestr);
    Saveaswhat = 0;
    return;
  }
  FInfo info;
  const OSErr found = FSpGetFInfo(&spec, &info);
  if (found != noErr && found != fnfErr) {
    Err = found;
    Checkio(found);
    return;
  }
  if (found == noErr && info.fdType != Tiffost && info.fdType != Pictost && info.fdType != kPics) {
    Typemismatch(Str255(Natostr(spec.name)));
    return;
  }
  Showwatch();
  const SInt32 kept = p->StackInfo->CurrentSlice;
  // Slice i gets resource ID 127 + i: slice 1 is 128 and slice 32640 is 32767, the largest SInt16.
  const SInt32 n = std::min<SInt32>(p->StackInfo->nSlices, 32767 - 127);
  ResourceForkContents contents;
  bool ok = true;
  for (SInt32 i = 1; i <= n && ok; ++i) {
    // recordPicture copies the off-screen pixels, so slice i has to be selected first; the slice
    // the user had is selected again after the loop, also on failure.
    Selectslice(i);
    Updatetitlebar();
    Pictureptr pic = recordPicture(p, p->PicRect);
    if (!pic || pictureBytes(pic.get()) <= 10) {
      ok = false;
      break;
    }
    ResourceRecord r;
    r.type = kPictRes;
    r.id = SInt16(127 + i);
    r.data = PictureToBytes(pic.get());
    contents.resources.push_back(std::move(r));
  }
  Selectslice(kept);
  Updatetitlebar();
  std::vector<UInt8> bytes;
  if (ok) ok = BuildResourceFork(contents, &bytes);
  // The old file is replaced only by a complete new one.
  if (ok) {
    Err = FSpReplaceFile(spec, bytes.data(), bytes.size(), Vireziz, kPics);
    ok = Err == noErr;
    if (ok) FlushVol(nullptr, spec.vRefNum);
  }
  if (!ok) {
    Messagestr = "Error Saving PICS file.";
    Puterror(Messagestr);
    return;
  }
  p->Title = Str255(Natostr(spec.name).view().substr(0, MaxTitle));
  p->PictureType = 10;
  p->SourceFile = spec;
  Updatetitlebar();
  p->Changes = false;
  Updatewindowsmenuitem();
}

// The file is read and its picture checked in memory first, so a damaged picture is turned away
// before a window is made or the image being reverted is touched.
bool Openpict(const FSSpec& spec, bool revert) {
  Showwatch();
  std::vector<UInt8> bytes;
  if (!readWholeFile(spec, bytes)) return false;
  if (bytes.size() <= size_t(kIpicHeaderBytes) + sizeof(Picture)) {
    damaged(spec);
    return false;
  }
  OSErr e = noErr;
  Pictureptr pic(PictureFromBytes(bytes.data() + kIpicHeaderBytes, bytes.size() - kIpicHeaderBytes, &e));
  if (!pic || ValidatePicture(pic.get()) != noErr) {
    damaged(spec);
    return false;
  }
  SInt32 width = 0, height = 0;
  if (!frameSize(pic.get(), width, height)) {
    damaged(spec);
    return false;
  }
  SInt16 ref = 0;
  if ((e = FSpOpenDF(&spec, fsRdPerm, &ref)) != noErr) {
    Err = e;
    Checkio(e);
    return false;
  }
  struct Closer {
    SInt16 ref;
    ~Closer() { FSClose(ref); }
  } closer{ref};
  Tiffsource f{ref, SInt32(bytes.size())};
  Tiffdirinfo dir;
  PicInfo* p = Info;
  if (revert) {
    // Reverting draws into the pixels the image already has, so the picture must be of exactly
    // that size.
    if (p == NoInfo || p->ImageWidth != width || p->ImageHeight != height) {
      damaged(spec);
      return false;
    }
    Whattoopen = 1;
    if (!Openheader(f, spec, dir)) return false;
  } else {
    // The header is read first into a scratch record, so a refused one leaves no window.
    PicInfo* prev = Info;
    auto scratch = std::make_unique<PicInfo>();
    Cloneinfo(prev, scratch.get());
    // Openheader is not handed a PicInfo, so Info points at the scratch copy for the trial. Info
    // must go back before the block ends and the copy is freed, and Useexistinglut before
    // takePictureColors, which does nothing while it is true.
    Info = scratch.get();
    Whattoopen = 1;
    const bool savedLut = Useexistinglut;
    Useexistinglut = true;
    const bool ok = Openheader(f, spec, dir);
    Useexistinglut = savedLut;
    Info = prev;
    if (!ok) return false;
    Str255 title(Natostr(spec.name));
    if (!Newpicwindow(Str255(title.view().substr(0, MaxTitle)), SInt16(width), SInt16(height))) return false;
    p = Info;
    Whattoopen = 1;
    if (!Openheader(f, spec, dir)) {
      Getridofwindow(p);
      return false;
    }
    if (p->ImageSize > Undobufsize) Putwarning();
  }
  // The size is the picture's; the header may name another.
  p->ImageWidth = width;
  p->ImageHeight = height;
  // Colours have to be settled before drawInto, because DrawPicture fits the picture's colours to
  // the table then in force.
  if (p->HeaderOffset < 0 || p->LutMode == 4 || p->LutMode == 5) takePictureColors(p, pic.get());
  if (Isgrayscalelut()) Resetgraymap();
  drawInto(p, pic.get(), p->PicRect);
  p->SourceFile = spec;
  p->PictureType = 2;
  p->Revertable = true;
  p->InvertedImage = false;
  p->Changes = false;
  Setupundo("Open PICT");
  Updatepicwindow();
  ImageIsLoaded = true;
  return true;
}

// Expects pictures numbered from 128 without gaps, as Writepicsfile numbers them. A false result
// does not always mean no window: after a memory shortage or Command-period the slices read so far
// stay open.
bool Openpics(const FSSpec& spec) {
  Showwatch();
  const SInt16 keptRes = CurResFile();
  const SInt16 ref = FSpOpenResFile(&spec, fsRdPerm);
  if (ref < 0) {
    UseResFile(keptRes);
    Messagestr = "Unable to open PICS file.";
    Puterror(Messagestr);
    return false;
  }
  struct Closer {
    SInt16 ref, kept;
    ~Closer() {
      CloseResFile(ref);
      UseResFile(kept);
    }
  } closer{ref, keptRes};
  UseResFile(ref);
  const SInt16 count = Count1Resources(kPictRes);
  if (count < 1) {
    Messagestr = "No PICTs found.";
    Puterror(Messagestr);
    return false;
  }
  // Null covers a missing ID, an empty resource and a picture that fails validation alike, so the
  // loop below cannot tell them apart and ends at the first.
  auto load = [&](SInt16 id) -> Pictureptr {
    Handle h = Get1Resource(kPictRes, id);
    if (!h || ResError() != noErr) return nullptr;
    OSErr e = noErr;
    const Size size = GetHandleSize(h);
    Pictureptr pic(size > 0 ? PictureFromBytes(*h, size_t(size), &e) : nullptr);
    ReleaseResource(h);
    if (pic && ValidatePicture(pic.get()) != noErr) pic.reset();
    return pic;
  };
  Pictureptr first = load(128);
  SInt32 width = 0, height = 0;
  if (!first || !frameSize(first.get(), width, height)) {
    damaged(spec);
    return false;
  }
  const Rect firstFrame = (**first).picFrame;
  Str255 title(Natostr(spec.name));
  if (!Newpicwindow(Str255(title.view().substr(0, MaxTitle)), SInt16(width), SInt16(height))) return false;
  PicInfo* p = Info;
  p->Revertable = false;
  if (!Makestackfromwindow()) {
    Getridofwindow(p);
    return false;
  }
  takePictureColors(p, first.get());
  {
    Offscreendrawing drawing(p);
    EraseRect(&p->PicRect);
    DrawPicture(first.get(), &p->PicRect);
  }
  first.reset();
  Updatepicwindow();
  bool outOfMemory = false, stopped = false;
  for (SInt32 i = 2; i <= count; ++i) {
    // With 3 PICTs numbered 128, 129 and 131, ID 130 is missing at i = 3, so the stack ends with 2
    // slices and no message.
    Pictureptr pic = load(SInt16(127 + i));
    if (!pic) break;
    if (!Addslice(false)) {
      outOfMemory = true;
      break;
    }
    Rect frame = (**pic).picFrame;
    // Positions are relative to the first picture: if that one starts at left 50, a frame starting
    // at left 60 is drawn 10 pixels in.
    OffsetRect(&frame, SInt16(-firstFrame.left), SInt16(-firstFrame.top));
    const SInt32 cur = p->StackInfo->CurrentSlice;
    // A smaller picture is drawn over a copy of the slice before it.
    if (!EqualRect(&frame, &p->PicRect) && cur > 1) {
      std::memcpy(*p->StackInfo->PicBaseH[cur], *p->StackInfo->PicBaseH[cur - 1], size_t(p->ImageSize));
    }
    drawInto(p, pic.get(), frame);
    Updatepicwindow();
    Updatetitlebar();
    if (Commandperiod()) {
      Beep();
      stopped = true;
      break;
    }
  }
  if (outOfMemory) {
    Messagestr = "Not enough memory to open all images in PICS file.";
    Puterror(Messagestr);
  }
  Resettosliceblind(1);
  p->PictureType = 10;
  p->Revertable = false;
  p->SourceFile = spec;
  p->Changes = false;
  Updatetitlebar();
  Updatewindowsmenuitem();
  Updatepicwindow();
  ImageIsLoaded = true;
  return !outOfMemory && !stopped;
}
