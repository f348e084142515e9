// Movies as stacks: each decoded frame becomes a slice; a stack is written as
// one video track. Movie files are untrusted: every size and count the
// decoder reports is checked before pixels are placed.
#include "fileio/movies/quicktime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/strings.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "platform/movies/movies.h"
#include "text/timing.h"

namespace {

// More pixels than this in all stop a movie open (the frames so far stay).
constexpr double kMostMegapixels = 1024.0;

Str31 movietitle(const Str255& name) {
  std::string t(name.view());
  if (t.size() >= 30) t = t.substr(0, 20);
  if (t.size() > 31) t = t.substr(0, 31);
  return Str31(Str255(t));
}

// Frames are grey with 0 black; images store 255 for black.
void intoslice(const std::vector<uint8_t>& gray, PicInfo* p, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = gray.data() + size_t(y) * size_t(w);
    UInt8* dst = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (int x = 0; x < w; ++x) dst[x] = UInt8(255 - src[x]);
  }
}

// The compression dialog: 3..5 codec, 7 frames per second, 9 quality.
bool compressiondialog() {
  const SInt32 keepCodec = Moviecodec, keepQuality = Moviequality;
  const double keepRate = Movierate;
  DialogPtr d = Getgreydialog(kMovieCompressionDialog);
  if (!d) return false;
  auto show = [&] {
    for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(3 + i), Moviecodec == i ? 1 : 0);
  };
  show();
  Setdreal(d, 7, Movierate, Movierate == std::floor(Movierate) ? 0 : 3);
  Setdnum(d, 9, Moviequality);
  SelectDialogItemText(d, 7, 0, 32767);
  bool ok = false;
  for (;;) {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit >= 3 && Itemhit <= 5) {
      Moviecodec = Itemhit - 3;
      show();
    } else if (Itemhit == 7) {
      Movierate = Getdreal(d, 7);
    } else if (Itemhit == 9) {
      Moviequality = SInt32(Limit(Getdnum(d, 9), 1, 100));
    } else if (Itemhit == 1) {
      Movierate = Getdreal(d, 7);
      Moviequality = SInt32(Limit(Getdnum(d, 9), 1, 100));
      if (!(Movierate > 0) || Movierate > 1000) {
        Puterror("The frame rate must lie above 0 and at most 1000 frames per second.");
        continue;
      }
      ok = true;
      break;
    } else if (Itemhit == 2) {
      break;
    }
  }
  DisposeDialog(d);
  if (!ok) {
    Moviecodec = keepCodec;
    Movierate = keepRate;
    Moviequality = keepQuality;
  }
  return ok;
}

// A RIFF file (an AVI movie) whose size says more than the file holds: a
// capture ended by a full disk or a crash.
bool riffcut(const FSSpec& spec) {
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  UInt8 h[8] = {};
  SInt32 n = 8, length = 0;
  const bool read = FSRead(ref, &n, h) == noErr && n == 8;
  GetEOF(ref, &length);
  FSClose(ref);
  const SInt64 stated = 8 + SInt64(UInt32(h[4]) | UInt32(h[5]) << 8 | UInt32(h[6]) << 16 | UInt32(h[7]) << 24);
  return read && std::memcmp(h, "RIFF", 4) == 0 && stated > length;
}

}  // namespace

void Putmovieendsearly(const FSSpec& spec, SInt32 frames) {
  Putcaution(Str255("File \"") + Str255(spec.name.view()) + "\" ends early: " + Long2str(frames) +
             (frames == 1 ? " frame could be read." : " frames could be read."));
}

bool Ismoviecontainer(const UInt8* b, size_t n) {
  auto at = [&](size_t off, std::string_view s) { return n >= off + s.size() && std::memcmp(b + off, s.data(), s.size()) == 0; };
  using namespace std::string_view_literals;
  return at(0, "GIF87a") || at(0, "GIF89a") || at(0, "OggS\0"sv) || at(0, "FLV\x01"sv) ||
         at(0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv) ||                   // ASF header object
         at(0, "\0\0\x01\xBA"sv) || at(0, "\0\0\x01\xB3"sv) ||             // MPEG pack, sequence header
         at(0, "\x1A\x45\xDF\xA3"sv) ||                                   // Matroska (EBML)
         at(4, "ftyp") || at(4, "moov") || at(4, "mdat") ||                   // QuickTime and MP4 atoms
         (at(0, "RIFF") && at(8, "AVI "));
}

bool Openquicktime(const FSSpec& spec) {
  Startticks = SInt32(TickCount());
  Showwatch();
  movies::Reader reader;
  std::string why;
  if (!reader.Openfile(FSSpecToPath(spec), why)) {
    if (reader.Novideo()) Puterror("No Movie Pictures found.");
    else Puterror(Str255("This movie cannot be opened: ") + Str255(why));
    return false;
  }
  const int w = reader.Width(), h = reader.Height();
  if (w > 32767 || h > 32767) {
    Puterror("This movie cannot be opened: its frames are too large.");
    return false;
  }
  std::vector<uint8_t> gray(size_t(w) * size_t(h));
  // The first frame is read before a window is made, so a file that yields
  // no frame at all leaves no empty window behind.
  const int first = reader.Nextframe(gray.data(), size_t(w), why);
  if (first <= 0) {
    Puterror(first == 0 ? Str255("No Movie Pictures found.") : Str255("This movie cannot be opened: ") + Str255(why));
    return false;
  }
  const Str31 title = movietitle(Str255(spec.name));
  if (!Newpicwindow(Str255(title), SInt16(w), SInt16(h))) return false;
  PicInfo* p = Info;
  p->Revertable = false;
  if (!Makestackfromwindow()) {
    Putmemoryalert();
    return false;
  }
  StackInfo* st = p->StackInfo;
  if (reader.Rate() > 0) st->FrameInterval = single(1.0 / reader.Rate());
  intoslice(gray, p, w, h);
  Updatepicwindow();
  bool memoryFailed = false, stopped = false, damaged = false, limited = false, cut = false;
  const double area = double(w) * double(h);
  for (SInt32 n = 2;; ++n) {
    const int got = reader.Nextframe(gray.data(), size_t(w), why);
    if (got == 0) break;
    if (got < 0) {
      damaged = true;
      break;
    }
    if (st->nSlices >= MaxSlices) {
      Putmessage(Str255("Loading movie stopped after ") + Long2str(st->nSlices) +
                 " frames: a stack holds at most 16384 slices.");
      limited = true;
      break;
    }
    Handle block = Getbighandle(p->ImageSize);
    if (!block) {
      // Counted as every memory failure: a caller can tell the movie is
      // shorter than its file for want of memory.
      ++Memoryfailures;
      memoryFailed = true;
      break;
    }
    st->PicBaseH[n] = block;
    st->nSlices = SInt16(n);
    st->CurrentSlice = SInt16(n);
    Selectslice(n);
    intoslice(gray, p, w, h);
    Updatepicwindow();
    Updatetitlebar();
    if (Commandperiod()) {
      Beep();
      Delay(60, nullptr);
      stopped = true;
      break;
    }
    Showmessage(Str255("Loading ") + Str255(title) + "...\r\rFrame " + Realtostring(n, 3, 0));
    if (double(n) * area / 1048576.0 > kMostMegapixels) {
      Putmessage(Str255("Loading QT movie aborted after ") + Long2str(n) +
                 " frames: the frames read fill " + Long2str(SInt32(kMostMegapixels)) +
                 " megapixels, the most one movie may take.");
      limited = true;
      break;
    }
  }
  // A frame the cut leaves unfinished fails to decode: the movie ends early,
  // it is not damaged.
  if (damaged && (reader.Endedearly() || riffcut(spec))) damaged = false, cut = true;
  if (memoryFailed) Puterror("Not enough memory to open all images in MooV file.");
  if (damaged) Putmessage(Str255("The movie is damaged after frame ") + Long2str(st->nSlices) + ": " + Str255(why));
  if (!damaged && !memoryFailed && !stopped && !limited && (cut || reader.Endedearly()))
    Putmovieendsearly(spec, st->nSlices);
  st->CurrentSlice = 1;
  Selectslice(1);
  p->Revertable = false;
  p->PictureType = 10;
  Updatepicwindow();
  Updatetitlebar();
  Updatewindowsmenuitem();
  Showtime(Startticks, "Load QuickTime Movie", p->PicRect);
  return !memoryFailed && !stopped;
}

// A movie another program wrote carries no stored type: File > Open takes
// it for a movie by its name, and the movie reader opens it.
static bool otherprogramsmovie(const FSSpec& spec) {
  const OSType kind = Getfiletype(spec);
  if (kind != Movost && kind != Aviost) return false;
  movies::Reader reader;
  std::string why;
  return reader.Openfile(FSSpecToPath(spec), why) || reader.Novideo();
}

void Saveasquicktime(const FSSpec& spec) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  FInfo info;
  if (FSpGetFInfo(&spec, &info) == noErr) {
    const OSType t = info.fdType;
    if (t != Tiffost && t != Pictost && t != FOUR_CHAR("PICS") && t != Movost && t != Aviost &&
        !otherprogramsmovie(spec)) {
      Typemismatch(Str255(Natostr(spec.name)));
      return;
    }
  }
  // A stack's own frame interval proposes the rate.
  if (p->StackInfo && p->StackInfo->FrameInterval > 0) Movierate = 1.0 / p->StackInfo->FrameInterval;
  if (!Macro && !compressiondialog()) return;
  Showwatch();
  const SInt32 n = p->StackInfo ? p->StackInfo->nSlices : 1;
  const SInt32 keep = p->StackInfo ? p->StackInfo->CurrentSlice : 1;
  const int w = p->ImageWidth, h = p->ImageHeight;
  movies::Writeoptions o;
  o.codec = Moviecodec == 1 ? movies::Codec::Uncompressed : Moviecodec == 2 ? movies::Codec::Mpeg4 : movies::Codec::Lossless;
  o.rate = Movierate;
  o.quality = Moviequality;
  std::string why;
  std::vector<uint8_t> gray(size_t(w) * size_t(h));
  const std::string container = movies::Containerforname(std::string(spec.name.view()));
  // Written beside the old file, which the new one replaces only once it is whole.
  const OSErr err = ReplaceFile(FSSpecToPath(spec), [&](int fd) -> OSErr {
    movies::Writer writer;
    if (!writer.Begin(fd, container, w, h, o, why)) return ioErr;
    for (SInt32 i = 1; i <= n; ++i) {
      const UInt8* src = reinterpret_cast<const UInt8*>(p->StackInfo ? *p->StackInfo->PicBaseH[i] : p->PixelBase);
      for (int y = 0; y < h; ++y) {
        const UInt8* row = src + ptrdiff_t(y) * p->RowBytes;
        uint8_t* g = gray.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) g[x] = uint8_t(255 - row[x]);
      }
      if (!writer.Addframe(gray.data(), size_t(w), why)) return ioErr;
    }
    return writer.Finish(why) ? noErr : ioErr;
  });
  if (p->StackInfo) {
    p->StackInfo->CurrentSlice = SInt16(keep);
    Selectslice(keep);
  }
  if (err != noErr) {
    Str255 text = "Error saving QuickTime file.";
    // The writer's reason, or the file system's (a locked file, a folder
    // that cannot be written).
    if (why.empty()) why = std::string(Checkiotext(err).view());
    if (why.empty()) why = "file system error " + std::to_string(err);
    text += Str255(" (") + Str255(why) + ")";
    Puterror(text);
    return;
  }
  FInfo written;
  if (FSpGetFInfo(&spec, &written) == noErr) {
    written.fdType = container == "avi" ? Aviost : Movost;
    FSpSetFInfo(&spec, &written);
  }
  p->Title = Str31(Str255(std::string(spec.name.view()).substr(0, 31)));
  p->PictureType = 10;
  p->Changes = false;
  Updatetitlebar();
  Updatewindowsmenuitem();
}
