/*
 * Lists the preferences as rows of a label and a value. Dumpprefstotext opens a text window and
 * walks kRows, where an entry starting with # is a heading, an empty one a blank line, and the
 * rest go to writeRow. That function first handles the labels that need special treatment, then
 * those whose setting has another name, and last looks the label up as the setting's own name.
 * Values come from memory through Prefsettingvalue, and the Prefrow functions lay them out in
 * equal columns.
 */
#include "diagnostics/prefsdump.h"

#include <cctype>
#include <cstring>

#include "base/keys.h"
#include "base/prompts.h"
#include "base/textservices.h"
#include "diagnostics/dump.h"
#include "diagnostics/format.h"
#include "display/picinfo.h"
#include "measure/presets.h"
#include "platform/system/system.h"
#include "platform/textedit/textedit.h"
#include "shell/prefs.h"
#include "state/init.h"
#include "text/textwindows.h"

using diag::Put;

namespace {

#include "diagnostics/prefrows.inc"


std::string label22(const std::string& label) {
  std::string s = label.substr(0, 22);
  s.resize(22, ' ');
  return s;
}

void row(const std::string& text) { Put(text, true); }

void marker(const std::string& text) { row(std::string(2, diag::kCr) + text + diag::kCr + diag::Rule(32)); }

// A row of the value the setting holds, in the writer of its kind; a
// setting the program does not hold yet has no row.
void settingRow(const std::string& label, const std::string& name) {
  Prefvalue v;
  if (!Prefsettingvalue(name, v)) return;
  switch (v.kind) {
    case Prefvalue::Bool: row(Prefrowbool(v.b, label)); break;
    case Prefvalue::Int: row(Prefrowint(v.i, label)); break;
    case Prefvalue::Real: row(Prefrowreal(v.r, label)); break;
    case Prefvalue::String: row(Prefrowstr(v.s, label)); break;
    default: break;
  }
}

// An array of the record shown element by element from its first index.
void arrayRows(const std::string& prefix, const std::string& name, int first, int last) {
  Prefvalue v;
  if (!Prefsettingvalue(name, v) || v.kind != Prefvalue::Ints) return;
  for (int k = first; k <= last; ++k) {
    // The list counts from 0 while the label counts from first: for ComSequence, 7 to 18, element
    // 0 is shown as [7] and element 11 as [18]. A shorter list ends the rows early.
    const size_t at = size_t(k - first);
    if (at >= v.list.size()) break;
    row(Prefrowint(v.list[at], prefix + std::to_string(k) + "]"));
  }
}

void presetRows() {
  for (int k = 1; k <= MaxPresets; ++k) {
    const Presetrec& p = Presetscale[k];
    // Unused presets are skipped but the numbers are kept: with only 2 and 5 valid, the headings
    // read Preset Scale 2 and Preset Scale 5.
    if (!p.PSvalid) continue;
    row("Preset Scale " + std::to_string(k));
    row(Prefrowreal(p.PSvalue, "  PSvalue"));
    row(Prefrowstr(std::string(p.PSunit.view()), "  PSunit"));
    row(Prefrowstr(std::string(p.PStext.view()), "  PStext"));
    row(Prefrowbool(p.PSvalid, "  PSvalid"));
  }
}

void writeRow(const std::string& label) {
  // Falls back to NoInfo when Info is null; p is still tested before each use in case both are
  // null.
  const PicInfo* p = Info ? Info : NoInfo;
  // The rows whose label is not the name of their setting.
  static const struct {
    const char* label;
    const char* name;
  } renamed[] = {{"sLUTtop = ctop", "Ctop"},         {"sLUTleft = cleft", "Cleft"},
                 {"sToolsTop = ttop", "Ttop"},       {"sToolsLeft = tleft", "Tleft"},
                 {"sMapTop = gmtop", "Gmtop"},       {"sMapLeft = gmleft", "Gmleft"},
                 {"sInfoTop = rtop", "Rtop"},        {"sInfoLeft = rleft", "Rleft"},
                 {"sInfoBottom = rbottom", "Rbottom"}, {"sInfoRight = rright", "Rright"},
                 {"sMainTop = PicBaseTop", "Picbasetop"}, {"sMainLeft = PicBaseLeft", "Picbaseleft"}};
  if (label == "Version") return row(Prefrowint(kPrefsVersion, label));
  if (label == "LUTMode *") return row(Prefrowint(p ? p->LutMode : 0, label));
  if (label == "ColorTable *") return row(Prefrowint(p ? p->ColorTableID : 0, label));
  if (label == "InvertedColorTable") return row(Prefrowbool(p && p->InvertedColorTable, label));
  if (label == "TextCreator") {
    std::string code(4, ' ');
    // Takes the high byte first: 0x54455854 is shifted by 24, 16, 8 and 0 and gives TEXT.
    for (int k = 0; k < 4; ++k) code[size_t(k)] = char(TextCreator >> (24 - 8 * k));
    return row(Prefrowstr(code, label));
  }
  if (label == "Preset Scale ") return presetRows();
  // presetRows writes these under each valid preset, so their own entries in kRows add nothing.
  if (label == "  PSvalue" || label == "  PSunit" || label == "  PStext" || label == "  PSvalid") return;
  if (label == "ComSequence[") return arrayRows(label, "Comsequence", 7, 18);
  if (label == "MultiImage[") return arrayRows(label, "MultiImage", 29, 31);
  if (label == "KestraInputSeq[") return arrayRows(label, "Kestrainputseq", 13, 18);
  if (label == "ReconMatrix[") {
    Prefvalue v;
    if (!Prefsettingvalue("Reconmatrix", v) || v.kind != Prefvalue::Ints || v.list.size() < 4) return;
    // Row by row from a flat list: [2, 1] is element (2 - 1) * 2 + 1 - 1 = 2.
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b)
        row(Prefrowint(v.list[size_t((a - 1) * 2 + b - 1)], label + std::to_string(a) + ", " + std::to_string(b) + "]"));
    return;
  }
  if (label == "LEEDexpCreator") {
    Prefvalue v;
    if (Prefsettingvalue(label, v) && v.kind == Prefvalue::Int) row(Prefrowstr(std::to_string(v.i), label));
    return;
  }
  if (label == "SeqGrabFileType") {
    Prefvalue v;
    if (!Prefsettingvalue(label, v) || v.kind != Prefvalue::Int) return;
    std::string code(4, ' ');
    for (int k = 0; k < 4; ++k) code[size_t(k)] = char(UInt32(v.i) >> (24 - 8 * k));
    return row(Prefrowstr(code, label));
  }
  for (const auto& r : renamed)
    if (label == r.label) return settingRow(label, r.name);
  std::string name = label;
  // A trailing star belongs to the label only; the row keeps it, but the setting is looked up
  // without it.
  if (name.size() > 2 && name.compare(name.size() - 2, 2, " *") == 0) name.resize(name.size() - 2);
  settingRow(label, name);
}

}  // namespace

std::string Prefrowbool(bool value, const std::string& label) { return label22(label) + std::string(9, ' ') + (value ? "T" : "F"); }
// A value of more than ten digits is written whole and makes the row longer.
std::string Prefrowint(SInt64 value, const std::string& label) { return label22(label) + diag::Rj(value, 10); }
std::string Prefrowreal(double value, const std::string& label) { return label22(label) + diag::Rjr(value, 10, 2); }
std::string Prefrowstr(const std::string& value, const std::string& label) {
  // Cut as well as padded, since Rjs would write a longer text whole and widen the row.
  return label22(label) + diag::Rjs(value.substr(0, 10), 10);
}

void Dumpprefstotext() {
  OptionKeyWasDown = false;
  const SInt16 font = CurrentFontID, size = CurrentSize;
  CurrentSize = 9;
  // Monaco gives each character the same width, which the columns depend on. Both globals are put
  // back on either way out.
  CurrentFontID = Monaco;
  if (!Makenewtextwindow("ORV Preferences Dump", 550, 400)) {
    CurrentFontID = font;
    CurrentSize = size;
    return;
  }
  diag::Beginlisting();
  UInt32 now = 0;
  GetDateTime(&now);
  Str255 date, shortDate, longDate, time;
  Getdatestring(now, 2, date);
  Datetimestrsat(now, shortDate, longDate, time);
  Put("", true);
  Put("Orvane Preferences     " + diag::Str(date) + " " + diag::Str(time), true);
  Put("=====================", true);
  for (const char* r : kRows) {
    const std::string label = r;
    if (!label.empty() && label[0] == '#') marker(label.substr(1));
    else if (label.empty()) Put("", true);
    else writeRow(label);
  }
  Put(std::string(1, diag::kCr) + "End", true);
  diag::Endlisting();
  // Done after the last write: the insertion point goes to the top and the finished listing counts
  // as unchanged.
  if (TextInfo && TextInfo->hTE) {
    TESetSelect(0, 0, TextInfo->hTE);
    TextInfo->Changed = false;
  }
  CurrentFontID = font;
  CurrentSize = size;
}
