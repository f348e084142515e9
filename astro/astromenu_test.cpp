// The Astro menu's commands on raw frames, chosen from the menu as a user
// does: List EXIF Info… over a folder (against exiftool's reading of the
// same files), Bin Pixels and Transpose RGB Stacks on opened NEF and PEF
// frames; and the star tools and window placement they rely on.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "astro/astro.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "astro/response.h"
#include "astro/startools.h"
#include "astro/testing/rawgen.h"
#include "astro/transpose.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/testing/images.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/save/save.h"
#include "stacks/stackcommands.h"
#include "importers/testing/readertest.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

class Astrocommands : public astrotest::Astrotest {
 protected:
  Astrocommands() : Astrotest("frames") {}
  void SetUp() override {
    Astrotest::SetUp();
    if (!SessionLogInfo) Makesessionlog();
    Saveslogtoarray = true;
    Slogindex = 0;
  }
  void TearDown() override {
    Saveslogtoarray = false;
    Slogindex = 0;
    drive::Headless().clear();
    Closeallimagesquietly();
    Freemosaicarrays();
    Astrotest::TearDown();
  }
  template <typename B>
  std::string save(const std::string& name, const B& b) {
    const std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
  }
  void open(const std::string& path) {
    AnswerNextFileDialog(path);
    choose("File > Open...");
  }
  static std::vector<std::string> log() {
    std::vector<std::string> out;
    for (SInt16 i = 1; i <= Slogindex; ++i) out.push_back(Slogarray[size_t(i)].str());
    return out;
  }
  static UInt8 px(const PicInfo* p, int s, int row, int col) {
    return reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s])[size_t(row) * size_t(p->RowBytes) + size_t(col)];
  }
};

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  return out;
}

// One line per raw frame, in name order, with its date, exposure and ISO;
// other files are passed over and every window the readers made is gone.
TEST_F(Astrocommands, ListExifInfoListsEveryRawFrameOfAFolder) {
  rawgen::Nef a;
  a.height = 2;
  a.iso = 800;
  a.exposureNum = 30;
  a.date = "2024:03:05 21:14:09";
  save("DSC_0042.NEF", rawgen::Make(a));
  a.model = "NIKON D70";
  a.kind = rawgen::Nefkind::Lossy12;
  a.curve.assign(40, 3);
  a.exposureNum = 1;
  a.exposureDen = 8;
  a.iso = 200;
  a.date = "2024:03:05 21:20:00";
  save("DSC_0043.nef", rawgen::Make(a));
  rawgen::Pef p;
  p.iso = 1600;
  save("IMGP7001.PEF", rawgen::Make(p));
  p.kind = rawgen::Pefkind::K5;
  p.exposureNum = 2;
  p.exposureDen = 1;
  save("IMGP7002.PEF", rawgen::Make(p));
  save("notes.jpg", std::string("\xFF\xD8\xFF\xE0 not raw"));
  save("readme.txt", std::string("frames of M42"));
  ASSERT_TRUE(Newpicwindow("kept open", 16, 16));
  AnswerNextFileDialog(dir.string());
  choose("Astro > List EXIF Info…");
  const std::vector<std::string> l = log();
  // Continuation lines stand indented in the log, without their "+".
  std::vector<std::string> lines;
  bool heading = false;
  for (std::string s : l) {
    s.erase(0, s.find_first_not_of(' '));
    while (!s.empty() && s.back() == '\r') s.pop_back();
    heading = heading || s.find("EXIF info from 'frames'") == 0;
    if (s.rfind("DSC", 0) == 0 || s.rfind("IMGP", 0) == 0) lines.push_back(s);
  }
  EXPECT_TRUE(heading);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "DSC_0042.NEF   2024:03:05 21:14:09  30.000s  800");
  EXPECT_EQ(lines[1], "DSC_0043.nef   2024:03:05 21:20:00   0.125s  200");
  EXPECT_EQ(Npics, 1) << "only the window that was open before";
  EXPECT_FALSE(OpeningAstroDSLR || Extractingexif || ORVwindow);
  // The same files read by exiftool.
  if (!fs::exists("/usr/bin/exiftool")) GTEST_SKIP() << "no exiftool";
  for (const std::string& s : lines) {
    const std::string name = s.substr(0, s.find(' '));
    std::istringstream out(run("/usr/bin/exiftool -s3 -n -DateTimeOriginal -ExposureTime -ISO '" + (dir / name).string() + "'"));
    std::string date, expo, iso;
    std::getline(out, date);
    std::getline(out, expo);
    std::getline(out, iso);
    char want[64];
    std::snprintf(want, sizeof want, "%s%8.3fs%5d", date.c_str(), std::stod(expo), std::stoi(iso));
    EXPECT_EQ(s.substr(15), want) << name;
  }
}

// A frame whose image data are cut short: its tags are listed and the line
// says the data are damaged (after the reader's own message).
TEST_F(Astrocommands, ListExifInfoListsTheTagsOfAFrameWithDamagedData) {
  rawgen::Nef a;
  a.height = 400;
  a.iso = 400;
  a.exposureNum = 15;
  a.date = "2024:03:06 01:02:03";
  const rawgen::Bytes b = rawgen::Make(a);
  save("DSC_0050.NEF", std::string(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 20)));
  AnswerNextFileDialog(dir.string());
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > List EXIF Info…", error)) << error;
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_EQ(GetParamText(0).str(), "File \"DSC_0050.NEF\" is damaged or not in the expected format.");
  std::string listed;
  for (std::string s : log())
    if (s.find("DSC_0050") != std::string::npos) listed = s.substr(s.find("DSC"));
  while (!listed.empty() && listed.back() == '\r') listed.pop_back();
  EXPECT_EQ(listed, "DSC_0050.NEF   2024:03:06 01:02:03  15.000s  400  image data damaged");
  EXPECT_EQ(Npics, 0);
}

// Bin Pixels: each inner pixel the mean of the 3 x 3 box about it (of the
// values before binning), the border kept, the size kept, B3 in the title.
TEST_F(Astrocommands, BinPixelsTakesTheBoxMeanOfEverySlice) {
  rawgen::Pef p;
  p.kind = rawgen::Pefkind::Istd;
  p.width = 20;
  p.height = 14;
  open(save("IMGP0001.PEF", rawgen::Make(p)));
  ASSERT_EQ(Npics, 1);
  PicInfo* s = Info;
  std::vector<std::vector<UInt8>> before(4);
  for (int k = 1; k <= 3; ++k)
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 20; ++c) before[size_t(k)].push_back(px(s, k, r, c));
  for (const SInt16 bins : {1, 4}) {  // only 2 and 3 act
    AstroBins = bins;
    choose("Astro > Bin Pixels");
    EXPECT_EQ(px(s, 2, 5, 5), before[2][5 * 20 + 5]) << bins;
  }
  AstroBins = 3;
  choose("Astro > Bin Pixels");
  EXPECT_EQ(s->ImageWidth, 20);
  int bad = 0;
  for (int k = 1; k <= 3; ++k)
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 20; ++c) {
        int want = before[size_t(k)][size_t(r * 20 + c)];
        if (r > 0 && r < 13 && c > 0 && c < 19) {
          int sum = 0;
          for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) sum += 255 - before[size_t(k)][size_t((r + dr) * 20 + c + dc)];
          want = 255 - int(std::floor(sum / 9.0 + 0.5));
        }
        if (px(s, k, r, c) != want && ++bad < 5) ADD_FAILURE() << k << " (" << r << ", " << c << ")";
      }
  EXPECT_NE(s->Title.str().find("B3"), std::string::npos) << s->Title.str();
  AstroBins = 2;
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 20; ++c) before[1][size_t(r * 20 + c)] = px(s, 1, r, c);
  choose("Astro > Bin Pixels");
  const int sum = (255 - before[1][4 * 20 + 6]) + (255 - before[1][4 * 20 + 7]) + (255 - before[1][5 * 20 + 6]) +
                  (255 - before[1][5 * 20 + 7]);
  EXPECT_EQ(px(s, 1, 5, 6), 255 - int(std::floor(sum * 0.25 + 0.5))) << "the pixel, its right neighbour and the two above";
}

// From a fresh start Bin Pixels bins 2 x 2, and preferences written before
// the factor had a default (holding 0) give the same.
TEST_F(Astrocommands, BinPixelsActsFromAFreshStart) {
  std::vector<UInt8> planes(3 * 12 * 10);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = UInt8((i * 37) % 251);
  const std::vector<UInt8> before = planes;
  PicInfo* s = astrotest::Rgbstack("M42-Aa.tiff", 12, 10, planes.data(), 12 * 10);
  ASSERT_TRUE(s);
  choose("Astro > Bin Pixels");
  EXPECT_NE(s->Title.str().find("B2"), std::string::npos) << s->Title.str();
  for (int k = 1; k <= 3; ++k) {
    const UInt8* b = before.data() + (k - 1) * 120;
    const int sum = (255 - b[4 * 12 + 6]) + (255 - b[4 * 12 + 7]) + (255 - b[3 * 12 + 6]) + (255 - b[3 * 12 + 7]);
    EXPECT_EQ(px(s, k, 4, 6), 255 - int(std::floor(sum * 0.25 + 0.5))) << k;
  }
  std::vector<UInt8> old = Makeprefsrecord();
  old[4715] = old[4716] = 0;
  AstroBins = 0;
  Applyprefsrecord(old.data(), old.size());
  EXPECT_EQ(AstroBins, 2);
}

// Two NEF frames become a red, a green and a blue stack of two slices each,
// slice i from frame i; the frames are closed and the green stack is current.
TEST_F(Astrocommands, TransposeMakesOneStackPerColour) {
  rawgen::Nef n;
  n.height = 4;
  open(save("DSC_0101.NEF", rawgen::Make(n)));
  n.value = [](int r, int c) { return (r * 300 + c) % 4000 + 1; };
  open(save("DSC_0102.NEF", rawgen::Make(n)));
  ASSERT_EQ(Npics, 2);
  PicInfo* frames[2] = {Getinfoforwin(Picwindow[1]), Getinfoforwin(Picwindow[2])};
  std::vector<UInt8> want[4][2];
  for (int k = 1; k <= 3; ++k)
    for (int f = 0; f < 2; ++f)
      for (int c = 0; c < 3008; ++c) want[k][f].push_back(px(frames[f], k, 2, c));
  choose("Astro > Transpose RGB Stacks");
  ASSERT_TRUE(SOK);
  ASSERT_EQ(Npics, 3);
  const char letters[] = "RGB";
  for (int k = 1; k <= 3; ++k) {
    PicInfo* s = Astrorgbstack[k];
    ASSERT_TRUE(Infoexists(s));
    ASSERT_TRUE(s->StackInfo);
    EXPECT_EQ(s->StackInfo->nSlices, 2);
    EXPECT_EQ(s->Title.str().back(), letters[k - 1]);
    for (int f = 0; f < 2; ++f)
      for (int c = 0; c < 3008; c += 97) ASSERT_EQ(px(s, f + 1, 2, c), want[k][f][size_t(c)]) << k << " " << f << " " << c;
  }
  EXPECT_FALSE(Infoexists(frames[0]) || Infoexists(frames[1]));
  bool logged = false;
  for (const std::string& s : log()) logged = logged || s.find("Transpose RGB Stacks") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Once camera frames were transposed, TIFF stacks opened later are no
// camera frames: their colour stacks take the TIFF titles and keep their size.
TEST_F(Astrocommands, TiffStacksOpenedAfterRawFramesAreNoCameraFrames) {
  // Two own TIFF RGB stacks of one field, written before the session.
  for (const char* name : {"M42_0012ab-S-g2.tiff", "M42_0013ab-S-g2.tiff"}) {
    ASSERT_TRUE(Newpicwindow(name, 40, 30));
    PicInfo* single = Info;
    ASSERT_TRUE(Makergbstack(name));
    PicInfo* stack = Info;
    Getridofwindow(single);
    Info = stack;
    FSSpec spec;
    FSSpecFromPath((dir / name).string(), &spec);
    Saveas(spec);
    Closeallimagesquietly();
    ASSERT_TRUE(fs::exists(dir / name));
  }
  rawgen::Nef n;
  n.height = 4;
  open(save("DSC_0101.NEF", rawgen::Make(n)));
  open(save("DSC_0102.NEF", rawgen::Make(n)));
  choose("Astro > Transpose RGB Stacks");
  ASSERT_TRUE(SOK);
  EXPECT_EQ(Astrorgbstack[1]->Title.str().rfind("****-**-****", 0), 0u) << "frames titled by the camera's rule";
  Closeallimagesquietly();
  open((dir / "M42_0012ab-S-g2.tiff").string());
  open((dir / "M42_0013ab-S-g2.tiff").string());
  ASSERT_EQ(Npics, 2);
  EXPECT_FALSE(Israwframeset());
  choose("Astro > Transpose RGB Stacks");
  ASSERT_TRUE(SOK);
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(Infoexists(Astrorgbstack[k]));
    EXPECT_EQ(Astrorgbstack[k]->Title.str().rfind("M42-g2", 0), 0u) << Astrorgbstack[k]->Title.str();
    EXPECT_EQ(Astrorgbstack[k]->ImageWidth, 40);
  }
}

// A damaged frame opened from File > Open is reported once.
TEST_F(Astrocommands, ADamagedNefGivesOneAlert) {
  const rawgen::Bytes b = rawgen::Make(rawgen::Nef{});
  const std::string path = save("DSC_0103.NEF", std::vector<uint8_t>(b.begin(), b.begin() + long(b.size() / 3)));
  // A second alert would find no answer and stop the run.
  AnswerNextFileDialog(path);
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("File > Open...", error)) << error;
  readertest::Notealerts(1);
  Play();
  ASSERT_EQ(readertest::gAlerts.size(), 1u);
  EXPECT_NE(readertest::gAlerts[0].find("Error decoding compressed NEF image."), std::string::npos) << readertest::gAlerts[0];
  EXPECT_EQ(Npics, 0);
}

TEST(Transposetitle, RawSetsJoinTheirFrameNumbers) {
  Astroorv = 50;
  EXPECT_EQ(Maketransposetitle("DSC_0101-DSg2", "DSC_0102-DSg2").str(), "0101-02-DSg2");
  EXPECT_EQ(Maketransposetitle("1234-DSg2", "1236-DSg2").str(), "1234-36-DSg2");
  EXPECT_EQ(Maketransposetitle("abc-x", "abc-x").str(), "****-**-****") << "no dash at position 5 or later";
  Astroorv = 0;
  EXPECT_EQ(Maketransposetitle("M42_0012ab-S-g2", "M42_0013ab-S-g2").str(), "M42-g2");
  EXPECT_EQ(Maketransposetitle("orion-stack-g4", "orion-stack-g4").str(), "orion-g4");
  EXPECT_EQ(Maketransposetitle("plain", "plain").str(), "?\?-");
}

// A star whose light falls off evenly about one pixel is found from any
// start whose first box holds it.
TEST_F(Astrocommands, StarsAreCentredAndFramesStaggered) {
  ASSERT_TRUE(Newpicwindow("stars", 200, 160));
  PicInfo* p = Info;
  for (int r = 0; r < 160; ++r)
    for (int c = 0; c < 200; ++c) {
      const double d2 = (r - 70) * (r - 70) + (c - 90) * (c - 90);
      p->PixelBase[size_t(r) * size_t(p->RowBytes) + size_t(c)] = char(UInt8(255 - int(240 * std::exp(-d2 / 30.0))));
    }
  for (const Point start : {Point{64, 84}, Point{80, 100}, Point{70, 90}}) {
    const Point c = Homeinonstar(start, false);
    EXPECT_EQ(c.v, 70) << start.v << "," << start.h;
    EXPECT_EQ(c.h, 90) << start.v << "," << start.h;
  }
  Astroorv = 50;
  const Point far = Homeinonstar(Point{20, 40}, true);  // 129 x 129 first box
  EXPECT_EQ(far.v, 70);
  EXPECT_EQ(far.h, 90);
  Astroorv = 0;
  // Room for four steps: windows 1 to 8 at offsets 0, 22, 44, 66, 0, ...
  Screenwidth = SInt16(Picbaseleft + 200 + 3 * 22 + 10);
  Screenheight = SInt16(Picbasetop + 160 + 200);
  for (SInt16 n = 1; n <= 8; ++n) {
    Staggerastroimage(n);
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    EXPECT_EQ(r.left - Picbaseleft, 22 * ((n - 1) % 4)) << n;
  }
}

// The response file beside the preferences, line k at 400 + k / 5 nm.
TEST_F(Astrocommands, TheD7100ResponseCurveLoadsFromItsFile) {
  ASSERT_FALSE(PrefsFSpec.name.empty());
  const fs::path file = fs::path(FSSpecToPath(PrefsFSpec)).parent_path() / "NikonD7100response.txt";
  auto make = [&](double second, int lines) {
    std::ofstream f(file);
    for (int k = 0; k < lines; ++k) {
      char l[64];
      std::snprintf(l, sizeof l, "%5.1f %.3f\r\n", k == 1 ? second : 400 + k / 5.0, k == 0 ? 0.123 : k == 2 ? 2.25 : 1.0);
      f << l;
    }
  };
  make(400.2, 1501);
  Loadd7100responsecurve();
  EXPECT_TRUE(D7100responseloaded);
  EXPECT_EQ(D7100response[0], 1);
  EXPECT_EQ(D7100response[2], 23);
  EXPECT_EQ(D7100response[1500], 10);
  for (const auto& [second, lines] : std::vector<std::pair<double, int>>{{400.4, 1501}, {400.2, 1500}}) {
    make(second, lines);
    dialogdrive::ClickAlertItem(1);
    Loadd7100responsecurve();
    EXPECT_FALSE(D7100responseloaded) << second << " " << lines;
  }
  fs::remove(file);
  Loadd7100responsecurve();
  EXPECT_FALSE(D7100responseloaded) << "no file: no curve, and no alert";
}

}  // namespace
