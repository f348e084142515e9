/*
 * Starts the program afresh for each test in a new temporary folder, fills images with a known
 * pattern, and afterwards lifts the disk overrides and deletes the folder.
 */
#include "fileio/testing/fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/testing/images.h"
#include "fileio/fileioglobals.h"
#include "fileio/testing/tiffgen.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/navigation.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

void FileioTest::SetUp() {
  Startprogram();
  Resetmodifierkeys();
  nav::ClearFileDialogAnswers();
  Saveaswhat = 0;
  Saveallstate = 0;
  char tmpl[] = "/tmp/orvane_fileio_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = std::filesystem::canonical(tmpl).string();
}

void FileioTest::TearDown() {
  Stopprogram();
  SetDiskFreeBytesForTests(-1);
  SetWriteRefusalForTests(0);
  // A test may leave the folder at 0555, which would stop its files from being removed.
  chmod(dir_.c_str(), 0755);
  std::filesystem::remove_all(dir_);
  drive::Headless().clear();
}

FSSpec FileioTest::Spec(const std::string& name) const {
  FSSpec s;
  const OSErr e = FSSpecFromPath(Path(name), &s);
  // fnfErr is fine: the name may be of a file still to be saved.
  EXPECT_TRUE(e == noErr || e == fnfErr);
  return s;
}

PicInfo* FileioTest::Newimage(SInt16 w, SInt16 h, const char* title) {
  EXPECT_TRUE(Newpicwindow(title, w, h));
  // Rows start RowBytes apart, not w.
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) Info->PixelBase[SInt64(y) * Info->RowBytes + x] = char(tiffgen::Pattern(x, y));
  return Info;
}

// The item must not be negative, or its sign bits would overwrite the menu ID in the high word.
void FileioTest::Fileitem(SInt16 item) { Domenucommand((SInt32(kFileMenuID) << 16) | item); }
