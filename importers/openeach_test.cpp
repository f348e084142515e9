// A scripted run from the program's normal state (start-up's settings,
// load-time compensation as it stands): File > Open chosen with the mouse
// opens a file of each of these formats as its calibrated image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/asylumgen.h"
#include "importers/testing/burleighgen.h"
#include "importers/testing/dmegen.h"
#include "importers/testing/hysitrongen.h"
#include "importers/testing/klockegen.h"
#include "importers/testing/nanonicsgen.h"
#include "importers/testing/sdfgen.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

class Openeach : public FileioTest {};

// The files open one after another in a single session and nothing is closed between them, so each
// has to open beside the images of those before it.
TEST_F(Openeach, FileOpenOpensAFileOfEachFormat) {
  asygen::File asylum;
  asylum.hill = true;
  sdfgen::File sdf;
  sdf.hill = true;
  sdf.width = sdf.height = 40;
  klogen::File klocke;
  hysgen::File hysitron;
  burgen::File burleigh;
  dmegen::File dme;
  nangen::File nanonics;
  klocke.hill = hysitron.hill = burleigh.hill = dme.hill = nanonics.hill = true;
  klocke.width = klocke.height = hysitron.width = hysitron.height = 40;
  burleigh.width = burleigh.height = dme.width = dme.height = nanonics.width = nanonics.height = 40;
  burleigh.scanY = 1200;
  struct Case {
    std::string name;
    bingen::Bytes bytes;
    SInt32 format;
    SInt16 images;
  };
  // Kept in a variable because begin() and end() below must belong to the same string; two calls
  // of Make would give iterators of two different ones.
  const std::string sdfText = sdfgen::Make(sdf);
  const std::vector<Case> cases = {
      {"scan.ibw", asygen::Make(asylum), 61, 3},
      {"surface.sdf", bingen::Bytes(sdfText.begin(), sdfText.end()), 45, 1},
      {"scan.kl", klogen::Make(klocke), 36, 1},
      {"scan.bcrf", hysgen::Make(hysitron), 73, 1},
      {"scan.stm", burgen::Make(burleigh), 3, 1},
      {"scan.dme", dmegen::Make(dme), 15, 1},
      {"scan.nan", nangen::Make(nanonics), 56, 1},
  };
  for (const Case& c : cases) {
    bingen::Save(Path(c.name), c.bytes);
    const SInt16 before = Npics;
    // The script names the file, then chooses the command that asks for it; Play carries it out.
    drive::Script("file " + Path(c.name) + "\nmenu File > Open...\n");
    Play();
    // Counted from before, as earlier images are still open. A failure ends the test here, since
    // Info could then be the image of an earlier file.
    ASSERT_EQ(Npics, before + c.images) << c.name;
    EXPECT_EQ(Info->OrvFormat, c.format) << c.name;
    // Format 36 is let through without the isSPM mark.
    EXPECT_TRUE(Info->isSPM || c.format == 36) << c.name;
    EXPECT_EQ(Info->DensityFunction, 0) << c.name << ": calibrated";
  }
}

}  // namespace
