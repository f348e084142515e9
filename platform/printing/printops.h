// What printing needs of cairo (the PDF of each document) and CUPS (the
// printers and the jobs sent to them). They live in a library of their own,
// loaded on the first print, so that a start of the program does not load
// CUPS, cairo and the thirty libraries they bring.
#pragma once

namespace printing {

constexpr int kOpsVersion = 1;

struct Ops {
  int version;
  // Calls add for each printer: its name (name/instance), whether it is the default.
  void (*printers)(void (*add)(void* ctx, const char* name, bool isDefault), void* ctx);
  // A PDF document of pages width x height points, its bytes handed to
  // write as they are made; nullptr when cairo cannot make one.
  void* (*newpdf)(double width, double height, void (*write)(void* ctx, const unsigned char* data, unsigned length),
                  void* ctx);
  // One page: the 32-bit pixels (xRGB) at margin from the top left of a sheet of width x height points.
  bool (*addpage)(void* pdf, unsigned char* pixels, int w, int h, int rowBytes, double width, double height,
                  double margin);
  // Ends the document, with its last bytes written, and frees it; false when cairo failed.
  bool (*finishpdf)(void* pdf);
  // Sends the file at path to the printer; false when CUPS refused it.
  bool (*printfile)(const char* printer, const char* path, const char* job);
};

}  // namespace printing
