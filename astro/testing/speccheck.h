// The second opinion on an extracted spectrum: numpy reads the text files
// of a run and finds the generated frame's star, background and lines.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "astro/testing/specgen.h"

namespace specgen {

namespace fs = std::filesystem;

// Returns stdout and stderr together and drops the exit status, so a script that fails shows up
// only as text, such as a traceback, and a failed popen as an empty string. The process id in the
// file name keeps test processes running at the same time apart; calls within one process reuse
// the name.
inline std::string runPython(const std::string& script) {
  const fs::path file = fs::temp_directory_path() / ("spectro_check_" + std::to_string(::getpid()) + ".py");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before python opens it.
  std::ofstream(file) << script;
  const std::string cmd = "/usr/bin/python3 " + file.string() + " 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
  }
  fs::remove(file);
  return out;
}

inline bool havePython() {
  return std::system("/usr/bin/python3 -c 'import numpy, scipy' >/dev/null 2>&1") == 0;
}

// The numpy reading of the three text files of a run named base.
inline void checkWithNumpy(const fs::path& folder, const std::string& base, const Specframe& f) {
  const std::string script = R"PY(
import numpy as np
d = ")PY" + folder.string() + "/" + base + R"PY("
P = )PY" + std::to_string(f.P) + R"PY(
full = np.loadtxt(d + "-full-profile.txt", delimiter="\t")
bk = np.loadtxt(d + "-full-bkgsub.txt", delimiter="\t")
vis = np.loadtxt(d + "-spec-profile.txt", delimiter="\t")
print("fullrows", len(full), "step", full[1,0]-full[0,0])
print("star", int(np.argmax(full[:256,1])))
c350 = int(round(50 + 350*P)); c725 = int(round(50 + 725*P))
print("bg350", abs(bk[c350-20:c350+21,1].mean()), "bg725", abs(bk[c725-20:c725+21,1].mean()))
x, y = vis[:,0], vis[:,1]
print("visrows", len(vis), "x0", x[0], "x1", x[-1])
for known in (486.1, 589.3, 656.3):
    w = (x > known-6) & (x < known+6)
    xs, ys = x[w], y[w]
    i = int(np.argmin(ys))
    a, b, c = ys[i-1], ys[i], ys[i+1]
    pos = xs[i] + 0.2*(a-c)/2/(a+c-2*b)
    cont = np.median(np.concatenate([y[(x > known-12) & (x < known-7)], y[(x > known+7) & (x < known+12)]]))
    half = cont - (cont - b)/2
    below = xs[ys < half]
    fwhm = below.max() - below.min() + 0.2 if len(below) else 0
    print("line", known, pos, fwhm, (cont-b)/cont)
)PY";
  const std::string out = runPython(script);
  std::istringstream in(out);
  int star = -1, lines = 0;
  // Words that are no known label are skipped, so a script that dies at once leaves star at -1 and
  // lines at 0, and the last two checks fail with its output in their message. Inside a branch w
  // only swallows the labels between the numbers.
  for (std::string w; in >> w;) {
    if (w == "fullrows") {
      double rows, step;
      in >> rows >> w >> step;
      EXPECT_GT(rows, 800);
      EXPECT_DOUBLE_EQ(step, 1.0);
    } else if (w == "star") {
      in >> star;
    } else if (w == "bg350") {
      double a, b;
      in >> a >> w >> b;
      EXPECT_LT(a, 2.0) << "the background line passes through the sky at 350 nm";
      EXPECT_LT(b, 2.0) << "and at 725 nm";
    } else if (w == "visrows") {
      double n, x0, x1;
      in >> n >> w >> x0 >> w >> x1;
      // 400 to 700 nm in steps of 0.2 nm with both ends included: 300 / 0.2 + 1 = 1501.
      EXPECT_EQ(n, 1501);
      EXPECT_NEAR(x0, 400.0, 1e-9);
      EXPECT_NEAR(x1, 700.0, 1e-9);
    } else if (w == "line") {
      double known, pos, fwhm, depth;
      in >> known >> pos >> fwhm >> depth;
      ++lines;
      EXPECT_NEAR(pos, known, 0.6) << "the line's wavelength";
      // A Gaussian's full width at half depth is 2.355 sigma: the default 1.2 nm gives 2.83 nm, so
      // about 2.03 to 3.63 passes.
      EXPECT_NEAR(fwhm, 2.355 * f.sigma, 0.8) << known << ": its width";
      EXPECT_NEAR(depth, f.depth, 0.12) << known << ": its depth";
    }
  }
  EXPECT_EQ(lines, 3) << out;
  EXPECT_NEAR(star, 50, 1) << "the star registered at sample 50\n" << out;
}

}  // namespace specgen
