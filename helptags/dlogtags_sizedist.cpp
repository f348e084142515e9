// The help texts of dialog items: the size-distribution, its redo, and the quasicrystal-symmetry options.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Items 19 to 21 describe one series of radii: a minimum of 10, a maximum of 20 and an increment
// of 5 stand for 10, 15 and 20 pixels. The stack of item 34 has a transform for each such radius,
// so a finer increment means a larger stack. Items 7, 9, 10 and 11 say in their own text that they
// are not yet implemented; drop that remark from a row when its shape gains support.
constexpr Dlogtagrow Dialog1200rows[] = {
    {1, 1, "Calculates the size distribution using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without calculating the size distribution", ""},
    {7, 7, "Calculates the size distribution of lines in the image (not yet implemented)", ""},
    {8, 8, "Calculates the size distribution of circles in the image", ""},
    {9, 9, "Calculates the size distribution of ellipses in the image (not yet implemented)", ""},
    {10, 10, "Calculates the size distribution of user-defined shapes in the image (not yet implemented)", ""},
    {11, 11, "Calculates the size distribution in the image of shapes copied from the clipboard (not yet implemented)", ""},
    {13, 13, "Click here if the shapes to be counted are bright features on a dark background", ""},
    {14, 14, "Click here if the shapes to be counted are dark features on a bright background", ""},
    {19, 19, "Type here the minimum value (in pixels) of circle radius", ""},
    {20, 20, "Type here the maximum value (in pixels) of circle radius", ""},
    {21, 21, "Type here the increment (in pixels) of circle radius", ""},
    {26, 26, "Type here the line width (in pixels) of the shapes to be found", ""},
    {29, 29, "Type here the threshold value to be used when counting 'particles' in the Hough transform window", "A high value (>90%) will only count bright complete shapes and a low value (<50%) may count artefacts"},
    {31, 31, "Masks out from the original image the shapes found after each Hough transform", "This may reduce the chances of a shape being counted twice after successive transforms"},
    {33, 33, "Creates a plot of the size distribution", ""},
    {34, 34, "Creates a stack containing a Hough transform for each radius", ""},
    {35, 35, "Creates an image showing the distribution of shapes in the original image", ""},
    {36, 36, "Lists the results of the size distribution analysis in the Results window", ""},
    {37, 37, "Lists the xy coordinates of all the shapes found", ""},
    {38, 38, "Lists only the size distribution of the shapes found", ""},
    {44, 44, "Toggles help tags on and off", ""},
};
// Items 7 and 9 describe the same threshold on two scales, 1 to 254 as a pixel value and 1 to 99
// as a percentage of the shape's full perimeter. The ranges are plain text, so a change to the
// accepted values has to be carried over by hand.
constexpr Dlogtagrow Dialog1210rows[] = {
    {1, 1, "Recalculates the size distribution using the new Hough transform threshold set", ""},
    {2, 2, "Closes the dialog box without recalculating the size distribution", ""},
    {7, 7, "Type here the new threshold value (1-254) to be used when counting 'particles' in the Hough transform window", "The size distribution will be recalculated using this value"},
    {9, 9, "Type here the new threshold value (1-99% of the full perimeter of the shape) to be used when counting 'particles' in the Hough transform window", "The size distribution will be recalculated using this value"},
    {11, 11, "Sets the threshold to the value set in the Map window prior to selecting this menu item", ""},
    // The help button, tagged as the other dialogs' help buttons are.
    {99, 99, "Toggles help tags on and off", ""},
};
// Items 10 and 11 differ in what a circle stands for: a pentagonal ring is one circle under item
// 10 and five under item 11. Items 25 and 26 concern where the atoms are placed: equal spacing
// puts them 72 degrees apart in a ring of five and 36 degrees apart in a ring of ten, while the
// other choice keeps the positions at which they were found.
constexpr Dlogtagrow Dialog1250rows[] = {
    {1, 1, "Find sites of local quasicrystal symmetry using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without finding sites of local quasicrystal symmetry", ""},
    {7, 7, "Finds sites of local 5-fold symmetry", ""},
    {8, 8, "Finds sites of local 10-fold symmetry", ""},
    {10, 10, "Displays a simulated quasicrystal surface using circles to represent pentagonal/decagonal rings of atoms", ""},
    {11, 11, "Displays a simulated quasicrystal surface using circles to represent the atoms in pentagonal/decagonal rings", ""},
    {15, 15, "Type here the minimum value (in pixels) of the radii of pentagonal/decagonal rings to be found", ""},
    {16, 16, "Type here the maximum value (in pixels) of the radii of pentagonal/decagonal rings to be found", ""},
    {20, 20, "Type here the range (in pixels) over which averaging of pixel intensities is calculated", ""},
    {23, 23, "Type here the threshold value to be used in determining if a pentagonal/decagonal ring is found", "A high value (>80%) will only find high contrast rings of atoms and a low value (<20%) may produce artefacts"},
    {25, 25, "Displays atoms equally spaced along the circumference of pentagonal/decagonal rings", ""},
    {26, 26, "Displays atoms at the positions at which they were found", ""},
    {30, 30, "Toggles help tags on and off", ""},
};

// The ID in a line must belong to the dialog whose items the rows number. Pairing an ID with the
// wrong table still installs tags wherever the item numbers exist, so the mistake appears as
// misplaced help, not as an error.
constexpr Dlogtable kSizedistdialogtagsrows[] = {
    {1200, Dialog1200rows},
    {1210, Dialog1210rows},
    {1250, Dialog1250rows},
};
// This is the name under which helptags.cpp lists the group; the row tables themselves stay
// private to this source file.
extern const Dlogtables kSizedistdialogtags{kSizedistdialogtagsrows};

}  // namespace helptags
