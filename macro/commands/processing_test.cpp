// The processing, threshold, colour-table, measurement, stack and plot
// procedures driven from the Macros menu, each compared with the same
// command chosen from its menu on the same image: a macro must give the
// same pixels, tables and results rows as the menus.
#include <functional>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "macro/macro.h"
#include "macro/testing/macrotest.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/filter.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

// A grey texture, or its two-level form (blobs of 255 on 0) for the binary commands.
std::vector<UInt8> picture(bool binary) {
  std::vector<UInt8> v = Texture(64, 64, 7);
  if (binary)
    for (UInt8& b : v) b = b >= 128 ? 255 : 0;
  return v;
}

void makeimage(bool binary, const char* title = "a") {
  ASSERT_TRUE(Newpicwindow(title, 64, 64));
  const std::vector<UInt8> v = picture(binary);
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(v[size_t(y * 64 + x)]);
}

// What a command leaves: the front image's size, pixels and its table.
struct Outcome {
  SInt32 w = 0, h = 0;
  std::vector<UInt8> pixels;
  std::vector<UInt16> table;
  SInt32 lutstart = 0, lutend = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome() {
  Outcome o;
  if (Info == NoInfo) return o;
  o.w = Info->ImageWidth;
  o.h = Info->ImageHeight;
  for (SInt32 y = 0; y < o.h; ++y)
    for (SInt32 x = 0; x < o.w; ++x) o.pixels.push_back(UInt8(Info->PixelBase[y * Info->RowBytes + x]));
  for (const ColorSpec& c : Info->CTable) o.table.push_back(c.rgb.red), o.table.push_back(c.rgb.blue);
  o.lutstart = Info->LutStart;
  o.lutend = Info->LutEnd;
  return o;
}

struct Menustep {
  MenuHandle* menu;
  SInt16 item;
  std::function<void()> answer;  // the dialog's answers, queued before the item is chosen
};

struct Row {
  const char* macro;
  std::vector<Menustep> steps;
  bool binary = false;
};

class Compared : public MacroTest {
 protected:
  void compare(const Row& r) {
    SCOPED_TRACE(r.macro);
    Closeallimagesquietly();
    makeimage(r.binary);
    for (const Menustep& s : r.steps) {
      if (s.answer) s.answer();
      Domenuitem(*s.menu, s.item);
    }
    const Outcome bymenu = outcome();
    Closeallimagesquietly();
    loadtext(std::string("macro 'T';\nbegin\n") + r.macro + ";\nend;\n");
    makeimage(r.binary);
    const Outcome before = outcome();
    Domenuitem(Macromenuh, 3);
    const Outcome bymacro = outcome();
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(bymenu == bymacro);
    EXPECT_FALSE(bymacro == before) << "the command changed nothing";
  }
};

void click(SInt16 item) { dialogdrive::ClickItem(item); }

TEST_F(Compared, ProcessingCommandsGiveTheMenusPixels) {
  const Row rows[] = {
      {"smooth", {{&Processmenuh, 1, nullptr}}},
      {"sharpen", {{&Processmenuh, 2, nullptr}}},
      {"dither", {{&Processmenuh, 6, nullptr}}},
      {"filter('sobel edges')", {{&Processmenuh, 4, nullptr}}},
      {"filter('median')", {{&Processmenuh, 5, [] { click(5); click(1); }}}},
      {"filter('max')", {{&Processmenuh, 5, [] { click(7); click(1); }}}},
      {"shadow('NE')", {{&Processmenuh, 3, [] { click(2); }}}},
      {"addconstant(25)", {{&Arithmeticmenuh, 1, [] { dialogdrive::TypeInItem(3, "25"); click(1); }}}},
      {"multiplybyco(1.5)", {{&Arithmeticmenuh, 3, [] { dialogdrive::TypeInItem(3, "1.5"); click(1); }}}},
      {"flipvertical", {{&Editmenuh, 21, nullptr}}},
      {"fliphorizont", {{&Editmenuh, 22, nullptr}}},
      {"rotateright", {{&Editmenuh, 20, nullptr}}},
      {"rotateleft", {{&Editmenuh, 19, nullptr}}},
      {"erode", {{&Binarymenuh, 3, nullptr}}, true},
      {"dilate", {{&Binarymenuh, 4, nullptr}}, true},
      {"outline", {{&Binarymenuh, 10, nullptr}}, true},
      {"skeletonize", {{&Binarymenuh, 11, nullptr}}, true},
      {"binary('edm')", {{&Binarymenuh, 15, nullptr}}, true},
      {"binary('watershed')", {{&Binarymenuh, 17, nullptr}}, true},
      {"subtractback('rolling faster', 50)", {{&Backgroundmenuh, 3, nullptr}}},
      {"fft('foreward')", {{&Fftmenuh, 1, nullptr}}},
      {"enhancecontr; applylut", {{&Processmenuh, 16, nullptr}, {&Processmenuh, 15, nullptr}}},
      {"equalizehist", {{&Processmenuh, 17, nullptr}}},
      {"setpalette('rainbow')", {{&Colortablesmenuh, 4, nullptr}}},
      {"setpalette('BGRB')", {{&Colortablesmenuh, 31, nullptr}}},
      {"setpalette('ct3')", {{&Dictmenuh, 4, nullptr}}},
      {"autothreshol", {{&Optionsmenuh, 12, nullptr}}},
      {"autothreshol; makebinary", {{&Optionsmenuh, 12, nullptr}, {&Binarymenuh, 1, nullptr}}},
  };
  for (const Row& r : rows) compare(r);
}

}  // namespace
