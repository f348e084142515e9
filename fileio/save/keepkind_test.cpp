// Saved as our own TIFF and opened again, an instrument image is still what
// it was: the channel its file named and the compensation it got, whatever
// image is in front when it is opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/records.h"
#include "display/titles.h"
#include "fileio/info/getinfo.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/nanoscopegen.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

class KeepKind : public FileioTest {
 protected:
  static std::string imageline(const PicInfo* p) {
    for (const Infoline& l : Infoformatlines(p))
      if (std::string(l.label) == "    Image: ") return l.value.str();
    return "(none)";
  }
};

TEST_F(KeepKind, TheChannelAndItsCompensationComeBack) {
  nsgen::File f;
  for (const char* kind : {"Deflection", "Amplitude", "Phase"}) {
    nsgen::Channel c;
    c.kind = c.label = kind;
    c.hardUnit = "V";
    f.channels.push_back(c);
  }
  nsgen::Save(Path("scan.001"), nsgen::Make(f));
  // The load-time default, and the menu's other compensations of the front channel.
  const struct {
    const char* menu;
    SInt32 comp;
  } kComps[] = {{"", 1}, {"menu SPM > Compensation > Line by Line, Linear\n", 5},
                {"menu SPM > Compensation > No Compensation\n", 0}};
  for (const auto& comp : kComps)
    for (int channel = 0; channel < 4; ++channel) {
      drive::Script("open " + Path("scan.001") + "\n");
      Play();
      ASSERT_EQ(Npics, 4);
      // The channel in front, brought there from the Windows menu.
      PicInfo* p = Getinfoforwin(Picwindow[channel + 1]);
      drive::Script("menu Windows > " + Windowsmenutext(p->Title, p->ImageSize).str() + "\n" + comp.menu);
      Play();
      ASSERT_EQ(Info, p);
      const std::string image = imageline(p), what = image + ", comp " + std::to_string(comp.comp);
      ASSERT_EQ(image, channel == 0 ? "Height" : f.channels[size_t(channel)].label) << what;
      ASSERT_EQ(p->CompType, comp.comp) << what;
      const std::vector<UInt8> pixels(p->PixelBase, p->PixelBase + size_t(p->ImageSize));
      const double slope = p->Coefficients[1];
      // Saved, closed, and opened again over another channel of the file.
      const std::string saved = Path("kept-" + std::to_string(comp.comp) + "-" + std::to_string(channel) + ".tif");
      drive::Script("file " + saved + "\nmenu File > Save As...\nmenu File > Close...\nopen " + saved + "\n");
      Play();
      PicInfo* q = Info;
      ASSERT_NE(q, p) << what;
      EXPECT_EQ(imageline(q), image) << what;
      EXPECT_EQ(q->CompType, comp.comp) << what;
      EXPECT_EQ(q->OrvFormat, 9) << what;
      EXPECT_TRUE(std::vector<UInt8>(q->PixelBase, q->PixelBase + size_t(q->ImageSize)) == pixels) << what;
      EXPECT_DOUBLE_EQ(q->Coefficients[1], slope) << what;
      Stopprogram();
      Startprogram();
    }
}

}  // namespace
