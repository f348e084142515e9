// The help texts of dialog items: the polarisation module's dialogs (the pop-up menus of the image order
// are set by the installer).
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// The first two numbers of a row are the first and last dialog item it tags, both included; here
// they are equal, so a row tags one item. They are positions in the dialog's item list, so a
// change in the order of the dialog's items needs the same change here. Items without a row, such
// as 3 to 6, get no tag from this table, and a number beyond the dialog's item count is passed
// over without a message.
constexpr Dlogtagrow Dialog8500rows[] = {
    {1, 1, "Sets the preferences for loading a stack of images in preparation for KVP analysis", ""},
    {2, 2, "Closes the dialog box without setting the preferences", ""},
    {7, 7, "Select or change the file containing a stack of raw images", ""},
    {11, 11, "Select or change the folder into which the KVP stack will be saved", ""},
    {12, 12, "Save the KVP stack into the same folder as the stack of raw images", ""},
    {15, 15, "Set preferences for input file suffix and image ordering", ""},
    {16, 16, "Set preferences for camera and image calibration", ""},
    {17, 17, "Set preferences for the output KVP stack", ""},
};
// This dialog is installed in two parts: Setupdloghelptags stops at the first row whose item is 13
// or higher, tags the pop-up menus, then goes on. With these rows that means 1 and 2 first and 21
// to 32 last, which relies on the two buttons standing at the top of the table. Items 26 to 29
// share one text in four rows; a single row {26, 29, ...} would set the same tags, since a row
// covers its whole range.
constexpr Dlogtagrow Dialog8520rows[] = {
    {1, 1, "Sets the preferences for loading a stack of images", ""},
    {2, 2, "Closes the dialog box without setting the preferences", ""},
    {21, 21, "Type the angle increment between each of the rotation images in the input stack - the number of rotation images will be calculated", ""},
    {24, 24, "Type the number of rotation images in the input stack - the rotation angle will be calculated", ""},
    {26, 26, "Select the orientation of the tilt images in the input stack - pick 2 out of 4", ""},
    {27, 27, "Select the orientation of the tilt images in the input stack - pick 2 out of 4", ""},
    {28, 28, "Select the orientation of the tilt images in the input stack - pick 2 out of 4", ""},
    {29, 29, "Select the orientation of the tilt images in the input stack - pick 2 out of 4", ""},
    {32, 32, "Type the number of images in the input stack that correspond to each tilt", ""},
};
// Items 7 and 8 use the same wording as items 25 and 26 of dialog 8510, though the look-up table
// here calibrates the camera and the one there gives the inclination dependence of intensity. A
// change to the described file layout of 256 values in one column has to be weighed for both
// tables.
constexpr Dlogtagrow Dialog8530rows[] = {
    {1, 1, "Sets the preferences for calibrating images in preparation for KVP analysis", ""},
    {2, 2, "Closes the dialog box without setting the preferences", ""},
    {6, 6, "Load and apply a camera calibration look-up table to all polarisation images", ""},
    {7, 7, "Select or change the text file containing the LUT values (256 values in a single column)", ""},
    {8, 8, "Show the LUT values as a histogram in the Log file", ""},
    {12, 12, "Type the spatial scale of the polarisation images in the input stack", ""},
};
// Two kinds of suffix are described here: items 10 to 12 name saved files, while items 18 to 21
// label images within a stack. The wording keeps them apart, so keep "file suffix" and "stack
// suffix" distinct when editing.
constexpr Dlogtagrow Dialog8540rows[] = {
    {1, 1, "Sets the preferences for the output image stack after KVP analysis", ""},
    {2, 2, "Closes the dialog box without setting the preferences", ""},
    {10, 10, "The file suffix to be used when saving the prestack", ""},
    {11, 11, "The file suffix to be used when saving the KVP stack", ""},
    {12, 12, "The file suffix to be used when saving the Log file", ""},
    {18, 18, "The label (stack suffix) to be used with the azimuth image", ""},
    {19, 19, "The label (stack suffix) to be used with the inclination image", ""},
    {20, 20, "The label (stack suffix) to be used with the fit error image", ""},
    {21, 21, "The label (stack suffix) to be used with the defect image", ""},
    {22, 22, "Select to be given the opportunity to enter a comment when saving stacks", ""},
};
// Row 20 stands before row 19; this affects just the order of the calls, because a row carries its
// own item number. The degree sign takes two bytes in UTF-8 and one in Mac Roman, and installrows
// converts the text before it becomes a Str255, so this source must stay in UTF-8. Items 17 and 18
// describe the two answers to a tie: with intensities of 120 and 120, one flips the inclination
// and the other leaves it.
constexpr Dlogtagrow Dialog8510rows[] = {
    {1, 1, "Creates a (KVP) stack of azimuth and inclination images", ""},
    {2, 2, "Closes the dialog box without creating a (KVP) stack of azimuth and inclination images", ""},
    {7, 7, "Select for minerals with positive optical activity (such as quartz)", ""},
    {8, 8, "Select for minerals with negative optical activity (such as calcite)", ""},
    {10, 10, "Select if you want to set the inclination limits by manual inspection of the inclination histogram", ""},
    {11, 11, "Select if you want the inclination limits to be set automatically", ""},
    {12, 12, "Sets the inclination limits such that 1% of all image pixels lie outside the limits", ""},
    {13, 13, "Sets the inclination limits such that 2% of all image pixels lie outside the limits", ""},
    {14, 14, "Sets the inclination limits such that 5% of all image pixels lie outside the limits", ""},
    {17, 17, "When comparing the pixel intensities in a tilt image with those in the rotation 180° image, flip the inclination if the intensities are equal", ""},
    {18, 18, "When comparing the pixel intensities in a tilt image with those in the rotation 180° image, do not flip the inclination if the intensities are equal", ""},
    {20, 20, "Smooth the tilt images and the rotation 180° image before doing the tilt analysis", ""},
    {19, 19, "When comparing pixel intensities, normalise each pixel value to the mean pixel value in the image", ""},
    {22, 22, "Process the binary Tilt Index image (black = apply inclination flip to this pixel, white = don't) before applying the inclination flip", ""},
    {24, 24, "Load a look-up table specifying the inclination dependence of intensity (nominally sin-squared)", ""},
    {25, 25, "Select or change the text file containing the LUT values (256 values in a single column)", ""},
    {26, 26, "Show the LUT values as a histogram in the Log file", ""},
    {29, 29, "Load a look-up table specifying the colours to use when displaying orientation images", ""},
    {30, 30, "Select or change the text file containing the LUT values (181 x 181 values)", ""},
    {34, 34, "Save all these options as the default options", ""},
};
// Items 6 and 8 go with the thresholds at 7 and 9: the threshold turns the error or defect image
// into a mask, and the checkbox lets that mask into the active mask. Items 10 and 11 pair in the
// same way, but with a mask chosen by the user in place of a threshold.
constexpr Dlogtagrow Dialog8550rows[] = {
    {1, 1, "Sets the preferences for using masks in KVP analysis", ""},
    {2, 2, "Closes the dialog box without setting the preferences", ""},
    {6, 6, "Select to include the error mask when creating/updating the active mask", ""},
    {7, 7, "Select to set the threshold to be applied to the error image to create the error mask", ""},
    {8, 8, "Select to include the defect mask when creating/updating the active mask", ""},
    {9, 9, "Select to set the threshold to be applied to the defect image to create the defect mask", ""},
    {10, 10, "Select to include a user mask when creating/updating the active mask", ""},
    {11, 11, "Select the user mask to use when creating/updating the active mask", ""},
};

// Setupdloghelptags finds a dialog's rows through this list, so a new table has no effect until it
// is entered here with its dialog's ID. The search goes by ID, so 8510 may stand after 8540. An ID
// must not occur in another group as well, because the first match ends the search.
constexpr Dlogtable kKestradialogtagsrows[] = {
    {8500, Dialog8500rows},
    {8520, Dialog8520rows},
    {8530, Dialog8530rows},
    {8540, Dialog8540rows},
    {8510, Dialog8510rows},
    {8550, Dialog8550rows},
};
// A const at namespace scope is private to its source file in C++ unless it is declared extern;
// the keyword lets the list of groups in helptags.cpp refer to this table.
extern const Dlogtables kKestradialogtags{kKestradialogtagsrows};

// These rows use the dialog row type, but their numbers are items of a pop-up menu, not of dialog
// 8520. The installer reads just the first number, so a row spanning several items would tag one
// of them; give a new menu item its own row. The fields mentioned in rows 4 and 5 as standing to
// the right are described by items 21, 24 and 32 of that dialog.
constexpr Dlogtagrow Kestraseqmenurows[] = {
    {1, 1, "Circular Polariser", ""},
    {2, 2, "No Polariser", ""},
    {3, 3, "Flat Field (Background)", ""},
    {4, 4, "Rotation Images - specify either the angle increment or total number of images to the right of this menu", ""},
    {5, 5, "Tilt Images - specify the number of tilts (2 or 4) and the number of images per tilt to the right of this menu", ""},
};
// The span refers to the array above without copying it and takes its length from it, so an added
// row is picked up without a count to update.
extern const std::span<const Dlogtagrow> kKestraseqmenutags{Kestraseqmenurows};

}  // namespace helptags
