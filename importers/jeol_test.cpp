#include "importers/jeol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/picinfo.h"
#include "importers/philipsxl.h"
#include "importers/semtools.h"
#include "importers/testing/readertest.h"
#include "importers/testing/planetarygen.h"
#include "importers/testing/semgen.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "display/windowplacement.h"

namespace {

using readertest::Readertest;
using readertest::gAlerts;

class Sem : public Readertest {
 protected:
  void write(const std::string& name, const std::vector<uint8_t>& b) { bingen::Save(Path(name), b); }
};

TEST_F(Sem, JeolWindowsSemIsCalibratedFromItsParFileAndGetsSquarePixels) {
  VideoStandard = 1;
  write("scan.PAR", semgen::Par("X1,500 "));
  openBytes("scan.img1", semgen::Winsem("gold on carbon"));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // 1,024 x 912 from offset 124, squeezed by 0.75 to 1,024 x 684.
  EXPECT_EQ(p->ImageWidth, 1024);
  EXPECT_EQ(p->ImageHeight, 684);
  EXPECT_EQ(p->Title.str(), "scan.img1 SEM");
  EXPECT_EQ(p->OrvFormat, 1);
  EXPECT_EQ(p->ImageClass, 1);
  EXPECT_EQ(p->Instrument.Note.str(), "gold on carbon");
  EXPECT_TRUE(p->SpatiallyCalibrated);
  const double perMicron = 1500.0 * 1024 / 123 / 1000;
  EXPECT_NEAR(p->XScale, perMicron, 1e-3);
  EXPECT_NEAR(p->YScale, perMicron, 1e-3);
  EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-6);
  // Nearest neighbour: output line y shows input line floor(y / 0.75).
  EXPECT_EQ(pixel(p, 10, 0), semgen::Pixel(10, 0));
  EXPECT_EQ(pixel(p, 7, 300), semgen::Pixel(7, 400));
  EXPECT_TRUE(logHas("Load JEOL WinSem"));
  Getridofwindow(p);

  // Standard 0: 1,024 lines; no X in the PAR bytes: a message and no scale.
  VideoStandard = 0;
  write("scan.PAR", semgen::Par("  500  "));
  openPath(Path("scan.img1"), 1);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageHeight, 768);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Error reading SEM magnification from parameter file \"scan.PAR\".\r\r"
                                              "Image scale cannot be determined."});
}

TEST_F(Sem, ParAndJsmMagnificationTextsAreRead) {
  struct Par { const char* bytes; SInt32 m; };
  for (const Par& c : std::vector<Par>{{"X1,500 ", 1500}, {"X  500  ", 500}, {"  1500  ", 0}, {"X9999999", 9999999}}) {
    const std::vector<uint8_t> b = semgen::Par(c.bytes);
    EXPECT_EQ(Jeolparmagnification(b.data(), 32), c.m) << c.bytes;
  }
  struct Jsm { const char* text; const char* m; const char* kv; };
  for (const Jsm& c : std::vector<Jsm>{{"20kV 1500x WD8", "1500", "20kV"},
                                       {"500x 5kV", "500", "5kV"},
                                       {"SEI 15kV 250000x  ", "250000", "15kV"}, {"SEI 5kV x 900x", "", "5kV"},
                                       {"no unit", "", ""}}) {
    std::string m, kv;
    Jeoljsmtexts(c.text, m, kv);
    EXPECT_EQ(m, c.m) << c.text;
    EXPECT_EQ(kv, c.kv) << c.text;
  }
}

TEST_F(Sem, JeolJsmAndTheOtherFrameStoresOpen) {
  XYtiltCompensation = true;  // 8-bit frames are never levelled: no suffix in the title
  openBytes("chip.jsm", semgen::Jsm("SEI 20kV 1500x "));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->ImageWidth, 1024);
  EXPECT_EQ(p->ImageHeight, 768);
  EXPECT_EQ(p->OrvFormat, 40);
  EXPECT_EQ(p->Title.str(), "chip.jsm");
  EXPECT_EQ(p->Instrument.Note.str(), "1500x 20kV");
  EXPECT_NEAR(p->XScale, 1500.0 * 1024 / 123 / 1000, 1e-3);
  EXPECT_EQ(pixel(p, 5, 9), 255 - semgen::Pixel(5, 9));
  Getridofwindow(p);

  // A magnification out of range: the message, no scale.
  openBytes("far.jsm", semgen::Jsm("SEI 20kV 250000x "), 1);
  ASSERT_EQ(Npics, 1);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Error reading SEM magnification from JSM file \"far.jsm\".\r\r"
                                              "Image scale cannot be determined."});
  Getridofwindow(Info);

  // IPS2000: 1,024 x 1,024 squeezed to 768 lines, uncalibrated.
  openBytes("IPS0001", semgen::Frame(1048576, 0, 1024, 1024));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->OrvFormat, 12);
  EXPECT_EQ(Info->ImageHeight, 768);
  EXPECT_EQ(Info->Title.str(), "IPS0001 SEM");
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_DOUBLE_EQ(Info->XScale, 1.0);
  Getridofwindow(Info);

  // JSM-35C: 400 x 512 inverted and stretched to 512 x 512.
  openBytes("old.img", semgen::Frame(1536 + 400 * 512, 1536, 400, 512));
  ASSERT_EQ(Npics, 1);
  p = Info;
  EXPECT_EQ(p->OrvFormat, 71);
  EXPECT_EQ(p->ImageWidth, 512);
  EXPECT_EQ(p->ImageHeight, 512);
  EXPECT_EQ(p->Title.str(), "old.TIF");
  EXPECT_EQ(pixel(p, 0, 3), 255 - semgen::Pixel(0, 3));
  EXPECT_EQ(pixel(p, 256, 3), 255 - semgen::Pixel(200, 3));
}

// The JSM-35C store keeps every level apart, the ends too: 0 and 1, 254
// and 255 are four levels, the highest shown brightest.
TEST_F(Sem, TheJsm35cStoreKeepsEveryLevel) {
  std::vector<uint8_t> b = semgen::Frame(1536 + 400 * 512, 1536, 400, 512);
  const uint8_t ends[] = {0, 1, 254, 255};
  for (int x = 0; x < 400; ++x) b[1536 + size_t(x)] = ends[(x / 100) % 4];
  openBytes("ends.img", b);
  ASSERT_EQ(Npics, 1);
  // Stretched 400 to 512: the middle of each run of 100 stored pixels.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(pixel(Info, (k * 100 + 50) * 512 / 400, 0), 255 - ends[k]) << int(ends[k]);
}

// A JEOL SEM frame (1,024 x 1,024 bytes, named IPS...) whose first pixels
// are black begins with four zero bytes, as a Noran file does: its size and
// name tell it apart.
TEST_F(Sem, AJeolFrameBeginningBlackIsNoNoranFile) {
  std::vector<uint8_t> b = semgen::Frame(1048576, 0, 1024, 1024);
  std::fill(b.begin(), b.begin() + 64, 0);
  openBytes("IPS0002", b);
  ASSERT_EQ(Npics, 1) << (gAlerts.empty() ? "" : gAlerts[0]);
  EXPECT_EQ(Info->OrvFormat, 12);
  EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
}

TEST_F(Sem, AFileThatIsNoneOfItsKindLeavesNoWindow) {
  std::vector<uint8_t> notIm = semgen::Winsem("x");
  notIm[64] = 0;
  // Named Windows SEM by its size and "IM", JSM by "MG" and its size: cut short, or the header lost.
  std::vector<uint8_t> cutJsm = semgen::Jsm("SEI 20kV 1500x ");
  cutJsm.resize(4000);
  openBytes("cut.jsm", cutJsm, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts.size(), 1u);
}

// A ".img" file is the JSM-35C store's only when it has the store's size:
// one cut short, a planetary image whose label start is lost, or random
// bytes are not recognised, and make no window.
TEST_F(Sem, AnImgFileOfAnotherSizeIsNoJsm35c) {
  std::vector<uint8_t> label = planetarygen::Make(planetarygen::Pds{});
  std::fill(label.begin(), label.begin() + 14, 0);  // "PDS_VERSION_ID" zeroed
  std::vector<uint8_t> noise(600 * 1024);
  uint32_t state = 12345;
  for (uint8_t& v : noise) v = uint8_t((state = state * 1103515245u + 12345u) >> 16);
  const struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"cut.img", semgen::Frame(2000, 1536, 1, 1)},
               {"long.img", semgen::Frame(1536 + 400 * 512 + 1, 1536, 400, 512)},
               {"label.IMG", label},
               {"noise.img", noise}};
  for (const Case& c : cases) {
    openBytes(c.name, c.bytes, 1);
    EXPECT_EQ(Npics, 0) << c.name;
    ASSERT_EQ(gAlerts.size(), 1u) << c.name;
    EXPECT_NE(gAlerts[0].find("\"" + c.name + "\" appears to be an ORV image file, but was not identified"),
              std::string::npos)
        << gAlerts[0];
  }
}

TEST_F(Sem, PhilipsXlRebuildsItsQuarterBlocksCalibratesAndLogs) {
  semgen::Philips f;
  openBytes("xl30", semgen::Makephilips(f), 1);
  for (auto& a : gAlerts) ADD_FAILURE() << a;
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 35);
  EXPECT_EQ(p->Title.str(), "xl30");
  EXPECT_EQ(p->ImageWidth, 200);
  EXPECT_EQ(p->ImageHeight, 131);  // 120 lines stretched by 265 / 242
  const double perMicron = 1000.0 * 200 / 123 / 1000;
  EXPECT_NEAR(p->XScale, perMicron, 1e-4);
  EXPECT_NEAR(p->YScale, perMicron, 1e-3);
  // Line 0 and line 1 of the picture, shown as stored, inverted back.
  for (int x : {0, 1, 2, 3, 150, 199}) {
    EXPECT_EQ(pixel(p, x, 0), semgen::Pixel(x, 0)) << x;
    EXPECT_EQ(pixel(p, x, 2), semgen::Pixel(x, 1)) << x;  // line 2 of the stretched copy shows line 1
  }
  EXPECT_EQ(p->Instrument.Note.str(), "20.00 kV / 3.0 / 1000x / 10.2");
  EXPECT_TRUE(logHas("Load Philips SEM"));
  EXPECT_TRUE(logHas("AccV = 20.00 kV"));
  EXPECT_TRUE(logHas("Magn = 1000x"));
  EXPECT_EQ(std::count_if(Slogarray.begin(), Slogarray.begin() + Slogindex + 1,
                          [](const Str255& s) { return s.str().find("Load Philips SEM") != std::string::npos; }),
            1);
  Getridofwindow(p);

  // A block past the end of the file: the message and no window, not even the picture's.
  std::vector<uint8_t> cut = semgen::Makephilips(f);
  cut.resize(cut.size() - 10);
  openBytes("cut30", cut, 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"File \"cut30\" is damaged or not in the expected format."});
  // No magnification: uncalibrated, with the message. A caller's SuppressLog
  // does not hide the load's lines, and is given back.
  f.magnification = 0;
  Slogindex = 0;
  SuppressLog = true;
  openBytes("nomag30", semgen::Makephilips(f), 1);
  EXPECT_TRUE(SuppressLog);
  SuppressLog = false;
  ASSERT_EQ(Npics, 1);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Error reading SEM magnification from file \"nomag30\".\r\r"
                                              "Image scale cannot be determined."});
  EXPECT_TRUE(logHas("Load Philips SEM"));
  EXPECT_TRUE(logHas("Magn =    0x"));
}

TEST_F(Sem, ResizeKeepsTheScaleAndTheSemOptionsDialogKeepsOrCancels) {
  PicInfo* p = Newimage(64, 40);
  Info = p;
  p->SpatiallyCalibrated = true;
  p->XScale = 2;
  p->PixelAspectRatio = 0.75;
  p->YScale = 2 / 0.75;
  ASSERT_TRUE(Resize("stretched", 1.0f, 0.75f));
  EXPECT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageWidth, 64);
  EXPECT_EQ(Info->ImageHeight, 30);
  EXPECT_DOUBLE_EQ(Info->XScale, 2);
  EXPECT_NEAR(Info->YScale, 2, 1e-9);
  EXPECT_NEAR(Info->ScanSizeY, 15, 1e-5);
  Getridofwindow(Info);
  Info = NoInfo;
  readertest::Notealerts(1);
  EXPECT_FALSE(Resize("none", 1, 1));
  EXPECT_EQ(gAlerts, std::vector<std::string>{"You must have an SEM image open to use this command."});

  // SEM > SEM Options…: 912 lines and auto-resize off kept with OK; cancel restores.
  Str255 title;
  GetMenuItemText(Semmenuh, 12, title);
  ASSERT_EQ(title.str(), "SEM Options\xC9");  // the ellipsis in Mac Roman
  VideoStandard = 0;
  Autoresizeafterload = true;
  Autoreductionfactor = 2;
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(12);
  dialogdrive::ClickItem(1);
  Domenuitem(Semmenuh, 12);
  EXPECT_EQ(VideoStandard, 1);
  EXPECT_EQ(Autoreductionfactor, 5);
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(10);
  dialogdrive::ClickItem(2);
  Domenuitem(Semmenuh, 12);
  EXPECT_EQ(VideoStandard, 1);
  EXPECT_TRUE(Autoresizeafterload);
  EXPECT_EQ(Autoreductionfactor, 5);
  // The buttons say what their help tags say: the video standard, the size
  // the window is reduced to.
  std::vector<std::string> titles;
  RegisterScriptVerb("semtitles", [&titles](const ScriptVerbCall&) -> std::string {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    if (!d) return "no dialog";
    for (SInt16 i : {7, 8, 12, 13, 14, 15}) {
      ControlHandle c = nullptr;
      Str255 t;
      if (GetDialogItemAsControl(d, i, &c) == noErr && c) GetControlTitle(c, t);
      titles.push_back(t.str());
    }
    return "";
  });
  drive::Script("semtitles\n");
  dialogdrive::ClickItem(2);
  Domenuitem(Semmenuh, 12);
  UnregisterScriptVerb("semtitles");
  EXPECT_EQ(titles, (std::vector<std::string>{"PAL (1,024 lines)", "NTSC (912 lines)", "20%", "25%", "33%", "50%"}));
}

}  // namespace
