// The help texts of the dialogs, as data: one table a dialog, chosen by its
// resource id. A row stands for one tag on each item from first to last, in
// increasing order, all with the row's texts.
#pragma once
#include <span>

#include "platform/types.h"

namespace helptags {

struct Dlogtagrow {
  SInt16 first, last;
  const char* text;    // UTF-8 here; Mac Roman once installed
  const char* second;  // "" for none
};

struct Dlogtable {
  SInt16 id;
  std::span<const Dlogtagrow> rows;
};
using Dlogtables = std::span<const Dlogtable>;

// The export and import options, the About box, the rank filters, the memory box and the 3d-plot options.
extern const Dlogtables kFileaboutdialogtags;
// The size-distribution, its redo, and the quasicrystal-symmetry options.
extern const Dlogtables kSizedistdialogtags;
// The facet calculator, the Make Mosaic options and the calibration bar.
extern const Dlogtables kFacetmosaicdialogtags;
// The SEM and SPM options; the SPM options hold every maker's panel.
extern const Dlogtables kInstrumentdialogtags;
// The STS, SAM, general, batch-conversion and Finder-comment options.
extern const Dlogtables kOptiondialogtags;
// The two browse options and the xy, z and hand-set z calibrations.
extern const Dlogtables kBrowsecalibdialogtags;
// The gradient, sub-stack, slice-average, strand-length and depth-of-focus dialogs.
extern const Dlogtables kAnalysisstackdialogtags;
// The undo options, the preferences hub and the window options.
extern const Dlogtables kSettingsdialogtags;
// The unit-cell, karyotype and LEED spot and I-V dialogs.
extern const Dlogtables kDiffractiondialogtags;
// The capture options and the Capture window.
extern const Dlogtables kCapturedialogtags;
// The polarisation module's dialogs (the pop-up menus of the image order are set by the installer).
extern const Dlogtables kKestradialogtags;
// The astro processing options.
extern const Dlogtables kAstrodialogtags;
// The cell-analysis module's dialogs.
extern const Dlogtables kBriscadialogtags;

// The tags of menu items 1 to 5 of each of the six image-order pop-up menus.
extern const std::span<const Dlogtagrow> kKestraseqmenutags;

}  // namespace helptags
