// The help texts of dialog items: the SEM and SPM options; the SPM options hold every maker's panel.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Items 7 and 8 are the two video standards. Item 10 describes the resizing itself and items 12 to
// 15 the sizes it can use: a window 1000 pixels wide becomes 200, 250, 330 or 500. Items 16 and 17
// carry identical texts, so a change to one is needed in the other.
constexpr Dlogtagrow Dialog1600rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {7, 7, "Loads SEM images taken on a JEOL WinSem which has been configured for the PAL video standard", ""},
    {8, 8, "Loads SEM images taken on a JEOL WinSem which has been configured for the NTSC video standard", ""},
    {10, 10, "Resizes the image window automatically after loading", ""},
    {12, 12, "Resizes the image window to 20% of its original size after loading", ""},
    {13, 13, "Resizes the image window to 25% of its original size after loading", ""},
    {14, 14, "Resizes the image window to 33% of its original size after loading", ""},
    {15, 15, "Resizes the image window to 50% of its original size after loading", ""},
    {16, 16, "U.S.S. Enterprise", "Click to hear the ship's phasers"},
    {17, 17, "U.S.S. Enterprise", "Click to hear the ship's phasers"},
    {20, 20, "Toggles help tags on and off", ""},
};
// All the makers' panels share dialog number 1700, so their items must have numbers that differ
// across panels, which explains the wide gaps and the run up to 107. The general items end at 37;
// those from 44 on belong to particular makers. Near-identical rows are therefore separate
// controls: 93, 101 and 103 all set the lowest Z to zero, and merging them into one range would
// also take in items between them. Items 13 to 16 and 18 to 21 offer the same four units, where 1
// nm is 1000 pm, 10 Å or 0.001 micron. In item 9, the digit after L gives the order of the line
// fit, so L1 means linear.
constexpr Dlogtagrow Dialog1700rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {7, 7, "Compensates for tilt of the sample to produce a level image", ""},
    {8, 8, "Compensates each scan line individually using a least-squares fit", ""},
    {9, 9, "Displays image window titles with a suffix indicating the compensation mode(s) that have been applied", "T = Tilt, Q = Quadratic, 3pt = 3 point, L = Line-by-line (0 = const, 1 = linear, 2 = quad) and S = user-selected region"},
    {10, 10, "Displays multiple images (loaded from a single file) as a stack rather than in separate windows", ""},
    {13, 13, "Displays xy dimensions in units of picometres", ""},
    {14, 14, "Displays xy dimensions in units of Ångströms", ""},
    {15, 15, "Displays xy dimensions in units of nanometres", ""},
    {16, 16, "Displays xy dimensions in units of microns", ""},
    {18, 18, "Displays z dimensions in units of picometres", ""},
    {19, 19, "Displays z dimensions in units of Ångströms", ""},
    {20, 20, "Displays z dimensions in units of nanometres", ""},
    {21, 21, "Displays z dimensions in units of microns", ""},
    {22, 22, "Uses the selected units for the xy dimensions of all images, regardless of their size", ""},
    {23, 23, "Uses the selected units for the z dimensions of all images, regardless of their size", ""},
    {29, 29, "Select from this popup menu the image(s) to be displayed on loading a file containing more than one image", ""},
    {30, 30, "Select from this popup menu the image to be displayed when browsing a file containing more than one image", ""},
    {31, 31, "Select from this popup menu the image to be displayed when executing 'Batch Conversion' on a file containing more than one image", ""},
    {33, 33, "Displays an alert dialog box if an attempt to load an image from a file containing multiple images (using the criteria specified above) results in no images being loaded", ""},
    {34, 34, "Continues without notifying you if an attempt to load an image from a file containing multiple images (using the criteria specified above) results in no images being loaded", ""},
    {36, 36, "To display more options that are specific to images created by your SPM, select the SPM manufacturer from this popup menu", ""},
    {37, 37, "Toggles help tags on and off", ""},
    {44, 44, "Displays NanoScope images with the LUT range that is specified in the file header", "Note that some features may fall outside the LUT range"},
    {45, 45, "Displays NanoScope images with the colour table that is specified in the file header", ""},
    {47, 47, "Includes extending (tracing) curves when displaying force (scope) plots", ""},
    {48, 48, "Includes retracting (retracing) curves when displaying force (scope) plots", ""},
    {51, 51, "Type here the width of the window to be used to display force or scope plots", ""},
    {52, 52, "Type here the height of the window to be used to display force or scope plots", ""},
    {60, 60, "Type here the string of characters to be used to identify image files", ""},
    {61, 61, "Type here the string of characters to be used to identify parameter files", ""},
    {62, 62, "Type here the string of characters to be used to identify I-V spectra files", ""},
    {63, 63, "Type here the string of characters to be used to identify friction files", ""},
    {64, 64, "Resets all the identifier strings to the default strings used by the Omicron software", ""},
    {69, 69, "Type here the width of the window to be used to display I-V spectra", ""},
    {70, 70, "Type here the height of the window to be used to display I-V spectra", ""},
    {85, 85, "Includes approaching curve when displaying force curves", ""},
    {86, 86, "Includes retracting curve when displaying force curves", ""},
    {89, 89, "Type here the width of the window to be used to display force curves", ""},
    {90, 90, "Type here the height of the window to be used to display force curves", ""},
    {92, 92, "Ignores the first image, usually a thumbnail image, when opening multiple images in a JPK image file", "When browsing, the thumbnail will still be opened if 'Image #1' is selected in the \"\"Browse Multiple Images' popup menu above right"},
    {93, 93, "Displays lowest Z value of topographic images as zero", "If unchecked, the lowest Z value will be set according to the offset parameter read from the image file"},
    {94, 94, "Displays the Z values of images in units of volts", "If not selected, the Z values will be displayed in the units specified in the image file"},
    {100, 100, "Loads and displays images taken in the backward scan direction", ""},
    {101, 101, "Displays lowest Z value of topographic images as zero", ""},
    {103, 103, "Displays lowest Z value of topographic images as zero", ""},
    {104, 104, "When browsing displays only images containing topographic (z) data", ""},
    {105, 105, "When browsing displays only images taken in the forward scan direction", ""},
    {106, 106, "When opening an image taken in the forward scan direction, also open the corresponding image taken in the backward scan direction", "If both forward and backward scan images exist, they will be opened as a two-image stack"},
    {107, 107, "When opening an image taken in the backward scan direction, also open the corresponding image taken in the forward scan direction", "If both forward and backward scan images exist, they will be opened as a two-image stack"},
};

// The maker chosen in the SPM dialog plays no part in this list: every panel's texts are found
// under 1700, and a panel for another maker would add rows there rather than an entry here.
constexpr Dlogtable kInstrumentdialogtagsrows[] = {
    {1600, Dialog1600rows},
    {1700, Dialog1700rows},
};
// The name is what other files link against, so renaming it means changing its declaration and its
// users as well, whereas the arrays above can be renamed within this file alone.
extern const Dlogtables kInstrumentdialogtags{kInstrumentdialogtagsrows};

}  // namespace helptags
