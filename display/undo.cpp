#include "display/undo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/drawing.h"
#include "base/resultrecords.h"
#include "base/strings.h"
#include "display/lut.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undoring.h"
#include "measure/calibration.h"
#include "platform/memory/memory.h"
#include "base/textwindowindex.h"

namespace {

constexpr SInt64 kKeepFree = 4194304;
constexpr SInt16 kUndoOptionsDialog = 6100;

bool oneBlock = false;  // the buffers came as one block starting at Multiundobuf
SInt32 savedBytes = 0;  // bytes the last save put into Undobuf
Undocalibration savedCalibration;  // the calibration of the image the last save into Undobuf came from
Undocalibration clipCalibration;   // the same for the save into Clipbuf

// A record describing a buffer, with its own regions and an 8-bit port on the buffer.
PicInfo* bufferRecord(Ptr buffer) {
  PicInfo* r = new (std::nothrow) PicInfo(*NoInfo);
  if (!r) return nullptr;
  r->RoiRgn = NewRgn();
  r->SpsRgn = NewRgn();
  r->StackInfo = nullptr;
  r->Wptr = nullptr;
  r->PixelHandle = nullptr;
  r->PixelBase = buffer;
  r->OffscreenPort = nullptr;
  if (buffer) {
    Setupoffscreendevices();
    Rect b = MakeRect(0, 0, 1, 2);
    CTabHandle table = nullptr;
    if (Osgdevice && (*Osgdevice)->gdPMap) table = (*(*Osgdevice)->gdPMap)->pmTable;
    GWorldPtr w = nullptr;
    if (NewGWorldFromPtr(&w, 8, &b, table, Osgdevice, 0, buffer, 2) == noErr) r->OffscreenPort = w;
  }
  return r;
}

void freeRecord(PicInfo*& r) {
  if (!r) return;
  if (r->OffscreenPort) DisposeGWorld(r->OffscreenPort);
  if (r->RoiRgn) DisposeRgn(r->RoiRgn);
  if (r->SpsRgn) DisposeRgn(r->SpsRgn);
  delete r;
  r = nullptr;
}

bool lastSaveMatches() {
  const PicInfo* p = Info;
  return Undobuf && p != NoInfo && savedBytes == p->ImageSize && Undopicid == p->PicID &&
         Undoslice == Currentsliceforundo();
}

void copyFromUndobuf() {
  PicInfo* p = Info;
  std::memcpy(p->PixelBase, Undobuf, size_t(p->ImageSize));
  p->Changes = true;
}

void undoByKind(bool fromHistory) {
  PicInfo* p = Info;
  switch (Whattoundo) {
    case 8:
      if (Undolastmeasurementproc) Undolastmeasurementproc(true);
      else Whattoundo = 0;
      break;
    case 9:
      Undo();
      Updatepicwindow();
      if (Undolastmeasurementproc) Undolastmeasurementproc(true);
      Whattoundo = 0;
      break;
    case 10:
      if (fromHistory) break;
      if (Zoomoutproc) Zoomoutproc();
      if (!Zoomoutproc || Info->Magnification < 2.0) Whattoundo = 0;
      break;
    case 11:
      Undo();
      if (WandAutoMeasure && Undolastmeasurementproc) Undolastmeasurementproc(true);
      Whattoundo = 0;
      Updatepicwindow();
      break;
    case 12:
    case 13:
      if (!p->StackInfo) break;
      {
        // The kind records which slice went; the pixels come back only into the re-made slice.
        SInt16 kind = SInt16(Whattoundo);
        if (kind == 13) p->StackInfo->CurrentSlice = 0;
        if (Addslice(false)) {
          if (Undoringslots > 1) {
            // Removing the slice emptied the ring; the slot the removal filled still holds it.
            if (lastSaveMatches()) copyFromUndobuf();
          } else {
            Undo();
          }
          Updatepicwindow();
        } else if (p->StackInfo->CurrentSlice == 0) {
          p->StackInfo->CurrentSlice = 1;
        }
      }
      break;
    case 14:
      Undolutchange();
      if (Drawmapproc) Drawmapproc();
      DensitySlicing = false;
      break;
    default:
      if (Whattoundo == 15) {
        p->Title = p->UndoTitle;
        p->CompType = p->UndoCompType;
        Putbackrawlevels(*p, p->UndoRawlevels);
        Updatetitlebar();
        Updatewindowsmenuitem();
      }
      if (UndoFromClip) {
        OpPending = false;
        Undo();
      } else if (!OpPending) {
        Undo();
      }
      // After the pixels: a command that dropped the calibration before its
      // save names the one to bring back.
      if (Whattoundo == 4) {
        p->Title = p->UndoTitle;
        p->DensityFunction = p->UndoDensityFunction;
        p->Coefficients[0] = p->UndoCoefficients[0];
        p->Coefficients[1] = p->UndoCoefficients[1];
        Generatevalues();
        Updatetitlebar();
        Updatewindowsmenuitem();
      }
      Whattoundo = 0;
      Updatepicwindow();
      if (OpPending && Currentop == 4) {
        OpPending = false;
        Killroi();
      }
      OpPending = false;
      break;
  }
  if (Info->RoiShowing) Setuproirect();
  Sessionlog("Undo");
}

}  // namespace

Undocalibration Keepcalibration(const PicInfo* p) {
  Undocalibration c;
  if (!p || p == NoInfo) return c;
  c.Kept = true;
  c.DensityFunction = p->DensityFunction;
  c.NCoefficients = p->NCoefficients;
  std::memcpy(c.Coefficients, p->Coefficients, sizeof c.Coefficients);
  c.ZeroClip = p->ZeroClip;
  return c;
}

void Putbackcalibration(PicInfo* p, const Undocalibration& c) {
  if (!c.Kept || !p || p == NoInfo) return;
  const bool same = p->DensityFunction == c.DensityFunction && p->NCoefficients == c.NCoefficients &&
                    std::memcmp(p->Coefficients, c.Coefficients, sizeof c.Coefficients) == 0 &&
                    p->ZeroClip == c.ZeroClip;
  if (same) return;
  p->DensityFunction = c.DensityFunction;
  p->NCoefficients = c.NCoefficients;
  std::memcpy(p->Coefficients, c.Coefficients, sizeof c.Coefficients);
  p->ZeroClip = c.ZeroClip;
  if (p == Info) {
    Generatevalues();
    Changedisplayprecision();
  }
}

SInt32 Currentsliceforundo() {
  const PicInfo* p = Info;
  return p->StackInfo ? p->StackInfo->CurrentSlice : 0;
}

// The blocks Allocatebuffers made, which Releasebuffers gives back whatever
// the buffers' globals point at by then (code that lends the program a buffer
// of its own, as the benchmarks do, keeps that one).
static std::vector<Ptr>& ownedBlocks() {
  static std::vector<Ptr> blocks;
  return blocks;
}

void Releasebuffers() {
  Forgetundoroicopy();
  freeRecord(UndoInfo);
  freeRecord(ClipBufInfo);
  for (Ptr b : ownedBlocks()) DisposePtr(b);
  ownedBlocks().clear();
  oneBlock = false;
  Multiundobuf = Undobuf = Clipbuf = Undoroibuf = nullptr;
  Undobufsize = Clipbufsize = Undoroibufsize = 0;
  Undobufmissing = false;
  Undoringslots = 1;
  Currentundosize = savedBytes = 0;
  Undopicid = Undoslice = 0;
  Resetundoring(1);
}

void Allocatebuffers() {
  Releasebuffers();
  SInt64 s = std::max<SInt32>(BufferSize, 0);
  SInt16 n = std::max<SInt16>(UndoMax, 1);
  auto block = [&](SInt16 k) { return SInt64(k + 2) * s; };
  // Size is 32 bits: a block past that range is treated like one that would not leave enough free.
  while (n > 1 && (block(n) > 0x7FFFFFFF || SInt64(FreeMem()) - block(n) <= kKeepFree)) n = SInt16(n / 2);
  Ptr b = (s > 0 && block(n) <= 0x7FFFFFFF) ? NewPtr(Size(block(n))) : nullptr;
  if (b) {
    ownedBlocks().push_back(b);
    oneBlock = true;
    Multiundobuf = Undobuf = b;
    Clipbuf = b + SInt64(n) * s;
    Undoroibuf = Clipbuf + s;
    Undobufsize = Clipbufsize = Undoroibufsize = SInt32(s);
  } else {
    n = 1;
    if (s > 0 && SInt64(FreeMem()) - s > 2097152) Undobuf = NewPtr(Size(s));
    if (s > 0 && SInt64(FreeMem()) - s > kKeepFree) Clipbuf = NewPtr(Size(s));
    if (s > 0 && SInt64(FreeMem()) - s > kKeepFree) Undoroibuf = NewPtr(Size(s));
    for (Ptr p : {Undobuf, Clipbuf, Undoroibuf})
      if (p) ownedBlocks().push_back(p);
    Multiundobuf = Undobuf;
    Undobufsize = Undobuf ? SInt32(s) : 0;
    Clipbufsize = Clipbuf ? SInt32(s) : 0;
    Undoroibufsize = Undoroibuf ? SInt32(s) : 0;
  }
  UndoMax = n;
  Undoringslots = n;
  Resetundoring(n);
  UndoInfo = bufferRecord(Undobuf);
  ClipBufInfo = bufferRecord(Clipbuf);
  Undobufmissing = s > 0 && !Undobuf;
  Undobufmissingtold = false;
  // A buffer that could not be had is said now, with the memory there was,
  // rather than blamed on the first image that finds it missing.
  if (s > 0 && !(Undobuf && Clipbuf && Undoroibuf)) {
    const Str255 kb = Numtogpcstr(SInt32(s / 1024));
    const Str255 free = Str255(" (") + Numtogpcstr(SInt32(std::max<Size>(FreeMem(), 0) / 1024)) + " Kb are free). ";
    auto missing = [&](Ptr b, const char* what, const char* effect) {
      if (b) return;
      Messagestr = "There is not enough memory available to allocate the " + kb + " Kb " + what + free + effect;
      Putmessage(Messagestr);
    };
    missing(Undobuf, "Undo buffer", "Many operations may fail or not be undoable.");
    missing(Clipbuf, "Clipboard buffer", "Many operations, including Copy and Paste, may fail.");
    missing(Undoroibuf, "Undo ROI buffer", "Some windows will not update correctly.");
  }
}

void Allocatearrays() {
  Allocateresultarrays();
  if (Undorecptr) return;
  Undorecptr = new (std::nothrow) Undorec[kUndoRecCount];
  if (!Undorecptr) {
    Putmessage("Not enough memory available to allocate arrays.");
    std::exit(EXIT_FAILURE);
  }
}

namespace {
// Streams n bytes (64 or more) without the closing fence.
void streamBytes(UInt8* d, const UInt8* s, size_t n) {
#if defined(__SSE2__)
  // Up to the first line boundary of the destination as it comes: a line
  // written by streaming stores in two calls (a row's last half line, the
  // next row's first) reaches memory as two partial writes, which cost more
  // than the whole copy of the line.
  const size_t head = std::min(n, size_t((64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63));
  std::memcpy(d, s, head);
  d += head;
  s += head;
  n -= head;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
  }
  std::memcpy(d + i, s + i, n - i);
#else
  std::memcpy(d, s, n);
#endif
}
}  // namespace

void Endundorows() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

void Copyundorow(void* dst, const void* src, size_t n) {
  if (n >= 64) streamBytes(static_cast<UInt8*>(dst), static_cast<const UInt8*>(src), n);
  else std::memcpy(dst, src, n);
}

void Copyforundo(void* dst, const void* src, size_t n) {
  // Small copies stay in the cache, where they are cheap to read back.
  constexpr size_t kStreamFrom = 1 << 20;
  if (n < kStreamFrom) {
    std::memcpy(dst, src, n);
    return;
  }
  streamBytes(static_cast<UInt8*>(dst), static_cast<const UInt8*>(src), n);
  Endundorows();
}

namespace {
// The bookkeeping of Setupundo; true when the image's pixels are to be kept in Undobuf.
bool beginUndo(const Str255& name) {
  Whattoundo = 0;
  PicInfo* p = Info;
  if (p == NoInfo || p->Title.view() == "Undo History" || p->ImageSize <= 0 || p->ImageSize > Undobufsize ||
      !Undobuf || !p->PixelBase) {
    Currentundosize = 0;
    // The change about to be made cannot be undone: said once for each image
    // rather than before every command on it.
    if (p != NoInfo && p->PixelBase && p->ImageSize > Undobufsize) Putwarningonceperimage();
    return false;
  }
  if (OpPending) {
    Dooperation(Currentop);
    OpPending = false;
  }
  Currentundosize = p->ImageSize;
  if (Undoringslots > 1) Setupmultiundo(name);
  if (Undoroibuf && Undoroibufsize >= p->ImageSize) Noteundoroifromundobuf();
  savedBytes = p->ImageSize;
  savedCalibration = Keepcalibration(p);
  Undopicid = p->PicID;
  Undoslice = Currentsliceforundo();
  UndoFromClip = false;
  Redoselection = false;
  return true;
}
}  // namespace

void Setupundo(const Str255& name) {
  if (beginUndo(name)) Copyforundo(Undobuf, Info->PixelBase, size_t(Info->ImageSize));
}

Ptr Setupundoinpass(const Str255& name) { return beginUndo(name) ? Undobuf : nullptr; }

const UInt8* Lastundocopy() {
  return !UndoFromClip && Currentundosize == Info->ImageSize && lastSaveMatches() && Info->PixelBase
             ? reinterpret_cast<const UInt8*>(Undobuf)
             : nullptr;
}

void Setuporvundo(const Str255& name) {
  Setupundo(name);
  Whattoundo = 4;
  PicInfo* p = Info;
  p->UndoTitle = p->Title;
  p->UndoDensityFunction = p->DensityFunction;
  p->UndoCoefficients[0] = p->Coefficients[0];
  p->UndoCoefficients[1] = p->Coefficients[1];
}

void Setuplutundo() {
  PicInfo* u = UndoInfo;
  const PicInfo* p = Info;
  if (u && u != p) {
    std::memcpy(u->RedLut, p->RedLut, 256);
    std::memcpy(u->GreenLut, p->GreenLut, 256);
    std::memcpy(u->BlueLut, p->BlueLut, 256);
    u->NColors = p->NColors;
    u->LutStart = p->LutStart;
    u->LutEnd = p->LutEnd;
    u->FillColor1 = p->FillColor1;
    u->FillColor2 = p->FillColor2;
    u->LutMode = p->LutMode;
    u->ColorTableID = p->ColorTableID;
    u->IdentityFunction = p->IdentityFunction;
    std::memcpy(u->CTable, p->CTable, sizeof(p->CTable));
  }
  Whattoundo = 14;
}

void Setupundofromclip() {
  Whattoundo = 0;
  PicInfo* p = Info;
  if (p == NoInfo || !Clipbuf || !p->PixelBase || p->ImageSize <= 0 || p->ImageSize > Clipbufsize) {
    Currentundosize = 0;
    return;
  }
  if (OpPending) {
    Dooperation(Currentop);
    OpPending = false;
  }
  std::memcpy(Clipbuf, p->PixelBase, size_t(p->ImageSize));
  clipCalibration = Keepcalibration(p);
  Currentundosize = p->ImageSize;
  Undopicid = p->PicID;
  Undoslice = Currentsliceforundo();
  Whatsonclip = 0;
  UndoFromClip = true;
  Redoselection = false;
}

void Undo() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || p->ImageSize <= 0) return;
  const SInt32 cur = Currentsliceforundo();
  if (UndoFromClip) {
    // The copy in the clipboard buffer is this image's only when it was taken from it.
    if (!Clipbuf || p->ImageSize > Clipbufsize || p->ImageSize != Currentundosize || Undopicid != p->PicID ||
        Undoslice != cur)
      return;
    std::memcpy(p->PixelBase, Clipbuf, size_t(p->ImageSize));
    Putbackcalibration(p, clipCalibration);
    if (RestoreUndoBuf && Undobuf && p->ImageSize <= Undobufsize) {
      Settleundoroicopy();
      Copyforundo(Undobuf, p->PixelBase, size_t(p->ImageSize));
      savedBytes = p->ImageSize;
      savedCalibration = clipCalibration;
    }
  } else if (Undoringslots <= 1) {
    if (p->ImageSize != Currentundosize || !lastSaveMatches()) return;
    copyFromUndobuf();
    Putbackcalibration(p, savedCalibration);
  } else {
    // A step of another image or slice is refused before the ring moves, so
    // the slot Redo would use is never filled with this image.
    if (!Undoavailable() || Undonotvalid(Prevundoindex())) return;
    Domultiundo();
    if (!Undobuf || p->ImageSize > Undobufsize) return;
    copyFromUndobuf();
    Putbackcalibration(p, Undoslotcalibration(Undoindex));
  }
  p->Changes = true;
  // The animated outline puts the selection's rows back from the selection
  // copy, which must hold the restored pixels, not the undone ones.
  if (Undoroibuf && p->ImageSize <= Undoroibufsize) {
    Copyforundo(Undoroibuf, p->PixelBase, size_t(p->ImageSize));
    Noteundoroicopy();
  }
  if (Redoselection) Restoreroi();
}

bool Restoreundobuf() {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || p->ImageSize != Currentundosize || !lastSaveMatches()) return false;
  copyFromUndobuf();
  return true;
}

void Doundo() { undoByKind(false); }
void Undohistorystep() { undoByKind(true); }

SInt32 Undolevelsfor(SInt16 undoMax) { return std::max<SInt32>(undoMax - 1, 1); }
SInt16 Undomaxforlevels(SInt32 levels) { return levels <= 1 ? 1 : SInt16(levels + 1); }

SInt32 Undoneededkb(SInt32 bufferSize, SInt32 levels) {
  SInt64 kb = bufferSize / 1024;
  SInt64 n = levels == 1 ? kb * 2 : kb * (levels + 2);
  return SInt32(std::min<SInt64>(n, 0x7FFFFFFF));
}

SInt32 Undoavailablekb(SInt32 bufferSize, SInt16 undoMax) {
  SInt64 held = SInt64(undoMax + 1) * (bufferSize / 1024);
  return SInt32(std::min<SInt64>(SInt64(Getfreemem()) / 1024 + held, 0x7FFFFFFF));
}

bool Undooptionsok(SInt32 bufferSize, SInt32 levels, SInt16 undoMax) {
  SInt64 needed = Undoneededkb(bufferSize, levels);
  SInt64 avail = Undoavailablekb(bufferSize, undoMax);
  return needed < avail - 3072 && bufferSize > 100000;
}

void Undooptions() {
  const SInt32 keepSize = BufferSize;
  const SInt16 keepMax = UndoMax;
  const bool keepSuppress = SuppressUndoWarning;
  SInt32 levels = Undolevelsfor(UndoMax);
  Displaydialog(kUndoOptionsDialog);
  Setdialognum(7, BufferSize / 1048576);
  Setdialognum(10, levels);
  Setdialogcontrol(17, SuppressUndoWarning ? 1 : 0);
  auto show = [&]() {
    SInt32 needed = Undoneededkb(BufferSize, levels);
    SInt32 avail = Undoavailablekb(keepSize, keepMax);
    Setdialognum(12, SInt32((needed + 512) / 1024));
    Setdialogtext(12, Getdialogtext(12) + " Mb");
    Setdialognum(14, SInt32((SInt64(avail) + 512) / 1024));
    Setdialogtext(14, Getdialogtext(14) + " Mb");
    if (Undoneededkb(BufferSize, levels) < SInt64(avail) - 3072 && BufferSize > 100000) Enabledialogcontrol(1);
    else Disabledialogcontrol(1);
  };
  show();
  do {
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 7: {
        SInt32 mb = Getdialognum();
        // Sizes that do not fit a 32-bit byte count are kept out.
        if (mb < 0 || mb > 2047) {
          Beep();
          mb = std::clamp<SInt32>(mb, 0, 2047);
          Setdialognum(7, mb);
        }
        BufferSize = mb * 1048576;
        break;
      }
      case 10:
        levels = Getdialognum();
        if (levels < 1 || levels > 999) {
          Beep();
          levels = 1;
          Setdialognum(10, 1);
        }
        break;
      case 17:
        SuppressUndoWarning = !SuppressUndoWarning;
        Setdialogcontrol(17, SuppressUndoWarning ? 1 : 0);
        break;
      case 18:
        Dohelpbutton();
        break;
      case 1:
        UndoMax = Undomaxforlevels(levels);
        break;
      case 2:
        BufferSize = keepSize;
        UndoMax = keepMax;
        SuppressUndoWarning = keepSuppress;
        break;
      default:
        break;
    }
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  if (UndoMax != keepMax || BufferSize != keepSize)
    Putcaution("You must save the Preferences file, quit and restart Orvane before changes will take effect.");
}
