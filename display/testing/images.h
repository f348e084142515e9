// Test helper: closes every image window the way the program does, without
// asking about unsaved changes.
#pragma once

void Closeallimagesquietly();
