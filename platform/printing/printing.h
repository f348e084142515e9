// Printing: page formats, print settings, the Page Setup and Print dialogs,
// and documents whose pages are drawn with the ordinary drawing calls.
//
// A page is a 32-bit off-screen world the size of the paper's printable
// area, one pixel per point; PMBeginPage makes it the current port, and
// PMEndPage puts its pixels on a page of a PDF document (cairo). The
// document goes either to a PDF file the user names or, through CUPS, to a
// printer; with no printing service running, printing to PDF still works.
//
// In headless runs the two dialogs are answered like any dialog ("dialog
// click 1"); choosing "Save as PDF" then asks for the file with the ordinary
// save dialog ("file PATH").
#pragma once
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

constexpr OSStatus kPMNoError = 0;
constexpr OSStatus kPMGeneralError = -30870;
constexpr OSStatus kPMOutOfScope = -30871;      // a call outside PMBegin ... PMEnd, or out of order
constexpr OSStatus kPMInvalidParameter = -30872;
constexpr OSStatus kPMNoDefaultPrinter = -30873;
constexpr OSStatus kPMInvalidPageFormat = -30877;
constexpr OSStatus kPMCancel = 128;             // the user cancelled a document

// The page number the settings report when every page is chosen.
constexpr UInt32 kPMPrintAllPages = 0x7FFFFFFF;

struct PMRect {
  double top = 0, left = 0, bottom = 0, right = 0;
};

// Paper and orientation; flattened into a handle that outlives the object.
struct PMPageFormatRecord {
  SInt16 paper = 0;  // index into PMPaperNames
  bool landscape = false;
};
using PMPageFormat = PMPageFormatRecord*;

struct PMPrintSettingsRecord {
  UInt32 firstPage = 1;
  UInt32 lastPage = kPMPrintAllPages;
  std::string printer;  // a CUPS destination; empty: a PDF file
  std::string pdfPath;  // where the PDF goes when there is no printer
  std::string jobName = "untitled";
};
using PMPrintSettings = PMPrintSettingsRecord*;

struct PMPrintContextRecord;
using PMPrintContext = PMPrintContextRecord*;

// The papers offered, in the Page Setup dialog's order, and their sizes in points.
struct PMPaper {
  const char* name;
  double width, height;
};
const std::vector<PMPaper>& PMPapers();
// The margin kept free on every side of the paper, in points.
constexpr double kPMMargin = 18.0;

OSStatus PMBegin();
OSStatus PMEnd();
// The result of the last printing call (negative: an error).
OSStatus PMError();

OSStatus PMNewPageFormat(PMPageFormat* format);
OSStatus PMDefaultPageFormat(PMPageFormat format);
OSStatus PMDisposePageFormat(PMPageFormat format);
OSStatus PMFlattenPageFormat(PMPageFormat format, Handle* flat);
OSStatus PMUnflattenPageFormat(Handle flat, PMPageFormat* format);
// The printable area, its top left at (0, 0), in points.
OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect);
// The whole sheet, in points, relative to the printable area's top left.
OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect);

OSStatus PMNewPrintSettings(PMPrintSettings* settings);
// The first printer CUPS names as default; without one a PDF file named
// after the job in the default PDF folder (the desktop).
OSStatus PMDefaultPrintSettings(PMPrintSettings settings);
OSStatus PMDisposePrintSettings(PMPrintSettings settings);
OSStatus PMGetFirstPage(PMPrintSettings settings, UInt32* first);
OSStatus PMGetLastPage(PMPrintSettings settings, UInt32* last);
OSStatus PMSetJobName(PMPrintSettings settings, const std::string& name);
// Where PDF files go when printing without the dialog finds no printer.
void PMSetDefaultPDFFolder(const std::string& utf8Path);
// Told of every document printed: its job name and where it went (the PDF
// file's path, or the printer's name).
// Why nothing can be printed (the printing library cannot be had, named with
// where it was looked for); empty when printing can be done.
std::string PMUnavailable();
void PMSetDocumentReport(void (*report)(const std::string& job, const std::string& destination));

// The dialogs; accepted is false when the user cancels (nothing changes then).
OSStatus PMPageSetupDialog(PMPageFormat format, Boolean* accepted);
OSStatus PMPrintDialog(PMPrintSettings settings, PMPageFormat format, Boolean* accepted);

// The printers CUPS knows (names of its destinations), the default first.
std::vector<std::string> PMPrinterNames();

OSStatus PMBeginDocument(PMPrintSettings settings, PMPageFormat format, PMPrintContext* context);
// Finishes the PDF and writes it to its file, or sends it to the printer.
OSStatus PMEndDocument(PMPrintContext context);
// A fresh white page, made the current port; pageFrame may be null.
OSStatus PMBeginPage(PMPrintContext context, const PMRect* pageFrame);
// The page goes into the document when its number lies in the settings' range.
OSStatus PMEndPage(PMPrintContext context);
// The page's port while a page is open, else null.
CGrafPtr PMGetPagePort(PMPrintContext context);
