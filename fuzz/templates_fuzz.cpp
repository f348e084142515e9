// The readers of resource layouts take handles from users' resource files.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/memory/memory.h"
#include "platform/resources/templates.h"

// Copies the input into one handle of its exact size and runs nine parsers over it in turn,
// ignoring their results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle h = NewHandle(SInt32(size));
  if (!h) return 0;
  // An empty input may come with null data, which memcpy must not get even for zero bytes.
  if (size) std::memcpy(*h, data, size);
  MenuTemplate menu;
  ParseMenuTemplate(h, menu);
  DialogTemplate dialog;
  ParseDialogTemplate(h, dialog);
  AlertTemplate alert;
  ParseAlertTemplate(h, alert);
  ItemListTemplate items;
  ParseItemListTemplate(h, items);
  ControlTemplate control;
  ParseControlTemplate(h, control);
  StringList strings;
  ParseStringList(h, strings);
  Cursor cursor;
  ParseCursor(h, cursor);
  ColorTable table;
  ParseColorTable(h, table);
  SoundSamples sound;
  ParseSound(h, sound);
  // Freed last, as all the parsers share it.
  DisposeHandle(h);
  return 0;
}
