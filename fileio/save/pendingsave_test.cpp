// An edit still floating over its selection (Fill, Invert, Draw Outline,
// Clear, Paste) is written with the image by every save: the file holds what
// the screen shows. Every selection shape, each pending edit, each way of
// saving, driven through the tools, the menus and the file dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

constexpr SInt16 kW = 120, kH = 90;

struct Shape {
  const char* name;
  std::string (*draw)(SInt16 left, SInt16 top);
};

std::string at(SInt16 left, SInt16 top, int x, int y) {
  return std::to_string(left + x) + " " + std::to_string(top + y);
}

const Shape kShapes[] = {
    {"rectangle", [](SInt16 l, SInt16 t) { return "tool 1\ndrag " + at(l, t, 20, 15) + " " + at(l, t, 82, 63) + "\n"; }},
    {"oval", [](SInt16 l, SInt16 t) { return "tool 3\ndrag " + at(l, t, 18, 12) + " " + at(l, t, 90, 70) + "\n"; }},
    {"polygon",
     [](SInt16 l, SInt16 t) {
       std::string s = "tool 5\n";
       for (auto [x, y] : {std::pair{20, 20}, {95, 28}, {70, 75}, {30, 62}, {21, 21}})
         s += "wait 40\nclick " + at(l, t, x, y) + "\n";
       return s;
     }},
    {"freehand",
     [](SInt16 l, SInt16 t) {
       std::string s = "tool 7\nmove " + at(l, t, 30, 15) + "\ndown\n";
       for (int k = 1; k <= 24; ++k) {
         const double a = 2 * M_PI * k / 24;
         s += "move " + at(l, t, int(60 + 30 * std::sin(a)), int(45 - 30 * std::cos(a))) + "\n";
       }
       return s + "up\n";
     }},
};

// The menu lines that leave each edit pending.
const struct {
  const char* name;
  const char* lines;
} kEdits[] = {
    {"fill", "menu Edit > Fill\n"},
    {"invert", "menu Edit > Invert\n"},
    {"outline", "menu Edit > Draw Outline\n"},
    {"clear", "menu Edit > Clear\n"},
    // The selection copied, inverted and pasted back: the screen shows the
    // image as it was, the pixels under the paste are inverted.
    {"paste", "menu Edit > Copy Selection\nmenu Edit > Invert\nmenu Edit > Paste\n"},
};

enum class Way { SaveAs, SaveAsPict, Save, SaveAll, ExportRaw };

class PendingSave : public FileioTest {};

TEST_F(PendingSave, EverySaveWritesThePendingEdit) {
  for (const Shape& shape : kShapes)
    for (const auto& edit : kEdits)
      for (Way way : {Way::SaveAs, Way::SaveAsPict, Way::Save, Way::SaveAll, Way::ExportRaw}) {
        const std::string what = std::string(shape.name) + ", " + edit.name + ", way " + std::to_string(int(way));
        const std::string name = std::string(shape.name) + "-" + edit.name + "-" + std::to_string(int(way));
        PicInfo* img = Newimage(kW, kH, "pending");
        std::vector<UInt8> before(img->PixelBase, img->PixelBase + size_t(img->ImageSize));
        Rect c;
        GetWindowBounds(img->Wptr, kWindowContentRgn, &c);
        std::string script;
        if (way == Way::Save) {
          // A file of its own first, which File > Save then writes in place.
          script += "file " + Path(name + ".tif") + "\nmenu File > Save As...\n";
        }
        script += shape.draw(c.left, c.top) + edit.lines;
        // A rectangle is saved on its own, and the items say so.
        const std::string sel = shape.draw == kShapes[0].draw ? "Selection " : "";
        switch (way) {
          case Way::SaveAs: script += "file " + Path(name + ".tif") + "\nmenu File > Save " + sel + "As...\n"; break;
          case Way::SaveAsPict:
            script += "file show 2 " + Path(name + ".pict") + "\nmenu File > Save " + sel + "As...\n";
            break;
          case Way::Save: script += "menu File > Save\n"; break;
          case Way::SaveAll: script += "file " + Path(name + ".tif") + "\nmenu option File > Save All\n"; break;
          case Way::ExportRaw:
            script += "file show 1 " + Path(name + ".raw") + "\nmenu File > Export" + (sel.empty() ? "" : " Selection As") +
                      "...\n";
            break;
        }
        drive::Script(script);
        Play();
        ASSERT_EQ(Info, img) << what;
        const Rect saved = img->RoiRect;
        const bool rect = !sel.empty();
        // The screen's pixels: the pending edit put down.
        if (img->RoiShowing) {
          drive::Script("menu Edit > Select None\n");
          Play();
        }
        const std::vector<UInt8> shown(img->PixelBase, img->PixelBase + size_t(img->ImageSize));
        // The paste puts back what the inversion under it changed.
        const bool paste = std::string(edit.name) == "paste";
        EXPECT_EQ(shown == before, paste) << what;
        // What the file holds, in rows of the image or of the saved rectangle.
        std::vector<UInt8> file;
        SInt32 fw = kW, fh = kH;
        if (way == Way::ExportRaw) {
          file = tiffgen::Load(Path(name + ".raw"));
          if (rect) fw = saved.right - saved.left, fh = saved.bottom - saved.top;
        } else {
          const std::string path = Path(name + (way == Way::SaveAsPict ? ".pict" : ".tif"));
          drive::Script("open " + path + "\n");
          Play();
          ASSERT_NE(Info, img) << what;
          fw = Info->ImageWidth;
          fh = Info->ImageHeight;
          for (SInt32 y = 0; y < fh; ++y)
            file.insert(file.end(), Info->PixelBase + y * Info->RowBytes, Info->PixelBase + y * Info->RowBytes + fw);
          Info->Changes = false;
          Getridofwindow(Info);
        }
        const bool part = fw != kW || fh != kH;
        EXPECT_EQ(part, rect && way != Way::Save) << what;
        ASSERT_EQ(file.size(), size_t(fw * fh)) << what;
        int differ = 0;
        for (SInt32 y = 0; y < fh; ++y)
          for (SInt32 x = 0; x < fw; ++x) {
            const SInt32 ix = part ? x + saved.left : x, iy = part ? y + saved.top : y;
            differ += file[size_t(y * fw + x)] != shown[size_t(iy * img->RowBytes + ix)];
          }
        EXPECT_EQ(differ, 0) << what;
        img->Changes = false;
        Info = img;
        Getridofwindow(img);
      }
}

}  // namespace
