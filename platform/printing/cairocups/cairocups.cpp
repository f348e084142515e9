// The printing library: cairo and CUPS behind the table of printops.h.
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <string>

#include "platform/printing/printops.h"

namespace {

// State of one PDF in the making, handed out as an opaque pointer by newpdf and released by
// finishpdf. write and ctx come from the caller and must stay usable until finishpdf returns.
struct Pdf {
  void (*write)(void*, const unsigned char*, unsigned) = nullptr;
  void* ctx = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

// Reports success whatever happens, since write returns nothing that could tell cairo of a
// failure.
cairo_status_t streamBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* d = static_cast<Pdf*>(closure);
  d->write(d->ctx, data, length);
  return CAIRO_STATUS_SUCCESS;
}

// The name passed to add lives only during that call, so add must copy it. A destination with an
// instance is given as name/instance.
void printers(void (*add)(void*, const char*, bool), void* ctx) {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests(&dests);
  for (int i = 0; i < n; ++i) {
    if (!dests[i].name) continue;
    if (dests[i].instance) {
      const std::string both = std::string(dests[i].name) + "/" + dests[i].instance;
      add(ctx, both.c_str(), dests[i].is_default != 0);
    } else {
      add(ctx, dests[i].name, dests[i].is_default != 0);
    }
  }
  cupsFreeDests(n, dests);
}

void* newpdf(double width, double height, void (*write)(void*, const unsigned char*, unsigned), void* ctx) {
  if (!write) return nullptr;
  auto* d = new Pdf;
  d->write = write;
  d->ctx = ctx;
  // cairo keeps d as the closure for streamBytes, so d must outlive the surface; the failure path
  // destroys the surface first for that reason.
  d->surface = cairo_pdf_surface_create_for_stream(streamBytes, d, width, height);
  if (cairo_surface_status(d->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(d->surface);
    delete d;
    return nullptr;
  }
  d->cr = cairo_create(d->surface);
  return d;
}

bool addpage(void* pdf, unsigned char* pixels, int w, int h, int rowBytes, double width, double height, double margin) {
  auto* d = static_cast<Pdf*>(pdf);
  if (!d || !pixels) return false;
  // The image surface uses pixels in place, so the buffer must stay valid throughout the call.
  cairo_surface_t* img = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, w, h, rowBytes);
  // The size applies to the page about to be drawn, so it is set before the paint.
  cairo_pdf_surface_set_size(d->surface, width, height);
  cairo_save(d->cr);
  cairo_set_source_surface(d->cr, img, margin, margin);
  // Pixels stay square and sharp however the PDF is viewed.
  cairo_pattern_set_filter(cairo_get_source(d->cr), CAIRO_FILTER_NEAREST);
  cairo_paint(d->cr);
  cairo_restore(d->cr);
  cairo_show_page(d->cr);
  cairo_surface_destroy(img);
  return cairo_status(d->cr) == CAIRO_STATUS_SUCCESS;
}

bool finishpdf(void* pdf) {
  auto* d = static_cast<Pdf*>(pdf);
  if (!d) return false;
  cairo_destroy(d->cr);
  // Finishing pushes the remaining bytes through streamBytes, so d is deleted only afterwards and
  // the status is read in between.
  cairo_surface_finish(d->surface);
  const bool ok = cairo_surface_status(d->surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(d->surface);
  delete d;
  return ok;
}

bool printfile(const char* printer, const char* path, const char* job) {
  return cupsPrintFile(printer, path, job, 0, nullptr) != 0;
}

const printing::Ops ops = {printing::kOpsVersion, printers, newpdf, addpage, finishpdf, printfile};

}  // namespace

extern "C" __attribute__((visibility("default"))) const printing::Ops* orvane_print_ops() { return &ops; }
