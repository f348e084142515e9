// File > Page Setup and File > Print: one page of the current image or its
// selection, the results, a plot, the histogram or a text window, through
// the platform's printing (a PDF file or a printer).
#pragma once
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/printing/printing.h"
#include "platform/types.h"

// What Print prints: 0 nothing (an empty page), 1 the whole image, 2 the
// selection, 3 the results, 4 the plot, 5 the histogram, 6 a text window,
// 7 a text window of scan parameters. Findwhattoprint (fileio) sets it.
inline SInt32 Whattoprint = 0;
// The page format of the last accepted Page Setup, kept for the run.
inline Handle Gflatpageformat = nullptr;
inline PMPageFormat Pageformat = nullptr;
inline PMPrintSettings Printsettings = nullptr;
// The page range chosen in the print dialog; text prints only these pages.
inline SInt32 Firsttextpage = 1;
inline SInt32 Lasttextpage = SInt32(kPMPrintAllPages);

void Dopagesetup();
// Prints what Whattoprint names; without the dialog the default settings
// and the kept page format are used.
void Print(bool showdialog);
// The halftone options; nothing to set on this platform.
void Sethalftone();

// Opens each file and prints it whole without the print dialog (as the
// print-documents request asks), then closes its window. With pdfFolder
// given, PDFs go there when no printer is found. Answers the number printed.
SInt32 Printfiles(const std::vector<FSSpec>& files, const std::string& pdfFolder = std::string());

// The line breaking of printed text, for the tests: the lines of
// text[0 .. length) cut at a maximum of maxline characters.
std::vector<std::string> Printtextlines(const char* text, SInt32 length, SInt32 maxline);
