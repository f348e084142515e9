// The blink comparator: the images of two folders, pair by pair, shown at
// one window position; Tab or Space toggles, Caps Lock animates, the arrows
// step (Shift by 10), D or F changes the folders, Escape or X ends.
#pragma once
#include "platform/files/files.h"
#include "platform/types.h"

constexpr SInt16 kBlinkDialog = 8910;

// The folders of the last comparison or folder run (not kept in the preferences).
inline FSSpec Lastblinkfolder1{};
inline FSSpec Lastblinkfolder2{};

void Blinkcomparator(FSSpec folder1, FSSpec folder2);
