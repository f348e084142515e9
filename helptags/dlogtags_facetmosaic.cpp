// The help texts of dialog items: the facet calculator, the Make Mosaic options and the calibration bar.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Items 9 and 10 take the two surfaces as input, and the rows from 14 on describe results worked
// out from them. Items 18 and 19 share one text, as do 22 and 23, because the wording does not say
// which facet is meant. It relies on the facet standing to the right of its count, so moving those
// fields in the dialog would make the text false.
constexpr Dlogtagrow Dialog1260rows[] = {
    {1, 1, "Closes the dialog box", ""},
    {2, 2, "Closes the dialog box", ""},
    {9, 9, "Type here the Miller indices of the nominal (low-index) surface closest to the actual surface of interest", ""},
    {10, 10, "Type here the Miller indices of the actual (vicinal) surface of interest", ""},
    {14, 14, "The angle between the nominal and actual surface planes", ""},
    {15, 15, "The Miller indices of the direction (in the nominal surface plane) of the actual surface normal", ""},
    {18, 18, "The number of unit cells of one of the facets (specified to the right) that form the actual surface", ""},
    {19, 19, "The number of unit cells of one of the facets (specified to the right) that form the actual surface", ""},
    {22, 22, "The Miller indices of one of the two facet planes that form the actual surface", ""},
    {23, 23, "The Miller indices of one of the two facet planes that form the actual surface", ""},
    {26, 26, "The Miller indices of the direction (in the nominal surface plane) of the steps formed between the two facets that form the actual surface", ""},
};
// Items 7 to 12 repeat one text in six rows, which leaves room to give each layout its own wording
// later; a single row from 7 to 12 would name the same items. The sample counts rise by 4, from 3
// to 15. The FFT sides double from 32 to 128, so each step covers four times the pixels: 1024,
// 4096, 16384. Item 23 is the choice that works the size out instead of fixing it.
constexpr Dlogtagrow Dialog1270rows[] = {
    {1, 1, "Makes a mosaic using the images in the selected stack", ""},
    {2, 2, "Closes the dialog box without making a mosaic", ""},
    {7, 7, "Creates a mosaic from images in the orientation and order indicated", ""},
    {8, 8, "Creates a mosaic from images in the orientation and order indicated", ""},
    {9, 9, "Creates a mosaic from images in the orientation and order indicated", ""},
    {10, 10, "Creates a mosaic from images in the orientation and order indicated", ""},
    {11, 11, "Creates a mosaic from images in the orientation and order indicated", ""},
    {12, 12, "Creates a mosaic from images in the orientation and order indicated", ""},
    {15, 15, "Uses 3 samples of the overlap between images to determine the extent of the overlap", ""},
    {16, 16, "Uses 7 samples of the overlap between images to determine the extent of the overlap", ""},
    {17, 17, "Uses 11 samples of the overlap between images to determine the extent of the overlap", ""},
    {18, 18, "Uses 15 samples of the overlap between images to determine the extent of the overlap", ""},
    {20, 20, "Uses an FFT size of 32x32 pixels to determine the extent of the overlap between images", ""},
    {21, 21, "Uses an FFT size of 64x64 pixels to determine the extent of the overlap between images", ""},
    {22, 22, "Uses an FFT size of 128x128 pixels to determine the extent of the overlap between images", ""},
    {23, 23, "Calculates the optimum size of FFT to be used to determine the extent of the overlap between images", ""},
    {27, 27, "Toggles help tags on and off", ""},
};
// Items 3 to 7 are the marker styles, 8 to 11 the corners and 12 to 14 the bar sizes. The limit
// quoted for items 25 and 26 is the same length in either unit, as 1 µm is 1000 nm or 10000 Å. The
// characters µ and Å lie outside ASCII, so the file must be saved in the encoding the compiler
// expects or these texts come out garbled.
constexpr Dlogtagrow Dialog1400rows[] = {
    {1, 1, "Draws a calibration bar using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without drawing a calibration bar", ""},
    {3, 3, "Selects the style of calibration marker to be drawn", ""},
    {4, 4, "Selects the style of calibration marker to be drawn", ""},
    {5, 5, "Selects the style of calibration marker to be drawn", ""},
    {6, 6, "Selects the style of calibration marker to be drawn", ""},
    {7, 7, "Selects the style of calibration marker to be drawn", ""},
    {8, 8, "Places the calibration bar in the top left corner of the image", ""},
    {9, 9, "Places the calibration bar in the top right corner of the image", ""},
    {10, 10, "Places the calibration bar in the bottom left corner of the image", ""},
    {11, 11, "Places the calibration bar in the bottom right corner of the image", ""},
    {12, 12, "Selects a calibration bar of the size indicated", ""},
    {13, 13, "Selects a calibration bar of the size indicated", ""},
    {14, 14, "Selects a calibration bar of the size indicated", ""},
    {20, 20, "Draws the scale label in the font size set in the Options/Size submenu", ""},
    {21, 21, "Draws the scale label in the font size that is optimum for the size of image", ""},
    {25, 25, "Labels the calibration bar scale using nm", "Dimmed if all calibration bar sizes are greater than 1 µm"},
    {26, 26, "Labels the calibration bar scale using Å", "Dimmed if all calibration bar sizes are greater than 1 µm"},
    {36, 36, "Displays a calibration bar on the image whenever a preset scale is selected from the Analyze menu", ""},
    {37, 37, "Toggles help tags on and off", ""},
};

// The array length is taken from the initialiser, so a further dialog needs only its own line
// here, after its rows have been defined.
constexpr Dlogtable kFacetmosaicdialogtagsrows[] = {
    {1260, Dialog1260rows},
    {1270, Dialog1270rows},
    {1400, Dialog1400rows},
};
// The extern is needed despite the initialiser: without it, or an earlier extern declaration, the
// const object would be invisible to other source files at link time.
extern const Dlogtables kFacetmosaicdialogtags{kFacetmosaicdialogtagsrows};

}  // namespace helptags
