// The macro commands of the gradient analyses, the depth-of-focus composite
// and the mineralphase function, run from the Macros menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "macro/testing/macrotest.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

using Filtercommands = MacroTest;

// A 64 x 32 blank (flat) image, then body.
std::string flat(const std::string& body) {
  // The variables w, h and v are declared here for the bodies to use. A body whose commands bring
  // up new image windows selects 'out' again before it writes.
  return "macro 'T';\nvar w, h, v: real;\nbegin\nsetnewsize(64, 32); makenewwindo('img'); newtextwindo('out');\n" +
         body + "\nend;\n";
}

TEST_F(Filtercommands, GradientValuesAndHistogramRunWithoutTheirDialogs) {
  Closeallimagesquietly();
  // The capital in 'West' exercises the lowering of the word, and nslices shows that the result is
  // a stack of two slices.
  std::string out = run(flat("gradientvalues('West', true, 2); v := getpixel(4, 4); w := nslices; selectwindow('out');"
                        " writeln(w:1, ' ', v:1)"));
  // Flat: no slope (inverted: 255) pointing at 90 degrees (pixel 45).
  EXPECT_EQ(out, "2 255\n");
  // An assertion, not an expectation, because the next check dereferences the stack.
  ASSERT_NE(Info->StackInfo, nullptr);
  // Reads row 4, column 4 of the second slice through its handle. Rows are RowBytes apart, which
  // is why the width is not used.
  EXPECT_EQ(UInt8((*Info->StackInfo->PicBaseH[2])[4 * Info->RowBytes + 4]), 45);
  EXPECT_EQ(GradDir, 3) << "the word is compared in lower case";
  EXPECT_TRUE(InvertGradDisplay);
  EXPECT_EQ(GradAvgPixels, 2);
  Closeallimagesquietly();
  out = run(flat("gradientvalues('up', false, 1); gradienthist(60, 40, false, false, 1); getpicsize(w, h);"
                 " v := getpixel(20, 20); selectwindow('out'); writeln(w:1, ' ', h:1, ' ', v:1)"));
  // The histogram's one full bin at its centre stops at 255.
  EXPECT_EQ(out, "40 40 255\n");
  EXPECT_EQ(GradDir, 0) << "any other word is North";
  EXPECT_EQ(GradHistRange, 60);
  EXPECT_EQ(GradHistPixels, 40);
  // 2 * 60 / 40 = 3.
  EXPECT_FLOAT_EQ(GradHistRes, 3.0f);
  EXPECT_FALSE(GradHistAxes);
}

TEST_F(Filtercommands, DepthOfFocusKeepsItsSpacingsInOrder) {
  Closeallimagesquietly();
  // Near 0 is raised to 1 and far 70 lowered to 50. The 'done' line shows that the macro carried
  // on after the call.
  EXPECT_EQ(run(flat("depthoffocus(0, 70, false, true); writeln('done')")), "done\n");
  EXPECT_EQ(NearLimit, 1);
  EXPECT_EQ(FarLimit, 50);
  EXPECT_FALSE(DOFweightedAvg);
  EXPECT_TRUE(DOFremoveNoise);
  // Far 4 lies within 1 to 50 but below near, so it is raised to 9.
  run(flat("depthoffocus(9, 4, true, false)"));
  EXPECT_EQ(NearLimit, 9);
  EXPECT_EQ(FarLimit, 9);
}

TEST_F(Filtercommands, MineralPhaseReturnsTheShareItLogs) {
  Closeallimagesquietly();
  // Eight grains of grey 80 and eight of grey 160 with a spread of a few levels.
  const SInt16 W = 200, H = 200;
  ASSERT_TRUE(Newpicwindow("grains.tif", W, H));
  PicInfo* grains = Info;
  // A fixed seed gives the same noise on every run.
  UInt32 seed = 7;
  for (int g = 0; g < 16; ++g)
    for (SInt32 y = 12 + (g / 4) * 48; y < 42 + (g / 4) * 48; ++y)
      for (SInt32 x = 12 + (g % 4) * 48; x < 42 + (g % 4) * 48; ++x) {
        // The first eight grains fill the upper two rows of the four by four grid. All grains are
        // 30 by 30 pixels, so each grey covers half of the grain area, hence the 50 expected
        // below.
        SInt32 v = g < 8 ? 80 : 160;
        // Four draws of -5 to 5 add up to at most 20 either way, so the greys stay within 60 to
        // 100 and 140 to 180 and never overlap.
        for (int k = 0; k < 4; ++k) v += SInt32(((seed = seed * 1103515245u + 12345u) >> 16) % 11) - 5;
        Info->PixelBase[y * Info->RowBytes + x] = char(v);
      }
  closetextwindows();
  loadtext("macro 'T';\nvar v: real;\nbegin\nv := mineralphase; newtextwindo('out'); writeln(v:4:1)\nend;\n");
  Domenuitem(Optionsmenuh, 20);  // the session log
  // Makes the grains the current image again after the log has been opened, so that the macro
  // analyses them.
  Info = grains;
  Domenuitem(Macromenuh, 3);
  const std::string out = windowtext();
  const Textinforec* log = SessionLogInfo;
  ASSERT_NE(log, nullptr);
  const std::string text(*(**log->hTE).hText, size_t((**log->hTE).teLength));
  // Searches from the end, so the latest entry in the log is the one compared.
  const size_t at = text.rfind("Area 1 = ");
  ASSERT_NE(at, std::string::npos);
  // The label is nine characters long, and the four after it match the width the macro writes with
  // v:4:1.
  EXPECT_EQ(out, text.substr(at + 9, 4) + "\n");
  EXPECT_NEAR(std::stod(out), 50.0, 1.5);
}

}  // namespace
