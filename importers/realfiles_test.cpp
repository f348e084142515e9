// Every real sample of a format the program opens, opened through File >
// Open as a user does (load-time compensation off), held against the peer
// program's reading of it: size, orientation, the straight-line fit of the
// values, their unit and the physical size. A peer channel the program does
// not open, or opens otherwise, is listed with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "fileio/import/compensation.h"
#include "shell/commands.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "display/testing/images.h"
#include "importers/testing/peerpixels.h"
#include "importers/testing/readertest.h"
#include "state/settings.h"

namespace {

// Peer channel `peer` is image `image` (its window's place, from 1), or
// slice `slice` of that stack window. s: the slope the peer's values have
// against the program's in SI units (1 unless the peer is wrong: `why`).
struct Pair {
  int peer;
  int image;
  int slice = 0;
  double s = 1;
  const char* why = nullptr;
  const char* unsized = nullptr;  // why the physical size is not the peer's
};
// A peer channel the program does not open, or not as the peer does.
struct Left {
  int peer;
  const char* why;
};
struct Sample {
  const char* file;
  int windows;
  std::vector<Pair> pairs;
  std::vector<Left> left = {};
  std::function<void()> settings = nullptr;  // what the open is made with
  std::vector<const char*> beside = {};      // files the reader finds beside it
};

// Pairs peer channel k with image k + 1, for k in [from, to].
std::vector<Pair> inOrder(int to, int from = 0) {
  std::vector<Pair> out;
  for (int k = from; k <= to; ++k) out.push_back({k, k - from + 1});
  return out;
}

class Realfiles : public readertest::Readertest {
 protected:
  void TearDown() override {
    BackScanNanonis = false;
    readertest::Readertest::TearDown();
  }
  void check(const Sample& s) {
    const std::string dir = readertest::Samplesdir();
    if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
    const std::vector<peerpixels::Channel> peer = peerpixels::Read(dir + "peer-pixels/" + s.file + ".txt");
    ASSERT_FALSE(peer.empty()) << s.file << ": the peer reads no image";
    // Every channel of the peer is either held against an image or listed.
    for (size_t k = 0; k < peer.size(); ++k) {
      int n = 0;
      for (const Pair& p : s.pairs) n += p.peer == int(k);
      for (const Left& l : s.left) n += l.peer == int(k);
      EXPECT_EQ(n, 1) << s.file << ": peer channel " << k << " '" << peer[k].title << "' is listed " << n << " times";
    }
    if (s.settings) s.settings();
    for (const char* b : s.beside) ASSERT_FALSE(sample(b).empty()) << b;
    ASSERT_TRUE(openSample(s.file, 4));
    ASSERT_EQ(Npics, s.windows) << s.file << (alerts().empty() ? "" : ": " + alerts()[0]);
    const std::vector<PicInfo*> ims = images();
    for (const Pair& p : s.pairs) {
      ASSERT_LT(size_t(p.peer), peer.size()) << s.file;
      ASSERT_LE(p.image, int(ims.size())) << s.file;
      const peerpixels::Channel& c = peer[size_t(p.peer)];
      const peerpixels::Image img{ims[size_t(p.image - 1)], p.slice};
      const peerpixels::Finding f = peerpixels::Compare(img, c);
      const std::string what = std::string(s.file) + " peer channel " + std::to_string(p.peer) + " '" + c.title +
                               "' against image " + std::to_string(p.image) +
                               (p.slice ? " slice " + std::to_string(p.slice) : "") + ": " + f.text();
      ASSERT_TRUE(f.sized) << what << " (" << img.pic->ImageWidth << " x " << img.pic->ImageHeight << ")";
      EXPECT_EQ(f.orientation, 0) << what;
      if (c.unit != "-") {
        EXPECT_TRUE(f.calibrated) << what;
        EXPECT_TRUE(f.sameKind) << what;
      }
      EXPECT_TRUE(f.fits()) << what;
      if (f.calibrated && c.unit != "-") {
        EXPECT_GT(f.r, 0) << what;
        EXPECT_NEAR(f.s / p.s, 1.0, f.sTolerance()) << what;
      }
      if (c.xyunit != "-" && !p.unsized) { EXPECT_NEAR(f.sizeRatio, 1.0, 0.01) << what; }
    }
    Closeallimagesquietly();
  }
  void checkAll(const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
      SCOPED_TRACE(s.file);
      check(s);
      if (HasFatalFailure() || IsSkipped()) return;
    }
  }
};

TEST_F(Realfiles, Nanoscope) {
  checkAll({
      {"di-1.di", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 4, 0, 1000, "the peer reads the file's mV per count as V"}}},
      {"di-2.di", 3, inOrder(2)},
      {"di-4.di", 3, inOrder(2)},
      {"di-5.di", 2, inOrder(1)},
      {"nanoscope_old_bruker.002", 1, inOrder(0)},
  });
}

// Levelled as they are read, or by the compensation command (which reads
// the file again, levelled), the 32-bit NanoScope channels and a WSxM image
// keep the Z scale of the values the levelling wrote: with a plane (a
// quadric) taken from both over the peer's points, what is left of each
// channel is the peer's.
TEST_F(Realfiles, LevelledChannelsKeepTheirZScale) {
  const std::string dir = readertest::Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  struct Way {
    const char* what;
    bool* setting;  // levelling on load; nullptr: the menu's Tilt Plane after an unlevelled open
    int order;
    SInt32 compType;  // the image's record of the levelling done
  };
  const Way ways[] = {{"tilt on load", &XYtiltCompensation, 1, 1},
                      {"quadratic on load", &QuadraticBgndSub, 2, 3},
                      {"SPM > Compensation > Tilt Plane", nullptr, 1, 1}};
  for (const char* file : {"di-5.di", "wsxm_top-1.top"}) {
    const std::vector<peerpixels::Channel> peer = peerpixels::Read(dir + "peer-pixels/" + file + ".txt");
    ASSERT_FALSE(peer.empty()) << file;
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(file) + ", " + way.what);
      if (way.setting) *way.setting = true;
      ASSERT_TRUE(openSample(file, 4));
      if (way.setting) *way.setting = false;
      ASSERT_EQ(Npics, int(peer.size()));
      size_t channels = peer.size();
      if (!way.setting) {
        // The command reads the file again, levelled, into the first channel's own window.
        SelectWindow(images()[0]->Wptr);
        Play();
        Domenuitem(GetMenuHandle(Menu::SpmComp::kId), Menu::SpmComp::TiltPlane);
        ASSERT_EQ(Npics, int(peer.size()));
        channels = 1;
      }
      for (size_t k = 0; k < channels; ++k) {
        PicInfo* p = images()[k];
        EXPECT_NE(p->DensityFunction, 10) << k << ": calibrated";
        EXPECT_EQ(p->CompType, way.compType) << k;
        const peerpixels::Detrended d = peerpixels::Compareleveled({p, 0}, peer[k], way.order);
        EXPECT_GT(d.r, 0.99) << k << " '" << peer[k].title << "'";
        EXPECT_NEAR(d.s, 1.0, 0.01) << k << " '" << peer[k].title << "'";
      }
      Closeallimagesquietly();
    }
  }
}

// SPM > Compensation on the channel in front, of every file of several
// channels, and on one in the middle: each item reads the file again for
// that channel and puts it in that channel's window, as the open with the
// same levelling gives that channel (and no other), tilt-levelled to the
// peer's Z scale, without repeating the cautions of the open.
TEST_F(Realfiles, CompensationLevelsTheChannelInFront) {
  const std::string dir = readertest::Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  struct File {
    const char* file;
    int windows;
    int peerStep = 1;    // image k is peer channel peerStep * (k - 1)
    int millivolts = 0;  // the image whose peer channel reads the file's mV as V
    std::vector<const char*> beside = {};
  };
  const File files[] = {
      {"di-1.di", 4, 1, 4},
      {"di-2.di", 3},
      {"di-5.di", 2},
      {"asylum_spot_1-1000nm.ibw", 8},
      {"asylum_ImageStack_BTFO_DSO.ibw", 4},
      {"nanosurf_proespm.nid", 4},
      {"nid-1.nid", 8},
      {"nanonis_stm_Au_mica_195.sxm", 2, 2},
      {"nanonis_afm_A151216.sxm", 9, 2},
      {"ntmdt_ferrite-garnet_film.mdt", 4},
      {"agilent_mi-1.mi", 4},
      {"aarhus_stm-mul-a.mul", 4},
      {"jpk_sample_0.jpk-qi-image", 6},
      {"2014Mar01-093225--7_100.Z_mtrx", 4, 1, 0, {"2014Mar01-093225_0001.mtrx"}},
  };
  struct Item {
    Menu::SpmComp::Item item;
    bool* setting;  // the same levelling on load
    SInt16 order;   // of the line fit
  };
  const Item items[] = {{Menu::SpmComp::NoCompensation, nullptr, 0},
                        {Menu::SpmComp::TiltPlane, &XYtiltCompensation, 0},
                        {Menu::SpmComp::QuadraticBackground, &QuadraticBgndSub, 0},
                        {Menu::SpmComp::LineByLineLinear, &LineByLineFit, 1}};
  auto pixels = [](const PicInfo* p) {
    return std::vector<UInt8>(p->PixelBase, p->PixelBase + p->ImageSize);
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.file);
    for (const char* b : f.beside) ASSERT_FALSE(sample(b).empty()) << b;
    const std::vector<peerpixels::Channel> peer = peerpixels::Read(dir + "peer-pixels/" + f.file + ".txt");
    ASSERT_FALSE(peer.empty());
    for (const Item& it : items) {
      // Each channel as the open with this levelling gives it.
      if (it.setting) *it.setting = true;
      LineFitOrder = it.order;
      ASSERT_TRUE(openSample(f.file, 8));
      if (it.setting) *it.setting = false;
      ASSERT_EQ(Npics, f.windows);
      std::vector<std::vector<UInt8>> levelled;
      std::vector<std::string> titles;
      for (PicInfo* p : images()) {
        levelled.push_back(pixels(p));
        titles.push_back(p->Title.str());
      }
      Closeallimagesquietly();
      ASSERT_TRUE(openSample(f.file, 8));
      ASSERT_EQ(Npics, f.windows);
      // The window in front after the open, and one in the middle.
      const std::vector<PicInfo*> ims = images();
      PicInfo* front = Getinfoforwin(FrontNonFloatingWindow());
      ASSERT_NE(front, nullptr);
      PicInfo* middle = ims[size_t(f.windows / 2)];
      for (PicInfo* target : {front, middle}) {
        const size_t k = size_t(std::find(ims.begin(), ims.end(), target) - ims.begin());
        SCOPED_TRACE("image " + std::to_string(k + 1) + " '" + target->Title.str() + "', item " +
                     std::to_string(int(it.item)));
        SelectWindow(target->Wptr);  // as a click on it does
        Play();
        ASSERT_EQ(Getinfoforwin(FrontNonFloatingWindow()), target);
        alerts().clear();
        Notealerts(3);
        Domenuitem(GetMenuHandle(Menu::SpmComp::kId), it.item);
        clearQueue();
        EXPECT_TRUE(alerts().empty()) << alerts().front();
        ASSERT_EQ(Npics, f.windows);
        ASSERT_EQ(images(), ims) << "no window opened or closed";
        EXPECT_EQ(Getinfoforwin(FrontNonFloatingWindow()), target);
        EXPECT_TRUE(pixels(target) == levelled[k]) << "the channel as the levelled open gives it";
        EXPECT_EQ(target->Title.str(), titles[k]);
        if (it.item == Menu::SpmComp::TiltPlane) {
          const size_t c = size_t(f.peerStep) * k;
          ASSERT_LT(c, peer.size());
          const peerpixels::Detrended d = peerpixels::Compareleveled({target, 0}, peer[c], 1);
          const double s = int(k) + 1 == f.millivolts ? 1000 : 1;
          EXPECT_GT(d.r, 0.99) << "'" << peer[c].title << "'";
          EXPECT_NEAR(d.s / s, 1.0, 0.01) << "'" << peer[c].title << "'";
        }
      }
      Closeallimagesquietly();
    }
  }
  LineFitOrder = 1;
}

TEST_F(Realfiles, AsylumResearch) {
  checkAll({
      {"asylum_spot_1-1000nm.ibw", 8, inOrder(7)},
      {"asylum_ImageStack_BTFO_DSO.ibw", 4, inOrder(3)},
  });
}

TEST_F(Realfiles, Nanosurf) {
  checkAll({
      {"nanosurf_proespm.nid", 4, inOrder(3)},
      {"nid-1.nid", 8, inOrder(7)},
  });
}

// Backward scans open with the setting only; the peer reads both.
TEST_F(Realfiles, Nanonis) {
  auto forwardOnly = [](int channels) {
    std::vector<Pair> pairs;
    std::vector<Left> left;
    for (int k = 0; k < channels; ++k) {
      pairs.push_back({2 * k, k + 1});
      left.push_back({2 * k + 1, "a backward scan: opened with the backward-scan setting"});
    }
    return std::make_pair(pairs, left);
  };
  const auto [au, auLeft] = forwardOnly(2);
  const auto [afm, afmLeft] = forwardOnly(9);
  const auto [gen, genLeft] = forwardOnly(2);
  auto both = [] { BackScanNanonis = true; };
  checkAll({
      {"nanonis_stm_Au_mica_195.sxm", 2, au, auLeft},
      {"nanonis_afm_A151216.sxm", 9, afm, afmLeft},
      {"nanonis_stm_generic_4_5.sxm", 2, gen, genLeft},
      {"nanonis_stm_Au_mica_195.sxm", 4, inOrder(3), {}, both},
      {"nanonis_stm_generic_4_5.sxm", 4, inOrder(3), {}, both},
  });
}

// The data file finds its scan's parameter file beside it.
TEST_F(Realfiles, OmicronMatrix) {
  checkAll({
      {"20201111--4_1.Z_mtrx", 2, inOrder(1), {}, nullptr, {"20201111_0001.mtrx"}},
      {"2014Mar01-093225--7_100.Z_mtrx", 4, inOrder(3), {}, nullptr, {"2014Mar01-093225_0001.mtrx"}},
  });
}

TEST_F(Realfiles, Wsxm) {
  checkAll({
      {"wsxm_sample_0.top", 1, inOrder(0)},
      {"wsxm_top-1.top", 1, inOrder(0)},
      {"wsxm_stp-1.stp", 1, inOrder(0)},
  });
}

// The ferrite-garnet frames hold a signal of no unit (code 36).
TEST_F(Realfiles, Ntmdt) {
  checkAll({
      {"ntmdt_plasmid_dna-aa.mdt", 1, inOrder(0)},
      {"ntmdt_ferrite-garnet_film.mdt", 4, inOrder(3)},
  });
}

TEST_F(Realfiles, AgilentPicoView) { checkAll({{"agilent_mi-1.mi", 4, inOrder(3)}}); }

TEST_F(Realfiles, AarhusMul) { checkAll({{"aarhus_stm-mul-a.mul", 4, inOrder(3)}}); }

TEST_F(Realfiles, Sdf) { checkAll({{"sdf-1.sdf", 1, inOrder(0)}}); }

TEST_F(Realfiles, Jpk) { checkAll({{"jpk_sample_0.jpk-qi-image", 6, inOrder(5)}}); }

TEST_F(Realfiles, Gatan) {
  checkAll({
      {"gatan_test_STEM_image.dm3", 1, inOrder(0)},
      {"gatan_test_diffraction_pattern.dm3", 1, inOrder(0)},
      {"gatan_dm_image_um_unit.dm3", 1, inOrder(0)},
      {"gatan_MonarcCL_mono-image.dm4", 1, inOrder(0)},
      {"gatan_rsciio_test-1_int16.dm4", 1, inOrder(0)},
      {"gatan_rsciio_test-2_float32.dm3", 1, inOrder(0)},
      {"gatan_rsciio_test-10_uint16.dm3", 1, inOrder(0)},
      {"gatan_rsciio_test-12_float64.dm3", 1, inOrder(0)},
      {"gatan_rsciio_test-6_uint8.dm3", 1, inOrder(0)},
      {"gatan_rsciio_test-9_int8.dm3", 1, inOrder(0)},
  });
}

TEST_F(Realfiles, Leicalif) {
  checkAll({
      {"leica_xz-example.lif",
       6,
       {{0, 5}, {1, 6}, {2, 1, 1}, {3, 1, 20}, {4, 2, 1}, {5, 2, 20}, {6, 3, 1}, {7, 3, 23}, {8, 4, 1}, {9, 4, 23}}},
  });
}

TEST_F(Realfiles, Pictures) {
  checkAll({
      {"tga_200x32_l_tl_raw.tga", 1, inOrder(0)},
      {"tga_200x32_rgb_bl_rle.tga", 2, {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}}},
      // The palette's greys, which the picture's indices are (its overlay
      // colours lie on indices the picture skips).
      {"zeiss_SEM_512pix.tif", 1, inOrder(0)},
  });
}

// Park Systems TIFFs: the program opens a picture of each that is not the
// data the peer reads.
TEST_F(Realfiles, Park) {
  checkAll({
      {"park_example_ps.tiff", 1, {}, {{0, "a 256 x 256 picture opens, not the 512 x 512 Z data"}}},
      {"park_ForceCurve_009.tiff", 1, {}, {{0, "the 8-bit palette preview opens, not the topography"}}},
  });
}

// An FEI micrograph opens as the TIFF it is: its pixels, and the size of
// the TIFF's resolution (64 pixels an inch), not the pixel size of its text
// block, which no reader reads.
TEST_F(Realfiles, ElectronMicroscopeTiffs) {
  checkAll({
      {"fei_Helios_Ebeam_16bits.tif", 1, {{0, 1, 0, 1, nullptr, "the TIFF's resolution, not the FEI text's pixel size"}}},
  });
}

// Formats whose files open otherwise or not at all, each with its reason.
TEST_F(Realfiles, RefusedOrOpenedOtherwise) {
  checkAll({
      {"bmp_pal8.bmp", 1, {{0, 1}}, {{1, "one image of indexes; the colours are its look-up table"},
                                      {2, "one image of indexes; the colours are its look-up table"},
                                      {3, "one image of indexes; the colours are its look-up table"}}},
      {"bmp_rgb24.bmp", 0, {}, {{0, "24-bit bitmaps are refused"}, {1, "24-bit bitmaps are refused"},
                               {2, "24-bit bitmaps are refused"}}},
      {"dicom_ExplVR_BigEnd.dcm", 0, {}, {{0, "DICOM opens through File > Import"}, {1, "DICOM opens through File > Import"},
                                         {2, "DICOM opens through File > Import"}}},
  });
}

// Planetary images: VICAR labels (one with binary line prefixes and label
// records) and a PDS label.
TEST_F(Realfiles, Planetary) {
  checkAll({
      {"vicar_V1NA_0947106_RAW.vic", 1, inOrder(0)},
      {"vicar_445.rad.vic", 1, inOrder(0)},
      {"vicar_N1488210398_2.IMG", 1, inOrder(0)},
      {"pds_1N491020376ILFCNY9P0706L0M1.IMG", 1, inOrder(0)},
  });
}

TEST_F(Realfiles, Movies) {
  checkAll({
      {"avi_vidsrc_test.avi",
       1,
       {{0, 1, 1}, {3, 1, 48}},
       {{1, "a frame opens as one grey picture (its red channel's values)"},
        {2, "a frame opens as one grey picture"},
        {4, "a frame opens as one grey picture"},
        {5, "a frame opens as one grey picture"}}},
  });
}

}  // namespace
