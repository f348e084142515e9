// Change File Types: the program's creator, and a type from the name's
// suffix and the present type, for files that came from other computers.
#pragma once
#include "platform/files/files.h"

void Changefiletypes();
