// The routines of the base library, the macro interpreter and the session
// log that the image-window code calls.
#pragma once
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textwindowindex.h"
#include "state/macro.h"
