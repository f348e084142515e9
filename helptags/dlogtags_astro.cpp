// The help texts of dialog items: the astro processing options.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// The three ways of adding differ in their divisor: four aligned images with a pixel at 100 give
// 400 under item 28, 200 under item 29 (divided by the root of 4) and 100 under item 30. Items 15
// to 18 offer one linear and three gamma scalings; with gamma as a root, a raw value at 1/16 of
// full scale comes out at 1/4 for gamma 2 and 1/2 for gamma 4. Items 34 and 35 share one warning
// about overwriting, so a change to it belongs in both rows. Items 3 to 5, 21 to 24 and 32 have no
// row.
constexpr Dlogtagrow Dialog8600rows[] = {
    {1, 1, "Performs batch processing of astro images using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without changing any batch processing options", ""},
    {6, 6, "Subtracts a dark image from each astro image", ""},
    {7, 7, "Removes hot pixels (ie, pixels that appear bright in the dark image) from the astro images", ""},
    {8, 8, "Divides each image by a flat image to compensate for vignetting and remove 'dust bunnies'", ""},
    {9, 9, "Subtracts the coloured sky glow (light pollution) to produce a dark grey sky background", ""},
    {10, 10, "Divides each colour channel by the same grey flat image", ""},
    {11, 11, " Aligns images using stars across the image", ""},
    {12, 12, "Aligns images using FFTs of object near centre of image", ""},
    {13, 13, "Corrects for a sky glow gradient across the image", ""},
    {14, 14, "Scales the 12-bit raw pixel intensities to 8-bit", ""},
    {15, 15, "Performs a linear scaling of the raw pixel intensities", "Deep sky objects may be only slightly brighter than the background sky intensity"},
    {16, 16, "Performs a non-linear scaling of the raw pixel intensities with a gamma of 2", "Deep sky objects will be enhanced and more stars will be close to saturation"},
    {17, 17, "Performs a non-linear scaling of the raw pixel intensities with a gamma of 4", "Deep sky objects will be enhanced and more stars will be close to saturation"},
    {18, 18, "Performs a non-linear scaling of the raw pixel intensities with a gamma of 8", "Deep sky objects will be enhanced and more stars will be close to saturation"},
    {19, 19, "Scales each image in a batch by the same amount to give better uniformity", "Use this option if the images are to be mosaicked together"},
    {20, 20, "Opens high-resolution DSLR images without interpolating the Bayer grid", "Use this option to speed up loading and image processing"},
    {25, 25, "Selects the reference stars to be used for detrailing and/or aligning images automatically", "If this is not checked, the user must select suitable stars by clicking on them"},
    {26, 26, "Calculates the direction and amount of star trailing and compensates for it", "Stellar images will become almost circular, but extended objects should not be affected"},
    {27, 27, "Adds the images together after they have been aligned", ""},
    {28, 28, "Adds the images together without dividing by any normalising value", "The resultant image will be much brighter than the component images, which may improve the appearance of faint objects"},
    {29, 29, "Adds the images together and divides by the square root of the number of images", "The resultant image will be brighter than the component images, which may improve the appearance of faint objects"},
    {30, 30, "Adds the images together and divides by the number of images", "The resultant image will appear similar to the component images, but with reduced noise levels"},
    {31, 31, "Allows the user to identify manually the first reference star in each of the images to be aligned", "This should be checked if there is a significant registry shift between images in a set"},
    {33, 33, "Saves the resultant image as a 24-bit TIFF file", ""},
    {34, 34, "Saves the TIFF file(s) into the same folder(s) that hold the raw images", "Files resulting from the same processing sequence (with the same file suffix) will overwrite earlier versions"},
    {35, 35, "Saves the TIFF file(s) into a user-specified folder of processed images", "Files resulting from the same processing sequence (with the same file suffix) will overwrite earlier versions"},
    {36, 36, "Allows the user to navigate to and specify the folder of processed images", ""},
};

// An array even for a single dialog, because the exported type is a span of tables; the span then
// has a size of 1 and can be walked like that of a larger group. A second astro dialog would need
// its own row array and one more entry here.
constexpr Dlogtable kAstrodialogtagsrows[] = {
    {8600, Dialog8600rows},
};
// Built from constant data, so it is initialised before any dynamic initialisation runs, and
// start-up code in other files can read it. It is a view: copying it copies a pointer and a count,
// not the texts.
extern const Dlogtables kAstrodialogtags{kAstrodialogtagsrows};

}  // namespace helptags
