#include "platform/files/files.h"
#include "platform/resources/resource_formats.h"
#include "platform/resources/resources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

OSType Code(const char* s) {
  return (OSType(UInt8(s[0])) << 24) | (OSType(UInt8(s[1])) << 16) | (OSType(UInt8(s[2])) << 8) | UInt8(s[3]);
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/orvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(templ, real), nullptr);
    dir_ = real;
    dirID_ = DirIDFromPath(dir_);
    ASSERT_NE(dirID_, 0);
    SetExtendedAttributesAllowed(true);
  }
  void TearDown() override {
    SetExtendedAttributesAllowed(true);
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) chmod(e.path().c_str(), 0700);
    fs::remove_all(dir_, ec);
  }
  FSSpec Spec(const char* name) {
    FSSpec s;
    FSMakeFSSpec(0, dirID_, name, &s);
    return s;
  }
  // A new file with the given data fork.
  FSSpec MakeFile(const char* name, const std::string& data, OSType type = FOUR_CHAR("TEXT")) {
    FSSpec s = Spec(name);
    EXPECT_EQ(FSpCreate(&s, FOUR_CHAR("ORVN"), type, smSystemScript), noErr);
    SInt16 ref;
    EXPECT_EQ(FSpOpenDF(&s, fsWrPerm, &ref), noErr);
    SInt32 n = SInt32(data.size());
    EXPECT_EQ(FSWrite(ref, &n, data.data()), noErr);
    EXPECT_EQ(FSClose(ref), noErr);
    return s;
  }
  std::string P(const std::string& rel) { return dir_ + "/" + rel; }

  std::string dir_;
  SInt32 dirID_ = 0;
};

TEST_F(FilesTest, MakeFSSpecAnswers) {
  WriteText(P("here"), "x");
  fs::create_directory(P("Sub"));
  WriteText(P("Sub/inner"), "y");
  FSSpec s;
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, "here", &s), noErr);
  EXPECT_EQ(s.parID, dirID_);
  EXPECT_EQ(s.name, "here");
  EXPECT_EQ(FSSpecToPath(s), P("here"));

  // A missing item in an existing folder: fnfErr, and the spec is usable.
  s = FSSpec();
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, "missing", &s), fnfErr);
  EXPECT_EQ(s.parID, dirID_);
  EXPECT_EQ(s.name, "missing");
  EXPECT_EQ(FSpCreate(&s, 0, 0, smRoman), noErr);
  EXPECT_TRUE(fs::exists(P("missing")));

  EXPECT_EQ(FSMakeFSSpec(0, 999999, "here", &s), dirNFErr);
  std::string n63(63, 'a'), n64(64, 'a');
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, n63.c_str(), &s), fnfErr);
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, n64.c_str(), &s), bdNamErr);
  // Names the disk would read as its own folders are not names.
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, ":..:here", &s), bdNamErr);

  // Colons make a path relative to the folder; an empty part is the parent.
  SInt32 subID = DirIDFromPath(P("Sub"));
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, ":Sub:inner", &s), noErr);
  EXPECT_EQ(s.parID, subID);
  EXPECT_EQ(FSMakeFSSpec(0, subID, "::here", &s), noErr);
  EXPECT_EQ(s.parID, dirID_);
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, ":Nope:inner", &s), dirNFErr);
  // An empty name, or a trailing colon, names the folder itself.
  EXPECT_EQ(FSMakeFSSpec(0, subID, "", &s), noErr);
  EXPECT_EQ(s.parID, dirID_);
  EXPECT_EQ(s.name, "Sub");
  EXPECT_EQ(FSMakeFSSpec(0, dirID_, ":Sub:", &s), noErr);
  EXPECT_EQ(s.name, "Sub");

  // A full path starts with the volume's name.
  FSSpec root;
  ASSERT_EQ(FSSpecFromPath("/", &root), noErr);
  std::string full = root.name.str() + dir_;
  for (char& c : full)
    if (c == '/') c = ':';
  EXPECT_EQ(FSMakeFSSpec(0, 0, (full + ":here").c_str(), &s), noErr);
  EXPECT_EQ(s.parID, dirID_);
  EXPECT_EQ(FSMakeFSSpec(0, 0, "NoSuchVolume:x", &s), nsvErr);
  EXPECT_EQ(FSMakeFSSpec(-300, 0, "x", &s), nsvErr);
  // The root folder of a volume by its fixed number.
  EXPECT_EQ(FSMakeFSSpec(kRootVRefNum, fsRtDirID, "tmp", &s), noErr);
  EXPECT_EQ(FSSpecToPath(s), "/tmp");
}

TEST_F(FilesTest, NamesOnDisk) {
  // A '/' in a name is a ':' on disk, and back; Mac Roman is UTF-8 on disk.
  FSSpec s = Spec("a/b \x8E");  // 0x8E is e-acute
  ASSERT_EQ(FSpCreate(&s, 0, 0, smRoman), noErr);
  EXPECT_TRUE(fs::exists(P("a:b \xC3\xA9")));
  WriteText(P("x:y"), "");
  FSSpec t;
  ASSERT_EQ(FSSpecFromPath(P("x:y"), &t), noErr);
  EXPECT_EQ(t.name, "x/y");
  EXPECT_EQ(FSSpecFromPath(P("nofolder/x"), &t), dirNFErr);
  // The same folder always has the same number, however it is reached.
  EXPECT_EQ(DirIDFromPath(dir_ + "/."), dirID_);
  EXPECT_EQ(DirIDFromPath(dir_ + "//"), dirID_);
  EXPECT_EQ(DirIDToPath(0, dirID_), dir_);
}

TEST_F(FilesTest, ReadWriteAndPositions) {
  FSSpec s = MakeFile("data", "0123456789");
  SInt16 ref;
  ASSERT_EQ(FSpOpenDF(&s, fsRdWrPerm, &ref), noErr);
  SInt32 eof = 0, pos = -1;
  EXPECT_EQ(GetEOF(ref, &eof), noErr);
  EXPECT_EQ(eof, 10);
  char buf[32] = {};
  SInt32 n = 4;
  EXPECT_EQ(FSRead(ref, &n, buf), noErr);
  EXPECT_EQ(std::string(buf, 4), "0123");
  // A read past the end answers eofErr with the count of what was read.
  n = 20;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  n = 1;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
  EXPECT_EQ(n, 0);

  struct Case {
    SInt16 mode;
    SInt32 offset;
    OSErr err;
    SInt32 mark;
  };
  const Case cases[] = {
      {fsFromStart, 3, noErr, 3},  {fsFromMark, 2, noErr, 5},   {fsAtMark, 99, noErr, 5},
      {fsFromLEOF, -3, noErr, 7},  {fsFromStart, -1, posErr, 7}, {fsFromMark, -8, posErr, 7},
      {fsFromStart, 11, eofErr, 10}, {fsFromLEOF, 0, noErr, 10}, {9, 0, paramErr, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.offset);
    EXPECT_EQ(SetFPos(ref, c.mode, c.offset), c.err);
    EXPECT_EQ(GetFPos(ref, &pos), noErr);
    EXPECT_EQ(pos, c.mark);
  }
  // Writing at the end grows the file; SetEOF cuts it and pulls the mark in.
  n = 3;
  EXPECT_EQ(FSWrite(ref, &n, "abc"), noErr);
  EXPECT_EQ(GetEOF(ref, &eof), noErr);
  EXPECT_EQ(eof, 13);
  EXPECT_EQ(SetEOF(ref, 5), noErr);
  EXPECT_EQ(GetFPos(ref, &pos), noErr);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(SetEOF(ref, -1), paramErr);
  EXPECT_EQ(SetEOF(ref, 8), noErr);  // grows with zeros
  EXPECT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(ReadText(P("data")), std::string("01234\0\0\0", 8));

  EXPECT_EQ(FSClose(ref), rfNumErr);
  EXPECT_EQ(FSRead(ref, &n, buf), rfNumErr);
  ASSERT_EQ(FSpOpenDF(&s, fsRdPerm, &ref), noErr);
  n = 1;
  EXPECT_EQ(FSWrite(ref, &n, "z"), wrPermErr);
  EXPECT_EQ(SetEOF(ref, 0), wrPermErr);
  n = -1;
  EXPECT_EQ(FSRead(ref, &n, buf), paramErr);
  // One writer at a time: a second answers opWrErr and the first's refnum.
  SInt16 w1, w2;
  ASSERT_EQ(FSpOpenDF(&s, fsRdWrPerm, &w1), noErr);
  EXPECT_EQ(FSpOpenDF(&s, fsWrPerm, &w2), opWrErr);
  EXPECT_EQ(w2, w1);
  FSSpec got;
  EXPECT_EQ(GetFileSpecOfRefNum(w1, &got), noErr);
  EXPECT_EQ(got.parID, s.parID);
  EXPECT_EQ(got.name, "data");
  Str63 fcbName;
  FCBPBRec fcb;
  fcb.ioRefNum = w1;
  fcb.ioNamePtr = fcbName.pascal();
  EXPECT_EQ(PBGetFCBInfoSync(&fcb), noErr);
  EXPECT_EQ(fcbName, "data");
  EXPECT_EQ(fcb.ioFCBEOF, 8);
  EXPECT_TRUE(fcb.ioFCBFlags & 0x0100);
  EXPECT_EQ(FlushVol(nullptr, 0), noErr);
  FSClose(w1);
  FSClose(ref);

  FSSpec missing = Spec("nothing");
  EXPECT_EQ(FSpOpenDF(&missing, fsRdPerm, &ref), fnfErr);
  FSSpec folder = Spec("folder");
  ASSERT_EQ(FSpDirCreate(&folder, smRoman, nullptr), noErr);
  EXPECT_EQ(FSpOpenDF(&folder, fsRdPerm, &ref), fnfErr);
}

TEST_F(FilesTest, NotRegularFilesAreNotOpened) {
  // A pipe would block the program and a device never ends.
  ASSERT_EQ(mkfifo(P("pipe").c_str(), 0600), 0);
  FSSpec s = Spec("pipe");
  SInt16 ref;
  EXPECT_EQ(FSpOpenDF(&s, fsRdPerm, &ref), fnfErr);
}

TEST_F(FilesTest, CreateRenameMoveDelete) {
  FSSpec a = MakeFile("a", "A");
  MakeFile("b", "B");
  EXPECT_EQ(FSpCreate(&a, 0, 0, smRoman), dupFNErr);
  EXPECT_EQ(FSpRename(&a, "b"), dupFNErr);
  EXPECT_EQ(ReadText(P("b")), "B");
  EXPECT_EQ(FSpRename(&a, "x:y"), bdNamErr);
  EXPECT_EQ(FSpRename(&a, std::string(64, 'r')), bdNamErr);
  EXPECT_EQ(FSpRename(&a, ""), bdNamErr);
  // The resource fork goes with its file.
  SInt16 ref;
  ASSERT_EQ(FSpOpenRF(&a, fsRdWrPerm, &ref), noErr);
  FSClose(ref);
  ASSERT_TRUE(fs::exists(P("._a")));
  EXPECT_EQ(FSpRename(&a, "c"), noErr);
  EXPECT_TRUE(fs::exists(P("c")) && fs::exists(P("._c")) && !fs::exists(P("._a")));

  FSSpec sub = Spec("Sub");
  SInt32 subID = 0;
  ASSERT_EQ(FSpDirCreate(&sub, smRoman, &subID), noErr);
  EXPECT_EQ(subID, DirIDFromPath(P("Sub")));
  EXPECT_EQ(FSpDirCreate(&sub, smRoman, &subID), dupFNErr);
  FSSpec c = Spec("c");
  EXPECT_EQ(FSpCatMove(&c, &sub), noErr);
  EXPECT_TRUE(fs::exists(P("Sub/c")) && fs::exists(P("Sub/._c")));
  MakeFile("c", "again");
  FSSpec inSub;
  ASSERT_EQ(FSMakeFSSpec(0, subID, "c", &inSub), noErr);
  EXPECT_EQ(FSpCatMove(&c, &sub), dupFNErr);
  FSSpec gone = Spec("gone");
  EXPECT_EQ(FSpCatMove(&gone, &sub), fnfErr);
  // A folder keeps its number when it is renamed, and can't go into itself.
  EXPECT_EQ(FSpCatMove(&sub, &inSub), dirNFErr);
  FSSpec deeper;
  FSMakeFSSpec(0, subID, "deeper", &deeper);
  ASSERT_EQ(FSpDirCreate(&deeper, smRoman, nullptr), noErr);
  EXPECT_EQ(FSpCatMove(&sub, &deeper), badMovErr);
  EXPECT_EQ(FSpRename(&sub, "Renamed"), noErr);
  EXPECT_EQ(DirIDToPath(0, subID), P("Renamed"));
  EXPECT_EQ(FSMakeFSSpec(0, subID, "c", &inSub), noErr);

  // Open files are busy; a closed one goes with its fork.
  ASSERT_EQ(FSpOpenDF(&inSub, fsRdPerm, &ref), noErr);
  EXPECT_EQ(FSpDelete(&inSub), fBsyErr);
  FSClose(ref);
  EXPECT_EQ(FSpDelete(&inSub), noErr);
  EXPECT_FALSE(fs::exists(P("Renamed/c")) || fs::exists(P("Renamed/._c")));
  EXPECT_EQ(FSpDelete(&inSub), fnfErr);
  // A folder with something in it is busy too.
  FSSpec renamed = Spec("Renamed");
  EXPECT_EQ(FSpDelete(&renamed), fBsyErr);
  FSMakeFSSpec(0, subID, "deeper", &deeper);
  EXPECT_EQ(FSpDelete(&deeper), noErr);
  EXPECT_EQ(FSpDelete(&renamed), noErr);

  // A new file doesn't inherit the fork a deleted namesake left behind.
  WriteText(P("._fresh"), "stale");
  FSSpec fresh = Spec("fresh");
  ASSERT_EQ(FSpCreate(&fresh, 0, 0, smRoman), noErr);
  EXPECT_FALSE(fs::exists(P("._fresh")));
}

TEST_F(FilesTest, Locks) {
  FSSpec s = MakeFile("locked", "L");
  Boolean locked = true;
  EXPECT_EQ(FSpGetFLock(&s, &locked), noErr);
  EXPECT_FALSE(locked);
  ASSERT_EQ(FSpSetFLock(&s), noErr);
  EXPECT_EQ(FSpGetFLock(&s, &locked), noErr);
  EXPECT_TRUE(locked);
  struct stat st;
  stat(P("locked").c_str(), &st);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  SInt16 ref;
  EXPECT_EQ(FSpOpenDF(&s, fsRdWrPerm, &ref), fLckdErr);
  EXPECT_EQ(FSpOpenRF(&s, fsWrPerm, &ref), fLckdErr);
  EXPECT_EQ(FSpDelete(&s), fLckdErr);
  EXPECT_EQ(FSpRename(&s, "other"), fLckdErr);
  // fsCurPerm takes what it may: reading.
  ASSERT_EQ(FSpOpenDF(&s, fsCurPerm, &ref), noErr);
  SInt32 n = 1;
  EXPECT_EQ(FSWrite(ref, &n, "x"), wrPermErr);
  FSClose(ref);
  CInfoPBRec pb{};
  pb.hFileInfo.ioNamePtr = s.name.pascal();
  pb.hFileInfo.ioDirID = dirID_;
  ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
  EXPECT_TRUE(pb.hFileInfo.ioFlAttrib & kioFlAttribLockedMask);
  ASSERT_EQ(FSpRstFLock(&s), noErr);
  EXPECT_EQ(FSpOpenDF(&s, fsRdWrPerm, &ref), noErr);
  FSClose(ref);
}

// A disk mounted read-only refuses writing with EROFS, an immutable file
// with EPERM: fsCurPerm still reads them, as it does a locked file.
TEST_F(FilesTest, ReadOnlyDisksAndImmutableFilesOpenForReading) {
  FSSpec s = MakeFile("ro", "data");
  FSSpec missing = Spec("nofork");
  MakeFile("nofork", "x");
  struct Case {
    int err;
    OSErr strict;
  } cases[] = {{EROFS, vLckdErr}, {EPERM, permErr}, {EACCES, permErr}};
  for (const Case& c : cases) {
    SetWriteRefusalForTests(c.err);
    SInt16 ref = 0;
    EXPECT_EQ(FSpOpenDF(&s, fsRdWrPerm, &ref), c.strict) << c.err;
    ASSERT_EQ(FSpOpenDF(&s, fsCurPerm, &ref), noErr) << c.err;
    char buf[4] = {};
    SInt32 n = 4;
    EXPECT_EQ(FSRead(ref, &n, buf), noErr);
    EXPECT_EQ(std::string(buf, 4), "data");
    n = 1;
    EXPECT_EQ(FSWrite(ref, &n, "x"), wrPermErr);
    FSClose(ref);
    EXPECT_EQ(FSpOpenRF(&missing, fsCurPerm, &ref), fnfErr);  // no fork to read
  }
  SetWriteRefusalForTests(0);
}

TEST_F(FilesTest, TypeAndCreator) {
  FSSpec s = MakeFile("image", "", FOUR_CHAR("TIFF"));
  FInfo fi;
  ASSERT_EQ(FSpGetFInfo(&s, &fi), noErr);
  bool kept = getxattr(P("image").c_str(), "user.orvane.type", nullptr, 0) == 4;
  if (!kept) GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_EQ(fi.fdType, FOUR_CHAR("TIFF"));
  EXPECT_EQ(fi.fdCreator, FOUR_CHAR("ORVN"));
  fi.fdType = FOUR_CHAR("PICT");
  fi.fdCreator = FOUR_CHAR("ttxt");
  ASSERT_EQ(FSpSetFInfo(&s, &fi), noErr);
  FInfo back;
  ASSERT_EQ(FSpGetFInfo(&s, &back), noErr);
  EXPECT_EQ(back.fdType, FOUR_CHAR("PICT"));
  EXPECT_EQ(back.fdCreator, FOUR_CHAR("ttxt"));
  // A damaged attribute is not trusted: the suffix answers instead.
  setxattr(P("image").c_str(), "user.orvane.type", "TOOLONG", 7, 0);
  ASSERT_EQ(FSpGetFInfo(&s, &back), noErr);
  EXPECT_EQ(back.fdType, FOUR_CHAR("????"));
}

TEST_F(FilesTest, TypeFromSuffixWithoutAttributes) {
  SetExtendedAttributesAllowed(false);
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {{"a.tif", "TIFF"}, {"a.TIFF", "TIFF"}, {"a.txt", "TEXT"}, {"a.pict", "PICT"},
                        {"a.pct", "PICT"}, {"a.png", "PNGf"},  {"a.jpg", "JPEG"}, {"a.jpeg", "JPEG"},
                        {"a.gif", "GIFf"}, {"a.bmp", "BMPf"},  {"a.raw", "????"}, {"noext", "????"},
                        {".tif", "????"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FSSpec s = Spec(c.name);
    ASSERT_EQ(FSpCreate(&s, FOUR_CHAR("ORVN"), FOUR_CHAR("XXXX"), smRoman), noErr);
    FInfo fi;
    ASSERT_EQ(FSpGetFInfo(&s, &fi), noErr);
    EXPECT_EQ(fi.fdType, Code(c.type));
    EXPECT_EQ(fi.fdCreator, FOUR_CHAR("????"));
    EXPECT_EQ(FSpSetFInfo(&s, &fi), noErr);
  }
  // Comments have nowhere else to go: setting one says so.
  FSSpec s = Spec("a.txt");
  EXPECT_EQ(SetFinderComment(s, "note"), paramErr);
}

TEST_F(FilesTest, EnumerationOrderAndFlags) {
  WriteText(P("b.txt"), "12345");
  WriteText(P("A.tif"), "");
  WriteText(P(".hidden"), "");
  fs::create_directory(P("sub"));
  WriteText(P("sub/one"), "");
  WriteText(P("sub/two"), "");
  FSSpec c = MakeFile("c", "");
  SInt16 ref;
  ASSERT_EQ(FSpOpenRF(&c, fsWrPerm, &ref), noErr);
  SInt32 n = 7;
  ASSERT_EQ(FSWrite(ref, &n, "RSRCDAT"), noErr);
  FSClose(ref);

  struct Expect {
    const char* name;
    bool folder, invisible;
    SInt32 size, rsize;
  };
  const Expect expected[] = {
      {".hidden", false, true, 0, 0}, {"A.tif", false, false, 0, 0}, {"b.txt", false, false, 5, 0},
      {"c", false, false, 0, 7},      {"sub", true, false, 0, 0},
  };
  Str63 name;
  CInfoPBRec pb;  // zeroed
  EXPECT_EQ(pb.hFileInfo.ioFDirIndex, 0);
  for (int i = 1; i <= 6; ++i) {
    pb.hFileInfo.ioNamePtr = name.pascal();
    pb.hFileInfo.ioVRefNum = 0;
    pb.hFileInfo.ioDirID = dirID_;
    pb.hFileInfo.ioFDirIndex = SInt16(i);
    OSErr e = PBGetCatInfoSync(&pb);
    if (i == 6) {
      EXPECT_EQ(e, fnfErr);
      break;
    }
    const Expect& x = expected[i - 1];
    SCOPED_TRACE(x.name);
    ASSERT_EQ(e, noErr);
    EXPECT_EQ(pb.hFileInfo.ioResult, noErr);
    EXPECT_EQ(name, x.name);
    EXPECT_EQ((pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0, x.folder);
    EXPECT_EQ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0, x.invisible);
    if (x.folder) {
      EXPECT_EQ(pb.dirInfo.ioDrDirID, DirIDFromPath(P("sub")));
      EXPECT_EQ(pb.dirInfo.ioDrParID, dirID_);
      EXPECT_EQ(pb.dirInfo.ioDrNmFls, 2);
    } else {
      EXPECT_EQ(pb.hFileInfo.ioFlLgLen, x.size);
      EXPECT_EQ(pb.hFileInfo.ioFlRLgLen, x.rsize);
      EXPECT_EQ(pb.hFileInfo.ioFlParID, dirID_);
      EXPECT_GT(pb.hFileInfo.ioFlMdDat, 3000000000u);  // after 1999
    }
  }
  // Index -1 asks about the folder itself, and gives its name.
  pb = CInfoPBRec();
  pb.dirInfo.ioNamePtr = name.pascal();
  pb.dirInfo.ioDrDirID = dirID_;
  pb.dirInfo.ioFDirIndex = -1;
  ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
  EXPECT_EQ(name.str(), fs::path(dir_).filename().string());
  EXPECT_EQ(pb.dirInfo.ioDrDirID, dirID_);
  EXPECT_EQ(pb.dirInfo.ioDrParID, DirIDFromPath(fs::path(dir_).parent_path()));
  EXPECT_EQ(pb.dirInfo.ioDrNmFls, 5);
  // Index 0 asks about a named item.
  name = "b.txt";
  pb = CInfoPBRec{};
  pb.hFileInfo.ioNamePtr = name.pascal();
  pb.hFileInfo.ioDirID = dirID_;
  ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
  EXPECT_EQ(pb.hFileInfo.ioFlLgLen, 5);
  EXPECT_EQ(pb.hFileInfo.ioFlFndrInfo.fdType, FOUR_CHAR("TEXT"));
  name = "absent";
  pb.hFileInfo.ioDirID = dirID_;
  EXPECT_EQ(PBGetCatInfoSync(&pb), fnfErr);
  pb.hFileInfo.ioDirID = 999999;
  EXPECT_EQ(PBGetCatInfoSync(&pb), dirNFErr);
}

TEST_F(FilesTest, ResourceFork) {
  FSSpec s = MakeFile("doc", "data");
  SInt16 ref;
  EXPECT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), fnfErr);
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  SInt32 eof = -1, n = 5;
  EXPECT_EQ(GetEOF(ref, &eof), noErr);
  EXPECT_EQ(eof, 0);
  ASSERT_EQ(FSWrite(ref, &n, "hello"), noErr);
  FSClose(ref);
  // An AppleDouble file: magic, then one entry (2, offset 38, length 5).
  std::string side = ReadText(P("._doc"));
  ASSERT_EQ(side.size(), 43u);
  EXPECT_EQ(side.substr(0, 4), std::string("\x00\x05\x16\x07", 4));
  EXPECT_EQ(side.substr(34, 4), std::string("\x00\x00\x00\x05", 4));
  EXPECT_EQ(side.substr(38), "hello");
  EXPECT_EQ(ReadText(P("doc")), "data");

  ASSERT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), noErr);
  char buf[16];
  n = 16;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
  EXPECT_EQ(std::string(buf, size_t(n)), "hello");
  FSClose(ref);
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  EXPECT_EQ(SetEOF(ref, 2), noErr);
  FSClose(ref);
  EXPECT_EQ(ReadText(P("._doc")).size(), 40u);

  // Damaged side files are refused, never read past their end.
  auto put32 = [](std::string& s, size_t at, UInt32 v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (24 - 8 * i));
  };
  std::string bad = side;
  put32(bad, 34, 1000);  // the fork runs past the end
  WriteText(P("._doc"), bad);
  EXPECT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), ioErr);
  EXPECT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), ioErr);
  EXPECT_EQ(ReadText(P("._doc")), bad);  // left as it was
  WriteText(P("._doc"), "not an AppleDouble file");
  EXPECT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), ioErr);

  // A side file with the fork before another entry: writing moves the fork
  // last and keeps both entries' data.
  std::string two(26 + 24, '\0');
  put32(two, 0, 0x00051607);
  put32(two, 4, 0x00020000);
  two[25] = 2;
  put32(two, 26, 2), put32(two, 30, 50), put32(two, 34, 3);
  put32(two, 38, 9), put32(two, 42, 53), put32(two, 46, 4);
  two += "RESINFO";
  WriteText(P("._doc"), two);
  CInfoPBRec pb{};
  pb.hFileInfo.ioNamePtr = s.name.pascal();
  pb.hFileInfo.ioDirID = dirID_;
  ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
  EXPECT_EQ(pb.hFileInfo.ioFlRLgLen, 3);
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  ASSERT_EQ(SetFPos(ref, fsFromLEOF, 0), noErr);
  n = 3;
  ASSERT_EQ(FSWrite(ref, &n, "URC"), noErr);
  FSClose(ref);
  ASSERT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), noErr);
  n = 16;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
  EXPECT_EQ(std::string(buf, size_t(n)), "RESURC");
  FSClose(ref);
  std::string rebuilt = ReadText(P("._doc"));
  EXPECT_NE(rebuilt.find("INFO"), std::string::npos);
  EXPECT_EQ(rebuilt.substr(rebuilt.size() - 6), "RESURC");

  // An empty entry recorded at the end of the file, after the fork: shrinking
  // the fork must not leave that entry past the end of the file.
  std::string empty(26 + 24, '\0');
  put32(empty, 0, 0x00051607);
  put32(empty, 4, 0x00020000);
  empty[25] = 2;
  put32(empty, 26, 2), put32(empty, 30, 50), put32(empty, 34, 6);
  put32(empty, 38, 3), put32(empty, 42, 56), put32(empty, 46, 0);
  empty += "FORKED";
  WriteText(P("._doc"), empty);
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  ASSERT_EQ(SetEOF(ref, 2), noErr);
  FSClose(ref);
  ASSERT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), noErr);
  n = 16;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
  EXPECT_EQ(std::string(buf, size_t(n)), "FO");
  FSClose(ref);
}

TEST_F(FilesTest, FinderComments) {
  FSSpec s = MakeFile("noted", "");
  Str255 c = "x";
  EXPECT_EQ(GetFinderComment(s, c), noErr);
  EXPECT_TRUE(c.empty());
  if (SetFinderComment(s, "Caf\x8E") != noErr) GTEST_SKIP() << "no extended attributes here";
  char raw[16] = {};
  EXPECT_EQ(getxattr(P("noted").c_str(), "user.xdg.comment", raw, sizeof raw), 5);
  EXPECT_STREQ(raw, "Caf\xC3\xA9");
  EXPECT_EQ(GetFinderComment(s, c), noErr);
  EXPECT_EQ(c, "Caf\x8E");
  // Comments are cut at 200 characters, both ways.
  std::string longText(300, 'q');
  setxattr(P("noted").c_str(), "user.xdg.comment", longText.data(), longText.size(), 0);
  EXPECT_EQ(GetFinderComment(s, c), noErr);
  EXPECT_EQ(c.length(), 200);
  EXPECT_EQ(SetFinderComment(s, Str255(std::string(250, 'w'))), noErr);
  EXPECT_EQ(getxattr(P("noted").c_str(), "user.xdg.comment", nullptr, 0), 200);
  EXPECT_EQ(SetFinderComment(s, ""), noErr);
  EXPECT_LT(getxattr(P("noted").c_str(), "user.xdg.comment", nullptr, 0), 0);
  FSSpec missing = Spec("missing");
  EXPECT_EQ(GetFinderComment(missing, c), fnfErr);
}

TEST_F(FilesTest, Aliases) {
  FSSpec target = MakeFile("target", "T");
  ASSERT_EQ(symlink(P("target").c_str(), P("link").c_str()), 0);
  ASSERT_EQ(symlink("link", P("chain").c_str()), 0);  // relative, to a link
  FSSpec s = Spec("chain");
  Boolean isAlias = false, isFolder = true, wasAliased = false;
  EXPECT_EQ(IsAliasFile(&s, &isAlias, &isFolder), noErr);
  EXPECT_TRUE(isAlias);
  EXPECT_FALSE(isFolder);
  EXPECT_EQ(ResolveAliasFile(&s, false, &isFolder, &wasAliased), noErr);
  EXPECT_TRUE(wasAliased);
  EXPECT_EQ(s.name, "link");
  s = Spec("chain");
  EXPECT_EQ(ResolveAliasFile(&s, true, &isFolder, &wasAliased), noErr);
  EXPECT_EQ(s.name, "target");
  EXPECT_EQ(s.parID, dirID_);
  FSSpec plain = target;
  EXPECT_EQ(ResolveAliasFile(&plain, true, &isFolder, &wasAliased), noErr);
  EXPECT_FALSE(wasAliased);
  EXPECT_EQ(plain.name, "target");

  CInfoPBRec pb{};
  Str63 linkName = "link";
  pb.hFileInfo.ioNamePtr = linkName.pascal();
  pb.hFileInfo.ioDirID = dirID_;
  ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
  EXPECT_TRUE(pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsAlias);

  AliasHandle alias = nullptr;
  ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
  FSSpec back;
  Boolean changed = true;
  EXPECT_EQ(ResolveAlias(nullptr, alias, &back, &changed), noErr);
  EXPECT_EQ(back.name, "target");
  EXPECT_FALSE(changed);

  // The target deleted: every way to it answers fnfErr.
  ASSERT_EQ(FSpDelete(&target), noErr);
  EXPECT_EQ(ResolveAlias(nullptr, alias, &back, &changed), fnfErr);
  s = Spec("chain");
  EXPECT_EQ(ResolveAliasFile(&s, true, &isFolder, &wasAliased), fnfErr);
  DisposeHandle(alias);

  // A handle that holds no path is refused.
  Handle junk = NewHandle(3);
  std::memcpy(*junk, "a\0b", 3);
  EXPECT_EQ(ResolveAlias(nullptr, junk, &back, &changed), paramErr);
  DisposeHandle(junk);
  // A loop of links ends.
  ASSERT_EQ(symlink("loop2", P("loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", P("loop2").c_str()), 0);
  s = Spec("loop1");
  EXPECT_EQ(ResolveAliasFile(&s, true, &isFolder, &wasAliased), fnfErr);
}

TEST_F(FilesTest, FindFolderAndDefaultFolder) {
  ScopedEnv cfg("XDG_CONFIG_HOME", P("config"));
  ScopedEnv data("XDG_DATA_HOME", P("data"));
  ScopedEnv desk("XDG_DESKTOP_DIR", P("desk"));
  ScopedEnv tmp("TMPDIR", dir_);
  SInt16 vRef;
  SInt32 id;
  EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kDontCreateFolder, &vRef, &id), fnfErr);
  EXPECT_FALSE(fs::exists(P("config")));
  ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &id), noErr);
  EXPECT_EQ(DirIDToPath(vRef, id), P("config/orvane"));
  ASSERT_EQ(FindFolder(kOnSystemDisk, kApplicationSupportFolderType, kCreateFolder, &vRef, &id), noErr);
  EXPECT_EQ(DirIDToPath(vRef, id), P("data/orvane"));
  ASSERT_EQ(FindFolder(kOnSystemDisk, kDesktopFolderType, kCreateFolder, &vRef, &id), noErr);
  EXPECT_EQ(DirIDToPath(vRef, id), P("desk"));
  ASSERT_EQ(FindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &vRef, &id), noErr);
  EXPECT_EQ(id, dirID_);
  EXPECT_EQ(FindFolder(kOnSystemDisk, FOUR_CHAR("zzzz"), kCreateFolder, &vRef, &id), fnfErr);
  {
    // A relative value is not an XDG folder: the default stands.
    ScopedEnv rel("XDG_CONFIG_HOME", "relative");
    ScopedEnv home("HOME", P("home"));
    ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &id), noErr);
    EXPECT_EQ(DirIDToPath(vRef, id), P("home/.config/orvane"));
  }

  SInt16 oldV;
  SInt32 oldDir;
  ASSERT_EQ(HGetVol(nullptr, &oldV, &oldDir), noErr);
  ASSERT_EQ(HSetVol(nullptr, 0, dirID_), noErr);
  SInt16 v;
  SInt32 d;
  ASSERT_EQ(HGetVol(nullptr, &v, &d), noErr);
  EXPECT_EQ(d, dirID_);
  ASSERT_EQ(GetVol(nullptr, &v), noErr);
  WriteText(P("here"), "");
  FSSpec s;
  EXPECT_EQ(FSMakeFSSpec(0, 0, "here", &s), noErr);
  EXPECT_EQ(FSMakeFSSpec(v, 0, "here", &s), noErr);
  EXPECT_EQ(s.parID, dirID_);
  EXPECT_EQ(HSetVol(nullptr, 0, 999999), dirNFErr);
  HSetVol(nullptr, oldV, oldDir);

  {
    ScopedEnv app("ORVANE_DATA_DIR", dir_);
    FSSpec folder;
    ASSERT_EQ(GetApplicationFolder(&folder), noErr);
    EXPECT_EQ(FSSpecToPath(folder), dir_);
  }
  FSSpec exeFolder;
  ASSERT_EQ(GetApplicationFolder(&exeFolder), noErr);
  EXPECT_TRUE(fs::exists(FSSpecToPath(exeFolder) + "/test_platform_files"));
}

TEST_F(FilesTest, VolumeInformation) {
  XVolumeParam x;
  Str255 name;
  x.ioNamePtr = name.pascal();
  x.ioVRefNum = FSSpec(Spec("x")).vRefNum;
  ASSERT_EQ(PBXGetVolInfoSync(&x), noErr);
  EXPECT_GT(x.ioVTotalBytes, 0u);
  EXPECT_LE(x.ioVFreeBytes, x.ioVTotalBytes);
  EXPECT_FALSE(name.empty());
  HParamBlockRec h;
  h.volumeParam.ioVolIndex = 1;
  ASSERT_EQ(PBHGetVInfoSync(&h), noErr);
  EXPECT_EQ(h.volumeParam.ioVRefNum, kRootVRefNum);
  EXPECT_GT(h.volumeParam.ioVAlBlkSiz, 0u);
  EXPECT_GT(h.volumeParam.ioVNmAlBlks, 0u);
  h.volumeParam.ioVolIndex = 0;
  h.volumeParam.ioVRefNum = -300;
  EXPECT_EQ(PBHGetVInfoSync(&h), nsvErr);
  EXPECT_EQ(FlushVol(nullptr, -300), nsvErr);
  FSSpec root;
  ASSERT_EQ(FSSpecFromPath("/", &root), noErr);
  EXPECT_EQ(root.parID, fsRtParID);
  EXPECT_EQ(FSSpecToPath(root), "/");
}

TEST_F(FilesTest, ResourceFilesBySpec) {
  FSSpec s = Spec("settings");
  FSpCreateResFile(&s, FOUR_CHAR("ORVN"), FOUR_CHAR("pref"), smSystemScript);
  ASSERT_EQ(ResError(), noErr);
  FInfo fi;
  ASSERT_EQ(FSpGetFInfo(&s, &fi), noErr);
  EXPECT_EQ(fi.fdType, FOUR_CHAR("pref"));
  SInt16 ref = FSpOpenResFile(&s, fsRdWrPerm);
  ASSERT_GT(ref, 0);
  CloseResFile(ref);
  // The file has its resources now: making it again answers dupFNErr.
  FSpCreateResFile(&s, FOUR_CHAR("ORVN"), FOUR_CHAR("pref"), smSystemScript);
  EXPECT_EQ(ResError(), dupFNErr);
  FSSpec missing = Spec("missing");
  EXPECT_EQ(FSpOpenResFile(&missing, fsRdPerm), -1);
  EXPECT_EQ(ResError(), fnfErr);
}

// Colour-table files from other programs carry their resources in the
// resource fork; the data may hold anything.
TEST_F(FilesTest, ResourceFilesReadAndWriteTheirFork) {
  FSSpec s = MakeFile("palette", "not a resource map");
  ResourceForkContents c;
  ResourceRecord clut;
  clut.type = FOUR_CHAR("clut");
  clut.id = 128;
  clut.data = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
  c.resources.push_back(clut);
  std::vector<UInt8> fork;
  ASSERT_TRUE(BuildResourceFork(c, &fork));
  SInt16 ref;
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  SInt32 n = SInt32(fork.size());
  ASSERT_EQ(FSWrite(ref, &n, fork.data()), noErr);
  FSClose(ref);

  SInt16 res = FSpOpenResFile(&s, fsRdWrPerm);
  ASSERT_GT(res, 0) << ResError();
  Handle h = Get1Resource(FOUR_CHAR("clut"), 128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 16);
  // Changes go back into the fork; the data stays as it was.
  Handle added = NewHandle(3);
  std::memcpy(*added, "abc", 3);
  AddResource(added, FOUR_CHAR("tEsT"), 1, nullptr);
  CloseResFile(res);
  ASSERT_EQ(ResError(), noErr);
  EXPECT_EQ(ReadText(P("palette")), "not a resource map");
  std::vector<UInt8> back;
  ASSERT_EQ(ReadResourceFork(P("palette"), &back), noErr);
  ResourceForkContents again;
  ASSERT_EQ(ParseResourceFork(back.data(), back.size(), &again), noErr);
  ASSERT_EQ(again.resources.size(), 2u);
  EXPECT_EQ(again.resources[1].data, (std::vector<UInt8>{'a', 'b', 'c'}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // the file and its side file

  // A side file with no fork in it: the flat map in the data is read.
  FSSpec flat = Spec("flat");
  FSpCreateResFile(&flat, FOUR_CHAR("ORVN"), FOUR_CHAR("rsrc"), smSystemScript);
  ASSERT_EQ(ResError(), noErr);
  ASSERT_EQ(FSpOpenRF(&flat, fsRdWrPerm, &ref), noErr);  // makes an empty fork
  FSClose(ref);
  res = FSpOpenResFile(&flat, fsRdPerm);
  EXPECT_GT(res, 0) << ResError();
  CloseResFile(res);
}

// Names that have no 63-character Mac Roman form (other scripts, emoji,
// long names) are known by stand-ins: the file opens, lists and saves under
// its own name on disk.
TEST_F(FilesTest, ForeignNamesOpenAndSaveUnderTheirOwnName) {
  struct Case {
    std::string disk, standin;
  };
  const std::string longName = std::string(70, 'n') + ".tif";
  const Case cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC.tif", "??.tif"},                  // CJK
      {"\xE4\xB8\xAD\xE5\x9B\xBD.tif", "?? 2.tif"},                // the same stand-in, numbered
      {"\xD0\x9C\xD0\xB8\xD1\x80.txt", "???.txt"},                 // Cyrillic
      {"scan \xF0\x9F\x94\xAC", "scan ?"},                           // an emoji
      {longName, std::string(58, 'n') + "\xC9.tif"},                    // shortened before the suffix
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standin);
    WriteText(P(c.disk), "old " + c.disk);
    FSSpec s;
    ASSERT_EQ(FSSpecFromPath(P(c.disk), &s), noErr);
    EXPECT_EQ(s.name.str(), c.standin);
    EXPECT_EQ(FSSpecToPath(s), P(c.disk));
    SInt16 ref;
    ASSERT_EQ(FSpOpenDF(&s, fsRdPerm, &ref), noErr);
    SInt32 eof = 0;
    GetEOF(ref, &eof);
    EXPECT_EQ(eof, SInt32(4 + c.disk.size()));
    FSClose(ref);
    // By name in its folder, as a dialog or a typed name reaches it.
    FSSpec byName;
    ASSERT_EQ(FSMakeFSSpec(0, dirID_, Str255(s.name), &byName), noErr);
    EXPECT_EQ(FSSpecToPath(byName), P(c.disk));
    ASSERT_EQ(FSpReplaceFile(s, "new", 3, FOUR_CHAR("ORVN"), FOUR_CHAR("TEXT")), noErr);
    EXPECT_EQ(ReadText(P(c.disk)), "new");
  }
  // The folder lists each file once, by its stand-in; nothing else was made.
  std::vector<std::string> listed;
  for (SInt16 i = 1;; ++i) {
    Str63 name;
    CInfoPBRec pb;
    pb.hFileInfo.ioNamePtr = name.pascal();
    pb.hFileInfo.ioDirID = dirID_;
    pb.hFileInfo.ioFDirIndex = i;
    if (PBGetCatInfoSync(&pb) != noErr) break;
    listed.push_back(name.str());
  }
  EXPECT_EQ(listed.size(), std::size(cases));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), SInt32(std::size(cases)));
  // A stand-in is never taken by a real file of that name.
  WriteText(P("?.txt"), "real");
  WriteText(P("\xE2\x98\x83.txt"), "snowman");
  FSSpec real, snow;
  ASSERT_EQ(FSSpecFromPath(P("?.txt"), &real), noErr);
  ASSERT_EQ(FSSpecFromPath(P("\xE2\x98\x83.txt"), &snow), noErr);
  EXPECT_EQ(snow.name.str(), "? 2.txt");
  EXPECT_EQ(FSSpecToPath(real), P("?.txt"));
}

// Saving through a symbolic link replaces the file it links to; the link stays.
TEST_F(FilesTest, SavingThroughALinkReplacesTheLinkedFile) {
  fs::create_directory(P("data"));
  WriteText(P("data/real.txt"), "old");
  fs::create_symlink("data/real.txt", P("link.txt"));
  FSSpec s = Spec("link.txt");
  ASSERT_EQ(FSpReplaceFile(s, "new", 3, FOUR_CHAR("ORVN"), FOUR_CHAR("TEXT")), noErr);
  EXPECT_TRUE(fs::is_symlink(P("link.txt")));
  EXPECT_EQ(ReadText(P("data/real.txt")), "new");
  // A writer through a file reference: its temporary file goes beside the target.
  FSSpec temp;
  ASSERT_EQ(FSpCreateReplacement(s, FOUR_CHAR("ORVN"), FOUR_CHAR("TEXT"), &temp), noErr);
  EXPECT_EQ(fs::path(FSSpecToPath(temp)).parent_path(), fs::path(P("data")));
  SInt16 ref;
  ASSERT_EQ(FSpOpenDF(&temp, fsWrPerm, &ref), noErr);
  SInt32 n = 5;
  ASSERT_EQ(FSWrite(ref, &n, "newer"), noErr);
  FSClose(ref);
  ASSERT_EQ(FSpCommitReplacement(temp, s), noErr);
  EXPECT_TRUE(fs::is_symlink(P("link.txt")));
  EXPECT_EQ(ReadText(P("data/real.txt")), "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(P("data")), fs::directory_iterator()), 1);
}

// A write-protected file is locked to every writer, as to the rest of the layer.
TEST_F(FilesTest, ALockedFileIsNotReplaced) {
  FSSpec s = MakeFile("kept", "old");
  ASSERT_EQ(chmod(P("kept").c_str(), 0444), 0);
  EXPECT_EQ(FSpReplaceFile(s, "new", 3, FOUR_CHAR("ORVN"), FOUR_CHAR("TEXT")), fLckdErr);
  EXPECT_EQ(ReplaceFileContents(P("kept"), "new", 3), fLckdErr);
  FSSpec temp;
  EXPECT_EQ(FSpCreateReplacement(s, FOUR_CHAR("ORVN"), FOUR_CHAR("TEXT"), &temp), fLckdErr);
  EXPECT_EQ(ReadText(P("kept")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Every writer saves through one routine: the old file survives a failure,
// no temporary file is left, and permissions and attributes carry over.
TEST_F(FilesTest, ReplacingAFileKeepsItWholeOnFailure) {
  FSSpec s = MakeFile("kept", "old contents", FOUR_CHAR("TEXT"));
  chmod(P("kept").c_str(), 0640);
  const bool xattrs = setxattr(P("kept").c_str(), "user.xdg.comment", "note", 4, 0) == 0;
  EXPECT_EQ(ReplaceFile(P("kept"), [](int fd) { return write(fd, "half", 4) == 4 ? dskFulErr : ioErr; }), dskFulErr);
  EXPECT_EQ(ReadText(P("kept")), "old contents");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  ASSERT_EQ(FSpReplaceFile(s, "new", 3, FOUR_CHAR("ORVN"), FOUR_CHAR("TEXT")), noErr);
  EXPECT_EQ(ReadText(P("kept")), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  struct stat st;
  ASSERT_EQ(stat(P("kept").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  FInfo fi;
  ASSERT_EQ(FSpGetFInfo(&s, &fi), noErr);
  EXPECT_EQ(fi.fdType, FOUR_CHAR("TEXT"));
  EXPECT_EQ(fi.fdCreator, FOUR_CHAR("ORVN"));
  if (xattrs) {
    char note[8] = {};
    EXPECT_EQ(getxattr(P("kept").c_str(), "user.xdg.comment", note, sizeof note), 4);
    EXPECT_EQ(std::string(note, 4), "note");
  }
  // A new file gets the usual permissions, not a temporary file's private ones.
  ASSERT_EQ(ReplaceFileContents(P("fresh"), "x", 1), noErr);
  ASSERT_EQ(stat(P("fresh").c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  EXPECT_NE(ReplaceFileContents(P("no such folder/x"), "x", 1), noErr);

  // Writers that write through a file reference commit the same way.
  FSSpec temp;
  ASSERT_EQ(FSpCreateReplacement(s, FOUR_CHAR("ORVN"), FOUR_CHAR("TIFF"), &temp), noErr);
  SInt16 ref;
  ASSERT_EQ(FSpOpenDF(&temp, fsWrPerm, &ref), noErr);
  SInt32 n = 5;
  ASSERT_EQ(FSWrite(ref, &n, "image"), noErr);
  FSClose(ref);
  ASSERT_EQ(FSpCommitReplacement(temp, s), noErr);
  EXPECT_EQ(ReadText(P("kept")), "image");
  ASSERT_EQ(stat(P("kept").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(FSpGetFInfo(&s, &fi), noErr);
  EXPECT_EQ(fi.fdType, FOUR_CHAR("TIFF"));
  if (xattrs) {
    EXPECT_EQ(getxattr(P("kept").c_str(), "user.xdg.comment", nullptr, 0), 4);
  }
}

TEST(FilesErrno, Map) {
  struct Case {
    int err;
    OSErr expected;
  };
  const Case cases[] = {{0, noErr},          {ENOENT, fnfErr},   {ENOTDIR, dirNFErr}, {EEXIST, dupFNErr},
                        {ENOTEMPTY, fBsyErr}, {ENOSPC, dskFulErr}, {EDQUOT, dskFulErr}, {EMFILE, tmfoErr},
                        {EACCES, permErr},   {EROFS, vLckdErr},  {ENAMETOOLONG, bdNamErr}, {EIO, ioErr},
                        {ENOMEM, memFullErr}};
  for (const Case& c : cases) EXPECT_EQ(OSErrFromErrno(c.err), c.expected) << c.err;
}

}  // namespace

// Text on disk is UTF-8 with LF; read text may be UTF-8 or Mac Roman with any line ends.
TEST(TextFiles, OutIsUtf8WithLfAndInTakesEitherEncodingAndAnyLineEnd) {
  EXPECT_EQ(TextToDisk("12 \xB5m\rTip \xA5\r"), "12 \xC2\xB5m\nTip \xE2\x80\xA2\n");
  EXPECT_EQ(TextToDisk("a\r\nb"), "a\nb");  // a CRLF that came in is one line end
  struct Case {
    const char* disk;
    const char* text;
  };
  const Case cases[] = {
      {"12 \xC2\xB5m\nx", "12 \xB5m\rx"},          // UTF-8, LF
      {"\xEF\xBB\xBF" "a\r\nb\r\n", "a\rb\r"},     // byte-order mark, CRLF
      {"12 \xB5m\rx", "12 \xB5m\rx"},              // Mac Roman (not valid UTF-8), CR
      {"a\n\nb\r\rc", "a\r\rb\r\rc"},              // mixed, blank lines kept
      {"\xE2\x82\xAC", "\xDB"},                    // the euro sign has a Mac Roman form
      {"\xE4\xB8\xAD", "?"},                       // a character without one
      {"\xC0\xAF", "\xC0\xAF"},                    // an overlong form is not UTF-8
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disk);
    EXPECT_EQ(TextFromDisk(c.disk), c.text);
  }
  const std::string all = [] {
    std::string s;
    for (int c = 1; c < 256; ++c)
      if (c != '\n') s += char(c);
    return s;
  }();
  EXPECT_EQ(TextFromDisk(TextToDisk(all)), all);  // every Mac Roman character comes back
}

namespace {

// Folder numbers as a later run finds them: each test keeps its numbers file
// in its own data folder and starts as a new run does.
class FolderNumbersTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    data_.emplace("XDG_DATA_HOME", P("data"));
    ForgetFolderNumbersForTests();
  }
  void TearDown() override {
    data_.reset();
    ForgetFolderNumbersForTests();
    FilesTest::TearDown();
  }
  std::string NumbersFile() { return P("data/orvane/folder-numbers"); }
  std::optional<ScopedEnv> data_;
};

TEST_F(FolderNumbersTest, ANumberNamesTheSameFolderInALaterRun) {
  fs::create_directories(P("a/b"));
  fs::create_directories(P("old"));
  const SInt32 a = DirIDFromPath(P("a")), b = DirIDFromPath(P("a/b")), old = DirIDFromPath(P("old"));
  ASSERT_TRUE(a && b && old);
  EXPECT_NE(a, b);
  FSSpec s;
  ASSERT_EQ(FSSpecFromPath(P("old"), &s), noErr);
  ASSERT_EQ(FSpRename(&s, "new"), noErr);

  ForgetFolderNumbersForTests();
  // Looked up before the run meets the folders by their paths.
  EXPECT_EQ(DirIDToPath(0, b), P("a/b"));
  EXPECT_EQ(DirIDToPath(0, a), P("a"));
  EXPECT_EQ(DirIDToPath(0, old), P("new")) << "the number follows a folder renamed in the earlier run";
  EXPECT_EQ(DirIDFromPath(P("a")), a);
  FSSpec inB;
  ASSERT_EQ(FSMakeFSSpec(0, b, "x.txt", &inB), fnfErr);
  EXPECT_EQ(FSSpecToPath(inB), P("a/b/x.txt"));

  // Another run without the file (or one that started at the same time)
  // gives the folder the same number.
  fs::remove(NumbersFile());
  ForgetFolderNumbersForTests();
  EXPECT_EQ(DirIDFromPath(P("a/b")), b);
  // A folder gone since names nothing.
  fs::remove_all(P("a"));
  ForgetFolderNumbersForTests();
  EXPECT_EQ(DirIDToPath(0, b), "");
}

TEST_F(FolderNumbersTest, DamagedLinesAreSkipped) {
  fs::create_directories(P("data/orvane"));
  fs::create_directories(P("good"));
  fs::create_directories(P("real"));
  WriteText(P("file"), "x");
  ASSERT_EQ(symlink(P("real").c_str(), P("link").c_str()), 0);
  const std::string lines[] = {
      "garbage",
      "12\t" + P("good"),            // a number the layer never gives
      "-40\t" + P("good"),
      "+41\t" + P("good"),
      "99999999999\t" + P("good"),   // beyond 32 bits
      "2147483648\t" + P("good"),
      "42 " + P("good"),             // no tab
      "43\trelative/path",
      "44\t" + P("good/../real"),
      "45\t" + P("good/"),
      "46\t" + P("file"),            // not a folder
      "47\t" + P("link"),            // not canonical
      "48\t/",
      "49\t/" + std::string(5000, 'x'),
      "50\t" + P("go") + std::string(1, '\0') + "od",
      "\t" + P("good"),
      "60\t" + P("good"),
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  text += "61\t" + P("real");  // unfinished: a writer is still at it
  WriteText(NumbersFile(), text);
  ForgetFolderNumbersForTests();
  for (SInt32 id : {12, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 61}) EXPECT_EQ(DirIDToPath(0, id), "") << id;
  EXPECT_EQ(DirIDToPath(0, 60), P("good"));
  EXPECT_EQ(DirIDFromPath(P("good")), 60);
  // The damaged lines cost nothing else: folders get numbers as ever.
  const SInt32 real = DirIDFromPath(P("real"));
  EXPECT_NE(real, 0);
  EXPECT_NE(real, 61);
  EXPECT_EQ(DirIDToPath(0, real), P("real"));
  ForgetFolderNumbersForTests();
  EXPECT_EQ(DirIDToPath(0, 61), "") << "the unfinished line stays damaged";
  EXPECT_EQ(DirIDToPath(0, real), P("real")) << "and the line after it is whole";
}

// A run killed while it wrote a folder's line leaves the line cut in its
// path, without its line end. The number it holds is the one the folder is
// given (settings may hold it), and the cut path may itself be a folder:
// the cut line names nothing, so the number never stands for that folder.
TEST_F(FolderNumbersTest, ALastLineCutInItsPathIsDropped) {
  fs::create_directories(P("data/orvane"));
  fs::create_directories(P("scans"));
  fs::create_directories(P("sc"));
  fs::create_directories(P("other"));
  const SInt32 scans = DirIDFromPath(P("scans"));
  const SInt32 other = DirIDFromPath(P("other"));
  ASSERT_TRUE(scans && other);
  const std::string whole = std::to_string(other) + "\t" + P("other") + "\n";
  for (const std::string& cut : {std::to_string(scans) + "\t" + P("sc"), std::to_string(scans) + "\t" + P("scans"),
                                 std::to_string(scans) + "\t", std::to_string(scans).substr(0, 3)}) {
    SCOPED_TRACE(cut);
    WriteText(NumbersFile(), whole + cut);
    ForgetFolderNumbersForTests();
    EXPECT_EQ(DirIDToPath(0, scans), "") << "the cut line names no folder";
    EXPECT_EQ(DirIDToPath(0, other), P("other")) << "the whole line before it does";
    EXPECT_NE(DirIDFromPath(P("sc")), scans);
    EXPECT_EQ(DirIDFromPath(P("scans")), scans) << "the folder keeps its number";
    // The next run reads the lines written after the cut one, and not it.
    ForgetFolderNumbersForTests();
    EXPECT_EQ(DirIDToPath(0, scans), P("scans"));
    EXPECT_NE(DirIDFromPath(P("sc")), scans);
  }
}

TEST_F(FolderNumbersTest, AnOversizedOrUnwritableFileLeavesNumbersToTheRun) {
  fs::create_directories(P("data/orvane"));
  fs::create_directories(P("kept"));
  {
    std::ofstream out(NumbersFile(), std::ios::binary);
    out << "70\t" << P("kept") << "\n";
    const std::string filler(1 << 16, '#');
    for (int k = 0; k < 80; ++k) out << filler << "\n";
  }
  const auto size = fs::file_size(NumbersFile());
  ForgetFolderNumbersForTests();
  EXPECT_EQ(DirIDToPath(0, 70), "") << "a file larger than any real one is not read";
  const SInt32 kept = DirIDFromPath(P("kept"));
  ASSERT_NE(kept, 0);
  EXPECT_EQ(DirIDToPath(0, kept), P("kept"));
  EXPECT_EQ(fs::file_size(NumbersFile()), size) << "nor added to";

  // A data folder that cannot be made: numbers still hold within the run.
  ScopedEnv blocked("XDG_DATA_HOME", P("file-in-the-way"));
  WriteText(P("file-in-the-way"), "x");
  ForgetFolderNumbersForTests();
  const SInt32 again = DirIDFromPath(P("kept"));
  ASSERT_NE(again, 0);
  EXPECT_EQ(DirIDToPath(0, again), P("kept"));
  // A numbers file that is a folder is no file.
  fs::remove(P("file-in-the-way"));
  fs::create_directories(P("file-in-the-way/orvane/folder-numbers"));
  ForgetFolderNumbersForTests();
  EXPECT_EQ(DirIDToPath(0, DirIDFromPath(P("kept"))), P("kept"));
}

}  // namespace
