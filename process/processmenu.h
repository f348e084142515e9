// The Process menu and its Binary, Arithmetic, Background and Propagate
// submenus: the items, by name, to the commands of this folder (and to the
// operation codes those share with the macros), and what the menus show
// before they open.
#pragma once
#include "platform/types.h"

// An image is open.
bool Processimageopen(SInt16 item);
// Convolve convolves the current image: with the text window's kernel, a
// Gaussian for a square selection of odd side under 100, or a kernel file.
bool Gaussianavailable(SInt16 item);
void Doprocessitem(SInt16 item);
void Dobinaryitem(SInt16 item);
void Doarithmeticitem(SInt16 item);
// Special > Photo Mode.
void Dophotomodeitem(SInt16 item);
void Dopropagateitem(SInt16 item);
void Dobackgrounditem(SInt16 item);
// Propagate's Selection needs a selection.
bool Propagateavailable(SInt16 item);
// Item texts and marks that follow the settings (Binary's counts, Background's speed and radius).
void Updateprocessmenus();
