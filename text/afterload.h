// The steps that follow every image a reader makes.
#pragma once

// The image's file becomes FileSpec, the compensation suffix goes into its
// title, the flips its format needs are made, its display precision is set
// and it has no unsaved changes.
void Doaftereachimageloaded();
