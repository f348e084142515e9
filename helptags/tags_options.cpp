// The help tags of the Options menu and its submenus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Supplies the tag texts of the Options menu and of four submenus as constant rows matched by item
// number. Rows 14, 16 and 17 describe propagating, saving and restoring as a whole, and the
// submenu tables below take over for the single choices. Unlike the main menu, three of the
// submenus use one row for a whole run of items, so a text there has to fit every item in its
// range. Row 19 repeats the preferences tag of the Apple menu word for word; change both together.
constexpr Menutagrow Optionsmenurows[] = {
    {1, 1, "Loads the default grayscale look-up table", "Do not use to convert 8-bit true colour images to grayscale – use the 'Convert to Grayscale' variation of the 'Apply LUT command'"},
    {2, 2, "", ""},
    {3, 3, "Allows you to set the number of entries in the LUT", "Allows you to vary the number of unique entries in the LUT, to reserve up to 6 entries in the LUT for specific colours, or to invert the LUT"},
    {5, 5, "", ""},
    {6, 6, "", ""},
    {7, 7, "", ""},
    {9, 9, "Displays a dialog box for setting various options", "Use 'Record Preferences' to save changes in the preferences file"},
    {10, 10, "Displays a dialog box for setting profile plotting options", "Shortcut: Double-click on profile plot tool"},
    {11, 11, "Scales image to fit in the window – the scale factor is shown in the window title bar", "Use the grow box to rescale and the zoom box to scale to fill the screen"},
    {12, 12, "Enables the thresholding mode – click and drag in the LUT window to adjust the threshold", "Shortcut: Double-click on stair step icon in the Map window"},
    {13, 13, "Enables the density slicing mode – click and drag in the LUT window to adjust the slice position and size", "Shortcut: Double-click on the LUT tool"},
    {14, 14, "Copies the current LUT, spatial calibration, density calibration or ROI selection to all open images", ""},
    {16, 16, "Saves the region of interest (ROI) so that it can be restored later to the same image or to other images", "To copy the current ROI to all open images, use 'Propagate / Region Of Interest' above"},
    {17, 17, "Restores the region of interest (ROI) to the current image", ""},
    {19, 19, "Displays a dialog box for setting many of the preferences used in Orvane", "Keyboard shortcut: cmd-option-O"},
    {20, 20, "Creates a text window that records image loading, processing, and saving operations and the corresponding window name", ""},
};
extern const Menutags kOptionsmenutags{Optionsmenurows};

// The range includes both ends, as rows such as 1 to 1 for a single item show, so this one row
// serves 28 colour tables. Its text names no table for that reason. Raise the upper number if the
// submenu grows, or item 29 falls outside the range.
constexpr Menutagrow Colortablesmenurows[] = {
    {1, 28, "Sets the colours of the current image according to the colour table indicated", ""},
};
extern const Menutags kColortablesmenutags{Colortablesmenurows};

constexpr Menutagrow Propagatemenurows[] = {
    {1, 1, "Copies current LUT to all open images", ""},
    {2, 2, "Copies current spatial calibration to all open images", ""},
    {3, 3, "Copies current density calibration to all open images", ""},
    {4, 4, "Copies the current region of interest (ROI) selection to all open images", "Note that the ROI is copied, not the image contained within that ROI"},
};
extern const Menutags kPropagatemenutags{Propagatemenurows};

// One row serves eight save slots. It alone sets the fifth value, and its text alone ends in a
// bare #; keep the two together when editing.
constexpr Menutagrow Saveroirows[] = {
    {1, 8, "Saves current region of interest (ROI) as ROI #", "To clear this ROI, press the option key and select the corresponding item from the 'Clear ROI' submenu", true},
};
extern const Menutags kSaveroitags{Saveroirows};

// The range 1 to 8 matches the save slots above, so slot 5 there is item 5 here; change both
// ranges together. The main text mentions clearing too, because the option key turns the same
// items into that command.
constexpr Menutagrow Restoreroirows[] = {
    {1, 8, "Restores saved region of interest (ROI) to current image or clears ROI", "To clear this ROI, press the option key and select the corresponding item from the 'Clear ROI' submenu"},
};
extern const Menutags kRestoreroitags{Restoreroirows};

}  // namespace helptags
