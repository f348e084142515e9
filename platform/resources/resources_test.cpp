/*
 * Exercises the resource manager through its public calls, and the fork parser and builder
 * directly. Lookups run against the compiled-in resources, whose 28000-range ids and contents the
 * expectations spell out. The disk tests make a file in a temporary folder, add or change
 * resources, close it and reopen or parse it to see what was really written. The damage tests
 * build a valid fork in memory, spoil chosen bytes and expect a particular error. The current
 * file, the load switch and the loaded application resources belong to the whole process, so a
 * test that changes them has to put them back.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/resources/resource_formats.h"

namespace {

// Three failures the tests tell apart: data that ends too early, a path that does not exist, and a
// change to a file opened for reading only.
constexpr OSErr kEofErr = -39;
constexpr OSErr kFnfErr = -43;
constexpr OSErr kWrPermErr = -61;
constexpr SInt8 kReadOnly = 1;
constexpr SInt8 kReadWrite = 3;

const ResType kMENU = FOUR_CHAR("MENU");
const ResType kSTRs = FOUR_CHAR("STR#");
const ResType kTEST = FOUR_CHAR("tEsT");

// The handle has exactly the bytes of the string, with no terminator. Once AddResource accepts it
// the manager owns it; after a refusal it is still the caller's to dispose.
Handle handleWith(const std::string& s) {
  Handle h = NewHandle(Size(s.size()));
  std::memcpy(*h, s.data(), s.size());
  return h;
}

// Takes the length from the handle, not from a terminator, so zero bytes and the length byte of a
// Pascal string are compared too.
std::string textOf(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

// A temporary folder for resource files, removed with its files.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array and
    // not a pointer to a literal.
    char t[] = "/tmp/orvane_res_XXXXXX";
    path = mkdtemp(t);
  }
  ~TempDir() {
    // With an error code remove_all reports a failure through it instead of throwing, which a
    // destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const char* name) const { return path + "/" + name; }
};

void writeBytes(const std::string& path, const std::vector<UInt8>& b) {
  // The temporary stream closes at the end of the statement, so the bytes are flushed before a
  // caller opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::vector<UInt8> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<UInt8>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Resources, CompiledInResourcesAnswerByIdNameAndIndex) {
  // The Get1 and Count1 calls below depend on the current file, so it is chosen explicitly and not
  // inherited from an earlier test.
  UseResFile(kApplicationResFile);
  Handle h = GetResource(kMENU, 28000);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(GetResource(kMENU, 28000), h);  // the same handle while it is loaded
  EXPECT_EQ(GetNamedResource(kMENU, Str255("Sample menu")), h);
  EXPECT_EQ(Get1NamedResource(kMENU, Str255("Sample menu")), h);
  EXPECT_EQ(HomeResFile(h), kApplicationResFile);

  SInt16 id = 0;
  ResType type = 0;
  Str255 name;
  GetResInfo(h, &id, &type, name);
  EXPECT_EQ(id, 28000);
  EXPECT_EQ(type, kMENU);
  EXPECT_EQ(name, "Sample menu");
  EXPECT_EQ(GetResAttrs(GetResource(FOUR_CHAR("PICT"), 28000)), resPurgeable);

  // Every resource the index reaches is one of its type, and the count bounds it.
  SInt16 n = CountResources(kSTRs);
  EXPECT_GE(n, 1);
  EXPECT_EQ(Count1Resources(kSTRs), n);
  bool found = false;
  for (SInt16 i = 1; i <= n; ++i) {
    Handle s = GetIndResource(kSTRs, i);
    ASSERT_NE(s, nullptr);
    GetResInfo(s, &id, &type, nullptr);
    EXPECT_EQ(type, kSTRs);
    found |= id == 28000;
  }
  EXPECT_TRUE(found);
  // Indices run from 1 to n, so both neighbours of the range must answer nil.
  EXPECT_EQ(GetIndResource(kSTRs, SInt16(n + 1)), nullptr);
  EXPECT_EQ(GetIndResource(kSTRs, 0), nullptr);
  EXPECT_GE(CountTypes(), 12);
  ResType t = 0;
  GetIndType(&t, CountTypes());
  EXPECT_NE(t, 0u);
  // One past the last type must store 0; t still holds the last real type here, so a call that
  // left it untouched would be noticed.
  GetIndType(&t, SInt16(CountTypes() + 1));
  EXPECT_EQ(t, 0u);
}

TEST(Resources, MissingResourcesAnswerNilWithResNotFound) {
  struct Case {
    const char* what;
    // The lookups run while the table is being initialised, so afterwards ResError can speak only
    // for the last of them. That is why one lookup is repeated below, right before its error is
    // checked.
    Handle h;
  } cases[] = {
      {"id", GetResource(kMENU, 27999)},
      {"type", GetResource(FOUR_CHAR("zzzz"), 28000)},
      {"name", GetNamedResource(kMENU, Str255("No such menu"))},
      {"empty name", GetNamedResource(FOUR_CHAR("ALRT"), Str255(""))},  // 'ALRT' 28001 has none
      {"string", reinterpret_cast<Handle>(GetString(27999))},
      {"cursor", reinterpret_cast<Handle>(GetCursor(27999))},
      {"picture", GetPicture(27999)},
      {"colour table", reinterpret_cast<Handle>(GetResourceCTable(27999))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.h, nullptr) << c.what;
  }
  GetResource(kMENU, 27999);
  EXPECT_EQ(ResError(), resNotFound);
  Handle plain = NewHandle(4);
  ReleaseResource(plain);  // not a resource: left alone
  EXPECT_EQ(ResError(), resNotFound);
  // -1 is the answer for a handle that belongs to no resource file.
  EXPECT_EQ(HomeResFile(plain), -1);
  DisposeHandle(plain);
}

TEST(Resources, ReleaseFreesAndDetachHandsOver) {
  Handle h = GetResource(FOUR_CHAR("STR "), 28000);
  ASSERT_NE(h, nullptr);
  // The handle holds the stored Pascal string: length byte 0x0C, which is 12, then the 12
  // characters.
  EXPECT_EQ(textOf(h), std::string("\x0CHello, world"));
  ReleaseResource(h);
  EXPECT_EQ(ResError(), noErr);
  // Not compared with h: that handle is freed, and its address may be given out again.
  Handle again = GetResource(FOUR_CHAR("STR "), 28000);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(textOf(again), std::string("\x0CHello, world"));

  DetachResource(again);
  EXPECT_EQ(HomeResFile(again), -1);  // no longer the manager's
  Handle fresh = GetResource(FOUR_CHAR("STR "), 28000);
  // Both handles are alive at this point, so different addresses really mean a second copy.
  EXPECT_NE(fresh, again);
  DisposeHandle(again);  // the caller owns a detached handle
  EXPECT_EQ(GetString(28000), reinterpret_cast<StringHandle>(fresh));

  // With loading off the handle stays empty until LoadResource.
  ReleaseResource(fresh);
  // The switch affects every later lookup in the process. It goes back on before the assertion
  // below, which would leave the test early and keep it off.
  SetResLoad(false);
  Handle empty = GetResource(FOUR_CHAR("STR "), 28000);
  SetResLoad(true);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GetHandleSize(empty), 0);
  LoadResource(empty);
  EXPECT_EQ(textOf(empty), std::string("\x0CHello, world"));
}

TEST(Resources, IndexedStringsCursorsAndColourTables) {
  // Starts non-empty so that a miss must clear the string. The order of the cases helps too: index
  // 0 comes right after index 3 has filled it.
  Str255 s = "stale";
  struct Case {
    SInt16 list, index;
    const char* want;
  } cases[] = {{28000, 1, "first"}, {28000, 3, "tab\there\r"}, {28000, 0, ""},
               {28000, 4, ""},      {28000, -1, ""},            {27999, 1, ""}};
  for (const Case& c : cases) {
    GetIndString(s, c.list, c.index);
    EXPECT_EQ(s, c.want) << c.list << " " << c.index;
  }

  CursHandle cur = GetCursor(28000);
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(GetCursor(28000), cur);
  // The two bytes of 0x6000 differ, so a row read in the wrong byte order would show up as 0x0060.
  EXPECT_EQ((**cur).data.row[2], 0x6000);
  EXPECT_EQ((**cur).hotSpot, MakePoint(1, 1));

  CTabHandle t = GetResourceCTable(28000);
  ASSERT_NE(t, nullptr);
  // ctSize is the entry count less one: 2 means three entries, and ctTable[2] is the last.
  EXPECT_EQ((**t).ctSize, 2);
  EXPECT_EQ((**t).ctTable[2].rgb, (RGBColor{65535, 0, 0x8000}));
  // The table is a fresh copy that the test must dispose, unlike the cursor above, which stays
  // with the manager.
  DisposeCTable(t);

  Handle pict = GetPicture(28000);
  ASSERT_NE(pict, nullptr);
  EXPECT_EQ(GetHandleSize(pict), 12);
}

TEST(Resources, ForkWrittenAndReadBack) {
  TempDir dir;
  std::string path = dir.file("palette.rsrc");
  // Opening does not create: a missing path fails until CreateResFileAtPath has made the file.
  EXPECT_EQ(OpenResFileAtPath(path.c_str(), kReadWrite), -1);
  EXPECT_EQ(ResError(), kFnfErr);
  CreateResFileAtPath(path.c_str());
  ASSERT_EQ(ResError(), noErr);
  CreateResFileAtPath(path.c_str());
  EXPECT_EQ(ResError(), -48);  // never written over
  SInt16 ref = OpenResFileAtPath(path.c_str(), kReadWrite);
  ASSERT_GT(ref, kApplicationResFile);
  EXPECT_EQ(CurResFile(), ref);
  EXPECT_EQ(Count1Resources(kTEST), 0);

  AddResource(handleWith("alpha"), kTEST, 5, Str255("Five"));
  EXPECT_EQ(ResError(), noErr);
  AddResource(handleWith("beta"), kTEST, -7, nullptr);
  Handle str = handleWith(std::string("\x02hi", 3));
  AddResource(str, FOUR_CHAR("STR "), 28000, nullptr);  // hides the application's
  AddResource(str, kTEST, 6, nullptr);                  // already a resource
  EXPECT_EQ(ResError(), addResFailed);
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);

  // Change one after writing, then close: the change is written too.
  Handle beta = Get1Resource(kTEST, -7);
  ASSERT_NE(beta, nullptr);
  // Resize before copying: "gamma" needs one byte more than "beta". Resizing may move the block,
  // so *beta is read again afterwards.
  SetHandleSize(beta, 5);
  std::memcpy(*beta, "gamma", 5);
  ChangedResource(beta);
  EXPECT_EQ(GetResAttrs(beta) & resChanged, resChanged);
  CloseResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), kApplicationResFile);
  // The file's own 'STR ' 28000 hid this one; with the file closed the search reaches the
  // application's again.
  StringHandle hello = GetString(28000);
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(textOf(reinterpret_cast<Handle>(hello)), std::string("\x0CHello, world"));

  ref = OpenResFileAtPath(path.c_str(), kReadOnly);
  ASSERT_GT(ref, kApplicationResFile);
  // Ids 5 and -7. The refused id 6 must not have reached the disk.
  EXPECT_EQ(Count1Resources(kTEST), 2);
  Handle a = Get1NamedResource(kTEST, Str255("Five"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(textOf(a), "alpha");
  EXPECT_EQ(HomeResFile(a), ref);
  EXPECT_EQ(textOf(Get1Resource(kTEST, -7)), "gamma");
  // The file is searched first, then the application's resources; Get1 only the file.
  EXPECT_EQ(textOf(GetResource(FOUR_CHAR("STR "), 28000)), std::string("\x02hi", 3));
  EXPECT_NE(GetResource(kMENU, 28000), nullptr);
  EXPECT_EQ(Get1Resource(kMENU, 28000), nullptr);
  // Both counts are taken while the file is current. The chain count is a plain sum, so 'STR '
  // 28000, present in both places, counts twice even though lookups find only the file's.
  SInt16 inFile = Count1Resources(FOUR_CHAR("STR ")), inChain = CountResources(FOUR_CHAR("STR "));
  UseResFile(kApplicationResFile);
  EXPECT_EQ(inChain, inFile + Count1Resources(FOUR_CHAR("STR ")));
  UseResFile(ref);
  // Read-only: changes are refused, not silently lost.
  Handle x = handleWith("x");
  AddResource(x, kTEST, 9, nullptr);
  EXPECT_EQ(ResError(), kWrPermErr);
  // The refused handle never became a resource, so it is still the test's to free.
  DisposeHandle(x);
  RemoveResource(a);
  EXPECT_EQ(ResError(), kWrPermErr);
  UseResFile(kApplicationResFile);
  EXPECT_EQ(Get1Resource(kTEST, 5), nullptr);
  UseResFile(ref);
  CloseResFile(ref);
  EXPECT_EQ(HomeResFile(a), -1);  // its handles went with the file
  UseResFile(ref);
  EXPECT_EQ(ResError(), resFNotFound);
}

TEST(Resources, RemoveRenumberAndReplace) {
  TempDir dir;
  std::string path = dir.file("f.rsrc");
  CreateResFileAtPath(path.c_str());
  SInt16 ref = OpenResFileAtPath(path.c_str(), kReadWrite);
  ASSERT_GT(ref, 0);
  AddResource(handleWith("one"), kTEST, 1, nullptr);
  AddResource(handleWith("two"), kTEST, 2, Str255("Two"));
  Handle three = handleWith("three");
  // The same type and id as "two", so the count stays at 2 and the name "Two" goes with the old
  // entry.
  AddResource(three, kTEST, 2, nullptr);  // replaces the second
  EXPECT_EQ(Count1Resources(kTEST), 2);
  Handle one = Get1Resource(kTEST, 1);
  RemoveResource(one);
  EXPECT_EQ(ResError(), noErr);
  // Removal takes the resource out of the map but does not free the handle; that falls to the
  // caller.
  DisposeHandle(one);
  SetResInfo(three, 19998, Str255("Renamed").pascal());
  CloseResFile(ref);
  ref = OpenResFileAtPath(path.c_str(), kReadWrite);
  // Of ids 1 and 2, the first was removed and the second replaced, then renumbered to 19998, which
  // leaves one.
  EXPECT_EQ(Count1Resources(kTEST), 1);
  Handle h = Get1IndResource(kTEST, 1);
  ASSERT_NE(h, nullptr);
  SInt16 id;
  Str255 name;
  GetResInfo(h, &id, nullptr, name);
  EXPECT_EQ(id, 19998);
  EXPECT_EQ(name, "Renamed");
  EXPECT_EQ(textOf(h), "three");
  CloseResFile(ref);

  // The application's resources take renumbering in memory and give it back.
  UseResFile(kApplicationResFile);
  Handle cntl = Get1Resource(FOUR_CHAR("CNTL"), 28000);
  SetResInfo(cntl, 28999, nullptr);
  EXPECT_EQ(Get1Resource(FOUR_CHAR("CNTL"), 28999), cntl);
  // Restores the id, because the compiled-in resources are shared with the other tests in the
  // process.
  SetResInfo(cntl, 28000, nullptr);
  EXPECT_EQ(Get1Resource(FOUR_CHAR("CNTL"), 28000), cntl);
}

TEST(Resources, DamagedForksAreRefused) {
  ResourceForkContents c;
  for (int i = 0; i < 3; ++i) {
    ResourceRecord r;
    r.type = kTEST;
    r.id = SInt16(i);
    r.name = i == 1 ? "named" : "";
    r.data = {UInt8(i), 2, 3};
    c.resources.push_back(r);
  }
  std::vector<UInt8> good;
  ASSERT_TRUE(BuildResourceFork(c, &good));
  ResourceForkContents back;
  ASSERT_EQ(ParseResourceFork(good.data(), good.size(), &back), noErr);
  ASSERT_EQ(back.resources.size(), 3u);
  EXPECT_EQ(back.resources[1].name, "named");
  EXPECT_EQ(back.resources[2].data, (std::vector<UInt8>{2, 2, 3}));

  // The fork header stores the map's offset big-endian in bytes 4 to 7.
  size_t mapOff = (size_t(good[4]) << 24) | (size_t(good[5]) << 16) | (size_t(good[6]) << 8) | good[7];
  // The type list follows the 28 fixed bytes of the map; its own offset is stored at map byte 24,
  // which one case below spoils.
  size_t typeList = mapOff + 28;
  // Skips the two-byte type count and the single eight-byte type entry. This holds only because
  // all three records share one type.
  size_t refs = typeList + 2 + 8;
  // Most cases overwrite the high byte of a big-endian field, so a small value becomes huge. The
  // first reference's data offset 0 becomes 0x010000, or 65536, and the first block's length 3
  // becomes 0x01000003. Areas that run past the file give kEofErr; bad offsets and counts inside
  // an otherwise complete fork give mapReadErr.
  struct Case {
    const char* what;
    size_t at;  // byte to set, or SIZE_MAX to cut the file to `value` bytes
    UInt8 value;
    OSErr want;
  } cases[] = {
      {"empty file", SIZE_MAX, 0, kEofErr},
      {"cut header", SIZE_MAX, 10, kEofErr},
      {"map offset past the end", 4, 0x7F, kEofErr},
      {"data length past the end", 8, 0x10, kEofErr},
      {"type list offset past the map", mapOff + 24, 0x40, mapReadErr},
      {"type count too big", typeList, 0x10, mapReadErr},
      {"reference count too big", typeList + 2 + 4, 0x7F, mapReadErr},
      {"reference list past the map", typeList + 2 + 6, 0xFF, mapReadErr},
      {"data offset past the data", refs + 5, 0x01, mapReadErr},
      {"name past the map", refs + 12 + 2, 0x40, mapReadErr},
      {"data length past the data", 256, 0x01, mapReadErr},
  };
  TempDir dir;
  {
    std::vector<UInt8> cut(good.begin(), good.end() - 1);  // the map's last byte is missing
    EXPECT_EQ(ParseResourceFork(cut.data(), cut.size(), &back), kEofErr);
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<UInt8> bad = good;
    if (k.at == SIZE_MAX) bad.resize(k.value);
    else bad[k.at] = k.value;
    EXPECT_EQ(ParseResourceFork(bad.data(), bad.size(), &back), k.want);
    std::string path = dir.file("bad.rsrc");
    writeBytes(path, bad);
    // A failed open must leave the current file as it was, and must report the same error as the
    // parser does on the same bytes.
    SInt16 before = CurResFile();
    EXPECT_EQ(OpenResFileAtPath(path.c_str(), kReadOnly), -1);
    EXPECT_EQ(ResError(), k.want);
    EXPECT_EQ(CurResFile(), before);
  }

  // No single damaged byte crashes the reader or makes it read out of bounds.
  for (size_t i = 0; i < good.size(); ++i)
    for (UInt8 v : {UInt8(0x00), UInt8(0x80), UInt8(0xFF)}) {
      std::vector<UInt8> bad = good;
      bad[i] = v;
      // The answer is not checked, because some changes, such as one in a resource's data, still
      // parse. A bad read shows as a crash or under a memory checker.
      ParseResourceFork(bad.data(), bad.size(), &back);
    }
}

TEST(Resources, WritingLeavesNoTemporaryFiles) {
  TempDir dir;
  std::string path = dir.file("w.rsrc");
  CreateResFileAtPath(path.c_str());
  // An unusual mode, set before the write, so that a save which fell back to default permissions
  // would be noticed.
  chmod(path.c_str(), 0640);
  SInt16 ref = OpenResFileAtPath(path.c_str(), kReadWrite);
  AddResource(handleWith("data"), kTEST, 1, nullptr);
  CloseResFile(ref);
  ResourceForkContents back;
  std::vector<UInt8> b = readBytes(path);
  ASSERT_EQ(ParseResourceFork(b.data(), b.size(), &back), noErr);
  EXPECT_EQ(back.resources.size(), 1u);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Counts the folder's entries: only w.rsrc may remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()), 1);
}

TEST(Resources, SavingKeepsTheFilesAttributes) {
  TempDir dir;
  std::string path = dir.file("kept.rsrc");
  CreateResFileAtPath(path.c_str());
  // Not every file system takes user attributes, so a refusal here skips the test. The value is
  // four bytes without a terminator, hence the explicit length when it is compared below.
  if (::setxattr(path.c_str(), "user.orvane.type", "PICS", 4, 0) != 0) GTEST_SKIP() << "no extended attributes here";
  SInt16 ref = OpenResFileAtPath(path.c_str(), kReadWrite);
  ASSERT_GT(ref, 0);
  AddResource(handleWith("data"), kTEST, 3, nullptr);
  UpdateResFile(ref);
  CloseResFile(ref);
  char value[8] = {};
  ASSERT_EQ(::getxattr(path.c_str(), "user.orvane.type", value, sizeof value), 4);
  EXPECT_EQ(std::string(value, 4), "PICS");
}

// A small file whose references all name one large block would decode to far
// more than its own size: refused, before anything is copied.
TEST(Resources, ReferencesSharingOneBlockAreRefused) {
  ResourceForkContents c;
  ResourceRecord big;
  big.type = kTEST;
  big.id = 0;
  big.data.assign(64 * 1024, 0xAB);
  c.resources.push_back(big);
  ResourceRecord small = big;
  small.data.assign(1, 1);
  // Ids 1 to 1999 with one byte each, beside the 65536-byte block of id 0, make 2000 references.
  for (int i = 1; i < 2000; ++i) {
    small.id = SInt16(i);
    c.resources.push_back(small);
  }
  std::vector<UInt8> fork;
  ASSERT_TRUE(BuildResourceFork(c, &fork));
  ResourceForkContents back;
  ASSERT_EQ(ParseResourceFork(fork.data(), fork.size(), &back), noErr);
  ASSERT_EQ(back.resources.size(), 2000u);

  // Point every reference at the first block: 2000 x 64 KB from a 90 KB file.
  size_t mapOff = (size_t(fork[4]) << 24) | (size_t(fork[5]) << 16) | (size_t(fork[6]) << 8) | fork[7];
  size_t refs = mapOff + 28 + 2 + 8;
  for (int i = 0; i < 2000; ++i) {
    // A reference takes 12 bytes, and its three-byte data offset starts at byte 5. Offset 0 is the
    // start of the data area, where the large block lies.
    UInt8* off = &fork[refs + size_t(i) * 12 + 5];
    off[0] = off[1] = off[2] = 0;
  }
  // Each block is valid on its own; the refusal comes from the total, 2000 x 65536 = 131072000
  // bytes, far beyond the size of the fork.
  EXPECT_EQ(ParseResourceFork(fork.data(), fork.size(), &back), mapReadErr);
  TempDir dir;
  std::string path = dir.file("shared.rsrc");
  writeBytes(path, fork);
  EXPECT_EQ(OpenResFileAtPath(path.c_str(), kReadOnly), -1);
  EXPECT_EQ(ResError(), mapReadErr);

  // Duplicates of one type and id are skipped, not counted.
  for (int i = 1; i < 2000; ++i) fork[refs + size_t(i) * 12] = fork[refs + size_t(i) * 12 + 1] = 0;  // every id 0
  // The data offsets still all name the large block, but with one id only the first reference
  // counts, so the total is 65536 bytes and the fork parses again.
  ASSERT_EQ(ParseResourceFork(fork.data(), fork.size(), &back), noErr);
  EXPECT_EQ(back.resources.size(), 1u);
}
