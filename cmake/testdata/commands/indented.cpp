// Registers Measure at file scope and Count indented inside a namespace.
ORVANE_COMMAND(Menu::Tools, Item::Measure, measureRoutine);

namespace {
  ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);
}
