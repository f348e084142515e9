// The help tags of the Analyze menu and its submenus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Pairs each Analyze item with its texts purely by position, counted from 1, so a command inserted
// into the menu shifts every later row's numbers and the start-up test's reference list with them.
// Items 8, 17, 20 and 23 have no row and so get no tag from here. Rows must not overlap: a second
// tag set on an item replaces the first. The en dashes and degree signs are several bytes each in
// this UTF-8 source but one each in Mac Roman; a character that Mac Roman lacks could not be
// carried over.
constexpr Menutagrow Analyzemenurows[] = {
    {1, 1, "Computes the areas, intensities, perimeters, etc, of the current selection", "Results are displayed in both the Info and Results windows"},
    {2, 2, "Finds, counts and measures (dark) objects in the current selection", "The objects must be dark objects on a light background"},
    {3, 3, "Displays the contents of the measurement results table", "Use the 'Export' command to save the table to a text file"},
    {4, 4, "Plots the distribution of gray values in the current selection", "Use the 'Export' command to save the histogram values to a text file"},
    {5, 5, "Plots the gray values along the current line or rectangular selection", ""},
    {6, 6, "Generates a 3d plot of the current rectangular selection using density or intensity as the Z value", "Press the option key to bypass the dialog box"},
    {7, 7, "Displays a dialog box for specifying which measurements are recorded and displayed by the 'Measure' and 'Analyze Particles' commands", ""},
    {9, 9, "Calibrates distances within an image – spatially calibrated images have a black diamond in the title bar (see 'Preferences')", "Shortcut: Double-click on the line selection tool"},
    {10, 10, "Sets the spatial calibration of an image to one of eight preset values", "Press the option key to save the current calibration as one of the preset values and the shift key to clear one of the preset values"},
    {11, 11, "Allows you to calibrate the image to a set of density standards – density calibrated images have a white diamond in the title bar (see 'Preferences')", ""},
    {12, 12, "Repeats a specified measurement", ""},
    {13, 13, "Allows you to delete a specified measurement", ""},
    {14, 14, "Sets the measurement counter to zero", ""},
    {15, 15, "Returns the previous selection", "This can be used to copy selections between windows"},
    {16, 16, "Labels (with the current measurement count) and outlines (always in white) the current selection", ""},
    {18, 18, "Calculates the local gradient at each pixel of the image and creates a stack of two images representing the magnitude and direction of the gradient", "The first image displays the magnitude of the gradient (0°-90°) and the second the uphill direction (0°-360°) relative to a chosen cardinal point"},
    {19, 19, "Creates a 2d histogram of the x and y gradients of the pixels in a rectangular region of interest (ROI)", "Press the option key to bypass the dialog box"},
    {21, 21, "Creates a profile plot which is the average of 360 line profiles obtained from line selections arranged radially from the centre of the image", "Press the option key to define the centre about which the distribution is calculated"},
    {22, 22, "Creates a profile plot in which each data point is the average of the data points for a line selection arranged radially from the centre of the image", "Press the option key to define the centre about which the distribution is calculated"},
    {24, 24, "Image analysis and processing routines that are specific to users' specialist requirements", ""},
};
// The span takes its length from the array, 20 rows here, so a row can be added without touching a
// count. It only points at the rows and doesn't own them, which is sound because the array has
// static storage and lasts as long as the program.
extern const Menutags kAnalyzemenutags{Analyzemenurows};

// One row serves all eight items: first 1 and last 8 give 8 - 1 + 1 = 8 tags with identical texts.
// The numbered field is left out and defaults to false, so no item number is added to the text.
// The range has to agree with the menu's preset items, and the tag of Analyze item 10 also speaks
// of eight values.
constexpr Menutagrow Presetmenurows[] = {
    {1, 8, "Sets the spatial calibration of the current image to this preset value", "Press the option key to save the spatial calibration of the current image, or the shift key to clear this preset value"},
};
// A span of length 1, although it yields eight tags: its size counts rows, not menu items.
extern const Menutags kPresetmenutags{Presetmenurows};

// Covers items 1 to 10 without a gap. Items 9 and 10 share their second text but still need a row
// each, because a row from 9 to 10 would give both the same main text as well. Where the second
// text is empty, as for item 3, the longer form shows the main text again.
constexpr Menutagrow Specialistmenurows[] = {
    {1, 1, "Creates a plot of the correlation between the intensities of pixels in the first image in a stack and those in the second", ""},
    {2, 2, "Calculates using Hough transforms the numbers of circles in an image with radii in a specified range", "If the current image is a Hough transform then this menu item recalculates the distribution"},
    {3, 3, "Calculates the length of strands of DNA molecules in SFM images", ""},
    {4, 4, "Finds and displays sites of local 5-fold or 10-fold symmetry", "The results are stored and displayed in the Results window"},
    {5, 5, "Displays the selected curvilinear object as it would appear if it was straightened out", "The object can be selected using a straight, freehand or segmented line"},
    {6, 6, "Displays the karyotype of the chromosomes in the image, straightened and ordered by length", "The results are stored and displayed in the Results window"},
    {7, 7, "Calculates a coefficient that quantifies the non-linearity, or entanglement, of features such as carbon nanotubes", "0 = randomly entangled network, 1= linear array of features"},
    {8, 8, "Calculates the relative areas of two phases (with different grey values) in images of mineral grains", ""},
    {9, 9, "Performs c-axis orientational analysis on a set of polarised light images acquired at different rotation angles", "Effective use of these routines requires some background information."},
    {10, 10, "Analyses particulate matter or parasites in images of cells acquired with a light microscope", "Effective use of these routines requires some background information."},
};
// The rows' array is constexpr and therefore private to this file; this span, declared in the
// header, is how other files reach it.
extern const Menutags kSpecialistmenutags{Specialistmenurows};

}  // namespace helptags
