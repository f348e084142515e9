// The help texts of dialog items: the undo options, the preferences hub and the window options.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// The rule for the OK button is stated in rows 1, 12 and 14: the memory available must exceed the
// memory required by at least 3 Mb. With 4 Mb required, for example, 7 Mb must be available. If
// that margin changes, all three texts must change together. The dash in row 7 is not ASCII: it
// takes three bytes in UTF-8 and becomes one Mac Roman character when installrows converts the
// text.
constexpr Dlogtagrow Dialog6100rows[] = {
    {1, 1, "Sets the undo buffer size and number of undos to the values you have chosen", "Dimmed if the memory required for these values exceeds the memory available (note that 3 Mb of memory must be left free for image windows)"},
    {2, 2, "Closes the dialog box without changing the undo buffer size or number of undos", ""},
    {7, 7, "Type here the size of the undo buffer – this should be equal to the largest image size (in Kb) that you are likely to need", "Note that the larger the size of this buffer, the less free memory will be available for image windows"},
    {10, 10, "Type here the number of levels of undo required", "This should be equal to the maximum number of consecutive undos that you are likely to need"},
    {12, 12, "The amount of memory required to implement multiple undos with the values specified above", "If this would leave less than 3 Mb of free memory, then the OK button will be dimmed"},
    {14, 14, "The amount of memory available to implement multiple undos", "If this is not at least 3 Mb more than the memory required with the values specified above, then the OK button will be dimmed"},
    {17, 17, "Suppresses more than one warning that an image size has exceeded the undo buffer size", "To display a warning that an image size has exceeded the undo buffer size each time that it occurs, deselect this check box"},
    {18, 18, "Toggles help tags on and off", ""},
};
// This dialog gathers the ways into the other preference dialogs, and most rows quote the menu and
// command that lead to the same place. Those quotations are plain text with no link to the menus,
// so renaming or moving a command means searching for it here. Items 1 and 2 have the same text
// because both are described as merely closing the dialog. Items 6 and 23 are opposites: the first
// replaces the current settings with those in the preferences file, the second writes the current
// settings to it. Row 9 refers to a button by its position, which ties it to the layout.
constexpr Dlogtagrow Dialog7000rows[] = {
    {1, 1, "Closes the dialog box", ""},
    {2, 2, "Closes the dialog box", ""},
    {6, 6, "Resets all the preferences for Orvane by reading the ORV Preferences file", "This has the same effect as quitting Orvane and relaunching the application"},
    {7, 7, "Sets preferences for 3d plots", "This is equivalent to selecting '3d Plot...' from the 'SPM' menu"},
    {8, 8, "Sets preferences for batch conversion of files", "This is equivalent to selecting 'Batch Conversion...' from the 'Files' submenu of the 'SPM' menu"},
    {9, 9, "Sets preferences for using image parameters to construct Finder comments", "Comments can be read from and saved to the Finder automatically using checkboxes in 'ORV Options...' (click on the 'ORV' button to the right)"},
    {10, 10, "Sets preferences for exporting data files", "This is equivalent to selecting 'Export...' from the 'File' menu with the option key pressed"},
    {11, 11, "Sets general preferences for Orvane", "This is equivalent to selecting 'Preferences...' from the 'Options' menu"},
    {12, 12, "Sets preferences for importing image files", "This is equivalent to selecting the 'Set...' button from the 'Import...' dialog box"},
    {13, 13, "Sets look-up table preferences", "This is equivalent to selecting 'LUT Options...' from the 'Options' menu"},
    {14, 14, "Sets measurement preferences", "This is equivalent to selecting 'Options...' from the 'Analyze' menu"},
    {15, 15, "Sets preferences for particle analysis", "This is equivalent to selecting 'Analyze Particles...' from the 'Analyze' menu"},
    {16, 16, "Sets printing preferences", "This is equivalent to selecting 'Page Setup...' from the 'File' menu with the option key pressed"},
    {17, 17, "Sets profile plot preferences", "This is equivalent to selecting 'Profile Plot Options...' from the 'Options' menu"},
    {18, 18, "Sets preferences for loading and displaying SAM images", "This is equivalent to selecting 'SAM Options...' from the 'SEM' menu"},
    {19, 19, "Sets preferences for loading and displaying SEM images", "This is equivalent to selecting 'SEM Options...' from the 'SEM' menu"},
    {20, 20, "Sets preferences for loading and displaying SPM images", "This is equivalent to selecting 'SPM Options...' from the 'SPM' menu"},
    {21, 21, "Sets preferences for loading and displaying STS data", "This is equivalent to selecting 'STS Options...' from the 'Spectroscopy' submenu of the 'SPM' menu"},
    {22, 22, "Sets preferences for loading and displaying ORV images", "This is equivalent to selecting 'ORV Options...' from the 'SPM' menu"},
    {23, 23, "Saves the current settings to the ORV Preferences file", "This is equivalent to selecting 'Record Preferences' from the 'File' menu"},
    {24, 24, "Toggles help tags on and off", ""},
};
// Items 13 to 16 reduce the window and items 17 to 20 enlarge it: a window 400 pixels wide becomes
// 100 at 25% and 600 at 150%. The limits at items 9 and 11 belong to these two directions, the
// first being the smallest image that is reduced and the second the largest that is enlarged. The
// eight percentage rows repeat the label 'Resize' in their second text, so renaming that checkbox
// touches them all. Items 25 and 27 are two border fields with one shared wording.
constexpr Dlogtagrow Dialog8000rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {7, 7, "Resizes ORV image windows after loading", ""},
    {9, 9, "Type here the minimum size of image that will be reduced in size", ""},
    {11, 11, "Type here the maximum size of image that will be increased in size", ""},
    {13, 13, "Resizes the image window to 20% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {14, 14, "Resizes the image window to 25% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {15, 15, "Resizes the image window to 33% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {16, 16, "Resizes the image window to 50% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {17, 17, "Resizes the image window to 150% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {18, 18, "Resizes the image window to 200% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {19, 19, "Resizes the image window to 300% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {20, 20, "Resizes the image window to 400% of its original size after loading", "Dimmed if the 'Resize' checkbox is not checked"},
    {25, 25, "Type here the size of the border to be kept clear of image windows", "This can be used to avoid image windows overlapping the dock"},
    {27, 27, "Type here the size of the border to be kept clear of image windows", "This can be used to avoid image windows overlapping the dock"},
    {33, 33, "Resets the sizes of the borders to default values suitable for use with the OS X dock", ""},
    {34, 34, "Toggles help tags on and off", ""},
};

// Adding a dialog takes two steps: its table of rows above, then a line here with its ID. Without
// the second step tableOf returns null for that ID and Setupdloghelptags leaves before setting a
// tag. The order of the lines does not matter as long as the IDs differ.
constexpr Dlogtable kSettingsdialogtagsrows[] = {
    {6100, Dialog6100rows},
    {7000, Dialog7000rows},
    {8000, Dialog8000rows},
};
// The object has to be extern because kDialoggroups, in another source file, is built from it. The
// arrays behind it are constants at namespace scope and last as long as the program, so pointers
// to their rows stay good.
extern const Dlogtables kSettingsdialogtags{kSettingsdialogtagsrows};

}  // namespace helptags
