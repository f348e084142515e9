// The Apple events from outside: documents to open or print, quit, and
// preferences, as the front ends post them.
#include "shell/appleevents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "display/picinfo.h"
#include "fileio/testing/tiffgen.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "importers/testing/nanonisgen.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/frontend.h"
#include "platform/printing/printing.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "fileio/testing/fixture.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

class AppleEvents : public FileioTest {
 protected:
  std::string tiff(const std::string& name) {
    const std::string path = Path(name);
    tiffgen::Save(path, tiffgen::Make(tiffgen::Plain{}));
    return path;
  }
  std::string text(const std::string& name, const std::string& body) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << body;
    return path;
  }
  // Posts the event as a front end does and handles it as the event loop
  // does, answering the handler's result.
  static OSErr handle(const std::vector<std::string>& paths, AEEventID id) {
    EXPECT_EQ(AEPostOpenDocuments(paths, id), noErr);
    EventRecord ev;
    if (!GetNextEvent(highLevelEventMask, &ev)) return -1;
    return AEProcessAppleEvent(&ev);
  }
};

TEST_F(AppleEvents, OpenDocumentsGoesOnPastAFileThatFailsAndAnswersTheLast) {
  const std::string a = tiff("a.tif"), c = text("c.txt", "third\r");
  dialogdrive::ClickAlertItem(1);  // the missing file is named
  EXPECT_EQ(handle({a, dir_ + "/missing.tif", c}, kAEOpenDocuments), noErr);
  EXPECT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "a.tif");
  ASSERT_EQ(Ntextwindows, 1);
  EXPECT_EQ(Textinfoof(Textwindow[1])->Title.str(), "c.txt");
  EXPECT_EQ(Infomessage.str(), "");  // the message line ends cleared

  dialogdrive::ClickAlertItem(1);
  EXPECT_EQ(handle({a, dir_ + "/missing.tif"}, kAEOpenDocuments), fnfErr);
  dialogdrive::ClickAlertItem(1);
  EXPECT_EQ(handle({dir_}, kAEOpenDocuments), fnfErr);
  EXPECT_EQ(Messagestr.str(),
            std::string("\"").append(fs::path(dir_).filename().string()) + "\" is a folder; only files can be opened.");
  EXPECT_EQ(handle({}, kAEOpenDocuments), noErr);
  EXPECT_EQ(Npics, 2);
}

// A run that ends while a document of the event is still asking (the script
// ran out at its message) lets go of the event's list of documents all the
// same: the sanitizer's leak check at exit sees nothing left.
TEST_F(AppleEvents, TheDocumentListGoesWhenARunEndsWhileADocumentAsks) {
  EXPECT_ANY_THROW(handle({dir_ + "/missing.tif"}, kAEOpenDocuments));
  drive::Reset();
  // The message the run ended in goes with it.
  if (WindowPtr w = FrontWindow(); w && GetWindowKind(w) == dialogKind) DisposeDialog(GetDialogFromWindow(w));
}

TEST_F(AppleEvents, CommandLineFilesArriveAsOpenDocuments) {
  const std::string a = tiff("first.tif");
  FrontEndOptions o;
  const char* argv[] = {"orvane", a.c_str()};
  std::string error;
  ASSERT_TRUE(ParseFrontEndArgs(2, argv, o, error));
  EXPECT_FALSE(o.print);
  drive::OpenDocuments(o.files);
  Play();
  EXPECT_EQ(Npics, 1);
  const char* printArgv[] = {"orvane", "--print", a.c_str()};
  FrontEndOptions p;
  ASSERT_TRUE(ParseFrontEndArgs(3, printArgv, p, error));
  EXPECT_TRUE(p.print);
  EXPECT_EQ(p.files, std::vector<std::string>{a});
}

std::vector<std::string> printedReports;

// orvane --print FILE...: no window and no script are needed; each document
// becomes a PDF named after it, each is reported, and the run ends.
TEST_F(AppleEvents, PrintFromTheCommandLineNamesEachPdfSaysWhereAndQuits) {
  Stopprogram();
  const std::string a = tiff("scan.tif"), t = text("notes.txt", "to print\r");
  const std::string out = dir_ + "/desk";
  fs::create_directory(out);
  const char* argv[] = {"orvane", "--print", a.c_str(), t.c_str()};
  FrontEndOptions o;
  std::string error;
  ASSERT_TRUE(ParseFrontEndArgs(4, argv, o, error));
  ASSERT_TRUE(CheckRunnable(o, error)) << error;
  PMSetDefaultPDFFolder(out);
  printedReports.clear();
  PMSetDocumentReport([](const std::string& job, const std::string& where) { printedReports.push_back(job + " " + where); });
  std::unique_ptr<FrontEnd> fe = StartFrontEnd(o, error);
  ASSERT_TRUE(fe) << error;
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  SetFrontEnd(nullptr);
  PMSetDocumentReport(nullptr);
  PMSetDefaultPDFFolder(std::string());
  EXPECT_TRUE(fs::exists(out + "/scan.pdf"));
  EXPECT_TRUE(fs::exists(out + "/notes.pdf"));
  EXPECT_EQ(printedReports, (std::vector<std::string>{"scan.tif " + out + "/scan.pdf", "notes.txt " + out + "/notes.pdf"}));
  drive::Reset();
  Startprogram();
}

// A file of several channels opens a window for each: every one is printed,
// not only the last, and every one is closed again.
TEST_F(AppleEvents, PrintDocumentsPrintsEveryWindowOfAMultiChannelFile) {
  nanonisgen::File f;
  f.width = 16;
  f.height = 12;
  f.wave = 2e-10;
  const std::vector<uint8_t> bytes = nanonisgen::Make(f);
  const std::string scan = dir_ + "/scan.sxm";
  std::ofstream(scan, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const SInt16 before = Npics;
  EXPECT_EQ(handle({scan}, kAEOpenDocuments), noErr);
  const SInt16 channels = SInt16(Npics - before);
  ASSERT_GE(channels, 2) << "the file opens a window for each channel";
  std::vector<std::string> titles;
  for (SInt16 k = SInt16(before + 1); k <= Npics; ++k) titles.push_back(Getinfoforwin(Picwindow[k])->Title.str());
  Closeallimagesquietly();
  const std::string out = dir_ + "/channels";
  fs::create_directory(out);
  PMSetDefaultPDFFolder(out);
  printedReports.clear();
  PMSetDocumentReport([](const std::string& job, const std::string& where) { printedReports.push_back(job + " " + where); });
  EXPECT_EQ(handle({scan}, kAEPrintDocuments), noErr);
  PMSetDocumentReport(nullptr);
  PMSetDefaultPDFFolder(std::string());
  EXPECT_EQ(Npics, 0) << "each closed once printed";
  ASSERT_EQ(printedReports.size(), size_t(channels));
  size_t pdfs = 0;
  for (const auto& e : fs::directory_iterator(out)) pdfs += e.path().extension() == ".pdf";
  EXPECT_EQ(pdfs, size_t(channels));
  for (size_t k = 0; k < titles.size(); ++k)
    EXPECT_EQ(printedReports[k].rfind(titles[k] + " ", 0), 0u) << printedReports[k] << " for " << titles[k];
}

TEST_F(AppleEvents, PrintDocumentsPrintsEachWithoutTheDialogAndClosesIt) {
  const std::string a = tiff("p.tif"), t = text("t.txt", "to print\r");
  const std::string out = dir_ + "/pdf";
  fs::create_directory(out);
  PMSetDefaultPDFFolder(out);  // no printer on a test machine: PDF files
  EXPECT_EQ(handle({a, t}, kAEPrintDocuments), noErr);
  EXPECT_EQ(Npics, 0);  // each closed once printed
  EXPECT_EQ(Ntextwindows, 0);
  EXPECT_TRUE(fs::exists(out + "/p.pdf"));
  EXPECT_TRUE(fs::exists(out + "/t.pdf"));
  // A file that cannot be opened prints nothing.
  dialogdrive::ClickAlertItem(1);
  EXPECT_EQ(handle({dir_ + "/none.tif"}, kAEPrintDocuments), fnfErr);
  PMSetDefaultPDFFolder(std::string());
}

TEST_F(AppleEvents, QuitRunsTheQuitSequenceWhichTheUserMayCancel) {
  drive::OpenDocuments({text("notes.txt", "x")});
  Play();
  ASSERT_EQ(Ntextwindows, 1);
  Textinfoof(Textwindow[1])->Changed = true;
  drive::Quit();
  dialogdrive::ClickItem(2);  // Cancel in the save question
  for (int i = 0; i < 100 && drive::Headless().pending() > 0; ++i) Mainlooppass();
  EXPECT_EQ(drive::Headless().pending(), 0u);
  EXPECT_FALSE(Finished);
  EXPECT_EQ(Ntextwindows, 1);
  // A quit signal (SIGTERM without a window) becomes the same event.
  NoteQuitSignal();
  dialogdrive::ClickItem(3);  // Don't Save
  for (int i = 0; i < 100 && Mainlooppass();) ++i;
  EXPECT_TRUE(Finished);
  EXPECT_EQ(Ntextwindows, 0);
  Finished = false;
}

TEST_F(AppleEvents, RequiredParametersAreAllRead) {
  AppleEvent empty{};
  EXPECT_EQ(Gotrequiredparams(&empty), errAENotAEDesc);
  EXPECT_EQ(AEPostOpenDocuments({}, kAEOpenDocuments), noErr);
  EventRecord ev;
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &ev));
  // The platform reports no missed keyword, so every handler goes ahead.
  EXPECT_EQ(AEProcessAppleEvent(&ev), noErr);
}

}  // namespace
