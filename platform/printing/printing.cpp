// Printing on cairo (the PDF of each document) and CUPS (the printers and
// the jobs sent to them), both in the printing library loaded on first use.
#include "platform/printing/printing.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/itemlist.h"
#include "platform/modules/modules.h"
#include "platform/navigation/navigation.h"
#include "platform/printing/printops.h"
#include "platform/sound/sound.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// The printing library is looked for only beside the program's own code,
// never along a search path the environment could change.
std::string whyNoPrinting;

// The static loader lives across calls, and every use of the library comes through here. The
// reason for a failure is kept in whyNoPrinting, and a success clears it, so PMUnavailable speaks
// for the latest attempt.
const printing::Ops* printops() {
  static modules::Lazylibrary<printing::Ops> library("liborvane_printing.so", "orvane_print_ops",
                                                     printing::kOpsVersion, "the printing library",
                                                     "the printing library");
  std::string why;
  const printing::Ops* ops = library.Get(why);
  whyNoPrinting = ops ? std::string() : why;
  return ops;
}

OSStatus lastError = kPMNoError;
// Counts PMBegin calls not yet matched by PMEnd; both dialogs and PMBeginDocument refuse to work
// while it is 0.
int beginDepth = 0;
std::string defaultPDFFolder;

// Records the status before handing it back, so PMError can answer it later. A success overwrites
// an earlier error.
OSStatus result(OSStatus e) {
  lastError = e;
  return e;
}

struct Paperdims {
  double width, height;  // of the sheet as it lies for printing
};

// Clamps the paper index so the lookup stays inside the table, then swaps the sides for landscape:
// A4 is 595 by 842 upright and 842 by 595 on its side.
Paperdims sheetOf(const PMPageFormatRecord& f) {
  const auto& papers = PMPapers();
  const PMPaper& p = papers[size_t(std::clamp<SInt16>(f.paper, 0, SInt16(papers.size() - 1)))];
  return f.landscape ? Paperdims{p.height, p.width} : Paperdims{p.width, p.height};
}

// Accepts only a paper index that is in PMPapers; the landscape flag needs no check.
bool validFormat(PMPageFormat f) { return f && f->paper >= 0 && size_t(f->paper) < PMPapers().size(); }

// The flattened form: a tag and the two fields.
constexpr UInt8 kFlatTag[4] = {'O', 'p', 'f', '1'};

// Called by PMEndDocument after a document was saved or sent; null means nobody is told.
void (*documentReport)(const std::string&, const std::string&) = nullptr;

// Tries the folder from PMSetDefaultPDFFolder first, then the system's Desktop folder, then HOME,
// and at last /tmp.
std::string desktopFolder() {
  if (!defaultPDFFolder.empty()) return defaultPDFFolder;
  SInt16 vRef = 0;
  SInt32 dirID = 0;
  if (FindFolder(kOnSystemDisk, kDesktopFolderType, kCreateFolder, &vRef, &dirID) == noErr) {
    const std::string p = DirIDToPath(vRef, dirID);
    if (!p.empty()) return p;
  }
  const char* home = std::getenv("HOME");
  return home ? home : "/tmp";
}

// The PDF file's name for a document: its title without the file's own
// extension ("scan.tif" gives "scan.pdf"); a title whose last dot does not
// start a short extension of letters and digits ("2.5 nm") is kept whole.
std::string pdfName(const std::string& job) {
  const size_t dot = job.rfind('.');
  // A leading dot, a closing dot or more than five characters after the last dot do not count as
  // an extension, so ".notes" becomes ".notes.pdf".
  if (dot == std::string::npos || dot == 0 || job.size() - dot - 1 == 0 || job.size() - dot - 1 > 5) return job + ".pdf";
  for (size_t i = dot + 1; i < job.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(job[i]))) return job + ".pdf";
  return job.substr(0, dot) + ".pdf";
}

// A file name that doesn't exist yet in folder: name.pdf, name 2.pdf ...
std::string freshPDFPath(const std::string& folder, const std::string& job) {
  std::string base = pdfName(job.empty() ? std::string("untitled") : job);
  // Takes off the four characters of ".pdf" that pdfName has just added, so a number can go before
  // the extension.
  base.resize(base.size() - 4);
  for (char& c : base)
    if (c == '/') c = ':';
  namespace fs = std::filesystem;
  // With "scan.pdf" and "scan 2.pdf" already in the folder, the third round finds "scan 3.pdf".
  // Slashes were turned into colons above so that a title can't name a subfolder.
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base + ".pdf" : base + " " + std::to_string(n) + ".pdf";
    const fs::path p = fs::path(folder) / name;
    std::error_code ec;
    if (!fs::exists(p, ec)) return p.string();
  }
  return (fs::path(folder) / (base + ".pdf")).string();
}

// Receives the PDF piece by piece while it is made; closure is the bytes vector of the print
// context.
void appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<UInt8>*>(closure);
  out->insert(out->end(), data, data + length);
}

// ---------------------------------------------------------------- dialogs
void setControl(DialogPtr d, SInt16 item, SInt16 value) {
  // An item that is missing or is no control is passed over silently.
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, item, &c) == noErr && c) SetControlValue(c, value);
}

// Shows d and takes hits until OK (1) or Cancel (2); between hits, onHit
// handles the others. Answers the closing item.
template <typename F>
SInt16 runDialog(DialogPtr d, F onHit) {
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  ShowWindow(d);
  SelectWindow(d);
  DrawDialog(d);
  SInt16 hit = 0;
  for (;;) {
    ModalDialog(nullptr, &hit);
    if (hit == 1 || hit == 2) break;
    // No hit and no dialog in front would leave nothing for the user to answer, so the loop ends
    // as if Cancel had been chosen.
    if (hit == 0 && !GetDialogFromWindow(FrontWindow())) {
      hit = 2;
      break;
    }
    onHit(hit);
  }
  return hit;
}

// The dialog is created invisible, which lets callers set the radio buttons before runDialog shows
// it. Null means the item list or the dialog could not be made.
DialogPtr newDialog(SInt16 w, SInt16 h, const char* title, ItemListWriter& items) {
  Handle list = items.handle();
  if (!list) return nullptr;
  const Rect bounds = Centreddialogrect(w, h, Point{-1, -1});
  DialogPtr d = NewDialog(nullptr, &bounds, Str255(title).pascal(), false, movableDBoxProc,
                          reinterpret_cast<WindowPtr>(-1), false, 0, list);
  DisposeHandle(list);
  return d;
}

// Page Setup items.
enum : SInt16 { kSetupOK = 1, kSetupCancel, kSetupPaperLabel, kSetupOrientLabel, kSetupPortrait, kSetupLandscape,
                // These are item numbers, so they must follow the order of the items.add calls in
                // PMPageSetupDialog. kSetupFirstPaper is 7, which makes A4 item 7 and A5 item 11.
                kSetupFirstPaper };

// Print items; the printers follow "Save as PDF".
enum : SInt16 { kPrintOK = 1, kPrintCancel, kPrintAll, kPrintFrom, kPrintFirst, kPrintTo, kPrintLast,
                // The order again mirrors the items.add calls, here in PMPrintDialog. kPrintPDF is
                // 9, so the first printer is item 10.
                kPrintDestLabel, kPrintPDF };

}  // namespace

// ---------------------------------------------------------------- the document
struct PMPrintContextRecord {
  // Settings and format are copies, so what the caller changes after PMBeginDocument does not
  // reach a document under way.
  PMPrintSettingsRecord settings;
  PMPageFormatRecord format;
  const printing::Ops* ops = nullptr;
  void* pdf = nullptr;
  // Collects the whole PDF in memory. The library holds this vector's address, so the record must
  // stay where it is until finishpdf returns.
  std::vector<UInt8> bytes;
  // Set only between PMBeginPage and PMEndPage, and used as the test for an open page.
  GWorldPtr page = nullptr;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  // Counts the pages begun, including those outside the chosen range, so numbers match the
  // document's own pages.
  UInt32 pageNumber = 0;
  UInt32 pagesWritten = 0;
};

// Sizes are in points, upright. A paper's position here is what formats store and
// PMFlattenPageFormat writes, so reordering the list would change the meaning of saved formats.
const std::vector<PMPaper>& PMPapers() {
  static const std::vector<PMPaper> papers = {{"A4", 595, 842}, {"US Letter", 612, 792}, {"US Legal", 612, 1008},
                                              {"A3", 842, 1191}, {"A5", 420, 595}};
  return papers;
}

OSStatus PMBegin() {
  ++beginDepth;
  return result(kPMNoError);
}

OSStatus PMEnd() {
  if (beginDepth <= 0) return result(kPMOutOfScope);
  --beginDepth;
  return result(kPMNoError);
}

OSStatus PMError() { return lastError; }

OSStatus PMNewPageFormat(PMPageFormat* format) {
  if (!format) return result(kPMInvalidParameter);
  *format = new PMPageFormatRecord;
  return result(kPMNoError);
}

OSStatus PMDefaultPageFormat(PMPageFormat format) {
  if (!format) return result(kPMInvalidPageFormat);
  *format = PMPageFormatRecord{};
  return result(kPMNoError);
}

OSStatus PMDisposePageFormat(PMPageFormat format) {
  delete format;
  return result(kPMNoError);
}

OSStatus PMFlattenPageFormat(PMPageFormat format, Handle* flat) {
  if (!validFormat(format) || !flat) return result(kPMInvalidParameter);
  // US Letter in landscape becomes the four tag bytes followed by 1 and 1. The index fits one byte
  // as long as the table has at most 256 papers.
  const UInt8 bytes[6] = {kFlatTag[0], kFlatTag[1], kFlatTag[2], kFlatTag[3], UInt8(format->paper),
                          UInt8(format->landscape ? 1 : 0)};
  // A handle already in *flat is disposed and replaced, so on entry it must be either null or a
  // live handle.
  if (*flat) DisposeHandle(*flat);
  *flat = nullptr;
  if (PtrToHand(bytes, flat, sizeof bytes) != noErr || !*flat) return result(kPMGeneralError);
  return result(kPMNoError);
}

OSStatus PMUnflattenPageFormat(Handle flat, PMPageFormat* format) {
  if (!flat || !*flat || !format) return result(kPMInvalidParameter);
  // Size, tag, paper index and flag are all checked before anything is written, so refused data
  // leaves the caller's format as it was.
  if (GetHandleSize(flat) != 6 || std::memcmp(*flat, kFlatTag, 4) != 0) return result(kPMInvalidPageFormat);
  const auto* b = reinterpret_cast<const UInt8*>(*flat);
  if (b[4] >= PMPapers().size() || b[5] > 1) return result(kPMInvalidPageFormat);
  // A null *format gets a new record that the caller must dispose; an existing one is filled in
  // place.
  if (!*format) *format = new PMPageFormatRecord;
  (*format)->paper = SInt16(b[4]);
  (*format)->landscape = b[5] == 1;
  return result(kPMNoError);
}

OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect) {
  if (!validFormat(format) || !rect) return result(kPMInvalidParameter);
  // The printable area has its origin at the inner corner of the margins, so each side loses two
  // margins.
  const Paperdims s = sheetOf(*format);
  *rect = PMRect{0, 0, s.height - 2 * kPMMargin, s.width - 2 * kPMMargin};
  return result(kPMNoError);
}

OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect) {
  if (!validFormat(format) || !rect) return result(kPMInvalidParameter);
  // Same origin as the page rectangle, so the sheet's top and left edges lie one margin below zero
  // and its width and height stay whole.
  const Paperdims s = sheetOf(*format);
  *rect = PMRect{-kPMMargin, -kPMMargin, s.height - kPMMargin, s.width - kPMMargin};
  return result(kPMNoError);
}

OSStatus PMNewPrintSettings(PMPrintSettings* settings) {
  if (!settings) return result(kPMInvalidParameter);
  *settings = new PMPrintSettingsRecord;
  return result(kPMNoError);
}

OSStatus PMDefaultPrintSettings(PMPrintSettings settings) {
  if (!settings) return result(kPMInvalidParameter);
  // Everything goes back to its default except the job name, which is saved across the reset.
  const std::string job = settings->jobName;
  *settings = PMPrintSettingsRecord{};
  settings->jobName = job;
  const std::vector<std::string> printers = PMPrinterNames();
  // PMPrinterNames puts the default printer in front, so the first entry is the right choice. With
  // no printers the field keeps the record's own default.
  if (!printers.empty()) settings->printer = printers.front();
  return result(kPMNoError);
}

OSStatus PMDisposePrintSettings(PMPrintSettings settings) {
  delete settings;
  return result(kPMNoError);
}

OSStatus PMGetFirstPage(PMPrintSettings settings, UInt32* first) {
  if (!settings || !first) return result(kPMInvalidParameter);
  *first = settings->firstPage;
  return result(kPMNoError);
}

OSStatus PMGetLastPage(PMPrintSettings settings, UInt32* last) {
  if (!settings || !last) return result(kPMInvalidParameter);
  *last = settings->lastPage;
  return result(kPMNoError);
}

OSStatus PMSetJobName(PMPrintSettings settings, const std::string& name) {
  if (!settings) return result(kPMInvalidParameter);
  settings->jobName = name;
  return result(kPMNoError);
}

// Read by desktopFolder alone; an empty path brings back the Desktop lookup.
void PMSetDefaultPDFFolder(const std::string& utf8Path) { defaultPDFFolder = utf8Path; }

// Answers an empty list when the library can't be loaded, so callers then offer PDF only. The
// lambda captures nothing because it must convert to a plain function pointer; the list travels
// through ctx.
std::vector<std::string> PMPrinterNames() {
  std::vector<std::string> names;
  const printing::Ops* ops = printops();
  if (!ops) return names;
  ops->printers(
      [](void* ctx, const char* name, bool isDefault) {
        auto* list = static_cast<std::vector<std::string>*>(ctx);
        // The default printer goes to the front and the others keep their order.
        if (isDefault) list->insert(list->begin(), name);
        else list->push_back(name);
      },
      &names);
  return names;
}

OSStatus PMPageSetupDialog(PMPageFormat format, Boolean* accepted) {
  if (accepted) *accepted = false;
  if (!validFormat(format)) return result(kPMInvalidPageFormat);
  if (beginDepth <= 0) return result(kPMOutOfScope);
  const auto& papers = PMPapers();
  ItemListWriter items;
  // Each paper takes a row of 20: five papers give a height of 240, and the last row ends at 130,
  // well above the buttons at 206.
  const SInt16 h = SInt16(140 + 20 * papers.size());
  items.add(ctrlItem + btnCtrl, MakeRect(h - 34, 230, h - 14, 300), "OK");
  items.add(ctrlItem + btnCtrl, MakeRect(h - 34, 140, h - 14, 210), "Cancel");
  items.add(statText | itemDisable, MakeRect(12, 15, 28, 120), "Paper:");
  items.add(statText | itemDisable, MakeRect(12, 160, 28, 300), "Orientation:");
  items.add(ctrlItem + radCtrl, MakeRect(34, 160, 50, 300), "Portrait");
  items.add(ctrlItem + radCtrl, MakeRect(54, 160, 70, 300), "Landscape");
  for (size_t i = 0; i < papers.size(); ++i)
    items.add(ctrlItem + radCtrl, MakeRect(SInt16(34 + 20 * i), 15, SInt16(50 + 20 * i), 140), papers[i].name);
  DialogPtr d = newDialog(315, h, "Page Setup", items);
  if (!d) return result(kPMGeneralError);
  // Clicks change this copy only, so Cancel leaves the caller's format untouched.
  PMPageFormatRecord chosen = *format;
  auto show = [&] {
    setControl(d, kSetupPortrait, chosen.landscape ? 0 : 1);
    setControl(d, kSetupLandscape, chosen.landscape ? 1 : 0);
    // Radio buttons are not switched by the system here; the whole set is redrawn from chosen,
    // which keeps just one paper marked.
    for (size_t i = 0; i < papers.size(); ++i) setControl(d, SInt16(kSetupFirstPaper + i), chosen.paper == SInt16(i));
  };
  show();
  const SInt16 hit = runDialog(d, [&](SInt16 item) {
    if (item == kSetupPortrait) chosen.landscape = false;
    if (item == kSetupLandscape) chosen.landscape = true;
    // Item 8 is the second paper, so 8 - 7 gives index 1, US Letter.
    if (item >= kSetupFirstPaper && item < SInt16(kSetupFirstPaper + papers.size()))
      chosen.paper = SInt16(item - kSetupFirstPaper);
    show();
  });
  DisposeDialog(d);
  if (hit == kSetupOK) {
    *format = chosen;
    if (accepted) *accepted = true;
  }
  return result(kPMNoError);
}

OSStatus PMPrintDialog(PMPrintSettings settings, PMPageFormat format, Boolean* accepted) {
  if (accepted) *accepted = false;
  if (!settings || !validFormat(format)) return result(kPMInvalidParameter);
  if (beginDepth <= 0) return result(kPMOutOfScope);
  const std::vector<std::string> printers = PMPrinterNames();
  // At most 12 printers get a row, which bounds the dialog's height at 390.
  const size_t shown = std::min<size_t>(printers.size(), 12);
  ItemListWriter items;
  const SInt16 h = SInt16(150 + 20 * shown);
  items.add(ctrlItem + btnCtrl, MakeRect(h - 34, 290, h - 14, 360), "Print");
  items.add(ctrlItem + btnCtrl, MakeRect(h - 34, 200, h - 14, 270), "Cancel");
  items.add(ctrlItem + radCtrl, MakeRect(12, 15, 28, 80), "All");
  items.add(ctrlItem + radCtrl, MakeRect(12, 90, 28, 150), "From:");
  items.add(editText, MakeRect(12, 155, 28, 195), "1");
  items.add(statText | itemDisable, MakeRect(12, 205, 28, 225), "to:");
  items.add(editText, MakeRect(12, 230, 28, 270), "");
  items.add(statText | itemDisable, MakeRect(40, 15, 56, 200), "Printer:");
  items.add(ctrlItem + radCtrl, MakeRect(60, 30, 76, 360), "Save as PDF");
  for (size_t i = 0; i < shown; ++i)
    items.add(ctrlItem + radCtrl, MakeRect(SInt16(80 + 20 * i), 30, SInt16(96 + 20 * i), 360), Utf8ToMacRoman(printers[i]));
  DialogPtr d = newDialog(375, h, "Print", items);
  if (!d) return result(kPMGeneralError);
  bool all = true;
  SInt16 dest = 0;  // 0: PDF, k: printer k
  // Preselects the printer from the settings; one that isn't among those shown leaves dest at 0,
  // Save as PDF.
  for (size_t i = 0; i < shown; ++i)
    if (printers[i] == settings->printer) dest = SInt16(i + 1);
  auto show = [&] {
    setControl(d, kPrintAll, all);
    setControl(d, kPrintFrom, !all);
    for (SInt16 i = 0; i <= SInt16(shown); ++i) setControl(d, SInt16(kPrintPDF + i), dest == i);
  };
  show();
  UInt32 first = 1, last = kPMPrintAllPages;
  bool done = false;
  SInt16 hit = 0;
  // The dialog is run again after a refused range, with the typed text and the chosen buttons
  // still in place.
  while (!done) {
    hit = runDialog(d, [&](SInt16 item) {
      if (item == kPrintAll) all = true;
      // A click into either page field also selects the range, so the user needn't press "From:"
      // first.
      if (item == kPrintFrom || item == kPrintFirst || item == kPrintLast) all = false;
      if (item >= kPrintPDF && item <= SInt16(kPrintPDF + shown)) dest = SInt16(item - kPrintPDF);
      show();
    });
    done = true;
    if (hit == kPrintOK && !all) {
      Str255 a, b;
      GetItemText(d, kPrintFirst, a);
      GetItemText(d, kPrintLast, b);
      // An empty first field means page 1 and an empty last field means to the end. "3" and ""
      // print from page 3 on, while "5" and "2" are refused. Text that isn't a number reads as 0
      // and is refused too.
      const long fa = a.empty() ? 1 : std::strtol(a.str().c_str(), nullptr, 10);
      const long lb = b.empty() ? long(kPMPrintAllPages) : std::strtol(b.str().c_str(), nullptr, 10);
      if (fa < 1 || lb < fa) {
        SysBeep(1);  // a range that names no page: the dialog stays
        done = false;
        continue;
      }
      first = UInt32(fa);
      // Caps the last page before the narrowing to UInt32.
      last = UInt32(std::min<long>(lb, long(kPMPrintAllPages)));
    }
  }
  DisposeDialog(d);
  if (hit != kPrintOK) return result(kPMNoError);
  std::string pdfPath;
  // A PDF needs a file name first. The panel proposes one made from the job name, so job
  // "scan.tif" offers "scan.pdf".
  if (dest == 0) {
    NavDialogOptions o;
    NavGetDefaultDialogOptions(&o);
    o.windowTitle = "Save as PDF";
    o.savedFileName = Str255(Utf8ToMacRoman(pdfName(settings->jobName)));
    NavReplyRecord reply;
    if (NavPutFile(nullptr, &reply, &o, nullptr, FOUR_CHAR("PDF "), FOUR_CHAR("prvw"), nullptr) != noErr ||
        !reply.validRecord || reply.selection.empty())
      return result(kPMNoError);  // cancelled: nothing is printed
    pdfPath = FSSpecToPath(reply.selection.front());
    NavDisposeReply(&reply);
  }
  // The settings are written only now, after both the dialog and the file panel were accepted, so
  // cancelling either one leaves them unchanged.
  settings->firstPage = first;
  settings->lastPage = last;
  // An empty printer marks a PDF job; PMEndDocument decides by this field. Printer k in the dialog
  // is entry k - 1 of the list.
  settings->printer = dest == 0 ? std::string() : printers[size_t(dest - 1)];
  settings->pdfPath = pdfPath;
  if (accepted) *accepted = true;
  return result(kPMNoError);
}

OSStatus PMBeginDocument(PMPrintSettings settings, PMPageFormat format, PMPrintContext* context) {
  if (!context) return result(kPMInvalidParameter);
  *context = nullptr;
  if (!settings || !validFormat(format)) return result(kPMInvalidParameter);
  if (beginDepth <= 0) return result(kPMOutOfScope);
  auto* c = new PMPrintContextRecord;
  c->settings = *settings;
  c->format = *format;
  // With neither printer nor path, as when no Print dialog was shown, the PDF gets an unused name
  // in the default folder.
  if (c->settings.printer.empty() && c->settings.pdfPath.empty())
    c->settings.pdfPath = freshPDFPath(desktopFolder(), c->settings.jobName);
  const Paperdims s = sheetOf(c->format);
  c->ops = printops();
  // The library writes into c->bytes from here on, which is why the record is on the heap before
  // this call.
  c->pdf = c->ops ? c->ops->newpdf(s.width, s.height, appendBytes, &c->bytes) : nullptr;
  if (!c->pdf) {
    delete c;
    return result(kPMGeneralError);
  }
  *context = c;
  return result(kPMNoError);
}

OSStatus PMBeginPage(PMPrintContext c, const PMRect*) {
  // Pages don't nest: the open one must be ended before the next begins.
  if (!c || c->page) return result(kPMOutOfScope);
  PMRect r;
  PMGetAdjustedPageRect(&c->format, &r);
  // One pixel stands for one point, and the port covers only the area inside the margins.
  const Rect bounds = MakeRect(0, 0, SInt16(r.bottom), SInt16(r.right));
  if (NewGWorld(&c->page, 32, &bounds, nullptr, nullptr, 0) != noErr || !c->page) {
    c->page = nullptr;
    return result(kPMGeneralError);
  }
  ++c->pageNumber;
  // The caller's port is saved here and put back by PMEndPage; in between, drawing goes to the
  // page.
  GetGWorld(&c->savedPort, &c->savedDevice);
  SetGWorld(c->page, nullptr);
  LockPixels(GetGWorldPixMap(c->page));
  // Every page starts with a plain pen, black on white, and a cleared surface, whatever the
  // previous page left set.
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  EraseRect(&bounds);
  return result(kPMNoError);
}

CGrafPtr PMGetPagePort(PMPrintContext c) { return c ? c->page : nullptr; }

OSStatus PMEndPage(PMPrintContext c) {
  if (!c || !c->page) return result(kPMOutOfScope);
  OSStatus e = kPMNoError;
  // Pages outside the range are drawn by the caller like the others but never reach the PDF. With
  // a range of 2 to 3, page 1 is dropped here.
  if (c->pageNumber >= c->settings.firstPage && c->pageNumber <= c->settings.lastPage) {
    PixMapHandle pm = GetGWorldPixMap(c->page);
    const Rect& b = (**pm).bounds;
    // The library's surface takes native 0x00RRGGBB words; the page holds
    // pixels in memory order.
    const int pw = b.right - b.left, ph = b.bottom - b.top;
    // Masks off the two top bits, which are not part of the row length. Rows may be longer than
    // the pixels they hold, so the source steps by this value and the packed copy by pw * 4.
    const size_t pageRowBytes = size_t((**pm).rowBytes & 0x3FFFFFFF);
    std::vector<UInt32> words(size_t(std::max(pw, 0)) * size_t(std::max(ph, 0)));
    for (int y = 0; y < ph; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>((**pm).baseAddr) + size_t(y) * pageRowBytes;
      for (int x = 0; x < pw; ++x) words[size_t(y) * size_t(pw) + size_t(x)] = LoadPixel32(row + size_t(x) * 4);
    }
    const Paperdims s = sheetOf(c->format);
    if (!c->ops->addpage(c->pdf, reinterpret_cast<unsigned char*>(words.data()), pw, ph, pw * 4, s.width, s.height,
                         kPMMargin))
      e = kPMGeneralError;
    else ++c->pagesWritten;
  }
  // Runs whether or not the page was written, so the caller's port comes back and the page is
  // freed even after a failure.
  SetGWorld(c->savedPort, c->savedDevice);
  DisposeGWorld(c->page);
  c->page = nullptr;
  return result(e);
}

OSStatus PMEndDocument(PMPrintContext c) {
  if (!c) return result(kPMOutOfScope);
  // A page still open is ended first, so it goes into the PDF before that is closed.
  if (c->page) PMEndPage(c);
  // Closing the PDF delivers its last bytes to c->bytes, so the data is complete only after this
  // call; a failure here means nothing is saved or sent.
  OSStatus e = c->ops->finishpdf(c->pdf) ? kPMNoError : kPMGeneralError;
  c->pdf = nullptr;
  if (e == kPMNoError) {
    if (c->settings.printer.empty()) {
      if (ReplaceFileContents(c->settings.pdfPath, c->bytes.data(), c->bytes.size()) != noErr) e = kPMGeneralError;
    } else {
      char path[] = "/tmp/orvane-print-XXXXXX";
      // CUPS is given a file, not memory, so the PDF goes through a temporary one that mkstemp
      // creates under a unique name.
      const int fd = mkstemp(path);
      bool written = fd >= 0;
      // write may take fewer bytes than asked, so off advances by what was taken until everything
      // is out; an error or a count of 0 gives up.
      for (size_t off = 0; written && off < c->bytes.size();) {
        const ssize_t n = write(fd, c->bytes.data() + off, c->bytes.size() - off);
        if (n <= 0) written = false;
        else off += size_t(n);
      }
      if (fd >= 0) close(fd);
      if (!written || !c->ops->printfile(c->settings.printer.c_str(), path, c->settings.jobName.c_str()))
        e = kPMGeneralError;
      // The temporary file is removed whether or not the job was accepted, and only after
      // printfile has returned.
      if (fd >= 0) unlink(path);
    }
    if (e == kPMNoError && documentReport)
      documentReport(c->settings.jobName, c->settings.printer.empty() ? c->settings.pdfPath : c->settings.printer);
  }
  // The context is gone after this call even when it answers an error, so the caller must not use
  // or end it again.
  delete c;
  return result(e);
}

// Tries to load the library first, so the answer is current even if nothing was printed yet. An
// empty string means printing is available.
std::string PMUnavailable() {
  (void)printops();
  return whyNoPrinting;
}

void PMSetDocumentReport(void (*report)(const std::string& job, const std::string& destination)) {
  documentReport = report;
}
