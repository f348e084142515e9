// The help texts of dialog items: the cell-analysis module's dialogs.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Units differ between the limits: items 13 to 15 take pixels, items 16 to 18 thousands of pixels,
// so 2 typed as a largest cell area means about 2000 pixels. Thresholds in items 19 to 21 work
// around 100, where a lower value enlarges the area found and a higher one shrinks it. The texts
// of the folder buttons (32, 33, 38, 39) cover both the plain and the option-key action, so they
// hold whichever face the button shows. Items 44, 55 and 57 lead to subjects whose own dialogs
// have tables 8915, 8910 and 8905 below.
constexpr Dlogtagrow Dialog8900rows[] = {
    {1, 1, "Analyses particulate matter in images using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without analysing images", ""},
    {11, 11, "Identify nuclei in cells and subtract from cell area to give cytoplasm area", ""},
    {13, 13, "Minimum area (in pixels) of cells", "Any cells smaller than this value will be ignored"},
    {14, 14, "Minimum area (in pixels) of nuclei", "Any nuclei smaller than this value will be ignored"},
    {15, 15, "Minimum area (in pixels) of particulate matter", "Any particulate matter smaller than this value will be ignored"},
    {16, 16, "Maximum area (in kPixels) of cells", "Any cells larger than this will be ignored"},
    {17, 17, "Maximum area (in kPixels) of nuclei", "Any nuclei larger than this will be ignored"},
    {18, 18, "Maximum area (in kPixels) of particulate matter", "Any particulate matter larger than this will be ignored"},
    {19, 19, "Threshold value used to define edge of cells", "If cells are consistently too small, set a value < 100. If cells are consistently too large, set a value > 100."},
    {20, 20, "Threshold value used to define edge of nuclei", "If nuclei are consistently too small, set a value < 100. If nuclei are consistently too large, set a value > 100."},
    {21, 21, "Threshold value used to define edge of particulate matter", "If the area of particulate matter is consistently too small, set a value < 100. If the area of particulate matter is consistently too large, set a value > 100."},
    {25, 25, "Allows the user to adjust the threshold level, image by image, that determines which pixels are inside cells", ""},
    {26, 26, "Allows the user to adjust the threshold level, image by image, that determines which pixels are inside nuclei", ""},
    {27, 27, "Allows the user to adjust the threshold level, image by image, that determines which pixels are inside particles", ""},
    {31, 31, "Select the folder from which images will be loaded", "If the selected folders contains more folders, images inside these folders will be analysed"},
    {32, 32, "Select the folder that alphanumerically preceeds the current folder", "Press the option key to change this button to select the parent of this folder"},
    {33, 33, "Select the folder that alphanumerically comes after the current folder", "Press the option key to change this button to select the first folder inside this folder"},
    {37, 37, "Select the folder for saving output files", ""},
    {38, 38, "Select the folder that alphanumerically preceeds the current folder", "Press the option key to change this button to select the parent of this folder"},
    {39, 39, "Select the folder that alphanumerically comes after the current folder", "Press the option key to change this button to select the first folder inside this folder"},
    {42, 42, "Save PICT files of the image 'maps' showing the cells, nuclei and particulate matter", ""},
    {43, 43, "Save TIFF files of the image 'maps' showing the cells, nuclei and particulate matter", ""},
    {44, 44, "Specify the colours used in the 'maps' showing the cells, nuclei and particulate matter", ""},
    {46, 46, "The cells were prepared with an eosin stain", ""},
    {47, 47, "The cells were prepared with a Haemocolor® stain", ""},
    {48, 48, "The cells were prepared without staining", ""},
    {50, 50, "The images to be analysed are greyscale", ""},
    {51, 51, "The images to be analysed have been pre-processed to remove the nuclei and background", ""},
    {52, 52, "Include cells that touch the edge of the image", ""},
    {54, 54, "Sound the alert 'Attention' when the analysis is complete", ""},
    {55, 55, "Use the blink comparator when the analysis is complete", ""},
    {56, 56, "Saves the current settings as the default settings for subsequent analysis", ""},
    {57, 57, "Set the options for enabling/disabling each veto and adjusting the criteria used", ""},
};
// One row for each veto, items 6 to 11, with the reason an image would be rejected. Item 6
// concerns images where no valid cell was found, while the others concern areas that were measured
// but are doubtful or abnormal. A veto added to the dialog needs its own row, since its reason
// differs from its neighbours'.
constexpr Dlogtagrow Dialog8905rows[] = {
    {1, 1, "Sets the veto options that you have chosen", ""},
    {2, 2, "Closes the dialog box without changing the veto options", ""},
    {6, 6, "Veto images with zero cell area (ie, images that contain no valid cells)", ""},
    {7, 7, "Veto images with cells that have ill-defined edges and hence ill-defined cytoplasm area", ""},
    {8, 8, "Veto images with nuceli areas that are abnormally low", ""},
    {9, 9, "Veto images with nuceli areas that are abnormally high", ""},
    {10, 10, "Veto images in which the discrimination of cell nuclei and particulate matter is not clear", ""},
    {11, 11, "Veto images in which the calculation of particle area is considered to be unreliable because of indistinct edges", ""},
};
// Items 15 and 17 carry the same texts, as do 16 and 18, because there are two pairs of previous
// and next buttons. Equal rows can't be merged into one range here: a range from 15 to 17 would
// also cover item 16, which moves the other way. The texts don't say which folder a pair steps
// through, so the item number alone tells the pairs apart.
constexpr Dlogtagrow Dialog8910rows[] = {
    {1, 1, "Blinks (toggles) between corresponding raw and processed images loaaded from folders that you have chosen", ""},
    {2, 2, "Closes the dialog box without performing a blink comparison", ""},
    {7, 7, "Select the folder from which the raw images will be loaded", ""},
    {11, 11, "Select the folder from which the processed images will be loaded", ""},
    {15, 15, "Select the folder that alphanumerically preceeds the current folder", "Press the option key to change this button to select the parent of this folder"},
    {16, 16, "Select the folder that alphanumerically comes after the current folder", "Press the option key to change this button to select the first folder inside this folder"},
    {17, 17, "Select the folder that alphanumerically preceeds the current folder", "Press the option key to change this button to select the parent of this folder"},
    {18, 18, "Select the folder that alphanumerically comes after the current folder", "Press the option key to change this button to select the first folder inside this folder"},
};
// Item 6 is a preview that also takes clicks, hence its second text. Items 7 to 9 each colour one
// kind of pixel, and item 10 colours those that could be either nuclei or particulate matter, so
// four colours are described for three kinds of matter.
constexpr Dlogtagrow Dialog8915rows[] = {
    {1, 1, "Set the colours you have chosen for maps of particulate matter distribution", ""},
    {2, 2, "Closes the dialog box without changing the colours", ""},
    {6, 6, "A schematic of what a cell may look like using the colours that you have selected", "Click in the cell to change the distribution of particulate matter"},
    {7, 7, "Click here to change the colour to be used for cytoplasm", ""},
    {8, 8, "Click here to change the colour to be used for nuclei", ""},
    {9, 9, "Click here to change the colour to be used for particulate matter", ""},
    {10, 10, "Click here to change the colour to be used for pixels that are either nuclei or particulate matter", ""},
    {16, 16, "Reset the colours to the default colours", ""},
};

// The main analysis dialog comes first, then the veto, blink and colour dialogs. Each id must
// match the resource whose items the rows number: with two ids exchanged the code would still
// compile, yet texts would land on the wrong items. An id too large for SInt16 is refused by the
// compiler, since braces forbid narrowing.
constexpr Dlogtable kBriscadialogtagsrows[] = {
    {8900, Dialog8900rows},
    {8905, Dialog8905rows},
    {8910, Dialog8910rows},
    {8915, Dialog8915rows},
};
// Rows, index and this span are read-only, so callers can share them without copying or locking.
// The const char pointers lead to string literals, which last for the whole run, so a caller may
// keep a row's text pointer.
extern const Dlogtables kBriscadialogtags{kBriscadialogtagsrows};

}  // namespace helptags
