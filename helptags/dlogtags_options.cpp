// The help texts of dialog items: the STS, SAM, general, batch-conversion and Finder-comment options.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

constexpr Dlogtagrow Dialog1750rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {5, 5, "Automatically loads any STS data associated with an SPM image", ""},
    {6, 6, "Displays the second image that exists in Omicron STM files that have associated STS data", "Dimmed if STS data are ignored or 'Omicron' is not selected in the SPM Options dialog box"},
    {7, 7, "Opens the STS display window automatically if STS data exists", "If not selected, the STS display window can be opened from the SPM/Spectroscopy menu"},
    {8, 8, "Automatically sets the minimum and maximum current of the STS display axes", ""},
    {9, 9, "Displays the STS data as I versus V", ""},
    {10, 10, "Displays the STS data as dI/dV versus V", ""},
    {11, 11, "Type here the minimum value of I for the STS display axes", "Dimmed if the minimum and maximum values are set automatically"},
    {12, 12, "Type here the maximum value of I for the STS display axes", "Dimmed if the minimum and maximum values are set automatically"},
    {16, 16, "Smooths the STS spectra", ""},
    {17, 17, "Shifts the STS spectra such that I=0 at V=0", ""},
    {25, 25, "Toggles help tags on and off", ""},
};
// Items 6 to 8 describe the choices of what to display, and item 11 applies to the three-image
// choice at item 7. The formula in items 7 and 8 gives the difference relative to the background:
// a pixel of 150 in PEAK and 100 in BGND yields (150-100)/100 = 0.5. The same formula is spelled
// out in both rows, so keep them in step.
constexpr Dlogtagrow Dialog1760rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {6, 6, "Displays only the SAM image selected", ""},
    {7, 7, "Displays the SAM images taken at the PEAK and BGND analyser energies and the difference image calculated from (PEAK-BGND)/BGND", "Opening either a PEAK or BGND image will produce the same display of three images"},
    {8, 8, "Loads the SAM images taken at the PEAK and BGND analyser energies and display only the difference image calculated from (PEAK-BGND)/BGND", "Opening either a PEAK or BGND image will produce the same RESULT image"},
    {9, 9, "Enhances the contrast of a SAM image after loading", ""},
    {10, 10, "Uses a red/gold LUT for all SAM images loaded", ""},
    {11, 11, "Converts PEAK, BGND and RESULT image windows into a stack after loading", "Dimmed if the option to display all three images is not selected"},
    {16, 16, "Toggles help tags on and off", ""},
};
constexpr Dlogtagrow Dialog1780rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {7, 7, "Mutes the startup splash sound when the application launches", ""},
    {8, 8, "Opens a new Session Log window automatically every time Orvane is launched", ""},
    {10, 10, "Executes 'Get Info' each time an image is selected", ""},
    {11, 11, "Updates the image caption each time an image is selected", ""},
    {13, 13, "Sets the comment of the file (as seen in the Finder) on saving an image", ""},
    {15, 15, "Select from this popup menu the resolution to use when setting the resolution tags of TIFF image files", "Select 'Actual Value' to use the spatial calibration of the image (pixels per cm) or select a preset resolution value in dots per inch (dpi)"},
    {17, 17, "Sets the foreground (pen/paintbrush) and background (eraser) colours of an image after loading", ""},
    {18, 18, "Sets the foreground (pen/paintbrush) and background (eraser) colours to black and white", "Dimmed if the 'Set Pen/Eraser To' checkbox is not checked"},
    {19, 19, "Sets the foreground (pen/paintbrush) and background (eraser) colours to white and black", "Dimmed if the 'Set Pen/Eraser To' checkbox is not checked"},
    {20, 20, "Sets the colour look-up table (LUT) to the default LUT saved in the preferences file", "To change the default LUT, save the preferences when the front window has the chosen LUT"},
    {21, 21, "Sets the xy spatial scale of the image to one of 8 preset values (the values can be edited through the Analyze menu)", ""},
    {22, 22, "Select one of the preset values (the values can be edited through the Analyze menu)", ""},
    {23, 23, "Gets the comment of the file from which the image was loaded (as seen in the Finder) and use this to set the comment of the image", ""},
    {24, 24, "Displays multi-sample images as consecutive slices in a stack rather than in separate windows", ""},
    {26, 26, "Uses the F1 to F4 function keys for macros rather than undo, cut, copy and paste", ""},
    {27, 27, "Suppresses the display of warning dialog boxes when executing macros", "Set this to avoid interruption of batch loading and processing macros"},
    {28, 28, "Applies automatic translation of files using QuickTime codecs when opening image files", "Set this to allow Orvane to load lossy format files such as gif, jpeg, png, etc."},
    {33, 33, "Toggles help tags on and off", ""},
};
// The source and the destination are described separately: items 7 to 9 pick the formats to load,
// items 11 and 12 the format to save. Item 7 quotes the label of item 11 as the reason for its
// dimming, so the two must be renamed together. The name typed at item 16 belongs to the choice at
// item 15. Item 18 refers to the button below it, which is item 23, so its wording depends on the
// dialog's layout.
constexpr Dlogtagrow Dialog1810rows[] = {
    {1, 1, "Converts the formats of the files in the selected folder", ""},
    {2, 2, "Closes the dialog box without doing any conversion", ""},
    {7, 7, "Loads PICT images from the selected folder", "Dimmed if 'Save As PICT' has been selected as it makes no sense to load these images"},
    {8, 8, "Loads TIFF images from the selected folder", ""},
    {9, 9, "Loads ORV images from the selected folder", ""},
    {11, 11, "Saves images in PICT format (or PICS format for stacks)", ""},
    {12, 12, "Saves images in TIFF format", "The saved images will have the file type appended to their filenames"},
    {14, 14, "Saves the images in the same folder as the original images", ""},
    {15, 15, "Saves the images in a new folder created in the folder from which the original images will be loaded", ""},
    {16, 16, "Type here the name of the new folder in which to save the images", ""},
    {18, 18, "The folder from which the images will be loaded", "To select or change the folder, click the button below"},
    {23, 23, "Selects or changes the folder from which the images will be loaded", ""},
    {24, 24, "Toggles help tags on and off", ""},
};
// The row {7, 11, ...} covers a range: installrows calls Setdlogitemhelptag for items 7, 8, 9, 10
// and 11 with the same text, which suits five pop-up menus of one kind. Inserting a dialog item
// inside that run means widening the range and shifting the numbers of the rows after it. Items 18
// and 19 also share a text but are written as two rows; an edit to one should be made to the
// other. The "<< none >>" in row 27 quotes what the dialog displays and has to match it.
constexpr Dlogtagrow Dialog2750rows[] = {
    {1, 1, "Sets the Finder comment of the file", ""},
    {2, 2, "Closes the dialog box without setting the Finder comment", ""},
    {7, 11, "Construct a comment by selecting image parameters from this popup menu", ""},
    {15, 15, "Type here the character(s) to be used to separate the various elements of the comment", ""},
    {18, 18, "Type here a comment that will be the same for all images", ""},
    {19, 19, "Type here a comment that will be the same for all images", ""},
    {21, 21, "The comment that will be seen in the Finder", "If an image was not selected when this dialog box was displayed, then this will show an example to illustrate the structure of the comment"},
    {23, 23, "Resets all of the settings of this dialog box to null values", ""},
    {24, 24, "Sets the Finder comments of all files in the same folder as the file of the selected image", ""},
    {27, 27, "The file whose comment will be set", "A display of << none >> indicates that an image was not selected when this dialog box was displayed"},
    {28, 28, "The folder in which the above file is found", ""},
    {29, 29, "Toggles help tags on and off", ""},
};

// The numbers are the dialog IDs passed to Setupdloghelptags. A dialog whose ID is missing from
// the lists simply opens without tags, with no message, so a mistyped ID shows up only as absent
// help.
constexpr Dlogtable kOptiondialogtagsrows[] = {
    {1750, Dialog1750rows},
    {1760, Dialog1760rows},
    {1780, Dialog1780rows},
    {1810, Dialog1810rows},
    {2750, Dialog2750rows},
};
// This wraps the whole array, so a further dialog needs just a line above; the list of groups in
// helptags.cpp already includes this group. A new group, by contrast, has to be added to that list
// as well.
extern const Dlogtables kOptiondialogtags{kOptiondialogtagsrows};

}  // namespace helptags
