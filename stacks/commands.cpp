// The Stacks menu's commands, live video (the Special and Video menus) and
// the beep for the Stacks menu's numbers without a command.
#include "shell/commands.h"

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/stacks.h"
#include "display/stackservices.h"
#include "stacks/depthoffocus.h"
#include "stacks/projection.h"
#include "stacks/stackcommands.h"
#include "stacks/video/capture.h"
#include "stacks/video/seqgrab.h"
#include "state/settings.h"

namespace {

void stacksMakeStack() { Makestack(); }
// With Option: a substack of the slices the dialog asks for.
void stacksToWindows() {
  // Zero bounds bring up the dialog, whereas Mergergbstacks names its slices, 1 to n, and needs
  // none.
  if (OptionKeyWasDown) Makesubstack(0, 0);
  else Makewindowsfromstack();
}
void stacksAddSlice() { Addslice(true); }
void stacksDeleteSlice() { Deleteslice(); }
// Both directions share Shownextslice, which learns the direction from its argument alone: 5 here,
// 6 for the previous slice.
void stacksNextSlice() { Shownextslice(5); }
void stacksPreviousSlice() { Shownextslice(6); }
void stacksAnimate() { Animate(); }
void stacksAverage() { Averageslices(0, 0); }
void stacksMontage() { Makemontage(); }
// Leaves the indexed image as it is and makes a new three-slice stack from a duplicate.
void stacksIndexedToRgb() { Converteightbitcolortorgb(); }
// Any stack enables this command; Convertrgbtohsv itself turns away one that does not have exactly
// three slices.
void stacksRgbToHsv() { Convertrgbtohsv(); }
void stacksReslice() { Reslice(); }
void stacksInfo() { Dostackinfo(); }
void stacksDepthOfFocus() { Depthoffocus(); }
// Searches all image windows for the channels, so the current stack need not be one of them.
void stacksMerge() { Mergergbstacks(); }
void stacksProject() { Project(); }
// The Stacks menu beeps for numbers that name no command.
void stacksBeep() { Beep(); }

// ---------------------------------------------------------------- live video
void stacksMakeMovie() { Makemovie(true); }
void stacksCaptureFrames() { Captureframes(); }
void stacksCaptureColor() { Capturecolor(); }
void specialCapture() { Startdigitizing(); }
void specialAverageFrames() { Averageframes(); }
void specialVideo() { Showvideodialog(); }
void videoPreview() { Initializesequencegrabber(); }
void videoCaptureControl() { Showcapturecontrol(); }
void videoSettings() { Dovideosettings(); }
void videoCaptureOptions() { Captureoptions(); }
// Needs both an open Seqgrabber and a signal. It is the condition for the commands that adjust a
// running capture.
bool videoWorking() { return Seqgrabber && !NoVideoSignal; }

}  // namespace

// The handler is tied to its menu and item; the last argument, where given, is the condition under
// which the command applies.
ORVANE_COMMAND(Menu::Stacks, Item::WindowsToStack, stacksMakeStack, hasSeveralImages);
ORVANE_COMMAND(Menu::Stacks, Item::StackToWindows, stacksToWindows, hasStack);
// Without a condition here or on DeleteSlice, the handler's own routine has to deal with an image
// that is not a stack.
ORVANE_COMMAND(Menu::Stacks, Item::AddSlice, stacksAddSlice);
ORVANE_COMMAND(Menu::Stacks, Item::DeleteSlice, stacksDeleteSlice);
ORVANE_COMMAND(Menu::Stacks, Item::NextSlice, stacksNextSlice, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::PreviousSlice, stacksPreviousSlice, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::Animate, stacksAnimate, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::AverageSlices, stacksAverage, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::MakeMontage, stacksMontage, hasStack);
// The conversion begins by making a stack out of one image, hence the condition opposite to its
// neighbours'.
ORVANE_COMMAND(Menu::Stacks, Item::IndexedColorToRGB, stacksIndexedToRgb, isSingleImage);
ORVANE_COMMAND(Menu::Stacks, Item::RGBToHSV, stacksRgbToHsv, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::Project, stacksProject, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::Reslice, stacksReslice, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::StackInfo, stacksInfo, hasStack);
ORVANE_COMMAND(Menu::Stacks, Item::DepthOfFocus, stacksDepthOfFocus, hasStack);
// hasStack is only a first test. Whether red and green stacks exist, and match in size, is found
// out by Mergergbstacks.
ORVANE_COMMAND(Menu::Stacks, Item::MergeRGBStacks, stacksMerge, hasStack);
// The separators and the numbers past the end.
ORVANE_COMMANDS(Menu::Stacks, Menu::kLowestitem, Menu::kNoitem, stacksBeep);
// A range whose first and last numbers are equal covers that single item.
ORVANE_COMMANDS(Menu::Stacks, Menu::Stacks::BeforeMovies, Menu::Stacks::BeforeMovies, stacksBeep);
ORVANE_COMMANDS(Menu::Stacks, Menu::Stacks::BeforeColor, Menu::Stacks::BeforeColor, stacksBeep);
ORVANE_COMMANDS(Menu::Stacks, Menu::Stacks::BeforeRegister, Menu::Stacks::BeforeRegister, stacksBeep);
ORVANE_COMMANDS(Menu::Stacks, Menu::Stacks::BeforeAutoRegister, Menu::Stacks::BeforeAutoRegister, stacksBeep);
// Starts one past the last real item, so this range must not overlap a command if items are added;
// kItems has to grow with them.
ORVANE_COMMANDS(Menu::Stacks, Menu::Stacks::kItems + 1, Menu::kHighestitem, stacksBeep);
// Live video.
ORVANE_COMMAND(Menu::Stacks, Item::MakeMovie, stacksMakeMovie, cameraImage);
ORVANE_COMMAND(Menu::Stacks, Item::CaptureFrames, stacksCaptureFrames, cameraImage);
ORVANE_COMMAND(Menu::Stacks, Item::CaptureColor, stacksCaptureColor, cameraImage);
ORVANE_COMMAND(Menu::Special, Item::StartDigitizing, specialCapture);
ORVANE_COMMAND(Menu::Special, Item::AverageFrames, specialAverageFrames, cameraImage);
ORVANE_COMMAND(Menu::Special, Item::Video, specialVideo);
// Has no videoWorking condition because this command is what initializes the sequence grabber;
// with the condition it could not be chosen first.
ORVANE_COMMAND(Menu::Video, Item::PreviewWindow, videoPreview);
ORVANE_COMMAND(Menu::Video, Item::CaptureControl, videoCaptureControl, videoWorking);
ORVANE_COMMAND(Menu::Video, Item::VideoSettings, videoSettings, videoWorking);
ORVANE_COMMAND(Menu::Video, Item::CaptureOptions, videoCaptureOptions);
