// The plot window's macro read-outs as a user meets them: the values of a
// force curve read back into the user columns, a record overwritten by later
// files, user-data plots with their scales and coordinates, and copies of
// plots against File > Duplicate.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "importers/testing/forcegen.h"
#include "macro/testing/macrotest.h"
#include "measure/results.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

// A force curve file written into the home folder and opened through File > Open.
void openforcecurve(const std::string& name) {
  forcegen::File f;
  const std::vector<uint8_t> b = forcegen::Make(f);
  std::ofstream(home() + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  drive::Script("file \"" + home() + name + "\"");
  Domenuitem(Filemenuh, 2);
}

std::vector<UInt8> pixelsof(const PicInfo* p) {
  std::vector<UInt8> v;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(p->PixelBase[y * p->RowBytes + x]));
  return v;
}

class Plotread : public MacroTest {
 protected:
  void TearDown() override {
    UnsavedResults = false;
    Resetcounter();
    MacroTest::TearDown();
  }
  // Loads and runs body as macro 'T' with locals x, y, u, w (real), n, m
  // (integer), s, t (string); the alert texts shown, `alerts` of them answered.
  void runmacro(const std::string& body, int alerts = 0) {
    loadtext("macro 'T';\nvar x, y, u, w: real; n, m: integer; s, t: string;\nbegin\n" + body + "\nend;\n");
    answeralerts(alerts);
    Domenuitem(Macromenuh, 3);
  }
};

TEST_F(Plotread, AForceCurvesValuesComeBackIntoTheUserColumns) {
  openforcecurve("tip.001");
  ASSERT_NE(Info, NoInfo);
  const PicInfo* curve = Info;
  const Linescanrec* r = Findlinescandata();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->Twocurves);
  runmacro("n := 0; getuserdata(n, s, t); newtextwindo('out'); writeln(n:1, ' ', s, '|', t)");
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(windowtext(), std::to_string(r->Count) + " " + r->Xunit.str() + "|" + r->Yunit.str() + "\n");
  for (SInt32 i : {0, 1, r->Count / 2, r->Count - 1}) {
    EXPECT_EQ(User3[size_t(i)], r->X[size_t(i)]) << i;
    EXPECT_EQ(User4[size_t(i)], r->Y[size_t(i)]) << i;
    EXPECT_EQ(User5[size_t(i)], r->Y2[size_t(i)]) << i;
  }

  // Ten more curves fill the ring: the first curve's values are gone, and
  // the macro's variables and the columns stay as they were.
  closetextwindows();
  for (int k = 1; k <= 10; ++k) openforcecurve("tip" + std::to_string(k) + ".001");
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Getinfoforwin(Picwindow[i]) == curve) SelectWindow(Picwindow[i]);
  Play();
  ASSERT_EQ(Info, curve);
  User3[0] = -7;
  runmacro("n := 5; getuserdata(n, s, t); newtextwindo('out'); writeln(n:1)", 1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')),
            "The data associated with this force curve have been overwritten and so the plot values cannot be found.");
  EXPECT_EQ(windowtext(), "5\n");
  EXPECT_EQ(User3[0], -7.0f);
}

TEST_F(Plotread, ProfileScalesAndCoordinatesGoBothWays) {
  runmacro(
      "setnewsize(80, 40); makenewwindo('img'); for n := 0 to 79 do putpixel(n, 20, n * 3);"
      " makelineroi(0, 20, 79, 20); plotprofile;"
      " getplotscale(x, y, u, w, s, t);"
      " getpixfromxy(40, 120, n, m); getxyfrompix(n, m, u, w);"
      " newtextwindo('out'); writeln(x > 0:1, ' ', y > 0:1, ' ', n:1, ' ', m:1, ' ', abs(u - 40) <= x:1,"
      " ' ', abs(w - 120) <= y:1)");
  EXPECT_TRUE(alerts().empty());
  ASSERT_NE(Plotwindow, nullptr);
  // The plot window's own scales, as its read-out under the cursor takes them.
  SelectWindow(Plotwindow);
  Play();
  double xs = 0, ys = 0;
  SInt16 x0 = 0, y0 = 0;
  ASSERT_TRUE(Getplotscales(xs, ys, x0, y0));
  Point pt{0, 0};
  Getpixfromxy(40, 120, pt);
  EXPECT_EQ(windowtext(), "1 1 " + std::to_string(pt.h) + " " + std::to_string(pt.v) + " 1 1\n");

  // A value changed in the plot's data is in its range once it is redrawn.
  closetextwindows();
  runmacro("plotdata[5] := 999; redrawplot");
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Actualplotmax, 999.0);
}

TEST_F(Plotread, AUserPlotAndItsCopyAsFileDuplicateMakesIt) {
  const std::string plot =
      "setnewsize(16, 16); makenewwindo('img'); for n := 0 to 9 do ruser1[n] := n * n;"
      " plotuserdata('Squares', 1, 10, 0.5, 'nm', 'V');";
  runmacro(plot);
  EXPECT_TRUE(alerts().empty());
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(Plotcount, 10);
  EXPECT_EQ(GetWindowKind(Plotwindow), kUserPlotWindowKind);
  // The run ends with its new image in front; the user brings the plot forward.
  ASSERT_TRUE(ChooseMenuItem("Windows > Plot"));
  ASSERT_TRUE(ChooseMenuItem("File > Duplicate"));
  Play();
  const std::vector<UInt8> bymenu = pixelsof(Info);
  EXPECT_EQ(Info->Title.str(), "Squares");

  Closeallimagesquietly();
  runmacro(plot + std::string(" duplicateplo('')"));
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Info->Title.str(), "Squares");
  EXPECT_EQ(pixelsof(Info), bymenu);
  EXPECT_EQ(Info->ImageClass, 15);
  EXPECT_EQ(Info->XYUnit.str(), "nm");
  EXPECT_EQ(Info->ZUnit.str(), "V");

  // A title of its own; an image in front is no plot to copy.
  Closeallimagesquietly();
  runmacro(plot + std::string(" duplicateplo('Copy ', 2:1)"));
  EXPECT_EQ(Info->Title.str(), "Copy 2");
  const SInt16 pics = Npics;
  runmacro("selectwindow('Copy 2'); duplicateplo('')");
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Npics, pics);

  // The plot's own checks stop nothing but the plot.
  runmacro("plotuserdata('Bad', 10, 5, 1, '', ''); plotuserdata('Bad', 1, 1, 1, '', '')", 2);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), "User array number must be in range 1-9");
  EXPECT_EQ(alerts()[1].substr(0, alerts()[1].find('|')), "Number of points to plot must be in range 2-16382");
  EXPECT_EQ(Plotcount, 10);
}

}  // namespace
