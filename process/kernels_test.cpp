// Kernel files and the text window's kernel: the reading rule, and the
// convolutions the Process menu's Convolve item runs with them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "display/selection.h"
#include "platform/frontend/testing/driver.h"
#include "process/kernels.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

// Each case lists numbers line by line and the side n that must come out, with n = 0 for a
// refusal. The side is the second line's count, and the total of all numbers must be its square,
// so the split over the other lines may vary.
TEST(Kernelfile, TheReadingRule) {
  struct Case {
    std::vector<std::vector<double>> lines;
    SInt32 n;
  };
  const Case cases[] = {
      {{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, 3},
      {{{1, 2, 1, 2, 4, 2, 1, 2, 1}}, 0},        // one line: no second line to count
      {{{1, 2, 1, 2}, {4, 2, 1}, {2, 1}}, 3},    // columns from the second line, 9 = 3 x 3
      {{{1, 2, 1}, {2, 4, 2, 9}, {1, 2}}, 0},    // 4 columns, 9 numbers
      {{{1, 1, 1}, {}, {1, 1, 1}, {1, 1, 1}}, 0}, // an empty line is a row too
      {{}, 0},
  };
  for (const Case& c : cases) {
    Kernel k;
    const Kernelcounts counts = Readkerneltext(c.lines, k);
    EXPECT_EQ(k.n, c.n) << c.lines.size() << " lines";
    EXPECT_EQ(k.w.size(), size_t(c.n * c.n));
    // The empty input is left out here: for it the table fixes n = 0 but not the square flag.
    if (c.n == 0 && !c.lines.empty()) { EXPECT_FALSE(counts.square); }
  }
  Kernel k;
  Readkerneltext({{0.5, -0.5, 0.4}, {1e9, -1e9, NAN}, {2.5, -2.5, 0}}, k);
  // Weights are rounded with halves away from zero (2.5 gives 3, -2.5 gives -3) and clipped to the
  // 16-bit range; NaN becomes 0.
  EXPECT_EQ(k.w, (std::vector<SInt16>{1, -1, 0, 32767, -32768, 0, 3, -3, 0}));
  // At most 10,000 numbers are kept: a 101 x 101 kernel can't be had.
  std::vector<std::vector<double>> big(101, std::vector<double>(101, 1));
  EXPECT_FALSE(Readkerneltext(big, k).square);
}

class Kernelcommand : public ProcessCommand {
 protected:
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before anything opens it by the returned path.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(Kernelcommand, AKernelFileChosenInTheDialog) {
  // A vertical step: columns 0 to 9 hold 100 and columns 10 to 19 hold 200, so a 3 x 3 smoothing
  // changes just columns 9 and 10.
  std::vector<UInt8> in(20 * 20, 100);
  for (int i = 0; i < 20 * 20; ++i)
    if (i % 20 >= 10) in[size_t(i)] = 200;
  PicInfo* p = image(20, 20, in);
  const std::string path = write("smooth.txt", "A smoothing kernel\n1 2 1\n2 4 2\n1 2 1\n");
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Processmenuh, 7, t);
  EXPECT_EQ(t.str(), "Convolve\xC9");
  // The answer is queued first, because the menu call runs the file dialog before it returns.
  drive::Script("file " + path);
  Domenuitem(Processmenuh, 7);
  auto out = pixels(p);
  EXPECT_EQ(out[5 * 20 + 0], 100) << "the partial kernel at the edge";
  // The kernel's columns add up to 4, 8 and 4, so the full sum is (4 x 100 + 8 x 100 + 4 x 200) /
  // 16 = 125.
  EXPECT_EQ(out[5 * 20 + 9], (100 * 3 + 200 * 1) / 4) << "the edge blurred: (1 2 1) over 100 100 200";
  EXPECT_EQ(out[5 * 20 + 19], 200);
  undo();
  EXPECT_EQ(pixels(p), in);
  // A file that makes no square: the counts, then the size message.
  const std::string bad = write("bad.txt", "1 2 1 2 4 2 1 2 1\n");
  std::string text;
  drive::Script("file " + bad);
  answeralert(1, text);
  Domenuitem(Processmenuh, 7);
  EXPECT_EQ(text, "Kernels must be n x n square matrices with 3 <= n <= 63.");
  EXPECT_EQ(pixels(p), in);
  // Weights whose sums could pass 32 bits are refused.
  std::string rows;
  // 17 x 17 weights of 32767 over pixels of 255 add up to 2,414,764,065, past the signed 32-bit
  // limit of 2,147,483,647; 15 x 15 would still fit.
  for (int r = 0; r < 17; ++r) {
    for (int c = 0; c < 17; ++c) rows += "32767 ";
    rows += "\n";
  }
  const std::string huge = write("huge.txt", rows);
  drive::Script("file " + huge);
  answeralert(1, text);
  Domenuitem(Processmenuh, 7);
  EXPECT_EQ(text, "The kernel's weights are too large.");
  // Cancel changes nothing.
  drive::Script("file cancel");
  Domenuitem(Processmenuh, 7);
  EXPECT_EQ(pixels(p), in);
}

TEST_F(Kernelcommand, TheFrontTextWindowsKernel) {
  PicInfo* p = image(12, 12, std::vector<UInt8>(144, 100));
  p->PixelBase[6 * p->RowBytes + 6] = char(200);
  ASSERT_TRUE(Makenewtextwindow("kernel", 200, 200));
  Inserttext("-1 -1 -1\r-1 8 -1\r-1 -1 -1", false);
  // The text window must be in front for the item to take its text as the kernel; the image p is
  // still the one convolved.
  SelectWindow(Textwindow[Ntextwindows]);
  Play();
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Processmenuh, 7, t);
  EXPECT_EQ(t.str(), "Convolve");
  // The expected values are plain clipped sums, so scaling is off for this call. The switch is
  // global and goes back on for later tests.
  ScaleConvolutions = false;
  Domenuitem(Processmenuh, 7);
  ScaleConvolutions = true;
  auto out = pixels(p);
  EXPECT_EQ(out[6 * 12 + 6], 255) << "8 x 200 - 8 x 100, clipped";
  EXPECT_EQ(out[6 * 12 + 5], 0) << "100 x 8 - 7 x 100 - 200 < 0";
  EXPECT_EQ(out[2 * 12 + 2], 0) << "flat: 0";
}

TEST_F(Kernelcommand, TheInteriorEngineLeavesAFrame) {
  std::vector<UInt8> in(100 * 100);
  for (int i = 0; i < 100 * 100; ++i) in[size_t(i)] = UInt8((i * 37) % 251);
  PicInfo* p = image(100, 100, in);
  Kernel k{5, std::vector<SInt16>(25, 1)};
  Doconvolution(k);
  auto out = pixels(p);
  for (SInt32 y = 0; y < 100; ++y)
    for (SInt32 x = 0; x < 100; ++x) {
      // Half the kernel's side, 5 / 2 = 2 pixels, stays untouched along each border.
      const bool frame = x < 2 || y < 2 || x >= 98 || y >= 98;
      if (frame) { ASSERT_EQ(out[size_t(y * 100 + x)], in[size_t(y * 100 + x)]) << x << "," << y; }
    }
  // Without this check a convolution that did nothing would pass the loop above.
  EXPECT_NE(out[50 * 100 + 50], in[50 * 100 + 50]);
  std::string text;
  // A 4 x 4 selection is refused even for a 3 x 3 kernel.
  select(40, 40, 44, 44);
  answeralert(1, text);
  Doconvolution(Kernel{3, std::vector<SInt16>(9, 1)});
  EXPECT_EQ(text, "Kernel too large for image.");
}

}  // namespace
