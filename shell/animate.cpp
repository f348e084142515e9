#include "shell/animate.h"

#include "display/selections.h"

// The idle pass and the commands draw the outline through the one routine of
// the selections, which keeps what it made for the outline from pass to pass.
void Animateroi() { Drawroi(); }
