// The help tags of the Special, Video, Macros and Stacks menus: one table a menu,
// rows in the order they are set.
#include "helptags/menutexts.h"

namespace helptags {

// Tags for a menu that may not exist: the start-up test accepts a null handle for Special or
// Video, depending on the kind of frame grabber, but expects at least one of the two.
// Setmenuhelptag given a null menu leaves errInvalidMenuRef in Stat and shows no message.
constexpr Menutagrow Specialmenurows[] = {
    {1, 1, "Uses a frame grabber card to continuously digitize video from a camera, VCR, video disk, etc", "Use Histogram for 'live histogram' and Paste Control for 'live paste'"},
    {2, 2, "Averages or integrates captured frames to improve the signal-to-noise ratio", ""},
    {3, 3, "Saves a background image (that must be in the Camera window) so the Start/Stop capturing command can do shading correction", ""},
    {4, 4, "Allows you to control how video is digitized using a frame grabber card", ""},
    {5, 5, "Erases the entire screen to the current background color and then displays the contents of the current image window", ""},
};
// Built from a constexpr array, the span is itself a compile-time constant, so it is ready before
// any start-up code reads it.
extern const Menutags kSpecialmenutags{Specialmenurows};

// Item 3 has no row, so the numbers jump from 2 to 4; closing the gap would move the last two
// texts onto the wrong commands. All the second texts are empty, so both forms of each tag read
// the same.
constexpr Menutagrow Videomenurows[] = {
    {1, 1, "Opens a window showing a live preview of the video", ""},
    {2, 2, "Opens a dialog for single-frame or video capture", ""},
    {4, 4, "Allows you to select various video settings such as video standard, frame size, frame rate, etc", ""},
    {5, 5, "Allows you to select various default settings for capturing video", ""},
};
extern const Menutags kVideomenutags{Videomenurows};

// Only item 1 is tagged; items after it get nothing from this table. The single row still sits in
// an array because the span is made from one.
constexpr Menutagrow Macromenurows[] = {
    {1, 1, "Opens a set of macros contained in a text file or in a text window", ""},
};
extern const Menutags kMacromenutags{Macromenurows};

// Items 7, 13, 18 and 23 are left without rows, and the rest keep their true positions in the
// menu. Texts must leave room for wrapping on older systems, since a Str255 holds 255 characters:
// a text broken into three lines grows by six, namely three leading spaces, two carriage returns
// and the closing space. Commands named inside a text, such as Start Capturing for items 8, 9 and
// 14, are plain words, so renaming the command means editing them here too.
constexpr Menutagrow Stacksmenurows[] = {
    {1, 1, "Converts all currently open images (of the same size as the front image) into a single stack", "Press the option key to make the front image the first image in the stack"},
    {2, 2, "Converts each slice in the current stack to a separate image", "Press the option key to extract a subset of contiguous slices from the current stack to make a new stack"},
    {3, 3, "Adds a slice to the current stack", ""},
    {4, 4, "Removes the current slice from the current stack", ""},
    {5, 5, "Displays the slice following the current slice", "Keyboard shortcut: '>'"},
    {6, 6, "Displays the slice preceding the current slice", "Keyboard shortcut: '<'"},
    {8, 8, "Uses a frame grabber card to capture a sequence of images", "First create a Camera window using Start Capturing"},
    {9, 9, "Adds a video frame to a stack each time the mouse button is pressed", "First create a Camera window using Start Capturing"},
    {10, 10, "Repeatedly displays in sequence the slices (frames) of the current stack", "Control the animation speed by pressing keys '1' through '9'"},
    {11, 11, "Averages all the slices in the current stack", "Press the option key to average only those pixels whose values lie within specified limits"},
    {12, 12, "Creates a composite image from the slices in the current stack", ""},
    {14, 14, "Captures (into a three slice stack) a 24-bit RGB color image and generates an 8-bit composite color version", "First create a Camera window using Start Capturing"},
    {15, 15, "Converts an RGB color image (in the form of a three-slice stack) into 8-bit or 24-bit composite color", "Press the option key to choose the default bit depth for the conversion"},
    {16, 16, "Converts an 8-bit composite color image into a three slice (red, green and blue) stack", ""},
    {17, 17, "Converts an RGB color image (as a three slice stack) into HSV (Hue, Saturation and Value) form", ""},
    {19, 19, "Translates and rotates the slices in the stack into registration", "The registration is based on 2-12 fiducial points defined by clicking with the mouse or read from a file"},
    {20, 20, "Performs volume rendering by projecting beams through a rotating 3D data set", ""},
    {21, 21, "Reconstructs a new 2D image perpendicular to the plane of the slices in the current stack", "Requires a straight line selection"},
    {22, 22, "Allows you to view and change the stack type, inter-slice spacing, or frame interval", ""},
    {24, 24, "Brings all the slices of a stack into registry with the current slice", "Uses cross-correlations (calculated using FFTs) of the slices"},
    {25, 25, "Creates an image which is a composite of the images in a stack, weighted pixel-by-pixel according to how well each part of the image is focused", "The composite image will compensate for the limited depth of focus of images"},
    {26, 26, "Makes a mosaic from the images in a stack", "Where two, three or four images overlap, the pixel values of the mosaic are calculated to give no visible seams"},
    {27, 27, "Merges the slices from three stacks containing separated red, green and blue channels", ""},
};
// Spans 23 rows, each for a single item, so it stands for 23 tags although the numbering runs to
// 27.
extern const Menutags kStacksmenutags{Stacksmenurows};

}  // namespace helptags
