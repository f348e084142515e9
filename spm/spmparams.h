// The instrument parameters of scanning-probe images: shown for the front
// image in the parameters dialog, or listed one row per image in the
// "SPM Parameters" text window, which is then printed.
#pragma once
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

// The parameters dialog (1900) of the active image; nothing for a window
// that is not an image or an image of a kind above 6 (not a microscope's).
void Displayspmparams();
// current: a row for the current image, then printed (with the print
// dialog). Otherwise a row for every image of the files the user chooses.
void Printspmparams(bool current);

// The table's row of one image (without its return).
Str255 Spmparamsrow(const PicInfo* p);
// The image's comment: the user's own, else the note its file gave.
Str255 Spmcomment(const PicInfo* p);
// The texts of dialog 1900's items 1 .. 73 for an image, as the dialog
// shows them (index 0 unused); a label or unit the image does not change
// holds "=" (the dialog's own text stays).
struct Spmparamtexts {
  std::string item[74];
  bool hide72 = true;
};
Spmparamtexts Spmparamsdialogtexts(const PicInfo* p);

constexpr SInt16 kSpmParamsDialog = 1900;
constexpr SInt16 kSpmParamsComment = 7;
