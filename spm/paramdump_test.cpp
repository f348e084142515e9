// The parameters of scanning-probe images, as a user reaches them: files
// of each format opened through File > Open, then SPM > Parameters >
// Display Parameters (or Command-Option-D), Dump All Parameters / List All
// Time Stamps / Print Parameters, and Print SPM Parameters. Each dump's
// lines are held against what the generator wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "display/stackinfo.h"
#include "importers/testing/asylumgen.h"
#include "importers/testing/hisgen.h"
#include "importers/testing/insttiffgen.h"
#include "importers/testing/nanoscopegen.h"
#include "importers/testing/nanotecgen.h"
#include "importers/testing/topometrixgen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/watechgen.h"
#include "importers/testing/wykogen.h"
#include "measure/plotexport.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "spm/paramdump.h"
#include "spm/dumpwindow.h"
#include "spm/spmparams.h"

namespace {

// resize also shortens, so a title longer than n comes back as its first n characters, which is
// how the table's first column cuts it.
std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Works the dumps through the menus and reads back the text window they make. The helpers go by
// the globals Info and TextInfo, so the image to be dumped has to be in front when dump() is
// called.
class Paramdump : public readertest::Readerdefaultstest {
 protected:
  void SetUp() override {
    Readerdefaultstest::SetUp();
    // The time stamp list follows these export settings. They are set after the base SetUp so that
    // they hold whatever it sets, and the tests that want another layout change them once the file
    // is open.
    ExShowHeader = ExShowColTitles = ExBlankLine = ExTabColumns = true;
    ExFixedPrec = false;
    ExPrec = 4;
  }
  // Dump All Parameters (or the item's other names) of the front image.
  static std::vector<std::string> dump() {
    // A new window shows as a change of TextInfo. If the pointer stays the same nothing was listed
    // and the result is empty, so check the size before indexing into it.
    Textinforec* before = TextInfo;
    Domenuitem(Spmparamsh, 2);
    if (TextInfo == before) return {};
    return textlines(TextInfo);
  }
  static std::string itemText() {
    // The item's name depends on the image in front, so the menus are brought up to date before it
    // is read.
    Updateallmenus();
    Str255 t;
    GetMenuItemText(Spmparamsh, 2, t);
    return t.str();
  }
  static std::string title() {
    Str255 t;
    if (TextInfo && TextInfo->Wptr) GetWTitle(TextInfo->Wptr, t);
    return t.str();
  }
  // Brings an image's window to the front, as a click on it does.
  static void bringToFront(PicInfo* p) {
    // Its item in the Windows menu.
    Updateallmenus();
    // The match is on the start of the item's text, so a title that begins another title can match
    // the wrong item first. The loop therefore goes on until the wanted window really is in front.
    for (SInt16 i = 1; i <= CountMenuItems(Windowsmenuh); ++i) {
      Str255 t;
      GetMenuItemText(Windowsmenuh, i, t);
      if (t.str().rfind(p->Title.str(), 0) != 0) continue;
      Domenuitem(Windowsmenuh, i);
      Play();
      if (FrontNonFloatingWindow() == p->Wptr) break;
    }
    // A failed ASSERT leaves this helper but not the test that called it, which then runs on with
    // the wrong image in front.
    ASSERT_EQ(FrontNonFloatingWindow(), p->Wptr);
    ASSERT_EQ(Info, p);
  }
  // The header lines of a generated text header: up to the end mark, split at CR LF.
  static std::vector<std::string> headerLines(const std::vector<uint8_t>& bytes, const std::string& end) {
    // Only lines closed by CR LF are returned: "a\r\nb" gives just "a". If the end mark is not
    // found, the whole text is split.
    const std::string all(bytes.begin(), bytes.end());
    const std::string text = all.substr(0, all.find(end));
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t n; (n = text.find("\r\n", at)) != std::string::npos; at = n + 2) out.push_back(text.substr(at, n - at));
    return out;
  }
};

TEST_F(Paramdump, NanoscopeHeaderIsListedCleanedAndCounted) {
  nsgen::File f;
  // A tilde before a unit, the degree sign of the file's character set and
  // section lines.
  f.extraFileKeys = "\\@Sens. Speed: V 2.0 ~m/s\r\n\\Tilt: 3 \xBA\r\n";
  const auto bytes = nsgen::Make(f);
  openBytes("scan.001", bytes);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(itemText(), "Dump All Parameters");
  // The dump sets a font of its own while it writes, and the user's font and size have to be back
  // afterwards.
  const SInt16 font = CurrentFontID, size = CurrentSize;
  const auto lines = dump();
  EXPECT_EQ(CurrentFontID, font);
  EXPECT_EQ(CurrentSize, size);
  EXPECT_EQ(title(), "scan.001 parameters");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "scan.001");
  EXPECT_EQ(lines[1], "");
  // Every header line once, without its backslash; sections between empty lines.
  std::vector<std::string> want;
  // The expected list is worked out from the file's own bytes, so it holds whatever keys the
  // generator writes. A line "\Tilt: 3 \xBA" loses its backslash and has its degree sign changed
  // to \xA1.
  for (std::string l : headerLines(bytes, "\x1a")) {
    std::string clean;
    for (char c : l)
      if (c == '~') clean += '\xB5';
      else if (c == '\xBA') clean += '\xA1';
      else if (c != '\\') clean += c;
    // With the backslash gone a section line starts with an asterisk. Each one brings its own
    // empty line before and after, so two in a row have two empty lines between them.
    if (!clean.empty() && clean[0] == '*') {
      want.push_back("");
      want.push_back(clean);
      want.push_back("");
    } else {
      want.push_back(clean);
    }
  }
  // The count is the position of the Control-Z, that is, the bytes before it. It takes in the
  // backslashes and line ends that the list itself leaves out.
  const size_t ctrlz = std::string(bytes.begin(), bytes.end()).find('\x1a');
  want.push_back("");
  want.push_back("End of parameters : " + std::to_string(ctrlz) + " bytes");
  want.push_back("");
  // The first two lines, the name and an empty one, were checked above; from there on the list
  // must match in full, so an extra or missing line fails too.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), want);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "@Sens. Speed: V 2.0 \xB5m/s"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Tilt: 3 \xA1"), lines.end());
  // Nothing to save.
  EXPECT_FALSE(TextInfo->Changed);
}

TEST_F(Paramdump, EachImageDumpsItsOwnFileWhateverWasOpenedLast) {
  nsgen::File a, b;
  a.channels[0].note = "first scan";
  b.channels[0].note = "second scan";
  openBytes("first.001", nsgen::Make(a));
  PicInfo* first = Info;
  openBytes("second.001", nsgen::Make(b));
  ASSERT_EQ(Npics, 2);
  // The last file read is now second.001. A dump that followed the last open instead of the image
  // in front would list "second scan".
  bringToFront(first);
  const auto lines = dump();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "first.001");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Note: first scan"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Note: second scan"), lines.end());
}

TEST_F(Paramdump, AHeaderBeyondTheTextLimitEndsWithTheLimitLine) {
  nsgen::File f;
  // 700 lines of more than 50 characters come to over 35,000, well past the 32,500 of
  // kDumpTextLimit.
  for (int i = 0; i < 700; ++i) f.extraFileKeys += "\\Filler " + std::to_string(i) + ": ..........................................\r\n";
  openBytes("long.001", nsgen::Make(f));
  ASSERT_EQ(Npics, 1);
  const auto lines = dump();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "Parameter dump aborted as 32K limit exceeded");
  EXPECT_EQ(lines.back(), "");
  // A list that was cut must not also carry the line that marks a complete one.
  for (const auto& l : lines) EXPECT_EQ(l.find("End of parameters"), std::string::npos);
  // The closing line is written after the limit was met, and the gap between 32,500 and 32,767 is
  // the room it has.
  EXPECT_LE(Dumplength(), 32767);
}

TEST_F(Paramdump, NanotecHeaderToItsEndLineOrToTheBytesRead) {
  struct Case {
    int notes;
    bool endInside;
  } cases[] = {{0, true}, {34, false}};
  // Without notes the end line falls within the first 2,560 bytes, and the dump stops there. With
  // 34 notes it lies beyond them, and the dump stops at the bytes it read.
  for (const Case& c : cases) {
    nanotecgen::File f;
    f.notes = c.notes;
    f.padTo = 3200;
    f.xAmplitude = "600 \xC5";  // Å in the file's character set
    const auto bytes = nanotecgen::Make(f);
    openBytes("tip.stp", bytes);
    ASSERT_EQ(Npics, 1) << c.notes;
    EXPECT_EQ(itemText(), "Dump All Parameters");
    const auto lines = dump();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "tip.stp");
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> header = headerLines(bytes, "[Header end]");
    for (auto& l : header)
      for (char& ch : l)
        if (ch == '\xC5') ch = '\x81';
    const size_t end = text.find("[Header end]");
    // Drops the name and the empty line at the top, and the empty line, the count and the empty
    // line at the bottom.
    std::vector<std::string> got(lines.begin() + 2, lines.end() - 3);
    const std::string last = *(lines.end() - 2);
    if (c.endInside) {
      header.push_back("[Header end]");
      EXPECT_EQ(got, header);
      // The end line is counted whole: 12 characters of "[Header end]" and 2 for its CR LF make
      // the 14.
      EXPECT_EQ(last, "End of parameters : " + std::to_string(end + 14) + " bytes");
    } else {
      // The first 2,560 bytes: their lines, the last one cut where they end.
      ASSERT_GT(end, 2560u);
      EXPECT_EQ(last, "End of parameters : 2560 bytes");
      ASSERT_FALSE(got.empty());
      // Whole lines must be equal. The last one may be cut anywhere, so it is held back here and
      // below needs only to be the beginning of the header line in its place.
      EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 1),
                std::vector<std::string>(header.begin(), header.begin() + std::ptrdiff_t(got.size() - 1)));
      EXPECT_EQ(header[got.size() - 1].rfind(got.back(), 0), 0u);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    X Amplitude: 600 \x81"), lines.end());
    // A fresh start for each case, so that the count of one open image holds again.
    Stopprogram();
    Startprogram();
  }
}

TEST_F(Paramdump, WaTechnologyListsTheValuesTheReaderKept) {
  watechgen::File f;
  openBytes("gold.wa", watechgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  const std::string imageTitle = p->Title.str();
  const auto lines = dump();
  EXPECT_EQ(title(), imageTitle + " parameters");
  // Dowatechdump inserts 22 lines, the empty ones included, and the indexes below count them from
  // 0. A line added there moves every index after it.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "Filename : gold.wa");
  EXPECT_EQ(lines[2], "gold on mica");
  EXPECT_EQ(lines[4], "Image size : 12 x 6");
  EXPECT_EQ(lines[7], "Date    : " + p->Instrument.Date.str().substr(0, 8));
  // Numbers are set to the right of their field: 0.25 in a width of 6 gets two spaces before it,
  // and further down 10.0 in a width of 5 gets one.
  EXPECT_EQ(lines[10], "Bias    :   0.25 V");
  EXPECT_EQ(lines[11], "Current :   1.50 nA");
  EXPECT_EQ(lines[13], "FSD HVA : 100.0");
  EXPECT_EQ(lines[14], "FSD HVZ : 150.0");
  EXPECT_EQ(lines[15], "FSD DAC :  10.0");
  EXPECT_EQ(lines[16], "Piezo X :  20.0");
  EXPECT_EQ(lines[17], "Piezo Z :   8.0");
  EXPECT_EQ(lines[18], "ADCgain :   4.0");
  EXPECT_EQ(lines[19], "HeadAmp :  50.0");
  EXPECT_EQ(lines[21], "Max-Min : " + std::to_string(p->ZOffsetValue));
  EXPECT_FALSE(TextInfo->Changed);
}

TEST_F(Paramdump, WykoAndAsylumListTheirOwnLinesAfterOtherFilesWereRead) {
  wykogen::File w;
  openBytes("step.opd", wykogen::Make(w));
  ASSERT_EQ(Npics, 1);
  PicInfo* wyko = Info;
  // Another reader fills the shared line buffer afterwards.
  asygen::File a;
  openBytes("cells.ibw", asygen::Make(a));
  // The file may add more than one image, so the one to dump is taken from Info.
  ASSERT_GE(Npics, 2);
  PicInfo* asylum = Info;
  bringToFront(wyko);
  const auto lines = dump();
  EXPECT_EQ(title(), wyko->Title.str() + " parameters");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Filename : step.opd");
  // This line comes from the return that Dowykoparamdump puts after the file name.
  EXPECT_EQ(lines[1], "");
  // One line per directory entry, as the reader wrote them.
  EXPECT_EQ(lines[2].substr(0, 8), " 1  Date");
  // Wavelength belongs to the Wyko lines and ScanAngle to the Asylum note. Finding the first
  // without the second shows that the list came from the Wyko image's own record, although the
  // Asylum file was read later.
  bool wavelength = false, note = false;
  for (const auto& l : lines) {
    wavelength = wavelength || l.find("Wavelength") != std::string::npos;
    note = note || l.find("ScanAngle") != std::string::npos;
  }
  EXPECT_TRUE(wavelength);
  EXPECT_FALSE(note);

  bringToFront(asylum);
  const auto notes = dump();
  ASSERT_GE(notes.size(), 5u);
  EXPECT_EQ(notes[0], "cells.ibw");
  EXPECT_EQ(notes[2], "ScanSize: 1.2e-06");
  EXPECT_EQ(notes[3], "ScanAngle: 30");
  // Every line the reader kept, counted at the end.
  EXPECT_EQ(notes[notes.size() - 2], "End of parameters : " + std::to_string(notes.size() - 5) + " lines");
}

TEST_F(Paramdump, LeicaTcsParametersAreReadAgainFromTheTiff) {
  openBytes("cells.tif", insttiffgen::Make(insttiffgen::Leica("ScanSizeX=6\r\nScanSizeY=3.5\r\nZoom=2\r\n")));
  ASSERT_EQ(Npics, 1);
  // The same number that Doleicaparamdump expects from Tiffinstrumentcode before it reads the
  // parameter block.
  ASSERT_EQ(Info->OrvFormat, 37);
  // The dump walks the TIFF directory a second time, and an entry of the colour table noted
  // beforehand shows whether that walk touched the open image.
  const UInt8 lut10 = Info->RedLut[10];
  const auto lines = dump();
  EXPECT_EQ(title(), "cells.tif parameters");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "cells.tif");
  EXPECT_EQ(lines[2], "ScanSizeX=6");
  EXPECT_EQ(lines[3], "ScanSizeY=3.5");
  EXPECT_EQ(lines[4], "Zoom=2");
  // The image's record and table are the image's still.
  EXPECT_EQ(Info->OrvFormat, 37);
  EXPECT_EQ(Info->RedLut[10], lut10);
}

// Makes one frame for each stamp. There must be at least one, as the file's own comment takes the
// first. extra goes in just before vTStamp, so unless it is empty it has to end with its own
// semicolon.
hisgen::File stamped(const std::vector<std::string>& stamps, const std::string& extra) {
  hisgen::File f;
  f.frames = f.recorded = int(stamps.size());
  f.comment = "vDate=2008/05/23;vTime=14:07:55;" + extra + "vTStamp=" + stamps[0] + ";";
  for (const auto& s : stamps) f.frameComments.push_back("vDate=2008/05/23;vTime=14:07:55;" + extra + "vTStamp=" + s + ";");
  // Every frame's comment as long as the longest.
  size_t longest = 0;
  for (const auto& c : f.frameComments) longest = std::max(longest, c.size());
  f.commentLength = int(longest);
  return f;
}

TEST_F(Paramdump, HisTimeStampsOfEveryFrameInTheExportLayout) {
  openBytes("run.his", hisgen::Make(stamped({"1234.5678", "1235.0", "-3"}, "@exp 5 ms;")));
  PicInfo* movie = Info;
  ASSERT_NE(movie->StackInfo, nullptr);
  EXPECT_EQ(itemText(), "List All Time Stamps");
  auto lines = dump();
  EXPECT_EQ(title(), "run.his time stamps");
  // The comment is split at its semicolons, one part to a line. Stamps are set in a width of 9
  // with three decimals, although ExPrec is 4, since fixed precision is off: 1234.5678 becomes
  // 1234.568. The negative stamp is listed as zero.
  const std::vector<std::string> want = {"run.his", "", "vDate=2008/05/23", "vTime=14:07:55", "@exp 5 ms",
                                         "vTStamp=1234.5678", "", "", "Frame TimeStamp", "",
                                         "   1\t 1234.568", "   2\t 1235.000", "   3\t    0.000", "", ""};
  EXPECT_EQ(lines, want);
  // Unlike the Nanoscope and WA Technology lists, this one counts as text still to be saved.
  EXPECT_TRUE(TextInfo->Changed);

  // Fixed precision, no tabs, no header or titles.
  ExFixedPrec = true;
  // With fixed precision on, ExPrec sets the decimals, so 1234.5678 is now listed as 1234.6.
  ExPrec = 1;
  ExTabColumns = ExShowHeader = ExShowColTitles = ExBlankLine = false;
  // The first list opened a text window, so the sequence is brought to the front again before the
  // item is chosen.
  bringToFront(movie);
  lines = dump();
  EXPECT_EQ(lines, (std::vector<std::string>{"   1 1234.6", "   2 1235.0", "   3    0.0", "", ""}));
}

TEST_F(Paramdump, AnEarlierHisSequenceIsReadAtItsOwnFrameOffsets) {
  openBytes("a.his", hisgen::Make(stamped({"10.5", "20.5"}, "")));
  PicInfo* a = Info;
  // A later sequence with longer comments and larger frames.
  hisgen::File b = stamped({"99.25", "98.25", "97.25"}, "padding padding padding;");
  // Frame offsets worked out from this file's sizes would miss the comments in a.his, so the
  // stamps expected below can come only from the offsets of the first sequence.
  b.width = 30;
  b.height = 20;
  openBytes("b.his", hisgen::Make(b));
  ASSERT_EQ(Npics, 2);
  bringToFront(a);
  ExShowHeader = ExShowColTitles = ExBlankLine = false;
  const auto lines = dump();
  EXPECT_EQ(lines, (std::vector<std::string>{"   1\t   10.500", "   2\t   20.500", "", ""}));
}

TEST_F(Paramdump, TheDialogShowsTheImageAndKeepsTheEditedComment) {
  nsgen::File f;
  f.channels[0].note = "terraces of gold, a long note that goes past the forty-eight characters of a row";
  f.scanSize = 5;
  f.scanUnit = "~m";  // micrometres across, nanometres of height
  openBytes("gold.001", nsgen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // The parameters dialog, by its key: the image's values, and the note edited.
  std::vector<std::string> items(74);
  // Index 0 stays unused, so that the dialog's items 1 to 73 can be looked up by their own
  // numbers.
  std::vector<Rect> boxes(74);
  // Copies the texts and boxes while the dialog is still up, as they can't be read once it has
  // closed. It holds items and boxes by reference, so both must last until Play has run.
  RegisterScriptVerb("look1900", [&](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow()))
      for (SInt16 i = 1; i <= 73 && i <= CountDITL(d); ++i) {
        Str255 t;
        GetDrawnItemText(d, i, t);
        items[size_t(i)] = t.str();
        SInt16 type;
        Handle h;
        GetDialogItem(d, i, &type, &h, &boxes[size_t(i)]);
      }
    return std::string();
  });
  // look1900 comes before the typing, so items holds what the dialog showed on opening and not the
  // edited note.
  drive::Script("key d cmd option\nlook1900\ndialog type 7 Gold after annealing\ndialog click 1\n");
  Play();
  // By now the edited comment is in the image, so these texts already reflect it. Item 7, the one
  // typed into, is left out of the comparison for that reason.
  const Spmparamtexts want = Spmparamsdialogtexts(p);
  for (int i : {5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 31, 44, 53, 54, 55, 56, 57}) EXPECT_EQ(items[size_t(i)], want.item[size_t(i)]) << i;
  EXPECT_EQ(items[11], "X / \xB5m");
  EXPECT_EQ(items[13], "Z / nm");
  // Room for the label as set, not the dialog's own one-letter text.
  EXPECT_GE(boxes[11].right - boxes[11].left, 60);
  EXPECT_EQ(items[23], "");
  EXPECT_EQ(items[20], "12");
  EXPECT_EQ(items[21], "5");
  EXPECT_EQ(items[6], p->Instrument.Date.str());
  EXPECT_EQ(items[31], "\xD1");
  EXPECT_EQ(p->FileComment.str(), "Gold after annealing");
}

TEST_F(Paramdump, AFormatWithoutADumpPrintsTheTableRow) {
  topogen::File f;
  openBytes("terraces.tfr", topogen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // The format has no row in kDumps, so the same menu item prints the table and is named for that.
  EXPECT_EQ(itemText(), "Print Parameters");
  const std::string pdf = Path("params.pdf");
  // The answers are lined up before the command is chosen, so that they are ready when the print
  // dialog asks.
  drive::Script("dialog click 1\nfile " + pdf + "\n");
  Domenuitem(Spmparamsh, 2);
  Play();
  EXPECT_EQ(title(), "SPM Parameters");
  const auto lines = textlines(TextInfo);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "FileName            X    pix   Z      V     I  STS   Date    Time   Comment");
  EXPECT_EQ(lines[1], std::string(87, '\xD1'));
  EXPECT_EQ(lines[2], Spmparamsrow(p).str());
  EXPECT_EQ(lines[2].substr(0, 16), Padded(p->Title.str(), 16));
  // The title takes 16 characters and the X size 7, so the points column starts at 23 and is 5
  // wide.
  EXPECT_EQ(lines[2].substr(23, 5), "   12");
  EXPECT_NE(lines[2].find("  gold terraces"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 200u);
}

TEST_F(Paramdump, TheRowCutsAndSplitsAsTheTableSays) {
  // A record filled in by hand, with no file or window behind it: the row is built from these
  // fields alone.
  PicInfo p;
  p.Title = "a title longer than sixteen";
  p.ScanSizeX = 1234.56f;
  p.ScanPoints = 512;
  p.ZOffsetValue = 1000;
  p.ZScaleFactor = 0.01f;
  p.Instrument.Bias = -1.5f;
  p.Instrument.Current = 0.25f;
  p.Instrument.Date = "12/05/98  10:35";
  p.Instrument.Note = std::string(60, 'n');
  const std::string row = Spmparamsrow(&p).str();
  // Shows each column's cut: the title ends after 16 characters, 1234.56 is rounded to 1234.6,
  // 1000 steps of 0.01 give a height of 10.0, and 48 of the note's 60 characters remain.
  EXPECT_EQ(row, "a title longer t 1234.6  512  10.0 -1.50  0.25  N  12/05/98  10:35  " + std::string(48, 'n'));
  p.Instrument.Date = "1998-05-12T10:35";
  // A date with no space before its time is not split: its first nine characters fill the date
  // column, and the time column stays empty.
  EXPECT_NE(Spmparamsrow(&p).str().find("  1998-05-1      "), std::string::npos);
}

TEST_F(Paramdump, PrintSpmParametersListsChosenFilesAndClosesOnlyItsOwnWindows) {
  nsgen::File f;
  // Both files are saved but not opened, so the listing has to read them itself.
  nsgen::Save(Path("one.001"), nsgen::Make(f));
  f.channels[0].note = "second";
  nsgen::Save(Path("two.002"), nsgen::Make(f));
  // A hidden work image with unsaved changes, placed where the listing's
  // own images go, stays.
  ORVwindow = true;
  ASSERT_TRUE(Newpicwindow("work", 20, 20));
  // Set back at once, or the images made later in the test would be made as work images too.
  ORVwindow = false;
  PicInfo* work = Info;
  work->Changes = true;
  const SInt16 before = Npics;
  AnswerNextFileDialogWith({Path("one.001"), Path("two.002")});
  Domenuitem(Spmparamsh, 3);
  Play();
  EXPECT_EQ(title(), "SPM Parameters");
  const auto lines = textlines(TextInfo);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(0, 16), "one.001         ");
  EXPECT_EQ(lines[3].substr(0, 16), "two.002         ");
  EXPECT_NE(lines[3].find("  second"), std::string::npos);
  // The images opened for the listing are closed again. The count alone would not show which ones
  // went, so the work image is also checked by its place and its unsaved changes.
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(Getinfoptr(1), work);
  EXPECT_TRUE(work->Changes);
}

TEST_F(Paramdump, RealNanoscopeAndWsxmHeadersEndWhereTheirFilesSay) {
  struct Case {
    const char* name;
    const char* end;  // the mark the header ends with
    size_t past;      // bytes of it counted
  } cases[] = {{"nanoscope_old_bruker.002", "\x1a", 0}, {"di-2.di", "\x1a", 0}, {"wsxm_top-1.top", "[Header end]\r\n", 14}};
  for (const Case& c : cases) {
    const std::string path = sample(c.name);
    // A missing sample ends the whole test as skipped, not just this case.
    if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AnswerNextFileDialog(path);
    Fileitem(2);
    ASSERT_GE(Npics, 1) << c.name;
    const auto lines = dump();
    ASSERT_GE(lines.size(), 4u) << c.name;
    EXPECT_EQ(lines[0], c.name);
    const size_t end = bytes.find(c.end);
    ASSERT_NE(end, std::string::npos);
    // The count is the end of the header or the most the dump reads, whichever is smaller. past is
    // above zero only for the file ending in "[Header end]", so it also picks the limit: 2,560
    // bytes there and 262,144 for the others.
    const size_t counted = std::min<size_t>(end + c.past, c.past ? 2560 : 262144);
    EXPECT_EQ(lines[lines.size() - 2], "End of parameters : " + std::to_string(counted) + " bytes") << c.name;
    for (const auto& l : lines) EXPECT_EQ(l.find('\\'), std::string::npos) << c.name << ": " << l;
    Stopprogram();
    Startprogram();
  }
}

TEST_F(Paramdump, AHeaderStrippedToSingleReturnsIsReportedAndStillEnds) {
  nsgen::File f;
  auto bytes = nsgen::Make(f);
  // The header's line ends cut to a single CR, the file keeping its length.
  const size_t ctrlz = std::string(bytes.begin(), bytes.end()).find('\x1a');
  std::vector<uint8_t> header;
  // Drops a line feed only where it follows a return, so one standing alone would stay.
  for (size_t i = 0; i < ctrlz; ++i)
    if (!(bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r')) header.push_back(bytes[i]);
  header.push_back(0x1a);
  // Zeros make up for the bytes taken out, so the data after the header keeps its offsets. With
  // 100 line ends and the mark at 8000, the stripped header has 7,901 bytes and 100 zeros bring it
  // to 8,001.
  header.resize(ctrlz + 1, 0);
  std::copy(header.begin(), header.end(), bytes.begin());
  openBytes("stripped.001", bytes, 4);
  ASSERT_EQ(Npics, 1);
  // Alerts raised while the file was opened are cleared, so that the single one counted below is
  // the dump's own.
  alerts().clear();
  Notealerts(1);
  const auto lines = dump();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Aborted"), lines.end());
  EXPECT_EQ(lines[lines.size() - 2].rfind("End of parameters : ", 0), 0u);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("End-of-line characters have been stripped from the header of the file \"stripped.001\"."),
            std::string::npos)
      << alerts()[0];
}

TEST_F(Paramdump, TheMacroCommandDumpsOrBeepsWithoutAWindow) {
  nsgen::File f;
  openBytes("scan.001", nsgen::Make(f));
  const std::string macros = Path("dump.txt");
  std::ofstream(macros) << "macro 'Dump';\nbegin\n  paramdump;\nend;\n";
  drive::Script("file \"" + macros + "\"");
  Domenuitem(Macromenuh, 1);
  // Item 1 loaded the macro file, and item 3 is now the macro from it.
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(title(), "scan.001 parameters");
  topogen::File t;
  openBytes("terraces.tfr", topogen::Make(t));
  const SInt16 texts = Ntextwindows;
  Domenuitem(Macromenuh, 3);
  // The format has no dump, so the macro must open no window, where the menu command would have
  // printed the table.
  EXPECT_EQ(Ntextwindows, texts);
}

TEST_F(Paramdump, AtTheTextWindowLimitNothingIsWrittenAnywhere) {
  while (Ntextwindows < kMaxTextWindows) ASSERT_TRUE(Makenewtextwindow("filler", 200, 100));
  watechgen::File f;
  openBytes("gold.wa", watechgen::Make(f));
  ASSERT_EQ(Npics, 1);
  ASSERT_EQ(FrontNonFloatingWindow(), Info->Wptr);
  // If the window were refused but the lines still inserted, they would land in a text window
  // already open. The length of each is noted to show that none grew.
  std::vector<SInt32> lengths;
  for (SInt16 i = 1; i <= Ntextwindows; ++i) lengths.push_back((**Textinfoof(Textwindow[i])->hTE).teLength);
  const SInt16 font = CurrentFontID, size = CurrentSize;
  Notealerts(1);
  Domenuitem(Spmparamsh, 2);
  Play();
  EXPECT_EQ(Ntextwindows, kMaxTextWindows);
  for (SInt16 i = 1; i <= Ntextwindows; ++i) EXPECT_EQ((**Textinfoof(Textwindow[i])->hTE).teLength, lengths[size_t(i - 1)]);
  // The dump takes its font before it asks for the window, so the old font and size must come back
  // on this early way out as well.
  EXPECT_EQ(CurrentFontID, font);
  EXPECT_EQ(CurrentSize, size);
}

}  // namespace
