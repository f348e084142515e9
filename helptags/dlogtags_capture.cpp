// The help texts of dialog items: the capture options and the Capture window.
// One table a dialog, rows in the order the tags are set.
#include "helptags/dialogtexts.h"

namespace helptags {

// Each row opens with a first and a last item number, equal when the text belongs to one item. The
// numbers are the dialog's own and leave gaps, so a row follows its item, not its place in the
// list. The frame sizes halve at each step: PAL 720 x 576, 360 x 288, 180 x 144. Items 17 and 18
// share their second text, as do 28 and 29, so an edit to one belongs in both.
constexpr Dlogtagrow Dialog8200rows[] = {
    {1, 1, "Sets the options that you have chosen", ""},
    {2, 2, "Closes the dialog box without setting the options that you have chosen", ""},
    {3, 3, "Selects or changes the folder into which the images and movies will be saved", ""},
    {8, 8, "Captures full-size (PAL = 720 x 576, NTSC = 640 x 480) video frames", ""},
    {9, 9, "Captures half-size (PAL = 360 x 288, NTSC = 320 x 240) video frames", ""},
    {10, 10, "Captures quarter-size (PAL = 180 x 144, NTSC = 160 x 120) video frames", ""},
    {12, 12, "Saves grabbed video frames as PICT files", ""},
    {13, 13, "Saves grabbed video frames as TIFF files", ""},
    {16, 16, "Starts and stops video capture on user mouse clicks", ""},
    {17, 17, "Captures video over a fixed time interval", "Press 'esc' to abort the video capture"},
    {18, 18, "Time interval over which video is captured", "Press 'esc' to abort the video capture"},
    {21, 21, "Opens video preview window automatically every time Orvane is launched", "The preview window is not opened if no video digitiser is found during initialisation"},
    {22, 22, "Suppresses the shutter sound that plays when a single video frame is captured", ""},
    {23, 23, "Opens image or movie after video frame(s) captured", "After grabbing a long sequence this may take some time"},
    {26, 26, "Filename prefix when saving image or movie files", ""},
    {28, 28, "Filename suffix is an incrementing number 001-999", "Windows not associated with files use the suffix without any prefix"},
    {29, 29, "Filename suffix is a time stamp hh.mm.ss", "Windows not associated with files use the suffix without any prefix"},
    {31, 31, "The folder into which the images and movies will be saved", "To select or change the folder, click the button below"},
    {32, 32, "The space remaining on the disk into which the images and movies will be saved", ""},
    {39, 39, "Toggles help tags on and off", ""},
};
// Rows 2, 5 and 7 quote the title 'Capture Options', so a change of that title has to be made in
// all three.
constexpr Dlogtagrow Dialog8400rows[] = {
    {2, 2, "Captures the video to a QuickTime movie saved in the folder specified in 'Capture Options'", ""},
    {4, 4, "Stops  the video capture", ""},
    {5, 5, "Captures a single frame of video and saves it in the format and folder specified in 'Capture Options'", ""},
    {6, 6, "Captures a single frame of video and puts it on the clipboard", ""},
    {7, 7, "Selects the 'Capture Options' dialog", ""},
};

// Pairs a dialog number with its rows. The compiler does not check that 8200 stands beside the
// 8200 rows, so a swapped pair would build and show the wrong texts.
constexpr Dlogtable kCapturedialogtagsrows[] = {
    {8200, Dialog8200rows},
    {8400, Dialog8400rows},
};
// A namespace-scope const is private to its file by default; extern gives this one external
// linkage, while the initialiser still makes it a definition.
extern const Dlogtables kCapturedialogtags{kCapturedialogtagsrows};

}  // namespace helptags
