/*
 * Turns the parameters stored with a scanning-probe image into text, for a dialog about one image
 * and for a text table with one row per image. Spmparamsdialogtexts builds the dialog's texts
 * without touching the dialog; Displayspmparams copies them in and stores an edited comment back
 * in the image. Printspmparams opens the table window and fills it from Spmparamsrow, either for
 * the current image or for files it opens in turn. Both outputs take the comment from Spmcomment.
 * The code works through globals such as Info and TextInfo, so these must be set before the calls
 * that rely on them.
 */
#include "spm/spmparams.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "fileio/identify/formattable.h"
#include "display/closing.h"
#include "base/companion.h"
#include "base/dialogs.h"
#include "base/filetypes.h"
#include "state/activity.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/filecommands.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "plots/spectra.h"
#include "text/logcontext.h"
#include "text/print.h"
#include "text/textwindows.h"

namespace {

constexpr const char* kEmDash = "\xD1";
constexpr const char* kSpacedDash = "  \xD1";
constexpr const char* kEnDash = " \xD0";
constexpr const char* kKeep = "=";
constexpr std::string_view kNoComment = "<< none >>";

std::string decimal(double v, int decimals) { return Realtostring(v, 1, SInt16(decimals)).str(); }

bool listed(SInt32 f, std::initializer_list<SInt32> codes) {
  return std::find(codes.begin(), codes.end(), f) != codes.end();
}

// Cuts as well as pads: a title of 20 characters loses its last 4 in a field of 16, which keeps
// the later columns in place.
std::string fixed(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Pads on the left but never cuts, so 512 in a field of 5 gets two leading spaces, while a longer
// number pushes the rest of the row to the right.
std::string rightIn(const std::string& s, size_t n) { return s.size() >= n ? s : std::string(n - s.size(), ' ') + s; }

}  // namespace

Str255 Spmcomment(const PicInfo* p) {
  // The placeholder text counts as no comment, just as an empty one does, so in both cases the
  // instrument's note is used.
  const bool own = !p->FileComment.empty() && p->FileComment.view() != kNoComment;
  return own ? p->FileComment : p->Instrument.Note;
}

Spmparamtexts Spmparamsdialogtexts(const PicInfo* p) {
  Spmparamtexts t;
  auto& it = t.item;
  // Every item starts as "=", which the dialog loop skips. An empty string is different: it is
  // written and blanks the item.
  for (auto& s : it) s = std::string(kKeep);
  const SInt32 f = p->OrvFormat;
  const SInt16 kind = p->ImageClass;
  const Instrumentinfo& in = p->Instrument;
  const std::string name(Natostr(p->SourceFile.name).view());
  const std::string comment(Spmcomment(p).view());
  const std::string xy(p->XYUnit.view()), z(p->ZUnit.view());

  it[3] = name == comment ? "" : name;
  it[5] = kEnDash;
  if (listed(f, {kFormatOmicron, kFormatNanoscope3, kFormatParkhdf, kFormatGatan, kFormatRhksm2, kFormatMolecular, kFormatJpk}) && !in.ScanNumber.empty()) it[5] = in.ScanNumber.str();
  it[6] = in.Date.str();
  it[7] = comment;
  it[23] = it[24] = xy;
  // Kind 3 is tested first, so its plain "Z" label wins even when the units differ. Where the
  // units move into the axis labels, items 23 and 24 are blanked so that they do not appear twice;
  // with equal units the dialog's own labels stay.
  if (kind == 3) {
    it[11] = "X / " + xy;
    it[12] = "Y / " + xy;
    it[13] = "Z";
    it[23] = it[24] = "";
  } else if (z != xy) {
    it[11] = "X / " + xy;
    it[12] = "Y / " + xy;
    it[13] = "Z / " + z;
    it[23] = it[24] = "";
  }
  if (kind == 3) {
    it[47] = "Primary V";
    it[48] = "Primary I";
    it[59] = "kV";
    it[61] = "ms";
  }
  // X alone decides the decimals for both sizes, so the pair is shown alike: an X of 24 gives one
  // decimal to both, an X of 25 none. The pixel steps below follow the same rule.
  const int sizeDecimals = p->ScanSizeX < 25 ? 1 : 0;
  it[14] = decimal(p->ScanSizeX, sizeDecimals);
  it[15] = decimal(p->ScanSizeY, sizeDecimals);
  // The sign is dropped before the decimals are chosen: an offset of -30 with a factor of 0.5
  // gives 15, shown with one decimal; 6 would get two and 50 none.
  const double range = std::fabs(double(p->ZOffsetValue) * p->ZScaleFactor);
  it[16] = decimal(range, range < 10 ? 2 : range < 50 ? 1 : 0);
  const int pixelDecimals = p->ScanStepX < 1 ? 2 : 1;
  it[17] = decimal(p->ScanStepX, pixelDecimals);
  it[18] = decimal(p->ScanStepY, pixelDecimals);
  it[19] = decimal(std::fabs(p->ZScaleFactor), 3);
  it[20] = std::to_string(p->ScanPoints);
  it[21] = std::to_string(p->ScanLines);
  it[22] = std::to_string(p->ZOffsetValue);
  // The records keep none of the five further Omicron values: only the
  // height scale can be shown.
  for (int i = 31; i <= 36; ++i) it[i] = std::string(kEmDash);
  if (f == kFormatOmicron) {
    // Must follow the loop above, which fills item 36 with a dash. A factor of 0.02 shows as 20
    // when Z is in nm, and as 2 when the unit is neither of the two tested.
    double scale = double(p->ZScaleFactor) * 100;
    if (z == "nm") scale = double(p->ZScaleFactor) * 1000;
    else if (z == "\xB5m") scale = double(p->ZScaleFactor) * 1000000;
    it[36] = decimal(scale, 3);
  }
  const Stsrecord* sts = p->Sts.get();
  // The flags alone are not enough: the record pointer may be null, and then the dashes are shown.
  if ((p->hasSTS || p->hasSPS) && sts) {
    it[44] = decimal(sts->startv, 1);
    it[45] = decimal(sts->endv, 1);
    it[46] = decimal(std::fabs(sts->xstep), 2);
  } else {
    it[44] = it[45] = it[46] = kEmDash;
  }
  it[53] = decimal(in.Bias, 2);
  it[54] = decimal(in.Current, 2);
  if (kind == 4) it[53] = it[54] = kSpacedDash;
  it[58] = kind == 4 || kind == 6 ? decimal(in.Value, 2) : kSpacedDash;

  // The first timing row: a scan rate for three formats, else the time per point.
  if (f == kFormatParkhfs) {
    it[49] = "Scan Rate";
    it[55] = decimal(in.TimePerPoint / 100.0, 2);
    it[61] = "Hz";
  } else if (f == kFormatTopometrix) {
    it[49] = "Scan Rate";
    it[55] = decimal(in.TimePerPoint / 10.0, 1);
    it[61] = "";  // the record keeps no rate unit for these files
  } else if (f == kFormatSif) {
    it[49] = "Scan Rate";
    it[55] = decimal(in.TimePerPoint / 10.0, 1);
    it[61] = "\x81/s";
  } else {
    it[49] = "Time/point";
    it[55] = in.TimePerPoint > 0 ? std::to_string(in.TimePerPoint) : kSpacedDash;
    it[61] = kind == 3 ? "ms" : "\xB5s";
  }
  // Has to come after the chain, whose last branch has already given this format a unit for the
  // time per point.
  if (f == kFormatSbig) it[61] = "sec";
  if (f == kFormatOmicronscala) {
    it[50] = "Scan Rate";
    it[62] = "nm/s";
  } else if (f == kFormatJpk) {
    it[50] = "Scan Rate";
    it[62] = "Hz";
  }
  const double scanTime = in.ScanRate;
  if (listed(f, {kFormatOmicron, kFormatOmicronscala, kFormatNanoscope2, kFormatNanoscope3, kFormatTopometrix, kFormatParkhdf, kFormatRhksm2, kFormatTopsystem3, kFormatJeolspm, kFormatSbig, kFormatQuesant, kFormatNanotec, kFormatUnisoku, kFormatSif, kFormatNanonics, kFormatSpecs, kFormatNanonis, kFormatNanosurf})) {
    it[56] = scanTime > 0 ? std::to_string(Roundaway64(scanTime)) : kSpacedDash;
    // An angle at or beyond 99.9 either way is shown as a dash instead of a number.
    it[57] = in.Rotation > -99.9 && in.Rotation < 99.9 ? std::to_string(Roundaway64(in.Rotation)) : kSpacedDash;
  } else if (f == kFormatJpk) {
    // The record keeps a JPK image's line rate itself.
    it[56] = scanTime > 0 ? decimal(scanTime, 2) : kSpacedDash;
    it[57] = std::to_string(Roundaway64(in.Rotation));
  } else if (f == kFormatAgilent) {
    // Replaces the text from the last timing branch, so a time of zero shows as "0" here and not
    // as a dash.
    it[55] = std::to_string(in.TimePerPoint);
    it[56] = kSpacedDash;
    it[57] = std::to_string(Roundaway64(in.Rotation));
  } else {
    it[56] = it[57] = kSpacedDash;
  }
  // Kept last because it overrides the height range, scale and offset texts filled in above.
  if (p->DensityFunction == 10) it[16] = it[19] = it[22] = kSpacedDash;
  t.hide72 = UseORVdlogs || Macosx;
  return t;
}

void Displayspmparams() {
  WindowPtr w = Activewindow();
  if (!w || GetWindowKind(w) != kImageWindowKind) return;
  PicInfo* p = Getinfoforwin(w);
  if (!p || p == NoInfo || p->ImageClass > 6) return;
  Info = p;
  const Spmparamtexts t = Spmparamsdialogtexts(p);
  Displaydialog(kSpmParamsDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  for (SInt16 i = 2; i <= 73; ++i)
    if (t.item[i] != kKeep) Setnmdlogtext(d, i, Str255(t.item[i]));
  HideDialogItem(d, t.hide72 ? 72 : 73);
  SelectDialogItemText(d, kSpmParamsComment, 0, 32767);
  // The comment becomes the image's own once the user has changed it.
  const Str255 shown(t.item[kSpmParamsComment]);
  bool edited = false;
  auto keepComment = [&] {
    const Str255 text = Getnmdlogstr(d, kSpmParamsComment);
    // Once set, the flag stays set: typing the original text back still stores it in the image. An
    // untouched comment leaves FileComment alone, and a cleared one makes Spmcomment fall back to
    // the note.
    edited = edited || text.view() != shown.view();
    if (edited) p->FileComment = text;
  };
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == kSpmParamsComment) keepComment();
    else if (Itemhit == 72 || Itemhit == 73) Playsound(1901);
  } while (Itemhit != 1);
  // Reads the field once more, for a change that arrived without a hit on the comment item.
  keepComment();
  Dismissdialog();
}

Str255 Spmparamsrow(const PicInfo* p) {
  const Instrumentinfo& in = p->Instrument;
  // The field widths in this function have to agree with the column titles in kTableHeader; change
  // them together.
  std::string row = fixed(std::string(p->Title.view()), 16);
  row += Realtostring(p->ScanSizeX, 7, 1).str();
  row += rightIn(std::to_string(p->ScanPoints), 5);
  row += Realtostring(double(p->ZOffsetValue) * p->ZScaleFactor, 6, 1).str();
  row += Realtostring(in.Bias, 6, 2).str();
  row += Realtostring(in.Current, 6, 2).str();
  row += p->Sts && p->Sts->points > 2 ? "  Y" : "  N";
  const std::string when(in.Date.view());
  std::string date = when, time(5, ' ');
  // Two spaces separate date and time: "12.03.98  14:05" gives "12.03.98 " and "14:05". Without
  // them the whole text is taken as the date, cut to 9 characters, and the time stays blank.
  if (const size_t two = when.find("  "); two != std::string::npos) {
    date = when.substr(0, two + 1);
    time = when.substr(two + 2);
  }
  row += "  " + fixed(date, 9) + " " + fixed(time, 5);
  row += "  " + std::string(Spmcomment(p).view().substr(0, 48));
  return Str255(row);
}

namespace {

constexpr const char* kTableHeader =
    "FileName            X    pix   Z      V     I  STS   Date    Time   Comment";

// The image windows open now.
std::set<WindowPtr> imageWindows() {
  std::set<WindowPtr> out;
  for (SInt16 i = 1; i <= Npics; ++i) out.insert(Picwindow[i]);
  return out;
}

void insertRow(Textinforec* table, const PicInfo* p) {
  // Inserttext is given no window, so the table is made the current text before each row, whatever
  // opening an image did to TextInfo.
  TextInfo = table;
  Inserttext(Spmparamsrow(p), true);
}

// The windows opened for the listing close again: without a question while
// they hold only what their file holds, with the save question otherwise.
// Windows that were open before are never touched.
void listOpened(Textinforec* table, const std::set<WindowPtr>& before) {
  for (SInt16 i = 1; i <= Npics;) {
    WindowPtr w = Picwindow[i];
    PicInfo* p = Getinfoforwin(w);
    if (before.count(w) || !p || p == NoInfo) {
      ++i;
      continue;
    }
    // The row is written while the image is still open, since p must not be used once its window
    // is closed.
    insertRow(table, p);
    // A drop in Npics shows that the window really closed; i then stays put, because the next
    // window has moved into this slot. An unchanged count means it stayed open, and i must advance
    // or the loop would list it again.
    const SInt16 n = Npics;
    if (p->Changes) Closeawindow(w);
    else Getridofwindow(p);
    if (Npics == n) {
      // Kept at the user's word: it comes onto the screen.
      MoveWindow(w, Picbaseleft, Picbasetop, false);
      ShowWindow(w);
      ++i;
    }
  }
}

}  // namespace

void Printspmparams(bool current) {
  if (current && (Info == NoInfo || Isnotimage())) return;
  const SInt16 font = CurrentFontID, size = CurrentSize;
  const Style style = Currentstyle;
  // Puts the font, size and style back on every way out, including the early returns below.
  struct Restore {
    SInt16 font, size;
    Style style;
    ~Restore() {
      CurrentFontID = font;
      CurrentSize = size;
      Currentstyle = style;
    }
  } restore{font, size, style};
  Currentstyle = normal;
  CurrentSize = 9;
  CurrentFontID = Monaco;
  Textinforec* before = TextInfo;
  // The comparison with the earlier TextInfo keeps the table from being written into a text window
  // that was already there.
  if (!Makenewtextwindow("SPM Parameters", 550, 400) || !TextInfo || TextInfo == before) return;
  Textinforec* table = TextInfo;
  Inserttext(kTableHeader, true);
  Inserttext(Str255(std::string(87, '\xD1')), true);
  if (current) {
    insertRow(table, Info);
  } else {
    SInt32 count = 0;
    if (!Navservopenfiles(count)) return;
    // A local copy, with the count held within the array's bounds, so the loop does not depend on
    // the global list while files are being opened.
    const std::vector<FSSpec> files(Fspecarray, Fspecarray + std::clamp<SInt32>(count, 0, kMaxSelectedFiles));
    for (const FSSpec& spec : files) {
      FileSpec = spec;
      if (!Fileisimage(spec, Getfiletype(spec))) continue;
      // Taken afresh for each file: a window the user kept from an earlier file then counts as
      // already open and is not listed twice.
      const std::set<WindowPtr> open = imageWindows();
      Browsing = ORVwindow = true;
      Doopen(spec);
      // Both flags are cleared before listOpened, which may put the save question to the user.
      Browsing = ORVwindow = false;
      listOpened(table, open);
    }
  }
  TextInfo = table;
  if (table->Wptr) {
    SelectWindow(table->Wptr);
    SetPort(GetWindowPort(table->Wptr));
  }
  if (current) {
    Findwhattoprint();
    Print(true);
  }
}
