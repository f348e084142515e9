// An image stands for the file that was opened, however long its name: the
// window's title is the name cut to 31 characters for display, and Save,
// Save All, the question at closing, Revert to Saved and the Finder comment
// all reach the file by its whole name and folder.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "fileio/save/save.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

// A TIFF name of the given length, "scan_" and digits among the letters.
std::string namedlong(size_t length) {
  std::string name = "scan_" + std::string(length - 9, 'a');
  for (size_t i = 5; i < name.size(); i += 7) name[i] = char('0' + i % 10);  // not one letter only
  return name + ".tif";
}

// The names the file tests take: shorter and longer than a title, up to
// and past the 63 characters a name holds inside the program, and names of
// letters beyond ASCII, in the program's own character set and outside it.
std::vector<std::string> names() {
  std::vector<std::string> v;
  for (size_t length : {12, 31, 32, 35, 63, 174}) v.push_back(namedlong(length));
  v.push_back("Überblick_µ.tif");
  v.push_back("Probe_München_Oberfläche_Ø5µm_Messung_2024.tif");
  v.push_back("łódź_próbka_powierzchnia_2024_03_01_A.tif");
  v.push_back("試料_表面_走査_2024年3月1日_領域A_走査番号001.tif");
  return v;
}

std::string commentof(const std::string& path) {
  char buf[512];
  const ssize_t n = getxattr(path.c_str(), "user.xdg.comment", buf, sizeof buf);
  return n < 0 ? std::string("<none>") : std::string(buf, size_t(n));
}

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
  // Opens a generated TIFF file of that name through the open-documents
  // event; a file named as the window's title, when that is not the file's
  // name, stands beside it (as an earlier save under the cut name left it),
  // with a comment of its own.
  PicInfo* openwithneighbour(const std::string& name, std::string* neighbour) {
    tiffgen::Plain t;
    t.width = 24;
    t.height = 10;
    tiffgen::Save(Path(name), tiffgen::Make(t));
    setxattr(Path(name).c_str(), "user.xdg.comment", "opened", 6, 0);
    drive::Script("open " + Path(name) + "\n");
    Play();
    PicInfo* p = Info;
    if (p == NoInfo) return nullptr;
    neighbour->clear();
    FSSpec titled = p->SourceFile;
    titled.name = Str63(p->Title);
    if (titled.name.view() != p->SourceFile.name.view()) {
      *neighbour = FSSpecToPath(titled);
      tiffgen::Save(*neighbour, tiffgen::Make(t));
      setxattr(neighbour->c_str(), "user.xdg.comment", "neighbour", 9, 0);
    }
    return p;
  }
  static std::vector<UInt8> pixelsof(const PicInfo* p) {
    std::vector<UInt8> v;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(p->PixelBase[y * p->RowBytes + x]));
    return v;
  }
  static bool filehas(const std::string& path, const std::vector<UInt8>& pixels) {
    const std::vector<UInt8> f = tiffgen::Load(path);
    return f.size() >= 768 + pixels.size() && std::equal(pixels.begin(), pixels.end(), f.begin() + 768);
  }
  void restart() {
    Stopprogram();
    Startprogram();
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
  }
};

TEST_F(SaveNames, SaveWritesTheOpenedFileWhateverTheLengthOfItsName) {
  for (size_t length : {12, 31, 32, 35, 38, 42, 63, 64, 174}) {
    const std::string name = namedlong(length);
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

// Get Finder Comment reads, and Set Finder Comment writes, the opened
// file's comment, not that of a file named as the window's title beside it.
TEST_F(SaveNames, TheFinderCommentIsTheOpenedFilesWhateverTheLengthOfItsName) {
  for (const std::string& name : names()) {
    SCOPED_TRACE(name);
    std::string neighbour;
    PicInfo* p = openwithneighbour(name, &neighbour);
    ASSERT_TRUE(p);
    drive::Script("menu SPM > Files > Get Finder Comment\n");
    Play();
    EXPECT_EQ(p->FinderComment.str(), "opened");
    p->FileComment = "tip B";
    drive::Script("menu option SPM > Files > Set Finder Comment\n");
    Play();
    EXPECT_NE(p->FinderComment.str().find("tip B"), std::string::npos) << p->FinderComment.str();
    EXPECT_EQ(commentof(Path(name)), p->FinderComment.str());
    if (!neighbour.empty()) {
      EXPECT_EQ(commentof(neighbour), "neighbour");
    }
    restart();
  }
}

// Revert to Saved reads the opened file again; closing an edited image asks
// about it by its whole name, and Save there writes it, and nothing else.
TEST_F(SaveNames, RevertAndTheQuestionAtClosingReachTheOpenedFile) {
  for (const std::string& name : names()) {
    SCOPED_TRACE(name);
    std::string neighbour;
    PicInfo* p = openwithneighbour(name, &neighbour);
    ASSERT_TRUE(p);
    const std::vector<UInt8> opened = pixelsof(p);
    const std::vector<UInt8> neighbourbytes = neighbour.empty() ? std::vector<UInt8>() : tiffgen::Load(neighbour);
    // Select None puts the inversion down.
    const std::string invert = "menu Edit > Select All\nmenu Edit > Invert\nmenu Edit > Select None\n";
    drive::Script(invert);
    Play();
    ASSERT_NE(pixelsof(p), opened);
    drive::Script("menu File > Revert to Saved\n");
    Play();
    ASSERT_EQ(Info, p);
    EXPECT_EQ(pixelsof(p), opened);
    EXPECT_FALSE(p->Changes);

    drive::Script(invert);
    Play();
    const std::vector<UInt8> inverted = pixelsof(p);
    ASSERT_NE(inverted, opened);
    std::string question;
    RegisterScriptVerb("question", [&](const ScriptVerbCall&) -> std::string {
      DialogPtr d = GetDialogFromWindow(FrontWindow());
      if (!d) return "no question";
      SInt16 type;
      Handle h;
      Rect box;
      GetDialogItem(d, 4, &type, &h, &box);
      Str255 text;
      GetDialogItemText(h, text);
      question = text.str();
      return "";
    });
    drive::Script("key w cmd\nquestion\ndialog click 1\n");
    Play();
    UnregisterScriptVerb("question");
    EXPECT_EQ(Npics, 0) << "saved and closed";
    const Str63 mac = [&] {
      FSSpec s;
      FSSpecFromPath(Path(name), &s);
      return s.name;
    }();
    EXPECT_EQ(question, "Save changes to the document \xD2" + mac.str() + "\xD3 before closing?");
    EXPECT_TRUE(filehas(Path(name), inverted));
    if (!neighbour.empty()) {
      EXPECT_EQ(tiffgen::Load(neighbour), neighbourbytes);
    }
    restart();
  }
}

// Save All saves each image in the folder chosen for the first under its
// file's whole name (a name longer than a name inside the program holds is
// known by its stand-in there, which is the file's whole name on disk).
TEST_F(SaveNames, SaveAllSavesEachImageUnderItsFilesWholeName) {
  const std::vector<std::string> all = names();
  fs::create_directories(dir_ + "/in");
  std::vector<std::vector<UInt8>> shown;
  for (const std::string& name : all) {
    tiffgen::Plain t;
    t.width = 20 + SInt32(shown.size());
    t.height = 10;
    tiffgen::Save(dir_ + "/in/" + name, tiffgen::Make(t));
    drive::Script("open " + dir_ + "/in/" + name + "\n");
    Play();
    ASSERT_NE(Info, NoInfo) << name;
    shown.push_back(pixelsof(Info));
  }
  ASSERT_EQ(Npics, SInt16(all.size()));
  fs::create_directories(dir_ + "/out");
  drive::Script("menu option File > Save All\nfile " + dir_ + "/out/" + all[0] + "\n");
  Play();
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir_ + "/out")) written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  std::vector<std::string> expected = all;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(filehas(dir_ + "/out/" + all[i], shown[i])) << all[i];
}

}  // namespace
