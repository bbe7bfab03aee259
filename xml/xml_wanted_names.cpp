/*
 * Builds one mask of candidate names per entry length, with all lengths from SHORT_LENGTHS up
 * sharing the last slot.
 */
#include "xml/xml_wanted_names.h"

#include <atomic>

#include "xml/xml_token.h"

TXmlWantedNames::TXmlWantedNames(const std::string_view* names, int32_t count) : Names(names), Count_(count) {
  static std::atomic<uint64_t> made{0};
  // Ids start at 1, since a NamesId of 0 in TXmlMatchMemo means no set.
  Id_ = ++made;
  for (int32_t k = 0; k < count; ++k) {
    const std::string_view name = names[k];
    const uint32_t bit = uint32_t{1} << k;
    (name.empty() ? Empty_ : Wanted_) |= bit;
    // Entry names are never empty, so no length 0; an empty name matches none.
    const size_t shortest = name.size() < size_t(SHORT_LENGTHS) ? name.size() : size_t(SHORT_LENGTHS - 1);
    // "Job[2]" sets its bit at length 3, before the '[', and at 6, its full length.
    for (size_t length = 1; length <= shortest; ++length)
      if (length == name.size() || EndsForm(name[length])) ByLength[length] |= bit;
    if (name.size() >= size_t(SHORT_LENGTHS)) ByLength[SHORT_LENGTHS] |= bit;
  }
}
