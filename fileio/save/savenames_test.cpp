// File > Save writes the file that was opened, however long its name: the
// window's title is the name cut to 31 characters for display, and the file
// keeps its whole name and folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "fileio/save/save.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

class SaveNames : public FileioTest {
 protected:
  std::vector<std::string> files() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  // The image's rows as our TIFF file holds them.
  static bool holdsimage(const std::vector<UInt8>& f, const PicInfo* p) {
    if (f.size() < size_t(768 + p->ImageWidth * p->ImageHeight)) return false;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x)
        if (f[size_t(768 + y * p->ImageWidth + x)] != UInt8(p->PixelBase[y * p->RowBytes + x])) return false;
    return true;
  }
};

TEST_F(SaveNames, SaveWritesTheOpenedFileWhateverTheLengthOfItsName) {
  for (size_t length : {12, 31, 32, 35, 38, 42, 63, 64, 174}) {
    std::string name = "scan_" + std::string(length - 9, 'a') + ".tif";
    for (size_t i = 5; i < name.size() - 4; i += 7) name[i] = char('0' + i % 10);  // not one letter only
    ASSERT_EQ(name.size(), length);
    tiffgen::Plain t;
    t.width = 24;
    t.height = 10;
    tiffgen::Save(Path(name), tiffgen::Make(t));
    const std::vector<UInt8> before = tiffgen::Load(Path(name));
    drive::Script("open " + Path(name) + "\nmenu Edit > Select All\nmenu Edit > Invert\nkey s cmd\n");
    Play();
    PicInfo* p = Info;
    ASSERT_NE(p, NoInfo) << name;
    // The window shows the name cut for display; the file is the one opened.
    EXPECT_EQ(size_t(p->Title.length()), std::min<size_t>(length, 31)) << name;
    EXPECT_EQ(files(), std::vector<std::string>{name}) << name;
    const std::vector<UInt8> after = tiffgen::Load(Path(name));
    EXPECT_TRUE(after != before) << name;
    EXPECT_TRUE(holdsimage(after, p)) << name;
    EXPECT_FALSE(p->Changes) << name;
    // Save As proposes the whole name too.
    EXPECT_EQ(Suggestedsavename().str(), length <= 63 ? name : p->SourceFile.name.str()) << name;
    Stopprogram();
    Startprogram();
    fs::remove(Path(name));
  }
}

}  // namespace
