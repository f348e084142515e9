// The help tags of the Kestra and Brisca module menus and the Kestra submenus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Supplies the tag texts for two analysis menus and for the masks, misorientation and grain
// submenus, as constant rows matched by item number. The first menu reads as a sequence: prepare
// the raw stack, derive azimuth and inclination images, then build orientation and misorientation
// images from them. Its row 9 only introduces the choice of direction; the directions themselves
// have their own table further down. The rows are compile-time constants, so the exported objects
// find them complete whatever order the program sets up its globals in.
constexpr Menutagrow Kestramenurows[] = {
    {1, 1, "Prepare a raw stack by re-ordering the slices if necessary, bringing each slice into registry (xy) and flattening (z)", ""},
    {2, 2, "Create azimuth and inclination images from a set of polarised light images acquired at different azimuths", ""},
    {3, 3, "Recreate azimuth and inclination images from a prepared stack using user masks", "Secondary help tag for Recreate Azi/Inc Stack"},
    {6, 6, "Create a c-axis orientation image using the azimuth and inclination images", "Press option key to display masks dialog before creating image. Press shift key to create orientation image without using a mask."},
    {9, 9, "Make an image displaying the misorientation with respect to a direction chosen from the submenu", ""},
    {10, 10, "Make an image displaying the misorientation between a pixel and its neighbouring pixels", ""},
};
extern const Menutags kKestramenutags{Kestramenurows};

// One row per analysis at 1 to 13, then a viewing aid at 15; item 14 has no row. The sentence on
// background information is written out in twelve rows, all of 1 to 13 except 4, so a change of
// wording has to be made in each. Row 15 describes switching between a raw image and its colour
// map, which lets the user judge a result by eye.
constexpr Menutagrow Briscamenurows[] = {
    {1, 1, "Calculates the relative areas of grey particulate matter and cytoplasm in images of cells acquired with a light microscope", "Effective use of this routine requires some background information."},
    {2, 2, "Counts parasites in images of cells acquired with a light microscope", "Effective use of this routine requires some background information."},
    {3, 3, "Calculates the speed of blood cells flowing through capillaries", "Effective use of this routine requires some background information."},
    {4, 4, "Calculates the size distribution of corneal cells and the mean and modal values.", ""},
    {5, 5, "Analyses morphology of flagellated parasites (body length, body width, tail length) and determines their developmental stage", "Effective use of this routine requires some background information."},
    {6, 6, "Tracks lymphocyte cells flowing through a capillary to determine if they are arrested or rolling", "Effective use of this routine requires some background information."},
    {7, 7, "Calculates the numbers and distributions of lipid bodies inside bacteria cells", "Effective use of this routine requires some background information."},
    {8, 8, "Creates text files of microfibril bead positions, periods and angles", "Effective use of this routine requires some background information."},
    {9, 9, "Measures areas of tissue sections disrupted by microneedles", "Effective use of this routine requires some background information."},
    {10, 10, "Analyses the positions of bacterial microcompartments with respect to the bacterial membrane", "Effective use of this routine requires some background information."},
    {11, 11, "Analyses the intensity variations around the perimeters of bacterial membranes", "Effective use of this routine requires some background information."},
    {12, 12, "Analyses the banding patterns of chromosomes to identify and pair up chromosomes", "Effective use of this routine requires some background information."},
    {13, 13, "Analyses the characteristics of structures comprising collagen fibres", "Effective use of this routine requires some background information."},
    {15, 15, "Blinks (toggles) between raw images and colour maps of cytoplasm, nuclei and particulate matter", "Blinking between pairs of images allows the user to compare them directly and judge if the analysis produced reliable results"},
};
extern const Menutags kBriscamenutags{Briscamenurows};

// Rows 3 to 5 cover the three ways to handle a mask: add one to the present stack, load an image
// as one, or save one for other stacks. Item 2 has no row, so adding a mask is item 3, not 2.
constexpr Menutagrow Kestramaskrows[] = {
    {1, 1, "Allows you to select various settings for using masks with orientation images", ""},
    {3, 3, "Add a mask to the stack of Azi/Inc images to use separately or in combination with other masks", ""},
    {4, 4, "Load an image to be used as a mask for subsequent calculations", ""},
    {5, 5, "Save a mask so that it can be used with other stacks of Azi/Inc images", ""},
};
extern const Menutags kKestramasktags{Kestramaskrows};

// The first row is for item 3, as items 1 and 2 have none. Rows 3 to 5 use fixed directions, 7 and
// 8 take the direction from the image's own statistics, and 10 asks the user. Mean and modal
// values can differ widely: azimuths of 10, 10 and 40 degrees have a mean of 20 but a mode of 10,
// so the two rows must not be swapped.
constexpr Menutagrow Kestramoirows[] = {
    {3, 3, "Make a misorientation image with respect to North-South", ""},
    {4, 4, "Make a misorientation image with respect to East-West", ""},
    {5, 5, "Make a misorientation image with respect to Heaven", ""},
    {7, 7, "Make a misorientation image with respect to mean values of azimuth and inclination", ""},
    {8, 8, "Make a misorientation image with respect to modal values of azimuth and inclination", ""},
    {10, 10, "Make a misorientation image with respect to a user-specified direction", ""},
};
extern const Menutags kKestramoitags{Kestramoirows};

// Row 3 presumes that grain boundaries are known, because it averages over all pixels inside a
// grain: inclinations of 20, 30 and 40 degrees in one grain give all its pixels the colour for 30.
constexpr Menutagrow Kestragrainrows[] = {
    {1, 1, "Make a binary image of the grains and grain boundaries", ""},
    {2, 2, "Primary help tag for Distribution Histogram", "Secondary help tag for Distribution Histogram"},
    {3, 3, "Colour each grain according to the mean Azi/Inc value of all pixels within the grain", ""},
};
extern const Menutags kKestragraintags{Kestragrainrows};

}  // namespace helptags
