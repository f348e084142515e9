// Image-level copies that commands and analyses make of the current image:
// whole images moved between work windows, scaled, trimmed and bordered
// copies, working copies made off screen, and retitling. None has a dialog.
#pragma once
#include "display/picinfo.h"

// The pixels of rectangle sr of src into dst with sr's top-left corner at
// (left, top), clipped to both images. Internal copies go through here, so
// that the user's clipboard is never touched by them.
void Copypixelrect(const PicInfo* src, Rect sr, PicInfo* dst, SInt32 left, SInt32 top);

// The whole image of info into the program's transfer buffer (not the
// clipboard); SOK is the copy's success. Info is unchanged.
void Copyimagefrominfo(PicInfo* info);
// The transfer buffer over the whole of info (centred when the sizes
// differ). Info is unchanged.
void Pasteimagetoinfo(PicInfo* info);

// A new window with the whole current image scaled by scale (nearest neighbour).
void Makecopy(double scale);
// A copy of the bounding rectangle of the non-zero pixels widened by margin;
// "Trim Image" in the session log. No window when every pixel is 0.
void Trimimagebord(SInt16 margin);
// A new window large enough for the image turned by angle (degrees), the
// image in its centre, titled with suffix after the current title.
void Borderforrotation(single angle, const Str255& suffix, bool& ok);
// Replaces the current image window by one n pixels wider, the image at its left.
void Addrightborder(SInt16 n, bool& ok);
// The current image's title becomes the first 31 characters of title.
void Newwintitle(const Str255& title);
// A duplicate of the current image (its selection, or the whole image)
// made off screen; Duplicate's result.
bool Duplicateoffscreen(const Str255& title);
// The size Borderforrotation makes for a w x h image and an angle.
void Rotatedsize(SInt32 w, SInt32 h, single angle, SInt32& nw, SInt32& nh);

// The scanning-probe Image menu's Trim Image: margin 10, or 0 with Option.
void Trimimagecommand();
