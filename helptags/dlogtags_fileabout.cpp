// The help texts of dialog items: the export and import options, the About box, the rank filters, the
// memory box and the 3d-plot options.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Item 10 supplies the number that item 9 puts to use: with 2 decimal places, 3.14159 is exported
// as 3.14. Items 6 to 8 concern what stands before the data, the header, the units and the blank
// line, while 9 to 11 concern the values themselves and what separates them.
constexpr Dlogtagrow Dialog105rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {6, 6, "Writes a header containing the filename, type of data, date and comments to the exported data file", ""},
    {7, 7, "Writes the units at the top of each column of data", ""},
    {8, 8, "Inserts a blank line before the start of the data", ""},
    {9, 9, "Uses a fixed number of decimal places for the exported data values", ""},
    {10, 10, "Type here the number of decimal places to be used for the exported data values", ""},
    {11, 11, "Writes a tab character between each column of data", "This may be appropriate for data files that will be imported into spreadsheets or word processors"},
    {16, 16, "Toggles help tags on and off", ""},
};
// Byte order and sign both change how the same file is read. With item 7 on, the bytes 01 02 give
// 513, since the first is the low byte; read the other way they give 258. A 16-bit pixel with all
// its bits set is 65535 under item 24 and -1 under item 25. Items 21 and 22 are the two ends of
// the fixed scale that item 18 turns on. Items 14 to 17 describe the layout of a custom file, with
// the offset counted from the start of the file.
constexpr Dlogtagrow Dialog110rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {6, 6, "Inverts the greyscale of 8-bit images", ""},
    {7, 7, "Interprets data as least significant bytes first", "This would be the appropriate setting when importing files created on an IBM-compatible PC"},
    {8, 8, "When importing 16-bit images, displays the original 16-bit values in the Info window", ""},
    {14, 14, "Type here the width of custom images to be imported", ""},
    {15, 15, "Type here the height of custom images to be imported", ""},
    {16, 16, "Type here the offset from the start of the data file to the image data for custom images to be imported", ""},
    {17, 17, "Type here the number of images to be read from custom image files", ""},
    {18, 18, "Use a fixed intensity scale for custom images", ""},
    {21, 21, "Type here the minimum intensity to use for the fixed intensity scale", ""},
    {22, 22, "Type here the maximum intensity to use for the fixed intensity scale", ""},
    {23, 23, "Imports 8-bit images with pixels in the range 0-255", ""},
    {24, 24, "Imports 16-bit images with pixels in the range 0-65535", ""},
    {25, 25, "Imports 16-bit images with pixels in the range -32768 to 32767", ""},
    {26, 26, "Type here the name of this custom image format that will appear in the 'Show' popup menu of the Import dialog box", ""},
    {29, 29, "Toggles help tags on and off", ""},
};
// Only the two figures that need explaining have a row; this table has no entry for a closing
// button or for the help tags switch.
constexpr Dlogtagrow Dialog256rows[] = {
    {7, 7, "The version number of Halden on which this application is based", ""},
    {8, 8, "The amount of free memory available for images under Mac OS 9 (there is no limit under Mac OS X)", "To increase this value in Mac OS 9, quit Orvane and use the 'Get Info...' command in the Finder to allocate more memory to the application"},
};
// For a neighbourhood holding 1 to 9, items 5, 6 and 7 give 5, 1 and 9. Items 8 and 9 run the same
// two operations in opposite order, and N is the count typed in item 11: with N at 2, item 8
// erodes twice and then dilates twice. Item 12 takes a median of three values, so a stray pixel of
// 90 between axis medians of 10 and 14 becomes 14, while a pixel of 12 keeps its value.
constexpr Dlogtagrow Dialog260rows[] = {
    {1, 1, "Applies the rank filter that you have chosen", ""},
    {2, 2, "Closes the dialog box without applying any rank filter", ""},
    {5, 5, "Replaces each pixel with the median value of pixels in its 3x3 neighbourhood", ""},
    {6, 6, "Replaces each pixel with the minimum value of pixels in its 3x3 neighbourhood", "With binary images, this produces the same result as the Binary/Erode filter"},
    {7, 7, "Replaces each pixel with the maximum value of pixels in its 3x3 neighbourhood", " With binary images, this produces the same result as the Binary/Dilate filter"},
    {8, 8, "Applies N erosion operations followed by N dilation operations, where N is the number of iterations", ""},
    {9, 9, "Applies N dilation operations followed by N erosion operations, where N is the number of iterations", ""},
    {11, 11, "Type here the number of times that the filter is to be applied", ""},
    {12, 12, "Replaces each pixel with the median value (in a 5x5 neighbourhood) of (a) the median value of pixels on horizontal and vertical axes, (b) the median value of pixels on diagonal axes, and (c) the pixel value itself", ""},
    {13, 13, "Performs a Sobel edge detection (in a 5x5 pixel neighbourhood)", ""},
    {14, 14, "Dimmed as this is not yet implemented", ""},
    {15, 15, "Dimmed as this is not yet implemented", ""},
    {16, 16, "Dimmed as this is not yet implemented", ""},
};
// A single row still needs both pairs of braces, the outer for the array and the inner for the
// row, so that it can be listed below like the longer tables.
constexpr Dlogtagrow Dialog350rows[] = {
    {1, 1, "This bar shows how much of the memory available to Orvane is being used", "If the bar covers more than about 90% of the width of the window, then you should consider allocating more memory to Orvane from the Finder"},
};
// Items 10 and 11 are the two shares of the mixture in item 9, for example 70 from the image and
// 30 from the lighting. The two azimuth texts name the left side differently, -90° for the view in
// item 20 and 270° for the light in item 27, but these are the same direction, as -90 + 360 = 270.
// Both put 0° at the bottom and 90° at the right. Items 50 and 51 differ in what they return to:
// the defaults, or the values present when the dialog opened.
constexpr Dlogtagrow Dialog360rows[] = {
    {1, 1, "Draws a 3d plot using the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without drawing a 3d plot", ""},
    {7, 7, "Creates a 3d plot with the colour of each pixel set equal to the corresponding pixel of the original image", ""},
    {8, 8, "Creates a 3d plot with the colour of each pixel determined by a calculation of the illumination of the surface", ""},
    {9, 9, "Creates a 3d plot with the colour of each pixel determined by a mixture of the colour of the corresponding pixel of the original image and a calculation of the illumination of the surface", ""},
    {10, 10, "Type here the percentage of colour to be used from the pixels of the original image", ""},
    {11, 11, "Type here the percentage of colour to be used from a calculation of the illumination of the surface", ""},
    {17, 17, "The angle from the vertical (theta) from which the 3d plot is viewed", "10° views the plot from above, 80° from just above the plane of the plot"},
    {20, 20, "The azimuthal angle (phi) from which the 3d plot is viewed", "0° views the plot from the bottom, 90° from the right and -90° from the left"},
    {24, 24, "The angle from the vertical (theta) from which the light source illuminates the 3d plot", "10° produces weak shadows, 80° strong shadows"},
    {27, 27, "The azimuthal angle (phi) from which the light source illuminates the 3d plot", "0° illuminates the plot from the bottom, 90° from the right, 180° from the top and 270° from the left"},
    {30, 30, "The z scale of the 3d plot, in arbitrary units", "Images with low contrast may need high values of z magnification to achieve the desired 3d plot"},
    {33, 33, "Draws xyz axes on the 3d plots", "If 'Low/Fast' is selected, then the axes can be added/removed from the resultant plot using cmd-option-A"},
    {34, 34, "Draws a small icon in the top right hand corner of the 3d plot, indicating the azimuthal view angle and light angle relative to the image", ""},
    {36, 36, "Creates a 3d plot of the image as fast as possible", ""},
    {37, 37, "Creates a higher quality 3d plot of the image", "Dimmed if there is not enough free memory for this option"},
    {39, 39, "Creates a 2d plot of the image", ""},
    {40, 40, "Creates a 3d plot of the image", ""},
    {41, 41, "Uses a second image to tint the colours of the image to be plotted", "The second image must be the same size as the image to be plotted, and must have been density sliced to define the pixels to be tinted"},
    {43, 43, "Draws a small preview of the 3d plot in this window", "Updating this window may take a fraction of a second each time you change one of the viewing angles"},
    {49, 49, "If you have selected the Preview option, then a small version of the 3d plot is drawn in this window", ""},
    {50, 50, "Resets all options to the default values", ""},
    {51, 51, "Resets all options to the values they had when this dialog box was opened", ""},
    {52, 52, "Toggles help tags on and off", ""},
};

// Dialog numbers and item numbers are separate series, so 105 here names a dialog although another
// table may use 105 for an item. Each number must stay beside the array written for it, since the
// pairing is made by this list alone and not by the array's name.
constexpr Dlogtable kFileaboutdialogtagsrows[] = {
    {105, Dialog105rows},
    {110, Dialog110rows},
    {256, Dialog256rows},
    {260, Dialog260rows},
    {350, Dialog350rows},
    {360, Dialog360rows},
};
// Defines the object through which other source files reach the six tables; the arrays themselves
// have internal linkage and cannot be named from outside.
extern const Dlogtables kFileaboutdialogtags{kFileaboutdialogtagsrows};

}  // namespace helptags
