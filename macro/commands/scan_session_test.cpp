// A whole analysis by a macro, run from an event script, against the same
// steps chosen by hand from the menus: a NanoScope scan is smoothed, its
// column-average profile plotted, inverted, thresholded, made binary and its
// particles analysed; the filtered and binary images, a stack of both and a
// report of the counts, areas and profile are saved. The macro must find what
// the menus find, and its files must hold what the windows held.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "macro/testing/macrotest.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "plots/plotwindow.h"
#include "display/records.h"
#include "display/titles.h"
#include "shell/menustate.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"
#include "importers/testing/samplesdir.h"
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<UInt8> pixelsOf(const PicInfo* p, const char* base = nullptr) {
  std::vector<UInt8> v;
  const char* b = base ? base : p->PixelBase;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(b[y * p->RowBytes + x]));
  return v;
}

std::string program(const std::string& scan, const std::string& dir) {
  return "macro 'Analyse Scan [a]';\n"
         "var i, n, count, scan, w, h: integer; avg, lo, hi: real; dir: string;\n"
         "begin\n"
         "  dir := '" + dir + "/';\n"
         "  open('" + scan + "');\n"
         "  scan := pidnumber;\n"
         "  smooth;\n"
         "  duplicate('filtered'); saveas(dir, 'filtered.tif');\n"
         "  selectpic(scan);\n"
         "  selectall; plotprofile; getplotdata(n, avg, lo, hi);\n"
         "  invert; killroi;\n"
         "  autothreshol; makebinary;\n"
         "  analyzeparti('reset');\n"
         "  count := rcount;\n"
         "  duplicate('binary'); saveas(dir, 'binary.tif');\n"
         "  getpicsize(w, h); setnewsize(w, h); makenewstack('Results');\n"
         "  selectwindow('filtered.tif'); selectall; copy; selectwindow('Results'); paste; killroi;\n"
         "  addslice; selectwindow('binary.tif'); selectall; copy; selectwindow('Results'); paste; killroi;\n"
         "  saveas(dir, 'results.tif');\n"
         "  newtextwindo('Report');\n"
         "  writeln(count:1);\n"
         "  for i := 1 to count do writeln(rarea[i]:1:6);\n"
         "  writeln(n:1);\n"
         "  for i := 0 to n - 1 do writeln(plotdata[i]:1:4);\n"
         "  saveas(dir, 'report.txt');\n"
         "end;\n";
}

std::string fixed(double v, int decimals) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << v;
  return s.str();
}

void openfile(const fs::path& p) {
  drive::Script("file \"" + p.string() + "\"");
  Domenuitem(Filemenuh, 2);
}

class ScanSession : public MacroTest {
 protected:
  // The next test program's runs start without this one's measurements.
  void TearDown() override {
    UnsavedResults = false;
    Resetcounter();
    MacroTest::TearDown();
  }
};

TEST_F(ScanSession, AMacroAnalysesASampleAsTheMenusDo) {
  const fs::path scan = fs::path(Samplesdir()) / "nanoscope_old_bruker.002";
  if (!fs::exists(scan)) GTEST_SKIP() << "no samples beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("orvane-scan-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  // By hand.
  openfile(scan);
  ASSERT_NE(Info, NoInfo);
  Domenuitem(Processmenuh, 1);  // Smooth
  const std::vector<UInt8> filtered = pixelsOf(Info);
  Domenuitem(Editmenuh, 14);  // Select All
  Domenuitem(Analyzemenuh, 5);  // Plot Profile
  std::vector<std::string> profile;
  for (SInt32 i = 0; i < Plotcount; ++i) profile.push_back(fixed(Plotdata[size_t(i)], 4));
  Domenuitem(Editmenuh, 10);  // Invert
  Domenuitem(Editmenuh, 15);  // Select None puts the inversion down
  Domenuitem(Optionsmenuh, 12);  // Threshold
  Domenuitem(Binarymenuh, 1);  // Make Binary
  // The particle dialog as the macro's options have it: only the counter reset ticked.
  const bool ticked[] = {LabelParticles, OutlineParticles, IgnoreParticlesTouchingEdge, IncludeHoles, APReset,
                         APstopAtMax};
  const bool wanted[] = {false, false, false, false, true, false};
  for (int k = 0; k < 6; ++k)
    if (ticked[k] != wanted[k]) dialogdrive::ClickItem(SInt16(8 + k));
  dialogdrive::ClickItem(1);
  Domenuitem(Analyzemenuh, 2);
  const std::vector<UInt8> binary = pixelsOf(Info);
  const SInt32 count = Mcount;
  ASSERT_GT(count, 100) << "the scan's bumps";
  std::string want = std::to_string(count) + "\n";
  for (SInt32 i = 1; i <= count; ++i) want += fixed(Marea[size_t(i)], 6) + "\n";
  want += std::to_string(profile.size()) + "\n";
  for (const std::string& v : profile) want += v + "\n";
  Closeallimagesquietly();
  closetextwindows();

  // By the macro, from an event script.
  const std::string macros = file("scan.txt", program(scan.string(), dir.string()));
  drive::Script("menu Macros > Load Macros...\n"
                "file \"" + macros + "\"\n"
                "menu Macros > Analyse Scan [a]\n");
  Play();
  EXPECT_TRUE(alerts().empty());
  std::ifstream in(dir / "report.txt", std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(in)), {});
  for (char& c : report)
    if (c == '\r') c = '\n';
  EXPECT_EQ(report, want);

  // The saved images and the stack hold what the windows held.
  Closeallimagesquietly();
  openfile(dir / "filtered.tif");
  ASSERT_NE(Info, NoInfo);
  EXPECT_EQ(pixelsOf(Info), filtered);
  openfile(dir / "binary.tif");
  EXPECT_EQ(pixelsOf(Info), binary);
  openfile(dir / "results.tif");
  ASSERT_TRUE(Info->StackInfo);
  ASSERT_EQ(Info->StackInfo->nSlices, 2);
  EXPECT_EQ(pixelsOf(Info, *Info->StackInfo->PicBaseH[1]), filtered);
  EXPECT_EQ(pixelsOf(Info, *Info->StackInfo->PicBaseH[2]), binary);
  Closeallimagesquietly();
  fs::remove_all(dir);
}

// Each image of a file has its own height scale; a macro that selects them
// in turn must measure each through its own, as the Windows menu and
// Analyze > Measure do.
TEST_F(ScanSession, AMacroMeasuresEachSelectedImageThroughItsOwnCalibration) {
  const fs::path scan = fs::path(Samplesdir()) / "di-4.di";
  if (!fs::exists(scan)) GTEST_SKIP() << "no samples beside the source tree";
  openfile(scan);
  ASSERT_EQ(Npics, 3);
  std::string want;
  for (SInt16 k = 1; k <= 3; ++k) {
    const Str255 title = Getinfoforwin(Picwindow[k])->Title;
    // The images' items follow the text windows' and the options'.
    const SInt16 item = SInt16(Ntextwindows + 17 + k);
    Updateallmenus();
    Str255 text;
    GetMenuItemText(Windowsmenuh, item, text);
    ASSERT_NE(text.str().find(title.str()), std::string::npos) << text.str();
    Domenuitem(Windowsmenuh, item);
    Play();
    Domenuitem(Analyzemenuh, 1);  // Measure
    want += fixed(Mean[size_t(Mcount)], 4) + "\n";
  }
  // The three scales differ, so a measurement through the wrong one shows.
  EXPECT_NE(Getinfoforwin(Picwindow[1])->Coefficients[1], Getinfoforwin(Picwindow[2])->Coefficients[1]);
  // selectpic brings each forward; choosepic works on it behind the front one.
  for (const char* command : {"selectpic", "choosepic"}) {
    Domenuitem(Windowsmenuh, SInt16(Ntextwindows + 18));  // the first image in front again
    Play();
    loadtext(std::string("macro 'Means';\nvar i: integer;\nbegin\n  for i := 1 to 3 do begin ") + command +
             "(i); measure; end;\nend;\n");
    Domenuitem(Macromenuh, 3);
    EXPECT_TRUE(alerts().empty());
    std::string got;
    for (SInt32 i = Mcount - 2; i <= Mcount; ++i) got += fixed(Mean[size_t(i)], 4) + "\n";
    EXPECT_EQ(got, want) << command;
  }
  Closeallimagesquietly();
  closetextwindows();
}

}  // namespace
