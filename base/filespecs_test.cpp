/*
 * Tests the FSSpec operations, and the file type and suffix helpers, against real files. Each test
 * gets its own temporary folder, which SetUp creates and describes in folder_ and TearDown deletes
 * with all it holds. Err is shared by the calls, so tests that check it often give it a known
 * value first.
 */
#include "base/filespecs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/filetypes.h"
#include "shell/init.h"
#include "base/messages.h"
#include "display/picinfo.h"

namespace {

class FilespecsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvane_fspecXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    Initbase();  // the sentinels and kinds as start-up gives them
    ASSERT_EQ(FSSpecFromPath(root_, &folder_), noErr);
  }
  void TearDown() override {
    // With an error code passed in, remove_all reports a failure instead of throwing out of the
    // clean-up.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  FSSpec MakeFile(const std::string& name) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its spec is made.
    std::ofstream(root_ + "/" + name) << "x";
    FSSpec s;
    EXPECT_EQ(FSSpecFromPath(root_ + "/" + name, &s), noErr);
    return s;
  }

  std::string root_;
  FSSpec folder_;
};

TEST_F(FilespecsTest, SentinelsAndComparisons) {
  EXPECT_FALSE(Validfspec(Emptyfspec));
  EXPECT_FALSE(Validfspec(Errorfspec));
  EXPECT_FALSE(Validfspec(FSSpec{0, 5, Str63("a")}));
  EXPECT_TRUE(Validfspec(FSSpec{-1, 5, Str63("a")}));
  // The error name alone doesn't make a sentinel: volume and parent have to match too.
  EXPECT_FALSE(Emptyorerror(FSSpec{-1, 0, Str63("<< error >>")}));
  EXPECT_TRUE(Emptyorerror(Errorfspec));
  EXPECT_FALSE(Samefolder(FSSpec{-1, 5, Str63("Image")}, FSSpec{-1, 5, Str63("image")}));
  EXPECT_TRUE(Insamefolder(FSSpec{-1, 5, Str63("Image")}, FSSpec{-1, 5, Str63("other")}));
  // The name field is a Str63, so 70 characters are cut to 63.
  EXPECT_EQ(Replacename(folder_, std::string(70, 'n')).name.length(), 63);
}

TEST_F(FilespecsTest, RefusedNameCharacters) {
  EXPECT_TRUE(Samefolder(Checkfilenamevalid(FSSpec{-1, 5, Str63("a:b")}), Errorfspec));
  // The literal is split because b is a hex digit: written in one piece, the escape would run on
  // into it.
  EXPECT_TRUE(Samefolder(Checkfilenamevalid(FSSpec{-1, 5, Str63("a\xD6" "b")}), Errorfspec));
  FSSpec plain{-1, 5, Str63(std::string(63, 'q'))};
  EXPECT_TRUE(Samefolder(Checkfilenamevalid(plain), plain));
}

TEST_F(FilespecsTest, FilesInFolders) {
  // Cleared first, so that the fnfErr below is sure to come from this call.
  Err = noErr;
  FSSpec missing = Makefspecinfolder("new.txt", folder_);
  EXPECT_TRUE(Validfspec(missing));
  EXPECT_EQ(Err, fnfErr);
  EXPECT_FALSE(Fileexists(missing));
  MakeFile("new.txt");
  // The spec was made before the file existed and now finds it without being made again.
  EXPECT_TRUE(Fileexists(missing));
  EXPECT_TRUE(Samefolder(Getfolderspec(missing), folder_));

  // A name is one item: a colon can't walk out of the folder, nor can a long name.
  EXPECT_TRUE(Samefolder(Makefspecinfolder("::etc:passwd", folder_), Errorfspec));
  // One character more than the 63 a name can hold.
  EXPECT_TRUE(Samefolder(Makefspecinfolder(std::string(64, 'z'), folder_), Errorfspec));

  FSSpec sub;
  EXPECT_EQ(Makenewfolder("Results", folder_, sub), noErr);
  struct stat st;
  EXPECT_EQ(stat((root_ + "/Results").c_str(), &st), 0);
  EXPECT_EQ(Makenewfolder("Results", folder_, sub), noErr);  // already there
  EXPECT_NE(Getdirid(sub), 0);
  FSSpec inside = Makefspecinfolder("a", sub);
  EXPECT_EQ(Folderof(inside).str(), "Results");
  EXPECT_NE(Makenewfolder("x:y", folder_, sub), noErr);
  // sub held a good spec from the calls above, so this shows that a failure overwrites it.
  EXPECT_TRUE(Samefolder(sub, Errorfspec));
}

TEST_F(FilespecsTest, IndexingAFolder) {
  MakeFile("one");
  MakeFile("two");
  FInfo info;
  // A marker value: an index below 1 has to be turned away before any call that sets Err.
  Err = 12345;
  EXPECT_TRUE(Samefolder(Indexfileinfolder(folder_, 0, info), Errorfspec));
  EXPECT_TRUE(Samefolder(Indexfileinfolder(folder_, -1, info), Errorfspec));
  EXPECT_EQ(Err, 12345);
  // A set, because the order in which a folder lists its files isn't relied on.
  std::set<std::string> names;
  for (SInt16 n = 1; n <= 2; ++n) names.insert(Indexfileinfolder(folder_, n, info).name.str());
  EXPECT_EQ(names, (std::set<std::string>{"one", "two"}));
  // One past the last file is how a caller counting upwards learns that the folder is done.
  EXPECT_TRUE(Samefolder(Indexfileinfolder(folder_, 3, info), Errorfspec));
  EXPECT_NE(Err, noErr);
}

TEST_F(FilespecsTest, ImageFileTests) {
  PicInfo record;
  PicInfo* saved = Info;
  Info = &record;
  record.SourceFile = MakeFile("scan.tif");
  // The two names differ on purpose: Infofspecexists asks for SourceFile, while Imagehasfile goes
  // by the title, so one can succeed and the other fail until the second file is made.
  record.Title = "scan copy.tif";
  EXPECT_TRUE(Infofspecexists());
  EXPECT_FALSE(Imagehasfile());
  MakeFile("scan copy.tif");
  EXPECT_TRUE(Imagehasfile());
  EXPECT_EQ(Tempfspec.name.str(), "scan copy.tif");
  // The record is local to this test, so Info has to leave it before the test returns.
  Info = saved;
}

TEST_F(FilespecsTest, CheckfilesizeCutsAtTheEnd) {
  std::ofstream(root_ + "/ten") << "0123456789";
  FSSpec s;
  ASSERT_EQ(FSSpecFromPath(root_ + "/ten", &s), noErr);
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(&s, fsRdPerm, &ref), noErr);
  struct Case {
    SInt32 count, offset, expected;
  };
  // The file has 10 bytes. 4 at 6 ends exactly at its end and stays; 5 at 6 loses one; 3 at 20
  // starts beyond the end and becomes 0. The last two would overflow a 32-bit sum.
  const Case cases[] = {{4, 6, 4}, {5, 6, 4}, {3, 20, 0}, {0x7FFFFFFF, 2, 8}, {2, 0x7FFFFFFF, 0}};
  for (const Case& c : cases) {
    SInt32 count = c.count;
    Checkfilesize(ref, count, c.offset);
    EXPECT_EQ(count, c.expected) << c.count << " at " << c.offset;
  }
  FSClose(ref);
}

TEST_F(FilespecsTest, SuffixesAndTypes) {
  EXPECT_TRUE(Hassuffix("image.TIF", ".tif"));
  // The name is shorter than the suffix, so there is nothing to compare.
  EXPECT_FALSE(Hassuffix("tif", ".tif"));
  EXPECT_TRUE(Hassuffix("anything", ""));
  EXPECT_EQ(Removesuffix("a.b.c").str(), "a.b");
  // A dot in first place starts the name and isn't taken for a suffix; in the line above only the
  // part after the last dot goes.
  EXPECT_EQ(Removesuffix(".profile").str(), ".profile");
  EXPECT_EQ(Removesuffix("name.").str(), "name");
  EXPECT_EQ(Ostypetostr(Strtoostype("VfW ")).str(), "VfW ");
  // A first byte above 0x7F would spoil the other three if it were widened with its sign.
  EXPECT_EQ(Ostypetostr(Strtoostype("\xA5xyz")).str(), "\xA5xyz");
  EXPECT_FALSE(Filetypeisorv(FOUR_CHAR("PICT")));
  EXPECT_TRUE(Filetypeisimage(FOUR_CHAR("PICT")));
  EXPECT_TRUE(Filetyperecognised(FOUR_CHAR("TEXT")));
  EXPECT_FALSE(Filetypeisimage(FOUR_CHAR("TEXT")));
  EXPECT_TRUE(Filetypeisorv(FOUR_CHAR("BMP ")));
  // Only whole codes count, not four characters straddling two of them.
  EXPECT_FALSE(Filetyperecognised(FOUR_CHAR("ooVT")));
  EXPECT_FALSE(Filetyperecognised(FOUR_CHAR("RVBI")));
}

TEST_F(FilespecsTest, GetfiletypeBySuffix) {
  // With extended attributes off no Finder type can be stored or found, which leaves the name
  // alone to decide.
  SetExtendedAttributesAllowed(false);
  struct Case {
    const char* name;
    OSType kind;
  };
  // Near misses sit beside the hits: x_mtrx has no dot, 000 isn't taken though 017 is, and 1234
  // has one digit too many. Case doesn't matter, as AVI shows.
  const Case cases[] = {
      {"scan.Z_MTRX", FOUR_CHAR("iORV")}, {"a.mtrx", FOUR_CHAR("iORV")}, {"x_mtrx", FOUR_CHAR("Null")},
      {"run.000", FOUR_CHAR("Null")},     {"run.017", FOUR_CHAR("iORV")}, {"run.1234", FOUR_CHAR("Null")},
      {"notes.par", FOUR_CHAR("TEXT")},   {"clip.AVI", FOUR_CHAR("VfW ")}, {"b.bmp", FOUR_CHAR("BMPf")},
      {"m.fits", FOUR_CHAR("iORV")},      {"k.mov", FOUR_CHAR("MooV")},
  };
  for (const Case& c : cases) {
    FSSpec s = Makefspecinfolder(c.name, folder_);  // none of them exists
    Err = noErr;
    EXPECT_EQ(Ostypetostr(Getfiletype(s)).str(), Ostypetostr(c.kind).str()) << c.name;
    // The kind is found from the suffix, yet Err still tells that the file is missing.
    EXPECT_EQ(Err, fnfErr) << c.name;
  }
  SetExtendedAttributesAllowed(true);
}

TEST_F(FilespecsTest, GetfiletypeFinderTypeWins) {
  FSSpec s = MakeFile("a.tif");
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&s, &info), noErr);
  info.fdType = FOUR_CHAR("iORV");
  // Some file systems can't store Finder information; there the rest of the test has nothing to
  // check.
  if (FSpSetFInfo(&s, &info) != noErr) GTEST_SKIP() << "no extended attributes here";
  EXPECT_EQ(Getfiletype(s), FOUR_CHAR("iORV"));
  EXPECT_EQ(Err, noErr);
  info.fdType = FOUR_CHAR("BINX");  // not listed: the suffix decides
  ASSERT_EQ(FSpSetFInfo(&s, &info), noErr);
  EXPECT_EQ(Getfiletype(s), FOUR_CHAR("TIFF"));
  FSSpec t = MakeFile("plain.txt");
  ASSERT_EQ(FSpGetFInfo(&t, &info), noErr);
  info.fdType = FOUR_CHAR("TIFF");
  ASSERT_EQ(FSpSetFInfo(&t, &info), noErr);
  // The stored type wins over a suffix that the code also knows: .txt doesn't turn this into text.
  EXPECT_EQ(Getfiletype(t), FOUR_CHAR("TIFF"));
}

}  // namespace
