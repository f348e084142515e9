// Cursors: the current cursor and its visibility, handed to the front end.
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/frontend.h"

namespace {

// Each image is taken by reference to an array of exactly 16 rows, so a longer braced list does
// not compile and a shorter one is filled up with zero rows. The hot spot comes in h first, while
// MakePoint takes v first: the I-beam's 7, 8 ends up as h 7, v 8.
Cursor make(const UInt16 (&data)[16], const UInt16 (&mask)[16], SInt16 h, SInt16 v) {
  Cursor c;
  for (int i = 0; i < 16; ++i) {
    c.data.row[i] = data[i];
    c.mask.row[i] = mask[i];
  }
  c.hotSpot = MakePoint(v, h);
  return c;
}

// A static inside the function is built at the first call, so gCursor below can be initialised
// from it whatever the order of start-up. It lasts as long as the program, which lets theme() give
// out its address.
const Cursor& arrow() {
  static const Cursor c = make({0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00,
                                0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000},
                               {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0,
                                0xFE00, 0xEF00, 0xCF00, 0x8780, 0x0780, 0x0380},
                               1, 1);
  return c;
}

// Maps a theme number to a cursor that stays valid for the life of the program. The first call
// builds the whole set, whichever one is asked for.
const Cursor* theme(UInt32 which) {
  static const Cursor ibeam = make({0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
                                    0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
                                   {0x1EF0, 0x07C0, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380,
                                    0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x07C0, 0x1EF0},
                                   7, 8);
  static const Cursor cross = make({0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0000, 0xFC7E, 0x0000,
                                    0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0000},
                                   {0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0xFC7E, 0xFC7E, 0xFC7E,
                                    0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0000},
                                   7, 7);
  static const Cursor plus = make({0x0000, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x7FFC, 0x7FFC, 0x7FFC,
                                   0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0000, 0x0000},
                                  {0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x07C0, 0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE,
                                   0xFFFE, 0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x0000},
                                  7, 7);
  static const Cursor watch = make({0x07E0, 0x07E0, 0x0FF0, 0x1818, 0x3104, 0x2104, 0x2104, 0x21FC, 0x2004,
                                    0x2004, 0x3008, 0x1818, 0x0FF0, 0x07E0, 0x07E0, 0x0000},
                                   {0x07E0, 0x0FF0, 0x1FF8, 0x3FFC, 0x7FFE, 0x7FFE, 0x7FFE, 0x7FFE, 0x7FFE,
                                    0x7FFE, 0x7FFE, 0x3FFC, 0x1FF8, 0x0FF0, 0x07E0, 0x0000},
                                   8, 8);
  static const Cursor openHand = make({0x0180, 0x1A70, 0x2648, 0x264A, 0x1249, 0x1249, 0x6801, 0x9802, 0x8802,
                                       0x4002, 0x2002, 0x2004, 0x1004, 0x0808, 0x0408, 0x0408},
                                      {0x0180, 0x1BF0, 0x3FF8, 0x3FFA, 0x1FFF, 0x1FFF, 0x6FFF, 0xFFFE, 0xFFFE,
                                       0x7FFE, 0x3FFE, 0x3FFC, 0x1FFC, 0x0FF8, 0x07F8, 0x07F8},
                                      8, 8);
  static const Cursor closedHand = make({0x0000, 0x0000, 0x0000, 0x0000, 0x0DB0, 0x1248, 0x1008, 0x0808, 0x1808,
                                         0x2008, 0x2008, 0x2010, 0x1010, 0x0820, 0x0420, 0x0420},
                                        {0x0000, 0x0000, 0x0000, 0x0000, 0x0DB0, 0x1FF8, 0x1FF8, 0x0FF8, 0x1FF8,
                                         0x3FF8, 0x3FF8, 0x3FF0, 0x1FF0, 0x0FE0, 0x07E0, 0x07E0},
                                        8, 8);
  static const Cursor pointing = make({0x0C00, 0x1200, 0x1200, 0x1200, 0x1380, 0x1270, 0x124C, 0x724A, 0x9249,
                                       0x8009, 0x8001, 0x4001, 0x2002, 0x1002, 0x0804, 0x0804},
                                      {0x0C00, 0x1E00, 0x1E00, 0x1E00, 0x1F80, 0x1FF0, 0x1FFC, 0x7FFE, 0xFFFF,
                                       0xFFFF, 0xFFFF, 0x7FFF, 0x3FFE, 0x1FFE, 0x0FFC, 0x0FFC},
                                      5, 0);
  switch (which) {
    case kThemeArrowCursor: return &arrow();
    case kThemeWatchCursor: return &watch;
    case kThemeIBeamCursor: return &ibeam;
    case kThemeCrossCursor: return &cross;
    case kThemePlusCursor: return &plus;
    case kThemeOpenHandCursor: return &openHand;
    case kThemeClosedHandCursor: return &closedHand;
    case kThemePointingHandCursor: return &pointing;
    // An unknown number gives null, which SetThemeCursor turns into its error.
    default: return nullptr;
  }
}

constexpr OSStatus themeBadCursorIndexErr = -30565;

// The state from here to gObscuredAt is what publish() reports. The functions that change the
// picture or hide and show it end with publish(), since the front end learns of a change only that
// way.
Cursor gCursor = arrow();
UInt32 gTheme = kThemeArrowCursor;
// Counts nested hides: two calls of HideCursor give -2, and it takes two of ShowCursor to see the
// cursor again.
int gHideLevel = 0;  // below zero: hidden
bool gObscured = false;
// Has a meaning only while gObscured is true.
Point gObscuredAt;

// Hands the cursor to the front end, which shows it on the desktop.
void publish() {
  // Without a front end the state is still kept, and goes out with the next publish() that finds
  // one.
  if (FrontEnd* fe = CurrentFrontEnd())
    fe->setCursor(gCursor.data.row, gCursor.mask.row, gCursor.hotSpot, gHideLevel >= 0 && !gObscured);
}

}  // namespace

// Drops every outstanding hide at once: a level of -3 goes straight back to 0.
void InitCursor() {
  gCursor = arrow();
  gTheme = kThemeArrowCursor;
  gHideLevel = 0;
  gObscured = false;
  publish();
}

// The cursor is copied, so the caller's record may go away afterwards. Null changes nothing.
void SetCursor(const Cursor* c) {
  if (!c) return;
  gCursor = *c;
  // A cursor of the program's own has no theme number, so CurrentThemeCursor answers the arrow
  // after this call, whatever the picture.
  gTheme = kThemeArrowCursor;
  // Nothing here watches the mouse, so obscuring ends when a later call finds it away from the
  // remembered place. If it has not moved, the new cursor stays hidden too.
  if (gObscured && !(LiveMouse() == gObscuredAt)) gObscured = false;
  publish();
}

void HideCursor() {
  --gHideLevel;
  publish();
}
void ShowCursor() {
  // Stops at zero, so a surplus ShowCursor is not saved up against a later HideCursor.
  if (gHideLevel < 0) ++gHideLevel;
  publish();
}

// Hidden until the mouse next moves.
void ObscureCursor() {
  gObscured = true;
  gObscuredAt = LiveMouse();
  publish();
}

OSStatus SetThemeCursor(UInt32 which) {
  const Cursor* c = theme(which);
  // Refused before any state is touched, so the earlier cursor and its number stay.
  if (!c) return themeBadCursorIndexErr;
  gCursor = *c;
  gTheme = which;
  if (gObscured && !(LiveMouse() == gObscuredAt)) gObscured = false;
  publish();
  return noErr;
}

// The reference is to the live record: what it shows changes with the next SetCursor.
const Cursor& CurrentCursor() { return gCursor; }
UInt32 CurrentThemeCursor() { return gTheme; }

// Asking may end the obscuring: once the mouse has been seen elsewhere, moving it back to the old
// place does not hide the cursor again.
bool IsCursorVisible() {
  if (gObscured && !(LiveMouse() == gObscuredAt)) gObscured = false;
  return gHideLevel >= 0 && !gObscured;
}
