// Window proxies: each image and text window that belongs to a file stands
// for it in its title bar, and shows its unsaved changes in its close box.
#pragma once
#include "platform/files/files.h"

// From the idle work, at most twice a second.
void Updateproxyicons();
// An FSSpec's fields, for diagnosis: in the message alert, and
// in the Info window.
void Putmessagefspec(const FSSpec& spec);
void Showmessagefspec(const FSSpec& spec);
