// The help texts of dialog items: the unit-cell, karyotype and LEED spot and I-V dialogs.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Items 7 and 8 describe the two ways to draw the cell: in its true shape, or as a square whose
// mouse position is still read in units of a and b. Items 10 and 11 give the two sides of the
// montage that item 9 describes, so 3 along a and 2 along b make 6 identical cells.
constexpr Dlogtagrow Dialog6200rows[] = {
    {1, 1, "Displays the unit cell using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without displaying the unit cell", ""},
    {7, 7, "Displays the unit cell in its actual shape", "Lattice vector a will be horizontal and lattice vector b will be at an angle determined by the shape of the unit cell"},
    {8, 8, "Displays the unit cell as a square", "The Info window will show the mouse position within the unit cell in units of the lattice vectors a and b"},
    {9, 9, "Displays a montage of multiple (identical) unit cells", ""},
    {10, 10, "Type here the number of cells to be displayed in the direction of lattice vector a", ""},
    {11, 11, "Type here the number of cells to be displayed in the direction of lattice vector b", ""},
    {16, 16, "Toggles help tags on and off", ""},
};
// Item 15 changes what the other texts count: with pairing on, the labels of item 8 and the row
// length of item 16 refer to pairs, which is why both texts mention either case. For example, 46
// chromosomes form 23 pairs, and at 6 to a row they fill 4 rows, the last holding 5. Items 13 and
// 14 describe opposite layouts, regular spacing against the tightest fit. In item 19 the scale is
// relative to the original image, so 200 draws at twice its size.
constexpr Dlogtagrow Dialog6300rows[] = {
    {1, 1, "Displays the karyotype using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without displaying the karyotype", ""},
    {7, 7, "Straightens the chromosomes before constructing the karyotype", ""},
    {8, 8, "Labels each chromosome (or chromosome pair) in the karyotype", ""},
    {10, 10, "Positions the chromosomes in the karyotype in order of their length", ""},
    {11, 11, "Dimmed as this is not yet implemented", ""},
    {13, 13, "Positions the chromosomes in the karyotype with a regular horizontal spacing", ""},
    {14, 14, "Positions the chromosomes in the karyotype in the most compact way", ""},
    {15, 15, "Pairs homologous chromosomes when constructing the karyotype", ""},
    {16, 16, "Type here the number of chromosomes (or chromosome pairs) to be displayed in each row of the karyotype", ""},
    {19, 19, "Type here the scaling factor to be used when displaying the karyotype", "A scale factor of 100% will display the chromosomes at the same scale as those in the original image"},
    {24, 24, "Toggles help tags on and off", ""},
};
// Four rows here cover runs of items: 22 to 25, 37 to 44, 49 to 56 and 57 to 60. Both ends are
// included, as the single-item rows such as 8, 8 show, so 56 belongs to the spot indices and 57 to
// the determinants. The 14 rows thus describe 34 items. An index is written n / det: for a
// reconstruction matrix with rows 2 0 and 0 2 the determinant is 4, and a half-order index reads 2
// / 4. If an item is inserted inside a run, the run's end and the later rows must move with it.
constexpr Dlogtagrow Dialog6400rows[] = {
    {1, 1, "Closes the dialog box", ""},
    {2, 2, "Closes the dialog box without saving the values of the parameters you have set", ""},
    {8, 8, "Type here the lowest energy at which the substrate spots corresponding to the primitive lattice vectors (PLVs) are to be identified", "Choose an energy about 10% higher than the value at which the spots first appear on the LEED screen"},
    {10, 10, "Click here and then on the four LEED spots that define the substrate primitive lattice vectors (PLVs)", "The order in which the spots should be clicked is displayed in the Info window"},
    {12, 12, "Type here the highest energy at which the substrate spots corresponding to the primitive lattice vectors (PLVs) are to be identified", "Choose an energy close to the maximum energy at which the LEED pattern has been captured"},
    {14, 14, "Click here and then on the four LEED spots that define the substrate primitive lattice vectors (PLVs)", "The order in which the spots should be clicked is displayed in the Info window"},
    {22, 25, "Type here the elements of the matrix that defines the unit cell of the reconstructed surface", ""},
    {27, 27, "Type here the energy at which the spots corresponding to the surface lattice vectors are to be identified", "Choose an energy significantly lower than that chosen for the substrate spots"},
    {29, 29, "Click here and then on four LEED spots that will allow the surface vectors to be determined", "The order in which the spots should be clicked is arbitrary, but it helps if their relative positions are similar to those of the substrate PLVs"},
    {37, 44, "The index of the reciprocal lattice vectors (RLVs) of the surface spot will be entered here when you click on the spot", "If you know that this index is wrong, edit it"},
    {49, 56, "The index of the reciprocal lattice vectors (RLVs) of the surface spot expressed in multiples of the bulk RLVs", "The index is written as the fraction 'n / det' where n is an integer and det is the determinant of the reconstruction matrix"},
    {57, 60, "The determinant of the reconstruction matrix", ""},
    {68, 68, "Increases the index (gamma) of the non-linear power law that relates the image greyscale to the pixel values", "A high value of gamma makes fainter spots easier to see without altering the black and white levels of the image"},
    {73, 73, "Toggles help tags on and off", ""},
};
// Several items are described as alternatives: 18 or 19 for the curves to plot, 25 or 26 for one
// file a spot or one for all, 27 or 28 for how much is written, and 32 or 33 for the spot radius,
// with 34 holding the value that 33 uses. The limit in item 11 is measured in bulk orders, not in
// fractional steps, so a limit of 1 reaches as far out as bulk order 1 and takes in a half-order
// spot on the way.
constexpr Dlogtagrow Dialog6500rows[] = {
    {1, 1, "Extracts LEED I-V curves using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without extracting any LEED I-V curves", ""},
    {7, 7, "Extracts I-V curves for all the spots that appear in the images", ""},
    {9, 9, "Type here the maximum order for extracting I-V curves for integer order (bulk, or substrate) spots", ""},
    {11, 11, "Type here the maximum order for extracting I-V curves for fractional order (surface) spots", "The order is given in terms of the order used for bulk (substrate) spots"},
    {13, 13, "Type here the lowest energy for the I-V extraction", ""},
    {15, 15, "Type here the highest energy for the I-V extraction", ""},
    {17, 17, "Displays the resultant LEED I-V curves in a stack of plots", ""},
    {18, 18, "Displays the I-V curves for all spots that have had their intensities extracted", ""},
    {19, 19, "Displays the I-V curves for the spots corresponding to the bulk (substrate) PLVs only", ""},
    {22, 22, "Type here the width of the window to use for displaying the LEED I-V plots", ""},
    {23, 23, "Type here the height of the window to use for displaying the LEED I-V plots", ""},
    {25, 25, "Save the LEED I-V data in a separate text file for each spot", ""},
    {26, 26, "Save all the LEED I-V data (for all spots) in one text file", ""},
    {27, 27, "In the output text file save all the parameters calculated when extracting the intensities", "The data saved includes predicted and actual spot positions, spot size, raw intensity, background intensity and smoothed intensity"},
    {28, 28, "In the text file save only the energy and intensity values", ""},
    {30, 30, "Select from this menu the creator application for the text file", "If you intend to read this file into another application, then setting the creator will make this more user-friendly"},
    {32, 32, "Uses the mean spot radius (calculated when identifying the spots) when extracting intensities", ""},
    {33, 33, "Uses a specified spot radius when extracting intensities", ""},
    {34, 34, "Type here the spot radius to use when extracting intensities", ""},
    {39, 39, "Toggles help tags on and off", ""},
};
// The single-spot dialog has two energy pairs that are easy to confuse: items 8 and 12 are where
// the spot is identified, items 17 and 19 bound the extraction itself. The advice in item 8 means
// that a spot first seen at 50 is best identified at about 55. Items 32, 33 and 35 carry the same
// texts as items 27, 28 and 30 of dialog 6500, and item 36 the same as item 68 of dialog 6400.
// Reworded text should be changed in both places, but the item numbers must not be copied across.
constexpr Dlogtagrow Dialog6550rows[] = {
    {1, 1, "Extracts the LEED I-V curve using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without extracting a LEED I-V curve", ""},
    {8, 8, "Type here the lowest energy at which the spot is to be identified", "Choose an energy about 10% higher than the value at which the spot first appear on the LEED screen"},
    {10, 10, "Click here and then on the LEED spot", ""},
    {12, 12, "Type here the highest energy at which the spot is to be identified", "Choose an energy close to the maximum energy at which the LEED pattern has been captured"},
    {14, 14, "Click here and then on the LEED spot", ""},
    {17, 17, "Type here the lowest energy for the I-V extraction", ""},
    {19, 19, "Type here the highest energy for the I-V extraction", ""},
    {22, 22, "Allows the spot radius to vary at each energy to ensure that all of the spot intensity is integrated", "Note that the proximity of other spots or artefacts may effect the calculated radius"},
    {23, 23, "Fixes the spot radius at all energies", "This ensures that the proximity of other spots or artefacts does not effect the integrated intensity"},
    {24, 24, "Type here the spot radius (in pixels) to use when extracting spot intensities", "Typical values are 10-20 pixels, depending on the distance from the camera to the LEED screen and on the quality of the LEED pattern"},
    {26, 26, "Displays the resultant LEED I-V curve", ""},
    {28, 28, "Type here the width of the window to use for displaying the LEED I-V plots", ""},
    {30, 30, "Type here the height of the window to use for displaying the LEED I-V plots", ""},
    {32, 32, "In the output text file save all the parameters calculated when extracting the intensities", "The data saved includes predicted and actual spot positions, spot size, raw intensity, background intensity and smoothed intensity"},
    {33, 33, "In the text file save only the energy and intensity values", ""},
    {35, 35, "Select from this menu the creator application for the text file", "If you intend to read this file into another application, then setting the creator will make this more user-friendly"},
    {36, 36, "Increases the index (gamma) of the non-linear power law that relates the image greyscale to the pixel values", "A high value of gamma makes fainter spots easier to see without altering the black and white levels of the image"},
    {38, 38, "Type here the filename to use when saving the spot I-V data", ""},
    {43, 43, "Toggles help tags on and off", ""},
};

// Item numbers start afresh in each dialog, so a text is identified only by dialog and item
// together: item 7 is the true cell shape in 6200 but the straightening of chromosomes in 6300. A
// new dialog needs its row array defined above this point and an entry here; an array left out of
// this list is not reached through the exported object.
constexpr Dlogtable kDiffractiondialogtagsrows[] = {
    {6200, Dialog6200rows},
    {6300, Dialog6300rows},
    {6400, Dialog6400rows},
    {6500, Dialog6500rows},
    {6550, Dialog6550rows},
};
// This is the one name in the file with external linkage; the row arrays and the list above are
// constexpr and so stay local. They have static storage, so they last as long as the program does.
extern const Dlogtables kDiffractiondialogtags{kDiffractiondialogtagsrows};

}  // namespace helptags
