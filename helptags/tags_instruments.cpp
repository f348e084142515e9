// The help tags of the LEED, SEM and SPM menus, the SPM submenus and the multi-image menus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Supplies the tag texts for the diffraction and microscopy menus, as constant rows matched to
// menu items by number. The SPM menu is split over several tables: its own rows describe the
// entries that lead to submenus, and a separate table holds the items of each submenu, numbered
// from that submenu's own top. The same item number therefore turns up in many tables and means
// something only together with its table. Several texts name other menu items in quotes or are
// repeated in a second table, so a renamed command or a reworded text has to be followed up by
// hand.
constexpr Menutagrow Leedmenurows[] = {
    {1, 1, "Opens a QuickTime movie containing LEED patterns imaged over a range of beam energies and creates a stack of images", "Note that this will require a lot of memory (1 Gb recommended)"},
    {2, 2, "Allows you to specify the energy values of the first and last slices (frames) of the stack and averages the frames", "The averaging will result in one frame per eV of energy"},
    {4, 4, "Calibrates the LEED pattern by allowing you to click on the spots corresponding to the primitive lattice vectors", "If there is a surface reconstruction then this can be specified by entering the reconstruction matrix and identifying the surface spots"},
    {5, 5, "Extracts the LEED spot intensities (I) as a function of the beam energy (or voltage, V) to create sets of I-V curves", "Press the option key to extract the I-V curve of one spot manually"},
};
// The four rows follow the working order: make a stack from a movie, average it by energy,
// calibrate the spots, then extract the curves. Averaging to one frame per eV means that a
// 300-frame stack spanning 100 eV shrinks to about 100 frames, each the mean of about three.
extern const Menutags kLeedmenutags{Leedmenurows};

// Row 1 has the same two texts as row 4 of the SPM files table, and row 4 the same text as row 8
// of the SPM parameters table, so keep each pair in step. Rows 6 and 7 both report a percentage of
// the image area: with 1024 of 4096 pixels inside the chosen grey range, row 6 describes a result
// of 25%.
constexpr Menutagrow Semmenurows[] = {
    {1, 1, "Displays thumbnails of all images in a folder. Press option to browse selected images. Press shift to open all browsed images as a stack.", "Double-clicking on an image will load that image into a separate window"},
    {3, 3, "Displays a calibration bar in a corner of the image", "The font, size and style used for the bar label are set in the Options menu"},
    {4, 4, "Allows you to enter comments that will appear above any measurements displayed in the Results window or printed out", ""},
    {6, 6, "Calculates the percentage area of the image that has a grey level lying within the user-selected range", "The calculated value is displayed in the Info and Results windows"},
    {7, 7, "Calculates the percentage area of the image that is black and white", "The calculated values are displayed in the Info and Results windows"},
    {9, 9, "Calculates the mean size of particles using autocorrelation functions", ""},
    {11, 11, "Allows you to select various default settings for loading and displaying SAM images", ""},
    {12, 12, "Allows you to select various default settings for loading and displaying SEM images", ""},
};
extern const Menutags kSemmenutags{Semmenurows};

// Rows 3 to 10 describe the entries that open submenus, and the eight tables below follow them in
// the same order: files for 3, compensation for 4, units for 5, processing for 6, analysis for 7,
// calibration for 8, spectra for 9 and parameters for 10. When a submenu is added or moved, change
// its row here as well as its own table, since nothing in the data links the two.
constexpr Menutagrow Spmmenurows[] = {
    {1, 1, "Displays a 2d, 3d or 4d plot of the current image", ""},
    {3, 3, "Procedures relating to handling SPM image files", ""},
    {4, 4, "Procedures for compensating for sample tilt or curvature or tip changes", ""},
    {5, 5, "Allows you to change the units used to display the XY and Z values of SPM images", ""},
    {6, 6, "Procedures for processing SPM images", ""},
    {7, 7, "Procedures for analysing SPM images", ""},
    {8, 8, "Allows you to calibrate your SPM and correct for distortion of images", ""},
    {9, 9, "Procedures for displaying STS and SPS data", ""},
    {10, 10, "Procedures relating to SPM image parameters", ""},
    {12, 12, "Allows you to select various default settings for loading and displaying SPM images", ""},
    {13, 13, "Allows you to select various default settings for loading and displaying ORV images", ""},
};
extern const Menutags kSpmmenutags{Spmmenurows};

// Rows 10 and 11 are opposites and easy to swap: 10 copies the comment from the file to the image,
// 11 from the image to the file. Rows 1 and 5 explain when their item is dimmed, so they depend on
// the rule that enables those items. Row 8 promises one image per output file, so a file holding
// four images gives four files.
constexpr Menutagrow Spmfilesrows[] = {
    {1, 1, "Changes Omicron STM file names from 'ta...', 'tp...', 'ts...' and 'tb...' to names that are more meaningful to you", "Dimmed if 'Omicron' is not selected in the SPM Options dialog box"},
    {2, 2, "Changes file types to 'iORV' and creators from 'unix' or 'mdos' to 'Orvn'", "After this is done, these files can then be loaded from the Finder by double-clicking on their icons"},
    {4, 4, "Displays thumbnails of all images in a folder. Press option to browse selected images. Press shift to open all browsed images as a stack.", "Double-clicking on an image will load that image into a separate window"},
    {5, 5, "Displays thumbnails of Omicron STM images – all files in a selected folder with file numbers in a specified range are displayed", "Dimmed if 'Omicron' is not selected in the SPM Options dialog box"},
    {7, 7, "Loads all ORV images in a folder and saves them into another folder in PICT or TIFF  format", ""},
    {8, 8, "Converts a multi-image ORV file into a set of ORV files, one image per file", "The file header information is preserved so that the resultant files will also open with the manufacturer's data acquisition software"},
    {10, 10, "Gets the comment of the file from which the image was loaded (as seen in the Finder) and uses this to set the comment of the image", ""},
    {11, 11, "Sets the comment of the file (as seen in the Finder) to the comment of the current image", ""},
};
extern const Menutags kSpmfilestags{Spmfilesrows};

// Rows 1 to 3 correct the image as a whole, with a plane, a quadratic surface or three chosen
// points. Rows 5 to 7 work line by line and rise in order of the fit: constant, linear, quadratic.
// The line-by-line fits can also hide tip changes because each scan line gets its own offset: if
// lines average 10, 10 and 14, subtracting a constant per line brings all three to 0. Row 9 is the
// way back to the uncorrected image.
constexpr Menutagrow Spmcomprows[] = {
    {1, 1, "Compensates for any tilt of the image calculated either over the whole image or a user-selected rectangle", ""},
    {2, 2, "Compensates for curvature of the image using a quadratic background subtraction calculated for the whole image", ""},
    {3, 3, "Compensates for tilt of the image using three user-selected points", "The image will be tilted such that the three points selected have the same apparent height"},
    {5, 5, "Compensates for irregular topography of the image using a line-by-line subtraction of a constant least-squares fit", "This can also compensate for some artefacts produced by tip changes"},
    {6, 6, "Compensates for tilt of the image using a line-by-line subtraction of a linear least-squares fit", "This can also compensate for some artefacts produced by tip changes"},
    {7, 7, "Compensates for tilt or curvature of the image using a line-by-line subtraction of a quadratic least-squares fit", "This can also compensate for some artefacts produced by tip changes"},
    {9, 9, "Reopens an image with no compensation for tilt or curvature of the image", ""},
};
extern const Menutags kSpmcomptags{Spmcomprows};

// Three blocks of four rows, for xyz at 3 to 6, xy at 9 to 12 and z at 15 to 18. Within a block
// the units run picometres, Ångströms, nanometres, microns, so a row's number is the block's first
// number plus 0 to 3, and the same unit recurs 6 items further on. Item 11 is 9 + 2, hence xy in
// nanometres; item 17 is 15 + 2, hence z in nanometres. Items 1, 2, 7, 8, 13 and 14 have no row.
// The Å is not ASCII, so save this file in the encoding the build expects.
constexpr Menutagrow Spmdimsrows[] = {
    {3, 3, "Converts the xyz dimensions of the current image to picometres", "Press the option key to convert all open images"},
    {4, 4, "Converts the xyz dimensions of the current image to Ångströms", "Press the option key to convert all open images"},
    {5, 5, "Converts the xyz dimensions of the current image to nanometres", "Press the option key to convert all open images"},
    {6, 6, "Converts the xyz dimensions of the current image to microns", "Press the option key to convert all open images"},
    {9, 9, "Converts the xy dimensions of the current image to picometres", "Press the option key to convert all open images"},
    {10, 10, "Converts the xy dimensions of the current image to Ångströms", "Press the option key to convert all open images"},
    {11, 11, "Converts the xy dimensions of the current image to nanometres", "Press the option key to convert all open images"},
    {12, 12, "Converts the xy dimensions of the current image to microns", "Press the option key to convert all open images"},
    {15, 15, "Converts the z dimensions of the current image to picometres", "Press the option key to convert all open images"},
    {16, 16, "Converts the z dimensions of the current image to Ångströms", "Press the option key to convert all open images"},
    {17, 17, "Converts the z dimensions of the current image to nanometres", "Press the option key to convert all open images"},
    {18, 18, "Converts the z dimensions of the current image to microns", "Press the option key to convert all open images"},
};
extern const Menutags kSpmdimstags{Spmdimsrows};

// Row 7 depends on row 6, since the unit cell it shows is the one set by the grid drawn there. Row
// 1 differs from row 1 of the compensation table in offering only a user-selected rectangle, not
// the whole image, so the two texts are not interchangeable. Row 9 gives two results: a 200 by 200
// image is trimmed to a 220 by 220 window with the 10-pixel border, or to 200 by 200 with the
// option key held.
constexpr Menutagrow Spmimagesrows[] = {
    {1, 1, "Compensates for any tilt of the image calculated over a user-selected rectangle", ""},
    {2, 2, "Rotates the image such that a line drawn on the image becomes horizontal", ""},
    {3, 3, "Changes the look-up tables (LUTs) of the open image windows such that they all have the same z scale calibration (nm per grey level)", ""},
    {4, 4, "Compensates for the tip locus effect of a tip of a specified radius", "The radius of the parabolic tip should be set to a value comparable to the apparent resolution of the image"},
    {6, 6, "Draws a grid of parallel lines on the current image", "The grid shape and size can be modified by dragging the corners of the grid and the number of cells can be changed by pressing 1..9 when the cursor is placed over the corners"},
    {7, 7, "Displays the contents of the unit cell, defined by the grid overlay, by superposing all pixels in the region of interest", ""},
    {9, 9, "Reduces the size of an image window, trimming excess blank space surrounding an image", "Press the option key to eliminate the blank space around the image, otherwise it will be trimmed down to a 10-pixel border"},
    {10, 10, "Enlarges the image window, leaving the image itself unchanged in the centre of the window surrounded by a border", ""},
    {11, 11, "Adds a border to the image window and displays x and y axes", "Press the option to display also the look-up table (LUT) of the image"},
};
extern const Menutags kSpmimagestags{Spmimagesrows};

// Row 3 names two measures of roughness that differ on the same data. For heights 0, 0, 0 and 4
// the mean is 1, the absolute deviation is (1 + 1 + 1 + 3) / 4 = 1.5, and the rms deviation is the
// square root of (1 + 1 + 1 + 9) / 4, about 1.73. The rms value weighs the single high point more,
// so the text has to keep both names. Items 4 and 5 have no row.
constexpr Menutagrow Spmcalcrows[] = {
    {1, 1, "Displays a plot profile, calculates the height of a step edge and displays the results in the Info and Results windows", "If the terraces are tilted or highly corrugated on either side of the step then a warning is displayed in the Info window"},
    {2, 2, "Calculates the surface area of a selected region", ""},
    {3, 3, "Calculates the surface roughness (rms deviation and absolute deviation from the mean Z value) of a selected region", ""},
    {6, 6, "Calculates the facets that form vicinal surfaces given the Miller indices of the surface, or the miscut angle and azimuth, or vice versa", ""},
};
extern const Menutags kSpmcalctags{Spmcalcrows};

// The items come in pairs where the first measures and the second applies: 4 then 5 for the z
// scale, 9 then 10 for geometric distortion. Rows 11 to 13 support the distortion pair by setting
// the aspect ratio and by loading and saving its data. For row 4, if recent steps average 0.30 nm
// and the known height is 0.33 nm, the ratio is 1.1 and heights grow by that factor. Rows 5 and 10
// quote the command they rely on by name, so renaming that command means editing them too.
constexpr Menutagrow Spmcalibrows[] = {
    {1, 1, "Calculates and applies the rotation, magnification and skew transformations required to make the vectors drawn on the image equal to known lattice vectors", ""},
    {2, 2, "Applies the rotation, magnification and skew transformations required to correct for miscalibration of the xy axes", ""},
    {4, 4, "Calculates the mean value of up to ten of the most recent step height measurements", "When you type in the corresponding known value, the ratio of these values is calculated and the z scale of the image is rescaled accordingly"},
    {5, 5, "Recalibrates the z scale of images using the ratio calculated from 'ReCalibrate Z'", ""},
    {7, 7, "Sets the Z scale of images by direct manual input of the Z values of the black and white pixels", ""},
    {9, 9, "Calibrates the geometric distortion caused by viewing a surface at an angle to the perpendicular", "The image should contain a feature known to be rectangular when viewed from the perpendicular"},
    {10, 10, "Applies the mapping required to correct for the geometric distortion calculated previously using 'Calibrate Distortion'", ""},
    {11, 11, "Allows the aspect ratio of the rectangular feature used in geometric distortion calibration to be specified", "The default value is 1.00 for square features"},
    {12, 12, "Loads in geometric distortion calibration data from a file saved after a previous calibration", "If the current window is a text window then the data is loaded from the window"},
    {13, 13, "Saves geometric distortion calibration data to a specified file", "Press the option key to saves the data to the default file 'Orvane Geom Dist Calib' in the Preferences folder"},
    {15, 15, "Distorts one image such that the positions of four fiducial points match those in a second image", ""},
};
extern const Menutags kSpmcalibtags{Spmcalibrows};

// Row 6 needs the reference stored through row 5, because the difference it describes is taken
// against that spectrum. Rows 8 and 9 use the same currents in two ways: 8 gives one image at one
// voltage, while 9 gives a stack with a slice per voltage, so spectra sampled at 20 voltages give
// 20 slices. Row 1 points to row 11 with the word "below", which holds only while that item stays
// further down the menu.
constexpr Menutagrow Spmspectrarows[] = {
    {1, 1, "Shows/hides the current STS spectrum", "This is not needed if the 'Auto Open STS Window' option is selected (see STS Options below)"},
    {2, 2, "Displays small boxes on the STM image at the coordinates at which Omicron SCALA single point spectroscopy (SPS) data exist", ""},
    {3, 3, "Toggles between the two modes of display of STS spectra", ""},
    {5, 5, "Saves the current STS spectrum to act as a reference for future STS plots", ""},
    {6, 6, "When checked, displays the difference between the current spectrum and the reference spectrum", ""},
    {8, 8, "Makes an image in which the pixel values are the STS currents at a user-specified voltage", ""},
    {9, 9, "Makes a stack of images in which each slice is an STS voltage and the pixel values are the STS currents", ""},
    {11, 11, "Allows you to select various default settings for loading and displaying STS spectra", ""},
};
extern const Menutags kSpmspectratags{Spmspectrarows};

// Rows 5 and 6 refer to each other by command name and describe one sequence: create a caption,
// then add it to the image, with the Finder comment as the default if no caption was made. The
// rows from 10 on are two inverse pairs. Unix and Mac text swap one line end for another, LF for
// CR, so the length stays the same. PC text ends a line with CR and LF, so going to Mac strips one
// character a line and going back inserts one: ten lines change the length by ten.
constexpr Menutagrow Spmparamsrows[] = {
    {1, 1, "Displays all the acquisition parameters for the image", ""},
    {2, 2, "Prints out the principal parameters for the image in the current window", ""},
    {3, 3, "Lists the principal parameters for SPM images in a single file or for all the files in a selected folder", "The list is generated in a text window, which can then be printed if desired (in landscape orientation)"},
    {5, 5, "Creates a text window containing a caption", "If the caption is not added to the image using 'Add Caption To Image', then it will appear below the image when it is printed"},
    {6, 6, "Adds a caption to the bottom of the image", "If a caption has not been created using 'Create Image Caption' then the Finder comment is used as the default caption"},
    {8, 8, "Allows you to enter comments that will appear above any measurements displayed in the Results window or printed out", ""},
    {10, 10, "Translates text from Unix format to Mac format by changing linefeed (LF) characters into carriage return (CR) characters", ""},
    {11, 11, "Translates text from Mac format to Unix format by changing carriage return (CR) characters into linefeed (LF) characters", ""},
    {13, 13, "Translates text from PC format to Mac format by stripping linefeed (LF) characters from the end of each line of text", ""},
    {14, 14, "Translates text from Mac format to PC format by inserting linefeed (LF) characters at the end of each line of text", ""},
};
extern const Menutags kSpmparamstags{Spmparamsrows};

// Row 1 shows all images of a file and the others pick one. Rows 3 to 9 pick by the kind of value,
// in alphabetical order from Amplitude to Phase, and carry a narrower note on the instruments they
// apply to. Rows 11 to 14 pick by position, which is the item number minus 10: item 13 is the
// third image. Row 16 picks by a data type the user enters. The broad instrument list is repeated
// in rows 1, 11 to 14 and 16, so extend it in all six together.
constexpr Menutagrow Multiimagemenurows[] = {
    {1, 1, "Display all images in files containing multiple images", "Applies to images from Digital Instruments, Molecular Imaging, Omicron, Park Scientific Instruments and RHK Technology SPMs"},
    {3, 3, "Display only image of Amplitude values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {4, 4, "Display only image of Current values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {5, 5, "Display only image of Deflection values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {6, 6, "Display only image of Frequency values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {7, 7, "Display only image of Friction values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {8, 8, "Display only image of Height values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {9, 9, "Display only image of Phase values in files containing multiple images", "Applies only to images from Digital Instruments NanoScope SPM"},
    {11, 11, "Display only first image in files containing multiple images", "Applies to images from Digital Instruments, Molecular Imaging, Omicron, Park Scientific Instruments and RHK Technology SPMs"},
    {12, 12, "Display only second image in files containing multiple images", "Applies to images from Digital Instruments, Molecular Imaging, Omicron, Park Scientific Instruments and RHK Technology SPMs"},
    {13, 13, "Display only third image in files containing multiple images", "Applies to images from Digital Instruments, Molecular Imaging, Omicron, Park Scientific Instruments and RHK Technology SPMs"},
    {14, 14, "Display only fourth image in files containing multiple images", "Applies to images from Digital Instruments, Molecular Imaging, Omicron, Park Scientific Instruments and RHK Technology SPMs"},
    {16, 16, "Display image matching user-specified data type (press the option key to edit the data type)", "Applies to images from Digital Instruments, Molecular Imaging, Omicron, Park Scientific Instruments and RHK Technology SPMs"},
};
extern const Menutags kMultiimagemenutags{Multiimagemenurows};

}  // namespace helptags
