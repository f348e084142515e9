/*
 * Drives page formats, print settings and PDF documents through the printing calls and checks
 * statuses, page sizes and the files left on disk. The fixture makes a new temporary directory the
 * default PDF folder, so the tests can find output by name under dir_. Printing runs between
 * PMBegin and PMEnd. A printer known to CUPS would take the jobs, so file checks apply only
 * without one.
 */
#include "platform/printing/printing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/frontend/testing/driver.h"

namespace fs = std::filesystem;

namespace {

class PrintingLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(800, 600);
    char tmpl[] = "/tmp/orvane_print_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = fs::canonical(tmpl).string();
    PMSetDefaultPDFFolder(dir_);
  }
  void TearDown() override {
    // The folder setting belongs to no object, so it would otherwise still name the removed
    // directory in later tests.
    PMSetDefaultPDFFolder("");
    fs::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(PrintingLayer, FlattenedFormatsComeBackAndDamagedOnesAreRefused) {
  PMPageFormat f = nullptr;
  ASSERT_EQ(PMNewPageFormat(&f) + PMDefaultPageFormat(f), 0);
  f->paper = 1;
  f->landscape = true;
  Handle flat = nullptr;
  ASSERT_EQ(PMFlattenPageFormat(f, &flat), kPMNoError);
  PMPageFormat g = nullptr;
  ASSERT_EQ(PMUnflattenPageFormat(flat, &g), kPMNoError);
  EXPECT_EQ(g->paper, 1);
  EXPECT_TRUE(g->landscape);
  PMRect r;
  ASSERT_EQ(PMGetAdjustedPageRect(g, &r), kPMNoError);
  // The margin comes off twice per axis: 792 - 36 = 756 across and 612 - 36 = 576 down.
  EXPECT_EQ(r.right, 792 - 2 * kPMMargin);  // US Letter lying on its side
  EXPECT_EQ(r.bottom, 612 - 2 * kPMMargin);
  // Each round spoils one byte, and flattening f again restores the record, so a refusal is due to
  // that byte alone.
  for (size_t at : {size_t(0), size_t(4), size_t(5)}) {
    (*flat)[at] = char(0x7F);
    EXPECT_EQ(PMUnflattenPageFormat(flat, &g), kPMInvalidPageFormat) << at;
    PMFlattenPageFormat(f, &flat);
  }
  SetHandleSize(flat, 3);
  EXPECT_EQ(PMUnflattenPageFormat(flat, &g), kPMInvalidPageFormat);
  DisposeHandle(flat);
  PMDisposePageFormat(f);
  PMDisposePageFormat(g);
}

TEST_F(PrintingLayer, DialogsAndDocumentsNeedABegin) {
  PMPageFormat f = nullptr;
  PMPrintSettings s = nullptr;
  PMNewPageFormat(&f);
  PMNewPrintSettings(&s);
  // Starts true so that the check below proves the refused dialog call itself wrote false.
  Boolean accepted = true;
  EXPECT_EQ(PMPageSetupDialog(f, &accepted), kPMOutOfScope);
  EXPECT_FALSE(accepted);
  PMPrintContext c = nullptr;
  EXPECT_EQ(PMBeginDocument(s, f, &c), kPMOutOfScope);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(PMEnd(), kPMOutOfScope);
  PMDisposePageFormat(f);
  PMDisposePrintSettings(s);
}

TEST_F(PrintingLayer, WithoutAPrinterTheDefaultSettingsWriteAFreshPdfNamedAfterTheJob) {
  PMBegin();
  PMPageFormat f = nullptr;
  PMPrintSettings s = nullptr;
  PMNewPageFormat(&f);
  PMDefaultPageFormat(f);
  PMNewPrintSettings(&s);
  // The name goes in before the defaults are filled in, which must keep it because the PDF is
  // named after the job.
  PMSetJobName(s, "scan 7");
  PMDefaultPrintSettings(s);
  const bool printer = !PMPrinterNames().empty();
  std::ofstream(dir_ + "/scan 7.pdf") << "older";  // kept: the new file takes another name
  // The settings are filled in once for both documents, so each document has to find its own free
  // name: "scan 7" is taken, which gives "scan 7 2" and then "scan 7 3". The second has no pages
  // and must still end without error and leave a file.
  for (int pages : {2, 0}) {
    PMPrintContext c = nullptr;
    ASSERT_EQ(PMBeginDocument(s, f, &c), kPMNoError);
    for (int i = 0; i < pages; ++i) {
      ASSERT_EQ(PMBeginPage(c, nullptr), kPMNoError);
      ASSERT_NE(PMGetPagePort(c), nullptr);
      Rect box = MakeRect(10, 10, 20, 20);
      PaintRect(&box);
      ASSERT_EQ(PMEndPage(c), kPMNoError);
    }
    EXPECT_EQ(PMEndPage(c), kPMOutOfScope);  // no page open
    ASSERT_EQ(PMEndDocument(c), kPMNoError);
  }
  if (!printer) {
    EXPECT_TRUE(fs::exists(dir_ + "/scan 7 2.pdf"));
    EXPECT_TRUE(fs::exists(dir_ + "/scan 7 3.pdf"));
    std::ifstream old(dir_ + "/scan 7.pdf");
    std::string text;
    old >> text;
    EXPECT_EQ(text, "older");
    std::ifstream pdf(dir_ + "/scan 7 2.pdf", std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
  }
  PMDisposePageFormat(f);
  PMDisposePrintSettings(s);
  PMEnd();
}

// The PDF takes the document's title without the file's extension; a title
// whose last dot starts no short extension stays whole.
TEST_F(PrintingLayer, APdfIsNamedAfterTheDocumentWithoutItsExtension) {
  if (!PMPrinterNames().empty()) GTEST_SKIP() << "a printer takes the jobs";
  PMBegin();
  PMPageFormat f = nullptr;
  PMNewPageFormat(&f);
  PMDefaultPageFormat(f);
  struct Case { const char* job; const char* pdf; };
  // Only the last extension goes, so "x.tif.gz" keeps ".tif". The rest test the limits: a space
  // after the dot, a leading dot, nine letters, nothing after the dot, and no name at all.
  for (const Case& c : {Case{"scan.tif", "scan.pdf"}, Case{"scan.001", "scan.pdf"}, Case{"x.tif.gz", "x.tif.pdf"},
                        Case{"Height 2.5 nm", "Height 2.5 nm.pdf"}, Case{".notes", ".notes.pdf"},
                        Case{"a.extension", "a.extension.pdf"}, Case{"ends.", "ends..pdf"}, Case{"", "untitled.pdf"}}) {
    PMPrintSettings s = nullptr;
    PMNewPrintSettings(&s);
    PMSetJobName(s, c.job);
    PMDefaultPrintSettings(s);
    PMPrintContext ctx = nullptr;
    ASSERT_EQ(PMBeginDocument(s, f, &ctx), kPMNoError);
    ASSERT_EQ(PMEndDocument(ctx), kPMNoError);
    EXPECT_TRUE(fs::exists(dir_ + "/" + c.pdf)) << c.job;
    // Two cases expect "scan.pdf"; a file left by the first would let the second pass whatever
    // name it was given.
    fs::remove(dir_ + "/" + c.pdf);
    PMDisposePrintSettings(s);
  }
  PMDisposePageFormat(f);
  PMEnd();
}

}  // namespace
