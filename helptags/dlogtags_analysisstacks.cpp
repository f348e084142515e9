// The help texts of dialog items: the gradient, sub-stack, slice-average, strand-length and depth-of-focus
// dialogs.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Item numbers refer to the dialog's own item list, so rows need renumbering when that list
// changes. Numbers without a row, such as 3 to 8 and 13, get no tag from this table. The degree
// sign in items 14 and 15 takes two bytes in UTF-8 but one in Mac Roman, so byte and character
// counts differ.
constexpr Dlogtagrow Dialog1785rows[] = {
    {1, 1, "Calculates the gradients using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without calculating the gradients", ""},
    {9, 9, "Calculates the direction of the uphill gradient relative to 'North'", ""},
    {10, 10, "Calculates the direction of the uphill gradient relative to 'East'", ""},
    {11, 11, "Calculates the direction of the uphill gradient relative to 'South'", ""},
    {12, 12, "Calculates the direction of the uphill gradient relative to 'West'", ""},
    {14, 14, "To display the gradient values with 0° shown as black and larger angles as lighter shades of grey", ""},
    {15, 15, "To display the gradient values with 0° shown as white and larger angles as darker shades of grey", ""},
    {17, 17, "Type here the number of neighbouring pixels to be used in the calculation of the gradient for each image pixel in the region of interest", ""},
    {22, 22, "Toggles help tags on and off", ""},
};
// Items 11 and 12 are two views of one quantity: typing either recalculates the other. For a range
// of 90 degrees in item 10, a resolution of 0.5 degrees needs about 180 pixels. The second texts
// announce this link and must stay in step with it.
constexpr Dlogtagrow Dialog1790rows[] = {
    {1, 1, "Displays the gradient histogram using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without displaying the gradient histogram", ""},
    {10, 10, "Type here the range of angles (in degrees) to be covered by the gradient histogram", ""},
    {11, 11, "Type here the angular resolution (in degrees) for each pixel in the gradient histogram", "After typing a number, the number of pixels required will be recalculated automatically"},
    {12, 12, "Type here the number of pixels in the gradient histogram", "After typing a number, the angular resolution of each pixel will be recalculated automatically"},
    {15, 15, "Draws axes on the histogram corresponding to zero gradient", ""},
    {16, 16, "Plots the gradient histogram as white on a black background rather than black on white", ""},
    {19, 19, "Type here the number of neighbouring pixels to be used in the calculation of the gradient for each image pixel in the region of interest", ""},
    {23, 23, "Toggles help tags on and off", ""},
};
// The help toggle is item 16 here but 22 and 23 in the two tables above, so a row copied between
// dialogs needs a new number even where its text is the same.
constexpr Dlogtagrow Dialog2080rows[] = {
    {1, 1, "Extracts a subset of contiguous slices from the current stack to make a new stack", ""},
    {2, 2, "Closes the dialog box without creating a new stack", ""},
    {8, 8, "Type here the first slice of the new stack", ""},
    {9, 9, "Type here the last slice of the new stack", ""},
    {12, 12, "xx", ""},
    {13, 13, "xx", ""},
    {16, 16, "Toggles help tags on and off", ""},
};
// Items 9 and 10 bound the slices, 14 and 15 the greyscale. A pixel has to lie within both ranges
// to count in the average.
constexpr Dlogtagrow Dialog2090rows[] = {
    {1, 1, "Averages the stack over the slices specified and within the greyscale limits specified", "Pixels with greyscale values outside those specified will not contribute to the average"},
    {2, 2, "Closes the dialog box without averaging the stack slices", ""},
    {9, 9, "Type here the first slice to be included in the average", ""},
    {10, 10, "Type here the last slice to be included in the average", ""},
    {14, 14, "Type here the lowest greyscale value of pixels that will contribute to the average", "Pixels with greyscale values above this value will not contribute to the average"},
    {15, 15, "Type here the highest greyscale value of pixels that will contribute to the average", "Pixels with greyscale values below this value will not contribute to the average"},
    {18, 18, "Toggles help tags on and off", ""},
};
// Items 9 and 10 describe successive thresholds: the second works on the smoothed result of the
// first. The second texts of items 16 and 17 tell what happens when the option is off, so they
// change along with that behaviour.
constexpr Dlogtagrow Dialog3100rows[] = {
    {1, 1, "Analyses strand lengths", ""},
    {2, 2, "Closes the dialog box without analysing strand lengths", ""},
    {9, 9, "The image will be processed to enhance the strands against the background and then thresholded at this value", "The threshold value should usually be less than 50%"},
    {10, 10, "The thresholded image will be smoothed and then thresholded again to rejoin fragments of strands", "This threshold value should usually be less than 50%"},
    {11, 11, "Type here the minimum value of aspect ratio that a particle must have for it to be counted as a strand", "Values of less than 4 will not be reliable"},
    {14, 14, "Shows the units of length in the Results window", ""},
    {15, 15, "Shows the window title for each measurement in the Results window", ""},
    {16, 16, "Resets the measurements counter before analysing this image", "If the counter is not reset, then these strand length measurements will be appended to the list of existing measurements"},
    {17, 17, "Shows the Results window containing the strand length results", "If the Results window is not opened automatically, then the strand length results will still be available by opening the Results window after this analysis"},
    {18, 18, "Toggles help tags on and off", ""},
};
// In item 10, "the value above" means the detail size of item 9, so the wording depends on the
// dialog's layout as well as on the number. Features of size 12 would call for 6 there.
constexpr Dlogtagrow Dialog3200rows[] = {
    {1, 1, "Creates a composite image of the slices in the stack", "The composite is calculated pixel-by-pixel according to how well each part of the image is focused"},
    {2, 2, "Closes the dialog box without creating a composite image of the slices in the stack", ""},
    {9, 9, "Type here the size of the smallest detail visible in a well-focussed slice of the stack", ""},
    {10, 10, "If the images contain features of a characteristic size, then this value should be set to about half of that size (otherwise, set it equal to the value above)", ""},
    {14, 14, "Calculates the composite using all images in the stack, weighted pixel-by-pixel according to how well each part of the image is focused", "If not selected, the composite comprises pixels from only the slice that has the best focus in each part of the image"},
    {15, 15, "Removes noise from the images before calculating the degree of focus for each slice", "This helps to avoid defocussed but noisy regions of an image being treated as well-focussed"},
    {18, 18, "Toggles help tags on and off", ""},
};

// Ties each resource id to its rows. The span takes its length from the array, so an added row
// needs no count changed, but a new dialog needs an entry here or its rows can't be reached.
constexpr Dlogtable kAnalysisstackdialogtagsrows[] = {
    {1785, Dialog1785rows},
    {1790, Dialog1790rows},
    {2080, Dialog2080rows},
    {2090, Dialog2090rows},
    {3100, Dialog3100rows},
    {3200, Dialog3200rows},
};
// The arrays are constexpr and so local to this file; this span, declared extern in the header, is
// the way in. It owns nothing and stays valid because the arrays have static storage.
extern const Dlogtables kAnalysisstackdialogtags{kAnalysisstackdialogtagsrows};

}  // namespace helptags
