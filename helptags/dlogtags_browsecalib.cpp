// The help texts of dialog items: the two browse options and the xy, z and hand-set z calibrations.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Items 3 to 5 show the measured a, b and angle, and items 6 to 8 take the known values in the
// same order, so item n pairs with item n + 3. Items 9 and 10 allow a vector to be drawn over
// several cells: one spanning five unit cells along a needs 5 in item 9.
constexpr Dlogtagrow Dialog2070rows[] = {
    {1, 1, "Recalibrates the xy spatial scale of the image according to the values you have chosen", ""},
    {2, 2, "Closes the dialog box without recalibrating the xy spatial scale of the image", ""},
    {3, 3, "The length of lattice vector a determined from the current spatial scale of the image", ""},
    {4, 4, "The length of lattice vector b determined from the current spatial scale of the image", ""},
    {5, 5, "The angle between lattice vectors a and b determined from the current spatial scale of the image", ""},
    {6, 6, "Type here the known magnitude of the actual lattice vector corresponding to vector a", ""},
    {7, 7, "Type here the known magnitude of the actual lattice vector corresponding to vector b", ""},
    {8, 8, "Type here the known angle between lattice vectors a and b", ""},
    {9, 9, "Type here the number of unit cells that make up the length of vector a as drawn on the image", ""},
    {10, 10, "Type here the number of unit cells that make up the length of vector b as drawn on the image", ""},
    {18, 18, "Saves the calibration data to a file in the Preferences folder so that other images can be spatially calibrated", "Select this option only if you are sure that you want to overwrite any existing calibration data files"},
    {21, 21, "Toggles help tags on and off", ""},
};
// The size in items 8 to 11 applies to the longer side: a 400 by 200 image shown at 128 becomes
// 128 by 64. These rows share a second text but not a first, so they can't be joined into a range.
// Items 15 and 16 set the window in pixels, 17 and 18 in images, and each pair updates the other;
// their "above" and "below" depend on the dialog's layout. The folder is chosen with item 3 and
// shown in item 33.
constexpr Dlogtagrow Dialog2300rows[] = {
    {1, 1, "Browses the ORV images in the selected folder", ""},
    {2, 2, "Closes the dialog box without browsing the ORV images", ""},
    {3, 3, "Selects or changes the folder from which the ORV images will be loaded", ""},
    {8, 8, "Displays images at a size of 64 pixels", "If not square, the largest dimension of the image will be scaled to this size"},
    {9, 9, "Displays images at a size of 128 pixels", "If not square, the largest dimension of the image will be scaled to this size"},
    {10, 10, "Displays images at a size of 256 pixels", "If not square, the largest dimension of the image will be scaled to this size"},
    {11, 11, "Displays images at a size of 512 pixels", "If not square, the largest dimension of the image will be scaled to this size"},
    {13, 13, "Selects automatically the maximum size of Browse window that will fit on the screen", "The size will be chosen to fit an integer number of images of the size selected"},
    {14, 14, "Click here to specify the size of Browse window", "The size can be specified either in pixels or in terms of the number of images to display"},
    {15, 15, "Type here the width in pixels of the Browse window", "The number of images that will fit in this number of pixels is shown below"},
    {16, 16, "Type here the height in pixels of the Browse window", "The number of images that will fit in this number of pixels is shown below"},
    {17, 17, "Type here the number of images to display horizontally in the Browse window", "The corresponding size in pixels of the Browse window will be shown above"},
    {18, 18, "Type here the number of images to display vertically in the Browse window", "The corresponding size in pixels of the Browse window will be shown above"},
    {24, 24, "Label each image with its filename", ""},
    {25, 25, "Label each image with its comment", "The structure of the comment can be set from the 'Comment' item in 'ORV Preferences'"},
    {26, 26, "Label each image in the top left corner of the image", ""},
    {27, 27, "Label each image below the image", "This will require a slightly larger window for a given number and size of images"},
    {29, 29, "Skips some of the images in the folder specified", ""},
    {30, 30, "Type here the number of images to be skipped", ""},
    {31, 31, "Prints all images displayed in the browse window", "When each window is full it will be printed and the browsing will continue until all images have been displayed"},
    {33, 33, "The folder from which the ORV images will be loaded", "To select or change the folder, click the button below"},
    {39, 39, "Toggles help tags on and off", ""},
};
// The dash in item 8 is not ASCII: it takes three bytes in UTF-8 and one in Mac Roman, so this
// file must stay saved as UTF-8. The printing option, item 21, comes after the help toggle, item
// 18; its two texts equal those of item 31 in table 2300 and should change together with them.
constexpr Dlogtagrow Dialog2500rows[] = {
    {1, 1, "Browses the Omicron STM images in the selected folder", ""},
    {2, 2, "Close the dialog box without browsing the STM images", ""},
    {3, 3, "Selects or changes the folder from which the STM images will be loaded", ""},
    {4, 4, "Type here the first Omicron STM file number", ""},
    {5, 5, "Type here the last Omicron STM file number", ""},
    {6, 6, "Selects a browse window of the default size", ""},
    {7, 7, "Selects a browse window as large as your monitor will allow", ""},
    {8, 8, "Selects a very large browse window –  the window will be displayed reduced in size during browsing", ""},
    {15, 15, "The folder from which the STM images will be loaded", ""},
    {18, 18, "Toggles help tags on and off", ""},
    {21, 21, "Prints all images displayed in the browse window", "When each window is full it will be printed and the browsing will continue until all images have been displayed"},
};
// The first row covers a range: items 5 to 14 are ten step-height check boxes that share one text.
// Item 15 averages the checked ones, so with heights 2 and 4 checked and the other eight clear the
// mean is 3. Item 19 is the button for the value box of item 16, and item 20 that for item 17;
// "left" and "right" in their texts rely on the boxes standing to the right of the buttons.
constexpr Dlogtagrow Dialog2800rows[] = {
    {1, 1, "Recalibrates the z scale of the image according to the values you have chosen", ""},
    {2, 2, "Closes the dialog box without recalibrating the z scale of the image", ""},
    {5, 14, "Click here to include this measurement of step height in the calculation of the mean", ""},
    {15, 15, "The mean value of all the above step height measurements that have been checked", ""},
    {16, 16, "To use the known bulk lattice constant normal to the surface, click the button to the left and type the value here", ""},
    {17, 17, "To use the known ratio of measured to actual lattice constant normal to the surface (from a previous z recalibration), click the button to the left and type the ratio here", ""},
    {19, 19, "To use the known bulk lattice constant normal to the surface, click this button and then type the value in the box on the right", ""},
    {20, 20, "To use the known ratio of actual to measured lattice constant normal to the surface (from a previous z recalibration), click this button and then type the ratio in the box on the right", ""},
    {22, 22, "Toggles help tags on and off", ""},
};
// Items 12 and 13 shift both ends by the same amount, so the span from black to white is kept.
// With black at 5 and white at 25, item 12 gives 0 and 20, while item 13 gives -20 and 0. The
// units in item 11 apply to both values.
constexpr Dlogtagrow Dialog2900rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {9, 9, "Type here the Z value corresponding to black pixels", ""},
    {10, 10, "Type here the Z value corresponding to white pixels", ""},
    {11, 11, "Type here the units for the Z values entered above", ""},
    {12, 12, "Sets to zero the Z value corresponding to black pixels", "The Z value corresponding to white pixels will changed by the same amount to preserve the Z calibration"},
    {13, 13, "Sets to zero the Z value corresponding to white pixels", "The Z value corresponding to black pixels will changed by the same amount to preserve the Z calibration"},
    {15, 15, "Toggles help tags on and off", ""},
};

// The entries hold views of the row arrays, so the arrays must be defined above this point. Their
// lengths differ, from 8 rows in table 2900 to 22 in table 2300, and each span carries its own, so
// no end marker row is needed.
constexpr Dlogtable kBrowsecalibdialogtagsrows[] = {
    {2070, Dialog2070rows},
    {2300, Dialog2300rows},
    {2500, Dialog2500rows},
    {2800, Dialog2800rows},
    {2900, Dialog2900rows},
};
// Including the header matters here: its declaration has to agree with this definition in type and
// namespace, so a mismatch in type shows up when this file is compiled. Renaming the span means
// changing both places and the code that uses it.
extern const Dlogtables kBrowsecalibdialogtags{kBrowsecalibdialogtagsrows};

}  // namespace helptags
