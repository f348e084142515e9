// The help tags of the Process menu and its submenus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Supplies the tag texts of the Process menu and of its Binary, Arithmetic, FFT and Background
// submenus, as constant rows matched by item number. Rows 10 to 13 of the main menu stand out of
// numerical order, with 11 after 13; the number in the row, not its place in the array, says which
// item it describes, so do not renumber them by position. Rows 16 and 17 make a table change that
// is only displayed until the command of row 15 writes it into the pixels, which is why both point
// to it by name.
constexpr Menutagrow Processmenurows[] = {
    {1, 1, "Blurs (softens) the image or selection", "Press the option key for more blurring"},
    {2, 2, "Sharpens the image or selection", "Press the option key for more sharpening"},
    {3, 3, "Gives the appearance of light hitting the image from a specified direction", ""},
    {4, 4, "Performs a Sobel edge detection", ""},
    {5, 5, "Performs 3x3 or 5x5 rank filters", "For each pixel in the image a rank filter sorts (or ranks) the values of pixels in a NxN neighbourhood and then selects one of the values (min, median, max, etc)"},
    {6, 6, "Converts the image or selection to black and white using error diffusion dithering", ""},
    {7, 7, "Runs convolution kernels (filters) created using the built-in text editor", "Use 'New' to create a new kernel or 'Open' to edit an existing kernel"},
    // Each text sits on the item it describes as this menu orders them:
    // Binary (9) has an empty tag, Arithmetic 10, Background 11, Image Math
    // 12, FFT 13; the Filters submenu (14) has none.
    {8, 8, "", ""},
    {9, 9, "", ""},
    {10, 10, "Performs arithmetic and logical operations on individual images", ""},
    {12, 12, "Performs arithmetic and logical operations between pairs of images", ""},
    {13, 13, "Performs Fourier processing operations on images", ""},
    {11, 11, "Subtracts unwanted background intensity from images", ""},
    {15, 15, "Applies the current look-up table (LUT) function to each pixel in the current selection", "Can also be used to convert true colour images to grayscale"},
    {16, 16, "Creates a new look-up table (LUT) by performing a linear histogram stretch based on the current selection", "Use 'Apply LUT' to make permanent"},
    {17, 17, "Creates a new look-up table (LUT) that more evenly distributes the gray values", "Use 'Apply LUT' to make permanent"},
    {18, 18, "Maps pixels with values of either 0 or 255 to the nearest matching colour in the other 254 look-up table (LUT) entries", ""},
    {20, 20, "Applies a convolution kernel which is equivalent to differentiating the image", "Press the option key to expand the scale by a factor of x3"},
    {21, 21, "Applies four convolution kernels in succession and then adds the resulting images together", "The curvature is calculated in the horizontal, vertical and two diagonal directions"},
    {23, 23, "Applies a convolution filter which is equivalent to subtracting a smoothed copy of the image from the original image", "The kernel used is 11x11 unless a modifier key is pressed: option = 7x7, shift = 15x15"},
    {24, 24, "Applies a rotating mask of size NxN (3 <= N <= 31) to the image", "The mask containing pixels with the lowest variance is used to set the target pixel"},
    {25, 25, "Calculates the Hough transform of the image for circles of a specified radius", ""},
    {27, 27, "Corrects for pincushion or barrel distortion in an image", "Press the option key to set the number of polygon vertices to use to calibrate the distortion"},
};
// Sizes in these texts must follow the filters they describe. A 3x3 rank filter sorts 9 values and
// its median is the 5th; a 5x5 one sorts 25 and takes the 13th. In row 18 the 254 is what remains
// of 256 table entries once 0 and 255 are set aside.
extern const Menutags kProcessmenutags{Processmenurows};

// Rows 5 and 6 combine 3 and 4, and the order is what tells them apart. Eroding first deletes a
// lone pixel, and the dilation has nothing left to regrow, while a bar 5 pixels wide goes to 3 and
// back to 5. Dilating first closes a small hole before the erosion restores the outline. Row 7
// sets how many neighbours decide a pixel and row 8 how many passes are run: with two passes the
// same bar goes 5, 3, 1, then 3, 5. Rows 11 to 13 form a chain from object to skeleton to a line
// selection.
constexpr Menutagrow Binarymenurows[] = {
    {1, 1, "Converts thresholded or density sliced grayscale images to black and white", ""},
    {3, 3, "Removes pixels from the edges of objects in a binary image", "Objects must be black and background white"},
    {4, 4, "Adds pixels to the edges of objects in a binary image", ""},
    {5, 5, "Performs one or more erosions followed by the same number of dilations", "This smoothes objects and remove isolated pixels"},
    {6, 6, "Performs one or more dilations followed by the same number of erosions", "This smoothes objects and fill in small holes"},
    {7, 7, "Use to specify the number pixels needed before a pixel is removed from or added to the edge of objects during erosion and dilation operations", ""},
    {8, 8, "Use to specify the number of times erosion, dilation, opening or closing operations are performed", ""},
    {10, 10, "Generates a one pixel outline of objects in binary images", ""},
    {11, 11, "Removes pixels from edges of objects until they are reduced to one pixel wide skeletons", ""},
    {12, 12, "Prunes branches from a skeleton network", ""},
    {13, 13, "Creates a free line ROI from the black pixels in a skeleton line", "The ROI is saved and can be restore later using 'Restore ROI'"},
    {15, 15, "No help tag", ""},
    {16, 16, "No help tag", ""},
    {17, 17, "No help tag", ""},
};
extern const Menutags kBinarymenutags{Binarymenurows};

// Rows 1 to 4 are ordinary arithmetic with a constant and rows 5 to 7 work on the bits. With a
// pixel of 200, AND with 240 gives 192, and XOR with 15 gives 199; a second XOR with 15 gives 200
// back. Row 8 states a formula that keeps the top of the range and lifts the dark end: 255 stays
// 255, 1 becomes 0, and 16 becomes about 128. The formula is plain text here, so it has to be
// edited if the calculation changes.
constexpr Menutagrow Arithmeticmenurows[] = {
    {1, 1, "Adds a constant to each pixel in the selection", ""},
    {2, 2, "Subtracts a constant from each pixel in the selection", ""},
    {3, 3, "Multiplies each pixel in the selection by a constant", ""},
    {4, 4, "Divides each pixel in the selection by a constant", ""},
    {5, 5, "ANDs each pixel in the selection with a constant", ""},
    {6, 6, "ORs each pixel in the selection with a constant", ""},
    {7, 7, "XORs each pixel in the selection with a constant", ""},
    {8, 8, "Replaces each pixel (v) in the selection with ln(v) * 255 / ln(255)", ""},
};
extern const Menutags kArithmeticmenutags{Arithmeticmenurows};

// Rows 7 and 8 exist because the transform described here needs sides that are powers of two. In
// an image of 600 by 400 the largest such square is 256, limited by the height, while the longest
// such line is 512. Row 5 undoes itself when used twice, as each quadrant returns to its place.
// Row 13 describes in one step what rows 12 and 2 do in turn. Items 3, 6, 9, 11 and 14 have no
// row.
constexpr Menutagrow Fftmenurows[] = {
    {1, 1, "Calculates the FFT of the image or selection and displays the power spectrum", ""},
    {2, 2, "Calculates the inverse FFT of the image", ""},
    {4, 4, "Recomputes the power spectrum from a real frequency domain image", ""},
    {5, 5, "Swaps quadrants 1 and 3 and quadrants 2 and 4 of the image", ""},
    {7, 7, "Selects the largest power-of-two-size square that fits in the image", "This ensures that the selection, or an image produced by duplicating the selection, can have its FFT calculated"},
    {8, 8, "Selects the longest power-of-two-size line that fits in the image", "This ensures that a profile made using such a line can have its FFT calculated"},
    {10, 10, "Calculates the autocorrelation function of the image or line profile", "This function is the inverse FFT of the product of the FFT with itself"},
    {12, 12, "Converts a low-energy electron diffraction (LEED) image into an FFT", "This enables the display of frequency and period values in the Info window (as for any 'normal' FFT)"},
    {13, 13, "Converts a LEED image into an FFT and then applies an inverse FFT operation", ""},
    {15, 15, "Removes frequencies below that of the lowest frequency component in the FFT, plus some of the higher frequencies (noise)", ""},
};
extern const Menutags kFftmenutags{Fftmenurows};

// Row 4 describes running two other commands of this menu one after the other and names them in
// its text, so renaming either means editing it. Row 6 trades detail for speed: an image 1024
// pixels wide is processed at 128 pixels instead of 256. Row 7 gives the lower limit for the
// radius, since a smaller ball would dip into a large object and remove part of it as background.
constexpr Menutagrow Backgroundmenurows[] = {
    {1, 1, "Removes background using a rolling disc algorithm", ""},
    {2, 2, "Removes background using a rolling disc algorithm", ""},
    {3, 3, "Removes background using a rolling disc algorithm", ""},
    {4, 4, "Gets rid of horizontal and vertical streaks by calling 1D Horizontal and 1D Vertical consecutively", ""},
    {6, 6, "When checked, the image is shrunk 8 times (instead of 4) when performing 2D rolling ball subtraction", ""},
    {7, 7, "Allows you to set the rolling ball or disc radius", "The ball/disc radius should be at least as large as the width/diameter of the largest object in the image"},
};
extern const Menutags kBackgroundmenutags{Backgroundmenurows};

}  // namespace helptags
