#include "fileio/tiff/ownheader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/byteorder.h"
#include "base/filetypes.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/colortables.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "fileio/fileioglobals.h"
#include "measure/calibration.h"
#include "measure/units.h"
#include "platform/files/files.h"
#include "state/version.h"

namespace {

void put16(UInt8* h, int at, SInt32 v) {
  h[at] = UInt8(v);
  h[at + 1] = UInt8(v >> 8);
}
void put32(UInt8* h, int at, SInt32 v) {
  for (int i = 0; i < 4; ++i) h[at + i] = UInt8(UInt32(v) >> (8 * i));
}
void putf32(UInt8* h, int at, single v) {
  UInt32 u;
  std::memcpy(&u, &v, 4);
  put32(h, at, SInt32(u));
}
void putf64(UInt8* h, int at, double v) {
  UInt64 u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) h[at + i] = UInt8(u >> (8 * i));
}
// A length byte and at most cap characters.
template <int N>
void putstr(UInt8* h, int at, const PStr<N>& s, int cap) {
  const int n = std::min<int>(s.length(), cap);
  h[at] = UInt8(n);
  if (n > 0) std::memcpy(h + at + 1, s.view().data(), size_t(n));
}

// Numbers of the header in the byte order of the file it came from.
UInt32 raw32(const UInt8* h, int at) {
  return Bend ? (UInt32(h[at]) << 24) | (UInt32(h[at + 1]) << 16) | (UInt32(h[at + 2]) << 8) | h[at + 3]
              : (UInt32(h[at + 3]) << 24) | (UInt32(h[at + 2]) << 16) | (UInt32(h[at + 1]) << 8) | h[at];
}
SInt16 get16(const UInt8* h, int at) {
  return SInt16(Bend ? (h[at] << 8) | h[at + 1] : (h[at + 1] << 8) | h[at]);
}
// The first 16 bits of a 32-bit field, as the older readers took it.
SInt16 get32low(const UInt8* h, int at) { return Bend ? get16(h, at + 2) : get16(h, at); }
single getf32(const UInt8* h, int at) {
  const UInt32 u = raw32(h, at);
  single v;
  std::memcpy(&v, &u, 4);
  return std::isfinite(v) ? v : 0.0f;
}
double getf64(const UInt8* h, int at) {
  UInt64 u = 0;
  for (int i = 0; i < 8; ++i) u |= UInt64(h[at + (Bend ? 7 - i : i)]) << (8 * i);
  double v;
  std::memcpy(&v, &u, 8);
  return std::isfinite(v) ? v : 0.0;
}
template <int N>
void getstr(const UInt8* h, int at, PStr<N>& s, int cap) {
  const int n = std::min<int>(h[at], cap);
  s.assign(std::string_view(reinterpret_cast<const char*>(h + at + 1), size_t(n)));
}

void extracolorsToBytes(UInt8* dst) {
  for (int i = 1; i <= 6; ++i) {
    const RGBColor& c = Extracolors[i];
    put16(dst, (i - 1) * 6, c.red);
    put16(dst, (i - 1) * 6 + 2, c.green);
    put16(dst, (i - 1) * 6 + 4, c.blue);
  }
}
void extracolorsFromBytes(const UInt8* src) {
  for (int i = 1; i <= 6; ++i) {
    Extracolors[i].red = UInt16(get16(src, (i - 1) * 6));
    Extracolors[i].green = UInt16(get16(src, (i - 1) * 6 + 2));
    Extracolors[i].blue = UInt16(get16(src, (i - 1) * 6 + 4));
  }
}

constexpr std::string_view kNoComment = "<< none >>";

// The header's one caption: the user's comment, or where there is none the
// note the instrument file gave.
Str255 caption(const PicInfo& p) {
  const bool comment = !p.FileComment.empty() && p.FileComment.view() != kNoComment;
  return comment || p.Instrument.Note.empty() ? p.FileComment : p.Instrument.Note;
}

}  // namespace

SInt16 Headerunitcode(const PicInfo& p) {
  if (!p.SpatiallyCalibrated) return SInt16(kUnitPixel);
  const SInt32 code = Unitcode(Str255(p.XYUnit));
  // Micrometres to miles and pixels by their codes; nanometres, the units
  // of the program's own (Å, pm) and any other as "other", named by the
  // unit text at 298. Nanometres' 0 is the one code that reads the same in
  // either byte order: a reader that takes the header big-endian would
  // name nanometres for a scale it took from the resolution tags, which
  // are per centimetre.
  return SInt16(code >= 1 && code <= kUnitPixel ? code : kUnitOther);
}

void Buildipicheader(UInt8* h, SInt16 height, SInt16 width, bool selection) {
  PicInfo* p = Info;
  std::memset(h, 0, kIpicHeaderBytes);
  std::memcpy(h, "RIVUZARE", 8);
  put16(h, 8, selection ? height : SInt16(p->ImageHeight));
  put16(h, 10, selection ? width : SInt16(p->ImageWidth));
  put16(h, 12, kIpicHeaderVersion);
  put16(h, 168, kOrvaneVersionNumber);

  put32(h, 292, p->LutMode);
  put32(h, 14, p->LutMode == 0 ? 4 : p->LutMode);
  if (p->LutMode == 0 && p->ColorTableID == 0 && p->NColors <= 32) {
    for (int i = 0; i < std::max<SInt32>(p->NColors, 0); ++i) {
      h[18 + i] = p->RedLut[i];
      h[50 + i] = p->GreenLut[i];
      h[82 + i] = p->BlueLut[i];
    }
  }
  put16(h, 276, p->LutStart);
  put16(h, 278, p->LutEnd);
  put16(h, 280, p->NColors);
  put32(h, 288, p->ColorTableID);
  h[296] = p->InvertedColorTable;
  put16(h, 114, 255 - p->LutEnd);
  put16(h, 116, p->NColors > 0 ? (p->LutEnd - p->LutStart) / p->NColors : 1);

  extracolorsToBytes(h + 118);
  put16(h, 154, nExtraColors);
  put16(h, 156, ForegroundIndex);
  put16(h, 158, BackgroundIndex);
  putf64(h, 160, p->XScale);
  putf32(h, 256, 1.0f);
  putf32(h, 272, single(p->PixelAspectRatio));

  if (p->SpatiallyCalibrated) {
    SInt32 code;
    double factor;
    Getunitskind(code, factor);  // clears the mark of a "pixel" unit
  }
  put16(h, 174, std::clamp<SInt32>(p->LutStart, 0, 255));
  put16(h, 176, 0);
  put16(h, 178, std::clamp<SInt32>(p->LutEnd, 0, 255));
  put16(h, 180, 255);
  put32(h, 182, p->DensityFunction);
  for (int i = 0; i < 6; ++i) putf64(h, 186 + 8 * i, p->Coefficients[i]);
  h[297] = p->ZeroClip;
  putstr(h, 234, p->ZUnit, 15);
  h[251] = p->BinaryPic;
  put16(h, 252, Slicestart);
  put16(h, 254, Sliceend);

  putf32(h, 310, p->ScanSizeX);
  putf32(h, 314, p->ScanSizeY);
  putf32(h, 318, p->ScanStepX);
  putf32(h, 322, p->ScanStepY);
  put16(h, 326, p->ScanPoints);
  put16(h, 328, p->ScanLines);
  putf32(h, 350, p->ZScaleFactor);  // the second triple's z: height per raw count
  const Instrumentinfo& in = p->Instrument;
  // The scan rate rides in the first calibration triple, which no other
  // field uses.
  putf32(h, 330, single(in.ScanRate));
  putf32(h, 354, in.Bias);
  putf32(h, 358, in.Current);
  put16(h, 362, in.Feedback);
  put16(h, 364, in.TimePerPoint);
  putf32(h, 366, in.Value);
  putstr(h, 374, in.Date, 31);
  putstr(h, 406, caption(*p), 63);
  putstr(h, 470, in.VersionText, 7);
  put16(h, 478, p->ImageClass);
  putf32(h, 480, in.Rotation + 200.0f);

  if (const StackInfo* s = p->StackInfo) {
    put16(h, 260, s->nSlices);
    putf32(h, 262, s->SliceSpacing);
    put16(h, 266, s->CurrentSlice);
    putf32(h, 268, s->FrameInterval);
    put32(h, 496, s->StackType);
  }
  putstr(h, 298, p->XYUnit, 11);
  putstr(h, 484, p->ZUnit, 11);
  // What the image is, which no listed field holds: its compensation (one
  // more than the code, so that 0 says "not kept", as in every older file)
  // in byte 282, and the channel as its instrument file named it in the
  // unused middle of the calibration triples, marked by byte 283.
  h[282] = UInt8(std::clamp<SInt32>(p->CompType, 0, 254) + 1);
  if (!in.ImageData.empty()) {
    h[283] = 1;
    putstr(h, 334, in.ImageData, 15);
  }
  // The format code in 16 bits (codes run to 75), and beside it the unit
  // code where the header layout that other programs read at tag 43314 has
  // it: they took the 0 there for nanometres, whatever the image's unit.
  put16(h, 170, std::clamp<SInt32>(p->OrvFormat, -32768, 32767));
  put16(h, 172, Headerunitcode(*p));
  h[250] = p->CommentIsCaption;
  h[500] = p->isGradHistogram;
  put32(h, 501, p->KestraKind);
  h[505] = p->isPreStack;
  h[506] = p->isKVPstack;
  if (p->ImageClass == 26) {
    put16(h, 507, p->LivInts[0]);
    put16(h, 509, p->LivInts[1]);
  } else {
    put16(h, 507, p->KestraRotations);
    put16(h, 509, p->KestraTilts);
  }
}

void Parseipicheader(const UInt8* h, const FSSpec&) {
  PicInfo* p = Info;
  if (p->PictureType != 8) {
    p->ImageHeight = get16(h, 8);
    p->ImageWidth = get16(h, 10);
  }
  const SInt16 v = get16(h, 12);
  const SInt16 prog = get16(h, 168);

  if (v > 54 && !Useexistinglut) {
    const SInt16 old = nExtraColors;
    nExtraColors = std::clamp<SInt16>(get16(h, 154), 0, 6);
    extracolorsFromBytes(h + 118);
    if (nExtraColors > 0 || nExtraColors != old) Redrawlutwindow();
  }
  if (v > 41 && !Useexistinglut) {
    p->ColorTableID = get32low(h, 288);
    SInt32 mode;
    if (v < 142) {
      mode = get32low(h, 14);
      if (mode == 1 || mode == 2) mode = 4;
    } else {
      mode = get32low(h, 292);
      const SInt16 ncolors = get16(h, 280);
      if (mode == 0 && ((ncolors > 32 && p->ColorTableID == 0) || p->ColorTableID > 24)) mode = 4;
    }
    p->LutMode = mode;
    if (mode == 3) {
      Resetgraymap();
    } else if (mode == 0) {
      if (v < 142) {
        const SInt32 n = std::clamp<SInt32>(p->NColors, 1, 32);
        for (int i = 0; i < n; ++i) {
          p->RedLut[i] = h[18 + i];
          p->GreenLut[i] = h[50 + i];
          p->BlueLut[i] = h[82 + i];
        }
        p->LutEnd = std::clamp(255 - get16(h, 114), 0, 255);
        p->LutStart = std::max(0, p->LutEnd - n * get16(h, 116) + 1);
        Invertpalette();
        p->FillColor1 = p->FillColor2 = Blackrgb;
        p->ColorTableID = 0;
      } else {
        if (p->ColorTableID == 0) {
          p->NColors = std::clamp<SInt16>(get16(h, 280), 1, 256);
          if (p->NColors <= 32) {
            for (int i = 0; i < p->NColors; ++i) {
              p->RedLut[i] = h[18 + i];
              p->GreenLut[i] = h[50 + i];
              p->BlueLut[i] = h[82 + i];
            }
          }
        } else if (p->ColorTableID >= 1 && p->ColorTableID <= 24) {
          Switchcolortables(Getcolortableitem(SInt16(p->ColorTableID)), false);
          if (h[296]) Invertpalette();
        }
        p->LutStart = std::clamp<SInt16>(get16(h, 276), 0, 255);
        p->LutEnd = std::clamp<SInt16>(get16(h, 278), 0, 255);
      }
      Updatelut();
      Updatemap();
    }
    // Colour and custom grey: the caller loads the TIFF colour map.
    p->InvertedColorTable = h[296] != 0;
  }
  const SInt16 fg = get16(h, 156), bg = get16(h, 158);
  if (v > 64 && (fg != ForegroundIndex || bg != BackgroundIndex)) {
    ForegroundIndex = std::clamp<SInt16>(fg, 0, 255);
    BackgroundIndex = std::clamp<SInt16>(bg, 0, 255);
  }
  if (v > 88 && p->LutMode == 3 && !Useexistinglut) {
    SInt32 start = get16(h, 174), end = get16(h, 178);
    if (v < 138) {
      start = 255 - get16(h, 178);
      end = 255 - get16(h, 174);
    }
    p->LutStart = std::clamp(start, 0, 255);
    p->LutEnd = std::clamp(end, 0, 255);
    p->NColors = 256;
    Updatelut();
  }
  if (v > 106) {
    p->XScale = p->YScale = getf64(h, 160);
    p->PixelAspectRatio = 1.0;
    p->SpatiallyCalibrated = p->XScale != 0;
    if (v > 140) {
      const single aspect = getf32(h, 272);
      p->PixelAspectRatio = aspect > 0 ? aspect : 1.0;
      p->YScale = p->XScale / p->PixelAspectRatio;
    }
  }
  if (v >= 154) {
    getstr(h, 298, p->XYUnit, 11);
    const bool blank = p->XYUnit.length() == 0 || p->XYUnit.view() == " ";
    p->SpatiallyCalibrated = p->XScale != 0 && (p->XScale != 1 || !blank);
  }
  if (p->XYUnit.view() == "pixel") p->SpatiallyCalibrated = false;

  SInt16 fn = get32low(h, 182);
  if (fn == 9 || fn == 10 || fn >= 12 || fn < 0) {
    p->DensityFunction = 10;
  } else {
    p->DensityFunction = fn;
    if (fn != 11) {
      for (int i = 0; i < 6; ++i) p->Coefficients[i] = getf64(h, 186 + 8 * i);
      Nknownvalues = 0;
    }
    getstr(h, 234, p->ZUnit, 15);
    p->ZeroClip = v >= 144 && h[297] != 0;
  }
  p->BinaryPic = h[251] != 0;
  if (get16(h, 254) > 1) {
    Slicestart = get16(h, 252);
    Sliceend = std::min<SInt16>(get16(h, 254), 254);
  }
  const SInt16 slices = get16(h, 260);
  if (slices > 1) {
    TempStackInfo.nSlices = SInt16(std::min<SInt32>(slices, MaxSlices));
    SInt16 cur = get16(h, 266);
    TempStackInfo.CurrentSlice = cur < 1 || cur > TempStackInfo.nSlices ? 1 : cur;
    TempStackInfo.SliceSpacing = getf32(h, 262);
    TempStackInfo.FrameInterval = getf32(h, 268);
    TempStackInfo.StackType = v >= 158 && prog >= 15801 ? get32low(h, 496) : 0;
  }
  p->InfoVersion = v;
  if (v < 152) {
    p->ScanSizeX = single(p->ImageWidth);
    p->ScanSizeY = single(p->ImageHeight);
  } else {
    p->ScanSizeX = getf32(h, 310);
    p->ScanSizeY = getf32(h, 314);
    p->ScanStepX = getf32(h, 318);
    p->ScanStepY = getf32(h, 322);
    p->ScanPoints = get16(h, 326);
    p->ScanLines = get16(h, 328);
    p->ZScaleFactor = getf32(h, 350);
    Instrumentinfo& in = p->Instrument;
    in.ScanRate = getf32(h, 330);
    in.Bias = getf32(h, 354);
    in.Current = getf32(h, 358);
    in.Feedback = get16(h, 362);
    in.TimePerPoint = get16(h, 364);
    in.Value = getf32(h, 366);
    getstr(h, 374, in.Date, 31);
    getstr(h, 406, p->FileComment, 63);
    if (p->FileComment.view() != kNoComment) in.Note = p->FileComment;
    if (v > 154) in.Rotation = getf32(h, 480) - 200.0f;
    getstr(h, 470, in.VersionText, 7);
    p->ImageClass = get16(h, 478);
    // The header holds no instrument modes: none of the image this record
    // was cloned from may stay.
    in.OperatingMode = in.AFMMode = in.DataType = "";
    in.ImageData = "";
    if (h[283] == 1) getstr(h, 334, in.ImageData, 15);
    if (p->ImageClass == 26) {
      // A LEED stack keeps the energies of its first and last frames (none
      // when saved before they were given); the frames between follow from
      // the count of frames once the stack is read (Doautoafterload).
      p->StartEnergy = p->LivInts[0] = get16(h, 507);
      p->EndEnergy = p->LivInts[1] = get16(h, 509);
      p->LEEDIVstack = p->StartEnergy != 0 || p->EndEnergy != 0;
    }
  }
  p->CompType = h[282] > 0 ? h[282] - 1 : 0;
  // The Z unit has its own place from version 157 on; the density unit
  // (read above) stands for it where that place is empty.
  if (v >= 157) {
    Str11 z;
    getstr(h, 484, z, 11);
    if (!z.empty()) p->ZUnit = z;
  }
  // "Å " of older files is "Å".
  if (p->XYUnit.view() == "\x81 ") p->XYUnit = "\x81";
  if (p->ZUnit.view() == "\x81 ") p->ZUnit = "\x81";
  // Files of programs after 19300 held the code in all 32 bits, whose upper
  // half no code reaches: it is the unit code now.
  if (prog > 16021) p->OrvFormat = get32low(h, 170);
  p->CommentIsCaption = prog >= 16110 && h[250] != 0;
  if (prog > 16159) p->isGradHistogram = h[500] != 0;
  if (prog > 18009) p->KestraKind = get32low(h, 501);
  if (prog > 19109) {
    p->isPreStack = h[505] != 0;
    p->isKVPstack = h[506] != 0;
    // A KVP stack keeps its mask thresholds in these two fields: they become
    // the thresholds in use (a 0 keeps none).
    if (p->isKVPstack) {
      if (p->Instrument.Feedback != 0) ErrorMaskThr = p->Instrument.Feedback;
      if (p->Instrument.TimePerPoint != 0) DefectMaskThr = p->Instrument.TimePerPoint;
      p->Instrument.Feedback = p->Instrument.TimePerPoint = 0;
    }
    if (p->ImageClass != 26) {
      p->KestraRotations = get16(h, 507);
      p->KestraTilts = get16(h, 509);
    }
  }
}

OSErr Writeipicheader(SInt16 refNum, SInt16 height, SInt16 width, bool selection) {
  UInt8 h[kIpicHeaderBytes];
  Buildipicheader(h, height, width, selection);
  SInt32 count = kIpicHeaderBytes;
  OSErr e = FSWrite(refNum, &count, h);
  if (e == noErr && count != kIpicHeaderBytes) e = ioErr;
  return Checkio(e);
}

bool Readipicheader(SInt16 refNum, const FSSpec& file) {
  UInt8 h[kIpicHeaderBytes];
  SInt32 count = kIpicHeaderBytes;
  OSErr e = SetFPos(refNum, fsFromStart, Info->HeaderOffset);
  if (e == noErr) e = FSRead(refNum, &count, h);
  if (e == noErr && count != kIpicHeaderBytes) e = eofErr;
  if (e != noErr) {
    Err = e;
    Checkio(e);
    return false;
  }
  Parseipicheader(h, file);
  return true;
}
