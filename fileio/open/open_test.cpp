#include "fileio/open/open.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/fspecs.h"
#include "base/messages.h"
#include "base/testing/shownpaths.h"
#include "display/records.h"
#include "display/stacks.h"
#include "display/testing/images.h"
#include "platform/events/appleevents.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/identify/identify.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/dicomgen.h"
#include "fileio/testing/tiffgen.h"
#include "fileio/identify/formattable.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/script.h"
#include "fileio/tiff/tiffwriter.h"
#include "fileio/import/importparams.h"
#include "base/byteorder.h"
#include "measure/filedump.h"
#include "text/textwindows.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/memory/memory.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "state/init.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "display/drawing.h"
#include "platform/windows/windows.h"
#include "text/logcontext.h"

namespace {

class Open : public FileioTest {
 protected:
  // The window p made a stack of three slices "slice 1" to "slice 3", at 4
  // pixels a nanometre.
  static void labelAndScale(PicInfo* p) {
    ASSERT_TRUE(Makestackfromwindow());
    ASSERT_TRUE(Addslice(false));
    ASSERT_TRUE(Addslice(false));
    for (int i = 1; i <= 3; ++i) p->StackInfo->SliceRecs[i].Title = ("slice " + std::to_string(i)).c_str();
    p->XYUnit = "nm";
    p->XScale = p->YScale = 4;
    p->SpatiallyCalibrated = true;
  }
};

TEST_F(Open, FileOpenReadsEachPlainKind) {
  struct Case {
    bool bigEndian;
    SInt32 samples;
    SInt32 slices;
  } cases[] = {{false, 1, 1}, {true, 1, 1}, {false, 3, 1}, {true, 3, 1}, {false, 1, 3}, {true, 1, 2}};
  int n = 0;
  for (const Case& c : cases) {
    tiffgen::Plain p;
    p.bigEndian = c.bigEndian;
    p.samples = c.samples;
    p.slices = c.slices;
    p.photometric = 0;
    const std::string name = "kind" + std::to_string(n++) + ".tif";
    tiffgen::Save(Path(name), tiffgen::Make(p));
    AnswerNextFileDialog(Path(name));
    Fileitem(2);  // Open…
    ASSERT_EQ(Info->Title.str(), name);
    const SInt32 slices = c.samples == 3 ? 3 : c.slices;
    ASSERT_EQ(Info->StackInfo ? Info->StackInfo->nSlices : 1, slices) << name;
    const UInt8* base = reinterpret_cast<const UInt8*>(Info->StackInfo ? *Info->StackInfo->PicBaseH[slices] : Info->PixelBase);
    const UInt8 want = c.samples == 3 ? UInt8(255 - tiffgen::Pattern(5, 4, 0, 2)) : tiffgen::Pattern(5, 4, slices - 1);
    EXPECT_EQ(base[Info->RowBytes * 4 + 5], want) << name;
  }
}

TEST_F(Open, OpenAsStackJoinsTheFilesOfTheFolder) {
  tiffgen::Plain p;
  p.photometric = 0;
  for (const char* name : {"s1.tif", "s2.tif", "s3.tif"}) tiffgen::Save(Path(name), tiffgen::Make(p));
  AnswerNextFileDialog(dir_, 0, 2);  // "Open as stack"
  Fileitem(2);
  ASSERT_EQ(Npics, 1);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(Info->Title.str(), std::string(Folderof(Spec("s1.tif")).str()).substr(0, MaxTitle));
  EXPECT_EQ(Info->StackInfo->SliceRecs[2].Title.str(), "s2.tif");
  EXPECT_FALSE(Openasstack);
  EXPECT_FALSE(Info->Changes);
  const UInt8* third = reinterpret_cast<const UInt8*>(*Info->StackInfo->PicBaseH[3]);
  EXPECT_EQ(third[Info->RowBytes * 4 + 5], tiffgen::Pattern(5, 4));
  Closeallimagesquietly();

  // A file of another size ends the stack; it stays open, the rest are not opened.
  p.width = 11;
  tiffgen::Save(Path("s2.tif"), tiffgen::Make(p));
  AnswerNextFileDialog(dir_, 0, 2);
  Fileitem(2);
  ASSERT_EQ(Npics, 2);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 1);
  Closeallimagesquietly();

  // "Open All" opens each file in its own window.
  AnswerNextFileDialog(dir_, 0, 1);
  Fileitem(2);
  EXPECT_EQ(Npics, 3);
}

TEST_F(Open, FilesSentByTheOpenDocumentsEventOpen) {
  tiffgen::Plain p;
  tiffgen::Save(Path("a.tif"), tiffgen::Make(p));
  p.width = 11;
  tiffgen::Save(Path("b.tif"), tiffgen::Make(p));
  drive::OpenDocuments({Path("a.tif"), Path("b.tif")});
  while (drive::Headless().pending() > 0) Handlenextevent();
  while (EventPending(everyEvent)) Handlenextevent();
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(Info->Title.str(), "b.tif");
  EXPECT_EQ(Info->ImageWidth, 11);
}

// A valid image larger than the memory left is said to be so, however it
// is opened (File > Open, or the command line's open-documents event, where
// the memory alert itself keeps quiet): never that the file is damaged. A
// TIFF stack whose pages memory cannot all hold, short at its first page,
// a middle one or its last, says the same and leaves no part of it open;
// with room for every page it opens whole.
TEST_F(Open, AnImageBeyondTheMemoryLeftSaysMemoryRanOut) {
  tiffgen::Plain p;
  p.width = p.height = 4000;
  tiffgen::Save(Path("large.tif"), tiffgen::Make(p));
  tiffgen::Plain pages;
  pages.width = pages.height = 256;
  pages.slices = 20;
  tiffgen::Save(Path("pages.tif"), tiffgen::Make(pages));
  struct Budget {
    explicit Budget(SInt64 left) { SetMemoryBudget(MemoryInUse() + left); }
    ~Budget() { SetMemoryBudget(0); }
  };
  const std::string memory =
      "There is not enough free memory to open this image. Try closing some windows or allocating more memory to "
      "Orvane.";
  const SInt64 page = 256 * 256, reserve = 500000;
  // What the whole stack holds besides its pages.
  const SInt64 before = MemoryInUse();
  AnswerNextFileDialog(Path("pages.tif"));
  Fileitem(2);
  ASSERT_TRUE(Npics == 1 && Info->StackInfo && Info->StackInfo->nSlices == 20);
  const SInt64 overhead = MemoryInUse() - before - 20 * page;
  Closeallimagesquietly();
  const struct Case {
    const char* file;
    SInt64 left;  // memory left for the open
    bool opens;
  } cases[] = {{"large.tif", 8 << 20, false},
               {"pages.tif", overhead + reserve - page / 2, false},  // not the first page
               {"pages.tif", overhead + 10 * page + reserve - page / 2, false},
               {"pages.tif", overhead + 19 * page + reserve - page / 2, false},  // all but the last
               {"pages.tif", overhead + 20 * page + reserve + page / 2, true}};
  for (const Case& c : cases) {
    for (const bool fromEvent : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.left) + " bytes left, " +
                   (fromEvent ? "open-documents" : "File > Open"));
      const SInt32 before = Alertsshown;
      {
        const Budget budget(c.left);
        if (fromEvent) {
          drive::OpenDocuments({Path(c.file)});
          if (!c.opens) dialogdrive::ClickAlertItem(1);
          while (drive::Headless().pending() > 0) Handlenextevent();
          while (EventPending(everyEvent)) Handlenextevent();
        } else {
          if (!c.opens) dialogdrive::ClickAlertItem(1);
          AnswerNextFileDialog(Path(c.file));
          Fileitem(2);
        }
      }
      if (c.opens) {
        EXPECT_EQ(Alertsshown, before);
        ASSERT_EQ(Npics, 1);
        EXPECT_EQ(Info->StackInfo->nSlices, 20);
      } else {
        EXPECT_EQ(Npics, 0);
        EXPECT_EQ(Alertsshown, before + 1);
        EXPECT_EQ(GetParamText(0).str(), memory) << Messagestr.str();
      }
      drive::Headless().clear();
      Closeallimagesquietly();
    }
  }
}

// A file that memory refuses at any step of its open (the pixels, the real
// values of a 16-bit image, the window, a stack's pages) leaves nothing of
// itself behind: no window, and what is in use is what was before.
TEST_F(Open, AnOpenMemoryRefusesLeavesNothingBehind) {
  tiffgen::Plain wide;
  wide.width = wide.height = 300;
  wide.bits = 16;
  tiffgen::Save(Path("wide.tif"), tiffgen::Make(wide));
  tiffgen::Plain pages;
  pages.width = pages.height = 128;
  pages.slices = 4;
  tiffgen::Save(Path("pages.tif"), tiffgen::Make(pages));
  const SInt64 saved = MemoryBudget();
  for (const char* file : {"wide.tif", "pages.tif"}) {
    // What the open takes whole, then every budget short of it.
    SInt64 before = MemoryInUse();
    AnswerNextFileDialog(Path(file));
    Fileitem(2);
    ASSERT_EQ(Npics, 1) << file;
    const SInt64 whole = MemoryInUse() - before + 500000;
    Closeallimagesquietly();
    int refused = 0;
    // (With less than 64 KB not even the file dialog can be made.)
    for (SInt64 left = 65536; left < whole; left += 8192) {
      SCOPED_TRACE(std::string(file) + ", " + std::to_string(left) + " bytes left");
      before = MemoryInUse();
      const SInt32 alerts = Alertsshown;
      SetMemoryBudget(before + left);
      dialogdrive::ClickAlertItem(1);
      AnswerNextFileDialog(Path(file));
      Fileitem(2);
      SetMemoryBudget(saved);
      drive::Headless().clear();
      if (Npics == 1) {
        Closeallimagesquietly();
        continue;
      }
      ++refused;
      EXPECT_EQ(Npics, 0);
      EXPECT_EQ(Alertsshown, alerts + 1);
      EXPECT_EQ(MemoryInUse(), before);
      if (MemoryInUse() != before) break;
    }
    EXPECT_GT(refused, 0) << file;
  }
}

// Files named in other scripts arrive as the command line and a drop send
// them, by the open-documents event, and open under a stand-in title.
TEST_F(Open, FilesOfAnyNameOpenFromTheOpenDocumentsEvent) {
  tiffgen::Plain p;
  const std::string names[] = {"\xD0\xA1\xD0\xBA\xD0\xB0\xD0\xBD.tif",  // Cyrillic
                               "\xE8\xA9\xA6\xE6\x96\x99 \xF0\x9F\x94\xAC.tif"};  // CJK and an emoji
  for (const std::string& n : names) tiffgen::Save(Path(n), tiffgen::Make(p));
  drive::OpenDocuments({Path(names[0]), Path(names[1])});
  while (drive::Headless().pending() > 0) Handlenextevent();
  while (EventPending(everyEvent)) Handlenextevent();
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(Getinfoforwin(Picwindow[1])->Title.str(), "????.tif");
  EXPECT_EQ(Info->Title.str(), "?? ?.tif");
  EXPECT_EQ(FSSpecToPath(Info->SourceFile), Path(names[1]));
}

TEST_F(Open, SavedFilesOpenAgainAsTheyWere) {
  PicInfo* p = Newimage(16, 12, "scan");
  ASSERT_NO_FATAL_FAILURE(labelAndScale(p));
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(8);
  Closeallimagesquietly();
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(2);
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  EXPECT_EQ(Info->StackInfo->SliceRecs[3].Title.str(), "slice 3");
  EXPECT_EQ(Info->XYUnit.str(), "nm");
  EXPECT_DOUBLE_EQ(Info->XScale, 4);
  EXPECT_EQ(Info->PictureType, 8);
}

// Saved through the menus, the program quit and started again, opened
// through File > Open: everything the files keep is as it was.
TEST_F(Open, ASavedSessionComesBackAfterARestart) {
  // A selection dragged with the rectangle tool and saved on its own.
  PicInfo* a = Newimage(40, 30, "scan");
  Rect w;
  GetWindowBounds(a->Wptr, kWindowContentRgn, &w);
  auto at = [&](int x, int y) { return std::to_string(w.left + x) + " " + std::to_string(w.top + y); };
  drive::Script("tool 1\nclick " + at(30, 25) + "\ndrag " + at(5, 4) + " " + at(25, 20) + "\nfile " +
                Path("sel.tif") + "\nmenu File > Save Selection As...\n");
  Play();
  const Rect roi = a->RoiRect;
  ASSERT_GT(roi.right - roi.left, 10);
  // A three-slice stack with labels, a scale, a density calibration and a
  // colour table from the menu.
  PicInfo* p = Newimage(40, 30, "stack");
  ASSERT_NO_FATAL_FAILURE(labelAndScale(p));
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 12.5;
  p->Coefficients[1] = -0.25;
  p->ZUnit = "pA";
  drive::Script("menu Options > Color Tables > Fire-1\nfile " + Path("session.tif") + "\nmenu File > Save As...\n");
  Play();
  const SInt32 table = p->ColorTableID;
  const UInt8 red = p->RedLut[200];
  ASSERT_NE(table, 0);

  Stopprogram();
  Startprogram();
  drive::Script("file " + Path("sel.tif") + "\nmenu File > Open...\n");
  Play();
  ASSERT_EQ(Info->Title.str(), "sel.tif");
  EXPECT_EQ(Info->ImageWidth, roi.right - roi.left);
  EXPECT_EQ(Info->ImageHeight, roi.bottom - roi.top);
  EXPECT_EQ(UInt8(Info->PixelBase[2 * Info->RowBytes + 3]), tiffgen::Pattern(roi.left + 3, roi.top + 2));
  drive::Script("file " + Path("session.tif") + "\nmenu File > Open...\n");
  Play();
  ASSERT_EQ(Info->Title.str(), "session.tif");
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Info->StackInfo->SliceRecs[i].Title.str(), "slice " + std::to_string(i));
  EXPECT_EQ(Info->XYUnit.str(), "nm");
  EXPECT_DOUBLE_EQ(Info->XScale, 4);
  EXPECT_EQ(Info->DensityFunction, 0);
  EXPECT_DOUBLE_EQ(Info->Coefficients[0], 12.5);
  EXPECT_DOUBLE_EQ(Info->Coefficients[1], -0.25);
  EXPECT_EQ(Info->ZUnit.str(), "pA");
  EXPECT_EQ(Info->ColorTableID, table);
  EXPECT_EQ(Info->RedLut[200], red);
}

TEST_F(Open, ColourTablesGoOntoTheCurrentImage) {
  PicInfo* p = Newimage(8, 8, "img");
  std::vector<UInt8> table(768);
  for (int i = 0; i < 256; ++i) {
    table[size_t(i)] = UInt8(i);
    table[size_t(256 + i)] = UInt8(255 - i);
    table[size_t(512 + i)] = 40;
  }
  FSSpec s = Spec("warm.lut");
  ASSERT_EQ(FSpCreate(&s, FOUR_CHAR("Orvn"), FOUR_CHAR("ICOL"), smSystemScript), noErr);
  tiffgen::Save(Path("warm.lut"), table);
  AnswerNextFileDialog(Path("warm.lut"));
  Fileitem(2);
  EXPECT_EQ(Npics, 1);  // no image of its own
  EXPECT_EQ(Info, p);
  EXPECT_FALSE(ImageIsLoaded);
  EXPECT_EQ(p->CTable[10].rgb.red, 10 * 256);
  EXPECT_EQ(p->CTable[10].rgb.green, 245 * 256);
}

// Answers the next alerts with OK, keeping the texts of each one's static
// items (the message is the last).
std::vector<std::vector<std::string>> gAlerts;
void Notealerts(int n) {
  RegisterScriptVerb("openalert", [](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow())) {
      std::vector<std::string> items;
      for (SInt16 i = 2; i <= CountDITL(d); ++i) {
        Str255 t;
        GetDrawnItemText(d, i, t);
        items.push_back(t.str());
      }
      gAlerts.push_back(items);
    }
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "openalert";
    drive::Headless().queue(a);
  }
}

// File > Open of files that identification knows without a reader, or
// that it does not know: each is told what the file is (with the right
// article), never a file-system error or another format's message.
TEST_F(Open, FilesAreToldWhatTheyAre) {
  dicomgen::File dicom;
  dicom.tiffPreamble = true;
  dicom.transferSyntax = dicomgen::kExplicitLittle;
  dicomgen::File plainDicom;
  tiffgen::Plain twoPages;  // a TIFF inside, as such files are
  twoPages.slices = 2;
  std::vector<UInt8> sdf(100, 0), burleigh(100, 0), agilent(100, 0), mm(100, 'x');
  std::memcpy(sdf.data(), "aISO-1.0", 8);
  std::vector<UInt8> sam(100, 0);
  std::memcpy(sam.data(), "VGS7", 4);
  sam[8] = 1;  // file version 1: no caution
  std::memcpy(burleigh.data(), "ff", 2);
  std::memcpy(agilent.data(), "fileType", 8);
  std::memcpy(mm.data(), "MM notes", 8);  // no TIFF header after "MM"
  const std::string spectrum = "Experiment\tbias spectroscopy\r\nDate\t03.11.2014 12:50:49\r\n" + std::string(200, 'x');
  const struct Case {
    const char* name;
    std::vector<UInt8> bytes;
    const char* message;
  } cases[] = {
      {"scan.dcm", dicomgen::Make(dicom),
       "The file \"scan.dcm\" is a DICOM file. To read it, choose File > Import and the kind \"DICOM Images\"."},
      {"plain.dcm", dicomgen::Make(plainDicom),
       "The file \"plain.dcm\" is a DICOM file. To read it, choose File > Import and the kind \"DICOM Images\"."},
      {"cells.jpk", tiffgen::Make(twoPages),  // a TIFF named as JPK's, without JPK's tags
       "The header of image file \"cells.jpk\" is corrupt. The image will not be loaded."},
      {"scan.sam", sam, "Error reading parameters from file \"scan.sam\"."},  // its header's blocks lie outside
      // The reader takes it and says what it lacks.
      {"pico.bin", agilent,
       "The header of image file \"pico.bin\"\r is not formatted as expected.\rThe image will not be loaded."},
      {"spm.sm2", std::vector<UInt8>(100, 'x'), "The header of image file \"spm.sm2\" is corrupt. The image will not be loaded."},
      // More formats whose reader says why it refuses the file.
      {"surface.sdf", sdf, "The file \"surface.sdf\" has a header that is much larger than expected."},
      {"wave.ibw", std::vector<UInt8>(100, 'x'), "Asylum version 30840 not yet supported."},
      {"old.bin", burleigh, "Error reading image size from file \"old.bin\"."},
      {"notes.xyz", mm, "File format of \"notes.xyz\"\rnot recognised."},
  };
  for (const Case& c : cases) {
    tiffgen::Save(Path(c.name), c.bytes);
    gAlerts.clear();
    Notealerts(2);
    AnswerNextFileDialog(Path(c.name));
    Fileitem(2);  // Open…
    EXPECT_EQ(Npics, 0) << c.name;
    ASSERT_EQ(gAlerts.size(), 1u) << c.name;
    EXPECT_EQ(gAlerts[0].back(), c.message) << c.name;
    drive::Headless().clear();
  }

  // A Nanonis spectrum is named as an image file is: it is told what it is.
  tiffgen::Save(Path("spectrum.dat"), std::vector<UInt8>(spectrum.begin(), spectrum.end()));
  gAlerts.clear();
  Notealerts(1);
  AnswerNextFileDialog(Path("spectrum.dat"));
  Fileitem(2);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0].back(), "The file \"spectrum.dat\" is a Nanonis spectroscopy file: it holds spectra, not an image.");

  // A file named as an instrument's but of no known format: the message
  // names the makers whose files are known.
  const std::string table = "Measurement\tlog\r\nDate\t03.11.2014 12:50:49\r\n" + std::string(200, 'x');
  tiffgen::Save(Path("table.dat"), std::vector<UInt8>(table.begin(), table.end()));
  gAlerts.clear();
  Notealerts(1);
  AnswerNextFileDialog(Path("table.dat"));
  Fileitem(2);
  ASSERT_EQ(gAlerts.size(), 1u);
  const std::vector<std::string>& items = gAlerts[0];
  EXPECT_EQ(items.back(), "This file is not in a format Orvane recognises.\r\rThe file \"table.dat\" appears to be an "
                          "ORV image file, but was not identified as an image produced by:");
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0].rfind("Agilent, Asylum Research, ", 0), 0u) << items[0];
  EXPECT_NE(items[1].find("Nanonis"), std::string::npos) << items[1];

  tiffgen::Save(Path("tiny.xyz"), std::vector<UInt8>(10, 1));
  dialogdrive::ClickAlertItem(1);
  AnswerNextFileDialog(Path("tiny.xyz"));
  Fileitem(2);
  EXPECT_EQ(Messagestr.str(), "The file \"tiny.xyz\" is less than 32 bytes in size.");
}

// Every identification row can be reached: a minimal file of each format
// (its signature, its suffix, or the rule that is code) is identified as
// that format and as no other. The descriptors' own rows are tried as they
// stand, so a row added to a descriptor is tried too; a suffix row wins
// over content, a TIFF inside included.
TEST_F(Open, EveryFormatCodeReachesItsOwnRow) {
  auto sample = [](std::initializer_list<UInt8> first) {
    std::vector<UInt8> b(64, 'x');
    std::copy(first.begin(), first.end(), b.begin());
    return b;
  };
  auto text = [](const char* a, const char* then = nullptr) {
    std::vector<UInt8> b(64, 'x');
    std::memcpy(b.data(), a, std::strlen(a));
    if (then) std::memcpy(b.data() + 2, then, std::strlen(then));
    return b;
  };
  const std::vector<UInt8> tiff = sample({'I', 'I', 42, 0, 8, 0, 0, 0});
  auto identify = [](const std::vector<UInt8>& b, SInt32 size, const std::string& name, const FSSpec* spec = nullptr) {
    Str63 redirect;
    return Identifyformat(b.data(), b.size(), size, Str63(name), false, &redirect, nullptr, spec);
  };
  std::set<SInt32> reached;
  for (const Formatdescriptor& d : Formatdescriptors()) {
    for (const Formatsignature& g : d.signatures) {
      if (!g.first) continue;
      EXPECT_EQ(identify(text(g.first, g.then), 5000, "file.bin"), d.code) << g.first << (g.then ? g.then : "");
      reached.insert(d.code);
    }
    for (const Formatsuffix& x : d.suffixes) {
      if (!x.text) continue;
      const std::string name = std::string("scan") + x.text + (x.view == 3 ? "1" : "");
      // The JSM-35C store is its suffix's only at its size: header and one frame.
      const SInt32 size = d.code == kFormatJsm35c ? 1536 + 400 * 512 : 5000;
      EXPECT_EQ(identify(std::vector<UInt8>(64, 'x'), size, name), d.code) << name;
      EXPECT_EQ(identify(tiff, size, name), d.code) << name << " holding a TIFF";
      reached.insert(d.code);
    }
  }
  // The rules written as code: sizes, words beyond the first, names.
  const Str31 label = Imageidstr;
  Imageidstr = "_img";
  tiffgen::Save(Path("tip_img3.bin"), std::vector<UInt8>(64, 'x'));
  tiffgen::Save(Path("scan.0001.dat"), std::vector<UInt8>(64, 'x'));
  tiffgen::Save(Path("scan.hdr"), std::vector<UInt8>(64, 'h'));
  const FSSpec omicron = Spec("tip_img3.bin"), unisoku = Spec("scan.0001.dat");
  const struct Rule {
    SInt32 code;
    std::vector<UInt8> bytes;
    SInt32 size;
    std::string name;
    const FSSpec* spec = nullptr;
  } rules[] = {
      {1, text("IM"), 1048600, "file.bin"},
      {2, std::vector<UInt8>(64, 'x'), 5000, "tip_img3.bin", &omicron},
      {5, sample({'x', 'x', 0, 0, 0, 0, 0x38, 0x01}), 5000, "file.bin"},
      {7, std::vector<UInt8>(64, 'x'), 5000, "scan.tf0"},
      {9, text("\\*File list"), 5000, "file.bin"},
      {11, sample({0x0E, 0x03}), 5000, "file.bin"},
      {12, std::vector<UInt8>(64, 'x'), 1048576, "IPSscan"},
      {13, sample({0x00, 0x3D}), 5000, "file.bin"},
      {13, sample({0, 0, 0, 3}), 5000, "file.bin"},
      {14, sample({0x80, 0x00}), 5000, "file.bin"},
      {17, sample({0, 0, 2, 0}), 5000, "PIC.TGA"},
      {21, sample({0, 0, 0, 0, 2, 0}), 5000, "file.bin"},
      {23, sample({1, 0, 'D', 'i'}), 5000, "file.bin"},
      {26, sample({0, 0, 0, 0, 0, 0}), 5000, "file.bin"},
      {31, text("ST-7"), 5000, "file.bin"},
      // Labels that name the format win over a suffix row (".img" is JEOL's).
      {28, text("SIMPLE  =                    T"), 5000, "frame.img"},
      {38, text("LBLSIZE=1024"), 5000, "frame.IMG"},
      {39, text("PDS_VERSION_ID = PDS3"), 5000, "frame.img"},
      {39, text("CCSD3ZF0000100000001"), 5000, "frame.img"},
      {34, sample({1, 0, 2, 0}), 5000, "file.bin"},
      {34, sample({2, 0, 0, 0}), 5000, "file.bin"},
      {40, text("MG"), 788576, "file.bin"},
      {43, text("WSxM"), 5000, "file.bin"},
      {44, [] {
         std::vector<UInt8> b(64, 'x');
         b[52] = 7, b[53] = 0, b[54] = 0x39, b[55] = 0x30;
         return b;
       }(), 5000, "cells.pic"},
      {49, sample({0x5C, 0x26}), 5000, "file.bin"},
      {50, tiff, 5000, "photo.nef"},
      {51, std::vector<UInt8>(64, 'x'), 5000, "scan.0001.dat", &unisoku},
      {53, tiff, 5000, "photo.pef"},
      {56, sample({'x', 'x', 'x', 'x', 0x08, 0x01}), 5000, "file.bin"},
      {57, text("IM"), 5000, "file.bin"},
      {58, sample({1, 0, 3, 0}), 5000, "file.bin"},
      {59, sample({0xAA, 0, 0x53, 0}), 5000, "file.bin"},
      {61, sample({5, 0}), 5000, "file.bin"},
      {65, sample({0x70, 0}), 5000, "file.bin"},
      {66, sample({'x', 'x', 'x', 'x', 0xF4, 0x48}), 5000, "file.bin"},
      {66, std::vector<UInt8>(64, 'x'), 5000, "scan.afm"},
      {67, sample({0xD0, 0xCF}), 5000, "file.bin"},
      {68, sample({0x38, 0, 0x53, 0}), 5000, "file.bin"},
      {70, sample({0, 0x72, 0x47, 0}), 5000, "file.bin"},
  };
  for (const Rule& r : rules) {
    EXPECT_EQ(identify(r.bytes, r.size, r.name, r.spec), r.code) << r.name << " for code " << r.code;
    reached.insert(r.code);
  }
  Imageidstr = label;
  // The companion code (75) and the codes no file carries (formats that
  // other open paths read) aside, every code is reached.
  const std::set<SInt32> unset = {0, 22, 25, 27, 29, 37, 63, 72, 75};
  for (SInt32 code = 0; code < kFormatCodes; ++code)
    EXPECT_EQ(reached.count(code) == 1, unset.count(code) == 0) << "code " << code;
  // A plain TIFF, a DICOM file whatever its preamble, and nothing known.
  EXPECT_EQ(identify(tiff, 5000, "image.bin"), kFormatTiff);
  std::vector<UInt8> dicom(132, 0);
  std::copy(tiff.begin(), tiff.begin() + 8, dicom.begin());
  std::memcpy(dicom.data() + 128, "DICM", 4);
  EXPECT_EQ(identify(dicom, 5000, "image.dcm"), kFormatDicom);
  EXPECT_EQ(identify(text("MM notes"), 5000, "notes.bin"), 0);
}

// Every file that makes no window says why, once: its reader's message, or
// the damaged-file message where the reader had none.
TEST_F(Open, EveryFileThatMakesNoWindowSaysWhy) {
  auto tiff = [](UInt16 entries, size_t written) {
    std::vector<UInt8> b = {'I', 'I', 42, 0, 8, 0, 0, 0, UInt8(entries), UInt8(entries >> 8)};
    for (size_t i = 0; i < written; ++i) b.insert(b.end(), {0, 1, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0});
    b.insert(b.end(), {0, 0, 0, 0});
    return b;
  };
  auto pad = [](std::vector<UInt8> b, size_t n) {
    b.resize(n, 0);
    return b;
  };
  const std::string damaged = " is damaged or not in the expected format.";
  struct Case {
    const char* name;
    std::vector<UInt8> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"none.tif", tiff(0, 0), "File \"none.tif\"" + damaged},
      // A directory of any count is read: here its entries give no height.
      {"many.tif", tiff(100, 100),
       "The image in file \"many.tif\" is 8 x 0 pixels; images of 5 to 16381 pixels across and down can be opened."},
      {"past.tif", tiff(50, 2), "File \"past.tif\"" + damaged},
      {"three.tif", {'I', 'I', 42},
       "File \"three.tif\" is damaged or not in the expected format: it holds 3 bytes, and a TIFF file holds at least 8."},
      {"seven.tif", {'M', 'M', 0, 42, 0, 0, 0},
       "File \"seven.tif\" is damaged or not in the expected format: it holds 7 bytes, and a TIFF file holds at least 8."},
      {"short.jpk", pad(tiff(3, 0), 40),  // a JPK file is known by its name, whatever it holds
       "The header of image file \"short.jpk\" is corrupt. The image will not be loaded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tiffgen::Save(Path(c.name), c.bytes);
    const SInt32 before = Alertsshown;
    dialogdrive::ClickAlertItem(1);
    AnswerNextFileDialog(Path(c.name));
    Fileitem(2);  // Open…
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(Alertsshown, before + 1);
    EXPECT_EQ(GetParamText(0).str(), c.message);
    drive::Headless().clear();
  }
}

// Root reads any file whatever its permissions: the test thread gives up
// that power while it opens an unreadable file, then takes it back.
struct Filepermissionsapply {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct kept[2]{};
  bool dropped = false;
  Filepermissionsapply() {
    __user_cap_data_struct d[2]{};
    if (syscall(SYS_capget, &head, kept) != 0) return;
    std::memcpy(d, kept, sizeof d);
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) d[cap / 32].effective &= ~(1u << (cap % 32));
    dropped = syscall(SYS_capset, &head, d) == 0;
  }
  ~Filepermissionsapply() {
    if (dropped) syscall(SYS_capset, &head, kept);
  }
};

TEST_F(Open, FilesThatAreNoPlainFilesSayWhatTheyAre) {
  tiffgen::Plain plain;
  tiffgen::Save(Path("plain.tif"), tiffgen::Make(plain));
  ASSERT_EQ(mkfifo(Path("pipe.tif").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.tif").c_str()), 0);
  ASSERT_EQ(symlink(Path("loop2.tif").c_str(), Path("loop1.tif").c_str()), 0);
  ASSERT_EQ(symlink(Path("loop1.tif").c_str(), Path("loop2.tif").c_str()), 0);
  ASSERT_EQ(symlink(Path("gone.tif").c_str(), Path("dangling.tif").c_str()), 0);
  tiffgen::Save(Path("locked.tif"), tiffgen::Make(plain));
  ASSERT_EQ(chmod(Path("locked.tif").c_str(), 0), 0);
  const struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"pipe.tif", "The image file \"pipe.tif\" is not a regular file: it is a named pipe."},
      {"zero.tif", "The image file \"zero.tif\" is not a regular file: it is a link to a device."},
      {"loop1.tif", "The image file \"loop1.tif\" is not a regular file: it is a link that leads round in a loop of links."},
      {"dangling.tif", "The image file \"dangling.tif\" is not a regular file: it is a link to a file that does not exist."},
      {"locked.tif", "The image file \"locked.tif\" cannot be read: permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool locked = std::string(c.name) == "locked.tif";
    std::optional<Filepermissionsapply> asUser;
    if (locked) {
      asUser.emplace();
      const int fd = ::open(Path(c.name).c_str(), O_RDONLY);
      if (fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "this process reads files whatever their permissions";
      }
    }
    const SInt32 before = Alertsshown;
    dialogdrive::ClickAlertItem(1);
    AnswerNextFileDialog(Path(c.name));
    Fileitem(2);  // Open…
    asUser.reset();
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(Alertsshown, before + 1);
    EXPECT_EQ(GetParamText(0).str(), c.message);
    drive::Headless().clear();
  }
}

TEST(Identify, TableCases) {
  struct Case {
    std::vector<UInt8> bytes;
    SInt32 size;
    const char* name;
    SInt32 code;
  } cases[] = {
      {{'I', 'M'}, 1048576, "IPSscan", 57},  // the first word wins over the size rule
      {{'x', 'y'}, 1048576, "IPSscan", 12},
      {{'I', 'M'}, 1048600, "a", 1},
      {{'B', 'M', 'x', 'x'}, 5000, "pic.bmp", 30},
      {{'B', 'M', '6', 'D'}, 5000, "k.bin", 36},
      {{'B', 'M'}, 5000, "pic.sm2", 18},  // the suffix list wins over the content
      {{'I', 'I', 42, 0}, 5000, "a.dat", kFormatTiff},
      {{'I', 'I', 42, 0}, 5000, "a.nef", 50},
      {{0x5C, 0x2A, 'F', 'o'}, 5000, "curve", kFormatForceCurve},
      {{0x5C, 0x2A, 'Z', 'Z'}, 5000, "odd", kFormatNanoscopeOther},
      {{0x5C, 0x2A, 'F', 'i'}, 5000, "nano", 9},
      {{0, 0, 0, 0, 2, 0}, 5000, "cam", 21},
      {{0, 0, 0, 0, 0, 0}, 5000, "nor", 26},
      {{0, 0, 0, 0, 0, 0}, 5000, "x.d2d", 32},
      {{'S', 'T', '-', '7'}, 5000, "sbig", 31},
      {{'W', 'S', 'x', 'M'}, 5000, "wsxm", 43},  // the byte test, not the table's "WDuZ"
      {{'x', 'x', 'x', 'x', 0xF4, 0x48}, 5000, "thz", 66},
      {{'x', 'x', 0, 0, 0, 0, 0x31, 0x01}, 5000, "wa", 5},   // revision 305
      {{'x', 'x', 0, 0, 0, 0, 0x95, 0x01}, 5000, "wa", 0},   // 405
      {{'x', 'x'}, 5000, "scan.tf0", 7},
      {{'x', 'x'}, 5000, "data.afm", 66},
      {{'x', 'x'}, 5000, "data.bcrf", 73},
      {{'x', 'x'}, 5000, "x.jpk", 48},
      {{'[', 'D', 'a', 't', 'a', ' '}, 5000, "spm", 64},
  };
  for (const Case& c : cases) {
    Str63 redirect;
    EXPECT_EQ(Identifyformat(c.bytes.data(), c.bytes.size(), c.size, Str63(c.name), false, &redirect), c.code)
        << c.name;
  }
  Str63 redirect;
  const UInt8 none[2] = {'x', 'y'};
  EXPECT_EQ(Identifyformat(none, 2, 500, Str63("scan.sf1"), false, &redirect), 7);
  EXPECT_EQ(redirect.str(), "scan.tf1");
  EXPECT_EQ(Identifyformat(none, 2, 500, Str63("scan.cs1"), true, &redirect), kFormatCompanion);
  EXPECT_EQ(redirect.str(), "scan.tf1");
}

TEST_F(Open, IdentificationCautionsAndCompanionFiles) {
  struct Case {
    std::vector<UInt8> bytes;
    const char* name;
    const char* caution;  // the start of the caution; empty: none
  } cases[] = {
      {{'#', 'R', '6', 0}, "topo", "This TopoMetrix file is v6, which is not recognised"},
      {{'#', 'R', '4', 0}, "topo", ""},
      {{'D', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ' ', '9'}, "nano2", "This Digital Instruments NanoScope II image file is type 9, which postdates"},
      {{'D', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ' ', '7'}, "nano2", ""},
      {{'V', 'G', 'S', '6'}, "sam", "The version code at the start of this file is not \"VGS7\""},
      {{'V', 'G', 'S', '7', 0, 0, 0, 0, 2, 0}, "sam", "The file version code at the start of this file is not \"1\""},
      {{'x', 'x', 0, 0, 0, 0, 0x31, 0x01}, "wa", "Orvane is not familiar with the format of images created using\rWA Technology software revision 3.05."},
      {{'x', 'x', 0, 0, 0, 0, 0x38, 0x01}, "wa", ""},  // 312
  };
  for (const Case& c : cases) {
    std::vector<Str255> cautions;
    Str63 redirect;
    Identifyformat(c.bytes.data(), c.bytes.size(), 5000, Str63(c.name), false, &redirect, &cautions);
    if (!*c.caution) {
      EXPECT_TRUE(cautions.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(cautions.size(), 1u) << c.name;
    EXPECT_EQ(cautions[0].str().rfind(c.caution, 0), 0u) << cautions[0].str();
  }

  // A ".dat" scan with its header beside it, named up to the first dot.
  const UInt8 plain[8] = {'x', 'y'};
  tiffgen::Save(Path("scan.0001.dat"), std::vector<UInt8>(64, 'x'));
  FSSpec dat = Spec("scan.0001.dat");
  Str63 redirect;
  EXPECT_EQ(Identifyformat(plain, 8, 64, dat.name, false, &redirect, nullptr, &dat), 0);
  tiffgen::Save(Path("scan.hdr"), std::vector<UInt8>(64, 'h'));
  EXPECT_EQ(Identifyformat(plain, 8, 64, dat.name, false, &redirect, nullptr, &dat), 51);
  EXPECT_EQ(Paramfspec.name.str(), "scan.hdr");

  // The labels of a scan's files: a parameter file leads to its image file,
  // or is skipped while many files open.
  const Str31 kept[4] = {Imageidstr, Paramidstr, Spectraidstr, Frictionidstr};
  Imageidstr = "_img";
  Paramidstr = "_par";
  Spectraidstr = "_spc";
  Frictionidstr = "_frc";
  FSSpec par = Spec("tip_par007.txt");
  EXPECT_EQ(Identifyformat(plain, 8, 64, par.name, false, &redirect, nullptr, &par), 2);
  EXPECT_TRUE(Hasparamid);
  EXPECT_EQ(redirect.str(), "tip_img7.txt");
  EXPECT_EQ(Spectraspec.name.str(), "tip_spc7.txt");
  EXPECT_EQ(Identifyformat(plain, 8, 64, par.name, true, &redirect, nullptr, &par), kFormatCompanion);
  FSSpec img = Spec("tip_img3.txt");
  EXPECT_EQ(Identifyformat(plain, 8, 64, img.name, true, &redirect, nullptr, &img), 2);
  EXPECT_TRUE(Hasimageid);
  EXPECT_EQ(Frictionspec.name.str(), "tip_frc3.txt");
  Imageidstr = kept[0];
  Paramidstr = kept[1];
  Spectraidstr = kept[2];
  Frictionidstr = kept[3];
}

TEST_F(Open, FileDumpListsTheBytesInATextWindow) {
  // Ten bytes asked for in groups of four: two lines, the last two bytes in none.
  tiffgen::Save(Path("ten.bin"), {'A', 'B', 9, 181, 0x00, 0x00, 0xC0, 0x3F, 'x', 'y'});
  FileSpec = Spec("ten.bin");
  dialogdrive::TypeInItem(8, "2000");  // more than 1,400: set back with a beep
  dialogdrive::TypeInItem(8, "100");
  dialogdrive::ClickItem(1);
  const SInt32 offset = ImportCustomOffset;
  ImportCustomOffset = 0;
  Bend = false;  // as the last file read left it; the dialog's check box sets it
  Lend = true;
  Dumptotextwindow();
  ImportCustomOffset = offset;
  ASSERT_NE(TextInfo, nullptr);
  EXPECT_EQ(std::string(TextInfo->Title.str()), "ten.bin dump");
  const std::string text(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength));
  // Headed by the file as the system names it.
  EXPECT_TRUE(shownpaths::Shows(text.substr(0, text.find('\r')), Path("ten.bin"), 80));
  EXPECT_NE(text.find("Bytes read = 10    Offset = 0"), std::string::npos) << text;
  EXPECT_NE(text.find("LittleEndian = Intel"), std::string::npos);
  EXPECT_NE(text.find("  0       0  AB.\xB5   65   66    9  181"), std::string::npos) << text;
  // 00 00 C0 3F is the little-endian single 1.5.
  EXPECT_NE(text.find("  1       4  ...?    0    0  192   63      0  16320  1069547520     1.5000"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("  2       8"), std::string::npos);
  EXPECT_NE(text.find("End of File"), std::string::npos);
  // Small reals are written with their prefix.
  std::vector<UInt8> pico(4);
  const float f = 1.5e-10f;
  std::memcpy(pico.data(), &f, 4);
  EXPECT_NE(std::string(Dumpline(pico, 0, 0).str()).find("150.000p"), std::string::npos);
}

TEST(Formats, NamesSignaturesAndSizes) {
  EXPECT_EQ(Orvformatstr(75).str(), "Not Recognised");
  EXPECT_EQ(Orvformatstr(-1).str(), "Not Recognised");
  EXPECT_EQ(Orvformatstr(1000).str(), "Not Recognised");
  EXPECT_EQ(Orvformatstr(27).str(), "Noran Vantage");
  EXPECT_EQ(Orvformatstr(74).str(), "Agilent PicoView");
  const UInt8 ii[] = {'I', 'I', 42, 0}, mm[] = {'M', 'M', 0, 42}, big[] = {'I', 'I', 0x2B, 0}, im[] = {'I', 'M', 42, 0};
  EXPECT_TRUE(Istiffsignature(ii, 4));
  EXPECT_TRUE(Istiffsignature(mm, 4));
  EXPECT_FALSE(Istiffsignature(big, 4));
  EXPECT_FALSE(Istiffsignature(im, 4));
  EXPECT_FALSE(Istiffsignature(ii, 3));
}

TEST_F(Open, SizeCheckNamesTheFile) {
  FileSpec = Spec("big.raw");
  EXPECT_FALSE(Xypixelsoutofrange(2, 16381));
  for (auto [w, h] : {std::pair{1, 100}, {100, 16382}, {0, 0}, {-5, 10}}) {
    dialogdrive::ClickAlertItem(1);
    EXPECT_TRUE(Xypixelsoutofrange(w, h));
    EXPECT_EQ(Messagestr.str(), "Error reading image size from file \"big.raw\".");
  }
}

}  // namespace
