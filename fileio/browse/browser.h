// Browse Folder: a folder of image files turned into pages of labelled
// thumbnails (a stack window titled "Browse ..."), with a record of each
// thumbnail's file in Browseorvh so that the window can open them again.
#pragma once
#include "platform/types.h"
// The sizes, counts and kinds kept with the other settings.
#include "state/settings.h"
#include "spm/spmservices.h"

// The browser's own settings (P: in the preferences record).
inline bool BrowseFixedSize = false;    // P
inline bool BrowseLabelBelowImage = false;  // P
inline bool BrowseLabelComment = false;     // P
inline bool SkipFirst = false;
inline SInt16 Numtoskip = 0;
inline bool PrintAllImages = false;
inline bool NoBrowseDlog = false;
inline SInt16 Numbrslices = 0;

constexpr SInt16 kBrowseRecordLimit = 9990;

// One browse run; with OptionKeyWasDown the selection of the browse window
// in front is browsed again.
void Browseorv();
// A browse command's options dialog, box (1 browse, 2 cancel, 3 choose the
// folder), until the user browses or cancels: the folder chooser, titled
// chooserTitle, comes up for 3 and for a browse with no folder yet; a
// cancelled chooser keeps the folder chosen before (and a browse that
// needed it becomes a cancel).
SInt16 Browseoptions(SInt16 (*box)(), const char* chooserTitle);
// The window size from the cell counts, or the counts from the size.
void Sizebrowsewindow();
void Countbrowsecells();
