// Answering dialogs and alerts from a test as a person would. Each call
// queues a request that is carried out once the program waits for input, so
// it can be queued before the dialog exists and is answered inside the
// program's own ModalDialog or Alert loop.
#pragma once
#include <string>
#include <string_view>
#include <vector>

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

// While it lives, a script's "peek" line notes what the front dialog shows
// then: the drawn texts of the items named, and whether OK (item 1) is active.
struct Peek {
  struct Seen {
    std::vector<std::string> texts;  // in the order of the items named
    bool ok = false;
    bool fit = true;  // each text, wrapped at its words, within its item
  };
  explicit Peek(std::vector<SInt16> items);
  ~Peek();
  Peek(const Peek&) = delete;
  Peek& operator=(const Peek&) = delete;
  std::vector<Seen> seen;
};

}  // namespace dialogdrive
