// Videos written by OpenCV with known jitter, blurred and dark frames and a
// stretch where the probe moved: the measured shifts against
// cv2.phaseCorrelate, the triage against the known bad frames, and the whole
// preparation of a folder from the Brisca menu, reopened as prepared stacks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/fspecs.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/open/open.h"
#include "microcirculation/flashcount.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcaregister.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/testing/mcatest.h"
#include "microcirculation/testing/mcavideos.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/video/framesource.h"
#include "stacks/video/seqgrab.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// A prepared stack's name: a word, blanks, then its first and last frames
// ("moved  25-125").
bool preparedName(const std::string& n) {
  size_t i = 0;
  while (i < n.size() && n[i] != ' ') ++i;
  if (i == 0 || i == n.size()) return false;
  while (i < n.size() && n[i] == ' ') ++i;
  auto digits = [&] {
    const size_t from = i;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    return i > from;
  };
  if (!digits() || i >= n.size() || n[i++] != '-' || !digits()) return false;
  return i == n.size();
}

// The generator: tissue as grey levels (255 - pixel value) moved per frame.
// Video "jitter": the shift changes every 20 frames (so that a nine-frame
// window lies within one step), frame 97 is dark and frame 143 blurred.
// Video "moved": steady until frame 130, then the tissue lies 40 pixels away.
const char* kGenerator = R"PY(
import sys, numpy as np, cv2
out, W, H, N = sys.argv[1], 360, 320, 300
yy, xx = np.mgrid[0:H + 160, 0:W + 160].astype(np.float64) - 80
def tissue(x, y):
    v = 40*np.sin(x*0.21 + np.sin(y*0.05)*3)*np.cos(y*0.17 + np.cos(x*0.04)*2)
    v += 30*np.sin((x + 2*y)*0.09)*np.sin((3*x - y)*0.05)
    v += 25*np.cos(np.hypot(x - 300, y - 260)*0.11)
    return np.clip(np.rint(110 + v), 20, 230)
big = 255 - tissue(xx, yy)
def frame(dx, dy):
    return big[80 - dy:80 - dy + H, 80 - dx:80 - dx + W].astype(np.uint8)
rng = np.random.default_rng(7)
steps = [(int(a), int(b)) for a, b in rng.integers(-6, 7, size=(N // 20 + 1, 2))]
def jitter(k): return steps[(k - 1) // 20]
for name, shift in (("jitter", jitter), ("moved", lambda k: (0, 0) if k <= 130 else (40, 30))):
    w = cv2.VideoWriter(out + "/" + name + ".avi", cv2.VideoWriter_fourcc(*"FFV1"), 25, (W, H), isColor=False)
    for k in range(1, N + 1):
        f = frame(*shift(k))
        if name == "jitter" and k == 97: f = np.full_like(f, 12)
        if name == "jitter" and k == 143: f = cv2.GaussianBlur(f, (9, 9), 3)
        w.write(f)
    w.release()
# The second opinion: the shift of each frame against the reference frame,
# as OpenCV measures it on the frames it reads back (Hann-windowed).
def frames(path):
    c = cv2.VideoCapture(path); fs = []
    while True:
        ok, f = c.read()
        if not ok: break
        fs.append(cv2.cvtColor(f, cv2.COLOR_BGR2GRAY).astype(np.float64) if f.ndim == 3 else f.astype(np.float64))
    return fs
han = cv2.createHanningWindow((W, H), cv2.CV_64F)
for name, ref in (("jitter", 150), ("moved", 75)):
    fs = frames(out + "/" + name + ".avi")
    for k in range(5, len(fs) + 1, 5):
        (dx, dy), _ = cv2.phaseCorrelate(fs[ref - 1], fs[k - 1], han)
        print(name, k, dx, dy)
)PY";

struct Opinion {
  std::map<std::pair<std::string, int>, std::pair<double, double>> shift;
};

class Mcavideos : public ::testing::Test {
 protected:
  void SetUp() override { mcatest::Start(); }
  void TearDown() override {
    Closeregistrationimages();
    drive::Headless().clear();
    Stopprogram();
  }
  // Writes the two videos into dir; false (with the reason) when Python or OpenCV is missing.
  static bool generate(const fs::path& dir, Opinion& o) {
    std::string out;
    const std::string script = std::string(kGenerator);
    const fs::path py = dir / "gen.py";
    std::ofstream(py) << script;
    const std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + dir.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return false;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    fs::remove(py);
    if (::pclose(pipe) != 0) return false;
    std::istringstream in(out);
    std::string name;
    int k;
    double dx, dy;
    while (in >> name >> k >> dx >> dy) o.shift[{name, k}] = {dx, dy};
    return !o.shift.empty();
  }
};

FSSpec spec(const fs::path& p) {
  FSSpec s;
  FSSpecFromPath(p.string(), &s);
  return s;
}

TEST_F(Mcavideos, ShiftsAndTriageAgreeWithOpenCV) {
  const fs::path dir = cellstest::Folder("opinion");
  Opinion o;
  if (!generate(dir, o)) GTEST_SKIP() << "needs /usr/bin/python3 with numpy and OpenCV";
  ASSERT_TRUE(Doopen(spec(dir / "jitter.avi")));
  ASSERT_NE(Info->StackInfo, nullptr);
  ASSERT_EQ(Info->StackInfo->nSlices, 300);
  Mcavideoinfo = Info;
  Numframes = 300;
  ASSERT_TRUE(Openregistrationimages());
  Makereferenceffts(150);
  SInt32 compared = 0;
  for (SInt32 f = 10; f <= 290; f += 20) {
    if (std::abs(f - 97) <= 4 || std::abs(f - 143) <= 4) continue;  // windows holding the dark or blurred frame
    Measurequadrantshifts(f);
    double mx = 0, my = 0;
    for (size_t q = 1; q <= 4; ++q) {
      mx += Sh[size_t(f)][q].x / 4;
      my += Sh[size_t(f)][q].y / 4;
    }
    const auto [cx, cy] = o.shift.at({"jitter", int(f)});
    EXPECT_NEAR(mx, cx, 0.5) << "frame " << f;
    EXPECT_NEAR(my, cy, 0.5) << "frame " << f;
    ++compared;
  }
  EXPECT_GE(compared, 12);
  Closeregistrationimages();

  // The triage keeps the tested frames OpenCV finds within 25 pixels of the
  // reference, from frame 25 up to the first that is not.
  ASSERT_TRUE(Doopen(spec(dir / "moved.avi")));
  Mcavideoinfo = Info;
  Numframes = 300;
  Mcasteps.triagepass();
  SInt32 lastGood = 0;
  for (int f = 25; f <= 275; f += 25) {
    const auto [cx, cy] = o.shift.at({"moved", f});
    if (std::fabs(cx) >= 25 || std::fabs(cy) >= 25) break;
    lastGood = f;
  }
  EXPECT_EQ(lastGood, 125);
  EXPECT_EQ(Firstgoodframe, 25);
  EXPECT_EQ(Lastgoodframe, lastGood);
  EXPECT_EQ(Numgoodframes, lastGood - 25 + 1);
}

// The scripted session: a folder of the two videos prepared from the Brisca
// menu, the prepared stacks analysed again without being prepared again, and
// flashes counted on the frame source's test pattern.
// Videos a batch refuses: one too short for the triage pass to keep more
// than 85 frames (it tests every 25th frame from 25 to 25 before the end),
// one of a plain grey, and one of a fast tube over a background without
// texture (camera noise only), which the registration cannot follow: its
// stabilisation would shake the tube and misread the cells' speed (+23 %).
// The batch goes on unattended; each video's log and its rows in both
// reports say why.
TEST_F(Mcavideos, ARefusedVideoSaysWhyInItsLogAndReportRows) {
  const fs::path dir = cellstest::Folder("refused");
  const bool made = mcatest::Writemovie(dir / "short.avi", 120, 320, 288,
                                        [](SInt32, SInt32 x, SInt32 y) { return mcatest::Tissue(x, y); });
  if (!made) GTEST_SKIP() << "needs the ffmpeg command";
  ASSERT_TRUE(mcatest::Writemovie(dir / "plain.avi", 150, 320, 288, [](SInt32, SInt32, SInt32) { return UInt8(140); }));
  Texturedlayout bare{400, 400, 150, {{0, 128, 399, 128, 6, 4.0}}, 3};
  bare.texture = 0;
  const Generatedvideo g = Maketexturedvideo(bare);
  ASSERT_TRUE(mcatest::Writemovie(dir / "bare.avi", 150, 400, 400, [&](SInt32 f, SInt32 x, SInt32 y) {
    return g.pixels[size_t(f - 1)][size_t(y) * 400 + size_t(x)];
  }));
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + dir.string() + "\n");
  Play();
  std::string logs, report;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (n.starts_with("MCA-d20-")) report = text;
    else if (n.starts_with("MCA-")) logs += text;
  }
  EXPECT_NE(logs.find("Not enough frames in video for microcirculation analysis: triage kept 51 steady frames of 120, "
                      "more than 85 needed"),
            std::string::npos)
      << logs;
  size_t untextured = 0;
  for (size_t at = logs.find(kNotexturemessage); at != std::string::npos; at = logs.find(kNotexturemessage, at + 1))
    ++untextured;
  EXPECT_EQ(untextured, 2u) << logs;
  std::istringstream rows(report);
  std::map<std::string, std::string> why;
  for (std::string row; std::getline(rows, row, '\r');)
    for (const char* v : {"short.avi", "plain.avi", "bare.avi"})
      if (row.find(v) != std::string::npos && row.find("\t   - \tRefused: ") != std::string::npos)
        why[v] = row.substr(row.find("Refused: ") + 9);
  EXPECT_EQ(why["short.avi"].rfind("triage kept 51", 0), 0u) << report;
  EXPECT_EQ(why["plain.avi"], "no tissue texture to follow") << report;
  EXPECT_EQ(why["bare.avi"], "no tissue texture to follow") << report;
}

// A folder (and its sub-folder) with no video: the user is told, and no
// report of empty tables is written.
TEST_F(Mcavideos, AFolderWithoutVideosIsReportedAndWritesNothing) {
  const fs::path dir = cellstest::Folder("Novideos");
  fs::create_directories(dir / "Day1");
  { std::ofstream(dir / "notes.txt") << "no videos here"; }
  const WindowPtr reports[] = {Mcareportlog10, Mcareportlog20};
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + dir.string() + "\nalert click 1\n");
  Play();
  EXPECT_EQ(GetParamText(0).str(), "The folder \"Novideos\" and its sub-folders hold no images to analyse.");
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Day1", "notes.txt"}));
  EXPECT_EQ(Mcareportlog10, reports[0]) << "no report window of empty tables";
  EXPECT_EQ(Mcareportlog20, reports[1]);
  EXPECT_FALSE(DoingMCA || Doingmcabatch);
}

TEST_F(Mcavideos, AScriptedSessionPreparesReopensAndCountsFlashes) {
  const fs::path dir = cellstest::Folder("prepare");
  Opinion o;
  if (!generate(dir, o)) GTEST_SKIP() << "needs /usr/bin/python3 with numpy and OpenCV";
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + dir.string() + "\n");
  Play();
  // Both videos were prepared and saved beside them as own TIFF stacks.
  std::vector<fs::path> stacks;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("-") != std::string::npos && !e.path().filename().string().starts_with("MCA-"))
      stacks.push_back(e.path());
  ASSERT_EQ(stacks.size(), 2u);
  std::sort(stacks.begin(), stacks.end());
  // The dark frame 97 darkens the whole window of frame 100: the forward run
  // ends at 75, and the reverse pass keeps 125 to 300. The moved video keeps
  // the frames before the probe moved.
  EXPECT_EQ(stacks[0].filename().string(), "jitter 125-300");
  EXPECT_EQ(stacks[1].filename().string(), "moved  25-125");
  // Reopened, a prepared stack is recognised: nothing is prepared again.
  const fs::path again = cellstest::Folder("prepared");
  for (const fs::path& p : stacks) fs::rename(p, again / p.filename());
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + again.string() + "\n");
  Play();
  std::vector<std::string> after;
  for (const auto& e : fs::directory_iterator(again)) after.push_back(e.path().filename().string());
  // Beside the two stacks: their logs, their vessel images, their flow maps and the two
  // reports of the analysis, and no new prepared stack.
  std::string listed;
  size_t prepared = 0;
  for (const std::string& n : after) {
    listed += n + "; ";
    if (preparedName(n)) ++prepared;
  }
  EXPECT_EQ(prepared, 2u) << listed;
  ASSERT_EQ(after.size(), 10u) << listed;
  EXPECT_EQ(Numframes, 101);
  // The stack keeps the video's calibration.
  ASSERT_TRUE(Doopen(spec(again / "moved  25-125")));
  EXPECT_EQ(Info->StackInfo->nSlices, 101);
  EXPECT_NEAR(1.0 / Info->XScale, 1.748, 1e-4);
  EXPECT_NEAR(Info->PixelAspectRatio, 1.597 / 1.748, 1e-4);

  // Flashes: the test pattern chosen in Special > Video..., the count stopped
  // by Command-period after a known number of frames.
  drive::Script("menu Special > Video...\ndialog click 21\ndialog click 1\n");
  Play();
  std::string frames;
  for (int k = 0; k < 39; ++k) frames += "move 5 " + std::to_string(600 + k % 2) + "\n";
  drive::Script(frames + "key . cmd\n");
  Showcosmicrays();
  const SInt32 counted = Flash.framecount;
  EXPECT_EQ(counted, 40);
  EXPECT_FALSE(Mcaimageopen(Flash.grab));
  ASSERT_TRUE(Mcaimageopen(Flash.freeze));
  // The second opinion counts the rows brighter than their running reference
  // over the same test-pattern frames.
  const uint32_t last = video::Framesgrabbed();
  // The grab images are the source's size reduced by the preview's size divisor.
  const int w = Flash.freeze->ImageWidth, h = Flash.freeze->ImageHeight;
  EXPECT_EQ(w, video::kTestpatternWidth / Previewscale());
  const fs::path raw = dir / "pattern.raw";
  {
    std::ofstream out(raw, std::ios::binary);
    std::vector<uint8_t> f(size_t(w) * size_t(h));
    for (uint32_t n = last - uint32_t(counted); n < last; ++n) {
      video::Testpatternframe(n, f.data(), size_t(w), w, h);
      for (uint8_t& v : f) v = uint8_t(255 - v);
      out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
  }
  std::string out;
  ASSERT_TRUE(mcatest::Runpython("import numpy as np\n"
                                 "f = np.fromfile('" + raw.string() + "', np.uint8).reshape(-1, " + std::to_string(h) + ", " +
                                     std::to_string(w) + ").astype(np.int64)\n"
                                 "ref = np.zeros(f.shape[1], np.int64); count = 0\n"
                                 "for fr in f:\n"
                                 "    mean = fr.sum(axis=1) // fr.shape[1]\n"
                                 "    count += int((mean < ref).sum()); ref = (ref + mean) // 2\n"
                                 "print(count)\n",
                                 out));
  EXPECT_EQ(Flash.flashcount, std::stol(out));
  EXPECT_GT(Flash.flashcount, 0) << "the drifting bars brighten rows";
}

}  // namespace
