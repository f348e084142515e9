/*
 * Fills a text window with what is known about the current picture: its names, size, file dates,
 * calibration, selection and instrument data. Getinfo drives it in a fixed order: it adds up the
 * height the lines will need, makes or reuses the single info window, draws line after line into
 * that window's offscreen port, then updates the screen. The Info... functions only turn a picture
 * record, or a few numbers, into text and draw nothing themselves. The info window is a picture
 * too, so the global Info is pointed at it for short stretches and set back to the described
 * picture after each.
 */
#include "fileio/info/getinfo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/prompts.h"
#include "base/textservices.h"
#include "text/textwindows.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "fileio/identify/formattable.h"
#include "fileio/tiff/tifftags.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "measure/outlines.h"
#include "measure/readouts.h"
#include "state/settings.h"
#include "display/stackservices.h"

namespace {

constexpr SInt16 kInfoWidth = 350;

// w:d of the list: fixed point, d decimals, at least w characters.
Str255 fixed(double v, int w, int d) { return Str255(Fixedtext(v, w, std::clamp(d, 0, 12))); }
Str255 num(SInt64 v) { return Str255(std::to_string(v)); }

// The text position of the list: v is the baseline of the current line. Each step moves down
// before anything is drawn, so the first line lands at 12 + 13 = 25. A group step is 18 instead of
// 13, which leaves a gap of 5 pixels above a new block.
struct Pen {
  SInt16 v = 12;
  void line() { step(13); }
  void group() { step(18); }
  void step(SInt16 dv) {
    v = SInt16(v + dv);
    MoveTo(15, v);
  }
};

// One labelled line: the label bold, the value plain.
void put(Pen& pen, bool group, const char* label, const Str255& value) {
  if (group) pen.group();
  else pen.line();
  Drawbstring(label);
  DrawString(value.pascal());
}

// Indexed by ImageClass, so the order is fixed and a new name belongs at the end. Entries 24 and
// 26 are blank because Infoclassname builds those two names itself before it looks here.
const char* const kClassNames[] = {
    "Not Defined", "SEM",         "STM",          "SAM",        "AFM",        "MFM",            "SNOM",
    "Confocal",    "LEED",        "SHPM",         "Not Defined", "IV spectrum", "Force Curve",   "Scope Data",
    "Line Scan",   "User Data Plot", "OPD",       "Not Defined", "Laser Scan", "STS Map",        "SBIG",
    "Spot Profile", "Magellan",   "Histogram",    "",           "STL (STereoLith)", "",         "FTIR",
    "FTIR spectrum", "BMC map",   "Astro spectrum"};

// The instrument software's version as the reader put it into the record.
Str255 versionText(const PicInfo* p) { return p->Instrument.VersionText; }
SInt16 versionNumber(const PicInfo* p) { return p->Instrument.VersionNumber; }

// Reads the two-byte program version 168 bytes into the header of the picture's file. The result
// is 0 when there is no header offset or when opening, seeking or reading fails, and
// Infoversiontext then falls back on the header version.
SInt16 headerProgramVersion(const PicInfo* p) {
  if (p->HeaderOffset < 0) return 0;
  SInt16 ref = 0;
  if (FSpOpenDF(&p->SourceFile, fsRdPerm, &ref) != noErr) return 0;
  UInt8 b[2] = {};
  SInt32 n = 2;
  SInt16 v = 0;
  // A short read counts as a failure, hence the test of n. The bytes are put together by hand, so
  // the result doesn't depend on the processor: 2C 01 gives 300 with the low byte first, and 11265
  // when FileNotNative says the high byte comes first.
  if (SetFPos(ref, fsFromStart, p->HeaderOffset + 168) == noErr && FSRead(ref, &n, b) == noErr && n == 2)
    v = SInt16(p->FileNotNative ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
  FSClose(ref);
  return v;
}

bool hasFile(const PicInfo* p) { return p->SourceFile.vRefNum != 0 && !p->SourceFile.name.empty(); }

}  // namespace

// The picture may be null: classes 24 and 26 then fall back to a bare prefix and to zeros, and the
// other classes don't use it.
Str255 Infoclassname(SInt16 c, const PicInfo* p) {
  if (c == 24) {
    static const char* const kinds[] = {"", "PreStack", "KVP stack", "COI", "MOI", "OGI", "PF", "CLUT", "LUT"};
    Str255 s = "Dovrel ";
    if (p && p->KestraKind >= 0 && p->KestraKind <= 8) s += kinds[p->KestraKind];
    return s;
  }
  // The energies come from the first three LivInts: 50, 300 and 5 give "LEED stack
  // (50-300eV/dE=5eV)".
  if (c == 26) {
    const SInt16* e = p ? p->LivInts : nullptr;
    return Str255("LEED stack (") + num(e ? e[0] : 0) + "-" + num(e ? e[1] : 0) + "eV/dE=" + num(e ? e[2] : 0) + "eV)";
  }
  if (c == 99) return "Not ORV";
  if (c >= 0 && c < SInt16(std::size(kClassNames))) return kClassNames[c];
  return "Not Defined";
}

// The format table decides how the name and the version are joined. Only formats marked kOwnRule
// reach the second switch, so a new format with an ordinary name needs a table entry and no code
// here.
Str255 Infoformatname(const PicInfo* p) {
  const SInt32 code = p->OrvFormat;
  const Str255 ver = versionText(p);
  const SInt16 vnum = versionNumber(p);
  // The code is checked before it is used to look up a descriptor.
  if (code < 0 || code >= kFormatCodes) return "Unknown";
  const Formatdescriptor& d = Formatdescriptorfor(code);
  switch (d.infoRule) {
    case Infoname::kPlain: return d.infoName;
    case Infoname::kVersionIfKnown: return vnum > 0 ? Str255(d.infoName) + ver : Str255(d.infoPlain);
    case Infoname::kWithVersion: return Str255(d.infoName) + ver;
    case Infoname::kOwnRule: break;
  }
  switch (code) {
    case kFormatOmicronscala: return ver.view() == "Not found" ? Str255("Omicron SCALA") : Str255("Omicron SCALA v") + ver;
    case kFormatParkhdf: return Str255("Park Scientific Instruments (HDF v") + ver + ")";
    // The order matters: DigiScan is tested before CCD, and either one hides the version number.
    case kFormatGatan:
      if (p->DigiScan) return "Gatan DigitalMicrograph (DigiScan)";
      if (p->CCD) return "Gatan DigitalMicrograph (CCD)";
      return vnum > 0 ? Str255("Gatan DigitalMicrograph v") + ver : Str255("Gatan DigitalMicrograph");
    case kFormatDme: {
      const std::string_view t = p->Instrument.DataType.view();
      if (t == "RSCOPE") return "DME Rasterscope 4000";
      if (t == "DSCOPE") return "DME Dualscope";
      return "DME";
    }
    case kFormatNikonnef: return Str255("Nikon NEF (") + ver + ")";
    case kFormatPentaxpef: return Str255("Pentax PEF (") + ver + ")";
    case kFormatMatrix: return ver.empty() ? Str255("Omicron Matrix") : Str255("Omicron Matrix v") + ver;
    default: return "Unknown";
  }
}

// The limits are decimal but the divisions binary. 120,000,000 bytes give "114 Mb" (cut, not
// rounded), 20,000,000 give "19.1 Mb", and 307,200 give "300 Kb". Kilobytes are rounded to the
// nearest, an exact half going down, so 512 bytes or fewer show as 0 Kb.
Str255 Infomemorysize(SInt64 bytes) {
  if (bytes > 100000000) return num(bytes / 1048576) + " Mb";
  if (bytes > 10000000) return fixed(double(bytes / 1024) / 1024.0, 4, 1) + " Mb";
  return num((bytes + 511) / 1024) + " Kb";
}

Str255 Infoversiontext(SInt16 program, SInt16 header) {
  if (program > 0) {
    const std::string d = std::to_string(program);
    // The digit after the dash is the fifth up to 19299 and the fourth from 19300 on: 19201 reads
    // "192-1" and 19315 reads "193-1". The size test below keeps substr from starting past the end
    // of a short number.
    const size_t extra = program <= 19299 ? 4 : 3;
    Str255 s = "Orvane ";
    s += Str255(d.substr(0, 3));
    s += "-";
    if (d.size() > extra) s += Str255(d.substr(extra, 1));
    return s;
  }
  // Without a program version, the header version is shown in hundredths: 162 gives "v1.62".
  return Str255("Orvane v") + fixed(header / 100.0, 4, 2);
}

// A stack is named by its stack type alone: PictureType and the "(Binary)" suffix are not looked
// at. For an imported picture (type 4) the raw data depth picks the wording, and any depth not
// listed counts as 16-bit.
Str255 Infosourcekind(const PicInfo* p) {
  if (p->StackInfo) {
    switch (p->StackInfo->StackType) {
      case 0: case 2: return Str255("Stack (") + num(p->StackInfo->nSlices) + "  slices)";
      case 1: return "RGB color stack";
      case 3: return "HSV color stack";
      default: return "";
    }
  }
  Str255 s;
  switch (p->PictureType) {
    case 0: s = "New"; break;
    case 1: s = "Normal"; break;
    case 2: s = "PICT"; break;
    case 3: s = "Left Over"; break;
    case 4:
      switch (p->RawDataDepth) {
        case 0: s = "Imported 8-bit image"; break;
        case 4: s = "Imported 32-bit image"; break;
        case 5: s = "Imported 64-bit image"; break;
        case 6: s = "Imported ASCII data"; break;
        default: s = "Imported 16-bit image"; break;
      }
      break;
    case 5: s = "Camera"; break;
    case 7: s = "Blank Field"; break;
    case 8: s = "TIFF"; break;
    default: break;
  }
  if (p->BinaryPic) s += " (Binary)";
  return s;
}

Str255 Infofolder(const PicInfo* p) {
  return p->PictureType == 0 ? Str255("<< none >>") : Abbrevpathname(p->SourceFile, false, 40);
}

Str255 Infolutname(const PicInfo* p) {
  if (Is24bit(p)) return "24-bit colour";
  // Holds the closing bracket whose opening one is in the strings below: 256 colours from 0 to 255
  // give "Grayscale (256, 0-255)".
  const Str255 range = num(p->NColors) + ", " + num(p->LutStart) + "-" + num(p->LutEnd) + ")";
  switch (p->LutMode) {
    case 0: return Str255("Pseudocolor (") + range;
    case 3: return Str255("Grayscale (") + range;
    case 4: return "Color";
    case 5: return "Custom Grayscale";
    default: return "";
  }
}

// The first matching branch wins, so the order is part of the rule: the kModes layout goes before
// the spectrum test (class 11), and that goes before the other layouts. Getinfo reserves room for
// these lines separately, through infoHeight and the class tests, so a line added here needs its
// 13 or 18 pixels there.
std::vector<Infoline> Infoformatlines(const PicInfo* p) {
  // The instrument record the readers fill.
  std::vector<Infoline> out;
  const Infolines kind = Formatdescriptorfor(p->OrvFormat).infoLines;
  const Instrumentinfo& in = p->Instrument;
  if (kind == Infolines::kModes) {
    out.push_back({true, "  Op Mode: ", in.OperatingMode});
    out.push_back({false, " AFM Mode: ", in.AFMMode});
    out.push_back({false, "Data Type: ", in.DataType});
    out.push_back({false, "    Image: ", in.ImageData});
  } else if (p->ImageClass == 11) {
    out.push_back({true, "  Comment: ", Str255(p->FileComment)});
    out.push_back({false, "  Time/pt: ", fixed(in.TimePerPoint, 3, 0) + " \xB5s"});
    out.push_back({false, " Feedback: ", fixed(in.Feedback, 3, 0) + " ms"});
  } else if (kind == Infolines::kTypeAndImage) {
    out.push_back({true, "Data Type: ", in.DataType});
    out.push_back({false, "    Image: ", in.ImageData});
    // Only class 4 gets the force line; Getinfo adds 13 pixels under the same condition.
    if (p->ImageClass == 4) out.push_back({false, "    Force: ", fixed(in.Value, 1, 0) + " nN"});
  } else if (kind == Infolines::kMeasMode) {
    out.push_back({true, "Meas Mode: ", in.OperatingMode});
  } else if (kind == Infolines::kImage || (kind == Infolines::kImageOfImage && p->ImageClass != 12)) {
    out.push_back({false, "    Image: ", in.ImageData});
  } else if (kind == Infolines::kImageAsType) {
    out.push_back({false, "Data Type: ", in.ImageData});
  } else if (kind == Infolines::kAfmAndImage) {
    out.push_back({true, " AFM Mode: ", in.AFMMode});
    out.push_back({false, "    Image: ", in.ImageData});
  }
  return out;
}

// Raw data of one value have no depth: the value itself is shown.
Str255 Infodepth(const PicInfo* p) {
  if (p->RawDataDepth != 0 && p->RawMax == p->RawMin && p->DensityFunction == 0)
    return fixed(0, Infowidth, Precz) + " " + Str255(p->ZUnit) + ", every pixel " + fixed(Cvalue[128], 1, Precz) + " " +
           Str255(p->ZUnit);
  // Taken between grey values 1 and 254, leaving out the two end entries. The absolute value keeps
  // the depth positive when the calibration falls with rising grey. Cvalue is a global, not part
  // of p, so it must hold the calibration of p when this is called.
  return fixed(std::fabs(Cvalue[254] - Cvalue[1]), Infowidth, Precz) + " " + Str255(p->ZUnit);
}

// Coefficients[1] is the change in value for one grey step. Two decimals more than Precz are shown
// because one step is a small part of the whole range. A density function of 10 means uncalibrated
// and gives "None".
Str255 Infozscale(const PicInfo* p) {
  return p->DensityFunction != 10 && !p->ZUnit.empty()
             ? fixed(std::fabs(p->Coefficients[1]), 1, Precz + 2) + " " + Str255(p->ZUnit) + "/grey"
             : Str255("None");
}

void Getfiledates(const FSSpec& spec, Str255& created, Str255& modified) {
  // Both are emptied first, so a failed catalog call leaves them empty; Getinfo takes an empty
  // creation date to mean that there are no dates to show.
  created = modified = "";
  CInfoPBRec pb{};
  // A local copy, because the parameter block holds a pointer to the name that must stay valid
  // through the call. The zeroed block leaves the directory index at 0, which makes the File
  // Manager look the file up by name and directory.
  Str255 name(spec.name.view());
  pb.hFileInfo.ioNamePtr = name.pascal();
  pb.hFileInfo.ioVRefNum = spec.vRefNum;
  pb.hFileInfo.ioDirID = spec.parID;
  if (PBGetCatInfoSync(&pb) != noErr) return;
  auto text = [](UInt32 secs) {
    Str255 d, t;
    Getdatestring(secs, 2, d);
    Gettimestring(secs, true, t);
    return d + "  " + t;
  };
  created = text(pb.hFileInfo.ioFlCrDat);
  modified = text(pb.hFileInfo.ioFlMdDat);
}

// Shows the information on the current picture and leaves that picture current on every return.
// Does nothing when there is no picture.
void Getinfo() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  const bool file = hasFile(p) && p->PictureType != 0;
  const SInt32 code = p->OrvFormat;
  // The height must be known before drawing, so the conditions below mirror those of the lines
  // drawn further down; change them together. With no extras the last baseline falls at 232, or
  // 219 without the grabber line, and the rest of the 262 is margin. The file's dates, for
  // example, add 13 + 18 = 31.
  SInt32 height = 262;
  if (p->RoiShowing) height += 70;
  if (file) height += 31;
  if (p->InfoVersion > 0) height += 18;
  if (p->StackInfo) height += 26;
  if (std::fabs(p->PixelAspectRatio - 1) > 0.0001) height += 13;
  if (p->DensityFunction != 10) height += 13;
  if (p->CommentIsCaption) height += 13;
  const Formatdescriptor& format = Formatdescriptorfor(code);
  if (p->ImageClass == 11) height += 44;
  height += format.infoHeight;
  // The force line of a force image.
  if (format.infoLines == Infolines::kTypeAndImage && p->ImageClass == 4) height += 13;
  if (p->ExposureTime > 0 || p->IsoSpeed > 0) height += 44;
  if (Tabkeydown()) height += 83;
  // Kept within the 500 rows the window is created with, since the same picture is reused for
  // every later call.
  height = std::min<SInt32>(height, 500);

  Str255 title = "Info About ";
  title += p->Title;
  if (InfoAboutInfo == NoInfo || !InfoAboutInfo) {
    // Set only around the call and cleared before the result is tested, so a failure can't leave
    // it on for the next window.
    ORVwindow = true;
    const bool made = Newpicwindow(Str255(title.view().substr(0, MaxTitle)), kInfoWidth, 500);
    ORVwindow = false;
    if (!made) {
      Info = p;
      return;
    }
    // Newpicwindow leaves the new picture in Info, which is where the window is picked up. The
    // failure branch above has to put p back for the same reason.
    InfoAboutInfo = Info;
    MoveWindow(InfoAboutInfo->Wptr, Picbaseleft, Picbasetop, false);
    ShowWindow(InfoAboutInfo->Wptr);
    SelectWindow(InfoAboutInfo->Wptr);
  } else {
    InfoAboutInfo->Title = Str255(title.view().substr(0, MaxTitle));
  }
  PicInfo* w = InfoAboutInfo;
  if (w->Wptr) SizeWindow(w->Wptr, kInfoWidth, SInt16(height), true);
  // The window rectangle and the source rectangle are equal at magnification 1, so the text shows
  // unscaled from its top left corner even after the window was used at another height.
  w->wRect = MakeRect(0, 0, SInt16(height), kInfoWidth);
  w->SrcRect = w->wRect;
  w->Magnification = 1;
  // The title bar and menu updates are given no record, so Info names the info window while they
  // run. It must be p again before the drawing starts, because Drawxdimension, Getloi and others
  // are given none either.
  Info = w;
  w->SpatiallyCalibrated = false;
  w->DensityFunction = 10;
  Updatetitlebar();
  Updatewindowsmenuitem();
  Info = p;

  CGrafPtr savePort;
  GDHandle saveDevice;
  // The caller's port and device are saved here and restored after the last line of text; there
  // must be no return in between.
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(w->OffscreenPort, Osgdevice);
  PmForeColor(255);
  PmBackColor(0);
  // The whole picture is cleared, not just the visible height, so nothing of an earlier, longer
  // list remains.
  EraseRect(&w->PicRect);
  // A fixed-width font: the labels are padded to 11 characters so that their colons line up.
  TextFont(Monaco);
  TextSize(9);
  Pen pen;
  MoveTo(15, pen.v);

  put(pen, false, "     Name: ", p->Title);
  put(pen, false, "   Folder: ", Infofolder(p));
  if (p->CommentIsCaption) {
    const std::string_view c = p->FileComment.view();
    // A caption of more than 42 characters is cut to 39 and three dots, which makes 42 again.
    put(pen, false, "  Caption: ", c.size() > 42 ? Str255(c.substr(0, 39)) + "..." : Str255(c));
  }
  put(pen, true, " ORV Type: ", Infoclassname(p->ImageClass, p));
  put(pen, false, "   Format: ", Infoformatname(p));
  for (const Infoline& l : Infoformatlines(p)) put(pen, l.group, l.label, l.value);

  pen.group();
  Drawbstring("    Width: ");
  Drawxdimension(p->ImageWidth, 0);
  pen.line();
  Drawbstring("   Height: ");
  Drawydimension(p->ImageHeight, 0);
  if (p->DensityFunction != 10) {
    pen.line();
    Drawbstring("    Depth: ");
    DrawString(Infodepth(p).pascal());
  }
  if (p->StackInfo) put(pen, false, "   Slices: ", num(p->StackInfo->nSlices));
  const SInt64 buffer = SInt64(p->RowBytes) * p->ImageHeight;
  // The product is formed in 64 bits, as large stacks can exceed 32. A picture with real data
  // counts five times its buffer: 640 bytes by 480 rows is 307,200, shown as 1500 Kb instead of
  // 300. For a stack the slices alone are counted.
  const SInt64 bytes = p->StackInfo ? buffer * p->StackInfo->nSlices : p->RealData ? buffer * 5 : buffer;
  put(pen, true, "     Size: ", Infomemorysize(bytes));

  Str255 created, modified;
  if (file) Getfiledates(p->SourceFile, created, modified);
  // Starts the block whichever line comes first: "Created" when there are dates, otherwise "Type".
  // With dates, the step at the end of the block sets "Type" apart from them.
  pen.group();
  const bool dates = !created.empty();
  if (dates) {
    Drawbstring("  Created: ");
    DrawString(created.pascal());
    put(pen, false, " Modified: ", modified);
    if (p->InfoVersion > 0) put(pen, false, "  Version: ", Infoversiontext(headerProgramVersion(p), SInt16(p->InfoVersion)));
    pen.group();
  }
  Drawbstring("     Type: ");
  DrawString(Infosourcekind(p).pascal());
  static const char* const kComp[] = {"None", "XY Tilt Compensation", "Selective XY Tilt Compensation",
                                      "Quadratic Background Subtraction", "Selective Quadratic Bgnd Sub"};
  static const char* const kFit[] = {"Line-By-Line Constant Fit", "Line-By-Line Linear Fit",
                                     "Line-By-Line Quadratic Fit"};
  Str255 comp;
  // Types 0 to 4 index the names directly. Types 5 and 6 are line fits whose order comes from the
  // global LineFitOrder, not from the picture, and 7 is the three-point fit. Anything else leaves
  // the text empty.
  if (p->CompType >= 0 && p->CompType <= 4) comp = kComp[p->CompType];
  else if ((p->CompType == 5 || p->CompType == 6) && LineFitOrder >= 0 && LineFitOrder <= 2)
    comp = Str255(p->CompType == 6 ? "Selective " : "") + kFit[LineFitOrder];
  else if (p->CompType == 7) comp = "3 Point Compensation";
  put(pen, false, "     Comp: ", comp);
  if (p->StackInfo && p->StackInfo->SliceSpacing != 0) {
    const double s = p->StackInfo->SliceSpacing;
    // Spacing is kept in pixels and XScale is pixels per unit, hence the division: 2 pixels at a
    // scale of 4 show as 0.50 units (2.00 pixels). The test for zero guards the division, here and
    // in the XY scale below.
    put(pen, false, "SliceSpac: ",
        p->SpatiallyCalibrated && p->XScale != 0
            ? fixed(s / p->XScale, 1, 2) + " " + Str255(p->XYUnit) + " (" + fixed(s, 1, 2) + " pixels)"
            : fixed(s, 1, 2) + " pixels");
  }
  put(pen, false, "      LUT: ", Infolutname(p));
  put(pen, false, "      Mag: ",
      p->ScaleToFitWindow || p->Magnification <= 1.99 ? fixed(p->Magnification * 100, 1, 0) + "%"
                                                      : fixed(p->Magnification, 1, 0) + ":1");
  put(pen, false, " XY scale: ",
      p->SpatiallyCalibrated && p->XScale != 0 ? fixed(1 / p->XScale, 1, Precx + 2) + " " + Str255(p->XYUnit) + "/pixel"
                                               : Str255("None"));
  if (std::fabs(p->PixelAspectRatio - 1) > 0.0001) put(pen, false, "Pix Ratio: ", fixed(p->PixelAspectRatio, 1, 4));
  put(pen, false, "  Z scale: ", Infozscale(p));
  if (p->ExposureTime > 0 || p->IsoSpeed > 0) {
    const double t = p->ExposureTime;
    // Short exposures get more decimals: 0.004 shows as 0.0040, 0.5 as 0.50 and 45 as 45.
    put(pen, true, " EXIF exp: ", fixed(t, 1, t > 30 ? 0 : t > 0.3 ? 2 : 4) + " s");
    put(pen, false, " EXIF ISO: ", fixed(p->IsoSpeed > 0 ? p->IsoSpeed : Nefiso, 1, 0));
  }
  if (Framegrabber != 5) {
    const Str255 hz = Fgwidth == 768 ? "50Hz" : "60Hz";
    Str255 g;
    switch (Framegrabber) {
      case 0: g = hz + " Data Translation QuickCapture"; break;
      // Two frames are counted to the megabyte, so 8 frames show as 4 MB.
      case 1: g = hz + " Scion LG-3 (" + num(Maxlg3frames / 2) + " MB)"; break;
      case 2: g = hz + " Scion AG-5"; break;
      case 3: g = hz + " Scion VG-5"; break;
      case 4: g = "QuickTime Video Digitizer"; break;
      default: break;
    }
    put(pen, false, "  Grabber: ", g);
  }
  static const char* const kRoi[] = {"Polygon", "Rectangle", "Oval", "Straight Line", "Freehand Line",
                                     "Segmented Line", "", "Freehand", "Traced", "Grid"};
  if (!p->RoiShowing || p->RoiType == kRoiNone) {
    pen.group();
    Drawbstring(" No Selection");
  } else {
    put(pen, true, "Selection: ", p->RoiType >= 0 && p->RoiType <= 9 ? kRoi[p->RoiType] : "");
    const Rect& r = p->RoiRect;
    const SInt32 h = p->ImageHeight;
    auto dim = [&](const char* label, double v, bool x) {
      pen.line();
      Drawbstring(label);
      if (x) Drawxdimension(v, 0);
      else Drawydimension(v, 0);
    };
    switch (p->RoiType) {
      case 0: case 1: case 2: case 7: case 8:
        dim("     Left: ", r.left, true);
        // Rows count from the top. With inverted coordinates they are counted from the bottom row
        // as 0, so in a picture 480 high row 0 shows as 479.
        dim("      Top: ", InvertYCoordinates ? h - r.top - 1 : r.top, false);
        dim("    Width: ", r.right - r.left, true);
        dim("   Height: ", r.bottom - r.top, false);
        break;
      case 3: case 4: case 5: {
        double length = 0, calibrated = 0;
        Getlengthorperimeter(length, calibrated);
        put(pen, false, "   Length: ",
            p->SpatiallyCalibrated ? fixed(calibrated, 1, Precx) + " " + Str255(p->XYUnit) : fixed(length, 1, Precx));
        // Freehand and segmented lines have no single angle or pair of end points to show, so they
        // stop after the length.
        if (p->RoiType != 3) {
          pen.line();
          break;
        }
        double x1, y1, x2, y2;
        Getloi(x1, y1, x2, y2);
        // The y difference is taken the other way round because rows grow downward: a line from
        // (10,50) to (60,0) rises to the right and gives 45 degrees, not -45. Angles run from -180
        // to 180.
        const double angle = std::atan2(y1 - y2, x2 - x1) * 180 / M_PI;
        put(pen, false, "    Angle: ", fixed(angle, 1, 2) + "\xA1");
        dim("       X1: ", x1, true);
        dim("       Y1: ", InvertYCoordinates ? h - y1 - 1 : y1, false);
        dim("       X2: ", x2, true);
        dim("       Y2: ", InvertYCoordinates ? h - y2 - 1 : y2, false);
        break;
      }
      default: break;
    }
  }
  // Internal values, listed only while the Tab key is down. The first is the address of the
  // picture record as a decimal number.
  if (Tabkeydown()) {
    auto flag = [](bool b) { return Str255(b ? "True" : "False"); };
    put(pen, true, "     Info: ", num(SInt64(reinterpret_cast<uintptr_t>(p))));
    put(pen, false, "      Pic: ", num(p->PicNumber));
    put(pen, false, "      Pid: ", num(p->PicID));
    put(pen, false, "      SPM: ", flag(p->isSPM));
    put(pen, false, "      FFT: ", flag(p->isFFT));
    put(pen, false, "Suppr Log: ", flag(SuppressLog));
  }
  SetGWorld(savePort, saveDevice);
  // Updatepicwindow works on the current picture, so the info window is made current for the
  // redraw and p is put back afterwards.
  Info = w;
  Updatepicwindow();
  Info = p;
}
