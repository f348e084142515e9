// The comment written into an image file's Finder comment (kept in the
// file's user.xdg.comment attribute, which desktop file browsers show): built
// from the image's parameters by a chosen sequence of parts, read back into
// the image, laid out in its dialog, and set for every image of a folder.
#pragma once
#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/pstring.h"

// Settings kept in the preferences. Comsequence and ComSepStr are declared
// with the other settings.
inline Str31 FixedCom1;
inline Str31 FixedCom2;
// Read the Finder comment into every image as it is loaded.
inline bool AutoGetFinderCom = false;
// Write the comment into the file each time an image is saved.
inline bool AutoSetFinderCom = false;

// The file whose comment is read or written, and the part just built.
inline FSSpec ComFSpec;
inline Str255 Commenustr;
// The example image the preferences hub shows the layout on (nil while none).
inline PicInfo* DummyInfo = nullptr;

constexpr SInt16 kFinderCommentDialog = 2750;
enum : SInt16 {
  kComFirstPopup = 7, kComLastPopup = 11, kComSeparatorItem = 15, kComFixed1Label = 16, kComFixed2Label = 17,
  kComFixed1Item = 18, kComFixed2Item = 19, kComHeadingItem = 20, kComCommentItem = 21, kComResetItem = 23,
  kComAllFilesItem = 24, kComNameItem = 27, kComPathItem = 28, kComHelpItem = 29
};
// The part codes of the parts pop-up.
enum : SInt16 {
  kPartComment = 3, kPartX = 5, kPartY = 6, kPartZ = 7, kPartScanNumber = 9, kPartDate = 10, kPartBias = 13,
  kPartCurrent = 14, kPartOpMode = 17, kPartAfmMode = 18, kPartDataType = 19, kPartImageData = 20,
  kPartScanRate = 21, kPartFixed1 = 23, kPartFixed2 = 24
};

// One part of the comment of image p (empty for codes that add nothing).
Str255 Commentpart(const PicInfo* p, SInt16 code);
void Constructfindercomment();
bool Getcommentfspec();
void Getfindercomment();
void Setfindercomment();
// 1 after OK; 2 after Cancel or Do All Files.
SInt16 Setfindercomdlog();
void Doallfiles();
