// The help tags of the Apple, File and Edit menus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Holds the tag texts of three menus as constant data, with no logic beyond building the table
// objects. A row starts with a first and a last item number, equal when the row serves one item,
// followed by a main text and a further one for shortcuts, modifier keys and hints. The arrays
// stay private to this file; each is wrapped in an exported object that other files can link to.
// The item number alone ties a text to its menu item, so moving an item in a menu means
// renumbering its row here.
constexpr Menutagrow Applemenurows[] = {
    {1, 1, "Displays information about Orvane", ""},
    {3, 3, "Displays a dialog box for setting many of the preferences used in Orvane", "Keyboard shortcut: cmd-option-O"},
};
// A const object at namespace scope has internal linkage by default, so extern on the definition
// is what makes it visible to other files. The array must be declared first. Its length comes from
// the initialiser, so adding a row needs no count changed.
extern const Menutags kApplemenutags{Applemenurows};

// Items 5, 10, 15 and 18 have no row, yet those positions still count: do not close the gaps, or
// Save at 7 would move onto its neighbour. The dash in row 2 is not ASCII and sits in a plain
// narrow literal, so the encoding of this file decides the bytes that are stored.
constexpr Menutagrow Filemenurows[] = {
    {1, 1, "Creates a new image or text window", ""},
    {2, 2, "Loads and displays an image, stack of images or text file", "Many different image file formats are supported – see Help pages"},
    {3, 3, "Displays thumbnails of all images in a folder. Press option to browse selected images. Press shift to open all browsed images as a stack.", "After browsing, double-clicking on an image will load that image into a separate window"},
    {4, 4, "Imports 8 and 16-bit TIFF images, custom image file formats or raw LUTs", "Use Import if the image file format is not supported by Orvane"},
    {6, 6, "Closes current image, text, plot or histogram window", "Press the option key to close all images, or the shift key to suppress the 'Save?' dialog"},
    {7, 7, "Saves current image or text file to disk", ""},
    {8, 8, "Saves current image (or selection) or text file to disk with a different name or file format", ""},
    {9, 9, "Exports pixel values of current image or measurements or plot values as text", ""},
    {11, 11, "Saves the current state of many Orvane program parameters", ""},
    {12, 12, "Reverts the current image to the most recently saved version", "For imported 16-bit images, this reloads and rescales the image data"},
    {13, 13, "Creates a new window displaying a copy of the current image or selection", ""},
    {14, 14, "Creates a new window containing information about the current image", ""},
    {16, 16, "", ""},
    {17, 17, "", ""},
    {19, 19, "Allows you to specify scaling, orientation and other printing options", ""},
    {20, 20, "Prints the current image or text, plot, histogram or measurements window", ""},
};
extern const Menutags kFilemenutags{Filemenurows};

// The numbering skips 3, 8, 13, 18 and 23. Row 9 has to serve an item with two roles, filling a
// selection in an image window and searching in a text window, so its second text covers the other
// role. Row 10 states an inversion: an old value of 200 becomes 55, and a second pass gives 200
// again.
constexpr Menutagrow Editmenurows[] = {
    {1, 1, "Reverses the effect of the last editing or filtering operation", "Multiple levels of undo can be set by pressing the option key"},
    {2, 2, "Lists the operations that can be undone or redone – select the item labelled U (R) to Undo (Redo)", "Selecting other menu items carries out multiple undos or redos"},
    {4, 4, "Copies the contents of the current selection to the Clipboard and fills it with the current background colour", ""},
    {5, 5, "Copies image selection, Plot, LUT or Histogram to the Clipboard", "Can also copy measurements as text suitable to paste into another application"},
    {6, 6, "Pastes contents of Clipboard into current image", "Does image arithmetic if Paste Control window is open (see Windows Menu)"},
    {7, 7, "Erases the current selection to the current background colour", ""},
    {9, 9, "Fills the current selection with the current foreground colour", "If the front window is a text window, then this item becomes 'Find' or 'Find Again' for searching text"},
    {10, 10, "Replaces each pixel value in the selection with the new value = 255 - old value", ""},
    {11, 11, "Draws a line in the foreground colour around the current selection", ""},
    {12, 12, "Draws a grayscale ramp or colour bar in the current selection", ""},
    {14, 14, "Selects the entire image", ""},
    {15, 15, "Removes the current selection", ""},
    {16, 16, "Changes the selection from all pixels inside the current region of interest (ROI) to all pixels outside the ROI", ""},
    {17, 17, "Allows scaling and rotation of the image by specified amounts", ""},
    {19, 19, "Rotates image or selection 90° counter-clockwise", ""},
    {20, 20, "Rotates image or selection 90° clockwise", ""},
    {21, 21, "Exchanges pixels top for bottom", ""},
    {22, 22, "Exchanges pixels left for right", ""},
    {24, 24, "Resets image magnification to 100%", ""},
    {25, 25, "Displays the current image on the Clipboard", ""},
};
extern const Menutags kEditmenutags{Editmenurows};

}  // namespace helptags
