/*
 * Picks a parameter dump by the image's OrvFormat from one table, and writes the dumps for the WA
 * Technology, Wyko, Asylum and Leica formats. What a reader leaves in the shared line buffer is
 * copied by Keepparamlines and handed back by Savedparamsof, which refuses a record of another
 * format or file. The Wyko, Asylum and Leica dumps have their data in hand before they open a
 * window, so a refusal leaves no empty window behind. FileSpec, Strbuffer and Charbuffer are
 * shared globals: set them right before use and expect the next read to replace them.
 */
#include "spm/paramdump.h"

#include "astro/headerdump.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formattable.h"
#include "importers/gatan/gatan.h"
#include "importers/headertext/headertext.h"
#include "importers/rhksm4.h"
#include "importers/tiffinfo.h"
#include "fileio/tiff/tiffreader.h"
#include "platform/sound/sound.h"
#include "spm/dumpwindow.h"
#include "spm/spmparams.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// Volume, directory and name must all agree, as two folders can each hold a scan.001.
bool sameFile(const FSSpec& a, const FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name.view() == b.name.view();
}

using Dumproutine = void (*)();

struct Dumprow {
  SInt32 format;
  Dumproutine routine;
};

// Dorhksm4paramdump also runs with no image open, on a file just chosen, so its file is passed in
// FileSpec; this wrapper sets it for an open image.
void rhksm4() {
  // The file the image came from, whatever was opened since.
  FileSpec = Info->SourceFile;
  Dorhksm4paramdump();
}

// One routine per format with a dump of its own.
constexpr Dumprow kDumps[] = {
    {kFormatWatech, Dowatechdump},       {kFormatNanoscope2, Dodiparamdump},      {kFormatNanoscope3, Dodiparamdump},         {kFormatGatan, Dogatanparamdump},
    {kFormatWyko, Dowykoparamdump},   {kFormatLeicatcs, Doleicaparamdump},  {kFormatNanotec, Donanotecparamdump},   {kFormatHamamatsu, Dohistimestampdump},
    {kFormatAsylum, Doasylumparamdump}, {kFormatRhksm4, rhksm4},
    // The astronomical and planetary headers.
    {kFormatFits, Dofitsparamdump},   {kFormatSbig, Dosbigparamdump},   {kFormatPds, Dopdsparamdump},       {kFormatPdslabel, Dopdsparamdump},
};

// The menu command, the macro and Hasparamdump all decide by this lookup, so a new row in kDumps
// reaches all three.
Dumproutine dumpOf(SInt32 format) {
  for (const Dumprow& r : kDumps)
    if (r.format == format) return r.routine;
  return nullptr;
}

}  // namespace

std::shared_ptr<const Savedparams> Keepparamlines(SInt32 format, SInt32 first, SInt32 last) {
  auto s = std::make_shared<Savedparams>();
  s->format = format;
  s->source = FileSpec;
  last = std::min<SInt32>(last, kMaxStrbuffer);
  for (SInt32 i = std::max<SInt32>(first, 1); i <= last; ++i) s->lines.push_back(Strbuffer[size_t(i)]);
  return s;
}

// The result points into the record p holds, so don't use it after p has let go of that record.
const Savedparams* Savedparamsof(const PicInfo* p, SInt32 format) {
  if (!p || !p->Keptparams) return nullptr;
  const Savedparams& s = *p->Keptparams;
  return s.format == format && sameFile(s.source, p->SourceFile) ? &s : nullptr;
}

bool Hasparamdump(SInt32 format) { return dumpOf(format) != nullptr; }

void Doprintordumpparams() {
  if (Info == NoInfo) {
    Navservwintitle = "Choose an RHK SM4 File";
    SInt32 count = 0;
    const bool chosen = Navservchoosefiles(count) && count > 0;
    // Cleared before the test for a cancel, so that neither way out leaves this title behind for
    // the next chooser.
    Navservwintitle = "";
    if (!chosen) return;
    // However many files were chosen, the first alone is listed.
    FileSpec = Fspecarray[0];
    Dorhksm4paramdump();
    return;
  }
  if (Dumproutine dump = dumpOf(Info->OrvFormat)) dump();
  else Printspmparams(true);
}

void Paramdumpmacro() {
  if (Info == NoInfo) return;
  if (Dumproutine dump = dumpOf(Info->OrvFormat)) dump();
  else SysBeep(30);
}

// ---------------------------------------------------------------- WA Technology

void Dowatechdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  Dumpfont font;
  if (!Opendumpwindow(Str255(p->Title) + Str255(" parameters"), 300, 300)) return;
  // The constants the reader kept: FSD HVA, FSD DAC, head amplifier,
  // piezo X, piezo Z, ADC gain, FSD HVZ (zero where none were kept).
  double wa[7] = {0, 0, 0, 0, 0, 0, 0};
  // Values go by position, in the order listed above. A missing or short record leaves zeros, and
  // the image's own fields are still listed.
  if (const Savedparams* s = Savedparamsof(p, kFormatWatech))
    for (size_t i = 0; i < 7 && i < s->values.size(); ++i) wa[i] = s->values[i];
  auto line = [](const Str255& s) { Inserttext(s, true); };
  auto real = [](double v, SInt16 w, SInt16 d) { return Realtostring(v, w, d); };
  line(Str255("Filename : ") + Str255(Natostr(p->SourceFile.name)));
  line("");
  line(p->Instrument.Note);
  line("");
  line(Str255("Image size : ") + Long2str(p->ScanPoints) + Str255(" x ") + Long2str(p->ScanLines));
  const SInt16 sd = p->ScanSizeX > 100 ? 0 : 1;
  const double z = double(p->ZOffsetValue) * p->ZScaleFactor;
  // The larger the height, the fewer decimals: 250 gets none, 50 gets one, and 10 gets two because
  // the test is for more than 10.
  const SInt16 zd = z > 100 ? 0 : z > 10 ? 1 : 2;
  line(Str255("Image dims : ") + real(p->ScanSizeX, 1, sd) + Str255(" x ") + real(p->ScanSizeY, 1, sd) +
       Str255(" ") + Str255(p->XYUnit) + Str255(" x ") + real(z, 1, zd) + Str255(" ") + Str255(p->ZUnit));
  line("");
  // Cut by position: "12/05/98  10:35" gives "12/05/98" from the left and "10:35" from the right.
  const Str255 when(p->Instrument.Date);
  line(Str255("Date    : ") + Leftstr(when, 8));
  line(Str255("Time    : ") + Rightstr(when, 5));
  line("");
  line(Str255("Bias    : ") + real(p->Instrument.Bias, 6, 2) + Str255(" V"));
  line(Str255("Current : ") + real(p->Instrument.Current, 6, 2) + Str255(" nA"));
  line("");
  line(Str255("FSD HVA : ") + real(wa[0], 5, 1));
  // The printed order is not the stored one: index 6 comes second here and index 2 last.
  line(Str255("FSD HVZ : ") + real(wa[6], 5, 1));
  line(Str255("FSD DAC : ") + real(wa[1], 5, 1));
  line(Str255("Piezo X : ") + real(wa[3], 5, 1));
  line(Str255("Piezo Z : ") + real(wa[4], 5, 1));
  line(Str255("ADCgain : ") + real(wa[5], 5, 1));
  line(Str255("HeadAmp : ") + real(wa[2], 5, 1));
  line("");
  line(Str255("Max-Min : ") + Long2str(p->ZOffsetValue));
  Enddump(false);
}

// ---------------------------------------------------------------- Wyko, Asylum

namespace {

const char* const kOverwritten =
    "The parameters that were saved when this image loaded have been overwritten by a more recent image.";

}  // namespace

void Dowykoparamdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const Savedparams* s = Savedparamsof(p, kFormatWyko);
  if (!s) {
    Putmessage(kOverwritten);
    return;
  }
  const Str63 name = Natostr(p->SourceFile.name);
  Dumpfont font;
  if (!Opendumpwindow(Str255(p->Title) + Str255(" parameters"), 300, 550)) return;
  // The return inside the text makes the empty line below the file name.
  Inserttext(Str255("Filename : ") + Str255(name) + Str255("\r"), true);
  for (const Str255& l : s->lines) Inserttext(l, true);
  Enddump(false);
}

void Doasylumparamdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const Savedparams* s = Savedparamsof(p, kFormatAsylum);
  if (!s) {
    Putmessage(kOverwritten);
    return;
  }
  FileSpec = p->SourceFile;
  const Str63 name = Natostr(p->SourceFile.name);
  Dumpfont font;
  if (!Opendumpwindow(Str255(name) + Str255(" parameters"), 440, Dumpheight())) return;
  Inserttext(name, true);
  Inserttext("", true);
  for (const Str255& l : s->lines) {
    Inserttext(l, true);
    // Leaves at once, so a list that was stopped gets no closing line count.
    if (Dumpstopped()) return;
  }
  Inserttext("", true);
  Inserttext(Str255("End of parameters : ") + Long2str(SInt32(s->lines.size())) + Str255(" lines"), true);
  Inserttext("", true);
  Enddump(false);
}

// ---------------------------------------------------------------- Leica TCS

void Doleicaparamdump() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  FileSpec = p->SourceFile;
  const Str63 name = Natostr(p->SourceFile.name);
  // The directory walk of the open, quietly, for the offset of the
  // parameter block: the image's own record is left as it is.
  if (Tiffinstrumentcode(FileSpec) != 37 || Leicaparamoffset <= 0) {
    // The test above relies on its order: Tiffinstrumentcode makes the walk that sets
    // Leicaparamoffset, so the offset may be read only after it.
    Dumpreaderror("parameters", name);
    return;
  }
  std::vector<UInt8> block;
  if (!Readinstrumentbytes(FileSpec, Leicaparamoffset, 10240, "TCS image", block)) return;
  const SInt32 n = std::min<SInt32>(SInt32(block.size()), kCharbufferText);
  // The text goes in from index 1 with a zero on either side: 3 bytes fill 1 to 3, with zeros at 0
  // and 4. Charbuffer therefore needs two places beyond kCharbufferText, and the count passed on
  // below takes in the closing zero.
  std::fill(Charbuffer, Charbuffer + n + 2, UInt8(0));
  std::copy(block.begin(), block.begin() + n, Charbuffer + 1);
  Numbytes = n;
  Paramfspec = FileSpec;
  Convertcharstostrs(n + 1);
  if (Numstrings <= 0) return;
  Dumpfont font;
  if (!Opendumpwindow(Str255(name) + Str255(" parameters"), 440, Dumpheight())) return;
  Inserttext(name, true);
  Inserttext("", true);
  for (SInt32 i = 1; i <= std::min<SInt32>(Numstrings, kMaxStrbuffer); ++i) Inserttext(Strbuffer[size_t(i)], true);
  Inserttext("", true);
  Enddump(false);
}
