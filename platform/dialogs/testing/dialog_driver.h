// Answering dialogs and alerts from a test as a person would. Each call
// queues a request that is carried out once the program waits for input, so
// it can be queued before the dialog exists and is answered inside the
// program's own ModalDialog or Alert loop.
#pragma once
#include <string_view>

#include "platform/types.h"

namespace dialogdrive {

// Clicks item N of the front dialog at its centre.
void ClickItem(SInt16 item);
// Clicks into edit item N, selects all of its text and types utf8.
void TypeInItem(SInt16 item, std::string_view utf8);
// "return", "escape" or "tab".
void PressKey(std::string_view name);
// Clicks item N of the front alert.
void ClickAlertItem(SInt16 item);

}  // namespace dialogdrive
