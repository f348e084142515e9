/*
 * Builds the start-up state of the specialised modules in one pass through Initorv. It fills the
 * spare record, calibrates it by making it the current image for a moment, and then restores the
 * globals that step may touch. After that it expands the constant tables above into Spmmanrec and
 * the contents tables, the latter through Parsecontentscolumn. If the spare record cannot be
 * allocated, the later steps do not run.
 */
#include "shell/modules.h"

#include <new>

#include "astro/astro.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "platform/quickdraw/quickdraw.h"
#include "spm/spmservices.h"
#include "text/logcontext.h"

namespace {

// Format code: the maker's pop-up item and its own dialog items (0, 0: none).
struct Makerrow {
  SInt16 code, item, first, last;
};
// Rows may share values: codes 43 and 62 both select pop-up item 14, but only 43 has a dialog
// item, and codes 5, 15 and 18 share items 66 to 71. A code must be a valid index into Spmmanrec.
constexpr Makerrow kMakerrows[] = {
    {0, 1, 0, 0},       {2, 16, 55, 65},   {3, 4, 72, 72},    {5, 27, 66, 71},   {7, 17, 103, 107},
    {9, 5, 43, 54},     {10, 25, 82, 82},  {11, 20, 79, 79},  {15, 6, 66, 71},   {18, 22, 66, 71},
    {20, 19, 78, 78},   {22, 7, 74, 74},   {24, 10, 76, 76},  {34, 21, 80, 80},  {36, 9, 75, 75},
    {43, 14, 83, 83},   {46, 15, 84, 91},  {48, 8, 92, 93},   {51, 26, 97, 97},  {52, 23, 96, 96},
    {54, 18, 103, 105}, {55, 11, 94, 94},  {56, 12, 98, 98},  {58, 24, 99, 99},  {60, 13, 100, 101},
    {61, 3, 102, 102},  {62, 14, 0, 0},
};

const char* const kHelpcolumns[kContentsColumns] = {
    " 6  6  6  6  6  0  7  7  7  7  0  7  7  7  8  8  8  8 xx",
    " 9  9 11 11 11 11  0 12 12 12 12 13 13 14 14 xx",
    "14 14 14 15 15 16 16 16 16 16 16  0 17 17 17 17 17 xx",
    "18 18 18 18 18 19 19 20 20  0 21 21 21 22 22 22 22 22 xx",
    "23 23 24 27 28 29 32 33 35 37 39 39  0 40 40 40 xx",
    "41 41 41 41 42 42 43  0 44 44 45 46 48 49 xx",
};
const char* const kMacrocolumns[kContentsColumns] = {
    " 4  4  4  0  5  5  5  5  5  0  6  6  6  6  6  0  7  7  7  8  8  8 xx",
    " 9  9  9 10 10 11 11  0 12 12 12 13 13 14  0 14 14  0 15 15 15 15 xx",
    "16 16 16 16  0 17 17  0 17 17  0 18 18 18 18 18 19 19 19 19 20 xx",
    "21 21 21 21  0 22 22 22 23 23 23 24 24 24 24 24 xx",
    "25 25 25 25  0 26 26 26 26 26 26  0 27 27 xx",
    "28 28 28 28 29 29 30 31 31 32 32 33 33 33 33  0 35 35  0 36 xx",
};

// Inclusive, and below kContentsLines, so a text without "xx" cannot write past the column.
constexpr int kLastParsedLine = 30;

void fillDummy(PicInfo* d) {
  // The clone comes first, so that the values set below replace those taken from NoInfo.
  Cloneinfo(NoInfo, d);
  d->Title = "<< none >>";
  d->SourceFile = Emptyfspec;
  d->ScanPoints = 400;
  d->ScanLines = 400;
  d->ScanSizeX = 20.0f;
  d->ScanSizeY = 20.0f;
  // 20 nm over 400 points is 0.05 nm a point.
  d->ScanStepX = 20.0f / 400;
  d->ScanStepY = 20.0f / 400;
  d->XYUnit = "nm";
  d->ZUnit = "nm";
  d->OrvFormat = 75;
  d->Instrument.ImageData = "Image";
  d->Instrument.OperatingMode = "Tapping";
  d->Instrument.AFMMode = "AFM";
  d->Instrument.DataType = "Height";
  d->HeightLabel = "Height";
  d->Instrument.Date = "31/12/99  11:59";
  d->FileComment = "Comment for dummy image";
  // Example acquisition values for the sample comments.
  d->Instrument.TimePerPoint = 10;
  d->Instrument.Feedback = 10;
  d->ReaderFactors[0] = 1.0f;
  d->ReaderFactors[1] = 1.0f;
  d->ZScaleFactor = 0.01f;
  d->ReaderInt1 = 99;
  d->ReaderParams[0] = 999;
  d->Instrument.Value = 9.99f;
  for (SInt16& p : d->PlotPrecision) p = 2;
}

}  // namespace

// Only lines with a readable field are written; the others keep what the caller left there, so the
// caller clears the table first.
void Parsecontentscolumn(const Str255& text, SInt16 (&column)[kContentsLines]) {
  const std::string s = text.str();
  for (int line = 3; line <= kLastParsedLine; ++line) {
    const size_t at = size_t(3 * (line - 3));
    if (at + 2 > s.size()) return;
    const std::string field = s.substr(at, 2);
    if (field == "xx") return;
    int v = 0;
    bool any = false;
    for (char c : field) {
      if (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        any = true;
      } else if (c != ' ') {
        return;  // not a number field: the column ends here
      }
    }
    // A field of two blanks counts as 0 and does not end the column.
    column[line] = SInt16(any ? v : 0);
  }
}

void Initorv() {
  const RGBColor darkBlue{0, 0, 6553};
  HiliteColor(&darkBlue);
  // Made once; a second start-up in one process reuses it.
  if (!DummyInfo) DummyInfo = new (std::nothrow) PicInfo;
  if (!DummyInfo) {
    Putmessage("Error initialising Orvane.");
    return;
  }
  fillDummy(DummyInfo);
  // Set before the precisions are saved below, so the 3 is what is put back after the calibration.
  Precz = 3;
  // The spare record was not loaded: the after-load steps of the calibration
  // must not change the display precisions or the file last opened, nor give
  // it a compensation it never had.
  const SInt16 precx = Precx, precy = Precy, precz = Precz;
  const FSSpec lastFile = FileSpec;
  // Doxyzcalib takes no argument and works on the current image, hence the brief switch of Info.
  Info = DummyInfo;
  Doxyzcalib();
  Info = NoInfo;
  DummyInfo->Title = "<< none >>";
  DummyInfo->CompType = 0;
  Precx = precx;
  Precy = precy;
  Precz = precz;
  FileSpec = lastFile;
  // The calibration table is the current image's: the template's again.
  Generatevalues();

  // Cleared first, so that a code without a row reads as item 0 with no dialog items.
  for (Spmmanentry& e : Spmmanrec) e = Spmmanentry{};
  for (const Makerrow& r : kMakerrows) Spmmanrec[r.code] = Spmmanentry{r.item, r.first, r.last};
  Mindlogitem = 43;
  Maxdlogitem = 107;

  for (auto& col : Helpcontents)
    for (SInt16& v : col) v = 0;
  for (auto& col : Macrocontents)
    for (SInt16& v : col) v = 0;
  Helpcontents[0][0] = Helpcontents[0][1] = 4;
  Macrocontents[0][0] = Macrocontents[0][1] = 2;
  for (int c = 0; c < kContentsColumns; ++c) {
    Helpconstr[c] = kHelpcolumns[c];
    Parsecontentscolumn(Helpconstr[c], Helpcontents[c]);
    Macroconstr[c] = kMacrocolumns[c];
    Parsecontentscolumn(Macroconstr[c], Macrocontents[c]);
  }

  Initastroprocvars();
}
