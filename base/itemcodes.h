// An item's meaning by its name. Where several items of a menu share one
// routine, what each stands for (an operation code the macros pass as well,
// a slot, a size, a unit) is a row of a table that names the item, never a
// distance from the first item of the run: an item inserted among them then
// changes nothing of what the others do.
//
//   constexpr Itemcode kOperations[] = {{Menu::Arithmetic::Add, 1}, {Menu::Arithmetic::Subtract, 2}};
//   Doarithmetic(Codeofitem(kOperations, item), 0);
#pragma once
#include <cstddef>

#include "platform/types.h"

struct Itemcode {
  SInt16 item;
  SInt16 code;
};

// The code of the item, or `none` when the table does not name it.
template <size_t N>
constexpr SInt16 Codeofitem(const Itemcode (&table)[N], SInt16 item, SInt16 none = 0) {
  for (const Itemcode& r : table)
    if (r.item == item) return r.code;
  return none;
}

// The item of the code, or 0 (no item) when no row gives it.
template <size_t N>
constexpr SInt16 Itemofcode(const Itemcode (&table)[N], SInt16 code) {
  for (const Itemcode& r : table)
    if (r.code == code) return r.item;
  return 0;
}

// Whether the table names the item.
template <size_t N>
constexpr bool Itemnamed(const Itemcode (&table)[N], SInt16 item) {
  for (const Itemcode& r : table)
    if (r.item == item) return true;
  return false;
}
