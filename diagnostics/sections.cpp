// The sections of the dump after the flags: limits, disks, file
// records (FSSpec), browse records, arrays, buffers, undo, macro keys, the
// sorted folder lists, the instrument formats, rectangles and pointers.
#include <algorithm>
#include <array>
#include <cstring>

#include "base/byteorder.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/pathnames.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "diagnostics/dump.h"
#include "diagnostics/format.h"
#include "diagnostics/volumes.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "fileio/browserecords.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/stepping.h"
#include "importers/headertext/headertext.h"
#include "fileio/import/compensation.h"
#include "measure/results.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "plots/spectra.h"
#include "process/pastecontrol.h"
#include "shell/prefs.h"
#include "spm/spmservices.h"
#include "state/init.h"
#include "state/macro.h"
#include "state/settings.h"
#include "text/comments.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "text/rename.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

using diag::Pad;
using diag::Put;
using diag::Rj;
using diag::Rule;

namespace {

constexpr char cr2[] = "\r\r";

SInt16 limitCells = 0;

void writeLimitCell(SInt32 value, const char* name) {
  ++limitCells;
  // A cell is 13 + 6 + 3 = 22 characters. Four make 88, of which the last three are blanks, so
  // what can be seen fits the rule of 85. A longer name is cut to 13: LineScanBuffer shows as
  // LineScanBuffe.
  Put(Pad(name, 13) + Rj(value, 6) + "   ", limitCells % 4 == 0);
}

std::string folderName(const FSSpec& spec) {
  if (spec.vRefNum == 0 && spec.parID == 0) return {};
  return diag::Str(Folderof(spec));
}

// A number right-aligned in w, and never run into the field before it:
// folder ids have up to ten digits.
std::string Rjapart(SInt64 v, int w) {
  const std::string s = Rj(v, w);
  // Rj writes a number whole when it fills or exceeds its field. For w = 7, 42 comes back with
  // leading blanks and is left alone, while 123456789 starts with a digit and gets one blank in
  // front, which moves the rest of the row right but keeps the two numbers apart.
  return s.front() == ' ' ? s : " " + s;
}

void writeFspecRow(const char* label, const FSSpec& spec) {
  // The widths add up to the heading in Dumpfspecs: label 14, name 16, then 6, 7 and 7 end the
  // numbers under the last letters of vRef, dirID and parID at columns 36, 43 and 50. A width
  // changed here has to be changed there.
  Put(Pad(label, 14) + Pad(diag::Str(Natostr(spec.name)), 16) + Rjapart(spec.vRefNum, 6) +
          Rjapart(Getdirid(spec), 7) + Rjapart(spec.parID, 7) + "  " + folderName(spec),
      true);
}

template <class V>
double element(const V& v, size_t i) {
  return i < v.size() ? double(v[i]) : 0.0;
}

std::string rectRow(const char* label, const Rect& r) {
  // The order is left, right, top, bottom, to match the headings, and not the order of the fields
  // in a Rect. A rect of left 10, right 110, top 20, bottom 70 ends with width 100 and height 50.
  // A label of 10, four fields of 5, one of 8 and one of 5 come to 43, the length of the rule.
  return std::string(label) + Rj(r.left, 5) + Rj(r.right, 5) + Rj(r.top, 5) + Rj(r.bottom, 5) + Rj(r.right - r.left, 8) +
         Rj(r.bottom - r.top, 5);
}

Rect boundsOf(RgnHandle rgn) {
  if (!rgn) return Rect{};
  // The box also stays in the shared Temprect, so whatever it held before is lost. A nil region
  // returns above and leaves Temprect as it was.
  return Temprect = Getrgnbbox(rgn);
}

}  // namespace

std::string Writerealcell(double value) {
  // Values too wide for six places are shown as a lone point, still seven characters wide: 9998 is
  // written as 9998.0, but 9999 and -999 are not.
  if (value <= -999 || value >= 9999) return "     . ";
  // Small values get three decimals, the rest one: 3.14159 shows as 3.142 and 123.4 as 123.4. Zero
  // is left out of the first case and shows as 0.0, which sets it apart from a tiny value such as
  // 0.0001, shown as 0.000. The leading blank keeps full cells apart.
  if (value != 0 && value > -10 && value < 10) return " " + diag::Rjr(value, 6, 3);
  return std::string(" ") + diag::Rjr(value, 6, 1);
}

void Dumplimits() {
  Put(std::string(cr2) + "Global constants  (Max...)", true);
  Put(Rule(85), true);
  limitCells = 0;
  // Except for Maxcoordinates the values are written out here, so a limit that changes in the
  // program has to be changed in its row as well.
  const struct {
    const char* name;
    SInt32 value;
  } limits[] = {
      {"BrowseRecords", 10000}, {"Coeff", 6},         {"Color", 15000},         {"Coordinates", Maxcoordinates},
      {"ExtraColors", 6},       {"ExtraPlus2", 8},    {"RecDirRec", 1000},      {"Image3dPlot", 5120},
      {"ImagesInStack", 2048},  {"KernelSize", 10000}, {"KernelWidth", 99},     {"LabelLength", 9},
      {"Line", 16382},          {"LineScanBuffer", 2048}, {"LineScanData", 8192}, {"MacroFileSize", 32767},
      {"Macros", 100},          {"MacroSize", 30000}, {"MacroStackSize", 200},  {"MaxCoordinates", 99999},
      {"MaxRegions", 100000},   {"MosaicImages", 256}, {"MosaicSamples", 15},  {"NumLineScans", 128},
      {"ParamFileSize", 262144}, {"ParamLines", 16384}, {"Pics", 1000},        {"PicHeight", 16382},
      {"PicWidth", 16382},      {"Presets", 8},       {"PseudoColors", 32},     {"PseudoColorsLessOne", 31},
      {"Slices", 16384},        {"SortDirRec", 2400}, {"Standards", 20},        {"STSdataPts", 2048},
      {"Symbols", 1000},        {"TextBufSize", 32700}, {"TextWindows", 20},    {"Title", 31},
      {"UndoMax", 999},         {"Unit", 11},         {"UnitMeas", 15},         {"WykoEntries", 100},
      {"XYcoords", 20480}};
  for (const auto& l : limits) writeLimitCell(l.value, l.name);
  // The 45 limits make 11 full lines and one cell over; this ends that line.
  Put("", true);
}

void Dumpdisks() {
  Put(std::string(cr2) + "Disk Usage", true);
  Put(Rule(46), true);
  Put("Name       vRefNum    Size    Used    Free  Mb", true);
  Put(Rule(46), true);
  Dodiskdiagnostics();
}

void Dumpfspecs() {
  Put(std::string(cr2) + "FSSpec records", true);
  Put(Rule(64), true);
  Put("              Name              vRef  dirID  parID  Folder", true);
  Put(Rule(64), true);
  const FSSpec emptySpec{};
  writeFspecRow("FileSpec", FileSpec);
  writeFspecRow("FolderSpec", FolderSpec);
  writeFspecRow("InfoFSpec", Info ? Info->SourceFile : emptySpec);
  writeFspecRow("CurrentFSpec", CurrentFSpec);
  writeFspecRow("MostRecFSpec", MostRecFSpec);
  Put("", true);
  writeFspecRow("BrFolderSpec", BrFolderSpec);
  writeFspecRow("ComFSpec", ComFSpec);
  writeFspecRow("DefaultFSpec", DefaultFSpec);
  writeFspecRow("DesktopFSpec", DesktopFSpec);
  writeFspecRow("DocFSpec", DocFSpec);
  writeFspecRow("LaunchFSpec", LaunchFSpec);
  writeFspecRow("KernelsFSpec", KernelsFSpec);
  writeFspecRow("MacrosFSpec", MacrosFSpec);
  writeFspecRow("PlugInsFSpec", PlugInsFSpec);
  writeFspecRow("PrefsFSpec", PrefsFSpec);
  writeFspecRow("SLogFSpec", SLogFSpec);
  writeFspecRow("SLogArrayFSpec", SLogArrayFSpec);
  writeFspecRow("TextFSpec", TextInfo ? TextInfo->Fspec : emptySpec);
  Put("", true);
  writeFspecRow("SortDirFSpec", SortDirFSpec);
  writeFspecRow("DirDirFSpec", DirDirFSpec);
  Put("", true);
}

void Dumpbrowserecords() {
  if (Numbrrecords <= 0) return;
  Put(std::string(cr2) + "Browse Records", true);
  Put(Rule(85), true);
  Put("    PID  Slc  FileName      Ignore   Folder", true);
  Put(Rule(85), true);
  // Three limits: the records in use, 20 rows for the listing, and the true length of the vector,
  // which must not be passed whatever the count says. Row i shows element i - 1, because the
  // vector starts at 0 and the listing at 1.
  const int n = std::min<int>({Numbrrecords, 20, int(Browseorvh.size())});
  for (int i = 1; i <= n; ++i) {
    const Browserec& r = Browseorvh[size_t(i - 1)];
    Put(Rj(i, 2) + Rj(r.Windowid, 5) + "  " + Rj(r.Slice, 3) + "  " + Pad(diag::Str(Natostr(r.Fspec.name)), 16) +
            Diagflagmark(r.Ignore) + "  " + diag::Str(Abbrevpathname(r.Fspec, false, 44)),
        true);
  }
}

void Dumparrays() {
  // The longer of the two counts decides, up to 20 rows. With 5 measurements and 12 plot points
  // both tables run to 12, and the measurement rows after the fifth show what those arrays hold
  // there, or 0 past their end. With both counts at zero both tables are left out, but the stack
  // titles still follow.
  const SInt32 n = std::min<SInt32>(std::max(Mcount, Plotcount), 20);
  if (n > 0) {
    Put(std::string(cr2) + "Halden Arrays", true);
    Put(Rule(79), true);
    Put("     Mean  StDev   Area   xPos   yPos  Major  Minor  Angle    Min    Max    Len", true);
    Put(Rule(79), true);
    for (SInt32 i = 1; i <= n; ++i) {
      std::string line = Rj(i, 2);
      // A braced list of pointers must be of one type, so an array of another element type needs a
      // line of its own. The eleven cells of 7 and the row number of 2 make 79, the length of the
      // rule.
      for (const auto* v : {&Mean, &Sd, &Marea, &Xcenter, &Ycenter, &Majoraxis, &Minoraxis, &Orientation, &Mmin, &Mmax,
                            &Perimlen})
        line += Writerealcell(element(*v, size_t(i)));
      Put(line, true);
    }
    Put(std::string(cr2) + "Orvane Arrays", true);
    Put(Rule(86), true);
    Put("     Plot    STS    SPS    FFT  AutoC   xCrd   yCrd  User1  User2  User3  User4  User5  User7  User8  User9",
        true);
    Put(Rule(86), true);
    for (SInt32 i = 0; i <= n; ++i) {
      std::string line = Rj(i, 2);
      line += Writerealcell(element(Plotdata, size_t(i)));
      line += Writerealcell(i <= kMaxStsPoints ? Stsspec.s[i] : 0);
      // Element 1 is read, so the list must have at least two; with fewer, or past kMaxStsPoints,
      // the cell shows 0.
      line += Writerealcell(Spsspec.size() > 1 && i <= kMaxStsPoints ? Spsspec[1].s[i] : 0);
      line += Writerealcell(element(Fftplotdata, size_t(i)));
      line += Writerealcell(element(Acplotdata, size_t(i)));
      // The coordinates count from 1: row 0 has none.
      if (i == 0) {
        line += std::string(14, ' ');
      } else {
        line += Writerealcell(Xcoordinates[i - 1]);
        line += Writerealcell(Ycoordinates[i - 1]);
      }
      for (const auto* v : {&User1, &User2, &User3, &User4, &User5, &User7, &User8, &User9})
        line += Writerealcell(element(*v, size_t(i)));
      Put(line, true);
    }
  }
  Put(std::string(cr2) + "SPM Stack Info Array", true);
  Put(Rule(32), true);
  Put("   Title", true);
  Put(Rule(32), true);
  // An image without a stack has no slice records: the heading stands alone.
  const StackInfo* s = Info ? Info->StackInfo : nullptr;
  if (!s) return;
  for (int i = 1; i <= 10; ++i) Put(Rj(i, 2) + " " + diag::Str(s->SliceRecs[i].Title), true);
}

void Dumpbuffers() {
  Put(std::string(cr2) + "Orvane Buffers", true);
  Put(Rule(85), true);
  Put("       NumBuffer  div64K  mod64K  CharBuffer  StrBuffer", true);
  Put(Rule(85), true);
  for (int i = 0; i <= 20; ++i) {
    const SInt32 v = Numbufferentry(i);
    std::string line = Rj(i, 2) + "  " + Rj(v, 12) + Rj(Long12(v), 8) + Rj(Long34(v), 8);
    const UInt8 c = Charbuffer[i];
    // Each branch adds 14 characters so that the text after it lines up. Tab, return and line feed
    // are spelled out, because written raw they would break the row, and zero shows as blanks. The
    // letter A gives five blanks, the letter, 65 in six places and two blanks.
    switch (c) {
      case 9: line += "     tab" + Rj(c, 4) + "  "; break;
      case 13: line += "     cr " + Rj(c, 4) + "  "; break;
      case 10: line += "     lf " + Rj(c, 4) + "  "; break;
      case 0: line += std::string(8, ' ') + Rj(c, 4) + "  "; break;
      default: line += std::string(5, ' ') + char(c) + Rj(c, 6) + "  "; break;
    }
    // Entry 0 is not shown, so row 0 ends without a string. 46 characters come before this point,
    // so 38 more make 84 and stay within the rule of 85.
    if (i >= 1 && size_t(i) < Strbuffer.size()) line += diag::Str(Strbuffer[size_t(i)]).substr(0, 38);
    Put(line, true);
  }
  Put(std::string(cr2) + "Orvane Undo Buffers + Sizes", true);
  Put(Rule(32), true);
  // The distances are those of 64-bit addresses.
  const auto distance = [](const void* a, const void* b) {
    // The addresses are subtracted as integers, because C++ does not define the difference of
    // pointers into separate blocks. The result is signed: a second buffer that lies lower in
    // memory gives a negative distance.
    return SInt64(reinterpret_cast<std::uintptr_t>(b)) - SInt64(reinterpret_cast<std::uintptr_t>(a));
  };
  Put("BufferSize   = " + Rj(BufferSize, 8), true);
  Put("UndoMax      = " + Rj(UndoMax, 8), true);
  Put("Undo Buffer  = " + diag::Addr(Undobuf, 8) + Rj(distance(Undobuf, Clipbuf), 9), true);
  Put("Clip Buffer  = " + diag::Addr(Clipbuf, 8) + Rj(distance(Clipbuf, Undoroibuf), 9), true);
  Put("UndoRoi Buff = " + diag::Addr(Undoroibuf, 8), true);
}

void Dumpundo() {
  if (Undototal <= 0 || !Undorecptr) return;
  Put(std::string(cr2) + "Undo Buffer", true);
  Put("", true);
  const int n = std::min<int>(Undototal, kUndoRecCount);
  for (int k = 0; k < n; ++k) {
    const Undorec& u = Undorecptr[k];
    // Whole kilobytes, rounded down: 1536 bytes show as 1K and 1000 as 0K.
    Put(Rj(k, 2) + "  " + diag::Rjs(diag::Str(u.Name), 12) + " " + Rj(u.Size / 1024, 4) + "K" + Rj(u.ImageID, 6) +
            Rj(u.Slice, 4),
        true);
  }
}

void Dumpmacrokeys() {
  if (Nmacros <= 0) return;
  Put(std::string(cr2) + "Macro Keys", true);
  Put(Rule(32), true);
  const int n = std::min<int>(Nmacros, MaxMacros);
  for (int i = 1; i <= n; ++i) Put(Rj(i, 2) + "  " + std::string(1, Macrokey[i]), true);
}

void Dumpsortedlists() {
  const auto mark = [](UInt8 f) { return Diagflagmark(f != 0); };
  if (Numfilesinsortdir > 0) {
    Tempstr = Fullpathname(SortDirFSpec, true);
    Put(std::string(cr2) + "Alphanumeric File Sort in  " + diag::Str(Tempstr) + "  (" + std::to_string(Numfilesinsortdir) +
            " files)",
        true);
    Put(Rule(48), true);
    Put("    FileName              FileType  Invis  Alias", true);
    Put(Rule(48), true);
    const int n = std::min<int>({Numfilesinsortdir, 20, MaxSortDirRec});
    for (int i = 1; i <= n; ++i) {
      const Dirrec& d = Sortdirrec[size_t(i)];
      Put(Rj(i, 2) + "  " + Pad(diag::Str(Natostr(d.Fspec.name)), 24) + "  " + diag::Str(Ostypetostr(d.Ftype)) + "  " +
              mark(d.Isinvisible) + mark(d.Isalias),
          true);
    }
  }
  if (Numdirsindir > 0) {
    Tempstr = Fullpathname(DirDirFSpec, false);
    Put(std::string(cr2) + "Alphanumeric Folder Sort in  " + diag::Str(Tempstr) + "  (" + std::to_string(Numdirsindir) +
            " files)",
        true);
    Put(Rule(48), true);
    Put("    Folder Name", true);
    Put(Rule(48), true);
    const int n = std::min<int>({Numdirsindir, 20, kMaxDirDirRec});
    for (int i = 1; i <= n; ++i) Put(Rj(i, 2) + "  " + Pad(diag::Str(Natostr(Dirdirrec[size_t(i)].Fspec.name)), 24), true);
  }
}

namespace {

// The index is the format code, so the order is fixed and a new name goes at the end. Entry 0 has
// no name. The size 75 here and the 74s in Writeinstrumentformats must grow with the list.
const char* const kShortnames[75] = {
    nullptr,     "JEOLwinSem", "Omicron",   "Burleigh",   "VacGen",    "WATech",      "WATOPS2",   "OmSCALA",
    "DigNanoII", "DigNanoIII", "TopoMetrix", "ParkHDF",   "JEOLSEM",   "Gatan",       "ParkLIF",   "DME",
    "SPEChkl",   "TGA",        "RHKSM2",    "UBM",        "OxTOPS3",   "SMcamera",    "JEOLSPM",   "Wyko",
    "MolecZavo", "LEO",        "NoranGrey", "NoranTIFF",  "FITS",      "ZeissLSM",    "BMP",       "SBIG",
    "SPALEED",   "SPALEEDsp",  "Quesant",   "Philips",    "Klocke",    "LeicaTCS",    "PDSS",      "PDSF",
    "JEOLJSM",   "PhilipsAPD", "IPEMCP",    "Nanotec",    "BioRad",    "SDF",         "NTMDT",     "AVI",
    "JPK",       "DigNanoDemo", "NEF",      "Unisoku",    "Seiko",     "PEF",         "OmMatrix",  "SIF",
    "Nanonics",  "HIS",        "SPECS",     "RHKSM3",     "Nanonis",   "Asylum",      "NanoSurf",  "KVPcam",
    "SPMLab",    "LIF",        "THzSNOM",   "ZeissAxio",  "RHKSM4",    "STL",         "FTIR",      "JSM35c",
    "J7001F",    "Hysitron",   "Agilent"};

std::string lower(std::string s) {
  // Without the cast a character above 127 could be negative, which tolower does not accept.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// code must be 1 to 74: the null at 0 cannot be made into a string.
std::string formatRow(int code) { return Pad(kShortnames[code], 12) + Rj(code, 3); }

}  // namespace

void Writeinstrumentformats() {
  Put(std::string(cr2) + "ORV Manufacturers (chronological order)\r", true);
  for (int code = 1; code <= 74; ++code) Put(formatRow(code), true);
  Put(std::string(cr2) + "ORV Manufacturers (alphabetical order)\r", true);
  std::array<int, 74> order{};
  for (int k = 0; k < 74; ++k) order[size_t(k)] = k + 1;
  // Sorts the codes and leaves the name table alone, so each row still shows its own code. Both
  // sides are lowered because capitals come before small letters in the character set: AB would
  // stand before Aa.
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return lower(kShortnames[a]) < lower(kShortnames[b]); });
  for (int code : order) Put(formatRow(code), true);
  Put(std::string(cr2) + "SPM calibration files\r", true);
  // Starts at 0, unlike the lists above, and stops at whichever limit comes first. Slots without a
  // display name are skipped, but the number shown remains the slot's own.
  for (int k = 0; k <= 74 && k <= kMaxCalibFormats; ++k) {
    const Calibrec& c = Calibspmrec[k];
    if (c.Displayname.empty()) continue;
    Put(Rj(k, 2) + " " + Pad(diag::Str(c.Displayname), 12) + Diagflagmark(c.Calibrated), true);
  }
}

void Dumpwindowrects() {
  Put(std::string(cr2) + "Front Window Rect Sizes", true);
  Put(Rule(43), true);
  Put("              l    r    t    b       w    h", true);
  Put(Rule(43), true);
  const PicInfo* p = Info;
  const Rect zero{};
  Put(rectRow("PicRect   ", p ? p->PicRect : zero), true);
  Put(rectRow("SrcRect   ", p ? p->SrcRect : zero), true);
  Put(rectRow("wRect     ", p ? p->wRect : zero), true);
  Put(rectRow("RoiRect   ", p ? p->RoiRect : zero), true);
  Put(rectRow("RoiRgn    ", p ? boundsOf(p->RoiRgn) : zero), true);
  Put("", true);
  Put(rectRow("sSrcRect  ", p ? p->sSrcRect : zero), true);
  Put(rectRow("initwRect ", p ? p->initwRect : zero), true);
  Put(rectRow("SavewRect ", p ? p->SavewRect : zero), true);
  Put("", true);
  Rect content{}, structure{}, port{}, pixmap{}, visible{};
  if (p && p->Wptr) {
    WindowPtr w = p->Wptr;
    Getwindowrect(w, content);
    Getwindowstrucrect(w, structure);
    port = Getwinportrect(w);
    CGrafPtr wp = GetWindowPort(w);
    if (PixMapHandle pm = GetPortPixMap(wp); pm && *pm) pixmap = (**pm).bounds;
    if (Temprgn) {
      // The region call fills a region that already exists, hence the test of the shared Temprgn,
      // whose old contents are lost.
      GetPortVisibleRegion(wp, Temprgn);
      visible = Getrgnbbox(Temprgn);
    }
  }
  Put(rectRow("GetWinRect", content), true);
  Put(rectRow("StrucRect ", structure), true);
  Put("", true);
  Put(rectRow("PortRect  ", port), true);
  Put(rectRow("PixMapRect", pixmap), true);
  Put(rectRow("VisibRgn  ", visible), true);
  Put("", true);
  Put(rectRow("UnRoiRect ", UndoInfo ? UndoInfo->RoiRect : zero), true);
  Put(rectRow("UnRoiRgn  ", UndoInfo ? boundsOf(UndoInfo->RoiRgn) : zero), true);
  Put("", true);
  Put(rectRow("CBRoiRect ", ClipBufInfo ? ClipBufInfo->RoiRect : zero), true);
  Put(rectRow("CBRoiRgn  ", ClipBufInfo ? boundsOf(ClipBufInfo->RoiRgn) : zero), true);
  Put("", true);
}

void Dumpinfopointers() {
  Put(std::string(cr2) + "Window Info and wRef pointers", true);
  Put(Rule(43), true);
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    // Leaves TempInfo at the last picture found, and that is the record its row further down then
    // shows.
    TempInfo = p;
    Put(Pad(diag::Str(p->Title), 18) + diag::Addr(p, 8) + "  " + diag::Addr(p->Wptr, 8), true);
  }
  if (Npics > 0) Put("", true);
  const std::string blank(10, ' ');
  Put(Pad("Paste Con Dlog", 18) + blank + diag::Addr(Pastecondlog, 8), true);
  Put(Pad("Paste Con Win", 18) + blank + diag::Addr(Pasteconwin, 8), true);
  Put(Pad("Memory Display", 18) + blank + diag::Addr(Memdialog, 8), true);
  Put(std::string(cr2) + "Global Info pointers", true);
  Put(Rule(43), true);
  const auto row = [](const char* label, const void* p) { Put(Pad(label, 18) + diag::Addr(p, 8), true); };
  row("Info", Info);
  row("TempInfo", TempInfo);
  row("StackInfo", Info ? Info->StackInfo : nullptr);
  // TempStackInfo is an object and not a pointer, so this row is its address and never nil.
  row("TempStackInfo", &TempStackInfo);
  Put("", true);
  row("UndoInfo", UndoInfo);
  row("UndoRoiInfo", UndoRoiInfo);
  row("ClipBufInfo", ClipBufInfo);
  Put("", true);
  row("NoInfo", NoInfo);
  row("DummyInfo", DummyInfo);
  row("BlankFieldInfo", BlankFieldInfo);
  Put("", true);
  row("TextInfo", TextInfo);
  row("OrigInfo", OrigInfo);
  row("ZoomToInfo", ZoomToInfo);
  row("LineByLineInfo", LineByLineInfo);
  row("LastDenSliceInfo", LastDenSliceInfo);
  row("InfoAboutInfo", InfoAboutInfo);
  row("SessionLogInfo", SessionLogInfo);
  Put(std::string(cr2) + "Kestra Info pointers", true);
  Put(Rule(43), true);
  static const char* const links[6] = {"AzIncStack", "COIinfo", "MOIinfo", "PoleFigInfo", "cLUTinfo", "rLUTinfo"};
  // The names count from 0 and the links from 1: AzIncStack at k = 0 is link 1 and rLUTinfo at k =
  // 5 is link 6. When Info is null all six show nil.
  for (int k = 0; k < 6; ++k) row(links[k], Info ? Info->KestraLinks[k + 1] : nullptr);
}
