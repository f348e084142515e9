/*
 * Checks the corrections on small synthetic stacks and on a reference series read from disk. The
 * fixture lays out a stack, its slice record and a log window, and the tests then call the
 * corrections and compare pixels and log text. Expected values are mostly stored values, that is
 * 255 minus grey. Slice numbers count from 1 while the vectors the stack is made from count from
 * 0, so s[1] is slice 2.
 */
#include "polarisation/rawcorrections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "display/stacks.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/luttables.h"
#include "polarisation/slicecompare.h"
#include "display/slicepixels.h"
#include "polarisation/testing/kestrafixture.h"
#include "state/settings.h"

namespace {

const std::string kReference = std::string(ORVANE_SOURCE_DIR) + "/polarisation/testing/rotation_reference/";
constexpr SInt32 N = 128;

// The files are bare pixels, N x N bytes a slice with no header. Reading exactly to the end leaves
// the stream good, while a file that is too short fails the check.
std::vector<std::vector<UInt8>> readSlices(const std::string& name, int count) {
  std::ifstream f(kReference + name, std::ios::binary);
  std::vector<std::vector<UInt8>> out(size_t(count), std::vector<UInt8>(N * N));
  for (auto& s : out) f.read(reinterpret_cast<char*>(s.data()), N * N);
  EXPECT_TRUE(f.good()) << name;
  return out;
}

// The rms difference over the interior, content of a taken from (x + dx, y + dy).
double rms(const std::vector<UInt8>& a, const std::vector<UInt8>& b, int dx = 0, int dy = 0, int margin = 8) {
  double sum = 0;
  int n = 0;
  for (int y = margin; y < N - margin; ++y)
    for (int x = margin; x < N - margin; ++x) {
      const double d = double(a[size_t(y * N + x)]) - b[size_t((y + dy) * N + x + dx)];
      sum += d * d;
      ++n;
    }
  return std::sqrt(sum / n);
}

class Rawcorrections : public Kestratest {
 protected:
  // A raw stack in the order flat field, rotations, tilts; its slices.
  PicInfo* rawStack(const std::vector<std::vector<UInt8>>& slices, SInt16 rotations) {
    const SInt16 seq[6] = {3, 4, 5, 0, 0, 0};
    std::copy(seq, seq + 6, Kestrainputseq);
    Numrotimages = rotations;
    Kestrarawinfo = Makestackof(N, N, slices, "raw");
    // Comes after the sequence and rotation count are set, since the slice numbers the corrections
    // use are laid out here.
    Setrawslicerec();
    Makenewlogwindow();
    return Kestrarawinfo;
  }
};

// The second opinion worked out with numpy (polarisation/testing/make_rotation_reference.py):
// camera table and flat field give back the flat rotation series within the
// noise, and the shifts measured are scikit-image's.
TEST_F(Rawcorrections, CorrectionsAndRegistrationAgreeWithTheReference) {
  PicInfo* raw = rawStack(readSlices("raw.bin", 10), 7);
  const std::vector<std::vector<UInt8>> expected = readSlices("expected.bin", 7);
  KestraCamCalib.use = true;
  KestraCamCalib.file = FSSpec{};
  FSSpecFromPath(kReference + "camera.txt", &KestraCamCalib.file);
  Loadlutfromfile(KestraCamCalib);
  ASSERT_TRUE(KestraCamCalib.loaded);
  // The camera table goes first, so that the flat field divides grey values that have already been
  // corrected for the camera, in the flat-field slice as well as in the images.
  Applycameralut();
  Applyflatfield();
  for (int k = 0; k < 7; ++k) {
    const double d = rms(Slicebytes(raw, 2 + k), expected[size_t(k)]);
    EXPECT_LT(d, 2.0) << "rotation " << k;
  }

  std::ifstream f(kReference + "shifts.txt");
  std::string line;
  // Skips the heading line; the rows after it are numbers only.
  std::getline(f, line);
  struct Move {
    int dx, dy;
  };
  // Indexed by the file's rotation number, which counts from 1; entry 0 is unused and a rotation
  // not listed keeps a move of 0, 0.
  std::vector<Move> moves(8, Move{0, 0});
  Info = raw;
  int slice, tdx, tdy, pdx, pdy;
  while (f >> slice >> tdx >> tdy >> pdx >> pdy) {
    SInt16 x = 0, y = 0;
    Info = raw;
    // Rotation 1 of the file is slice 2 of the stack, because the flat field lies in front. These
    // measurements must precede Registerrotations, which moves the pixels they are taken from.
    ASSERT_TRUE(Sliceshift(2, SInt16(slice + 1), x, y, 'x'));
    // A bound of 0 on the absolute difference demands the same whole-pixel shift as the peer's.
    EXPECT_LE(std::abs(x - pdx), 0) << "rotation " << slice << ": ours " << x << "," << y << " peer " << pdx << "," << pdy;
    EXPECT_LE(std::abs(y - pdy), 0) << "rotation " << slice;
    moves[size_t(slice)] = Move{tdx, tdy};
  }
  ASSERT_EQ(moves.size(), 8u);

  Registerrotations();
  for (int k = 1; k < 7; ++k) {
    // k counts from 0 and the file from 1, hence k + 1. The pixels are checked against the true
    // moves tdx, tdy, not against the peer's measured ones.
    const Move m = moves[size_t(k + 1)];
    // After the move the rotation lies on the first: its content at (x, y)
    // is the expected image's at (x - move).
    EXPECT_LT(rms(Slicebytes(raw, 2 + k), expected[size_t(k)], -m.dx, -m.dy), 2.0) << "rotation " << k;
  }
  const std::string log = Textof(Kestraloginfo());
  EXPECT_NE(log.find("Correcting all images with camera calibration LUT"), std::string::npos);
  EXPECT_NE(log.find("Flattening all images"), std::string::npos);
  EXPECT_NE(log.find("Calculating shifts for 7 rotations took "), std::string::npos);
}

TEST_F(Rawcorrections, FlatFieldEdgeCases) {
  // A uniform flat field changes nothing but the extremes.
  std::vector<std::vector<UInt8>> s(8, std::vector<UInt8>(N * N, 100));
  // With a uniform flat field the factor is 1, so only the clamp to 1..254 shows: 0 becomes 1 and
  // 255 becomes 254, while 100 and 17 stay.
  s[1][0] = 0;
  s[1][1] = 255;
  s[2][5] = 17;
  PicInfo* raw = rawStack(s, 5);
  Applyflatfield();
  const std::vector<UInt8> r1 = Slicebytes(raw, 2);
  EXPECT_EQ(r1[0], 1);
  EXPECT_EQ(r1[1], 254);
  EXPECT_EQ(r1[2], 100);
  EXPECT_EQ(Slicebytes(raw, 3)[5], 17);
  const std::string log = Textof(Kestraloginfo());
  EXPECT_NE(log.find("Flat Field pixel values (mean = 100)"), std::string::npos);
  EXPECT_NE(log.find("          100 100 100"), std::string::npos);

  // No flat field: nothing changes and nothing is logged.
  const SInt16 seq[6] = {4, 5, 0, 0, 0, 0};
  // Without the entry 3 the new slice record has no flat field, and Applyflatfield leaves before
  // smoothing or logging.
  std::copy(seq, seq + 6, Kestrainputseq);
  Setrawslicerec();
  const size_t before = Textof(Kestraloginfo()).size();
  Applyflatfield();
  EXPECT_EQ(Slicebytes(raw, 2), r1);
  EXPECT_EQ(Textof(Kestraloginfo()).size(), before);
}

TEST_F(Rawcorrections, BlackFlatFieldPixelsAndEmptyStageLevels) {
  std::vector<std::vector<UInt8>> s(8, std::vector<UInt8>(N * N, 155));  // grey 100
  // The block is 5 pixels wide, so its centre (12, 12) lies two pixels from the edge and is still
  // 255 after both smoothing passes.
  for (int y = 10; y < 15; ++y)  // black in the flat field, even after smoothing at its centre
    for (int x = 10; x < 15; ++x) s[0][size_t(y * N + x)] = 255;
  PicInfo* raw = rawStack(s, 5);
  Applyflatfield();
  EXPECT_EQ(Slicebytes(raw, 2)[12 * N + 12], 1) << "no quotient: the brightest allowed value";

  Kestramtstage.loaded = true;
  const SInt16 levels[5] = {100, 100, 100, 100, 100};
  std::copy(levels, levels + 5, Kestramtstage.values);
  const std::vector<UInt8> before = Slicebytes(raw, 3);
  Applyemptystagelut();
  EXPECT_EQ(Slicebytes(raw, 3), before) << "equal levels: factor 1";
  // The levels now sum to 450 over 5 rotations, so the mean is 90 and slice 3 is scaled by 1.8.
  // Slice 1 lies outside the rotations and keeps its 155.
  Kestramtstage.values[1] = 50;  // rotation 1 (slice 3) at half the level: mean 90
  Applyemptystagelut();
  EXPECT_EQ(Slicebytes(raw, 3)[20], UInt8(255 - 180)) << "grey 100 x 90 / 50";
  EXPECT_EQ(Slicebytes(raw, 1)[20], 155) << "the flat field is not rescaled";

  // Rotations 0 and 1 still have usable levels. That slice 3 stays unchanged shows the whole table
  // is checked before the first rotation is scaled.
  Kestramtstage.values[2] = 0;
  Notealerts(1);
  Kestraalerts().clear();
  const std::vector<UInt8> keep = Slicebytes(raw, 3);
  Applyemptystagelut();
  EXPECT_EQ(Kestraalerts().size(), 1u) << "a level of 0 is refused";
  EXPECT_EQ(Slicebytes(raw, 3), keep);
}

TEST(Border, MultiplesOfFourForTheShift) {
  // The pairs 2 and 3, 24 and 25, 80 and 81, 168 and 169 sit on both sides of each step. At 288
  // the root is just under 17, so 17 / 4 still rounds to 4 and the margin is 16.
  const std::pair<SInt32, SInt16> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 4}, {4, 4}, {24, 4}, {25, 8},
                                             {80, 8}, {81, 12}, {168, 12}, {169, 16}, {288, 16}};
  for (const auto& [s, b] : cases) EXPECT_EQ(Bordershift(s), b) << s;
}

}  // namespace
